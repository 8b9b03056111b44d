#include "components/TabControls.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "common/WidgetTestApp.h"

namespace {

const TTextWidthFunc kTen = [](const std::string& s) {
  return static_cast<int32_t>(s.size()) * 10;
};
// Bold text 10 pixels wider.
const TTextWidthFunc kBold = [](const std::string& s) { return kTen(s) + 10; };

TEST(TabStripRules, EdgesSeparatorsAndHits) {
  const TTabStripOptions options;  // spacing 15, separators, no outlines
  const TStrArray tabs = {"abcd", "abcdef"};
  TTabStripLayout l = LayoutTabStrip(options, 250, 25, 15, "", tabs, -1, kTen, kBold);
  ASSERT_EQ(l.Texts.size(), 2u);
  EXPECT_EQ(l.Texts[0].X, 0);
  EXPECT_EQ(l.Texts[1].X, 70);
  EXPECT_EQ(l.Texts[0].Y, 5);
  EXPECT_EQ(l.TabRights, (TIntArray{55, 145}));
  EXPECT_EQ(l.Lines, (std::vector<TTabStripLine>{{55, 0, 55, 25}}));
  EXPECT_EQ(l.LastTabRight, 145);
  struct Hit {
    int32_t x, tab;
  };
  for (const Hit h : {Hit{-1, -1}, Hit{0, 0}, Hit{54, 0}, Hit{55, 1}, Hit{144, 1}, Hit{145, -1}})
    EXPECT_EQ(TabAtX(l.TabRights, l.FirstTabLeft, h.x), h.tab) << h.x;

  // The selected tab in bold stays centred on its regular place.
  l = LayoutTabStrip(options, 250, 25, 15, "", tabs, 1, kTen, kBold);
  EXPECT_EQ(l.Texts[1].X, 65);
  EXPECT_TRUE(l.Texts[1].Bold);
  EXPECT_EQ(l.TabRights, (TIntArray{55, 145}));

  // A bold caption first: the tabs start after it and its spacing.
  l = LayoutTabStrip(options, 250, 25, 15, "Cap", tabs, -1, kTen, kBold);
  EXPECT_EQ(l.Texts[0].Text, "Cap");
  EXPECT_EQ(l.FirstTabLeft, 40);
  EXPECT_EQ(l.Texts[1].X, 55);
  EXPECT_EQ(TabAtX(l.TabRights, l.FirstTabLeft, 39), -1);
  EXPECT_EQ(TabAtX(l.TabRights, l.FirstTabLeft, 40), 0);

  // Fixed widths are counted from the left edge, texts centred in them.
  TTabStripOptions fixed;
  fixed.FixedTabWidth = 100;
  l = LayoutTabStrip(fixed, 250, 25, 15, "", tabs, -1, kTen, kBold);
  EXPECT_EQ(l.Texts[0].X, 30);
  EXPECT_EQ(l.Texts[1].X, 120);
  EXPECT_EQ(l.TabRights, (TIntArray{100, 200}));

  // No tabs: only the caption; every x hits nothing.
  l = LayoutTabStrip(options, 250, 25, 15, "Cap", {}, 0, kTen, kBold);
  EXPECT_EQ(l.Texts.size(), 1u);
  EXPECT_EQ(TabAtX(l.TabRights, l.FirstTabLeft, 100), -1);
}

TEST(TabStripRules, OutlinesOfOneTab) {
  TTabStripOptions options;
  const TStrArray one = {"abcd"};
  // One tab with separators but no outlines draws no line at all.
  EXPECT_TRUE(LayoutTabStrip(options, 200, 20, 15, "", one, -1, kTen, kBold).Lines.empty());
  options.DrawTabRects = true;
  const std::vector<TTabStripLine> unselected = {
      {55, 0, 55, 20}, {0, 0, 0, 20}, {0, 0, 55, 0}, {0, 19, 55, 19}, {55, 19, 200, 19}};
  EXPECT_EQ(LayoutTabStrip(options, 200, 20, 15, "", one, -1, kTen, kBold).Lines, unselected);
  // The selected tab is open at the bottom.
  const std::vector<TTabStripLine> selected = {
      {55, 0, 55, 20}, {0, 0, 0, 20}, {0, 0, 55, 0}, {55, 19, 200, 19}};
  EXPECT_EQ(LayoutTabStrip(options, 200, 20, 15, "", one, 0, kTen, kBold).Lines, selected);
  // Started further right, the line under the start is drawn too.
  options.TabStartPosition = 10;
  EXPECT_EQ(LayoutTabStrip(options, 200, 20, 15, "", one, 0, kTen, kBold).Lines.front(),
            (TTabStripLine{0, 19, 10, 19}));
}

TEST(TabStripRules, PreferredWidthFollowsThePainting) {
  TTabStripOptions options;
  const TStrArray tabs = {"abcd", "abcdef"};
  EXPECT_EQ(TabStripPreferredWidth(options, tabs, kTen), 145);
  EXPECT_EQ(TabStripPreferredWidth(options, {}, kTen), 0);
  options.TabSpacingSidewards = true;
  options.TabStartPosition = 5;
  EXPECT_EQ(TabStripPreferredWidth(options, tabs, kTen), 165);
  EXPECT_EQ(LayoutTabStrip(options, 300, 20, 15, "", tabs, -1, kTen, kBold).TabRights.back(), 165);
  options.FixedTabWidth = 80;
  EXPECT_EQ(TabStripPreferredWidth(options, tabs, kTen), 165);
}

class TabWidgetTest : public ::testing::Test {
 protected:
  bool appReady = (widget_test::EnsureApp(), true);
};

TEST_F(TabWidgetTest, StripTextsAndClicks) {
  TTabbedLabel strip;
  EXPECT_EQ(strip.TabIndex(), -1);
  strip.SetTabs({"one"});
  EXPECT_EQ(strip.TabIndex(), 0);
  strip.SetTabText(3, "four");
  EXPECT_EQ(strip.Tabs(), (TStrArray{"one", "", "", "four"}));
  strip.SetTabIndex(2);
  strip.SetTabs({});
  EXPECT_EQ(strip.TabIndex(), 2);  // an empty list keeps the selection
  strip.SetTabs({"alpha", "beta"});
  strip.resize(300, strip.sizeHint().height());
  strip.grab();  // a painting fills the edges for hit-testing
  ASSERT_EQ(strip.TabRights().size(), 2u);

  std::vector<std::pair<int32_t, int32_t>> clicks;  // tab, selection at the time
  strip.OnTabClick = [&](TTabbedLabel*, int32_t ATab) { clicks.push_back({ATab, strip.TabIndex()}); };
  QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(strip.TabRights()[0] + 5, 5));
  QTest::mouseClick(&strip, Qt::RightButton, {}, QPoint(strip.TabRights()[1] + 5, 5));  // beyond
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], std::make_pair(1, 0));
  EXPECT_EQ(strip.TabIndex(), 1);
}

