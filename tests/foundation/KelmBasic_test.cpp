#include "foundation/KelmBasic.h"

#include <gtest/gtest.h>

#include <random>

#include "common/PythonJudge.h"

using python_judge::FromHex;
using python_judge::ToHex;

TEST(NoValueMarker, IsOneNulCharacter) {
  ASSERT_EQ(NoValueMarker.size(), 1u);
  EXPECT_EQ(NoValueMarker[0], '\0');
}

// ==== Arrays, splitting, enumerations, search and sort, text utilities, numbers ====

namespace {

// A random text made of the given pieces (multi-byte characters included).
std::string RandomText(std::mt19937& rng, const std::vector<std::string>& alphabet,
                       size_t maxPieces) {
  std::uniform_int_distribution<size_t> len(0, maxPieces), pick(0, alphabet.size() - 1);
  std::string s;
  for (size_t n = len(rng); n > 0; --n) s += alphabet[pick(rng)];
  return s;
}

}  // namespace

TEST(Appending, ReturnsIndexOfNewElement) {
  TStrArray a{"x"};
  EXPECT_EQ(AddToStrArray(a, "y"), 1);
  TIntArray ints;
  EXPECT_EQ(AddToIntArray(ints, 7), 0);
  TStrArray2D rows;
  TStrArray row{"a", "b"};
  EXPECT_TRUE(AddToStrArray2D(rows, row));
  row[0] = "changed";
  EXPECT_EQ(rows[0], (TStrArray{"a", "b"}));
}

TEST(MakeStrArray, SkipsOmittedArgumentsAndKeepsEmptyOnes) {
  TStrArray a{"old"};
  MakeStrArray(a, "a", "");
  EXPECT_EQ(a, (TStrArray{"a", ""}));
  MakeStrArray(a, "1", NoValueMarker, "3");
  EXPECT_EQ(a, (TStrArray{"1", "3"}));
}

TEST(SplitText, Table) {
  struct Case {
    std::string sep, text;
    TStrArray pieces;
  } cases[] = {
      {",", "a,,b,", {"a", "", "b", ""}},
      {",", ",", {"", ""}},
      {",", "", {""}},
      {"", "a,b", {"a,b"}},
      {"aa", "aaa", {"", "a"}},
      {"aa", "aaaa", {"", "", ""}},
      {"--", "x--y", {"x", "y"}},
      {"é€", "1é€2é€", {"1", "2", ""}},
      {"abc", "abcab", {"", "ab"}},
  };
  for (const Case& c : cases) {
    TStrArray a{"keep"};
    EXPECT_EQ(SplitText(a, c.sep, c.text), static_cast<int32_t>(1 + c.pieces.size()));
    TStrArray expected{"keep"};
    expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
    EXPECT_EQ(a, expected) << "sep '" << c.sep << "' text '" << c.text << "'";
  }
}

TEST(SplitText, SameAsPythonSplitAndReplace) {
  // bytes.split and bytes.replace cut at non-overlapping occurrences from the left too.
  std::mt19937 rng(101);
  const std::vector<std::string> alphabet{"a", "b", ",", "é", "€", ";", "\r\n"};
  const std::vector<std::string> seps{",", "ab", "é,", "€€", "a€b", ",,,", "aa", "€"};
  std::vector<std::pair<std::string, std::string>> cases;
  for (int i = 0; i < 3000; ++i) {
    std::uniform_int_distribution<size_t> pick(0, seps.size() - 1);
    cases.emplace_back(seps[pick(rng)], RandomText(rng, alphabet, 12));
  }
  // Long texts, where a character-wise cut could be chosen, must not differ.
  for (const std::string sep : {"é€", "€", "€€", "aé", ",,,"})
    cases.emplace_back(sep, RandomText(rng, alphabet, 9000));
  std::string input;
  for (const auto& [sep, text] : cases) input += ToHex(sep) + " " + ToHex(text) + "\n";
  const std::string out = python_judge::RunPython(R"(
import sys
for line in sys.stdin:
    f = line.split()
    sep = bytes.fromhex(f[0]); text = bytes.fromhex(f[1]) if len(f) > 1 else b""
    print(" ".join(p.hex() or "-" for p in text.split(sep)))
    print(text.replace(sep, b"<>").hex() or "-")
)",
                                                  input);
  const auto lines = python_judge::Lines(out);
  ASSERT_EQ(lines.size(), 2 * cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto& [sep, text] = cases[i];
    TStrArray expected;
    std::istringstream is(lines[2 * i]);
    for (std::string hex; is >> hex;) expected.push_back(hex == "-" ? "" : FromHex(hex));
    TStrArray got;
    SplitText(got, sep, text);
    EXPECT_EQ(got, expected) << "sep " << ToHex(sep) << " text " << ToHex(text);
    const std::string replaced = lines[2 * i + 1] == "-" ? "" : FromHex(lines[2 * i + 1]);
    EXPECT_EQ(ReplaceAll(text, sep, "<>"), replaced);
  }
}

