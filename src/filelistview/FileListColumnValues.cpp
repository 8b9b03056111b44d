#include "filelistview/FileListColumnValues.h"

#include <array>

#include "filelistview/FileListFormats.h"
#include "filelistview/KelmFileListView.h"

TFileListItemRecords FileListItemRecords(const TFileListViewState& AState,
                                         const TFileListViewItem& AItem, int32_t ASubIndex) {
  return {AState,
          AItem,
          ASubIndex,
          FileListInfoAt(AState.FolderInfos, AItem.FolderInfoIndex),
          FileListInfoAt(AState.VolumeInfos, AItem.VolumeInfoIndex),
          FileListInfoAt(AState.AttributeInfos, AItem.AttributeInfoIndex),
          FileListInfoAt(AState.TextInfos, AItem.TextInfoIndex),
          FileListInfoAt(AState.ImageInfos, AItem.ImageInfoIndex),
          FileListInfoAt(AState.AudioInfos, AItem.AudioInfoIndex),
          FileListInfoAt(AState.VideoInfos, AItem.VideoInfoIndex),
          FileListInfoAt(AState.DocumentInfos, AItem.DocumentInfoIndex),
          FileListInfoAt(AState.CheckSumInfos, AItem.CheckSumInfoIndex)};
}

std::string FileListPlainText(const TFileListColumnValue& AValue) {
  return AValue.Text ? *AValue.Text : std::to_string(AValue.Int);
}

