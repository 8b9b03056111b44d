/*
 * Tests the text-file layer end to end. It covers detecting a code page from a mark or from
 * content, checking for binary files, decoding on load, and encoding on save, both by replacing a
 * file and by appending to it. It also covers the names of code pages and line breaks, and
 * agreement with Python's codecs. Each case writes bytes into a TTempFolder with WriteBytes and
 * reads them back with ReadBytes, so the file path and the in-memory byte path are checked side by
 * side. Detected numbers grow by 100000 when a mark starts the data and the flag asks for it.
 */
#include "foundation/KelmTextFiles.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "common/TempFolder.h"

using namespace std::string_literals;

// ==== Detection ====

TEST(DetectFileCodePage, Table) {
  // Plain and Flagged differ by exactly 100000 when a mark opens the bytes, for example 65001 and
  // 165001; content guesses such as "A\0B\0" give the same number either way.
  struct TCase {
    std::string Bytes;
    int32_t Plain;    // without the flag
    int32_t Flagged;  // with the flag
  };
  const TCase cases[] = {
      {"", 0, 0},
      {"A", 0, 0},
      {"\xEF\xBB\xBF"
       "A",
       65001, 165001},
      {"+/v8-", 65000, 165000},
      {"+/v9", 65000, 165000},
      {"+/v+", 65000, 165000},
      {"+/vx", 0, 0},
      {"\xFF\xFE\0\0"s, 12000, 112000},
      {"\xFF\xFE\0"s, 1200, 101200},  // too short for the UTF-32 mark
      {"\0\0\xFE\xFF"s, 12001, 112001},
      {"\xFF\xFE"
       "A",
       1200, 101200},
      {"\xFE\xFF", 1201, 101201},
      {"\xF7\x64\x4C", 100, 100100},
      {"\x0E\xFE\xFF", 101, 100101},
      {"\xFB\xEE\x28", 102, 100102},
      {"\xDD\x73\x66\x73", 103, 100103},
      {"\x84\x31\x95\x33", 54936, 154936},
      {"A\0B\0"s, 1200, 1200},
      {"\0A\0B"s, 1201, 1201},
      {"A\0\0\0"s, 12000, 12000},
      {"\0\0\0A"s, 12001, 12001},
      {"A\0"s, 0, 0},  // no zero at a position 3 modulo 4
      {"plain ascii", 0, 0},
      {"\xC3\xA9", 65001, 65001},
      {"\xE9 ", 88591, 88591},
      {"a\xC3", 88591, 88591},     // sequence cut off by the end
      {"\xC0\x80", 65001, 65001},  // overlong forms pass the walk
      {"\xF8\x80\x80\x80", 88591, 88591},
  };
  TTempFolder dir;
  // Each case checks the file detector with and without the flag, the byte detector with the flag,
  // and the BOM variant. The BOM variant must return the unflagged number and report a mark
  // exactly when the two numbers differ.
  for (const TCase& c : cases) {
    const std::string f = dir / "f";
    WriteBytes(f, c.Bytes);
    EXPECT_EQ(DetectFileCodePage(f, false), c.Plain) << testing::PrintToString(c.Bytes);
    EXPECT_EQ(DetectFileCodePage(f, true), c.Flagged) << testing::PrintToString(c.Bytes);
    EXPECT_EQ(DetectBytesCodePage(c.Bytes, true), c.Flagged);
    int32_t cp = -1;
    bool bom = false;
    EXPECT_TRUE(DetectFileCodePageBOM(f, cp, bom));
    EXPECT_EQ(cp, c.Plain);
    EXPECT_EQ(bom, c.Flagged != c.Plain);
  }
  // A missing file gives 0 instead of raising, unlike the named pipe in UnreadableFileRaises.
  EXPECT_EQ(DetectFileCodePage(dir / "missing", true), 0);
}

TEST(DetectFileCodePage, LargeFilesReadInBlocksGiveTheWholeFileResult) {
  // Files larger than one read block, where the answer depends on bytes far
  // from the start or on a sequence cut by a block boundary.
  const std::string ascii(200000, 'a');
  // 65535 'a' bytes plus C3 fill exactly 65536 bytes, so A9 opens the second block, and the
  // detector must join the two halves to see valid UTF-8.
  std::string splitSeq(65535, 'a');
  splitSeq += "\xC3\xA9" + std::string(100, 'b');  // C3 ends the first 64 KiB block
  // The lone E9 bytes already rule out UTF-8. The 70000 alternating zeros that follow must not
  // turn the 88591 answer into a UTF-16 guess.
  std::string highThenZeros = "x\xE9" + std::string(800, 'y') + "\xE9";
  for (int i = 0; i < 70000; ++i) highThenZeros += (i % 2) ? '\0' : 'z';  // after the stop
  // 99997 mod 4 is 1 and 99999 mod 4 is 3, so all zeros sit at odd offsets. The 1200 result shows
  // the scan reaches them past the first block.
  std::string zerosLate(100000, 'q');
  zerosLate[99997] = '\0';  // only zeros at position 1 mod 4 ...
  zerosLate[99999] = '\0';  // ... and 3 mod 4, far behind the first block
  const struct {
    std::string Bytes;
    int32_t Expected;
  } cases[] = {
      {ascii, 0},        {ascii + "\xC3\xA9", 65001}, {ascii + "\xE9", 88591},
      {splitSeq, 65001}, {highThenZeros, 88591},      {zerosLate, 1200},
  };
  TTempFolder dir;
  for (const auto& c : cases) {
    // The block-reading file path and DetectBytesCodePage on the whole string must agree on every
    // case.
    WriteBytes(dir / "big", c.Bytes);
    EXPECT_EQ(DetectFileCodePage(dir / "big", false), c.Expected);
    EXPECT_EQ(DetectBytesCodePage(c.Bytes, false), c.Expected);
  }
}

