/*
 * Builds the fixed table of settings rows for the six main-window tabs. A small builder appends
 * each row with its index equal to its position and with the tab most recently set, deriving the
 * width from the row kind. Helper functions add the blocks that the export tabs share. The order
 * and count of the Add calls therefore define every row index, so the main_row constants and Last
 * = 118 hold only while both are kept.
 */
#include "app/MainWindowRows.h"

#include "foundation/KelmBasic.h"

namespace {

using K = TMainRowKind;

// Appends to a caller-owned vector held by reference, so that vector must outlive the builder; Tab
// must be set before each tab's rows are added.
class TRowList {
 public:
  explicit TRowList(std::vector<TMainSettingsRow>& ARows) : FRows(ARows) {}
  void Tab(int32_t ATab) { FTab = ATab; }
  // Captions and value rows alike, each at the next index.
  void Add(K AKind, int32_t ATextID, int32_t AIndent = 0, const char* AKey = "",
           std::string ADefault = {}) {
    // Width is -1 for the plain edit, 0 for labels and check boxes, and 90 for every other kind,
    // including color, font and alignment rows.
    int32_t width = 0;
    if (AKind == K::PlainEdit)
      width = -1;
    else if (AKind != K::LabelBold && AKind != K::Label && AKind != K::CheckBox)
      width = 90;
    // The index is the vector's size before the push, so indices run 0, 1, 2 … without gaps.
    FRows.push_back({static_cast<int32_t>(FRows.size()), FTab, AKind, AKey, std::move(ADefault),
                     ATextID, AIndent, width});
  }

 private:
  std::vector<TMainSettingsRow>& FRows;
  int32_t FTab = 0;
};

// Every fractional default goes through here so it is written with exactly one digit after the
// decimal separator.
std::string OneDecimal(double AValue) { return FormatFixed(AValue, 1, false); }

// The first eleven rows of every export tab.
void AddTextRows(TRowList& ARows, const std::string& AFontSpacing, const std::string& ATextSpacing) {
  // Two blocks, heading font then text, each a caption followed by size, spacing, color and
  // alignment; only the text block gets a font row, so every export tab starts with the same
  // eleven keys.
  ARows.Add(K::LabelBold, 960);
  ARows.Add(K::Edit, 597, 0, "fontsize_font", "16");
  ARows.Add(K::Edit, 628, 230, "linespacing_font", AFontSpacing);
  ARows.Add(K::ColorEdit, 610, 460, "color_font", "#000000");
  ARows.Add(K::Alignment, 624, 0, "alignment_font", "left");
  ARows.Add(K::LabelBold, 961);
  ARows.Add(K::Edit, 597, 0, "fontsize_text", "12");
  ARows.Add(K::Edit, 628, 230, "linespacing_text", ATextSpacing);
  ARows.Add(K::ColorEdit, 610, 460, "color_text", "#808080");
  ARows.Add(K::Alignment, 624, 0, "alignment_text", "left");
  ARows.Add(K::FontEdit, 594, 230, "font_text", "DejaVu Sans");
}

// Top and bottom start new lines, and left and right sit beside them; all four share one default.
void AddMargins(TRowList& ARows, const std::string& AValue) {
  ARows.Add(K::Edit, 614, 0, "margin_top", AValue);
  ARows.Add(K::Edit, 617, 230, "margin_left", AValue);
  ARows.Add(K::Edit, 616, 0, "margin_bottom", AValue);
  ARows.Add(K::Edit, 618, 230, "margin_right", AValue);
}

}  // namespace

const std::vector<TMainSettingsTab>& MainSettingsTabs() {
  // The order matches the Tab numbers used in MainSettingsRows: position 1 is the font-list tab
  // and 2 to 5 are the export tabs.
  static const std::vector<TMainSettingsTab> tabs = {
      {"fontstyle_filter", 963, -1}, {"fontlist", 938, -1},    {"export_print", 230, 982},
      {"export_image", 589, 983},    {"export_document", 583, 984}, {"export_html", 945, 985},
  };
  return tabs;
}

