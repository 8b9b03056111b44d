/*
 * Checks the collapsible panel and its checkbox variant as shown widgets. It covers the header
 * layout and the drawn arrow in both reading directions, and which clicks switch the open state
 * and how often OnChange fires for each. It also covers the integer form of the open flag, a
 * linked menu action, caption spacings with the shrink rule, heights in a vertical stack, and the
 * moving of children into the content. Each test builds its widgets locally and calls Relayout
 * after every change whose geometry it reads, because nested layouts settle through posted events.
 */
#include "components/CollapsiblePanels.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "common/WidgetTestApp.h"
#include "components/ImageCheckBox.h"
#include "components/Panels.h"

namespace {

// Every test creates widgets, which cannot exist before the application object, so SetUp makes
// sure one exists first.
class CollapsiblePanelsTest : public ::testing::Test {
 protected:
  void SetUp() override { widget_test::EnsureApp(); }
};

// Shows the widget and lets nested layouts settle: each level posts its
// request to the next one up.
void Relayout() {
  // Four passes let a request climb four levels of nesting; a deeper widget tree would need more
  // passes before its geometry could be read.
  for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

void Settle(QWidget& AWidget) {
  // Showing comes first because layouts are only activated for a visible widget; geometry read
  // before this would still be the default.
  AWidget.show();
  Relayout();
}

// Gives the content a fixed-height body so that open and closed differ.
QWidget* FillContent(QWidget* AContent, int AHeight) {
  auto* layout = new QVBoxLayout(AContent);
  // Zero margins make the content exactly as tall as the body, so tests can expect header plus
  // body height with nothing added.
  layout->setContentsMargins(0, 0, 0, 0);
  auto* body = new QWidget;
  body->setFixedHeight(AHeight);
  layout->addWidget(body);
  return body;
}

// The black rows of the arrow in the panel's picture: (first x, length).
std::vector<std::pair<int, int>> ArrowRows(QWidget& APanel, TImageCheckBox* AArrow) {
  // The grab renders the panel as it would be drawn; converting to RGB32 lets the comparison with
  // opaque black ignore alpha and the pixmap's native format.
  const QImage image = APanel.grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The arrow's own rectangle in panel coordinates, so only its pixels are scanned.
  const QRect r(AArrow->mapTo(&APanel, QPoint()), AArrow->size());
  std::vector<std::pair<int, int>> rows;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    int first = -1, n = 0;
    for (int x = r.left(); x <= r.right(); ++x)
      if (image.pixelColor(x, y) == QColor(Qt::black)) {
        // The first black pixel is stored relative to the arrow's left edge, so a row such as {5,
        // 2} means two black pixels starting 5 pixels into the arrow.
        if (first < 0) first = x - r.left();
        ++n;
      }
    // Rows without any black are dropped, so the result lists only the rows the triangle covers,
    // from top to bottom.
    if (n) rows.push_back({first, n});
  }
  return rows;
}

TEST_F(CollapsiblePanelsTest, HeaderShowsCaptionAndTenPixelArrowMirroredRightToLeft) {
  TCollapsiblePanel panel;
  // Defaults expected here: the class name as caption, open, bold caption, a 10-pixel arrow icon
  // in a 12 by 12 box.
  EXPECT_EQ(panel.Caption(), "CollapsiblePanel");
  EXPECT_TRUE(panel.Open());
  EXPECT_TRUE(panel.CaptionLabel()->font().bold());
  EXPECT_EQ(panel.Arrow()->IconSize(), 10);
  EXPECT_EQ(panel.Arrow()->sizeHint(), QSize(12, 12));
  // A doubled ampersand is expected to show as one, as with Qt mnemonic text.
  panel.SetCaption("Colours && Fonts");
  EXPECT_EQ(panel.CaptionLabel()->text(), "Colours & Fonts");
  panel.resize(300, 120);
  Settle(panel);

  const int arrowX = panel.Arrow()->mapTo(&panel, QPoint()).x();
  // In left-to-right the arrow ends flush with the 300-pixel right edge and the caption starts at
  // x 0.
  EXPECT_EQ(arrowX + panel.Arrow()->width(), 300);
  EXPECT_EQ(panel.CaptionLabel()->mapTo(&panel, QPoint()).x(), 0);
  // Open points up; the rows of an arrow of 10 shrink by two.
  using Rows = std::vector<std::pair<int, int>>;
  // Each row is centred in the 12-pixel box: width 2 starts at (12 - 2) / 2 = 5, width 10 starts
  // at 1.
  const Rows up{{5, 2}, {4, 4}, {3, 6}, {2, 8}, {1, 10}};
  const Rows down{{1, 10}, {2, 8}, {3, 6}, {4, 4}, {5, 2}};
  EXPECT_EQ(ArrowRows(panel, panel.Arrow()), up);
  widget_test::SaveScreenshot(panel, "collapsible_panel_open");
  panel.SetOpen(false);
  Relayout();
  EXPECT_EQ(ArrowRows(panel, panel.Arrow()), down);
  // Closing keeps the header bar at the top of the panel.
  EXPECT_EQ(panel.HeaderBar()->y(), 0);
  widget_test::SaveScreenshot(panel, "collapsible_panel_closed");

  panel.setLayoutDirection(Qt::RightToLeft);
  Relayout();
  // Right-to-left swaps the sides: the arrow moves to x 0 and the caption's right edge reaches
  // 300.
  EXPECT_EQ(panel.Arrow()->mapTo(&panel, QPoint()).x(), 0);
  const QLabel* label = panel.CaptionLabel();
  EXPECT_EQ(label->mapTo(&panel, QPoint()).x() + label->width(), 300);
  // The triangle is symmetric left to right, so its rows are the same after mirroring.
  EXPECT_EQ(ArrowRows(panel, panel.Arrow()), down);
  panel.SetOpen(true);
  Relayout();
  widget_test::SaveScreenshot(panel, "collapsible_panel_open_rtl");
}

TEST_F(CollapsiblePanelsTest, BarCaptionAndArrowEachSwitchOnceAndTheIntegerFormIsOneOrZero) {
  TCollapsiblePanel panel;
  panel.SetCaption("Group");
  panel.resize(300, 120);
  int changes = 0;
  panel.OnChange = [&](TCollapsiblePanel* ASender) {
    EXPECT_EQ(ASender, &panel);
    ++changes;
  };
  Settle(panel);
  TRawPanel* bar = panel.HeaderBar();
  // A point 40 pixels right of the bar's centre; the assertion makes sure no child sits there, so
  // the click reaches the bar itself.
  const QPoint free(bar->width() / 2 + 40, bar->height() / 2);
  ASSERT_EQ(bar->childAt(free), nullptr);
  QTest::mouseClick(bar, Qt::LeftButton, {}, free);
  EXPECT_FALSE(panel.Open());
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(panel.GetContent()->isVisible());
  QTest::mouseClick(panel.CaptionLabel(), Qt::RightButton);  // any button on the caption
  EXPECT_TRUE(panel.Open());
  EXPECT_EQ(changes, 2);
  QTest::mouseClick(panel.Arrow(), Qt::LeftButton);
  EXPECT_FALSE(panel.Open());
  EXPECT_FALSE(panel.Arrow()->Checked());
  EXPECT_EQ(changes, 3);
  // The arrow is expected to ignore the right button, so the count stays at 3.
  QTest::mouseClick(panel.Arrow(), Qt::RightButton);  // the arrow takes the left button only
  EXPECT_EQ(changes, 3);
  // Setting the state it already has is no change and fires nothing.
  panel.SetOpen(false);
  EXPECT_EQ(changes, 3);

  struct Case {
    int32_t value;
    bool open;
  } cases[] = {{1, true}, {2, false}, {1, true}, {-1, false}, {1, true}, {0, false}};
  for (const Case& c : cases) {
    panel.SetOpenAsInteger(c.value);
    EXPECT_EQ(panel.Open(), c.open) << c.value;
    EXPECT_EQ(panel.GetOpenAsInteger(), c.open ? 1 : 0);
  }
}

TEST_F(CollapsiblePanelsTest, ALinkedMenuItemSwitchesAndIsCheckedFromTheNextChange) {
  TCollapsiblePanel panel;
  QAction item("Group");
  // Linking does not check the item, although the panel is open.
  panel.SetMenuItem(&item);
  EXPECT_FALSE(item.isChecked());
  panel.SetOpen(true);  // unchanged: the item is left alone
  EXPECT_FALSE(item.isChecked());
  // Each trigger switches the panel; only after that first real change does the item's check start
  // to follow Open.
  item.trigger();
  EXPECT_FALSE(panel.Open());
  EXPECT_FALSE(item.isChecked());
  item.trigger();
  EXPECT_TRUE(panel.Open());
  EXPECT_TRUE(item.isChecked());
  panel.SetOpen(false);
  EXPECT_FALSE(item.isChecked());
}

TEST_F(CollapsiblePanelsTest, CaptionSpacingsAndTheShrinkRule) {
  TCollapsiblePanel panel;
  panel.resize(300, 120);
  Settle(panel);
  const int bare = panel.HeaderBar()->sizeHint().height();
  // The bare header is as tall as the caption label or the 12-pixel arrow, whichever is taller.
  EXPECT_EQ(bare, std::max(panel.CaptionLabel()->sizeHint().height(), 12));
  panel.SetCaptionBorderSpacingTop(4);
  panel.SetCaptionBorderSpacingBottom(6);
  panel.SetCaptionBorderSpacingLeft(8);
  panel.SetCaptionBorderSpacingRight(5);
  Relayout();
  // Top 4 plus bottom 6 add 10 to the bar's height; left 8 moves the caption and right 5 pulls the
  // arrow in to 295.
  EXPECT_EQ(panel.HeaderBar()->height(), bare + 10);
  EXPECT_EQ(panel.CaptionLabel()->x(), 8);
  EXPECT_EQ(panel.Arrow()->x() + panel.Arrow()->width(), 300 - 5);
  EXPECT_EQ(panel.CaptionLabel()->y(), 4);

  panel.SetOpen(false);  // no shrink by default
  EXPECT_EQ(panel.HeaderBar()->sizeHint().height(), bare + 10);
  // Reopening first makes the next close a real change, so the shrink rule takes effect on it.
  panel.SetOpen(true);
  panel.SetCollapseBehaviorCaptionBorderSpacing(cbcbsShrink);
  panel.SetOpen(false);
  // With shrink, closing drops the bottom spacing of 6 and keeps only the top 4.
  EXPECT_EQ(panel.HeaderBar()->sizeHint().height(), bare + 4);
  panel.SetCaptionBorderSpacingBottom(3);  // applies at once, even collapsed
  EXPECT_EQ(panel.HeaderBar()->sizeHint().height(), bare + 7);
  panel.SetOpen(true);
  // Once reopened, the bar counts top 4 plus the new bottom 3.
  EXPECT_EQ(panel.HeaderBar()->sizeHint().height(), bare + 7);
}

TEST_F(CollapsiblePanelsTest, ACollapsedPanelShrinksInAVerticalStack) {
  QWidget page;
  auto* stack = new QVBoxLayout(&page);
  stack->setContentsMargins(0, 0, 0, 0);
  // Zero margins and spacing make each panel's position exactly the sum of the heights above it.
  stack->setSpacing(0);
  auto* first = new TCollapsiblePanel;
  auto* second = new TCheckPanel;
  FillContent(first->GetContent(), 80);
  FillContent(second->GetContent(), 50);
  stack->addWidget(first);
  stack->addWidget(second);
  // The stretch takes the spare height, so the panels keep their preferred heights instead of
  // being spread over 400 pixels.
  stack->addStretch(1);
  page.resize(300, 400);
  Settle(page);
  const int header = first->HeaderBar()->height();
  EXPECT_EQ(first->height(), header + 80);
  EXPECT_EQ(second->y(), header + 80);

  first->SetOpen(false);
  Relayout();
  // A closed panel shrinks to its header, and the next panel moves up to follow it.
  EXPECT_EQ(first->height(), header);
  EXPECT_EQ(second->y(), header);
  second->SetOpen(false);
  Relayout();
  // The check panel collapses the same way.
  EXPECT_EQ(second->height(), second->HeaderBar()->height());
  first->SetOpen(true);
  Relayout();
  EXPECT_EQ(first->height(), header + 80);
}

TEST_F(CollapsiblePanelsTest, AChildGivenThePanelItselfMovesIntoTheContent) {
  TCollapsiblePanel panel;
  panel.resize(200, 120);
  // This child is created before the panel is shown.
  auto* early = new QPushButton("early", &panel);
  Settle(panel);
  EXPECT_EQ(early->parentWidget(), panel.GetContent());
  EXPECT_TRUE(early->isVisible());
  // These children are created after showing; the moved child keeps its position and the hidden
  // one stays hidden.
  auto* late = new QPushButton("late", &panel);
  late->move(10, 20);
  auto* hidden = new QPushButton("hidden", &panel);
  hidden->hide();
  Relayout();
  EXPECT_EQ(late->parentWidget(), panel.GetContent());
  EXPECT_EQ(late->pos(), QPoint(10, 20));
  EXPECT_TRUE(late->isVisible());
  EXPECT_EQ(hidden->parentWidget(), panel.GetContent());
  EXPECT_FALSE(hidden->isVisible());
  // Only the header bar and the content remain direct children of the panel.
  EXPECT_EQ(panel.HeaderBar()->parentWidget(), &panel);
  EXPECT_EQ(panel.GetContent()->parentWidget(), &panel);
  // Without a layout of its own the content asks for the room of its children.
  EXPECT_GE(panel.GetContent()->sizeHint().height(), 20 + late->height());
}

TEST_F(CollapsiblePanelsTest, CheckPanelTickOpensAndTheBarLeavesTheTick) {
  struct Case {
    const char* what;
    bool open, checked;
    // Each row starts from the given open and tick state, performs one action and expects the
    // resulting states and the number of OnChange calls.
    int action;  // 0 bar click, 1 box click, 2 Checked := true in code, 3 arrow click
    bool openAfter, checkedAfter;
    int changes;
  } cases[] = {
      {"bar on closed", false, false, 0, true, false, 1},
      {"tick closed", false, false, 1, true, true, 2},
      {"tick open", true, false, 1, true, true, 1},
      {"checked in code", false, false, 2, true, true, 2},
      {"untick open", true, true, 1, false, false, 2},
      {"arrow on ticked", true, true, 3, false, true, 1},
  };
  for (const Case& c : cases) {
    TCheckPanel panel;
    panel.resize(300, 120);
    panel.SetCaption("Use a proxy");
    panel.SetChecked(c.checked);
    panel.SetOpen(c.open);
    Settle(panel);
    ASSERT_EQ(panel.Open(), c.open);
    ASSERT_EQ(panel.Checked(), c.checked);
    int changes = 0;
    // The handler is set only after setup, so the set-up calls are not counted.
    panel.OnChange = [&](TCheckPanel*) { ++changes; };
    TRawPanel* bar = panel.HeaderBar();
    switch (c.action) {
      case 0:
        // A point 40 pixels left of the bar's right end, clear of the 12-pixel arrow and on the
        // bar, so in the bar-click row only the open state changes.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 40, bar->height() / 2));
        break;
      case 1:
        // The click lands 8 pixels into the check box at the bar's mid height.
        QTest::mouseClick(panel.CheckBox(), Qt::LeftButton, {}, QPoint(8, bar->height() / 2));
        break;
      case 2:
        panel.SetChecked(true);
        break;
      case 3:
        QTest::mouseClick(panel.Arrow(), Qt::LeftButton);
        break;
    }
    EXPECT_EQ(panel.Open(), c.openAfter) << c.what;
    EXPECT_EQ(panel.Checked(), c.checkedAfter) << c.what;
    // The visible check box must agree with Checked after every action.
    EXPECT_EQ(panel.CheckBox()->isChecked(), c.checkedAfter) << c.what;
    EXPECT_EQ(changes, c.changes) << c.what;
  }
}

TEST_F(CollapsiblePanelsTest, CheckPanelPictures) {
  for (bool rtl : {false, true}) {
    QWidget page;
    auto* stack = new QVBoxLayout(&page);
    auto* check = new TCheckPanel;
    check->SetCaption("Show the sample text under each font name");
    check->SetChecked(true);
    check->SetCaptionBorderSpacingLeft(4);
    check->SetCaptionBorderSpacingRight(4);
    auto* inner = new QVBoxLayout(check->GetContent());
    inner->addWidget(new QPushButton("A button in the content"));
    auto* closed = new TCollapsiblePanel;
    closed->SetCaption("Collapsed group");
    closed->SetOpen(false);
    FillContent(closed->GetContent(), 40);
    stack->addWidget(check);
    stack->addWidget(closed);
    stack->addStretch(1);
    if (rtl) page.setLayoutDirection(Qt::RightToLeft);
    page.resize(380, 160);
    Settle(page);
    // The long caption is expected to stay on one line in the check box.
    EXPECT_EQ(check->CheckBox()->text().count('\n'), 0);
    const int arrowX = check->Arrow()->mapTo(check, QPoint()).x();
    // The arrow sits on the side away from the check box in either reading direction.
    if (rtl)
      EXPECT_LT(arrowX, check->CheckBox()->mapTo(check, QPoint()).x());
    else
      EXPECT_GT(arrowX, check->CheckBox()->mapTo(check, QPoint()).x());
    widget_test::SaveScreenshot(page, rtl ? "check_panel_rtl" : "check_panel");
  }
}

}  // namespace
