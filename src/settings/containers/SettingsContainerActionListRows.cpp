// The action-list rows of a settings container: the list choice, the list and
// text views in a panel the user can make taller, the four buttons, the shared
// pop-up menu, and the lists shown, edited, stored and deleted.
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>
#include <cstdio>
#include <map>
#include <memory>

#include "components/ButtonsAndEdits.h"
#include "components/ExpandablePanel.h"
#include "components/IDComboBoxes.h"
#include "components/LayoutHelpers.h"
#include "components/Panels.h"
#include "components/VirtualListView.h"
#include "foundation/KelmDocINI.h"
#include "foundation/KelmFileFinderObjects.h"
#include "foundation/KelmTextFiles.h"
#include "foundation/QStringConv.h"
#include "foundation/widgets/LibraryDialogs.h"
#include "settings/ProgCommandLine.h"
#include "settings/actionlists/ActionListFiles.h"
#include "settings/actionlists/widgets/ActionListViewRows.h"
#include "settings/actionlists/widgets/SettingsContainerActionListDialogsSpr.h"
#include "settings/containers/SettingsContainer.h"
#include "settings/containers/SettingsContainerActionLists.h"
#include "settings/containers/SettingsContainerRows.h"

using settings_rows::kRowProperty;
using settings_rows::RowOf;

// Adds a row of kind sckActionList and gives it a wrapper in FActionLists. The row's value
// "default" is the id that FillActionListChoices gives the default list. If Row returns nothing,
// the index is still returned, but no wrapper is made, so ActionListWrapper gives null for that
// row.
int32_t TSettingsContainer::AddActionListRow(const std::string& AKey, const std::string& AFolder,
                                             const std::string& AExtension, int32_t AListType) {
  const int32_t index = AddRow(sckActionList, AKey, "default");
  TSettingsContainerControl* row = Row(index);
  if (!row) return index;
  // 2 is the source kind of the default list, the same number that ShowActionList and the choice
  // box items use.
  row->DefaultInt = row->ValueInt = 2;
  TSettingsContainerActionListWrapper w;
  w.ControlIndex = index;
  w.Folder = AFolder;
  w.Extension = AExtension;
  w.ListType = AListType;
  // LinkIndex is read before push_back, so it is the new wrapper's position in FActionLists.
  row->LinkIndex = static_cast<int32_t>(FActionLists.size());
  FActionLists.push_back(w);
  return index;
}

// The link must agree both ways: the row's LinkIndex points into FActionLists, and that wrapper's
// ControlIndex points back at the row. A row of another kind, an unused row, an out-of-range link
// or a wrapper owned by another row all give null.
TSettingsContainerActionListWrapper* TSettingsContainer::ActionListWrapper(int32_t AControlID) {
  const TSettingsContainerControl* row = Row(AControlID);
  if (!row || !row->Used || row->Kind != sckActionList || row->LinkIndex < 0 ||
      row->LinkIndex >= static_cast<int32_t>(FActionLists.size()))
    return nullptr;
  TSettingsContainerActionListWrapper& w = FActionLists[static_cast<size_t>(row->LinkIndex)];
  return w.ControlIndex == AControlID ? &w : nullptr;
}

