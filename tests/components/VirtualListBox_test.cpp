/*
 * Tests a list box that keeps its own item records beside the visible rows. It covers the pure
 * drop-order and permutation helpers, reordering by drag-drop and by integer ids, deletion by the
 * Del key with a question per entry, preferred height, and how disabled entries are painted.
 * FillABCD gives items A to D string ids equal to their captions and integer ids 20, 30, 40 and
 * 50.
 */
#include "components/VirtualListBox.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "common/WidgetTestApp.h"

namespace {

class VirtualListBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { widget_test::EnsureApp(); }
};

// Reads the box's own records rather than the visible rows, so an order change can be checked as
// one string.
std::string Captions(const TVirtualListBox& ABox) {
  std::string s;
  for (const TVirtualListBoxItem& item : ABox.BoxItems) s += item.Caption;
  return s;
}

void FillABCD(TVirtualListBox& ABox) {
  int32_t id = 10;
  // id is raised before each use, so the first id is 20.
  for (const char* caption : {"A", "B", "C", "D"}) ABox.AddItem(caption, id += 10, caption, true, 0);
}

TEST(VirtualListBoxOrder, DropPutsSelectedBeforeTheTarget) {
  struct Case {
    std::vector<bool> selected;
    int32_t drop;
    TIntArray order;
  } cases[] = {
      {{false, false, false, true}, 1, {0, 3, 1, 2}},   // D onto B
      {{true, false, false, false}, 2, {1, 0, 2, 3}},   // A onto C
      {{true, false, true, false}, -1, {1, 3, 0, 2}},   // below the last
      {{false, true, false, false}, 1, {0, 1, 2, 3}},   // onto itself
      {{false, false, false, false}, 0, {0, 1, 2, 3}},  // nothing selected
  };
  // DropOrder lists old indexes in their new order, moving the selected entries just before the
  // drop target in their old order, or to the end for -1. Dropping B onto itself changes nothing.
  for (const Case& c : cases) EXPECT_EQ(DropOrder(c.selected, c.drop), c.order) << c.drop;
  // A permutation of 3 must hold each of 0 to 2 exactly once, so repeats, out-of-range values,
  // negatives and a short array all fail.
  EXPECT_TRUE(IsPermutation({2, 0, 1}, 3));
  EXPECT_FALSE(IsPermutation({0, 0, 1}, 3));
  EXPECT_FALSE(IsPermutation({0, 1, 3}, 3));
  EXPECT_FALSE(IsPermutation({0, -1, 1}, 3));
  EXPECT_FALSE(IsPermutation({0, 1}, 3));
}

TEST_F(VirtualListBoxTest, DroppingReordersUnlessVetoed) {
  TVirtualListBox box;
  box.SetMultiSelect(true);
  FillABCD(box);
  EXPECT_EQ(box.count(), 4);
  TIntArray proposed;
  bool allow = false;
  int done = 0;
  box.OnRearrangingInit = [&](TVirtualListBox*, const TIntArray& AOrder, bool& ACan) {
    proposed = AOrder;
    ACan = allow;
  };
  box.OnRearrangingDone = [&](TVirtualListBox*) { ++done; };
  box.item(3)->setSelected(true);
  // The handler sees the proposed order first, and with ACan left false the items and the done
  // event stay untouched.
  box.DropOn(1);
  EXPECT_EQ(proposed, (TIntArray{0, 3, 1, 2}));
  EXPECT_EQ(Captions(box), "ABCD");
  EXPECT_EQ(done, 0);
  allow = true;
  box.DropOn(1);
  EXPECT_EQ(Captions(box), "ADBC");
  EXPECT_EQ(done, 1);
  // Row 3, selected before the drop, is still selected even though it now holds C.
  EXPECT_TRUE(box.item(3)->isSelected());  // the selection stays on its position
}

TEST_F(VirtualListBoxTest, OrderByIntIdsCompletesOrTrimsTheArray) {
  TVirtualListBox box;
  for (int32_t id : {10, 20, 30}) box.AddItem(std::to_string(id), id, "", true, 0);
  TIntArray ids = {30, 10};
  // Ids left out are appended in their current order and written back into the array.
  EXPECT_TRUE(box.SetItemOrderByIntIDs(ids));
  EXPECT_EQ(ids, (TIntArray{30, 10, 20}));
  box.GetItemIntIDs(ids);
  EXPECT_EQ(ids, (TIntArray{30, 10, 20}));

  ids = {30, 10, 10};
  EXPECT_FALSE(box.SetItemOrderByIntIDs(ids));
  // The unknown ids 99 and 77 are dropped from the array, while repeated ids are refused and leave
  // the array as given.
  ids = {99, 20, 30, 10, 77};
  EXPECT_TRUE(box.SetItemOrderByIntIDs(ids));
  EXPECT_EQ(ids, (TIntArray{20, 30, 10}));
  ids = {20, 20, 20, 20};
  EXPECT_FALSE(box.SetItemOrderByIntIDs(ids));
  EXPECT_EQ(ids, (TIntArray{20, 20, 20, 20}));
  box.GetItemIntIDs(ids);
  EXPECT_EQ(ids, (TIntArray{20, 30, 10}));
  EXPECT_EQ(box.IndexOfIntID(10), 2);
  EXPECT_EQ(box.IndexOfIntID(11), -1);
}

