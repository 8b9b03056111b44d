// WAV, ADTS and AC-3 files made by ffmpeg, read back by ffprobe as the outside
// judge of the WAV reader and the raw-header readers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "fileinfo/KelmAudioInfo.h"
#include "fileinfo/KelmAudioInfoWAV.h"
#include "fileinfo/MediaJudge.h"

namespace {

using media_judge::MissingTools;
using media_judge::TJudged;
using media_judge::TJudgeSuite;
using media_judge::ToDouble;

// The kind picks which reader a case goes through. For the two raw kinds it also picks the samples
// per packet used to rebuild the judged duration.
enum class TKind { WAV, ADTS, AC3 };

// One file to make and judge. The name is the file's name in the shared folder and the trace
// label, so it must match the output file that make writes.
struct THeaderCase {
  std::string name;
  std::string make;  // shell commands run in the folder, making the file
  TKind kind;
};

// The suite is built on this function's address. Both tests read judged_[i] next to Cases()[i], so
// the order of this list is the order of the judged results.
const std::vector<THeaderCase>& Cases() {
  static const std::vector<THeaderCase> cases = {
      {"mono.wav",
       "ffmpeg -v error -y -f lavfi -i sine=duration=2:sample_rate=44100 -ac 1 -c:a pcm_s16le "
       "mono.wav",
       TKind::WAV},
      {"stereo.wav",
       "ffmpeg -v error -y -f lavfi -i sine=duration=2.5:sample_rate=48000 -ac 2 -c:a pcm_s24le "
       "stereo.wav",
       TKind::WAV},
      {"surround.wav",
       "ffmpeg -v error -y -f lavfi -i sine=duration=1.5:sample_rate=48000 -ac 6 -c:a pcm_s16le "
       "surround.wav",
       TKind::WAV},
      // A chunk of 3 bytes and its pad byte between "fmt " and "data".
      {"odd.wav",
       "ffmpeg -v error -y -f lavfi -i sine=duration=2:sample_rate=22050 -ac 1 -c:a pcm_u8 "
       "plain.wav && /usr/bin/python3 -c \"import struct; d = open('plain.wav', 'rb').read(); "
       "at = d.index(b'data'); d = d[:at] + b'qndl' + struct.pack('<I', 3) + b'abc' + b'\\0' + "
       "d[at:]; d = d[:4] + struct.pack('<I', len(d) - 8) + d[8:]; open('odd.wav', "
       "'wb').write(d)\"",
       TKind::WAV},
      {"stereo.aac",
       "ffmpeg -v error -y -f lavfi -i sine=duration=5:sample_rate=44100 -ac 2 -c:a aac -f adts "
       "stereo.aac",
       TKind::ADTS},
      {"mono.aac",
       "ffmpeg -v error -y -f lavfi -i sine=duration=4:sample_rate=32000 -ac 1 -c:a aac -f adts "
       "mono.aac",
       TKind::ADTS},
      {"surround.ac3",
       "ffmpeg -v error -y -f lavfi -i sine=duration=3:sample_rate=48000 -ac 6 -c:a ac3 -b:a 384k "
       "surround.ac3",
       TKind::AC3},
      {"stereo.ac3",
       "ffmpeg -v error -y -f lavfi -i sine=duration=3:sample_rate=44100 -ac 2 -c:a ac3 -b:a 384k "
       "stereo.ac3",
       TKind::AC3},
  };
  return cases;
}

// Reads one hex-encoded path per stdin line and prints key=hex pairs for the first stream. Hex
// keeps spaces in paths and values from splitting fields. nb_read_packets exists only because
// -count_packets is passed. duration falls back to the container's duration when the stream has
// none, and bit_rate is empty when absent.
constexpr const char* kJudgeScript = R"PY(
import json, subprocess, sys
for line in sys.stdin:
    path = bytes.fromhex(line.strip()).decode()
    probe = json.loads(subprocess.run(
        ['ffprobe', '-v', 'error', '-of', 'json', '-count_packets', '-show_streams',
         '-show_format', path], check=True, capture_output=True).stdout)
    s = probe['streams'][0]
    out = {
        'rate': s['sample_rate'],
        'channels': str(s['channels']),
        'bit_rate': s.get('bit_rate', ''),
        'packets': s['nb_read_packets'],
        'duration': s.get('duration', probe['format']['duration']),
    }
    print(' '.join(k + '=' + v.encode().hex() for k, v in out.items()))
)PY";

