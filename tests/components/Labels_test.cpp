#include "components/Labels.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QVBoxLayout>

#include "common/WidgetTestApp.h"

namespace {

// Every character 10 pixels wide.
const TTextWidthFunc kTen = [](const std::string& s) {
  return static_cast<int32_t>(UTF8Length(s)) * 10;
};

std::string Chars(size_t n, char c = 'x') {
  return std::string(n, c);
}

TEST(MultiLabelRules, RoomAndShortening) {
  // 200 wide with a 60-pixel centre caption: 100 - 30 - 10.
  EXPECT_EQ(MultiLabelRoom(200, "center", "whatever", kTen), 60);
  // A blank centre counts as none: the room is what the other side leaves.
  EXPECT_EQ(MultiLabelRoom(200, "  ", "abc", kTen), 160);
  EXPECT_EQ(MultiLabelRoom(201, "abcde", "", kTen), 100 - 25 - 10);

  struct Case {
    std::string text;
    TMultiLabelWordWrapType rule;
    int32_t room;
    std::string expected;
  };
  const Case cases[] = {
      {"abcdef", mwtDotsRight, 60, "abcdef"},    // exactly the room: unchanged
      {"abcdefg", mwtDotsRight, 60, "abc..."},   // 30 + 30
      {"abcdefg", mwtDotsRight, 10, "..."},      // room below 11
      {"", mwtDotsRight, 10, "..."},             // whatever the text
      {"/usr/share/icons/a.png", mwtMinimizeFileName, 220, "/usr/share/icons/a.png"},
      // "usr" and "..." are equally wide: the next folder goes too.
      {"/usr/share/icons/a.png", mwtMinimizeFileName, 200, "/.../icons/a.png"},
      {"/usr/share/icons/a.png", mwtMinimizeFileName, 150, "/.../a.png"},
      {"/a-long-folder/x/a.png", mwtMinimizeFileName, 200, "/.../x/a.png"},
      // No path form fits: the shortest one is cut in the middle.
      {"/usr/share/icons/a.png", mwtMinimizeFileName, 90, "/.....png"},
      {"xy", mwtMinimizeFileName, 11, "xy"},  // too short to cut around "..."
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShortenMultiLabelCaption(c.text, c.rule, c.room, kTen), c.expected)
        << c.text << " in " << c.room;
  EXPECT_EQ(MiniMizeName("folder/file.txt", 10, kTen), "folder/file.txt");  // nothing to drop
  EXPECT_EQ(MiniMizeName("a/b/c/file.txt", 120, kTen), "a/.../file.txt");
}

TEST(MultiLabelRules, Layout) {
  // Plain: left at 0, right at the right edge, centre in the middle.
  TMultiLabelLayout l = LayoutMultiLabel(200, "left", mwtNone, "mid", "right", mwtNone, false, kTen);
  EXPECT_EQ(l.LeftEdge.Text, "left");
  EXPECT_EQ(l.LeftEdge.X, 0);
  EXPECT_EQ(l.RightEdge.Text, "right");
  EXPECT_EQ(l.RightEdge.X, 150);
  EXPECT_EQ(l.Center.Text, "mid");
  EXPECT_EQ(l.Center.X, 85);

  // A left caption too wide to sit beside the right one hides the others and
  // is shortened against an empty right caption (room 200 - 10).
  l = LayoutMultiLabel(200, Chars(25), mwtDotsRightAndHideOthers, "mid", "abc", mwtNone, false,
                       kTen);
  EXPECT_EQ(l.LeftEdge.Text, Chars(16) + "...");
  EXPECT_EQ(l.RightEdge.Text, "");
  EXPECT_EQ(l.Center.Text, "");
  // One that fits hides nothing and is shortened against the centre.
  l = LayoutMultiLabel(200, Chars(8), mwtDotsRightAndHideOthers, "mid", "abc", mwtNone, false,
                       kTen);
  EXPECT_EQ(l.LeftEdge.Text, Chars(4) + "...");  // room 100 - 15 - 10 = 75
  EXPECT_EQ(l.RightEdge.Text, "abc");
  EXPECT_EQ(l.Center.Text, "mid");

  // The same rule on the right side.
  l = LayoutMultiLabel(200, "abc", mwtNone, "", Chars(25), mwtDotsRightAndHideOthers, false, kTen);
  EXPECT_EQ(l.LeftEdge.Text, "");
  EXPECT_EQ(l.RightEdge.Text, Chars(16) + "...");
  EXPECT_EQ(l.RightEdge.X, 10);

  // An empty caption with the hide rule pushes nothing away.
  l = LayoutMultiLabel(200, Chars(25), mwtNone, "", "", mwtDotsRightAndHideOthers, false, kTen);
  EXPECT_EQ(l.LeftEdge.Text, Chars(25));

  // Right to left: the left caption stands at the right edge with its own rule.
  l = LayoutMultiLabel(200, Chars(30), mwtDotsRight, "", "ab", mwtNone, true, kTen);
  EXPECT_EQ(l.LeftEdge.Text, "ab");
  EXPECT_EQ(l.LeftEdge.X, 0);
  EXPECT_EQ(l.RightEdge.Text, Chars(14) + "...");  // room 200 - 20 - 10
  EXPECT_EQ(l.RightEdge.X, 30);
}

TEST(ColumnLabelRules, CellsSpanningAndEdges) {
  TStrArray2D cells;
  TBooleanArray2D spanning;
  SplitColumnLabelCaption("", cells, spanning);
  EXPECT_TRUE(cells.empty());
  SplitColumnLabelCaption("ab\tc\n", cells, spanning);
  ASSERT_EQ(cells.size(), 2u);  // the empty last line counts
  EXPECT_EQ(cells[1], TStrArray{""});

  SplitColumnLabelCaption("#CLS#A heading over both\nab\tc\nabcd\tx\ty", cells, spanning);
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0][0], "A heading over both");
  EXPECT_EQ(spanning, (TBooleanArray2D{{true}, {false, false}, {false, false, false}}));
  const TIntArray edges = ColumnLabelEdges(cells, spanning, kTen);
  // The heading does not widen the first column: 40 + 20, then 10 + 20 twice.
  EXPECT_EQ(edges, (TIntArray{60, 90, 120}));
  EXPECT_EQ(ColumnLabelCellX(0, 0, edges), 0);
  EXPECT_EQ(ColumnLabelCellX(1, 0, edges), 60);
  EXPECT_EQ(ColumnLabelCellX(2, 0, edges), 90);
  EXPECT_EQ(ColumnLabelCellX(2, 100, edges), 200);

  struct Case {
    const char* cell;
    const char* text;
    bool bold;
    TColor color;
  };
  const Case cases[] = {
      {"\\b\\cFF0000 word", "word", true, 0x0000FF},
      {"\\c00FF00 two words", "two words", false, 0x00FF00},
      {"\\cXYZ123 text", "text", false, 0},  // no valid colour: black
      {"\\c12345 text", "text", false, 0},   // six characters: no colour code
      {"\\b", "\\b", false, 0},               // codes without a blank stay text
      {"plain \\b", "plain \\b", false, 0},
      {"\\B text", "text", false, 0},  // codes are case-sensitive
  };
  for (const Case& c : cases) {
    const TColumnLabelCell cell = ParseColumnLabelCell(c.cell);
    EXPECT_EQ(cell.Text, c.text) << c.cell;
    EXPECT_EQ(cell.Bold, c.bold) << c.cell;
    EXPECT_EQ(cell.Color, c.color) << c.cell;
  }
}

