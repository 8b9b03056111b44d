/*
 * Drives a two-sided splitter panel through real show and resize cycles and checks the side widths
 * against the pure rules. Ratios are read and written as floats or as ten-thousandths, and
 * positions are clamped to each side's minimum. A ratio given before the panel has any size is
 * kept and applied later, and each resize behaviour decides where the splitter lands. Relayout
 * pumps the event loop so queued layout work has run before widths are read.
 */
#include "components/SplitterPanels.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "common/WidgetTestApp.h"

namespace {

class SplitterPanelsTest : public ::testing::Test {
 protected:
  void SetUp() override { widget_test::EnsureApp(); }
};

void Relayout() {
  for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

void ShowAt(QWidget& AWidget, int AWidth, int AHeight) {
  AWidget.resize(AWidth, AHeight);
  AWidget.show();
  Relayout();
}

TEST_F(SplitterPanelsTest, RatioHalfOfFourHundredPutsSideAAt198AndReadsBack5012) {
  TSplitterPanel panel;
  ShowAt(panel, 400, 200);
  EXPECT_EQ(panel.Splitter()->handleWidth(), 5);
  // With a 5-pixel handle, 400 x 0.5 - 2.5 = 197.5 rounds to 198, side B starts at 198 + 5 = 203,
  // and reading back (198 + 2.5) / 400 = 0.50125 gives 5012.
  EXPECT_TRUE(panel.SetPositionRatio(0.5));
  EXPECT_EQ(panel.GetSide(0)->width(), 198);
  EXPECT_EQ(panel.GetSide(1)->x(), 203);
  EXPECT_EQ(panel.SplitterPosition(), 198);
  EXPECT_EQ(panel.GetPositionRatioInt(), 5012);

  // Ratios of 10000 and below zero are refused and leave side A where it was.
  EXPECT_FALSE(panel.SetPositionRatioInt(10000));
  EXPECT_FALSE(panel.SetPositionRatio(-0.1));
  EXPECT_EQ(panel.GetSide(0)->width(), 198);
  EXPECT_TRUE(panel.SetPositionRatioInt(0));  // the lower clamp: side A's minimum
  EXPECT_EQ(panel.GetSide(0)->width(), 50);
  // 9999 clamps at the top: 400 minus side B's minimum of 50 minus the 5-pixel handle leaves 345.
  EXPECT_TRUE(panel.SetPositionRatioInt(9999));
  EXPECT_EQ(panel.GetSide(0)->width(), 400 - 50 - 5);

  panel.SetSplitterPosition(120);
  EXPECT_EQ(panel.GetSide(0)->width(), 120);
  panel.SetSplitterPosition(-20);  // stored as 0, and 0 is not applied
  EXPECT_EQ(panel.GetSide(0)->width(), 120);
  EXPECT_EQ(panel.SplitterPosition(), 120);
  EXPECT_EQ(panel.GetSide(2), nullptr);
}

TEST_F(SplitterPanelsTest, ARatioGivenBeforeTheFirstShowTakesEffectThen) {
  TSplitterPanel panel;
  EXPECT_EQ(panel.GetPositionRatio(), -1);  // none yet, and no division by 0
  EXPECT_FALSE(panel.SetPositionRatioInt(2500));
  EXPECT_EQ(panel.GetPositionRatioInt(), 2500);
  // Once shown, 0.25 x 400 - 2.5 = 97.5 rounds to 98, which reads back as (98 + 2.5) / 400 =
  // 0.25125, or 2512.
  ShowAt(panel, 400, 200);
  EXPECT_EQ(panel.GetSide(0)->width(), 98);  // 97.5
  EXPECT_EQ(panel.GetPositionRatioInt(), 2512);

  // The fixed-side rules keep it as the pending ratio for the fixed size.
  TSplitterPanel fixed;
  fixed.SetResizeBehavior(rbFixedSideB);
  EXPECT_FALSE(fixed.SetPositionRatioInt(2500));
  // The fixed side gets 0.75 of the 405 - 5 = 400 pixels beside the handle and keeps those 300
  // when the panel grows, so side A takes 505 - 300 - 5 = 200.
  ShowAt(fixed, 405, 200);
  EXPECT_EQ(fixed.GetSide(1)->width(), 300);  // (1 - 0.25) x 400
  fixed.resize(505, 200);
  EXPECT_EQ(fixed.GetSide(1)->width(), 300);
  EXPECT_EQ(fixed.GetSide(0)->width(), 200);
}

TEST_F(SplitterPanelsTest, EachRuleKeepsTheSplitterInPlaceOnResize) {
  struct Case {
    TSplitterPanelResizeBehavior rule;
    int sideAAfter;  // a 400 panel at 150 grown to 700
  } cases[] = {
      {rbProportional, 264},  // 700 x 152.5 / 400 - 2.5 = 264.375
      {rbFixedSideA, 150},    {rbFixedSideB, 450},  {rbMiddle, 348},
      {rbThirdOne, 231},      {rbThirdTwo, 464},
  };
  // From side A at 150 and side B at 245, rbFixedSideB gives 700 - 245 - 5 = 450 and rbMiddle
  // gives (700 - 5) / 2 = 347.5, rounded to 348. The thirds, 700 / 3 - 2.5 and 1400 / 3 - 2.5,
  // round to 231 and 464.
  for (const Case& c : cases) {
    TSplitterPanel panel;
    ShowAt(panel, 400, 200);
    panel.SetSplitterPosition(150);
    panel.SetResizeBehavior(c.rule);
    panel.resize(700, 200);
    EXPECT_EQ(panel.GetSide(0)->width(), c.sideAAfter) << c.rule;
  }
}

TEST_F(SplitterPanelsTest, TheProportionalRuleKeepsItsRatioOverManyResizes) {
  TSplitterPanel panel;
  ShowAt(panel, 400, 200);
  ASSERT_TRUE(panel.SetPositionRatio(0.25));
  for (int w : {700, 1000, 450, 400}) {
    panel.resize(w, 200);
    // Each width is compared with a fresh computation from 0.25, so repeated resizes must not
    // drift.
    EXPECT_EQ(panel.GetSide(0)->width(), PositionFromRatio(w, 5, 0.25)) << w;
  }
}

TEST_F(SplitterPanelsTest, APanelWithoutWidthKeepsTheStoredRatio) {
  TSplitterPanel panel;
  ShowAt(panel, 400, 200);
  ASSERT_TRUE(panel.SetPositionRatio(0.5));
  // With no width, the ratio read back stays 5012, and a new ratio is only stored and returns
  // false. It is applied once the width is back.
  panel.resize(0, 200);
  EXPECT_EQ(panel.GetPositionRatioInt(), 5012);
  EXPECT_FALSE(panel.SetPositionRatio(0.25));  // kept for the next size
  EXPECT_EQ(panel.GetPositionRatio(), 0.25);
  panel.resize(400, 200);
  EXPECT_EQ(panel.GetSide(0)->width(), 98);
}

TEST_F(SplitterPanelsTest, GrowingAFixedSideBPanelGrowsSideA) {
  for (TSplitterPanelOrientation o : {soHorizontal, soVertical}) {
    TSplitterPanel panel;
    panel.SetSplitterOrientation(o);
    ShowAt(panel, 400, 400);
    // Side B stays 400 - 180 - 5 = 215 along the split, so the 100 extra pixels all go to side A:
    // 180 + 100 = 280.
    panel.SetSplitterPosition(180);
    panel.SetResizeBehavior(rbFixedSideB);
    const auto along = [o](QWidget* w) { return o == soHorizontal ? w->width() : w->height(); };
    const int b = along(panel.GetSide(1));
    panel.resize(o == soHorizontal ? QSize(500, 400) : QSize(400, 500));
    EXPECT_EQ(along(panel.GetSide(0)), 280) << o;
    EXPECT_EQ(along(panel.GetSide(1)), b) << o;
  }
}

TEST_F(SplitterPanelsTest, ADragStopsTheRulesAndLeavesItsRatioBehind) {
  TSplitterPanel panel;
  ShowAt(panel, 400, 200);
  ASSERT_TRUE(panel.SetPositionRatio(0.5));
  QWidget* bar = panel.Splitter()->handle(1);
  QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(2, 100));
  EXPECT_TRUE(panel.Dragging());
  QTest::mouseMove(bar, QPoint(-46, 100));
  const int dragged = panel.GetSide(0)->width();
  EXPECT_LT(dragged, 198);
  EXPECT_GT(dragged, 100);
  panel.resize(600, 200);  // the rule waits while the user drags
  EXPECT_EQ(panel.GetSide(0)->width(), dragged);
  QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(2, 100));
  EXPECT_FALSE(panel.Dragging());
  // After the release, the ratio is taken from the position in the 600-pixel panel, with half of
  // the 5-pixel handle added, and that ratio places side A on the next resize.
  const int ratio = panel.GetPositionRatioInt();
  EXPECT_EQ(ratio, RatioToInt((dragged + 2.5) / 600));
  panel.resize(300, 200);
  EXPECT_EQ(panel.GetSide(0)->width(), PositionFromRatio(300, 5, (dragged + 2.5) / 600));
}

