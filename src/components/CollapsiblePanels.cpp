/*
 * Builds panels made of a clickable header row above a content widget. The header row runs spacer,
 * caption control, spacer, optional stretch, spacer, arrow, spacer. Clicks on the header, on the
 * arrow and, for the collapsible panel, on its label or menu item all ask RequestOpen for a
 * switch. SetOpen then shows or hides the content, syncs the arrow and fires the change
 * notifications. Widgets parented straight to the panel after construction are moved into the
 * content, in a queued call after they are added and again on show. TCollapsiblePanel uses a label
 * caption and can drop the bottom spacing when closed; TCheckPanel uses a check box whose state
 * opens and closes it.
 */
#include "components/CollapsiblePanels.h"

#include <QAction>
#include <QBoxLayout>
#include <QChildEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSpacerItem>

#include "components/ImageCheckBox.h"
#include "components/LayoutHelpers.h"
#include "components/Panels.h"
#include "foundation/QStringConv.h"

namespace {

// Icon size given to the header's arrow check box.
constexpr int32_t kArrowIconSize = 10;

// A press on the caption label switches the panel; the bar must not get it too.
class TLabelPressFilter : public QObject {
 public:
  TLabelPressFilter(QObject* AParent, std::function<void()> AOnPress)
      : QObject(AParent), FOnPress(std::move(AOnPress)) {}

 protected:
  // Returning true consumes the press, so it does not propagate to the header, whose own click
  // handler would switch the panel a second time.
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::MouseButtonPress) {
      FOnPress();
      return true;
    }
    return QObject::eventFilter(AWatched, AEvent);
  }

 private:
  std::function<void()> FOnPress;
};

void SetSpacerWidth(QSpacerItem* ASpacer, int32_t AWidth) {
  // Negative widths clamp to 0. The fixed horizontal policy keeps the spacer from taking spare
  // width.
  ASpacer->changeSize(std::max(0, AWidth), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
}

}  // namespace

// Without a layout, the content is sized to reach the right and bottom edges of its children,
// measured from its own origin. For example, one child at 10,5 sized 100 by 40 gives 110 by 45.
// With no children the size is 0 by 0.
QSize THeaderPanelContent::sizeHint() const {
  if (layout()) return QWidget::sizeHint();
  const QRect r = childrenRect();
  if (r.isNull()) return {0, 0};
  return {r.x() + r.width(), r.y() + r.height()};
}

THeaderPanel::THeaderPanel(QWidget* AParent, QWidget* ACaptionControl,
                           THeaderPanelContent* AContent, bool ACaptionStretches)
    : QWidget(AParent) {
  resize(150, 100);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  FHeader = new TRawPanel(this);
  FHeader->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // A header click asks for the opposite state, and RequestOpen decides whether the switch
  // happens.
  FHeader->OnClick = [this](TRawPanel*) { RequestOpen(!FOpen); };
  FHeaderLayout = new QHBoxLayout(FHeader);
  FHeaderLayout->setContentsMargins(0, 0, 0, 0);
  FHeaderLayout->setSpacing(0);

  FArrow = new TImageCheckBox(FHeader);
  FArrow->SetIconSize(kArrowIconSize);
  FArrow->SetChecked(FOpen);
  FArrow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  FArrow->OnChange = [this](TImageCheckBox* AArrow) {
    RequestOpen(AArrow->Checked());
    // A refused request leaves the arrow as it was.
    AArrow->SetChecked(FOpen);
  };

  // Reparenting puts the caption control in the header's widget tree, so it is deleted with the
  // panel.
  ACaptionControl->setParent(FHeader);
  FCaptionBefore = new QSpacerItem(0, 0);
  FCaptionAfter = new QSpacerItem(0, 0);
  FArrowBefore = new QSpacerItem(0, 0);
  FArrowAfter = new QSpacerItem(0, 0);
  // Leading side first: a right-to-left direction mirrors the row.
  FHeaderLayout->addItem(FCaptionBefore);
  // A stretching caption takes the spare width; otherwise the stretch added after it pushes the
  // arrow to the trailing edge.
  FHeaderLayout->addWidget(ACaptionControl, ACaptionStretches ? 1 : 0);
  FHeaderLayout->addItem(FCaptionAfter);
  if (!ACaptionStretches) FHeaderLayout->addStretch(1);
  FHeaderLayout->addItem(FArrowBefore);
  FHeaderLayout->addWidget(FArrow);
  FHeaderLayout->addItem(FArrowAfter);

  FContent = AContent;
  FContent->setParent(this);
  // A collapsed panel taller than its header keeps the header at the top.
  outer->addWidget(FHeader, 0, Qt::AlignTop);
  outer->addWidget(FContent);
  // Spacings can be applied only once the spacers are in the layout. FBuilt is set last, so
  // childEvent ignores the header and content added during construction.
  ApplyHeaderSpacings();
  FBuilt = true;
}

