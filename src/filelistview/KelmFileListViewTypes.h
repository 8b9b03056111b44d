// The records of the file list view: items, the per-kind information records
// the readers fill, column kinds and column infos, and the view's texts. Kept
// apart from the view so that cell texts, sorting, filters, adding and the
// readers can use them without a widget.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fileinfo/AudioInfoChannels.h"
#include "filelistview/FileListChunkedArray.h"
#include "foundation/KelmBasic.h"
#include "foundation/KelmTypes.h"

enum TFileListViewColumnType : int32_t {
  flvColNone,
  flvColName,
  flvColExt,
  flvColType,
  flvColSize,
  flvColDate,
  flvColPath,
  flvColFolder,
  flvColNumbering,
  flvColFileCountDirect,
  flvColFolderCountDirect,
  flvColFileCountAll,
  flvColFolderCountAll,
  flvColPathLength,
  flvColFolderLevel,
  flvColFolderDeepness,
  flvColVolumeName,
  flvColDateModified,
  flvColDateAccessed,
  flvColDateAttrChanged,
  flvColTextEncoding,
  flvColTextBOM,
  flvColTextEncodingWithBOM,
  flvColTextLineBreakType,
  flvColTextLineCount,
  flvColTextCharCount,
  flvColTextWordCount,
  flvColTextFirstChars,
  flvColImageWidth,
  flvColImageHeight,
  flvColImageAspectRatio,
  flvColImageColorDepth,
  flvColImageColorSpace,
  flvColImageResHoriz,
  flvColImageResVert,
  flvColImageImgCount,
  flvColAudioArtist,
  flvColAudioTitle,
  flvColAudioAlbum,
  flvColAudioTrack,
  flvColAudioDiscNumber,
  flvColAudioDuration,
  flvColAudioYear,
  flvColAudioGenre,
  flvColAudioComment,
  flvColAudioSampleRate,
  flvColAudioBitRate,
  flvColAudioChannels,
  flvColVideoWidth,
  flvColVideoHeight,
  flvColVideoAspectRatio,
  flvColVideoDuration,
  flvColVideoFPS,
  flvColVideoBitrate,
  flvColDocumentAuthor,
  flvColDocumentTitle,
  flvColDocumentPageCount,
  flvColAttributeHidden,
  flvColAttributeLink,
  flvColCheckSumMD5,
  flvColCheckSumCRC32,
  flvColCheckSumCRC32B,
  flvColCheckSumSHA1,
  flvColCheckSumSHA2_224,
  flvColCheckSumSHA2_256,
  flvColCheckSumSHA2_384,
  flvColCheckSumSHA2_512,
  flvColCombinedWidth,
  flvColCombinedHeight,
  flvColCombinedAspectRatio,
  flvColCombinedDuration,
  flvColStatus,
  flvColCustomStr,
  flvColCustomInt,
  flvColCustomDynamicContent,
  flvColMax
};
constexpr int32_t FileListColumnKindCount = flvColMax + 1;  // 76
// Kinds flvColName .. flvColStatus get a column info from the constructor.
constexpr int32_t FileListBuiltInColumnCount = flvColStatus;  // 71

enum TFileListViewFormatType : int32_t {
  flvFormatDefault,
  flvFormatShowOption,
  flvFormatSecToHMS,
  flvFormatSecToMSorHMS,
  flvFormatBytesToBestUnit,
  flvFormatFileDate,
  flvFormatLeadingZeros2,
  flvFormatLeadingZeros3,
  flvFormatLeadingZeros4,
  flvFormatPercentFromInt
};

enum TFileListViewEditType : int32_t {
  flvEditNone,
  flvEditText,
  flvEditDropDown,
  flvEditDropDownList
};

// Information indices: 0 or more is a slot of the kind's array; -1 the kind
// does not apply (or, for volume, text and attributes, its reading is off);
// -2 it applies but its reading was off when the item was added.
constexpr int32_t flvInfoNone = -1;
constexpr int32_t flvInfoPending = -2;

// The record an information index points at; nullptr for a negative index and for
// one beyond the array (stale).
template <class TInfo>
const TInfo* FileListInfoAt(const std::vector<TInfo>& AInfos, int32_t AIndex) {
  return AIndex >= 0 && static_cast<size_t>(AIndex) < AInfos.size()
             ? &AInfos[static_cast<size_t>(AIndex)]
             : nullptr;
}

