/*
 * Tests for the file list state that sits behind the list control: construction defaults, column
 * lists and widths, the update bracket, the file limit, the reading switches and the per-kind
 * information slots. TTestState overrides the protected control and reader hooks so that each call
 * lands in a public counter or list. Tests can then check side effects such as reader starts, row
 * counts and bracket balance without a visible control. MakeItem builds items the way adding does,
 * and ShownKinds turns VisibleColumns back into column kinds. Each test builds its own state, so
 * none depends on another's calls.
 */
#include "filelistview/KelmFileListView.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "foundation/KelmFileExtensions.h"

namespace {

// The state with its control hooks recorded instead of shown.
class TTestState : public TFileListViewState {
 public:
  // Writes the base's FControlWidth directly, so the auto-size tests can pick the room the header
  // has before calling UpdateColumns.
  void SetControlWidth(int32_t AWidth) { FControlWidth = AWidth; }
  // Reads back the widths the state pushed to the header, one per header position, so tests see
  // what was shown rather than what ColumnInfos holds.
  std::vector<int32_t> ListWidths() const {
    std::vector<int32_t> w;
    for (int32_t p = 0; p < ListColumnCount(); ++p) w.push_back(ListColumnWidth(p));
    return w;
  }
  // One entry per StartReader call, in call order, holding the reader kind and whether it was
  // asked to begin at the first item.
  std::vector<std::pair<TFileListViewReaderKind, bool>> Started;
  int StartReadersCalls = 0;
  // Stays -1 until SetListRowCount is first called, which tells "never set" apart from a count of
  // zero.
  int ListRows = -1;
  // BeginListUpdate adds one and EndListUpdate takes one away, so zero after a call means the list
  // brackets were balanced.
  int OpenBrackets = 0;

