// The reader threads, their starters and the view's steps around them, with
// double read functions and a clock the tests move: nothing here depends on
// how fast the machine is.
#include "filelistview/FileListReaders.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/TempFolder.h"
#include "common/TestApp.h"
#include "filelistview/threads/ReaderTestSupport.h"
#include "foundation/KelmBasic.h"
#include "foundation/KelmFileExtensions.h"

namespace {

using namespace std::chrono_literals;

size_t Sz(int32_t AIndex) { return static_cast<size_t>(AIndex); }

using reader_test::TGate;
using reader_test::TTestClock;

// The view's state with the steps the tests watch counted.
class TReaderState : public reader_test::TVisibleRowsState {
 public:
  TReaderState() {
    FSender = nullptr;
    ReaderClock = Clock.Function();
    OnReadingOutDone = [this](TFileListView*) { ++DoneEvents; };
    OnSortingDone = [this](TFileListView*) { ++Sorts; };
    OnReadingOutStatus = [this](TFileListView*, int32_t ACurrent, int32_t ACount,
                                const TFileListViewReadingOutStatusInfoArray&) {
      Progress.push_back({ACurrent, ACount});
    };
    // Text double: the file name as first characters; "throw" in a name raises.
    ReadFuncs.Text = [this](const std::string& AFileName, TFileListViewTextInfo& AInfo,
                            const std::atomic<bool>&) {
      const bool first = Reads.fetch_add(1) == 0;
      if (first && Gate) Gate->Pass();
      {
        std::lock_guard<std::mutex> lock(ReadLock);
        ReadNames.push_back(AFileName);
      }
      Clock.Milliseconds += StepMilliseconds;
      if (AFileName.find("throw") != std::string::npos) throw std::runtime_error("unreadable");
      AInfo.FirstChars = AFileName;
      AInfo.Lines = 1;
    };
  }
  ~TReaderState() override {
    // Readers still held in a read double would never end; the doubles and
    // the clock are members of this class.
    if (Gate) Gate->Open();
    StopReaders();
  }

  using TFileListViewState::StartReaders;

  // Switched on over an empty list, which already reports the end of reading.
  void ReadText() {
    SetReadOutTextInfo(true);
    DoneEvents = 0;
  }
  // Text reading over the paths, its reader held inside its first read.
  void AddHeld(TGate& AGate, const std::vector<std::string>& APaths) {
    Gate = &AGate;
    ReadText();
    Add(APaths);
    AGate.AwaitArrival();
  }

  void Add(const std::vector<std::string>& APaths) { reader_test::AddItems(*this, APaths); }
  std::vector<std::string> Names() {
    std::lock_guard<std::mutex> lock(ReadLock);
    return ReadNames;
  }

