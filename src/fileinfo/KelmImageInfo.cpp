#include "fileinfo/KelmImageInfo.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <unordered_set>
#include <vector>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <utility>

#include "fileinfo/KelmExifReader.h"

namespace {

// A size or count a header stores in 32 unsigned bits; above the signed range
// it is invalid and counts as 0.
int32_t SignedOrZero(uint32_t AValue) {
  return AValue > 0x7FFFFFFFu ? 0 : static_cast<int32_t>(AValue);
}

// ASum + AAdd held at the largest 32-bit value instead of overflowing.
int32_t SaturatedAdd(int32_t ASum, int64_t AAdd) {
  return static_cast<int32_t>(std::min<int64_t>(int64_t{ASum} + AAdd, INT32_MAX));
}

// One byte at the cursor, or AKeep when the source has ended (a plain read
// leaves its target as it was).
uint8_t PlainByte(TInfoSource& ASource, uint8_t AKeep) {
  uint8_t b = AKeep;
  ASource.Read(&b, 1);
  return b;
}

// Big-endian 16 bits at the cursor; bytes past the end count as 0.
uint16_t ReadWordBE(TInfoSource& ASource) {
  const uint8_t hi = PlainByte(ASource, 0);
  const uint8_t lo = PlainByte(ASource, 0);
  return static_cast<uint16_t>(hi << 8 | lo);
}

// A failure the image readers raise themselves (a table past the end).
class EImageRangeError : public EInfoError {
 public:
  using EInfoError::EInfoError;
  const char* ClassName() const override { return "ERangeError"; }
};

// The bytes of a GIF colour table whose size field (the low three bits of
// its packed byte) is AField.
uint64_t GIFColorTableSize(uint8_t APacked) { return 3u << ((APacked & 7) + 1); }

// Skips GIF data sub-blocks up to and including the zero-length one; False
// when they run past the end.
bool SkipGIFSubBlocks(TInfoSource& ASource) {
  for (;;) {
    uint8_t n = 0;
    if (ASource.Read(&n, 1) != 1) return false;
    if (n == 0) return true;
    if (ASource.Remaining() < n) return false;
    ASource.Skip(n);
  }
}

}  // namespace

// ---- Detection ----

TImageInfoFormat DetectImageFormat(TInfoSource& ASource) {
  if (ASource.Size() < 15) return iifUnknow;
  uint8_t buf[15] = {};
  if (ASource.ReadAt(0, buf, sizeof buf) != sizeof buf) return iifUnknow;
  const TByteView b(buf, sizeof buf);
  auto is = [&](uint64_t AAt, std::string_view AText, TImageInfoFormat AFormat) {
    return b.Equals(AAt, AText) ? AFormat : iifUnknow;
  };
  using namespace std::string_view_literals;
  switch (buf[0]) {
    case 0x00: {
      // Three tests in turn, each able to replace the answer of the one before;
      // a failing comparison ends the detection with the answer so far.
      TImageInfoFormat answer = iifUnknow;
      if (buf[2] == 0x01 || buf[2] == 0x02) {
        const bool ico = buf[2] == 0x01;
        if (!b.Equals(0, ico ? "\0\0\x01\0"sv : "\0\0\x02\0"sv)) return answer;
        answer = ico ? iifICO : iifCUR;
      }
      if (buf[4] == 'J' || buf[4] == 'j') {
        const bool jxl = buf[4] == 'J';
        if (!b.Equals(0, jxl ? "\0\0\0\x0CJXL \r\n\x87\n"sv : "\0\0\0\x0CjP  \r\n\x87\n"sv)) {
          return answer;
        }
        answer = jxl ? iifJXL : iifJ2K;
      }
      const std::pair<const char*, TImageInfoFormat> brands[] = {
          {"ftypavif", iifAVIF}, {"ftypmif1", iifHEIC}, {"ftypheic", iifHEIF}};
      for (const auto& [brand, format] : brands) {
        if (buf[8] != static_cast<uint8_t>(brand[4])) continue;
        if (!b.Equals(4, brand)) return answer;
        answer = format;
      }
      return answer;
    }
    case '!': return is(0, "! XPM2", iifXPM);
    case '/': return is(0, "/* XPM */", iifXPM);
    case '8': return is(0, "8BPS", iifPSD);
    case 'B': return is(0, "BM", iifBMP);
    case 'G':
      if (!b.Equals(0, "GIF8") || (buf[4] != '7' && buf[4] != '9')) return iifUnknow;
      return buf[5] == 'a' ? iifGIF : iifUnknow;
    case 'I': return is(0, "II*\0"sv, iifTIFF);
    case 'M': return is(0, "MM\0*"sv, iifTIFF);
    case 'P':
      switch (buf[1]) {
        case '1': case '4': return iifPBM;
        case '2': case '5': return iifPGM;
        case '3': case '6': return iifPPM;
        case '7': return iifPAM;
        case 'F': case 'f': return iifPFM;
        default: return iifUnknow;
      }
    case 'R': return b.Equals(0, "RIFF") && b.Equals(8, "WEBP") ? iifWEBP : iifUnknow;
    case 'i': return is(0, "icns", iifICNS);
    case 0x89: return is(0, "\x89PNG\r\n\x1A\n", iifPNG);
    case 0x8A: return is(0, "\x8AMNG\r\n\x1A\n", iifMNG);
    case 0x8B: return is(0, "\x8BJNG\r\n\x1A\n", iifJNG);
    case 0xFF:
      if (buf[1] == 0x0A) return iifJXL;
      return buf[1] == 0xD8 ? iifJPG : iifUnknow;
    default: return iifUnknow;
  }
}

TImageInfoFormat DetectImageFormat(const std::string& AFileName) {
  TInfoFileSource source(AFileName);
  return DetectImageFormat(source);
}

std::string ImageColorSpaceToStr(int32_t ACode) {
  static const char* const kNames[] = {
      "Unknown",       "RGB",       "CMYK",    "HSV",          "Lab",
      "YCbCr",         "YCC",       "GrayScale", "BlackAndWhite", "Palette",
      "TransparencyMask", "Bitmap", "Indexed", "MultiChannel", "Duotone",
      "CalibratedRGB", "WindowsColorSpace", "ProfileLinked", "ProfileEmbedded"};
  if (ACode < 0 || ACode >= static_cast<int32_t>(std::size(kNames))) return "Unknown";
  return kNames[ACode];
}

// ---- The facade ----

TImageInfo::TImageInfo(const std::string& AFileName) {
  Clear();
  if (!AFileName.empty()) ReadFromFile(AFileName);
}

void TImageInfo::Clear() {
  FileName.clear();
  ResolutionUnit = resolutionUnitUnknown;
  Width = 0;
  Height = 0;
  AspectRatioFactor = 0.0;
  AspectRatioStr.clear();
  ColorDepth = 0;
  ColorSpace = 0;
  Format = iifUnknow;
  XResolution = 0;
  YResolution = 0;
  ImageCount = 0;
  Quality = 0;
  Error.clear();
}

