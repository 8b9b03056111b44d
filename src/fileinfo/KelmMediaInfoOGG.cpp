/*
 * Reads an Ogg file's codec, stream parameters, duration, bit rate and Vorbis-style comments.
 * TOGGStream reads page headers and bodies from a TInfoSource, and TOggPacketBuffer joins page
 * bodies so that a packet spanning pages reads as one run of bytes. TMediaInfoOGG::Walk skips a
 * leading ID3v2 tag, keeps the first page's body, recognises the codec from the start of the
 * second page's body (Speex from the first, Theora by scanning pages), reads the comments, and
 * then takes the last granule position from the file's tail. ReadFromStream wraps Walk, restores
 * the caller's position and reports any failure other than an abort as 65535.
 */
#include "fileinfo/KelmMediaInfoOGG.h"

#include <cmath>
#include <cstring>

#include "fileinfo/KelmAudioInfoMP3.h"
#include "foundation/KelmBasic.h"

// ---- TOGGStream ----

TOGGStream::TOGGStream(TInfoSource* ASource) : Source(ASource) {
  if (Source == nullptr) return;
  // Aborts pass through; other read errors leave FirstPage zeroed, so Walk's "OggS" test rejects
  // the file.
  try {
    Source->ReadAt(Source->Position(), FirstPage.data(), FirstPage.size());
  } catch (const EInfoAborted&) {
    throw;
  } catch (const EInfoError&) {
    // The look-ahead is only a hint.
  }
}

uint32_t TOGGStream::BodySize(const TOggPageHeader& AHeader) {
  uint32_t sum = 0;
  // Byte 26 is the segment count and the lacing values follow from byte 27. A table of 255, 255,
  // 10 gives a body of 520 bytes.
  for (size_t i = 0; i < AHeader[26]; ++i) sum += AHeader[27 + i];
  return sum;
}

uint32_t TOGGStream::HeaderSize(const TOggPageHeader& AHeader) { return 27u + AHeader[26]; }

uint32_t TOGGStream::PageSize(const TOggPageHeader& AHeader) {
  return HeaderSize(AHeader) + BodySize(AHeader);
}

int64_t TOGGStream::GranulePosition(const TOggPageHeader& AHeader) {
  // The eight little-endian bytes from offset 6 are cast to signed, so the all-ones value becomes
  // -1, which Duration treats as no samples.
  return static_cast<int64_t>(TByteView(AHeader.data(), AHeader.size()).U64LE(6));
}

bool TOGGStream::ReadHeader(TOggPageHeader& AHeader) {
  AHeader.fill(0);
  // The "OggS" capture pattern is not checked here, so ReadPage trusts that the position is at a
  // page.
  if (Source->Read(AHeader.data(), 27) != 27) return false;
  const size_t n = AHeader[26];
  return Source->Read(AHeader.data() + 27, n) == n;
}

bool TOGGStream::ReadPage(std::string& ATarget) {
  TOggPageHeader header;
  if (!ReadHeader(header)) return false;
  const uint32_t body = BodySize(header);
  // Testing against Remaining before the resize keeps a truncated or corrupt size from allocating
  // a huge body.
  if (body > Source->Remaining()) return false;
  const size_t old = ATarget.size();
  ATarget.resize(old + body);
  Source->ReadExact(ATarget.data() + old, body);
  ++PageCount;
  return true;
}

bool TOGGStream::GetNextPage(TOggPageHeader& AHeader, std::string* ATarget) {
  const uint64_t start = Source->Position();
  if (!ReadHeader(AHeader) || std::memcmp(AHeader.data(), "OggS", 4) != 0) {
    Source->Seek(start);
    return false;
  }
  const uint32_t size = PageSize(AHeader);
  if (ATarget != nullptr) {
    // Seeks back so that the copy holds the header as well as the body; when it would pass the
    // end, the position stays at the page start.
    Source->Seek(start);
    if (size > Source->Remaining()) return false;
    const size_t old = ATarget->size();
    ATarget->resize(old + size);
    Source->ReadExact(ATarget->data() + old, size);
  } else {
    Source->Seek(start);
    Source->Skip(size);
  }
  ++PageCount;
  return true;
}

// ---- TOggPacketBuffer ----

