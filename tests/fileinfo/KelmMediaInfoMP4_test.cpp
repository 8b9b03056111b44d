#include "fileinfo/KelmMediaInfoMP4.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>

#include "Mp4Fixtures.h"
#include "common/TempFolder.h"

namespace {

using namespace mp4_fixture;
using namespace std::string_literals;

std::string AudioStsd(uint32_t AChannels, uint32_t ARate) {
  std::string entry(36, '\0');
  entry.replace(0, 8, BE32Bytes(36) + "mp4a");
  entry.replace(24, 2, BE16(AChannels));
  entry.replace(26, 2, BE16(16));
  entry.replace(32, 2, BE16(ARate));
  return Atom("stsd", std::string(4, '\0') + BE32Bytes(1) + entry);
}

std::string Item(const std::string& AName, uint32_t AKind, const std::string& APayload) {
  return BE32Bytes(static_cast<uint32_t>(24 + APayload.size())) + AName +
         BE32Bytes(static_cast<uint32_t>(16 + APayload.size())) + "data" + BE32Bytes(AKind) +
         BE32Bytes(0) + APayload;
}

std::string Meta(const std::string& AItems) {
  return Atom("udta", Atom("meta", std::string(4, '\0') + Atom("hdlr", std::string(25, '\0')) +
                                       Atom("ilst", AItems)));
}

const std::string kItems = Item("\xA9nam", 1, "Song") +
                           Item(
                               "\xA9"
                               "ART",
                               1, "Band") +
                           Item("trkn", 0, BE16(0) + BE16(3) + BE16(12) + BE16(0)) +
                           Item("disk", 0, BE16(0) + BE16(1) + BE16(0)) +
                           Item("gnre", 0, BE16(18)) + Item("covr", 13, std::string(3000, 'c')) +
                           Item(
                               "\xA9"
                               "day",
                               1, "2001");

std::string Mdat(size_t APayload) {
  return Atom("mdat", std::string(APayload, '\0'));
}

TEST(MediaInfoMP4, AudioWithItems) {
  const std::string moov =
      Atom("moov",
           Mvhd(1000, 10000) + Trak(Tkhd(0x100, 0, 0, false), AudioStsd(2, 44100)) + Meta(kItems));
  for (const std::string& brand : {std::string("M4A "), std::string("M4B ")}) {
    SCOPED_TRACE(brand);
    TInfoMemorySource src(Ftyp(brand) + Mdat(1000000) + moov);
    TMediaInfoMP4 mp4;
    ASSERT_TRUE(mp4.ReadFromSource(src));
    EXPECT_EQ(mp4.FileKind, 1);
    EXPECT_EQ(mp4.Title, "Song");
    EXPECT_EQ(mp4.Artist, "Band");
    EXPECT_EQ(mp4.Track, "3/12");
    EXPECT_EQ(mp4.DiscNumber, "1");
    EXPECT_EQ(mp4.Genre, "Rock");
    EXPECT_EQ(mp4.Year, "2001");
    EXPECT_EQ(mp4.AudioSampleRate, 44100);
    EXPECT_EQ(mp4.AudioChannels, aicStereo);
    EXPECT_EQ(mp4.Duration, 10);
    EXPECT_DOUBLE_EQ(mp4.DurationExact, 10.0);
    EXPECT_EQ(mp4.Bitrate, 800);
  }
  // Without the item list, and with a time scale of 0.
  TInfoMemorySource src(Ftyp("M4A ") + Mdat(1000) +
                        Atom("moov", Mvhd(0, 10000) + Meta(kItems)));
  TMediaInfoMP4 mp4;
  mp4.ReadMetaData = false;
  ASSERT_TRUE(mp4.ReadFromSource(src));
  EXPECT_EQ(mp4.Title, "");
  EXPECT_EQ(mp4.Duration, 0);
  EXPECT_EQ(mp4.Bitrate, 0);
}

// An mp4a entry whose channel count field says AChannels, with AChildren after its
// 36 bytes; AVersion 1 and 2 add QuickTime's 16 and 36 bytes of sound description.
std::string BE64Bytes(uint64_t v) {
  return BE32Bytes(static_cast<uint32_t>(v >> 32)) + BE32Bytes(static_cast<uint32_t>(v));
}

// A sound description of QuickTime's version 2: the version 0 fields hold the constants
// 3 channels, 16 bits and a rate of 1.0; a 64-bit float rate at 40 and a 32-bit
// channel count at 48 hold the values.
std::string SoundDescriptionV2(const std::string& AFormat, double ARate, uint32_t AChannels,
                               const std::string& AChildren = {}) {
  std::string entry(72, '\0');
  entry.replace(16, 2, BE16(2));
  entry.replace(24, 2, BE16(3));
  entry.replace(26, 2, BE16(16));
  entry.replace(32, 2, BE16(1));
  entry.replace(40, 8, BE64Bytes(std::bit_cast<uint64_t>(ARate)));
  entry.replace(48, 4, BE32Bytes(AChannels));
  entry += AChildren;
  entry.replace(0, 8, BE32Bytes(static_cast<uint32_t>(entry.size())) + AFormat);
  return entry;
}

std::string AudioStsdWith(uint32_t AChannels, const std::string& AChildren, int AVersion = 0) {
  std::string entry;
  if (AVersion == 2) {
    entry = SoundDescriptionV2("mp4a", 48000, AChannels, AChildren);
  } else {
    entry.assign(36 + (AVersion == 1 ? 16 : 0), '\0');
    entry.replace(16, 2, BE16(AVersion));
    entry.replace(24, 2, BE16(AChannels));
    entry.replace(26, 2, BE16(16));
    entry.replace(32, 2, BE16(48000));
    entry += AChildren;
    entry.replace(0, 8, BE32Bytes(static_cast<uint32_t>(entry.size())) + "mp4a");
  }
  return Atom("stsd", std::string(4, '\0') + BE32Bytes(1) + entry);
}

// The esds box content ffmpeg writes for 5.1 AAC at 48000 Hz (channel configuration
// 6, in four-byte descriptor lengths), with its audio specific config replaced by
// AConfig when given (a shorter one filled up from ffmpeg's), the object type by
// AObjectType and the config's descriptor length by AConfigLength.
std::string EsdsContent(const std::string& AConfig = "\x11\xB0", uint8_t AObjectType = 0x40,
                        int AConfigLength = -1) {
  const std::string config =
      AConfig.size() < 5 ? AConfig + std::string("\x56\xE5\x00", 3).substr(0, 5 - AConfig.size())
                         : AConfig;
  auto descriptor = [](char ATag, size_t ALength) {
    return std::string{ATag, '\x80', '\x80', '\x80', static_cast<char>(ALength)};
  };
  const std::string decoder =
      static_cast<char>(AObjectType) + std::string("\x15\0\0\0\0\x01\x77\0\0\x01\0\xB7", 12) +
      descriptor(0x05, AConfigLength < 0 ? config.size() : AConfigLength) + config;
  const std::string es = std::string("\0\x01\0", 3) + descriptor(0x04, decoder.size()) + decoder +
                         descriptor(0x06, 1) + "\x02";
  return std::string(4, '\0') + descriptor(0x03, es.size()) + es;
}

std::string Esds(const std::string& AConfig = "\x11\xB0", uint8_t AObjectType = 0x40,
                 int AConfigLength = -1) {
  return Atom("esds", EsdsContent(AConfig, AObjectType, AConfigLength));
}

// Audio specific configs of channel configuration 0, each followed by a whole program
// config element; mutagen counts the same channels in them. AAC LC at 48000 Hz
// unless said otherwise. The element's other fields (its tag, object type,
// frequency, the data and coupling elements, the mixdown values and the elements'
// tags) hold values that make a field read a bit too short or too long land on
// another layout.
// 5.1: front a single channel and a pair, back a pair, one LFE; the three mixdowns
// set, with 10, 8 and 6.
const std::string kPce51 = "\x11\x80\x37\x48\x05\x21\xAC\x72\x2D\x97\x60\x00"s;
// One pair in front, behind the three mixdowns, with 13, 15 and 0.
const std::string kPcePair = "\x11\x80\x94\xC4\x00\x43\xDF\xC4\x13\x0C\x00"s;
// A single channel at the side and one at the back.
const std::string kPceSideBack = "\x11\x80\x3B\x00\x44\x40\x1E\xBA\x70\x00"s;
// A single channel in front and an LFE.
const std::string kPceFrontLfe = "\x11\x80\xE0\xC4\x01\x22\x1D\xC7\x50\x00"s;
// One single channel in front.
const std::string kPceSingle = "\x11\x80\x04\xC4\x00\x00\x00\x00"s;
// Parametric stereo (29) over explicit 48000 and 96000 Hz rates, the core LC with a
// core coder delay; a single channel in front and a pair at the side.
const std::string kPceParametric =
    "\xEF\x80\x5D\xC0\x07\x80\xBB\x80\x09\xFF\xFC\x09\x88\x80\x00\x02\x00\x00"s;
// Band replication (5) of a 24000 Hz core to 48000 Hz, the same single channel and pair.
const std::string kPceReplication = "\x2B\x01\x88\x02\x62\x20\x00\x00\x80\x00"s;
// Object types 36 (after the escape 31) and 8 (CELP), which have no program config
// element; what follows would read as three channels.
const std::string kPceEscaped = "\xF8\x86\x00\x13\x20\x00\x00\x04\x40\x00"s;
const std::string kPceCelp = "\x41\x80\x04\xC8\x00\x00\x01\x10\x00"s;

// AAC in MP4 stores 2 in the entry's channel field whatever the layout; ffprobe and
// mutagen give 6 channels for ffmpeg's 5.1 file, which has the entry and esds below.
TEST(MediaInfoMP4, AacChannelsFromTheDecoderConfiguration) {
  const std::string cut = EsdsContent(kPce51);
  const struct {
    const char* name;
    std::string stsd;
    TAudioInfoChannels channels;
  } cases[] = {
      {"5.1 under a stereo entry", AudioStsdWith(2, Esds()), aicMultiChannel},
      {"mono configuration", AudioStsdWith(1, Esds("\x11\x88")), aicMono},
      // Parametric stereo decodes a mono core to two channels.
      {"mono configuration under a stereo entry", AudioStsdWith(2, Esds("\x11\x88")), aicStereo},
      {"stereo configuration", AudioStsdWith(2, Esds("\x11\x90")), aicStereo},
      // Object type 31 takes 6 more bits; frequency index 15 an explicit 24-bit rate.
      {"escaped object type", AudioStsdWith(2, Esds("\xF8\x66\xC0")), aicMultiChannel},
      {"explicit rate", AudioStsdWith(2, Esds("\x17\x80\x5D\xC0\x30")), aicMultiChannel},
      {"MP3 object type", AudioStsdWith(2, Esds("\x11\xB0", 0x6B)), aicStereo},
      {"no esds", AudioStsdWith(2, Atom("btrt", std::string(12, '\0'))), aicStereo},
      {"QuickTime version 1 with a wave box",
       AudioStsdWith(2, Atom("wave", Atom("frma", "mp4a") + Esds()), 1),
       aicMultiChannel},
      {"QuickTime version 2", AudioStsdWith(2, Esds(), 2), aicMultiChannel},
      {"esds running past its entry", AudioStsdWith(2, Esds().substr(0, 40)), aicStereo},
      // Configuration 0: the program config element counts the channels.
      {"element of 5.1 with mixdowns", AudioStsdWith(2, Esds(kPce51)), aicMultiChannel},
      {"element of one pair under a mono entry", AudioStsdWith(1, Esds(kPcePair)), aicStereo},
      {"element of side and back", AudioStsdWith(1, Esds(kPceSideBack)), aicStereo},
      {"element of front and LFE", AudioStsdWith(1, Esds(kPceFrontLfe)), aicStereo},
      {"element of one single channel", AudioStsdWith(1, Esds(kPceSingle)), aicMono},
      {"element of one single channel under a stereo entry", AudioStsdWith(2, Esds(kPceSingle)),
       aicStereo},
      {"element after parametric stereo", AudioStsdWith(2, Esds(kPceParametric)), aicMultiChannel},
      {"element after band replication", AudioStsdWith(2, Esds(kPceReplication)), aicMultiChannel},
      // No element to count, or one cut short (9 or 8 of its config's 12 bytes, the
      // LFE ends at bit 80): the entry's count stands.
      {"escaped object type without an element", AudioStsdWith(1, Esds(kPceEscaped)), aicMono},
      {"CELP, without an element", AudioStsdWith(1, Esds(kPceCelp)), aicMono},
      {"element cut short by its descriptor", AudioStsdWith(1, Esds(kPce51, 0x40, 9)), aicMono},
      {"element cut short by the box",
       AudioStsdWith(1, Atom("esds", cut.substr(0, cut.size() - 6 - 4))), aicMono},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TInfoMemorySource src(Ftyp("M4A ") + Atom("moov", Mvhd(1000, 10000) +
                                                        Trak(Tkhd(0x100, 0, 0, false), c.stsd)));
    TMediaInfoMP4 mp4;
    ASSERT_TRUE(mp4.ReadFromSource(src));
    EXPECT_EQ(mp4.AudioChannels, c.channels);
    EXPECT_EQ(mp4.AudioSampleRate, 48000);
  }

  // ffmpeg writes 3 channels (-ac 3, layout 3.0) as configuration 0 with an element
  // of a pair and an LFE; ffprobe and mutagen give 3 channels.
  const std::string file = QUENDEL_TEST_DATA "/fileinfo/aac_pce_3ch.m4a";
  const std::string bytes = ReadBytes(file);
  const size_t config = bytes.find("\x05\x80\x80\x80"s, bytes.find("esds"));
  ASSERT_NE(config, std::string::npos);
  const TByteView v(bytes);
  EXPECT_EQ(v.U16BE(config + 5) >> 3 & 0xF, 0);  // the channel configuration
  TMediaInfoMP4 mp4;
  ASSERT_TRUE(mp4.ReadFromFile(file));
  EXPECT_EQ(mp4.AudioChannels, aicMultiChannel);
  EXPECT_EQ(mp4.AudioSampleRate, 32000);
}

// A track whose media header, of version 0 or 1, carries the time scale.
std::string TrakWithMdhd(const std::string& ATkhd, int AVersion, uint32_t AScale,
                         const std::string& AStbl) {
  std::string mdhd(AVersion == 1 ? 36 : 24, '\0');
  mdhd[0] = static_cast<char>(AVersion);
  mdhd.replace(AVersion == 1 ? 20 : 12, 4, BE32Bytes(AScale));
  return Atom("trak", ATkhd + Atom("mdia", Atom("mdhd", mdhd) + Atom("minf", Atom("stbl", AStbl))));
}

TEST(MediaInfoMP4, AZeroEntryRateTakesTheTrackTimeScale) {
  const std::string audio = Tkhd(0x100, 0, 0, false);
  const struct {
    const char* name;
    std::string traks;
    int32_t rate;
  } cases[] = {
      {"96 kHz", TrakWithMdhd(audio, 0, 96000, AudioStsd(2, 0)), 96000},
      {"version 1 header", TrakWithMdhd(audio, 1, 192000, AudioStsd(2, 0)), 192000},
      {"the entry's rate first", TrakWithMdhd(audio, 0, 96000, AudioStsd(2, 44100)), 44100},
      {"no media header", Trak(audio, AudioStsd(2, 0)), 0},
      // The time scale of the video track before it is not the audio's.
      {"another track's scale",
       TrakWithMdhd(Tkhd(0, 640, 480, false), 0, 90000, VideoStsd(640, 480)) +
           Trak(audio, AudioStsd(2, 0)),
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TInfoMemorySource src(Ftyp("M4A ") + Atom("moov", Mvhd(1000, 10000) + c.traks));
    TMediaInfoMP4 mp4;
    ASSERT_TRUE(mp4.ReadFromSource(src));
    EXPECT_EQ(mp4.AudioSampleRate, c.rate);
    EXPECT_EQ(mp4.AudioChannels, aicStereo);
  }
}

// Above 65535 Hz ffmpeg writes version 2 for every sound track.
TEST(MediaInfoMP4, VersionTwoSoundDescriptionsHoldTheirValuesPastTheConstants) {
  const std::string audio = Tkhd(0x100, 0, 0, false);
  auto stsd = [](const std::string& AEntry) {
    return Atom("stsd", std::string(4, '\0') + BE32Bytes(1) + AEntry);
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    std::string entry;
    int32_t rate;
    TAudioInfoChannels channels;
  } cases[] = {
      {"96 kHz PCM stereo", SoundDescriptionV2("lpcm", 96000, 2), 96000, aicStereo},
      {"88.2 kHz ALAC mono", SoundDescriptionV2("alac", 88200, 1), 88200, aicMono},
      {"6 channels", SoundDescriptionV2("lpcm", 96000, 6), 96000, aicMultiChannel},
      {"a fraction rounds to even", SoundDescriptionV2("lpcm", 44100.5, 2), 44100, aicStereo},
      // A rate that is no rate, and no count: the time scale, and unknown.
      {"rate 0", SoundDescriptionV2("lpcm", 0, 0), 192000, aicUnknown},
      {"rate below 1", SoundDescriptionV2("lpcm", 0.5, 2), 192000, aicStereo},
      {"rate past 32 bits", SoundDescriptionV2("lpcm", 3e9, 2), 192000, aicStereo},
      {"rate not a number", SoundDescriptionV2("lpcm", nan, 2), 192000, aicStereo},
      {"rate infinite", SoundDescriptionV2("lpcm", -std::numeric_limits<double>::infinity(), 2),
       192000, aicStereo},
      // AAC: a count of 2 over a mono core stays stereo; no count takes the configuration's.
      {"AAC parametric stereo", SoundDescriptionV2("mp4a", 96000, 2, Esds("\x13\x08"s)), 96000,
       aicStereo},
      {"AAC without a count", SoundDescriptionV2("mp4a", 96000, 0, Esds("\x13\x08"s)), 96000,
       aicMono},
      // An entry too short for the version 2 fields reads none of them.
      {"entry cut before the count",
       SoundDescriptionV2("lpcm", 96000, 2).substr(0, 48).replace(0, 4, BE32Bytes(48)), 192000,
       aicUnknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string trak = TrakWithMdhd(audio, 0, 192000, stsd(c.entry));
    TInfoMemorySource src(Ftyp("M4A ") + Atom("moov", Mvhd(1000, 10000) + trak));
    TMediaInfoMP4 mp4;
    ASSERT_TRUE(mp4.ReadFromSource(src));
    EXPECT_EQ(mp4.AudioSampleRate, c.rate);
    EXPECT_EQ(mp4.AudioChannels, c.channels);
  }
}

TEST(MediaInfoMP4, VideoAndRotation) {
  const std::string stbl = VideoStsd(1920, 1080) + Atom("stsz", std::string(8, '\0') + BE32Bytes(300));
  const struct {
    const char* name;
    bool rotated;
    int32_t width, height;
  } cases[] = {{"plain", false, 1920, 1080}, {"rotated", true, 1080, 1920}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TInfoMemorySource src(Ftyp("qt  ") +
                          Atom("moov", Mvhd(600, 6000) + Trak(Tkhd(0, 1920, 1080, c.rotated), stbl) +
                                           Trak(Tkhd(0x100, 0, 0, false), AudioStsd(1, 48000))) +
                          Mdat(500));
    TMediaInfoMP4 mp4;
    ASSERT_TRUE(mp4.ReadFromSource(src));
    EXPECT_EQ(mp4.FileKind, 0);
    EXPECT_EQ(mp4.Width, c.width);
    EXPECT_EQ(mp4.Height, c.height);
    EXPECT_DOUBLE_EQ(mp4.VideoFramesPerSecond, 30.0);
    EXPECT_EQ(mp4.AudioChannels, aicMono);
    EXPECT_EQ(mp4.AudioSampleRate, 48000);
  }
}

TEST(MediaInfoMP4, BrandsAndGenres) {
  const struct {
    const char* brand;
    int32_t kind;
  } brands[] = {{"qt  ", 0}, {"mp42", 0}, {"isom", 0}, {"iso6", 0}, {"3gp4", 0}, {"3G2a", 0},
                {"M4V ", 0}, {"M4A ", 1}, {"M4B ", 1}, {"M4P ", 1}, {"dash", 1}, {"avif", 2},
                {"heic", 3}, {"xxxx", 3}};
  for (const auto& b : brands) EXPECT_EQ(TMediaInfoMP4::ClassifyBrand(b.brand), b.kind) << b.brand;
  const struct {
    int32_t number;
    const char* genre;
  } genres[] = {{0, ""}, {1, "Blues"}, {13, "Other"}, {18, "Rock"}, {80, "Hard Rock"}, {81, ""}, {-1, ""}};
  for (const auto& g : genres) EXPECT_EQ(TMediaInfoMP4::GetMP4Genre(g.number), g.genre) << g.number;

  for (const std::string& file : {Ftyp("M4A ").substr(0, 23), std::string(100, 'x'),
                                  Ftyp("heic") + Mdat(10)}) {
    TInfoMemorySource src(file);
    TMediaInfoMP4 mp4;
    EXPECT_FALSE(mp4.ReadFromSource(src));
  }
}

TEST(MediaInfoMP4, MalformedAtomsEndTheirLevel) {
  // An item of size 0 ends the list; an atom of size 3 ends its level; a
  // 64-bit atom size is read.
  const std::string items = Item("\xA9nam", 1, "Song") + BE32Bytes(0) + "\xA9" "ART" +
                            std::string(40, 'x');
  const std::string big = BE32Bytes(1) + "mdat" + BE32Bytes(0) + BE32Bytes(1000016) +
                          std::string(1000000, '\0');
  const std::string file = Ftyp("M4A ") + big +
                           Atom("moov", Mvhd(1, 10) + Meta(items) + BE32Bytes(3) + "free" +
                                            std::string(40, 'x') + Mvhd(1, 20));
  TInfoMemorySource src(file);
  TMediaInfoMP4 mp4;
  ASSERT_TRUE(mp4.ReadFromSource(src));
  EXPECT_EQ(mp4.Title, "Song");
  EXPECT_EQ(mp4.Artist, "");
  EXPECT_EQ(mp4.DurationExact, 10.0);
  EXPECT_EQ(mp4.MediaDataSize, 1000008u);

  // The file stays open until Clear; a missing file is refused.
  TTempFolder folder;
  WriteBytes(folder / "a.m4a", file);
  ASSERT_TRUE(mp4.ReadFromFile(folder / "a.m4a"));
  EXPECT_EQ(mp4.Title, "Song");
  mp4.Clear();
  EXPECT_EQ(mp4.Title, "");
  EXPECT_FALSE(mp4.ReadFromFile(folder / "missing.m4a"));
}

}  // namespace
