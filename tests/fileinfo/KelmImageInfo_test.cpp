/*
 * Tests the image header reader end to end. Each case builds a file's bytes in memory, or writes
 * them to a temporary folder, and passes them through TImageInfo by ReadFromStream or ReadFromFile
 * with an extension. It then checks the format, size, depth, colour space, image count, quality
 * and resolution the reader reports. The extension picks the first reader tried and the detection
 * by first bytes is the fallback, so several tests pin that order, and two of them check that a
 * failed reader is not run a second time. Builders for PSD, TGA, WebP, ICO, TIFF, ICNS, JPEG 2000,
 * HEIF, XBM and XPM sit beside the tests that use them; the others come from the fixtures header.
 */
#include "fileinfo/KelmImageInfo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "ImageFixtures.h"
#include "common/TempFolder.h"

namespace {

// Returns the full path inside AFolder, so callers can pass it straight to ReadFromFile and
// compare it with FileName.
std::string Write(const TTempFolder& AFolder, const std::string& AName, const std::string& ABytes) {
  const std::string path = AFolder / AName;
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // any reader opens the same path again.
  std::ofstream(path, std::ios::binary) << ABytes;
  return path;
}

// The bytes read through the memory source under a name's extension.
TImageInfo Read(const std::string& ABytes, std::string_view AExtension = "") {
  TInfoMemorySource source(ABytes);
  TImageInfo info;
  // The bool result is dropped; callers judge the read by Format and the fields, which keep
  // whatever the reader set before failing.
  info.ReadFromStream(source, AExtension);
  return info;
}

// Covers the seven fields every format case reports; resolution is left to ExpectLayout or to the
// caller, so a case checks it only where it matters.
void ExpectResults(const TImageInfo& AInfo, TImageInfoFormat AFormat, int32_t AWidth,
                   int32_t AHeight, int32_t ADepth, int32_t ASpace, int32_t ACount,
                   int32_t AQuality) {
  EXPECT_EQ(AInfo.Format, AFormat);
  EXPECT_EQ(AInfo.Width, AWidth);
  EXPECT_EQ(AInfo.Height, AHeight);
  EXPECT_EQ(AInfo.ColorDepth, ADepth);
  EXPECT_EQ(AInfo.ColorSpace, ASpace);
  EXPECT_EQ(AInfo.ImageCount, ACount);
  EXPECT_EQ(AInfo.Quality, AQuality);
}

// Size, depth, colour space, count and resolution, as the directory and box
// readers give them.
struct TLayout {
  // x and y are compared with XResolution and YResolution in the unit given by unit; 0 stands
  // where the file gives no resolution.
  int32_t width, height, depth, space, count, x, y;
  TResolutionUnit unit;
};

// Unlike ExpectResults it checks resolution and skips Format and Quality, so callers test Format
// themselves, as a bool against ok.
void ExpectLayout(const TImageInfo& AInfo, const TLayout& AWant) {
  EXPECT_EQ(AInfo.Width, AWant.width);
  EXPECT_EQ(AInfo.Height, AWant.height);
  EXPECT_EQ(AInfo.ColorDepth, AWant.depth);
  EXPECT_EQ(AInfo.ColorSpace, AWant.space);
  EXPECT_EQ(AInfo.ImageCount, AWant.count);
  EXPECT_EQ(AInfo.XResolution, AWant.x);
  EXPECT_EQ(AInfo.YResolution, AWant.y);
  EXPECT_EQ(AInfo.ResolutionUnit, AWant.unit);
}

// Pads with NULs to at least 16 bytes so the detection has enough bytes to examine and only the
// given start decides; "BM" becomes BM and 14 NULs, while a longer start is left whole.
std::string Padded(std::string ABytes) {
  ABytes.resize(std::max<size_t>(ABytes.size(), 16), '\0');
  return ABytes;
}

// Each accepted signature sits beside a near miss one byte off, which must give iifUnknow, so a
// check that is too loose fails here.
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
  // SCOPED_TRACE prints the failing start, since several cases share the same expected format.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.start));
    TInfoMemorySource source(Padded(c.start));
    EXPECT_EQ(DetectImageFormat(source), c.format);
  }
  // A full PNG signature padded only to 14 bytes still gives iifUnknow: the detection wants more
  // bytes than that, while the 16 of Padded are enough.
  TInfoMemorySource short14(std::string("\x89PNG\r\n\x1A\n\0\0\0\0\0\0", 14));
  EXPECT_EQ(DetectImageFormat(short14), iifUnknow);
}

// A JPEG of 13 bytes is too short for the detection, so only the extension
// can choose its reader.
TEST(ImageInfo, ChoosesTheReaderByExtensionInAnyCase) {
  // SOI, an SOF0 marker with length 11, precision 8, height 10 and width 20, then two bytes of
  // component data: 13 bytes in all, which the assertion pins.
  const std::string tiny = kSOI + "\xFF\xC0" + BE16(11) + "\x08" + BE16(10) + BE16(20) + "\x01\x01";
  ASSERT_EQ(tiny.size(), 13u);
  // Width 20 shows the frame was parsed, not just the format named, and the extension matches in
  // lower, upper and mixed case.
  for (const char* ext : {"jpg", "JPG", "Jpg", "jpeg", "JPE", "jif", "JFIF"}) {
    SCOPED_TRACE(ext);
    const TImageInfo info = Read(tiny, ext);
    EXPECT_EQ(info.Format, iifJPG);
    EXPECT_EQ(info.Width, 20);
  }
  // Empty, unrelated and near-miss extensions leave only the detection, which cannot decide on 13
  // bytes, so the result is iifUnknow.
  for (const char* ext : {"", "png", "jp", "dib"}) {
    SCOPED_TRACE(ext);
    EXPECT_EQ(Read(tiny, ext).Format, iifUnknow);
  }
}

TEST(ImageInfo, ReadsFilesAndReportsFailures) {
  TTempFolder dir;
  TImageInfo info;
  // Tag is set once and must survive every read below, success or failure, while the other fields
  // are replaced on each call.
  info.Tag = 17;

  // A PNG named .jpg: the JPEG reader fails, the detection finds the PNG.
  EXPECT_TRUE(info.ReadFromFile(Write(dir, "photo.jpg", PngFile(64, 48, 8, 2))));
  EXPECT_EQ(info.Format, iifPNG);
  EXPECT_EQ(info.Width, 64);
  // FileName is the path as given, even though the reader chosen by the extension failed before
  // the detection found the PNG.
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
  // Format and size are cleared as for the missing file; only FileName and Tag are set, and
  // nothing is reported as an error.
  EXPECT_EQ(info.Error, "");
}

// Counts the bytes the readers take from the memory.
class TCountingSource : public TInfoMemorySource {
 public:
  using TInfoMemorySource::TInfoMemorySource;
  // Running total of bytes returned over all DoReadAt calls on this source, whichever reader asked
  // for them.
  uint64_t BytesRead = 0;

 protected:
  // Adds what the base read returned, not what was asked, so a read running past the end counts
  // only its short length.
  size_t DoReadAt(uint64_t APos, void* ADst, size_t AN) override {
    const size_t n = TInfoMemorySource::DoReadAt(APos, ADst, AN);
    BytesRead += n;
    return n;
  }
};

TEST(ImageInfo, TheDetectionSkipsTheReaderTheExtensionChose) {
  // A JPEG of comment segments to its end without a frame: the JPEG reader
  // walks all of it and fails, and the first bytes say JPEG again.
  std::string file = kSOI;
  while (file.size() < (1u << 20)) file += "\xFF\xFE" + BE16(60000) + std::string(59998, 'c');
  // The file is SOI and 18 comment segments of 60,002 bytes each (marker, length 60000, 59,998
  // bytes), 1,080,038 bytes in all. alone measures one full walk of the JPEG reader. Through
  // ReadFromStream with "jpg" that reader runs first and fails, and the detection then sees JPEG
  // again. The bound of one and a half walks means the JPEG reader is not run a second time.
  TCountingSource alone(file);
  EXPECT_FALSE(TImageInfo().ReadJPEG(alone));
  TCountingSource named(file);
  TImageInfo info;
  EXPECT_FALSE(info.ReadFromStream(named, "jpg"));
  EXPECT_EQ(info.Format, iifUnknow);
  // One walk and the detection's few bytes, not two walks.
  EXPECT_LT(named.BytesRead, alone.BytesRead * 3 / 2);
}

