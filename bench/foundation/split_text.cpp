// SplitText on texts of 256 KiB to 4 MiB cut at a three-byte separator: the time per byte
// must stay flat (linear cost), for an ASCII separator and for one three-byte character.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "foundation/KelmBasic.h"

namespace {

// Random words of 0 to 24 letters, each followed by the separator, so a zero-length word gives two
// separators in a row and an empty piece.
std::string MakeText(size_t size, const std::string& separator) {
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> len(0, 24), letter('a', 'z');
  std::string text;
  // One more word and separator overshoot size by at most 24 + 3 = 27 bytes, so the string never
  // grows past this reserve.
  text.reserve(size + 32);
  while (text.size() < size) {
    for (int n = len(rng); n > 0; --n) text += static_cast<char>(letter(rng));
    text += separator;
  }
  // Cuts to exactly size bytes, possibly through the last word or separator.
  text.resize(size);
  return text;
}

void Split(benchmark::State& state, const std::string& separator) {
  // The text is made before the timed loop; the same seed gives the same text for each size.
  const std::string text = MakeText(static_cast<size_t>(state.range(0)), separator);
  for (auto _ : state) {
    // A fresh array in each iteration keeps pieces from piling up across iterations.
    TStrArray pieces;
    benchmark::DoNotOptimize(SplitText(pieces, separator, text));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
  // The complexity fit uses the byte count as N.
  state.SetComplexityN(state.range(0));
}

void BM_SplitTextAscii3(benchmark::State& state) {
  Split(state, "|;|");
}
void BM_SplitTextEuroSign(benchmark::State& state) {
  Split(state, "\xE2\x82\xAC");
}

// The peer figure: python3's bytes.split on the same text, timed inside python.
void BM_PythonBytesSplitAscii3(benchmark::State& state) {
  // The same seed and separator give this row the same text as BM_SplitTextAscii3 at each size.
  const std::string text = MakeText(static_cast<size_t>(state.range(0)), "|;|");
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("quendel_split_" + std::to_string(getpid()));
  std::ofstream(file, std::ios::binary) << text;
  // Python reports the mean of five splits, so its start-up and the file read are not in the
  // figure.
  const std::string cmd =
      "/usr/bin/python3 -c \"import time,sys; t=open(sys.argv[1],'rb').read(); "
      "s=time.perf_counter(); [t.split(b'|;|') for _ in range(5)]; "
      "print((time.perf_counter()-s)/5)\" '" +
      file.string() + "'";
  for (auto _ : state) {
    double seconds = -1;
    if (FILE* p = popen(cmd.c_str(), "r")) {
      // A missing or unreadable number leaves seconds at -1, which ends the row with an error.
      if (fscanf(p, "%lf", &seconds) != 1) seconds = -1;
      pclose(p);
    }
    if (seconds < 0) {
      state.SkipWithError("python3 did not run");
      break;
    }
    state.SetIterationTime(seconds);
  }
  // The temporary file is removed even when the row ended with an error.
  std::filesystem::remove(file);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

}  // namespace

BENCHMARK(BM_SplitTextAscii3)->RangeMultiplier(2)->Range(256 << 10, 4 << 20)->Complexity();
BENCHMARK(BM_SplitTextEuroSign)->RangeMultiplier(2)->Range(256 << 10, 4 << 20)->Complexity();

BENCHMARK(BM_PythonBytesSplitAscii3)
    ->RangeMultiplier(2)
    ->Range(256 << 10, 4 << 20)
    ->UseManualTime()
    ->Iterations(3);

BENCHMARK_MAIN();
