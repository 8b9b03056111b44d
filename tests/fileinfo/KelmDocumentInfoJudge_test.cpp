// A DOCX written by python-docx and turned by LibreOffice into ODT, RTF, EPUB,
// HTML, DOCX and PDF, read back by python3 (zipfile, xml.etree, html.parser),
// exiftool and pdfinfo as outside judges of the document reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocFixtures.h"
#include "fileinfo/KelmDocumentInfo.h"
#include "fileinfo/MediaJudge.h"

namespace {

using media_judge::MissingTools;
using media_judge::ParseJudged;
using media_judge::TJudged;
using media_judge::TJudgeSuite;

// One file to produce: its path in the temp folder and the shell commands that make it. judged_
// and Cases() share the same index.
struct TDocCase {
  std::string name;
  std::string make;  // shell commands run in the folder, in case order
};

// ASCII metadata only: LibreOffice writes other text in RTF "\upr" groups, which
// exiftool does not read.
constexpr const char* kMakeDocx = R"SH(/usr/bin/python3 - <<'EOF'
import datetime, docx
d = docx.Document()
d.add_paragraph('Hello world. This is a judged document with a few words.')
d.add_page_break()
d.add_paragraph('Second page.')
p = d.core_properties
p.title, p.author, p.subject = 'Judged Title', 'Ann Author', 'Judged Subject'
p.keywords, p.comments, p.revision = 'alpha, beta', 'A comment here', 5
p.created = datetime.datetime(2020, 5, 3, 10, 20, 30)
p.modified = datetime.datetime(2021, 1, 2, 3, 4, 5)
d.save('src.docx')
EOF
test -s src.docx)SH";

// LibreOffice's profile in the folder, as the percent-encoded address it takes: a raw path
// holding a blank or a bracket (a build folder under "Backup [2024] (copy)") makes it abort,
// and hang.
constexpr const char* kOfficeProfile =
    R"SH("-env:UserInstallation=$(/usr/bin/python3 -c 'import pathlib; print(pathlib.Path("profile").absolute().as_uri())')")SH";

// Builds the LibreOffice conversion of AStem.docx into lo/ and discards its output. The trailing
// "test -s" makes the command fail when the result is missing or empty; for example,
// Convert("rtf", "wide") ends in "test -s lo/wide.rtf".
std::string Convert(const std::string& AFormat, const std::string& AStem = "src") {
  return "soffice " + std::string(kOfficeProfile) +
         " --headless --norestore "
         "--convert-to " +
         AFormat + " --outdir lo " + AStem + ".docx >/dev/null 2>&1 && test -s lo/" + AStem + "." +
         AFormat;
}

// Metadata beyond ASCII, which LibreOffice writes into RTF as "\upr" groups and
// escapes.
constexpr const char* kMakeWideDocx = R"SH(/usr/bin/python3 - <<'EOF'
import docx
d = docx.Document()
d.add_paragraph('Hello')
p = d.core_properties
p.title, p.author, p.subject = 'T\u00ebst (title) \u2014 \u03a9', 'J\u00f6rg M\u00fcller', 'S\u00fcbject'
p.keywords, p.comments = 'cl\u00e9, \u9375', 'Caf\u00e9 \u201cquoted\u201d'
d.save('wide.docx')
EOF
test -s wide.docx)SH";

const std::vector<TDocCase>& Cases() {
  // The tests read cases by fixed index: 0 src.docx, 1 odt, 2 rtf, 3 epub, 4 html, 5 the re-saved
  // docx, 6 pdf, 7 wide.rtf. src.docx must come first because the conversions read it.
  static const std::vector<TDocCase> cases = {
      {"src.docx", kMakeDocx},
      {"lo/src.odt", Convert("odt")},
      {"lo/src.rtf", Convert("rtf")},
      {"lo/src.epub", Convert("epub")},
      {"lo/src.html", Convert("html")},
      {"lo/src.docx", Convert("docx")},
      {"lo/src.pdf", Convert("pdf")},
      {"lo/wide.rtf", std::string(kMakeWideDocx) + " && " + Convert("rtf", "wide")},
  };
  return cases;
}

