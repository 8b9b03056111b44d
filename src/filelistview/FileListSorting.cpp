#include "filelistview/FileListSorting.h"

#include <string_view>
#include <utility>

#include "filelistview/KelmFileListView.h"
#include "foundation/KelmBasic.h"
#include "foundation/QuickSort.h"

namespace {

// The record an information index points at; nullptr for a negative or stale index.
template <class TInfo>
const TInfo* InfoAt(const std::vector<TInfo>& AInfos, int32_t AIndex) {
  return AIndex >= 0 && static_cast<size_t>(AIndex) < AInfos.size()
             ? &AInfos[static_cast<size_t>(AIndex)]
             : nullptr;
}

void SetInt(TFileListViewItem& AItem, int64_t AValue) {
  AItem.SortInt = AValue;
}

}  // namespace

TFileListViewSortKeyKind FileListSortKeyKind(TFileListViewColumnType AColumnType) {
  switch (AColumnType) {
    case flvColName:
    case flvColExt:
    case flvColType:
    case flvColPath:
    case flvColFolder:
    case flvColVolumeName:
    case flvColTextFirstChars:
    case flvColImageColorSpace:
    case flvColAudioArtist:
    case flvColAudioTitle:
    case flvColAudioAlbum:
    case flvColAudioTrack:
    case flvColAudioDiscNumber:
    case flvColAudioYear:
    case flvColAudioGenre:
    case flvColAudioComment:
    case flvColDocumentAuthor:
    case flvColDocumentTitle:
    case flvColAttributeLink:
    case flvColCheckSumMD5:
    case flvColCheckSumCRC32:
    case flvColCheckSumCRC32B:
    case flvColCheckSumSHA1:
    case flvColCheckSumSHA2_224:
    case flvColCheckSumSHA2_256:
    case flvColCheckSumSHA2_384:
    case flvColCheckSumSHA2_512:
    case flvColCustomStr:
    case flvColCustomDynamicContent:
      return flvSortKeyText;
    case flvColDate:
    case flvColDateModified:
    case flvColDateAccessed:
    case flvColDateAttrChanged:
    case flvColImageAspectRatio:
    case flvColAudioDuration:
    case flvColVideoAspectRatio:
    case flvColVideoDuration:
    case flvColVideoFPS:
    case flvColCombinedAspectRatio:
    case flvColCombinedDuration:
      return flvSortKeyReal;
    case flvColNone:
    case flvColMax:
      return flvSortKeyNone;
    default:
      return AColumnType > flvColNone && AColumnType < flvColMax ? flvSortKeyInt : flvSortKeyNone;
  }
}

