// A judge suite whose files cannot be made fails its tests, so that ctest counts them as
// failed: GoogleTest skips a suite's tests after a failure in SetUpTestSuite, and ctest
// takes a test whose output says "[  SKIPPED ]" as skipped, whatever its exit status.
#include "fileinfo/MediaJudge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TempFolder.h"

namespace {

const std::vector<media_judge::TMadeFile>& UnmadeCases() {
  static const std::vector<media_judge::TMadeFile> cases = {
      {"made.txt", "echo made > made.txt"}, {"unmade.txt", "echo the maker broke; exit 3"}};
  return cases;
}

// What gtest_discover_tests tells ctest to take for a skip.
constexpr char kSkipMark[] = "[  SKIPPED ]";

constexpr const char* kEchoJudge = "import sys\nfor line in sys.stdin:\n    print('x=00')\n";

// The suites below run only as children of UnmadeFilesFailTheSuitesTests.
class DISABLED_UnmadeJudges : public media_judge::TJudgeSuite<&UnmadeCases> {
 protected:
  static void SetUpTestSuite() { MakeAndJudge(kEchoJudge); }
};

TEST_F(DISABLED_UnmadeJudges, Judge) {}

class DISABLED_ToolLessJudges : public media_judge::TJudgeSuite<&UnmadeCases> {
 protected:
  static void SetUpTestSuite() {
    unmade_ = media_judge::MissingTools("command -v quendel-no-such-tool", "quendel-no-such-tool");
    if (!unmade_.empty()) return;
    MakeAndJudge(kEchoJudge);
  }
};

TEST_F(DISABLED_ToolLessJudges, Judge) {}

}  // namespace

TEST(JudgeSuite, UnmadeFilesFailTheSuitesTests) {
  const struct {
    const char* Suite;
    const char* Says;
  } cases[] = {{"DISABLED_UnmadeJudges", "the maker broke"},
               {"DISABLED_ToolLessJudges", "quendel-no-such-tool is missing"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Suite);
    int status = 0;
    const std::string out = ChildTestOutput("", std::string(c.Suite) + ".*", &status);
    // The child's output as this test shows it, its skip marks changed: ctest would
    // otherwise take this test for skipped as well.
    std::string shown = out;
    for (size_t at = 0; (at = shown.find(kSkipMark, at)) != std::string::npos;)
      shown.replace(at, std::size(kSkipMark) - 1, "[ skipped  ]");
    EXPECT_EQ(out.find(kSkipMark), std::string::npos) << shown;
    EXPECT_NE(out.find("[  FAILED  ] " + std::string(c.Suite) + ".Judge"), std::string::npos)
        << shown;
    EXPECT_NE(out.find(c.Says), std::string::npos) << shown;
    EXPECT_NE(status, 0) << shown;
  }
}
