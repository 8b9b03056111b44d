// Saving and loading the settings file of a registry the size of the main
// window's (119 rows over six tabs), and loading the largest file accepted
// (16 MiB of short keys, nearly all unknown): the cost of a start, and the
// worst a hostile file can ask. The peer figure is python3's configparser
// reading the same files, printed before the table.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "settings/KelmSettingsObject.h"

namespace {

namespace fs = std::filesystem;

// The folder name carries the process id, so runs at the same time do not share files; it is
// created on the first call and removed at the end of main.
const fs::path& Folder() {
  static const fs::path folder = [] {
    const fs::path f =
        fs::temp_directory_path() / ("quendel_bench_settings_" + std::to_string(getpid()));
    fs::create_directories(f);
    return f;
  }();
  return folder;
}

// 119 rows, every one changed so that every one is written.
void Declare(TSettingsObj& ASettings) {
  ASettings.ProgName = "QuendelBench";
  ASettings.SetProgFileExtSettings("qns");
  for (int t = 0; t < 6; ++t) ASettings.AddTab(11, "tab" + std::to_string(t));
  for (int32_t id = 0; id < 119; ++id) {
    // With id % 6, rows 0 to 118 go to tabs 0 to 4 in sets of 20 and to tab 5 in a set of 19, for
    // example id 7 goes to tab 1.
    const int32_t tab = id % 6;
    const std::string key = "key_" + std::to_string(id);
    // The kinds follow in turns of four, so id 7 (7 % 4 = 3) becomes an alignment combo box.
    switch (id % 4) {
      case 0:
        ASettings.AddCheckBox(tab, 1, false, key, true, id);
        break;
      case 1:
        ASettings.AddEdit(tab, 1, false, key, "12", id);
        break;
      case 2:
        ASettings.AddColorEdit(tab, 1, false, key, "#FF0000", id);
        break;
      default:
        ASettings.AddAlignmentComboBox(tab, 1, false, key, 0, id);
        break;
    }
    ASettings.Rows()[static_cast<size_t>(id)].ValueStr = "changed " + std::to_string(id);
  }
}

// The file is written once and its path is cached, so the peer figure and the load benchmark read
// the same file.
std::string StartFile() {
  static const std::string path = [] {
    TSettingsObj so;
    Declare(so);
    const std::string p = (Folder() / "start.qns").string();
    so.SaveToFile(kSettingsLocationPath, p, false);
    return p;
  }();
  return path;
}

std::string LargeFile() {
  static const std::string path = [] {
    const std::string p = (Folder() / "large.qns").string();
    std::ofstream out(p, std::ios::binary);
    out << "[tab0]\n";
    // The count starts at 7, the byte length of the "[tab0]\n" header.
    int64_t written = 7;
    // The check runs before each line, and every line is only a few bytes long, so the file ends
    // at most a few bytes past the limit minus 32, which is still under the limit; none of the kN
    // keys is one of the key_N names that Declare uses.
    for (int64_t i = 0; written < kMaxSettingsFileSize - 32; ++i) {
      const std::string line = "k" + std::to_string(i) + "=v\n";
      out << line;
      written += static_cast<int64_t>(line.size());
    }
    return p;
  }();
  return path;
}

// The path is single-quoted in the shell command, and the script times only the read; a non-zero
// exit status, from a missing interpreter or a failed script, prints the fallback line.
void PrintPeer(const std::string& APath) {
  const std::string cmd =
      "/usr/bin/python3 -c \"import configparser,time,sys;t=time.perf_counter();"
      "cp=configparser.RawConfigParser(delimiters=('=',),comment_prefixes=('#',),strict=False,"
      "interpolation=None);cp.optionxform=str;cp.read(sys.argv[1],encoding='utf-8');"
      "print('configparser %s: %.3f ms' % (sys.argv[1].split('/')[-1],"
      "(time.perf_counter()-t)*1000))\" '" +
      APath + "'";
  // Flushing first keeps this process's buffered output from appearing after the child's output.
  std::fflush(stdout);
  if (std::system(cmd.c_str()) != 0) std::printf("configparser: not available\n");
}

void BM_SaveStartFile(benchmark::State& state) {
  TSettingsObj so;
  Declare(so);
  const std::string path = (Folder() / "saved.qns").string();
  // Saving goes to saved.qns, so start.qns, which the load benchmark reads, is never overwritten.
  for (auto _ : state) benchmark::DoNotOptimize(so.SaveToFile(kSettingsLocationPath, path, false));
}
BENCHMARK(BM_SaveStartFile)->Unit(benchmark::kMicrosecond);

void BM_LoadStartFile(benchmark::State& state) {
  TSettingsObj so;
  // Declaring first gives the loaded values rows to land in, as in a real start.
  Declare(so);
  const std::string path = StartFile();
  for (auto _ : state) benchmark::DoNotOptimize(so.LoadFromFile(path, false));
}
BENCHMARK(BM_LoadStartFile)->Unit(benchmark::kMicrosecond);

void BM_LoadLargestAcceptedFile(benchmark::State& state) {
  TSettingsObj so;
  Declare(so);
  const std::string path = LargeFile();
  for (auto _ : state) benchmark::DoNotOptimize(so.LoadFromFile(path, false));
}
// A fixed three iterations, because each load reads about 16 MiB.
BENCHMARK(BM_LoadLargestAcceptedFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // The peer figures are printed before Initialize, so they come out ahead of the table; these
  // calls also create both files.
  PrintPeer(StartFile());
  PrintPeer(LargeFile());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The error_code overload keeps a failed clean-up from throwing at exit.
  std::error_code ec;
  fs::remove_all(Folder(), ec);
  return 0;
}
