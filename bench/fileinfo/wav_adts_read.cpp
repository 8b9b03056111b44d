// A WAV file read warm from open to close, and the ADTS walk over 10 MB.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fileinfo/KelmAudioInfo.h"
#include "fileinfo/KelmAudioInfoWAV.h"

namespace {

// LE16 keeps the low two bytes of v, least significant first, and LE32 adds the high half after
// it, so LE32(44100), which is 0xAC44, gives the bytes 44 AC 00 00.
std::string LE16(uint32_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }
std::string LE32(uint32_t v) { return LE16(v) + LE16(v >> 16); }

std::string gWav, gAdts;

std::string Temp(const std::string& AName, const std::string& ABytes) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("quendel_wav_bench_" + std::to_string(getpid()) + AName))
                               .string();
  // An existing file of the same name is overwritten; the process id in the name keeps parallel
  // runs apart.
  std::ofstream(path, std::ios::binary) << ABytes;
  return path;
}

std::string Wave() {
  std::string data(10u << 20, '\x10');
  // A PCM fmt chunk for 2 channels of 16 bits at 44100 Hz, so the byte rate is 44100 * 2 * 2 =
  // 176400 and a block is 4 bytes.
  const std::string chunks = "fmt " + LE32(16) + LE16(1) + LE16(2) + LE32(44100) +
                             LE32(176400) + LE16(4) + LE16(16) + "data" +
                             LE32(static_cast<uint32_t>(data.size())) + data;
  // The RIFF size counts the four bytes of "WAVE" and the chunks, but not its own 8-byte header.
  return "RIFF" + LE32(static_cast<uint32_t>(chunks.size() + 4)) + "WAVE" + chunks;
}

std::string Adts() {
  const uint32_t length = 371;
  std::string frame(length, '\x20');
  frame[0] = static_cast<char>(0xFF);
  frame[1] = static_cast<char>(0xF1);
  frame[2] = static_cast<char>(0x40 | (4 << 2));
  // The 13-bit frame length 371 is split into its top 2 bits (0), its middle 8 bits in frame[4]
  // (46) and its low 3 bits (3).
  frame[3] = static_cast<char>((2 << 6) | (length >> 11));
  frame[4] = static_cast<char>(length >> 3);
  frame[5] = static_cast<char>(((length & 7) << 5) | 0x1F);
  frame[6] = static_cast<char>(0xFC);
  std::string file;
  while (file.size() < (10u << 20)) file += frame;
  return file;
}

void ReadWav(benchmark::State& state) {
  for (auto _ : state) {
    TWAVTag wav;
    if (!wav.ReadFromFile(gWav)) state.SkipWithError("not read");
  }
}

void WalkAdts(benchmark::State& state) {
  for (auto _ : state) {
    TRawAudioInfo info;
    if (!ReadAAC(gAdts, info)) state.SkipWithError("not read");
  }
  // Each iteration counts as one pass over the whole file.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(gAdts)));
}

}  // namespace

BENCHMARK(ReadWav)->Unit(benchmark::kMicrosecond);
BENCHMARK(WalkAdts)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  gWav = Temp(".wav", Wave());
  gAdts = Temp(".aac", Adts());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove(gWav);
  std::filesystem::remove(gAdts);
  return 0;
}
