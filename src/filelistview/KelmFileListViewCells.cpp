// The text of one cell: the item behind the row, the column's kind, the item's
// information records and the display options. Runs for every painted cell, so it
// reads what adding and the readers stored and touches no file. Below it the cells
// as in-place editing sees them: neighbours, editing text, storing an edited value.
#include <string>

#include "fileinfo/KelmAudioInfo.h"
#include "filelistview/FileListColumnValues.h"
#include "filelistview/FileListFormats.h"
#include "filelistview/KelmFileListView.h"
#include "foundation/KelmBasic.h"
#include "foundation/KelmDateFormat.h"

namespace {

// Callers check that the index is non-negative first, because a negative int32_t would turn into a
// very large size_t.
size_t Sz(int32_t AIndex) {
  return static_cast<size_t>(AIndex);
}

}  // namespace

// AColumnInfo indexes ColumnInfos, not a visible position. The row is mapped to its item and the
// kind's reader fills a value, which the switch then formats with DisplayOptions. The result is
// empty for a row without an item or a column index out of range.
std::string TFileListViewState::CellText(int32_t ARow, int32_t AColumnInfo) {
  const int32_t index = ItemOfRow(ARow);
  if (index < 0 || AColumnInfo < 0 || Sz(AColumnInfo) >= ColumnInfos.size()) return {};
  const TFileListViewColumnInfo& column = ColumnInfos[Sz(AColumnInfo)];
  const TFileListViewItem& item = Items[Sz(index)];
  const TFileListDisplayOptions& o = DisplayOptions;

  // A kind with no Read function keeps the default value, and the switch formats that. A reader
  // that fails stops here with the kind's MissingText.
  const TFileListColumnRead& read = FileListColumnRead(column.ColumnType);
  TFileListColumnValue value;
  if (read.Read && !read.Read({*this, item, column.SubIndex}, value)) return read.MissingText;
  const int64_t number = value.Int;
  // Kinds that show more than their value read the record itself.
  const auto* text = FileListInfoAt(TextInfos, item.TextInfoIndex);
  // These stay nullptr when the item has no record of that kind, or its index is negative or
  // beyond the array.
  const auto* image = FileListInfoAt(ImageInfos, item.ImageInfoIndex);
  const auto* video = FileListInfoAt(VideoInfos, item.VideoInfoIndex);

  switch (column.ColumnType) {
    // Names and paths as they are, less what would break the row into lines.
    case flvColName:
    case flvColExt:
    case flvColPath:
    case flvColFolder:
    case flvColAttributeLink:
      return FileListVisibleControls(FileListPlainText(value));
    // The size comes from the reader's integer, formatted by the size options.
    case flvColSize:
      return FileListSizeText(number, o);
    // All four date kinds carry their time in value.Real.
    case flvColDate:
    case flvColDateModified:
    case flvColDateAccessed:
    case flvColDateAttrChanged:
      return FileListDateText(value.Real, o);
    // Item index 0 shows "1". Widening to int64_t before the addition keeps the largest int32_t
    // index from overflowing.
    case flvColNumbering:
      // The place in the whole list, also while a filter hides items.
      return std::to_string(int64_t{index} + 1);
    case flvColTextEncoding:
      // Whether the BOM is shown depends on the option. The kind below always shows it.
      return FileListEncodingText(static_cast<int32_t>(text->Encoding), text->BOM,
                                  o.TextEncodingWithBOM);
    case flvColTextEncodingWithBOM:
      return FileListEncodingText(static_cast<int32_t>(text->Encoding), text->BOM, true);
    case flvColTextBOM:
    // Both are yes/no columns, and any non-zero number counts as yes.
    case flvColAttributeHidden:
      return FileListYesNoText(number != 0, o);
    case flvColTextLineBreakType:
      return FileListLineBreakText(static_cast<uint32_t>(number));
    case flvColImageAspectRatio:
      return FileListAspectRatioText(image->Width, image->Height, o.ImageAspectRatioMode);
    case flvColImageColorDepth:
      return FileListColorDepthText(static_cast<int32_t>(number), o);
    case flvColImageResHoriz:
      // The resolution text gets the pixel length, the stored resolution and its unit, and each
      // axis has its own mode and unit options.
      return FileListResolutionText(image->Width, image->ResolutionHorz, image->ResolutionUnit,
                                    o.ResolutionHorizMode, o.ResolutionHorizWithUnit);
    case flvColImageResVert:
      return FileListResolutionText(image->Height, image->ResolutionVert, image->ResolutionUnit,
                                    o.ResolutionVertMode, o.ResolutionVertWithUnit);
    case flvColAudioTrack:
      return FileListTrackText(*value.Text, o);
    case flvColAudioDuration:
      return FileListDurationText(value.Real, o.AudioDurationFormat);
    case flvColAudioSampleRate:
      return SampleRateToStr(static_cast<int32_t>(number), o.SampleRateWithUnit);
    case flvColAudioBitRate:
      return BitRateToStr(static_cast<int32_t>(number), o.AudioBitRateWithUnit);
    case flvColAudioChannels:
      return FileListChannelsText(static_cast<int32_t>(number));
    case flvColVideoAspectRatio:
      return FileListAspectRatioText(video->Width, video->Height, o.VideoAspectRatioMode);
    case flvColVideoDuration:
      return FileListDurationText(value.Real, o.VideoDurationFormat);
    case flvColVideoFPS:
      return FileListFPSText(value.Real);
    case flvColVideoBitrate:
      return BitRateToStr(static_cast<int32_t>(number), o.VideoBitRateWithUnit);
    // As the combined value: an image before a video.
    case flvColCombinedAspectRatio:
      return image
                 ? FileListAspectRatioText(image->Width, image->Height, o.CombinedAspectRatioMode)
                 : FileListAspectRatioText(video->Width, video->Height, o.CombinedAspectRatioMode);
    case flvColCombinedDuration:
      return FileListDurationText(value.Real, o.CombinedDurationFormat);
    case flvColStatus:
      return StatusText(item.Status);
    // Custom integers are formatted by the column's own FormatType, and the column's drop-down
    // items are passed along as well.
    case flvColCustomInt:
      return FileListCustomIntText(number, column.FormatType, column.DropDownItems, o);
    case flvColCustomDynamicContent: {
      // Without a handler, every cell of this kind shows "?".
      if (!OnFetchDynamicColumnContent) return "?";
      // The handler gets copies: it may change the item's ID, and must not find its
      // arguments gone should it change the list.
      const std::string fileName = item.FileName;
      int32_t id = item.ID;
      std::string content;
      OnFetchDynamicColumnContent(FSender, index, column.SubIndex, fileName, id, content);
      // The ID is written back only while the index still lies inside Items. If the handler
      // removed items, the new ID is dropped.
      if (Sz(index) < Items.size()) Items[Sz(index)].ID = id;
      return content;
    }
    // Neither kind is a real column, so both show nothing.
    case flvColNone:
    case flvColMax:
      return {};
    default:
      // Numbers in decimal, texts as the item or the reader has them.
      return FileListPlainText(value);
  }
}