TEST(IsBinaryFile, DecodedContentDecidesAndBlocksAgreeWithWholeFile) {
  TTempFolder dir;
  // Binary status comes from decoded characters, not raw bytes. Tab, CR, LF, 0x1A, 0x15, VT and FF
  // pass, while ESC marks a file binary. Zero bytes of UTF-16 text do not count, but U+0001 does,
  // whether it comes from UTF-16, UTF-32 or a UTF-7 run.
  const struct {
    std::string Bytes;
    bool Binary;
  } cases[] = {
      {"text\twith\r\nbreaks\x1A\x15\v\f", false},
      {"a\x1B"
       "b",
       true},
      {"A\0B\0"s, false},  // UTF-16: no control characters
      {"\xFF\xFE"
       "A\0\x01\0"s,
       true},  // UTF-16 holding U+0001
      {"\xFF\xFE\0\0"
       "A\0\0\0\x02\0\0\0"s,
       true},                // UTF-32 holding U+0002
      {"+/v8-+AAE-", true},  // UTF-7 holding U+0001
      {"+/v8-+AOk-", false},
      {std::string(100000, 'a') + "\x07", true},  // past the first block
      {"", false},
  };
  for (const auto& c : cases) {
    WriteBytes(dir / "f", c.Bytes);
    EXPECT_EQ(IsBinaryFile(dir / "f"), c.Binary) << testing::PrintToString(c.Bytes);
  }
  // A big UTF-16 file whose control character lies in a later block, at an
  // odd block offset of the mark-shifted units.
  std::string utf16 = "\xFF\xFE";
  // The two-byte mark plus 50000 two-byte units puts the control unit at byte offset 100002, far
  // behind the start.
  for (int i = 0; i < 50000; ++i) utf16 += "x\0"s;
  utf16 += "\x01\0"s;
  WriteBytes(dir / "u", utf16);
  EXPECT_TRUE(IsBinaryFile(dir / "u"));
  // A missing file is reported as not binary.
  EXPECT_FALSE(IsBinaryFile(dir / "missing"));
}

// ==== Reading ====

TEST(LoadTextFile, DecodesByDetectedCodePage) {
  // LoadTextFile detects the page, drops any mark and returns UTF-8. UTF-32 surrogates, values
  // above U+10FFFF and lone UTF-16 surrogates each become "?". A page with no decoder returns the
  // bytes unchanged.
  TTempFolder dir;
  const struct {
    std::string Bytes;
    std::string Text;
  } cases[] = {
      {"\xEF\xBB\xBF"
       "A",
       "A"},
      {"A\0B\0"s, "AB"},
      {"\xFE\xFF\0A\0\0\0B"s, "A\0B"s},  // NUL kept, later units in order
      {"\xFF\xFE\0\0"
       "\xE9\0\0\0"s,
       "\xC3\xA9"},
      {"\xFF\xFE\0\0"
       "\x00\xD8\0\0"s,
       "?"},  // a surrogate
      {"\xFF\xFE\0\0"
       "\0\0\x11\0"s,
       "?"},  // above U+10FFFF
      {"\xFF\xFE\0\0"
       "\x00\xF6\x01\0"s,
       "\xF0\x9F\x98\x80"},
      {"\xFF\xFE\x3D\xD8\x00\xDE"s, "\xF0\x9F\x98\x80"},  // surrogate pair
      {"\xFF\xFE\x00\xDE"
       "A\0"s,
       "?A"},  // lone low surrogate
      {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},
      {"+/v8-abc", "abc"},
      {"+/v8 x", " x"},              // mark without "-": the leading U+FEFF goes
      {"+/v9OLQ-", "\xE4\xB8\xAD"},  // mark and U+4E2D in one run
      {"\xF7\x64\x4C"
       "x",
       "\xF7\x64\x4C"
       "x"},  // no decoder: bytes unchanged
  };
  for (const auto& c : cases) {
    WriteBytes(dir / "f", c.Bytes);
    EXPECT_EQ(LoadTextFile(dir / "f"), c.Text) << testing::PrintToString(c.Bytes);
  }
  // Missing files and folders yield an empty string instead of an exception.
  EXPECT_EQ(LoadTextFile(dir / "missing"), "");
  EXPECT_EQ(LoadTextFileAs(dir / "missing", 1252), "");
  EXPECT_EQ(LoadTextFile(dir.Path()), "");  // a folder is no file
}

