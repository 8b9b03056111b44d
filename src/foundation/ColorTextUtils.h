// Colours as RRGGBB text, contrast and highlight colours, and fitting a text
// to a pixel width measured by a caller-supplied width function.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/KelmBasic.h"

// 24-bit colour with red in the low byte: 0x00BBGGRR.
using TColor = uint32_t;

// The system colour "default": a control takes its colour from the palette.
inline constexpr TColor clDefault = 0x20000000;

struct TRGBRec {
  uint8_t R = 0;
  uint8_t G = 0;
  uint8_t B = 0;
};

// Pixel width of a text in some font; the text-fitting routines measure with it.
using TTextWidthFunc = std::function<int32_t(const std::string&)>;

// Exactly six hexadecimal digits once every "#" is removed.
bool IsHexColor(const std::string& AText);
TRGBRec ColorToRGBRec(TColor AColor);
// "RRGGBB" in upper case, without "#".
std::string ColorToHex(TColor AColor);
// Digits 1-2 red, 3-4 green, 5-6 blue after removing every "#"; later characters are
// ignored. Throws std::invalid_argument when a pair is missing or not hexadecimal.
TColor HexToColor(const std::string& AText);
TColor HexToColorDef(const std::string& AText, TColor ADefault);
// Black on light backgrounds, white on dark ones.
TColor GetContrastColor(TColor AColor);
// Each channel up by 50 when at most 50, else down by 50.
TColor ShiftColor(TColor AColor);

// AText when it is narrower than AMaxWidth; else the longest head (in UTF-8
// characters, trimmed) followed by ASuffix that is at most AMaxWidth wide.
std::string ShortenTextEnd(const std::string& AText, int32_t AMaxWidth,
                           const TTextWidthFunc& AWidth, const std::string& ASuffix);
// The same with head, AMarker and tail of equal character counts.
std::string ShortenTextMiddle(const std::string& AText, int32_t AMaxWidth,
                              const TTextWidthFunc& AWidth, const std::string& AMarker);
// Words (cut at every blank) gathered into lines no wider than AMaxWidth; a
// wider word stands alone on its line, unbroken.
void WrapTextToWidth(TStrArray& ALines, const std::string& AText, int32_t AMaxWidth,
                     const TTextWidthFunc& AWidth);
