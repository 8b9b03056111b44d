// The background readers of the file list view: one thread per kind of
// information works through a job list and hands its results to the GUI
// thread in timed batches. The machinery here is shared by every kind.
#pragma once

#include <QObject>
#include <QThread>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "filelistview/KelmFileListView.h"

// One job: the file and the slot of the kind's array its result belongs in.
struct TFileListViewThreadFileRec {
  std::string FileName;
  int32_t InfoIndex = 0;
};
using TFileListViewThreadFileList = std::vector<TFileListViewThreadFileRec>;

// Appends a job; returns its position.
int32_t AddReaderJob(TFileListViewThreadFileList& AJobs, const std::string& AFileName,
                     int32_t AInfoIndex);

// The items of AItemOfJob (parallel to AJobs) within [AFirst, ALast] move to
// the front, both parts keeping their order. Nothing moves for AFirst < 0.
void MoveVisibleJobsFirst(TFileListViewThreadFileList& AJobs, std::vector<int32_t>& AItemOfJob,
                          int32_t AFirst, int32_t ALast);

// What the starter's backward walk makes of an item.
enum class TReaderItemState { Other, NeedsReading, ReadDone };
// The first item to read: 0 with AFromFirstItem (when any item needs reading),
// else the start of the unread run at the end of the list (items of other
// kinds passed over, a read one ends the walk); -1 when nothing needs reading.
int32_t FindReaderStartIndex(int32_t AItemCount, bool AFromFirstItem,
                             const std::function<TReaderItemState(int32_t AItem)>& AStateOf);

// A batch is handed over when the clock has moved on by more than this.
constexpr std::chrono::milliseconds FileListReaderBatchInterval{1500};

class TFileListReaderThread;
class TFileListReaderReceiver;

// A hand-over a reader waits for.
struct TFileListReaderRequest {
  TFileListReaderThread* Reader = nullptr;
  uint64_t Ticket = 0;
  bool Done = false;
};

// What the readers of one view share with it: the hand-over lock, the
// requests, the receiver on the GUI thread, and the flag that says the view
// is gone. It outlives the view while a reader holds it. The requests travel
// here, under the lock, rather than inside Qt's event, so that every
// hand-over is ordered by a lock of our own.
struct TFileListReaderChannel {
  std::mutex Lock;
  std::condition_variable HandedOver;
  bool Gone = false;                           // under Lock
  std::deque<TFileListReaderRequest> Pending;  // under Lock
  TFileListReaderReceiver* Receiver = nullptr;  // lives on the GUI thread; deleted with the view
  // Runs on the GUI thread while the reader waits; ADone for its last call.
  std::function<void(TFileListReaderThread& AReader, bool ADone)> Handler;
};

// Runs the waiting hand-overs on the GUI thread; each reader posts one call.
class TFileListReaderReceiver : public QObject {
  Q_OBJECT
 public:
  explicit TFileListReaderReceiver(std::shared_ptr<TFileListReaderChannel> AChannel)
      : FChannel(std::move(AChannel)) {}
 public slots:
  // A handler may destroy the view, and with it this receiver and the readers the
  // host joins: after each call only the channel is used.
  void Deliver();

 private:
  const std::shared_ptr<TFileListReaderChannel> FChannel;
};

// The thread body every reader shares: the job loop, the clock, the batches,
// the hand-over and the done call that always comes.
class TFileListReaderThread : public QThread {
 public:
  TFileListReaderThread(std::shared_ptr<TFileListReaderChannel> AChannel,
                        TFileListViewReaderKind AKind, uint32_t AGeneration,
                        TFileListReaderClock AClock);
  ~TFileListReaderThread() override;

  const TFileListViewReaderKind Kind;
  const uint32_t Generation;
  // Stop before the next job; the info readers that take it also stop inside a file.
  std::atomic<bool> Abort{false};
  // The job being read; the GUI thread reads it during a hand-over.
  int32_t Current = 0;
  virtual int32_t JobCount() const = 0;

  // GUI thread, during a hand-over: the results into the view's records, or away.
  virtual void CopyResults(TFileListViewState& AView) = 0;
  virtual void DropResults() = 0;

  // Reader objects alive in the process (tests wait for the last to go).
  static int32_t LiveCount();