// sckActionList: the choice, the panel of the two views, and the buttons, in
// three places of the stack.
void TSettingsContainer::BuildActionListRow(TSettingsContainerRowBuild& ARow) {
  const int32_t index = ARow.Index;
  // A row of this kind that was added without AddActionListRow has no wrapper, so it gets no
  // controls.
  TSettingsContainerActionListWrapper* w = ActionListWrapper(index);
  if (!w) return;
  const QString& name = ARow.Name;
  auto* combo = new TIDComboBox(ARow.Parent);
  combo->SetAllowEditing(false);
  combo->setMaxVisibleItems(20);
  combo->setObjectName(name);
  combo->setProperty(kRowProperty, index);
  // The choice goes through ControlChanged like every other row's control, so the record's value
  // follows the selected list id.
  combo->OnChange = [this](TIDComboBox* ASender) { ControlChanged(ASender); };
  ARow.Row.Control = combo;
  w->ChoiceBox = combo;
  // The row has three Place calls with the same index. The choice box is placed first; the panel
  // and the button strip then stack below it in that order.
  Place(index, ARow.Stack, combo, ARow.Indent, 11 + 9);

  auto* panel = new TExpandablePanel(ARow.Parent);
  panel->setObjectName(name + "_panel");
  panel->ResizeAreaBottom = 7;
  panel->setMinimumHeight(75);
  // The panel starts at the default height converted for the screen's DPI. SaveActionListRow
  // converts it back with StoredActionListHeight before comparing.
  panel->SetPanelHeight(ShownActionListHeight(kActionListDefaultHeight, ScreenDpi()));
  auto* inside = new QVBoxLayout(panel);
  // The bottom margin keeps both views ResizeAreaBottom + 7 = 14 pixels above the panel's lower
  // edge.
  inside->setContentsMargins(0, 0, 0, panel->ResizeAreaBottom + 7);
  inside->setSpacing(0);
  auto* list = new TVirtualListView(panel);
  list->setObjectName(name + "_list");
  list->setProperty(kRowProperty, index);
  list->SetMultiSelect(true);
  list->SetColumnAutoSize(true);
  // A list may hold the same action row more than once.
  list->AllowDublicates = true;
  const struct {
    const char* Caption;
    int32_t Width;
    TVirtualListViewEditType Edit;
  } columns[] = {{"Action", 130, vlvEditNone},
                 {"Scope", 140, vlvEditText},
                 {"Parameter 1", 165, vlvEditText},
                 {"Parameter 2", 165, vlvEditText},
                 {"Options", 100, vlvEditText}};
  // columns has five entries, so alColCount must be at most five.
  for (int32_t c = 0; c < alColCount; ++c)
    list->AddColumn(vlvColCustomStr, c, columns[c].Caption, columns[c].Width, 0, taLeftJustify,
                    columns[c].Edit);
  list->OnCellChangeInit = [this](TVirtualListView*, const TVirtualListViewCellInfo& ACell, int32_t,
                                  int32_t, std::string&, bool& ACanChange, bool&) {
    // Editing is allowed cell by cell, by the model and the cell's row data. The Action column has
    // no editor at all.
    ACanChange = ActionListCellEditable(ActionListModel, ACell.Data, ACell.ColumnPosition);
  };
  // Any change in the list view is turned back into list text and recorded as pending through
  // ActionListEdited. While SuppressListChange is set, that call ignores it.
  list->OnChange = [this, index](TVirtualListView* ASender) {
    std::string text;
    ActionListRowsToText(text, *ASender, &ActionListModel, false);
    ActionListEdited(index, text);
  };
  list->OnCopy = [this](TVirtualListView* ASender) {
    CopyActionRowsToClipboard(*ASender, &ActionListModel);
  };
  // The wrapper is looked up again by index when the paste happens. A pointer into FActionLists
  // held since the build could be moved by a later push_back. Pasted rows are marked modified
  // directly, without the checks or the report that ActionListEdited makes.
  list->OnPaste = [this, index](TVirtualListView* ASender) {
    if (!PasteActionRowsFromClipboard(*ASender, ActionListModel)) return;
    if (TSettingsContainerActionListWrapper* pasted = ActionListWrapper(index)) {
      ActionListRowsToText(pasted->PendingText, *ASender, &ActionListModel, false);
      pasted->Modified = true;
    }
  };
  // Only the view that matches ViewMode is shown; the other stays hidden until menu tag 8 or 9
  // swaps them.
  list->setVisible(w->ViewMode == 0);
  inside->addWidget(list);
  auto* memo = new TAdvancedMemo(panel);
  memo->setObjectName(name + "_text");
  memo->setProperty(kRowProperty, index);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  SetMemoFont(memo);
  // setPlainText in ShowActionList also raises textChanged. SuppressListChange is set around that
  // call, so the loaded text is not taken for an edit.
  QObject::connect(memo, &QPlainTextEdit::textChanged, this, [this, index, memo] {
    ActionListEdited(index, FromQString(memo->toPlainText()));
  });
  memo->setVisible(w->ViewMode == 1);
  inside->addWidget(memo);
  w->Panel = panel;
  w->ListEditor = list;
  w->TextEditor = memo;
  Place(index, ARow.Stack, panel, ARow.Indent, 8, 0);

  // One menu serves every action-list row. It is made with the first row built, and each pop-up
  // tells it its row through the "MenuRow" property.
  if (!FActionListMenu) BuildActionListMenu();
  for (QWidget* view : {static_cast<QWidget*>(list), static_cast<QWidget*>(memo)}) {
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, this,
                     [this, view](const QPoint& APos) {
                       // The menu only pops up when PrepareActionListMenu accepts the view.
                       if (PrepareActionListMenu(view))
                         FActionListMenu->popup(view->mapToGlobal(APos));
                     });
  }

  auto* buttons = new TRawPanel(ARow.Parent);
  buttons->setObjectName(name + "_buttons");
  buttons->setProperty(kRowProperty, index);
  auto* box = new QHBoxLayout(buttons);
  box->setContentsMargins(0, 0, 0, 5);
  box->setSpacing(4);
  // The order of places maps tags 1 to 4 onto the new-action, new-list, edit and delete buttons,
  // matching the tags in the wrapper.
  TPaddingButton** places[] = {&w->NewActionButton, &w->NewListButton, &w->EditButton,
                               &w->DeleteButton};
  for (int32_t tag = 1; tag <= 4; ++tag) {
    auto* button = new TPaddingButton(QStringLiteral("Button%1").arg(tag), buttons);
    button->setProperty("ButtonTag", tag);
    QObject::connect(button, &QPushButton::clicked, this,
                     [this, index, tag] { ActionListButtonClick(index, tag); });
    box->addWidget(button);
    *places[tag - 1] = button;
  }
  box->addStretch(1);
  Place(index, ARow.Stack, buttons, ARow.Indent, 0, 0);
}

