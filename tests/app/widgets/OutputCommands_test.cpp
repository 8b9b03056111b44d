#include "app/widgets/OutputCommands.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <pwd.h>
#include <unistd.h>

#include <QCheckBox>
#include <QProcess>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <QLabel>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/widgets/MainWindow.h"
#include "app/widgets/MainWindowTestEnv.h"
#include "common/PythonJudge.h"
#include "common/ScopedFolderFlag.h"
#include "common/WidgetTestApp.h"
#include "components/ComboBoxes.h"
#include "documents/OfficeJudge.h"
#include "foundation/KelmFileAndDirFuncs.h"
#include "foundation/KelmZIPObjects.h"
#include "texts/widgets/SaveDialogs.h"

namespace {

bool Contains(const std::string& AText, const std::string& APart) {
  return AText.find(APart) != std::string::npos;
}

class OutputCommandsTest : public MainWindowEnvTest {
 protected:
  void SetUp() override {
    MainWindowEnvTest::SetUp();
    const char* path = std::getenv("PATH");
    FPath = path ? path : "";
    // A recording opener first on the path: nothing reaches a real desktop.
    std::filesystem::create_directories(folder_ / "bin");
    WriteBytes(folder_ / "bin/xdg-open", "#!/bin/sh\necho \"$1\" >> '" + Opened() + "'\n");
    std::filesystem::permissions(folder_ / "bin/xdg-open", std::filesystem::perms::owner_all);
    setenv("PATH", (folder_ / "bin:" + FPath).c_str(), 1);
    std::filesystem::create_directories(folder_ / "out");
  }
  void TearDown() override {
    setenv("PATH", FPath.c_str(), 1);
    MainWindowEnvTest::TearDown();
  }

  // The window over the five test fonts, with the settings of AStart.
  void Make(const std::string& AStart = "") {
    if (!AStart.empty()) WriteStartFile(AStart);
    prog = std::make_unique<Tprog>(TestCatalogue(kFive));
    prog->cb_text_header->SetTextRaw("Sample %name%");
    prog->cb_text_footer->SetTextRaw("Entry %num% %name%");
  }
  std::string Out(const std::string& AName) const { return folder_ / ("out/" + AName); }
  std::string Opened() const { return folder_ / "opened.txt"; }

  // Answers the save dialog with AName in the output folder; counts the questions.
  void SaveAs(const std::string& AName) {
    FSave.reset();  // the previous runner goes back first
    FSave = std::make_unique<TScopedSaveDialogRunner>([this, AName](const TSaveDialogRequest& r) {
      ++SaveAsked;
      LastRequest = r;
      return AName.empty() ? std::string() : Out(AName);
    });
  }

  // Every other dialog: the print dialog prints to PrintFile as PDF on A4;
  // message boxes are recorded and answered with AnswerYes.
  void AnswerDialogs() {
    answers.Answer([this](QDialog& d) {
      if (auto* print = qobject_cast<QPrintDialog*>(&d)) {
        ++PrintAsked;
        if (PrintFile.empty()) {
          d.done(QDialog::Rejected);
          return;
        }
        QPrinter* printer = print->printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(PrintFile));
        printer->setPageSize(QPageSize(QPageSize::A4));
        d.done(QDialog::Accepted);
        return;
      }
      std::string text;
      if (auto* box = qobject_cast<QMessageBox*>(&d)) text = box->text().toStdString();
      for (QLabel* label : d.findChildren<QLabel*>()) text += label->text().toStdString();
      Messages.push_back(text);
      if (OnOther) {
        OnOther(d);
        return;
      }
      for (const char* name : {AnswerYes ? "bt_yes" : "bt_no", "bt_ok"})
        if (auto* b = d.findChild<QAbstractButton*>(QString::fromLatin1(name))) {
          b->click();
          return;
        }
      d.reject();
    });
  }

  // The names in the output folder.
  std::set<std::string> OutNames() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Out("")))
      names.insert(entry.path().filename().string());
    return names;
  }

  // Overwriting AName, which holds "old", with output ACode is refused as the
  // old file cannot be removed, and the old file stays.
  void ExpectOldFileKept(int32_t ACode, const std::string& AName) {
    Messages.clear();
    SaveAs(AName);
    prog->RunOutput(ACode);
    ASSERT_EQ(Messages.size(), 2u) << AName;  // the overwrite question, then the error
    EXPECT_TRUE(Contains(Messages[1], "This file could not be deleted:\n\n" + Out(AName) +
                                          "\n\nPossibly, the file is blocked by another "
                                          "application."))
        << Messages[1];
    EXPECT_EQ(ReadBytes(Out(AName)), "old");
  }

  // Each kind of document overwritten, then made new, in an output folder whose
  // entries cannot go: refused with its message before anything is written.
  void ExpectDocumentsRefusedInOutputFolder() {
    Make();
    prog->cb_openfileaftercreation->setChecked(false);
    AnswerDialogs();  // yes, overwrite
    std::set<std::string> kept;
    for (const auto& [code, ext] : {std::pair{22, "docx"}, std::pair{21, "odt"},
                                    std::pair{20, "rtf"}, std::pair{23, "html"}}) {
      const std::string old = std::string("old.") + ext, fresh = std::string("new.") + ext;
      WriteBytes(Out(old), "old");
      kept.insert(old);
      ExpectOldFileKept(code, old);
      Messages.clear();
      SaveAs(fresh);
      prog->RunOutput(code);
      ASSERT_EQ(Messages.size(), 1u) << ext;
      EXPECT_TRUE(Contains(Messages[0], "This file could not be created:\n\n" + Out(fresh)))
          << Messages[0];
      EXPECT_EQ(OutNames(), kept);
    }
    EXPECT_EQ(OpenedFiles(), "");
  }

  std::string OpenedFiles() { return ReadBytes(Opened()); }
  // Waits for the detached opener to have written AExpected.
  void ExpectOpened(const std::string& AExpected) {
    QTRY_COMPARE_WITH_TIMEOUT(OpenedFiles(), AExpected, 60000);
  }

  widget_test::TDialogAnswers answers;
  std::unique_ptr<TScopedSaveDialogRunner> FSave;
  int SaveAsked = 0;
  int PrintAsked = 0;
  TSaveDialogRequest LastRequest;
  std::string PrintFile;
  bool AnswerYes = true;
  std::function<void(QDialog&)> OnOther;
  std::vector<std::string> Messages;

 private:
  std::string FPath;
};

TEST_F(OutputCommandsTest, CommandsAreEnabledAndNoVisibleFontsShowTheMessageBeforeAnyDialog) {
  Make();
  for (const char* name : {"m_print", "m_save", "m_export_as"})
    EXPECT_TRUE(prog->Action(name)->isEnabled()) << name;
  EXPECT_TRUE(prog->bt_export->isEnabled());
  prog->FontManager().SetFilter("nothing like this");
  prog->RefreshFontListItemCount();
  SaveAs("never.docx");
  AnswerDialogs();
  for (int32_t code : {1, 12, 22}) prog->RunOutput(code);
  prog->ExportAs();
  ASSERT_EQ(Messages.size(), 4u);
  for (const std::string& m : Messages)
    EXPECT_TRUE(Contains(m, "there are no fonts in the list")) << m;
  EXPECT_EQ(SaveAsked, 0);
  EXPECT_EQ(PrintAsked, 0);
  EXPECT_TRUE(std::filesystem::is_empty(folder_ / "out"));
}