// One file or folder of the list. Sort* fields are scratch keys of sorting.
struct TFileListViewItem {
  int32_t ID = 0;
  std::string Name;
  std::string FileName;
  std::string TypeStr;  // upper-case extension without the dot; "DIR" for folders
  std::string BaseDir;
  std::string SortText;
  int32_t PathLength = 0;  // UTF-8 characters of FileName
  int32_t FolderLevel = 0;
  int64_t Size = 0;
  int64_t SortInt = 0;
  double Date = 0;  // modification time of the directory entry
  double SortFloat = 0;
  int32_t IconIndex = -1;
  TStrArray CustomStrColumns;
  TInt64Array CustomIntColumns;
  int32_t FolderInfoIndex = flvInfoNone;
  int32_t VolumeInfoIndex = flvInfoNone;
  int32_t TextInfoIndex = flvInfoNone;
  int32_t AudioInfoIndex = flvInfoNone;
  int32_t VideoInfoIndex = flvInfoNone;
  int32_t ImageInfoIndex = flvInfoNone;
  int32_t DocumentInfoIndex = flvInfoNone;
  int32_t AttributeInfoIndex = flvInfoNone;
  int32_t CheckSumInfoIndex = flvInfoNone;
  int32_t FileType = 0;  // 0 folder .. 13 other
  bool Hidden = false;
  int32_t Status = 0;  // index into StatusTexts
  bool IsFolder = false;
  int32_t SortIndex = 0;
  bool Checked = false;
};

// The file types whose items can carry a record of a kind; no other item ever does.
inline bool FileListAudioItem(const TFileListViewItem& AItem) { return AItem.FileType == 3; }
inline bool FileListVideoItem(const TFileListViewItem& AItem) { return AItem.FileType == 4; }
inline bool FileListImageItem(const TFileListViewItem& AItem) { return AItem.FileType == 2; }
inline bool FileListDocumentItem(const TFileListViewItem& AItem) {
  return AItem.FileType == 5 || AItem.FileType == 7;
}
// Chunked: a growing list never moves its items (see the array's header).
using TFileListViewItems = TChunkedArray<TFileListViewItem>;

// ---- Per-kind information; Read is False for a placeholder.

struct TFileListViewAudioInfo {
  bool Read = false;
  std::string Artist, Title, Album, Track, DiscNumber, Year, Genre, Comment;
  TAudioInfoChannels Channels = aicUnknown;
  int32_t SampleRate = 0;
  int32_t BitRate = 0;
  double Duration = 0;  // exact seconds
  std::string FileName;
};

struct TFileListViewVideoInfo {
  bool Read = false;
  int32_t Width = 0;
  int32_t Height = 0;
  double Duration = 0;
  double AspectRatio = 0;
  double FramesPerSecond = 0;
  int32_t Bitrate = 0;
  std::string FileName;
};

struct TFileListViewImageInfo {
  bool Read = false;
  int32_t Width = 0;
  int32_t Height = 0;
  double AspectRatio = 0;
  int32_t ColorDepth = 0;
  std::string ColorSpace;
  int32_t ImageCount = 0;
  int32_t ResolutionHorz = 0;
  int32_t ResolutionVert = 0;
  int32_t ResolutionUnit = 0;  // 0 none, 1 dots per inch, 2 dots per centimetre
  std::string FileName;
};

struct TFileListViewDocumentInfo {
  bool Read = false;
  int32_t PageCount = 0;
  std::string Author;
  std::string Title;
  std::string FileName;
};

struct TFileListViewAttributeInfo {
  bool Read = false;
  std::string Link;
  double DateAccessed = 0;
  double DateAttrChanged = 0;
  double DateModified = 0;
  std::string FileName;
  int32_t InfoIndex = 0;  // the slot a reader's copy belongs to
};

struct TFileListViewTextInfo {
  bool Read = false;
  uint32_t Encoding = 0;  // 5 marks a binary file
  uint32_t LineBreak = 0;
  int32_t Lines = 0;
  int32_t Chars = 0;
  int32_t Words = 0;
  bool BOM = false;
  std::string FirstChars;
  std::string FileName;
};