void TSettingsContainer::ActionListEdited(int32_t AControlID, const std::string& AText) {
  TSettingsContainerActionListWrapper* w = ActionListWrapper(AControlID);
  // Edits are ignored while a view is being filled (SuppressListChange) or while the container is
  // loading. Otherwise the text becomes pending and the change is reported with an empty string
  // and zeros.
  if (!w || SuppressListChange || Loading()) return;
  w->PendingText = AText;
  w->Modified = true;
  if (OnCustomTabValueChange) OnCustomTabValueChange(AControlID, std::string(), 0, 0.0);
}

void TSettingsContainer::FillActionListChoices() {
  // Rows that share a folder share one TFileFinderObj, which runs once. For example, two rows on
  // "actionlists" search the disk only once.
  std::map<std::string, std::unique_ptr<TFileFinderObj>> searches;
  for (TSettingsContainerActionListWrapper& w : FActionLists) {
    if (w.ControlIndex < 0 || !w.ChoiceBox) continue;
    const std::string folder = ActionListFolder(GetProgramFolder(), w.Folder);
    auto& finder = searches[folder];
    if (!finder) {
      finder = std::make_unique<TFileFinderObj>(folder, true);
      finder->Execute();
    }
    const TStrArray files = finder->GetFilesInFolder(folder, w.Extension);
    // The choice box is refilled inside a TLoadingScope on this container.
    const TLoadingScope loading(*this);
    w.ChoiceBox->BeginUpdate();
    w.ChoiceBox->SetSorted(false);
    w.ChoiceBox->ClearItems();
    // The default list always heads the items, with id "default" and kind 2. Each file gets kind
    // 3. Sorting is off while items are added and is turned on at the end.
    w.ChoiceBox->AddItem("Default List", "default", 2);
    for (const std::string& file : files) {
      const std::string id = ActionListFileID(file, folder);
      // File ids that fail IsSafeActionListName get no item. ShowActionList refuses the same
      // names.
      if (!IsSafeActionListName(id)) continue;
      w.ChoiceBox->AddItem(ActionListChoiceCaption(id, w.Extension), id, 3);
    }
    w.ChoiceBox->SetSorted(true);
    w.ChoiceBox->EndUpdate();
  }
}

bool TSettingsContainer::ShowActionList(int32_t AControlID, int32_t AKind,
                                        const std::string& AName) {
  TSettingsContainerActionListWrapper* w = ActionListWrapper(AControlID);
  if (!w || !w->ListEditor || !w->TextEditor) return false;
  // Moving to another list, where the name or the kind differs, first stores the pending edits. If
  // that fails, false comes back and the shown list stays. Kinds 6 and 7 never store.
  if ((AKind == 2 || AKind == 3) && w->Modified &&
      (AName != w->CurrentName || AKind != w->CurrentSource) && !StorePendingText(*w))
    return false;
  if (AKind == 3 && !IsSafeActionListName(AName)) return false;
  // Only a list file (kind 3) has a path, made from the program folder, the row's folder and the
  // name.
  const std::string file =
      AKind == 3 ? ActionListFolder(GetProgramFolder(), w->Folder) + AName : std::string();
  std::string text;
  switch (AKind) {
    case 2:
      text = w->DefaultListText;
      break;
    case 3:
      text = ActionListFileText(file);
      break;
    case 6:
      text = FromQString(w->TextEditor->toPlainText());
      break;
    case 7:
      ActionListRowsToText(text, *w->ListEditor, &ActionListModel, false);
      break;
    default:
      return false;
  }
  if (w->ViewMode != 0 && w->ViewMode != 1) return false;
  // The text goes into whichever view ViewMode shows. SuppressListChange keeps that fill from
  // being recorded as an edit.
  SuppressListChange = true;
  if (w->ViewMode == 0) {
    ActionListTextToRows(*w->ListEditor, ActionListModel, text, true);
    RetextActionListScopes(*w->ListEditor, ActionListModel);
  } else {
    w->TextEditor->setPlainText(ToQString(text));
  }
  // Only kinds 2 and 3 change the shown list and clear Modified. Moving text between the views
  // keeps any pending edits.
  if (AKind == 2 || AKind == 3) {
    w->CurrentName = AName;
    w->CurrentSource = AKind;
    w->CurrentFile = file;
    w->Modified = false;
  }
  SuppressListChange = false;
  return true;
}