// ==== Cells for editing

TFileListViewCellInfo TFileListViewState::CellOfRow(int32_t ARow, int32_t APosition) const {
  // ARow is a row of the view and APosition counts visible columns. The cell is
  // default-constructed when ItemOfRow gives a negative index or no visible column sits at that
  // position.
  const int32_t index = ItemOfRow(ARow);
  const TFileListViewColumnInfo* column = VisibleColumnInfo(APosition);
  if (index < 0 || !column) return {};
  TFileListViewCellInfo cell;
  cell.ID = Items[Sz(index)].ID;
  cell.ColumnID = column->ID;
  cell.Index = index;
  cell.ColumnPosition = APosition;
  // The same column twice: ColumnPosition is its place among visible columns, and ColumnInfoIndex
  // is its slot in ColumnInfos.
  cell.ColumnInfoIndex = VisibleColumns[Sz(APosition)];
  // Item keeps the row and Index keeps the item index. The two can differ, because rows reach
  // items only through ItemOfRow.
  cell.Item = ARow;
  cell.ColumnType = column->ColumnType;
  cell.EditType = column->EditType;
  cell.FormatType = column->FormatType;
  // Content is the editing text, not the painted text from CellText.
  cell.Content = GetCellEditText(index, APosition);
  return cell;
}

TFileListViewCellInfo TFileListViewState::CellBelow(const TFileListViewCellInfo& ACell) const {
  // A cell with a negative Item has no neighbours. Any other cell hands the step to CellOfRow,
  // whose checks decide whether the next row exists.
  return ACell.Item < 0 ? TFileListViewCellInfo() : CellOfRow(ACell.Item + 1, ACell.ColumnPosition);
}

TFileListViewCellInfo TFileListViewState::CellLeft(const TFileListViewCellInfo& ACell) const {
  // From position 0 the step asks for position -1, and CellOfRow's check on VisibleColumnInfo
  // decides the result.
  return ACell.Item < 0 ? TFileListViewCellInfo() : CellOfRow(ACell.Item, ACell.ColumnPosition - 1);
}

TFileListViewCellInfo TFileListViewState::CellRight(const TFileListViewCellInfo& ACell) const {
  return ACell.Item < 0 ? TFileListViewCellInfo() : CellOfRow(ACell.Item, ACell.ColumnPosition + 1);
}

