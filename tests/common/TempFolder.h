// A fresh folder under the system's temporary folder, removed with everything
// in it when the test ends, and small file and command helpers for tests.
#pragma once

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

class TTempFolder {
 public:
  TTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quendel-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TTempFolder() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  // The path of a name inside the folder.
  std::string operator/(const std::string& AName) const { return path_ + "/" + AName; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

inline void WriteBytes(const std::string& APath, const std::string& ABytes) {
  std::ofstream(APath, std::ios::binary) << ABytes;
}

inline std::string ReadBytes(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline unsigned FileMode(const std::string& APath) {
  struct stat st {};
  ::stat(APath.c_str(), &st);
  return st.st_mode & 07777;
}

// Runs AAction while no file may grow beyond ALimit bytes (SIGXFSZ ignored), so that
// writing fails half-way as on a full disk, also for root; returns what AAction returns.
// The limit goes back also when AAction throws: later tests of the process and the
// programs they start would otherwise inherit it.
template <typename F>
auto WithFileSizeLimit(rlim_t ALimit, F AAction) {
  struct TRestore {
    struct rlimit old {};
    void (*oldHandler)(int) = nullptr;
    ~TRestore() {
      ::setrlimit(RLIMIT_FSIZE, &old);
      std::signal(SIGXFSZ, oldHandler);
    }
  } restore;
  ::getrlimit(RLIMIT_FSIZE, &restore.old);
  restore.oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = restore.old;
  small.rlim_cur = ALimit;
  ::setrlimit(RLIMIT_FSIZE, &small);
  return AAction();
}

// A fresh folder per test.
class TempFolderTest : public ::testing::Test {
 protected:
  // The path of rel inside the test's folder.
  std::string P(const std::string& rel) const { return folder_ / rel; }
  // Writes a file (creating its folders) and returns its path.
  std::string Write(const std::string& rel, const std::string& content) const {
    std::filesystem::create_directories(std::filesystem::path(P(rel)).parent_path());
    WriteBytes(P(rel), content);
    return P(rel);
  }
  static std::string Read(const std::string& path) { return ReadBytes(path); }

  TTempFolder folder_;
  const std::filesystem::path root_{folder_.Path()};
};

// Expects APredicate() to hold for a user other than root, whom permissions
// do not stop: root runs it in a child process as "nobody", after opening
// AFolder to everyone.
template <typename F>
void ExpectAsOtherUser(const std::string& AFolder, F APredicate) {
  if (::geteuid() != 0) {
    EXPECT_TRUE(APredicate());
    return;
  }
  std::filesystem::permissions(AFolder, std::filesystem::perms::all);
  EXPECT_EXIT(
      {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(2);
        _exit(APredicate() ? 7 : 0);
      },
      ::testing::ExitedWithCode(7), "");
}

// Points the system's temporary folder at a folder of the test while it lives.
class TTempDirOverride {
 public:
  explicit TTempDirOverride(const std::string& AFolder) {
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    hadOld_ = std::getenv("TMPDIR") != nullptr;
    setenv("TMPDIR", AFolder.c_str(), 1);
  }
  ~TTempDirOverride() {
    if (hadOld_)
      setenv("TMPDIR", old_.c_str(), 1);
    else
      unsetenv("TMPDIR");
  }

 private:
  std::string old_;
  bool hadOld_ = false;
};

// AText as one word of a shell line, whatever bytes it holds: a quote inside becomes '\''.
inline std::string ShellQuoted(const std::string& AText) {
  std::string out = "'";
  for (const char c : AText) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Standard output of a shell command; AStatus, when given, receives its exit status, or
// for a command that a signal ended 128 + the signal's number, as a shell gives it.
inline std::string CommandOutput(const std::string& command, int* AStatus = nullptr) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    if (AStatus) *AStatus = -1;
    return out;
  }
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  const int status = pclose(pipe);
  if (AStatus) *AStatus = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  return out;
}

// Output (stderr included) of the tests AFilter of this very test program, disabled ones
// too, run in a child process with the shell assignments AEnv before it: for what a
// process sets up once (Qt's screens, fontconfig's set-up). AStatus receives its exit status.
inline std::string ChildTestOutput(const std::string& AEnv, const std::string& AFilter,
                                   int* AStatus) {
  return CommandOutput(AEnv + " /proc/" + std::to_string(getpid()) +
                           "/exe --gtest_also_run_disabled_tests --gtest_filter='" + AFilter +
                           "' 2>&1",
                       AStatus);
}

// A screen of Qt's offscreen platform, in device-independent pixels at 96 dots per inch.
struct TOffscreenScreen {
  const char* Name;
  int X, Y, Width, Height;
};

// ChildTestOutput on Qt's offscreen platform showing AScreens, the first the primary one.
inline std::string ChildTestOutputOnScreens(const std::string& AEnv,
                                            std::initializer_list<TOffscreenScreen> AScreens,
                                            const std::string& AFilter, int* AStatus) {
  std::string json = "{\"screens\": [";
  for (const TOffscreenScreen& s : AScreens)
    json += std::string(json.back() == '[' ? "" : ",") + "\n {\"name\": \"" + s.Name +
            "\", \"x\": " + std::to_string(s.X) + ", \"y\": " + std::to_string(s.Y) +
            ", \"width\": " + std::to_string(s.Width) +
            ", \"height\": " + std::to_string(s.Height) +
            ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}";
  TTempFolder folder;
  const std::string config = folder / "screens.json";
  WriteBytes(config, json + "]}\n");
  return ChildTestOutput(AEnv + " QT_QPA_PLATFORM='offscreen:configfile=" + config + "'", AFilter,
                         AStatus);
}

// Output of a shell command (stderr included), with "rc=N" appended for its exit status.
inline std::string RunCommand(const std::string& command) {
  int status = 0;
  std::string out = CommandOutput(command + " 2>&1", &status);
  if (status < 0) return "popen failed";
  return out + "rc=" + std::to_string(status);
}