TEST_F(OutputCommandsTest, DocxOpensInLibreOfficeWithTheSampleFontsAndIsOpenedAfterwards) {
  Make();
  prog->rb_docx->setChecked(true);
  SaveAs("fonts.docx");
  AnswerDialogs();
  prog->bt_export->click();
  EXPECT_EQ(LastRequest.FileName, "Font List");
  EXPECT_EQ(prog->InitialDir, folder_ / "out/");
  ASSERT_TRUE(Messages.empty()) << Messages[0];
  ExpectOpened(Out("fonts.docx") + "\n");
  const std::string pdf = office_judge::Convert(Out("fonts.docx"), "pdf", "pdf", folder_ / "lo");
  ASSERT_FALSE(pdf.empty());
  const std::string fonts = office_judge::PdfFonts(pdf);
  for (const char* font : {"DejaVuSans", "DejaVuSerif", "LiberationMono", "LiberationSans"})
    EXPECT_TRUE(Contains(fonts, font)) << font << "\n" << fonts;
  const std::string text = office_judge::PdfText(pdf);
  EXPECT_TRUE(Contains(text, "Sample DejaVu Serif")) << text;
  EXPECT_TRUE(Contains(text, "Entry 5 Liberation Sans")) << text;
  EXPECT_TRUE(Contains(text, "Page 1 of 1")) << text;
  if (const char* dir = std::getenv("QUENDEL_SCREENSHOT_DIR"))
    CommandOutput("pdftoppm -png -r 60 -f 1 -l 1 '" + pdf + "' '" + std::string(dir) + "/docx'");
}

TEST_F(OutputCommandsTest, RtfAndOdtOpenInLibreOfficeWithTheSampleFonts) {
  Make();
  prog->cb_openfileaftercreation->setChecked(false);
  AnswerDialogs();
  for (const auto& [code, name] : {std::pair{20, "fonts.rtf"}, std::pair{21, "fonts.odt"}}) {
    SaveAs(name);
    prog->RunOutput(code);
    ASSERT_TRUE(Messages.empty()) << Messages[0];
    const std::string pdf =
        office_judge::Convert(Out(name), "pdf", "pdf", folder_ / ("lo" + std::to_string(code)));
    ASSERT_FALSE(pdf.empty()) << name;
    const std::string fonts = office_judge::PdfFonts(pdf);
    for (const char* font : {"DejaVuSans", "DejaVuSerif", "LiberationMono", "LiberationSans"})
      EXPECT_TRUE(Contains(fonts, font)) << name << " " << font << "\n" << fonts;
    const std::string text = office_judge::PdfText(pdf);
    EXPECT_TRUE(Contains(text, "Sample Liberation Mono")) << name << "\n" << text;
    EXPECT_TRUE(Contains(text, "Entry 3 DejaVu Serif")) << name << "\n" << text;
    EXPECT_TRUE(Contains(text, "Page 1 of 1")) << name << "\n" << text;
  }
}

// Title, subject, keywords and description of a DOCX (python-docx), ODT
// (meta.xml) or RTF (the info group) file, as "title|subject|keywords|description".
std::string DocumentProperties(const std::string& APath) {
  const std::string script = R"PY(
import sys, re, zipfile, xml.etree.ElementTree as ET
path = sys.stdin.readline().strip()
if path.endswith('.docx'):
    import docx
    p = docx.Document(path).core_properties
    values = [p.title, p.subject, p.keywords, p.comments]
elif path.endswith('.odt'):
    meta = ET.fromstring(zipfile.ZipFile(path).read('meta.xml'))
    ns = {'dc': 'http://purl.org/dc/elements/1.1/',
          'meta': 'urn:oasis:names:tc:opendocument:xmlns:meta:1.0'}
    values = [''.join(e.text or '' for e in meta.iter('{%s}%s' % (ns[q.split(':')[0]], q.split(':')[1])))
              for q in ('dc:title', 'dc:subject', 'meta:keyword', 'dc:description')]
else:
    rtf = open(path, encoding='utf-8').read()
    values = [(re.search(r'\{\\%s ([^}]*)\}' % w, rtf) or [None, ''])[1]
              for w in ('title', 'subject', 'keywords', 'doccomm')]
print('|'.join(v or '' for v in values))
)PY";
  return Trim(python_judge::RunPython(script, APath + "\n"));
}

TEST_F(OutputCommandsTest, DocumentsCarryTheProgramTitleAndTheRtfPageCountInTheFooterFont) {
  Make("[export_document]\nfont_text=DejaVu Sans Mono\n");
  prog->FontManager().SetFilter("serif");
  prog->RefreshFontListItemCount();
  ASSERT_EQ(prog->FontManager().StyleFontCountVisible(), 1);
  prog->cb_openfileaftercreation->setChecked(false);
  AnswerDialogs();
  for (const auto& [code, name] :
       {std::pair{22, "props.docx"}, std::pair{21, "props.odt"}, std::pair{20, "props.rtf"}}) {
    SaveAs(name);
    prog->RunOutput(code);
    ASSERT_TRUE(Messages.empty()) << Messages[0];
    EXPECT_EQ(DocumentProperties(Out(name)), "Font List - Quendel|||") << name;
  }
  // The page count of the RTF footer is set like the page number beside it:
  // LibreOffice uses only the fonts the document names for its texts.
  const std::string pdf = office_judge::Convert(Out("props.rtf"), "pdf", "pdf", folder_ / "lo");
  ASSERT_FALSE(pdf.empty());
  EXPECT_TRUE(Contains(office_judge::PdfText(pdf), "Page 1 of 1"));
  TStrArray lines;
  SplitLines(lines, office_judge::PdfFonts(pdf));
  std::set<std::string> fonts;
  for (size_t i = 2; i < lines.size(); ++i) {
    const std::string font = lines[i].substr(0, lines[i].find(' '));
    if (!font.empty()) fonts.insert(font.substr(font.find('+') + 1));
  }
  EXPECT_EQ(fonts, (std::set<std::string>{"DejaVuSansMono", "DejaVuSerif"}))
      << office_judge::PdfFonts(pdf);
}

// The p elements of an HTML file as python's parser reads them:
// "class|style|text" lines, and the number of table rows and cells.
std::vector<std::string> HtmlParagraphs(const std::string& APath) {
  const std::string script =
      "import sys, html.parser\n"
      "class P(html.parser.HTMLParser):\n"
      "    def __init__(self):\n"
      "        super().__init__(); self.out = []; self.p = None; self.rows = 0; self.cells = 0\n"
      "    def handle_starttag(self, tag, attrs):\n"
      "        a = dict(attrs)\n"
      "        if tag == 'tr': self.rows += 1\n"
      "        if tag == 'td': self.cells += 1\n"
      "        if tag == 'p': self.p = [a.get('class', ''), a.get('style', ''), '']\n"
      "        if tag == 'br' and self.p: self.p[2] += '/'\n"
      "    def handle_data(self, d):\n"
      "        if self.p: self.p[2] += d\n"
      "    def handle_endtag(self, tag):\n"
      "        if tag == 'p' and self.p: self.out.append('|'.join(self.p)); self.p = None\n"
      "p = P(); p.feed(open(sys.stdin.readline().strip(), encoding='utf-8').read()); p.close()\n"
      "print('rows=%d cells=%d' % (p.rows, p.cells))\n"
      "for line in p.out: print(line)\n";
  return python_judge::Lines(python_judge::RunPython(script, APath + "\n"));
}

