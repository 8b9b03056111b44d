#include "fonts/widgets/FontListBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <limits>

#include "common/TempFolder.h"
#include "fonts/FontTestEnv.h"
#include "foundation/widgets/ColorTextUtilsQt.h"

namespace {

const char* const kFonts[] = {"DejaVu Sans", "DejaVu Serif", "Liberation Mono"};

class FontListBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box.resize(320, 240);
    box.SetOwnerData(true);
    box.SetShowSubTitle(true);
    box.SetSubTitleFont("DejaVu Sans");
    box.OnData = [this](TFontListBox*, std::string& name, std::string& text, std::string& sub,
                        TFontStyles& styles, int32_t index) {
      ++dataCalls;
      name = kFonts[index % 3];
      text = sample ? sample(index) : "Sample " + std::to_string(index);
      sub = name + " #" + std::to_string(index);
      styles = index % 4 == 3 ? fsBold | fsItalic : 0;
    };
    box.OnSelectFont = [this](TFontListBox*, const std::string& name) { selected.push_back(name); };
  }

  QImage Paint() { return box.grab().toImage(); }
  int32_t H(int32_t i) const { return box.Items()[static_cast<size_t>(i)].Height; }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(&box, key, mods);
  }
  void Click(int32_t y, Qt::KeyboardModifiers mods = Qt::NoModifier,
             Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(box.viewport(), button, mods, QPoint(20, y));
  }
  void Wheel(int delta, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Wheel(QPoint(0, delta), mods);
  }
  void Wheel(QPoint angleDelta, Qt::KeyboardModifiers mods) {
    QWheelEvent ev(QPointF(20, 20), QPointF(20, 20), QPoint(), angleDelta, Qt::NoButton, mods,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(box.viewport(), &ev);
  }
  std::vector<int32_t> SelectedItems() const {
    std::vector<int32_t> s;
    for (int32_t i = 0; i < box.Count(); ++i)
      if (box.Selected(i)) s.push_back(i);
    return s;
  }

  bool appReady = (EnsureFontTestApp<QApplication>(), true);  // before the widget
  TFontListBox box;
  int dataCalls = 0;
  std::function<std::string(int32_t)> sample;
  std::vector<std::string> selected;
};

}  // namespace

TEST_F(FontListBoxTest, CountNeedsOwnerDataButAlwaysClearsSelection) {
  box.SetCount(10);
  box.SelectAll();
  box.SetCount(10);  // unchanged: ignored
  EXPECT_EQ(SelectedItems().size(), 10u);
  box.SetOwnerData(false);
  box.SetCount(5);
  EXPECT_EQ(box.Count(), 10);
  EXPECT_TRUE(SelectedItems().empty());
  EXPECT_EQ(box.ItemIndex(), -1);
}

TEST_F(FontListBoxTest, ResetItemsForgetsItemsOfAnUnchangedCountButKeepsTheScrollPosition) {
  box.SetCount(20);
  Paint();
  box.verticalScrollBar()->setValue(4);
  box.SelectIndex(6, true);
  Paint();
  ASSERT_GT(H(6), 0);
  ASSERT_FALSE(box.Items()[6].FontName.empty());
  box.ResetItems();
  EXPECT_EQ(box.Count(), 20);
  EXPECT_TRUE(SelectedItems().empty());
  EXPECT_EQ(box.ItemIndex(), -1);
  EXPECT_EQ(H(6), 0);
  EXPECT_TRUE(box.Items()[6].FontName.empty());
  EXPECT_EQ(box.TopIndex(), 4);
  // The next paint asks for the items again instead of drawing stale names.
  dataCalls = 0;
  Paint();
  EXPECT_GT(dataCalls, 0);
  EXPECT_GT(H(6), 0);
}

TEST_F(FontListBoxTest, ItemsAsksOnlyForDrawnItemsAndMeasureThem) {
  box.SetCount(3000);
  Paint();
  EXPECT_LT(dataCalls, 20);
  EXPECT_GT(H(0), 0);
  EXPECT_EQ(H(2999), 0);
  // The second paint knows the subtitle's height and estimates how many items
  // fit at the end, measuring from the last item backwards.
  Paint();
  EXPECT_GT(box.FittingCount(), 0);
  EXPECT_GT(H(2999), 0);
  EXPECT_EQ(box.verticalScrollBar()->maximum(), 3000 - box.FittingCount());
}

