// Tests on two screens: a 1920 x 1080 primary and a 1024 x 600 screen to its right, the
// small one holding the program's window; or on the small screen alone. Qt reads its
// screens once per process, so such tests run in a child process of their own test
// program, which a test started with one screen begins; elsewhere they skip.
#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <string>

#include "common/TempFolder.h"

namespace small_screen {

// True in the child process that ExpectChildPasses starts.
inline bool InChild() {
  return std::getenv("QUENDEL_SMALL_SCREEN") != nullptr;
}

// The small screen: right of the primary, or alone.
inline QScreen* Small() {
  const QList<QScreen*> screens = QGuiApplication::screens();
  QScreen* last = screens.size() <= 2 ? screens.value(screens.size() - 1) : nullptr;
  return last && last->size() == QSize(1024, 600) ? last : nullptr;
}

enum class TScreens { Two, SmallAlone };

// Runs the tests AFilter of this test program (disabled ones too) on AScreens and expects
// all of them, ACount, to pass.
inline void ExpectChildPasses(const std::string& AFilter, int ACount,
                              TScreens AScreens = TScreens::Two) {
  const std::initializer_list<TOffscreenScreen> two = {{"primary", 0, 0, 1920, 1080},
                                                       {"small", 1920, 0, 1024, 600}};
  const std::initializer_list<TOffscreenScreen> alone = {{"small", 0, 0, 1024, 600}};
  int status = -1;
  const std::string log = ChildTestOutputOnScreens(
      "QUENDEL_SMALL_SCREEN=1", AScreens == TScreens::Two ? two : alone, AFilter, &status);
  EXPECT_EQ(status, 0) << log;
  EXPECT_NE(log.find("[  PASSED  ] " + std::to_string(ACount) + " test"), std::string::npos) << log;
}

// The fixture of the tests that the child runs, over TBase, the fixture of their file.
template <typename TBase>
class TOnSmallScreen : public TBase {
 protected:
  void SetUp() override {
    if (!InChild()) GTEST_SKIP() << "run in a child process on the small screen";
    TBase::SetUp();
    ASSERT_NE(Small(), nullptr);
  }
};

// A main window shown on the small screen: the windows and boxes opened while it stands
// there belong to it.
struct TMainWindowOnSmallScreen {
  TMainWindowOnSmallScreen() {
    Window.setGeometry(1950, 50, 400, 300);
    Window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
    EXPECT_EQ(Window.screen(), Small());
  }
  QMainWindow Window;
};

// AWindow's frame wholly on the small screen's free area, in its middle: give or take
// the frame, which comes on once the window is placed.
inline void ExpectInTheMiddleOfTheSmallScreen(const QWidget& AWindow) {
  const QRect area = Small()->availableGeometry();
  const QRect frame = AWindow.frameGeometry();
  SCOPED_TRACE(std::to_string(frame.x()) + "," + std::to_string(frame.y()) + " " +
               std::to_string(frame.width()) + "x" + std::to_string(frame.height()));
  EXPECT_TRUE(area.contains(frame));
  const QSize border = frame.size() - AWindow.size();
  EXPECT_LE((frame.center() - area.center()).manhattanLength(),
            1 + (border.width() + border.height()) / 2);
}

}  // namespace small_screen
