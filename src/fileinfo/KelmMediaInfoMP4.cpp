#include "fileinfo/KelmMediaInfoMP4.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "fileinfo/KelmAudioInfoMP3.h"

namespace {

// The bytes at APos, zeros where the source ends.
std::vector<uint8_t> BytesAt(TInfoSource& AStream, uint64_t APos, size_t AN) {
  std::vector<uint8_t> b(AN, 0);
  AStream.ReadAt(APos, b.data(), AN);
  return b;
}

bool Remains(TInfoSource& AStream, uint64_t APos, uint64_t AN) {
  return APos <= AStream.Size() && AStream.Size() - APos >= AN;
}

// The channel count of the MPEG-4 audio decoder configuration in an esds box's
// content, 0 when it holds none.
int32_t EsdsChannelCount(const TByteView& AEsds) {
  uint64_t pos = 4;  // version and flags
  uint64_t length = 0;
  // A descriptor's tag, then its length in up to four 7-bit groups.
  auto enter = [&](uint8_t ATag) {
    if (AEsds.U8(pos++) != ATag) return false;
    length = 0;
    for (int i = 0; i < 4; ++i) {
      const uint8_t b = AEsds.U8(pos++);
      length = length << 7 | (b & 0x7Fu);
      if ((b & 0x80) == 0) break;
    }
    return AEsds.Has(pos, 1);
  };
  if (!enter(0x03)) return 0;
  const uint8_t flags = AEsds.U8(pos + 2);
  pos += 3;  // ES_ID and the flags
  if ((flags & 0x80) != 0) pos += 2;
  if ((flags & 0x40) != 0) pos += 1 + uint64_t{AEsds.U8(pos)};
  if ((flags & 0x20) != 0) pos += 2;
  if (!enter(0x04)) return 0;
  // MPEG-4 audio, or MPEG-2 AAC, whose configuration has the same form.
  const uint8_t objectType = AEsds.U8(pos);
  if (objectType != 0x40 && (objectType < 0x66 || objectType > 0x68)) return 0;
  pos += 13;
  if (!enter(0x05)) return 0;
  // The audio specific config, within its descriptor and the box. Bits past the
  // end read as 0; the reads only move forward, so one check after the last bit
  // tells whether every bit lay inside.
  const TByteView config(AEsds.Data() + pos, std::min<uint64_t>(length, AEsds.Size() - pos));
  uint64_t bit = 0;
  auto take = [&](uint32_t AN) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < AN; ++i, ++bit) {
      value = value << 1 | ((config.U8(bit / 8) >> (7 - bit % 8)) & 1u);
    }
    return value;
  };
  auto inside = [&] { return config.Has(0, (bit + 7) / 8); };
  // Object type: 5 bits, 6 more after 31; frequency index: 4 bits, an explicit
  // 24-bit rate after 15.
  auto audioObjectType = [&] {
    const uint32_t type = take(5);
    return type == 31 ? 32 + take(6) : type;
  };
  auto frequency = [&] {
    if (take(4) == 15) take(24);
  };
  uint32_t type = audioObjectType();
  frequency();
  const uint32_t configuration = take(4);
  if (!inside()) return 0;
  static constexpr int32_t kCounts[16] = {0, 1, 2, 3, 4, 5, 6, 8, 0, 0, 0, 7, 8, 24, 8, 0};
  if (configuration != 0) return kCounts[configuration];

  // Configuration 0: a program config element after the general audio config
  // lists the channel elements. With spectral band replication (5) or parametric
  // stereo (29) signalled, the core's rate and object type come first.
  if (type == 5 || type == 29) {
    frequency();
    type = audioObjectType();
    if (type == 22) take(4);  // a channel configuration of its own
  }
  // Only the general audio object types carry that config.
  static constexpr uint32_t kGeneralAudio = 1u << 1 | 1u << 2 | 1u << 3 | 1u << 4 | 1u << 6 |
                                            1u << 7 | 1u << 17 | 1u << 19 | 1u << 20 | 1u << 21 |
                                            1u << 22 | 1u << 23;
  if (type >= 32 || (kGeneralAudio >> type & 1u) == 0) return 0;
  take(1);                      // frame length flag
  if (take(1)) take(14);        // depends on a core coder, with its delay
  take(1);                      // extension flag
  take(4 + 2 + 4);              // element tag, object type, frequency index
  uint32_t elements = take(4);  // front
  elements += take(4);          // side
  elements += take(4);          // back
  const uint32_t lfe = take(2);
  take(3 + 4);           // data and coupling element counts
  if (take(1)) take(4);  // mono mixdown
  if (take(1)) take(4);  // stereo mixdown
  if (take(1)) take(3);  // matrix mixdown
  int32_t count = 0;
  for (uint32_t e = 0; e < elements; ++e) {
    count += take(1) != 0 ? 2 : 1;  // a channel pair or a single channel
    take(4);
  }
  take(4 * lfe);
  count += static_cast<int32_t>(lfe);
  return inside() ? count : 0;
}

