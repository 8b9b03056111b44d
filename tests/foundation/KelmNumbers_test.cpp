/*
 * Tests ConvertNumberBase and the TBigNumber digit arithmetic behind it: a table of edge cases,
 * refused bases, a base-62 round trip, raw digit operations with and without normalising, and a
 * comparison with Python's int() on long random numbers. TBigNumber keeps its digits least
 * significant first.
 */
#include "foundation/KelmNumbers.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <stdexcept>

#include "common/PythonJudge.h"

TEST(ConvertNumberBase, Cases) {
  struct Case {
    const char* text;
    int from, to;
    const char* expected;
  };
  // Above base 36, upper and lower case are distinct digits (Z is 35, z is 61); at 36 and below
  // both read as 35. "1-1" reads as digits 1, 0, 1, so 101, or 65 in hex; 2^64 needs 17 hex
  // digits, beyond 64-bit range.
  const Case cases[] = {
      {"FF", 16, 10, "255"},
      {"ff", 16, 10, "255"},
      {"255", 10, 16, "FF"},
      {"11111111", 2, 16, "FF"},
      {"", 10, 16, "0"},
      {"0", 10, 16, "0"},
      {"000", 10, 2, "0"},
      {"123", 10, 10, "123"},
      {"007", 10, 10, "007"},  // same base keeps the digits as given
      {"007", 10, 16, "7"},
      {" \t1A\r\n", 16, 10, "26"},  // blanks and control characters trimmed
      {"z", 62, 10, "61"},
      {"Z", 62, 10, "35"},
      {"z", 36, 10, "35"},
      {"Z", 36, 10, "35"},
      {"1-1", 10, 10, "101"},  // a non-digit counts 0
      {"1-1", 10, 16, "65"},
      {"19", 8, 10, "17"},   // a digit at or above the base counts with its value
      {"1Z", 16, 16, "33"},  // 1 * 16 + 35, carried
      {"18446744073709551616", 10, 16, "10000000000000000"},
      {"10", 10, 62, "A"},
      {"61", 10, 62, "z"},
      {"62", 10, 62, "10"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ConvertNumberBase(c.text, c.from, c.to), c.expected)
        << c.text << " " << c.from << "->" << c.to;
}

TEST(ConvertNumberBase, RefusesBasesOutside2To62) {
  for (int bad : {-1, 0, 1, 63, 256}) {
    EXPECT_EQ(ConvertNumberBase("101", bad, 10), "") << bad;
    EXPECT_EQ(ConvertNumberBase("101", 10, bad), "") << bad;
    EXPECT_THROW(TBigNumber{bad}, std::invalid_argument) << bad;
  }
  TBigNumber n(10);
  EXPECT_THROW(n.LoadFromString("1", 1), std::invalid_argument);
  // z in base 62 is 61, which is 111101 in binary.
  EXPECT_EQ(ConvertNumberBase("z", 62, 2), "111101");
}

TEST(ConvertNumberBase, Base62RoundTrip) {
  const std::string hex = "0123456789ABCDEF0F1E2D3C4B5A69788796A5B4C3D2E1F0FEDCBA9876543210";
  const std::string b62 = ConvertNumberBase(hex, 16, 62);
  EXPECT_LT(b62.size(), hex.size());
  EXPECT_EQ(ConvertNumberBase(b62, 62, 16), hex.substr(1));  // the leading zero goes
}

TEST(TBigNumber, Operations) {
  TBigNumber n(10);
  EXPECT_EQ(n.AsString(), "0");
  EXPECT_EQ(n.Base(), 10);
  n.AddInt(987);
  EXPECT_EQ(n.GetDigits(), (std::vector<int32_t>{7, 8, 9}));
  n.MultiplyBy(1000);
  // AddDigits also takes digits least significant first: {5, 9, 9, 9} is 9995.
  n.AddDigits({5, 9, 9, 9});  // 987000 + 9995
  EXPECT_EQ(n.AsString(), "996995");
  // LoadFromString adds the parsed value to the current one: 996995 + 5 = 997000.
  n.LoadFromString("5", 10);
  EXPECT_EQ(n.AsString(), "997000");

  TBigNumber raw(16);
  raw.AutoNormalize = false;
  raw.AddInt(300);
  raw.MultiplyBy(3);
  // With AutoNormalize off, 300 × 3 stays one oversized digit of 900.
  EXPECT_EQ(raw.Digits, (std::vector<int32_t>{900}));
  raw.Normalize();
  // Normalize carries in base 16: 900 = 3 × 256 + 8 × 16 + 4.
  EXPECT_EQ(raw.AsString(), "384");
}

using python_judge::RunPython;

// Python's int() and a plain digit writer judge long random numbers in bases 2 to 36.
TEST(ConvertNumberBase, AgreesWithPythonOnLongNumbers) {
  const char* kScript = R"(import sys
D = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
def fmt(v, b):
    if v == 0: return "0"
    out = []
    while v: v, r = divmod(v, b); out.append(D[r])
    return "".join(reversed(out))
for line in sys.stdin:
    t, f, to = line.split()
    print(fmt(int(t, int(f)), int(to)))
)";
  // A fixed seed keeps the generated cases, and so any failure, repeatable.
  std::mt19937 rng(4711);
  std::ostringstream in;
  std::vector<std::tuple<std::string, int, int>> cases;
  for (int from = 2; from <= 36; ++from) {
    for (int rep = 0; rep < 2; ++rep) {
      int to = 2 + static_cast<int>(rng() % 35);
      if (to == from) to = to == 36 ? 2 : to + 1;  // same base keeps leading zeros
      const int len = 200 + static_cast<int>(rng() % 400);
      std::string text;
      for (int i = 0; i < len; ++i) {
        const int32_t v = static_cast<int32_t>(rng() % from);
        char c = DigitValueToChar(v)[0];
        // Bases up to 36 read letters in either case, so about half the letter digits are lowered.
        if (rng() % 2 && c >= 'A') c = static_cast<char>(c - 'A' + 'a');  // either case
        text += c;
      }
      // The second case of each base gets leading zeros, which the conversion must drop just as
      // Python's formatting does.
      if (rep == 1) text = "000" + text;
      cases.emplace_back(text, from, to);
      in << text << ' ' << from << ' ' << to << '\n';
    }
  }
  std::istringstream out(RunPython(kScript, in.str()));
  for (const auto& [text, from, to] : cases) {
    std::string expected;
    ASSERT_TRUE(std::getline(out, expected)) << "python3 gave too few lines";
    EXPECT_EQ(ConvertNumberBase(text, from, to), expected) << from << "->" << to;
  }
}