TEST(LoadTextFileAs, ExplicitCodePages) {
  // LoadTextFileAs skips detection. Page 0 reads each byte as the code point of the same value, so
  // "\xFF" becomes U+00FF. Undefined 1252 bytes keep their own value, and a number with no decoder
  // returns the raw bytes. UTF-16 needs at least two bytes and ignores an odd last byte, 64999
  // turns "+-" into "+", and a UTF-7 run ends at the end of input, at a byte outside the base64
  // letters, or at a high byte.
  const struct {
    std::string Bytes;
    int32_t CodePage;
    std::string Text;
  } cases[] = {
      {"\x80\x81\x8A", 1252, "\xE2\x82\xAC\xC2\x81\xC5\xA0"},  // undefined 81 as U+0081
      {"\x80\x98", 1251, "\xD0\x82\xC2\x98"},
      {"\xD2\xC1", 1253, "\xC3\x92\xCE\x91"},
      {"\xA5\xB9", 1250, "\xC4\x84\xC4\x85"},
      {"\xA1\xFF", 88592, "\xC4\x84\xCB\x99"},
      {"\xFF", 0, "\xC3\xBF"},
      {"\xFF\xFE"
       "A",
       6,
       "\xFF\xFE"
       "A"},  // any other number: raw bytes, mark kept
      {"\xEF\xBB\xBF"
       "x",
       65002, "x"},
      {"A", 1200, ""},       // fewer than two bytes
      {"A\0B"s, 1200, "A"},  // odd last byte ignored
      {"a+-b+AOk-", 64999, "a+b\xC3\xA9"},
      {"+AGEAYgBj", 65000, "abc"},   // a run closed by the end
      {"+AGE.x", 65000, "a.x"},      // closed by a byte that is no letter
      {"+\xE9", 65000, "\xC3\xA9"},  // high byte closes the run and stands for itself
  };
  TTempFolder dir;
  for (const auto& c : cases) {
    WriteBytes(dir / "f", c.Bytes);
    EXPECT_EQ(LoadTextFileAs(dir / "f", c.CodePage), c.Text)
        << c.CodePage << " " << testing::PrintToString(c.Bytes);
  }
}

TEST(LoadTextFile, UnreadableFileRaises) {
  TTempFolder dir;
  // A folder in place of a file is skipped; a file that cannot be opened raises.
  const std::string fifo = dir / "fifo";
  // A named pipe is a path that exists but cannot be read like a file. Loading it, with or without
  // a page, and detecting its page must each throw std::system_error.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_THROW(LoadTextFile(fifo), std::system_error);
  EXPECT_THROW(LoadTextFileAs(fifo, 65001), std::system_error);
  EXPECT_THROW(DetectFileCodePage(fifo, false), std::system_error);
}

// ==== Writing ====

TEST(EncodeTextBytes, CodePageRules) {
  // Page 0 writes one "?" per UTF-8 byte of a non-ASCII character and never a mark. 1251 drops
  // characters it cannot hold, while the ISO pages write "?" instead. In UTF-7 a "+" becomes "+-",
  // and a run is closed by "-" only when a base64 letter follows, with no "-" at the very end.
  // Invalid or overlong UTF-8 becomes "?" in UTF-16 and UTF-32, and a lone high byte in UTF-32
  // keeps its own value. A number with no encoder writes the text unchanged, without a mark.
  const std::string e = "\xC3\xA9";  // U+00E9
  const struct {
    std::string Text;
    int32_t CodePage;
    bool BOM;
    std::string Bytes;
  } cases[] = {
      {e, 0, true, "??"},
      {"\xC3\xA4", 0, false, "??"},
      {e, 1252, true, "\xE9"},
      {e, 1251, false, ""},  // left out, as intended
      {"a\xE2\x82\xAC"
       "b",
       1251, false,
       "a\x88"
       "b"},
      {e, 88591, false, "\xE9"},
      {"\xC4\x84", 88591, false, "?"},
      {"\xC4\x84", 88592, false, "\xA1"},
      {"\xE2\x82\xAC", 88592, false, "?"},
      {"a+b", 65000, false, "a+-b"},
      {"a+b", 64999, false, "a+-b"},
      {e + "a", 65000, false, "+AOk-a"},
      {e + " ", 65000, false, "+AOk "},
      {e, 65000, false, "+AOk"},  // no "-" at the very end
      {"~\\", 65000, false, "+AH4AXA"},
      {"!#", 65000, false, "!#"},  // optional direct characters
      {"\xF0\x90\x80\x80\xF0\x90\x80\x81", 65000, false,
       "+2ADcAA?"},  // U+10000 stays, above it "?"
      {"\xF0\x90\x80\x81", 64999, false, "+2ADcAQ"},
      {"A\0B"s, 1201, true, "\xFE\xFF\0A\0\0\0B"s},
      {"A", 1200, true,
       "\xFF\xFE"
       "A\0"s},
      {"\xF0\x9F\x98\x80", 1200, false, "\x3D\xD8\x00\xDE"s},
      {"\xFF"
       "A",
       1200, false, "?\0A\0"s},                            // invalid UTF-8 becomes "?"
      {"A\0B"s, 12000, false, "A\0\0\0\0\0\0\0B\0\0\0"s},  // past the NUL
      {"\xC0\x80"
       "B",
       12001, true, "\0\0\xFE\xFF\0\0\0?\0\0\0B"s},  // overlong is "?"
      {"\xE9", 12000, false, "\xE9\0\0\0"s},         // a lone byte gives its own value
      {"x", 65002, false, "x"},
      {"x", 65002, true,
       "\xEF\xBB\xBF"
       "x"},
      {"x", 5, true, "x"},
  };
  // The page and text are streamed into the failure message so a failing row can be told apart.
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeTextBytes(c.Text, c.CodePage, c.BOM), c.Bytes)
        << c.CodePage << " " << testing::PrintToString(c.Text);
  }
}

