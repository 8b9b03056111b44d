// Measures installed fonts in the background: each family is resolved to its
// file from one listing of the installed fonts, and the files are measured on
// a pool of threads, one per processor. Families that cannot be measured from
// a file are measured one at a time on the GUI thread, a few per turn of the
// event loop. The threads only fill a table under a lock; the GUI thread looks
// at it on a timer, so nothing of Qt's event machinery crosses threads.
// One per process while anyone uses it, so that every catalogue shares the values.
// Values are kept per generation: a catalogue filled afresh measures under a
// generation of its own, so that it never takes the values of an earlier font
// of the same name; a font whose file and modification time have not changed
// takes its earlier values without being measured again.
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

  // A generation no value belongs to yet; the installed fonts are listed
  // again for it. Generation 0 is there from the start.
  int64_t NewGeneration();
  // Drops the values of a generation no catalogue uses any more.
  void ReleaseGeneration(int64_t AGeneration);
  // The value of a family once it is measured in that generation.
  std::optional<TFontMetricsRec> Find(const std::string& AName, int64_t AGeneration) const;
  // Its value of the newest generation that has one.
  std::optional<TFontMetricsRec> Find(const std::string& AName) const;
  // Starts measuring every name not measured or queued yet in that
  // generation; returns at once.
  void Request(const TStrArray& ANames, int64_t AGeneration = 0);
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
  // A family in a generation.
  using TKey = std::pair<std::string, int64_t>;
  using TKeys = std::vector<TKey>;
  struct TJob {
    TKey Key;
    std::string File;
  };
  void MeasureFiles(const std::vector<TJob>& AJobs);
  void Store(const TKey& AKey, const TFontMetricsRec& AMetrics);
  void StoreLocked(const TKey& AKey, const TFontMetricsRec& AMetrics);  // FLock held
  void AddFallbacks(const TKeys& AKeys);
  // On the GUI thread: a turn of fallbacks, then the news of the threads.
  void Poll();
  bool MeasureSomeFallbacks();
  bool MeasureOneFallback();
  void JoinRunner();

  mutable std::mutex FLock;
  std::map<TKey, TFontMetricsRec> FValues;
  std::set<TKey> FQueued;  // requested, no value yet
  TKeys FPending;          // requested, not yet taken by the runner
  TKeys FFallbacks;        // for the GUI thread
  int64_t FGeneration = 0;  // the newest
  std::set<int64_t> FReleased;
  // Values by file and modification time, for the generations after.
  std::map<std::pair<std::string, int64_t>, TFontMetricsRec> FFileValues;
  bool FRunning = false;  // the runner takes FPending
  bool FNews = false;     // values stored since the GUI thread last looked
  int32_t FFallbackCount = 0;

  // Touched by the runner thread only.
  int64_t FIndexGeneration = -1;  // the generation the index was listed for
  std::map<std::string, std::string> FFiles;
  bool FModeChosen = false;
  std::optional<bool> FDesignMetrics;  // the FreeType variant to use, if any

  std::thread FRunner;
  QTimer* FPoll = nullptr;
  bool FTurnPosted = false;  // GUI thread only
  std::atomic<bool> FAbort{false};
};
