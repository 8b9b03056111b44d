#include "components/ExpandablePanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "foundation/QStringConv.h"

namespace {

constexpr int kButtonHitSize = 12;  // larger than the 10-pixel box it hits

}  // namespace

TExpandablePanel::TExpandablePanel(QWidget* AParent) : QWidget(AParent) {
  resize(150, 150);
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);  // the cursor follows the mouse without a button held
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TExpandablePanel::SetPanelHeight(int32_t AValue) {
  const int32_t h = std::clamp(AValue, minimumHeight(), maximumHeight());
  if (h == FHeight && h == height()) return;
  FHeight = h;
  // A parent layout would undo a plain resize: the size hint carries it.
  resize(width(), h);
  updateGeometry();
}

QSize TExpandablePanel::sizeHint() const {
  return {QWidget::sizeHint().isValid() ? QWidget::sizeHint().width() : width(), FHeight};
}

bool TExpandablePanel::IsOnButtonPlus(const QPoint& APos) const {
  return ShowButtonPlus && APos.y() > height() - kButtonHitSize &&
         APos.x() > width() - kButtonHitSize;
}

bool TExpandablePanel::IsInResizeArea(const QPoint& APos) const {
  return ResizeAreaBottom > 0 && APos.y() > height() - ResizeAreaBottom;
}

void TExpandablePanel::mousePressEvent(QMouseEvent* AEvent) {
  const QPoint pos = AEvent->position().toPoint();
  if (IsOnButtonPlus(pos)) {
    if (OnButtonPlusClick) OnButtonPlusClick(this);
    return;
  }
  if (IsInResizeArea(pos)) {
    FDragStartY = pos.y();
    FDragStartHeight = height();
    FDragging = true;
  }
}

void TExpandablePanel::mouseMoveEvent(QMouseEvent* AEvent) {
  const QPoint pos = AEvent->position().toPoint();
  if (IsOnButtonPlus(pos)) {
    setCursor(Qt::PointingHandCursor);
    if (!HintButtonPlus.empty()) setToolTip(ToQString(HintButtonPlus));
  } else {
    if (IsInResizeArea(pos))
      setCursor(Qt::SizeVerCursor);
    else
      unsetCursor();
    if (!HintButtonPlus.empty()) setToolTip(QString());
  }
  if (!FDragging) return;
  SetPanelHeight(pos.y() + FDragStartHeight - FDragStartY);
  // The mouse is grabbed while the button is down, so leaving the panel sends
  // no leave event: a move outside its new rectangle ends the drag here.
  if (!QRect(0, 0, width(), FHeight).contains(pos)) FDragging = false;
}

void TExpandablePanel::mouseReleaseEvent(QMouseEvent*) {
  FDragging = false;
}

void TExpandablePanel::leaveEvent(QEvent* AEvent) {
  QWidget::leaveEvent(AEvent);
  FDragging = false;
  unsetCursor();
}

void TExpandablePanel::paintEvent(QPaintEvent*) {
  if (!ShowButtonPlus) return;
  QPainter p(this);
  const QColor grey(0x70, 0x70, 0x70);
  const int x0 = width() - 10;
  const int y0 = height() - 10;
  // Lines leave out their end point: a line of n steps is n pixels long.
  p.fillRect(x0, y0, 9, 1, grey);
  p.fillRect(x0, y0, 1, 9, grey);
  p.fillRect(x0, y0 + 9, 10, 1, grey);
  p.fillRect(x0 + 9, y0, 1, 9, grey);
  p.fillRect(x0 + 4, y0 + 2, 1, 6, grey);
  p.fillRect(x0 + 5, y0 + 2, 1, 6, grey);
  p.fillRect(x0 + 2, y0 + 4, 6, 1, grey);
  p.fillRect(x0 + 2, y0 + 5, 6, 1, grey);
}
