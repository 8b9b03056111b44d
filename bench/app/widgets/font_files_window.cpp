// The font-files window built as the program builds it, with "default_fonts"
// set to "/usr/share/fonts|", beside the main window over the installed fonts:
// how long building it takes (the default sources load inside, the search with
// the progress window off, so it holds the GUI thread throughout), the time
// until the list's first paint and until OnReadingOutDone with the three date
// columns shown, and the longest gap between the ticks of a 5 ms timer on the
// GUI thread meanwhile. Beside it, `find /usr/share/fonts -type f | wc -l`.
// Run with QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../../PeerTiming.h"
#include "app/ProgramTexts.h"
#include "app/widgets/FontFilesWindow.h"
#include "app/widgets/MainWindow.h"
#include "filelistview/widgets/KelmFileListViewSpr.h"
#include "foundation/KelmBasic.h"
#include "texts/KelmLangTexts.h"

namespace {

const char* const kFonts = "/usr/share/fonts";

// Notes the end of the first paint of a widget.
class TFirstPaint : public QObject {
 public:
  std::function<void()> OnPainted;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::Paint && !FSeen) {
      FSeen = true;
      // Queued: runs once the paint has finished.
      QTimer::singleShot(0, qApp, [this] { OnPainted(); });
    }
    return QObject::eventFilter(AWatched, AEvent);
  }

 private:
  bool FSeen = false;
};

// Milliseconds from the start of building the window.
struct TWindowRun {
  qint64 Built = -1;
  qint64 FirstPaint = -1;
  qint64 ReadingDone = -1;
  qint64 LongestGap = 0;
  int Items = 0;
};

TWindowRun BuildWindow() {
  Tprog prog;  // the installed fonts, read before the clock starts
  TWindowRun run;
  std::unique_ptr<Tdialog_fontfiles> window;
  TFirstPaint paint;
  QElapsedTimer clock;
  qint64 lastTick = -1;
  const auto finish = [&] {
    if (run.FirstPaint >= 0 && run.ReadingDone >= 0) QCoreApplication::quit();
  };
  paint.OnPainted = [&] {
    run.FirstPaint = clock.elapsed();
    finish();
  };
  QTimer ticks;
  ticks.setInterval(5);
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    if (lastTick >= 0) run.LongestGap = std::max(run.LongestGap, now - lastTick);
    lastTick = now;
  });
  QTimer::singleShot(20, [&] {
    clock.restart();
    lastTick = 0;
    window = std::make_unique<Tdialog_fontfiles>(prog);
    run.Built = clock.elapsed();
    prog.SetFontFilesWindow(window.get());
    TFileListView& list = *window->lv_fontfiles;
    run.Items = list.ItemCount();
    list.OnReadingOutDone = [&](TFileListView*) {
      if (run.ReadingDone < 0) run.ReadingDone = clock.elapsed();
      finish();
    };
    // The three date columns, as the columns dialog switches them on.
    TFileListViewColumnVisInfoArray columns;
    list.GetColumnVisInfo(columns);
    for (TFileListViewColumnVisInfoRec& c : columns) {
      const TFileListViewColumnType type = list.ColumnInfos[c.Index].ColumnType;
      if (type == flvColDateModified || type == flvColDateAccessed || type == flvColDateAttrChanged)
        c.Visible = true;
    }
    list.SetColumnVisInfo(columns, true, true);
    list.viewport()->installEventFilter(&paint);
    window->show();
  });
  clock.start();
  ticks.start();
  QCoreApplication::exec();
  prog.SetFontFilesWindow(nullptr);
  window.reset();
  return run;
}

void BM_FontFilesWindowDefaultFonts(benchmark::State& state) {
  TWindowRun run;
  for (auto _ : state) {
    run = BuildWindow();
    state.SetIterationTime(static_cast<double>(run.ReadingDone) / 1e3);
  }
  state.counters["built_ms"] = static_cast<double>(run.Built);
  state.counters["first_paint_ms"] = static_cast<double>(run.FirstPaint);
  state.counters["reading_done_ms"] = static_cast<double>(run.ReadingDone);
  state.counters["longest_gap_ms"] = static_cast<double>(run.LongestGap);
  state.counters["items"] = run.Items;
}

// The peer: the same files found by find.
void BM_PeerFindFiles(benchmark::State& state) {
  const std::string command = std::string("find ") + kFonts + " -type f | wc -l > /dev/null";
  for (auto _ : state) state.SetIterationTime(std::max(TimeCommand(command), 0.0));
  int files = 0;
  if (FILE* f = ::popen((std::string("find ") + kFonts + " -type f | wc -l").c_str(), "r")) {
    if (std::fscanf(f, "%d", &files) != 1) files = 0;
    ::pclose(f);
  }
  state.counters["files"] = files;
}

}  // namespace

// Each repetition a fresh main window and font-files window; the first one
// meets a cold file cache at most.
BENCHMARK(BM_FontFilesWindowDefaultFonts)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerFindFiles)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // A start file of its own that names the default font sources.
  const std::filesystem::path config =
      std::filesystem::temp_directory_path() / "quendel-bench-font-files-config";
  std::filesystem::create_directories(config / "Orvello/Quendel");
  if (FILE* f = std::fopen((config / "Orvello/Quendel/start.qns").c_str(), "w")) {
    std::fprintf(f, "[fontlist]\ndefault_fonts=%s|\n", kFonts);
    std::fclose(f);
  }
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  QApplication app(argc, argv);
  // The benchmark's own switches are no font sources.
  SetCommandLineParams({});
  LanguageTextsHook = LoadProgramStrings;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
