#include "fileinfo/KelmExifReader.h"

#include <gtest/gtest.h>

#include "ImageFixtures.h"

namespace {

// The segment after two bytes of something else, read at its marker.
bool ReadSegment(TExifReader& AReader, const std::string& ASegment, const std::string& ATail = "") {
  TInfoMemorySource source("\xFF\xD8" + ASegment + ATail);
  return AReader.ReadFromStream(source, 2);
}

const std::vector<TExifEntry> kCamera = {
    ExifAscii(270, "A harbour at dusk"),
    ExifAscii(271, "Maker"),
    ExifAscii(272, "Model 7 "),
    ExifShort(274, 6),
    ExifRational(282, 300, 1),
    ExifRational(283, 145, 2),
    ExifShort(296, 3),
    ExifAscii(305, "Pix"),
    ExifAscii(306, "2024:05:06 07:08:09"),
    ExifAscii(33432, "\x01 (c) Someone\t"),
    {256, 4, 1, "", 4000},
    ExifShort(257, 3000),
};

TEST(ExifReader, BothByteOrdersGiveTheSameValues) {
  for (const bool big : {false, true}) {
    SCOPED_TRACE(big ? "MM" : "II");
    TExifReader exif;
    ASSERT_TRUE(ReadSegment(exif, ExifSegment(big, kCamera)));
    EXPECT_EQ(exif.BigEndian, big);
    EXPECT_EQ(exif.ImageDescription, "A harbour at dusk");
    EXPECT_EQ(exif.Make, "Maker");  // four bytes with the NUL, held in the entry
    EXPECT_EQ(exif.Model, "Model 7");
    EXPECT_EQ(exif.Orientation, 6);
    EXPECT_DOUBLE_EQ(exif.XResolution, 300.0);
    EXPECT_DOUBLE_EQ(exif.YResolution, 72.5);
    EXPECT_EQ(exif.ResolutionUnit, 3);
    EXPECT_EQ(exif.Software, "Pix");
    EXPECT_EQ(exif.DateTime, "2024:05:06 07:08:09");
    EXPECT_EQ(exif.Copyright, "(c) Someone");
    EXPECT_EQ(exif.ImageWidth, 4000);
    EXPECT_EQ(exif.ImageLength, 3000);
    EXPECT_EQ(exif.UnknownTags, "");
    ASSERT_EQ(exif.Entries.size(), kCamera.size());
    EXPECT_EQ(exif.Entries[0].Position, 2 + 20);
    EXPECT_EQ(exif.Entries[1].Position, 2 + 32);
  }
}

TEST(ExifReader, RejectsOtherHeaders) {
  const std::string good = ExifSegment(false, kCamera);
  std::string notExif = good;
  notExif[4] = 'e';
  std::string wrongMarker = good;
  wrongMarker[1] = '\xE2';
  const struct {
    const char* name;
    std::string segment;
  } cases[] = {
      {"directory at offset 10", ExifSegment(false, kCamera, 10)},
      {"big-endian directory at offset 10", ExifSegment(true, kCamera, 10)},
      {"not Exif", notExif},
      {"not APP1", wrongMarker},
      {"cut inside the header", good.substr(0, 17)},
      {"cut inside the entries", good.substr(0, 40)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TExifReader exif;
    EXPECT_FALSE(ReadSegment(exif, c.segment));
    EXPECT_TRUE(exif.Entries.empty());
    EXPECT_EQ(exif.Make, "");
  }
}

TEST(ExifReader, ValuesAndTheirPlaces) {
  TExifReader exif;
  ASSERT_TRUE(ReadSegment(
      exif, ExifSegment(true, {ExifRational(282, 72, 0), ExifRational(283, 72, 1),
                               ExifAscii(271, "abc"), ExifAscii(272, "abcde"),
                               ExifShort(274, 1), ExifShort(274, 8), {34665, 4, 1, "", 26},
                               ExifShort(531, 1)})));
  EXPECT_DOUBLE_EQ(exif.XResolution, 0.0);  // denominator 0
  EXPECT_DOUBLE_EQ(exif.YResolution, 72.0);
  EXPECT_EQ(exif.Make, "abc");    // in the entry's own four bytes
  EXPECT_EQ(exif.Model, "abcde");  // at the base plus the offset
  EXPECT_EQ(exif.Orientation, 8);  // the later entry wins
  EXPECT_EQ(exif.UnknownTags, "34665 531 ");
}

TEST(ExifReader, ResolutionUnitWords) {
  const struct {
    std::vector<TExifEntry> entries;
    const char* word;
    TResolutionUnit unit;
  } cases[] = {
      {{ExifShort(296, 2)}, "dpi", resolutionUnitInch},
      {{ExifShort(296, 3)}, "dpc", resolutionUnitCentimeter},
      {{ExifShort(274, 1)}, "dpi", resolutionUnitInch},
  };
  for (const auto& c : cases) {
    for (const bool big : {false, true}) {
      TExifReader exif;
      ASSERT_TRUE(ReadSegment(exif, ExifSegment(big, c.entries)));
      EXPECT_EQ(exif.ResolutionUnitAsString(), c.word);
      EXPECT_EQ(exif.ResolutionUnitAsTResolutionUnit(), c.unit);
    }
  }
}

// Values outside the segment (past the end of the file, or only past the
// segment's own length) are skipped: the tag keeps its value and is not listed.
TEST(ExifReader, SkipsValuesOutsideTheSegment) {
  TExifEntry far = ExifAscii(271, "Far away maker");
  far.Offset = 5000;
  TExifEntry wrapping = ExifRational(282, 1, 1);  // 2^29 values of 8 bytes: 2^32 bytes
  wrapping.Count = 0x20000000;
  TExifEntry huge = ExifAscii(272, "Huge");
  huge.Count = 0xFFFFFFFF;
  TExifReader exif;
  exif.Make = "kept";
  exif.Model = "kept too";
  ASSERT_TRUE(ReadSegment(exif, ExifSegment(false, {far, wrapping, huge, ExifShort(274, 3)})));
  EXPECT_EQ(exif.Make, "kept");
  EXPECT_EQ(exif.Model, "kept too");
  EXPECT_DOUBLE_EQ(exif.XResolution, 0.0);
  EXPECT_EQ(exif.Orientation, 3);
  EXPECT_EQ(exif.UnknownTags, "");
  EXPECT_EQ(exif.Entries[1].ByteSize, uint64_t{1} << 32);

  // A value that lies after the segment but inside the file is not this block's.
  const std::string segment = ExifSegment(false, {ExifAscii(271, "Inside"), ExifShort(274, 1)});
  TExifEntry after = ExifAscii(271, "Behind the end");
  after.Offset = static_cast<uint32_t>(segment.size());
  TExifReader bounded;
  ASSERT_TRUE(ReadSegment(bounded, ExifSegment(false, {after}), std::string(200, 'x')));
  EXPECT_EQ(bounded.Make, "");
}

// Entries the length field leaves out are not read, however many the count
// declares and however long the file is.
TEST(ExifReader, CountBeyondTheSegmentFails) {
  std::string segment = ExifSegment(false, {ExifShort(274, 1)}, 8, 30);
  segment[18] = '\xFF';
  segment[19] = '\xFF';
  TExifReader exif;
  EXPECT_FALSE(ReadSegment(exif, segment, std::string(1 << 20, '\0')));
  EXPECT_TRUE(exif.Entries.empty());
}

}  // namespace
