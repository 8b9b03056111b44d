/*
 * Checks the language lookups against fixed tables. Numbers map to codes and ISO codes, and
 * enumeration values map to numbers and native names. Anything outside the known range falls back
 * to an empty code, to "xx"/"XX", to -1 or to an empty name. Number 13 is the only right-to-left
 * language. TLanguageSet bits follow the enumeration's ordinals, not the numbers.
 */
#include "texts/KelmLanguages.h"

#include <gtest/gtest.h>

TEST(KelmLanguages, CodesByNumber) {
  struct Case {
    int32_t Number;
    const char* Code;
    const char* ISOLower;
    const char* ISOUpper;
  };
  // The tail rows probe both bounds: just past the end (15), negative, far beyond, and the
  // smallest int32, all expecting the same fallback.
  const Case cases[] = {
      {0, "EN", "en", "EN"},  {3, "PTBR", "pt", "PT"}, {5, "ZHSIMP", "zh", "ZH"},
      {13, "AR", "ar", "AR"}, {14, "KO", "ko", "KO"},  {15, "", "xx", "XX"},
      {-1, "", "xx", "XX"},   {99, "", "xx", "XX"},    {INT32_MIN, "", "xx", "XX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Number);
    EXPECT_EQ(LanguageCode(c.Number), c.Code);
    EXPECT_EQ(LanguageISOCode(c.Number, false), c.ISOLower);
    EXPECT_EQ(LanguageISOCode(c.Number, true), c.ISOUpper);
  }
}

// The enumeration's order is not the numbering: each value must reach its own
// language both as a number and as a name.
TEST(KelmLanguages, EnumerationIsNotTheNumbering) {
  struct Case {
    TLanguages Lang;
    int32_t Number;
    const char* Native;
  };
  const Case cases[] = {
      {langEN, 0, "English"},
      {langDE, 1, "Deutsch"},
      {langDA, 2, "Dansk"},
      {langES, 4, "Español"},
      {langFR, 6, "Français"},
      {langIT, 9, "Italiano"},
      {langNL, 8, "Nederlands"},
      {langPL, 12, "Polski"},
      {langPTBR, 3, "Português do Brasil"},
      {langRU, 7, "Русский"},
      {langSR, 11, "Српски"},
      {langAR, 13,
       "\u0627\u064E\u0644\u0652\u0639\u064E\u0631\u064E\u0628\u0650\u064A\u064E\u0651\u0629"},
      {langJA, 10, "日本語"},
      {langKO, 14, "한국어"},
      {langZHSIMP, 5, "简体中文"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Lang));
    EXPECT_EQ(LanguageFromEnum(c.Lang), c.Number);
    EXPECT_EQ(LanguageNativeName(c.Lang), c.Native);
  }
  // Casts to values outside the enumeration must give -1 and an empty name rather than reach a
  // neighbouring language.
  EXPECT_EQ(LanguageFromEnum(static_cast<TLanguages>(15)), -1);
  EXPECT_EQ(LanguageFromEnum(static_cast<TLanguages>(-1)), -1);
  EXPECT_EQ(LanguageNativeName(static_cast<TLanguages>(15)), "");
  EXPECT_EQ(LanguageNativeName(static_cast<TLanguages>(-3)), "");
}

TEST(KelmLanguages, OnlyArabicIsRightToLeft) {
  // The sweep starts at -2 and ends at 16, so it covers both sides of the numbering as well as
  // every valid number.
  for (int32_t n = -2; n <= 16; ++n) EXPECT_EQ(IsRightToLeftLanguage(n), n == 13) << n;
}

TEST(KelmLanguages, LanguageSetBitsFollowOrdinals) {
  TLanguageSet offered = TLanguageSet::All();
  offered.Exclude(langKO);
  // Bits follow enumeration ordinals: All() is 15 bits (0x7FFF), and langKO clears bit 13, its
  // ordinal, though its number is 14.
  EXPECT_EQ(offered.Bits, 0x7FFFu & ~(1u << 13));
  EXPECT_FALSE(offered.Contains(langKO));
  EXPECT_TRUE(offered.Contains(langZHSIMP));
  TLanguageSet one;
  one.Include(langPTBR);
  // langPTBR is ordinal 8 but number 3, so this bit tells the two orderings apart.
  EXPECT_EQ(one.Bits, 1u << 8);
  // An ordinal far past the width of Bits must read as absent.
  EXPECT_FALSE(one.Contains(static_cast<TLanguages>(40)));
}
