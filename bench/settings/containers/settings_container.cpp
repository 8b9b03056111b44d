// A settings container of 50 tabs and 500 rows: building its controls (which
// happens when the settings window first opens), and saving and loading its
// values through an INI document.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <string>

#include "foundation/KelmDocINI.h"
#include "settings/containers/SettingsContainer.h"

namespace {

// One QApplication is created on the first call and kept for the whole process, and argc and argv
// are static because QApplication keeps using them for its whole lifetime.
QApplication& App() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Ten rows a tab, of the common kinds.
std::unique_ptr<TSettingsContainer> Declare() {
  auto c = std::make_unique<TSettingsContainer>();
  const uint32_t kinds[] = {sckLabel,        sckEditCaption,  sckCheckBox,
                            sckNumberComboBoxCaption,        sckAlignmentComboBox,
                            sckCheckBox,     sckEditCaption,  sckSizeTypeComboBox,
                            sckLineBreakComboBox,            sckEditWithButton};
  for (int t = 0; t < 50; ++t) {
    const std::string tab = "tab" + std::to_string(t);
    // Fifty tabs of ten rows each give 500 rows; every fifth tab (t = 0, 5, 10, …) passes true as
    // the last argument.
    c->AddTab("Tab " + std::to_string(t), tab, scTabTypeCheckBox, t % 5 == 0);
    for (int r = 0; r < 10; ++r) {
      const uint32_t kind = kinds[r];
      // Labels get an empty key, check boxes get the value "1", and every other kind gets "5".
      const int32_t row = c->AddRow(kind, kind == sckLabel ? "" : "key" + std::to_string(r),
                                    kind == sckCheckBox ? "1" : "5", "Row " + std::to_string(r));
      if (kind == sckNumberComboBoxCaption) c->Row(row)->Options = {0, 20, 1};
    }
  }
  return c;
}

void BM_BuildControls(benchmark::State& state) {
  App();
  for (auto _ : state) {
    // Declaring and destroying the container are paused, so each iteration times only
    // BuildControls on a fresh container.
    state.PauseTiming();
    auto c = Declare();
    state.ResumeTiming();
    c->BuildControls();
    state.PauseTiming();
    c.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildControls)->Unit(benchmark::kMillisecond);

void BM_SaveAndLoad(benchmark::State& state) {
  App();
  auto c = Declare();
  // The controls are built once, outside the loop, so each iteration times one save into a new INI
  // document and the load back from it.
  c->BuildControls();
  for (auto _ : state) {
    TDocINI ini;
    c->SaveToINI(ini, false);
    c->LoadFromINI(ini, false, false);
    benchmark::DoNotOptimize(ini);
  }
}
BENCHMARK(BM_SaveAndLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
