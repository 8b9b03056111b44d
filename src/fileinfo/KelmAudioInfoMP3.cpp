#include "fileinfo/KelmAudioInfoMP3.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <zlib.h>

#include "foundation/KelmBasic.h"
#include "foundation/KelmTextFiles.h"

namespace {

// Runs a read step: a short read of the source gives code 6, any other failure
// 11. An abort request is passed on, so that the reader thread stops.
template <typename F>
int32_t Guarded(F AStep) {
  try {
    return AStep();
  } catch (const EInfoAborted&) {
    throw;
  } catch (const EInfoReadError&) {
    return kID3ReadError;
  } catch (...) {
    return kID3OtherError;
  }
}

}  // namespace

std::string ID3Latin1ToUTF8(std::string_view ABytes) { return DecodeTextBytes(ABytes, 88591); }

uint64_t LeadingID3v2Size(TInfoSource& AStream) {
  uint8_t h[10];
  if (AStream.ReadAt(0, h, sizeof h) != sizeof h || std::memcmp(h, "ID3", 3) != 0) return 0;
  const uint64_t size = TByteView(h, sizeof h).SynchSafe32(6) + uint64_t{10};
  return size > AStream.Size() ? 0 : size;
}

// ---- ID3v1 ----

void TID3v1Tag::Clear() {
  const std::string zeros(30, '\0');
  Title = Artist = Album = Year = Comment = zeros;
  Track = 0;
  GenreID = 0;
  Exists = false;
  IsVersion11 = false;
}

int32_t TID3v1Tag::ReadFromStream(TInfoSource& AStream) {
  Clear();
  return Guarded([&]() -> int32_t {
    if (AStream.Size() < 128) return kID3ReadError;
    AStream.Seek(AStream.Size() - 128);
    char t[128];
    AStream.ReadExact(t, sizeof t);
    if (std::memcmp(t, "TAG", 3) != 0) return kID3NoTag;
    Exists = true;
    IsVersion11 = t[125] == 0 && t[126] != 0;
    Title.assign(t + 3, 30);
    Artist.assign(t + 33, 30);
    Album.assign(t + 63, 30);
    size_t yearLen = 4;
    while (yearLen > 0 && static_cast<uint8_t>(t[93 + yearLen - 1]) <= 32) --yearLen;
    Year.assign(t + 93, yearLen);
    if (IsVersion11) {
      Comment.assign(t + 97, 28);
      Comment.append(2, '\0');
      Track = static_cast<uint8_t>(t[126]);
    } else {
      Comment.assign(t + 97, 30);
      Track = 0;
    }
    GenreID = static_cast<uint8_t>(t[127]);
    return kID3Success;
  });
}

std::string TID3v1Tag::GetGenre() const {
  if (!Exists || GenreID >= ID3v1Genres.size()) return {};
  return std::string(ID3v1Genres[GenreID]);
}

std::string TID3v1Tag::GetTrack() const { return std::to_string(Track); }

// ---- ID3v2 ----

