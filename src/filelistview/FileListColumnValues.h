// What each column kind reads for one item, in one table that the sort keys, the
// cell texts and the editing texts share: a field of the item or of one of its
// information records, the kind of key it sorts by, and what stands in for it when
// the item has no such record.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "filelistview/FileListSorting.h"
#include "filelistview/KelmFileListViewTypes.h"

class TFileListViewState;

// Where a column kind reads: the item, the view that holds its information records,
// and the column's sub-index (custom kinds).
struct TFileListColumnSource {
  const TFileListViewState& State;
  const TFileListViewItem& Item;
  int32_t SubIndex;
};

// One kind's value for one item: a number, a real, or a text that lies in the item,
// its record or Made. Not copied, as Text may point into Made.
struct TFileListColumnValue {
  int64_t Int = 0;
  double Real = 0;
  const std::string* Text = nullptr;
  std::string Made;

  TFileListColumnValue() = default;
  TFileListColumnValue(const TFileListColumnValue&) = delete;
  TFileListColumnValue& operator=(const TFileListColumnValue&) = delete;

  void Set(const std::string& AText) { Text = &AText; }
  void Set(double AValue) { Real = AValue; }
  template <class T>
  requires std::is_integral_v<T> || std::is_enum_v<T>
  void Set(T AValue) { Int = static_cast<int64_t>(AValue); }
  void SetMade(std::string AText) {
    Made = std::move(AText);
    Text = &Made;
  }
};

// Reads a kind's value; False when the item has no record of the kind it reads.
using TFileListColumnReadFunc = bool (*)(const TFileListColumnSource& ASource,
                                         TFileListColumnValue& AValue);

// The row of one column kind.
struct TFileListColumnRead {
  TFileListViewColumnType Kind;
  TFileListViewSortKeyKind Key;
  // nullptr where the kind has no stored value (numbering, dynamic content).
  TFileListColumnReadFunc Read;
  int64_t MissingKey;       // a number key without the record (text keys are empty, reals 0)
  const char* MissingText;  // the cell without the record
  bool UpperCaseKey;        // text keys compare in upper case
};

// The row of AKind; outside flvColName .. flvColCustomDynamicContent a row that
// sorts by nothing and reads nothing.
const TFileListColumnRead& FileListColumnRead(TFileListViewColumnType AKind);

// A value shown as it is: its text, or its number in decimal.
std::string FileListPlainText(const TFileListColumnValue& AValue);
