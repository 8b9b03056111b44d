// The file list view's state and every operation on it that needs no widget:
// options, items, the per-kind information slots, the column set and the
// texts. The widget view (filelistview/widgets/) derives from it and answers
// the few hooks through which the state reaches the list control.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "filelistview/FileListAdding.h"
#include "filelistview/FileListFilter.h"
#include "filelistview/FileListFormats.h"
#include "filelistview/KelmFileListViewTypes.h"
#include "foundation/KelmFileFilterObjects.h"
#include "foundation/KelmHashTables.h"

class QLocale;
class TDocINI;
class TFileListView;
class TFileListReaderHost;
class TFileListReaderThread;
template <class TInfo>
struct TFileListStarterKind;
class TFileFinderObj;
struct TSearchRec;

// ---- Pure rules of construction

// A date-time format in Qt's letters ("d", "M", "yy", "H", "m", "ss", "AP")
// in the pattern letters of DateFormat ("d", "m", "yy", "h", "n", "ss",
// "ampm"); quoted literals are kept, Qt's time-zone letter is dropped.
std::string QtFormatToDateFormatLetters(const std::string& AQtFormat);
// DateFormat from the system's short date and long time formats, both in Qt's
// letters: lower-cased, joined by a blank, then "dd", "mm" and "yyyy" forced.
std::string DefaultDateFormat(const std::string& AQtShortDate, const std::string& AQtLongTime);
// What dates take from a locale: its date and time separators (the first mark of its
// short formats), AM/PM words, month and day names and its four formats in pattern
// letters. Fetched once by the view, never per cell.
TDateTimeFormatSettings DateTimeFormatSettingsOf(const QLocale& ALocale);
// The program folder, or AHome when the program folder lies under "/usr/bin/".
std::string DefaultLastFolder(const std::string& AProgramFolder, const std::string& AHome);
// DefaultLastFolder of this program's folder and $HOME: where a new view's searches start.
std::string ProgramLastFolder();
// Artist and title guessed from a file name for the audio placeholder: split
// at the first " - ", except that an integer left part ("07 - Song") leaves
// no artist and the whole name as title.
void GuessArtistTitle(const std::string& AFileName, std::string& AArtist, std::string& ATitle);
// The extensions (upper case, exact) the audio and video readers take.
bool IsFileListAudioExtension(const std::string& ATypeStr);
bool IsFileListVideoExtension(const std::string& ATypeStr);
// Proportional column widths: each width / (sum / (AControlWidth - 25)),
// rounded down. Empty (leave the widths) when there is no room or the sum is
// not positive.
std::vector<int32_t> FileListAutoSizeWidths(const std::vector<int32_t>& AWidths,
                                            int32_t AControlWidth);
// The category text of a column kind before a language names them.
std::string DefaultColumnCategoryName(TFileListViewColumnType AColumnType);

// How the rows change when the items behind them move or a filter shows others. For
// each row shown before: the row that shows its file now, -1 where it shows none.
struct TFileListRowChange {
  TIntArray NewRow;
  int32_t RowCount = 0;  // the rows shown now
  // The rows shown before whose files are hidden now: the row, and the place of its item
  // now.
  struct THidden {
    int32_t Row, Index;
  };
  std::vector<THidden> Hidden;
  // A removal's change: a step that selects a row as a click on it would (the row a
  // single-selection view's current row moved to) is left here, to run once the removal's
  // OnDeletionDone has run. False from it when a report ended the view.
  std::function<bool()>* SelectLater = nullptr;
};

// ---- Events; Sender is the view (nullptr for a bare state). Rows are list rows.

using TFileListViewNotifyProc = std::function<void(TFileListView* Sender)>;
using TFileListViewCanAddProc =
    std::function<void(TFileListView* Sender, const std::string& AFileName, int32_t AExpectedIndex,
                       bool AIsFolder, bool& ACanAdd)>;
using TFileListViewAddingDoneProc =
    std::function<void(TFileListView* Sender, const TIntArray& ARecentlyAddedItems)>;
using TFileListViewFetchCustomColumnContentProc =
    std::function<void(TFileListView* Sender, int32_t AIndex, const std::string& AFileName,
                       int32_t& AID, TStrArray& ACustomStrColumns, TInt64Array& ACustomIntColumns)>;
using TFileListViewFetchDynamicColumnContentProc =
    std::function<void(TFileListView* Sender, int32_t AIndex, int32_t AFetchID,
                       const std::string& AFileName, int32_t& AID, std::string& AContent)>;
using TFileListViewDeleteItemProc = std::function<void(
    TFileListView* Sender, int32_t AItem, int32_t AIndex, int32_t AID, bool& ACanDelete)>;
struct TFileListViewReadingOutStatusInfoRec {
  std::string Caption;
  int32_t FileCurrent = 0;
  int32_t FileCount = 0;
};
using TFileListViewReadingOutStatusInfoArray = std::vector<TFileListViewReadingOutStatusInfoRec>;
using TFileListViewReadingOutStatusProc =
    std::function<void(TFileListView* Sender, int32_t AFileCurrent, int32_t AFileCount,
                       const TFileListViewReadingOutStatusInfoArray& AStatusInfoArr)>;
using TFileListViewSelectItemProc =
    std::function<void(TFileListView* Sender, int32_t AItem, bool ASelected, int32_t AIndex,
                       int32_t AID, const std::string& AFileName)>;
using TFileListViewCheckItemProc =
    std::function<void(TFileListView* Sender, int32_t AItem, bool AChecked, int32_t AIndex,
                       int32_t AID, const std::string& AFileName)>;
using TFileListViewDblClickItemProc =
    std::function<void(TFileListView* Sender, int32_t AItem, int32_t AIndex, int32_t AID,
                       const std::string& AFileName)>;
using TFileListViewPopUpClickProc =
    std::function<void(TFileListView* Sender, int32_t APopUpItemID, int32_t AItem, int32_t AIndex,
                       int32_t AID, const std::string& AFileName)>;
using TFileListViewFilterChangeProc =
    std::function<void(TFileListView* Sender, int32_t ANumberOfFilters)>;

// One cell of the list as editing sees it. Item is the list row; a cell exists
// when Item is not -1. Index is the item behind the row, Content the editing
// text when the cell was taken.
struct TFileListViewCellInfo {
  int32_t ID = -1;
  int32_t ColumnID = -1;
  int32_t Index = -1;
  int32_t ColumnPosition = -1;
  int32_t ColumnInfoIndex = -1;
  int32_t Item = -1;
  TFileListViewColumnType ColumnType = flvColNone;
  TFileListViewEditType EditType = flvEditNone;
  TFileListViewFormatType FormatType = flvFormatDefault;
  std::string Content;
};
using TFileListViewCellChangeInitProc = std::function<void(
    TFileListView* Sender, const TFileListViewCellInfo& ACellInfo, int32_t AIndex, int32_t AID,
    std::string& AValue, bool& ACanChange, bool& AShowEditInput)>;
