#include "filelistview/FileListReaders.h"

#include <QMetaObject>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {
std::atomic<int32_t> LiveReaders{0};

// Reading is background work: on two cores, five readers at the GUI thread's
// own priority held it off for up to 60 ms as they started. Linux keeps a
// nice value per thread.
void YieldToTheGuiThread() {
  const auto thread = static_cast<id_t>(gettid());
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, thread);
  if (errno == 0) setpriority(PRIO_PROCESS, thread, std::min(nice + 10, 19));
}
}  // namespace

int32_t AddReaderJob(TFileListViewThreadFileList& AJobs, const std::string& AFileName,
                     int32_t AInfoIndex) {
  AJobs.push_back({AFileName, AInfoIndex});
  return static_cast<int32_t>(AJobs.size() - 1);
}

void MoveVisibleJobsFirst(TFileListViewThreadFileList& AJobs, std::vector<int32_t>& AItemOfJob,
                          int32_t AFirst, int32_t ALast) {
  if (AFirst < 0 || ALast < AFirst || AJobs.size() != AItemOfJob.size()) return;
  const auto inView = [&](int32_t AItem) { return AItem >= AFirst && AItem <= ALast; };
  // The starters list jobs in item order, so those in view are one run: it
  // rotates to the front in place. Copying the lists cost a list's worth of
  // fresh memory on the GUI thread at every start (5-14 ms for 10,000 jobs).
  const auto runStart = std::find_if(AItemOfJob.begin(), AItemOfJob.end(), inView);
  const auto runEnd = std::find_if_not(runStart, AItemOfJob.end(), inView);
  if (std::none_of(runEnd, AItemOfJob.end(), inView)) {
    std::rotate(AJobs.begin(), AJobs.begin() + (runStart - AItemOfJob.begin()),
                AJobs.begin() + (runEnd - AItemOfJob.begin()));
    std::rotate(AItemOfJob.begin(), runStart, runEnd);
    return;
  }
  std::vector<size_t> order(AJobs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_partition(order.begin(), order.end(), [&](size_t i) { return inView(AItemOfJob[i]); });
  TFileListViewThreadFileList jobs;
  std::vector<int32_t> items;
  jobs.reserve(order.size());
  items.reserve(order.size());
  for (size_t i : order) {
    jobs.push_back(std::move(AJobs[i]));
    items.push_back(AItemOfJob[i]);
  }
  AJobs = std::move(jobs);
  AItemOfJob = std::move(items);
}

int32_t FindReaderStartIndex(int32_t AItemCount, bool AFromFirstItem,
                             const std::function<TReaderItemState(int32_t AItem)>& AStateOf) {
  if (AFromFirstItem) {
    for (int32_t i = 0; i < AItemCount; ++i)
      if (AStateOf(i) == TReaderItemState::NeedsReading) return 0;
    return -1;
  }
  int32_t first = -1;
  for (int32_t i = AItemCount - 1; i >= 0; --i) {
    const TReaderItemState state = AStateOf(i);
    if (state == TReaderItemState::NeedsReading) first = i;
    else if (state == TReaderItemState::ReadDone) break;
  }
  return first;
}

// ==== The thread

TFileListReaderThread::TFileListReaderThread(std::shared_ptr<TFileListReaderChannel> AChannel,
                                             TFileListViewReaderKind AKind, uint32_t AGeneration,
                                             TFileListReaderClock AClock)
    : Kind(AKind),
      Generation(AGeneration),
      FChannel(std::move(AChannel)),
      FClock(AClock ? std::move(AClock) : TFileListReaderClock(std::chrono::steady_clock::now)) {
  ++LiveReaders;
}

TFileListReaderThread::~TFileListReaderThread() { --LiveReaders; }

int32_t TFileListReaderThread::LiveCount() { return LiveReaders.load(); }

void TFileListReaderThread::run() {
  YieldToTheGuiThread();
  const int32_t count = JobCount();
  auto t0 = FClock();
  for (int32_t i = 0; i < count; ++i) {
    Current = i;
    if (Abort) break;
    ReadJob(i);
    if (IsBatchPoint(i) && FClock() - t0 > FileListReaderBatchInterval) {
      HandOver(false);
      t0 = FClock();
    }
  }
  if (HasResults()) HandOver(false);
  HandOver(true);
  // Whoever frees this object takes the lock first: our last writes come before.
  { std::lock_guard<std::mutex> lock(FChannel->Lock); }
}

bool TFileListReaderThread::HandOver(bool ADone) {
  std::unique_lock<std::mutex> lock(FChannel->Lock);
  if (FChannel->Gone) {
    Abort = true;
    return false;
  }
  const uint64_t ticket = ++FPosted;
  FChannel->Pending.push_back({this, ticket, ADone});
  // Posted under the lock: the receiver is deleted only after Gone is set under it.
  QMetaObject::invokeMethod(FChannel->Receiver, "Deliver", Qt::QueuedConnection);
  FChannel->HandedOver.wait(lock, [&] { return FHandled >= ticket || FChannel->Gone; });
  if (FChannel->Gone) {
    Abort = true;
    return false;
  }
  return true;
}

void TFileListReaderReceiver::Deliver() {
  // Held here: the view may go inside a handler, and this receiver with it.
  const std::shared_ptr<TFileListReaderChannel> channel = FChannel;
  for (;;) {
    TFileListReaderRequest request;
    std::function<void(TFileListReaderThread & AReader, bool ADone)> handler;
    {
      std::lock_guard<std::mutex> lock(channel->Lock);
      if (channel->Gone || channel->Pending.empty()) return;
      request = channel->Pending.front();
      channel->Pending.pop_front();
      // A copy: the view's end clears the channel's while this one runs.
      handler = channel->Handler;
    }
    // The reader waits until its ticket is handled, so it is alive here.
    handler(*request.Reader, request.Done);
    {
      std::lock_guard<std::mutex> lock(channel->Lock);
      // The view went in the handler: its readers were woken by the flag, and the
      // ones still running have been joined and freed.
      if (channel->Gone) return;
      request.Reader->FHandled = request.Ticket;
    }
    channel->HandedOver.notify_all();
  }
}

// ==== The view's side

TFileListReaderHost::TFileListReaderHost(
    std::function<void(TFileListReaderThread& AReader, bool ADone)> AHandler)
    : FChannel(std::make_shared<TFileListReaderChannel>()) {
  FChannel->Receiver = new TFileListReaderReceiver(FChannel);
  FChannel->Handler = std::move(AHandler);
}

TFileListReaderHost::~TFileListReaderHost() {
  for (TFileListReaderThread* reader : FRunning)
    if (reader) reader->Abort = true;
  {
    std::lock_guard<std::mutex> lock(FChannel->Lock);
    FChannel->Gone = true;
  }
  FChannel->HandedOver.notify_all();
  // Discards the hand-overs still queued; a reader never posts after Gone. A
  // delivery that runs this (the view destroyed by a handler) uses only the channel.
  delete FChannel->Receiver;
  FChannel->Receiver = nullptr;
  FChannel->Handler = nullptr;
  for (TFileListReaderThread*& reader : FRunning) {
    if (!reader) continue;
    reader->wait();
    { std::lock_guard<std::mutex> lock(FChannel->Lock); }
    delete reader;
    reader = nullptr;
  }
}

void TFileListReaderHost::Start(TFileListReaderThread* AReader) {
  FRunning[static_cast<size_t>(AReader->Kind)] = AReader;
  // Freed on the GUI thread when it has ended, after the lock its body took last.
  QObject::connect(AReader, &QThread::finished, AReader,
                   [AReader, channel = FChannel] {
                     { std::lock_guard<std::mutex> lock(channel->Lock); }
                     AReader->deleteLater();
                   });
  AReader->setStackSize(4 * 1024 * 1024);
  AReader->start();
}

void TFileListReaderHost::Release(TFileListReaderThread* AReader) {
  TFileListReaderThread*& handle = FRunning[static_cast<size_t>(AReader->Kind)];
  if (handle == AReader) handle = nullptr;
}
