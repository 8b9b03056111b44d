/*
 * Tests the string, array, number and formatting helpers in two ways: fixed tables of inputs with
 * expected outputs, and seeded random inputs whose expected outputs come from a Python process.
 * For the Python comparisons, every case is hex-encoded with ToHex, one line per case, and piped
 * to a script through RunPython. The reply is split with Lines and decoded with FromHex, so CR,
 * LF, spaces and multi-byte characters survive the trip. Each such test asserts the reply's line
 * count before indexing it. The Numbers fixture resets the global number separators around its
 * tests.
 */
#include "foundation/KelmBasic.h"

#include <gtest/gtest.h>

#include <random>

#include "common/PythonJudge.h"
#include "common/TempFolder.h"

using python_judge::FromHex;
using python_judge::ToHex;

// NoValueMarker is one NUL byte rather than the empty string, so a function such as MakeStrArray
// can tell an omitted argument from an empty one.
TEST(NoValueMarker, IsOneNulCharacter) {
  ASSERT_EQ(NoValueMarker.size(), 1u);
  EXPECT_EQ(NoValueMarker[0], '\0');
}

// ==== Arrays, splitting, enumerations, search and sort, text utilities, numbers ====

namespace {

// A random text made of the given pieces (multi-byte characters included).
std::string RandomText(std::mt19937& rng, const std::vector<std::string>& alphabet,
                       size_t maxPieces) {
  // Both bounds are inclusive, so the text has from 0 to maxPieces pieces. alphabet must be
  // nonempty, or size() - 1 wraps around.
  std::uniform_int_distribution<size_t> len(0, maxPieces), pick(0, alphabet.size() - 1);
  std::string s;
  for (size_t n = len(rng); n > 0; --n) s += alphabet[pick(rng)];
  return s;
}

}  // namespace

// The Add functions return the index of the new element: 1 after "x", and 0 in an empty array. The
// later change to row[0] does not reach rows[0], so AddToStrArray2D stores its own copy of the
// row.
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

// The first call drops the prior "old", so MakeStrArray clears the array before filling it.
TEST(MakeStrArray, SkipsOmittedArgumentsAndKeepsEmptyOnes) {
  TStrArray a{"old"};
  MakeStrArray(a, "a", "");
  EXPECT_EQ(a, (TStrArray{"a", ""}));
  MakeStrArray(a, "1", NoValueMarker, "3");
  EXPECT_EQ(a, (TStrArray{"1", "3"}));
}

// Pieces are appended after "keep", and the return value equals the array's new size. Separators
// are found left to right without overlap: "aaaa" split at "aa" gives "", "", "". Text ending in
// the separator yields an empty last piece. An empty separator leaves the text as a single piece.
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
  // The separators share bytes with the multi-byte letters, such as "€€" and "a€b", so a byte-wise
  // search and a character-wise one could disagree on these inputs.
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
  // An empty text gives an empty hex field, so the line holds only the separator; the script's
  // len(f) check reads that as b"".
  std::string input;
  for (const auto& [sep, text] : cases) input += ToHex(sep) + " " + ToHex(text) + "\n";
  // For each input line the script prints two lines: the split pieces in hex, with "-" for an
  // empty piece so the space-split list keeps its length, and the replaced text in hex, "-" when
  // empty. Hence the 2 * i and 2 * i + 1 indexes below.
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

// The table fits one break kind per text, chosen as "\r\n" if present, else "\n", else "\r". So
// "a\r\nb\nc" keeps its "\n", and "a\rb\nc" keeps its "\r". A trailing break adds an empty last
// line, and the return value is the line count.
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

// Every occurrence of any listed character cuts, so ";;" gives an empty piece and a trailing ","
// an empty last piece. On an empty array the return value, 5, is the piece count.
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
  // got starts with "old" and ends without it, so the Ex variant clears first. trimText trims the
  // whole text, trimItems each piece, and skipEmpty drops empty pieces. A text of only blanks
  // trimmed to nothing gives no pieces even without skipEmpty.
  for (const Case& c : cases) {
    TStrArray got{"old"};
    SplitAtCharsEx(got, c.text, c.trimText, c.trimItems, c.skipEmpty, ",");
    EXPECT_EQ(got, c.pieces) << "'" << c.text << "' " << c.trimText << c.trimItems << c.skipEmpty;
  }
}

// Blanks around a piece are allowed (" 1" gives 1), but "x", the empty piece, the out-of-range
// 2147483648 and "4 5" are skipped. The return value 3 counts the appended integers, and the
// existing 9 stays in front.
TEST(SplitToIntArray, AppendsOnlyIntegerPieces) {
  TIntArray ints{9};
  EXPECT_EQ(SplitToIntArray(ints, ",", " 1, x,-2,,+3, 2147483648, 4 5"), 3);
  EXPECT_EQ(ints, (TIntArray{9, 1, -2, 3}));
}

// Rows split at "\n" and cells at "|", so the empty line becomes a row with one empty cell. The
// return value 3 is the index of the last row added, after the kept {"old"}.
TEST(SplitText2D, RowsOfCellsAndLastIndex) {
  TStrArray2D rows{{"old"}};
  EXPECT_EQ(SplitText2D(rows, "a|b\n\nc", "\n", "|"), 3);
  EXPECT_EQ(rows, (TStrArray2D{{"old"}, {"a", "b"}, {""}, {"c"}}));
}

// A doubled quote inside a quoted field yields one quote ("'a''b'" gives "a'b"). An unclosed quote
// runs to the end of the text and takes separators with it. Unlike SplitText, the return value
// counts only the new pieces, not the kept "keep". An empty separator never cuts, and an empty
// quote never quotes.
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

