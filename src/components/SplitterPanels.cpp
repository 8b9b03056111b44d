/*
 * Holds two side widgets in a horizontal or vertical TStyleSplitter that fills the panel, and
 * keeps the bar's place as a position, a ratio and, for fixed-side behaviours, a fixed side size.
 * Nothing is applied until the first resize with room along the split sets FLaidOut. After that,
 * each resize runs AdjustToResizeBehavior, which moves the bar to the target of the resize
 * behaviour within both sides' minimum sizes. Children given the panel as parent are adopted as
 * sides through a queued AdoptSides call. An event filter on the first bar marks drags, so the
 * user's new place is remembered instead of being overridden while the drag lasts.
 */
#include "components/SplitterPanels.h"

#include <QChildEvent>
#include <QEvent>
#include <algorithm>

namespace {

constexpr int kSideMinimum = 50;

}  // namespace

TSplitterPanelSide::TSplitterPanelSide(QWidget* AParent) : QWidget(AParent) {
  // Every side is at least 50 by 50 pixels, and the clamps use this as their limit along the
  // split.
  setMinimumSize(kSideMinimum, kSideMinimum);
}

TSplitterPanelBase::TSplitterPanelBase(QWidget* AParent) : QWidget(AParent) {
  resize(200, 200);
  FSplitter = new TStyleSplitter(Qt::Horizontal, this);
  // A drag must stop at a side's minimum size, not collapse the side.
  FSplitter->setChildrenCollapsible(false);
  FSplitter->setHandleWidth(kDefaultSplitterThickness);
}

void TSplitterPanelBase::PlaceSides(QWidget* ASideA, QWidget* ASideB) {
  FSides[0] = ASideA;
  FSides[1] = ASideB;
  FSplitter->addWidget(ASideA);
  FSplitter->addWidget(ASideB);
  AdoptSides();
}

QWidget* TSplitterPanelBase::Slot(int32_t AIndex) const {
  // Only indexes 0 and 1 name a side; any other index gives null.
  if (AIndex < 0 || AIndex > 1) return nullptr;
  return FSides[AIndex];
}

int32_t TSplitterPanelBase::SizeAlong() const {
  return FOrientation == soHorizontal ? width() : height();
}

int32_t TSplitterPanelBase::Thickness() const {
  return FSplitter->handleWidth();
}

int32_t TSplitterPanelBase::SideSize(int32_t AIndex) const {
  const QWidget* side = Slot(AIndex);
  if (!side) return 0;
  return FOrientation == soHorizontal ? side->width() : side->height();
}

void TSplitterPanelBase::SetSideASize(int32_t AValue) {
  // Side B takes the rest less the bar. With a size of 400, a bar of 5 and side A at 150, side B
  // gets 245; a negative rest is clamped to 0.
  FSplitter->setSizes({AValue, std::max(0, SizeAlong() - AValue - Thickness())});
}

bool TSplitterPanelBase::ApplyPosition(int32_t& AValue, bool ARememberRatio,
                                       bool ARememberFixed) {
  // Returns false without touching AValue before layout, without both sides, or while the position
  // is locked.
  if (!FLaidOut || !BothSides() || PositionLocked()) return false;
  // Cleared while the bar moves, so resizeEvent and SetSplitterOrientation skip
  // AdjustToResizeBehavior until it is set again.
  FAdjustAllowed = false;
  // A value of 0 or less, or of the full size or more, leaves the bar where it is, and AValue just
  // reads back side A's size.
  if (AValue > 0 && AValue < SizeAlong()) SetSideASize(AValue);
  AValue = SideSize(0);
  // Fixed-side behaviours always refresh the ratio, because it is later turned back into their
  // fixed size.
  if (ARememberRatio || FResizeBehavior == rbFixedSideA || FResizeBehavior == rbFixedSideB)
    RememberRatio();
  if (ARememberFixed) RememberFixedSize();
  FAdjustAllowed = true;
  return true;
}

void TSplitterPanelBase::RememberRatio() {
  // A panel without size along the split has no ratio to tell.
  if (!FLaidOut || !Slot(0) || SizeAlong() <= 0 || SideSize(0) <= 0) return;
  // The ratio is measured to the middle of the bar. With a bar of 4, side A at 198 and a size of
  // 400, it is (2 + 198) / 400 = 0.5.
  FRatio = (Thickness() * 0.5 + SideSize(0)) / SizeAlong();
}