TFileListViewSortKeyKind SetFileListSortKey(const TFileListViewState& AState,
                                            TFileListViewItem& AItem,
                                            TFileListViewColumnType AColumnType, int32_t ASubIndex,
                                            const std::string& ADynamicContent) {
  const TFileListViewSortKeyKind kind = FileListSortKeyKind(AColumnType);
  std::string& text = AItem.SortText;
  double& real = AItem.SortFloat;
  const auto* folder = InfoAt(AState.FolderInfos, AItem.FolderInfoIndex);
  const auto* volume = InfoAt(AState.VolumeInfos, AItem.VolumeInfoIndex);
  const auto* attr = InfoAt(AState.AttributeInfos, AItem.AttributeInfoIndex);
  const auto* textInfo = InfoAt(AState.TextInfos, AItem.TextInfoIndex);
  const auto* image = InfoAt(AState.ImageInfos, AItem.ImageInfoIndex);
  const auto* audio = InfoAt(AState.AudioInfos, AItem.AudioInfoIndex);
  const auto* video = InfoAt(AState.VideoInfos, AItem.VideoInfoIndex);
  const auto* document = InfoAt(AState.DocumentInfos, AItem.DocumentInfoIndex);
  const auto* checkSums = InfoAt(AState.CheckSumInfos, AItem.CheckSumInfoIndex);
  switch (AColumnType) {
    case flvColName:
      text = UTF8UpperCase(AItem.Name);
      break;
    case flvColExt:
      text = UTF8UpperCase(AItem.TypeStr);
      break;
    case flvColType:
      // "Others" after every named group in ascending order.
      text = AItem.FileType == 13 ? "1" : "0" + AState.TypeText(AItem.FileType, false);
      break;
    case flvColSize:
      SetInt(AItem, AItem.Size);
      break;
    case flvColDate:
      real = AItem.Date;
      break;
    case flvColPath:
      text = UTF8UpperCase(AItem.FileName);
      break;
    case flvColFolder:
      text = UTF8UpperCase(FileListFolderText(AItem.FileName, AState.DisplayOptions));
      break;
    case flvColNumbering:
      SetInt(AItem, 0);
      break;
    case flvColFileCountDirect:
      SetInt(AItem, folder ? folder->FilesTop : 0);
      break;
    case flvColFolderCountDirect:
      SetInt(AItem, folder ? folder->FoldersTop : 0);
      break;
    case flvColFileCountAll:
      SetInt(AItem, folder ? folder->FilesTotal : 0);
      break;
    case flvColFolderCountAll:
      SetInt(AItem, folder ? folder->FoldersTotal : 0);
      break;
    case flvColPathLength:
      SetInt(AItem, AItem.PathLength);
      break;
    case flvColFolderLevel:
      SetInt(AItem, AItem.FolderLevel);
      break;
    case flvColFolderDeepness:
      SetInt(AItem, folder ? folder->Depth : 0);
      break;
    case flvColVolumeName:
      text = volume ? volume->VolumeName : std::string();
      break;
    case flvColDateModified:
      real = attr ? attr->DateModified : 0;
      break;
    case flvColDateAccessed:
      real = attr ? attr->DateAccessed : 0;
      break;
    case flvColDateAttrChanged:
      real = attr ? attr->DateAttrChanged : 0;
      break;
    case flvColTextEncoding:
      SetInt(AItem, textInfo ? int64_t{textInfo->Encoding} : -1);
      break;
    case flvColTextBOM:
      SetInt(AItem, textInfo ? (textInfo->BOM ? 1 : 0) : -1);
      break;
    case flvColTextEncodingWithBOM:
      SetInt(AItem, textInfo ? int64_t{textInfo->Encoding} * 10 + (textInfo->BOM ? 1 : 0) : -1);
      break;
    case flvColTextLineBreakType:
      SetInt(AItem, textInfo ? int64_t{textInfo->LineBreak} : -1);
      break;
    case flvColTextLineCount:
      SetInt(AItem, textInfo ? textInfo->Lines : -1);
      break;
    case flvColTextCharCount:
      SetInt(AItem, textInfo ? textInfo->Chars : -1);
      break;
    case flvColTextWordCount:
      SetInt(AItem, textInfo ? textInfo->Words : -1);
      break;
    case flvColTextFirstChars:
      text = textInfo ? FileListFirstCharsText(textInfo->FirstChars,
                                               AState.DisplayOptions.FirstCharsCount)
                      : std::string();
      break;
    case flvColImageWidth:
      SetInt(AItem, image ? image->Width : -1);
      break;
    case flvColImageHeight:
      SetInt(AItem, image ? image->Height : -1);
      break;
    case flvColImageAspectRatio:
      real = image ? image->AspectRatio : 0;
      break;
    case flvColImageColorDepth:
      SetInt(AItem, image ? image->ColorDepth : -1);
      break;
    case flvColImageColorSpace:
      text = image ? image->ColorSpace : std::string();
      break;
    case flvColImageResHoriz:
      SetInt(AItem, image ? image->ResolutionHorz : -1);
      break;
    case flvColImageResVert:
      SetInt(AItem, image ? image->ResolutionVert : -1);
      break;
    case flvColImageImgCount:
      SetInt(AItem, image ? image->ImageCount : -1);
      break;
    case flvColAudioArtist:
      text = audio ? audio->Artist : std::string();
      break;
    case flvColAudioTitle:
      text = audio ? audio->Title : std::string();
      break;
    case flvColAudioAlbum:
      text = audio ? audio->Album : std::string();
      break;
    case flvColAudioTrack:
      text = audio ? audio->Track : std::string();
      break;
    case flvColAudioDiscNumber:
      text = audio ? audio->DiscNumber : std::string();
      break;
    case flvColAudioDuration:
      real = audio ? audio->Duration : 0;
      break;
    case flvColAudioYear:
      text = audio ? audio->Year : std::string();
      break;
    case flvColAudioGenre:
      text = audio ? audio->Genre : std::string();
      break;
    case flvColAudioComment:
      text = audio ? audio->Comment : std::string();
      break;
    case flvColAudioSampleRate:
      SetInt(AItem, audio ? audio->SampleRate : 0);
      break;
    case flvColAudioBitRate:
      SetInt(AItem, audio ? audio->BitRate : 0);
      break;
    case flvColAudioChannels:
      SetInt(AItem, audio ? static_cast<int64_t>(audio->Channels) : -1);
      break;
    case flvColVideoWidth:
      SetInt(AItem, video ? video->Width : -1);
      break;
    case flvColVideoHeight:
      SetInt(AItem, video ? video->Height : -1);
      break;
    case flvColVideoAspectRatio:
      real = video ? video->AspectRatio : 0;
      break;
    case flvColVideoDuration:
      real = video ? video->Duration : 0;
      break;
    case flvColVideoFPS:
      real = video ? video->FramesPerSecond : 0;
      break;
    case flvColVideoBitrate:
      SetInt(AItem, video ? video->Bitrate : 0);
      break;
    case flvColDocumentAuthor:
      text = document ? document->Author : std::string();
      break;
    case flvColDocumentTitle:
      text = document ? document->Title : std::string();
      break;
    case flvColDocumentPageCount:
      SetInt(AItem, document ? document->PageCount : -1);
      break;
    case flvColAttributeHidden:
      SetInt(AItem, AItem.Hidden ? 1 : 0);
      break;
    case flvColAttributeLink:
      text = attr ? attr->Link : std::string();
      break;
    case flvColCheckSumMD5:
    case flvColCheckSumCRC32:
    case flvColCheckSumCRC32B:
    case flvColCheckSumSHA1:
    case flvColCheckSumSHA2_224:
    case flvColCheckSumSHA2_256:
    case flvColCheckSumSHA2_384:
    case flvColCheckSumSHA2_512:
      text = checkSums ? checkSums->CheckSums[static_cast<size_t>(AColumnType - flvColCheckSumMD5)]
                       : std::string();
      break;
    case flvColCombinedWidth:
      SetInt(AItem, image ? image->Width : video ? video->Width : -1);
      break;
    case flvColCombinedHeight:
      SetInt(AItem, image ? image->Height : video ? video->Height : -1);
      break;
    case flvColCombinedAspectRatio:
      real = image ? image->AspectRatio : video ? video->AspectRatio : 0;
      break;
    case flvColCombinedDuration:
      real = audio ? audio->Duration : video ? video->Duration : 0;
      break;
    case flvColStatus:
      SetInt(AItem, AItem.Status);
      break;
    case flvColCustomStr:
      // A sub-index beyond the item's array (the auto-sort passes 0 even
      // without custom columns) reads nothing: the missing value.
      text = ASubIndex >= 0 && static_cast<size_t>(ASubIndex) < AItem.CustomStrColumns.size()
                 ? UTF8UpperCase(AItem.CustomStrColumns[static_cast<size_t>(ASubIndex)])
                 : std::string();
      break;
    case flvColCustomInt:
      SetInt(AItem, ASubIndex >= 0 && static_cast<size_t>(ASubIndex) < AItem.CustomIntColumns.size()
                        ? AItem.CustomIntColumns[static_cast<size_t>(ASubIndex)]
                        : 0);
      break;
    case flvColCustomDynamicContent:
      text = UTF8UpperCase(ADynamicContent);
      break;
    default:
      break;
  }
  return kind;
}