// The factor is the longer side over the shorter, so 1920x1080 and 1080x1920 both give 16:9; the
// text divides both sides by their greatest common divisor, 120 for 1920 and 1080, 2 for 1366 and
// 768, giving 683:384. A zero side gives 0.0 and an empty string.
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
    // The ratio fields are filled as part of a PNG read; no separate call computes them.
    const TImageInfo info = Read(PngFile(c.w, c.h, 8, 2), "png");
    EXPECT_DOUBLE_EQ(info.AspectRatioFactor, c.factor) << c.w << "x" << c.h;
    EXPECT_EQ(info.AspectRatioStr, c.text) << c.w << "x" << c.h;
  }
}

// Codes outside the table, below or above it, map to Unknown, as does 0; 1, 7 and 18 are the names
// other tests rely on.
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
  // Where ok is false the fields show how far the reader got: the too-wide PNG keeps its height 30
  // and depth 32 while its width and format are cleared. Quality stays 0 for PNG and MNG, and JNG
  // gives 100.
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
  // Every case goes in with the "png" extension, MNG and JNG included. An MNG frame count above
  // 2^31-1 gives ImageCount 0 while the read still succeeds.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TInfoMemorySource source(c.file);
    TImageInfo info;
    EXPECT_EQ(info.ReadFromStream(source, "png"), c.ok);
    ExpectResults(info, c.format, c.width, c.height, c.depth, c.space, c.count, c.quality);
  }
}

// ---- JPEG ----

TEST(ImageInfo, JpegResolutionFromJfifAndExif) {
  // The same SOF0 frame of 800x600 ends every file, so only the segments before it differ between
  // cases.
  const std::string frame = FrameHeader(0xC0, 800, 600);
  // EXIF tags 282, 283 and 296 are the X and Y resolution and the resolution unit; unit 3 gives
  // centimetres and 2 inches in the cases below.
  const std::string exif300cm =
      ExifSegment(true, {ExifRational(282, 300, 1), ExifRational(283, 300, 1), ExifShort(296, 3)});
  const std::string exif72in =
      ExifSegment(false, {ExifRational(282, 72, 1), ExifRational(283, 72, 1), ExifShort(296, 2)});
  // An APP1 segment whose identifier is the XMP namespace rather than EXIF; the length 40 covers
  // the 2 length bytes, the 28 identifier bytes and 10 NULs.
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
  // The first segment that gives a resolution keeps its numbers, but the unit of a later EXIF
  // replaces an earlier one, so JFIF 72 followed by EXIF in centimetres reads as 72 per
  // centimetre. A second JFIF changes neither. 145/2 and 147/2 round half to even: 72.5 gives 72
  // and 73.5 gives 74.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // SOI, then the case's segments, then the frame, so every segment is walked before the size is
    // found.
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
  // Pads to 102,000 bytes, the size the quality estimate uses: 800 x 600 = 480,000 pixels, over
  // 1.7 gives about 282,353, and 102,000 over that times 100 is 36.125, reported as 36.
  progressive.resize(102000, '\x33');
  // An SOF1 frame of width 0: with no pixels the quality estimate has nothing to divide by and is
  // not checked. The fourth argument 1 gives depth 8 here and in the grey baseline; without it the
  // depth is 24.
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
  // Cases show that SOF5 and SOF9 give no size, a file without SOI at its start is rejected, three
  // FF fill bytes before a marker are skipped, and a segment length of 0 ends the walk instead of
  // looping.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TImageInfo info = Read(c.file, "jpg");
    EXPECT_EQ(info.Format == iifJPG, c.ok);
    EXPECT_EQ(info.Width, c.width);
    EXPECT_EQ(info.Height, c.height);
    EXPECT_EQ(info.ColorDepth, c.depth);
    // A quality of 0 in a case means unchecked, not expected to be 0, since failed cases leave it
    // unspecified.
    if (c.quality != 0) EXPECT_EQ(info.Quality, c.quality);
    if (c.ok) EXPECT_EQ(info.ImageCount, 1);
  }
}

// APP1 segments 20 bytes apart that each declare 65535 entries cost their own
// 20 bytes each, not the rest of the file.
TEST(ImageInfo, JpegManyExifSegments) {
  // An EXIF segment with one orientation entry (tag 274). Bytes 18 and 19 become FF FF, the
  // 65535-entry count the test comment describes. The assertion pins 36 bytes before the cut to
  // the first 20, which drops the entry itself.
  std::string segment = ExifSegment(false, {ExifShort(274, 1)}, 8, 18);
  segment[18] = '\xFF';
  segment[19] = '\xFF';
  ASSERT_EQ(segment.size(), 20u + 12 + 4);
  segment.resize(20);
  std::string file = kSOI;
  while (file.size() < (2u << 20)) file += segment;
  // The frame after them must still be found; none of the cut EXIF segments gives a resolution, so
  // XResolution stays 0.
  const TImageInfo info = Read(file + FrameHeader(0xC0, 640, 480), "jpg");
  EXPECT_EQ(info.Width, 640);
  EXPECT_EQ(info.XResolution, 0);
}

// The position limit is kept in 64 bits: a file over 2 GiB is read.
TEST(ImageInfo, JpegOverTwoGiB) {
  TTempFolder dir;
  const std::string path = Write(dir, "big.jpg", kSOI + JfifSegment(1, 72, 72) +
                                                     FrameHeader(0xC0, 1024, 768));
  // Extending the file with zeros to 3 GiB plus 5 bytes makes the file size exceed 32 bits while
  // the JFIF and frame stay near the start.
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
  // Frame data holding the bytes 2C 00 00; counting frames by walking the blocks gives 2 for two
  // such frames, where a search for the separator byte would find more.
  trap.Data = std::string("\x02\x2C\x00\x00\x01", 5);
  TGifFrame offset;
  offset.Left = 5;
  offset.Top = 5;
  offset.LocalTable = true;
  // Three default frames; this file is also cut short for the truncation case and re-headed for
  // the GIF87a and GIF89A cases.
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
  // A file cut inside its second frame still reads True with 2 frames; a file of no frames reads
  // True with count 0; a header without height fails but keeps the count of 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TImageInfo info = Read(c.file, "gif");
    EXPECT_EQ(info.Format == iifGIF, c.ok);
    EXPECT_EQ(info.ImageCount, c.count);
    EXPECT_EQ(info.ColorDepth, c.depth);
    // Error stays empty in every case, failures included, unlike the table overrun in the next
    // test.
    EXPECT_EQ(info.Error, "");
    if (c.ok) {
      EXPECT_EQ(info.ColorSpace, 1);
      EXPECT_EQ(info.Quality, 100);
    }
  }
}

TEST(ImageInfo, GifTablePastTheEndFailsWithAnError) {
  // Cut at 713 bytes: the 13-byte signature and screen descriptor, then 700 bytes of a global
  // table that at depth 8 needs 3 x 256 = 768 bytes, so the table runs past the end.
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
    // ShellQuoted keeps the temporary path a single shell argument; the brief output of the file
    // command must begin with the format word.
    FILE* pipe = ::popen(("file -b " + ShellQuoted(path)).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buf[512];
    while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    ASSERT_EQ(::pclose(pipe), 0);
    EXPECT_EQ(out.rfind(c.word, 0), 0u) << out;
    // The spaced W x H form and the compact WxH form are both accepted, since the command prints
    // JPEG sizes without spaces.
    const std::string size = std::to_string(info.Width) + " x " + std::to_string(info.Height);
    const std::string jpegSize = std::to_string(info.Width) + "x" + std::to_string(info.Height);
    EXPECT_TRUE(out.find(size) != std::string::npos || out.find(jpegSize) != std::string::npos)
        << out;
  }
}

// ---- BMP, ICO, PSD, TGA, WebP ----

std::string Psd(uint32_t AWidth, uint32_t AHeight, uint16_t ADepth, uint16_t AMode) {
  // Signature, version 1, six reserved bytes, 3 channels, then height before width, depth, colour
  // mode and a zero length for the section after, 30 bytes in all. Modes 3, 4 and 9 give spaces 1,
  // 2 and 4 in the cases.
  return "8BPS" + BE16(1) + std::string(6, '\0') + BE16(3) + BE32(AHeight) + BE32(AWidth) +
         BE16(ADepth) + BE16(AMode) + BE32(0);
}

std::string Tga(uint8_t AType, uint16_t AWidth, uint16_t AHeight, uint8_t ADepth) {
  // No ID and no colour map, the image type, nine NULs of map spec and origin, little-endian width
  // and height, bits per pixel and descriptor 0x20, then eight NULs: 26 bytes.
  return std::string{0, 0, static_cast<char>(AType)} + std::string(9, '\0') + LE16(AWidth) +
         LE16(AHeight) + static_cast<char>(ADepth) + '\x20' + std::string(8, '\0');
}

