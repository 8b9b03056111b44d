// Fixture files that outside programs make slowly, made once and shared by the test
// processes of one suite (ctest runs each test case as its own process).
//
// The cache folder is "fixture-cache" beside the test binary, in the build tree; each
// suite owns one entry there, named after the suite. An entry is valid for one build of
// the test binary and one state of the installed packages (the outside programs), so
// changing a test or upgrading a tool remakes it. Entries are made under an exclusive
// lock (flock on "<entry>.lock"), and marked complete last, so processes started
// together wait for one maker and never see a half-made entry. A failed make leaves the
// entry incomplete, and the next process makes it again.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace fixture_cache {

// A folder of fixture files that outlives the process (the cache entry).
class TFixtureFolder {
 public:
  explicit TFixtureFolder(std::string APath) : path_(std::move(APath)) {}
  std::string operator/(const std::string& AName) const { return path_ + "/" + AName; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// What makes an entry stale: the test binary and the installed packages.
inline std::string Stamp() {
  std::string stamp;
  for (const char* path : {"/proc/self/exe", "/var/lib/dpkg/status"}) {
    struct stat st {};
    if (::stat(path, &st) == 0)
      stamp += std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
               std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(st.st_ino) + "\n";
  }
  return stamp;
}

inline std::string ReadText(const std::filesystem::path& APath) {
  std::stringstream text;
  text << std::ifstream(APath, std::ios::binary).rdbuf();
  return text.str();
}

// Writes a file whole or not at all: readers never see part of it.
inline bool WriteWhole(const std::filesystem::path& APath, const std::string& AText) {
  const std::filesystem::path tmp = APath.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary);
    out << AText;
    if (!out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, APath, ec);
  return !ec;
}

// The entry folder of ASuite with its made files, and the text AMake returned when it
// made them. AMake fills the folder it is given and returns the text to keep with the
// files (the judges' findings); it is called only when no valid entry exists, and its
// result is kept only when it added no test failure and AKeep accepts it.
struct TEntry {
  std::string folder;
  std::string text;
  bool made = false;  // whether this process made the files
};

inline TEntry Shared(const std::string& ASuite,
                     const std::function<std::string(const std::string&)>& AMake,
                     const std::function<bool(const std::string&)>& AKeep) {
  const std::filesystem::path root =
      std::filesystem::read_symlink("/proc/self/exe").parent_path() / "fixture-cache";
  std::filesystem::create_directories(root);
  const std::filesystem::path entry = root / ASuite;
  const std::filesystem::path done = entry / ".complete", found = entry / ".found";
  const std::string stamp = Stamp();

  const int lock = ::open((entry.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  EXPECT_GE(lock, 0) << "cannot open the lock of " << entry;
  // Only a signal retries: any other failure would spin for ever.
  while (lock >= 0 && ::flock(lock, LOCK_EX) != 0 && errno == EINTR) {
  }
  TEntry result{entry.string(), {}, false};
  if (std::filesystem::exists(done) && ReadText(done) == stamp) {
    result.text = ReadText(found);
  } else {
    std::error_code ec;
    std::filesystem::remove_all(entry, ec);
    std::filesystem::create_directories(entry);
    const bool failedBefore = ::testing::Test::HasFailure();
    result.text = AMake(entry.string());
    result.made = true;
    if (!failedBefore && !::testing::Test::HasFailure() && AKeep(result.text) &&
        WriteWhole(found, result.text))
      WriteWhole(done, stamp);
  }
  if (lock >= 0) ::close(lock);
  return result;
}

}  // namespace fixture_cache
