// The main window's state, position and size in the section "windowsize" of a
// settings document, and the rules that convert and check them. Pure
// functions: the screen and its resolution are passed in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/KelmDocINI.h"

inline constexpr const char* kWindowSizeSection = "windowsize";

// A stored width or height as applied: while the program object is not yet
// initialised and the resolution is neither 96 nor 0, AValue / (APixelsPerInch
// / 96) rounded halves to even, else AValue. The running program passes 96
// (Qt keeps sizes in device-independent pixels and never rescales a window).
int32_t ScaleStoredSize(int32_t AValue, bool AInitialized, int32_t APixelsPerInch);

// Whether a window of this size is too big for the screen and is to be
// maximised: height x f + 50 or width x f + 25 reaches the screen's height
// or width, f = APixelsPerInch / 96.
bool AutoMaximize(int32_t AWindowWidth, int32_t AWindowHeight, int32_t APixelsPerInch,
                  int32_t AScreenWidth, int32_t AScreenHeight);

struct TWindowPlacementState {
  bool Maximized = false;
  bool Minimized = false;
  bool FixedSize = false;  // a window the user cannot resize stores no size
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
};

// "maximized" (only when ASaveNoDefaultValues is off or the window is not in
// its normal state), "top", "left", and "width" and "height" unless fixed.
void WriteWindowPlacement(TDocINI& ADocument, const TWindowPlacementState& AState,
                          bool ASaveNoDefaultValues);

struct TScreenInfo {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t MonitorCount = 1;
  // The whole desktop, the union of all monitors (on one, the screen itself).
  int32_t DesktopWidth = 0;
  int32_t DesktopHeight = 0;
};

// What a document asks to apply; a value left empty is not applied.
struct TStoredPlacement {
  bool Maximized = false;
  std::optional<int32_t> Left, Top, Width, Height;
  bool Any() const { return Left || Top || Width || Height; }
};

// Maximised when "maximized" is "1" (nothing else is read then). Otherwise a
// whole-number "top" or "left" is taken on several monitors, or when it lies
// more than 50 pixels inside the screen's height or width and less than 50
// beyond its top or left edge (a window out of reach is not restored);
// "width" and "height" are scaled by ScaleStoredSize, sizes below 1 are
// dropped and sizes beyond the desktop's width or height cut to it (a window
// kept on a larger monitor keeps its size).
TStoredPlacement ReadWindowPlacement(const TDocINI& ADocument, const TScreenInfo& AScreen,
                                     bool AInitialized, int32_t APixelsPerInch);