TEST_F(TabWidgetTest, PanelPagesFollowTheTabs) {
  TTabPanel panel;
  EXPECT_EQ(panel.TabCount(), 0);
  EXPECT_EQ(panel.TabIndex(), -1);
  EXPECT_EQ(panel.Strip()->TabCount(), 0);
  std::vector<int32_t> changes;
  panel.OnTabChange = [&](TTabPanel*, int32_t AIndex) { changes.push_back(AIndex); };
  panel.show();

  TTabPanelTab* first = panel.AddTab("List");
  TTabPanelTab* second = panel.AddTab("Text");
  TTabPanelTab* third = panel.AddTab("");
  EXPECT_EQ(third->Caption(), "Tab3");
  EXPECT_EQ(panel.Strip()->Tabs(), (TStrArray{"List", "Text", "Tab3"}));
  EXPECT_EQ(panel.TabIndex(), 0);  // the first page added
  EXPECT_TRUE(first->isVisible());
  EXPECT_FALSE(second->isVisible());
  EXPECT_FALSE(third->isVisible());
  EXPECT_EQ(second->Index(), 1);
  EXPECT_EQ(changes, (std::vector<int32_t>{0}));

  for (int32_t bad : {panel.TabCount(), -2, 0}) panel.SetTabIndex(bad);
  EXPECT_EQ(changes.size(), 1u);
  EXPECT_EQ(panel.GetTab(-1), nullptr);
  EXPECT_EQ(panel.GetTab(panel.TabCount()), nullptr);

  // A click on the strip switches the page.
  panel.Strip()->grab();
  QTest::mouseClick(panel.Strip(), Qt::LeftButton, {}, QPoint(panel.Strip()->TabRights()[0] + 3, 5));
  EXPECT_EQ(panel.TabIndex(), 1);
  EXPECT_TRUE(second->isVisible());
  EXPECT_FALSE(first->isVisible());
  EXPECT_EQ(second->geometry().top(), panel.Strip()->height());
  EXPECT_EQ(changes.back(), 1);

  panel.SetTabIndex(-1);  // hides the page, no event
  EXPECT_FALSE(second->isVisible());
  EXPECT_EQ(changes.size(), 2u);
  panel.ShowControl(third);
  EXPECT_EQ(panel.TabIndex(), 2);

  third->SetCaption("Notes");
  EXPECT_EQ(panel.Strip()->Tabs()[2], "Notes");
  TTabPanelTab loose;
  loose.SetCaption("Loose");  // no panel: only the page
  EXPECT_EQ(loose.Index(), -1);
  EXPECT_EQ(panel.Strip()->TabCount(), 3);

  auto* made = new TTabPanelTab(&panel);  // created on the panel: joins it
  EXPECT_EQ(made->Index(), 3);
  widget_test::SaveScreenshot(panel, "tab_panel");
}

