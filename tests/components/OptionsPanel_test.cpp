/*
 * Tests TOptionsPanel, a panel of check boxes built from value and caption lists or from
 * TOptionsPanelOption entries and read back as checked values joined by a separator. Building is
 * silent, while each box that changes afterwards calls OnChange once. The tests cover the "all"
 * value, the Select All pop-up menu, column layout, rebuilding from inside OnChange and width
 * rules, settling layouts through the event loop before reading geometry.
 */
#include "components/OptionsPanel.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QTest>

#include "common/WidgetTestApp.h"
#include "foundation/QStringConv.h"

namespace {

class OptionsPanelTest : public ::testing::Test {
 protected:
  void SetUp() override { widget_test::EnsureApp(); }
};

// On the box's indicator: a box may be wider than its caption.
void ClickBox(QCheckBox* ABox) {
  QTest::mouseClick(ABox, Qt::LeftButton, {}, QPoint(8, ABox->height() / 2));
}

std::vector<std::string> Captions(const TOptionsPanel& APanel) {
  std::vector<std::string> out;
  for (const TOptionsPanelOption& o : APanel.Options())
    out.push_back(o.Control ? FromQString(o.Control->text()) : "-");
  return out;
}

QCheckBox* Box(const TOptionsPanel& APanel, size_t AIndex) {
  return APanel.Options()[AIndex].Control;
}

// Lays the panel out as it would be on screen.
// Shows the widget and lets nested layouts settle: each level posts its
// request to the next one up.
void Relayout() {
  // Four rounds let each nested layout pass its request up to the next.
  for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

void Settle(QWidget& AWidget) {
  AWidget.show();
  Relayout();
}

TEST_F(OptionsPanelTest, ListsGiveTrimmedOptionsAndAllWorksBothWays) {
  struct Case {
    bool useAll;
    const char* checked;
    const char* values;
    const char* captions;
    std::vector<std::string> shown;
    std::string read;  // GetCheckedValues(",")
  } cases[] = {
      {true, "all", "a;b,c", "A", {"A", "b", "c"}, "all"},
      {false, "all", "a;b,c", "A", {"A", "b", "c"}, ""},
      {false, "all", "all;b", "", {"all", "b"}, "all"},
      {true, "b", " a ;; b ; ,", "", {"a", "b"}, "b"},
      {false, "a;c", "a,b,c", "x,y,z,w", {"x", "y", "z"}, "a,c"},
      {false, "A", "a", "", {"a"}, ""},  // values compare case-sensitively
      {true, "", "", "", {}, "all"},     // no options at all
      {false, "", "", "", {}, ""},
  };
  // Values split at both ";" and ",", are trimmed, and empty ones are dropped; captions pair up by
  // position, a missing caption falls back to the value, and extra captions are ignored. With
  // UseValueStrAll, "all" checks every box and a fully checked panel reads back as "all", even
  // with no options; without it, "all" is an ordinary value.
  for (const Case& c : cases) {
    TOptionsPanel panel;
    panel.UseValueStrAll = c.useAll;
    panel.SetOptionsFromLists(c.checked, c.values, c.captions);
    EXPECT_EQ(Captions(panel), c.shown) << c.values;
    EXPECT_EQ(panel.GetCheckedValues(","), c.read) << c.values;
  }

  TOptionsPanel panel;
  panel.UseValueStrAll = true;
  panel.SetOptionsFromLists("all", "a;b,c", "A");
  EXPECT_EQ(panel.GetCheckedValues(" | "), "all");
  Box(panel, 1)->setChecked(false);
  // Once the b box is unchecked the panel reads its values singly, joined by the given separator.
  EXPECT_EQ(panel.GetCheckedValues(" | "), "a | c");
  EXPECT_EQ(panel.GetCheckedValueList(), (TStrArray{"a", "c"}));
  EXPECT_FALSE(panel.AreAllChecked());
}

TEST_F(OptionsPanelTest, EachChangedBoxFiresOnceAndEmptyCellsGetNoBox) {
  TOptionsPanel panel;
  int changes = 0;
  panel.OnChange = [&](TOptionsPanel* ASender) {
    EXPECT_EQ(ASender, &panel);
    ++changes;
  };
  TOptionsPanelOptions options;
  // AddOption returns the index of the new entry; the entry added with 5 gets no box, and 7 is
  // kept as the option's Number.
  EXPECT_EQ(TOptionsPanel::AddOption(options, 0, "One", "1", 7, true), 0);
  EXPECT_EQ(TOptionsPanel::AddOption(options, 5, "gap", "g", 0, false), 1);
  EXPECT_EQ(TOptionsPanel::AddOption(options, 0, "Two", "2", 0, false), 2);
  TOptionsPanel::AddOption(options, 0, "Three", "3", 0, false);
  panel.SetOptions(options);
  EXPECT_EQ(changes, 0);  // building is silent
  EXPECT_EQ(Box(panel, 1), nullptr);
  EXPECT_EQ(panel.Options()[0].Number, 7);
  EXPECT_EQ(panel.GetCheckedValues(";"), "1");

  // Only Two and Three were unchecked, so two calls; the repeat changes nothing and calls nothing.
  panel.SetAllChecked(true);  // two boxes change
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(panel.AreAllChecked());
  panel.SetAllChecked(true);
  EXPECT_EQ(changes, 2);
  Settle(panel);
  ClickBox(Box(panel, 2));
  EXPECT_EQ(changes, 3);
  // Index 2 is the Two box, so clicking it unchecks value 2 of the three checked.
  EXPECT_EQ(panel.GetCheckedValues(";"), "1;3");
}

TEST_F(OptionsPanelTest, ThePopUpMenuOffersOnlyWhatWouldChangeSomething) {
  TOptionsPanel panel;
  // The menu exists only once Select All is turned on, which also switches the panel to a custom
  // context menu.
  EXPECT_EQ(panel.PopupMenu(), nullptr);
  panel.SetShowPopUpMenuSelectAll(true);
  ASSERT_NE(panel.PopupMenu(), nullptr);
  EXPECT_EQ(panel.contextMenuPolicy(), Qt::CustomContextMenu);
  const QList<QAction*> items = panel.PopupMenu()->actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->text(), "Select All");
  EXPECT_EQ(items[1]->text(), "Deselect All");

  struct Case {
    const char* checked;
    bool selectShown, deselectShown;
  } cases[] = {{"a,b", false, true}, {"", true, false}, {"a", true, true}};
  for (const Case& c : cases) {
    panel.SetOptionsFromLists(c.checked, "a,b", "");
    // The menu updates itself as it opens.
    panel.PopupMenu()->popup(QPoint(0, 0));
    // Select All is hidden when every box is checked, Deselect All when none is.
    EXPECT_EQ(items[0]->isVisible(), c.selectShown) << c.checked;
    EXPECT_EQ(items[1]->isVisible(), c.deselectShown) << c.checked;
    panel.PopupMenu()->hide();
  }
  items[0]->trigger();
  EXPECT_EQ(panel.GetCheckedValues(","), "a,b");
  items[1]->trigger();
  EXPECT_EQ(panel.GetCheckedValues(","), "");

  panel.SetMenuCaptions("Alle", "Keine");
  EXPECT_EQ(items[0]->text(), "Alle");
  panel.SetShowPopUpMenuSelectAll(false);
  EXPECT_EQ(panel.contextMenuPolicy(), Qt::DefaultContextMenu);
}

TEST_F(OptionsPanelTest, ColumnsPlaceTheBoxesInRowsAndTakeEffectAtTheNextBuild) {
  struct Case {
    int32_t columns;
    std::vector<int> rowOf;  // per option, counted from the top
  } cases[] = {
      {1, {0, 1, 2, 3, 4}},
      {0, {0, 0, 0, 0, 0}},
      {3, {0, 0, 0, 1, 1}},
      {2, {0, 0, 1, 1, 2}},
      {-2, {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    TOptionsPanel panel;
    panel.SetColumns(c.columns);
    panel.SetOptionsFromLists("", "a,b,c,d,e", "");
    Settle(panel);
    std::vector<int> tops;
    // Rows are numbered by the distinct tops in the order they first appear: 3 columns put five
    // boxes in rows of 3 and 2, 0 puts all in one row, and a negative count acts as one column.
    for (size_t i = 0; i < 5; ++i) tops.push_back(Box(panel, i)->mapTo(&panel, QPoint()).y());
    std::vector<int> rows;
    std::vector<int> distinct;
    for (int top : tops) {
      if (std::find(distinct.begin(), distinct.end(), top) == distinct.end())
        distinct.push_back(top);
      rows.push_back(static_cast<int>(std::find(distinct.begin(), distinct.end(), top) -
                                      distinct.begin()));
    }
    EXPECT_EQ(rows, c.rowOf) << c.columns;
    // Within a row the boxes follow the option order from the left.
    for (size_t i = 1; i < 5; ++i)
      if (rows[i] == rows[i - 1])
        EXPECT_GT(Box(panel, i)->mapTo(&panel, QPoint()).x(),
                  Box(panel, i - 1)->mapTo(&panel, QPoint()).x());
    // The panel asks for the room of its rows.
    EXPECT_GE(panel.sizeHint().height(), static_cast<int>(distinct.size()) *
                                             Box(panel, 0)->sizeHint().height());

    panel.SetColumns(1);
    // A new column count does not move the existing boxes; it applies when the options are built
    // again.
    EXPECT_EQ(Box(panel, 1)->mapTo(&panel, QPoint()).y(), tops[1]);
  }
}

TEST_F(OptionsPanelTest, ARebuildRemovesTheEarlierBoxes) {
  TOptionsPanel panel;
  panel.SetColumns(2);
  panel.SetOptionsFromLists("a", "a,b,c", "");
  int changes = 0;
  // A handler that rebuilds the panel while its box is still reporting.
  panel.OnChange = [&](TOptionsPanel* ASender) {
    // The rebuild runs while the clicked box is still delivering its signal, so the handler must
    // run only once.
    if (++changes == 1) ASender->SetOptionsFromLists("x", "x,y", "");
  };
  Settle(panel);
  ClickBox(Box(panel, 1));
  // Flushes deferred deletions so that only live boxes are counted.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(panel.findChildren<QCheckBox*>().size(), 2);
  EXPECT_EQ(Captions(panel), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(panel.GetCheckedValues(","), "x");
  panel.SetOptionsFromLists("", "p,q,r", "");
  EXPECT_EQ(panel.findChildren<QCheckBox*>().size(), 3);
}

TEST_F(OptionsPanelTest, WidthRules) {
  // Equal columns of the widest box, 10 pixels apart, without columns no gap.
  for (int32_t columns : {3, 0}) {
    TOptionsPanel panel;
    // A width of 1 makes every box as wide as the widest caption's size hint.
    panel.FixedControlWidth = 1;
    panel.SetColumns(columns);
    panel.SetOptionsFromLists("", "a,a much longer caption,c,d", "");
    panel.resize(700, 100);
    Settle(panel);
    const int widest = Box(panel, 1)->sizeHint().width();
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Box(panel, i)->width(), widest) << columns << i;
    const int gap = Box(panel, 1)->x() - (Box(panel, 0)->x() + Box(panel, 0)->width());
    EXPECT_EQ(gap, columns == 3 ? 10 : 0);
    EXPECT_EQ(Box(panel, 2)->x() - (Box(panel, 1)->x() + widest), columns == 3 ? 10 : 0);
    // With 3 columns the fourth box opens the second row under the first.
    if (columns == 3) EXPECT_EQ(Box(panel, 3)->x(), Box(panel, 0)->x());
  }

  // The columns share the width, and the panel can get narrower again.
  TOptionsPanel shared;
  shared.SetColumns(3);
  shared.SetOptionsFromLists("", "a,b,c,d", "");
  shared.resize(300, 100);
  Settle(shared);
  // Each column gets a third of the width less 3: 300 / 3 - 3 = 97, then 197 at 600.
  EXPECT_EQ(Box(shared, 0)->minimumWidth(), 300 / 3 - 3);
  shared.resize(600, 100);
  Relayout();
  EXPECT_EQ(Box(shared, 3)->minimumWidth(), 600 / 3 - 3);
  EXPECT_EQ(Box(shared, 1)->x(), Box(shared, 0)->x() + Box(shared, 0)->width());
  // The minimum stays below the earlier width, so the panel can shrink.
  EXPECT_LT(shared.minimumSizeHint().width(), 300);

  // A negative width is no minimum; above 1 it is the minimum of every box.
  for (int32_t fixed : {-40, 120}) {
    TOptionsPanel panel;
    panel.FixedControlWidth = fixed;
    panel.SetColumns(2);
    panel.SetOptionsFromLists("", "a,b", "");
    panel.resize(500, 100);
    Settle(panel);
    // A negative width gives a 0 minimum, while 120 is taken as it stands.
    EXPECT_EQ(Box(panel, 0)->minimumWidth(), fixed < 0 ? 0 : fixed);
  }
}

TEST_F(OptionsPanelTest, ThreeColumnsPicture) {
  TOptionsPanel panel;
  panel.FixedControlWidth = 1;
  panel.SetColumns(3);
  panel.SetOptionsFromLists("audio;images", "audio;text;archive;video;images;fonts;others",
                            "Audio Files;Text Files;Archives;Videos;Images;Fonts;Others");
  panel.resize(420, 10);
  Settle(panel);
  // The height is set from the size hint once the 420-pixel width has laid the boxes out.
  panel.resize(420, panel.sizeHint().height());
  Relayout();
  widget_test::SaveScreenshot(panel, "options_panel_three_columns");
  panel.setLayoutDirection(Qt::RightToLeft);
  Relayout();
  // Right to left the first box sits right of the second.
  EXPECT_GT(Box(panel, 0)->x(), Box(panel, 1)->x());
  widget_test::SaveScreenshot(panel, "options_panel_three_columns_rtl");
}

}  // namespace