// The expected outputs show that a field is wrapped in quotes when it holds the separator or the
// quote, with inner quotes doubled. quoteEmpty only decides whether an empty field becomes ''. The
// random loop checks both flag values over this alphabet, and SplitQuoted gives back the fields
// each time.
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

// Matches are replaced left to right without overlap, and inserted text is not scanned again, so
// replacing "X" with "XX" ends. An empty "from" leaves the text unchanged. ReplaceInStrArray
// applies the same rule to each element in place.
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

// TrimChars strips from both ends any byte found in the set, in any order: "x-." loses ".-"
// ordered as "-." too.
TEST(Trimming, CharsAndPlain) {
  EXPECT_EQ(TrimChars("--a-b--", "-"), "a-b");
  EXPECT_EQ(TrimChars("---", "-"), "");
  EXPECT_EQ(TrimChars("x-.", ".-"), "x");
  EXPECT_EQ(TrimRightChars("--a--", "-"), "--a");
  // The explicit length 9 keeps the trailing NUL, which Trim removes along with the tab, \x01 and
  // CR LF, since it strips bytes up to 0x20.
  EXPECT_EQ(Trim(std::string("\t\x01 a b\r\n\0", 9)), "a b");
  EXPECT_EQ(Trim("\xC2\xA0x"), "\xC2\xA0x");  // bytes above 0x20 stay
  TStrArray arr{" a ", "\tb", ""};
  TrimStrArray(arr);
  EXPECT_EQ(arr, (TStrArray{"a", "b", ""}));
}

// The extension counts only when its dot lies after the last "/" or "\\", so both delimiters count
// here, unlike PathDepth. It is returned without the dot and with its case kept.
TEST(ExtractFileExtNoDot, Table) {
  const std::pair<std::string, std::string> cases[] = {
      {"x.tar.gz", "gz"}, {".bashrc", "bashrc"}, {"Photo.JPG", "JPG"}, {"file.", ""},
      {"/a.b/c", ""},     {"C:\\a.b\\c", ""},    {"dir/x.txt", "txt"}, {"", ""},
  };
  for (const auto& [path, ext] : cases) EXPECT_EQ(ExtractFileExtNoDot(path), ext) << path;
}

// The folder is expected to be absolute, to end with "/" and to contain the test binary
// foundation_tests. GetAppFolder gives the same text with and without an override.
TEST(GetProgramFolder, IsTheFolderOfThisTestProgram) {
  const std::string folder = GetProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(folder.front(), '/');
  EXPECT_TRUE(std::filesystem::exists(folder + "foundation_tests"));
  EXPECT_EQ(GetAppFolder(), folder);

  // The override takes a delimiter where it lacks one; the empty text restores the binary's folder.
  const TTempFolder temp;
  // The override is process-wide. The final empty call restores the binary's folder for the tests
  // that follow.
  SetProgramFolderOverride(temp / "elsewhere");
  EXPECT_EQ(GetProgramFolder(), temp / "elsewhere/");
  SetProgramFolderOverride(temp / "other/");
  EXPECT_EQ(GetAppFolder(), temp / "other/");
  SetProgramFolderOverride("");
  EXPECT_EQ(GetProgramFolder(), folder);
}

// TryStrToInt accepts one optional sign, decimal digits with leading zeros, and no blanks, within
// the int32 range. On failure v keeps 99, so the output is written only on success. IsIntegerText
// rejects exactly the same failing texts.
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
  // Typed numbers as the run-time library reads them: sign, decimal or "$" / "0x" hex.
  const std::pair<std::string, int32_t> typed[] = {
      {"42", 42},         {"+42", 42},         {"-42", -42},        {"$2A", 42},
      {"$2a", 42},        {"-$2A", -42},       {"+$10", 16},        {"0x2A", 42},
      {"0X2a", 42},       {"-0x10", -16},      {"007", 7},          {"$7FFFFFFF", INT32_MAX},
      {"2147483647", INT32_MAX},               {"-2147483648", INT32_MIN},
      {"-$80000000", INT32_MIN},
  };
  // Each text is parsed with two defaults, 0 and 1, so a failure cannot pass by returning a
  // default that happens to equal the expected value.
  for (const auto& [text, value] : typed) {
    EXPECT_EQ(StrToIntDef(text, 0), value) << text;
    EXPECT_EQ(StrToIntDef(text, 1), value) << text;
  }
  // The sign must come before "$" or "0x", and the signed result must fit int32: "-$80000000"
  // gives INT32_MIN, while "$80000000" and "$FFFFFFFF" fall back to the default.
  for (const std::string text :
       {"", "+", "-", "$", "0x", "+-1", "-+1", "$-1", "$+1", "0x-1", "$$1", "$0x1", " 1", "1 ",
        "1.0", "$G", "2A", "2147483648", "-2147483649", "$80000000", "$FFFFFFFF", "4294967296",
        "1e3", "١"}) {
    EXPECT_EQ(StrToIntDef(text, 0), 0) << text;
    EXPECT_EQ(StrToIntDef(text, 1), 1) << text;
  }
  // The 64-bit reader follows the same rule at the INT64 limits.
  int64_t big = 0;
  EXPECT_TRUE(TryStrToInt64("+9223372036854775807", big));
  EXPECT_EQ(big, INT64_MAX);
  EXPECT_FALSE(TryStrToInt64("9223372036854775808", big));
}

