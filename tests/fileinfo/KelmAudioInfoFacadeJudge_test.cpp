// One file of each audio format the facade reads, made by ffmpeg and tagged by
// mutagen where the format has tags, read through TAudioInfo and compared with
// what ffprobe and mutagen read from the same files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fileinfo/KelmAudioInfo.h"
#include "fileinfo/MediaJudge.h"
#include "foundation/KelmBasic.h"

namespace {

using media_judge::MissingTools;
using media_judge::TJudged;
using media_judge::TJudgeSuite;
using media_judge::ToDouble;

// How the bit rate is judged: ffprobe's stream bit rate divided and rounded,
// ffprobe's overall bit rate divided and within 3 % (formulas that count headers
// and pictures differently), or not at all.
enum class TRateRule { Stream, Overall, None };
// How the duration is judged: ffprobe's within 1 ms, within 1 % (MP3 frames),
// or from the packets ffprobe counts (raw AAC and AC-3, whose ffprobe duration
// is only an estimate).
enum class TTimeRule { Exact, Percent, Packets };

struct TFacadeCase {
  std::string name;
  std::string make;  // shell commands run in the folder, making the file
  TAudioInfoFormat format;
  std::string tags;  // how the tag script tags the file: id3, vorbis, asf, ape, mp4 or none
  TRateRule rate;
  double divisor;  // bits per second per kbit/s, as the reader's row says
  TTimeRule time;
  double samplesPerPacket = 0;
};

const std::string kSine = "ffmpeg -v error -y -f lavfi -i sine=frequency=440:";

// At least 10 s for the MP3 files and those judged by the overall bit rate: on
// shorter ones the Info frame and the encoder delay weigh more than the 1 % the
// MP3 durations are compared with, and the headers and tags more than the 3 %.
const std::vector<TFacadeCase>& Cases() {
  static const std::vector<TFacadeCase> cases = {
      {"tagged.mp3", kSine + "duration=12:sample_rate=44100 -ac 2 -c:a libmp3lame -b:a 128k tagged.mp3",
       aifMP3, "id3", TRateRule::Stream, 1000, TTimeRule::Percent},
      // The name's " - " must not give an MP3 its texts.
      {"Some Artist - Some Title.mp3",
       kSine + "duration=11:sample_rate=32000 -ac 1 -c:a libmp3lame -b:a 64k -map_metadata -1 "
               "-id3v2_version 0 'Some Artist - Some Title.mp3'",
       aifMP3, "none", TRateRule::Stream, 1000, TTimeRule::Percent},
      {"mono.flac", kSine + "duration=10:sample_rate=48000 -ac 1 -c:a flac mono.flac", aifFLAC,
       "vorbis", TRateRule::Overall, 1000, TTimeRule::Exact},
      {"vorbis.ogg", kSine + "duration=4:sample_rate=44100 -ac 2 -c:a libvorbis -b:a 96k vorbis.ogg",
       aifOGG, "vorbis", TRateRule::Stream, 1000, TTimeRule::Exact},
      {"opus.opus", kSine + "duration=10:sample_rate=48000 -ac 2 -c:a libopus -b:a 64k opus.opus",
       aifOGG, "vorbis", TRateRule::Overall, 1000, TTimeRule::Exact},
      {"speex.spx", kSine + "duration=10:sample_rate=16000 -ac 1 -c:a libspeex speex.spx", aifOGG,
       "vorbis", TRateRule::Overall, 1000, TTimeRule::Exact},
      {"wma.wma", kSine + "duration=4:sample_rate=44100 -ac 2 -c:a wmav2 -b:a 128k wma.wma", aifWMA,
       "asf", TRateRule::Stream, 1000, TTimeRule::Exact},
      // A WAV file's artist and title come from its name.
      {"Wave Artist - Wave Title.wav",
       kSine + "duration=2.5:sample_rate=22050 -ac 2 -c:a pcm_s16le 'Wave Artist - Wave Title.wav'",
       aifWAV, "none", TRateRule::Stream, 1024, TTimeRule::Exact},
      {"wavpack.wv", kSine + "duration=3:sample_rate=44100 -ac 2 -c:a wavpack wavpack.wv", aifWV,
       "ape", TRateRule::Overall, 1024, TTimeRule::Exact},
      {"tagged.m4a", kSine + "duration=10:sample_rate=44100 -ac 2 -c:a aac -b:a 128k tagged.m4a",
       aifM4A, "mp4", TRateRule::Overall, 1000, TTimeRule::Exact},
      // An audio book: the "M4B " brand reads like M4A.
      {"book.m4b",
       kSine + "duration=15:sample_rate=22050 -ac 1 -c:a aac -b:a 64k -f mp4 -brand 'M4B ' book.m4b",
       aifM4A, "mp4", TRateRule::Overall, 1000, TTimeRule::Exact},
      {"stream.aac", kSine + "duration=5:sample_rate=32000 -ac 2 -c:a aac -f adts stream.aac", aifAAC,
       "none", TRateRule::Overall, 1000, TTimeRule::Packets, 1024},
      {"surround.ac3", kSine + "duration=3:sample_rate=48000 -ac 6 -c:a ac3 -b:a 384k surround.ac3",
       aifAC3, "none", TRateRule::Stream, 1000, TTimeRule::Packets, 1536},
      {"real.ra",
       kSine + "duration=2:sample_rate=8000 -ac 1 -c:a real_144 -f rm -metadata title='Real Title' "
               "-metadata author='Real Author' -metadata comment='Made for the judges' real.ra",
       aifRM, "none", TRateRule::None, 1000, TTimeRule::Exact},
  };
  return cases;
}

// The same texts in every tag format; the blanks around the album test trimming.
// Input lines: path, tag kind (hex).
constexpr const char* kTagScript = R"PY(
import sys
import mutagen
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TCON, TDRC, TRCK, TPOS, COMM
from mutagen.asf import ASF
from mutagen.mp4 import MP4
from mutagen.wavpack import WavPack
V = {'artist': 'Quendel Sine Band', 'title': 'Réglisse Ω', 'album': '  Pure Tones ',
     'year': '2024', 'genre': 'Jazz', 'track': '3/12', 'disc': '1/2',
     'comment': 'Made for the judges'}
for line in sys.stdin:
    path, kind = [bytes.fromhex(f).decode() for f in line.split()]
    if kind == 'id3':
        t = ID3()
        for frame in (TPE1(encoding=3, text=V['artist']), TIT2(encoding=1, text=V['title']),
                      TALB(encoding=3, text=V['album']), TDRC(encoding=3, text=V['year']),
                      TCON(encoding=3, text=V['genre']), TRCK(encoding=3, text=V['track']),
                      TPOS(encoding=3, text=V['disc']),
                      COMM(encoding=3, lang='eng', desc='', text=V['comment'])):
            t.add(frame)
        t.save(path, v2_version=4)
    elif kind == 'vorbis':
        f = mutagen.File(path)
        if f.tags is None:
            f.add_tags()
        for k, v in (('ARTIST', 'artist'), ('TITLE', 'title'), ('ALBUM', 'album'),
                     ('DATE', 'year'), ('GENRE', 'genre'), ('TRACKNUMBER', 'track'),
                     ('DISCNUMBER', 'disc'), ('COMMENT', 'comment')):
            f.tags[k] = [V[v]]
        f.save(padding=lambda info: 0)
    elif kind == 'asf':
        f = ASF(path)
        for k, v in (('Author', 'artist'), ('Title', 'title'), ('WM/AlbumTitle', 'album'),
                     ('WM/Year', 'year'), ('WM/Genre', 'genre'), ('WM/PartOfSet', 'disc'),
                     ('Description', 'comment')):
            f[k] = [V[v]]
        f['WM/Track'] = ['3']
        f.save()
    elif kind == 'ape':
        f = WavPack(path)
        if f.tags is None:
            f.add_tags()
        for k, v in (('Artist', 'artist'), ('Title', 'title'), ('Album', 'album'),
                     ('Year', 'year'), ('Genre', 'genre'), ('Track', 'track'),
                     ('DiscNumber', 'disc'), ('Comment', 'comment')):
            f.tags[k] = V[v]
        f.save()
    elif kind == 'mp4':
        f = MP4(path)
        if f.tags is None:
            f.add_tags()
        for k, v in (('\xa9ART', 'artist'), ('\xa9nam', 'title'), ('\xa9alb', 'album'),
                     ('\xa9day', 'year'), ('\xa9gen', 'genre'), ('\xa9cmt', 'comment')):
            f.tags[k] = [V[v]]
        f.tags['trkn'] = [(3, 12)]
        f.tags['disk'] = [(1, 2)]
        f.save(padding=lambda info: 0)
)PY";

