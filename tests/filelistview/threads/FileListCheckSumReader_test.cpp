// The checksum reader on its thread, with a double checksum function and a
// clock the tests move, and with the real one over made files.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "common/TempFolder.h"
#include "common/TestApp.h"
#include "filelistview/FileListCheckSums.h"
#include "filelistview/threads/ReaderTestSupport.h"
#include "hashes/KelmCalcHash.h"

namespace fs = std::filesystem;

namespace {

using reader_test::Paths;
using reader_test::RunUntilReadersEnd;
using reader_test::TGate;
using reader_test::TTestClock;

// One call of the checksum function: the file's name and the identifiers asked.
struct TCall {
  std::string Name;
  std::vector<int32_t> Ids;
  bool operator==(const TCall&) const = default;
};

// The view's state with the checksum reading on. The double gives "<id>:<name>"
// for every identifier; a name holding "throw" raises, one holding "gone"
// gives empty texts as a vanished file does.
class TCheckSumThreadState : public reader_test::TVisibleRowsState {
 public:
  TCheckSumThreadState() {
    ReaderClock = Clock.Function();
    OnReadingOutDone = [this](TFileListView*) { ++DoneEvents; };
    OnReadingOutStatus = [this](TFileListView*, int32_t ACurrent, int32_t,
                                const TFileListViewReadingOutStatusInfoArray&) {
      int32_t filled = 0;
      for (const TFileListViewCheckSumInfo& info : CheckSumInfos) filled += !info.CheckSums[0].empty();
      Batches.push_back({ACurrent, filled});
    };
    ReadFuncs.CheckSums = [this](const std::string& AFileName, const std::vector<int32_t>& AIds,
                                 const std::atomic<bool>&) {
      const std::string name = fs::path(AFileName).filename().string();
      const bool first = Calls.fetch_add(1) == 0;
      if (first && Gate) Gate->Pass();
      {
        std::lock_guard<std::mutex> lock(CallLock);
        CallLog.push_back({name, AIds});
      }
      Clock.Milliseconds += StepMilliseconds;
      if (name.find("throw") != std::string::npos) throw std::runtime_error("unreadable");
      std::vector<std::string> texts;
      for (int32_t id : AIds)
        texts.push_back(name.find("gone") != std::string::npos ? ""
                                                              : std::to_string(id) + ":" + name);
      return texts;
    };
  }
  ~TCheckSumThreadState() override {
    if (Gate) Gate->Open();
    StopReaders();
  }

  void Show(const std::vector<TFileListViewColumnType>& AColumns) {
    std::vector<TFileListViewColumnType> shown = {flvColName};
    shown.insert(shown.end(), AColumns.begin(), AColumns.end());
    SetVisibleColumnTypes(shown);
    SetReadOutCheckSums(true);
  }
  void Add(const std::vector<std::string>& APaths, const std::vector<int64_t>& ASizes = {}) {
    reader_test::AddItems(*this, APaths, ASizes);
  }
  std::vector<TCall> Log() {
    std::lock_guard<std::mutex> lock(CallLock);
    return CallLog;
  }
  std::vector<std::string> LoggedNames() {
    std::vector<std::string> names;
    for (const TCall& call : Log()) names.push_back(call.Name);
    return names;
  }
  std::string Cell(int32_t AItem, int32_t ASlot) const {
    const int32_t index = Items[static_cast<size_t>(AItem)].CheckSumInfoIndex;
    return index < 0 ? "(none)" : CheckSumInfos[static_cast<size_t>(index)].CheckSums[ASlot];
  }

  TTestClock Clock;
  int64_t StepMilliseconds = 1000;
  TGate* Gate = nullptr;
  std::atomic<int32_t> Calls{0};
  std::mutex CallLock;
  std::vector<TCall> CallLog;
  int32_t DoneEvents = 0;
  std::vector<std::pair<int32_t, int32_t>> Batches;  // job reached, records filled
};

}  // namespace

TEST(FileListCheckSumReader, TheClockAfterEveryJobAndOnlyNewJobsPerBatch) {
  test_app::Ensure<QCoreApplication>();
  struct TCase {
    int64_t Step;
    int Jobs;
    std::vector<std::pair<int32_t, int32_t>> Batches;
  };
  const TCase cases[] = {
      {1000, 1, {{1, 1}}},                  // nothing before the end
      {2000, 3, {{1, 1}, {2, 2}, {3, 3}}},  // after every job, none left for the end
      {700, 5, {{3, 3}, {5, 5}}},           // job 2 at 2.1 s, then the rest at the end
  };
  for (const TCase& c : cases) {
    TCheckSumThreadState s;
    s.StepMilliseconds = c.Step;
    s.Show({flvColCheckSumMD5});
    s.DoneEvents = 0;
    s.Add(Paths("f", c.Jobs));
    RunUntilReadersEnd(s);
    EXPECT_EQ(s.Batches, c.Batches) << c.Step << " ms, " << c.Jobs << " jobs";
    EXPECT_EQ(s.DoneEvents, 1);
    for (int32_t i = 0; i < c.Jobs; ++i)
      EXPECT_EQ(s.Cell(i, 0), "5003:f" + std::to_string(i));
  }
}

