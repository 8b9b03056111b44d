#include "filelistview/FileListSorting.h"

#include <string_view>
#include <utility>

#include "filelistview/FileListColumnValues.h"
#include "filelistview/KelmFileListView.h"
#include "foundation/KelmBasic.h"
#include "foundation/QuickSort.h"

TFileListViewSortKeyKind FileListSortKeyKind(TFileListViewColumnType AColumnType) {
  return FileListColumnRead(AColumnType).Key;
}

TFileListViewSortKeyKind SetFileListSortKey(const TFileListViewState& AState,
                                            TFileListViewItem& AItem,
                                            TFileListViewColumnType AColumnType, int32_t ASubIndex,
                                            const std::string& ADynamicContent) {
  const TFileListColumnRead& column = FileListColumnRead(AColumnType);
  TFileListColumnValue value;
  const bool found = column.Read && column.Read({AState, AItem, ASubIndex}, value);
  switch (column.Key) {
    case flvSortKeyInt:
      AItem.SortInt = found ? value.Int : column.MissingKey;
      break;
    case flvSortKeyReal:
      AItem.SortFloat = found ? value.Real : 0;
      break;
    case flvSortKeyText: {
      static const std::string missing;
      const std::string& text = AColumnType == flvColCustomDynamicContent ? ADynamicContent
                                : found                                   ? *value.Text
                                                                          : missing;
      if (AColumnType == flvColType)
        // "Others" after every named group in ascending order.
        AItem.SortText = AItem.FileType == 13 ? "1" : "0" + text;
      else if (column.UpperCaseKey)
        AItem.SortText = UTF8UpperCase(text);
      else
        AItem.SortText = text;
      break;
    }
    default:
      break;
  }
  return column.Key;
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

std::vector<int32_t> FileListItemPlaces(const std::vector<int32_t>& AOrder) {
  std::vector<int32_t> placeOf(AOrder.size(), -1);
  for (size_t to = 0; to < AOrder.size(); ++to)
    if (AOrder[to] >= 0 && static_cast<size_t>(AOrder[to]) < placeOf.size())
      placeOf[static_cast<size_t>(AOrder[to])] = static_cast<int32_t>(to);
  return placeOf;
}

void TFileListViewState::FollowItemPlaces(const TIntArray& APlaceOf) {
  for (int32_t& index : RecentlyAdded)
    if (index >= 0 && static_cast<size_t>(index) < APlaceOf.size())
      index = APlaceOf[static_cast<size_t>(index)];
  FollowItems([&APlaceOf](int32_t AIndex) {
    return static_cast<size_t>(AIndex) < APlaceOf.size() ? APlaceOf[static_cast<size_t>(AIndex)]
                                                         : -1;
  });
}

TFileListViewState::TFollowedItems::TFollowedItems(TFileListViewState& AView, TIntArray AIndices)
    : Indices(std::move(AIndices)), FView(AView), FLife(AView.FLife) {
  FView.FFollowedItems.push_back(this);
}

TFileListViewState::TFollowedItems::~TFollowedItems() {
  // A handler may have destroyed the view, and the list with it.
  if (FLife.expired()) return;
  std::erase(FView.FFollowedItems, this);
}

void TFileListViewState::FollowItems(const std::function<int32_t(int32_t AIndex)>& AMoved) {
  for (TFollowedItems* followed : FFollowedItems) {
    for (int32_t& index : followed->Indices)
      if (index >= 0) index = AMoved(index);
    ++followed->Moves;
  }
}

void TFileListViewState::SortByColumn(TFileListViewColumnType AColumnType, int32_t ASubIndex,
                                      bool ADescending) {
  // Events run inside a folder search's refresh, a removal's loop and a drop, which hold
  // the items' places (a sort there would make them act on other files).
  if (ItemsHeldInPlace()) return;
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
  ItemsMoving();
  TFileListViewSortKeyKind keyKind = flvSortKeyNone;
  for (size_t i = 0; i < Items.size(); ++i) {
    keyKind = SetFileListSortKey(*this, Items[i], AColumnType, ASubIndex,
                                 i < contents.size() ? contents[i] : std::string("?"));
    if (SortStable) Items[i].SortIndex = static_cast<int32_t>(i);
  }
  std::vector<int32_t> order = FileListSortOrder(Items, keyKind, ADescending, SortStable);
  // The rows follow their items from here to the end of the filter applied again: one
  // change of rows.
  const TIntArray shown = ShownItems();
  const TIntArray placeOf = FileListItemPlaces(order);
  FollowItemPlaces(placeOf);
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
  if (FFilterOn) FilterItems();
  if (!RowsChanged(shown, placeOf)) return;
  RaiseEvent(OnSortingDone);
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
