/*
 * Checks the text reader TTextInfo on encoding, byte-order mark, line-break kind, line, character
 * and word counts, and the first characters, gathered by Result into one comparable TTextResult.
 * Bytes reach the reader either from files in a temporary folder or through ReadBytes on a memory
 * source with a chosen block size. Most tests require the two paths, or every block size, to give
 * equal results. Two TInfoSource subclasses supply a long run of line feeds and raise the abort
 * flag mid-read. A Python script writes files in many encodings and prints the expected counts,
 * and file(1) judges the encoding.
 */
#include "fileinfo/KelmTextInfo.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/PythonJudge.h"
#include "common/TempFolder.h"
#include "fileinfo/KelmInfoSource.h"
#include "foundation/KelmBasic.h"

namespace {

using namespace std::string_literals;

// Every observable result of a read in one value, so one EXPECT_EQ compares them all and
// operator<< prints them on failure.
struct TTextResult {
  bool Read;
  uint32_t Encoding;
  bool BOM;
  uint32_t LineBreak;
  int32_t Lines, Chars, Words;
  std::string FirstChars;

  bool operator==(const TTextResult&) const = default;
};

std::ostream& operator<<(std::ostream& AOut, const TTextResult& R) {
  return AOut << "{read " << R.Read << " enc " << R.Encoding << " bom " << R.BOM << " lb "
              << R.LineBreak << " lines " << R.Lines << " chars " << R.Chars << " words "
              << R.Words << " first \"" << R.FirstChars << "\"}";
}

// The read's return value is passed in beside the object's results.
TTextResult Result(const TTextInfo& AInfo, bool ARead) {
  return {ARead,        AInfo.Encoding(), AInfo.BOM(),   AInfo.LineBreak(),
          AInfo.Lines(), AInfo.Chars(),   AInfo.Words(), AInfo.FirstChars()};
}

// Reads from memory in blocks of ABlockSize bytes. The default is the reader's own block size.
TTextResult ReadBytes(const std::string& ABytes, size_t ABlockSize = TTextInfo::kBlockSize) {
  TInfoMemorySource source(ABytes);
  TTextInfo info;
  const bool read = info.ReadFromSource(source, ABlockSize);
  return Result(info, read);
}

std::string Repeat(const std::string& AText, size_t ACount) {
  std::string out;
  for (size_t i = 0; i < ACount; ++i) out += AText;
  return out;
}

// The cases every behaviour of the reader rests on, read from real files.
TEST(TextInfo, EdgeCases) {
  // Three spaces and 197 letters: 200 characters and one word. FirstChars takes the first 150
  // characters and strips the leading blanks, leaving 147 letters.
  const std::string twoHundred = "   " + Repeat("abcdefghij", 20).substr(0, 197);
  struct TCase {
    const char* Name;
    std::string Bytes;
    TTextResult Expected;
  };
  // Chars counts decoded characters, line breaks included, and Lines is one more than the count of
  // the chosen break kind. In mixed text only CR LF counts, so "a\nb\r\nc\nd" has 2 lines.
  // FirstChars drops trailing blanks and control characters below 33 and is always UTF-8. A NUL or
  // \x01 makes the input binary (encoding 5, break 4, counts cleared), while \x1A does not.
  const TCase cases[] = {
      {"empty", "", {true, 0, false, 0, 0, 0, 0, ""}},
      {"abc", "abc", {true, 0, false, 0, 1, 3, 1, "abc"}},
      {"crlf", "a\r\nb\r\n", {true, 0, false, 1310, 3, 6, 2, "a\r\nb"}},
      {"mixed", "a\nb\r\nc\nd", {true, 0, false, 1310, 2, 8, 4, "a\nb\r\nc\nd"}},
      {"utf16le bom", "\xFF\xFE" "a\0\xE4\0\n\0"s, {true, 1200, true, 10, 2, 3, 1, "a\xC3\xA4"}},
      {"nul", "ab\0cd"s, {false, 5, false, 4, 0, 0, 0, ""}},
      {"sentence", "Hello world.", {true, 0, false, 0, 1, 12, 2, "Hello world."}},
      {"no stop", "Hello world", {true, 0, false, 0, 1, 11, 2, "Hello world"}},
      {"two hundred", twoHundred, {true, 0, false, 0, 1, 200, 1, twoHundred.substr(3, 147)}},
      {"utf8 bom", "\xEF\xBB\xBFz\xC3\xBCrich", {true, 65001, true, 0, 1, 6, 1, "z\xC3\xBCrich"}},
      {"bom only", "\xEF\xBB\xBF", {true, 65001, true, 0, 0, 0, 0, ""}},
      {"latin-1", "caf\xE9\r", {true, 88591, false, 13, 2, 5, 1, "caf\xC3\xA9"}},
      {"one high byte", "\xE9", {true, 0, false, 0, 1, 1, 1, "\xC3\xA9"}},
      {"nel ls ps", "a\xC2\x85" "b\xE2\x80\xA8" "c\xE2\x80\xA9", {true, 65001, false, 85, 2, 6, 1,
                                                                   "a\xC2\x85" "b\xE2\x80\xA8" "c\xE2\x80\xA9"}},
      {"nl ff vt tab eof", "a\x15" "b\f\v\t\x1A", {true, 0, false, 21, 2, 7, 1, "a\x15" "b"}},
      {"trailing break", "x\n", {true, 0, false, 10, 2, 2, 1, "x"}},
      {"only breaks", "\n\n\n", {true, 0, false, 10, 4, 3, 0, ""}},
      {"control in utf16", "\xFF\xFE" "a\0\x01\0"s, {false, 5, true, 4, 0, 0, 0, ""}},
  };
  TTempFolder folder;
  for (const TCase& c : cases) {
    // Each case overwrites the same file, so after the loop it holds the last case: UTF-16 with a
    // \x01, which is binary.
    const std::string path = folder / "f.txt";
    WriteBytes(path, c.Bytes);
    TTextInfo info;
    const bool read = info.ReadFromFile(path);
    EXPECT_EQ(Result(info, read), c.Expected) << c.Name;
    EXPECT_EQ(info.FileName(), path);
    // Reading one byte at a time must give exactly the same result.
    EXPECT_EQ(ReadBytes(c.Bytes, 1), c.Expected) << c.Name << " in blocks of one byte";
  }
  // Built from a path, the object reads at once.
  const TTextInfo binary(folder / "f.txt");
  EXPECT_EQ(binary.EncodingAsStr(), "BINARY");
  EXPECT_EQ(binary.LineBreakAsStr(), "BINARY");
  EXPECT_EQ(binary.LineBreakAsISOStr(), "binary");
}

TEST(TextInfo, MissingFoldersPipesAndReuse) {
  TTempFolder folder;
  WriteBytes(folder / "text.txt", "some text");
  WriteBytes(folder / "binary.bin", "\x01\x02\x03");
  TTextInfo info(folder / "text.txt");
  info.Tag = 3;
  ASSERT_EQ(info.FirstChars(), "some text");
  // A missing file and a folder change nothing.
  for (const std::string& path : {folder / "missing", folder.Path(), std::string()}) {
    EXPECT_FALSE(info.ReadFromFile(path)) << path;
    EXPECT_EQ(info.FileName(), folder / "text.txt");
    EXPECT_EQ(info.Chars(), 9);
  }
  // A binary file read after a text one keeps nothing of it.
  EXPECT_FALSE(info.ReadFromFile(folder / "binary.bin"));
  EXPECT_EQ(info.FirstChars(), "");
  EXPECT_EQ(info.Tag, 3);
  info.Clear();
  EXPECT_EQ(Result(info, false), (TTextResult{false, 0, false, 0, 0, 0, 0, ""}));
  EXPECT_EQ(info.FileName(), "");
  // A named pipe is refused at once instead of blocking the reader.
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  // A FIFO would block an ordinary read, so the reader throws instead. It has already taken the
  // new file name by then.
  EXPECT_THROW(info.ReadFromFile(folder / "pipe"), std::exception);
  EXPECT_EQ(info.FileName(), folder / "pipe");
}

TEST(TextInfo, LineBreakNames) {
  // Each kind maps to a display text and a short key. Any kind not listed, including 0 and the
  // largest value, gets the unknown pair.
  const std::vector<std::tuple<uint32_t, std::string, std::string>> table = {
      {1, "AUTO", "auto"},
      {2, "KEEP", "keep"},
      {3, "SYSTEM", "system"},
      {4, "BINARY", "binary"},
      {7, "NO LINEBREAK", "nochar"},
      {9, "TAB - Horizontal Tab (U+0009)", "tab"},
      {10, "LF - Unix, Linux, macOS, Mac OS X, AmigaOS, BSD (U+000A)", "lf"},
      {11, "VT - Vertical Tab (U+000B)", "vt"},
      {12, "FF - Unicode Form Feed (U+000C)", "ff"},
      {13, "CR - Classic Mac OS, Apple II, Commodore (U+000D)", "cr"},
      {21, "NL - AIX OS, IBM Mainframe Systems, OS/390 (U+0015)", "nl"},
      {85, "NEL - Unicode New Line (U+0085)", "nel"},
      {1310, "CRLF - Windows, DOS, OS/2, CP/M, TOS (U+000D + U+000A)", "crlf"},
      {2028, "LS - Unicode Line Separator (U+2028)", "ls"},
      {2029, "PS - Unicode Paragraph Separator (U+2029)", "ps"},
      {0, "UNKOWN", "unknown"},
      {5, "UNKOWN", "unknown"},
      {130, "UNKOWN", "unknown"},
      {std::numeric_limits<uint32_t>::max(), "UNKOWN", "unknown"},
  };
  for (const auto& [kind, text, key] : table) {
    EXPECT_EQ(TextInfoLineBreakToStr(kind), text) << kind;
    EXPECT_EQ(TextInfoLineBreakToISOStr(kind), key) << kind;
  }
  TTempFolder folder;
  WriteBytes(folder / "f", "a\r\nb");
  const TTextInfo info(folder / "f");
  // table[12] is the 1310 (CR LF) row.
  EXPECT_EQ(info.LineBreakAsStr(), std::get<1>(table[12]));
  EXPECT_EQ(info.LineBreakAsISOStr(), "crlf");
  EXPECT_EQ(info.EncodingAsStr(), "ASCII");
}

// Blocks of any size give the results of one block: characters, surrogate
// pairs, CR LF pairs and marks cut at every edge.
TEST(TextInfo, BlockEdgesChangeNothing) {
  // Mixes 2-, 3- and 4-byte UTF-8 sequences, CR LF and U+2028, repeated so block edges land inside
  // each of them.
  const std::string utf8 = Repeat("Gr\xC3\xBC\xC3\x9F" "e \xF0\x9D\x84\x9E\r\n\xE2\x80\xA8?!", 40);
  // UTF-8 with and without a mark, UTF-16 LE and BE with surrogate pairs, UTF-16 without a mark,
  // and UTF-32 LE. Then text starting +/v8 with and without '-', Latin-1, invalid UTF-8, late
  // binary bytes, and a lone two-byte cut sequence.
  const std::string inputs[] = {
      utf8,
      "\xEF\xBB\xBF" + utf8,
      "\xFF\xFE" + Repeat("a\0\r\0\n\0\x34\xD8\x1E\xDD \0"s, 30),
      "\xFE\xFF" + Repeat("\0a\0\r\0\n\xD8\x34\xDD\x1E\0 "s, 30),
      Repeat("a\0b\0\r\0\n\0"s, 30),
      "\xFF\xFE\0\0"s + Repeat("\x1E\xD1\x01\0a\0\0\0\n\0\0\0"s, 30),
      "+/v8-" + Repeat("a+ANw-b+2DTdHg- ", 20),
      "+/v8" + Repeat("a+ANw-b+2DTdHg- ", 20),
      Repeat("caf\xE9 \x85\r", 40),
      Repeat("caf\xE9 \xC0\x80\xE2\x80", 40),
      Repeat("text ", 100) + "\x01",
      "\xFF\xFE" + Repeat("a\0"s, 100) + "\x02\0"s,
      "\xE2\x80",
  };
  for (const std::string& bytes : inputs) {
    const TTextResult whole = ReadBytes(bytes);
    // Small sizes split every multi-byte unit, 7 and 13 fall out of step with the repeats, and 64
    // holds several units.
    for (size_t block : {1, 2, 3, 4, 5, 7, 13, 64}) {
      EXPECT_EQ(ReadBytes(bytes, block), whole)
          << testing::PrintToString(bytes.substr(0, 16)) << " in blocks of " << block;
    }
  }
}

// A sparse file of 1 GiB of zeros and a text binary only past the first block:
// both binary; the first is given up after its first block.
TEST(TextInfo, BinaryFilesLargeAndLate) {
  TTempFolder folder;
  const int fd = ::open((folder / "zeros.bin").c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(fd, 0);
  // ftruncate makes a 1 GiB file of zeros without writing it. The reader must give up after the
  // first block rather than read it all.
  ASSERT_EQ(::ftruncate(fd, 1LL << 30), 0);
  ::close(fd);
  TTextInfo info(folder / "zeros.bin");
  EXPECT_EQ(info.Encoding(), 5u);
  EXPECT_EQ(info.LineBreak(), 4u);

  // 30000 lines of 13 bytes make 390000 bytes, more than one block, so the \x01 appears only in a
  // later block. The read still fails and the counts are cleared.
  const std::string late = Repeat("line of text\n", 30000) + "\x01 and more\n";
  ASSERT_GT(late.size(), TTextInfo::kBlockSize);
  WriteBytes(folder / "late.txt", late);
  EXPECT_FALSE(info.ReadFromFile(folder / "late.txt"));
  EXPECT_EQ(info.Encoding(), 5u);
  EXPECT_EQ(info.Chars(), 0);
}

// A source of many bytes that are all line feeds, held in no memory.
class TLineFeedSource : public TInfoSource {
 public:
  explicit TLineFeedSource(uint64_t ASize) : size_(ASize) {}
  uint64_t Size() const override { return size_; }

 protected:
  // Ignores the offset, so any range read is all line feeds.
  size_t DoReadAt(uint64_t, void* ADst, size_t AN) override {
    std::memset(ADst, '\n', AN);
    return AN;
  }

 private:
  uint64_t size_;
};

// Characters and lines past the limit stop at it; up to it they are exact.
// A small limit stands in for the largest 32-bit count that holds otherwise,
// so the run of line feeds need not be 2^31 long.
TEST(TextInfo, CountsSaturate) {
  // The real cap is the largest int32_t. The third argument of ReadFromSource lowers it so the
  // test stays small.
  static_assert(TTextInfo::kMaxCount == std::numeric_limits<int32_t>::max());
  constexpr int32_t kLimit = 1000;
  struct Case {
    uint64_t Size;
    int32_t Chars, Lines;
  };
  // With a limit of 1000: 1005 feeds cap both counts at 1000. 1000 feeds give 1000 characters and
  // 1001 lines, capped to 1000. 999 feeds give 999 characters and exactly 1000 lines.
  for (const Case& c : {Case{kLimit + 5, kLimit, kLimit}, Case{kLimit, kLimit, kLimit},
                        Case{kLimit - 1, kLimit - 1, kLimit}}) {
    TLineFeedSource source(c.Size);
    TTextInfo info;
    ASSERT_TRUE(info.ReadFromSource(source, 64, kLimit));
    EXPECT_EQ(info.Chars(), c.Chars) << c.Size;
    EXPECT_EQ(info.Lines(), c.Lines) << c.Size;
    EXPECT_EQ(info.Words(), 0);
    EXPECT_EQ(info.LineBreak(), 10u);
  }
}

// Files written by python3's codecs in each encoding with each line break:
// the encoding agrees with file(1), the counts and the start with the decoded text.
TEST(TextInfo, AgreesWithFileAndPythonCodecs) {
  TTempFolder folder;
  // For each file the script prints the name, character count, word count, and the nine break
  // counts in dict order. Last comes the hex of the first 150 characters stripped of blanks, or
  // "-" when that is empty. Each text is its line six times, each followed by the break.
  const char* script = R"PY(import sys, os, re
folder = sys.stdin.readline().strip()
breaks = {"crlf": "\r\n", "lf": "\n", "cr": "\r", "nl": "\x15", "ff": "\x0c", "nel": "\x85",
          "ls": "\u2028", "ps": "\u2029", "vt": "\x0b"}
kinds = {"crlf": 1310, "lf": 10, "cr": 13, "nl": 21, "ff": 12, "nel": 85, "ls": 2028,
         "ps": 2029, "vt": 11}
ascii_line = "  Hello world. How are you? Fine!  Numbers 1 2 3 and more words here"
rich_line = "  Gr\u00fc\u00dfe aus K\u00f6ln. \u00c9t\u00e9? Caf\u00e9 \U0001D11E \u03a9 end!"
latin_line = "  Gr\u00fc\u00dfe aus K\u00f6ln. \u00c9t\u00e9? Caf\u00e9 \u00bd end!"
encodings = [
    ("ascii", "ascii", b"", ascii_line, ["crlf", "lf", "cr", "nl", "ff", "vt"]),
    ("utf8", "utf-8", b"", rich_line, list(breaks)),
    ("utf8bom", "utf-8", b"\xef\xbb\xbf", rich_line, list(breaks)),
    ("utf16le", "utf-16-le", b"\xff\xfe", rich_line, list(breaks)),
    ("utf16be", "utf-16-be", b"\xfe\xff", rich_line, list(breaks)),
    ("utf16plain", "utf-16-le", b"", latin_line, ["crlf", "lf", "cr"]),
    ("utf32le", "utf-32-le", b"\xff\xfe\x00\x00", rich_line, list(breaks)),
    ("latin1", "latin-1", b"", latin_line, ["crlf", "lf", "cr", "nel", "ff", "vt"]),
]
blanks = "".join(chr(i) for i in range(33))
def emit(name, data, text):
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(data)
    words = len([w for w in re.split("[\n\r !.?]", text) if w])
    counts = ",".join(str(text.count(b)) for b in breaks.values())
    print(name, len(text), words, counts, text[:150].strip(blanks).encode().hex() or "-")
for label, codec, mark, line, kinds_used in encodings:
    for kind in kinds_used:
        text = breaks[kind].join([line] * 6) + breaks[kind]
        emit(f"{label}_{kind}.txt", mark + text.encode(codec), text)
text = "one\ntwo\r\nthree\nfour"
emit("mixed.txt", text.encode(), text)
text = "text line\n" * 40000 + "\x01"
emit("late_binary.txt", text.encode(), text)
)PY";
  const std::vector<std::string> lines =
      python_judge::Lines(python_judge::RunPython(script, folder.Path() + "\n"));
  ASSERT_GT(lines.size(), 50u);
  // file(1)'s mime-encoding names mapped to the reader's encoding codes.
  const std::map<std::string, uint32_t> fileEncodings = {
      {"us-ascii", 0},      {"utf-8", 65001},   {"utf-16le", 1200}, {"utf-16be", 1201},
      {"utf-32le", 12000}, {"iso-8859-1", 88591}, {"binary", 5}};
  // Same order as the script's breaks dict, so the counts line up by index.
  const uint32_t breakKinds[] = {1310, 10, 13, 21, 12, 85, 2028, 2029, 11};
  int compared = 0;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    std::string name, counts, firstHex;
    int64_t chars = 0, words = 0;
    in >> name >> chars >> words >> counts >> firstHex;
    const std::string path = folder / name;
    SCOPED_TRACE(name);
    TTextInfo info;
    const bool read = info.ReadFromFile(path);
    if (name == "late_binary.txt") {
      EXPECT_FALSE(read);
      EXPECT_EQ(info.Encoding(), 5u);
    } else {
      ASSERT_TRUE(read);
      // Files with a mark are utf8bom, the UTF-16 LE and BE files and UTF-32. utf16plain has none.
      EXPECT_EQ(info.BOM(), name.find("bom") != std::string::npos ||
                                name.starts_with("utf16le") || name.starts_with("utf16be") ||
                                name.starts_with("utf32"));
      EXPECT_EQ(info.Chars(), chars);
      EXPECT_EQ(info.Words(), words);
      EXPECT_EQ(info.FirstChars(), firstHex == "-" ? "" : python_judge::FromHex(firstHex));
      std::vector<int64_t> breakCounts;
      std::stringstream cs(counts);
      for (std::string n; std::getline(cs, n, ',');) breakCounts.push_back(std::stoll(n));
      ASSERT_EQ(breakCounts.size(), std::size(breakKinds));
      // The kind is the first of the fixed order the text holds.
      uint32_t expectedKind = 0;
      int64_t expectedBreaks = 0;
      // Python's count of "\n" includes the LFs inside CR LF. Because CR LF comes first, any text
      // holding it takes that kind and that count.
      for (size_t k = 0; k < breakCounts.size() && expectedKind == 0; ++k) {
        if (breakCounts[k] > 0) {
          expectedKind = breakKinds[k];
          expectedBreaks = breakCounts[k];
        }
      }
      EXPECT_EQ(info.LineBreak(), expectedKind);
      // Six breaks in a file, for example, give 7 lines.
      EXPECT_EQ(info.Lines(), expectedBreaks + 1);
    }
    // file(1) calls UTF-16 without a mark binary and text holding 0x15 EBCDIC,
    // and looks only at the start of a file.
    if (name.starts_with("utf16plain") || name.ends_with("_nl.txt") || name == "late_binary.txt")
      continue;
    const std::string judged = Trim(CommandOutput("file -b --mime-encoding " + ShellQuoted(path)));
    ASSERT_TRUE(fileEncodings.count(judged)) << judged;
    EXPECT_EQ(info.Encoding(), fileEncodings.at(judged)) << judged;
    ++compared;
  }
  // Makes sure most files were compared and not skipped.
  EXPECT_GT(compared, 40);
}


