/*
 * Reads WavPack stream properties from either a RIFF WAVE wrapper or a bare stream of "wvpk"
 * blocks, picked by the first four bytes in ReadCodecHeader. Each path fills Valid, channels,
 * sample rate, bits, samples, duration, bit rate and an encoder description. Bit rate is derived
 * from the FileSize member, which these methods read but never set.
 */
#include "fileinfo/KelmAudioInfoWAVPACK.h"

#include <cstring>
#include <vector>

namespace {

// Indexed by the five-bit rate field of a block's flags; indexes 15 to 31 fall back to 44100.
constexpr int32_t kBlockRates[15] = {6000,  8000,  9600,  11025, 12000, 16000, 22050, 24000,
                                     32000, 44100, 48000, 64000, 88200, 96000, 192000};

TAudioInfoChannels WavPackChannels(int32_t ACount) {
  // A count of 0, like any count above 2, gives multi-channel.
  return ACount == 1 ? aicMono : ACount == 2 ? aicStereo : aicMultiChannel;
}

// A bits value of 0 means lossless, with 0x10 and 0x8000 choosing the mode; otherwise bits plus 3
// is the lossy depth, so ABits 13 with flags 0x10 gives "16-bit lossy high".
std::string OldFormatEncoder(uint32_t ABits, uint32_t AFlags) {
  if (ABits == 0) {
    if ((AFlags & 0x10) == 0) return "lossless (fast mode)";
    return (AFlags & 0x8000) == 0 ? "lossless" : "lossless (high mode)";
  }
  if ((AFlags & 0x400) != 0) {
    return std::string("hybrid") + ((AFlags & 0x80) != 0 ? " lossless" : " lossy") +
           ((AFlags & 0x8000) != 0 ? " (high)" : "");
  }
  std::string text = std::to_string(ABits + 3) + "-bit lossy";
  if ((AFlags & 0x12) != 0) text += (AFlags & 0x10) != 0 ? " high" : " fast";
  return text;
}

}  // namespace

bool TWavePackTag::ReadCodecHeader(TInfoSource& AStream) {
  char magic[4];
  if (AStream.ReadAt(0, magic, 4) != 4) return false;
  if (std::memcmp(magic, "RIFF", 4) == 0) return ReadOldFormat(AStream);
  if (std::memcmp(magic, "wvpk", 4) == 0) return ReadBlockFormat(AStream);
  return false;
}

bool TWavePackTag::ReadOldFormat(TInfoSource& AStream) {
  const uint64_t size = AStream.Size();
  uint8_t riff[12];
  if (AStream.ReadAt(0, riff, sizeof riff) != sizeof riff || std::memcmp(riff + 8, "WAVE", 4) != 0) {
    return false;
  }
  bool fmtRead = false;
  bool atData = false;
  uint64_t pos = 12;
  // Only consecutive "fmt " chunks are taken. The first other chunk stops the walk, and atData
  // records whether it is "data". A zero size or a short read also ends the walk.
  while (pos < size) {
    uint8_t chunk[8];
    if (AStream.ReadAt(pos, chunk, sizeof chunk) != sizeof chunk) break;
    const uint32_t chunkSize = TByteView(chunk, sizeof chunk).U32LE(4);
    if (chunkSize == 0) break;
    if (std::memcmp(chunk, "fmt ", 4) != 0) {
      atData = std::memcmp(chunk, "data", 4) == 0;
      break;
    }
    uint8_t fmt[16];
    // A "fmt " chunk under 16 bytes ends the read with whatever earlier chunks gave.
    if (chunkSize < 16 || AStream.ReadAt(pos + 8, fmt, sizeof fmt) != sizeof fmt) return fmtRead;
    const TByteView f(fmt, sizeof fmt);
    fmtRead = true;
    Valid = true;
    FormatTag = f.U16LE(0);
    ChannelCount = f.U16LE(2);
    SampleRate = static_cast<int32_t>(f.U32LE(4));
    Bits = f.U16LE(14);
    // Bits per second, as on every other path.
    Bitrate = static_cast<int32_t>(f.U32LE(8) * 8u);
    Channels = WavPackChannels(ChannelCount);
    pos += 8 + uint64_t{chunkSize};
  }
  if (!atData || !fmtRead) return fmtRead;

  // The "wvpk" header is expected right after the data chunk's header. The zero fill makes a short
  // read fail the magic check, which keeps the fmt values only.
  uint8_t w[36] = {};
  AStream.ReadAt(pos + 8, w, sizeof w);
  if (std::memcmp(w, "wvpk", 4) != 0) return true;
  const TByteView h(w, sizeof w);
  Valid = true;
  Version = h.U16LE(8);
  const uint32_t flags = h.U16LE(12);
  ChannelCount = (flags & 1) != 0 ? 1 : 2;
  Channels = WavPackChannels(ChannelCount);
  Samples = h.U32LE(16);
  Encoder = OldFormatEncoder(h.U16LE(10), flags);
  // Guards the division; a missing rate is taken as 44100.
  if (SampleRate < 1) SampleRate = 44100;
  Duration = static_cast<double>(Samples) / SampleRate;
  if (Duration > 0) {
    // Single precision, as these values were always computed.
    const float bits = static_cast<float>(FileSize - int64_t{h.U32LE(4)}) * 8.0f;
    Bitrate = RoundHalfEvenToInt32(bits / Duration);
  }
  return true;
}

