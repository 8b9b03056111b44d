#include "fonts/FontClassifier.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <limits>

#include <sched.h>

#include "fonts/FontFileIndex.h"

namespace {

// A turn of the event loop measures slow fonts for about this long.
constexpr qint64 kFallbackTurnMs = 15;
// How often the GUI thread looks for new values while some are missing.
constexpr int kPollMs = 20;
// Files a measuring thread takes at a time.
constexpr size_t kFilesPerTake = 16;

// The file's modification time, or nothing when it cannot be read.
std::optional<int64_t> ModificationTime(const std::string& AFile) {
  std::error_code error;
  const auto time = std::filesystem::last_write_time(AFile, error);
  if (error) return std::nullopt;
  return static_cast<int64_t>(time.time_since_epoch().count());
}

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

int64_t TFontClassifier::NewGeneration() {
  const std::lock_guard<std::mutex> lock(FLock);
  return ++FGeneration;
}

void TFontClassifier::ReleaseGeneration(int64_t AGeneration) {
  if (AGeneration == 0) return;
  const std::lock_guard<std::mutex> lock(FLock);
  FReleased.insert(AGeneration);
  // Nobody waits for its names any more.
  const auto released = [&](const TKey& AKey) { return AKey.second == AGeneration; };
  std::erase_if(FValues, [&](const auto& AValue) { return released(AValue.first); });
  std::erase_if(FPending, released);
  std::erase_if(FFallbacks, released);
  std::erase_if(FQueued, released);
}

std::optional<TFontMetricsRec> TFontClassifier::Find(const std::string& AName,
                                                     int64_t AGeneration) const {
  const std::lock_guard<std::mutex> lock(FLock);
  const auto it = FValues.find({AName, AGeneration});
  if (it == FValues.end()) return std::nullopt;
  return it->second;
}

std::optional<TFontMetricsRec> TFontClassifier::Find(const std::string& AName) const {
  const std::lock_guard<std::mutex> lock(FLock);
  // The generations of a name lie together, the newest last.
  auto it = FValues.upper_bound({AName, std::numeric_limits<int64_t>::max()});
  if (it == FValues.begin() || (--it)->first.first != AName) return std::nullopt;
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

void TFontClassifier::Request(const TStrArray& ANames, int64_t AGeneration) {
  bool start = false, waiting = false;
  {
    const std::lock_guard<std::mutex> lock(FLock);
    for (const std::string& name : ANames) {
      TKey key(name, AGeneration);
      if (!FValues.count(key) && FQueued.insert(key).second) FPending.push_back(std::move(key));
    }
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
  for (;;) {
    TKeys keys;
    {
      const std::lock_guard<std::mutex> lock(FLock);
      if (FPending.empty() || FAbort) {
        FRunning = false;
        return;
      }
      keys.swap(FPending);
    }
    int64_t newest = 0;
    for (const TKey& key : keys) newest = std::max(newest, key.second);
    if (FIndexGeneration < newest || FIndexGeneration < 0) {
      // One listing for all families: asking Qt family by family costs a match
      // against every installed font each time.
      FFiles = ResolveFontFamilies(ListInstalledFontFaces());
      FIndexGeneration = newest;
    }
    std::vector<TJob> jobs;
    TKeys fallbacks;
    for (TKey& key : keys) {
      const auto it = FFiles.find(key.first);
      if (it == FFiles.end())
        fallbacks.push_back(std::move(key));
      else
        jobs.push_back({std::move(key), it->second});
    }
    AddFallbacks(fallbacks);
    if (!FModeChosen && !jobs.empty()) {
      // Once: which FreeType variant gives Qt's values here; without an
      // answer every file goes through Qt's own font engine.
      TStrArray files;
      for (size_t i = 0; i < jobs.size() && i < 8; ++i) files.push_back(jobs[i].File);
      FDesignMetrics = FindDesignMetricsMode(files);
      FModeChosen = true;
    }
    MeasureFiles(jobs);
  }
}

void TFontClassifier::MeasureFiles(const std::vector<TJob>& AJobs) {
  std::atomic<size_t> next{0};
  const auto work = [&]() {
    TKeys failed;
    // A thread takes a few files at a time and looks at the shared tables once
    // for them: a lock per file kept the threads waiting on each other.
    struct TResult {
      std::optional<int64_t> Time;
      std::optional<TFontMetricsRec> Values;
      bool Known = false;
    };
    std::vector<TResult> results;
    for (;;) {
      const size_t first = next.fetch_add(kFilesPerTake);
      if (first >= AJobs.size() || FAbort) break;
      const size_t last = std::min(first + kFilesPerTake, AJobs.size());
      results.assign(last - first, {});
      for (size_t i = first; i < last; ++i) results[i - first].Time = ModificationTime(AJobs[i].File);
      {
        const std::lock_guard<std::mutex> lock(FLock);
        for (size_t i = first; i < last; ++i) {
          TResult& result = results[i - first];
          if (!result.Time) continue;
          const auto known = FFileValues.find({AJobs[i].File, *result.Time});
          if (known == FFileValues.end()) continue;
          result.Values = known->second;
          result.Known = true;
        }
      }
      for (size_t i = first; i < last && !FAbort; ++i) {
        TResult& result = results[i - first];
        if (result.Known) continue;
        try {
          // FreeType alone where it is known to agree: Qt's engine would run a
          // fontconfig match under Qt's font lock for every file.
          if (FDesignMetrics) result.Values = MeasureFontFileMetricsFT(AJobs[i].File, *FDesignMetrics);
          if (!result.Values) result.Values = MeasureFontFileMetrics(AJobs[i].File);
        } catch (...) {
          result.Values.reset();
        }
        if (!result.Values) failed.push_back(AJobs[i].Key);
      }
      const std::lock_guard<std::mutex> lock(FLock);
      for (size_t i = first; i < last; ++i) {
        const TResult& result = results[i - first];
        if (!result.Values) continue;
        if (result.Time && !result.Known) FFileValues[{AJobs[i].File, *result.Time}] = *result.Values;
        StoreLocked(AJobs[i].Key, *result.Values);
      }
    }
    AddFallbacks(failed);
  };
  // This thread is one of the pool.
  const size_t takes = (AJobs.size() + kFilesPerTake - 1) / kFilesPerTake;
  const size_t helpers = std::min(static_cast<size_t>(PoolSize()), takes) - (takes ? 1 : 0);
  std::vector<std::thread> threads;
  for (size_t k = 0; k < helpers; ++k) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
}

void TFontClassifier::Store(const TKey& AKey, const TFontMetricsRec& AMetrics) {
  const std::lock_guard<std::mutex> lock(FLock);
  StoreLocked(AKey, AMetrics);
}

void TFontClassifier::StoreLocked(const TKey& AKey, const TFontMetricsRec& AMetrics) {
  if (!FReleased.count(AKey.second)) FValues[AKey] = AMetrics;
  FQueued.erase(AKey);
  FNews = true;
}

void TFontClassifier::AddFallbacks(const TKeys& AKeys) {
  if (AKeys.empty()) return;
  const std::lock_guard<std::mutex> lock(FLock);
  FFallbacks.insert(FFallbacks.end(), AKeys.begin(), AKeys.end());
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
  TKey key;
  {
    const std::lock_guard<std::mutex> lock(FLock);
    if (FFallbacks.empty()) return false;
    key = std::move(FFallbacks.back());
    FFallbacks.pop_back();
    ++FFallbackCount;
  }
  TFontMetricsRec r;
  try {
    r = MeasureFontMetrics(key.first);
  } catch (...) {
    r = {};
  }
  Store(key, r);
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
