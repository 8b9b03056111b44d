#include "fileinfo/KelmAudioInfo.h"

#include <sys/stat.h>

#include <cstring>

namespace {

constexpr int32_t kAACRates[13] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                   22050, 16000, 12000, 11025, 8000,  7350};
constexpr int32_t kAC3Bitrates[19] = {32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                      192, 224, 256, 320, 384, 448, 512, 576, 640};
constexpr int32_t kAC3Channels[8] = {2, 1, 2, 3, 3, 4, 4, 5};

template <typename F>
bool ReadFile(const std::string& AFileName, TRawAudioInfo& AInfo, F AReader) {
  struct stat st {};
  if (::stat(AFileName.c_str(), &st) != 0) return false;
  TInfoFileSource source(AFileName);
  return AReader(source, AInfo);
}

}  // namespace

bool ReadAACHeaders(TInfoSource& AStream, TRawAudioInfo& AInfo) {
  const uint64_t size = AStream.Size();
  uint64_t pos = 0;
  int32_t rate = 0;
  int32_t channels = 0;
  uint64_t payload = 0;
  double duration = AInfo.DurationExact;
  // Small reads in sequence, served by the source's read-ahead.
  while (size - pos >= 7) {
    uint8_t b[7];
    AStream.Seek(pos);
    AStream.ReadExact(b, sizeof b);
    if (b[0] != 0xFF || (b[1] & 0xF0) != 0xF0 || ((b[1] >> 1) & 3) != 0) break;
    const int32_t index = (b[2] >> 2) & 0x0F;
    if (index <= 12) rate = kAACRates[index];
    channels = ((b[2] & 1) << 2) | (b[3] >> 6);
    const uint32_t length = ((b[3] & 3u) << 11) | (uint32_t{b[4]} << 3) | (b[5] >> 5);
    const int32_t blocks = (b[6] & 3) + 1;
    if (rate > 0) duration += blocks * 1024.0 / rate;
    // The header counts as 7 bytes; a frame shorter than that has no payload.
    if (length > 7) payload += length - 7;
    if (length < 7 || size - pos < uint64_t{length} + 7) break;
    pos += length;
  }
  AInfo.DurationExact = duration;
  if (duration <= 0) return false;
  AInfo.Duration = RoundHalfEvenToInt32(duration);
  AInfo.BitRate = RoundHalfEvenToInt32(static_cast<double>(payload) * 8 / (duration * 1000));
  AInfo.SampleRate = rate;
  AInfo.Channels = AudioChannelsFromCount(channels);
  AInfo.Format = aifAAC;
  return true;
}

bool ReadAC3Header(TInfoSource& AStream, TRawAudioInfo& AInfo) {
  uint8_t b[7];
  if (AStream.ReadAt(0, b, sizeof b) != sizeof b || b[0] != 0x0B || b[1] != 0x77) return false;
  static constexpr int32_t kRates[4] = {48000, 44100, 32000, 0};
  AInfo.SampleRate = kRates[b[4] >> 6];
  const int32_t code = b[4] & 0x3F;
  const int32_t bitrate = code < 38 ? kAC3Bitrates[code / 2] : 0;
  if (bitrate > 0) {
    AInfo.DurationExact = static_cast<double>(AStream.Size()) * 8 / (bitrate * 1000.0);
    AInfo.Duration = RoundHalfEvenToInt32(AInfo.DurationExact);
    AInfo.BitRate = bitrate;
  }
  AInfo.Channels = AudioChannelsFromCount(kAC3Channels[b[6] >> 5]);
  AInfo.Format = aifAC3;
  return true;
}

bool ReadMIDIHeader(TInfoSource& AStream, TRawAudioInfo& AInfo) {
  char magic[4];
  if (AStream.Size() < 22 || AStream.ReadAt(0, magic, 4) != 4 || std::memcmp(magic, "MThd", 4) != 0) {
    return false;
  }
  AInfo.Format = aifMIDI;
  return true;
}

bool ReadAAC(const std::string& AFileName, TRawAudioInfo& AInfo) {
  return ReadFile(AFileName, AInfo, ReadAACHeaders);
}

bool ReadAC3(const std::string& AFileName, TRawAudioInfo& AInfo) {
  return ReadFile(AFileName, AInfo, ReadAC3Header);
}

bool ReadMIDI(const std::string& AFileName, TRawAudioInfo& AInfo) {
  return ReadFile(AFileName, AInfo, ReadMIDIHeader);
}
