#include "fileinfo/KelmMediaInfoRM.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "foundation/KelmTextFiles.h"

namespace {

// The chunk head: identifier, size counted from the chunk's first byte, version.
constexpr uint64_t kChunkHead = 10;

// True when the source holds at least AN bytes from APos on.
bool Holds(const TInfoSource& AStream, uint64_t APos, uint64_t AN) {
  return APos <= AStream.Size() && AN <= AStream.Size() - APos;
}

// ALength bytes of text at the position, cut at AEnd (the chunk's end) and at
// the end of the source, as Windows-1252.
std::string ReadString(TInfoSource& AStream, uint64_t ALength, uint64_t AEnd) {
  const uint64_t limit = std::min(AEnd, AStream.Size());
  const uint64_t pos = AStream.Position();
  const uint64_t n = pos < limit ? std::min(ALength, limit - pos) : 0;
  std::vector<uint8_t> bytes(static_cast<size_t>(n));
  bytes.resize(AStream.Read(bytes.data(), bytes.size()));
  return bytes.empty() ? std::string() : CP1252ToUTF8(bytes);
}

// A length byte and that many bytes; lengths past the end read as zero.
std::string ReadString8(TInfoSource& AStream, uint64_t AEnd) {
  uint8_t length = 0;
  if (AStream.Position() < AEnd) AStream.Read(&length, 1);
  return ReadString(AStream, length, AEnd);
}

// A 16-bit big-endian length and that many bytes.
std::string ReadString16(TInfoSource& AStream, uint64_t AEnd) {
  uint8_t b[2] = {0, 0};
  if (Holds(AStream, AStream.Position(), 2) && AStream.Position() + 2 <= AEnd) AStream.Read(b, 2);
  return ReadString(AStream, TByteView(b, 2).U16BE(0), AEnd);
}

}  // namespace

void TMediaInfoRM::Clear() {
  source_.reset();
  Duration = 0;
  DurationExact = 0;
  AudioChannels = aicUnknown;
  AudioSampleRate = 0;
  Width = 0;
  Height = 0;
  VideoFramesPerSecond = 0;
  Bitrate = 0;
  for (std::string* text :
       {&Artist, &Title, &Album, &Year, &Genre, &Track, &DiscNumber, &Comment, &Copyright}) {
    text->clear();
  }
}

bool TMediaInfoRM::ReadFromFile(const std::string& AFileName) {
  Clear();
  struct stat st {};
  if (::stat(AFileName.c_str(), &st) != 0) return false;
  source_ = std::make_unique<TInfoFileSource>(AFileName);
  if (!OpenSource(*source_)) return false;
  ReadChunks(*source_);
  return true;
}

bool TMediaInfoRM::ReadFromSource(TInfoSource& AStream) {
  Clear();
  if (!OpenSource(AStream)) return false;
  ReadChunks(AStream);
  return true;
}

bool TMediaInfoRM::OpenSource(TInfoSource& AStream) {
  if (AStream.Size() < 18) return false;
  uint8_t head[18] = {};
  AStream.ReadAt(0, head, sizeof head);
  return TByteView(head, sizeof head).Equals(0, ".RMF");
}

void TMediaInfoRM::ReadChunks(TInfoSource& AStream) {
  const uint64_t fileSize = AStream.Size();
  uint64_t pos = 18;
  while (Holds(AStream, pos, kChunkHead)) {
    uint8_t head[kChunkHead] = {};
    AStream.ReadAt(pos, head, sizeof head);
    const TByteView h(head, sizeof head);
    const uint64_t size = h.U32BE(4);
    const uint64_t end = pos + size;
    if (h.Equals(0, "PROP")) {
      ReadPROP(AStream, pos);
    } else if (h.Equals(0, "MDPR")) {
      ReadMDPR(AStream, pos, end);
    } else if (h.Equals(0, "CONT")) {
      ReadCONT(AStream, pos, end);
    }
    // A size below the head's own would return to this chunk or go backwards.
    if (size < kChunkHead || end + kChunkHead > fileSize) break;
    pos = end;
  }
}

void TMediaInfoRM::ReadPROP(TInfoSource& AStream, uint64_t AStart) {
  if (!Holds(AStream, AStart, 50)) return;
  uint8_t b[50] = {};
  AStream.ReadAt(AStart, b, sizeof b);
  const TByteView v(b, sizeof b);
  DurationExact = v.U32BE(30) / 1000.0;
  Duration = RoundHalfEvenToInt32(DurationExact);
  Bitrate = RoundHalfEvenToInt32(v.U32BE(14) / 1000.0);
}

void TMediaInfoRM::ReadMDPR(TInfoSource& AStream, uint64_t AStart, uint64_t AEnd) {
  if (!Holds(AStream, AStart, 40)) return;
  AStream.Seek(AStart + 40);
  ReadString8(AStream, AEnd);  // the stream name
  const std::string mime = ReadString8(AStream, AEnd);
  const uint64_t typeSpecific = AStream.Position();
  if (mime == "audio/x-pn-realaudio" || mime == "audio/x-pn-multirate-realaudio") {
    ReadRealAudioHeader(AStream, typeSpecific);
  } else if (mime == "video/x-pn-realvideo") {
    ReadRealVideoHeader(AStream, typeSpecific);
  }
}

void TMediaInfoRM::ReadRealAudioHeader(TInfoSource& AStream, uint64_t AAt) {
  if (!Holds(AStream, AAt, 10)) return;
  // The type-specific length, the ".ra" tag, the version and up to 56 bytes more;
  // bytes beyond the end of the file read as zero.
  uint8_t b[66] = {};
  AStream.ReadAt(AAt, b, 10);
  const TByteView v(b, sizeof b);
  if (!v.Equals(4, ".ra\xFD")) return;
  uint64_t rateAt = 0;
  uint64_t channelsAt = 0;
  switch (v.U16BE(8)) {
    case 4:
      if (!Holds(AStream, AAt, 50)) return;
      AStream.ReadAt(AAt + 10, b + 10, 50);
      rateAt = 52;
      channelsAt = 58;
      break;
    case 5:
      if (!Holds(AStream, AAt, 56)) return;
      AStream.ReadAt(AAt + 10, b + 10, 56);
      rateAt = 58;
      channelsAt = 64;
      break;
    default:
      return;
  }
  AudioSampleRate = v.U16BE(rateAt);
  AudioChannels = AudioChannelsFromCount(v.U16BE(channelsAt));
}

void TMediaInfoRM::ReadRealVideoHeader(TInfoSource& AStream, uint64_t AAt) {
  if (!Holds(AStream, AAt, 28)) return;
  uint8_t b[28] = {};
  AStream.ReadAt(AAt, b, sizeof b);
  const TByteView v(b, sizeof b);
  Width = v.U16BE(16);
  Height = v.U16BE(18);
  VideoFramesPerSecond = v.U16BE(26);
}

void TMediaInfoRM::ReadCONT(TInfoSource& AStream, uint64_t AStart, uint64_t AEnd) {
  if (!ReadMetaData || !Holds(AStream, AStart, kChunkHead)) return;
  if (!Holds(AStream, AStart, kChunkHead + (AEnd - AStart))) return;
  AStream.Seek(AStart + kChunkHead);
  Title = ReadString16(AStream, AEnd);
  Artist = ReadString16(AStream, AEnd);
  Copyright = ReadString16(AStream, AEnd);
  Comment = ReadString16(AStream, AEnd);
}
