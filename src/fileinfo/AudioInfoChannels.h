// The channel layout every audio and media reader reports, kept apart from the
// audio facade so that no reader depends on the facade.
#pragma once

#include <cstdint>

enum TAudioInfoChannels : int32_t {
  aicMono = 0,
  aicStereo = 1,
  aicMultiChannel = 2,
  aicUnknown = 3,
};

// 0 unknown, 1 mono, 2 stereo, any other count (negative ones too) multi-channel.
constexpr TAudioInfoChannels AudioChannelsFromCount(int64_t ACount) {
  switch (ACount) {
    case 0:
      return aicUnknown;
    case 1:
      return aicMono;
    case 2:
      return aicStereo;
    default:
      return aicMultiChannel;
  }
}
