/*
 * Maps each column kind to one row that says how a cell of that column is read from an item: its
 * sort key kind, a read function and further fields. The read functions are built from templates:
 * OfItem reads a field of the item, Of reads a field of one of the item's info records found
 * through RecordOf, Either tries two readings in turn, and CheckSum and Custom index arrays. A
 * read function sets the value and returns true, or returns false when the item lacks that record
 * or entry. Rows sit at the index of their kind, which a compile-time check enforces, so
 * FileListColumnRead reaches any row directly.
 */
#include "filelistview/FileListColumnValues.h"

#include <array>

#include "filelistview/FileListFormats.h"
#include "filelistview/KelmFileListView.h"

std::string FileListPlainText(const TFileListColumnValue& AValue) {
  // A value carries either a text pointer or an integer; the text wins when set, otherwise the
  // integer is written in decimal, so 42 gives 42.
  return AValue.Text ? *AValue.Text : std::to_string(AValue.Int);
}

namespace {

using TSource = TFileListColumnSource;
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
bool OfItem(const TSource& ASource, TValue& AValue) {
  // Reads through a pointer to member, so one template serves every item field, and it always
  // finds a value.
  AValue.Set(ASource.Item.*AField);
  return true;
}

// The item's record of one kind: the view's array and the item's index into it.
template <auto AInfos, auto AIndex>
auto RecordOf(const TSource& ASource) {
  // Passes the view's array of one record kind and the item's index into it; the callers here test
  // the result for null.
  return FileListInfoAt(ASource.State.*AInfos, ASource.Item.*AIndex);
}
using TState = TFileListViewState;
// Each alias reads one kind of record and serves as the ARecord argument of Of or is called
// directly below.
constexpr auto Folder = RecordOf<&TState::FolderInfos, &TItem::FolderInfoIndex>;
constexpr auto Volume = RecordOf<&TState::VolumeInfos, &TItem::VolumeInfoIndex>;
constexpr auto Attributes = RecordOf<&TState::AttributeInfos, &TItem::AttributeInfoIndex>;
constexpr auto Text = RecordOf<&TState::TextInfos, &TItem::TextInfoIndex>;
constexpr auto Image = RecordOf<&TState::ImageInfos, &TItem::ImageInfoIndex>;
constexpr auto Audio = RecordOf<&TState::AudioInfos, &TItem::AudioInfoIndex>;
constexpr auto Video = RecordOf<&TState::VideoInfos, &TItem::VideoInfoIndex>;
constexpr auto Document = RecordOf<&TState::DocumentInfos, &TItem::DocumentInfoIndex>;
constexpr auto CheckSums = RecordOf<&TState::CheckSumInfos, &TItem::CheckSumInfoIndex>;

// A field of one of the item's records.
template <auto ARecord, auto AField>
bool Of(const TSource& ASource, TValue& AValue) {
  const auto* record = ARecord(ASource);
  // An item without a record of this kind yields false, and AValue is left as it was.
  if (!record) return false;
  AValue.Set(record->*AField);
  return true;
}

// The first reading that finds its record: an image's dimensions win over a
// video's, an audio duration over a video's.
template <TFileListColumnReadFunc AFirst, TFileListColumnReadFunc ASecond>
bool Either(const TSource& ASource, TValue& AValue) {
  // The || short-circuits, so the second reading runs only when the first finds no record; an item
  // with both image and video records shows the image's width.
  return AFirst(ASource, AValue) || ASecond(ASource, AValue);
}

// The kinds run in the order of the slots.
template <TFileListViewColumnType AKind>
bool CheckSum(const TSource& ASource, TValue& AValue) {
  const TFileListViewCheckSumInfo* sums = CheckSums(ASource);
  if (!sums) return false;
  // AKind - flvColCheckSumMD5 is the slot: flvColCheckSumSHA1 gives 3, the same slot that
  // CheckSumSlotOfColumn gives and that the checksum jobs fill.
  AValue.Set(sums->CheckSums[AKind - flvColCheckSumMD5]);
  return true;
}

// Entry SubIndex of a custom array; none when the items were made with fewer (the
// auto-sort passes 0 even without custom columns).
template <auto AArray>
bool Custom(const TSource& ASource, TValue& AValue) {
  const auto& array = ASource.Item.*AArray;
  // Negative and too-large values of SubIndex give false instead of indexing past the item's
  // array.
  if (ASource.SubIndex < 0 || static_cast<size_t>(ASource.SubIndex) >= array.size()) return false;
  AValue.Set(array[static_cast<size_t>(ASource.SubIndex)]);
  return true;
}

bool TypeName(const TSource& ASource, TValue& AValue) {
  // Used for types outside 0 .. FileListFileTypeCount - 1; because it is static, it outlives the
  // call.
  static const std::string none;
  const int32_t type = ASource.Item.FileType;
  AValue.Set(type >= 0 && type < FileListFileTypeCount
                 ? ASource.State.StrRes.FileTypeNames[static_cast<size_t>(type)]
                 : none);
  return true;
}

bool FolderText(const TSource& ASource, TValue& AValue) {
  // The folder text is built for each call from the path and the display options, then handed over
  // through SetMade.
  AValue.SetMade(FileListFolderText(ASource.Item.FileName, ASource.State.DisplayOptions));
  return true;
}

bool EncodingWithBOM(const TSource& ASource, TValue& AValue) {
  const TFileListViewTextInfo* text = Text(ASource);
  if (!text) return false;
  // Packs the encoding and the BOM flag into one integer that orders by encoding first: encoding 3
  // gives 31 with a BOM and 30 without.
  AValue.Set(int64_t{text->Encoding} * 10 + (text->BOM ? 1 : 0));
  return true;
}

bool FirstChars(const TSource& ASource, TValue& AValue) {
  const TFileListViewTextInfo* text = Text(ASource);
  if (!text) return false;
  // Builds the shown text from the stored first characters, using the count from the display
  // options.
  AValue.SetMade(
      FileListFirstCharsText(text->FirstChars, ASource.State.DisplayOptions.FirstCharsCount));
  return true;
}

// Short aliases of the sort key kinds used in the rows.
constexpr auto I = flvSortKeyInt;
constexpr auto T = flvSortKeyText;
constexpr auto F = flvSortKeyReal;
constexpr bool kUpper = true;
// Rows that read from a record carry kBlank or a named text; rows that read the item itself carry
// an empty text.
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
    {flvColFolder, T, FolderText, 0, "", kUpper},
    {flvColNumbering, I, nullptr, 0, "", false},
    {flvColFileCountDirect, I, Of<Folder, &TFolder::FilesTop>, 0, kBlank, false},
    {flvColFolderCountDirect, I, Of<Folder, &TFolder::FoldersTop>, 0, kBlank, false},
    {flvColFileCountAll, I, Of<Folder, &TFolder::FilesTotal>, 0, kBlank, false},
    {flvColFolderCountAll, I, Of<Folder, &TFolder::FoldersTotal>, 0, kBlank, false},
    {flvColPathLength, I, OfItem<&TItem::PathLength>, 0, "", false},
    {flvColFolderLevel, I, OfItem<&TItem::FolderLevel>, 0, "", false},
    {flvColFolderDeepness, I, Of<Folder, &TFolder::Depth>, 0, kBlank, false},
    {flvColVolumeName, T, Of<Volume, &TFileListViewVolumeInfo::VolumeName>, 0, kBlank, false},
    {flvColDateModified, F, Of<Attributes, &TAttr::DateModified>, 0, kBlank, false},
    {flvColDateAccessed, F, Of<Attributes, &TAttr::DateAccessed>, 0, kBlank, false},
    {flvColDateAttrChanged, F, Of<Attributes, &TAttr::DateAttrChanged>, 0, kBlank, false},
    {flvColTextEncoding, I, Of<Text, &TText::Encoding>, -1, "BINARY", false},
    {flvColTextBOM, I, Of<Text, &TText::BOM>, -1, "0", false},
    {flvColTextEncodingWithBOM, I, EncodingWithBOM, -1, "BINARY", false},
    {flvColTextLineBreakType, I, Of<Text, &TText::LineBreak>, -1, "UNKNOWN", false},
    {flvColTextLineCount, I, Of<Text, &TText::Lines>, -1, "0", false},
    {flvColTextCharCount, I, Of<Text, &TText::Chars>, -1, "0", false},
    {flvColTextWordCount, I, Of<Text, &TText::Words>, -1, "0", false},
    {flvColTextFirstChars, T, FirstChars, 0, kBlank, false},
    {flvColImageWidth, I, Of<Image, &TImage::Width>, -1, kBlank, false},
    {flvColImageHeight, I, Of<Image, &TImage::Height>, -1, kBlank, false},
    {flvColImageAspectRatio, F, Of<Image, &TImage::AspectRatio>, 0, kBlank, false},
    {flvColImageColorDepth, I, Of<Image, &TImage::ColorDepth>, -1, kBlank, false},
    {flvColImageColorSpace, T, Of<Image, &TImage::ColorSpace>, 0, kBlank, false},
    {flvColImageResHoriz, I, Of<Image, &TImage::ResolutionHorz>, -1, kBlank, false},
    {flvColImageResVert, I, Of<Image, &TImage::ResolutionVert>, -1, kBlank, false},
    {flvColImageImgCount, I, Of<Image, &TImage::ImageCount>, -1, kBlank, false},
    {flvColAudioArtist, T, Of<Audio, &TAudio::Artist>, 0, kBlank, false},
    {flvColAudioTitle, T, Of<Audio, &TAudio::Title>, 0, kBlank, false},
    {flvColAudioAlbum, T, Of<Audio, &TAudio::Album>, 0, kBlank, false},
    {flvColAudioTrack, T, Of<Audio, &TAudio::Track>, 0, kBlank, false},
    {flvColAudioDiscNumber, T, Of<Audio, &TAudio::DiscNumber>, 0, kBlank, false},
    {flvColAudioDuration, F, Of<Audio, &TAudio::Duration>, 0, kBlank, false},
    {flvColAudioYear, T, Of<Audio, &TAudio::Year>, 0, kBlank, false},
    {flvColAudioGenre, T, Of<Audio, &TAudio::Genre>, 0, kBlank, false},
    {flvColAudioComment, T, Of<Audio, &TAudio::Comment>, 0, kBlank, false},
    {flvColAudioSampleRate, I, Of<Audio, &TAudio::SampleRate>, 0, kBlank, false},
    {flvColAudioBitRate, I, Of<Audio, &TAudio::BitRate>, 0, kBlank, false},
    {flvColAudioChannels, I, Of<Audio, &TAudio::Channels>, -1, kBlank, false},
    {flvColVideoWidth, I, Of<Video, &TVideo::Width>, -1, kBlank, false},
    {flvColVideoHeight, I, Of<Video, &TVideo::Height>, -1, kBlank, false},
    {flvColVideoAspectRatio, F, Of<Video, &TVideo::AspectRatio>, 0, kBlank, false},
    {flvColVideoDuration, F, Of<Video, &TVideo::Duration>, 0, kBlank, false},
    {flvColVideoFPS, F, Of<Video, &TVideo::FramesPerSecond>, 0, kBlank, false},
    {flvColVideoBitrate, I, Of<Video, &TVideo::Bitrate>, 0, kBlank, false},
    {flvColDocumentAuthor, T, Of<Document, &TDoc::Author>, 0, kBlank, false},
    {flvColDocumentTitle, T, Of<Document, &TDoc::Title>, 0, kBlank, false},
    {flvColDocumentPageCount, I, Of<Document, &TDoc::PageCount>, -1, kBlank, false},
    {flvColAttributeHidden, I, OfItem<&TItem::Hidden>, 0, "", false},
    {flvColAttributeLink, T, Of<Attributes, &TAttr::Link>, 0, kBlank, false},
    {flvColCheckSumMD5, T, CheckSum<flvColCheckSumMD5>, 0, kBlank, false},
    {flvColCheckSumCRC32, T, CheckSum<flvColCheckSumCRC32>, 0, kBlank, false},
    {flvColCheckSumCRC32B, T, CheckSum<flvColCheckSumCRC32B>, 0, kBlank, false},
    {flvColCheckSumSHA1, T, CheckSum<flvColCheckSumSHA1>, 0, kBlank, false},
    {flvColCheckSumSHA2_224, T, CheckSum<flvColCheckSumSHA2_224>, 0, kBlank, false},
    {flvColCheckSumSHA2_256, T, CheckSum<flvColCheckSumSHA2_256>, 0, kBlank, false},
    {flvColCheckSumSHA2_384, T, CheckSum<flvColCheckSumSHA2_384>, 0, kBlank, false},
    {flvColCheckSumSHA2_512, T, CheckSum<flvColCheckSumSHA2_512>, 0, kBlank, false},
    {flvColCombinedWidth, I, Either<Of<Image, &TImage::Width>, Of<Video, &TVideo::Width>>, -1,
     kBlank, false},
    {flvColCombinedHeight, I, Either<Of<Image, &TImage::Height>, Of<Video, &TVideo::Height>>, -1,
     kBlank, false},
    {flvColCombinedAspectRatio, F,
     Either<Of<Image, &TImage::AspectRatio>, Of<Video, &TVideo::AspectRatio>>, 0, kBlank, false},
    {flvColCombinedDuration, F, Either<Of<Audio, &TAudio::Duration>, Of<Video, &TVideo::Duration>>,
     0, kBlank, false},
    {flvColStatus, I, OfItem<&TItem::Status>, 0, "", false},
    {flvColCustomStr, T, Custom<&TItem::CustomStrColumns>, 0, "", kUpper},
    {flvColCustomInt, I, Custom<&TItem::CustomIntColumns>, 0, "", false},
    {flvColCustomDynamicContent, T, nullptr, 0, "", kUpper},
};

// Runs at compile time: row k must carry kind k and there must be exactly flvColMax rows, so a
// kind added without its row, or with its row out of place, fails the build.
constexpr bool RowsInKindOrder() {
  for (size_t k = 0; k < std::size(kRows); ++k)
    if (kRows[k].Kind != static_cast<int32_t>(k)) return false;
  return std::size(kRows) == flvColMax;
}
static_assert(RowsInKindOrder(), "one row per column kind, in the order of the kinds");

}  // namespace

const TFileListColumnRead& FileListColumnRead(TFileListViewColumnType AKind) {
  // Kinds outside the open range from flvColNone to flvColMax, such as flvColMax itself or a
  // negative value, get the flvColNone row, whose read function is null.
  return AKind > flvColNone && AKind < flvColMax ? kRows[AKind] : kRows[flvColNone];
}
