// WMA and WMV files made by ffmpeg and tagged by mutagen, read back by ffprobe
// and mutagen as outside judges of the ASF reader.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fileinfo/KelmMediaInfoASF.h"
#include "fileinfo/MediaJudge.h"

namespace {

using media_judge::MissingTools;
using media_judge::ParseJudged;
using media_judge::TJudged;
using media_judge::TJudgeSuite;
using media_judge::ToDouble;

using TAsfCase = media_judge::TMadeFile;

// Built once and kept. judged_ is indexed by the same positions, so index 1 is mono48.wma, which
// the last check relies on.
const std::vector<TAsfCase>& Cases() {
  static const std::vector<TAsfCase> cases = {
      {"stereo44.wma",
       "ffmpeg -v error -y -f lavfi -i sine=frequency=440:duration=3:sample_rate=44100 -ac 2 "
       "-c:a wmav2 stereo44.wma"},
      {"mono48.wma",
       "ffmpeg -v error -y -f lavfi -i sine=frequency=330:duration=3:sample_rate=48000 -ac 1 "
       "-c:a wmav2 mono48.wma"},
      {"mono44.wma",
       "ffmpeg -v error -y -f lavfi -i sine=frequency=550:duration=2:sample_rate=44100 -ac 1 "
       "-c:a wmav2 -b:a 64k mono44.wma"},
      {"stereo48.wma",
       "ffmpeg -v error -y -f lavfi -i sine=frequency=660:duration=2:sample_rate=48000 -ac 2 "
       "-c:a wmav2 stereo48.wma"},
      {"clip.wmv",
       "ffmpeg -v error -y -f lavfi -i testsrc=size=320x240:rate=25:duration=2 -f lavfi "
       "-i sine=duration=2:sample_rate=44100 -c:v wmv2 -c:a wmav2 clip.wmv"},
  };
  return cases;
}

// Title and Author go into the content description, the rest into named
// descriptors; a str is stored as a text descriptor, an int as a DWORD one.
constexpr const char* kTagScript = R"PY(
import sys
from mutagen.asf import ASF
folder = bytes.fromhex(sys.stdin.readline().strip()).decode()
a = ASF(folder + '/stereo44.wma')
a['Title'] = ['Réglisse Ω']
a['Author'] = ['Quendel Sine Band']
a['Description'] = ['Made for the judges']
a['WM/AlbumTitle'] = ['Pure Tones']
a['WM/Genre'] = ['Ambient']
a['WM/Year'] = ['2024']
a['WM/PartOfSet'] = ['1/2']
a['WM/Track'] = ['3']
a.save()
a = ASF(folder + '/mono48.wma')
a['Title'] = ['Mono']
a['Author'] = ['Solo']
a['WM/AlbumTitle'] = ['Singles']
a['WM/Genre'] = ['Drone']
a['WM/Track'] = [7]
a.save()
a = ASF(folder + '/clip.wmv')
a['Title'] = ['A clip']
a.save()
)PY";

// Uses probe, stream_fields, paths and emit from the shared prelude. For each file it emits
// ffprobe results under "ff." and mutagen results under "mu.", plus a ".text" flag that tells a
// Unicode value from a numeric one.
const std::string kJudgeScript = std::string(media_judge::kProbePrelude) + R"PY(
from mutagen.asf import ASF, ASFUnicodeAttribute
for path in paths():
    probed = probe(path)
    out = stream_fields(probed)
    # The format's duration runs from the earliest start to the latest end of
    # the streams; each stream's own duration is the play time less preroll.
    out['ff.duration'] = repr(max(float(s['duration']) for s in probed['streams']))
    a = ASF(path)
    out['mu.rate'] = str(a.info.sample_rate)
    out['mu.channels'] = str(a.info.channels)
    out['mu.duration'] = repr(a.info.length)
    for key, name in (('Title', 'title'), ('Author', 'artist'), ('Description', 'comment'),
                      ('WM/AlbumTitle', 'album'), ('WM/Genre', 'genre'), ('WM/Year', 'year'),
                      ('WM/PartOfSet', 'disc'), ('WM/Track', 'track')):
        if key in a.tags:
            value = a.tags[key][0]
            out['mu.' + name] = str(value)
            out['mu.' + name + '.text'] = '1' if isinstance(value, ASFUnicodeAttribute) else '0'
    emit(out)
)PY";