// "py." values from the parts by zipfile and xml.etree (html.parser for HTML),
// "ex." values from exiftool, "pi." values from pdfinfo.
constexpr const char* kJudgeScript = R"PY(
import html.parser, json, subprocess, sys, zipfile
import xml.etree.ElementTree as ET
NS = {'dc': 'http://purl.org/dc/elements/1.1/', 'dcterms': 'http://purl.org/dc/terms/',
      'cp': 'http://schemas.openxmlformats.org/package/2006/metadata/core-properties',
      'ep': 'http://schemas.openxmlformats.org/officeDocument/2006/extended-properties',
      'meta': 'urn:oasis:names:tc:opendocument:xmlns:meta:1.0',
      'opf': 'http://www.idpf.org/2007/opf', 'ocf': 'urn:oasis:names:tc:opendocument:xmlns:container'}

def first(root, path):
    e = root.find('.//' + path, NS)
    return '' if e is None or e.text is None else e.text.strip()

def exif(path):
    data = json.loads(subprocess.run(['exiftool', '-j', '-n', path], capture_output=True,
                                     check=True).stdout)[0]
    return {k: str(v[0] if isinstance(v, list) else v) for k, v in data.items()}

class Head(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.out, self.in_title, self.title = {'py.author': ''}, False, None
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == 'html': self.out['py.lang'] = a.get('lang') or ''
        if tag == 'title' and self.title is None: self.in_title, self.title = True, ''
        if tag == 'meta' and a.get('name') and a.get('content'):
            name = a['name'].lower()
            key = {'last-modified': 'modified', 'keywords': 'keywords', 'description': 'description',
                   'author': 'author', 'application-name': 'application'}.get(name)
            if key: self.out['py.' + key] = a['content']
            if name == 'dc.creator' and not self.out['py.author']:
                self.out['py.author'] = a['content']
    def handle_endtag(self, tag):
        if tag == 'title': self.in_title = False
    def handle_data(self, data):
        if self.in_title: self.title += data

for line in sys.stdin:
    path = bytes.fromhex(line.strip()).decode()
    ext = path.rsplit('.', 1)[-1]
    out = {}
    if ext in ('docx', 'odt', 'rtf', 'html', 'pdf'):
        for k, v in exif(path).items(): out['ex.' + k] = v
    if ext == 'docx':
        z = zipfile.ZipFile(path)
        core = ET.fromstring(z.read('docProps/core.xml'))
        for key, tag in [('title', 'dc:title'), ('author', 'dc:creator'), ('subject', 'dc:subject'),
                         ('description', 'dc:description'), ('keywords', 'cp:keywords'),
                         ('created', 'dcterms:created'), ('modified', 'dcterms:modified'),
                         ('printed', 'cp:lastPrinted'), ('revision', 'cp:revision')]:
            out['py.' + key] = first(core, tag)
        app = ET.fromstring(z.read('docProps/app.xml'))
        for key in ('Application', 'Pages', 'Paragraphs', 'Words', 'CharactersWithSpaces',
                    'Characters', 'TotalTime'):
            out['py.' + key] = first(app, 'ep:' + key)
    elif ext == 'odt':
        meta = ET.fromstring(zipfile.ZipFile(path).read('meta.xml'))
        for key, tag in [('title', 'dc:title'), ('keywords', 'meta:keyword'),
                         ('created', 'meta:creation-date'), ('modified', 'dc:date'),
                         ('printed', 'meta:print-date'), ('subject', 'dc:subject'),
                         ('description', 'dc:description'), ('author', 'dc:creator'),
                         ('generator', 'meta:generator'), ('language', 'dc:language'),
                         ('revision', 'meta:editing-cycles')]:
            out['py.' + key] = first(meta, tag)
        # A document LibreOffice has saved once names its author only as the initial creator.
        out['py.author'] = out['py.author'] or first(meta, 'meta:initial-creator')
        stats = meta.find('.//meta:document-statistic', NS)
        for key in ('page-count', 'paragraph-count', 'word-count', 'character-count',
                    'non-whitespace-character-count'):
            out['py.' + key] = stats.get('{%s}%s' % (NS['meta'], key), '0')
    elif ext == 'epub':
        z = zipfile.ZipFile(path)
        root = ET.fromstring(z.read('META-INF/container.xml'))
        opf = ET.fromstring(z.read(root.findall('.//ocf:rootfile', NS)[-1].get('full-path')))
        for key in ('title', 'creator', 'subject', 'description', 'language'):
            out['py.' + key] = first(opf, 'dc:' + key)
        pages = opf.findall('.//opf:meta[@property="schema:numberOfPages"]', NS)
        out['py.pages'] = pages[-1].text.strip() if pages else '0'
    elif ext == 'html':
        head = Head()
        head.feed(open(path, encoding='utf-8').read())
        out.update(head.out)
        out['py.title'] = (head.title or '').strip()
    elif ext == 'pdf':
        info = subprocess.run(['pdfinfo', '-isodates', path], check=True, capture_output=True)
        for row in info.stdout.decode().splitlines():
            key, _, value = row.partition(':')
            out['pi.' + key.replace(' ', '_')] = value.strip()
    print(' '.join(k + '=' + v.encode().hex() for k, v in out.items()))
)PY";

