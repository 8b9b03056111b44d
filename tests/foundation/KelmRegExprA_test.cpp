#include "foundation/KelmRegExprA.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "RegExprDifferential.h"
#include "foundation/KelmRegExprW.h"

namespace {

using Engine = TRegExprEngine<char>;
constexpr int H = Engine::NodeHeader;

std::string SubText(const TRegExprA& re, const std::string& input, int i) {
  if (re.GetMatchPos(i) < 0) return "<unset>";
  return input.substr(static_cast<size_t>(re.GetMatchPos(i) - 1),
                      static_cast<size_t>(re.GetMatchLen(i)));
}

// "pos:text" of the first match, "none" without one.
std::string First(TRegExprA& re, const std::string& input) {
  if (!re.Exec(input)) return "none";
  return std::to_string(re.GetMatchPos(0)) + ":" + SubText(re, input, 0);
}

std::string First(const std::string& pattern, const std::string& input) {
  TRegExprA re;
  re.SetExpression(pattern);
  return First(re, input);
}

// Every match of Exec and ExecNext as "pos:text", joined by blanks.
std::string All(TRegExprA& re, const std::string& input) {
  std::string out;
  for (bool ok = re.Exec(input); ok; ok = re.ExecNext()) {
    out +=
        (out.empty() ? "" : " ") + std::to_string(re.GetMatchPos(0)) + ":" + SubText(re, input, 0);
  }
  return out;
}

std::string ErrorOf(int code) {
  TRegExprA re;
  return re.ErrorMsg(code);
}

// Runs fn on a thread with the stack size of the program's reader threads.
void RunOnSmallStack(const std::function<void()>& fn, size_t stackSize = 4u << 20) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, stackSize);
  pthread_t thread;
  auto call = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, call, const_cast<std::function<void()>*>(&fn)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// Position of the node after the one at pos in a program of the 8-bit engine.
int NextOf(const std::string& program, int pos) {
  int32_t next;
  std::memcpy(&next, program.data() + pos + 1, sizeof next);
  return pos + next;
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Every match of Exec and ExecNext as "pos+len", each with its set groups 1 and 2 as
// "(pos+len)", joined by blanks; "!" when an error was recorded.
template <typename Engine>
std::string MatchList(Engine& re, const typename Engine::TText& input) {
  std::string out;
  for (bool ok = re.Exec(input); ok; ok = re.ExecNext()) {
    if (!out.empty()) out += ' ';
    out += std::to_string(re.GetMatchPos(0)) + "+" + std::to_string(re.GetMatchLen(0));
    for (int g = 1; g <= 2; ++g) {
      if (re.GetMatchPos(g) >= 0)
        out +=
            "(" + std::to_string(re.GetMatchPos(g)) + "+" + std::to_string(re.GetMatchLen(g)) + ")";
    }
  }
  if (!re.Valid) out += '!';
  return out;
}

}  // namespace

