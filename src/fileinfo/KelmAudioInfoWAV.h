// RIFF WAVE files: channels, rate, bit rate and duration; artist and title
// come from the file name.
#pragma once

#include <cstdint>
#include <string>

#include "fileinfo/AudioInfoChannels.h"
#include "fileinfo/KelmInfoSource.h"

class TWAVTag {
 public:
  TAudioInfoChannels Channels = aicUnknown;
  uint16_t ChannelCount = 0;
  int32_t SampleRate = 0;
  double Duration = 0;  // whole milliseconds
  int32_t BitRate = 0;  // bits per second
  std::string Title;
  std::string Artist;

  void Clear();
  // Does not reset first. False for a missing file; an existing file that
  // cannot be opened raises EFOpenError.
  bool ReadFromFile(const std::string& AFileName);
  // True when both a "fmt " and a "data" chunk were found.
  bool ReadFromSource(TInfoSource& AStream);
  // "Artist - Title" from the name without folder and last extension.
  void TakeNamesFrom(const std::string& AFileName);
};
