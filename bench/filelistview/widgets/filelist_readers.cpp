// The readers of a shown file list view over 10,000 real media and image files
// in a tmpfs folder (about 40 sources made with ffmpeg and ImageMagick, copied
// under new names): the time from the end of adding to the first batch and to
// the end of reading, the longest gap between ticks of a 5 ms timer on the GUI
// thread meanwhile (at most 50 ms wanted), the resident memory per item, and
// exiftool -fast2 over the same folder as a peer. The files sit in memory.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../../PeerTiming.h"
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

// CPU time of the calling thread, in milliseconds (what load on the machine does not stretch).
double ThreadCpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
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

  QElapsedTimer clock;
  qint64 firstBatch = -1, done = -1, lastTick = -1, longestGap = 0;
  int batches = 0;
  std::vector<qint64> batchTimes;
  std::vector<std::pair<qint64, qint64>> longGaps;  // (end, length) of gaps over 30 ms
  view.OnReadingOutStatus = [&](TFileListView*, int32_t, int32_t,
                                const TFileListViewReadingOutStatusInfoArray&) {
    if (firstBatch < 0) firstBatch = clock.elapsed();
    batchTimes.push_back(clock.elapsed());
    ++batches;
  };
  view.OnReadingOutDone = [&](TFileListView*) {
    done = clock.elapsed();
    QCoreApplication::quit();
  };
  QTimer ticks;
  ticks.setInterval(5);
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    if (lastTick >= 0 && done < 0) {
      longestGap = std::max(longestGap, now - lastTick);
      if (now - lastTick > 30) longGaps.push_back({now, now - lastTick});
    }
    lastTick = now;
  });

  const double before = ResidentBytes();
  view.ShowFileSearchProgressDialog = false;
  view.AddFolderEx(dir, false, false);
  // The rows first, timed apart: adding's share of FinishAdding, not the readers'.
  // Shown means painted too: the first paint of the new rows (the tree view's
  // layout, the scroll bar, the icons loaded) would otherwise fall into the
  // first gap measured below.
  QElapsedTimer rowsClock;
  rowsClock.start();
  view.UpdateItemCount();
  QCoreApplication::processEvents();
  const qint64 rows = rowsClock.elapsed();
  // One pass is not all of it: the tree view lays the rows out on a timer and
  // the scroll bar and header repaint after that. Let it settle.
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 100) QCoreApplication::processEvents();
  // From FinishAdding: the row count, then the readers start.
  clock.start();
  ticks.start();
  lastTick = 0;  // FinishAdding's own time counts as a gap
  const double cpuBefore = ThreadCpuMilliseconds();
  view.FinishAdding();
  const double finishCpu = ThreadCpuMilliseconds() - cpuBefore;
  const qint64 finishAdding = clock.elapsed();
  const double cpuLoop = ThreadCpuMilliseconds();
  if (!view.IsReadingOutDone()) app.exec();
  const double loopCpu = ThreadCpuMilliseconds() - cpuLoop;
  const double after = ResidentBytes();

  std::printf("files: %d of %d added (tmpfs, in memory), batches: %d\n", view.ItemCount(),
              kFiles, batches);
  std::printf("batches at (ms):");
  for (qint64 t : batchTimes) std::printf(" %lld", static_cast<long long>(t));
  std::printf("\ngaps over 30 ms (end, length):");
  for (const auto& [end, length] : longGaps)
    std::printf(" (%lld, %lld)", static_cast<long long>(end), static_cast<long long>(length));
  std::printf("\n");
  std::printf("end of adding to first batch: %lld ms\n", static_cast<long long>(firstBatch));
  std::printf("end of adding to end of reading: %lld ms\n", static_cast<long long>(done));
  std::printf("longest gap between 5 ms ticks: %lld ms (at most 50 wanted)\n",
              static_cast<long long>(longestGap));
  std::printf("rows shown before (not in the figures): %lld ms; FinishAdding (starters): %lld ms"
              " (GUI thread CPU %.1f ms)\n",
              static_cast<long long>(rows), static_cast<long long>(finishAdding), finishCpu);
  std::printf("GUI thread CPU from FinishAdding's end to the end of reading: %.1f ms over %d batches\n",
              loopCpu, batches);
  std::printf("resident memory per item: %.0f bytes (items and records)\n",
              (after - before) / kFiles);
  const double peer = TimeCommand("exiftool -fast2 -q -r '" + dir + "' > /dev/null 2>&1");
  std::printf("peer exiftool -fast2 -q -r: %.0f ms\n", peer * 1000);
  std::filesystem::remove_all(dir);
  return 0;
}
