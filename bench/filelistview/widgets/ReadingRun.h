// What the reading benchmarks of the file list view measure on a shown view.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "filelistview/widgets/KelmFileListView.h"
#include "foundation/KelmBasic.h"
#include "foundation/KelmFileExtensions.h"

// Milliseconds from the end of adding; -1 for what did not happen.
struct TReadingRun {
  qint64 FirstBatch = -1;  // the first batch reached the view
  qint64 Done = -1;        // OnReadingOutDone
  qint64 LongestGap = 0;   // between ticks of a 5 ms timer on the GUI thread until Done
  int Batches = 0;
};

// Adds the files to the view as adding does (items and slots in one update
// bracket, whose end starts the readers) and runs the event loop until
// reading is done.
inline TReadingRun AddAndRead(TFileListView& AView, const std::vector<std::string>& APaths) {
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
  AView.BeginUpdate();
  for (const std::string& path : APaths) {
    TFileListViewItem item;
    item.FileName = path;
    item.Name = path.substr(path.rfind('/') + 1);
    item.TypeStr = UTF8UpperCase(ExtractFileExtNoDot(path));
    item.FileType = ExtensionToFileType(item.TypeStr);
    item.Size = static_cast<int64_t>(std::filesystem::file_size(path));
    AView.CreateInfoSlots(item);
    AView.Items.push_back(std::move(item));
  }
  // Where adding ends: the row count, then the readers start.
  clock.start();
  ticks.start();
  AView.EndUpdate();
  if (!AView.IsReadingOutDone()) QCoreApplication::exec();
  AView.OnReadingOutStatus = nullptr;
  AView.OnReadingOutDone = nullptr;
  return run;
}
