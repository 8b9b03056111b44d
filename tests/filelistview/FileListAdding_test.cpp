/*
 * Drives the adding side of the file list view through TAddState, a TFileListViewState whose list
 * hooks only record what they are asked. They keep the row count last set, the balance of
 * BeginListUpdate and EndListUpdate calls and each reader start, and they hand out TFakeProgress
 * windows that count themselves in a TProgressLog. Each test builds files in a temporary folder,
 * calls AddFile, AddFolder, AddPaths or the list import and export, and then reads the state's
 * public fields. Folder search is checked against python's os.walk, and list files against python
 * decoding and the file tool. The byte-to-lines step is checked on its own with a table of cases.
 */
#include "filelistview/FileListAdding.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/PythonJudge.h"
#include "common/TempFolder.h"
#include "filelistview/KelmFileListView.h"

namespace fs = std::filesystem;

namespace {

// A stand-in progress window: counts what the view does with it.
struct TProgressLog {
  // One log is shared by every window a state creates, so Created and Destroyed add up over a
  // whole batch and must be equal once the view lets go of its windows.
  int Created = 0;
  int Destroyed = 0;
  int Shown = 0;
  int Refreshes = 0;
  bool CancelAtRefresh = false;  // the user presses Cancel at the first refresh
};

// A window reports Canceled only after a RefreshGUI call found CancelAtRefresh set, so the view
// can see a cancel no earlier than its first refresh.
class TFakeProgress : public TFileListSearchProgress {
 public:
  explicit TFakeProgress(TProgressLog& ALog) : FLog(ALog) { ++FLog.Created; }
  ~TFakeProgress() override { ++FLog.Destroyed; }
  void SetTexts(const std::string&, const std::string&, const std::string&, const std::string&,
                const std::string&, const std::string&, const std::string&,
                const std::string&) override {}
  void SetAutoRefresh(bool) override {}
  void Show() override { ++FLog.Shown; }
  void SetCurrentFile(const std::string&) override {}
  void SetCurrentFolder(const std::string&) override {}
  void SetSearchedFiles(int32_t) override {}
  void SetSearchedFolders(int32_t) override {}
  void RefreshGUI() override {
    ++FLog.Refreshes;
    if (FLog.CancelAtRefresh) FCanceled = true;
  }
  bool Canceled() const override { return FCanceled; }

 private:
  // Points into the TAddState that created this window, so the window must not outlive that state.
  TProgressLog& FLog;
  bool FCanceled = false;
};

// The constructor turns the progress window off, so only tests that switch
// ShowFileSearchProgressDialog back on get windows. ListRows starts at -1 so a test can tell a row
// count never set from one set to zero. OpenBrackets back at 0 shows every BeginListUpdate was
// closed.
class TAddState : public TFileListViewState {
 public:
  TAddState() { ShowFileSearchProgressDialog = false; }
  int ListRows = -1;
  int OpenBrackets = 0;
  std::vector<std::pair<TFileListViewReaderKind, bool>> Started;
  TProgressLog Progress;

  // A set of FileName values, so order and repeats are lost; tests that also care about the count
  // check Items.size() on their own.
  std::set<std::string> Paths() const {
    std::set<std::string> paths;
    for (const TFileListViewItem& item : Items) paths.insert(item.FileName);
    return paths;
  }

 protected:
  void SetListRowCount(int32_t ARows) override { ListRows = ARows; }
  void BeginListUpdate() override { ++OpenBrackets; }
  void EndListUpdate() override { --OpenBrackets; }
  // Records each start with its from-first-item flag and starts no reader.
  void StartReader(TFileListViewReaderKind AKind, bool AFromFirstItem) override {
    Started.push_back({AKind, AFromFirstItem});
  }
  // Each call makes a new window tied to this state's Progress log.
  std::unique_ptr<TFileListSearchProgress> CreateSearchProgress() override {
    return std::make_unique<TFakeProgress>(Progress);
  }
};

class FileListAdding : public ::testing::Test {
 protected:
  TTempFolder dir;
  TAddState s;