TEST_F(OutputCommandsTest, HtmlEscapesFontNamesAndTextsOnceInBothLayouts) {
  TStrArray names = kFive;
  names.push_back("Q'uo\"te & Co");
  names.push_back("Zeta");
  for (const int columns : {0, 3}) {
    prog.reset();
    WriteStartFile("[export_html]\npage_columns=" + std::to_string(columns) + "\n");
    prog = std::make_unique<Tprog>(TestCatalogue(names));
    prog->cb_text_header->SetTextRaw("<b>%name%</b><linebreak>x");
    prog->cb_text_footer->SetTextRaw("%num%");
    prog->cb_openfileaftercreation->setChecked(false);
    AnswerDialogs();
    SaveAs("fonts" + std::to_string(columns) + ".html");
    prog->RunOutput(23);
    ASSERT_TRUE(Messages.empty()) << Messages[0];
    EXPECT_EQ(LastRequest.FileName, "fontlist");
    const std::vector<std::string> lines = HtmlParagraphs(Out("fonts" + std::to_string(columns) + ".html"));
    ASSERT_EQ(lines.size(), 15u) << columns;
    EXPECT_EQ(lines[0], columns ? "rows=3 cells=9" : "rows=0 cells=0");
    // Entry 6 is the font with the quote characters: one level of escaping each.
    EXPECT_EQ(lines[11], "pfont|font-family:\"Q'uo\\\"te & Co\"|<b>Q'uo\"te & Co</b>/x") << columns;
    EXPECT_EQ(lines[12], "ptext||6") << columns;
    EXPECT_EQ(lines[1], "pfont|font-family:\"DejaVu Sans\"|<b>DejaVu Sans</b>/x") << columns;
  }
}

// The columns each writer put into its file, as "docx odt odt-nodes rtf
// html-rows html-cells", 0 where a writer wrote none.
std::string WrittenColumns(const std::string& AStem) {
  const std::string script = R"PY(
import sys, re, zipfile, html.parser
stem = sys.stdin.readline().strip()
docx = re.search(r'<w:cols w:num="(\d+)"', zipfile.ZipFile(stem + '.docx').read('word/document.xml').decode())
styles = zipfile.ZipFile(stem + '.odt').read('styles.xml').decode()
odt = re.search(r'fo:column-count="(\d+)"', styles)
rtf = re.search(r'\\cols(\d+)', open(stem + '.rtf', encoding='utf-8').read())
class P(html.parser.HTMLParser):
    rows = cells = 0
    def handle_starttag(self, tag, attrs):
        if tag == 'tr': self.rows += 1
        if tag == 'td': self.cells += 1
p = P(); p.feed(open(stem + '.html', encoding='utf-8').read()); p.close()
num = lambda m: m.group(1) if m else '0'
print(num(docx), num(odt), len(re.findall(r'<style:column[\s/>]', styles)), num(rtf), p.rows, p.cells)
)PY";
  return Trim(python_judge::RunPython(script, AStem + "\n"));
}

TEST_F(OutputCommandsTest, PageColumnsAreBoundedForEveryWriter) {
  // Five entries. Word processors take at most 99 text columns, HTML tables
  // 100 columns; 0 and 1 are one column, and a number typed with an exponent
  // is bounded like any other.
  const std::pair<const char*, const char*> kCases[] = {
      {"0", "0 0 0 0 0 0"},         {"1", "0 0 0 0 0 0"},         {"5", "5 5 5 5 1 5"},
      {"99", "99 99 99 99 1 99"},   {"100", "99 99 99 99 1 100"}, {"101", "99 99 99 99 1 100"},
      {"2147483647", "99 99 99 99 1 100"}, {"1e9", "99 99 99 99 1 100"},
      {"-3", "0 0 0 0 0 0"},        {"2.5", "2 2 2 2 3 6"}};
  for (const auto& [value, expected] : kCases) {
    prog.reset();
    Make(std::string("[export_document]\npage_columns=") + value +
         "\n[export_html]\npage_columns=" + value + "\n");
    prog->cb_openfileaftercreation->setChecked(false);
    AnswerDialogs();
    const std::string stem = std::string("columns") + value;
    for (const auto& [code, ext] : {std::pair{22, ".docx"}, std::pair{21, ".odt"},
                                    std::pair{20, ".rtf"}, std::pair{23, ".html"}}) {
      SaveAs(stem + ext);
      prog->RunOutput(code);
      ASSERT_TRUE(Messages.empty()) << value << ext << " " << Messages[0];
      EXPECT_LT(std::filesystem::file_size(Out(stem + ext)), 100000u) << value << ext;
    }
    EXPECT_EQ(WrittenColumns(Out(stem)), expected) << value;
  }
}

TEST_F(OutputCommandsTest, HtmlStylesComeFromTheHtmlRows) {
  // The defaults leave 1.5 cm below each footer paragraph; changed rows show.
  struct TCase {
    const char* Name;
    const char* Start;
    const char* Rules[3];  // the page, the header paragraphs, the footer paragraphs
  };
  const TCase kCases[] = {
      {"defaults.html",
       "",
       {"background-color:#FFFFFF;}",
        ".pfont{font-family:\"Times New Roman\";font-size:16pt;color:#000000;text-align:left;}",
        ".ptext{font-family:\"DejaVu Sans\";font-size:12pt;color:#808080;text-align:left;"
        "padding-bottom:1.5cm;}"}},
      {"changed.html",
       "[export_html]\nlinespacing_font=0.25\nlinespacing_text=0\ncolor_font=#112233\n"
       "fontsize_text=9\npage_color=#EEEEFF\nalignment_text=center\n",
       {"background-color:#EEEEFF;}",
        ".pfont{font-family:\"Times New Roman\";font-size:16pt;color:#112233;text-align:left;"
        "padding-bottom:0.25cm;}",
        ".ptext{font-family:\"DejaVu Sans\";font-size:9pt;color:#808080;text-align:center;}"}},
  };
  for (const TCase& c : kCases) {
    prog.reset();
    Make(c.Start);
    prog->cb_openfileaftercreation->setChecked(false);
    AnswerDialogs();
    SaveAs(c.Name);
    prog->RunOutput(23);
    ASSERT_TRUE(Messages.empty()) << Messages[0];
    const std::string html = ReadBytes(Out(c.Name));
    for (const char* rule : c.Rules) EXPECT_TRUE(Contains(html, rule)) << rule << "\n" << html;
  }
}

