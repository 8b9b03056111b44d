// ID3v1 and ID3v2 tags and MPEG audio frames, read from one byte source.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fileinfo/AudioInfoChannels.h"
#include "fileinfo/KelmInfoSource.h"

using TBuffer = std::vector<uint8_t>;

// Result codes of the ReadFromStream operations of this unit.
constexpr int32_t kID3Success = 0;
constexpr int32_t kID3ReadError = 6;
constexpr int32_t kID3NoTag = 9;
constexpr int32_t kID3UnsupportedVersion = 10;
constexpr int32_t kID3OtherError = 11;
constexpr int32_t kMpegNoFrame = 12;

// Genre names by ID3v1 genre number. Entry 12 is empty and entry 92 is spelt as
// the program has always shown it.
inline constexpr std::array<std::string_view, 126> ID3v1Genres = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz",
    "Metal", "New Age", "Oldies", "", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno",
    "Industrial", "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno",
    "Ambient", "Trip-Hop", "Vocal", "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental",
    "Acid", "House", "Game", "Sound Clip", "Gospel", "Noise", "AlternRock", "Bass", "Soul", "Punk",
    "Space", "Meditative", "Instrumental Pop", "Instrumental Rock", "Ethnic", "Gothic", "Darkwave",
    "Techno-Industrial", "Electronic", "Pop-Folk", "Eurodance", "Dream", "Southern Rock", "Comedy",
    "Cult", "Gangsta", "Top 40", "Christian Rap", "Pop/Funk", "Jungle", "Native American",
    "Cabaret", "New Wave", "Psychadelic", "Rave", "Showtunes", "Trailer", "Lo-Fi", "Tribal",
    "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical", "Rock & Roll", "Hard Rock", "Folk",
    "Folk-Rock", "National Folk", "Swing", "Fast Fusion", "Bebob", "Latin", "Revival", "Celtic",
    "Bluegrass", "Avantgarde", "Gothic Rock", "Progessive Rock", "Psychedelic Rock",
    "Symphonic Rock", "Slow Rock", "Big Band", "Chorus", "Easy Listening", "Acoustic", "Humour",
    "Speech", "Chanson", "Opera", "Chamber Music", "Sonata", "Symphony", "Booty Bass", "Primus",
    "Porn Groove", "Satire", "Slow Jam", "Club", "Tango", "Samba", "Folklore", "Ballad",
    "Power Ballad", "Rhythmic Soul", "Freestyle", "Duet", "Punk Rock", "Drum Solo", "A capella",
    "Euro-House", "Dance Hall"};

// Bytes of an ID3v2 tag at the start of the source (its size field plus the
// 10-byte header), 0 without one or when that is larger than the source.
uint64_t LeadingID3v2Size(TInfoSource& AStream);

// ISO-8859-1 bytes, as ID3v1 fields and ID3v2 texts of encoding 0 hold them, in UTF-8.
std::string ID3Latin1ToUTF8(std::string_view ABytes);

// ---- ID3v1 ----

// The 128-byte tag at the end of a file. Text fields hold the file's bytes
// unchanged (ISO-8859-1); the caller trims them and converts them from Latin-1.
class TID3v1Tag {
 public:
  TID3v1Tag() { Clear(); }

  std::string Title, Artist, Album, Year, Comment;
  uint8_t Track = 0;
  uint8_t GenreID = 0;
  bool Exists = false;
  bool IsVersion11 = false;

  int32_t ReadFromStream(TInfoSource& AStream);
  void Clear();
  // Empty without a tag or for a number outside the list.
  std::string GetGenre() const;
  std::string GetTrack() const;
};

// ---- ID3v2 ----

struct TID3v2Frame {
  std::string ID;
  int32_t Size = 0;  // the declared data size
  TBuffer Header;    // the raw frame header
  // Kept for text and comment frames only, as their readers need it: with the fields
  // the flags add removed, unsynchronisation undone and compression inflated; empty
  // when encrypted or not inflatable.
  TBuffer Data;
};

class TID3v2Tag {
 public:
  TID3v2Tag() { Clear(); }

  bool Exists = false;
  uint8_t Version = 3;
  uint8_t Revision = 0;
  uint8_t Flags = 0;  // the header's flags byte
  // Bytes the tag occupies from the start: header, body and a footer.
  int32_t Size = 0;
  std::vector<TID3v2Frame> Frames;

