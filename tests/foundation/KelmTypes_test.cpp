/*
 * Tests the font-style and alignment conversions between enum values, numbers and words: every
 * known value must round-trip, and anything outside the known set must fall back to a fixed
 * default.
 */
#include "foundation/KelmTypes.h"

#include <gtest/gtest.h>

TEST(FontStyleType, WordsRoundTripAndOthersAreRegular) {
  for (TFontStyleType s : {fstRegular, fstBold, fstItalic, fstBoldItalic}) {
    EXPECT_EQ(StrToFontStyleType(FontStyleTypeToStr(s)), s);
    EXPECT_EQ(FontStyleTypeToInt(s), static_cast<int32_t>(s));
  }
  EXPECT_EQ(FontStyleTypeToStr(fstBoldItalic), "bold-italic");
  // Matching is exact, so a capital letter, a space instead of the hyphen or no separator at all
  // each give regular.
  for (const char* text : {"Bold", "bold italic", "", " bold", "bolditalic"})
    EXPECT_EQ(StrToFontStyleType(text), fstRegular) << text;
  // Seven is none of the four styles, so the word form falls back to "regular" while the integer
  // form reports -1.
  const auto outside = static_cast<TFontStyleType>(7);
  EXPECT_EQ(FontStyleTypeToStr(outside), "regular");
  EXPECT_EQ(FontStyleTypeToInt(outside), -1);
  EXPECT_EQ(FontStyleTypeToInt(static_cast<TFontStyleType>(-1)), -1);
}

TEST(AlignmentWords, NumbersAndWordsBothWaysExactCaseOnly) {
  struct Case {
    int32_t Number;
    const char* Horizontal;
    const char* Vertical;
  };
  for (const Case& c : {Case{0, "left", "top"}, Case{1, "right", "center"},
                        Case{2, "center", "bottom"}}) {
    EXPECT_EQ(AlignmentToText(c.Number), c.Horizontal);
    EXPECT_EQ(AlignmentVerticalToText(c.Number), c.Vertical);
    EXPECT_EQ(AlignmentFromText(c.Horizontal, -5), c.Number);
    EXPECT_EQ(AlignmentVerticalFromText(c.Vertical, -5), c.Number);
  }
  // Both text forms must be empty for -1 and 3, so their concatenation must be too.
  for (int32_t outside : {-1, 3})
    EXPECT_EQ(AlignmentToText(outside) + AlignmentVerticalToText(outside), "");
  // The second argument comes back whenever the word is not an exact match; the distinct fallbacks
  // 7 and 9 show the fallback path was taken for each function.
  for (const char* text : {"Center", " left", "", "middle", "top ", "LEFT"}) {
    EXPECT_EQ(AlignmentFromText(text, 7), 7) << text;
    EXPECT_EQ(AlignmentVerticalFromText(text, 9), 9) << text;
  }
}