// Per file: ffprobe's stream and format values (with the packets it counts), and
// the eight texts as mutagen reads them back, under mu.<field>.
const std::string kJudgeScript = std::string(media_judge::kProbePrelude) + R"PY(
import mutagen
def mutagen_texts(path):
    try:
        f = mutagen.File(path)
    except Exception:  # its AC-3 reader fails on ffmpeg's files; they have no tags
        return {}
    t = f.tags if f is not None else None
    if not t:
        return {}
    kind = type(f).__name__
    if kind == 'MP3':
        g = lambda k: str(t[k]) if k in t else ''
        comm = t.getall('COMM')
        return {'artist': g('TPE1'), 'title': g('TIT2'), 'album': g('TALB'), 'year': g('TDRC'),
                'genre': t['TCON'].genres[0] if 'TCON' in t else '', 'track': g('TRCK'),
                'disc': g('TPOS'), 'comment': str(comm[0]) if comm else ''}
    if kind == 'ASF':
        g = lambda k: str(t[k][0].value) if k in t else ''
        return {'artist': g('Author'), 'title': g('Title'), 'album': g('WM/AlbumTitle'),
                'year': g('WM/Year'), 'genre': g('WM/Genre'), 'track': g('WM/Track'),
                'disc': g('WM/PartOfSet'), 'comment': g('Description')}
    if kind == 'WavPack':
        g = lambda k: str(t[k]) if k in t else ''
        return {'artist': g('Artist'), 'title': g('Title'), 'album': g('Album'),
                'year': g('Year'), 'genre': g('Genre'), 'track': g('Track'),
                'disc': g('DiscNumber'), 'comment': g('Comment')}
    if kind == 'MP4':
        g = lambda k: str(t[k][0]) if k in t else ''
        pair = lambda k: '%d/%d' % t[k][0] if k in t else ''
        return {'artist': g('\xa9ART'), 'title': g('\xa9nam'), 'album': g('\xa9alb'),
                'year': g('\xa9day'), 'genre': g('\xa9gen'), 'track': pair('trkn'),
                'disc': pair('disk'), 'comment': g('\xa9cmt')}
    g = lambda k: t[k][0] if k in t else ''
    return {'artist': g('artist'), 'title': g('title'), 'album': g('album'), 'year': g('date'),
            'genre': g('genre'), 'track': g('tracknumber'), 'disc': g('discnumber'),
            'comment': g('comment')}
