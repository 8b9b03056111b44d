// What the reading benchmarks of the file list view measure on a shown view.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "filelistview/widgets/KelmFileListView.h"

// Milliseconds from the end of adding; -1 for what did not happen.
struct TReadingRun {
  qint64 FirstBatch = -1;  // the first batch reached the view
  qint64 Done = -1;        // OnReadingOutDone
  qint64 LongestGap = 0;   // between ticks of a 5 ms timer on the GUI thread until Done
  qint64 EndAdding = 0;    // the call that ends adding and starts the readers
  int Batches = 0;
};

// Runs AEndAdding (the end of adding, which starts the readers) with the
// clock and the timer started, then the event loop until reading is done.
inline TReadingRun TimeReading(TFileListView& AView, const std::function<void()>& AEndAdding) {
  TReadingRun run;
  QElapsedTimer clock;
  qint64 lastTick = -1;
  AView.OnReadingOutStatus = [&](TFileListView*, int32_t, int32_t,
                                 const TFileListViewReadingOutStatusInfoArray&) {
    if (run.FirstBatch < 0) run.FirstBatch = clock.elapsed();
    ++run.Batches;
  };
  AView.OnReadingOutDone = [&](TFileListView*) {
    if (run.Done < 0) run.Done = clock.elapsed();
    QCoreApplication::quit();
  };
  QTimer ticks;
  ticks.setInterval(5);
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    if (lastTick >= 0 && run.Done < 0) run.LongestGap = std::max(run.LongestGap, now - lastTick);
    lastTick = now;
  });
  clock.start();
  ticks.start();
  AEndAdding();
  run.EndAdding = clock.elapsed();
  if (!AView.IsReadingOutDone()) QCoreApplication::exec();
  AView.OnReadingOutStatus = nullptr;
  AView.OnReadingOutDone = nullptr;
  return run;
}
