// The row filter of the file list view: records that name a value of an item
// (its path or an audio text), a text and a way of matching. While FilterOn is
// set the list shows only the items that one of the records matches.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "filelistview/KelmFileListViewTypes.h"

class TRegExprWholeMatch;

struct TFileListViewFilterRec {
  // flvColPath (the item's FileName) or one of the audio texts
  // flvColAudioArtist, Title, Album, Year, Genre, Comment; any other kind never matches.
  TFileListViewColumnType ColumnType = flvColNone;
  std::string FilterText;
  // 0 equal, 1 contains, 2 starts with, 3 regular expression over the whole
  // value; any other mode matches without a test.
  int32_t MatchMode = 0;
  bool IgnoreCase = false;
  int32_t Disabled = 0;  // non-zero: the record never matches
};
using TFileListViewFilterArray = std::vector<TFileListViewFilterRec>;

// One record prepared for many items: the upper-cased text and the compiled
// expression are made once. Not for two threads at once (the expression keeps
// its match state).
class TFileListViewFilterMatcher {
 public:
  explicit TFileListViewFilterMatcher(const TFileListViewFilterRec& ARec);
  ~TFileListViewFilterMatcher();
  TFileListViewFilterMatcher(TFileListViewFilterMatcher&&) noexcept;
  TFileListViewFilterMatcher& operator=(TFileListViewFilterMatcher&&) noexcept;

  // Whether the record can match any item at all (enabled, a tested kind).
  bool Active() const { return FActive; }
  // The record matches the item (AAudioInfos: the view's audio information).
  bool Matches(const TFileListViewItem& AItem, const TFileListViewAudioInfos& AAudioInfos);

 private:
  TFileListViewFilterRec FRec;
  bool FActive = false;
  std::string FText;  // upper-cased with IgnoreCase (modes 0-2)
  std::unique_ptr<TRegExprWholeMatch> FExpr;
};

// The value a record of kind AKind tests, nullptr when the item has none
// (a kind that is not tested, or an audio kind without audio information).
const std::string* FileListFilterValue(const TFileListViewItem& AItem,
                                       const TFileListViewAudioInfos& AAudioInfos,
                                       TFileListViewColumnType AKind);

// The item indices, in list order, that at least one record matches.
TIntArray FileListFilteredIndices(const TFileListViewItems& AItems,
                                  const TFileListViewAudioInfos& AAudioInfos,
                                  const TFileListViewFilterArray& AFilters);
