/*
 * Tests the resizable panel by sending it mouse and leave events directly and reading its height,
 * drag state, cursor and tooltip. A press in a strip along the bottom edge starts a drag. The drag
 * sets PanelHeight from the mouse within the minimum and maximum heights, and it ends on release,
 * on leaving, or when a limit puts the mouse outside the panel. With ShowButtonPlus, a box in the
 * bottom-right corner fires OnButtonPlusClick instead of starting a drag.
 */
#include "components/ExpandablePanel.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QVBoxLayout>

#include "common/WidgetTestApp.h"

namespace {

class ExpandablePanelTest : public ::testing::Test {
 protected:
  void SetUp() override { widget_test::EnsureApp(); }
};

void Relayout() {
  // Qt posts layout requests as events, so a few passes let the page's layout apply a new panel
  // height before positions are read.
  for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

// Straight to the panel, as the grabbed mouse delivers them during a drag.
void Mouse(QWidget* AWidget, QEvent::Type AType, int x, int y,
           Qt::MouseButton AButton = Qt::LeftButton) {
  // Buttons count as held for press and move but not for release; a move names NoButton as its
  // trigger, as Qt's own move events do.
  const Qt::MouseButtons held =
      AType == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(AButton);
  QMouseEvent e(AType, QPointF(x, y), AWidget->mapToGlobal(QPointF(x, y)),
                AType == QEvent::MouseMove ? Qt::NoButton : AButton, held, Qt::NoModifier);
  // sendEvent skips the window system, so the panel gets the event whether or not the real mouse
  // is over it.
  QCoreApplication::sendEvent(AWidget, &e);
}

// A panel in a vertical stack, as the settings pages hold it.
struct TStack {
  QWidget Page;
  // addWidget in the constructor reparents the panel and Below to Page, which then deletes them.
  TExpandablePanel* Panel = new TExpandablePanel;
  QWidget* Below = new QWidget;
  TStack() {
    auto* layout = new QVBoxLayout(&Page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel);
    Below->setFixedHeight(20);
    layout->addWidget(Below);
    // With no margins, no spacing and a stretch at the end, Below's y always equals the panel's
    // height.
    layout->addStretch(1);
    Page.resize(300, 600);
    Page.show();
    Relayout();
  }
};

TEST_F(ExpandablePanelTest, DraggingTheBottomStripSetsTheHeightInsideALayout) {
  TStack s;
  TExpandablePanel* p = s.Panel;
  ASSERT_EQ(p->height(), 150);
  p->setMaximumHeight(260);
  // y 145 lies in the bottom strip of the 150-pixel panel.
  Mouse(p, QEvent::MouseButtonPress, 100, 145);
  EXPECT_TRUE(p->Dragging());
  Mouse(p, QEvent::MouseMove, 100, 185);
  // The mouse moved 40 pixels down from the press, so 150 + 40 = 190.
  EXPECT_EQ(p->PanelHeight(), 190);
  Relayout();
  EXPECT_EQ(p->height(), 190);
  EXPECT_EQ(s.Below->y(), 190);
  EXPECT_TRUE(p->Dragging());

  // Beyond the maximum height the mouse leaves the panel: the drag ends and
  // coming back does not resume it.
  Mouse(p, QEvent::MouseMove, 100, 300);
  // The move asks for 150 + (300 - 145) = 305, which the maximum cuts to 260.
  EXPECT_EQ(p->PanelHeight(), 260);
  EXPECT_FALSE(p->Dragging());
  Mouse(p, QEvent::MouseMove, 100, 200);
  EXPECT_EQ(p->PanelHeight(), 260);
  Mouse(p, QEvent::MouseButtonRelease, 100, 200);

  // A drag upwards stops at the minimum height.
  p->setMinimumHeight(60);
  // 255 lies in the strip of the 260-pixel panel. The move to 10 asks for 260 + (10 - 255) = 15,
  // which the minimum raises to 60.
  Mouse(p, QEvent::MouseButtonPress, 100, 255);
  Mouse(p, QEvent::MouseMove, 100, 10);
  EXPECT_EQ(p->PanelHeight(), 60);
  Mouse(p, QEvent::MouseButtonRelease, 100, 10);
  EXPECT_FALSE(p->Dragging());
  Relayout();
  EXPECT_EQ(s.Below->y(), 60);

  // Leaving ends a drag; a press above the strip starts none.
  Mouse(p, QEvent::MouseButtonPress, 100, 55);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(p, &leave);
  EXPECT_FALSE(p->Dragging());
  Mouse(p, QEvent::MouseMove, 100, 100);
  EXPECT_EQ(p->PanelHeight(), 60);
  Mouse(p, QEvent::MouseButtonPress, 100, 40);
  EXPECT_FALSE(p->Dragging());
}

TEST_F(ExpandablePanelTest, PlusButtonFiresStartsNoDragAndShowsHandAndHint) {
  TStack s;
  TExpandablePanel* p = s.Panel;
  int clicks = 0;
  p->OnButtonPlusClick = [&](TExpandablePanel* ASender) {
    EXPECT_EQ(ASender, p);
    ++clicks;
  };
  p->HintButtonPlus = "Enlarge Input Field";
  const int w = p->width();  // the button is in the last 12 pixels of 150 high
  // Without ShowButtonPlus the corner belongs to the strip, so the press starts a drag.
  Mouse(p, QEvent::MouseButtonPress, w - 5, 145);  // no button shown: the strip
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(p->Dragging());
  Mouse(p, QEvent::MouseButtonRelease, w - 5, 145);

  p->ShowButtonPlus = true;
  // A press on the shown button fires the click even with the right button, and it starts no drag.
  Mouse(p, QEvent::MouseButtonPress, w - 5, 145, Qt::RightButton);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(p->Dragging());
  // x w - 12 is just left of the button, so this press falls on the strip.
  Mouse(p, QEvent::MouseButtonPress, w - 12, 145);  // left of the button's 12 pixels
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(p->Dragging());
  Mouse(p, QEvent::MouseButtonRelease, w - 12, 145);

  struct Case {
    int x, y;
    Qt::CursorShape cursor;
    const char* hint;
  } cases[] = {
      {w - 5, 145, Qt::PointingHandCursor, "Enlarge Input Field"},
      {100, 145, Qt::SizeVerCursor, ""},
      {w - 5, 139, Qt::PointingHandCursor, "Enlarge Input Field"},
      {100, 100, Qt::ArrowCursor, ""},
      {w - 12, 138, Qt::ArrowCursor, ""},
  };
  // Each move sets the cursor and the tooltip. Over the button, which reaches up to y 139, they
  // are a hand and the hint; on the strip, the resize cursor; elsewhere, an arrow with no hint.
  for (const Case& c : cases) {
    Mouse(p, QEvent::MouseMove, c.x, c.y, Qt::NoButton);
    EXPECT_EQ(p->cursor().shape(), c.cursor) << c.x << "," << c.y;
    EXPECT_EQ(p->toolTip(), c.hint) << c.x << "," << c.y;
  }

  // A bottom area of zero turns the strip off, so even y 148 shows an arrow and starts no drag.
  p->ResizeAreaBottom = 0;
  Mouse(p, QEvent::MouseMove, 100, 148, Qt::NoButton);
  EXPECT_EQ(p->cursor().shape(), Qt::ArrowCursor);
  Mouse(p, QEvent::MouseButtonPress, 100, 148);
  EXPECT_FALSE(p->Dragging());
}

TEST_F(ExpandablePanelTest, ThePlusBoxIsTenPixelsWithATwoPixelCross) {
  TExpandablePanel p;
  p.ShowButtonPlus = true;
  // RGB32 drops alpha, so each pixel can be compared exactly with the opaque grey.
  const QImage image = p.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QColor grey(0x70, 0x70, 0x70);
  std::string picture;
  for (int y = 140; y < 150; ++y) {
    // Marks each pixel in the 10 by 10 corner block that is exactly the frame grey.
    for (int x = 140; x < 150; ++x) picture += image.pixelColor(x, y) == grey ? '#' : '.';
    picture += '\n';
  }
  EXPECT_EQ(picture,
            "##########\n"
            "#........#\n"
            "#...##...#\n"
            "#...##...#\n"
            "#.######.#\n"
            "#.######.#\n"
            "#...##...#\n"
            "#...##...#\n"
            "#........#\n"
            "##########\n");
  // The pixel just left of the box's bottom row is not grey, so the frame is exactly ten pixels
  // wide.
  EXPECT_NE(image.pixelColor(139, 149), grey);
  widget_test::SaveScreenshot(p, "expandable_panel_plus");
}

}  // namespace
