/*
 * Reads the metadata of a FLAC stream, bare or carried in Ogg pages, into TFlacTag. ReadFromStream
 * passes over a leading ID3v2 tag, checks the marker and takes rate, channels, bits and sample
 * count from the STREAMINFO bytes in its fixed header. Unless that block is marked last,
 * WalkBlocks then reads the following blocks through a TBlockReader: TNativeBlocks over the file,
 * or TOggBlocks over packet bytes. The walk parses the comment block into Tags and the named
 * fields, notes padding and keeps other blocks in MetaBlocks. The audio offset, size and bit rate
 * then come from where the source stands after the walk.
 */
#include "fileinfo/KelmAudioInfoFLAC.h"

#include <cstring>
#include <exception>

#include "fileinfo/KelmAudioInfoMP3.h"
#include "fileinfo/KelmMediaInfoOGG.h"
#include "foundation/KelmBasic.h"

// Where the metadata blocks come from: the file itself, or the packet bytes
// of FLAC in Ogg, gathered page by page.
class TFlacTag::TBlockReader {
 public:
  virtual ~TBlockReader() = default;
  // True when AN bytes can be taken from the position.
  virtual bool Need(uint64_t AN) = 0;
  // AN bytes from the position; EInfoReadError when they are not there.
  virtual std::string Take(uint64_t AN) = 0;
  virtual void Skip(uint64_t AN) = 0;
  virtual int64_t Position() const = 0;
};

namespace {

class TNativeBlocks : public TFlacTag::TBlockReader {
 public:
  explicit TNativeBlocks(TInfoSource& ASource) : source_(ASource) {}
  bool Need(uint64_t AN) override { return source_.Remaining() >= AN; }
  std::string Take(uint64_t AN) override { return source_.ReadBytesCapped(AN); }
  void Skip(uint64_t AN) override { source_.Skip(AN); }
  int64_t Position() const override { return static_cast<int64_t>(source_.Position()); }

 private:
  TInfoSource& source_;
};

// Each call goes to the packet buffer, so Position is a place in the gathered packet bytes as the
// buffer counts it.
class TOggBlocks : public TFlacTag::TBlockReader {
 public:
  explicit TOggBlocks(TOggPacketBuffer& APackets) : packets_(APackets) {}
  bool Need(uint64_t AN) override { return packets_.Need(AN); }
  std::string Take(uint64_t AN) override { return packets_.Take(AN); }
  void Skip(uint64_t AN) override { packets_.Skip(AN); }
  int64_t Position() const override { return packets_.Position(); }

 private:
  TOggPacketBuffer& packets_;
};

struct TCommentTarget {
  const char* name;
  std::string TFlacTag::*field;
};

// Clear empties each listed field, and ReadComments fills it from the first comment of that name;
// DATE goes to Year.
constexpr TCommentTarget kCommentTargets[] = {
    {"ALBUM", &TFlacTag::Album},   {"ARTIST", &TFlacTag::Artist},
    {"COMMENT", &TFlacTag::Comment}, {"GENRE", &TFlacTag::Genre},
    {"TITLE", &TFlacTag::Title},   {"DATE", &TFlacTag::Year},
    {"TRACKNUMBER", &TFlacTag::Track}, {"DISCNUMBER", &TFlacTag::DiscNumber},
};

}  // namespace

// Only text comments give text. A tab, for example, becomes a blank, while CR and LF stay.
std::string TVorbisComment::GetAsText() const {
  if (FrameType != 1) return {};
  std::string bytes = Data;
  for (char& c : bytes) {
    if (static_cast<uint8_t>(c) < 32 && c != '\r' && c != '\n') c = ' ';
  }
  return InfoTextToUTF8(bytes);
}

// Vendor, HasComments, Tags and the named fields are left alone; only Clear empties them.
void TFlacTag::ResetStreamInfo() {
  Header.fill(0);
  OggHeader.fill(0);
  StreamKind = 0;
  ChannelCount = 0;
  SampleRate = 0;
  BitsPerSample = 0;
  Samples = 0;
  FileSize = 0;
  BitRate = 0;
  AudioOffset = 0;
  AudioSize = 0;
  VorbisIndex = 0;
  VorbisPos = 0;
  VorbisSize = 0;
  PaddingIndex = 0;
  PaddingSize = 0;
  PaddingLast = false;
  ExtraPadding = false;
  TagSize = 0;
  LastBlockSeen = false;
  MetaBlocks.clear();
}

void TFlacTag::Clear() {
  ResetStreamInfo();
  Vendor.clear();
  HasComments = false;
  Tags.clear();
  for (const TCommentTarget& t : kCommentTargets) (this->*t.field).clear();
}

// A stream whose STREAMINFO gives a sample count of 0 counts as invalid, so its duration and bit
// rate stay 0.
bool TFlacTag::IsValid() const {
  const bool marked = (StreamKind == 1 && std::memcmp(Header.data(), "fLaC", 4) == 0) ||
                      (StreamKind == 2 && std::memcmp(OggHeader.data() + 9, "fLaC", 4) == 0);
  return marked && ChannelCount > 0 && SampleRate > 0 && BitsPerSample > 0 && Samples > 0;
}

