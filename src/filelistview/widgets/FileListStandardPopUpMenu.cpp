// The view's standard pop-up menu: built from the tags of FileListPopUpMenuTags,
// shown and hidden by FileListPopUpVisibility each time it opens.
#include <QContextMenuEvent>
#include <QMenu>
#include <set>

#include "filelistview/widgets/KelmFileListView.h"
#include "foundation/QStringConv.h"

namespace {

int32_t TagOf(const QAction* AAction) {
  return AAction->data().toInt();
}

}  // namespace

// Returns early when nothing changes, so an existing menu is not rebuilt. Turning the menu off
// deletes it, and Qt deletes the sub-menus it parents along with it, so the status-menu pointers
// are cleared to leave none dangling.
void TFileListView::SetShowStandardPopUpMenu(bool AValue) {
  if (AValue == ShowStandardPopUpMenu()) return;
  TFileListViewState::SetShowStandardPopUpMenu(AValue);
  if (AValue) {
    BuildPopUpMenu();
  } else {
    delete FStandardPopUpMenu;
    FStandardPopUpMenu = nullptr;
    FStatusMenus[0] = FStatusMenus[1] = nullptr;
  }
}

// Rebuilds from scratch. Deleting the old menu also deletes its sub-menus, so FStatusMenus is
// reset before the tag loop fills it again. Each status sub-entry's tag is its status number (0 up
// to StatusTexts.size()-1), not a menu tag; PopUpMenuClick tells these entries apart by the
// sub-menu that holds them.
void TFileListView::BuildPopUpMenu() {
  delete FStandardPopUpMenu;
  FStandardPopUpMenu = new QMenu(this);
  FStandardPopUpMenu->setObjectName("StandardPopUpMenu");
  FStatusMenus[0] = FStatusMenus[1] = nullptr;
  // Runs PopUpMenuOpening every time, before the menu appears, so visibility always matches the
  // current state.
  connect(FStandardPopUpMenu, &QMenu::aboutToShow, this, [this] { PopUpMenuOpening(); });
  const auto addEntry = [this](QMenu* AMenu, int32_t ATag) {
    QAction* action = AMenu->addAction(QString());
    action->setData(ATag);
    connect(action, &QAction::triggered, this, [this, action] { PopUpMenuClick(action); });
    return action;
  };
  // Separators and sub-menu holders get their tag as data too, so every action of the menu maps
  // back to a tag by position.
  for (int32_t tag : FileListPopUpMenuTags(PopUpCustomItems)) {
    if (tag == flvPopUpSeparator) {
      FStandardPopUpMenu->addSeparator()->setData(tag);
    } else if (tag == flvPopUpRemoveWithStatus || tag == flvPopUpRemoveWithNotStatus) {
      // The holders have no command of their own.
      QMenu* sub = new QMenu(FStandardPopUpMenu);
      sub->menuAction()->setData(tag);
      FStandardPopUpMenu->addMenu(sub);
      // Slot 0 holds the "with status" holder and slot 1 the "not status" one; PopUpMenuClick maps
      // a slot back to the holder tag.
      FStatusMenus[tag == flvPopUpRemoveWithStatus ? 0 : 1] = sub;
    } else {
      addEntry(FStandardPopUpMenu, tag);
    }
  }
  // Made once here: status texts set later show after the next build.
  for (size_t status = 0; status < StatusTexts.size(); ++status)
    for (QMenu* sub : FStatusMenus) addEntry(sub, static_cast<int32_t>(status));
  // After the sub-entries, so that they have their captions from the start.
  UpdatePopUpMenuCaptions();
}

