// Removing items from the file list view, and the actions on the selected items
// that need no widget. Every removal runs one loop over all items: candidates are
// offered to OnDeleteItem, kept items close up in their order.
#include "filelistview/KelmFileListView.h"

#include <algorithm>
#include <utility>
#include <vector>

// After the view's header: it names the other DefaultColumnCategoryName.
#include "filelistview/FileListRoutines.h"
#include "foundation/DesktopOpen.h"
#include "foundation/KelmTextFiles.h"
#include "settings/actionlists/ActionListRows.h"

namespace {

size_t Sz(int32_t AIndex) {
  return static_cast<size_t>(AIndex);
}

// The text reader's encoding code of a binary file.
constexpr uint32_t kEncodingBinary = 5;

bool IsBinaryFile(const TFileListViewTextInfos& ATextInfos, const TFileListViewItem& AItem) {
  const TFileListViewTextInfo* text = FileListInfoAt(ATextInfos, AItem.TextInfoIndex);
  return text && text->Encoding == kEncodingBinary;
}

}  // namespace

// ==== The removal loop

void TFileListViewState::RemoveWhere(const std::function<bool(int32_t AIndex)>& ACandidate,
                                     bool ASelectionBased) {
  if (RemovalsHeld()) return;
  const size_t n = Items.size();
  // While filtered, the row of each shown item (for the event). The new place of
  // each kept item, for the rows, the items added but not yet reported and the followed
  // ones; hidden items are kept unless a test removes them. A handler may switch or apply
  // the filter: that waits (FFilterOnHeld), the loop going on with the rows it began with,
  // which are filtered anew below.
  const bool filtered = FFilterOn;
  const uint32_t filterChanges = FFilterChanges;
  std::vector<int32_t> rowOf, newIndex(n, -1);
  if (filtered) {
    rowOf.assign(n, -1);
    for (size_t r = 0; r < FilteredIndices.size(); ++r) {
      const int32_t i = FilteredIndices[r];
      if (i >= 0 && Sz(i) < n) rowOf[Sz(i)] = static_cast<int32_t>(r);
    }
  }
  size_t kept = 0, i = 0;
  bool listChanged = false, filterChanged = false, deselected = false;
  // This removal's paths: a removal asked in one of its reports lists its own. Room for
  // every item, so that the paths move once: what stays unused is never touched.
  TStrArray removed;
  if (CollectFilesRemoved) removed.reserve(n);
  // The item each row of the list control shows, in the places the loop began with: once
  // the items have closed up, each row follows its file there, and so do the control's
  // current row and anchor.
  TIntArray shown = ShownItems();
  uint32_t rowsTold = FRowsTold;
  // A handler's step told the control its rows anew (an add's FinishAdding): they are taken
  // as they stand, the kept items at [0, kept), the moved-from ones at [kept, i) and the
  // rest where they began.
  const auto retakeShown = [&] {
    if (rowsTold == FRowsTold) return;
    rowsTold = FRowsTold;
    TIntArray keptFrom(kept, -1);
    for (size_t from = 0; from < i; ++from)
      if (newIndex[from] >= 0 && Sz(newIndex[from]) < kept)
        keptFrom[Sz(newIndex[from])] = static_cast<int32_t>(from);
    shown = ShownItems();
    for (int32_t& item : shown)
      item = item < 0 || Sz(item) >= i ? item : Sz(item) < kept ? keptFrom[Sz(item)] : -1;
  };
  // An OnDeleteItem handler may destroy the view: the loop stops, and nothing of the
  // view is touched on the way out. Where the view is only going, the loop stops too.
  const std::weak_ptr<const bool> life = FLife;
  BeginListUpdate();
  bool bracketOpen = true;
  const auto endBracket = [&] {
    if (bracketOpen && !life.expired()) EndListUpdate();
    bracketOpen = false;
  };
  TScopeExit closeBracket(endBracket);
  {
    // An OnDeleteItem handler may run a nested event loop: the readers' events
    // delivered there wait until the items have closed up. However the loop is left
    // (a handler may throw), the flag goes back and no moved-from item stays.
    const bool wasRemoving = RemovingItems;
    RemovingItems = true;
    TScopeExit closeUp([&] {
      if (life.expired()) return;
      // The gap of the items removed so far closes; the rest stays where it is (as a
      // handler that changed the list left it).
      const size_t size = Items.size();
      Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(std::min(kept, size)),
                  Items.begin() + static_cast<std::ptrdiff_t>(std::min(i, size)));
      // Indices at or past the gap move down by its width, others to their new place.
      const auto movedTo = [&](int32_t AFrom) {
        const int32_t moved = AFrom < 0 ? -1
                              : Sz(AFrom) < i && Sz(AFrom) < newIndex.size()
                                  ? newIndex[Sz(AFrom)]
                                  : AFrom - static_cast<int32_t>(i - kept);
        return moved >= 0 && Sz(moved) < Items.size() ? moved : -1;
      };
      const auto follow = [&](TIntArray& AIndices) {
        size_t to = 0;
        for (const int32_t from : AIndices)
          if (const int32_t moved = movedTo(from); moved >= 0) AIndices[to++] = moved;
        AIndices.resize(to);
      };
      follow(RecentlyAdded);
      FollowItems(movedTo);
      for (int32_t& item : shown) item = movedTo(item);
      // The shown rows keep their items (a changed list or filter is filtered anew below).
      if (FFilterOn && FFilterChanges == filterChanges && !listChanged) follow(FilteredIndices);
      DropPathIndex();
      RemovingItems = wasRemoving;
      // The filter a handler switched or applied in the loop takes effect now that the
      // items have closed up, also when a handler threw; a removal asked in a deselection
      // report leaves it to the one it ran in. The rows are told below, never from here: a
      // handler raised while an exception unwinds would end the program.
      if (FFilterOnHeld && !RemovingItems) {
        FFilterOn = *FFilterOnHeld;
        FFilterOnHeld.reset();
      }
      filterChanged = FFilterChanges != filterChanges;
      if ((listChanged || filterChanged) && FFilterOn) FilterItems();
    });
    for (; i < n; ++i) {
      const int32_t index = static_cast<int32_t>(i);
      bool remove = ACandidate(index);
      if (remove && OnDeleteItem) {
        bool canDelete = true;
        bool raised = false;
        {
          const bool wasOffering = std::exchange(FOfferingItems, true);
          const TScopeExit offered([&] {
            if (!life.expired()) FOfferingItems = wasOffering;
          });
          raised = RaiseEvent(OnDeleteItem, filtered ? rowOf[i] : index, index, Items[i].ID,
                              canDelete);
        }
        if (!raised && life.expired()) return;
        retakeShown();
        remove = canDelete;
        // The handler changed the list: nothing more is asked or removed.
        if (Items.size() != n) {
          listChanged = true;
          break;
        }
        // The view is going: the same, and it is left whole.
        if (!raised) break;
      }
      if (remove && !deselected) {
        // Once an item goes, rows show other items: the selected files are reported
        // deselected before, while every item is still in its place.
        deselected = true;
        if (!ClearListSelection()) return;
        retakeShown();
        if (Items.size() != n) {
          listChanged = true;
          break;
        }
      }
      if (remove) {
        // The item is gone: its path moves over instead of being copied.
        if (CollectFilesRemoved) removed.push_back(std::move(Items[i].FileName));
        continue;
      }
      if (kept != i) Items[kept] = std::move(Items[i]);
      newIndex[i] = static_cast<int32_t>(kept);
      ++kept;
    }
  }
  if (ASelectionBased && !deselected) {
    // Nothing went, so nothing moved: the files selected are reported deselected on the
    // rows that show them, once the rows show the filter.
    if ((listChanged || filterChanged) && !RowsChanged(shown, {})) return;
    if (!ClearListSelection()) return;
    if (rowsTold != FRowsTold) shown = ShownItems();
  }
  if (!ASelectionBased && !listChanged) endBracket();
  std::function<bool()> selectLater;
  if (!UpdateItemCount(shown, &selectLater)) return;
  endBracket();
  if (!DeletionDone(std::move(removed))) return;
  // After the removal, as a click on that row would be.
  if (selectLater) selectLater();
}

