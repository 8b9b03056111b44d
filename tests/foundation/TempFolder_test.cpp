// The tests' own command helper (common/TempFolder.h): a status that reads as success
// must be one.
#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>

// A command that a signal ends gives 128 + the signal's number, as a shell does: the
// status of its normal end, 0, would read as a success.
TEST(CommandOutput, GivesTheExitStatusAndASignalsEndAsAShellDoes) {
  const struct {
    const char* Command;
    int Status;
  } cases[] = {
      {"printf out", 0},
      {"printf out; exit 3", 3},
      {"printf out; kill -TERM $$", 128 + SIGTERM},
      {"printf out; kill -KILL $$", 128 + SIGKILL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Command);
    int status = -1;
    EXPECT_EQ(CommandOutput(c.Command, &status), "out");
    EXPECT_EQ(status, c.Status);
  }
  EXPECT_EQ(RunCommand("kill -KILL $$"), "rc=" + std::to_string(128 + SIGKILL));
}
