// The file finder over a generated tree of 20000 files in 400 folders, with no
// filter, with an extension list and with a name pattern; the peer figure is
// `find -P` listing the same files. Also one extension test on a filter of 60
// extensions with wildcards and file types (the per-file cost of a search).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/KelmFileFinderObjects.h"

namespace {

namespace fs = std::filesystem;

// prefix followed by n (g++ 12 warns falsely about "text" + std::to_string(n)).
std::string Numbered(const char* prefix, int n) {
  std::string s = prefix;
  return s += std::to_string(n);
}

const fs::path& Tree() {
  static const fs::path root = [] {
    const fs::path r = fs::temp_directory_path() / Numbered("quendel_bench_tree_", getpid());
    const char* exts[] = {"txt", "JPG", "png", "pdf", "ttf"};
    for (int d = 0; d < 400; ++d) {
      const fs::path dir = r / Numbered("d", d / 20) / Numbered("sub", d);
      fs::create_directories(dir);
      for (int f = 0; f < 50; ++f)
        std::ofstream(dir / (Numbered("file", f) + "." + exts[f % 5])) << f;
    }
    std::atexit([] {
      fs::remove_all(fs::temp_directory_path() / Numbered("quendel_bench_tree_", getpid()));
    });
    return r;
  }();
  return root;
}

void Search(benchmark::State& state, const char* extensions, const char* names) {
  Tree();
  size_t found = 0;
  for (auto _ : state) {
    TFileFinderObj finder(Tree().string(), true);
    finder.ExtensionFilter.SetCurrentExtensions(extensions);
    finder.NameFilter.SetFilter(names, false, false);
    finder.Execute();
    found = finder.FileList.size();
  }
  state.counters["files"] = static_cast<double>(found);
}

void BM_FinderAllFiles(benchmark::State& state) {
  Search(state, "", "");
}
void BM_FinderExtensions(benchmark::State& state) {
  Search(state, "jpg,png", "");
}
void BM_FinderNamePattern(benchmark::State& state) {
  Search(state, "", "file1*");
}

void BM_FindP(benchmark::State& state) {
  Tree();
  const std::string cmd = "find -P '" + Tree().string() + "' -xtype f | wc -l";
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char buf[64];
      while (fgets(buf, sizeof buf, p)) {
      }
      pclose(p);
    }
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

void BM_ExtensionAllowed(benchmark::State& state) {
  std::string list;
  for (int i = 0; i < 58; ++i) list += Numbered("X", i) + ",";
  list += "J*,T?T";
  TFileExtensionFilterObj filter(list, "", "EXE");
  filter.SetFilterFileType("image,text");
  const char* probes[] = {"X17", "JPG", "TXT", "PDF", "EXE", "X57"};
  size_t i = 0, allowed = 0;
  for (auto _ : state) allowed += filter.ExtensionAllowed(probes[i++ % 6], false);
  benchmark::DoNotOptimize(allowed);
}

}  // namespace

BENCHMARK(BM_FinderAllFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinderExtensions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinderNamePattern)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindP)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtensionAllowed);
BENCHMARK_MAIN();