  TTestClock Clock;
  int64_t StepMilliseconds = 1000;
  TGate* Gate = nullptr;
  std::atomic<int32_t> Reads{0};
  std::mutex ReadLock;
  std::vector<std::string> ReadNames;
  int32_t DoneEvents = 0;
  int32_t Sorts = 0;
  std::vector<std::pair<int32_t, int32_t>> Progress;
};

using reader_test::RunUntilReadersEnd;

std::vector<std::string> Paths(const std::string& APrefix, int ACount) {
  return reader_test::Paths(APrefix, ACount, ".txt");
}

TEST(FileListReaders, OneJobAndBatchesOnlyAfterOddJobs) {
  test_app::Ensure<QCoreApplication>();
  // Per run: the clock step of a read, the jobs, and the progress of each batch.
  struct TCase {
    int64_t Step;
    int Jobs;
    std::vector<int32_t> Currents;
  };
  const TCase cases[] = {
      {1000, 1, {1}},           // nothing before the end, then the last batch
      {1000, 5, {2, 4, 5}},     // after jobs 1 and 3 (2 s each time), then the rest
      {700, 5, {4, 5}},         // job 1 comes at 1.4 s: too early; job 3 at 2.8 s
      {2000, 4, {2, 4}},        // the batch after the last job leaves nothing for the end
  };
  for (const TCase& c : cases) {
    TReaderState s;
    s.StepMilliseconds = c.Step;
    s.ReadText();
    s.Add(Paths("f", c.Jobs));
    RunUntilReadersEnd(s);
    std::vector<int32_t> currents;
    for (const auto& [current, count] : s.Progress) {
      currents.push_back(current);
      EXPECT_EQ(count, c.Jobs);
    }
    EXPECT_EQ(currents, c.Currents) << c.Step << " ms, " << c.Jobs << " jobs";
    EXPECT_EQ(s.DoneEvents, 1);
    for (size_t i = 0; i < s.TextInfos.size(); ++i) {
      EXPECT_TRUE(s.TextInfos[i].Read);
      EXPECT_EQ(s.TextInfos[i].FirstChars, s.Items[i].FileName);
      EXPECT_EQ(s.TextInfos[i].FileName, s.Items[i].FileName);
    }
  }
}

TEST(FileListReaders, ProgressSumsTheRunningReaders) {
  TReaderState s;
  s.DoReadingOutStatus();
  EXPECT_TRUE(s.Progress.empty());  // no reader running
  TFileListViewReadingOutStatusInfoArray entries;
  int32_t current = 0, count = 0;
  s.OnReadingOutStatus = [&](TFileListView*, int32_t ACurrent, int32_t ACount,
                             const TFileListViewReadingOutStatusInfoArray& AEntries) {
    current = ACurrent;
    count = ACount;
    entries = AEntries;
  };
  s.StrRes.StrAudioFiles = "Audio";
  s.StrRes.StrVideos = "Video";
  s.Readers[flvReaderVideo] = {true, false, false, 0, 3, 0};
  s.Readers[flvReaderAudio] = {true, false, false, 4, 10, 0};
  s.DoReadingOutStatus();
  EXPECT_EQ(current, 6);
  EXPECT_EQ(count, 13);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Caption, "Audio");
  EXPECT_EQ(entries[0].FileCurrent, 5);
  EXPECT_EQ(entries[1].Caption, "Video");
  EXPECT_EQ(entries[1].FileCurrent, 1);
  s.Readers = {};
}

TEST(FileListReaders, AddingWhileReadingRestartsOnTheUnreadItems) {
  TGate gate;
  TReaderState s;
  s.AddHeld(gate, Paths("a", 2));
  s.Add(Paths("b", 2));
  EXPECT_TRUE(s.Readers[flvReaderText].Restart);
  EXPECT_EQ(s.DoneEvents, 0);
  gate.Open();
  RunUntilReadersEnd(s);
  // Each file once: the second reader takes only what the first did not.
  EXPECT_EQ(s.Names(), (std::vector<std::string>{"/r/a0.txt", "/r/a1.txt", "/r/b0.txt", "/r/b1.txt"}));
  EXPECT_EQ(s.DoneEvents, 1);
  EXPECT_FALSE(s.Readers[flvReaderText].Restart);
  for (const TFileListViewTextInfo& info : s.TextInfos) EXPECT_TRUE(info.Read);
}

TEST(FileListReaders, RemovingSomeItemsStopsTheReaderAndReadsTheRestAgain) {
  TGate gate;
  TReaderState s;
  s.AddHeld(gate, Paths("f", 5));
  s.Items.erase(s.Items.begin() + 4);
  s.DeletionDone();
  EXPECT_TRUE(s.Readers[flvReaderText].Abort);
  gate.Open();
  RunUntilReadersEnd(s);
  // Jobs 0 and 1, a batch that passes the stop on, then a new reader from the first item.
  EXPECT_EQ(s.Names(), (std::vector<std::string>{"/r/f0.txt", "/r/f1.txt", "/r/f2.txt", "/r/f3.txt"}));
  ASSERT_EQ(s.TextInfos.size(), 5u);  // slots keep their indices
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(s.TextInfos[i].Read) << i;
  EXPECT_FALSE(s.TextInfos[4].Read);
  EXPECT_EQ(s.DoneEvents, 1);
  EXPECT_FALSE(s.Readers[flvReaderText].Abort);
}

TEST(FileListReaders, EmptyingTheListDropsTheBatchAndEndsReading) {
  TGate gate;
  TReaderState s;
  s.AddHeld(gate, Paths("f", 6));
  reader_test::EmptyTheList(s);
  gate.Open();
  RunUntilReadersEnd(s);
  EXPECT_EQ(s.Reads, 2);  // stopped at its first batch
  EXPECT_TRUE(s.TextInfos.empty());
  EXPECT_EQ(s.DoneEvents, 1);
  EXPECT_FALSE(s.Readers[flvReaderText].Restart);
}