using TFileListViewCellChangeProc = std::function<void(
    TFileListView* Sender, const TFileListViewCellInfo& ACellInfo, int32_t AIndex, int32_t AID,
    const std::string& AOldContent, const std::string& ANewContent, bool& ACanChange)>;

// The icon of a path in the view's icon list; -1 for none.
using TFileListViewIconIndexFunc = std::function<int32_t(const std::string& APath, bool AIsFolder)>;

// One read per kind: fills the record's fields from the file (the copy of the
// information class's results). The slot operations and the readers set
// FileName and Read. Runs on a reader's thread; a set flag may cut it short.
template <class TInfo>
using TFileListViewReadFunc = std::function<void(const std::string& AFileName, TInfo& AInfo,
                                                 const std::atomic<bool>& AAbort)>;
// The checksums of a file for several algorithm identifiers in one pass,
// as CalcFileHashes gives them (texts in the order of the identifiers).
using TFileListViewCheckSumFunc = std::function<std::vector<std::string>(
    const std::string& AFileName, const std::vector<int32_t>& AHashIds,
    const std::atomic<bool>& AAbort)>;
struct TFileListViewReadFuncs {
  TFileListViewReadFunc<TFileListViewAudioInfo> Audio;
  TFileListViewReadFunc<TFileListViewVideoInfo> Video;
  TFileListViewReadFunc<TFileListViewImageInfo> Image;
  TFileListViewReadFunc<TFileListViewDocumentInfo> Document;
  TFileListViewReadFunc<TFileListViewAttributeInfo> Attribute;
  TFileListViewReadFunc<TFileListViewTextInfo> Text;
  TFileListViewReadFunc<TFileListViewVolumeInfo> Volume;
  TFileListViewCheckSumFunc CheckSums;
};

// The eight background readers, in the order of their flags.
enum TFileListViewReaderKind : int32_t {
  flvReaderAudio,
  flvReaderVideo,
  flvReaderImage,
  flvReaderText,
  flvReaderDocument,
  flvReaderAttributes,
  flvReaderVolume,
  flvReaderCheckSums
};
constexpr int32_t FileListReaderKindCount = 8;

struct TFileListViewReaderState {
  bool Running = false;  // started, its done call has not run yet
  bool Restart = false;  // its starter was called while it ran
  bool Abort = false;    // items were removed while it ran
  int32_t FileCurrent = 0;
  int32_t FileCount = 0;
  // Advanced whenever the list is emptied; a batch of an older one is dropped.
  uint32_t Generation = 0;
};

// The readers' clock (steady by default); tests drive the batches with their own.
using TFileListReaderClock = std::function<std::chrono::steady_clock::time_point()>;

// The nine reading switches, in the order UpdateReadOutFlags assigns them.
struct TFileListViewReadOutFlags {
  bool Attributes = false;
  bool TextInfo = false;
  bool ImageInfo = false;
  bool AudioInfo = false;
  bool VideoInfo = false;
  bool DocumentInfo = false;
  bool FolderInfo = false;
  bool CheckSums = false;
  bool VolumeInfo = false;
};

class TFileListViewState {
 public:
  TFileListViewState();
  // Stops the readers still running (abort, discard their hand-overs, join).
  virtual ~TFileListViewState();
  TFileListViewState(const TFileListViewState&) = delete;
  TFileListViewState& operator=(const TFileListViewState&) = delete;

  // ---- Behaviour switches
  bool AddFiles = true;
  bool AddFolders = false;
  bool AddFilesFromFolders = true;
  bool SearchSubDirectories = true;
  bool AddHiddenFiles = false;
  bool AddOnlyTextFiles = false;
  bool AddOnlyTextFilesDefault = false;
  bool ApplyFilterForSingleFiles = false;
  bool AllowDublicates = true;
  bool SaveBaseDir = false;
  bool AllowSortingColumnHeaders = true;
  bool AllowDelKey = true;
  bool AllowColumnCustomization = false;
  bool AllowFileListExport = true;
  bool AllowFileListImport = true;
  std::string FileListExportExt = "filelist";
  bool CollectFilesRemoved = false;
  bool AutoItemIDs = false;
  bool AutoItemIDResetOnDeletion = false;
  TFileListViewColumnType AutoSortColumn = flvColNone;
  TSortingOrderType AutoSortOrder = soAscending;
  bool SortStable = true;
  bool NextSortAscending = true;
  TAlwaysNeverAskOption UpdateFileListAfterFilterChange = anaOptAsk;
  bool OpenFileOnDoubleClick = true;
  bool UseThreads = true;
  int32_t FileLimit() const { return FFileLimit; }
  // A positive limit below the item count cuts the list to that many items (a removal,
  // with its events).
  virtual void SetFileLimit(int32_t AValue);
  bool FilterOn() const { return FFilterOnHeld.value_or(FFilterOn); }
  // Switching on applies the filter; switching off shows every item again. The selection
  // follows its files (see SortByColumn); False when a report's handler ended the view.
  // Inside a removal's loop only the switch changes: the rows stay those the loop began
  // with until its end, which filters anew.
  bool SetFilterOn(bool AValue);

  // ---- Display switches
  bool ShowFileIcons() const { return FShowFileIcons; }
  virtual void SetShowFileIcons(bool AValue) { FShowFileIcons = AValue; }
  bool AllowItemRearranging() const { return FAllowItemRearranging; }
  virtual void SetAllowItemRearranging(bool AValue) { FAllowItemRearranging = AValue; }
  bool Checkboxes() const { return FCheckboxes; }
  virtual void SetCheckboxes(bool AValue) { FCheckboxes = AValue; }
  bool ShowFileSearchProgressDialog = true;
  bool ShowStandardPopUpMenu() const { return FShowStandardPopUpMenu; }
  // The widget view builds its menu on a switch to on and frees it on off.
  virtual void SetShowStandardPopUpMenu(bool AValue) { FShowStandardPopUpMenu = AValue; }
  bool ShowPopUpMenuFileAddingOptions = true;
  bool ShowPopUpMenuOpenFile = true;
  bool ShowPopUpMenuRemoveBinaryFiles = false;
  bool ShowFilterOptOnlyTextFiles = false;
  bool ShowFilterFileType = false;
  bool ColumnAutoSize() const { return FColumnAutoSize; }
  // A change scales the shown widths at once (or gives them back).
  void SetColumnAutoSize(bool AValue);
  // How cells write sizes, dates and reader results: the published size and date
  // settings (DateFormat in pattern letters, see QtFormatToDateFormatLetters) and the
  // display fields, with their defaults. The widget view fills DateSettings from its
  // locale; a bare state keeps the US English record. Its yes, no and colours words are
  // the ones cells show: a language step sets them beside StrRes.
  TFileListDisplayOptions DisplayOptions;
  TFileListViewColumnTypeIndexRecArr ExportColumns;