std::string WebP(const std::string& AChunk, const std::string& ABody, uint32_t ARiffSize = 100) {
  // The RIFF size is taken as given rather than from the real length; the cases only try 100 and
  // 0, and 0 is rejected.
  std::string s = "RIFF" + LE32(ARiffSize) + "WEBP" + AChunk + LE32(static_cast<uint32_t>(ABody.size())) + ABody;
  // Padding to 40 bytes keeps short chunks long enough for the detection and the reader to
  // examine.
  s.resize(std::max<size_t>(s.size(), 40), '\0');
  return s;
}

// An icon directory whose images are bitmaps of the given sides, or PNGs.
std::string Ico(const std::vector<uint32_t>& ASides, bool APng = false, uint16_t AType = 1) {
  // Reserved 0, the type (1 for icons and 2 for cursors in the cases) and the entry count, all
  // little-endian.
  std::string dir = LE16(0) + LE16(AType) + LE16(static_cast<uint16_t>(ASides.size()));
  std::string data;
  // Images begin after the 6-byte header and 16 bytes per entry: 54 for three images, 38 for two.
  const uint32_t first = 6 + 16 * static_cast<uint32_t>(ASides.size());
  for (uint32_t side : ASides) {
    // The bitmap form is a 40-byte header with width side, height twice the side, one plane and 32
    // bits, and no pixels; the reader reports the side, 48x48 for side 48.
    const std::string image = APng ? PngFile(side, side, 8, 6)
                                   : LE32(40) + LE32(side) + LE32(2 * side) + LE16(1) + LE16(32) +
                                         std::string(24, '\0');
    // Width and height bytes keep only the low 8 bits, so 256 is stored as 0; the CUR case of 256
    // shows the size is taken from the image itself.
    dir += std::string{static_cast<char>(side & 0xFF), static_cast<char>(side & 0xFF), 0, 0} +
           LE16(1) + LE16(32) + LE32(static_cast<uint32_t>(image.size())) +
           LE32(first + static_cast<uint32_t>(data.size()));
    data += image;
  }
  return dir + data;
}

TEST(ImageInfo, FixedHeaderFormats) {
  // BM, file size 74, reserved 0, pixel offset 26, then the 12-byte core header: 16-bit width 8,
  // height 2, one plane and 24 bits, followed by filler.
  const std::string coreHeader = "BM" + LE32(14 + 12 + 48) + LE32(0) + LE32(14 + 12) + LE32(12) +
                                 LE16(8) + LE16(2) + LE16(1) + LE16(24) +
                                 std::string("\0\0\x11\x22", 4) + std::string(44, '\x33');
  std::string directoryDiffers = Ico({16, 48});
  // Byte 6 is the first entry's width byte, so the directory now disagrees with the 16-pixel image
  // it points to.
  directoryDiffers[6] = '\x40';  // the first entry says 64 pixels
  std::string notAnImage = Ico({16, 48});
  // Offset 38 is where the first image starts in a two-entry file; its header-size field becomes
  // 12, which the case expects to be rejected.
  notAnImage.replace(6 + 32, 4, LE32(12));
  // 2835 per metre gives 72 per inch and 3780 gives 96, rounded from metres times 0.0254; a zero
  // vertical value leaves YResolution 0 while the unit comes from the horizontal one. Negative
  // heights are read as their magnitude, and INT32_MIN, which has none, gives 0.
  const struct {
    const char* name;
    std::string file;
    const char* ext;
    bool ok;
    TImageInfoFormat format;
    int32_t width, height, depth, space, count, quality, x, y;
    TResolutionUnit unit;
  } cases[] = {
      {"BMP 40-byte header, 2835 per metre", Bmp(40, 800, 600, 24, 2835, 2835), "bmp", true,
       iifBMP, 800, 600, 24, 1, 1, 100, 72, 72, resolutionUnitInch},
      {"BMP top-down", Bmp(40, 800, -600, 32, 0, 0), "dip", true, iifBMP, 800, 600, 32, 1, 1, 100,
       0, 0, resolutionUnitUnknown},
      {"BMP height without magnitude", Bmp(40, 8, INT32_MIN, 8, 0, 0), "bmp", true, iifBMP, 8, 0,
       8, 1, 1, 100, 0, 0, resolutionUnitUnknown},
      {"BMP 124 sRGB", Bmp(124, 10, 20, 32, 3780, 0, 0x73524742), "bmp", true, iifBMP, 10, 20, 32,
       1, 1, 100, 96, 0, resolutionUnitInch},
      {"BMP 124 embedded profile", Bmp(124, 10, 20, 32, 0, 0, 0x4D424544), "", true, iifBMP, 10,
       20, 32, 18, 1, 100, 0, 0, resolutionUnitUnknown},
      {"BMP 124 calibrated", Bmp(124, 10, 20, 32, 0, 0, 0), "bmp", true, iifBMP, 10, 20, 32, 15, 1,
       100, 0, 0, resolutionUnitUnknown},
      {"BMP 124 cut short", Bmp(124, 10, 20, 32, 0, 0, 0).substr(0, 60), "bmp", false, iifBMP, 10,
       20, 32, 0, 1, 100, 0, 0, resolutionUnitUnknown},
      // The OS/2 core header's 16-bit width, height, planes and bits per pixel.
      {"BMP 12-byte core header", coreHeader, "bmp", true, iifBMP, 8, 2, 24, 1, 1, 100, 0, 0,
       resolutionUnitUnknown},
      {"BMP core header cut inside", coreHeader.substr(0, 25), "bmp", false, iifUnknow, 0, 0, 0,
       0, 0, 0, 0, 0, resolutionUnitUnknown},
      {"PSD CMYK 8 bits", Psd(300, 200, 8, 4), "psd", true, iifPSD, 300, 200, 8, 2, 1, 0, 0, 0,
       resolutionUnitUnknown},
      {"PSD Lab, empty", Psd(0, 0, 16, 9), "pdd", true, iifPSD, 0, 0, 16, 4, 1, 0, 0, 0,
       resolutionUnitUnknown},
      {"TGA RGB", Tga(2, 640, 480, 24), "tga", true, iifTGA, 640, 480, 24, 1, 1, 100, 0, 0,
       resolutionUnitUnknown},
      {"TGA palette RLE", Tga(9, 64, 32, 8), "TGA", true, iifTGA, 64, 32, 8, 9, 1, 100, 0, 0,
       resolutionUnitUnknown},
      {"text named .tga", "twenty bytes of text", "tga", true, iifTGA, 0x6F20, 0x2066, 't', 0, 1,
       100, 0, 0, resolutionUnitUnknown},
      {"17 bytes named .tga", Tga(2, 1, 1, 8).substr(0, 17), "tga", false, iifUnknow, 0, 0, 0, 0,
       0, 0, 0, 0, resolutionUnitUnknown},
      {"WebP lossless 1x1", WebP("VP8L", std::string("\x2F\0\0\0\0", 5)), "webp", true, iifWEBP, 1,
       1, 24, 1, 1, 100, 0, 0, resolutionUnitUnknown},
      {"WebP lossless 400x301",
       WebP("VP8L", "\x2F" + LE32(399 | (300u << 14))), "", true, iifWEBP, 400, 301, 24, 1, 1, 100,
       0, 0, resolutionUnitUnknown},
      {"WebP lossy 640x480",
       WebP("VP8 ", std::string("\0\0\0\x9D\x01\x2A", 6) + LE16(640) + LE16(480)), "webp", true,
       iifWEBP, 640, 480, 24, 5, 1, 100, 0, 0, resolutionUnitUnknown},
      {"WebP extended 4000x3000", WebP("VP8X", LE32(0x10) + LE16(3999) + '\0' + LE16(2999) + '\0'),
       "webp", true, iifWEBP, 4000, 3000, 24, 0, 1, 100, 0, 0, resolutionUnitUnknown},
      {"WebP with RIFF size 0", WebP("VP8L", "\x2F" + LE32(0), 0), "webp", false, iifUnknow, 0, 0,
       0, 0, 0, 0, 0, 0, resolutionUnitUnknown},
      {"ICO 16, 48, 32", Ico({16, 48, 32}), "ico", true, iifICO, 48, 48, 32, 0, 3, 100, 0, 0,
       resolutionUnitUnknown},
      {"CUR of PNGs, 32 and 256", Ico({32, 256}, true, 2), "cur", true, iifCUR, 256, 256, 32, 0,
       2, 100, 0, 0, resolutionUnitUnknown},
      {"PNG named .ico", PngFile(20, 10, 8, 2), "ico", true, iifPNG, 20, 10, 24, 1, 1, 0, 0, 0,
       resolutionUnitUnknown},
      {"ICO directory cut short", Ico({16, 48, 32}).substr(0, 30), "ico", false, iifUnknow, 0, 0,
       0, 0, 0, 0, 0, 0, resolutionUnitUnknown},
      // The entries' own headers give the sizes, not the directory.
      {"ICO directory sides that differ", directoryDiffers, "ico", true, iifICO, 48, 48, 32, 0, 2,
       100, 0, 0, resolutionUnitUnknown},
      {"ICO image past the end", Ico({16, 48}).substr(0, 6 + 32 + 40 + 20), "ico", false,
       iifUnknow, 0, 0, 0, 0, 0, 0, 0, 0, resolutionUnitUnknown},
      {"ICO image neither PNG nor bitmap", notAnImage, "ico", false, iifUnknow, 0, 0, 0, 0, 0, 0,
       0, 0, resolutionUnitUnknown},
      {"ICO of no images", std::string("\0\0\x01\0\0\0", 6) + std::string(40, '\0'), "ico", false,
       iifUnknow, 0, 0, 0, 0, 0, 0, 0, 0, resolutionUnitUnknown},
      {"PSD wider than 2^31-1", Psd(0x80000000u, 200, 8, 3), "psd", true, iifPSD, 0, 200, 8, 1, 1,
       0, 0, 0, resolutionUnitUnknown},
  };
  // The text case shows the TGA reader checks nothing: bytes 12 and 13, a blank and "o", give
  // width 0x6F20; bytes 14 and 15, "f" and a blank, give height 0x2066; byte 16, "t", is the
  // depth. Only a file under 18 bytes fails.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TInfoMemorySource source(c.file);
    TImageInfo info;
    EXPECT_EQ(info.ReadFromStream(source, c.ext), c.ok);
    ExpectResults(info, c.format, c.width, c.height, c.depth, c.space, c.count, c.quality);
    EXPECT_EQ(info.XResolution, c.x);
    EXPECT_EQ(info.YResolution, c.y);
    EXPECT_EQ(info.ResolutionUnit, c.unit);
  }
}

