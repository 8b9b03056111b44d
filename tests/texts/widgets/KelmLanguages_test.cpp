/*
 * Checks that applying a language mirrors a widget tree for right-to-left display, and that
 * another language undoes it. ApplyLanguageDirection takes a widget and a language number and
 * returns whether it changed the direction. IsMirrored reports the flag it leaves on widgets that
 * have children. Absolutely placed children get their x mirrored inside their parent, while
 * widgets in layouts have their positions, grid columns, stretches and alignments swapped.
 */
#include "texts/widgets/KelmLanguages.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

#include <memory>

#include "common/WidgetTestApp.h"

namespace {

// The program's one application is shared with the save dialogs' tests.
class LanguageDirectionTest : public ::testing::Test {
 protected:
  // Widgets can only be built once a QApplication exists, so one is ensured before every test.
  void SetUp() override { widget_test::EnsureApp(); }
};

}  // namespace

// Absolutely placed children, nested: the flip runs once however often
// Arabic is applied, and any other language flips back.
TEST_F(LanguageDirectionTest, MirrorsOnceAndBack) {
  QWidget panel;
  panel.resize(200, 100);
  auto* button = new QWidget(&panel);
  button->setGeometry(10, 5, 30, 20);
  auto* box = new QWidget(&panel);
  box->setGeometry(100, 40, 80, 50);
  auto* inner = new QWidget(box);
  inner->setGeometry(0, 0, 20, 10);

  struct Step {
    int32_t Language;
    bool Flipped;
    bool Mirrored;
    int ButtonX, BoxX, InnerX;
  };
  // Mirrored x is parent width minus x minus width: the button gives 200-10-30 = 160, the box
  // 200-100-80 = 20, and inner, inside the 80-wide box, 80-0-20 = 60. Repeating a language returns
  // false and changes nothing, -1 is ignored, and 14 flips back just as 0 does.
  const Step steps[] = {
      {13, true, true, 160, 20, 60}, {13, false, true, 160, 20, 60}, {0, true, false, 10, 100, 0},
      {0, false, false, 10, 100, 0}, {-1, false, false, 10, 100, 0}, {13, true, true, 160, 20, 60},
      {14, true, false, 10, 100, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Language);
    EXPECT_EQ(ApplyLanguageDirection(&panel, s.Language), s.Flipped);
    EXPECT_EQ(IsMirrored(&panel), s.Mirrored);
    EXPECT_EQ(IsMirrored(box), s.Mirrored);
    EXPECT_FALSE(IsMirrored(button));  // no children: never flipped
    EXPECT_EQ(button->x(), s.ButtonX);
    EXPECT_EQ(box->x(), s.BoxX);
    EXPECT_EQ(inner->x(), s.InnerX);
    EXPECT_EQ(button->y(), 5);
    EXPECT_EQ(button->width(), 30);
  }
}

TEST_F(LanguageDirectionTest, ControlWithoutChildrenKeepsItsFlag) {
  QWidget lonely;
  lonely.setGeometry(3, 4, 50, 60);
  EXPECT_TRUE(ApplyLanguageDirection(&lonely, 13));  // the flip ran, but had nothing to do
  EXPECT_FALSE(IsMirrored(&lonely));
  EXPECT_EQ(lonely.geometry(), QRect(3, 4, 50, 60));
  EXPECT_FALSE(ApplyLanguageDirection(&lonely, 0));
  EXPECT_FALSE(ApplyLanguageDirection(nullptr, 13));
}

TEST_F(LanguageDirectionTest, LayoutsSwapLeftAndRight) {
  QWidget panel;
  auto* row = new QHBoxLayout(&panel);
  auto* first = new QLabel("first");
  auto* second = new QLabel("second");
  row->addWidget(first, 0, Qt::AlignLeft | Qt::AlignTop);
  row->addWidget(second);
  auto* grid = new QGridLayout;
  auto* a = new QLabel("a");
  auto* wide = new QLabel("wide");
  grid->addWidget(a, 0, 0);
  grid->addWidget(wide, 1, 0, 1, 2);
  grid->addWidget(new QLabel("b"), 0, 2);
  grid->setColumnStretch(0, 3);
  row->addLayout(grid);
  panel.resize(400, 100);
  panel.show();
  QApplication::processEvents();
  ASSERT_LT(first->x(), second->x());
  ASSERT_LT(second->x(), a->x());

  ASSERT_TRUE(ApplyLanguageDirection(&panel, 13));
  // activate() recomputes the layout at once, so the new x positions can be read without another
  // pass of events.
  panel.layout()->activate();
  EXPECT_GT(first->x(), second->x());
  EXPECT_GT(second->x(), a->x());
  EXPECT_EQ(row->itemAt(0)->alignment(), Qt::AlignRight | Qt::AlignTop);
  int r, c, rs, cs;
  // The grid has three columns, so a cell at column c with span s moves to 3 - c - s: a goes from
  // 0 to 2, and wide, spanning 2 from column 0, goes to 1.
  grid->getItemPosition(grid->indexOf(a), &r, &c, &rs, &cs);
  EXPECT_EQ(c, 2);
  grid->getItemPosition(grid->indexOf(wide), &r, &c, &rs, &cs);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(cs, 2);
  // The stretch of 3 moves with its column, from 0 to 2, leaving column 0 with none.
  EXPECT_EQ(grid->columnStretch(2), 3);
  EXPECT_EQ(grid->columnStretch(0), 0);
  // Labels inside the layout have no children: they keep their flag and text.
  EXPECT_FALSE(IsMirrored(first));

  ASSERT_TRUE(ApplyLanguageDirection(&panel, 0));
  panel.layout()->activate();
  EXPECT_LT(first->x(), second->x());
  EXPECT_LT(second->x(), a->x());
  EXPECT_EQ(row->itemAt(0)->alignment(), Qt::AlignLeft | Qt::AlignTop);
  grid->getItemPosition(grid->indexOf(a), &r, &c, &rs, &cs);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(grid->columnStretch(0), 3);
}