// Custom entries use tags from flvPopUpCustom upward, and the offset indexes PopUpCustomItems. For
// example, tag flvPopUpCustom+2 shows PopUpCustomItems[2].Caption. An offset past the list keeps
// its old text.
void TFileListView::UpdatePopUpMenuCaptions() {
  if (!FStandardPopUpMenu) return;
  for (QAction* action : FStandardPopUpMenu->actions()) {
    const int32_t tag = TagOf(action);
    if (tag >= flvPopUpCustom) {
      const size_t i = static_cast<size_t>(tag - flvPopUpCustom);
      if (i < PopUpCustomItems.size()) action->setText(ToQString(PopUpCustomItems[i].Caption));
    } else if (tag != flvPopUpSeparator) {
      action->setText(ToQString(FileListPopUpCaption(tag, StrRes)));
    }
  }
  for (QMenu* sub : FStatusMenus) {
    if (!sub) continue;
    const QList<QAction*> entries = sub->actions();
    // A sub-menu whose entry count no longer matches StatusTexts keeps its captions rather than
    // labelling entries with the wrong texts.
    if (static_cast<size_t>(entries.size()) != StatusTexts.size()) continue;
    for (qsizetype i = 0; i < entries.size(); ++i)
      entries[i]->setText(ToQString(StatusTexts[static_cast<size_t>(i)]));
  }
}

// Without a standard menu, QTreeView's own handling runs. popup does not block: commands come back
// through the actions' triggered signals.
void TFileListView::contextMenuEvent(QContextMenuEvent* AEvent) {
  if (!FStandardPopUpMenu) {
    QTreeView::contextMenuEvent(AEvent);
    return;
  }
  FStandardPopUpMenu->popup(AEvent->globalPos());
  AEvent->accept();
}

// Gathers the view's state, passes it with the menu's tags in order to FileListPopUpVisibility,
// and applies the result by position: shown.Entries[i] decides the i-th action.
void TFileListView::PopUpMenuOpening() {
  if (!FStandardPopUpMenu) return;
  // Set on each menu itself, so that a right-to-left view mirrors its sub-menus too.
  FStandardPopUpMenu->setLayoutDirection(layoutDirection());
  for (QMenu* sub : FStatusMenus)
    if (sub) sub->setLayoutDirection(layoutDirection());

  const TIntArray rows = SelectedRows();
  TFileListPopUpState state;
  // Duplicate rows count once: selected rows {3, 3, 5} give a count of 2.
  state.SelectedCount = static_cast<int32_t>(std::set<int32_t>(rows.begin(), rows.end()).size());
  state.ItemCount = ItemCount();
  state.StatusColumnShown = IsColumnVisible(flvColStatus);
  state.ShowOpenFile = ShowPopUpMenuOpenFile;
  state.ShowFileAddingOptions = ShowPopUpMenuFileAddingOptions;
  state.ShowRemoveBinaryFiles = ShowPopUpMenuRemoveBinaryFiles;
  state.HasBinaryFiles = HasBinaryFiles();
  state.AllowExport = AllowFileListExport;
  state.AllowImport = AllowFileListImport;
  state.AllowColumnCustomization = AllowColumnCustomization;
  // Occurring statuses are worked out only when there are items and the status column is shown;
  // otherwise StatusOccurs keeps its default.
  if (state.ItemCount >= 1 && state.StatusColumnShown)
    state.StatusOccurs = FileListOccurringStatuses(Items);
  // Read from the first sub-menu only, because the build gives both sub-menus the same entries.
  state.StatusEntryCount =
      FStatusMenus[0] ? static_cast<int32_t>(FStatusMenus[0]->actions().size()) : 0;
  state.StatusTextCount = static_cast<int32_t>(StatusTexts.size());

  const QList<QAction*> actions = FStandardPopUpMenu->actions();
  std::vector<int32_t> tags;
  for (QAction* action : actions) tags.push_back(TagOf(action));
  const TFileListPopUpVisibility shown = FileListPopUpVisibility(tags, state, PopUpCustomItems);
  for (qsizetype i = 0; i < actions.size(); ++i)
    actions[i]->setVisible(shown.Entries[static_cast<size_t>(i)]);
  // An empty StatusEntries leaves the sub-entries as they were, and a size mismatch skips that
  // sub-menu.
  if (shown.StatusEntries.empty()) return;
  for (QMenu* sub : FStatusMenus) {
    if (!sub) continue;
    const QList<QAction*> entries = sub->actions();
    if (static_cast<size_t>(entries.size()) != shown.StatusEntries.size()) continue;
    for (qsizetype i = 0; i < entries.size(); ++i)
      entries[i]->setVisible(shown.StatusEntries[static_cast<size_t>(i)]);
  }
}

