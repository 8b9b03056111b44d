/*
 * Saves and loads the view's filter options, search folder, column order and visibility, and
 * column widths in one section of a settings document. Column kinds are stored as text keys, and
 * each column setting is a "key=value" piece, with pieces joined by '|'. A save with AOnlyChanges
 * writes only values that differ from the defaults a load with ADefaultIfNoKey falls back to, so
 * the two lists of defaults must match. Loading matches each piece to an offered column info by
 * kind and sub-index, appends the columns the text leaves out, and ends with one UpdateColumns
 * call.
 */
#include "filelistview/FileListSettings.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "filelistview/KelmFileListView.h"
#include "foundation/KelmDocINI.h"
#include "foundation/KelmTextFiles.h"
#include "settings/WindowPlacement.h"

namespace {

// Kinds flvColNone .. flvColStatus, in the order of the kinds.
constexpr std::array<const char*, flvColStatus + 1> kColumnKeys = {
    "none",
    "name",
    "ext",
    "type",
    "size",
    "date",
    "path",
    "folder",
    "numbering",
    "filecount_direct",
    "foldercount_direct",
    "filecount_all",
    "foldercount_all",
    "path_length",
    "folder_level",
    "folder_deepness",
    "volume_name",
    "date_modified",
    "date_accessed",
    "date_attrchanged",
    "text_encoding",
    "text_bom",
    "text_encodingwithbom",
    "text_linebreaktype",
    "text_linecount",
    "text_charcount",
    "text_wordcount",
    "text_firstchars",
    "image_width",
    "image_height",
    "image_aspectratio",
    "image_colordepth",
    "image_colorspace",
    "image_reshoriz",
    "image_resvert",
    "image_imgcount",
    "audio_artist",
    "audio_title",
    "audio_album",
    "audio_track",
    "audio_discnumber",
    "audio_duration",
    "audio_year",
    "audio_genre",
    "audio_comment",
    "audio_samplerate",
    "audio_bitrate",
    "audio_channels",
    "video_width",
    "video_height",
    "video_aspectratio",
    "video_duration",
    "video_fps",
    "video_bitrate",
    "document_author",
    "document_title",
    "document_pagecount",
    "attribute_hidden",
    "attribute_link",
    "checksum_md5",
    "checksum_crc32",
    "checksum_crc32b",
    "checksum_sha1",
    "checksum_sha224",
    "checksum_sha256",
    "checksum_sha384",
    "checksum_sha512",
    "combined_width",
    "combined_height",
    "combined_aspectratio",
    "combined_duration",
    "status",
};

struct TCustomKey {
  const char* Prefix;
  TFileListViewColumnType Kind;
};
constexpr std::array<TCustomKey, 3> kCustomKeys = {
    {{"str", flvColCustomStr}, {"int", flvColCustomInt}, {"dyn", flvColCustomDynamicContent}}};

// A whole decimal text (an optional minus, then digits only), never through the locale.
template <class TInt>
bool ParseWhole(std::string_view AText, TInt& AValue) {
  // Trailing characters are refused because ptr must reach end: "12px" fails. A leading '+' or a
  // value out of range for TInt also fails.
  if (AText.empty()) return false;
  const char* end = AText.data() + AText.size();
  const auto [ptr, ec] = std::from_chars(AText.data(), end, AValue);
  return ec == std::errc() && ptr == end;
}

// One "key=value" piece of "columns" or "columnwidths": the index of the
// column info its key names and the value; False for anything malformed.
bool ParseColumnPiece(const TFileListViewState& AState, const std::string& APiece,
                      int32_t& AInfoIndex, int64_t& AValue) {
  const size_t eq = APiece.find('=');
  if (eq == std::string::npos) return false;
  // The value is checked before the key. For "size=120", eq is 4 and the value text is "120".
  if (!ParseWhole(std::string_view(APiece).substr(eq + 1), AValue)) return false;
  TFileListViewColumnType kind = flvColNone;
  int32_t subIndex = 0;
  if (!KeyToColumnType(APiece.substr(0, eq), kind, subIndex)) return false;
  const auto& infos = AState.ColumnInfos;
  // The first column info with the same kind and sub-index is used, so a duplicate info is never
  // reached.
  for (size_t i = 0; i < infos.size(); ++i) {
    if (infos[i].ColumnType == kind && infos[i].SubIndex == subIndex) {
      AInfoIndex = static_cast<int32_t>(i);
      return true;
    }
  }
  return false;
}

TStrArray SplitPieces(const std::string& AValue) {
  TStrArray pieces;
  SplitText(pieces, "|", AValue);
  return pieces;
}

void AppendPiece(std::string& AText, const std::string& AKey, const std::string& AValue) {
  // The separator goes only between pieces, for example "name=1|size=0".
  if (!AText.empty()) AText += '|';
  AText += AKey;
  AText += '=';
  AText += AValue;
}

}  // namespace

