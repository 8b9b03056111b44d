// Folder listings and counts, and a file copy that checks its result.
// Paths are UTF-8; folder paths may end with a path delimiter or not.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "foundation/ScopedHook.h"

// One direct sub-folder of a folder.
struct TDirInfoRec {
  std::string Name;  // the folder's own name
  std::string Path;  // the listed path: parent folder, "/", name
  bool HasSubFolders = false;
};
using TDirInfoRecArr = std::vector<TDirInfoRec>;

// The listings here leave out symbolic links, device, pipe and socket entries,
// and hidden entries: names of two or more characters that begin with "." and
// whose second character is not "." (so "..x" is listed).

bool FolderHasSubFolders(const std::string& AFolder);

void GetSubFolders(TDirInfoRecArr& AArr, const std::string& AFolder);

// Counts files, folders and bytes below AFolder; ADepth is the deepest nesting
// of sub-folders (0 without any). False, all outputs 0, when AFolder is missing.
bool GetFolderStats(const std::string& AFolder, int32_t& AFiles, int32_t& AFolders, int64_t& ASize,
                    int32_t& ADepth, bool ARecursive, bool AIncludeHidden);

// Like GetFolderStats with recursion, keeping the direct entries apart.
bool GetFolderContentInfo(const std::string& AFolder, int32_t& AFilesTotal, int32_t& AFilesTop,
                          int32_t& AFoldersTotal, int32_t& AFoldersTop, int64_t& ASize,
                          int32_t& ADepth, bool AIncludeHidden);

// Flags of CopyFileChecked.
constexpr uint32_t CopyFileOverwrite = 1;     // an existing target may be replaced
constexpr uint32_t CopyFileCreateFolder = 2;  // create the target's folder when missing
constexpr uint32_t CopyFileKeepDate = 4;      // the target gets the source's modification date

// Raised by CopyFileChecked only when asked to.
class EFOpenError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};
class EFCreateError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};
class EWriteError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Copies ASource to ADest; True when ADest then exists with the source's size.
// Refuses (False) a missing source, an existing target without
// CopyFileOverwrite, and a target that is the source itself (same path, hard
// link or symbolic link). The copy is written to a temporary file in the
// target's folder and renamed over the target, so a failed copy leaves an old
// target as it was. With ARaiseErrors, failing to open, create or write
// raises the matching error instead of returning False.
bool CopyFileChecked(const std::string& ASource, const std::string& ADest, bool ARaiseErrors,
                     uint32_t AFlags);

// Whether this process could remove the file, or rename another over it (a
// symbolic link: the file it names): its folder takes changes and lets its
// entries go (FolderEntriesRemovable), a folder with the sticky bit lets us,
// and the file is neither immutable nor append-only. True for a path that
// names nothing.
bool FileRemovable(const std::string& AFileName);

// False for a folder whose entries can be neither removed nor renamed, being
// append-only or immutable: whatever is made there stays for good.
bool FolderEntriesRemovable(const std::string& AFolder);

// What statx tells of a path: its attributes (STATX_ATTR_*) and the mask of
// those its file system reports at all.
struct TStatxAttributes {
  uint64_t Attributes = 0;
  uint64_t Mask = 0;
};

// The inode flags (FS_*) from statx's answer and FS_IOC_GETFLAGS's, either
// missing where it failed: statx decides append-only and immutable where its
// mask covers them, the ioctl the rest; 0 without either.
int InodeFlagsFrom(const std::optional<TStatxAttributes>& AStatx, std::optional<int> AIoctlFlags);

// Gives a folder's inode flags (FS_APPEND_FL, FS_IMMUTABLE_FL, ...), 0 where
// they are unknown; AFolder has no final delimiter. By default statx reads them,
// FS_IOC_GETFLAGS where it gives no answer; tests stand in for folders whose
// flags need root.
using TFolderFlagsProbe = std::function<int(const std::string& AFolder)>;
// Installs a probe (an empty one restores the default) and returns the previous
// one; savers on other threads ask it too, so install it while none runs.
TFolderFlagsProbe SetFolderFlagsProbe(TFolderFlagsProbe AProbe);
using TScopedFolderFlagsProbe = TScopedHook<TFolderFlagsProbe, SetFolderFlagsProbe>;

// Gives an open file the mode AMode and answers 0, or the errno value of the
// failure. By default fchmod does it; tests stand in for file systems that
// keep no modes.
using TModeChanger = std::function<int(int AFd, mode_t AMode)>;
// Installs a changer (an empty one restores the default) and returns the
// previous one; install it while no saver runs.
TModeChanger SetModeChanger(TModeChanger AChanger);
using TScopedModeChanger = TScopedHook<TModeChanger, SetModeChanger>;

// Writes every byte, going on after interruptions by signals; False on any error.
bool WriteAllBytes(int AFd, std::string_view ABytes);

// A new content for a file, written to a temporary file beside it and renamed over
// it only when complete, so that a failed write never destroys the previous file.
// The temporary file is removed unless the rename took place.
class TFileReplacement {
 public:
  // ATarget is the file itself, not a symbolic link to it; its folder must exist.
  explicit TFileReplacement(const std::string& ATarget);
  ~TFileReplacement();
  TFileReplacement(const TFileReplacement&) = delete;
  TFileReplacement& operator=(const TFileReplacement&) = delete;

  // Creates the temporary file: 0666 less the umask for a new file, else the
  // existing file's mode (unless the file system cannot change modes at all)
  // and, where allowed, its owner. False, with nothing made, in a folder whose
  // entries cannot be removed or renamed.
  bool Create();
  bool Write(std::string_view ABytes);
  // The temporary file's descriptor while it is open, else -1.
  int Handle() const { return fd_; }
  // With ASync the bytes reach the disk before the file is closed.
  bool Close(bool ASync);
  // Renames the closed temporary file over the target; with ASync the folder's
  // new entry reaches the disk too.
  bool Rename(bool ASync);

 private:
  std::string target_;
  std::string temp_;
  int fd_ = -1;
};

// No special folders on this platform: always the empty text.
std::string GetSpecialFolder(int32_t AKind);