  // ---- Reading switches; switching one on starts its reader over all items.
  bool ReadOutAudioInfo() const { return FReadOut.AudioInfo; }
  bool ReadOutVideoInfo() const { return FReadOut.VideoInfo; }
  bool ReadOutImageInfo() const { return FReadOut.ImageInfo; }
  bool ReadOutDocumentInfo() const { return FReadOut.DocumentInfo; }
  bool ReadOutTextInfo() const { return FReadOut.TextInfo; }
  bool ReadOutAttributes() const { return FReadOut.Attributes; }
  bool ReadOutCheckSums() const { return FReadOut.CheckSums; }
  bool ReadOutVolumeInfo() const { return FReadOut.VolumeInfo; }
  bool ReadOutFolderInfo() const { return FReadOut.FolderInfo; }
  void SetReadOutAudioInfo(bool AValue);
  void SetReadOutVideoInfo(bool AValue);
  void SetReadOutImageInfo(bool AValue);
  void SetReadOutDocumentInfo(bool AValue);
  void SetReadOutTextInfo(bool AValue);
  void SetReadOutAttributes(bool AValue);
  void SetReadOutCheckSums(bool AValue);
  // These two act on every True, changed or not.
  void SetReadOutVolumeInfo(bool AValue);
  void SetReadOutFolderInfo(bool AValue);
  bool ReadOutDates = false;
  // The switches as form data left them (all off for a view made in code):
  // the floor of UpdateReadOutFlags.
  TFileListViewReadOutFlags ReadOutAsLoaded;
  // Each switch on when it was loaded on or a shown column needs its kind.
  void UpdateReadOutFlags();

  // ---- Items and their information
  TFileListViewItems Items;
  TFileListViewAudioInfos AudioInfos;
  TFileListViewVideoInfos VideoInfos;
  TFileListViewImageInfos ImageInfos;
  TFileListViewDocumentInfos DocumentInfos;
  TFileListViewAttributeInfos AttributeInfos;
  TFileListViewTextInfos TextInfos;
  TFileListViewVolumeInfos VolumeInfos;
  TFileListViewFolderInfos FolderInfos;
  TFileListViewCheckSumInfos CheckSumInfos;
  int32_t ItemCount() const { return static_cast<int32_t>(Items.size()); }

  int32_t NextItemID = 1;
  TIntArray RecentlyAdded;
  // The shown item indices while FilterOn; inside a removal's loop, those the loop began
  // with (a removal asked in one of its reports filters anew at its own end).
  TIntArray FilteredIndices;
  // While a removal's OnDeletionDone runs, the paths that removal collected; empty
  // elsewhere (see RemovedFileCount).
  TStrArray RemovedFiles;
  TBloomFilter DuplicateFilter{4027};
  int32_t DuplicateFilterLimit = 3500;
  TFileExtensionFilterObj FileExtensionFilter{"", "", ""};
  TFileNameFilterObj FileNameFilter{"", false, true};
  bool AddingBatch = false;
  bool SearchingFolder = false;
  std::string CurrentBaseDir;
  std::string LastFolder;
  int32_t LastSelectedIndex = -1;

  // Where items get their icons; the widget view answers from its icon list.
  TFileListViewIconIndexFunc IconIndexFunc;
  int32_t IconIndexOf(const std::string& APath, bool AIsFolder) const {
    return IconIndexFunc ? IconIndexFunc(APath, AIsFolder) : -1;
  }

  // ---- Information slots. Each takes the file name and a slot (-1, or any
  // index outside the array, for a new one) and returns the slot used. With the
  // kind's reading on and UseThreads off the file is read at once through
  // ReadFuncs; otherwise the slot gets a placeholder.
  TFileListViewReadFuncs ReadFuncs;
  int32_t AddAudioInfo(const std::string& AFileName, int32_t AIndex);
  int32_t AddVideoInfo(const std::string& AFileName, int32_t AIndex);
  int32_t AddImageInfo(const std::string& AFileName, int32_t AIndex);
  int32_t AddDocumentInfo(const std::string& AFileName, int32_t AIndex);
  int32_t AddAttributeInfo(const std::string& AFileName, int32_t AIndex);
  int32_t AddTextInfo(const std::string& AFileName, int32_t AIndex);
  int32_t AddVolumeInfo(const std::string& AFileName, int32_t AIndex);
  int32_t AddFolderInfo(int32_t AFilesTotal, int32_t AFilesTop, int32_t AFoldersTotal,
                        int32_t AFoldersTop, int32_t ADepth);
  // The slots a new item gets by its FileType and TypeStr and the switches.
  void CreateInfoSlots(TFileListViewItem& AItem);
  // Folder items still pending (-2) get their content totals now, hidden
  // entries not counted; a folder that cannot be read stays pending.
  void ReadFolderContentInfos();

  // ---- Readers (FileListStarters.cpp)
  std::array<TFileListViewReaderState, FileListReaderKindCount> Readers;
  // No reader runs.
  bool IsReadingOutDone() const;
  TFileListReaderClock ReaderClock;
  // The starters: a job list of the items still unread (all items, or only
  // the unread run at the end of the list) and a reader over it; a restart
  // request while the kind's reader runs.
  void StartAudioReader(bool AFromFirstItem);
  void StartVideoReader(bool AFromFirstItem);
  void StartImageReader(bool AFromFirstItem);
  void StartTextReader(bool AFromFirstItem);
  void StartDocumentReader(bool AFromFirstItem);
  void StartAttributeReader(bool AFromFirstItem);
  void StartVolumeReader(bool AFromFirstItem);
  // The checksum starter (FileListCheckSums.cpp) also computes the checksums
  // at once with UseThreads off.
  void StartCheckSumReader(bool AFromFirstItem);
  // OnReadingOutStatus with the running readers' progress (held while the readers'
  // events are, see RemovingItems); False when its handler destroyed the view.
  bool DoReadingOutStatus();
  // Set while a removal loop runs; a folder search sets SearchingFolder. The readers'
  // events (a status, a done call that would start a reader or re-sort) wait for
  // both, and for a hold (HoldingReaderEvents, HoldReaderEvents).
  bool RemovingItems = false;
  // Raises the status and runs the done calls that waited, the status once for all;
  // False when their events destroyed the view.
  bool RunHeldReaderEvents();

  // ---- Update bracket and row count
  bool Updating() const { return FUpdating; }
  // Holds painting, the row count and the readers until EndUpdate, which is False
  // when an event of the end of adding destroyed the view, or the view is going.
  void BeginUpdate();
  bool EndUpdate();
  // The list's row count from the items (or FilteredIndices while FilterOn),
  // then a repaint. An empty list also empties the information arrays.
  void UpdateItemCount();
  // The same once a removal's items have gone: each row of AShownBefore (the item each row
  // showed, as its index now, -1 for one gone) follows its file (RowsChanged), so that
  // the control's current row and anchor stay on their files; ASelectLater receives what
  // selects a moved current row (TFileListRowChange). False as RowsChanged is.
  bool UpdateItemCount(const TIntArray& AShownBefore, std::function<bool()>* ASelectLater);
  // The rows the list shows.
  int32_t RowCount() const;
  // The item a row shows (through FilteredIndices while FilterOn); -1 for none.
  int32_t ItemOfRow(int32_t ARow) const;
  // The text of a row's cell in the column of column info AColumnInfo (any info, shown
  // or not). Empty for a row that shows no item and for an unknown info. A kind whose
  // information the item lacks shows its placeholder (" ", "0", "BINARY", "UNKNOWN").
  // A dynamic-content cell asks OnFetchDynamicColumnContent, which may change the
  // item's ID: the only event raised here.
  std::string CellText(int32_t ARow, int32_t AColumnInfo);
  // Empties the items and the column set (the infos stay); nothing while a
  // folder search runs.
  void ClearItemsAndColumns();

