// Throughput of CalcFileHash beside rhash on the same file with a warm page
// cache. The file size in MiB comes from QUENDEL_HASH_BENCH_MIB (default 256).
// Each algorithm's rows stand together: ours, ours without the processor's
// SHA/CLMUL/BMI/AVX-512 instructions where that differs, rhash as installed
// (which hands some algorithms to OpenSSL's libcrypto) and rhash with its own
// code only. Every row runs three times, the runs of all rows shuffled so that
// a change in the machine's load falls on ours and rhash's alike; the table
// at the end sets the minimum, median and maximum of ours beside rhash's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "hashes/KelmCalcHash.h"

extern char** environ;

namespace {

std::string gFile;
int64_t gSize = 0;

void MakeFile() {
  const char* env = std::getenv("QUENDEL_HASH_BENCH_MIB");
  const int64_t mib = env ? std::max(1L, std::atol(env)) : 256;
  gSize = mib << 20;
  gFile = (std::filesystem::temp_directory_path() /
           ("quendel_hash_bench_" + std::to_string(getpid()) + ".bin"))
              .string();
  std::ofstream out(gFile, std::ios::binary);
  std::vector<char> chunk(1 << 20);
  std::mt19937_64 rng(1);
  for (int64_t i = 0; i < mib; ++i) {
    for (size_t k = 0; k < chunk.size(); k += 8) {
      const uint64_t v = rng();
      std::memcpy(&chunk[k], &v, 8);
    }
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  }
  out.close();
  // Warm the page cache.
  CalcFileHash(gFile, 2002);
}

void Ours(benchmark::State& state, int id, bool accelerated) {
  SetHashAcceleration(accelerated);
  for (auto _ : state) benchmark::DoNotOptimize(CalcFileHash(gFile, id));
  SetHashAcceleration(true);
  state.SetBytesProcessed(state.iterations() * gSize);
}

void Rhash(benchmark::State& state, const char* option, bool builtin) {
  for (auto _ : state) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv = {const_cast<char*>("rhash"), const_cast<char*>(option)};
    if (builtin) argv.push_back(const_cast<char*>("--openssl="));
    argv.push_back(const_cast<char*>(gFile.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, "rhash", &actions, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("rhash cannot be started");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
  }
  state.SetBytesProcessed(state.iterations() * gSize);
}

struct TAlgorithm {
  const char* Name;
  int Id;
  const char* RhashOption;
  bool HasInstructionPath;
  bool RhashMayUseOpenSsl;
};

const TAlgorithm kAlgorithms[] = {
    {"CRC-32", 2002, "--crc32", true, false},        {"MD5", 5003, "--md5", false, true},
    {"SHA-1", 7001, "--sha1", true, true},           {"SHA-256", 7003, "--sha256", true, true},
    {"SHA-512", 7005, "--sha512", true, true},       {"SHA3-256", 7007, "--sha3-256", false, false},
    {"RIPEMD-160", 6002, "--ripemd160", true, true}, {"Whirlpool", 1001, "--whirlpool", true, true},
    {"GOST-94", 3001, "--gost94", false, false},
};

const char* const kKinds[] = {"quendel", "quendel-portable", "rhash", "rhash-without-openssl"};

// Throughput in MiB/s of every row's runs, by algorithm and kind.
using TFigures = std::map<std::string, std::map<std::string, std::vector<double>>>;

// The console output as usual, keeping each run's throughput for the table.
class TCollector : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, as the library's own console output does.
  explicit TCollector(TFigures& AFigures)
      : benchmark::ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular),
        FFigures(AFigures) {}

  void ReportRuns(const std::vector<Run>& AReports) override {
    benchmark::ConsoleReporter::ReportRuns(AReports);
    for (const auto& run : AReports) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.real_accumulated_time <= 0)
        continue;
      const std::string& name = run.run_name.function_name;
      const size_t slash = name.find('/');
      if (slash == std::string::npos) continue;
      const double mib = static_cast<double>(gSize) / (1 << 20);
      FFigures[name.substr(0, slash)][name.substr(slash + 1)].push_back(
          mib * static_cast<double>(run.iterations) / run.real_accumulated_time);
    }
  }

 private:
  TFigures& FFigures;
};

// "min / median / max", or "-" for a row that did not run.
std::string Spread(std::vector<double> AValues, double* AMedian = nullptr) {
  if (AValues.empty()) return "-";
  std::sort(AValues.begin(), AValues.end());
  const double median = AValues[AValues.size() / 2];
  if (AMedian) *AMedian = median;
  char text[64];
  std::snprintf(text, sizeof text, "%.0f / %.0f / %.0f", AValues.front(), median, AValues.back());
  return text;
}

void PrintTable(TFigures& AFigures) {
  std::printf("\nMiB/s on a %lld MiB file, min / median / max of each row's runs\n",
              static_cast<long long>(gSize >> 20));
  std::printf("%-11s %-19s %-19s %-19s %-21s %s\n", "algorithm", kKinds[0], kKinds[1], kKinds[2],
              kKinds[3], "quendel/rhash");
  for (const auto& a : kAlgorithms) {
    if (!AFigures.count(a.Name)) continue;  // left out by a filter
    auto& rows = AFigures[a.Name];
    double ours = 0, rhash = 0;
    std::string cells[4];
    cells[0] = Spread(rows[kKinds[0]], &ours);
    cells[1] = Spread(rows[kKinds[1]]);
    cells[2] = Spread(rows[kKinds[2]], &rhash);
    cells[3] = Spread(rows[kKinds[3]]);
    char ratio[16] = "-";
    if (ours > 0 && rhash > 0) std::snprintf(ratio, sizeof ratio, "%.2f", ours / rhash);
    std::printf("%-11s %-19s %-19s %-19s %-21s %s\n", a.Name, cells[0].c_str(), cells[1].c_str(),
                cells[2].c_str(), cells[3].c_str(), ratio);
  }
}

}  // namespace

int main(int argc, char** argv) {
  MakeFile();
  const auto add = [](const TAlgorithm& a, const char* kind, auto function, auto... args) {
    benchmark::RegisterBenchmark((std::string(a.Name) + "/" + kind).c_str(), function, args...)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(3)
        ->Unit(benchmark::kMillisecond);
  };
  for (const auto& a : kAlgorithms) {
    add(a, kKinds[0], Ours, a.Id, true);
    if (a.HasInstructionPath) add(a, kKinds[1], Ours, a.Id, false);
    add(a, kKinds[2], Rhash, a.RhashOption, false);
    // rhash hands some algorithms to OpenSSL's libcrypto; its own code beside it.
    if (a.RhashMayUseOpenSsl) add(a, kKinds[3], Rhash, a.RhashOption, true);
  }
  // Shuffled runs unless the command line says otherwise.
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave.data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  TFigures figures;
  TCollector collector(figures);
  benchmark::RunSpecifiedBenchmarks(&collector);
  PrintTable(figures);
  benchmark::Shutdown();
  std::remove(gFile.c_str());
  return 0;
}
