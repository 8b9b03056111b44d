/*
 * Tests TImageCheckBox by rendering it into an RGB32 image and reading which pixels are pure
 * black: arrow rows per icon size and checked state, square and circle outlines and fills, and
 * which clicks change the state and fire OnChange. The fixture's SetUp makes sure the shared
 * application exists before any widget is built.
 */
#include "components/ImageCheckBox.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <vector>

#include "common/WidgetTestApp.h"

namespace {

class ImageCheckBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { widget_test::EnsureApp(); }
};

bool IsInk(const QImage& AImage, int x, int y) {
  // Only exact black counts as ink, so grey edge pixels never count.
  return AImage.pixelColor(x, y) == QColor(Qt::black);
}

// Per image row with ink: (first x, number of black pixels).
std::vector<std::pair<int, int>> InkRows(const QImage& AImage, std::vector<int>* AYs = nullptr) {
  std::vector<std::pair<int, int>> rows;
  for (int y = 0; y < AImage.height(); ++y) {
    int first = -1, n = 0;
    for (int x = 0; x < AImage.width(); ++x)
      if (IsInk(AImage, x, y)) {
        if (first < 0) first = x;
        ++n;
      }
    // Rows without ink are skipped, so an index into the result is not an image y; pass AYs to get
    // the y of each kept row.
    if (n > 0) {
      rows.push_back({first, n});
      if (AYs) AYs->push_back(y);
    }
  }
  return rows;
}

QImage Grab(TImageCheckBox& ABox) {
  // Converting to RGB32 makes pixelColor compare against opaque black whatever format the grab
  // returns.
  return ABox.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(ImageCheckBoxTest, ArrowRowsShrinkByTwoFromTheIconBox) {
  struct Case {
    int size;
    bool checked;
    std::vector<std::pair<int, int>> rows;
    int firstY;
  } cases[] = {
      {11, false, {{7, 11}, {8, 9}, {9, 7}, {10, 5}, {11, 3}, {12, 1}}, 10},
      {11, true, {{12, 1}, {11, 3}, {10, 5}, {9, 7}, {8, 9}, {7, 11}}, 10},
      {10, false, {{7, 10}, {8, 8}, {9, 6}, {10, 4}, {11, 2}}, 10},
  };
  // Size 11 unchecked gives rows that start at x 7 with 11 pixels, then move one right and lose
  // two each, down to a single pixel at x 12; checked gives the same rows upside down; size 10
  // stops at two pixels after five rows.
  for (const Case& c : cases) {
    TImageCheckBox box;
    box.SetIconSize(c.size);
    box.SetChecked(c.checked);
    // The widget stays 25 by 25 while sizeHint follows the icon, so 11 gives 13 by 13.
    EXPECT_EQ(box.size(), QSize(25, 25));
    std::vector<int> ys;
    EXPECT_EQ(InkRows(Grab(box), &ys), c.rows) << c.size << c.checked;
    ASSERT_FALSE(ys.empty());
    EXPECT_EQ(ys.front(), c.firstY) << c.size << c.checked;
    EXPECT_EQ(box.sizeHint(), QSize(c.size + 2, c.size + 2));
  }
}

TEST_F(ImageCheckBoxTest, SquareSitsInTheIconBox) {
  TImageCheckBox box;
  box.SetIconType(itSquare);
  const QImage open = Grab(box);
  // Outline: the corners of the box at (7, 7) with its far sides at 7 + 11.
  EXPECT_TRUE(IsInk(open, 7, 7));
  EXPECT_TRUE(IsInk(open, 18, 7));
  EXPECT_TRUE(IsInk(open, 7, 18));
  // (12, 12) lies inside the outline and stays blank until checked; (6, 7) is one pixel left of
  // the corner.
  EXPECT_FALSE(IsInk(open, 12, 12));
  EXPECT_FALSE(IsInk(open, 6, 7));
  box.SetChecked(true);
  const QImage filled = Grab(box);
  EXPECT_TRUE(IsInk(filled, 12, 12));
  EXPECT_TRUE(IsInk(filled, 17, 17));
  EXPECT_FALSE(IsInk(filled, 18, 18));
  // Changing the icon type keeps the checked state, so the centre stays filled.
  box.SetIconType(itCircle);
  EXPECT_TRUE(IsInk(Grab(box), 12, 12));
  box.SetChecked(false);
  const QImage ring = Grab(box);
  EXPECT_FALSE(IsInk(ring, 12, 12));
  EXPECT_FALSE(InkRows(ring).empty());
}

TEST_F(ImageCheckBoxTest, LeftClickTogglesAndOnlyRealChangesFire) {
  TImageCheckBox box;
  int changes = 0;
  box.OnChange = [&](TImageCheckBox*) { ++changes; };
  // Setting the value it already has fires no OnChange.
  box.SetChecked(false);
  EXPECT_EQ(changes, 0);
  QTest::mouseClick(&box, Qt::RightButton);
  QTest::mouseClick(&box, Qt::MiddleButton);
  EXPECT_FALSE(box.Checked());
  EXPECT_EQ(changes, 0);
  // A left click at (1, 1), well away from the icon, still toggles.
  QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(1, 1));
  EXPECT_TRUE(box.Checked());
  EXPECT_EQ(changes, 1);
  box.SetIconSize(0);  // a degenerate arrow paints without trouble
  // Changing the icon size fires no OnChange.
  EXPECT_TRUE(InkRows(Grab(box)).empty());
  EXPECT_EQ(changes, 1);
}

}  // namespace
