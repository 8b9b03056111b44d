#include "fileinfo/KelmAudioInfo.h"

#include <gtest/gtest.h>

#include "common/TempFolder.h"

namespace {

// An ADTS frame of ALength bytes (header included) at sampling index AIndex.
std::string Adts(uint32_t AIndex, uint32_t AChannels, uint32_t ALength, uint32_t ABlocks = 1,
                 uint8_t ALayerBits = 0) {
  std::string f(std::max<uint32_t>(ALength, 7), '\0');
  f[0] = static_cast<char>(0xFF);
  f[1] = static_cast<char>(0xF1 | (ALayerBits << 1));
  f[2] = static_cast<char>(0x40 | (AIndex << 2) | (AChannels >> 2));
  f[3] = static_cast<char>(((AChannels & 3) << 6) | (ALength >> 11));
  f[4] = static_cast<char>(ALength >> 3);
  f[5] = static_cast<char>(((ALength & 7) << 5) | 0x1F);
  f[6] = static_cast<char>(0xFC | (ABlocks - 1));
  return f;
}

std::string Frames(int ACount, uint32_t AIndex, uint32_t AChannels, uint32_t ALength) {
  std::string s;
  for (int i = 0; i < ACount; ++i) s += Adts(AIndex, AChannels, ALength);
  return s;
}

TEST(RawAudioHeaders, ADTS) {
  const struct {
    const char* name;
    std::string file;
    bool result;
    double duration;
    int32_t rate;
    TAudioInfoChannels channels;
    double payloadBytes;
  } cases[] = {
      // The last frame needs no next header after it to be counted.
      {"100 frames", Frames(100, 4, 2, 371), true, 100 * 1024 / 44100.0, 44100, aicStereo,
       100 * 364.0},
      {"index 15 then 4", Adts(15, 1, 200) + Frames(10, 4, 1, 200), true, 10 * 1024 / 44100.0,
       44100, aicMono, 11 * 193.0},
      {"frame length 0 ends the walk", Frames(5, 3, 6, 300) + Adts(3, 6, 0) + Frames(5, 3, 6, 300),
       true, 6 * 1024 / 48000.0, 48000, aicMultiChannel, 5 * 293.0},
      {"layer bits not 0 after the first frame", Adts(3, 2, 300) + Adts(3, 2, 300, 1, 1), true,
       1024 / 48000.0, 48000, aicStereo, 293.0},
      {"two blocks per frame", Adts(11, 2, 100, 2) + Adts(11, 2, 100, 2), true, 4 * 1024 / 8000.0,
       8000, aicStereo, 2 * 93.0},
      {"only unknown rates", Adts(13, 2, 100) + Adts(14, 2, 100), false, 0, 0, aicUnknown, 0},
      {"no sync", std::string(100, 'x'), false, 0, 0, aicUnknown, 0},
      {"six bytes", Adts(4, 2, 100).substr(0, 6), false, 0, 0, aicUnknown, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TInfoMemorySource src(c.file);
    TRawAudioInfo info;
    EXPECT_EQ(ReadAACHeaders(src, info), c.result);
    // Summed frame by frame.
    EXPECT_NEAR(info.DurationExact, c.duration, 1e-12);
    EXPECT_EQ(info.SampleRate, c.rate);
    EXPECT_EQ(info.Channels, c.channels);
    if (c.result) {
      EXPECT_EQ(info.Format, aifAAC);
      EXPECT_EQ(info.Duration, RoundHalfEvenToInt32(c.duration));
      EXPECT_EQ(info.BitRate,
                RoundHalfEvenToInt32(c.payloadBytes * 8 / (info.DurationExact * 1000)));
    }
  }
}

TEST(RawAudioHeaders, AC3AndMIDI) {
  auto ac3 = [](uint8_t AFscodCode, uint8_t AAcmodByte, size_t ASize) {
    std::string s = std::string("\x0B\x77\x00\x00", 4) + static_cast<char>(AFscodCode) + '\x40' +
                    static_cast<char>(AAcmodByte);
    s.resize(ASize, '\0');
    return s;
  };
  const struct {
    const char* name;
    std::string file;
    bool result;
    int32_t rate, bitrate;
    TAudioInfoChannels channels;
    double duration;
  } cases[] = {
      {"384 kbit/s stereo", ac3(28, 2 << 5, 480000), true, 48000, 384, aicStereo, 10.0},
      {"5.1 at 44100", ac3(0x40 | 30, 7 << 5, 448000), true, 44100, 448, aicMultiChannel, 8.0},
      {"mono", ac3(0x80 | 2, 1 << 5, 1000), true, 32000, 40, aicMono, 0.2},
      {"frmsizecod 40", ac3(40, 2 << 5, 1000), true, 48000, 0, aicStereo, 0},
      {"no sync", std::string(100, '\x0B'), false, 0, 0, aicUnknown, 0},
      {"six bytes", ac3(28, 2 << 5, 6), false, 0, 0, aicUnknown, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TInfoMemorySource src(c.file);
    TRawAudioInfo info;
    EXPECT_EQ(ReadAC3Header(src, info), c.result);
    EXPECT_EQ(info.SampleRate, c.rate);
    EXPECT_EQ(info.BitRate, c.bitrate);
    EXPECT_EQ(info.Channels, c.channels);
    EXPECT_DOUBLE_EQ(info.DurationExact, c.duration);
    EXPECT_EQ(info.Format, c.result ? aifAC3 : aifUnknow);
  }

  TTempFolder folder;
  WriteBytes(folder / "21.mid", "MThd" + std::string(17, '\0'));
  WriteBytes(folder / "22.mid", "MThd" + std::string(18, '\0'));
  WriteBytes(folder / "other.mid", "MTrk" + std::string(40, '\0'));
  TRawAudioInfo info;
  EXPECT_FALSE(ReadMIDI(folder / "21.mid", info));
  EXPECT_FALSE(ReadMIDI(folder / "other.mid", info));
  EXPECT_FALSE(ReadMIDI(folder / "missing.mid", info));
  EXPECT_TRUE(ReadMIDI(folder / "22.mid", info));
  EXPECT_EQ(info.Format, aifMIDI);
  EXPECT_EQ(info.Duration, 0);
}

}  // namespace
