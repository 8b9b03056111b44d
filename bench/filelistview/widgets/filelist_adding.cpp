// Adding a folder tree of 100,000 empty files (1,000 folders of 100, names of
// 8 to 40 characters, in a tmpfs folder) to the file list view with
// duplicates refused: (a) the search and adding, beside `find DIR -type f | wc -l`
// on the same tree; (b) the same paths again, all refused; (c) memory per
// item beside sizeof(TFileListViewItem) and the mean path length; (d) the
// longest gap between the ticks of a 5 ms timer on the GUI thread during the
// search, with the progress window refreshed every 200 ms, every 40 ms, and
// without the window. Runs offscreen unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../../PeerTiming.h"
#include "filelistview/widgets/KelmFileListView.h"
#include "filelistview/widgets/KelmProgressDialogs.h"

namespace {

constexpr int kFolders = 1000;
constexpr int kFilesPerFolder = 100;
constexpr int kFiles = kFolders * kFilesPerFolder;

std::string gTree;
double gMeanPathLength = 0;

void MakeTree() {
  std::string pattern = "/dev/shm/quendel-bench-XXXXXX";
  if (!std::filesystem::is_directory("/dev/shm")) pattern = "/tmp/quendel-bench-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  gTree = pattern;
  uint32_t seed = 20261213;
  const auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  uint64_t pathBytes = 0;
  for (int f = 0; f < kFolders; ++f) {
    const std::string folder = gTree + "/folder" + std::to_string(f);
    std::filesystem::create_directory(folder);
    for (int i = 0; i < kFilesPerFolder; ++i) {
      // 8 to 40 characters, the last four the extension; unique by the number.
      std::string name = std::to_string(i) + "_";
      const uint32_t len = 8 + next() % 33;
      while (name.size() + 4 < len) name += static_cast<char>('a' + next() % 26);
      name += ".ttf";
      const std::string path = folder + "/" + name;
      const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
      if (fd < 0) std::abort();
      ::close(fd);
      pathBytes += path.size();
    }
  }
  gMeanPathLength = static_cast<double>(pathBytes) / kFiles;
}

int64_t ResidentBytes() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<int64_t>(resident) * ::sysconf(_SC_PAGESIZE);
}

// The view with the progress window's interval set (0: no window).
class TBenchView : public TFileListView {
 public:
  explicit TBenchView(int32_t AInterval) : FInterval(AInterval) {
    AllowDublicates = false;
    ShowFileSearchProgressDialog = AInterval > 0;
  }

 protected:
  std::unique_ptr<TFileListSearchProgress> CreateSearchProgress() override {
    auto window = std::make_unique<TFileListSearchProgressWindow>();
    window->Window().RefreshGUIInterval = FInterval;
    return window;
  }

 private:
  int32_t FInterval;
};

using TClock = std::chrono::steady_clock;

// Milliseconds of AddFolder and the longest gap between ticks of a 5 ms timer
// (the start and the end of the search count as ticks).
struct TAddRun {
  double Ms = 0;
  double LongestGapMs = 0;
  double FirstGapMs = -1;
  double LastGapMs = 0;
};

TAddRun AddTree(TBenchView& AView) {
  TAddRun run;
  TClock::time_point last = TClock::now();
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    const TClock::time_point now = TClock::now();
    if (run.FirstGapMs < 0) run.FirstGapMs = std::chrono::duration<double, std::milli>(now - last).count();
    run.LongestGapMs =
        std::max(run.LongestGapMs, std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  });
  timer.start();
  const TClock::time_point start = TClock::now();
  last = start;
  AView.AddFolder(gTree);
  const TClock::time_point end = TClock::now();
  timer.stop();
  run.LastGapMs = std::chrono::duration<double, std::milli>(end - last).count();
  run.LongestGapMs =
      std::max(run.LongestGapMs, std::chrono::duration<double, std::milli>(end - last).count());
  run.Ms = std::chrono::duration<double, std::milli>(end - start).count();
  return run;
}

void AddFolderTree(benchmark::State& state) {
  for (auto _ : state) {
    const int64_t before = ResidentBytes();
    TBenchView view(200);
    const TAddRun first = AddTree(view);
    const int64_t after = ResidentBytes();
    if (view.ItemCount() != kFiles) state.SkipWithError("not every file was added");
    const TClock::time_point again = TClock::now();
    view.AddFolder(gTree);
    const double againMs =
        std::chrono::duration<double, std::milli>(TClock::now() - again).count();
    if (view.ItemCount() != kFiles) state.SkipWithError("a duplicate was added");
    const double findMs =
        1000 * TimeCommand("find '" + gTree + "' -type f | wc -l > /dev/null");
    state.counters["a_add_ms"] = first.Ms;
    state.counters["a_find_ms"] = findMs;
    state.counters["b_again_ms"] = againMs;
    state.counters["c_bytes_per_item"] = static_cast<double>(after - before) / kFiles;
    state.counters["c_sizeof_item"] = sizeof(TFileListViewItem);
    state.counters["c_mean_path"] = gMeanPathLength;
    state.counters["d_gap_ms_window200"] = first.LongestGapMs;
  }
}
BENCHMARK(AddFolderTree)->Iterations(1)->Unit(benchmark::kMillisecond);

void LongestGap(benchmark::State& state) {
  const int32_t interval = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    TBenchView view(interval);
    const TAddRun run = AddTree(view);
    state.counters["add_ms"] = run.Ms;
    state.counters["longest_gap_ms"] = run.LongestGapMs;
    state.counters["first_gap_ms"] = run.FirstGapMs;
    state.counters["last_gap_ms"] = run.LastGapMs;
    state.SetLabel(interval > 0 ? "window, interval " + std::to_string(interval) + " ms"
                                : "no window");
  }
}
BENCHMARK(LongestGap)->Arg(200)->Arg(40)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  MakeTree();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(gTree, ec);
  return 0;
}
