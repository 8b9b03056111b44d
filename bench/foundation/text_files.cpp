// Reading and detecting large text files, and MurmurHash2 on short keys.
// Peers: python3 decoding the same UTF-16 file, and "file --mime-encoding"
// detecting the same Latin-1 file, both timed by the wall clock around them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../PeerTiming.h"

#include "foundation/KelmHashTables.h"
#include "foundation/KelmMurmurHash.h"
#include "foundation/KelmTextFiles.h"

namespace {

// 32 << 20 is 33,554,432 bytes, the size of the Latin-1 file and the byte count of both UTF-16
// rows.
constexpr size_t kSize = 32 << 20;

std::string TempPath(const std::string& AName) {
  return (std::filesystem::temp_directory_path() /
          ("quendel_bench_" + AName + "_" + std::to_string(::getpid())))
      .string();
}

// A UTF-16 little-endian file with its mark, of mixed Latin and CJK text.
const std::string& UTF16File() {
  // Written on first call and kept, so later calls return the path without writing again.
  static const std::string path = [] {
    std::string text;
    while (text.size() < kSize / 2) text += "Quendel zeigt Schriften \xE4\xB8\xAD\xE6\x96\x87 ";
    const std::string p = TempPath("utf16");
    std::ofstream(p, std::ios::binary) << EncodeTextBytes(text, 1200, true);
    return p;
  }();
  return path;
}

// A Latin-1 file whose first non-UTF-8 byte lies at position 1000.
const std::string& Latin1File() {
  static const std::string path = [] {
    std::string bytes(kSize, 'a');
    // Newlines at 80, 161, 242 and so on give lines of 80 letters.
    for (size_t i = 80; i < bytes.size(); i += 81) bytes[i] = '\n';
    // 1000 - 80 = 920 is not a multiple of 81, so this byte replaces a letter rather than a
    // newline.
    bytes[1000] = '\xE9';
    const std::string p = TempPath("latin1");
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }();
  return path;
}

void BM_LoadTextFileUTF16(benchmark::State& state) {
  UTF16File();  // created before the timing starts
  for (auto _ : state) benchmark::DoNotOptimize(LoadTextFile(UTF16File()));
  // Counts kSize per load, not the size of the encoded file.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSize);
}

void BM_PythonDecodeUTF16(benchmark::State& state) {
  const std::string cmd =
      "/usr/bin/python3 -c \"import sys; open(sys.argv[1],'rb').read()"
      ".decode('utf-16').encode('utf-8')\" " +
      UTF16File();
  // The time includes starting python3 and reading the file.
  for (auto _ : state) state.SetIterationTime(TimeCommand(cmd));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSize);
}

void BM_DetectFileCodePageLatin1(benchmark::State& state) {
  // Called once first so the file is written before timing starts.
  Latin1File();
  for (auto _ : state) benchmark::DoNotOptimize(DetectFileCodePage(Latin1File(), false));
}

void BM_IsBinaryFileLatin1(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(IsBinaryFile(Latin1File()));
}

void BM_FileMimeEncodingLatin1(benchmark::State& state) {
  // The output is thrown away; the time includes starting the command.
  const std::string cmd = "file --mime-encoding " + Latin1File() + " > /dev/null";
  for (auto _ : state) state.SetIterationTime(TimeCommand(cmd));
}

void BM_MurmurHash2ShortKeys(benchmark::State& state) {
  // Two three-letter keys and one long path, hashed together in each iteration.
  const std::string keys[] = {"TTF", "OTF", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
  for (auto _ : state) {
    for (const std::string& k : keys) benchmark::DoNotOptimize(MurmurHash2(k));
  }
}

void BM_StrIntHashTableLookup(benchmark::State& state) {
  TStrIntHashTable table(513);
  for (int i = 0; i < 2000; ++i) table.SetValue("ext" + std::to_string(i), i);
  // "ext1234" is among the 2,000 keys set above, so each lookup finds a value; -1 would come back
  // only for a missing key.
  for (auto _ : state) benchmark::DoNotOptimize(table.GetValue("ext1234", -1));
}

}  // namespace

BENCHMARK(BM_LoadTextFileUTF16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PythonDecodeUTF16)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetectFileCodePageLatin1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IsBinaryFileLatin1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FileMimeEncodingLatin1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MurmurHash2ShortKeys);
BENCHMARK(BM_StrIntHashTableLookup);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // The files are removed only after every row has run, since all rows share them through the
  // static paths.
  std::filesystem::remove(UTF16File());
  std::filesystem::remove(Latin1File());
  return 0;
}
