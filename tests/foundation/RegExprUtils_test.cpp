#include "foundation/RegExprUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>

#include "foundation/KelmRegExprA.h"
#include "foundation/KelmRegExprW.h"

namespace {

// The file list's example of a whole-path filter: a track number, then one of three
// extensions, in any folder.
const char kTrackPattern[] = "(.*/)?[0-9]{2} [^/]*\\.(mp3|flac|ogg)";

template <typename Engine>
typename Engine::TText EngineText(const std::string& text) {
  if constexpr (std::is_same_v<Engine, TRegExprW>) {
    return UTF8ToRegExprText(text);
  } else {
    return text;
  }
}

// MatchesWholeWith on a fresh engine, checked against Exec's first match held to the
// whole text on another, error state included.
template <typename Engine>
bool CheckedWholeMatch(const std::string& pattern, const std::string& text, bool ignoreCase) {
  Engine viaExec;
  Engine viaStart;
  for (Engine* re : {&viaExec, &viaStart}) {
    re->SetModifier(1, ignoreCase);
    re->SetExpression(EngineText<Engine>(pattern));
  }
  const typename Engine::TText t = EngineText<Engine>(text);
  const bool byExec = viaExec.Exec(t) && viaExec.GetMatchPos(0) == 1 &&
                      static_cast<size_t>(viaExec.GetMatchLen(0)) == t.size();
  const bool byStart = MatchesWholeWith(viaStart, t);
  EXPECT_EQ(byStart, byExec) << pattern << " on " << text;
  EXPECT_EQ(viaStart.Valid, viaExec.Valid) << pattern << " on " << text;
  EXPECT_EQ(viaStart.ErrorText, viaExec.ErrorText) << pattern << " on " << text;
  return byStart;
}

}  // namespace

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

// Each whole-text match as Exec's first match held to the whole text gives it, on the
// engine the facade picks and on the UTF-16 one.
TEST(RegExprFacade, WholeMatchIsExecsFirstMatchSpanningTheText) {
  struct Case {
    std::string pattern, text;
    bool ignoreCase, expected;
  };
  const std::string nul(1, '\0');
  const Case cases[] = {
      // The first match is "a", not the longer "ab".
      {"a|ab", "ab", false, false},
      {"ab|a", "ab", false, true},
      // With modifier m, "^" also matches after a line break, past the first character.
      {"(?m)^x", "a\nx", false, false},
      {"(?m)^x|a\nx", "a\nx", false, true},
      {"(?m)a\n^x", "a\nx", false, true},
      // Nothing before the first character: a word starts there.
      {"\\bab", "ab", false, true},
      {"\\Bab", "ab", false, false},
      {"a*", "", false, true},
      {"a", "", false, false},
      {"\\x00", "", false, true},
      // The input ends at its first NUL, so no match spans a text holding one.
      {"a.b", "a" + nul + "b", false, false},
      {"a", "a" + nul, false, false},
      {"\\x00", nul, false, false},
      {".*", nul + "a", false, false},
      // UTF-16: a character outside the Basic Multilingual Plane is two.
      {"gr..e", "Größe", true, true},
      {"ä|äb", "äb", false, false},
      {"\\w+", "Größe", false, true},
      {".", "😀", false, false},
      {"..", "😀", false, true},
      // Out of steps at the first character: no match, and the engine's error.
      {"(a|a)*b", std::string(40, 'a') + "cb", false, false},
      {kTrackPattern, "/music/Album 1987/07 Song.mp3", false, true},
      {kTrackPattern, "07 Song.ogg", false, true},
      {kTrackPattern, "/music/07 Song.MP3", false, false},
      {kTrackPattern, "/music/07 Song.MP3", true, true},
      {kTrackPattern, "/music/7 Song.mp3", true, false},
      {kTrackPattern, "/music/07 Song/cover.mp3", true, false},
      {kTrackPattern, "/music/07 Song.flac.txt", true, false},
      {kTrackPattern, "/Müsik/07 Søng.FLAC", true, true},
      {kTrackPattern, "/Müsik/07 Søng.FLAC", false, false},
  };
  for (const Case& c : cases) {
    const bool wide = NeedsWideRegExpr(c.pattern) ||
                      std::any_of(c.text.begin(), c.text.end(),
                                  [](char ch) { return static_cast<unsigned char>(ch) >= 128; });
    if (!wide) EXPECT_EQ(CheckedWholeMatch<TRegExprA>(c.pattern, c.text, c.ignoreCase), c.expected);
    EXPECT_EQ(CheckedWholeMatch<TRegExprW>(c.pattern, c.text, c.ignoreCase), c.expected);
    EXPECT_EQ(RegExprMatchesWhole(c.text, c.pattern, !c.ignoreCase), c.expected)
        << c.pattern << " on " << c.text;
  }
}

// Only a match from the first character can span the text, so no later start is tried:
// over a path of 2,111 characters with no match, a search from every start runs out of
// steps (each start scans the rest of the path), the whole-text match does not.
TEST(RegExprFacade, WholeMatchTriesTheFirstStartOnly) {
  std::string path;
  for (int i = 0; i < 300; ++i) path += "/folder";
  path += "/7 song.mp3";
  TRegExprA narrow;
  narrow.SetExpression(kTrackPattern);
  EXPECT_FALSE(MatchesWholeWith(narrow, path));
  EXPECT_TRUE(narrow.Valid) << narrow.ErrorText;
  EXPECT_TRUE(MatchesWholeWith(narrow, path + "/07 song.mp3"));
  EXPECT_FALSE(narrow.Exec(path));
  EXPECT_FALSE(narrow.Valid);

  const std::u16string widePath = UTF8ToRegExprText("/Müsik" + path);
  TRegExprW wide;
  wide.SetExpression(UTF8ToRegExprText(kTrackPattern));
  EXPECT_FALSE(MatchesWholeWith(wide, widePath));
  EXPECT_TRUE(wide.Valid) << wide.ErrorText;
  EXPECT_TRUE(MatchesWholeWith(wide, widePath + u"/07 söng.ogg"));
  EXPECT_FALSE(wide.Exec(widePath));
  EXPECT_FALSE(wide.Valid);
}