// Kind 2 keeps the edits in DefaultListText, which SaveActionListRow writes to the settings file.
// Kind 3 writes the list file. With neither source, the pending text is cleared and false is
// returned.
bool TSettingsContainer::StorePendingText(TSettingsContainerActionListWrapper& AWrapper) {
  bool stored = false;
  if (AWrapper.CurrentSource == 2) {
    AWrapper.DefaultListText = AWrapper.PendingText;
    stored = true;
  } else if (AWrapper.CurrentSource == 3) {
    // A failed write keeps the edits pending; the user has been told.
    stored = SaveActionListFile(AWrapper.PendingText, AWrapper.CurrentFile);
    if (!stored) return false;
  }
  AWrapper.PendingText.clear();
  AWrapper.Modified = false;
  return stored;
}

// Each modified row is stored in turn. A row whose write fails keeps its edits pending, and the
// rest still get stored.
void TSettingsContainer::StorePendingActionLists() {
  for (TSettingsContainerActionListWrapper& w : FActionLists)
    if (w.ControlIndex >= 0 && w.Modified) StorePendingText(w);
}

QWidget* TSettingsContainer::GetActionListEditor(int32_t AControlID) {
  TSettingsContainerActionListWrapper* w = ActionListWrapper(AControlID);
  if (!w) return nullptr;
  return w->ViewMode == 0 ? static_cast<QWidget*>(w->ListEditor) : w->TextEditor;
}

void TSettingsContainer::SaveActionListRow(int32_t AControlID, TDocINI& AINI,
                                           const std::string& ASection, bool) {
  TSettingsContainerActionListWrapper* w = ActionListWrapper(AControlID);
  if (!w) return;
  // An empty default list writes no "default" key.
  if (!w->DefaultListText.empty())
    AINI.WriteString(ASection, "default", ProtectActionListLineEnds(w->DefaultListText));
  if (!w->Panel) return;
  const int32_t height = StoredActionListHeight(w->Panel->PanelHeight(), ScreenDpi());
  // The height is written in stored units, and only when it differs from kDefault, so a panel left
  // at the default adds no key.
  if (height != kActionListDefaultHeight) AINI.WriteInteger(ASection, "height", height);
}

void TSettingsContainer::LoadActionListRow(int32_t AControlID, TDocINI& AINI,
                                           const std::string& ASection, bool ALoadDefaultIfNoKey) {
  TSettingsContainerActionListWrapper* w = ActionListWrapper(AControlID);
  if (!w) return;
  std::string text;
  // A missing key keeps the current text, unless ALoadDefaultIfNoKey asks for the empty default.
  if (AINI.TryReadString(ASection, "default", text))
    w->DefaultListText = text;
  else if (ALoadDefaultIfNoKey)
    w->DefaultListText.clear();
  int32_t height = 0;
  // A height of zero or less counts as missing. The height read goes to PendingHeight in screen
  // units, not straight to the panel.
  if (AINI.TryReadInteger(ASection, "height", height) && height > 0)
    w->PendingHeight = ShownActionListHeight(height, ScreenDpi());
  else if (ALoadDefaultIfNoKey)
    w->PendingHeight = ShownActionListHeight(kActionListDefaultHeight, ScreenDpi());
}

