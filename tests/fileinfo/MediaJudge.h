// Shared pieces of the tests that judge the media readers by ffprobe and mutagen:
// the judge scripts print one line per file of key=hex pairs.
#pragma once

#include <locale>
#include <map>
#include <sstream>
#include <string>

#include "common/PythonJudge.h"
#include "common/TempFolder.h"

namespace media_judge {

using TJudged = std::map<std::string, std::string>;

inline TJudged ParseJudged(const std::string& ALine) {
  TJudged out;
  std::istringstream is(ALine);
  for (std::string pair; is >> pair;) {
    const auto eq = pair.find('=');
    out[pair.substr(0, eq)] = python_judge::FromHex(pair.substr(eq + 1));
  }
  return out;
}

inline double ToDouble(const std::string& AText) {
  std::istringstream is(AText);
  is.imbue(std::locale::classic());
  double v = 0;
  is >> v;
  return v;
}

// Empty when every program of the shell command list runs, else why the tests skip.
inline std::string MissingTools(const std::string& ACheck, const std::string& AWhat) {
  return RunCommand(ACheck).ends_with("rc=0") ? std::string() : AWhat + " is missing";
}

}  // namespace media_judge
