/*
 * These tests check how TWavePackTag reads stream properties, the encoder mode and an APEv2 tag
 * from files built in memory. Block builds the block format (version 4), and Riff, Fmt and
 * OldHeader build the older RIFF-wrapped format (version 3); each file is then followed by kTag
 * from ApeFixtures. TInfoMemorySource feeds those bytes to ReadFromSource, and the last test uses
 * real files to show what a failed read resets.
 */
#include "fileinfo/KelmAudioInfoWAVPACK.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ApeFixtures.h"
#include "common/TempFolder.h"

namespace {

// A block of the block format: 32-byte header and a body up to its size.
std::string Block(uint32_t ATotal, uint32_t ABlockSamples, uint32_t AFlags, size_t ABody = 100,
                  uint32_t AVersion = 0x410) {
  // The block size counts everything after its own first 8 bytes: 24 header bytes plus the body.
  // After it come the version, two zero bytes, total samples, block index 0, block samples, flags
  // and a zero CRC.
  std::string b = "wvpk" + LE32(static_cast<uint32_t>(24 + ABody)) + LE16(AVersion) + LE16(0) +
                  LE32(ATotal) + LE32(0) + LE32(ABlockSamples) + LE32(AFlags) + LE32(0);
  b.resize(32 + ABody, '\0');
  return b;
}

const std::string kTag = ApeTag(ApeItem("Title", "Song"), 1);

TEST(WavePackTag, BlockFormat) {
  // This is sample rate index 9, shifted into the flags' rate bits, which the cases expect to read
  // as 44100.
  const uint32_t rate44100 = 9u << 23;
  // Overwrites three body bytes at offset AAt with the marker pair followed by AByte. The cases
  // show that only the first pair within the first 4096 body bytes counts: at offset 4093 the pair
  // reaches byte 4095, while at 4094 it reaches byte 4096 and is ignored.
  auto withMarker = [](std::string ABlock, size_t AAt, char AByte) {
    ABlock.replace(32 + AAt, 3, std::string("\x65\x02", 2) + AByte);
    return ABlock;
  };
  const struct {
    const char* name;
    std::string file;
    int32_t bits, channels, rate;
    TAudioInfoChannels kind;
    std::string encoder;
    double duration;
  } cases[] = {
      {"unknown total walks the blocks",
       Block(0xFFFFFFFFu, 22050, rate44100) + Block(0xFFFFFFFFu, 22050, rate44100) +
           Block(0xFFFFFFFFu, 22050, rate44100) + kTag,
       8, 2, 44100, aicStereo, "lossless", 1.5},
      {"total 0 walks the blocks", Block(0, 4000, 0) + Block(0, 2000, 0) + kTag, 8, 2, 6000,
       aicStereo, "lossless", 1.0},
      {"flags 4: mono, one byte, rate index 0", Block(6000, 6000, 4) + kTag, 8, 1, 6000, aicMono,
       "lossless", 1.0},
      {"rate index 15", Block(44100, 100, 15u << 23 | 1) + kTag, 16, 2, 44100, aicStereo,
       "lossless", 1.0},
      {"rate index 31", Block(44100, 100, 31u << 23 | 3) + kTag, 32, 2, 44100, aicStereo,
       "lossless", 1.0},
      {"hybrid", Block(48000, 100, 10u << 23 | 8) + kTag, 8, 2, 48000, aicStereo, "hybrid lossy",
       1.0},
      {"very fast", withMarker(Block(6000, 1, 0, 5000), 10, 6) + kTag, 8, 2, 6000, aicStereo,
       "lossless (very fast)", 1.0},
      {"high, the first pair counts",
       withMarker(withMarker(Block(6000, 1, 0, 5000), 4093, 8), 4000, 2) + kTag, 8, 2, 6000,
       aicStereo, "lossless (fast)", 1.0},
      {"pair beyond 4096 bytes", withMarker(Block(6000, 1, 0, 5000), 4094, 8) + kTag, 8, 2, 6000,
       aicStereo, "lossless", 1.0},
      {"pair with another byte", withMarker(Block(6000, 1, 0, 5000), 7, 0x18) + kTag, 8, 2, 6000,
       aicStereo, "lossless", 1.0},
  };
  // Worked example for the first case: total 0xFFFFFFFF makes the reader sum the block samples, 3
  // × 22050 = 66150, which at 44100 Hz gives 1.5 s. With flags 0 the cases expect 8 bits, stereo
  // and 6000 Hz.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TInfoMemorySource src(c.file);
    TWavePackTag wv;
    ASSERT_TRUE(wv.ReadFromSource(src));
    EXPECT_TRUE(wv.Valid);
    EXPECT_EQ(wv.Title, "Song");
    EXPECT_EQ(wv.Version, 4);
    EXPECT_EQ(wv.Bits, c.bits);
    EXPECT_EQ(wv.ChannelCount, c.channels);
    EXPECT_EQ(wv.Channels, c.kind);
    EXPECT_EQ(wv.SampleRate, c.rate);
    EXPECT_EQ(wv.Encoder, c.encoder);
    EXPECT_DOUBLE_EQ(wv.Duration, c.duration);
    // Since samples = duration × rate, this works out to file bytes × 8 / seconds.
    EXPECT_EQ(wv.Bitrate, static_cast<int32_t>(std::nearbyint(c.rate * 8.0 * c.file.size() /
                                                              (c.duration * c.rate))));
  }
}