bool TOggPacketBuffer::Need(uint64_t AN) {
  while (Buffered() < AN) {
    // A request above the item cap fails at once, so a declared length cannot grow the buffer
    // without bound.
    if (AN > kInfoMaxItemSize || !AppendPage()) return false;
  }
  return true;
}

std::string TOggPacketBuffer::Take(uint64_t AN) {
  if (!Need(AN)) throw EInfoReadError("The pages end inside a packet");
  std::string out = buf_.substr(pos_, static_cast<size_t>(AN));
  pos_ += static_cast<size_t>(AN);
  return out;
}

std::string_view TOggPacketBuffer::Peek(uint64_t AN) const {
  // Never appends pages: callers must compare the returned size with what they asked for.
  return std::string_view(buf_).substr(pos_, static_cast<size_t>(std::min(AN, Buffered())));
}

void TOggPacketBuffer::Skip(uint64_t AN) {
  if (AN <= Buffered()) {
    pos_ += static_cast<size_t>(AN);
    return;
  }
  AN -= Buffered();
  // Dropped bytes move into base_ so that Position keeps counting across the cleared buffer.
  base_ += static_cast<int64_t>(buf_.size());
  buf_.clear();
  pos_ = 0;
  TInfoSource& src = *pages_.Source;
  TOggPageHeader header;
  // Reads headers directly and steps over bodies, counting pages as ReadPage does. With 600 left
  // and bodies of 520 and 300, the first is skipped whole and 80 bytes of the second, leaving 220
  // buffered. If the pages run out, the rest is dropped silently.
  while (AN > 0 && pages_.ReadHeader(header)) {
    ++pages_.PageCount;
    const uint64_t body = TOGGStream::BodySize(header);
    if (body <= AN) {
      src.Skip(body);
      base_ += static_cast<int64_t>(body);
      AN -= body;
      continue;
    }
    src.Skip(AN);
    base_ += static_cast<int64_t>(AN);
    // Clamped to what the source still holds, so a truncated last page buffers only what exists.
    buf_.resize(static_cast<size_t>(std::min<uint64_t>(body - AN, src.Remaining())));
    src.ReadExact(buf_.data(), buf_.size());
    AN = 0;
  }
}

// ---- Comments ----

std::string OggSizeNotation(uint64_t ASize) {
  if (ASize < 1024) return std::to_string(ASize) + " Byte";
  static constexpr const char* kUnits[] = {" KB", " MB", " GB", " TB",
                                           " PB", " EB", " ZB", " YB"};
  int unit = 0;
  while (unit < 7 && (ASize >> (10 * (unit + 1))) >= 1024) ++unit;
  double value = std::ldexp(static_cast<double>(ASize), -10 * (unit + 1));
  // Four significant digits first.
  const int decimals = value < 10 ? 3 : value < 100 ? 2 : value < 1000 ? 1 : 0;
  const double scale = std::pow(10.0, decimals);
  value = std::nearbyint(value * scale) / scale;
  return FormatFixed(value, 2, false) + kUnits[unit];
}

std::string TVorbisTagFrame::GetAsText() const {
  switch (FrameType) {
    case 1:
      return InfoTextToUTF8(Data);
    case 2:
      // Pictures keep only their size, so the text reports that size and never the bytes.
      return "COVER ART BINARY " + OggSizeNotation(DataSize);
    case 3:
      return "BINARY " + OggSizeNotation(DataSize);
    default:
      return {};
  }
}

// ---- TMediaInfoOGG ----

namespace {

struct TOggTarget {
  const char* name;
  std::string TMediaInfoOGG::*field;
};

// Clear and ReadComments both walk this table, so a new field needs only an entry here; DATE fills
// Year.
constexpr TOggTarget kOggTargets[] = {
    {"ALBUM", &TMediaInfoOGG::Album},   {"ARTIST", &TMediaInfoOGG::Artist},
    {"COMMENT", &TMediaInfoOGG::Comment}, {"GENRE", &TMediaInfoOGG::Genre},
    {"TITLE", &TMediaInfoOGG::Title},   {"DATE", &TMediaInfoOGG::Year},
    {"TRACKNUMBER", &TMediaInfoOGG::Track}, {"DISCNUMBER", &TMediaInfoOGG::DiscNumber},
};

constexpr std::string_view kPictureName = "METADATA_BLOCK_PICTURE";
// Enough bytes to find the "=" of every name the reader knows.
constexpr uint64_t kNameLook = 256;

bool StartsWith(std::string_view AText, std::string_view APrefix) {
  // substr clamps, so a text shorter than the prefix compares unequal.
  return AText.substr(0, APrefix.size()) == APrefix;
}

}  // namespace

