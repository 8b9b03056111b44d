/*
 * Tests the splash screen that ShowSplashScreen creates, reached through SplashScreenWindow while
 * it exists. The window's timer ticks five times over the given duration, and the fifth tick hides
 * the window and has it deleted. A click on the picture ends it at once. While one window exists,
 * another call shows it again without changing its picture or timer. The fixture deletes any
 * leftover window, and Drain runs deferred deletions so the tests can see the window gone.
 */
#include "settings/widgets/KelmSplashScreen.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "common/WidgetTestApp.h"

namespace {

class SplashScreenTest : public ::testing::Test {
 protected:
  SplashScreenTest() { widget_test::EnsureApp(); }
  // Deletes a window left over by a test; when none exists this deletes null, which does nothing.
  ~SplashScreenTest() override { delete SplashScreenWindow(); }
  static void Drain() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(SplashScreenTest, FiveTicksCloseTheWindowAndASecondCallMakesNoSecondWindow) {
  const QImage picture(200, 100, QImage::Format_RGB32);
  // 2500 ms over five ticks gives the 500 ms interval, and with a 200 x 100 picture the position
  // 300, 400 gives a top left of 300, 250.
  ShowSplashScreen(picture, 2500, 300, 400);
  TSplashScreen* splash = SplashScreenWindow();
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(splash->isVisible());
  EXPECT_EQ(splash->Timer()->interval(), 500);
  EXPECT_TRUE(splash->Timer()->isActive());
  EXPECT_EQ(splash->pos(), QPoint(300, 250));
  EXPECT_EQ(splash->size(), QSize(200, 100));
  EXPECT_TRUE(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(splash->PictureControl()->cursor().shape(), Qt::PointingHandCursor);

  // Four of the five ticks; the window stays up.
  for (int i = 0; i < 4; ++i) splash->Tick();
  // Another call while it shows: the same window, its timer not restarted.
  splash->hide();
  // The new picture, duration and position are ignored, and the hidden window is shown again.
  ShowSplashScreen(QImage(50, 50, QImage::Format_RGB32), 100, 0, 0);
  EXPECT_EQ(SplashScreenWindow(), splash);
  EXPECT_TRUE(splash->isVisible());
  EXPECT_EQ(splash->Timer()->interval(), 500);
  EXPECT_EQ(splash->TickCount(), 4);
  EXPECT_EQ(splash->PictureControl()->pixmap().width(), 200);

  // The fifth tick hides the window, stops the timer and schedules the deletion.
  splash->Tick();
  EXPECT_FALSE(splash->isVisible());
  EXPECT_FALSE(splash->Timer()->isActive());
  Drain();
  EXPECT_EQ(SplashScreenWindow(), nullptr);

  // Once it is gone, the next call makes a new one, centred on the screen.
  ShowSplashScreen(QImage(50, 30, QImage::Format_RGB32), 12, 0, 0);
  ASSERT_NE(SplashScreenWindow(), nullptr);
  EXPECT_NE(SplashScreenWindow(), splash);
  EXPECT_EQ(SplashScreenWindow()->Timer()->interval(), 2);
  const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
  EXPECT_EQ(SplashScreenWindow()->pos(), centre - QPoint(25, 15));
}

TEST_F(SplashScreenTest, AClickOnThePictureClosesAtOnce) {
  ShowSplashScreen(QImage(40, 40, QImage::Format_RGB32), 2500, 100, 100);
  TSplashScreen* splash = SplashScreenWindow();
  ASSERT_NE(splash, nullptr);
  QTest::mouseClick(splash->PictureControl(), Qt::LeftButton);
  EXPECT_FALSE(splash->isVisible());
  EXPECT_FALSE(splash->Timer()->isActive());
  Drain();
  EXPECT_EQ(SplashScreenWindow(), nullptr);
}

TEST_F(SplashScreenTest, APictureFromTheResourcesOrNoneAtAll) {
  // A resource name that does not exist leaves the picture empty and the window at 300 x 200.
  ShowSplashScreen(1000, "no/such/picture.png", QImage(10, 10, QImage::Format_RGB32), 0, 0);
  ASSERT_NE(SplashScreenWindow(), nullptr);
  EXPECT_TRUE(SplashScreenWindow()->PictureControl()->pixmap().isNull());
  EXPECT_EQ(SplashScreenWindow()->size(), QSize(300, 200));
  // The first pair matches the top left of the 200 x 100 picture shown at 300, 400 in the first
  // test.
  EXPECT_EQ(SplashTopLeft(300, 400, 200, 100), QPoint(300, 250));
  EXPECT_EQ(SplashTopLeft(10, 10, 5, 3), QPoint(8, 9));
}

}  // namespace
