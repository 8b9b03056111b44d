// The header of an ASF file (Windows Media audio and video: WMA, WMV): play
// duration, the audio format, the picture size and the descriptive texts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "fileinfo/AudioInfoChannels.h"
#include "fileinfo/KelmInfoSource.h"

// What one read gathers before the plausibility check decides whether it counts.
struct TASFFileData {
  int32_t MaxBitrate = 0;
  uint16_t Channels = 0;
  int32_t SampleRate = 0;
  int32_t ByteRate = 0;  // average bytes per second of the audio stream
  int32_t VideoWidth = 0;
  int32_t VideoHeight = 0;
  uint64_t PlayDuration = 0;  // 100-ns units
  uint64_t SendDuration = 0;
  uint64_t Preroll = 0;  // milliseconds
  bool HasAudio = false;
  bool HasVideo = false;
  // Title, artist, album, track, year, genre, comment, disc number; UTF-8 as read.
  std::array<std::string, 8> Tags;
  // WM/TrackNumber as stored (a number, or a text of one), -1 without it; it comes
  // before the zero-based WM/Track in the track tag.
  int64_t TrackNumber = -1;
};

class TMediaInfoASF {
 public:
  TMediaInfoASF() = default;
  TMediaInfoASF(const TMediaInfoASF&) = delete;
  TMediaInfoASF& operator=(const TMediaInfoASF&) = delete;

  double DurationExact = 0;  // play duration minus preroll, seconds
  uint8_t ChannelCount = 0;
  int32_t AudioSampleRate = 0;
  int32_t Bitrate = 0;  // of the audio stream, kbit/s (1000 bits)
  int32_t Height = 0;
  int32_t Width = 0;
  std::string Title, Artist, Album;
  int32_t Track = 0;
  std::string Year, Genre, Comment, DiscNumber;
  int32_t Tag = 0;  // the caller's; reading never touches it

  TAudioInfoChannels AudioChannels() const { return AudioChannelsFromCount(ChannelCount); }

  void Clear();
  // True when the file could be opened and its header read, plausible or not;
  // the results are set only for a plausible header. False for a file that
  // cannot be opened or ends inside a header object it needs.
  bool ReadFromFile(const std::string& AFileName);
  // The same over a source the caller keeps. Only an abort leaves as an exception.
  bool ReadFromSource(TInfoSource& AStream);

  // The decimal number of the text, optional sign allowed; 0 for anything else ("3/12").
  static int32_t TextToTrack(std::string_view AText);
  // A plausible audio stream, or a video stream without audio.
  static bool IsValidHeaderData(const TASFFileData& AData);
  // Reads the header objects into AData; False on a short read.
  static bool ReadHeaderData(TInfoSource& AStream, TASFFileData& AData);
};