void THeaderPanel::SetOpen(bool AValue) {
  if (AValue == FOpen) return;
  FOpen = AValue;
  ApplyHeaderSpacings();
  FArrow->SetChecked(FOpen);  // its change finds Open already equal
  FContent->setVisible(FOpen);
  // Collapsed, the panel keeps to its header's height in any vertical stack.
  QSizePolicy policy = sizePolicy();
  // The open state restores the Preferred vertical policy.
  policy.setVerticalPolicy(FOpen ? QSizePolicy::Preferred : QSizePolicy::Fixed);
  setSizePolicy(policy);
  updateGeometry();
  // The change notification fires before the OpenChanged hook, so the collapsible panel's menu
  // item is updated afterwards.
  FireChange();
  OpenChanged();
}

void THeaderPanel::ApplyHeaderSpacings() {
  // The top and bottom margins come from HeaderTopSpacing and HeaderBottomSpacing rather than the
  // raw fields, so TCollapsiblePanel can make the bottom one depend on the open state. Negative
  // values clamp to 0. The left spacing pads both sides of the caption and the right spacing both
  // sides of the arrow: a left spacing of 4 puts 4 pixels before and after the caption.
  FHeaderLayout->setContentsMargins(0, std::max(0, HeaderTopSpacing()), 0,
                                    std::max(0, HeaderBottomSpacing()));
  SetSpacerWidth(FCaptionBefore, FSpacingLeft);
  SetSpacerWidth(FCaptionAfter, FSpacingLeft);
  SetSpacerWidth(FArrowBefore, FSpacingRight);
  SetSpacerWidth(FArrowAfter, FSpacingRight);
  FHeaderLayout->invalidate();
  FHeader->updateGeometry();
}

void THeaderPanel::SetCaptionBorderSpacingTop(int32_t AValue) {
  if (AValue == FSpacingTop) return;
  FSpacingTop = AValue;
  ApplyHeaderSpacings();
}

void THeaderPanel::SetCaptionBorderSpacingBottom(int32_t AValue) {
  if (AValue == FSpacingBottom) return;
  FSpacingBottom = AValue;
  // The new value shows at once, whatever the open state.
  FHeaderLayout->setContentsMargins(0, std::max(0, HeaderTopSpacing()), 0, std::max(0, AValue));
  FHeader->updateGeometry();
}

void THeaderPanel::SetCaptionBorderSpacingLeft(int32_t AValue) {
  if (AValue == FSpacingLeft) return;
  FSpacingLeft = AValue;
  ApplyHeaderSpacings();
}

void THeaderPanel::SetCaptionBorderSpacingRight(int32_t AValue) {
  if (AValue == FSpacingRight) return;
  FSpacingRight = AValue;
  ApplyHeaderSpacings();
}

void THeaderPanel::childEvent(QChildEvent* AEvent) {
  QWidget::childEvent(AEvent);
  // Moving a child while it is being added is unsafe: do it afterwards.
  if (FBuilt && AEvent->type() == QEvent::ChildAdded && AEvent->child()->isWidgetType() &&
      !FAdoptQueued) {
    FAdoptQueued = true;
    QMetaObject::invokeMethod(this, [this]() { AdoptStrayChildren(); }, Qt::QueuedConnection);
  }
}

void THeaderPanel::showEvent(QShowEvent* AEvent) {
  AdoptStrayChildren();
  QWidget::showEvent(AEvent);
}