  // ---- Adding (FileListAdding.cpp)
  // One file or folder path under every rule of adding; the new item's index
  // or -1. With AFinishAdding, FinishAdding at the end whatever the outcome.
  int32_t AddFile(const std::string& APath, bool AFinishAdding);
  void AddFolder(const std::string& AFolder);
  void AddFolderEx(const std::string& AFolder, bool AIncludeSubFolders, bool AFinishAdding);
  // One batch: one update bracket and one progress window for all.
  void AddPaths(const TStrArray& APaths, bool AFinishAdding);
  void AddDroppedFiles(const TStrArray& AFileNames, bool AFinishAdding);
  // Every line a path, in one update bracket of its own.
  void AddFileList(const TStrArray& AList, bool AFinishAdding);
  void DisableThreads() { UseThreads = false; }
  void BeginAddingBatch();
  void EndAddingBatch();
  // Row count and readers, unless a bulk update is open. False when an event it
  // raised (OnSortingDone, OnAddingDone, OnReadingOutDone) destroyed the view.
  bool FinishAdding();
  // Exact, case-sensitive: is an item's FileName equal to APath?
  bool IsInList(const std::string& APath);
  // Forget the path index (after items were removed or replaced other than
  // by adding); the next duplicate test builds it again.
  void DropPathIndex() { FPathIndex.clear(); FPathIndexCount = SIZE_MAX; }
  // The progress window of the running folder searches, or nullptr.
  std::unique_ptr<TFileListSearchProgress> SearchProgress;
  // After the last reader: re-sort by a column the readers fill, OnReadingOutDone, repaint.
  void CheckReadingOutDone();

  // ---- List files (FileListExport.cpp)
  // Every item's path plus a line feed, UTF-8 without BOM, whatever the
  // filter. False when the write failed (the old file stays) or a path held a
  // line break (that one is left out).
  bool ExportFileList(const std::string& AFileName);
  // Adds the existing paths a list file names. False for a missing, unreadable
  // or oversized file, or one already being imported, and when a host deleted the
  // view inside the search of a folder it names (or it is going: the import stops there).
  bool ImportFileList(const std::string& AFileName, bool AFinishAdding);
  bool ImportFileLists(const TStrArray& AFileNames, bool AFinishAdding);

  // ---- Sorting (FileListSorting.cpp)
  // Reorders Items by the key of one column kind (the sub-index picks the
  // custom column), stably with SortStable; then applies the filter again
  // while FilterOn, else repaints, and fires OnSortingDone. Nothing happens
  // for fewer than two items, a kind outside flvColName .. flvColCustomDynamicContent
  // or while the items hold their places (ItemsHeldInPlace).
  // Whatever changes the rows (a sort, a filter switched or applied again), the selection
  // and the current row follow their files: a selected file still shown stays selected on
  // its new row, unreported; one the filter hides is reported deselected once, before
  // OnSortingDone (a handler that ends the view stops the step), with the row it had while
  // shown and the index it has at its report, as OnSelectFileListItem says. A current row
  // whose file is hidden goes to the nearest row still shown: below it in a single-selection
  // view, which selects it as a click would, above it in every other selection mode (the
  // other way where there is none). Rows and indices a host was told before a sort or a
  // filter no longer name those files: a host keeps its files by ID or path.
  void SortByColumn(TFileListViewColumnType AColumnType, int32_t ASubIndex, bool ADescending);
  void SortAscending(TFileListViewColumnType AColumnType, int32_t ASubIndex);
  void SortDescending(TFileListViewColumnType AColumnType, int32_t ASubIndex);
  // By AutoSortColumn (sub-index 0) in AutoSortOrder, unless it is flvColNone.
  void AutoSort();
  // A click on the header of a shown column: ascending or descending by the
  // one switch NextSortAscending, which it flips; only with AllowSortingColumnHeaders.
  void SortByColumnHeader(int32_t APosition);
  // The caption of a file type (0..13) from StrRes, singular or plural; empty for others.
  std::string TypeText(int32_t AFileType, bool APlural) const;

  // ---- List queries
  // The Bloom filter first (a path never added is not there), then FileName exactly.
  bool ContainsPath(const std::string& APath) const;
  std::string GetColumnCategory(TFileListViewColumnType AColumnType) const {
    return ColumnCategoryNameFunc ? ColumnCategoryNameFunc(AColumnType) : std::string();
  }

  // ---- Cells for editing (KelmFileListViewCells.cpp). Cells are addressed by row.
  // The cell of a row and shown column; the empty cell when either is missing.
  TFileListViewCellInfo CellOfRow(int32_t ARow, int32_t APosition) const;
  TFileListViewCellInfo CellBelow(const TFileListViewCellInfo& ACell) const;
  TFileListViewCellInfo CellLeft(const TFileListViewCellInfo& ACell) const;
  TFileListViewCellInfo CellRight(const TFileListViewCellInfo& ACell) const;
  TFileListViewCellInfo FirstCellOfRow(int32_t ARow) const;
  TFileListViewCellInfo LastCellOfRow(int32_t ARow) const;
  // The editing text of an item's cell in a shown column; empty when either is missing.
  std::string GetCellEditText(int32_t AIndex, int32_t AColumnPosition) const;
  // Stores an edited value into a custom column of an item; False (nothing
  // stored) for other kinds, a number outside 32 bits or a sub-index the item
  // has no entry for.
  bool SetCellValue(int32_t AIndex, int32_t AColumnPosition, const std::string& AValue);
  std::string DropDownItemText(int32_t AItemIndex, int32_t AColumnInfoIndex) const;
  // The first drop-down item equal to AText (exact); -1 for none.
  int32_t DropDownItemIndex(const std::string& AText, int32_t AColumnInfoIndex) const;

  // ---- Row filter (FileListFilter.cpp)
  // Filled by the program (the view adds none), combined with "or"; they take
  // effect when ApplyFilter runs.
  TFileListViewFilterArray Filters;
  // Rebuilds FilteredIndices from Filters; while FilterOn the rows follow, and the
  // selection follows its files (see SortByColumn). False when a report's handler ended
  // the view (it went, or is going). Inside a removal's loop the filter is rebuilt and
  // shown at the loop's end.
  bool ApplyFilter();

