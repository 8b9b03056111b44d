// Throughput of CalcFileHash beside rhash on the same file with a warm page
// cache. The file size in MiB comes from QUENDEL_HASH_BENCH_MIB (default 256).
// Each algorithm's rows stand together: ours, ours without the processor's
// SHA/CLMUL/BMI instructions where that differs, rhash as installed (which hands
// some algorithms to OpenSSL's libcrypto) and rhash with its own code only.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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
    {"Whirlpool", 1001, "--whirlpool", false, true}, {"GOST-94", 3001, "--gost94", false, false},
};

}  // namespace

int main(int argc, char** argv) {
  MakeFile();
  for (const auto& a : kAlgorithms) {
    benchmark::RegisterBenchmark((std::string(a.Name) + "/quendel").c_str(), Ours, a.Id, true)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    if (a.HasInstructionPath)
      benchmark::RegisterBenchmark((std::string(a.Name) + "/quendel-portable").c_str(), Ours, a.Id,
                                   false)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string(a.Name) + "/rhash").c_str(), Rhash, a.RhashOption,
                                 false)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    // rhash hands some algorithms to OpenSSL's libcrypto; its own code beside it.
    if (a.RhashMayUseOpenSsl)
      benchmark::RegisterBenchmark((std::string(a.Name) + "/rhash-without-openssl").c_str(), Rhash,
                                   a.RhashOption, true)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::remove(gFile.c_str());
  return 0;
}