class HeaderJudges : public TJudgeSuite<&Cases> {
 protected:
  static void SetUpTestSuite() {
    // A non-empty message means a tool is missing. Setup then stops before any file is made,
    // leaving unmade_ set.
    unmade_ = MissingTools("command -v ffmpeg && command -v ffprobe", "ffmpeg or ffprobe");
    if (!unmade_.empty()) return;
    MakeAndJudge(kJudgeScript);
  }
};

TEST_F(HeaderJudges, WavAgreesWithFfprobe) {
  for (size_t i = 0; i < Cases().size(); ++i) {
    const THeaderCase& c = Cases()[i];
    if (c.kind != TKind::WAV) continue;
    TJudged& j = judged_[i];
    SCOPED_TRACE(c.name);
    TWAVTag wav;
    ASSERT_TRUE(wav.ReadFromFile(*folder_ / c.name));
    EXPECT_EQ(std::to_string(wav.ChannelCount), j["channels"]);
    // The channel enum must be the one derived from the count that was read.
    EXPECT_EQ(wav.Channels, AudioChannelsFromCount(wav.ChannelCount));
    EXPECT_EQ(std::to_string(wav.SampleRate), j["rate"]);
    // Compared as text, so the bit rate must match ffprobe's integer exactly, not just
    // approximately.
    EXPECT_EQ(std::to_string(wav.BitRate), j["bit_rate"]);
    // Seconds, held to whole milliseconds.
    EXPECT_NEAR(wav.Duration, ToDouble(j["duration"]), 0.001);
  }
}

TEST_F(HeaderJudges, AdtsAndAc3AgreeWithFfprobe) {
  for (size_t i = 0; i < Cases().size(); ++i) {
    const THeaderCase& c = Cases()[i];
    if (c.kind == TKind::WAV) continue;
    TJudged& j = judged_[i];
    SCOPED_TRACE(c.name);
    TRawAudioInfo info;
    if (c.kind == TKind::ADTS) {
      ASSERT_TRUE(ReadAAC(*folder_ / c.name, info));
      EXPECT_EQ(info.Format, aifAAC);
    } else {
      ASSERT_TRUE(ReadAC3(*folder_ / c.name, info));
      EXPECT_EQ(info.Format, aifAC3);
      // The AC-3 reader holds kbit/s and ffprobe gives bit/s, so 384 must become "384000", the
      // -b:a 384k the files were made with.
      EXPECT_EQ(std::to_string(info.BitRate * 1000), j["bit_rate"]);
    }
    EXPECT_EQ(std::to_string(info.SampleRate), j["rate"]);
    EXPECT_EQ(info.Channels, AudioChannelsFromCount(std::stoi(j["channels"])));
    // ffprobe's own duration of a raw stream is an estimate from the bit rate;
    // the packets it counts give the exact one.
    const double samplesPerPacket = c.kind == TKind::ADTS ? 1024 : 1536;
    // An AAC packet holds 1024 samples and an AC-3 packet 1536. For example, 100 packets at 48000
    // Hz give 100 × 1536 ÷ 48000 = 3.2 s.
    const double duration = ToDouble(j["packets"]) * samplesPerPacket / ToDouble(j["rate"]);
    EXPECT_NEAR(info.DurationExact, duration, 0.001);
    // The whole-number Duration must be the exact judged duration passed through
    // RoundHalfEvenToInt32.
    EXPECT_EQ(info.Duration, RoundHalfEvenToInt32(duration));
  }
}

}  // namespace
