// Searching a folder tree for files, and optionally folders, that pass an
// extension filter and a file-name filter.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/KelmBasic.h"
#include "foundation/KelmFileFilterObjects.h"

// One hit of a search.
struct TAdvandedFileRec {
  std::string FullPath;  // searched folder with trailing "/", then the name
  std::string Folder;    // FullPath up to and including its last "/"
  std::string Name;      // without folder and last extension
  int64_t Size = 0;
  double Date = 0;  // modification time as a date-time value (local time)
};
using TAdvancedFileRecArr = std::vector<TAdvandedFileRec>;

// Attribute bits of TSearchRec.Attr.
constexpr int32_t faReadOnly = 0x01;
constexpr int32_t faHidden = 0x02;
constexpr int32_t faDirectory = 0x10;
constexpr int32_t faSymLink = 0x400;

// The directory entry as the platform reports it. For a symbolic link to a
// file, size and time are those of the file it names.
struct TSearchRec {
  std::string Name;
  int64_t Size = 0;
  double Time = 0;  // date-time value (local time)
  int32_t Attr = 0;
  uint32_t Mode = 0;  // st_mode
};

class TFileFinderObj;
using TFileFinderFolderSearchEvent =
    std::function<void(TFileFinderObj& Sender, const std::string& AFolder, int32_t AFilesFound,
                       int32_t AFilesSearched, int32_t AFoldersFound, int32_t AFoldersSearched)>;
using TFileFinderFoundEvent = std::function<void(
    TFileFinderObj& Sender, const std::string& APath, int32_t AFilesFound, int32_t AFilesSearched,
    int32_t AFoldersFound, int32_t AFoldersSearched, bool AIsFolder)>;
using TFileFinderFoundWithDetailsEvent = std::function<void(
    TFileFinderObj& Sender, const std::string& APath, int64_t ASize, int64_t ATotalSize,
    int32_t AFilesFound, int32_t AFilesSearched, int32_t AFoldersFound, int32_t AFoldersSearched,
    bool AIsFolder, double ADate)>;
using TFileFinderFoundWithSearchRecEvent = std::function<void(
    TFileFinderObj& Sender, const std::string& APath, const TSearchRec& ASearchRec,
    int64_t ATotalSize, int32_t AFilesFound, int32_t AFilesSearched, int32_t AFoldersFound,
    int32_t AFoldersSearched, bool AIsFolder)>;
using TFileFinderEntryEvent = std::function<void(
    TFileFinderObj& Sender, const std::string& AFolder, const std::string& AEntryPath,
    int32_t AFilesFound, int32_t AFilesSearched, int32_t AFoldersFound, int32_t AFoldersSearched)>;

// Walks the tree depth first, pre-order, on the calling thread. Entries whose
// name begins with "." are hidden. Symbolic links to folders are neither
// reported nor followed (so a link back to a parent cannot loop); a link to
// a file counts as that file. Pipes, sockets and devices are left out.
class TFileFinderObj {
 public:
  TFileFinderObj() = default;
  TFileFinderObj(const std::string& ARootFolder, bool AIncludeSubFolders);
  TFileFinderObj(const TFileFinderObj&) = delete;
  TFileFinderObj& operator=(const TFileFinderObj&) = delete;

  // False when RootFolder is not an existing folder, else True (also after an
  // abort). Adds to the lists and records of earlier runs.
  bool Execute();

  // The entries of FileList that begin with AFolder and end with "." and
  // AExtension (both case-sensitive), sub-folders included.
  TStrArray GetFilesInFolder(const std::string& AFolder, const std::string& AExtension) const;

  std::string RootFolder;
  // Set by an event handler to stop the search.
  bool Aborted = false;

  bool FillLists = true;
  bool StoreDetails = true;
  // Only files that can be read and hold no binary content.
  bool OnlyTextFiles = false;
  bool IncludeFiles = true;
  bool IncludeFolders = false;
  bool IncludeSubFolders = true;
  bool UpperCaseExtensions = true;
  bool IncludeHidden = false;

  TFileExtensionFilterObj ExtensionFilter{"", "", ""};
  TFileNameFilterObj NameFilter{"", false, true};

  TStrArray FileList;
  TStrArray FolderList;
  TAdvancedFileRecArr FileRecs;
  TAdvancedFileRecArr FolderRecs;
  int64_t TotalSize = 0;

  bool SortAscending = true;
  bool SortByDate = false;
  bool SortByFolder = true;
  bool SortByName = false;
  bool SortBySize = false;

  TFileFinderFolderSearchEvent OnFolderSearch;
  TFileFinderFoundEvent OnFound;
  TFileFinderFoundWithDetailsEvent OnFoundWithDetails;
  TFileFinderFoundWithSearchRecEvent OnFoundWithSearchRec;
  TFileFinderEntryEvent OnEntry;

 private:
  void SearchFolder(const std::string& AFolder);
  void Report(const std::string& APath, const TSearchRec& ARec, bool AIsFolder);
  void SortFiles();

  int32_t FFilesFound = 0;
  int32_t FFilesSearched = 0;
  int32_t FFoldersFound = 0;
  int32_t FFoldersSearched = 0;
  bool FTestExtensions = false;
  bool FTestNames = false;
};
