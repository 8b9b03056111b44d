#include <gtest/gtest.h>

#include <string>

#include "filelistview/KelmFileListView.h"

namespace {

TEST(FileListDialogsFilterCount, NumberOfFiltersCountsFourPoints) {
  struct Case {
    const char* Name;
    const char* Current;
    const char* General;
    const char* FileType;
    bool ShowOnlyText, OnlyText, OnlyTextDefault;
    int32_t Expected;
  } cases[] = {
      {"", "", "", "all", false, false, false, 0},
      {"song", "", "", "all", false, false, false, 1},
      {"", "txt", "", "all", false, false, false, 1},
      {"", "-txt", "", "all", false, false, false, 1},
      // The current list equals the general one in another order: no filter.
      {"", "PDF,TXT", "txt;pdf", "all", false, false, false, 0},
      {"", "txt", "txt;pdf", "all", false, false, false, 1},
      {"", "", "", "audio,video", false, false, false, 1},
      // Only text files counts where it is offered and not the default.
      {"", "", "", "all", true, true, false, 1},
      {"", "", "", "all", false, true, false, 0},
      {"", "", "", "all", true, true, true, 0},
      {"", "", "", "all", true, false, false, 0},
      {"a*", "txt", "txt;pdf", "text", true, true, false, 4},
  };
  for (const Case& c : cases) {
    TFileListViewState s;
    s.FileNameFilter.SetFilter(c.Name, false, false);
    s.FileExtensionFilter.SetExtensionLists(c.Current, c.General, "");
    s.FileExtensionFilter.SetFilterFileType(c.FileType);
    s.ShowFilterOptOnlyTextFiles = c.ShowOnlyText;
    s.AddOnlyTextFiles = c.OnlyText;
    s.AddOnlyTextFilesDefault = c.OnlyTextDefault;
    EXPECT_EQ(s.NumberOfFilters(), c.Expected)
        << c.Name << " | " << c.Current << " | " << c.General << " | " << c.FileType;
  }
}

TEST(FileListDialogsFilterCount, AllChoicesOfTheGeneralListAreNoFilter) {
  TFileListViewState s;
  s.FileExtensionFilter.SetExtensionLists("TXT", "TXT;PDF", "");
  int32_t announced = -1;
  s.OnFilterChange = [&](TFileListView*, int32_t ANumber) { announced = ANumber; };
  s.DoFilterChange();
  EXPECT_EQ(announced, 1);
  // A form hands back "all" when every choice is ticked.
  s.SetCurrentExtensionsFromForm("all");
  EXPECT_EQ(s.FileExtensionFilter.GetCurrentExtensionsText(","), "TXT,PDF");
  s.DoFilterChange();
  EXPECT_EQ(announced, 0);
  // Without a general list "all" is typed text like any other.
  TFileListViewState t;
  t.SetCurrentExtensionsFromForm("all");
  EXPECT_EQ(t.FileExtensionFilter.GetCurrentExtensionsText(","), "ALL");
}

}  // namespace
