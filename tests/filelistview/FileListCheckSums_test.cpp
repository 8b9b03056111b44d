/*
 * Checks how the checksum columns of the file list view turn into work. Shown columns map to
 * algorithm slots in display order, and file sizes fall into bands. BuildCheckSumJobs picks items
 * from a start index, orders them by band with visible rows first, and appends records.
 * ComputeCheckSumJob fills a job's empty slots and MoveCheckSumJob copies them back into the
 * records. With threads off, the setters and StartCheckSumReader run all of this at once, and the
 * results are compared with CalcFileHash, coreutils, python's zlib and a bitwise CRC.
 */
#include "filelistview/FileListCheckSums.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/PythonJudge.h"
#include "common/TempFolder.h"
#include "filelistview/KelmFileListView.h"
#include "foundation/KelmBasic.h"
#include "hashes/KelmCalcHash.h"

namespace fs = std::filesystem;

namespace {

// All eight checksum column types, in the order of the slots 0 to 7 that they fill.
const std::vector<TFileListViewColumnType> kAllCheckSumColumns = {
    flvColCheckSumMD5,      flvColCheckSumCRC32,    flvColCheckSumCRC32B,   flvColCheckSumSHA1,
    flvColCheckSumSHA2_224, flvColCheckSumSHA2_256, flvColCheckSumSHA2_384, flvColCheckSumSHA2_512};

// An item of a file as adding makes it, its size from the file system.
TFileListViewItem FileItem(const std::string& APath) {
  TFileListViewItem item;
  item.FileName = APath;
  item.Name = fs::path(APath).filename().string();
  // The error_code form does not throw, and a failed size lookup ends as size 0.
  std::error_code ec;
  item.Size = static_cast<int64_t>(fs::file_size(APath, ec));
  if (ec) item.Size = 0;
  return item;
}

TFileListViewItem SizedItem(const std::string& AName, int64_t ASize) {
  TFileListViewItem item;
  // The path leads nowhere, so these items serve tests that build jobs and never compute them.
  item.FileName = "/nowhere/" + AName;
  item.Name = AName;
  item.Size = ASize;
  return item;
}

// File names in job order, for comparing orders.
std::vector<std::string> JobNames(const TFileListViewCheckSumTempInfoArray& AJobs) {
  std::vector<std::string> names;
  for (const auto& job : AJobs) names.push_back(fs::path(job.FileName).filename().string());
  return names;
}

// Pairs of an algorithm number, as CalcFileHash takes it, and the record slot it fills; the second
// set adds slot 3 after slot 0.
const TFileListViewCheckSumAlgorithms kMD5 = {{5003, 0}};
const TFileListViewCheckSumAlgorithms kMD5SHA1 = {{5003, 0}, {7001, 3}};

// A state showing the given columns after Name, with the checksum reading on.
class TCheckSumState : public TFileListViewState {
 public:
  // Counts Repaint calls so a test can see that filled results ask for a repaint.
  int Repaints = 0;

 protected:
  void Repaint() override { ++Repaints; }
};

}  // namespace

// ==== Algorithms and bands

TEST(FileListCheckSumJobs, AlgorithmsFollowTheShownColumnsInDisplayOrder) {
  TFileListViewState s;
  // A default state shows no checksum column, so the list is empty.
  EXPECT_TRUE(CheckSumAlgorithmsOfColumns(s.ColumnInfos, s.VisibleColumns).empty());
  s.SetVisibleColumnTypes({flvColName, flvColCheckSumSHA1, flvColSize, flvColCheckSumMD5,
                           flvColCheckSumCRC32B});
  // Display order, not slot order: SHA-1, MD5 and CRC32B give slots 3, 0 and 2, and the size
  // column between them adds nothing.
  EXPECT_EQ(CheckSumAlgorithmsOfColumns(s.ColumnInfos, s.VisibleColumns),
            (TFileListViewCheckSumAlgorithms{{7001, 3}, {5003, 0}, {2002, 2}}));
  // The whole slot table, and a stray index that names no info.
  std::vector<TFileListViewColumnType> all = kAllCheckSumColumns;
  s.SetVisibleColumnTypes(all);
  // Index 1000 names no column info and is skipped.
  s.VisibleColumns.push_back(1000);
  EXPECT_EQ(CheckSumAlgorithmsOfColumns(s.ColumnInfos, s.VisibleColumns),
            (TFileListViewCheckSumAlgorithms{{5003, 0},
                                             {2001, 1},
                                             {2002, 2},
                                             {7001, 3},
                                             {7002, 4},
                                             {7003, 5},
                                             {7004, 6},
                                             {7005, 7}}));
  EXPECT_EQ(CheckSumSlotOfColumn(flvColSize), -1);
}

