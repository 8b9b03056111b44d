#include "foundation/KelmTypes.h"

namespace {
const char* const kFontStyleWords[] = {"regular", "bold", "italic", "bold-italic"};

bool IsValid(TFontStyleType style) {
  return style >= fstRegular && style <= fstBoldItalic;
}
}  // namespace

std::string FontStyleTypeToStr(TFontStyleType style) {
  return kFontStyleWords[IsValid(style) ? style : fstRegular];
}

TFontStyleType StrToFontStyleType(std::string_view text) {
  for (int32_t i = fstRegular; i <= fstBoldItalic; ++i)
    if (text == kFontStyleWords[i]) return static_cast<TFontStyleType>(i);
  return fstRegular;
}

int32_t FontStyleTypeToInt(TFontStyleType style) {
  return IsValid(style) ? style : -1;
}
