// Vorbis, Opus and FLAC files of 5 MB read warm, from open to close: the
// first pages or metadata blocks, plus one read of the tail for Ogg.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MutagenPeer.h"
#include "fileinfo/KelmAudioInfoFLAC.h"
#include "fileinfo/KelmMediaInfoOGG.h"

namespace {

// Low byte first, so 48000 (0xBB80) becomes 80 BB 00 00.
std::string LE32(uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
          static_cast<char>(v >> 24)};
}

// The segment table splits the body into full 255-byte segments plus the remainder: a 4000-byte
// body is 15 × 255 = 3825 plus 175, which needs a 16-byte table. The table's length is stored in
// one byte, so a body must stay under 65,025 bytes. The 64-bit granule is written low half first.
std::string Page(const std::string& ABody, uint64_t AGranule, uint8_t AFlags = 0) {
  std::string table(ABody.size() / 255, '\xFF');
  table += static_cast<char>(ABody.size() % 255);
  return std::string("OggS") + '\0' + static_cast<char>(AFlags) +
         LE32(static_cast<uint32_t>(AGranule)) + LE32(static_cast<uint32_t>(AGranule >> 32)) +
         LE32(1) + LE32(0) + LE32(0) + static_cast<char>(table.size()) + table + ABody;
}

// Vorbis-comment layout: a length-prefixed vendor string, the entry count 6, and then each
// "KEY=value" entry behind its own 32-bit length.
std::string Comments() {
  std::string s = LE32(4) + "Xiph" + LE32(6);
  for (const char* c : {"TITLE=A title", "ARTIST=An artist", "ALBUM=An album", "DATE=2001",
                        "GENRE=Jazz", "TRACKNUMBER=3"}) {
    s += LE32(static_cast<uint32_t>(std::string(c).size())) + c;
  }
  return s;
}

// Every page before the last has granule 0 and is copied until ASize is reached. Only the final
// page carries AGranule and end-of-stream flag 4, so the duration comes from the tail alone.
std::string Audio(size_t ASize, uint64_t AGranule) {
  std::string out;
  const std::string page = Page(std::string(4000, '\x55'), 0);
  while (out.size() < ASize) out += page;
  return out + Page(std::string(4000, '\x55'), AGranule, 4);
}

std::string Vorbis() {
  const std::string id = std::string("\x01vorbis", 7) + LE32(0) + '\x02' + LE32(44100) + LE32(0) +
                         LE32(128000) + LE32(0) + "\xB8\x01";
  // Flag 2 marks the identification page as the start of the stream. The final granule of 44100 ×
  // 300 at 44100 Hz means 300 seconds.
  return Page(id, 0, 2) + Page(std::string("\x03vorbis", 7) + Comments() + "\x01", 0) +
         Audio(5u << 20, 44100 * 300);
}

std::string Opus() {
  const std::string id = std::string("OpusHead\x01\x02", 10) + std::string("\x38\x01", 2) +
                         LE32(48000) + std::string(3, '\0');
  // Opus granules count 48000 per second, so 48000 × 300 is also 300 seconds.
  return Page(id, 0, 2) + Page("OpusTags" + Comments(), 0) + Audio(5u << 20, 48000 * 300);
}

std::string Flac() {
  std::string info(34, '\0');
  info[10] = 0x0A;
  info[11] = static_cast<char>(0xC4);
  info[12] = 0x42;
  info[13] = static_cast<char>(0xF0);
  info[14] = 0x00;
  info[15] = static_cast<char>(0xC9);
  info[16] = static_cast<char>(0x5A);
  info[17] = 0x00;
  const std::string comments = Comments();
  // Each block header is a type byte followed by a 24-bit length. STREAMINFO has length 0x22 = 34.
  // The comment block is type 4, with its length in the last byte (111 here, so the upper bytes
  // stay 0). The block marked 0x81 has its top bit set to mark the last block; it is type 1 with
  // length 0x001000 = 4096, followed by those 4096 zeros.
  std::string file = "fLaC" + std::string("\x00\x00\x00\x22", 4) + info +
                     std::string{0x04, 0, 0, static_cast<char>(comments.size())} + comments +
                     std::string("\x81\x00\x10\x00", 4) + std::string(4096, '\0');
  // Everything after the metadata, up to 5 MiB, is filled with 0x66 bytes.
  file.resize(5u << 20, '\x66');
  return file;
}

// Temp records each path here, so main removes every file it wrote.
std::vector<std::string> gFiles;

std::string Temp(const std::string& AName, const std::string& ABytes) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("quendel_ogg_bench_" + std::to_string(getpid()) + AName))
                               .string();
  std::ofstream(path, std::ios::binary) << ABytes;
  gFiles.push_back(path);
  return path;
}

std::string gVorbis, gOpus, gFlac;

void ReadOgg(benchmark::State& state, const std::string& APath) {
  for (auto _ : state) {
    TMediaInfoOGG ogg;
    // Requiring a title and a positive duration fails any read that skipped the comment packet or
    // the tail.
    if (!ogg.ReadFromFile(APath) || ogg.Title.empty() || ogg.Duration() <= 0) {
      state.SkipWithError("not read");
    }
  }
}

void ReadVorbis(benchmark::State& state) {
  ReadOgg(state, gVorbis);
}
void ReadOpus(benchmark::State& state) {
  ReadOgg(state, gOpus);
}

void ReadFlac(benchmark::State& state) {
  for (auto _ : state) {
    TFlacTag flac;
    if (!flac.ReadFromFile(gFlac) || flac.Title.empty() || flac.Duration() <= 0) {
      state.SkipWithError("not read");
    }
  }
}

}  // namespace

BENCHMARK(ReadVorbis)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadOpus)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadFlac)->Unit(benchmark::kMicrosecond);

// The files are written before Initialize, so the Mutagen figures and every benchmark read the
// same bytes.
int main(int argc, char** argv) {
  gVorbis = Temp(".ogg", Vorbis());
  gOpus = Temp(".opus", Opus());
  gFlac = Temp(".flac", Flac());
  PrintMutagenPerFile("vorbis_5mb", gVorbis);
  PrintMutagenPerFile("opus_5mb", gOpus);
  PrintMutagenPerFile("flac_5mb", gFlac);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const std::string& path : gFiles) std::filesystem::remove(path);
  return 0;
}