  // ---- Removing items and item actions (FileListRemoval.cpp)
  // Every removal offers each candidate to OnDeleteItem (the row is -1 for a hidden
  // item), keeps the rest in order, collects removed paths with CollectFilesRemoved,
  // updates the rows and ends in DeletionDone. Hidden items are candidates only of the
  // removals that test every item; while FilterOn the shown rows keep their items. Before
  // any item goes or moves, the selection is cleared and each selected file is reported
  // deselected (OnSelectFileListItem) with its row, index, ID and path as it stands at its
  // report: one that an earlier report's handler removed, with row and index -1. A removal
  // asked while a removal's loop offers an item to OnDeleteItem does nothing, as a sort there.
  // A filter switched or applied inside the loop shows at its end, the rows following
  // their files from the rows the loop began with. Where the current file went, a
  // single-selection view selects the row its current row moved to once OnDeletionDone has
  // run, reported as a click there would be, unless a handler has moved the current row.
  void RemoveSelected();
  void RemoveNotSelected();
  // Of the shown items, the selected ones (AInverted False) or the others; clears the
  // selection. The second form takes the selected item indices (any order).
  void RemoveItems(bool AInverted);
  void RemoveItems(bool AInverted, const TIntArray& ASelectedItems);
  // No OnDeleteItem, no bracket.
  void RemoveAll();
  // Items whose text information shows a binary file; only when HasBinaryFiles.
  void RemoveBinaryFiles();
  void RemoveNonMatchingItems();
  void RemoveNonexistentFiles();
  void RemoveByStatus(int32_t AStatus, bool AWithStatus);
  // The paths collected by the removal whose OnDeletionDone runs, its own only: a removal
  // asked in a report or handler of another lists the files it took, and the other's list
  // comes back once its OnDeletionDone has returned. Outside every OnDeletionDone it is 0:
  // an OnDeleteItem handler reads no path of its own removal, and none stays after a
  // removal a handler's throw ended.
  int32_t RemovedFileCount() const { return static_cast<int32_t>(RemovedFiles.size()); }
  bool HasBinaryFiles() const;
  // The item passes the adding switches and the name, extension, hidden and text-file
  // filters; the text-file test reads the file, so it comes last.
  bool ItemMatchesFilter(int32_t AIndex);
  // ---- Filter settings (FileListFilterChange.cpp)
  // Active filters, 0 to 4: a name text; an extension list that is not all
  // of the general one; a file-type choice; the only-text-files option where
  // it is offered and not the default.
  int32_t NumberOfFilters() const;
  // OnFilterChange with NumberOfFilters; False when its handler destroyed the view.
  bool DoFilterChange();
  // Some item fails ItemMatchesFilter (tested in list order up to the first).
  bool HasNonMatchingItems();
  // The extension filter's current list from a filter form's text: "all"
  // (every choice of the general list ticked) stands for the general list.
  void SetCurrentExtensionsFromForm(const std::string& AText);
  // After every removal: running readers are told to stop and read again (items
  // left), or an empty list forgets its paths, information, IDs and reader
  // requests; then OnDeletionDone, with RemovedFiles holding ARemovedFiles (the removal's
  // paths) while it runs and what it held before once it returns, however the handler ends
  // while the view stands. False when an event destroyed the view.
  bool DeletionDone(TStrArray ARemovedFiles = {});
  // The items of the selected rows and their paths, in list order.
  TIntArray SelectedItems() const;
  TStrArray SelectedPaths() const;
  // The first selected row and the item behind it; False, with row -1, the empty
  // path, ID 0 and index -1, when no row is selected or the row shows no item.
  bool SelectedItemInfo(int32_t& AItem, std::string& AFileName, int32_t& AID,
                        int32_t& AIndex) const;
  // The folder holding the item (a folder item's parent), without a trailing "/";
  // empty for an index outside the items.
  std::string GetContainingFolder(int32_t AIndex) const;
  // Each distinct containing folder of the selected items once, in list order.
  void OpenContainingFolders();
  void CopyFilesToClipboard();
  void ShowItemProperties(int32_t AIndex);
  void ShowSelectedFileProperties();

  // ---- List statistics (FileListStatistics.cpp)
  // Distinct extensions (TypeStr) in list order, or sorted ignoring case.
  void CollectExtensions(TStrArray& AList, bool ASort) const;
  // Distinct file types with their plural captions; sorted by caption with "Others" last.
  void CollectFileTypes(TIntStrArray& AList, bool ASort) const;
  // Seconds in the pattern of the shown duration columns.
  std::string FormatDurationText(double ASeconds) const;

  // ---- Columns
  TFileListViewColumnInfos ColumnInfos;
  TIntArray VisibleColumns;  // info indices of the shown columns, left to right
  TIntArray ColumnOrder;     // info indices of the offered columns, in dialog order
  TFileListViewColumnKindCaptions ColumnKindCaptions;
  // While set UpdateColumns does nothing (a language is being applied).
  bool ColumnUpdatesSuspended = false;
  int32_t CustomStrColumnCount() const { return FCustomStrColumnCount; }
  int32_t CustomIntColumnCount() const { return FCustomIntColumnCount; }
  // Raise every item's custom arrays to ACount; 0 empties them; never shrinks otherwise.
  void SetCustomStrColumnCount(int32_t ACount);
  void SetCustomIntColumnCount(int32_t ACount);

  int32_t AddColumn(TFileListViewColumnType AColumnType, bool AVisible);
  int32_t AddColumnEx(TFileListViewColumnType AColumnType, int32_t ASubIndex,
                      const std::string& ACaption, int32_t AWidth, int32_t AID,
                      TAlignment AAlignment, TFileListViewEditType AEditType,
                      TFileListViewFormatType AFormatType, const TStrArray& ADropDownItems,
                      bool AOffered, bool AVisible);
  int32_t SetColumnInfo(TFileListViewColumnType AColumnType, int32_t ASubIndex,
                        const std::string& ACaption, int32_t AWidth, int32_t AID,
                        TAlignment AAlignment, TFileListViewEditType AEditType,
                        TFileListViewFormatType AFormatType, const TStrArray& ADropDownItems,
                        bool AOffered, bool AVisible);
  bool SetColumnInfoData(int32_t AIndex, const std::string& ACaption, int32_t AWidth, int32_t AID,
                         TAlignment AAlignment, TFileListViewEditType AEditType,
                         TFileListViewFormatType AFormatType, const TStrArray& ADropDownItems,
                         bool AOffered, bool AVisible);
  int32_t FindColumnInfo(TFileListViewColumnType AColumnType, int32_t ASubIndex, bool ACreate);
  int32_t GetColumnInfoDefaults(TFileListViewColumnType AColumnType, int32_t ASubIndex,
                                std::string& ACaption, int32_t& AWidth, int32_t& AID,
                                TAlignment& AAlignment, TFileListViewEditType& AEditType,
                                TFileListViewFormatType& AFormatType) const;
  void SetVisibleColumns(
      TFileListViewColumnType AType1, TFileListViewColumnType AType2 = flvColNone,
      TFileListViewColumnType AType3 = flvColNone, TFileListViewColumnType AType4 = flvColNone,
      TFileListViewColumnType AType5 = flvColNone, TFileListViewColumnType AType6 = flvColNone,
      TFileListViewColumnType AType7 = flvColNone, TFileListViewColumnType AType8 = flvColNone,
      TFileListViewColumnType AType9 = flvColNone);
  void SetVisibleColumnTypes(const std::vector<TFileListViewColumnType>& ATypes);
  bool IsColumnVisible(TFileListViewColumnType AColumnType) const;
  bool GetVisibleColumnType(int32_t APosition, TFileListViewColumnType& AColumnType,
                            int32_t& ASubIndex) const;
  // The info of a shown position, nullptr beyond the shown columns.
  const TFileListViewColumnInfo* VisibleColumnInfo(int32_t APosition) const;
  void GetColumnVisInfo(TFileListViewColumnVisInfoArray& AInfo) const;
  void GetDefaultColumnVisInfo(TFileListViewColumnVisInfoArray& AInfo) const;
  void SetColumnVisInfo(const TFileListViewColumnVisInfoArray& AInfo, bool AUpdateColumns,
                        bool AUpdateReaders);
  // Every info's Visible from membership in VisibleColumns.
  void MarkVisibleColumns();
  // The list control's current widths of the shown columns into their infos' Width.
  void StoreColumnWidths();
  // Brings the list control's columns in line with VisibleColumns.
  void UpdateColumns(bool ACaptions, bool AWidths, bool AColumnSet);
  void SetColumnCaption(TFileListViewColumnType AColumnType, const std::string& ACaption);
  void SetColumnCaptionEx(TFileListViewColumnType AColumnType, int32_t ASubIndex,
                          const std::string& ACaption);
  // DefaultWidth and Width of an existing info, then the shown widths.
  void SetColumnWidth(TFileListViewColumnType AColumnType, int32_t ASubIndex, int32_t AWidth);

