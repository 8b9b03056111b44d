// The message box, the library's own question box and the toolkit's question box with a
// text of 10,000, 100,000 and 1,000,000 short rows, each shown and closed; beside them the
// time it takes only to split the 1,000,000-row text into its rows, the least any box
// can cost. Runs offscreen unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <cstdlib>
#include <functional>
#include <string>

#include "foundation/KelmBasic.h"
#include "foundation/widgets/LibraryDialogs.h"
#include "foundation/widgets/ModalSeam.h"

namespace {

std::string Rows(int64_t ACount) {
  std::string text;
  for (int64_t i = 0; i < ACount; ++i) text += (i ? "\nrow " : "row ") + std::to_string(i);
  return text;
}

void TimeBox(benchmark::State& state, const std::function<void(const std::string&)>& AShow) {
  const std::string text = Rows(state.range(0));
  // Shown as a person would see it, then closed: no one waits for a click.
  TScopedModalRunner runner([](QDialog& d) {
    d.show();
    QCoreApplication::processEvents();
    d.done(QDialog::Rejected);
  });
  for (auto _ : state) AShow(text);
  state.counters["rows"] = static_cast<double>(state.range(0));
}

void MessageBox(benchmark::State& state) {
  TimeBox(state, [](const std::string& t) { ShowMessageDialog("Note", t, "OK"); });
}
void OwnQuestion(benchmark::State& state) {
  TimeBox(state, [](const std::string& t) { CustomQuestionDialog("Q", t, "Yes", "No"); });
}
void ToolkitQuestion(benchmark::State& state) {
  TimeBox(state, [](const std::string& t) { StandardQuestionDialog("Q", t, "Yes", "No"); });
}

// The floor: the rows of the text, and nothing shown.
void SplitOnly(benchmark::State& state) {
  const std::string text = Rows(state.range(0));
  for (auto _ : state) {
    TStrArray lines;
    benchmark::DoNotOptimize(SplitLines(lines, text));
  }
  state.counters["rows"] = static_cast<double>(state.range(0));
}

BENCHMARK(MessageBox)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(OwnQuestion)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(ToolkitQuestion)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(SplitOnly)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
