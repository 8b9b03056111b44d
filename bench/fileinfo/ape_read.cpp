// A tagged WavPack file and a Monkey's Audio header read warm, from open to
// close, and the block walk of a 50 MB WavPack file whose total is unknown.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fileinfo/KelmAudioInfoMONKEY.h"
#include "fileinfo/KelmAudioInfoWAVPACK.h"

namespace {

// Little-endian helpers: LE16 keeps the low two bytes, low byte first, and LE32 joins two of them,
// so LE32(1) is 01 00 00 00.
std::string LE16(uint32_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }
std::string LE32(uint32_t v) { return LE16(v) + LE16(v >> 16); }

// Seven items, each made of a 4-byte value length, a 4-byte zero, the key, a NUL and the value,
// then a 32-byte footer (8 + 4 × 4 + 8) whose size field counts the items plus that footer. For
// "Title" the item is 4 + 4 + 5 + 1 + 14 = 28 bytes.
std::string Tag() {
  std::string items;
  int count = 0;
  for (const char* key : {"Title", "Artist", "Album", "Year", "Genre", "Track", "Comment"}) {
    const std::string value = std::string("Value of ") + key;
    items += LE32(static_cast<uint32_t>(value.size())) + LE32(0) + key + '\0' + value;
    ++count;
  }
  return items + "APETAGEX" + LE32(2000) + LE32(static_cast<uint32_t>(items.size() + 32)) +
         LE32(static_cast<uint32_t>(count)) + LE32(0) + std::string(8, '\0');
}

// Each block is a 32-byte head plus 64 KiB of filler, 65,568 bytes in all, and its size field
// holds 24 + body, the block length less its first 8 bytes. Whole blocks are added until ASize is
// reached: 5 MiB takes 80 blocks (5,245,440 bytes) and 50 MiB takes 800. The tag follows the last
// block.
std::string WavPack(size_t ASize, uint32_t ATotal) {
  const size_t body = 64 * 1024;
  std::string block = "wvpk" + LE32(static_cast<uint32_t>(24 + body)) + LE16(0x410) + LE16(0) +
                      LE32(ATotal) + LE32(0) + LE32(16384) + LE32(9u << 23 | 1) + LE32(0);
  block.resize(32 + body, '\x33');
  std::string file;
  while (file.size() < ASize) file += block;
  return file + Tag();
}

std::string MonkeysAudio(size_t ASize) {
  std::string d = "MAC " + LE16(3990) + LE16(0) + LE32(52) + LE32(24);
  // Zero-padded to 52 bytes so the next fields start at offset 52. The filler then runs to ASize,
  // and the tag comes after it.
  d.resize(52, '\0');
  d += LE16(2000) + LE16(0) + LE32(73728) + LE32(1000) + LE32(100) + LE16(16) + LE16(2) +
       LE32(44100);
  d.resize(ASize, '\x44');
  return d + Tag();
}

std::string gWavPack, gMonkey, gWalk;

std::string Temp(const std::string& AName, const std::string& ABytes) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("quendel_ape_bench_" + std::to_string(getpid()) + AName))
                               .string();
  std::ofstream(path, std::ios::binary) << ABytes;
  return path;
}

template <typename T>
void ReadFile(benchmark::State& state, const std::string* APath) {
  for (auto _ : state) {
    T reader;
    // An empty Title counts as a failure, since every file here ends in the tag with a Title item.
    if (!reader.ReadFromFile(*APath) || reader.Title.empty()) state.SkipWithError("not read");
    benchmark::DoNotOptimize(reader.Duration);
  }
}

void WalkBlocks(benchmark::State& state) {
  for (auto _ : state) {
    TWavePackTag reader;
    if (!reader.ReadFromFile(gWalk) || reader.Duration <= 0) state.SkipWithError("not read");
  }
  // Reports bytes per second over the whole 50 MiB file for each round.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(gWalk)));
}

}  // namespace

// The paths are filled in main after registration, so the wrappers pass them by address and they
// are read only when the benchmark runs.
void ReadWavPack(benchmark::State& state) { ReadFile<TWavePackTag>(state, &gWavPack); }
void ReadMonkeysAudio(benchmark::State& state) { ReadFile<TMonkeysAudioTag>(state, &gMonkey); }

BENCHMARK(ReadWavPack)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadMonkeysAudio)->Unit(benchmark::kMicrosecond);
BENCHMARK(WalkBlocks)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  gWavPack = Temp(".wv", WavPack(5u << 20, 44100 * 60));
  gMonkey = Temp(".ape", MonkeysAudio(5u << 20));
  gWalk = Temp("_walk.wv", WavPack(50u << 20, 0xFFFFFFFFu));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const std::string& path : {gWavPack, gMonkey, gWalk}) std::filesystem::remove(path);
  return 0;
}
