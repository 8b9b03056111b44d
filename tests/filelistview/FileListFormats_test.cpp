/*
 * Tests the functions that turn file-list cell values into display text, each driven by a table of
 * inputs and expected strings under a TFileListDisplayOptions. The decimal and thousands
 * separators are program-wide state set through SetNumberSeparators. The fixture resets them to
 * "." and "," around every test, so tests that change them need no cleanup. One test runs a
 * python3 script through python_judge over random sizes and compares the size text with python's
 * formatting under both separator orders.
 */
#include "filelistview/FileListFormats.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <sstream>

#include "common/PythonJudge.h"

namespace {

// The number separators are the program's; each test sets its own and puts the defaults back.
class FileListCellTextFormats : public ::testing::Test {
 protected:
  // The first argument is the decimal separator and the second the thousands separator, as "1.000
  // KB" and "1,023 Byte" below show.
  void SetUp() override { SetNumberSeparators(".", ","); }
  void TearDown() override { SetNumberSeparators(".", ","); }
  // Default-constructed for each test. The python comparison relies on the defaults picking the
  // best unit with three decimals and a unit suffix.
  TFileListDisplayOptions opts_;
};

TEST_F(FileListCellTextFormats, Size) {
  struct Case {
    int64_t size;
    int32_t type;
    int32_t decimals;
    bool unit;
    const char* text;
  };
  // Type 0 picks the largest unit the size reaches, so 1024 gives 1.000 KB while 1023 stays in
  // bytes. Type 2 fixes KB: 1048576 / 1024 = 1024, with no decimals. TB is the top unit, so 1536
  // TB is not carried further. Types outside the unit range give empty text.
  const Case cases[] = {
      {1024, 0, 3, true, "1.000 KB"},
      {1023, 0, 3, true, "1,023 Byte"},
      {1023, 0, 7, true, "1,023 Byte"},  // decimals never touch byte counts
      {0, 0, 3, true, "0 Byte"},
      {1536, 0, 1, false, "1.5"},
      {1048576, 1, 3, true, "1,048,576 Byte"},
      {1048576, 2, 0, true, "1,024 KB"},
      {(int64_t{1} << 40) * 1536, 0, 2, true, "1,536.00 TB"},
      {5, 6, 3, true, ""},  // a size type beyond TB
      {5, -1, 3, true, ""},
  };
  for (const Case& c : cases) {
    opts_.FileSizeType = static_cast<TSizeType>(c.type);
    opts_.FileSizeDecimalPlaces = c.decimals;
    opts_.FileSizeIncludeUnit = c.unit;
    EXPECT_EQ(FileListSizeText(c.size, opts_), c.text) << c.size << " " << c.type;
  }
}

// 2,000 random sizes of every unit against python3's own formatting, with the separators
// "," and "." both ways round.
TEST_F(FileListCellTextFormats, SizeAgreesWithPython) {
  std::mt19937_64 rng(6206);
  std::vector<int64_t> sizes;
  std::ostringstream in;
  for (int i = 0; i < 2000; ++i) {
    const int level = static_cast<int>(rng() % 5);
    // level picks the bound. Level 2 gives top = 2^30, so those sizes lie below 1 GB and show as
    // Byte, KB or MB.
    const uint64_t top = uint64_t{1} << (10 * (level + 1));
    sizes.push_back(static_cast<int64_t>(rng() % top));
    in << sizes.back() << "\n";
  }
  // k climbs while n reaches the next power of 1024, up to TB. Bytes print as an integer with
  // thousands commas and other units with three decimals, so 1536 prints as 1.500 KB.
  const std::string out = python_judge::RunPython(
      "import sys\n"
      "units = [' Byte', ' KB', ' MB', ' GB', ' TB']\n"
      "for line in sys.stdin:\n"
      "    n = int(line)\n"
      "    k = 0\n"
      "    while k < 4 and n >= 1024 ** (k + 1):\n"
      "        k += 1\n"
      "    text = f'{n:,}' if k == 0 else f'{n / 1024 ** k:,.3f}'\n"
      "    print(text + units[k])\n",
      in.str());
  const std::vector<std::string> expected = python_judge::Lines(out);
  ASSERT_EQ(expected.size(), sizes.size());
  // Exchanging every comma and dot gives the expected text under swapped separators: 1,536.000 KB
  // becomes 1.536,000 KB.
  const auto swapped = [](std::string s) {
    for (char& c : s) c = c == ',' ? '.' : c == '.' ? ',' : c;
    return s;
  };
  for (size_t i = 0; i < sizes.size(); ++i) {
    SetNumberSeparators(".", ",");
    EXPECT_EQ(FileListSizeText(sizes[i], opts_), expected[i]);
    SetNumberSeparators(",", ".");
    EXPECT_EQ(FileListSizeText(sizes[i], opts_), swapped(expected[i]));
  }
}

TEST_F(FileListCellTextFormats, Date) {
  // The slashes of the format come out as DateSettings.DateSeparator, and ampm turns hour 21 into
  // 09 PM.
  opts_.DateFormat = "mm/dd/yy hh:nn:ss ampm";
  opts_.DateSettings.DateSeparator = "-";
  // 2024-01-15 21:05:07.
  const double value = 45306.0 + (21 * 3600 + 5 * 60 + 7) / 86400.0;
  EXPECT_EQ(FileListDateText(value, opts_), "01-15-24 09:05:07 PM");
  // Day 0 is a date not read yet or not found, not 12-30-99 12:00:00 AM.
  EXPECT_EQ(FileListDateText(0, opts_), "");
  // Only exactly 0 counts as no date; day 1 formats like any other value.
  EXPECT_EQ(FileListDateText(1, opts_), "12-31-99 12:00:00 AM");
}

TEST_F(FileListCellTextFormats, CustomNumbers) {
  const TStrArray items = {"zero", "one", "two"};
  struct Case {
    int64_t value;
    TFileListViewFormatType format;
    const char* text;
  };
  // ShowOption falls back to the number outside indexes 0 to 2. 3725 seconds are 1 h 2 min 5 s.
  // MSorHMS drops the hour field only below an hour, and leading-zero formats pad but never cut,
  // so 123 stays 123.
  const Case cases[] = {
      {-5, flvFormatDefault, "-5"},
      {1, flvFormatShowOption, "one"},
      {-1, flvFormatShowOption, "-1"},
      {3, flvFormatShowOption, "3"},  // as many as there are items: the number
      {(int64_t{1} << 32) + 2, flvFormatShowOption, "two"},  // the low 32 bits name it
      {int64_t{0xFFFFFFFF}, flvFormatShowOption, "-1"},
      {3725, flvFormatSecToHMS, "01:02:05"},
      {125, flvFormatSecToMSorHMS, "02:05"},
      {3725, flvFormatSecToMSorHMS, "01:02:05"},
      {1024, flvFormatBytesToBestUnit, "1.000 KB"},
      {7, flvFormatLeadingZeros2, "07"},
      {123, flvFormatLeadingZeros2, "123"},
      {7, flvFormatLeadingZeros3, "007"},
      {7, flvFormatLeadingZeros4, "0007"},
      {50, flvFormatPercentFromInt, "50 %"},
      {INT64_MIN, flvFormatPercentFromInt, "-9223372036854775808 %"},
      {9, static_cast<TFileListViewFormatType>(42), "9"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FileListCustomIntText(c.value, c.format, items, opts_), c.text) << c.value;
  // A file date after January 2038 is read whole, not from its low 32 bits.
  const int64_t in2100 = 4102444800 + 12 * 3600;
  // in2100 is above the 32-bit signed range, and the second expectation shows that truncating it
  // to int32_t would change the text.
  EXPECT_EQ(FileListCustomIntText(in2100, flvFormatFileDate, items, opts_),
            FormatFileDateDefault(in2100));
  EXPECT_NE(FileListCustomIntText(in2100, flvFormatFileDate, items, opts_),
            FormatFileDateDefault(static_cast<int32_t>(in2100)));
}

TEST_F(FileListCellTextFormats, FolderEncodingYesNoLineBreak) {
  // The default level gives the folder holding the file. Level 1 counts from the root, and a level
  // deeper than the path gives empty text.
  EXPECT_EQ(FileListFolderText("/home/user/docs/file.txt", opts_), "docs");
  opts_.FolderColumnLevel = 1;
  EXPECT_EQ(FileListFolderText("/home/user/docs/file.txt", opts_), "home");
  opts_.FolderColumnLevel = 9;
  EXPECT_EQ(FileListFolderText("/home/user/docs/file.txt", opts_), "");

  // BOM is added only when both flags are true.
  EXPECT_EQ(FileListEncodingText(65001, true, true), "UTF-8 BOM");
  EXPECT_EQ(FileListEncodingText(65001, true, false), "UTF-8");
  EXPECT_EQ(FileListEncodingText(65001, false, true), "UTF-8");
  EXPECT_EQ(FileListEncodingText(88591, false, false), "ISO-8859-1");
  EXPECT_EQ(FileListEncodingText(1252, false, false), "WIN-1252");

  opts_.StrYes = "Ja";
  EXPECT_EQ(FileListYesNoText(true, opts_), "Ja");
  EXPECT_EQ(FileListYesNoText(false, opts_), "No");

  // The whole key table of line-break kinds, and numbers outside it.
  struct Case {
    uint32_t kind;
    const char* text;
  };
  // Numbers outside the table, such as 5 and 0xFFFFFFFF, give UNKNOWN like kind 0.
  const Case cases[] = {
      {0, "UNKNOWN"}, {1, "AUTO"},    {2, "KEEP"},
      {3, "SYSTEM"},  {4, "BINARY"},  {7, "NOCHAR"},
      {9, "TAB"},     {10, "LF"},     {11, "VT"},
      {12, "FF"},     {13, "CR"},     {21, "NL"},
      {85, "NEL"},    {1310, "CRLF"}, {2028, "LS"},
      {2029, "PS"},   {5, "UNKNOWN"}, {0xFFFFFFFF, "UNKNOWN"},
  };
  for (const Case& c : cases) EXPECT_EQ(FileListLineBreakText(c.kind), c.text) << c.kind;
}

TEST_F(FileListCellTextFormats, FirstChars) {
  struct Case {
    const char* text;
    int32_t count;
    const char* excerpt;
  };
  // Line breaks, tabs and runs of blanks collapse to single blanks with leading ones dropped, and
  // count then limits UTF-8 characters. A count of zero or below gives empty text.
  const Case cases[] = {
      {"\r\n\r\n  Hello \t world\nagain", 60, "Hello world again"},
      {"\n\nHello world", 5, "Hello"},
      {"Hello world", 6, "Hello"},  // the cut ends on a blank: trimmed again
      {"Ärger über Öl", 3, "Ärg"},  // characters, not bytes
      {"abc", 0, ""},
      {"abc", -3, ""},
      {"", 60, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FileListFirstCharsText(c.text, c.count), c.excerpt) << c.text << " " << c.count;
}

// Any depth an untrusted file gives makes text, without undefined behaviour.
TEST_F(FileListCellTextFormats, ColorDepth) {
  struct Case {
    int32_t mode;
    bool unit;
    int32_t bits;
    const char* text;
  };
  // Mode 0 shows the bit count. Mode 1 shows 2^bits as exact integer text: 24 gives 16777216, -1
  // gives 0.5, which rounds to 0, and 1024 overflows a double, giving empty text. Mode 2 names
  // some depths and shows others as N bit.
  const Case cases[] = {
      {0, false, 24, "24"},
      {0, true, 24, "24 bit"},
      {0, true, INT32_MIN, "-2147483648 bit"},
      {1, true, 24, "16777216 Colors"},
      {1, false, 0, "1"},
      {1, false, 64, "18446744073709551616"},
      {1, false, -1, "0"},  // one half rounds to even
      {1, false, INT32_MIN, "0"},
      {1, false, 1023,
       "8988465674311579538646525953945123668089884894711532863671504057886633790275048156635423866"
       "1203768010560056939935696678829394884407208311246423715319737062188883946712432742638151109"
       "8006230470597265414760425028844190753411712314407369565552704136185816752553422931491199736"
       "22969239858152417678164812112068608"},
      {1, true, 1024, ""},  // beyond what a double holds
      {1, false, INT32_MAX, ""},
      {2, false, 1, "Monochrom"},
      {2, false, 16, "High Color"},
      {2, false, 15, "High Color"},
      {2, false, 24, "True Color"},
      {2, false, 42, "Deep Color"},
      {2, false, 8, "8 bit"},
      {2, false, 0, "0 bit"},
      {2, false, INT32_MAX, "2147483647 bit"},
      {3, true, 24, ""},
      {-1, true, 24, ""},
  };
  for (const Case& c : cases) {
    opts_.ColorDepthMode = c.mode;
    opts_.ColorDepthWithUnit = c.unit;
    EXPECT_EQ(FileListColorDepthText(c.bits, opts_), c.text) << c.mode << " " << c.bits;
  }
}

TEST_F(FileListCellTextFormats, Resolution) {
  struct Case {
    int32_t pixels, resolution, unit, mode;
    bool withUnit;
    const char* text;
  };
  // Modes 1 and 2 convert the stored unit: 100 dpc × 2.54 = 254 dpi, and 300 dpi / 2.54 ≈ 118 dpc.
  // Modes 3 and 4 give pixels / resolution in inches or cm: 300 / 150 dpi = 2.00 in = 5.08 cm, and
  // 300 / 150 dpc = 2.00 cm ≈ 0.79 in.
  const Case cases[] = {
      {300, 0, 1, 0, true, " "},         {300, 72, 1, 0, true, "72 dpi"},
      {300, 28, 2, 0, true, "28 dpc"},   {300, 72, 0, 0, true, "72"},
      {300, 72, 1, 0, false, "72"},      {300, 72, 0, 1, true, "72 dpi"},
      {300, 100, 2, 1, false, "254"},    {300, 300, 1, 2, true, "118 dpc"},
      {300, 28, 2, 2, false, "28"},      {300, 150, 2, 3, false, "0.79"},
      {300, 150, 2, 3, true, "0.79 in"}, {300, 150, 1, 3, false, "2.00"},
      {300, 150, 1, 4, true, "5.08 cm"}, {300, 150, 2, 4, false, "2.00"},
      {0, 150, 1, 3, false, "0"},        {300, -150, 1, 4, false, "0"},
      {300, 150, 1, 5, true, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FileListResolutionText(c.pixels, c.resolution, c.unit, c.mode, c.withUnit), c.text)
        << c.pixels << " " << c.resolution << " " << c.unit << " " << c.mode;
}

TEST_F(FileListCellTextFormats, RatioDurationAudio) {
  // Mode 0 divides both sides by their common divisor 120. Mode 1 prints 1920 / 1080 rounded to
  // two decimals.
  EXPECT_EQ(FileListAspectRatioText(1920, 1080, 0), "16:9");
  EXPECT_EQ(FileListAspectRatioText(1080, 1920, 2), "9:16");  // width first
  EXPECT_EQ(FileListAspectRatioText(1920, 1080, 1), "1.78");
  EXPECT_EQ(FileListAspectRatioText(0, 1080, 0), "");
  // Below an hour there is no hour field and the minutes are not padded; from an hour on, the
  // minutes take two digits.
  EXPECT_EQ(FileListDurationText(59, "H:Mm:ss"), "0:59");
  EXPECT_EQ(FileListDurationText(3725, "H:Mm:ss"), "1:02:05");
  const char* channels[] = {"", "Mono", "Stereo", "MultiChannel", "Unknown", ""};
  for (int32_t c = -1; c <= 4; ++c) EXPECT_EQ(FileListChannelsText(c), channels[c + 1]) << c;
  EXPECT_EQ(FileListTrackText("07/12", opts_), "07/12");
  opts_.TrackNumberOnly = true;
  EXPECT_EQ(FileListTrackText("07/12", opts_), "07");
  EXPECT_EQ(FileListTrackText("", opts_), "");
}

TEST_F(FileListCellTextFormats, FramesPerSecond) {
  struct Case {
    double fps;
    const char* text;
  };
  // The value is rounded to two decimals, then trailing zeros and the leading zero are dropped.
  // Halves round to even, so 0.125 gives .12 and 0.375 gives .38. Values that round to 0, NaN and
  // infinity give empty text.
  const Case cases[] = {
      {0.5, ".5"},      {0, ""},          {25, "25"},         {23.976, "23.98"},
      {29.97, "29.97"}, {100.1, "100.1"}, {0.125, ".12"},     {0.375, ".38"},
      {0.001, ""},      {-0.5, "-.5"},    {std::nan(""), ""}, {HUGE_VAL, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FileListFPSText(c.fps), c.text) << c.fps;
  SetNumberSeparators(",", ".");
  // The decimal separator follows SetNumberSeparators, and 1234.5 gets no thousands separator.
  EXPECT_EQ(FileListFPSText(23.976), "23,98");
  EXPECT_EQ(FileListFPSText(1234.5), "1234,5");
}

}  // namespace