bool TImageInfo::ReadFromFile(const std::string& AFileName) {
  Clear();
  const std::string ext = ASCIIUpperCase(ExtractFileExtNoDot(AFileName));
  struct stat st {};
  if (::stat(AFileName.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return false;
  FileName = AFileName;
  try {
    TInfoFileSource source(AFileName);
    return Dispatch(source, ext);
  } catch (const std::exception& e) {
    Error = FormatInfoError(e);
    return false;
  }
}

bool TImageInfo::ReadFromStream(TInfoSource& ASource, std::string_view AExtension) {
  Clear();
  try {
    return Dispatch(ASource, ASCIIUpperCase(AExtension));
  } catch (const std::exception& e) {
    Error = FormatInfoError(e);
    return false;
  }
}

bool TImageInfo::ReadWith(TReader AReader, TInfoSource& ASource) {
  ASource.Seek(0);
  return (this->*AReader)(ASource);
}

bool TImageInfo::Dispatch(TInfoSource& ASource, std::string_view AExtension) {
  static const std::pair<std::string_view, TReader> kByExtension[] = {
      {"XPM", &TImageInfo::ReadXPM},      {"XBM", &TImageInfo::ReadXBM},
      {"WEBP", &TImageInfo::ReadWebP},    {"TIFF", &TImageInfo::ReadTIFF},
      {"TIF", &TImageInfo::ReadTIFF},     {"TGA", &TImageInfo::ReadTGA},
      {"PSD", &TImageInfo::ReadPSD},      {"PPM", &TImageInfo::ReadPNM},
      {"PNM", &TImageInfo::ReadPNM},      {"PNG", &TImageInfo::ReadPNG},
      {"PGM", &TImageInfo::ReadPNM},      {"PFM", &TImageInfo::ReadPNM},
      {"PDD", &TImageInfo::ReadPSD},      {"PBM", &TImageInfo::ReadPNM},
      {"PAM", &TImageInfo::ReadPNM},      {"MNG", &TImageInfo::ReadMNG},
      {"JXL", &TImageInfo::ReadJPEGXL},   {"JPX", &TImageInfo::ReadJPEG2000},
      {"JPM", &TImageInfo::ReadJPEG2000}, {"JPG", &TImageInfo::ReadJPEG},
      {"JPEG", &TImageInfo::ReadJPEG},    {"JPE", &TImageInfo::ReadJPEG},
      {"JPC", &TImageInfo::ReadJPEG2000}, {"JP2", &TImageInfo::ReadJPEG2000},
      {"JNG", &TImageInfo::ReadJNG},      {"JIF", &TImageInfo::ReadJPEG},
      {"JFIF", &TImageInfo::ReadJPEG},    {"J2K", &TImageInfo::ReadJPEG2000},
      {"J2C", &TImageInfo::ReadJPEG2000}, {"ICO", &TImageInfo::ReadICO},
      {"ICNS", &TImageInfo::ReadICNS},    {"HEIF", &TImageInfo::ReadHEIF},
      {"HEIC", &TImageInfo::ReadHEIF},    {"GIF", &TImageInfo::ReadGIF},
      {"DIP", &TImageInfo::ReadBMP},      {"CUR", &TImageInfo::ReadICO},
      {"BMP", &TImageInfo::ReadBMP},      {"AVIF", &TImageInfo::ReadHEIF}};
  bool ok = false;
  TReader byExtension = nullptr;
  for (const auto& [ext, reader] : kByExtension) {
    if (ext == AExtension) {
      byExtension = reader;
      ok = ReadWith(reader, ASource);
      break;
    }
  }
  if (!ok) {
    TReader reader = nullptr;
    switch (DetectImageFormat(ASource)) {
      case iifJPG: reader = &TImageInfo::ReadJPEG; break;
      case iifPNG: reader = &TImageInfo::ReadPNG; break;
      case iifBMP: reader = &TImageInfo::ReadBMP; break;
      case iifGIF: reader = &TImageInfo::ReadGIF; break;
      case iifTIFF: reader = &TImageInfo::ReadTIFF; break;
      case iifICO:
      case iifCUR: reader = &TImageInfo::ReadICO; break;
      case iifPSD: reader = &TImageInfo::ReadPSD; break;
      case iifTGA: reader = &TImageInfo::ReadTGA; break;
      case iifWEBP: reader = &TImageInfo::ReadWebP; break;
      case iifPBM:
      case iifPGM:
      case iifPPM:
      case iifPAM:
      case iifPFM: reader = &TImageInfo::ReadPNM; break;
      case iifICNS: reader = &TImageInfo::ReadICNS; break;
      case iifMNG: reader = &TImageInfo::ReadMNG; break;
      case iifJNG: reader = &TImageInfo::ReadJNG; break;
      case iifJ2K: reader = &TImageInfo::ReadJPEG2000; break;
      case iifJXL: reader = &TImageInfo::ReadJPEGXL; break;
      case iifXPM: reader = &TImageInfo::ReadXPM; break;
      case iifXBM: reader = &TImageInfo::ReadXBM; break;
      case iifAVIF:
      case iifHEIC:
      case iifHEIF: reader = &TImageInfo::ReadHEIF; break;
      case iifUnknow: break;
    }
    // A reader that has failed on these bytes fails again; a second run would
    // only add its counts to those of the first.
    ok = reader != nullptr && reader != byExtension && ReadWith(reader, ASource);
  }
  if (Width >= 1 && Height >= 1) {
    AspectRatioFactor = static_cast<double>(std::max(Width, Height)) / std::min(Width, Height);
    AspectRatioStr = FormatAspectRatio(Width, Height, 2, true, ":");
  }
  return ok;
}

// ---- JPEG, PNG, MNG, JNG, GIF ----

bool TImageInfo::ReadJPEG(TInfoSource& ASource) {
  const uint64_t size = ASource.Size();
  if (size <= 8) return false;
  const uint64_t limit = size - 8;
  uint8_t soi[2] = {};
  ASource.Read(soi, 2);
  if (soi[0] != 0xFF || soi[1] != 0xD8) return false;
  uint8_t prefix = PlainByte(ASource, 0);
  while (ASource.Position() < limit && prefix == 0xFF) {
    const uint8_t marker = PlainByte(ASource, 0);
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9)) {
      ASource.Skip(1);
      prefix = PlainByte(ASource, prefix);
      continue;
    }
    if (marker == 0xFF) {
      // A fill byte: it is the prefix of the marker code that follows.
      continue;
    }
    if (marker >= 0xC0 && marker <= 0xC3) {
      ASource.Skip(3);
      Height = ReadWordBE(ASource);
      Width = ReadWordBE(ASource);
      ColorDepth = PlainByte(ASource, 0) * 8;
      Format = iifJPG;
      ImageCount = 1;
      const long double pixels = static_cast<long double>(uint64_t(Width) * uint64_t(Height));
      // Without pixels there is no estimate; the size read stands.
      Quality = pixels > 0 ? RoundHalfEvenToInt32(static_cast<double>(
                                 static_cast<long double>(size) / (pixels / 1.7L) * 100.0L))
                           : 0;
      return true;
    }
    // Every other segment has a length that counts itself; the next marker
    // follows it, always after the current one.
    const uint64_t start = ASource.Position();
    if (marker == 0xE0) {
      const uint16_t length = ReadWordBE(ASource);
      ASource.Skip(7);
      const uint8_t units = PlainByte(ASource, 0);
      if (ResolutionUnit == resolutionUnitUnknown) {
        if (units == 1) ResolutionUnit = resolutionUnitInch;
        if (units == 2) ResolutionUnit = resolutionUnitCentimeter;
      }
      const uint16_t x = ReadWordBE(ASource);
      if (XResolution == 0) XResolution = x;
      const uint16_t y = ReadWordBE(ASource);
      if (YResolution == 0) YResolution = y;
      ASource.Seek(start + length);
    } else if (marker == 0xE1) {
      TExifReader exif;
      exif.ReadFromStream(ASource, static_cast<int64_t>(start) - 2);
      if (exif.XResolution > 0 && XResolution == 0) {
        XResolution = RoundHalfEvenToInt32(exif.XResolution);
      }
      if (exif.YResolution > 0 && YResolution == 0) {
        YResolution = RoundHalfEvenToInt32(exif.YResolution);
      }
      if (exif.XResolution > 0 || exif.YResolution > 0) {
        ResolutionUnit = exif.ResolutionUnitAsTResolutionUnit();
      }
      ASource.Seek(start);
      ASource.Seek(start + ReadWordBE(ASource));
    } else {
      ASource.Seek(start + ReadWordBE(ASource));
    }
    prefix = PlainByte(ASource, prefix);
  }
  return false;
}

bool TImageInfo::ReadPNG(TInfoSource& ASource) {
  uint8_t h[26] = {};
  ASource.ReadAt(0, h, sizeof h);
  const TByteView b(h, sizeof h);
  if (!b.Equals(0, "\x89PNG\r\n\x1A\n")) return false;
  Width = SignedOrZero(b.U32BE(16));
  Height = SignedOrZero(b.U32BE(20));
  const int32_t depth = h[24];
  const uint8_t type = h[25];
  switch (type) {
    case 2: ColorDepth = depth * 3; break;
    case 4: ColorDepth = depth * 2; break;
    case 6: ColorDepth = depth * 4; break;
    default: ColorDepth = depth; break;
  }
  if (type == 0 || type == 4) ColorSpace = 7;
  if (type == 2 || type == 3 || type == 6) ColorSpace = 1;
  ImageCount = 1;
  if (Width < 1 || Height < 1) return false;
  Format = iifPNG;
  return true;
}

bool TImageInfo::ReadMNG(TInfoSource& ASource) {
  uint8_t h[36] = {};
  ASource.ReadAt(0, h, sizeof h);
  const TByteView b(h, sizeof h);
  if (!b.Equals(0, "\x8AMNG\r\n\x1A\n")) return false;
  Width = SignedOrZero(b.U32BE(16));
  Height = SignedOrZero(b.U32BE(20));
  ImageCount = SignedOrZero(b.U32BE(32));
  if (Width < 1 || Height < 1) return false;
  Format = iifMNG;
  return true;
}

