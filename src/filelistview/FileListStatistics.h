// The file list's statistics: counts, bytes, play time and text counts of all items,
// as one summary or a table per file-type group or per type text, written as plain
// text for the statistics window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TFileListViewState;

struct TFileListViewListInfoIndexRec {
  int32_t Key = 0;   // the file-type group; 0 when grouping by type text
  std::string Text;  // the type text when grouping by it, else empty
};
using TFileListViewListInfoIndex = std::vector<TFileListViewListInfoIndexRec>;

struct TFileListViewListInfoDataRec {
  int32_t Count = 0;
  int64_t Size = 0;
  double Duration = 0;  // seconds
  int64_t Lines = 0;
  int64_t Chars = 0;
  int64_t Words = 0;
};
using TFileListViewListInfoDataArr = std::vector<TFileListViewListInfoDataRec>;

// Serves one showing: made, Calculate once, ShowWindow (or BuildReport) once.
class TFileListViewListInfoCreator {
 public:
  // AGrouping 0 detects it from the items.
  TFileListViewListInfoCreator(TFileListViewState* AFileListView, int32_t AGrouping);

  TFileListViewState* FileListView;  // not owned
  TFileListViewListInfoIndex GroupIndex;
  TFileListViewListInfoDataArr GroupData;  // one per entry of GroupIndex
  int32_t TotalCount = 0;
  int64_t TotalSize = 0;
  double TotalDuration = 0;
  int64_t TotalLines = 0;
  int64_t TotalChars = 0;
  int64_t TotalWords = 0;
  int32_t Grouping = 1;  // 1 summary, 2 per file-type group, 3 per type text
  bool Sort = true;      // groups are made in sorted order before counting

  // 1 for one item (or none), 2 when the file types differ, 3 when only the type
  // texts do, else 1; over all items, whatever the filter shows.
  int32_t DetectGrouping() const;
  // Appends a group with zero counts; its index.
  int32_t AddGroup(int32_t AKey, const std::string& AText);
  // Adds every item to its group, then the groups to the totals.
  void Calculate();
  // The summary (every line ended by a line feed) or the table (none after the
  // total line); a table without groups is empty.
  void BuildReport(std::string& AText) const;
  // The report in a window of its own, shown modally (filelistview_widgets).
  void ShowWindow();
};
