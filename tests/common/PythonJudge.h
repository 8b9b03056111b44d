// Runs a python3 script of the standard library as an outside judge: one process per
// batch of generated cases. Data travels as lines of hex-encoded fields so any bytes pass.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace python_judge {

inline std::string ToHex(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

inline std::string FromHex(std::string_view hex) {
  const auto val = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(val(hex[i]) * 16 + val(hex[i + 1]));
  return out;
}

// Runs the script with the input on stdin and returns its stdout; an exit status other
// than 0 fails the calling test.
inline std::string RunPython(const std::string& script, const std::string& input) {
  static int counter = 0;
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::string stem =
      "quendel_judge_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
  const std::filesystem::path py = dir / (stem + ".py"), in = dir / (stem + ".in"),
                              out = dir / (stem + ".out");
  std::ofstream(py, std::ios::binary) << script;
  std::ofstream(in, std::ios::binary) << input;
  const std::string cmd =
      "/usr/bin/python3 '" + py.string() + "' < '" + in.string() + "' > '" + out.string() + "'";
  const int rc = std::system(cmd.c_str());
  std::stringstream result;
  result << std::ifstream(out, std::ios::binary).rdbuf();
  std::filesystem::remove(py);
  std::filesystem::remove(in);
  std::filesystem::remove(out);
  EXPECT_EQ(rc, 0) << "python3 failed: " << cmd;
  return result.str();
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream is(text);
  for (std::string line; std::getline(is, line);) lines.push_back(line);
  return lines;
}

// python3's time.strftime(format) of each moment (whole seconds since 1970-01-01) in UTC.
inline std::vector<std::string> StrftimeUTC(const std::vector<int64_t>& moments,
                                            const std::string& format) {
  std::ostringstream in;
  in << ToHex(format) << "\n";
  for (int64_t t : moments) in << t << "\n";
  return Lines(
      RunPython("import os, sys, time\n"
                "os.environ['TZ'] = 'UTC'\n"
                "time.tzset()\n"
                "fmt = bytes.fromhex(sys.stdin.readline().strip()).decode()\n"
                "for line in sys.stdin:\n"
                "    print(time.strftime(fmt, time.localtime(int(line))))\n",
                in.str()));
}

}  // namespace python_judge
