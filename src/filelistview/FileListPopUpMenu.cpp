/*
 * Builds the file list's context menu as a list of tags and decides, from the view's state in
 * TFileListPopUpState, which of them show. FileListPopUpMenuTags fixes the order,
 * FileListPopUpCaption gives each built-in tag its text, and FileListPopUpVisibility, given the
 * same tag list, returns Entries that line up index for index with the tags.
 * FileListOccurringStatuses gives the per-status flags the status sub-entries use. The two view
 * methods give a status its text and report the item of the first selected row.
 */
#include "filelistview/FileListPopUpMenu.h"

#include <algorithm>

#include "filelistview/KelmFileListView.h"

namespace {

bool IsCustomTag(int32_t ATag) {
  // Custom tags are flvPopUpCustom plus the item's index, so any tag at or above it names a custom
  // item.
  return ATag >= flvPopUpCustom;
}

}  // namespace

std::vector<int32_t> FileListPopUpMenuTags(const TFileListViewPopUpCustomItems& ACustomItems) {
  std::vector<int32_t> tags;
  // Custom items keep their order in ACustomItems; only placements 0 and 1 are ever asked for, so
  // an item with any other placement never appears.
  const auto customOf = [&](int32_t APlacement) {
    std::vector<int32_t> custom;
    for (size_t i = 0; i < ACustomItems.size(); ++i)
      if (ACustomItems[i].Placement == APlacement)
        custom.push_back(flvPopUpCustom + static_cast<int32_t>(i));
    return custom;
  };
  // Placement 0 items open the menu, directly before the built-in entries with no separator
  // between.
  tags = customOf(0);
  constexpr int32_t S = flvPopUpSeparator;
  // The built-in entries in a fixed order, S marking where groups split; visibility later hides
  // the separators that no shown entry stands between.
  for (int32_t tag : {1, S, 14, 15, S, 4, 5, 6, 7, 8, 9, 3, S, 17, 16, S, 10, 11, 2, S, 13, 18, 19})
    tags.push_back(tag);
  const std::vector<int32_t> after = customOf(1);
  // The separator before the placement 1 items is added only when there are such items.
  if (!after.empty()) {
    tags.push_back(S);
    tags.insert(tags.end(), after.begin(), after.end());
  }
  return tags;
}

std::string FileListPopUpCaption(int32_t ATag, const TFileListViewStrRes& AStrRes) {
  // Separators, custom tags and unknown tags fall to the default and get the empty text.
  const std::string dots = "...";
  switch (ATag) {
    case flvPopUpOpen:
      return AStrRes.StrOpen + dots;
    case flvPopUpOpenContainingFolder:
      return AStrRes.StrOpenContainingFolder;
    case flvPopUpRemoveAll:
      return AStrRes.StrRemoveAll;
    case flvPopUpRemoveSelected:
      return AStrRes.StrRemoveSelected;
    case flvPopUpRemoveNotSelected:
      return AStrRes.StrRemoveNotSelected;
    case flvPopUpRemoveWithStatus:
      return AStrRes.StrRemoveFilesWithStatus;
    case flvPopUpRemoveWithNotStatus:
      return AStrRes.StrRemoveFilesWithNotStatus;
    case flvPopUpRemoveBinaryFiles:
      return AStrRes.StrRemoveBinaryFiles;
    case flvPopUpRemoveNonexistentFiles:
      return AStrRes.StrRemoveNonexistentFiles;
    case flvPopUpCopyFiles:
      return AStrRes.StrCopyFilesToClipboard;
    case flvPopUpCopyFilePaths:
      return AStrRes.StrCopyFilePathsToClipboard;
    case flvPopUpFileProperties:
      return AStrRes.StrFileProperties + dots;
    case flvPopUpListProperties:
      return AStrRes.StrListProperties + dots;
    case flvPopUpAddFiles:
      return AStrRes.StrAddFiles + dots;
    case flvPopUpSearchFolder:
      return AStrRes.StrSearchFolder + dots;
    case flvPopUpExportFileList:
      return AStrRes.StrExportFileList + dots;
    case flvPopUpImportFileList:
      return AStrRes.StrImportFileList + dots;
    case flvPopUpFilter:
      return AStrRes.StrFilter + dots;
    case flvPopUpColumns:
      return AStrRes.StrColumns + dots;
    default:
      return {};
  }
}

std::array<bool, FileListPopUpTrackedStatusCount> FileListOccurringStatuses(
    const TFileListViewItems& AItems) {
  std::array<bool, FileListPopUpTrackedStatusCount> occurs{};
  for (const TFileListViewItem& item : AItems)
    if (item.Status >= 0 && item.Status < FileListPopUpTrackedStatusCount)
      occurs[static_cast<size_t>(item.Status)] = true;
  return occurs;
}

