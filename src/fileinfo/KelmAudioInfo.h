// The audio formats, and the raw-header readers of ADTS AAC, AC-3 and MIDI
// files, which need no parser class of their own.
#pragma once

#include <cstdint>
#include <string>

#include "fileinfo/AudioInfoChannels.h"
#include "fileinfo/KelmInfoSource.h"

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
// The first AC-3 syncframe; the duration from the source's size.
bool ReadAC3Header(TInfoSource& AStream, TRawAudioInfo& AInfo);
// "MThd" and at least 22 bytes.
bool ReadMIDIHeader(TInfoSource& AStream, TRawAudioInfo& AInfo);

// The same from files: False for a missing file; other failures to open or
// read raise.
bool ReadAAC(const std::string& AFileName, TRawAudioInfo& AInfo);
bool ReadAC3(const std::string& AFileName, TRawAudioInfo& AInfo);
bool ReadMIDI(const std::string& AFileName, TRawAudioInfo& AInfo);
