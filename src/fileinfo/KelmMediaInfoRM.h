// The headers of a RealMedia file (RM, RMVB, RV, RA): duration and average bit
// rate, the RealAudio format, the RealVideo picture and the content texts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "fileinfo/AudioInfoChannels.h"
#include "fileinfo/KelmInfoSource.h"

class TMediaInfoRM {
 public:
  TMediaInfoRM() = default;
  TMediaInfoRM(const TMediaInfoRM&) = delete;
  TMediaInfoRM& operator=(const TMediaInfoRM&) = delete;

  int32_t Duration = 0;
  double DurationExact = 0;
  TAudioInfoChannels AudioChannels = aicUnknown;
  int32_t AudioSampleRate = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  double VideoFramesPerSecond = 0;
  int32_t Bitrate = 0;  // average, kbit/s (1000 bits)
  bool ReadMetaData = true;
  // Album, Year, Genre, Track and DiscNumber stay empty: no chunk read carries them.
  std::string Artist, Title, Album, Year, Genre, Track, DiscNumber, Comment, Copyright;
  int32_t Tag = 0;

  // Closes the file of an earlier read and resets every result but
  // ReadMetaData and Tag.
  void Clear();
  // True exactly when the file starts with ".RMF". False for a missing file;
  // one that exists but cannot be opened raises EFOpenError. The file stays
  // open until Clear, the next read or destruction.
  bool ReadFromFile(const std::string& AFileName);
  // The same over a source the caller keeps.
  bool ReadFromSource(TInfoSource& AStream);
  bool FileOpen() const { return source_ != nullptr; }

 private:
  bool OpenSource(TInfoSource& AStream);
  void ReadChunks(TInfoSource& AStream);
  void ReadPROP(TInfoSource& AStream, uint64_t AStart);
  void ReadMDPR(TInfoSource& AStream, uint64_t AStart, uint64_t AEnd);
  void ReadCONT(TInfoSource& AStream, uint64_t AStart, uint64_t AEnd);
  void ReadRealAudioHeader(TInfoSource& AStream, uint64_t AAt);
  void ReadRealVideoHeader(TInfoSource& AStream, uint64_t AAt);

  std::unique_ptr<TInfoSource> source_;
};
