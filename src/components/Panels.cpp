/*
 * Provides a raw panel that can fill itself with a colour and reports mouse presses, and a
 * splitter whose bars are TStyleSplitterHandle objects. Each handle paints the grip named by its
 * splitter's Style and obeys the splitter's HandlesHidden flag whenever QSplitter shows it. The
 * splitter exposes the first bar's place as Position, and it silences OnMoved while its own code
 * moves the bar.
 */
#include "components/Panels.h"

#include <QMouseEvent>
#include <QPainter>

#include "foundation/widgets/ColorTextUtilsQt.h"

TRawPanel::TRawPanel(QWidget* AParent) : QWidget(AParent) {
  resize(100, 100);
  setFocusPolicy(Qt::NoFocus);
}

void TRawPanel::SetColor(TColor AValue) {
  FColor = AValue;
  // clDefault goes back to the default palette and stops background filling. Any other colour
  // fills the Window role.
  if (AValue == clDefault) {
    setAutoFillBackground(false);
    setPalette(QPalette());
    return;
  }
  QPalette p = palette();
  p.setColor(QPalette::Window, ColorToQColor(AValue));
  setPalette(p);
  setAutoFillBackground(true);
}

void TRawPanel::mousePressEvent(QMouseEvent* AEvent) {
  // OnMouseDown runs before the base handling and OnClick after it, both on press.
  if (OnMouseDown) OnMouseDown(this, AEvent);
  QWidget::mousePressEvent(AEvent);
  if (OnClick) OnClick(this);
}

TStyleSplitterHandle::TStyleSplitterHandle(Qt::Orientation AOrientation, TStyleSplitter* AParent)
    : QSplitterHandle(AOrientation, AParent), FSplitter(AParent) {}

void TStyleSplitterHandle::setVisible(bool AVisible) {
  // A handle stays hidden while its splitter hides handles, even when QSplitter itself asks to
  // show it.
  QSplitterHandle::setVisible(AVisible && !FSplitter->HandlesHidden());
}

void TStyleSplitterHandle::paintEvent(QPaintEvent* AEvent) {
  const QColor shadow = palette().color(QPalette::Dark);
  // A handle of a side-by-side splitter is tall: its grip runs down.
  const bool tall = orientation() == Qt::Horizontal;
  switch (FSplitter->Style) {
    case ssStyleNone:
      return;
    case ssStyleDefault:
      QSplitterHandle::paintEvent(AEvent);
      return;
    case ssStyleDots: {
      QPainter p(this);
      // Five 2x2 dots, 3 pixels apart and centred on the bar (offsets -6 to 6). Each has its
      // top-left pixel in the dark colour.
      p.fillRect(rect(), FSplitter->Color == clDefault ? palette().color(QPalette::Window)
                                                       : ColorToQColor(FSplitter->Color));
      const QPoint c(width() / 2, height() / 2);
      const QPoint step = tall ? QPoint(0, 3) : QPoint(3, 0);
      const QColor light = palette().color(QPalette::Light);
      for (int k = -2; k <= 2; ++k) {
        const QPoint dot = c + k * step;
        p.fillRect(dot.x(), dot.y(), 2, 2, light);
        p.fillRect(dot.x(), dot.y(), 1, 1, shadow);
      }
      return;
    }
    case ssStyleOrthLine: {
      QPainter p(this);
      // The line is drawn 45 pixels from the bar's start, across the bar.
      if (tall)
        p.fillRect(0, 45, width(), 1, shadow);
      else
        p.fillRect(45, 0, 1, height(), shadow);
      return;
    }
  }
}

TStyleSplitter::TStyleSplitter(QWidget* AParent) : TStyleSplitter(Qt::Horizontal, AParent) {}

TStyleSplitter::TStyleSplitter(Qt::Orientation AOrientation, QWidget* AParent)
    : QSplitter(AOrientation, AParent) {
  connect(this, &QSplitter::splitterMoved, this, [this]() {
    if (OnMoved && !FSettingPosition) OnMoved(this);
  });
}

int32_t TStyleSplitter::Position() const {
  // With fewer than two panes there is no bar. handle(1) is the bar between panes 0 and 1.
  if (count() < 2) return 0;
  const QSplitterHandle* h = handle(1);
  return orientation() == Qt::Horizontal ? h->x() : h->y();
}

void TStyleSplitter::SetPosition(int32_t AValue) {
  if (count() < 2) return;
  // moveSplitter emits splitterMoved, and this flag keeps that emission from reaching OnMoved.
  FSettingPosition = true;
  moveSplitter(AValue, 1);
  FSettingPosition = false;
}

void TStyleSplitter::SetHandlesHidden(bool AValue) {
  if (AValue == FHandlesHidden) return;
  FHandlesHidden = AValue;
  // The first bar stands before the first pane and is never shown.
  for (int i = 1; i < count(); ++i) handle(i)->setVisible(!AValue && !widget(i)->isHidden());
  // refresh lays the panes out again so hidden bars give up their room.
  refresh();
}

QSplitterHandle* TStyleSplitter::createHandle() {
  return new TStyleSplitterHandle(orientation(), this);
}
