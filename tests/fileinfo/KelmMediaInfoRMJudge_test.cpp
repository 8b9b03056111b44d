// RealMedia files made by ffmpeg, read back by ffprobe as the outside judge of
// the RealMedia reader.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fileinfo/KelmMediaInfoRM.h"
#include "fileinfo/MediaJudge.h"

namespace {

using media_judge::MissingTools;
using media_judge::ParseJudged;
using media_judge::TJudged;
using media_judge::TJudgeSuite;
using media_judge::ToDouble;

using TRmCase = media_judge::TMadeFile;

// The order matters: judged_ is filled from these cases in this order, so judged_[i] belongs to
// Cases()[i].
const std::vector<TRmCase>& Cases() {
  static const std::vector<TRmCase> cases = {
      {"both.rm",
       "ffmpeg -v error -y -f lavfi -i testsrc=size=352x288:rate=25:duration=2 -f lavfi "
       "-i sine=duration=2:sample_rate=8000 -ac 1 -c:v rv10 -c:a real_144 -f rm "
       "-metadata title='A title' -metadata author='An author' -metadata copyright='(c) 2024' "
       "-metadata comment='Made for the judge' both.rm"},
      {"video.rm",
       "ffmpeg -v error -y -f lavfi -i testsrc=size=352x288:rate=25:duration=3 -c:v rv20 "
       "-f rm -metadata title=Video video.rm"},
      // ffmpeg writes a duration of 0 into the properties of an audio-only file,
      // and ffprobe then reports 0 too.
      {"audio.ra",
       "ffmpeg -v error -y -f lavfi -i sine=duration=2:sample_rate=8000 -ac 1 -c:a real_144 "
       "-f rm audio.ra"},
  };
  return cases;
}

// Built on the kProbePrelude helpers. When ffprobe gives the format no duration, "0" is recorded
// so the key always exists.
const std::string kJudgeScript = std::string(media_judge::kProbePrelude) + R"PY(
for path in paths():
    probed = probe(path)
    out = stream_fields(probed)
    out['ff.duration'] = probed['format'].get('duration', '0')
    emit(out)
)PY";

class RmJudges : public TJudgeSuite<&Cases> {
 protected:
  static void SetUpTestSuite() {
    unmade_ = MissingTools("command -v ffmpeg && command -v ffprobe", "ffmpeg or ffprobe");
    if (!unmade_.empty()) return;
    // Makes every case in the shared folder and stores one judged map per case.
    MakeAndJudge(kJudgeScript);
  }
};

TEST_F(RmJudges, StreamsDurationAndTextsAgreeWithFfprobe) {
  for (size_t i = 0; i < Cases().size(); ++i) {
    const TRmCase& c = Cases()[i];
    TJudged& j = judged_[i];
    SCOPED_TRACE(c.name);
    TMediaInfoRM info;
    ASSERT_TRUE(info.ReadFromFile(*folder_ / c.name));
    EXPECT_NEAR(info.DurationExact, ToDouble(j["ff.duration"]), 0.001);
    // A key missing from the judge means the file has no stream of that kind. The reader must then
    // give 0 or aicUnknown.
    EXPECT_EQ(std::to_string(info.AudioSampleRate), j.count("ff.rate") ? j["ff.rate"] : "0");
    EXPECT_EQ(info.AudioChannels, j.count("ff.channels")
                                      ? AudioChannelsFromCount(std::stoi(j["ff.channels"]))
                                      : aicUnknown);
    EXPECT_EQ(std::to_string(info.Width), j.count("ff.width") ? j["ff.width"] : "0");
    EXPECT_EQ(std::to_string(info.Height), j.count("ff.height") ? j["ff.height"] : "0");
    EXPECT_NEAR(info.VideoFramesPerSecond, j.count("ff.fps") ? ToDouble(j["ff.fps"]) : 0.0, 0.01);
    EXPECT_EQ(info.Title, j["ff.tag.title"]);
    EXPECT_EQ(info.Artist, j["ff.tag.author"]);
    EXPECT_EQ(info.Copyright, j["ff.tag.copyright"]);
    EXPECT_EQ(info.Comment, j["ff.tag.comment"]);
  }
  // These two checks test the judge itself. ffprobe must report both.rm's 2 s and its author tag,
  // so the comparisons above are not between two empty values.
  EXPECT_EQ(ToDouble(judged_[0]["ff.duration"]), 2.0);
  EXPECT_EQ(judged_[0]["ff.tag.author"], "An author");
}

}  // namespace
