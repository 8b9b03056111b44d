/*
 * Measures, sizes and places widgets that are built in code, and picks and sizes a monospace font.
 * Most routines read sizes through ControlSize, so a widget never resized is first given its size
 * hint. TControlArranger keeps a pen position (CurrentLeft, CurrentTop) and the extent of what it
 * last placed (LastWidth, LastHeight). AddBelow and AddRight move the pen past that extent plus
 * one spacing only when the extent is above 0, so the first control after SetPosition or SetOrigin
 * lands exactly at the pen. Rows are centred vertically within their tallest control.
 */
#include "components/LayoutHelpers.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <limits>

#include "foundation/QStringConv.h"

namespace {

// The order is the order of preference: the first name here that is installed wins, whatever order
// the installed families come in.
const char* const kMonospaceFonts[] = {"Consolas",
                                       "Lucida Console",
                                       "Courier New",
                                       "Menlo",
                                       "Andale Mono",
                                       "Courier 10 Pitch",
                                       "Courier 10 Pitch BT",
                                       "Courier 10 Pitch BT Roman",
                                       "Liberation Mono",
                                       "FreeMono",
                                       "Courier"};

// Width of the caption as shown: in buttons and group boxes "&" marks a mnemonic.
int32_t CaptionWidth(const QWidget* AControl, const QFont& AFont) {
  // Button and group box captions lose their mnemonic ampersands before measuring. Label and line
  // edit texts are measured as stored, and any other widget is measured by its window title.
  const QFontMetrics fm(AFont);
  if (auto* b = qobject_cast<const QAbstractButton*>(AControl))
    return fm.horizontalAdvance(ShownCaption(b->text()));
  if (auto* g = qobject_cast<const QGroupBox*>(AControl))
    return fm.horizontalAdvance(ShownCaption(g->title()));
  if (auto* l = qobject_cast<const QLabel*>(AControl)) return fm.horizontalAdvance(l->text());
  if (auto* e = qobject_cast<const QLineEdit*>(AControl)) return fm.horizontalAdvance(e->text());
  return fm.horizontalAdvance(AControl->windowTitle());
}

}  // namespace

QString ShownCaption(const QString& ACaption) {
  QString s;
  // An "&" with a character after it is dropped and that character is kept unchecked, so "A&&B"
  // gives "A&B" and "&File" gives "File". A trailing "&" stays.
  for (qsizetype i = 0; i < ACaption.size(); ++i) {
    if (ACaption[i] == '&' && i + 1 < ACaption.size()) ++i;
    s += ACaption[i];
  }
  return s;
}

QSize ControlSize(QWidget* AControl) {
  // Qt sets WA_Resized once resize or setGeometry is called, so a widget without it still has its
  // default size. An invalid hint leaves the size as it is.
  if (!AControl->testAttribute(Qt::WA_Resized)) {
    const QSize hint = AControl->sizeHint();
    if (hint.isValid()) AControl->resize(hint);
  }
  return AControl->size();
}

int32_t FontSizeForTextHeight(const std::string& AFontName, int32_t AHeight) {
  QFont font(ToQString(AFontName));
  // Point sizes are tried from 1 upward until the line height reaches the target. For example, if
  // 11pt gives 15 pixels and 12pt gives 16, a target of 16 returns 12.
  for (int32_t size = 1; size < kMaxFontSizeForTextHeight; ++size) {
    font.setPointSize(size);
    if (QFontMetrics(font).height() >= AHeight) return size;
  }
  return kMaxFontSizeForTextHeight;
}

std::string GetMonospaceFontNameFrom(const TStrArray& AInstalled, const std::string& ADefault) {
  for (const char* name : kMonospaceFonts)
    if (std::find(AInstalled.begin(), AInstalled.end(), name) != AInstalled.end()) return name;
  return ADefault;
}

std::string GetMonospaceFontName(const std::string& ADefault) {
  TStrArray installed;
  for (const QString& family : QFontDatabase::families()) installed.push_back(FromQString(family));
  return GetMonospaceFontNameFrom(installed, ADefault);
}

