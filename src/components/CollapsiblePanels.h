// Containers under a header bar with an arrow that open and collapse: the
// collapsible panel with a caption, and the check panel with a check box
// whose tick opens and closes it. Callers put their controls into the
// content area (GetContent), which is shown while the panel is open.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "components/WrappingButtons.h"

class QAction;
class QHBoxLayout;
class QLabel;
class QSpacerItem;
class TImageCheckBox;
class TRawPanel;

// The content area of a panel. Without a layout of its own it asks for the
// room its children take.
class THeaderPanelContent : public QWidget {
  Q_OBJECT

 public:
  explicit THeaderPanelContent(QWidget* AParent) : QWidget(AParent) {}
  QSize sizeHint() const override;
};

class TCollapsiblePanelTab : public THeaderPanelContent {
  Q_OBJECT

 public:
  using THeaderPanelContent::THeaderPanelContent;
};

class TCheckPanelTab : public THeaderPanelContent {
  Q_OBJECT

 public:
  using THeaderPanelContent::THeaderPanelContent;
};

// What both panels share: the header bar with its caption control on the
// leading side and the arrow on the trailing side (mirrored right to left),
// the caption spacings, the open state and the content area. A widget given
// the panel itself as parent is moved into the content area.
class THeaderPanel : public QWidget {
  Q_OBJECT

 public:
  THeaderPanelContent* GetContent() const { return FContent; }
  TRawPanel* HeaderBar() const { return FHeader; }
  TImageCheckBox* Arrow() const { return FArrow; }

  bool Open() const { return FOpen; }
  // Shows or hides the content; a collapsed panel asks for the header's
  // height only. Fires the panel's change event on a real change.
  void SetOpen(bool AValue);

  int32_t CaptionBorderSpacingTop() const { return FSpacingTop; }
  void SetCaptionBorderSpacingTop(int32_t AValue);
  int32_t CaptionBorderSpacingBottom() const { return FSpacingBottom; }
  void SetCaptionBorderSpacingBottom(int32_t AValue);
  // Left and right of the caption control.
  int32_t CaptionBorderSpacingLeft() const { return FSpacingLeft; }
  void SetCaptionBorderSpacingLeft(int32_t AValue);
  // Left and right of the arrow.
  int32_t CaptionBorderSpacingRight() const { return FSpacingRight; }
  void SetCaptionBorderSpacingRight(int32_t AValue);

  // A press on the panel's own surface (not on its header or content).
  std::function<void(QWidget* Sender)> OnClick;

 protected:
  // What a click on the bar, the caption or the arrow asks for.
  virtual void RequestOpen(bool AValue) { SetOpen(AValue); }
  virtual int32_t HeaderTopSpacing() const { return FSpacingTop; }
  // A label keeps to its text (its text runs in the text's own direction); a
  // check box takes the room up to the arrow, so that it wraps only when the
  // panel is narrow.
  THeaderPanel(QWidget* AParent, QWidget* ACaptionControl, THeaderPanelContent* AContent,
               bool ACaptionStretches);

  // The bottom spacing the header controls get in the current state.
  virtual int32_t HeaderBottomSpacing() const { return FSpacingBottom; }
  virtual void OpenChanged() {}
  virtual void FireChange() = 0;
  void ApplyHeaderSpacings();