bool TImageInfo::ReadJNG(TInfoSource& ASource) {
  uint8_t h[32] = {};
  const size_t n = ASource.ReadAt(0, h, sizeof h);
  const TByteView b(h, sizeof h);
  if (!b.Equals(0, "\x8BJNG\r\n\x1A\n")) return false;
  if (n < sizeof h || !b.Equals(12, "JHDR")) return false;
  Width = SignedOrZero(b.U32BE(16));
  Height = SignedOrZero(b.U32BE(20));
  ColorDepth = h[25];
  if (h[24] == 8 || h[24] == 12) ColorSpace = 7;
  if (h[24] == 10 || h[24] == 14) ColorSpace = 5;
  ImageCount = 1;
  Quality = 100;
  if (Width < 1 || Height < 1) return false;
  Format = iifJNG;
  return true;
}

bool TImageInfo::ReadGIF(TInfoSource& ASource) {
  uint8_t h[13] = {};
  ASource.Read(h, sizeof h);
  const TByteView b(h, sizeof h);
  if (!b.Equals(0, "GIF89a") && !b.Equals(0, "GIF87a")) return false;
  const uint8_t packed = h[10];
  ColorDepth = (packed & 7) + 1;
  Width = b.U16LE(6);
  Height = b.U16LE(8);
  if (packed & 0x80) {
    const uint64_t table = GIFColorTableSize(packed);
    if (ASource.Remaining() < table) {
      throw EImageRangeError("Global color table reaches past the end of the file");
    }
    ASource.Skip(table);
  }
  ColorSpace = 1;
  Quality = 100;
  ImageCount = 0;
  // Count the image descriptors by walking the blocks; a broken structure
  // keeps the count so far. Every step moves forward.
  for (bool walking = true; walking;) {
    uint8_t introducer = 0;
    if (ASource.Read(&introducer, 1) != 1) break;
    switch (introducer) {
      case 0x21:  // extension: label, then sub-blocks
        ASource.Skip(1);
        walking = SkipGIFSubBlocks(ASource);
        break;
      case 0x2C: {  // image descriptor, local table, LZW code size, sub-blocks
        uint8_t d[9] = {};
        if (ASource.Read(d, sizeof d) != sizeof d) {
          walking = false;
          break;
        }
        ++ImageCount;
        if (d[8] & 0x80) {
          const uint64_t table = GIFColorTableSize(d[8]);
          if (ASource.Remaining() < table) {
            walking = false;
            break;
          }
          ASource.Skip(table);
        }
        ASource.Skip(1);
        walking = SkipGIFSubBlocks(ASource);
        break;
      }
      default:  // the trailer 0x3B, or a broken structure
        walking = false;
        break;
    }
  }
  if (Width < 1 || Height < 1) return false;
  Format = iifGIF;
  return true;
}

// ---- BMP, ICO, PSD, TGA, WebP ----

namespace {

// Pixels per metre as dots per inch.
int32_t PerMetreToPerInch(double AValue) { return RoundHalfEvenToInt32(AValue / 39.3701); }

}  // namespace

bool TImageInfo::ReadBMP(TInfoSource& ASource) {
  uint8_t h[74] = {};
  const size_t n = ASource.ReadAt(0, h, sizeof h);
  const TByteView b(h, sizeof h);
  if (n < 14 || !b.Equals(0, "BM")) return false;
  const uint32_t header = b.U32LE(14);
  // The OS/2 core header holds 16-bit sizes, planes and bits per pixel; a bitmap of
  // a few pixels ends before the 40 bytes of the Windows header would.
  const bool core = header == 12;
  if (n < (core ? 26u : 54u)) return false;
  if (core) {
    Width = b.U16LE(18);
    Height = b.U16LE(20);
    ColorDepth = b.U16LE(24);
  } else {
    Width = static_cast<int32_t>(b.U32LE(18));
    const int32_t height = static_cast<int32_t>(b.U32LE(22));
    // Bottom-up and top-down alike; the one height without a magnitude counts as none.
    Height = height == INT32_MIN ? 0 : (height < 0 ? -height : height);
    ColorDepth = b.U16LE(28);
  }
  Format = iifBMP;
  ImageCount = 1;
  Quality = 100;
  if (header > 16) {
    const int32_t x = static_cast<int32_t>(b.U32LE(38));
    const int32_t y = static_cast<int32_t>(b.U32LE(42));
    if (x > 0) {
      XResolution = PerMetreToPerInch(x);
      ResolutionUnit = resolutionUnitInch;
    }
    if (y > 0) {
      YResolution = PerMetreToPerInch(y);
      ResolutionUnit = resolutionUnitInch;
    }
  }
  if (header <= 40) {
    ColorSpace = 1;
    return true;
  }
  if (n < 74) return false;
  switch (b.U32LE(70)) {
    case 0: ColorSpace = 15; break;
    case 0x73524742: ColorSpace = 1; break;
    case 0x57696E20: ColorSpace = 16; break;
    case 0x4C494E4B: ColorSpace = 17; break;
    case 0x4D424544: ColorSpace = 18; break;
    default: break;
  }
  return true;
}

// The icon directory is read here: each entry's own image header, a PNG's or a
// bitmap's, gives its size; the first of the widest gives size and depth.
bool TImageInfo::ReadICO(TInfoSource& ASource) {
  const TImageInfoFormat format = DetectImageFormat(ASource);
  if (format != iifICO && format != iifCUR) return false;
  uint8_t head[6] = {};
  ASource.ReadAt(0, head, sizeof head);
  const uint32_t count = TByteView(head, sizeof head).U16LE(4);
  if (count == 0 || ASource.Size() < 6 + 16 * uint64_t{count}) return false;
  std::string dir(16 * size_t{count}, '\0');
  ASource.ReadAt(6, dir.data(), dir.size());
  const TByteView d(dir);
  struct TEntry {
    int32_t Width = 0, Height = 0, Depth = 0;
  };
  TEntry best;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t e = 16 * uint64_t{i};
    const uint64_t offset = d.U32LE(e + 12);
    // An image that does not lie wholly inside the file cannot be loaded.
    if (offset > ASource.Size() || d.U32LE(e + 8) > ASource.Size() - offset) return false;
    uint8_t image[26] = {};
    const size_t n = ASource.ReadAt(offset, image, sizeof image);
    const TByteView img(image, n);
    TEntry entry;
    if (img.Equals(0, "\x89PNG\r\n\x1A\n")) {
      if (n < 26) return false;
      entry.Width = SignedOrZero(img.U32BE(16));
      entry.Height = SignedOrZero(img.U32BE(20));
      const int32_t channels[] = {1, 0, 3, 1, 2, 0, 4};
      entry.Depth = image[25] < std::size(channels) ? image[24] * channels[image[25]] : 0;
    } else if (n >= 16 && img.U32LE(0) >= 40) {
      // A bitmap's height counts the image and its mask.
      entry.Width = std::max(0, static_cast<int32_t>(img.U32LE(4)));
      entry.Height = std::max(0, static_cast<int32_t>(img.U32LE(8)) / 2);
      entry.Depth = img.U16LE(14);
    } else {
      return false;
    }
    if (i == 0 || entry.Width > best.Width) best = entry;
  }
  switch (best.Depth) {
    case 1: case 4: case 8: case 15: case 16: case 24: case 32: break;
    default: best.Depth = 0; break;
  }
  Width = best.Width;
  Height = best.Height;
  ColorDepth = best.Depth;
  Format = format;
  ImageCount = static_cast<int32_t>(count);
  Quality = 100;
  return true;
}

bool TImageInfo::ReadPSD(TInfoSource& ASource) {
  if (ASource.Size() < 26) return false;
  uint8_t h[26] = {};
  ASource.ReadAt(0, h, sizeof h);
  const TByteView b(h, sizeof h);
  if (!b.Equals(0, "8BPS")) return false;
  Height = SignedOrZero(b.U32BE(14));
  Width = SignedOrZero(b.U32BE(18));
  ColorDepth = b.U16BE(22);
  switch (b.U16BE(24)) {
    case 0: ColorSpace = 11; break;
    case 1: ColorSpace = 7; break;
    case 2: ColorSpace = 12; break;
    case 3: ColorSpace = 1; break;
    case 4: ColorSpace = 2; break;
    case 7: ColorSpace = 13; break;
    case 8: ColorSpace = 14; break;
    case 9: ColorSpace = 4; break;
    default: break;
  }
  ImageCount = 1;
  Format = iifPSD;
  return true;
}

