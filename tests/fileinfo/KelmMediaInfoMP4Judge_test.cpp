// M4A files tagged by mutagen and MP4, MOV and 3GP video made by ffmpeg, read back
// by ffprobe and mutagen as outside judges of the MP4 reader.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fileinfo/KelmMediaInfoMP4.h"
#include "fileinfo/MediaJudge.h"

namespace {

using media_judge::MissingTools;
using media_judge::ParseJudged;
using media_judge::TJudged;
using media_judge::TJudgeSuite;
using media_judge::ToDouble;
using python_judge::ToHex;

struct TMp4Case {
  std::string name;
  std::string make;  // shell commands run in the folder, making the file
  bool video;
};

const std::vector<TMp4Case>& Cases() {
  static const std::vector<TMp4Case> cases = {
      {"tags.m4a",
       "ffmpeg -v error -y -f lavfi -i sine=frequency=440:duration=10:sample_rate=44100 -ac 2 "
       "-c:a aac tags.m4a",
       false},
      {"mono.m4a",
       "ffmpeg -v error -y -f lavfi -i sine=frequency=330:duration=10:sample_rate=48000 -ac 1 "
       "-c:a aac mono.m4a",
       false},
      // Above 65535 Hz the sample entry's rate field holds 0.
      {"hires.m4a",
       "ffmpeg -v error -y -f lavfi -i sine=frequency=440:duration=10:sample_rate=96000 -ac 2 "
       "-c:a aac hires.m4a",
       false},
      // Three channels: channel configuration 0 and a program config element.
      {"three.m4a",
       "ffmpeg -v error -y -f lavfi -i anoisesrc=d=0.5:c=pink:r=32000 -ac 3 "
       "-af aformat=channel_layouts=3.0 -c:a aac three.m4a",
       false},
      // A QuickTime sound description of version 2, which ffmpeg writes above 65535 Hz;
      // mutagen reads its constant fields, so ffprobe alone judges it.
      {"pcm96.mov",
       "ffmpeg -v error -y -f lavfi -i sine=frequency=440:duration=0.1:sample_rate=96000 -ac 2 "
       "-c:a pcm_s16le pcm96.mov",
       false},
      {"video.mp4",
       "ffmpeg -v error -y -f lavfi -i testsrc=size=320x240:rate=30000/1001:duration=2 "
       "-c:v mpeg4 video.mp4",
       true},
      {"video.mov",
       "ffmpeg -v error -y -f lavfi -i testsrc=size=352x288:rate=30000/1001:duration=2 "
       "-c:v libx264 video.mov",
       true},
      {"video.3gp",
       "ffmpeg -v error -y -f lavfi -i testsrc=size=176x144:rate=30000/1001:duration=2 "
       "-c:v mpeg4 video.3gp",
       true},
      // ffmpeg ignores a rotation when it encodes, so the turn is added by re-muxing.
      {"rotated.mov",
       "ffmpeg -v error -y -f lavfi -i testsrc=size=320x180:rate=30000/1001:duration=2 "
       "-c:v libx264 upright.mov && "
       "ffmpeg -v error -y -i upright.mov -c copy -metadata:s:v:0 rotate=90 rotated.mov",
       true},
  };
  return cases;
}

// mutagen writes no gnre item, so tags.m4a gets a two-character ©gen text that
// is then turned into gnre 18 in place: both items have the same layout.
constexpr const char* kTagScript = R"PY(
import struct, sys
from mutagen.mp4 import MP4
folder = bytes.fromhex(sys.stdin.readline().strip()).decode()
m = MP4(folder + '/tags.m4a')
m['\xa9nam'] = ['Réglisse Ω']
m['\xa9ART'] = ['Quendel Sine Band']
m['\xa9alb'] = ['Pure Tones']
m['\xa9day'] = ['2024']
m['\xa9cmt'] = ['Made for the judges']
m['trkn'] = [(3, 12)]
m['disk'] = [(1, 2)]
m['\xa9gen'] = ['@@']
m.save()
with open(folder + '/tags.m4a', 'r+b') as f:
    data = bytearray(f.read())
    at = data.index(b'\xa9gen\x00\x00\x00\x12data\x00\x00\x00\x01\x00\x00\x00\x00@@')
    data[at:at + 4] = b'gnre'
    data[at + 12:at + 16] = b'\x00\x00\x00\x00'
    data[at + 20:at + 22] = struct.pack('>H', 18)
    f.seek(0)
    f.write(data)
m = MP4(folder + '/mono.m4a')
m['\xa9nam'] = ['Mono']
m['\xa9gen'] = ['Chillout']
m['trkn'] = [(5, 0)]
m.save()
)PY";

