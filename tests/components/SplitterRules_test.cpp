/*
 * Checks the pure splitter arithmetic without widgets: where each resize rule puts the splitter,
 * how a position is clamped between two minimums, and how positions, ratios and fixed side sizes
 * convert into one another.
 */
#include "components/SplitterRules.h"

#include <gtest/gtest.h>

namespace {

TEST(SplitterRules, EachRulePutsTheSplitterWhereItBelongs) {
  struct Case {
    TSplitterPanelResizeBehavior rule;
    int32_t size, thickness;
    double ratio;
    int32_t fixed;
    bool decided;
    int32_t target;
  } cases[] = {
      {rbProportional, 400, 5, 0.5, -1, true, 198},  // 197.5: halves to even
      {rbProportional, 405, 0, 0.5, -1, true, 202},  // 202.5
      {rbProportional, 407, 0, 0.5, -1, true, 204},  // 203.5
      {rbProportional, 400, 5, -1, 120, false, 0},   // no ratio yet
      {rbFixedSideA, 400, 5, 0.5, 120, true, 120},
      {rbFixedSideA, 400, 5, 0.5, -1, false, 0},
      {rbFixedSideB, 400, 5, 0.5, 100, true, 295},
      {rbFixedSideB, 400, 5, 0.5, -1, false, 0},
      {rbMiddle, 400, 5, -1, -1, true, 198},
      {rbMiddle, 300, 6, -1, -1, true, 147},
      {rbThirdOne, 400, 5, -1, -1, true, 131},  // 130.83
      {rbThirdTwo, 400, 5, -1, -1, true, 264},  // 264.17
      {rbThirdOne, 303, 5, -1, -1, true, 98},   // 98.5
  };
  // A ratio or fixed size of -1 means none, and a rule that needs it then reports undecided.
  // Halves round to even, so 197.5 becomes 198, 202.5 becomes 202 and 98.5 becomes 98.
  // rbFixedSideB with side B at 100 puts the splitter at 400 - 100 - 5 = 295, and rbMiddle puts it
  // at (300 - 6) / 2 = 147.
  for (const Case& c : cases) {
    int32_t target = 0;
    EXPECT_EQ(SplitterRuleTarget(c.rule, c.size, c.thickness, c.ratio, c.fixed, target), c.decided)
        << c.rule << " " << c.size;
    if (c.decided) EXPECT_EQ(target, c.target) << c.rule << " " << c.size;
  }
}

TEST(SplitterRules, TheClampKeepsBothMinimumsAndIsInvalidWithoutRoom) {
  struct Case {
    int32_t position, minA, size, minB, result;
    bool valid;
  } cases[] = {
      {0, 50, 400, 50, 50, true},     {198, 50, 400, 50, 198, true},
      {380, 50, 400, 50, 350, true},  {30, 50, 90, 50, 40, false},
      {60, 50, 100, 50, 50, false},   {60, 10, 100, 20, 60, true},
  };
  // The position is raised to minA and then lowered to size minus minB, so 30 in 90 ends at 40.
  // Where the minimums add up to the size or more, as 50 + 50 in 90 or in 100, the result is
  // invalid.
  for (const Case& c : cases) {
    const TSplitterClamp clamp = ClampSplitterPosition(c.position, c.minA, c.size, c.minB);
    EXPECT_EQ(clamp.Position, c.result) << c.position << " in " << c.size;
    EXPECT_EQ(clamp.Valid, c.valid) << c.position << " in " << c.size;
  }
}

TEST(SplitterRules, RatioFormsAndThePendingFixedSizes) {
  EXPECT_EQ(PositionFromRatio(400, 5, 0.5), 198);
  EXPECT_EQ(RatioToInt(RatioFromPosition(198, 5, 400, -1)), 5012);  // 5012.5
  EXPECT_EQ(RatioToInt(RatioFromPosition(98, 5, 400, -1)), 2512);   // 2512.5
  // A panel without size along the split gives the stored ratio back.
  EXPECT_EQ(RatioFromPosition(50, 5, 0, 0.25), 0.25);
  EXPECT_EQ(RatioFromPosition(50, 5, 0, -1), -1);
  EXPECT_EQ(RatioToInt(-1), -10000);

  EXPECT_EQ(FixedSizeFromRatio(rbFixedSideA, 400, 5, 0.25), 99);   // 98.75
  EXPECT_EQ(FixedSizeFromRatio(rbFixedSideB, 400, 5, 0.25), 296);  // 296.25
  EXPECT_EQ(FixedSizeFromRatio(rbFixedSideA, 405, 0, 0.5), 202);   // 202.5
  // Only the fixed-side rules have a fixed size; a proportional rule gives -1.
  EXPECT_EQ(FixedSizeFromRatio(rbProportional, 400, 5, 0.25), -1);
}

}  // namespace
