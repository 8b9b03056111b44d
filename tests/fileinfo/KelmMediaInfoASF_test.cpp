#include "fileinfo/KelmMediaInfoASF.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "AsfRmFixtures.h"
#include "common/TempFolder.h"

namespace {

using namespace asf_fixture;

std::string Wma(const std::vector<std::string>& AMore = {}) {
  std::vector<std::string> objects = {FileProperties(1234567000, 3000, 128000),
                                      AudioStream(2, 44100, 16000)};
  objects.insert(objects.end(), AMore.begin(), AMore.end());
  return File(objects);
}

bool Read(TMediaInfoASF& AInfo, const std::string& ABytes) {
  TInfoMemorySource source(ABytes);
  return AInfo.ReadFromSource(source);
}

void ExpectCleared(const TMediaInfoASF& AInfo) {
  EXPECT_EQ(AInfo.DurationExact, 0.0);
  EXPECT_EQ(AInfo.AudioChannels(), aicUnknown);
  EXPECT_EQ(AInfo.AudioSampleRate, 0);
  EXPECT_EQ(AInfo.Bitrate, 0);
  EXPECT_EQ(AInfo.Width, 0);
  EXPECT_EQ(AInfo.Height, 0);
  EXPECT_EQ(AInfo.Title, "");
  EXPECT_EQ(AInfo.Track, 0);
}

TEST(MediaInfoASF, StereoAudioDurationLessPrerollAndBitrate) {
  TMediaInfoASF info;
  ASSERT_TRUE(Read(info, Wma()));
  EXPECT_EQ(info.AudioChannels(), aicStereo);
  EXPECT_EQ(info.AudioSampleRate, 44100);
  EXPECT_EQ(info.Bitrate, 128);
  EXPECT_NEAR(info.DurationExact, 120.4567, 1e-9);
  EXPECT_EQ(info.Width, 0);
}

TEST(MediaInfoASF, APrerollAsLongAsThePlayOrLongerGivesNoDuration) {
  const struct {
    uint64_t play, preroll;  // 100-ns units, milliseconds
    double duration;
  } cases[] = {
      {50000000, 4999, 0.001},
      {50000000, 5000, 0.0},
      {50000000, 6000, 0.0},
      {0, 1, 0.0},
      // A damaged preroll once gave -68,719,468 s.
      {1234567000, 68719476735u, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.preroll);
    TMediaInfoASF info;
    ASSERT_TRUE(Read(info, File({FileProperties(c.play, c.preroll, 128000),
                                 AudioStream(2, 44100, 16000)})));
    EXPECT_NEAR(info.DurationExact, c.duration, 1e-9);
    EXPECT_GE(info.DurationExact, 0.0);
    EXPECT_EQ(info.Bitrate, 128);
  }
}

// Video lifts the bit rate limit. Without audio the picture and the duration stay
// (a maximum bit rate or not); the audio values and the texts, which only audio
// files show, are empty. A video stream of no size is no picture to keep.
TEST(MediaInfoASF, VideoLiftsTheBitRateLimitAndVideoAloneKeepsItsPicture) {
  const std::string title = ContentDescription({"Clip", "", "", "", ""});
  const struct {
    const char* name;
    std::string file;
    int32_t width, height, bitrate;
    TAudioInfoChannels channels;
    double duration;
    const char* title;
  } cases[] = {
      {"audio and video",
       File({FileProperties(50000000, 0, 2000000), VideoStream(640, 480),
             AudioStream(1, 22050, 2000), title}),
       640, 480, 16, aicMono, 5.0, "Clip"},
      {"video alone", File({FileProperties(50000000, 0, 2000000), VideoStream(640, 480), title}),
       640, 480, 0, aicUnknown, 5.0, ""},
      {"video alone without a bit rate",
       File({FileProperties(50000000, 0, 0), VideoStream(640, 480), title}), 640, 480, 0,
       aicUnknown, 5.0, ""},
      {"video of no size", File({FileProperties(50000000, 0, 2000000), VideoStream(0, 480)}), 0,
       0, 0, aicUnknown, 0.0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TMediaInfoASF info;
    info.Tag = 42;
    EXPECT_TRUE(Read(info, c.file));
    EXPECT_EQ(info.Width, c.width);
    EXPECT_EQ(info.Height, c.height);
    EXPECT_EQ(info.Bitrate, c.bitrate);
    EXPECT_EQ(info.AudioChannels(), c.channels);
    EXPECT_EQ(info.DurationExact, c.duration);
    EXPECT_EQ(info.Title, c.title);
    EXPECT_EQ(info.Tag, 42);
  }
}

TEST(MediaInfoASF, ImplausibleHeadersReadTrueWithClearedResults) {
  const struct {
    const char* what;
    uint32_t channels, rate, byteRate, maxBitrate;
    bool plausible;
  } cases[] = {
      {"mono", 1, 8000, 1000, 1, true},
      {"six channels at the top rate", 6, 96000, 39999, 319999, true},
      {"three channels", 3, 44100, 16000, 128000, false},
      {"rate below 8000", 2, 7999, 16000, 128000, false},
      {"rate above 96000", 2, 96001, 16000, 128000, false},
      {"byte rate 40000", 2, 44100, 40000, 128000, false},
      {"byte rate 0", 2, 44100, 0, 128000, false},
      {"no maximum bit rate", 2, 44100, 16000, 0, false},
      {"maximum bit rate 320000 without video", 2, 44100, 16000, 320000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMediaInfoASF info;
    EXPECT_TRUE(Read(info, File({FileProperties(10000000, 0, c.maxBitrate),
                                 AudioStream(c.channels, c.rate, c.byteRate)})));
    EXPECT_EQ(info.AudioSampleRate, c.plausible ? static_cast<int32_t>(c.rate) : 0);
  }
  TMediaInfoASF info;
  EXPECT_TRUE(Read(info, std::string(100, 'x')));
  ExpectCleared(info);
}

TEST(MediaInfoASF, TextsFromBothDescriptionsLaterDescriptorsWin) {
  TMediaInfoASF info;
  ASSERT_TRUE(Read(
      info, Wma({ContentDescription({"  Old title ", "Author", "(c) Someone", "A comment", "PG"}),
                 ExtendedContentDescription({
                     {"WM/TITLE", 0, "Réglisse Ω"},
                     {"  Wm/Year ", 0, "2024"},
                     {"WM/AlbumTitle", 0, "Album"},
                     {"WM/Genre", 0, "Jazz"},
                     {"WM/PartOfSet", 0, "1/2"},
                     {"WM/TRACK", 0, " 7 "},
                     {"WM/TRACK", 3, LE32(9)},
                     {"WM/Composer", 0, "Ignored"},
                 })})));
  EXPECT_EQ(info.Title, "Réglisse Ω");
  EXPECT_EQ(info.Artist, "Author");
  EXPECT_EQ(info.Comment, "A comment");
  EXPECT_EQ(info.Year, "2024");
  EXPECT_EQ(info.Album, "Album");
  EXPECT_EQ(info.Genre, "Jazz");
  EXPECT_EQ(info.DiscNumber, "1/2");
  EXPECT_EQ(info.Track, 7);  // the number of type 3 changes nothing
}

TEST(MediaInfoASF, TrackTextsAndLongTitles) {
  for (const auto& [text, track] : std::vector<std::pair<std::string, int32_t>>{
           {"12", 12}, {"+3", 3}, {"-2", -2}, {"3/12", 0}, {"", 0}, {"x", 0}}) {
    EXPECT_EQ(TMediaInfoASF::TextToTrack(text), track) << text;
  }
  TMediaInfoASF info;
  ASSERT_TRUE(Read(info, Wma({ExtendedContentDescription({{"WM/TRACK", 3, LE32(5)}})})));
  EXPECT_EQ(info.Track, 0);

  const std::string title(300, 'T');
  ASSERT_TRUE(Read(info, Wma({ContentDescription({title, "After", "", "", ""})})));
  EXPECT_EQ(info.Title, std::string(250, 'T'));
  EXPECT_EQ(info.Artist, "After");  // the rest of the long text was passed over

  // A null unit inside a text stays; the ones at the ends are trimmed.
  ASSERT_TRUE(Read(info, Wma({ContentDescription({std::string("a\0b", 3), "", "", "", ""})})));
  EXPECT_EQ(info.Title, std::string("a\0b", 3));
}

// Taggers write the track as the number WM/TrackNumber, taken as stored; the
// zero-based text WM/Track counts only without it, in any order.
TEST(MediaInfoASF, TrackNumberComesBeforeTrack) {
  const struct {
    const char* name;
    std::vector<TDescriptor> descriptors;
    int32_t track;
  } cases[] = {
      {"number", {{"WM/TrackNumber", 3, LE32(7)}}, 7},
      {"number after the text", {{"WM/Track", 0, "6"}, {"WM/TrackNumber", 3, LE32(7)}}, 7},
      {"number before the text", {{"WM/TrackNumber", 3, LE32(7)}, {"WM/Track", 0, "6"}}, 7},
      {"number as text", {{"WM/TRACKNUMBER", 0, " 12 "}, {"WM/Track", 0, "6"}}, 12},
      {"text that is no number", {{"WM/TrackNumber", 0, "3/12"}, {"WM/Track", 0, "6"}}, 6},
      {"text alone", {{"WM/Track", 0, "6"}}, 6},
      {"number of another size", {{"WM/TrackNumber", 5, LE16(7)}, {"WM/Track", 0, "6"}}, 6},
      {"number above the signed range", {{"WM/TrackNumber", 3, LE32(0x80000000u)}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TMediaInfoASF info;
    ASSERT_TRUE(Read(info, Wma({ExtendedContentDescription(c.descriptors)})));
    EXPECT_EQ(info.Track, c.track);
  }
}

// Files ffmpeg made and mutagen tagged, cut after their header: mutagen and exiftool
// give track number 7 (WM/Track "6"); ffprobe gives the video-only file 96 x 64 and
// mutagen 0.3 s.
TEST(MediaInfoASF, FilesFromFfmpegAndMutagen) {
  TMediaInfoASF info;
  ASSERT_TRUE(info.ReadFromFile(QUENDEL_TEST_DATA "/fileinfo/asf_track_number.wma"));
  EXPECT_EQ(info.Track, 7);
  EXPECT_EQ(info.Title, "Track test");
  EXPECT_EQ(info.AudioSampleRate, 22050);
  EXPECT_EQ(info.AudioChannels(), aicMono);

  ASSERT_TRUE(info.ReadFromFile(QUENDEL_TEST_DATA "/fileinfo/asf_video_only.wmv"));
  EXPECT_EQ(info.Width, 96);
  EXPECT_EQ(info.Height, 64);
  EXPECT_NEAR(info.DurationExact, 0.3, 1e-9);
  EXPECT_EQ(info.AudioChannels(), aicUnknown);
}

TEST(MediaInfoASF, ShortAndMissingFilesReadFalse) {
  TMediaInfoASF info;
  EXPECT_FALSE(Read(info, kHeader.substr(0, 10)));
  // A header object that ends before the stream properties are complete.
  const std::string wma = Wma();
  EXPECT_FALSE(Read(info, wma.substr(0, wma.size() - 10)));
  ExpectCleared(info);
  TTempFolder folder;
  EXPECT_FALSE(info.ReadFromFile(folder / "missing.wma"));
  ::mkdir((folder / "folder.wma").c_str(), 0755);
  EXPECT_FALSE(info.ReadFromFile(folder / "folder.wma"));
  WriteBytes(folder / "song.wma", wma);
  EXPECT_TRUE(info.ReadFromFile(folder / "song.wma"));
  EXPECT_EQ(info.Bitrate, 128);
}

TEST(MediaInfoASF, HostileSizesAndCountsEndTheWalkKeepingWhatWasRead) {
  TMediaInfoASF info;
  // An object of size 0 under the largest count would be read again and again.
  const std::string tiny = kContentDescription + LE64(0) + std::string(12, '\0');
  ASSERT_TRUE(Read(info, File({FileProperties(10000000, 0, 128000), AudioStream(2, 44100, 16000),
                               tiny},
                              0x7FFFFFFF)));
  EXPECT_EQ(info.AudioSampleRate, 44100);

  // A count larger than the objects: the data that follows the header is not read as objects.
  ASSERT_TRUE(Read(info, File({FileProperties(10000000, 0, 128000), AudioStream(2, 44100, 16000)},
                              1000, kStreamProperties + std::string(200, '\x11'))));
  EXPECT_EQ(info.AudioSampleRate, 44100);

  // A descriptor count of 65535 with one descriptor: the list ends at its
  // object's end and the next object is still read as an object.
  const std::string descriptors = ExtendedContentDescription({{"WM/Year", 0, "1999"}}, 65535);
  ASSERT_TRUE(Read(info, Wma({descriptors, ContentDescription({"Title", "", "", "", ""})})));
  EXPECT_EQ(info.Year, "1999");
  EXPECT_EQ(info.Title, "Title");

  // A descriptor whose value runs past its object is not taken.
  std::string spill = ExtendedContentDescription({{"WM/Genre", 0, "Rock"}});
  spill.replace(16, 8, LE64(spill.size() - 4));
  ASSERT_TRUE(Read(info, Wma({spill, ContentDescription({"", "", "", "", ""})})));
  EXPECT_EQ(info.Genre, "");
  EXPECT_EQ(info.AudioSampleRate, 44100);
}

}  // namespace
