// PDF files made by img2pdf, Ghostscript and qpdf (object streams, linearized,
// uncompressed, QDF) and one with an incremental update appended by python3, read
// back by pdfinfo and pypdf as outside judges of the PDF reader.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PdfFixtures.h"
#include "fileinfo/KelmDocumentInfoPDF.h"
#include "fileinfo/MediaJudge.h"

namespace {

using media_judge::MissingTools;
using media_judge::ParseJudged;
using media_judge::TJudged;
using media_judge::TJudgeSuite;

// A file to make: the name the tests open in the folder and the shell text that makes it. Only the
// img.pdf case runs kSetUp, and the gs.pdf and qpdf cases read files made by earlier cases.
struct TPdfCase {
  std::string name;
  std::string make;  // shell commands run in the folder, in case order
};

// Three small pictures and a two-page PostScript program with a DOCINFO pdfmark.
constexpr const char* kSetUp =
    "/usr/bin/python3 -c \"from PIL import Image\n"
    "for i in range(3): Image.new('RGB', (40 + i, 30), (i * 80, 10, 20)).save(f'p{i}.png')\" && "
    "printf '%%!PS\\n[ /Title (GS title) /Author (GS author) /Subject (GS subject) /Keywords "
    "(GS keys) /Creator (GS creator) /DOCINFO pdfmark\\n/Helvetica findfont 12 scalefont "
    "setfont 72 720 moveto (Page one) show showpage\\n72 720 moveto (Page two) show "
    "showpage\\n' > in.ps";

// A newer Info dictionary and a table of one entry appended to img.pdf.
constexpr const char* kAppend = R"SH(/usr/bin/python3 - <<'EOF'
import re, pypdf
data = open('img.pdf', 'rb').read()
reader = pypdf.PdfReader('img.pdf')
root, n = reader.trailer.raw_get('/Root').idnum, reader.trailer['/Size']
old = int(re.findall(rb'startxref\s+(\d+)', data)[-1])
obj = (b'%d 0 obj\n<< /Title (Updated \\(2\\)) /Author <FEFF004E00E9> /Producer (Appender)'
       b" /CreationDate (D:20220304050607+01'00') >>\nendobj\n") % n
at = len(data) + len(obj)
tail = (b'xref\n%d 1\n%010d 00000 n \ntrailer\n<< /Size %d /Root %d 0 R /Info %d 0 R /Prev %d >>\n'
        b'startxref\n%d\n%%%%EOF\n') % (n, len(data), n + 1, root, n, old, at)
open('img-update.pdf', 'wb').write(data + obj + tail)
EOF
test -s img-update.pdf)SH";

// Built once, on the first call. The tests pair Cases()[i] with judged_[i], so the judges' results
// must keep this order.
const std::vector<TPdfCase>& Cases() {
  static const std::vector<TPdfCase> cases = {
      {"img.pdf",
       std::string(kSetUp) +
           " && img2pdf --title 'Tëst (title)' --author 'Ann Author' --subject Subj "
           "--keywords 'k1 k2' --creator Maker --producer Prod "
           "--creationdate 2020-05-03T10:20:30+02:00 --moddate 2021-01-02T03:04:05Z "
           "-o img.pdf p0.png p1.png p2.png"},
      {"gs.pdf", "gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -sOutputFile=gs.pdf in.ps"},
      {"img-objstm.pdf", "qpdf --object-streams=generate img.pdf img-objstm.pdf"},
      {"gs-objstm.pdf", "qpdf --object-streams=generate gs.pdf gs-objstm.pdf"},
      {"gs-linearized.pdf", "qpdf --linearize gs.pdf gs-linearized.pdf"},
      {"gs-uncompressed.pdf", "qpdf --compress-streams=n gs.pdf gs-uncompressed.pdf"},
      {"img-qdf.pdf", "qpdf --qdf img.pdf img-qdf.pdf"},
      {"img-update.pdf", kAppend},
  };
  return cases;
}

