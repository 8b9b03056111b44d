// Sorting the file list view's items by the value of one column kind: one key
// per item computed into its scratch fields, a quicksort in either direction
// over the keys, and a pass that gives runs of equal keys their previous order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "filelistview/KelmFileListViewTypes.h"

class TFileListViewState;

enum TFileListViewSortKeyKind : int32_t {
  flvSortKeyNone,
  flvSortKeyInt,   // SortInt
  flvSortKeyText,  // SortText
  flvSortKeyReal,  // SortFloat
  flvSortKeyPos    // SortIndex, the position before the sort
};

// The kind of key a column kind sorts by; none outside flvColName .. flvColCustomDynamicContent.
TFileListViewSortKeyKind FileListSortKeyKind(TFileListViewColumnType AColumnType);

// Writes the key of the column kind into the item's scratch field and returns
// its kind. Values come from the item and the view's information arrays; a
// missing record gives -1, 0 or the empty text. flvColCustomDynamicContent
// takes ADynamicContent (what the view's event returned), upper-cased.
TFileListViewSortKeyKind SetFileListSortKey(const TFileListViewState& AState,
                                            TFileListViewItem& AItem,
                                            TFileListViewColumnType AColumnType, int32_t ASubIndex,
                                            const std::string& ADynamicContent = "?");

// Real keys come from untrusted files: NaN sorts before every number and
// equal to every NaN, so comparisons stay a strict weak order.
inline bool SortRealLess(double A, double B) {
  if (A != A) return B == B;
  return B == B && A < B;
}
inline bool SortRealEqual(double A, double B) {
  return (A != A) ? (B != B) : A == B;
}

// The order of the items after a sort by their keys (of AKeyKind, already in
// the items): entry p is the index of the item that goes to position p. With
// AStable runs of equal keys keep their order of SortIndex.
std::vector<int32_t> FileListSortOrder(const TFileListViewItems& AItems,
                                       TFileListViewSortKeyKind AKeyKind, bool ADescending,
                                       bool AStable);

// Where each item goes when the items take the places AOrder gives: entry i is the new
// place of item i (-1 for an item AOrder does not name).
std::vector<int32_t> FileListItemPlaces(const std::vector<int32_t>& AOrder);
