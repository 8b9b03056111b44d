/*
 * Checks the Qt bridge for colours and text widths. A packed colour keeps red in its low byte.
 * Widths come from a font's metrics, and ShortenTextEnd cuts text against those same widths.
 */
#include "foundation/widgets/ColorTextUtilsQt.h"

#include <gtest/gtest.h>

#include <QImage>

#include "common/WidgetTestApp.h"

using widget_test::EnsureApp;

TEST(ColorTextUtilsQt, ColoursCrossTheBoundaryWithRedLow) {
  // 0x0080FF unpacks as red FF, green 80 and blue 00. Packing QColor(1,2,3) gives blue in the high
  // byte, 0x030201.
  EXPECT_EQ(ColorToQColor(0x0080FF), QColor(255, 128, 0));
  EXPECT_EQ(QColorToColor(QColor(1, 2, 3)), 0x030201u);
}

TEST(ColorTextUtilsQt, WidthsComeFromTheFont) {
  EnsureApp();
  QFont font;
  font.setPixelSize(20);
  QImage image(1, 1, QImage::Format_RGB32);
  const QFontMetrics fm(font, &image);
  const int32_t w = GetTextWidthForFont(font, "Hello World");
  EXPECT_GT(w, 0);
  EXPECT_EQ(w, fm.horizontalAdvance(QStringLiteral("Hello World")));
  const TTextWidthFunc width = TextWidthFunc(fm);
  EXPECT_EQ(width("Hello World"), w);
  // With one pixel to spare the text comes back whole. At exactly its own width it is already cut,
  // so a fit needs strictly more room than the text.
  EXPECT_EQ(ShortenTextEnd("Hello World", w + 1, width, "..."), "Hello World");
  const std::string shorter = ShortenTextEnd("Hello World", w, width, "...");
  EXPECT_NE(shorter, "Hello World");
  EXPECT_LE(width(shorter), w);
}
