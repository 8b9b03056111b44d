/*
 * Checks the document model that the format writers build on: the font, colour and style tables of
 * a new document, the inline format state a section keeps while content is appended, how page
 * width and margins set the width given to tables, and the helpers that turn lengths, numbers and
 * dates into document text. Each test builds its own TBaseDocument and reaches the tables and
 * sections through its accessors. KindsAndParams reduces a section to (Kind, Param) pairs, so a
 * whole append sequence can be checked with one comparison.
 */
#include "documents/KelmDocBaseDocument.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// Flattens a section's contents into (Kind, Param) pairs in order and leaves the text out, so one
// EXPECT_EQ can check a whole run of appended items.
std::vector<std::pair<int32_t, int32_t>> KindsAndParams(const TDocumentSection& ASection) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (const TDocContent& item : ASection.Contents) out.emplace_back(item.Kind, item.Param);
  return out;
}

using KP = std::vector<std::pair<int32_t, int32_t>>;

}  // namespace

// A new document starts with font entry 0, black at colour 0 and white at colour 1, and a single
// style. Headings run from 24 at level 1 down to 14 at level 6. The table width of 17 is the page
// width less the left and right margins; the next test shows those margins add up to 4.
TEST(DocModel, NewDocumentHasOneFontTwoColoursAndTheStandardStyle) {
  TBaseDocument doc;
  ASSERT_EQ(doc.Fonts().Count(), 1);
  EXPECT_EQ(doc.DefaultFont(), "Times New Roman");
  ASSERT_EQ(doc.Colors().Count(), 2);
  EXPECT_EQ(doc.Colors().GetColor(0), 0x000000u);
  EXPECT_EQ(doc.Colors().GetColor(1), 0xFFFFFFu);
  ASSERT_EQ(doc.Styles().Count(), 1);
  EXPECT_EQ(doc.Styles().GetStyle(0).StyleName, "Standard");
  EXPECT_EQ(doc.Styles().GetStyle(0).FontName(), "Times New Roman");
  EXPECT_EQ(doc.Page().Heading(1).FontSize, 24);
  EXPECT_EQ(doc.Page().Heading(6).FontSize, 14);
  EXPECT_EQ(doc.Footer().Style().FontName(), "Times New Roman");
  EXPECT_FLOAT_EQ(doc.Page().Tables().ParentWidth, 17.0f);
  EXPECT_EQ(doc.DocumentCreator, "Orvello - www.orvello.example");
  EXPECT_FALSE(doc.Page().HasContent());
  // With no linked content at all, the relation lookup gives back the default it was passed, here
  // 7.
  EXPECT_EQ(doc.GetLinkedContentRelationID(0, 7), 7);

  // A new style copies the body's format at that moment.
  doc.Page().Style().FontSize = 9;
  // AddStyle returns the new index and names the style "Style" followed by that index.
  EXPECT_EQ(doc.Styles().AddStyle(), 1);
  EXPECT_EQ(doc.Styles().GetStyle(1).StyleName, "Style1");
  EXPECT_EQ(doc.Styles().GetStyle(1).FontName(), "Times New Roman");
  EXPECT_EQ(doc.Styles().GetStyle(1).FontSize, 9);
  // The body's later change to 20 leaves the style at 9, so AddStyle copies the values rather than
  // keeping a link to the body.
  doc.Page().Style().FontSize = 20;
  EXPECT_EQ(doc.Styles().GetStyle(1).FontSize, 9);
}

