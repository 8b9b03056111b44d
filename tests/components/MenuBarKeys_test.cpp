/*
 * Checks AddFirstMenuKey on a real main window: F10 typed into a focused line edit opens the first
 * visible menu, skipping a hidden one, and the key never reaches the edit. The arrows then move
 * along the bar as usual, and a lone Alt press still only highlights the first menu. Key events
 * need an active window, so the test waits for activation before sending any.
 */
#include "components/MenuBarKeys.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "common/WidgetTestApp.h"

namespace {

class MenuBarKeysTest : public ::testing::Test {
 protected:
  bool appReady = (widget_test::EnsureApp(), true);
};

TEST_F(MenuBarKeysTest, F10OpensTheFirstShownMenuAndAltAloneStillHighlights) {
  QMainWindow window;
  QMenu* hidden = window.menuBar()->addMenu("Hidden");
  hidden->menuAction()->setVisible(false);
  QMenu* file = window.menuBar()->addMenu("File");
  file->addAction("Open");
  QMenu* view = window.menuBar()->addMenu("View");
  view->addAction("List");
  auto* filter = new QLineEdit(&window);  // where typed text would otherwise go
  window.setCentralWidget(filter);
  AddFirstMenuKey(window.menuBar());
  window.show();
  window.activateWindow();
  // Keys sent before the window is active would not reach the focused edit.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  filter->setFocus();

  QTest::keyClick(filter, Qt::Key_F10);
  EXPECT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }));
  EXPECT_FALSE(hidden->isVisible());
  EXPECT_EQ(window.menuBar()->activeAction(), file->menuAction());
  // An empty filter shows F10 was taken by the menu bar rather than typed.
  EXPECT_TRUE(filter->text().isEmpty());
  // The arrows move on to the next menu.
  QTest::keyClick(file, Qt::Key_Right);
  EXPECT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }));
  QTest::keyClick(view, Qt::Key_Escape);
  QTest::keyClick(window.menuBar(), Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !view->isVisible() && !file->isVisible(); }));

  // Pressing and releasing Alt alone highlights the first menu without opening it.
  window.activateWindow();
  filter->setFocus();
  // A click presses and releases Alt with no other key between, the case that highlights without
  // opening.
  QTest::keyClick(filter, Qt::Key_Alt);
  EXPECT_EQ(window.menuBar()->activeAction(), file->menuAction());
  EXPECT_FALSE(file->isVisible());
}

}  // namespace
