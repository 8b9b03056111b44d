#include "foundation/KelmFileAndDirFuncs.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <optional>
#include <random>
#include <thread>
#include <utility>

#include "foundation/KelmTextFiles.h"

namespace {

std::string WithDelimiter(const std::string& folder) {
  if (!folder.empty() && folder.back() == '/') return folder;
  return folder + "/";
}

// A name of two or more characters starting with "." whose second character is
// not "." counts as hidden.
bool IsHiddenName(const char* name) {
  return name[0] == '.' && name[1] != '\0' && name[1] != '.';
}

struct Entry {
  std::string Name;
  bool IsFolder;
  int64_t Size;
};

// Calls f(entry) for the folders and ordinary files of a folder; symbolic links
// and special files are left out. A folder that cannot be read has no entries.
template <class F>
void ForEachEntry(const std::string& folder, bool includeHidden, F&& f) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  const int fd = dirfd(dir);
  while (dirent* de = readdir(dir)) {
    const char* name = de->d_name;
    if (std::string_view(name) == "." || std::string_view(name) == "..") continue;
    if (!includeHidden && IsHiddenName(name)) continue;
    struct stat st;
    if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      f(Entry{name, true, 0});
    } else if (S_ISREG(st.st_mode)) {
      f(Entry{name, false, static_cast<int64_t>(st.st_size)});
    }
  }
  closedir(dir);
}

struct Stats {
  int64_t Files = 0;
  int64_t Folders = 0;
  int64_t Size = 0;
  int32_t Depth = 0;
  int64_t TopFiles = 0;  // direct entries only
  int64_t TopFolders = 0;
};

Stats CountFolder(const std::string& folder, bool recursive, bool includeHidden) {
  Stats s;
  int32_t deepest = 0;
  const std::string base = WithDelimiter(folder);
  ForEachEntry(base, includeHidden, [&](const Entry& e) {
    if (e.IsFolder) {
      ++s.TopFolders;
      ++s.Folders;
      if (recursive) {
        const Stats sub = CountFolder(base + e.Name, recursive, includeHidden);
        s.Files += sub.Files;
        s.Folders += sub.Folders;
        s.Size += sub.Size;
        deepest = std::max(deepest, sub.Depth);
      }
    } else {
      ++s.TopFiles;
      ++s.Files;
      s.Size += e.Size;
    }
  });
  s.Depth = s.TopFolders > 0 ? deepest + 1 : 0;
  return s;
}

int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX));
}

}  // namespace

bool FolderHasSubFolders(const std::string& AFolder) {
  if (AFolder.empty()) return false;
  DIR* dir = opendir(WithDelimiter(AFolder).c_str());
  if (!dir) return false;
  bool found = false;
  const int fd = dirfd(dir);
  while (!found) {
    dirent* de = readdir(dir);
    if (!de) break;
    const char* name = de->d_name;
    if (std::string_view(name) == "." || std::string_view(name) == ".." || IsHiddenName(name))
      continue;
    struct stat st;
    found = fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
  }
  closedir(dir);
  return found;
}

void GetSubFolders(TDirInfoRecArr& AArr, const std::string& AFolder) {
  AArr.clear();
  if (!PathIsFolder(AFolder)) return;
  const std::string base = WithDelimiter(AFolder);
  ForEachEntry(base, false, [&](const Entry& e) {
    if (!e.IsFolder) return;
    TDirInfoRec rec;
    rec.Name = e.Name;
    rec.Path = base + e.Name;
    rec.HasSubFolders = FolderHasSubFolders(rec.Path);
    AArr.push_back(std::move(rec));
  });
}

bool GetFolderStats(const std::string& AFolder, int32_t& AFiles, int32_t& AFolders, int64_t& ASize,
                    int32_t& ADepth, bool ARecursive, bool AIncludeHidden) {
  AFiles = AFolders = ADepth = 0;
  ASize = 0;
  if (!PathIsFolder(AFolder)) return false;
  const Stats s = CountFolder(AFolder, ARecursive, AIncludeHidden);
  AFiles = Clamp32(s.Files);
  AFolders = Clamp32(s.Folders);
  ASize = s.Size;
  ADepth = s.Depth;
  return true;
}

bool GetFolderContentInfo(const std::string& AFolder, int32_t& AFilesTotal, int32_t& AFilesTop,
                          int32_t& AFoldersTotal, int32_t& AFoldersTop, int64_t& ASize,
                          int32_t& ADepth, bool AIncludeHidden) {
  AFilesTotal = AFilesTop = AFoldersTotal = AFoldersTop = ADepth = 0;
  ASize = 0;
  if (!PathIsFolder(AFolder)) return false;
  const Stats s = CountFolder(AFolder, true, AIncludeHidden);
  AFilesTotal = Clamp32(s.Files);
  AFilesTop = Clamp32(s.TopFiles);
  AFoldersTotal = Clamp32(s.Folders);
  AFoldersTop = Clamp32(s.TopFolders);
  ASize = s.Size;
  ADepth = s.Depth;
  return true;
}