// Shares the files and their judged values across all tests of the suite, with judged_ in the
// order of Cases().
class DocJudges : public TJudgeSuite<&Cases> {
 protected:
  static void SetUpTestSuite() {
    // The probe checks every tool that the cases and the judge script use. A non-empty result
    // names what is missing, and then nothing is made.
    unmade_ = MissingTools(
        "command -v soffice && command -v exiftool && command -v pdfinfo && "
        "perl -MArchive::Zip -e1 && /usr/bin/python3 -c 'import docx'",
        "LibreOffice, exiftool with Archive::Zip, poppler-utils or python3-docx");
    if (!unmade_.empty()) return;
    // Reached only when every tool is present.
    MakeAndJudge(kJudgeScript);
  }

  // Reads the case's file and checks that it was taken by the expected reader.
  TDocumentInfo& Read(size_t AIndex, TDocumentInfoFormat AFormat) {
    // EXPECT is used rather than ASSERT, so the remaining field checks still run and report, with
    // the reader's error shown on failure.
    EXPECT_TRUE(info_.ReadFromFile(*folder_ / Cases()[AIndex].name)) << info_.Error;
    EXPECT_EQ(info_.Format, AFormat);
    EXPECT_EQ(info_.Error, "");
    return info_;
  }

  // Reused across reads, so each read must replace whatever an earlier case left.
  TDocumentInfo info_;
};

// An RTF date's control words as exiftool writes the date.
std::string RTFDateAsExiftool(const std::string& AWords) {
  std::string out;
  // Each control word is searched for after the previous word's name. Its number runs to the next
  // backslash or to the end, and month to minute are padded to two digits. For example,
  // "\yr1\mo2\dy3\hr4\min5" gives "1:02:03 04:05:00"; no seconds word is read, so the result
  // always ends in ":00".
  const char* const keys[] = {"yr", "mo", "dy", "hr", "min"};
  const char* const after[] = {":", ":", " ", ":", ":00"};
  size_t at = 0;
  for (int k = 0; k < 5; ++k) {
    const size_t key = AWords.find(keys[k], at);
    // A missing word returns the input marked with "?", which matches no exiftool value.
    if (key == std::string::npos) return "?" + AWords;
    at = key + std::string(keys[k]).size();
    const size_t end = AWords.find('\\', at);
    // With no further backslash, the count npos takes the rest of the string.
    std::string number = AWords.substr(at, end == std::string::npos ? end : end - at);
    if (k > 0 && number.size() < 2) number.insert(0, 2 - number.size(), '0');
    out += number + after[k];
  }
  return out;
}

TEST_F(DocJudges, DOCXAgreesWithZipfileAndExiftool) {
  // Both the python-docx original and the DOCX re-saved by LibreOffice must agree with both
  // judges.
  for (size_t i : {size_t{0}, size_t{5}}) {
    SCOPED_TRACE(Cases()[i].name);
    TJudged& j = judged_[i];
    const TDocumentInfo& d = Read(i, difDOCX);
    EXPECT_EQ(d.MetaTitle, j["py.title"]);
    EXPECT_EQ(d.MetaTitle, j["ex.Title"]);
    EXPECT_EQ(d.MetaAuthor, j["py.author"]);
    EXPECT_EQ(d.MetaAuthor, j["ex.Creator"]);
    EXPECT_EQ(d.MetaSubject, j["py.subject"]);
    EXPECT_EQ(d.MetaSubject, j["ex.Subject"]);
    EXPECT_EQ(d.MetaDescription, j["py.description"]);
    EXPECT_EQ(d.MetaDescription, j["ex.Description"]);
    EXPECT_EQ(d.MetaKeywords, j["py.keywords"]);
    EXPECT_EQ(d.MetaKeywords, j["ex.Keywords"]);
    EXPECT_EQ(d.MetaCreated, j["py.created"]);
    EXPECT_EQ(d.MetaModified, j["py.modified"]);
    EXPECT_EQ(d.MetaPrinted, j["py.printed"]);
    // Revision is compared as text, so it must equal the judges' digits exactly.
    EXPECT_EQ(std::to_string(d.Revision), j["py.revision"]);
    EXPECT_EQ(std::to_string(d.Revision), j["ex.RevisionNumber"]);
    EXPECT_EQ(d.MetaApplication, j["py.Application"]);
    EXPECT_EQ(d.MetaApplication, j["ex.Application"]);
    // MetaCreatedWith is also held to the Application value from app.xml.
    EXPECT_EQ(d.MetaCreatedWith, j["py.Application"]);
    EXPECT_EQ(std::to_string(d.PageCount), j["py.Pages"]);
    EXPECT_EQ(std::to_string(d.PageCount), j["ex.Pages"]);
    EXPECT_EQ(std::to_string(d.ParagraphCount), j["py.Paragraphs"]);
    EXPECT_EQ(std::to_string(d.WordCount), j["py.Words"]);
    EXPECT_EQ(std::to_string(d.WordCount), j["ex.Words"]);
    EXPECT_EQ(std::to_string(d.CharCountWithSpaces), j["py.CharactersWithSpaces"]);
    EXPECT_EQ(std::to_string(d.CharCountWithoutSpaces), j["py.Characters"]);
    // Integer division by 60 before the comparison with TotalTime: 150 gives "2".
    EXPECT_EQ(std::to_string(d.EditingTime / 60), j["py.TotalTime"]);
  }
}