std::vector<TMainSettingsRow> MainSettingsRows(int32_t ASubTitleSize) {
  std::vector<TMainSettingsRow> rows;
  // Exactly 119 rows, Last plus one, are added below.
  rows.reserve(main_row::Last + 1);
  TRowList r(rows);

  // Tab 0 holds rows 0 to 24; three captions come first, which is why FontClassSerif is 3, then
  // check boxes three to a line at indents 0, 230 and 460.
  r.Tab(0);
  r.Add(K::LabelBold, 600);
  r.Add(K::LabelBold, 609, 230);
  r.Add(K::LabelBold, 606, 460);
  r.Add(K::CheckBox, 943, 0, "fontclass_serif", "1");
  r.Add(K::CheckBox, 644, 230, "fontwidth_thin", "1");
  r.Add(K::CheckBox, 607, 460, "charwidth_fixed", "1");
  r.Add(K::CheckBox, 944, 0, "fontclass_sansserif", "1");
  r.Add(K::CheckBox, 379, 230, "fontwidth_average", "1");
  r.Add(K::CheckBox, 608, 460, "charwidth_variable", "1");
  r.Add(K::CheckBox, 666, 0, "fontclass_other", "1");
  r.Add(K::CheckBox, 643, 230, "fontwidth_thick", "1");
  r.Add(K::LabelBold, 967);
  r.Add(K::LabelBold, 239, 230);
  r.Add(K::CheckBox, 601, 0, "fontvariant_regular", "1");
  r.Add(K::CheckBox, 947, 230, "fonttype_otf", "1");
  r.Add(K::CheckBox, 950, 460, "fonttype_pfm", "1");
  r.Add(K::CheckBox, 602, 0, "fontvariant_bold", "0");
  r.Add(K::CheckBox, 946, 230, "fonttype_ttf", "1");
  r.Add(K::CheckBox, 666, 460, "fonttype_others", "1");
  r.Add(K::CheckBox, 603, 0, "fontvariant_italic", "0");
  r.Add(K::CheckBox, 948, 230, "fonttype_ttc", "1");
  r.Add(K::CheckBox, 968, 0, "fontvariant_bolditalic", "0");
  r.Add(K::CheckBox, 949, 230, "fonttype_fon", "1");
  r.Add(K::LabelBold, 26);
  r.Add(K::CheckBox, 980, 0, "pangrams_all", "0");

  // Tab 1 begins at row 25, so its size row is 26 and the subtitle size row is 30; inserting a row
  // earlier would shift those indices.
  r.Tab(1);
  r.Add(K::LabelBold, 960);
  r.Add(K::Edit, 597, 0, "fontsize_font", "16");
  r.Add(K::Edit, 628, 230, "spacing_between", "8");
  r.Add(K::ColorEdit, 610, 460, "color_font", "#000000");
  r.Add(K::LabelBold, 961);
  // This is the only default taken from the argument.
  r.Add(K::Edit, 597, 0, "fontsize_text", std::to_string(ASubTitleSize));
  r.Add(K::Edit, 628, 230, "spacing_inner", "4");
  r.Add(K::ColorEdit, 610, 460, "color_text", "#808080");
  r.Add(K::LabelBold, 660);
  r.Add(K::ColorEdit, 610, 0, "color_background", "#FFFFFF");
  r.Add(K::LabelBold, 977);
  r.Add(K::Label, 978);
  r.Add(K::PlainEdit, 0, 0, "default_fonts", "");
  r.Add(K::Label, 979);

  r.Tab(2);  // print
  // The print tab takes one-decimal spacings and margins, then two switches.
  AddTextRows(r, OneDecimal(0.1), OneDecimal(0.5));
  r.Add(K::LabelBold, 634);
  AddMargins(r, OneDecimal(2.0));
  r.Add(K::LabelBold, 26);
  r.Add(K::CheckBox, 132, 0, "wordwrap", "0");
  r.Add(K::CheckBox, 981, 0, "print_fonts_as_image", "1");

  r.Tab(3);  // image
  // The image tab passes plain integer strings, not one-decimal ones.
  AddTextRows(r, "0", "10");
  r.Add(K::LabelBold, 589);
  r.Add(K::ColorEdit, 612, 0, "color_background", "#FFFFFF");
  r.Add(K::Edit, 970, 0, "fixed_width", "0");
  r.Add(K::Edit, 971, 0, "fixed_height", "0");
  r.Add(K::VerticalAlignment, 972, 0, "alignment_vertical", "top");
  r.Add(K::LabelBold, 657);
  AddMargins(r, "20");
  r.Add(K::LabelBold, 26);
  r.Add(K::Edit, 969, 0, "max_per_page", "40");
  r.Add(K::CheckBox, 973, 0, "hint_multiplefiles", "1");

  r.Tab(4);  // document
  // The document tab adds page size, columns and color before its margins.
  AddTextRows(r, OneDecimal(0.0), OneDecimal(0.5));
  r.Add(K::LabelBold, 629);
  r.Add(K::Edit, 639, 0, "page_width", OneDecimal(21.0));
  r.Add(K::Edit, 582, 230, "page_columns", "0");
  r.Add(K::ColorEdit, 612, 460, "page_color", "#FFFFFF");
  r.Add(K::Edit, 640, 0, "page_height", OneDecimal(29.7));
  r.Add(K::LabelBold, 634);
  AddMargins(r, OneDecimal(2.0));
  r.Add(K::LabelBold, 26);
  r.Add(K::CheckBox, 631, 0, "page_pagenumbers", "1");

  // The HTML tab's last row, page_columns, lands on index 118, which must equal main_row::Last.
  r.Tab(5);  // HTML
  AddTextRows(r, OneDecimal(0.0), OneDecimal(1.5));
  r.Add(K::LabelBold, 629);
  r.Add(K::ColorEdit, 612, 0, "page_color", "#FFFFFF");
  r.Add(K::Edit, 582, 230, "page_columns", "0");
  return rows;
}