// Reads one hex-encoded path per stdin line and prints one line per path of key=value pairs. Each
// value is hex-encoded so spaces and non-ASCII text survive. pdfinfo rows become "pi." keys with
// spaces turned to underscores, so "PDF version" comes back as pi.PDF_version. pypdf gives "py."
// keys, with an empty value for each field the Info dictionary lacks, and check=True makes a
// failing pdfinfo stop the script.
constexpr const char* kJudgeScript = R"PY(
import subprocess, sys, pypdf
for line in sys.stdin:
    path = bytes.fromhex(line.strip()).decode()
    out = {}
    info = subprocess.run(['pdfinfo', '-isodates', path], check=True, capture_output=True).stdout
    for row in info.decode().splitlines():
        key, _, value = row.partition(':')
        out['pi.' + key] = value.strip()
    reader = pypdf.PdfReader(path)
    out['py.pages'] = str(len(reader.pages))
    meta = reader.metadata or {}
    for key in ('Title', 'Author', 'Subject', 'Keywords', 'Creator', 'Producer'):
        out['py.' + key] = str(meta.get('/' + key, ''))
    print(' '.join(k.replace(' ', '_') + '=' + v.encode().hex() for k, v in out.items()))
)PY";

class PdfJudges : public TJudgeSuite<&Cases> {
 protected:
  static void SetUpTestSuite() {
    // The probe runs the shell commands. A non-empty result names the packages to install, and
    // then no file is made or judged.
    unmade_ = MissingTools(
        "command -v img2pdf && command -v qpdf && command -v gs && command -v pdfinfo && "
        "/usr/bin/python3 -c 'import pypdf, PIL'",
        "img2pdf, qpdf, ghostscript, poppler-utils, python3-pypdf or python3-pil");
    if (!unmade_.empty()) return;
    MakeAndJudge(kJudgeScript);
  }
};

// pdfinfo's ISO date as the reader writes dates: the tools here write UTC or
// the zone of the date itself, and the reader drops the zone. A dictionary
// without the date gives the reader's no-date text.
std::string JudgedDate(const std::string& AIso) {
  // "2020-05-03T10:20:30+02:00" keeps its first 19 characters and becomes "2020-05-03 10:20:30".
  if (AIso.empty()) return "0000-00-00 00:00:00";
  std::string date = AIso.substr(0, 19);
  for (char& c : date)
    if (c == 'T') c = ' ';
  return date;
}

TEST_F(PdfJudges, ReaderAgreesWithPdfinfoAndPypdf) {
  for (size_t i = 0; i < Cases().size(); ++i) {
    const TPdfCase& c = Cases()[i];
    TJudged& j = judged_[i];
    SCOPED_TRACE(c.name);
    TDocumentInfoPDF pdf;
    // An ASSERT inside the loop ends the whole test at the first file the reader fails on, so
    // later files go unchecked.
    ASSERT_TRUE(pdf.ReadFromFile(*folder_ / c.name));
    // Judged values are text, so the count is compared in decimal form.
    EXPECT_EQ(std::to_string(pdf.PageCount), j["pi.Pages"]);
    EXPECT_EQ(std::to_string(pdf.PageCount), j["py.pages"]);
    EXPECT_EQ(pdf.PDFVersion, j["pi.PDF_version"]);
    // Each reader field is paired with the judge key of the same field: MetaApplication is the
    // Info Creator and MetaCreatedWith the Producer.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {pdf.MetaTitle, "Title"},          {pdf.MetaAuthor, "Author"},
        {pdf.MetaSubject, "Subject"},      {pdf.MetaKeywords, "Keywords"},
        {pdf.MetaApplication, "Creator"},  {pdf.MetaCreatedWith, "Producer"}};
    for (const auto& [value, key] : texts) {
      EXPECT_EQ(value, j["pi." + key]) << key;
      EXPECT_EQ(value, j["py." + key]) << key;
    }
    EXPECT_EQ(pdf.MetaCreated, JudgedDate(j["pi.CreationDate"]));
    EXPECT_EQ(pdf.MetaModified, JudgedDate(j["pi.ModDate"]));
    // The file of every case must give a creation date that converts to a positive day number.
    EXPECT_GT(pdf.MetaCreatedAsDateTime(), 0.0);
  }
}

TEST_F(PdfJudges, OnlyThePageCountWithoutMetaInfo) {
  // Files whose pages all lie outside object streams keep the raw count.
  for (size_t i = 0; i < Cases().size(); ++i) {
    const TPdfCase& c = Cases()[i];
    // Files from qpdf --object-streams=generate are skipped, because their pages are packed where
    // the raw scan cannot see them.
    if (c.name.find("objstm") != std::string::npos) continue;
    SCOPED_TRACE(c.name);
    // false turns off meta reading, so only the page scan runs and the title stays empty.
    TDocumentInfoPDF pdf(false);
    ASSERT_TRUE(pdf.ReadFromFile(*folder_ / c.name));
    EXPECT_EQ(std::to_string(pdf.PageCount), judged_[i]["pi.Pages"]);
    EXPECT_EQ(pdf.MetaTitle, "");
  }
}

