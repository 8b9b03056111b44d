#include "foundation/KelmTypes.h"

#include <gtest/gtest.h>

TEST(FontStyleType, WordsRoundTripAndOthersAreRegular) {
  for (TFontStyleType s : {fstRegular, fstBold, fstItalic, fstBoldItalic}) {
    EXPECT_EQ(StrToFontStyleType(FontStyleTypeToStr(s)), s);
    EXPECT_EQ(FontStyleTypeToInt(s), static_cast<int32_t>(s));
  }
  EXPECT_EQ(FontStyleTypeToStr(fstBoldItalic), "bold-italic");
  for (const char* text : {"Bold", "bold italic", "", " bold", "bolditalic"})
    EXPECT_EQ(StrToFontStyleType(text), fstRegular) << text;
  const auto outside = static_cast<TFontStyleType>(7);
  EXPECT_EQ(FontStyleTypeToStr(outside), "regular");
  EXPECT_EQ(FontStyleTypeToInt(outside), -1);
  EXPECT_EQ(FontStyleTypeToInt(static_cast<TFontStyleType>(-1)), -1);
}