for path in paths():
    probed = json.loads(subprocess.run(
        ['ffprobe', '-v', 'error', '-of', 'json', '-count_packets', '-show_streams',
         '-show_format', path], check=True, capture_output=True).stdout)
    s = [a for a in probed['streams'] if a['codec_type'] == 'audio'][0]
    out = stream_fields(probed)
    out['ff.packets'] = s['nb_read_packets']
    out['ff.stream_bit_rate'] = s.get('bit_rate', '')
    out['ff.bit_rate'] = probed['format'].get('bit_rate', '')
    out['ff.duration'] = probed['format'].get('duration', '0')
    out['ff.start'] = probed['format'].get('start_time', '0')
    try:
        out['mu.channels'] = str(mutagen.File(path).info.channels)
    except Exception:
        pass
    for k, v in mutagen_texts(path).items():
        out['mu.' + k] = v
    emit(out)
)PY";

class AudioFacadeJudges : public TJudgeSuite<&Cases> {
 protected:
  static void SetUpTestSuite() {
    unmade_ = MissingTools(
        "command -v ffmpeg && command -v ffprobe && /usr/bin/python3 -c 'import mutagen'",
        "ffmpeg, ffprobe or python3-mutagen");
    if (!unmade_.empty()) return;
    MakeShared([&] {
      std::string tagInput, judgeInput;
      for (const TFacadeCase& c : Cases()) {
        const std::string made = RunCommand("cd " + ShellQuoted(folder_->Path()) + " && " + c.make);
        ASSERT_TRUE(made.ends_with("rc=0")) << made;
        const std::string path = python_judge::ToHex(*folder_ / c.name);
        if (c.tags != "none") tagInput += path + " " + python_judge::ToHex(c.tags) + "\n";
        judgeInput += path + "\n";
      }
      python_judge::RunPython(kTagScript, tagInput);
      for (const std::string& line :
           python_judge::Lines(python_judge::RunPython(kJudgeScript, judgeInput)))
        judged_.push_back(media_judge::ParseJudged(line));
    });
  }

  // What the facade read from a case's file, with line breaks removed as the
  // file list view reads.
  static TAudioInfo Read(const TFacadeCase& ACase) {
    TAudioInfo info;
    info.RemoveLineBreaks = true;
    EXPECT_TRUE(info.ReadFromFile(*folder_ / ACase.name));
    return info;
  }
};

