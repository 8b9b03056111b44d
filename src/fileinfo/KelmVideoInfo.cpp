#include "fileinfo/KelmVideoInfo.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

#include "fileinfo/KelmMediaInfoASF.h"
#include "fileinfo/KelmMediaInfoMP4.h"
#include "fileinfo/KelmMediaInfoOGG.h"
#include "fileinfo/KelmMediaInfoRM.h"
#include "foundation/KelmBasic.h"

namespace {

// AN bytes at APos into ADst, zeros where the source ends; the cursor stands
// after what was read.
void ReadZeroPadded(TInfoSource& AStream, uint64_t APos, uint8_t* ADst, size_t AN) {
  std::memset(ADst, 0, AN);
  AStream.Seek(APos);
  if (APos < AStream.Size()) AStream.Read(ADst, AN);
}

double BEDouble(const TByteView& AView, uint64_t AOffset) {
  return std::bit_cast<double>(AView.U64BE(AOffset));
}

// ---- Matroska ----

constexpr uint64_t kUnknownPos = UINT64_MAX;
constexpr uint64_t kIdSeekHead = 0x114D9B74;
constexpr uint64_t kIdInfo = 0x1549A966;
constexpr uint64_t kIdTracks = 0x1654AE6B;
constexpr uint64_t kIdCluster = 0x1F43B675;

// Zero bits above the highest set bit: 0 to 8.
int32_t CountLeadingZeroBits(uint8_t AByte) { return std::countl_zero(AByte); }

uint64_t BytesToUIntBE(const uint8_t* ABytes, uint64_t ALength) {
  if (ALength < 1 || ALength > 8) return 0;
  uint64_t v = 0;
  for (uint64_t i = 0; i < ALength; ++i) v = (v << 8) | ABytes[i];
  return v;
}

// A cursor over the file that may stand past its end, where bytes read as zero.
class TEbmlCursor {
 public:
  explicit TEbmlCursor(TInfoSource& AStream) : stream_(AStream), size_(AStream.Size()) {}

  uint64_t Pos = 0;
  uint64_t FileSize() const { return size_; }
  bool InFile() const { return Pos < size_; }

  void Bytes(uint8_t* ADst, uint64_t AN) {
    // Element heads are read a few bytes at a time from a small window, so
    // that a walk seeking from element to element reads little more than heads.
    if (Pos < windowPos_ || Pos - windowPos_ + AN > sizeof window_) {
      windowPos_ = Pos;
      std::memset(window_, 0, sizeof window_);
      if (Pos < size_) stream_.ReadAt(Pos, window_, sizeof window_);
    }
    std::memcpy(ADst, window_ + (Pos - windowPos_), static_cast<size_t>(AN));
    Pos += AN;
  }
  uint8_t Byte() {
    uint8_t b = 0;
    Bytes(&b, 1);
    return b;
  }
  // An element ID with its marker bits; a first byte 0 makes it 9 bytes long, value 0.
  uint64_t Id() {
    uint8_t b[9] = {Byte()};
    const int32_t length = CountLeadingZeroBits(b[0]) + 1;
    Bytes(b + 1, static_cast<uint64_t>(length - 1));
    return BytesToUIntBE(b, static_cast<uint64_t>(length));
  }
  // A data size; the all-ones mark of an unknown size is taken as the number it encodes.
  uint64_t ReadVarIntValue() {
    const uint8_t first = Byte();
    if (first == 0) {
      Pos += 7;
      return 0;
    }
    const int32_t length = CountLeadingZeroBits(first) + 1;
    uint64_t v = first & (0xFFu >> length);
    for (int32_t i = 1; i < length; ++i) v = (v << 8) | Byte();
    return v;
  }
  // The element AId (of AIdLength bytes) at the position: its end, and the
  // position at its data. When it is not there, the position moves past
  // AIdLength bytes and the result is false.
  bool Expect(uint64_t AId, uint64_t AIdLength, uint64_t& ASize, uint64_t& AEnd) {
    uint8_t b[4] = {};
    Bytes(b, AIdLength);
    if (BytesToUIntBE(b, AIdLength) != AId) return false;
    ASize = ReadVarIntValue();
    AEnd = Pos + ASize;
    return true;
  }
  // A value element's unsigned value. At most 8 bytes are read (longer values
  // read as 0 anyway); the position goes to the element's end.
  uint64_t UIntValue(uint64_t ASize, uint64_t AEnd) {
    uint8_t b[8] = {};
    Bytes(b, std::min<uint64_t>(ASize, 8));
    Pos = AEnd;
    return BytesToUIntBE(b, ASize);
  }
  // A value element read whole when it is expected there, else 0 with the
  // position past where its ID would be.
  bool ExpectUInt(uint64_t AId, uint64_t& AValue) {
    uint64_t size = 0, end = 0;
    if (!Expect(AId, 2, size, end)) return false;
    AValue = UIntValue(size, end);
    return true;
  }