TAudioInfoChannels TFlacTag::Channels() const {
  return IsValid() ? AudioChannelsFromCount(ChannelCount) : aicUnknown;
}

double TFlacTag::Duration() const {
  return IsValid() && SampleRate > 0 ? static_cast<double>(Samples) / SampleRate : 0;
}

// Names compare ASCII upper-cased and the first match wins; no match gives an empty text.
std::string TFlacTag::GetTag(const std::string& AName) const {
  const std::string name = ASCIIUpperCase(AName);
  for (const auto& tag : Tags) {
    if (ASCIIUpperCase(tag->Name) == name) return tag->GetAsText();
  }
  return {};
}

// Index is the comment's place in Tags; a name already present is added again.
TVorbisComment& TFlacTag::AddTag(const std::string& AName) {
  auto tag = std::make_unique<TVorbisComment>();
  tag->Name = AName;
  tag->Index = static_cast<int32_t>(Tags.size());
  tag->Owner = this;
  Tags.push_back(std::move(tag));
  return *Tags.back();
}

// AInfo is the 34-byte STREAMINFO body. The rate takes 20 bits: bytes 0A C4 4x give 10*4096 +
// 196*16 + 4 = 44100. With byte 12 = 0x42, (0x21 & 7) + 1 = 2 channels; with byte 13 = 0xF0, 0 +
// 15 + 1 = 16 bits. The sample count is 36 bits: the low nibble of byte 13, then four bytes.
void TFlacTag::TakeStreamInfo(const uint8_t* AInfo) {
  SampleRate = AInfo[10] * 4096 + AInfo[11] * 16 + (AInfo[12] >> 4);
  ChannelCount = static_cast<uint8_t>(((AInfo[12] >> 1) & 7) + 1);
  BitsPerSample = static_cast<uint8_t>((AInfo[12] & 1) * 16 + (AInfo[13] >> 4) + 1);
  Samples = static_cast<int64_t>((uint64_t{AInfo[13] & 0x0Fu} << 32) |
                                 TByteView(AInfo + 14, 4).U32BE(0));
}

// Lengths are little-endian. A stated count larger than the entries ends the loop once fewer than
// 4 bytes are left, and HasComments follows the stated count even when no entry parses. Entries
// without '=' are skipped. Parsed comments are appended to Tags.
void TFlacTag::ReadComments(std::string_view ABlock) {
  // Every length is bounded by the bytes left in the block.
  const TByteView v(ABlock);
  uint64_t p = 0;
  if (!v.Has(p, 4)) return;
  const uint32_t vendorLength = v.U32LE(p);
  p += 4;
  if (!v.Has(p, vendorLength)) return;
  Vendor = InfoTextToUTF8(v.Bytes(p, vendorLength));
  p += vendorLength;
  if (!v.Has(p, 4)) return;
  const uint32_t count = v.U32LE(p);
  p += 4;
  HasComments = count > 0;
  for (uint32_t i = 0; i < count && v.Has(p, 4); ++i) {
    const auto length = static_cast<int32_t>(v.U32LE(p));
    p += 4;
    if (length <= 0) continue;
    if (!v.Has(p, static_cast<uint64_t>(length))) break;
    const std::string_view text = v.Bytes(p, static_cast<uint64_t>(length));
    p += static_cast<uint64_t>(length);
    const size_t eq = text.find('=');
    if (eq == std::string_view::npos) continue;
    TVorbisComment& tag = AddTag(ASCIIUpperCase(InfoTextToUTF8(text.substr(0, eq))));
    tag.Data = std::string(text.substr(eq + 1));
    tag.FrameType = 1;
  }
  for (const TCommentTarget& t : kCommentTargets) this->*t.field = GetTag(t.name);
}

// Ordinals count the blocks after STREAMINFO from 1. Only the first padding block and the comment
// block stay out of TagSize; a kept 18-byte seek table adds 22. A block of length 0 adds its 4
// header bytes. Every return gives kFlacSuccess; failures reach the caller only as EInfoReadError
// from the reader.
int32_t TFlacTag::WalkBlocks(TBlockReader& AReader) {
  bool paddingSeen = false;
  for (int32_t ordinal = 1;; ++ordinal) {
    // A file that ends before the last block ends the walk.
    if (!AReader.Need(4)) return kFlacSuccess;
    const std::string h = AReader.Take(4);
    const TByteView hv(h);
    const int32_t type = hv.U8(0) & 0x7F;
    const bool last = (hv.U8(0) & 0x80) != 0;
    const uint32_t length = hv.U24BE(1);
    if (length == 0) {
      TagSize += 4;
      continue;
    }
    if (type == 4) {
      VorbisPos = AReader.Position();
      VorbisSize = length;
      VorbisIndex = ordinal;
      ReadComments(AReader.Take(length));
    } else if (type == 1 && !paddingSeen) {
      paddingSeen = true;
      PaddingSize = static_cast<int32_t>(length);
      PaddingLast = last;
      PaddingIndex = ordinal;
      AReader.Skip(length);
    } else if (type > 6) {
      return kFlacSuccess;
    } else {
      if (type == 1) ExtraPadding = true;
      // Type 6 is skipped, not kept, but still counted in TagSize.
      if (type == 6) {
        AReader.Skip(length);
      } else {
        TMetaData block;
        std::memcpy(block.Header.data(), h.data(), 4);
        block.BlockType = type;
        block.Data = AReader.Take(length);
        MetaBlocks.push_back(std::move(block));
      }
      TagSize += static_cast<int32_t>(length) + 4;
    }
    if (last) {
      LastBlockSeen = true;
      return kFlacSuccess;
    }
  }
}

