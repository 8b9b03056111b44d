// Shared pieces of the tests that judge the media readers by ffprobe and mutagen:
// the judge scripts print one line per file of key=hex pairs.
#pragma once

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <locale>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/FixtureCache.h"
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

// Empty when every program of the shell command list runs, else why the tests fail:
// ./test installs them all.
inline std::string MissingTools(const std::string& ACheck, const std::string& AWhat) {
  return RunCommand(ACheck).ends_with("rc=0") ? std::string()
                                              : AWhat + " is missing (./test installs it)";
}

// Runs AAction and returns the failures it raised as text, in place of raising them. A
// failure in SetUpTestSuite makes GoogleTest skip the suite's tests, which ctest then
// counts as skipped: the suite's tests fail with this text instead.
template <typename F>
std::string FailuresOf(F AAction) {
  ::testing::TestPartResultArray results;
  {
    const ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    AAction();
  }
  std::string text;
  for (int i = 0; i < results.size(); ++i) {
    const ::testing::TestPartResult& r = results.GetTestPartResult(i);
    if (r.failed())
      text += std::string(r.file_name() ? r.file_name() : "?") + ":" +
              std::to_string(r.line_number()) + ": " + r.message() + "\n";
  }
  return text;
}

// The start of a judge script: paths() yields the files of the input lines,
// probe(path) is ffprobe's view of a file, stream_fields(probe) its picture
// size, frame rate, sample rate and channels as ff.* keys, and emit(out) prints
// one judged line.
constexpr const char* kProbePrelude = R"PY(
import json, subprocess, sys
from fractions import Fraction
def paths():
    for line in sys.stdin:
        yield bytes.fromhex(line.strip()).decode()
def probe(path):
    return json.loads(subprocess.run(
        ['ffprobe', '-v', 'error', '-of', 'json', '-show_streams', '-show_format', path],
        check=True, capture_output=True).stdout)
def stream_fields(probed):
    out = {}
    for s in probed['streams']:
        if s['codec_type'] == 'video' and 'ff.width' not in out:
            out['ff.width'] = str(s['width'])
            out['ff.height'] = str(s['height'])
            out['ff.fps'] = repr(float(Fraction(s['r_frame_rate'])))
        elif s['codec_type'] == 'audio' and 'ff.rate' not in out:
            out['ff.rate'] = s['sample_rate']
            out['ff.channels'] = str(s['channels'])
    for k, v in probed['format'].get('tags', {}).items():
        out['ff.tag.' + k.lower()] = v
    return out
def emit(out):
    print(' '.join(k + '=' + v.encode().hex() for k, v in out.items()))
)PY";

// A file made by the shell commands "make", run in the suite's folder.
struct TMadeFile {
  std::string name;
  std::string make;
};

// A suite whose files are made once and judged once, shared by all its test processes
// through the fixture cache (common/FixtureCache.h); each test then fails with the
// reason they could not be made, or finds one judged line per case.
// ACases gives the suite's cases, one judged line each. Name a suite "...Judges":
// ctest then runs its tests one at a time (cmake/JudgeSuiteLocks.cmake.in).
template <auto ACases>
class TJudgeSuite : public ::testing::Test {
 protected:
  static void TearDownTestSuite() { folder_.reset(); }

  void SetUp() override {
    if (!unmade_.empty()) FAIL() << unmade_;
    ASSERT_EQ(judged_.size(), ACases().size()) << "the files could not be made or judged";
  }

  // Runs AMake, which makes the files in folder_ and fills judged_, once for all the
  // suite's test processes; the others take the files and findings from the cache. What
  // fails on the way goes to unmade_, and a cache entry is kept only when nothing did.
  static void MakeShared(const std::function<void()>& AMake) {
    unmade_.clear();
    const std::string failures = FailuresOf([&] {
      const auto entry = fixture_cache::Shared(
          ::testing::UnitTest::GetInstance()->current_test_suite()->name(),
          [&](const std::string& AFolder) {
            folder_ = std::make_unique<fixture_cache::TFixtureFolder>(AFolder);
            judged_.clear();
            unmade_ += FailuresOf(AMake);
            std::string text;
            for (const TJudged& j : judged_) {
              std::string line;
              for (const auto& [key, value] : j)
                line += (line.empty() ? "" : " ") + key + "=" + python_judge::ToHex(value);
              text += line + "\n";
            }
            return text;
          },
          [](const std::string& AText) {
            return unmade_.empty() && python_judge::Lines(AText).size() == ACases().size();
          });
      folder_ = std::make_unique<fixture_cache::TFixtureFolder>(entry.folder);
      if (entry.made) return;
      judged_.clear();
      for (const std::string& line : python_judge::Lines(entry.text))
        judged_.push_back(ParseJudged(line));
    });
    unmade_ += failures;
  }

  // Makes each case's file (its shell commands "make" run in the suite's folder), runs
  // ATagScript, when given, with the folder's hex path as its input, then judges the
  // files ("name") in case order.
  static void MakeAndJudge(const std::string& AJudgeScript, const std::string& ATagScript = {}) {
    MakeShared([&] {
      std::string judgeInput;
      for (const auto& c : ACases()) {
        const std::string made = RunCommand("cd " + ShellQuoted(folder_->Path()) + " && " + c.make);
        ASSERT_TRUE(made.ends_with("rc=0")) << made;
        judgeInput += python_judge::ToHex(*folder_ / c.name) + "\n";
      }
      if (!ATagScript.empty())
        python_judge::RunPython(ATagScript, python_judge::ToHex(folder_->Path()) + "\n");
      for (const std::string& line :
           python_judge::Lines(python_judge::RunPython(AJudgeScript, judgeInput)))
        judged_.push_back(ParseJudged(line));
    });
  }

  static inline std::unique_ptr<fixture_cache::TFixtureFolder> folder_;
  static inline std::vector<TJudged> judged_;
  // Why the suite's files could not be made or judged; empty when they were.
  static inline std::string unmade_;
};

}  // namespace media_judge
