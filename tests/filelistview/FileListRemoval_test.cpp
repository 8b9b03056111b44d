#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "filelistview/KelmFileListView.h"
#include "foundation/DesktopOpen.h"
#include "foundation/KelmFileExtensions.h"

namespace {

// The state with the list control's hooks recorded and a selection of rows.
class TRemovalState : public TFileListViewState {
 public:
  TIntArray Rows;  // the rows the control shows selected
  int ListRows = -1;
  int OpenBrackets = 0;
  int SelectionClears = 0;
  TStrArray NamesAtClear;  // the items when the selection was cleared
  int DeletionDoneCalls = 0;
  int RemovedInsideEvent = -1;
  TStrArray PathsInsideEvent;
  struct TDeleteEvent {
    int32_t Row, Index, ID;
  };
  std::vector<TDeleteEvent> DeleteEvents;

  TRemovalState() {
    CollectFilesRemoved = true;
    OnDeletionDone = [this](TFileListView*) {
      ++DeletionDoneCalls;
      RemovedInsideEvent = RemovedFileCount();
      PathsInsideEvent = RemovedFiles;
    };
  }
  // A handler that records each candidate and answers AKeep's opposite.
  void AskBeforeDeleting(bool AKeep) {
    OnDeleteItem = [this, AKeep](TFileListView*, int32_t ARow, int32_t AIndex, int32_t AID,
                                 bool& ACanDelete) {
      DeleteEvents.push_back({ARow, AIndex, AID});
      if (AKeep) ACanDelete = false;
    };
  }
  void Add(const std::string& APath, bool AFolder = false, int32_t AStatus = 0) {
    TFileListViewItem item;
    item.FileName = APath;
    std::string name = APath;
    if (AFolder && name.size() > 1) name.pop_back();
    item.Name = name.substr(name.rfind('/') + 1);
    item.IsFolder = AFolder;
    item.TypeStr = AFolder ? "DIR" : UTF8UpperCase(ExtractFileExtNoDot(APath));
    item.FileType = AFolder ? FileTypeFolder : ExtensionToFileType(item.TypeStr);
    item.Status = AStatus;
    item.ID = static_cast<int32_t>(Items.size()) + 100;
    Items.push_back(std::move(item));
  }
  // A text slot; Encoding 5 marks a binary file.
  void AddText(int32_t AItem, bool ARead, uint32_t AEncoding) {
    TFileListViewTextInfo text;
    text.Read = ARead;
    text.Encoding = AEncoding;
    TextInfos.push_back(text);
    Items[AItem].TextInfoIndex = static_cast<int32_t>(TextInfos.size() - 1);
  }
  TStrArray Names() const {
    TStrArray names;
    for (const TFileListViewItem& item : Items) names.push_back(item.Name);
    return names;
  }
  void Filter(const std::string& AExpression) {
    Filters = {{flvColPath, AExpression, 3, false, 0}};
    SetFilterOn(true);
  }
  // The names the rows show.
  TStrArray RowNames() const {
    TStrArray names;
    for (int32_t r = 0; r < RowCount(); ++r)
      names.push_back(ItemOfRow(r) >= 0 ? Items[ItemOfRow(r)].Name : "?");
    return names;
  }

