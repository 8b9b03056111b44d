/*
 * Checks the APEv2 tag reader on tags built in memory by the fixture helpers, including status
 * codes, which items become frames, key mapping to Title, Artist and Comment, and text decoding.
 * Damaged layouts are expected to stop the read with the items read so far. The size text given
 * for byte items is checked with both sets of number separators.
 */
#include "fileinfo/KelmAudioInfoAPE.h"

#include <gtest/gtest.h>

#include "ApeFixtures.h"
#include "foundation/KelmBasic.h"

namespace {

// A 128-byte ID3v1 block beginning "TAG"; the case that appends it expects the same result as
// without it.
std::string ID3v1Tail() { return "TAG" + std::string(125, '\0'); }

TEST(APEv2Tag, ReadsAndMapsItems) {
  const std::string two = ApeItem("Title", "Song") + ApeItem("Artist", "First");
  // 1536 bytes of data with flag 2 give the text "BINARY 1.500 KB", from 1536 / 1024.
  const std::string binary = ApeItem("COMMENT", std::string(1536, '\x01'), 2);
  const struct {
    const char* name;
    std::string file;
    int32_t code;
    bool exists;
    int32_t frames;
    std::string title, artist, comment;
  } cases[] = {
      {"plain", "audio" + ApeTag(two, 2), 0, true, 2, "Song", "First", ""},
      {"ID3v1 after the tag", "audio" + ApeTag(two, 2) + ID3v1Tail(), 0, true, 2, "Song", "First",
       ""},
      {"no footer", std::string(300, 'x'), kAPENoTag, false, 0, "", "", ""},
      {"tiny file", "APETAGEX", kAPENoTag, false, 0, "", "", ""},
      {"version 3000", "audio" + ApeTag(two, 2, 3000), kAPEUnsupportedVersion, false, 0, "", "",
       ""},
      {"no items", "audio" + ApeTag("", 0), 0, false, 0, "", "", ""},
      {"negative count", "audio" + ApeTag(two, 0xFFFFFFFFu), 0, false, 0, "", "", ""},
      {"the last of a key wins", "audio" + ApeTag(two + ApeItem("ARTIST", "Second"), 3), 0, true,
       3, "Song", "Second", ""},
      {"locator between text items",
       "audio" + ApeTag(ApeItem("Title", "Song") + ApeItem("Link", "http://x", 4) +
                            ApeItem("Artist", "First"),
                        3),
       0, true, 2, "Song", "First", ""},
      {"byte data", "audio" + ApeTag(binary, 1), 0, true, 1, "", "", "BINARY 1.500 KB"},
      {"trailing blanks and a line feed", "audio" + ApeTag(ApeItem("Comment", "abc  \n"), 1), 0,
       true, 1, "", "", "abc"},
      {"odd item flags do not fail a complete read",
       "audio" + ApeTag(ApeItem("Title", "Song", 0x40) + ApeItem("X", "y", 6), 2), 0, true, 1,
       "Song", "", ""},
      {"not UTF-8 is Windows-1252", "audio" + ApeTag(ApeItem("Title", "\xE9t\xE9\x80"), 1), 0, true,
       1, "\xC3\xA9t\xC3\xA9\xE2\x82\xAC", "", ""},
      {"version 1 is Windows-1252", "audio" + ApeTag(ApeItem("Title", "\xC3\xA9"), 1, 1000), 0, true,
       1, "\xC3\x83\xC2\xA9", "", ""},
      // Damage: the read stops with the items read so far and maps no key.
      {"value larger than the tag", "audio" + ApeTag(two + LE32(5000) + LE32(0) + "Album" + '\0', 3),
       kAPEDamaged, true, 2, "", "", ""},
      {"value running into the footer",
       "audio" + ApeTag(two + LE32(40) + LE32(0) + "Album" + '\0' + "short", 3), kAPEDamaged,
       true, 2, "", "", ""},
      {"count beyond the items", "audio" + ApeTag(two, 0x7FFFFFFF), kAPEDamaged, true, 2, "", "",
       ""},
      {"key without an end", "audio" + ApeTag(two + LE32(1) + LE32(0) + "Unended", 3),
       kAPEDamaged, true, 2, "", "", ""},
      {"key over 255 bytes", "audio" + ApeTag(ApeItem(std::string(256, 'K'), "v"), 1),
       kAPEDamaged, false, 0, "", "", ""},
      {"key of 255 bytes", "audio" + ApeTag(ApeItem(std::string(255, 'K'), "v"), 1), 0, true, 1,
       "", "", ""},
      {"size beyond the stream", "ab" + ApeTag(two, 2, 2000, 5000), kAPEDamaged, false, 0, "", "",
       ""},
  };
  // Each case starts at position 3 and checks the reader leaves the stream there afterwards.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TInfoMemorySource src(c.file);
    src.Seek(3);
    TAPEv2Tag tag;
    EXPECT_EQ(tag.ReadFromStream(src), c.code);
    EXPECT_EQ(src.Position(), 3u);
    EXPECT_EQ(tag.Exists, c.exists);
    EXPECT_EQ(tag.FrameCount(), c.frames);
    EXPECT_EQ(tag.Title, c.title);
    EXPECT_EQ(tag.Artist, c.artist);
    EXPECT_EQ(tag.Comment, c.comment);
    // Frame indexes run without gaps even when items are skipped: the locator case has three items
    // and two frames.
    for (int32_t i = 0; i < tag.FrameCount(); ++i) EXPECT_EQ(tag.Frames[i]->Index, i);
  }
}

