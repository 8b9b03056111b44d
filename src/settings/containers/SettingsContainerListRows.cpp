// The list rows: a list view with its toolbar (its columns are member rows
// that build nothing), and a list box whose order the user rearranges (its
// items are member rows too).
#include <QHBoxLayout>
#include <QPointer>

#include "components/ButtonsAndEdits.h"
#include "components/Panels.h"
#include "components/VirtualListBox.h"
#include "components/VirtualListView.h"
#include "settings/containers/SettingsContainer.h"
#include "settings/containers/SettingsContainerDialogs.h"
#include "settings/containers/SettingsContainerRows.h"

using settings_rows::kRowProperty;

// sckListView: one column a member row.
void TSettingsContainer::BuildListViewRow(TSettingsContainerRowBuild& ARow) {
  auto* view = new TVirtualListView(ARow.Parent);
  for (size_t n = 0; n < ARow.Row.Members.size(); ++n)
    view->AddColumn(vlvColCustomStr, static_cast<int32_t>(n), "Col", 100);
  PlaceRowControl(ARow, view, false);
}

// sckListToolbar: the four buttons of ListToolbarClick.
void TSettingsContainer::BuildListToolbarRow(TSettingsContainerRowBuild& ARow) {
  const int32_t index = ARow.Index;
  auto* panel = new TRawPanel(ARow.Parent);
  auto* box = new QHBoxLayout(panel);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  for (int32_t tag = 1; tag <= 4; ++tag) {
    auto* button = new TPaddingButton(QStringLiteral("Button%1").arg(tag), panel);
    button->setProperty("ButtonTag", tag);
    button->setProperty(kRowProperty, index);
    QObject::connect(button, &QPushButton::clicked, this,
                     [this, index, tag] { ListToolbarClick(index, tag); });
    box->addWidget(button);
    box->addSpacing(4);
  }
  box->addStretch(1);
  panel->setObjectName(ARow.Name);
  panel->setProperty(kRowProperty, index);
  ARow.Row.Control = panel;
  Place(index, ARow.Stack, panel, ARow.Indent, 0, 0);
}

// sckListBox, sckListBoxAlike: one item a member row; a new order is reported.
void TSettingsContainer::BuildListBoxRow(TSettingsContainerRowBuild& ARow) {
  auto* list = new TVirtualListBox(ARow.Parent);
  for (int32_t m : ARow.Row.Members) {
    if (m < 0 || m >= RowCount()) continue;
    list->AddItem(Rows()[m].Caption, m, std::string(), true, Rows()[m].CaptionTextID);
  }
  list->OnRearrangingDone = [this](TVirtualListBox* ASender) {
    TIntArray order;
    ASender->GetItemIntIDs(order);
    RowRearranged(settings_rows::RowOf(ASender), order);
  };
  PlaceRowControl(ARow, list, false);
}

void TSettingsContainer::ListToolbarClick(int32_t AToolbarRow, int32_t AButtonTag) {
  if (AToolbarRow <= 0 || !IsValidRow(AToolbarRow)) return;
  const int32_t listRow = Rows()[AToolbarRow].ValueInt;
  if (!IsValidRow(listRow)) return;
  QPointer<TVirtualListView> view = qobject_cast<TVirtualListView*>(GetControl(listRow));
  if (!view) return;
  if (AButtonTag == 3) {
    view->DeleteSelectedItems();
    return;
  }
  if (AButtonTag == 4) {
    view->ClearItems();
    return;
  }
  if (AButtonTag != 1 && AButtonTag != 2) return;
  // Edit works on the focused row; without one there is nothing to edit.
  const int32_t editRow = AButtonTag == 2 ? view->LastSelectedIndex : -1;
  if (AButtonTag == 2 && !view->IsRow(editRow)) return;
  TSettingsContainerVirtualListViewDialog dialog;
  const auto& definitions = ColumnDefinitions();
  const TIntArray& members = Rows()[listRow].Members;
  for (size_t n = 0; n < members.size(); ++n) {
    const int32_t m = members[n];
    if (m < 0 || m >= RowCount()) continue;
    const int32_t d = Rows()[m].Variant;
    const bool known = d >= 0 && d < static_cast<int32_t>(definitions.size());
    const int32_t kind = !known                     ? 0
                         : definitions[d].Kind == 0 ? 1
                         : definitions[d].Kind == 2 ? 2
                                                    : 0;
    const std::string caption =
        known && GetText && definitions[d].TextID >= 0 ? GetText(definitions[d].TextID) : "";
    const std::string value =
        editRow >= 0 ? view->GetCellText(editRow, static_cast<int32_t>(n)) : std::string("1");
    dialog.AddField(kind, caption, value);
  }
  dialog.StrCaption = GetText ? GetText(AButtonTag == 1 ? 523 : 30) : std::string();
  dialog.StrCancel = GetText ? GetText(199) : std::string("Cancel");
  dialog.OnAccept = [view, editRow](const TStrArray& AValues) {
    // The list may be gone by the time the window is confirmed.
    if (!view) return;
    if (editRow >= 0 && view->IsRow(editRow))
      view->SetItemValues(editRow, AValues, {});
    else if (editRow < 0)
      view->AddItem(view->GetFreeID(0), AValues, {});
  };
  dialog.Execute();
}
