// A language change refills the whole table; this is what the GUI thread pays per switch.
#include <benchmark/benchmark.h>

#include "app/ProgramTexts.h"
#include "texts/KelmLangTexts.h"

static void BM_LoadLanguageTexts(benchmark::State& state) {
  LanguageTextsHook = LoadProgramStrings;
  const auto language = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    LoadLanguageTexts(language);
    benchmark::DoNotOptimize(LanguageTexts.data());
  }
  LanguageTextsHook = nullptr;
}
BENCHMARK(BM_LoadLanguageTexts)->Arg(0)->Arg(1)->Arg(13);

BENCHMARK_MAIN();