namespace {

std::string FolderPart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Closes a descriptor on every way out.
struct TFdCloser {
  int Fd = -1;
  ~TFdCloser() {
    if (Fd >= 0) close(Fd);
  }
};

// The flags that keep a file, or a folder's entries, where they are.
constexpr int kFixedFlags = FS_IMMUTABLE_FL | FS_APPEND_FL;

// The same as statx names them.
constexpr uint64_t kStatxFixed = STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND;

// The inode flags of a path; AOpenFlags (O_DIRECTORY or O_NOFOLLOW) say how it
// is taken. statx needs no right to read it, as a drop folder's writer has
// none; the path is opened for FS_IOC_GETFLAGS only where statx cannot tell.
int InodeFlags(const std::string& APath, int AOpenFlags) {
  std::optional<TStatxAttributes> attributes;
  struct statx stx {};
  const int atFlags = (AOpenFlags & O_NOFOLLOW) ? AT_SYMLINK_NOFOLLOW : 0;
  if (statx(AT_FDCWD, APath.c_str(), atFlags, STATX_TYPE, &stx) == 0)
    attributes = TStatxAttributes{stx.stx_attributes, stx.stx_attributes_mask};
  std::optional<int> ioctlFlags;
  if (!attributes || (attributes->Mask & kStatxFixed) != kStatxFixed) {
    const TFdCloser file{
        open(APath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | AOpenFlags)};
    int flags = 0;
    if (file.Fd >= 0 && ioctl(file.Fd, FS_IOC_GETFLAGS, &flags) == 0) ioctlFlags = flags;
  }
  return InodeFlagsFrom(attributes, ioctlFlags);
}

TFolderFlagsProbe& FolderFlagsProbe() {
  static TFolderFlagsProbe probe;
  return probe;
}

TModeChanger& ModeChanger() {
  static TModeChanger changer;
  return changer;
}

std::string RandomSuffix() {
  static thread_local std::mt19937_64 gen{std::random_device{}()};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string s;
  uint64_t v = gen();
  for (int i = 0; i < 12; ++i, v >>= 4) s += kHex[v & 15];
  return s;
}

}  // namespace

int InodeFlagsFrom(const std::optional<TStatxAttributes>& AStatx, std::optional<int> AIoctlFlags) {
  int flags = AIoctlFlags.value_or(0);
  if (!AStatx) return flags;
  for (const auto& [attribute, flag] :
       {std::pair{uint64_t{STATX_ATTR_APPEND}, FS_APPEND_FL},
        std::pair{uint64_t{STATX_ATTR_IMMUTABLE}, FS_IMMUTABLE_FL}}) {
    if (!(AStatx->Mask & attribute)) continue;
    flags = (AStatx->Attributes & attribute) ? flags | flag : flags & ~flag;
  }
  return flags;
}

TFolderFlagsProbe SetFolderFlagsProbe(TFolderFlagsProbe AProbe) {
  return std::exchange(FolderFlagsProbe(), std::move(AProbe));
}

TModeChanger SetModeChanger(TModeChanger AChanger) {
  return std::exchange(ModeChanger(), std::move(AChanger));
}

bool FolderEntriesRemovable(const std::string& AFolder) {
  std::string folder = AFolder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder.empty()) folder = ".";
  const int flags =
      FolderFlagsProbe() ? FolderFlagsProbe()(folder) : InodeFlags(folder, O_DIRECTORY);
  return (flags & kFixedFlags) == 0;
}

bool FileRemovable(const std::string& AFileName) {
  std::string path = AFileName;
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (S_ISLNK(st.st_mode)) {
    char* real = realpath(path.c_str(), nullptr);
    // A dangling link is replaced by a new file where it points.
    if (!real) return true;
    path = real;
    free(real);
    if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  }
  const std::string folder = FolderPart(path).empty() ? "." : FolderPart(path);
  struct stat dir;
  // An immutable folder fails the access check; an append-only one passes it.
  if (stat(folder.c_str(), &dir) != 0 ||
      faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0 ||
      !FolderEntriesRemovable(folder))
    return false;
  const uid_t me = geteuid();
  if ((dir.st_mode & S_ISVTX) && me != 0 && me != st.st_uid && me != dir.st_uid) return false;
  if (!S_ISREG(st.st_mode)) return true;
  // Where only the ioctl could tell, the flags of a file we may not read stay
  // unknown; the write tells then.
  return (InodeFlags(path, O_NOFOLLOW) & kFixedFlags) == 0;
}

