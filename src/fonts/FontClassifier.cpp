#include "fonts/FontClassifier.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

#include <sched.h>

#include "fonts/FontFileIndex.h"

namespace {

// A turn of the event loop measures slow fonts for about this long.
constexpr qint64 kFallbackTurnMs = 15;
// How often the GUI thread looks for new values while some are missing.
constexpr int kPollMs = 20;

}  // namespace

TFontClassifier::TFontClassifier() : FPoll(new QTimer(this)) {
  FPoll->setInterval(kPollMs);
  connect(FPoll, &QTimer::timeout, this, &TFontClassifier::Poll);
}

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

int32_t TFontClassifier::ProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::max(1, CPU_COUNT(&set));
}

int32_t TFontClassifier::PoolSize() {
  // Every processor: leaving one to the GUI thread made the measuring slower
  // (1.5 times on two processors) without shortening the GUI thread's longest
  // stall, which comes from waiting on Qt's font lock, not for a processor.
  return ProcessorCount();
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
  bool start = false, waiting = false;
  {
    const std::lock_guard<std::mutex> lock(FLock);
    for (const std::string& name : ANames)
      if (!FValues.count(name) && FQueued.insert(name).second) FPending.push_back(name);
    if (!FPending.empty() && !FRunning) FRunning = start = true;
    waiting = !FQueued.empty();
  }
  if (waiting && !FPoll->isActive()) FPoll->start();
  if (!start) return;
  JoinRunner();  // one that has just run out of work
  FRunner = std::thread([this]() { Run(); });
}

void TFontClassifier::JoinRunner() {
  if (FRunner.joinable()) FRunner.join();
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
    if (!FModeChosen && !jobs.empty()) {
      // Once: which FreeType variant gives Qt's values here; without an
      // answer every file goes through Qt's own font engine.
      TStrArray files;
      for (size_t i = 0; i < jobs.size() && i < 8; ++i) files.push_back(jobs[i].second);
      FDesignMetrics = FindDesignMetricsMode(files);
      FModeChosen = true;
    }
    MeasureFiles(jobs);
  }
}

void TFontClassifier::MeasureFiles(const std::vector<std::pair<std::string, std::string>>& AJobs) {
  std::atomic<size_t> next{0};
  const auto work = [&]() {
    TStrArray failed;
    for (;;) {
      const size_t i = next++;
      if (i >= AJobs.size() || FAbort) break;
      std::optional<TFontMetricsRec> r;
      try {
        // FreeType alone where it is known to agree: Qt's engine would run a
        // fontconfig match under Qt's font lock for every file.
        if (FDesignMetrics) r = MeasureFontFileMetricsFT(AJobs[i].second, *FDesignMetrics);
        if (!r) r = MeasureFontFileMetrics(AJobs[i].second);
      } catch (...) {
        r.reset();
      }
      if (r)
        Store(AJobs[i].first, *r);
      else
        failed.push_back(AJobs[i].first);
    }
    AddFallbacks(failed);
  };
  // This thread is one of the pool.
  const size_t helpers =
      std::min(static_cast<size_t>(PoolSize()), AJobs.size()) - (AJobs.empty() ? 0 : 1);
  std::vector<std::thread> threads;
  for (size_t k = 0; k < helpers; ++k) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
}

void TFontClassifier::Store(const std::string& AName, const TFontMetricsRec& AMetrics) {
  const std::lock_guard<std::mutex> lock(FLock);
  FValues[AName] = AMetrics;
  FQueued.erase(AName);
  FNews = true;
}

void TFontClassifier::AddFallbacks(const TStrArray& ANames) {
  if (ANames.empty()) return;
  const std::lock_guard<std::mutex> lock(FLock);
  FFallbacks.insert(FFallbacks.end(), ANames.begin(), ANames.end());
}

void TFontClassifier::Poll() {
  const bool measured = MeasureSomeFallbacks();
  bool news = false, busy = false, fallbacks = false;
  {
    const std::lock_guard<std::mutex> lock(FLock);
    news = FNews;
    FNews = false;
    busy = !FQueued.empty() && !FAbort;
    fallbacks = !FFallbacks.empty();
  }
  if (!busy) {
    FPoll->stop();
  } else if (fallbacks && !FTurnPosted) {
    // Slow fonts waiting: the next turn comes as soon as the loop is free.
    FTurnPosted = true;
    QTimer::singleShot(0, this, [this]() {
      FTurnPosted = false;
      Poll();
    });
  }
  if (news || measured) emit Measured();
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

bool TFontClassifier::MeasureSomeFallbacks() {
  // On the GUI thread, since a QFont is involved: a few at a time, so that
  // the window stays responsive.
  QElapsedTimer turn;
  turn.start();
  bool any = false;
  while (turn.elapsed() < kFallbackTurnMs && !FAbort && MeasureOneFallback()) any = true;
  return any;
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