// ---- TIFF, ICNS ----

struct TTiffEntry {
  // The builder writes the values of Type 3 as 16-bit numbers and those of every other type as
  // 32-bit.
  uint16_t Tag, Type;
  uint32_t Count;
  std::vector<uint32_t> Values;
};

// A TIFF with one directory of the entries (values over four bytes stored
// after it), followed by AExtraPages empty directories; ALoop points the last
// directory back at the first.
std::string Tiff(bool ABig, const std::vector<TTiffEntry>& AEntries, int AExtraPages = 0,
                 bool ALoop = false) {
  // Both lambdas pick the byte order by ABig, so one entry list gives the same file in either
  // order.
  auto u16 = [&](uint32_t v) { return ABig ? BE16(v) : LE16(v); };
  auto u32 = [&](uint32_t v) { return ABig ? BE32(v) : LE32(v); };
  // The byte order mark and 42, then the first directory at offset 8, right after this header.
  std::string s = (ABig ? std::string("MM\0*", 4) : std::string("II*\0", 4)) + u32(8);
  std::string data;
  // Where the out-of-line values begin: 8-byte header, 2-byte entry count, 12 bytes per entry and
  // the 4-byte next offset, 98 for the seven entries of rgb.
  const uint32_t dataAt = 8 + 2 + 12 * static_cast<uint32_t>(AEntries.size()) + 4;
  std::string dir = u16(static_cast<uint32_t>(AEntries.size()));
  for (const TTiffEntry& e : AEntries) {
    std::string v;
    for (uint32_t x : e.Values) v += e.Type == 3 ? u16(x) : u32(x);
    std::string field;
    // Values of four bytes or fewer sit in the entry itself, padded with NULs; longer ones go
    // after the directory and the entry holds their offset.
    if (v.size() <= 4) {
      field = v + std::string(4 - v.size(), '\0');
    } else {
      field = u32(dataAt + static_cast<uint32_t>(data.size()));
      data += v;
    }
    dir += u16(e.Tag) + u16(e.Type) + u32(e.Count) + field;
  }
  // With extra pages the first directory points past its value data; otherwise the chain ends with
  // 0 or loops back to 8.
  uint32_t next = AExtraPages > 0 ? dataAt + static_cast<uint32_t>(data.size()) : (ALoop ? 8 : 0);
  s += dir + u32(next) + data;
  for (int i = 0; i < AExtraPages; ++i) {
    // Each empty directory is 6 bytes, so s.size() + 6 is where the following one starts; the last
    // one ends the chain with 0 or returns to 8.
    next = i + 1 < AExtraPages ? static_cast<uint32_t>(s.size()) + 6 : (ALoop ? 8 : 0);
    s += u16(0) + u32(next);
  }
  return s;
}

TEST(ImageInfo, Tiff) {
  // 282 is 300/1 and 283 is 1/3, so X reads 300 and Y rounds to 0; 296 = 2 gives inches, and three
  // 8-bit samples give depth 24.
  const std::vector<TTiffEntry> rgb = {
      {256, 4, 1, {640}}, {257, 3, 1, {480}}, {258, 3, 3, {8, 8, 8}}, {262, 3, 1, {2}},
      {282, 5, 1, {300, 1}}, {283, 5, 1, {1, 3}}, {296, 3, 1, {2}}};
  const std::vector<TTiffEntry> greyAlpha = {
      {256, 3, 1, {10}}, {257, 3, 1, {20}}, {258, 3, 2, {8, 8}}, {262, 3, 1, {1}}};
  std::string pastTheEnd = Tiff(false, greyAlpha);
  // Offset 58 is the next-directory field of a four-entry directory (8 + 2 + 12 x 4); 0x7FFFFFF0
  // points far beyond the file.
  pastTheEnd.replace(8 + 2 + 12 * 4, 4, LE32(0x7FFFFFF0));
  std::string firstPastTheEnd = Tiff(false, greyAlpha);
  // The header's first-directory offset is set to the file's length, one byte past its end, so no
  // directory is read at all.
  firstPastTheEnd.replace(4, 4, LE32(static_cast<uint32_t>(firstPastTheEnd.size())));
  const struct {
    const char* name;
    std::string file;
    bool ok;
    TLayout want;
  } cases[] = {
      {"little-endian RGB", Tiff(false, rgb), true,
       {640, 480, 24, 1, 1, 300, 0, resolutionUnitInch}},
      {"big-endian RGB", Tiff(true, rgb), true, {640, 480, 24, 1, 1, 300, 0, resolutionUnitInch}},
      {"grey and alpha in the entry", Tiff(true, greyAlpha), true,
       {10, 20, 16, 8, 1, 0, 0, resolutionUnitUnknown}},
      {"three pages", Tiff(false, greyAlpha, 2), true,
       {10, 20, 16, 8, 3, 0, 0, resolutionUnitUnknown}},
      {"photometric 7 keeps the space", Tiff(false, {{256, 3, 1, {1}}, {257, 3, 1, {1}},
                                                      {262, 3, 1, {7}}}),
       true, {1, 1, 0, 0, 1, 0, 0, resolutionUnitUnknown}},
      // A chain that comes back, or goes past the end, ends at that directory.
      {"a chain that loops", Tiff(false, greyAlpha, 1, true), false,
       {10, 20, 16, 8, 2, 0, 0, resolutionUnitUnknown}},
      {"a directory that points to itself", Tiff(false, greyAlpha, 0, true), false,
       {10, 20, 16, 8, 1, 0, 0, resolutionUnitUnknown}},
      {"a next directory past the end", pastTheEnd, false,
       {10, 20, 16, 8, 1, 0, 0, resolutionUnitUnknown}},
      {"the first directory past the end", firstPastTheEnd, false,
       {0, 0, 0, 0, 0, 0, 0, resolutionUnitUnknown}},
      {"depths of another type than SHORT", Tiff(false, {{256, 3, 1, {1}}, {257, 3, 1, {1}},
                                                         {258, 4, 3, {8, 8, 8}}}),
       true, {1, 1, 0, 0, 1, 0, 0, resolutionUnitUnknown}},
      {"no size", Tiff(false, {{262, 3, 1, {2}}}), false,
       {0, 0, 0, 1, 1, 0, 0, resolutionUnitUnknown}},
      {"a huge count of depths", Tiff(false, {{256, 3, 1, {1}}, {257, 3, 1, {1}},
                                              {258, 3, 0xFFFFFFFF, {8, 8, 8}}}),
       true, {1, 1, 24, 0, 1, 0, 0, resolutionUnitUnknown}},
  };
  // A chain that loops or runs off the end keeps the pages counted so far and the first page's
  // fields, but Format is left unset. Depths of type LONG are ignored; a count of 0xFFFFFFFF with
  // three values present still gives 24.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TImageInfo info = Read(c.file, "tif");
    EXPECT_EQ(info.Format == iifTIFF, c.ok);
    ExpectLayout(info, c.want);
  }
}

