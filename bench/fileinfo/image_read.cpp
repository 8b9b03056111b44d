// Image headers read warm, from open to close, over 1,000 generated files per
// format (the JPEG files carry a 60 KB EXIF block and a 500 KB colour profile
// before the frame), and one 20 MB animated GIF whose frames are counted.
#include <benchmark/benchmark.h>
#include <unistd.h>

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
  return kSOI + JfifSegment(1, 72, 72) + ExifSegment(false, entries) + icc +
         FrameHeader(0xC0, 4000, 3000);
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
  gPng = Files("png", PngFile(1920, 1080, 8, 6));
  gMng = Files("mng", MngFile(640, 480, 12));
  gJng = Files("jng", JngFile(640, 480, 14, 8));
  gGif = Files("gif", GifFile(64, 64, 8, {{}, {}, {}}));
  gLargeGif = {(gFolder / "large.gif").string()};
  std::ofstream(gLargeGif[0], std::ios::binary) << LargeGif();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(gFolder);
  return 0;
}
