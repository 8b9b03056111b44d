/*
 * Tests the layout helpers: a TControlArranger that places child widgets below or beside the last
 * one with a 7-pixel spacing, builds rows centred on their tallest control and fits buttons to
 * captions measured in its own MeasureFont. Free functions are tested alongside it for heights,
 * tops, centring, stacking, silent checking, menu dividers and monospace font choice. Each test
 * makes its controls as children of the fixture's parent widget, so they are deleted with it, and
 * the application object must exist before that parent is built.
 */
#include "components/LayoutHelpers.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <limits>
#include <memory>

#include "common/WidgetTestApp.h"

namespace {

class LayoutHelpersTest : public ::testing::Test {
 protected:
  // A child of the parent with a known size.
  QWidget* Box(int w, int h) {
    auto* b = new QWidget(&parent);
    b->resize(w, h);
    return b;
  }
  QPushButton* Button(const char* text) {
    auto* b = new QPushButton(QString::fromLatin1(text), &parent);
    // The 10-pixel width shows afterwards whether a fitting call resized the button.
    b->resize(10, 25);
    return b;
  }

  // Members are initialised in declaration order, so EnsureApp runs before the QWidget below is
  // constructed, which needs an application.
  bool appReady = (widget_test::EnsureApp(), true);  // before the widgets
  QWidget parent;
};

TEST_F(LayoutHelpersTest, BelowStartsWithoutGapAndSpacesTheNext) {
  TControlArranger a;
  QWidget* c1 = Box(50, 20);
  QWidget* c2 = Box(60, 30);
  QWidget* c3 = Box(60, 10);
  a.AddBelow(c1);
  a.AddBelow(c2);
  EXPECT_EQ(c1->pos(), QPoint(0, 0));
  // The second control goes below the first: its 20 pixels of height plus the 7-pixel spacing give
  // 27.
  EXPECT_EQ(c2->pos(), QPoint(0, 27));
  EXPECT_EQ(a.GetNextTop(), 27 + 30 + 7);
  a.ResetPosition();
  a.AddBelow(c3);
  EXPECT_EQ(c3->pos(), QPoint(0, 0));  // the last size was forgotten
  a.SetPosition(5, 100);
  a.AddBelow(c3);
  EXPECT_EQ(c3->pos(), QPoint(5, 100));

  // The three section spaces add 18, then 9, then 6 to CurrentTop, as the running totals show.
  const int before = a.CurrentTop;
  a.AddSectionSpace();
  EXPECT_EQ(a.CurrentTop, before + 18);
  a.AddHalfSectionSpace();
  EXPECT_EQ(a.CurrentTop, before + 27);
  a.AddThirdSectionSpace();
  EXPECT_EQ(a.CurrentTop, before + 33);
}

TEST_F(LayoutHelpersTest, RightAndReturnToLeft) {
  TControlArranger a;
  // ResetPosition after SetOrigin moves the current position to the origin, so the first control
  // lands at (10, 0).
  a.SetOrigin(10, 0);
  a.ResetPosition();
  QWidget* c1 = Box(50, 20);
  QWidget* c2 = Box(40, 30);
  QWidget* c3 = Box(40, 10);
  a.AddBelow(c1);
  a.AddRight(c2);
  // Placing to the right adds the last width and the spacing: 10 + 50 + 7 = 67, on the same top.
  EXPECT_EQ(c2->pos(), QPoint(10 + 50 + 7, 0));
  a.ReturnToLeft();
  EXPECT_EQ(a.LastWidth, 0);
  a.AddBelow(c3);  // still below the last control, back at the origin's left
  // The top comes from the last height, that of c2: 0 + 30 + 7 = 37.
  EXPECT_EQ(c3->pos(), QPoint(10, 30 + 7));
}

TEST_F(LayoutHelpersTest, RowsCentreVerticallyAndEndWithTheRightEdge) {
  TControlArranger a;
  a.SetPosition(4, 0);
  QWidget* first = Box(30, 10);
  QWidget* tall = Box(40, 23);
  QWidget* low = Box(50, 19);
  a.AddBelow(first);
  a.AddRow(tall, low);
  // The row starts below first: 0 + 10 + 7 = 17; low is centred on tall by (23 - 19) / 2 = 2.
  EXPECT_EQ(tall->pos(), QPoint(4, 17));
  EXPECT_EQ(low->pos(), QPoint(4 + 40 + 7, 17 + 2));
  EXPECT_EQ(a.LastHeight, 23);
  EXPECT_EQ(a.LastWidth, 4 + 40 + 7 + 50 + 7);  // absolute, with the trailing spacing
  EXPECT_EQ(a.CurrentLeft, 4);
  EXPECT_EQ(a.CurrentTop, 17);

  // A row to the right starts after LastWidth, which after a row is absolute.
  QWidget* r1 = Box(20, 23);
  QWidget* r2 = Box(20, 23);
  a.AddRowRight(r1, r2);
  // 119 is the current left 4 plus LastWidth 108 plus the 7-pixel spacing.
  EXPECT_EQ(r1->pos(), QPoint(4 + 108 + 7, 17));
  EXPECT_EQ(a.CurrentLeft, 4 + 108 + 7);

  // A nil in the middle takes no room.
  a.SetPosition(0, 0);
  QWidget* x = Box(10, 5);
  QWidget* y = Box(10, 5);
  a.AddRow(x, y, nullptr, first);
  // Skipping the nil, first follows x and y: 10 + 7 + 10 + 7 = 34.
  EXPECT_EQ(first->pos(), QPoint(34, 0));
}

TEST_F(LayoutHelpersTest, ButtonsAreFittedInTheMeasuringFont) {
  TControlArranger a;
  a.MeasureFont.setPixelSize(12);
  const QFontMetrics fm(a.MeasureFont);
  QPushButton* shortButton = Button("OK");
  QPushButton* longButton = Button("Apply all the changes now");
  QFont huge = longButton->font();
  huge.setPixelSize(40);  // the control's own font does not count
  longButton->setFont(huge);
  // A fitted width is the caption's advance plus 26, but never less than 75, so "OK" gets the
  // minimum and the long caption its own width.
  ASSERT_LT(fm.horizontalAdvance("OK") + 26, 75);
  const int longWidth = fm.horizontalAdvance("Apply all the changes now") + 26;
  ASSERT_GT(longWidth, 75);
  EXPECT_EQ(a.FitButtonWidth(shortButton), 75);
  EXPECT_EQ(shortButton->width(), 75);
  EXPECT_EQ(a.FitButtonWidth(longButton), longWidth);
  EXPECT_EQ(longButton->width(), longWidth);
  auto* mnemonic = Button("&Apply all the changes now");
  // The ampersand of a mnemonic is not measured, so the width equals that of the plain caption.
  EXPECT_EQ(a.FitButtonWidth(mnemonic), longWidth);

  // Line-up: the first non-nil keeps its place, the next follows at 7.
  longButton->move(30, 9);
  shortButton->move(0, 50);
  a.LineUpButtons(nullptr, longButton, shortButton, nullptr, nullptr);
  EXPECT_EQ(longButton->pos(), QPoint(30, 9));
  // The follower keeps its own top of 50 and only takes the x after the leader's width and the
  // spacing.
  EXPECT_EQ(shortButton->pos(), QPoint(30 + longWidth + 7, 50));

  // A button row fits first, then places.
  a.SetPosition(0, 0);
  QPushButton* b1 = Button("OK");
  QPushButton* b2 = Button("Cancel");
  a.AddButtonRow(b1, b2);
  // b1 is fitted to the 75-pixel minimum before placing, so b2 starts at 75 + 7.
  EXPECT_EQ(b2->x(), 75 + 7);
}

TEST_F(LayoutHelpersTest, CheckBoxesAreMeasuredButNotResized) {
  QFont font;
  font.setPixelSize(12);
  auto* box = new QCheckBox("Show the hidden files", &parent);
  box->resize(33, 20);
  const int tw = QFontMetrics(font).horizontalAdvance("Show the hidden files");
  // For a check box the result is the caption advance plus 25, or the third argument when that is
  // larger, while the box itself keeps its 33-pixel width.
  EXPECT_EQ(FitControlWidthToCaption(box, font, 10, 13), tw + 25);
  EXPECT_EQ(box->width(), 33);
  EXPECT_EQ(FitControlWidthToCaption(box, font, 500, 13), 500);
  auto* label = new QLabel("Name", &parent);
  label->setMaximumWidth(60);  // other controls return their resulting width
  EXPECT_EQ(FitControlWidthToCaption(label, font, 100, 13), 60);
}

TEST_F(LayoutHelpersTest, StretchToParentWidth) {
  parent.resize(300, 200);
  TControlArranger a;
  a.SetPosition(12, 40);
  QWidget* c = Box(10, 20);
  c->move(0, 40);
  // With margins the control keeps CurrentLeft 12 on both sides and its own top and height;
  // without them it spans the parent from 0.
  a.StretchToParentWidth(c, true);
  EXPECT_EQ(c->geometry(), QRect(12, 40, 300 - 24, 20));
  a.StretchToParentWidth(c, false);
  EXPECT_EQ(c->geometry(), QRect(0, 40, 300, 20));

  QScrollArea area;
  area.resize(250, 100);
  auto* content = new QWidget;
  content->resize(500, 900);  // wider than the view
  area.setWidget(content);
  auto* inner = new QWidget(content);
  inner->resize(10, 20);
  a.StretchToParentWidth(inner, false);
  // Inside a scroll area the visible width counts, not the 500-pixel content: 250 less the frame
  // on both sides.
  EXPECT_EQ(inner->width(), 250 - 2 * area.frameWidth());
}

TEST_F(LayoutHelpersTest, HeightsTopsCentringAndStacking) {
  QWidget* c20 = Box(10, 20);
  EXPECT_EQ(MaxControlHeight(nullptr, c20), 20);
  EXPECT_EQ(MaxControlHeight(nullptr), 0);
  EXPECT_EQ(MaxHeightOfControls({}), 0);
  // With only nils no top is seen, so the result stays at the largest int32_t.
  EXPECT_EQ(MinTopOfControls({nullptr}), std::numeric_limits<int32_t>::max());

  QWidget* a = Box(10, 23);
  QWidget* b = Box(10, 19);
  a->move(3, 10);
  b->move(50, 14);
  CenterControlsVertically({a, nullptr, b});
  EXPECT_EQ(a->pos(), QPoint(3, 10));
  // The tallest control a stays put; b is centred on it: 10 + (23 - 19) / 2 = 12.
  EXPECT_EQ(b->pos(), QPoint(50, 12));

  QWidget* s1 = Box(10, 5);
  QWidget* hidden = Box(10, 50);
  hidden->hide();
  QWidget* s3 = Box(10, 7);
  hidden->move(0, 99);
  StackVisibleControls(s1, nullptr, hidden, s3);
  EXPECT_EQ(s1->y(), 0);
  EXPECT_EQ(hidden->y(), 99);
  // The hidden control is neither moved nor counted, and s3 sits right under s1 with no spacing.
  EXPECT_EQ(s3->y(), 5);

  // A control never given a size is placed with its size hint.
  auto* label = new QLabel("Some text", &parent);
  EXPECT_EQ(ControlSize(label), label->sizeHint());
}

TEST_F(LayoutHelpersTest, SetCheckedSilentlyFiresNothing) {
  auto* box = new QCheckBox("x", &parent);
  auto* radio = new QRadioButton("y", &parent);
  QSignalSpy boxToggled(box, &QCheckBox::toggled);
  QSignalSpy boxState(box, &QCheckBox::stateChanged);
  QSignalSpy radioToggled(radio, &QRadioButton::toggled);
  SetCheckedSilently(box, true);
  SetCheckedSilently(radio, true);
  EXPECT_TRUE(box->isChecked());
  EXPECT_TRUE(radio->isChecked());
  EXPECT_EQ(boxToggled.count() + boxState.count() + radioToggled.count(), 0);
  // One toggled signal here shows the blocking ended with SetCheckedSilently.
  box->setChecked(false);  // the signals are connected again
  EXPECT_EQ(boxToggled.count(), 1);
  QPushButton* button = Button("z");
  button->setCheckable(true);
  SetCheckedSilently(button, true);
  // A checkable push button is left unchecked: only check boxes and radio buttons are set.
  EXPECT_FALSE(button->isChecked());
}

TEST_F(LayoutHelpersTest, SurplusMenuDividersAreHidden) {
  struct Case {
    std::vector<std::string> items;  // "-" a divider, "~X" a hidden item
    std::vector<bool> visible;
  } cases[] = {
      {{"A", "-", "-", "B", "-"}, {true, true, false, true, false}},
      {{"-", "A"}, {false, true}},
      {{"A", "-", "~B"}, {true, false, false}},
      {{"A", "-", "~B", "C"}, {true, true, false, true}},
  };
  for (const Case& c : cases) {
    QMenu menu;
    for (const std::string& item : c.items) {
      if (item == "-") {
        menu.addSeparator();
      } else {
        // The bool from the tilde test converts to 0 or 1, so substr drops a leading "~" and
        // nothing else.
        QAction* a = menu.addAction(QString::fromStdString(item.substr(item[0] == '~')));
        a->setVisible(item[0] != '~');
      }
    }
    // Expected: leading, trailing and repeated dividers are hidden, and so is one followed only by
    // hidden items.
    HideSurplusMenuDividers(&menu);
    std::vector<bool> visible;
    for (QAction* a : menu.actions()) visible.push_back(a->isVisible());
    EXPECT_EQ(visible, c.visible) << c.items.size();
  }
}

TEST_F(LayoutHelpersTest, MonospaceFontChoice) {
  // FreeMono is passed over while Liberation Mono is taken, so the result does not simply follow
  // list order.
  EXPECT_EQ(GetMonospaceFontNameFrom({"DejaVu Sans", "FreeMono", "Liberation Mono"}, "x"),
            "Liberation Mono");
  EXPECT_EQ(GetMonospaceFontNameFrom({"Courier New", "Arial"}, "x"), "Courier New");
  EXPECT_EQ(GetMonospaceFontNameFrom({"DejaVu Sans"}, "Fallback"), "Fallback");
  // Whole names, case-sensitive.
  EXPECT_EQ(GetMonospaceFontNameFrom({"liberation mono", "Courier New Bold", "Menlo2"}, "d"), "d");
  EXPECT_EQ(GetInstalledFontFileName("DejaVu Sans"), "NOT IMPLEMENTED");

  const std::string name = GetMonospaceFontName(NoValueMarker);
  QPlainTextEdit memo(&parent);
  QLabel reference("Reference", &parent);
  ApplyMonospaceFont(&reference, &memo, nullptr, nullptr, nullptr, nullptr);
  // When no monospace font is found the marker comes back and the font checks are skipped.
  if (name != NoValueMarker) {
    EXPECT_EQ(memo.font().family().toStdString(), name);
    // The memo gets the point size whose text height matches the reference label's.
    EXPECT_EQ(memo.font().pointSize(),
              FontSizeForTextHeight(name, QFontMetrics(reference.font()).height()));
  }
}

TEST_F(LayoutHelpersTest, FontSizeForTextHeightCountsUpAndStops) {
  const int32_t size = FontSizeForTextHeight("DejaVu Sans", 30);
  QFont font("DejaVu Sans");
  font.setPointSize(size);
  // The result is the smallest size reaching 30 pixels: one point less falls short.
  EXPECT_GE(QFontMetrics(font).height(), 30);
  font.setPointSize(size - 1);
  EXPECT_LT(QFontMetrics(font).height(), 30);
  EXPECT_EQ(FontSizeForTextHeight("DejaVu Sans", 1), 1);
  // A height no size reaches ends at the cap instead of counting forever.
  EXPECT_EQ(FontSizeForTextHeight("DejaVu Sans", 1000000), kMaxFontSizeForTextHeight);
}

}  // namespace
