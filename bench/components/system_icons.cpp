// The MIME type finder read from the system database, 100,000 file icon
// requests over 50 extensions, and expanding /usr/share in the folder tree.
// GLib's own reading of the database is printed beside the finder's.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "components/DirTreeView.h"
#include "components/KelmMimeTypeFinder.h"
#include "components/KelmSysIcons.h"

namespace {

void CreateFinder(benchmark::State& state) {
  for (auto _ : state) {
    TMimeTypeFinder finder;
    benchmark::DoNotOptimize(finder.Records().size());
  }
}
BENCHMARK(CreateFinder)->Unit(benchmark::kMillisecond);

const std::vector<std::string>& Extensions() {
  static const std::vector<std::string> exts = {
      "png", "jpg", "gif", "bmp", "tif", "svg", "mp3", "flac", "ogg", "wav",
      "mp4", "mkv", "avi", "webm", "mov", "pdf", "odt", "ods", "odp", "docx",
      "xlsx", "pptx", "doc", "xls", "zip", "tar", "gz", "xz", "7z", "rar",
      "ttf", "otf", "woff", "sh", "py", "c", "cpp", "h", "html", "css",
      "js", "json", "xml", "txt", "md", "csv", "ini", "iso", "deb", "qzx7"};
  return exts;
}

void FileIconRequests(benchmark::State& state) {
  for (auto _ : state) {
    TSysIconsImageList list;
    for (int i = 0; i < 100000; ++i)
      benchmark::DoNotOptimize(
          list.GetFileIconIndex("/data/file" + std::to_string(i) + "." + Extensions()[i % 50]));
    state.counters["images"] = list.Count();
  }
}
BENCHMARK(FileIconRequests)->Unit(benchmark::kMillisecond);

void ExpandUsrShare(benchmark::State& state) {
  for (auto _ : state) {
    TDirTreeView tree;
    tree.ReloadTree();
    tree.SetPath("/usr/share");
    benchmark::DoNotOptimize(tree.currentItem()->childCount());
    state.counters["folders"] = tree.currentItem()->childCount();
  }
}
BENCHMARK(ExpandUsrShare)->Unit(benchmark::kMillisecond);

// The peer: GLib reading the same database for one guess, in a fresh process
// (interpreter start-up included, printed apart).
void PrintGLibPeer() {
  const char* script =
      "/usr/bin/python3 -c \"import time;t=time.perf_counter();import gi;"
      "gi.require_version('Gio','2.0');from gi.repository import Gio;"
      "t1=time.perf_counter();Gio.content_type_guess('x.png',None);"
      "print('GLib first content-type guess (reads the database): %.2f ms (import %.1f ms)'"
      " % ((time.perf_counter()-t1)*1000,(t1-t)*1000))\" 2>/dev/null";
  if (FILE* p = popen(script, "r")) {
    char line[256];
    while (fgets(line, sizeof line, p)) std::fputs(line, stdout);
    pclose(p);
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintGLibPeer();
  return 0;
}
