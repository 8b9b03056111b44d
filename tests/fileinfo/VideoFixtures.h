// Byte builders for AVI, FLV, MPEG program stream and Matroska files.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "Mp4Fixtures.h"

namespace video_fixture {

using mp4_fixture::BE16;

inline std::string BE24(uint32_t v) {
  return {static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

inline std::string BE64(uint64_t v) {
  return BE32Bytes(static_cast<uint32_t>(v >> 32)) + BE32Bytes(static_cast<uint32_t>(v));
}

// ---- AVI ----

inline std::string RiffChunk(const std::string& AId, const std::string& AData) {
  return AId + LE32(static_cast<uint32_t>(AData.size())) + AData;
}

inline std::string RiffList(const std::string& AType, const std::string& AContent) {
  return RiffChunk("LIST", AType + AContent);
}

// A RIFF AVI with the main header and, after it inside hdrl, AMoreLists; padded
// with a movi list to at least 100 bytes.
inline std::string Avi(uint32_t AMicroSecondsPerFrame, uint32_t ATotalFrames, uint32_t AWidth,
                       uint32_t AHeight, const std::string& AMoreLists = std::string()) {
  const std::string avih = LE32(AMicroSecondsPerFrame) + LE32(0) + LE32(0) + LE32(0x10) +
                           LE32(ATotalFrames) + LE32(0) + LE32(1) + LE32(0) + LE32(AWidth) +
                           LE32(AHeight) + std::string(16, '\0');
  const std::string body =
      "AVI " + RiffList("hdrl", RiffChunk("avih", avih) + AMoreLists) +
      RiffList("movi", RiffChunk("00dc", std::string(64, '\x11')));
  return RiffChunk("RIFF", body);
}

// A stream list and, inside the header list, the OpenDML list with its frame count.
inline std::string OpenDMLLists(uint32_t AFrames) {
  return RiffList("strl", RiffChunk("strh", std::string(56, '\0'))) +
         RiffList("odml", RiffChunk("dmlh", LE32(AFrames) + std::string(244, '\0')));
}

// ---- FLV ----

inline std::string AmfNumber(const std::string& AName, double AValue) {
  return BE16(static_cast<uint32_t>(AName.size())) + AName + '\0' +
         BE64(std::bit_cast<uint64_t>(AValue));
}

inline std::string FlvTag(uint8_t AType, const std::string& ABody) {
  return static_cast<char>(AType) + BE24(static_cast<uint32_t>(ABody.size())) +
         std::string(7, '\0') + ABody + BE32Bytes(static_cast<uint32_t>(11 + ABody.size()));
}

inline std::string OnMetaData(const std::vector<std::pair<std::string, double>>& AValues) {
  std::string body = std::string("\x02\x00\x0A", 3) + "onMetaData" + '\x08' +
                     BE32Bytes(static_cast<uint32_t>(AValues.size()));
  for (const auto& [name, value] : AValues) body += AmfNumber(name, value);
  return body + std::string("\x00\x00\x09", 3);
}

// The header, then the tags, then 100 bytes of a video tag so the file is long enough.
inline std::string Flv(uint8_t AFlags, const std::vector<std::string>& ATags) {
  std::string out = std::string("FLV\x01", 4) + static_cast<char>(AFlags) + BE32Bytes(9) +
                    BE32Bytes(0);
  for (const std::string& t : ATags) out += t;
  return out + FlvTag(9, std::string(100, '\x22'));
}

// ---- MPEG program stream ----

// The sequence header's start code and its first 8 bytes.
inline std::string SequenceHeader(uint32_t AWidth, uint32_t AHeight, uint8_t ARateCode) {
  return std::string("\x00\x00\x01\xB3", 4) + static_cast<char>(AWidth >> 4) +
         static_cast<char>(((AWidth & 0x0F) << 4) | (AHeight >> 8)) +
         static_cast<char>(AHeight) + static_cast<char>(0x20 | ARateCode) +
         std::string("\xFF\xFF\xE0\x18", 4);
}

// An MPEG-1 pack, system header and video packet whose payload starts with a sequence header.
inline std::string Mpeg1(uint32_t AWidth, uint32_t AHeight, uint8_t ARateCode) {
  const std::string payload = SequenceHeader(AWidth, AHeight, ARateCode) + std::string(40, '\0');
  return std::string("\x00\x00\x01\xBA\x21\x00\x01\x00\x01\x80\x1B\x91", 12) +
         std::string("\x00\x00\x01\xBB", 4) + BE16(6) + std::string(6, '\x7F') +
         std::string("\x00\x00\x01\xE0", 4) + BE16(static_cast<uint32_t>(10 + payload.size())) +
         std::string(10, '\x31') + payload;
}

// An MPEG-2 pack with AStuffing stuffing bytes, and a video packet with a
// 5-byte time stamp, whose payload starts with a sequence header.
inline std::string Mpeg2(uint32_t AWidth, uint32_t AHeight, uint8_t ARateCode,
                         uint8_t AStuffing = 0) {
  const std::string payload = SequenceHeader(AWidth, AHeight, ARateCode) + std::string(40, '\0');
  return std::string("\x00\x00\x01\xBA\x44\x00\x04\x00\x04\x01\x01\x89\xC3", 13) +
         static_cast<char>(0xF8 | AStuffing) + std::string(AStuffing, '\xFF') +
         std::string("\x00\x00\x01\xE0", 4) + BE16(static_cast<uint32_t>(8 + payload.size())) +
         std::string("\x81\x80\x05\x21\x00\x01\x00\x01", 8) + payload;
}

// ---- Matroska ----

// The ID's stored bytes, marker bits included.
inline std::string EbmlId(uint64_t AId) {
  std::string out;
  for (int shift = 56; shift >= 0; shift -= 8) {
    if ((AId >> shift) != 0 || shift == 0) out += static_cast<char>(AId >> shift);
  }
  return out;
}

// A data size in ALength bytes (0: the fewest that hold it).
inline std::string EbmlSize(uint64_t ASize, int ALength = 0) {
  int n = ALength;
  if (n == 0) {
    n = 1;
    while (n < 8 && ASize >= (uint64_t{1} << (7 * n)) - 1) ++n;
  }
  const uint64_t marked = ASize | (uint64_t{1} << (7 * n));
  std::string out;
  for (int i = n - 1; i >= 0; --i) out += static_cast<char>(marked >> (8 * i));
  return out;
}

inline std::string El(uint64_t AId, const std::string& AData, int ASizeLength = 0) {
  return EbmlId(AId) + EbmlSize(AData.size(), ASizeLength) + AData;
}

inline std::string UInt(uint64_t AId, uint64_t AValue) {
  std::string bytes;
  do {
    bytes.insert(bytes.begin(), static_cast<char>(AValue));
    AValue >>= 8;
  } while (AValue != 0);
  return El(AId, bytes);
}

inline std::string Float8(uint64_t AId, double AValue) {
  return El(AId, BE64(std::bit_cast<uint64_t>(AValue)));
}

inline std::string Float4(uint64_t AId, float AValue) {
  return El(AId, BE32Bytes(std::bit_cast<uint32_t>(AValue)));
}

constexpr uint64_t kSegment = 0x18538067, kSeekHead = 0x114D9B74, kSeek = 0x4DBB,
                   kSeekID = 0x53AB, kSeekPosition = 0x53AC, kInfo = 0x1549A966,
                   kTimecodeScale = 0x2AD7B1, kDuration = 0x4489, kTracks = 0x1654AE6B,
                   kTrackEntry = 0xAE, kVideo = 0xE0, kPixelWidth = 0xB0, kPixelHeight = 0xBA,
                   kCluster = 0x1F43B675, kSimpleBlock = 0xA3, kBlockGroup = 0xA0;

inline std::string Info(uint64_t AScale, double ADuration) {
  return El(kInfo, UInt(kTimecodeScale, AScale) + Float8(kDuration, ADuration));
}

inline std::string VideoTrack(uint32_t AWidth, uint32_t AHeight) {
  return El(kTrackEntry, UInt(0xD7, 1) + UInt(0x83, 1) +
                             El(kVideo, UInt(kPixelWidth, AWidth) + UInt(kPixelHeight, AHeight)));
}

inline std::string AudioTrack() {
  return El(kTrackEntry, UInt(0xD7, 2) + UInt(0x83, 2) + El(0xE1, Float8(0xB5, 48000.0)));
}

// The EBML header, then the segment around AContent and a Void element of 64
// bytes (the walk compares positions in the file with the segment's size);
// ASegmentSize replaces its size when given, in ASizeLength bytes.
inline std::string Mkv(const std::string& AContent, uint64_t ASegmentSize = UINT64_MAX,
                       int ASizeLength = 8) {
  const std::string content = AContent + El(0xEC, std::string(62, '\0'));
  const uint64_t size = ASegmentSize != UINT64_MAX ? ASegmentSize : content.size();
  return El(0x1A45DFA3, El(0x4282, "webm")) + EbmlId(kSegment) + EbmlSize(size, ASizeLength) +
         content;
}

}  // namespace video_fixture
