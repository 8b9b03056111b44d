#include "components/ButtonsAndEdits.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QWheelEvent>
#include <chrono>
#include <thread>

#include "common/WidgetTestApp.h"

namespace {

class ButtonsAndEditsTest : public ::testing::Test {
 protected:
  bool appReady = (widget_test::EnsureApp(), true);  // before the widgets
};

TEST_F(ButtonsAndEditsTest, PaddingButtonPrefersCaptionPlusPaddings) {
  TPaddingButton button("Font &Files");
  const QFontMetrics fm(button.font());
  const QSize preferred(fm.horizontalAdvance("Font Files") + 24, fm.height() + 6);
  EXPECT_EQ(button.sizeHint(), preferred);
  EXPECT_EQ(button.size(), preferred);  // auto-sized

  button.resize(200, 40);
  button.SetPaddingHorizontal(12);  // unchanged: no new measuring
  EXPECT_EQ(button.size(), QSize(200, 40));
  button.SetPaddingHorizontal(20);
  button.SetPaddingVertical(1);
  EXPECT_EQ(button.size(), QSize(preferred.width() + 16, preferred.height() - 4));
}

// The delay edit's countdown, made precise so that its time left reads to the
// millisecond. A countdown started during a step has at least the delay less the
// step's own duration left; one left running has at most what it had before, and a
// short sleep ahead of the step tells the two apart. No check depends on how fast the
// machine is.
class DelayEditTest : public ButtonsAndEditsTest {
 protected:
  static constexpr int32_t kLong = 600000;  // never runs out during a test

  void SetUp() override {
    const auto timers = edit.findChildren<QTimer*>();
    ASSERT_EQ(timers.size(), 1);
    countdown = timers.front();
    countdown->setTimerType(Qt::PreciseTimer);
  }
  // Time left on the countdown after AStep, and in AMost the longest that the step and
  // the reading can have taken, in whole milliseconds rounded up.
  template <typename F>
  int TimeLeftAfter(F AStep, qint64& AMost) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    QElapsedTimer took;
    took.start();
    AStep();
    const int left = countdown->remainingTime();
    AMost = took.elapsed() + 1;
    return left;
  }
  int TimeLeftAfterSleep() {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return countdown->remainingTime();
  }

  TTimeDelayEdit edit;
  QTimer* countdown = nullptr;
  QSignalSpy fired{&edit, &TTimeDelayEdit::OnChangeDelay};
};

TEST_F(DelayEditTest, EveryKeyReleaseRestartsTheCountdownAndCodeStartsNone) {
  EXPECT_EQ(edit.Delay(), 600);
  edit.SetDelay(kLong);
  EXPECT_FALSE(edit.Counting());  // a new delay starts nothing

  // Text set by code changes the text but starts no countdown.
  QSignalSpy changed(&edit, &QLineEdit::textChanged);
  edit.setText("code");
  EXPECT_EQ(changed.count(), 1);
  EXPECT_FALSE(edit.Counting());
  edit.clear();

  // Keys that change nothing (an arrow, Shift) restart it too.
  for (const Qt::Key key : {Qt::Key_A, Qt::Key_B, Qt::Key_C, Qt::Key_Left, Qt::Key_Shift}) {
    SCOPED_TRACE(key);
    qint64 most = 0;
    const int left = TimeLeftAfter([&] { QTest::keyClick(&edit, key); }, most);
    EXPECT_TRUE(edit.Counting());
    EXPECT_GE(left, kLong - most);  // from the full delay, not where it was
  }
  EXPECT_EQ(edit.text(), "abc");

  // Text set by code leaves a running countdown where it was.
  const int before = TimeLeftAfterSleep();
  edit.setText("code");
  EXPECT_LE(countdown->remainingTime(), before);
  EXPECT_EQ(fired.count(), 0);
}

TEST_F(DelayEditTest, FiresOnceWhenTheCountdownRunsOut) {
  edit.SetDelay(350);
  for (const char key : {'a', 'b', 'c'}) QTest::keyClick(&edit, key);
  EXPECT_EQ(fired.count(), 0);
  ASSERT_TRUE(fired.wait(60000));
  ASSERT_EQ(fired.count(), 1);
  EXPECT_EQ(fired.at(0).at(0).value<TTimeDelayEdit*>(), &edit);
  EXPECT_FALSE(edit.Counting());  // idle: no second event can come
  QCoreApplication::processEvents();
  EXPECT_EQ(fired.count(), 1);
}

