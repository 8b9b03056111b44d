/*
 * Checks a requested size against the side and pixel limits before allocating an RGB32 bitmap, so
 * a size from edited settings fails with EPictureError instead of yielding an oversized or null
 * image.
 */
#include "documents/widgets/KelmPictureLimits.h"

#include <cmath>
#include <string>

bool PictureSizeAllowed(int64_t AWidth, int64_t AHeight) {
  return AWidth >= 0 && AHeight >= 0 && AWidth <= kMaxPictureSide && AHeight <= kMaxPictureSide &&
         AWidth * AHeight <= kMaxPicturePixels;
}

QImage CreatePicture(int64_t AWidth, int64_t AHeight, int32_t ADPI) {
  if (!PictureSizeAllowed(AWidth, AHeight))
    throw EPictureError("A picture of " + std::to_string(AWidth) + " x " +
                        std::to_string(AHeight) + " pixels is too large.");
  QImage image(static_cast<int>(AWidth), static_cast<int>(AHeight), QImage::Format_RGB32);
  // A picture with a zero side is null without any failure, so only a positive size counts as an
  // allocation error.
  if (image.isNull() && AWidth > 0 && AHeight > 0)
    throw EPictureError("Not enough memory for a picture of " + std::to_string(AWidth) + " x " +
                        std::to_string(AHeight) + " pixels.");
  // Dots per metre from dots per inch: 96 / 0.0254 is 3779.53, rounded to 3780.
  const int dpm = static_cast<int>(std::nearbyint(ADPI / 0.0254));
  image.setDotsPerMeterX(dpm);
  image.setDotsPerMeterY(dpm);
  return image;
}
