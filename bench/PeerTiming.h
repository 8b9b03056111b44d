// Wall-clock time of an outside program, for the peer figures beside our own.
#pragma once

#include <chrono>
#include <cstdlib>
#include <string>

// Seconds the shell command took; -1 when it failed.
inline double TimeCommand(const std::string& ACommand) {
  const auto start = std::chrono::steady_clock::now();
  if (std::system(ACommand.c_str()) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