TEST_F(OutputCommandsTest, AnOutputWaitsForTheFontsAClassFilterIsStillMeasuring) {
  // Measured in the background, as installed fonts are: with a class switched
  // off, a font is left out of the list until its values arrive.
  WriteStartFile("[fontstyle_filter]\nfontclass_serif=0\n");
  auto catalogue = std::make_unique<TFontManager>();
  catalogue->LoadFontNames(kFive);
  prog = std::make_unique<Tprog>(std::move(catalogue));
  prog->cb_text_header->SetTextRaw("%name%");
  prog->cb_showfooter->setChecked(false);
  prog->cb_openfileaftercreation->setChecked(false);
  ASSERT_TRUE(prog->FontManager().Measuring());
  AnswerDialogs();
  SaveAs("fonts.html");
  prog->RunOutput(23);
  ASSERT_TRUE(Messages.empty()) << Messages[0];

  TFontManager all;
  all.LoadFontNames(kFive);
  all.SetShowFontClassSerifFonts(false);
  all.MeasureAll();
  all.ApplyFilter();
  std::vector<std::string> expected = {"rows=0 cells=0"};
  for (int32_t i = 0; i < all.FontCountVisible(); ++i) {
    TFMFontRec rec;
    all.GetVisibleFontRec(rec, i);
    expected.push_back("pfont|font-family:\"" + rec.Name + "\"|" + rec.Name);
  }
  ASSERT_GT(expected.size(), 1u);
  ASSERT_LT(expected.size(), kFive.size() + 1);  // a serif font is left out
  EXPECT_EQ(HtmlParagraphs(Out("fonts.html")), expected);
  EXPECT_FALSE(prog->FontManager().Measuring());
  EXPECT_EQ(prog->FontListBox->Count(), all.FontCountVisible());
}

TEST_F(OutputCommandsTest, AFailedWriteKeepsTheOldFileShowsTheErrorAndOpensNothing) {
  Make();
  const std::string old = Out("fonts.docx");
  WriteBytes(old, "old");
  SaveAs("fonts.docx");
  AnswerDialogs();  // yes, overwrite
  WithFileSizeLimit(64, [&]() {
    prog->RunOutput(22);
    return 0;
  });
  EXPECT_EQ(ReadBytes(old), "old");
  ASSERT_EQ(Messages.size(), 2u) << Messages[0];  // the overwrite question, then the error
  EXPECT_TRUE(Contains(Messages[1], "This file could not be created")) << Messages[1];
  // The next, successful export is the only file opened.
  Messages.clear();
  SaveAs("fine.png");
  prog->RunOutput(12);
  EXPECT_TRUE(Messages.empty());
  ExpectOpened(Out("fine.png") + "\n");
}

TEST_F(OutputCommandsTest, DocumentsAreBuiltBesideTheirTargetNotInTheSystemsTemporaryFolder) {
  Make();
  prog->cb_openfileaftercreation->setChecked(false);
  AnswerDialogs();
  // A system temporary folder nothing can be made in, as when it is full.
  WriteBytes(folder_ / "tmpfile", "");
  TTempDirOverride tmp(folder_ / "tmpfile");
  const std::pair<int32_t, std::string> kinds[] = {{22, "fonts.docx"}, {21, "fonts.odt"}};
  for (const auto& [code, name] : kinds) {
    SaveAs(name);
    prog->RunOutput(code);
    EXPECT_TRUE(Messages.empty()) << Messages[0];
    EXPECT_TRUE(Contains(TZipFileExtractor(Out(name)).ExtractFileAsString("styles.xml") +
                             TZipFileExtractor(Out(name)).ExtractFileAsString("word/styles.xml"),
                         "StyleFont1"))
        << name;
  }
  const auto names = [&] {
    std::set<std::string> result;
    for (const auto& entry : std::filesystem::directory_iterator(Out("")))
      result.insert(entry.path().filename().string());
    return result;
  };
  EXPECT_EQ(names(), (std::set<std::string>{"fonts.docx", "fonts.odt"}));

  // A folder of the user's named like the working folder stays as it is; a
  // failure in the target's folder keeps the previous file.
  std::filesystem::create_directories(Out("fonts.docx.temp/word"));
  WriteBytes(Out("fonts.docx.temp/word/mine.txt"), "mine");
  WriteBytes(Out("fonts.docx"), "previous");
  SaveAs("fonts.docx");
  WithFileSizeLimit(1024, [&] {
    prog->RunOutput(22);
    return 0;
  });
  ASSERT_EQ(Messages.size(), 2u);  // the overwrite question, then the error
  EXPECT_TRUE(Contains(Messages[1], "This file could not be created")) << Messages[1];
  EXPECT_EQ(ReadBytes(Out("fonts.docx")), "previous");
  EXPECT_EQ(ReadBytes(Out("fonts.docx.temp/word/mine.txt")), "mine");
  EXPECT_EQ(names(), (std::set<std::string>{"fonts.docx", "fonts.docx.temp", "fonts.odt"}));
  Messages.clear();
  prog->RunOutput(22);
  EXPECT_EQ(Messages.size(), 1u);  // the question only
  EXPECT_EQ(ReadBytes(Out("fonts.docx")).substr(0, 2), "PK");
  EXPECT_EQ(names(), (std::set<std::string>{"fonts.docx", "fonts.docx.temp", "fonts.odt"}));
}

TEST_F(OutputCommandsTest, AnOldFileThatCannotBeRemovedIsKeptAndNamedAsSuch) {
  Make();
  AnswerDialogs();  // yes, overwrite
  WriteBytes(Out("fixed.docx"), "old");
  WriteBytes(Out("fixed.png"), "old");
  // Stands in for immutable files, which a test cannot make.
  TScopedFileRemovableProbe probe(
      [](const std::string& AFileName) { return !Contains(AFileName, "fixed"); });
  for (const auto& [code, name] : {std::pair{22, "fixed.docx"}, std::pair{12, "fixed.png"}})
    ExpectOldFileKept(code, name);
  EXPECT_EQ(OpenedFiles(), "");
}

TEST_F(OutputCommandsTest, DocumentsAreRefusedBeforeAnythingIsWrittenInAnAppendOnlyFolder) {
  // Stands in for chattr +a on the output folder, which needs root; notes what
  // the folder holds whenever it is asked.
  std::vector<std::set<std::string>> seen;
  TScopedFolderFlagsProbe probe([&](const std::string& AFolder) {
    if (AFolder != folder_ / "out") return 0;
    seen.push_back(OutNames());
    return FS_APPEND_FL;
  });
  ExpectDocumentsRefusedInOutputFolder();
  ASSERT_FALSE(seen.empty());
  for (const std::set<std::string>& names : seen)
    for (const std::string& name : names) EXPECT_EQ(name.substr(0, 4), "old.") << name;
}

TEST_F(OutputCommandsTest, DocumentsLeaveNothingInARealAppendOnlyFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root sets the append-only flag";
  TScopedFolderFlag appendOnly(folder_ / "out", FS_APPEND_FL);
  if (!appendOnly.Set()) GTEST_SKIP() << "the file system keeps no append-only flag";
  ExpectDocumentsRefusedInOutputFolder();
}

TEST_F(OutputCommandsTest, ARunOfImagesOpensOnlyItsFirstFileAndShowsOnlyItsFirstFailure) {
  // Five entries, two an image: three files, the last one smaller.
  Make("[export_image]\nmax_per_page=2\nhint_multiplefiles=0\n");
  ASSERT_TRUE(prog->cb_openfileaftercreation->isChecked());
  AnswerDialogs();
  SaveAs("sizes.png");
  prog->RunOutput(12);
  ASSERT_TRUE(Messages.empty()) << Messages[0];
  ExpectOpened(Out("sizes1.png") + "\n");
  std::vector<uintmax_t> sizes;
  for (const char* name : {"sizes1.png", "sizes2.png", "sizes3.png"})
    sizes.push_back(std::filesystem::file_size(Out(name)));
  ASSERT_LT(sizes[2], std::min(sizes[0], sizes[1]));

  // Room for the last file only: the first two fail, one error is shown, and
  // the run goes on to write and open the third.
  SaveAs("limited.png");
  WithFileSizeLimit((sizes[2] + std::min(sizes[0], sizes[1])) / 2, [&]() {
    prog->RunOutput(12);
    return 0;
  });
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_TRUE(Contains(Messages[0], "This file could not be created")) << Messages[0];
  EXPECT_TRUE(Contains(Messages[0], "limited1.png")) << Messages[0];
  EXPECT_FALSE(std::filesystem::exists(Out("limited1.png")));
  EXPECT_FALSE(std::filesystem::exists(Out("limited2.png")));
  EXPECT_TRUE(std::filesystem::exists(Out("limited3.png")));
  ExpectOpened(Out("sizes1.png") + "\n" + Out("limited3.png") + "\n");

  // Every save of a run failing: still one message.
  Messages.clear();
  WriteBytes(Out("blocker"), "a file, not a folder");
  SaveAs("blocker/fonts.png");
  prog->RunOutput(12);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_TRUE(Contains(Messages[0], "blocker/fonts1.png")) << Messages[0];
}

