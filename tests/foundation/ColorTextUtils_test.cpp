/*
 * Tests the color and text helpers. Hex text converts to a TColor whose low byte holds red, and
 * colors convert back to text. Colors get a contrasting or shifted partner. Text is shortened or
 * wrapped to a pixel width measured by a callback. Every text case uses TenPerChar as that
 * callback, so a limit of N pixels admits exactly N/10 characters.
 */
#include "foundation/ColorTextUtils.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Ten pixels per UTF-8 character: boundaries come out exact.
int32_t TenPerChar(const std::string& s) {
  // Counting characters rather than bytes makes "äöüß" (8 bytes) measure 40.
  return static_cast<int32_t>(UTF8Length(s)) * 10;
}

}  // namespace

TEST(ColorTextUtils, HexColorTexts) {
  // With the '#' signs left out, exactly six hex digits of either case must remain: "1A#2B3C"
  // passes, while five digits, seven digits or a blank fail.
  const std::pair<const char*, bool> isHex[] = {
      {"#1a2B3c", true},   {"1A#2B3C", true}, {"##ABCDEF#", true}, {"#12345", false},
      {"#1234567", false}, {"GG0000", false}, {"", false},         {"12 345", false}};
  for (const auto& [text, expected] : isHex) EXPECT_EQ(IsHexColor(text), expected) << text;

  // The text is read as RRGGBB and stored with red lowest: FF, 80, 00 become 0x0080FF.
  EXPECT_EQ(HexToColor("#FF8000"), 0x0080FFu);
  EXPECT_EQ(HexToColor("ff8000zz"), 0x0080FFu);  // after the sixth character nothing counts
  EXPECT_EQ(ColorToHex(0x0080FF), "FF8000");
  // Bytes EF, CD, AB are printed from the low byte up as red, green, blue.
  EXPECT_EQ(ColorToHex(0xFFABCDEF), "EFCDAB");  // only the low 24 bits
  for (const char* bad : {"", "#12345", "GG0000", "#"}) {
    EXPECT_THROW(HexToColor(bad), std::invalid_argument) << bad;
    EXPECT_EQ(HexToColorDef(bad, 0x123456), 0x123456u) << bad;
  }
  EXPECT_EQ(HexToColorDef("red", 0xFFFFFF), 0xFFFFFFu);
  EXPECT_EQ(HexToColorDef("#010203", 0), 0x030201u);
  // The low byte goes to R, so 0x030201 splits into 1, 2, 3.
  const TRGBRec c = ColorToRGBRec(0x030201);
  EXPECT_EQ(c.R, 1);
  EXPECT_EQ(c.G, 2);
  EXPECT_EQ(c.B, 3);
}

TEST(ColorTextUtils, ContrastAndShift) {
  // With weights 0.25, 0.625 and 0.125 for red, green and blue, pure red (0x0000FF) scores 63.75
  // and gets white, while pure green scores 159.4 and gets black.
  const std::pair<TColor, TColor> contrast[] = {
      {0xFFFFFF, 0},
      {0x000000, 0xFFFFFF},
      {0x00FF00, 0},
      {0x0000FF, 0xFFFFFF},
      // 0.25 * 255 + 0.625 * 255 + 0.125 * 0 = 223.1: light; exactly 128 is still dark.
      {0x00FFFF, 0},
      {0x808080, 0xFFFFFF}};
  for (const auto& [color, expected] : contrast) EXPECT_EQ(GetContrastColor(color), expected);
  // A channel above 0x32 loses 0x32 and any other channel gains it. In 0x32FF33, red 0x33 drops to
  // 0x01, green 0xFF drops to 0xCD, and blue 0x32 rises to 0x64.
  const std::pair<TColor, TColor> shift[] = {
      {0xFFFFFF, 0xCDCDCD}, {0x000000, 0x323232}, {0x32FF33, 0x64CD01}, {0x202020, 0x525252}};
  for (const auto& [color, expected] : shift) EXPECT_EQ(ShiftColor(color), expected);
}

TEST(ColorTextUtils, ShortenTextEnd) {
  struct Case {
    const char* text;
    int32_t max;
    const char* suffix;
    const char* expected;
  };
  const Case cases[] = {
      {"Hello World", 111, "...", "Hello World"},  // 110 is below 111
      {"Hello World", 110, "...", "Hello Wo..."},  // not below: shortened; 110 accepted
      {"Hello World", 80, "...", "Hello..."},      // the blank before the cut is trimmed
      {"Hello World", 5, "...", "H..."},           // nothing fits: the last candidate
      {"W", 5, "...", "W"},                        // one character: no candidate
      {"", 0, "...", ""},
      {"äöüß", 30, "…", "äö…"},  // characters, not bytes
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShortenTextEnd(c.text, c.max, TenPerChar, c.suffix), c.expected)
        << c.text << " " << c.max;
}

TEST(ColorTextUtils, ShortenTextMiddle) {
  struct Case {
    const char* text;
    int32_t max;
    const char* expected;
  };
  // Both sides keep the same number of characters. At 70, "abc..hij" would measure 80, so "ab..ij"
  // (60) is returned. At 10 even "a..j" (40) is too wide, yet it is the result.
  const Case cases[] = {{"abcdefghij", 101, "abcdefghij"},
                        {"abcdefghij", 70, "ab..ij"},
                        {"abcdefghij", 60, "ab..ij"},
                        {"abcdefghij", 10, "a..j"},
                        {"abc", 10, "abc"},
                        {"ab cd ef gh", 80, "ab..gh"},
                        {"äöüßäöüß", 60, "äö..üß"}};
  for (const Case& c : cases)
    EXPECT_EQ(ShortenTextMiddle(c.text, c.max, TenPerChar, ".."), c.expected)
        << c.text << " " << c.max;
}

TEST(ColorTextUtils, WrapTextToWidth) {
  struct Case {
    const char* text;
    int32_t max;
    TStrArray lines;
  };
  const Case cases[] = {
      {"aaa bbb", 60, {"aaa", "bbb"}},
      {"aaa bbb", 70, {"aaa bbb"}},  // exactly as wide fits
      {"a verylongword b", 50, {"a", "verylongword", "b"}},
      {"a  b", 100, {"a  b"}},  // the empty word adds a blank
      {" a", 100, {"a"}},
      {"", 100, {}},
  };
  for (const Case& c : cases) {
    // Starting with a stale line shows that wrapping replaces the array's contents instead of
    // appending to them.
    TStrArray lines = {"old"};
    WrapTextToWidth(lines, c.text, c.max, TenPerChar);
    EXPECT_EQ(lines, c.lines) << c.text;
  }
}