void TSplitterPanelBase::RememberFixedSize() {
  if (!FLaidOut) return;
  if (FResizeBehavior == rbFixedSideA && Slot(0)) FFixedSize = SideSize(0);
  if (FResizeBehavior == rbFixedSideB && Slot(1)) FFixedSize = SideSize(1);
}

int32_t TSplitterPanelBase::SplitterPosition() {
  if (FLaidOut) {
    int32_t value = -1;
    // Passing -1 reads side A's size without moving the bar, and refreshes the ratio on each read.
    ApplyPosition(value, true, false);
    FPosition = value;
  }
  return FPosition;
}

void TSplitterPanelBase::SetSplitterPosition(int32_t AValue) {
  if (AValue == FPosition) return;
  // A negative value is stored as 0. Before layout the value is only stored, and LayOutAnew
  // applies it at the first resize.
  FPosition = std::max(0, AValue);
  if (FLaidOut) ApplyPosition(FPosition, true, true);
}

namespace {

int32_t MinimumAlong(const QWidget* ASide, TSplitterPanelOrientation AOrientation) {
  return AOrientation == soHorizontal ? ASide->minimumWidth() : ASide->minimumHeight();
}

}  // namespace

bool TSplitterPanelBase::SetPositionRatio(double ARatio) {
  // Only ratios from 0 up to but not including 1 are taken.
  if (ARatio < 0 || ARatio >= 1) return false;
  FRatio = ARatio;
  const int32_t size = SizeAlong();
  if (!FLaidOut || size <= 0 || !BothSides()) {
    // For fixed-side behaviours, the ratio waits for the next resize, where it is turned into a
    // fixed size.
    if (FResizeBehavior == rbFixedSideA || FResizeBehavior == rbFixedSideB)
      FPendingRatio = ARatio;
    return false;
  }
  FAdjustAllowed = false;
  const TSplitterClamp clamp =
      ClampSplitterPosition(PositionFromRatio(size, Thickness(), ARatio),
                            MinimumAlong(Slot(0), FOrientation), size,
                            MinimumAlong(Slot(1), FOrientation));
  // Compared with where side A really is: a drag moves it without a word.
  if (clamp.Valid && clamp.Position != SideSize(0)) {
    FPosition = clamp.Position;
    ApplyPosition(FPosition, true, true);
  }
  FAdjustAllowed = true;
  return clamp.Valid;
}

double TSplitterPanelBase::GetPositionRatio() const {
  if (!FLaidOut || !BothSides()) return FRatio;
  return RatioFromPosition(SideSize(0), Thickness(), SizeAlong(), FRatio);
}

void TSplitterPanelBase::AdjustToResizeBehavior() {
  // A drag in progress is never fought: the bar's place is only remembered when the button is
  // released.
  if (FDragging || AdjustSuspended() || !FLaidOut || !BothSides()) return;
  const int32_t size = SizeAlong();
  int32_t target = 0;
  if (!SplitterRuleTarget(FResizeBehavior, size, Thickness(), FRatio, FFixedSize, target)) return;
  const TSplitterClamp clamp =
      ClampSplitterPosition(target, MinimumAlong(Slot(0), FOrientation), size,
                            MinimumAlong(Slot(1), FOrientation));
  // No move happens when the clamp fails or side A is already at the target.
  if (!clamp.Valid || clamp.Position == SideSize(0)) return;
  FPosition = clamp.Position;
  ApplyPosition(FPosition, false, false);
}

void TSplitterPanelBase::SetResizeBehavior(TSplitterPanelResizeBehavior AValue) {
  if (AValue == FResizeBehavior) return;
  FResizeBehavior = AValue;
  RememberFixedSize();
  // These behaviours reset the ratio they keep; the others keep the last ratio.
  if (AValue == rbMiddle) FRatio = 0.5;
  if (AValue == rbThirdOne) FRatio = 1.0 / 3;
  if (AValue == rbThirdTwo) FRatio = 2.0 / 3;
  AdjustToResizeBehavior();
}

void TSplitterPanelBase::SetSplitterOrientation(TSplitterPanelOrientation AValue) {
  if (AValue == FOrientation) return;
  FOrientation = AValue;
  FSplitter->setOrientation(AValue == soHorizontal ? Qt::Horizontal : Qt::Vertical);
  if (!FLaidOut) return;
  LayOutAnew();
  if (FAdjustAllowed) AdjustToResizeBehavior();
}

void TSplitterPanelBase::SetSplitterStyle(TStyleSplitterStyle AValue) {
  FSplitter->Style = AValue;  // shows at the bar's next repaint
}

void TSplitterPanelBase::LayOutAnew() {
  int32_t value = FPosition;
  if (ApplyPosition(value, false, false)) FPosition = value;
  // A negative ratio or fixed size is filled from the layout just applied.
  if (FRatio < 0) RememberRatio();
  if (FFixedSize < 0) RememberFixedSize();
}

void TSplitterPanelBase::resizeEvent(QResizeEvent* AEvent) {
  QWidget::resizeEvent(AEvent);
  // The splitter always fills the whole panel.
  FSplitter->setGeometry(rect());
  if (!FLaidOut) {
    // The first resize with room along the split marks the panel laid out and applies the stored
    // position.
    if (SizeAlong() <= 0) return;
    FLaidOut = true;
    LayOutAnew();
  }
  if (ResizeHandled()) return;
  // A ratio set before layout for a fixed-side behaviour becomes its fixed size here, once there
  // is a size to measure against.
  if (FPendingRatio > 0) {
    FRatio = FPendingRatio;
    if (FResizeBehavior == rbFixedSideA || FResizeBehavior == rbFixedSideB)
      FFixedSize = FixedSizeFromRatio(FResizeBehavior, SizeAlong(), Thickness(), FRatio);
    FPendingRatio = -1;
  }
  if (FAdjustAllowed) AdjustToResizeBehavior();
}

void TSplitterPanelBase::childEvent(QChildEvent* AEvent) {
  QWidget::childEvent(AEvent);
  // The flag merges several added children into one AdoptSides call, run from the event loop after
  // this event returns.
  if (FSplitter && AEvent->type() == QEvent::ChildAdded && AEvent->child()->isWidgetType() &&
      !FAdoptQueued && AEvent->child() != FSplitter) {
    FAdoptQueued = true;
    QMetaObject::invokeMethod(this, [this]() { AdoptSides(); }, Qt::QueuedConnection);
  }
}

void TSplitterPanelBase::AdoptSides() {
  FAdoptQueued = false;
  // A side given the panel as parent fills an empty slot; a third one stays
  // an ordinary hidden child, never a third pane.
  for (QObject* o : children()) {
    auto* w = qobject_cast<QWidget*>(o);
    // IsSide decides which child widgets may become sides.
    if (!w || w == FSplitter || !IsSide(w)) continue;
    if (!FSides[0]) {
      FSides[0] = w;
      // Inserted at index 0, so side A is always the first pane.
      FSplitter->insertWidget(0, w);
    } else if (!FSides[1]) {
      FSides[1] = w;
      FSplitter->addWidget(w);
    } else {
      w->hide();
    }
  }
  // Side A keeps its size when nothing else decides; side B takes the rest.
  for (int i = 0; i < FSplitter->count(); ++i)
    FSplitter->setStretchFactor(i, FSplitter->widget(i) == FSides[1] ? 1 : 0);
  // The filter is installed once for each new first bar, and it is what tells drags apart from
  // code moves.
  if (FSplitter->count() > 1 && FSplitter->handle(1) != FWatchedHandle) {
    FWatchedHandle = FSplitter->handle(1);
    FWatchedHandle->installEventFilter(this);
  }
}

bool TSplitterPanelBase::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == FWatchedHandle) {
    if (AEvent->type() == QEvent::MouseButtonPress) {
      // A press on the bar starts a drag. On release, the bar's new place becomes the ratio and
      // fixed size to keep.
      FDragging = true;
    } else if (AEvent->type() == QEvent::MouseButtonRelease && FDragging) {
      // The bar moved under the user's hand: the new place is the one to keep.
      FDragging = false;
      RememberRatio();
      RememberFixedSize();
    }
  }
  return QWidget::eventFilter(AWatched, AEvent);
}

TSplitterPanel::TSplitterPanel(QWidget* AParent) : TSplitterPanelBase(AParent) {
  // The two new sides are placed straight into the splitter.
  PlaceSides(new TSplitterPanelSide, new TSplitterPanelSide);
}

TSplitterPanelSide* TSplitterPanel::GetSide(int32_t AIndex) const {
  return static_cast<TSplitterPanelSide*>(Slot(AIndex));
}

bool TSplitterPanel::IsSide(QWidget* AWidget) const {
  // Only TSplitterPanelSide widgets are adopted as sides.
  return qobject_cast<TSplitterPanelSide*>(AWidget) != nullptr;
}