bool TFileListViewState::DeletionDone(TStrArray ARemovedFiles) {
  if (!Items.empty()) {
    // Running readers stop at their next batch and read the rest again.
    for (TFileListViewReaderState& reader : Readers)
      if (reader.Running) reader.Abort = true;
  } else {
    DuplicateFilter.Clear();
    // Advances the generations too: batches of the old list are dropped.
    ClearInfoArrays();
    for (TFileListViewReaderState& reader : Readers) {
      reader.Restart = false;
      reader.Abort = false;
    }
    if (AutoItemIDResetOnDeletion) NextItemID = 1;
  }
  {
    // RemovedFiles lists this removal's paths for its handler alone: a removal asked there
    // lists its own, and the one this ran in gets its list back, however the handler ends.
    TStrArray outer = std::exchange(RemovedFiles, std::move(ARemovedFiles));
    const std::weak_ptr<const bool> life = FLife;
    const TScopeExit restore([&] {
      if (!life.expired()) RemovedFiles = std::move(outer);
    });
    if (!RaiseEvent(OnDeletionDone)) return false;
  }
  return RunHeldReaderEvents();
}

// ==== The seven ways

void TFileListViewState::RemoveSelected() {
  RemoveItems(false);
}

void TFileListViewState::RemoveNotSelected() {
  RemoveItems(true);
}