std::string Riff(const std::string& AChunks) {
  // The RIFF size counts the 4 bytes of "WAVE" plus the chunks.
  return "RIFF" + LE32(static_cast<uint32_t>(AChunks.size() + 4)) + "WAVE" + AChunks;
}

std::string Fmt(uint32_t ARate, uint32_t AChannels, uint32_t ABits) {
  // For stereo 16-bit, align is 2 × 16 / 8 = 4, so the byte rate at 44100 Hz is 176400. Times 8,
  // that gives the 1411200 bit/s expected without a header.
  const uint32_t align = AChannels * ABits / 8;
  return "fmt " + LE32(16) + LE16(1) + LE16(AChannels) + LE32(ARate) + LE32(ARate * align) +
         LE16(align) + LE16(ABits);
}

// The header of the old format at the start of the "data" chunk.
std::string OldHeader(uint32_t ABits, uint32_t AFlags, uint32_t ASamples, uint32_t ASize = 0) {
  // Writes the "data" chunk with a fixed size of 1000, then "wvpk", ASize, version 3, ABits,
  // AFlags, a zero field, total samples and 16 zero bytes. Bits and rate come from the fmt chunk,
  // which is why every case expects 16 bits.
  return "data" + LE32(1000) + "wvpk" + LE32(ASize) + LE16(3) + LE16(ABits) + LE16(AFlags) +
         LE16(0) + LE32(ASamples) + std::string(16, '\0');
}

TEST(WavePackTag, OldFormatEncoders) {
  const struct {
    uint32_t bits, flags;
    const char* encoder;
    int32_t channels;
  } cases[] = {
      {0, 0, "lossless (fast mode)", 2},
      {0, 0x10, "lossless", 2},
      {0, 0x8010, "lossless (high mode)", 2},
      {0, 0x8011, "lossless (high mode)", 1},
      {5, 0x400, "hybrid lossy", 2},
      {5, 0x8480, "hybrid lossless (high)", 2},
      {5, 0, "8-bit lossy", 2},
      {5, 0x10, "8-bit lossy high", 2},
      {5, 0x2, "8-bit lossy fast", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoder);
    // 88200 samples at 44100 Hz give the expected 2.0 s.
    TInfoMemorySource src(Riff(Fmt(44100, 2, 16) + OldHeader(c.bits, c.flags, 88200)) + kTag);
    TWavePackTag wv;
    ASSERT_TRUE(wv.ReadFromSource(src));
    EXPECT_EQ(wv.Encoder, c.encoder);
    EXPECT_EQ(wv.ChannelCount, c.channels);
    EXPECT_EQ(wv.Version, 3);
    EXPECT_EQ(wv.Samples, 88200);
    EXPECT_DOUBLE_EQ(wv.Duration, 2.0);
    EXPECT_EQ(wv.SampleRate, 44100);
    EXPECT_EQ(wv.Bits, 16);
  }
}

