#include "documents/KelmDocRTF.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/TempFolder.h"
#include "documents/OfficeJudge.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// 2024-03-05 14:07:09 as days since 1899-12-30.
constexpr double kDate = 45356.0 + (14 * 3600 + 7 * 60 + 9) / 86400.0;

// The text after the page set-up line: header, footer and body.
std::string Sections(const TDocRTF& ADoc) {
  const std::string rtf = ADoc.GetRTF();
  // This relies on \paperw standing on the page set-up line and that line ending with a newline.
  const size_t paper = rtf.find("\\paperw");
  return rtf.substr(rtf.find('\n', paper) + 1);
}

}  // namespace

TEST(DocRTF, NewDocument) {
  TDocRTF doc;
  doc.DocumentCreationDate = kDate;
  doc.DocumentLastModificationDate = kDate;
  // An editing time of 125 comes out below as \edmins2.
  doc.DocumentEditingTime = 125;
  // The defaults are paper of 11905 x 16838 twips (about 21 x 29.7 cm) and margins of 1134 twips.
  // Colour 0 is black and colour 1 white, and style 0 uses font 0 at \fs24, which is 12 points
  // counted in half-points.
  EXPECT_EQ(doc.GetRTF(),
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Times New Roman;}}\n"
            "{\\colortbl\\red0\\green0\\blue0;\\red255\\green255\\blue255;}\n"
            "{\\stylesheet{\\s0\\f0\\fs24\\cf0\\ql Standard;}}\n"
            "{\\info{\\title Title}{\\subject Subject}{\\keywords Keywords}{\\doccomm Description}"
            "{\\company Orvello - www.orvello.example}{\\author Orvello RTF Creator - "
            "www.orvello.example}{\\creatim\\yr2024\\mo03\\dy05\\hr14\\min07\\sec09}{\\operator "
            "Orvello RTF Creator - www.orvello.example}{\\revtim\\yr2024\\mo03\\dy05\\hr14\\min07"
            "\\sec09}{\\edmins2}{\\version1}{\\vern1}}\n"
            "\\paperw11905\\paperh16838\\margl1134\\margr1134\\margt1134\\margb1134\n"
            "\\pard\\plain\\f0\\fs24\\cf0\\ql\n}");
}