// The section remembers the last value it appended for each inline setting and appends a (kind,
// param) item only when a new value differs. Font sizes go in as size times 1000, so 12.5 becomes
// 12500.
TEST(DocModel, InlineStateAppendsOnlyChanges) {
  TBaseDocument doc;
  TDocumentSection& s = doc.Page();
  s.SetFontBold(true);
  s.SetFontBold(true);
  s.SetFontBold(false);
  s.SetFontSize(0);  // the state starts at 0
  s.SetFontSize(12.5f);
  s.SetFontSize(12.5f);
  s.SetFontSize(10.3f);  // multiplied in single precision
  s.SetFontItalic(true);
  s.SetFontUnderline(true);
  s.SetFontStrikeThrough(true);
  s.SetTextAlignment(docAlignHorzLeft);
  s.SetTextAlignment(docAlignHorzJustify);
  s.SetTextAlignment(docAlignHorzCenter);
  s.SetTextAlignment(docAlignHorzRight);
  s.AddPageField(2);
  s.AddPageField(0);
  s.AddPageField(1);
  // Left adds nothing because the state starts at left; justify, centre and right then give 22, 21
  // and 20. A page field code of 2 adds nothing, while 0 and 1 give 23 and 24. That leaves 12
  // items.
  EXPECT_EQ(KindsAndParams(s), (KP{{14, 1},
                                   {14, 0},
                                   {18, 12500},
                                   {18, 10300},
                                   {15, 1},
                                   {16, 1},
                                   {17, 1},
                                   {22, 0},
                                   {21, 0},
                                   {20, 0},
                                   {23, 0},
                                   {24, 0}}));
  // Items added directly are not known to the state.
  s.AddContent(docContentBold, 1, "");
  // The state last recorded bold as off, so this appends again even though AddContent has just
  // added a bold item: 12 + 1 + 1 = 14 items.
  s.SetFontBold(true);
  EXPECT_EQ(s.ContentCount(), 14);
  // AddParagraph returns the index of the new item, which is the count before the call.
  EXPECT_EQ(s.AddParagraph("p", -1), 14);
  EXPECT_EQ(s.Contents[14].Kind, docContentParagraph);
  EXPECT_EQ(s.Contents[14].Param, -1);
  s.Clear();
  EXPECT_FALSE(s.HasContent());
}

// The tables of every section get the page width less the left and right margins: 29.7 − 2 − 2 =
// 25.7.
TEST(DocModel, PageWidthAndMarginsKeepTableWidths) {
  TBaseDocument doc;
  doc.SetPageWidth(29.7);
  for (TDocumentSection* s : {&doc.Page(), &doc.Header(), &doc.Footer()})
    EXPECT_FLOAT_EQ(s->Tables().ParentWidth, 25.7f);
  doc.Footer().Tables().ParentWidth = 1;
  // Passing the width that is already set recomputes nothing, so the hand-set 1 stays.
  doc.SetPageWidth(29.7);  // unchanged: nothing recomputed
  EXPECT_EQ(doc.Footer().Tables().ParentWidth, 1);
  // The arguments run top, right, bottom, left, which gives 29.7 − 3 − 4 = 22.7. Changing only the
  // left margin to 2 gives 29.7 − 3 − 2 = 24.7.
  doc.SetPageMargins(1, 3, 1, 4);
  EXPECT_FLOAT_EQ(doc.Footer().Tables().ParentWidth, 22.7f);
  EXPECT_EQ(doc.PageMarginTop(), 1);
  EXPECT_EQ(doc.PageMarginRight(), 3);
  EXPECT_EQ(doc.PageMarginLeft(), 4);
  doc.SetPageMarginLeft(2);
  EXPECT_FLOAT_EQ(doc.Page().Tables().ParentWidth, 24.7f);
}

// SetDefaultFont renames font entry 0 in place instead of adding one. The body, header and footer
// styles and all six heading levels report the new name. Style 0 in the style table keeps its own
// stored name even though its FontID is still 0.
TEST(DocModel, DefaultFontRenamesEntryZeroForSectionsOnly) {
  TBaseDocument doc;
  doc.SetDefaultFont("Calibri");
  EXPECT_EQ(doc.Fonts().Count(), 1);
  EXPECT_EQ(doc.DefaultFont(), "Calibri");
  for (TDocumentSection* s : {&doc.Page(), &doc.Header(), &doc.Footer()}) {
    EXPECT_EQ(s->Style().FontName(), "Calibri");
    for (int level = 1; level <= 6; ++level) EXPECT_EQ(s->Heading(level).FontName(), "Calibri");
  }
  EXPECT_EQ(doc.Styles().GetStyle(0).FontName(), "Times New Roman");
  EXPECT_EQ(doc.Styles().GetStyle(0).FontID(), 0);
  // The lookup follows the rename.
  EXPECT_EQ(doc.Fonts().IndexOfFont("calibri"), 0);
  EXPECT_EQ(doc.Fonts().IndexOfFont("Times New Roman"), -1);
  // Once the old name has left the table, adding it again creates entry 1.
  EXPECT_EQ(doc.Fonts().AddFont("Times New Roman"), 1);
}

