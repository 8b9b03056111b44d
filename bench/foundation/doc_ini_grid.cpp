// Writing a grid of cells into the settings document, twice as the program does on
// every save: the time per cell must stay flat (linear cost) as the grid grows.
#include <benchmark/benchmark.h>

#include "foundation/KelmDocINI.h"

namespace {

void BM_RewriteStrArray2D(benchmark::State& state) {
  const TStrArray2D grid(static_cast<size_t>(state.range(0)), TStrArray(5, "cell"));
  TDocINI doc;
  doc.WriteString("s", "L|0", "list");
  doc.WriteStrArray2D("s", "K", grid);
  for (auto _ : state) doc.WriteStrArray2D("s", "K", grid);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0) * 5);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RewriteStrArray2D)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

}  // namespace

BENCHMARK_MAIN();
