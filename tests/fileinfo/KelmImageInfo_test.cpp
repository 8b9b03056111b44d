#include "fileinfo/KelmImageInfo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "ImageFixtures.h"
#include "common/TempFolder.h"

namespace {

std::string Write(const TTempFolder& AFolder, const std::string& AName, const std::string& ABytes) {
  const std::string path = AFolder / AName;
  std::ofstream(path, std::ios::binary) << ABytes;
  return path;
}

// The bytes read through the memory source under a name's extension.
TImageInfo Read(const std::string& ABytes, std::string_view AExtension = "") {
  TInfoMemorySource source(ABytes);
  TImageInfo info;
  info.ReadFromStream(source, AExtension);
  return info;
}

std::string Padded(std::string ABytes) {
  ABytes.resize(std::max<size_t>(ABytes.size(), 16), '\0');
  return ABytes;
}

TEST(ImageInfo, DetectsFormatsByTheirFirstBytes) {
  using namespace std::string_literals;
  const struct {
    std::string start;
    TImageInfoFormat format;
  } cases[] = {
      {"\0\0\x01\0"s, iifICO},
      {"\0\0\x02\0"s, iifCUR},
      {"\0\0\x01\x05"s, iifUnknow},  // the icon test fails at byte 3 and ends the detection
      {"\0\0\0\x0CJXL \r\n\x87\n"s, iifJXL},
      {"\0\0\0\x0CjP  \r\n\x87\n"s, iifJ2K},
      {"\0\0\0\x0CjP  \r\n\x87\x0B"s, iifUnknow},
      {"\0\0\0\x18" "ftypavif"s, iifAVIF},
      {"\0\0\0\x18" "ftypmif1"s, iifHEIC},
      {"\0\0\0\x18" "ftypheic"s, iifHEIF},
      {"\0\0\0\x18" "ftypheix"s, iifUnknow},
      {"\0\0\x01\0" "ftypheic"s, iifHEIF},  // a later test replaces the answer
      {"\0\0\x01\0" "ftyphei!"s, iifICO},
      {"! XPM2", iifXPM},
      {"/* XPM */", iifXPM},
      {"8BPS", iifPSD},
      {"BM", iifBMP},
      {"GIF87a", iifGIF},
      {"GIF89a", iifGIF},
      {"GIF89A", iifUnknow},
      {"GIF88a", iifUnknow},
      {"II*\0"s, iifTIFF},
      {"MM\0*"s, iifTIFF},
      {"MM*\0"s, iifUnknow},
      {"P1", iifPBM}, {"P4", iifPBM}, {"P2", iifPGM}, {"P5", iifPGM}, {"P3", iifPPM},
      {"P6", iifPPM}, {"P7", iifPAM}, {"PF", iifPFM}, {"Pf", iifPFM}, {"P8", iifUnknow},
      {"RIFF\xFF\xFF\xFF\xFFWEBP", iifWEBP},
      {"RIFF\0\0\0\0WAVE"s, iifUnknow},
      {"icns", iifICNS},
      {"\x89PNG\r\n\x1A\n", iifPNG},
      {"\x89PNG\r\n\x1A\r", iifUnknow},
      {"\x8AMNG\r\n\x1A\n", iifMNG},
      {"\x8BJNG\r\n\x1A\n", iifJNG},
      {"\xFF\x0A", iifJXL},
      {"\xFF\xD8", iifJPG},
      {"\xFF\xD9", iifUnknow},
      {"hello, world", iifUnknow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.start));
    TInfoMemorySource source(Padded(c.start));
    EXPECT_EQ(DetectImageFormat(source), c.format);
  }
  TInfoMemorySource short14(std::string("\x89PNG\r\n\x1A\n\0\0\0\0\0\0", 14));
  EXPECT_EQ(DetectImageFormat(short14), iifUnknow);
}