namespace {

using R = TFileListItemRecords;
using TValue = TFileListColumnValue;
using TItem = TFileListViewItem;
using TFolder = TFileListViewFolderInfo;
using TAttr = TFileListViewAttributeInfo;
using TText = TFileListViewTextInfo;
using TImage = TFileListViewImageInfo;
using TAudio = TFileListViewAudioInfo;
using TVideo = TFileListViewVideoInfo;
using TDoc = TFileListViewDocumentInfo;

// A field of the item.
template <auto AField>
bool OfItem(const R& ARecords, TValue& AValue) {
  AValue.Set(ARecords.Item.*AField);
  return true;
}

// A field of one of the item's records.
template <auto ARecord, auto AField>
bool Of(const R& ARecords, TValue& AValue) {
  const auto* record = ARecords.*ARecord;
  if (!record) return false;
  AValue.Set(record->*AField);
  return true;
}

// The first reading that finds its record: an image's dimensions win over a
// video's, an audio duration over a video's.
template <TFileListColumnReadFunc AFirst, TFileListColumnReadFunc ASecond>
bool Either(const R& ARecords, TValue& AValue) {
  return AFirst(ARecords, AValue) || ASecond(ARecords, AValue);
}

// The kinds run in the order of the slots.
template <TFileListViewColumnType AKind>
bool CheckSum(const R& ARecords, TValue& AValue) {
  if (!ARecords.CheckSums) return false;
  AValue.Set(ARecords.CheckSums->CheckSums[AKind - flvColCheckSumMD5]);
  return true;
}

// Entry SubIndex of a custom array; none when the items were made with fewer (the
// auto-sort passes 0 even without custom columns).
template <auto AArray>
bool Custom(const R& ARecords, TValue& AValue) {
  const auto& array = ARecords.Item.*AArray;
  if (ARecords.SubIndex < 0 || static_cast<size_t>(ARecords.SubIndex) >= array.size())
    return false;
  AValue.Set(array[static_cast<size_t>(ARecords.SubIndex)]);
  return true;
}

bool TypeName(const R& ARecords, TValue& AValue) {
  static const std::string none;
  const int32_t type = ARecords.Item.FileType;
  AValue.Set(type >= 0 && type < FileListFileTypeCount
                 ? ARecords.State.StrRes.FileTypeNames[static_cast<size_t>(type)]
                 : none);
  return true;
}

bool Folder(const R& ARecords, TValue& AValue) {
  AValue.SetMade(FileListFolderText(ARecords.Item.FileName, ARecords.State.DisplayOptions));
  return true;
}

bool EncodingWithBOM(const R& ARecords, TValue& AValue) {
  if (!ARecords.Text) return false;
  AValue.Set(int64_t{ARecords.Text->Encoding} * 10 + (ARecords.Text->BOM ? 1 : 0));
  return true;
}

bool FirstChars(const R& ARecords, TValue& AValue) {
  if (!ARecords.Text) return false;
  AValue.SetMade(FileListFirstCharsText(ARecords.Text->FirstChars,
                                        ARecords.State.DisplayOptions.FirstCharsCount));
  return true;
}

constexpr auto I = flvSortKeyInt;
constexpr auto T = flvSortKeyText;
constexpr auto F = flvSortKeyReal;
constexpr bool kUpper = true;
constexpr const char* kBlank = " ";

// The file's own texts compare without letter case; what readers found, as it is.
constexpr TFileListColumnRead kRows[] = {
    {flvColNone, flvSortKeyNone, nullptr, 0, "", false},
    {flvColName, T, OfItem<&TItem::Name>, 0, "", kUpper},
    {flvColExt, T, OfItem<&TItem::TypeStr>, 0, "", kUpper},
    {flvColType, T, TypeName, 0, "", false},
    {flvColSize, I, OfItem<&TItem::Size>, 0, "", false},
    {flvColDate, F, OfItem<&TItem::Date>, 0, "", false},
    {flvColPath, T, OfItem<&TItem::FileName>, 0, "", kUpper},
    {flvColFolder, T, Folder, 0, "", kUpper},
    {flvColNumbering, I, nullptr, 0, "", false},
    {flvColFileCountDirect, I, Of<&R::Folder, &TFolder::FilesTop>, 0, kBlank, false},
    {flvColFolderCountDirect, I, Of<&R::Folder, &TFolder::FoldersTop>, 0, kBlank, false},
    {flvColFileCountAll, I, Of<&R::Folder, &TFolder::FilesTotal>, 0, kBlank, false},
    {flvColFolderCountAll, I, Of<&R::Folder, &TFolder::FoldersTotal>, 0, kBlank, false},
    {flvColPathLength, I, OfItem<&TItem::PathLength>, 0, "", false},
    {flvColFolderLevel, I, OfItem<&TItem::FolderLevel>, 0, "", false},
    {flvColFolderDeepness, I, Of<&R::Folder, &TFolder::Depth>, 0, kBlank, false},
    {flvColVolumeName, T, Of<&R::Volume, &TFileListViewVolumeInfo::VolumeName>, 0, kBlank, false},
    {flvColDateModified, F, Of<&R::Attributes, &TAttr::DateModified>, 0, kBlank, false},
    {flvColDateAccessed, F, Of<&R::Attributes, &TAttr::DateAccessed>, 0, kBlank, false},
    {flvColDateAttrChanged, F, Of<&R::Attributes, &TAttr::DateAttrChanged>, 0, kBlank, false},
    {flvColTextEncoding, I, Of<&R::Text, &TText::Encoding>, -1, "BINARY", false},
    {flvColTextBOM, I, Of<&R::Text, &TText::BOM>, -1, "0", false},
    {flvColTextEncodingWithBOM, I, EncodingWithBOM, -1, "BINARY", false},
    {flvColTextLineBreakType, I, Of<&R::Text, &TText::LineBreak>, -1, "UNKNOWN", false},
    {flvColTextLineCount, I, Of<&R::Text, &TText::Lines>, -1, "0", false},
    {flvColTextCharCount, I, Of<&R::Text, &TText::Chars>, -1, "0", false},
    {flvColTextWordCount, I, Of<&R::Text, &TText::Words>, -1, "0", false},
    {flvColTextFirstChars, T, FirstChars, 0, kBlank, false},
    {flvColImageWidth, I, Of<&R::Image, &TImage::Width>, -1, kBlank, false},
    {flvColImageHeight, I, Of<&R::Image, &TImage::Height>, -1, kBlank, false},
    {flvColImageAspectRatio, F, Of<&R::Image, &TImage::AspectRatio>, 0, kBlank, false},
    {flvColImageColorDepth, I, Of<&R::Image, &TImage::ColorDepth>, -1, kBlank, false},
    {flvColImageColorSpace, T, Of<&R::Image, &TImage::ColorSpace>, 0, kBlank, false},
    {flvColImageResHoriz, I, Of<&R::Image, &TImage::ResolutionHorz>, -1, kBlank, false},
    {flvColImageResVert, I, Of<&R::Image, &TImage::ResolutionVert>, -1, kBlank, false},
    {flvColImageImgCount, I, Of<&R::Image, &TImage::ImageCount>, -1, kBlank, false},
    {flvColAudioArtist, T, Of<&R::Audio, &TAudio::Artist>, 0, kBlank, false},
    {flvColAudioTitle, T, Of<&R::Audio, &TAudio::Title>, 0, kBlank, false},
    {flvColAudioAlbum, T, Of<&R::Audio, &TAudio::Album>, 0, kBlank, false},
    {flvColAudioTrack, T, Of<&R::Audio, &TAudio::Track>, 0, kBlank, false},
    {flvColAudioDiscNumber, T, Of<&R::Audio, &TAudio::DiscNumber>, 0, kBlank, false},
    {flvColAudioDuration, F, Of<&R::Audio, &TAudio::Duration>, 0, kBlank, false},
    {flvColAudioYear, T, Of<&R::Audio, &TAudio::Year>, 0, kBlank, false},
    {flvColAudioGenre, T, Of<&R::Audio, &TAudio::Genre>, 0, kBlank, false},
    {flvColAudioComment, T, Of<&R::Audio, &TAudio::Comment>, 0, kBlank, false},
    {flvColAudioSampleRate, I, Of<&R::Audio, &TAudio::SampleRate>, 0, kBlank, false},
    {flvColAudioBitRate, I, Of<&R::Audio, &TAudio::BitRate>, 0, kBlank, false},
    {flvColAudioChannels, I, Of<&R::Audio, &TAudio::Channels>, -1, kBlank, false},
    {flvColVideoWidth, I, Of<&R::Video, &TVideo::Width>, -1, kBlank, false},
    {flvColVideoHeight, I, Of<&R::Video, &TVideo::Height>, -1, kBlank, false},
    {flvColVideoAspectRatio, F, Of<&R::Video, &TVideo::AspectRatio>, 0, kBlank, false},
    {flvColVideoDuration, F, Of<&R::Video, &TVideo::Duration>, 0, kBlank, false},
    {flvColVideoFPS, F, Of<&R::Video, &TVideo::FramesPerSecond>, 0, kBlank, false},
    {flvColVideoBitrate, I, Of<&R::Video, &TVideo::Bitrate>, 0, kBlank, false},
    {flvColDocumentAuthor, T, Of<&R::Document, &TDoc::Author>, 0, kBlank, false},
    {flvColDocumentTitle, T, Of<&R::Document, &TDoc::Title>, 0, kBlank, false},
    {flvColDocumentPageCount, I, Of<&R::Document, &TDoc::PageCount>, -1, kBlank, false},
    {flvColAttributeHidden, I, OfItem<&TItem::Hidden>, 0, "", false},
    {flvColAttributeLink, T, Of<&R::Attributes, &TAttr::Link>, 0, kBlank, false},
    {flvColCheckSumMD5, T, CheckSum<flvColCheckSumMD5>, 0, kBlank, false},
    {flvColCheckSumCRC32, T, CheckSum<flvColCheckSumCRC32>, 0, kBlank, false},
    {flvColCheckSumCRC32B, T, CheckSum<flvColCheckSumCRC32B>, 0, kBlank, false},
    {flvColCheckSumSHA1, T, CheckSum<flvColCheckSumSHA1>, 0, kBlank, false},
    {flvColCheckSumSHA2_224, T, CheckSum<flvColCheckSumSHA2_224>, 0, kBlank, false},
    {flvColCheckSumSHA2_256, T, CheckSum<flvColCheckSumSHA2_256>, 0, kBlank, false},
    {flvColCheckSumSHA2_384, T, CheckSum<flvColCheckSumSHA2_384>, 0, kBlank, false},
    {flvColCheckSumSHA2_512, T, CheckSum<flvColCheckSumSHA2_512>, 0, kBlank, false},
    {flvColCombinedWidth, I,
     Either<Of<&R::Image, &TImage::Width>, Of<&R::Video, &TVideo::Width>>, -1, kBlank, false},
    {flvColCombinedHeight, I,
     Either<Of<&R::Image, &TImage::Height>, Of<&R::Video, &TVideo::Height>>, -1, kBlank, false},
    {flvColCombinedAspectRatio, F,
     Either<Of<&R::Image, &TImage::AspectRatio>, Of<&R::Video, &TVideo::AspectRatio>>, 0, kBlank,
     false},
    {flvColCombinedDuration, F,
     Either<Of<&R::Audio, &TAudio::Duration>, Of<&R::Video, &TVideo::Duration>>, 0, kBlank, false},
    {flvColStatus, I, OfItem<&TItem::Status>, 0, "", false},
    {flvColCustomStr, T, Custom<&TItem::CustomStrColumns>, 0, "", kUpper},
    {flvColCustomInt, I, Custom<&TItem::CustomIntColumns>, 0, "", false},
    {flvColCustomDynamicContent, T, nullptr, 0, "", kUpper},
};

constexpr bool RowsInKindOrder() {
  for (size_t k = 0; k < std::size(kRows); ++k)
    if (kRows[k].Kind != static_cast<int32_t>(k)) return false;
  return std::size(kRows) == flvColMax;
}
static_assert(RowsInKindOrder(), "one row per column kind, in the order of the kinds");

}  // namespace

const TFileListColumnRead& FileListColumnRead(TFileListViewColumnType AKind) {
  return AKind > flvColNone && AKind < flvColMax ? kRows[AKind] : kRows[flvColNone];
}
