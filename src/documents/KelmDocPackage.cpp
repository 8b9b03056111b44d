#include "documents/KelmDocPackage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "foundation/KelmFileAndDirFuncs.h"
#include "foundation/KelmTextFiles.h"
#include "foundation/KelmZIPObjects.h"

namespace {

// The working folder beside the target, "<target>.temp", so the package needs
// room only where the file goes (for a symbolic link, beside the file it names,
// which the archive replaces). Whatever has that name already (a folder the
// user keeps there) stays: a fresh name beside it is taken instead, shortened
// when the target's name leaves no room for it. Removed with its content when
// the save ends; none is made where it could not be removed again.
class TWorkFolder {
 public:
  explicit TWorkFolder(const std::string& ATarget) {
    const std::string target = ResolveLinkTarget(ATarget);
    const std::string folder = std::filesystem::path(target).parent_path().string();
    if (!folder.empty() && !ForceFolders(folder)) return;
    if (!FolderEntriesRemovable(folder)) return;
    std::string path = target + ".temp";
    if (mkdir(path.c_str(), 0700) == 0) {
      FPath = path;
      return;
    }
    const int error = errno;
    if (error != EEXIST && error != ENAMETOOLONG) return;
    path += "-XXXXXX";
    if (error == EEXIST && mkdtemp(path.data())) {
      FPath = path;
      return;
    }
    path = (folder.empty() ? std::string() : folder + "/") + ".temp-XXXXXX";
    if (mkdtemp(path.data())) FPath = path;
  }
  ~TWorkFolder() {
    std::error_code ec;
    if (!FPath.empty()) std::filesystem::remove_all(FPath, ec);
  }
  TWorkFolder(const TWorkFolder&) = delete;
  TWorkFolder& operator=(const TWorkFolder&) = delete;
  const std::string& Path() const { return FPath; }

 private:
  std::string FPath;
};

// Parts are scratch files of our own folder: no need to sync them.
bool WritePart(const std::string& APath, const std::string& ABytes) {
  if (!ForceFolders(APath.substr(0, APath.rfind('/')))) return false;
  const int fd = open(APath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  const bool written = WriteAllBytes(fd, ABytes);
  return close(fd) == 0 && written;
}

// A path inside the package never leaves the work folder.
bool IsPackagePath(const std::string& APath) {
  if (APath.empty() || APath.front() == '/') return false;
  size_t start = 0;
  while (start <= APath.size()) {
    size_t end = APath.find('/', start);
    if (end == std::string::npos) end = APath.size();
    const std::string_view piece(APath.data() + start, end - start);
    if (piece.empty() || piece == "." || piece == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

bool SaveDocPackage(const std::string& AFileName, const std::vector<TDocPackagePart>& AParts,
                    const std::vector<TDocPackageCopy>& ACopies, bool AStoreFirstUncompressed) {
  if (AFileName.empty()) return false;
  TWorkFolder folder(AFileName);
  if (folder.Path().empty()) return false;
  for (const TDocPackagePart& part : AParts)
    if (!IsPackagePath(part.Path)) return false;
  for (const TDocPackageCopy& copy : ACopies)
    if (!IsPackagePath(copy.Path)) return false;
  TStrArray files;
  for (const TDocPackagePart& part : AParts) {
    files.push_back(folder.Path() + "/" + part.Path);
    if (!WritePart(files.back(), part.Bytes)) return false;
  }
  for (const TDocPackageCopy& copy : ACopies) {
    files.push_back(folder.Path() + "/" + copy.Path);
    if (!CopyFileChecked(copy.Source, files.back(), false,
                         CopyFileOverwrite | CopyFileCreateFolder | CopyFileKeepDate))
      return false;
  }
  try {
    TZipperFilelist zipper(files, AFileName);
    zipper.SetBaseFolder(folder.Path());
    zipper.StoreFirstUncompressed = AStoreFirstUncompressed;
    return zipper.ReplaceZip();
  } catch (const EZipError&) {
    return false;
  }
}