TEST(FileListCheckSumReader, SmallFilesFirstThenOnlyTheNewColumn) {
  const TTempFolder folder;
  std::vector<std::string> paths;
  std::vector<int64_t> sizes;
  for (const auto& [name, size] : std::vector<std::pair<std::string, int64_t>>{
           {"50B", 50}, {"2GB", 2000000000}, {"700MB", 700000000}}) {
    WriteBytes(folder / name, "");
    ASSERT_EQ(::truncate((folder / name).c_str(), size), 0);
    paths.push_back(folder / name);
    sizes.push_back(static_cast<int64_t>(fs::file_size(folder / name)));
  }
  TCheckSumThreadState s;
  s.Show({flvColCheckSumMD5});
  s.Add(paths, sizes);
  RunUntilReadersEnd(s);
  EXPECT_EQ(s.Log(), (std::vector<TCall>{{"50B", {5003}}, {"700MB", {5003}}, {"2GB", {5003}}}));

  // SHA-1 shown as well: every item gets a job that computes SHA-1 only.
  s.CallLog.clear();
  s.Show({flvColCheckSumMD5, flvColCheckSumSHA1});
  RunUntilReadersEnd(s);
  EXPECT_EQ(s.Log(), (std::vector<TCall>{{"50B", {7001}}, {"700MB", {7001}}, {"2GB", {7001}}}));
  EXPECT_EQ(s.Cell(1, 0), "5003:2GB");
  EXPECT_EQ(s.Cell(1, 3), "7001:2GB");
  // Nothing missing: a start from the first item makes no job and no record.
  s.CallLog.clear();
  s.UpdateColumns(false, true, false);
  RunUntilReadersEnd(s);
  EXPECT_TRUE(s.Log().empty());
  EXPECT_EQ(s.CheckSumInfos.size(), 3u);
}

TEST(FileListCheckSumReader, VisibleRowsFirstWithinEachBand) {
  TCheckSumThreadState s;
  s.VisibleFirst = 2;
  s.VisibleLast = 3;
  s.Show({flvColCheckSumCRC32});
  s.Add(Paths("f", 5), {10, 10, 200000, 10, 10});
  RunUntilReadersEnd(s);
  EXPECT_EQ(s.LoggedNames(), (std::vector<std::string>{"f3", "f0", "f1", "f4", "f2"}));
}

TEST(FileListCheckSumReader, ARaisingOrUnreadableFileEndsWithTheDoneCall) {
  const TTempFolder folder;
  WriteBytes(folder / "a", "abc");
  WriteBytes(folder / "locked", "abc");
  fs::permissions(folder / "locked", fs::perms::none);
  TCheckSumThreadState s;
  // The real calculation, except that a name holding "throw" raises.
  s.ReadFuncs.CheckSums = [](const std::string& AFileName, const std::vector<int32_t>& AIds,
                             const std::atomic<bool>& AAbort) {
    if (AFileName.find("throw") != std::string::npos) throw std::runtime_error("unreadable");
    return CalcFileHashes(AFileName, AIds, AAbort);
  };
  s.Show({flvColCheckSumMD5, flvColCheckSumCRC32B});
  s.DoneEvents = 0;
  s.Add({folder / "throw", folder / "locked", folder / "a"});
  RunUntilReadersEnd(s);
  EXPECT_EQ(s.DoneEvents, 1);
  EXPECT_EQ(s.Cell(0, 0), "");
  if (geteuid() != 0) EXPECT_EQ(s.Cell(1, 0), "");  // root reads it
  EXPECT_EQ(s.Cell(2, 0), CalcFileHash(folder / "a", 5003));
  EXPECT_EQ(s.Cell(2, 2), CalcFileHash(folder / "a", 2002));
}

