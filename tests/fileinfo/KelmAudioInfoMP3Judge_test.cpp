// MP3 files made by ffmpeg and lame, tagged by mutagen, and read back by ffprobe and
// mutagen as outside judges of the tag and frame readers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "fileinfo/KelmAudioInfoMP3.h"
#include "fileinfo/MediaJudge.h"

namespace {

using media_judge::MissingTools;
using media_judge::ParseJudged;
using media_judge::TJudged;
using media_judge::TJudgeSuite;
using media_judge::ToDouble;
using python_judge::ToHex;

struct TMp3Case {
  std::string name;
  std::string make;  // shell commands run in the folder, making the file
  // Compared with the version the ID3v2 reader reports. The tag script saves with this v2_version.
  int tagVersion;    // 3 or 4
  bool v1;
  std::string genre;  // the TCON text written
  // The expected VBR flag. It also chooses between the 2 % and the exact bit rate check.
  bool vbr;
};

// Short but at least 10 s: on shorter files the Info frame and the encoder delay
// weigh more than the 1 % the durations are compared with.
const std::vector<TMp3Case>& Cases() {
  // Built once. judged_ is filled in this order, so indexes into judged_ follow this list.
  static const std::vector<TMp3Case> cases = {
      {"cbr.mp3",
       "ffmpeg -v error -y -f lavfi -i sine=frequency=440:duration=12:sample_rate=44100 -ac 2 "
       "-c:a libmp3lame -b:a 128k cbr.mp3",
       3, true, "(17)", false},
      {"lame_vbr.mp3",
       "ffmpeg -v error -y -f lavfi -i anoisesrc=d=11:c=pink:r=48000:a=0.3:seed=7 -ac 1 "
       "lame_src.wav && lame --quiet -V 2 lame_src.wav lame_vbr.mp3",
       4, false, "Acid Jazz", true},
      {"ffmpeg_vbr.mp3",
       "ffmpeg -v error -y -f lavfi -i anoisesrc=d=10.5:c=brown:r=32000:a=0.4:seed=3 -ac 2 "
       "-c:a libmp3lame -q:a 2 ffmpeg_vbr.mp3",
       4, true, "Jazz", true},
  };
  return cases;
}

// Replaces every tag of each file by mutagen's, in the version asked, with an
// ID3v1 tag as well where asked. Input lines: path, version, v1, genre (hex).
constexpr const char* kTagScript = R"PY(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TCON, TDRC, TRCK, COMM
for line in sys.stdin:
    path, version, v1, genre = [bytes.fromhex(f).decode() for f in line.split()]
    t = ID3()
    t.add(TIT2(encoding=1, text='Réglisse Ω ' + version))
    t.add(TPE1(encoding=3, text='Quendel Sine Band'))
    t.add(TALB(encoding=0, text='Pure Tones'))
    t.add(TCON(encoding=0, text=genre))
    t.add(TDRC(encoding=3, text='2024'))
    t.add(TRCK(encoding=0, text='3/12'))
    t.add(COMM(encoding=1, lang='eng', desc='', text='Made for the judges'))
    if version == '3':
        t.update_to_v23()  # TDRC becomes TYER, as a v2.3 writer stores it
    t.save(path, v2_version=int(version), v1=2 if v1 == '1' else 0)
)PY";

