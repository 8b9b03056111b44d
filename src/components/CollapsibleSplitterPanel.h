// The splitter panel whose sides each collapse to a caption bar: the other
// side fills the panel, the splitter hides, and side-by-side sides can turn
// stacked so that the collapsed bar lies across. The position from before
// the collapse comes back when both sides are open again.
#pragma once

#include <cstdint>
#include <functional>

#include "components/CollapsiblePanels.h"
#include "components/SplitterPanels.h"

class TCollapsibleSplitterPanel;

// One side: a caption bar with arrow over a content area, like the
// collapsible panel; its open state is switched by the panel it sits in.
class TCollapsibleSplitterPanelSide : public TCollapsiblePanel {
  Q_OBJECT

 public:
  explicit TCollapsibleSplitterPanelSide(QWidget* AParent = nullptr);

  // Asks the panel to switch this side; nothing before the panel has placed
  // the side, or when its OnCanCollapse refuses.
  void SetOpen(bool AValue) { RequestOpen(AValue); }
  // 0 for side A, 1 for side B, -1 outside a panel.
  int32_t SideIndex() const;

  bool ShowTopBar() const { return FShowTopBar; }
  void SetShowTopBar(bool AValue);
  // A side sized to its content along the split.
  bool AutoSized() const { return FAutoSized; }

 protected:
  void RequestOpen(bool AValue) override;
  // The panel fires the side's OnChange, in its own order.
  void FireChange() override {}
  int32_t HeaderTopSpacing() const override;
  int32_t HeaderBottomSpacing() const override;

 private:
  friend class TCollapsibleSplitterPanel;
  TCollapsibleSplitterPanel* Panel() const;

  bool FShowTopBar = true;
  bool FAutoSized = false;
  int32_t FSavedContentMinHeight = -1;
  int32_t FTopOverride = -1;  // spacings the panel's shrink rule sets
  int32_t FBottomOverride = -1;
};

enum TCollapsibleSplitterPanelCollapseBehaviorHorizontal { cbhVertical, cbhHorizontal };
enum TCollapsibleSplitterPanelSideSelector { cspSideA, cspSideB, cspNoSide };

class TCollapsibleSplitterPanel : public TSplitterPanelBase {
  Q_OBJECT

 public:
  explicit TCollapsibleSplitterPanel(QWidget* AParent = nullptr);

  TCollapsibleSplitterPanelSide* GetSide(int32_t AIndex) const;

  // The position from before a collapse while a side is collapsed.
  int32_t GetPositionRatioInt() const override;
  // -1 without both sides; 1 both open, 2 only A, 3 only B, 0 none.
  int32_t GetOpenSidesCode() const;
  void SetOpenSidesCode(int32_t AValue);

  TCollapsibleSplitterPanelCollapseBehaviorHorizontal CollapseBehaviorHorizontal =
      cbhHorizontal;
  TCollapsiblePanelCollapseBehaviorCaptionBorderSpacing CollapseBehaviorCaptionBorderSpacing =
      cbcbsNoChange;
  bool OpenSideOnCollapsingOtherSide = true;

  TCollapsibleSplitterPanelSideSelector AutoSizeSide() const { return FAutoSizeSide; }
  void SetAutoSizeSide(TCollapsibleSplitterPanelSideSelector AValue);

  // Opens or collapses a side with everything that follows from it.
  void SwitchSide(int32_t AIndex, bool AOpen);

  std::function<void(TCollapsibleSplitterPanel* Sender)> OnChange;
  // Asked first; clearing ACanCollapse refuses the switch.
  std::function<void(TCollapsibleSplitterPanel* Sender, int32_t ASideIndex, bool AOpen,
                     bool& ACanCollapse)>
      OnCanCollapse;

 protected:
  bool PositionLocked() const override;
  bool AdjustSuspended() const override { return FSwitching || FAutoSizing; }
  bool ResizeHandled() override;
  bool IsSide(QWidget* AWidget) const override;

 private:
  void SaveCollapseRatio(int32_t AIndex, bool AOpening);
  void SideState(TCollapsibleSplitterPanelSide* ASide, bool AOpen, bool AOtherOpen);
  void SideConstraintUpdate(TCollapsibleSplitterPanelSide* ASide);
  void SetSideAutoSized(TCollapsibleSplitterPanelSide* ASide, bool AValue);
  void Fill(int32_t AIndex);
  void FitSides();
  void SetOrientationKeepingLimits(TSplitterPanelOrientation AValue);
  TCollapsibleSplitterPanelSide* OuterSide() const;

  double FCollapseRatio = -1;
  bool FTurnedStacked = false;
  bool FSideAFills = false;
  bool FParentAutoSized = false;
  bool FSwitching = false;
  bool FAutoSizing = false;
  bool FBothCollapsed = false;
  TCollapsibleSplitterPanelSideSelector FAutoSizeSide = cspNoSide;
};