// For every page, with and without a mark, and for every line-break kind the page can carry, saved
// text must load back identically through LoadTextFileAs. The ASCII line includes "+", "-", "~"
// and "\\", which are the characters UTF-7 treats specially.
TEST(SaveTextFile, RoundTripsEveryConvertedCodePage) {
  const std::string ascii = "Line 1+2=3 - ~\\ !\"#$%&*;<=>@[]^_`{|} 'x'(y),./:? end\tTAB";
  const struct {
    int32_t CodePage;
    std::string Extra;  // characters the code page can carry
  } cases[] = {
      {0, ""},
      {88591, "\xC3\xA9\xC3\xBF\xC2\xA0"},
      {88592, "\xC4\x84\xC5\xBE\xCB\x99"},
      {1250, "\xC5\xA0\xE2\x82\xAC\xC4\x85"},
      {1251, "\xD0\x96\xD1\x8F\xE2\x84\x96"},
      {1252, "\xE2\x82\xAC\xC5\x93\xC3\xBF"},
      {1253, "\xCE\xA9\xCF\x89\xCE\x85"},
      {1200, "\xE4\xB8\xAD\xF0\x9F\x98\x80"},
      {1201, "\xE4\xB8\xAD\xF0\x9F\x98\x80"},
      {12000, "\xE4\xB8\xAD\xF0\x9F\x98\x80"},
      {12001, "\xE4\xB8\xAD\xF0\x9F\x98\x80"},
      {64999, "\xE4\xB8\xAD\xF0\x9F\x98\x80+"},
      {65000, "\xE4\xB8\xAD+-"},
      {65001, "\xE4\xB8\xAD\xF0\x9F\x98\x80"},
      {65002, "\xE4\xB8\xAD"},
  };
  // Line-break kinds as taken by LineBreakChars; 1310 is the CR LF pair.
  const int32_t breaks[] = {9, 10, 11, 12, 13, 21, 85, 1310, 2028, 2029};
  TTempFolder dir;
  for (const auto& c : cases) {
    for (bool bom : {false, true}) {
      for (int32_t kind : breaks) {
        const std::string lb = LineBreakChars(kind);
        // Single-byte pages cannot carry LS and PS; only the ISO pages carry NEL.
        const bool windows = c.CodePage >= 1250 && c.CodePage <= 1253;
        const bool singleByte = c.CodePage == 0 || c.CodePage >= 88591 || windows;
        if (singleByte && kind >= 2028) continue;
        if ((c.CodePage == 0 || windows) && kind == 85) continue;
        const std::string text = ascii + lb + c.Extra + lb + "last";
        const std::string f = dir / "rt.txt";
        // The final false replaces the file; the append tests pass true instead.
        ASSERT_TRUE(SaveTextFile(text, f, c.CodePage, bom, false));
        EXPECT_EQ(LoadTextFileAs(f, c.CodePage), text)
            << c.CodePage << " bom " << bom << " " << kind;
        if (kind != 9 && kind != 11 && kind != 12) {
          EXPECT_EQ(DetectLineBreak(LoadTextFileAs(f, c.CodePage)), kind);
        }
      }
    }
  }
}

// Every Unicode page saved with a mark must be detected as 100000 plus the page and must load back
// without the mark. This also holds for text that starts with a space, which a UTF-7 mark could
// otherwise absorb, and for empty text.
TEST(SaveTextFile, MarkedFilesAreDetectedAndLoadWithoutTheMark) {
  TTempFolder dir;
  const std::string text = "x \xC3\xA9 \xE4\xB8\xAD y";
  for (int32_t cp : {1200, 1201, 12000, 12001, 65000, 65001}) {
    for (const std::string& t : {text, std::string("abc"), std::string(" lead"), std::string()}) {
      const std::string f = dir / "m.txt";
      ASSERT_TRUE(SaveTextFile(t, f, cp, true, false));
      // An empty text saved as UTF-7 is left out of the detection check only; it must still load
      // back as "".
      if (!t.empty() || cp != 65000) {
        EXPECT_EQ(DetectFileCodePage(f, true), 100000 + cp) << cp << " " << t;
      }
      EXPECT_EQ(LoadTextFile(f), t) << cp << " " << testing::PrintToString(ReadBytes(f));
    }
  }
  ASSERT_TRUE(SaveTextFile("a b", dir / "u7", 65000, true, false));
  // The UTF-7 mark is written as "+/v8", followed by the encoded text.
  EXPECT_EQ(ReadBytes(dir / "u7").substr(0, 4), "+/v8");
}