 private:
  TInfoSource& stream_;
  uint64_t size_;
  uint8_t window_[64] = {};
  uint64_t windowPos_ = UINT64_MAX;  // no bytes yet
};

// One child of a container: its ID, data size and end; the position at its data.
struct TEbmlChild {
  uint64_t Id, Size, End;
};

TEbmlChild ReadChild(TEbmlCursor& ACursor) {
  const uint64_t id = ACursor.Id();
  const uint64_t size = ACursor.ReadVarIntValue();
  return {id, size, ACursor.Pos + size};
}

// True while a child walk may go on: before the container's end and the
// file's, and past where the last child began.
bool WalkOn(const TEbmlCursor& ACursor, uint64_t AEnd, uint64_t ALast) {
  return ACursor.Pos < AEnd && ACursor.InFile() && ACursor.Pos > ALast;
}

// Passes over the CRC-32 (BF) and Void (EC) elements at the position: muxers
// put a CRC-32 first in each top-level element, before the child that is expected.
void SkipCrcAndVoid(TEbmlCursor& ACursor, uint64_t AEnd) {
  while (ACursor.Pos < AEnd && ACursor.InFile()) {
    const uint64_t at = ACursor.Pos;
    const uint8_t first = ACursor.Byte();
    ACursor.Pos = at;
    if (first != 0xBF && first != 0xEC) return;
    ACursor.Pos = ReadChild(ACursor).End;
  }
}

}  // namespace

// ---- Format detection ----

TVideoInfoFormat DetectVideoFormat(TInfoSource& AStream) {
  if (AStream.Size() < 20) return vifUnknown;
  uint8_t b[16];
  ReadZeroPadded(AStream, 0, b, sizeof b);
  // Compared from AFrom; a zero byte of the pattern matches anything unless AExact.
  const auto matches = [&](size_t AFrom, std::string_view APattern, bool AExact) {
    for (size_t i = 0; i < APattern.size(); ++i) {
      const auto p = static_cast<uint8_t>(APattern[i]);
      if ((AExact || p != 0) && b[AFrom + i] != p) return false;
    }
    return true;
  };
  using namespace std::string_view_literals;
  switch (b[0]) {
    case 0x52:
      return matches(0, "RIFF\0\0\0\0AVI "sv, false) ? vifAVI : vifUnknown;
    case 0x1A:
      return matches(0, "\x1A\x45\xDF\xA3"sv, true) ? vifMKV : vifUnknown;
    case 0x2E:
      return matches(0, ".RMF"sv, false) ? vifRM : vifUnknown;
    case 0x30:
      return matches(0, "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C"sv, false)
                 ? vifWMV
                 : vifUnknown;
    case 0x46:
      return matches(0, "FLV"sv, true) ? vifFLV : vifUnknown;
    case 0x4F:
      return matches(0, "OggS"sv, true) ? vifOGV : vifUnknown;
    case 0x00: {
      // The brand of an "ftyp" box, chosen by byte 9 and compared on bytes 4 to 11.
      static constexpr std::pair<char, std::string_view> kBrands[] = {
          {'4', "ftypM4V\0"sv}, {'S', "ftypMSNV"sv}, {'g', "ftyp3g\0\0"sv},
          {'p', "ftypmp4\0"sv}, {'s', "ftypiso\0"sv}, {'t', "ftypqt  "sv}};
      TVideoInfoFormat result = vifUnknown;
      if (b[4] == 'f') {
        for (const auto& [letter, pattern] : kBrands) {
          if (b[9] != static_cast<uint8_t>(letter)) continue;
          if (!matches(4, pattern, false)) return vifUnknown;
          result = vifMP4;
          break;
        }
      }
      // 00 00 01 of a start code, where only the 01 is compared.
      if (b[2] == 0x01) result = vifMPG;
      return result;
    }
    default:
      return vifUnknown;
  }
}

