// Files of the ISO base media family (MP4, M4A, M4V, MOV, 3GP, AVIF): the
// brand, the few atoms needed for duration, size, rate and bit rate, and the
// item list's tag texts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "fileinfo/AudioInfoChannels.h"
#include "fileinfo/KelmInfoSource.h"

class TMediaInfoMP4 {
 public:
  TMediaInfoMP4() = default;
  TMediaInfoMP4(const TMediaInfoMP4&) = delete;
  TMediaInfoMP4& operator=(const TMediaInfoMP4&) = delete;

  int32_t Duration = 0;
  double DurationExact = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  TAudioInfoChannels AudioChannels = aicUnknown;
  int32_t AudioSampleRate = 0;
  double VideoFramesPerSecond = 0;
  int32_t Bitrate = 0;  // kbit/s
  bool ReadMetaData = true;
  std::string Artist, Title, Album, Year, Genre, Track, DiscNumber, Comment;
  int32_t Tag = 0;

  int32_t FileKind = 3;   // 0 video, 1 audio, 2 image, 3 unknown
  int32_t TrackKind = 3;  // of the track being walked: 0 video, 1 audio, 3 other
  bool Rotated = false;
  uint32_t VideoSampleCount = 0;
  uint64_t MediaDataSize = 0;
  uint32_t MediaTimeScale = 0;  // of the track being walked, from its media header

  // Closes the file of an earlier read and resets every result.
  void Clear();
  // False for a missing file, one under 24 bytes, without "ftyp" or with an
  // unknown brand. The file stays open until Clear or destruction; a file
  // that exists but cannot be opened raises EFOpenError.
  bool ReadFromFile(const std::string& AFileName);
  // The same over a source the caller keeps.
  bool ReadFromSource(TInfoSource& AStream);

  // 1 to 80: the ID3v1 genre before it ("Other" at 13); anything else empty.
  static std::string GetMP4Genre(int32_t ANumber);
  // The kind of file a major brand names: 0 video, 1 audio, 2 image, 3 unknown.
  static int32_t ClassifyBrand(const std::string& ABrand);

 private:
  bool OpenSource(TInfoSource& AStream);
  void ParseFile(TInfoSource& AStream);
  void ReadAtoms(TInfoSource& AStream, uint64_t AStart, uint64_t AEnd, int32_t ADepth,
                 const std::string& APath);
  void ReadMovieHeader(TInfoSource& AStream, uint64_t AContent);
  void ReadTrackHeader(TInfoSource& AStream, uint64_t AContent);
  void ReadMediaHeader(TInfoSource& AStream, uint64_t AContent);
  void ReadSampleDescription(TInfoSource& AStream, uint64_t AContent);
  void ReadSampleSizes(TInfoSource& AStream, uint64_t AContent);
  void ReadItemList(TInfoSource& AStream, uint64_t AContent);

  std::unique_ptr<TInfoSource> source_;
};
