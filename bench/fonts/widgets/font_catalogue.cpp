// The catalogue and the font list over 3,000 installed fonts: loading with the
// first paint, classifying every font on the threads and, beside it, one at a
// time (with the number of fonts whose values differ, which must be 0), a
// filter change to the repainted list, scrolling by one screen, a repaint at the
// default spacings and at spacings that make items 0 px tall or less (-100, as a user
// may type them), each at two list heights, and the wait of the first class filter,
// which is when the catalogue is first measured. For a cold
// figure run one row per process (--benchmark_filter). The fonts are renamed copies of the DejaVu and
// Liberation fonts in a private fontconfig set-up whose cache is built before
// any timing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "../BenchFonts.h"
#include "fonts/FontClassifier.h"
#include "fonts/FontPlaceholders.h"
#include "fonts/KelmFontManager.h"
#include "fonts/widgets/FontListBox.h"
#include "texts/KelmLangTexts.h"

namespace fs = std::filesystem;

namespace {

// The main window's way of filling an item: the catalogue's entry with the
// header as sample and the footer as subtitle.
struct ListSetup {
  std::unique_ptr<TFontManager> fm;
  std::unique_ptr<TFontListBox> box;

  // Renders the list now, as a repaint of the visible window would.
  void Paint() {
    QPixmap pixmap(box->viewport()->size());
    box->viewport()->render(&pixmap);
  }

  void Create() {
    fm = std::make_unique<TFontManager>();
    fm->LoadSystemFonts();
    fm->AssignFileTypes();
    box = std::make_unique<TFontListBox>();
    box->resize(800, 600);
    box->SetOwnerData(true);
    box->SetShowSubTitle(true);
    box->SetFontSize(20);
    box->OnData = [this](TFontListBox*, std::string& name, std::string& text, std::string& sub,
                         TFontStyles& styles, int32_t index) {
      TFMFontRec r;
      fm->GetStyleFontRec(r, index, false);  // the list needs no measurements
      const int32_t count = fm->StyleFontCountVisible();
      name = r.Name;
      styles = static_cast<TFontStyles>(r.StyleCode);
      text = ExpandPlaceholders("%name%: The quick brown fox", r.Name, r.FileType, r.FileName,
                                r.StyleCode2, index, count);
      sub = ExpandPlaceholders("%0num% / %abs% - %type% - %style%", r.Name, r.FileType, r.FileName,
                               r.StyleCode2, index, count);
    };
    box->SetCount(fm->StyleFontCountVisible());
    box->show();
    Paint();
  }
};

ListSetup& Shared() {
  static ListSetup setup;
  return setup;
}

void BM_LoadCatalogueAndFirstPaint(benchmark::State& state) {
  for (auto _ : state) {
    Shared().Create();
    benchmark::DoNotOptimize(Shared().box.get());
  }
  state.counters["fonts"] = Shared().fm->FontCountAll();
}

// CPU time of every thread of the process so far.
double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Peak resident memory of the process so far, in MiB.
double PeakRssMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_ClassifyAllFonts(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    TFontManager fm;
    fm.LoadSystemFonts();
    state.ResumeTiming();
    fm.MeasureAll();
    state.PauseTiming();
    std::vector<TFontMetricsRec> threaded;
    for (int32_t i = 0; i < fm.FontCountAll(); ++i) {
      TFMFontRec r;
      fm.GetFontRec(r, i);
      threaded.push_back({r.FixedPitch, r.FontClass, r.FontWidth, r.StrokePixels});
    }
    state.counters["fonts"] = fm.FontCountAll();
    state.counters["threads"] = TFontClassifier::PoolSize();
    state.counters["fallbacks"] = TFontClassifier::Shared()->FallbackCount();
    state.counters["peak_rss_mib"] = PeakRssMiB();
    // The one-at-a-time path over the same fonts, for the comparison.
    QElapsedTimer slow;
    slow.start();
    int32_t differing = 0;
    for (int32_t i = 0; i < fm.FontCountAll(); ++i) {
      TFMFontRec r;
      fm.GetFontRec(r, i, false);
      differing += !(MeasureFontMetrics(r.Name) == threaded[static_cast<size_t>(i)]);
    }
    state.counters["one_at_a_time_ms"] = static_cast<double>(slow.nsecsElapsed()) / 1e6;
    state.counters["differing"] = differing;
    state.ResumeTiming();
  }
}

