// Monkey's Audio files ("MAC "), with the APE tag at their end.
#pragma once

#include <cstdint>
#include <string>

#include "fileinfo/AudioInfoChannels.h"
#include "fileinfo/KelmAudioInfoAPE.h"

class TMonkeysAudioTag : public TAPEv2Tag {
 public:
  int32_t Version = 0;  // the codec's version (3990 for 3.99); the tag's is TAPEv2Tag::Version
  std::string VersionStr;
  uint32_t PeakLevel = 0;
  double PeakLevelRatio = 0;
  int64_t TotalSamples = 0;
  int32_t CompressionMode = 0;
  std::string CompressionModeStr;
  int32_t FormatFlags = 0;
  bool HasPeakLevel = false;
  bool HasSeekElements = false;
  bool WavNotStored = false;
  int32_t Bits = 0;
  uint32_t SampleRate = 0;
  TAudioInfoChannels Channels = aicUnknown;
  uint16_t ChannelCount = 0;
  int64_t Bitrate = 0;  // bits per second

 protected:
  bool ReadCodecHeader(TInfoSource& AStream) override;

 private:
  bool ReadOldHeader(TInfoSource& AStream);
  bool ReadNewHeader(TInfoSource& AStream);
  void SetTotalSamples(uint32_t ABlocksPerFrame, uint32_t AFrames, uint32_t AFinalBlocks);
};
