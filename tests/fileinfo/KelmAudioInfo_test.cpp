/*
 * Tests the raw header readers for ADTS, AC-3 and MIDI, and the TAudioInfo facade. The facade
 * picks a reader by extension and then by content, falls back to names taken from the file name,
 * cleans texts and turns exceptions into error text. Frames and files are built in memory or in a
 * temp folder, except the MPEG-2 Layer II cases, which read files from the test data folder.
 * Several tests reuse one TAudioInfo across reads, so each read must clear what the previous one
 * set.
 */
#include "fileinfo/KelmAudioInfo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <new>
#include <string>

#include "fileinfo/KelmAudioInfoMONKEY.h"
#include "fileinfo/OggFixtures.h"

#include "common/TempFolder.h"

namespace {

// An ADTS frame of ALength bytes (header included) at sampling index AIndex.
std::string Adts(uint32_t AIndex, uint32_t AChannels, uint32_t ALength, uint32_t ABlocks = 1,
                 uint8_t ALayerBits = 0) {
  // The frame is never shorter than its 7-byte header. The protection-absent bit is set in byte 1,
  // so the payload is ALength minus 7; for example, 371 gives 364.
  std::string f(std::max<uint32_t>(ALength, 7), '\0');
  f[0] = static_cast<char>(0xFF);
  f[1] = static_cast<char>(0xF1 | (ALayerBits << 1));
  // Byte 2 holds the fixed 0x40, the 4-bit sampling index shifted left by 2 and the third bit of
  // the channel count. The two low channel bits start byte 3.
  f[2] = static_cast<char>(0x40 | (AIndex << 2) | (AChannels >> 2));
  // The 13-bit frame length is split across three bytes: its top 2 bits end byte 3, the middle 8
  // fill byte 4 and the low 3 start byte 5. For stereo, 371 gives 0x80, 0x2E and 0x7F.
  f[3] = static_cast<char>(((AChannels & 3) << 6) | (ALength >> 11));
  f[4] = static_cast<char>(ALength >> 3);
  f[5] = static_cast<char>(((ALength & 7) << 5) | 0x1F);
  // The low two bits store the block count minus one, so ABlocks 2 stores 1 and the frame stands
  // for 2048 samples.
  f[6] = static_cast<char>(0xFC | (ABlocks - 1));
  return f;
}

std::string Frames(int ACount, uint32_t AIndex, uint32_t AChannels, uint32_t ALength) {
  std::string s;
  for (int i = 0; i < ACount; ++i) s += Adts(AIndex, AChannels, ALength);
  return s;
}

TEST(RawAudioHeaders, ADTS) {
  const struct {
    const char* name;
    std::string file;
    bool result;
    double duration;
    int32_t rate;
    TAudioInfoChannels channels;
    double payloadBytes;
  } cases[] = {
      // The last frame needs no next header after it to be counted.
      {"100 frames", Frames(100, 4, 2, 371), true, 100 * 1024 / 44100.0, 44100, aicStereo,
       100 * 364.0},
      {"index 15 then 4", Adts(15, 1, 200) + Frames(10, 4, 1, 200), true, 10 * 1024 / 44100.0,
       44100, aicMono, 11 * 193.0},
      {"frame length 0 ends the walk", Frames(5, 3, 6, 300) + Adts(3, 6, 0) + Frames(5, 3, 6, 300),
       true, 6 * 1024 / 48000.0, 48000, aicMultiChannel, 5 * 293.0},
      {"layer bits not 0 after the first frame", Adts(3, 2, 300) + Adts(3, 2, 300, 1, 1), true,
       1024 / 48000.0, 48000, aicStereo, 293.0},
      {"two blocks per frame", Adts(11, 2, 100, 2) + Adts(11, 2, 100, 2), true, 4 * 1024 / 8000.0,
       8000, aicStereo, 2 * 93.0},
      {"only unknown rates", Adts(13, 2, 100) + Adts(14, 2, 100), false, 0, 0, aicUnknown, 0},
      {"no sync", std::string(100, 'x'), false, 0, 0, aicUnknown, 0},
      {"six bytes", Adts(4, 2, 100).substr(0, 6), false, 0, 0, aicUnknown, 0},
  };
  // In "index 15 then 4", the unknown-rate first frame adds its 193 payload bytes but no time. In
  // "frame length 0 ends the walk", the zero-length header adds one frame's time, and nothing
  // after it is counted.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TInfoMemorySource src(c.file);
    TRawAudioInfo info;
    EXPECT_EQ(ReadAACHeaders(src, info), c.result);
    // Summed frame by frame.
    EXPECT_NEAR(info.DurationExact, c.duration, 1e-12);
    EXPECT_EQ(info.SampleRate, c.rate);
    EXPECT_EQ(info.Channels, c.channels);
    if (c.result) {
      EXPECT_EQ(info.Format, aifAAC);
      // Duration is the exact value rounded half to even, so 100 frames at 44100 Hz, about 2.322
      // s, give 2.
      EXPECT_EQ(info.Duration, RoundHalfEvenToInt32(c.duration));
      // Bit rate is payload bits over milliseconds, i.e. kbit/s. For 100 frames, 36400 × 8 /
      // 2321.995 ≈ 125.4, which gives 125.
      EXPECT_EQ(info.BitRate,
                RoundHalfEvenToInt32(c.payloadBytes * 8 / (info.DurationExact * 1000)));
    }
  }
}