// The channel count of the esds box among the child boxes of the audio sample entry
// at AEntry, whose first 52 bytes AHead holds (QuickTime puts the box inside a
// "wave" box); 0 without one.
int32_t EsdsChannels(TInfoSource& AStream, uint64_t AEntry, const TByteView& AHead) {
  const uint64_t fileSize = AStream.Size();
  const uint64_t entrySize = AHead.U32BE(0);
  const uint64_t entryEnd = entrySize > fileSize - AEntry ? fileSize : AEntry + entrySize;
  // QuickTime's sound descriptions of version 1 and 2 add 16 and 36 bytes.
  const uint16_t version = AHead.U16BE(16);
  uint64_t pos = AEntry + 36 + (version == 1 ? 16 : version == 2 ? 36 : 0);
  uint64_t end = entryEnd;
  for (int32_t boxes = 0; boxes < 64 && pos < end && end - pos >= 8; ++boxes) {
    const std::vector<uint8_t> h = BytesAt(AStream, pos, 8);
    const uint64_t size = TByteView(h).U32BE(0);
    if (size < 8 || size > end - pos) return 0;
    if (std::memcmp(h.data() + 4, "wave", 4) == 0) {
      end = pos + size;
      pos += 8;
      continue;
    }
    if (std::memcmp(h.data() + 4, "esds", 4) == 0) {
      // The descriptors needed lie in the first few hundred bytes (a URL may take 255).
      const std::vector<uint8_t> esds =
          BytesAt(AStream, pos + 8, std::min<uint64_t>(size - 8, 512));
      return EsdsChannelCount(TByteView(esds));
    }
    pos += size;
  }
  return 0;
}

}  // namespace

void TMediaInfoMP4::Clear() {
  source_.reset();
  Duration = 0;
  DurationExact = 0;
  Width = 0;
  Height = 0;
  AudioChannels = aicUnknown;
  AudioSampleRate = 0;
  VideoFramesPerSecond = 0;
  Bitrate = 0;
  for (std::string* text : {&Artist, &Title, &Album, &Year, &Genre, &Track, &DiscNumber, &Comment}) {
    text->clear();
  }
  FileKind = 3;
  TrackKind = 3;
  Rotated = false;
  VideoSampleCount = 0;
  MediaDataSize = 0;
  MediaTimeScale = 0;
}

std::string TMediaInfoMP4::GetMP4Genre(int32_t ANumber) {
  if (ANumber < 1 || ANumber > 80) return {};
  if (ANumber == 13) return "Other";
  return std::string(ID3v1Genres[ANumber - 1]);
}

int32_t TMediaInfoMP4::ClassifyBrand(const std::string& ABrand) {
  // Audiobooks and protected audio are audio too.
  for (const char* b : {"qt  ", "mp4v", "mp42"}) if (ABrand == b) return 0;
  if (ABrand == "dash") return 1;
  if (ABrand == "avif") return 2;
  if (ABrand == "MSNV" || ABrand == "M4V ") return 0;
  if (ABrand == "M4A " || ABrand == "M4B " || ABrand == "M4P ") return 1;
  const std::string three = ABrand.substr(0, 3);
  if (three == "mp4" || three == "iso" || three == "M4V") return 0;
  if (three == "M4A") return 1;
  const std::string two = ABrand.substr(0, 2);
  if (two == "qt" || two == "3g" || two == "3G") return 0;
  return 3;
}