TEST(SplitLines, Table) {
  struct Case {
    std::string text;
    TStrArray lines;
  } cases[] = {
      {"a\r\nb\nc", {"a", "b\nc"}}, {"a\n", {"a", ""}},         {"abc", {"abc"}}, {"", {""}},
      {"a\rb\r", {"a", "b", ""}},   {"a\rb\nc", {"a\rb", "c"}},
  };
  for (const Case& c : cases) {
    TStrArray a;
    EXPECT_EQ(SplitLines(a, c.text), static_cast<int32_t>(c.lines.size()));
    EXPECT_EQ(a, c.lines) << c.text;
  }
}

TEST(SplitAtChars, PiecesAndCleanedVariant) {
  TStrArray a;
  EXPECT_EQ(SplitAtChars(a, ",;", "a,b;;c,"), 5);
  EXPECT_EQ(a, (TStrArray{"a", "b", "", "c", ""}));
  a.clear();
  SplitAtChars(a, ",", "");
  EXPECT_EQ(a, TStrArray{""});

  struct Case {
    bool trimText, trimItems, skipEmpty;
    std::string text;
    TStrArray pieces;
  } cases[] = {
      {true, true, true, " a, ,b ", {"a", "b"}},
      {true, true, false, " a, ,b ", {"a", "", "b"}},
      {false, false, false, " a, ,b ", {" a", " ", "b "}},
      {true, true, false, "   ", {}},
      {false, false, true, ",,", {}},
  };
  for (const Case& c : cases) {
    TStrArray got{"old"};
    SplitAtCharsEx(got, c.text, c.trimText, c.trimItems, c.skipEmpty, ",");
    EXPECT_EQ(got, c.pieces) << "'" << c.text << "' " << c.trimText << c.trimItems << c.skipEmpty;
  }
}

TEST(SplitToIntArray, AppendsOnlyIntegerPieces) {
  TIntArray ints{9};
  EXPECT_EQ(SplitToIntArray(ints, ",", " 1, x,-2,,+3, 2147483648, 4 5"), 3);
  EXPECT_EQ(ints, (TIntArray{9, 1, -2, 3}));
}

TEST(SplitText2D, RowsOfCellsAndLastIndex) {
  TStrArray2D rows{{"old"}};
  EXPECT_EQ(SplitText2D(rows, "a|b\n\nc", "\n", "|"), 3);
  EXPECT_EQ(rows, (TStrArray2D{{"old"}, {"a", "b"}, {""}, {"c"}}));
}

TEST(SplitQuoted, Table) {
  struct Case {
    std::string sep, quote, text;
    TStrArray pieces;
  } cases[] = {
      {";", "'", "a;'b;c';d", {"a", "b;c", "d"}},
      {";", "'", "'a''b'", {"a'b"}},
      {";", "'", "x;", {"x", ""}},
      {";", "'", "'ab'c", {"ab'c"}},
      {";", "'", "''", {""}},
      {";", "'", "", {""}},
      {";", "'", "'", {""}},
      {";", "'", "x'y;z'", {"x'y;z"}},
      {";", "'", "'a';'", {"a", ""}},
      {";", "'", "'unclosed;x", {"unclosed;x"}},
      {"", "'", "a;b", {"a;b"}},
      {";", "", "'a';b", {"'a'", "b"}},
      // Longer separator and quote take the same path.
      {"::", "<>", "a::<>b::c<>::d", {"a", "b::c", "d"}},
      {"::", "<>", "<>x<><>y<>", {"x<>y"}},
      {"é", "€", "1é€2é3€é", {"1", "2é3", ""}},
  };
  for (const Case& c : cases) {
    TStrArray a{"keep"};
    EXPECT_EQ(SplitQuoted(a, c.text, c.sep, c.quote), static_cast<int32_t>(c.pieces.size()));
    TStrArray expected{"keep"};
    expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
    EXPECT_EQ(a, expected) << "text '" << c.text << "'";
  }
}