  // The list control's columns as the state sees them.
  virtual int32_t ListColumnCount() const { return static_cast<int32_t>(FListColumnWidths.size()); }
  virtual int32_t ListColumnWidth(int32_t APosition) const;
  // The control's width in pixels (what auto-size spreads the widths over).
  virtual int32_t ControlWidth() const { return FControlWidth; }

  // ---- Settings
  // Filters, search options and widths back to their defaults.
  void ResetSettings();
  // The filters, search options, shown columns with their order and the changed
  // widths under text keys of ASection (FileListSettings.cpp); with
  // AOnlyChanges a key at its default is left out ("columns" is always written).
  void SaveSettings(TDocINI& ADocument, bool ASaveColumnWidths, const std::string& ASection,
                    bool AOnlyChanges);
  // Reads what SaveSettings wrote; a missing key gives its default with
  // ADefaultIfNoKey (for the search folder ProgramLastFolder, which an
  // only-changes save leaves out), else leaves the value. Malformed or unknown column pieces
  // are skipped. Widths are one unit both ways: AScaleWidths (the load at
  // start-up) divides them by APixelsPerInch / 96, and the program passes 96.
  void LoadSettings(const TDocINI& ADocument, const std::string& ASection, bool ADefaultIfNoKey,
                    bool AScaleWidths, int32_t APixelsPerInch = 96);

  // ---- Texts
  TFileListViewStrRes StrRes;
  TStrArray StatusTexts;
  // The status text of a status number; "?" when it is negative or beyond StatusTexts.
  std::string StatusText(int32_t AStatus) const;
  std::function<std::string(TFileListViewColumnType AColumnType)> ColumnCategoryNameFunc =
      DefaultColumnCategoryName;

  // ---- Events
  // A handler of OnAddingDone, OnSortingDone, OnDeletionDone, OnDeleteItem, OnFilterChange,
  // OnReadingOutStatus or OnReadingOutDone may delete the view: the step that raised the
  // event (a removal loop too) stops there and uses nothing of the view, and the callers
  // with a bool result return False. A header click sorts once Qt has delivered the click.
  // The readers' events wait while the view runs an event loop of its own (a dialog, a
  // question, the list properties window, a folder search's progress, a drag) and follow
  // when that step ends, the status events as one; after a drag, once Qt has delivered the
  // mouse event the drag ran in. A host may delete the view, or the window it stands in,
  // while a dialog, a question or the list properties window is open, or a folder search
  // shows its progress (from a timer, the desktop logging out): the step stops when that
  // loop returns and uses nothing of the view. OnSelectFileListItem, OnCheckItem,
  // OnDblClickItem, OnPopUpClick, OnRearrangingDone, OnCellChangeInit, OnCellChange and
  // OnCellChangeDone are raised inside Qt's event delivery (a selection, a click, a menu
  // entry, a drop, a key, the editor losing the focus), or inside a host's own call of the
  // view's API or Qt's (a bound remove action, DropSelectedRows, setCurrentIndex), which
  // go on using the view and its editor: a host destroys the view there with deleteLater.
  // Each may ask in a message box: the readers' events wait while it runs and follow once
  // Qt has delivered the event, so that none of them arrives inside the box. Whichever
  // route raised them, a host may call deleteLater on the view there, also from its own
  // box or timer, or with no loop running to deliver it: the deletion waits while any
  // event of the view is being raised to the host or Qt delivers an event to the view or
  // its viewport. Once the outermost of them has returned, the view goes when control is
  // back in an event loop below the level where its deletion came due (or at an explicit
  // send of every object's deferred deletions, sendPostedEvents(nullptr,
  // QEvent::DeferredDelete), where Qt would carry out one posted there; a send to the view
  // alone does not), at the latest when the application quits: never earlier than Qt's
  // deleteLater would delete it. The deletion held is posted to an object of the view's own:
  // a host that withdraws the view's with removePostedEvents(view, QEvent::DeferredDelete)
  // still has the view deleted, where a plain widget would stand. A host that removes every
  // object's deferred deletions (removePostedEvents(nullptr, QEvent::DeferredDelete)) leaves
  // the view standing, raising nothing, until its next deleteLater or the application's
  // quit. A further deleteLater meanwhile (from a timer, or queued from another thread) asks
  // again for the held deletion: Qt drops that while the held one is still posted, and posts
  // it anew once a host has removed it. From the handler's return on (the
  // view asks Qt for a deletion posted to it after each event) the view raises no further event,
  // and its steps stop as a cancelled one does, leaving the view whole. A host must not delete the
  // view at once there, nor the window the view stands in while its box is open (neither
  // with delete, nor with the window's deleteLater, nor by closing a window with
  // WA_DeleteOnClose, which Qt deletes inside the box's loop). OnCanAdd,
  // OnFetchCustomColumnContent and OnFetchDynamicColumnContent are raised in the middle of
  // an operation (an item being added, a sort, a cell being drawn): they are no place to
  // destroy the view.
  TFileListViewCanAddProc OnCanAdd;
  TFileListViewAddingDoneProc OnAddingDone;
  TFileListViewFetchCustomColumnContentProc OnFetchCustomColumnContent;
  TFileListViewFetchDynamicColumnContentProc OnFetchDynamicColumnContent;
  TFileListViewDeleteItemProc OnDeleteItem;
  TFileListViewNotifyProc OnDeletionDone;
  TFileListViewReadingOutStatusProc OnReadingOutStatus;
  TFileListViewNotifyProc OnReadingOutDone;
  // A file's selection or deselection. The row and index name that file at the moment of
  // the report, whatever the handlers of the reports before it did: Items[AIndex] is the
  // file, and the row shows it, except for a file hidden by a filter, reported deselected
  // with the row it had while shown. A file that has left the list before its report is
  // reported deselected with row and index -1, its ID and path kept, so that a host that
  // keeps its files by ID or path drops it. A file is reported deselected only while it is
  // not selected, and selected only while it is.
  TFileListViewSelectItemProc OnSelectFileListItem;
  TFileListViewCheckItemProc OnCheckItem;
  TFileListViewDblClickItemProc OnDblClickItem;
  TFileListViewPopUpClickProc OnPopUpClick;
  TFileListViewFilterChangeProc OnFilterChange;
  TFileListViewCellChangeInitProc OnCellChangeInit;
  TFileListViewCellChangeProc OnCellChange;
  TFileListViewNotifyProc OnCellChangeDone;
  TFileListViewNotifyProc OnSortingDone;
  TFileListViewNotifyProc OnRearrangingDone;