std::string ColumnTypeToKey(TFileListViewColumnType AColumnType, int32_t ASubIndex) {
  // Fixed kinds index the table directly, so the order of kColumnKeys must match the order of the
  // enum values.
  if (AColumnType >= flvColNone && AColumnType <= flvColStatus) return kColumnKeys[AColumnType];
  for (const TCustomKey& k : kCustomKeys)
    if (k.Kind == AColumnType) return k.Prefix + std::to_string(ASubIndex);
  return "unknown";
}

bool KeyToColumnType(const std::string& AKey, TFileListViewColumnType& AColumnType,
                     int32_t& ASubIndex) {
  AColumnType = flvColNone;
  ASubIndex = 0;
  // Fixed keys are tried first, so a key such as "status" never reaches the prefix test.
  for (size_t k = 0; k < kColumnKeys.size(); ++k) {
    if (AKey == kColumnKeys[k]) {
      AColumnType = static_cast<TFileListViewColumnType>(k);
      return true;
    }
  }
  // A custom key needs at least one character after its three-character prefix, so "dyn" alone is
  // refused.
  if (AKey.size() <= 3) return false;
  int32_t number = 0;
  // The number is parsed before the prefix is checked. "strx" fails here, and "str-1" is accepted
  // with sub-index -1.
  if (!ParseWhole(std::string_view(AKey).substr(3), number)) return false;
  for (const TCustomKey& k : kCustomKeys) {
    if (AKey.compare(0, 3, k.Prefix) == 0) {
      AColumnType = k.Kind;
      ASubIndex = number;
      return true;
    }
  }
  return false;
}

// ==== Saving

