/*
 * Builds lists of the view's file types and extensions and a plain-text summary of the list. A
 * creator picks its grouping: 1 gives totals only, 2 one group per file type, 3 one group per
 * extension text; 0 asks DetectGrouping to choose. Calculate puts every item in its group and adds
 * count, size, duration and text counts, then sums the groups into totals. With Sort set, the
 * groups are first created in the order the view's sorted type or extension lists give.
 * BuildReport reads the groups and totals, so it needs Calculate to have run first, and writes
 * either a list of totals or a table with one row per group.
 */
#include "filelistview/FileListStatistics.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "filelistview/KelmFileListView.h"
// After the view's header: it names the other DefaultColumnCategoryName.
#include "filelistview/FileListRoutines.h"
#include "foundation/KelmBasic.h"
#include "foundation/KelmFileExtensions.h"

namespace {

// Short cast for indexing vectors with the view's int32_t values.
size_t Sz(int32_t AIndex) {
  return static_cast<size_t>(AIndex);
}

// Widths count bytes, padding counts characters: a non-ASCII text gets more room than
// it fills, and every cell of a column the same number of characters.
size_t WidthOf(std::initializer_list<const std::string*> ATexts) {
  size_t w = 0;
  for (const std::string* t : ATexts) w = std::max(w, t->size());
  return w;
}

// Pads to AWidth characters. Example: "Größe" is 7 bytes but 5 characters, so with a width of 7 it
// gets 2 spaces.
std::string PadAfter(const std::string& AText, size_t AWidth) {
  const size_t chars = UTF8Length(AText);
  return AText + std::string(AWidth > chars ? AWidth - chars : 0, ' ');
}

// Spaces go before the text, so the number columns line up on the right.
std::string PadBefore(const std::string& AText, size_t AWidth) {
  return PadLeft(AText, " ", static_cast<int32_t>(AWidth));
}

}  // namespace

// ==== The view's lists of types

void TFileListViewState::CollectExtensions(TStrArray& AList, bool ASort) const {
  // Extensions in order of first appearance, each once; ASort sorts them afterwards.
  AList.clear();
  std::unordered_set<std::string> seen;
  for (const TFileListViewItem& item : Items)
    if (seen.insert(item.TypeStr).second) AList.push_back(item.TypeStr);
  if (ASort) SortStrArray(AList);
}

void TFileListViewState::CollectFileTypes(TIntStrArray& AList, bool ASort) const {
  AList.clear();
  // Known types are tracked in a flag table; a type outside that range is looked for in the list
  // built so far.
  std::vector<bool> seen(FileListFileTypeCount, false);
  bool others = false;
  for (const TFileListViewItem& item : Items) {
    const int32_t t = item.FileType;
    // When sorting, FileTypeOther is held back so it can be added after the sort; unsorted it
    // keeps its place of first appearance.
    if (ASort && t == FileTypeOther) {
      others = true;
      continue;
    }
    if (t >= 0 && t < FileListFileTypeCount) {
      if (seen[Sz(t)]) continue;
      seen[Sz(t)] = true;
    } else if (std::any_of(AList.begin(), AList.end(), [&](const auto& p) { return p.first == t; })) {
      continue;
    }
    AList.emplace_back(t, TypeText(t, true));
  }
  if (!ASort) return;
  SortIntStrArray(AList);
  // "Others" goes last, whatever its caption sorts to.
  if (others) AList.emplace_back(FileTypeOther, TypeText(FileTypeOther, true));
}

std::string TFileListViewState::FormatDurationText(double ASeconds) const {
  return FormatTotalDuration(ASeconds, IsColumnVisible(flvColCombinedDuration),
                             IsColumnVisible(flvColAudioDuration),
                             IsColumnVisible(flvColVideoDuration), DisplayOptions);
}

// ==== The creator

TFileListViewListInfoCreator::TFileListViewListInfoCreator(TFileListViewState* AFileListView,
                                                           int32_t AGrouping)
    : FileListView(AFileListView) {
  // A grouping of 0 means it is chosen from the items.
  Grouping = AGrouping == 0 ? DetectGrouping() : AGrouping;
}

