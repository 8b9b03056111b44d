// WavPack files: the old format inside a RIFF WAVE file and the block format
// that starts with "wvpk", with the APE tag at their end.
#pragma once

#include <cstdint>
#include <string>

#include "fileinfo/AudioInfoChannels.h"
#include "fileinfo/KelmAudioInfoAPE.h"

class TWavePackTag : public TAPEv2Tag {
 public:
  int32_t FormatTag = 0;
  int32_t Version = 0;  // the codec's version; the tag's is TAPEv2Tag::Version
  std::string ChannelMode;
  TAudioInfoChannels Channels = aicUnknown;
  int32_t ChannelCount = 0;
  int64_t Samples = 0;
  int64_t BSamples = 0;
  double Ratio = 0;
  std::string Encoder;
  int32_t Bits = 0;
  int32_t SampleRate = 0;
  int32_t Bitrate = 0;  // bits per second
  bool Valid = false;

 protected:
  bool ReadCodecHeader(TInfoSource& AStream) override;

 private:
  bool ReadOldFormat(TInfoSource& AStream);
  bool ReadBlockFormat(TInfoSource& AStream);
};
