/*
 * Tests a recursive file finder against `find` and against small hand-built trees in a temporary
 * folder. Each test sets TFileFinderObj's options and callbacks, calls Execute, then checks
 * FileList, FolderList, the record arrays that run beside them and the running totals. Execute
 * adds to earlier results and clears Aborted, so tests that run it twice expect the lists and
 * TotalSize to grow.
 */
#include "foundation/KelmFileFinderObjects.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "common/TempFolder.h"

namespace fs = std::filesystem;

namespace {

class FinderTest : public TempFolderTest {
 protected:
  // The paths `find -P` prints for the given tests, below the test's folder.
  std::set<std::string> Find(const std::string& tests) const {
    // -print0 ends each path with a NUL, so the name that holds a newline stays one entry; -P
    // leaves links unfollowed.
    const std::string out =
        RunCommand("find -P '" + root_.string() + "' -mindepth 1 " + tests + " -print0");
    std::set<std::string> paths;
    size_t start = 0, end;
    while ((end = out.find('\0', start)) != std::string::npos) {
      paths.insert(out.substr(start, end - start));
      start = end + 1;
    }
    // Whatever follows the last NUL must read rc=0, so a failing find fails the test instead of
    // yielding a short set.
    EXPECT_EQ(out.substr(start), "rc=0");
    return paths;
  }
  // Comparing as sets ignores the order in which the finder walks the tree.
  static std::set<std::string> AsSet(const TStrArray& a) { return {a.begin(), a.end()}; }
};

}  // namespace

TEST_F(FinderTest, AgreesWithFindOnAGeneratedTree) {
  // A tree with odd names, hidden entries at several depths, links to files
  // and folders (one pointing back up), a dangling link and a pipe.
  for (int i = 0; i < 4; ++i) {
    const std::string d = "d" + std::to_string(i);
    Write(d + "/plain.txt", "x");
    Write(d + "/with space.dat", std::string(i * 100, 'y'));
    Write(d + "/sub/ü-ß.TXT", "u");
    Write(d + "/sub/deeper/deepest/new\nline", "");
    Write(d + "/.hidden/inside.txt", "h");
    Write(d + "/sub/.dotfile", "");
    Write(d + "/..twodots", "");
    fs::create_directories(P(d + "/empty" + std::to_string(i)));
  }
  Write("top.bin", std::string(1000, '\0'));
  fs::create_symlink(P("top.bin"), P("d0/link-to-file"));
  fs::create_directory_symlink(P("d1"), P("d0/link-to-folder"));
  fs::create_directory_symlink(P(""), P("d2/sub/loop"));
  fs::create_symlink(P("nowhere"), P("d3/dangling"));
  ASSERT_EQ(mkfifo(P("d3/pipe").c_str(), 0600), 0);

  for (bool hidden : {false, true}) {
    TFileFinderObj finder(root_.string(), true);
    finder.IncludeFolders = true;
    finder.IncludeHidden = hidden;
    ASSERT_TRUE(finder.Execute());
    const std::string notHidden = hidden ? "" : " -not -path '*/.*'";
    const auto files = Find("-xtype f" + notHidden);
    const auto folders = Find("-type d" + notHidden);
    // Each dN holds seven files, three hidden (.hidden/inside.txt, sub/.dotfile, ..twodots): 4 × 4
    // visible plus top.bin plus link-to-file give 18, and 28 plus those two give 30; the dangling
    // link and the pipe are no regular files under -xtype f.
    EXPECT_EQ(files.size(), hidden ? 30u : 18u);
    // Each dN has six folders (itself, sub, deeper, deepest, .hidden, emptyN), one hidden, giving
    // 20 or 24; link-to-folder and loop are links under -type d, so the finder may list neither
    // nor anything reached through them.
    EXPECT_EQ(folders.size(), hidden ? 24u : 20u);
    EXPECT_EQ(AsSet(finder.FileList), files) << hidden;
    EXPECT_EQ(AsSet(finder.FolderList), folders) << hidden;
    // Each listed path has exactly one record.
    EXPECT_EQ(finder.FileList.size(), finder.FileRecs.size());
    EXPECT_EQ(finder.FolderList.size(), finder.FolderRecs.size());
  }
}

