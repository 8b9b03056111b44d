// Byte builders for the atoms of MP4-family files.
#pragma once

#include <cstdint>
#include <string>

#include "OggFixtures.h"

namespace mp4_fixture {

// Only the low 16 bits are written, high byte first: 0x12345 gives the bytes 0x23 0x45.
inline std::string BE16(uint32_t v) { return {static_cast<char>(v >> 8), static_cast<char>(v)}; }

// The size field counts the 8-byte header, so 4 content bytes give a size of 12.
inline std::string Atom(const std::string& AType, const std::string& AContent) {
  return BE32Bytes(static_cast<uint32_t>(8 + AContent.size())) + AType + AContent;
}

inline std::string Ftyp(const std::string& ABrand) {
  // The brand is followed by minor version 0 and "isom" as the one compatible brand.
  return Atom("ftyp", ABrand + BE32Bytes(0) + "isom");
}

inline std::string Mvhd(uint32_t AScale, uint32_t ADuration) {
  std::string c(4 + 96, '\0');
  // In the version 0 layout, the timescale follows the 8 bytes of creation and modification times,
  // with the duration right after it.
  c.replace(4 + 8, 4, BE32Bytes(AScale));
  c.replace(4 + 12, 4, BE32Bytes(ADuration));
  return Atom("mvhd", c);
}

inline std::string Tkhd(uint32_t AVolume, uint32_t AWidth, uint32_t AHeight, bool ARotated) {
  std::string c(4 + 80, '\0');
  // The offsets count from the start of the body: volume at 32, the 36-byte matrix at 36, and
  // width and height at 72 and 76.
  c.replace(4 + 32, 2, BE16(AVolume));
  if (ARotated) c[4 + 49] = 1;
  c.replace(4 + 72, 2, BE16(AWidth));
  c.replace(4 + 76, 2, BE16(AHeight));
  return Atom("tkhd", c);
}

// The 86-byte sample entry holds its width and height at bytes 32 and 34, after the 8-byte header
// and 24 bytes of reserved and index fields.
inline std::string VideoStsd(uint32_t AWidth, uint32_t AHeight) {
  std::string entry(86, '\0');
  entry.replace(0, 8, BE32Bytes(86) + "avc1");
  entry.replace(32, 2, BE16(AWidth));
  entry.replace(34, 2, BE16(AHeight));
  return Atom("stsd", std::string(4, '\0') + BE32Bytes(1) + entry);
}

inline std::string Trak(const std::string& ATkhd, const std::string& AStbl) {
  return Atom("trak", ATkhd + Atom("mdia", Atom("minf", Atom("stbl", AStbl))));
}

}  // namespace mp4_fixture