TEST_F(FontListBoxTest, LineBreaksInTheSampleAddLines) {
  sample = [](int32_t i) { return i == 0 ? "A\nB" : i == 3 ? "A\n" : "A"; };
  box.SetCount(7);
  box.SetShowSubTitle(false);
  Paint();
  QFont font = QApplication::font();
  font.setFamilies({"DejaVu Sans"});
  const int32_t line = QFontMetrics(font, box.viewport()).height();
  EXPECT_EQ(H(6), 8 + line + 8);  // items 0, 3 and 6 are in DejaVu Sans
  EXPECT_EQ(H(0), 8 + 2 * line + 8);
  EXPECT_EQ(H(3), H(0));  // a text ending in LF draws an empty second line
}

TEST_F(FontListBoxTest, SelectionColourFollowsTheBackground) {
  EXPECT_EQ(box.SelectionColor(), 0xFFEBD7u);
  box.SetBackgroundColor(0x202020);
  EXPECT_EQ(box.SelectionColor(), 0x525252u);
  box.SetHighlightColor(0x00FF00);  // not used on a coloured background
  EXPECT_EQ(box.SelectionColor(), 0x525252u);
  box.SetBackgroundColor(0xFFFFFF);
  EXPECT_EQ(box.SelectionColor(), 0x00FF00u);
}

TEST_F(FontListBoxTest, AdjacentSelectedItemsShowALineBetweenThem) {
  box.SetCount(5);
  Paint();
  box.SelectAll();
  const QImage img = Paint();
  auto at = [&](int y) {
    return QColorToColor(img.pixelColor(box.viewport()->x() + 2, box.viewport()->y() + y));
  };
  EXPECT_EQ(at(H(0) - 2), box.SelectionColor());
  EXPECT_EQ(at(H(0) - 1), 0xFFFFFFu);
  EXPECT_EQ(at(H(0)), box.SelectionColor());
}

TEST_F(FontListBoxTest, KeyboardMovesAndExtendsTheSelection) {
  box.SetCount(40);
  Paint();
  Key(Qt::Key_Down);  // from no item, Down reaches the first
  EXPECT_EQ(box.ItemIndex(), 0);
  Key(Qt::Key_Up);
  EXPECT_EQ(box.ItemIndex(), 0);
  Key(Qt::Key_Down);
  Key(Qt::Key_Down, Qt::ControlModifier);  // Ctrl extends, MultiSelect or not
  EXPECT_EQ(SelectedItems(), std::vector<int32_t>({1, 2}));
  EXPECT_EQ(selected, std::vector<std::string>({"DejaVu Sans", "DejaVu Serif", "Liberation Mono"}));
  Key(Qt::Key_End);
  EXPECT_EQ(box.ItemIndex(), 39);
  EXPECT_EQ(SelectedItems(), std::vector<int32_t>({39}));
  EXPECT_GT(box.TopIndex(), 0);
  Key(Qt::Key_Home);
  EXPECT_EQ(box.ItemIndex(), 0);
  EXPECT_EQ(box.TopIndex(), 0);
  const int32_t step = box.PageStep();
  EXPECT_GE(step, 1);
  Key(Qt::Key_PageDown);
  EXPECT_EQ(box.ItemIndex(), step);
  Key(Qt::Key_PageUp);
  EXPECT_EQ(box.ItemIndex(), 0);
  Key(Qt::Key_PageUp);
  EXPECT_EQ(box.ItemIndex(), 0);
  Key(Qt::Key_End);
  Key(Qt::Key_PageDown);  // on the last page: the last item
  EXPECT_EQ(box.ItemIndex(), 39);

  // Ctrl+A and Meta+A select everything even without MultiSelect; Shift+A does not.
  EXPECT_FALSE(box.MultiSelect());
  Key(Qt::Key_A, Qt::ShiftModifier);
  EXPECT_EQ(SelectedItems().size(), 1u);
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(SelectedItems().size(), 40u);
  Key(Qt::Key_Home);
  Key(Qt::Key_A, Qt::MetaModifier);
  EXPECT_EQ(SelectedItems().size(), 40u);

  int keys = 0;
  box.OnKeyDown = [&](TFontListBox*, QKeyEvent*) { ++keys; };
  Key(Qt::Key_X);
  Key(Qt::Key_Down);
  EXPECT_EQ(keys, 2);
}

