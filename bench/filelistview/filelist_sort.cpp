// Sorting 100,000 file list items by name, size and path in both directions
// (stable), and the row filter with one regular expression over their paths.
// Peers: python3's sorted(names, key=str.upper) on the same names (its run
// less a run that only reads the names), and, to be run beside it, the list
// view's own sort: bench_virtual_list_rows --benchmark_filter=SortByText.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PythonListPeer.h"
#include "filelistview/KelmFileListView.h"

namespace {

constexpr int32_t kItems = 100000;

// Names of 5 to 40 characters from a pool of 20,000, each in one of three
// letter cases (equal keys for the name column), one in eight with a non-ASCII letter.
const TFileListViewItems& SourceItems() {
  static const TFileListViewItems items = [] {
    static const char* const kExtra[] = {"ä", "ß", "α", "Ω", "日", "é"};
    uint32_t seed = 20240613;
    const auto next = [&] {
      seed = seed * 1103515245u + 12345u;
      return seed >> 8;
    };
    std::vector<std::string> pool;
    for (int i = 0; i < 20000; ++i) {
      const uint32_t len = 5 + next() % 36;
      std::string name;
      // One name in eight has a non-ASCII letter.
      const uint32_t extraAt = next() % 8 == 0 ? next() % len : len;
      for (uint32_t c = 0; c < len; ++c) {
        const uint32_t r = next() % 40;
        if (c == extraAt)
          name += kExtra[next() % 6];
        else if (r < 3)
          name += ' ';
        else
          name += static_cast<char>('a' + r % 26);
      }
      pool.push_back(name);
    }
    TFileListViewItems result;
    for (int32_t i = 0; i < kItems; ++i) {
      TFileListViewItem item;
      item.Name = pool[next() % pool.size()];
      const uint32_t letterCase = next() % 3;
      if (letterCase == 1) item.Name = ASCIIUpperCase(item.Name.substr(0, 1)) + item.Name.substr(1);
      if (letterCase == 2) item.Name = ASCIIUpperCase(item.Name);
      item.Name += ".txt";
      item.FileName = "/data/folder" + std::to_string(next() % 300) + "/" + item.Name;
      item.Size = next() % 50000;
      item.FileType = 1;
      result.push_back(std::move(item));
    }
    return result;
  }();
  return items;
}

class TBenchState : public TFileListViewState {};

void Sort(benchmark::State& state) {
  const TFileListViewColumnType kinds[] = {flvColName, flvColSize, flvColPath};
  const TFileListViewColumnType kind = kinds[state.range(0)];
  const bool descending = state.range(1) != 0;
  TBenchState list;
  list.SortStable = true;
  for (auto _ : state) {
    state.PauseTiming();
    list.Items = SourceItems();
    state.ResumeTiming();
    list.SortByColumn(kind, 0, descending);
  }
  state.SetLabel(std::string(kind == flvColName   ? "name"
                             : kind == flvColSize ? "size"
                                                  : "path") +
                 (descending ? " descending" : " ascending"));
}
BENCHMARK(Sort)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

void FilterPathsByExpression(benchmark::State& state) {
  TBenchState list;
  list.Items = SourceItems();
  list.Filters = {{flvColPath, "/DATA/FOLDER1\\d/.*[xyz].*", 3, true, 0}};
  for (auto _ : state) {
    list.ApplyFilter();  // compiles the expression once per run
    benchmark::DoNotOptimize(list.FilteredIndices.size());
  }
  state.SetLabel(std::to_string(list.FilteredIndices.size()) + " of 100000 shown");
}
BENCHMARK(FilterPathsByExpression)->Unit(benchmark::kMillisecond);

std::string NamesFile() {
  static const std::string path = [] {
    const std::string p =
        (std::filesystem::temp_directory_path() / "quendel-bench-filelist-names.txt").string();
    std::ofstream f(p, std::ios::binary);
    for (const TFileListViewItem& item : SourceItems()) f << item.Name << '\n';
    return p;
  }();
  return path;
}

[[maybe_unused]] const bool kPeers = RegisterPythonListPeers(
    "PythonSortedUpper", "", "names", "sorted(names, key=str.upper)", NamesFile);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove(NamesFile(), ec);
  return 0;
}
