#include "fonts/FontClassifier.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <algorithm>

#include <sched.h>

#include "fonts/FontFileIndex.h"

namespace {

constexpr uint kStackSize = 4u << 20;
// Values reach the GUI thread in batches of this many, and once at the end.
constexpr size_t kNotifyEvery = 64;
// A turn of the event loop measures slow fonts for about this long.
constexpr qint64 kFallbackTurnMs = 15;

QThread* StartThread(std::function<void()> ARun) {
  QThread* t = QThread::create(std::move(ARun));
  t->setStackSize(kStackSize);
  t->start();
  return t;
}

}  // namespace

TFontClassifier::TFontClassifier() = default;

TFontClassifier::~TFontClassifier() {
  FAbort = true;
  JoinRunner();
}

std::shared_ptr<TFontClassifier> TFontClassifier::Shared() {
  static std::weak_ptr<TFontClassifier> shared;
  std::shared_ptr<TFontClassifier> p = shared.lock();
  if (!p) {
    p = std::make_shared<TFontClassifier>();
    shared = p;
  }
  return p;
}

int32_t TFontClassifier::PoolSize() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::max(1, CPU_COUNT(&set));
}

std::optional<TFontMetricsRec> TFontClassifier::Find(const std::string& AName) const {
  const std::lock_guard<std::mutex> lock(FLock);
  const auto it = FValues.find(AName);
  if (it == FValues.end()) return std::nullopt;
  return it->second;
}

bool TFontClassifier::Busy() const {
  const std::lock_guard<std::mutex> lock(FLock);
  return !FQueued.empty();
}

int32_t TFontClassifier::FallbackCount() const {
  const std::lock_guard<std::mutex> lock(FLock);
  return FFallbackCount;
}

void TFontClassifier::Request(const TStrArray& ANames) {
  bool start = false;
  {
    const std::lock_guard<std::mutex> lock(FLock);
    for (const std::string& name : ANames)
      if (!FValues.count(name) && FQueued.insert(name).second) FPending.push_back(name);
    if (!FPending.empty() && !FRunning) FRunning = start = true;
  }
  if (!start) return;
  JoinRunner();  // one that has just run out of work
  FRunner = StartThread([this]() { Run(); });
}

void TFontClassifier::JoinRunner() {
  if (!FRunner) return;
  FRunner->wait();
  delete FRunner;
  FRunner = nullptr;
}

void TFontClassifier::Run() {
  if (!FIndexBuilt) {
    // One listing for all families: asking Qt family by family costs a match
    // against every installed font each time.
    FFiles = ResolveFontFamilies(ListInstalledFontFaces());
    FIndexBuilt = true;
  }
  for (;;) {
    TStrArray names;
    {
      const std::lock_guard<std::mutex> lock(FLock);
      if (FPending.empty() || FAbort) {
        FRunning = false;
        return;
      }
      names.swap(FPending);
    }
    std::vector<std::pair<std::string, std::string>> jobs;
    TStrArray fallbacks;
    for (const std::string& name : names) {
      const auto it = FFiles.find(name);
      if (it == FFiles.end())
        fallbacks.push_back(name);
      else
        jobs.emplace_back(name, it->second);
    }
    AddFallbacks(fallbacks);
    MeasureFiles(jobs);
    Notify();
  }
}

void TFontClassifier::MeasureFiles(const std::vector<std::pair<std::string, std::string>>& AJobs) {
  std::atomic<size_t> next{0};
  const auto work = [&]() {
    TStrArray failed;
    size_t done = 0;
    for (;;) {
      const size_t i = next++;
      if (i >= AJobs.size() || FAbort) break;
      std::optional<TFontMetricsRec> r;
      try {
        r = MeasureFontFileMetrics(AJobs[i].second);
      } catch (...) {
        r.reset();
      }
      if (r)
        Store(AJobs[i].first, *r);
      else
        failed.push_back(AJobs[i].first);
      if (++done % kNotifyEvery == 0) Notify();
    }
    AddFallbacks(failed);
  };
  // This thread is one of the pool.
  const size_t helpers =
      std::min(static_cast<size_t>(PoolSize()), AJobs.size()) - (AJobs.empty() ? 0 : 1);
  std::vector<QThread*> threads;
  for (size_t k = 0; k < helpers; ++k) threads.push_back(StartThread(work));
  work();
  for (QThread* t : threads) {
    t->wait();
    delete t;
  }
}

void TFontClassifier::Store(const std::string& AName, const TFontMetricsRec& AMetrics) {
  const std::lock_guard<std::mutex> lock(FLock);
  FValues[AName] = AMetrics;
  FQueued.erase(AName);
}

void TFontClassifier::Notify() {
  if (FNotifyPosted.exchange(true)) return;
  QMetaObject::invokeMethod(
      this,
      [this]() {
        FNotifyPosted = false;
        emit Measured();
      },
      Qt::QueuedConnection);
}

void TFontClassifier::AddFallbacks(const TStrArray& ANames) {
  if (ANames.empty()) return;
  {
    const std::lock_guard<std::mutex> lock(FLock);
    FFallbacks.insert(FFallbacks.end(), ANames.begin(), ANames.end());
    if (FFallbackTurnPosted) return;
    FFallbackTurnPosted = true;
  }
  PostFallbackTurn();
}

void TFontClassifier::PostFallbackTurn() {
  QMetaObject::invokeMethod(this, [this]() { MeasureSomeFallbacks(); }, Qt::QueuedConnection);
}

bool TFontClassifier::MeasureOneFallback() {
  std::string name;
  {
    const std::lock_guard<std::mutex> lock(FLock);
    if (FFallbacks.empty()) return false;
    name = std::move(FFallbacks.back());
    FFallbacks.pop_back();
    ++FFallbackCount;
  }
  TFontMetricsRec r;
  try {
    r = MeasureFontMetrics(name);
  } catch (...) {
    r = {};
  }
  Store(name, r);
  return true;
}

void TFontClassifier::MeasureSomeFallbacks() {
  // On the GUI thread, since a QFont is involved: a few at a time, so that
  // the window stays responsive.
  QElapsedTimer turn;
  turn.start();
  bool any = false;
  while (turn.elapsed() < kFallbackTurnMs && !FAbort && MeasureOneFallback()) any = true;
  bool more = false;
  {
    const std::lock_guard<std::mutex> lock(FLock);
    more = !FFallbacks.empty() && !FAbort;
    FFallbackTurnPosted = more;
  }
  if (more) QTimer::singleShot(0, this, [this]() { MeasureSomeFallbacks(); });
  if (any) emit Measured();
}

void TFontClassifier::WaitAll() {
  for (;;) {
    JoinRunner();
    while (MeasureOneFallback()) {
    }
    const std::lock_guard<std::mutex> lock(FLock);
    if (FQueued.empty() || FAbort) return;
    if (FRunning) continue;  // the runner still holds names; wait for it again
    if (FFallbacks.empty()) return;
  }
}