TVideoInfoFormat DetectVideoFormat(const std::string& AFileName) {
  TInfoFileSource source(AFileName);
  return DetectVideoFormat(source);
}

// ---- The facade ----

TVideoInfo::TVideoInfo(const std::string& AFileName) {
  Clear();
  if (!AFileName.empty()) ReadFromFile(AFileName);
}

void TVideoInfo::Clear() {
  Format = vifUnknown;
  Width = 0;
  Height = 0;
  Duration = 0;
  DurationExact = 0.0;
  FramesPerSecond = 0.0;
  AspectRatioFactor = 0.0;
  AspectRatioStr.clear();
  Bitrate = 0;
  Error.clear();
  aborted_ = false;
}

void TVideoInfo::SetDuration(double ASeconds) {
  DurationExact = std::isfinite(ASeconds) ? ASeconds : 0.0;
  Duration = RoundHalfEvenToInt32(DurationExact);
}

namespace {

// Runs AAction under the failure guard: an abort clears everything, any other
// failure becomes the Error text; the result is what a reader gave before.
bool Guard(TVideoInfo& AInfo, bool& AAborted, const std::function<void(bool&)>& AAction) {
  bool result = false;
  try {
    AAction(result);
  } catch (const EInfoAborted&) {
    AInfo.Clear();
    AAborted = true;
    return false;
  } catch (const std::exception& e) {
    AInfo.Error = FormatInfoError(e);
  }
  return result;
}

}  // namespace