class AsfJudges : public TJudgeSuite<&Cases> {
 protected:
  static void SetUpTestSuite() {
    // Checks that ffmpeg, ffprobe and mutagen exist; if any is missing, unmade_ holds the
    // description and no files are made.
    unmade_ = MissingTools(
        "command -v ffmpeg && command -v ffprobe && /usr/bin/python3 -c 'import mutagen'",
        "ffmpeg, ffprobe or python3-mutagen");
    if (!unmade_.empty()) return;
    // The tag script reads the folder path as hex from its first input line before tagging three
    // of the files.
    MakeAndJudge(kJudgeScript, kTagScript);
  }
};

TEST_F(AsfJudges, RateChannelsDurationAndSizeAgreeWithFfprobeAndMutagen) {
  for (size_t i = 0; i < Cases().size(); ++i) {
    const TAsfCase& c = Cases()[i];
    TJudged& j = judged_[i];
    SCOPED_TRACE(c.name);
    TMediaInfoASF info;
    ASSERT_TRUE(info.ReadFromFile(*folder_ / c.name));
    EXPECT_EQ(std::to_string(info.AudioSampleRate), j["ff.rate"]);
    EXPECT_EQ(std::to_string(info.AudioSampleRate), j["mu.rate"]);
    // Channels are compared as a kind against ffprobe, but as an exact count against mutagen.
    EXPECT_EQ(info.AudioChannels(), AudioChannelsFromCount(std::stoi(j["ff.channels"])));
    EXPECT_EQ(std::to_string(info.ChannelCount), j["mu.channels"]);
    // A 1 ms tolerance allows for rounding in the judges' outputs.
    EXPECT_NEAR(info.DurationExact, ToDouble(j["ff.duration"]), 0.001);
    EXPECT_NEAR(info.DurationExact, ToDouble(j["mu.duration"]), 0.001);
    // Audio-only files give ffprobe no width, so the reader must report 0 for them.
    EXPECT_EQ(std::to_string(info.Width), j.count("ff.width") ? j["ff.width"] : "0");
    EXPECT_EQ(std::to_string(info.Height), j.count("ff.height") ? j["ff.height"] : "0");
  }
}

TEST_F(AsfJudges, TextsAgreeWithMutagenAndFfprobe) {
  for (size_t i = 0; i < Cases().size(); ++i) {
    const TAsfCase& c = Cases()[i];
    TJudged& j = judged_[i];
    SCOPED_TRACE(c.name);
    TMediaInfoASF info;
    ASSERT_TRUE(info.ReadFromFile(*folder_ / c.name));
    // Each row pairs the reader's value with its mutagen key suffix and its ffprobe tag name; the
    // year appears under wm/year in ffprobe.
    const struct {
      std::string read, key, ff;
    } fields[] = {
        {info.Title, "title", "title"},     {info.Artist, "artist", "artist"},
        {info.Comment, "comment", "comment"}, {info.Album, "album", "album"},
        {info.Genre, "genre", "genre"},     {info.Year, "year", "wm/year"},
        {info.DiscNumber, "disc", "disc"},
    };
    for (const auto& f : fields) {
      SCOPED_TRACE(f.key);
      EXPECT_EQ(f.read, j["mu." + f.key]);
      // Empty values are not compared with ffprobe.
      if (!f.read.empty()) EXPECT_EQ(f.read, j["ff.tag." + f.ff]);
    }
    // Only a text track number counts; a DWORD one is passed over.
    const bool textTrack = j["mu.track.text"] == "1";
    // mono48.wma was tagged with the integer 7, which mutagen stores as a DWORD, so the reader
    // must report 0 for it.
    EXPECT_EQ(std::to_string(info.Track), textTrack ? j["mu.track"] : "0");
    if (textTrack) EXPECT_EQ(std::to_string(info.Track), j["ff.tag.wm/track"]);
  }
  // Confirms that the DWORD case really exists: mutagen reads 7 where the reader gives 0.
  EXPECT_EQ(judged_[1]["mu.track"], "7");  // the DWORD track that reads as 0
}

}  // namespace
