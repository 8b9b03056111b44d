// Lays out arbitrary markup at an arbitrary width with a measuring canvas
// that needs no display: every pass must end without a fault.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "components/HTMLLayout.h"

namespace {
// Measures without a display: each byte is 7 wide, or 9 when bold, so bold "abc" is 27; every line
// is 15 high; only picture names that start with 'p' exist, at 3 per byte by 40; drawing does
// nothing.
class TMeasure : public THTMLCanvas {
 public:
  int32_t TextWidth(std::string_view AText, const THTMLFontStyle& AStyle) override {
    return int32_t(AText.size()) * (AStyle.Bold ? 9 : 7);
  }
  int32_t TextHeight(std::string_view, const THTMLFontStyle&) override { return 15; }
  void DrawText(int32_t, int32_t, std::string_view, const THTMLFontStyle&, TColor) override {}
  bool PictureSize(const std::string& AName, int32_t& AW, int32_t& AH) override {
    AW = int32_t(AName.size()) * 3;
    AH = 40;
    return !AName.empty() && AName[0] == 'p';
  }
  void DrawPicture(int32_t, int32_t, const std::string&) override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize < 4) return 0;
  int16_t width = 0, padding = 0;
  // Width and padding are raw int16 values in host byte order, so either one can be negative.
  std::memcpy(&width, AData, 2);
  std::memcpy(&padding, AData + 2, 2);
  THTMLLayoutParams params;
  params.Width = width;
  // The C++ % keeps the sign, so padding stays within -63 to 63.
  params.Padding = padding % 64;
  const std::string html(reinterpret_cast<const char*>(AData) + 4, ASize - 4);
  TMeasure canvas;
  THTMLLayoutState state;
  // The auto-markup form is laid out first, then the raw text, and both use one state.
  LayoutHTML(HTMLAutoMarkup(html, true, true), params, canvas, state);
  LayoutHTML(html, params, canvas, state);
  return 0;
}
