// Ogg Vorbis, Opus, Speex and Theora files made by ffmpeg and FLAC files made by
// flac, tagged by mutagen and read back by ffprobe and mutagen as outside judges
// of the Ogg and FLAC readers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fileinfo/KelmAudioInfoFLAC.h"
#include "fileinfo/KelmMediaInfoOGG.h"
#include "fileinfo/MediaJudge.h"

namespace {

using media_judge::MissingTools;
using media_judge::ParseJudged;
using media_judge::TJudged;
using media_judge::TJudgeSuite;
using media_judge::ToDouble;
using python_judge::ToHex;

// One generated file: its name in the shared folder, the shell commands that make it, and which
// reader and which test take it.
struct TOggCase {
  std::string name;
  std::string make;  // shell commands run in the folder, making the file
  // True for native FLAC and for FLAC inside Ogg (.oga). Both are read by TFlacTag, the rest by
  // TMediaInfoOGG.
  bool flac;         // read by the FLAC reader
  bool video;
};

// The order is fixed because judged_ is filled line by line from the judge script fed in this
// order. So judged_[i] belongs to Cases()[i] in both tests.
const std::vector<TOggCase>& Cases() {
  static const std::vector<TOggCase> cases = {
      {"vorbis.ogg",
       "ffmpeg -v error -y -f lavfi -i sine=duration=3:sample_rate=44100 -ac 2 -c:a libvorbis "
       "vorbis.ogg",
       false, false},
      {"opus.opus",
       "ffmpeg -v error -y -f lavfi -i sine=duration=3.3:sample_rate=48000 -ac 1 -c:a libopus "
       "opus.opus",
       false, false},
      {"speex.spx",
       "ffmpeg -v error -y -f lavfi -i sine=duration=2:sample_rate=16000 -ac 1 -c:a libspeex "
       "speex.spx",
       false, false},
      {"small.ogv",
       "ffmpeg -v error -y -f lavfi -i testsrc=size=100x50:rate=30000/1001:duration=1 "
       "-c:v libtheora small.ogv",
       false, true},
      {"large.ogv",
       "ffmpeg -v error -y -f lavfi -i testsrc=size=1280x720:rate=30000/1001:duration=0.5 "
       "-c:v libtheora large.ogv",
       false, true},
      {"native.flac",
       "ffmpeg -v error -y -f lavfi -i sine=duration=2.5:sample_rate=44100 -ac 2 -c:a pcm_s16le "
       "flac_src.wav && flac --silent --padding=4096 --seekpoint=1s -o native.flac flac_src.wav",
       true, false},
      {"ogg.oga",
       "ffmpeg -v error -y -f lavfi -i sine=duration=2:sample_rate=22050 -ac 1 -c:a pcm_s16le "
       "oga_src.wav && flac --silent --ogg -o ogg.oga oga_src.wav",
       true, false},
  };
  return cases;
}

// The same comments on every audio file, and a cover on the native FLAC file.
constexpr const char* kTagScript = R"PY(
import sys
import mutagen
from mutagen.flac import FLAC, Picture
for line in sys.stdin:
    path = bytes.fromhex(line.strip()).decode()
    f = mutagen.File(path)
    f['TITLE'] = 'Réglisse Ω'
    f['ARTIST'] = 'Quendel Sine Band'
    f['ALBUM'] = 'Pure Tones'
    f['DATE'] = '2024'
    f['TRACKNUMBER'] = '3'
    f['DISCNUMBER'] = '1'
    f['GENRE'] = 'Jazz'
    f['COMMENT'] = 'Made for the judges'
    if isinstance(f, FLAC):
        p = Picture()
        p.type = 3
        p.mime = 'image/png'
        p.data = b'\x89PNG' + bytes(3000)
        f.add_picture(p)
    f.save()
)PY";

// Reads one hex-encoded path per line and prints, for each file, one line of key=hex pairs. ff.*
// keys come from ffprobe's first stream and its format. mu.* keys come from mutagen and exist only
// for audio. The hex keeps spaces and non-ASCII tag text intact on the way back.
constexpr const char* kJudgeScript = R"PY(
import json, subprocess, sys
from fractions import Fraction
import mutagen
for line in sys.stdin:
    path = bytes.fromhex(line.strip()).decode()
    probe = json.loads(subprocess.run(
        ['ffprobe', '-v', 'error', '-of', 'json', '-show_streams', '-show_format', path],
        check=True, capture_output=True).stdout)
    s = probe['streams'][0]
    out = {'ff.duration': probe['format']['duration']}
    if s['codec_type'] == 'video':
        out['ff.width'] = str(s['width'])
        out['ff.height'] = str(s['height'])
        out['ff.fps'] = repr(float(Fraction(s['r_frame_rate'])))
    else:
        out['ff.rate'] = s['sample_rate']
        out['ff.channels'] = str(s['channels'])
        m = mutagen.File(path)
        # mutagen gives Opus no rate: it always decodes at 48000 Hz.
        out['mu.rate'] = str(getattr(m.info, 'sample_rate', 48000))
        out['mu.channels'] = str(m.info.channels)
        out['mu.length'] = repr(m.info.length)
        for k in ('title', 'artist', 'album', 'date', 'tracknumber', 'discnumber', 'genre',
                  'comment'):
            out['mu.' + k] = m.tags[k][0]
    print(' '.join(k + '=' + v.encode().hex() for k, v in out.items()))
)PY";