std::string IcnsChunk(const std::string& AType, const std::string& ABody) {
  // The big-endian length counts the 8-byte type and length header as well as the body.
  return AType + BE32(static_cast<uint32_t>(8 + ABody.size())) + ABody;
}

TEST(ImageInfo, Icns) {
  // The PNG is padded with 20 NULs inside its chunk, so the chunk holds more than the PNG alone.
  const std::string png = PngFile(256, 256, 8, 6) + std::string(20, '\0');
  const std::string chunks = IcnsChunk("ic08", png) + IcnsChunk("is32", std::string(40, '\1')) +
                             IcnsChunk("s8mk", std::string(256, '\2'));
  // The table lists each chunk's type and total length: ic08 8 plus the padded PNG, is32 48, s8mk
  // 264.
  const std::string toc = IcnsChunk("TOC ", "ic08" + BE32(8 + static_cast<uint32_t>(png.size())) +
                                               "is32" + BE32(48) + "s8mk" + BE32(264));
  auto icns = [](const std::string& ABody) {
    return "icns" + BE32(static_cast<uint32_t>(8 + ABody.size())) + ABody;
  };
  const struct {
    const char* name;
    std::string file;
    int32_t side, depth, space, count;
  } cases[] = {
      {"with a table of contents", icns(toc + chunks), 256, 32, 1, 3},
      {"without one", icns(chunks), 256, 32, 1, 3},
      {"JPEG 2000 in ic10", icns(IcnsChunk("ic10", std::string(60, '\0'))), 1024, 0, 0, 1},
      {"an unknown type", icns(IcnsChunk("abcd", std::string(60, '\0'))), 0, 0, 0, 0},
      {"a chunk length below 8", icns("is32" + BE32(3) + std::string(40, '\0')), 16, 24, 0, 1},
  };
  // ic08 gives the 256-pixel PNG and all three chunks count; ic10 gives 1024 from its type though
  // its data is NULs; an unknown type counts nothing; a chunk length of 3 stops the walk after
  // that chunk but still reports is32 as 16 pixels of depth 24.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TImageInfo info = Read(c.file, "icns");
    EXPECT_EQ(info.Format, iifICNS);
    EXPECT_EQ(info.Width, c.side);
    EXPECT_EQ(info.Height, c.side);
    EXPECT_EQ(info.ColorDepth, c.depth);
    EXPECT_EQ(info.ColorSpace, c.space);
    EXPECT_EQ(info.ImageCount, c.count);
  }
  // A wrong fourth byte of the magic rejects the file even with the icns extension.
  EXPECT_EQ(Read("icnx" + std::string(20, '\0'), "icns").Format, iifUnknow);
}

// A family holds a few dozen chunks; the list stops at 4,096, with or without
// a table of contents.
TEST(ImageInfo, IcnsChunkListIsCapped) {
  std::string chunks, toc;
  // 5000 empty chunks of 8 bytes each, and a table listing the same 5000, so both paths run past
  // the 4,096 the count stops at.
  for (int i = 0; i < 5000; ++i) {
    chunks += IcnsChunk("ics#", "");
    toc += "ics#" + BE32(8);
  }
  for (const std::string& body : {chunks, IcnsChunk("TOC ", toc) + chunks}) {
    const TImageInfo info =
        Read("icns" + BE32(static_cast<uint32_t>(8 + body.size())) + body, "icns");
    EXPECT_EQ(info.Format, iifICNS);
    EXPECT_EQ(info.ImageCount, 4096);
    EXPECT_EQ(info.Width, 16);
  }
}

// ---- JPEG 2000, JPEG XL, HEIF ----

std::string Jp2(const std::string& ABrand, const std::string& AHeader) {
  // Signature, file type, the header box and a codestream box holding the start of a codestream.
  return kJP2Signature + Jp2Ftyp(ABrand) + Box("jp2h", AHeader) +
         Box("jp2c", "\xFF\x4F\xFF\x51" + std::string(30, '\0'));
}

TEST(ImageInfo, Jpeg2000) {
  const std::string ihdr = Jp2Ihdr(640, 480);
  // The page header's first 32-bit number, 3508, becomes the height and the second, 2480, the
  // width; mhdr's 12 gives the count.
  const std::string jpm = kJP2Signature + Jp2Ftyp("jpm ") + Box("mhdr", BE32(12)) +
                          Box("page", Box("phdr", BE16(0) + BE32(3508) + BE32(2480) + BE32(0)));
  // Bits per component 0x8F gives 16, so the low seven bits plus one are the depth; 0xFF leaves it
  // 0. colr methods with 16, 17 and 18 give spaces 1, 7 and 6; method 2 gives 0.
  const struct {
    const char* name;
    std::string file;
    bool ok;
    TLayout want;
  } cases[] = {
      {"JP2 640x480, 8 bits", Jp2("jp2 ", ihdr), true,
       {640, 480, 8, 0, 1, 0, 0, resolutionUnitUnknown}},
      {"JPX", Jp2("jpx ", Jp2Ihdr(20, 10, 0x8F)), true,
       {20, 10, 16, 0, 1, 0, 0, resolutionUnitUnknown}},
      {"bits per component FF leaves the depth", Jp2("jp2 ", Jp2Ihdr(20, 10, 0xFF)), true,
       {20, 10, 0, 0, 1, 0, 0, resolutionUnitUnknown}},
      {"colr sRGB", Jp2("jp2 ", ihdr + Jp2Colr(16)), true,
       {640, 480, 8, 1, 1, 0, 0, resolutionUnitUnknown}},
      {"colr greyscale", Jp2("jp2 ", ihdr + Jp2Colr(17)), true,
       {640, 480, 8, 7, 1, 0, 0, resolutionUnitUnknown}},
      {"colr sYCC", Jp2("jp2 ", ihdr + Jp2Colr(18)), true,
       {640, 480, 8, 6, 1, 0, 0, resolutionUnitUnknown}},
      {"colr by profile", Jp2("jp2 ", ihdr + Jp2Colr(16, 2)), true,
       {640, 480, 8, 0, 1, 0, 0, resolutionUnitUnknown}},
      {"res 11811 per metre", Jp2("jp2 ", ihdr + Jp2Res(11811, 1, 11811, 1, 0, 0)), true,
       {640, 480, 8, 0, 1, 300, 300, resolutionUnitInch}},
      {"res 1181 x 10", Jp2("jp2 ", ihdr + Jp2Res(1181, 1, 1181, 1, 1, 1)), true,
       {640, 480, 8, 0, 1, 300, 300, resolutionUnitInch}},
      {"res 500 x 10^-1", Jp2("jp2 ", ihdr + Jp2Res(500, 1, 500, 1, -1, -1)), true,
       {640, 480, 8, 0, 1, 1, 1, resolutionUnitInch}},
      {"res vertical and horizontal apart", Jp2("jp2 ", ihdr + Jp2Res(3780, 1, 11811, 1, 0, 0)),
       true, {640, 480, 8, 0, 1, 300, 96, resolutionUnitInch}},
      // Out of range or without a denominator: no resolution, the unit as it was.
      {"res 10^100", Jp2("jp2 ", ihdr + Jp2Res(65535, 1, 65535, 1, 100, 100)), true,
       {640, 480, 8, 0, 1, 0, 0, resolutionUnitUnknown}},
      {"res denominator 0", Jp2("jp2 ", ihdr + Jp2Res(0, 0, 11811, 0, 0, 0)), true,
       {640, 480, 8, 0, 1, 0, 0, resolutionUnitUnknown}},
      {"res one side valid", Jp2("jp2 ", ihdr + Jp2Res(11811, 0, 11811, 1, 0, 0)), true,
       {640, 480, 8, 0, 1, 300, 0, resolutionUnitInch}},
      {"width above 2^31-1", Jp2("jp2 ", Jp2Ihdr(0x80000000u, 480)), false,
       {0, 480, 8, 0, 0, 0, 0, resolutionUnitUnknown}},
      {"JPM of 12 pages", jpm, true, {2480, 3508, 0, 0, 12, 0, 0, resolutionUnitUnknown}},
      {"Motion JPEG 2000", Jp2("mjp2", ihdr), false, {0, 0, 0, 0, 0, 0, 0, resolutionUnitUnknown}},
      {"ihdr cut short", (kJP2Signature + Jp2Ftyp("jp2 ") + Box("jp2h", ihdr)).substr(0, 60),
       false, {0, 0, 0, 0, 0, 0, 0, resolutionUnitUnknown}},
      {"bare codestream", "\xFF\x4F\xFF\x51" + std::string(40, '\0'), false,
       {0, 0, 0, 0, 0, 0, 0, resolutionUnitUnknown}},
  };
  // Resolution is per metre times 0.0254: 11811 gives 300, 1181 x 10^1 = 11810 gives 300, 500 x
  // 10^-1 = 50 gives 1.27, reported as 1. The first pair of Jp2Res is vertical, so 3780 and 11811
  // give x 300, y 96.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TImageInfo info = Read(c.file, "jp2");
    EXPECT_EQ(info.Format == iifJ2K, c.ok);
    ExpectLayout(info, c.want);
    if (c.ok) EXPECT_EQ(info.Quality, 100);
  }
}