TEST(RawAudioHeaders, AC3AndMIDI) {
  // Bytes 2–3 are a zero CRC. Byte 4 carries the sample-rate code in its top two bits and the
  // frame-size code below them. The top five bits of byte 5 are the bsid (0x40 gives 8), the top
  // three bits of byte 6 are the channel mode, and zeros pad the rest up to ASize.
  auto ac3 = [](uint8_t AFscodCode, uint8_t AAcmodByte, size_t ASize) {
    std::string s = std::string("\x0B\x77\x00\x00", 4) + static_cast<char>(AFscodCode) + '\x40' +
                    static_cast<char>(AAcmodByte);
    s.resize(ASize, '\0');
    return s;
  };
  // Duration is file size over bit rate: 480000 × 8 / 384000 gives 10 s, and 1000 × 8 / 40000
  // gives 0.2 s. Rate code 0x40 reads as 44100 Hz and 0x80 as 32000 Hz.
  const struct {
    const char* name;
    std::string file;
    bool result;
    int32_t rate, bitrate;
    TAudioInfoChannels channels;
    double duration;
  } cases[] = {
      {"384 kbit/s stereo", ac3(28, 2 << 5, 480000), true, 48000, 384, aicStereo, 10.0},
      {"5.1 at 44100", ac3(0x40 | 30, 7 << 5, 448000), true, 44100, 448, aicMultiChannel, 8.0},
      {"mono", ac3(0x80 | 2, 1 << 5, 1000), true, 32000, 40, aicMono, 0.2},
      {"frmsizecod 40", ac3(40, 2 << 5, 1000), true, 48000, 0, aicStereo, 0},
      // ffmpeg's E-AC-3 5.1 at 48000 Hz begins 0B 77 03 7F 3F 87 (bsid 16): its
      // header has another layout, so nothing is read from it.
      {"E-AC-3", std::string("\x0B\x77\x03\x7F\x3F\x87\xC0", 7) + std::string(1000, '\0'),
       false, 0, 0, aicUnknown, 0},
      {"bsid 10 is still read", ac3(28, 2 << 5, 480000).replace(5, 1, "\x50"), true, 48000, 384,
       aicStereo, 10.0},
      {"bsid 11", ac3(28, 2 << 5, 480000).replace(5, 1, "\x58"), false, 0, 0, aicUnknown, 0},
      {"no sync", std::string(100, '\x0B'), false, 0, 0, aicUnknown, 0},
      {"six bytes", ac3(28, 2 << 5, 6), false, 0, 0, aicUnknown, 0},
  };
  // Replacing byte 5 moves the bsid: 0x50 >> 3 is 10, which is still read, while 0x58 >> 3 is 11,
  // which is rejected. Frame-size code 40 reads as true with bit rate and duration 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TInfoMemorySource src(c.file);
    TRawAudioInfo info;
    EXPECT_EQ(ReadAC3Header(src, info), c.result);
    EXPECT_EQ(info.SampleRate, c.rate);
    EXPECT_EQ(info.BitRate, c.bitrate);
    EXPECT_EQ(info.Channels, c.channels);
    EXPECT_DOUBLE_EQ(info.DurationExact, c.duration);
    // A failed read must leave Format at aifUnknow rather than AC-3.
    EXPECT_EQ(info.Format, c.result ? aifAC3 : aifUnknow);
  }

  TTempFolder folder;
  // A MIDI header needs "MThd" first and more than 21 bytes: 4 + 17 bytes fails and 4 + 18 passes,
  // while a track chunk alone is rejected.
  WriteBytes(folder / "21.mid", "MThd" + std::string(17, '\0'));
  WriteBytes(folder / "22.mid", "MThd" + std::string(18, '\0'));
  WriteBytes(folder / "other.mid", "MTrk" + std::string(40, '\0'));
  TRawAudioInfo info;
  EXPECT_FALSE(ReadMIDI(folder / "21.mid", info));
  EXPECT_FALSE(ReadMIDI(folder / "other.mid", info));
  EXPECT_FALSE(ReadMIDI(folder / "missing.mid", info));
  EXPECT_TRUE(ReadMIDI(folder / "22.mid", info));
  EXPECT_EQ(info.Format, aifMIDI);
  // MIDI gives a format but no duration.
  EXPECT_EQ(info.Duration, 0);
}

}  // namespace