void TMediaInfoOGG::Clear() {
  for (const TOggTarget& t : kOggTargets) (this->*t.field).clear();
  FileSize = 0;
  FileName.clear();
  Valid = false;
  Frames.clear();
  CodecKind = 0;
  VorbisHeader.fill(0);
  OpusHeader.fill(0);
  SpeexHeader.fill(0);
  TheoraHeader.fill(0);
  TheoraNumerator = 0;
  TheoraDenominator = 0;
  CommentCount = 0;
  Vendor.clear();
  FirstPacket.clear();
  ID3Offset = 0;
  HeaderEnd = 0;
  PageCount = 0;
  Samples = 0;
  Bitrate = 0;
}

TVorbisTagFrame& TMediaInfoOGG::AddFrame(const std::string& AName) {
  auto frame = std::make_unique<TVorbisTagFrame>();
  frame->Name = AName;
  // Frames holds unique_ptrs, so the returned reference stays valid while the vector grows.
  frame->Index = static_cast<int32_t>(Frames.size());
  frame->Owner = this;
  Frames.push_back(std::move(frame));
  return *Frames.back();
}

std::string TMediaInfoOGG::GetTag(const std::string& AName) const {
  const std::string name = ASCIIUpperCase(AName);
  for (const auto& frame : Frames) {
    // The match ignores ASCII case, and the first frame with a repeated name wins.
    if (ASCIIUpperCase(frame->Name) == name) return frame->GetAsText();
  }
  return {};
}

int32_t TMediaInfoOGG::ChannelCount() const {
  switch (CodecKind) {
    case 1:
      // Offsets are into the header bytes copied by Walk: Vorbis channels at 11, Opus at 9, Speex
      // a 32-bit count at 48.
      return VorbisHeader[11];
    case 2:
      return OpusHeader[9];
    case 4:
      return static_cast<int32_t>(TByteView(SpeexHeader.data(), SpeexHeader.size()).U32LE(48));
    default:
      return 0;
  }
}

int32_t TMediaInfoOGG::NominalBitrate() const {
  return static_cast<int32_t>(TByteView(VorbisHeader.data(), VorbisHeader.size()).U32LE(20));
}

int32_t TMediaInfoOGG::SampleRate() const {
  switch (CodecKind) {
    case 1:
      return static_cast<int32_t>(TByteView(VorbisHeader.data(), VorbisHeader.size()).U32LE(12));
    case 2:
      return static_cast<int32_t>(TByteView(OpusHeader.data(), OpusHeader.size()).U32LE(12));
    case 4:
      return static_cast<int32_t>(TByteView(SpeexHeader.data(), SpeexHeader.size()).U32LE(36));
    default:
      return 0;
  }
}

TAudioInfoChannels TMediaInfoOGG::Channels() const {
  if (CodecKind == 0 || CodecKind == 3) return aicUnknown;
  return AudioChannelsFromCount(ChannelCount());
}

double TMediaInfoOGG::Duration() const {
  const int32_t rate = SampleRate();
  switch (CodecKind) {
    case 1:
      // The granule counts samples; 441000 at 44100 Hz gives 10 s.
      if (Samples > 0) return rate > 0 ? static_cast<double>(Samples) / rate : 0;
      // Without a last page: the size over the nominal rate, for any channel count.
      if (NominalBitrate() > 0 && ChannelCount() > 0) {
        // Used when the granule is 0 or -1: 1,600,000 bytes at 128000 bit/s gives 100 s.
        return static_cast<double>(FileSize - ID3Offset) * 8 / NominalBitrate();
      }
      return 0;
    case 2:
      // Opus granules are always counted at 48 kHz, whatever input rate the header records.
      return Samples > 0 ? static_cast<double>(Samples) / 48000 : 0;
    case 4:
      return Samples > 0 && rate > 0 ? static_cast<double>(Samples) / rate : 0;
    default:
      return 0;
  }
}