TEST(FileListCheckSumJobs, SizeBandsAreHalfOpen) {
  const std::pair<int64_t, int32_t> cases[] = {
      {-1, -1},         {std::numeric_limits<int64_t>::min(), -1},
      {0, 0},           {50, 0},
      {99999, 0},       {100000, 1},
      {999999, 1},      {1000000, 2},
      {9999999, 2},     {10000000, 3},
      {99999999, 3},    {100000000, 4},
      {499999999, 4},   {500000000, 5},
      {999999999, 5},   {1000000000, 6},
      {2000000000, 6},  {std::numeric_limits<int64_t>::max(), 6}};
  // Each bound belongs to the band above it, so 99999 is band 0 and 100000 band 1. Every negative
  // size is -1, and 1000000000 and up all fall in 6.
  for (const auto& [size, band] : cases) EXPECT_EQ(CheckSumSizeBand(size), band) << size;
}

TEST(FileListCheckSumJobs, StartItemIsTheRunWithoutRecordsAtTheEnd) {
  TFileListViewItems items(5);
  EXPECT_EQ(FindCheckSumStartIndex({}, true), -1);
  EXPECT_EQ(FindCheckSumStartIndex(items, false), 0);
  items[1].CheckSumInfoIndex = 0;
  // The start is the item after the last one holding a record: item 1 holds one, so the start is
  // 2.
  EXPECT_EQ(FindCheckSumStartIndex(items, false), 2);
  // With true the records are ignored, and any non-empty list starts at 0.
  EXPECT_EQ(FindCheckSumStartIndex(items, true), 0);
  items[4].CheckSumInfoIndex = 1;
  // The last item holds a record, so no run is left.
  EXPECT_EQ(FindCheckSumStartIndex(items, false), -1);
  EXPECT_EQ(FindCheckSumStartIndex(items, true), 0);
}

// ==== The job builder

TEST(FileListCheckSumJobs, SmallFilesFirstFromSparseFiles) {
  const TTempFolder folder;
  TFileListViewItems items;
  const std::pair<const char*, int64_t> files[] = {
      {"50B", 50}, {"2GB", 2000000000}, {"700MB", 700000000}, {"100000B", 100000}, {"1e9", 1000000000}};
  for (const auto& [name, size] : files) {
    WriteBytes(folder / name, "");
    // truncate grows the empty file to the size without writing any bytes.
    ASSERT_EQ(::truncate((folder / name).c_str(), size), 0);
    items.push_back(FileItem(folder / name));
  }
  TFileListViewCheckSumInfos infos;
  const auto jobs = BuildCheckSumJobs(items, infos, kMD5, 0);
  // The bands are 0, 1, 5, 6 and 6; the two band-6 files keep their list order, 2GB before 1e9.
  EXPECT_EQ(JobNames(jobs), (std::vector<std::string>{"50B", "100000B", "700MB", "2GB", "1e9"}));
  // Every item got a new record, in the order of its job.
  ASSERT_EQ(infos.size(), 5u);
  for (size_t j = 0; j < jobs.size(); ++j) {
    EXPECT_EQ(jobs[j].InfoIndex, static_cast<int32_t>(j));
    EXPECT_FALSE(jobs[j].Done);
  }
  // The 2GB item is fourth in job order, so its record is 3.
  EXPECT_EQ(items[1].CheckSumInfoIndex, 3);
}

