// Image headers read warm, from open to close, over 1,000 generated files per
// format (the JPEG files carry a 60 KB EXIF block and a 500 KB colour profile
// before the frame; the other formats are 640 x 480 pictures made by
// ImageMagick, cwebp, png2icns, opj_compress, heif-enc and cjxl), and single
// large files: a 20 MB animated GIF whose frames are counted, a TIFF of 1,000
// pages whose directory chain is walked, a 100 MB BMP (its header only) and a
// 50 MB XBM read line by line (the growth of the peak memory is shown). The
// peer figure, printed before the table, is python3 PIL's Image.open(f).size
// (header only, n_frames for the TIFF pages) over the same files in one
// process, also warm.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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

// Copies of the file that AMake (shell commands run in the folder) makes as
// "made.<AExt>"; none when a program is missing.
std::vector<std::string> MadeFiles(const std::string& AExt, const std::string& AMake) {
  const std::string made = (gFolder / ("made." + AExt)).string();
  const std::string cmd = "cd '" + gFolder.string() + "' && (" + AMake + ") >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0 || !std::filesystem::exists(made)) {
    std::printf("%s: the sample could not be made\n", AExt.c_str());
    return {};
  }
  std::ifstream in(made, std::ios::binary);
  return Files(AExt, std::string(std::istreambuf_iterator<char>(in), {}));
}

// Peak resident memory of the process so far, in KiB.
long PeakKiB() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void ReadAll(benchmark::State& state, const std::vector<std::string>* AFiles) {
  if (AFiles->empty()) state.SkipWithError("no files");
  const long peakBefore = PeakKiB();
  for (auto _ : state) {
    for (const std::string& path : *AFiles) {
      TImageInfo info;
      // A JPEG XL file is recognised and gives False by design.
      if (!info.ReadFromFile(path) && !path.ends_with(".jxl")) state.SkipWithError("not read");
      benchmark::DoNotOptimize(info.Width);
    }
  }
  state.counters["peak_growth_KiB"] = static_cast<double>(PeakKiB() - peakBefore);
  // Files per second; the time shown is that of all the files of one format.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(AFiles->size()));
}

std::vector<std::string> gJpeg, gPng, gMng, gJng, gGif, gLargeGif;
// The formats made by outside programs, by benchmark name.
std::map<std::string, std::vector<std::string>> gMade;
std::vector<std::string> gTiffPages, gLargeBmp, gLargeXbm;

// The 640 x 480 picture every made format starts from, and how each is made.
const char kPicture[] = "convert -size 640x480 gradient:red-blue -depth 8 ";
const std::pair<const char*, std::string> kMadeFormats[] = {
    {"bmp", std::string(kPicture) + "-type TrueColor BMP:made.bmp"},
    {"ico", std::string(kPicture) + "-define icon:auto-resize=16,32,48,256 made.ico"},
    {"psd", std::string(kPicture) + "-type TrueColor made.psd"},
    {"tga", std::string(kPicture) + "-type TrueColor made.tga"},
    {"tif", std::string(kPicture) + "-type TrueColor -density 300 -units PixelsPerInch made.tif"},
    {"webp", std::string(kPicture) + "p.png && cwebp -quiet p.png -o made.webp"},
    {"icns",
     "for s in 16 32 48 256 512; do convert -size ${s}x${s} gradient:red-blue -alpha set -depth 8 "
     "i$s.png; done && png2icns made.icns i16.png i32.png i48.png i256.png i512.png"},
    {"jp2", std::string(kPicture) + "p.png && opj_compress -i p.png -o made.jp2"},
    {"heic", std::string(kPicture) + "p.png && heif-enc -q 50 p.png -o made.heic"},
    {"avif", std::string(kPicture) + "p.png && heif-enc -q 50 p.png -o made.avif"},
    {"jxl", std::string(kPicture) + "p.png && cjxl p.png made.jxl"},
    {"pbm", std::string(kPicture) + "made.pbm"},
    {"pgm", std::string(kPicture) + "made.pgm"},
    {"ppm", std::string(kPicture) + "made.ppm"},
    {"pam", std::string(kPicture) + "made.pam"},
    {"pfm", std::string(kPicture) + "made.pfm"},
    {"xbm", std::string(kPicture) + "made.xbm"},
    {"xpm", std::string(kPicture) + "made.xpm"},
};

