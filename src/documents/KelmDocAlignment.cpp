/*
 * Computes where text of a given size starts between two margins. LineX maps an alignment code
 * onto AlignedStart and clamps the 64-bit result into the 32-bit range.
 */
#include "documents/KelmDocAlignment.h"

#include <algorithm>
#include <limits>

int64_t AlignedStart(int64_t AExtent, int64_t ABefore, int64_t AAfter, int64_t ASize,
                     TEdgeAlignment AAlignment) {
  switch (AAlignment) {
    case TEdgeAlignment::End:
      return AExtent - AAfter - ASize;
    case TEdgeAlignment::Centre:
      // Example: extent 100, margins 10 and 20, size 30 give (100 - 10 - 20 - 30) / 2 + 10 = 30.
      return (AExtent - ABefore - AAfter - ASize) / 2 + ABefore;
    default:
      return ABefore;
  }
}

int32_t LineX(int32_t AWidth, int32_t AMarginLeft, int32_t AMarginRight, int32_t ATextWidth,
              int32_t AAlignment) {
  const TEdgeAlignment alignment = AAlignment == 1   ? TEdgeAlignment::End
                                   : AAlignment == 2 ? TEdgeAlignment::Centre
                                                     : TEdgeAlignment::Start;
  return static_cast<int32_t>(
      std::clamp<int64_t>(AlignedStart(AWidth, AMarginLeft, AMarginRight, ATextWidth, alignment),
                          std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