TEST(FileListCheckSumJobs, OnlyMissingChecksumsMakeJobs) {
  TFileListViewItems items = {SizedItem("a", 10), SizedItem("b", 10), SizedItem("c", 10)};
  TFileListViewCheckSumInfos infos;
  ASSERT_EQ(BuildCheckSumJobs(items, infos, kMD5, 0).size(), 3u);
  infos[0].CheckSums[0] = "MD5-A";
  infos[1].CheckSums[0] = "MD5-B";
  infos[2].CheckSums[0] = "MD5-C";
  infos[2].CheckSums[3] = "SHA1-C";
  // Records holding the chosen checksum: no job, no new record.
  EXPECT_TRUE(BuildCheckSumJobs(items, infos, kMD5, 0).empty());
  EXPECT_EQ(infos.size(), 3u);
  // SHA-1 shown as well: a job per record that lacks it, carrying its MD5.
  const auto jobs = BuildCheckSumJobs(items, infos, kMD5SHA1, 0);
  ASSERT_EQ(JobNames(jobs), (std::vector<std::string>{"a", "b"}));
  // The job starts from its record's texts, with MD5 filled and SHA-1 empty, and points at record
  // 1 instead of a new one.
  EXPECT_EQ(jobs[1].CheckSums[0], "MD5-B");
  EXPECT_EQ(jobs[1].CheckSums[3], "");
  EXPECT_EQ(jobs[1].InfoIndex, 1);
  EXPECT_EQ(infos.size(), 3u);
}

TEST(FileListCheckSumJobs, FoldersNegativeSizesAndStrayIndices) {
  TFileListViewItems items = {SizedItem("negative", -1), SizedItem("folder", 5000),
                              SizedItem("stray", 20), SizedItem("file", 10)};
  items[1].IsFolder = true;
  items[2].CheckSumInfoIndex = 7;  // names no record
  TFileListViewCheckSumInfos infos;
  const auto jobs = BuildCheckSumJobs(items, infos, kMD5, 0);
  // The negative size and the folder are passed over and keep no record. stray's index 7 names no
  // record, so it gets a new one, 0, and file gets 1.
  EXPECT_EQ(JobNames(jobs), (std::vector<std::string>{"stray", "file"}));
  EXPECT_EQ(items[0].CheckSumInfoIndex, flvInfoNone);
  EXPECT_EQ(items[1].CheckSumInfoIndex, flvInfoNone);
  EXPECT_EQ(items[2].CheckSumInfoIndex, 0);
  EXPECT_EQ(infos.size(), 2u);
  // No algorithm or no start: nothing.
  EXPECT_TRUE(BuildCheckSumJobs(items, infos, {}, 0).empty());
  EXPECT_TRUE(BuildCheckSumJobs(items, infos, kMD5SHA1, -1).empty());
}

TEST(FileListCheckSumJobs, FromTheStartItemAndVisibleRowsFirstWithinEachBand) {
  TFileListViewItems items;
  for (int i = 0; i < 8; ++i)
    items.push_back(SizedItem(std::to_string(i), i % 2 == 0 ? 10 : 200000));
  // Even items are 10 bytes, band 0; odd items are 200000 bytes, band 1. From item 1, band 0 holds
  // 2, 4, 6 and band 1 holds 1, 3, 5, 7. The rows in view, 4 to 6, go first in each band, giving
  // 4, 6, 2 and then 5, 1, 3, 7.
  TFileListViewCheckSumInfos infos;
  // Rows 4 to 6 in view; items before the start item 1 are not looked at.
  EXPECT_EQ(JobNames(BuildCheckSumJobs(items, infos, kMD5, 1, 4, 6)),
            (std::vector<std::string>{"4", "6", "2", "5", "1", "3", "7"}));
  // Item 0 lies before the start and gets no record.
  EXPECT_EQ(items[0].CheckSumInfoIndex, flvInfoNone);
}

