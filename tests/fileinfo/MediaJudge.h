// Shared pieces of the tests that judge the media readers by ffprobe and mutagen:
// the judge scripts print one line per file of key=hex pairs.
#pragma once

#include <gtest/gtest.h>

#include <locale>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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

// A suite whose files are made once in one temporary folder and judged once, in its
// SetUpTestSuite; each test then skips with the reason, or finds one judged line per case.
// ACases gives the suite's cases, one judged line each.
template <auto ACases>
class TJudgeSuite : public ::testing::Test {
 protected:
  static void TearDownTestSuite() { folder_.reset(); }

  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
    ASSERT_EQ(judged_.size(), ACases().size()) << "the files could not be made or judged";
  }

  static inline std::unique_ptr<TTempFolder> folder_;
  static inline std::vector<TJudged> judged_;
  static inline std::string skip_;
};

}  // namespace media_judge