// For each path: key=hex pairs from ffprobe's JSON and from mutagen, one line per file.
constexpr const char* kJudgeScript = R"PY(
import json, subprocess, sys
import mutagen.mp3
from mutagen.id3 import ParseID3v1
for line in sys.stdin:
    path = bytes.fromhex(line.strip()).decode()
    probe = json.loads(subprocess.run(
        ['ffprobe', '-v', 'error', '-of', 'json', '-show_streams', '-show_format', path],
        check=True, capture_output=True).stdout)
    stream = [s for s in probe['streams'] if s['codec_type'] == 'audio'][0]
    out = {
        'ff.rate': stream['sample_rate'],
        'ff.channels': str(stream['channels']),
        'ff.duration': probe['format']['duration'],
    }
    for k, v in probe['format'].get('tags', {}).items():
        out['ff.tag.' + k.lower()] = v
    m = mutagen.mp3.MP3(path)
    out['mu.bitrate'] = str(m.info.bitrate)
    out['mu.mode'] = str(int(m.info.mode))
    out['mu.rate'] = str(m.info.sample_rate)
    for fid in ('TIT2', 'TPE1', 'TALB', 'TDRC', 'TRCK'):
        out['mu.' + fid] = str(m.tags[fid])
    out['mu.TCON'] = m.tags['TCON'].genres[0]
    out['mu.COMM'] = str(m.tags.getall('COMM')[0])
    with open(path, 'rb') as f:
        f.seek(-128, 2)
        v1 = ParseID3v1(f.read(128))
    for fid, frame in (v1 or {}).items():
        out['v1.' + fid] = frame.genres[0] if fid == 'TCON' else str(frame)
    print(' '.join(k + '=' + v.encode().hex() for k, v in out.items()))
)PY";

// An ID3v1 field as shown: the file's bytes up to the first NUL, without trailing spaces.
std::string V1Text(const std::string& AField) {
  // When the field has no NUL, find gives npos and substr keeps all of it. A full 30-byte title
  // therefore stays whole.
  std::string s = AField.substr(0, AField.find('\0'));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  // Converted so the raw tag bytes compare with mutagen's decoded text.
  return InfoTextToUTF8(s);
}

class Mp3Judges : public TJudgeSuite<&Cases> {
 protected:
  static void SetUpTestSuite() {
    // All four tools are needed: lame makes one file, and mutagen both tags and judges.
    unmade_ = MissingTools(
        "command -v ffmpeg && command -v ffprobe && command -v lame && "
        "/usr/bin/python3 -c 'import mutagen'",
        "ffmpeg, ffprobe, lame or python3-mutagen");
    if (!unmade_.empty()) return;
    MakeShared([&] {
      std::string tagInput, judgeInput;
      for (const TMp3Case& c : Cases()) {
        // Each make runs after a cd into the shared folder. The command's report must end in
        // "rc=0", or setup stops with that report.
        const std::string made = RunCommand("cd " + ShellQuoted(folder_->Path()) + " && " + c.make);
        ASSERT_TRUE(made.ends_with("rc=0")) << made;
        // Four hex fields per line, in the order the tag script splits them: path, version, v1
        // flag, genre.
        tagInput += ToHex(*folder_ / c.name) + " " + ToHex(std::to_string(c.tagVersion)) + " " +
                    ToHex(c.v1 ? "1" : "0") + " " + ToHex(c.genre) + "\n";
        judgeInput += ToHex(*folder_ / c.name) + "\n";
      }
      // Tagging runs to the end before judging, because the judge reads the tags mutagen wrote.
      // Its output is not used.
      python_judge::RunPython(kTagScript, tagInput);
      for (const std::string& line :
           python_judge::Lines(python_judge::RunPython(kJudgeScript, judgeInput)))
        judged_.push_back(ParseJudged(line));
    });
  }
};