TEST(FileListReaders, ABatchOfAnEmptiedAndRefilledListIsDropped) {
  TGate gate;
  TReaderState s;
  s.AddHeld(gate, Paths("old", 2));
  s.Items.clear();
  s.DeletionDone();
  s.Add(Paths("new", 2));  // the same slot indices 0 and 1
  gate.Open();
  RunUntilReadersEnd(s);
  ASSERT_EQ(s.TextInfos.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(s.TextInfos[i].FirstChars, "/r/new" + std::to_string(i) + ".txt");
    EXPECT_EQ(s.TextInfos[i].FileName, "/r/new" + std::to_string(i) + ".txt");
  }
  EXPECT_EQ(s.DoneEvents, 1);
}

TEST(FileListReaders, AFailingReadKeepsAnEmptyRecordAndTheDoneCallComes) {
  TReaderState s;
  s.ReadText();
  s.Add({"/r/a.txt", "/r/throw.txt", "/r/c.txt"});
  RunUntilReadersEnd(s);
  EXPECT_EQ(s.DoneEvents, 1);
  ASSERT_EQ(s.TextInfos.size(), 3u);
  for (const TFileListViewTextInfo& info : s.TextInfos) EXPECT_TRUE(info.Read);
  EXPECT_EQ(s.TextInfos[1].FirstChars, "");
  EXPECT_EQ(s.TextInfos[1].FileName, "/r/throw.txt");
  EXPECT_EQ(s.TextInfos[2].FirstChars, "/r/c.txt");
}

TEST(FileListReaders, ReadersRunBelowTheGuiThreadsPriority) {
  TReaderState s;
  std::atomic<int> readerNice{-100};
  s.ReadFuncs.Text = [&](const std::string&, TFileListViewTextInfo&, const std::atomic<bool>&) {
    readerNice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  };
  s.ReadText();
  s.Add({"/r/a.txt"});
  RunUntilReadersEnd(s);
  const int guiNice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  EXPECT_EQ(readerNice, std::min(guiNice + 10, 19));
}

TEST(FileListReaders, DestroyingTheViewMidRunStopsItsReaders) {
  test_app::Ensure<QCoreApplication>();
  auto s = std::make_unique<TReaderState>();
  // The text reader waits for the GUI thread with its first batch; the audio
  // reader is inside a read that only the abort flag ends.
  std::atomic<bool> audioInside{false};
  s->ReadFuncs.Audio = [&](const std::string&, TFileListViewAudioInfo&,
                           const std::atomic<bool>& AAbort) {
    audioInside = true;
    while (!AAbort) std::this_thread::yield();
  };
  s->ReadText();
  s->SetReadOutAudioInfo(true);
  s->Add({"/r/a.txt", "/r/b.txt", "/r/c.txt", "/r/s.mp3"});
  while (s->Reads < 2 || !audioInside) std::this_thread::yield();
  EXPECT_FALSE(s->IsReadingOutDone());
  s.reset();
  EXPECT_EQ(TFileListReaderThread::LiveCount(), 0);
}

TEST(FileListReaders, AViewDestroyedByItsOwnHandlersLeavesTheDeliveryClean) {
  test_app::Ensure<QCoreApplication>();
  // The view goes inside the event that ends reading, inside the first batch's
  // progress event while the reader waits for the GUI thread, and inside a batch's
  // progress event while a second reader still runs. Under AddressSanitizer a
  // delivery that went on using the view, its receiver or the reader it joined fails.
  enum TWhere { InReadingOutDone, InABatch, InABatchBesideAnotherReader };
  for (const TWhere where : {InReadingOutDone, InABatch, InABatchBesideAnotherReader}) {
    SCOPED_TRACE(where);
    auto* s = new TReaderState;
    bool destroyed = false;
    std::atomic<bool> audioInside{false};
    const auto destroy = [&] {
      if (where == InABatchBesideAnotherReader)
        while (!audioInside) std::this_thread::yield();
      destroyed = true;
      delete s;
    };
    s->ReadText();
    if (where == InReadingOutDone) {
      s->OnReadingOutDone = [&](TFileListView*) { destroy(); };
    } else {
      s->OnReadingOutStatus = [&](TFileListView*, int32_t, int32_t,
                                  const TFileListViewReadingOutStatusInfoArray&) { destroy(); };
    }
    if (where == InABatchBesideAnotherReader) {
      s->ReadFuncs.Audio = [&](const std::string&, TFileListViewAudioInfo&,
                               const std::atomic<bool>& AAbort) {
        audioInside = true;
        while (!AAbort) std::this_thread::yield();
      };
      s->SetReadOutAudioInfo(true);
    }
    s->Add({"/r/a.txt", "/r/b.txt", "/r/c.txt", "/r/d.txt", "/r/s.mp3"});
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    while (!destroyed || TFileListReaderThread::LiveCount() > 0) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the view was never destroyed";
    }
  }
}