class LabelWidgetTest : public ::testing::Test {
 protected:
  bool appReady = (widget_test::EnsureApp(), true);
};

// Pixels of an image close to pure red.
int RedPixels(const QImage& AImage) {
  int n = 0;
  for (int y = 0; y < AImage.height(); ++y)
    for (int x = 0; x < AImage.width(); ++x) {
      const QColor c = AImage.pixelColor(x, y);
      n += c.red() > 180 && c.green() < 90 && c.blue() < 90;
    }
  return n;
}

TEST_F(LabelWidgetTest, ColumnLabelHeightsAndFormatting) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* label = new TColumnLabel;
  layout->addWidget(label);
  layout->addStretch();
  window.resize(400, 200);
  window.show();
  const int h = QFontMetrics(label->font()).height();
  EXPECT_EQ(label->sizeHint().height(), 21);
  label->SetCaption("Name:\t\\b\\cFF0000 Quendel\nFolder:\t/usr/share/fonts\n");
  EXPECT_EQ(label->sizeHint().height(), 3 * h);
  window.layout()->activate();
  EXPECT_EQ(label->height(), 3 * h);  // the layout gave it the new height

  label->SetFixedColumnWidth(-5);
  EXPECT_EQ(label->FixedColumnWidth(), 0);

  const QImage plain = label->grab().toImage();
  EXPECT_EQ(RedPixels(plain), 0);  // codes drawn as text
  label->SetFormattingEnabled(true);
  const QImage formatted = label->grab().toImage();
  EXPECT_GT(RedPixels(formatted), 10);
  // The bold red cell does not change the next painting's measures.
  EXPECT_EQ(label->grab().toImage(), formatted);
  widget_test::SaveScreenshot(*label, "column_label");
  window.setLayoutDirection(Qt::RightToLeft);
  widget_test::SaveScreenshot(*label, "column_label_rtl");
}

TEST_F(LabelWidgetTest, MultiLabelShortensAPathAndSwapsSides) {
  TMultiLabel label;
  EXPECT_EQ(label.width(), 200);
  EXPECT_EQ(label.height(), QFontMetrics(label.font()).height());  // auto-sized
  label.resize(260, label.height());
  label.SetCaptionLeft("/usr/share/icons/Adwaita/16x16/places/folder-documents.png");
  label.SetWordWrapLeft(mwtMinimizeFileName);
  label.SetCaptionCenter("");
  label.SetCaptionRight("12 files");
  const TMultiLabelLayout layout = label.Layout();
  EXPECT_EQ(layout.LeftEdge.Text.rfind("/...", 0), 0u) << layout.LeftEdge.Text;
  EXPECT_EQ(layout.RightEdge.Text, "12 files");
  widget_test::SaveScreenshot(label, "multi_label");
  label.setLayoutDirection(Qt::RightToLeft);
  const TMultiLabelLayout rtl = label.Layout();
  EXPECT_EQ(rtl.LeftEdge.Text, "12 files");
  EXPECT_EQ(rtl.RightEdge.Text.rfind("/...", 0), 0u);
  widget_test::SaveScreenshot(label, "multi_label_rtl");
}

}  // namespace