  // Writes one byte by default so the file is never empty. It makes the parent folders first so
  // names such as d/one.txt work, and returns the full path.
  std::string File(const std::string& AName, const std::string& ABytes = "x") {
    const std::string path = dir / AName;
    fs::create_directories(fs::path(path).parent_path());
    WriteBytes(path, ABytes);
    return path;
  }
  std::string Folder(const std::string& AName) {
    fs::create_directories(dir / AName);
    return dir / AName;
  }
};

// ==== Acceptance rules

TEST_F(FileListAdding, DuplicatesAreExactCaseSensitivePaths) {
  s.AllowDublicates = false;
  s.AddFolders = true;
  s.AddFilesFromFolders = false;
  const std::string lower = File("a.txt"), upper = File("A.txt"), sub = Folder("d");
  const struct {
    std::string Path;
    int32_t Expected;
  } cases[] = {{lower, 0}, {lower, -1}, {upper, 1}, {sub, 2}, {sub + "/", 3}, {sub + "/", -1},
               {dir / "missing.txt", -1}};
  // AddFile returns the new item's index, or -1 when refused. a.txt gets 0 and is refused when
  // given again, and A.txt gets 1 since case counts. The folder gets 2, and the same folder with a
  // trailing slash gets 3 because it is a different string. That string given again and a missing
  // file both get -1.
  for (const auto& c : cases) EXPECT_EQ(s.AddFile(c.Path, false), c.Expected) << c.Path;
  // The index behind the Bloom filter follows a sort and a change made elsewhere.
  s.SortByColumn(flvColName, 0, true);
  for (const std::string& p : {lower, upper, sub}) EXPECT_EQ(s.AddFile(p, false), -1) << p;
  // Erasing straight from Items, past the view, must free the path: it is accepted once more and
  // then refused again.
  const std::string gone = s.Items[0].FileName;
  s.Items.erase(s.Items.begin());
  EXPECT_GE(s.AddFile(gone, false), 0);
  EXPECT_EQ(s.AddFile(gone, false), -1);
}

TEST_F(FileListAdding, ListFileIsImportedBeforeTheLimitRefusesIt) {
  const std::string a = File("a.txt"), b = File("b.txt"), c = File("c.txt");
  const std::string list = File("names.FileList", c + "\n");
  s.AddFile(a, false);
  s.AddFile(b, false);
  // With two items held and a limit of three, the list's only line takes the third place and
  // leaves no room for the list file itself.
  s.SetFileLimit(3);
  EXPECT_EQ(s.AddFile(list, false), -1);  // c took the last place
  EXPECT_EQ(s.Paths(), (std::set<std::string>{a, b, c}));
  EXPECT_EQ(s.AddFile(File("d.txt"), false), -1);

  // With no limit the import runs first, and the list file is added after the line it holds, which
  // gives it index 1.
  TAddState fresh;
  fresh.AllowFileListImport = true;
  EXPECT_EQ(fresh.AddFile(list, false), 1);  // any letter case; the list itself then listed
  EXPECT_EQ(fresh.Paths(), (std::set<std::string>{c, list}));
  TAddState off;
  off.AllowFileListImport = false;
  off.AddFile(list, false);
  EXPECT_EQ(off.Paths(), (std::set<std::string>{list}));
}

TEST_F(FileListAdding, ALimitSetInsideABulkUpdateLeavesOnlyItemsThatExistToReport) {
  TIntArray reported;
  s.OnAddingDone = [&](TFileListView*, const TIntArray& AAdded) { reported = AAdded; };
  s.BeginUpdate();
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) s.AddFile(File(name), true);
  // Three items were collected as 0, 1 and 2 before the limit fell to two; EndUpdate trims the
  // list to two items and reports only 0 and 1.
  s.SetFileLimit(2);
  s.EndUpdate();
  EXPECT_EQ(s.ItemCount(), 2);
  EXPECT_EQ(reported, (TIntArray{0, 1}));
}

TEST_F(FileListAdding, AnAutoSortReportsTheNewItemsAtTheirNewPlaces) {
  s.AutoSortColumn = flvColName;
  TIntArray reported;
  s.OnAddingDone = [&](TFileListView*, const TIntArray& AAdded) { reported = AAdded; };
  s.AddFile(File("b.txt"), true);
  s.AddFile(File("d.txt"), true);
  s.BeginUpdate();
  const std::string c = File("c.txt"), a = File("a.txt");
  s.AddFile(c, true);
  s.AddFile(a, true);
  s.EndUpdate();
  // Sorted, the list reads a, b, c, d, so a sits at 0 and c at 2. The report keeps the order of
  // adding, c first, but gives the sorted indices.
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(s.Items[static_cast<size_t>(reported[0])].FileName, c);
  EXPECT_EQ(s.Items[static_cast<size_t>(reported[1])].FileName, a);
}