TEST(SaveTextFile, ReplacesKeepingModeAndLinkAndCreatesFolders) {
  TTempFolder dir;
  ::umask(022);
  const std::string f = dir / "new/deeper/file.txt";
  ASSERT_TRUE(SaveTextFile("one", f, 65001, false, false));
  EXPECT_EQ(ReadBytes(f), "one");
  EXPECT_EQ(FileMode(f), 0644u);  // 0666 less the umask, not a private temporary mode

  // After chmod to 0751, replacing the content must carry that mode over to the new file.
  ASSERT_EQ(::chmod(f.c_str(), 0751), 0);
  ASSERT_TRUE(SaveTextFile("two", f, 65001, false, false));
  EXPECT_EQ(ReadBytes(f), "two");
  EXPECT_EQ(FileMode(f), 0751u);

  // Saving through a link replaces the file it points to and keeps the link.
  const std::string link = dir / "link.txt";
  ASSERT_EQ(::symlink("new/deeper/file.txt", link.c_str()), 0);
  ASSERT_TRUE(SaveTextFile("three", link, 65001, false, false));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadBytes(f), "three");
  EXPECT_EQ(FileMode(f), 0751u);

  // No temporary file stays behind.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir / "new/deeper")) {
    (void)e;
    ++entries;
  }
  // Only file.txt remains in the folder after three saves.
  EXPECT_EQ(entries, 1);
  // Saving onto a folder or an empty path reports false.
  EXPECT_FALSE(SaveTextFile("x", dir.Path(), 65001, false, false));  // a folder
  EXPECT_FALSE(SaveTextFile("x", "", 65001, false, false));
}

TEST(SaveTextFile, FailedWriteKeepsThePreviousFile) {
  TTempFolder dir;
  const std::string f = dir / "settings.ini";
  WriteBytes(f, "[old]\nkey=value\n");
  ASSERT_EQ(::chmod(f.c_str(), 0640), 0);

  // The save runs through WithFileSizeLimit with 64, and the 1000 bytes of text exceed that, so
  // the save must fail while the old content and mode stay and no extra entry remains.
  const bool saved = WithFileSizeLimit(
      64, [&] { return SaveTextFile(std::string(1000, 'n'), f, 65001, false, false); });

  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadBytes(f), "[old]\nkey=value\n");
  EXPECT_EQ(FileMode(f), 0640u);
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1);  // the temporary file is gone

  // A folder that cannot be written to (for users other than root).
  if (::geteuid() != 0) {
    // A 0555 folder allows no new entries, so the save cannot create its file beside f. Root
    // ignores these permission bits, which is why the check is skipped for it.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
    EXPECT_FALSE(SaveTextFile("new", f, 65001, false, false));
    EXPECT_EQ(ReadBytes(f), "[old]\nkey=value\n");
  }
}

TEST(SaveTextFile, AppendsInPlaceWithMarkOnlyAtTheStart) {
  TTempFolder dir;
  const std::string f = dir / "log.txt";
  // In append mode the mark is written only when the file is new or empty, so a later append adds
  // "b" alone after the existing mark.
  ASSERT_TRUE(SaveTextFile("a", f, 65001, true, true));  // new file: mark written
  ASSERT_TRUE(SaveTextFile("b", f, 65001, true, true));  // mid-file: no mark
  EXPECT_EQ(ReadBytes(f),
            "\xEF\xBB\xBF"
            "ab");
  WriteBytes(f, "");
  ASSERT_TRUE(SaveTextFile("c", f, 1200, true, true));  // empty file: mark written
  ASSERT_TRUE(SaveTextFile("d", f, 1200, true, true));
  EXPECT_EQ(ReadBytes(f),
            "\xFF\xFE"
            "c\0d\0"s);
  EXPECT_EQ(LoadTextFile(f), "cd");

  // Appending keeps the file itself (same inode), so links and mode stay.
  struct stat before {
  }, after{};
  ::stat(f.c_str(), &before);
  // This append passes no mark flag and still must not create a new inode.
  ASSERT_TRUE(SaveTextFile("e", f, 1200, false, true));
  ::stat(f.c_str(), &after);
  EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST(SaveTextFile, FailedAppendLeavesTheFileAsItWas) {
  TTempFolder dir;
  const std::string f = dir / "log.txt";
  WriteBytes(f, "first line\n");
  // A failed append must add no partial bytes: the file keeps exactly its first line.
  const bool saved = WithFileSizeLimit(
      64, [&] { return SaveTextFile(std::string(1000, 'n'), f, 65001, false, true); });

  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadBytes(f), "first line\n");
}

// ==== Names and line breaks ====

