/*
 * Reads the codec header of a Monkey's Audio file into TMonkeysAudioTag through the
 * ReadCodecHeader override. After the "MAC " marker and the 16-bit version, a version below 3980
 * uses the older header at byte 6. Later versions use a descriptor, which gives the place of the
 * header. Both paths set mode, flags, bits, channels, rate and total samples, and the duration and
 * bit rate are derived from these.
 */
#include "fileinfo/KelmAudioInfoMONKEY.h"

#include <cmath>
#include <cstring>

#include "foundation/KelmBasic.h"

namespace {

// Multiples of 1000 from 0 to 6000 give a name, such as 4000 for "Extra High"; 2500 gives "2500".
std::string CompressionName(int32_t ALevel) {
  static constexpr const char* kNames[] = {"Unknown", "Fast",       "Normal",   "High",
                                           "Extra High", "Insane", "BrainDead"};
  if (ALevel % 1000 == 0 && ALevel >= 0 && ALevel <= 6000) return kNames[ALevel / 1000];
  return std::to_string(ALevel);
}

// Nearest whole number, halves to even; 0 for what 64 bits cannot hold.
int64_t RoundHalfEvenToInt64(float AValue) {
  const float r = std::nearbyint(AValue);
  if (!std::isfinite(r) || r < -9.2e18f || r > 9.2e18f) return 0;
  return static_cast<int64_t>(r);
}

}  // namespace

bool TMonkeysAudioTag::ReadCodecHeader(TInfoSource& AStream) {
  uint8_t h[6];
  if (AStream.ReadAt(0, h, sizeof h) != sizeof h || std::memcmp(h, "MAC ", 4) != 0) return false;
  Version = TByteView(h, sizeof h).U16LE(4);
  // 3990 gives "3.99".
  std::string text = FormatFixed(Version / 1000.0, 2, false);
  if (text.size() < 4) text.insert(0, 4 - text.size(), ' ');
  VersionStr = text;
  if (!(Version < 3980 ? ReadOldHeader(AStream) : ReadNewHeader(AStream))) return false;

  CompressionModeStr = CompressionName(CompressionMode);
  Channels = AudioChannelsFromCount(ChannelCount);
  if (SampleRate != 0) Duration = static_cast<double>(TotalSamples) / SampleRate;
  // The bit rate is bits per second. For example, 44100 Hz, 30,000,000 bytes and 13,230,000
  // samples give 44100 * 240,000,000 / 13,230,000 = 800,000.
  if (TotalSamples > 0) {
    // Single precision, as this value was always computed.
    const float bits = static_cast<float>(SampleRate) * static_cast<float>(FileSize * 8) /
                       static_cast<float>(TotalSamples);
    Bitrate = RoundHalfEvenToInt64(bits);
  }
  return Bits > 0 && SampleRate > 0 && TotalSamples > 0 && ChannelCount > 0;
}

// There are AFrames - 1 full frames and one final frame: 73728 * 9 + 5000 = 668552 for 10 frames.
// With no frames, TotalSamples keeps its value.
void TMonkeysAudioTag::SetTotalSamples(uint32_t ABlocksPerFrame, uint32_t AFrames,
                                       uint32_t AFinalBlocks) {
  if (AFrames != 0) {
    TotalSamples = static_cast<int64_t>(uint64_t{ABlocksPerFrame} * (AFrames - 1) + AFinalBlocks);
  }
}

bool TMonkeysAudioTag::ReadOldHeader(TInfoSource& AStream) {
  uint8_t b[30];
  if (AStream.ReadAt(6, b, sizeof b) != sizeof b) return false;
  const TByteView h(b, sizeof b);
  CompressionMode = h.U16LE(0);
  FormatFlags = h.U16LE(2);
  ChannelCount = h.U16LE(4);
  SampleRate = h.U32LE(6);
  Bits = 16;
  if ((FormatFlags & 0x1) != 0) Bits = 8;
  if ((FormatFlags & 0x8) != 0) Bits = 24;
  HasPeakLevel = (FormatFlags & 0x20) != 0;
  HasSeekElements = (FormatFlags & 0x4) != 0;
  WavNotStored = (FormatFlags & 0x10) != 0;
  if (HasPeakLevel) {
    PeakLevel = h.U32LE(26);
    // With 16 bits, a peak of 32768 gives 32768 / 65536 * 0.5 * 100 = 25.
    PeakLevelRatio = PeakLevel / std::ldexp(1.0, Bits) * 0.5 * 100;
  }
  uint32_t blocksPerFrame = 9216;
  if (Version >= 3950) {
    blocksPerFrame = 294912;
  } else if (Version >= 3900 || (Version >= 3800 && CompressionMode == 4000)) {
    blocksPerFrame = 73728;
  }
  // The frame count is at file byte 24 and the final frame's blocks at byte 28.
  SetTotalSamples(blocksPerFrame, h.U32LE(18), h.U32LE(22));
  return true;
}

bool TMonkeysAudioTag::ReadNewHeader(TInfoSource& AStream) {
  uint8_t d[46];
  if (AStream.ReadAt(6, d, sizeof d) != sizeof d) return false;
  const TByteView desc(d, sizeof d);
  const auto descriptorSize = static_cast<int32_t>(desc.U32LE(2));
  const uint32_t headerSize = desc.U32LE(6);
  // The header follows the descriptor; a size below the standard one moves
  // back, never before the start.
  const int64_t pos = std::max<int64_t>(0, int64_t{52} + (int64_t{descriptorSize} - 52));
  // A header shorter than 24 bytes leaves the rest zero. A size of 0 reads nothing and ends with
  // all fields 0, which the final check rejects.
  const size_t n = std::min<uint32_t>(headerSize, 24);
  uint8_t b[24] = {};
  if (AStream.ReadAt(static_cast<uint64_t>(pos), b, n) != n) return false;
  const TByteView h(b, sizeof b);
  CompressionMode = h.U16LE(0);
  FormatFlags = h.U16LE(2);
  Bits = h.U16LE(16);
  ChannelCount = h.U16LE(18);
  SampleRate = h.U32LE(20);
  SetTotalSamples(h.U32LE(4), h.U32LE(12), h.U32LE(8));
  return true;
}
