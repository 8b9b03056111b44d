// The checksum columns of the file list view, timed in a release build:
// (b) one sparse 2 GB file with all eight algorithms, hashed in one pass
// (CalcFileHashes) against eight CalcFileHash calls, beside rhash computing
// the seven of them it knows in one run. Each figure is the min / median / max
// of three runs. The file is sparse, so its reads come from no disk.
// Arguments name the parts to run (default all).
#include <QCoreApplication>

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

#include <unistd.h>

#include "../../PeerTiming.h"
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

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const auto wanted = [&](const char* APart) {
    if (argc < 2) return true;
    for (int i = 1; i < argc; ++i)
      if (std::strcmp(argv[i], APart) == 0) return true;
    return false;
  };
  if (wanted("b")) OnePassAgainstEightCalls();
  return 0;
}
