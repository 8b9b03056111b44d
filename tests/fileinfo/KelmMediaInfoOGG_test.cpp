/*
 * Checks the Ogg page reader TOGGStream and the Ogg media reader TMediaInfoOGG on byte strings
 * built in memory. TOGGStream is tested on page sizes taken from the segment table, on stepping
 * from page to page, and on refusing cut or foreign bytes. TMediaInfoOGG is tested codec by codec
 * through ReadFromStream on a TInfoMemorySource. The helpers below write each codec's first
 * packet, and OggPage and OggPages from the fixtures wrap packets into pages. Expected durations
 * come from the last granule over the sample rate, and expected bitrates come from byte counts
 * over that duration.
 */
#include "fileinfo/KelmMediaInfoOGG.h"

#include <gtest/gtest.h>

#include <cstring>

#include "OggFixtures.h"

namespace {

TEST(OGGStream, PageArithmetic) {
  // Byte 26 is the segment count and the lacing values start at 27. With 3 segments of 255, 255
  // and 10 bytes, the body is 520, the header is 27 + 3 = 30 and the page is 550.
  TOggPageHeader h{};
  h[26] = 3;
  h[27] = 255;
  h[28] = 255;
  h[29] = 10;
  EXPECT_EQ(TOGGStream::BodySize(h), 520u);
  EXPECT_EQ(TOGGStream::HeaderSize(h), 30u);
  EXPECT_EQ(TOGGStream::PageSize(h), 550u);
  // For the largest page, the loop fills every lacing byte the header holds. That gives 255
  // segments of 255 bytes: 27 + 255 header bytes plus 65025 body bytes.
  h[26] = 255;
  for (size_t i = 27; i < h.size(); ++i) h[i] = 255;
  EXPECT_EQ(TOGGStream::PageSize(h), 27u + 255 + 255 * 255);
}

TEST(OGGStream, ReadingAndSteppingOverPages) {
  const std::string first = OggPage("first", 1234);
  // A bare 27-byte header whose segment count is 0, which is a page with no body.
  const std::string empty = std::string("OggS") + std::string(22, '\0') + '\0';
  const std::string file = first + empty + OggPage(std::string(600, 'b'));
  TInfoMemorySource src(file);
  TOGGStream pages(&src);
  // Construction fills FirstPage but leaves the source at offset 0.
  EXPECT_EQ(std::memcmp(pages.FirstPage.data(), "OggS", 4), 0);
  EXPECT_EQ(TOGGStream::GranulePosition(pages.FirstPage), 1234);
  EXPECT_EQ(src.Position(), 0u);

  std::string body;
  // ReadPage appends each body to its argument instead of replacing it, so the empty page below
  // leaves "first" as it was.
  EXPECT_TRUE(pages.ReadPage(body));
  EXPECT_EQ(body, "first");
  EXPECT_TRUE(pages.ReadPage(body));  // no segments: nothing appended
  EXPECT_EQ(body, "first");
  TOggPageHeader h;
  std::string copy;
  // GetNextPage with a copy argument gets the whole third page, header and body, from this offset.
  const uint64_t third = src.Position();
  EXPECT_TRUE(pages.GetNextPage(h, &copy));
  EXPECT_EQ(copy, file.substr(third));
  // PageCount counts the pages stepped over by either call.
  EXPECT_EQ(pages.PageCount, 3);
  // At the end, and on bytes that are no page: False, position unchanged.
  EXPECT_FALSE(pages.GetNextPage(h, nullptr));
  EXPECT_EQ(src.Position(), file.size());
  EXPECT_FALSE(pages.ReadPage(body));

  TInfoMemorySource noise(std::string("NotOggS") + std::string(40, 'x'));
  TOGGStream other(&noise);
  // From offset 3 the bytes start with OggS, but their segment count of 120 asks for far more
  // bytes than remain. The call fails and the position goes back to 3.
  noise.Seek(3);
  EXPECT_FALSE(other.GetNextPage(h, nullptr));
  EXPECT_EQ(noise.Position(), 3u);
  // The capture pattern is not tested by ReadPage.
  TInfoMemorySource unmarked(std::string(26, 'x') + '\x01' + '\x01' + 'B');
  std::string one;
  EXPECT_TRUE(TOGGStream(&unmarked).ReadPage(one));
  EXPECT_EQ(one, "B");

  // A page cut inside its segment table or body is not read.
  for (size_t cut : {size_t{20}, size_t{28}, first.size() - 1}) {
    TInfoMemorySource part(first.substr(0, cut));
    TOGGStream reader(&part);
    std::string b;
    EXPECT_FALSE(reader.ReadPage(b)) << cut;
    // GetNextPage is checked from offset 0 by itself and must leave the source there when it
    // fails.
    part.Seek(0);
    EXPECT_FALSE(reader.GetNextPage(h, &b)) << cut;
    EXPECT_EQ(part.Position(), 0u);
  }
  // A short source: the first page holds what is there, zeros after it.
  TInfoMemorySource shortSource(std::string("OggS\x01", 5));
  TOGGStream shortPages(&shortSource);
  EXPECT_EQ(shortPages.FirstPage[4], 1);
  EXPECT_EQ(shortPages.FirstPage[5], 0);
}

}  // namespace

