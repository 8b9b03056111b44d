// Byte builders for Ogg pages and FLAC metadata.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ApeFixtures.h"

// The low 32 bits come first, as Ogg granules are little-endian.
inline std::string LE64(uint64_t v) {
  return LE32(static_cast<uint32_t>(v)) + LE32(static_cast<uint32_t>(v >> 32));
}

// One page holding ABody; the segment table as a packet that ends on this page.
inline std::string OggPage(const std::string& ABody, uint64_t AGranule = 0, uint8_t AFlags = 0,
                           bool AOpenEnd = false) {
  std::string table;
  size_t left = ABody.size();
  // Lacing example: a 300-byte body gives FF then 45. A 510-byte body gives FF FF and then a 0,
  // which ends the packet.
  while (left >= 255) {
    table += '\xFF';
    left -= 255;
  }
  // With AOpenEnd and a length that is a multiple of 255, the closing value is left out, so the
  // packet continues on the next page.
  if (left > 0 || !AOpenEnd) table += static_cast<char>(left);
  // The header has version 0, serial number 1, and both the page sequence and the checksum written
  // as zero.
  return std::string("OggS") + '\0' + static_cast<char>(AFlags) + LE64(AGranule) + LE32(1) +
         LE32(0) + LE32(0) + static_cast<char>(table.size()) + table + ABody;
}

// Splits the bytes over pages of at most AChunk body bytes each.
inline std::string OggPages(const std::string& ABytes, size_t AChunk) {
  std::string out;
  for (size_t at = 0; at < ABytes.size(); at += AChunk) {
    const std::string part = ABytes.substr(at, AChunk);
    // Every page except the last is left open, so the bytes read as one packet spanning the pages.
    out += OggPage(part, 0, 0, at + AChunk < ABytes.size());
  }
  return out;
}

inline std::string BE32Bytes(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

inline std::string FlacBlockHeader(int AType, bool ALast, uint32_t ALength) {
  // The top bit of the first byte marks the last block, and the length fills the next 24 bits.
  return {static_cast<char>(AType | (ALast ? 0x80 : 0)), static_cast<char>(ALength >> 16),
          static_cast<char>(ALength >> 8), static_cast<char>(ALength)};
}

inline std::string FlacBlock(int AType, bool ALast, const std::string& AData) {
  return FlacBlockHeader(AType, ALast, static_cast<uint32_t>(AData.size())) + AData;
}

// The 34 bytes of the stream information.
inline std::string StreamInfo(uint32_t ARate, uint32_t AChannels, uint32_t ABits,
                              uint64_t ASamples) {
  // The 10 zero bytes stand for block and frame sizes. Then come 20 bits of rate, 3 bits of
  // channels minus 1, 5 bits of bits minus 1, and 36 bits of samples. For example, 44100 (0xAC44)
  // gives 0x0A, 0xC4, and then 4 in the next high nibble.
  std::string s(10, '\0');
  s += static_cast<char>(ARate >> 12);
  s += static_cast<char>(ARate >> 4);
  s += static_cast<char>(((ARate & 0xF) << 4) | ((AChannels - 1) << 1) | ((ABits - 1) >> 4));
  s += static_cast<char>((((ABits - 1) & 0xF) << 4) | (ASamples >> 32));
  s += BE32Bytes(static_cast<uint32_t>(ASamples));
  // The 16 zero bytes fill the MD5 signature.
  return s + std::string(16, '\0');
}

inline std::string VorbisComments(const std::string& AVendor,
                                  const std::vector<std::string>& AComments,
                                  uint32_t ACount = UINT32_MAX) {
  // ACount, when given, replaces the real comment count, so the declared number can differ from
  // the list.
  std::string s = LE32(static_cast<uint32_t>(AVendor.size())) + AVendor +
                  LE32(ACount == UINT32_MAX ? static_cast<uint32_t>(AComments.size()) : ACount);
  for (const std::string& c : AComments) s += LE32(static_cast<uint32_t>(c.size())) + c;
  return s;
}