bool TImageInfo::ReadTGA(TInfoSource& ASource) {
  uint8_t h[18] = {};
  if (ASource.ReadAt(0, h, sizeof h) < sizeof h) return false;
  const TByteView b(h, sizeof h);
  Width = b.U16LE(12);
  Height = b.U16LE(14);
  ColorDepth = h[16];
  Format = iifTGA;
  ImageCount = 1;
  Quality = 100;
  switch (h[2]) {
    case 1: case 9: case 32: case 33: ColorSpace = 9; break;
    case 2: case 10: ColorSpace = 1; break;
    case 3: case 11: ColorSpace = 7; break;
    default: break;
  }
  return true;
}

bool TImageInfo::ReadWebP(TInfoSource& ASource) {
  if (ASource.Size() < 32) return false;
  uint8_t h[32] = {};
  ASource.ReadAt(0, h, sizeof h);
  const TByteView b(h, sizeof h);
  if (!b.Equals(0, "RIFF") || b.U32LE(4) == 0 || !b.Equals(8, "WEBP")) return false;
  // 14 bits from bit AFirstBit of the byte at APosition on, least significant first.
  auto bits14 = [&](uint64_t APosition, int AFirstBit) {
    return static_cast<int32_t>((b.U32LE(APosition) >> AFirstBit) & 0x3FFF);
  };
  if (b.Equals(12, "VP8X")) {
    Width = static_cast<int32_t>(b.U24LE(24)) + 1;
    Height = static_cast<int32_t>(b.U24LE(27)) + 1;
  } else if (b.Equals(12, "VP8L")) {
    Width = bits14(21, 0) + 1;
    Height = bits14(22, 6) + 1;
    ColorSpace = 1;
  } else if (b.Equals(12, "VP8 ")) {
    Width = bits14(26, 0);
    Height = bits14(28, 0);
    ColorSpace = 5;
  } else {
    return false;
  }
  ColorDepth = 24;
  Quality = 100;
  Format = iifWEBP;
  ImageCount = 1;
  return true;
}

// ---- TIFF, ICNS ----

bool TImageInfo::ReadTIFF(TInfoSource& ASource) {
  Width = 0;
  Height = 0;
  ColorDepth = 0;
  XResolution = 0;
  YResolution = 0;
  ResolutionUnit = resolutionUnitUnknown;
  uint8_t h[8] = {};
  ASource.ReadAt(0, h, sizeof h);
  const TByteView head(h, sizeof h);
  bool big = false;
  if (head.Equals(0, std::string_view("II*\0", 4))) {
    big = false;
  } else if (head.Equals(0, std::string_view("MM\0*", 4))) {
    big = true;
  } else {
    return false;
  }
  auto u16 = [&](const TByteView& AView, uint64_t AAt) {
    return big ? AView.U16BE(AAt) : AView.U16LE(AAt);
  };
  auto u32 = [&](const TByteView& AView, uint64_t AAt) {
    return big ? AView.U32BE(AAt) : AView.U32LE(AAt);
  };
  // Plain reads at a position: what lies past the end reads as zero.
  auto readAt = [&](uint64_t APos, size_t AN) {
    std::string bytes(AN, '\0');
    ASource.ReadAt(APos, bytes.data(), AN);
    return bytes;
  };
  const uint64_t first = u32(head, 4);
  if (first >= ASource.Size()) return false;
  const std::string countBytes = readAt(first, 2);
  const uint32_t count = u16(TByteView(countBytes), 0);
  const std::string entries = readAt(first + 2, 12 * size_t{count});
  const TByteView dir(entries);
  // More samples per pixel than any image has.
  constexpr uint64_t kMaxSamples = 256;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t at = 12 * uint64_t{i};
    const uint16_t tag = u16(dir, at);
    if (tag < 256) continue;
    const uint16_t type = u16(dir, at + 2);
    const uint32_t valueCount = u32(dir, at + 4);
    uint32_t value = 0;
    if (type == 3) value = u16(dir, at + 8);
    if (type == 4) value = u32(dir, at + 8);
    if (type == 5) {
      const std::string r = readAt(u32(dir, at + 8), 8);
      const uint32_t den = u32(TByteView(r), 4);
      value = den == 0 ? 0
                       : static_cast<uint32_t>(RoundHalfEvenToInt32(
                             static_cast<double>(u32(TByteView(r), 0)) / den));
    }
    switch (tag) {
      case 256: Width = SignedOrZero(value); break;
      case 257: Height = SignedOrZero(value); break;
      case 258: {
        if (valueCount == 1) {
          ColorDepth = static_cast<int32_t>(value);
          break;
        }
        // Only SHORT values are read, at most as many as an image has samples.
        if (type != 3) break;
        const uint64_t n = std::min<uint64_t>(valueCount, kMaxSamples);
        const std::string values =
            valueCount <= 2 ? std::string(dir.Bytes(at + 8, 4)) : readAt(u32(dir, at + 8), 2 * n);
        const TByteView v(values);
        int32_t depth = 0;
        for (uint64_t k = 0; k < n; ++k) depth += u16(v, 2 * k) & 0xFF;
        ColorDepth = SaturatedAdd(ColorDepth, depth);
        break;
      }
      case 262:
        switch (value) {
          case 0: case 1: ColorSpace = 8; break;
          case 2: ColorSpace = 1; break;
          case 3: ColorSpace = 9; break;
          case 4: ColorSpace = 10; break;
          case 5: ColorSpace = 2; break;
          case 6: ColorSpace = 5; break;
          case 8: case 9: case 10: ColorSpace = 4; break;
          default: break;
        }
        break;
      case 282: XResolution = static_cast<int32_t>(value); break;
      case 283: YResolution = static_cast<int32_t>(value); break;
      case 296:
        if (value == 2) ResolutionUnit = resolutionUnitInch;
        if (value == 3) ResolutionUnit = resolutionUnitCentimeter;
        break;
      default: break;
    }
  }
  // Count the chain of directories. One that points past the end or back into
  // the chain would be read again and again up to the limit: it ends at once.
  uint8_t next[4] = {};
  ASource.ReadAt(first + 2 + 12 * uint64_t{count}, next, sizeof next);
  ImageCount = 1;
  std::unordered_set<uint64_t> visited = {first};
  for (uint32_t offset = u32(TByteView(next, 4), 0); offset != 0;) {
    if (offset >= ASource.Size() || !visited.insert(offset).second) return false;
    uint8_t c[2] = {};
    ASource.ReadAt(offset, c, sizeof c);
    ASource.ReadAt(offset + 2 + 12 * uint64_t{u16(TByteView(c, 2), 0)}, next, sizeof next);
    offset = u32(TByteView(next, 4), 0);
    if (++ImageCount > 100000) return false;
  }
  if (Width < 1 || Height < 1) return false;
  Format = iifTIFF;
  return true;
}

namespace {

// Far more chunks than an icon family holds; the list stops there.
constexpr size_t kMaxICNSChunks = 4096;

struct TICNSType {
  const char* Name;
  int32_t Side, Height, Depth;  // depth -1: from the chunk's PNG header
};

const TICNSType kICNSTypes[] = {
    {"ICON", 32, 32, 1},     {"ICN#", 32, 32, 1},     {"icm#", 16, 12, 1},
    {"icm4", 16, 12, 4},     {"icm8", 16, 12, 8},     {"ics#", 16, 16, 1},
    {"ics4", 16, 16, 4},     {"ics8", 16, 16, 8},     {"is32", 16, 16, 24},
    {"s8mk", 16, 16, 8},     {"icp4", 16, 16, -1},    {"ic04", 16, 16, -1},
    {"icsb", 18, 18, -1},    {"sb24", 24, 24, -1},    {"icsB", 36, 36, -1},
    {"ic12", 64, 64, -1},    {"ic07", 128, 128, -1},  {"ic13", 256, 256, -1},
    {"ic14", 512, 512, -1},  {"icl8", 32, 32, 8},     {"icl4", 32, 32, 4},
    {"il32", 32, 32, 24},    {"l8mk", 32, 32, 8},     {"ich#", 48, 48, 1},
    {"ich4", 48, 48, 4},     {"ich8", 48, 48, 8},     {"ih32", 48, 48, 24},
    {"h8mk", 48, 48, 8},     {"it32", 128, 128, 24},  {"t8mk", 128, 128, 8},
    {"icp5", 32, 32, -1},    {"ic05", 32, 32, -1},    {"ic11", 32, 32, -1},
    {"icp6", 48, 48, -1},    {"SB24", 48, 48, -1},    {"ic08", 256, 256, -1},
    {"ic09", 512, 512, -1},  {"ic10", 1024, 1024, -1}};

}  // namespace