// AddFont returns the index of a case-insensitive match if there is one, and otherwise appends the
// name.
TEST(DocModel, FontTableFindsNamesWithoutRegardToCase) {
  TBaseDocument doc;
  TDocumentFontTable& fonts = doc.Fonts();
  EXPECT_EQ(fonts.AddFont("Arial"), 1);
  EXPECT_EQ(fonts.AddFont("arial"), 1);
  // "ÄRIAL" differs from "ARIAL" in a letter, not just in case, so it becomes entry 2. Its
  // lower-case form then finds it through Unicode folding.
  EXPECT_EQ(fonts.AddFont("ÄRIAL"), 2);
  EXPECT_EQ(fonts.IndexOfFont("ärial"), 2);  // Unicode case folding
  EXPECT_EQ(fonts.Count(), 3);
  // TableSpelling returns the table's own spelling when a name matches, and otherwise the name as
  // given.
  EXPECT_EQ(fonts.TableSpelling("ARIAL"), "Arial");
  EXPECT_EQ(fonts.TableSpelling("Verdana"), "Verdana");
  EXPECT_EQ(fonts.GetFontName(-1), "");
  EXPECT_EQ(fonts.GetFontName(3), "");

  TDocParagraphStyle style(&doc);
  // SetFontName looks up ID 1 through the case-insensitive match but keeps the caller's spelling
  // as the style's name.
  style.SetFontName("ARIAL");
  EXPECT_EQ(style.FontID(), 1);
  EXPECT_EQ(style.FontName(), "ARIAL");
  // An ID past the table is stored as given and reads back with an empty name. A negative ID is
  // ignored, so 9 stays.
  style.SetFontID(9);  // past the table: stored, name empty
  EXPECT_EQ(style.FontID(), 9);
  EXPECT_EQ(style.FontName(), "");
  style.SetFontID(-1);
  EXPECT_EQ(style.FontID(), 9);
  style.SetFontID(2);
  EXPECT_EQ(style.FontName(), "ÄRIAL");
}

// Colour values keep red in the low byte, while the HEX forms read and write RRGGBB.
TEST(DocModel, ColoursKeepRedInTheLowByte) {
  TBaseDocument doc;
  TDocumentColorTable& colors = doc.Colors();
  // White is already entry 1, so AddColor returns 1 and adds nothing.
  EXPECT_EQ(colors.AddColor(0xFFFFFF), 1);
  // 0x0000FF is red in this layout, so its hex text is "FF0000", and AddColorHEX("#ff0000") finds
  // the same entry 2.
  EXPECT_EQ(colors.AddColor(0x0000FF), 2);
  EXPECT_EQ(colors.GetColorHEX(2), "FF0000");
  EXPECT_EQ(colors.AddColorHEX("#ff0000"), 2);
  // Out-of-range reads give 0 and "000000".
  EXPECT_EQ(colors.GetColor(5), 0u);
  EXPECT_EQ(colors.GetColorHEX(-1), "000000");
  // GetColorRGB keeps only the low 24 bits: 0x01123456 reads back as 0x123456.
  EXPECT_EQ(colors.AddColor(0x01123456), 3);
  EXPECT_EQ(colors.GetColorRGB(3), 0x123456u);

  TDocParagraphStyle style(&doc);
  // A new style points its text at colour 0 (black) and its background at colour 1 (white).
  EXPECT_EQ(style.TextColorID(), 0);
  EXPECT_EQ(style.BackgroundColorID(), 1);
  // Hex text must have six digits, so "12345" falls back to black, ID 0. Green reads the same in
  // either byte order and takes the next free entry, 4.
  style.SetTextColorHEX("12345");  // not six digits: black
  EXPECT_EQ(style.TextColorID(), 0);
  style.SetTextColorHEX("00FF00");
  EXPECT_EQ(style.TextColor(), 0x00FF00u);
  EXPECT_EQ(style.TextColorID(), 4);
  // Setting a white background maps to ID 1, which is the "no background" entry.
  style.SetBackgroundColor(0xFFFFFF);  // white stays "no background"
  EXPECT_EQ(style.BackgroundColorID(), 1);
  // A negative text background ID becomes 1. An ID past the table is stored but reads as black.
  style.SetTextBackgroundColorID(-3);
  EXPECT_EQ(style.TextBackgroundColorID(), 1);
  style.SetTextBackgroundColorID(40);  // past the table reads as black
  EXPECT_EQ(style.TextBackgroundColorHEX(), "000000");
}