bool TMediaInfoMP4::OpenSource(TInfoSource& AStream) {
  if (AStream.Size() < 24) return false;
  const std::vector<uint8_t> h = BytesAt(AStream, 0, 12);
  if (std::memcmp(h.data() + 4, "ftyp", 4) != 0) return false;
  FileKind = ClassifyBrand(std::string(reinterpret_cast<const char*>(h.data()) + 8, 4));
  return FileKind != 3;
}

bool TMediaInfoMP4::ReadFromFile(const std::string& AFileName) {
  Clear();
  struct stat st {};
  if (::stat(AFileName.c_str(), &st) != 0) return false;
  source_ = std::make_unique<TInfoFileSource>(AFileName);
  if (!OpenSource(*source_)) return false;
  ParseFile(*source_);
  return true;
}

bool TMediaInfoMP4::ReadFromSource(TInfoSource& AStream) {
  Clear();
  if (!OpenSource(AStream)) return false;
  ParseFile(AStream);
  return true;
}

void TMediaInfoMP4::ParseFile(TInfoSource& AStream) {
  ReadAtoms(AStream, 0, AStream.Size(), 0, "file");
  if (VideoSampleCount > 0 && DurationExact > 0) {
    VideoFramesPerSecond = VideoSampleCount / DurationExact;
  }
  if (Rotated) std::swap(Width, Height);
  if (MediaDataSize > 0 && DurationExact > 0) {
    const double rate = static_cast<double>(MediaDataSize) / DurationExact / 125 + 0.5;
    Bitrate = rate < 2147483648.0 ? static_cast<int32_t>(rate) : 0;
  }
}

void TMediaInfoMP4::ReadAtoms(TInfoSource& AStream, uint64_t AStart, uint64_t AEnd,
                              int32_t ADepth, const std::string& APath) {
  if (ADepth >= kInfoMaxDepth) return;
  const uint64_t fileSize = AStream.Size();
  uint64_t pos = AStart;
  while (pos < AEnd && Remains(AStream, pos, 24)) {
    const std::vector<uint8_t> h = BytesAt(AStream, pos, 16);
    const TByteView hv(h);
    uint64_t size = hv.U32BE(0);
    uint64_t header = 8;
    if (size == 1) {
      size = hv.U64BE(8);
      header = 16;
    }
    // Size 0, or a size smaller than its own header, ends this level.
    if (size == 0 || size < header) return;
    const std::string type(reinterpret_cast<const char*>(h.data()) + 4, 4);
    const std::string path = APath + " > " + type;
    const uint64_t content = pos + header;
    const uint64_t end = size > fileSize - pos ? fileSize : pos + size;
    if (path == "file > moov > trak") MediaTimeScale = 0;  // each track has its own
    if (path == "file > moov" || path == "file > moov > trak" ||
        path == "file > moov > trak > mdia" || path == "file > moov > trak > mdia > minf" ||
        path == "file > moov > trak > mdia > minf > stbl" || path == "file > moov > udta") {
      ReadAtoms(AStream, content, end, ADepth + 1, path);
    } else if (path == "file > moov > mvhd") {
      ReadMovieHeader(AStream, content);
    } else if (path == "file > moov > trak > tkhd") {
      ReadTrackHeader(AStream, content);
    } else if (path == "file > moov > trak > mdia > mdhd") {
      ReadMediaHeader(AStream, content);
    } else if (path == "file > moov > trak > mdia > minf > stbl > stsd") {
      ReadSampleDescription(AStream, content);
    } else if (path == "file > moov > trak > mdia > minf > stbl > stsz" ||
               path == "file > moov > trak > mdia > minf > stbl > stz2") {
      ReadSampleSizes(AStream, content);
    } else if (path == "file > moov > udta > meta") {
      ReadItemList(AStream, content);
    } else if (path == "file > mdat") {
      MediaDataSize += size - 8;
    }
    if (size > fileSize - pos) return;  // the next atom would lie past the end
    pos += size;
  }
}

