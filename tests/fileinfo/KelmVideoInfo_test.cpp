#include "fileinfo/KelmVideoInfo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <limits>

#include "AsfRmFixtures.h"
#include "VideoFixtures.h"
#include "common/PythonJudge.h"
#include "common/TempFolder.h"

namespace {

using namespace video_fixture;

bool Read(TVideoInfo& AInfo, const std::string& ABytes, std::string_view AExtension) {
  TInfoMemorySource source(ABytes);
  return AInfo.ReadFromStream(source, AExtension);
}

void ExpectEmpty(const TVideoInfo& AInfo) {
  EXPECT_EQ(AInfo.Width, 0);
  EXPECT_EQ(AInfo.Height, 0);
  EXPECT_EQ(AInfo.DurationExact, 0.0);
  EXPECT_EQ(AInfo.Duration, 0);
  EXPECT_EQ(AInfo.FramesPerSecond, 0.0);
  EXPECT_EQ(AInfo.Bitrate, 0);
  EXPECT_EQ(AInfo.AspectRatioStr, "");
}

std::string Mp4(uint32_t AWidth, uint32_t AHeight) {
  using namespace mp4_fixture;
  return Ftyp("isom") +
         Atom("moov", Mvhd(1000, 10000) +
                          Trak(Tkhd(0, AWidth, AHeight, false), VideoStsd(AWidth, AHeight)));
}

std::string Wmv(bool AAudio) {
  using namespace asf_fixture;
  std::vector<std::string> objects = {FileProperties(100000000, 0, 2000000), VideoStream(640, 480)};
  if (AAudio) objects.push_back(AudioStream(2, 44100, 16000));
  return File(objects);
}

TEST(VideoInfo, DetectsFormatsByTheirFirstBytes) {
  const std::string pad(24, '\x01');
  const struct {
    std::string bytes;
    TVideoInfoFormat format;
  } cases[] = {
      {"RIFF\xFF\xFF\xFF\xFF" "AVI " + pad, vifAVI},
      {"RIFF\xFF\xFF\xFF\xFF" "WAVE" + pad, vifUnknown},
      {"\x1A\x45\xDF\xA3" + pad, vifMKV},
      {".RMF" + pad, vifRM},
      // The ASF GUID's two zero bytes match anything.
      {"\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x77\xAA\x77\x62\xCE\x6C" + pad, vifWMV},
      {"\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAB\x00\x62\xCE\x6C" + pad, vifUnknown},
      {"FLV\x01" + pad, vifFLV},
      {"OggS" + pad, vifOGV},
      {std::string("\x00\x00\x00\x20" "ftypisom", 12) + pad, vifMP4},
      {std::string("\x00\x00\x00\x20" "ftypqt  ", 12) + pad, vifMP4},
      {std::string("\x00\x00\x00\x20" "ftyp3gp4", 12) + pad, vifMP4},
      {std::string("\x00\x00\x00\x20" "ftypM4V ", 12) + pad, vifMP4},
      {std::string("\x00\x00\x00\x20" "ftypMSNV", 12) + pad, vifMP4},
      {std::string("\x00\x00\x00\x20" "ftypmp42", 12) + pad, vifMP4},
      {std::string("\x00\x00\x00\x20" "ftypM4A ", 12) + pad, vifUnknown},
      {std::string("\x00\x00\x00\x20" "ftypdash", 12) + pad, vifUnknown},
      // After a brand match the start-code test still runs on byte 2.
      {std::string("\x00\x00\x01\x20" "ftypisom", 12) + pad, vifMPG},
      {std::string("\x00\x00\x01\xBA\x44", 5) + pad, vifMPG},
      {std::string("\x00\x00\x02\xBA\x44", 5) + pad, vifUnknown},
      {"FLV\x01" + std::string(15, '\0'), vifUnknown},  // 19 bytes
      {"#EXTM3U" + pad, vifUnknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(python_judge::ToHex(c.bytes.substr(0, 12)));
    TInfoMemorySource source(c.bytes);
    EXPECT_EQ(DetectVideoFormat(source), c.format);
  }
}

TEST(VideoInfo, ExtensionFirstThenFirstBytes) {
  TVideoInfo info;
  // An .avi holding an MP4: the AVI reader fails and the MP4 one reads it.
  ASSERT_TRUE(Read(info, Mp4(640, 360), "avi"));
  EXPECT_EQ(info.Format, vifMP4);
  EXPECT_EQ(info.Width, 640);
  EXPECT_EQ(info.DurationExact, 10.0);
  EXPECT_EQ(info.AspectRatioStr, "16:9");
  // A .divx holding an AVI: the MP4 reader fails first.
  ASSERT_TRUE(Read(info, Avi(40000, 250, 720, 576), "divx"));
  EXPECT_EQ(info.Format, vifAVI);
  EXPECT_EQ(info.AspectRatioStr, "5:4");
  EXPECT_DOUBLE_EQ(info.AspectRatioFactor, 1.25);
  // A short file of an unknown kind.
  EXPECT_FALSE(Read(info, std::string(19, 'x'), "bin"));
  EXPECT_EQ(info.Format, vifUnknown);
  EXPECT_EQ(info.Error, "");
  // Any .mpg reads as a program stream, even text.
  ASSERT_TRUE(Read(info, "Just a text file, not a video at all.\n", "MPG"));
  EXPECT_EQ(info.Format, vifMPG);
  ExpectEmpty(info);
  // A WMV without audio keeps its picture and duration.
  ASSERT_TRUE(Read(info, Wmv(false), "wmv"));
  EXPECT_EQ(info.Format, vifWMV);
  EXPECT_EQ(info.Width, 640);
  EXPECT_EQ(info.Height, 480);
  EXPECT_EQ(info.DurationExact, 10.0);
  ASSERT_TRUE(Read(info, Wmv(true), "bin"));
  EXPECT_EQ(info.Format, vifWMV);
  EXPECT_EQ(info.Width, 640);
  EXPECT_EQ(info.DurationExact, 10.0);
  ASSERT_TRUE(Read(info, rm_fixture::File({rm_fixture::Prop(4000, 0),
                                           rm_fixture::Mdpr("video/x-pn-realvideo",
                                                            rm_fixture::RealVideo(320, 240, 15))}),
                   "rmvb"));
  EXPECT_EQ(info.Format, vifRM);
  EXPECT_EQ(info.FramesPerSecond, 15.0);
  EXPECT_EQ(info.Duration, 4);
}

TEST(VideoInfo, AviMainHeaderAndOpenDMLCount) {
  TVideoInfo info;
  ASSERT_TRUE(Read(info, Avi(40000, 250, 480, 480), "avi"));
  EXPECT_EQ(info.FramesPerSecond, 25.0);
  EXPECT_EQ(info.DurationExact, 10.0);
  EXPECT_EQ(info.AspectRatioStr, "1:1");
  EXPECT_EQ(info.AspectRatioFactor, 1.0);
  // The OpenDML count wins over the main header's total frames.
  ASSERT_TRUE(Read(info, Avi(40000, 250, 640, 480, OpenDMLLists(500)), "avi"));
  EXPECT_EQ(info.DurationExact, 20.0);
  // No frame time: no rate and no duration.
  ASSERT_TRUE(Read(info, Avi(0, 250, 640, 480), "avi"));
  EXPECT_EQ(info.FramesPerSecond, 0.0);
  EXPECT_EQ(info.DurationExact, 0.0);
  // 10 MiB lasting 80 seconds.
  std::string big = Avi(40000, 2000, 640, 480);
  big.resize(10u << 20, '\0');
  ASSERT_TRUE(Read(info, big, "avi"));
  EXPECT_EQ(info.Duration, 80);
  EXPECT_EQ(info.Bitrate, 1024);
  // Not an AVI: wrong list type, too short.
  std::string wrong = Avi(40000, 250, 640, 480);
  wrong.replace(20, 4, "movi");
  EXPECT_FALSE(Read(info, wrong, "avi"));
  EXPECT_FALSE(Read(info, Avi(40000, 250, 640, 480).substr(0, 99), "avi"));
}

TEST(VideoInfo, FlvMetadataOfTheFirstTag) {
  const std::string meta = FlvTag(
      18, OnMetaData({{"duration", 12.5}, {"width", 640}, {"height", 360}, {"framerate", 25}}));
  TVideoInfo info;
  ASSERT_TRUE(Read(info, Flv(5, {meta}), "flv"));
  EXPECT_EQ(info.Format, vifFLV);
  EXPECT_EQ(info.DurationExact, 12.5);
  EXPECT_EQ(info.Duration, 12);  // halves to even
  EXPECT_EQ(info.Width, 640);
  EXPECT_EQ(info.Height, 360);
  EXPECT_EQ(info.FramesPerSecond, 25.0);
  // Metadata in the second tag is not seen; the read still succeeds.
  ASSERT_TRUE(Read(info, Flv(5, {FlvTag(9, std::string(40, '\x01')), meta}), "flv"));
  ExpectEmpty(info);
  // Values that are no numbers or too large for a size count as 0.
  const double inf = std::numeric_limits<double>::infinity();
  ASSERT_TRUE(Read(info,
                   Flv(1, {FlvTag(18, OnMetaData({{"duration", std::nan("")},
                                                  {"width", 1e300},
                                                  {"height", -inf},
                                                  {"framerate", inf}}))}),
                   "flv"));
  ExpectEmpty(info);
  // Wrong stream flags, and a file too short for its first tag.
  EXPECT_FALSE(Read(info, Flv(2, {meta}), "flv"));
  EXPECT_FALSE(Read(info, Flv(5, {meta}).substr(0, 13 + meta.size() + 30), "flv"));
}

TEST(VideoInfo, FlvFirstTagOfTheLargestSize) {
  std::string body = OnMetaData({{"width", 320}, {"height", 240}});
  body.resize(0xFFFFFF, '\0');
  TVideoInfo info;
  ASSERT_TRUE(Read(info, Flv(1, {FlvTag(18, body)}), "flv"));
  EXPECT_EQ(info.Width, 320);
  EXPECT_EQ(info.Error, "");
}

TEST(VideoInfo, MpegProgramStreamsOneAndTwo) {
  TVideoInfo info;
  ASSERT_TRUE(Read(info, Mpeg1(352, 288, 3), "mpg"));
  EXPECT_EQ(info.Format, vifMPG);
  EXPECT_EQ(info.Width, 352);
  EXPECT_EQ(info.Height, 288);
  EXPECT_EQ(info.FramesPerSecond, 25.0);
  EXPECT_EQ(info.Duration, 0);
  EXPECT_EQ(info.Bitrate, 0);
  EXPECT_EQ(info.AspectRatioStr, "11:9");
  // MPEG-2 packs with stuffing and packet headers of their own length.
  for (uint8_t stuffing : {0, 3, 7}) {
    SCOPED_TRACE(stuffing);
    ASSERT_TRUE(Read(info, Mpeg2(720, 576, 4, stuffing), "vob"));
    EXPECT_EQ(info.Format, vifMPG);
    EXPECT_EQ(info.Width, 720);
    EXPECT_EQ(info.Height, 576);
    EXPECT_EQ(info.FramesPerSecond, 29.97003);
  }
  // A sequence header cut short is a read failure.
  std::string cut = Mpeg1(352, 288, 3);
  cut.resize(cut.find("\x00\x00\x01\xB3", 0, 4) + 7);
  EXPECT_FALSE(Read(info, cut, "mpg"));
  EXPECT_EQ(info.Error, "Error [EReadError]: Stream read error");
}

TEST(VideoInfo, FilesAbortsAndKeptSettings) {
  TTempFolder folder;
  TVideoInfo info;
  info.Tag = 9;
  info.ReadFramesPerSecondMKV = true;
  EXPECT_FALSE(info.ReadFromFile(folder / "missing.avi"));
  EXPECT_EQ(info.Error, "");
  // A folder cannot be read as a file.
  ::mkdir((folder / "folder.avi").c_str(), 0755);
  EXPECT_FALSE(info.ReadFromFile(folder / "folder.avi"));
  EXPECT_TRUE(info.Error.starts_with("Error [EFOpenError]: ")) << info.Error;
  WriteBytes(folder / "clip.AVI", Avi(40000, 250, 640, 480));
  ASSERT_TRUE(info.ReadFromFile(folder / "clip.AVI"));
  EXPECT_EQ(info.Width, 640);
  EXPECT_EQ(info.Error, "");
  EXPECT_EQ(info.Tag, 9);
  EXPECT_TRUE(info.ReadFramesPerSecondMKV);
  TVideoInfo byName(folder / "clip.AVI");
  EXPECT_EQ(byName.Format, vifAVI);

  std::atomic<bool> stop{true};
  info.SetAbortFlag(&stop);
  EXPECT_FALSE(info.ReadFromFile(folder / "clip.AVI"));
  EXPECT_TRUE(info.Aborted());
  EXPECT_EQ(info.Error, "");
  EXPECT_EQ(info.Format, vifUnknown);
  ExpectEmpty(info);
  stop = false;
  EXPECT_TRUE(info.ReadFromFile(folder / "clip.AVI"));
  EXPECT_FALSE(info.Aborted());
}

// ---- Matroska ----

bool ReadMkv(TVideoInfo& AInfo, const std::string& ABytes, bool ACountBlocks = false) {
  AInfo.ReadFramesPerSecondMKV = ACountBlocks;
  return Read(AInfo, ABytes, "mkv");
}

TEST(VideoInfo, MatroskaDurationScaleAndFirstTrack) {
  TVideoInfo info;
  ASSERT_TRUE(ReadMkv(info, Mkv(Info(1000000, 5000.0) + El(kTracks, VideoTrack(1920, 1080)))));
  EXPECT_EQ(info.Format, vifMKV);
  EXPECT_EQ(info.DurationExact, 5.0);
  EXPECT_EQ(info.Duration, 5);
  EXPECT_EQ(info.Width, 1920);
  EXPECT_EQ(info.AspectRatioStr, "16:9");

  ASSERT_TRUE(ReadMkv(info, Mkv(Info(100000, 123456.0))));
  EXPECT_DOUBLE_EQ(info.DurationExact, 12.3456);
  EXPECT_EQ(info.Duration, 12);

  ASSERT_TRUE(ReadMkv(info, Mkv(El(kInfo, Float4(kDuration, 2500.5f)))));
  EXPECT_DOUBLE_EQ(info.DurationExact, 2.5005);

  // A scale of 0 counts as the default; a duration that is no number gives none.
  ASSERT_TRUE(ReadMkv(info, Mkv(Info(0, 3000.0))));
  EXPECT_EQ(info.DurationExact, 3.0);
  ASSERT_TRUE(ReadMkv(info, Mkv(Info(1000000, std::nan("")))));
  EXPECT_EQ(info.DurationExact, 0.0);
  // Beyond a double's range once scaled.
  ASSERT_TRUE(ReadMkv(info, Mkv(Info(2000000000, 1.7e308))));
  EXPECT_EQ(info.DurationExact, 0.0);
  EXPECT_EQ(info.Bitrate, 0);

  // Only the first track entry counts: here an audio track.
  ASSERT_TRUE(ReadMkv(info, Mkv(El(kTracks, AudioTrack() + VideoTrack(640, 480)))));
  EXPECT_EQ(info.Width, 0);
  EXPECT_EQ(info.AspectRatioStr, "");
  // A CRC-32 element before the first entry, as muxers write it, is passed over.
  ASSERT_TRUE(ReadMkv(info, Mkv(El(kTracks, El(0xBF, "\x01\x02\x03\x04") + VideoTrack(640, 480)))));
  EXPECT_EQ(info.Width, 640);
  EXPECT_EQ(info.Height, 480);
}

TEST(VideoInfo, MatroskaSeekIndexWhenTheWalkEndsEarly) {
  const std::string tracks = El(kTracks, VideoTrack(800, 600));
  const std::string info = Info(1000000, 7000.0);  // Duration is its last child
  const auto seek = [](uint64_t AId, uint32_t APos) {
    return El(kSeek, El(kSeekID, EbmlId(AId)) + El(kSeekPosition, BE32Bytes(APos)));
  };
  const size_t seekHeadLength = El(kSeekHead, seek(kInfo, 0) + seek(kTracks, 0)).size();
  // A cluster whose size runs past the end of the file ends the top-level walk.
  const std::string cluster = EbmlId(kCluster) + EbmlSize(1u << 30, 8);
  const auto tracksAt = static_cast<uint32_t>(seekHeadLength + cluster.size());
  const auto infoAt = static_cast<uint32_t>(tracksAt + tracks.size());
  const std::string layout =
      El(kSeekHead, seek(kInfo, infoAt) + seek(kTracks, tracksAt)) + cluster + tracks + info;
  TVideoInfo v;
  ASSERT_TRUE(ReadMkv(v, Mkv(layout)));
  EXPECT_EQ(v.Width, 800);
  EXPECT_EQ(v.Height, 600);
  EXPECT_EQ(v.DurationExact, 7.0);
  // Targets beyond the end of the file are ignored, not read as zeros.
  const std::string beyond = El(kSeekHead, seek(kInfo, 0x7FFFFFF0) + seek(kTracks, 0x7FFFFFF0)) +
                             cluster + tracks + info;
  ASSERT_TRUE(ReadMkv(v, Mkv(beyond)));
  EXPECT_EQ(v.Width, 0);
  EXPECT_EQ(v.DurationExact, 0.0);
}

TEST(VideoInfo, MatroskaBlockCountGivesTheFrameRate) {
  std::string first, second;
  for (int i = 0; i < 150; ++i) first += El(kSimpleBlock, "\x81\x00\x00\x80" "data");
  for (int i = 0; i < 99; ++i) second += El(kSimpleBlock, "\x81\x00\x00\x80" "data");
  second += El(kBlockGroup, El(0xA1, "\x81\x00\x00\x00" "data") + UInt(0x9B, 40));
  const std::string file = Mkv(Info(1000000, 10000.0) + El(kTracks, VideoTrack(640, 480)) +
                               El(kCluster, UInt(0xE7, 0) + first) +
                               El(kCluster, UInt(0xE7, 6000) + second));
  TVideoInfo info;
  ASSERT_TRUE(ReadMkv(info, file, true));
  EXPECT_EQ(info.FramesPerSecond, 25.0);
  ASSERT_TRUE(ReadMkv(info, file, false));
  EXPECT_EQ(info.FramesPerSecond, 0.0);
  // A cluster cut off by the end of the file still ends its walk.
  ASSERT_TRUE(ReadMkv(info, file.substr(0, file.size() - 300), true));
  EXPECT_EQ(info.DurationExact, 10.0);
}

TEST(VideoInfo, MatroskaHeaderChecksAndLargeSizes) {
  const std::string good = Mkv(Info(1000000, 5000.0) + El(kTracks, VideoTrack(640, 480)));
  TVideoInfo info;
  EXPECT_FALSE(ReadMkv(info, good.substr(0, 12)));
  std::string badSegment = good;
  badSegment[good.find("\x18\x53\x80\x67")] = 0x19;
  EXPECT_FALSE(ReadMkv(info, badSegment));
  EXPECT_EQ(info.Format, vifUnknown);
  ExpectEmpty(info);

  // Segment sizes of 5 to 8 bytes above 4 GiB bound the walk in full; cut
  // to 32 bits this one would end it after the first element.
  const std::string content = El(0xEC, std::string(40, '\0')) + Info(1000000, 6000.0) +
                              El(kTracks, VideoTrack(320, 240));
  for (int length = 5; length <= 8; ++length) {
    SCOPED_TRACE(length);
    ASSERT_TRUE(ReadMkv(info, Mkv(content, (uint64_t{1} << 32) + 16, length)));
    EXPECT_EQ(info.Width, 320);
    EXPECT_EQ(info.DurationExact, 6.0);
  }
  // The walk ends where the position in the file reaches the segment's size
  // value, here before the tracks.
  const std::string head = Mkv(std::string());
  ASSERT_TRUE(ReadMkv(info, Mkv(content, head.size() - 64 + 48)));
  EXPECT_EQ(info.DurationExact, 6.0);
  EXPECT_EQ(info.Width, 0);
  // A pixel width whose size claims a terabyte reads as 0 without holding it.
  const std::string huge = Mkv(El(kTracks, El(kTrackEntry, El(kVideo, EbmlId(kPixelWidth) +
                                                                     EbmlSize(1ull << 40, 8) +
                                                                     "\x02\x80"))));
  ASSERT_TRUE(ReadMkv(info, huge, true));
  EXPECT_EQ(info.Width, 0);
}

}  // namespace
