#include "documents/KelmDocPackage.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "foundation/KelmFileAndDirFuncs.h"
#include "foundation/KelmTextFiles.h"
#include "foundation/KelmZIPObjects.h"

namespace {

// A folder of our own under the system's temporary folder, removed with its
// content when the save ends.
class TWorkFolder {
 public:
  TWorkFolder() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "quendel-doc-XXXXXX").string();
    if (!ec && mkdtemp(pattern.data())) FPath = pattern;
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
  TWorkFolder folder;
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