TEST_F(FileListAdding, FolderPathsAndHiddenSingleFiles) {
  File("d/one.txt");
  File("d/sub/two.txt");
  // Folders off, files from folders on: no folder item, but its files.
  EXPECT_EQ(s.AddFile(dir / "d", false), -1);
  // Both files are found, including the one in sub, so the search goes down into subfolders.
  EXPECT_EQ(s.Paths(), (std::set<std::string>{dir / "d/one.txt", dir / "d/sub/two.txt"}));

  const std::string hidden = File(".hidden.txt");
  TAddState single;
  single.AddHiddenFiles = false;
  EXPECT_EQ(single.AddFile(hidden, false), 0);  // the switch for single files is off
  single.ApplyFilterForSingleFiles = true;
  // With the switch on, the hidden-file rule applies to single files too and a new hidden file is
  // refused. Turning AddHiddenFiles on then takes the same path as item 1.
  EXPECT_EQ(single.AddFile(File(".other.txt"), false), -1);
  single.AddHiddenFiles = true;
  EXPECT_EQ(single.AddFile(dir / ".other.txt", false), 1);

  // Single files meet the general list only, unless the switch is on.
  TAddState ext;
  ext.FileExtensionFilter = TFileExtensionFilterObj("TXT", "TXT,PNG", "");
  EXPECT_EQ(ext.AddFile(File("pic.png"), false), 0);
  ext.ApplyFilterForSingleFiles = true;
  EXPECT_EQ(ext.AddFile(File("pic2.png"), false), -1);
  ext.AddFolders = true;
  ext.AddFilesFromFolders = false;
  EXPECT_EQ(ext.AddFile(Folder("e.png.d"), false), 1);  // folders skip the extension test
}

TEST_F(FileListAdding, FolderGivenWithTrailingSlashesHasItsName) {
  Folder("sub");
  Folder(".hid");
  const struct {
    std::string Path, Name;
    bool Hidden;
  } cases[] = {{dir / "sub", "sub", false},
               {dir / "sub/", "sub", false},
               {dir / "sub//", "sub", false},
               {dir / ".hid/", ".hid", true}};
  // A fresh state per case keeps the duplicate check from refusing the same folder in another
  // spelling. FileName keeps the slashes as given while Name drops them, so sub// is still named
  // sub, and Hidden follows the leading dot of that name.
  for (const auto& c : cases) {
    TAddState t;
    t.AddFolders = true;
    t.AddFilesFromFolders = false;
    ASSERT_EQ(t.AddFile(c.Path, false), 0) << c.Path;
    EXPECT_TRUE(t.Items[0].IsFolder) << c.Path;
    EXPECT_EQ(t.Items[0].Name, c.Name) << c.Path;
    EXPECT_EQ(t.Items[0].FileName, c.Path);
    EXPECT_EQ(t.Items[0].Hidden, c.Hidden) << c.Path;
  }
  // A hidden folder with its trailing "/" is still refused as hidden.
  TAddState hidden;
  hidden.AddFolders = true;
  hidden.AddFilesFromFolders = false;
  hidden.ApplyFilterForSingleFiles = true;
  hidden.AddHiddenFiles = false;
  EXPECT_EQ(hidden.AddFile(dir / ".hid/", false), -1);
}

TEST_F(FileListAdding, OnlyTextFilesForSingleFilesButNotInsideSearches) {
  // Sixty-four zero bytes read as binary and hello reads as text.
  const std::string text = File("t/a.txt", "hello"), binary = File("t/b.bin", std::string(64, '\0'));
  s.ApplyFilterForSingleFiles = true;
  s.AddOnlyTextFiles = true;
  EXPECT_EQ(s.AddFile(binary, false), -1);
  EXPECT_EQ(s.AddFile(text, false), 0);
  // Cleared straight in Items so the folder search below starts from an empty list; there only
  // a.txt passes the text test.
  s.Items.clear();
  s.AddFolder(dir / "t");  // the finder applies it
  EXPECT_EQ(s.Paths(), (std::set<std::string>{text}));
}