TEST_F(VirtualListBoxTest, SetItemOrderRefusesWhatIsNoPermutation) {
  TVirtualListBox box;
  FillABCD(box);
  EXPECT_FALSE(box.SetItemOrder({0, 0, 1, 2}));
  EXPECT_FALSE(box.SetItemOrder({0, 1, 2}));
  EXPECT_FALSE(box.SetItemOrder({0, 1, 2, 4}));
  EXPECT_EQ(Captions(box), "ABCD");
  EXPECT_TRUE(box.SetItemOrder({3, 2, 1, 0}));
  EXPECT_EQ(Captions(box), "DCBA");
}

TEST_F(VirtualListBoxTest, DelKeyDeletesWithTheQuestionPerEntry) {
  {
    TVirtualListBox box;
    box.SetMultiSelect(true);
    FillABCD(box);
    int done = 0;
    box.OnDeletionDone = [&](TVirtualListBox*) { ++done; };
    // Ctrl+A selects all four entries, and one Del removes them with a single done event.
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_Delete);
    EXPECT_TRUE(box.BoxItems.empty());
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(done, 1);
    QTest::keyClick(&box, Qt::Key_Delete);  // nothing selected: nothing happens
    EXPECT_EQ(done, 1);
  }
  {
    TVirtualListBox box;
    box.SetMultiSelect(true);
    FillABCD(box);
    std::vector<std::string> asked;
    box.OnDeleteItem = [&](TVirtualListBox*, int32_t AIndex, int32_t AIntID, const std::string& AStrID,
                           bool& ACan) {
      asked.push_back(std::to_string(AIndex) + AStrID + std::to_string(AIntID));
      ACan = AStrID != "C";
    };
    box.selectAll();
    QTest::keyClick(&box, Qt::Key_Delete);
    // Each entry is asked about with its index before any removal, so the indexes run 0 to 3; C is
    // refused, so it stays and ends up unselected.
    EXPECT_EQ(asked, (std::vector<std::string>{"0A20", "1B30", "2C40", "3D50"}));
    EXPECT_EQ(Captions(box), "C");
    EXPECT_EQ(box.count(), 1);
    EXPECT_FALSE(box.item(0)->isSelected());
  }
  {
    TVirtualListBox box;
    box.SetMultiSelect(true);
    FillABCD(box);
    box.item(1)->setSelected(true);
    box.DeleteItems(true);  // the unselected ones go
    EXPECT_EQ(Captions(box), "B");
    box.AllowDelKey = false;
    box.item(0)->setSelected(true);
    // With AllowDelKey false, the key press leaves the selected B in place.
    QTest::keyClick(&box, Qt::Key_Delete);
    EXPECT_EQ(Captions(box), "B");
  }
}

TEST_F(VirtualListBoxTest, PreferredHeightLeavesOneEmptyLine) {
  TVirtualListBox box;
  const int32_t textHeight = box.fontMetrics().height();
  EXPECT_EQ(box.PreferredHeight(), textHeight);
  FillABCD(box);
  // Four entries plus one empty line make five text heights, and an ItemHeight of 20 gives 5 x 20
  // = 100.
  EXPECT_EQ(box.sizeHint().height(), 5 * textHeight);
  box.ItemHeight = 20;
  EXPECT_EQ(box.PreferredHeight(), 100);
}

// Ink of a caption in a part of the grabbed list: how many pixels differ from
// the background, and the darkest grey among them.
struct TInk {
  int Pixels = 0;
  int Darkest = 255;
};

// The background is taken from the rect's bottom-right pixel, so that corner must be free of text.
TInk InkIn(const QImage& AImage, const QRect& ARect) {
  TInk ink;
  const QColor background = AImage.pixelColor(ARect.right(), ARect.bottom());
  for (int y = ARect.top(); y <= ARect.bottom(); ++y)
    for (int x = ARect.left(); x <= ARect.right(); ++x) {
      const QColor c = AImage.pixelColor(x, y);
      if (c == background) continue;
      ++ink.Pixels;
      ink.Darkest = std::min(ink.Darkest, std::min({c.red(), c.green(), c.blue()}));
    }
  return ink;
}

TEST_F(VirtualListBoxTest, DisabledEntriesAreDrawnGreyAndRightAlignedWhenRightToLeft) {
  TVirtualListBox box;
  box.AddItem("Enabled entry", 1, "e", true, 0);
  box.AddItem("Disabled entry", 2, "d", false, 0);
  box.resize(200, box.sizeHint().height() + 2 * box.frameWidth());
  box.show();
  QImage image = box.viewport()->grab().toImage();
  widget_test::SaveScreenshot(box, "virtual_list_box");
  const QRect row0 = box.visualItemRect(box.item(0));
  const QRect row1 = box.visualItemRect(box.item(1));
  // Enabled text is near black, and disabled text is a middle grey between 0x78 and 0x88.
  EXPECT_LT(InkIn(image, row0).Darkest, 0x30);
  const TInk grey = InkIn(image, row1);
  EXPECT_GT(grey.Pixels, 0);
  EXPECT_GE(grey.Darkest, 0x78);
  EXPECT_LE(grey.Darkest, 0x88);

  const int half = row1.width() / 2;
  const QRect left(row1.left(), row1.top(), half, row1.height());
  const QRect right(row1.left() + half, row1.top(), row1.width() - half, row1.height());
  // Left to right, the disabled caption's ink sits mostly in the left half of its row; after
  // switching to right to left, it sits mostly in the right half.
  EXPECT_GT(InkIn(image, left).Pixels, InkIn(image, right).Pixels);
  box.setLayoutDirection(Qt::RightToLeft);
  image = box.viewport()->grab().toImage();
  EXPECT_LT(InkIn(image, left).Pixels, InkIn(image, right).Pixels);
}

}  // namespace
