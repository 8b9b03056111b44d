// The checksum columns of the file list view, timed in a release build:
// (a) a shown view over 100,000 small files (1-4 KiB, made in a tmpfs folder)
// with MD5 and CRC32 shown: the time from the end of adding to the end of
// reading, beside find | xargs md5sum over the folder, and the longest gap
// between ticks of a 5 ms timer on the GUI thread meanwhile (at most 50 ms
// wanted); (b) one sparse 2 GB file with all eight algorithms, hashed in one
// pass (CalcFileHashes) against eight CalcFileHash calls, beside rhash
// computing the seven of them it knows in one run, each the min / median /
// max of three runs (the file is sparse: its reads come from no disk);
// (c) the time until the first batch of 10,000 of those files reaches the view.
// Arguments name the parts to run (default all).
#include <QApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "../../PeerTiming.h"
#include "ReadingRun.h"
#include "filelistview/widgets/KelmFileListView.h"
#include "foundation/KelmBasic.h"
#include "hashes/KelmCalcHash.h"

namespace {

const std::vector<int32_t> kIds = {5003, 2001, 2002, 7001, 7002, 7003, 7004, 7005};

double SecondsOf(const std::function<void()>& AAction) {
  const auto start = std::chrono::steady_clock::now();
  AAction();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// "min / median / max" of three runs, in seconds.
std::string Spread(const std::function<double()>& ARun) {
  std::vector<double> runs;
  for (int i = 0; i < 3; ++i) runs.push_back(ARun());
  std::sort(runs.begin(), runs.end());
  char text[64];
  std::snprintf(text, sizeof text, "%.2f / %.2f / %.2f s", runs[0], runs[1], runs[2]);
  return text;
}

void OnePassAgainstEightCalls() {
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("quendel_checksums_bench_" + std::to_string(getpid()) + ".bin"))
                               .string();
  std::ofstream(file).close();
  std::filesystem::resize_file(file, 2000000000);
  const std::atomic<bool> abort{false};
  std::vector<std::string> onePass, eightCalls;
  std::printf("(b) one sparse file of 2,000,000,000 bytes, eight algorithms\n");
  std::printf("  one pass, CalcFileHashes:    %s\n", Spread([&] {
                return SecondsOf([&] { onePass = CalcFileHashes(file, kIds, abort); });
              }).c_str());
  std::printf("  eight calls of CalcFileHash: %s\n", Spread([&] {
                return SecondsOf([&] {
                  eightCalls.clear();
                  for (int32_t id : kIds) eightCalls.push_back(CalcFileHash(file, id));
                });
              }).c_str());
  std::printf("  rhash, seven in one run:     %s\n", Spread([&] {
                return TimeCommand(
                    "rhash --md5 --sha1 --sha224 --sha256 --sha384 --sha512 --crc32 '" + file +
                    "' > /dev/null");
              }).c_str());
  std::printf("  texts agree: %s\n", onePass == eightCalls ? "yes" : "NO");
  std::remove(file.c_str());
}

// Files of 1 to 4 KiB with varied bytes in a new tmpfs folder.
void MakeSmallFiles(const std::string& ADir, int ACount) {
  std::string bytes(4096, '\0');
  uint32_t seed = 7;
  for (int i = 0; i < ACount; ++i) {
    seed = seed * 1103515245u + 12345u;
    const size_t size = 1024 + (seed >> 8) % 3073;
    for (size_t k = 0; k < size; k += 4) bytes[k] = static_cast<char>(seed >> (k % 24));
    std::ofstream(ADir + "/f" + std::to_string(i) + ".bin", std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(size));
  }
}

// A shown view with the MD5 and CRC32 columns adds the folder.
TReadingRun ReadFolder(const std::string& ADir, int32_t& AItems) {
  TFileListView view;
  view.SetVisibleColumnTypes({flvColName, flvColSize, flvColCheckSumMD5, flvColCheckSumCRC32});
  view.UpdateReadOutFlags();
  view.resize(1200, 700);
  view.show();
  QCoreApplication::processEvents();
  view.ShowFileSearchProgressDialog = false;
  view.AddFolderEx(ADir, false, false);
  const TReadingRun run = TimeReading(view, [&] { view.FinishAdding(); });
  AItems = view.ItemCount();
  return run;
}

void SmallFiles(bool AWholeRun, bool AFirstBatch) {
  std::string dir = "/dev/shm/quendel-checksums-XXXXXX";
  if (!mkdtemp(dir.data())) return;
  int32_t items = 0;
  if (AWholeRun) {
    MakeSmallFiles(dir, 100000);
    const TReadingRun run = ReadFolder(dir, items);
    std::printf("(a) %d files of 1-4 KiB (tmpfs), MD5 and CRC32 shown, %d batches\n", items,
                run.Batches);
    std::printf("  end of adding to end of reading: %lld ms\n", static_cast<long long>(run.Done));
    std::printf("  longest gap between 5 ms ticks: %lld ms (at most 50 wanted); FinishAdding took %lld ms\n",
                static_cast<long long>(run.LongestGap), static_cast<long long>(run.EndAdding));
    const double peer =
        TimeCommand("find '" + dir + "' -type f -print0 | xargs -0 md5sum > /dev/null");
    std::printf("  peer find | xargs -0 md5sum: %.0f ms\n", peer * 1000);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
  }
  if (AFirstBatch) {
    MakeSmallFiles(dir, 10000);
    const TReadingRun run = ReadFolder(dir, items);
    std::printf("(c) %d of those files: first batch after %lld ms, end of reading after %lld ms\n",
                items, static_cast<long long>(run.FirstBatch), static_cast<long long>(run.Done));
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const auto wanted = [&](const char* APart) {
    if (argc < 2) return true;
    for (int i = 1; i < argc; ++i)
      if (std::strcmp(argv[i], APart) == 0) return true;
    return false;
  };
  if (wanted("a") || wanted("c")) SmallFiles(wanted("a"), wanted("c"));
  if (wanted("b")) OnePassAgainstEightCalls();
  return 0;
}
