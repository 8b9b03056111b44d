// The first image directory of the EXIF block a JPEG file carries in an APP1
// segment: description, size, camera, resolution with its unit, date, software,
// copyright and orientation. Only the segment's own bytes are read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fileinfo/KelmInfoSource.h"
#include "foundation/KelmBasic.h"

struct TExifItem {
  int64_t Position = 0;  // stream position of the entry's first byte
  uint16_t TagId = 0;
  uint16_t DataType = 0;
  uint32_t Count = 0;
  uint32_t ValueOffset = 0;  // the value itself or the offset of the values
  uint64_t ByteSize = 0;     // Count times the size of one value; 64 bits so it never wraps
  std::string Text;
  int32_t IntValue = 0;
  double RealValue = 0.0;
};

class TExifReader {
 public:
  // An APP1 segment holds at most this many bytes after its length field.
  static constexpr uint64_t kMaxSegmentData = 65533;

  std::vector<TExifItem> Entries;
  bool BigEndian = false;
  std::string ImageDescription;
  int32_t ImageWidth = 0;
  int32_t ImageLength = 0;
  int32_t Orientation = 0;
  std::string Make;
  std::string Model;
  double XResolution = 0.0;
  double YResolution = 0.0;
  int32_t ResolutionUnit = 0;  // as stored: 2 inch, 3 centimetre
  std::string DateTime;
  std::string Software;
  std::string Copyright;
  std::string UnknownTags;  // decimal numbers of the other tags, each followed by a blank

  TExifReader() { Clear(); }
  void Clear();

  // Reads the APP1 segment whose marker bytes FF E1 stand at AOffset. Entries
  // and values outside the segment (its length field bounds it) are skipped.
  // Appends to Entries and overwrites what it finds; True when the directory was read.
  bool ReadFromStream(TInfoSource& AStream, int64_t AOffset);

  std::string ResolutionUnitAsString() const { return ResolutionUnit == 3 ? "dpc" : "dpi"; }
  TResolutionUnit ResolutionUnitAsTResolutionUnit() const {
    return ResolutionUnit == 3 ? resolutionUnitCentimeter : resolutionUnitInch;
  }

 private:
  void EvaluateEntries(const TByteView& ASegment, uint64_t AStart, uint64_t ABase);
};