namespace {

// Builds a Vorbis identification packet: packet type and name, version 0, channels, rate, a zero
// maximum, the nominal bitrate, a zero minimum and two closing bytes.
std::string VorbisId(uint32_t ARate, uint8_t AChannels, uint32_t ANominal) {
  return std::string("\x01vorbis", 7) + LE32(0) + static_cast<char>(AChannels) + LE32(ARate) +
         LE32(0) + LE32(ANominal) + LE32(0) + "\xB8\x01";
}

// Builds an OpusHead packet: version 1, the channel count, a 16-bit pre-skip, a 48000 Hz input
// rate and three zero bytes.
std::string OpusId(uint8_t AChannels) {
  return std::string("OpusHead\x01", 9) + static_cast<char>(AChannels) + LE16(312) + LE32(48000) +
         std::string(3, '\0');
}

// The rate lands at byte 36 (8 + 28) and the channel count at byte 48 (36 + 4 + 8). The packet is
// then padded to 80 bytes.
std::string SpeexId(uint32_t ARate, uint32_t AChannels) {
  std::string s = "Speex   " + std::string(28, '\0') + LE32(ARate) + std::string(8, '\0') +
                  LE32(AChannels);
  s.resize(80, '\0');
  return s;
}

// Big-endian fields: AMbW and AMbH in 16 bits, picture width and height in 24 bits, two zero
// bytes, then the frame-rate numerator and denominator in 32 bits each.
std::string TheoraId(uint32_t AMbW, uint32_t AMbH, uint32_t APicW, uint32_t APicH,
                     uint32_t ANum, uint32_t ADen) {
  auto be16 = [](uint32_t v) { return std::string{static_cast<char>(v >> 8), static_cast<char>(v)}; };
  auto be24 = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  return std::string("\x80theora\x03\x02\x01", 10) + be16(AMbW) + be16(AMbH) + be24(APicW) +
         be24(APicH) + std::string(2, '\0') + BE32Bytes(ANum) + BE32Bytes(ADen) +
         std::string(12, '\0');
}

// Holds two artist entries that differ only in case, plus one entry with no equals sign. The tests
// expect the first artist to win, and the GENRE entry after the bad one to still be read.
const std::vector<std::string> kComments = {"TITLE=Song", "Artist=First", "ARTIST=Second",
                                             "DATE=2001", "noequals", "GENRE=Jazz"};

// A page holding exactly ATotal bytes.
std::string PageOfSize(size_t ATotal, uint64_t AGranule) {
  // Page overhead grows with the body, so each body length from 300 below the target upward is
  // tried. An empty result means no body length gave exactly ATotal bytes.
  for (size_t body = ATotal > 300 ? ATotal - 300 : 0; body < ATotal; ++body) {
    const std::string page = OggPage(std::string(body, 'a'), AGranule);
    if (page.size() == ATotal) return page;
  }
  return {};
}

TEST(MediaInfoOGG, Codecs) {
  const std::string vorbisComments = std::string("\x03vorbis", 7) + VorbisComments("Xiph", kComments) + "\x01";
  // A 10-byte ID3v2 header, then 2048 zero bytes, in front of the first Ogg page.
  const std::string id3 = std::string("ID3\x04\0\0", 6) + std::string("\x00\x00\x10\x00", 4) +
                          std::string(2048, '\0');
  // Every duration is the last granule over the rate: 441000/44100, 480000/48000 and 160000/16000
  // each give 10 s. A nonzero bitrate is the nominal rate in kbit/s, so 128000 becomes 128. A zero
  // means it is derived from sizes below.
  const struct {
    const char* name;
    std::string file;
    int32_t codec, rate, bitrate;
    TAudioInfoChannels channels;
    double duration;
    std::string title;
  } cases[] = {
      {"Vorbis with a nominal rate",
       OggPage(VorbisId(44100, 2, 128000), 0, 2) + OggPages(vorbisComments, 20) +
           OggPage(std::string(500, 'a'), 441000, 4),
       1, 44100, 128, aicStereo, 10.0, "Song"},
      {"Opus", OggPage(OpusId(1), 0, 2) + OggPage("OpusTags" + VorbisComments("v", kComments)) +
                   OggPage(std::string(1000, 'a'), 480000, 4),
       2, 48000, 0, aicMono, 10.0, "Song"},
      {"Speex", OggPage(SpeexId(16000, 2), 0, 2) + OggPage(VorbisComments("v", kComments)) +
                    OggPage(std::string(1250, 'a'), 160000, 4),
       4, 16000, 0, aicStereo, 10.0, "Song"},
      {"after an ID3v2 tag", id3 + OggPage(VorbisId(48000, 6, 96000), 0, 2) +
                                 OggPage(vorbisComments) + OggPage("x", 480000, 4),
       1, 48000, 96, aicMultiChannel, 10.0, "Song"},
      {"Vorbis without a last page estimates from the nominal rate",
       OggPage(VorbisId(44100, 1, 8000), 0, 2) + OggPage(vorbisComments), 1, 44100, 8, aicMono,
       0, "Song"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TInfoMemorySource src(c.file);
    // The position set before the read must be the same after it.
    src.Seek(5);
    TMediaInfoOGG ogg;
    ASSERT_EQ(ogg.ReadFromStream(src), 0);
    EXPECT_EQ(src.Position(), 5u);
    EXPECT_TRUE(ogg.Valid);
    EXPECT_EQ(ogg.CodecKind, c.codec);
    EXPECT_EQ(ogg.SampleRate(), c.rate);
    EXPECT_EQ(ogg.Channels(), c.channels);
    EXPECT_EQ(ogg.Title, c.title);
    EXPECT_EQ(ogg.Artist, "First");
    EXPECT_EQ(ogg.Genre, "Jazz");
    EXPECT_EQ(ogg.Year, "2001");
    // Five of the six kComments entries end up as frames.
    EXPECT_EQ(ogg.Frames.size(), 5u);
    if (c.duration > 0) {
      EXPECT_DOUBLE_EQ(ogg.Duration(), c.duration);
    } else {
      // The estimate: the size over the nominal rate.
      EXPECT_DOUBLE_EQ(ogg.Duration(), c.file.size() * 8 / 8000.0);
    }
    if (c.bitrate != 0) {
      EXPECT_EQ(ogg.Bitrate, c.bitrate);
    } else {
      // Bytes after the headers over 10 s, divided by 125 to turn bytes per second into kbit/s,
      // then rounded half to even.
      EXPECT_EQ(ogg.Bitrate, RoundHalfEvenToInt32((c.file.size() - ogg.HeaderEnd) / 10.0 / 125));
    }
  }
  // The ID3v2 tag is passed over: the pages start after it.
  TInfoMemorySource src(cases[3].file);
  TMediaInfoOGG ogg;
  ASSERT_EQ(ogg.ReadFromStream(src), 0);
  // 2058 is the 10-byte ID3 header plus the 2048 bytes that follow it.
  EXPECT_EQ(ogg.ID3Offset, 2058);
}

TEST(MediaInfoOGG, BitrateFromTheSizes) {
  // Nominal rate 0, 1,000,000 bytes after the headers and 10 seconds.
  const std::string headers =
      OggPage(VorbisId(44100, 2, 0), 0, 2) +
      OggPage(std::string("\x03vorbis", 7) + VorbisComments("v", {"TITLE=x"}) + "\x01");
  // Pages with 50000-byte bodies are added while at least 20000 bytes stay free for the three
  // closing pages. Those pages then fill the audio to exactly 1000000 bytes.
  std::string audio;
  while (audio.size() + 50224 + 20000 < 1000000) audio += OggPage(std::string(50000, 'a'));
  // What remains for the two middle pages once the last 1000-byte page is set aside. It is split
  // in two halves that together give exactly rest.
  const size_t rest = 1000000 - audio.size() - 1000;
  audio += PageOfSize(rest / 2, 0);
  audio += PageOfSize(rest - rest / 2, 0);
  // Only this last page carries a granule, 441000, which is 10 s at 44100 Hz. So 1000000 bytes × 8
  // / 10 s / 1000 = 800 kbit/s.
  audio += PageOfSize(1000, 441000);
  ASSERT_EQ(audio.size(), 1000000u);
  TInfoMemorySource src(headers + audio);
  TMediaInfoOGG ogg;
  ASSERT_EQ(ogg.ReadFromStream(src), 0);
  // HeaderEnd is the byte where the two header pages stop, so the 1000000 audio bytes start there.
  EXPECT_EQ(ogg.HeaderEnd, static_cast<int64_t>(headers.size()));
  EXPECT_EQ(ogg.Bitrate, 800);
  // From the page bodies alone.
  ogg.Clear();
  // With ExactBitrate only page bodies count. The page headers drop out, so the rate falls just
  // under 800.
  ogg.ExactBitrate = true;
  ASSERT_EQ(ogg.ReadFromStream(src), 0);
  EXPECT_LT(ogg.Bitrate, 800);
  EXPECT_GT(ogg.Bitrate, 790);
}

TEST(MediaInfoOGG, TheoraAndRefusals) {
  const struct {
    const char* name;
    std::string first;
    int32_t width, height;
    double fps;
  } cases[] = {
      {"1280 x 720", TheoraId(80, 45, 1280, 720, 30000, 1001), 1280, 720, 30000 / 1001.0},
      {"100 x 50 in 112 x 64", TheoraId(7, 4, 100, 50, 25, 1), 100, 50, 25.0},
      {"denominator 0", TheoraId(7, 4, 100, 50, 25, 0), 100, 50, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A Theora first page, then a Vorbis identification page, then a data page with granule 1234.
    // The reader takes the Theora stream and reports no channels and a 0 duration, yet records the
    // granule as Samples.
    TInfoMemorySource src(OggPage(c.first, 0, 2) + OggPage(VorbisId(44100, 2, 0), 0, 2) +
                          OggPage("data", 1234, 4));
    TMediaInfoOGG ogg;
    ASSERT_EQ(ogg.ReadFromStream(src), 0);
    EXPECT_EQ(ogg.CodecKind, 3);
    EXPECT_EQ(ogg.Width(), c.width);
    EXPECT_EQ(ogg.Height(), c.height);
    // A zero denominator gives 0 frames per second.
    EXPECT_DOUBLE_EQ(ogg.FramesPerSecond(), c.fps);
    EXPECT_EQ(ogg.Duration(), 0);
    EXPECT_EQ(ogg.Channels(), aicUnknown);
    EXPECT_EQ(ogg.Samples, 1234);
  }
  // An Ogg page carrying FLAC, plain filler bytes and an empty file are each refused with 65535,
  // and Valid stays false.
  const std::string oggFlac = OggPage(std::string("\x7F" "FLAC\x01\x00\x00\x01", 9) + "fLaC", 0, 2) +
                              OggPage(std::string(40, 'm'));
  for (const std::string& file : {oggFlac, std::string(100, 'x'), std::string()}) {
    TInfoMemorySource src(file);
    TMediaInfoOGG ogg;
    EXPECT_EQ(ogg.ReadFromStream(src), 65535);
    EXPECT_FALSE(ogg.Valid);
  }
}

TEST(MediaInfoOGG, CommentPacketsThatDoNotFit) {
  // A picture of 40000 bytes spread over pages is passed over, not kept.
  const std::string picture = "METADATA_BLOCK_PICTURE=" + std::string(40000, 'p');
  // A comment packet of about 40 KB, so OggPages spreads it over several pages. The picture sits
  // between TITLE and ARTIST.
  const std::string packet = std::string("\x03vorbis", 7) +
                             VorbisComments("v", {"TITLE=Before", picture, "ARTIST=After"}) + "\x01";
  const std::string id = OggPage(VorbisId(44100, 2, 128000), 0, 2);
  {
    TInfoMemorySource src(id + OggPages(packet, 4000) + OggPage("a", 44100, 4));
    TMediaInfoOGG ogg;
    ASSERT_EQ(ogg.ReadFromStream(src), 0);
    ASSERT_EQ(ogg.Frames.size(), 3u);
    // Frame 1 is the picture, frame type 2, with no data kept. Only a size text remains: 40000 /
    // 1024 gives 39.06 KB.
    EXPECT_EQ(ogg.Frames[1]->FrameType, 2);
    EXPECT_TRUE(ogg.Frames[1]->Data.empty());
    EXPECT_EQ(ogg.Frames[1]->GetAsText(), "COVER ART BINARY 39.06 KB");
    EXPECT_EQ(ogg.Title, "Before");
    EXPECT_EQ(ogg.Artist, "After");
    // Granule 44100 over 44100 Hz.
    EXPECT_DOUBLE_EQ(ogg.Duration(), 1.0);
  }
  // The file ends inside the comment packet: the comments read so far stay.
  {
    const std::string whole = id + OggPages(packet, 4000);
    // Dropping the last 9000 bytes cuts the packet inside the picture, so ARTIST=After never
    // arrives while TITLE=Before stays.
    TInfoMemorySource src(whole.substr(0, whole.size() - 9000));
    TMediaInfoOGG ogg;
    ASSERT_EQ(ogg.ReadFromStream(src), 0);
    EXPECT_EQ(ogg.Title, "Before");
    EXPECT_EQ(ogg.Artist, "");
  }
  // A count the packet cannot meet, and a comment longer than the file.
  {
    const std::string bad = std::string("\x03vorbis", 7) +
                            VorbisComments("v", {"TITLE=x"}, 0x7FFFFFFF) + LE32(0xFFFFFFF0u) + "y";
    TInfoMemorySource src(id + OggPage(bad));
    TMediaInfoOGG ogg;
    ASSERT_EQ(ogg.ReadFromStream(src), 0);
    EXPECT_EQ(ogg.CommentCount, 0x7FFFFFFF);
    EXPECT_EQ(ogg.Title, "x");
  }
}

TEST(MediaInfoOGG, LastGranuleAndSizeNotation) {
  // The last "OggS" within the last 40964 bytes counts; farther back none.
  const std::string head = OggPage(OpusId(2), 0, 2) + OggPage("OpusTags" + VorbisComments("v", {}));
  {
    TInfoMemorySource src(head + OggPage(std::string(100, 'a'), 96000));
    TMediaInfoOGG ogg;
    ASSERT_EQ(ogg.ReadFromStream(src), 0);
    EXPECT_EQ(ogg.Samples, 96000);
  }
  {
    // The 40961 trailing bytes plus the page's own length put its OggS more than 40964 bytes from
    // the end. So no last granule is found, and duration and bitrate stay 0.
    TInfoMemorySource src(head + OggPage(std::string(100, 'a'), 96000) + std::string(40961, 'z'));
    TMediaInfoOGG ogg;
    ASSERT_EQ(ogg.ReadFromStream(src), 0);
    EXPECT_EQ(ogg.Samples, 0);
    EXPECT_EQ(ogg.Duration(), 0);
    EXPECT_EQ(ogg.Bitrate, 0);
  }
  // Below 1024 bytes the count is shown as is. Each step of 1024 moves to the next unit with two
  // decimals. So 1048575 rounds to 1024.00 KB, 1048576 is 1.00 MB, and UINT64_MAX, just under
  // 2^64, is 16.00 EB.
  const struct {
    uint64_t size;
    const char* text;
  } sizes[] = {{1023, "1023 Byte"},         {1024, "1.00 KB"},       {1536, "1.50 KB"},
               {40000, "39.06 KB"},         {1048575, "1024.00 KB"}, {1048576, "1.00 MB"},
               {UINT64_MAX, "16.00 EB"}};
  for (const auto& c : sizes) EXPECT_EQ(OggSizeNotation(c.size), c.text) << c.size;
}

}  // namespace