TEST(CodePageNames, NamesAndParsing) {
  // Names take lower or upper case and hyphens as asked; unknown numbers give "UNKOWN", or
  // "Unknown" in the descriptive form.
  EXPECT_EQ(CodePageToIsoString(1200, false, false), "utf16le");
  EXPECT_EQ(CodePageToIsoString(88591, false, true), "iso-8859-1");
  EXPECT_EQ(CodePageToIsoString(1252, true, false), "WIN1252");
  EXPECT_EQ(CodePageToIsoString(7, true, true), "UNKOWN");
  EXPECT_EQ(CodePageToIsoStringWithBOM(65001, true, false, true), "utf-8 bom");
  EXPECT_EQ(CodePageToIsoStringWithBOM(65001, true, true, true), "UTF-8 BOM");
  EXPECT_EQ(CodePageToString(-5, false), "UNKOWN");
  EXPECT_EQ(CodePageToString(-5, true), "Unknown");
  EXPECT_EQ(CodePageToString(1251, true), "WINDOWS-1251 (Cyrillic)");
  EXPECT_EQ(CodePageToStrId(103), "utf-ebcdic");

  // Parsing ignores surrounding spaces and accepts full descriptive names, and an empty string
  // parses as 65001.
  EXPECT_EQ(StrToCodePage("  utf-16 little endian "), 1200);
  EXPECT_EQ(StrToCodePage("WINDOWS-1252 (Western European)"), 1252);
  EXPECT_EQ(StrToCodePage(""), 65001);
  EXPECT_EQ(StrToCodePage("utf_7 ansi"), 64999);

  // Every name of every number parses back, except the shared ones.
  const int32_t all[] = {0,     2,     3,     5,     100,   101,   102,   103,
                         1200,  1201,  1250,  1251,  1252,  1253,  12000, 12001,
                         54936, 64999, 65000, 65001, 65002, 88591, 88592};
  for (int32_t cp : all) {
    // 64999 shares its ISO name and string id with 65000, and 65002 shares its with 65001, so
    // those names parse to the shared number; only the CodePageToString names round-trip for all.
    const int32_t shared = cp == 64999 ? 65000 : cp == 65002 ? 65001 : cp;
    EXPECT_EQ(StrToCodePage(CodePageToString(cp, true)), cp);
    EXPECT_EQ(StrToCodePage(CodePageToString(cp, false)), cp);
    EXPECT_EQ(StrToCodePage(CodePageToStrId(cp)), shared) << cp;
    for (bool upper : {false, true}) {
      for (bool hyphen : {false, true}) {
        EXPECT_EQ(StrToCodePage(CodePageToIsoString(cp, upper, hyphen)), shared) << cp;
      }
    }
  }
  // A name made for an unknown number falls back to 65001.
  EXPECT_EQ(StrToCodePage(CodePageToString(4711, false)), 65001);

  TIntArray list;
  GetCodePageList(list);
  // GetCodePageList gives a fixed order, not sorted by number.
  EXPECT_EQ(list, (TIntArray{0, 88591, 88592, 1250, 1251, 1252, 1253, 65000, 65001, 1200, 1201,
                             12000, 12001}));
}

TEST(LineBreaks, DetectionOrderAndCounting) {
  const struct {
    std::string Text;
    int32_t Kind;
  } cases[] = {
      {"a\rb\n", 10},  // LF is looked for before a lone CR
      {"a\r\nb\n", 1310},
      {"a\rb", 13},
      {"a\x15"
       "b\f",
       21},
      {"a\fb\v", 12},
      {"a\xC2\x85"
       "b",
       85},
      {"a\x85"
       "b",
       0},  // a lone byte 85 is no NEL
      {"a\xE2\x80\xA9 \xE2\x80\xA8", 2028},
      {"a\xE2\x80\xA9", 2029},
      {"a\vb", 11},
      {"abc", 0},
      {"", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DetectLineBreak(c.Text), c.Kind) << testing::PrintToString(c.Text);
  }
  // Text without any break yields "\n".
  EXPECT_EQ(LineBreakOfText("abc"), "\n");
  EXPECT_EQ(LineBreakOfText("a\r\nb"), "\r\n");
  // Only the given kind is counted. Kinds 7 and 130 count nothing, while an unknown number such as
  // 4711 counts LF.
  EXPECT_EQ(CountLineBreaks("a\r\nb\r\n", 1310), 2);
  EXPECT_EQ(CountLineBreaks("a\r\nb\r\n", 7), 0);
  EXPECT_EQ(CountLineBreaks("a\r\nb\r\n", 130), 0);
  EXPECT_EQ(CountLineBreaks("a\n\n", 4711), 2);  // unknown kinds count LF

  TStrArray lines{"kept"};
  // The lines are appended to the existing array, and the new size is returned: 1 kept entry plus
  // 3 lines gives 4.
  EXPECT_EQ(SplitTextLines(lines, "a\rb\rc"), 4);
  EXPECT_EQ(lines, (TStrArray{"kept", "a", "b", "c"}));
}

TEST(LineBreaks, NamesKeysAndChars) {
  EXPECT_EQ(StrToLineBreak("CRLF "), 1310);
  // Unknown and empty names fall back to 3, and "nochar" gives 3 as well.
  EXPECT_EQ(StrToLineBreak("x"), 3);
  EXPECT_EQ(StrToLineBreak(""), 3);
  EXPECT_EQ(StrToLineBreak("AutoDetect"), 1);
  EXPECT_EQ(StrToLineBreak("nochar"), 3);
  // Kinds 7 and 130 have no characters, and 110 yields LF.
  EXPECT_EQ(LineBreakChars(7), "");
  EXPECT_EQ(LineBreakChars(130), "");
  EXPECT_EQ(LineBreakChars(110), "\n");
  EXPECT_EQ(LineBreakChars(85), "\xC2\x85");
  EXPECT_EQ(LineBreakToString(13, false), "CR - Classic Mac OS, Apple II, Commodore (U+000D)");
  EXPECT_EQ(LineBreakToString(7, false), "NO LINEBREAK");
  EXPECT_EQ(LineBreakToString(121, false), "UNKOWN");
  EXPECT_EQ(LineBreakToString(4711, true), "Unknown");
  TIntArray kinds;
  // The short list holds the three common kinds; the long one adds six more.
  GetLineBreakList(kinds, false);
  EXPECT_EQ(kinds, (TIntArray{10, 1310, 13}));
  GetLineBreakList(kinds, true);
  EXPECT_EQ(kinds, (TIntArray{10, 1310, 13, 21, 12, 85, 2028, 2029, 11}));
}