TEST(WavePackTag, OldFormatHeaders) {
  // Without a "wvpk" header the bit rate is the average bytes per second × 8.
  {
    // The data chunk holds "abcd" instead of "wvpk", so the reader has no encoder and no duration
    // to report.
    TInfoMemorySource src(Riff(Fmt(44100, 2, 16) + "data" + LE32(4) + "abcd") + kTag);
    TWavePackTag wv;
    ASSERT_TRUE(wv.ReadFromSource(src));
    EXPECT_EQ(wv.Bitrate, 1411200);
    EXPECT_EQ(wv.Encoder, "");
    EXPECT_EQ(wv.Duration, 0);
  }
  // A chunk before "fmt " ends the walk: no header.
  {
    TInfoMemorySource src(Riff("LIST" + LE32(4) + "abcd" + Fmt(44100, 2, 16) +
                               OldHeader(0, 0x10, 88200)) +
                          kTag);
    TWavePackTag wv;
    EXPECT_FALSE(wv.ReadFromSource(src));
    EXPECT_FALSE(wv.Valid);
  }
  // The bit rate over the file is computed in single precision: 16777217
  // bytes become 16777216.
  {
    // 1000 samples at 1000 Hz give 1.0 s, so the bit rate is 16777216 × 8 = 134217728. Exact
    // arithmetic on 16777217 bytes would come out 8 higher.
    std::string file = Riff(Fmt(1000, 1, 8) + OldHeader(0, 0x10, 1000, 0));
    file.resize(16777217, '\0');
    TInfoMemorySource src(std::move(file));
    TWavePackTag wv;
    ASSERT_TRUE(wv.ReadFromSource(src));
    EXPECT_EQ(wv.Duration, 1.0);
    EXPECT_EQ(wv.Bitrate, 134217728);
  }
}

TEST(WavePackTag, ResultOfTheTagAndHeader) {
  const std::string block = Block(44100, 44100, 9u << 23);
  const struct {
    const char* name;
    std::string file;
    bool result;
  } cases[] = {
      {"tag and header", block + kTag, true},
      {"no tag", block, true},
      {"unsupported tag version", block + ApeTag(ApeItem("Title", "x"), 1, 3000), true},
      {"damaged tag", block + ApeTag(ApeItem("Title", "x"), 9), false},
      {"no header", "junk" + kTag, false},
      {"cut block header", block.substr(0, 20), false},
  };
  for (const auto& c : cases) {
    TInfoMemorySource src(c.file);
    TWavePackTag wv;
    EXPECT_EQ(wv.ReadFromSource(src), c.result) << c.name;
  }

  // Only the tag's part is reset by a new read.
  TTempFolder folder;
  WriteBytes(folder / "a.wv", block + kTag);
  WriteBytes(folder / "b.wv", "junk");
  TWavePackTag wv;
  ASSERT_TRUE(wv.ReadFromFile(folder / "a.wv"));
  EXPECT_EQ(wv.FileName, folder / "a.wv");
  EXPECT_FALSE(wv.ReadFromFile(folder / "b.wv"));
  EXPECT_EQ(wv.Title, "");
  EXPECT_EQ(wv.FileName, "");
  EXPECT_EQ(wv.SampleRate, 44100);
  EXPECT_FALSE(wv.ReadFromFile(folder / "missing.wv"));
}

}  // namespace