namespace {

// Pop-up items of the action-list rows, by tag; 0 is a divider.
constexpr int32_t kActionListMenuTags[] = {1,  0,  10, 11, 0, 12, 14, 15, 16, 17, 18, 19, 20,
                                           21, 22, 23, 0,  5, 6,  7,  0,  8,  9,  0,  13};

int32_t MenuTag(const QAction* AItem) {
  return AItem->property("MenuTag").toInt();
}

}  // namespace

void TSettingsContainer::BuildActionListMenu() {
  // Each nonzero tag in kActionListMenuTags becomes one item, in array order, and each 0 becomes a
  // divider.
  FActionListMenu = new QMenu(this);
  FActionListMenu->setObjectName("ActionListMenu");
  for (int32_t tag : kActionListMenuTags) {
    if (tag == 0) {
      FActionListMenu->addSeparator();
      continue;
    }
    QAction* item = FActionListMenu->addAction(QStringLiteral("Item%1").arg(tag));
    item->setProperty("MenuTag", tag);
    QObject::connect(item, &QAction::triggered, this, [this, tag] {
      // The row is read from "MenuRow" when the item is chosen, so the one menu acts on whichever
      // row last popped it up.
      ActionListMenuCommand(FActionListMenu->property("MenuRow").toInt(), tag);
    });
  }
}

bool TSettingsContainer::PrepareActionListMenu(QWidget* AView) {
  const int32_t index = RowOf(AView);
  TSettingsContainerActionListWrapper* w = ActionListWrapper(index);
  // The view must be one of that row's two views, so a stray widget with the row property gets no
  // menu.
  if (!w || !FActionListMenu || (AView != w->ListEditor && AView != w->TextEditor)) return false;
  FActionListMenu->setProperty("MenuRow", index);
  const bool listView = w->ViewMode == 0;
  const int32_t r = w->ListEditor->GetItemCount();
  int32_t s = 0;
  // r counts the list's rows and s the selected ones; both are used even when the text view is
  // shown.
  for (const TActionListRow& row : ReadActionRows(*w->ListEditor)) s += row.Selected ? 1 : 0;
  const bool clipboard = !QApplication::clipboard()->text().isEmpty();
  const TActionListOptionMasks masks = GetOptionMasks(*w->ListEditor, ActionListModel, true);
  const bool canSwap = CanSwapAny(*w->ListEditor, ActionListModel);
  for (QAction* item : FActionListMenu->actions()) {
    const int32_t tag = MenuTag(item);
    if (tag == 0) continue;
    bool visible = true;
    if (tag == 10) visible = listView && s > 0;
    if (tag == 11) visible = listView && clipboard;
    if (tag == 12) visible = listView && canSwap;
    // Tags 14 to 18 test bits 0 to 4 of Addable, and tags 19 to 23 test the same bits of
    // Removable. For example, tag 16 shows only when Addable has bit 2 (value 4) set.
    if (tag >= 14 && tag <= 18) visible = listView && (masks.Addable & (1u << (tag - 14))) != 0;
    if (tag >= 19 && tag <= 23) visible = listView && (masks.Removable & (1u << (tag - 19))) != 0;
    // Deleting the selected or the unselected rows needs a selection that is not the whole list.
    // With r = 5 and s = 5, both items hide.
    if (tag == 5 || tag == 6) visible = listView && s > 0 && s != r;
    if (tag == 7) visible = listView && r > 0;
    if (tag == 8) visible = !listView;
    if (tag == 9) visible = listView;
    if (tag == 13) visible = w->Modified;
    item->setVisible(visible);
  }
  // Runs after the visibility pass, so the dividers left between hidden groups are dealt with
  // last.
  HideSurplusMenuDividers(FActionListMenu);
  return true;
}

