#include "fileinfo/KelmImageInfo.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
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
  for (const auto& [ext, reader] : kByExtension) {
    if (ext == AExtension) {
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
    ok = reader != nullptr && ReadWith(reader, ASource);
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
  if (n < 14 || !b.Equals(0, "BM") || n < 54) return false;
  Width = static_cast<int32_t>(b.U32LE(18));
  const int32_t height = static_cast<int32_t>(b.U32LE(22));
  // Bottom-up and top-down alike; the one height without a magnitude counts as none.
  Height = height == INT32_MIN ? 0 : (height < 0 ? -height : height);
  ColorDepth = b.U16LE(28);
  Format = iifBMP;
  ImageCount = 1;
  Quality = 100;
  const uint32_t header = b.U32LE(14);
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

// The icon directory is read here: the largest image (the first of the widest)
// gives size and depth, from its own PNG or bitmap header where it has one.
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
  auto side = [](uint8_t AByte) { return AByte == 0 ? 256 : int32_t{AByte}; };
  uint32_t best = 0;
  for (uint32_t i = 1; i < count; ++i) {
    if (side(d.U8(16 * i)) > side(d.U8(16 * best))) best = i;
  }
  const uint64_t e = 16 * uint64_t{best};
  int32_t width = side(d.U8(e));
  int32_t height = side(d.U8(e + 1));
  int32_t depth = d.U16LE(e + 6);
  uint8_t image[32] = {};
  ASource.ReadAt(d.U32LE(e + 12), image, sizeof image);
  const TByteView img(image, sizeof image);
  if (img.Equals(0, "\x89PNG\r\n\x1A\n")) {
    width = SignedOrZero(img.U32BE(16));
    height = SignedOrZero(img.U32BE(20));
    const int32_t bits = image[24];
    const int32_t channels[] = {1, 0, 3, 1, 2, 0, 4};
    depth = image[25] < std::size(channels) ? bits * channels[image[25]] : 0;
  } else if (img.U32LE(0) >= 40) {
    depth = img.U16LE(14);
  }
  switch (depth) {
    case 1: case 4: case 8: case 15: case 16: case 24: case 32: break;
    default: depth = 0; break;
  }
  Width = width;
  Height = height;
  ColorDepth = depth;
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
  const std::string countBytes = readAt(first, 2);
  const uint32_t count = u16(TByteView(countBytes), 0);
  const std::string entries = readAt(first + 2, 12 * size_t{count});
  const TByteView dir(entries);
  static constexpr uint64_t kTypeSize[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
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
        const uint64_t byteSize = uint64_t{valueCount} * (type < 13 ? kTypeSize[type] : 0);
        // Values as 16-bit numbers; a list longer than a channel count can be is cut.
        const uint64_t shown = std::min<uint64_t>(byteSize, 1024);
        const std::string values =
            byteSize <= 4 ? std::string(dir.Bytes(at + 8, 4)) : readAt(u32(dir, at + 8), shown);
        const TByteView v(values);
        const uint64_t n = std::min<uint64_t>(valueCount, values.size() / 2);
        int32_t depth = 0;
        for (uint64_t k = 0; k < n; ++k) depth += u16(v, 2 * k) & 0xFF;
        ColorDepth += depth;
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
  // Count the chain of directories; a chain that loops ends at the limit.
  uint8_t next[4] = {};
  ASource.ReadAt(first + 2 + 12 * uint64_t{count}, next, sizeof next);
  ImageCount = 1;
  for (uint32_t offset = u32(TByteView(next, 4), 0); offset != 0;) {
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

// ---- Readers of the other formats come later ----

bool TImageInfo::ReadJPEG2000(TInfoSource&) { return false; }
bool TImageInfo::ReadJPEGXL(TInfoSource&) { return false; }
bool TImageInfo::ReadHEIF(TInfoSource&) { return false; }
bool TImageInfo::ReadPNM(TInfoSource&) { return false; }
bool TImageInfo::ReadXBM(TInfoSource&) { return false; }
bool TImageInfo::ReadXPM(TInfoSource&) { return false; }
