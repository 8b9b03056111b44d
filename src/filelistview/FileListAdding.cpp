// Adding files and folders to the view: single paths, batches, lists and
// folder searches, all through one chain of acceptance tests.
#include "filelistview/FileListAdding.h"

#include <sys/stat.h>

#include <QUtf8StringView>

#include <algorithm>
#include <string_view>
#include <utility>

#include "filelistview/FileListCheckSums.h"
#include "filelistview/KelmFileListView.h"
#include "filelistview/FileListRoutines.h"
#include "foundation/KelmBasic.h"
#include "foundation/KelmFileAndDirFuncs.h"
#include "foundation/KelmFileExtensions.h"
#include "foundation/KelmFileFinderObjects.h"
#include "foundation/KelmTextFiles.h"

namespace {

size_t Sz(int32_t AIndex) { return static_cast<size_t>(AIndex); }

std::string_view NameOfPath(std::string_view APath) {
  // A folder given as ".../sub/" is named "sub" all the same.
  while (APath.size() > 1 && APath.back() == '/') APath.remove_suffix(1);
  const size_t slash = APath.rfind('/');
  return slash == std::string_view::npos ? APath : APath.substr(slash + 1);
}

// The directory entry of a path (a link counts as what it names).
bool ReadEntry(const std::string& APath, TSearchRec& ARec, bool& AIsFolder) {
  struct stat st {};
  if (APath.empty() || ::stat(APath.c_str(), &st) != 0) return false;
  AIsFolder = S_ISDIR(st.st_mode);
  ARec.Name = std::string(NameOfPath(APath));
  ARec.Size = AIsFolder ? 0 : static_cast<int64_t>(st.st_size);
  ARec.Time = UnixTimeToDateTime(st.st_mtim.tv_sec);
  ARec.Attr = (AIsFolder ? faDirectory : 0) | (ARec.Name.starts_with('.') ? faHidden : 0);
  ARec.Mode = st.st_mode;
  return true;
}

bool IsHiddenPath(std::string_view APath) { return NameOfPath(APath).starts_with('.'); }

uint64_t PathHash(std::string_view APath) { return std::hash<std::string_view>{}(APath); }

}  // namespace

// ==== Acceptance and set-up

bool TFileListViewState::AcceptPath(const std::string& APath, bool AIsFolder) {
  if (OnCanAdd) {
    bool canAdd = true;
    OnCanAdd(FSender, APath, ItemCount(), AIsFolder, canAdd);
    if (!canAdd) return false;
  }
  // The list is imported even when the list file itself is refused below.
  if (AllowFileListImport && SameFileExt(APath, FileListExportExt)) {
    const std::weak_ptr<const bool> life = FLife;
    ImportFileList(APath, false);
    if (ViewEnded(life)) return false;
  }
  if (FFileLimit > 0 && ItemCount() >= FFileLimit) return false;
  if (!AllowDublicates && IsInList(APath)) return false;
  if (ApplyFilterForSingleFiles) {
    if (!FileNameFilter.AllowAllNames && !FileNameFilter.NameMatches(APath)) return false;
    if (!AddHiddenFiles && IsHiddenPath(APath)) return false;
    // A search's finder has already applied its own text-only test.
    if (AddOnlyTextFiles && !SearchingFolder && !AIsFolder && IsUnreadableOrBinary(APath))
      return false;
  }
  if (AIsFolder || FileExtensionFilter.AllowAll()) return true;
  return FileExtensionFilter.ExtensionAllowed(UTF8UpperCase(ExtractFileExtNoDot(APath)),
                                              !ApplyFilterForSingleFiles);
}

