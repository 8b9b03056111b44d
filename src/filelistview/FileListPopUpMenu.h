// The standard pop-up menu of the file list view without the menu itself: the
// entries' tags in menu order, their captions and the rules that show or hide
// them for a state of the list, so that the rules are tested without a screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "filelistview/KelmFileListViewTypes.h"

// Tags 1 to 19 are the standard entries; separators carry 20, custom entries
// 100 plus their position in the custom list.
enum TFileListPopUpTag : int32_t {
  flvPopUpOpen = 1,
  flvPopUpOpenContainingFolder = 2,
  flvPopUpRemoveAll = 3,
  flvPopUpRemoveSelected = 4,
  flvPopUpRemoveNotSelected = 5,
  flvPopUpRemoveWithStatus = 6,
  flvPopUpRemoveWithNotStatus = 7,
  flvPopUpRemoveBinaryFiles = 8,
  flvPopUpRemoveNonexistentFiles = 9,
  flvPopUpCopyFiles = 10,
  flvPopUpCopyFilePaths = 11,
  flvPopUpFileProperties = 12,
  flvPopUpListProperties = 13,
  flvPopUpAddFiles = 14,
  flvPopUpSearchFolder = 15,
  flvPopUpExportFileList = 16,
  flvPopUpImportFileList = 17,
  flvPopUpFilter = 18,
  flvPopUpColumns = 19,
  flvPopUpSeparator = 20,
  flvPopUpCustom = 100
};

// Status numbers 0 to 10 are tracked for the status sub-menus.
constexpr int32_t FileListPopUpTrackedStatusCount = 11;

// An entry a program adds to the standard menu; the view's list is empty unless
// the program fills it.
struct TFileListViewPopUpCustomItemRec {
  int32_t PopUpItemID = 0;  // passed to OnPopUpClick
  std::string Caption;
  int32_t TextID = 0;     // when positive, the text entry a language-aware view copies into Caption
  int32_t Placement = 0;  // 0 before the standard entries, 1 after them
  bool NeedsSelection = false;
  bool NeedsItems = false;
};
using TFileListViewPopUpCustomItems = std::vector<TFileListViewPopUpCustomItemRec>;

// The top-level tags in menu order: the custom entries of placement 0, the
// standard ones, then one separator and the custom entries of placement 1 when
// there are any. Tag 12 has no place in the menu.
std::vector<int32_t> FileListPopUpMenuTags(const TFileListViewPopUpCustomItems& ACustomItems);

// The caption of a standard entry from the view's texts, "..." appended where a
// window opens; empty for the sub-menu entries' and other tags.
std::string FileListPopUpCaption(int32_t ATag, const TFileListViewStrRes& AStrRes);

// Which of the status numbers 0 to 10 occur among the items; others are ignored.
std::array<bool, FileListPopUpTrackedStatusCount> FileListOccurringStatuses(
    const TFileListViewItems& AItems);

// Everything the visibility of the entries depends on when the menu opens.
struct TFileListPopUpState {
  int32_t SelectedCount = 0;  // S, selected rows
  int32_t ItemCount = 0;      // N, the whole list, the filter ignored
  bool StatusColumnShown = false;
  bool ShowOpenFile = true;
  bool ShowFileAddingOptions = true;
  bool ShowRemoveBinaryFiles = false;
  bool HasBinaryFiles = false;
  bool AllowExport = true;
  bool AllowImport = true;
  bool AllowColumnCustomization = false;
  std::array<bool, FileListPopUpTrackedStatusCount> StatusOccurs{};
  // Entries each status sub-menu holds, and the status texts there are now.
  int32_t StatusEntryCount = 0;
  int32_t StatusTextCount = 0;
};

struct TFileListPopUpVisibility {
  // One flag per tag given, in the same order, separators tidied: none first,
  // none last, never two in a row.
  std::vector<bool> Entries;
  // Sub-menus 6 and 7, entry i for status i; empty when they are to be left as
  // they are (no items, no status column, or built for other status texts).
  std::vector<bool> StatusEntries;
};

// The visibility of the menu's entries (ATags as FileListPopUpMenuTags gives them)
// for a state of the list. A custom tag outside ACustomItems stays hidden.
TFileListPopUpVisibility FileListPopUpVisibility(const std::vector<int32_t>& ATags,
                                                 const TFileListPopUpState& AState,
                                                 const TFileListViewPopUpCustomItems& ACustomItems);