bool WriteAllBytes(int AFd, std::string_view ABytes) {
  size_t done = 0;
  while (done < ABytes.size()) {
    const ssize_t n = write(AFd, ABytes.data() + done, ABytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

TFileReplacement::TFileReplacement(const std::string& ATarget) : target_(ATarget) {}

TFileReplacement::~TFileReplacement() {
  if (fd_ >= 0) close(fd_);
  if (!temp_.empty()) unlink(temp_.c_str());
}

bool TFileReplacement::Create() {
  const std::string folder = FolderPart(target_);
  // There the temporary file could be neither renamed nor removed again.
  if (!FolderEntriesRemovable(folder)) return false;
  // Shortened so that a target name near the length limit still leaves room.
  const std::string prefix = folder + "." + target_.substr(folder.size(), 200) + ".tmp";
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temp_ = prefix + RandomSuffix();
    // 0666 here lets the kernel apply the umask, as for any new file.
    fd_ = open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    temp_.clear();
    return false;
  }
  struct stat old;
  if (stat(target_.c_str(), &old) != 0) return true;
  if (old.st_uid != geteuid() || old.st_gid != getegid()) {
    // Keeping the owner works only with the right to do so; the mode is what matters.
    [[maybe_unused]] const int ignored = fchown(fd_, old.st_uid, old.st_gid);
  }
  const mode_t mode = old.st_mode & 07777;
  const int error = ModeChanger() ? ModeChanger()(fd_, mode) : (fchmod(fd_, mode) == 0 ? 0 : errno);
  // Keeping the old mode is a courtesy where the file system has no modes to change.
  return error == 0 || error == ENOSYS || error == EOPNOTSUPP;
}

bool TFileReplacement::Write(std::string_view ABytes) {
  return fd_ >= 0 && WriteAllBytes(fd_, ABytes);
}

bool TFileReplacement::Close(bool ASync) {
  if (fd_ < 0) return false;
  const bool synced = !ASync || fsync(fd_) == 0;
  const int fd = fd_;
  fd_ = -1;
  return close(fd) == 0 && synced;
}

bool TFileReplacement::Rename(bool ASync) {
  if (fd_ >= 0 || temp_.empty() || rename(temp_.c_str(), target_.c_str()) != 0) return false;
  temp_.clear();
  if (ASync) {
    const std::string folder = FolderPart(target_);
    const int dirFd =
        open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
      fsync(dirFd);
      close(dirFd);
    }
  }
  return true;
}

bool CopyFileChecked(const std::string& ASource, const std::string& ADest, bool ARaiseErrors,
                     uint32_t AFlags) {
  struct stat src;
  if (stat(ASource.c_str(), &src) != 0 || !S_ISREG(src.st_mode)) return false;
  struct stat dst;
  const bool destExists = stat(ADest.c_str(), &dst) == 0;
  if (destExists && !(AFlags & CopyFileOverwrite)) return false;
  // Writing onto the source itself would destroy it.
  if (destExists && dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) return false;

  // A symbolic link as target keeps pointing at the file it names, which gets
  // the new content.
  std::string target = ADest;
  struct stat lst;
  if (destExists && lstat(ADest.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    if (char* real = realpath(ADest.c_str(), nullptr)) {
      target = real;
      free(real);
    }
  }

  if ((AFlags & CopyFileCreateFolder) && !ForceFolders(FolderPart(target))) return false;

  TFdCloser source;
  for (int attempt = 0; attempt < 3 && source.Fd < 0; ++attempt) {
    source.Fd = open(ASource.c_str(), O_RDONLY | O_CLOEXEC);
    if (source.Fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (source.Fd < 0) {
    if (ARaiseErrors) throw EFOpenError("Unable to open file \"" + ASource + "\"");
    return false;
  }

  auto createFailed = [&]() {
    if (ARaiseErrors) throw EFCreateError("Unable to create file \"" + ADest + "\"");
    return false;
  };
  auto writeFailed = [&]() {
    if (ARaiseErrors) throw EWriteError("Unable to write to file \"" + ADest + "\"");
    return false;
  };

  if (destExists && S_ISDIR(dst.st_mode)) return createFailed();
  TFileReplacement temp(target);
  if (!temp.Create()) return createFailed();

  char block[4096];
  while (true) {
    const ssize_t n = read(source.Fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    if (!temp.Write(std::string_view(block, static_cast<size_t>(n)))) return writeFailed();
  }

  struct stat opened;
  if (fstat(source.Fd, &opened) != 0) return false;
  if (AFlags & CopyFileKeepDate) {
    const timespec times[2] = {{0, UTIME_OMIT}, opened.st_mtim};
    futimens(temp.Handle(), times);
  }
  // Flush before the rename replaces a file the user already had.
  if (!temp.Close(destExists)) return writeFailed();
  if (!temp.Rename(destExists)) return createFailed();

  struct stat copied;
  return stat(ADest.c_str(), &copied) == 0 && copied.st_size == opened.st_size;
}

std::string GetSpecialFolder(int32_t) {
  return {};
}