// pdfinfo's title, author, subject and pages and qpdf's page count of each file.
constexpr const char* kWildJudgeScript = R"PY(
import subprocess, sys
for line in sys.stdin:
    path = bytes.fromhex(line.strip()).decode()
    out = {}
    info = subprocess.run(['pdfinfo', path], check=True, capture_output=True).stdout
    for row in info.decode().splitlines():
        key, _, value = row.partition(':')
        out['pi.' + key] = value.strip()
    out['qp.pages'] = subprocess.run(['qpdf', '--show-npages', path],
                                     capture_output=True).stdout.decode().strip()
    print(' '.join(k.replace(' ', '_') + '=' + v.encode().hex() for k, v in out.items()))
)PY";

TEST(PdfFromTheWildJudge, HandBuiltFilesAgreeWithPdfinfoAndQpdf) {
  const std::string missing =
      MissingTools("command -v pdfinfo && command -v qpdf", "poppler-utils or qpdf");
  // Missing tools fail this test outright.
  if (!missing.empty()) FAIL() << missing;
  const std::vector<pdf_fixture::TWildPdf> cases = pdf_fixture::WildPdfs();
  TTempFolder folder;
  std::string input;
  for (const auto& c : cases) {
    WriteBytes(folder / c.name, c.bytes);
    // Each path goes in as hex, one per line, as the script's bytes.fromhex expects.
    input += python_judge::ToHex(folder / c.name) + "\n";
  }
  const std::vector<std::string> lines =
      python_judge::Lines(python_judge::RunPython(kWildJudgeScript, input));
  // The script prints one line per path in input order, so lines[i] belongs to cases[i].
  ASSERT_EQ(lines.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    TJudged j = ParseJudged(lines[i]);
    TDocumentInfoPDF pdf;
    ASSERT_TRUE(pdf.ReadFromFile(folder / cases[i].name));
    EXPECT_EQ(pdf.MetaTitle, j["pi.Title"]);
    EXPECT_EQ(pdf.MetaAuthor, j["pi.Author"]);
    EXPECT_EQ(pdf.MetaSubject, j["pi.Subject"]);
    EXPECT_EQ(std::to_string(pdf.PageCount), j["pi.Pages"]);
    EXPECT_EQ(std::to_string(pdf.PageCount), j["qp.pages"]);
  }
}

TEST(PdfFromTheWildJudge, EncryptedFilesShowNoCiphertext) {
  const std::string missing =
      MissingTools("command -v pdfinfo && command -v qpdf", "poppler-utils or qpdf");
  if (!missing.empty()) FAIL() << missing;
  const std::string files[] = {QUENDEL_TEST_DATA "/fileinfo/encrypted-aes128.pdf",
                               QUENDEL_TEST_DATA "/fileinfo/encrypted-aes128-clear-xmp.pdf"};
  std::string input;
  for (const std::string& file : files) input += python_judge::ToHex(file) + "\n";
  const std::vector<std::string> lines =
      python_judge::Lines(python_judge::RunPython(kWildJudgeScript, input));
  ASSERT_EQ(lines.size(), std::size(files));
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(files[i]);
    TJudged j = ParseJudged(lines[i]);
    TDocumentInfoPDF pdf;
    ASSERT_TRUE(pdf.ReadFromFile(files[i]));
    // pdfinfo decrypts with the empty password; the reader shows no ciphertext instead.
    EXPECT_TRUE(j["pi.Encrypted"].starts_with("yes"));
    EXPECT_EQ(j["pi.Title"], "Secret title");
    // pdfinfo shows the decrypted title, and the reader must not.
    EXPECT_NE(pdf.MetaTitle, j["pi.Title"]);
    EXPECT_EQ(pdf.MetaAuthor, "");
    // The page count must still match both tools in an encrypted file.
    EXPECT_EQ(std::to_string(pdf.PageCount), j["pi.Pages"]);
    EXPECT_EQ(std::to_string(pdf.PageCount), j["qp.pages"]);
  }
}

}  // namespace