TFileListPopUpVisibility FileListPopUpVisibility(
    const std::vector<int32_t>& ATags, const TFileListPopUpState& AState,
    const TFileListViewPopUpCustomItems& ACustomItems) {
  const int32_t s = AState.SelectedCount;
  const int32_t n = AState.ItemCount;
  // The status sub-menus need at least one item and a shown status column.
  const bool statusMenus = n >= 1 && AState.StatusColumnShown;
  const auto shows = [&](int32_t ATag) {
    if (IsCustomTag(ATag)) {
      const size_t i = static_cast<size_t>(ATag - flvPopUpCustom);
      // A tag past the custom items stays hidden instead of indexing outside them.
      if (i >= ACustomItems.size()) return false;
      // NeedsSelection is tested first, so an item with both flags needs a selection, not just
      // items.
      if (ACustomItems[i].NeedsSelection) return s >= 1;
      if (ACustomItems[i].NeedsItems) return n >= 1;
      return true;
    }
    switch (ATag) {
      case flvPopUpOpen:
        return AState.ShowOpenFile && s >= 1;
      case flvPopUpOpenContainingFolder:
      case flvPopUpCopyFiles:
      case flvPopUpCopyFilePaths:
      case flvPopUpFileProperties:
        return s >= 1;
      case flvPopUpRemoveAll:
      case flvPopUpRemoveNonexistentFiles:
      case flvPopUpListProperties:
        return n >= 1;
      case flvPopUpRemoveSelected:
      case flvPopUpRemoveNotSelected:
        // Hidden when nothing is selected and when everything is: with 3 items, 1 or 2 selected
        // show them, 0 or 3 do not.
        return s >= 1 && s != n;
      case flvPopUpRemoveWithStatus:
      case flvPopUpRemoveWithNotStatus:
        return statusMenus;
      case flvPopUpRemoveBinaryFiles:
        return AState.ShowRemoveBinaryFiles && AState.HasBinaryFiles;
      case flvPopUpAddFiles:
      case flvPopUpSearchFolder:
      case flvPopUpFilter:
        return AState.ShowFileAddingOptions;
      case flvPopUpExportFileList:
        return AState.AllowExport && n >= 1;
      case flvPopUpImportFileList:
        return AState.AllowImport;
      case flvPopUpColumns:
        return AState.AllowColumnCustomization;
      default:
        return false;
    }
  };

  TFileListPopUpVisibility result;
  result.Entries.assign(ATags.size(), false);
  // A separator shows only after a visible entry since the last shown one; the
  // separators that no visible entry follows are hidden at the end.
  bool entrySinceSeparator = false;
  int32_t lastSeparator = -1;
  for (size_t i = 0; i < ATags.size(); ++i) {
    if (ATags[i] == flvPopUpSeparator) {
      // A leading separator and any run of separators collapse to at most one, since only a
      // visible entry sets entrySinceSeparator.
      result.Entries[i] = entrySinceSeparator;
      if (entrySinceSeparator) lastSeparator = static_cast<int32_t>(i);
      entrySinceSeparator = false;
    } else if (shows(ATags[i])) {
      result.Entries[i] = true;
      entrySinceSeparator = true;
    }
  }
  // Trace: hidden A, S, shown B, S, hidden C. The first S stays hidden, the second is shown with
  // lastSeparator 3, and as nothing visible follows it this line hides it again.
  if (!entrySinceSeparator && lastSeparator >= 0)
    result.Entries[static_cast<size_t>(lastSeparator)] = false;

  // Sub-entries built for other status texts are left alone until the menu is
  // rebuilt; statuses above the tracked ones stay hidden.
  if (statusMenus && AState.StatusEntryCount == AState.StatusTextCount) {
    // A negative count gives no entries; entries beyond StatusOccurs stay hidden.
    result.StatusEntries.assign(static_cast<size_t>(std::max(AState.StatusEntryCount, 0)), false);
    for (size_t i = 0; i < result.StatusEntries.size() && i < AState.StatusOccurs.size(); ++i)
      result.StatusEntries[i] = AState.StatusOccurs[i];
  }
  return result;
}

std::string TFileListViewState::StatusText(int32_t AStatus) const {
  // Any status outside StatusTexts shows as "?".
  if (AStatus < 0 || static_cast<size_t>(AStatus) >= StatusTexts.size()) return "?";
  return StatusTexts[static_cast<size_t>(AStatus)];
}

bool TFileListViewState::SelectedItemInfo(int32_t& AItem, std::string& AFileName, int32_t& AID,
                                          int32_t& AIndex) const {
  // All outputs are reset first, so a false result always leaves -1, the empty name, 0 and -1.
  AItem = -1;
  AFileName.clear();
  AID = 0;
  AIndex = -1;
  const TIntArray rows = SelectedRows();
  if (rows.empty()) return false;
  // The lowest selected row is reported, in whatever order SelectedRows lists them.
  const int32_t row = *std::min_element(rows.begin(), rows.end());
  // A row whose mapped index is gone reports nothing rather than another item.
  const int32_t index = ItemOfRow(row);
  if (index < 0) return false;
  const TFileListViewItem& item = Items[static_cast<size_t>(index)];
  // AItem is the row and AIndex the item index; they can differ, as ItemOfRow maps one to the
  // other.
  AItem = row;
  AFileName = item.FileName;
  AID = item.ID;
  AIndex = index;
  return true;
}