void SetMonospaceFont(QWidget* AMemo) {
  // NoValueMarker is passed as the default, so getting it back means no listed font is installed;
  // the widget's font is then left unchanged.
  const std::string name = GetMonospaceFontName(NoValueMarker);
  if (!AMemo || name == NoValueMarker) return;
  QFont font = AMemo->font();
  font.setFamily(ToQString(name));
  AMemo->setFont(font);
}

void ApplyMonospaceFont(QWidget* AReference, QWidget* AMemo1, QWidget* AMemo2, QWidget* AControl1,
                        QWidget* AControl2, QWidget* AControl3) {
  const std::string name = GetMonospaceFontName(NoValueMarker);
  if (name == NoValueMarker || !AReference) return;
  // The size is the smallest one whose line height reaches the reference font's height. Only
  // family and point size change on each non-null widget; its other font attributes stay.
  const int32_t size = FontSizeForTextHeight(name, QFontMetrics(AReference->font()).height());
  for (QWidget* w : {AMemo1, AMemo2, AControl1, AControl2, AControl3}) {
    if (!w) continue;
    QFont font = w->font();
    font.setFamily(ToQString(name));
    font.setPointSize(size);
    w->setFont(font);
  }
}

std::string GetInstalledFontFileName(const std::string&) {
  return "NOT IMPLEMENTED";
}

void HideSurplusMenuDividers(QMenu* AMenu) {
  if (!AMenu) return;
  // One pass shows a divider only when a visible item came after the previous divider. This hides
  // leading and repeated dividers, and actions whose text is "-" count as dividers too.
  bool itemSinceDivider = false;
  QAction* lastShownDivider = nullptr;
  for (QAction* a : AMenu->actions()) {
    if (a->isSeparator() || a->text() == QLatin1String("-")) {
      a->setVisible(itemSinceDivider);
      if (itemSinceDivider) lastShownDivider = a;
      itemSinceDivider = false;
    } else if (a->isVisible()) {
      itemSinceDivider = true;
    }
  }
  // A shown divider with no visible item after it is the trailing one. For [div, A, div, div, B,
  // div] the first and third are hidden in the loop, and the fourth is hidden here.
  if (!itemSinceDivider && lastShownDivider) lastShownDivider->setVisible(false);
}

int32_t MaxControlHeight(QWidget* C1, QWidget* C2, QWidget* C3, QWidget* C4, QWidget* C5) {
  // The first control seeds the height. Each later one replaces it when it is at least as tall,
  // and null controls are skipped, so all null gives 0.
  int32_t h = C1 ? std::max(0, ControlSize(C1).height()) : 0;
  for (QWidget* c : {C2, C3, C4, C5})
    if (c && ControlSize(c).height() >= h) h = c->height();
  return h;
}

int32_t MaxHeightOfControls(const TControlArray& AControls) {
  int32_t h = 0;
  for (QWidget* c : AControls)
    if (c) h = std::max(h, ControlSize(c).height());
  return h;
}

int32_t MinTopOfControls(const TControlArray& AControls) {
  int32_t top = std::numeric_limits<int32_t>::max();
  for (QWidget* c : AControls)
    if (c) top = std::min(top, c->y());
  return top;
}

int32_t FitControlWidthToCaption(QWidget* AControl, const QFont& ACanvasFont, int32_t AMinWidth,
                                 int32_t APadding) {
  if (!AControl) return 0;
  const int32_t textWidth = CaptionWidth(AControl, ACanvasFont);
  // A check box is not resized; only the estimate is returned. Other widgets are resized at their
  // current height, and their width is read back because Qt clamps resize to the minimum and
  // maximum widths.
  if (qobject_cast<QCheckBox*>(AControl)) return std::max(AMinWidth, textWidth + 25);
  const int32_t width = std::max(AMinWidth, textWidth + 2 * APadding);
  AControl->resize(width, ControlSize(AControl).height());
  if (qobject_cast<QPushButton*>(AControl)) return width;
  return AControl->width();
}

