// Ogg pages, read from the bounded byte source.
#pragma once

#include <array>
#include <cstdint>
#include <string>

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
