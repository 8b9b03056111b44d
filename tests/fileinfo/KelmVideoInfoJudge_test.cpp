// Video files of every container made by ffmpeg, read back by ffprobe as the
// outside judge of the video facade.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fileinfo/KelmVideoInfo.h"
#include "fileinfo/MediaJudge.h"

namespace {

using media_judge::MissingTools;
using media_judge::TJudged;
using media_judge::TJudgeSuite;
using media_judge::ToDouble;

// One container under test: the file ffmpeg writes, the command that writes it, the format the
// reader must report, and whether the reader is expected to give a frame rate and a duration.
struct TVideoCase {
  std::string name;
  std::string make;
  TVideoInfoFormat format;
  bool frameRate;  // the reader derives one
  // When false, the test expects a duration of exactly 0, except for OGV.
  bool duration;
};

// A test picture of the size at 25 frames per second for 2 seconds.
std::string Picture(const std::string& ASize) {
  // The trailing space lets each case append its codec options and file name directly; 25 fps for
  // 2 s gives 50 frames.
  return "ffmpeg -v error -y -f lavfi -i testsrc=size=" + ASize + ":rate=25:duration=2 ";
}

const std::vector<TVideoCase>& Cases() {
  // Static, so the vector is built once and the returned reference stays valid across the suite
  // and the test.
  static const std::vector<TVideoCase> cases = {
      {"clip.avi", Picture("320x240") + "-c:v mpeg4 clip.avi", vifAVI, true, true},
      {"clip.flv", Picture("640x360") + "-c:v flv clip.flv", vifFLV, true, true},
      {"mpeg1.mpg", Picture("352x288") + "-c:v mpeg1video -f mpeg mpeg1.mpg", vifMPG, true, false},
      {"dvd.vob", Picture("720x576") + "-c:v mpeg2video -f vob dvd.vob", vifMPG, true, false},
      {"clip.mp4", Picture("400x400") + "-c:v mpeg4 clip.mp4", vifMP4, true, true},
      {"clip.mov", Picture("352x288") + "-c:v mpeg4 clip.mov", vifMP4, true, true},
      {"clip.3gp", Picture("176x144") + "-c:v mpeg4 clip.3gp", vifMP4, true, true},
      {"clip.wmv",
       Picture("320x240") + "-f lavfi -i sine=duration=2:sample_rate=44100 -c:v wmv2 "
                            "-c:a wmav2 clip.wmv",
       vifWMV, false, true},
      {"clip.ogv", Picture("320x240") + "-c:v libtheora clip.ogv", vifOGV, true, false},
      {"clip.rm",
       Picture("352x288") + "-f lavfi -i sine=duration=2:sample_rate=8000 -ac 1 -c:v rv10 "
                            "-c:a real_144 -f rm clip.rm",
       vifRM, true, true},
      {"clip.mkv", Picture("640x480") + "-c:v mpeg4 clip.mkv", vifMKV, false, true},
      {"clip.webm", Picture("320x180") + "-c:v libvpx clip.webm", vifMKV, false, true},
      // A live stream carries no duration and no sizes of its clusters.
      {"live.webm", Picture("320x240") + "-c:v libvpx -live 1 -f webm live.webm", vifMKV, false,
       false},
  };
  return cases;
}

// The aspect reduces width and height by their gcd: 640x360 has gcd 40, giving 16:9; 352x288 has
// gcd 32, giving 11:9.
const std::string kJudgeScript = std::string(media_judge::kProbePrelude) + R"PY(
from math import gcd
for path in paths():
    probed = probe(path)
    out = stream_fields(probed)
    w, h = int(out['ff.width']), int(out['ff.height'])
    out['ff.aspect'] = f'{w // gcd(w, h)}:{h // gcd(w, h)}'
    # The ASF streams' own durations are the play time less preroll; the
    # format's runs from the earliest start to the latest end.
    if path.endswith('.wmv'):
        out['ff.duration'] = repr(max(float(s['duration']) for s in probed['streams']))
    else:
        out['ff.duration'] = probed['format'].get('duration', '0')
    emit(out)
)PY";

class VideoJudges : public TJudgeSuite<&Cases> {
 protected:
  static void SetUpTestSuite() {
    // The shell command checks that both tools are on the path; the second argument names them for
    // the message.
    unmade_ = MissingTools("command -v ffmpeg && command -v ffprobe", "ffmpeg or ffprobe");
    // With a tool missing, no files are made or probed.
    if (!unmade_.empty()) return;
    MakeAndJudge(kJudgeScript);
  }
};

TEST_F(VideoJudges, SizeFrameRateDurationAndAspectAgreeWithFfprobe) {
  for (size_t i = 0; i < Cases().size(); ++i) {
    const TVideoCase& c = Cases()[i];
    // The probed values are taken by the same index as the case.
    TJudged& j = judged_[i];
    SCOPED_TRACE(c.name);
    TVideoInfo info;
    // A failed read returns from the whole test, so later cases are not checked.
    ASSERT_TRUE(info.ReadFromFile(*folder_ / c.name)) << info.Error;
    EXPECT_EQ(info.Format, c.format);
    EXPECT_EQ(info.Error, "");
    EXPECT_EQ(std::to_string(info.Width), j["ff.width"]);
    EXPECT_EQ(std::to_string(info.Height), j["ff.height"]);
    EXPECT_EQ(info.AspectRatioStr, j["ff.aspect"]);
    // Only cases flagged for a frame rate are compared, within 0.01 fps.
    if (c.frameRate) EXPECT_NEAR(info.FramesPerSecond, ToDouble(j["ff.fps"]), 0.01);
    if (c.duration) {
      // Within 1 ms; a known duration must also yield a positive bitrate.
      EXPECT_NEAR(info.DurationExact, ToDouble(j["ff.duration"]), 0.001);
      EXPECT_GT(info.Bitrate, 0);
    } else if (c.format != vifOGV) {
      EXPECT_EQ(info.DurationExact, 0.0);
    }
    // Counting the blocks of a single track gives its frame rate.
    if (c.format == vifMKV && c.duration) {
      // This second read counts blocks; it runs only for MKV cases with a duration, so the live
      // stream is left out.
      info.ReadFramesPerSecondMKV = true;
      ASSERT_TRUE(info.ReadFromFile(*folder_ / c.name));
      EXPECT_NEAR(info.FramesPerSecond, ToDouble(j["ff.fps"]), 0.01);
    }
  }
}

}  // namespace