  void childEvent(QChildEvent* AEvent) override;
  void showEvent(QShowEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;

 private:
  void AdoptStrayChildren();

  bool FOpen = true;
  int32_t FSpacingTop = 0;
  int32_t FSpacingBottom = 0;
  int32_t FSpacingLeft = 0;
  int32_t FSpacingRight = 0;
  bool FAdoptQueued = false;
  bool FBuilt = false;  // header and content are in place
  TRawPanel* FHeader = nullptr;
  QHBoxLayout* FHeaderLayout = nullptr;
  QSpacerItem* FCaptionBefore = nullptr;
  QSpacerItem* FCaptionAfter = nullptr;
  QSpacerItem* FArrowBefore = nullptr;
  QSpacerItem* FArrowAfter = nullptr;
  TImageCheckBox* FArrow = nullptr;
  THeaderPanelContent* FContent = nullptr;
};

enum TCollapsiblePanelCollapseBehaviorCaptionBorderSpacing { cbcbsNoChange, cbcbsShrink };

// A header bar with a caption and an arrow; a click on either, or on the bar,
// collapses the panel to its header or opens it again.
class TCollapsiblePanel : public THeaderPanel {
  Q_OBJECT

 public:
  explicit TCollapsiblePanel(QWidget* AParent = nullptr);

  TCollapsiblePanelTab* GetContent() const {
    return static_cast<TCollapsiblePanelTab*>(THeaderPanel::GetContent());
  }
  QLabel* CaptionLabel() const { return FLabel; }

  std::string Caption() const { return FCaption; }
  // "&&" shows one "&"; a single "&" is dropped.
  void SetCaption(const std::string& AValue);
  bool CaptionBold() const { return FCaptionBold; }
  void SetCaptionBold(bool AValue);
  TCollapsiblePanelCollapseBehaviorCaptionBorderSpacing CollapseBehaviorCaptionBorderSpacing()
      const {
    return FCollapseBehavior;
  }
  // Takes effect at the next change of Open.
  void SetCollapseBehaviorCaptionBorderSpacing(
      TCollapsiblePanelCollapseBehaviorCaptionBorderSpacing AValue) {
    FCollapseBehavior = AValue;
  }

  // The stored form: 1 open, any other number collapsed.
  void SetOpenAsInteger(int32_t AValue) { RequestOpen(AValue == 1); }
  int32_t GetOpenAsInteger() const { return Open() ? 1 : 0; }

  // A menu item that switches the panel and is checked in step with Open
  // from the next change on. An earlier item keeps switching it.
  QAction* MenuItem() const { return FMenuItem; }
  void SetMenuItem(QAction* AItem);

  std::function<void(TCollapsiblePanel* Sender)> OnChange;

 protected:
  TCollapsiblePanel(QWidget* AParent, QLabel* ALabel);

  int32_t HeaderBottomSpacing() const override;
  void OpenChanged() override;
  void FireChange() override {
    if (OnChange) OnChange(this);
  }

 private:
  QLabel* FLabel;
  std::string FCaption = "CollapsiblePanel";
  bool FCaptionBold = true;
  TCollapsiblePanelCollapseBehaviorCaptionBorderSpacing FCollapseBehavior = cbcbsNoChange;
  QPointer<QAction> FMenuItem;
};

// The collapsible panel with a check box in place of the caption: ticking it
// opens the panel, unticking collapses it. The bar and the arrow open and
// close the panel without touching the tick.
class TCheckPanel : public THeaderPanel {
  Q_OBJECT

 public:
  explicit TCheckPanel(QWidget* AParent = nullptr);

  TCheckPanelTab* GetContent() const {
    return static_cast<TCheckPanelTab*>(THeaderPanel::GetContent());
  }
  TCheckBoxML* CheckBox() const { return FCheckBox; }

  std::string Caption() const { return FCheckBox->Caption(); }
  void SetCaption(const std::string& AValue);

  bool Checked() const { return FChecked; }
  // Ticks the box, which opens or collapses the panel as a click would.
  void SetChecked(bool AValue);

  // After Open changed, and after every change of the tick: ticking a
  // collapsed panel fires it twice.
  std::function<void(TCheckPanel* Sender)> OnChange;

 protected:
  TCheckPanel(QWidget* AParent, TCheckBoxML* ACheckBox);

  void FireChange() override {
    if (OnChange) OnChange(this);
  }

 private:
  TCheckBoxML* FCheckBox;
  bool FChecked = false;
};