TEST_F(OutputCommandsTest, ImagesOfAFixedSizeAreRecognisedInEveryFormat) {
  Make("[export_image]\nfixed_width=800\nfixed_height=600\nalignment_vertical=center\n");
  prog->cb_openfileaftercreation->setChecked(false);
  AnswerDialogs();
  const std::pair<int32_t, const char*> kinds[] = {
      {10, "PC bitmap"}, {11, "JPEG image data"}, {12, "PNG image data"}};
  for (const auto& [code, expected] : kinds) {
    const std::string name = "fonts" + std::to_string(code);
    SaveAs(name);
    prog->RunOutput(code);
    const std::string ext = code == 10 ? ".bmp" : code == 11 ? ".jpg" : ".png";
    const std::string kind = CommandOutput("file -b '" + Out(name + ext) + "'");
    EXPECT_TRUE(Contains(kind, expected)) << kind;
    EXPECT_TRUE(Contains(kind, "800")) << kind;
    EXPECT_TRUE(Contains(kind, "600")) << kind;
  }
  EXPECT_TRUE(Messages.empty()) << Messages[0];
  if (const char* dir = std::getenv("QUENDEL_SCREENSHOT_DIR"))
    std::filesystem::copy_file(Out("fonts12.png"), std::string(dir) + "/fixed.png",
                               std::filesystem::copy_options::overwrite_existing);
}

// Sample lines drawn from their font files make the same files as Qt's own
// drawing: every style of the test fonts (bold and italic ones still through
// Qt), several files a run, in the colours the export starts with and in others.
TEST_F(OutputCommandsTest, ImagesOfTheTestFontsAreTheFilesQtsOwnDrawingMakes) {
  const char* kStyles =
      "[fontstyle_filter]\nfontvariant_bold=1\nfontvariant_italic=1\nfontvariant_bolditalic=1\n";
  const std::string kSettings[] = {
      std::string(kStyles) + "[export_image]\nmax_per_page=7\nhint_multiplefiles=0\n",
      std::string(kStyles) +
          "[export_image]\nfontsize_font=9\ncolor_font=#1E5AA0\n"
          "color_background=#FAF0C8\n"};
  const std::pair<int32_t, const char*> kinds[] = {{10, ".bmp"}, {11, ".jpg"}, {12, ".png"}};
  for (const std::string& settings : kSettings) {
    prog.reset();
    Make(settings);
    ASSERT_EQ(prog->FontManager().StyleFontCountVisible(), 20);
    prog->cb_openfileaftercreation->setChecked(false);
    AnswerDialogs();
    for (const auto& [code, ext] : kinds) {
      for (const bool outlines : {true, false}) {
        prog->Output().SampleOutlines = outlines;
        SaveAs(std::string(outlines ? "outlined" : "qt") + ext);
        prog->RunOutput(code);
      }
      // 20 entries at 7 a picture: three numbered files.
      const int32_t files = settings.find("max_per_page=7") != std::string::npos ? 3 : 1;
      for (int32_t n = 1; n <= files; ++n) {
        const std::string number = files > 1 ? std::to_string(n) : "";
        const std::string outlined = ReadBytes(Out("outlined" + number + ext));
        SCOPED_TRACE(settings + ext + " " + number);
        ASSERT_FALSE(outlined.empty());
        EXPECT_TRUE(outlined == ReadBytes(Out("qt" + number + ext)));
      }
    }
  }
  EXPECT_TRUE(Messages.empty()) << Messages[0];
}

// OpenType-CFF fonts, which Qt draws otherwise than their files say, beside a
// TrueType font that agrees with Qt: the CFF lines are still Qt's own.
TEST_F(OutputCommandsTest, ImagesOfCffFontsBesideTrueTypeOnesAreQtsOwnDrawing) {
  for (const std::string& file : kUrwCffFiles)
    if (!std::filesystem::exists(file)) FAIL() << file << " is missing: run ./test";
  const TScopedApplicationFonts cff(kUrwCffFiles);
  ASSERT_EQ(cff.Families.size(), kUrwCffFiles.size());
  prog = std::make_unique<Tprog>(TestCatalogue({cff.Families[0], cff.Families[1], "DejaVu Sans"}));
  prog->cb_text_header->SetTextRaw("Sample %name%");
  prog->cb_openfileaftercreation->setChecked(false);
  AnswerDialogs();
  for (const auto& [code, ext] : {std::pair{10, ".bmp"}, std::pair{12, ".png"}}) {
    for (const bool outlines : {true, false}) {
      prog->Output().SampleOutlines = outlines;
      SaveAs(std::string(outlines ? "outlined" : "qt") + ext);
      prog->RunOutput(code);
    }
    SCOPED_TRACE(ext);
    const std::string outlined = ReadBytes(Out(std::string("outlined") + ext));
    ASSERT_FALSE(outlined.empty());
    EXPECT_TRUE(outlined == ReadBytes(Out(std::string("qt") + ext)));
  }
  EXPECT_TRUE(Messages.empty()) << Messages[0];
}

// A font whose OS/2 win values set its line height, after Liberation Sans,
// whose probes alone settle how TrueType fonts with hinting programs are
// drawn: its lines are drawn from its file with Qt's ascent and height, so
// pictures are Qt's files and the printed lines stand where Qt's stand.
TEST_F(OutputCommandsTest, AWinMetricsFontAfterAnAgreeingOneIsDrawnAsQtDrawsIt) {
  std::filesystem::create_directories(folder_ / "fonts");
  const std::vector<TLineMetricsFont> patched = MakeLineMetricsFonts(folder_ / "fonts");
  ASSERT_FALSE(patched.empty()) << "python3-fonttools";
  const TScopedApplicationFonts win({patched[0].File});
  ASSERT_EQ(win.Families, TStrArray{patched[0].Family});
  // 16 pt on a picture is 21 px; 5 and 16 pt on the printer are 83 and 267 px.
  for (const int32_t points : {16, 5}) {
    SCOPED_TRACE(std::to_string(points) + " pt");
    prog.reset();
    WriteStartFile("[export_image]\nfontsize_font=" + std::to_string(points) +
                   "\n[export_print]\nfontsize_font=" + std::to_string(points) + "\n");
    prog = std::make_unique<Tprog>(TestCatalogue({"Liberation Sans", patched[0].Family}));
    prog->cb_text_header->SetTextRaw("Sample %name%");
    prog->cb_text_footer->SetTextRaw("Entry %num% %name%");
    prog->cb_openfileaftercreation->setChecked(false);
    AnswerDialogs();
    const std::string size = std::to_string(points);
    std::map<bool, std::string> pages;
    for (const bool outlines : {true, false}) {
      prog->Output().SampleOutlines = outlines;
      const std::string name = (outlines ? "outlined" : "qt") + size;
      if (points == 16)
        for (const auto& [code, ext] :
             {std::pair{10, ".bmp"}, std::pair{11, ".jpg"}, std::pair{12, ".png"}}) {
          SaveAs(name + ext);
          prog->RunOutput(code);
        }
      PrintFile = folder_ / (name + ".pdf");
      prog->RunOutput(1);
      // The page as poppler draws it: the headers' outlines and the footers' text.
      int status = -1;
      pages[outlines] =
          CommandOutput("pdftoppm -r 150 -gray -singlefile '" + PrintFile + "'", &status);
      ASSERT_EQ(status, 0);
    }
    ASSERT_TRUE(Messages.empty()) << Messages[0];
    if (points == 16)
      for (const char* ext : {".bmp", ".jpg", ".png"}) {
        SCOPED_TRACE(ext);
        const std::string outlined = ReadBytes(Out("outlined" + size + ext));
        ASSERT_FALSE(outlined.empty());
        EXPECT_TRUE(outlined == ReadBytes(Out("qt" + size + ext)));
      }
    ASSERT_FALSE(pages[true].empty());
    EXPECT_TRUE(pages[true] == pages[false]);
  }
}

