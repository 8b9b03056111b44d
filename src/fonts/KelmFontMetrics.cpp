#include "fonts/KelmFontMetrics.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QGlyphRun>
#include <QRawFont>

#include "foundation/QStringConv.h"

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