void TMediaInfoMP4::ReadMovieHeader(TInfoSource& AStream, uint64_t AContent) {
  if (!Remains(AStream, AContent, 84)) return;
  const std::vector<uint8_t> b = BytesAt(AStream, AContent, 84);
  const TByteView v(b.data() + 4, 80);
  uint64_t scale = 0;
  uint64_t duration = 0;
  uint8_t rotation = 0;
  if (b[0] == 1) {
    scale = v.U32BE(16);
    duration = v.U64BE(20);
    rotation = v.U8(57);
  } else if (b[0] == 0) {
    scale = v.U32BE(8);
    duration = v.U32BE(12);
    rotation = v.U8(45);
  } else {
    return;
  }
  if (scale > 0 && duration > 0) {
    DurationExact = static_cast<double>(duration) / static_cast<double>(scale);
    Duration = RoundHalfEvenToInt32(DurationExact);
  }
  if (rotation != 0) Rotated = true;
}

void TMediaInfoMP4::ReadTrackHeader(TInfoSource& AStream, uint64_t AContent) {
  if (!Remains(AStream, AContent, 96)) return;
  const std::vector<uint8_t> b = BytesAt(AStream, AContent, 96);
  const TByteView v(b.data() + 4, 92);
  int32_t volume, width, height;
  uint8_t matrix;
  if (b[0] == 1) {
    volume = v.U16BE(44);
    width = v.U16BE(84);
    height = v.U16BE(88);
    matrix = v.U8(61);
  } else if (b[0] == 0) {
    volume = v.U16BE(32);
    width = v.U16BE(72);
    height = v.U16BE(76);
    matrix = v.U8(49);
  } else {
    return;
  }
  if (width > 0) Width = width;
  if (height > 0) Height = height;
  if (width > 0 && height > 0 && matrix != 0) Rotated = true;
  TrackKind = width > 0 && height > 0 ? 0 : volume > 0 ? 1 : 3;
}

void TMediaInfoMP4::ReadMediaHeader(TInfoSource& AStream, uint64_t AContent) {
  if (!Remains(AStream, AContent, 24)) return;
  const std::vector<uint8_t> b = BytesAt(AStream, AContent, 24);
  const TByteView v(b.data() + 4, 20);
  if (b[0] == 1) {
    MediaTimeScale = v.U32BE(16);
  } else if (b[0] == 0) {
    MediaTimeScale = v.U32BE(8);
  }
}

void TMediaInfoMP4::ReadSampleDescription(TInfoSource& AStream, uint64_t AContent) {
  if (!Remains(AStream, AContent, 42)) return;
  const uint64_t entry = AContent + 8;
  // Up to a version 2 sound description's channel count, at 48.
  const std::vector<uint8_t> b = BytesAt(AStream, entry, 52);
  const TByteView v(b);
  const bool mp4a = std::memcmp(b.data() + 4, "mp4a", 4) == 0;
  if (TrackKind == 1 || (TrackKind == 3 && mp4a)) {
    int32_t channels = v.U16BE(24);
    const int32_t sampleSize = v.U16BE(26);
    int32_t rate = v.U16BE(32);
    // QuickTime's version 2 keeps constants in those fields (3 channels, a rate of
    // 1.0) and the real values in a 64-bit float rate at 40 and a 32-bit count at 48.
    if (v.U16BE(16) == 2) {
      const bool whole = v.U32BE(0) >= 52 && Remains(AStream, entry, 52);
      const double exact = whole ? std::bit_cast<double>(v.U64BE(40)) : 0.0;
      rate = std::isfinite(exact) && exact >= 1.0 && exact <= 2147483647.0
                 ? static_cast<int32_t>(std::nearbyint(exact))
                 : 0;
      channels = whole ? static_cast<int32_t>(std::min<uint32_t>(v.U32BE(48), 0x7FFFFFFF)) : 0;
    }
    // Rates above 65535 Hz (96 kHz and up) do not fit the entry's 16.16 field, which
    // then holds 0; an audio track's time scale is its sample rate.
    if (rate == 0 && MediaTimeScale <= 0x7FFFFFFF) rate = static_cast<int32_t>(MediaTimeScale);
    if (sampleSize > 0) AudioSampleRate = rate;
    // For AAC the entry's count is a fixed 2; the decoder configuration has the
    // layout. A mono one under a stereo entry stays stereo: parametric stereo
    // decodes a mono core to two channels.
    const int32_t configured = mp4a ? EsdsChannels(AStream, entry, v) : 0;
    if (configured > 0 && !(configured == 1 && channels == 2)) {
      AudioChannels = AudioChannelsFromCount(configured);
    } else if (channels > 0) {
      AudioChannels = AudioChannelsFromCount(channels);
    }
    TrackKind = 1;
  } else if (TrackKind == 0) {
    const int32_t width = v.U16BE(32);
    const int32_t height = v.U16BE(34);
    if (width > 0 && height > 0) {
      Width = width;
      Height = height;
    }
  }
}

