#include "settings/WindowPlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>

int32_t ScaleStoredSize(int32_t AValue, bool AInitialized, int32_t APixelsPerInch) {
  if (AInitialized || APixelsPerInch == 96 || APixelsPerInch == 0) return AValue;
  const double scaled = std::nearbyint(AValue / (APixelsPerInch / 96.0));
  // A value that no longer fits stays as stored rather than overflowing.
  if (!(scaled >= std::numeric_limits<int32_t>::min() &&
        scaled <= std::numeric_limits<int32_t>::max()))
    return AValue;
  return static_cast<int32_t>(scaled);
}

bool AutoMaximize(int32_t AWindowWidth, int32_t AWindowHeight, int32_t APixelsPerInch,
                  int32_t AScreenWidth, int32_t AScreenHeight) {
  const float f = static_cast<float>(APixelsPerInch) / 96.0f;
  return static_cast<float>(AWindowHeight) * f + 50.0f >= static_cast<float>(AScreenHeight) ||
         static_cast<float>(AWindowWidth) * f + 25.0f >= static_cast<float>(AScreenWidth);
}

void WriteWindowPlacement(TDocINI& ADocument, const TWindowPlacementState& AState,
                          bool ASaveNoDefaultValues) {
  const bool normal = !AState.Maximized && !AState.Minimized;
  if (!ASaveNoDefaultValues || !normal)
    ADocument.WriteBool(kWindowSizeSection, "maximized", AState.Maximized);
  ADocument.WriteInteger(kWindowSizeSection, "top", AState.Top);
  ADocument.WriteInteger(kWindowSizeSection, "left", AState.Left);
  if (!AState.FixedSize) {
    ADocument.WriteInteger(kWindowSizeSection, "width", AState.Width);
    ADocument.WriteInteger(kWindowSizeSection, "height", AState.Height);
  }
}

TStoredPlacement ReadWindowPlacement(const TDocINI& ADocument, const TScreenInfo& AScreen,
                                     bool AInitialized, int32_t APixelsPerInch) {
  TStoredPlacement p;
  bool maximized = false;
  if (ADocument.TryReadBool(kWindowSizeSection, "maximized", maximized) && maximized) {
    p.Maximized = true;
    return p;
  }
  // 64 bits: a stored value near the top of the range must not wrap.
  const auto position = [&](const char* AKey, int32_t AScreenExtent) -> std::optional<int32_t> {
    int32_t v = 0;
    if (!ADocument.TryReadInteger(kWindowSizeSection, AKey, v)) return std::nullopt;
    // On one monitor the corner stays within reach: not within 50 pixels of
    // the right or bottom edge, nor more than 50 beyond the left or top edge.
    if (AScreen.MonitorCount > 1 || (int64_t{v} + 50 < AScreenExtent && int64_t{v} > -50)) return v;
    return std::nullopt;
  };
  // A window far larger than the desktop gets no backing store from the toolkit and
  // stays black; at the desktop's size the too-big rule still maximises it. Not the
  // current screen: before the window moves to its place that is the primary one.
  const auto size = [&](const char* AKey, int32_t ADesktopExtent) -> std::optional<int32_t> {
    int32_t v = 0;
    if (!ADocument.TryReadInteger(kWindowSizeSection, AKey, v)) return std::nullopt;
    v = ScaleStoredSize(v, AInitialized, APixelsPerInch);
    if (v < 1) return std::nullopt;
    if (ADesktopExtent > 0) v = std::min(v, ADesktopExtent);
    return v;
  };
  p.Top = position("top", AScreen.Height);
  p.Left = position("left", AScreen.Width);
  p.Width = size("width", AScreen.DesktopWidth);
  p.Height = size("height", AScreen.DesktopHeight);
  return p;
}