// AssignFormat copies the font, size, the four style flags, both alignments and the three colours.
// Margins, line spacing, KeepWithNext, underline type and name keep the target's defaults: 0, 1,
// false, single and "Style".
TEST(DocModel, AssignFormatCopiesTheCharacterFormatOnly) {
  TBaseDocument doc;
  TDocParagraphStyle source(&doc), target(&doc);
  source.SetFontName("Liberation Sans");
  source.FontSize = 7;
  source.FontBold = source.FontItalic = source.FontUnderline = source.FontStrikeThrough = true;
  source.TextAlignmentHorz = docAlignHorzCenter;
  source.TextAlignmentVert = docAlignVertBottom;
  source.SetTextColorHEX("112233");
  source.SetBackgroundColorHEX("445566");
  source.SetTextBackgroundColorHEX("778899");
  source.MarginTop = 3;
  source.LineSpacing = 2;
  source.KeepWithNext = true;
  source.FontUnderlineType = docUnderlineTypeWave;
  source.StyleName = "Other";
  target.AssignFormat(source);
  EXPECT_EQ(target.FontName(), "Liberation Sans");
  EXPECT_EQ(target.FontID(), source.FontID());
  EXPECT_EQ(target.FontSize, 7);
  EXPECT_TRUE(target.FontBold && target.FontItalic && target.FontUnderline &&
              target.FontStrikeThrough);
  EXPECT_EQ(target.TextAlignmentHorz, docAlignHorzCenter);
  EXPECT_EQ(target.TextAlignmentVert, docAlignVertBottom);
  EXPECT_EQ(target.TextColorHEX(), "112233");
  EXPECT_EQ(target.BackgroundColorHEX(), "445566");
  EXPECT_EQ(target.TextBackgroundColorHEX(), "778899");
  EXPECT_EQ(target.MarginTop, 0);
  EXPECT_EQ(target.LineSpacing, 1);
  EXPECT_FALSE(target.KeepWithNext);
  EXPECT_EQ(target.FontUnderlineType, docUnderlineTypeSingle);
  EXPECT_EQ(target.StyleName, "Style");
}

// A record with only RelationID set counts as kind 0, so the default record kind is 0.
// GetLinkedContentRelationID(index, default) returns that record's RelationID, or the default for
// an index outside the list.
TEST(DocModel, LinkedContentLookups) {
  TBaseDocument doc;
  EXPECT_FALSE(doc.HasLinkedContentKind(0));
  TDocEmbeddedContentRec link;
  link.RelationID = 12;
  doc.LinkedContent.push_back(link);
  EXPECT_TRUE(doc.HasLinkedContentKind(0));
  EXPECT_FALSE(doc.HasLinkedContentKind(1));
  EXPECT_EQ(doc.GetLinkedContentRelationID(0, -1), 12);
  EXPECT_EQ(doc.GetLinkedContentRelationID(1, -1), -1);
  EXPECT_EQ(doc.GetLinkedContentRelationID(-1, 3), 3);
}

// A text box and each table cell built with the document own a section of their own, and a cell's
// section starts with the document's font.
TEST(DocModel, TextBoxesAndTablesHoldSectionsOfTheDocument) {
  TBaseDocument doc;
  auto box = std::make_unique<TDocTextBox>(&doc);
  box->Content().AddText("in the box");
  doc.Page().TextBoxes().Items.push_back(std::move(box));
  auto table = std::make_unique<TDocTable>();
  table->Columns.resize(2);
  table->Rows.resize(1);
  table->Cells.emplace_back();
  // Cells are stored as rows of cells, so row 0 gets one cell for each of the two columns.
  for (int c = 0; c < 2; ++c) table->Cells[0].emplace_back(&doc);
  table->GetCell(0, 1).Content().AddText("cell");
  doc.Page().Tables().Items.push_back(std::move(table));
  EXPECT_EQ(doc.Page().TextBoxes().Count(), 1);
  EXPECT_EQ(doc.Page().TextBoxes().GetTextBox(0).Content().Contents[0].Text, "in the box");
  EXPECT_EQ(doc.Page().Tables().GetTable(0).ColumnCount(), 2);
  EXPECT_EQ(doc.Page().Tables().GetTable(0).GetCell(0, 1).Content().Contents[0].Text, "cell");
  EXPECT_EQ(doc.Page().Tables().GetTable(0).GetCell(0, 0).Content().Style().FontName(),
            "Times New Roman");
}