void TFileListViewState::RemoveItems(bool AInverted) {
  RemoveItems(AInverted, SelectedItems());
}

void TFileListViewState::RemoveItems(bool AInverted, const TIntArray& ASelectedItems) {
  const size_t n = Items.size();
  // Candidates are the shown items only: a selection says nothing of hidden ones.
  std::vector<char> shown(n, FFilterOn ? 0 : 1), selected(n, 0);
  if (FFilterOn)
    for (int32_t i : FilteredIndices)
      if (i >= 0 && Sz(i) < n) shown[Sz(i)] = 1;
  for (int32_t i : ASelectedItems)
    if (i >= 0 && Sz(i) < n && shown[Sz(i)]) selected[Sz(i)] = 1;
  if (!OnDeleteItem) {
    const size_t shownCount = static_cast<size_t>(std::count(shown.begin(), shown.end(), 1));
    const size_t selectedCount =
        static_cast<size_t>(std::count(selected.begin(), selected.end(), 1));
    // Nothing or everything selected: nothing to do, or everything goes (but never
    // the hidden items with it).
    if (selectedCount == 0 && !AInverted) return;
    if (selectedCount == 0 || selectedCount == shownCount) {
      if (selectedCount != 0 && AInverted) return;
      if (shownCount == n) {
        RemoveAll();
        return;
      }
    }
  }
  RemoveWhere(
      [&](int32_t AIndex) {
        return shown[Sz(AIndex)] && (selected[Sz(AIndex)] != 0) != AInverted;
      },
      true);
}

void TFileListViewState::RemoveAll() {
  if (RemovalsHeld()) return;
  // Reported while the files are still listed; the list is read after the reports.
  if (!ClearListSelection()) return;
  TStrArray removed;
  if (CollectFilesRemoved) {
    removed.reserve(Items.size());
    for (TFileListViewItem& item : Items) removed.push_back(std::move(item.FileName));
  }
  Items.clear();
  FollowItems([](int32_t) { return -1; });
  DropPathIndex();
  FilteredIndices.clear();
  RecentlyAdded.clear();
  UpdateItemCount();
  DeletionDone(std::move(removed));
}

bool TFileListViewState::HasBinaryFiles() const {
  return std::any_of(Items.begin(), Items.end(), [&](const TFileListViewItem& AItem) {
    return IsBinaryFile(TextInfos, AItem);
  });
}

