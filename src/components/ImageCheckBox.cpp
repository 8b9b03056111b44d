/*
 * Implements the owner-drawn toggle. Each setter returns early when the value is unchanged,
 * otherwise stores it and repaints. A left click goes through SetChecked, so OnChange fires.
 * paintEvent centres an icon of FIconSize pixels in whatever size the widget has.
 */
#include "components/ImageCheckBox.h"

#include <QMouseEvent>
#include <QPainter>

TImageCheckBox::TImageCheckBox(QWidget* AParent) : QWidget(AParent) {
  resize(25, 25);
}

void TImageCheckBox::SetChecked(bool AValue) {
  if (AValue == FChecked) return;
  FChecked = AValue;
  if (OnChange) OnChange(this);
  update();
}

void TImageCheckBox::SetIconSize(int32_t AValue) {
  if (AValue == FIconSize) return;
  FIconSize = AValue;
  // sizeHint is derived from FIconSize, so the layout must ask for it again.
  updateGeometry();
  update();
}

void TImageCheckBox::SetIconType(TImageCheckBoxIconType AValue) {
  if (AValue == FIconType) return;
  FIconType = AValue;
  update();
}

QSize TImageCheckBox::sizeHint() const {
  return {FIconSize + 2, FIconSize + 2};
}

void TImageCheckBox::mousePressEvent(QMouseEvent* AEvent) {
  // Other buttons are accepted too, but they change nothing.
  if (AEvent->button() == Qt::LeftButton) SetChecked(!FChecked);
  AEvent->accept();
}

void TImageCheckBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int s = FIconSize;
  const int w = width();
  const int h = height();
  const int x0 = (w - s) / 2;
  const int y0 = (h - s) / 2;
  const QColor black(Qt::black);
  // A line from a to b leaves out b: a row of n pixels is a rectangle n wide.
  auto row = [&](int x, int y, int n) {
    if (n > 0) p.fillRect(x, y, n, 1, black);
  };
  auto column = [&](int x, int y, int n) {
    if (n > 0) p.fillRect(x, y, 1, n, black);
  };
  switch (FIconType) {
    case itArrow: {
      // The checked arrow starts s/2 lower and climbs. For s = 11, the rows are 11, 9, 7, 5, 3 and
      // 1 pixels wide, each one pixel further right, giving six rows.
      int y = FChecked ? h / 2 - s / 4 + s / 2 : h / 2 - s / 4;
      int x = x0;
      int n = s;
      do {
        row(x, y, n);
        ++x;
        y += FChecked ? -1 : 1;
        n -= 2;
      } while (n > 0);
      break;
    }
    case itSquare:
      if (FChecked) {
        if (s > 0) p.fillRect(x0, y0, s, s, black);
      } else {
        column(x0, y0, s);
        row(x0, y0, s);
        // The right and bottom edges sit at x0+s and y0+s, so the outline spans s+1 pixels. This
        // is within the s+2 of sizeHint.
        column(x0 + s, y0, s);
        row(x0, y0 + s, s);
      }
      break;
    case itCircle:
      p.setRenderHint(QPainter::Antialiasing, false);
      p.setPen(black);
      p.setBrush(FChecked ? QBrush(black) : QBrush(Qt::NoBrush));
      if (s > 1) p.drawEllipse(QRect(x0, y0, s - 1, s - 1));
      break;
  }
}
