// Text-file information and file attributes, warm cache.
// Peers: "wc -l -m -w" on the same 100 MB text files, and a python3 os.stat loop
// over the same 100,000 files, both timed by the wall clock around them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../PeerTiming.h"

#include "fileinfo/KelmAttributeInfo.h"
#include "fileinfo/KelmTextInfo.h"
#include "foundation/KelmTextFiles.h"

namespace {

// This is the amount of text per file before encoding; the last line may push it a little past
// this size.
constexpr size_t kTextSize = 100'000'000;
// The number of files in the small-file folder, named from 0 upward.
constexpr int kSmallFiles = 1000;
// The number of empty files in the stat folder, which is also the number of paths the Python peer
// builds.
constexpr int kStatFiles = 100'000;

// Every path handed out, so that the end removes only what the run made.
std::vector<std::string> gMade;

// The name is quendel_bench_<name>_<pid>, and the path is recorded before it is handed out.
std::string TempPath(const std::string& AName) {
  gMade.push_back((std::filesystem::temp_directory_path() /
                   ("quendel_bench_" + AName + "_" + std::to_string(::getpid())))
                      .string());
  return gMade.back();
}

// About 100 MB of the text written in the code page.
std::string MakeTextFile(const std::string& AName, const std::string& ALine, int32_t ACodePage) {
  std::string text;
  // The loop can overshoot by up to one line, so reserving one extra line keeps the string from
  // reallocating.
  text.reserve(kTextSize + ALine.size());
  while (text.size() < kTextSize) text += ALine;
  const std::string path = TempPath(AName);
  // Code page 1200 is the only case that sets the third argument to true.
  std::ofstream(path, std::ios::binary) << EncodeTextBytes(text, ACodePage, ACodePage == 1200);
  return path;
}

// The function-local static makes the file only on the first call, inside the benchmark that needs
// it; later calls reuse the path.
const std::string& ASCIIFile() {
  static const std::string path =
      MakeTextFile("ascii", "The quick brown fox jumps over the lazy dog. Again? Yes!\n", 0);
  return path;
}

// The line mixes ASCII with multi-byte sequences, so the character count and the byte count
// differ.
const std::string& UTF8File() {
  static const std::string path = MakeTextFile(
      "utf8", "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln, \xE4\xB8\xAD\xE6\x96\x87 text. Ja!\n", 65001);
  return path;
}

// This is the same line as the UTF-8 file, but it ends in CR LF and is written in code page 1200.
const std::string& UTF16File() {
  static const std::string path = MakeTextFile(
      "utf16", "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln, \xE4\xB8\xAD\xE6\x96\x87 text. Ja!\r\n", 1200);
  return path;
}

// 1 GiB, sparse: no disk space, and every byte is NUL.
const std::string& BinaryFile() {
  // ftruncate to 1 << 30 = 1,073,741,824 bytes extends the file without writing any data. abort
  // stops the run rather than timing a file that was never made.
  static const std::string path = [] {
    const std::string p = TempPath("binary");
    const int fd = ::open(p.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    if (fd < 0 || ::ftruncate(fd, 1LL << 30) != 0) std::abort();
    ::close(fd);
    return p;
  }();
  return path;
}

// Files of one to a few lines, in the code pages the list meets most.
const std::string& SmallFolder() {
  static const std::string folder = [] {
    const std::string f = TempPath("small");
    std::filesystem::create_directories(f);
    const int32_t pages[] = {0, 65001, 1200, 88591};
    for (int i = 0; i < kSmallFiles; ++i) {
      std::string text = "File " + std::to_string(i) + " of the list.\n";
      // File i gets i % 7 extra lines and code page pages[i % 4]; for example, file 10 has 1 + 3 =
      // 4 lines in code page 1200.
      for (int k = 0; k < i % 7; ++k) text += "Another line, Stra\xC3\x9F" "e " + std::to_string(k) + "\n";
      std::ofstream(f + "/" + std::to_string(i) + ".txt", std::ios::binary)
          << EncodeTextBytes(text, pages[i % 4], pages[i % 4] == 1200);
    }
    return f;
  }();
  return folder;
}

const std::string& StatFolder() {
  static const std::string folder = [] {
    const std::string f = TempPath("stat");
    std::filesystem::create_directories(f);
    for (int i = 0; i < kStatFiles; ++i) {
      // Each file is created empty. The names 0 to 99999 match the paths that both the attribute
      // benchmark and the Python peer build.
      const int fd = ::open((f + "/" + std::to_string(i)).c_str(), O_CREAT | O_WRONLY, 0600);
      if (fd >= 0) ::close(fd);
    }
    return f;
  }();
  return folder;
}

void ReadText(benchmark::State& state, const std::string& APath) {
  // The size is taken once, outside the timed loop, and is used only for the throughput.
  const uint64_t size = std::filesystem::file_size(APath);
  TTextInfo info(APath);  // warms the cache
  for (auto _ : state) benchmark::DoNotOptimize(info.ReadFromFile(APath));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
  // The chars counter comes from the last timed read.
  state.counters["chars"] = info.Chars();
}

void WordCount(benchmark::State& state, const std::string& APath) {
  const uint64_t size = std::filesystem::file_size(APath);
  // C.UTF-8 makes -m count UTF-8 characters rather than bytes; the output is discarded.
  const std::string cmd = "LC_ALL=C.UTF-8 wc -l -m -w '" + APath + "' > /dev/null";
  // One untimed run comes first. After that, each iteration sets its time from the command's own
  // wall-clock duration, which matches UseManualTime at registration.
  TimeCommand(cmd);
  for (auto _ : state) state.SetIterationTime(TimeCommand(cmd));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void BM_TextInfoASCII(benchmark::State& state) { ReadText(state, ASCIIFile()); }
void BM_WcASCII(benchmark::State& state) { WordCount(state, ASCIIFile()); }
void BM_TextInfoUTF8(benchmark::State& state) { ReadText(state, UTF8File()); }
void BM_WcUTF8(benchmark::State& state) { WordCount(state, UTF8File()); }
void BM_TextInfoUTF16(benchmark::State& state) { ReadText(state, UTF16File()); }
void BM_WcUTF16(benchmark::State& state) { WordCount(state, UTF16File()); }

void BM_TextInfoBinary1GiB(benchmark::State& state) {
  TTextInfo info;
  // The same TTextInfo is reused for every read, and the path comes from the static that is made
  // on the first call.
  for (auto _ : state) benchmark::DoNotOptimize(info.ReadFromFile(BinaryFile()));
}

// The average per file over the folder of small files.
void BM_TextInfoSmallFiles(benchmark::State& state) {
  // The paths, and the folder behind them, are built before the timed loop.
  std::vector<std::string> paths;
  for (int i = 0; i < kSmallFiles; ++i) paths.push_back(SmallFolder() + "/" + std::to_string(i) + ".txt");
  TTextInfo info;
  for (auto _ : state) {
    for (const std::string& p : paths) benchmark::DoNotOptimize(info.ReadFromFile(p));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSmallFiles);
  // The rate of files over elapsed time, inverted, gives the time per file.
  state.counters["us_per_file"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kSmallFiles,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

void BM_AttributeInfo100k(benchmark::State& state) {
  std::vector<std::string> paths;
  // As with the small files, all 100,000 paths are built before timing starts.
  for (int i = 0; i < kStatFiles; ++i) paths.push_back(StatFolder() + "/" + std::to_string(i));
  TAttributeInfo info;
  for (auto _ : state) {
    for (const std::string& p : paths) benchmark::DoNotOptimize(info.ReadFromFile(p));
  }
  state.counters["us_per_file"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kStatFiles,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

// Python times only its stat loop and prints that figure to stderr. The benchmark's own time comes
// from TimeCommand and covers the whole process, including interpreter start-up and building the
// list.
void BM_PythonStat100k(benchmark::State& state) {
  const std::string cmd =
      "/usr/bin/python3 -c \"import os, sys, time\n"
      "d = sys.argv[1]\nps = [os.path.join(d, str(i)) for i in range(" +
      std::to_string(kStatFiles) +
      ")]\n"
      "t = time.perf_counter()\nfor p in ps: s = os.stat(p); time.localtime(s.st_atime); "
      "time.localtime(s.st_ctime); time.localtime(s.st_mtime)\n"
      "print('python3 os.stat + 3 localtime: %.2f us per file' % "
      "((time.perf_counter() - t) * 1e6 / len(ps)), file=sys.stderr)\" " +
      StatFolder();
  // Each iteration is one full Python run, and registration limits the benchmark to a single
  // iteration.
  for (auto _ : state) state.SetIterationTime(TimeCommand(cmd));
}

}  // namespace

// The wc and Python peers use manual time with a fixed iteration count, since each one runs as an
// external process.
BENCHMARK(BM_TextInfoASCII)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WcASCII)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextInfoUTF8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WcUTF8)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextInfoUTF16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WcUTF16)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextInfoBinary1GiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextInfoSmallFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttributeInfo100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PythonStat100k)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// main calls no file maker itself. After the run, remove_all clears each path in gMade, whether it
// is a file or a folder.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // Calling the makers here would make the files a filtered run never used.
  for (const std::string& p : gMade) std::filesystem::remove_all(p);
  return 0;
}
