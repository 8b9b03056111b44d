// Byte builders for the image headers and EXIF blocks of the image reader tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ApeFixtures.h"

inline std::string BE16(uint32_t v) { return {static_cast<char>(v >> 8), static_cast<char>(v)}; }
inline std::string BE32(uint32_t v) { return BE16(v >> 16) + BE16(v); }

// ---- EXIF ----

struct TExifEntry {
  uint16_t Tag = 0;
  uint16_t Type = 0;
  uint32_t Count = 0;
  std::string Bytes;  // ASCII and other byte values as stored
  uint32_t A = 0, B = 0;  // SHORT and LONG value; RATIONAL numerator and denominator
  // The value field as stored, instead of the real place.
  std::optional<uint32_t> Offset = std::nullopt;
};

inline TExifEntry ExifAscii(uint16_t ATag, const std::string& AText) {
  return {ATag, 2, static_cast<uint32_t>(AText.size() + 1), AText + '\0'};
}
inline TExifEntry ExifShort(uint16_t ATag, uint32_t AValue) { return {ATag, 3, 1, "", AValue}; }
inline TExifEntry ExifRational(uint16_t ATag, uint32_t ANum, uint32_t ADen) {
  return {ATag, 5, 1, "", ANum, ADen};
}

// A whole APP1 segment from its marker: "Exif", the TIFF header with its first
// directory at AIfdOffset, the directory and the values it points to.
// ALength replaces the segment length field when not 0.
inline std::string ExifSegment(bool ABig, const std::vector<TExifEntry>& AEntries,
                               uint32_t AIfdOffset = 8, uint32_t ALength = 0) {
  auto u16 = [&](uint32_t v) { return ABig ? BE16(v) : LE16(v); };
  auto u32 = [&](uint32_t v) { return ABig ? BE32(v) : LE32(v); };
  std::string tiff = ABig ? std::string("MM\0*", 4) : std::string("II*\0", 4);
  tiff += u32(AIfdOffset);
  tiff.resize(AIfdOffset, '\0');
  std::string dir = u16(static_cast<uint32_t>(AEntries.size()));
  std::string data;
  const uint32_t dataStart = AIfdOffset + 2 + 12 * static_cast<uint32_t>(AEntries.size()) + 4;
  for (const TExifEntry& e : AEntries) {
    std::string value = e.Bytes;
    if (e.Type == 3) value = u16(e.A);
    if (e.Type == 4) value = u32(e.A);
    if (e.Type == 5) value = u32(e.A) + u32(e.B);
    std::string field;
    if (value.size() <= 4) {
      field = value + std::string(4 - value.size(), '\0');
    } else {
      field = u32(dataStart + static_cast<uint32_t>(data.size()));
      data += value;
    }
    if (e.Offset) field = u32(*e.Offset);
    dir += u16(e.Tag) + u16(e.Type) + u32(e.Count) + field;
  }
  tiff += dir + u32(0) + data;
  const uint32_t length = ALength != 0 ? ALength : static_cast<uint32_t>(2 + 6 + tiff.size());
  return "\xFF\xE1" + BE16(length) + std::string("Exif\0\0", 6) + tiff;
}

// ---- JPEG ----

inline const std::string kSOI = "\xFF\xD8";

inline std::string JfifSegment(uint8_t AUnits, uint16_t AX, uint16_t AY) {
  return "\xFF\xE0" + BE16(16) + std::string("JFIF\0\x01\x01", 7) +
         static_cast<char>(AUnits) + BE16(AX) + BE16(AY) + std::string(2, '\0');
}

// A frame header with ACount components, followed by scan bytes.
inline std::string FrameHeader(uint8_t AMarker, uint16_t AWidth, uint16_t AHeight,
                               uint8_t ACount = 3) {
  std::string s = "\xFF" + std::string(1, static_cast<char>(AMarker)) + BE16(8 + 3 * ACount) +
                  '\x08' + BE16(AHeight) + BE16(AWidth) + static_cast<char>(ACount);
  for (uint8_t i = 0; i < ACount; ++i) s += std::string{static_cast<char>(i + 1), '\x11', '\0'};
  return s + std::string(32, '\x5A') + "\xFF\xD9";
}

// ---- PNG family ----

inline std::string PngFile(uint32_t AWidth, uint32_t AHeight, uint8_t ADepth, uint8_t AType) {
  return "\x89PNG\r\n\x1A\n" + BE32(13) + "IHDR" + BE32(AWidth) + BE32(AHeight) +
         static_cast<char>(ADepth) + static_cast<char>(AType) + std::string(3, '\0') + BE32(0) +
         BE32(0) + "IEND" + BE32(0xAE426082);
}

inline std::string MngFile(uint32_t AWidth, uint32_t AHeight, uint32_t AFrames) {
  return "\x8AMNG\r\n\x1A\n" + BE32(28) + "MHDR" + BE32(AWidth) + BE32(AHeight) + BE32(1000) +
         BE32(0) + BE32(AFrames) + BE32(0) + BE32(1) + BE32(0) + BE32(0) + "MEND" + BE32(0);
}

inline std::string JngFile(uint32_t AWidth, uint32_t AHeight, uint8_t AType, uint8_t ADepth) {
  return "\x8BJNG\r\n\x1A\n" + BE32(16) + "JHDR" + BE32(AWidth) + BE32(AHeight) +
         static_cast<char>(AType) + static_cast<char>(ADepth) + '\x08' + std::string(5, '\0') +
         BE32(0) + BE32(0) + "IEND" + BE32(0);
}