TEST_F(FileListAdding, BatchesBracketsAndFinishing) {
  int addingDone = 0;
  // Checked inside the one event expected: a and b must be reported together, though a was added
  // with true and b with false.
  s.OnAddingDone = [&](TFileListView*, const TIntArray& AAdded) {
    ++addingDone;
    EXPECT_EQ(AAdded.size(), 2u);
  };
  // An empty batch finishes nothing: no event is raised and ListRows keeps its starting -1.
  s.AddPaths({}, true);
  EXPECT_EQ(addingDone, 0);
  EXPECT_EQ(s.ListRows, -1);

  s.BeginUpdate();
  s.AddFile(File("a.txt"), true);  // inside a bulk update: nothing yet
  EXPECT_EQ(s.ListRows, -1);
  EXPECT_EQ(addingDone, 0);
  s.AddFile(File("b.txt"), false);
  // EndUpdate runs the finishing held back since BeginUpdate: it sets the rows, raises one event,
  // and hands over and empties RecentlyAdded.
  s.EndUpdate();
  EXPECT_EQ(s.ListRows, 2);
  EXPECT_EQ(addingDone, 1);
  EXPECT_TRUE(s.RecentlyAdded.empty());
  EXPECT_EQ(s.OpenBrackets, 0);

  TAddState t;
  int events = 0;
  t.OnAddingDone = [&](TFileListView*, const TIntArray&) { ++events; };
  // An empty list of lists reports false and, like the empty batch above, raises no event and sets
  // no rows.
  EXPECT_FALSE(t.ImportFileLists({}, true));
  EXPECT_EQ(events, 0);
  EXPECT_EQ(t.ListRows, -1);
}

TEST_F(FileListAdding, BatchSharesOneWindowAndCancelStopsTheRest) {
  File("one/a.txt");
  File("two/b.txt");
  s.ShowFileSearchProgressDialog = true;
  s.AddPaths({dir / "one", dir / "two"}, true);
  // One window made and one freed: both folder searches of the batch ran under the same window.
  EXPECT_EQ(s.Progress.Created, 1);
  EXPECT_EQ(s.Progress.Destroyed, 1);
  EXPECT_EQ(s.Items.size(), 2u);
  EXPECT_EQ(s.OpenBrackets, 0);

  // Each search of a list makes and frees its own window.
  TAddState list;
  list.ShowFileSearchProgressDialog = true;
  list.AddFileList({dir / "one", dir / "two"}, true);
  EXPECT_EQ(list.Progress.Created, 2);
  EXPECT_EQ(list.Progress.Destroyed, 2);

  // Cancelled at the first refresh of the first search: the second search of
  // the batch returns at once, the single file after it is still added.
  TAddState cancel;
  cancel.ShowFileSearchProgressDialog = true;
  cancel.Progress.CancelAtRefresh = true;
  const std::string single = File("c.txt");
  cancel.AddPaths({dir / "one", dir / "two", single}, true);
  EXPECT_EQ(cancel.Paths(), (std::set<std::string>{single}));
  EXPECT_EQ(cancel.Progress.Created, 1);
  // A single refresh shows the second folder search stopped before it refreshed at all.
  EXPECT_EQ(cancel.Progress.Refreshes, 1);
}

TEST_F(FileListAdding, ExceptionInsideASearchLeavesNothingOpen) {
  File("f/a.txt");
  s.ShowFileSearchProgressDialog = true;
  // The handler throws at the first file offered, so the exception leaves from inside a running
  // search.
  s.OnCanAdd = [](TFileListView*, const std::string&, int32_t, bool, bool&) {
    throw std::runtime_error("refused");
  };
  EXPECT_THROW(s.AddFolder(dir / "f"), std::runtime_error);
  // Each check names state the search set up and must undo while the exception passes: the
  // searching flag, the base folder, the list update bracket, the window and the pointer to it.
  EXPECT_FALSE(s.SearchingFolder);
  EXPECT_TRUE(s.CurrentBaseDir.empty());
  EXPECT_EQ(s.OpenBrackets, 0);
  EXPECT_EQ(s.Progress.Destroyed, s.Progress.Created);
  EXPECT_EQ(s.SearchProgress, nullptr);
}

TEST_F(FileListAdding, NestedSearchRestoresTheOuterBaseFolder) {
  // A list file inside the searched folder names another folder.
  File("inner/x.txt");
  File("outer/a.filelist", dir / "inner" + "\n");
  File("outer/z.txt");
  s.SaveBaseDir = true;
  s.AddFolder(dir / "outer");
  std::map<std::string, std::string> base;
  // Keyed by Name; x.txt, z.txt and a.filelist are distinct, so each maps to one BaseDir.
  for (const TFileListViewItem& item : s.Items) base[item.Name] = item.BaseDir;
  EXPECT_EQ(base["x.txt"], dir / "inner");
  // z.txt and the list file must keep outer, so the inner search has to hand the outer base folder
  // back when it ends.
  EXPECT_EQ(base["z.txt"], dir / "outer");
  EXPECT_EQ(base["a.filelist"], dir / "outer");
  EXPECT_FALSE(s.SearchingFolder);
}