// ==== One job

TEST(FileListCheckSumJobs, AJobComputesOnlyItsEmptySlotsAndNeverRaises) {
  const TTempFolder folder;
  WriteBytes(folder / "abc", "abc");
  // The flag asks for an abort: false lets the job run, while true stops it with nothing computed.
  const std::atomic<bool> run{false}, stop{true};
  TFileListViewCheckSumTempInfo job;
  job.FileName = folder / "abc";
  job.CheckSums[0] = "KEPT";
  // A filled slot counts as done, so only slot 3 is computed and slot 0 keeps its text.
  ComputeCheckSumJob(job, kMD5SHA1, run);
  EXPECT_TRUE(job.Done);
  EXPECT_EQ(job.CheckSums[0], "KEPT");
  // Uppercase hex of SHA-1 over the three bytes abc.
  EXPECT_EQ(job.CheckSums[3], "A9993E364706816ABA3E25717850C26C9CD0D89D");

  // Aborted: not done, nothing computed.
  TFileListViewCheckSumTempInfo aborted;
  aborted.FileName = folder / "abc";
  ComputeCheckSumJob(aborted, kMD5SHA1, stop);
  EXPECT_FALSE(aborted.Done);
  EXPECT_EQ(aborted.CheckSums[0], "");

  // Vanished, or there but unreadable: empty and done.
  for (const char* name : {"gone", "locked"}) {
    const auto emptyAndDone = [&] {
      TFileListViewCheckSumTempInfo failed;
      failed.FileName = folder / name;
      ComputeCheckSumJob(failed, kMD5SHA1, run);
      return failed.Done && failed.CheckSums[0].empty() && failed.CheckSums[3].empty();
    };
    // locked exists with mode 000, while gone is never written.
    if (name == std::string("locked")) {
      WriteBytes(folder / name, "abc");
      fs::permissions(folder / name, fs::perms::none);
    }
    ExpectAsOtherUser(folder.Path(), emptyAndDone);
  }

  // Moved slot by slot; a record index outside the array is dropped.
  TFileListViewCheckSumInfos infos(1);
  // Slot 1 holds text the job does not cover, so the move must leave it alone.
  infos[0].CheckSums[1] = "OTHER";
  job.InfoIndex = 0;
  const std::string sha1 = job.CheckSums[3];
  TFileListViewCheckSumTempInfo stray = job;
  MoveCheckSumJob(job, kMD5SHA1, infos);
  EXPECT_EQ(infos[0].CheckSums[0], "KEPT");
  EXPECT_EQ(infos[0].CheckSums[1], "OTHER");
  EXPECT_EQ(infos[0].CheckSums[3], sha1);
  // Index 1 is past the one-record array; the move drops it without growing the array or touching
  // record 0.
  stray.InfoIndex = 1;
  MoveCheckSumJob(stray, kMD5SHA1, infos);
  EXPECT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0].CheckSums[3], sha1);
}

// ==== Without threads: computed at once