TEST(JoinQuoted, QuotesWhereNeededAndSplitsBack) {
  const TStrArray arr{"a", "b;c", "", "x'y"};
  EXPECT_EQ(JoinQuoted(arr, ';', '\'', false), "a;'b;c';;'x''y'");
  EXPECT_EQ(JoinQuoted(arr, ';', '\'', true), "a;'b;c';'';'x''y'");
  EXPECT_EQ(JoinQuoted({}, ';', '\'', true), "");

  std::mt19937 rng(7);
  const std::vector<std::string> alphabet{"a", ";", "'", "é", " "};
  for (int i = 0; i < 2000; ++i) {
    TStrArray fields;
    for (int n = std::uniform_int_distribution<int>(1, 5)(rng); n > 0; --n)
      fields.push_back(RandomText(rng, alphabet, 6));
    for (bool quoteEmpty : {false, true}) {
      const std::string joined = JoinQuoted(fields, ';', '\'', quoteEmpty);
      TStrArray back;
      SplitQuoted(back, joined, ";", "'");
      EXPECT_EQ(back, fields) << joined;
    }
  }
}

TEST(ReplaceAll, Table) {
  struct Case {
    std::string text, from, to, result;
  } cases[] = {
      {"abb", "ab", "ba", "bab"}, {"aaa", "aa", "b", "ba"}, {"aaa", "aa", "bb", "bba"},
      {"abc", "", "x", "abc"},    {"abc", "b", "", "ac"},   {"aXbXc", "X", "XX", "aXXbXXc"},
      {"éé", "é", "e", "ee"},     {"", "a", "b", ""},       {"ab", "abc", "x", "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplaceAll(c.text, c.from, c.to), c.result) << c.text;
  TStrArray arr{"a-b", "--"};
  ReplaceInStrArray(arr, "-", "+");
  EXPECT_EQ(arr, (TStrArray{"a+b", "++"}));
}

TEST(Trimming, CharsAndPlain) {
  EXPECT_EQ(TrimChars("--a-b--", "-"), "a-b");
  EXPECT_EQ(TrimChars("---", "-"), "");
  EXPECT_EQ(TrimChars("x-.", ".-"), "x");
  EXPECT_EQ(TrimRightChars("--a--", "-"), "--a");
  EXPECT_EQ(Trim(std::string("\t\x01 a b\r\n\0", 9)), "a b");
  EXPECT_EQ(Trim("\xC2\xA0x"), "\xC2\xA0x");  // bytes above 0x20 stay
  TStrArray arr{" a ", "\tb", ""};
  TrimStrArray(arr);
  EXPECT_EQ(arr, (TStrArray{"a", "b", ""}));
}

TEST(ExtractFileExtNoDot, Table) {
  const std::pair<std::string, std::string> cases[] = {
      {"x.tar.gz", "gz"}, {".bashrc", "bashrc"}, {"Photo.JPG", "JPG"}, {"file.", ""},
      {"/a.b/c", ""},     {"C:\\a.b\\c", ""},    {"dir/x.txt", "txt"}, {"", ""},
  };
  for (const auto& [path, ext] : cases) EXPECT_EQ(ExtractFileExtNoDot(path), ext) << path;
}

TEST(GetProgramFolder, IsTheFolderOfThisTestProgram) {
  const std::string folder = GetProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(folder.front(), '/');
  EXPECT_TRUE(std::filesystem::exists(folder + "foundation_tests"));
  EXPECT_EQ(GetAppFolder(), folder);
}

TEST(IntegerText, Table) {
  const std::pair<std::string, int64_t> good[] = {
      {"0", 0},   {"-5", -5}, {"+7", 7}, {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN},
      {"007", 7},
  };
  for (const auto& [text, value] : good) {
    int32_t v = 99;
    EXPECT_TRUE(TryStrToInt(text, v)) << text;
    EXPECT_EQ(v, value);
  }
  for (const std::string text :
       {"", "+", "-", "+-1", "-+1", "++1", " 1", "1 ", "1.0", "0x10", "2147483648", "1e3", "١"}) {
    int32_t v = 99;
    EXPECT_FALSE(TryStrToInt(text, v)) << text;
    EXPECT_EQ(v, 99);
    EXPECT_FALSE(IsIntegerText(text));
  }
  int64_t big = 0;
  EXPECT_TRUE(TryStrToInt64("+9223372036854775807", big));
  EXPECT_EQ(big, INT64_MAX);
  EXPECT_FALSE(TryStrToInt64("9223372036854775808", big));
}

TEST(CaseMapping, FullUnicodeAndStrayBytesKept) {
  EXPECT_EQ(UTF8UpperCase("straße"), "STRASSE");
  EXPECT_EQ(UTF8UpperCase("ärger"), "ÄRGER");
  EXPECT_EQ(UTF8LowerCase("ÄRGER Ω"), "ärger ω");
  EXPECT_EQ(UTF8UpperCase("a\xFF"
                          "b\xC3"),
            "A\xFF"
            "B\xC3");
  EXPECT_EQ(UTF8UpperCase("é\xE9z"), "É\xE9Z");
  EXPECT_EQ(UTF8UpperCase(std::string("a\0b", 3)), std::string("A\0B", 3));
  EXPECT_EQ(ASCIIUpperCase("äb"), "äB");
}

TEST(CaseMapping, SameAsPythonUpper) {
  std::mt19937 rng(103);
  // Latin, Greek, Cyrillic, Armenian and the ligatures that grow when upper-cased.
  const std::pair<char32_t, char32_t> ranges[] = {{0x20, 0x7E},    {0xA0, 0x24F},  {0x370, 0x3FF},
                                                  {0x400, 0x52F},  {0x531, 0x587}, {0x1E00, 0x1FFF},
                                                  {0xFB00, 0xFB06}};
  const auto encode = [](char32_t c) {
    std::string s;
    if (c < 0x80) {
      s += static_cast<char>(c);
    } else if (c < 0x800) {
      s += static_cast<char>(0xC0 | (c >> 6));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      s += static_cast<char>(0xE0 | (c >> 12));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
  };
  std::vector<std::string> texts;
  for (const auto& [lo, hi] : ranges)
    for (char32_t c = lo; c <= hi; ++c) texts.push_back(encode(c));
  for (int i = 0; i < 500; ++i) {
    std::string s;
    for (int n = 0; n < 8; ++n) s += texts[std::uniform_int_distribution<size_t>(0, 2000)(rng)];
    texts.push_back(s);
  }
  std::string input;
  for (const std::string& t : texts) input += ToHex(t) + "\n";
  const auto lines = python_judge::Lines(python_judge::RunPython(R"(
import sys
for line in sys.stdin:
    print(bytes.fromhex(line.strip()).decode("utf-8").upper().encode("utf-8").hex())
)",
                                                                 input));
  ASSERT_EQ(lines.size(), texts.size());
  int mismatches = 0;
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string expected = FromHex(lines[i]);
    if (UTF8UpperCase(texts[i]) != expected && ++mismatches <= 10)
      ADD_FAILURE() << texts[i] << " -> " << UTF8UpperCase(texts[i]) << ", python " << expected;
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(MatchesWildcard, Table) {
  struct Case {
    std::string text, mask;
    bool ignoreCase, match;
  } cases[] = {
      {"report.TXT", "*.txt", false, false},
      {"report.TXT", "*.txt", true, true},
      {"", "*", false, true},
      {"", "***", false, true},
      {"", "", false, true},
      {"a", "", false, false},
      {"", "?", false, false},
      {"é", "?", false, true},  // one character of two bytes
      {"€x", "??", false, true},
      {"€x", "???", false, false},
      {"ab€", "a*?", false, true},
      {"STRASSE", "straße", true, true},
      {"abcabd", "*ab?", false, true},
      {"abc", "a*c*", false, true},
      {"aXbXc", "*X*X*", false, true},
      {"\xFF\xFE", "??", false, true},  // stray bytes count one each
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesWildcard(c.text, c.mask, c.ignoreCase), c.match)
        << "'" << c.text << "' mask '" << c.mask << "' " << c.ignoreCase;
}

TEST(MatchesWildcard, SameAsPythonFnmatchcase) {
  std::mt19937 rng(113);
  std::vector<std::pair<std::string, std::string>> cases;
  for (int i = 0; i < 4000; ++i)
    cases.emplace_back(RandomText(rng, {"a", "b", "é", "€"}, 7),
                       RandomText(rng, {"a", "b", "*", "?", "é"}, 6));
  std::string input;
  for (const auto& [text, mask] : cases) input += ToHex(text) + " " + ToHex(mask) + "\n";
  const auto lines = python_judge::Lines(python_judge::RunPython(R"(
import sys, fnmatch
for line in sys.stdin:
    f = line.split(" ")
    t, m = (bytes.fromhex(x.strip()).decode("utf-8") for x in f)
    print(1 if fnmatch.fnmatchcase(t, m) else 0)
)",
                                                                 input));
  ASSERT_EQ(lines.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(MatchesWildcard(cases[i].first, cases[i].second, false), lines[i] == "1")
        << "'" << cases[i].first << "' mask '" << cases[i].second << "'";
}

// ==== end of arrays, texts and numbers ====
