// The text of one cell: the item behind the row, the column's kind, the item's
// information records and the display options. Runs for every painted cell, so it
// reads what adding and the readers stored and touches no file.
#include <string>

#include "fileinfo/KelmAudioInfo.h"
#include "filelistview/FileListFormats.h"
#include "filelistview/KelmFileListView.h"

namespace {

size_t Sz(int32_t AIndex) {
  return static_cast<size_t>(AIndex);
}

// The record an information index names; nullptr for a negative index (the kind does
// not apply or was not read) and for one beyond the array.
template <class TInfo>
const TInfo* InfoAt(const std::vector<TInfo>& AInfos, int32_t AIndex) {
  return AIndex >= 0 && Sz(AIndex) < AInfos.size() ? &AInfos[Sz(AIndex)] : nullptr;
}

// Entry ASubIndex of a custom array; nullptr when the items were made with fewer.
template <class TArray>
const typename TArray::value_type* CustomAt(const TArray& AArray, int32_t ASubIndex) {
  return ASubIndex >= 0 && Sz(ASubIndex) < AArray.size() ? &AArray[Sz(ASubIndex)] : nullptr;
}

// What a cell shows for a missing record.
const std::string kBlank = " ";
const std::string kZero = "0";
const std::string kBinary = "BINARY";
const std::string kUnknown = "UNKNOWN";

std::string Num(int64_t AValue) {
  return std::to_string(AValue);
}

}  // namespace

