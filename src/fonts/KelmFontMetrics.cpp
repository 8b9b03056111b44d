#include "fonts/KelmFontMetrics.h"

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include "foundation/QStringConv.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <QPainterPath>
#include <cmath>
#include <memory>
#include <type_traits>

namespace {

// 96 dpi, so that point sizes and thus the thresholds do not depend on the screen.
constexpr int kDotsPerMeter96 = 3780;

QImage MakeImage(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.setDotsPerMeterX(kDotsPerMeter96);
  img.setDotsPerMeterY(kDotsPerMeter96);
  return img;
}

// Draws through ADraw on a fresh picture of the text cell w x h and counts.
template <typename DrawFn>
TFontMetricsRec ClassifyDrawnD(int w, int h, DrawFn ADraw) {
  QImage img = MakeImage(w + 10, h + 10);
  if (img.isNull()) return ClassifyRenderedD(w, h, [](int32_t, int32_t) { return false; });
  img.fill(0xFF000000u);  // a fresh bitmap is black; the thresholds count on it
  {
    QPainter p(&img);
    p.fillRect(0, 0, w, h, Qt::white);
    // The opaque text background: the whole text cell is white apart from the glyph.
    p.fillRect(5, 5, w, h, Qt::white);
    p.setPen(Qt::black);
    ADraw(p);
  }
  const int iw = img.width(), ih = img.height();
  return ClassifyRenderedD(w, h, [&](int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= iw || y >= ih) return false;
    return (img.pixel(x, y) & 0xFFFFFFu) == 0xFFFFFFu;
  });
}

}  // namespace

TFontMetricsRec MeasureFontMetrics(const std::string& AFontName) {
  QFont font(ToQString(AFontName));
  font.setPointSize(50);
  const QImage dpiRef = MakeImage(1, 1);
  const QFontMetrics fm(font, &dpiRef);
  const int h = fm.height();
  const int w = fm.horizontalAdvance(QStringLiteral("D"));
  TFontMetricsRec r = ClassifyDrawnD(w, h, [&](QPainter& p) {
    p.setFont(font);
    p.drawText(5, 5 + fm.ascent(), QStringLiteral("D"));
  });
  const int wi = fm.horizontalAdvance(QStringLiteral("i"));
  const int wW = fm.horizontalAdvance(QStringLiteral("W"));
  const int wg = fm.horizontalAdvance(QStringLiteral("g"));
  r.FixedPitch = wW == wi && wW == wg;
  return r;
}

std::optional<TFontMetricsRec> MeasureFontFileMetrics(const std::string& AFile) {
  // 50 points at 96 dpi is 66.67 pixels, which a QFont rounds to 67.
  const QRawFont raw(ToQString(AFile), 67);
  if (!raw.isValid()) return std::nullopt;
  const QList<quint32> glyphs = raw.glyphIndexesForString(QStringLiteral("DiWg"));
  // A QFont borrows a missing glyph from another font; this file alone cannot.
  if (glyphs.size() != 4 || glyphs.contains(0u)) return std::nullopt;
  const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
  if (advances.size() != 4) return std::nullopt;
  // QFontMetrics rounds ascent and descent each before adding them.
  const int ascent = qRound(raw.ascent());
  const int h = ascent + qRound(raw.descent());
  const int w = qRound(advances[0].x());
  TFontMetricsRec r = ClassifyDrawnD(w, h, [&](QPainter& p) {
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes({glyphs[0]});
    run.setPositions({QPointF(0, 0)});
    p.drawGlyphRun(QPointF(5, 5 + ascent), run);
  });
  const int wi = qRound(advances[1].x()), wW = qRound(advances[2].x()),
            wg = qRound(advances[3].x());
  r.FixedPitch = wW == wi && wW == wg;
  return r;
}

