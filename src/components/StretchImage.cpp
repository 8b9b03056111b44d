/*
 * Paints a picture unscaled at one of nine anchor positions. It fills every margin around it by
 * repeating the picture's outermost pixels outward, then draws optional one-pixel borders on top.
 */
#include "components/StretchImage.h"

#include <QPainter>

#include "foundation/widgets/ColorTextUtilsQt.h"

TStretchImage::TStretchImage(QWidget* AParent) : QWidget(AParent) {
  resize(100, 100);
}

void TStretchImage::paintEvent(QPaintEvent*) {
  // A null or empty picture paints nothing at all, borders included.
  if (FPicture.isNull() || FPicture.width() < 1 || FPicture.height() < 1) return;
  QPainter painter(this);
  const int w = width(), h = height(), pw = FPicture.width(), ph = FPicture.height();
  // e and f are the picture's left and top. They go negative when the control is smaller than the
  // picture under centre, right or bottom alignment, and the picture is then cropped.
  const int e = OrientationHorizontal == ohLeft     ? 0
                : OrientationHorizontal == ohCenter ? (w - pw) / 2
                                                    : w - pw;
  const int f = OrientationVertical == ovTop      ? 0
                : OrientationVertical == ovMiddle ? (h - ph) / 2
                                                  : h - ph;
  painter.drawImage(QPoint(e, f), FPicture);
  auto px = [&](int x, int y) { return FPicture.pixelColor(x, y); };
  // Edge lines leave out their end point, so each is a one-pixel rectangle.
  if (e + pw < w)
    for (int i = 0; i < ph; ++i) painter.fillRect(e + pw, f + i, w - e - pw, 1, px(pw - 1, i));
  // Each column below the picture is stretched from its bottom pixel. The left and top margins
  // below use the first column and the first row.
  if (f + ph < h)
    for (int i = 0; i < pw; ++i) painter.fillRect(e + i, f + ph, 1, h - f - ph, px(i, ph - 1));
  if (e > 0)
    for (int i = 0; i < ph; ++i) painter.fillRect(0, f + i, e, 1, px(0, i));
  if (f > 0)
    for (int i = 0; i < pw; ++i) painter.fillRect(e + i, 0, 1, f, px(i, 0));
  // A corner is filled only when both of its margins exist, with the matching corner pixel of the
  // picture.
  if (e + pw < w && f + ph < h)
    painter.fillRect(e + pw, f + ph, w - e - pw, h - f - ph, px(pw - 1, ph - 1));
  if (e > 0 && f > 0) painter.fillRect(0, 0, e, f, px(0, 0));
  if (e + pw < w && f > 0) painter.fillRect(e + pw, 0, w - e - pw, f, px(pw - 1, 0));
  if (e > 0 && f + ph < h) painter.fillRect(0, f + ph, e, h - f - ph, px(0, ph - 1));
  // The borders come last so they cover the stretched margins.
  const QColor border =
      BorderColor == clDefault ? palette().color(QPalette::Dark) : ColorToQColor(BorderColor);
  if (DrawBorderTop) painter.fillRect(0, 0, w, 1, border);
  if (DrawBorderLeft) painter.fillRect(0, 0, 1, h, border);
  if (DrawBorderRight) painter.fillRect(w - 1, 0, 1, h, border);
  if (DrawBorderBottom) painter.fillRect(0, h - 1, w, 1, border);
}
