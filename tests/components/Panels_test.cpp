/*
 * Exercises two widgets in a running application. The first is a raw panel: a press on it fires
 * both its mouse-down and its click handlers, and setting a colour turns background filling on and
 * off. The second is a styled splitter, whose handle pictures and position are checked on grabbed
 * images. The splitter fixture shows a 300 by 400 splitter with a 10-pixel handle at position 100
 * before each test.
 */
#include "components/Panels.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>

#include "common/WidgetTestApp.h"

namespace {

class PanelsTest : public ::testing::Test {
 protected:
  bool appReady = (widget_test::EnsureApp(), true);  // before the widgets
};

TEST_F(PanelsTest, RawPanelClicksOnPress) {
  TRawPanel panel;
  EXPECT_EQ(panel.size(), QSize(100, 100));
  EXPECT_EQ(panel.focusPolicy(), Qt::NoFocus);
  EXPECT_FALSE(panel.autoFillBackground());
  std::vector<std::string> events;
  panel.OnMouseDown = [&](TRawPanel*, QMouseEvent*) { events.push_back("down"); };
  panel.OnClick = [&](TRawPanel*) { events.push_back("click"); };
  // A single press already yields both events in this order, and the release below adds none.
  QTest::mousePress(&panel, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(events, (std::vector<std::string>{"down", "click"}));
  QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(events.size(), 2u);

  panel.SetColor(0x0000FF);  // red in the low byte
  EXPECT_TRUE(panel.autoFillBackground());
  EXPECT_EQ(panel.grab().toImage().pixelColor(50, 50), QColor(255, 0, 0));
  panel.SetColor(clDefault);
  EXPECT_FALSE(panel.autoFillBackground());
}

// Deriving from PanelsTest makes the base's app setup run before the splitter member is
// constructed.
class StyleSplitterTest : public PanelsTest {
 protected:
  void SetUp() override {
    splitter.addWidget(new QLabel("left"));
    splitter.addWidget(new QLabel("right"));
    splitter.setHandleWidth(10);
    splitter.resize(300, 400);
    splitter.show();
    splitter.SetPosition(100);
  }
  QImage Handle() { return splitter.handle(1)->grab().toImage(); }

  TStyleSplitter splitter;
};

TEST_F(StyleSplitterTest, DotsRunDownATallHandle) {
  splitter.Style = ssStyleDots;
  splitter.Color = 0xFFFFFF;
  const QImage image = Handle();
  ASSERT_EQ(image.size(), QSize(10, 400));
  const QColor shadow = splitter.handle(1)->palette().color(QPalette::Dark);
  const QColor light = splitter.handle(1)->palette().color(QPalette::Light);
  // The five dots sit three pixels apart around row 200, the middle of the 400-pixel handle. Each
  // is a shadow pixel at column 5 with a light pixel one down and one right, while rows 190 and
  // 209 and column 2 keep the white colour.
  for (int y : {194, 197, 200, 203, 206}) {
    EXPECT_EQ(image.pixel(5, y), shadow.rgb()) << y;
    EXPECT_EQ(image.pixel(6, y + 1), light.rgb()) << y;
  }
  EXPECT_EQ(image.pixelColor(5, 190), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(5, 209), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(2, 200), QColor(Qt::white));
}

TEST_F(StyleSplitterTest, OrthogonalLineCrossesAt45) {
  splitter.Style = ssStyleOrthLine;
  const QImage image = Handle();
  const QColor shadow = splitter.handle(1)->palette().color(QPalette::Dark);
  // Row 45 is shadow across the whole 10-pixel width and the rows just above and below are not, so
  // the line is one pixel thick.
  for (int x = 0; x < 10; ++x) EXPECT_EQ(image.pixel(x, 45), shadow.rgb()) << x;
  EXPECT_NE(image.pixel(5, 44), shadow.rgb());
  EXPECT_NE(image.pixel(5, 46), shadow.rgb());
}

TEST_F(StyleSplitterTest, PositionAndMovedEvent) {
  int moved = 0;
  splitter.OnMoved = [&](TStyleSplitter* s) {
    ++moved;
    EXPECT_EQ(s, &splitter);
  };
  EXPECT_EQ(splitter.Position(), 100);
  splitter.SetPosition(150);  // by code: silent
  EXPECT_EQ(splitter.Position(), 150);
  EXPECT_EQ(moved, 0);
  // Dragging the handle by the mouse.
  QWidget* handle = splitter.handle(1);
  QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(5, 200));
  QTest::mouseMove(handle, QPoint(45, 200));
  QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(45, 200));
  // A drag may report several moves, so only at least one is required.
  EXPECT_GE(moved, 1);
  // The handle moved 40 pixels, from x 5 to x 45, so position 150 becomes 190.
  EXPECT_EQ(splitter.Position(), 190);
}

}  // namespace