TEST_F(FinderTest, DefaultsSkipHiddenAndReportFiles) {
  Write("a/1.txt", "1");
  Write("a/b/2.txt", "22");
  Write("a/.h/3.txt", "333");
  // A start folder that does not exist makes Execute return false.
  EXPECT_FALSE(TFileFinderObj(P("x"), true).Execute());

  TFileFinderObj finder(P("a"), true);
  ASSERT_TRUE(finder.Execute());
  EXPECT_EQ(AsSet(finder.FileList), (std::set<std::string>{P("a/1.txt"), P("a/b/2.txt")}));
  EXPECT_TRUE(finder.FolderList.empty());
  // Defaults list files only and skip hidden ones: 1 + 2 bytes, the 3-byte file under .h left out.
  EXPECT_EQ(finder.TotalSize, 3);

  // A second run adds to what the first found.
  ASSERT_TRUE(finder.Execute());
  // Nothing is cleared between runs: the two files are listed twice, giving 4 entries and 3 + 3 =
  // 6 bytes.
  EXPECT_EQ(finder.FileList.size(), 4u);
  EXPECT_EQ(finder.TotalSize, 6);

  // Non-recursive, so a/b is not entered; the trailing slash still yields paths with a single
  // separator.
  TFileFinderObj flat(P("a") + "/", false);
  ASSERT_TRUE(flat.Execute());
  EXPECT_EQ(flat.FileList, (TStrArray{P("a/1.txt")}));

  // Only folders: files are still searched and counted as such.
  TFileFinderObj folders(P("a"), true);
  folders.IncludeFiles = false;
  folders.IncludeFolders = true;
  folders.IncludeHidden = true;
  int32_t lastFiles = -1, lastSearched = -1, lastFolders = -1;
  folders.OnEntry = [&](TFileFinderObj&, const std::string&, const std::string&, int32_t found,
                        int32_t searched, int32_t foldersFound, int32_t) {
    lastFiles = found;
    lastSearched = searched;
    lastFolders = foldersFound;
  };
  ASSERT_TRUE(folders.Execute());
  EXPECT_EQ(AsSet(folders.FolderList), (std::set<std::string>{P("a/b"), P("a/.h")}));
  EXPECT_TRUE(folders.FileList.empty());
  EXPECT_EQ(lastFiles, 0);
  // All three files count as searched, 3.txt included since hidden entries are on, while found
  // stays 0 because files are excluded.
  EXPECT_EQ(lastSearched, 3);
  EXPECT_EQ(lastFolders, 2);
}

TEST_F(FinderTest, EventsArePreOrderWithCounters) {
  Write("r/a/f.txt", "abc");
  TFileFinderObj finder(P("r"), true);
  finder.IncludeFolders = true;
  std::vector<std::string> log;
  auto counts = [](int32_t a, int32_t b, int32_t c, int32_t d) {
    return " " + std::to_string(a) + std::to_string(b) + std::to_string(c) + std::to_string(d);
  };
  // cut is the length of the test folder's prefix, so logged paths start at r.
  const size_t cut = P("").size();
  auto rel = [&](const std::string& p) { return p.substr(cut); };
  finder.OnFolderSearch = [&](TFileFinderObj&, const std::string& f, int32_t a, int32_t b,
                              int32_t c, int32_t d) {
    log.push_back("search " + rel(f) + counts(a, b, c, d));
  };
  finder.OnFound = [&](TFileFinderObj&, const std::string& p, int32_t a, int32_t b, int32_t c,
                       int32_t d, bool isFolder) {
    log.push_back(std::string(isFolder ? "folder " : "file ") + rel(p) + counts(a, b, c, d));
  };
  finder.OnFoundWithDetails = [&](TFileFinderObj&, const std::string&, int64_t size, int64_t total,
                                  int32_t, int32_t, int32_t, int32_t, bool isFolder, double) {
    // A folder's own size depends on the file system.
    log.push_back("details " + (isFolder ? "-" : std::to_string(size)) + "/" +
                  std::to_string(total));
  };
  finder.OnFoundWithSearchRec = [&](TFileFinderObj&, const std::string&, const TSearchRec& rec,
                                    int64_t, int32_t, int32_t, int32_t, int32_t, bool isFolder) {
    log.push_back("rec " + rec.Name + ((rec.Attr & faDirectory) != 0 ? " dir" : "") +
                  (isFolder ? " folder" : ""));
  };
  finder.OnEntry = [&](TFileFinderObj&, const std::string& f, const std::string& p, int32_t a,
                       int32_t b, int32_t c, int32_t d) {
    log.push_back("entry " + rel(f) + " " + rel(p) + counts(a, b, c, d));
  };
  ASSERT_TRUE(finder.Execute());
  // Traced: the start folder's search is announced with every counter 0; folder a is reported
  // before its own search, each find firing OnFound, then OnFoundWithDetails, then
  // OnFoundWithSearchRec; OnEntry fires once a folder's search is done, inner folder first. The
  // counters read 0011 after a and 1111 after f.txt, and searched folders end with a slash while
  // found ones do not.
  const std::vector<std::string> expected = {
      "search r/ 0000",    "folder r/a 0011",  "details -/0",
      "rec a dir folder",  "search r/a/ 0011", "file r/a/f.txt 1111",
      "details 3/3",       "rec f.txt",        "entry r/a/ r/a/f.txt 1111",
      "entry r/ r/a 1111",
  };
  EXPECT_EQ(log, expected);
}