// Upper-casing uses full Unicode mappings, so "ß" grows to "SS". Bytes that do not form valid
// UTF-8 (a lone \xFF, a cut-off \xC3, Latin-1 \xE9) are copied unchanged. ASCIIUpperCase changes
// only a to z.
TEST(CaseMapping, FullUnicodeAndStrayBytesKept) {
  EXPECT_EQ(UTF8UpperCase("straße"), "STRASSE");
  EXPECT_EQ(UTF8UpperCase("ärger"), "ÄRGER");
  EXPECT_EQ(UTF8LowerCase("ÄRGER Ω"), "ärger ω");
  EXPECT_EQ(UTF8UpperCase("a\xFF"
                          "b\xC3"),
            "A\xFF"
            "B\xC3");
  EXPECT_EQ(UTF8UpperCase("é\xE9z"), "É\xE9Z");
  // Built with explicit lengths so the embedded NUL is part of the text, and the mapping continues
  // past it.
  EXPECT_EQ(UTF8UpperCase(std::string("a\0b", 3)), std::string("A\0B", 3));
  EXPECT_EQ(UTF8UpperCase(std::string("é\0b", 4)), std::string("É\0B", 4));
  EXPECT_EQ(ASCIIUpperCase("äb"), "äB");
}

TEST(CaseMapping, SameAsPythonUpper) {
  std::mt19937 rng(103);
  // Latin, Greek, Cyrillic, Armenian and the ligatures that grow when upper-cased.
  const std::pair<char32_t, char32_t> ranges[] = {{0x20, 0x7E},    {0xA0, 0x24F},  {0x370, 0x3FF},
                                                  {0x400, 0x52F},  {0x531, 0x587}, {0x1E00, 0x1FFF},
                                                  {0xFB00, 0xFB06}};
  // Writes a code point as UTF-8 in one to three bytes. That is enough because every range above
  // ends below 0x10000.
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
  // The script decodes each line as UTF-8, applies str.upper and prints the result in hex, one
  // line per text.
  const auto lines = python_judge::Lines(python_judge::RunPython(R"(
import sys
for line in sys.stdin:
    print(bytes.fromhex(line.strip()).decode("utf-8").upper().encode("utf-8").hex())
)",
                                                                 input));
  ASSERT_EQ(lines.size(), texts.size());
  // All mismatches are counted, but only the first ten are reported in detail, to keep the output
  // short.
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
  // The masks use only "*", "?" and letters, never "[", so fnmatchcase's bracket classes never
  // arise and both sides judge the same syntax.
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

// The cast treats every integer from sizeTypeBestUnit to sizeTypeTB as an enumerator. Each name
// parses back to its value. Any other spelling (other case, a leading blank, "Bytes", empty)
// returns the given default.
TEST(SizeType, WordsRoundTripAndExactMatchOnly) {
  for (int32_t i = sizeTypeBestUnit; i <= sizeTypeTB; ++i) {
    const auto t = static_cast<TSizeType>(i);
    EXPECT_EQ(StrToSizeType(SizeTypeToStr(t), sizeTypeGB), t);
  }
  EXPECT_EQ(SizeTypeToStr(sizeTypeBestUnit), "BestUnit");
  for (const char* text : {"kb", " KB", "Bytes", "", "Tb"})
    EXPECT_EQ(StrToSizeType(text, sizeTypeMB), sizeTypeMB) << text;
  EXPECT_EQ(BoolToInt(true), 1);
  EXPECT_EQ(BoolToDigit(false), "0");
  EXPECT_EQ(BoolToDigit(true), "1");
}

