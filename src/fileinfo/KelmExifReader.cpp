/*
 * Reads the first image directory of the EXIF block in a JPEG's APP1 segment. ReadFromStream
 * checks the marker, the "Exif" header and the TIFF byte-order header. It then loads the whole
 * segment, bounded by its length field, and decodes each 12-byte directory entry into Entries.
 * EvaluateEntries resolves each entry's value inside that same buffer and copies the known tags
 * into the named fields. The byte order is chosen once and kept in BigEndian, and value offsets
 * count from the TIFF header at start + 10.
 */
#include "fileinfo/KelmExifReader.h"

#include <algorithm>
#include <string_view>

namespace {

// Bytes of one value of a directory entry's type.
uint64_t ValueSize(uint16_t AType) {
  // Any type not listed, known or not, counts as one byte per value, so its ByteSize equals its
  // Count.
  switch (AType) {
    case 3:
    case 8:
      return 2;
    case 4:
    case 9:
    case 11:
      return 4;
    case 5:
    case 10:
    case 12:
      return 8;
    default:
      return 1;
  }
}

}  // namespace

void TExifReader::Clear() {
  Entries.clear();
  ImageDescription.clear();
  ImageWidth = 0;
  ImageLength = 0;
  Orientation = 0;
  Make.clear();
  Model.clear();
  XResolution = 0.0;
  YResolution = 0.0;
  ResolutionUnit = 0;
  DateTime.clear();
  Software.clear();
  Copyright.clear();
  UnknownTags.clear();
}

bool TExifReader::ReadFromStream(TInfoSource& AStream, int64_t AOffset) {
  if (AOffset < 0) return false;
  const uint64_t start = static_cast<uint64_t>(AOffset);
  const uint64_t size = AStream.Size();
  // The 18 bytes are 2 of marker, 2 of length, 6 of "Exif\0\0" and 8 of TIFF header; the check
  // subtracts rather than adds so that a start near the top cannot wrap.
  if (start > size || size - start < 18) return false;
  uint8_t h[18] = {};
  AStream.Seek(start);
  AStream.ReadExact(h, sizeof h);
  const TByteView head(h, sizeof h);
  if (h[0] != 0xFF || h[1] != 0xE1 || !head.Equals(4, std::string_view("Exif\0\0", 6))) {
    return false;
  }
  bool big = false;
  // Only a header whose first directory sits at offset 8 is accepted, which puts the entry count
  // at segment byte 18 and the entries from byte 20.
  if (head.Equals(10, std::string_view("II*\0\x08\0\0\0", 8))) {
    big = false;
  } else if (head.Equals(10, std::string_view("MM\0*\0\0\0\x08", 8))) {
    big = true;
  } else {
    return false;
  }
  // The segment ends where its length field says (the length counts itself,
  // not the two marker bytes); nothing after it belongs to this block.
  const uint64_t end = std::min<uint64_t>(size, start + 2 + head.U16BE(2));
  // The segment must at least hold the two-byte entry count; a length field of 18 gives end =
  // start + 20, which still passes.
  if (end < start + 20) return false;
  std::string segment(static_cast<size_t>(end - start), '\0');
  if (AStream.ReadAt(start, segment.data(), segment.size()) != segment.size()) return false;
  const TByteView seg(segment);
  auto u16 = [&](uint64_t AAt) { return big ? seg.U16BE(AAt) : seg.U16LE(AAt); };
  auto u32 = [&](uint64_t AAt) { return big ? seg.U32BE(AAt) : seg.U32LE(AAt); };

  const uint64_t count = u16(18);
  // Every entry must lie inside the segment; since count is at most 65535, the product cannot
  // overflow.
  if (20 + 12 * count > seg.Size()) return false;
  // Set only once the directory is known to fit, so a rejected segment leaves BigEndian as it was.
  BigEndian = big;
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t at = 20 + 12 * i;
    TExifItem item;
    item.Position = static_cast<int64_t>(start + at);
    item.TagId = u16(at);
    item.DataType = u16(at + 2);
    item.Count = u32(at + 4);
    item.ValueOffset = u32(at + 8);
    item.ByteSize = uint64_t{item.Count} * ValueSize(item.DataType);
    Entries.push_back(std::move(item));
  }
  AStream.Seek(end);
  EvaluateEntries(seg, start, start + 10);
  return true;
}

void TExifReader::EvaluateEntries(const TByteView& ASegment, uint64_t AStart, uint64_t ABase) {
  const bool big = BigEndian;
  const uint64_t end = AStart + ASegment.Size();
  for (TExifItem& item : Entries) {
    // A value of up to four bytes sits in the entry's own field at Position + 8; a longer one,
    // such as a 20-byte ASCII text, lies at ABase + ValueOffset.
    const uint64_t valuePos =
        item.ByteSize > 4 ? ABase + item.ValueOffset : static_cast<uint64_t>(item.Position) + 8;
    // A value that lies outside the segment, or is longer than a segment can
    // hold, is skipped like one past the end of the file.
    const bool inside = item.ByteSize <= kMaxSegmentData && valuePos >= AStart &&
                        valuePos <= end && item.ByteSize <= end - valuePos;
    // This wraps when valuePos lies before AStart, but it is used only when inside holds.
    const uint64_t rel = valuePos - AStart;
    switch (item.DataType) {
      case 1:
      case 4:
        item.IntValue = static_cast<int32_t>(item.ValueOffset);
        break;
      case 3: {
        uint32_t v = item.ValueOffset;
        // The first SHORT of a big-endian field stands in the high half.
        if (big) v = (v >> 16) | (v << 16);
        item.IntValue = static_cast<int32_t>(v);
        break;
      }
      case 2:
        // The continue also skips the tag switch, so an out-of-segment text leaves its field
        // unchanged and its tag is not added to UnknownTags.
        if (!inside) continue;
        item.Text = Trim(ASegment.Bytes(rel, item.ByteSize));
        break;
      case 5: {
        if (!inside) continue;
        const uint32_t num = big ? ASegment.U32BE(rel) : ASegment.U32LE(rel);
        const uint32_t den = big ? ASegment.U32BE(rel + 4) : ASegment.U32LE(rel + 4);
        // A zero denominator leaves RealValue at 0.
        if (den != 0) item.RealValue = static_cast<double>(num) / static_cast<double>(den);
        break;
      }
      default:
        break;
    }
    switch (item.TagId) {
      case 256: ImageWidth = item.IntValue; break;
      case 257: ImageLength = item.IntValue; break;
      case 270: ImageDescription = item.Text; break;
      case 271: Make = item.Text; break;
      case 272: Model = item.Text; break;
      case 274: Orientation = item.IntValue; break;
      case 282: XResolution = item.RealValue; break;
      case 283: YResolution = item.RealValue; break;
      case 296: ResolutionUnit = item.IntValue; break;
      case 305: Software = item.Text; break;
      case 306: DateTime = item.Text; break;
      case 33432: Copyright = item.Text; break;
      default:
        // For example, tag 37500 adds "37500 ".
        UnknownTags += std::to_string(item.TagId);
        UnknownTags += ' ';
        break;
    }
  }
}