// A JPEG of 13 bytes is too short for the detection, so only the extension
// can choose its reader.
TEST(ImageInfo, ChoosesTheReaderByExtensionInAnyCase) {
  const std::string tiny = kSOI + "\xFF\xC0" + BE16(11) + "\x08" + BE16(10) + BE16(20) + "\x01\x01";
  ASSERT_EQ(tiny.size(), 13u);
  for (const char* ext : {"jpg", "JPG", "Jpg", "jpeg", "JPE", "jif", "JFIF"}) {
    SCOPED_TRACE(ext);
    const TImageInfo info = Read(tiny, ext);
    EXPECT_EQ(info.Format, iifJPG);
    EXPECT_EQ(info.Width, 20);
  }
  for (const char* ext : {"", "png", "jp", "dib"}) {
    SCOPED_TRACE(ext);
    EXPECT_EQ(Read(tiny, ext).Format, iifUnknow);
  }
}

TEST(ImageInfo, ReadsFilesAndReportsFailures) {
  TTempFolder dir;
  TImageInfo info;
  info.Tag = 17;

  // A PNG named .jpg: the JPEG reader fails, the detection finds the PNG.
  EXPECT_TRUE(info.ReadFromFile(Write(dir, "photo.jpg", PngFile(64, 48, 8, 2))));
  EXPECT_EQ(info.Format, iifPNG);
  EXPECT_EQ(info.Width, 64);
  EXPECT_EQ(info.FileName, dir / "photo.jpg");
  EXPECT_EQ(info.Tag, 17);

  // Without an extension the detection alone chooses.
  EXPECT_TRUE(info.ReadFromFile(Write(dir, "noext", GifFile(7, 9, 0, {{}}))));
  EXPECT_EQ(info.Format, iifGIF);

  // A missing file clears everything and is no error.
  EXPECT_FALSE(info.ReadFromFile(dir / "missing.png"));
  EXPECT_EQ(info.Width, 0);
  EXPECT_EQ(info.Format, iifUnknow);
  EXPECT_EQ(info.FileName, "");
  EXPECT_EQ(info.Error, "");
  EXPECT_EQ(info.Tag, 17);

  // Something that cannot be opened as a file names its failure.
  ASSERT_EQ(::mkdir((dir / "folder.png").c_str(), 0700), 0);
  EXPECT_FALSE(info.ReadFromFile(dir / "folder.png"));
  EXPECT_EQ(info.Error.rfind("Error [EFOpenError]: ", 0), 0u) << info.Error;
  EXPECT_EQ(info.FileName, dir / "folder.png");

  // Bytes no reader understands: False without an error.
  EXPECT_FALSE(info.ReadFromFile(Write(dir, "text.png", "just some words, nothing more")));
  EXPECT_EQ(info.Error, "");
}

TEST(ImageInfo, AspectRatio) {
  const struct {
    uint32_t w, h;
    double factor;
    const char* text;
  } cases[] = {
      {1920, 1080, 1920.0 / 1080, "16:9"}, {1080, 1920, 1920.0 / 1080, "16:9"},
      {500, 500, 1.0, "1:1"},              {1366, 768, 1366.0 / 768, "683:384"},
      {0, 768, 0.0, ""},                   {1366, 0, 0.0, ""},
  };
  for (const auto& c : cases) {
    const TImageInfo info = Read(PngFile(c.w, c.h, 8, 2), "png");
    EXPECT_DOUBLE_EQ(info.AspectRatioFactor, c.factor) << c.w << "x" << c.h;
    EXPECT_EQ(info.AspectRatioStr, c.text) << c.w << "x" << c.h;
  }
}

TEST(ImageInfo, ColorSpaceNames) {
  EXPECT_EQ(ImageColorSpaceToStr(0), "Unknown");
  EXPECT_EQ(ImageColorSpaceToStr(19), "Unknown");
  EXPECT_EQ(ImageColorSpaceToStr(-1), "Unknown");
  EXPECT_EQ(ImageColorSpaceToStr(1), "RGB");
  EXPECT_EQ(ImageColorSpaceToStr(7), "GrayScale");
  EXPECT_EQ(ImageColorSpaceToStr(18), "ProfileEmbedded");
}

// ---- PNG, MNG, JNG ----

