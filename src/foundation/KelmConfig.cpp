/*
 * Finds the per-user configuration folder from XDG_CONFIG_HOME or the home directory, saves and
 * loads small text files there or in the program folder, reads key=value lines from them, and
 * deletes a program's per-user folder. Loads go through LoadIfPresent, which turns a missing or
 * unreadable file into empty text, and ReadConfigValue falls back to the other place when the
 * first gives an empty value. Deletion opens the shared parent folder once and removes the tree
 * with calls relative to its descriptor. TConfigSaver sends its inherited SaveToFile and
 * LoadFromFile through the same two folder paths.
 */
#include "foundation/KelmConfig.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "foundation/KelmTextFiles.h"

namespace {

std::string WithTrailingDelimiter(std::string APath) {
  if (APath.empty() || APath.back() != '/') APath += '/';
  return APath;
}

std::string ConfigBaseFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // The variable is returned as it is, even without a trailing slash, and GetUserConfigFolder adds
  // one.
  if (xdg && *xdg) return xdg;
  std::string home;
  if (const char* h = std::getenv("HOME"); h && *h) {
    home = h;
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
    home = pw->pw_dir;
  }
  return WithTrailingDelimiter(home) + ".config";
}

std::string LoadIfPresent(const std::string& APath) {
  if (!PathIsFile(APath)) return std::string();
  try {
    return LoadTextFile(APath);
  } catch (const std::system_error&) {
    // An unreadable small file counts as a missing one.
    return std::string();
  }
}

std::string ValueOfKey(const std::string& AText, const std::string& AKey) {
  if (AText.empty()) return std::string();
  TStrArray lines;
  SplitTextLines(lines, AText);
  const std::string prefix = AKey + "=";
  for (const std::string& line : lines) {
    // The first line that starts with the prefix wins over later duplicates, and its value is
    // everything after the first '=', untrimmed: key "port" on "port=80" gives "80", while "
    // port=80" does not match.
    if (line.compare(0, prefix.size(), prefix) == 0) return line.substr(line.find('=') + 1);
  }
  return std::string();
}

// Creates missing folders and keeps the old file when the write fails.
bool SaveSevenBit(const std::string& APath, const std::string& AText) {
  return SaveTextFile(AText, APath, 0, false, false);
}

