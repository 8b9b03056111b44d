// A picture at its natural size whose outermost pixels are extended to the
// control's borders, so that a banner seems to stretch without being scaled.
#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>

#include "foundation/ColorTextUtils.h"
#include "foundation/KelmTypes.h"

class TStretchImage : public QWidget {
  Q_OBJECT

 public:
  explicit TStretchImage(QWidget* AParent = nullptr);

  const QImage& Picture() const { return FPicture; }
  // Shows at the next paint.
  void SetPicture(const QImage& AValue) { FPicture = AValue; }
  int32_t OriginalImageWidth() const { return FPicture.isNull() ? 0 : FPicture.width(); }
  int32_t OriginalImageHeight() const { return FPicture.isNull() ? 0 : FPicture.height(); }

  TOrientationHorizontal OrientationHorizontal = ohLeft;
  TOrientationVertical OrientationVertical = ovTop;
  bool DrawBorderTop = false;
  bool DrawBorderLeft = false;
  bool DrawBorderRight = false;
  bool DrawBorderBottom = false;
  TColor BorderColor = clDefault;  // clDefault: the palette's shadow colour

 protected:
  void paintEvent(QPaintEvent* AEvent) override;

 private:
  QImage FPicture;
};