TEST(DocRTF, EscapingWritesSigned16BitUnicode) {
  const struct {
    std::string In, Out;
  } cases[] = {
      {"", ""},
      {"a\\b{c}", "a\\\\b\\{c\\}"},
      {"Ü", "\\u0220?"},
      {"é€", "\\u0233?\\u8364?"},
      {"\xEA\xB0\x80", "\\u-21504?"},             // U+AC00, a Hangul syllable
      {"\xEF\xBF\xBF", "\\u-1?"},                 // U+FFFF
      {"\xE7\xBF\xBF", "\\u32767?"},              // U+7FFF, the largest positive value
      {"\xF0\x9F\x98\x80", "\\u-10179?\\u-8704?"}, // U+1F600 as a surrogate pair
      {"\xFF!", "\\u0255?!"},                     // a stray byte stands for itself
      {std::string("ab\0cd", 5), "ab"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeRTFText(c.In), c.Out) << c.Out;
}

TEST(DocRTF, TablesAndInfoAreEscaped) {
  TDocRTF doc;
  doc.DocumentTitle = "Fonts {A} \\ é";
  // An empty subject leaves out the \subject group, as the check on the info group shows.
  doc.DocumentSubject = "";
  // A semicolon ends an entry in the font table, so it is written as the hex escape \'3b.
  doc.Fonts().AddFont("Ümlaut; Sans");
  // Style indices follow the default style 0, so this style is 1 and its font becomes f1.
  const int32_t style = doc.Styles().AddStyle();
  TDocParagraphStyle& s = doc.Styles().GetStyle(style);
  s.StyleName = "Odd {name}";
  s.SetFontName("Ümlaut; Sans");
  s.FontSize = 10.25f;  // 20.5 half-points: halves to even
  // Blue and red become colour table entries 2 and 3, after black and white.
  s.SetTextColorHEX("0000FF");
  s.SetTextBackgroundColorHEX("FF0000");
  s.TextAlignmentHorz = docAlignHorzJustify;
  s.FontBold = s.FontItalic = s.FontUnderline = s.FontStrikeThrough = true;
  // At about 566.93 twips per cm, 0.7 cm is 396.85 twips and is written \sb397, 1 cm gives \ri567,
  // and -0.5 cm gives \fi-283.
  s.MarginTop = 0.7f;
  s.MarginRight = 1;
  s.FirstLineIndent = -0.5f;
  const std::string rtf = doc.GetRTF();
  EXPECT_THAT(rtf, HasSubstr("{\\f1\\fnil \\u0220?mlaut\\'3b Sans;}}"));
  EXPECT_THAT(rtf, HasSubstr("\\red0\\green0\\blue255;\\red255\\green0\\blue0;}"));
  EXPECT_EQ(doc.GetStyleFormat(style),
            "\\f1\\fs20\\cf2\\chshdng0\\chcbpat3\\cb3\\qj\\b\\i\\ul\\strike\\sb397\\ri567\\fi-283");
  EXPECT_THAT(rtf, HasSubstr("{\\s1" + doc.GetStyleFormat(style) + " Odd \\{name\\};}"));
  EXPECT_THAT(rtf, HasSubstr("{\\info{\\title Fonts \\{A\\} \\\\ \\u0233?}{\\keywords"));
  // An index one past the last style, or a negative index, yields an empty format.
  EXPECT_EQ(doc.GetStyleFormat(doc.Styles().Count()), "");
  EXPECT_EQ(doc.GetStyleFormat(-1), "");
}

TEST(DocRTF, PageSetUpAndSections) {
  TDocRTF doc;
  // With the width above the height, the set-up line gains \landscape, and the paper width becomes
  // the larger value.
  doc.SetPageWidth(29.7);
  doc.SetPageHeight(21);
  doc.PageColumnCount = 2;
  doc.Header().AddText("head");
  doc.Footer().AddText("Page");
  // Field 0 is written as the current page number \chpgn, and field 1 as a NUMPAGES field whose
  // shown result is 1.
  doc.Footer().AddPageField(0);
  doc.Footer().AddText("of");
  doc.Footer().AddPageField(1);
  TDocumentSection& p = doc.Page();
  p.AddText("a");
  p.AddText("b");
  p.SetFontBold(true);
  p.AddText("x");
  p.SetFontBold(false);
  // Index -1 writes the paragraph without a style, and index 0 writes style 0's format after \s0.
  p.AddParagraph("Hi", -1);
  p.AddParagraph("Styled", 0);
  // Sizes are in thousandths of a point, so 10500 is 21 half-points, while 12250 is 24.5 and is
  // written \fs24.
  p.AddContent(docContentFontSize, 10500, "");
  p.AddContent(docContentFontSize, 12250, "");
  p.AddContent(docContentPageBreak);
  p.AddText("after break");
  p.AddContent(docContentLineBreak);
  p.AddRawText("{\\raw}");
  p.AddText("t");
  // These kinds leave nothing in the output, and the text passed with them is dropped.
  for (int32_t kind : {3, 11, 25, 26}) p.AddContent(kind, 0, "skipped");
  // No text box 4 and no table 0 exist, so these two entries write nothing.
  p.AddContent(docContentTextBox, 4, "");
  p.AddContent(docContentTable, 0, "");
  p.SetTextAlignment(docAlignHorzCenter);
  p.SetFontItalic(true);
  p.SetFontUnderline(true);
  p.SetFontStrikeThrough(true);
  p.AddContent(docContentParagraphStart);
  p.AddContent(docContentParagraphEnd);
  const std::string rtf = doc.GetRTF();
  EXPECT_THAT(rtf, HasSubstr("\n\\landscape\\paperw16838\\paperh11905\\margl1134\\margr1134"
                             "\\margt1134\\margb1134\\headery1134\\footery1134\n"));
  EXPECT_EQ(Sections(doc),
            "{\\header\\pard\\plain\\f0\\fs24\\cf0\\ql\\cols2 head\\par}\n"
            "{\\footer\\pard\\plain\\f0\\fs24\\cf0\\ql\\cols2 Page\\chpgn of"
            "{\\field{\\*\\fldinst  NUMPAGES }{\\fldrslt{\\f0\\fs24\\cf0 1}}}\\par}\n"
            "\\pard\\plain\\f0\\fs24\\cf0\\ql\\cols2 ab\\b x\\b0{\\pard Hi\\par}"
            "{\\pard\\s0\\f0\\fs24\\cf0\\ql Styled\\par}\\fs21\\fs24\n"
            "\\par\\pard\\page\\pard\\f0\\fs24\\cf0\\ql\n"
            "after break\\line{\\raw} t\\qc\\i\\ul\\strike\\pard\\par\n\n}");
}

TEST(DocRTF, TextBoxesAndTables) {
  TDocRTF doc;
  auto box = std::make_unique<TDocTextBox>(&doc);
  // A page-anchored box gets \phpg\pvpg, and Left 1, Top 2 and Width 3 cm become \posx567,
  // \posy1134 and \absw1701 twips.
  box->PageAnchored = true;
  box->Left = 1;
  box->Top = 2;
  box->Width = 3;
  // This is the first colour added to the document, so it becomes entry 2, hence \cbpat2, and the
  // cell's blue below becomes 3.
  box->Content().Style().SetBackgroundColorHEX("00FF00");
  box->Content().AddText("boxed");
  doc.Page().TextBoxes().Items.push_back(std::move(box));
  auto table = std::make_unique<TDocTable>();
  table->Columns = {{2}, {3}};
  // There is one row, 0.5 cm high, written as \trrh283.
  table->Rows = {{0.5, 0}};
  table->Cells.emplace_back();
  for (int c = 0; c < 2; ++c) table->Cells[0].emplace_back(&doc);
  // Column widths add up, so the cell edges land at 2 cm (\cellx1134) and 5 cm (\cellx2835).
  TDocTableCell& cell = table->GetCell(0, 1);
  cell.Content().Style().TextAlignmentVert = docAlignVertCenter;
  cell.Content().Style().SetBackgroundColorHEX("0000FF");
  // A border width of 0.1 cm is \brdrw57 with colour 2 as \brdrcf2, while 0.05 cm is \brdrw28, and
  // colour 0 adds no \brdrcf.
  cell.Borders.Top = {true, 2, 0.1f};
  cell.Borders.Right = {true, 0, 0.05f};
  cell.Content().AddText("c");
  doc.Page().Tables().Items.push_back(std::move(table));
  // Index 0 refers to the items pushed above, and each is placed in the body where its entry
  // stands.
  doc.Page().AddContent(docContentTextBox, 0, "");
  doc.Page().AddContent(docContentTable, 0, "");
  EXPECT_THAT(Sections(doc),
              HasSubstr("\\ql\n{\\pard\\phpg\\pvpg\\posx567\\posy1134\\absw1701\\cbpat2\n"
                        "\\f0\\fs24\\cf0\\ql boxed\\par}\n"
                        "\\pard\n{\\trowd\\trrh283\\clvertalt\\cellx1134\\clvertalc\\clcbpat3"
                        "\\clbrdrt\\brdrw57\\brdrcf2\\brdrs\\clbrdrr\\brdrw28\\brdrs\\cellx2835"
                        "\\pard\\intbl{\\f0\\fs24\\cf0\\ql}\\cell\\pard\\intbl{\\f0\\fs24\\cf0\\ql c}"
                        "\\cell\\row}\n\\pard\n\n}"));
}

TEST(DocRTF, FailedSaveKeepsTheOldFile) {
  TTempFolder folder;
  const std::string file = folder / "out.rtf";
  WriteBytes(file, "old");
  TDocRTF doc;
  doc.Page().AddText(std::string(100000, 'x'));
  // 100000 bytes of text cannot be written under a 4096-byte size limit.
  EXPECT_FALSE(WithFileSizeLimit(4096, [&] { return doc.SaveToFile(file); }));
  EXPECT_EQ(ReadBytes(file), "old");
  // Without the limit, the file holds exactly the text that GetRTF returns.
  EXPECT_TRUE(doc.SaveToFile(file));
  EXPECT_EQ(ReadBytes(file), doc.GetRTF());
}

// Built like the font program's export: header and sample texts as raw RTF
// paragraphs, page fields in the footer.
TEST(DocRTF, ExportReadsInLibreOffice) {
  TTempFolder folder;
  TDocRTF doc;
  doc.DocumentTitle = "Fonts {of} the day";
  const std::string fonts[] = {"DejaVu Sans", "Liberation Serif", "Droid Sans Fallback",
                               "Liberation Mono"};
  const std::string sample = "Sample é € Ü \xEA\xB0\x80 \xF0\x9F\x98\x80 {brace}";
  const int32_t text = doc.Styles().AddStyle();
  for (const std::string& font : fonts) {
    const int32_t style = doc.Styles().AddStyle();
    doc.Styles().GetStyle(style).SetFontName(font);
    doc.Styles().GetStyle(style).FontSize = 14;
    // Each font gets a heading paragraph in the plain text style and a sample paragraph in its own
    // 14-point style. Both go in as raw text, so every piece of text has to be escaped by hand.
    doc.Page().AddRawText("{\\pard" + doc.GetStyleFormat(text) + " " + EscapeRTFText(font) +
                          "\\par}\n");
    doc.Page().AddRawText("{\\pard" + doc.GetStyleFormat(style) + " " +
                          EscapeRTFText(font == "Droid Sans Fallback" ? "中文字体 " + sample
                                                                      : sample) +
                          "\\par}\n");
  }
  doc.Footer().AddText("Page ");
  doc.Footer().AddPageField(0);
  doc.Footer().AddText(" of ");
  doc.Footer().AddPageField(1);
  const std::string file = folder / "fonts.rtf";
  ASSERT_TRUE(doc.SaveToFile(file));

  // Braces balance once escaped ones are left out.
  WriteBytes(folder / "braces.py",
             "import re,sys\ns=re.sub(r'\\\\[\\\\{}]','',open(sys.argv[1]).read())\n"
             "d=0\nfor c in s:\n  d+={'{':1,'}':-1}.get(c,0)\n  assert d>=0\nprint(d)\n");
  EXPECT_EQ(RunCommand("/usr/bin/python3 " + (folder / "braces.py") + " " + file), "0\nrc=0");

  const std::string txt =
      office_judge::Convert(file, "txt:Text (encoded):UTF8", "txt", folder.Path());
  ASSERT_FALSE(txt.empty());
  const std::string plain = ReadBytes(txt);
  EXPECT_THAT(plain, HasSubstr(sample));
  EXPECT_THAT(plain, HasSubstr("中文字体"));
  const std::string pdf = office_judge::Convert(file, "pdf", "pdf", folder.Path());
  ASSERT_FALSE(pdf.empty());
  const std::string pdfFonts = office_judge::PdfFonts(pdf);
  // pdffonts lists font names without spaces, so finding each name shows that its style reached
  // the PDF.
  for (const char* font : {"DejaVuSans", "LiberationSerif", "DroidSansFallback", "LiberationMono"})
    EXPECT_THAT(pdfFonts, HasSubstr(font));
  // The title reaches the PDF unescaped.
  EXPECT_THAT(office_judge::PdfInfo(pdf), HasSubstr("Title:           Fonts {of} the day"));
  // The two page fields resolve to the current page and the page count.
  EXPECT_THAT(office_judge::PdfText(pdf), HasSubstr("Page 1 of 1"));
}
