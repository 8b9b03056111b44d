// Image headers read warm, from open to close, over 1,000 generated files per
// format (the JPEG files carry a 60 KB EXIF block and a 500 KB colour profile
// before the frame), and one 20 MB animated GIF whose frames are counted. The
// peer figure, printed before the table, is python3 PIL's Image.open(f).size
// (header only) over the same files in one process, also warm.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../tests/fileinfo/ImageFixtures.h"
#include "fileinfo/KelmImageInfo.h"

namespace {

constexpr int kFiles = 1000;

std::filesystem::path gFolder;

std::vector<std::string> Files(const std::string& AExt, const std::string& ABytes) {
  std::vector<std::string> paths;
  for (int i = 0; i < kFiles; ++i) {
    paths.push_back((gFolder / (AExt + std::to_string(i) + "." + AExt)).string());
    std::ofstream(paths.back(), std::ios::binary) << ABytes;
  }
  return paths;
}

std::string Jpeg() {
  std::vector<TExifEntry> entries = {ExifAscii(271, "Maker"), ExifRational(282, 300, 1),
                                     ExifRational(283, 300, 1), ExifShort(296, 2)};
  entries.push_back(ExifAscii(270, std::string(60000, 'd')));
  std::string icc;
  for (int i = 0; i < 8; ++i) {
    icc += "\xFF\xE2" + BE16(65000) + "ICC_PROFILE" + '\0' + static_cast<char>(i + 1) + '\x08';
    icc += std::string(65000 - 2 - 14, '\x11');
  }
  // The frame header without the fixture's filler, then a start of scan: PIL
  // reads up to there.
  std::string frame = FrameHeader(0xC0, 4000, 3000);
  frame.resize(frame.size() - 34);
  return kSOI + JfifSegment(1, 72, 72) + ExifSegment(false, entries) + icc + frame +
         "\xFF\xDA" + BE16(12) + std::string("\x03\x01\x00\x02\x11\x03\x11\x00\x3F\x00", 10) +
         std::string(32, '\0') + "\xFF\xD9";
}

uint32_t Crc32(const std::string& ABytes) {
  uint32_t crc = 0xFFFFFFFF;
  for (unsigned char c : ABytes) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// PIL checks the chunk sums, so unlike the test fixture these are right.
std::string Png() {
  const auto chunk = [](const std::string& AType, const std::string& AData) {
    return BE32(static_cast<uint32_t>(AData.size())) + AType + AData + BE32(Crc32(AType + AData));
  };
  return "\x89PNG\r\n\x1A\n" +
         chunk("IHDR", BE32(1920) + BE32(1080) + std::string("\x08\x06\0\0\0", 5)) +
         chunk("IEND", "");
}

std::string LargeGif() {
  TGifFrame frame;
  frame.Width = 320;
  frame.Height = 200;
  frame.Data = std::string(250, '\x55');
  std::vector<TGifFrame> frames(20 * 1024 * 1024 / (frame.Data.size() + 30), frame);
  return GifFile(320, 200, 8, frames);
}

void ReadAll(benchmark::State& state, const std::vector<std::string>* AFiles) {
  for (auto _ : state) {
    for (const std::string& path : *AFiles) {
      TImageInfo info;
      if (!info.ReadFromFile(path)) state.SkipWithError("not read");
      benchmark::DoNotOptimize(info.Width);
    }
  }
  // Files per second; the time shown is that of all the files of one format.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(AFiles->size()));
}

std::vector<std::string> gJpeg, gPng, gMng, gJng, gGif, gLargeGif;

// One "name path..." line per format in a list file, timed by PIL in one process.
void PrintPilFigures() {
  const std::string list = (gFolder / "pil_list.txt").string();
  {
    std::ofstream out(list);
    const std::pair<const char*, const std::vector<std::string>*> formats[] = {
        {"jpeg_exif_icc", &gJpeg}, {"png", &gPng},       {"mng", &gMng},
        {"jng", &gJng},            {"gif_small", &gGif}, {"gif_20mb_one_file", &gLargeGif}};
    for (const auto& [name, files] : formats) {
      out << name;
      for (const std::string& path : *files) out << '\t' << path;
      out << '\n';
    }
  }
  const std::string cmd =
      "/usr/bin/python3 -c \"import sys,time\n"
      "from PIL import Image\n"
      "for line in open(sys.argv[1]):\n"
      "  name,*files=line.rstrip('\\n').split('\\t')\n"
      "  try:\n"
      "    for f in files: Image.open(f).size\n"
      "    t=time.perf_counter()\n"
      "    for f in files: Image.open(f).size\n"
      "    print('PIL Image.open(f).size, %s: %.4f ms per file' % "
      "(name,(time.perf_counter()-t)*1000/len(files)))\n"
      "  except Exception as e: print('PIL, %s: cannot open (%s)' % (name,type(e).__name__))\n"
      "\" '" +
      list + "'";
  std::fflush(stdout);
  if (std::system(cmd.c_str()) != 0) std::printf("PIL: not available\n");
  std::fflush(stdout);
}

}  // namespace

BENCHMARK_CAPTURE(ReadAll, jpeg_exif_icc, &gJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadAll, png, &gPng)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadAll, mng, &gMng)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadAll, jng, &gJng)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadAll, gif_small, &gGif)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadAll, gif_20mb_one_file, &gLargeGif)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  gFolder = std::filesystem::temp_directory_path() /
            ("quendel_image_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(gFolder);
  gJpeg = Files("jpg", Jpeg());
  gPng = Files("png", Png());
  gMng = Files("mng", MngFile(640, 480, 12));
  gJng = Files("jng", JngFile(640, 480, 14, 8));
  gGif = Files("gif", GifFile(64, 64, 8, {{}, {}, {}}));
  gLargeGif = {(gFolder / "large.gif").string()};
  std::ofstream(gLargeGif[0], std::ios::binary) << LargeGif();
  PrintPilFigures();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(gFolder);
  return 0;
}
