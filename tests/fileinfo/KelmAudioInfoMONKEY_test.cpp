/*
 * Tests TMonkeysAudioTag::ReadFromSource on in-memory headers from the ApeFixtures builders. Each
 * header is followed by an APE tag with one Artist item. The first test runs a table of new and
 * old headers and checks the version and compression-mode strings, bit depth, total samples and
 * channel layout, then checks that cut headers are refused. The second test checks the fields set
 * from header flags, the peak ratio and duration, and a bit rate whose value shows
 * single-precision rounding.
 */
#include "fileinfo/KelmAudioInfoMONKEY.h"

#include <gtest/gtest.h>

#include "ApeFixtures.h"

namespace {

TEST(MonkeysAudioTag, Headers) {
  // The same tag follows every header, and every row expects Artist "Band", including the rows
  // whose header read returns false. So the tag is read whatever the header's outcome.
  const std::string tag = ApeTag(ApeItem("Artist", "Band"), 1);
  // Expected totals are whole frames plus the last frame's samples. For example, "3.99 normal"
  // gives 73728 × 10 + 1000 = 738280. The old headers show samples per frame changing with version
  // and level: 9216 for 3.80 High, 73728 for 3.80 Extra High and 3.90 Fast, and 294912 for 3.97.
  const struct {
    const char* name;
    std::string header;
    bool result;
    const char* version, *mode;
    int32_t bits;
    int64_t samples;
    TAudioInfoChannels channels;
  } cases[] = {
      {"3.99 normal", NewHeader(3990, 2000, 2, 44100, 73728, 11, 1000), true, "3.99", "Normal", 16,
       73728 * 10 + 1000, aicStereo},
      {"level 2500", NewHeader(3990, 2500, 2, 44100, 73728, 11, 1000), true, "3.99", "2500", 16,
       73728 * 10 + 1000, aicStereo},
      {"six channels", NewHeader(4060, 5000, 6, 48000, 73728, 1, 5), true, "4.06", "Insane", 16, 5,
       aicMultiChannel},
      {"short descriptor", NewHeader(3990, 1000, 1, 44100, 10, 2, 10, 40), true, "3.99", "Fast",
       16, 20, aicMono},
      {"old 3970, no frames", OldHeader(3970, 3000, 0, 2, 0, 0), false, "3.97", "High", 16, 0,
       aicStereo},
      {"old 3970, 24 bits", OldHeader(3970, 3000, 0x8, 2, 10, 100), true, "3.97", "High", 24,
       294912 * 9 + 100, aicStereo},
      {"old 3900", OldHeader(3900, 1000, 0x1, 1, 2, 7), true, "3.90", "Fast", 8, 73728 + 7,
       aicMono},
      {"old 3800, extra high", OldHeader(3800, 4000, 0, 2, 2, 7), true, "3.80", "Extra High", 16,
       73728 + 7, aicStereo},
      {"old 3800, high", OldHeader(3800, 3000, 0, 2, 2, 7), true, "3.80", "High", 16, 9216 + 7,
       aicStereo},
      {"no channels", NewHeader(3990, 2000, 0, 44100, 10, 2, 10), false, "3.99", "Normal", 16, 20,
       aicUnknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TInfoMemorySource src(c.header + tag);
    TMonkeysAudioTag ape;
    // A false result still leaves the parsed fields filled. "no channels" keeps its version, mode
    // and sample count, and "old 3970, no frames" keeps "High" and 16 bits.
    EXPECT_EQ(ape.ReadFromSource(src), c.result);
    EXPECT_EQ(ape.Artist, "Band");
    EXPECT_EQ(ape.VersionStr, c.version);
    EXPECT_EQ(ape.CompressionModeStr, c.mode);
    EXPECT_EQ(ape.Bits, c.bits);
    EXPECT_EQ(ape.TotalSamples, c.samples);
    EXPECT_EQ(ape.Channels, c.channels);
  }
  // Cut headers fail without reading past the end.
  for (const std::string& cut : {NewHeader(3990, 2000, 2, 44100, 10, 2, 10).substr(0, 60),
                                 OldHeader(3970, 2000, 0, 2, 2, 2).substr(0, 30),
                                 std::string("MAC \xA6")}) {
    // Each cut is shorter than its full header. The last cut holds only a few bytes after the
    // magic.
    TInfoMemorySource src(cut);
    TMonkeysAudioTag ape;
    EXPECT_FALSE(ape.ReadFromSource(src));
  }
}

TEST(MonkeysAudioTag, PeakLevelAndRates) {
  // Several header flag bits are ORed together, and the peak level field is given as 1 << 22 =
  // 4194304.
  TInfoMemorySource src(OldHeader(3970, 2000, 0x20 | 0x8 | 0x4 | 0x10, 2, 2, 100, 1u << 22));
  TMonkeysAudioTag ape;
  ASSERT_TRUE(ape.ReadFromSource(src));
  EXPECT_TRUE(ape.HasPeakLevel);
  EXPECT_TRUE(ape.HasSeekElements);
  EXPECT_TRUE(ape.WavNotStored);
  EXPECT_EQ(ape.PeakLevel, 1u << 22);
  // A peak of 1 << 22 must give a ratio of exactly 12.5.
  EXPECT_DOUBLE_EQ(ape.PeakLevelRatio, 12.5);
  // Two frames: one whole frame of 294912 samples plus a final 100. (294912 + 100) ÷ 44100 ≈ 6.689
  // s.
  EXPECT_DOUBLE_EQ(ape.Duration, (294912 + 100) / 44100.0);

  // The bit rate is computed in single precision: 44100 × 3494 × 8 ÷ 47 is
  // 26227302.1, and 26227304 in single precision.
  std::string file = NewHeader(3990, 2000, 2, 44100, 47, 1, 47);
  // Padding the file with zeros to 3494 bytes fixes the size that the bit rate divides among the
  // 47 samples.
  file.resize(3494, '\0');
  TInfoMemorySource small(std::move(file));
  TMonkeysAudioTag rate;
  ASSERT_TRUE(rate.ReadFromSource(small));
  EXPECT_EQ(rate.TotalSamples, 47);
  EXPECT_EQ(rate.Bitrate, 26227304);
}

}  // namespace
