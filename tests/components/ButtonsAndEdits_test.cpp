#include "components/ButtonsAndEdits.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QFontMetrics>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>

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

TEST_F(ButtonsAndEditsTest, DelayEditFiresOnceAfterTypingPauses) {
  TTimeDelayEdit edit;
  EXPECT_EQ(edit.Delay(), 600);
  edit.SetDelay(350);
  QSignalSpy spy(&edit, &TTimeDelayEdit::OnChangeDelay);
  for (const char key : {'a', 'b', 'c'}) {
    QTest::keyClick(&edit, key);
    EXPECT_TRUE(edit.Counting());
    QTest::qWait(100);
    EXPECT_EQ(spy.count(), 0);  // each release restarted the countdown
  }
  EXPECT_TRUE(spy.wait(5000));
  QTest::qWait(450);  // a full delay more brings no second event
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).value<TTimeDelayEdit*>(), &edit);
  EXPECT_FALSE(edit.Counting());
  EXPECT_EQ(edit.text(), "abc");

  // Text set by code changes the text but starts no countdown.
  QSignalSpy changed(&edit, &QLineEdit::textChanged);
  edit.setText("code");
  EXPECT_EQ(changed.count(), 1);
  EXPECT_FALSE(edit.Counting());
  // Keys that change nothing still restart it.
  QTest::keyClick(&edit, Qt::Key_Left);
  EXPECT_TRUE(edit.Counting());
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