TEST_F(DocJudges, ODTAgreesWithZipfileAndExiftool) {
  TJudged& j = judged_[1];
  const TDocumentInfo& d = Read(1, difODT);
  EXPECT_EQ(d.MetaTitle, j["py.title"]);
  EXPECT_EQ(d.MetaTitle, j["ex.Title"]);
  EXPECT_EQ(d.MetaKeywords, j["py.keywords"]);
  EXPECT_EQ(d.MetaKeywords, j["ex.Keyword"]);
  EXPECT_EQ(d.MetaCreated, j["py.created"]);
  EXPECT_EQ(d.MetaModified, j["py.modified"]);
  EXPECT_EQ(d.MetaPrinted, j["py.printed"]);
  EXPECT_EQ(d.MetaSubject, j["py.subject"]);
  EXPECT_EQ(d.MetaSubject, j["ex.Subject"]);
  EXPECT_EQ(d.MetaDescription, j["py.description"]);
  EXPECT_EQ(d.MetaDescription, j["ex.Description"]);
  EXPECT_EQ(d.MetaAuthor, j["py.author"]);
  // Also pinned to the name written into the DOCX, since the judge may take it from
  // initial-creator.
  EXPECT_EQ(d.MetaAuthor, "Ann Author");
  EXPECT_EQ(d.MetaApplication, j["py.generator"]);
  EXPECT_EQ(d.MetaApplication, j["ex.Generator"]);
  EXPECT_EQ(d.Language, j["py.language"]);
  EXPECT_EQ(std::to_string(d.Revision), j["py.revision"]);
  EXPECT_EQ(std::to_string(d.Revision), j["ex.Editing-cycles"]);
  EXPECT_EQ(std::to_string(d.PageCount), j["py.page-count"]);
  EXPECT_EQ(std::to_string(d.PageCount), j["ex.Document-statisticPage-count"]);
  EXPECT_EQ(std::to_string(d.ParagraphCount), j["py.paragraph-count"]);
  EXPECT_EQ(std::to_string(d.WordCount), j["py.word-count"]);
  EXPECT_EQ(std::to_string(d.WordCount), j["ex.Document-statisticWord-count"]);
  EXPECT_EQ(std::to_string(d.CharCountWithSpaces), j["py.character-count"]);
  EXPECT_EQ(std::to_string(d.CharCountWithoutSpaces), j["py.non-whitespace-character-count"]);
}

TEST_F(DocJudges, RTFAgreesWithExiftool) {
  TJudged& j = judged_[2];
  const TDocumentInfo& d = Read(2, difRTF);
  EXPECT_EQ(d.MetaTitle, j["ex.Title"]);
  EXPECT_EQ(d.MetaAuthor, j["ex.Author"]);
  EXPECT_EQ(d.MetaSubject, j["ex.Subject"]);
  EXPECT_EQ(d.MetaKeywords, j["ex.Keywords"]);
  // The RTF comments field is what the reader returns as the description.
  EXPECT_EQ(d.MetaDescription, j["ex.Comments"]);
  // The reader keeps RTF dates as raw control words; they are reshaped into exiftool's form before
  // comparison.
  EXPECT_EQ(RTFDateAsExiftool(d.MetaCreated), j["ex.CreateDate"]);
  EXPECT_EQ(RTFDateAsExiftool(d.MetaModified), j["ex.ModifyDate"]);
}

