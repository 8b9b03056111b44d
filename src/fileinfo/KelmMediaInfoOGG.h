// Ogg pages, read from the bounded byte source, and the Ogg reader: Vorbis,
// Opus, Speex and Theora.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fileinfo/AudioInfoChannels.h"
#include "fileinfo/KelmInfoSource.h"

// The 282 bytes of a page header as stored: "OggS", version, flags, granule
// position, serial, sequence, checksum, segment count and segment table.
using TOggPageHeader = std::array<uint8_t, 282>;

class TOGGStream {
 public:
  // Looks at the page at the source's position without moving it.
  explicit TOGGStream(TInfoSource* ASource);

  TInfoSource* Source = nullptr;
  int64_t PageCount = 0;
  TOggPageHeader FirstPage{};

  static uint32_t BodySize(const TOggPageHeader& AHeader);
  static uint32_t HeaderSize(const TOggPageHeader& AHeader);
  static uint32_t PageSize(const TOggPageHeader& AHeader);
  static int64_t GranulePosition(const TOggPageHeader& AHeader);

  // Appends the body of the page at the source's position to ATarget. False
  // when the header, its segment table or the body is incomplete (the end of
  // the source), so that callers appending pages always stop.
  bool ReadPage(std::string& ATarget);
  // Reads the page header at the source's position; copies the whole page to
  // ATarget, or steps over it without one. False, position unchanged, on
  // anything that is not a complete "OggS" header.
  bool GetNextPage(TOggPageHeader& AHeader, std::string* ATarget);
  // Reads a page header and its segment table at the source's position,
  // leaving the source at the body; False when either is incomplete.
  bool ReadHeader(TOggPageHeader& AHeader);
};

// Packet bytes gathered from page bodies, so that a packet spanning pages
// reads as one run of bytes.
class TOggPacketBuffer {
 public:
  explicit TOggPacketBuffer(TOGGStream& APages) : pages_(APages) {}
  // Appends the next page's body; False at the end of the source.
  bool AppendPage() { return pages_.ReadPage(buf_); }
  // True when AN bytes are buffered after the position, appending pages
  // while too few are (never more than one item's cap).
  bool Need(uint64_t AN);
  // AN bytes from the position; EInfoReadError when the pages end first.
  std::string Take(uint64_t AN);
  // Up to AN of the bytes buffered after the position.
  std::string_view Peek(uint64_t AN) const;
  // Bytes beyond the buffer are passed over page by page without keeping
  // their bodies; only the part of a page after them is buffered.
  void Skip(uint64_t AN);
  // The position in the packet bytes since the buffer began.
  int64_t Position() const { return base_ + static_cast<int64_t>(pos_); }
  uint64_t Buffered() const { return buf_.size() - pos_; }

 private:
  TOGGStream& pages_;
  std::string buf_;
  size_t pos_ = 0;
  int64_t base_ = 0;  // bytes dropped from the buffer's front
};

// "1.50 KB": from 1024 bytes on, the size in the largest unit it reaches,
// taken to four significant digits and shown with two decimals.
std::string OggSizeNotation(uint64_t ASize);

class TMediaInfoOGG;

class TVorbisTagFrame {
 public:
  std::string Name;       // upper-cased
  int32_t FrameType = 0;  // 0 empty, 1 text, 2 cover art, 3 other byte data
  std::string Data;       // the value of a text comment
  uint64_t DataSize = 0;  // the value's size; pictures are passed over, not kept
  int32_t Index = 0;
  TMediaInfoOGG* Owner = nullptr;

  std::string GetAsText() const;
};

class TMediaInfoOGG {
 public:
  TMediaInfoOGG() = default;
  TMediaInfoOGG(const TMediaInfoOGG&) = delete;
  TMediaInfoOGG& operator=(const TMediaInfoOGG&) = delete;

  std::string Album, Artist, Comment, Genre, Title, Track, Year, DiscNumber;
  int64_t FileSize = 0;
  std::string FileName;
  bool Valid = false;
  std::vector<std::unique_ptr<TVorbisTagFrame>> Frames;
  int32_t CodecKind = 0;  // 0 none, 1 Vorbis, 2 Opus, 3 Theora, 4 Speex
  std::array<uint8_t, 30> VorbisHeader{};
  std::array<uint8_t, 19> OpusHeader{};
  std::array<uint8_t, 80> SpeexHeader{};
  std::array<uint8_t, 42> TheoraHeader{};
  uint32_t TheoraNumerator = 0;
  uint32_t TheoraDenominator = 0;
  int32_t CommentCount = 0;
  std::string Vendor;
  std::string FirstPacket;
  int64_t ID3Offset = 0;
  int64_t HeaderEnd = 0;  // the file position after the header and comment pages
  int64_t PageCount = 0;
  int64_t Samples = 0;    // the last granule position
  int32_t Bitrate = 0;    // kbit/s
  bool ReadDuration = true;
  bool ExactBitrate = false;

  void Clear();
  bool ReadFromFile(const std::string& AFileName);
  // 0 when a codec was recognised, else 65535. The position is kept.
  int32_t ReadFromStream(TInfoSource& AStream);

  double Duration() const;
  int32_t SampleRate() const;
  TAudioInfoChannels Channels() const;
  int32_t Width() const;
  int32_t Height() const;
  double FramesPerSecond() const;
  std::string GetTag(const std::string& AName) const;
  TVorbisTagFrame& AddFrame(const std::string& AName);

 private:
  int32_t ChannelCount() const;
  int32_t NominalBitrate() const;
  bool Walk(TInfoSource& AStream);
  void ReadComments(TOggPacketBuffer& APackets);
  static int64_t LastGranule(TInfoSource& AStream);
};
