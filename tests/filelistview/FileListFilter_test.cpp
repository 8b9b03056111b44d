#include "filelistview/FileListFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filelistview/KelmFileListView.h"

namespace {

// The state with its row count recorded.
class TFilterState : public TFileListViewState {
 public:
  int ListRows = -1;
  // An item with a path; with an artist it gets audio information.
  void Add(const std::string& APath, const char* AArtist = nullptr) {
    TFileListViewItem item;
    item.FileName = APath;
    item.Name = APath.substr(APath.rfind('/') + 1);
    if (AArtist) {
      TFileListViewAudioInfo audio;
      audio.Artist = AArtist;
      audio.Title = "Title " + item.Name;
      AudioInfos.push_back(audio);
      item.AudioInfoIndex = static_cast<int32_t>(AudioInfos.size() - 1);
    }
    Items.push_back(std::move(item));
  }

 protected:
  void SetListRowCount(int32_t ARows) override { ListRows = ARows; }
};

void Fill(TFilterState& AState) {
  AState.Add("/Music/ABC song 12.mp3", "Abba");
  AState.Add("/music/abc.txt");
  AState.Add("/music/Track 7.flac", "abba");
  AState.Add("/docs/größe.txt");
  AState.Add("/music/x.mp3", "The Band 2");
}

TEST(FileListFilter, MatchModesAndCaseTable) {
  struct Case {
    TFileListViewColumnType Kind;
    const char* Text;
    int32_t Mode;
    bool IgnoreCase;
    int32_t Disabled;
    TIntArray Expected;
  } cases[] = {
      {flvColPath, "/music/abc.txt", 0, false, 0, {1}},
      {flvColPath, "/MUSIC/ABC.TXT", 0, false, 0, {}},
      {flvColPath, "/MUSIC/ABC.TXT", 0, true, 0, {1}},
      {flvColPath, "abc", 1, false, 0, {1}},
      {flvColPath, "abc", 1, true, 0, {0, 1}},
      {flvColPath, "GRÖSSE", 1, true, 0, {3}},  // full upper-case mapping of ß
      {flvColPath, "", 1, false, 0, {0, 1, 2, 3, 4}},
      {flvColPath, "/music", 2, false, 0, {1, 2, 4}},
      {flvColPath, "/music", 2, true, 0, {0, 1, 2, 4}},
      {flvColPath, "/music/.*\\.mp3", 3, false, 0, {4}},
      {flvColPath, "/music/.*\\.mp3", 3, true, 0, {0, 4}},
      {flvColPath, ".*\\.mp3", 3, false, 0, {0, 4}},
      {flvColPath, "mp3", 3, false, 0, {}},  // the whole value, not a part
      // \d keeps its meaning with ignore case (upper-casing made it \D).
      {flvColPath, ".*\\d+\\..*", 3, true, 0, {0, 2}},
      {flvColPath, ".*gr..e.*", 3, true, 0, {3}},
      {flvColPath, "([", 3, false, 0, {}},  // does not compile: matches nothing
      {flvColPath, "([", 3, true, 0, {}},
      {flvColPath, "abc", 0, false, 1, {}},  // disabled
      {flvColPath, "", 0, false, -5, {}},
      {flvColPath, "whatever", 7, false, 0, {0, 1, 2, 3, 4}},  // no test in other modes
      {flvColPath, "whatever", -1, false, 0, {0, 1, 2, 3, 4}},
      // Audio kinds need audio information, whatever the text or mode.
      {flvColAudioArtist, "abba", 0, true, 0, {0, 2}},
      {flvColAudioArtist, "", 1, false, 0, {0, 2, 4}},
      {flvColAudioArtist, "x", 9, false, 0, {0, 2, 4}},
      {flvColAudioArtist, ".*\\d", 3, true, 0, {4}},
      {flvColAudioTitle, "Title x.mp3", 0, false, 0, {4}},
      {flvColAudioAlbum, "", 0, false, 0, {0, 2, 4}},
      {flvColAudioYear, "", 2, false, 0, {0, 2, 4}},
      {flvColAudioGenre, "", 2, false, 0, {0, 2, 4}},
      {flvColAudioComment, "", 2, false, 0, {0, 2, 4}},
      // Kinds that are not tested never match.
      {flvColName, "", 1, false, 0, {}},
      {flvColAudioTrack, "", 1, false, 0, {}},
  };
  TFilterState s;
  Fill(s);
  for (const Case& c : cases) {
    s.Filters = {{c.Kind, c.Text, c.Mode, c.IgnoreCase, c.Disabled}};
    s.ApplyFilter();
    EXPECT_EQ(s.FilteredIndices, c.Expected)
        << c.Kind << " '" << c.Text << "' mode " << c.Mode << " ignore case " << c.IgnoreCase;
  }
}

TEST(FileListFilter, RecordsCombineWithOrInListOrder) {
  TFilterState s;
  Fill(s);
  s.Filters = {{flvColPath, ".*\\.txt", 3, false, 0},
               {flvColPath, "nothing", 0, false, 0},
               {flvColAudioArtist, "ABBA", 0, false, 0},
               {flvColAudioArtist, "abba", 0, false, 0}};
  s.ApplyFilter();
  EXPECT_EQ(s.FilteredIndices, (TIntArray{1, 2, 3}));
  // Not shown yet: the row count follows only while FilterOn.
  EXPECT_EQ(s.ListRows, -1);
}

TEST(FileListFilter, FilterOnShowsMatchesAndOffShowsAll) {
  TFilterState s;
  Fill(s);
  s.SetFilterOn(true);  // no records: no rows
  EXPECT_TRUE(s.FilterOn());
  EXPECT_EQ(s.ListRows, 0);
  EXPECT_EQ(s.RowCount(), 0);
  s.SetFilterOn(false);
  EXPECT_EQ(s.ListRows, 5);
  s.Filters = {{flvColPath, "/music", 2, false, 0}};
  s.ListRows = -1;
  s.SetFilterOn(false);  // unchanged: nothing happens
  EXPECT_EQ(s.ListRows, -1);
  s.SetFilterOn(true);
  EXPECT_EQ(s.ListRows, 3);
  EXPECT_EQ(s.ItemOfRow(0), 1);
  EXPECT_EQ(s.ItemOfRow(2), 4);
  EXPECT_EQ(s.CellText(1, 0), "Track 7.flac");  // row 1 shows item 2
  // A changed record takes effect when the filter runs again.
  s.Filters[0].FilterText = "/docs";
  EXPECT_EQ(s.RowCount(), 3);
  s.ApplyFilter();
  EXPECT_EQ(s.ListRows, 1);
  EXPECT_EQ(s.ItemOfRow(0), 3);
}

TEST(FileListFilter, RowsOfRemovedItemsShowNothing) {
  TFilterState s;
  Fill(s);
  s.Filters = {{flvColPath, "/music", 2, true, 0}};
  s.SetFilterOn(true);
  ASSERT_EQ(s.FilteredIndices, (TIntArray{0, 1, 2, 4}));
  // Items removed while the filter stays on: the map is stale until rebuilt.
  s.Items.resize(3);
  EXPECT_EQ(s.RowCount(), 4);
  EXPECT_EQ(s.ItemOfRow(2), 2);
  EXPECT_EQ(s.ItemOfRow(3), -1);
  EXPECT_EQ(s.ItemOfRow(4), -1);
  EXPECT_EQ(s.CellText(s.ItemOfRow(3), 0), "");
  // A sort applies the filter again, with the items there are.
  s.SortAscending(flvColName, 0);
  EXPECT_EQ(s.FilteredIndices, (TIntArray{0, 1, 2}));
  EXPECT_EQ(s.ListRows, 3);
}

}  // namespace