TEST_F(DocJudges, RTFBeyondASCIIGivesTheTextsOfItsSource) {
  TJudged& j = judged_[7];
  const TDocumentInfo& d = Read(7, difRTF);
  // exiftool reads no "\upr" group: the title is compared with what was written.
  EXPECT_EQ(d.MetaTitle, "T\xC3\xABst (title) \xE2\x80\x94 \xCE\xA9");
  EXPECT_EQ(d.MetaAuthor, "J\xC3\xB6rg M\xC3\xBCller");
  // The author and keywords are held both to exiftool and to the literal UTF-8 of what was
  // written.
  EXPECT_EQ(d.MetaAuthor, j["ex.Author"]);
  EXPECT_EQ(d.MetaSubject, j["ex.Subject"]);
  EXPECT_EQ(d.MetaKeywords, "cl\xC3\xA9, \xE9\x8D\xB5");
  EXPECT_EQ(d.MetaKeywords, j["ex.Keywords"]);
  EXPECT_EQ(d.MetaDescription, j["ex.Comments"]);
}

TEST_F(DocJudges, EPUBAgreesWithZipfile) {
  TJudged& j = judged_[3];
  const TDocumentInfo& d = Read(3, difEPUB);
  EXPECT_EQ(d.MetaTitle, j["py.title"]);
  EXPECT_EQ(d.MetaAuthor, j["py.creator"]);
  EXPECT_EQ(d.MetaSubject, j["py.subject"]);
  EXPECT_EQ(d.MetaDescription, j["py.description"]);
  EXPECT_EQ(d.Language, j["py.language"]);
  // The judge takes the page count from the last schema:numberOfPages meta, or "0" when there is
  // none.
  EXPECT_EQ(std::to_string(d.PageCount), j["py.pages"]);
}

TEST_F(DocJudges, HTMLAgreesWithHtmlParserAndExiftool) {
  TJudged& j = judged_[4];
  const TDocumentInfo& d = Read(4, difHTML);
  // The single HTML file counts as one page.
  EXPECT_EQ(d.PageCount, 1);
  EXPECT_EQ(d.MetaTitle, j["py.title"]);
  EXPECT_EQ(d.MetaTitle, j["ex.Title"]);
  EXPECT_EQ(d.MetaAuthor, j["py.author"]);
  EXPECT_EQ(d.MetaAuthor, j["ex.Author"]);
  EXPECT_EQ(d.MetaDescription, j["py.description"]);
  EXPECT_EQ(d.MetaDescription, j["ex.Description"]);
  EXPECT_EQ(d.MetaKeywords, j["py.keywords"]);
  EXPECT_EQ(d.MetaKeywords, j["ex.Keywords"]);
  EXPECT_EQ(d.MetaModified, j["py.modified"]);
  EXPECT_EQ(d.Language, j["py.lang"]);
  // LibreOffice names itself in "generator", which is not read.
  EXPECT_EQ(d.MetaApplication, "");
  EXPECT_EQ(d.MetaApplication, j["py.application"]);
}

TEST_F(DocJudges, PDFAgreesWithPdfinfoAndExiftool) {
  TJudged& j = judged_[6];
  const TDocumentInfo& d = Read(6, difPDF);
  EXPECT_EQ(std::to_string(d.PageCount), j["pi.Pages"]);
  EXPECT_EQ(std::to_string(d.PageCount), j["ex.PageCount"]);
  EXPECT_EQ(d.PDFVersion, j["pi.PDF_version"]);
  EXPECT_EQ(d.PDFVersion, j["ex.PDFVersion"]);
  EXPECT_EQ(d.MetaTitle, j["pi.Title"]);
  EXPECT_EQ(d.MetaTitle, j["ex.Title"]);
  EXPECT_EQ(d.MetaAuthor, j["pi.Author"]);
  EXPECT_EQ(d.MetaSubject, j["pi.Subject"]);
  EXPECT_EQ(d.MetaKeywords, j["pi.Keywords"]);
  EXPECT_EQ(d.MetaApplication, j["pi.Creator"]);
  EXPECT_EQ(d.MetaCreatedWith, j["pi.Producer"]);
  // pdfinfo's ISO date, "YYYY-MM-DDThh:mm:ss" followed by a zone, is cut to 19 characters and its
  // "T" turned into a blank to match the reader's form.
  std::string created = j["pi.CreationDate"].substr(0, 19);
  if (created.size() > 10) created[10] = ' ';
  EXPECT_EQ(d.MetaCreated, created);
  // No language is expected from the PDF.
  EXPECT_EQ(d.Language, "");
}

