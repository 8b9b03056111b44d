/*
 * Converts between the 0x00BBGGRR colour integer and six hexadecimal digits, derives contrast and
 * highlight colours, and fits texts to a pixel width through the caller's width function.
 * ShortenTextEnd and ShortenTextMiddle find character boundaries with CharBounds and pass a
 * candidate builder to Shorten, which tries shorter and shorter candidates until one measures
 * within the width. WrapTextToWidth measures a growing line word by word.
 */
#include "foundation/ColorTextUtils.h"

#include <stdexcept>
#include <vector>

namespace {

std::string WithoutHash(const std::string& s) {
  return ReplaceAll(s, "#", "");
}

// Byte offsets of the character boundaries: 0, ..., size.
std::vector<size_t> CharBounds(const std::string& s) {
  // For "aé", where é takes two bytes, the bounds are {0, 1, 3}. A stray byte counts as one
  // character, so b.size() - 1 is the character count.
  std::vector<size_t> b{0};
  for (size_t pos = 0; pos < s.size();) {
    pos += UTF8CharLength(s, pos);
    b.push_back(pos);
  }
  return b;
}

// AText when it is narrower than AMaxWidth; else the first of the candidates for
// k = AFirst down to 1 that fits, or the last one tried.
template <typename MakeCandidate>
std::string Shorten(const std::string& AText, int32_t AMaxWidth, const TTextWidthFunc& AWidth,
                    size_t AFirst, MakeCandidate AMake) {
  // The full text must be strictly narrower than AMaxWidth, while a candidate may be exactly
  // AMaxWidth wide.
  if (AWidth(AText) < AMaxWidth) return AText;
  std::string candidate = AText;
  for (size_t k = AFirst; k >= 1; --k) {
    candidate = AMake(k);
    if (AWidth(candidate) <= AMaxWidth) return candidate;
  }
  // With AFirst 0 the loop never runs, and AText comes back unchanged even when it is too wide.
  // When no candidate fits, the shortest one (k = 1) is returned anyway.
  return candidate;
}

}  // namespace

bool IsHexColor(const std::string& AText) {
  const std::string t = WithoutHash(AText);
  if (t.size() != 6) return false;
  for (char c : t)
    if (HexDigitValue(c) < 0) return false;
  return true;
}

TRGBRec ColorToRGBRec(TColor AColor) {
  // 0x00336699 gives R 0x99, G 0x66 and B 0x33.
  return {static_cast<uint8_t>(AColor & 0xFF), static_cast<uint8_t>((AColor >> 8) & 0xFF),
          static_cast<uint8_t>((AColor >> 16) & 0xFF)};
}

std::string ColorToHex(TColor AColor) {
  static const char kDigits[] = "0123456789ABCDEF";
  const TRGBRec c = ColorToRGBRec(AColor);
  std::string s;
  for (uint8_t v : {c.R, c.G, c.B}) {
    // High nibble first, red first, so 0x00336699 becomes "996633".
    s += kDigits[v >> 4];
    s += kDigits[v & 0xF];
  }
  return s;
}

TColor HexToColor(const std::string& AText) {
  const std::string t = WithoutHash(AText);
  TColor color = 0;
  for (size_t i = 0; i < 3; ++i) {
    const int hi = 2 * i < t.size() ? HexDigitValue(t[2 * i]) : -1;
    const int lo = 2 * i + 1 < t.size() ? HexDigitValue(t[2 * i + 1]) : -1;
    // The size checks make a short text such as "12345" throw instead of reading past its end.
    if (hi < 0 || lo < 0) throw std::invalid_argument("not a colour: \"" + AText + "\"");
    // Pair i lands in byte i, so "FF0000" gives 0x0000FF, which is pure red.
    color |= static_cast<TColor>(hi * 16 + lo) << (8 * i);
  }
  return color;
}

TColor HexToColorDef(const std::string& AText, TColor ADefault) {
  return IsHexColor(AText) ? HexToColor(AText) : ADefault;
}

TColor GetContrastColor(TColor AColor) {
  const TRGBRec c = ColorToRGBRec(AColor);
  // The weights sum to one. Pure green scores about 159 and gets black; pure red scores about 64
  // and gets white.
  return 0.25 * c.R + 0.625 * c.G + 0.125 * c.B > 128 ? 0 : 0xFFFFFF;
}

TColor ShiftColor(TColor AColor) {
  TColor result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    int v = static_cast<int>((AColor >> shift) & 0xFF);
    // A channel of 10 becomes 60 and one of 128 becomes 78, so every channel moves by 50 without
    // leaving 0 to 255.
    v = v <= 50 ? v + 50 : v - 50;
    result |= static_cast<TColor>(v) << shift;
  }
  return result;
}

std::string ShortenTextEnd(const std::string& AText, int32_t AMaxWidth,
                           const TTextWidthFunc& AWidth, const std::string& ASuffix) {
  const std::vector<size_t> b = CharBounds(AText);
  const size_t n = b.size() - 1;
  // Starting at n - 1 drops at least one character, and a text of one character or none is never
  // shortened. For "Hello world" the tries run "Hello worl", "Hello wor" and so on, each trimmed
  // and followed by ASuffix.
  return Shorten(AText, AMaxWidth, AWidth, n >= 2 ? n - 1 : 0,
                 [&](size_t k) { return Trim(std::string_view(AText).substr(0, b[k])) + ASuffix; });
}

std::string ShortenTextMiddle(const std::string& AText, int32_t AMaxWidth,
                              const TTextWidthFunc& AWidth, const std::string& AMarker) {
  const std::vector<size_t> b = CharBounds(AText);
  const size_t n = b.size() - 1;
  const std::string_view text(AText);
  // For ten characters the first try keeps four at each end, e.g. "abcd" + AMarker + "ghij"; b[n -
  // k] is where the last k characters start. Texts under four characters come back as they are.
  return Shorten(AText, AMaxWidth, AWidth, n / 2 >= 1 ? n / 2 - 1 : 0, [&](size_t k) {
    return Trim(text.substr(0, b[k])) + AMarker + Trim(text.substr(b[n - k]));
  });
}

void WrapTextToWidth(TStrArray& ALines, const std::string& AText, int32_t AMaxWidth,
                     const TTextWidthFunc& AWidth) {
  ALines.clear();
  if (AText.empty()) return;
  TStrArray words;
  SplitText(words, " ", AText);
  std::string line;
  for (const std::string& word : words) {
    // An empty word at a line's start, which comes from blanks in a row, is replaced by the next
    // word. Blanks in a row inside a line are kept.
    if (line.empty()) {
      line = word;
      continue;
    }
    std::string candidate = line + " " + word;
    // A candidate that is too wide closes the line. A single word wider than AMaxWidth still
    // becomes a line of its own.
    if (AWidth(candidate) > AMaxWidth) {
      ALines.push_back(line);
      line = word;
    } else {
      line = std::move(candidate);
    }
  }
  if (!line.empty()) ALines.push_back(line);
}