namespace {

// Identifiers by logical index: version 2.4, 2.3, 2.2.
constexpr std::array<std::array<std::string_view, 3>, 23> kFrameIDs = {{
    {"TPE1", "TPE1", "TP1"}, {"TIT2", "TIT2", "TT2"}, {"TALB", "TALB", "TAL"},
    {"TDRC", "TYER", "TYE"}, {"TCON", "TCON", "TCO"}, {"COMM", "COMM", "COM"},
    {"TRCK", "TRCK", "TRK"}, {"USLT", "USLT", "ULT"}, {"APIC", "APIC", "PIC"},
    {"TCOM", "TCOM", "TCM"}, {"TOPE", "TOPE", "TOA"}, {"TCOP", "TCOP", "TCR"},
    {"TENC", "TENC", "TEN"}, {"TLAN", "TLAN", "TLA"}, {"TSSE", "TSSE", "TSS"},
    {"TMED", "TMED", "TMT"}, {"TLEN", "TLEN", "TLE"}, {"TPUB", "TPUB", "TPB"},
    {"TOFN", "TOFN", "TOF"}, {"TOLY", "TOLY", "TOL"}, {"TDOR", "TORY", "TOR"},
    {"TOAL", "TOAL", "TOT"}, {"TPOS", "TPOS", "TPA"},
}};

constexpr int32_t kCommentIndex = 5;

// Position of the description's terminator from AFrom, within AEnd: a zero
// pair on even steps for the UTF-16 encodings, else a zero byte; -1 when none.
int64_t FindTerminator(const TBuffer& AData, int64_t AFrom, int64_t AEnd, int32_t AEncoding) {
  if (AEncoding == 1 || AEncoding == 2) {
    for (int64_t i = AFrom; i + 1 < AEnd; i += 2) {
      if (AData[i] == 0 && AData[i + 1] == 0) return i;
    }
  } else {
    for (int64_t i = AFrom; i < AEnd; ++i) {
      if (AData[i] == 0) return i;
    }
  }
  return -1;
}

// Undoes unsynchronisation in place: the writer put a zero byte after every 0xFF that
// could look like a sync pattern. Returns the new length.
size_t Resynchronise(uint8_t* AData, size_t ASize) {
  size_t w = 0;
  for (size_t r = 0; r < ASize; ++r) {
    AData[w++] = AData[r];
    if (AData[r] == 0xFF && r + 1 < ASize && AData[r + 1] == 0) ++r;
  }
  return w;
}

// A zlib stream inflated into AOut, all of it within ABudget bytes, which shrinks by
// what was produced. False, with AOut empty, when the stream is damaged, cut short or
// larger than the budget.
bool InflateWithin(const TBuffer& AIn, TBuffer& AOut, uint64_t& ABudget) {
  AOut.clear();
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return false;
  zs.next_in = const_cast<Bytef*>(AIn.data());
  zs.avail_in = static_cast<uInt>(AIn.size());  // a frame is far below 4 GiB
  uint8_t chunk[16 * 1024];
  int ret = Z_OK;
  while (ret == Z_OK) {
    zs.next_out = chunk;
    zs.avail_out = sizeof chunk;
    ret = inflate(&zs, Z_NO_FLUSH);
    const size_t produced = sizeof chunk - zs.avail_out;
    if (produced > ABudget) {
      ret = Z_MEM_ERROR;
      break;
    }
    ABudget -= produced;
    AOut.insert(AOut.end(), chunk, chunk + produced);
  }
  inflateEnd(&zs);
  if (ret == Z_STREAM_END) return true;
  AOut.clear();
  return false;
}

}  // namespace

void TID3v2Tag::Clear() {
  Frames.clear();
  Version = 3;
  Revision = 0;
  Flags = 0;
  Size = 0;
  Exists = false;
}

int32_t TID3v2Tag::ReadFromStream(TInfoSource& AStream) {
  Clear();
  int32_t code = ReadHeader(AStream);
  if (code != kID3Success || !Exists) return code;
  if (Version < 4 && (Flags & 0x80) != 0) return ReadResynchronised(AStream);
  return ReadFrames(AStream.Position(), AStream);
}

int32_t TID3v2Tag::ReadResynchronised(TInfoSource& AStream) {
  // Before 2.4 unsynchronisation covers the whole tag, frame headers and sizes
  // included, so the frames are walked over a copy with it undone. The copy is
  // capped like any one item: frames past the cap end the walk as a cut tag does.
  std::string bytes;
  const int32_t code = Guarded([&]() -> int32_t {
    const uint64_t length =
        std::min({static_cast<uint64_t>(Size), AStream.Size(), 10 + kInfoMaxItemSize});
    bytes.resize(static_cast<size_t>(length));
    bytes.resize(AStream.ReadAt(0, bytes.data(), bytes.size()));
    return kID3Success;
  });
  if (code != kID3Success) return code;
  if (bytes.size() > 10) {
    auto* body = reinterpret_cast<uint8_t*>(bytes.data()) + 10;
    bytes.resize(10 + Resynchronise(body, bytes.size() - 10));
  }
  const int32_t size = Size;
  TInfoMemorySource copy(std::move(bytes));
  int32_t result = ReadHeader(copy);
  if (result == kID3Success) result = ReadFrames(copy.Position(), copy);
  Size = size;  // the caller finds the audio after the tag as the file holds it
  return result;
}