TEST_F(FontListBoxTest, KeysReportTheFontOfAnItemNotDrawnYet) {
  box.SetCount(200);
  Paint();
  // No paint between the keys: each target is reported before it is drawn.
  for (const Qt::Key key : {Qt::Key_Home, Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_Down,
                            Qt::Key_Down, Qt::Key_End, Qt::Key_PageUp, Qt::Key_Up}) {
    Key(key);
    const std::string expected = kFonts[box.ItemIndex() % 3];
    EXPECT_EQ(box.InitialFontName(), expected) << box.ItemIndex();
    ASSERT_FALSE(selected.empty());
    EXPECT_EQ(selected.back(), expected) << box.ItemIndex();
  }
}

TEST_F(FontListBoxTest, EmptyListIgnoresKeys) {
  Key(Qt::Key_Down);
  Key(Qt::Key_End);
  Key(Qt::Key_PageDown);
  EXPECT_EQ(box.ItemIndex(), -1);
  EXPECT_TRUE(selected.empty());
}

TEST_F(FontListBoxTest, PageStepStaysPositiveWhenAnItemIsTallerThanTheList) {
  box.SetFontSize(150);
  box.resize(320, 100);
  box.SetCount(10);
  Paint();
  ASSERT_GT(H(0), box.viewport()->height());
  EXPECT_EQ(box.PageStep(), 1);
  Key(Qt::Key_Home);
  Key(Qt::Key_PageDown);
  Key(Qt::Key_PageDown);
  EXPECT_EQ(box.ItemIndex(), 2);  // forward, not backward
  Key(Qt::Key_PageUp);
  EXPECT_EQ(box.ItemIndex(), 1);
}

TEST_F(FontListBoxTest, ShrinkingToTopIndexItemsScrollsBackToTheStart) {
  box.SetCount(20);
  Paint();
  box.verticalScrollBar()->setValue(5);
  ASSERT_EQ(box.TopIndex(), 5);
  box.SetCount(5);  // a filter that leaves exactly TopIndex entries
  EXPECT_EQ(box.TopIndex(), 0);
  EXPECT_EQ(box.verticalScrollBar()->value(), 0);
  dataCalls = 0;
  Paint();
  EXPECT_GT(dataCalls, 0);  // the items are drawn, not an empty list
  box.SetCount(8);
  box.verticalScrollBar()->setValue(3);
  box.SetCount(6);  // still beyond TopIndex: the position stays
  EXPECT_EQ(box.TopIndex(), 3);
}

TEST_F(FontListBoxTest, MouseSelectsByItem) {
  box.SetCount(10);
  Paint();
  Click(H(0) + 1);
  EXPECT_EQ(box.ItemIndex(), 1);
  EXPECT_EQ(SelectedItems(), std::vector<int32_t>({1}));
  EXPECT_EQ(box.InitialFontName(), "DejaVu Serif");
  Click(H(0) + H(1) + 1, Qt::ShiftModifier);  // no MultiSelect: a plain click
  EXPECT_EQ(SelectedItems(), std::vector<int32_t>({2}));

  box.SetMultiSelect(true);
  Click(1);
  Click(H(0) + H(1) + 1, Qt::ShiftModifier);  // range from the current item
  EXPECT_EQ(SelectedItems(), std::vector<int32_t>({0, 1, 2}));
  Click(H(0) + H(1) + H(2) + 1, Qt::ControlModifier);  // Ctrl adds
  EXPECT_EQ(SelectedItems(), std::vector<int32_t>({0, 1, 2, 3}));
  EXPECT_EQ(box.ItemIndex(), 3);
  QTest::mousePress(box.viewport(), Qt::RightButton, Qt::NoModifier, QPoint(20, 1));
  QTest::mouseRelease(box.viewport(), Qt::RightButton, Qt::NoModifier, QPoint(20, 1));
  EXPECT_EQ(box.ItemIndex(), 3);  // the right button keeps the selection
  EXPECT_EQ(SelectedItems().size(), 4u);

  box.SetCount(2);
  Paint();
  Click(H(0) + H(1) + 5);  // below the last item
  EXPECT_EQ(box.ItemIndex(), -1);
  EXPECT_TRUE(SelectedItems().empty());
}

