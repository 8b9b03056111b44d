#include "foundation/RegExprUtils.h"

#include <gtest/gtest.h>

TEST(RegExprFacade, NeedsWideRegExpr) {
  EXPECT_TRUE(NeedsWideRegExpr("abc\xC3\xA9"));
  EXPECT_TRUE(NeedsWideRegExpr("abc\x01"));
  EXPECT_TRUE(NeedsWideRegExpr("a\fb"));
  EXPECT_FALSE(NeedsWideRegExpr("a\tb\r\nc\x1A"));
  EXPECT_FALSE(NeedsWideRegExpr(""));
}

TEST(RegExprFacade, ReplaceAll) {
  struct Case {
    std::string input, pattern, replacement, expected;
  };
  const Case cases[] = {
      {"aXbXc", "X", "-", "a-b-c"},
      {"aXbXc", "a[", "-", "aXbXc"},
      {"abc", "(abc", "-", "abc"},  // invalid: no match
      {"abc", "", "-", "abc"},
      {"john@host", "(\\w+)@(\\w+)", "$2 at $1", "host at john"},
      {"ab", "x*", "-", "-a-b-"},
      // Positions count characters once the UTF-16 engine runs.
      {"café crème", "è|é", "e", "cafe creme"},
      {"é", "x*", "-", "-é-"},
      {"😀", "x*", "-", "-😀-"},
      {"a😀b", ".", "-", "---"},
      {"Größe", "\\w+", "[$&]", "[Größe]"},
      // Invalid UTF-8 bytes come back unchanged.
      {"a\xFF"
       "b\xC3",
       "b", "c",
       "a\xFF"
       "c\xC3"},
      // ASCII input with a form feed stays in the 8-bit engine, whose line breaks are CR
      // and LF only.
      {"a\fb", "(?m)^b", "X", "a\fb"},
      {"a\nb", "(?m)^b", "X", "a\nX"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RegExprReplaceAll(c.input, c.pattern, c.replacement), c.expected) << c.pattern;
  }
}

TEST(RegExprFacade, MatchesWhole) {
  EXPECT_TRUE(RegExprMatchesWhole("abc", "ABC", false));
  EXPECT_FALSE(RegExprMatchesWhole("abc", "ABC", true));
  EXPECT_FALSE(RegExprMatchesWhole("abc", "b", true));
  EXPECT_TRUE(RegExprMatchesWhole("Café", "Caf.", true));
  EXPECT_TRUE(RegExprMatchesWhole("Größe", "gr..e", false));
  // Only the first match counts.
  EXPECT_FALSE(RegExprMatchesWhole("ab", "a|ab", true));
  EXPECT_FALSE(RegExprMatchesWhole(std::string("a\0b", 3), "a.b", true));
}