TEST_F(FileListAdding, DuplicateFilterGrowsAtItsLimits) {
  const std::string path = File("same.txt");
  const struct {
    size_t Items;
    uint32_t Size;
    int32_t Limit;
  } steps[] = {{3500, 4027, 3500}, {3501, 64937, 51949}, {51949, 64937, 51949},
               {51950, 194824, 155859}};
  for (const auto& step : steps) {
    while (s.Items.size() < step.Items) s.AddFile(path, false);
    // Each step sits at or just past a limit. At 3500 items the size stays 4027, and the 3501st
    // item grows it to 64937 with limit 51949. That holds through 51949 items, and item 51950
    // grows it to 194824 with limit 155859.
    EXPECT_EQ(s.DuplicateFilter.FilterSize(), step.Size) << step.Items;
    EXPECT_EQ(s.DuplicateFilterLimit, step.Limit) << step.Items;
  }
}

TEST_F(FileListAdding, ItemSetUpFromTheDirectoryEntry) {
  const std::string song = File("music/Band - Song.mp3", "12345");
  File("music/sub/x.txt");
  s.AutoItemIDs = true;
  s.NextItemID = 7;
  s.SaveBaseDir = true;
  s.AddFolders = true;
  s.SetReadOutFolderInfo(true);
  s.SetCustomStrColumnCount(1);
  s.SetCustomIntColumnCount(2);
  s.IconIndexFunc = [](const std::string&, bool AFolder) { return AFolder ? 1 : 2; };
  s.OnFetchCustomColumnContent = [](TFileListView*, int32_t AIndex, const std::string& APath,
                                    int32_t& AID, TStrArray& AStrs, TInt64Array& AInts) {
    AID += 100;
    AStrs[0] = APath;
    AInts[1] = AIndex;
  };
  // Added alone, the song becomes item 0; the folder call below then adds sub and the song a
  // second time, as repeats are accepted here.
  ASSERT_EQ(s.AddFile(song, false), 0);
  s.AddFolderEx(dir / "music", false, true);  // the folder "sub" and the song again
  ASSERT_EQ(s.Items.size(), 3u);
  const TFileListViewItem& file = s.Items[0];
  // 107 is NextItemID 7 plus the 100 the callback adds, so the ID is set before the callback sees
  // it.
  EXPECT_EQ(file.ID, 107);
  EXPECT_EQ(file.Name, "Band - Song.mp3");
  EXPECT_EQ(file.TypeStr, "MP3");
  EXPECT_EQ(file.FileType, 3);
  EXPECT_EQ(file.Size, 5);
  // PathLength counts the bytes of the full path.
  EXPECT_EQ(file.PathLength, static_cast<int32_t>(song.size()));
  EXPECT_EQ(file.FolderLevel, PathDepth(song));
  EXPECT_EQ(file.IconIndex, 2);
  EXPECT_EQ(file.BaseDir, "");  // added alone, not by a search
  EXPECT_EQ(file.CustomStrColumns, TStrArray{song});
  // The callback wrote its item index into the second int column; this is item 0, so both columns
  // read 0.
  EXPECT_EQ(file.CustomIntColumns, (TInt64Array{0, 0}));
  EXPECT_EQ(file.AudioInfoIndex, flvInfoPending);
  // The file holds a pending audio entry but no folder entry, while the folder below gets one.
  EXPECT_EQ(file.FolderInfoIndex, flvInfoNone);
  EXPECT_GT(file.Date, 0);
  // Items 1 and 2 come in the order the directory lists them, so the folder is picked from either.
  const TFileListViewItem& folder = s.Items[1].IsFolder ? s.Items[1] : s.Items[2];
  EXPECT_EQ(folder.TypeStr, "DIR");
  EXPECT_EQ(folder.FileType, 0);
  EXPECT_EQ(folder.IconIndex, 1);
  EXPECT_EQ(folder.BaseDir, dir / "music");
  ASSERT_GE(folder.FolderInfoIndex, 0);
  // FilesTotal 1 counts x.txt, the one file inside sub.
  EXPECT_EQ(s.FolderInfos[folder.FolderInfoIndex].FilesTotal, 1);
  EXPECT_EQ(s.RecentlyAdded, TIntArray{});  // finished: handed over and emptied
}

