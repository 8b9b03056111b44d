/*
 * Checks the WAV reader on RIFF files built in memory, where Fmt, Chunk and Wave nest as format
 * chunk, generic chunk and RIFF wrapper. Each case compares the result with the sample rate, bit
 * rate, channels and duration that the reader leaves behind, even after a failed read. A second
 * test writes files under chosen names and checks that the artist and title come from the file
 * name, split at the first " - ".
 */
#include "fileinfo/KelmAudioInfoWAV.h"

#include <gtest/gtest.h>

#include "ApeFixtures.h"
#include "common/TempFolder.h"

namespace {

// Block align is channels times bytes per sample. For example, 44100 Hz stereo 16-bit gives an
// align of 4 and a byte rate of 176400. The 16 is the size of the PCM format body and 1 is its
// format tag.
std::string Fmt(uint32_t ARate, uint32_t AChannels, uint32_t ABits) {
  const uint32_t align = AChannels * ABits / 8;
  return "fmt " + LE32(16) + LE16(1) + LE16(AChannels) + LE32(ARate) + LE32(ARate * align) +
         LE16(align) + LE16(ABits);
}

std::string Chunk(const std::string& AID, const std::string& AData) {
  // No pad byte is written for odd sizes, so the cases that need one append it by hand.
  return AID + LE32(static_cast<uint32_t>(AData.size())) + AData;
}

std::string Wave(const std::string& AChunks) {
  // The RIFF size counts the four "WAVE" bytes plus the chunks.
  return "RIFF" + LE32(static_cast<uint32_t>(AChunks.size() + 4)) + "WAVE" + AChunks;
}

TEST(WAVTag, Chunks) {
  // Duration is data size over byte rate, cut to whole milliseconds: 1000 / 176400 is about
  // 0.00567 s and is expected as 0.005. An all-ones streamed size still reads as true, with
  // duration 0.
  const std::string stereo = Fmt(44100, 2, 16);
  const struct {
    const char* name;
    std::string file;
    bool result;
    int32_t rate, bitrate;
    TAudioInfoChannels channels;
    double duration;
  } cases[] = {
      {"canonical, one second", Wave(stereo + Chunk("data", std::string(176400, '\0'))), true,
       44100, 1411200, aicStereo, 1.0},
      {"1000 bytes: whole milliseconds", Wave(stereo + Chunk("data", std::string(1000, '\0'))),
       true, 44100, 1411200, aicStereo, 0.005},
      {"data before fmt", Wave(Chunk("data", std::string(88200, '\0')) + stereo), true, 44100,
       1411200, aicStereo, 0.5},
      {"mono", Wave(Fmt(8000, 1, 8) + Chunk("data", std::string(8000, '\0'))), true, 8000, 64000,
       aicMono, 1.0},
      {"5.1", Wave(Fmt(48000, 6, 16) + Chunk("data", std::string(576, '\0'))), true, 48000,
       4608000, aicMultiChannel, 0.001},
      {"streamed data size", Wave(stereo + "data" + LE32(0xFFFFFFFFu) + std::string(100, '\0')),
       true, 44100, 1411200, aicStereo, 0},
      // An odd-sized chunk followed by its pad byte.
      {"odd chunk with a pad byte",
       Wave(Chunk("LIST", "abc") + '\0' + stereo + Chunk("data", std::string(176400, '\0'))), true,
       44100, 1411200, aicStereo, 1.0},
      {"odd chunk without a pad byte",
       Wave(Chunk("LIST", "abc") + stereo + Chunk("data", std::string(176400, '\0'))), true, 44100,
       1411200, aicStereo, 1.0},
      {"no data", Wave(stereo + Chunk("LIST", std::string(30, 'x'))), false, 0, 0, aicUnknown, 0},
      {"35 bytes", Wave(stereo).substr(0, 35), false, 0, 0, aicUnknown, 0},
      {"not WAVE", "RIFF" + LE32(100) + "AVI " + stereo + Chunk("data", "xx"), false, 0, 0,
       aicUnknown, 0},
      {"chunk past the end", Wave(Chunk("junk", "x").substr(0, 8) + stereo + Chunk("data", "xx")),
       false, 0, 0, aicUnknown, 0},
      {"negative chunk size", Wave("LIST" + LE32(0xFFFFFFF0u) + stereo + Chunk("data", "xx")),
       false, 0, 0, aicUnknown, 0},
  };
  // Every field is checked even when the read fails, so a failure must leave rate, bit rate and
  // duration at 0 and channels unknown.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TInfoMemorySource src(c.file);
    TWAVTag wav;
    EXPECT_EQ(wav.ReadFromSource(src), c.result);
    EXPECT_EQ(wav.SampleRate, c.rate);
    EXPECT_EQ(wav.BitRate, c.bitrate);
    EXPECT_EQ(wav.Channels, c.channels);
    EXPECT_DOUBLE_EQ(wav.Duration, c.duration);
  }
}

TEST(WAVTag, NamesFromTheFile) {
  TTempFolder folder;
  const std::string wave = Wave(Fmt(44100, 2, 16) + Chunk("data", std::string(44100, '\0')));
  const struct {
    const char* file;
    const char* artist;
    const char* title;
    bool result;
  } cases[] = {
      {"Singer - Song.wav", "Singer", "Song", true},
      {"a - b - c.wav", "a", "b - c", true},
      {"plain.name.wav", "", "plain.name", true},
      {"short - one.wav", "short", "one", false},
  };
  for (const auto& c : cases) {
    // A failing case writes only 30 bytes, too few for a header, yet the artist and title are
    // still expected from the file name.
    WriteBytes(folder / c.file, c.result ? wave : wave.substr(0, 30));
    TWAVTag wav;
    EXPECT_EQ(wav.ReadFromFile(folder / c.file), c.result) << c.file;
    EXPECT_EQ(wav.Artist, c.artist) << c.file;
    EXPECT_EQ(wav.Title, c.title) << c.file;
  }
  // A file that does not exist gives false and no title taken from its name.
  TWAVTag missing;
  EXPECT_FALSE(missing.ReadFromFile(folder / "x - y.wav"));
  EXPECT_EQ(missing.Title, "");
}

}  // namespace