// The first class filter after start-up: nothing is measured before it, so it
// waits for the whole catalogue while the event loop keeps turning. Cold only in
// a process of its own (--benchmark_filter=BM_FirstClassFilter).
void BM_FirstClassFilter(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    TFontManager fm;
    fm.LoadSystemFonts();
    // An idle event loop, as the program's: a 5 ms tick shows how long the
    // GUI thread is held at most.
    QEventLoop loop;
    fm.OnMeasured = [&]() {
      if (!fm.Measuring()) loop.quit();
    };
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&]() {
      longest = std::max(longest, clock.elapsed() - last);
      last = clock.elapsed();
    });
    const double cpu_before = ProcessCpuSeconds();
    state.ResumeTiming();
    clock.start();
    tick.start();
    fm.SetShowFontClassSerifFonts(false);
    if (fm.Measuring()) loop.exec();
    state.PauseTiming();
    tick.stop();
    state.counters["process_cpu_ms"] = (ProcessCpuSeconds() - cpu_before) * 1e3;
    state.counters["fonts"] = fm.FontCountAll();
    state.counters["visible"] = fm.FontCountVisible();
    state.counters["threads"] = TFontClassifier::PoolSize();
    state.counters["longest_event_loop_turn_ms"] = static_cast<double>(longest);
    state.ResumeTiming();
  }
}

// The list of the load benchmark, or a new one when that did not run.
ListSetup& Loaded() {
  if (!Shared().fm) Shared().Create();
  return Shared();
}

void BM_FilterChangeToRepaint(benchmark::State& state) {
  ListSetup& s = Loaded();
  int k = 0;
  for (auto _ : state) {
    // Alternating a narrow and a wide filter, each time over other fonts.
    char filter[16];
    std::snprintf(filter, sizeof filter, k % 2 ? "-qb%02d" : "qb%02d", (k / 2) % 30);
    ++k;
    s.fm->SetFilter(filter);
    s.box->SetCount(s.fm->StyleFontCountVisible());
    s.Paint();
  }
  s.fm->SetFilter("");
  s.box->SetCount(s.fm->StyleFontCountVisible());
}

void BM_ScrollOneScreen(benchmark::State& state) {
  ListSetup& s = Loaded();
  s.Paint();  // the second paint estimates the scroll range
  QScrollBar* bar = s.box->verticalScrollBar();
  bar->setValue(0);
  s.Paint();
  for (auto _ : state) {
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    s.Paint();
  }
  state.counters["top"] = s.box->TopIndex();
  state.counters["step"] = s.box->PageStep();
}

// Arguments: the spacing between items, the one inside them, the list's height.
void BM_RepaintAtSpacings(benchmark::State& state) {
  ListSetup& s = Loaded();
  const QSize oldSize = s.box->size();
  const int32_t oldBetween = s.box->SpacingBetweenItems(), oldInner = s.box->SpacingInItems();
  const TFontListBoxOnDataProc onData = s.box->OnData;
  int64_t calls = 0;
  s.box->OnData = [&](TFontListBox* ABox, std::string& AName, std::string& AText,
                      std::string& ASub, TFontStyles& AStyles, int32_t AIndex) {
    ++calls;
    onData(ABox, AName, AText, ASub, AStyles, AIndex);
  };
  s.box->resize(oldSize.width(), static_cast<int>(state.range(2)));
  s.box->verticalScrollBar()->setValue(0);
  QElapsedTimer change;
  change.start();
  s.box->SetSpacingBetweenItems(static_cast<int32_t>(state.range(0)));
  s.box->SetSpacingInItems(static_cast<int32_t>(state.range(1)));
  s.Paint();
  s.Paint();  // the second paint measures the items at the end for the scroll range
  state.counters["change_and_two_paints_ms"] = static_cast<double>(change.nsecsElapsed()) / 1e6;
  calls = 0;
  for (auto _ : state) s.Paint();
  state.counters["list_height_px"] = s.box->viewport()->height();
  state.counters["on_data_per_paint"] =
      static_cast<double>(calls) / static_cast<double>(state.iterations());
  s.box->OnData = onData;
  s.box->SetSpacingBetweenItems(oldBetween);
  s.box->SetSpacingInItems(oldInner);
  s.box->resize(oldSize);
}

}  // namespace

// Cold runs first: Qt keeps fonts it has loaded, so later runs would be warm.
BENCHMARK(BM_LoadCatalogueAndFirstPaint)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassifyAllFonts)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstClassFilter)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterChangeToRepaint)->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollOneScreen)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintAtSpacings)
    ->ArgNames({"between", "inner", "height"})
    ->Args({8, 4, 240})
    ->Args({8, 4, 600})
    ->Args({-100, -100, 240})
    ->Args({-100, -100, 600})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // The flags first: --help prints the usage without making the fonts.
  benchmark::Initialize(&argc, argv);
  PrepareFonts();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  LoadLanguageTexts(0);  // the subtitles show the style words
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Shared().box.reset();
  Shared().fm.reset();
  return 0;
}
