/*
 * Decides which items the view shows while its filter is on. Each enabled record of a tested kind
 * becomes a matcher once; FileListFilteredIndices runs every item through the matchers and keeps
 * the indices any of them accepts, and the view stores them in FilteredIndices.
 * FileListFilterValue picks the text a record tests, so the matcher never deals with columns. The
 * view methods bump FFilterChanges on each change, and while RemovingItems is set they only hold
 * the wanted state.
 */
#include "filelistview/FileListFilter.h"

#include "filelistview/KelmFileListView.h"
#include "foundation/KelmBasic.h"
#include "foundation/RegExprUtils.h"

const std::string* FileListFilterValue(const TFileListViewItem& AItem,
                                       const TFileListViewAudioInfos& AAudioInfos,
                                       TFileListViewColumnType AKind) {
  // The path needs no audio record, so it is answered before the lookup.
  if (AKind == flvColPath) return &AItem.FileName;
  // audio is null when FileListInfoAt finds no record for the item's AudioInfoIndex; every audio
  // kind then yields nullptr, which Matches counts as no match.
  const TFileListViewAudioInfo* audio = FileListInfoAt(AAudioInfos, AItem.AudioInfoIndex);
  switch (AKind) {
    case flvColAudioArtist:
      return audio ? &audio->Artist : nullptr;
    case flvColAudioTitle:
      return audio ? &audio->Title : nullptr;
    case flvColAudioAlbum:
      return audio ? &audio->Album : nullptr;
    case flvColAudioYear:
      return audio ? &audio->Year : nullptr;
    case flvColAudioGenre:
      return audio ? &audio->Genre : nullptr;
    case flvColAudioComment:
      return audio ? &audio->Comment : nullptr;
    default:
      return nullptr;
  }
}

TFileListViewFilterMatcher::TFileListViewFilterMatcher(const TFileListViewFilterRec& ARec)
    : FRec(ARec) {
  const TFileListViewColumnType k = ARec.ColumnType;
  // The mode is not checked here: a record with an unknown mode is still active, and Matches then
  // accepts every item that has the value.
  FActive =
      ARec.Disabled == 0 && (k == flvColPath || k == flvColAudioArtist || k == flvColAudioTitle ||
                             k == flvColAudioAlbum || k == flvColAudioYear ||
                             k == flvColAudioGenre || k == flvColAudioComment);
  if (!FActive) return;
  if (ARec.MatchMode == 3)
    // Upper-casing the pattern would turn \d, \w, \s and \b into their
    // opposites: the engine ignores case on the pattern as written instead.
    FExpr = std::make_unique<TRegExprWholeMatch>(ARec.FilterText, !ARec.IgnoreCase);
  else
    FText = ARec.IgnoreCase ? UTF8UpperCase(ARec.FilterText) : ARec.FilterText;
}

// Defined here, where TRegExprWholeMatch is complete, because the unique_ptr member cannot be
// destroyed or move-assigned over a type only declared in the header.
TFileListViewFilterMatcher::~TFileListViewFilterMatcher() = default;
TFileListViewFilterMatcher::TFileListViewFilterMatcher(TFileListViewFilterMatcher&&) noexcept =
    default;
TFileListViewFilterMatcher& TFileListViewFilterMatcher::operator=(
    TFileListViewFilterMatcher&&) noexcept = default;

bool TFileListViewFilterMatcher::Matches(const TFileListViewItem& AItem,
                                         const TFileListViewAudioInfos& AAudioInfos) {
  if (!FActive) return false;
  const std::string* value = FileListFilterValue(AItem, AAudioInfos, FRec.ColumnType);
  if (!value) return false;
  const int32_t mode = FRec.MatchMode;
  // FExpr is built exactly when the record is active with mode 3, and FRec is the copy the
  // constructor saw, so it is set whenever this branch runs.
  if (mode == 3) {
    try {
      return FExpr->Matches(*value);
    } catch (...) {
      return false;  // an expression the engine gives up on matches nothing
    }
  }
  if (mode < 0 || mode > 3) return true;
  // The value is upper-cased per call, FText only once; without IgnoreCase no copy is made.
  const std::string upper = FRec.IgnoreCase ? UTF8UpperCase(*value) : std::string();
  const std::string& v = FRec.IgnoreCase ? upper : *value;
  // With an empty FText, modes 1 and 2 accept every value and mode 0 only an empty one.
  switch (mode) {
    case 0:
      return v == FText;
    case 1:
      return v.find(FText) != std::string::npos;
    default:
      return v.starts_with(FText);
  }
}

TIntArray FileListFilteredIndices(const TFileListViewItems& AItems,
                                  const TFileListViewAudioInfos& AAudioInfos,
                                  const TFileListViewFilterArray& AFilters) {
  std::vector<TFileListViewFilterMatcher> matchers;
  for (const TFileListViewFilterRec& rec : AFilters) {
    TFileListViewFilterMatcher m(rec);
    if (m.Active()) matchers.push_back(std::move(m));
  }
  TIntArray result;
  // With no active record the result is empty, not the whole item list.
  if (matchers.empty()) return result;
  for (size_t i = 0; i < AItems.size(); ++i)
    for (TFileListViewFilterMatcher& m : matchers)
      if (m.Matches(AItems[i], AAudioInfos)) {
        result.push_back(static_cast<int32_t>(i));
        // One match is enough: the break keeps each index once and skips the remaining matchers.
        break;
      }
  return result;
}

// ==== The view's filter

void TFileListViewState::FilterItems() {
  FilteredIndices = FileListFilteredIndices(Items, AudioInfos, Filters);
  ++FFilterChanges;
}

void TFileListViewState::HoldFilterChange(bool AFilterOn) {
  FFilterOnHeld = AFilterOn;
  ++FFilterChanges;
}

bool TFileListViewState::SetFilterOn(bool AValue) {
  if (AValue == FilterOn()) return true;
  // The removal's loop goes on over the rows it began with; its end filters anew.
  if (RemovingItems) {
    // Only FFilterOnHeld changes, so the rows the running removal goes over stay as they were.
    HoldFilterChange(AValue);
    return true;
  }
  // The shown rows are taken before the switch so RowsChanged can compare them with those after
  // it.
  const TIntArray shown = ShownItems();
  FFilterOn = AValue;
  if (AValue)
    FilterItems();
  else
    ++FFilterChanges;
  return RowsChanged(shown, {});
}

bool TFileListViewState::ApplyFilter() {
  if (RemovingItems) {
    HoldFilterChange(FilterOn());
    return true;
  }
  // With the filter off, the shown rows do not depend on FilteredIndices: no snapshot is taken and
  // the result is true, though the indices are still recomputed.
  const TIntArray shown = FFilterOn ? ShownItems() : TIntArray();
  FilterItems();
  return !FFilterOn || RowsChanged(shown, {});
}
