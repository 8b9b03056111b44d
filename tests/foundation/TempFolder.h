// A fresh folder under the system's temporary folder, removed with everything
// in it when the test ends.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Owns one new folder whose name is unique, made by mkdtemp. The folder lives from construction to
// destruction.
class TTempFolder {
 public:
  TTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quendel-XXXXXX").string();
    // mkdtemp fills in the trailing XXXXXX inside the string's own buffer. A failure aborts the
    // whole run, so no test ever goes on without its folder.
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TTempFolder() {
    std::error_code ec;
    // Gives the top folder back its owner rights before removal, in case a test took them away.
    // Errors go to ec, so the destructor never throws.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  // Copies are deleted: two owners would each remove the same folder.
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
  // Keeps the permission, setuid, setgid and sticky bits and drops the file-type bits. If stat
  // fails, st stays zeroed and this gives 0.
  return st.st_mode & 07777;
}