TEST(ImageInfo, PngFamily) {
  const struct {
    const char* name;
    std::string file;
    bool ok;
    TImageInfoFormat format;
    int32_t width, height, depth, space, count, quality;
  } cases[] = {
      {"16-bit RGBA", PngFile(320, 200, 16, 6), true, iifPNG, 320, 200, 64, 1, 1, 0},
      {"8-bit palette", PngFile(320, 200, 8, 3), true, iifPNG, 320, 200, 8, 1, 1, 0},
      {"1-bit grey", PngFile(320, 200, 1, 0), true, iifPNG, 320, 200, 1, 7, 1, 0},
      {"8-bit grey and alpha", PngFile(3, 2, 8, 4), true, iifPNG, 3, 2, 16, 7, 1, 0},
      {"8-bit RGB", PngFile(3, 2, 8, 2), true, iifPNG, 3, 2, 24, 1, 1, 0},
      {"unknown colour type", PngFile(3, 2, 8, 5), true, iifPNG, 3, 2, 8, 0, 1, 0},
      // The full 32-bit width, not its low 16 bits (4464).
      {"70000 wide", PngFile(70000, 30, 8, 6), true, iifPNG, 70000, 30, 32, 1, 1, 0},
      {"width above 2^31-1", PngFile(0x80000000u, 30, 8, 6), false, iifUnknow, 0, 30, 32, 1, 1, 0},
      {"cut after the signature", PngFile(3, 2, 8, 2).substr(0, 12), false, iifUnknow, 0, 0, 0,
       7, 1, 0},
      {"MNG", MngFile(70000, 200, 7), true, iifMNG, 70000, 200, 0, 0, 7, 0},
      {"MNG frame count above 2^31-1", MngFile(10, 20, 0x90000000u), true, iifMNG, 10, 20, 0, 0, 0,
       0},
      {"MNG without height", MngFile(10, 0, 3), false, iifUnknow, 10, 0, 0, 0, 3, 0},
      {"JNG colour type 14", JngFile(640, 480, 14, 8), true, iifJNG, 640, 480, 8, 5, 1, 100},
      {"JNG colour type 8", JngFile(640, 480, 8, 12), true, iifJNG, 640, 480, 12, 7, 1, 100},
      {"JNG colour type 9", JngFile(640, 480, 9, 8), true, iifJNG, 640, 480, 8, 0, 1, 100},
      {"JNG cut short", JngFile(640, 480, 8, 8).substr(0, 31), false, iifUnknow, 0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TInfoMemorySource source(c.file);
    TImageInfo info;
    EXPECT_EQ(info.ReadFromStream(source, "png"), c.ok);
    EXPECT_EQ(info.Format, c.format);
    EXPECT_EQ(info.Width, c.width);
    EXPECT_EQ(info.Height, c.height);
    EXPECT_EQ(info.ColorDepth, c.depth);
    EXPECT_EQ(info.ColorSpace, c.space);
    EXPECT_EQ(info.ImageCount, c.count);
    EXPECT_EQ(info.Quality, c.quality);
  }
}

// ---- JPEG ----

TEST(ImageInfo, JpegResolutionFromJfifAndExif) {
  const std::string frame = FrameHeader(0xC0, 800, 600);
  const std::string exif300cm =
      ExifSegment(true, {ExifRational(282, 300, 1), ExifRational(283, 300, 1), ExifShort(296, 3)});
  const std::string exif72in =
      ExifSegment(false, {ExifRational(282, 72, 1), ExifRational(283, 72, 1), ExifShort(296, 2)});
  const std::string xmp = "\xFF\xE1" + BE16(40) + "http://ns.adobe.com/xap/1.0/" +
                          std::string(10, '\0');
  const struct {
    const char* name;
    std::string segments;
    int32_t x, y;
    TResolutionUnit unit;
  } cases[] = {
      {"JFIF 72 dpi before EXIF 300 dpc", JfifSegment(1, 72, 72) + exif300cm, 72, 72,
       resolutionUnitCentimeter},
      {"EXIF 300 dpc before JFIF 72 dpi", exif300cm + JfifSegment(1, 72, 72), 300, 300,
       resolutionUnitCentimeter},
      {"EXIF alone", exif72in, 72, 72, resolutionUnitInch},
      {"EXIF without a unit", ExifSegment(false, {ExifRational(282, 96, 1)}), 96, 0,
       resolutionUnitInch},
      {"EXIF 72.5 rounds to even", ExifSegment(false, {ExifRational(282, 145, 2),
                                                      ExifRational(283, 147, 2)}),
       72, 74, resolutionUnitInch},
      {"the last EXIF decides the unit", exif72in + exif300cm, 72, 72, resolutionUnitCentimeter},
      {"the first JFIF unit stays", JfifSegment(2, 30, 40) + JfifSegment(1, 72, 72), 30, 40,
       resolutionUnitCentimeter},
      {"JFIF unit 0 leaves it unknown", JfifSegment(0, 1, 1), 1, 1, resolutionUnitUnknown},
      {"XMP gives nothing", xmp + JfifSegment(1, 72, 96), 72, 96, resolutionUnitInch},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TImageInfo info = Read(kSOI + c.segments + frame, "jpg");
    EXPECT_EQ(info.Format, iifJPG);
    EXPECT_EQ(info.Width, 800);
    EXPECT_EQ(info.Height, 600);
    EXPECT_EQ(info.XResolution, c.x);
    EXPECT_EQ(info.YResolution, c.y);
    EXPECT_EQ(info.ResolutionUnit, c.unit);
  }
}

TEST(ImageInfo, JpegFrames) {
  std::string progressive = kSOI + JfifSegment(1, 72, 72) + FrameHeader(0xC2, 800, 600);
  progressive.resize(102000, '\x33');
  std::string empty = kSOI + FrameHeader(0xC1, 0, 600, 1);
  const struct {
    const char* name;
    std::string file;
    bool ok;
    int32_t width, height, depth, quality;
  } cases[] = {
      {"progressive: 102000 / (480000 / 1.7) * 100 = 36.125", progressive, true, 800, 600, 24, 36},
      {"no pixels: no quality", empty, true, 0, 600, 8, 0},
      {"grey baseline", kSOI + FrameHeader(0xC0, 16, 16, 1), true, 16, 16, 8, 0},
      {"lossless SOF3", kSOI + FrameHeader(0xC3, 5, 7), true, 5, 7, 24, 0},
      {"fill bytes before a marker", kSOI + "\xFF\xFF\xFF" + FrameHeader(0xC0, 9, 4).substr(1),
       true, 9, 4, 24, 0},
      {"SOF5 gives no size", kSOI + FrameHeader(0xC5, 9, 4), false, 0, 0, 0, 0},
      {"arithmetic SOF9 gives no size", kSOI + FrameHeader(0xC9, 9, 4), false, 0, 0, 0, 0},
      {"8 bytes", kSOI + "\xFF\xC0\x00\x11\x08\x00", false, 0, 0, 0, 0},
      {"no FF D8", "\xFF\xD9" + FrameHeader(0xC0, 9, 4), false, 0, 0, 0, 0},
      {"segment length 0 does not stall", kSOI + "\xFF\xE5" + BE16(0) + FrameHeader(0xC0, 9, 4),
       false, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TImageInfo info = Read(c.file, "jpg");
    EXPECT_EQ(info.Format == iifJPG, c.ok);
    EXPECT_EQ(info.Width, c.width);
    EXPECT_EQ(info.Height, c.height);
    EXPECT_EQ(info.ColorDepth, c.depth);
    if (c.quality != 0) EXPECT_EQ(info.Quality, c.quality);
    if (c.ok) EXPECT_EQ(info.ImageCount, 1);
  }
}

// APP1 segments 20 bytes apart that each declare 65535 entries cost their own
// 20 bytes each, not the rest of the file.
TEST(ImageInfo, JpegManyExifSegments) {
  std::string segment = ExifSegment(false, {ExifShort(274, 1)}, 8, 18);
  segment[18] = '\xFF';
  segment[19] = '\xFF';
  ASSERT_EQ(segment.size(), 20u + 12 + 4);
  segment.resize(20);
  std::string file = kSOI;
  while (file.size() < (2u << 20)) file += segment;
  const TImageInfo info = Read(file + FrameHeader(0xC0, 640, 480), "jpg");
  EXPECT_EQ(info.Width, 640);
  EXPECT_EQ(info.XResolution, 0);
}

// The position limit is kept in 64 bits: a file over 2 GiB is read.
TEST(ImageInfo, JpegOverTwoGiB) {
  TTempFolder dir;
  const std::string path = Write(dir, "big.jpg", kSOI + JfifSegment(1, 72, 72) +
                                                     FrameHeader(0xC0, 1024, 768));
  ASSERT_EQ(::truncate(path.c_str(), (3LL << 30) + 5), 0);  // sparse
  TImageInfo info;
  EXPECT_TRUE(info.ReadFromFile(path));
  EXPECT_EQ(info.Width, 1024);
  EXPECT_EQ(info.XResolution, 72);
}

// ---- GIF ----

TEST(ImageInfo, GifFramesByBlockStructure) {
  // LZW data holding the run 2C 00 00 that a byte search would count.
  TGifFrame trap;
  trap.Data = std::string("\x02\x2C\x00\x00\x01", 5);
  TGifFrame offset;
  offset.Left = 5;
  offset.Top = 5;
  offset.LocalTable = true;
  const std::string three = GifFile(320, 200, 8, {{}, {}, {}});
  const struct {
    const char* name;
    std::string file;
    bool ok;
    int32_t count, depth;
  } cases[] = {
      {"three frames at 0,0", three, true, 3, 8},
      {"a frame at +5,+5", GifFile(320, 200, 8, {{}, offset, {}}), true, 3, 8},
      {"a 2C 00 00 run inside the data", GifFile(320, 200, 2, {trap, trap}), true, 2, 2},
      {"no global table", GifFile(320, 200, 0, {{}}), true, 1, 1},
      {"cut inside the second frame", three.substr(0, three.size() - 30), true, 2, 8},
      {"no frames", GifFile(320, 200, 8, {}), true, 0, 8},
      {"GIF87a", "GIF87a" + GifFile(320, 200, 1, {{}}).substr(6), true, 1, 1},
      {"GIF89A is rejected", "GIF89A" + three.substr(6), false, 0, 0},
      {"no height", GifFile(320, 0, 1, {{}}), false, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TImageInfo info = Read(c.file, "gif");
    EXPECT_EQ(info.Format == iifGIF, c.ok);
    EXPECT_EQ(info.ImageCount, c.count);
    EXPECT_EQ(info.ColorDepth, c.depth);
    EXPECT_EQ(info.Error, "");
    if (c.ok) {
      EXPECT_EQ(info.ColorSpace, 1);
      EXPECT_EQ(info.Quality, 100);
    }
  }
}

TEST(ImageInfo, GifTablePastTheEndFailsWithAnError) {
  const std::string file = GifFile(320, 200, 8, {{}}).substr(0, 13 + 700);
  const TImageInfo info = Read(file, "gif");
  EXPECT_EQ(info.Format, iifUnknow);
  EXPECT_EQ(info.Error.rfind("Error [ERangeError]: ", 0), 0u) << info.Error;
  EXPECT_EQ(info.Width, 320);  // the header's values stay
  EXPECT_EQ(info.ColorDepth, 8);
}

// `file` judges the sizes of the generated files.
TEST(ImageInfo, SizesAgreeWithFile) {
  TTempFolder dir;
  const struct {
    const char* name;
    std::string bytes;
    const char* word;
  } cases[] = {
      {"a.png", PngFile(70000, 30, 8, 6), "PNG image data"},
      {"a.gif", GifFile(320, 200, 8, {{}, {}}), "GIF image data"},
      {"a.jpg", kSOI + JfifSegment(1, 72, 72) + FrameHeader(0xC0, 800, 600), "JPEG image data"},
      {"a.mng", MngFile(300, 200, 3), "MNG video data"},
      {"a.jng", JngFile(640, 480, 14, 8), "JNG video data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(dir, c.name, c.bytes);
    TImageInfo info;
    ASSERT_TRUE(info.ReadFromFile(path));
    std::string out;
    FILE* pipe = ::popen(("file -b '" + path + "'").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buf[512];
    while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    ASSERT_EQ(::pclose(pipe), 0);
    EXPECT_EQ(out.rfind(c.word, 0), 0u) << out;
    const std::string size = std::to_string(info.Width) + " x " + std::to_string(info.Height);
    const std::string jpegSize = std::to_string(info.Width) + "x" + std::to_string(info.Height);
    EXPECT_TRUE(out.find(size) != std::string::npos || out.find(jpegSize) != std::string::npos)
        << out;
  }
}

}  // namespace
