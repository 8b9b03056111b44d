/*
 * Checks the table of settings rows that builds the main window's option tabs, as MainSettingsRows
 * returns it. The first test checks its shape: count, index order, tab ranges, keys, widths and
 * indents. The second pins the kind, key, default, indent and text entry of rows that readers of
 * the settings look up by index, and which rows are captions. The last checks that one-decimal
 * defaults follow the process-wide decimal separator, which the tests set and reset themselves.
 */
#include "app/MainWindowRows.h"

#include <gtest/gtest.h>

#include <set>

#include "foundation/KelmBasic.h"

namespace {

using K = TMainRowKind;

// Captions are bold or plain labels; they carry no key and no width.
bool IsCaption(K AKind) { return AKind == K::LabelBold || AKind == K::Label; }

TEST(MainWindowRows, EveryRowSitsAtItsIndexInItsTabWithAUniqueKey) {
  const std::vector<TMainSettingsRow> rows = MainSettingsRows(11);
  ASSERT_EQ(rows.size(), 119u);
  // Each value is the first row of a tab. The final 119 ends the last tab, so row.Tab + 1 is
  // always a valid bound.
  const int32_t firstOfTab[] = {0, 25, 39, 58, 82, 105, 119};
  std::set<std::pair<int32_t, std::string>> keys;
  for (const TMainSettingsRow& row : rows) {
    // Row indexes must equal their position, since readers address rows by index.
    ASSERT_EQ(row.Index, &row - rows.data());
    EXPECT_GE(row.Index, firstOfTab[row.Tab]);
    EXPECT_LT(row.Index, firstOfTab[row.Tab + 1]);
    EXPECT_EQ(std::string(row.Key).empty(), IsCaption(row.Kind)) << row.Index;
    if (!IsCaption(row.Kind))
      EXPECT_TRUE(keys.insert({row.Tab, row.Key}).second) << "key twice in a tab: " << row.Key;
    // Free edits have width −1, captions and check boxes 0, and every other input 90.
    const int32_t width = row.Kind == K::PlainEdit ? -1
                          : IsCaption(row.Kind) || row.Kind == K::CheckBox ? 0
                                                                           : 90;
    EXPECT_EQ(row.Width, width) << row.Index;
    EXPECT_TRUE(row.Indent == 0 || row.Indent == 230 || row.Indent == 460) << row.Index;
  }
  EXPECT_EQ(MainSettingsTabs().size(), 6u);
  EXPECT_STREQ(MainSettingsTabs()[FontListTab].Section, "fontlist");
}

TEST(MainWindowRows, RowsTheReadersRelyOn) {
  // The separators are set first because the pinned defaults such as "0.1" depend on the
  // process-wide decimal separator, which another test may have changed.
  SetNumberSeparators(".", ",");
  const std::vector<TMainSettingsRow> rows = MainSettingsRows(11);
  struct Case {
    int32_t index;
    K kind;
    const char* key;
    const char* value;
    int32_t indent;
    int32_t text;
  };
  const Case cases[] = {
      {3, K::CheckBox, "fontclass_serif", "1", 0, 943},
      {5, K::CheckBox, "charwidth_fixed", "1", 460, 607},
      {13, K::CheckBox, "fontvariant_regular", "1", 0, 601},
      {15, K::CheckBox, "fonttype_pfm", "1", 460, 950},
      {16, K::CheckBox, "fontvariant_bold", "0", 0, 602},
      {21, K::CheckBox, "fontvariant_bolditalic", "0", 0, 968},
      {22, K::CheckBox, "fonttype_fon", "1", 230, 949},
      {24, K::CheckBox, "pangrams_all", "0", 0, 980},
      {26, K::Edit, "fontsize_font", "16", 0, 597},
      {28, K::ColorEdit, "color_font", "#000000", 460, 610},
      {30, K::Edit, "fontsize_text", "11", 0, 597},
      {34, K::ColorEdit, "color_background", "#FFFFFF", 0, 610},
      {37, K::PlainEdit, "default_fonts", "", 0, 0},
      {41, K::Edit, "linespacing_font", "0.1", 230, 628},
      {43, K::Alignment, "alignment_font", "left", 0, 624},
      {49, K::FontEdit, "font_text", "DejaVu Sans", 230, 594},
      {54, K::Edit, "margin_right", "2.0", 230, 618},
      {57, K::CheckBox, "print_fonts_as_image", "1", 0, 981},
      {60, K::Edit, "linespacing_font", "0", 230, 628},
      {65, K::Edit, "linespacing_text", "10", 230, 628},
      {73, K::VerticalAlignment, "alignment_vertical", "top", 0, 972},
      {75, K::Edit, "margin_top", "20", 0, 614},
      {80, K::Edit, "max_per_page", "40", 0, 969},
      {81, K::CheckBox, "hint_multiplefiles", "1", 0, 973},
      {84, K::Edit, "linespacing_font", "0.0", 230, 628},
      {94, K::Edit, "page_width", "21.0", 0, 639},
      {96, K::ColorEdit, "page_color", "#FFFFFF", 460, 612},
      {97, K::Edit, "page_height", "29.7", 0, 640},
      {104, K::CheckBox, "page_pagenumbers", "1", 0, 631},
      {112, K::Edit, "linespacing_text", "1.5", 230, 628},
      {115, K::FontEdit, "font_text", "DejaVu Sans", 230, 594},
      {117, K::ColorEdit, "page_color", "#FFFFFF", 0, 612},
      {118, K::Edit, "page_columns", "0", 230, 582},
  };
  for (const Case& c : cases) {
    const TMainSettingsRow& row = rows[static_cast<size_t>(c.index)];
    EXPECT_EQ(row.Kind, c.kind) << c.index;
    EXPECT_STREQ(row.Key, c.key) << c.index;
    EXPECT_EQ(row.Default, c.value) << c.index;
    EXPECT_EQ(row.Indent, c.indent) << c.index;
    EXPECT_EQ(row.TextID, c.text) << c.index;
  }
  // These positions must hold captions; all other row kinds are covered by the cases above.
  for (int32_t caption : {0, 11, 23, 25, 35, 36, 38, 39, 44, 50, 55, 58, 69, 74, 79, 93, 98, 103,
                          105, 116})
    EXPECT_TRUE(IsCaption(rows[static_cast<size_t>(caption)].Kind)) << caption;
}

TEST(MainWindowRows, OneDecimalDefaultsFollowTheProcessSeparator) {
  // With "," as the decimal separator, one-decimal defaults such as 0.1, 2.0 and 29.7 are written
  // with a comma.
  SetNumberSeparators(",", ".");
  const std::vector<TMainSettingsRow> rows = MainSettingsRows(10);
  EXPECT_EQ(rows[41].Default, "0,1");
  EXPECT_EQ(rows[51].Default, "2,0");
  EXPECT_EQ(rows[97].Default, "29,7");
  EXPECT_EQ(rows[60].Default, "0");  // the image tab keeps whole numbers
  // Restores the period so later tests see the separator the other expectations assume.
  SetNumberSeparators(".", ",");
}

}  // namespace