  int32_t ReadFromStream(TInfoSource& AStream);
  int32_t ReadHeader(TInfoSource& AStream);
  int32_t ReadFrames(uint64_t AStartPos, TInfoSource& AStream);
  void Clear();

  // The frame identifier of a logical index (0 artist .. 22 disc number) for
  // the tag's version; empty for another version or index.
  std::string GetFrameID(int32_t AIndex) const;
  // The last frame of that identifier, or -1.
  int32_t FindFrame(int32_t AIndex) const;
  // The first frame of that identifier whose language ("*" or empty: any) and
  // description ("*": any) match, or -1.
  int32_t FindFrameEx(int32_t AIndex, const std::string& ALanguage,
                      const std::string& ADescription) const;
  std::string GetFrameDescription(const TID3v2Frame& AFrame) const;

  static std::string DecodeText(const TBuffer& AData, int64_t AOffset, int32_t AEncoding,
                                int64_t ALength);
  static std::string GetTextAfterDescription(const TBuffer& AData, int64_t AOffset,
                                             int32_t AEncoding, int64_t ALength);
  std::string GetTextFrame(int32_t AIndex) const;
  std::string GetCommentFrame(int32_t AIndex, const std::string& ALanguage,
                              const std::string& ADescription) const;

  std::string GetArtist() const { return GetTextFrame(0); }
  std::string GetTitle() const { return GetTextFrame(1); }
  std::string GetAlbum() const { return GetTextFrame(2); }
  std::string GetYear() const { return GetTextFrame(3); }
  std::string GetGenre() const { return ResolveGenre(GetTextFrame(4)); }
  std::string GetTrack() const { return GetTextFrame(6); }
  std::string GetDiscNumber() const { return GetTextFrame(22); }
  std::string GetComment() const { return GetCommentFrame(5, "*", ""); }

  // "(17)" and "(17)Rock" give "Rock"; the number counts by its low byte.
  static std::string ResolveGenre(const std::string& AText);
  // Every character a digit or an upper-case ASCII letter.
  static bool IsValidFrameID(std::string_view AID);

 private:
  // Header and frames of a tag unsynchronised as a whole (before version 2.4).
  int32_t ReadResynchronised(TInfoSource& AStream);
  // Frame data as stored to the data its text readers take, by the frame's flags;
  // inflating draws on the tag's budget.
  void DecodeFrameData(TID3v2Frame& AFrame, uint64_t& AInflateBudget) const;
};

// ---- MPEG audio frames ----

struct TMpegFrameHeader {
  uint8_t Version = 0;  // 1 MPEG-1, 2 MPEG-2, 3 MPEG-2.5, 0 reserved
  uint8_t Layer = 0;    // 1 to 3, 4 reserved
  int32_t Bitrate = 0;  // kbit/s
  int32_t SampleRate = 0;
  uint8_t ChannelMode = 0;  // 3 single channel
  bool Padding = false;
  uint16_t FrameLength = 0;
  bool Valid = false;
};

class TMpegInfo {
 public:
  int64_t FileSize = 0;
  int32_t Version = 0;
  int32_t Layer = 0;
  uint16_t Bitrate = 0;  // kbit/s, held in 16 bits
  int32_t SampleRate = 0;
  uint8_t ChannelMode = 0;
  int32_t FrameCount = 0;
  double Duration = 0;
  bool VBR = false;
  bool Found = false;
  int64_t FramePosition = -1;

  // Searches from the stream's position for the first frame that two more
  // frame headers confirm; 0 when found, else 12. The search runs to the end
  // of the stream and stops early only through the stream's abort flag.
  int32_t ReadFromStream(TInfoSource& AStream);

  // The header in the 4 bytes at AOffset (missing bytes read as zero).
  static TMpegFrameHeader DecodeFrameHeader(const TByteView& ABuffer, uint64_t AOffset);
  static uint16_t GetFrameLength(int32_t AVersion, int32_t ALayer, int32_t ABitrate,
                                 int32_t ASampleRate, bool APadding);
  // The Xing or VBRI header of the frame at AFrameOffset: its frame count (0 for
  // a Xing header without the count flag) and the frame's length; False when
  // there is none.
  static bool CheckXingHeader(const TByteView& ABuffer, uint64_t AFrameOffset,
                              const TMpegFrameHeader& AHeader, uint32_t& AFrames,
                              int32_t& AFrameLength);
  TAudioInfoChannels GetChannels() const { return ChannelMode == 3 ? aicMono : aicStereo; }
};