struct TFileListViewVolumeInfo {
  bool Read = false;
  std::string FileName;
  std::string VolumeName;
};

struct TFileListViewFolderInfo {
  int32_t FilesTotal = 0;
  int32_t FilesTop = 0;
  int32_t FoldersTotal = 0;
  int32_t FoldersTop = 0;
  int32_t Depth = 0;
};

// Slots 0 MD5, 1 CRC32, 2 CRC32B, 3 SHA1, 4 SHA224, 5 SHA256, 6 SHA384, 7 SHA512.
constexpr int32_t FileListCheckSumSlotCount = 8;
struct TFileListViewCheckSumInfo {
  std::array<std::string, FileListCheckSumSlotCount> CheckSums;  // upper-case hexadecimal
};

using TFileListViewAudioInfos = std::vector<TFileListViewAudioInfo>;
using TFileListViewVideoInfos = std::vector<TFileListViewVideoInfo>;
using TFileListViewImageInfos = std::vector<TFileListViewImageInfo>;
using TFileListViewDocumentInfos = std::vector<TFileListViewDocumentInfo>;
using TFileListViewAttributeInfos = std::vector<TFileListViewAttributeInfo>;
using TFileListViewTextInfos = std::vector<TFileListViewTextInfo>;
using TFileListViewVolumeInfos = std::vector<TFileListViewVolumeInfo>;
using TFileListViewFolderInfos = std::vector<TFileListViewFolderInfo>;
using TFileListViewCheckSumInfos = std::vector<TFileListViewCheckSumInfo>;

// ---- Columns

// A column the view knows, identified by its kind and sub-index.
struct TFileListViewColumnInfo {
  int32_t ID = 0;
  TFileListViewColumnType ColumnType = flvColNone;
  std::string Caption;
  int32_t SubIndex = 0;  // which custom column of a custom kind, else 0
  int32_t DefaultWidth = 0;
  int32_t Width = 0;
  bool DefaultVisible = false;
  bool Visible = false;
  int32_t DefaultPosition = 0;
  int32_t Position = 0;
  TAlignment Alignment = taLeftJustify;
  TFileListViewFormatType FormatType = flvFormatDefault;
  TFileListViewEditType EditType = flvEditNone;
  TStrArray DropDownItems;
  bool Offered = false;  // listed in the columns dialog
};
using TFileListViewColumnInfos = std::vector<TFileListViewColumnInfo>;

// One entry of the column list exchanged with the columns dialog and the settings.
struct TFileListViewColumnVisInfoRec {
  int32_t Index = 0;  // into ColumnInfos
  bool Visible = false;
};
using TFileListViewColumnVisInfoArray = std::vector<TFileListViewColumnVisInfoRec>;

struct TFileListViewColumnTypeIndexRec {
  TFileListViewColumnType ColumnType = flvColNone;
  int32_t SubIndex = 0;
};
using TFileListViewColumnTypeIndexRecArr = std::vector<TFileListViewColumnTypeIndexRec>;

// Caption and alignment (0 left, 1 right) of every column kind, for the statistics.
struct TFileListViewColumnKindCaption {
  std::string Caption;
  int32_t Alignment = 0;
};
using TFileListViewColumnKindCaptions =
    std::array<TFileListViewColumnKindCaption, FileListColumnKindCount>;

// The English defaults of a built-in kind; Position is its place in ColumnInfos
// after construction.
struct TFileListViewColumnKindDefault {
  TFileListViewColumnType Kind;
  const char* Caption;
  int32_t Width;
  TAlignment Alignment;
  int32_t Position;
};
// Kinds flvColName .. flvColStatus, in the order of the kinds.
const std::array<TFileListViewColumnKindDefault, FileListBuiltInColumnCount>&
FileListColumnKindDefaults();

// ---- Texts

constexpr int32_t FileListFileTypeCount = 14;

