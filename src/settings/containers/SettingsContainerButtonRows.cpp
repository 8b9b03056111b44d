// The rows of buttons: push buttons, check boxes, radio buttons and the
// groups that keep radio buttons exclusive.
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>

#include "components/ButtonsAndEdits.h"
#include "components/Panels.h"
#include "components/WrappingButtons.h"
#include "foundation/QStringConv.h"
#include "settings/containers/SettingsContainer.h"
#include "settings/containers/SettingsContainerRows.h"

using settings_rows::kRowProperty;

// sckButton: reported as a button click with the row's index. A button right
// after a button joins its row.
void TSettingsContainer::BuildButtonRow(TSettingsContainerRowBuild& ARow) {
  const int32_t index = ARow.Index;
  auto* button = new TPaddingButton(ToQString(ARow.Row.Caption), ARow.Parent);
  button->setObjectName(ARow.Name);
  button->setProperty(kRowProperty, index);
  QObject::connect(button, &QPushButton::clicked, this, [this, index] {
    if (OnButtonClick) OnButtonClick(index);
  });
  TakeWheel(button);
  ARow.Row.Control = button;
  const TSettingsContainerControl* before = index > 0 ? &Rows()[index - 1] : nullptr;
  QWidget* shared = before && before->Kind == sckButton && before->Control
                        ? before->Control->parentWidget()
                        : nullptr;
  QHBoxLayout* sharedBox = index > 0 ? FRowBoxes[index - 1] : nullptr;
  if (shared && sharedBox && shared->property("buttonRow").toBool()) {
    button->setParent(shared);
    auto* box = static_cast<QHBoxLayout*>(shared->layout());
    box->insertSpacing(box->count() - 1, 4);
    box->insertWidget(box->count() - 1, button);
    QMargins m = sharedBox->contentsMargins();
    m.setTop(4);
    sharedBox->setContentsMargins(m);
    FRowBoxes[index] = sharedBox;
    FLast = index;
    return;
  }
  auto* panel = new TRawPanel(ARow.Parent);
  panel->setProperty("buttonRow", true);
  auto* box = new QHBoxLayout(panel);
  box->setContentsMargins(0, 0, 0, 2);
  box->setSpacing(0);
  button->setParent(panel);
  box->addWidget(button);
  box->addStretch(1);
  TakeWheel(panel);
  Place(index, ARow.Stack, panel, ARow.Indent, ARow.Separated);
}

// sckCheckBox
void TSettingsContainer::BuildCheckBoxRow(TSettingsContainerRowBuild& ARow) {
  auto* check = new TCheckBoxML(ARow.Parent);
  check->SetCaption(ARow.Row.Caption);
  QObject::connect(check, &QCheckBox::toggled, this, [this, check] { ControlChanged(check); });
  PlaceRowControl(ARow, check);
}

// sckRadioButton, sckRadioGroupMember
void TSettingsContainer::BuildRadioButtonRow(TSettingsContainerRowBuild& ARow) {
  auto* radio = new TRadioButtonML(ARow.Parent);
  radio->SetCaption(ARow.Row.Caption);
  if (ARow.Row.Kind == sckRadioGroupMember) {
    // Each group is exclusive on its own, whatever else shares the tab.
    radio->setAutoExclusive(false);
    const auto group = FRadioGroups.find(ARow.Row.LinkIndex);
    if (group != FRadioGroups.end()) group->second->addButton(radio);
  }
  QObject::connect(radio, &QRadioButton::toggled, this, [this, radio] { ControlChanged(radio); });
  PlaceRowControl(ARow, radio);
}

// sckRadioGroup: no control of its own, only a caption if it has one; the
// group keeps its members exclusive among themselves.
void TSettingsContainer::BuildRadioGroupRow(TSettingsContainerRowBuild& ARow) {
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  FRadioGroups[ARow.Index] = group;
  if (ARow.Row.CaptionTextID < 0) return;
  QLabel* caption = MakeCaptionLabel(ARow.Index, ARow.Parent);
  ARow.Row.CaptionLabel = caption;
  Place(ARow.Index, ARow.Stack, caption, ARow.Indent, ARow.Separated);
}
