#include "documents/KelmDocAlignment.h"

#include <gtest/gtest.h>

#include <limits>

TEST(DocAlignment, LinesAreCentredWithinTheMargins) {
  // 1000 wide, margins 100 and 40.
  const struct {
    int32_t TextWidth, Alignment, X;
  } cases[] = {
      {200, 0, 100},
      {200, 1, 760},
      {200, 2, 430},
      {201, 2, 429},   // truncated toward zero
      {1001, 2, 30},   // wider than the room: -70 / 2 truncates to -35
      {200, 7, 100},   // an unknown code is left
  };
  for (const auto& c : cases)
    EXPECT_EQ(LineX(1000, 100, 40, c.TextWidth, c.Alignment), c.X)
        << c.TextWidth << " at " << c.Alignment;
  // Margins from a setting that would overflow 32 bits are bounded, not wrapped.
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(LineX(1000, 0, -kMax, 0, 1), kMax);
  EXPECT_EQ(LineX(1000, -kMax, kMax, 10, 2), 495 - kMax);  // 1000 + kMax on the way
}

TEST(DocAlignment, BlocksStandAfterAgainstOrBetweenTheMargins) {
  EXPECT_EQ(AlignedStart(300, 20, 30, 100, TEdgeAlignment::Start), 20);
  EXPECT_EQ(AlignedStart(300, 20, 30, 100, TEdgeAlignment::End), 170);
  EXPECT_EQ(AlignedStart(300, 20, 30, 100, TEdgeAlignment::Centre), 95);
  EXPECT_EQ(AlignedStart(300, 20, 30, 400, TEdgeAlignment::Centre), -55);
}
