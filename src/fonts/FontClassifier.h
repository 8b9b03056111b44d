// Measures installed fonts in the background: each family is resolved to its
// file once, and the files are measured on a pool of threads, one per
// processor. Families that cannot be measured from a file are measured one at
// a time on the GUI thread, a few per turn of the event loop. The threads only fill a table under a
// lock; the GUI thread looks at it on a timer, so nothing of Qt's event machinery crosses threads.
// One per process while anyone uses it, so that every catalogue shares the values.
#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fonts/KelmFontMetrics.h"
#include "foundation/KelmBasic.h"

class QTimer;

class TFontClassifier : public QObject {
  Q_OBJECT

 public:
  // Lives on the GUI thread; needs a QGuiApplication.
  TFontClassifier();
  ~TFontClassifier() override;

  // The classifier every catalogue of the process shares.
  static std::shared_ptr<TFontClassifier> Shared();

  // The value of a family once it is measured.
  std::optional<TFontMetricsRec> Find(const std::string& AName) const;
  // Starts measuring every name not measured or queued yet; returns at once.
  void Request(const TStrArray& ANames);
  // Some requested name has no value yet.
  bool Busy() const;
  // Measures everything requested now, on this thread and the pool, and
  // returns when every requested name has a value.
  void WaitAll();
  // Families measured the slow way so far (no file, or a file that could not
  // give the values).
  int32_t FallbackCount() const;
  // The processors this process may run on.
  static int32_t ProcessorCount();
  // Threads the pool uses: one per processor.
  static int32_t PoolSize();

 signals:
  // New values have arrived.
  void Measured();

 private:
  void Run();
  void MeasureFiles(const std::vector<std::pair<std::string, std::string>>& AJobs);
  void Store(const std::string& AName, const TFontMetricsRec& AMetrics);
  void AddFallbacks(const TStrArray& ANames);
  // On the GUI thread: a turn of fallbacks, then the news of the threads.
  void Poll();
  bool MeasureSomeFallbacks();
  bool MeasureOneFallback();
  void JoinRunner();

  mutable std::mutex FLock;
  std::map<std::string, TFontMetricsRec> FValues;
  std::set<std::string> FQueued;  // requested, no value yet
  TStrArray FPending;             // requested, not yet taken by the runner
  TStrArray FFallbacks;           // for the GUI thread
  bool FRunning = false;          // the runner takes FPending
  bool FNews = false;             // values stored since the GUI thread last looked
  int32_t FFallbackCount = 0;

  // Touched by the runner thread only.
  bool FIndexBuilt = false;
  std::map<std::string, std::string> FFiles;
  bool FModeChosen = false;
  std::optional<bool> FDesignMetrics;  // the FreeType variant to use, if any

  std::thread FRunner;
  QTimer* FPoll = nullptr;
  bool FTurnPosted = false;  // GUI thread only
  std::atomic<bool> FAbort{false};
};
