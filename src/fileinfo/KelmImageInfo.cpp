#include "fileinfo/KelmImageInfo.h"

#include <sys/stat.h>

#include <algorithm>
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

// ---- Readers of the other formats come later ----

bool TImageInfo::ReadBMP(TInfoSource&) { return false; }
bool TImageInfo::ReadICO(TInfoSource&) { return false; }
bool TImageInfo::ReadPSD(TInfoSource&) { return false; }
bool TImageInfo::ReadTGA(TInfoSource&) { return false; }
bool TImageInfo::ReadWebP(TInfoSource&) { return false; }
bool TImageInfo::ReadTIFF(TInfoSource&) { return false; }
bool TImageInfo::ReadICNS(TInfoSource&) { return false; }
bool TImageInfo::ReadJPEG2000(TInfoSource&) { return false; }
bool TImageInfo::ReadJPEGXL(TInfoSource&) { return false; }
bool TImageInfo::ReadHEIF(TInfoSource&) { return false; }
bool TImageInfo::ReadPNM(TInfoSource&) { return false; }
bool TImageInfo::ReadXBM(TInfoSource&) { return false; }
bool TImageInfo::ReadXPM(TInfoSource&) { return false; }