class OggJudges : public TJudgeSuite<&Cases> {
 protected:
  static void SetUpTestSuite() {
    // Nothing is made unless all outside tools and the mutagen module are found. The second text
    // names them for the message.
    unmade_ = MissingTools(
        "command -v ffmpeg && command -v ffprobe && command -v flac && "
        "/usr/bin/python3 -c 'import mutagen'",
        "ffmpeg, ffprobe, flac or python3-mutagen");
    if (!unmade_.empty()) return;
    MakeShared([&] {
      std::string tagInput, judgeInput;
      for (const TOggCase& c : Cases()) {
        // Each command runs inside the shared folder, so the files land where the tests look.
        // Output ending in rc=0 marks success.
        const std::string made = RunCommand("cd " + ShellQuoted(folder_->Path()) + " && " + c.make);
        ASSERT_TRUE(made.ends_with("rc=0")) << made;
        // Video files are left out of tagging, which only the audio readers are checked on.
        if (!c.video) tagInput += ToHex(*folder_ / c.name) + "\n";
        judgeInput += ToHex(*folder_ / c.name) + "\n";
      }
      // Tagging must come before judging, so ffprobe and mutagen see the tags the readers will
      // read.
      python_judge::RunPython(kTagScript, tagInput);
      // One line per file in judgeInput order, videos included, so judged_ lines up with Cases().
      for (const std::string& line :
           python_judge::Lines(python_judge::RunPython(kJudgeScript, judgeInput)))
        judged_.push_back(ParseJudged(line));
    });
  }
};

// What either reader found, in one shape.
struct TRead {
  // The two readers expose these values under different names. Gathering them here lets one set of
  // comparisons serve both.
  int32_t rate = 0;
  TAudioInfoChannels channels = aicUnknown;
  double duration = 0;
  std::vector<std::string> texts;
};

// The order matches the mu.* list built in the test: title, artist, album, date, track number,
// disc number, genre, comment.
template <typename TReader>
std::vector<std::string> Texts(const TReader& AReader) {
  return {AReader.Title, AReader.Artist,     AReader.Album, AReader.Year,
          AReader.Track, AReader.DiscNumber, AReader.Genre, AReader.Comment};
}

TEST_F(OggJudges, AudioAgreesWithFfprobeAndMutagen) {
  for (size_t i = 0; i < Cases().size(); ++i) {
    const TOggCase& c = Cases()[i];
    if (c.video) continue;
    // Same index in judged_ as in Cases().
    TJudged& j = judged_[i];
    SCOPED_TRACE(c.name);
    TRead read;
    if (c.flac) {
      TFlacTag flac;
      ASSERT_TRUE(flac.ReadFromFile(*folder_ / c.name));
      ASSERT_TRUE(flac.IsValid());
      read = {flac.SampleRate, flac.Channels(), flac.Duration(), Texts(flac)};
    } else {
      TMediaInfoOGG ogg;
      ASSERT_TRUE(ogg.ReadFromFile(*folder_ / c.name));
      read = {ogg.SampleRate(), ogg.Channels(), ogg.Duration(), Texts(ogg)};
    }
    // The reader must agree with both judges. For Opus, mutagen's rate is the 48000 the script
    // fills in.
    EXPECT_EQ(std::to_string(read.rate), j["ff.rate"]);
    EXPECT_EQ(std::to_string(read.rate), j["mu.rate"]);
    // Counts map to the reader's channel kinds. For example, a count of 2 becomes aicStereo.
    EXPECT_EQ(read.channels, AudioChannelsFromCount(std::stoi(j["ff.channels"])));
    EXPECT_EQ(read.channels, AudioChannelsFromCount(std::stoi(j["mu.channels"])));
    // The duration is the last granule position over the rate, as ffprobe has it
    // (for Opus too, pre-skip included). ffprobe's Speex duration is longer by
    // the encoder's look-ahead; mutagen's is the granule one.
    const bool speex = c.name.ends_with(".spx");
    // Within one millisecond. For Speex, mutagen's length is the judge instead of ffprobe's
    // duration.
    EXPECT_NEAR(read.duration, ToDouble(j[speex ? "mu.length" : "ff.duration"]), 0.001);
    const std::vector<std::string> judged = {j["mu.title"], j["mu.artist"],      j["mu.album"],
                                             j["mu.date"],  j["mu.tracknumber"], j["mu.discnumber"],
                                             j["mu.genre"], j["mu.comment"]};
    EXPECT_EQ(read.texts, judged);
  }
}

TEST_F(OggJudges, TheoraSizeAndFrameRateAgreeWithFfprobe) {
  for (size_t i = 0; i < Cases().size(); ++i) {
    const TOggCase& c = Cases()[i];
    if (!c.video) continue;
    TJudged& j = judged_[i];
    SCOPED_TRACE(c.name);
    TMediaInfoOGG ogg;
    ASSERT_TRUE(ogg.ReadFromFile(*folder_ / c.name));
    // 3 is the codec kind the Ogg reader gives these Theora files.
    EXPECT_EQ(ogg.CodecKind, 3);
    EXPECT_EQ(std::to_string(ogg.Width()), j["ff.width"]);
    EXPECT_EQ(std::to_string(ogg.Height()), j["ff.height"]);
    // ffprobe's r_frame_rate fraction, 30000/1001 here, becomes a double of about 29.97. The
    // reader must match it within 1e-9.
    EXPECT_NEAR(ogg.FramesPerSecond(), ToDouble(j["ff.fps"]), 1e-9);
  }
}

}  // namespace
