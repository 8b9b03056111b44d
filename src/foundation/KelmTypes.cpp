/*
 * Converts font styles and horizontal and vertical alignments between their stored numbers and
 * their storage words, by looking each number up in a fixed word table whose index is that number.
 * An out-of-range number gives a fallback ("regular" or the empty text) instead of an index past a
 * table, and an unknown word gives fstRegular or the caller's default.
 */
#include "foundation/KelmTypes.h"

namespace {
const char* const kFontStyleWords[] = {"regular", "bold", "italic", "bold-italic"};

// Indexed by the stored numbers.
const char* const kAlignmentWords[] = {"left", "right", "center"};
const char* const kAlignmentVerticalWords[] = {"top", "center", "bottom"};

// The array reference fixes each alignment table at three words, so both tables must keep exactly
// three entries in stored-number order.
std::string WordOf(const char* const (&AWords)[3], int32_t AValue) {
  return AValue >= 0 && AValue < 3 ? AWords[AValue] : "";
}

int32_t NumberOf(const char* const (&AWords)[3], std::string_view AText, int32_t ADefault) {
  for (int32_t i = 0; i < 3; ++i)
    if (AText == AWords[i]) return i;
  return ADefault;
}

bool IsValid(TFontStyleType style) {
  return style >= fstRegular && style <= fstBoldItalic;
}
}  // namespace

std::string FontStyleTypeToStr(TFontStyleType style) {
  // An invalid ordinal such as 7 is replaced by fstRegular before indexing, so it gives "regular".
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

std::string AlignmentToText(int32_t AAlignment) {
  return WordOf(kAlignmentWords, AAlignment);
}

std::string AlignmentVerticalToText(int32_t AAlignment) {
  return WordOf(kAlignmentVerticalWords, AAlignment);
}

int32_t AlignmentFromText(std::string_view AText, int32_t ADefault) {
  return NumberOf(kAlignmentWords, AText, ADefault);
}

int32_t AlignmentVerticalFromText(std::string_view AText, int32_t ADefault) {
  return NumberOf(kAlignmentVerticalWords, AText, ADefault);
}
