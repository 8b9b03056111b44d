// Byte builders for APE tags and the files that carry them.
#pragma once

#include <cstdint>
#include <string>

// Keeps only the low 16 bits of v, least significant byte first; for example 0x12345 gives the
// bytes 0x45, 0x23.
inline std::string LE16(uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8)};
}

// Keeps the low 32 bits of v in little-endian order, one shift per byte.
inline std::string LE32(uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
          static_cast<char>(v >> 24)};
}

inline std::string ApeItem(const std::string& AKey, const std::string& AValue,
                           uint32_t AFlags = 0) {
  // The length field counts only the value's bytes; the key is NUL-terminated. A key "Title" with
  // value "x" takes 4 + 4 + 5 + 1 + 1 = 15 bytes.
  return LE32(static_cast<uint32_t>(AValue.size())) + LE32(AFlags) + AKey + '\0' + AValue;
}

// The items followed by the footer; ASize 0 means the items' size plus the footer.
inline std::string ApeTag(const std::string& AItems, uint32_t ACount, uint32_t AVersion = 2000,
                          uint32_t ASize = 0) {
  // The footer built below is 8 + 4 * 4 + 8 = 32 bytes, so one 15-byte item gives a size of 47
  // unless ASize overrides it.
  const uint32_t size = ASize != 0 ? ASize : static_cast<uint32_t>(AItems.size() + 32);
  return AItems + "APETAGEX" + LE32(AVersion) + LE32(size) + LE32(ACount) + LE32(0) +
         std::string(8, '\0');
}

// Descriptor and header of version 3980 and later.
inline std::string NewHeader(uint32_t AVersion, uint32_t ALevel, uint32_t AChannels, uint32_t ARate,
                             uint32_t ABlocksPerFrame, uint32_t AFrames, uint32_t AFinal,
                             uint32_t ADescriptor = 52) {
  std::string d = "MAC " + LE16(AVersion) + LE16(0) + LE32(ADescriptor) + LE32(24);
  // The header fields start at offset ADescriptor, or at 52 when ADescriptor is below 14, so a
  // test can move them.
  d.resize(ADescriptor >= 14 ? ADescriptor : 52, '\0');
  return d + LE16(ALevel) + LE16(0) + LE32(ABlocksPerFrame) + LE32(AFinal) + LE32(AFrames) +
         LE16(16) + LE16(AChannels) + LE32(ARate);
}

inline std::string OldHeader(uint32_t AVersion, uint32_t ALevel, uint32_t AFlags,
                             uint32_t AChannels, uint32_t AFrames, uint32_t AFinal,
                             uint32_t APeak = 0) {
  // The sample rate is fixed at 44100, and two zero words stand between it and the frame count.
  return "MAC " + LE16(AVersion) + LE16(ALevel) + LE16(AFlags) + LE16(AChannels) + LE32(44100) +
         LE32(0) + LE32(0) + LE32(AFrames) + LE32(AFinal) + LE32(APeak);
}
