// An MP4 whose moov follows 50 MB of media data and a WAV file, each read warm
// from open to close, and the ADTS walk over 10 MB.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fileinfo/KelmAudioInfo.h"
#include "fileinfo/KelmAudioInfoWAV.h"
#include "fileinfo/KelmMediaInfoMP4.h"

namespace {

// Low byte first; LE32 joins two halves, so 44100 (0xAC44) becomes 44 AC 00 00.
std::string LE16(uint32_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }
std::string LE32(uint32_t v) { return LE16(v) + LE16(v >> 16); }

std::string gWav, gAdts, gMp4;

// The unnamed ofstream is flushed and closed at the end of its statement, so the file is complete
// when the path is returned.
std::string Temp(const std::string& AName, const std::string& ABytes) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("quendel_wav_bench_" + std::to_string(getpid()) + AName))
                               .string();
  std::ofstream(path, std::ios::binary) << ABytes;
  return path;
}

// The fmt values agree with each other: 2 channels of 16 bits give a block of 4 bytes, and 44100 ×
// 4 = 176400 bytes per second.
std::string Wave() {
  std::string data(10u << 20, '\x10');
  const std::string chunks = "fmt " + LE32(16) + LE16(1) + LE16(2) + LE32(44100) +
                             LE32(176400) + LE16(4) + LE16(16) + "data" +
                             LE32(static_cast<uint32_t>(data.size())) + data;
  // The RIFF size counts the "WAVE" tag as well as the chunks, hence the extra 4.
  return "RIFF" + LE32(static_cast<uint32_t>(chunks.size() + 4)) + "WAVE" + chunks;
}

std::string Adts() {
  const uint32_t length = 371;
  std::string frame(length, '\x20');
  frame[0] = static_cast<char>(0xFF);
  frame[1] = static_cast<char>(0xF1);
  frame[2] = static_cast<char>(0x40 | (4 << 2));
  // The 13-bit frame length spans three bytes: 371 gives 0 here, 371 >> 3 = 46 in the next byte,
  // and 371 & 7 = 3 in the top three bits of the byte after that.
  frame[3] = static_cast<char>((2 << 6) | (length >> 11));
  frame[4] = static_cast<char>(length >> 3);
  frame[5] = static_cast<char>(((length & 7) << 5) | 0x1F);
  frame[6] = static_cast<char>(0xFC);
  // Frames repeat until the file reaches at least 10 MiB, which takes 28264 frames of 371 bytes,
  // 10,485,944 bytes in all.
  std::string file;
  while (file.size() < (10u << 20)) file += frame;
  return file;
}

std::string BE32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// The size also counts the 8-byte header, so an ftyp with 12 content bytes is 20 bytes long.
std::string Atom(const std::string& AType, const std::string& AContent) {
  return BE32(static_cast<uint32_t>(8 + AContent.size())) + AType + AContent;
}

std::string Mp4() {
  std::string mvhd(100, '\0');
  // In the version-0 movie header the timescale sits at offset 12 and the duration at offset 16,
  // so 600000 / 1000 gives 600 seconds.
  mvhd.replace(12, 4, BE32(1000));
  mvhd.replace(16, 4, BE32(600000));
  // The data atom is 8 header bytes, a type of 1, a locale of 0 and the 4 bytes of "Song", 20 in
  // all; the item atom around it adds 8 more, for 28.
  std::string item = BE32(28) + "\xA9nam" + BE32(20) + "data" + BE32(1) + BE32(0) + "Song";
  const std::string meta =
      Atom("udta", Atom("meta", std::string(4, '\0') + Atom("hdlr", std::string(25, '\0')) +
                                    Atom("ilst", item)));
  // The 50 MiB mdat comes before moov, so the reader has to get past it to reach the duration and
  // the title.
  return Atom("ftyp", "M4A " + BE32(0) + "isom") + Atom("mdat", std::string(50u << 20, '\x22')) +
         Atom("moov", Atom("mvhd", mvhd) + meta);
}

void ReadMp4(benchmark::State& state) {
  for (auto _ : state) {
    TMediaInfoMP4 mp4;
    // Checking the title turns a read that never reaches moov's metadata into an error.
    if (!mp4.ReadFromFile(gMp4) || mp4.Title != "Song") state.SkipWithError("not read");
  }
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
  // Throughput uses the size on disk, which is made of whole frames.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(gAdts)));
}

}  // namespace

BENCHMARK(ReadMp4)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadWav)->Unit(benchmark::kMicrosecond);
BENCHMARK(WalkAdts)->Unit(benchmark::kMillisecond);

// All three files exist before any benchmark runs, and they are removed only after Shutdown.
int main(int argc, char** argv) {
  gWav = Temp(".wav", Wave());
  gAdts = Temp(".aac", Adts());
  gMp4 = Temp(".m4a", Mp4());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove(gWav);
  std::filesystem::remove(gAdts);
  std::filesystem::remove(gMp4);
  return 0;
}