bool TWavePackTag::ReadBlockFormat(TInfoSource& AStream) {
  const uint64_t size = AStream.Size();
  uint8_t block[32];
  if (AStream.ReadAt(0, block, sizeof block) != sizeof block) return false;
  const TByteView h(block, sizeof block);
  const uint32_t flags = h.U32LE(24);
  Valid = true;
  // Only the high byte of the 16-bit version field is kept.
  Version = h.U16LE(8) >> 8;
  ChannelCount = (flags & 4) != 0 ? 1 : 2;
  Channels = WavPackChannels(ChannelCount);
  // The low two flag bits hold bytes per sample minus one, so 3 gives 32 bits.
  Bits = static_cast<int32_t>(((flags & 3) + 1) * 8);
  Samples = h.U32LE(12);
  BSamples = h.U32LE(20);
  const uint32_t rateIndex = (flags >> 23) & 31;
  SampleRate = rateIndex >= 15 ? 44100 : kBlockRates[rateIndex];
  Encoder = (flags & 8) != 0 ? "hybrid lossy" : "lossless";

  uint64_t count = static_cast<uint64_t>(Samples);
  // Zero and all-ones both mean the total is not recorded.
  if (count == 0 || count == 0xFFFFFFFFu) {
    // Unknown total: add up the samples of every block.
    count = 0;
    uint64_t pos = 0;
    uint8_t b[32];
    while (pos < size && AStream.ReadAt(pos, b, sizeof b) == sizeof b &&
           std::memcmp(b, "wvpk", 4) == 0) {
      const TByteView bv(b, sizeof b);
      count += bv.U32LE(20);
      // The next block starts 8 bytes plus the size field past this one. A short read or a missing
      // magic ends the sum.
      pos += 8 + uint64_t{bv.U32LE(4)};
    }
  }
  Duration = count != 0 && SampleRate >= 1 ? static_cast<double>(count) / SampleRate : 0;
  if (count != 0) {
    // This equals file bits over duration. For example, 441000 samples at 44100 Hz in a
    // 1000000-byte file gives 800000.
    Bitrate = RoundHalfEvenToInt32(static_cast<double>(SampleRate) * static_cast<double>(FileSize) *
                                   8 / static_cast<double>(count));
  }

  std::vector<uint8_t> after(4096, 0);
  AStream.ReadAt(32, after.data(), after.size());
  // Only the first 0x65 0x02 pair in the 4096 bytes after the header counts, even when its third
  // byte names no mode.
  for (size_t p = 0; p + 2 < after.size(); ++p) {
    if (after[p] != 0x65 || after[p + 1] != 0x02) continue;
    switch (after[p + 2]) {
      case 8:
        Encoder += " (high)";
        break;
      case 0:
        Encoder += " (normal)";
        break;
      case 2:
        Encoder += " (fast)";
        break;
      case 6:
        Encoder += " (very fast)";
        break;
      default:
        break;
    }
    break;
  }
  return true;
}