// ---- The facade: reader choice by extension then content, the name fallback,
// text cleaning and the failure guard. ----

namespace {

// Little-endian 16-bit value: 0x1234 becomes the bytes 0x34, 0x12.
std::string LE16(uint16_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }

// A PCM WAV of ASeconds seconds of silence.
std::string Wav(uint16_t AChannels, uint32_t ARate, uint16_t ABits, uint32_t ASeconds) {
  // 44100 Hz stereo 16-bit gives 176400 bytes per second. The RIFF size 36 + data covers "WAVE"
  // (4), the fmt chunk (24) and the data header (8).
  const uint32_t byteRate = ARate * AChannels * ABits / 8;
  const uint32_t data = byteRate * ASeconds;
  return "RIFF" + LE32(36 + data) + "WAVEfmt " + LE32(16) + LE16(1) + LE16(AChannels) +
         LE32(ARate) + LE32(byteRate) + LE16(AChannels * ABits / 8) + LE16(ABits) + "data" +
         LE32(data) + std::string(data, '\0');
}

// A native FLAC file with the comments given.
std::string Flac(const std::vector<std::string>& AComments) {
  // The stream info's 441000 samples at 44100 Hz give the 10-second duration checked below. 4000
  // zero bytes follow the last metadata block.
  return "fLaC" + FlacBlock(0, false, StreamInfo(44100, 2, 16, 441000)) +
         FlacBlock(4, true, VorbisComments("test", AComments)) + std::string(4000, '\0');
}

// A source whose every read fails with the given exception.
template <typename E>
class TThrowingSource : public TInfoSource {
 public:
  // A non-zero size lets the readers go on to read, so the exception thrown by DoReadAt is
  // reached.
  uint64_t Size() const override { return 4096; }