TEST_F(FontListBoxTest, WheelScrollsOrChangesTheSize) {
  box.SetCount(30);
  Paint();
  Wheel(-120);
  EXPECT_EQ(box.TopIndex(), 3);
  Wheel(-120);
  Wheel(120);
  EXPECT_EQ(box.TopIndex(), 3);
  Wheel(120);
  Wheel(120);
  EXPECT_EQ(box.TopIndex(), 0);

  EXPECT_EQ(box.FontSize(), 0);
  Wheel(-120, Qt::ControlModifier);  // 0 set by property stays 0
  EXPECT_EQ(box.FontSize(), 0);
  Wheel(120, Qt::ControlModifier);
  EXPECT_EQ(box.FontSize(), 1);
  Wheel(-120, Qt::ControlModifier);
  EXPECT_EQ(box.FontSize(), 1);  // never below 1 by decreasing
  Wheel(120, Qt::ControlModifier);
  Wheel(120, Qt::ControlModifier);
  Wheel(-120, Qt::ControlModifier);
  EXPECT_EQ(box.FontSize(), 2);
}

namespace {

// Wheel events and the whole notches (120 each, positive upwards) they add up to.
struct TWheelCase {
  const char* Name;
  std::vector<QPoint> Deltas;
  int32_t Notches;
};

std::vector<QPoint> Times(int32_t ACount, QPoint ADelta) {
  return std::vector<QPoint>(static_cast<size_t>(ACount), ADelta);
}

const TWheelCase kWheelCases[] = {
    {"ZeroDelta", {QPoint(0, 0)}, 0},
    {"HorizontalOnly", {QPoint(120, 0), QPoint(-120, 0)}, 0},
    {"EightOf15Down", Times(8, QPoint(0, -15)), -1},
    {"EightOf15Up", Times(8, QPoint(0, 15)), 1},
    {"SevenOf15DoNothingYet", Times(7, QPoint(0, -15)), 0},
    {"OneNotchDown", {QPoint(0, -120)}, -1},
    {"OneNotchUp", {QPoint(0, 120)}, 1},
    {"TwoNotchesInOneEvent", {QPoint(0, -240)}, -2},
};

void PrintTo(const TWheelCase& ACase, std::ostream* AOut) {
  *AOut << ACase.Name;
}

class FontListBoxWheelTest : public FontListBoxTest,
                             public ::testing::WithParamInterface<std::tuple<TWheelCase, bool>> {};

}  // namespace

// Each whole notch scrolls three items, or with Ctrl changes the sample size by one;
// the other of the two stays as it was.
TEST_P(FontListBoxWheelTest, ActsOnWholeNotchesOnly) {
  const auto& [wheel, ctrl] = GetParam();
  box.SetCount(30);
  box.SetFontSize(10);
  Paint();
  box.verticalScrollBar()->setValue(6);
  ASSERT_EQ(box.TopIndex(), 6);
  for (const QPoint& delta : wheel.Deltas)
    Wheel(delta, ctrl ? Qt::ControlModifier : Qt::NoModifier);
  EXPECT_EQ(box.TopIndex(), ctrl ? 6 : 6 - 3 * wheel.Notches);
  EXPECT_EQ(box.FontSize(), ctrl ? 10 + wheel.Notches : 10);
}

INSTANTIATE_TEST_SUITE_P(Wheel, FontListBoxWheelTest,
                         ::testing::Combine(::testing::ValuesIn(kWheelCases), ::testing::Bool()),
                         [](const auto& AInfo) {
                           return std::string(std::get<0>(AInfo.param).Name) +
                                  (std::get<1>(AInfo.param) ? "WithCtrl" : "");
                         });