 protected:
  void run() final;
  // Reads job AIndex into the pending results; a failure leaves an empty record.
  virtual void ReadJob(int32_t AIndex) = 0;
  virtual bool HasResults() const = 0;
  // Whether the clock is looked at after job AIndex: after every second one.
  virtual bool IsBatchPoint(int32_t AIndex) const { return AIndex % 2 == 1; }

 private:
  friend class TFileListReaderReceiver;
  // Runs the handler on the GUI thread and waits for it; False when the view is gone.
  bool HandOver(bool ADone);

  std::shared_ptr<TFileListReaderChannel> FChannel;
  TFileListReaderClock FClock;
  uint64_t FPosted = 0;   // under the channel's lock
  uint64_t FHandled = 0;  // under the channel's lock
};

// The reader of one information kind: a result record of the view's own type
// per job, moved into the view's slot at the hand-over.
template <class TInfo>
class TFileListInfoReaderThread final : public TFileListReaderThread {
 public:
  using TInfos = std::vector<TInfo>;
  TFileListInfoReaderThread(std::shared_ptr<TFileListReaderChannel> AChannel,
                            TFileListViewReaderKind AKind, uint32_t AGeneration,
                            TFileListReaderClock AClock, TFileListViewThreadFileList AJobs,
                            TFileListViewReadFunc<TInfo> ARead, TInfos TFileListViewState::*AInfos)
      : TFileListReaderThread(std::move(AChannel), AKind, AGeneration, std::move(AClock)),
        FJobs(std::move(AJobs)),
        FRead(std::move(ARead)),
        FInfos(AInfos) {}

  int32_t JobCount() const override { return static_cast<int32_t>(FJobs.size()); }

  void CopyResults(TFileListViewState& AView) override {
    TInfos& infos = AView.*FInfos;
    for (std::pair<int32_t, TInfo>& result : FResults) {
      const int32_t index = result.first;
      if (index < 0 || static_cast<size_t>(index) >= infos.size()) continue;
      TInfo& slot = infos[static_cast<size_t>(index)];
      std::string name = std::move(slot.FileName);
      slot = std::move(result.second);
      slot.FileName = std::move(name);
      slot.Read = true;
    }
    FResults.clear();
  }
  void DropResults() override { FResults.clear(); }

 protected:
  void ReadJob(int32_t AIndex) override {
    const TFileListViewThreadFileRec& job = FJobs[static_cast<size_t>(AIndex)];
    std::pair<int32_t, TInfo> result{job.InfoIndex, TInfo()};
    try {
      if (FRead) FRead(job.FileName, result.second, Abort);
    } catch (...) {
      result.second = TInfo();  // read, and empty: the file is not tried again
    }
    // Cut short by the view going away: not a result.
    if (Abort) return;
    FResults.push_back(std::move(result));
  }
  bool HasResults() const override { return !FResults.empty(); }

 private:
  const TFileListViewThreadFileList FJobs;
  const TFileListViewReadFunc<TInfo> FRead;
  TInfos TFileListViewState::*const FInfos;
  std::vector<std::pair<int32_t, TInfo>> FResults;
};

// The view's side: the channel, the receiver and a handle per running reader.
class TFileListReaderHost {
 public:
  explicit TFileListReaderHost(
      std::function<void(TFileListReaderThread& AReader, bool ADone)> AHandler);
  // Sets every abort flag and the view-gone flag, discards pending hand-overs,
  // then joins the readers still running. Never waits on a waiting reader.
  ~TFileListReaderHost();
  TFileListReaderHost(const TFileListReaderHost&) = delete;
  TFileListReaderHost& operator=(const TFileListReaderHost&) = delete;

  const std::shared_ptr<TFileListReaderChannel>& Channel() const { return FChannel; }
  // Takes a reader made on this channel, starts it (4 MiB stack) and keeps its handle.
  void Start(TFileListReaderThread* AReader);
  // The done call: the handle goes; the thread object frees itself when it ends.
  void Release(TFileListReaderThread* AReader);

 private:
  std::shared_ptr<TFileListReaderChannel> FChannel;
  std::array<TFileListReaderThread*, FileListReaderKindCount> FRunning{};
};