TEST(FileListCheckSumReader, AChecksumThatStaysEmptyEndsTheRestarts) {
  TGate gate;
  TCheckSumThreadState s;
  s.Gate = &gate;
  s.Show({flvColCheckSumMD5});
  s.DoneEvents = 0;
  s.Add({"/r/gone"});
  gate.AwaitArrival();
  s.Add({"/r/b"});  // a restart request
  EXPECT_TRUE(s.Readers[flvReaderCheckSums].Restart);
  gate.Open();
  RunUntilReadersEnd(s);
  // The restart from the first item tries the vanished file again, once.
  EXPECT_EQ(s.LoggedNames(), (std::vector<std::string>{"gone", "gone", "b"}));
  EXPECT_EQ(s.DoneEvents, 1);
  EXPECT_EQ(s.Cell(0, 0), "");
  EXPECT_EQ(s.Cell(1, 0), "5003:b");
}

TEST(FileListCheckSumReader, EmptyingTheListDropsTheFinishedJobs) {
  TGate gate;
  TCheckSumThreadState s;
  s.Gate = &gate;
  s.StepMilliseconds = 2000;
  s.Show({flvColCheckSumMD5});
  s.DoneEvents = 0;
  s.Add(Paths("f", 4));
  gate.AwaitArrival();
  reader_test::EmptyTheList(s);
  gate.Open();
  RunUntilReadersEnd(s);
  EXPECT_EQ(s.Calls, 1);  // stopped at its first batch
  EXPECT_TRUE(s.CheckSumInfos.empty());
  EXPECT_EQ(s.DoneEvents, 1);
}

TEST(FileListCheckSumReader, DestroyingTheViewMidHashStopsTheHash) {
  test_app::Ensure<QCoreApplication>();
  const TTempFolder folder;
  // Far too long to hash in the test's time: only the abort flag ends it.
  WriteBytes(folder / "huge", "");
  ASSERT_EQ(::truncate((folder / "huge").c_str(), int64_t(1) << 40), 0);
  auto s = std::make_unique<TCheckSumThreadState>();
  std::atomic<bool> inside{false};
  s->ReadFuncs.CheckSums = [&](const std::string& AFileName, const std::vector<int32_t>& AIds,
                               const std::atomic<bool>& AAbort) {
    inside = true;
    return CalcFileHashes(AFileName, AIds, AAbort);
  };
  s->Show({flvColCheckSumSHA2_512, flvColCheckSumMD5});
  s->Add({folder / "huge"}, {int64_t(1) << 40});
  while (!inside) std::this_thread::yield();
  EXPECT_FALSE(s->IsReadingOutDone());
  s.reset();
  EXPECT_EQ(TFileListReaderThread::LiveCount(), 0);
}

// ==== One pass over a file, stopped from another thread

namespace {

const std::vector<int32_t> kIds = {5003, 2001, 2002, 7001, 7002, 7003, 7004, 7005};

// Endless bytes; its AStopAt-th read waits until another thread has set the
// abort flag, then gives its chunk.
class TAbortingStream : public THashStream {
 public:
  TAbortingStream(int AStopAt, std::atomic<bool>& AAbort) : FStopAt(AStopAt), FAbort(AAbort) {}
  int64_t GetPosition() override { return 0; }
  int64_t GetSize() override { return int64_t(1) << 50; }
  int64_t Read(uint8_t* ABuffer, int64_t ACount) override {
    std::fill(ABuffer, ABuffer + ACount, 0xA5);
    if (++Reads == FStopAt) {
      std::thread setter([this] {
        std::lock_guard<std::mutex> lock(FLock);
        FAbort = true;
        FSet.notify_all();
      });
      std::unique_lock<std::mutex> lock(FLock);
      FSet.wait(lock, [this] { return FAbort.load(); });
      lock.unlock();
      setter.join();
    }
    return ACount;
  }
  int Reads = 0;

 private:
  const int FStopAt;
  std::atomic<bool>& FAbort;
  std::mutex FLock;
  std::condition_variable FSet;
};

}  // namespace

TEST(FileListCheckSumHashes, StopWithinOneChunkOfTheFlag) {
  for (int stopAt : {1, 3}) {
    std::atomic<bool> abort{false};
    TAbortingStream stream(stopAt, abort);
    EXPECT_EQ(CalcStreamHashes(&stream, kIds, abort),
              std::vector<std::string>(kIds.size()));
    // The chunk read when the flag was set is the last one.
    EXPECT_EQ(stream.Reads, stopAt);
  }

  // A real file far too long to be read in the test's time, hashed on a thread
  // of its own while this one sets the flag.
  const TTempFolder folder;
  const std::string path = folder / "sparse";
  WriteBytes(path, "");
  ASSERT_EQ(::truncate(path.c_str(), int64_t(1) << 40), 0);
  std::atomic<bool> abort{false};
  std::vector<std::string> texts{"not run"};
  std::thread hasher([&] { texts = CalcFileHashes(path, kIds, abort); });
  abort = true;
  hasher.join();
  EXPECT_EQ(texts, std::vector<std::string>(kIds.size()));
}