// The size is in the codestream, which is not read: found, and still False.
TEST(ImageInfo, JpegXlGivesNoResult) {
  // A bare codestream and the same codestream inside a container; the detection recognises both,
  // as the detection test shows, but no size is taken from either.
  const std::string codestream = "\xFF\x0A" + std::string(20, '\x11');
  const std::string container = Box("JXL ", "\r\n\x87\n") + Box("ftyp", "jxl " + BE32(0) + "jxl ") +
                                Box("jxlc", codestream);
  for (const std::string& file : {codestream, container}) {
    for (const char* ext : {"jxl", ""}) {
      TInfoMemorySource source(file);
      TImageInfo info;
      EXPECT_FALSE(info.ReadFromStream(source, ext));
      // Every field, Format included, is left at zero, so a recognised JPEG XL reads the same as
      // an unknown file.
      ExpectResults(info, iifUnknow, 0, 0, 0, 0, 0, 0);
    }
  }
}

TEST(ImageInfo, Heif) {
  // Two extents, picture and thumbnail; ImageCount counts the ispe boxes and the largest one gives
  // the size.
  const std::string image = Ispe(4032, 3024) + Ispe(320, 240);
  const struct {
    const char* name;
    std::string file;
    bool ok;
    TImageInfoFormat format;
    int32_t width, height, depth, count;
  } cases[] = {
      {"HEIC with a thumbnail", HeifFile("heic", image + Pixi("\x08\x08\x08")), true, iifHEIF,
       4032, 3024, 24, 2},
      {"and an alpha plane", HeifFile("heic", image + Pixi("\x08\x08\x08") + Pixi("\x08")), true,
       iifHEIF, 4032, 3024, 32, 2},
      {"the thumbnail first", HeifFile("mif1", Ispe(320, 240) + Ispe(4032, 3024)), true, iifHEIC,
       4032, 3024, 0, 2},
      {"AVIF", HeifFile("avif", Ispe(64, 48) + Pixi("\x0A\x0A\x0A")), true, iifAVIF, 64, 48, 30,
       1},
      {"an image sequence", HeifFile("msf1", image), false, iifUnknow, 0, 0, 0, 0},
      {"no size", HeifFile("heic", Pixi("\x08")), false, iifHEIF, 0, 0, 8, 0},
      {"a width above 2^31-1 counts as 0", HeifFile("heic", Ispe(0x80000000u, 3024) +
                                                                Ispe(320, 240)),
       true, iifHEIF, 320, 240, 0, 2},
      {"the second ispe cut short", HeifFile("heic", image).substr(0, 120), false, iifHEIF, 4032,
       3024, 0, 1},
      // A short colour box ends the property walk only, here at the end of the file.
      {"a short colr", HeifFile("heic", Ispe(10, 20)) + BE32(19) + "colr" + "nc", true, iifHEIF,
       10, 20, 0, 1},
  };
  // Brands heic, mif1 and avif give iifHEIF, iifHEIC and iifAVIF; msf1 is rejected. The pixi boxes
  // add up, 24 and 8 making 32. A failed read keeps Format and what it found, and a width above
  // 2^31-1 counts as 0, so the thumbnail's size wins.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The reader alone, and through the facade by the extension, where the
    // detection must not run it once more after a False and add to its counts.
    TInfoMemorySource source(c.file);
    TImageInfo alone;
    EXPECT_EQ(alone.ReadHEIF(source), c.ok);
    ExpectResults(alone, c.format, c.width, c.height, c.depth, 0, c.count, 0);
    TInfoMemorySource named(c.file);
    TImageInfo info;
    EXPECT_EQ(info.ReadFromStream(named, "heic"), c.ok);
    ExpectResults(info, c.format, c.width, c.height, c.depth, 0, c.count, 0);
  }
  // Detection alone picks the reader for a file without extension.
  EXPECT_EQ(Read(HeifFile("avif", Ispe(64, 48)), "").Format, iifAVIF);
}

// A HEIF whose meta names APrimary in its pitm box (ABody after the version and
// flags) and ties the properties to items by AIpma (its body after the version
// and flags AIpmaHead).
std::string HeifItems(const std::string& AProperties, const std::string& APitmBody,
                      const std::string& AIpma, const std::string& AIpmaHead = std::string(4, '\0')) {
  // The meta box holds a handler of type pict, the primary item box and the properties with their
  // item associations, in that order.
  const std::string meta =
      FullBox("meta", FullBox("hdlr", std::string(4, '\0') + "pict" + std::string(13, '\0')) +
                          Box("pitm", APitmBody) +
                          Box("iprp", Box("ipco", AProperties) + Box("ipma", AIpmaHead + AIpma)));
  // ftyp with major brand heic, minor version 0 and brands mif1 and heic, then 40 bytes of media
  // data.
  return Box("ftyp", "heic" + BE32(0) + "mif1heic") + meta + Box("mdat", std::string(40, 'x'));
}

std::string Clap(uint32_t AWidthN, uint32_t AWidthD, uint32_t AHeightN, uint32_t AHeightD) {
  // Width and height fractions, then horizontal and vertical offsets of 0/1; the cases vary only
  // the fractions.
  return Box("clap", BE32(AWidthN) + BE32(AWidthD) + BE32(AHeightN) + BE32(AHeightD) + BE32(0) +
                         BE32(1) + BE32(0) + BE32(1));
}

// The angle byte counts quarter turns as the cases use it: 1 is 90, 2 is 180 and 3 is 270.
std::string Irot(uint8_t AAngle) { return Box("irot", std::string(1, static_cast<char>(AAngle))); }

// The primary item's clean aperture and rotation shape its size, in the order its
// properties are listed. The files come from heif-enc (98 x 64) with clap and irot
// boxes added; heif-info and heif-convert give the sizes expected.
TEST(ImageInfo, HeifPrimaryItemCleanApertureAndRotation) {
  // Properties: 1 ispe 98 x 64, 2 clap 97 x 61, 3 irot 90, 4 irot 270, 5 irot 180,
  // 6 ispe 40 x 30 of a thumbnail, 7 clap 61 x 97, 8 clap 99 x 61, 9 clap with no
  // denominator.
  const std::string props = Ispe(98, 64) + Clap(97, 1, 61, 1) + Irot(1) + Irot(3) + Irot(2) +
                            Ispe(40, 30) + Clap(61, 1, 97, 1) + Clap(99, 1, 61, 1) +
                            Clap(97, 0, 61, 1);
  const std::string item1(4, '\0');  // pitm version 0 and flags, then a 16-bit ID
  // Item ID, index count, then one byte per index: the top bit marks it essential and the low
  // seven bits give the 1-based property, so 0x81 is the 98x64 extent.
  auto entry = [](uint16_t AItem, const std::string& AIndices) {
    return BE16(AItem) + static_cast<char>(AIndices.size()) + AIndices;
  };
  // A 32-bit entry count, then the entries; the count is given separately so a case can differ
  // from what follows.
  auto ipma = [&](const std::string& AEntries, uint32_t ACount) { return BE32(ACount) + AEntries; };
  const struct {
    const char* name;
    std::string file;
    int32_t width, height;
  } cases[] = {
      {"clap then irot 90", HeifItems(props, item1 + BE16(1), ipma(entry(1, "\x81\x82\x83"), 1)),
       61, 97},
      {"irot 270", HeifItems(props, item1 + BE16(1), ipma(entry(1, "\x81\x84"), 1)), 64, 98},
      {"irot 180", HeifItems(props, item1 + BE16(1), ipma(entry(1, "\x81\x85"), 1)), 98, 64},
      {"irot before clap", HeifItems(props, item1 + BE16(1), ipma(entry(1, "\x81\x83\x87"), 1)),
       61, 97},
      {"another item's",
       HeifItems(props, item1 + BE16(2), ipma(entry(1, "\x81\x82\x83") + entry(2, "\x86"), 2)), 40,
       30},
      {"the primary after another item",
       HeifItems(props, item1 + BE16(2), ipma(entry(1, "\x81") + entry(2, "\x86\x03"), 2)), 30, 40},
      {"clap larger than the picture",
       HeifItems(props, item1 + BE16(1), ipma(entry(1, "\x81\x88"), 1)), 98, 64},
      {"clap without denominator",
       HeifItems(props, item1 + BE16(1), ipma(entry(1, "\x81\x89\x83"), 1)), 64, 98},
      {"index past the properties", HeifItems(props, item1 + BE16(1), ipma(entry(1, "\x81\x8A\x7F"), 1)),
       98, 64},
      {"32-bit item IDs and 16-bit indices",
       HeifItems(props, std::string("\x01\0\0\0", 4) + BE32(0x10001),
                 ipma(BE32(0x10001) + "\x02" + BE16(0x8001) + BE16(0x0003), 1),
                 std::string("\x01\0\0\x01", 4)),
       64, 98},
      {"ipma cut short", HeifItems(props, item1 + BE16(1), ipma(entry(1, "\x81\x82\x83"), 1).substr(0, 7)),
       98, 64},
  };
  // Traces: clap 97x61 then 90 degrees gives 61x97; 90 degrees first gives 64x98, then clap gives
  // 61x97. clap 99 wider than 98 and clap with denominator 0 are skipped, as are indices 10 and
  // 127 past the nine properties. The 32-bit case uses index 1 and then index 3, the 90-degree
  // turn, giving 64x98; ImageCount is the number of extents, 2.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectResults(Read(c.file, "heic"), iifHEIF, c.width, c.height, 0, 0, 2, 0);
  }

  const struct {
    const char* file;
    int32_t width, height;
  } files[] = {
      {"heif_98x64.heic", 98, 64},
      {"heif_clap.heic", 97, 61},
      {"heif_clap_irot90.heic", 61, 97},
      {"heif_irot270.heic", 64, 98},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.file);
    TImageInfo info;
    // The files sit under the test data folder, compiled in as QUENDEL_TEST_DATA.
    ASSERT_TRUE(info.ReadFromFile(std::string(QUENDEL_TEST_DATA "/fileinfo/") + f.file));
    EXPECT_EQ(info.Format, iifHEIF);
    EXPECT_EQ(info.Width, f.width);
    EXPECT_EQ(info.Height, f.height);
  }
}