TEST_F(SplitterPanelsTest, AThirdSideStaysAnOrdinaryHiddenChild) {
  TSplitterPanel panel;
  ShowAt(panel, 400, 200);
  auto* third = new TSplitterPanelSide(&panel);
  third->show();
  Relayout();
  EXPECT_EQ(panel.Splitter()->count(), 2);
  EXPECT_EQ(third->parentWidget(), &panel);
  EXPECT_FALSE(third->isVisible());

  // A side that is gone leaves an empty slot, which a new side fills.
  delete panel.GetSide(1);
  EXPECT_EQ(panel.GetSide(1), nullptr);
  // With one side gone, the position reads -1 and ratios are refused until a new side is created
  // on the panel.
  EXPECT_EQ(panel.SplitterPosition(), -1);
  EXPECT_FALSE(panel.SetPositionRatio(0.5));
  new TSplitterPanelSide(&panel);
  Relayout();
  EXPECT_NE(panel.GetSide(1), nullptr);
  EXPECT_EQ(panel.Splitter()->count(), 2);
  EXPECT_TRUE(panel.SetPositionRatio(0.5));
}

TEST_F(SplitterPanelsTest, Pictures) {
  for (TSplitterPanelOrientation o : {soHorizontal, soVertical}) {
    for (bool rtl : {false, true}) {
      TSplitterPanel panel;
      panel.SetSplitterStyle(ssStyleDots);
      panel.SetSplitterOrientation(o);
      for (int i = 0; i < 2; ++i) {
        auto* layout = new QVBoxLayout(panel.GetSide(i));
        layout->addWidget(new QLabel(i == 0 ? "Side A" : "Side B"));
      }
      if (rtl) panel.setLayoutDirection(Qt::RightToLeft);
      ShowAt(panel, 320, 200);
      // The ratio is set after the first show so it applies at once. Each combination of
      // orientation and layout direction is saved as its own screenshot.
      panel.SetPositionRatio(0.3);
      Relayout();
      widget_test::SaveScreenshot(panel, std::string("splitter_panel_") +
                                             (o == soHorizontal ? "side_by_side" : "stacked") +
                                             (rtl ? "_rtl" : ""));
    }
  }
}

}  // namespace
