// The basic technical data of one video file: picture size, duration, frame
// rate, average bit rate and aspect ratio, and the container it was read as.
// AVI, FLV, MPEG program streams and Matroska/WebM are read here; MP4, ASF,
// Ogg and RealMedia files are handed to their container readers.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "fileinfo/KelmInfoSource.h"

enum TVideoInfoFormat : int32_t {
  vifUnknown = 0,
  vifAVI = 1,
  vifMP4 = 2,  // MP4, MOV, M4V, 3GP, F4V
  vifFLV = 3,
  vifMKV = 4,  // Matroska and WebM
  vifWMV = 5,  // ASF
  vifOGV = 6,
  vifRM = 7,
  vifMPG = 8,  // MPEG program stream
};

// The format recognised from the first 16 bytes; vifUnknown for files under
// 20 bytes. The file variant lets an open failure pass to the caller.
TVideoInfoFormat DetectVideoFormat(TInfoSource& AStream);
TVideoInfoFormat DetectVideoFormat(const std::string& AFileName);

class TVideoInfo {
 public:
  TVideoInfoFormat Format = vifUnknown;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Duration = 0;  // DurationExact rounded, halves to even
  double DurationExact = 0.0;
  double FramesPerSecond = 0.0;
  int32_t Tag = 0;  // the caller's; reading never touches it
  double AspectRatioFactor = 0.0;  // longer side / shorter side
  std::string AspectRatioStr;      // "16:9"
  // Counts the blocks of every Matroska cluster to derive a frame rate.
  bool ReadFramesPerSecondMKV = false;
  int32_t Bitrate = 0;  // of the whole file, kbit/s (1024 bits)
  std::string Error;

  explicit TVideoInfo(const std::string& AFileName = {});
  TVideoInfo(const TVideoInfo&) = delete;
  TVideoInfo& operator=(const TVideoInfo&) = delete;

  // Every result back to its empty value; Tag and ReadFramesPerSecondMKV keep theirs.
  void Clear();
  // True when a reader succeeded. A missing file gives False with Error empty;
  // a failure to open or read gives the Error text and keeps what was read.
  bool ReadFromFile(const std::string& AFileName);
  // The same choice of reader over bytes already open; AExtension is the
  // name's extension without the dot.
  bool ReadFromStream(TInfoSource& AStream, std::string_view AExtension);

  // Checked before every read; a set flag ends the read with False, results
  // cleared, Error empty and Aborted() true. The flag must outlive the reads.
  void SetAbortFlag(const std::atomic<bool>* AFlag) { abort_ = AFlag; }
  bool Aborted() const { return aborted_; }

 private:
  bool Guarded(TInfoSource& AStream, std::string_view AExtension);
  bool Dispatch(TInfoSource& AStream, std::string_view AExtension, bool& AResult);
  bool ReadAs(TVideoInfoFormat AFormat, TInfoSource& AStream);
  void Finish(uint64_t AFileSize);

  bool ReadAVI(TInfoSource& AStream);
  bool ReadFLV(TInfoSource& AStream);
  bool ReadMPG(TInfoSource& AStream);
  bool ReadMKV(TInfoSource& AStream);
  bool ReadMP4(TInfoSource& AStream);
  bool ReadWMV(TInfoSource& AStream);
  bool ReadOGV(TInfoSource& AStream);
  bool ReadRM(TInfoSource& AStream);

  // Sets DurationExact and Duration; a non-finite duration counts as 0.
  void SetDuration(double ASeconds);

  const std::atomic<bool>* abort_ = nullptr;
  bool aborted_ = false;
};