// exiftool's title, author (Creator in packages), subject and keywords of each file.
constexpr const char* kHeadJudgeScript = R"PY(
import json, subprocess, sys
for line in sys.stdin:
    path = bytes.fromhex(line.strip()).decode()
    data = json.loads(subprocess.run(['exiftool', '-j', path], capture_output=True,
                                     check=True).stdout)[0]
    out = {k: str(data.get(k, '')) for k in ('Title', 'Author', 'Creator', 'Subject', 'Keywords')}
    print(' '.join(k + '=' + v.encode().hex() for k, v in out.items()))
)PY";

TEST(DocHeadsJudge, HandBuiltHeadsAgreeWithExiftool) {
  const std::string missing =
      MissingTools("command -v exiftool && perl -MArchive::Zip -e1", "exiftool with Archive::Zip");
  // A missing tool fails this test outright.
  if (!missing.empty()) FAIL() << missing;
  TTempFolder folder;
  // Holds XML entities and numeric character references, including "&amp;lt;", which must be
  // decoded only once, to "&lt;".
  const std::string core =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><cp:coreProperties "
      "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
      "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Tom &amp; Jerry</dc:title>"
      "<dc:creator>&#201;mile &lt;E&gt;</dc:creator><dc:subject>&amp;lt;</dc:subject>"
      "<cp:keywords>a, &#x62;</cp:keywords></cp:coreProperties>";
  // An ODT meta part with escaped quotes and a numeric reference. The mimetype entry is listed
  // first in the package.
  const std::string meta =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-meta "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><office:meta><dc:title>R&amp;D &quot;Q&quot;"
      "</dc:title><dc:subject>&#8212;</dc:subject></office:meta></office:document-meta>";
  // Escapes in the document's code page and with the fallbacks "\uc" names.
  WriteBytes(folder / "escapes.rtf",
             "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}}{\\info{\\title \\'cf\\'f0\\'e8 "
             "\\u8212? x}{\\author Caf\\uc2\\u233??}{\\subject s\\'e9 \\u1049?}"
             "{\\keywords a\\{b\\}}}\\pard x\\par}");
  // Upper-case tag and attribute names must be read like lower-case ones.
  WriteBytes(folder / "upper.html",
             "<!DOCTYPE html>\n<HTML LANG=\"en\"><HEAD><TITLE>Big Title</TITLE>"
             "<META NAME=\"author\" CONTENT=\"Ann\"><META NAME=\"keywords\" CONTENT=\"k1\">"
             "</HEAD><BODY>x</BODY></HTML>");
  doc_fixture::WritePackage(folder / "amp.docx", {{"docProps/core.xml", core}});
  doc_fixture::WritePackage(
      folder / "amp.odt",
      {{"mimetype", "application/vnd.oasis.opendocument.text"}, {"meta.xml", meta}});
  const char* const names[] = {"escapes.rtf", "upper.html", "amp.docx", "amp.odt"};
  std::string input;
  // The judge reads one hex-encoded path per line and prints one line of key=hex pairs for each
  // file.
  for (const char* name : names) input += python_judge::ToHex(folder / name) + "\n";
  const std::vector<std::string> lines =
      python_judge::Lines(python_judge::RunPython(kHeadJudgeScript, input));
  // One line per file, so line i belongs to names[i].
  ASSERT_EQ(lines.size(), std::size(names));
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(names[i]);
    TJudged j = ParseJudged(lines[i]);
    TDocumentInfo d;
    ASSERT_TRUE(d.ReadFromFile(folder / names[i])) << d.Error;
    // A non-empty title keeps an empty reader value from passing against an empty judge value.
    EXPECT_FALSE(d.MetaTitle.empty());
    EXPECT_EQ(d.MetaTitle, j["Title"]);
    // exiftool reports RTF and HTML authors as Author and package authors as Creator.
    EXPECT_EQ(d.MetaAuthor, j[d.Format == difRTF || d.Format == difHTML ? "Author" : "Creator"]);
    EXPECT_EQ(d.MetaSubject, j["Subject"]);
    EXPECT_EQ(d.MetaKeywords, j["Keywords"]);
  }
}

}  // namespace
