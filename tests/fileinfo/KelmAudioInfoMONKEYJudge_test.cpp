// Monkey's Audio has no encoder in Debian: headers built here are read back by
// mutagen's reader as the outside judge of the header reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ApeFixtures.h"
#include "fileinfo/KelmAudioInfoMONKEY.h"
#include "fileinfo/MediaJudge.h"

namespace {

using media_judge::MissingTools;
using media_judge::ParseJudged;
using media_judge::TJudged;
using media_judge::ToDouble;
using python_judge::ToHex;

// Prints, per path, the version to two decimals (e.g. "3.99"), the channels, the rate, and the
// length via repr so no digits are lost before the 1 ms comparison.
constexpr const char* kJudgeScript = R"PY(
import sys
from mutagen.monkeysaudio import MonkeysAudio
for line in sys.stdin:
    i = MonkeysAudio(bytes.fromhex(line.strip()).decode()).info
    out = {'version': '%.2f' % i.version, 'channels': str(i.channels),
           'rate': str(i.sample_rate), 'length': repr(i.length)}
    print(' '.join(k + '=' + v.encode().hex() for k, v in out.items()))
)PY";

TEST(MonkeysAudioJudge, HeadersAgreeWithMutagen) {
  // Unlike the suites that share files, a missing mutagen fails this test outright.
  const std::string missing =
      MissingTools("/usr/bin/python3 -c 'import mutagen'", "python3-mutagen");
  if (!missing.empty()) FAIL() << missing;
  const struct {
    const char* name;
    std::string header;
  } cases[] = {
      {"old3970.ape", OldHeader(3970, 2000, 0, 2, 10, 100)},
      {"old3970mono.ape", OldHeader(3970, 4000, 0, 1, 3, 5000)},
      {"new3990.ape", NewHeader(3990, 2000, 2, 44100, 73728, 11, 1000)},
      {"new3990six.ape", NewHeader(3990, 3000, 6, 48000, 73728, 4, 20)},
  };
  TTempFolder folder;
  std::string input;
  for (const auto& c : cases) {
    // Some bytes of frame data after the header.
    WriteBytes(folder / c.name, c.header + std::string(4096, '\x55'));
    // Paths go in as hex, one per line, in the order of cases.
    input += ToHex(folder / c.name) + "\n";
  }
  const std::vector<std::string> lines =
      python_judge::Lines(python_judge::RunPython(kJudgeScript, input));
  // The script prints one line per input path, in order, so lines[i] belongs to cases[i].
  ASSERT_EQ(lines.size(), std::size(cases));
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    TJudged j = ParseJudged(lines[i]);
    TMonkeysAudioTag ape;
    ASSERT_TRUE(ape.ReadFromFile(folder / cases[i].name));
    EXPECT_EQ(ape.VersionStr, j["version"]);
    EXPECT_EQ(std::to_string(ape.ChannelCount), j["channels"]);
    EXPECT_EQ(std::to_string(ape.SampleRate), j["rate"]);
    // Durations must agree to within 1 ms.
    EXPECT_NEAR(ape.Duration, ToDouble(j["length"]), 0.001);
  }
}

}  // namespace
