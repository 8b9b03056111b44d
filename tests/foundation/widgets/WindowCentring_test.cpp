/*
 * Checks the functions that place a window within a screen area. CentredIn and CentredOn are
 * checked with fixed numbers, and KeptIn is checked with windows that cross an area's edges.
 * CentreWindowOn is checked against the primary screen. Which screen counts as a window's own is
 * checked in a child process with two screens: the disabled test there skips unless it runs in
 * that child, and the last test starts the child.
 */
#include "foundation/widgets/WindowCentring.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "common/SmallScreen.h"
#include "common/WidgetTestApp.h"

using widget_test::EnsureApp;

// Each case gives the area, the window size and the expected top-left. Half the spare room is
// added to the area's corner, with division rounding toward zero. For example, (800-721)/2 = 39
// and (600-735)/2 = -67.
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
    // A QRect with zero size has its right edge one left of its left edge, so its centre means
    // nothing, and the nearness check is skipped.
    if (!c.Size.isEmpty())
      EXPECT_LE((placed.center() - c.Area.center()).manhattanLength(), 1);
  }
}

TEST(WindowCentring, OnAPointHalfTheSizeRoundedDownStandsAboveAndLeftOfIt) {
  EXPECT_EQ(CentredOn({400, 300}, {200, 100}), QPoint(300, 250));
  // Half of 5 and 3 rounded down is 2 and 1, so 10-2 = 8 and 10-1 = 9.
  EXPECT_EQ(CentredOn({10, 10}, {5, 3}), QPoint(8, 9));
}

TEST(WindowCentring, AWindowMovesToTheMiddleOfTheScreen) {
  EnsureApp();
  QWidget window;
  window.resize(120, 81);
  // Without an owner window the area is the primary screen's available geometry, and this line
  // asserts it before the move is checked.
  const QRect area = ScreenArea();
  ASSERT_EQ(area, QGuiApplication::primaryScreen()->availableGeometry());
  CentreWindowOn(window, area);
  EXPECT_EQ(window.pos(), area.topLeft() + QPoint((area.width() - 120) / 2,
                                                  (area.height() - 81) / 2));
}

TEST(WindowCentring, AWindowCrossingAnEdgeMovesInAndALargerOneKeepsItsTopLeftInside) {
  const QRect area(1920, 0, 1024, 600);
  const struct {
    QPoint TopLeft;
    QSize Size;
    // The area ends at x 2944 and y 600, so a 300x200 window can start no later than (2644, 400).
    // A window larger than the area is held at the area's top-left, (1920, 0).
    QPoint Kept;
  } cases[] = {
      {{2000, 100}, {300, 200}, {2000, 100}},  // inside: stays
      {{2000, -222}, {366, 500}, {2000, 0}},   // above the top
      {{1800, 100}, {300, 200}, {1920, 100}},  // left of the screen
      {{2800, 500}, {300, 200}, {2644, 400}},  // past the right and the bottom
      {{2800, -50}, {1100, 700}, {1920, 0}},   // larger than the area
      {{2644, 400}, {300, 200}, {2644, 400}},  // touching the far edges
  };
  for (const auto& c : cases)
    EXPECT_EQ(KeptIn(area, c.TopLeft, c.Size), c.Kept) << c.TopLeft.x() << "," << c.TopLeft.y();
}

// The window a box opens from wins over the active window, the active window over the main
// window, and without any window the primary screen holds the box.
TEST(WindowCentringOnASmallScreen, DISABLED_TheScreenIsThatOfTheWindowABoxBelongsTo) {
  if (!small_screen::InChild()) GTEST_SKIP() << "run in a child process on two screens";
  EnsureApp();
  QScreen* primary = QGuiApplication::primaryScreen();
  QScreen* small = small_screen::Small();
  ASSERT_NE(small, nullptr);
  ASSERT_NE(small, primary);
  EXPECT_EQ(OwnerWindow(), nullptr);
  EXPECT_EQ(OwnerScreen(), primary);
  EXPECT_EQ(ScreenArea(), primary->availableGeometry());

  QMainWindow main;
  // At x 1950 the main window lies on the smaller screen, so the owner screen changes away from
  // the primary screen.
  main.setGeometry(1950, 50, 400, 300);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  EXPECT_EQ(OwnerWindow(), &main);
  EXPECT_EQ(OwnerScreen(), small);
  EXPECT_EQ(ScreenArea(), small->availableGeometry());

  QWidget other;
  other.setGeometry(100, 100, 300, 200);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  EXPECT_EQ(OwnerWindow(), &other);
  EXPECT_EQ(OwnerScreen(), primary);
  auto* button = new QWidget(&main);
  EXPECT_EQ(OwnerWindow(button), &main);
  EXPECT_EQ(OwnerScreen(button), small);
  EXPECT_EQ(ScreenArea(button), small->availableGeometry());
}

TEST(WindowCentring, TheScreenOfAWindowOnTheSmallerOfTwoScreens) {
  // Starts a child process that runs the disabled cases matching this pattern. In that child
  // InChild is true, so those cases run instead of skipping.
  small_screen::ExpectChildPasses("WindowCentringOnASmallScreen.DISABLED_*", 1);
}