TEST_F(TabWidgetTest, PanelForgetsDestroyedAndMovedPages) {
  TTabPanel panel;
  TTabPanelTab* a = panel.AddTab("A");
  TTabPanelTab* b = panel.AddTab("B");
  TTabPanelTab* c = panel.AddTab("C");
  panel.SetTabIndex(2);
  delete a;  // before the active page: the index follows it
  EXPECT_EQ(panel.TabCount(), 2);
  EXPECT_EQ(panel.TabIndex(), 1);
  EXPECT_EQ(panel.GetActiveTab(), c);
  EXPECT_EQ(panel.Strip()->Tabs(), (TStrArray{"B", "C"}));
  EXPECT_EQ(panel.Strip()->TabIndex(), 1);

  QWidget elsewhere;
  c->setParent(&elsewhere);  // the active page moves away
  EXPECT_EQ(panel.TabCount(), 1);
  EXPECT_EQ(panel.TabIndex(), -1);
  EXPECT_EQ(c->Index(), -1);
  panel.SetTabIndex(0);  // the panel still works
  EXPECT_EQ(panel.GetActiveTab(), b);
  delete b;
  EXPECT_EQ(panel.TabCount(), 0);
  EXPECT_EQ(panel.TabIndex(), -1);
  EXPECT_EQ(panel.AddTab("")->Caption(), "Tab1");
  EXPECT_EQ(panel.TabIndex(), 0);

  // A page moved from one panel to another joins the second.
  TTabPanel other;
  c->setParent(&other);
  EXPECT_EQ(other.TabCount(), 1);
  EXPECT_EQ(other.GetActiveTab(), c);
}

TEST_F(TabWidgetTest, StripWithOutlinesPicture) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    TTabPanel panel;
    panel.setLayoutDirection(direction);
    panel.SetCaption("Actions:");
    panel.SetTabsDrawRects(true);
    panel.SetTabsStartPosition(4);
    for (const char* caption : {"List", "Text", "Preview"}) {
      auto* label = new QLabel(QString::fromLatin1(caption) + " page");
      auto* layout = new QVBoxLayout(panel.AddTab(caption));
      layout->addWidget(label);
    }
    panel.SetTabIndex(1);
    panel.resize(360, 90);
    panel.show();
    const QImage image = panel.grab().toImage();
    // The outline's top line is drawn in the palette's dark colour.
    const int stripHeight = panel.Strip()->height();
    const QRgb dark = panel.palette().color(QPalette::Dark).rgb();
    EXPECT_EQ(image.pixel(panel.Strip()->TabRights()[0] - 2, 0), dark);
    // The selected tab is open below.
    EXPECT_NE(image.pixel(panel.Strip()->TabRights()[0] + 2, stripHeight - 1), dark);
    widget_test::SaveScreenshot(panel,
                                direction == Qt::LeftToRight ? "tab_strip" : "tab_strip_rtl");
  }
}

}  // namespace