TEST_F(AudioFacadeJudges, StreamValuesAgreeWithFfprobe) {
  for (size_t i = 0; i < Cases().size(); ++i) {
    const TFacadeCase& c = Cases()[i];
    TJudged& j = judged_[i];
    SCOPED_TRACE(c.name);
    const TAudioInfo info = Read(c);
    EXPECT_EQ(info.Format(), c.format);
    EXPECT_EQ(info.Error(), "");
    EXPECT_EQ(std::to_string(info.SampleRate()), j["ff.rate"]);
    // The channel count of the sample description, as mutagen reads it: ffmpeg
    // writes 2 there for mono AAC in MP4, where ffprobe decodes the stream's own.
    const std::string channels = j.count("mu.channels") ? j["mu.channels"] : j["ff.channels"];
    EXPECT_EQ(info.Channels(), AudioChannelsFromCount(std::stoi(channels)));

    // A negative start (Speex's encoder look-ahead) ends the stream that much earlier.
    double duration = ToDouble(j["ff.duration"]) + std::min(ToDouble(j["ff.start"]), 0.0);
    if (c.time == TTimeRule::Packets)
      duration = ToDouble(j["ff.packets"]) * c.samplesPerPacket / ToDouble(j["ff.rate"]);
    const double tolerance = c.time == TTimeRule::Percent ? duration * 0.01 : 0.001;
    EXPECT_NEAR(info.DurationExact(), duration, tolerance);
    EXPECT_TRUE(std::isfinite(info.DurationExact()));
    EXPECT_EQ(info.Duration(), RoundHalfEvenToInt32(info.DurationExact()));

    if (c.rate == TRateRule::Stream) {
      ASSERT_FALSE(j["ff.stream_bit_rate"].empty());
      EXPECT_EQ(info.BitRate(),
                RoundHalfEvenToInt32(ToDouble(j["ff.stream_bit_rate"]) / c.divisor));
    } else if (c.rate == TRateRule::Overall) {
      const double judged = ToDouble(j["ff.bit_rate"]) / c.divisor;
      EXPECT_GT(judged, 0);
      EXPECT_NEAR(info.BitRate(), judged, judged * 0.03);
    }
  }
}

TEST_F(AudioFacadeJudges, TextsAgreeWithMutagenAndFfprobe) {
  for (size_t i = 0; i < Cases().size(); ++i) {
    const TFacadeCase& c = Cases()[i];
    TJudged& j = judged_[i];
    SCOPED_TRACE(c.name);
    const TAudioInfo info = Read(c);
    if (c.tags != "none") {
      EXPECT_EQ(j["mu.album"], "  Pure Tones ");  // the tags were written
      EXPECT_EQ(info.Album(), "Pure Tones");
    }
    // Texts the format's tags do not hold are empty on both sides; the WMA
    // track is its number.
    const std::string track = c.tags == "asf" ? "3" : j["mu.track"];
    const struct {
      std::string read, judged;
    } fields[] = {
        {info.Artist(), j["mu.artist"]}, {info.Title(), j["mu.title"]},
        {info.Album(), Trim(j["mu.album"])}, {info.Year(), j["mu.year"]},
        {info.Genre(), j["mu.genre"]},   {info.Track(), track},
        {info.DiscNumber(), j["mu.disc"]}, {info.Comment(), j["mu.comment"]},
    };
    if (c.format == aifWAV) {
      EXPECT_EQ(info.Artist(), "Wave Artist");
      EXPECT_EQ(info.Title(), "Wave Title");
    } else if (c.format == aifRM) {
      EXPECT_EQ(info.Artist(), j["ff.tag.author"]);
      EXPECT_EQ(info.Title(), j["ff.tag.title"]);
      EXPECT_EQ(info.Comment(), j["ff.tag.comment"]);
      EXPECT_EQ(info.Title(), "Real Title");
    } else if (c.format == aifAAC || c.format == aifAC3) {
      // The raw readers take no texts, and a name without " - " gives only a title.
      EXPECT_EQ(info.Artist(), "");
      EXPECT_EQ(info.Title(), "");
    } else {
      for (const auto& f : fields) EXPECT_EQ(f.read, f.judged);
      if (c.tags == "none") EXPECT_EQ(info.Title(), "");  // no title from an MP3's name
    }
    EXPECT_EQ(info.TrackNumber(), info.Track().empty() ? "" : "3");
    if (c.tags != "none") {
      EXPECT_EQ(info.Title(), "Réglisse Ω");
      EXPECT_EQ(info.Genre(), "Jazz");
    }
  }
}

}  // namespace
