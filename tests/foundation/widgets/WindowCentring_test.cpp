#include "foundation/widgets/WindowCentring.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "common/WidgetTestApp.h"

using widget_test::EnsureApp;

TEST(WindowCentring, TheRoomLeftOverIsSplitInTwo) {
  const struct {
    QRect Area;
    QSize Size;
    QPoint TopLeft;
  } cases[] = {
      {{0, 0, 800, 600}, {720, 480}, {40, 60}},
      {{0, 0, 800, 600}, {721, 735}, {39, -67}},  // taller than the area: above its top
      {{100, 200, 401, 301}, {120, 81}, {240, 310}},
      {{-1920, 0, 1920, 1080}, {0, 0}, {-960, 540}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CentredIn(c.Area, c.Size), c.TopLeft);
    const QRect placed(c.TopLeft, c.Size);
    if (!c.Size.isEmpty())
      EXPECT_LE((placed.center() - c.Area.center()).manhattanLength(), 1);
  }
}

TEST(WindowCentring, OnAPointHalfTheSizeRoundedDownStandsAboveAndLeftOfIt) {
  EXPECT_EQ(CentredOn({400, 300}, {200, 100}), QPoint(300, 250));
  EXPECT_EQ(CentredOn({10, 10}, {5, 3}), QPoint(8, 9));
}

TEST(WindowCentring, AWindowMovesToTheMiddleOfTheScreen) {
  EnsureApp();
  QWidget window;
  window.resize(120, 81);
  const QRect area = ScreenArea();
  ASSERT_EQ(area, QGuiApplication::primaryScreen()->availableGeometry());
  CentreWindowOn(window, area);
  EXPECT_EQ(window.pos(), area.topLeft() + QPoint((area.width() - 120) / 2,
                                                  (area.height() - 81) / 2));
}
