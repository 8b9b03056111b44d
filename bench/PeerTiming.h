// Wall-clock time of an outside program, for the peer figures beside our own.
#pragma once

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>

// Seconds the shell command took; -1 when it failed.
inline double TimeCommand(const std::string& ACommand) {
  const auto start = std::chrono::steady_clock::now();
  if (std::system(ACommand.c_str()) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs a shell command whose output, redirected to AOutFile, is lines of "name
// milliseconds count" (a peer timing itself per case), and returns them by name; empty
// when the command failed.
inline std::map<std::string, std::pair<double, long>> RunPeerFigures(const std::string& ACommand,
                                                                     const std::string& AOutFile) {
  std::map<std::string, std::pair<double, long>> result;
  if (std::system((ACommand + " > " + AOutFile).c_str()) != 0) return result;
  std::ifstream out(AOutFile);
  std::string name;
  double ms;
  long n;
  while (out >> name >> ms >> n) result[name] = {ms, n};
  return result;
}
