// Settings files come from anywhere: arbitrary bytes as a settings document,
// loaded into a view that offers every column. No crash or hang; no column
// twice in the order or among the shown ones; every width within what a file
// may set; and what the view then saves loads back into the same state.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "filelistview/FileListSettings.h"
#include "filelistview/KelmFileListView.h"
#include "foundation/KelmDocINI.h"

namespace {

const std::string kSection = "view";

class TFuzzView : public TFileListViewState {
 public:
  TFuzzView() {
    AllowColumnCustomization = true;
    ShowFilterFileType = true;
    ShowFilterOptOnlyTextFiles = true;
    FileExtensionFilter.SetExtensionLists("", "TXT,PNG,MP3,PDF", "");
    SetVisibleColumnTypes({});
    for (int32_t k = flvColName; k <= flvColStatus; ++k)
      AddColumn(static_cast<TFileListViewColumnType>(k), k <= flvColSize);
    for (auto [kind, sub] : {std::pair{flvColCustomStr, 0},
                             {flvColCustomInt, 1},
                             {flvColCustomDynamicContent, 0},
                             {flvColCustomDynamicContent, 12}})
      AddColumnEx(kind, sub, "custom", 70, 0, taLeftJustify, flvEditNone, flvFormatDefault, {},
                  true, sub == 0);
  }

 protected:
  // The readers have nothing to read here; no threads.
  void StartReader(TFileListViewReaderKind, bool) override {}
};

// Names the broken rule before stopping.
#define CHECK(ACondition)                                \
  do {                                                   \
    if (!(ACondition)) {                                 \
      std::fprintf(stderr, "broken: %s\n", #ACondition); \
      std::abort();                                      \
    }                                                    \
  } while (false)

bool NoneTwice(const TFileListViewState& AView, const TIntArray& AIndices) {
  std::vector<bool> seen(AView.ColumnInfos.size(), false);
  for (int32_t i : AIndices) {
    if (i < 0 || static_cast<size_t>(i) >= seen.size() || seen[static_cast<size_t>(i)])
      return false;
    seen[static_cast<size_t>(i)] = true;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(AData) + 1, ASize - 1);
  const bool defaults = AData[0] & 1;
  const bool scale = AData[0] & 2;
  TDocINI doc;
  doc.SetText(text);
  TFuzzView first;
  first.LoadSettings(doc, kSection, defaults, scale, 144);
  CHECK(NoneTwice(first, first.ColumnOrder));
  CHECK(NoneTwice(first, first.VisibleColumns));
  for (const TFileListViewColumnInfo& info : first.ColumnInfos)
    CHECK(info.Width >= 0 && info.Width <= FileListMaxStoredColumnWidth);

  TDocINI saved;
  first.SaveSettings(saved, true, kSection, AData[0] & 4);
  TFuzzView second;
  second.LoadSettings(saved, kSection, true, false);
  const TFileNameFilterObj& a = first.FileNameFilter;
  const TFileNameFilterObj& b = second.FileNameFilter;
  CHECK(a.FilterStr == b.FilterStr && a.FilterStrIsRegex == b.FilterStrIsRegex &&
        a.FilterStrMatchCase == b.FilterStrMatchCase);
  CHECK(first.FileExtensionFilter.GetCurrentExtensionsText(",") ==
        second.FileExtensionFilter.GetCurrentExtensionsText(","));
  CHECK(first.FileExtensionFilter.FilterFileType() == second.FileExtensionFilter.FilterFileType());
  CHECK(first.AddOnlyTextFiles == second.AddOnlyTextFiles &&
        first.SearchSubDirectories == second.SearchSubDirectories &&
        first.AddHiddenFiles == second.AddHiddenFiles &&
        first.ApplyFilterForSingleFiles == second.ApplyFilterForSingleFiles);
  // An empty folder is not taken from a file (nor one that does not exist).
  CHECK(first.LastFolder.empty() || first.LastFolder == second.LastFolder);
  CHECK(first.ColumnOrder == second.ColumnOrder);
  CHECK(first.VisibleColumns == second.VisibleColumns);
  for (size_t i = 0; i < first.ColumnInfos.size(); ++i)
    CHECK(first.ColumnInfos[i].Width == second.ColumnInfos[i].Width);
  return 0;
}