bool TImageInfo::ReadICNS(TInfoSource& ASource) {
  const uint64_t size = ASource.Size();
  if (size < 16) return false;
  uint8_t h[16] = {};
  ASource.ReadAt(0, h, sizeof h);
  const TByteView head(h, sizeof h);
  if (!head.Equals(0, "icns")) return false;
  std::vector<std::pair<std::string, uint64_t>> chunks;
  auto name = [](const uint8_t* AType) {
    std::string n(reinterpret_cast<const char*>(AType), 4);
    return n.substr(0, n.find('\0'));
  };
  if (head.Equals(8, "TOC ")) {
    const int64_t entries = (static_cast<int64_t>(head.U32BE(12)) - 8) / 8;
    uint64_t offset = uint64_t{head.U32BE(12)} + 8;
    // Each entry moves on by 8 bytes, so the list ends at the file's end at the latest.
    for (uint64_t pos = 16, read = 0;;) {
      uint8_t e[8] = {};
      ASource.ReadAt(pos, e, sizeof e);
      pos += 8;
      chunks.emplace_back(name(e), offset);
      offset += TByteView(e, 8).U32BE(4);
      ++read;
      if (size < pos + 8 || static_cast<int64_t>(read) == entries) break;
      if (chunks.size() >= kMaxICNSChunks) break;
    }
  } else {
    for (uint64_t pos = 8;;) {
      uint8_t e[8] = {};
      ASource.ReadAt(pos, e, sizeof e);
      chunks.emplace_back(name(e), pos);
      const uint64_t length = TByteView(e, 8).U32BE(4);
      // A length below 8 would not move on: the list ends there.
      if (length < 8 || pos + length >= size || chunks.size() >= kMaxICNSChunks) break;
      pos += length;
    }
  }
  for (const auto& [type, offset] : chunks) {
    int32_t side = 0, height = 0, depth = 0;
    bool png = false;
    for (const TICNSType& t : kICNSTypes) {
      if (type == t.Name) {
        side = t.Side;
        height = t.Height;
        depth = std::max(t.Depth, 0);
        png = t.Depth < 0;
        break;
      }
    }
    if (png && side > 0 && offset + 40 < size) {
      uint8_t p[31] = {};
      ASource.ReadAt(offset + 8, p, sizeof p);
      if (TByteView(p, sizeof p).Equals(0, "\x89PNG\r\n\x1A\n")) {
        const int32_t d = p[24];
        switch (p[25]) {
          case 0: case 3: depth = d; break;
          case 2: depth = 3 * d; break;
          case 4: depth = 2 * d; break;
          case 6: depth = 4 * d; break;
          default: break;
        }
        if (p[25] == 0 || p[25] == 4) ColorSpace = 7;
        if (p[25] == 2 || p[25] == 3 || p[25] == 6) ColorSpace = 1;
      }
    }
    Width = std::max(Width, side);
    Height = std::max(Height, height);
    ColorDepth = std::max(ColorDepth, depth);
    if (side > 0 && height > 0) ++ImageCount;
  }
  Format = iifICNS;
  return true;
}

// ---- JPEG 2000, JPEG XL, HEIF ----

namespace {

// Box headers one read may walk over all levels together: a real file has a few
// dozen, and a file of many repeated containers, each of whose inner walks runs
// on to the end of the file, would otherwise cost the square of its box count
// or worse.
constexpr uint32_t kMaxBoxHeaders = 100000;

struct TBox {
  uint64_t Start = 0;
  uint32_t Length = 0;
  std::string_view Type;
  uint64_t Content() const { return Start + 8; }
};

enum class TBoxStep { Next, EndWalk, Fail };

// The walk of ISO-style boxes: a box at B of length L is followed by the one
// at B + L while that leaves room for a header. A walk inside a box goes on
// past that box's end into the boxes that follow, as the formats' first
// readers did.
class TBoxWalker {
 public:
  explicit TBoxWalker(TInfoSource& ASource) : source_(ASource) {}

  // Walks from APos, calling AOnBox for every box; False when a header came up
  // short or AOnBox failed. A spent budget ends every walk as the file's end would.
  template <typename F>
  bool Walk(uint64_t APos, F&& AOnBox) {
    for (;;) {
      if (budget_ == 0) return true;
      --budget_;
      char h[8] = {};
      if (source_.ReadAt(APos, h, sizeof h) < sizeof h) return false;
      const TBox box{APos, TByteView(h, sizeof h).U32BE(0), std::string_view(h + 4, 4)};
      switch (AOnBox(box)) {
        case TBoxStep::Fail: return false;
        case TBoxStep::EndWalk: return true;
        case TBoxStep::Next: break;
      }
      if (box.Length == 0 || APos + box.Length + 8 > source_.Size()) return true;
      APos += box.Length;
    }
  }

  // Exactly AN bytes at APos, or False.
  bool Read(uint64_t APos, void* ADst, size_t AN) { return source_.ReadAt(APos, ADst, AN) == AN; }

  // The major brand of a file-type box, or nothing when its 12 bytes are not there.
  std::optional<std::string> Brand(const TBox& ABox) {
    char brand[12] = {};
    if (!Read(ABox.Content(), brand, sizeof brand)) return std::nullopt;
    return std::string(brand, 4);
  }

