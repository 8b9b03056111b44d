// The main window's settings: six tabs of typed rows under fixed indices, by
// which the window and the output commands read the values back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The kinds of rows the main window declares.
enum class TMainRowKind {
  LabelBold,
  Label,
  CheckBox,
  PlainEdit,  // an edit without caption, as wide as the page
  Edit,       // caption to the right
  ColorEdit,
  FontEdit,
  Alignment,
  VerticalAlignment,
};

struct TMainSettingsTab {
  const char* Section;
  int32_t TextID;     // the tab's id, an entry of the interface texts
  int32_t CaptionID;  // its caption when it differs from TextID, else -1
};

struct TMainSettingsRow {
  int32_t Index;
  int32_t Tab;
  TMainRowKind Kind;
  const char* Key;      // empty for captions
  std::string Default;  // the stored text; alignments store "left" and "top"
  int32_t TextID;       // caption: entry of the interface texts (938 and up: the program's)
  int32_t Indent;       // 0: a new line; 230 or 460: beside the previous row
  int32_t Width;        // 90 for edits, -1 for the plain edit, 0 natural width
};

// Row indices read by the window.
namespace main_row {
inline constexpr int32_t FontClassSerif = 3, FontWidthThin = 4, CharWidthFixed = 5,
                         FontClassSansSerif = 6, FontWidthAverage = 7, CharWidthVariable = 8,
                         FontClassOther = 9, FontWidthThick = 10, VariantRegular = 13,
                         TypeOTF = 14, TypePFM = 15, VariantBold = 16, TypeTTF = 17,
                         TypeOthers = 18, VariantItalic = 19, TypeTTC = 20,
                         VariantBoldItalic = 21, TypeFON = 22, PangramsAll = 24, FontSize = 26,
                         SpacingBetween = 27, FontColor = 28, SubTitleFontSize = 30,
                         SpacingInner = 31, SubTitleFontColor = 32, BackgroundColor = 34,
                         DefaultFonts = 37, Last = 118;
}

inline constexpr int32_t FontListTab = 1;

// The six tabs in declaration order.
const std::vector<TMainSettingsTab>& MainSettingsTabs();
// Rows 0 to 118 in index order. One-decimal defaults are written with the
// process's decimal separator as it is at the call; row 30's default is
// ASubTitleSize.
std::vector<TMainSettingsRow> MainSettingsRows(int32_t ASubTitleSize);
