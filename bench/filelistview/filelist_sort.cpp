// Sorting 100,000 file list items by name, size and path in both directions
// (stable), and the row filter with a regular expression over their paths, beside
// python3's re.fullmatch over the same paths.
// Peers: python3's sorted(names, key=str.upper) on the same names (its run
// less a run that only reads the names), and, to be run beside it, the list
// view's own sort: bench_virtual_list_rows --benchmark_filter=SortByText.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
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

// The items with paths for the filter: the folders of SourceItems, one path in two in a
// numbered sub-folder ("Album 1987", "disc 2"), one name in three after a track number,
// and one of eight extensions, four of which the filter patterns below look for.
const TFileListViewItems& FilterItems() {
  static const TFileListViewItems items = [] {
    static const char* const kExtensions[] = {"mp3",  "jpg", "txt",  "pdf",
                                              "flac", "png", "docx", "ogg"};
    uint32_t seed = 19870402;
    const auto next = [&] {
      seed = seed * 1103515245u + 12345u;
      return seed >> 8;
    };
    TFileListViewItems result = SourceItems();
    for (TFileListViewItem& item : result) {
      const std::string folder = item.FileName.substr(0, item.FileName.rfind('/') + 1);
      std::string name = item.Name.substr(0, item.Name.size() - 4);  // without ".txt"
      if (next() % 3 == 0) name = "0" + std::to_string(1 + next() % 9) + " " + name;
      item.Name = name + "." + kExtensions[next() % 8];
      const uint32_t sub = next() % 4;
      const std::string subFolder = sub == 0   ? "Album " + std::to_string(1960 + next() % 60) + "/"
                                    : sub == 1 ? "disc " + std::to_string(1 + next() % 3) + "/"
                                               : "";
      item.FileName = folder + subFolder + item.Name;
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

// Filter patterns over the paths: ours in the engine's dialect, python3's in its own
// (dot-all, ASCII case folding), the same whole-path matches.
struct TFilterPattern {
  const char* name;
  const char* ours;
  const char* python;
  bool ignoreCase;
};

const TFilterPattern kFilterPatterns[] = {
    {"anchored", "/DATA/FOLDER1\\d/.*[xyz].*", "/DATA/FOLDER1[0-9]/.*[xyz].*", true},
    // Unanchored: a leading ".*" the search must not retry at every start position.
    {"digits_extension", ".*[0-9][0-9][^/]*\\.(mp3|jpg|txt|pdf)",
     ".*[0-9][0-9][^/]*\\.(mp3|jpg|txt|pdf)", false},
    {"extension", ".*\\.(mp3|jpg|txt|pdf)", ".*\\.(mp3|jpg|txt|pdf)", false},
    // No leading run: only the try at the first position can give a whole-path match.
    {"track_caseless", "(.*/)?[0-9]{2} [^/]*\\.(mp3|flac|ogg)",
     "(.*/)?[0-9]{2} [^/]*\\.(mp3|flac|ogg)", true},
    {"track", "(.*/)?[0-9]{2} [^/]*\\.(mp3|flac|ogg)", "(.*/)?[0-9]{2} [^/]*\\.(mp3|flac|ogg)",
     false},
};

std::string PathsFile();

// python3's time in ms (best of three) and its count of paths that re.fullmatch accepts,
// for each filter pattern; measured once.
const std::map<std::string, std::pair<double, long>>& PythonFilterFigures() {
  static const std::map<std::string, std::pair<double, long>> figures = [] {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("quendel-bench-filter-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
      std::ofstream script(dir / "run.py");
      script << "import re, sys, time\n"
                "paths = open(sys.argv[1], encoding='utf-8').read().split(chr(10))[:-1]\n"
                "for line in open(sys.argv[2], encoding='utf-8'):\n"
                "    name, case, pat = line.rstrip(chr(10)).split(chr(9))\n"
                "    flags = re.DOTALL | re.ASCII | (re.IGNORECASE if case == '1' else 0)\n"
                "    rx = re.compile(pat, flags)\n"
                "    best = None\n"
                "    for _ in range(3):\n"
                "        t = time.perf_counter()\n"
                "        n = sum(1 for p in paths if rx.fullmatch(p))\n"
                "        dt = (time.perf_counter() - t) * 1000\n"
                "        best = dt if best is None else min(best, dt)\n"
                "    print(name, best, n)\n";
      std::ofstream patterns(dir / "patterns.txt");
      for (const TFilterPattern& p : kFilterPatterns)
        patterns << p.name << '\t' << (p.ignoreCase ? 1 : 0) << '\t' << p.python << '\n';
    }
    const auto result = RunPeerFigures("/usr/bin/python3 " + (dir / "run.py").string() + " " +
                                           PathsFile() + " " + (dir / "patterns.txt").string(),
                                       (dir / "out.txt").string());
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return result;
  }();
  return figures;
}

// The peer's figures stand beside ours as the counters python_ms and python_shown, and
// times_python is our time per run over python3's.
void FilterPathsByExpression(benchmark::State& state) {
  const TFilterPattern& pattern = kFilterPatterns[state.range(0)];
  const auto& python = PythonFilterFigures();
  TBenchState list;
  list.Items = FilterItems();
  list.Filters = {{flvColPath, pattern.ours, 3, pattern.ignoreCase, 0}};
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    list.ApplyFilter();  // compiles the expression once per run
    benchmark::DoNotOptimize(list.FilteredIndices.size());
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["shown"] = static_cast<double>(list.FilteredIndices.size());
  const auto it = python.find(pattern.name);
  if (it != python.end()) {
    state.counters["python_ms"] = it->second.first;
    state.counters["python_shown"] = static_cast<double>(it->second.second);
    state.counters["times_python"] =
        seconds * 1000 / static_cast<double>(state.iterations()) / it->second.first;
  }
  state.SetLabel(pattern.name);
}
BENCHMARK(FilterPathsByExpression)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// A temporary file of one text of each item a line.
std::string WriteItemsFile(const char* AName, const TFileListViewItems& AItems,
                           std::string TFileListViewItem::*AText) {
  const std::string p = (std::filesystem::temp_directory_path() / AName).string();
  std::ofstream f(p, std::ios::binary);
  for (const TFileListViewItem& item : AItems) f << item.*AText << '\n';
  return p;
}

std::string NamesFile() {
  static const std::string path =
      WriteItemsFile("quendel-bench-filelist-names.txt", SourceItems(), &TFileListViewItem::Name);
  return path;
}

std::string PathsFile() {
  static const std::string path = WriteItemsFile("quendel-bench-filelist-paths.txt", FilterItems(),
                                                 &TFileListViewItem::FileName);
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
  std::filesystem::remove(PathsFile(), ec);
  return 0;
}
