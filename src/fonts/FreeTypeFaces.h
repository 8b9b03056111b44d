// Font files read through FreeType alone, the way Qt's own font engine reads
// them, so that values and shapes agree with Qt's without a Qt font engine and
// the fontconfig match Qt runs for each one under its font lock. Safe on any
// thread: each thread has a FreeType library of its own.
#pragma once

#include <QPainterPath>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include <ft2build.h>
#include FT_FREETYPE_H

// This thread's FreeType library; null when it could not be made.
FT_Library ThreadFreeType();

struct TFaceCloser {
  void operator()(FT_Face AFace) const { FT_Done_Face(AFace); }
};
using TFacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, TFaceCloser>;

// The first face of AFile set to APixelSize on this thread's library; none
// when it is not a scalable font. The face holds its file open until it is
// freed, so keep faces for the length of a call.
TFacePtr OpenSizedFace(const std::string& AFile, int32_t APixelSize);

// Whether the font file has a non-empty table of that tag.
bool HasSfntTable(FT_Face AFace, FT_ULong ATag);

// Qt's fixed-point numbers: 26.6, made from a real by rounding.
int32_t FixedFromReal(double AValue);
// A 26.6 value rounded to whole pixels, still in 26.6.
int32_t FixedRound(int32_t AValue);
// qRound of a 26.6 value read back as a real.
int32_t RoundFixed(int32_t AValue);

// Ascent and descent in 26.6 as Qt's engine gives them: the size's metrics,
// replaced by the hhea table's and then by the OS/2 table's, its typographic
// values where the font asks for them and its win values otherwise; the font
// units scaled to the pixel size and rounded to 26.6, and rounded again to
// whole pixels when glyphs sit on whole pixels. Fonts with bitmap tables keep
// the size's metrics.
void HeightMetrics(FT_Face AFace, int32_t APixelSize, bool ASubPixel, int32_t& AAscent,
                   int32_t& ADescent);

// Appends the outline as Qt builds a glyph's path: quadratic pieces as cubics,
// y up turned to y down, the origin at (AX, AY).
void AddOutlineToPath(QPainterPath& APath, const FT_Outline& AOutline, double AX, double AY);
