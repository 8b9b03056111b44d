// One file of about 20 MB per container, made by ffmpeg, read warm through the
// video facade from open to close (headers only), and the WebM once more with
// the blocks of every cluster counted; ffprobe's time to report each file's
// duration is the peer figure.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "fileinfo/KelmVideoInfo.h"

namespace {

// A second of picture at a high bit rate (noise keeps the encoders from
// shrinking it), then looped by copying to about 20 MB.
constexpr const char* kNoise = "-vf noise=alls=30:allf=t ";
const struct {
  const char* name;
  std::string encode;  // the arguments after the picture input, ending in the clip's name
} kFiles[] = {
    {"avi_20mb.avi", std::string(kNoise) + "-c:v mpeg4 -b:v 40M clip.avi"},
    {"flv_20mb.flv", std::string(kNoise) + "-c:v flv -b:v 40M clip.flv"},
    {"mpeg2_20mb.mpg",
     std::string(kNoise) + "-c:v mpeg2video -b:v 40M -maxrate 40M -bufsize 8M -f vob clip.mpg"},
    {"mp4_20mb.mp4", std::string(kNoise) + "-c:v mpeg4 -b:v 40M clip.mp4"},
    {"mkv_20mb.mkv", std::string(kNoise) + "-c:v mpeg4 -b:v 40M clip.mkv"},
    // The ASF reader takes a header without an audio stream for implausible.
    {"wmv_20mb.wmv", "-f lavfi -i sine=duration=1 " + std::string(kNoise) +
                         "-c:v wmv2 -b:v 40M -c:a wmav2 clip.wmv"},
    {"ogv_20mb.ogv", std::string(kNoise) + "-c:v libtheora -b:v 40M clip.ogv"},
    // The RealMedia muxer takes no packet over 64 kB, so no noise here.
    {"rm_20mb.rm", "-c:v rv20 -b:v 2M -f rm clip.rm"},
    {"webm_20mb.webm",
     std::string(kNoise) + "-c:v libvpx -deadline realtime -cpu-used 8 -b:v 40M clip.webm"},
};

std::string gFolder;

// The file made by ffmpeg in the folder, or empty when ffmpeg could not make it.
std::string Make(const std::string& AName, const std::string& AEncode) {
  const std::string clip = AEncode.substr(AEncode.rfind(' ') + 1);
  const std::string cmd =
      "cd '" + gFolder + "' && ffmpeg -v error -y -f lavfi -i testsrc=size=640x360:rate=25:duration=1 " +
      AEncode + " && ffmpeg -v error -y -stream_loop -1 -i " + clip +
      " -c copy -fs 20M " + AName + " && rm " + clip;
  if (std::system(cmd.c_str()) != 0) {
    std::printf("%s: ffmpeg could not make it\n", AName.c_str());
    return {};
  }
  return gFolder + "/" + AName;
}

void ReadVideo(benchmark::State& state, const std::string& APath, int32_t AWidth,
               bool ACountBlocks) {
  for (auto _ : state) {
    TVideoInfo info;
    info.ReadFramesPerSecondMKV = ACountBlocks;
    if (!info.ReadFromFile(APath) || info.Width != AWidth ||
        (ACountBlocks && info.FramesPerSecond <= 0)) {
      state.SkipWithError("not read");
    }
  }
}

// ffprobe's wall time per file, started as a process as a user would.
void PrintFfprobePerFile(const std::string& AName, const std::string& APath, int ARepeats = 20) {
  const std::string cmd = "ffprobe -v error -show_entries format=duration -of csv=p=0 '" + APath +
                          "' > /dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) {
    std::printf("ffprobe, %s: not available\n", AName.c_str());
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < ARepeats; ++i) std::system(cmd.c_str());
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  std::printf("ffprobe -show_entries format=duration, %s: %.3f ms per file\n", AName.c_str(),
              spent.count() / ARepeats);
}

}  // namespace

int main(int argc, char** argv) {
  gFolder = (std::filesystem::temp_directory_path() /
             ("quendel_video_bench_" + std::to_string(getpid())))
                .string();
  std::filesystem::create_directories(gFolder);
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& f : kFiles) {
    const std::string path = Make(f.name, f.encode);
    if (path.empty()) continue;
    files.emplace_back(f.name, path);
    benchmark::RegisterBenchmark((std::string("Read/") + f.name).c_str(),
                                 [path](benchmark::State& s) { ReadVideo(s, path, 640, false); })
        ->Unit(benchmark::kMicrosecond);
  }
  if (!files.empty() && files.back().first == "webm_20mb.webm") {
    const std::string webm = files.back().second;
    benchmark::RegisterBenchmark("ReadCountingBlocks/webm_20mb.webm",
                                 [webm](benchmark::State& s) { ReadVideo(s, webm, 640, true); })
        ->Unit(benchmark::kMicrosecond);
  }
  for (const auto& [name, path] : files) PrintFfprobePerFile(name, path);
  std::fflush(stdout);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(gFolder);
  return 0;
}
