// Pictures whose sizes come from settings a user can edit: every size is
// checked before a bitmap is made, and the bitmap is checked after.
#pragma once

#include <QImage>
#include <cstdint>
#include <stdexcept>

// A picture too large to make, or one that could not be allocated.
class EPictureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// 32767 pixels a side and 268 million pixels in all.
inline constexpr int64_t kMaxPictureSide = 32767;
inline constexpr int64_t kMaxPicturePixels = 268'000'000;

bool PictureSizeAllowed(int64_t AWidth, int64_t AHeight);
// A picture of that size whose dots per inch are ADPI on both axes; raises
// EPictureError for a size out of bounds or a failed allocation.
QImage CreatePicture(int64_t AWidth, int64_t AHeight, int32_t ADPI);
