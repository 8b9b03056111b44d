// The message box, the library's own question box and the toolkit's question box with a
// text of 10,000, 100,000 and 1,000,000 short rows, and with one line of 2,000,000
// characters without a place to break (the text input box too, as its prompt; the message
// box also with a line of stray bytes), each shown and closed; beside them the time it
// takes only to split the 1,000,000-row text into its rows, the least any box can cost.
// Runs offscreen unless QT_QPA_PLATFORM says otherwise.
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

// Letters and digits without a space.
std::string Line(int64_t ACharacters) {
  std::string text(static_cast<size_t>(ACharacters), ' ');
  for (size_t i = 0; i < text.size(); ++i) text[i] = "abcdefghijklmnopqrstuvwxyz0123456789"[i % 36];
  return text;
}

void TimeBox(benchmark::State& state, const std::string& AText,
             const std::function<void(const std::string&)>& AShow) {
  // Shown as a person would see it, then closed: no one waits for a click.
  TScopedModalRunner runner([](QDialog& d) {
    d.show();
    QCoreApplication::processEvents();
    d.done(QDialog::Rejected);
  });
  for (auto _ : state) AShow(AText);
}

void ShowMessage(const std::string& AText) {
  ShowMessageDialog("Note", AText, "OK");
}
void AskOwnQuestion(const std::string& AText) {
  CustomQuestionDialog("Q", AText, "Yes", "No");
}
void AskToolkitQuestion(const std::string& AText) {
  StandardQuestionDialog("Q", AText, "Yes", "No");
}
void InputText(const std::string& AText) {
  std::string result;
  InputTextDialog(result, "Name", AText, "OK", "Cancel", "");
}

void ManyRows(benchmark::State& state, void (*AShow)(const std::string&)) {
  TimeBox(state, Rows(state.range(0)), AShow);
  state.counters["rows"] = static_cast<double>(state.range(0));
}
void MessageBox(benchmark::State& state) {
  ManyRows(state, ShowMessage);
}
void OwnQuestion(benchmark::State& state) {
  ManyRows(state, AskOwnQuestion);
}
void ToolkitQuestion(benchmark::State& state) {
  ManyRows(state, AskToolkitQuestion);
}

void OneLine(benchmark::State& state, void (*AShow)(const std::string&)) {
  TimeBox(state, Line(state.range(0)), AShow);
  state.counters["characters"] = static_cast<double>(state.range(0));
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
BENCHMARK_CAPTURE(OneLine, MessageBox, ShowMessage)->Arg(2000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OneLine, OwnQuestion, AskOwnQuestion)
    ->Arg(2000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OneLine, ToolkitQuestion, AskToolkitQuestion)
    ->Arg(2000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OneLine, TextInput, InputText)->Arg(2000000)->Unit(benchmark::kMillisecond);

// The same line of bytes that form no UTF-8 character (a file name of another encoding).
void OneLineOfStrayBytes(benchmark::State& state) {
  TimeBox(state, std::string(static_cast<size_t>(state.range(0)), '\x80'), ShowMessage);
}
BENCHMARK(OneLineOfStrayBytes)->Arg(2000000)->Unit(benchmark::kMillisecond);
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
