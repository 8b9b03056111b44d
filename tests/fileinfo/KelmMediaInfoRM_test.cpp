#include "fileinfo/KelmMediaInfoRM.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "AsfRmFixtures.h"
#include "common/TempFolder.h"
#include "foundation/KelmFileAndDirFuncs.h"

namespace {

using namespace rm_fixture;

bool Read(TMediaInfoRM& AInfo, const std::string& ABytes) {
  TInfoMemorySource source(ABytes);
  return AInfo.ReadFromSource(source);
}

const std::string kAudio = Mdpr("audio/x-pn-realaudio", RealAudio(4, 44100, 2));
const std::string kVideo = Mdpr("video/x-pn-realvideo", RealVideo(640, 480, 25));

TEST(MediaInfoRM, PropertiesGiveDurationAndBitrate) {
  TMediaInfoRM info;
  ASSERT_TRUE(Read(info, File({Prop(123456, 128000)})));
  EXPECT_DOUBLE_EQ(info.DurationExact, 123.456);
  EXPECT_EQ(info.Duration, 123);
  EXPECT_EQ(info.Bitrate, 128);
  // Halves to even: 2.5 s and 2500 bit/s.
  ASSERT_TRUE(Read(info, File({Prop(2500, 2500)})));
  EXPECT_EQ(info.Duration, 2);
  EXPECT_EQ(info.Bitrate, 2);
}

TEST(MediaInfoRM, AudioHeaderVersionsAndVideoStream) {
  const struct {
    std::string chunk;
    int32_t rate;
    TAudioInfoChannels channels;
  } audio[] = {
      {Mdpr("audio/x-pn-realaudio", RealAudio(4, 44100, 2)), 44100, aicStereo},
      {Mdpr("audio/x-pn-multirate-realaudio", RealAudio(5, 48000, 6)), 48000, aicMultiChannel},
      {Mdpr("audio/x-pn-realaudio", RealAudio(3, 8000, 1)), 0, aicUnknown},
      {Mdpr("audio/x-ralf-mpeg4", RealAudio(4, 44100, 2)), 0, aicUnknown},
      {Mdpr("audio/x-pn-realaudio", "no tag here, only other bytes of some length"), 0,
       aicUnknown},
  };
  for (const auto& c : audio) {
    SCOPED_TRACE(c.rate);
    TMediaInfoRM info;
    ASSERT_TRUE(Read(info, File({c.chunk})));
    EXPECT_EQ(info.AudioSampleRate, c.rate);
    EXPECT_EQ(info.AudioChannels, c.channels);
  }
  TMediaInfoRM info;
  ASSERT_TRUE(Read(info, File({Prop(10000, 500000), kVideo, kAudio})));
  EXPECT_EQ(info.Width, 640);
  EXPECT_EQ(info.Height, 480);
  EXPECT_EQ(info.VideoFramesPerSecond, 25.0);
  EXPECT_EQ(info.AudioSampleRate, 44100);
  EXPECT_EQ(info.AudioChannels, aicStereo);
  // A later stream of the same kind overwrites.
  ASSERT_TRUE(Read(info, File({kVideo, Mdpr("video/x-pn-realvideo", RealVideo(320, 240, 30))})));
  EXPECT_EQ(info.Width, 320);
  EXPECT_EQ(info.VideoFramesPerSecond, 30.0);
}

TEST(MediaInfoRM, VersionFourAudioAtTheVeryEndReadsMissingBytesAsZero) {
  // The file ends 8 bytes before the channel count: the rate is there, the count is not.
  std::string file = File({Mdpr("audio/x-pn-realaudio", RealAudio(4, 22050, 2))});
  file.resize(file.size() - 64 + 54);
  TMediaInfoRM info;
  ASSERT_TRUE(Read(info, file));
  EXPECT_EQ(info.AudioSampleRate, 22050);
  EXPECT_EQ(info.AudioChannels, aicUnknown);
}

TEST(MediaInfoRM, ContentTextsOnlyWithReadMetaData) {
  const std::string file =
      File({Cont("Title \xE9", "Author", "(c) 2024", "Comment"), kAudio});
  TMediaInfoRM info;
  ASSERT_TRUE(Read(info, file));
  EXPECT_EQ(info.Title, "Title é");
  EXPECT_EQ(info.Artist, "Author");
  EXPECT_EQ(info.Copyright, "(c) 2024");
  EXPECT_EQ(info.Comment, "Comment");
  EXPECT_EQ(info.Album, "");

  info.ReadMetaData = false;
  info.Tag = 7;
  ASSERT_TRUE(Read(info, file));
  EXPECT_EQ(info.Title, "");
  EXPECT_EQ(info.Comment, "");
  EXPECT_EQ(info.AudioSampleRate, 44100);
  EXPECT_FALSE(info.ReadMetaData);
  EXPECT_EQ(info.Tag, 7);
}

TEST(MediaInfoRM, ShortWrongAndMissingFiles) {
  TMediaInfoRM info;
  EXPECT_FALSE(Read(info, File({}).substr(0, 17)));
  EXPECT_TRUE(Read(info, File({})));
  EXPECT_FALSE(Read(info, "RIFF" + File({}).substr(4)));

  TTempFolder folder;
  WriteBytes(folder / "clip.rm", File({Prop(5000, 64000), kVideo}));
  ASSERT_TRUE(info.ReadFromFile(folder / "clip.rm"));
  EXPECT_TRUE(info.FileOpen());
  EXPECT_EQ(info.Width, 640);
  EXPECT_FALSE(info.ReadFromFile(folder / "missing.rm"));
  EXPECT_FALSE(info.FileOpen());
  // A file that exists but cannot be opened is the caller's to report.
  ::mkdir((folder / "folder.rm").c_str(), 0755);
  EXPECT_THROW(info.ReadFromFile(folder / "folder.rm"), EFOpenError);
  EXPECT_EQ(info.Width, 0);
  EXPECT_EQ(info.DurationExact, 0.0);
}

TEST(MediaInfoRM, HostileChunkAndStringSizesEndTheWalkKeepingWhatWasRead) {
  TMediaInfoRM info;
  // A chunk of size 4 would send the walk back into itself.
  ASSERT_TRUE(Read(info, File({Prop(3000, 8000), Chunk("JUNK", "xxxxxxxx", 4), kVideo})));
  EXPECT_EQ(info.Duration, 3);
  EXPECT_EQ(info.Width, 0);
  // An empty chunk of exactly its head is passed over.
  ASSERT_TRUE(Read(info, File({Chunk("EMPT", ""), kVideo})));
  EXPECT_EQ(info.Width, 640);

  // A text length beyond its chunk takes only the chunk's bytes, not the next chunk's.
  std::string cont = Chunk("CONT", BE16(3) + "abc" + BE16(60000) + "xyz");
  ASSERT_TRUE(Read(info, File({cont, kVideo})));
  EXPECT_EQ(info.Title, "abc");
  EXPECT_EQ(info.Artist, "xyz");
  EXPECT_EQ(info.Copyright, "");
  EXPECT_EQ(info.Width, 640);
  // A MIME type that runs past its chunk is cut there and names no known type.
  std::string media = Mdpr("video/x-pn-realvideo", RealVideo(640, 480, 25));
  media.replace(4, 4, BE32Bytes(10 + 30 + 1 + 6 + 5));
  ASSERT_TRUE(Read(info, File({media})));
  EXPECT_EQ(info.Width, 0);
}

}  // namespace