TFileListViewCellInfo TFileListViewState::FirstCellOfRow(int32_t ARow) const {
  return CellOfRow(ARow, 0);
}

TFileListViewCellInfo TFileListViewState::LastCellOfRow(int32_t ARow) const {
  // With no visible columns, this asks for position -1.
  return CellOfRow(ARow, static_cast<int32_t>(VisibleColumns.size()) - 1);
}

// The text the editor starts from takes an item index and a visible position. Most kinds give
// their raw stored value, kinds not listed give "?", and an invalid column or index gives an empty
// string.
std::string TFileListViewState::GetCellEditText(int32_t AIndex, int32_t AColumnPosition) const {
  const TFileListViewColumnInfo* column = VisibleColumnInfo(AColumnPosition);
  if (!column || AIndex < 0 || Sz(AIndex) >= Items.size()) return {};
  const TFileListViewItem& item = Items[Sz(AIndex)];
  switch (column->ColumnType) {
    case flvColSize:
      // A folder gets a single space rather than a size.
      return item.IsFolder ? " " : FileListSizeText(item.Size, DisplayOptions);
    case flvColDate:
      // The platform's own text, not DateFormat.
      return FormatDateTimePattern(item.Date, "c", DisplayOptions.DateSettings);
    case flvColNumbering:
      return std::to_string(int64_t{AIndex} + 1);
    case flvColStatus:
      return StatusText(item.Status);
    // The stored value, no format applied; empty without the record.
    case flvColName:
    case flvColExt:
    case flvColPath:
    case flvColType:
    case flvColFolder:
    case flvColPathLength:
    case flvColFolderLevel:
    case flvColVolumeName:
    case flvColAudioArtist:
    case flvColAudioTitle:
    case flvColAudioAlbum:
    case flvColAudioTrack:
    case flvColAudioDiscNumber:
    case flvColAudioYear:
    case flvColAudioGenre:
    case flvColAudioComment:
    case flvColCustomStr:
    case flvColCustomInt: {
      TFileListColumnValue value;
      // A failed read gives an empty string rather than the kind's MissingText.
      return FileListColumnRead(column->ColumnType).Read({*this, item, column->SubIndex}, value)
                 ? FileListPlainText(value)
                 : std::string();
    }
    default:
      return "?";
  }
}

// Only custom string and custom integer columns can be stored. Every other kind, a negative
// SubIndex, or a SubIndex beyond the item's custom arrays returns false and changes nothing.
bool TFileListViewState::SetCellValue(int32_t AIndex, int32_t AColumnPosition,
                                      const std::string& AValue) {
  const TFileListViewColumnInfo* column = VisibleColumnInfo(AColumnPosition);
  if (!column || AIndex < 0 || Sz(AIndex) >= Items.size() || column->SubIndex < 0) return false;
  TFileListViewItem& item = Items[Sz(AIndex)];
  const size_t sub = Sz(column->SubIndex);
  if (column->ColumnType == flvColCustomStr) {
    if (sub >= item.CustomStrColumns.size()) return false;
    item.CustomStrColumns[sub] = AValue;
    return true;
  }
  if (column->ColumnType != flvColCustomInt || sub >= item.CustomIntColumns.size()) return false;
  // Read as the user may type it ("+42", "$2A"): a number when both fallbacks agree.
  const std::string text = Trim(AValue);
  // An unparsable text yields each default in turn. For example, "abc" gives 0 and then 1, so the
  // pair differs and the edit is rejected, while "0" gives 0 both times and is stored.
  const int32_t value = StrToIntDef(text, 0);
  if (value != StrToIntDef(text, 1)) return false;
  item.CustomIntColumns[sub] = value;
  return true;
}

std::string TFileListViewState::DropDownItemText(int32_t AItemIndex,
                                                 int32_t AColumnInfoIndex) const {
  // The result is empty for a column index or an item index that is out of range.
  if (AColumnInfoIndex < 0 || Sz(AColumnInfoIndex) >= ColumnInfos.size()) return {};
  const TStrArray& items = ColumnInfos[Sz(AColumnInfoIndex)].DropDownItems;
  return AItemIndex >= 0 && Sz(AItemIndex) < items.size() ? items[Sz(AItemIndex)] : std::string();
}

int32_t TFileListViewState::DropDownItemIndex(const std::string& AText,
                                              int32_t AColumnInfoIndex) const {
  // The match is exact, and with duplicate entries the first one wins. Text that is not in the
  // list, or an invalid column index, gives -1.
  if (AColumnInfoIndex < 0 || Sz(AColumnInfoIndex) >= ColumnInfos.size()) return -1;
  const TStrArray& items = ColumnInfos[Sz(AColumnInfoIndex)].DropDownItems;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == AText) return static_cast<int32_t>(i);
  return -1;
}