 private:
  TInfoSource& source_;
  uint32_t budget_ = kMaxBoxHeaders;
};

TBoxStep StepOrFail(bool AOk) { return AOk ? TBoxStep::Next : TBoxStep::Fail; }

// Grid points per metre as ANumerator / ADenominator x 10^AExponent, in dots
// per inch; False for a value that is no resolution (a denominator of 0, or
// outside 1 to 2^31 - 1).
bool GridPointsPerInch(uint16_t ANumerator, uint16_t ADenominator, int8_t AExponent,
                       int32_t& ADots) {
  if (ADenominator == 0) return false;
  const double perMetre =
      static_cast<double>(ANumerator) / ADenominator * std::pow(10.0, AExponent);
  if (!(perMetre >= 1.0 && perMetre <= 2147483647.0)) return false;
  ADots = PerMetreToPerInch(perMetre);
  return true;
}

// The property indices (1-based into ipco) the ipma box of AContent and ALength
// bytes associates with item AItem, in their order.
std::vector<uint32_t> ItemProperties(TInfoSource& ASource, uint64_t AContent, uint64_t ALength,
                                     uint32_t AItem) {
  // No more than the source holds: a box may claim gigabytes in a small file.
  const uint64_t held = AContent < ASource.Size() ? ASource.Size() - AContent : 0;
  std::vector<uint8_t> bytes(
      static_cast<size_t>(std::min({ALength, held, kInfoMaxItemSize})));
  bytes.resize(ASource.ReadAt(AContent, bytes.data(), bytes.size()));
  const TByteView v(bytes);
  const uint8_t version = v.U8(0);
  const bool wideIndex = (v.U32BE(0) & 1) != 0;
  const uint64_t idBytes = version < 1 ? 2 : 4;
  const uint64_t indexBytes = wideIndex ? 2 : 1;
  const uint32_t entries = v.U32BE(4);
  uint64_t pos = 8;
  for (uint32_t e = 0; e < entries && v.Has(pos, idBytes + 1); ++e) {
    const uint32_t item = idBytes == 2 ? v.U16BE(pos) : v.U32BE(pos);
    const uint8_t count = v.U8(pos + idBytes);
    pos += idBytes + 1;
    if (item != AItem) {
      pos += count * indexBytes;
      continue;
    }
    std::vector<uint32_t> indices;
    for (uint8_t a = 0; a < count && v.Has(pos, indexBytes); ++a, pos += indexBytes) {
      // The top bit marks the property as essential.
      indices.push_back(wideIndex ? v.U16BE(pos) & 0x7FFFu : v.U8(pos) & 0x7Fu);
    }
    return indices;
  }
  return {};
}

// The sides of a spatial extent property's content (version and flags, then
// width and height), 0 for a side beyond int32_t.
std::pair<int32_t, int32_t> ExtentSides(const uint8_t (&AExtent)[12]) {
  const TByteView v(AExtent, sizeof AExtent);
  return {SignedOrZero(v.U32BE(4)), SignedOrZero(v.U32BE(8))};
}

// Sizes an item by the properties AIndices (1-based into the property container
// AProperties) tie to it: its own spatial extent, when one has two sides above 0
// (else AWidth x AHeight stays), then its clean aperture and rotation in the order
// they are listed: a clean aperture's size is in the orientation of the properties
// before it. A grid's own extent is the picture's; its tiles' are padded to the
// coder's block size.
void ApplyItemProperties(TInfoSource& ASource, const TBox& AProperties,
                         const std::vector<uint32_t>& AIndices, int32_t& AWidth, int32_t& AHeight) {
  if (AIndices.empty()) return;
  struct TProperty {
    uint64_t Content;
    uint32_t Length;
    char Type[4];
  };
  const uint32_t last = *std::max_element(AIndices.begin(), AIndices.end());
  std::vector<TProperty> boxes;  // up to the last one needed
  const uint64_t end = AProperties.Start + AProperties.Length;
  uint64_t pos = AProperties.Content();
  while (boxes.size() < last && pos < end && end - pos >= 8) {
    char h[8] = {};
    if (ASource.ReadAt(pos, h, sizeof h) < sizeof h) break;
    const uint32_t length = TByteView(h, sizeof h).U32BE(0);
    if (length < 8 || length > end - pos) break;
    TProperty& p = boxes.emplace_back(TProperty{pos + 8, length, {}});
    std::memcpy(p.Type, h + 4, 4);
    pos += length;
  }
  for (const uint32_t index : AIndices) {
    if (index == 0 || index > boxes.size()) continue;
    const TProperty& box = boxes[index - 1];
    if (std::string_view(box.Type, 4) != "ispe" || box.Length < 8 + 12) continue;
    uint8_t e[12] = {};
    if (ASource.ReadAt(box.Content, e, sizeof e) < sizeof e) continue;
    const auto [width, height] = ExtentSides(e);
    if (width > 0 && height > 0) {
      AWidth = width;
      AHeight = height;
      break;
    }
  }
  for (const uint32_t index : AIndices) {
    if (index == 0 || index > boxes.size()) continue;
    const TProperty& box = boxes[index - 1];
    const std::string_view type(box.Type, 4);
    if (type == "clap" && box.Length >= 8 + 16) {
      uint8_t c[16] = {};
      if (ASource.ReadAt(box.Content, c, sizeof c) < sizeof c) continue;
      const TByteView cv(c, sizeof c);
      const uint32_t wd = cv.U32BE(4), hd = cv.U32BE(12);
      if (wd == 0 || hd == 0) continue;
      const double w = static_cast<double>(cv.U32BE(0)) / wd;
      const double h = static_cast<double>(cv.U32BE(8)) / hd;
      // A clean aperture lies inside the picture; a larger one is damaged.
      if (!(w >= 1 && h >= 1 && w <= AWidth && h <= AHeight)) continue;
      AWidth = RoundHalfEvenToInt32(w);
      AHeight = RoundHalfEvenToInt32(h);
    } else if (type == "irot" && box.Length >= 9) {
      uint8_t angle = 0;
      if (ASource.ReadAt(box.Content, &angle, 1) < 1) continue;
      // Quarter turns anticlockwise; an odd number of them swaps the sides.
      if ((angle & 1) != 0) std::swap(AWidth, AHeight);
    }
  }
}

}  // namespace

bool TImageInfo::ReadJPEG2000(TInfoSource& ASource) {
  if (ASource.Size() < 20) return false;
  uint8_t sig[12] = {};
  ASource.ReadAt(0, sig, sizeof sig);
  if (!TByteView(sig, sizeof sig).Equals(0, std::string_view("\0\0\0\x0CjP  \r\n\x87\n", 12))) {
    return false;
  }
  enum { kNone, kJP2, kJPX, kJPM } kind = kNone;
  TBoxWalker walker(ASource);
  // The capture resolution (or the display one when the capture box is longer
  // than its fixed 18 bytes): vertical before horizontal, each a fraction with
  // a power of ten.
  auto resolution = [&](const TBox& ABox) {
    uint8_t r[18] = {};
    if (!walker.Read(ABox.Content(), r, sizeof r)) return false;
    const TByteView v(r, sizeof r);
    if (v.Equals(4, "resc") && v.U32BE(0) > 26 && !walker.Read(ABox.Content() + 18, r, sizeof r)) {
      return false;
    }
    const bool x = GridPointsPerInch(v.U16BE(12), v.U16BE(14), static_cast<int8_t>(r[17]),
                                     XResolution);
    const bool y = GridPointsPerInch(v.U16BE(8), v.U16BE(10), static_cast<int8_t>(r[16]),
                                     YResolution);
    if (!x) XResolution = 0;
    if (!y) YResolution = 0;
    if (x || y) ResolutionUnit = resolutionUnitInch;
    return true;
  };
  auto imageHeader = [&](const TBox& ABox) {
    uint8_t i[14] = {};
    if (!walker.Read(ABox.Content(), i, sizeof i)) return false;
    const TByteView v(i, sizeof i);
    Height = SignedOrZero(v.U32BE(0));
    Width = SignedOrZero(v.U32BE(4));
    if (i[10] != 0xFF) ColorDepth = (i[10] & 0x7F) + 1;
    return true;
  };
  auto header = [&](const TBox& ABox) {
    if (ABox.Type == "res ") return StepOrFail(resolution(ABox));
    if (ABox.Type == "ihdr") return StepOrFail(imageHeader(ABox));
    if (ABox.Type == "colr") {
      uint8_t c[7] = {};
      if (!walker.Read(ABox.Content(), c, sizeof c)) return TBoxStep::Fail;
      if (c[0] == 1) {
        switch (TByteView(c, sizeof c).U32BE(3)) {
          case 16: ColorSpace = 1; break;
          case 17: ColorSpace = 7; break;
          case 18: ColorSpace = 6; break;
          default: break;
        }
      }
    }
    return TBoxStep::Next;
  };
  auto page = [&](const TBox& ABox) {
    if (ABox.Type == "res ") return StepOrFail(resolution(ABox));
    if (ABox.Type == "phdr") {
      uint8_t p[14] = {};
      if (!walker.Read(ABox.Content(), p, sizeof p)) return TBoxStep::Fail;
      Height = SignedOrZero(TByteView(p, sizeof p).U32BE(2));
      Width = SignedOrZero(TByteView(p, sizeof p).U32BE(6));
    }
    return TBoxStep::Next;
  };
  const bool walked = walker.Walk(12, [&](const TBox& ABox) {
    if (ABox.Type == "ftyp") {
      const std::optional<std::string> brand = walker.Brand(ABox);
      if (brand == "jpx ") kind = kJPX;
      else if (brand == "jpm ") kind = kJPM;
      else if (brand == "jp2 ") kind = kJP2;
      else return TBoxStep::Fail;
      return TBoxStep::Next;
    }
    if (ABox.Type == "jp2h") return StepOrFail(walker.Walk(ABox.Content(), header));
    if (ABox.Type == "mhdr") {
      uint8_t pages[4] = {};
      if (!walker.Read(ABox.Content(), pages, sizeof pages)) return TBoxStep::Fail;
      ImageCount = SignedOrZero(TByteView(pages, sizeof pages).U32BE(0));
      return StepOrFail(walker.Walk(ABox.Content() + 4, [&](const TBox& AInner) {
        return AInner.Type == "ihdr" ? StepOrFail(imageHeader(AInner)) : TBoxStep::Next;
      }));
    }
    if (ABox.Type == "page") return StepOrFail(walker.Walk(ABox.Content(), page));
    return TBoxStep::Next;
  });
  if (!walked || Width < 1 || Height < 1) return false;
  if (kind == kJP2 || kind == kJPX) ImageCount = 1;
  Quality = 100;
  Format = iifJ2K;
  return true;
}

// The size lies in the codestream's own header, which is not read: a JPEG XL
// file is recognised and still gives False.
bool TImageInfo::ReadJPEGXL(TInfoSource& ASource) {
  if (ASource.Size() < 10) return false;
  uint8_t first = 0;
  ASource.ReadAt(0, &first, 1);
  std::optional<uint64_t> codestream;
  if (first == 0xFF) {
    codestream = 0;
  } else if (first == 0x00) {
    TBoxWalker walker(ASource);
    const bool walked = walker.Walk(0, [&](const TBox& ABox) {
      if (ABox.Type == "ftyp") return StepOrFail(walker.Brand(ABox) == "jxl ");
      if (ABox.Type == "jxlc") {
        codestream = ABox.Content();
        return TBoxStep::EndWalk;
      }
      return TBoxStep::Next;
    });
    if (!walked) return false;
  } else {
    return false;
  }
  if (!codestream) return false;
  uint8_t mark[2] = {};
  ASource.ReadAt(*codestream, mark, sizeof mark);
  if (mark[0] != 0xFF || mark[1] != 0x0A) return false;
  if (Width < 1 || Height < 1) return false;
  ImageCount = 1;
  Format = iifJXL;
  return true;
}