void CenterControlsVertically(const TControlArray& AControls) {
  // Controls are centred in a band starting at the topmost top and as high as the tallest control.
  // Controls already that tall are not moved: with tops 10 and 12 and heights 20 and 30, the
  // shorter moves to 15.
  const int32_t h = MaxHeightOfControls(AControls);
  const int32_t top = MinTopOfControls(AControls);
  for (QWidget* c : AControls)
    if (c && c->height() != h) c->move(c->x(), top + (h - c->height()) / 2);
}

void StackVisibleControls(QWidget* C1, QWidget* C2, QWidget* C3, QWidget* C4, QWidget* C5,
                          QWidget* C6) {
  int32_t y = 0;
  for (QWidget* c : {C1, C2, C3, C4, C5, C6}) {
    // Only explicitly hidden widgets are skipped. Each stacked widget keeps its x.
    if (!c || c->isHidden()) continue;
    c->move(c->x(), y);
    y += ControlSize(c).height();
  }
}

void SetCheckedSilently(QWidget* AControl, bool AChecked) {
  if (!qobject_cast<QCheckBox*>(AControl) && !qobject_cast<QRadioButton*>(AControl)) return;
  auto* button = static_cast<QAbstractButton*>(AControl);
  // The blocker holds the button's signals until the end of scope, so setChecked emits no toggled
  // signal.
  const QSignalBlocker block(button);
  button->setChecked(AChecked);
}

void SetEditTextShowingStart(QWidget* AEdit, const QString& AText) {
  auto* edit = qobject_cast<QLineEdit*>(AEdit);
  // The combo box test comes first. A non-editable combo box has no line edit, so the cursor step
  // is skipped for it.
  if (auto* box = qobject_cast<QComboBox*>(AEdit)) {
    box->setEditText(AText);
    edit = box->lineEdit();
  } else if (edit) {
    edit->setText(AText);
  }
  if (edit) edit->setCursorPosition(0);
}

// ---- TControlArranger ----

void TControlArranger::SetPosition(int32_t ALeft, int32_t ATop) {
  // Zeroing the last extent makes the next AddBelow or AddRight place the control at this position
  // instead of past it.
  CurrentLeft = ALeft;
  CurrentTop = ATop;
  LastWidth = 0;
  LastHeight = 0;
}

void TControlArranger::ResetPosition() {
  SetPosition(OriginLeft, OriginTop);
}

void TControlArranger::ReturnToLeft() {
  // LastHeight is kept, so the next AddBelow still moves below the row just finished.
  CurrentLeft = OriginLeft;
  LastWidth = 0;
}

// Only the origin changes; the pen moves there on ResetPosition.
void TControlArranger::SetOrigin(int32_t ALeft, int32_t ATop) {
  OriginLeft = ALeft;
  OriginTop = ATop;
  LastWidth = 0;
  LastHeight = 0;
}

int32_t TControlArranger::GetNextTop() const {
  // Unlike AddBelow, this adds the spacing even when nothing has been placed.
  return CurrentTop + LastHeight + SpacingVertical;
}

void TControlArranger::AddSectionSpace() {
  // Integer division: with the default 18, a half section adds 9 and a third adds 6.
  CurrentTop += SectionSpacingVertical;
}
void TControlArranger::AddHalfSectionSpace() {
  CurrentTop += SectionSpacingVertical / 2;
}
void TControlArranger::AddThirdSectionSpace() {
  CurrentTop += SectionSpacingVertical / 3;
}

void TControlArranger::PlaceAt(QWidget* AControl, int32_t ALeft, int32_t ATop) {
  if (!AControl) return;
  // The placed size becomes the last extent, but the pen itself does not move; AddBelow and
  // AddRight advance it.
  const QSize size = ControlSize(AControl);
  AControl->move(ALeft, ATop);
  LastHeight = size.height();
  LastWidth = size.width();
}