TEST_F(FinderTest, FiltersAndTextOnly) {
  Write("f/photo.jpg", "j");
  Write("f/Scan.JPG", "J");
  Write("f/report.pdf", "p");
  Write("f/notes.txt", "plain text\n");
  Write("f/blob.txt", std::string("bin\0ary", 7));
  TFileFinderObj finder(P("f"), true);
  finder.ExtensionFilter.SetCurrentExtensions("jpg,txt");
  ASSERT_TRUE(finder.Execute());
  // Extensions match regardless of case here, so Scan.JPG passes "jpg"; only report.pdf is left
  // out.
  EXPECT_EQ(AsSet(finder.FileList), (std::set<std::string>{P("f/photo.jpg"), P("f/Scan.JPG"),
                                                           P("f/notes.txt"), P("f/blob.txt")}));

  TFileFinderObj exact(P("f"), true);
  exact.UpperCaseExtensions = false;
  exact.ExtensionFilter.SetCurrentExtensions("jpg");
  exact.NameFilter.SetFilter("s*", false, false);
  ASSERT_TRUE(exact.Execute());
  // Of the jpg files only Scan.JPG passes the name filter "s*", so that single path remains.
  EXPECT_EQ(exact.FileList, (TStrArray{P("f/Scan.JPG")}));

  TFileFinderObj text(P("f"), true);
  text.ExtensionFilter.SetCurrentExtensions("txt");
  text.OnlyTextFiles = true;
  ASSERT_TRUE(text.Execute());
  // blob.txt holds a NUL byte and fails the text test.
  EXPECT_EQ(text.FileList, (TStrArray{P("f/notes.txt")}));
}

TEST_F(FinderTest, UnreadableFileFailsTheTextTestWithoutEndingTheSearch) {
  Write("f/notes.txt", "plain text\n");
  Write("f/z/later.txt", "more text\n");
  // Reading fails with an I/O error even for root, whose rights a mode would not limit.
  fs::create_symlink("/proc/self/mem", P("f/m.txt"));
  TFileFinderObj text(P("f"), true);
  text.OnlyTextFiles = true;
  ASSERT_TRUE(text.Execute());
  // m.txt is dropped, while later.txt, in a folder searched afterwards, is still found.
  EXPECT_EQ(AsSet(text.FileList), (std::set<std::string>{P("f/notes.txt"), P("f/z/later.txt")}));
}

