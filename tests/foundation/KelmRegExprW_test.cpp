/*
 * Tests the UTF-16 regular-expression engine TRegExprW against fixed expectations, against the
 * byte engine TRegExprA, and against Python's re module on generated patterns. UTF-8 literals pass
 * through UTF8ToRegExprText before they reach the engine. The First helpers report the first match
 * as a 1-based position and a length in UTF-16 units, so every expected value counts units, not
 * bytes. The tests cover Unicode classes, ASCII-only case folding, line-break modifiers, Cyrillic
 * ranges, the compiled program layout, error messages, and the lossless UTF-8 conversion that lets
 * invalid bytes match.
 */
#include "foundation/KelmRegExprW.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/KelmRegExprA.h"

#include "RegExprDifferential.h"

namespace {

// Node header size in program units. Tests reach the k-th node's opcode at 1 + k*H, because index
// 0 holds a separate leading unit; ProgramForms checks that H is 3.
constexpr int H = TRegExprEngine<char16_t>::NodeHeader;

// "pos:len" of the first match in UTF-16 units, "none" without one.
std::string First(TRegExprW& re, const std::string& input) {
  // Positions are 1-based and count units of the converted text. For example, "\\w+" on "Größe_1"
  // gives 1:7, although the UTF-8 input is 9 bytes.
  if (!re.Exec(UTF8ToRegExprText(input))) return "none";
  return std::to_string(re.GetMatchPos(0)) + ":" + std::to_string(re.GetMatchLen(0));
}

// Builds a fresh engine for each call, so no modifier set by an earlier case carries over; the
// Cyrillic test relies on these defaults.
std::string First(const std::string& pattern, const std::string& input) {
  TRegExprW re;
  re.SetExpression(UTF8ToRegExprText(pattern));
  return First(re, input);
}

}  // namespace

