#include "fonts/KelmFontMetrics.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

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

}  // namespace

TFontMetricsRec MeasureFontMetrics(const std::string& AFontName) {
  QFont font(ToQString(AFontName));
  font.setPointSize(50);
  const QImage dpiRef = MakeImage(1, 1);
  const QFontMetrics fm(font, &dpiRef);
  const int h = fm.height();
  const int w = fm.horizontalAdvance(QStringLiteral("D"));

  QImage img = MakeImage(w + 10, h + 10);
  if (img.isNull()) return ClassifyRenderedD(w, h, [](int32_t, int32_t) { return false; });
  img.fill(0xFF000000u);  // a fresh bitmap is black; the thresholds count on it
  {
    QPainter p(&img);
    p.setFont(font);
    p.fillRect(0, 0, w, h, Qt::white);
    // The opaque text background: the whole text cell is white apart from the glyph.
    p.fillRect(5, 5, w, h, Qt::white);
    p.setPen(Qt::black);
    p.drawText(5, 5 + fm.ascent(), QStringLiteral("D"));
  }
  const int iw = img.width(), ih = img.height();
  TFontMetricsRec r = ClassifyRenderedD(w, h, [&](int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= iw || y >= ih) return false;
    return (img.pixel(x, y) & 0xFFFFFFu) == 0xFFFFFFu;
  });
  const int wi = fm.horizontalAdvance(QStringLiteral("i"));
  const int wW = fm.horizontalAdvance(QStringLiteral("W"));
  const int wg = fm.horizontalAdvance(QStringLiteral("g"));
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