TEST(FileListCheckSumStarter, WithoutThreadsTheSetterFillsTheColumns) {
  const TTempFolder folder;
  WriteBytes(folder / "a.txt", "abc");
  WriteBytes(folder / "b.bin", std::string(70000, 'x'));
  TCheckSumState s;
  // With threads off the setters compute on the spot, so each step can be checked right after it.
  s.UseThreads = false;
  s.Items = {FileItem(folder / "a.txt"), FileItem(folder / "b.bin")};
  s.SetVisibleColumnTypes({flvColName, flvColCheckSumMD5});
  EXPECT_TRUE(s.CheckSumInfos.empty());  // reading still off
  s.SetReadOutCheckSums(true);
  ASSERT_EQ(s.CheckSumInfos.size(), 2u);
  for (const TFileListViewItem& item : s.Items)
    EXPECT_EQ(s.CheckSumInfos[item.CheckSumInfoIndex].CheckSums[0],
              CalcFileHash(item.FileName, 5003));
  // Filling the column asked for at least one repaint.
  EXPECT_GT(s.Repaints, 0);

  // Showing SHA-1 as well computes SHA-1 only: a changed MD5 text stays.
  s.CheckSumInfos[s.Items[0].CheckSumInfoIndex].CheckSums[0] = "KEPT";
  s.SetVisibleColumnTypes({flvColName, flvColCheckSumMD5, flvColCheckSumSHA1});
  EXPECT_EQ(s.CheckSumInfos[s.Items[0].CheckSumInfoIndex].CheckSums[0], "KEPT");
  EXPECT_EQ(s.CheckSumInfos[s.Items[0].CheckSumInfoIndex].CheckSums[3],
            CalcFileHash(folder / "a.txt", 7001));
  // SHA-1 went into the existing records, and no record was added.
  EXPECT_EQ(s.CheckSumInfos.size(), 2u);

  // Files added later: a start without the all-items flag takes the new tail only.
  WriteBytes(folder / "c.txt", "c");
  s.Items.push_back(FileItem(folder / "c.txt"));
  // Item 1 keeps its record, so the start without the flag is item 2, past the gap made here.
  s.CheckSumInfos[s.Items[1].CheckSumInfoIndex].CheckSums[3] = "";
  s.StartCheckSumReader(false);
  EXPECT_EQ(s.CheckSumInfos[s.Items[2].CheckSumInfoIndex].CheckSums[0],
            CalcFileHash(folder / "c.txt", 5003));
  EXPECT_EQ(s.CheckSumInfos[s.Items[1].CheckSumInfoIndex].CheckSums[3], "");
  // From the first item it is found again.
  s.StartCheckSumReader(true);
  EXPECT_EQ(s.CheckSumInfos[s.Items[1].CheckSumInfoIndex].CheckSums[3],
            CalcFileHash(folder / "b.bin", 7001));
}

TEST(FileListCheckSumStarter, ARunningReaderGetsARestartRequest) {
  TCheckSumState s;
  s.Items = {SizedItem("a", 1)};
  s.SetVisibleColumnTypes({flvColName, flvColCheckSumMD5});
  // Running is set by hand, so the call only marks Restart and builds no record.
  s.Readers[flvReaderCheckSums].Running = true;
  s.StartCheckSumReader(true);
  EXPECT_TRUE(s.Readers[flvReaderCheckSums].Restart);
  EXPECT_TRUE(s.CheckSumInfos.empty());
  // Nothing to do: the request is cleared.
  s.Readers[flvReaderCheckSums].Running = false;
  // With only Name shown there is no algorithm, so the next call clears the request.
  s.SetVisibleColumnTypes({flvColName});
  s.StartCheckSumReader(true);
  EXPECT_FALSE(s.Readers[flvReaderCheckSums].Restart);
}

// ==== Outside judges: coreutils and python3