 protected:
  TIntArray SelectedRows() const override { return Rows; }
  bool ClearListSelection() override {
    ++SelectionClears;
    NamesAtClear = Names();
    Rows.clear();
    return true;
  }
  void SetListRowCount(int32_t ARows) override { ListRows = ARows; }
  void BeginListUpdate() override { ++OpenBrackets; }
  void EndListUpdate() override { --OpenBrackets; }
};

class FileListRemoval : public TempFolderTest {
 protected:
  // a.txt (status 1, text read), b.dat (status 2, binary), gone.txt (status 1, text
  // not read, deleted), sub/ (status 0), gonedir/ (status 1, deleted); rows 1 and 3
  // selected.
  void Fill(TRemovalState& AState) {
    Write("a.txt", "text");
    Write("b.dat", std::string("\x01\x02\x00", 3));
    std::filesystem::create_directories(P("sub"));
    AState.Add(P("a.txt"), false, 1);
    AState.Add(P("b.dat"), false, 2);
    AState.Add(P("gone.txt"), false, 1);
    AState.Add(P("sub") + "/", true, 0);
    AState.Add(P("gonedir") + "/", true, 1);
    AState.AddText(0, true, 1);
    AState.AddText(1, true, 5);
    AState.AddText(2, false, 0);
    AState.Rows = {3, 1};
  }
};

TEST_F(FileListRemoval, TheSevenWaysKeepTheRestInOrderAndHandOverTheRemovedPaths) {
  struct Case {
    const char* Name;
    std::function<void(TRemovalState&)> Remove;
    TStrArray Kept;
  } cases[] = {
      {"selected", [](TRemovalState& s) { s.RemoveSelected(); }, {"a.txt", "gone.txt", "gonedir"}},
      {"not selected", [](TRemovalState& s) { s.RemoveNotSelected(); }, {"b.dat", "sub"}},
      {"all", [](TRemovalState& s) { s.RemoveAll(); }, {}},
      // The unread text slot of gone.txt says nothing: kept.
      {"binary", [](TRemovalState& s) { s.RemoveBinaryFiles(); },
       {"a.txt", "gone.txt", "sub", "gonedir"}},
      // Folders are not being added; hidden files are not wanted.
      {"non-matching",
       [](TRemovalState& s) {
         s.Items[2].Hidden = true;
         s.RemoveNonMatchingItems();
       },
       {"a.txt", "b.dat"}},
      {"nonexistent", [](TRemovalState& s) { s.RemoveNonexistentFiles(); },
       {"a.txt", "b.dat", "sub"}},
      {"with status 1", [](TRemovalState& s) { s.RemoveByStatus(1, true); }, {"b.dat", "sub"}},
      {"without status 1", [](TRemovalState& s) { s.RemoveByStatus(1, false); },
       {"a.txt", "gone.txt", "gonedir"}},
      {"without a status no item has", [](TRemovalState& s) { s.RemoveByStatus(7, false); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TRemovalState s;
    Fill(s);
    TStrArray removed;
    for (const TFileListViewItem& item : s.Items)
      if (std::find(c.Kept.begin(), c.Kept.end(), item.Name) == c.Kept.end())
        removed.push_back(item.FileName);
    c.Remove(s);
    EXPECT_EQ(s.Names(), c.Kept);
    EXPECT_EQ(s.ListRows, static_cast<int>(c.Kept.size()));
    EXPECT_EQ(s.OpenBrackets, 0);
    EXPECT_EQ(s.DeletionDoneCalls, 1);
    // The paths in list order, only while the event runs.
    EXPECT_EQ(s.PathsInsideEvent, removed);
    EXPECT_EQ(s.RemovedInsideEvent, static_cast<int>(removed.size()));
    EXPECT_EQ(s.RemovedFileCount(), 0);
    // IDs are not renumbered.
    for (const TFileListViewItem& item : s.Items) EXPECT_GE(item.ID, 100);
  }
}

TEST_F(FileListRemoval, AHandlerThatKeepsEverythingStillEndsTheRemoval) {
  TRemovalState s;
  Fill(s);
  s.AskBeforeDeleting(true);
  s.RemoveByStatus(1, true);
  EXPECT_EQ(s.Names(), (TStrArray{"a.txt", "b.dat", "gone.txt", "sub", "gonedir"}));
  ASSERT_EQ(s.DeleteEvents.size(), 3u);
  EXPECT_EQ(s.DeleteEvents[1].Row, 2);
  EXPECT_EQ(s.DeleteEvents[1].Index, 2);
  EXPECT_EQ(s.DeleteEvents[1].ID, 102);
  EXPECT_EQ(s.DeletionDoneCalls, 1);
  EXPECT_EQ(s.RemovedInsideEvent, 0);
  EXPECT_EQ(s.TextInfos.size(), 3u);  // items remain: their information stays
}

TEST_F(FileListRemoval, AHandlerThatChangesTheListEndsTheRemovalThere) {
  // Status 1 asks for a.txt, gone.txt and gonedir/; the second answer comes from a
  // handler that changed the list, so nothing after it is asked or removed.
  for (bool grow : {false, true}) {
    TRemovalState s;
    Fill(s);
    int asked = 0;
    s.OnDeleteItem = [&](TFileListView*, int32_t, int32_t, int32_t, bool&) {
      if (++asked == 2) {
        if (grow) s.Add(P("new.txt"));
        else s.Items.clear();
      }
    };
    s.RemoveByStatus(1, true);
    EXPECT_EQ(asked, 2) << grow;
    if (grow)
      EXPECT_EQ(s.Names(), (TStrArray{"b.dat", "gone.txt", "sub", "gonedir", "new.txt"}));
    else
      EXPECT_TRUE(s.Items.empty());
    EXPECT_EQ(s.DeletionDoneCalls, 1) << grow;
  }
}

TEST_F(FileListRemoval, SelectionShortcutsWithAndWithoutAHandler) {
  struct Case {
    const char* Name;
    TIntArray Rows;
    bool Inverted;
    bool Handler;
    size_t Kept;
    int DeletionDone;
    size_t DeleteEvents;
  } cases[] = {
      {"nothing selected, remove selected", {}, false, false, 5, 0, 0},
      {"nothing selected, remove the others", {}, true, false, 0, 1, 0},
      {"all selected, remove selected", {0, 1, 2, 3, 4}, false, false, 0, 1, 0},
      {"all selected, remove the others", {4, 3, 2, 1, 0}, true, false, 5, 0, 0},
      {"nothing selected with a handler", {}, false, true, 5, 1, 0},
      {"all selected with a handler", {0, 1, 2, 3, 4}, false, true, 0, 1, 5},
      {"some selected with a handler", {1, 3}, true, true, 2, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TRemovalState s;
    Fill(s);
    s.Rows = c.Rows;
    if (c.Handler) s.AskBeforeDeleting(false);
    s.RemoveItems(c.Inverted);
    EXPECT_EQ(s.Items.size(), c.Kept);
    EXPECT_EQ(s.DeletionDoneCalls, c.DeletionDone);
    EXPECT_EQ(s.DeleteEvents.size(), c.DeleteEvents);
    EXPECT_EQ(s.OpenBrackets, 0);
    if (c.Handler) EXPECT_EQ(s.PathsInsideEvent.size(), 5 - c.Kept);
  }
  // The loop clears the selection; the no-op shortcut leaves it.
  TRemovalState s;
  Fill(s);
  s.RemoveSelected();
  EXPECT_EQ(s.SelectionClears, 1);
  EXPECT_TRUE(s.Rows.empty());
  s.RemoveSelected();
  EXPECT_EQ(s.DeletionDoneCalls, 1);
  // b.dat went with the selection: no binary file is left, nothing to do.
  EXPECT_FALSE(s.HasBinaryFiles());
  s.RemoveBinaryFiles();
  EXPECT_EQ(s.DeletionDoneCalls, 1);
}

TEST_F(FileListRemoval, UnderAFilterHiddenItemsSurviveAndRowsKeepTheirItems) {
  TRemovalState s;
  for (const char* name : {"h0", "s1", "h2", "s3", "h4", "s5"}) s.Add(std::string("/d/") + name);
  s.Filter("/d/s.*");
  ASSERT_EQ(s.RowNames(), (TStrArray{"s1", "s3", "s5"}));

  // Rows 0 and 2 show s1 and s5.
  s.AskBeforeDeleting(false);
  s.Rows = {0, 2};
  s.RemoveSelected();
  EXPECT_EQ(s.Names(), (TStrArray{"h0", "h2", "s3", "h4"}));
  EXPECT_EQ(s.RowNames(), (TStrArray{"s3"}));
  EXPECT_EQ(s.ListRows, 1);
  ASSERT_EQ(s.DeleteEvents.size(), 2u);
  EXPECT_EQ(s.DeleteEvents[1].Row, 2);
  EXPECT_EQ(s.DeleteEvents[1].Index, 5);

  // Nothing selected: the shown rows go, the hidden items stay.
  s.OnDeleteItem = nullptr;
  s.RemoveNotSelected();
  EXPECT_EQ(s.Names(), (TStrArray{"h0", "h2", "h4"}));
  EXPECT_EQ(s.RowCount(), 0);

  // The other removals test hidden items too; a hidden item has no row.
  s.Add("/d/s6");
  s.Add("/d/h7");
  s.ApplyFilter();
  s.Items[1].Status = 3;
  s.Items[3].Status = 3;
  s.AskBeforeDeleting(false);
  s.DeleteEvents.clear();
  s.RemoveByStatus(3, true);
  EXPECT_EQ(s.Names(), (TStrArray{"h0", "h4", "h7"}));
  EXPECT_EQ(s.RowCount(), 0);
  ASSERT_EQ(s.DeleteEvents.size(), 2u);
  EXPECT_EQ(s.DeleteEvents[0].Row, -1);
  EXPECT_EQ(s.DeleteEvents[1].Row, 0);
  s.SetFilterOn(false);
  EXPECT_EQ(s.RowNames(), (TStrArray{"h0", "h4", "h7"}));
}

TEST_F(FileListRemoval, AnEmptiedListForgetsItsPathsInformationAndIDs) {
  TRemovalState s;
  Fill(s);
  s.DuplicateFilter.Add(s.Items[0].FileName);
  s.NextItemID = 9;
  s.AutoItemIDResetOnDeletion = true;
  s.Rows = {0};
  s.RemoveSelected();
  EXPECT_TRUE(s.DuplicateFilter.MayContain(P("a.txt")));  // items remain: untouched
  EXPECT_EQ(s.NextItemID, 9);
  s.RemoveByStatus(-1, false);
  EXPECT_TRUE(s.Items.empty());
  EXPECT_FALSE(s.DuplicateFilter.MayContain(P("a.txt")));
  EXPECT_TRUE(s.TextInfos.empty());
  EXPECT_EQ(s.NextItemID, 1);
}

TEST_F(FileListRemoval, ItemMatchesFilterTestsInOrderAndReadsFilesLast) {
  TRemovalState s;
  Fill(s);
  s.AddFolders = true;
  EXPECT_TRUE(s.ItemMatchesFilter(0));
  EXPECT_TRUE(s.ItemMatchesFilter(1));
  EXPECT_TRUE(s.ItemMatchesFilter(3));
  EXPECT_FALSE(s.ItemMatchesFilter(5));
  s.AddOnlyTextFiles = true;
  EXPECT_TRUE(s.ItemMatchesFilter(0));
  EXPECT_FALSE(s.ItemMatchesFilter(1));  // binary content
  EXPECT_TRUE(s.ItemMatchesFilter(3));   // a folder is no binary file
  s.AddOnlyTextFiles = false;
  s.FileExtensionFilter.SetCurrentExtensions("DAT");
  EXPECT_FALSE(s.ItemMatchesFilter(0));
  EXPECT_TRUE(s.ItemMatchesFilter(1));
  EXPECT_TRUE(s.ItemMatchesFilter(3));  // folders pass the extension filter
  s.AddFiles = false;
  EXPECT_FALSE(s.ItemMatchesFilter(1));
}

TEST_F(FileListRemoval, TheTextOnlyFilterRefusesWhatItCannotReadWithoutThrowing) {
  // Each entry with whether it passes "only text files"; a FIFO or a device is no
  // regular file, and the test must neither throw nor block on them.
  Write("a.txt", "text");
  Write("b.bin", std::string("\x01\x02\x00", 3));
  ASSERT_EQ(::mkfifo(P("pipe.txt").c_str(), 0644), 0);
  std::filesystem::create_directories(P("sub"));
  struct Case {
    std::string Path;
    bool Folder;
    bool Passes;
  } cases[] = {
      {P("a.txt"), false, true},     {P("b.bin"), false, false}, {P("pipe.txt"), false, false},
      {"/dev/null", false, false},   {P("sub") + "/", true, true},
  };
  for (const bool withHandler : {false, true}) {
    SCOPED_TRACE(withHandler ? "with a handler" : "without a handler");
    TRemovalState s;
    s.AddFolders = true;
    s.AddOnlyTextFiles = true;
    if (withHandler) s.AskBeforeDeleting(false);
    TStrArray kept, removed;
    for (const Case& c : cases) {
      s.Add(c.Path, c.Folder);
      (c.Passes ? kept : removed).push_back(s.Items.back().Name);
    }
    for (int32_t i = 0; i < s.ItemCount(); ++i)
      EXPECT_EQ(s.ItemMatchesFilter(i), cases[i].Passes) << cases[i].Path;
    EXPECT_TRUE(s.HasNonMatchingItems());
    EXPECT_NO_THROW(s.RemoveNonMatchingItems());
    EXPECT_EQ(s.Names(), kept);
    EXPECT_FALSE(s.RemovingItems);
    EXPECT_EQ(s.OpenBrackets, 0);
    EXPECT_EQ(s.DeletionDoneCalls, 1);
    EXPECT_EQ(s.PathsInsideEvent.size(), removed.size());
    EXPECT_FALSE(s.HasNonMatchingItems());
  }
  // A file its user may not read; root reads it whatever its mode.
  const std::string locked = Write("locked.txt", "text");
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  ExpectAsOtherUser(root_.string(), [&] {
    TRemovalState s;
    s.AddOnlyTextFiles = true;
    s.Add(locked);
    s.Add(P("a.txt"));
    s.RemoveNonMatchingItems();
    return s.Names() == TStrArray{"a.txt"} && !s.RemovingItems && s.OpenBrackets == 0;
  });
}

TEST_F(FileListRemoval, AThrowingHandlerLeavesNoFlagBracketOrEmptyItemBehind) {
  // The filter before the removal (nullptr: none on) and what the second question does to
  // it before throwing: switches it off, switches on Changed, or applies Changed. The change
  // waits for the loop's end and holds, the rows showing what the filter shows.
  enum TChange { SwitchOff, SwitchOn, Apply };
  const struct {
    const char* Name;
    const char* Before;
    TChange Change;
    const char* Changed;
    bool FilterOnAfter;
    TStrArray Rows, RowsAfterTheNext;  // after the throw, and after the next removal
  } cases[] = {
      {"NotFilteredSwitchedOff", nullptr, SwitchOff, nullptr, false,
       {"b.dat", "gone.txt", "sub", "gonedir"}, {"b.dat", "sub"}},
      {"FilteredSwitchedOff", ".*", SwitchOff, nullptr, false,
       {"b.dat", "gone.txt", "sub", "gonedir"}, {"b.dat", "sub"}},
      {"SwitchedOnShowingAll", nullptr, SwitchOn, ".*", true,
       {"b.dat", "gone.txt", "sub", "gonedir"}, {"b.dat", "sub"}},
      {"SwitchedOnShowingOne", nullptr, SwitchOn, ".*/b\\.dat", true, {"b.dat"}, {"b.dat"}},
      {"AnotherApplied", ".*", Apply, ".*/b\\.dat", true, {"b.dat"}, {"b.dat"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TRemovalState s;
    Fill(s);
    if (c.Before) s.Filter(c.Before);
    // Status 1 asks for a.txt, gone.txt and gonedir/; the second question changes the
    // filter and throws.
    int asked = 0;
    s.OnDeleteItem = [&](TFileListView*, int32_t, int32_t, int32_t, bool&) {
      if (++asked != 2) return;
      if (c.Change == SwitchOff) {
        s.SetFilterOn(false);
      } else {
        s.Filters = {{flvColPath, c.Changed, 3, false, 0}};
        if (c.Change == SwitchOn)
          s.SetFilterOn(true);
        else
          s.ApplyFilter();
      }
      throw std::runtime_error("handler");
    };
    EXPECT_THROW(s.RemoveByStatus(1, true), std::runtime_error);
    EXPECT_EQ(s.FilterOn(), c.FilterOnAfter);
    // a.txt had gone before; the rest stays as it was, every item whole, and the throw
    // took a.txt's path with its removal.
    EXPECT_EQ(s.Names(), (TStrArray{"b.dat", "gone.txt", "sub", "gonedir"}));
    EXPECT_EQ(s.RowNames(), c.Rows);
    EXPECT_EQ(s.RemovedFileCount(), 0);
    EXPECT_FALSE(s.RemovingItems);
    EXPECT_EQ(s.OpenBrackets, 0);
    if (c.Before && c.Change == SwitchOff) {
      // The next switch takes effect.
      s.SetFilterOn(true);
      EXPECT_TRUE(s.FilterOn());
      EXPECT_EQ(s.RowNames(), s.Names());
    }
    // The next removal runs as usual and lists only its own files.
    s.OnDeleteItem = nullptr;
    s.RemoveByStatus(1, true);
    EXPECT_EQ(s.Names(), (TStrArray{"b.dat", "sub"}));
    EXPECT_EQ(s.RowNames(), c.RowsAfterTheNext);
    EXPECT_EQ(s.DeletionDoneCalls, 1);
    EXPECT_EQ(s.PathsInsideEvent, (TStrArray{P("gone.txt"), P("gonedir") + "/"}));
  }
}

// A handler of OnDeletionDone that throws leaves no path listed: the next removal lists
// only its own.
TEST_F(FileListRemoval, AThrowingDeletionDoneHandlerTakesItsListWithIt) {
  TRemovalState s;
  Fill(s);
  const auto record = s.OnDeletionDone;
  s.OnDeletionDone = [](TFileListView*) { throw std::runtime_error("handler"); };
  EXPECT_THROW(s.RemoveByStatus(2, true), std::runtime_error);
  EXPECT_EQ(s.RemovedFileCount(), 0);
  s.OnDeletionDone = record;
  s.RemoveByStatus(1, true);
  EXPECT_EQ(s.PathsInsideEvent, (TStrArray{P("a.txt"), P("gone.txt"), P("gonedir") + "/"}));
  EXPECT_EQ(s.RemovedFileCount(), 0);
}

TEST_F(FileListRemoval, ARemovalThatMovesRowsClearsTheSelection) {
  // Row 1 shows b.dat; once the hidden a.txt is gone it would show gone.txt.
  TRemovalState s;
  Fill(s);
  s.Items[0].Hidden = true;
  s.Rows = {1};
  s.RemoveByStatus(9, true);  // nothing removed: the rows keep their items
  EXPECT_EQ(s.Rows, (TIntArray{1}));
  s.AddFolders = true;
  s.RemoveNonMatchingItems();
  EXPECT_EQ(s.Names(), (TStrArray{"b.dat", "gone.txt", "sub", "gonedir"}));
  EXPECT_TRUE(s.Rows.empty());
  EXPECT_EQ(s.SelectionClears, 1);
  // Cleared while every item was in its place: the rows still showed the files selected.
  EXPECT_EQ(s.NamesAtClear, (TStrArray{"a.txt", "b.dat", "gone.txt", "sub", "gonedir"}));
}

TEST_F(FileListRemoval, ContainingFoldersOpenOncePerFolderInListOrder) {
  struct Case {
    const char* Path;
    bool Folder;
    const char* Expected;
  } cases[] = {
      {"/a/b/c.txt", false, "/a/b"}, {"/a/b/", true, "/a"}, {"/a/b", true, "/a"},
      {"/c.txt", false, "/"},        {"c.txt", false, ""},
  };
  TRemovalState s;
  for (const Case& c : cases) s.Add(c.Path, c.Folder);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(s.GetContainingFolder(static_cast<int32_t>(i)), cases[i].Expected) << cases[i].Path;
  EXPECT_EQ(s.GetContainingFolder(-1), "");
  EXPECT_EQ(s.GetContainingFolder(5), "");

  TStrArray opened;
  TScopedDefaultProgramRunner runner([&](const std::string& AFolder) {
    opened.push_back(AFolder);
    return true;
  });
  s.Add("/a/b/d.txt");
  s.Rows = {5, 4, 1, 0};
  s.OpenContainingFolders();
  EXPECT_EQ(opened, (TStrArray{"/a/b", "/a"}));
  EXPECT_EQ(s.SelectedPaths(), (TStrArray{"/a/b/c.txt", "/a/b/", "c.txt", "/a/b/d.txt"}));
}

}  // namespace