TEST(FileListReaders, ARecordThatNeverReadsEndsTheRestarts) {
  TGate gate;
  TReaderState s;
  // Each batch leaves the first record unread, as a file that never reads would.
  s.OnReadingOutStatus = [&](TFileListView*, int32_t, int32_t,
                             const TFileListViewReadingOutStatusInfoArray&) {
    s.TextInfos[0].Read = false;
  };
  s.AddHeld(gate, Paths("a", 1));
  s.Add(Paths("b", 1));  // a restart request
  gate.Open();
  RunUntilReadersEnd(s);
  // The restart reads a0 and b0; its own end has no request left and stops.
  EXPECT_EQ(s.Names(), (std::vector<std::string>{"/r/a0.txt", "/r/a0.txt", "/r/b0.txt"}));
  EXPECT_EQ(s.DoneEvents, 1);
}

TEST(FileListReaders, AutoSortAgainOnlyForKindsThatNeedReading) {
  test_app::Ensure<QCoreApplication>();
  const std::pair<TFileListViewColumnType, int32_t> cases[] = {{flvColSize, 1},
                                                               {flvColAudioArtist, 2}};
  for (const auto& [column, sorts] : cases) {
    TReaderState s;
    s.AutoSortColumn = column;
    s.ReadText();
    s.Add(Paths("f", 3));
    RunUntilReadersEnd(s);
    EXPECT_EQ(s.Sorts, sorts) << column;
    EXPECT_EQ(s.DoneEvents, 1);
  }
}

TEST(FileListReaders, VisibleRowsAreReadFirst) {
  TReaderState s;
  s.VisibleFirst = 3;
  s.VisibleLast = 4;
  s.ReadText();
  s.Add(Paths("f", 6));
  RunUntilReadersEnd(s);
  EXPECT_EQ(s.Names(), (std::vector<std::string>{"/r/f3.txt", "/r/f4.txt", "/r/f0.txt",
                                                 "/r/f1.txt", "/r/f2.txt", "/r/f5.txt"}));
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(s.TextInfos[i].FirstChars, s.Items[i].FileName);
}

// ==== Starters (UseThreads off: the reads happen inside the starter, in order)

TEST(FileListStarters, TheBackwardWalkAndWhatGetsNoJob) {
  TReaderState s;
  s.UseThreads = false;
  std::vector<std::string> read;
  s.ReadFuncs.Audio = [&](const std::string& AFileName, TFileListViewAudioInfo&,
                          const std::atomic<bool>&) { read.push_back(AFileName); };
  s.Add({"/r/a0.mp3", "/r/a1.mp3", "/r/t.txt", "/r/a2.mp3", "/r/m.mid"});  // reading off: -2
  EXPECT_EQ(s.Items[4].AudioInfoIndex, flvInfoPending);
  s.Items[4].AudioInfoIndex = flvInfoNone;  // as adding with reading on leaves a MID file
  s.Items[1].AudioInfoIndex = s.AddAudioInfo("/r/a1.mp3", -1);
  s.AudioInfos[Sz(s.Items[1].AudioInfoIndex)].Read = true;
  s.SetReadOutAudioInfo(true);  // the switch reads all items...
  EXPECT_EQ(read, (std::vector<std::string>{"/r/a0.mp3", "/r/a2.mp3"}));
  // ...and the tail walk passes the text and MID files over and ends at a read one.
  read.clear();
  s.Items[0].AudioInfoIndex = flvInfoPending;
  s.Items[3].AudioInfoIndex = flvInfoPending;
  s.StartAudioReader(false);
  EXPECT_EQ(read, (std::vector<std::string>{"/r/a2.mp3"}));
  EXPECT_EQ(s.Items[4].AudioInfoIndex, flvInfoNone);
  // Nothing left: no reader, the request cleared, the end of reading reported.
  const int32_t done = s.DoneEvents;
  s.Readers[flvReaderAudio].Restart = true;
  s.StartAudioReader(true);
  EXPECT_EQ(read.size(), 2u);
  EXPECT_FALSE(s.Readers[flvReaderAudio].Restart);
  EXPECT_EQ(s.DoneEvents, done + 1);
}

