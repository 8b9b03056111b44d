// List files: the paths of the view written one per line, and read back from
// files in any encoding. List files come from anywhere, so reading is capped.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "filelistview/FileListAdding.h"
#include "filelistview/FileListRoutines.h"
#include "filelistview/KelmFileListView.h"
#include "foundation/KelmTextFiles.h"

namespace {

// A list file nested this deep is taken as a cycle gone unnoticed.
constexpr size_t FileListMaxNesting = 64;

// The whole file when it is a regular file no larger than the cap.
bool ReadListFileBytes(const std::string& AFileName, std::string& ABytes) {
  const int fd = ::open(AFileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<uint64_t>(st.st_size) <= FileListMaxFileBytes;
  if (ok) {
    ABytes.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    // The file may shrink meanwhile; it never grows the read past the cap.
    while (ok && done < ABytes.size()) {
      const ssize_t n = ::read(fd, ABytes.data() + done, ABytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ok = false;
      else if (n == 0) break;
      else done += static_cast<size_t>(n);
    }
    ABytes.resize(done);
  }
  ::close(fd);
  return ok;
}

std::string CanonicalName(const std::string& AFileName) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(AFileName.c_str(), nullptr),
                                                   &std::free);
  return real ? std::string(real.get()) : std::string();
}

bool PathExistsNow(const std::string& APath) {
  struct stat st {};
  return ::stat(APath.c_str(), &st) == 0;
}

}  // namespace

bool TFileListViewState::ExportFileList(const std::string& AFileName) {
  std::string text;
  bool allWritten = true;
  for (const TFileListViewItem& item : Items)
    allWritten = AppendFileListLine(text, item.FileName) && allWritten;
  return SaveTextFile(text, AFileName, 65001, false, false) && allWritten;
}

bool TFileListViewState::ImportFileList(const std::string& AFileName, bool AFinishAdding) {
  struct stat st {};
  if (::stat(AFileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // A list naming itself, directly or through others, is read once.
  const std::string canonical = CanonicalName(AFileName);
  if (canonical.empty() || FImportingLists.size() >= FileListMaxNesting ||
      std::find(FImportingLists.begin(), FImportingLists.end(), canonical) !=
          FImportingLists.end())
    return false;
  std::string bytes;
  if (!ReadListFileBytes(AFileName, bytes)) return false;
  const std::optional<TStrArray> paths = FileListLinesFromBytes(bytes);
  bytes = std::string();
  if (!paths) return false;
  // A folder it names is searched with a progress window: a host may delete the view there.
  const std::weak_ptr<const bool> life = FLife;
  {
    FImportingLists.push_back(canonical);
    const TScopeExit done([this, &life] {
      if (!life.expired()) FImportingLists.pop_back();
    });
    for (const std::string& path : *paths) {
      if (PathExistsNow(path)) AddFile(path, false);
      if (ViewEnded(life)) break;
    }
  }
  if (life.expired()) return false;
  if (AFinishAdding) FinishAdding();
  return !DeletionHeld();
}

bool TFileListViewState::ImportFileLists(const TStrArray& AFileNames, bool AFinishAdding) {
  if (AFileNames.empty()) return false;
  bool allRead = true;
  const std::weak_ptr<const bool> life = FLife;
  for (const std::string& name : AFileNames) {
    allRead = ImportFileList(name, false) && allRead;
    if (ViewEnded(life)) break;
  }
  if (life.expired()) return false;
  if (AFinishAdding) FinishAdding();
  return allRead && !DeletionHeld();
}
