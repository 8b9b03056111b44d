#include "fonts/widgets/FontListBox.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <limits>

#include "foundation/KelmBasic.h"
#include "foundation/QStringConv.h"
#include "foundation/widgets/ColorTextUtilsQt.h"

namespace {

// Size 0 keeps the application's default size.
QFont ItemFont(const std::string& AName, int32_t ASize, TFontStyles AStyles) {
  QFont f = QGuiApplication::font();
  f.setFamilies({ToQString(AName)});
  if (ASize > 0) f.setPointSize(ASize);
  f.setBold((AStyles & fsBold) != 0);
  f.setItalic((AStyles & fsItalic) != 0);
  return f;
}

// The spacings come from the settings as stored, any int at all. No list is
// taller than a widget may be, so beyond that they look alike; cut to it, the
// sums below stay far inside 64 bits however many items add up.
int64_t UsableSpacing(int32_t ASpacing) {
  return std::clamp<int64_t>(ASpacing, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

// What an item takes of the list when counting how many fill it: spacings may
// make an item 0 px tall or less, drawn where it is, yet it counts a pixel, so
// that painting, hit testing and scrolling reach the list's bottom.
int64_t CountedHeight(int64_t AHeight) {
  return std::max<int64_t>(AHeight, 1);
}

int32_t SaturatedInt(int64_t AValue) {
  return static_cast<int32_t>(std::clamp<int64_t>(AValue, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// A text with an LF is drawn line by line; any other text as one line.
TStrArray TextLines(const std::string& AText) {
  TStrArray lines;
  if (AText.find('\n') != std::string::npos)
    SplitLines(lines, AText);
  else
    lines.push_back(AText);
  return lines;
}

}  // namespace

TFontListBox::TFontListBox(QWidget* AParent) : QAbstractScrollArea(AParent) {
  setFrameShape(QFrame::Box);
  setFocusPolicy(Qt::StrongFocus);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  verticalScrollBar()->setRange(0, 0);
  verticalScrollBar()->setSingleStep(1);
  verticalScrollBar()->setPageStep(3);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this](int value) { ScrollBarChanged(value); });
  resize(100, 100);
}

// ---- Properties ----

void TFontListBox::SetCount(int32_t AValue) {
  if (AValue == FCount) return;
  if (FOwnerData) FCount = std::max(0, AValue);
  ResetItems();
}

void TFontListBox::ResetItems() {
  ClearItemCache();
  UpdateScrollBar();
  Repaint();
}

#define QUENDEL_HEIGHT_SETTER(Name, Field)               \
  void TFontListBox::Set##Name(decltype(Field) AValue) { \
    if (Field == AValue) return;                         \
    Field = AValue;                                      \
    ResetItemHeights();                                  \
    Repaint();                                           \
  }
QUENDEL_HEIGHT_SETTER(ShowFont, FShowFont)
QUENDEL_HEIGHT_SETTER(ShowSubTitle, FShowSubTitle)
QUENDEL_HEIGHT_SETTER(SpacingBetweenItems, FSpacingBetweenItems)
QUENDEL_HEIGHT_SETTER(SpacingInItems, FSpacingInItems)
QUENDEL_HEIGHT_SETTER(FontSize, FFontSize)
QUENDEL_HEIGHT_SETTER(SubTitleFontSize, FSubTitleFontSize)
#undef QUENDEL_HEIGHT_SETTER

void TFontListBox::SetFontColor(TColor AValue) {
  if (FFontColor == AValue) return;
  FFontColor = AValue;
  Repaint();
}

void TFontListBox::SetSubTitleFontColor(TColor AValue) {
  if (FSubTitleFontColor == AValue) return;
  FSubTitleFontColor = AValue;
  Repaint();
}

void TFontListBox::SetSubTitleFont(const std::string& AValue) {
  if (FSubTitleFont == AValue) return;
  FSubTitleFont = AValue;
  Repaint();
}

void TFontListBox::SetHighlightColor(TColor AValue) {
  FHighlightColor = AValue;
  UpdateSelectionColor();
  Repaint();
}

void TFontListBox::SetBackgroundColor(TColor AValue) {
  if (FBackgroundColor == AValue) return;
  FBackgroundColor = AValue;
  UpdateSelectionColor();
  Repaint();
}

void TFontListBox::UpdateSelectionColor() {
  FSelectionColor = FBackgroundColor == 0xFFFFFF ? FHighlightColor : ShiftColor(FBackgroundColor);
}

int32_t TFontListBox::PageStep() const {
  return verticalScrollBar()->pageStep();
}

bool TFontListBox::Selected(int32_t AIndex) const {
  return AIndex >= 0 && AIndex < static_cast<int32_t>(FItems.size()) &&
         FItems[static_cast<size_t>(AIndex)].Selected;
}

void TFontListBox::Repaint() {
  viewport()->update();
}

// ---- Caches and scrolling ----

void TFontListBox::ClearItemCache() {
  FItems.assign(static_cast<size_t>(FCount), TFontListBoxItemInfoRec{});
  FItemIndex = -1;
  FFittingCount = 0;
  FSubTitleBlockHeight = 0;
  // At or past the end: a list that keeps exactly TopIndex items would show none.
  if (FCount <= FTopIndex) FTopIndex = 0;
}

void TFontListBox::ResetItemHeights() {
  for (TFontListBoxItemInfoRec& item : FItems) item.Height = 0;
  FSubTitleBlockHeight = 0;
  FFittingCount = 0;
}

void TFontListBox::UpdateScrollBar() {
  QScrollBar* bar = verticalScrollBar();
  const int oldPosition = bar->value();
  bar->setRange(0, std::max(0, FCount - FFittingCount));
  if (FCount <= oldPosition) bar->setValue(0);
}

void TFontListBox::ScrollBarChanged(int AValue) {
  if (AValue < FCount) FTopIndex = AValue;
  Repaint();
}

void TFontListBox::resizeEvent(QResizeEvent* AEvent) {
  QAbstractScrollArea::resizeEvent(AEvent);
  FFittingCount = 0;  // the next paint estimates the scroll range again
}

void TFontListBox::changeEvent(QEvent* AEvent) {
  QAbstractScrollArea::changeEvent(AEvent);
  // Qt moves the scroll bar to the left edge for right-to-left layouts itself.
  if (AEvent->type() == QEvent::LayoutDirectionChange) Repaint();
}

// ---- Selection ----

void TFontListBox::DeselectAll() {
  for (TFontListBoxItemInfoRec& item : FItems) item.Selected = false;
  Repaint();
}

void TFontListBox::SelectAll() {
  for (TFontListBoxItemInfoRec& item : FItems) item.Selected = true;
  Repaint();
}

void TFontListBox::SelectIndex(int32_t AIndex, bool AClear) {
  if (AClear) DeselectAll();
  if (FCount <= 0) return;
  AIndex = std::clamp(AIndex, 0, FCount - 1);
  FItems[static_cast<size_t>(AIndex)].Selected = true;
  FItemIndex = AIndex;
  ScrollIntoView(AIndex);
  Repaint();
}

void TFontListBox::MoveSelection(bool AClear, bool AUp) {
  // From no current item both directions reach the first item.
  const int32_t target = FItemIndex < 0 ? 0 : (AUp ? FItemIndex - 1 : FItemIndex + 1);
  SelectIndex(target, AClear);
}

void TFontListBox::ScrollIntoView(int32_t AIndex) {
  if (AIndex < FTopIndex) {
    FTopIndex = AIndex;
  } else {
    const int32_t h = viewport()->height();
    int64_t sum = 0;
    int32_t lastVisible = -1;
    bool allFit = true;
    for (int32_t i = FTopIndex; i < FCount; ++i) {
      sum += CountedHeight(FItems[static_cast<size_t>(i)].Height);
      if (sum > h) {
        allFit = false;
        break;
      }
      lastVisible = i;
    }
    if (allFit || AIndex <= lastVisible) return;
    FTopIndex = AIndex;
  }
  verticalScrollBar()->setValue(FTopIndex);
  Repaint();
}

int32_t TFontListBox::ItemAtY(int32_t AY) const {
  int64_t sum = 0;
  for (int32_t i = FTopIndex; i < FCount; ++i) {
    sum += CountedHeight(FItems[static_cast<size_t>(i)].Height);
    if (sum > AY) return i;
  }
  return -1;
}

void TFontListBox::NotifySelectFont() {
  if (FItemIndex < 0 || FItemIndex >= FCount) return;
  TFontListBoxItemInfoRec& item = FItems[static_cast<size_t>(FItemIndex)];
  // Painting follows later: an item the keys moved to may not be drawn yet,
  // so its font is asked for here rather than reported as none.
  if (item.FontName.empty() && FOwnerData && OnData) {
    std::string text, subTitle;
    TFontStyles styles = 0;
    OnData(this, item.FontName, text, subTitle, styles, FItemIndex);
  }
  const std::string& name = item.FontName;
  const bool changed = name != FInitialFontName;
  FInitialFontName = name;
  if (changed && OnSelectFont) OnSelectFont(this, name);
}

int32_t TFontListBox::GetTextX(int32_t ALineWidth, int32_t AWidth) const {
  return layoutDirection() == Qt::RightToLeft ? AWidth - ALineWidth - 8 : 8;
}

// ---- Painting ----

void TFontListBox::paintEvent(QPaintEvent*) {
  if (FShowSubTitle && FSubTitleFont.empty()) FSubTitleFont = FromQString(font().family());
  // Qt's backing store already double-buffers: the screen never shows a half-drawn list.
  QPainter p(viewport());
  const int32_t W = viewport()->width();
  const int32_t H = viewport()->height();
  std::string fontName, textFont, textSub;
  TFontStyles styles = 0;

  // How many items at the end fit: the scroll range stops there.
  const int64_t between = UsableSpacing(FSpacingBetweenItems);
  const int64_t inner = UsableSpacing(FSpacingInItems);
  if (FFittingCount == 0 && FSubTitleBlockHeight > 0 && FCount > 0) {
    int64_t sum = 0;
    for (int32_t i = FCount - 1; i >= 0; --i) {
      TFontListBoxItemInfoRec& item = FItems[static_cast<size_t>(i)];
      if (item.Height == 0) {
        if (item.FontName.empty() && OnData) {
          OnData(this, fontName, textFont, textSub, styles, i);
          item.FontName = fontName;
        }
        const QFontMetrics fm(ItemFont(item.FontName, FFontSize, 0), viewport());
        const auto lines = static_cast<int64_t>(TextLines(textFont).size());
        item.Height = SaturatedInt(between * 2 + (FShowFont ? fm.height() * lines + inner : 0) +
                                   FSubTitleBlockHeight);
      }
      sum += CountedHeight(item.Height);
      if (sum > H) break;
      ++FFittingCount;
    }
    verticalScrollBar()->setMaximum(std::max(0, FCount - FFittingCount));
  }

  const QColor background = ColorToQColor(FBackgroundColor);
  p.fillRect(0, 0, W, H, background);
  p.setBackgroundMode(Qt::OpaqueMode);  // text cells take the item's fill
  // Lines further than a line from the list are left out: their positions may
  // not fit the ints Qt draws at.
  auto drawLines = [&](const TStrArray& lines, int32_t lineHeight, int64_t y) {
    const QFontMetrics fm = p.fontMetrics();
    for (size_t k = 0; k < lines.size(); ++k) {
      const int64_t lineTop = y + int64_t{lineHeight} * static_cast<int64_t>(k);
      if (lineTop + 2 * int64_t{lineHeight} <= 0 || lineTop - lineHeight >= H) continue;
      const QString line = ToQString(lines[k]);
      p.drawText(GetTextX(fm.horizontalAdvance(line), W),
                 static_cast<int32_t>(lineTop + fm.ascent()), line);
    }
  };

  int64_t y = 0;
  int64_t filled = 0;  // y, with every item counted at least a pixel
  for (int32_t i = FTopIndex; i < FCount; ++i) {
    TFontListBoxItemInfoRec& item = FItems[static_cast<size_t>(i)];
    const int64_t top = y;
    styles = 0;
    const int64_t height = item.Height > 0 ? item.Height : H - y;
    // A selected item leaves its last row in the background colour, a line
    // between neighbouring selected items. Only the part on the list is
    // filled, turned the right way up as Qt turns a rectangle of negative height.
    const QColor fill = ColorToQColor(item.Selected ? FSelectionColor : FBackgroundColor);
    const int64_t fillEnd = y + (item.Selected ? height - 1 : height);
    const int64_t fillTop = std::clamp<int64_t>(std::min(y, fillEnd), 0, H);
    const int64_t fillBottom = std::clamp<int64_t>(std::max(y, fillEnd), 0, H);
    if (fillBottom > fillTop)
      p.fillRect(0, static_cast<int32_t>(fillTop), W, static_cast<int32_t>(fillBottom - fillTop),
                 fill);
    p.setBackground(fill);
    y += between;
    if (FOwnerData) {
      if (OnData) OnData(this, fontName, textFont, textSub, styles, i);
      item.FontName = fontName;
    }
    if (FShowFont) {
      p.setFont(ItemFont(fontName, FFontSize, styles));
      p.setPen(ColorToQColor(FFontColor));
      const int32_t lineHeight = p.fontMetrics().height();
      const TStrArray lines = TextLines(textFont);
      drawLines(lines, lineHeight, y);
      y += int64_t{lineHeight} * static_cast<int64_t>(lines.size());
    }
    if (FShowFont && FShowSubTitle) y += inner;
    if (FShowSubTitle) {
      p.setFont(ItemFont(FSubTitleFont, FSubTitleFontSize, 0));
      p.setPen(ColorToQColor(FSubTitleFontColor));
      const int32_t lineHeight = p.fontMetrics().height();
      const TStrArray lines = TextLines(textSub);
      drawLines(lines, lineHeight, y);
      const int64_t blockHeight = int64_t{lineHeight} * static_cast<int64_t>(lines.size());
      FSubTitleBlockHeight = SaturatedInt(blockHeight);
      y += blockHeight;
    }
    y += between;
    item.Height = SaturatedInt(y - top);
    filled += CountedHeight(y - top);
    if (filled > H) {
      // An item taller than the list would make the step 0 or negative and
      // turn Page Up and Page Down around.
      verticalScrollBar()->setPageStep(std::max(1, i - FTopIndex - 1));
      break;
    }
  }
}

// ---- Input ----

void TFontListBox::keyPressEvent(QKeyEvent* AEvent) {
  const Qt::KeyboardModifiers mods = AEvent->modifiers() & ~Qt::KeypadModifier;
  const bool ctrl = (mods & Qt::ControlModifier) != 0;
  const int32_t step = PageStep();
  bool handled = true;
  switch (AEvent->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (FCount > 0) {
        MoveSelection(!ctrl, AEvent->key() == Qt::Key_Up);
        NotifySelectFont();
      }
      break;
    case Qt::Key_Home:
      if (FCount > 0) {
        SelectIndex(0, true);
        NotifySelectFont();
      }
      break;
    case Qt::Key_End:
      if (FCount > 0) {
        SelectIndex(FCount - 1, true);
        NotifySelectFont();
      }
      break;
    case Qt::Key_PageUp:
      if (FCount > 0) {
        SelectIndex(std::max(0, FItemIndex - step), true);
        NotifySelectFont();
      }
      break;
    case Qt::Key_PageDown:
      if (FCount > 0) {
        const int32_t target = std::max(0, std::min(FItemIndex + step, FCount - 1));
        SelectIndex(target, true);
        ScrollIntoView(std::clamp(target - step + 1, 0, FCount - 1));
        NotifySelectFont();
      }
      break;
    case Qt::Key_A:
      if (mods == Qt::ControlModifier || mods == Qt::MetaModifier)
        SelectAll();
      else
        handled = false;
      break;
    default:
      handled = false;
  }
  if (OnKeyDown) OnKeyDown(this, AEvent);
  if (handled)
    AEvent->accept();
  else
    QWidget::keyPressEvent(AEvent);
}

void TFontListBox::mousePressEvent(QMouseEvent* AEvent) {
  setFocus(Qt::MouseFocusReason);
  // The right button keeps the selection for the pop-up menu.
  if (AEvent->buttons() & Qt::RightButton) return;
  const bool ctrl = (AEvent->modifiers() & Qt::ControlModifier) != 0;
  const bool shift = (AEvent->modifiers() & Qt::ShiftModifier) != 0;
  if (!FMultiSelect || !ctrl) DeselectAll();
  const int32_t hit = ItemAtY(static_cast<int32_t>(AEvent->position().y()));
  if (FMultiSelect && shift && hit >= 0 && FItemIndex >= 0 && FItemIndex < FCount) {
    for (int32_t i = std::min(FItemIndex, hit); i <= std::max(FItemIndex, hit); ++i)
      FItems[static_cast<size_t>(i)].Selected = true;
  }
  FItemIndex = hit;
  if (hit >= 0) FItems[static_cast<size_t>(hit)].Selected = true;
  NotifySelectFont();
  Repaint();
}

void TFontListBox::wheelEvent(QWheelEvent* AEvent) {
  // High-resolution wheels and touchpads send parts of a notch (120): add them up and act
  // on whole notches only, as Qt's own views do. A delta of 0 (a touchpad gesture's start
  // or end) or a sideways push adds nothing.
  AEvent->accept();
  const int delta = AEvent->angleDelta().y();
  if (delta == 0) return;
  const bool zoom = AEvent->modifiers() & Qt::ControlModifier;
  if (zoom != FWheelZoom || (FWheelRest > 0) != (delta > 0)) FWheelRest = 0;
  FWheelZoom = zoom;
  FWheelRest += delta;
  const int32_t steps = FWheelRest / 120;
  if (steps == 0) return;
  FWheelRest -= steps * 120;
  if (zoom) {
    // Changed directly: cached heights stay until a setter resets them.
    if (steps > 0)
      FFontSize += steps;
    else
      FFontSize = std::min(FFontSize, std::max(1, FFontSize + steps));
  } else {
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(std::clamp(bar->value() - 3 * steps, 0, FCount));
  }
  Repaint();
}
