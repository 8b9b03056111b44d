// An inode flag of a folder (append-only, immutable) set for a test's scope.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

// Sets an inode flag of a folder while it lives, as chattr does; Set() is
// false where that needs root or the file system keeps no such flag.
class TScopedFolderFlag {
 public:
  TScopedFolderFlag(const std::string& AFolder, int AFlag)
      : FFd(::open(AFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), FFlag(AFlag) {
    int flags = 0;
    FSet = FFd >= 0 && ::ioctl(FFd, FS_IOC_GETFLAGS, &flags) == 0 &&
           (flags |= FFlag, ::ioctl(FFd, FS_IOC_SETFLAGS, &flags) == 0);
  }
  ~TScopedFolderFlag() {
    int flags = 0;
    if (FSet && ::ioctl(FFd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags &= ~FFlag;
      ::ioctl(FFd, FS_IOC_SETFLAGS, &flags);
    }
    if (FFd >= 0) ::close(FFd);
  }
  TScopedFolderFlag(const TScopedFolderFlag&) = delete;
  TScopedFolderFlag& operator=(const TScopedFolderFlag&) = delete;
  bool Set() const { return FSet; }

 private:
  int FFd;
  int FFlag;
  bool FSet = false;
};