// A source that raises the abort flag once the reader has asked for bytes
// beyond the first block, as a view being closed would.
class TAbortingSource : public TInfoSource {
 public:
  TAbortingSource(std::string ABytes, uint64_t AAbortAt, std::atomic<bool>& AFlag)
      : bytes_(std::move(ABytes)), abortAt_(AAbortAt), flag_(AFlag) {}
  uint64_t Size() const override { return bytes_.size(); }

 protected:
  size_t DoReadAt(uint64_t APos, void* ADst, size_t AN) override {
    // Any read whose range reaches past abortAt_ raises the flag.
    if (APos + AN > abortAt_) flag_ = true;
    const size_t n = std::min<size_t>(AN, bytes_.size() - APos);
    std::memcpy(ADst, bytes_.data() + APos, n);
    return n;
  }

 private:
  std::string bytes_;
  uint64_t abortAt_;
  std::atomic<bool>& flag_;
};

TEST(TextInfo, AbortFlagEndsTheReadWithResultsCleared) {
  const std::string text = Repeat("word and line\n", 200);
  std::atomic<bool> abort{false};
  TTextInfo info;
  info.SetAbortFlag(&abort);
  {
    // Bytes are fetched ahead, so the flag goes up while a later block is read.
    TAbortingSource source(text, 64, abort);
    EXPECT_FALSE(info.ReadFromSource(source, 64));
  }
  EXPECT_TRUE(info.Aborted());
  EXPECT_EQ(Result(info, false), (TTextResult{false, 0, false, 0, 0, 0, 0, ""}));

  // A set flag stops the next read before its first block.
  TInfoMemorySource source(text);
  // The flag is still up from the last read.
  EXPECT_FALSE(info.ReadFromSource(source, 64));
  EXPECT_TRUE(info.Aborted());

  // Lowered again, the same object reads the whole text.
  abort = false;
  TInfoMemorySource again(text);
  EXPECT_EQ(Result(info, info.ReadFromSource(again, 64)), ReadBytes(text, 64));
  EXPECT_FALSE(info.Aborted());
  // 200 line feeds give 201 lines.
  EXPECT_EQ(info.Lines(), 201);
}

}  // namespace