bool TImageInfo::ReadHEIF(TInfoSource& ASource) {
  Format = iifUnknow;
  if (ASource.Size() < 20) return false;
  TBoxWalker walker(ASource);
  auto property = [&](const TBox& ABox) {
    if (ABox.Type == "pixi") {
      // Plain reads: what the file does not hold adds nothing.
      uint8_t channels = 0;
      ASource.ReadAt(ABox.Content() + 4, &channels, 1);
      uint8_t depths[255] = {};
      ASource.ReadAt(ABox.Content() + 5, depths, channels);
      int64_t sum = 0;
      for (int i = 0; i < channels; ++i) sum += depths[i];
      ColorDepth = SaturatedAdd(ColorDepth, sum);
    } else if (ABox.Type == "ispe") {
      uint8_t e[12] = {};
      if (!walker.Read(ABox.Content(), e, sizeof e)) return TBoxStep::Fail;
      const auto [width, height] = ExtentSides(e);
      // The largest extent stands for the picture when the primary item has none.
      if (width > Width || height > Height) {
        Width = width;
        Height = height;
      }
      ImageCount = SaturatedAdd(ImageCount, 1);
    } else if (ABox.Type == "colr") {
      uint8_t c[11] = {};
      if (!walker.Read(ABox.Content(), c, sizeof c)) return TBoxStep::EndWalk;
    }
    return TBoxStep::Next;
  };
  // The primary item and the boxes that tie properties to it.
  std::optional<uint32_t> primary;
  std::optional<TBox> ipco, ipma;  // their types are not kept
  auto properties = [&](const TBox& ABox) {
    if (ABox.Type == "ipma" && !ipma) ipma = ABox;
    if (ABox.Type != "ipco") return TBoxStep::Next;
    if (!ipco) ipco = ABox;
    return StepOrFail(walker.Walk(ABox.Content(), property));
  };
  auto meta = [&](const TBox& ABox) {
    if (ABox.Type == "pitm" && !primary) {
      // Version 0 holds a 16-bit item ID, later ones a 32-bit one.
      uint8_t p[8] = {};
      const size_t n = ASource.ReadAt(ABox.Content(), p, sizeof p);
      const TByteView pv(p, sizeof p);
      if (n >= (p[0] == 0 ? 6u : 8u)) primary = p[0] == 0 ? pv.U16BE(4) : pv.U32BE(4);
    }
    return ABox.Type == "iprp" ? StepOrFail(walker.Walk(ABox.Content(), properties))
                               : TBoxStep::Next;
  };
  const bool walked = walker.Walk(0, [&](const TBox& ABox) {
    if (ABox.Type == "ftyp") {
      const std::optional<std::string> brand = walker.Brand(ABox);
      if (brand == "mif1") Format = iifHEIC;
      else if (brand == "heic") Format = iifHEIF;
      else if (brand == "avif") Format = iifAVIF;
      else return TBoxStep::Fail;
      return TBoxStep::Next;
    }
    if (ABox.Type == "meta") return StepOrFail(walker.Walk(ABox.Content() + 4, meta));
    return TBoxStep::Next;
  });
  if (walked && primary && ipco && ipma && ipma->Length > 8) {
    ApplyItemProperties(ASource, *ipco,
                        ItemProperties(ASource, ipma->Content(), ipma->Length - 8, *primary), Width,
                        Height);
  }
  return walked && Format != iifUnknow && Width >= 1 && Height >= 1;
}

// ---- PNM, XBM, XPM ----

bool TImageInfo::ReadPNM(TInfoSource& ASource) {
  if (ASource.Size() < 8) return false;
  uint8_t magic[2] = {};
  ASource.ReadAt(0, magic, sizeof magic);
  if (magic[0] != 'P') return false;
  switch (magic[1]) {
    case '1': case '4': Format = iifPBM; break;
    case '2': case '5': Format = iifPGM; break;
    case '3': case '6': Format = iifPPM; break;
    case '7': Format = iifPAM; break;
    case 'F': case 'f': Format = iifPFM; break;
    default: Format = iifUnknow; return false;
  }
  std::string text(257, '\0');
  text.resize(ASource.ReadAt(2, text.data(), text.size()));
  text.resize(std::min(text.find('\0'), text.size()));
  if (text.find('#') != std::string::npos) {
    TStrArray lines;
    SplitLines(lines, text);
    text.clear();
    for (size_t i = 0; i < lines.size(); ++i) {
      const size_t hash = lines[i].find('#');
      if (i > 0) text += ' ';
      text += hash == std::string::npos ? lines[i]
                                        : Trim(std::string_view(lines[i]).substr(0, hash));
    }
  }
  text = Trim(text);
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
  // One pass over pairs, as the header was always read: four blanks become
  // two, and the empty tokens between them are neither numbers nor keywords.
  text = ReplaceAll(text, "  ", " ");
  TStrArray tokens;
  SplitText(tokens, " ", text);
  bool afterWidth = false, afterHeight = false, afterDepth = false;
  int32_t maxValue = 0;
  for (const std::string& token : tokens) {
    int32_t number = 0;
    const bool isNumber = TryStrToInt(token, number);
    // In a PAM header the number after WIDTH fills Height too until HEIGHT's comes.
    for (auto [flag, target] : {std::pair{&afterWidth, &Width}, std::pair{&afterHeight, &Height},
                                std::pair{&afterDepth, &ColorDepth}}) {
      if (!*flag) continue;
      if (isNumber) *target = number;
      *flag = false;
    }
    if (isNumber) {
      if (Width == 0) Width = number;
      else if (Height == 0) Height = number;
      else if (maxValue == 0) maxValue = number;
    } else if (token == "WIDTH") {
      afterWidth = true;
    } else if (token == "HEIGHT") {
      afterHeight = true;
    } else if (token == "DEPTH") {
      afterDepth = true;
    }
  }
  const bool grey = magic[1] == 'f';
  if (ColorDepth == 0) {
    switch (Format) {
      case iifPBM: ColorDepth = 1; break;
      case iifPGM: ColorDepth = maxValue < 256 ? 8 : 16; break;
      case iifPPM: ColorDepth = maxValue < 256 ? 24 : 32; break;
      case iifPAM: ColorDepth = 32; break;
      default: ColorDepth = grey ? 1 : 24; break;
    }
  }
  switch (Format) {
    case iifPBM: ColorSpace = 8; break;
    case iifPGM: ColorSpace = 7; break;
    case iifPPM: ColorSpace = 1; break;
    case iifPFM: ColorSpace = grey ? 7 : 1; break;
    default: break;
  }
  ImageCount = 1;
  Quality = 100;
  return true;
}

namespace {

// The "#define <name> <value>" lines of an X bitmap, fed byte by byte, so that
// a file of any size is read in bounded memory. A line is taken as trimmed at
// both ends; the value after the name's first blank must be an integer.
class TXBMDefineLine {
 public:
  void Add(uint8_t AByte) {
    switch (state_) {
      case kLeading:
        if (AByte <= 0x20) return;
        state_ = kPrefix;
        [[fallthrough]];
      case kPrefix:
        if (AByte != static_cast<uint8_t>(kDefine[matched_])) {
          state_ = kSkip;
        } else if (++matched_ == kDefine.size()) {
          state_ = kName;
        }
        return;
      case kName:
        if (AByte == ' ') {
          state_ = kValue;
        } else {
          nameTail_ = nameTail_.size() < 6 ? nameTail_ + static_cast<char>(AByte)
                                           : nameTail_.substr(1) + static_cast<char>(AByte);
        }
        return;
      case kValue:
        // Bytes up to 0x20 may only trail (the trim removes them); more than
        // an integer's length can never convert.
        if (AByte <= 0x20) {
          trailing_ = true;
        } else if (trailing_ || value_.size() >= 12) {
          state_ = kSkip;
        } else {
          value_ += static_cast<char>(AByte);
        }
        return;
      case kSkip:
        return;
    }
  }
  // The bytes up to AEnd; a line that is no define stops at its first bytes.
  void AddRange(const uint8_t* AFrom, const uint8_t* AEnd) {
    for (; AFrom < AEnd && state_ != kSkip; ++AFrom) Add(*AFrom);
  }
  // At the line's end: the name's last six characters and the value, when the
  // line is a define with an integer value.
  bool Take(std::string& ANameTail, int32_t& AValue) {
    const bool ok = state_ == kValue && TryStrToInt(value_, AValue);
    ANameTail = nameTail_;
    *this = TXBMDefineLine();
    return ok;
  }

