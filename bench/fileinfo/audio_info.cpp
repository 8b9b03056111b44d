// A thousand small audio files of thirteen formats, made by ffmpeg with tags and
// copied round-robin, read warm through the audio facade as the file list view's
// reader does: the average per file over the folder (aim: at most 0.1 ms), and
// each format alone to show the slowest. The peer figure is mutagen.File over the
// same folder in one python3 process.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fileinfo/KelmAudioInfo.h"

namespace {

constexpr int kFileCount = 1000;

const std::string kTags =
    "-metadata title='A title' -metadata artist='An artist' -metadata album='An album' "
    "-metadata date=2024 -metadata genre=Jazz -metadata track=3/12 -metadata comment='Made "
    "for the benchmark' ";

// The arguments after a two-second tone, ending in the file's name.
const struct {
  const char* name;
  std::string encode;
} kFormats[] = {
    {"mp3.mp3", "-ac 2 -c:a libmp3lame -b:a 128k " + kTags + "mp3.mp3"},
    {"flac.flac", "-ac 2 -c:a flac " + kTags + "flac.flac"},
    {"vorbis.ogg", "-ac 2 -c:a libvorbis " + kTags + "vorbis.ogg"},
    {"opus.opus", "-ar 48000 -ac 2 -c:a libopus " + kTags + "opus.opus"},
    {"speex.spx", "-ar 16000 -ac 1 -c:a libspeex " + kTags + "speex.spx"},
    {"wma.wma", "-ac 2 -c:a wmav2 " + kTags + "wma.wma"},
    {"wav.wav", "-ac 2 -c:a pcm_s16le " + kTags + "wav.wav"},
    {"wavpack.wv", "-ac 2 -c:a wavpack " + kTags + "wavpack.wv"},
    {"m4a.m4a", "-ac 2 -c:a aac " + kTags + "m4a.m4a"},
    {"m4b.m4b", "-ac 1 -c:a aac -f mp4 -brand 'M4B ' " + kTags + "m4b.m4b"},
    {"adts.aac", "-ac 2 -c:a aac -f adts adts.aac"},
    {"ac3.ac3", "-ac 6 -c:a ac3 ac3.ac3"},
    {"real.ra", "-ar 8000 -ac 1 -c:a real_144 -f rm " + kTags + "real.ra"},
};

std::string gFolder;
std::vector<std::string> gFiles;  // the thousand copies

bool ReadOne(const std::string& APath) {
  TAudioInfo info;
  info.RemoveLineBreaks = true;
  return info.ReadFromFile(APath);
}

void ReadFolder(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& path : gFiles) {
      if (!ReadOne(path)) state.SkipWithError(("not read: " + path).c_str());
    }
  }
  // Seconds per file.
  state.counters["per_file"] = benchmark::Counter(
      static_cast<double>(gFiles.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void ReadFormat(benchmark::State& state, const std::string& APath) {
  for (auto _ : state) {
    if (!ReadOne(APath)) state.SkipWithError("not read");
  }
}

// Files mutagen fails on (its AC-3 reader fails on ffmpeg's files) still count:
// the time spent on them is part of the loop.
void PrintMutagenFolderLoop() {
  const std::string cmd =
      "/usr/bin/python3 -c \"import os,sys,time\n"
      "import mutagen\n"
      "d=sys.argv[1]\n"
      "files=[os.path.join(d,n) for n in sorted(os.listdir(d))]\n"
      "def read(f):\n"
      "  try: return mutagen.File(f) is not None\n"
      "  except Exception: return False\n"
      "for f in files: read(f)\n"  // warm, as the facade's loop is
      "t=time.perf_counter()\n"
      "failed=sum(0 if read(f) else 1 for f in files)\n"
      "print('mutagen.File over the folder: %.4f ms per file (%d of %d not read)' % "
      "((time.perf_counter()-t)*1000/len(files),failed,len(files)))\n"
      "\" '" +
      gFolder + "/copies' 2>&1";
  std::fflush(stdout);
  if (std::system(cmd.c_str()) != 0) std::printf("mutagen: not available\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  gFolder = (std::filesystem::temp_directory_path() /
             ("quendel_audio_bench_" + std::to_string(getpid())))
                .string();
  std::filesystem::create_directories(gFolder + "/copies");
  std::vector<std::string> made;
  for (const auto& f : kFormats) {
    const std::string cmd = "cd '" + gFolder +
                            "' && ffmpeg -v error -y -f lavfi -i sine=duration=2:sample_rate=44100 " +
                            f.encode;
    if (std::system(cmd.c_str()) != 0) {
      std::printf("%s: ffmpeg could not make it\n", f.name);
      continue;
    }
    made.push_back(f.name);
    const std::string path = gFolder + "/" + f.name;
    benchmark::RegisterBenchmark((std::string("ReadFormat/") + f.name).c_str(),
                                 [path](benchmark::State& s) { ReadFormat(s, path); })
        ->Unit(benchmark::kMicrosecond);
  }
  if (made.empty()) return 1;
  for (int i = 0; i < kFileCount; ++i) {
    const std::string& name = made[static_cast<size_t>(i) % made.size()];
    const std::string copy = gFolder + "/copies/" + std::to_string(1000 + i) + "_" + name;
    std::filesystem::copy_file(gFolder + "/" + name, copy);
    gFiles.push_back(copy);
  }
  for (const std::string& path : gFiles) ReadOne(path);  // warm the page cache
  benchmark::RegisterBenchmark("ReadFolder/1000_mixed_files", ReadFolder)
      ->Unit(benchmark::kMillisecond);
  PrintMutagenFolderLoop();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(gFolder);
  return 0;
}