void TID3v2Tag::DecodeFrameData(TID3v2Frame& AFrame, uint64_t& AInflateBudget) const {
  if (Version < 3 || AFrame.Header.size() < 10) return;
  const uint8_t flags = AFrame.Header[9];
  bool compressed = false, encrypted = false, unsync = false;
  size_t added = 0;  // bytes the flags add before the data
  if (Version == 3) {
    compressed = (flags & 0x80) != 0;
    encrypted = (flags & 0x40) != 0;
    added = (compressed ? 4 : 0) + (encrypted ? 1 : 0) + ((flags & 0x20) != 0 ? 1 : 0);
  } else {
    compressed = (flags & 0x08) != 0;
    encrypted = (flags & 0x04) != 0;
    // The tag header's flag says every frame is unsynchronised.
    unsync = (flags & 0x02) != 0 || (Flags & 0x80) != 0;
    added = ((flags & 0x40) != 0 ? 1 : 0) + (encrypted ? 1 : 0) + ((flags & 0x01) != 0 ? 4 : 0);
  }
  TBuffer& data = AFrame.Data;
  if (!compressed && !encrypted && !unsync && added == 0) return;
  // Encrypted text cannot be read; a frame too short for its own fields holds none.
  if (encrypted || added > data.size()) {
    data.clear();
    return;
  }
  data.erase(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(added));
  if (unsync) data.resize(Resynchronise(data.data(), data.size()));
  if (compressed) {
    TBuffer plain;
    InflateWithin(data, plain, AInflateBudget);
    data = std::move(plain);
  }
}

int32_t TID3v2Tag::ReadHeader(TInfoSource& AStream) {
  return Guarded([&]() -> int32_t {
    AStream.Seek(0);
    uint8_t h[10];
    AStream.ReadExact(h, sizeof h);
    if (std::memcmp(h, "ID3", 3) != 0) return kID3NoTag;
    if (h[3] < 2 || h[3] > 4) return kID3UnsupportedVersion;
    const TByteView view(h, sizeof h);
    const int64_t bodyEnd = 10 + int64_t{view.SynchSafe32(6)};
    Size = static_cast<int32_t>(bodyEnd);
    Exists = true;
    Version = h[3];
    Revision = h[4];
    Flags = h[5];
    if (Version == 4 && (Flags & 0x10) != 0) Size += 10;
    if (Version >= 3 && (Flags & 0x40) != 0) {
      uint8_t e[6];
      AStream.ReadExact(e, sizeof e);
      const TByteView ext(e, sizeof e);
      // Version 4 counts the whole extended header, version 3 what follows its size.
      const int64_t end = Version == 4 ? 10 + int64_t{ext.SynchSafe32(0)}
                                       : 14 + int64_t{ext.U32BE(0)};
      if (end < 16 || end > bodyEnd) return kID3OtherError;
      AStream.Seek(static_cast<uint64_t>(end));
    }
    return kID3Success;
  });
}

int32_t TID3v2Tag::ReadFrames(uint64_t AStartPos, TInfoSource& AStream) {
  const size_t headerLen = Version == 2 ? 6 : 10;
  const size_t idLen = Version == 2 ? 3 : 4;
  Frames.clear();
  const std::string commentID = GetFrameID(kCommentIndex);
  // All compressed frames of one tag together inflate to no more than one item may hold.
  uint64_t inflateBudget = kInfoMaxItemSize;
  return Guarded([&]() -> int32_t {
    if (AStream.Position() != AStartPos) AStream.Seek(AStartPos);
    while (AStream.Position() < static_cast<uint64_t>(std::max(Size, 0)) &&
           AStream.Position() < AStream.Size()) {
      TID3v2Frame frame;
      frame.Header.resize(headerLen);
      AStream.ReadExact(frame.Header.data(), headerLen);
      frame.ID.assign(frame.Header.begin(), frame.Header.begin() + idLen);
      if (!IsValidFrameID(frame.ID)) break;  // the rest is padding
      const TByteView h(frame.Header);
      frame.Size = Version == 2   ? static_cast<int32_t>(h.U24BE(3))
                   : Version == 4 ? static_cast<int32_t>(h.SynchSafe32(4))
                                  : static_cast<int32_t>(h.U32BE(4));
      if (frame.Size > 0) {
        const auto size = static_cast<uint64_t>(frame.Size);
        if (size > AStream.Remaining()) return kID3ReadError;
        // Only text and comment frames are ever read; covers and other
        // binary frames are passed over without reading them.
        if (frame.ID[0] == 'T' || frame.ID == commentID) {
          if (size > kInfoMaxItemSize) return kID3ReadError;
          frame.Data.resize(static_cast<size_t>(size));
          AStream.ReadExact(frame.Data.data(), frame.Data.size());
          DecodeFrameData(frame, inflateBudget);
        } else {
          AStream.Skip(size);
        }
      }
      Frames.push_back(std::move(frame));
    }
    return kID3Success;
  });
}