// Each case is one where whole UTF-16 units change the answer: word classes and \b see "ö" and "ß"
// as letters, \x{...} accepts codes above 0xFF, "." takes one unit, and a list holds non-ASCII
// characters.
TEST(RegExprW, DiffersFromTheByteEngine) {
  struct Case {
    const char* pattern;
    const char* input;
    const char* expected;
  };
  const Case cases[] = {
      {"\\w+", "Größe_1", "1:7"},  // ö, ß and "_" are word characters
      {"\\W", "Größe_1", "none"},
      {"\\bGr", "xGröße Gr", "8:2"},
      {"\\x{20AC}", "1 €", "3:1"},
      {"caf.", "café", "1:4"},
      {"😀", "a😀", "2:2"},  // a supplementary character is two units
      {".", "😀", "1:1"},
      {"\\x00", "abc", "4:0"},  // the NUL that ends the input
      {"[äb]+", "xbäbc", "2:3"},
      {"[^ä]", "ää1", "3:1"},
      {"[a-c]{2}", "xcb", "2:2"},
      {"\\s+", "a \t\fb", "2:3"},
      {"[\\w]+", "-ß_1-", "2:3"},
      {"[^\\x{100}-\\x{FFFF}]+", "жabcжd", "2:3"},  // long lists are tested by bitmap
      {"(?i)[a-z\\x{400}-\\x{4FF}]+", "-ABCжX-", "2:5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(First(c.pattern, c.input), c.expected) << c.pattern;
  }
  // The byte engine stops "\\w+" after "Gr" with length 2, because it does not treat the UTF-8
  // bytes of "ö" as word characters.
  TRegExprA bytes;
  bytes.SetExpression("\\w+");
  ASSERT_TRUE(bytes.Exec("Größe_1"));
  EXPECT_EQ(bytes.GetMatchLen(0), 2);
}

TEST(RegExprW, CaseFoldingOnlyInAscii) {
  TRegExprW re;
  // With modifier 1 on, only ASCII letters fold: "a" finds "A" but "ä" misses "Ä".
  re.SetModifier(1, true);
  re.SetExpression(u"ä");
  EXPECT_EQ(First(re, "Ä"), "none");
  re.SetExpression(u"a");
  EXPECT_EQ(First(re, "A"), "1:1");
  re.SetExpression(u"[a-c]+");
  EXPECT_EQ(First(re, "xAbC"), "2:3");
  re.SetExpression(u"[^a]");
  EXPECT_EQ(First(re, "AaB"), "3:1");
  // Under this modifier a negated list compiles to rxNotInListCI, the node after the first header.
  EXPECT_EQ(re.Program()[1 + H], rxNotInListCI);
}

TEST(RegExprW, LineBreaks) {
  TRegExprW re;
  // With modifier 5 on, U+2028 ends a line for "$" and a vertical tab starts one for "^".
  re.SetModifier(5, true);
  re.SetExpression(u"a$");
  EXPECT_EQ(First(re, "a\u2028b"), "1:1");
  re.SetExpression(u"^b");
  EXPECT_EQ(First(re, "a\vb"), "3:1");
  // With modifier 3 off, "." refuses U+0085 but still takes U+00A0.
  re.SetModifier(3, false);
  re.SetExpression(u"a.b");
  EXPECT_EQ(First(re, "a\u0085b"), "none");
  EXPECT_EQ(First(re, "a\u00A0b"), "1:3");
}

TEST(RegExprW, CyrillicRangesWithModifierR) {
  // By default, ranges written with Cyrillic letters also cover ё and Ё, which lie outside а..я
  // and А..Я in code order, and "[а-Я]" spans both cases.
  EXPECT_EQ(First("[а-я]", "ё"), "1:1");
  EXPECT_EQ(First("[А-Я]+", "ЁЖ"), "1:2");
  EXPECT_EQ(First("[а-Я]+", "ёЁяА"), "1:4");
  TRegExprW plain;
  // With modifier 2 off, "[а-я]" follows code order only, so ё misses while ж still matches.
  plain.SetModifier(2, false);
  plain.SetExpression(UTF8ToRegExprText("[а-я]"));
  EXPECT_EQ(First(plain, "ё"), "none");
  EXPECT_EQ(First(plain, "ж"), "1:1");
}

TEST(RegExprW, ProgramForms) {
  TRegExprW re;
  re.SetExpression(u"[ab]\\w");
  ASSERT_TRUE(re.Compile());
  const std::u16string& p = re.Program();
  // After the leading unit, the program holds rxAlternative, then rxInList followed by its
  // characters and a NUL, then rxWordChar.
  EXPECT_EQ(p[0], 216);
  EXPECT_EQ(H, 3);
  EXPECT_EQ(p[1], rxAlternative);
  EXPECT_EQ(p[1 + H], rxInList);
  EXPECT_EQ(p.substr(1 + 2 * H, 3), std::u16string(u"ab\0", 3));
  EXPECT_EQ(p[1 + 2 * H + 3], rxWordChar);
  // A range is written out in full.
  re.SetExpression(u"[a-e]");
  ASSERT_TRUE(re.Compile());
  // "[a-e]" becomes five characters plus the NUL, six units in all.
  EXPECT_EQ(re.Program().substr(1 + 2 * H, 6), std::u16string(u"abcde\0", 6));
}

TEST(RegExprW, ErrorsAndMessages) {
  TRegExprW re;
  re.SetExpression(u"\\x{FFFF}");
  EXPECT_TRUE(re.Compile());
  // \x{FFFF} is accepted silently; \x{10000} leaves the "Too Big" message in ErrorText.
  re.SetExpression(u"\\x{10000}");
  EXPECT_TRUE(re.Compile());
  EXPECT_EQ(re.ErrorText, "Hex Code After \\x Too Big");
  // Language 1 switches messages to German, as the reversed quantifier {3,2} shows.
  re.Language = 1;
  re.SetExpression(u"x{3,2}");
  re.Compile();
  EXPECT_EQ(re.ErrorText, "Min-Quantor größer als Max-Quantor");
  TRegExprA bytes;
  // The byte engine gives the "Too Big" message for \x{20AC}, which the wide engine accepts.
  bytes.SetExpression("\\x{20AC}");
  bytes.Compile();
  EXPECT_EQ(bytes.ErrorText, "Hex Code After \\x Too Big");
}

// Each byte that is not part of valid UTF-8 maps to U+DC00 plus the byte's value, for example 0xFF
// to U+DCFF, and maps back to the same byte. Overlong, surrogate, cut and out-of-range sequences
// are therefore kept byte for byte, and a NUL survives as well.
TEST(RegExprW, ConversionKeepsEveryByte) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"aé€😀", u"aé€😀"},
      {"a\xFF"
       "b",
       u"a\xDCFF"
       "b"},
      {"\xC0\x80", u"\xDCC0\xDC80"},                      // overlong NUL
      {"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},            // an encoded surrogate
      {"\xE2\x82", u"\xDCE2\xDC82"},                      // cut sequence
      {"\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},  // above U+10FFFF
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UTF8ToRegExprText(c.utf8), c.utf16);
    EXPECT_EQ(RegExprTextToUTF8(c.utf16), c.utf8);
  }
  // Lone surrogates that no UTF-8 text yields become U+FFFD.
  EXPECT_EQ(RegExprTextToUTF8(u"\xD83D"
                              "x\xDE00"),
            "\xEF\xBF\xBDx\xEF\xBF\xBD");
}

TEST(RegExprW, InvalidBytesMatchAsSingleCharacters) {
  TRegExprW re;
  // The invalid byte 0xFF is a single unit, so "." takes it and "^a.b$" covers all three units.
  re.SetExpression(u"^a.b$");
  EXPECT_EQ(First(re,
                  "a\xFF"
                  "b"),
            "1:3");
  // \x{DCFF} names the unit that byte 0xFF becomes, found at position 3 of "xy\xFF".
  re.SetExpression(u"\\x{DCFF}");
  EXPECT_EQ(First(re, "xy\xFF"), "3:1");
}

TEST(RegExprW, AgreesWithPythonReOnGeneratedPatterns) {
  // CompareWithPython runs with 4000 and 1212, and the count it returns must exceed 3500.
  EXPECT_GT(CompareWithPython<TRegExprW>(4000, 1212), 3500);
}
