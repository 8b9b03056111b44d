// FLAC metadata, native ("fLaC") and in Ogg pages.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fileinfo/AudioInfoChannels.h"
#include "fileinfo/KelmInfoSource.h"

// Result codes of TFlacTag::ReadFromStream.
constexpr int32_t kFlacSuccess = 0;
constexpr int32_t kFlacOnlyStreamInfo = 1;
constexpr int32_t kFlacEmpty = 4;
constexpr int32_t kFlacMappingVersion = 7;
constexpr int32_t kFlacNotFlac = 8;

class TFlacTag;

class TVorbisComment {
 public:
  std::string Name;       // upper-cased
  int32_t FrameType = 0;  // 0 empty, 1 text
  std::string Data;       // the value's bytes
  int32_t Index = 0;
  TFlacTag* Owner = nullptr;

  // Bytes below 32 other than CR and LF as blanks, as UTF-8.
  std::string GetAsText() const;
};

struct TMetaData {
  std::array<uint8_t, 4> Header{};
  std::string Data;
  int32_t BlockType = 0;
};

class TFlacTag {
 public:
  TFlacTag() = default;
  TFlacTag(const TFlacTag&) = delete;
  TFlacTag& operator=(const TFlacTag&) = delete;

  std::array<uint8_t, 42> Header{};
  std::array<uint8_t, 51> OggHeader{};
  int32_t StreamKind = 0;  // 0 nothing read, 1 native, 2 in Ogg
  uint8_t ChannelCount = 0;
  int32_t SampleRate = 0;
  uint8_t BitsPerSample = 0;
  int64_t Samples = 0;
  int64_t FileSize = 0;
  int32_t BitRate = 0;  // kbit/s
  int64_t AudioOffset = 0;
  int64_t AudioSize = 0;
  int32_t VorbisIndex = 0;
  int64_t VorbisPos = 0;
  int64_t VorbisSize = 0;
  int32_t PaddingIndex = 0;
  int32_t PaddingSize = 0;
  bool PaddingLast = false;
  bool ExtraPadding = false;
  int32_t TagSize = 0;
  bool LastBlockSeen = false;
  std::vector<TMetaData> MetaBlocks;
  std::string Vendor;
  bool HasComments = false;
  std::vector<std::unique_ptr<TVorbisComment>> Tags;
  std::string Album, Artist, Comment, Genre, Title, Year, Track, DiscNumber;

  void Clear();
  bool ReadFromFile(const std::string& AFileName);
  // A file that ends inside a block the walk keeps raises EInfoReadError
  // after the results are completed, as a file read would.
  int32_t ReadFromStream(TInfoSource& AStream);

  bool IsValid() const;
  TAudioInfoChannels Channels() const;
  double Duration() const;
  std::string GetTag(const std::string& AName) const;
  TVorbisComment& AddTag(const std::string& AName);

  // The source of the metadata blocks: the file, or packets of Ogg pages.
  class TBlockReader;

 private:
  void ResetStreamInfo();
  void TakeStreamInfo(const uint8_t* AInfo);
  int32_t WalkBlocks(TBlockReader& AReader);
  void ReadComments(std::string_view ABlock);
};
