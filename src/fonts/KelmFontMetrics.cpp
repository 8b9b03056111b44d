#include "fonts/KelmFontMetrics.h"

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include "fonts/FreeTypeFaces.h"
#include "foundation/QStringConv.h"

#include <QPainterPath>
#include <cmath>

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

// 50 points at 96 dpi, as Qt rounds it.
constexpr int32_t kFilePixelSize = 67;

}  // namespace

std::optional<TFontMetricsRec> MeasureFontFileMetricsFT(const std::string& AFile,
                                                        bool ADesignMetrics) {
  const TFacePtr face = OpenSizedFace(AFile, kFilePixelSize);
  if (!face) return std::nullopt;
  FT_Face raw = face.get();
  // Only TrueType outlines are known to fill as Qt fills them: the strokes of
  // some CFF fonts (C059, P052) come out a pixel thinner, so those take Qt's engine.
  if (!HasSfntTable(raw, FT_MAKE_TAG('g', 'l', 'y', 'f'))) return std::nullopt;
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
  QPainterPath path;
  AddOutlineToPath(path, raw->glyph->outline, 5, 5 + ascent);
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
    const TFacePtr owner = OpenSizedFace(AFiles[i], kFilePixelSize);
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
