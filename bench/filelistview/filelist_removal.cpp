// Removing items from the file list view: every second of 100,000 items selected
// and removed with their paths collected, and the items whose files are gone out of
// 100,000 paths of a tmpfs tree of which half were deleted after adding.
// Peers: python3's os.path.isfile over the same paths (its run less a run that only
// reads them), and, to be run beside it, the list view's own removal of every second
// row: bench_virtual_list_rows --benchmark_filter=DeleteEverySecondRow.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "PythonListPeer.h"
#include "filelistview/KelmFileListView.h"

namespace {

constexpr int32_t kItems = 100000;

TFileListViewItem MakeItem(const std::string& APath, int32_t AID) {
  TFileListViewItem item;
  item.FileName = APath;
  item.Name = APath.substr(APath.rfind('/') + 1);
  item.TypeStr = "TXT";
  item.FileType = 1;
  item.ID = AID;
  item.Size = AID * 37 % 50000;
  return item;
}

// A view whose list control shows every second row selected.
class TBenchState : public TFileListViewState {
 public:
  TIntArray Rows;

 protected:
  TIntArray SelectedRows() const override { return Rows; }
};

void RemoveSelected(benchmark::State& state) {
  TFileListViewItems source;
  for (int32_t i = 0; i < kItems; ++i)
    source.push_back(MakeItem("/data/folder" + std::to_string(i % 300) + "/file" +
                                  std::to_string(i) + ".txt",
                              i + 1));
  TBenchState list;
  list.CollectFilesRemoved = true;
  size_t removed = 0;
  list.OnDeletionDone = [&](TFileListView*) { removed = list.RemovedFiles.size(); };
  for (auto _ : state) {
    state.PauseTiming();
    list.Items = source;
    list.Rows.clear();
    for (int32_t r = 0; r < kItems; r += 2) list.Rows.push_back(r);
    state.ResumeTiming();
    list.RemoveSelected();
  }
  if (removed != kItems / 2 || list.Items.size() != kItems / 2) state.SkipWithError("wrong count");
}
BENCHMARK(RemoveSelected)->Unit(benchmark::kMillisecond);

// The tmpfs tree: 100 folders of 1,000 files; every second file deleted.
class TTree {
 public:
  TTree() {
    std::string pattern = "/dev/shm/quendel-removal-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    FRoot = pattern;
    for (int32_t i = 0; i < kItems; ++i) {
      const std::string folder = FRoot + "/d" + std::to_string(i / 1000);
      if (i % 1000 == 0) std::filesystem::create_directory(folder);
      Paths.push_back(folder + "/f" + std::to_string(i) + ".txt");
      std::ofstream(Paths.back()) << "x";
    }
    for (size_t i = 0; i < Paths.size(); i += 2) std::filesystem::remove(Paths[i]);
    ListFile = FRoot + "/paths.txt";
    std::ofstream list(ListFile, std::ios::binary);
    for (const std::string& p : Paths) list << p << '\n';
  }
  ~TTree() { std::filesystem::remove_all(FRoot); }
  TStrArray Paths;
  std::string ListFile;  // the paths, one a line

 private:
  std::string FRoot;
};

std::unique_ptr<TTree> gTree;

TTree& Tree() {
  if (!gTree) gTree = std::make_unique<TTree>();
  return *gTree;
}

void RemoveNonexistentFiles(benchmark::State& state) {
  TTree& tree = Tree();
  TFileListViewItems source;
  for (size_t i = 0; i < tree.Paths.size(); ++i)
    source.push_back(MakeItem(tree.Paths[i], static_cast<int32_t>(i) + 1));
  TBenchState list;
  list.CollectFilesRemoved = true;
  for (auto _ : state) {
    state.PauseTiming();
    list.Items = source;
    state.ResumeTiming();
    list.RemoveNonexistentFiles();
  }
  if (list.Items.size() != kItems / 2) state.SkipWithError("wrong count");
}
BENCHMARK(RemoveNonexistentFiles)->Unit(benchmark::kMillisecond);

[[maybe_unused]] const bool kPeers = RegisterPythonListPeers(
    "PythonIsFile", "os, ", "paths", "gone = [p for p in paths if not os.path.isfile(p)]",
    [] { return Tree().ListFile; });

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gTree.reset();
  return 0;
}
