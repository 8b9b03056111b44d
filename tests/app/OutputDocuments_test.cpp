/*
 * Checks the document-output helpers. It covers how the header and footer flags follow from the
 * options and templates, how a page-number template is split into text and field items, and how
 * FillWordDocument lays out styles and paragraphs for each entry. It also checks how a column
 * count is clamped. Each test builds its own TDocDOCX or values, so no state passes between tests.
 */
#include "app/OutputDocuments.h"

#include <gtest/gtest.h>

#include <limits>

#include "documents/KelmDocDOCX.h"

namespace {

TEST(OutputDocumentsTest, PartsAreOnlyWrittenWithATemplateThatIsNotBlank) {
  // The header template is only spaces and a tab, so the header is off even though it was asked
  // for. The footer template has text, so its flag stays on.
  const TOutputParts parts = MakeOutputParts(true, true, " \t ", "%name%");
  EXPECT_FALSE(parts.WriteHeader);
  EXPECT_TRUE(parts.WriteFooter);
  EXPECT_EQ(parts.HeaderTemplate, " \t ");  // kept untrimmed
  // With both flags false no footer is written, whatever the template holds.
  EXPECT_FALSE(MakeOutputParts(false, false, "a", "b").WriteFooter);
}

// The footer's items as "text:..", "page" and "count".
std::vector<std::string> FooterItems(const std::string& AText) {
  TDocDOCX doc;
  AddPageNumberLine(doc.Footer(), AText);
  std::vector<std::string> items;
  // Maps each footer content kind to a short tag so whole sequences can be compared; any kind
  // other than text, page number or page count shows as "other".
  for (const TDocContent& c : doc.Footer().Contents)
    items.push_back(c.Kind == docContentText          ? "text:" + c.Text
                    : c.Kind == docContentPageNumber ? "page"
                    : c.Kind == docContentPageCount  ? "count"
                                                      : "other");
  return items;
}

TEST(OutputDocumentsTest, PageNumberFieldsFollowTheMarkersInEitherOrder) {
  using V = std::vector<std::string>;
  EXPECT_EQ(FooterItems("Page <X> of <Y>"), (V{"text:Page ", "page", "text: of ", "count"}));
  // Languages that name the count first still get both fields, by name.
  EXPECT_EQ(FooterItems("<Y> \xD9\x85\xD9\x86 <X>"),
            (V{"count", "text: \xD9\x85\xD9\x86 ", "page"}));
  EXPECT_EQ(FooterItems("<X>/<Y>."), (V{"page", "text:/", "count", "text:."}));
  // A template lacking either marker yields no footer content at all, not even a plain text line.
  EXPECT_EQ(FooterItems("Page <X>"), V{});
  EXPECT_EQ(FooterItems(""), V{});
}

TEST(OutputDocumentsTest, EachHeaderHasAStyleOfItsOwnKeptWithItsFooter) {
  TDocDOCX doc;
  TDocumentRows rows;
  rows.PageNumbers = false;
  rows.FontAlignment = 2;
  const TOutputParts parts = MakeOutputParts(true, true, "h", "f");
  // Styles already in the document are counted first, so the new ones can be addressed by offset
  // from this count.
  const int32_t before = doc.Styles().Count();
  FillWordDocument(doc, rows, parts, 200, [](int32_t i) {
    TOutputEntry e;
    e.FontName = i % 2 ? "DejaVu Serif" : "Liberation Mono";
    e.Bold = i == 1;
    e.Header = "Header\n" + std::to_string(i);
    e.Footer = "Footer";
    return e;
  }, "Page <X> of <Y>", "Fonts");
  // One shared text style plus one style per entry, so 200 entries give 201 new styles.
  ASSERT_EQ(doc.Styles().Count(), before + 201);
  EXPECT_EQ(doc.Styles().GetStyle(before).StyleName, "StyleText");
  EXPECT_EQ(doc.Styles().GetStyle(before + 1).StyleName, "StyleFont1");
  EXPECT_EQ(doc.Styles().GetStyle(before + 200).StyleName, "StyleFont200");
  // Entry 1 uses the style at before + 2. An odd index picks the serif font, only index 1 is bold,
  // and FontAlignment 2 gives centred text.
  const TDocParagraphStyle& second = doc.Styles().GetStyle(before + 2);
  EXPECT_EQ(second.FontName(), "DejaVu Serif");
  EXPECT_TRUE(second.FontBold);
  EXPECT_TRUE(second.KeepWithNext && second.KeepTogether);
  EXPECT_EQ(second.TextAlignmentHorz, docAlignHorzCenter);
  // Each entry adds two paragraphs, header then footer. Entry 1's header is content 2, and its
  // footer at 3 refers to the shared text style at offset 0.
  ASSERT_EQ(doc.Page().ContentCount(), 400);
  EXPECT_EQ(doc.Page().Contents[2].Text, "Header\n1");
  EXPECT_EQ(doc.Page().Contents[3].Param, before);
  // Page numbers off leave the footer and its style alone.
  EXPECT_FALSE(doc.Footer().HasContent());
  EXPECT_EQ(doc.Footer().Style().TextAlignmentHorz, docAlignHorzLeft);
}

}  // namespace

TEST(OutputDocumentsTest, ColumnCountsAreBoundedWhateverTheNumber) {
  const long double inf = std::numeric_limits<long double>::infinity();
  const std::pair<long double, int32_t> kCases[] = {
      {std::numeric_limits<long double>::quiet_NaN(), 1}, {-inf, 1}, {0, 1}, {1.5, 2},
      {2.5, 2}, {99, 99}, {99.5, 99}, {1e30L, 99}, {inf, 99}};
  // NaN, negative infinity and zero clamp to 1. Halves go to the even neighbour, so 1.5 and 2.5
  // both give 2. Anything from 99 upward, infinity included, stays at 99.
  for (const auto& [value, expected] : kCases)
    EXPECT_EQ(BoundedColumns(value, kMaxPageColumns), expected) << static_cast<double>(value);
}