void THeaderPanel::AdoptStrayChildren() {
  FAdoptQueued = false;
  // Every direct child widget except the header, the content and separate windows moves into the
  // content at the same position. Reparenting hides a widget, so any child not hidden explicitly
  // is shown again.
  for (QObject* o : children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w == FHeader || w == FContent || w->isWindow()) continue;
    const bool hidden = w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
    const QPoint pos = w->pos();
    w->setParent(FContent);
    w->move(pos);
    if (!hidden) w->show();
  }
  FContent->updateGeometry();
}

void THeaderPanel::mousePressEvent(QMouseEvent* AEvent) {
  QWidget::mousePressEvent(AEvent);
  // The base handler runs first, then OnClick.
  if (OnClick) OnClick(this);
}

// The label is created here and handed to the other constructor, which puts it in the header.
TCollapsiblePanel::TCollapsiblePanel(QWidget* AParent) : TCollapsiblePanel(AParent, new QLabel) {}

TCollapsiblePanel::TCollapsiblePanel(QWidget* AParent, QLabel* ALabel)
    : THeaderPanel(AParent, ALabel, new TCollapsiblePanelTab(nullptr), false), FLabel(ALabel) {
  FLabel->setTextFormat(Qt::PlainText);
  FLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  FLabel->setText(ShownCaption(ToQString(FCaption)));
  QFont font = FLabel->font();
  font.setBold(FCaptionBold);
  FLabel->setFont(font);
  // The filter is parented to the label, so it is deleted with it.
  FLabel->installEventFilter(new TLabelPressFilter(FLabel, [this]() { RequestOpen(!Open()); }));
}

void TCollapsiblePanel::SetCaption(const std::string& AValue) {
  if (AValue == FCaption) return;
  FCaption = AValue;
  FLabel->setText(ShownCaption(ToQString(AValue)));
}

void TCollapsiblePanel::SetCaptionBold(bool AValue) {
  if (AValue == FCaptionBold) return;
  FCaptionBold = AValue;
  QFont font = FLabel->font();
  font.setBold(AValue);
  FLabel->setFont(font);
}

int32_t TCollapsiblePanel::HeaderBottomSpacing() const {
  // With the shrink behavior, a closed panel drops the bottom spacing, so its header is only the
  // caption plus the top spacing.
  if (!Open() && FCollapseBehavior == cbcbsShrink) return 0;
  return CaptionBorderSpacingBottom();
}

void TCollapsiblePanel::SetMenuItem(QAction* AItem) {
  if (AItem == FMenuItem) return;
  FMenuItem = AItem;
  // Triggering the item asks RequestOpen for the opposite state.
  if (AItem) connect(AItem, &QAction::triggered, this, [this]() { RequestOpen(!Open()); });
}

void TCollapsiblePanel::OpenChanged() {
  if (!FMenuItem) return;
  // The item is made checkable here, so it shows a check only from the first open change on.
  FMenuItem->setCheckable(true);
  FMenuItem->setChecked(Open());
}

TCheckPanel::TCheckPanel(QWidget* AParent) : TCheckPanel(AParent, new TCheckBoxML) {}

TCheckPanel::TCheckPanel(QWidget* AParent, TCheckBoxML* ACheckBox)
    : THeaderPanel(AParent, ACheckBox, new TCheckPanelTab(nullptr), true), FCheckBox(ACheckBox) {
  FCheckBox->SetCaption("CheckPanel");
  FCheckBox->setChecked(FChecked);
  // A toggle, whether made by the user or through SetChecked, stores the state, opens or closes
  // the panel to match, and then fires a change of its own. A toggle that also opens or closes the
  // panel therefore fires twice.
  connect(FCheckBox, &QCheckBox::toggled, this, [this](bool AChecked) {
    FChecked = AChecked;
    SetOpen(AChecked);
    FireChange();
  });
}

void TCheckPanel::SetCaption(const std::string& AValue) {
  // Comparing with the check box's own caption skips a redundant update.
  if (AValue == FCheckBox->Caption()) return;
  FCheckBox->SetCaption(AValue);
}

void TCheckPanel::SetChecked(bool AValue) {
  if (AValue == FChecked) return;
  FChecked = AValue;
  // setChecked emits toggled only when the box's state differs, and toggled runs the handler set
  // in the constructor.
  FCheckBox->setChecked(AValue);
}
