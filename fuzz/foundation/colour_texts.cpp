// Arbitrary colour texts as settings files hold them, and arbitrary texts to
// fit: reading fails cleanly or round-trips, shortening stays within bounds.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "foundation/ColorTextUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (IsHexColor(text)) {
    const TColor c = HexToColor(text);
    if (HexToColor(ColorToHex(c)) != c ||
        ColorToHex(c) != ASCIIUpperCase(ReplaceAll(text, "#", "")))
      abort();
  } else {
    try {
      (void)HexToColor(text);
    } catch (const std::invalid_argument&) {
    }
    if (HexToColorDef(text, 0x123456) != 0x123456u) abort();
  }
  const TTextWidthFunc width = [](const std::string& s) {
    return static_cast<int32_t>(UTF8Length(s)) * 7;
  };
  const int32_t max = size > 0 ? data[0] : 0;
  const std::string end = ShortenTextEnd(text, max, width, "...");
  const std::string middle = ShortenTextMiddle(text, max, width, "..");
  if (end.size() > text.size() + 3 || middle.size() > text.size() + 2) abort();
  TStrArray lines;
  WrapTextToWidth(lines, text, max, width);
  return 0;
}
