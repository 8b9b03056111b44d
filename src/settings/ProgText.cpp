/*
 * Maps a program text to its index after the library's texts, and to its number.
 */
#include "settings/ProgText.h"

#include <limits>

#include "texts/KelmLangTexts.h"

int32_t VariantToTextNumber(const TProgText& AText) {
  return AText.Number();
}

int32_t ProgTextIndex(const TProgText& AText) {
  // -1 marks a text that is not a number, or an index beyond int32_t.
  if (!AText.IsNumber()) return -1;
  // The 64-bit sum cannot overflow before the check.
  const int64_t index = int64_t{LibraryTextCount} + AText.Number();
  if (index > std::numeric_limits<int32_t>::max()) return -1;
  return static_cast<int32_t>(index);
}