void TMediaInfoMP4::ReadSampleSizes(TInfoSource& AStream, uint64_t AContent) {
  if (!Remains(AStream, AContent, 12)) return;
  const std::vector<uint8_t> b = BytesAt(AStream, AContent, 12);
  if (TrackKind == 0) VideoSampleCount = TByteView(b).U32BE(8);
}

void TMediaInfoMP4::ReadItemList(TInfoSource& AStream, uint64_t AContent) {
  if (!ReadMetaData || !Remains(AStream, AContent, 24)) return;
  const uint64_t fileSize = AStream.Size();
  // Past the version bytes and the handler.
  const uint64_t handler = TByteView(BytesAt(AStream, AContent + 4, 4)).U32BE(0);
  if (handler > fileSize) return;
  const uint64_t list = AContent + 4 + handler;
  if (!Remains(AStream, list, 8)) return;
  const std::vector<uint8_t> lh = BytesAt(AStream, list, 8);
  if (std::memcmp(lh.data() + 4, "ilst", 4) != 0) return;
  const uint64_t listSize = TByteView(lh).U32BE(0);
  const uint64_t listEnd = listSize > fileSize - list ? fileSize : list + listSize;
  uint64_t item = list + 8;
  while (item < listEnd && Remains(AStream, item, 24)) {
    const std::vector<uint8_t> h = BytesAt(AStream, item, 24);
    const TByteView hv(h);
    const uint64_t itemSize = hv.U32BE(0);
    // An item must move the walk on and stay inside the list.
    if (itemSize < 8 || itemSize > listEnd - item) return;
    const uint32_t kind = hv.U32BE(16);
    std::string name = h[4] == 0xA9 ? std::string("\xC2\xA9") + std::string(h.begin() + 5, h.begin() + 8)
                                     : std::string(h.begin() + 4, h.begin() + 8);
    const uint64_t payloadStart = item + 24;
    if (itemSize > 24) {
      const uint64_t payload = itemSize - 24;
      if (!Remains(AStream, payloadStart, payload)) return;
      if (kind == 0) {
        const std::vector<uint8_t> p = BytesAt(AStream, payloadStart, std::min<uint64_t>(payload, 6));
        const TByteView pv(p);
        if (name == "trkn" || name == "disk") {
          std::string value = std::to_string(pv.U16BE(2));
          if (pv.U16BE(4) > 0) value += "/" + std::to_string(pv.U16BE(4));
          (name == "trkn" ? Track : DiscNumber) = value;
        } else if (name == "gnre") {
          Genre = GetMP4Genre(pv.U16BE(0));
        }
      } else if (kind == 1 && payload <= kInfoMaxItemSize) {
        static const struct {
          const char* name;
          std::string TMediaInfoMP4::*field;
        } kTexts[] = {{"\xC2\xA9nam", &TMediaInfoMP4::Title},   {"\xC2\xA9gen", &TMediaInfoMP4::Genre},
                      {"\xC2\xA9" "day", &TMediaInfoMP4::Year}, {"\xC2\xA9" "cmt", &TMediaInfoMP4::Comment},
                      {"\xC2\xA9" "alb", &TMediaInfoMP4::Album}, {"\xC2\xA9" "ART", &TMediaInfoMP4::Artist}};
        for (const auto& t : kTexts) {
          if (name != t.name) continue;
          std::string text(static_cast<size_t>(payload), '\0');
          AStream.ReadAt(payloadStart, text.data(), text.size());
          this->*t.field = InfoTextToUTF8(text);
        }
      }
    }
    item += itemSize;
  }
}