int32_t TFileListViewState::SetUpItem(const std::string& APath, const TSearchRec& ARec,
                                      bool AIsFolder) {
  const int32_t index = ItemCount();
  const bool indexFollows = FPathIndexCount == Items.size();
  Items.emplace_back();
  RecentlyAdded.push_back(index);
  {
    TFileListViewItem& item = Items.back();
    item.ID = AutoItemIDs ? NextItemID++ : 0;
    item.Name = std::string(NameOfPath(APath));
    item.FileName = APath;
    item.PathLength = static_cast<int32_t>(UTF8Length(APath));
    item.FolderLevel = PathDepth(APath);
    item.Size = ARec.Size;
    item.IsFolder = AIsFolder;
    item.IconIndex = IconIndexOf(APath, AIsFolder);
    if (AIsFolder) {
      item.TypeStr = "DIR";
      item.FileType = FileTypeFolder;
      item.FolderInfoIndex = flvInfoPending;
      int32_t filesTotal = 0, filesTop = 0, foldersTotal = 0, foldersTop = 0, depth = 0;
      int64_t size = 0;
      if (ReadOutFolderInfo() && GetFolderContentInfo(APath, filesTotal, filesTop, foldersTotal,
                                                      foldersTop, size, depth, false)) {
        item.FolderInfoIndex = AddFolderInfo(filesTotal, filesTop, foldersTotal, foldersTop, depth);
        item.Size = size;
      }
    } else {
      item.TypeStr = UTF8UpperCase(ExtractFileExtNoDot(APath));
      item.FileType = ExtensionToFileType(item.TypeStr);
      item.FolderInfoIndex = flvInfoNone;
    }
    item.Date = ARec.Time;
    item.Hidden = (ARec.Attr & faHidden) != 0;
    item.BaseDir = SaveBaseDir ? CurrentBaseDir : std::string();
    item.CustomStrColumns.resize(Sz(std::max(CustomStrColumnCount(), 0)));
    item.CustomIntColumns.resize(Sz(std::max(CustomIntColumnCount(), 0)));
  }
  if ((CustomStrColumnCount() > 0 || CustomIntColumnCount() > 0) && OnFetchCustomColumnContent) {
    // Copies: the handler must not hold references into the growing array.
    TFileListViewItem& item = Items[Sz(index)];
    int32_t id = item.ID;
    TStrArray strs = std::move(item.CustomStrColumns);
    TInt64Array ints = std::move(item.CustomIntColumns);
    OnFetchCustomColumnContent(FSender, index, APath, id, strs, ints);
    TFileListViewItem& after = Items[Sz(index)];
    after.ID = id;
    after.CustomStrColumns = std::move(strs);
    after.CustomIntColumns = std::move(ints);
  }
  CreateInfoSlots(Items[Sz(index)]);
  AddToDuplicateFilter(APath);
  if (indexFollows) {
    FPathIndex.emplace(PathHash(APath), index);
    FPathIndexCount = Items.size();
  }
  return index;
}

void TFileListViewState::AddToDuplicateFilter(const std::string& APath) {
  DuplicateFilter.Add(APath);
  if (DuplicateFilter.CountItemsAdded() <= DuplicateFilterLimit) return;
  const uint32_t oldSize = DuplicateFilter.FilterSize();
  const uint32_t newSize = oldSize < 5000 ? 64937u : 3u * oldSize + 13u;
  TBloomFilter filter(newSize);
  for (const TFileListViewItem& item : Items) filter.Add(item.FileName);
  DuplicateFilter = std::move(filter);
  DuplicateFilterLimit = static_cast<int32_t>(static_cast<uint64_t>(newSize) * 8u / 10u);
}

void TFileListViewState::RebuildPathIndex() {
  FPathIndex.clear();
  FPathIndex.reserve(Items.size());
  for (size_t i = 0; i < Items.size(); ++i)
    FPathIndex.emplace(PathHash(Items[i].FileName), static_cast<int32_t>(i));
  FPathIndexCount = Items.size();
}

bool TFileListViewState::IsInList(const std::string& APath) {
  if (!DuplicateFilter.MayContain(APath)) return false;
  if (FPathIndexCount != Items.size()) RebuildPathIndex();
  const uint64_t hash = PathHash(APath);
  // 1 found, 0 certainly absent, -1 the hash is known but no item confirms it.
  auto lookUp = [&]() {
    auto [first, last] = FPathIndex.equal_range(hash);
    if (first == last) return 0;
    for (auto it = first; it != last; ++it)
      if (Sz(it->second) < Items.size() && Items[Sz(it->second)].FileName == APath) return 1;
    return -1;
  };
  const int found = lookUp();
  if (found >= 0) return found == 1;
  // Items moved (sorted, rearranged, removed) since the index was built.
  RebuildPathIndex();
  return lookUp() == 1;
}

