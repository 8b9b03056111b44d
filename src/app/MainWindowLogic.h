// The main window's rules that need no screen: output-format codes and words,
// which fonts a removal by hand hides, the splitter's ratio arithmetic and the
// subtitle size taken from the window's font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/KelmBasic.h"

// Output formats: code, the word stored as "export_format", the radio button.
struct TOutputFormat {
  int32_t Code;
  const char* Word;
  const char* Control;
};
inline constexpr int32_t OutputFormatPrint = 1;

// In the order in which the selected format is looked for and saved: print,
// bmp, jpg, png, rtf, html, docx, odt.
const std::vector<TOutputFormat>& OutputFormats();
// The format for a stored word, compared case-sensitively in the order rtf,
// print, png, odt, jpg, html, docx, bmp; nullptr for any other word.
const TOutputFormat* OutputFormatFromWord(const std::string& AWord);
// The code of the last ticked format in the order of OutputFormats; print
// when none is. ATicked is parallel to OutputFormats.
int32_t SelectedFormatCode(const std::vector<bool>& ATicked);

// The visible font positions a removal by hand hides, highest first. Entry k
// of the list shows font k div AVariantCount; a font goes when any of its
// entries is selected, or with ANotSelected when none is.
TIntArray FontPositionsToRemove(const std::vector<bool>& AEntrySelected, int32_t AVariantCount,
                                bool ANotSelected);

// The splitter's ratio: its left edge per client width, in ten-thousandths,
// truncated; 0 for a window without width.
int32_t SplitterRatio(int32_t ALeft, int32_t AClientWidth);
// The splitter's left edge for a ratio: at least the left column's minimum
// plus 15, then at most the width less the right column's minimum and 40,
// which wins on a window too narrow for both.
int32_t SplitterLeftForRatio(int32_t AClientWidth, int32_t ARatio, int32_t AMinLeftWidth,
                             int32_t AMinRightWidth);

struct TSubtitleFont {
  std::string Name;
  int32_t Size;
};
// The subtitle font from the window font's name and point size (halves to
// even); "Arial" at 10 when the window font has no name or no size.
TSubtitleFont SubtitleFontFor(const std::string& AFamily, double APointSize);