// The picture size of the identification header (the coded frame less the
// offsets is wrong for sizes that are not multiples of 16).
int32_t TMediaInfoOGG::Width() const {
  // The picture width and height are 24-bit big-endian values at offsets 14 and 17.
  return static_cast<int32_t>(TByteView(TheoraHeader.data(), TheoraHeader.size()).U24BE(14));
}

int32_t TMediaInfoOGG::Height() const {
  return static_cast<int32_t>(TByteView(TheoraHeader.data(), TheoraHeader.size()).U24BE(17));
}

double TMediaInfoOGG::FramesPerSecond() const {
  if (TheoraNumerator == 0 || TheoraDenominator == 0) return 0;
  return static_cast<double>(TheoraNumerator) / TheoraDenominator;
}

int64_t TMediaInfoOGG::LastGranule(TInfoSource& AStream) {
  // The tail in one read, searched in memory from its end.
  const uint64_t size = AStream.Size();
  // The last 40964 bytes, or the whole file when it is smaller.
  const uint64_t n = std::min<uint64_t>(size, 40964);
  std::string tail(static_cast<size_t>(n), '\0');
  // Trimmed to the bytes actually read, so rfind searches only real data.
  tail.resize(AStream.ReadAt(size - n, tail.data(), tail.size()));
  const size_t found = tail.rfind("OggS");
  if (found == std::string::npos) return 0;
  TOggPageHeader header{};
  AStream.ReadAt(size - n + found, header.data(), header.size());
  return TOGGStream::GranulePosition(header);
}

void TMediaInfoOGG::ReadComments(TOggPacketBuffer& APackets) {
  // The vendor from what is buffered.
  const std::string_view lengthBytes = APackets.Peek(4);
  // The vendor is taken from the bytes already buffered, up to its declared length.
  if (lengthBytes.size() == 4) {
    APackets.Skip(4);
    const std::string_view vendor = APackets.Peek(TByteView(lengthBytes).U32LE(0));
    Vendor = InfoTextToUTF8(vendor);
    APackets.Skip(vendor.size());
    if (APackets.Need(4)) {
      CommentCount = static_cast<int32_t>(TByteView(APackets.Take(4)).U32LE(0));
      // A count the bytes cannot meet ends when they run out.
      for (int32_t i = 0; i < CommentCount && APackets.Need(4); ++i) {
        const uint32_t length = TByteView(APackets.Take(4)).U32LE(0);
        // Buffers enough to find the name's "=" even when it lies on the next page; Peek then
        // clamps to what arrived.
        APackets.Need(std::min<uint64_t>(length, kNameLook));
        const std::string_view head = APackets.Peek(std::min<uint64_t>(length, kNameLook));
        const size_t eq = head.find('=');
        if (eq != std::string_view::npos && ASCIIUpperCase(head.substr(0, eq)) == kPictureName) {
          // Only its size is needed: passed over, bounded by the file.
          TVorbisTagFrame& frame = AddFrame(std::string(kPictureName));
          frame.FrameType = 2;
          // The value's size, without the name and the "=": a length of 1000 with "=" at 22 gives
          // 977.
          frame.DataSize = length - eq - 1;
          APackets.Skip(length);
          continue;
        }
        // A length the pages cannot meet, or one above the item cap, ends the comments.
        if (!APackets.Need(length)) break;
        const std::string text = APackets.Take(length);
        const size_t sep = text.find('=');
        // An entry without "=" is dropped.
        if (sep == std::string::npos) continue;
        TVorbisTagFrame& frame = AddFrame(ASCIIUpperCase(InfoTextToUTF8(text.substr(0, sep))));
        // The value is kept as stored and converted only by GetAsText.
        frame.Data = text.substr(sep + 1);
        frame.DataSize = frame.Data.size();
        frame.FrameType = 1;
      }
    }
  }
  // Runs even when no comments were read, so every field is set, to empty when its name is absent.
  for (const TOggTarget& t : kOggTargets) this->*t.field = GetTag(t.name);
}