// libheif stores a picture whose sides are not multiples of its tile as a grid of
// one padded tile: the primary item, the grid, has an extent of its own, smaller
// than the tile's. heif-info, exiftool and identify give 97 x 61 for the file.
TEST(ImageInfo, HeifPrimaryItemOwnExtent) {
  // Properties: 1 ispe 98 x 64 of the tile, 2 ispe 97 x 61, 3 ispe 0 x 61, 4 irot 90.
  const std::string props = Ispe(98, 64) + Ispe(97, 61) + Ispe(0, 61) + Irot(1);
  // Item 1 is the tile with the 98x64 extent as its essential property; the primary item has the
  // given indices; the entry count is 2.
  auto file = [&](uint16_t APrimary, const std::string& AIndices) {
    const std::string tile = BE16(1) + "\x01\x81";
    return HeifItems(props, std::string(4, '\0') + BE16(APrimary),
                     BE32(2) + tile + BE16(2) + static_cast<char>(AIndices.size()) + AIndices);
  };
  const struct {
    const char* name;
    std::string file;
    int32_t width, height;
  } cases[] = {
      {"the grid's own extent", file(2, "\x02"), 97, 61},
      {"marked essential, then turned", file(2, "\x82\x04"), 61, 97},
      // Else the largest extent stands for the picture.
      {"no extent of its own", file(2, "\x04"), 64, 98},
      {"a side of 0", file(2, "\x03"), 98, 64},
      {"a side of 0, then a whole extent", file(2, "\x03\x02"), 97, 61},
      {"an item with no properties", file(3, "\x02"), 98, 64},
  };
  // The primary's own extent wins: 97x61, or 61x97 after the 90-degree turn. Without one, or with
  // a side of 0, the largest extent, 98x64, stands in, turned to 64x98 where the item has the
  // turn. A primary item absent from the associations gives 98x64; ImageCount counts the three
  // extents.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectResults(Read(c.file, "heic"), iifHEIF, c.width, c.height, 0, 0, 3, 0);
  }

  // heif-enc -q 10 of a 97 x 61 picture; the tile's ispe comes first.
  TImageInfo info;
  // A real grid file, where the tile's extent comes before the primary item's smaller one.
  ASSERT_TRUE(info.ReadFromFile(QUENDEL_TEST_DATA "/fileinfo/heif_grid_97x61.heic"));
  EXPECT_EQ(info.Format, iifHEIF);
  EXPECT_EQ(info.Width, 97);
  EXPECT_EQ(info.Height, 61);
  EXPECT_EQ(info.ImageCount, 2);
}

// OS/2 bitmaps that ImageMagick wrote as BMP2 (12-byte core header); exiftool gives
// these sizes and bit depths. The one-pixel file ends before 40 header bytes would.
TEST(ImageInfo, Os2Bitmaps) {
  const struct {
    const char* file;
    int32_t width, height, depth;
  } files[] = {
      {"os2_1x1.bmp", 1, 1, 24},
      {"os2_300x2.bmp", 300, 2, 1},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.file);
    TImageInfo info;
    ASSERT_TRUE(info.ReadFromFile(std::string(QUENDEL_TEST_DATA "/fileinfo/") + f.file));
    // Colour space 1, one image and quality 100, as for BMPs with the 40-byte header.
    ExpectResults(info, iifBMP, f.width, f.height, f.depth, 1, 1, 100);
  }
}

// Ten thousand containers of the same kind, one after another or one inside
// the other: each inner walk runs on to the end of the file, so only the
// shared budget of box headers keeps these from costing the square of that.
TEST(ImageInfo, BoxWalksOverManyContainersEnd) {
  // AHeader (a box header and what goes before its content) ten thousand
  // times, each box holding all that follows it and then AInner.
  auto nested = [](const std::string& AType, size_t AExtra, const std::string& AInner) {
    std::string s;
    for (uint32_t i = 0; i < 10000; ++i) {
      // Box i's size is 8 + AExtra times the 10000 − i headers from it on, plus AInner, so it
      // covers all later headers and the inner box; the outermost jp2h is 80,000 bytes plus the
      // inner header box.
      s += BE32(static_cast<uint32_t>((8 + AExtra) * (10000 - i) + AInner.size())) + AType +
           std::string(AExtra, '\0');
    }
    return s + AInner;
  };
  std::string repeatedJp2h, repeatedMeta;
  for (int i = 0; i < 10000; ++i) {
    // Ten thousand empty boxes one after the other, with the real content after the last of them.
    repeatedJp2h += Box("jp2h", "");
    repeatedMeta += FullBox("meta", "");
  }
  const std::string nestedJp2h = nested("jp2h", 0, Jp2Ihdr(64, 32));
  const std::string nestedMeta = nested("meta", 4, "");
  const std::string properties = Box("iprp", Box("ipco", Ispe(64, 32)));
  const struct {
    const char* name;
    std::string file;
    const char* ext;
    bool ok;
  } cases[] = {
      {"repeated jp2h", kJP2Signature + Jp2Ftyp("jp2 ") + repeatedJp2h + Jp2Ihdr(64, 32), "jp2",
       true},
      {"nested jp2h", kJP2Signature + Jp2Ftyp("jp2 ") + nestedJp2h, "jp2", false},
      {"repeated meta", Box("ftyp", "mif1" + BE32(0)) + repeatedMeta + properties, "heic", true},
      {"nested meta", Box("ftyp", "mif1" + BE32(0)) + nestedMeta, "heic", false},
  };
  // The repeated layouts still reach their size; the nested ones exhaust the shared budget of box
  // headers before reaching the innermost box, so their size is never found.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TImageInfo info = Read(c.file, c.ext);
    EXPECT_EQ(info.Width == 64 && info.Height == 32, c.ok);
  }
}

// ---- PNM, XBM, XPM ----