TEST(FileListCheckSumStarter, EveryColumnAgreesWithOutsideTools) {
  const TTempFolder folder;
  std::string data;
  // 65537 bytes of a fixed pattern; chunk takes 65536 of them and chunk+1 takes all, so the two
  // files differ by one byte.
  for (int i = 0; i < 65537; ++i) data += static_cast<char>((i * 131 + i / 7) & 0xFF);
  const std::vector<std::pair<std::string, std::string>> files = {
      {"empty", ""}, {"one", "1"}, {"abc.txt", "abc"}, {"chunk", data.substr(0, 65536)},
      {"chunk+1", data}, {"with space", "The quick brown fox"}};
  std::string pathLines;
  for (const auto& [name, content] : files) {
    WriteBytes(folder / name, content);
    pathLines += (folder / name) + "\n";
  }
  // A folder item and an unreadable file stay empty.
  fs::create_directory(folder / "sub");
  WriteBytes(folder / "locked", "secret");
  // Mode 000, so only root can read the file.
  fs::permissions(folder / "locked", fs::perms::none);

  // The columns shown first, then the folder added: the checksums come with adding.
  TCheckSumState s;
  s.UseThreads = false;
  s.AddFolders = true;
  std::vector<TFileListViewColumnType> shown = {flvColName};
  shown.insert(shown.end(), kAllCheckSumColumns.begin(), kAllCheckSumColumns.end());
  s.SetVisibleColumnTypes(shown);
  s.SetReadOutCheckSums(true);
  int32_t doneEvents = 0;
  s.OnReadingOutDone = [&](TFileListView*) { ++doneEvents; };
  s.AddFolderEx(folder.Path(), false, true);
  // Six files, the folder sub and locked.
  ASSERT_EQ(s.Items.size(), files.size() + 2);
  EXPECT_EQ(doneEvents, 0);  // adding raises no end of reading in this mode
  // ADD_FAILURE marks the test failed but returns item 0 so the checks go on.
  const auto itemNamed = [&](const std::string& AName) {
    for (size_t i = 0; i < s.Items.size(); ++i)
      if (s.Items[i].Name == AName) return i;
    ADD_FAILURE() << "no item " << AName;
    return size_t(0);
  };
  const auto cell = [&](size_t AFile, int32_t ASlot) {
    const int32_t index = s.Items[itemNamed(files[AFile].first)].CheckSumInfoIndex;
    // (none) stands for an item without a record, so a missing record shows as a mismatch rather
    // than a bad index.
    return index < 0 ? std::string("(none)") : s.CheckSumInfos[index].CheckSums[ASlot];
  };
  const std::pair<const char*, int32_t> tools[] = {{"md5sum", 0},    {"sha1sum", 3},
                                                   {"sha224sum", 4}, {"sha256sum", 5},
                                                   {"sha384sum", 6}, {"sha512sum", 7}};
  for (const auto& [tool, slot] : tools)
    for (size_t i = 0; i < files.size(); ++i) {
      const std::string out =
          CommandOutput(std::string(tool) + " < '" + (folder / files[i].first) + "'");
      // The tools print lowercase hex and then the name; the first word, upper-cased, must equal
      // the column.
      EXPECT_EQ(cell(i, slot), ASCIIUpperCase(out.substr(0, out.find(' '))))
          << tool << " " << files[i].first;
    }

  // CRC32B is zlib's CRC-32; CRC32 is CRC-32/BZIP2 with its four bytes reversed.
  const char* script = R"(import sys, zlib
def crc32_bzip2(data):
    crc = 0xFFFFFFFF
    for b in data:
        crc ^= b << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7) if crc & 0x80000000 else (crc << 1)
            crc &= 0xFFFFFFFF
    return crc ^ 0xFFFFFFFF
for f in sys.stdin.read().splitlines():
    d = open(f, 'rb').read()
    print('%08X' % zlib.crc32(d), crc32_bzip2(d).to_bytes(4, 'big')[::-1].hex().upper())
)";
  // Each output line holds the CRC32B value first and the CRC32 value second, in the order the
  // words are read below.
  const auto lines = python_judge::Lines(python_judge::RunPython(script, pathLines));
  ASSERT_EQ(lines.size(), files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    std::istringstream words(lines[i]);
    std::string crc32b, crc32;
    words >> crc32b >> crc32;
    EXPECT_EQ(cell(i, 2), crc32b) << files[i].first;
    EXPECT_EQ(cell(i, 1), crc32) << files[i].first;
  }

  EXPECT_EQ(s.Items[itemNamed("sub")].CheckSumInfoIndex, flvInfoNone);
  // The unreadable file still gets a record, and every one of its slots must stay empty.
  const int32_t locked = s.Items[itemNamed("locked")].CheckSumInfoIndex;
  if (geteuid() != 0)  // root reads it
    for (int32_t slot = 0; slot < FileListCheckSumSlotCount; ++slot)
      EXPECT_EQ(s.CheckSumInfos[locked].CheckSums[slot], "") << slot;
}
