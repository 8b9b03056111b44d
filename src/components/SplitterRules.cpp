/*
 * Pure arithmetic for the splitter panels. It turns a resize rule, the panel's size along the
 * split and the splitter's thickness into side A's size, clamps that size between both sides'
 * minimums, and converts between positions and fractions of the panel.
 */
#include "components/SplitterRules.h"

#include <cmath>

int32_t RoundSplitterValue(double AValue) {
  return static_cast<int32_t>(std::nearbyint(AValue));
}

int32_t PositionFromRatio(int32_t ASize, int32_t AThickness, double ARatio) {
  // Example: size 400, thickness 5 and ratio 0.5 give round(197.5) = 198 with halves to even, so
  // the bar spans 198 to 203 and its centre lies at 200.5.
  return RoundSplitterValue(ASize * ARatio - AThickness * 0.5);
}

double RatioFromPosition(int32_t ASideA, int32_t AThickness, int32_t ASize, double AStored) {
  if (ASize <= 0) return AStored;
  // This is the inverse of PositionFromRatio: side A 198, thickness 5 and size 400 give 200.5 /
  // 400 = 0.50125.
  return (ASideA + AThickness * 0.5) / ASize;
}

int32_t RatioToInt(double ARatio) {
  return RoundSplitterValue(ARatio * 10000);
}

bool SplitterRuleTarget(TSplitterPanelResizeBehavior ABehavior, int32_t ASize,
                        int32_t AThickness, double ARatio, int32_t AFixedSize, int32_t& ATarget) {
  switch (ABehavior) {
    case rbProportional:
      if (ARatio < 0) return false;
      ATarget = PositionFromRatio(ASize, AThickness, ARatio);
      return true;
    case rbFixedSideA:
      if (AFixedSize < 0) return false;
      ATarget = AFixedSize;
      return true;
    case rbFixedSideB:
      if (AFixedSize < 0) return false;
      // Side B keeps AFixedSize: size 400, fixed 100 and thickness 5 put side A's edge at 295.
      ATarget = ASize - AFixedSize - AThickness;
      return true;
    case rbMiddle:
      ATarget = PositionFromRatio(ASize, AThickness, 0.5);
      return true;
    case rbThirdOne:
      ATarget = RoundSplitterValue(ASize / 3.0 - AThickness * 0.5);
      return true;
    case rbThirdTwo:
      ATarget = RoundSplitterValue(ASize / 3.0 * 2 - AThickness * 0.5);
      return true;
  }
  return false;
}

TSplitterClamp ClampSplitterPosition(int32_t APosition, int32_t AMinA, int32_t ASize,
                                     int32_t AMinB) {
  const int32_t upper = ASize - AMinB;
  int32_t p = APosition;
  if (p < AMinA) p = AMinA;
  if (p > upper) p = upper;
  // It is valid only when AMinA < upper, so equal bounds count as invalid. When AMinA exceeds
  // upper, the second clamp decides and the position falls below side A's minimum.
  return {p, AMinA < upper};
}

int32_t FixedSizeFromRatio(TSplitterPanelResizeBehavior ABehavior, int32_t ASize,
                           int32_t AThickness, double ARatio) {
  // The bar is left out of the share: size 405, thickness 5 and ratio 0.25 give 100 for side A, or
  // round(0.75 x 400) = 300 for side B.
  if (ABehavior == rbFixedSideA) return RoundSplitterValue((ASize - AThickness) * ARatio);
  if (ABehavior == rbFixedSideB) return RoundSplitterValue((1 - ARatio) * (ASize - AThickness));
  return -1;
}
