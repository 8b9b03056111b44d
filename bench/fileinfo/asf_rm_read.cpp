// A WMA, a WMV and a RealMedia file of 10 MB each read warm, from open to
// close: the header objects and the chunk heads only, never the media data.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../tests/fileinfo/AsfRmFixtures.h"
#include "MutagenPeer.h"
#include "fileinfo/KelmMediaInfoASF.h"
#include "fileinfo/KelmMediaInfoRM.h"

namespace {

// 10 MiB of filler media in each file.
constexpr size_t kMediaBytes = 10u << 20;

// The data object that follows the header, holding the media bytes.
const std::string kDataObject("\x36\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C",
                              16);

// Builds an ASF file from the fixture's objects. For the WMV, the video stream goes in second
// place, right after the file properties.
std::string Asf(bool AVideo) {
  using namespace asf_fixture;
  std::vector<std::string> objects = {
      FileProperties(6000000000, 3000, AVideo ? 2000000 : 128000),
      AudioStream(2, 44100, 16000),
      ContentDescription({"A title", "An artist", "", "A comment", ""}),
      ExtendedContentDescription({{"WM/AlbumTitle", 0, "An album"},
                                  {"WM/Genre", 0, "Jazz"},
                                  {"WM/Year", 0, "2001"},
                                  {"WM/TrackNumber", 3, LE32(3)},
                                  {"WM/Track", 0, "3"}})};
  if (AVideo) objects.insert(objects.begin() + 1, VideoStream(1280, 720));
  const std::string media(kMediaBytes, '\x5A');
  // The data object's head is 16 + 8 + 16 + 8 + 2 = 50 bytes, so its size field holds 50 plus the
  // media: 10,485,810.
  const std::string data = kDataObject + LE64(50 + media.size()) + std::string(16, '\0') +
                           LE64(0) + "\x01\x01" + media;
  return File(objects, -1, data);
}

// Four header chunks, then the 10 MiB DATA chunk and a 20-byte INDX chunk after it.
std::string Rm() {
  using namespace rm_fixture;
  return File({Prop(600000, 500000), Cont("A title", "An author", "(c)", "A comment"),
               Mdpr("video/x-pn-realvideo", RealVideo(640, 480, 25)),
               Mdpr("audio/x-pn-realaudio", RealAudio(4, 44100, 2)),
               Chunk("DATA", std::string(kMediaBytes, '\x5A')), Chunk("INDX", std::string(20, '\0'))});
}

std::vector<std::string> gFiles;
std::string gWma, gWmv, gRm;

// Each path is recorded in gFiles so that main removes every file it made.
std::string Temp(const std::string& AName, const std::string& ABytes) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("quendel_asf_rm_bench_" + std::to_string(getpid()) + AName))
                               .string();
  std::ofstream(path, std::ios::binary) << ABytes;
  gFiles.push_back(path);
  return path;
}

// A new reader each round, so the timing covers open, header reading and close.
void ReadAsf(benchmark::State& state, const std::string& APath) {
  for (auto _ : state) {
    TMediaInfoASF asf;
    // Both files must report Bitrate 128, though Asf gives FileProperties 2000000 instead of
    // 128000 for the video.
    if (!asf.ReadFromFile(APath) || asf.Title.empty() || asf.Bitrate != 128) {
      state.SkipWithError("not read");
    }
  }
}

void ReadWma(benchmark::State& state) { ReadAsf(state, gWma); }
void ReadWmv(benchmark::State& state) { ReadAsf(state, gWmv); }

void ReadRm(benchmark::State& state) {
  for (auto _ : state) {
    TMediaInfoRM rm;
    // 640 is the first value given to RealVideo.
    if (!rm.ReadFromFile(gRm) || rm.Width != 640 || rm.Title.empty()) {
      state.SkipWithError("not read");
    }
  }
}

}  // namespace

BENCHMARK(ReadWma)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadWmv)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadRm)->Unit(benchmark::kMicrosecond);

// The files are made before the mutagen figures are printed and before the flags are read. Mutagen
// runs on the WMA and WMV only.
int main(int argc, char** argv) {
  gWma = Temp(".wma", Asf(false));
  gWmv = Temp(".wmv", Asf(true));
  gRm = Temp(".rm", Rm());
  PrintMutagenPerFile("wma_10mb", gWma);
  PrintMutagenPerFile("wmv_10mb", gWmv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const std::string& path : gFiles) std::filesystem::remove(path);
  return 0;
}
