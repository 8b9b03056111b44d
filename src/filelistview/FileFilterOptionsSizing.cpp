/*
 * Scales lengths laid out for 96 pixels per inch to the screen's, and shrinks extents that leave
 * too little room.
 */
#include "filelistview/FileFilterOptionsSizing.h"

#include <algorithm>
#include <cmath>

int32_t ScaleFilterOptionsLength(int32_t ALength, int32_t APixelsPerInch) {
  if (APixelsPerInch <= 0 || APixelsPerInch == 96) return ALength;
  // At 144 ppi a length of 100 gives 100 × 144 / 96 = 150.
  return static_cast<int32_t>(std::nearbyint(static_cast<double>(ALength) * APixelsPerInch / 96.0));
}

int32_t FitFilterOptionsClient(int32_t AClient, int32_t AScreen, int32_t APixelsPerInch) {
  // Room kept for the desktop's panels and the window's own border.
  const auto reserve = static_cast<int32_t>(std::nearbyint(1.4 * std::max(APixelsPerInch, 0)));
  // The sum is 64-bit so that it cannot overflow; at 96 ppi the reserve is 134.
  if (static_cast<int64_t>(AClient) + reserve <= AScreen) return AClient;
  return std::max(AScreen - reserve, 1);
}