int32_t TFlacTag::ReadFromStream(TInfoSource& AStream) {
  // 65535 means no result yet. It survives only when the native walk threw, and then becomes
  // kFlacNotFlac if the stream info is not valid.
  int32_t code = 65535;
  // Comments of an earlier read are not reset here; ReadFromFile calls Clear first.
  ResetStreamInfo();
  const uint64_t size = AStream.Size();
  if (size == 0) return kFlacEmpty;
  FileSize = static_cast<int64_t>(size);

  const uint64_t start = LeadingID3v2Size(AStream);
  // Bytes the read does not reach stay zero from the reset, so a file that is too short fails the
  // marker test.
  AStream.ReadAt(start, Header.data(), Header.size());
  std::exception_ptr failure;
  if (std::memcmp(Header.data(), "fLaC", 4) == 0) {
    StreamKind = 1;
    TakeStreamInfo(Header.data() + 8);
    // Bit 7 of the first block header marks STREAMINFO as the last block, so there is nothing to
    // walk.
    if ((Header[4] & 0x80) != 0) {
      code = kFlacOnlyStreamInfo;
    } else {
      // 42 bytes: the marker, a 4-byte block header and the 34-byte STREAMINFO.
      AStream.Seek(start + Header.size());
      TNativeBlocks reader(AStream);
      try {
        code = WalkBlocks(reader);
      } catch (const EInfoReadError&) {
        // Completed below, then passed on.
        failure = std::current_exception();
      }
    }
  } else {
    TOggPageHeader first{};
    AStream.ReadAt(start, first.data(), first.size());
    if (std::memcmp(first.data(), "OggS", 4) != 0) return kFlacNotFlac;
    // The first packet is read 28 bytes into the page, after the 27-byte page header and one
    // segment table byte. It holds 0x7F "FLAC", the mapping version at 5, "fLaC" at 9, the block
    // header at 13 and STREAMINFO at 17.
    AStream.ReadAt(start + 28, OggHeader.data(), OggHeader.size());
    if (std::memcmp(OggHeader.data(), "\x7F" "FLAC", 5) != 0 ||
        std::memcmp(OggHeader.data() + 9, "fLaC", 4) != 0) {
      return kFlacNotFlac;
    }
    if (OggHeader[5] != 1) return kFlacMappingVersion;
    StreamKind = 2;
    TakeStreamInfo(OggHeader.data() + 17);
    if ((OggHeader[13] & 0x80) != 0) {
      code = kFlacOnlyStreamInfo;
    } else {
      // The walk goes on with the packets of the page after the first.
      AStream.Seek(start + TOGGStream::PageSize(first));
      TOGGStream pages(&AStream);
      TOggPacketBuffer packets(pages);
      TOggBlocks reader(packets);
      try {
        code = WalkBlocks(reader);
      } catch (const EInfoReadError&) {
        // The pages ended inside a block: what was read stays.
        code = kFlacSuccess;
      }
    }
  }

  if (IsValid()) {
    AudioOffset = static_cast<int64_t>(AStream.Position());
    // The bit rate is in kbit/s. For example, 4,000,000 bytes after the offset and 200 s give
    // 4,000,000 / 1000 * 8 / 200 = 160.
    AudioSize = FileSize - AudioOffset;
    const double duration = Duration();
    BitRate = duration > 0
                  ? RoundHalfEvenToInt32(static_cast<double>(FileSize - AudioOffset) / 1000 * 8 /
                                         duration)
                  : 0;
  } else if (code == 65535) {
    code = kFlacNotFlac;
  }
  // The exception is rethrown only once the results above are filled in.
  if (failure) std::rethrow_exception(failure);
  return code;
}

bool TFlacTag::ReadFromFile(const std::string& AFileName) {
  Clear();
  const auto source = OpenInfoFileOrNull(AFileName);
  if (!source) return false;
  // kFlacOnlyStreamInfo gives False too, although the stream values were read.
  return ReadFromStream(*source) == kFlacSuccess;
}