constexpr const char* kJudgeScript = R"PY(
import json, subprocess, sys
from fractions import Fraction
from mutagen.mp4 import MP4
for line in sys.stdin:
    path = bytes.fromhex(line.strip()).decode()
    probe = json.loads(subprocess.run(
        ['ffprobe', '-v', 'error', '-of', 'json', '-show_streams', '-show_format', path],
        check=True, capture_output=True).stdout)
    out = {'ff.duration': probe['format']['duration']}
    for s in probe['streams']:
        if s['codec_type'] == 'video':
            out['ff.width'] = str(s['width'])
            out['ff.height'] = str(s['height'])
            out['ff.fps'] = repr(float(Fraction(s['r_frame_rate'])))
            rotation = 0
            for side in s.get('side_data_list', []):
                rotation = side.get('rotation', rotation)
            out['ff.rotation'] = str(abs(int(rotation)))
        elif s['codec_type'] == 'audio':
            out['ff.rate'] = s['sample_rate']
            out['ff.channels'] = str(s['channels'])
    for k, v in probe['format'].get('tags', {}).items():
        out['ff.tag.' + k.lower()] = v
    if path.endswith('.m4a'):
        m = MP4(path)
        out['mu.rate'] = str(m.info.sample_rate)
        out['mu.channels'] = str(m.info.channels)
        for key, name in (('\xa9nam', 'title'), ('\xa9ART', 'artist'), ('\xa9alb', 'album'),
                          ('\xa9day', 'year'), ('\xa9cmt', 'comment'), ('\xa9gen', 'genre')):
            if key in m.tags:
                out['mu.' + name] = m.tags[key][0]
        for key, name in (('trkn', 'track'), ('disk', 'disc')):
            if key in m.tags:
                n, total = m.tags[key][0]
                out['mu.' + name] = f'{n}/{total}' if total else str(n)
    print(' '.join(k + '=' + v.encode().hex() for k, v in out.items()))
)PY";

class Mp4Judges : public TJudgeSuite<&Cases> {
 protected:
  static void SetUpTestSuite() {
    unmade_ = MissingTools(
        "command -v ffmpeg && command -v ffprobe && /usr/bin/python3 -c 'import mutagen'",
        "ffmpeg, ffprobe or python3-mutagen");
    if (!unmade_.empty()) return;
    MakeShared([&] {
      std::string judgeInput;
      for (const TMp4Case& c : Cases()) {
        const std::string made = RunCommand("cd " + ShellQuoted(folder_->Path()) + " && " + c.make);
        ASSERT_TRUE(made.ends_with("rc=0")) << made;
        judgeInput += ToHex(*folder_ / c.name) + "\n";
      }
      python_judge::RunPython(kTagScript, ToHex(folder_->Path()) + "\n");
      for (const std::string& line :
           python_judge::Lines(python_judge::RunPython(kJudgeScript, judgeInput)))
        judged_.push_back(ParseJudged(line));
    });
  }
};

TEST_F(Mp4Judges, AudioRateChannelsAndTagsAgreeWithFfprobeAndMutagen) {
  for (size_t i = 0; i < Cases().size(); ++i) {
    const TMp4Case& c = Cases()[i];
    if (c.video) continue;
    TJudged& j = judged_[i];
    SCOPED_TRACE(c.name);
    TMediaInfoMP4 info;
    ASSERT_TRUE(info.ReadFromFile(*folder_ / c.name));
    const bool movie = c.name.ends_with(".mov");
    EXPECT_EQ(info.FileKind, movie ? 0 : 1);
    EXPECT_EQ(std::to_string(info.AudioSampleRate), j["ff.rate"]);
    // Counted as mutagen counts, from the decoder configuration (its program
    // config element too) but for a mono one under a stereo entry; ffprobe
    // reads the configuration alone, and so counts mono AAC as 1.
    if (!movie) {
      EXPECT_EQ(std::to_string(info.AudioSampleRate), j["mu.rate"]);
      EXPECT_EQ(info.AudioChannels, AudioChannelsFromCount(std::stoi(j["mu.channels"])));
    }
    if (movie || j["mu.channels"] == j["ff.channels"])
      EXPECT_EQ(info.AudioChannels, AudioChannelsFromCount(std::stoi(j["ff.channels"])));
    const double duration = ToDouble(j["ff.duration"]);
    EXPECT_NEAR(info.DurationExact, duration, 0.001);

    const struct {
      std::string read, key;
    } fields[] = {
        {info.Title, "title"}, {info.Artist, "artist"},   {info.Album, "album"},
        {info.Year, "year"},   {info.Comment, "comment"}, {info.Genre, "genre"},
        {info.Track, "track"}, {info.DiscNumber, "disc"},
    };
    for (const auto& f : fields) {
      SCOPED_TRACE(f.key);
      EXPECT_EQ(f.read, j["mu." + f.key]);
      // ffprobe names the year "date" and the disc number "disc".
      const std::string ff = f.key == "year" ? "date" : f.key;
      if (!f.read.empty()) EXPECT_EQ(f.read, j["ff.tag." + ff]);
    }
  }
}

TEST_F(Mp4Judges, VideoSizeFrameRateAndDurationAgreeWithFfprobe) {
  for (size_t i = 0; i < Cases().size(); ++i) {
    const TMp4Case& c = Cases()[i];
    if (!c.video) continue;
    TJudged& j = judged_[i];
    SCOPED_TRACE(c.name);
    TMediaInfoMP4 info;
    ASSERT_TRUE(info.ReadFromFile(*folder_ / c.name));
    EXPECT_EQ(info.FileKind, 0);
    const bool turned = j["ff.rotation"] == "90" || j["ff.rotation"] == "270";
    EXPECT_EQ(info.Rotated, turned);
    // A quarter turn shows the stored height as the width.
    EXPECT_EQ(std::to_string(info.Width), j[turned ? "ff.height" : "ff.width"]);
    EXPECT_EQ(std::to_string(info.Height), j[turned ? "ff.width" : "ff.height"]);
    EXPECT_NEAR(info.VideoFramesPerSecond, ToDouble(j["ff.fps"]), 0.01);
    EXPECT_NEAR(info.DurationExact, ToDouble(j["ff.duration"]), 0.001);
  }
}

}  // namespace
