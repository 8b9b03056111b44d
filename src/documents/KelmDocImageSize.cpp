/*
 * Finds a picture's pixel size from its first bytes by matching the PNG, GIF, JPEG and BMP
 * signatures in turn and reading each format's size fields. JPEG needs a walk over marker segments
 * to the first frame header. Store is the only place results are written, so a zero, negative or
 * too large size leaves the 0 x 0 that both public functions set first. ReadImageFileSize opens
 * only regular files and passes at most kMaxHeaderBytes to ReadImageHeaderSize.
 */
#include "documents/KelmDocImageSize.h"

#include <filesystem>
#include <fstream>

namespace {

constexpr size_t kMaxHeaderBytes = 512 * 1024;

// The first byte is the highest: bytes 00 00 01 2C give 300.
uint32_t BigEndian(std::string_view AB, size_t APos, size_t ASize) {
  uint32_t value = 0;
  for (size_t i = 0; i < ASize; ++i) value = value << 8 | static_cast<unsigned char>(AB[APos + i]);
  return value;
}

// The first byte is the lowest: bytes 2C 01 give 300.
uint32_t LittleEndian(std::string_view AB, size_t APos, size_t ASize) {
  uint32_t value = 0;
  for (size_t i = ASize; i > 0; --i)
    value = value << 8 | static_cast<unsigned char>(AB[APos + i - 1]);
  return value;
}

bool Store(int64_t AWidth, int64_t AHeight, int32_t& AWidthOut, int32_t& AHeightOut) {
  if (AWidth <= 0 || AHeight <= 0 || AWidth > INT32_MAX || AHeight > INT32_MAX) return false;
  AWidthOut = static_cast<int32_t>(AWidth);
  AHeightOut = static_cast<int32_t>(AHeight);
  return true;
}

// The first frame header (SOF0 to SOF15, not DHT, JPG or DAC) before the scan data.
bool ReadJPEG(std::string_view AB, int32_t& AWidth, int32_t& AHeight) {
  // Starts just past the FF D8 start-of-image marker that the caller matched.
  size_t pos = 2;
  while (pos + 4 <= AB.size()) {
    if (static_cast<unsigned char>(AB[pos]) != 0xFF) return false;
    const unsigned char marker = static_cast<unsigned char>(AB[pos + 1]);
    if (marker == 0xFF) {  // fill byte
      ++pos;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length field
      pos += 2;
      continue;
    }
    // End of image or start of scan came before any frame header.
    if (marker == 0xD9 || marker == 0xDA) return false;
    const size_t length = BigEndian(AB, pos + 2, 2);
    // The length counts its own two bytes, so a value below 2 cannot be a segment.
    if (length < 2) return false;
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                       marker != 0xCC;
    if (frame) {
      // The frame header holds precision at pos+4, height at pos+5 and width at pos+7; the pos+9
      // check keeps the width's two bytes in range.
      if (length < 7 || pos + 9 > AB.size()) return false;
      return Store(BigEndian(AB, pos + 7, 2), BigEndian(AB, pos + 5, 2), AWidth, AHeight);
    }
    // Skips the marker pair and the segment: a length of 16 moves pos by 18.
    pos += 2 + length;
  }
  return false;
}

}  // namespace

bool ReadImageHeaderSize(std::string_view ABytes, int32_t& AWidth, int32_t& AHeight) {
  AWidth = 0;
  AHeight = 0;
  const std::string_view b = ABytes;
  // Width and height sit at 16 and 20, after the 8-byte signature and the IHDR chunk's length and
  // type.
  if (b.size() >= 24 && b.substr(0, 8) == "\x89PNG\r\n\x1A\n" && b.substr(12, 4) == "IHDR")
    return Store(BigEndian(b, 16, 4), BigEndian(b, 20, 4), AWidth, AHeight);
  if (b.size() >= 10 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a"))
    return Store(LittleEndian(b, 6, 2), LittleEndian(b, 8, 2), AWidth, AHeight);
  if (b.size() >= 4 && b.substr(0, 3) == "\xFF\xD8\xFF") return ReadJPEG(b, AWidth, AHeight);
  if (b.size() >= 26 && b.substr(0, 2) == "BM") {
    // A negative height marks rows stored top down.
    const int32_t height = static_cast<int32_t>(LittleEndian(b, 22, 4));
    // A height of -2147483648 gives a magnitude of 2147483648, which Store rejects.
    const int64_t magnitude = height < 0 ? -static_cast<int64_t>(height) : height;
    return Store(static_cast<int32_t>(LittleEndian(b, 18, 4)), magnitude, AWidth, AHeight);
  }
  return false;
}

bool ReadImageFileSize(const std::string& AFileName, int32_t& AWidth, int32_t& AHeight) {
  AWidth = 0;
  AHeight = 0;
  // Only regular files: a pipe would block the save.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(AFileName, ec)) return false;
  std::ifstream in(AFileName, std::ios::binary);
  if (!in) return false;
  std::string bytes(kMaxHeaderBytes, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A shorter file yields fewer bytes, and the buffer is cut to the bytes actually read so that
  // the size checks see the real length.
  bytes.resize(static_cast<size_t>(in.gcount()));
  return ReadImageHeaderSize(bytes, AWidth, AHeight);
}