namespace {

// The pixels of AImage inside ARect that differ from ABackground, cut to their bounding box
// and turned to black on white, so that two drawings of one text compare wherever they lie.
QImage Ink(const QImage& AImage, const QRect& ARect, TColor ABackground) {
  QRect box;
  for (int y = ARect.top(); y <= ARect.bottom(); ++y)
    for (int x = ARect.left(); x <= ARect.right(); ++x)
      if (QColorToColor(AImage.pixelColor(x, y)) != ABackground) box |= QRect(x, y, 1, 1);
  QImage mask(box.size(), QImage::Format_Mono);
  mask.fill(0);
  for (int y = 0; y < box.height(); ++y)
    for (int x = 0; x < box.width(); ++x)
      if (QColorToColor(AImage.pixelColor(box.x() + x, box.y() + y)) != ABackground)
        mask.setPixel(x, y, 1);
  return mask;
}

// The ink of one line of text in a font of the given family and size, drawn alone in the
// given colour on the given fill.
QImage ReferenceInk(const std::string& AText, const char* AFamily, int APointSize, TColor AColor,
                    TColor AFill) {
  QFont font = QGuiApplication::font();
  font.setFamilies({AFamily});
  font.setPointSize(APointSize);
  const QFontMetrics fm(font);
  QImage img(fm.horizontalAdvance(QString::fromStdString(AText)) + 40, fm.height() + 20,
             QImage::Format_ARGB32_Premultiplied);
  img.fill(ColorToQColor(AFill));
  QPainter p(&img);
  p.setFont(font);
  p.setPen(ColorToQColor(AColor));
  p.drawText(20, 10 + fm.ascent(), QString::fromStdString(AText));
  p.end();
  return Ink(img, img.rect(), AFill);
}

}  // namespace

// Each row shows its sample in its own font, the subtitle in its font and colour below it,
// and the selected row's text cells in the selection colour.
TEST_F(FontListBoxTest, PicturesEachSampleInItsFontWithTheSubtitleBelow) {
  box.resize(420, 400);
  box.SetFontSize(20);
  box.SetSubTitleFontSize(9);
  const std::string text = "The quick brown fox";
  sample = [&](int32_t) { return text; };
  box.SetCount(3);
  Paint();
  box.SelectIndex(2, true);
  const QImage shot = Paint();
  TTempFolder folder;  // a picture to look at while the test runs, gone afterwards
  ASSERT_TRUE(shot.save(QString::fromStdString(folder / "fontlistbox.png")));
  const QImage img = shot.copy(box.viewport()->geometry());

  QFont font = QGuiApplication::font();
  font.setFamilies({"DejaVu Sans"});
  font.setPointSize(9);
  const int32_t subHeight = QFontMetrics(font, box.viewport()).height();
  ASSERT_NE(box.SelectionColor(), box.BackgroundColor());
  int32_t top = 0;
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TColor fill = i == 2 ? box.SelectionColor() : box.BackgroundColor();
    // Rows: spacing 8, the sample line, spacing 4, the subtitle line, spacing 8.
    const int32_t sampleHeight = H(i) - 8 - 4 - subHeight - 8;
    const QRect sampleRect(0, top + 8, img.width(), sampleHeight);
    const QRect subRect(0, top + 8 + sampleHeight + 4, img.width(), subHeight);
    EXPECT_EQ(Ink(img, sampleRect, fill), ReferenceInk(text, kFonts[i], 20, 0, fill));
    EXPECT_EQ(Ink(img, subRect, fill),
              ReferenceInk(std::string(kFonts[i]) + " #" + std::to_string(i), "DejaVu Sans", 9,
                           0x808080, fill));
    // The sample is black, the subtitle grey (its stems in the full colour), and no cell of a
    // selected row shows the list's background.
    bool black = false, grey = false, background = false;
    for (int y = top; y < top + H(i) - 1; ++y)
      for (int x = 0; x < img.width(); ++x) {
        const TColor c = QColorToColor(img.pixelColor(x, y));
        black = black || (c == 0 && sampleRect.contains(x, y));
        grey = grey || (c == 0x808080u && subRect.contains(x, y));
        background = background || c == 0xFFFFFFu;
      }
    EXPECT_TRUE(black);
    EXPECT_TRUE(grey);
    EXPECT_EQ(background, i != 2);
    top += H(i);
  }
  // Fonts of different shapes give different ink.
  EXPECT_NE(ReferenceInk(text, kFonts[0], 20, 0, 0xFFFFFF),
            ReferenceInk(text, kFonts[2], 20, 0, 0xFFFFFF));
}

