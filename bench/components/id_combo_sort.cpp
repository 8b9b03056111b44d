// Sorting an ID combo box of 5,000 items whose captions carry accents and
// mixed letter case, as a list of font or language names meets them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <string>

#include "components/IDComboBoxes.h"

namespace {

void FillNames(TIDComboBox& ABox, int32_t ACount) {
  static const char* const kStarts[] = {"\xC3\x89", "e", "E", "\xC3\xA9", "\xC3\x85", "a", "O",
                                        "\xC3\xB6"};
  uint32_t seed = 12345;
  ABox.BeginUpdate();
  for (int32_t i = 0; i < ACount; ++i) {
    seed = seed * 1103515245u + 12345u;
    const std::string name = std::string(kStarts[seed % 8]) + "cole Caf\xC3\xA9 " +
                             std::to_string(seed % 3000);
    ABox.AddItem(name, "id" + std::to_string(i), i);
  }
  ABox.EndUpdate();
}

void SortIDComboBox(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    TIDComboBox box;
    FillNames(box, 5000);
    state.ResumeTiming();
    box.SortItems();
    benchmark::DoNotOptimize(box.GetItemIntId(0));
  }
}
BENCHMARK(SortIDComboBox)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