TEST(APEv2Tag, ByteDataIsPassedOverAndKeysKeepTheirCase) {
  TInfoMemorySource src(
      ApeTag(ApeItem("Cover Art (Front)", std::string(5000, 'c'), 2) + ApeItem("Artist", "A") +
                 ApeItem("ARTIST", "B"),
             3));
  TAPEv2Tag tag;
  ASSERT_EQ(tag.ReadFromStream(src), 0);
  ASSERT_EQ(tag.FrameCount(), 3);
  EXPECT_EQ(tag.Frames[0]->FrameType, 2);
  EXPECT_TRUE(tag.Frames[0]->Data.empty());
  // 5000 / 1024 = 4.883 KB; the value's bytes are passed over, so Data stays empty.
  EXPECT_EQ(tag.Frames[0]->GetAsText(), "BINARY 4.883 KB");
  EXPECT_EQ(tag.Frames[1]->Name, "Artist");
  EXPECT_EQ(tag.Frames[2]->Name, "ARTIST");
  // Mapping to Artist ignores the key's case and the later ARTIST wins, while each frame keeps its
  // own spelling.
  EXPECT_EQ(tag.Artist, "B");
}

TEST(APEv2Tag, SizeNotation) {
  const struct {
    uint64_t size;
    const char* text;
  } cases[] = {
      {0, "0 Byte"},
      {512, "512 Byte"},
      {999, "999 Byte"},
      {1000, "0.977 KB"},
      {1536, "1.500 KB"},
      {999999, "976.562 KB"},
      {1000000, "0.954 MB"},
      {999999999999, "931.323 GB"},
      {1000000000000, "0.909 TB"},
      {UINT64_MAX, "16,777,216.000 TB"},
  };
  // Below 1000 the count is written in bytes; from 1000 on it is divided by 1024 into the largest
  // unit that keeps it under 1000, with three decimals, TB being the last unit, so UINT64_MAX =
  // 2^64 gives 2^24 TB.
  for (const auto& c : cases) EXPECT_EQ(APESizeNotation(c.size), c.text) << c.size;
  // The outputs show the first argument is the decimal mark and the second the thousands mark; the
  // setting is global, so the last line puts back '.' and ','.
  SetNumberSeparators(",", ".");
  EXPECT_EQ(APESizeNotation(1536), "1,500 KB");
  EXPECT_EQ(APESizeNotation(UINT64_MAX), "16.777.216,000 TB");
  SetNumberSeparators(".", ",");
}

}  // namespace