void TFileListViewState::SaveSettings(TDocINI& ADocument, bool ASaveColumnWidths,
                                      const std::string& ASection, bool AOnlyChanges) {
  const std::string& sec = ASection;
  const TFileNameFilterObj& names = FileNameFilter;
  // With AOnlyChanges each key is written only when it differs from the default that loading uses.
  if (!AOnlyChanges || !names.FilterStr.empty())
    ADocument.WriteString(sec, "filter_name", names.FilterStr);
  if (!AOnlyChanges || !names.FilterStrMatchCase)
    ADocument.WriteBool(sec, "filter_name_matchcase", names.FilterStrMatchCase);
  if (!AOnlyChanges || names.FilterStrIsRegex)
    ADocument.WriteBool(sec, "filter_name_regex", names.FilterStrIsRegex);
  const std::string extensions = FileExtensionFilter.GetCurrentExtensionsText(",");
  if (!AOnlyChanges || !extensions.empty())
    ADocument.WriteString(sec, "filter_extension", extensions);
  // The file-type filter is written only while ShowFilterFileType is set, and loading reads it
  // only under the same condition.
  if (ShowFilterFileType && (!AOnlyChanges || FileExtensionFilter.FilterFileType() != "all"))
    ADocument.WriteString(sec, "filter_filetype", FileExtensionFilter.FilterFileType());
  if (ShowFilterOptOnlyTextFiles && (!AOnlyChanges || AddOnlyTextFiles != AddOnlyTextFilesDefault))
    ADocument.WriteBool(sec, "onlytextfiles", AddOnlyTextFiles);
  if (!AOnlyChanges || !SearchSubDirectories)
    ADocument.WriteBool(sec, "subdirectories", SearchSubDirectories);
  if (!AOnlyChanges || AddHiddenFiles) ADocument.WriteBool(sec, "hiddenfiles", AddHiddenFiles);
  if (!AOnlyChanges || ApplyFilterForSingleFiles)
    ADocument.WriteBool(sec, "filtersinglefiles", ApplyFilterForSingleFiles);
  // The folder the view was made with is its default as much as an empty one.
  if (!AOnlyChanges || (!LastFolder.empty() && LastFolder != ProgramLastFolder()))
    ADocument.WriteString(sec, "initialdir_search", LastFolder);

  if (AllowColumnCustomization && !ColumnOrder.empty()) {
    // Runs before the Visible flags below are read, the same step loading takes.
    MarkVisibleColumns();
    std::string columns;
    for (int32_t i : ColumnOrder) {
      // Order entries outside ColumnInfos are skipped, not written.
      if (i < 0 || static_cast<size_t>(i) >= ColumnInfos.size()) continue;
      const TFileListViewColumnInfo& info = ColumnInfos[static_cast<size_t>(i)];
      AppendPiece(columns, ColumnTypeToKey(info.ColumnType, info.SubIndex),
                  info.Visible ? "1" : "0");
    }
    ADocument.WriteString(sec, "columns", columns);
  }

  if (ASaveColumnWidths) {
    // Only widths that differ from DefaultWidth are written. If none differ, the "columnwidths"
    // key is not written.
    StoreColumnWidths();
    std::string widths;
    for (const TFileListViewColumnInfo& info : ColumnInfos)
      if (info.Width != info.DefaultWidth)
        AppendPiece(widths, ColumnTypeToKey(info.ColumnType, info.SubIndex),
                    std::to_string(info.Width));
    if (!widths.empty()) ADocument.WriteString(sec, "columnwidths", widths);
  }
}

// ==== Loading