void TControlArranger::AddBelow(QWidget* AControl) {
  if (!AControl) return;
  // Pen top 10, last height 20 and spacing 7 place the control at top 37.
  if (LastHeight > 0) CurrentTop += LastHeight + SpacingVertical;
  PlaceAt(AControl, CurrentLeft, CurrentTop);
}

void TControlArranger::AddBelowMany(std::initializer_list<QWidget*> AControls) {
  for (QWidget* c : AControls) AddBelow(c);
}

void TControlArranger::AddRight(QWidget* AControl) {
  if (!AControl) return;
  if (LastWidth > 0) CurrentLeft += LastWidth + SpacingHorizontal;
  PlaceAt(AControl, CurrentLeft, CurrentTop);
}

void TControlArranger::PlaceRow(std::initializer_list<QWidget*> AControls) {
  // Each control is offset by half the height it lacks: heights 20 and 30 put the shorter one 5
  // lower. PlaceAt's per-control extents are overwritten after the loop.
  const int32_t h = MaxHeightOfControls(AControls);
  int32_t x = CurrentLeft;
  for (QWidget* control : AControls) {
    if (!control) continue;
    const QSize size = ControlSize(control);
    PlaceAt(control, x, CurrentTop + (h - size.height()) / 2);
    x += size.width() + SpacingHorizontal;
  }
  LastHeight = h;
  LastWidth = x;
}

void TControlArranger::AddRow(QWidget* C1, QWidget* C2, QWidget* C3, QWidget* C4, QWidget* C5) {
  if (LastHeight > 0) CurrentTop += LastHeight + SpacingVertical;
  PlaceRow({C1, C2, C3, C4, C5});
}

void TControlArranger::AddRowRight(QWidget* C1, QWidget* C2, QWidget* C3, QWidget* C4,
                                   QWidget* C5) {
  if (LastWidth > 0) CurrentLeft += LastWidth + SpacingHorizontal;
  PlaceRow({C1, C2, C3, C4, C5});
}

void TControlArranger::AddButtonBelow(QWidget* AButton) {
  // The width is fitted before placing, so the recorded LastWidth is the fitted one.
  FitButtonWidth(AButton);
  AddBelow(AButton);
}

void TControlArranger::AddButtonRow(QWidget* B1, QWidget* B2, QWidget* B3, QWidget* B4,
                                    QWidget* B5) {
  for (QWidget* b : {B1, B2, B3, B4, B5})
    if (b) FitButtonWidth(b);
  AddRow(B1, B2, B3, B4, B5);
}

int32_t TControlArranger::FitButtonWidth(QWidget* AControl) {
  return FitControlWidthToCaption(AControl, MeasureFont, ButtonMinWidth, ButtonPadding);
}

void TControlArranger::LineUpButtons(QWidget* B1, QWidget* B2, QWidget* B3, QWidget* B4,
                                     QWidget* B5) {
  // The first non-null button keeps its position. Each later one moves just right of the previous
  // with one spacing and keeps its own y; nulls do not break the chain.
  QWidget* previous = nullptr;
  for (QWidget* b : {B1, B2, B3, B4, B5}) {
    if (!b) continue;
    FitButtonWidth(b);
    if (previous) b->move(previous->x() + previous->width() + SpacingHorizontal, b->y());
    previous = b;
  }
}

void TControlArranger::StretchToParentWidth(QWidget* AControl, bool AWithMargin) {
  QWidget* parent = AControl ? AControl->parentWidget() : nullptr;
  if (!parent) return;
  int32_t w = parent->width();
  // Inside a scroll area: the width of its view without the vertical scroll bar.
  QWidget* viewport = parent->parentWidget();
  auto* area = viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
  if (area && area->widget() == parent) w = area->width() - 2 * area->frameWidth();
  // With a margin, CurrentLeft serves as both left and right margin: a width of 400 and
  // CurrentLeft 10 give x 10 and width 380.
  const int32_t height = ControlSize(AControl).height();
  if (AWithMargin)
    AControl->setGeometry(CurrentLeft, AControl->y(), w - 2 * CurrentLeft, height);
  else
    AControl->setGeometry(0, AControl->y(), w, height);
}
