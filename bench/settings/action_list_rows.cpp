// A 10,000-line action list: parsed, turned into list rows and written back as
// text, each step on its own and the whole round trip.
#include <benchmark/benchmark.h>

#include <string>

#include "../../tests/settings/actionlists/ExampleActionTypes.h"
#include "settings/actionlists/ActionListRows.h"
#include "texts/KelmLangTexts.h"

namespace {

// Each pass appends four lines, so 2500 passes give the 10,000 lines that every benchmark reports
// as items processed; the number n keeps the first three kinds of line different from pass to
// pass.
std::string TenThousandLines() {
  std::string text;
  for (int i = 0; i < 2500; ++i) {
    const std::string n = std::to_string(i);
    text += "replace " + n + ",4-6 \"old " + n + "\" new" + n + " -cr\n";
    text += "rem note number " + n + "\n";
    text += "cells ALL:" + n + " 12 1-4\n";
    // This line is the same in every pass, and its quoted argument holds doubled quote characters.
    text += "convert b \"say \"\"hi\"\"\" -w\n";
  }
  return text;
}

void ParseText(benchmark::State& state) {
  TActionListObj model;
  // The example action types are declared before the timed loop, so only the parse itself is
  // measured.
  DeclareExampleActionTypes(model);
  const std::string text = TenThousandLines();
  // DoNotOptimize keeps the parse result alive, so the call cannot be dropped as unused.
  for (auto _ : state) benchmark::DoNotOptimize(model.ParseText(text, false));
  // Counting lines as items lets the report show a rate in lines per second.
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(ParseText)->Unit(benchmark::kMillisecond);

void TextToRows(benchmark::State& state) {
  TActionListObj model;
  DeclareExampleActionTypes(model);
  const std::string text = TenThousandLines();
  // Only the row count escapes the loop, but all the rows still have to be built to get it.
  for (auto _ : state) benchmark::DoNotOptimize(ActionListTextToPlainRows(model, text, 1).size());
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(TextToRows)->Unit(benchmark::kMillisecond);

void RowsToText(benchmark::State& state) {
  TActionListObj model;
  DeclareExampleActionTypes(model);
  // The rows are built once, outside the loop, so each iteration times only the writing back to
  // text.
  const TActionListRows rows = ActionListTextToPlainRows(model, TenThousandLines(), 1);
  for (auto _ : state)
    benchmark::DoNotOptimize(ActionListPlainRowsToText(rows, &model, false).size());
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(RowsToText)->Unit(benchmark::kMillisecond);

void RoundTrip(benchmark::State& state) {
  TActionListObj model;
  DeclareExampleActionTypes(model);
  const std::string text = TenThousandLines();
  for (auto _ : state) {
    // Both steps and the temporary rows they pass between them fall inside the timed region.
    const std::string back =
        ActionListPlainRowsToText(ActionListTextToPlainRows(model, text, 1), &model, false);
    benchmark::DoNotOptimize(back.size());
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(RoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The language texts are loaded once, before Initialize, so no benchmark pays for loading them.
  LoadLanguageTexts(0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
