/*
 * Checks the FLAC reader on streams assembled in memory from fixture helpers. It covers the
 * metadata block walk, Vorbis comment parsing and layout offsets, stream information with the
 * duration and bit rate derived from it, and the status codes for different starts. FLAC carried
 * in Ogg pages is split at several page sizes, and a file ends inside a stored block.
 */
#include "fileinfo/KelmAudioInfoFLAC.h"

#include <gtest/gtest.h>

#include "OggFixtures.h"
#include "common/TempFolder.h"

namespace {

// 441000 samples at 44100 Hz make 10 s, which every walk case expects, with 2 channels giving
// stereo.
const std::string kInfo = StreamInfo(44100, 2, 16, 441000);

std::string Native(const std::string& ABlocks, const std::string& AInfo = kInfo) {
  // The stream information block is marked last only when no other block follows it.
  return "fLaC" + FlacBlock(0, ABlocks.empty(), AInfo) + ABlocks;
}

std::string CommentBlock(const std::vector<std::string>& AComments, bool ALast) {
  return FlacBlock(4, ALast, VorbisComments("vendor", AComments));
}

TEST(FlacTag, NativeBlockWalk) {
  const std::string comments = CommentBlock({"TITLE=Song", "artist=Band", "title=Second",
                                             "COMMENT=a\tb", "noequals", "DATE=2001"},
                                            false);
  const std::string seek = FlacBlock(3, true, std::string(18, 's'));
  // stored is the size of MetaBlocks and tagSize the expected TagSize. In the picture case TagSize
  // is 3004 + 22: the 3000-byte picture and the 18-byte seek table, each with its 4-byte header,
  // while the comment block adds nothing. In the padding case only the second padding block, 2 + 4
  // = 6, is counted.
  const struct {
    const char* name;
    std::string file;
    int32_t code;
    bool lastSeen;
    int32_t stored, tagSize;
    std::string title;
  } cases[] = {
      {"comment last", Native(CommentBlock({"TITLE=Song"}, true)), 0, true, 0, 0, "Song"},
      {"picture between comment and seek table",
       Native(comments + FlacBlock(6, false, std::string(3000, 'p')) + seek), 0, true, 1,
       3004 + 22, "Song"},
      {"type 127 ends the walk", Native(FlacBlock(127, false, "xx") + comments), 0, false, 0, 0,
       ""},
      {"no last block before the end", Native(comments), 0, false, 0, 0, "Song"},
      {"empty blocks count their header", Native(FlacBlockHeader(2, false, 0) + seek), 0, true, 1,
       26, ""},
      {"padding, then more padding",
       Native(FlacBlock(1, false, std::string(10, '\0')) + FlacBlock(1, true, "ab")), 0, true, 1,
       6, ""},
      // A comment length beyond the block: the comments end, the walk goes on after the block.
      {"comment longer than its block",
       Native(FlacBlock(4, false, VorbisComments("v", {"TITLE=x"}) + LE32(1000) + "abc") + seek),
       0, true, 1, 22, "x"},
      {"comment count beyond the block",
       Native(FlacBlock(4, false, VorbisComments("v", {"TITLE=x"}, 0x7FFFFFFF)) + seek), 0, true,
       1, 22, "x"},
      {"vendor longer than the block", Native(FlacBlock(4, false, LE32(99) + "v") + seek), 0, true,
       1, 22, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TInfoMemorySource src(c.file);
    TFlacTag flac;
    ASSERT_EQ(flac.ReadFromStream(src), c.code);
    EXPECT_EQ(flac.StreamKind, 1);
    EXPECT_TRUE(flac.IsValid());
    EXPECT_EQ(flac.LastBlockSeen, c.lastSeen);
    EXPECT_EQ(static_cast<int32_t>(flac.MetaBlocks.size()), c.stored);
    EXPECT_EQ(flac.TagSize, c.tagSize);
    EXPECT_EQ(flac.Title, c.title);
    EXPECT_DOUBLE_EQ(flac.Duration(), 10.0);
    EXPECT_EQ(flac.Channels(), aicStereo);
  }
}

TEST(FlacTag, CommentsAndBlockLayout) {
  const std::string comments = CommentBlock({"TITLE=Song", "artist=Band", "title=Second",
                                             "COMMENT=a\tb\r\nc", "noequals", "DATE=2001",
                                             "TRACKNUMBER=5/12", "DISCNUMBER=1", "GENRE=Rock",
                                             "ALBUM=Caf\xE9"},
                                            false);
  const std::string file = Native(FlacBlock(1, false, std::string(100, '\0')) + comments +
                                  FlacBlock(3, true, std::string(18, 's')));
  TInfoMemorySource src(file);
  TFlacTag flac;
  ASSERT_EQ(flac.ReadFromStream(src), 0);
  EXPECT_EQ(flac.Vendor, "vendor");
  EXPECT_TRUE(flac.HasComments);
  // Ten comments give nine tags because "noequals" has no '=' and is dropped; names are stored
  // upper case.
  EXPECT_EQ(flac.Tags.size(), 9u);
  EXPECT_EQ(flac.Tags[1]->Name, "ARTIST");
  // Of the two title comments the first is kept, unlike APE where the last of a key wins.
  EXPECT_EQ(flac.Title, "Song");
  EXPECT_EQ(flac.Artist, "Band");
  // The tab becomes a blank while CR and LF stay; the Album byte \xE9, not valid UTF-8, comes back
  // as é in UTF-8.
  EXPECT_EQ(flac.Comment, "a b\r\nc");
  EXPECT_EQ(flac.Year, "2001");
  EXPECT_EQ(flac.Track, "5/12");
  EXPECT_EQ(flac.DiscNumber, "1");
  EXPECT_EQ(flac.Genre, "Rock");
  EXPECT_EQ(flac.Album, "Caf\xC3\xA9");
  EXPECT_EQ(flac.PaddingIndex, 1);
  EXPECT_EQ(flac.PaddingSize, 100);
  EXPECT_EQ(flac.VorbisIndex, 2);
  // "fLaC" 4 + stream information 4 + 34 = 42, the padding block 4 + 100 = 104, then the comment
  // block's own 4-byte header: VorbisPos is where the comment data starts and VorbisSize excludes
  // that header.
  EXPECT_EQ(flac.VorbisPos, 42 + 104 + 4);
  EXPECT_EQ(flac.VorbisSize, static_cast<int64_t>(comments.size() - 4));
  // No audio follows the last block, so the audio starts at the end of the file.
  EXPECT_EQ(flac.AudioOffset, static_cast<int64_t>(file.size()));
  EXPECT_EQ(flac.GetTag("Title"), "Song");
}

TEST(FlacTag, StreamInformation) {
  // 44100 per second, 2 channels, 16 bits, 10 s in 1,000,000 bytes with the
  // audio from 8000 on.
  std::string file = "fLaC" + FlacBlock(0, false, kInfo) + FlacBlockHeader(1, true, 7954);
  file.resize(1000000, '\0');
  TInfoMemorySource src(file);
  TFlacTag flac;
  ASSERT_EQ(flac.ReadFromStream(src), 0);
  EXPECT_EQ(flac.AudioOffset, 8000);
  EXPECT_EQ(flac.AudioSize, 992000);
  EXPECT_EQ(flac.BitRate, 794);

  const struct {
    uint32_t rate, channels, bits;
    uint64_t samples;
  } infos[] = {{96000, 6, 24, 0x876543210ull}, {8000, 1, 8, 1}, {655350, 8, 32, 0xFFFFFFFFFull}};
  for (const auto& c : infos) {
    TInfoMemorySource s(Native(CommentBlock({}, true), StreamInfo(c.rate, c.channels, c.bits,
                                                                  c.samples)));
    TFlacTag f;
    ASSERT_EQ(f.ReadFromStream(s), 0);
    EXPECT_EQ(f.SampleRate, static_cast<int32_t>(c.rate));
    EXPECT_EQ(f.ChannelCount, c.channels);
    EXPECT_EQ(f.BitsPerSample, c.bits);
    EXPECT_EQ(f.Samples, static_cast<int64_t>(c.samples));
  }
  // Unknown sample count: valid stream information is missing, duration 0.
  TInfoMemorySource unknown(Native(CommentBlock({"TITLE=x"}, true), StreamInfo(44100, 2, 16, 0)));
  TFlacTag f;
  // With a sample count of 0 the read still returns 0 and reads the comments, but IsValid is false
  // and Duration and Channels fall back to 0 and unknown.
  EXPECT_EQ(f.ReadFromStream(unknown), 0);
  EXPECT_FALSE(f.IsValid());
  EXPECT_EQ(f.Duration(), 0);
  EXPECT_EQ(f.Channels(), aicUnknown);
  EXPECT_EQ(f.Title, "x");
}

TEST(FlacTag, StartsAndCodes) {
  // An ID3v2.4 header whose four size bytes are 7-bit each: 7 * 128 + 0x68 = 1000, followed by
  // those 1000 bytes, so the reader must skip it to find "fLaC".
  const std::string id3 = std::string("ID3\x04\0\0", 6) + std::string("\x00\x00\x07\x68", 4) +
                          std::string(1000, '\0');
  const struct {
    const char* name;
    std::string file;
    int32_t code;
    bool valid;
  } cases[] = {
      {"after an ID3v2 tag of 1000 bytes", id3 + Native(CommentBlock({}, true)), 0, true},
      {"stream information only", "fLaC" + FlacBlock(0, true, kInfo), 1, true},
      {"empty", "", 4, false},
      {"not FLAC", std::string(100, 'x'), 8, false},
      {"cut stream information", Native("").substr(0, 20), 1, false},
      {"Ogg Vorbis", OggPage(std::string("\x01vorbis", 7) + std::string(23, '\0')), 8, false},
      {"Ogg FLAC of mapping 2",
       OggPage(std::string("\x7F" "FLAC\x02\x00\x00\x01", 9) + "fLaC" + FlacBlock(0, true, kInfo)),
       7, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TInfoMemorySource src(c.file);
    TFlacTag flac;
    EXPECT_EQ(flac.ReadFromStream(src), c.code);
    EXPECT_EQ(flac.IsValid(), c.valid);
  }
}

// The first page carries the mapping header with the stream information; the other blocks are
// spread over pages of AChunk bytes, so a block can cross page borders.
std::string OggFlac(const std::string& ABlocks, size_t AChunk) {
  const std::string mapping =
      std::string("\x7F" "FLAC\x01\x00\x00\x03", 9) + "fLaC" + FlacBlock(0, false, kInfo);
  return OggPage(mapping, 0, 2) + OggPages(ABlocks, AChunk);
}

TEST(FlacTag, InOggPages) {
  const std::string blocks = CommentBlock({"TITLE=Song", "ARTIST=Band"}, false) +
                             FlacBlock(6, false, std::string(5000, 'p')) +
                             FlacBlock(3, true, std::string(18, 's'));
  // From 7 bytes, which splits nearly every block, up to 70000, more than all the metadata, which
  // fits it in one page.
  for (size_t chunk : {7u, 100u, 4000u, 70000u}) {
    SCOPED_TRACE(chunk);
    // The audio page after the metadata is 329 bytes long.
    const std::string file = OggFlac(blocks, chunk) + OggPage(std::string(300, 'a'));
    TInfoMemorySource src(file);
    TFlacTag flac;
    ASSERT_EQ(flac.ReadFromStream(src), 0);
    EXPECT_EQ(flac.StreamKind, 2);
    EXPECT_TRUE(flac.IsValid());
    EXPECT_EQ(flac.Title, "Song");
    EXPECT_EQ(flac.Artist, "Band");
    ASSERT_EQ(flac.MetaBlocks.size(), 1u);
    EXPECT_EQ(flac.MetaBlocks[0].BlockType, 3);
    EXPECT_EQ(flac.MetaBlocks[0].Data, std::string(18, 's'));
    EXPECT_TRUE(flac.LastBlockSeen);
    EXPECT_EQ(flac.AudioOffset, static_cast<int64_t>(file.size() - 329));
  }
  // Pages that end inside a block: the walk stops with what was read.
  const std::string cut = OggFlac(CommentBlock({"TITLE=Song"}, false) +
                                      FlacBlock(3, true, std::string(5000, 's')),
                                  1000);
  // Cutting the last 2000 bytes ends the pages inside the 5000-byte seek table: the status is
  // still 0 and the comments are read, but no block is stored and no last block is seen.
  TInfoMemorySource src(cut.substr(0, cut.size() - 2000));
  TFlacTag flac;
  EXPECT_EQ(flac.ReadFromStream(src), 0);
  EXPECT_EQ(flac.Title, "Song");
  EXPECT_TRUE(flac.MetaBlocks.empty());
  EXPECT_FALSE(flac.LastBlockSeen);
}

TEST(FlacTag, FileEndingInsideAStoredBlock) {
  TTempFolder folder;
  WriteBytes(folder / "cut.flac", Native(CommentBlock({"TITLE=Song"}, false) +
                                         FlacBlock(3, true, std::string(5000, 's')))
                                      .substr(0, 200));
  TFlacTag flac;
  // From a file, ending inside a stored block throws EInfoReadError, yet what was read before
  // stays in the object, while a missing file returns false without throwing.
  EXPECT_THROW(flac.ReadFromFile(folder / "cut.flac"), EInfoReadError);
  EXPECT_EQ(flac.Title, "Song");
  EXPECT_EQ(flac.SampleRate, 44100);
  EXPECT_TRUE(flac.IsValid());
  EXPECT_GT(flac.AudioOffset, 0);
  EXPECT_FALSE(flac.ReadFromFile(folder / "missing.flac"));
}

}  // namespace