// ==== The quicksort

namespace {

// One item's key beside the item's index, so that comparisons read a small
// contiguous array; the items are moved once, when the order is known.
template <class TKey>
struct TSortEntry {
  TKey Key;
  int32_t Item;
};

template <class TKey, class TLess, class TEqual>
std::vector<int32_t> SortedOrder(const TFileListViewItems& AItems,
                                 TKey (*AKeyOf)(const TFileListViewItem&), TLess ALess,
                                 TEqual AEqual, bool ADescending, bool AStable) {
  using TEntry = TSortEntry<TKey>;
  std::vector<TEntry> entries;
  entries.reserve(AItems.size());
  for (size_t i = 0; i < AItems.size(); ++i)
    entries.push_back({AKeyOf(AItems[i]), static_cast<int32_t>(i)});
  const int32_t last = static_cast<int32_t>(entries.size()) - 1;
  if (ADescending)
    QuickSortRange(entries, 0, last,
                     [&](const TEntry& A, const TEntry& B) { return ALess(B.Key, A.Key); });
  else
    QuickSortRange(entries, 0, last,
                     [&](const TEntry& A, const TEntry& B) { return ALess(A.Key, B.Key); });
  if (AStable) {
    // Runs of equal keys back into their previous order, in both directions.
    const auto byPosition = [&](const TEntry& A, const TEntry& B) {
      return AItems[static_cast<size_t>(A.Item)].SortIndex <
             AItems[static_cast<size_t>(B.Item)].SortIndex;
    };
    int32_t start = 0;
    while (start < last) {
      int32_t end = start;
      while (end < last && AEqual(entries[static_cast<size_t>(start)].Key,
                                  entries[static_cast<size_t>(end + 1)].Key))
        ++end;
      if (end > start) QuickSortRange(entries, start, end, byPosition);
      start = end + 1;
    }
  }
  std::vector<int32_t> order;
  order.reserve(entries.size());
  for (const TEntry& e : entries) order.push_back(e.Item);
  return order;
}

// A text key with its first eight bytes as one number, big-endian, so that
// most comparisons end without reading the text itself (a shorter text is
// padded with zero bytes, and equal numbers fall back to the whole text).
struct TTextKey {
  uint64_t Prefix;
  std::string_view Text;
  friend bool operator<(const TTextKey& A, const TTextKey& B) {
    return A.Prefix != B.Prefix ? A.Prefix < B.Prefix : A.Text < B.Text;
  }
  friend bool operator==(const TTextKey& A, const TTextKey& B) {
    return A.Prefix == B.Prefix && A.Text == B.Text;
  }
};

TTextKey TextKey(const TFileListViewItem& AItem) {
  const std::string_view text = AItem.SortText;
  uint64_t prefix = 0;
  for (size_t i = 0; i < 8; ++i)
    prefix = (prefix << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
  return {prefix, text};
}
int64_t IntKey(const TFileListViewItem& AItem) {
  return AItem.SortInt;
}
double RealKey(const TFileListViewItem& AItem) {
  return AItem.SortFloat;
}
int64_t PosKey(const TFileListViewItem& AItem) {
  return AItem.SortIndex;
}

}  // namespace

std::vector<int32_t> FileListSortOrder(const TFileListViewItems& AItems,
                                       TFileListViewSortKeyKind AKeyKind, bool ADescending,
                                       bool AStable) {
  const auto less = [](auto A, auto B) { return A < B; };
  const auto equal = [](auto A, auto B) { return A == B; };
  switch (AKeyKind) {
    case flvSortKeyText:
      // Byte by byte on UTF-8, which is the order of the code points.
      return SortedOrder(AItems, TextKey, less, equal, ADescending, AStable);
    case flvSortKeyInt:
      return SortedOrder(AItems, IntKey, less, equal, ADescending, AStable);
    case flvSortKeyReal:
      return SortedOrder(AItems, RealKey, SortRealLess, SortRealEqual, ADescending, AStable);
    case flvSortKeyPos:
      return SortedOrder(AItems, PosKey, less, equal, ADescending, AStable);
    default: {
      std::vector<int32_t> order(AItems.size());
      for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
      return order;
    }
  }
}

// ==== The view's sort

void TFileListViewState::SortByColumn(TFileListViewColumnType AColumnType, int32_t ASubIndex,
                                      bool ADescending) {
  // Events run inside a folder search's refresh; adding holds item positions.
  if (SearchingFolder) return;
  if (Items.size() < 2 || AColumnType < flvColName || AColumnType > flvColCustomDynamicContent)
    return;
  // The dynamic content is asked once per item, before any comparison.
  std::vector<std::string> contents;
  if (AColumnType == flvColCustomDynamicContent && OnFetchDynamicColumnContent) {
    contents.resize(Items.size());
    for (size_t i = 0; i < contents.size() && i < Items.size(); ++i) {
      // Copies: a handler that changes the list must not pull the item away.
      const std::string fileName = Items[i].FileName;
      int32_t id = Items[i].ID;
      OnFetchDynamicColumnContent(FSender, static_cast<int32_t>(i), ASubIndex, fileName, id,
                                  contents[i]);
      if (i < Items.size()) Items[i].ID = id;
    }
  }
  if (Items.size() < 2) return;
  TFileListViewSortKeyKind keyKind = flvSortKeyNone;
  for (size_t i = 0; i < Items.size(); ++i) {
    keyKind = SetFileListSortKey(*this, Items[i], AColumnType, ASubIndex,
                                 i < contents.size() ? contents[i] : std::string("?"));
    if (SortStable) Items[i].SortIndex = static_cast<int32_t>(i);
  }
  std::vector<int32_t> order = FileListSortOrder(Items, keyKind, ADescending, SortStable);
  // Records are moved, never copied, along the cycles of the order and in
  // place (a second array of the size of the list would cost more in fresh
  // memory than the sort). Their information indices go with them, so a
  // running reader's results still find their slots.
  for (size_t start = 0; start < order.size(); ++start) {
    if (order[start] == static_cast<int32_t>(start)) continue;
    TFileListViewItem held = std::move(Items[start]);
    size_t to = start;
    for (;;) {
      const size_t from = static_cast<size_t>(order[to]);
      order[to] = static_cast<int32_t>(to);
      if (from == start) break;
      Items[to] = std::move(Items[from]);
      to = from;
    }
    Items[to] = std::move(held);
  }
  if (FFilterOn)
    ApplyFilter();
  else
    Repaint();
  if (OnSortingDone) OnSortingDone(FSender);
}

void TFileListViewState::SortAscending(TFileListViewColumnType AColumnType, int32_t ASubIndex) {
  SortByColumn(AColumnType, ASubIndex, false);
}

void TFileListViewState::SortDescending(TFileListViewColumnType AColumnType, int32_t ASubIndex) {
  SortByColumn(AColumnType, ASubIndex, true);
}

void TFileListViewState::AutoSort() {
  if (AutoSortColumn != flvColNone) SortByColumn(AutoSortColumn, 0, AutoSortOrder == soDescending);
}

void TFileListViewState::SortByColumnHeader(int32_t APosition) {
  TFileListViewColumnType kind = flvColNone;
  int32_t subIndex = 0;
  if (!GetVisibleColumnType(APosition, kind, subIndex) || kind == flvColNone ||
      !AllowSortingColumnHeaders)
    return;
  // One direction switch for all columns.
  if (NextSortAscending) {
    NextSortAscending = false;
    SortAscending(kind, subIndex);
  } else {
    NextSortAscending = true;
    SortDescending(kind, subIndex);
  }
}

std::string TFileListViewState::TypeText(int32_t AFileType, bool APlural) const {
  if (AFileType < 0 || AFileType >= FileListFileTypeCount) return {};
  const size_t t = static_cast<size_t>(AFileType);
  return APlural ? StrRes.FileTypeNamesPlural[t] : StrRes.FileTypeNames[t];
}