TEST_F(DelayEditTest, ANewDelayWhileCountingTakesOverTheRunningCountdown) {
  edit.SetDelay(kLong);
  QTest::keyClick(&edit, 'a');
  edit.SetDelay(350);
  EXPECT_TRUE(edit.Counting());
  EXPECT_LE(countdown->remainingTime(), 350);
  ASSERT_TRUE(fired.wait(60000));
  EXPECT_EQ(fired.count(), 1);
  EXPECT_FALSE(edit.Counting());
}

TEST_F(DelayEditTest, TheSameDelayLeavesARunningCountdownAlone) {
  edit.SetDelay(kLong);
  QTest::keyClick(&edit, 'a');
  const int before = TimeLeftAfterSleep();
  edit.SetDelay(kLong);
  EXPECT_TRUE(edit.Counting());
  EXPECT_LE(countdown->remainingTime(), before);
}

TEST_F(ButtonsAndEditsTest, DigitsOnlyEditFiltersTypingNotPastingOrCode) {
  TAdvancedEdit edit;
  edit.SetAllowedCharacters(acOnlyDigits);
  QTest::keyClicks(&edit, "1a-2 x3");
  EXPECT_EQ(edit.text(), "123");
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.text(), "12");
  QApplication::clipboard()->setText("ab");
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit.text(), "12ab");
  edit.setText("x9");
  EXPECT_EQ(edit.text(), "x9");
  edit.SetAllowedCharacters(acAllowAll);
  QTest::keyClicks(&edit, "-z");
  EXPECT_EQ(edit.text(), "x9-z");
}

TEST(CaretPosition, LineIsTheLargerBreakCountAndColumnCountsCharacters) {
  struct Case {
    const char* before;
    int32_t line, column;
  } cases[] = {
      {"", 0, 0},
      {"ab", 0, 2},
      {"ab\nc", 1, 1},
      {"ab\r\nc", 1, 1},
      {"a\rb\rc", 2, 1},
      {"ab\n", 1, 0},
      {"x\nh\xc3\xa9\xe2\x82\xac", 1, 3},
      {"\r\n\r\n", 2, 0},
  };
  for (const Case& c : cases) {
    int32_t line = -1, column = -1;
    CaretLineAndColumn(c.before, line, column);
    EXPECT_EQ(line, c.line) << c.before;
    EXPECT_EQ(column, c.column) << c.before;
  }
}

TEST(WheelZoom, StepsTheSizeAndStopsAboveZero) {
  EXPECT_EQ(ZoomedFontSize(10, -1, 96, 120), 11);
  EXPECT_EQ(ZoomedFontSize(10, -1, 96, -120), 9);
  EXPECT_EQ(ZoomedFontSize(10, -1, 96, 0), 9);
  EXPECT_EQ(ZoomedFontSize(1, -1, 96, -120), 0);
  // A size in pixels: 16 px at 96 dpi are 12 pt; 10 px at 96 are 7.5, even 8.
  EXPECT_EQ(ZoomedFontSize(-1, 16, 96, 120), 13);
  EXPECT_EQ(ZoomedFontSize(0, 10, 96, 120), 9);
}