bool TVideoInfo::ReadFromFile(const std::string& AFileName) {
  Clear();
  const std::string ext = ASCIIUpperCase(ExtractFileExtNoDot(AFileName));
  struct stat st {};
  if (::stat(AFileName.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return false;
  return Guard(*this, aborted_, [&](bool& AResult) {
    TInfoFileSource source(AFileName);
    source.SetAbortFlag(abort_);
    Dispatch(source, ext, AResult);
  });
}

bool TVideoInfo::ReadFromStream(TInfoSource& AStream, std::string_view AExtension) {
  Clear();
  const std::string ext = ASCIIUpperCase(AExtension);
  return Guard(*this, aborted_, [&](bool& AResult) {
    if (abort_ != nullptr) AStream.SetAbortFlag(abort_);
    Dispatch(AStream, ext, AResult);
  });
}

bool TVideoInfo::Dispatch(TInfoSource& AStream, std::string_view AExtension, bool& AResult) {
  static constexpr std::pair<std::string_view, TVideoInfoFormat> kByExtension[] = {
      {"AVI", vifAVI},  {"FLV", vifFLV},  {"MP4", vifMP4},  {"MP4V", vifMP4}, {"MOV", vifMP4},
      {"M4V", vifMP4},  {"F4V", vifMP4},  {"DIVX", vifMP4}, {"3GP", vifMP4},  {"3GPP", vifMP4},
      {"3G2", vifMP4},  {"MKV", vifMKV},  {"WEBM", vifMKV}, {"WMV", vifWMV},  {"OGV", vifOGV},
      {"RM", vifRM},    {"RMVB", vifRM},  {"RV", vifRM},    {"MPG", vifMPG},  {"MPEG", vifMPG},
  };
  for (const auto& [ext, format] : kByExtension) {
    if (ext == AExtension) {
      AResult = ReadAs(format, AStream);
      break;
    }
  }
  if (!AResult) {
    const TVideoInfoFormat detected = DetectVideoFormat(AStream);
    if (detected != vifUnknown) AResult = ReadAs(detected, AStream);
  }
  Finish(AStream.Size());
  return AResult;
}

bool TVideoInfo::ReadAs(TVideoInfoFormat AFormat, TInfoSource& AStream) {
  AStream.Seek(0);
  switch (AFormat) {
    case vifAVI:
      return ReadAVI(AStream);
    case vifMP4:
      return ReadMP4(AStream);
    case vifFLV:
      return ReadFLV(AStream);
    case vifMKV:
      return ReadMKV(AStream);
    case vifWMV:
      return ReadWMV(AStream);
    case vifOGV:
      return ReadOGV(AStream);
    case vifRM:
      return ReadRM(AStream);
    case vifMPG:
      return ReadMPG(AStream);
    case vifUnknown:
      break;
  }
  return false;
}

void TVideoInfo::Finish(uint64_t AFileSize) {
  if (!std::isfinite(FramesPerSecond)) FramesPerSecond = 0.0;
  SetDuration(DurationExact);
  if (Width > 0 && Height > 0) {
    AspectRatioFactor =
        static_cast<double>(std::max(Width, Height)) / static_cast<double>(std::min(Width, Height));
    AspectRatioStr = FormatAspectRatio(Width, Height, 2, false, ":");
  }
  if (DurationExact > 0) {
    Bitrate = RoundHalfEvenToInt32(static_cast<double>(AFileSize) / 1024 * 8 / DurationExact);
  }
}

// ---- AVI ----

bool TVideoInfo::ReadAVI(TInfoSource& AStream) {
  const uint64_t fileSize = AStream.Size();
  if (fileSize < 100) return false;
  uint8_t head[24];
  ReadZeroPadded(AStream, 0, head, sizeof head);
  const TByteView h(head, sizeof head);
  if (!h.Equals(0, "RIFF") || !h.Equals(8, "AVI ")) return false;
  if (!h.Equals(12, "LIST") || !h.Equals(20, "hdrl")) return false;
  // The list's size value itself bounds the walk below, not the list's end.
  const uint64_t listSize = h.U32LE(16);
  const uint64_t mainHeader = 24;
  uint8_t avih[52];
  ReadZeroPadded(AStream, mainHeader, avih, sizeof avih);
  const TByteView a(avih, sizeof avih);
  if (!a.Equals(0, "avih")) return false;
  const uint64_t chunkSize = a.U32LE(4);
  const auto microSecondsPerFrame = static_cast<int32_t>(a.U32LE(8));
  const auto totalFrames = static_cast<int32_t>(a.U32LE(24));

  uint64_t pos = mainHeader + chunkSize + 8;
  uint32_t openDMLFrames = 0;
  while (pos <= listSize) {
    uint8_t list[12];
    ReadZeroPadded(AStream, pos, list, sizeof list);
    pos += sizeof list;
    const TByteView l(list, sizeof list);
    if (!l.Equals(0, "LIST")) break;
    const uint64_t size = l.U32LE(4);
    if (l.Equals(8, "odml")) {
      uint8_t dmlh[12];
      ReadZeroPadded(AStream, pos, dmlh, sizeof dmlh);
      const TByteView d(dmlh, sizeof dmlh);
      openDMLFrames = d.Equals(0, "dmlh") ? d.U32LE(8) : 0;
      break;
    }
    if (fileSize < pos + size) break;
    pos = pos + size - 4;  // the list's end; at least 8 bytes on
  }

  double framesPerSecond = 0;
  double seconds = 0;
  if (microSecondsPerFrame > 0) {
    framesPerSecond = 1000000.0 / microSecondsPerFrame;
    if (openDMLFrames > 0) {
      seconds = openDMLFrames / framesPerSecond;
    } else if (totalFrames > 0) {
      seconds = totalFrames / framesPerSecond;
    }
  }
  SetDuration(seconds);
  Width = static_cast<int32_t>(a.U32LE(40));
  Height = static_cast<int32_t>(a.U32LE(44));
  FramesPerSecond = framesPerSecond;
  Format = vifAVI;
  return true;
}

// ---- FLV ----

bool TVideoInfo::ReadFLV(TInfoSource& AStream) {
  const uint64_t fileSize = AStream.Size();
  if (fileSize < 30) return false;
  uint8_t head[5];
  ReadZeroPadded(AStream, 0, head, sizeof head);
  if (std::memcmp(head, "FLV\x01", 4) != 0) return false;
  if (head[4] != 1 && head[4] != 4 && head[4] != 5) return false;
  uint8_t length[3];
  ReadZeroPadded(AStream, 14, length, sizeof length);
  // The first tag's body and the 24 bytes after it.
  const uint64_t n = TByteView(length, sizeof length).U24BE(0) + 24;
  if (fileSize < n + 48) return false;
  AStream.Seek(24);
  const std::string buffer = AStream.ReadBytesCapped(n, kInfoMaxItemSize + 24);
  const TByteView v(buffer);
  for (uint64_t i = 0; i + 20 <= n; ++i) {
    // Each value is a big-endian double after the name and a type byte.
    if (v.Equals(i, "duration")) {
      SetDuration(BEDouble(v, i + 9));
    } else if (v.Equals(i, "framerate")) {
      const double fps = BEDouble(v, i + 10);
      FramesPerSecond = std::isfinite(fps) ? fps : 0.0;
    } else if (v.Equals(i, "height")) {
      Height = RoundHalfEvenToInt32(BEDouble(v, i + 7));
    } else if (v.Equals(i, "width")) {
      Width = RoundHalfEvenToInt32(BEDouble(v, i + 6));
    }
    if (i > 125 && Duration > 0 && Width > 0 && Height > 0 && FramesPerSecond > 0) break;
  }
  Format = vifFLV;
  return true;
}

// ---- MPEG program stream ----

bool TVideoInfo::ReadMPG(TInfoSource& AStream) {
  const uint64_t fileSize = AStream.Size();
  uint64_t pos = 0;
  while (pos < fileSize && fileSize - pos >= 4) {
    uint8_t code[4];
    ReadZeroPadded(AStream, pos, code, sizeof code);
    pos += 4;
    const uint32_t c = TByteView(code, sizeof code).U32BE(0);
    const uint64_t left = fileSize - pos;
    if (c == 0x000001B3) {  // sequence header
      if (left < 6) throw EInfoReadError("Stream read error");
      uint8_t b[6];
      ReadZeroPadded(AStream, pos, b, sizeof b);
      pos += 6;
      Width = b[0] * 16 + (b[1] >> 4);
      Height = (b[1] & 0x0F) * 256 + b[2];
      // The stored constants, not the fractions they stand for.
      static constexpr double kRates[] = {0, 23.976024, 24, 25, 29.97003, 30, 50, 59.94, 60};
      const int32_t rate = b[3] & 0x0F;
      if (rate >= 1 && rate <= 8) FramesPerSecond = kRates[rate];
    } else if (c == 0x000001BA) {  // pack header
      if (left < 12) break;
      uint8_t b[10];
      ReadZeroPadded(AStream, pos, b, sizeof b);
      // MPEG-2 packs (marker bits 01) are 10 bytes and stuffing; MPEG-1 packs 8.
      pos += (b[0] & 0xC0) == 0x40 ? 10u + (b[9] & 0x07u) : 8u;
    } else if (c == 0x000001BB || (c >= 0x000001BD && c <= 0x000001C0)) {
      if (left < 2) break;
      uint8_t b[2];
      ReadZeroPadded(AStream, pos, b, sizeof b);
      pos += 2;
      const uint64_t length = TByteView(b, sizeof b).U16BE(0);
      if (fileSize - pos < length + 4) break;
      pos += length;
    } else if (c == 0x000001E0) {  // the first video stream
      if (left < 16) break;
      uint8_t b[5];
      ReadZeroPadded(AStream, pos, b, sizeof b);
      // MPEG-2 packet headers (flag bits 10) give their own length; MPEG-1
      // packets are taken as length and time stamps, 12 bytes.
      pos += (b[2] & 0xC0) == 0x80 ? 2u + 3u + b[4] : 12u;
    } else {
      break;
    }
  }
  Format = vifMPG;
  return true;
}

// ---- Matroska and WebM ----

bool TVideoInfo::ReadMKV(TInfoSource& AStream) {
  TEbmlCursor e(AStream);
  const uint64_t fileSize = e.FileSize();
  if (fileSize < 10) return false;
  uint8_t magic[4];
  e.Bytes(magic, 4);
  if (BytesToUIntBE(magic, 4) != 0x1A45DFA3) return false;
  const uint64_t headerSize = e.ReadVarIntValue();
  const uint64_t headerEnd = e.Pos + headerSize;
  if (fileSize < headerEnd + 16) return false;
  e.Pos = headerEnd;
  e.Bytes(magic, 4);
  if (BytesToUIntBE(magic, 4) != 0x18538067) return false;
  // The segment's size value bounds the walk as an absolute position.
  const uint64_t segmentSize = e.ReadVarIntValue();

  uint64_t seekHeadStart = kUnknownPos, seekHeadData = kUnknownPos, seekHeadEnd = kUnknownPos;
  uint64_t infoData = kUnknownPos, infoEnd = kUnknownPos, tracksData = kUnknownPos;
  uint64_t blocks = 0;
  while (true) {
    const uint64_t start = e.Pos;
    const TEbmlChild element = ReadChild(e);
    const uint64_t data = e.Pos;
    if (element.Id == kIdSeekHead) {
      seekHeadStart = start;
      seekHeadData = data;
      seekHeadEnd = element.End;
    } else if (element.Id == kIdInfo) {
      infoData = data;
      infoEnd = element.End;
    } else if (element.Id == kIdTracks) {
      tracksData = data;
    } else if (element.Id == kIdCluster && ReadFramesPerSecondMKV) {
      for (uint64_t last = kUnknownPos; e.Pos < element.End && e.InFile() &&
                                        (last == kUnknownPos || e.Pos > last);) {
        last = e.Pos;
        const TEbmlChild child = ReadChild(e);
        if (child.Id == 0xA3 || child.Id == 0xA0) ++blocks;  // SimpleBlock, BlockGroup
        e.Pos = child.End;
      }
    }
    if (!ReadFramesPerSecondMKV && seekHeadStart != kUnknownPos && infoData != kUnknownPos &&
        tracksData != kUnknownPos) {
      break;
    }
    e.Pos = element.End;
    if (e.Pos + 8 >= fileSize || e.Pos >= segmentSize) break;
  }

  // The seek index, counted from the SeekHead's start, for what the walk missed.
  if (seekHeadStart != kUnknownPos && (infoData == kUnknownPos || tracksData == kUnknownPos)) {
    e.Pos = seekHeadData;
    while (e.Pos < seekHeadEnd && e.InFile()) {
      SkipCrcAndVoid(e, seekHeadEnd);
      if (e.Pos >= seekHeadEnd) break;
      uint64_t seekSize = 0, seekEnd = 0;
      if (!e.Expect(0x4DBB, 2, seekSize, seekEnd)) continue;  // 2 bytes further
      uint64_t id = 0, target = 0;
      if (e.ExpectUInt(0x53AB, id) && e.ExpectUInt(0x53AC, target) &&
          (id == kIdInfo || id == kIdTracks) && target < fileSize - seekHeadStart) {
        e.Pos = seekHeadStart + target;
        uint8_t skipped[4];
        e.Bytes(skipped, 4);
        const uint64_t size = e.ReadVarIntValue();
        if (id == kIdInfo) {
          infoData = e.Pos;
          infoEnd = e.Pos + size;
        } else {
          tracksData = e.Pos;
        }
      }
      e.Pos = seekEnd;
    }
  }

  // Only the first track entry, and only its video settings.
  uint64_t entrySize = 0, entryEnd = 0;
  if (tracksData != kUnknownPos &&
      (e.Pos = tracksData, SkipCrcAndVoid(e, fileSize), e.Expect(0xAE, 1, entrySize, entryEnd))) {
    const auto sized = [&] { return Width > 0 && Height > 0; };
    for (uint64_t last = e.Pos - 1; !sized() && WalkOn(e, entryEnd, last);) {
      last = e.Pos;
      const TEbmlChild child = ReadChild(e);
      if (child.Id == 0xE0) {
        for (uint64_t inner = e.Pos - 1; !sized() && WalkOn(e, child.End, inner);) {
          inner = e.Pos;
          const TEbmlChild value = ReadChild(e);
          if (value.Id == 0xB0) {
            Width = static_cast<int32_t>(e.UIntValue(value.Size, value.End));
          } else if (value.Id == 0xBA) {
            Height = static_cast<int32_t>(e.UIntValue(value.Size, value.End));
          }
          e.Pos = value.End;
        }
      }
      e.Pos = child.End;
    }
  }

  long double duration = 0.0L;
  int32_t timecodeScale = 1000000;
  if (infoData != kUnknownPos) {
    e.Pos = infoData;
    uint64_t last = kUnknownPos;
    do {  // the first child is read even when the Info element is empty
      last = e.Pos;
      const TEbmlChild child = ReadChild(e);
      if (child.Id == 0x4489) {
        uint8_t b[8] = {};
        e.Bytes(b, std::min<uint64_t>(child.Size, 8));
        if (child.Size == 4) {
          duration = std::bit_cast<float>(static_cast<uint32_t>(BytesToUIntBE(b, 4)));
        } else if (child.Size == 8) {
          duration = std::bit_cast<double>(BytesToUIntBE(b, 8));
        } else {
          duration = 0.0L;
        }
      } else if (child.Id == 0x2AD7B1) {
        timecodeScale = static_cast<int32_t>(e.UIntValue(child.Size, child.End));
      }
      e.Pos = child.End;
    } while (WalkOn(e, infoEnd, last));
  }

  if (duration > 0) {
    if (timecodeScale < 1) timecodeScale = 1000000;
    SetDuration(static_cast<double>(duration * timecodeScale / 1000000000.0L));
    if (blocks > 0 && Duration > 0) FramesPerSecond = static_cast<double>(blocks) / DurationExact;
  }
  Format = vifMKV;
  return true;
}

// ---- Hand-offs to the container readers ----

bool TVideoInfo::ReadMP4(TInfoSource& AStream) {
  TMediaInfoMP4 mp4;
  mp4.ReadMetaData = false;
  if (!mp4.ReadFromSource(AStream)) return false;
  SetDuration(mp4.DurationExact);
  Width = mp4.Width;
  Height = mp4.Height;
  FramesPerSecond = mp4.VideoFramesPerSecond;
  Format = vifMP4;
  return true;
}

bool TVideoInfo::ReadWMV(TInfoSource& AStream) {
  TMediaInfoASF asf;
  // Also true for a readable header that is not plausible, which then gives zeros.
  if (!asf.ReadFromSource(AStream)) return false;
  SetDuration(asf.DurationExact);
  Width = asf.Width;
  Height = asf.Height;
  Format = vifWMV;
  return true;
}

bool TVideoInfo::ReadOGV(TInfoSource& AStream) {
  TMediaInfoOGG ogg;
  if (ogg.ReadFromStream(AStream) != 0) return false;
  SetDuration(ogg.Duration());
  Width = ogg.Width();
  Height = ogg.Height();
  FramesPerSecond = ogg.FramesPerSecond();
  Format = vifOGV;
  return true;
}

bool TVideoInfo::ReadRM(TInfoSource& AStream) {
  TMediaInfoRM rm;
  rm.ReadMetaData = false;
  if (!rm.ReadFromSource(AStream)) return false;
  SetDuration(rm.DurationExact);
  Width = rm.Width;
  Height = rm.Height;
  FramesPerSecond = rm.VideoFramesPerSecond;
  Format = vifRM;
  return true;
}