// A status sub-entry carries its status number as its tag. That number moves into status, and the
// tag becomes the holder's. For example, entry 2 of the second sub-menu gives tag
// flvPopUpRemoveWithNotStatus and status 2.
void TFileListView::PopUpMenuClick(QAction* AAction) {
  if (!AAction || !FStandardPopUpMenu) return;
  int32_t tag = TagOf(AAction), status = -1;
  for (int k = 0; k < 2; ++k)
    if (FStatusMenus[k] && FStatusMenus[k]->actions().contains(AAction)) {
      status = tag;
      tag = k == 0 ? flvPopUpRemoveWithStatus : flvPopUpRemoveWithNotStatus;
    }
  // After the menu has closed: a dialog must not run inside the menu's own loop.
  QMetaObject::invokeMethod(
      this, [this, tag, status] { RunPopUpCommand(tag, status, tag == flvPopUpRemoveWithStatus); },
      Qt::QueuedConnection);
}

// AWithStatus is true only for flvPopUpRemoveWithStatus, as set by PopUpMenuClick.
void TFileListView::RunPopUpCommand(int32_t ATag, int32_t AStatus, bool AWithStatus) {
  // A custom command goes to OnPopUpClick with the item's own PopUpItemID, not its position, along
  // with what SelectedItemInfo reports for the selection. Nothing happens without a handler or for
  // an offset past the list.
  if (ATag >= flvPopUpCustom) {
    const size_t i = static_cast<size_t>(ATag - flvPopUpCustom);
    if (!OnPopUpClick || i >= PopUpCustomItems.size()) return;
    int32_t row = -1, id = 0, index = -1;
    std::string fileName;
    SelectedItemInfo(row, fileName, id, index);
    const int32_t popUpItemID = PopUpCustomItems[i].PopUpItemID;
    RaiseAskingEvent(OnPopUpClick, popUpItemID, row, index, id, fileName);
    return;
  }
  switch (ATag) {
    case flvPopUpOpen:
      OpenSelectedFiles();
      break;
    case flvPopUpOpenContainingFolder:
      OpenContainingFolders();
      break;
    case flvPopUpRemoveAll:
      RemoveAll();
      break;
    case flvPopUpRemoveSelected:
      RemoveSelected();
      break;
    case flvPopUpRemoveNotSelected:
      RemoveNotSelected();
      break;
    case flvPopUpRemoveWithStatus:
    case flvPopUpRemoveWithNotStatus:
      // A negative status means no sub-entry was clicked, so nothing is removed.
      if (AStatus >= 0) RemoveByStatus(AStatus, AWithStatus);
      break;
    case flvPopUpRemoveBinaryFiles:
      RemoveBinaryFiles();
      break;
    case flvPopUpRemoveNonexistentFiles:
      RemoveNonexistentFiles();
      break;
    case flvPopUpCopyFiles:
      CopyFilesToClipboard();
      break;
    case flvPopUpCopyFilePaths:
      CopyFilePathsToClipboard();
      break;
    case flvPopUpFileProperties:
      ShowSelectedFileProperties();
      break;
    case flvPopUpListProperties:
      ShowListProperties();
      break;
    case flvPopUpAddFiles:
      ShowAddFilesDialog();
      break;
    case flvPopUpSearchFolder:
      ShowSearchFolderDialog();
      break;
    case flvPopUpExportFileList:
      ShowExportFileListDialog();
      break;
    case flvPopUpImportFileList:
      ShowImportFileListDialog();
      break;
    case flvPopUpFilter:
      ShowFilterOptionsDialog();
      break;
    case flvPopUpColumns:
      ShowColumnsDialog();
      break;
    // Separators and unknown tags do nothing.
    default:
      break;
  }
}