 protected:
  // Raises an event through a copy of its handler, which a handler that destroys the
  // view would otherwise take with it while it runs. False when the view went with
  // the event, or is going (ViewEnded): the step stops, and nothing of a gone view may
  // be used. A host that asked the view to go is asked nothing more.
  template <class TProc, class... TArgs>
  bool RaiseEvent(const TProc& AHandler, TArgs&&... AArgs) {
    if (DeletionHeld()) return false;
    if (!AHandler) return true;
    const std::weak_ptr<const bool> life = FLife;
    const TProc handler = AHandler;
    const TRaising raising(*this, life);
    handler(FSender, std::forward<TArgs>(AArgs)...);
    if (life.expired()) return false;
    // A deleteLater of the handler's, with no loop running to deliver it, is held here
    // as one delivered inside the handler's box would be.
    TakePostedDeletion();
    return !ViewEnded(life);
  }
  // Expires with the view, and holds True once the view is going: for a caller of a step
  // whose events or loops may destroy it.
  std::weak_ptr<const bool> LifeToken() const { return FLife; }
  // The view went, or goes once the events and deliveries under way have returned (a
  // deletion held): a step stops here as a cancelled one does. Where the view still
  // stands (ALife not expired) it is left whole: brackets close, counts are brought up.
  static bool ViewEnded(const std::weak_ptr<const bool>& ALife) {
    const std::shared_ptr<const bool> going = ALife.lock();
    return !going || *going;
  }
  // A deletion of the view waits until no event is being raised to the host; the
  // control holds it (a deferred deletion inside a host's message box) and carries it out.
  bool DeletionHeld() const { return *FLife; }
  void HoldDeletion() { *FLife = true; }
  int32_t RaiseDepth() const { return FRaiseDepth; }
  // The outermost event raised to the host has returned while a deletion is held.
  virtual void HeldDeletionDue() {}
  // An event's handler has returned, its raise still counted: the control takes a
  // deletion of the view posted meanwhile (the plain state has none).
  virtual void TakePostedDeletion() {}
  // Runs a step of the view that runs an event loop of its own (a dialog, a question):
  // the readers' events delivered there would destroy the view under the step, so
  // they wait and follow when it ends. False when the step or they destroyed the view.
  bool HoldingReaderEvents(const std::function<void()>& AStep);
  // The same hold for a caller that ends it later than its step (once Qt has delivered
  // the event the step ran in): each HoldReaderEvents is ended by one of the ASteps of a
  // ReleaseReaderEvents, which runs what waited and is False when their events destroyed
  // the view.
  void HoldReaderEvents() { ++FHeldReaderEventSteps; }
  bool ReleaseReaderEvents(int32_t ASteps = 1);

  // ---- Hooks of the list control; the plain state keeps widths of its own.
  // Appends or removes columns at the end until there are ACount.
  virtual void SetListColumnCount(int32_t ACount);
  virtual void SetListColumnWidth(int32_t APosition, int32_t AWidth);
  // Captions and alignments are read from the infos; this tells the control.
  virtual void ListColumnTextsChanged() {}
  // The list items' update bracket: painting only.
  virtual void BeginListUpdate() {}
  virtual void EndListUpdate() {}
  // The control shows ARows rows (inserting or removing the difference).
  virtual void SetListRowCount(int32_t /*ARows*/) {}
  virtual void Repaint() {}
  // The items are about to change places (a sort, whatever started it): an open cell
  // editor goes, or its edit would be stored into the item that comes to its row.
  virtual void ItemsMoving() {}
  // The rows came to show other items: the control shows AChange.RowCount rows, its
  // selection, current row and anchor follow their files, a current row whose file went
  // goes to a neighbouring row that stays (as Qt's views put it), and each selected file
  // now hidden is reported deselected. False when the step must stop (a report ended the
  // view).
  virtual bool ListRowsChanged(const TFileListRowChange& AChange);
  // The items have moved to APlaceOf (where each went; empty: none moved) and the rows
  // show what RowCount and ItemOfRow say now: each row of AShownBefore (ShownItems before
  // the change) follows its item to the row that shows it now, through ListRowsChanged.
  bool RowsChanged(const TIntArray& AShownBefore, const TIntArray& APlaceOf,
                   std::function<bool()>* ASelectLater = nullptr);
  // The item of every row (ItemOfRow), to be taken before the rows change.
  TIntArray ShownItems() const;
  // FilteredIndices from Filters, the rows left as they are.
  void FilterItems();
  // A filter switched (AFilterOn) or applied inside a removal's loop: FilterOn says it,
  // the rows wait for the loop's end (FFilterOnHeld).
  void HoldFilterChange(bool AFilterOn);
  // The items' places hold still: a folder search adds, a removal's loop or a drop moves
  // them (a handler raised there must not sort or drop).
  bool ItemsHeldInPlace() const { return SearchingFolder || RemovingItems || FDropping; }
  // No item may leave the list: a folder search adds, or a removal's loop offers an item
  // to OnDeleteItem (a removal asked in its deselection report, before any item moves, runs).
  bool RemovalsHeld() const { return SearchingFolder || FOfferingItems; }
  // The items have gone to APlaceOf (entry i: the new place of item i): the items added
  // but not yet reported are reported at their new places, followed items follow.
  void FollowItemPlaces(const TIntArray& APlaceOf);
  // Item indices a step holds while the handlers of its events run: each follows its item
  // through the view's own moves (a sort, a drop, a removal), -1 once the item has gone.
  // Moves counts the moves followed.
  class TFollowedItems {
   public:
    TFollowedItems(TFileListViewState& AView, TIntArray AIndices);
    ~TFollowedItems();
    TFollowedItems(const TFollowedItems&) = delete;
    TFollowedItems& operator=(const TFollowedItems&) = delete;
    TIntArray Indices;
    uint32_t Moves = 0;