TEST(ImageInfo, PortableAnyMaps) {
  const std::string pixels(64, '\x7F');
  const struct {
    const char* name;
    std::string file;
    bool ok;
    TImageInfoFormat format;
    int32_t width, height, depth, space;
  } cases[] = {
      {"PPM with a comment", "P6\n# made by hand\n640 480\n255\n" + pixels, true, iifPPM, 640, 480,
       24, 1},
      {"PPM of 16 bits", "P6\n640 480\n65535\n" + pixels, true, iifPPM, 640, 480, 32, 1},
      {"plain PPM, comment after a number", "P3 4 # width\n 2 255\n1 2 3", true, iifPPM, 4, 2, 24,
       1},
      {"PGM over lines with tabs", "P5\n\t640\t\n480\n\t255\n" + pixels, true, iifPGM, 640, 480, 8,
       7},
      {"PGM in one line", "P5 640 480 255\n" + pixels, true, iifPGM, 640, 480, 8, 7},
      {"PGM of 16 bits, blanks in runs", "P2    640   480  1000\n", true, iifPGM, 640, 480, 16,
       7},
      {"PBM", "P4\n33 17\n" + pixels, true, iifPBM, 33, 17, 1, 8},
      {"PAM",
       "P7\nWIDTH 227\nHEIGHT 149\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" + pixels,
       true, iifPAM, 227, 149, 4, 0},
      {"PAM without DEPTH", "P7\nWIDTH 3\nHEIGHT 5\nMAXVAL 255\nENDHDR\n", true, iifPAM, 3, 5, 32,
       0},
      {"PFM grey", "Pf\n10 20\n-1.0\n" + pixels, true, iifPFM, 10, 20, 1, 7},
      {"PFM colour", "PF\n10 20\n-1.0\n" + pixels, true, iifPFM, 10, 20, 24, 1},
      {"a NUL ends the header", std::string("P6\n640\0 480 255\n", 16), true, iifPPM, 640, 0, 24,
       1},
      {"P9", "P9\n640 480 255\n", false, iifUnknow, 0, 0, 0, 0},
      {"7 bytes", "P6 1 1\n", false, iifUnknow, 0, 0, 0, 0},
  };
  // A maxval of 65535 gives depth 32 for PPM and 1000 gives 16 for PGM; PAM takes DEPTH and 32
  // without it; Pf gives 1 and PF 24. A NUL ends the header with the height still 0, yet the read
  // succeeds.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TInfoMemorySource source(c.file);
    TImageInfo info;
    EXPECT_EQ(info.ReadFromStream(source, "pnm"), c.ok);
    // On success count 1 and quality 100; a failure leaves both at 0.
    ExpectResults(info, c.format, c.width, c.height, c.depth, c.space, c.ok ? 1 : 0,
                  c.ok ? 100 : 0);
  }
}

std::string XbmFile(const std::string& AName, int AWidth, int AHeight,
                    const std::string& ABreak = "\n") {
  // Width and height defines, then a three-byte bits array, each line ended by ABreak so the tests
  // can vary the line break.
  return "#define " + AName + "_width " + std::to_string(AWidth) + ABreak + "#define " + AName +
         "_height " + std::to_string(AHeight) + ABreak + "static unsigned char " + AName +
         "_bits[] = {" + ABreak + "   0x00, 0xff, 0x0f };" + ABreak;
}

TEST(ImageInfo, XBitmaps) {
  // A CR LF anywhere makes CR LF the only line break: the LF-only lines run together.
  const std::string mixed = "#define m_width 16\r\n#define m_height 8\n#define n_width 4\r\n"
                            "  #define n_height 2  \r\nstatic char m_bits[] = { 0 };\n";
  // The CR of a CR LF ends one block of the read and the LF begins the next.
  std::string straddling = "/*" + std::string(65536 - 5, '*') + "*/\r\n" +
                           XbmFile("s", 7, 9, "\r\n");
  ASSERT_EQ(straddling.find('\r'), 65535u);
  const struct {
    const char* name;
    std::string file;
    bool ok;
    int32_t width, height, count;
  } cases[] = {
      {"one bitmap", XbmFile("test", 16, 16), true, 16, 16, 1},
      {"two bitmaps", XbmFile("a", 16, 16) + XbmFile("b", 8, 4), true, 16, 16, 2},
      {"CR line breaks", XbmFile("c", 5, 6, "\r"), true, 5, 6, 1},
      {"mixed line breaks", mixed, true, 16, 2, 1},
      {"a CR LF across blocks", straddling, true, 7, 9, 1},
      {"value not a number", "#define x_width 1O\n#define x_height 2\n\n", false, 0, 2, 0},
      {"two blanks before the value", "#define x_width  5\n#define x_height 2\n\n", false, 0, 2, 0},
      {"no height", "#define x_width 5\n\n\n", false, 5, 0, 1},
      {"two lines", "#define x_width 5\n#define x_height 2", false, 0, 0, 0},
  };
  // In the mixed case the m_height line and the LF-only line after it form one line whose value is
  // not taken, and the indented n_height line gives 2. A letter O in the value or two blanks
  // before it fails the width; "no height" keeps width 5 and count 1, and two lines with no final
  // break give nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TInfoMemorySource source(c.file);
    TImageInfo info;
    EXPECT_EQ(info.ReadFromStream(source, "xbm"), c.ok);
    EXPECT_EQ(info.Width, c.width);
    EXPECT_EQ(info.Height, c.height);
    EXPECT_EQ(info.ImageCount, c.count);
    EXPECT_EQ(info.Format, c.ok ? iifXBM : iifUnknow);
    EXPECT_EQ(info.ColorDepth, c.ok ? 1 : 0);
    EXPECT_EQ(info.ColorSpace, c.ok ? 8 : 0);
  }
}

std::string Xpm3(const std::string& AValues, const std::vector<std::string>& AColours,
                 const std::string& ABreak = "\n") {
  // The header, then the values line in quotes; each line ends in ABreak so CR LF files can be
  // built.
  std::string s = "/* XPM */" + ABreak + "static char *x[] = {" + ABreak +
                  "/* columns rows colors chars-per-pixel */" + ABreak + "\"" + AValues + "\"," +
                  ABreak;
  // A comment goes in as it is, the colours quoted.
  for (const std::string& colour : AColours) {
    // A comment line is written without quotes, so it sits among the colour lines without counting
    // as one.
    s += colour.starts_with("/*") ? colour + ABreak : "\"" + colour + "\"," + ABreak;
  }
  // Two pixel rows and the closing brace; the last row has no comma.
  return s + "\"..++\"," + ABreak + "\"++..\"" + ABreak + "};" + ABreak;
}

TEST(ImageInfo, XPixmaps) {
  const struct {
    const char* name;
    std::string file;
    bool ok;
    int32_t width, height, depth, space;
  } cases[] = {
      {"XPM3 with None and hex", Xpm3("32 32 3 1", {"  c None", ". c #FF0000", "+ c #00FF00"}),
       true, 32, 32, 32, 1},
      {"XPM3 with names only", Xpm3("32 32 2 1", {". c red", "+ c blue"}), true, 32, 32, 0, 9},
      {"XPM3 with percent colours", Xpm3("4 2 2 1", {". c %50", "+ c #000"}), true, 4, 2, 24, 3},
      {"XPM3, CR LF", Xpm3("4 2 2 1", {". c #FFF", "+ c #000"}, "\r\n"), true, 4, 2, 24, 1},
      // A comment among the colours moves the last colour line on.
      {"XPM3, a comment among the colours",
       Xpm3("4 2 2 1", {". c red", "/* the hex one */", "+ c #000"}), true, 4, 2, 24, 1},
      {"XPM3, colours past the count are not read", Xpm3("4 2 1 1", {". c red", "+ c #000"}),
       true, 4, 2, 0, 9},
      {"XPM3, a colour count of 2^31-1", Xpm3("4 2 2147483647 1", {". c #FFF"}), true, 4, 2, 24,
       1},
      {"XPM3, values line of three numbers", Xpm3("32 32 3", {". c #FF0000"}), false, 0, 0, 0, 0},
      {"XPM3 without a size", Xpm3("x 32 3 1", {". c #FF0000"}), false, 0, 0, 0, 0},
      {"XPM2 with hex", "! XPM2\n16 8 2 1\n. c #FFFFFF\n# c #000000\n................\n", true, 16,
       8, 24, 1},
      {"XPM2 with three values", "! XPM2\n16 8 2\n. c #FFFFFF\n", false, 0, 0, 0, 0},
      {"XPM1",
       "#define XFACE_format 1\n#define XFACE_width 48\n#define XFACE_height 24\n"
       "#define XFACE_ncolors 2\nstatic char *XFACE_colors[] = {\n\"a\", \"#ffffff\",\n};\n",
       true, 48, 24, 24, 1},
      {"something else", "/* XPN */\n\"4 2 2 1\"\n\". c #FFF\"\n", false, 0, 0, 0, 0},
  };
  // None with hex gives depth 32, hex alone 24 and space 1, names alone depth 0 and space 9, a
  // percent colour 24 and space 3. A colour count of 1 reads only the first colour; a count of
  // 2^31-1 reads the colours present. A values line with three numbers fails.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TInfoMemorySource source(c.file);
    TImageInfo info;
    EXPECT_EQ(info.ReadFromStream(source, "xpm"), c.ok);
    ExpectResults(info, c.ok ? iifXPM : iifUnknow, c.width, c.height, c.depth, c.space,
                  c.ok ? 1 : 0, c.ok ? 100 : 0);
  }
}

}  // namespace
