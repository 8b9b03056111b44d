// The arithmetic of the splitter panels, free of widgets: where the six
// resize rules put the splitter, the clamp by the sides' minimum sizes, and
// the position as a fraction of the panel. Sizes are along the split.
#pragma once

#include <cstdint>

enum TSplitterPanelResizeBehavior {
  rbProportional,
  rbFixedSideA,
  rbFixedSideB,
  rbMiddle,
  rbThirdOne,
  rbThirdTwo
};

// The thickness the rules assume while there is no splitter.
inline constexpr int32_t kDefaultSplitterThickness = 5;

// Halves to even.
int32_t RoundSplitterValue(double AValue);

// round(ASize x ARatio - AThickness / 2): the side-A size that puts the
// splitter's centre at ARatio.
int32_t PositionFromRatio(int32_t ASize, int32_t AThickness, double ARatio);

// The splitter's centre as a fraction of the panel; AStored when the panel
// has no size along the split (before the first layout, or hidden).
double RatioFromPosition(int32_t ASideA, int32_t AThickness, int32_t ASize, double AStored);

// The stored form: ten-thousandths, halves to even.
int32_t RatioToInt(double ARatio);

// Where the rule puts side A's edge; false when it has nothing to go by (no
// ratio for the proportional rule, no fixed size for the fixed-side rules).
bool SplitterRuleTarget(TSplitterPanelResizeBehavior ABehavior, int32_t ASize,
                        int32_t AThickness, double ARatio, int32_t AFixedSize, int32_t& ATarget);

// Between side A's minimum and the panel less side B's minimum; invalid when
// the minimums leave no room.
struct TSplitterClamp {
  int32_t Position = 0;
  bool Valid = false;
};
TSplitterClamp ClampSplitterPosition(int32_t APosition, int32_t AMinA, int32_t ASize,
                                     int32_t AMinB);

// The fixed side's size from a ratio given before the first layout; -1 for
// the rules without a fixed side.
int32_t FixedSizeFromRatio(TSplitterPanelResizeBehavior ABehavior, int32_t ASize,
                           int32_t AThickness, double ARatio);
