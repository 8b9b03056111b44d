/*
 * Tests caption wrapping for the multi-line check box and radio button and for the free function
 * WrapCaptionToWidth. The function is driven with a fixed measure of ten pixels a character, and
 * the widget tests take their widths from real font metrics, so the expectations hold for any
 * font. Resizing, changing the font or switching word wrap must rewrap the shown text, while
 * Caption keeps the text as it was set. A wrapped caption must ask for one text height plus two
 * pixels per line.
 */
#include "components/WrappingButtons.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QVBoxLayout>
#include <algorithm>

#include "common/WidgetTestApp.h"

namespace {

class WrappingButtonsTest : public ::testing::Test {
 protected:
  // The TEST below builds no widget, so it needs no fixture.
  void SetUp() override { widget_test::EnsureApp(); }
};

// Each character is 10 pixels wide.
int32_t TenEach(const std::string& s) {
  return static_cast<int32_t>(s.size()) * 10;
}

// Line breaks, including "\r\n" and doubled ones, collapse into one blank. "one two" is 70 pixels
// wide and fits in 80, and adding " three" would not. A word wider than the room, such as
// "longword" in 30, stays whole on its own line.
TEST(WrapCaption, LineBreaksBecomeBlanksAndLongCaptionsWrap) {
  struct Case {
    const char* caption;
    int32_t available;
    const char* shown;
    int32_t lines;
  } cases[] = {
      {"short", 100, "short", 1},
      {"one two three", 80, "one two\nthree", 2},
      {"aa bb cc", 50, "aa bb\ncc", 2},  // exactly as wide as the room wraps
      {"a\r\nb\nc", 1000, "a b c", 1},
      {"a\n\nb", 1000, "a b", 1},
      {"longword x", 30, "longword\nx", 2},
  };
  for (const Case& c : cases) {
    int32_t lines = 0;
    // lines is filled in by the call.
    EXPECT_EQ(WrapCaptionToWidth(c.caption, c.available, TenEach, lines), c.shown) << c.caption;
    EXPECT_EQ(lines, c.lines) << c.caption;
  }
}

template <typename TButton>
void CheckWrapping() {
  TButton box;
  box.show();  // resize events come to shown controls
  const QFontMetrics metrics(box.font());
  const int h = metrics.height();
  const std::string caption = "alpha beta gamma delta epsilon zeta";
  // The width comes from the font, so that at least three lines come out.
  const int word = metrics.horizontalAdvance("epsilon zeta");
  // The room holds "epsilon zeta" plus a margin, narrow enough that the six words need at least
  // three lines.
  box.resize(word + metrics.horizontalAdvance("ww") + 2, 20);
  box.SetCaption(caption);
  const int lines = static_cast<int>(box.text().count('\n')) + 1;
  ASSERT_GE(lines, 3);
  // Each line adds one text height and two pixels.
  EXPECT_EQ(box.sizeHint().height(), lines * h + 2 * lines);
  EXPECT_EQ(box.Caption(), caption);

  // Widening rejoins the caption into one line, and narrowing again restores the same breaks.
  box.resize(2000, box.height());
  EXPECT_EQ(box.text().toStdString(), caption);
  box.resize(word + metrics.horizontalAdvance("ww") + 2, box.height());
  EXPECT_EQ(static_cast<int>(box.text().count('\n')) + 1, lines);

  // With wrap off, typed breaks are shown as they are even at 10 pixels; turning wrap on replaces
  // them with blanks, while Caption keeps the breaks.
  box.SetWordWrap(false);
  box.SetCaption("typed\nbreak");
  box.resize(10, box.height());
  EXPECT_EQ(box.text(), "typed\nbreak");
  box.SetWordWrap(true);
  box.resize(2000, box.height());
  EXPECT_EQ(box.text(), "typed break");
  EXPECT_EQ(box.Caption(), "typed\nbreak");
}

TEST_F(WrappingButtonsTest, CheckBoxAndRadioButtonWrapToTheirWidth) {
  CheckWrapping<TCheckBoxML>();
  CheckWrapping<TRadioButtonML>();
}

TEST_F(WrappingButtonsTest, ThreeLinesAskForThreeTextHeightsAndSix) {
  TCheckBoxML box;
  box.resize(200, 20);
  const QFontMetrics metrics(box.font());
  // Words as wide as the room allows one per line.
  std::string word;
  // The word grows until two of them, with the blank and the button's margin, can no longer share
  // the 200-pixel line.
  while (metrics.horizontalAdvance(QString::fromStdString(word + "m")) <
         200 - metrics.horizontalAdvance("ww") - metrics.horizontalAdvance(" m"))
    word += "m";
  box.SetCaption(word + " " + word + " " + word);
  EXPECT_EQ(box.text().count('\n'), 2);
  EXPECT_EQ(box.sizeHint().height(), 3 * metrics.height() + 6);
  box.SetCaption("fits");
  EXPECT_EQ(box.text(), "fits");
  // A one-line caption asks for the same height as a plain QCheckBox.
  EXPECT_EQ(box.sizeHint().height(), QCheckBox("fits").sizeHint().height());

  // Another font wraps the caption anew: a smaller one joins the lines, the
  // former one breaks them again.
  box.SetCaption(word + " " + word);
  EXPECT_EQ(box.text().count('\n'), 1);
  const QFont normal = box.font();
  QFont small = normal;
  // At a third of the point size both words fit on one line, and the height hint falls back to the
  // base class.
  small.setPointSizeF(normal.pointSizeF() / 3);
  box.setFont(small);
  EXPECT_EQ(box.text().count('\n'), 0);
  EXPECT_EQ(box.sizeHint().height(), box.QCheckBox::sizeHint().height());
  box.setFont(normal);
  EXPECT_EQ(box.text().count('\n'), 1);
  EXPECT_EQ(box.sizeHint().height(), 2 * metrics.height() + 4);
}

TEST_F(WrappingButtonsTest, AWindowWithAWrappedCaptionCanBeNarrowedAndWrapsIntoMoreLines) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* box = new TCheckBoxML(&window);
  auto* radio = new TRadioButtonML(&window);
  layout->addWidget(box);
  layout->addWidget(radio);
  const std::string caption =
      "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda my ny xi omikron pi";
  box->SetCaption(caption);
  radio->SetCaption(caption);
  window.resize(600, 200);
  window.show();
  QApplication::processEvents();
  const auto lines = [](QAbstractButton* AButton) { return AButton->text().count('\n') + 1; };
  const auto wideLines = lines(box);
  EXPECT_EQ(lines(radio), wideLines);

  window.resize(250, 200);
  QApplication::processEvents();
  // The wrapped captions must not hold the window at its wide size.
  EXPECT_EQ(window.width(), 250);
  for (QAbstractButton* button :
       {static_cast<QAbstractButton*>(box), static_cast<QAbstractButton*>(radio)}) {
    EXPECT_LT(button->width(), 250);
    EXPECT_GT(lines(button), wideLines);
    // Each button is tall enough for all of its lines.
    EXPECT_GE(button->height(), lines(button) * QFontMetrics(button->font()).height());
  }
  widget_test::SaveScreenshot(window, "wrapping_buttons_narrowed");

  window.resize(600, 200);
  QApplication::processEvents();
  // Widening again restores the line count of the wide layout.
  EXPECT_EQ(lines(box), wideLines);
}

}  // namespace
