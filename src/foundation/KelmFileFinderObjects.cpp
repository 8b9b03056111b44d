/*
 * Walks a folder tree with POSIX directory calls, filters each regular file by extension, name
 * and, when asked, content, and hands every hit to the finder's lists and event handlers. Execute
 * resets the counters, notes which filters need testing, runs the recursive SearchFolder and then
 * SortFiles. SearchFolder reads each entry through ReadEntry, counts it and, on a pass, calls
 * Report, which calls whichever found-handlers are set. The counters and TotalSize are shared by
 * all of these and passed to every handler, so handlers see running totals.
 */
#include "foundation/KelmFileFinderObjects.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <system_error>

#include "foundation/KelmTextFiles.h"

namespace {

// The folder and regular-file entries of a folder, with symbolic links to
// files taken as those files; false for anything else.
bool ReadEntry(int dirFd, const char* name, TSearchRec& rec, bool& isFolder) {
  struct stat st;
  // AT_SYMLINK_NOFOLLOW comes first so a link is seen as a link. Only then is it followed, and a
  // link whose target is not a regular file, such as a folder link or a dangling link, is dropped,
  // so the walk never enters a linked folder.
  if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  int32_t attr = 0;
  if (S_ISLNK(st.st_mode)) {
    // After this call st describes the target, so the size, time and mode set below are the file's
    // and not the link's.
    if (fstatat(dirFd, name, &st, 0) != 0 || !S_ISREG(st.st_mode)) return false;
    attr |= faSymLink;
  } else if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) {
    return false;
  }
  isFolder = S_ISDIR(st.st_mode);
  if (isFolder) attr |= faDirectory;
  if (name[0] == '.') attr |= faHidden;
  // Only the owner's write bit decides faReadOnly; the group and other bits are not looked at.
  if (!(st.st_mode & S_IWUSR)) attr |= faReadOnly;
  rec.Name = name;
  rec.Size = static_cast<int64_t>(st.st_size);
  // Only the whole seconds of the modification time are kept.
  rec.Time = UnixTimeToDateTime(st.st_mtim.tv_sec);
  rec.Attr = attr;
  rec.Mode = st.st_mode;
  return true;
}

TAdvandedFileRec MakeRecord(const std::string& folder, const TSearchRec& rec) {
  TAdvandedFileRec r;
  r.FullPath = folder + rec.Name;
  r.Folder = folder;
  // Name drops only the last extension while FullPath keeps it: "a.tar.gz" gives "a.tar".
  r.Name = FileNameWithoutExt(rec.Name);
  r.Size = rec.Size;
  r.Date = rec.Time;
  return r;
}

// A file that cannot be read is no text file the search can vouch for.
bool IsReadableTextFile(const std::string& path) {
  try {
    // Only std::system_error is caught; any other exception from the check passes on to the
    // caller.
    return !IsBinaryFile(path);
  } catch (const std::system_error&) {
    return false;
  }
}