std::string TFileListViewState::CellText(int32_t ARow, int32_t AColumnInfo) {
  const int32_t index = ItemOfRow(ARow);
  if (index < 0 || AColumnInfo < 0 || Sz(AColumnInfo) >= ColumnInfos.size()) return {};
  const TFileListViewColumnInfo& column = ColumnInfos[Sz(AColumnInfo)];
  const TFileListViewItem& item = Items[Sz(index)];
  const TFileListDisplayOptions& o = DisplayOptions;

  const auto* folder = InfoAt(FolderInfos, item.FolderInfoIndex);
  const auto* volume = InfoAt(VolumeInfos, item.VolumeInfoIndex);
  const auto* text = InfoAt(TextInfos, item.TextInfoIndex);
  const auto* audio = InfoAt(AudioInfos, item.AudioInfoIndex);
  const auto* video = InfoAt(VideoInfos, item.VideoInfoIndex);
  const auto* image = InfoAt(ImageInfos, item.ImageInfoIndex);
  const auto* document = InfoAt(DocumentInfos, item.DocumentInfoIndex);
  const auto* attributes = InfoAt(AttributeInfos, item.AttributeInfoIndex);
  const auto* checkSums = InfoAt(CheckSumInfos, item.CheckSumInfoIndex);

  switch (column.ColumnType) {
    case flvColName:
      return item.Name;
    case flvColExt:
      return item.TypeStr;
    case flvColType:
      return item.FileType >= 0 && item.FileType < FileListFileTypeCount
                 ? StrRes.FileTypeNames[Sz(item.FileType)]
                 : std::string();
    case flvColSize:
      return FileListSizeText(item.Size, o);
    case flvColDate:
      return FileListDateText(item.Date, o);
    case flvColPath:
      return item.FileName;
    case flvColFolder:
      return FileListFolderText(item.FileName, o);
    case flvColNumbering:
      // The place in the whole list, also while a filter hides items.
      return Num(int64_t{index} + 1);
    case flvColFileCountDirect:
      return folder ? Num(folder->FilesTop) : kBlank;
    case flvColFolderCountDirect:
      return folder ? Num(folder->FoldersTop) : kBlank;
    case flvColFileCountAll:
      return folder ? Num(folder->FilesTotal) : kBlank;
    case flvColFolderCountAll:
      return folder ? Num(folder->FoldersTotal) : kBlank;
    case flvColPathLength:
      return Num(item.PathLength);
    case flvColFolderLevel:
      return Num(item.FolderLevel);
    case flvColFolderDeepness:
      return folder ? Num(folder->Depth) : kBlank;
    case flvColVolumeName:
      return volume ? volume->VolumeName : kBlank;
    case flvColDateModified:
      return attributes ? FileListDateText(attributes->DateModified, o) : kBlank;
    case flvColDateAccessed:
      return attributes ? FileListDateText(attributes->DateAccessed, o) : kBlank;
    case flvColDateAttrChanged:
      return attributes ? FileListDateText(attributes->DateAttrChanged, o) : kBlank;
    case flvColTextEncoding:
      return text ? FileListEncodingText(static_cast<int32_t>(text->Encoding), text->BOM,
                                         o.TextEncodingWithBOM)
                  : kBinary;
    case flvColTextBOM:
      return text ? FileListYesNoText(text->BOM, o) : kZero;
    case flvColTextEncodingWithBOM:
      return text ? FileListEncodingText(static_cast<int32_t>(text->Encoding), text->BOM, true)
                  : kBinary;
    case flvColTextLineBreakType:
      return text ? FileListLineBreakText(text->LineBreak) : kUnknown;
    case flvColTextLineCount:
      return text ? Num(text->Lines) : kZero;
    case flvColTextCharCount:
      return text ? Num(text->Chars) : kZero;
    case flvColTextWordCount:
      return text ? Num(text->Words) : kZero;
    case flvColTextFirstChars:
      return text ? FileListFirstCharsText(text->FirstChars, o.FirstCharsCount) : kBlank;
    case flvColImageWidth:
      return image ? Num(image->Width) : kBlank;
    case flvColImageHeight:
      return image ? Num(image->Height) : kBlank;
    case flvColImageAspectRatio:
      return image ? FileListAspectRatioText(image->Width, image->Height, o.ImageAspectRatioMode)
                   : kBlank;
    case flvColImageColorDepth:
      return image ? FileListColorDepthText(image->ColorDepth, o) : kBlank;
    case flvColImageColorSpace:
      return image ? image->ColorSpace : kBlank;
    case flvColImageResHoriz:
      return image ? FileListResolutionText(image->Width, image->ResolutionHorz,
                                            image->ResolutionUnit, o.ResolutionHorizMode,
                                            o.ResolutionHorizWithUnit)
                   : kBlank;
    case flvColImageResVert:
      return image ? FileListResolutionText(image->Height, image->ResolutionVert,
                                            image->ResolutionUnit, o.ResolutionVertMode,
                                            o.ResolutionVertWithUnit)
                   : kBlank;
    case flvColImageImgCount:
      return image ? Num(image->ImageCount) : kBlank;
    case flvColAudioArtist:
      return audio ? audio->Artist : kBlank;
    case flvColAudioTitle:
      return audio ? audio->Title : kBlank;
    case flvColAudioAlbum:
      return audio ? audio->Album : kBlank;
    case flvColAudioTrack:
      return audio ? FileListTrackText(audio->Track, o) : kBlank;
    case flvColAudioDiscNumber:
      return audio ? audio->DiscNumber : kBlank;
    case flvColAudioDuration:
      return audio ? FileListDurationText(audio->Duration, o.AudioDurationFormat) : kBlank;
    case flvColAudioYear:
      return audio ? audio->Year : kBlank;
    case flvColAudioGenre:
      return audio ? audio->Genre : kBlank;
    case flvColAudioComment:
      return audio ? audio->Comment : kBlank;
    case flvColAudioSampleRate:
      return audio ? SampleRateToStr(audio->SampleRate, o.SampleRateWithUnit) : kBlank;
    case flvColAudioBitRate:
      return audio ? BitRateToStr(audio->BitRate, o.AudioBitRateWithUnit) : kBlank;
    case flvColAudioChannels:
      return audio ? FileListChannelsText(audio->Channels) : kBlank;
    case flvColVideoWidth:
      return video ? Num(video->Width) : kBlank;
    case flvColVideoHeight:
      return video ? Num(video->Height) : kBlank;
    case flvColVideoAspectRatio:
      return video ? FileListAspectRatioText(video->Width, video->Height, o.VideoAspectRatioMode)
                   : kBlank;
    case flvColVideoDuration:
      return video ? FileListDurationText(video->Duration, o.VideoDurationFormat) : kBlank;
    case flvColVideoFPS:
      return video ? FileListFPSText(video->FramesPerSecond) : kBlank;
    case flvColVideoBitrate:
      return video ? BitRateToStr(video->Bitrate, o.VideoBitRateWithUnit) : kBlank;
    case flvColDocumentAuthor:
      return document ? document->Author : kBlank;
    case flvColDocumentTitle:
      return document ? document->Title : kBlank;
    case flvColDocumentPageCount:
      return document ? Num(document->PageCount) : kBlank;
    case flvColAttributeHidden:
      return FileListYesNoText(item.Hidden, o);
    case flvColAttributeLink:
      return attributes ? attributes->Link : kBlank;
    case flvColCheckSumMD5:
    case flvColCheckSumCRC32:
    case flvColCheckSumCRC32B:
    case flvColCheckSumSHA1:
    case flvColCheckSumSHA2_224:
    case flvColCheckSumSHA2_256:
    case flvColCheckSumSHA2_384:
    case flvColCheckSumSHA2_512:
      // The kinds run in the order of the slots.
      return checkSums ? checkSums->CheckSums[Sz(column.ColumnType - flvColCheckSumMD5)] : kBlank;
    // An image's dimensions win over a video's, an audio duration over a video's.
    case flvColCombinedWidth:
      return image ? Num(image->Width) : video ? Num(video->Width) : kBlank;
    case flvColCombinedHeight:
      return image ? Num(image->Height) : video ? Num(video->Height) : kBlank;
    case flvColCombinedAspectRatio:
      return image ? FileListAspectRatioText(image->Width, image->Height, o.CombinedAspectRatioMode)
             : video
                 ? FileListAspectRatioText(video->Width, video->Height, o.CombinedAspectRatioMode)
                 : kBlank;
    case flvColCombinedDuration:
      return audio   ? FileListDurationText(audio->Duration, o.CombinedDurationFormat)
             : video ? FileListDurationText(video->Duration, o.CombinedDurationFormat)
                     : kBlank;
    case flvColStatus:
      return item.Status >= 0 && Sz(item.Status) < StatusTexts.size() ? StatusTexts[Sz(item.Status)]
                                                                      : "?";
    // A sub-index beyond what the items were made with has no value: the empty text.
    case flvColCustomStr: {
      const std::string* value = CustomAt(item.CustomStrColumns, column.SubIndex);
      return value ? *value : std::string();
    }
    case flvColCustomInt: {
      const int64_t* value = CustomAt(item.CustomIntColumns, column.SubIndex);
      return value ? FileListCustomIntText(*value, column.FormatType, column.DropDownItems, o)
                   : std::string();
    }
    case flvColCustomDynamicContent: {
      if (!OnFetchDynamicColumnContent) return "?";
      // The handler gets copies: it may change the item's ID, and must not find its
      // arguments gone should it change the list.
      const std::string fileName = item.FileName;
      int32_t id = item.ID;
      std::string content;
      OnFetchDynamicColumnContent(FSender, index, column.SubIndex, fileName, id, content);
      if (Sz(index) < Items.size()) Items[Sz(index)].ID = id;
      return content;
    }
    case flvColNone:
    case flvColMax:
      break;
  }
  return {};
}