namespace {

// One FreeType library per thread: a library and its faces must not be
// shared between threads.
FT_Library ThreadFreeType() {
  struct TLib {
    FT_Library Lib = nullptr;
    TLib() {
      if (FT_Init_FreeType(&Lib) != 0) Lib = nullptr;
    }
    ~TLib() {
      if (Lib) FT_Done_FreeType(Lib);
    }
  };
  thread_local TLib lib;
  return lib.Lib;
}

struct TFaceCloser {
  void operator()(FT_Face AFace) const { FT_Done_Face(AFace); }
};
using TFacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, TFaceCloser>;

// 50 points at 96 dpi, as Qt rounds it.
constexpr int32_t kFilePixelSize = 67;

// The first face of AFile set to kFilePixelSize; none when it is not a
// scalable font.
TFacePtr OpenSizedFace(const std::string& AFile) {
  FT_Library lib = ThreadFreeType();
  FT_Face raw = nullptr;
  if (!lib || FT_New_Face(lib, AFile.c_str(), 0, &raw) != 0) return nullptr;
  TFacePtr face(raw);
  if (!FT_IS_SCALABLE(raw) || raw->units_per_EM == 0 ||
      FT_Set_Char_Size(raw, kFilePixelSize * 64, kFilePixelSize * 64, 0, 0) != 0)
    return nullptr;
  return face;
}

// Qt's fixed-point numbers: 26.6, made from a real by truncation.
int32_t FixedFromReal(double AValue) {
  return static_cast<int32_t>(AValue * 64.0);
}
int32_t FixedRound(int32_t AValue) {
  return (AValue + 32) & -64;
}
// qRound of a 26.6 value read back as a real.
int32_t RoundFixed(int32_t AValue) {
  return qRound(AValue / 64.0);
}

bool HasTable(FT_Face AFace, FT_ULong ATag) {
  FT_ULong length = 0;
  return FT_Load_Sfnt_Table(AFace, ATag, 0, nullptr, &length) == 0 && length > 0;
}

// Ascent and descent in 26.6 as Qt's engine gives them: the size's metrics,
// replaced by the hhea table and then by the OS/2 typographic values where the
// font asks for them, rounded to whole pixels when glyphs sit on whole pixels.
void HeightMetrics(FT_Face AFace, int32_t APixelSize, bool ASubPixel, int32_t& AAscent,
                   int32_t& ADescent) {
  AAscent = static_cast<int32_t>(AFace->size->metrics.ascender);
  ADescent = static_cast<int32_t>(-AFace->size->metrics.descender);
  const bool bitmaps = HasTable(AFace, FT_MAKE_TAG('E', 'B', 'L', 'C')) ||
                       HasTable(AFace, FT_MAKE_TAG('C', 'B', 'L', 'C')) ||
                       HasTable(AFace, FT_MAKE_TAG('b', 'd', 'a', 't'));
  if (bitmaps) return;
  const double upem = AFace->units_per_EM;
  if (const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(AFace, FT_SFNT_HHEA));
      hhea && !(hhea->Ascender == 0 && hhea->Descender == 0)) {
    AAscent = FixedFromReal(hhea->Ascender * APixelSize / upem);
    ADescent = -FixedFromReal(hhea->Descender * APixelSize / upem);
  }
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(AFace, FT_SFNT_OS2));
      os2 && os2->version != 0xFFFF && (os2->fsSelection & 0x80) &&
      !(os2->sTypoAscender == 0 && os2->sTypoDescender == 0)) {
    AAscent = FixedFromReal(os2->sTypoAscender * APixelSize / upem);
    ADescent = -FixedFromReal(os2->sTypoDescender * APixelSize / upem);
  }
  if (!ASubPixel) {
    AAscent = FixedRound(AAscent);
    ADescent = FixedRound(ADescent);
  }
}

// The outline as Qt builds a glyph's path: quadratic pieces as cubics, y up
// turned to y down, the origin at (AX, AY).
QPainterPath OutlinePath(const FT_Outline& AOutline, double AX, double AY) {
  QPainterPath path;
  const auto at = [&](int AIndex) {
    const FT_Vector& v = AOutline.points[AIndex];
    return QPointF(AX + v.x / 64.0, AY - v.y / 64.0);
  };
  int first = 0;
  for (int c = 0; c < AOutline.n_contours; ++c) {
    const int last = AOutline.contours[c];
    if (last < first || last >= AOutline.n_points) break;
    const int n = last - first + 1;
    const auto tag = [&](int k) { return FT_CURVE_TAG(AOutline.tags[first + (k % n)]); };
    const auto point = [&](int k) { return at(first + (k % n)); };
    int s0 = 0;
    while (s0 < n && tag(s0) != FT_CURVE_TAG_ON) ++s0;
    QPointF cur;
    int step = 1;
    if (s0 == n) {  // no point on the curve: start between the last and the first
      s0 = 0;
      cur = (point(0) + point(n - 1)) / 2;
      step = 0;
    } else {
      cur = point(s0);
    }
    const QPointF start = cur;
    path.moveTo(cur);
    while (step <= n) {
      const int k = s0 + step;
      if (step == n && step != 0 && tag(s0) != FT_CURVE_TAG_ON) break;
      if (tag(k) == FT_CURVE_TAG_ON) {
        path.lineTo(point(k));
        cur = point(k);
        ++step;
      } else if (tag(k) == FT_CURVE_TAG_CONIC) {
        const bool nextOn = tag(k + 1) == FT_CURVE_TAG_ON;
        QPointF end = nextOn ? point(k + 1) : (point(k) + point(k + 1)) / 2;
        if (step + 1 > n) end = start;
        const QPointF c = point(k);
        path.cubicTo(cur + 2.0 / 3.0 * (c - cur), end + 2.0 / 3.0 * (c - end), end);
        cur = end;
        step += nextOn ? 2 : 1;
      } else {
        path.cubicTo(point(k), point(k + 1), point(k + 2));
        cur = point(k + 2);
        step += 3;
      }
    }
    path.closeSubpath();
    first = last + 1;
  }
  return path;
}

}  // namespace