// One file of AMegabytes: the header AHead and then the space the pixels would
// take, as a hole.
std::vector<std::string> LargeFile(const std::string& AName, const std::string& AHead,
                                   uint64_t AMegabytes) {
  const std::string path = (gFolder / AName).string();
  std::ofstream(path, std::ios::binary) << AHead;
  std::filesystem::resize_file(path, AMegabytes << 20);
  return {path};
}

// An X bitmap of about 50 MB: its defines, then lines of hexadecimal bytes.
std::vector<std::string> LargeXbm() {
  const std::string path = (gFolder / "large.xbm").string();
  std::ofstream out(path, std::ios::binary);
  out << "#define large_width 8192\n#define large_height 51200\n"
         "static unsigned char large_bits[] = {\n";
  const std::string line = "   0x00, 0xff, 0x0f, 0xf0, 0x55, 0xaa, 0x33, 0xcc, 0x11, 0x22, 0x44,\n";
  for (uint64_t size = 0; size < (50u << 20); size += line.size()) out << line;
  out << "   0x00 };\n";
  return {path};
}

// One "name path..." line per format in a list file, timed by PIL in one process.
void PrintPilFigures() {
  const std::string list = (gFolder / "pil_list.txt").string();
  {
    std::ofstream out(list);
    const std::pair<const char*, const std::vector<std::string>*> formats[] = {
        {"jpeg_exif_icc", &gJpeg}, {"png", &gPng},       {"mng", &gMng},
        {"jng", &gJng},            {"gif_small", &gGif}, {"gif_20mb_one_file", &gLargeGif}};
    auto line = [&](const std::string& AName, const std::vector<std::string>& AFiles) {
      if (AFiles.empty()) return;
      out << AName;
      for (const std::string& path : AFiles) out << '\t' << path;
      out << '\n';
    };
    for (const auto& [name, files] : formats) line(name, *files);
    for (const auto& [name, files] : gMade) line(name, files);
    line("tiff_1000_pages_one_file", gTiffPages);
    line("bmp_100mb_one_file", gLargeBmp);
    line("xbm_50mb_one_file", gLargeXbm);
  }
  const std::string cmd =
      "/usr/bin/python3 -c \"import sys,time\n"
      "from PIL import Image\n"
      "for line in open(sys.argv[1]):\n"
      "  name,*files=line.rstrip('\\n').split('\\t')\n"
      "  try:\n"
      "    op=lambda f: Image.open(f).size\n"
      "    if 'pages' in name: op=lambda f: Image.open(f).n_frames\n"
      "    for f in files: op(f)\n"
      "    t=time.perf_counter()\n"
      "    for f in files: op(f)\n"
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
BENCHMARK_CAPTURE(ReadAll, tiff_1000_pages_one_file, &gTiffPages)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadAll, bmp_100mb_one_file, &gLargeBmp)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadAll, xbm_50mb_one_file, &gLargeXbm)->Unit(benchmark::kMillisecond);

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
  for (const auto& [ext, make] : kMadeFormats) gMade[ext] = MadeFiles(ext, make);
  for (const auto& [ext, files] : gMade) {
    benchmark::RegisterBenchmark(("ReadAll/" + ext).c_str(), ReadAll, &files)
        ->Unit(benchmark::kMillisecond);
  }
  if (std::system(("cd '" + gFolder.string() +
                   "' && convert -size 8x8 xc:red -duplicate 999 -type TrueColor pages.tif")
                      .c_str()) == 0) {
    gTiffPages = {(gFolder / "pages.tif").string()};
  }
  gLargeBmp = LargeFile("large.bmp", Bmp(40, 7000, 5000, 24, 2835, 2835), 100);
  gLargeXbm = LargeXbm();
  PrintPilFigures();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(gFolder);
  return 0;
}