bool TMediaInfoOGG::Walk(TInfoSource& AStream) {
  FileSize = static_cast<int64_t>(AStream.Size());
  // Everything after this point is measured from the end of a leading ID3v2 tag.
  ID3Offset = static_cast<int64_t>(LeadingID3v2Size(AStream));
  const auto start = static_cast<uint64_t>(ID3Offset);
  AStream.Seek(start);
  TOGGStream pages(&AStream);
  if (std::memcmp(pages.FirstPage.data(), "OggS", 4) != 0) return false;
  if (!pages.ReadPage(FirstPacket)) return false;
  HeaderEnd = static_cast<int64_t>(AStream.Position());
  // The buffer begins with the second page's body, where Opus and Vorbis put their comment packet.
  TOggPacketBuffer packets(pages);
  packets.AppendPage();
  const std::string_view head = packets.Peek(8);
  if (StartsWith(head, "OpusTags")) {
    CodecKind = 2;
    AStream.ReadAt(start + 28, OpusHeader.data(), OpusHeader.size());
    packets.Skip(8);
  } else if (StartsWith(head, "\x03vorbis")) {
    CodecKind = 1;
    AStream.ReadAt(start + 28, VorbisHeader.data(), VorbisHeader.size());
    // Skips the seven-byte signature, as the Opus branch skips eight, so ReadComments starts at
    // the vendor length.
    packets.Skip(7);
  } else if (StartsWith(FirstPacket, "Speex   ")) {
    CodecKind = 4;
    AStream.ReadAt(start + 28, SpeexHeader.data(), SpeexHeader.size());
  }
  if (CodecKind != 0) {
    ReadComments(packets);
    HeaderEnd = static_cast<int64_t>(AStream.Position());
  } else {
    // Rereads from the first page, looking at up to 17 page bodies for a Theora identification
    // packet; PageCount keeps counting through this second pass.
    AStream.Seek(start);
    std::string body;
    for (int i = 0; i < 17; ++i) {
      body.clear();
      if (!pages.ReadPage(body)) break;
      if (CodecKind == 0 && StartsWith(body, "\x80theora")) {
        CodecKind = 3;
        std::memcpy(TheoraHeader.data(), body.data(), std::min(body.size(), TheoraHeader.size()));
        const TByteView t(TheoraHeader.data(), TheoraHeader.size());
        TheoraNumerator = t.U32BE(22);
        // The frame-rate numerator and denominator are big-endian at 22 and 26.
        TheoraDenominator = t.U32BE(26);
      }
    }
    if (CodecKind == 0) return false;
  }
  PageCount = pages.PageCount;
  if (!ReadDuration) return true;
  Samples = LastGranule(AStream);
  if (CodecKind == 3) return true;
  if (CodecKind == 1 && NominalBitrate() != 0) {
    // The nominal rate is in bit/s: 128000 gives 128 kbit/s.
    Bitrate = NominalBitrate() / 1000;
    return true;
  }
  double bytes = static_cast<double>(FileSize - HeaderEnd);
  if (ExactBitrate) {
    // Sums only the page bodies from HeaderEnd up to the first data that is not an Ogg page, so
    // page headers and trailing tags are not counted.
    AStream.Seek(static_cast<uint64_t>(HeaderEnd));
    TOggPageHeader header;
    uint64_t sum = 0;
    while (pages.GetNextPage(header, nullptr)) sum += TOGGStream::BodySize(header);
    bytes = static_cast<double>(sum);
  }
  const double duration = Duration();
  // Dividing by 125 turns bytes per second into kbit/s: 1,000,000 bytes over 64 s gives 125.
  Bitrate = duration > 0 ? RoundHalfEvenToInt32(bytes / duration / 125) : 0;
  return true;
}

int32_t TMediaInfoOGG::ReadFromStream(TInfoSource& AStream) {
  const uint64_t pos = AStream.Position();
  bool recognised = false;
  try {
    recognised = Walk(AStream);
  } catch (const EInfoAborted&) {
    // An abort restores the position and propagates; every other exception counts as an
    // unrecognised file.
    AStream.Seek(pos);
    throw;
  } catch (...) {
    recognised = false;
  }
  AStream.Seek(pos);
  Valid = recognised;
  return recognised ? 0 : 65535;
}

bool TMediaInfoOGG::ReadFromFile(const std::string& AFileName) {
  // Clearing first means a failed read leaves no results from an earlier file; FileName is set
  // only on success.
  Clear();
  const auto source = OpenInfoFileOrNull(AFileName);
  if (!source || ReadFromStream(*source) != 0) return false;
  FileName = AFileName;
  return true;
}
