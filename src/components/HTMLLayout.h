// The layout pass of the HTML panel as a plain function: it walks the panel's
// small tag language, measures through a canvas interface and draws through the
// same interface, so that tests measure with a fixed-width fake and the fuzz
// target needs no display.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ColorTextUtils.h"

inline constexpr TColor clNone = 0x1FFFFFFF;

struct THTMLFontStyle {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  bool operator==(const THTMLFontStyle&) const = default;
};

// What the pass measures with and draws on. Coordinates are the top-left
// corner of a text or picture.
class THTMLCanvas {
 public:
  virtual ~THTMLCanvas() = default;
  virtual int32_t TextWidth(std::string_view AText, const THTMLFontStyle& AStyle) = 0;
  virtual int32_t TextHeight(std::string_view AText, const THTMLFontStyle& AStyle) = 0;
  virtual void DrawText(int32_t AX, int32_t AY, std::string_view AText,
                        const THTMLFontStyle& AStyle, TColor AColor) = 0;
  // False when no picture of that name exists.
  virtual bool PictureSize(const std::string& AName, int32_t& AWidth, int32_t& AHeight) = 0;
  virtual void DrawPicture(int32_t AX, int32_t AY, const std::string& AName) = 0;
};

struct THTMLArea {
  std::string Text;  // link target or hint text
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;   // exclusive
  int32_t Bottom = 0;  // exclusive
  bool Contains(int32_t AX, int32_t AY) const {
    return AX >= Left && AX < Right && AY >= Top && AY < Bottom;
  }
};

// The panel's own layout settings.
struct THTMLLayoutSettings {
  int32_t LineHeight = 0;
  int32_t ParagraphHeight = 10;
  int32_t ParagraphHeight2 = 10;
  TColor LinkColor = 0xFF0000;
  int32_t Padding = 0;
  int32_t PaddingTop = 0;
  int32_t PaddingRight = 0;
  int32_t PaddingBottom = 0;
  int32_t PaddingLeft = 0;
  int32_t StartX = 0;
  int32_t StartY = 0;
  int32_t EndX = 0;
};

struct THTMLLayoutParams : THTMLLayoutSettings {
  int32_t Width = 250;
};

// What a pass leaves behind; RememberedX/Y carry over from pass to pass.
struct THTMLLayoutState {
  std::vector<THTMLArea> LinkAreas;
  std::vector<THTMLArea> HintAreas;
  int32_t ContentHeight = 0;
  int32_t ContentRight = 0;  // right end of the text or picture reaching furthest right
  int32_t RememberedX = 0;
  int32_t RememberedY = 0;
  TColor SavedColor = clDefault;
  bool HintSeen = false;  // a hint area was made: the panel shows hints from now on
};

// Lays out (and draws through ACanvas) AHTML; every pass starts with a plain style
// and the default colour.
void LayoutHTML(const std::string& AHTML, const THTMLLayoutParams& AParams, THTMLCanvas& ACanvas,
                THTMLLayoutState& AState);

// An integer as the tags take it: optional sign, then decimal digits or "$" and
// hex digits; clamped to 32 bits. False for anything else.
bool HTMLTagInt(std::string_view AText, int32_t& AValue);

// The address a click on a link with target ATarget opens ("link:" targets
// stay as they are).
std::string HTMLLinkAddress(const std::string& ATarget);
// AAddress with AAppendix added when APart is not empty and occurs in it
// (compared in upper case).
std::string HTMLAddressWithAppendix(const std::string& AAddress, const std::string& AAppendix,
                                    const std::string& APart);
// Line feeds to "<p>" and bare lower-case web addresses with a path to links.
std::string HTMLAutoMarkup(const std::string& AHTML, bool ALinks, bool ALineBreaks);