class AdvancedMemoTest : public ButtonsAndEditsTest {
 protected:
  void SetUp() override {
    memo.resize(200, 100);
    memo.OnCaretChange = [this](TAdvancedMemo*, int32_t line, int32_t pos) { caret = {line, pos}; };
    memo.OnCopyToClipboard = [this](TAdvancedMemo*, std::string& text, bool& canCopy) {
      ++asked;
      text = handlerText;
      canCopy = allow;
    };
  }
  void Select(int from, int to) {
    QTextCursor c = memo.textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    memo.setTextCursor(c);
  }
  void Wheel(int delta, Qt::KeyboardModifiers mods) {
    QWheelEvent ev(QPointF(20, 20), QPointF(20, 20), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(memo.viewport(), &ev);
    wheelAccepted = ev.isAccepted();
  }

  TAdvancedMemo memo;
  std::pair<int32_t, int32_t> caret{-1, -1};
  int asked = 0;
  std::string handlerText;
  bool allow = true;
  bool wheelAccepted = false;
};

TEST_F(AdvancedMemoTest, CaretIsReportedOnKeyRelease) {
  memo.setPlainText("ab\ncd");
  Select(4, 4);
  QTest::keyRelease(&memo, Qt::Key_Shift);
  EXPECT_EQ(caret, std::make_pair(1, 1));
  Select(2, 2);
  QTest::keyRelease(&memo, Qt::Key_Shift);
  EXPECT_EQ(caret, std::make_pair(0, 2));
}

TEST_F(AdvancedMemoTest, CopyAndCutGoThroughTheHandler) {
  QClipboard* clipboard = QApplication::clipboard();
  memo.setPlainText("hello world");
  Select(0, 5);
  clipboard->setText("before");

  allow = false;
  QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(&memo, Qt::Key_Insert, Qt::ControlModifier);
  QTest::keyClick(&memo, Qt::Key_X, Qt::ControlModifier);
  QTest::keyClick(&memo, Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(asked, 4);
  EXPECT_EQ(clipboard->text(), "before");
  EXPECT_EQ(memo.toPlainText(), "hello world");  // a vetoed cut deletes nothing

  // The context menu's cut asks too.
  std::unique_ptr<QMenu> menu(memo.CreateContextMenu(QPoint(1, 1)));
  QAction* cut = menu->findChild<QAction*>("edit-cut");
  ASSERT_NE(cut, nullptr);
  cut->trigger();
  EXPECT_EQ(asked, 5);
  EXPECT_EQ(memo.toPlainText(), "hello world");

  allow = true;
  QTest::keyClick(&memo, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(clipboard->text(), "hello");
  EXPECT_EQ(memo.toPlainText(), " world");

  // A handler's own text goes on the clipboard before the normal copy, which
  // here has no selection to copy.
  handlerText = "from handler";
  Select(3, 3);
  QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clipboard->text(), "from handler");
}

TEST_F(AdvancedMemoTest, ControlWheelZoomsInsteadOfScrolling) {
  std::vector<int32_t> zooms;
  memo.OnZoom = [&](TAdvancedMemo*, int32_t size) { zooms.push_back(size); };
  QString lines;
  for (int i = 0; i < 200; ++i) lines += QString("line %1\n").arg(i);
  memo.setPlainText(lines);
  QFont f = memo.font();
  f.setPointSize(10);
  memo.setFont(f);

  Wheel(120, Qt::ControlModifier);
  EXPECT_EQ(memo.font().pointSize(), 11);
  EXPECT_EQ(zooms, std::vector<int32_t>{11});
  // A touchpad's gesture start or end carries no step and zooms nothing.
  Wheel(0, Qt::ControlModifier);
  EXPECT_EQ(memo.font().pointSize(), 11);
  EXPECT_EQ(zooms.size(), 1u);

  f.setPointSize(1);
  memo.setFont(f);
  const int scrolled = memo.verticalScrollBar()->value();
  Wheel(-120, Qt::ControlModifier);
  EXPECT_EQ(memo.font().pointSize(), 1);
  EXPECT_EQ(zooms.size(), 1u);
  EXPECT_TRUE(wheelAccepted);
  EXPECT_EQ(memo.verticalScrollBar()->value(), scrolled);

  // Switched off: Ctrl + wheel scrolls, and Qt's own zoom stays out.
  memo.AllowFontSizeChangeWithMouseWheel = false;
  f.setPointSize(10);
  memo.setFont(f);
  Wheel(-120, Qt::ControlModifier);
  EXPECT_EQ(memo.font().pointSize(), 10);
  EXPECT_GT(memo.verticalScrollBar()->value(), scrolled);
  EXPECT_EQ(zooms.size(), 1u);
}

TEST_F(AdvancedMemoTest, FirstVisibleLineIsReportedWhenItChanges) {
  std::vector<int32_t> firsts;
  memo.OnFirstVisibleLineChange = [&](TAdvancedMemo*, int32_t first) { firsts.push_back(first); };
  QString lines;
  for (int i = 0; i < 100; ++i) lines += QString("line %1\n").arg(i);
  memo.setPlainText(lines);
  QTest::keyRelease(&memo, Qt::Key_Shift);
  QTest::keyRelease(&memo, Qt::Key_Shift);
  memo.verticalScrollBar()->setValue(10);
  QTest::keyRelease(&memo, Qt::Key_Shift);
  EXPECT_EQ(firsts, (std::vector<int32_t>{0, 10}));
  memo.DoFirstVisibleLineChangeNotificationOnKeyUp = false;
  memo.verticalScrollBar()->setValue(20);
  QTest::keyRelease(&memo, Qt::Key_Shift);
  EXPECT_EQ(firsts.size(), 2u);
}

}  // namespace