// ---- GIF ----

struct TGifFrame {
  uint16_t Left = 0, Top = 0, Width = 1, Height = 1;
  std::string Data = "\x02\x44\x01";  // LZW bytes
  bool LocalTable = false;
};

// A GIF89a with a global table of 2^(ABits) entries (none when 0), a graphic
// control extension before each frame, and the trailer.
inline std::string GifFile(uint16_t AWidth, uint16_t AHeight, int ABits,
                           const std::vector<TGifFrame>& AFrames) {
  std::string s = "GIF89a" + LE16(AWidth) + LE16(AHeight);
  s += ABits > 0 ? static_cast<char>(0xF0 | (ABits - 1)) : '\0';
  s += std::string(2, '\0');
  if (ABits > 0) s += std::string(3u << ABits, '\x10');
  for (const TGifFrame& f : AFrames) {
    s += std::string("\x21\xF9\x04\x04\x0A\x00\x00\x00", 8);
    s += "\x2C" + LE16(f.Left) + LE16(f.Top) + LE16(f.Width) + LE16(f.Height);
    s += f.LocalTable ? '\x81' : '\0';
    if (f.LocalTable) s += std::string(12, '\x20');
    s += '\x02';
    s += static_cast<char>(f.Data.size()) + f.Data + '\0';
  }
  return s + "\x3B";
}

// ---- BMP ----

// A bitmap with an info header of AHeaderSize bytes and four bytes of pixels.
inline std::string Bmp(uint32_t AHeaderSize, int32_t AWidth, int32_t AHeight, uint16_t ABits,
                int32_t AXPerMetre, int32_t AYPerMetre, uint32_t AColorSpace = 0) {
  std::string info = LE32(AHeaderSize) + LE32(static_cast<uint32_t>(AWidth)) +
                     LE32(static_cast<uint32_t>(AHeight)) + LE16(1) + LE16(ABits) + LE32(0) +
                     LE32(0) + LE32(static_cast<uint32_t>(AXPerMetre)) +
                     LE32(static_cast<uint32_t>(AYPerMetre)) + LE32(0) + LE32(0);
  if (AHeaderSize > 40) info += LE32(0xFF0000) + LE32(0xFF00) + LE32(0xFF) + LE32(0) +
                                LE32(AColorSpace);
  info.resize(std::max<size_t>(info.size(), AHeaderSize), '\0');
  return "BM" + LE32(static_cast<uint32_t>(14 + info.size() + 4)) + LE32(0) +
         LE32(static_cast<uint32_t>(14 + info.size())) + info + std::string(4, '\x7F');
}

// ---- ISO-style boxes (JPEG 2000, JPEG XL, HEIF) ----

inline std::string Box(const std::string& AType, const std::string& ABody) {
  return BE32(static_cast<uint32_t>(8 + ABody.size())) + AType + ABody;
}

inline const std::string kJP2Signature("\0\0\0\x0CjP  \r\n\x87\n", 12);

inline std::string Jp2Ftyp(const std::string& ABrand) {
  return Box("ftyp", ABrand + BE32(0) + ABrand);
}

// The image header: size, components, bits per component (less one) and more.
inline std::string Jp2Ihdr(uint32_t AWidth, uint32_t AHeight, uint8_t ABitsByte = 7) {
  return Box("ihdr", BE32(AHeight) + BE32(AWidth) + BE16(3) + static_cast<char>(ABitsByte) +
                         std::string("\x07\0\0", 3));
}

inline std::string Jp2Colr(uint32_t AEnumerated, uint8_t AMethod = 1) {
  return Box("colr", std::string{static_cast<char>(AMethod), 0, 0} + BE32(AEnumerated));
}

// A "res " box holding a capture resolution box: grid points per metre as
// numerator / denominator x 10^exponent, vertical first.
inline std::string Jp2Res(uint16_t AVNum, uint16_t AVDen, uint16_t AHNum, uint16_t AHDen,
                          int8_t AVExp, int8_t AHExp) {
  return Box("res ", Box("resc", BE16(AVNum) + BE16(AVDen) + BE16(AHNum) + BE16(AHDen) +
                                     static_cast<char>(AVExp) + static_cast<char>(AHExp)));
}

// A HEIF item property box with version and flags.
inline std::string FullBox(const std::string& AType, const std::string& ABody) {
  return Box(AType, std::string(4, '\0') + ABody);
}

inline std::string Ispe(uint32_t AWidth, uint32_t AHeight) {
  return FullBox("ispe", BE32(AWidth) + BE32(AHeight));
}

inline std::string Pixi(const std::string& ADepths) {
  return FullBox("pixi", static_cast<char>(ADepths.size()) + ADepths);
}

// ftyp, meta with its item properties, and some media data.
inline std::string HeifFile(const std::string& ABrand, const std::string& AProperties) {
  const std::string meta =
      FullBox("meta", FullBox("hdlr", std::string(4, '\0') + "pict" + std::string(13, '\0')) +
                          Box("iprp", Box("ipco", AProperties) +
                                          FullBox("ipma", BE32(1) + BE16(1) + "\x02\x81\x02")));
  return Box("ftyp", ABrand + BE32(0) + "mif1" + ABrand) + meta + Box("mdat", std::string(40, 'x'));
}