// ==== Single paths

int32_t TFileListViewState::AddFile(const std::string& APath, bool AFinishAdding) {
  // A folder, or one a list file names, is searched with a progress window that runs
  // the events: a host may delete the view there.
  const std::weak_ptr<const bool> life = FLife;
  int32_t result = -1;
  TSearchRec rec;
  bool isFolder = false;
  if (ReadEntry(APath, rec, isFolder)) {
    if (isFolder) {
      if (AddFolders && AcceptPath(APath, true)) result = SetUpItem(APath, rec, true);
      if (AddFilesFromFolders && !ViewEnded(life)) AddFolderEx(APath, SearchSubDirectories, false);
    } else if (AddFiles && AcceptPath(APath, false)) {
      result = SetUpItem(APath, rec, false);
    }
  }
  if (AFinishAdding && !life.expired()) FinishAdding();
  return result;
}

void TFileListViewState::AddPaths(const TStrArray& APaths, bool AFinishAdding) {
  if (APaths.empty()) return;
  BeginAddingBatch();
  // Not when the end of adding destroyed the view.
  const std::weak_ptr<const bool> life = FLife;
  TScopeExit endBatch([this, &life] {
    if (!life.expired()) EndAddingBatch();
  });
  for (const std::string& path : APaths) {
    AddFile(path, false);
    if (ViewEnded(life)) break;
  }
  if (AFinishAdding && !life.expired()) FinishAdding();
}

void TFileListViewState::AddDroppedFiles(const TStrArray& AFileNames, bool AFinishAdding) {
  AddPaths(AFileNames, AFinishAdding);
}

void TFileListViewState::AddFileList(const TStrArray& AList, bool AFinishAdding) {
  if (AList.empty()) return;
  BeginListUpdate();
  const std::weak_ptr<const bool> life = FLife;
  TScopeExit endUpdate([this, &life] {
    if (!life.expired()) EndListUpdate();
  });
  for (const std::string& path : AList) {
    AddFile(path, false);
    if (ViewEnded(life)) break;
  }
  if (AFinishAdding && !life.expired()) FinishAdding();
}

void TFileListViewState::BeginAddingBatch() {
  BeginListUpdate();
  AddingBatch = true;
}

void TFileListViewState::EndAddingBatch() {
  EndListUpdate();
  AddingBatch = false;
  SearchProgress.reset();
}

// ==== Folder searches

void TFileListViewState::AddFolder(const std::string& AFolder) {
  AddFolderEx(AFolder, SearchSubDirectories, true);
}