   private:
    TFileListViewState& FView;
    const std::weak_ptr<const bool> FLife;
  };
  // Starts the reader of a kind (all items or only the unread ones at the end).
  virtual void StartReader(TFileListViewReaderKind AKind, bool AFromFirstItem);
  // After adding: re-sort, OnAddingDone with the items added (RecentlyAdded, handed
  // over emptied), the readers of the switched-on kinds. False when an event destroyed
  // the view.
  virtual bool StartReaders();
  // The items of the rows in view, whose jobs go first; False for none.
  virtual bool VisibleItemRange(int32_t& /*AFirst*/, int32_t& /*ALast*/) const { return false; }
  // What the destructor does; a derived view whose members its read
  // functions or clock use calls it first in its own destructor.
  void StopReaders();
  // The progress window of a folder search; the plain state shows none.
  virtual std::unique_ptr<TFileListSearchProgress> CreateSearchProgress() { return nullptr; }
  // The rows the list control shows selected, in any order. ClearListSelection unselects
  // them all and reports each selected file deselected as it stands at its report (as
  // OnSelectFileListItem says), so a step calls it before any item moves; False when the
  // step must stop (the view went with a report).
  virtual TIntArray SelectedRows() const { return {}; }
  virtual bool ClearListSelection() { return true; }

  TFileListView* FSender = nullptr;
  int32_t FControlWidth = 0;  // the plain state's stand-in control width
  bool FUpdating = false;
  bool FFilterOn = false;  // the rows go through FilteredIndices
  // The switch of a filter switched or applied inside a removal's loop (RemovingItems),
  // which waits for the loop's end: the rows it began with stay until then.
  std::optional<bool> FFilterOnHeld;
  bool FDropping = false;  // a drop moves the selected items (ItemsHeldInPlace)
  // A removal's loop offers an item to OnDeleteItem: another removal there would take
  // items the loop still counts on (RemovalsHeld).
  bool FOfferingItems = false;
  // Counts the filter's switches and rebuilds: a removal's loop sees a handler's.
  uint32_t FFilterChanges = 0;
  // Counts the times the control was told its rows: a removal's loop sees a handler's.
  uint32_t FRowsTold = 0;

 private:
  // Empties every information array and advances the readers' generations.
  void ClearInfoArrays();
  // An empty list keeps no information and no last selected item.
  void ForgetEmptiedList();
  // Moves every followed index (TFollowedItems) to AMoved of it.
  void FollowItems(const std::function<int32_t(int32_t AIndex)>& AMoved);
  std::vector<TFollowedItems*> FFollowedItems;
  // The common removal loop over all items (FileListRemoval.cpp). The selection is
  // cleared before the first item goes (a selection-based removal clears it also when
  // none goes), and a selection-based removal updates the rows inside the bracket.
  void RemoveWhere(const std::function<bool(int32_t AIndex)>& ACandidate, bool ASelectionBased);
  void ApplyReadOut(bool& AFlag, bool AValue, TFileListViewReaderKind AKind);
  template <class TInfo>
  void StartInfoReader(const TFileListStarterKind<TInfo>& AKind, bool AFromFirstItem);
  // With UseThreads off: the missing checksums of the shown columns, from
  // item AFirst on, computed now on this thread.
  void ComputeCheckSumsAtOnce(int32_t AFirst);
  // The first steps of every starter: False after ending reading for an
  // empty list or leaving a running reader a restart request.
  bool MayStartReader(TFileListViewReaderKind AKind);
  // A starter with nothing to do: no restart left, and the end-of-reading check.
  void NothingToRead(TFileListViewReaderKind AKind);
  // Starts a reader made on the view's channel and marks its kind running.
  void StartReaderThread(TFileListReaderThread* AReader);
  // The host, made with the first reader.
  TFileListReaderHost& ReaderHost();
  // GUI thread, while the reader waits: a batch, or its done call.
  void ReaderHandOver(TFileListReaderThread& AReader, bool ADone);
  void FinishReader(TFileListViewReaderKind AKind);
  bool ReaderEventsHeld() const {
    return RemovingItems || SearchingFolder || FHeldReaderEventSteps > 0;
  }

  struct TReaderHostDeleter {
    void operator()(TFileListReaderHost* AHost) const;
  };
  std::unique_ptr<TFileListReaderHost, TReaderHostDeleter> FReaderHost;
  // Counts an event raised to the host for as long as its handler runs.
  class TRaising {
   public:
    TRaising(TFileListViewState& AView, const std::weak_ptr<const bool>& ALife)
        : FView(AView), FLife(ALife) {
      ++FView.FRaiseDepth;
    }
    ~TRaising() {
      if (FLife.expired()) return;
      if (--FView.FRaiseDepth == 0 && FView.DeletionHeld()) FView.HeldDeletionDue();
    }
    TRaising(const TRaising&) = delete;
    TRaising& operator=(const TRaising&) = delete;

   private:
    TFileListViewState& FView;
    const std::weak_ptr<const bool>& FLife;
  };

  // Expires with the view: a step that raised an event looks at it before going on,
  // since the event's handler may have destroyed the view. True once a deletion of the
  // view is held.
  std::shared_ptr<bool> FLife = std::make_shared<bool>(false);
  int32_t FRaiseDepth = 0;  // events being raised to the host
  std::array<bool, FileListReaderKindCount> FHeldDoneCalls{};
  bool FHeldStatus = false;
  int32_t FHeldReaderEventSteps = 0;  // the holds open (HoldingReaderEvents, HoldReaderEvents)
  // Adding: the acceptance tests (inside a search the finder has made the
  // text-only test; False too when a host deleted the view inside the import of a
  // list file), the item set-up, the duplicate filter and the path index.
  bool AcceptPath(const std::string& APath, bool AIsFolder);
  int32_t SetUpItem(const std::string& APath, const TSearchRec& ARec, bool AIsFolder);
  void AddToDuplicateFilter(const std::string& APath);
  void RebuildPathIndex();
  void FileFound(TFileFinderObj& AFinder, const std::string& APath, const TSearchRec& ARec,
                 int32_t AFilesSearched, int32_t AFoldersSearched, bool AIsFolder);
  void FolderSearched(TFileFinderObj& AFinder, const std::string& AFolder,
                      int32_t AFilesSearched, int32_t AFoldersSearched);
  // The counts into the progress window, then its events; cancelling stops the search.
  void ShowSearchCounts(TFileFinderObj& AFinder, int32_t AFilesSearched, int32_t AFoldersSearched);
  // 64-bit hashes of the items' paths to their positions (confirmed against
  // FileName), for the paths the Bloom filter cannot rule out. Built at the
  // first duplicate test, kept up by adding, rebuilt when the items moved.
  std::unordered_multimap<uint64_t, int32_t> FPathIndex;
  size_t FPathIndexCount = SIZE_MAX;  // items the index covers; SIZE_MAX: none built
  // Canonical names of the list files being imported, innermost last.
  TStrArray FImportingLists;

  TFileListViewReadOutFlags FReadOut;
  int32_t FFileLimit = 0;
  bool FShowFileIcons = true;
  bool FShowStandardPopUpMenu = false;
  bool FAllowItemRearranging = true;
  bool FCheckboxes = false;
  bool FColumnAutoSize = false;
  int32_t FCustomStrColumnCount = 0;
  int32_t FCustomIntColumnCount = 0;
  std::vector<int32_t> FListColumnWidths;
};
