/*
 * Tests the byte-source layer that the media readers use. TInfoMemorySource and TInfoFileSource
 * share one cursor, moved by Seek, Skip and Read, and a positioned ReadAt that leaves the cursor
 * where it is. Typed getters, capped reads and an abort flag sit on top of those reads. TByteView
 * reads the same integer forms from a fixed buffer, filling missing bytes with zero instead of
 * throwing. Error formatting, half-to-even rounding and the channel-count mapping are checked
 * alongside.
 */
#include "fileinfo/KelmInfoSource.h"
#include "foundation/KelmZIPObjects.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <new>
#include <random>

#include "common/TempFolder.h"
#include "fileinfo/AudioInfoChannels.h"
#include "foundation/KelmFileAndDirFuncs.h"

namespace {

// Builds deterministic bytes whose values drift with the i / 251 term, so a read taken from the
// wrong offset gives different bytes. For example, i = 2 gives 262 & 0xFF = 6, and i = 251 gives
// (32881 + 1) & 0xFF = 114.
std::string Pattern(size_t ASize) {
  std::string s(ASize, '\0');
  for (size_t i = 0; i < ASize; ++i) s[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
  return s;
}

TEST(InfoSource, CursorIsClampedAndShortReadsStopAtTheEnd) {
  TInfoMemorySource src(std::string("0123456789"));
  EXPECT_EQ(src.Size(), 10u);
  // A seek beyond the end clamps to Size, even for the largest uint64_t, so no later read can
  // start past the data.
  src.Seek(100);
  EXPECT_EQ(src.Position(), 10u);
  EXPECT_EQ(src.Remaining(), 0u);
  src.Seek(std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(src.Position(), 10u);
  src.Seek(4);
  // Skip clamps the same way; a position plus the largest skip must not wrap around to a small
  // offset.
  src.Skip(std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(src.Position(), 10u);

  src.Seek(7);
  char buf[8] = {};
  // From 7 only three of the ten bytes remain, so Read returns 3 rather than failing.
  EXPECT_EQ(src.Read(buf, sizeof buf), 3u);
  EXPECT_EQ(std::string(buf, 3), "789");
  EXPECT_EQ(src.Read(buf, sizeof buf), 0u);

  src.Seek(8);
  // ReadExact throws when fewer bytes remain than asked for, and the cursor is left at the end.
  EXPECT_THROW(src.ReadExact(buf, 3), EInfoReadError);
  EXPECT_EQ(src.Position(), 10u);

  // ReadAt leaves the cursor alone and is short at the end.
  src.Seek(2);
  EXPECT_EQ(src.ReadAt(6, buf, 8), 4u);
  EXPECT_EQ(std::string(buf, 4), "6789");
  EXPECT_EQ(src.ReadAt(10, buf, 8), 0u);
  // A start at the largest uint64_t must give 0 rather than wrap when 8 is added to it.
  EXPECT_EQ(src.ReadAt(std::numeric_limits<uint64_t>::max(), buf, 8), 0u);
  EXPECT_EQ(src.Position(), 2u);
}

TEST(InfoSource, TypedGettersInBothByteOrders) {
  const std::string bytes("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
  struct Case {
    const char* name;
    // Function pointers let one loop drive both the stream getter and the view getter for each
    // width and byte order.
    uint64_t (*read)(TInfoSource&);
    uint64_t (*view)(const TByteView&);
    uint64_t expected;
  };
  const Case cases[] = {
      {"U8", [](TInfoSource& s) -> uint64_t { return s.U8(); },
       [](const TByteView& v) -> uint64_t { return v.U8(0); }, 0x01},
      {"U16LE", [](TInfoSource& s) -> uint64_t { return s.U16LE(); },
       [](const TByteView& v) -> uint64_t { return v.U16LE(0); }, 0x0201},
      {"U16BE", [](TInfoSource& s) -> uint64_t { return s.U16BE(); },
       [](const TByteView& v) -> uint64_t { return v.U16BE(0); }, 0x0102},
      {"U24LE", [](TInfoSource& s) -> uint64_t { return s.U24LE(); },
       [](const TByteView& v) -> uint64_t { return v.U24LE(0); }, 0x030201},
      {"U24BE", [](TInfoSource& s) -> uint64_t { return s.U24BE(); },
       [](const TByteView& v) -> uint64_t { return v.U24BE(0); }, 0x010203},
      {"U32LE", [](TInfoSource& s) -> uint64_t { return s.U32LE(); },
       [](const TByteView& v) -> uint64_t { return v.U32LE(0); }, 0x04030201},
      {"U32BE", [](TInfoSource& s) -> uint64_t { return s.U32BE(); },
       [](const TByteView& v) -> uint64_t { return v.U32BE(0); }, 0x01020304},
      {"U64LE", [](TInfoSource& s) -> uint64_t { return s.U64LE(); },
       [](const TByteView& v) -> uint64_t { return v.U64LE(0); }, 0x0807060504030201},
      {"U64BE", [](TInfoSource& s) -> uint64_t { return s.U64BE(); },
       [](const TByteView& v) -> uint64_t { return v.U64BE(0); }, 0x0102030405060708},
      {"SynchSafe32", [](TInfoSource& s) -> uint64_t { return s.SynchSafe32(); },
       [](const TByteView& v) -> uint64_t { return v.SynchSafe32(0); },
       (1u << 21) | (2u << 14) | (3u << 7) | 4u},
  };
  for (const Case& c : cases) {
    // A fresh source for each case makes every getter start at offset 0.
    TInfoMemorySource src(bytes);
    EXPECT_EQ(c.read(src), c.expected) << c.name;
    EXPECT_EQ(c.view(TByteView(bytes)), c.expected) << c.name;
  }
  // A getter past the end throws; the view reads missing bytes as zero.
  TInfoMemorySource src(bytes);
  src.Seek(6);
  EXPECT_THROW(src.U32BE(), EInfoReadError);
  const TByteView view(bytes);
  // Only 07 08 exist from offset 6, and the two missing low bytes read as zero, giving 0x07080000.
  EXPECT_EQ(view.U32BE(6), 0x07080000u);
  EXPECT_EQ(view.U16LE(std::numeric_limits<uint64_t>::max()), 0u);
  // The top bit of each byte is dropped, so four 0xFF bytes give 28 set bits, 0x0FFFFFFF.
  EXPECT_EQ(TByteView("\xFF\xFF\xFF\xFF").SynchSafe32(0), 0x0FFFFFFFu);
}

TEST(InfoSource, ByteViewRangesNeverOverflow) {
  const TByteView view(std::string_view("abcdef"));
  // Has(pos, len) must judge the range without computing pos + len in a way that overflows, as the
  // max-value cases below check.
  EXPECT_TRUE(view.Has(0, 6));
  // An empty range at the very end counts as present.
  EXPECT_TRUE(view.Has(6, 0));
  EXPECT_FALSE(view.Has(5, 2));
  EXPECT_FALSE(view.Has(2, std::numeric_limits<uint64_t>::max()));
  EXPECT_FALSE(view.Has(std::numeric_limits<uint64_t>::max(), 2));
  // Bytes clips to what exists: from 4 only "ef" remains, and from 9 nothing does.
  EXPECT_EQ(view.Bytes(4, 100), "ef");
  EXPECT_EQ(view.Bytes(9, 1), "");
  EXPECT_TRUE(view.Equals(2, "cd"));
  EXPECT_FALSE(view.Equals(5, "fg"));
}

// Reads of every size, in sequence and after seeks, across the read-ahead
// buffer's edges give the source's bytes.
TEST(InfoSource, ReadAheadGivesTheSourceBytes) {
  // The 17 extra bytes keep the size off any round boundary, so reads meet a ragged end.
  const std::string bytes = Pattern(300 * 1024 + 17);
  TInfoMemorySource src(bytes);
  // A fixed seed makes every round reproducible.
  std::mt19937 rng(7);
  std::string got;
  for (int round = 0; round < 400; ++round) {
    // Positions up to 9 bytes past the end check that reads there come back empty.
    const uint64_t pos = rng() % (bytes.size() + 10);
    // Every fifth round uses 70000 to 169999 bytes; the others use fewer than 9000.
    const size_t n = (round % 5 == 0) ? 70000 + rng() % 100000 : rng() % 9000;
    // One round in three uses ReadAt, so positioned reads interleave with cursor reads on the same
    // source.
    if (round % 3 == 0) {
      got.assign(n, '\0');
      const size_t read = src.ReadAt(pos, got.data(), n);
      const size_t expect = pos >= bytes.size() ? 0 : std::min<size_t>(n, bytes.size() - pos);
      ASSERT_EQ(read, expect);
      ASSERT_EQ(got.substr(0, read), bytes.substr(std::min<size_t>(pos, bytes.size()), read));
      continue;
    }
    src.Seek(pos);
    const uint64_t start = src.Position();
    for (int step = 0; step < 4; ++step) {
      got.assign(n, '\0');
      const uint64_t at = src.Position();
      const size_t read = src.Read(got.data(), n);
      // at never exceeds the size because Seek clamps, so the subtraction cannot underflow.
      ASSERT_EQ(read, std::min<uint64_t>(n, bytes.size() - at));
      ASSERT_EQ(got.substr(0, read), bytes.substr(at, read)) << "from " << start;
      ASSERT_EQ(src.Position(), at + read);
    }
  }
}

// Box and object walkers read a few bytes at many positions: those within a page
// of a miss come from one read of the underlying file.
TEST(InfoSource, SmallPositionedReadsShareOneUnderlyingRead) {
  // TCounting counts calls to DoReadAt, the underlying read beneath the cached ReadAt.
  class TCounting : public TInfoMemorySource {
   public:
    using TInfoMemorySource::TInfoMemorySource;
    int reads = 0;

   protected:
    size_t DoReadAt(uint64_t APos, void* ADst, size_t AN) override {
      ++reads;
      return TInfoMemorySource::DoReadAt(APos, ADst, AN);
    }
  };
  const std::string bytes = Pattern(100000);
  TCounting src(bytes);
  char field[16];
  // These five positions span 3016 bytes from 40000 and are all served by the one underlying read
  // of the first.
  for (uint64_t pos : {40000u, 40008u, 40100u, 41000u, 43000u}) {
    ASSERT_EQ(src.ReadAt(pos, field, sizeof field), sizeof field);
    EXPECT_EQ(std::string(field, sizeof field), bytes.substr(pos, sizeof field));
  }
  EXPECT_EQ(src.reads, 1);
  // A jump away and a read past the window each cost one more; the end stays short.
  ASSERT_EQ(src.ReadAt(99990, field, sizeof field), 10u);
  EXPECT_EQ(std::string(field, 10), bytes.substr(99990));
  ASSERT_EQ(src.ReadAt(40000 + 4090, field, sizeof field), sizeof field);
  EXPECT_EQ(std::string(field, sizeof field), bytes.substr(44090, sizeof field));
  // Three underlying reads in all: one at 40000, one at 99990, and one for the read at 44090.
  EXPECT_EQ(src.reads, 3);
}

TEST(InfoSource, CappedReadsRefuseSizesBeyondTheBytesOrTheCap) {
  TInfoMemorySource small(std::string(100, 'x'));
  small.Seek(40);
  // 40 + 61 is 101, beyond the 100 bytes, so the read is refused.
  EXPECT_THROW(small.ReadBytesCapped(61), EInfoReadError);
  EXPECT_THROW(small.ReadBytesCapped(std::numeric_limits<uint64_t>::max()), EInfoReadError);
  // Refused capped reads do not move the cursor.
  EXPECT_EQ(small.Position(), 40u);
  EXPECT_EQ(small.ReadBytesCapped(60), std::string(60, 'x'));

  // A sparse file larger than the cap: the cap holds although the bytes exist.
  TTempFolder folder;
  const std::string path = folder / "large.bin";
  WriteBytes(path, "");
  // Extending an empty file with truncate gives a file larger than the cap without writing
  // cap-sized data.
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kInfoMaxItemSize + 4096)), 0);
  TInfoFileSource big(path);
  EXPECT_THROW(big.ReadBytesCapped(kInfoMaxItemSize + 1), EInfoReadError);
  EXPECT_EQ(big.ReadBytesCapped(kInfoMaxItemSize).size(), kInfoMaxItemSize);
}

TEST(InfoSource, AbortFlagStopsEveryRead) {
  const std::string bytes = Pattern(200000);
  TInfoMemorySource src(bytes);
  std::atomic<bool> abort{false};
  src.SetAbortFlag(&abort);
  char buf[16];
  EXPECT_EQ(src.Read(buf, sizeof buf), sizeof buf);
  abort = true;
  // Once the flag is set, even a positioned read throws.
  EXPECT_THROW(src.ReadAt(150000, buf, sizeof buf), EInfoAborted);
  src.Seek(100000);
  EXPECT_THROW(src.Read(buf, sizeof buf), EInfoAborted);
  EXPECT_THROW(src.ReadExact(buf, sizeof buf), EInfoAborted);
  abort = false;
  // Clearing the flag resumes reading at 100000, which shows the aborted reads left the cursor
  // unmoved.
  EXPECT_EQ(src.Read(buf, sizeof buf), sizeof buf);
  EXPECT_EQ(std::string(buf, sizeof buf), bytes.substr(100000, sizeof buf));
}

TEST(InfoSource, FileSourceReadsRegularFilesOnly) {
  TTempFolder folder;
  const std::string bytes = Pattern(100000);
  WriteBytes(folder / "file.bin", bytes);
  {
    TInfoFileSource src(folder / "file.bin");
    EXPECT_EQ(src.Size(), bytes.size());
    src.Seek(99990);
    std::string tail(20, '\0');
    EXPECT_EQ(src.Read(tail.data(), tail.size()), 10u);
    EXPECT_EQ(tail.substr(0, 10), bytes.substr(99990));
  }
  // A FIFO without a writer would block a plain open: refused at once.
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  ::mkdir((folder / "dir").c_str(), 0700);
  // A FIFO, a directory and a missing path must each throw EFOpenError from the constructor.
  for (const char* name : {"fifo", "dir", "missing"}) {
    try {
      TInfoFileSource src(folder / name);
      ADD_FAILURE() << name << " was opened";
    } catch (const EFOpenError& e) {
      const std::string text = FormatInfoError(e);
      // rfind with start 0 matches only at the beginning, so this checks that the text starts with
      // the prefix.
      EXPECT_EQ(text.rfind("Error [EFOpenError]: Unable to open file \"", 0), 0u) << text;
      if (std::string(name) == "missing") {
        // For a missing file the message carries the system's error text.
        EXPECT_NE(text.find("No such file or directory"), std::string::npos) << text;
      }
    }
  }
}

TEST(InfoSource, ErrorTextsNameTheFailure) {
  EXPECT_EQ(FormatInfoError(EInfoReadError("Stream read error")),
            "Error [EReadError]: Stream read error");
  EXPECT_EQ(FormatInfoError(EInfoAborted("stop")), "Error [EInfoAborted]: stop");
  EXPECT_EQ(FormatInfoError(std::bad_alloc()), "Error [EOutOfMemory]: Out of memory");
  EXPECT_EQ(FormatInfoError(std::runtime_error("x")), "Error [Exception]: x");
  EXPECT_EQ(FormatInfoError(EZipError("bad")), "Error [EZipError]: bad");
}

TEST(InfoSource, RoundingHalvesToEvenWithinThirtyTwoBits) {
  const struct {
    double value;
    int32_t expected;
  } cases[] = {
      {2.5, 2},
      {3.5, 4},
      {-2.5, -2},
      {0.49999, 0},
      {2147483647.4, 2147483647},
      {-2147483648.0, std::numeric_limits<int32_t>::min()},
      {2147483647.6, 0},
      {3e9, 0},
      {-3e9, 0},
      {std::nan(""), 0},
      {std::numeric_limits<double>::infinity(), 0},
      {-std::numeric_limits<double>::infinity(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEvenToInt32(c.value), c.expected) << c.value;
}

TEST(InfoSource, ChannelKindsFromCounts) {
  const struct {
    int64_t count;
    TAudioInfoChannels expected;
  } cases[] = {{0, aicUnknown}, {1, aicMono}, {2, aicStereo}, {6, aicMultiChannel},
               {-1, aicMultiChannel}};
  for (const auto& c : cases) EXPECT_EQ(AudioChannelsFromCount(c.count), c.expected) << c.count;
}

}  // namespace