 protected:
  // Records the request instead of launching a reader, so no file is touched.
  void StartReader(TFileListViewReaderKind AKind, bool AFromFirstItem) override {
    Started.push_back({AKind, AFromFirstItem});
  }
  // Counts calls and reports true to the caller, so the code that asked goes on as if readers were
  // started.
  bool StartReaders() override {
    ++StartReadersCalls;
    return true;
  }
  void SetListRowCount(int32_t ARows) override { ListRows = ARows; }
  void BeginListUpdate() override { ++OpenBrackets; }
  void EndListUpdate() override { --OpenBrackets; }
};

// An item as adding will make it, until adding lands.
TFileListViewItem MakeItem(const std::string& APath, bool AFolder = false) {
  TFileListViewItem item;
  item.FileName = APath;
  // With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole path becomes the name.
  item.Name = APath.substr(APath.rfind('/') + 1);
  item.IsFolder = AFolder;
  // Files get their extension without the dot in upper case, e.g. "/a/song.mp3" gives "MP3";
  // folders get "DIR".
  item.TypeStr = AFolder ? "DIR" : UTF8UpperCase(ExtractFileExtNoDot(APath));
  item.FileType = AFolder ? FileTypeFolder : ExtensionToFileType(item.TypeStr);
  return item;
}

// VisibleColumns holds indexes into ColumnInfos in header order, so this yields the shown kinds
// left to right.
std::vector<TFileListViewColumnType> ShownKinds(const TFileListViewState& AState) {
  std::vector<TFileListViewColumnType> kinds;
  for (int32_t i : AState.VisibleColumns) kinds.push_back(AState.ColumnInfos[i].ColumnType);
  return kinds;
}

// ==== Construction

TEST(FileListModelConstruction, ColumnInfosInPositionOrderAndDefaultColumns) {
  TTestState s;
  // A fresh state holds 71 infos; each default kind sits at its own Position, and all start
  // neither offered nor visible.
  ASSERT_EQ(s.ColumnInfos.size(), 71u);
  for (const TFileListViewColumnKindDefault& k : FileListColumnKindDefaults()) {
    const TFileListViewColumnInfo& info = s.ColumnInfos[k.Position];
    EXPECT_EQ(info.ColumnType, k.Kind) << k.Caption;
    EXPECT_EQ(info.Caption, k.Caption);
    EXPECT_EQ(info.Width, k.Width);
    EXPECT_EQ(info.DefaultWidth, k.Width);
    EXPECT_EQ(info.Alignment, k.Alignment);
    EXPECT_FALSE(info.Offered);
    EXPECT_FALSE(info.Visible);
    EXPECT_EQ(s.ColumnKindCaptions[k.Kind].Caption, k.Caption);
  }
  EXPECT_EQ(s.ColumnInfos[0].ColumnType, flvColName);
  EXPECT_EQ(s.ColumnInfos[3].ColumnType, flvColExt);
  EXPECT_EQ(s.ColumnInfos[19].ColumnType, flvColStatus);
  EXPECT_EQ(s.ColumnInfos[70].ColumnType, flvColCheckSumSHA2_512);
  EXPECT_EQ(s.ColumnKindCaptions[flvColSize].Alignment, 1);
  EXPECT_EQ(s.ColumnKindCaptions[flvColNone].Caption, "");
  EXPECT_EQ(s.ColumnKindCaptions[flvColCustomStr].Caption, "");

  // The constructor shows name, date, size and path with widths 150, 135, 100 and 300, but it
  // leaves ColumnOrder empty until a list is applied.
  EXPECT_EQ(ShownKinds(s),
            (std::vector<TFileListViewColumnType>{flvColName, flvColDate, flvColSize, flvColPath}));
  EXPECT_EQ(s.ListWidths(), (std::vector<int32_t>{150, 135, 100, 300}));
  EXPECT_TRUE(s.ColumnOrder.empty());
  // Export columns have their own order: size comes before date, unlike the header.
  ASSERT_EQ(s.ExportColumns.size(), 4u);
  EXPECT_EQ(s.ExportColumns[1].ColumnType, flvColSize);
  EXPECT_EQ(s.ExportColumns[2].ColumnType, flvColDate);
}

// Pins the published switches, the string resources and the status texts as a fresh state holds
// them.
TEST(FileListModelConstruction, PublishedDefaultsAndTexts) {
  TTestState s;
  EXPECT_TRUE(s.AddFiles);
  EXPECT_FALSE(s.AddFolders);
  EXPECT_TRUE(s.AddFilesFromFolders);
  EXPECT_TRUE(s.SearchSubDirectories);
  EXPECT_TRUE(s.AllowDublicates);
  EXPECT_EQ(s.FileLimit(), 0);
  EXPECT_FALSE(s.AllowColumnCustomization);
  EXPECT_EQ(s.FileListExportExt, "filelist");
  EXPECT_EQ(s.AutoSortColumn, flvColNone);
  EXPECT_EQ(s.UpdateFileListAfterFilterChange, anaOptAsk);
  EXPECT_TRUE(s.UseThreads);
  EXPECT_FALSE(s.Checkboxes());
  EXPECT_TRUE(s.ShowFileIcons());
  EXPECT_TRUE(s.AllowItemRearranging());
  EXPECT_FALSE(s.ColumnAutoSize());
  EXPECT_FALSE(s.ShowStandardPopUpMenu());
  EXPECT_EQ(s.DisplayOptions.FileSizeType, sizeTypeBestUnit);
  EXPECT_EQ(s.DisplayOptions.FileSizeDecimalPlaces, 3);
  EXPECT_TRUE(s.ReadOutFolderInfo());
  EXPECT_FALSE(s.ReadOutAudioInfo() || s.ReadOutVideoInfo() || s.ReadOutImageInfo() ||
               s.ReadOutDocumentInfo() || s.ReadOutTextInfo() || s.ReadOutAttributes() ||
               s.ReadOutVolumeInfo() || s.ReadOutCheckSums() || s.ReadOutDates);
  EXPECT_EQ(s.NextItemID, 1);
  EXPECT_EQ(s.LastSelectedIndex, -1);
  // Values pinned as the constructor sets them.
  EXPECT_EQ(s.DuplicateFilter.FilterSize(), 4027u);
  EXPECT_EQ(s.DuplicateFilterLimit, 3500);
  EXPECT_TRUE(s.FileNameFilter.FilterStrMatchCase);
  EXPECT_FALSE(s.Updating());
  EXPECT_TRUE(s.IsReadingOutDone());
  EXPECT_FALSE(s.DisplayOptions.DateFormat.empty());
  EXPECT_EQ(s.ColumnCategoryNameFunc(flvColName), "NOT IMPLEMENTED");

  // Eleven status texts, where index 3 is empty and the last one reports a failed save.
  ASSERT_EQ(s.StatusTexts.size(), 11u);
  EXPECT_EQ(s.StatusTexts[0], "New");
  EXPECT_EQ(s.StatusTexts[3], "");
  EXPECT_EQ(s.StatusTexts[10], "Error - Saving Failed");
  EXPECT_EQ(s.StrRes.StrOk, "OK");
  EXPECT_EQ(s.StrRes.StrOpenContainingFolder, "Open containing Folder");
  EXPECT_EQ(s.StrRes.StrVolumeReader, "Data Medium");
  EXPECT_EQ(s.StrRes.StrColumns, "Columns");
  EXPECT_EQ(s.StrRes.StrColumn, "");
  EXPECT_EQ(s.StrRes.StrNotAllAdded, "It was not possible to add all Files to the List.");
  EXPECT_EQ(s.StrRes.FileTypeNames[0], "Folder");
  EXPECT_EQ(s.StrRes.FileTypeNamesPlural[1], "Text Files");
  EXPECT_EQ(s.StrRes.FileTypeNamesPlural[13], "Others");
}

// Short date and long time patterns are joined with a space and mapped: day and month are padded
// to two letters, the year becomes four, minutes become nn, AP and a become ampm, and t is
// dropped. E.g. "M/d/yy" with "h:mm:ss AP" gives "mm/dd/yyyy h:nn:ss ampm".
TEST(FileListModelConstruction, DateFormatFromTheSystemsFormats) {
  struct Case {
    const char* ShortDate;
    const char* LongTime;
    const char* Expected;
  } cases[] = {
      {"d/M/yyyy", "HH:mm:ss", "dd/mm/yyyy hh:nn:ss"},
      {"M/d/yy", "h:mm:ss AP", "mm/dd/yyyy h:nn:ss ampm"},
      {"dd.MM.yy", "HH:mm:ss t", "dd.mm.yyyy hh:nn:ss"},
      {"y-M-d", "h:mm:ss a", "yyyy-mm-dd h:nn:ss ampm"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DefaultDateFormat(c.ShortDate, c.LongTime), c.Expected) << c.ShortDate;
  // Quoted text is copied as it is, while the letters outside the quotes are mapped: HH becomes hh
  // and mm becomes nn.
  EXPECT_EQ(QtFormatToDateFormatLetters("HH 'h' mm"), "hh 'h' nn");
}

// A program folder that ends in "/usr/bin/" with the slash gives the home folder. Any other
// folder, including "/usr/bin" without the slash, is returned unchanged.
TEST(FileListModelConstruction, LastFolderIsHomeForAProgramUnderUsrBin) {
  EXPECT_EQ(DefaultLastFolder("/usr/bin/", "/home/ann"), "/home/ann");
  EXPECT_EQ(DefaultLastFolder("/opt/x/usr/bin/", "/home/ann"), "/home/ann");
  EXPECT_EQ(DefaultLastFolder("/opt/quendel/", "/home/ann"), "/opt/quendel/");
  EXPECT_EQ(DefaultLastFolder("/usr/bin", "/home/ann"), "/usr/bin");
}

// ==== Columns

TEST(FileListModelColumns, AddColumnOfNoneHiddenAndShownKinds) {
  TTestState s;
  s.ClearItemsAndColumns();
  // flvColNone is refused with -1 and leaves both the order and the header empty.
  EXPECT_EQ(s.AddColumn(flvColNone, true), -1);
  EXPECT_TRUE(s.ColumnOrder.empty());
  EXPECT_EQ(s.ListColumnCount(), 0);

  // A hidden column also returns -1, yet it is offered and appears first in the list
  // GetColumnVisInfo returns.
  EXPECT_EQ(s.AddColumn(flvColExt, false), -1);
  EXPECT_EQ(s.AddColumn(flvColSize, true), 0);
  // The header gains the shown column at once.
  EXPECT_EQ(s.ListWidths(), std::vector<int32_t>{100});
  EXPECT_EQ(s.AddColumn(flvColPath, true), 1);
  TFileListViewColumnVisInfoArray list;
  s.GetColumnVisInfo(list);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(s.ColumnInfos[list[0].Index].ColumnType, flvColExt);
  EXPECT_FALSE(list[0].Visible);
  EXPECT_TRUE(list[2].Visible);
  // Size is at Position 1 because the hidden Ext column was offered before it at 0.
  const TFileListViewColumnInfo& size = s.ColumnInfos[s.FindColumnInfo(flvColSize, 0, false)];
  EXPECT_TRUE(size.Offered);
  EXPECT_EQ(size.Position, 1);
  EXPECT_EQ(size.DefaultPosition, 1);

  TFileListViewColumnType kind;
  int32_t sub = 7;
  EXPECT_TRUE(s.GetVisibleColumnType(1, kind, sub));
  EXPECT_EQ(kind, flvColPath);
  // Past the last shown column the call fails and resets both outputs, the kind to flvColNone and
  // the sub-index from 7 to 0.
  EXPECT_FALSE(s.GetVisibleColumnType(2, kind, sub));
  EXPECT_EQ(kind, flvColNone);
  EXPECT_EQ(sub, 0);
  EXPECT_TRUE(s.IsColumnVisible(flvColSize));
  EXPECT_FALSE(s.IsColumnVisible(flvColExt));
}

TEST(FileListModelColumns, CustomColumnCountsGrowButNeverShrinkExceptToZero) {
  TTestState s;
  s.Items = {MakeItem("/a.txt"), MakeItem("/b.txt")};
  // With the four default columns shown, the first custom string column lands at header position 4
  // and each item gains one slot.
  EXPECT_EQ(s.AddColumn(flvColCustomStr, true), 4);
  const TFileListViewColumnInfo& info = s.ColumnInfos[s.FindColumnInfo(flvColCustomStr, 0, false)];
  EXPECT_EQ(info.Caption, "");
  EXPECT_EQ(info.Width, 100);
  EXPECT_EQ(s.CustomStrColumnCount(), 1);
  EXPECT_EQ(s.Items[1].CustomStrColumns.size(), 1u);
  // Adding the same sub-index again does not raise the count.
  s.AddColumn(flvColCustomStr, true);  // sub-index 0 again
  EXPECT_EQ(s.CustomStrColumnCount(), 1);

  // The count grows to 3, ignores the smaller nonzero value 1, and only zero empties every item's
  // columns.
  s.SetCustomStrColumnCount(3);
  s.SetCustomStrColumnCount(1);
  EXPECT_EQ(s.CustomStrColumnCount(), 3);
  EXPECT_EQ(s.Items[0].CustomStrColumns.size(), 3u);
  s.SetCustomStrColumnCount(0);
  EXPECT_TRUE(s.Items[0].CustomStrColumns.empty());

  s.Items[0].CustomIntColumns = {};
  // Sub-index 2 grows the count to 3 and pads the item's emptied array with zeros.
  s.AddColumnEx(flvColCustomInt, 2, "n", 50, 0, taRightJustify, flvEditNone, flvFormatDefault, {},
                true, false);
  EXPECT_EQ(s.CustomIntColumnCount(), 3);
  EXPECT_EQ(s.Items[0].CustomIntColumns, (TInt64Array{0, 0, 0}));
  // Sub-index -1 appends a new column after the existing three, giving 4.
  s.AddColumnEx(flvColCustomInt, -1, "m", 50, 0, taRightJustify, flvEditNone, flvFormatDefault, {},
                true, false);
  EXPECT_EQ(s.CustomIntColumnCount(), 4);
}

TEST(FileListModelColumns, ColumnListsKeepDefaultsAndHiddenEntries) {
  TTestState s;
  s.ClearItemsAndColumns();
  for (TFileListViewColumnType k : {flvColName, flvColSize, flvColDate}) s.AddColumn(k, true);
  s.AddColumn(flvColExt, false);
  TFileListViewColumnVisInfoArray list;
  s.GetColumnVisInfo(list);
  // Date first, Size hidden, the rest as they were.
  std::swap(list[0], list[2]);
  list[1].Visible = false;
  // The whole list, hidden entries included, is stored in ColumnOrder, while only the visible ones
  // reach the header, in list order.
  s.SetColumnVisInfo(list, true, false);
  EXPECT_EQ(s.ColumnOrder.size(), 4u);
  EXPECT_EQ(ShownKinds(s), (std::vector<TFileListViewColumnType>{flvColDate, flvColName}));
  EXPECT_EQ(s.ListWidths(), (std::vector<int32_t>{135, 150}));
  TFileListViewColumnVisInfoArray again;
  s.GetColumnVisInfo(again);
  ASSERT_EQ(again.size(), 4u);
  EXPECT_EQ(again[0].Index, list[0].Index);
  EXPECT_FALSE(again[1].Visible);

  // Defaults follow each info's DefaultPosition: name, size, date shown, then the hidden Ext last.
  TFileListViewColumnVisInfoArray defaults;
  s.GetDefaultColumnVisInfo(defaults);
  ASSERT_EQ(defaults.size(), 4u);
  EXPECT_EQ(s.ColumnInfos[defaults[0].Index].ColumnType, flvColName);
  EXPECT_TRUE(defaults[1].Visible);
  EXPECT_FALSE(defaults[3].Visible);

  // An entry naming no info is left out.
  s.SetColumnVisInfo({{9999, true}, {defaults[0].Index, true}}, true, false);
  // Index 9999 names no info and is dropped from both the header and the stored order.
  EXPECT_EQ(ShownKinds(s), std::vector<TFileListViewColumnType>{flvColName});
  EXPECT_EQ(s.ColumnOrder.size(), 1u);
}

TEST(FileListModelColumns, ApplyingAColumnListSwitchesReadingOnForShownKinds) {
  TTestState s;
  s.ClearItemsAndColumns();
  s.AddColumn(flvColName, true);
  s.AddColumn(flvColAudioArtist, false);
  s.AddColumn(flvColCombinedWidth, false);
  TFileListViewColumnVisInfoArray list;
  s.GetColumnVisInfo(list);
  for (auto& e : list) e.Visible = true;
  // With the last argument true, shown kinds switch their readers on: the audio artist turns on
  // audio, and the combined width turns on both image and video. Each switch starts one reader,
  // giving three entries.
  s.SetColumnVisInfo(list, true, true);
  EXPECT_TRUE(s.ReadOutAudioInfo());
  EXPECT_TRUE(s.ReadOutImageInfo());
  EXPECT_TRUE(s.ReadOutVideoInfo());
  EXPECT_FALSE(s.ReadOutTextInfo());
  // No shown column needs folder totals and form data did not switch them on.
  EXPECT_FALSE(s.ReadOutFolderInfo());
  EXPECT_EQ(s.Started.size(), 3u);
}

// Shown widths are scaled to the control width less 25 pixels and truncated. E.g. widths 100, 100,
// 100 (total 300) in 225 give 200 pixels, a factor of 1.5, so each becomes 66. An empty result
// means no change: no room left, a zero total or no columns.
TEST(FileListModelColumns, AutoSizeScalesShownWidths) {
  struct Case {
    std::vector<int32_t> Widths;
    int32_t Control;
    std::vector<int32_t> Expected;  // empty: widths stay as they are
  } cases[] = {
      {{100, 100, 100}, 225, {66, 66, 66}},
      {{150, 100, 250}, 275, {75, 50, 125}},
      {{100, 100, 100}, 325, {100, 100, 100}},
      {{100, 100}, 25, {}},
      {{100, 100}, 10, {}},
      {{0, 0}, 300, {}},
      {{}, 300, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FileListAutoSizeWidths(c.Widths, c.Control), c.Expected) << c.Control;
}

TEST(FileListModelColumns, AutoSizeOnTheStateKeepsInfoWidths) {
  TTestState s;
  s.ClearItemsAndColumns();
  for (TFileListViewColumnType k : {flvColDate, flvColSize, flvColPath}) s.AddColumn(k, true);
  // Only 25 pixels leaves no room, so turning auto-size on changes nothing.
  s.SetControlWidth(25);
  s.SetColumnAutoSize(true);  // not laid out yet: unchanged
  EXPECT_EQ(s.ListWidths(), (std::vector<int32_t>{135, 100, 300}));
  s.SetControlWidth(560);  // 535 over 535 pixels
  s.UpdateColumns(false, true, false);
  EXPECT_EQ(s.ListWidths(), (std::vector<int32_t>{135, 100, 300}));
  // 239 less 25 gives 214 pixels for a total of 535, a factor of 2.5: 135 becomes 54, 100 becomes
  // 40 and 300 becomes 120.
  s.SetControlWidth(239);  // 535 over 214 pixels: factor 2.5
  s.UpdateColumns(false, true, false);
  EXPECT_EQ(s.ListWidths(), (std::vector<int32_t>{54, 40, 120}));
  // Scaling touches only the header; the info keeps 135, so turning auto-size off restores the
  // full widths.
  EXPECT_EQ(s.ColumnInfos[s.FindColumnInfo(flvColDate, 0, false)].Width, 135);
  s.SetColumnAutoSize(false);
  EXPECT_EQ(s.ListWidths(), (std::vector<int32_t>{135, 100, 300}));
}

TEST(FileListModelColumns, SuspendedUpdatesChangeNothingAndStartNoReader) {
  TTestState s;
  // The switch's own reader start is cleared, so Started shows only what the resumed update does.
  s.SetReadOutCheckSums(true);
  s.Started.clear();
  s.ColumnUpdatesSuspended = true;
  // While suspended, the header keeps its four columns and no reader starts, but the info caption
  // still changes.
  s.SetVisibleColumns(flvColName, flvColCheckSumMD5);
  s.SetColumnCaption(flvColName, "Font");
  EXPECT_EQ(s.ListColumnCount(), 4);
  EXPECT_TRUE(s.Started.empty());
  EXPECT_EQ(s.ColumnInfos[0].Caption, "Font");
  s.ColumnUpdatesSuspended = false;
  // Resuming and updating shows the new name and MD5 pair as 150 and 90 and starts the checksum
  // reader once.
  s.UpdateColumns(true, true, true);
  EXPECT_EQ(s.ListWidths(), (std::vector<int32_t>{150, 90}));
  ASSERT_EQ(s.Started.size(), 1u);
  EXPECT_EQ(s.Started[0].first, flvReaderCheckSums);
}

TEST(FileListModelColumns, CaptionsInfosDefaultsAndReset) {
  TTestState s;
  // Custom string has no info in a fresh state, so setting its caption finds nothing to change.
  s.SetColumnCaption(flvColCustomStr, "none");  // no info: nothing
  EXPECT_EQ(s.FindColumnInfo(flvColCustomStr, 0, false), -1);
  std::string caption;
  int32_t width = 0, id = 5;
  TAlignment alignment = taCenter;
  TFileListViewEditType edit = flvEditText;
  TFileListViewFormatType format = flvFormatFileDate;
  // With no info the call returns -1 yet still fills the width 100 and the id 0; its other outputs
  // are left unchecked.
  EXPECT_EQ(
      s.GetColumnInfoDefaults(flvColCustomStr, 0, caption, width, id, alignment, edit, format), -1);
  EXPECT_EQ(width, 100);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(s.SetColumnInfoData(-1, "x", 1, 0, taLeftJustify, flvEditNone, flvFormatDefault, {},
                                false, false),
            false);

  // A kind without info that is shown gets an empty one of its own.
  s.SetVisibleColumns(flvColName, flvColCustomInt);
  const int32_t created = s.FindColumnInfo(flvColCustomInt, 0, false);
  ASSERT_GE(created, 0);
  // The info created for a shown kind with no defaults starts at width 0.
  EXPECT_EQ(s.ColumnInfos[created].Width, 0);

  // The header follows the info width on the next update, and ResetSettings puts both the info and
  // the header back to the default 150.
  s.ColumnInfos[0].Width = 400;
  s.UpdateColumns(false, true, false);
  EXPECT_EQ(s.ListWidths()[0], 400);
  s.ResetSettings();
  EXPECT_EQ(s.ColumnInfos[0].Width, 150);
  EXPECT_EQ(s.ListWidths()[0], 150);
}

// ==== Update bracket and row count

TEST(FileListModelUpdates, BracketHoldsRowsUntilItsEnd) {
  TTestState s;
  // Items are pushed straight into the vector inside the bracket; the row count and the reader
  // start wait for EndUpdate.
  s.BeginUpdate();
  EXPECT_TRUE(s.Updating());
  EXPECT_EQ(s.OpenBrackets, 1);
  s.Items.push_back(MakeItem("/a.txt"));
  s.Items.push_back(MakeItem("/b.txt"));
  s.EndUpdate();
  EXPECT_FALSE(s.Updating());
  EXPECT_EQ(s.OpenBrackets, 0);
  EXPECT_EQ(s.ListRows, 2);
  EXPECT_EQ(s.StartReadersCalls, 1);
  // ItemOfRow maps a row to an item index and gives -1 past the last item.
  EXPECT_EQ(s.ItemOfRow(1), 1);
  EXPECT_EQ(s.ItemOfRow(2), -1);
}

TEST(FileListModelUpdates, EmptyingTheListEmptiesInformationAndAdvancesGenerations) {
  TTestState s;
  s.Items.push_back(MakeItem("/a.mp3"));
  s.AddAudioInfo("/a.mp3", -1);
  s.AddAttributeInfo("/a.mp3", -1);
  s.AddFolderInfo(1, 1, 0, 0, 0);
  s.LastSelectedIndex = 0;
  // Emptying Items and then calling UpdateItemCount clears every info array, resets the selection
  // and the rows, and moves the audio reader's generation from 0 to 1.
  s.Items.clear();
  s.UpdateItemCount();
  EXPECT_TRUE(s.AudioInfos.empty());
  EXPECT_TRUE(s.AttributeInfos.empty());
  EXPECT_TRUE(s.FolderInfos.empty());
  EXPECT_EQ(s.LastSelectedIndex, -1);
  EXPECT_EQ(s.ListRows, 0);
  EXPECT_EQ(s.Readers[flvReaderAudio].Generation, 1u);
}

TEST(FileListModelUpdates, FileLimitCutsTheList) {
  TTestState s;
  for (const char* p : {"/1", "/2", "/3", "/4", "/5"}) s.Items.push_back(MakeItem(p));
  // Items 2, 4 and 5 were added and not yet reported (a bulk update is open).
  s.RecentlyAdded = {1, 3, 4};
  // With collecting on, the paths of removed items gather in RemovedFiles, which the done handler
  // copies.
  s.CollectFilesRemoved = true;
  TIntArray asked;
  TStrArray removed;
  int done = 0;
  // The handler is asked about each index past the limit, here 3 and 4.
  s.OnDeleteItem = [&](TFileListView*, int32_t, int32_t AIndex, int32_t, bool&) {
    asked.push_back(AIndex);
  };
  s.OnDeletionDone = [&](TFileListView*) {
    ++done;
    removed = s.RemovedFiles;
  };
  // The cut is a removal: its events come, and no index is left past the items.
  s.SetFileLimit(3);
  EXPECT_EQ(s.ItemCount(), 3);
  EXPECT_EQ(asked, (TIntArray{3, 4}));
  EXPECT_EQ(removed, (TStrArray{"/4", "/5"}));
  EXPECT_EQ(done, 1);
  // Removed indexes 3 and 4 drop out of RecentlyAdded, while 1 stays.
  EXPECT_EQ(s.RecentlyAdded, (TIntArray{1}));
  EXPECT_EQ(s.ListRows, 3);
  EXPECT_EQ(s.OpenBrackets, 0);
  // A limit of 0 removes nothing and fires no second done event.
  s.SetFileLimit(0);
  EXPECT_EQ(s.ItemCount(), 3);
  EXPECT_EQ(done, 1);
  // A handler may keep the items beyond the limit.
  s.OnDeleteItem = [](TFileListView*, int32_t, int32_t, int32_t, bool& ACanDelete) {
    ACanDelete = false;
  };
  // When the handler refuses, all three items stay, but the limit is still stored and the done
  // event still fires.
  s.SetFileLimit(1);
  EXPECT_EQ(s.ItemCount(), 3);
  EXPECT_EQ(s.FileLimit(), 1);
  EXPECT_EQ(done, 2);
}

// ==== Reading switches

TEST(FileListModelReading, SwitchesStartReadersOnlyWhenTheyGoOn) {
  TTestState s;
  // A second true for audio starts nothing and false starts nothing, while volume starts a reader
  // on each true. This yields audio from the first item, then volume twice.
  s.SetReadOutAudioInfo(true);
  s.SetReadOutAudioInfo(true);
  s.SetReadOutVolumeInfo(true);
  s.SetReadOutVolumeInfo(true);
  s.SetReadOutAudioInfo(false);
  ASSERT_EQ(s.Started.size(), 3u);
  EXPECT_EQ(s.Started[0], std::make_pair(flvReaderAudio, true));
  EXPECT_EQ(s.Started[1].first, flvReaderVolume);
  EXPECT_EQ(s.Started[2].first, flvReaderVolume);
}

TEST(FileListModelReading, FolderSwitchReadsPendingFoldersAtOnce) {
  TTempFolder temp;
  std::filesystem::create_directories(temp / "top/sub");
  WriteBytes(temp / "top/a.txt", "12345");
  WriteBytes(temp / "top/sub/b.txt", "123");
  TTestState s;
  // The first folder exists, the second does not, and the third item is a file; only the two
  // folders are marked pending.
  s.Items = {MakeItem(temp / "top", true), MakeItem(temp / "gone", true), MakeItem(temp / "x.txt")};
  s.Items[0].FolderInfoIndex = s.Items[1].FolderInfoIndex = flvInfoPending;
  // Turning folder reading on reads pending folders at once: "top" holds 5 and 3 bytes for a size
  // of 8, two files in all, one at the top and one subfolder.
  s.SetReadOutFolderInfo(true);
  ASSERT_EQ(s.Items[0].FolderInfoIndex, 0);
  EXPECT_EQ(s.Items[0].Size, 8);
  EXPECT_EQ(s.FolderInfos[0].FilesTotal, 2);
  EXPECT_EQ(s.FolderInfos[0].FilesTop, 1);
  EXPECT_EQ(s.FolderInfos[0].FoldersTotal, 1);
  // The missing folder stays pending, the file keeps no folder info, and only one folder info is
  // added.
  EXPECT_EQ(s.Items[1].FolderInfoIndex, flvInfoPending);  // unreadable: still pending
  EXPECT_EQ(s.Items[2].FolderInfoIndex, flvInfoNone);
  EXPECT_EQ(s.FolderInfos.size(), 1u);
}

// ==== Information slots

TEST(FileListModelSlots, AudioPlaceholderGuessesArtistAndTitle) {
  // The base name is split at its first " - " and both sides are trimmed. A left part such as
  // "12", "07", " 7 " or "-3" leaves the artist empty and keeps the whole base name as the title.
  // "99999999999" becomes the artist. An empty left part yields only a title, and a name with no
  // separator is all title.
  struct Case {
    const char* Path;
    const char* Artist;
    const char* Title;
  } cases[] = {
      {"/m/Band - Song.mp3", "Band", "Song"},
      {"/m/12 - Song.flac", "", "12 - Song"},
      {"/m/07 - Song.mp3", "", "07 - Song"},
      {"/m/ 7  - Song.mp3", "", " 7  - Song"},
      {"/m/-3 - Song.mp3", "", "-3 - Song"},
      {"/m/99999999999 - Song.mp3", "99999999999", "Song"},
      {"/m/  Band   -  Song .mp3", "Band", "Song"},
      {"/m/ - Song.mp3", "", "Song"},
      {"/m/Song.mp3", "", "Song"},
      {"/m/A - B - C.mp3", "A", "B - C"},
  };
  TTestState s;
  s.SetReadOutAudioInfo(true);
  for (const Case& c : cases) {
    TFileListViewItem item = MakeItem(c.Path);
    s.CreateInfoSlots(item);
    ASSERT_GE(item.AudioInfoIndex, 0) << c.Path;
    const TFileListViewAudioInfo& info = s.AudioInfos[item.AudioInfoIndex];
    EXPECT_EQ(info.Artist, c.Artist) << c.Path;
    EXPECT_EQ(info.Title, c.Title) << c.Path;
    EXPECT_FALSE(info.Read);
    EXPECT_EQ(info.Channels, aicUnknown);
    EXPECT_EQ(info.FileName, c.Path);
  }
}

// Expected indexes: 0 is a new slot, -1 is no slot, and -2 is what a file of that kind gets while
// its reading is off. When on, text reading gives every file and folder a slot, while the
// attribute, volume and checksum switches stay off, so those indexes stay -1.
TEST(FileListModelSlots, WhichKindsAFileGets) {
  struct Case {
    const char* Path;
    bool ReadingOn;
    int32_t Audio, Video, Image, Document, Text;
  } cases[] = {
      {"/a/song.mid", true, -1, -1, -1, -1, 0},    {"/a/song.mid", false, -2, -1, -1, -1, -1},
      {"/a/song.mp3", false, -2, -1, -1, -1, -1},  {"/a/song.oga", true, 0, -1, -1, -1, 0},
      {"/a/film.mkv", true, -1, 0, -1, -1, 0},     {"/a/film.mkv", false, -1, -2, -1, -1, -1},
      {"/a/pic.png", false, -1, -1, -2, -1, -1},   {"/a/pic.png", true, -1, -1, 0, -1, 0},
      {"/a/doc.pdf", true, -1, -1, -1, 0, 0},      {"/a/page.html", false, -1, -1, -1, -2, -1},
      {"/a/notes.txt", false, -1, -1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    TTestState s;
    s.SetReadOutAudioInfo(c.ReadingOn);
    s.SetReadOutVideoInfo(c.ReadingOn);
    s.SetReadOutImageInfo(c.ReadingOn);
    s.SetReadOutDocumentInfo(c.ReadingOn);
    s.SetReadOutTextInfo(c.ReadingOn);
    TFileListViewItem item = MakeItem(c.Path);
    s.CreateInfoSlots(item);
    EXPECT_EQ(item.AudioInfoIndex, c.Audio) << c.Path << c.ReadingOn;
    EXPECT_EQ(item.VideoInfoIndex, c.Video) << c.Path << c.ReadingOn;
    EXPECT_EQ(item.ImageInfoIndex, c.Image) << c.Path << c.ReadingOn;
    EXPECT_EQ(item.DocumentInfoIndex, c.Document) << c.Path << c.ReadingOn;
    EXPECT_EQ(item.TextInfoIndex, c.Text) << c.Path << c.ReadingOn;
    EXPECT_EQ(item.AttributeInfoIndex, -1);
    EXPECT_EQ(item.VolumeInfoIndex, -1);
    EXPECT_EQ(item.CheckSumInfoIndex, -1);
  }
  TTestState s;
  s.SetReadOutTextInfo(true);
  TFileListViewItem folder = MakeItem("/a/sub", true);
  // A folder gets a text slot but no audio slot.
  s.CreateInfoSlots(folder);
  EXPECT_EQ(folder.AudioInfoIndex, -1);
  EXPECT_EQ(folder.TextInfoIndex, 0);
}

TEST(FileListModelSlots, PlaceholdersReuseAndAppend) {
  TTestState s;
  EXPECT_EQ(s.AddImageInfo("/a.png", -1), 0);
  // A new image placeholder has the colour space "Unknown", one image and an aspect ratio of 0.
  EXPECT_EQ(s.ImageInfos[0].ColorSpace, "Unknown");
  EXPECT_EQ(s.ImageInfos[0].ImageCount, 1);
  EXPECT_EQ(s.ImageInfos[0].AspectRatio, 0);
  s.ImageInfos[0].AspectRatio = 1.5;
  s.ImageInfos[0].Width = 300;
  s.ImageInfos[0].Read = true;
  // A reused slot keeps its aspect ratio and loses the rest.
  EXPECT_EQ(s.AddImageInfo("/b.png", 0), 0);
  EXPECT_EQ(s.ImageInfos[0].AspectRatio, 1.5);
  EXPECT_EQ(s.ImageInfos[0].Width, 0);
  EXPECT_FALSE(s.ImageInfos[0].Read);
  EXPECT_EQ(s.ImageInfos[0].FileName, "/b.png");
  // An index at or beyond the end, or below -1, appends.
  EXPECT_EQ(s.AddImageInfo("/c.png", 1), 1);
  EXPECT_EQ(s.AddImageInfo("/d.png", 7), 2);
  EXPECT_EQ(s.AddImageInfo("/e.png", -5), 3);
  EXPECT_EQ(s.ImageInfos.size(), 4u);
  // The first folder info lands at 0, with its first argument in FilesTotal and FoldersTop reading
  // 1.
  EXPECT_EQ(s.AddFolderInfo(3, 2, 1, 1, 1), 0);
  EXPECT_EQ(s.FolderInfos[0].FilesTotal, 3);
  EXPECT_EQ(s.FolderInfos[0].FoldersTop, 1);
}

TEST(FileListModelSlots, ThreadsOffReadsAtOnceThroughTheReadFunction) {
  TTestState s;
  s.UseThreads = false;
  // The read function throws for any name with "broken", to check how a failed read leaves the
  // slot.
  s.ReadFuncs.Text = [](const std::string& AFileName, TFileListViewTextInfo& AInfo,
                          const std::atomic<bool>&) {
    if (AFileName.find("broken") != std::string::npos) throw std::runtime_error("unreadable");
    AInfo.Encoding = 5;
    AInfo.Lines = 3;
  };
  // Text reading is still off, so this is only a placeholder that is not read.
  const int32_t before = s.AddTextInfo("/bin.dat", -1);  // reading off: placeholder
  EXPECT_FALSE(s.TextInfos[before].Read);
  // With threads off and reading on, a new slot is filled at once through ReadFuncs.Text, not by a
  // reader.
  s.SetReadOutTextInfo(true);
  TFileListViewItem item = MakeItem("/x/tool.bin");
  s.CreateInfoSlots(item);
  const TFileListViewTextInfo& info = s.TextInfos[item.TextInfoIndex];
  EXPECT_TRUE(info.Read);
  EXPECT_EQ(info.Encoding, 5u);
  EXPECT_EQ(info.Lines, 3);
  EXPECT_EQ(info.FileName, "/x/tool.bin");
  // The same slot read again is overwritten in place.
  EXPECT_EQ(s.AddTextInfo("/x/broken.bin", item.TextInfoIndex), item.TextInfoIndex);
  EXPECT_TRUE(s.TextInfos[item.TextInfoIndex].Read);
  EXPECT_EQ(s.TextInfos[item.TextInfoIndex].Encoding, 0u);
  EXPECT_EQ(s.TextInfos[item.TextInfoIndex].FileName, "/x/broken.bin");

  // With threads on the same switch gives a placeholder.
  s.UseThreads = true;
  const int32_t later = s.AddTextInfo("/x/tool.bin", -1);
  EXPECT_FALSE(s.TextInfos[later].Read);
  EXPECT_EQ(s.TextInfos[later].Encoding, 0u);
}

}  // namespace
