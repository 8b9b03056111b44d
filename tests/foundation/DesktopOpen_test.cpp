#include "foundation/DesktopOpen.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/TempFolder.h"

namespace {

// A folder of fake desktop openers first and alone on PATH; each opener writes
// its name and arguments, one a line, to <name>.called.
class DesktopOpenTest : public TempFolderTest {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    setenv("PATH", P("bin").c_str(), 1);
  }
  void TearDown() override { setenv("PATH", oldPath_.c_str(), 1); }

  void AddOpener(const std::string& name) {
    const std::string record = P(name + ".called");
    const std::string script = Write("bin/" + name,
                                     "#!/bin/sh\nprintf '%s\\n' \"$(/usr/bin/basename \"$0\")\" "
                                     "\"$@\" > '" + record + ".part'\n/bin/mv '" + record +
                                         ".part' '" + record + "'\n");
    ::chmod(script.c_str(), 0755);
  }

  // What the opener recorded; waits for the detached process to write it.
  std::vector<std::string> Recorded(const std::string& name) {
    const std::string record = P(name + ".called");
    for (int i = 0; i < 3000 && !std::filesystem::exists(record); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::string> lines;
    std::string text = Read(record), line;
    for (char c : text) {
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    return lines;
  }

  std::string oldPath_;
};

TEST_F(DesktopOpenTest, StartsTheFirstOpenerFoundWithThePathAsOneArgument) {
  struct Case {
    std::vector<std::string> installed;
    std::string started;
    std::vector<std::string> arguments;  // before the path
  };
  const Case cases[] = {
      {{"xdg-open", "kfmclient", "gnome-open"}, "xdg-open", {}},
      {{"gnome-open", "kfmclient"}, "kfmclient", {"exec"}},
      {{"gnome-open"}, "gnome-open", {}},
  };
  // Blanks, quotes and shell characters must reach the opener unchanged.
  const std::string file = Write("docs/my \"font\" list; $(x) 'a'.pdf", "x");
  for (const Case& c : cases) {
    std::filesystem::remove_all(P("bin"));
    std::filesystem::create_directories(P("bin"));
    for (const std::string& name : c.installed) {
      std::filesystem::remove(P(name + ".called"));
      AddOpener(name);
    }
    ASSERT_TRUE(OpenFileWithDefaultProgram(file)) << c.started;
    std::vector<std::string> expected = {c.started};
    expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
    expected.push_back(file);
    EXPECT_EQ(Recorded(c.started), expected);
  }
}

TEST_F(DesktopOpenTest, AFolderOpensAsWell) {
  AddOpener("xdg-open");
  std::filesystem::create_directories(P("out"));
  ASSERT_TRUE(OpenFileWithDefaultProgram(P("out")));
  EXPECT_EQ(Recorded("xdg-open"), (std::vector<std::string>{"xdg-open", P("out")}));
  // A name that is not UTF-8 goes by its bytes, as a file address.
  std::filesystem::remove(P("xdg-open.called"));
  std::filesystem::create_directories(P("caf\xE9"));
  ASSERT_TRUE(OpenFileWithDefaultProgram(P("caf\xE9")));
  EXPECT_EQ(Recorded("xdg-open"),
            (std::vector<std::string>{"xdg-open", FileURLOfPath(P("caf\xE9"))}));
  std::string back;
  ASSERT_TRUE(PathOfFileURL(Recorded("xdg-open")[1], back));
  EXPECT_EQ(back, P("caf\xE9"));
}

TEST_F(DesktopOpenTest, FailsWithoutStartingAnythingWhenThereIsNothingToOpenOrNoOpener) {
  AddOpener("xdg-open");
  EXPECT_FALSE(OpenFileWithDefaultProgram(P("missing.pdf")));
  EXPECT_FALSE(OpenFileWithDefaultProgram(""));
  EXPECT_FALSE(std::filesystem::exists(P("xdg-open.called")));

  std::filesystem::remove_all(P("bin"));
  EXPECT_FALSE(OpenFileWithDefaultProgram(Write("a.pdf", "x")));
}

TEST_F(DesktopOpenTest, AnInstalledRunnerTakesTheCallUntilItsScopeEnds) {
  AddOpener("xdg-open");
  std::filesystem::create_directories(P("out"));
  std::vector<std::string> calls;
  {
    TScopedDefaultProgramRunner runner([&](const std::string& AFileName) {
      calls.push_back(AFileName);
      return false;
    });
    EXPECT_FALSE(OpenFileWithDefaultProgram(P("out")));
  }
  EXPECT_EQ(calls, (std::vector<std::string>{P("out")}));
  EXPECT_FALSE(std::filesystem::exists(P("xdg-open.called")));
  ASSERT_TRUE(OpenFileWithDefaultProgram(P("out")));
  EXPECT_EQ(Recorded("xdg-open"), (std::vector<std::string>{"xdg-open", P("out")}));
}

}  // namespace

namespace {

// A relative path is taken from the working folder, its first part never read as a host.
TEST(FileURLs, ARelativePathIsTakenFromTheWorkingFolder) {
  const std::string folder = std::filesystem::current_path().string();
  const std::string url = FileURLOfPath("rel/a b.ttf");
  EXPECT_EQ(url, FileURLOfPath(folder + "/rel/a b.ttf"));
  std::string path;
  ASSERT_TRUE(PathOfFileURL(url, path)) << url;
  EXPECT_EQ(path, folder + "/rel/a b.ttf");
  EXPECT_EQ(FileURLOfPath(""), "file://");
  EXPECT_FALSE(PathOfFileURL("file://", path));
}

// File addresses made from a path's bytes and read back to the same bytes.
TEST(FileURLs, ThePathsBytesArePercentEncodedAndDecodedBack) {
  const struct {
    std::string Path;
    std::string URL;
  } cases[] = {
      {"/fonts/a.ttf", "file:///fonts/a.ttf"},
      {"/f/caf\xE9.ttf", "file:///f/caf%E9.ttf"},         // not UTF-8
      {"/f/caf\xC3\xA9.ttf", "file:///f/caf%C3%A9.ttf"},  // UTF-8
      {"/a #1 50%?&+;=,~_-.txt", "file:///a%20%231%2050%25%3F%26%2B%3B%3D%2C~_-.txt"},
      {"/l\nf\x7F", "file:///l%0Af%7F"},
      {"/", "file:///"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileURLOfPath(c.Path), c.URL);
    std::string path = "unchanged";
    ASSERT_TRUE(PathOfFileURL(c.URL, path)) << c.URL;
    EXPECT_EQ(path, c.Path);
  }
  // As file managers and other programs write them.
  const struct {
    std::string URL;
    const char* Path;  // nullptr: not a local path
  } read[] = {
      {"FILE://localhost/x/caf%e9.ttf", "/x/caf\xE9.ttf"},
      {"file:/x/y%2", "/x/y%2"},  // a cut escape stays as it is
      {"file:///x/%zz%4", "/x/%zz%4"},
      {"file:///x/a%2Fb", "/x/a/b"},
      {"file:///x/a.ttf?q=1#top", "/x/a.ttf"},
      {"file://server/share/a.ttf", nullptr},
      {"file:relative.ttf", nullptr},
      {"https://example.org/a.ttf", nullptr},
      {"file", nullptr},
  };
  for (const auto& r : read) {
    std::string path = "unchanged";
    EXPECT_EQ(PathOfFileURL(r.URL, path), r.Path != nullptr) << r.URL;
    EXPECT_EQ(path, r.Path ? r.Path : "unchanged") << r.URL;
  }
}

}  // namespace