void TFileListViewState::LoadSettings(const TDocINI& ADocument, const std::string& ASection,
                                      bool ADefaultIfNoKey, bool AScaleWidths,
                                      int32_t APixelsPerInch) {
  const std::string& sec = ASection;
  // When set, a missing key resets the value to its default. When clear, a missing key leaves the
  // current value as it is.
  const bool d = ADefaultIfNoKey;
  TFileNameFilterObj& names = FileNameFilter;
  const std::string name = ADocument.ReadString(sec, "filter_name", d ? "" : names.FilterStr);
  const bool regex =
      ADocument.ReadBool(sec, "filter_name_regex", d ? false : names.FilterStrIsRegex);
  const bool matchCase =
      ADocument.ReadBool(sec, "filter_name_matchcase", d ? true : names.FilterStrMatchCase);
  // The three name-filter values are read first and then applied together in one call.
  names.SetFilter(name, regex, matchCase);

  FileExtensionFilter.SetCurrentExtensions(ADocument.ReadString(
      sec, "filter_extension", d ? "" : FileExtensionFilter.GetCurrentExtensionsText(",")));

  SearchSubDirectories = ADocument.ReadBool(sec, "subdirectories", d ? true : SearchSubDirectories);
  AddHiddenFiles = ADocument.ReadBool(sec, "hiddenfiles", d ? false : AddHiddenFiles);
  ApplyFilterForSingleFiles =
      ADocument.ReadBool(sec, "filtersinglefiles", d ? false : ApplyFilterForSingleFiles);

  std::string folder;
  if (ADocument.TryReadString(sec, "initialdir_search", folder)) {
    // A stored folder that is empty or not an existing folder leaves LastFolder unchanged, even
    // when defaults are wanted.
    if (!folder.empty() && PathIsFolder(folder)) LastFolder = folder;
  } else if (d) {
    // The default an only-changes save leaves out.
    LastFolder = ProgramLastFolder();
  }

  if (ShowFilterOptOnlyTextFiles)
    AddOnlyTextFiles =
        ADocument.ReadBool(sec, "onlytextfiles", d ? AddOnlyTextFilesDefault : AddOnlyTextFiles);
  if (ShowFilterFileType)
    FileExtensionFilter.SetFilterFileType(ADocument.ReadString(
        sec, "filter_filetype", d ? "all" : FileExtensionFilter.FilterFileType()));

  bool columnsTaken = false;
  std::string value;
  if (AllowColumnCustomization && ADocument.TryReadString(sec, "columns", value) &&
      !value.empty()) {
    // Visible as shown now: the columns the file leaves out keep their state.
    MarkVisibleColumns();
    TFileListViewColumnVisInfoArray order;
    // Marks the column infos already placed in the new order, so that each one appears only once.
    std::vector<bool> taken(ColumnInfos.size(), false);
    for (const std::string& piece : SplitPieces(value)) {
      int32_t i = -1;
      int64_t shown = 0;
      // Malformed pieces and keys that match no column info are skipped without notice.
      if (!ParseColumnPiece(*this, piece, i, shown)) continue;
      // A column named twice keeps its first place.
      if (!ColumnInfos[static_cast<size_t>(i)].Offered || taken[static_cast<size_t>(i)]) continue;
      taken[static_cast<size_t>(i)] = true;
      // Only the value 1 counts as visible; any other number, 2 for example, stores the column as
      // hidden.
      order.push_back({i, shown == 1});
      columnsTaken = true;
    }
    // Appends each offered column the text did not name, keeping its current Visible flag.
    auto appendRest = [&](int32_t AIndex) {
      if (AIndex < 0 || static_cast<size_t>(AIndex) >= ColumnInfos.size()) return;
      const TFileListViewColumnInfo& info = ColumnInfos[static_cast<size_t>(AIndex)];
      if (!info.Offered || taken[static_cast<size_t>(AIndex)]) return;
      taken[static_cast<size_t>(AIndex)] = true;
      order.push_back({AIndex, info.Visible});
    };
    // If no piece was accepted, the column order and visibility stay untouched.
    if (columnsTaken) {
      // The columns left out keep their current relative order first; infos missing from
      // ColumnOrder follow in index order.
      for (int32_t i : ColumnOrder) appendRest(i);
      for (size_t i = 0; i < ColumnInfos.size(); ++i) appendRest(static_cast<int32_t>(i));
      SetColumnVisInfo(order, false, true);
    }
  }

  bool widthChanged = false;
  if (ADocument.TryReadString(sec, "columnwidths", value) && !value.empty()) {
    for (const std::string& piece : SplitPieces(value)) {
      int32_t i = -1;
      int64_t width = 0;
      // Negative widths are skipped. A width of 25000 is cut to FileListMaxStoredColumnWidth
      // (10000) before scaling.
      if (!ParseColumnPiece(*this, piece, i, width) || width < 0) continue;
      const int32_t capped =
          static_cast<int32_t>(std::min<int64_t>(width, FileListMaxStoredColumnWidth));
      ColumnInfos[static_cast<size_t>(i)].Width =
          ScaleStoredSize(capped, !AScaleWidths, APixelsPerInch);
      widthChanged = true;
    }
  }

  // Changed columns get the full update; when only widths changed, the smaller update is made;
  // with neither, nothing is updated.
  if (columnsTaken)
    UpdateColumns(true, true, true);
  else if (widthChanged)
    UpdateColumns(false, true, false);
}
