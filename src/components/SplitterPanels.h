// A container split into side A and side B by a draggable splitter, side by
// side or one above the other, that keeps the splitter in place by one of six
// rules when it is resized and gives its position as a fraction of the panel.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>

#include "components/Panels.h"
#include "components/SplitterRules.h"

enum TSplitterPanelOrientation { soHorizontal, soVertical };

// One side; callers put their controls into it. At least 50 x 50 pixels.
class TSplitterPanelSide : public QWidget {
  Q_OBJECT

 public:
  explicit TSplitterPanelSide(QWidget* AParent = nullptr);
};

// The position logic both splitter panels share. The splitter is a
// TStyleSplitter filling the panel with the two sides as its panes: the
// position is side A's size along the split, the thickness the bar's.
// "Laid out" is the panel's first resize: positions and ratios given before
// are kept and take effect then.
class TSplitterPanelBase : public QWidget {
  Q_OBJECT

 public:
  TStyleSplitter* Splitter() const { return FSplitter; }

  // Side A's size along the split, read back once laid out; -1 without both
  // sides (and, for the collapsible panel, while a side is collapsed).
  int32_t SplitterPosition();
  // A negative value is stored as 0.
  void SetSplitterPosition(int32_t AValue);

  // The splitter's centre as a fraction in [0, 1); false when refused, or
  // before the first layout (the ratio is kept and applied then).
  bool SetPositionRatio(double ARatio);
  bool SetPositionRatioInt(int32_t AValue) { return SetPositionRatio(AValue / 10000.0); }
  // The stored ratio (-1 for none) while the panel has no size along the split.
  double GetPositionRatio() const;
  virtual int32_t GetPositionRatioInt() const { return RatioToInt(GetPositionRatio()); }

  TSplitterPanelOrientation SplitterOrientation() const { return FOrientation; }
  void SetSplitterOrientation(TSplitterPanelOrientation AValue);
  TStyleSplitterStyle SplitterStyle() const { return FSplitter->Style; }
  void SetSplitterStyle(TStyleSplitterStyle AValue);
  TSplitterPanelResizeBehavior ResizeBehavior() const { return FResizeBehavior; }
  void SetResizeBehavior(TSplitterPanelResizeBehavior AValue);

  bool Dragging() const { return FDragging; }
  bool LaidOut() const { return FLaidOut; }

 protected:
  explicit TSplitterPanelBase(QWidget* AParent);
  // Puts the two sides into the splitter; the derived constructors call it.
  void PlaceSides(QWidget* ASideA, QWidget* ASideB);
  QWidget* Slot(int32_t AIndex) const;

  int32_t SizeAlong() const;
  int32_t Thickness() const;
  int32_t SideSize(int32_t AIndex) const;
  bool BothSides() const { return Slot(0) && Slot(1); }

  bool ApplyPosition(int32_t& AValue, bool ARememberRatio, bool ARememberFixed);
  void RememberRatio();
  void RememberFixedSize();
  void AdjustToResizeBehavior();
  void LayOutAnew();
  // Sets side A's size; the other side takes the rest.
  void SetSideASize(int32_t AValue);

  // Hooks of the collapsible panel.
  virtual bool PositionLocked() const { return false; }
  virtual bool AdjustSuspended() const { return false; }
  // True when the resize needs nothing more.
  virtual bool ResizeHandled() { return false; }
  // A side that is no pane of the splitter is refused.
  virtual bool IsSide(QWidget* AWidget) const = 0;

  void resizeEvent(QResizeEvent* AEvent) override;
  void childEvent(QChildEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

  int32_t FPosition = 98;
  double FRatio = -1;
  double FPendingRatio = -1;
  int32_t FFixedSize = -1;
  bool FAdjustAllowed = true;

 private:
  void AdoptSides();
  TStyleSplitter* FSplitter = nullptr;
  QPointer<QWidget> FSides[2];
  TSplitterPanelOrientation FOrientation = soHorizontal;
  TSplitterPanelResizeBehavior FResizeBehavior = rbProportional;
  bool FDragging = false;
  bool FLaidOut = false;
  bool FAdoptQueued = false;
  QPointer<QWidget> FWatchedHandle;
};

class TSplitterPanel : public TSplitterPanelBase {
  Q_OBJECT

 public:
  explicit TSplitterPanel(QWidget* AParent = nullptr);

  // Side A for 0, side B for 1, else nil.
  TSplitterPanelSide* GetSide(int32_t AIndex) const;

 protected:
  bool IsSide(QWidget* AWidget) const override;
};
