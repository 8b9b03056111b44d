// Arbitrary texts and patterns for the date readers and the duration writer:
// they must return, never crash, and what they read must write back the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/KelmBasic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  // The input is split at the first NUL: the text before it, the pattern after it; with no NUL the
  // pattern is empty.
  const size_t cut = input.find('\0');
  const std::string text = input.substr(0, cut);
  const std::string pattern = cut == std::string::npos ? std::string() : input.substr(cut + 1);
  constexpr double kDefault = -1e9;

  const double compact = CompactStrToDateTime(text, kDefault);
  if (compact != kDefault) {
    std::string padded = text;
    // resize pads a short text with '0' up to 14 characters or cuts a longer one, and the writer
    // must give that same string back.
    padded.resize(14, '0');
    if (DateTimeToCompactStr(compact) != padded) abort();
  }
  CompactStrToDisplay(text);
  const double iso = IsoStrToDateTime(text);
  if (iso != 0 && DateTimeToCompactStr(iso).empty()) abort();
  const double byPattern = StrToDateTimeByPattern(text, pattern, kDefault);
  if (byPattern != kDefault && DateTimeToCompactStr(byPattern).empty()) abort();

  double seconds = 0;
  // The first eight bytes are read as a double, so NaN and infinities are tried too; input shorter
  // than eight bytes leaves 0.
  if (size >= sizeof seconds) std::memcpy(&seconds, data, sizeof seconds);
  FormatDuration(seconds, pattern);
  FormatDuration(static_cast<double>(text.size()) * 3.7, pattern);
  int64_t whole = 0;
  // The same leading bytes, now read as a signed 64-bit count of seconds.
  if (size >= sizeof whole) std::memcpy(&whole, data, sizeof whole);
  SecondsToHMS(whole, pattern);
  SecondsToShortHMS(whole, pattern);
  return 0;
}
