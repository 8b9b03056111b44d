// Classifying a font by rendering a capital "D", and the display names of font
// file types. Needs a QGuiApplication.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/KelmBasic.h"

struct TFontMetricsRec {
  bool FixedPitch = false;
  int32_t FontClass = 0;  // 0 serif, 1 sans serif, 2 other
  int32_t FontWidth = 0;  // 0 thin, 1 average, 2 thick
  int32_t StrokePixels = 0;

  bool operator==(const TFontMetricsRec&) const = default;
};

// Renders "D" at 50 points on a private 96-dpi image and classifies it. Most of
// its time goes to Qt finding the font, one family at a time under Qt's font
// lock, which grows with the number of installed fonts.
TFontMetricsRec MeasureFontMetrics(const std::string& AFontName);

// The same measurements from face 0 of a font file, with the values
// MeasureFontMetrics gives for the family that selects this face. Safe on any
// thread. Nothing when the file does not load or lacks one of the characters.
std::optional<TFontMetricsRec> MeasureFontFileMetrics(const std::string& AFile);

// The same values read through FreeType alone and drawn as Qt draws a glyph of
// this size (its unhinted outline, filled): no Qt font engine, no fontconfig
// match, no lock shared with the GUI thread. ADesignMetrics: the unhinted
// advances and unrounded ascent and descent of Qt's lighter hinting styles,
// else the whole-pixel ones of full hinting. Safe on any thread. Nothing when
// the file is not a font of TrueType outlines with all four characters.
std::optional<TFontMetricsRec> MeasureFontFileMetricsFT(const std::string& AFile,
                                                        bool ADesignMetrics);
// Which of the two FreeType variants gives MeasureFontFileMetrics's values on
// the first of AFiles that tell them apart; nothing when none does.
std::optional<bool> FindDesignMetricsMode(const TStrArray& AFiles);

// The counting rules on an already rendered picture: w x h is the text cell,
// IsWhite(x, y) reports a white pixel and must answer false outside the image.
template <typename IsWhiteFn>
TFontMetricsRec ClassifyRenderedD(int32_t w, int32_t h, IsWhiteFn IsWhite);

// "TTF" -> "TrueType" and so on; anything else, "?" included, gives "?".
std::string GetFontTypeName(const std::string& ATypeCode);

// Pairs of normalised font name and type code. Installed fonts carry no file
// here, so the list is empty.
TStrStrArray GetInstalledFontFiles();

template <typename IsWhiteFn>
TFontMetricsRec ClassifyRenderedD(int32_t w, int32_t h, IsWhiteFn IsWhite) {
  // Middle row, over the cell, the black strip at the right and one step beyond.
  const int32_t row = h / 2;
  int32_t dark = 0, rowRuns = 0, probe = 0;
  bool prevWhite = true, seenRun = false;
  for (int32_t x = 0; x <= w + 10; ++x) {
    const bool white = IsWhite(x, row);
    if (!white) {
      ++dark;
      if (prevWhite) {
        ++rowRuns;
        if (!seenRun) {
          probe = x - 1;
          seenRun = true;
        }
      }
    }
    prevWhite = white;
  }
  // The column just left of the first stroke: serifs and the bottom strip.
  int32_t colRuns = 0;
  prevWhite = true;
  for (int32_t y = 0; y <= h + 10; ++y) {
    const bool white = IsWhite(probe, y);
    if (!white && prevWhite) ++colRuns;
    prevWhite = white;
  }
  TFontMetricsRec r;
  r.FontClass = colRuns < 3 ? 1 : (colRuns == 3 ? 0 : 2);
  if (rowRuns > 3) r.FontClass = 2;
  r.FontWidth = dark < 15 ? 0 : (dark <= 26 ? 1 : 2);
  r.StrokePixels = dark;
  return r;
}