// exact compares whole strings; otherwise the array element must contain the text. orContained
// also accepts an element contained in the text ("za" holds "a", index 1). ignoreCase folds
// non-ASCII letters too ("ärger" finds "ÄRGER"). The first match wins, and -1 means none. An empty
// text finds "" only with exact.
TEST(IndexOfStr, Table) {
  const TStrArray arr{"xaby", "a", "ÄRGER", ""};
  struct Case {
    std::string text;
    bool exact, ignoreCase, orContained;
    int32_t index;
  } cases[] = {
      {"ab", false, false, false, 0},  {"ab", true, false, false, -1},
      {"za", false, false, true, 1},   {"za", false, false, false, -1},
      {"ärger", true, true, false, 2}, {"ärger", true, false, false, -1},
      {"rge", false, true, false, 2},  {"", false, false, true, -1},
      {"", true, false, false, 3},     {"a", true, false, false, 1},
      {"qq", false, false, true, -1},  {"XAB", false, true, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IndexOfStr(arr, c.text, c.exact, c.ignoreCase, c.orContained), c.index)
        << "'" << c.text << "' " << c.exact << c.ignoreCase << c.orContained;
}

// The last argument picks the side. When it is true, the array holds masks tried against the text;
// when it is false, the text is a mask tried against each element. Case-sensitively, "*.txt" fails
// on "report.TXT", so the catch-all "*" at index 2 wins. With ignoreCase, index 1 wins first. An
// empty mask matches only the empty string.
TEST(IndexOfWildcardMatch, MasksOnEitherSide) {
  const TStrArray masks{"*.doc", "*.txt", "*"};
  EXPECT_EQ(IndexOfWildcardMatch(masks, "report.TXT", false, true), 2);
  EXPECT_EQ(IndexOfWildcardMatch(masks, "report.TXT", true, true), 1);
  EXPECT_EQ(IndexOfWildcardMatch({"a", ""}, "", false, true), 1);
  EXPECT_EQ(IndexOfWildcardMatch({"a", ""}, "b", false, true), -1);
  const TStrArray names{"a.doc", "b.txt", ""};
  EXPECT_EQ(IndexOfWildcardMatch(names, "?.txt", false, false), 1);
  EXPECT_EQ(IndexOfWildcardMatch(names, "", false, false), 2);
  EXPECT_EQ(IndexOfWildcardMatch(names, "*", false, false), 0);
}

// Texts are ordered by their UTF8UpperCase forms compared as bytes, so "Ä" (lead byte 0xC3) sorts
// after "Z". The keys are checked instead of the texts because items with equal keys, like "a" and
// "A", may end in either order.
TEST(Sorting, TextsByUpperCaseFormsIntegersByValue) {
  TStrArray texts{"b", "ä", "A", "Z", "straße", "STRASSE", "a"};
  SortStrArray(texts);
  TStrArray keys;
  for (const std::string& t : texts) keys.push_back(UTF8UpperCase(t));
  EXPECT_EQ(keys, (TStrArray{"A", "A", "B", "STRASSE", "STRASSE", "Z", "Ä"}));

  TIntStrArray pairs{{1, "b"}, {2, "C"}, {3, "a"}};
  SortIntStrArray(pairs);
  EXPECT_EQ(pairs, (TIntStrArray{{3, "a"}, {1, "b"}, {2, "C"}}));

  TIntArray ints{5, INT32_MIN, -1, INT32_MAX, 0, 5};
  SortIntArray(ints);
  EXPECT_EQ(ints, (TIntArray{INT32_MIN, -1, 0, 5, 5, INT32_MAX}));
}

// UniqueIntArray returns a new array and leaves its input as it was. Both inputs below hold 37
// distinct values, so the input length (74 versus 75) picks the order, not the number of distinct
// values.
TEST(UniqueIntArray, FirstOccurrenceOrderUpTo74ThenAscending) {
  const TIntArray in{3, 1, 3, 2};
  EXPECT_EQ(UniqueIntArray(in), (TIntArray{3, 1, 2}));
  EXPECT_EQ(in, (TIntArray{3, 1, 3, 2}));
  TIntArray small, large;
  for (int32_t i = 0; i < 74; ++i) small.push_back(100 - i % 37);
  EXPECT_EQ(UniqueIntArray(small).front(), 100);
  EXPECT_EQ(UniqueIntArray(small).size(), 37u);
  for (int32_t i = 0; i < 75; ++i) large.push_back(100 - i % 37);
  const TIntArray u = UniqueIntArray(large);
  EXPECT_EQ(u.size(), 37u);
  EXPECT_TRUE(std::is_sorted(u.begin(), u.end()));
}

// FillStrArray replaces the contents, and a negative count leaves it empty. FillBoolArray returns
// the index of the last element, count - 1, so 0 and -7 both give -1.
TEST(FillAndSet, NegativeCountIsZero) {
  TStrArray s{"x"};
  FillStrArray(s, 3, "v");
  EXPECT_EQ(s, (TStrArray{"v", "v", "v"}));
  FillStrArray(s, -4, "v");
  EXPECT_TRUE(s.empty());
  TBooleanArray b{true};
  EXPECT_EQ(FillBoolArray(b, 2, true), 1);
  EXPECT_EQ(b, (TBooleanArray{true, true}));
  EXPECT_EQ(FillBoolArray(b, 0, true), -1);
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(FillBoolArray(b, -7, true), -1);
  EXPECT_TRUE(b.empty());
  TIntArray ints{1, 2};
  SetIntArrayToValue(ints, 9);
  EXPECT_EQ(ints, TIntArray{9});
}

// AddToPositiveValues changes only values above zero and AddToNegativeValues only values below,
// both wrapping: INT32_MAX + 1 becomes INT32_MIN, which the second call then wraps to INT32_MAX.
// Zero is never touched.
TEST(IntegerSums, WrapModulo2To32) {
  EXPECT_EQ(SumIntArray({}), 0);
  EXPECT_EQ(SumIntArray({INT32_MAX, 1}), INT32_MIN);
  EXPECT_EQ(SumIntArray({INT32_MIN, -1, 5}), INT32_MIN + 4);
  TIntArray ints{INT32_MAX, 0, -1, INT32_MIN};
  EXPECT_TRUE(AddToPositiveValues(ints, 1));
  EXPECT_EQ(ints, (TIntArray{INT32_MIN, 0, -1, INT32_MIN}));
  EXPECT_TRUE(AddToNegativeValues(ints, -1));
  EXPECT_EQ(ints, (TIntArray{INT32_MAX, 0, -2, INT32_MAX}));
}

// The first separator after the first number splits, so "3--5" gives 3 and -5. A leading "-" is
// taken as the separator, which makes "-3-5" fail. min may exceed max. On failure both outputs are
// set to 0, replacing the starting 42.
TEST(SplitRange, Table) {
  struct Case {
    std::string text;
    bool ok;
    int32_t min, max;
  } cases[] = {
      {"10 - 20", true, 10, 20}, {"7-3", true, 7, 3},    {"3--5", true, 3, -5},
      {"5-", false, 0, 0},       {"-3-5", false, 0, 0},  {"x-2", false, 0, 0},
      {"12", false, 0, 0},       {"1-2-3", false, 0, 0},
  };
  for (const Case& c : cases) {
    int32_t lo = 42, hi = 42;
    EXPECT_EQ(SplitRange(c.text, "-", lo, hi), c.ok) << c.text;
    EXPECT_EQ(lo, c.min) << c.text;
    EXPECT_EQ(hi, c.max) << c.text;
  }
}

// Pieces split at "," or ";", and non-numeric ones are skipped. A range expands inclusively in
// ascending order whichever end comes first ("9-8" gives 8, 9). A piece starting with "-" is no
// range here. Adding applies to values above or below zero only. Without sort, unique keeps first
// occurrences. The 99 disappears, so the output is cleared first.
TEST(ParseIntList, Table) {
  struct Case {
    std::string text;
    bool sort, unique;
    int32_t addPos, addNeg;
    TIntArray values;
  } cases[] = {
      {"1;3, 5-7 , x, 9-8", false, false, 0, 0, {1, 3, 5, 6, 7, 8, 9}},
      {"", true, true, 5, 5, {}},
      {"1, 0, -2", false, false, -1, 0, {0, 0, -2}},
      {" 4 ", false, false, 0, 0, {4}},
      {"3,1,3,2", true, true, 0, 0, {1, 2, 3}},
      {"3,1,3,2", false, true, 0, 0, {3, 1, 2}},
      {"5, -2", false, false, 0, -1, {5, -3}},
      // Ranges are counted in 64 bits: a huge one is skipped, one at the top stops there.
      {"5, 1-2000000000, 7", false, false, 0, 0, {5, 7}},
      {"-5-2147483647", false, false, 0, 0, {}},
      {"2147483646-2147483647", false, false, 0, 0, {2147483646, 2147483647}},
      {"2147483647-2147483645", false, false, 0, 0, {2147483645, 2147483646, 2147483647}},
      {"-2147483648--2147483647", false, false, 0, 0, {}},
      {"0--2147483648", false, false, 0, 0, {}},
      // The adding steps wrap.
      {"2147483647, -3", false, false, 1, 0, {INT32_MIN, -3}},
      {"-2147483648, 4", false, false, 0, -1, {INT32_MAX, 4}},
  };
  for (const Case& c : cases) {
    TIntArray ints{99};
    ParseIntList(ints, c.text, c.sort, c.unique, c.addPos, c.addNeg);
    EXPECT_EQ(ints, c.values) << c.text;
  }
}

// Ranges may add at most 1,000,000 values across the whole list. A range that would pass the cap
// is dropped whole, and the call returns false. Single values still go in, which is why 8 and 20
// remain. An optional last argument sets a smaller budget: "1-10" fits 10 exactly and "1-11" does
// not.
TEST(ParseIntList, CapsTheValuesRangesAdd) {
  TIntArray ints;
  ParseIntList(ints, "1-1000000", false, false, 0, 0);
  EXPECT_EQ(ints.size(), 1000000u);
  EXPECT_EQ(ints.back(), 1000000);
  ParseIntList(ints, "1-1000001", false, false, 0, 0);
  EXPECT_TRUE(ints.empty());
  // The cap holds for the whole list, so many short ranges cannot add up to gigabytes.
  EXPECT_FALSE(ParseIntList(ints, "0-599999, 0-599999, 8", false, false, 0, 0));
  // 600000 values come from the first range, and the second would exceed the cap, so only 8 is
  // added after it.
  EXPECT_EQ(ints.size(), 600001u);
  EXPECT_EQ(ints.back(), 8);
  // A caller's smaller budget caps the ranges the same way; single values are not ranges.
  EXPECT_TRUE(ParseIntList(ints, "1-10, 20", false, false, 0, 0, 10));
  EXPECT_EQ(ints.size(), 11u);
  EXPECT_FALSE(ParseIntList(ints, "1-11, 20", false, false, 0, 0, 10));
  EXPECT_EQ(ints, TIntArray{20});
}

// RemoveDoubleSpaces collapses only runs of spaces and leaves the tabs. CollapseWhitespace turns
// each whitespace run into one space, but a leading run is dropped, so text of only whitespace
// becomes "". FilterAlphaNum keeps only ASCII letters and digits in every combination shown,
// dropping "é", "-" and "_". FirstDigitRun returns the first run of digits.
TEST(TextFilters, Table) {
  EXPECT_EQ(RemoveDoubleSpaces("  a   b\t\t c  "), " a b\t\t c ");
  EXPECT_EQ(CollapseWhitespace("\t a\n\nb "), "a b ");
  EXPECT_EQ(CollapseWhitespace(" \r\n"), "");
  EXPECT_EQ(CompactWhitespace("\n\n  Title\t\tline\r\n"), "Title line ");
  EXPECT_EQ(RemoveDigits("a1b22é3"), "abé");
  EXPECT_EQ(FilterAlphaNum("a1-B2é_c", true, true, true, false), "a1B2c");
  EXPECT_EQ(FilterAlphaNum("a1-B2é_c", false, false, true, true), "AC");
  EXPECT_EQ(FilterAlphaNum("a1-B2é_c", true, true, false, false), "1B2");
  EXPECT_EQ(FirstDigitRun("v12.34"), "12");
  EXPECT_EQ(FirstDigitRun("none"), "");
  EXPECT_EQ(FirstDigitRun("9"), "9");
}

// Words are separated by spaces, CR/LF and the punctuation ",", ".", "!" and "?", but not by a
// tab, so "a\tb" counts as one word.
TEST(CountWords, Table) {
  const std::pair<std::string, int32_t> cases[] = {
      {"Hello world", 2}, {"Hello world.", 2}, {"", 0},        {"a,b c", 2},
      {"  ", 0},          {"a\tb", 1},         {"x!y?z.w", 4}, {"\r\nend", 1},
  };
  for (const auto& [text, words] : cases) EXPECT_EQ(CountWords(text), words) << text;
}

// Tab, CR, LF, \x0B, \x0C, \x15, \x1A and bytes at or above 0x80 count as text. NUL and the other
// control bytes below 0x20 mark the text as binary.
TEST(ContainsBinaryChars, ControlBytesOtherThanTextOnes) {
  EXPECT_FALSE(ContainsBinaryChars("a\tb\r\n\x0B\x0C\x15\x1A\xFF é"));
  for (char c : {'\0', '\x08', '\x0E', '\x14', '\x16', '\x19', '\x1B', '\x1F'})
    EXPECT_TRUE(ContainsBinaryChars(std::string("ab") + c)) << int(c);
}

// The length counts UTF-8 characters, so "é" needs one pad, and a multi-byte pad such as "·" is
// copied whole. An empty pad or a width at or below the length returns the text unchanged.
TEST(PadLeft, CountsCharacters) {
  EXPECT_EQ(PadLeft("7", "0", 3), "007");
  EXPECT_EQ(PadLeft("1234", "0", 3), "1234");
  EXPECT_EQ(PadLeft("é", "0", 2), "0é");
  EXPECT_EQ(PadLeft("a", "·", 3), "··a");
  EXPECT_EQ(PadLeft("a", "", 3), "a");
  EXPECT_EQ(PadLeft("a", "0", -2), "a");
}

// CR and LF become "\\r" and "\\n". A backslash is doubled only when it is followed by "n" or "r",
// the case where it would read back as an escape. A lone backslash stays as it is.
TEST(EscapeLineBreaks, Table) {
  const std::pair<std::string, std::string> cases[] = {
      {"a\r\nb", "a\\r\\nb"},
      {"x\\ny", "x\\\\ny"},
      {"x\\r\ry", "x\\\\r\\ry"},
      {"plain", "plain"},
      {"", ""},
      {"\\", "\\"},
  };
  for (const auto& [text, escaped] : cases) EXPECT_EQ(EscapeLineBreaks(text), escaped) << text;
}

// A whole character is replaced when its code point is above the limit. At 65536, "€" (0x20AC)
// stays and the emoji goes. Invalid or cut-off byte sequences are never replaced.
TEST(Utf8Characters, ReplaceAboveFirstAndLast) {
  EXPECT_EQ(ReplaceCharsAbove("a€😀b", 65536, "?"), "a€?b");
  EXPECT_EQ(ReplaceCharsAbove("a€😀b", 0x7F, "?"), "a??b");
  EXPECT_EQ(ReplaceCharsAbove("a\xFF\xF0\x9F", 0x7F, "?"), "a\xFF\xF0\x9F");
  // The last character is found by its lead byte. A stray continuation byte with no lead is
  // returned alone, so four \xA9 bytes give only one.
  const std::pair<std::string, std::string> last[] = {
      {"aé", "é"},
      {"a", "a"},
      {"ab", "b"},
      {"", ""},
      {"x😀", "😀"},
      {"a\xA9", "\xA9"},
      {"\xA9\xA9\xA9\xA9", "\xA9"},
  };
  for (const auto& [text, ch] : last) EXPECT_EQ(LastUTF8Char(text), ch) << text;
  // A lead byte whose continuation bytes are missing or invalid is returned alone, as "\xE2" from
  // "\xE2\x82" shows.
  const std::pair<std::string, std::string> first[] = {
      {"éa", "é"},
      {"a", "a"},
      {"", ""},
      {"€€", "€"},
      {"\xFF"
       "a",
       "\xFF"},
      {"\xE2\x82", "\xE2"},
  };
  for (const auto& [text, ch] : first) EXPECT_EQ(FirstUTF8Char(text), ch) << text;
}

// Width counts bytes, but a hard cut never splits a character, so "ééé" at width 3 gives one "é"
// per line. A break at a space drops the space, while a break at "-" keeps the dash at the line
// end. Leading and trailing spaces of " a " become empty lines.
TEST(WrapText, Table) {
  struct Case {
    std::string text;
    int32_t width;
    std::string breaks, result;
  } cases[] = {
      {"abcd", 3, "", "abc|d"},
      {"aa bb cc dd", 5, " ", "aa|bb|cc dd"},
      {"ab-cd-ef", 4, "-", "ab-|cd-|ef"},
      {"ééé", 3, "", "é|é|é"},  // a hard cut never splits a character
      {"€", 1, "", "€"},
      {"", 3, " ", ""},
      {"abc", 10, " ", "abc"},
      {" a ", 1, " ", "|a|"},
      // Widths below 1 mean no limit and must not loop.
      {" ab cd ", 0, " ", "ab cd"},
      {"ab cd", -3, " ", "ab cd"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WrapText(c.text, c.width, c.breaks, "|"), c.result) << c.text << " " << c.width;
}

// "\x01" never appears in the alphabet, so it can mark line ends without clashing. Each piece must
// fit the width in bytes or be one character wider than the width. Only spaces and line breaks may
// be removed, and every other byte must keep its order.
TEST(WrapText, KeepsEveryNonBlankByteAndTheWidth) {
  std::mt19937 rng(104);
  for (int i = 0; i < 3000; ++i) {
    const std::string text = RandomText(rng, {"a", "b", " ", "-", "é", "€", "\n"}, 40);
    const int32_t width = std::uniform_int_distribution<int32_t>(1, 12)(rng);
    TStrArray pieces;
    SplitText(pieces, "\x01", WrapText(text, width, " -", "\x01"));
    std::string joined;
    for (const std::string& p : pieces) {
      EXPECT_TRUE(p.size() <= static_cast<size_t>(width) || UTF8Length(p) == 1)
          << "'" << text << "' width " << width << " piece '" << p << "'";
      joined += p;
    }
    EXPECT_EQ(ReplaceAll(ReplaceAll(joined, " ", ""), "\n", ""),
              ReplaceAll(ReplaceAll(text, " ", ""), "\n", ""));
  }
}

// WrapLines replaces the output. Lines that fit and contain no line break pass through, and an
// embedded "\n" always splits. Passing the same array as input and output gives the same result.
TEST(WrapLines, WrapsLongLinesAndLinesWithBreaks) {
  TStrArray lines{"short", "aaa bbb ccc", "x\ny"};
  TStrArray out{"old"};
  WrapLines(out, lines, 8, " ");
  EXPECT_EQ(out, (TStrArray{"short", "aaa bbb", "ccc", "x", "y"}));
  WrapLines(lines, lines, 8, " ");  // the same array on both sides
  EXPECT_EQ(lines, out);
  WrapLines(out, {"ééé"}, 3, " ");  // three characters fit a width of three
  EXPECT_EQ(out, TStrArray{"ééé"});
}

// A placeholder here is "%", one or more "0" and the tail "num%". Each call replaces found, and
// the last argument true drops repeats. After a failed try, scanning resumes at the character that
// broke it.
TEST(NumberPlaceholders, FindAndReplace) {
  TStrArray found{"old"};
  FindPlaceholders(found, "%%0num%", '%', '0', "num%", false);
  EXPECT_TRUE(found.empty());
  FindPlaceholders(found, "a%0num%b%00num%%0num%%num%", '%', '0', "num%", false);
  EXPECT_EQ(found, (TStrArray{"%0num%", "%00num%", "%0num%"}));
  FindPlaceholders(found, "a%0num%b%00num%%0num%", '%', '0', "num%", true);
  EXPECT_EQ(found, (TStrArray{"%0num%", "%00num%"}));
  FindPlaceholders(found, "%0nu%0num%", '%', '0', "num%", false);
  EXPECT_TRUE(found.empty());  // the "%" that broke the first try begins nothing

  // The number is padded to one digit more than the count of "0": "%0000num%" holds four and gives
  // 00005. A wider number is never cut, so 1234 stays whole.
  const std::pair<std::string, std::string> cases[] = {
      {"%num%", "5"},
      {"%00num%", "005"},
      {"a%num%b%0num%", "a5b05"},
      {"no placeholder", "no placeholder"},
      {"%0000num%", "00005"},
  };
  for (const auto& [text, result] : cases) EXPECT_EQ(ReplaceNumPlaceholders(text, 5), result);
  EXPECT_EQ(ReplaceNumPlaceholders("%0num%", 1234), "1234");
  // The expected values fit a width taken from the digits of the third argument: 250 has three, so
  // 7 becomes "007" at both places. 9 has one, so 1234 stays whole.
  EXPECT_EQ(ReplaceAbsNumPlaceholder("f%abs0num%-%abs0num%", 7, 250), "f007-007");
  EXPECT_EQ(ReplaceAbsNumPlaceholder("%abs0num%", 1234, 9), "1234");
}

// The separators are global, and the tests change them, so both SetUp and TearDown restore "." as
// decimal and "," as thousands to keep tests from affecting each other.
class Numbers : public ::testing::Test {
 protected:
  void SetUp() override { SetNumberSeparators(".", ","); }
  void TearDown() override { SetNumberSeparators(".", ","); }
};

// Either "." or "," reads as the decimal sign whatever the setting, and so does "٫". Only one
// decimal sign may appear, so grouped numbers like "1,234.5" fail. Blanks around the number are
// trimmed, and an exponent is read. inf, nan, hex, doubled signs and an overflowing 1e5000 all
// return the default -1, which no valid row uses.
TEST_F(Numbers, StrToFloatAnySep) {
  struct Case {
    std::string decimal, text;
    long double value;
  } cases[] = {
      {".", " 3,5 ", 3.5L}, {",", "3.5", 3.5L},   {",", "3,5", 3.5L},    {".", "1,234.5", -1},
      {".", "abc", -1},     {".", "", -1},        {".", "+2.25", 2.25L}, {".", "-.5", -0.5L},
      {".", "inf", -1},     {".", "nan", -1},     {".", "+-1", -1},      {".", "1e3", 1000},
      {".", "1e5000", -1},  {".", "0x10", -1},    {".", "1.5.", -1},     {".", "- 1", -1},
      {"٫", "2٫5", 2.5L},   {",", "1.234,5", -1}, {".", "5.", 5},        {".", "--1", -1},
      // The Arabic decimal sign is read under every locale, still as the only sign.
      {".", "3٫5", 3.5L},   {",", "3٫5", 3.5L},   {"٫", "3.5", 3.5L},    {"٫", "3,5", 3.5L},
      {".", "1٫234.5", -1}, {".", "3٫5.0", -1},   {",", "3,5٫0", -1},    {"٫", "3٫5٫0", -1},
  };
  for (const Case& c : cases) {
    SetNumberSeparators(c.decimal, " ");
    EXPECT_EQ(StrToFloatAnySep(c.text, -1), c.value) << "'" << c.text << "' " << c.decimal;
  }
}

// 0.125 is exact in binary, so it is a true halfway case and goes to "0.12". -999.5 goes to the
// even 1000, then gets grouped with the current thousands sign.
TEST_F(Numbers, FormatFixedRoundsHalvesToEven) {
  EXPECT_EQ(FormatFixed(2.5, 0, false), "2");
  EXPECT_EQ(FormatFixed(3.5, 0, false), "4");
  EXPECT_EQ(FormatFixed(0.125, 2, false), "0.12");
  EXPECT_EQ(FormatFixed(1234567.891, 2, true), "1,234,567.89");
  EXPECT_EQ(FormatFixed(-999.5, 0, true), "-1,000");
  SetNumberSeparators(",", ".");
  EXPECT_EQ(FormatFixed(1234.5, 1, true), "1.234,5");
}

// Below 1000 the size is printed in bytes. From 1000 up it is divided by 1024 per unit, so 1000
// shows as 0.977 KB, always with three decimals. TB is the largest unit, and larger values are
// grouped: INT64_MAX / 2^40 is just under 8388608.
TEST_F(Numbers, FormatSizeShort) {
  const std::pair<int64_t, std::string> cases[] = {
      {999, "999 Byte"},
      {0, "0 Byte"},
      {1000, "0.977 KB"},
      {1024, "1.000 KB"},
      {1088, "1.062 KB"},  // 1.0625: an exact half goes to the even digit
      {1216, "1.188 KB"},  // 1.1875
      {999999, "976.562 KB"},
      {1000000, "0.954 MB"},
      {1000000000, "0.931 GB"},
      {1000000000000, "0.909 TB"},
      {1000000000000000000, "909,494.702 TB"},
      {INT64_MAX, "8,388,608.000 TB"},
      {-2048, "-2.000 KB"},
  };
  for (const auto& [size, text] : cases) EXPECT_EQ(FormatSizeShort(size), text) << size;
  SetNumberSeparators(",", ".");
  EXPECT_EQ(FormatSizeShort(1000000000000000000), "909.494,702 TB");
}

// BestUnit steps by 1024 and stays at the largest unit with a value of at least 1, so 1023 stays
// in bytes and 2^40 - 1 shows 1023 GB. With zero decimals the fraction is dropped, and -5 bytes in
// KB print as "0 KB" without a sign. unit false omits the suffix.
TEST_F(Numbers, FormatSize) {
  struct Case {
    int64_t size;
    TSizeType type;
    int32_t decimals;
    bool unit, thousands;
    std::string text;
  } cases[] = {
      {1536, sizeTypeBestUnit, 0, true, false, "1 KB"},
      {1536, sizeTypeBestUnit, 2, true, false, "1.50 KB"},
      {1023, sizeTypeBestUnit, 2, true, false, "1023 Byte"},
      {1536, sizeTypeBestUnit, 2, false, false, "1.50"},
      {1572863, sizeTypeMB, 0, true, false, "1 MB"},  // cut, not rounded
      {1572863, sizeTypeMB, 1, true, false, "1.5 MB"},
      {1234567, sizeTypeByte, 0, true, true, "1,234,567 Byte"},
      {5368709120, sizeTypeKB, 0, true, true, "5,242,880 KB"},
      {5368709120, sizeTypeKB, 0, true, false, "5242880 KB"},
      {uint64_t{1} << 40, sizeTypeBestUnit, 0, true, false, "1 TB"},
      {(int64_t{1} << 40) - 1, sizeTypeBestUnit, 0, true, false, "1023 GB"},
      {(int64_t{1} << 20) * 3, sizeTypeGB, 4, true, false, "0.0029 GB"},
      {1, sizeTypeKB, 10, true, false, "0.0009765625 KB"},
      {-1536, sizeTypeBestUnit, 0, true, false, "-1 KB"},
      {-5, sizeTypeKB, 0, true, false, "0 KB"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatSize(c.size, c.type, c.decimals, c.unit, c.thousands), c.text) << c.size;
}

// Mode 2 prints the reduced ratio and mode 1 the quotient with two decimals. Mode 0 gave "16:9"
// for 1920x1080 but the quotient for 1366x768, whose reduced form is 683:384. largerFirst puts the
// larger side first. A zero side gives "". Signs are ignored, and INT32_MIN is handled by
// magnitude, giving 1073741824:1.
TEST_F(Numbers, FormatAspectRatio) {
  struct Case {
    int32_t w, h, mode;
    bool largerFirst;
    std::string text;
  } cases[] = {
      {1920, 1080, 0, false, "16:9"},
      {1080, 1920, 0, true, "16:9"},
      {1080, 1920, 0, false, "9:16"},
      {1366, 768, 0, false, "1.78"},
      {1366, 768, 2, false, "683:384"},
      {1366, 768, 1, false, "1.78"},
      {768, 1366, 1, true, "1.78"},
      {768, 1366, 1, false, "0.56"},
      {768, 1366, 0, true, "1.78"},
      {768, 1366, 2, true, "683:384"},
      {0, 5, 0, false, ""},
      {5, 0, 1, false, ""},
      {5, 5, 1, false, "1.00"},
      {5, 5, 0, false, "1:1"},
      {800, 600, 0, true, "4:3"},
      {-1920, 1080, 0, false, "16:9"},
      {INT32_MIN, 2, 0, false, "1073741824:1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatAspectRatio(c.w, c.h, c.mode, c.largerFirst, ":"), c.text)
        << c.w << "x" << c.h << " mode " << c.mode << " " << c.largerFirst;
  // The quotient follows the current decimal sign, while the separator argument is placed between
  // the two terms as given.
  SetNumberSeparators(",", ".");
  EXPECT_EQ(FormatAspectRatio(1366, 768, 1, false, " / "), "1,78");
  EXPECT_EQ(FormatAspectRatio(1920, 1080, 0, false, " / "), "16 / 9");
}

// math.gcd is never negative and gives 0 for (0, 0), so the expected text is compared with the
// decimal form of GreatestCommonDivisor.
TEST(GreatestCommonDivisor, SameAsPythonMathGcd) {
  std::mt19937 rng(105);
  std::vector<std::pair<int32_t, int32_t>> cases{{0, 0}, {0, 7}, {-12, 18}, {INT32_MAX, 1}};
  // The lower bound skips INT32_MIN, whose magnitude does not fit in int32. The third kind of case
  // shares the factor f * 977, so results are usually large rather than 1.
  std::uniform_int_distribution<int32_t> any(INT32_MIN + 1, INT32_MAX), small(-60, 60);
  for (int i = 0; i < 1500; ++i) {
    const int32_t f = small(rng);
    cases.emplace_back(any(rng), any(rng));
    cases.emplace_back(small(rng), small(rng));
    cases.emplace_back(f * small(rng) * 977, f * small(rng) * 977);
  }
  std::string input;
  for (const auto& [a, b] : cases) input += std::to_string(a) + " " + std::to_string(b) + "\n";
  const auto lines = python_judge::Lines(python_judge::RunPython(R"(
import sys, math
for line in sys.stdin:
    a, b = map(int, line.split())
    print(math.gcd(a, b))
)",
                                                                 input));
  ASSERT_EQ(lines.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(std::to_string(GreatestCommonDivisor(cases[i].first, cases[i].second)), lines[i])
        << cases[i].first << " " << cases[i].second;
}

// ==== end of arrays, texts and numbers ====