void TFileListViewState::RemoveBinaryFiles() {
  if (!HasBinaryFiles()) return;
  RemoveWhere([&](int32_t AIndex) { return IsBinaryFile(TextInfos, Items[Sz(AIndex)]); }, false);
}

bool TFileListViewState::ItemMatchesFilter(int32_t AIndex) {
  if (AIndex < 0 || Sz(AIndex) >= Items.size()) return false;
  const TFileListViewItem& item = Items[Sz(AIndex)];
  if (item.IsFolder ? !AddFolders : !AddFiles) return false;
  if (!FileNameFilter.AllowAllNames && !FileNameFilter.NameMatches(item.FileName)) return false;
  if (!item.IsFolder && !FileExtensionFilter.AllowAll() &&
      !FileExtensionFilter.ExtensionAllowed(item.TypeStr, false))
    return false;
  if (!AddHiddenFiles && item.Hidden) return false;
  // Reads the file: only after every cheap test has passed. A file that cannot be
  // read is refused as adding refuses it.
  return !AddOnlyTextFiles || item.IsFolder || !IsUnreadableOrBinary(item.FileName);
}

void TFileListViewState::RemoveNonMatchingItems() {
  RemoveWhere([&](int32_t AIndex) { return !ItemMatchesFilter(AIndex); }, false);
}

void TFileListViewState::RemoveNonexistentFiles() {
  RemoveWhere(
      [&](int32_t AIndex) {
        const TFileListViewItem& item = Items[Sz(AIndex)];
        return item.IsFolder ? !PathIsFolder(item.FileName) : !PathIsFile(item.FileName);
      },
      false);
}

void TFileListViewState::RemoveByStatus(int32_t AStatus, bool AWithStatus) {
  RemoveWhere([&](int32_t AIndex) { return (Items[Sz(AIndex)].Status == AStatus) == AWithStatus; },
              false);
}

// ==== Actions on the selected items

TIntArray TFileListViewState::SelectedItems() const {
  TIntArray items;
  for (int32_t row : SelectedRows()) {
    const int32_t i = ItemOfRow(row);
    if (i >= 0) items.push_back(i);
  }
  // Filtered rows show their items in list order, so the item order is the list order.
  std::sort(items.begin(), items.end());
  items.erase(std::unique(items.begin(), items.end()), items.end());
  return items;
}

TStrArray TFileListViewState::SelectedPaths() const {
  TStrArray paths;
  for (int32_t i : SelectedItems()) paths.push_back(Items[Sz(i)].FileName);
  return paths;
}

std::string TFileListViewState::GetContainingFolder(int32_t AIndex) const {
  if (AIndex < 0 || Sz(AIndex) >= Items.size()) return {};
  const TFileListViewItem& item = Items[Sz(AIndex)];
  std::string path = item.FileName;
  if (item.IsFolder && path.size() > 1 && path.back() == '/') path.pop_back();
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  // The root keeps its separator: it is the whole folder name.
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

void TFileListViewState::OpenContainingFolders() {
  TStrArray opened;
  for (int32_t i : SelectedItems()) {
    const std::string folder = GetContainingFolder(i);
    if (folder.empty() || std::find(opened.begin(), opened.end(), folder) != opened.end())
      continue;
    opened.push_back(folder);
    OpenFileWithDefaultProgram(folder);
  }
}

void TFileListViewState::CopyFilesToClipboard() {
  const TStrArray paths = SelectedPaths();
  if (!paths.empty()) ::CopyFilesToClipboard(paths);
}

void TFileListViewState::ShowItemProperties(int32_t AIndex) {
  if (AIndex >= 0 && Sz(AIndex) < Items.size()) ShowFileProperties(Items[Sz(AIndex)].FileName);
}

void TFileListViewState::ShowSelectedFileProperties() {
  for (int32_t i : SelectedItems()) ShowItemProperties(i);
}