std::string TID3v2Tag::GetFrameID(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= static_cast<int32_t>(kFrameIDs.size())) return {};
  switch (Version) {
    case 4:
      return std::string(kFrameIDs[AIndex][0]);
    case 3:
      return std::string(kFrameIDs[AIndex][1]);
    case 2:
      return std::string(kFrameIDs[AIndex][2]);
    default:
      return {};
  }
}

int32_t TID3v2Tag::FindFrame(int32_t AIndex) const {
  const std::string id = GetFrameID(AIndex);
  if (id.empty()) return -1;
  for (size_t i = Frames.size(); i-- > 0;) {
    if (Frames[i].ID == id) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t TID3v2Tag::FindFrameEx(int32_t AIndex, const std::string& ALanguage,
                               const std::string& ADescription) const {
  const std::string id = GetFrameID(AIndex);
  if (id.empty()) return -1;
  for (size_t i = 0; i < Frames.size(); ++i) {
    const TID3v2Frame& f = Frames[i];
    if (f.ID != id) continue;
    if (ALanguage != "*" && !ALanguage.empty() &&
        TByteView(f.Data).Bytes(1, 3) != std::string_view(ALanguage)) {
      continue;
    }
    if (ADescription != "*" && GetFrameDescription(f) != ADescription) continue;
    return static_cast<int32_t>(i);
  }
  return -1;
}

std::string TID3v2Tag::GetFrameDescription(const TID3v2Frame& AFrame) const {
  const TBuffer& d = AFrame.Data;
  if (d.empty()) return {};
  const int32_t encoding = d[0];
  const int64_t end = FindTerminator(d, 4, static_cast<int64_t>(d.size()), encoding);
  if (end < 0) return {};
  return DecodeText(d, 4, encoding, end - 4);
}

std::string TID3v2Tag::GetTextAfterDescription(const TBuffer& AData, int64_t AOffset,
                                               int32_t AEncoding, int64_t ALength) {
  const auto size = static_cast<int64_t>(AData.size());
  if (AOffset < 0 || AOffset >= size || ALength <= 0) return {};
  const int64_t end = AOffset + std::min(ALength, size - AOffset);
  const int64_t term = FindTerminator(AData, AOffset, end, AEncoding);
  if (term < 0) return {};
  const int64_t start = term + ((AEncoding == 1 || AEncoding == 2) ? 2 : 1);
  return DecodeText(AData, start, AEncoding, end - start);
}

std::string TID3v2Tag::DecodeText(const TBuffer& AData, int64_t AOffset, int32_t AEncoding,
                                  int64_t ALength) {
  const auto size = static_cast<int64_t>(AData.size());
  if (ALength <= 0 || AOffset < 0 || AOffset >= size) return {};
  const int64_t len = std::min(ALength, size - AOffset);
  const std::string_view bytes(reinterpret_cast<const char*>(AData.data()) + AOffset,
                               static_cast<size_t>(len));
  const bool zeroEnd = len >= 2 && bytes[len - 1] == 0 && bytes[len - 2] == 0;
  std::string text;
  switch (AEncoding) {
    case 0:
      text = ID3Latin1ToUTF8(bytes);
      break;
    case 3:
      // Text that is not UTF-8 after all is taken as ISO-8859-1.
      text = IsValidUTF8(bytes) ? std::string(bytes) : ID3Latin1ToUTF8(bytes);
      break;
    case 1:
    case 2: {
      bool bigEndian = true;
      int64_t first = 0;
      int64_t units = len / 2;
      if (AEncoding == 1) {
        if (len <= 2) return {};
        // The mark is skipped whatever it holds; only FE FF means big-endian.
        bigEndian = static_cast<uint8_t>(bytes[0]) == 0xFE && static_cast<uint8_t>(bytes[1]) == 0xFF;
        first = 2;
        units = (len - 2) / 2;
      }
      if (zeroEnd && units > 0) --units;
      std::u16string wide(static_cast<size_t>(units), u'\0');
      for (int64_t i = 0; i < units; ++i) {
        const auto a = static_cast<uint8_t>(bytes[first + 2 * i]);
        const auto b = static_cast<uint8_t>(bytes[first + 2 * i + 1]);
        wide[i] = static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
      }
      text = UTF16ToUTF8(wide);
      break;
    }
    default:
      return {};
  }
  return Trim(text);
}

std::string TID3v2Tag::GetTextFrame(int32_t AIndex) const {
  const int32_t i = FindFrame(AIndex);
  if (i < 0) return {};
  const TBuffer& d = Frames[i].Data;
  if (d.empty()) return {};
  return DecodeText(d, 1, d[0], static_cast<int64_t>(d.size()) - 1);
}

std::string TID3v2Tag::GetCommentFrame(int32_t AIndex, const std::string& ALanguage,
                                       const std::string& ADescription) const {
  const int32_t i = FindFrameEx(AIndex, ALanguage, ADescription);
  if (i < 0) return {};
  const TBuffer& d = Frames[i].Data;
  if (d.empty()) return {};
  return GetTextAfterDescription(d, 4, d[0], static_cast<int64_t>(d.size()) - 4);
}

std::string TID3v2Tag::ResolveGenre(const std::string& AText) {
  const size_t open = AText.find('(');
  const size_t close = AText.find(')');
  // Positions counted from 1, 0 when absent, as the genre texts were always read.
  const size_t p = open == std::string::npos ? 0 : open + 1;
  const size_t q = close == std::string::npos ? 0 : close + 1;
  if (p >= q) return AText;
  int32_t number = 255;
  if (!TryStrToInt(std::string_view(AText).substr(p, q - p - 1), number)) number = 255;
  const uint32_t id = static_cast<uint32_t>(number) & 0xFFu;
  if (id < ID3v1Genres.size()) return std::string(ID3v1Genres[id]);
  return AText;
}

bool TID3v2Tag::IsValidFrameID(std::string_view AID) {
  if (AID.empty()) return false;
  return std::all_of(AID.begin(), AID.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); });
}