TEST_F(FileListAdding, StartReadersSortsReportsAndStartsInOrder) {
  s.SetReadOutAudioInfo(true);
  s.SetReadOutCheckSums(true);
  s.SetReadOutVolumeInfo(true);
  s.SetReadOutTextInfo(true);
  // Cleared so that only starts caused by the two adds below are compared.
  s.Started.clear();
  s.AddFile(File("b.txt"), false);
  s.AddFile(File("a.txt"), true);
  const std::vector<std::pair<TFileListViewReaderKind, bool>> order = {
      {flvReaderAudio, false}, {flvReaderText, false}, {flvReaderCheckSums, false},
      {flvReaderVolume, false}};
  // Only the add with true starts readers, each once and not from the first item. They start in
  // this fixed order, which is not the order the four setters were called in.
  EXPECT_EQ(s.Started, order);
  s.Started.clear();
  s.AutoSortColumn = flvColName;
  s.FinishAdding();
  EXPECT_EQ(s.Items[0].Name, "a.txt");
  ASSERT_EQ(s.Started.size(), 4u);
  // The sort moved items, so the first reader now starts from the first item.
  EXPECT_TRUE(s.Started[0].second);
  s.Started.clear();
  s.DisableThreads();
  // With threads off, FinishAdding starts no reader.
  s.FinishAdding();
  EXPECT_TRUE(s.Started.empty());
}

// ==== Folder search against python's os.walk

TEST_F(FileListAdding, FolderSearchAddsWhatOsWalkListsWithoutHiddenEntries) {
  File("tree/a.txt");
  File("tree/b/c.dat");
  File("tree/b/d/e f.txt");
  File("tree/.hid");
  File("tree/.hdir/x.txt");
  File("tree/b/.y");
  File("outside/o.txt");
  // os.walk without followlinks lists the folder link as a folder and does not enter it, and lists
  // the file link as a file. The search must match both, so o.txt outside the tree stays out and
  // filelink.txt is in.
  fs::create_directory_symlink(dir / "outside", dir / "tree/link");
  fs::create_symlink(dir / "tree/a.txt", dir / "tree/b/filelink.txt");
  // The oracle skips every name starting with a dot, folders included, and prints the full path of
  // each remaining file.
  const std::string script = R"(
import os, sys
root = sys.stdin.read().strip()
for top, dirs, files in os.walk(root, followlinks=False):
    dirs[:] = sorted(d for d in dirs if not d.startswith('.'))
    for f in sorted(files):
        if not f.startswith('.'):
            print(os.path.join(top, f))
)";
  const std::vector<std::string> oracle =
      python_judge::Lines(python_judge::RunPython(script, dir / "tree"));
  s.AddFolder(dir / "tree");
  EXPECT_EQ(s.Paths(), std::set<std::string>(oracle.begin(), oracle.end()));
  // The set hides repeats, so the size check shows each file was added once.
  EXPECT_EQ(s.Items.size(), oracle.size());
  EXPECT_EQ(s.ListRows, static_cast<int>(oracle.size()));
}

// ==== List files

TEST_F(FileListAdding, ExportWritesOnePathAndLineFeedPerItemWhateverTheFilter) {
  const std::string a = File("a.txt"), b = File("b ä.txt");
  s.AddFile(a, false);
  s.AddFile(b, true);
  // The filter leaves a single row, a.txt; the export below still writes both items.
  s.Filters = {{flvColPath, "a.txt", 1, false, 0}};
  s.SetFilterOn(true);
  ASSERT_EQ(s.RowCount(), 1);
  const std::string out = dir / "out/list.filelist";
  ASSERT_TRUE(s.ExportFileList(out));
  EXPECT_EQ(ReadBytes(out), a + "\n" + b + "\n");
  const std::string judged = python_judge::RunPython(R"(
import sys
data = open(sys.stdin.read().strip(), 'rb').read()
print('bom' if data.startswith(b'\xef\xbb\xbf') else 'nobom')
for line in data.decode('utf-8').split('\n'):
    print(repr(line))
)", out);
  // No byte-order mark, both paths decode as UTF-8, and the final empty string shows the text ends
  // with a line feed.
  EXPECT_EQ(python_judge::Lines(judged),
            (std::vector<std::string>{"nobom", "'" + a + "'", "'" + b + "'", "''"}));
  const std::string enc = CommandOutput("file -b --mime-encoding '" + out + "'");
  EXPECT_TRUE(enc == "utf-8\n" || enc == "us-ascii\n") << enc;
}