TEST(LineBreaks, ChoiceEntriesFollowTheFixedOrder) {
  // The stale entry with id 99 must be gone afterwards, so the call replaces the array's content.
  // Entries come in the fixed id order whatever the order of the twelve flags.
  TLineBreakParamArray lb{{99, "stale", "", false}};
  GetLineBreakParams(lb, true, true, true, true, true, true, true, true, true, true, true, true);
  std::vector<int32_t> ids;
  for (const auto& p : lb) ids.push_back(p.Id);
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 10, 1310, 13, 21, 12, 85, 2028, 2029, 11, 9, 110,
                                       120, 111, 121, 130, 7}));
  EXPECT_EQ(lb[0].Caption, "AUTO");
  EXPECT_EQ(lb[4].Key, "crlf");
  EXPECT_EQ(lb[4].Caption, "CRLF - Windows, DOS, OS/2, CP/M, TOS (U+000D + U+000A)");
  // Entry 14 is id 120, whose caption asks for code points, so it needs a value, while entry 18
  // (id 7) does not.
  EXPECT_EQ(lb[14].Caption, "Code Point(s)");
  EXPECT_TRUE(lb[14].NeedsValue);
  EXPECT_FALSE(lb[18].NeedsValue);
  // Only the custom code point is asked for: the parameter order is not the entry order.
  GetLineBreakParams(lb, false, false, false, false, false, false, false, false, true, false, false,
                     false);
  ASSERT_EQ(lb.size(), 1u);
  EXPECT_EQ(lb[0].Key, "customcp-");

  TCSVParamArray csv;
  // The eleven CSV flags give 17 entries in their own fixed order. Entry 8 holds a tab, entry 9 a
  // double quote, and entry 16 is the "No Char" choice.
  GetCSVParams(csv, true, true, true, true, true, true, true, true, true, true, true);
  ids.clear();
  for (const auto& p : csv) ids.push_back(p.Id);
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 10, 11, 12, 13, 14, 15, 16, 21, 20, 30, 32, 31, 33, 40,
                                       17}));
  EXPECT_EQ(csv[8].Value, "\t");
  EXPECT_EQ(csv[9].Value, "\"");
  EXPECT_EQ(csv[16].Caption, "No Char");
  // The seventh flag alone yields only the "customstrs-" entry.
  GetCSVParams(csv, false, false, false, false, false, false, true, false, false, false, false);
  ASSERT_EQ(csv.size(), 1u);
  EXPECT_EQ(csv[0].Key, "customstrs-");
}

// ==== Conversions ====

TEST(Conversions, CP1252ToUTF8AndByteSwap) {
  // 0x80 becomes the euro sign and 0x9F becomes U+0178. The undefined 0x81 keeps its value as
  // U+0081.
  EXPECT_EQ(CP1252ToUTF8({0x41, 0x00, 0x80, 0x81, 0x9F, 0xE9}),
            "A\xE2\x82\xAC\xC2\x81\xC5\xB8\xC3\xA9");
  std::u16string s = u"\x0102\xFFFE";
  // Swapping exchanges the two bytes of each unit: 0x0102 becomes 0x0201.
  SwapUTF16ByteOrder(s);
  EXPECT_EQ(s, u"\x0201\xFEFF");
  // These converters write "?" for a lone or encoded surrogate, whereas RegExprTextToUTF8 writes
  // U+FFFD.
  EXPECT_EQ(UTF16ToUTF8(u"a\xD800"), "a?");
  EXPECT_EQ(UTF8ToUTF16("\xED\xA0\x80z"), u"?z");  // an encoded surrogate
}

// ==== Python's codecs as judge ====

