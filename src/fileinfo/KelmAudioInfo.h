// The audio formats, the raw-header readers of ADTS AAC, AC-3 and MIDI files,
// which need no parser class of their own, and the audio facade over all readers.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "fileinfo/AudioInfoChannels.h"
#include "fileinfo/KelmInfoSource.h"

class TAPEv2Tag;

enum TAudioInfoFormat : int32_t {
  aifUnknow = 0,
  aifMP3 = 1,
  aifFLAC = 2,
  aifOGG = 3,
  aifOPUS = 4,
  aifSPX = 5,
  aifWMA = 6,
  aifWAV = 7,
  aifAPE = 8,
  aifWV = 9,
  aifMIDI = 10,
  aifMKA = 11,
  aifM4A = 12,
  aifAAC = 13,
  aifRM = 14,
  aifAC3 = 15,
};

// What a raw-header reader found; the facade copies it into its results.
struct TRawAudioInfo {
  double DurationExact = 0;
  int32_t Duration = 0;
  int32_t BitRate = 0;  // kbit/s
  int32_t SampleRate = 0;
  TAudioInfoChannels Channels = aicUnknown;
  TAudioInfoFormat Format = aifUnknow;
};

// Every ADTS frame of the source from its start.
bool ReadAACHeaders(TInfoSource& AStream, TRawAudioInfo& AInfo);
// The first AC-3 syncframe; the duration from the source's size. False for an
// E-AC-3 stream (bsid above 10).
bool ReadAC3Header(TInfoSource& AStream, TRawAudioInfo& AInfo);
// "MThd" and at least 22 bytes.
bool ReadMIDIHeader(TInfoSource& AStream, TRawAudioInfo& AInfo);

// The same from files: False for a missing file; other failures to open or
// read raise.
bool ReadAAC(const std::string& AFileName, TRawAudioInfo& AInfo);
bool ReadAC3(const std::string& AFileName, TRawAudioInfo& AInfo);
bool ReadMIDI(const std::string& AFileName, TRawAudioInfo& AInfo);

// ---- The facade ----

// Content detection from the first 16 bytes; sources under 20 bytes are unknown.
// Read failures of the source propagate.
TAudioInfoFormat DetectAudioFormat(TInfoSource& AStream);
// The same for a file; unknown for a missing file or anything but a regular file.
TAudioInfoFormat DetectAudioFormat(const std::string& AFileName);

// True when the facade has a reader for the extension (without its dot, any
// letter case); the file list view shows no audio values for the others.
bool AudioReaderTakesExtension(const std::string& AExt);

std::string AudioChannelsToStr(TAudioInfoChannels AChannels);
std::string BitRateToStr(int32_t ABitRate, bool AWithUnit);
std::string SampleRateToStr(int32_t ASampleRate, bool AWithUnit);

// Audio information of one file: a reader chosen by the extension, then by
// the content; texts trimmed and cleaned. Every failure of a reader is caught
// and shown as "Error [class]: message" in Error, Artist, Title and Album.
class TAudioInfo {
 public:
  explicit TAudioInfo(const std::string& AFileName = "");
  virtual ~TAudioInfo() = default;

  const std::string& FileName() const { return FFileName; }
  TAudioInfoFormat Format() const { return FFormat; }
  const std::string& Artist() const { return FArtist; }
  const std::string& Title() const { return FTitle; }
  const std::string& Album() const { return FAlbum; }
  const std::string& Year() const { return FYear; }
  const std::string& Genre() const { return FGenre; }
  const std::string& Track() const { return FTrack; }
  // The first run of decimal digits in Track.
  const std::string& TrackNumber() const { return FTrackNumber; }
  const std::string& DiscNumber() const { return FDiscNumber; }
  const std::string& Comment() const { return FComment; }
  int32_t Duration() const { return FDuration; }
  double DurationExact() const { return FDurationExact; }
  int32_t BitRate() const { return FBitRate; }  // kbit/s
  TAudioInfoChannels Channels() const { return FChannels; }
  const std::string& Codec() const { return FCodec; }
  int32_t SampleRate() const { return FSampleRate; }
  const std::string& Error() const { return FError; }

  bool RemoveLineBreaks = false;
  int32_t Tag = 0;

  void Clear();
  // False for a missing file, a folder or a FIFO (no error), for a file no
  // reader understands, and for a failure (then with Error set).
  bool ReadFromFile(const std::string& AFileName);
  // The same over an open source; AFileName gives the extension and the name texts.
  bool ReadFromSource(TInfoSource& ASource, const std::string& AFileName);
  // Checked by every read of the file; a set flag ends the read with every
  // result cleared, no error text, and Aborted() true. Must outlive the reads.
  void SetAbortFlag(const std::atomic<bool>* AFlag) { FAbortFlag = AFlag; }
  bool Aborted() const { return FAborted; }

  // Artist and title from the file name; always False.
  bool ReadFromFileName(const std::string& AFileName);
  // NUL and tab become blanks, CR and LF too with RemoveLineBreaks, then runs
  // of blanks shrink to one.
  void CleanTexts();

 private:
  bool Guarded(TInfoSource* ASource, const std::string& AFileName);
  // One of the readers by its number; False for none.
  bool RunReader(int32_t AReader, TInfoSource& ASource, const std::string& AFileName);
  bool ReadMP3(TInfoSource& ASource, const std::string& AFileName);
  bool ReadFLAC(TInfoSource& ASource, const std::string& AFileName);
  bool ReadOGG(TInfoSource& ASource, const std::string& AFileName);
  bool ReadWMA(TInfoSource& ASource, const std::string& AFileName);
  bool ReadWavPack(TInfoSource& ASource, const std::string& AFileName);
  bool ReadMonkeysAudio(TInfoSource& ASource, const std::string& AFileName);
  bool ReadWAV(TInfoSource& ASource, const std::string& AFileName);
  bool ReadMP4(TInfoSource& ASource, const std::string& AFileName);
  bool ReadRealAudio(TInfoSource& ASource, const std::string& AFileName);
  bool ReadMKA();
  // WavPack and Monkey's Audio: an empty title and a track "0" are tested
  // before trimming, so blanks give an empty title and " 0" stays "0".
  void TakeAPETexts(const TAPEv2Tag& ATag, const std::string& AFileName);
  bool ReadRaw(bool (*AReader)(TInfoSource&, TRawAudioInfo&), TInfoSource& ASource);
  // The eight texts of a reader, then the common rules.
  template <typename TReader>
  void TakeTexts(const TReader& AReader, const std::string& AFileName);
  // The common rules: texts trimmed, an empty title from the file name, track "0" empty.
  void FinishTexts(const std::string& AFileName);
  void SetDuration(double ASeconds);

  std::string FFileName;
  TAudioInfoFormat FFormat = aifUnknow;
  std::string FArtist, FTitle, FAlbum, FYear, FGenre, FTrack, FTrackNumber, FDiscNumber,
      FComment;
  int32_t FDuration = 0;
  double FDurationExact = 0;
  int32_t FBitRate = 0;
  TAudioInfoChannels FChannels = aicUnknown;
  std::string FCodec = "Unknown";
  int32_t FSampleRate = 0;
  std::string FError;
  const std::atomic<bool>* FAbortFlag = nullptr;
  bool FAborted = false;
};
