// The main of a Google Benchmark program over file list views, offscreen.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include "filelistview/widgets/KelmFileListView.h"

inline int RunViewBenchmarks(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  {
    // The first view loads the style, the fonts and the icon theme.
    TFileListView warmUp;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