std::optional<TFontMetricsRec> MeasureFontFileMetricsFT(const std::string& AFile,
                                                        bool ADesignMetrics) {
  const TFacePtr face = OpenSizedFace(AFile);
  if (!face) return std::nullopt;
  FT_Face raw = face.get();
  FT_UInt glyphs[4];
  const char chars[4] = {'D', 'i', 'W', 'g'};
  for (int k = 0; k < 4; ++k) {
    glyphs[k] = FT_Get_Char_Index(raw, static_cast<FT_ULong>(chars[k]));
    // A QFont borrows a missing glyph from another font; this file alone cannot.
    if (glyphs[k] == 0) return std::nullopt;
  }
  int32_t ascent26 = 0, descent26 = 0;
  HeightMetrics(raw, kFilePixelSize, ADesignMetrics, ascent26, descent26);
  const int32_t ascent = RoundFixed(ascent26);
  const int32_t h = ascent + RoundFixed(descent26);
  int32_t advances[4];
  for (int k = 0; k < 4; ++k) {
    if (FT_Load_Glyph(raw, glyphs[k], ADesignMetrics ? FT_LOAD_NO_HINTING : FT_LOAD_DEFAULT) != 0)
      return std::nullopt;
    const int32_t advance = ADesignMetrics
                                ? static_cast<int32_t>(raw->glyph->linearHoriAdvance >> 10)
                                : FixedRound(static_cast<int32_t>(raw->glyph->metrics.horiAdvance));
    advances[k] = RoundFixed(advance);
  }
  // Qt draws a glyph of this size as its unhinted outline, filled antialiased.
  if (FT_Load_Glyph(raw, glyphs[0], FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
      raw->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    return std::nullopt;
  const QPainterPath path = OutlinePath(raw->glyph->outline, 5, 5 + ascent);
  TFontMetricsRec r = ClassifyDrawnD(advances[0], h, [&](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(path, Qt::black);
  });
  r.FixedPitch = advances[2] == advances[1] && advances[2] == advances[3];
  return r;
}

std::optional<bool> FindDesignMetricsMode(const TStrArray& AFiles) {
  // Qt's ascent tells: a fraction of a pixel only with the lighter styles.
  for (size_t i = 0; i < AFiles.size() && i < 8; ++i) {
    const QRawFont raw(ToQString(AFiles[i]), kFilePixelSize);
    if (!raw.isValid()) continue;
    const TFacePtr owner = OpenSizedFace(AFiles[i]);
    if (!owner) continue;
    FT_Face face = owner.get();
    int32_t ascent = 0, descent = 0;
    HeightMetrics(face, kFilePixelSize, true, ascent, descent);
    if (ascent % 64 == 0) continue;  // whole either way: no answer here
    // Qt keeps the ascent in 26.6 fixed point: times 64 it is a whole number.
    const int32_t qt = static_cast<int32_t>(std::nearbyint(raw.ascent() * 64));
    std::optional<bool> design;
    if (qt == ascent) design = true;
    if (qt == FixedRound(ascent)) design = false;
    // The four values must agree too.
    if (design && MeasureFontFileMetricsFT(AFiles[i], *design) == MeasureFontFileMetrics(AFiles[i]))
      return design;
  }
  return std::nullopt;
}

std::string GetFontTypeName(const std::string& ATypeCode) {
  if (ATypeCode == "TTF") return "TrueType";
  if (ATypeCode == "TTC") return "TrueType Collection";
  if (ATypeCode == "PFM/PFB") return "Type 1";
  if (ATypeCode == "OTF") return "OpenType";
  if (ATypeCode == "FON") return "Raster";
  return "?";
}

TStrStrArray GetInstalledFontFiles() {
  return {};
}