// ---- MPEG audio frames ----

namespace {

// kbit/s by row and bitrate index; index 15 is invalid.
constexpr int32_t kBitrates[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG-1 Layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG-1 Layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG-1 Layer III
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG-2/2.5 Layer I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG-2/2.5 II, III
};

constexpr int32_t kSampleRates[4][4] = {
    {0, 0, 0, 0},
    {44100, 48000, 32000, 0},
    {22050, 24000, 16000, 0},
    {11025, 12000, 8000, 0},
};

bool IsSync(uint8_t b0, uint8_t b1) { return b0 == 0xFF && b1 >= 0xE0; }

// A frame's bytes per kbit/s of bit rate per kHz of sample rate (its samples / 8):
// Layer I 48, Layer II 144 at every version, Layer III 144 for MPEG-1 and 72 for
// MPEG-2 and 2.5, whose Layer III frames hold half the samples.
int64_t BytesPerKbitFrame(int32_t AVersion, int32_t ALayer) {
  if (ALayer == 1) return 48;
  return ALayer == 3 && AVersion != 1 ? 72 : 144;
}

// Where a VBRI header stands in a frame, and its bytes up to the frame count's end.
constexpr uint64_t kVbriOffset = 36;
constexpr uint64_t kVbriLength = 18;

// Where a Xing tag stands in a frame of this header.
uint64_t XingOffset(const TMpegFrameHeader& AHeader) {
  const bool mono = AHeader.ChannelMode == 3;
  if (AHeader.Version == 1) return mono ? 21 : 36;
  return mono ? 13 : 21;
}

// Window over the stream for the frame search; bytes beyond it are fetched
// with a read of their own.
class TScanWindow {
 public:
  explicit TScanWindow(TInfoSource& AStream) : stream_(AStream), buf_(64 * 1024) {}
  void Load(uint64_t APos) {
    pos_ = APos;
    len_ = stream_.ReadAt(APos, buf_.data(), buf_.size());
  }
  uint64_t Pos() const { return pos_; }
  uint64_t End() const { return pos_ + len_; }
  const uint8_t* At(uint64_t APos) const { return buf_.data() + (APos - pos_); }
  // Exactly AN bytes at APos into ADst; False when the stream ends first.
  bool Get(uint64_t APos, uint8_t* ADst, size_t AN) {
    if (APos >= pos_ && APos + AN <= End()) {
      std::memcpy(ADst, At(APos), AN);
      return true;
    }
    return stream_.ReadAt(APos, ADst, AN) == AN;
  }

