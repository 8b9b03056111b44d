// The python3 peers of the file list benchmarks: a one-line program that reads a file
// of names or paths, one a line, into a list and works on it, timed as a whole. Beside
// it PythonReadOnly reads the list and nothing more: the peer's own work is the
// difference of the two figures.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "../PeerTiming.h"

// Registers APeer, which runs AWork on the list AList, and PythonReadOnly, five runs
// each. AImports are the modules AWork needs besides sys; AFile gives the file, made on
// first use, so that a run that filters both out never makes it.
inline bool RegisterPythonListPeers(const char* APeer, const std::string& AImports,
                                    const std::string& AList, const std::string& AWork,
                                    std::string (*AFile)()) {
  const std::string read = "import " + AImports + "sys; " + AList +
                           " = open(sys.argv[1], encoding='utf-8').read().split(chr(10))[:-1]; ";
  for (const auto& [name, work] : {std::pair<std::string, std::string>{APeer, AWork},
                                   {"PythonReadOnly", "len(" + AList + ")"}})
    benchmark::RegisterBenchmark(name.c_str(),
                                 [command = read + work, AFile](benchmark::State& state) {
                                   const std::string cmd =
                                       "/usr/bin/python3 -c \"" + command + "\" " + AFile();
                                   for (auto _ : state) state.SetIterationTime(TimeCommand(cmd));
                                 })
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
  return true;
}