int32_t TFileListViewListInfoCreator::DetectGrouping() const {
  // An empty list has no first item to compare with: a summary of zeros.
  if (!FileListView || FileListView->Items.size() <= 1) return 1;
  const TFileListViewItems& items = FileListView->Items;
  const TFileListViewItem& first = items.front();
  // Types differ: one group per type. Same type but different extensions: one group per extension.
  // Example: three items that are all images, with extensions jpg and png, give 3.
  if (std::any_of(items.begin(), items.end(),
                  [&](const TFileListViewItem& AItem) { return AItem.FileType != first.FileType; }))
    return 2;
  if (std::any_of(items.begin(), items.end(),
                  [&](const TFileListViewItem& AItem) { return AItem.TypeStr != first.TypeStr; }))
    return 3;
  return 1;
}

// GroupIndex and GroupData grow together, so a group's index is the same in both.
int32_t TFileListViewListInfoCreator::AddGroup(int32_t AKey, const std::string& AText) {
  GroupIndex.push_back({AKey, AText});
  GroupData.emplace_back();
  return static_cast<int32_t>(GroupIndex.size() - 1);
}

void TFileListViewListInfoCreator::Calculate() {
  if (!FileListView) return;
  const TFileListViewState& view = *FileListView;
  const bool byText = Grouping == 3;
  // The first group of each key or text, so that a long list does not search the groups.
  std::map<int32_t, int32_t> byKey;
  std::map<std::string, int32_t> byTypeText;
  // emplace keeps the first group when a key or text appears twice.
  for (size_t g = 0; g < GroupIndex.size(); ++g) {
    byKey.emplace(GroupIndex[g].Key, static_cast<int32_t>(g));
    byTypeText.emplace(GroupIndex[g].Text, static_cast<int32_t>(g));
  }
  // Grouping by text files every group under key 0; grouping by type files every group under an
  // empty text. Unseen keys make a new group, so without Sort the groups follow the order of first
  // appearance.
  const auto groupOf = [&](int32_t AKey, const std::string& AText) {
    if (byText) {
      const auto it = byTypeText.find(AText);
      if (it != byTypeText.end()) return it->second;
      const int32_t g = AddGroup(0, AText);
      byTypeText.emplace(AText, g);
      return g;
    }
    const auto it = byKey.find(AKey);
    if (it != byKey.end()) return it->second;
    const int32_t g = AddGroup(AKey, "");
    byKey.emplace(AKey, g);
    return g;
  };
  // Groups are made here in sorted order, with Others last for types, before any item is counted.
  if (Sort) {
    if (byText) {
      TStrArray texts;
      view.CollectExtensions(texts, true);
      for (const std::string& t : texts) groupOf(0, t);
    } else {
      TIntStrArray types;
      view.CollectFileTypes(types, true);
      for (const auto& t : types) groupOf(t.first, "");
    }
  }
  // Records not read yet hold zeros.
  for (const TFileListViewItem& item : view.Items) {
    // Audio and video durations are both added to the group's duration; text counts come from the
    // text record.
    TFileListViewListInfoDataRec& data = GroupData[Sz(groupOf(item.FileType, item.TypeStr))];
    ++data.Count;
    data.Size += item.Size;
    if (const auto* audio = FileListInfoAt(view.AudioInfos, item.AudioInfoIndex))
      data.Duration += audio->Duration;
    if (const auto* video = FileListInfoAt(view.VideoInfos, item.VideoInfoIndex))
      data.Duration += video->Duration;
    if (const auto* text = FileListInfoAt(view.TextInfos, item.TextInfoIndex)) {
      data.Lines += text->Lines;
      data.Chars += text->Chars;
      data.Words += text->Words;
    }
  }
  // Totals are added to, not assigned, so they hold the list's sums when they start from zero.
  for (const TFileListViewListInfoDataRec& data : GroupData) {
    TotalCount += data.Count;
    TotalSize += data.Size;
    TotalDuration += data.Duration;
    TotalLines += data.Lines;
    TotalChars += data.Chars;
    TotalWords += data.Words;
  }
}