TEST_F(OutputCommandsTest, AutomaticImageSizeIsTheTextAndTheMargins) {
  Make();
  prog->cb_showfooter->setChecked(false);
  prog->FontManager().SetFilter("serif");
  prog->RefreshFontListItemCount();
  ASSERT_EQ(prog->FontManager().StyleFontCountVisible(), 1);
  AnswerDialogs();
  SaveAs("auto.png");
  prog->cb_openfileaftercreation->setChecked(false);
  prog->RunOutput(12);
  QImage picture(1, 1, QImage::Format_RGB32);
  picture.setDotsPerMeterX(3780);
  picture.setDotsPerMeterY(3780);
  QFont font("DejaVu Serif");
  font.setPointSize(16);
  const QFontMetrics fm(font, &picture);
  const QImage written(QString::fromStdString(Out("auto.png")));
  EXPECT_EQ(written.width(), 20 + fm.horizontalAdvance("Sample DejaVu Serif") + 20);
  EXPECT_EQ(written.height(), 20 + fm.height() + 20);
}

// The first row that is not background, from the top.
int32_t FirstInkRow(const QImage& AImage) {
  for (int32_t y = 0; y < AImage.height(); ++y)
    for (int32_t x = 0; x < AImage.width(); ++x)
      if (AImage.pixel(x, y) != AImage.pixel(0, 0)) return y;
  return -1;
}

TEST_F(OutputCommandsTest, AFixedHeightPlacesTheBlockWithinTheMargins) {
  QImage picture(1, 1, QImage::Format_RGB32);
  picture.setDotsPerMeterX(3780);
  picture.setDotsPerMeterY(3780);
  QFont font("DejaVu Serif");
  font.setPointSize(16);
  const int32_t block = QFontMetrics(font, &picture).height();
  // Unequal margins: centred is halfway between them, not shifted by their difference.
  const std::pair<const char*, int32_t> kCases[] = {
      {"top", 60}, {"center", 60 + (300 - 60 - 10 - block) / 2}, {"bottom", 300 - 10 - block}};
  int32_t inkBelowTop = -1;
  for (const auto& [alignment, lineTop] : kCases) {
    prog.reset();
    Make(std::string("[export_image]\nfixed_width=400\nfixed_height=300\nmargin_top=60\n"
                     "margin_bottom=10\nalignment_vertical=") + alignment + "\n");
    prog->cb_showfooter->setChecked(false);
    prog->cb_openfileaftercreation->setChecked(false);
    prog->FontManager().SetFilter("serif");
    prog->RefreshFontListItemCount();
    AnswerDialogs();
    const std::string name = std::string(alignment) + ".png";
    SaveAs(name);
    prog->RunOutput(12);
    const int32_t ink = FirstInkRow(QImage(QString::fromStdString(Out(name))));
    ASSERT_GE(ink, 0) << alignment;
    if (inkBelowTop < 0) inkBelowTop = ink - lineTop;  // the glyphs' own space above the ink
    EXPECT_EQ(ink - inkBelowTop, lineTop) << alignment;
  }
}

TEST_F(OutputCommandsTest, MoreFontsThanAnImageHoldsGiveNumberedFilesAfterTheHint) {
  Make("[export_image]\nmax_per_page=2\n");
  prog->cb_openfileaftercreation->setChecked(false);
  AnswerDialogs();
  AnswerYes = false;
  SaveAs("Font List.png");
  prog->RunOutput(12);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_TRUE(Contains(Messages[0], "a maximum number of 2 fonts per image")) << Messages[0];
  EXPECT_TRUE(Contains(Messages[0], "3 separate images")) << Messages[0];
  EXPECT_EQ(SaveAsked, 0);
  AnswerYes = true;
  prog->RunOutput(12);
  for (const char* name : {"Font List1.png", "Font List2.png", "Font List3.png"})
    EXPECT_TRUE(std::filesystem::exists(Out(name))) << name;
  EXPECT_FALSE(std::filesystem::exists(Out("Font List.png")));
  EXPECT_FALSE(std::filesystem::exists(Out("Font List4.png")));
}

TEST_F(OutputCommandsTest, UnboundedImageSizesAreReportedNotAllocated) {
  Make("[export_image]\nfixed_width=100000\nfixed_height=100000\n");
  AnswerDialogs();
  SaveAs("huge.png");
  prog->RunOutput(12);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_TRUE(Contains(Messages[0], "too large")) << Messages[0];
  EXPECT_TRUE(std::filesystem::is_empty(folder_ / "out"));
}

std::string PdfPages(const std::string& APdf) {
  return CommandOutput("pdftotext -layout '" + APdf + "' -");
}

TEST_F(OutputCommandsTest, PrintingGivesA4PagesWithTheEntriesInOrderAndNeverSplitsAnEntry) {
  Make("[fontstyle_filter]\nfontvariant_bold=1\nfontvariant_italic=1\nfontvariant_bolditalic=1\n"
       "[export_print]\nfontsize_font=60\n");
  ASSERT_EQ(prog->FontManager().StyleFontCountVisible(), 20);
  AnswerDialogs();
  PrintFile = folder_ / "print.pdf";
  prog->Action("m_print")->trigger();
  EXPECT_EQ(PrintAsked, 1);
  ASSERT_TRUE(Messages.empty()) << Messages[0];
  const std::string info = office_judge::PdfInfo(PrintFile);
  EXPECT_TRUE(Contains(info, "595.2 x 841.92 pts (A4)") || Contains(info, "595 x 842 pts (A4)"))
      << info;
  const std::string text = PdfPages(PrintFile);
  const size_t pages = std::count(text.begin(), text.end(), '\f');
  EXPECT_GE(pages, 3u) << info;
  const size_t at_pages = info.find("Pages:");
  ASSERT_NE(at_pages, std::string::npos);
  EXPECT_EQ(std::stoul(info.substr(at_pages + 6)), pages) << info;
  // The footers in order; headers are filled outlines and leave no text.
  size_t at = 0;
  for (int i = 1; i <= 20; ++i) {
    const size_t next = text.find("Entry " + std::to_string(i) + " ", at);
    ASSERT_NE(next, std::string::npos) << i << "\n" << text;
    at = next;
  }
  EXPECT_FALSE(Contains(text, "Sample"));
  const std::string fonts = office_judge::PdfFonts(PrintFile);
  EXPECT_FALSE(Contains(fonts, "Serif")) << fonts;
  // Outlines, not pictures: the job holds no image.
  const std::string images = CommandOutput("pdfimages -list '" + PrintFile + "'");
  EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << images;
}

