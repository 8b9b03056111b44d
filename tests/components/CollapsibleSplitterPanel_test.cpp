/*
 * Checks the two-sided collapsible splitter panel. Collapsing a side stacks the sides vertically
 * and hides the splitter handle, and reopening restores side-by-side orientation and the
 * remembered ratio. The tests also check the order of change events from the sides and the panel,
 * the open-sides code, the OnCanCollapse veto, and a nested panel whose fully closed state makes
 * its outer side auto-sized. TLoggedPanel builds a shown 400 by 300 panel whose handlers append to
 * one log, so a test can compare the event order.
 */
#include "components/CollapsibleSplitterPanel.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "common/WidgetTestApp.h"
#include "components/ImageCheckBox.h"

namespace {

class CollapsibleSplitterPanelTest : public ::testing::Test {
 protected:
  void SetUp() override { widget_test::EnsureApp(); }
};

void Relayout() {
  for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

// A shown 400 x 300 panel whose sides and panel log their change events.
struct TLoggedPanel {
  TCollapsibleSplitterPanel Panel;
  // One entry per event: "A" or "B" from a side, "panel" from the panel itself.
  std::vector<std::string> Log;
  TLoggedPanel() {
    Panel.GetSide(0)->SetCaption("Side A");
    Panel.GetSide(1)->SetCaption("Side B");
    Panel.GetSide(0)->OnChange = [this](TCollapsiblePanel*) { Log.push_back("A"); };
    Panel.GetSide(1)->OnChange = [this](TCollapsiblePanel*) { Log.push_back("B"); };
    Panel.OnChange = [this](TCollapsibleSplitterPanel*) { Log.push_back("panel"); };
    Panel.resize(400, 300);
    Panel.show();
    Relayout();
  }
  // Handle 1 is the QSplitter handle between the two sides, the visible bar.
  QWidget* Bar() { return Panel.Splitter()->handle(1); }
};

TEST_F(CollapsibleSplitterPanelTest, CollapsingASideTurnsThePanelStackedAndOpeningRestoresIt) {
  TLoggedPanel t;
  TCollapsibleSplitterPanel& p = t.Panel;
  ASSERT_TRUE(p.SetPositionRatio(0.4));
  const int before = p.GetSide(0)->width();
  const int ratio = p.GetPositionRatioInt();
  // Code 1 means both sides are open; the tests below read 3 with only A closed, 2 with only B
  // closed and 0 with both closed.
  EXPECT_EQ(p.GetOpenSidesCode(), 1);
  EXPECT_EQ(p.GetSide(1)->SideIndex(), 1);
  // A side that is not in a panel reports index -1.
  EXPECT_EQ(TCollapsibleSplitterPanelSide().SideIndex(), -1);
  widget_test::SaveScreenshot(p, "collapsible_splitter_side_by_side");

  QTest::mouseClick(p.GetSide(0)->Arrow(), Qt::LeftButton);
  Relayout();
  EXPECT_FALSE(p.GetSide(0)->Open());
  EXPECT_TRUE(p.GetSide(1)->Open());
  // The log expects B's handler as well, although B stays open, and then the panel's once.
  EXPECT_EQ(t.Log, (std::vector<std::string>{"A", "B", "panel"}));
  EXPECT_EQ(p.SplitterOrientation(), soVertical);
  EXPECT_FALSE(t.Bar()->isVisible());
  EXPECT_EQ(p.GetSide(0)->height(), p.GetSide(0)->HeaderBar()->height());
  // B takes the whole height below A's header.
  EXPECT_EQ(p.GetSide(1)->height(), 300 - p.GetSide(0)->height());
  EXPECT_EQ(p.GetOpenSidesCode(), 3);
  // While stacked the position reads -1, but the integer ratio keeps the value from before.
  EXPECT_EQ(p.SplitterPosition(), -1);
  EXPECT_EQ(p.GetPositionRatioInt(), ratio);  // the place from before
  widget_test::SaveScreenshot(p, "collapsible_splitter_a_collapsed");

  // The bar stays hidden through a resize and a change of direction.
  p.resize(500, 350);
  Relayout();
  EXPECT_FALSE(t.Bar()->isVisible());
  EXPECT_EQ(p.GetSide(1)->height(), 350 - p.GetSide(0)->height());
  p.SetSplitterOrientation(soHorizontal);
  Relayout();
  EXPECT_FALSE(t.Bar()->isVisible());
  p.SetSplitterOrientation(soVertical);
  Relayout();
  EXPECT_FALSE(t.Bar()->isVisible());

  t.Log.clear();
  QTest::mouseClick(p.GetSide(0)->HeaderBar(), Qt::LeftButton);
  Relayout();
  EXPECT_TRUE(p.GetSide(0)->Open());
  // Reopening fires only A's and the panel's handlers.
  EXPECT_EQ(t.Log, (std::vector<std::string>{"A", "panel"}));
  EXPECT_EQ(p.SplitterOrientation(), soHorizontal);
  EXPECT_TRUE(t.Bar()->isVisible());
  // The ratio is recomputed for the new 500-pixel width from A's width plus 2.5.
  EXPECT_EQ(p.GetPositionRatioInt(), RatioToInt((p.GetSide(0)->width() + 2.5) / 500));
  // A's width scales with the panel: for example 160 of 400 becomes about 200 of 500, within 2
  // pixels of rounding.
  EXPECT_NEAR(p.GetSide(0)->width(), before * 500 / 400, 2);
}

TEST_F(CollapsibleSplitterPanelTest, WithoutOpeningTheOtherSideBothCollapseSideBySideInHalves) {
  TLoggedPanel t;
  TCollapsibleSplitterPanel& p = t.Panel;
  // Closing a side no longer opens the other one, so both can end up closed.
  p.OpenSideOnCollapsingOtherSide = false;
  p.GetSide(1)->SetOpen(false);
  Relayout();
  EXPECT_EQ(t.Log, (std::vector<std::string>{"B", "panel"}));
  EXPECT_EQ(p.SplitterOrientation(), soVertical);
  EXPECT_EQ(p.GetSide(1)->height(), p.GetSide(1)->HeaderBar()->height());
  EXPECT_EQ(p.GetOpenSidesCode(), 2);

  t.Log.clear();
  p.GetSide(0)->SetOpen(false);
  Relayout();
  EXPECT_EQ(t.Log, (std::vector<std::string>{"A", "panel"}));
  EXPECT_EQ(p.GetOpenSidesCode(), 0);
  // With both sides closed the panel goes back to side by side, splits 400 into halves of 200 and
  // keeps the bar hidden.
  EXPECT_EQ(p.SplitterOrientation(), soHorizontal);
  EXPECT_EQ(p.GetSide(0)->width(), 200);
  EXPECT_FALSE(t.Bar()->isVisible());
  p.resize(600, 300);
  Relayout();
  // The halves follow a resize: 600 gives 300 each.
  EXPECT_EQ(p.GetSide(0)->width(), 300);
  widget_test::SaveScreenshot(p, "collapsible_splitter_both_collapsed");

  t.Log.clear();
  p.SetOpenSidesCode(1);
  Relayout();
  EXPECT_EQ(p.GetOpenSidesCode(), 1);
  // Code 1 opens A and then B, and each side's event is followed by a panel event.
  EXPECT_EQ(t.Log, (std::vector<std::string>{"A", "panel", "B", "panel"}));
  EXPECT_EQ(p.SplitterOrientation(), soHorizontal);
  EXPECT_TRUE(t.Bar()->isVisible());
}

TEST_F(CollapsibleSplitterPanelTest, OpenSidesCodes) {
  struct Case {
    bool openOther;
    int32_t code, result;
  } cases[] = {
      {true, 0, 2},  // each collapse opens the other side
      {true, 2, 2},  {true, 3, 3}, {true, 1, 1}, {true, 7, 1}, {true, -1, 1},
      {false, 0, 0}, {false, 2, 2}, {false, 3, 3},
  };
  for (const Case& c : cases) {
    TLoggedPanel t;
    t.Panel.OpenSideOnCollapsingOtherSide = c.openOther;
    t.Panel.SetOpenSidesCode(c.code);
    EXPECT_EQ(t.Panel.GetOpenSidesCode(), c.result) << c.openOther << " " << c.code;
  }
}

TEST_F(CollapsibleSplitterPanelTest, ARefusingCanCollapseChangesNothingAndFiresNothing) {
  TLoggedPanel t;
  TCollapsibleSplitterPanel& p = t.Panel;
  ASSERT_TRUE(p.SetPositionRatio(0.3));
  const int ratio = p.GetPositionRatioInt();
  std::vector<std::pair<int, bool>> asked;
  // The handler is asked with the side index and the requested open state, and refuses every
  // change.
  p.OnCanCollapse = [&](TCollapsibleSplitterPanel* ASender, int32_t AIndex, bool AOpen,
                        bool& ACan) {
    EXPECT_EQ(ASender, &p);
    asked.push_back({AIndex, AOpen});
    ACan = false;
  };
  QTest::mouseClick(p.GetSide(1)->Arrow(), Qt::LeftButton);
  p.GetSide(0)->SetOpen(false);
  Relayout();
  // The arrow click and the SetOpen call are both asked, in that order, and each is refused.
  EXPECT_EQ(asked, (std::vector<std::pair<int, bool>>{{1, false}, {0, false}}));
  EXPECT_TRUE(t.Log.empty());
  EXPECT_EQ(p.GetOpenSidesCode(), 1);
  // After the refusal the arrow still shows the open state, and orientation, ratio and bar stay as
  // they were.
  EXPECT_TRUE(p.GetSide(1)->Arrow()->Checked());
  EXPECT_EQ(p.SplitterOrientation(), soHorizontal);
  EXPECT_EQ(p.GetPositionRatioInt(), ratio);
  EXPECT_TRUE(t.Bar()->isVisible());
}

TEST_F(CollapsibleSplitterPanelTest, ANestedPanelWithBothSidesCollapsedSizesItsOuterSide) {
  TLoggedPanel t;
  TCollapsibleSplitterPanel& outer = t.Panel;
  // The inner panel fills side A's content of the outer panel.
  auto* inner = new TCollapsibleSplitterPanel(outer.GetSide(0)->GetContent());
  (new QVBoxLayout(outer.GetSide(0)->GetContent()))->addWidget(inner);
  inner->OpenSideOnCollapsingOtherSide = false;
  Relayout();
  // One closed inner side is not enough to auto-size the outer side.
  inner->GetSide(0)->SetOpen(false);
  EXPECT_EQ(outer.AutoSizeSide(), cspNoSide);
  inner->GetSide(1)->SetOpen(false);
  EXPECT_EQ(inner->GetOpenSidesCode(), 0);
  // With both inner sides closed, the outer panel auto-sizes side A and hides its bar; reopening
  // an inner side undoes both.
  EXPECT_EQ(outer.AutoSizeSide(), cspSideA);
  EXPECT_TRUE(outer.GetSide(0)->AutoSized());
  EXPECT_FALSE(t.Bar()->isVisible());
  inner->GetSide(1)->SetOpen(true);
  EXPECT_EQ(outer.AutoSizeSide(), cspNoSide);
  EXPECT_FALSE(outer.GetSide(0)->AutoSized());
  EXPECT_TRUE(t.Bar()->isVisible());
}

TEST_F(CollapsibleSplitterPanelTest, AStackedPanelCollapsingSideBPicture) {
  TLoggedPanel t;
  TCollapsibleSplitterPanel& p = t.Panel;
  p.SetSplitterOrientation(soVertical);
  p.SetSplitterStyle(ssStyleDots);
  for (int i = 0; i < 2; ++i)
    (new QVBoxLayout(p.GetSide(i)->GetContent()))
        ->addWidget(new QLabel(i == 0 ? "Content of side A" : "Content of side B"));
  Relayout();
  widget_test::SaveScreenshot(p, "collapsible_splitter_stacked");
  p.GetSide(1)->SetOpen(false);
  Relayout();
  EXPECT_EQ(p.SplitterOrientation(), soVertical);
  EXPECT_EQ(p.GetSide(1)->height(), p.GetSide(1)->HeaderBar()->height());
  // The closed B shrinks to its header and sits at the bottom, ending at the 300-pixel edge.
  EXPECT_EQ(p.GetSide(1)->y() + p.GetSide(1)->height(), 300);
  widget_test::SaveScreenshot(p, "collapsible_splitter_b_collapsed");
  p.setLayoutDirection(Qt::RightToLeft);
  Relayout();
  widget_test::SaveScreenshot(p, "collapsible_splitter_b_collapsed_rtl");
}

}  // namespace