void TSettingsContainer::ActionListMenuCommand(int32_t AControlID, int32_t ATag) {
  TSettingsContainerActionListWrapper* w = ActionListWrapper(AControlID);
  if (!w) return;
  TVirtualListView& list = *w->ListEditor;
  // Tags 12 and 14 to 23 change the rows in place and fall through to the OnChange call below, so
  // the edit is recorded as pending. Every other tag returns before it.
  switch (ATag) {
    case 1:
      OpenNewActionDialog(AControlID);
      return;
    case 5:
      list.DeleteSelectedItems();
      return;
    case 6:
      list.DeleteUnselectedItems();
      return;
    case 7:
      list.ClearItems();
      return;
    case 8:
      w->TextEditor->hide();
      list.show();
      // ViewMode is set before ShowActionList, so kind 6 reads the text view and fills the list
      // view. Tag 9 does the reverse with kind 7.
      w->ViewMode = 0;
      ShowActionList(AControlID, 6, w->CurrentName);
      return;
    case 9:
      list.hide();
      w->TextEditor->show();
      w->ViewMode = 1;
      ShowActionList(AControlID, 7, w->CurrentName);
      return;
    case 10:
      if (list.OnCopy) list.OnCopy(&list);
      return;
    case 11:
      if (list.OnPaste) list.OnPaste(&list);
      return;
    case 12:
      SwapParameters(list, ActionListModel);
      break;
    case 13:
      // Clearing Modified first means the reload from the current source never stores the edits
      // being thrown away.
      w->Modified = false;
      w->PendingText.clear();
      ShowActionList(AControlID, w->CurrentSource, w->CurrentName);
      if (OnCustomTabValueChange) OnCustomTabValueChange(AControlID, std::string(), 0, 0.0);
      return;
    default:
      if (ATag >= 14 && ATag <= 18)
        AddOption(list, ActionListModel, ATag - 14);
      else if (ATag >= 19 && ATag <= 23)
        RemoveOption(list, ActionListModel, ATag - 19);
      else
        return;
      break;
  }
  if (list.OnChange) list.OnChange(&list);
}

void TSettingsContainer::ActionListButtonClick(int32_t AControlID, int32_t ATag) {
  TSettingsContainerActionListWrapper* w = ActionListWrapper(AControlID);
  if (!w) return;
  switch (ATag) {
    case 1:
      OpenNewActionDialog(AControlID);
      return;
    case 2:
      // Tag 2 opens the editor for a new list, with source kind 1 and no text. Tag 3 first stores
      // pending edits and stops if that fails; then it opens the editor with the default list's
      // text or the list file's path.
      OpenActionListEditor(AControlID, 1, std::string());
      return;
    case 3:
      if (w->Modified && !StorePendingText(*w)) return;
      if (w->CurrentSource == 2 || w->CurrentSource == 3)
        OpenActionListEditor(AControlID, w->CurrentSource,
                             w->CurrentSource == 2 ? w->DefaultListText : w->CurrentFile);
      return;
    case 4:
      break;
    default:
      return;
  }
  if (w->CurrentSource != 2 && w->CurrentSource != 3) return;
  const bool isDefault = w->CurrentSource == 2;
  // The name in the question drops the extension; for example "work.al" with extension "al" shows
  // as "work".
  const std::string shown =
      isDefault ? std::string("Default") : ReplaceAll(w->CurrentName, "." + w->Extension, "");
  if (!AskYesNo(ContainerText(2), ReplaceAll(ContainerText(712), "<X>", shown), ContainerText(192),
                ContainerText(199)))
    return;
  auto deleted = [this] {
    ShowMessageDialog(ContainerText(1), ContainerText(181), ContainerText(191), mdiInformation);
  };
  // Deleting the default list empties DefaultListText, so SaveActionListRow then writes no
  // "default" key.
  if (isDefault) {
    w->DefaultListText.clear();
    if (OnCustomTabValueChange) OnCustomTabValueChange(AControlID, std::string(), 0, 0.0);
    deleted();
    return;
  }
  const std::string file = w->CurrentFile;
  const bool exists = PathIsFile(file);
  // removed is true only when the file existed and std::remove succeeded.
  const bool removed = exists && std::remove(file.c_str()) == 0;
  // When the file is already missing, the row still drops its choice and shows the default list,
  // but the user gets an error message, not the confirmation.
  if (!exists || removed) {
    // The list is gone: nothing of it is left to store, and the default list shows.
    w->Modified = false;
    w->PendingText.clear();
    w->ChoiceBox->DeleteItemByIDs(w->CurrentName, 3);
    {
      // The default choice is selected inside a TLoadingScope. The record is then set by hand to
      // "default" and 2, so it matches the box.
      const TLoadingScope loading(*this);
      w->ChoiceBox->SetSelectedStrId("default");
    }
    TSettingsContainerControl& row = *Row(AControlID);
    row.Value = "default";
    row.ValueInt = 2;
    // Modified was cleared above, so showing the default list tries no store to the deleted file.
    ShowActionList(AControlID, 2, "default");
  }
  if (removed) {
    deleted();
    return;
  }
  // The message text is chosen by whether the file existed when the delete was tried.
  ShowMessageDialog(ContainerText(7),
                    ContainerText(174) + "\n\n" + file + "\n\n" + ContainerText(exists ? 176 : 159),
                    ContainerText(191), mdiError);
}
