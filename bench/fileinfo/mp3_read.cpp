// Reading a tagged MP3 of 1 MB with a 500 KB cover, warm, from open to close
// (ID3v1, ID3v2 and the frame search, as the audio reader runs them), and the
// frame search over 100 MB of random bytes without a single frame, in MB/s.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "MutagenPeer.h"
#include "fileinfo/KelmAudioInfoMP3.h"

namespace {

// Most significant byte first, so 123456 (0x1E240) becomes the bytes 00 01 E2 40.
std::string BE32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// The size field counts only AData and not the 10 header bytes, so a TIT2 frame with 8 data bytes
// takes 18 bytes in all.
std::string Frame3(const std::string& AID, const std::string& AData) {
  return AID + BE32(static_cast<uint32_t>(AData.size())) + std::string(2, '\0') + AData;
}

std::string TaggedMp3() {
  std::string cover = std::string("\0image/jpeg\0\x03\0", 14);
  cover.resize(500 * 1000, '\x5A');
  // The frames end in 1024 zero bytes of padding, which the tag reader has to stop at.
  const std::string frames =
      Frame3("TIT2", std::string("\0A title", 8)) + Frame3("TPE1", std::string("\0An artist", 10)) +
      Frame3("APIC", cover) + Frame3("TALB", std::string("\0Album", 6)) + std::string(1024, '\0');
  // The tag size leaves out the 10-byte header and is written as four 7-bit groups with each top
  // bit clear, so it must stay below 2^28. Here n is 18 + 20 + 500010 + 16 + 1024 = 501088, stored
  // as 0, 30, 74, 96.
  const auto n = static_cast<uint32_t>(frames.size());
  std::string file =
      std::string("ID3\x03\0\0", 6) +
      std::string{static_cast<char>((n >> 21) & 0x7F), static_cast<char>((n >> 14) & 0x7F),
                  static_cast<char>((n >> 7) & 0x7F), static_cast<char>(n & 0x7F)} +
      frames;
  // One 417-byte frame is repeated until the file leaves 128 bytes for the ID3v1 tag; the last
  // copy may pass that mark.
  std::string frame("\xFF\xFB\x90\x64", 4);
  frame.resize(417, '\x11');
  while (file.size() < 1000 * 1000 - 128) file += frame;
  // 3 + 30 + 30 + 30 + 4 + 30 bytes, plus the single byte added next, make the 128-byte trailing
  // tag.
  std::string v1 = "TAG" + std::string(30, 'T') + std::string(30, 'A') + std::string(30, 'L') +
                   "2001" + std::string(30, '\0');
  v1 += '\x11';
  return file + v1;
}

std::string gMp3;

// Each pass opens the file anew and runs the readers in the audio reader's order: ID3v1, then
// ID3v2, then the frame search from offset v2.Size, or from 0 when there is no ID3v2 tag.
void ReadTaggedFile(benchmark::State& state) {
  for (auto _ : state) {
    TInfoFileSource src(gMp3);
    TID3v1Tag v1;
    TID3v2Tag v2;
    TMpegInfo mpeg;
    v1.ReadFromStream(src);
    v2.ReadFromStream(src);
    src.Seek(v2.Exists ? static_cast<uint64_t>(v2.Size) : 0);
    mpeg.ReadFromStream(src);
    // A read that goes wrong is reported as an error rather than as a fast time.
    if (!mpeg.Found || v2.GetTitle() != "A title") state.SkipWithError("file not read");
    benchmark::DoNotOptimize(mpeg.Duration);
  }
}

// The fixed seed gives the same 100 MiB on every run, and because the size is a multiple of 8 the
// loop fills every byte; all of this stays outside the timed loop.
void SearchRandomBytes(benchmark::State& state) {
  std::string bytes(100u << 20, '\0');
  std::mt19937_64 rng(3);
  for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
    const uint64_t v = rng();
    std::memcpy(&bytes[i], &v, 8);
  }
  TInfoMemorySource src(std::move(bytes));
  for (auto _ : state) {
    // Each pass rewinds, since the previous search left the position elsewhere.
    src.Seek(0);
    TMpegInfo mpeg;
    benchmark::DoNotOptimize(mpeg.ReadFromStream(src));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(src.Size()));
}

}  // namespace

BENCHMARK(ReadTaggedFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(SearchRandomBytes)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // The process id keeps parallel runs from writing the same file.
  gMp3 = (std::filesystem::temp_directory_path() /
          ("quendel_mp3_bench_" + std::to_string(getpid()) + ".mp3"))
             .string();
  { std::ofstream(gMp3, std::ios::binary) << TaggedMp3(); }
  // The stream written above was closed at the end of its block, so this call and every benchmark
  // see the whole file.
  PrintMutagenPerFile("tagged_mp3_1mb", gMp3);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove(gMp3);
  return 0;
}