TEST_F(FileListAdding, ExportLeavesOutLineBreaksAndKeepsTheOldFileOnFailure) {
  const std::string a = File("a.txt"), odd = File("odd\nname.txt");
  s.AddFile(a, false);
  s.AddFile(odd, true);
  const std::string out = dir / "list.filelist";
  // A false result here still leaves a file with every line it could take; the name holding a line
  // feed is left out.
  EXPECT_FALSE(s.ExportFileList(out));
  EXPECT_EQ(ReadBytes(out), a + "\n");
  s.Items.pop_back();
  for (int i = 0; i < 200; ++i) s.AddFile(a, false);
  // Two hundred copies need far more than 64 bytes, so the write fails, and the one-line file from
  // before must survive it.
  EXPECT_FALSE(WithFileSizeLimit(64, [&] { return s.ExportFileList(out); }));
  EXPECT_EQ(ReadBytes(out), a + "\n");
}

TEST_F(FileListAdding, ImportTrimsDecodesAndFollowsNestedLists) {
  const std::string a = File("a.txt"), b = File("b.txt"), c = File("c c.txt");
  const std::string blanks = File("blanks.txt", "  " + a + "\t \n\n \x0b" + b + "  \n" +
                                                    dir / "missing.txt" + "\n" +
                                                    std::string(5000, 'x') + "\n");
  EXPECT_TRUE(s.ImportFileList(blanks, true));
  EXPECT_EQ(s.Paths(), (std::set<std::string>{a, b}));
  EXPECT_EQ(s.ListRows, 2);

  // UTF-16 LE with BOM and CR LF, written by python's codecs.
  const std::string wide = dir / "wide.txt";
  python_judge::RunPython(R"(
import codecs, sys
out, path = sys.stdin.read().split('\n')[:2]
with codecs.open(out, 'w', 'utf-16') as f:
    f.write(path + '\r\n' + path + '\r\n')
)", wide + "\n" + c + "\n");
  // FF FE opens the file, so the import meets a little-endian byte-order mark.
  ASSERT_EQ(ReadBytes(wide).substr(0, 2), "\xff\xfe");
  TAddState w;
  EXPECT_TRUE(w.ImportFileList(wide, false));
  EXPECT_EQ(w.Paths(), (std::set<std::string>{c}));

  // A list naming a second list; a self-naming list; a two-list cycle.
  const std::string second = File("second.filelist", c + "\n");
  const std::string first = File("first.filelist", a + "\n" + second + "\n");
  const std::string self = File("self.filelist", b + "\n" + dir / "self.filelist" + "\n");
  const std::string p = dir / "p.filelist", q = dir / "q.filelist";
  WriteBytes(p, a + "\n" + q + "\n");
  WriteBytes(q, b + "\n" + p + "\n");
  const struct {
    std::string List;
    std::set<std::string> Expected;
  } cases[] = {{first, {a, second, c}}, {self, {b, self}}, {p, {a, b, p, q}}};
  for (const auto& cs : cases) {
    TAddState t;
    t.AllowDublicates = false;
    EXPECT_TRUE(t.ImportFileList(cs.List, false)) << cs.List;
    EXPECT_EQ(t.Paths(), cs.Expected) << cs.List;
  }
}

TEST_F(FileListAdding, ImportRefusesMissingUnreadableHugeAndBinaryFiles) {
  EXPECT_FALSE(s.ImportFileList(dir / "missing.filelist", true));
  EXPECT_FALSE(s.ImportFileList(Folder("folder.filelist"), true));
  const std::string huge = dir / "huge.filelist";
  WriteBytes(huge, "");
  // One byte over 64 MiB.
  fs::resize_file(huge, (64u << 20) + 1);
  EXPECT_FALSE(s.ImportFileList(huge, true));
  std::string noise;
  // A fixed scramble of the index gives the same noisy bytes on every run.
  for (int i = 0; i < 100000; ++i) noise += static_cast<char>((i * 2654435761u) >> 13);
  EXPECT_FALSE(s.ImportFileList(File("noise.filelist", noise), true));
  EXPECT_EQ(s.Items.size(), 0u);
  const std::string a = File("a.txt");
  EXPECT_FALSE(s.ImportFileLists({dir / "noise.filelist"}, true));
  // One bad list makes the batch report false, while the good list after it is still imported.
  EXPECT_FALSE(s.ImportFileLists({dir / "noise.filelist", File("a.filelist", a + "\n")}, true));
  EXPECT_EQ(s.Paths(), (std::set<std::string>{a}));
}