TEST_F(FontListBoxTest, RightToLeftPutsLinesAtTheRightEdge) {
  box.SetShowSubTitle(false);
  box.SetCount(1);
  auto inkColumns = [&](const QImage& img) {
    int first = img.width(), last = -1;
    for (int y = box.viewport()->y(); y < box.viewport()->y() + H(0); ++y)
      for (int x = box.viewport()->x(); x < box.viewport()->x() + box.viewport()->width(); ++x)
        if (QColorToColor(img.pixelColor(x, y)) != 0xFFFFFFu) {
          first = std::min(first, x - box.viewport()->x());
          last = std::max(last, x - box.viewport()->x());
        }
    return std::make_pair(first, last);
  };
  Paint();
  const auto ltr = inkColumns(Paint());
  EXPECT_GE(ltr.first, 8);
  EXPECT_LT(ltr.first, 12);
  box.setLayoutDirection(Qt::RightToLeft);
  const auto rtl = inkColumns(Paint());
  EXPECT_LE(rtl.second, box.viewport()->width() - 8);
  EXPECT_GT(rtl.second, box.viewport()->width() - 14);
}

TEST_F(FontListBoxTest, EmptySubtitleFontTakesTheListsOwnFont) {
  box.SetSubTitleFont("");
  box.SetCount(1);
  Paint();
  EXPECT_EQ(box.SubTitleFont(), box.font().family().toStdString());
}

namespace {

struct TSpacingCase {
  const char* Name;
  int32_t Between, Inner;
};

constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

const TSpacingCase kSpacingCases[] = {
    {"BetweenMax", kIntMax, 4},      {"BetweenMin", kIntMin, 4},      {"InnerMax", 8, kIntMax},
    {"InnerMin", 8, kIntMin},        {"BothMax", kIntMax, kIntMax},   {"BothMin", kIntMin, kIntMin},
    {"MaxAndMin", kIntMax, kIntMin}, {"MinAndMax", kIntMin, kIntMax},
    {"BetweenTyped", -100, 4},
};

void PrintTo(const TSpacingCase& ACase, std::ostream* AOut) {
  *AOut << ACase.Name;
}

class FontListBoxSpacingTest : public FontListBoxTest,
                               public ::testing::WithParamInterface<TSpacingCase> {};

}  // namespace

// Spacings at the ends of the int range, as a settings file may hold them, are kept as
// given and painted, measured, scrolled and clicked without any value running over.
TEST_P(FontListBoxSpacingTest, SpacingsAtTheLimitsPaintWithoutOverflow) {
  const TSpacingCase& c = GetParam();
  box.SetSpacingBetweenItems(c.Between);
  box.SetSpacingInItems(c.Inner);
  box.SetCount(30);
  Paint();
  Paint();  // the second paint measures the items at the end for the scroll range
  EXPECT_EQ(box.SpacingBetweenItems(), c.Between);
  EXPECT_EQ(box.SpacingInItems(), c.Inner);
  Click(5);
  Key(Qt::Key_End);
  Paint();
  Key(Qt::Key_PageUp);
  Key(Qt::Key_Home);
  Wheel(-120);
  Paint();
  EXPECT_EQ(box.ItemIndex(), 0);
}

// Items of no height or less still fill the list a pixel each: a paint asks for no
// more items than the list has rows of pixels, the scroll range ends as far back, and
// clicks and selected items land among the items a paint asks for.
TEST_P(FontListBoxSpacingTest, PaintAsksOnlyForTheItemsThatFit) {
  const TSpacingCase& c = GetParam();
  box.SetSpacingBetweenItems(c.Between);
  box.SetSpacingInItems(c.Inner);
  Paint();  // lays the viewport out
  const int32_t h = box.viewport()->height();
  box.SetCount(1000);
  ASSERT_LT(h + 1, box.Count());
  Paint();
  EXPECT_LE(dataCalls, h + 1);
  Paint();  // measures the items at the end
  EXPECT_LE(box.FittingCount(), h);
  dataCalls = 0;
  Paint();
  EXPECT_LE(dataCalls, h + 1);
  const int32_t hit = box.ItemAtY(h - 1);
  EXPECT_GE(hit, 0);
  EXPECT_LE(hit, h);
  box.SelectIndex(500, true);
  EXPECT_LE(box.TopIndex(), 500);
  EXPECT_GE(box.TopIndex() + h, 500);
  EXPECT_EQ(box.SpacingBetweenItems(), c.Between);
  EXPECT_EQ(box.SpacingInItems(), c.Inner);
}

INSTANTIATE_TEST_SUITE_P(Limits, FontListBoxSpacingTest, ::testing::ValuesIn(kSpacingCases),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });
