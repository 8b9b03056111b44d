/*
 * Builds a splitter panel with two sides that each collapse to their caption bar, and carries out
 * everything that follows from a collapse or an opening. A side's arrow or bar calls RequestOpen,
 * which passes the request to SwitchSide of the panel the side sits in. SwitchSide sets the open
 * state and marks the collapsed side auto-sized, and it may open the other side or turn a
 * side-by-side layout stacked and back. It then sets stretch factors, side limits and splitter
 * sizes, and fires the change events last. FCollapseRatio keeps the split ratio from before a
 * collapse until both sides are open again, and nested panels reach their outer side through
 * OuterSide.
 */
#include "components/CollapsibleSplitterPanel.h"

#include <QLabel>
#include <algorithm>

#include "components/ImageCheckBox.h"

namespace {

// Smallest width and height of each side's content area. SideConstraintUpdate adds the bar height
// to it for an open side.
constexpr int kContentMinimum = 50;

}  // namespace

TCollapsibleSplitterPanelSide::TCollapsibleSplitterPanelSide(QWidget* AParent)
    : TCollapsiblePanel(AParent) {
  SetCaption("Caption");
  GetContent()->setMinimumSize(kContentMinimum, kContentMinimum);
}

// Walks up two parents, from side to splitter to panel, and accepts the panel only if this side is
// one of its two slots. A side not yet placed, or placed in any other widget, gets nullptr.
TCollapsibleSplitterPanel* TCollapsibleSplitterPanelSide::Panel() const {
  // A side is a pane of the splitter that fills its panel.
  QWidget* splitter = parentWidget();
  auto* panel = splitter ? qobject_cast<TCollapsibleSplitterPanel*>(splitter->parentWidget())
                         : nullptr;
  if (!panel || (panel->GetSide(0) != this && panel->GetSide(1) != this)) return nullptr;
  return panel;
}

int32_t TCollapsibleSplitterPanelSide::SideIndex() const {
  const TCollapsibleSplitterPanel* panel = Panel();
  if (!panel) return -1;
  // Anything that is not side A is side B here, because Panel already proved the side is one of
  // the two.
  return panel->GetSide(0) == this ? 0 : 1;
}

// Replaces the base behaviour of setting the state directly: the change goes only through the
// panel's SwitchSide, so a side outside a panel ignores the request. The early return keeps an
// unchanged state from starting a switch.
void TCollapsibleSplitterPanelSide::RequestOpen(bool AValue) {
  if (AValue == Open()) return;
  if (TCollapsibleSplitterPanel* panel = Panel()) panel->SwitchSide(SideIndex(), AValue);
}

void TCollapsibleSplitterPanelSide::SetShowTopBar(bool AValue) {
  if (AValue == FShowTopBar) return;
  FShowTopBar = AValue;
  HeaderBar()->setVisible(AValue);
}

// A negative override (the initial -1) means the shrink rule has not set this spacing, so the
// side's own caption spacing applies.
int32_t TCollapsibleSplitterPanelSide::HeaderTopSpacing() const {
  return FTopOverride >= 0 ? FTopOverride : CaptionBorderSpacingTop();
}

int32_t TCollapsibleSplitterPanelSide::HeaderBottomSpacing() const {
  return FBottomOverride >= 0 ? FBottomOverride : CaptionBorderSpacingBottom();
}

TCollapsibleSplitterPanel::TCollapsibleSplitterPanel(QWidget* AParent)
    : TSplitterPanelBase(AParent) {
  PlaceSides(new TCollapsibleSplitterPanelSide, new TCollapsibleSplitterPanelSide);
}

TCollapsibleSplitterPanelSide* TCollapsibleSplitterPanel::GetSide(int32_t AIndex) const {
  return static_cast<TCollapsibleSplitterPanelSide*>(Slot(AIndex));
}

bool TCollapsibleSplitterPanel::IsSide(QWidget* AWidget) const {
  return qobject_cast<TCollapsibleSplitterPanelSide*>(AWidget) != nullptr;
}

// The splitter position is held while both sides exist and at least one of them is collapsed.
bool TCollapsibleSplitterPanel::PositionLocked() const {
  return BothSides() && (!GetSide(0)->Open() || !GetSide(1)->Open());
}

// Returning true keeps the base class from redoing the layout. During a switch or auto-size the
// panel sets the sizes itself, with both sides collapsed side A keeps half the width, and with
// hidden handles an auto-sized side is refitted. Only when the handles are visible does the base
// class handle the resize.
bool TCollapsibleSplitterPanel::ResizeHandled() {
  if (FSwitching || FAutoSizing) return true;
  if (FBothCollapsed) {
    SetSideASize(width() / 2);
    return true;
  }
  if (!Splitter()->HandlesHidden()) return false;
  FitSides();
  return true;
}

// While a collapse lasts this reports the saved ratio, so a stored position is the one from before
// the collapse and not that of the collapsed layout.
int32_t TCollapsibleSplitterPanel::GetPositionRatioInt() const {
  if (FCollapseRatio > 0) return RatioToInt(FCollapseRatio);
  return TSplitterPanelBase::GetPositionRatioInt();
}

int32_t TCollapsibleSplitterPanel::GetOpenSidesCode() const {
  if (!BothSides()) return -1;
  const bool a = GetSide(0)->Open();
  const bool b = GetSide(1)->Open();
  if (a && b) return 1;
  if (a) return 2;
  if (b) return 3;
  return 0;
}

// Each case goes through the sides' SetOpen, so every step is a full SwitchSide with its veto and
// events. In case 2 B collapses before A opens, and in case 3 A collapses before B opens. Negative
// values and values above 3 change nothing.
void TCollapsibleSplitterPanel::SetOpenSidesCode(int32_t AValue) {
  if (!BothSides() || AValue < 0) return;
  TCollapsibleSplitterPanelSide* a = GetSide(0);
  TCollapsibleSplitterPanelSide* b = GetSide(1);
  switch (AValue) {
    case 0:
      a->SetOpen(false);
      b->SetOpen(false);
      break;
    case 1:
      a->SetOpen(true);
      b->SetOpen(true);
      break;
    case 2:
      b->SetOpen(false);
      a->SetOpen(true);
      break;
    case 3:
      a->SetOpen(false);
      b->SetOpen(true);
      break;
    default:
      break;
  }
}

// Saves the current ratio only if none is saved yet, so the ratio from before the first of several
// collapses survives. An opening side (index 0 or 1) never saves. The auto-size path passes -1, so
// it always saves unless a ratio is already held.
void TCollapsibleSplitterPanel::SaveCollapseRatio(int32_t AIndex, bool AOpening) {
  if (FCollapseRatio > 0 || (AOpening && AIndex != -1)) return;
  FCollapseRatio = GetPositionRatio();
}

// Acts only under the shrink rule with both sides present. It sets override spacings on both bars
// from the states the sides are about to have (ASide takes AOpen, the other takes AOtherOpen),
// then reapplies the spacings.
void TCollapsibleSplitterPanel::SideState(TCollapsibleSplitterPanelSide* ASide, bool AOpen,
                                          bool AOtherOpen) {
  if (CollapseBehaviorCaptionBorderSpacing != cbcbsShrink || !BothSides()) return;
  TCollapsibleSplitterPanelSide* sa = GetSide(0);
  TCollapsibleSplitterPanelSide* sb = GetSide(1);
  const bool a = ASide == sa ? AOpen : AOtherOpen;
  const bool b = ASide == sb ? AOpen : AOtherOpen;
  if (FBothCollapsed) {
    sa->FTopOverride = sa->CaptionBorderSpacingTop();
    sa->FBottomOverride = 0;
    sb->FTopOverride = sb->CaptionBorderSpacingTop();
    sb->FBottomOverride = 0;
  } else {
    if (a) {
      sa->FBottomOverride = sa->CaptionBorderSpacingBottom();
      sb->FTopOverride = sb->CaptionBorderSpacingTop();
    } else {
      // With A collapsed, the gap between the two bars is split: a top spacing of 8 on A gives A a
      // bottom of 4 and B a top of 4.
      sa->FBottomOverride = sa->CaptionBorderSpacingTop() / 2;
      sb->FTopOverride = sa->CaptionBorderSpacingTop() / 2;
    }
    // A collapsed B keeps no bottom spacing under its bar.
    sb->FBottomOverride = b ? sb->CaptionBorderSpacingBottom() : 0;
  }
  sa->ApplyHeaderSpacings();
  sb->ApplyHeaderSpacings();
}

void TCollapsibleSplitterPanel::SetSideAutoSized(TCollapsibleSplitterPanelSide* ASide,
                                                 bool AValue) {
  ASide->FAutoSized = AValue;
}

// An open side that is not auto-sized gets the content's minimum plus the bar height as its
// minimum, and no maximum. For example, a 24 pixel bar over the 50 pixel content minimum gives a
// minimum height of 74. Any other side may shrink to its bar.
void TCollapsibleSplitterPanel::SideConstraintUpdate(TCollapsibleSplitterPanelSide* ASide) {
  const int h = ASide->ShowTopBar() ? ASide->HeaderBar()->sizeHint().height() : 0;
  QWidget* content = ASide->GetContent();
  if (ASide->Open() && !ASide->FAutoSized) {
    // Restores the content minimum that was removed while the side was auto-sized; -1 means
    // nothing is saved.
    if (ASide->FSavedContentMinHeight != -1) {
      content->setMinimumHeight(ASide->FSavedContentMinHeight);
      ASide->FSavedContentMinHeight = -1;
    }
    ASide->setMinimumSize(content->minimumWidth(), content->minimumHeight() + h);
    ASide->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return;
  }
  // Saves the content minimum once and clears it, so the content's minimum no longer keeps the
  // side from shrinking. A second pass does not overwrite the saved value with the zero.
  if (ASide->FAutoSized && ASide->FSavedContentMinHeight == -1) {
    ASide->FSavedContentMinHeight = content->minimumHeight();
    content->setMinimumHeight(0);
  }
  ASide->setMinimumSize(0, h);
  // Sized to its content along the split: a collapsed side is its bar.
  const QSize hint = ASide->sizeHint();
  // Only the size along the split is capped, and only for an auto-sized side, where the cap is its
  // size hint. FitSides reads this cap back as that side's size.
  if (SplitterOrientation() == soHorizontal)
    ASide->setMaximumSize(ASide->FAutoSized ? hint.width() : QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  else
    ASide->setMaximumSize(QWIDGETSIZE_MAX, ASide->FAutoSized ? hint.height() : QWIDGETSIZE_MAX);
}

// Acts only when exactly one side is auto-sized: that side gets its maximum along the split and
// the other side gets the rest, clamped at 0. With 300 pixels along the split and a 24 pixel cap
// on A, the sizes become 24 and 276.
void TCollapsibleSplitterPanel::FitSides() {
  if (!BothSides()) return;
  TCollapsibleSplitterPanelSide* sa = GetSide(0);
  TCollapsibleSplitterPanelSide* sb = GetSide(1);
  const bool horizontal = SplitterOrientation() == soHorizontal;
  const auto limit = [horizontal](QWidget* w) {
    return horizontal ? w->maximumWidth() : w->maximumHeight();
  };
  const int size = SizeAlong();
  // The sized side keeps to its content, the other one fills the rest.
  if (sa->FAutoSized && !sb->FAutoSized)
    Splitter()->setSizes({limit(sa), std::max(0, size - limit(sa))});
  else if (sb->FAutoSized && !sa->FAutoSized)
    Splitter()->setSizes({std::max(0, size - limit(sb)), limit(sb)});
}

// Only the chosen side stretches when the panel resizes; FSideAFills records whether that side was
// A.
void TCollapsibleSplitterPanel::Fill(int32_t AIndex) {
  FSideAFills = AIndex == 0;
  Splitter()->setStretchFactor(0, AIndex == 0 ? 1 : 0);
  Splitter()->setStretchFactor(1, AIndex == 1 ? 1 : 0);
}

// The limits depend on the direction of the split, so both sides are recomputed after each turn.
void TCollapsibleSplitterPanel::SetOrientationKeepingLimits(TSplitterPanelOrientation AValue) {
  SetSplitterOrientation(AValue);
  SideConstraintUpdate(GetSide(0));
  SideConstraintUpdate(GetSide(1));
}

// Finds the side this panel is nested in: the parent must be a content area whose own parent is a
// splitter side. A panel inside a plain collapsible panel, or anywhere else, gets nullptr.
TCollapsibleSplitterPanelSide* TCollapsibleSplitterPanel::OuterSide() const {
  QWidget* content = parentWidget();
  if (!qobject_cast<TCollapsiblePanelTab*>(content)) return nullptr;
  return qobject_cast<TCollapsibleSplitterPanelSide*>(content->parentWidget());
}

// The flag guards against reentry from the sides' own calls while a switch runs. OnCanCollapse is
// asked for openings as well as for collapses.
void TCollapsibleSplitterPanel::SwitchSide(int32_t AIndex, bool AOpen) {
  if (FSwitching || AIndex < 0 || AIndex > 1) return;
  if (OnCanCollapse) {
    bool allowed = true;
    OnCanCollapse(this, AIndex, AOpen, allowed);
    if (!allowed) return;
  }
  TCollapsibleSplitterPanelSide* p = GetSide(AIndex);
  TCollapsibleSplitterPanelSide* q = GetSide(1 - AIndex);
  if (!p || !q) return;

  // An auto-sized other side that holds a nested panel opens both its sides.
  if (!AOpen && q->FAutoSized) {
    const QList<QWidget*> held =
        q->GetContent()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // Only a content area whose single direct child widget is a splitter panel counts.
    if (held.size() == 1)
      if (auto* inner = qobject_cast<TCollapsibleSplitterPanel*>(held[0])) {
        inner->SwitchSide(0, true);
        inner->SwitchSide(1, true);
      }
  }
  // A switch ends any auto-sizing the panel was set to. That call also restores the saved ratio if
  // both sides are open.
  if (FAutoSizeSide != cspNoSide) SetAutoSizeSide(cspNoSide);
  TCollapsibleSplitterPanelSide* outer = OuterSide();
  // When the other side is not opened automatically, collapsing the last open side of a nested
  // panel opens the sibling of the outer side that holds this panel.
  if (!OpenSideOnCollapsingOtherSide && !AOpen && !q->Open() && outer) {
    if (TCollapsibleSplitterPanel* outerPanel = outer->Panel())
      outerPanel->GetSide(1 - outer->SideIndex())->SetOpen(true);
  }

  // Set before the states change, so that resizes and nested calls during the switch are ignored
  // by ResizeHandled, AdjustSuspended and the guard above.
  FSwitching = true;
  SaveCollapseRatio(AIndex, AOpen);
  // Calls the base SetOpen directly, because the side's own SetOpen would route back into
  // SwitchSide. The side's FireChange is empty, so its OnChange waits until the end.
  p->THeaderPanel::SetOpen(AOpen);
  SideState(p, AOpen, q->Open());
  bool otherSwitched = false;
  if (AOpen) {
    SetSideAutoSized(p, false);
  } else {
    // A collapsed side is auto-sized so that it shrinks to its bar. With
    // OpenSideOnCollapsingOtherSide, the other side opens and takes the rest.
    SetSideAutoSized(p, true);
    if (OpenSideOnCollapsingOtherSide) {
      SetSideAutoSized(q, false);
      q->THeaderPanel::SetOpen(true);
      SideState(q, true, AOpen);
      otherSwitched = true;
    }
  }
  const bool a = GetSide(0)->Open();
  const bool b = GetSide(1)->Open();
  // Side-by-side sides turn stacked: under cbhVertical as soon as either side is collapsed, and
  // under cbhHorizontal when exactly one side is open.
  if (SplitterOrientation() == soHorizontal &&
      ((CollapseBehaviorHorizontal == cbhVertical && !(a && b)) ||
       (CollapseBehaviorHorizontal == cbhHorizontal && a != b))) {
    SetOrientationKeepingLimits(soVertical);
    FTurnedStacked = true;
    // When leaving the both-collapsed layout with q still collapsed, q is made auto-sized again,
    // because that layout cleared the flag.
    if (FBothCollapsed && AOpen && !q->Open()) SetSideAutoSized(q, true);
  }
  FBothCollapsed = false;
  // When both sides are in the same state, the fill moves to B if A held it. This happens, for
  // example, when B opens after A alone had been open.
  if (a != b)
    Fill(b ? 1 : 0);  // the open side fills
  else if (FSideAFills)
    Fill(1);
  // Turns back to side by side once the stacking condition is gone: under cbhVertical when both
  // sides are open, and under cbhHorizontal when both are open or both are collapsed.
  if (FTurnedStacked && ((CollapseBehaviorHorizontal == cbhVertical && a && b) ||
                         (CollapseBehaviorHorizontal == cbhHorizontal && a == b))) {
    SetOrientationKeepingLimits(soHorizontal);
    FTurnedStacked = false;
    // When both sides are collapsed under cbhHorizontal, the bars stand side by side with neither
    // one auto-sized and side A at half the width. ResizeHandled keeps this up on later resizes.
    if (CollapseBehaviorHorizontal == cbhHorizontal && !a && !b) {
      FBothCollapsed = true;
      SetSideAutoSized(GetSide(0), false);
      SetSideAutoSized(GetSide(1), false);
      SetSideASize(width() / 2);
      if (CollapseBehaviorCaptionBorderSpacing == cbcbsShrink) SideState(GetSide(0), false, false);
    }
  }
  SideConstraintUpdate(p);
  SideConstraintUpdate(q);
  // The handle is shown only while both sides are open.
  Splitter()->SetHandlesHidden(!(a && b));
  FitSides();
  // Records side A's size as the position after the switch.
  FPosition = SideSize(0);
  // The ratio from before the collapse comes back once both sides are open. It is then cleared so
  // the next collapse saves afresh.
  if (a && b && FCollapseRatio > 0) {
    SetPositionRatio(FCollapseRatio);
    FCollapseRatio = -1;
  }
  // Cleared before the outer panel and the handlers are reached, so they may start a new switch
  // here.
  FSwitching = false;

  // A nested panel with both sides collapsed lets its outer side shrink to it.
  if (!OpenSideOnCollapsingOtherSide && outer) {
    if (TCollapsibleSplitterPanel* outerPanel = outer->Panel()) {
      if (!a && !b) {
        // FParentAutoSized marks that this panel set the outer auto-size, so an opening resets the
        // outer panel to no side only in that case.
        outerPanel->SetAutoSizeSide(outer->SideIndex() == 0 ? cspSideA : cspSideB);
        FParentAutoSized = true;
      } else if (FParentAutoSized) {
        outerPanel->SetAutoSizeSide(cspNoSide);
        FParentAutoSized = false;
      }
    }
  }

  // Events come last, in a fixed order: the switched side, then the other side if it was opened
  // along, then the panel.
  if (p->OnChange) p->OnChange(p);
  if (otherSwitched && q->OnChange) q->OnChange(q);
  if (OnChange) OnChange(this);
}

// An unchanged selector returns early. A new one is stored even when the panel lacks both sides,
// but it is applied only when both are present.
void TCollapsibleSplitterPanel::SetAutoSizeSide(TCollapsibleSplitterPanelSideSelector AValue) {
  if (AValue == FAutoSizeSide) return;
  const TCollapsibleSplitterPanelSideSelector old = FAutoSizeSide;
  FAutoSizeSide = AValue;
  if (!BothSides()) return;
  FAutoSizing = true;
  // Leaving the no-side state saves the current ratio; the -1 index makes SaveCollapseRatio save
  // it unless a ratio is already held.
  if (old == cspNoSide) SaveCollapseRatio(-1, false);
  TCollapsibleSplitterPanelSide* sa = GetSide(0);
  TCollapsibleSplitterPanelSide* sb = GetSide(1);
  // Auto-sizing a side hides the handles and lets the other side stretch; cspNoSide gives B the
  // stretch and shows the handles again.
  switch (AValue) {
    case cspSideA:
      Splitter()->SetHandlesHidden(true);
      Fill(1);
      SetSideAutoSized(sa, true);
      SetSideAutoSized(sb, false);
      break;
    case cspSideB:
      Splitter()->SetHandlesHidden(true);
      Fill(0);
      SetSideAutoSized(sb, true);
      SetSideAutoSized(sa, false);
      break;
    case cspNoSide:
      Fill(1);
      SetSideAutoSized(sa, false);
      SetSideAutoSized(sb, false);
      Splitter()->SetHandlesHidden(false);
      break;
  }
  // For cspSideB, B's limits are set before A's; in every other case A's come first.
  if (AValue == cspSideB) {
    SideConstraintUpdate(sb);
    SideConstraintUpdate(sa);
  } else {
    SideConstraintUpdate(sa);
    SideConstraintUpdate(sb);
  }
  FitSides();
  FAutoSizing = false;
  // On return to no side with both sides open, the ratio saved on entry comes back and is cleared.
  if (AValue == cspNoSide && sa->Open() && sb->Open() && FCollapseRatio > 0) {
    SetPositionRatio(FCollapseRatio);
    FCollapseRatio = -1;
  }
}