TEST_F(FinderTest, RecordsAndSorting) {
  Write("s/b/z.txt", "1");
  Write("s/b/Y.tar.gz", "4444");
  Write("s/a/x.txt", "22");
  Write("s/a/.profile", "333");
  Write("s/w.txt", "55555");
  const char* oldTz = getenv("TZ");
  const std::string savedTz = oldTz ? oldTz : "";
  // Date is taken in local time, so TZ is forced to UTC around Execute and restored right after
  // it.
  setenv("TZ", "UTC", 1);
  tzset();
  // 2020-01-02 03:04:05 UTC, and one day later for the next file.
  const time_t base = 1577934245;
  int k = 0;
  for (const char* f : {"s/b/z.txt", "s/b/Y.tar.gz", "s/a/x.txt", "s/a/.profile", "s/w.txt"}) {
    // Access time stays at base; modification time moves one day per file in list order, so z.txt
    // is oldest and w.txt newest.
    const timespec times[2] = {{base, 0}, {base + 86400 * k++, 0}};
    utimensat(AT_FDCWD, P(f).c_str(), times, 0);
  }

  TFileFinderObj byName(P("s"), true);
  byName.IncludeHidden = true;
  byName.SortByName = true;
  ASSERT_TRUE(byName.Execute());
  if (oldTz)
    setenv("TZ", savedTz.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  // Files stay grouped by folder (s/ before s/a/ before s/b/) and are ordered by name within each.
  EXPECT_EQ(byName.FileList, (TStrArray{P("s/w.txt"), P("s/a/.profile"), P("s/a/x.txt"),
                                        P("s/b/Y.tar.gz"), P("s/b/z.txt")}));
  const TAdvandedFileRec& y = byName.FileRecs[3];
  EXPECT_EQ(y.FullPath, P("s/b/Y.tar.gz"));
  EXPECT_EQ(y.Folder, P("s/b/"));
  // Name drops only the last extension; for .profile the whole name is the extension, so its Name
  // is empty.
  EXPECT_EQ(y.Name, "Y.tar");
  EXPECT_EQ(y.Size, 4);
  // Date is whole days plus the time of day as a fraction, here 11045 of 86400 seconds.
  EXPECT_DOUBLE_EQ(y.Date, 43833 + (3 * 3600 + 4 * 60 + 5) / 86400.0);
  EXPECT_EQ(byName.FileRecs[1].Name, "");

  TFileFinderObj bySize(P("s"), true);
  bySize.IncludeHidden = true;
  bySize.SortBySize = true;
  bySize.SortByFolder = false;
  bySize.SortAscending = false;
  ASSERT_TRUE(bySize.Execute());
  // Descending size with folder grouping off: 5, 4, 3, 2 and 1 bytes.
  EXPECT_EQ(bySize.FileList, (TStrArray{P("s/w.txt"), P("s/b/Y.tar.gz"), P("s/a/.profile"),
                                        P("s/a/x.txt"), P("s/b/z.txt")}));

  TFileFinderObj byDate(P("s"), true);
  byDate.SortByDate = true;
  byDate.SortByFolder = false;
  ASSERT_TRUE(byDate.Execute());
  // Ascending modification time; .profile is absent because hidden files are skipped by default.
  EXPECT_EQ(byDate.FileList,
            (TStrArray{P("s/b/z.txt"), P("s/b/Y.tar.gz"), P("s/a/x.txt"), P("s/w.txt")}));

  // Case-sensitive on both tests; sub-folders count.
  Write("data/a.png", "");
  Write("data/deep/b.png", "");
  Write("data/c.PNG", "");
  TFileFinderObj files(P("data"), true);
  ASSERT_TRUE(files.Execute());
  // Folder and extension both compare with case, so "PNG" finds only c.PNG and "DATA/" finds
  // nothing.
  EXPECT_TRUE(files.GetFilesInFolder(P("data/"), "PNG").size() == 1);
  EXPECT_EQ(AsSet(files.GetFilesInFolder(P("data/"), "png")),
            (std::set<std::string>{P("data/a.png"), P("data/deep/b.png")}));
  EXPECT_TRUE(files.GetFilesInFolder(P("DATA/"), "png").empty());
}

TEST_F(FinderTest, AbortStopsTheSearch) {
  for (int i = 0; i < 20; ++i)
    Write("many/sub" + std::to_string(i % 3) + "/" + std::to_string(i), "");
  TFileFinderObj finder(P("many"), true);
  int searchesAfterAbort = 0;
  finder.OnFound = [](TFileFinderObj& sender, const std::string&, int32_t, int32_t, int32_t,
                      int32_t, bool) { sender.Aborted = true; };
  finder.OnFolderSearch = [&](TFileFinderObj& sender, const std::string&, int32_t, int32_t, int32_t,
                              int32_t) { searchesAfterAbort += sender.Aborted; };
  EXPECT_TRUE(finder.Execute());
  // OnFound sets Aborted at the first file, so only that file is kept and no further folder search
  // starts.
  EXPECT_EQ(finder.FileList.size(), 1u);
  EXPECT_EQ(searchesAfterAbort, 0);
  EXPECT_TRUE(finder.Aborted);
  // Execute resets the flag.
  finder.OnFound = nullptr;
  EXPECT_TRUE(finder.Execute());
  // The earlier result stays: 1 plus all 20 files gives 21.
  EXPECT_EQ(finder.FileList.size(), 21u);
}