TEST_F(OutputCommandsTest, PrintedHeadersAsTextCarryTheirFontsAndHugeMarginsAreAnError) {
  Make("[fontstyle_filter]\nfontvariant_bold=1\nfontvariant_italic=1\nfontvariant_bolditalic=1\n"
       "[export_print]\nprint_fonts_as_image=0\nfontsize_font=60\n");
  AnswerDialogs();
  PrintFile = folder_ / "text.pdf";
  prog->RunOutput(1);
  ASSERT_TRUE(Messages.empty()) << Messages[0];
  const std::string fonts = office_judge::PdfFonts(PrintFile);
  for (const char* font : {"DejaVuSerif-BoldItalic", "LiberationMono", "DejaVuSansMono-Bold"})
    EXPECT_TRUE(Contains(fonts, font)) << font << "\n" << fonts;
  // Every page starts with a header: an entry's two lines are never parted.
  const std::string text = PdfPages(PrintFile);
  TStrArray pages;
  SplitText(pages, "\f", text);
  ASSERT_GE(pages.size(), 3u);
  for (const std::string& page : pages)
    if (!Trim(page).empty()) EXPECT_EQ(Trim(page).rfind("Sample", 0), 0u) << page;

  prog.reset();
  Make("[export_print]\nmargin_top=15\nmargin_bottom=14.5\n");
  PrintFile = folder_ / "none.pdf";
  prog->RunOutput(1);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_TRUE(Contains(Messages[0], "Page Margins")) << Messages[0];
  EXPECT_FALSE(std::filesystem::exists(PrintFile));

  // A cancelled print dialog prints nothing and says nothing.
  PrintFile.clear();
  prog->RunOutput(1);
  EXPECT_EQ(Messages.size(), 1u);
}

TEST_F(OutputCommandsTest, PrintedMarginsCountFromThePapersEdge) {
  for (const std::string cm : {"0", "1", "2"}) {
    SCOPED_TRACE(cm);
    prog.reset();
    Make("[export_print]\nmargin_top=" + cm + "\nmargin_left=" + cm + "\n");
    prog->cb_showheader->setChecked(false);  // the footers are text poppler reads
    AnswerDialogs();
    PrintFile = folder_ / ("margin" + cm + ".pdf");
    prog->RunOutput(1);
    ASSERT_TRUE(Messages.empty()) << Messages[0];
    const auto [left, top] = office_judge::PdfFirstWordCorner(PrintFile);
    EXPECT_NEAR(left, std::stod(cm) / 2.54 * 72, 0.5);
    EXPECT_NEAR(top, std::stod(cm) / 2.54 * 72, 0.5);
  }
}

TEST_F(OutputCommandsTest, WrappedFootersStayAboveTheBottomMargin) {
  // Footers of four or five lines when wrapped: an entry is moved to the next
  // page by the lines it will take, not by its line feeds.
  Make("[fontstyle_filter]\nfontvariant_bold=1\nfontvariant_italic=1\nfontvariant_bolditalic=1\n"
       "[export_print]\nwordwrap=1\nfontsize_font=40\nmargin_bottom=3\n");
  std::string footer = "Entry %num%";
  for (int i = 0; i < 40; ++i) footer += " wrapping words";
  prog->cb_text_footer->SetTextRaw(footer);
  AnswerDialogs();
  PrintFile = folder_ / "wrapped.pdf";
  prog->RunOutput(1);
  ASSERT_TRUE(Messages.empty()) << Messages[0];
  // Every word's box as poppler sees it, and the page height, in points.
  const std::string boxes = CommandOutput("pdftotext -bbox '" + PrintFile + "' -");
  const std::string script = R"PY(
import sys, re
html = sys.stdin.read()
pages = re.findall(r'<page width="([\d.]+)" height="([\d.]+)">(.*?)</page>', html, re.S)
lowest = max(float(y) - float(h) for w, h, body in pages
             for y in re.findall(r'yMax="([\d.]+)"', body))
print(len(pages), sum(body.count('Entry') for w, h, body in pages), 'over' if lowest > -3 / 2.54 * 72 else 'within')
)PY";
  const std::string result = Trim(python_judge::RunPython(script, boxes));
  // 3 cm margin at the bottom; every entry printed on one of several pages.
  EXPECT_EQ(result.substr(result.find(' ') + 1), "20 within") << result;
  EXPECT_GE(std::stoi(result), 4) << result;
}

TEST_F(OutputCommandsTest, ExportAsPreselectsTheSelectedFormatThenTheLastChoice) {
  Make();
  prog->rb_docx->setChecked(true);
  prog->cb_openfileaftercreation->setChecked(false);
  std::vector<std::string> preselected;
  int pick = 3;  // PNG
  AnswerDialogs();
  OnOther = [&](QDialog& d) {
    std::string checked;
    for (QRadioButton* r : d.findChildren<QRadioButton*>())
      if (r->isChecked()) checked = r->text().toStdString();
    preselected.push_back(checked);
    if (pick < 0) {
      d.reject();
      return;
    }
    d.findChild<QRadioButton*>(QString("rb%1").arg(pick))->setChecked(true);
    widget_test::ClickButton(d, "bt_ok");
  };
  SaveAs("chosen.png");
  prog->ExportAs();
  EXPECT_TRUE(std::filesystem::exists(Out("chosen.png")));
  pick = -1;
  prog->ExportAs();
  // m_save with print selected asks too, instead of printing.
  prog->rb_print->setChecked(true);
  prog->Action("m_save")->trigger();
  EXPECT_EQ(preselected, (std::vector<std::string>{"DOCX - Microsoft Word Document", "PNG Image",
                                                   "PNG Image"}));
  EXPECT_EQ(PrintAsked, 0);
  EXPECT_EQ(prog->Output().ExportAsItems()[0], "Print||Print Dialog");
  EXPECT_EQ(prog->Output().ExportAsChoice(), "Image||PNG Image");
}

}  // namespace

