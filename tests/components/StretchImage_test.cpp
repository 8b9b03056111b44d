/*
 * Checks a stretch-image widget by grabbing it at a given size and comparing pixels with a banner
 * picture. The banner's edge pixels encode their own coordinate, so each output pixel shows which
 * source pixel was repeated.
 */
#include "components/StretchImage.h"

#include <gtest/gtest.h>

#include "common/WidgetTestApp.h"

namespace {

class StretchImageTest : public ::testing::Test {
 protected:
  bool appReady = (widget_test::EnsureApp(), true);
};

// A picture whose four corners and four edge middles differ.
QImage Banner(int AW, int AH) {
  QImage image(AW, AH, QImage::Format_RGB32);
  image.fill(QColor(128, 128, 128));
  for (int x = 0; x < AW; ++x) {
    image.setPixelColor(x, 0, QColor(x, 0, 10));
    image.setPixelColor(x, AH - 1, QColor(x, 0, 20));
  }
  for (int y = 0; y < AH; ++y) {
    image.setPixelColor(0, y, QColor(0, y, 30));
    image.setPixelColor(AW - 1, y, QColor(0, y, 40));
  }
  return image;
}

QImage Paint(TStretchImage& AImage, int AW, int AH) {
  AImage.resize(AW, AH);
  // Converting to RGB32 lets pixelColor compare in the banner's own format.
  return AImage.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(StretchImageTest, EdgesAndCornersRepeatTheOutermostPixels) {
  TStretchImage image;
  image.SetPicture(Banner(50, 20));
  EXPECT_EQ(image.OriginalImageWidth(), 50);
  image.OrientationHorizontal = ohCenter;
  image.OrientationVertical = ovMiddle;
  const QImage shot = Paint(image, 101, 41);  // e = 25, f = 10; right strip 26, bottom 11
  const QImage banner = Banner(50, 20);
  struct TCase {
    int X, Y;
    QColor Expected;
  };
  // The 50 x 20 picture covers x 25 to 74 and y 10 to 29. Each left or right strip repeats the
  // outermost column at the same picture row (y 15 is picture row 5), each top or bottom strip
  // repeats the outermost row, and the corner areas repeat the corner pixels.
  const TCase cases[] = {
      {25, 10, banner.pixelColor(0, 0)},  {74, 29, banner.pixelColor(49, 19)},
      {0, 15, banner.pixelColor(0, 5)},   {24, 15, banner.pixelColor(0, 5)},
      {75, 15, banner.pixelColor(49, 5)}, {100, 15, banner.pixelColor(49, 5)},
      {40, 0, banner.pixelColor(15, 0)},  {40, 40, banner.pixelColor(15, 19)},
      {0, 0, banner.pixelColor(0, 0)},    {100, 0, banner.pixelColor(49, 0)},
      {0, 40, banner.pixelColor(0, 19)},  {100, 40, banner.pixelColor(49, 19)},
  };
  for (const auto& c : cases) EXPECT_EQ(shot.pixelColor(c.X, c.Y), c.Expected) << c.X << "," << c.Y;
}

TEST_F(StretchImageTest, CutPicturesBordersAndNoPicture) {
  TStretchImage image;
  image.DrawBorderTop = image.DrawBorderLeft = image.DrawBorderRight = image.DrawBorderBottom =
      true;
  image.BorderColor = 0x0000FF;  // red
  QPalette pal = image.palette();
  pal.setColor(QPalette::Window, Qt::white);
  image.setPalette(pal);
  image.setAutoFillBackground(true);
  // Without a picture nothing is painted, not even the borders.
  QImage shot = Paint(image, 30, 30);
  EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::white));
  EXPECT_EQ(shot.pixelColor(29, 29), QColor(Qt::white));

  const QImage banner = Banner(50, 20);
  image.SetPicture(banner);
  image.OrientationHorizontal = ohRight;
  shot = Paint(image, 30, 20);  // e = -20: cut on the left, no left strip
  EXPECT_EQ(shot.pixelColor(0, 0), QColor(255, 0, 0));
  EXPECT_EQ(shot.pixelColor(29, 19), QColor(255, 0, 0));
  // Right-aligned in 30 pixels, screen x shows picture column x + 20, so x 1 is column 21 and x 28
  // is column 48, while columns 0 and 29 are covered by the red border.
  EXPECT_EQ(shot.pixelColor(1, 5), banner.pixelColor(21, 5));
  EXPECT_EQ(shot.pixelColor(28, 5), banner.pixelColor(48, 5));
}

}  // namespace