 protected:
  size_t DoReadAt(uint64_t, void*, size_t) override { throw E("disk on fire"); }
};

TEST(AudioFacade, NameFallbackMissingFoldersAndPipes) {
  TTempFolder folder;
  // The content is text and the extension is unknown, so no reader succeeds. Even so, the artist
  // and title come from the name split at " - ", and no error is set.
  WriteBytes(folder / "Some Artist - Some Title.xyz", std::string(100, 'x'));
  TAudioInfo info(folder / "Some Artist - Some Title.xyz");
  EXPECT_EQ(info.Artist(), "Some Artist");
  EXPECT_EQ(info.Title(), "Some Title");
  EXPECT_EQ(info.Format(), aifUnknow);
  EXPECT_EQ(info.Error(), "");
  EXPECT_EQ(info.Codec(), "Unknown");

  // A directory and a FIFO named .mp3 must fail like a missing file: false, no error text, and
  // every field set by the previous read cleared.
  ASSERT_EQ(::mkdir((folder / "dir.mp3").c_str(), 0700), 0);
  ASSERT_EQ(::mkfifo((folder / "pipe.mp3").c_str(), 0600), 0);
  for (const std::string& path : {folder / "missing.mp3", folder / "dir.mp3", folder / "pipe.mp3"}) {
    EXPECT_FALSE(info.ReadFromFile(path)) << path;
    EXPECT_EQ(info.Artist(), "");
    EXPECT_EQ(info.Title(), "");
    EXPECT_EQ(info.Error(), "");
    EXPECT_EQ(info.FileName(), "");
  }
}

TEST(AudioFacade, ContentDecidesWhenTheExtensionsReaderFails) {
  TTempFolder folder;
  // FLAC data behind an .mp3 name: no MPEG frame, then the FLAC reader.
  WriteBytes(folder / "x.mp3", Flac({"TITLE=Song", "ARTIST=Band", "TRACKNUMBER=05/12",
                                     "COMMENT=two\r\nlines  here\tand"}));
  TAudioInfo info;
  // With RemoveLineBreaks, the CR LF pair, the double blank and the tab each become a single
  // blank, as the expected comment shows.
  info.RemoveLineBreaks = true;
  ASSERT_TRUE(info.ReadFromFile(folder / "x.mp3"));
  EXPECT_EQ(info.Format(), aifFLAC);
  EXPECT_EQ(info.Title(), "Song");
  EXPECT_EQ(info.Track(), "05/12");
  // TrackNumber keeps the part of "05/12" before the slash.
  EXPECT_EQ(info.TrackNumber(), "05");
  EXPECT_EQ(info.Comment(), "two lines here and");
  EXPECT_EQ(info.SampleRate(), 44100);
  EXPECT_EQ(info.Channels(), aicStereo);
  EXPECT_EQ(info.Duration(), 10);

  // CD quality: bits per second divided by 1024.
  WriteBytes(folder / "Singer - Song.wav", Wav(2, 44100, 16, 1));
  // 1411200 / 1024 = 1378.125, read as 1378. The artist and title come from the file name, since
  // this WAV carries no tags.
  ASSERT_TRUE(info.ReadFromFile(folder / "Singer - Song.wav"));
  EXPECT_EQ(info.Format(), aifWAV);
  EXPECT_EQ(info.BitRate(), 1378);
  EXPECT_EQ(info.Artist(), "Singer");
  EXPECT_EQ(info.Title(), "Song");
  EXPECT_EQ(info.Duration(), 1);
}

// ID3v1 tags hold Latin-1; mutagen reads "M\xFCller" as "Müller". A tagger's UTF-8 there
// is still read as written. ID3v2 texts come first as before.
TEST(AudioFacade, ID3v1TextsAreLatin1) {
  // ID3v1 text fields are 30 bytes, padded with zeros.
  auto field = [](const std::string& AText) {
    std::string f = AText;
    f.resize(30, '\0');
    return f;
  };
  auto mp3 = [&](const std::string& AV2Title, const std::string& ATitle,
                 const std::string& AArtist) {
    std::string file;
    // A 10-byte ID3v2 header whose last size byte holds the frame length, which stays below 128
    // here. It is followed by one TIT2 frame: a 4-byte ID, a big-endian size that counts the
    // encoding byte, two flag bytes, encoding 3 and the text.
    if (!AV2Title.empty()) {
      const std::string frame = "TIT2" + BE32Bytes(static_cast<uint32_t>(AV2Title.size() + 1)) +
                                std::string(2, '\0') + '\x03' + AV2Title;
      file = std::string("ID3\x03\0\0\0\0\0", 9) + static_cast<char>(frame.size()) + frame;
    }
    // Five identical 417-byte frames sit between the two tags.
    for (int i = 0; i < 5; ++i) {
      std::string frame("\xFF\xFB\x90\x64", 4);
      frame.resize(417, '\0');
      file += frame;
    }
    // The ID3v1 tag is 128 bytes: "TAG", then title, artist and album of 30 bytes each, a 4-byte
    // year, a 30-byte comment and the genre byte 0x11 (17), which must read as Rock.
    return file + "TAG" + field(ATitle) + field(AArtist) + field("Caf\xE9") + "1999" +
           field("Fa\xE7" "ade") + '\x11';
  };
  const struct {
    const char* name;
    std::string file;
    std::string title, artist;
  } cases[] = {
      {"Latin-1", mp3("", "Gr\xFC\xDF Gott", "M\xFCller"), "Grüß Gott", "Müller"},
      {"UTF-8 kept", mp3("", "Grüß Gott", "Müller"), "Grüß Gott", "Müller"},
      {"ID3v2 first", mp3("Réglisse", "", "M\xFCller"), "Réglisse", "Müller"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TInfoMemorySource source(c.file);
    TAudioInfo info;
    // The source is read under the name "a.mp3", so the extension points to the MP3 reader.
    ASSERT_TRUE(info.ReadFromSource(source, "a.mp3"));
    EXPECT_EQ(info.Format(), aifMP3);
    EXPECT_EQ(info.Title(), c.title);
    EXPECT_EQ(info.Artist(), c.artist);
    EXPECT_EQ(info.Album(), "Café");
    EXPECT_EQ(info.Comment(), "Façade");
    EXPECT_EQ(info.Genre(), "Rock");
  }
}

// ffmpeg's MPEG-2 Layer II files (mp2 at 22050 and 16000 Hz, a quarter second each)
// with the values ffprobe and mutagen give for them.
TEST(AudioFacade, Mpeg2LayerIIFiles) {
  const struct {
    const char* file;
    int32_t rate, bitrate;
    TAudioInfoChannels channels;
    double duration;
  } cases[] = {
      {"layer2_22050_stereo.mp2", 22050, 64, aicStereo, 0.261125},
      {"layer2_22050_mono.mp2", 22050, 32, aicMono, 0.261},
      {"layer2_16000_stereo.mp2", 16000, 48, aicStereo, 0.288},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TAudioInfo info;
    ASSERT_TRUE(info.ReadFromFile(std::string(QUENDEL_TEST_DATA "/fileinfo/") + c.file));
    EXPECT_EQ(info.Format(), aifMP3);
    EXPECT_EQ(info.SampleRate(), c.rate);
    EXPECT_EQ(info.BitRate(), c.bitrate);
    EXPECT_EQ(info.Channels(), c.channels);
    EXPECT_NEAR(info.DurationExact(), c.duration, 1e-9);
  }
}

// Monkey's Audio has no encoder to make files with: a built header and tag, read
// through the facade and by the reader itself.
TEST(AudioFacade, MonkeysAudioTakesTheTagAndBitsPer1024) {
  TTempFolder folder;
  const struct {
    const char* name;
    std::string items;
    uint32_t count;
    std::string title, track, artist, disc, comment;
  } cases[] = {
      {"tagged",
       ApeItem("Title", " Song ") + ApeItem("Artist", "Band ") + ApeItem("Track", "05/12") +
           ApeItem("DiscNumber", " 2 ") + ApeItem("Comment", "a\tb\r\nc"),
       5, "Song", "05/12", "Band", "2", "a b c"},
      // The track is tested before trimming: " 0" stays "0". A title of blanks is
      // empty already as the tag's text, which drops trailing blanks.
      {"blank title", ApeItem("Title", "   ") + ApeItem("Track", " 0"), 2, "File", "0", "", "", ""},
      {"no title", ApeItem("Track", "0"), 1, "File", "", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Zero bytes fill the file out to 20000 bytes, so the APE tag sits at its end.
    std::string file = NewHeader(3990, 2000, 2, 44100, 73728, 11, 1000);
    file.resize(20000, '\0');
    file += ApeTag(c.items, c.count);
    WriteBytes(folder / "File.ape", file);
    TMonkeysAudioTag reader;
    TInfoMemorySource source(file);
    // The reader's own Bitrate and Duration are the reference. The facade must report Bitrate /
    // 1024 rounded half to even, and the same exact duration.
    ASSERT_TRUE(reader.ReadFromSource(source));

    TAudioInfo info;
    info.RemoveLineBreaks = true;
    ASSERT_TRUE(info.ReadFromFile(folder / "File.ape"));
    EXPECT_EQ(info.Format(), aifAPE);
    // A blank or missing title falls back to the file's stem, "File".
    EXPECT_EQ(info.Title(), c.title);
    EXPECT_EQ(info.Track(), c.track);
    EXPECT_EQ(info.Artist(), c.artist);
    EXPECT_EQ(info.DiscNumber(), c.disc);
    EXPECT_EQ(info.Comment(), c.comment);
    EXPECT_EQ(info.BitRate(), RoundHalfEvenToInt32(static_cast<double>(reader.Bitrate) / 1024));
    EXPECT_DOUBLE_EQ(info.DurationExact(), reader.Duration);
    EXPECT_EQ(info.Duration(), 17);
    EXPECT_EQ(info.SampleRate(), 44100);
    EXPECT_EQ(info.Channels(), aicStereo);
  }
}

TEST(AudioFacade, FailuresAndAborts) {
  TAudioInfo info;
  // Every read throws. The error text, shaped as "Error [kind]: message", also replaces the
  // artist, title and album, and Aborted stays false.
  TThrowingSource<EInfoReadError> broken;
  EXPECT_FALSE(info.ReadFromSource(broken, "/x/a.flac"));
  const std::string expected = "Error [EReadError]: disk on fire";
  EXPECT_EQ(info.Error(), expected);
  EXPECT_EQ(info.Artist(), expected);
  EXPECT_EQ(info.Title(), expected);
  EXPECT_EQ(info.Album(), expected);
  EXPECT_FALSE(info.Aborted());

  // Exceptions other than the reader's own type are labelled Exception. The same info is reused,
  // so the previous error must be replaced.
  TThrowingSource<std::runtime_error> other;
  EXPECT_FALSE(info.ReadFromSource(other, "/x/a.wma"));
  EXPECT_EQ(info.Error(), "Error [Exception]: disk on fire");

  class TOutOfMemory : public TInfoSource {
   public:
    uint64_t Size() const override { return 4096; }

   protected:
    size_t DoReadAt(uint64_t, void*, size_t) override { throw std::bad_alloc(); }
  } outOfMemory;
  // bad_alloc gets a fixed message instead of its what() text.
  EXPECT_FALSE(info.ReadFromSource(outOfMemory, "/x/a.ogg"));
  EXPECT_EQ(info.Error(), "Error [EOutOfMemory]: Out of memory");
  EXPECT_EQ(info.Album(), info.Error());

  // The abort flag is already set before reading, so even a valid FLAC source fails, with Aborted
  // true, no error text and empty fields.
  std::atomic<bool> abort{true};
  TInfoMemorySource memory(Flac({"TITLE=Song"}));
  info.SetAbortFlag(&abort);
  EXPECT_FALSE(info.ReadFromSource(memory, "/x/a.flac"));
  EXPECT_TRUE(info.Aborted());
  EXPECT_EQ(info.Error(), "");
  EXPECT_EQ(info.Title(), "");
}

// A file that exists but cannot be opened is a failure, not a missing file.
TEST(AudioFacade, UnopenableFileIsAnError) {
  // Root can open a file of mode 000, so the failure this test needs would not happen.
  if (::geteuid() == 0) GTEST_SKIP() << "root opens a file of mode 000";
  TTempFolder folder;
  WriteBytes(folder / "Locked - Out.mp3", std::string(100, 'x'));
  ASSERT_EQ(::chmod((folder / "Locked - Out.mp3").c_str(), 0), 0);
  TAudioInfo locked;
  EXPECT_FALSE(locked.ReadFromFile(folder / "Locked - Out.mp3"));
  // Unlike a missing file, an open failure sets error text. That text also fills the artist and
  // title instead of "Locked" and "Out" from the name.
  EXPECT_TRUE(locked.Error().starts_with("Error [EFOpenError]: ")) << locked.Error();
  EXPECT_EQ(locked.Artist(), locked.Error());
  EXPECT_EQ(locked.Title(), locked.Error());
}

TEST(AudioFacade, TextFunctionsAndTables) {
  EXPECT_EQ(AudioChannelsFromCount(6), aicMultiChannel);
  // Both 6 and -1 map to multichannel.
  EXPECT_EQ(AudioChannelsFromCount(-1), aicMultiChannel);
  EXPECT_EQ(AudioChannelsToStr(aicMultiChannel), "MultiChannel");
  EXPECT_EQ(AudioChannelsToStr(aicUnknown), "Unknown");
  EXPECT_EQ(BitRateToStr(128, true), "128 kb/s");
  EXPECT_EQ(SampleRateToStr(44100, false), "44100");
  EXPECT_TRUE(AudioReaderTakesExtension("flac"));
  EXPECT_TRUE(AudioReaderTakesExtension("M4B"));
  // Upper-case "M4B" is accepted. "mka" is refused, even though its content is detected below.
  EXPECT_FALSE(AudioReaderTakesExtension("mka"));
  using namespace std::string_literals;
  // Each head is padded to 32 bytes with 0x01. The M4A brand is detected but the M4B brand is not,
  // and the RIFF head needs "WAVE" at offset 8.
  const std::pair<std::string, TAudioInfoFormat> heads[] = {
      {"ID3", aifMP3},   {"\xFF\xFB", aifMP3},          {"\xFF\xF1", aifAAC},
      {"\x0B\x77", aifAC3}, {"OggS", aifOGG},            {"fLaC", aifFLAC},
      {"wvpk", aifWV},   {"MAC ", aifAPE},              {"MThd", aifMIDI},
      {".RMF", aifRM},   {"RIFF\0\0\0\0WAVE"s, aifWAV},     {"\0\x12\x34\x56" "ftypM4A "s, aifM4A},
      {"\0\0\0\x20" "ftypM4B "s, aifUnknow}, {"\x1A\x45\xDF\xA3", aifMKA}, {"xyz", aifUnknow},
  };
  for (const auto& [head, format] : heads) {
    std::string bytes = head + std::string(32 - head.size(), '\x01');
    TInfoMemorySource source(bytes);
    EXPECT_EQ(DetectAudioFormat(source), format) << head;
    // At 19 bytes no format is detected, even for the two-byte signatures.
    TInfoMemorySource tooShort(bytes.substr(0, 19));
    EXPECT_EQ(DetectAudioFormat(tooShort), aifUnknow) << head;
  }
}

}  // namespace