TEST(FileListStarters, SwitchingImagesOnWithoutThreadsReadsThemInTheSetter) {
  TReaderState s;
  s.UseThreads = false;
  int32_t reads = 0;
  s.ReadFuncs.Image = [&](const std::string&, TFileListViewImageInfo& AInfo,
                          const std::atomic<bool>&) {
    ++reads;
    AInfo.Width = 7;
  };
  s.Add({"/r/a.png", "/r/b.txt", "/r/c.jpg"});
  EXPECT_EQ(reads, 0);
  s.SetReadOutImageInfo(true);
  EXPECT_EQ(reads, 2);
  for (int i : {0, 2}) {
    const TFileListViewImageInfo& info = s.ImageInfos[Sz(s.Items[Sz(i)].ImageInfoIndex)];
    EXPECT_TRUE(info.Read);
    EXPECT_EQ(info.Width, 7);
  }
  EXPECT_TRUE(s.IsReadingOutDone());
  EXPECT_EQ(TFileListReaderThread::LiveCount(), 0);
}

TEST(FileListStarters, FolderCountsAtOnceAndAVanishedFolderStaysPending) {
  TTempFolder folder;
  std::filesystem::create_directories(folder / "top/sub/deeper");
  std::ofstream(folder / "top/a.txt") << "a";
  std::ofstream(folder / "top/sub/b.txt") << "bb";
  std::ofstream(folder / "top/.hidden") << "h";
  TReaderState s;
  TFileListViewItem present, gone;
  present.FileName = folder / "top";
  present.FileType = FileTypeFolder;
  present.FolderInfoIndex = flvInfoPending;
  gone = present;
  gone.FileName = folder / "missing";
  gone.Size = 123;
  s.Items = {present, gone};
  s.ReadFolderContentInfos();
  ASSERT_EQ(s.Items[0].FolderInfoIndex, 0);
  const TFileListViewFolderInfo& info = s.FolderInfos[0];
  EXPECT_EQ(info.FilesTotal, 2);
  EXPECT_EQ(info.FilesTop, 1);
  EXPECT_EQ(info.FoldersTotal, 2);
  EXPECT_EQ(info.FoldersTop, 1);
  EXPECT_EQ(s.Items[0].Size, 3);
  EXPECT_EQ(s.Items[1].FolderInfoIndex, flvInfoPending);
  EXPECT_EQ(s.Items[1].Size, 123);
}

TEST(FileListStarters, MoveVisibleJobsFirstKeepsBothOrders) {
  TFileListViewThreadFileList jobs;
  std::vector<int32_t> items = {0, 2, 5, 7, 9};
  for (int32_t i : items) AddReaderJob(jobs, std::to_string(i), i * 10);
  MoveVisibleJobsFirst(jobs, items, 5, 8);
  EXPECT_EQ(items, (std::vector<int32_t>{5, 7, 0, 2, 9}));
  EXPECT_EQ(jobs[1].FileName, "7");
  EXPECT_EQ(jobs[1].InfoIndex, 70);
  MoveVisibleJobsFirst(jobs, items, -1, -1);
  EXPECT_EQ(items, (std::vector<int32_t>{5, 7, 0, 2, 9}));
  // Jobs in view that are not one run (not in item order) move all the same.
  MoveVisibleJobsFirst(jobs, items, 2, 8);
  EXPECT_EQ(items, (std::vector<int32_t>{5, 7, 2, 0, 9}));
  EXPECT_EQ(jobs[2].FileName, "2");
  EXPECT_EQ(jobs[3].InfoIndex, 0);
}

}  // namespace