// The view's interface texts with their English defaults (empty where none is set).
struct TFileListViewStrRes {
  std::string StrOk = "OK";
  std::string StrCancel = "Cancel";
  std::string StrYes = "Yes";
  std::string StrNo = "No";
  std::string StrReset = "Reset";
  std::string StrResetToDefault = "Reset to Default";
  std::string StrActivateAll;
  std::string StrDeactivateAll;
  std::string StrFile;
  std::string StrFiles;
  std::string StrFileList;
  std::string StrFileLists;
  std::string StrFileType = "File Type";
  std::string StrLine;
  std::string StrLines;
  std::string StrCharacter = "Character";
  std::string StrCharacters = "Characters";
  std::string StrWord = "Word";
  std::string StrWords = "Words";
  std::string StrSearchSubfolders = "Search Subfolders";
  std::string StrSearchFolder = "Search Folder";
  std::string StrAddFilesFromFolder = "Add Files from Folder";
  std::string StrAddFiles = "Add Files";
  std::string StrError = "Error";
  std::string StrDirectoryNotFound = "Directory not found.";
  std::string StrCurrentFile = "Current File";
  std::string StrCurrentFolder = "Current Folder";
  std::string StrSearchedFiles = "Searched Files";
  std::string StrSearchedFolders = "Searched Folders";
  std::string StrTargetFile = "Target File";
  std::string StrFound = "Found";
  std::string StrLastFound = "Last Found";
  std::string StrNumber;
  std::string StrTotal;
  std::string StrNote = "Note";
  std::string StrFilterMismatch;
  std::string StrRemoveMismatchQuestion;
  std::string StrOpen = "Open";
  std::string StrOpenContainingFolder = "Open containing Folder";
  std::string StrImportFileList = "Import File List";
  std::string StrExportFileList = "Export File List";
  std::string StrRemoveAll = "Remove all";
  std::string StrRemoveSelected = "Remove selected";
  std::string StrRemoveNotSelected = "Remove not selected";
  std::string StrRemoveNonexistentFiles = "Remove nonexistent Files";
  std::string StrRemoveBinaryFiles = "Remove Binary Files";
  std::string StrRemoveFilesWithStatus = "Remove Files with Status";
  std::string StrRemoveFilesWithNotStatus = "Remove Files with not Status";
  std::string StrCopyFilesToClipboard = "Copy Files to Clipboard";
  std::string StrCopyFilePathsToClipboard = "Copy File Paths to Clipboard";
  std::string StrFilter;
  std::string StrName;
  std::string StrFileExtension;
  std::string StrFormat;
  std::string StrOptions;
  std::string StrFileProperties = "File Properties";
  std::string StrListProperties = "List Properties";
  std::string StrRegularExpression;
  std::string StrFilterHint;
  std::string StrIncludeHidden;
  std::string StrFilterFoldersOnly;
  std::string StrFilterSingleFiles;
  std::string StrAddFilesTitle = "Add Files";
  std::string StrSearchDialogCaption;
  std::string StrMatchCase;
  std::string StrAllowedFormats = "Allowed Formats";
  std::string StrOnlyTextFiles;
  std::string StrUpdateFileListAfterFilterChange = "Update File List after Filter Change";
  std::string StrAlways = "Always";
  std::string StrAsk = "Ask";
  std::string StrNever = "Never";
  std::string StrSettings = "Settings";
  std::string StrUpdate = "Update";
  std::string StrApplication = "Application";
  std::string StrNotAllAdded = "It was not possible to add all Files to the List.";
  std::string StrFileIs = "File is ";
  std::string StrFilesAre = "Files are ";
  std::string StrAlreadyInList = "already in the List.";
  std::string StrFileHas = "File has ";
  std::string StrFilesHave = "Files have ";
  std::string StrFormatNotAllowed = "a Format that is not allowed.";
  std::string StrColors = "Colors";
  std::string StrColumn;
  std::string StrColumns = "Columns";
  std::string StrCategory;
  std::string StrDocuments;
  std::string StrImages;
  std::string StrCheckSums;
  std::string StrVolumeReader = "Data Medium";
  std::string StrTextFile;
  std::string StrTextFiles;
  std::string StrVideos;
  std::string StrAudioFiles;
  std::string StrAllFiles;
  std::string StrAttributes;
  // Captions of the file types 0..13; the constructor fills the English ones.
  std::array<std::string, FileListFileTypeCount> FileTypeNames;
  std::array<std::string, FileListFileTypeCount> FileTypeNamesPlural;
};

// The 11 status texts after construction; entry 3 is empty.
TStrArray DefaultFileListStatusTexts();