 private:
  TInfoSource& stream_;
  std::vector<uint8_t> buf_;
  uint64_t pos_ = 0;
  size_t len_ = 0;
};

}  // namespace

uint16_t TMpegInfo::GetFrameLength(int32_t AVersion, int32_t ALayer, int32_t ABitrate,
                                   int32_t ASampleRate, bool APadding) {
  if (ASampleRate <= 0) return 0;
  const int64_t pad = APadding ? 1 : 0;
  int64_t len;
  if (ALayer == 1) {
    len = (12000 * int64_t{ABitrate} / ASampleRate + pad) * 4;
  } else {
    len = BytesPerKbitFrame(AVersion, ALayer) * 1000 * int64_t{ABitrate} / ASampleRate + pad;
  }
  return static_cast<uint16_t>(len);
}

TMpegFrameHeader TMpegInfo::DecodeFrameHeader(const TByteView& ABuffer, uint64_t AOffset) {
  TMpegFrameHeader h;
  const uint8_t b1 = ABuffer.U8(AOffset + 1);
  const uint8_t b2 = ABuffer.U8(AOffset + 2);
  const uint8_t b3 = ABuffer.U8(AOffset + 3);
  if (!IsSync(ABuffer.U8(AOffset), b1)) return h;
  static constexpr uint8_t kVersions[4] = {3, 0, 2, 1};
  h.Version = kVersions[(b1 >> 3) & 3];
  h.Layer = static_cast<uint8_t>(4 - ((b1 >> 1) & 3));
  if (h.Version == 0 || h.Layer == 4) return h;
  const int32_t bitrateIndex = b2 >> 4;
  if (bitrateIndex == 15) return h;
  const int32_t row = h.Version == 1 ? h.Layer - 1 : (h.Layer == 1 ? 3 : 4);
  h.Bitrate = kBitrates[row][bitrateIndex];
  h.SampleRate = kSampleRates[h.Version][(b2 >> 2) & 3];
  h.Padding = (b2 & 2) != 0;
  h.ChannelMode = b3 >> 6;
  // MPEG-1 Layer II alone ties some bit rates to the channel mode.
  if (h.Layer == 2 && h.Version == 1) {
    const int32_t br = h.Bitrate;
    const bool monoOnly = br == 32 || br == 48 || br == 56 || br == 80;
    const bool stereoOnly = br == 224 || br == 256 || br == 320 || br == 384;
    if ((monoOnly && h.ChannelMode != 3) || (stereoOnly && h.ChannelMode == 3)) return h;
  }
  h.FrameLength = GetFrameLength(h.Version, h.Layer, h.Bitrate, h.SampleRate, h.Padding);
  h.Valid = h.FrameLength > 0;
  return h;
}