void TFileListViewState::AddFolderEx(const std::string& AFolder, bool AIncludeSubFolders,
                                     bool AFinishAdding) {
  if (!AddFiles && !AddFolders) return;
  bool ownWindow = false;
  if (ShowFileSearchProgressDialog) {
    if (!SearchProgress) {
      SearchProgress = CreateSearchProgress();
      ownWindow = SearchProgress != nullptr;
    }
    // Cancelled earlier in this batch: no further search.
    if (SearchProgress && SearchProgress->Canceled()) return;
    if (SearchProgress) {
      const TFileListViewStrRes& r = StrRes;
      SearchProgress->SetTexts(AddFolders ? r.StrSearchFolder : r.StrAddFiles, r.StrFound + ":",
                               r.StrLastFound + ":", r.StrCurrentFolder + ":",
                               r.StrSearchedFiles + ":", r.StrSearchedFolders + ":",
                               r.StrTargetFile + ":", r.StrCancel);
      SearchProgress->SetAutoRefresh(false);
      SearchProgress->Show();
    }
  }
  // The progress window runs the events: a host may delete the view there.
  const std::weak_ptr<const bool> life = FLife;
  {
    // A list file met by the search may start a search of its own: restore,
    // do not clear, and do it on every way out.
    const bool wasSearching = SearchingFolder;
    std::string oldBaseDir = CurrentBaseDir;
    const bool ownBracket = !AddingBatch;
    SearchingFolder = true;
    if (ownBracket) BeginListUpdate();
    CurrentBaseDir = AFolder;
    TScopeExit restore([&] {
      if (life.expired()) return;
      CurrentBaseDir = std::move(oldBaseDir);
      if (ownBracket) EndListUpdate();
      SearchingFolder = wasSearching;
      if (ownWindow && !AddingBatch) SearchProgress.reset();
    });

    TFileFinderObj finder(AFolder, AIncludeSubFolders);
    finder.FillLists = false;
    finder.StoreDetails = false;
    finder.IncludeFiles = AddFiles;
    finder.IncludeFolders = AddFolders;
    finder.IncludeHidden = AddHiddenFiles;
    finder.OnlyTextFiles = AddOnlyTextFiles;
    finder.ExtensionFilter.Assign(FileExtensionFilter);
    finder.NameFilter.Assign(FileNameFilter);
    finder.OnFoundWithSearchRec = [this](TFileFinderObj& AFinder, const std::string& APath,
                                         const TSearchRec& ARec, int64_t, int32_t,
                                         int32_t AFilesSearched, int32_t,
                                         int32_t AFoldersSearched, bool AIsFolder) {
      FileFound(AFinder, APath, ARec, AFilesSearched, AFoldersSearched, AIsFolder);
    };
    if (ShowFileSearchProgressDialog && SearchProgress)
      finder.OnFolderSearch = [this](TFileFinderObj& AFinder, const std::string& AFolderPath,
                                     int32_t, int32_t AFilesSearched, int32_t,
                                     int32_t AFoldersSearched) {
        FolderSearched(AFinder, AFolderPath, AFilesSearched, AFoldersSearched);
      };
    finder.Execute();
  }
  if (AFinishAdding && !life.expired()) FinishAdding();
}

void TFileListViewState::FileFound(TFileFinderObj& AFinder, const std::string& APath,
                                   const TSearchRec& ARec, int32_t AFilesSearched,
                                   int32_t AFoldersSearched, bool AIsFolder) {
  const std::weak_ptr<const bool> life = FLife;  // a list file found is imported
  if (AcceptPath(APath, AIsFolder)) SetUpItem(APath, ARec, AIsFolder);
  if (ViewEnded(life)) {
    AFinder.Aborted = true;
    return;
  }
  if (!ShowFileSearchProgressDialog || !SearchProgress) return;
  SearchProgress->SetCurrentFile(APath);
  ShowSearchCounts(AFinder, AFilesSearched, AFoldersSearched);
}

void TFileListViewState::FolderSearched(TFileFinderObj& AFinder, const std::string& AFolder,
                                        int32_t AFilesSearched, int32_t AFoldersSearched) {
  if (!ShowFileSearchProgressDialog || !SearchProgress) return;
  SearchProgress->SetCurrentFolder(AFolder);
  ShowSearchCounts(AFinder, AFilesSearched, AFoldersSearched);
}

void TFileListViewState::ShowSearchCounts(TFileFinderObj& AFinder, int32_t AFilesSearched,
                                          int32_t AFoldersSearched) {
  SearchProgress->SetSearchedFiles(AFilesSearched);
  SearchProgress->SetSearchedFolders(AFoldersSearched);
  const std::weak_ptr<const bool> life = FLife;
  SearchProgress->RefreshGUI();
  // The refresh ran events: the view may be gone with its window, the progress window
  // with a nested search's end.
  if (ViewEnded(life) || (SearchProgress && SearchProgress->Canceled())) AFinder.Aborted = true;
}

// ==== Finishing

bool TFileListViewState::FinishAdding() {
  // A bulk update's end does the same work.
  if (Updating()) return true;
  UpdateItemCount();
  return StartReaders();
}