TEST_F(Mp3Judges, FramesAgreeWithFfprobeAndMutagen) {
  for (size_t i = 0; i < Cases().size(); ++i) {
    const TMp3Case& c = Cases()[i];
    TJudged& j = judged_[i];
    SCOPED_TRACE(c.name);
    TInfoFileSource src(*folder_ / c.name);
    TID3v2Tag v2;
    ASSERT_EQ(v2.ReadFromStream(src), kID3Success);
    // Size covers the whole ID3v2 tag, so the frame search starts at the first byte after it. With
    // no tag it starts at byte 0.
    src.Seek(v2.Exists ? static_cast<uint64_t>(v2.Size) : 0);
    TMpegInfo mpeg;
    ASSERT_EQ(mpeg.ReadFromStream(src), 0);

    EXPECT_EQ(std::to_string(mpeg.SampleRate), j["ff.rate"]);
    EXPECT_EQ(std::to_string(mpeg.SampleRate), j["mu.rate"]);
    // The numeric channel mode must equal mutagen's mode number.
    EXPECT_EQ(std::to_string(mpeg.ChannelMode), j["mu.mode"]);
    // ffprobe reports 1 or 2 channels, so every non-mono mode must count as 2.
    EXPECT_EQ(mpeg.GetChannels() == aicMono ? "1" : "2", j["ff.channels"]);
    EXPECT_EQ(mpeg.VBR, c.vbr);
    if (c.vbr) {
      const double judged = ToDouble(j["mu.bitrate"]);
      // Bitrate is in kbit/s. A VBR average only has to come within 2 % of mutagen's bit/s figure.
      EXPECT_NEAR(mpeg.Bitrate * 1000.0, judged, judged * 0.02);
    } else {
      // A CBR rate must match exactly: 128 kbit/s must read as "128000".
      EXPECT_EQ(std::to_string(mpeg.Bitrate * 1000), j["mu.bitrate"]);
    }
    const double duration = ToDouble(j["ff.duration"]);
    // Guards the at-least-10-seconds rule above, which the 1 % tolerance needs.
    EXPECT_GE(duration, 10.0);
    EXPECT_NEAR(mpeg.Duration, duration, duration * 0.01);
  }
}

TEST_F(Mp3Judges, TagsAgreeWithFfprobeAndMutagen) {
  for (size_t i = 0; i < Cases().size(); ++i) {
    const TMp3Case& c = Cases()[i];
    TJudged& j = judged_[i];
    SCOPED_TRACE(c.name);
    TInfoFileSource src(*folder_ / c.name);
    TID3v2Tag v2;
    ASSERT_EQ(v2.ReadFromStream(src), kID3Success);
    EXPECT_EQ(v2.Version, c.tagVersion);
    const struct {
      std::string read, mutagen, ffprobe;
    } fields[] = {
        {v2.GetTitle(), j["mu.TIT2"], j["ff.tag.title"]},
        {v2.GetArtist(), j["mu.TPE1"], j["ff.tag.artist"]},
        {v2.GetAlbum(), j["mu.TALB"], j["ff.tag.album"]},
        {v2.GetYear(), j["mu.TDRC"], j["ff.tag.date"]},
        {v2.GetTrack(), j["mu.TRCK"], j["ff.tag.track"]},
        {v2.GetGenre(), j["mu.TCON"], j["ff.tag.genre"]},
        {v2.GetComment(), j["mu.COMM"], j["ff.tag.comment"]},
    };
    for (const auto& f : fields) {
      // An empty read would match an empty judged value, so each field must also be non-empty.
      EXPECT_FALSE(f.read.empty());
      EXPECT_EQ(f.read, f.mutagen);
      EXPECT_EQ(f.read, f.ffprobe);
    }

    TID3v1Tag v1;
    // Read from the same source after the ID3v2 tag. A file tagged without v1 must give kID3NoTag,
    // not an error.
    ASSERT_EQ(v1.ReadFromStream(src), c.v1 ? kID3Success : kID3NoTag);
    EXPECT_EQ(v1.Exists, c.v1);
    if (!c.v1) continue;
    EXPECT_EQ(V1Text(v1.Title), j["v1.TIT2"]);
    EXPECT_EQ(V1Text(v1.Artist), j["v1.TPE1"]);
    EXPECT_EQ(V1Text(v1.Album), j["v1.TALB"]);
    EXPECT_EQ(V1Text(v1.Year), j["v1.TDRC"]);
    EXPECT_EQ(V1Text(v1.Comment), j["v1.COMM"]);
    // Track and genre go through getters, because in the file they are bytes, not text.
    EXPECT_EQ(v1.GetTrack(), j["v1.TRCK"]);
    EXPECT_EQ(v1.GetGenre(), j["v1.TCON"]);
  }
}

}  // namespace