template <class T>
int Compare(const T& a, const T& b) {
  // A three-way result built from operator< alone: -1, 1, or 0 when neither value is less.
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

TFileFinderObj::TFileFinderObj(const std::string& ARootFolder, bool AIncludeSubFolders)
    : RootFolder(ARootFolder), IncludeSubFolders(AIncludeSubFolders) {}

bool TFileFinderObj::Execute() {
  Aborted = false;
  FFilesFound = FFilesSearched = FFoldersFound = FFoldersSearched = 0;
  // The counters are reset but the lists, records and TotalSize are not, and nothing is searched
  // when the root is not a folder.
  if (!PathIsFolder(RootFolder)) return false;
  // Read once per run, so the per-file loop can skip a filter that rejects nothing.
  FTestExtensions = !ExtensionFilter.AllowAllExtensions();
  FTestNames = !NameFilter.AllowAllNames;
  SearchFolder(RootFolder);
  SortFiles();
  return true;
}

void TFileFinderObj::SearchFolder(const std::string& AFolder) {
  if (Aborted) return;
  // Every path below is built by plain concatenation, so the folder needs exactly one trailing
  // "/". "/tmp" becomes "/tmp/", and sub-folders, which are passed without it, gain it here.
  const std::string folder = AFolder.empty() || AFolder.back() != '/' ? AFolder + "/" : AFolder;
  if (OnFolderSearch)
    OnFolderSearch(*this, folder, FFilesFound, FFilesSearched, FFoldersFound, FFoldersSearched);

  // Closed on every way out, a throwing event handler included.
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  // A folder that cannot be opened is skipped without error, after it has already been announced
  // to OnFolderSearch.
  if (!dir) return;
  const int fd = dirfd(dir.get());
  TSearchRec rec;
  // Aborted is checked before each entry, so a handler that sets it stops the walk after the
  // current entry, and each recursive level unwinds at its next check.
  while (!Aborted) {
    const dirent* de = readdir(dir.get());
    if (!de) break;
    const char* name = de->d_name;
    if (std::string_view(name) == "." || std::string_view(name) == "..") continue;
    // Hidden names are dropped before any stat call, so they are neither counted as searched nor
    // passed to OnEntry.
    if (name[0] == '.' && !IncludeHidden) continue;
    bool isFolder = false;
    if (!ReadEntry(fd, name, rec, isFolder)) continue;
    const std::string path = folder + rec.Name;

    if (!isFolder) {
      // Counted as searched even when IncludeFiles is off.
      ++FFilesSearched;
      if (IncludeFiles) {
        bool pass = true;
        if (FTestExtensions) {
          std::string ext = ExtractFileExtNoDot(rec.Name);
          // The extension filter keeps its extensions in upper case, so "txt" must become "TXT" to
          // match.
          if (UpperCaseExtensions) ext = UTF8UpperCase(ext);
          pass = ExtensionFilter.ExtensionAllowed(ext, false);
        }
        // Only the entry's name is passed, not its full path.
        if (pass && FTestNames) pass = NameFilter.NameMatches(rec.Name);
        // Reading the content is the dear test: only for files that passed the others.
        if (pass && OnlyTextFiles) pass = IsReadableTextFile(path);
        if (pass) {
          ++FFilesFound;
          TotalSize += rec.Size;
          if (FillLists) {
            FileList.push_back(path);
            if (StoreDetails) FileRecs.push_back(MakeRecord(folder, rec));
          }
          Report(path, rec, false);
        }
      }
    } else {
      ++FFoldersSearched;
      if (IncludeFolders) {
        ++FFoldersFound;
        if (FillLists) {
          FolderList.push_back(path);
          if (StoreDetails) FolderRecs.push_back(MakeRecord(folder, rec));
        }
        Report(path, rec, true);
      }
      // Recursion comes after the folder is reported, which gives pre-order; this folder's OnEntry
      // call below fires only once its whole subtree is done.
      if (IncludeSubFolders) SearchFolder(path);
    }
    if (OnEntry)
      OnEntry(*this, folder, path, FFilesFound, FFilesSearched, FFoldersFound, FFoldersSearched);
  }
}

void TFileFinderObj::Report(const std::string& APath, const TSearchRec& ARec, bool AIsFolder) {
  if (OnFound)
    OnFound(*this, APath, FFilesFound, FFilesSearched, FFoldersFound, FFoldersSearched, AIsFolder);
  if (OnFoundWithDetails)
    OnFoundWithDetails(*this, APath, ARec.Size, TotalSize, FFilesFound, FFilesSearched,
                       FFoldersFound, FFoldersSearched, AIsFolder, ARec.Time);
  if (OnFoundWithSearchRec)
    OnFoundWithSearchRec(*this, APath, ARec, TotalSize, FFilesFound, FFilesSearched, FFoldersFound,
                         FFoldersSearched, AIsFolder);
}

void TFileFinderObj::SortFiles() {
  // Only FileRecs is sorted, so nothing happens unless StoreDetails and FillLists filled it.
  // SortByFolder alone starts no sort; it only groups the records ahead of the chosen key.
  if (!(SortByName || SortByDate || SortBySize) || FileRecs.size() < 2) return;
  // Upper-case forms are made once per record, not once per comparison.
  const size_t n = FileRecs.size();
  std::vector<std::string> folders(n), names(n);
  for (size_t i = 0; i < n; ++i) {
    if (SortByFolder) folders[i] = UTF8UpperCase(FileRecs[i].Folder);
    if (SortByName) names[i] = UTF8UpperCase(FileRecs[i].Name);
  }
  // Folder first when SortByFolder is set, then one key chosen in the order name, date, size.
  // std::sort is not stable, so records with equal keys can come in any order.
  auto compare = [&](size_t a, size_t b) {
    int c = SortByFolder ? Compare(folders[a], folders[b]) : 0;
    if (c == 0) {
      if (SortByName)
        c = Compare(names[a], names[b]);
      else if (SortByDate)
        c = Compare(FileRecs[a].Date, FileRecs[b].Date);
      else
        c = Compare(FileRecs[a].Size, FileRecs[b].Size);
    }
    // Descending uses c > 0, so the predicate stays a strict ordering either way.
    return SortAscending ? c < 0 : c > 0;
  };
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t{0});
  // Indices are sorted instead of records so the cached upper-case strings stay matched to their
  // records.
  std::sort(order.begin(), order.end(), compare);

  TAdvancedFileRecArr sorted;
  sorted.reserve(n);
  for (size_t i : order) sorted.push_back(std::move(FileRecs[i]));
  FileRecs = std::move(sorted);
  // FileList is rebuilt from the sorted records so that both keep the same order.
  FileList.clear();
  for (const TAdvandedFileRec& r : FileRecs) FileList.push_back(r.FullPath);
}

TStrArray TFileFinderObj::GetFilesInFolder(const std::string& AFolder,
                                           const std::string& AExtension) const {
  TStrArray files;
  const std::string tail = "." + AExtension;
  for (const std::string& f : FileList) {
    // The size checks guard both compare calls. AFolder is a plain prefix, so files in its
    // sub-folders match too: "/a/" with "txt" takes "/a/b/c.txt".
    if (f.size() >= AFolder.size() && f.size() >= tail.size() &&
        f.compare(0, AFolder.size(), AFolder) == 0 &&
        f.compare(f.size() - tail.size(), tail.size(), tail) == 0)
      files.push_back(f);
  }
  return files;
}