bool TFileListViewState::StartReaders() {
  // Each event below may destroy the view: nothing of it is used after that.
  const std::weak_ptr<const bool> life = FLife;
  bool resorted = false;
  if (AutoSortColumn != flvColNone) {
    AutoSort();
    if (ViewEnded(life)) return false;
    resorted = true;
  }
  // Moved out first: the handler may destroy the view, or add items that the next
  // end of adding reports.
  const TIntArray added = std::exchange(RecentlyAdded, {});
  if (!RaiseEvent(OnAddingDone, added)) return false;
  // A folder search has ended: the readers' events held during it follow now.
  if (!RunHeldReaderEvents()) return false;
  if (!UseThreads) {
    // The other kinds were read while the items were added; checksums have
    // no slot to fill then, so the new items get theirs here.
    if (FReadOut.CheckSums) ComputeCheckSumsAtOnce(FindCheckSumStartIndex(Items, resorted));
    return true;
  }
  const std::pair<bool, TFileListViewReaderKind> starters[] = {
      {FReadOut.AudioInfo, flvReaderAudio},       {FReadOut.VideoInfo, flvReaderVideo},
      {FReadOut.TextInfo, flvReaderText},         {FReadOut.CheckSums, flvReaderCheckSums},
      {FReadOut.ImageInfo, flvReaderImage},       {FReadOut.DocumentInfo, flvReaderDocument},
      {FReadOut.Attributes, flvReaderAttributes}, {FReadOut.VolumeInfo, flvReaderVolume}};
  for (const auto& [on, kind] : starters) {
    if (on) StartReader(kind, resorted);
    if (ViewEnded(life)) return false;
  }
  return true;
}

void TFileListViewState::CheckReadingOutDone() {
  if (!IsReadingOutDone()) return;
  const TFileListViewColumnType column = AutoSortColumn;
  const bool keyFromReaders = !(column >= flvColName && column <= flvColNumbering) &&
                              !(column >= flvColPathLength && column <= flvColVolumeName);
  // During a search the sort waits for FinishAdding, which sorts anyway.
  // Each handler may destroy the view: nothing of it is used after that.
  const std::weak_ptr<const bool> life = FLife;
  if (column != flvColNone && keyFromReaders && !SearchingFolder) AutoSort();
  if (ViewEnded(life)) return;
  if (!RaiseEvent(OnReadingOutDone)) return;
  Repaint();
}

// ==== List-file text

std::optional<TStrArray> FileListLinesFromBytes(std::string_view ABytes) {
  const std::string text = DecodeTextBytes(ABytes, DetectBytesCodePage(ABytes, false));
  if (ContainsBinaryChars(text)) return std::nullopt;
  TStrArray lines;
  SplitTextLines(lines, text);
  TStrArray paths;
  for (const std::string& line : lines) {
    // Whatever break kind the text was split at, a CR or LF left inside a
    // line still ends a path.
    size_t start = 0;
    while (start <= line.size()) {
      size_t end = line.find_first_of("\r\n", start);
      if (end == std::string::npos) end = line.size();
      std::string path = Trim(std::string_view(line).substr(start, end - start));
      // No path holds a NUL, and the file system must not see a cut one.
      if (!path.empty() && path.size() <= FileListMaxPathBytes &&
          path.find('\0') == std::string::npos)
        paths.push_back(std::move(path));
      start = end + 1;
    }
  }
  return paths;
}

bool AppendFileListLine(std::string& AText, std::string_view APath) {
  // Only what reads back as the same path: one line, UTF-8 (the file's
  // encoding; other bytes would be decoded as another code page), no blank
  // or control byte at either end (the reading trims them), no leading
  // byte-order mark (the reading drops it from the first line).
  if (APath.empty() || APath.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos ||
      ContainsBinaryChars(APath))
    return false;
  if (static_cast<unsigned char>(APath.front()) <= 0x20 ||
      static_cast<unsigned char>(APath.back()) <= 0x20 || APath.starts_with("\xef\xbb\xbf"))
    return false;
  // At the start of the file "+/v" is read as the signature of UTF-7.
  if (AText.empty() && APath.starts_with("+/v")) return false;
  if (!QUtf8StringView(APath.data(), static_cast<qsizetype>(APath.size())).isValidUtf8())
    return false;
  AText.append(APath);
  AText.push_back('\n');
  return true;
}
