// The Qt side of the colour and text-fitting helpers: colours at the Qt
// boundary and text widths measured with a font.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>

#include "foundation/ColorTextUtils.h"

inline QColor ColorToQColor(TColor AColor) {
  const TRGBRec c = ColorToRGBRec(AColor);
  return QColor(c.R, c.G, c.B);
}

inline TColor QColorToColor(const QColor& AColor) {
  return static_cast<TColor>(AColor.red()) | static_cast<TColor>(AColor.green()) << 8 |
         static_cast<TColor>(AColor.blue()) << 16;
}

// Widths by horizontalAdvance in the given metrics (kept by value).
TTextWidthFunc TextWidthFunc(const QFontMetrics& AMetrics);

// Width of AText in AFont, measured on a temporary image.
int32_t GetTextWidthForFont(const QFont& AFont, const std::string& AText);
