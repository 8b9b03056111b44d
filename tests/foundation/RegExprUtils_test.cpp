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

// One compiled matcher over many texts, switching between the 8-bit and UTF-16 engines
// as the texts need, gives what a fresh compile per text gives.
TEST(RegExprFacade, CompiledWholeMatchServesManyTexts) {
  struct Case {
    const char* text;
    bool expected;
  };
  TRegExprWholeMatch digits("\\d+", false);
  const Case digitCases[] = {{"123", true}, {"12a", false},
                             {"", false},   {"٣", false},  // an Arabic-Indic digit is no \d
                             {"42", true},  {"4 2", false}};
  for (const Case& c : digitCases) {
    EXPECT_EQ(digits.Matches(c.text), c.expected) << c.text;
    EXPECT_EQ(RegExprMatchesWhole(c.text, "\\d+", false), c.expected) << c.text;
  }
  // Case is ignored without changing the pattern: \w stays a word class.
  TRegExprWholeMatch words("straSSe\\w*", false);
  EXPECT_TRUE(words.Matches("STRASSE1"));
  EXPECT_TRUE(words.Matches("Strassen"));
  EXPECT_FALSE(words.Matches("Strasse-"));
  TRegExprWholeMatch wide("Gr..e", true);  // a wide text under a narrow pattern
  EXPECT_TRUE(wide.Matches("Größe"));
  EXPECT_TRUE(wide.Matches("Grüne"));
  EXPECT_FALSE(wide.Matches("größe"));
  // A pattern that does not compile matches nothing, under either engine, and keeps
  // doing so after a move.
  TRegExprWholeMatch broken("(a", true);
  EXPECT_FALSE(broken.Matches("(a"));
  EXPECT_FALSE(broken.Matches("(ä"));
  TRegExprWholeMatch moved = std::move(broken);
  EXPECT_FALSE(moved.Matches("a"));
  TRegExprWholeMatch empty("", true);
  EXPECT_FALSE(empty.Matches(""));
  EXPECT_FALSE(RegExprMatchesWhole("", "", true));
}