 private:
  static constexpr std::string_view kDefine = "#define ";
  enum { kLeading, kPrefix, kName, kValue, kSkip } state_ = kLeading;
  size_t matched_ = 0;
  std::string nameTail_;
  std::string value_;
  bool trailing_ = false;
};

// Calls AOnChunk with the source's bytes from the start, a block at a time.
template <typename F>
void ForEachBlock(TInfoSource& ASource, F AOnChunk) {
  std::vector<uint8_t> block(64 * 1024);
  for (uint64_t pos = 0; pos < ASource.Size();) {
    const size_t n = ASource.ReadAt(pos, block.data(), block.size());
    if (n == 0) break;
    AOnChunk(block.data(), n);
    pos += n;
  }
}

}  // namespace

namespace {

enum class TLineBreak { CRLF, LF, CR };

// What one walk over an X bitmap's lines found.
struct TXBMLines {
  uint64_t Lines = 1;
  int32_t Width = 0, Height = 0, Count = 0;
  uint64_t CRLF = 0;  // CR LF pairs, counted by the LF walk
  bool HasCR = false;  // counted by the LF walk
};

// The defines of the lines cut at ABreak, streamed a block at a time.
TXBMLines WalkXBMLines(TInfoSource& ASource, TLineBreak ABreak) {
  TXBMLines found;
  TXBMDefineLine line;
  auto endLine = [&] {
    ++found.Lines;
    std::string nameTail;
    int32_t value = 0;
    if (!line.Take(nameTail, value)) return;
    if (nameTail.ends_with("width")) {
      if (found.Width == 0) found.Width = value;
      found.Count = SaturatedAdd(found.Count, 1);
    } else if (nameTail.ends_with("height")) {
      if (found.Height == 0) found.Height = value;
    }
  };
  // With CR LF breaks a CR is looked for, and one without its LF is text.
  const int separator = ABreak == TLineBreak::LF ? '\n' : '\r';
  bool pendingCR = false;  // a CR at the end of the block before
  uint8_t last = 0;
  ForEachBlock(ASource, [&](const uint8_t* AData, size_t AN) {
    const uint8_t* at = AData;
    const uint8_t* end = AData + AN;
    if (ABreak == TLineBreak::LF) {
      found.HasCR = found.HasCR || std::memchr(AData, '\r', AN) != nullptr;
    }
    if (pendingCR) {
      pendingCR = false;
      if (*at == '\n') {
        ++at;
        endLine();
      } else {
        line.Add('\r');
      }
    }
    while (at < end) {
      const auto* hit =
          static_cast<const uint8_t*>(std::memchr(at, separator, static_cast<size_t>(end - at)));
      line.AddRange(at, hit != nullptr ? hit : end);
      if (hit == nullptr) break;
      if (ABreak == TLineBreak::LF && (hit > AData ? hit[-1] : last) == '\r') ++found.CRLF;
      at = hit + 1;
      if (ABreak == TLineBreak::CRLF) {
        if (at == end) {
          pendingCR = true;
          break;
        }
        if (*at != '\n') {
          line.Add('\r');
          continue;
        }
        ++at;
      }
      endLine();
    }
    last = end[-1];
  });
  if (pendingCR) line.Add('\r');
  --found.Lines;  // the last line has no break after it
  endLine();
  return found;
}

}  // namespace

// The lines are cut at CR LF when the file holds one anywhere, else at LF,
// else at CR. The walk cut at LF also learns which holds: a file without CR
// LF (nearly every one) is read once, any other twice.
bool TImageInfo::ReadXBM(TInfoSource& ASource) {
  TXBMLines found = WalkXBMLines(ASource, TLineBreak::LF);
  if (found.CRLF > 0) {
    found = WalkXBMLines(ASource, TLineBreak::CRLF);
  } else if (found.Lines == 1 && found.HasCR) {
    found = WalkXBMLines(ASource, TLineBreak::CR);
  }
  if (found.Lines < 3) return false;
  if (Width == 0) Width = found.Width;
  if (Height == 0) Height = found.Height;
  ImageCount = SaturatedAdd(ImageCount, found.Count);
  if (ImageCount < 1 || Height < 1) return false;
  ColorDepth = 1;
  ColorSpace = 8;
  Quality = 100;
  Format = iifXBM;
  return true;
}

bool TImageInfo::ReadXPM(TInfoSource& ASource) {
  std::string text(static_cast<size_t>(std::min<uint64_t>(ASource.Size(), 7500)), '\0');
  text.resize(ASource.ReadAt(0, text.data(), text.size()));
  TStrArray lines;
  SplitLines(lines, text);
  if (lines.size() < 3) return false;
  int32_t w = 0, h = 0, colours = 0;
  bool hex = false, percent = false, none = false;
  auto splitBlanks = [](std::string_view ALine) {
    TStrArray tokens;
    SplitText(tokens, " ", ALine);
    return tokens;
  };
  // The first three tokens, each where it is a number.
  auto takeSizes = [&](const TStrArray& ATokens) {
    TryStrToInt(ATokens[0], w);
    TryStrToInt(ATokens[1], h);
    TryStrToInt(ATokens[2], colours);
  };
  if (lines[0].starts_with("#define ")) {
    for (const std::string& line : lines) {
      if (!line.starts_with("#define ")) continue;
      const size_t first = line.find(' ');
      const size_t second = line.find(' ', first + 1);
      if (second == std::string::npos) continue;
      const std::string name = Trim(std::string_view(line).substr(first + 1, second - first - 1));
      const std::string value = Trim(std::string_view(line).substr(second + 1));
      if (name == "XFACE_width") TryStrToInt(value, w);
      if (name == "XFACE_height") TryStrToInt(value, h);
      if (name == "XFACE_ncolors") TryStrToInt(value, colours);
    }
    hex = text.find("\"#") != std::string::npos;
  } else if (lines[0] == "! XPM2") {
    const TStrArray values = splitBlanks(lines[1]);
    if (values.size() < 4) return false;
    takeSizes(values);
    // Lines 2 to N + 1 hold the colours; N comes from the file, so in 64 bits.
    const int64_t last = std::min<int64_t>(int64_t{colours} + 1, int64_t(lines.size()) - 1);
    for (int64_t i = 2; i <= last; ++i) {
      const TStrArray tokens = splitBlanks(lines[i]);
      if (tokens.size() >= 3 && tokens[2].starts_with("#")) hex = true;
    }
  } else if (lines[0] == "/* XPM */") {
    size_t start = 0;
    for (size_t i = 1; i < lines.size() && start == 0; ++i) {
      if (!lines[i].starts_with("\"")) continue;
      const TStrArray values = splitBlanks(TrimChars(lines[i], " \","));
      if (values.size() > 3) {
        takeSizes(values);
        start = i + 1;
      }
    }
    if (start == 0) return false;
    // The colour lines; a line that is none (a comment) moves the last one on.
    int64_t last = int64_t(start) + colours - 1;
    for (size_t i = start; i < lines.size(); ++i) {
      std::string line = lines[i];
      if (line.size() < 3 || line[0] == '/') {
        ++last;
      } else {
        if (line[1] == ' ' && line[2] == ' ') line[1] = 'x';  // a blank pixel code
        const TStrArray tokens = splitBlanks(RemoveDoubleSpaces(std::string_view(line).substr(1)));
        if (tokens.size() < 3 || tokens[2].size() < 2) break;
        if (tokens[2][0] == '#') hex = true;
        if (tokens[2][0] == '%') percent = true;
        if (ASCIIUpperCase(std::string_view(tokens[2]).substr(0, 4)) == "NONE") none = true;
      }
      if (int64_t(i) >= last) break;
    }
  } else {
    return false;
  }
  if (w < 1 || h < 1) return false;
  Width = w;
  Height = h;
  ColorSpace = percent ? 3 : (hex ? 1 : 9);
  if (hex || percent) ColorDepth = none ? 32 : 24;
  ImageCount = 1;
  Quality = 100;
  Format = iifXPM;
  return true;
}