// Removes the entry AName of the folder AParentFd and, for a folder, all it
// holds. Links are removed, never followed.
bool RemoveTreeAt(int AParentFd, const std::string& AName, int ADepth) {
  struct stat st {};
  // A name that is already gone counts as removed, so an entry vanishing during the walk is not a
  // failure.
  if (::fstatat(AParentFd, AName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return ::unlinkat(AParentFd, AName.c_str(), 0) == 0;
  // The depth limit bounds recursion and open descriptors, and a deeper tree is left in place and
  // reported as not removed.
  if (ADepth > 128) return false;
  const int fd =
      ::openat(AParentFd, AName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return false;
  }
  // Names are collected before anything is removed, so unlinking entries cannot disturb the
  // readdir walk.
  TStrArray names;
  while (const dirent* e = ::readdir(dir)) {
    const std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  bool ok = true;
  // The call comes before "&& ok", so the remaining entries are still removed after one fails, and
  // the failure is still reported.
  for (const std::string& n : names) ok = RemoveTreeAt(::dirfd(dir), n, ADepth + 1) && ok;
  ::closedir(dir);
  // The folder itself is removed only when every entry inside it was.
  return ok && ::unlinkat(AParentFd, AName.c_str(), AT_REMOVEDIR) == 0;
}

}  // namespace

std::string GetUserConfigFolder(const std::string& AProgName) {
  // The slash is added to the base first because XDG_CONFIG_HOME may lack one, and at the end so
  // callers can append a file name directly.
  return WithTrailingDelimiter(WithTrailingDelimiter(ConfigBaseFolder()) + "Orvello/" + AProgName);
}

bool SaveUserConfigFile(const std::string& AProgName, const std::string& AFileName,
                        const std::string& AText) {
  if (AProgName.empty() || AFileName.empty()) return false;
  return SaveSevenBit(GetUserConfigFolder(AProgName) + AFileName, AText);
}

bool SaveProgramFolderFile(const std::string& AFileName, const std::string& AText) {
  // Unlike the user-folder save, empty text is refused here, so no empty file is written into the
  // program folder.
  if (AFileName.empty() || AText.empty()) return false;
  return SaveSevenBit(GetProgramFolder() + AFileName, AText);
}

std::string LoadUserConfigFile(const std::string& AProgName, const std::string& AFileName) {
  if (AProgName.empty() || AFileName.empty()) return std::string();
  return LoadIfPresent(GetUserConfigFolder(AProgName) + AFileName);
}

std::string LoadProgramFolderFile(const std::string& AFileName) {
  if (AFileName.empty()) return std::string();
  return LoadIfPresent(GetProgramFolder() + AFileName);
}

std::string ReadUserConfigValue(const std::string& AProgName, const std::string& AFileName,
                                const std::string& AKey) {
  if (AKey.empty()) return std::string();
  return ValueOfKey(LoadUserConfigFile(AProgName, AFileName), AKey);
}

std::string ReadProgramFolderValue(const std::string& AFileName, const std::string& AKey) {
  if (AKey.empty()) return std::string();
  return ValueOfKey(LoadProgramFolderFile(AFileName), AKey);
}

std::string ReadConfigValue(const std::string& AProgName, const std::string& AFileName,
                            const std::string& AKey, bool AProgramFolderFirst) {
  // An empty value counts as absent, so a line "key=" in the first place does not hide a value in
  // the second.
  std::string v = AProgramFolderFirst ? ReadProgramFolderValue(AFileName, AKey)
                                      : ReadUserConfigValue(AProgName, AFileName, AKey);
  if (v.empty()) {
    v = AProgramFolderFirst ? ReadUserConfigValue(AProgName, AFileName, AKey)
                            : ReadProgramFolderValue(AFileName, AKey);
  }
  return v;
}

bool DeleteUserConfigFolder(const std::string& AProgName) {
  // An empty name would take the maker's whole folder, and "/" or ".." would
  // leave it.
  if (AProgName.empty() || AProgName == "." || AProgName == ".." ||
      AProgName.find('/') != std::string::npos || AProgName.find('\0') != std::string::npos) {
    return false;
  }
  const std::string base = WithTrailingDelimiter(ConfigBaseFolder()) + "Orvello";
  struct stat st {};
  // A missing parent folder means there is nothing to delete, which counts as success.
  if (::lstat(base.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return false;  // a link in place of the maker's folder
  const int fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  // The return value is not used, and success is judged by whether the entry still exists
  // afterwards, so a partial removal gives false.
  RemoveTreeAt(fd, AProgName, 0);
  const bool gone =
      ::fstatat(fd, AProgName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
  ::close(fd);
  return gone;
}

// ==== TConfigSaver ====

bool TConfigSaver::SaveToUserFolder(const std::string& AFileName,
                                    const std::string& AProgName) const {
  return SaveToFile(GetUserConfigFolder(AProgName) + AFileName);
}

bool TConfigSaver::SaveToProgramFolder(const std::string& AFileName) const {
  return SaveToFile(GetProgramFolder() + AFileName);
}

bool TConfigSaver::LoadFromUserFolder(const std::string& AFileName, const std::string& AProgName) {
  return LoadFromFile(GetUserConfigFolder(AProgName) + AFileName);
}

bool TConfigSaver::LoadFromProgramFolder(const std::string& AFileName) {
  return LoadFromFile(GetProgramFolder() + AFileName);
}

bool TConfigSaver::LoadFromFolders(const std::string& AFileName, const std::string& AProgName,
                                   bool AProgramFolderFirst) {
  if (AProgramFolderFirst) {
    return LoadFromProgramFolder(AFileName) || LoadFromUserFolder(AFileName, AProgName);
  }
  return LoadFromUserFolder(AFileName, AProgName) || LoadFromProgramFolder(AFileName);
}