TEST_F(FileListAdding, BinaryListFileIsRefusedButFolderLinesOfATextListAreSearched) {
  // A font file read as a list: its bytes hold lines that name a folder and a file.
  File("fonts/inside.txt");
  const std::string folder = dir / "fonts", a = File("a.txt");
  const std::string lines = "\n" + folder + "\n" + a + "\n";
  const std::string font = File("font.filelist", std::string("\0\1\0\0\0\x0e\0\x80", 8) + lines);
  EXPECT_FALSE(s.ImportFileList(font, true));
  EXPECT_EQ(s.Items.size(), 0u);
  // No window was made, so the list was refused before its folder line could start a search.
  EXPECT_EQ(s.Progress.Created, 0);
  // As a path to add, the binary list is not read; the file itself still is listed.
  EXPECT_EQ(s.AddFile(font, true), 0);
  EXPECT_EQ(s.Paths(), (std::set<std::string>{font}));

  TAddState t;
  // Read as text, the empty first line is skipped and a is added. The folder line starts a search
  // that adds the file inside it but not the folder itself.
  EXPECT_TRUE(t.ImportFileList(File("text.filelist", lines), true));
  EXPECT_EQ(t.Paths(), (std::set<std::string>{dir / "fonts/inside.txt", a}));
}

TEST_F(FileListAdding, ImportOfAnUnreadableListFails) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads a file of mode 000";
  const std::string locked = File("locked.filelist", File("a.txt") + "\n");
  // Mode 000 makes the list unreadable to every user except root, whom the skip above leaves out.
  fs::permissions(locked, fs::perms::none);
  EXPECT_FALSE(s.ImportFileList(locked, true));
  EXPECT_EQ(s.Items.size(), 0u);
}

// ==== The byte-to-lines step

TEST(FileListLines, BreaksEncodingsAndLimits) {
  const struct {
    std::string Bytes;
    TStrArray Lines;
    bool Binary = false;
  } cases[] = {
      {"", {}},
      {"/a\n/b\n", {"/a", "/b"}},
      {"/a\r\n /b \r\n", {"/a", "/b"}},
      {"/a\r/b", {"/a", "/b"}},
      {"/a\r\n/b\n/c", {"/a", "/b", "/c"}},  // mixed breaks all end lines
      {"\xef\xbb\xbf/\xc3\xa4\n", {"/\xc3\xa4"}},
      {std::string("\xff\xfe/\0a\0\r\0\n\0", 10), {"/a"}},
      {std::string("\xfe\xff\0/\0a", 6), {"/a"}},
      {std::string(4096, 'x') + "\n" + std::string(4097, 'y'), {std::string(4096, 'x')}},
      {std::string(64, '\0'), {}, true},
      {"/a\n/b\x01c\n", {}, true},
      {"/a\t\x0b\x0c\x15\x1a\n", {"/a"}},  // control bytes that text files hold
  };
  // A missing result means the bytes were judged binary; otherwise the lines must match exactly.
  for (const auto& c : cases) {
    const std::optional<TStrArray> lines = FileListLinesFromBytes(c.Bytes);
    // Shown in hex because the bytes may not print.
    EXPECT_EQ(!lines, c.Binary) << python_judge::ToHex(c.Bytes);
    if (lines) EXPECT_EQ(*lines, c.Lines) << python_judge::ToHex(c.Bytes);
  }
  // The export takes only what reads back as the same path.
  const struct {
    std::string Path;
    bool Taken;
  } paths[] = {{"+/v8/first", false}, {"/a b", true},         {"/a\rb", false},
               {"/a\nb", false},      {" /lead", false},      {"/trail\t", false},
               {"/caf\xe9", false},    {"\xef\xbb\xbf/x", false}, {"/\xc3\xa4", true},
               {"+/v8/later", true},   {std::string("/n\0ul", 5), false},
               {"/a\x01b", false},     {"/a\tb", true}};
  std::string text;
  TStrArray taken;
  // AppendFileListLine appends a path only when reading the text back yields it unchanged. Line
  // breaks, leading or trailing blanks, control bytes, a NUL and bytes that are not UTF-8 are
  // refused. A path starting with a UTF-8 byte-order mark is refused, and +/v8 only at the very
  // start of the text.
  for (const auto& p : paths) {
    EXPECT_EQ(AppendFileListLine(text, p.Path), p.Taken) << python_judge::ToHex(p.Path);
    if (p.Taken) taken.push_back(p.Path);
  }
  // Reading the built text back gives exactly the taken paths, in order.
  EXPECT_EQ(FileListLinesFromBytes(text), taken);
}

}  // namespace