bool TMpegInfo::CheckXingHeader(const TByteView& ABuffer, uint64_t AFrameOffset,
                                const TMpegFrameHeader& AHeader, uint32_t& AFrames,
                                int32_t& AFrameLength) {
  AFrames = 0;
  AFrameLength = AHeader.FrameLength;
  const uint64_t tag = AFrameOffset + XingOffset(AHeader);
  if (ABuffer.Has(tag, 12) && ABuffer.Equals(tag, "Xing")) {
    if ((ABuffer.U8(tag + 7) & 1) != 0) AFrames = ABuffer.U32BE(tag + 8);
    return true;
  }
  // Fraunhofer's header stands 32 bytes after the frame header in every mode and
  // always holds its frame count.
  const uint64_t vbri = AFrameOffset + kVbriOffset;
  if (ABuffer.Has(vbri, kVbriLength) && ABuffer.Equals(vbri, "VBRI")) {
    AFrames = ABuffer.U32BE(vbri + 14);
    return true;
  }
  return false;
}

int32_t TMpegInfo::ReadFromStream(TInfoSource& AStream) {
  Found = false;
  FramePosition = -1;
  const uint64_t size = AStream.Size();
  FileSize = static_cast<int64_t>(size);
  TScanWindow window(AStream);

  // Two more headers at the computed distances confirm a candidate; then its
  // values are taken, unless they would divide by zero.
  auto confirm = [&](uint64_t c, const TMpegFrameHeader& first) -> bool {
    uint8_t b[4];
    const uint64_t next = c + first.FrameLength;
    if (next + 4 > size || !window.Get(next, b, 4)) return false;
    const TMpegFrameHeader second = DecodeFrameHeader(TByteView(b, 4), 0);
    if (!second.Valid) return false;
    const uint64_t third = next + second.FrameLength;
    if (third + 4 > size || !window.Get(third, b, 4) || !IsSync(b[0], b[1])) return false;

    // A Xing or VBRI header counts only inside the first frame and the next header.
    uint8_t head[kVbriOffset + kVbriLength];
    const size_t headLen = std::min<size_t>(sizeof head, size_t{first.FrameLength} + 4);
    if (!window.Get(c, head, headLen)) return false;
    uint32_t frames = 0;
    int32_t frameLength = 0;
    const uint64_t total = size - c;
    if (CheckXingHeader(TByteView(head, headLen), 0, first, frames, frameLength)) {
      if (frames == 0) return false;
      const double bytes = static_cast<double>(total - first.FrameLength);
      const auto perFrame = static_cast<double>(BytesPerKbitFrame(first.Version, first.Layer));
      const double rate = std::trunc(bytes * (first.SampleRate / 1000.0) / (frames * perFrame));
      // Held in 16 bits: the value modulo 65536, exact for any size of double.
      const auto bitrate = static_cast<uint16_t>(std::fmod(rate, 65536.0));
      if (bitrate == 0) return false;
      Bitrate = bitrate;
      VBR = true;
      Duration = bytes * 8 / (bitrate * 1000.0);
      FrameCount = static_cast<int32_t>(frames);
    } else {
      const auto bitrate = static_cast<uint16_t>(second.Bitrate);
      if (bitrate == 0) return false;
      Bitrate = bitrate;
      VBR = false;
      Duration = static_cast<double>(total) * 8 / (bitrate * 1000.0);
      FrameCount = static_cast<int32_t>(total / first.FrameLength);
    }
    Version = first.Version;
    Layer = first.Layer;
    SampleRate = first.SampleRate;
    ChannelMode = first.ChannelMode;
    return true;
  };

  uint64_t c = AStream.Position();
  window.Load(c);
  while (c + 3 < size) {
    if (c + 4 > window.End()) {
      window.Load(c);
      if (window.End() < c + 4) break;  // the stream shrank
    }
    // Only a 0xFF byte can start a header: find the next one in the window.
    const uint64_t scanEnd = window.End() - 3;
    const auto* hit =
        static_cast<const uint8_t*>(std::memchr(window.At(c), 0xFF, static_cast<size_t>(scanEnd - c)));
    if (hit == nullptr) {
      c = scanEnd;
      continue;
    }
    c += static_cast<uint64_t>(hit - window.At(c));
    const TMpegFrameHeader first = DecodeFrameHeader(TByteView(hit, 4), 0);
    if (first.Valid && confirm(c, first)) {
      Found = true;
      FramePosition = static_cast<int64_t>(c);
      return kID3Success;
    }
    ++c;
  }
  return kMpegNoFrame;
}