namespace {

// A random text of code points drawn from blocks that the code pages cover
// in part; AAstral adds characters beyond the BMP.
std::string RandomText(std::mt19937& ARng, bool AAstral) {
  // Printable ASCII is listed twice, so it is drawn about twice as often as the other blocks. The
  // C0 block puts NUL and control characters into the texts.
  static const std::pair<char32_t, char32_t> kBlocks[] = {
      {0x20, 0x7E},     {0x20, 0x7E},     {0x00, 0x1F},     {0x80, 0xFF},     {0x100, 0x17F},
      {0x2C6, 0x2DD},   {0x384, 0x3CE},   {0x400, 0x45F},   {0x490, 0x491},   {0x2013, 0x2026},
      {0x2030, 0x203A}, {0x20AC, 0x20AC}, {0x2116, 0x2122}, {0x4E00, 0x4E40}, {0xFF00, 0xFFFD},
  };
  // With AAstral, one extra index selects the range U+10000 to U+10FFFF.
  const size_t blockCount = std::size(kBlocks) + (AAstral ? 1 : 0);
  std::string text;
  // Each text has 0 to 39 code points.
  const int length = static_cast<int>(ARng() % 40);
  for (int i = 0; i < length; ++i) {
    const size_t b = ARng() % blockCount;
    const auto [lo, hi] =
        b < std::size(kBlocks) ? kBlocks[b] : std::pair<char32_t, char32_t>{0x10000, 0x10FFFF};
    AppendUTF8Char(text, lo + static_cast<char32_t>(ARng() % (hi - lo + 1)));
  }
  return text;
}

// The judge reads manifest lines holding a name, a kind, a codec and an error mode. An encode line
// compares Python's bytes with ours and saves Python's bytes as name.py for the read-back check. A
// decode line decodes all 256 bytes, with each undecodable byte kept as the character of its
// value, and compares the result with our UTF-8. Lossless codecs must also decode our bytes back
// to the text.
constexpr const char* kJudge = R"PY(
import codecs, os, sys
d = sys.argv[1]
codecs.register_error('bytevalue', lambda e: (''.join(chr(b) for b in e.object[e.start:e.end]), e.end))
lossless = ('utf-16-le', 'utf-16-be', 'utf-32-le', 'utf-32-be', 'utf-7')
checked = bad = 0
def read(name):
    with open(os.path.join(d, name), 'rb') as f:
        return f.read()
for line in read('manifest').decode('utf-8').splitlines():
    name, kind, codec, errors = line.split('\t')
    ours = read(name + '.ours')
    if kind == 'encode':
        text = read(name + '.txt').decode('utf-8')
        theirs = text.encode(codec, errors)
        with open(os.path.join(d, name + '.py'), 'wb') as f:
            f.write(theirs)
        # Ours never ends a run with "-" at the very end of the text.
        if codec == 'utf-7' and theirs.endswith(b'-') and not ours.endswith(b'-'):
            theirs = theirs[:-1]
        # Python keeps a "+" inside a shifted run; ours always writes "+-".
        # Both are valid: such texts are judged by decoding alone.
        ok = theirs == ours or (codec == 'utf-7' and '+' in text)
        if ok and codec in lossless:
            ok = ours.decode(codec) == text
    else:
        ok = read(name + '.bin').decode(codec, 'bytevalue').encode('utf-8') == ours
    checked += 1
    if not ok:
        bad += 1
        print('MISMATCH', name, codec, repr(theirs), repr(ours))
print('CHECKED', checked, 'BAD', bad)
)PY";

}  // namespace

TEST(PythonCodecs, AgreeOnGeneratedTexts) {
  struct TCodec {
    int32_t CodePage;
    const char* Name;
    const char* Errors;
    bool Astral;
    bool Lossless;
  };
  // The error modes match our own behaviour for unmappable characters: the 125x pages drop them,
  // the ISO pages write "?", and the Unicode codecs have none to handle. UTF-7 draws no characters
  // above the BMP.
  const TCodec codecs[] = {
      {1250, "cp1250", "ignore", true, false},      {1251, "cp1251", "ignore", true, false},
      {1252, "cp1252", "ignore", true, false},      {1253, "cp1253", "ignore", true, false},
      {88591, "iso8859-1", "replace", true, false}, {88592, "iso8859-2", "replace", true, false},
      {1200, "utf-16-le", "strict", true, true},    {1201, "utf-16-be", "strict", true, true},
      {12000, "utf-32-le", "strict", true, true},   {12001, "utf-32-be", "strict", true, true},
      {65000, "utf-7", "strict", false, true},
  };
  TTempFolder dir;
  // A fixed seed keeps the generated texts the same on every run.
  std::mt19937 rng(20261212);
  std::string manifest;
  std::vector<std::tuple<std::string, int32_t, std::string>> lossless;
  for (const TCodec& c : codecs) {
    for (int i = 0; i < 40; ++i) {
      const std::string name = std::string(c.Name) + "_" + std::to_string(i);
      // The first text of each codec holds NUL, "+", "-" and "~", the characters most likely to
      // expose differences.
      const std::string text = i == 0 ? std::string("A\0B+-~"s) : RandomText(rng, c.Astral);
      WriteBytes(dir / (name + ".txt"), text);
      WriteBytes(dir / (name + ".ours"), EncodeTextBytes(text, c.CodePage, false));
      manifest += name + "\tencode\t" + c.Name + "\t" + c.Errors + "\n";
      if (c.Lossless) lossless.emplace_back(name, c.CodePage, text);
    }
    // Lossy pages also get a decode check over every byte value.
    if (!c.Lossless) {
      std::string all;
      for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
      const std::string name = std::string("decode_") + c.Name;
      WriteBytes(dir / (name + ".bin"), all);
      WriteBytes(dir / (name + ".ours"), DecodeTextBytes(all, c.CodePage));
      manifest += name + "\tdecode\t" + c.Name + "\tstrict\n";
    }
  }
  WriteBytes(dir / "manifest", manifest);
  WriteBytes(dir / "judge.py", kJudge);
  // Python's output, including errors, goes to "out", which is shown if the script fails.
  const std::string command =
      "/usr/bin/python3 " + (dir / "judge.py") + " " + dir.Path() + " > " + (dir / "out") + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadBytes(dir / "out");
  const std::string out = ReadBytes(dir / "out");
  // The judge must report no mismatches.
  EXPECT_NE(out.find(" BAD 0\n"), std::string::npos) << out;
  // Our decoders read back what Python wrote.
  for (const auto& [name, codePage, text] : lossless) {
    EXPECT_EQ(DecodeTextBytes(ReadBytes(dir / (name + ".py")), codePage), text) << name;
  }
}