// Codes map as 0 left, 1 right, 2 centre, and an unknown code such as 7 falls back to left.
TEST(DocModel, AlignmentNumbers) {
  EXPECT_EQ(IntToDocAlignmentHorizontal(0), docAlignHorzLeft);
  EXPECT_EQ(IntToDocAlignmentHorizontal(1), docAlignHorzRight);
  EXPECT_EQ(IntToDocAlignmentHorizontal(2), docAlignHorzCenter);
  EXPECT_EQ(IntToDocAlignmentHorizontal(7), docAlignHorzLeft);
}

// The 1000000 cm case shows 566.928 twips per cm, with results rounded to the nearest whole twip.
// For example, 21 cm gives 11905.488, which rounds to 11905, and 1.5 cm gives 850.392, which
// rounds to 850. Negative lengths round the same way as positive ones.
TEST(DocModel, MeasuresAndNumbers) {
  const struct {
    double Cm;
    const char* Twips;
  } twips[] = {{21, "11905"},  {29.7, "16838"}, {2, "1134"},       {0.7, "397"},
               {0, "0"},       {-2, "-1134"},   {-0.7, "-397"},    {1000000, "566928000"},
               {0.5, "283"},   {1.5, "850"}};
  for (const auto& t : twips) {
    EXPECT_EQ(CmToTwipsText(t.Cm), t.Twips) << t.Cm;
    EXPECT_EQ(std::to_string(CmToTwips(t.Cm)), t.Twips) << t.Cm;
  }
  // FloatToDocText writes up to 15 significant digits, which is why a widened 10.3f shows its
  // float error. Values below 0.0001, and 1e15, use exponent form such as "1E-5". SingleToDocText
  // writes fewer digits, so 10.3f comes out as "10.3".
  const struct {
    double Value;
    const char* Text;
  } floats[] = {{12.5, "12.5pt"},
                {0.7, "0.7pt"},
                {29.7, "29.7pt"},
                {static_cast<double>(10.3f), "10.3000001907349pt"},
                {0.00001, "1E-5pt"},
                {0.0001, "0.0001pt"},
                {1e15, "1E15pt"},
                {123456789012345.0, "123456789012345pt"},
                {-2.5, "-2.5pt"},
                {12, "12pt"},
                {0, "0pt"}};
  for (const auto& f : floats) EXPECT_EQ(FloatToDocText(f.Value, "pt", '.'), f.Text) << f.Text;
  // The third argument is the decimal separator.
  EXPECT_EQ(FloatToDocText(0.7, "cm", ','), "0,7cm");
  EXPECT_EQ(SingleToDocText(0.3f, "cm"), "0.3cm");
  EXPECT_EQ(SingleToDocText(12.0f, "pt"), "12pt");
  EXPECT_EQ(SingleToDocText(0.5f, "cm"), "0.5cm");
  EXPECT_EQ(SingleToDocText(10.3f, "pt"), "10.3pt");
}

// Dates are day counts from 1899-12-30, with the time as a fraction of a day.
TEST(DocModel, DatesAreWrittenWithColonsAndConvertedToUTC) {
  // 2024-01-31 13:45:10 as days since 1899-12-30.
  const double local = 45322.0 + (13 * 3600 + 45 * 60 + 10) / 86400.0;
  EXPECT_EQ(DocDateTimeText(local, ".00"), "2024-01-31T13:45:10.00");
  // −1e9 days cannot be turned into a calendar date, and the text comes back empty.
  EXPECT_EQ(DocDateTimeText(-1e9, "Z"), "");

  // The test saves TZ and restores it at the end, so later tests run in the zone they started
  // with.
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  setenv("TZ", "Europe/Berlin", 1);  // UTC+1 in January, +2 in July
  tzset();
  // Berlin is UTC+1 in January, so 13:45:10 becomes 12:45:10Z. 182 days later is 2024-07-31, which
  // is UTC+2, so the result is 11:45:10Z.
  EXPECT_EQ(DocDateTimeText(DocLocalToUTC(local), "Z"), "2024-01-31T12:45:10Z");
  EXPECT_EQ(DocDateTimeText(DocLocalToUTC(local + 182), "Z"), "2024-07-31T11:45:10Z");
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(DocDateTimeText(DocLocalToUTC(local), "Z"), "2024-01-31T13:45:10Z");
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}