// A scheduler of the test's own in a temporary folder, with one cups-pdf queue.
class TPrivateCups {
 public:
  explicit TPrivateCups(const std::string& ADir) : FDir(ADir) {
    for (const char* sub : {"spool", "cache", "state", "log", "tmp", "ppd"})
      std::filesystem::create_directories(FDir + "/" + sub);
    // User lp runs the filters: it must reach the folder, the spool and TempDir.
    std::filesystem::permissions(FDir, std::filesystem::perms(0755));
    std::filesystem::permissions(FDir + "/spool", std::filesystem::perms(0755));
    std::filesystem::permissions(FDir + "/tmp", std::filesystem::perms(01777));
    WriteBytes(FDir + "/cupsd.conf",
               "Listen " + Socket() + "\nLogLevel warn\nBrowsing Off\nDefaultAuthType None\n"
               "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
               "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n");
    WriteBytes(FDir + "/cups-files.conf",
               "ServerRoot " + FDir + "\nRequestRoot " + FDir + "/spool\nCacheDir " + FDir +
                   "/cache\nStateDir " + FDir + "/state\nTempDir " + FDir + "/tmp\nErrorLog " +
                   FDir + "/log/error_log\nAccessLog " + FDir + "/log/access_log\nPageLog " +
                   FDir + "/log/page_log\n");
    FProcess.start("/usr/sbin/cupsd", {"-f", "-c", QString::fromStdString(FDir + "/cupsd.conf"),
                                       "-s", QString::fromStdString(FDir + "/cups-files.conf")});
  }
  ~TPrivateCups() {
    // Stopped by its own process id.
    if (FProcess.state() != QProcess::NotRunning) {
      FProcess.terminate();
      if (!FProcess.waitForFinished(30000)) FProcess.kill();
      FProcess.waitForFinished(30000);
    }
  }
  std::string Socket() const { return FDir + "/cups.sock"; }
  bool Started() { return FProcess.waitForStarted(30000); }
  std::string Run(const std::string& ACommand) const {
    return RunCommand("CUPS_SERVER='" + Socket() + "' " + ACommand);
  }
  std::string Log() const { return ReadBytes(FDir + "/log/error_log"); }

 private:
  std::string FDir;
  QProcess FProcess;
};

// libcups reads CUPS_SERVER once per thread and keeps it: when an earlier test
// of this process has asked for printers already, only cupsSetServer reaches
// the private scheduler. Empty goes back to the default.
void UseCupsServer(const std::string& ASocket) {
  void* cups = dlopen("libcups.so.2", RTLD_LAZY | RTLD_NOLOAD);
  if (!cups) return;  // not loaded yet: it will read the environment
  using TSetServer = void (*)(const char*);
  if (auto set = reinterpret_cast<TSetServer>(dlsym(cups, "cupsSetServer")))
    set(ASocket.empty() ? nullptr : ASocket.c_str());
  dlclose(cups);
}

// The left edge of the ink on a PDF's first page in points, to half a point
// (rendered at 144 dpi into files starting with ABase); -1 for a blank page.
double PdfInkLeft(const std::string& APdf, const std::string& ABase) {
  CommandOutput("pdftoppm -r 144 -gray -singlefile -f 1 -l 1 " + ShellQuoted(APdf) + " " +
                ShellQuoted(ABase) + " 2>/dev/null");
  std::istringstream in(ReadBytes(ABase + ".pgm"));
  std::string magic;
  size_t width = 0, height = 0, maximum = 0;
  in >> magic >> width >> height >> maximum;
  in.get();
  const std::string pixels((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (magic != "P5" || maximum != 255 || pixels.size() < width * height) return -1;
  size_t left = width;
  for (size_t y = 0; y < height; ++y)
    for (size_t x = 0; x < left; ++x)
      if (static_cast<unsigned char>(pixels[y * width + x]) < 128) left = x;
  return left == width ? -1 : left / 2.0;
}

TEST_F(OutputCommandsTest, PrintsThroughARealCupsQueue) {
  if (geteuid() != 0)
    GTEST_SKIP() << "Printing through a CUPS queue needs root: the cups-pdf backend runs only "
                    "as root, and the test starts a scheduler of its own.";
  for (const char* tool : {"/usr/sbin/cupsd", "/usr/sbin/lpadmin", "/usr/bin/lpstat",
                           "/usr/lib/cups/backend/cups-pdf"})
    if (!std::filesystem::exists(tool)) FAIL() << tool << " is missing: run ./test";
  // A mkdtemp folder is 0700; user lp must pass through it to the spool.
  std::filesystem::permissions(folder_.Path(), std::filesystem::perms(0755));
  TPrivateCups cups(folder_ / "cups");
  ASSERT_TRUE(cups.Started());
  QTRY_VERIFY_WITH_TIMEOUT(std::filesystem::exists(cups.Socket()), 60000);
  const std::string added = cups.Run(
      "lpadmin -p PDF -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd -E -o Label=2");
  ASSERT_TRUE(Contains(added, "rc=0")) << added << cups.Log();
  setenv("CUPS_SERVER", cups.Socket().c_str(), 1);
  UseCupsServer(cups.Socket());

  // The backend writes into the job user's PDF folder: find the new file there
  // and remove exactly that one.
  const std::string outFolder = std::string(getpwuid(geteuid())->pw_dir) + "/PDF";
  // Another run of this test elsewhere would print into the same folder: the
  // folder itself is the lock, released when the descriptor closes.
  std::filesystem::create_directories(outFolder);
  const int lock = open(outFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(lock, 0) << outFolder;
  std::unique_ptr<int, void (*)(int*)> unlock(new int(lock), [](int* fd) {
    close(*fd);
    delete fd;
  });
  ASSERT_EQ(flock(lock, LOCK_EX), 0) << outFolder;
  std::set<std::string> before;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(outFolder, ec))
    before.insert(e.path().string());

  Make();
  answers.Answer([](QDialog& d) {
    if (auto* print = qobject_cast<QPrintDialog*>(&d)) {
      QPrinter* printer = print->printer();
      printer->setOutputFormat(QPrinter::NativeFormat);
      printer->setPrinterName("PDF");
      printer->setPageSize(QPageSize(QPageSize::A4));
      d.done(QDialog::Accepted);
      return;
    }
    ADD_FAILURE() << "unexpected dialog";
    d.reject();
  });
  prog->RunOutput(1);
  unsetenv("CUPS_SERVER");
  UseCupsServer("");

  // Waits until the queue is empty, with a generous cap that fails the test.
  bool empty = false;
  for (int i = 0; i < 240 && !empty; ++i) {
    const std::string jobs = cups.Run("lpstat -o PDF");
    empty = Contains(jobs, "rc=0") && Trim(ReplaceAll(jobs, "rc=0", "")).empty();
    if (!empty) QTest::qWait(500);
  }
  ASSERT_TRUE(empty) << cups.Log();
  std::string pdf;
  for (int i = 0; i < 120 && pdf.empty(); ++i) {
    for (const auto& e : std::filesystem::directory_iterator(outFolder, ec)) {
      const std::string name = e.path().filename().string();
      // Named after the job title with blanks as "_"; the rest depends on the backend's version.
      if (!before.count(e.path().string()) && name.rfind("Font_List", 0) == 0 &&
          name.size() > 4 && name.substr(name.size() - 4) == ".pdf")
        pdf = e.path().string();
    }
    if (pdf.empty()) QTest::qWait(500);
  }
  ASSERT_FALSE(pdf.empty()) << cups.Log();
  const std::string info = office_judge::PdfInfo(pdf);
  const double inkLeft = PdfInkLeft(pdf, folder_ / "ink");
  std::filesystem::remove(pdf);
  EXPECT_TRUE(Contains(info, "Pages:           1")) << info;
  EXPECT_TRUE(Contains(info, "(A4)")) << info;
  // The queue prints the whole page: the lines start at the 2 cm margin from
  // the paper's edge (the glyphs' side bearings after it), with nothing of
  // Qt's page margins added. The backend turns the fonts into shapes whose
  // word boxes poppler cannot measure, so the ink is measured.
  const double margin = 2 / 2.54 * 72;
  EXPECT_GE(inkLeft, margin - 0.5);
  EXPECT_LE(inkLeft, margin + 2);
}
