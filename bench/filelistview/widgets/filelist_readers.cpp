// The readers of a shown file list view over 10,000 real media and image files
// in a tmpfs folder (about 40 sources made with ffmpeg and ImageMagick, copied
// under new names): the time from the end of adding to the first batch and to
// the end of reading, the longest gap between ticks of a 5 ms timer on the GUI
// thread meanwhile (at most 50 ms wanted), the resident memory per item, and
// exiftool -fast2 over the same folder as a peer. The files sit in memory.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../../PeerTiming.h"
#include "ReadingRun.h"
#include "filelistview/widgets/KelmFileListView.h"
#include "foundation/KelmBasic.h"

namespace {

constexpr int kFiles = 10000;

bool Run(const std::string& ACommand) { return std::system(ACommand.c_str()) == 0; }

// The sources: eight audio and six video formats of one and two seconds, and
// six image formats at two sizes.
std::vector<std::string> MakeSources(const std::string& ADir) {
  std::vector<std::string> made;
  const std::string ff = "ffmpeg -nostdin -loglevel error -y ";
  const char* const audio[][2] = {{"mp3", ""},          {"flac", ""},
                                  {"ogg", "-c:a libvorbis"}, {"opus", "-c:a libopus"},
                                  {"m4a", "-c:a aac"},  {"wav", ""},
                                  {"ac3", ""},          {"aac", "-f adts"}};
  const char* const video[][2] = {{"mp4", ""}, {"mkv", ""}, {"webm", ""},
                                  {"avi", ""}, {"flv", ""}, {"mpg", "-f vob"}};
  const char* const images[] = {"jpg", "png", "gif", "bmp", "tif", "webp"};
  for (int seconds = 1; seconds <= 2; ++seconds) {
    const std::string d = std::to_string(seconds);
    for (const auto& a : audio) {
      const std::string out = ADir + "/src_a" + d + "." + a[0];
      if (Run(ff + "-f lavfi -i sine=frequency=440:duration=" + d + " -metadata artist=Band" + d +
              " -metadata title=Song " + a[1] + " '" + out + "'"))
        made.push_back(out);
    }
    for (const auto& v : video) {
      const std::string out = ADir + "/src_v" + d + "." + v[0];
      if (Run(ff + "-f lavfi -i testsrc=duration=" + d + ":size=160x120:rate=25 " + v[1] + " '" +
              out + "'"))
        made.push_back(out);
    }
    for (const char* i : images) {
      const std::string size = seconds == 1 ? "64x48" : "640x480";
      const std::string out = ADir + "/src_i" + d + "." + i;
      if (Run("convert -size " + size + " gradient:red-blue '" + out + "' 2>/dev/null"))
        made.push_back(out);
    }
  }
  return made;
}

double ResidentBytes() {
  long size = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  std::string dir = "/dev/shm/quendel-readers-XXXXXX";
  if (!mkdtemp(dir.data())) return 1;
  const std::vector<std::string> sources = MakeSources(dir);
  std::printf("sources made: %zu\n", sources.size());
  if (sources.empty()) return 1;
  for (int i = 0; i < kFiles; ++i) {
    const std::string& src = sources[static_cast<size_t>(i) % sources.size()];
    std::filesystem::copy_file(src, dir + "/f" + std::to_string(i) + "." + ExtractFileExtNoDot(src));
  }
  for (const std::string& src : sources) std::filesystem::remove(src);

  TFileListView view;
  view.SetVisibleColumnTypes({flvColName, flvColSize, flvColAudioArtist, flvColAudioTitle,
                              flvColAudioDuration, flvColVideoWidth, flvColVideoHeight,
                              flvColVideoFPS, flvColImageWidth, flvColImageHeight,
                              flvColImageColorDepth, flvColTextEncoding, flvColDateModified});
  view.UpdateReadOutFlags();
  view.resize(1200, 700);
  view.show();
  QCoreApplication::processEvents();

  const double before = ResidentBytes();
  view.ShowFileSearchProgressDialog = false;
  view.AddFolderEx(dir, false, false);
  // From FinishAdding: the row count, then the readers start.
  const TReadingRun run = TimeReading(view, [&] { view.FinishAdding(); });
  const double after = ResidentBytes();

  std::printf("files: %d of %d added (tmpfs, in memory), batches: %d\n", view.ItemCount(),
              kFiles, run.Batches);
  std::printf("end of adding to first batch: %lld ms\n", static_cast<long long>(run.FirstBatch));
  std::printf("end of adding to end of reading: %lld ms\n", static_cast<long long>(run.Done));
  std::printf("longest gap between 5 ms ticks: %lld ms (at most 50 wanted)\n",
              static_cast<long long>(run.LongestGap));
  std::printf("resident memory per item: %.0f bytes (items and records)\n",
              (after - before) / kFiles);
  const double peer = TimeCommand("exiftool -fast2 -q -r '" + dir + "' > /dev/null 2>&1");
  std::printf("peer exiftool -fast2 -q -r: %.0f ms\n", peer * 1000);
  std::filesystem::remove_all(dir);
  return 0;
}