TEST(RegExprA, MatchesAsDescribed) {
  struct Case {
    const char* pattern;
    std::string input;
    const char* expected;
  };
  const Case cases[] = {
      {"ab*", "abbb", "1:abbb"},
      {"a*?", "aaa", "1:"},
      {"x{2,3}", "xxxx", "1:xxx"},
      {"x{,3}", "ax{,3}", "2:x{,3}"},
      {"a$", "a\n", "none"},
      {"[]a]", "x]", "2:]"},
      {"[]a]", "xa", "2:a"},
      {"[a-]", "x-", "2:-"},
      {"[a-\\d]", "x-5", "2:-"},
      {"[a-c-e]", "d-e", "2:-"},
      {"\\bcat\\b", "concatenate", "none"},
      {"\\bcat\\b", "a cat.", "3:cat"},
      {"\\w+", "a_b", "1:a"},
      {"b", "abc", "2:b"},
      {"x*y", "xxxz", "none"},
      {"x*y", "xxxzy", "5:y"},
      {"\\x00", "abc", "4:"},
      {"\\x41\\x{42}\\t", "zAB\t", "2:AB\t"},
      {"a.c", "a\nc", "1:a\nc"},  // "." takes line breaks by default (modifier s)
      {"(?-s)a.c", "a\nc abc", "5:abc"},
      {"(?i)abc", "xAbC", "2:AbC"},
      {"a(?i)b|c", "C", "1:C"},  // the switch lasts to the end of the group
      {"(a(?i)b)b", "aBb aBB", "1:aBb"},
      {"(?x) a b # comment\n c", "abc", "1:abc"},
      {"a(?#note)b", "ab", "1:ab"},
      {"\\d+\\D", "ab12c", "3:12c"},
      {"\\s\\S", "a b", "2: b"},
      {"\\Aab\\Z", "ab", "1:ab"},
      {"[\\x41-C]+", "xABCD", "2:ABC"},
      {"[^abcd]+", "abxyd", "3:xy"},
      {"(ab)\\1", "abab", "1:abab"},
      {"(x)\\1*", "xxxx", "1:xxxx"},
      {"(a*)\\1*b", "b", "1:b"},  // an empty group repeated ends where it began
      {"(a|ab)(c|bcd)", "abcd", "1:abcd"},
      {"(ab){2,3}?c", "ababababc", "3:abababc"},
      {"(a|ab){1,2}c", "abac", "1:abac"},
      {"((a){1,2}?b){2}", "abaab", "1:abaab"},
      {"(a{0,5})*", "aaaaaaa", "1:aaaaaaa"},
      {"(a{0,5})*?b", "aab", "1:aab"},
      {"(a{0,1}){3}b", "b", "1:b"},
      {"a{0}b", "ab", "2:b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(First(c.pattern, c.input), c.expected) << c.pattern;
  }
}

TEST(RegExprA, GroupsRecordTheirLastCapture) {
  TRegExprA re;
  re.SetExpression("(ab)*");
  ASSERT_TRUE(re.Exec("ababx"));
  EXPECT_EQ(SubText(re, "ababx", 0), "abab");
  EXPECT_EQ(re.GetMatchPos(1), 3);
  EXPECT_EQ(re.GetMatchLen(1), 2);

  re.SetExpression("(a|ab)(c|bcd)");
  ASSERT_TRUE(re.Exec("abcd"));
  EXPECT_EQ(SubText(re, "abcd", 1), "a");
  EXPECT_EQ(SubText(re, "abcd", 2), "bcd");

  re.SetExpression("(a)|b");
  ASSERT_TRUE(re.Exec("b"));
  EXPECT_EQ(re.GetMatchPos(1), -1);
  EXPECT_EQ(re.GetMatchLen(1), -1);
  EXPECT_EQ(re.GetMatchPos(15), -1);
  EXPECT_EQ(re.GetMatchPos(-1), -1);
}

TEST(RegExprA, LazyAndNonGreedyModifier) {
  TRegExprA re;
  re.SetModifier(4, false);
  re.SetExpression("a*");
  EXPECT_EQ(First(re, "aaa"), "1:");
  re.SetExpression("a+");
  EXPECT_EQ(First(re, "aaa"), "1:a");
  re.SetExpression("<.+>");
  EXPECT_EQ(First(re, "<a><b>"), "1:<a>");
  re.SetModifier(4, true);
  EXPECT_EQ(First(re, "<a><b>"), "1:<a><b>");
}

TEST(RegExprA, LineBreaksWithMultiLine) {
  TRegExprA re;
  re.SetModifier(5, true);
  re.SetExpression("^b");
  EXPECT_EQ(First(re, "a\r\nb"), "4:b");
  re.SetExpression("a$");
  EXPECT_EQ(First(re, "a\r\nb"), "1:a");
  // "$" matches before the pair and at the end, never between CR and LF.
  re.SetExpression("$");
  EXPECT_EQ(All(re, "x\r\ny"), "2: 5:");
  re.SetExpression("^");
  EXPECT_EQ(All(re, "x\r\ny\nz"), "1: 4: 6:");
  // Without m, "$" is only the very end.
  re.SetModifier(5, false);
  re.SetExpression("a$");
  EXPECT_EQ(First(re, "a\r\n"), "none");
  // Removing the pair makes CR and LF single line breaks again.
  re.SetModifier(5, true);
  re.SetLinePairedSeparator("");
  re.SetExpression("^");
  EXPECT_EQ(All(re, "x\r\ny"), "1: 3: 4:");
}

TEST(RegExprA, SearchSteps) {
  TRegExprA re;
  re.SetExpression("b");
  EXPECT_TRUE(re.Exec("abc"));
  EXPECT_FALSE(re.ExecNext());
  EXPECT_EQ(re.GetMatchPos(0), -1);
  EXPECT_FALSE(re.ExecNext());
  EXPECT_FALSE(re.Valid);  // ExecNext without a match
}

TEST(RegExprA, EmptyMatchesStepOn) {
  TRegExprA re;
  re.SetExpression("a*");
  EXPECT_EQ(All(re, "baaa"), "1: 2:aaa 5:");
  re.SetExpression("x*");
  EXPECT_EQ(All(re, "ab"), "1: 2: 3:");
}

TEST(RegExprA, InputEndsAtNul) {
  const std::string input("a\0b", 3);
  EXPECT_EQ(First("b", input), "none");
  EXPECT_EQ(First("a$", input), "1:a");
}

TEST(RegExprA, CaseFoldingIsAsciiOnly) {
  TRegExprA re;
  re.SetModifier(1, true);
  re.SetExpression("straße");
  EXPECT_EQ(First(re, "STRAßE"), "1:STRAßE");
  // "é" is C3 A9, "É" C3 89: no byte of a UTF-8 sequence is folded.
  re.SetExpression("é");
  EXPECT_EQ(First(re, "É"), "none");
  re.SetExpression("[é]");
  EXPECT_EQ(First(re, "\xC3\x89"), "1:\xC3");  // C3 is a member; 89 is not added
  re.SetExpression("[^a]b");
  EXPECT_EQ(First(re, "Ab xb"), "4:xb");
}

TEST(RegExprA, CyrillicRangesWithModifierR) {
  // Windows-1251: а-я is E0..FF and ё is B8; А-Я is C0..DF and Ё is A8.
  TRegExprA re;
  re.SetExpression("[\xE0-\xFF]");
  EXPECT_EQ(First(re, "\xB8"), "1:\xB8");
  EXPECT_EQ(First(re, "\xA8"), "none");
  re.SetExpression("[\xC0-\xDF]");
  EXPECT_EQ(First(re, "\xA8"), "1:\xA8");
  re.SetExpression("[\xE0-\xDF]+");
  EXPECT_EQ(First(re, "\xA8\xC0\xFF\xB8"), "1:\xA8\xC0\xFF\xB8");
  EXPECT_TRUE(re.Valid);
  re.SetModifier(2, false);
  re.SetExpression("[\xE0-\xFF]");
  EXPECT_EQ(First(re, "\xB8"), "none");
  TRegExprA reversed;
  reversed.SetModifier(2, false);
  reversed.SetExpression("[\xE0-\xDF]");
  EXPECT_FALSE(reversed.Compile());
  EXPECT_EQ(reversed.ErrorText, ErrorOf(109));
}

TEST(RegExprA, ProgramForms) {
  TRegExprA re;
  auto compile = [&](const char* pattern, bool caseless = false) -> const std::string& {
    re.SetModifier(1, caseless);
    re.SetExpression(pattern);
    EXPECT_TRUE(re.Compile()) << pattern;
    return re.Program();
  };
  // Signature, the top alternative, then its first node.
  const int first = 1 + H;
  {
    const std::string& p = compile("[abc]");
    EXPECT_EQ(static_cast<unsigned char>(p[0]), 216);
    EXPECT_EQ(p[1], rxAlternative);
    EXPECT_EQ(p[first], rxInSmallSet);
    EXPECT_EQ(p.substr(first + H, 3), "abc");
  }
  EXPECT_EQ(compile("[ab]").substr(first + H, 3), "abb");
  EXPECT_EQ(compile("[a]", true).substr(first + H, 3), "Aaa");
  {
    const std::string& p = compile("[abcd]");
    EXPECT_EQ(p[first], rxInCharMap);
    EXPECT_EQ(static_cast<unsigned char>(p[first + H + ('a' >> 3)]), 0x1E);  // bits 1 to 4
  }
  {
    const std::string& p = compile("[^abcd]");
    ASSERT_EQ(p[first], rxInCharMap);
    int bits = 0;
    for (int i = 0; i < 32; ++i)
      bits += __builtin_popcount(static_cast<unsigned char>(p[first + H + i]));
    EXPECT_EQ(bits, 252);
  }
  {
    // "a|b|c": a chain of three alternatives, each followed by its literal.
    const std::string& p = compile("a|b|c");
    int alt = 1;
    for (char ch : std::string("abc")) {
      ASSERT_EQ(p[alt], rxAlternative);
      EXPECT_EQ(p[alt + H], rxLiteral);
      EXPECT_EQ(p[alt + 2 * H], ch);
      alt = NextOf(p, alt);
    }
    EXPECT_EQ(p[alt], rxEnd);
  }
  {
    // "(a|)": the group's second alternative is rxEmpty.
    const std::string& p = compile("(a|)");
    ASSERT_EQ(p[first], rxGroupOpen + 1);
    const int alt1 = NextOf(p, first);
    ASSERT_EQ(p[alt1], rxAlternative);
    const int alt2 = NextOf(p, alt1);
    ASSERT_EQ(p[alt2], rxAlternative);
    EXPECT_EQ(p[alt2 + H], rxEmpty);
  }
  // Hints.
  compile("ab");
  EXPECT_EQ(re.StartCharacter(), 'a');
  EXPECT_FALSE(re.Anchored());
  compile("^ab");
  EXPECT_TRUE(re.Anchored());
  EXPECT_EQ(re.StartCharacter(), '\0');
  compile("a|b");
  EXPECT_EQ(re.StartCharacter(), '\0');
  EXPECT_FALSE(re.Anchored());
  compile("x*abc");
  EXPECT_EQ(re.RequiredLiteral(), "abc");
  compile("abc");
  EXPECT_EQ(re.RequiredLiteral(), "");  // only a leading repetition asks for it
}

TEST(RegExprA, GroupLimit) {
  std::string fourteen;
  for (int i = 0; i < 14; ++i) fourteen += "(a)";
  TRegExprA re;
  re.SetExpression(fourteen);
  EXPECT_TRUE(re.Compile());
  ASSERT_TRUE(re.Exec(std::string(14, 'a')));
  EXPECT_EQ(re.GetMatchPos(14), 14);
  re.SetExpression(fourteen + "(a)");
  EXPECT_FALSE(re.Compile());
  EXPECT_EQ(re.ErrorText, "Too Many Brackets ()");
}

TEST(RegExprA, CompileErrors) {
  struct Case {
    const char* pattern;
    int code;
    bool compiles;
  };
  const Case cases[] = {
      {"a**", 115, false},  // 107, then "*" without an item
      {"*a", 115, false},          {"(abc", 103, false},   {"abc)", 104, false},
      {"(|a)*", 115, false},  // 106 on the empty-capable group, then 115
      {"[abc", 113, false},        {"[z-a]", 109, false},  {"[a\\", 110, false},
      {"abc\\", 116, false},       {"(?#abc", 125, false}, {"(?q)", 127, false},
      {"(?i", 127, false},         {"a*{2}", 107, true},   {"x{3,2}", 124, true},
      {"a{123456789}", 122, true}, {"\\xZZ", 108, true},   {"\\x{123}", 112, true},
      {"\\x", 111, true},          {"\\x4", 111, true},    {"\\x{12", 111, true},
      {"[\\x", 111, false},  // the class is then missing its "]"
  };
  for (const Case& c : cases) {
    TRegExprA re;
    re.SetExpression(c.pattern);
    EXPECT_EQ(re.Compile(), c.compiles) << c.pattern;
    EXPECT_FALSE(re.Valid) << c.pattern;
    if (c.compiles || c.code != 111) {
      EXPECT_EQ(re.ErrorText, ErrorOf(c.code)) << c.pattern;
    }
  }
}

TEST(RegExprA, QuirksOfBracesAndHexEscapes) {
  TRegExprA re;
  re.SetExpression("x{3,2}");
  EXPECT_EQ(First(re, "xxx x}"), "5:x}");
  EXPECT_FALSE(re.Valid);
  re.SetExpression("a*{2}");
  EXPECT_EQ(First(re, "aa{2}"), "1:aa{2}");
  // The overflowing digit is dropped and the rest of the braces is literal text.
  re.SetExpression("\\x{123}");
  EXPECT_EQ(First(re, "\x12}"), "1:\x12}");
  // Nothing is read after the end of the expression.
  re.SetExpression("a\\x");
  EXPECT_EQ(First(re, "ba"), "2:a");
  re.SetExpression("[a\\x4");
  EXPECT_FALSE(re.Compile());
}

TEST(RegExprA, ErrorPositionAndLanguage) {
  TRegExprA re;
  re.SetExpression("ab)");
  EXPECT_FALSE(re.Compile());
  EXPECT_EQ(re.ErrorPos, 2);
  re.SetModifier(7, true);
  EXPECT_EQ(re.ErrorText, "Unknown Error");
  EXPECT_EQ(re.ErrorPos, 0);
  re.Language = 1;
  EXPECT_FALSE(re.GetModifier(0));
  EXPECT_EQ(re.ErrorText, "Unbekannter Fehler");
  EXPECT_EQ(re.ErrorMsg(124), "Min-Quantor größer als Max-Quantor");
  EXPECT_EQ(re.ErrorMsg(110), "Abschließendes \\");
  EXPECT_EQ(re.ErrorMsg(123), "Unbekannter Fehler");
  re.SetLinePairedSeparator("aa");
  EXPECT_EQ(re.ErrorText, "LinePairedSeparator muss zwei verschiedene oder kein Char enthalten");
}

TEST(RegExprA, EmptyExpressionDropsTheProgram) {
  TRegExprA re;
  re.SetExpression("a");
  EXPECT_TRUE(re.Exec("a"));
  re.SetExpression("");
  EXPECT_TRUE(re.Program().empty());
  EXPECT_FALSE(re.Exec("a"));
  EXPECT_FALSE(re.Valid);
  EXPECT_EQ(re.ErrorText, "Unknown Error");
  TRegExprA none;
  EXPECT_FALSE(none.Compile());
  EXPECT_FALSE(none.Valid);
}

TEST(RegExprA, ModifierChangeRecompiles) {
  TRegExprA re;
  re.SetExpression("abc");
  EXPECT_EQ(First(re, "ABC"), "none");
  re.SetModifier(1, true);
  EXPECT_TRUE(re.GetModifier(1));
  EXPECT_EQ(First(re, "ABC"), "1:ABC");
}

TEST(RegExprA, LoopDepthIsRestoredAfterAFailedLoop) {
  // Eleven nested counted loops record error 1014 at every try; the other alternative's
  // loop must still run at later positions.
  std::string eleven = "x";
  for (int i = 0; i < 11; ++i) eleven = "(" + eleven + "){1}";
  TRegExprA re;
  re.SetExpression(eleven + "|(y){2}");
  EXPECT_EQ(First(re, "zyy"), "2:yy");
  EXPECT_FALSE(re.Valid);
}

TEST(RegExprA, SubstituteTemplates) {
  TRegExprA re;
  re.SetExpression("(b)");
  ASSERT_TRUE(re.Exec("abc"));
  EXPECT_EQ(re.Substitute("[$1]"), "[b]");
  EXPECT_EQ(re.Substitute("$15x"), "x");
  EXPECT_EQ(re.Substitute("\\$1"), "$1");
  EXPECT_EQ(re.Substitute("${}"), "b");
  EXPECT_EQ(re.Substitute("${1}0 $& ${&} $0"), "b0 b b b");
  EXPECT_EQ(re.Substitute("${1x $x \\\\ \\n a\\"), "${1x $x \\ n a\\");
  EXPECT_EQ(re.Substitute("$99999999999999999999999"), "");  // saturates, no overflow
  EXPECT_EQ(re.Substitute("$2$3"), "");
  EXPECT_EQ(re.Substitute(""), "");
  TRegExprA fresh;
  fresh.SetExpression("a");
  EXPECT_EQ(fresh.Substitute("x"), "");  // no input yet
  EXPECT_FALSE(fresh.Valid);
}

TEST(RegExprA, LimitsEndRunawaySearchesWithAnError) {
  TRegExprA re;
  re.SetExpression("(a|a)*b");
  EXPECT_FALSE(re.Exec(std::string(40, 'a') + "cb"));
  EXPECT_FALSE(re.Valid);
  EXPECT_EQ(re.ErrorText, "Unknown Error");
  // Mandatory passes of a loop do not nest, but what they record to undo is bounded too.
  TRegExprA loop;
  loop.SetExpression("(ab){2000000}");
  EXPECT_FALSE(loop.Exec(Repeat("ab", 2000000)));
  EXPECT_FALSE(loop.Valid);
  TRegExprA fits;
  fits.SetExpression("(ab){100000}");
  EXPECT_TRUE(fits.Exec(Repeat("ab", 100000)));
  EXPECT_TRUE(fits.Valid);
}

TEST(RegExprA, DeepRecursionIsBoundedOnAReaderThreadStack) {
  // Half a reader thread's stack, so that the limit leaves the caller room.
  RunOnSmallStack(
      [] {
        // Each pass through a group loop nests one level: just below the limit it matches...
        const int below = TRegExprLimits::MaxDepth - 10;
        TRegExprA re;
        re.SetExpression("(ab)*c");
        const std::string fits = Repeat("ab", below) + "c";
        EXPECT_TRUE(re.Exec(fits));
        EXPECT_EQ(re.GetMatchLen(0), static_cast<int>(fits.size()));
        EXPECT_TRUE(re.Valid);
        // ...and above it the search stops with an error when the recursion reaches the limit,
        // the deepest the stack gets, whichever kind of node nests.
        for (const char* pattern :
             {"(a|b)*c", "(a*b)*c", "(ab){0,1000000}c", "(a?b)*c", "(?-s)(.)*c", "((a)\\2*b)*c"}) {
          TRegExprA deep;
          deep.SetExpression(pattern);
          EXPECT_FALSE(deep.Exec(Repeat("ab", 200000) + "xc")) << pattern;
          EXPECT_FALSE(deep.Valid) << pattern;
          EXPECT_EQ(deep.ErrorText, "Unknown Error") << pattern;
        }
      },
      2u << 20);
}

TEST(RegExprA, LeadingRunsKeepEveryMatch) {
  // After a failed try behind a leading run ("x*", ".+", "[^/]{2,}", lazy or not, inside a
  // group or after modifier switches) the search goes on after the run's end, and behind
  // ".*" it ends; the forms that are none ("(?-s).*", ".{0,2}", an alternative without
  // one, a group around it where back-references look at groups) try every start. The
  // expected lists were recorded with the engine that tried every start.
  const std::vector<std::string> inputs = {"",
                                           "b",
                                           "xxaxab b",
                                           "a\nb",
                                           "a\r\nb\rb\n",
                                           "/data/folder12/07 song 1999.mp3",
                                           "/data/Album 1987/disc 2/track.flac",
                                           "/x/ä12ß.pdf",
                                           "a\vb\u2028b",
                                           "aa_b"};
  struct Case {
    const char* pattern;
    bool ignoreCase;
    const char* narrow;  // the inputs' match lists joined by "|"
    const char* wide;    // for TRegExprW, in UTF-16 units; nullptr: as narrow
  };
  const Case cases[] = {
      {".*[0-9][0-9][^/]*\\.(mp3|jpg|txt|pdf)", false, "|||||1+31(29+3)||1+13(11+3)||",
       "|||||1+31(29+3)||1+11(9+3)||"},
      {".*\\.(mp3|jpg|txt|pdf)", false, "|||||1+31(29+3)||1+13(11+3)||",
       "|||||1+31(29+3)||1+11(9+3)||"},
      {".*\\.(MP3|JPG|TXT|PDF)", true, "|||||1+31(29+3)||1+13(11+3)||",
       "|||||1+31(29+3)||1+11(9+3)||"},
      {".*", false,
       "1+0|1+1 2+0|1+8 9+0|1+3 4+0|1+7 8+0|1+31 32+0|1+34 35+0|1+13 14+0|1+7 8+0|1+4 5+0",
       "1+0|1+1 2+0|1+8 9+0|1+3 4+0|1+7 8+0|1+31 32+0|1+34 35+0|1+11 12+0|1+5 6+0|1+4 5+0"},
      {".*?b", false, "|1+1|1+6 7+2|1+3|1+4 5+2||1+9||1+3 4+4|1+4",
       "|1+1|1+6 7+2|1+3|1+4 5+2||1+9||1+3 4+2|1+4"},
      {".+b", false, "||1+8|1+3|1+6||1+9||1+7|1+4", "||1+8|1+3|1+6||1+9||1+5|1+4"},
      {".+?b", false, "||1+6 7+2|1+3|1+4 5+2||1+9||1+3 4+4|1+4",
       "||1+6 7+2|1+3|1+4 5+2||1+9||1+3 4+2|1+4"},
      {".{2,}b", false, "||1+8|1+3|1+6||1+9||1+7|1+4", "||1+8|1+3|1+6||1+9||1+5|1+4"},
      {".{1,}?b", false, "||1+6 7+2|1+3|1+4 5+2||1+9||1+3 4+4|1+4",
       "||1+6 7+2|1+3|1+4 5+2||1+9||1+3 4+2|1+4"},
      {".{0,2}b", false, "|1+1|4+3 7+2|1+3|2+3 5+2||7+3||1+3 5+3|2+3",
       "|1+1|4+3 7+2|1+3|2+3 5+2||7+3||1+3 4+2|2+3"},
      {"(?i).*B", false, "|1+1|1+8|1+3|1+6||1+9||1+7|1+4", "|1+1|1+8|1+3|1+6||1+9||1+5|1+4"},
      {".*B", true, "|1+1|1+8|1+3|1+6||1+9||1+7|1+4", "|1+1|1+8|1+3|1+6||1+9||1+5|1+4"},
      {"(?m).*^b", false, "|1+1||1+3|1+6|||||", "|1+1||1+3|1+6||||1+5|"},
      {"(?m).*b$", false, "|1+1|1+8|1+3|1+6||||1+7|1+4", "|1+1|1+8|1+3|1+6||||1+5|1+4"},
      {"(?m).*?$", false,
       "1+0|1+1 2+0|1+8 9+0|1+1 2+0 3+1 4+0|1+1 2+0 3+2 5+0 6+1 7+0 8+0|1+31 32+0|1+34 35+0|1+13 "
       "14+0|1+7 8+0|1+4 5+0",
       "1+0|1+1 2+0|1+8 9+0|1+1 2+0 3+1 4+0|1+1 2+0 3+2 5+0 6+1 7+0 8+0|1+31 32+0|1+34 35+0|1+11 "
       "12+0|1+1 2+0 3+1 4+0 5+1 6+0|1+4 5+0"},
      {".*^b", false, "|1+1||||||||", nullptr},
      {".*b$", false, "|1+1|1+8|1+3|||||1+7|1+4", "|1+1|1+8|1+3|||||1+5|1+4"},
      {"(?-s).*b", false, "|1+1|1+8|3+1|4+1 6+1||1+9||1+7|1+4",
       "|1+1|1+8|3+1|4+1 6+1||1+9||3+1 5+1|1+4"},
      {"(?-s).*?b", false, "|1+1|1+6 7+2|3+1|4+1 6+1||1+9||1+3 4+4|1+4",
       "|1+1|1+6 7+2|3+1|4+1 6+1||1+9||3+1 5+1|1+4"},
      {"(?-g).*b", false, "|1+1|1+6 7+2|1+3|1+4 5+2||1+9||1+3 4+4|1+4",
       "|1+1|1+6 7+2|1+3|1+4 5+2||1+9||1+3 4+2|1+4"},
      {"(?x) .* b", false, "|1+1|1+8|1+3|1+6||1+9||1+7|1+4", "|1+1|1+8|1+3|1+6||1+9||1+5|1+4"},
      {".*\\bb", false, "|1+1|1+8|1+3|1+6||||1+7|1+4", "|1+1|1+8|1+3|1+6||||1+5|"},
      {".*\\Bb", false, "||1+6||||1+9|||", "||1+6||||1+9|||1+4"},
      {"(.*)b", false, "|1+1(1+0)|1+8(1+7)|1+3(1+2)|1+6(1+5)||1+9(1+8)||1+7(1+6)|1+4(1+3)",
       "|1+1(1+0)|1+8(1+7)|1+3(1+2)|1+6(1+5)||1+9(1+8)||1+5(1+4)|1+4(1+3)"},
      {"(.*)(a)\\2", false, "|||||||||1+2(1+0)(1+1)", nullptr},
      {".*(a)\\1", false, "|||||||||1+2(1+1)", nullptr},
      {".*a|.*b", false, "|1+1|1+5 6+3|1+1 2+2|1+1 2+5|1+5|1+33||1+1 2+6|1+2 3+2",
       "|1+1|1+5 6+3|1+1 2+2|1+1 2+5|1+5|1+33||1+1 2+4|1+2 3+2"},
      {".*a|b", false, "|1+1|1+5 6+1 8+1|1+1 3+1|1+1 4+1 6+1|1+5|1+33||1+1 3+1 7+1|1+2 4+1",
       "|1+1|1+5 6+1 8+1|1+1 3+1|1+1 4+1 6+1|1+5|1+33||1+1 3+1 5+1|1+2 4+1"},
      {"(.*)|x", false,
       "1+0(1+0)|1+1(1+1) 2+0(2+0)|1+8(1+8) 9+0(9+0)|1+3(1+3) 4+0(4+0)|1+7(1+7) "
       "8+0(8+0)|1+31(1+31) 32+0(32+0)|1+34(1+34) 35+0(35+0)|1+13(1+13) 14+0(14+0)|1+7(1+7) "
       "8+0(8+0)|1+4(1+4) 5+0(5+0)",
       "1+0(1+0)|1+1(1+1) 2+0(2+0)|1+8(1+8) 9+0(9+0)|1+3(1+3) 4+0(4+0)|1+7(1+7) "
       "8+0(8+0)|1+31(1+31) 32+0(32+0)|1+34(1+34) 35+0(35+0)|1+11(1+11) 12+0(12+0)|1+5(1+5) "
       "6+0(6+0)|1+4(1+4) 5+0(5+0)"},
      {".*\\x00", false,
       "1+0|1+1 2+0|1+8 9+0|1+3 4+0|1+7 8+0|1+31 32+0|1+34 35+0|1+13 14+0|1+7 8+0|1+4 5+0",
       "1+0|1+1 2+0|1+8 9+0|1+3 4+0|1+7 8+0|1+31 32+0|1+34 35+0|1+11 12+0|1+5 6+0|1+4 5+0"},
      {".*a*", false,
       "1+0|1+1 2+0|1+8 9+0|1+3 4+0|1+7 8+0|1+31 32+0|1+34 35+0|1+13 14+0|1+7 8+0|1+4 5+0",
       "1+0|1+1 2+0|1+8 9+0|1+3 4+0|1+7 8+0|1+31 32+0|1+34 35+0|1+11 12+0|1+5 6+0|1+4 5+0"},
      {".*[ab]{2}", false, "||1+6|||||||1+2", nullptr},
      {".*(a|b)\\1", false, "|||||||||1+2(1+1)", nullptr},
      {"(?#c).*(?i)X|.+?_", false, "||1+4|||||1+2||1+3", nullptr},
      {"[^/]*\\.(mp3|jpg|txt|pdf)", false, "|||||16+16(29+3)||4+10(11+3)||",
       "|||||16+16(29+3)||4+8(9+3)||"},
      {"\\w+b", false, "||1+6||||7+3|||", "||1+6||||7+3|||1+4"},
      {"a*b", false, "|1+1|5+2 8+1|3+1|4+1 6+1||9+1||3+1 7+1|4+1",
       "|1+1|5+2 8+1|3+1|4+1 6+1||9+1||3+1 5+1|4+1"},
      {"[ab]*?_", false, "|||||||||1+3", nullptr},
      {"A+B", true, "||5+2|||||||", nullptr},
      {"\\d{2,}\\D", false, "|||||13+3 16+3 24+5|13+5|6+3||", "|||||13+3 16+3 24+5|13+5|5+3||"},
      {"[^a]*a|b+ ", false, "||1+3 4+2 6+2|1+1|1+1|1+3 4+2|1+3 4+2 6+22 28+6||1+1|1+1 2+1",
       nullptr},
      {"(\\s*)b", false,
       "|1+1(1+0)|6+1(6+0) 7+2(7+1)|2+2(2+1)|2+3(2+2) 5+2(5+1)||9+1(9+0)||3+1(3+0) "
       "7+1(7+0)|4+1(4+0)",
       "|1+1(1+0)|6+1(6+0) 7+2(7+1)|2+2(2+1)|2+3(2+2) 5+2(5+1)||9+1(9+0)||3+1(3+0) "
       "5+1(5+0)|4+1(4+0)"},
      {"[^\\n]+$", false, "|1+1|1+8|3+1||1+31|1+34|1+13|1+7|1+4",
       "|1+1|1+8|3+1||1+31|1+34|1+11|1+5|1+4"},
  };
  for (const Case& c : cases) {
    std::string narrow, wide;
    for (size_t i = 0; i < inputs.size(); ++i) {
      TRegExprA a;
      a.SetModifier(1, c.ignoreCase);
      a.SetExpression(c.pattern);
      TRegExprW w;
      w.SetModifier(1, c.ignoreCase);
      w.SetExpression(UTF8ToRegExprText(c.pattern));
      narrow += (i == 0 ? "" : "|") + MatchList(a, inputs[i]);
      wide += (i == 0 ? "" : "|") + MatchList(w, UTF8ToRegExprText(inputs[i]));
    }
    EXPECT_EQ(narrow, c.narrow) << c.pattern;
    EXPECT_EQ(wide, c.wide ? c.wide : c.narrow) << c.pattern;
  }
  // A long input that does not match: one try, where every start used to be tried until
  // the step budget ran out and the search ended with an error.
  std::string path;
  for (int i = 0; i < 5000; ++i) path += "ab/";
  path += "x.txt";
  for (const char* pattern : {".*[0-9][0-9][^/]*\\.(mp3|jpg)", ".*\\.(mp3|jpg)"}) {
    TRegExprA a;
    a.SetExpression(pattern);
    EXPECT_FALSE(a.Exec(path)) << pattern;
    EXPECT_TRUE(a.Valid) << pattern;
    TRegExprW w;
    w.SetExpression(UTF8ToRegExprText(pattern));
    EXPECT_FALSE(w.Exec(UTF8ToRegExprText(path))) << pattern;
    EXPECT_TRUE(w.Valid) << pattern;
  }
}

TEST(RegExprA, AgreesWithPythonReOnGeneratedPatterns) {
  EXPECT_GT(CompareWithPython<TRegExprA>(4000, 20261212), 3500);
}
