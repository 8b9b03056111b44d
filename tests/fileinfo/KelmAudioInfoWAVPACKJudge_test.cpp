// WavPack files made by wavpack and ffmpeg in each mode, tagged by mutagen's APEv2
// writer and read back by ffprobe and mutagen as outside judges of the reader.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fileinfo/KelmAudioInfoWAVPACK.h"
#include "fileinfo/MediaJudge.h"

namespace {

using media_judge::MissingTools;
using media_judge::ParseJudged;
using media_judge::TJudged;
using media_judge::TJudgeSuite;
using media_judge::ToDouble;
using python_judge::ToHex;

// One file to make and judge: name is the file name in the shared folder, make is the shell
// command that writes it, and encoder is the expected Encoder string, where an empty string means
// the encoder goes unchecked.
struct TWvCase {
  std::string name;
  std::string make;  // shell commands run in the folder after src.wav is made
  std::string encoder;
};

// wavpack 5.6 marks -f, the default and -h in the file; -hh and -x leave no mark.
const std::vector<TWvCase>& Cases() {
  // The order of this list is load-bearing: one hex path per case is fed to the judge script in
  // this order, and the test reads judged_[i] for Cases()[i]. Reordering, adding or removing a
  // case keeps them aligned only because both loops walk this same list.
  static const std::vector<TWvCase> cases = {
      {"fast.wv", "wavpack -q -f src.wav -o fast.wv", "lossless (fast)"},
      {"normal.wv", "wavpack -q src.wav -o normal.wv", "lossless (normal)"},
      {"high.wv", "wavpack -q -h src.wav -o high.wv", "lossless (high)"},
      {"veryhigh.wv", "wavpack -q -hh src.wav -o veryhigh.wv", "lossless"},
      {"extra.wv", "wavpack -q -x src.wav -o extra.wv", "lossless"},
      {"lossy.wv", "wavpack -q -b128 src.wav -o lossy.wv", "hybrid lossy"},
      {"ffmpeg.wv",
       "ffmpeg -v error -y -f lavfi -i sine=duration=2:sample_rate=22050 -ac 1 -c:a wavpack "
       "ffmpeg.wv",
       ""},
  };
  return cases;
}

// APEv2 items on every file, a binary one among them.
constexpr const char* kTagScript = R"PY(
import sys
from mutagen.apev2 import APEv2, APEValue, BINARY
for line in sys.stdin:
    path = bytes.fromhex(line.strip()).decode()
    t = APEv2()
    t['Title'] = 'Réglisse Ω'
    t['Artist'] = 'Quendel Sine Band'
    t['Album'] = 'Pure Tones'
    t['Year'] = '2024'
    t['Track'] = '3/12'
    t['Genre'] = 'Jazz'
    t['Comment'] = 'Made for the judges'
    t['Cover Art (Front)'] = APEValue(b'cover.png\x00\x89PNG' + bytes(2000), BINARY)
    t.save(path)
)PY";

// Prints one line per input path with key=value pairs separated by spaces. Each value is
// hex-encoded, so the spaces and non-ASCII characters in tags such as 'Réglisse Ω' cannot split
// the line.
constexpr const char* kJudgeScript = R"PY(
import json, subprocess, sys
from mutagen.apev2 import APEv2
for line in sys.stdin:
    path = bytes.fromhex(line.strip()).decode()
    probe = json.loads(subprocess.run(
        ['ffprobe', '-v', 'error', '-of', 'json', '-show_streams', '-show_format', path],
        check=True, capture_output=True).stdout)
    s = probe['streams'][0]
    out = {'ff.rate': s['sample_rate'], 'ff.channels': str(s['channels']),
           'ff.duration': probe['format']['duration']}
    t = APEv2(path)
    for k in ('Title', 'Artist', 'Album', 'Year', 'Track', 'Genre', 'Comment'):
        out['mu.' + k] = str(t[k])
    print(' '.join(k + '=' + v.encode().hex() for k, v in out.items()))
)PY";

class WavPackJudges : public TJudgeSuite<&Cases> {
 protected:
  static void SetUpTestSuite() {
    // A non-empty result names what is missing, and the early return below then leaves the folder
    // without files.
    unmade_ = MissingTools(
        "command -v ffmpeg && command -v ffprobe && command -v wavpack && "
        "/usr/bin/python3 -c 'import mutagen'",
        "ffmpeg, ffprobe, wavpack or python3-mutagen");
    if (!unmade_.empty()) return;
    MakeShared([&] {
      // src.wav is 3 s of stereo 44100 Hz 16-bit PCM, and every wavpack command below reads it.
      // The ffmpeg case builds its own 2 s mono 22050 Hz sine instead, so its rate, channels and
      // duration differ from the others.
      const std::string source =
          RunCommand("cd " + ShellQuoted(folder_->Path()) +
                     " && ffmpeg -v error -y -f lavfi -i sine=duration=3:sample_rate=44100 -ac 2 "
                     "-c:a pcm_s16le src.wav");
      // RunCommand's output ends in the exit status, so anything other than "rc=0" stops setup and
      // prints the command's output.
      ASSERT_TRUE(source.ends_with("rc=0")) << source;
      std::string input;
      for (const TWvCase& c : Cases()) {
        const std::string made = RunCommand("cd " + ShellQuoted(folder_->Path()) + " && " + c.make);
        ASSERT_TRUE(made.ends_with("rc=0")) << made;
        // Paths travel hex-encoded, one per line, to match bytes.fromhex in both scripts.
        input += ToHex(*folder_ / c.name) + "\n";
      }
      // Tagging must come before judging, so that the reader and mutagen both see the same tagged
      // files; the tag script's output is ignored.
      python_judge::RunPython(kTagScript, input);
      for (const std::string& line :
           python_judge::Lines(python_judge::RunPython(kJudgeScript, input)))
        judged_.push_back(ParseJudged(line));
    });
  }
};

TEST_F(WavPackJudges, ModesStreamAndTagsAgreeWithFfprobeAndMutagen) {
  for (size_t i = 0; i < Cases().size(); ++i) {
    const TWvCase& c = Cases()[i];
    TJudged& j = judged_[i];
    SCOPED_TRACE(c.name);
    TWavePackTag wv;
    ASSERT_TRUE(wv.ReadFromFile(*folder_ / c.name));
    EXPECT_TRUE(wv.Valid);
    // The ffmpeg file carries no expected encoder, and -hh and -x expect plain "lossless" because
    // those modes leave no mark in the file.
    if (!c.encoder.empty()) EXPECT_EQ(wv.Encoder, c.encoder);
    EXPECT_EQ(std::to_string(wv.SampleRate), j["ff.rate"]);
    EXPECT_EQ(std::to_string(wv.ChannelCount), j["ff.channels"]);
    EXPECT_EQ(wv.Channels, AudioChannelsFromCount(wv.ChannelCount));
    // Duration must agree with ffprobe's format duration to within 1 ms.
    EXPECT_NEAR(wv.Duration, ToDouble(j["ff.duration"]), 0.001);

    EXPECT_TRUE(wv.Exists);
    // The seven fields are compared as one vector, so a single mismatch prints them all.
    const std::vector<std::string> read = {wv.Title, wv.Artist, wv.Album,  wv.Year,
                                           wv.Track, wv.Genre,  wv.Comment};
    const std::vector<std::string> judged = {j["mu.Title"],  j["mu.Artist"], j["mu.Album"],
                                             j["mu.Year"],   j["mu.Track"],  j["mu.Genre"],
                                             j["mu.Comment"]};
    EXPECT_EQ(read, judged);
  }
}

}  // namespace
