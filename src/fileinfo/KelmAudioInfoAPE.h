// APE tags (versions 1 and 2) at the end of a file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fileinfo/KelmInfoSource.h"

// Result codes of TAPEv2Tag::ReadFromStream.
constexpr int32_t kAPESuccess = 0;
constexpr int32_t kAPENoTag = 1;
constexpr int32_t kAPEDamaged = 7;
constexpr int32_t kAPEUnsupportedVersion = 8;
constexpr int32_t kAPEShortFooter = 9;
constexpr int32_t kAPEException = 65535;

// "1.500 KB": the unit chosen by the count of decimal digits, three decimals
// in the current number separators; up to three digits "512 Byte".
std::string APESizeNotation(uint64_t ASize);

class TAPEv2Tag;

class TAPEv2Frame {
 public:
  std::string Name;       // the key as stored
  int32_t FrameType = 0;  // 0 none, 1 text, 2 byte data
  std::string Data;       // the value of a text item
  uint64_t DataSize = 0;  // the value's size; byte data is passed over, not kept
  int32_t Index = 0;
  TAPEv2Tag* Owner = nullptr;

  // Byte data as "BINARY " and its size; text as UTF-8, else Windows-1252,
  // with trailing bytes up to 32 removed.
  std::string GetAsText() const;
  // Like GetAsText, with the bytes taken as Windows-1252 only.
  std::string GetAsTextANSI() const;
  bool SetAsText(const std::string& AText);
};

class TAPEv2Tag {
 public:
  TAPEv2Tag() = default;
  virtual ~TAPEv2Tag() = default;
  TAPEv2Tag(const TAPEv2Tag&) = delete;
  TAPEv2Tag& operator=(const TAPEv2Tag&) = delete;

  int64_t FileSize = 0;
  std::string Genre, Title, Track, DiscNumber, Year, Album, Artist, Comment;
  double Duration = 0;
  std::string FileName;
  bool Exists = false;
  int32_t Version = 0;
  int32_t Flags = 0;
  uint32_t Size = 0;
  std::vector<std::unique_ptr<TAPEv2Frame>> Frames;

  void Clear();
  // The stream's position is the same afterwards.
  int32_t ReadFromStream(TInfoSource& AStream);
  TAPEv2Frame& AddFrame(const std::string& AName);
  int32_t FrameCount() const { return static_cast<int32_t>(Frames.size()); }

  // For the readers of files that end with an APE tag: the tag, then the
  // codec header from the same source. True when the header was read and the
  // tag was read, unsupported or absent (a file without a tag is common).
  // Only the tag's part is reset; header fields of an earlier read stay.
  bool ReadFromSource(TInfoSource& AStream);
  // The same from a file; False when it cannot be opened. Failures of the
  // header read reach the caller.
  bool ReadFromFile(const std::string& AFileName);

 protected:
  virtual bool ReadCodecHeader(TInfoSource& /*AStream*/) { return false; }

 private:
  int32_t ReadItems(TInfoSource& AStream, bool& AOdd);
};