void TFileListViewListInfoCreator::BuildReport(std::string& AText) const {
  AText.clear();
  if (!FileListView) return;
  const TFileListViewState& view = *FileListView;
  // Groupings 2 and 3 give a table; with no groups a table report is left empty.
  const bool table = Grouping == 2 || Grouping == 3;
  if (table && GroupIndex.empty()) return;
  const auto caption = [&](TFileListViewColumnType AKind) -> const std::string& {
    return view.ColumnKindCaptions[Sz(AKind)].Caption;
  };
  const std::string& sizeCaption = caption(flvColSize);
  const std::string& durationCaption = caption(flvColAudioDuration);
  const std::string& linesCaption = caption(flvColTextLineCount);
  const std::string& charsCaption = caption(flvColTextCharCount);
  const std::string& wordsCaption = caption(flvColTextWordCount);
  // The duration and text columns appear only when their totals are above zero.
  const bool showDuration = TotalDuration > 0;
  const bool showText = TotalChars > 0;
  const auto sizeText = [&](int64_t ASize) { return FileListSizeText(ASize, view.DisplayOptions); };
  const std::string totalSize = sizeText(TotalSize);
  const std::string totalDuration = showDuration ? view.FormatDurationText(TotalDuration) : "";
  const std::string totalLines = std::to_string(TotalLines);
  const std::string totalChars = std::to_string(TotalChars);
  const std::string totalWords = std::to_string(TotalWords);

  if (!table) {
    // Without a table: one line per figure, captions padded to the widest caption's byte count and
    // followed by two spaces.
    std::vector<std::pair<const std::string*, std::string>> rows = {
        {&view.StrRes.StrFiles, std::to_string(TotalCount)}, {&sizeCaption, totalSize}};
    if (showDuration) rows.push_back({&durationCaption, totalDuration});
    if (showText) {
      rows.push_back({&linesCaption, totalLines});
      rows.push_back({&charsCaption, totalChars});
      rows.push_back({&wordsCaption, totalWords});
    }
    size_t width = 0;
    for (const auto& r : rows) width = std::max(width, r.first->size());
    for (const auto& r : rows) AText += PadAfter(*r.first, width) + "  " + r.second + "\n";
    return;
  }

  // One cell list per line: label, count, size, then the shown further columns.
  const std::string& labelCaption = caption(Grouping == 2 ? flvColType : flvColExt);
  std::vector<std::string> labels, sizes;
  for (size_t g = 0; g < GroupIndex.size(); ++g) {
    labels.push_back(Grouping == 2 ? view.TypeText(GroupIndex[g].Key, true) : GroupIndex[g].Text);
    sizes.push_back(sizeText(GroupData[g].Size));
  }
  const std::string totalCount = std::to_string(TotalCount);
  // Each width covers its caption, the total and, for label and size, every group's text.
  size_t labelWidth = WidthOf({&labelCaption, &view.StrRes.StrTotal});
  for (const std::string& l : labels) labelWidth = std::max(labelWidth, l.size());
  size_t sizeWidth = WidthOf({&sizeCaption, &totalSize});
  for (const std::string& s : sizes) sizeWidth = std::max(sizeWidth, s.size());
  const size_t countWidth = WidthOf({&view.StrRes.StrNumber, &totalCount});
  const size_t durationWidth = WidthOf({&durationCaption, &totalDuration});
  const size_t linesWidth = WidthOf({&linesCaption, &totalLines});
  const size_t charsWidth = WidthOf({&charsCaption, &totalChars});
  const size_t wordsWidth = WidthOf({&wordsCaption, &totalWords});

  const auto line = [&](const std::string& ALabel, const std::string& ACount,
                        const std::string& ASize, const std::string& ADuration,
                        const std::string& ALines, const std::string& AChars,
                        const std::string& AWords) {
    // Each cell is followed by two spaces; the last two are cut off after the optional columns are
    // added.
    std::string l = PadAfter(ALabel, labelWidth) + "  " + PadBefore(ACount, countWidth) + "  " +
                    PadBefore(ASize, sizeWidth) + "  ";
    if (showDuration) l += PadBefore(ADuration, durationWidth) + "  ";
    if (showText)
      l += PadBefore(ALines, linesWidth) + "  " + PadBefore(AChars, charsWidth) + "  " +
           PadBefore(AWords, wordsWidth) + "  ";
    l.resize(l.size() - 2);
    return l;
  };
  const std::string header = line(labelCaption, view.StrRes.StrNumber, sizeCaption,
                                  durationCaption, linesCaption, charsCaption, wordsCaption);
  // The rule is as many characters long as the header.
  const std::string rule(UTF8Length(header), '=');
  AText = header + "\n" + rule + "\n";
  for (size_t g = 0; g < GroupIndex.size(); ++g) {
    const TFileListViewListInfoDataRec& d = GroupData[g];
    AText += line(labels[g], std::to_string(d.Count), sizes[g],
                  showDuration ? view.FormatDurationText(d.Duration) : "",
                  std::to_string(d.Lines), std::to_string(d.Chars), std::to_string(d.Words)) +
             "\n";
  }
  // The total row comes after a second rule and, unlike the group rows, ends without a newline.
  AText += rule + "\n" +
           line(view.StrRes.StrTotal, totalCount, totalSize, totalDuration, totalLines, totalChars,
                totalWords);
}
