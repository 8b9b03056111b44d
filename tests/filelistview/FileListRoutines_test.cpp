/*
 * Checks small file-list helpers: file-type group names read from the loaded language texts,
 * AddIntToArray, and FormatTotalDuration choosing a duration pattern from which duration columns
 * are shown.
 */
#include "filelistview/FileListRoutines.h"
#include "filelistview/KelmFileListView.h"

#include <gtest/gtest.h>

#include "texts/KelmLangTexts.h"

namespace {

TEST(FileListRoutines, FileTypeGroupNamesFollowTheLanguage) {
  // Language 0 gives the English names listed below; the test ends by loading it again so later
  // tests see it.
  LoadLanguageTexts(0);
  const char* singular[] = {"Folder",   "Text",        "Image",       "Audio", "Video",
                            "Document", "Spreadsheet", "Web Page",    "Font",  "Executable",
                            "Archive",  "Playlist",    "Source Code", "Others"};
  const char* plural[] = {"Folders",   "Text Files",   "Images",       "Audio Files", "Videos",
                          "Documents", "Spreadsheets", "Web Pages",    "Fonts",       "Executables",
                          "Archives",  "Playlists",    "Source Codes", "Others"};
  for (int32_t g = 0; g < 14; ++g) {
    EXPECT_EQ(GetFileTypeGroupName(g), singular[g]) << g;
    EXPECT_EQ(GetFileTypeGroupNamePlural(g), plural[g]) << g;
  }
  // Only groups 0..13 have names; anything outside that range, including INT32_MIN, gives an empty
  // string.
  for (int32_t g : {-1, 14, INT32_MIN}) {
    EXPECT_EQ(GetFileTypeGroupName(g), "") << g;
    EXPECT_EQ(GetFileTypeGroupNamePlural(g), "") << g;
  }
  // Read at each call: a new language shows at once, but 11 and 12 stay English.
  LoadLanguageTexts(1);
  EXPECT_EQ(GetFileTypeGroupName(0), "Ordner");
  EXPECT_EQ(GetFileTypeGroupNamePlural(13), GetFileTypeGroupName(13));
  EXPECT_EQ(GetFileTypeGroupName(11), "Playlist");
  EXPECT_EQ(GetFileTypeGroupNamePlural(12), "Source Codes");
  LoadLanguageTexts(0);
}

TEST(FileListRoutines, SmallRoutines) {
  EXPECT_EQ(DefaultColumnCategoryName(flvColSize), "NOT IMPLEMENTED");

  TIntArray ints = {4};
  // AddIntToArray appends the value and returns the new element's index, 1 here.
  EXPECT_EQ(AddIntToArray(ints, 9), 1);
  EXPECT_EQ(ints, (TIntArray{4, 9}));
  CopyFilesToClipboard({"a.txt"});  // nothing to see on this platform
}

// The pattern of summed durations follows the shown duration columns.
TEST(FileListRoutines, TotalDurationPattern) {
  TFileListDisplayOptions o;
  o.CombinedDurationFormat = "s";
  o.AudioDurationFormat = "m";
  o.VideoDurationFormat = "hh:mm:ss";
  struct Case {
    bool combined, audio, video;
    const char* text;
  };
  // 3725 seconds is 62 minutes and 5 seconds, so "m" prints 62 and hh:mm:ss prints 01:02:05. The
  // combined pattern applies when the combined column shows, when audio and video both show, or
  // when none shows; otherwise the single shown column's pattern is used.
  const Case cases[] = {
      {false, false, false, "3725"}, {true, false, false, "3725"}, {true, true, false, "3725"},
      {false, true, true, "3725"},   {false, true, false, "62"},   {false, false, true, "01:02:05"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatTotalDuration(3725, c.combined, c.audio, c.video, o), c.text)
        << c.combined << c.audio << c.video;
}

}  // namespace
