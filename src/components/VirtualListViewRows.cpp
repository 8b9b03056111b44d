// The rows of the list view and everything done to them that needs no
// widget: adding, columns, cell texts, sorting, filtering, deleting and
// moving by line, and the stored two-dimensional form.
#include <algorithm>

#include "components/VirtualListView.h"
#include "foundation/QStringConv.h"
#include "foundation/QuickSort.h"

namespace {

// A plain cast: callers rule out negatives first, because a negative value would become a very
// large size and defeat the range checks that follow.
size_t Sz(int32_t AValue) { return static_cast<size_t>(AValue); }

// Decimal text of an integer, through the default format with no options; used for IDs, Data and
// integer cells wherever raw text is wanted.
std::string Dec(int64_t AValue) { return FormatVirtualListInt(AValue, vlvFormatDefault, {}); }

}  // namespace

int32_t VirtualListLineToRow(bool AFilterOn, const TIntArray& AFilteredIndexes, int32_t ALine) {
  if (AFilterOn && ALine >= 0 && Sz(ALine) < AFilteredIndexes.size())
    return AFilteredIndexes[Sz(ALine)];
  return ALine;
}

// ==== Rows

void TVirtualListRows::SetItemLimit(int32_t AValue) {
  // Negatives become 0. Raising the limit leaves the rows alone, and setting the value it already
  // has returns at once, even when more rows are there.
  AValue = std::max(AValue, 0);
  if (AValue == FItemLimit) return;
  FItemLimit = AValue;
  // Only a lower limit cuts rows. Example: 5 rows and limit 3 drop rows 3 and 4;
  // RenumberFilteredIndexes with no mask then drops every filtered index that is 3 or more.
  if (AValue < GetItemCount()) {
    VirtualItems.resize(Sz(AValue));
    RenumberFilteredIndexes();
    UpdateItemCount();
  }
}

// An empty row with no events. Inside BeginUpdate the recount waits for EndUpdate.
int32_t TVirtualListRows::NewItem(int32_t AID, bool AAsFirst) {
  const int32_t index = InsertRow(AID, AAsFirst);
  if (!FUpdating) UpdateItemCount();
  return index;
}

// Every row gets StrColumnCount strings and IntColumnCount zeros, so each slot a column names
// exists. At the front the index is 0; at the end it is the old count.
int32_t TVirtualListRows::InsertRow(int32_t AID, bool AAsFirst) {
  TVirtualListViewItem item;
  item.ID = AID;
  item.StrValues.assign(Sz(StrColumnCount), std::string());
  item.IntValues.assign(Sz(IntColumnCount), 0);
  int32_t index = 0;
  if (AAsFirst) {
    VirtualItems.insert(VirtualItems.begin(), std::move(item));
    // Every shown row moved one down; the new one stays unseen until filtered.
    for (int32_t& r : FilteredIndexes) ++r;
    // Row numbers shifted, so the cached line of each row must be rebuilt. An append needs no
    // rebuild: the new row lies past the cache, and LineOfRow answers -1 for it, which is right
    // while it is unfiltered.
    FilteredIndexesChanged();
  } else {
    index = GetItemCount();
    VirtualItems.push_back(std::move(item));
  }
  return index;
}

namespace {

// The leading values, as many as the row has slots for.
void CopyValues(TVirtualListViewItem& ARow, const TStrArray& AStrValues,
                const TIntArray& AIntValues) {
  // Extra values are dropped and missing ones leave the slot as it was. Example: a row with 3
  // string slots given 5 values takes the first 3; given 2 values, slot 2 keeps its text.
  const size_t ns = std::min(AStrValues.size(), ARow.StrValues.size());
  std::copy_n(AStrValues.begin(), ns, ARow.StrValues.begin());
  const size_t ni = std::min(AIntValues.size(), ARow.IntValues.size());
  std::copy_n(AIntValues.begin(), ni, ARow.IntValues.begin());
}

}  // namespace

void TVirtualListRows::FireAdded(int32_t AIndex) {
  // Inside an update nothing fires here, and the base EndUpdate only recounts, so rows added then
  // raise no OnAddingDone or OnChange from this class.
  if (FUpdating) return;
  UpdateItemCount();
  // The handler gets a one-element array holding the new row's index.
  if (OnAddingDone) OnAddingDone(FSender, TIntArray{AIndex});
  Fire(OnChange);
}

int32_t TVirtualListRows::AddItem(int32_t AID, const TStrArray& AStrValues,
                                  const TIntArray& AIntValues, bool AAsFirst) {
  // The same as AddItemWithData with Data 0.
  return AddItemWithData(AID, 0, AStrValues, AIntValues, AAsFirst);
}

int32_t TVirtualListRows::AddItemWithData(int32_t AID, int32_t AData, const TStrArray& AStrValues,
                                          const TIntArray& AIntValues, bool AAsFirst) {
  // The count update waits for the values: the events come once, at the end.
  const int32_t index = InsertRow(AID, AAsFirst);
  // The reference is taken only after the insert, because inserting can reallocate VirtualItems.
  TVirtualListViewItem& row = VirtualItems[Sz(index)];
  row.Data = AData;
  CopyValues(row, AStrValues, AIntValues);
  FireAdded(index);
  return index;
}

int32_t TVirtualListRows::AddItemTexts(bool AChecked, int32_t AID, const std::string& AText1,
                                       const std::string& AText2, const std::string& AText3,
                                       const std::string& AText4, const std::string& AText5,
                                       const std::string& AText6) {
  // Only a recount follows, never OnAddingDone or OnChange; the row is checked or not as asked.
  const int32_t index = InsertRow(AID, false);
  TVirtualListViewItem& row = VirtualItems[Sz(index)];
  row.Checked = AChecked;
  // Texts equal to NoValueMarker are skipped and leave the slot empty. A text beyond
  // StrColumnCount grows this row alone; StrColumnCount is not raised. Example: AddItemTexts(true,
  // 7, "a", "b") fills slots 0 and 1 only.
  auto put = [&row](size_t i, const std::string& s) {
    if (s == NoValueMarker) return;
    if (row.StrValues.size() <= i) row.StrValues.resize(i + 1);
    row.StrValues[i] = s;
  };
  put(0, AText1);
  put(1, AText2);
  put(2, AText3);
  // Texts 5 and 6 count only when text 4 is given.
  if (AText4 != NoValueMarker) {
    put(3, AText4);
    put(4, AText5);
    put(5, AText6);
  }
  if (!FUpdating) UpdateItemCount();
  return index;
}

bool TVirtualListRows::SetItemValues(int32_t AIndex, const TStrArray& AStrValues,
                                     const TIntArray& AIntValues) {
  // An index outside the rows changes nothing and fires no event.
  if (!IsRow(AIndex)) return false;
  CopyValues(VirtualItems[Sz(AIndex)], AStrValues, AIntValues);
  // Only the repaint waits for an update; OnReplacingDone and OnChange fire even inside
  // BeginUpdate.
  if (!FUpdating) Repaint();
  if (OnReplacingDone) OnReplacingDone(FSender, AIndex);
  Fire(OnChange);
  return true;
}

int32_t TVirtualListRows::SetItemByID(int32_t AID, const TStrArray& AStrValues,
                                      const TIntArray& AIntValues, bool AAddIfMissing) {
  // The first row carrying the ID is replaced. The result is that row's index, the new row's index
  // when one was added, or -1.
  const int32_t index = IndexOfID(AID);
  if (index >= 0) {
    SetItemValues(index, AStrValues, AIntValues);
    return index;
  }
  return AAddIfMissing ? AddItem(AID, AStrValues, AIntValues, false) : -1;
}

void TVirtualListRows::ClearItems() {
  // Recounts like ClearItemsSilently, then also reports the deletion and the change.
  ClearItemsSilently();
  Fire(OnDeletionDone);
  Fire(OnChange);
}

void TVirtualListRows::ClearItemsSilently() {
  VirtualItems.clear();
  // With no rows left, every filtered index is dropped.
  RenumberFilteredIndexes();
  UpdateItemCount();
}

int32_t TVirtualListRows::IndexOfID(int32_t AID) const {
  // A linear scan; when IDs repeat, the lowest row wins.
  for (size_t i = 0; i < VirtualItems.size(); ++i)
    if (VirtualItems[i].ID == AID) return static_cast<int32_t>(i);
  return -1;
}

int32_t TVirtualListRows::GetFreeID(int32_t AMinimum) const {
  // One above the largest ID, never below AMinimum. The sum is done in 64 bits so top + 1 cannot
  // overflow, and the result is held to INT32_MAX. Example: IDs {3,10,-2} give 11 with minimum 5,
  // and 20 with minimum 20.
  if (VirtualItems.empty()) return AMinimum;
  int64_t top = VirtualItems[0].ID;
  for (const TVirtualListViewItem& row : VirtualItems) top = std::max<int64_t>(top, row.ID);
  return static_cast<int32_t>(std::max<int64_t>(AMinimum, std::min<int64_t>(top + 1, INT32_MAX)));
}

int32_t TVirtualListRows::GetRowIndex(int32_t AItem) const {
  // The upper end is not checked here; callers such as LineRows test the result with IsRow.
  if (AItem < 0) return -1;
  return VirtualListLineToRow(FFilterOn, FilteredIndexes, AItem);
}

int32_t TVirtualListRows::LineCount() const {
  return FFilterOn ? static_cast<int32_t>(FilteredIndexes.size()) : GetItemCount();
}

int32_t TVirtualListRows::LineOfRow(int32_t ARow) const {
  if (!FFilterOn) return ARow;
  if (!FRowLinesValid) {
    // Backwards, so that a row listed twice maps to its first line.
    FRowLines.assign(VirtualItems.size(), -1);
    for (size_t line = FilteredIndexes.size(); line-- > 0;)
      if (IsRow(FilteredIndexes[line])) FRowLines[Sz(FilteredIndexes[line])] = static_cast<int32_t>(line);
    FRowLinesValid = true;
  }
  return ARow >= 0 && Sz(ARow) < FRowLines.size() ? FRowLines[Sz(ARow)] : -1;
}

void TVirtualListRows::RenumberFilteredIndexes(const std::vector<bool>& ARemoved) {
  // Example: mask {F,T,F,T} marks rows 1 and 3 gone, so newIndex becomes {0,-1,1,-1}, kept 2 and
  // removed 2. Filtered {0,1,2,5}: 0 stays 0, 1 goes, 2 becomes 1, and 5 lies past the mask and
  // becomes 3. The result is {0,1,3} when 4 rows remain.
  TIntArray newIndex(ARemoved.size(), -1);
  int32_t kept = 0;
  for (size_t r = 0; r < ARemoved.size(); ++r)
    if (!ARemoved[r]) newIndex[r] = kept++;
  const int32_t removed = static_cast<int32_t>(ARemoved.size()) - kept;
  size_t out = 0;
  // Compacts in place; out never passes the entry being read, so nothing unread is overwritten.
  for (const int32_t r : FilteredIndexes) {
    const int32_t n = r < 0 ? -1 : Sz(r) < newIndex.size() ? newIndex[Sz(r)] : r - removed;
    // Negative indexes, removed rows and indexes at or past the row count are dropped, so every
    // index kept names a row.
    if (n >= 0 && n < GetItemCount()) FilteredIndexes[out++] = n;
  }
  FilteredIndexes.resize(out);
  FilteredIndexesChanged();
}

// A flag, not a counter: the first EndUpdate ends any number of nested BeginUpdate calls.
void TVirtualListRows::BeginUpdate() { FUpdating = true; }

void TVirtualListRows::EndUpdate() {
  FUpdating = false;
  // Recounts even when nothing changed during the update.
  UpdateItemCount();
}

// ==== Columns

int32_t TVirtualListRows::FindColumnInfo(TVirtualListViewColumnType AColumnType,
                                         int32_t AValueIndex, bool AAdd) {
  // A match needs both the type and the value index; the first match wins. When one is added, only
  // those two fields are set and the rest keep their defaults.
  for (size_t i = 0; i < FColumnInfos.size(); ++i)
    if (FColumnInfos[i].ColumnType == AColumnType && FColumnInfos[i].ValueIndex == AValueIndex)
      return static_cast<int32_t>(i);
  if (!AAdd) return -1;
  TVirtualListViewColumnInfo info;
  info.ColumnType = AColumnType;
  info.ValueIndex = AValueIndex;
  FColumnInfos.push_back(std::move(info));
  return static_cast<int32_t>(FColumnInfos.size() - 1);
}

int32_t TVirtualListRows::SetColumnInfo(TVirtualListViewColumnType AColumnType,
                                        int32_t AValueIndex, const std::string& ACaption,
                                        int32_t AWidth, int32_t ATag, TAlignment AAlignment,
                                        TVirtualListViewEditType AEditType,
                                        TVirtualListViewFormatType AFormatType,
                                        const TStrArray& AOptions) {
  // A column added twice for the same value shares one info, and the later call's settings
  // overwrite the earlier ones for every position showing it.
  const int32_t index = FindColumnInfo(AColumnType, AValueIndex, true);
  TVirtualListViewColumnInfo& c = FColumnInfos[Sz(index)];
  c.ColumnType = AColumnType;
  c.Alignment = AAlignment;
  c.Caption = ACaption;
  c.Width = AWidth;
  c.Tag = ATag;
  c.ValueIndex = AValueIndex;
  c.EditType = AEditType;
  c.FormatType = AFormatType;
  // For an integer column the list is kept whole, and a cell's value is its index. For a dynamic
  // string column a non-empty list leaves the stored options as they were.
  if (AOptions.empty()) {
    c.Options.clear();
  } else if (AColumnType == vlvColCustomInt) {
    c.Options = AOptions;
  } else if (AColumnType == vlvColCustomStr) {
    c.OptionMap.Items.clear();
    c.Options.clear();
    // Each "key=value" is split at the first '=' and both sides are trimmed; text with no '=' is
    // its own key. Example: "A = Apple" maps A to Apple, and "Pear" maps Pear to Pear.
    for (const std::string& option : AOptions) {
      const size_t eq = option.find('=');
      std::string key = option, value = option;
      if (eq != std::string::npos) {
        key = Trim(std::string_view(option).substr(0, eq));
        value = Trim(std::string_view(option).substr(eq + 1));
      }
      c.Options.push_back(value);
      c.OptionMap.Add(key, value);
    }
  }
  return index;
}

int32_t TVirtualListRows::AddColumn(TVirtualListViewColumnType AColumnType, int32_t AValueIndex,
                                    const std::string& ACaption, int32_t AWidth, int32_t ATag,
                                    TAlignment AAlignment, TVirtualListViewEditType AEditType,
                                    TVirtualListViewFormatType AFormatType,
                                    const TStrArray& AOptions) {
  // Rejected columns return -1 and change nothing. Otherwise the result is the new visible
  // position, not the info index.
  if (AColumnType == vlvColNone || AValueIndex < 0) return -1;
  const int32_t info = SetColumnInfo(AColumnType, AValueIndex, ACaption, AWidth, ATag, AAlignment,
                                     AEditType, AFormatType, AOptions);
  ColumnOrder.push_back(info);
  // Every row grows to hold the column's slot. Dynamic string columns use string slots too.
  if (AColumnType == vlvColCustomInt)
    EnsureIntColumnCount(AValueIndex + 1);
  else
    EnsureStrColumnCount(AValueIndex + 1);
  const int32_t position = ColumnCount() - 1;
  // Lets the view add a header section for the new position.
  ColumnAdded(position);
  return position;
}

bool TVirtualListRows::GetColumnSource(int32_t APosition, TVirtualListViewColumnType& AColumnType,
                                       int32_t& AValueIndex) const {
  const TVirtualListViewColumnInfo* c = ColumnAt(APosition);
  // On failure the outputs still get defaults: vlvColNone and 0.
  AColumnType = c ? c->ColumnType : vlvColNone;
  AValueIndex = c ? c->ValueIndex : 0;
  return c != nullptr;
}

const TVirtualListViewColumnInfo* TVirtualListRows::ColumnAt(int32_t APosition) const {
  // Both levels are checked: ColumnOrder is public, so an entry can name an info index that does
  // not exist.
  if (APosition < 0 || APosition >= ColumnCount()) return nullptr;
  const int32_t info = ColumnOrder[Sz(APosition)];
  if (info < 0 || Sz(info) >= FColumnInfos.size()) return nullptr;
  return &FColumnInfos[Sz(info)];
}

void TVirtualListRows::EnsureStrColumnCount(int32_t N) {
  // Only grows: a smaller N is ignored, while 0 clears the slots of every row. New slots are empty
  // strings.
  if (N == 0) {
    StrColumnCount = 0;
    for (TVirtualListViewItem& row : VirtualItems) row.StrValues.clear();
  } else if (StrColumnCount < N) {
    StrColumnCount = N;
    for (TVirtualListViewItem& row : VirtualItems) row.StrValues.resize(Sz(N));
  }
}

void TVirtualListRows::EnsureIntColumnCount(int32_t N) {
  // As for strings; new integer slots start at 0.
  if (N == 0) {
    IntColumnCount = 0;
    for (TVirtualListViewItem& row : VirtualItems) row.IntValues.clear();
  } else if (IntColumnCount < N) {
    IntColumnCount = N;
    for (TVirtualListViewItem& row : VirtualItems) row.IntValues.resize(Sz(N), 0);
  }
}

void TVirtualListRows::SetColumnCaption(TVirtualListViewColumnType AColumnType,
                                        int32_t AValueIndex, const std::string& ACaption) {
  // Has no effect when no info of that type and index exists. One info can be shown at several
  // positions, and all of them take the new caption.
  const int32_t index = FindColumnInfo(AColumnType, AValueIndex, false);
  if (index < 0) return;
  FColumnInfos[Sz(index)].Caption = ACaption;
  ApplyColumnCaptions();
}

void TVirtualListRows::ClearAll() {
  // Drops rows, filter indexes and columns without events. StrColumnCount and IntColumnCount stay
  // as they were, so rows added later still get that many slots.
  VirtualItems.clear();
  FilteredIndexes.clear();
  FilteredIndexesChanged();
  ColumnOrder.clear();
  FColumnInfos.clear();
  UpdateItemCount();
}

std::string TVirtualListRows::CellDisplayText(int32_t ARow, int32_t APosition) {
  // Formatted text, as painted: empty for a missing column, row or slot, and for a column of no
  // known type.
  const TVirtualListViewColumnInfo* c = ColumnAt(APosition);
  if (!c || !IsRow(ARow)) return {};
  TVirtualListViewItem& row = VirtualItems[Sz(ARow)];
  const size_t v = Sz(c->ValueIndex);
  switch (c->ColumnType) {
    case vlvColCustomStr:
      return v < row.StrValues.size() ? FormatVirtualListStr(row.StrValues[v], c->FormatType,
                                                             c->OptionMap)
                                      : std::string();
    case vlvColCustomInt:
      return v < row.IntValues.size() ? FormatVirtualListInt(row.IntValues[v], c->FormatType,
                                                             c->Options)
                                      : std::string();
    case vlvColCustomStrDynamic: {
      // Starts from the stored text; the handler may replace both it and the row's ID.
      std::string content = v < row.StrValues.size() ? row.StrValues[v] : std::string();
      if (OnFetchDynamicStrColumnContent) {
        // Copied before the call, since a handler that adds columns can move FColumnInfos and
        // leave c pointing at freed memory.
        const int32_t valueIndex = c->ValueIndex;
        const TVirtualListViewFormatType format = c->FormatType;
        int32_t id = row.ID;
        OnFetchDynamicStrColumnContent(FSender, ARow, valueIndex, id, content);
        // The handler may have changed the rows; look the row up again.
        if (IsRow(ARow)) VirtualItems[Sz(ARow)].ID = id;
        // Fetched again for the option map; if the position went away, the text is formatted with
        // an empty map.
        c = ColumnAt(APosition);
        return FormatVirtualListStr(content, format, c ? c->OptionMap : TKeyValueArrayObj());
      }
      return FormatVirtualListStr(content, c->FormatType, c->OptionMap);
    }
    default:
      return {};
  }
}

// ==== Cell texts and options

std::string TVirtualListRows::GetCellText(int32_t ARow, int32_t APosition) const {
  // Raw stored text with no format applied: integers come out in decimal, a missing slot gives
  // empty text, and an unknown column type gives "?".
  const TVirtualListViewColumnInfo* c = ColumnAt(APosition);
  if (!c) return {};
  if (!IsRow(ARow)) return {};
  const TVirtualListViewItem& row = VirtualItems[Sz(ARow)];
  const size_t v = Sz(c->ValueIndex);
  switch (c->ColumnType) {
    case vlvColCustomStr:
    case vlvColCustomStrDynamic:
      return v < row.StrValues.size() ? row.StrValues[v] : std::string();
    case vlvColCustomInt:
      return v < row.IntValues.size() ? Dec(row.IntValues[v]) : std::string();
    default:
      return "?";
  }
}

// Writes the raw value without repainting or firing events. It returns false for a missing column,
// row or slot.
bool TVirtualListRows::SetCellText(int32_t ARow, int32_t APosition, const std::string& AText) {
  const TVirtualListViewColumnInfo* c = ColumnAt(APosition);
  if (!c || !IsRow(ARow)) return false;
  TVirtualListViewItem& row = VirtualItems[Sz(ARow)];
  const size_t v = Sz(c->ValueIndex);
  switch (c->ColumnType) {
    case vlvColCustomStr:
    case vlvColCustomStrDynamic:
      if (v >= row.StrValues.size()) return false;
      row.StrValues[v] = AText;
      return true;
    case vlvColCustomInt: {
      // Rows hold 64-bit values, so every value they hold can be typed back.
      int64_t value = 0;
      // Example: " 42 " stores 42, while "4x" stores nothing and returns false.
      if (v >= row.IntValues.size() || !TryStrToInt64(Trim(AText), value)) return false;
      row.IntValues[v] = value;
      return true;
    }
    default:
      return false;
  }
}

std::string TVirtualListRows::OptionTextForInt(int64_t AValue, int32_t AColumnInfo,
                                               bool AStripKey) const {
  // The value is used as an index into the column's Options. A bad info index or an out-of-range
  // value falls back to decimal. Example: with options {"0=Off","1=On"}, value 1 gives "On" when
  // the key is stripped and "1=On" when it is not; value 5 gives "5".
  if (AColumnInfo < 0 || Sz(AColumnInfo) >= FColumnInfos.size()) return Dec(AValue);
  const TStrArray& options = FColumnInfos[Sz(AColumnInfo)].Options;
  if (AValue < 0 || static_cast<uint64_t>(AValue) >= options.size()) return Dec(AValue);
  const std::string& text = options[static_cast<size_t>(AValue)];
  const size_t eq = text.find('=');
  return AStripKey && eq != std::string::npos ? text.substr(eq + 1) : text;
}

std::string TVirtualListRows::OptionTextForStr(const std::string& AKey, int32_t AColumnInfo) const {
  // A bad info index gives the key back. Otherwise the key is passed as the fallback text for the
  // map lookup.
  if (AColumnInfo < 0 || Sz(AColumnInfo) >= FColumnInfos.size()) return AKey;
  std::string text;
  FColumnInfos[Sz(AColumnInfo)].OptionMap.TryGetValue(AKey, text, AKey);
  return text;
}

int32_t TVirtualListRows::OptionIndexOfText(const std::string& AText, int32_t AColumnInfo) const {
  // Compares whole entries exactly and returns the first match. For integer options held as
  // "0=Off", the text "Off" finds nothing.
  if (AColumnInfo < 0 || Sz(AColumnInfo) >= FColumnInfos.size()) return -1;
  const TStrArray& options = FColumnInfos[Sz(AColumnInfo)].Options;
  const auto it = std::find(options.begin(), options.end(), AText);
  return it == options.end() ? -1 : static_cast<int32_t>(it - options.begin());
}

std::string TVirtualListRows::OptionKeyOfText(const std::string& AText, int32_t AColumnInfo) const {
  // A reverse lookup in the column's map, with NoValueMarker both as the answer for a bad info
  // index and as the fallback.
  if (AColumnInfo < 0 || Sz(AColumnInfo) >= FColumnInfos.size()) return NoValueMarker;
  return FColumnInfos[Sz(AColumnInfo)].OptionMap.GetKeyByValue(AText, NoValueMarker);
}

// ==== Sorting and filtering

void TVirtualListRows::SortAscending(TVirtualListViewColumnType AColumnType, int32_t AValueIndex) {
  Sort(AColumnType, AValueIndex, false);
}

void TVirtualListRows::SortDescending(TVirtualListViewColumnType AColumnType, int32_t AValueIndex) {
  Sort(AColumnType, AValueIndex, true);
}

void TVirtualListRows::Sort(TVirtualListViewColumnType AColumnType, int32_t AValueIndex,
                            bool ADescending) {
  // Fewer than two rows or a negative value index: nothing moves and no event fires.
  if (GetItemCount() < 2 || AValueIndex < 0) return;
  const size_t v = Sz(AValueIndex);
  // String keys are uppercased through QString before the byte-wise comparison; a missing slot
  // sorts as empty text or 0.
  if (AColumnType == vlvColCustomStr) {
    for (TVirtualListViewItem& row : VirtualItems)
      row.SortText = v < row.StrValues.size()
                         ? FromQString(ToQString(row.StrValues[v]).toUpper())
                         : std::string();
  } else if (AColumnType == vlvColCustomInt) {
    for (TVirtualListViewItem& row : VirtualItems)
      row.SortInt = v < row.IntValues.size() ? row.IntValues[v] : 0;
  } else {
    // Returns without events, for dynamic columns and for any other type.
    return;  // dynamic columns do not sort
  }
  // The fixed rows at the end, within what there is.
  const int32_t fixed = std::clamp(FixedRowsBottom, 0, GetItemCount());
  const auto end = VirtualItems.end() - fixed;
  const bool text = AColumnType == vlvColCustomStr;
  auto less = [text, ADescending](const TVirtualListViewItem& a, const TVirtualListViewItem& b) {
    // Descending swaps the operands, so the order stays strict and equal keys compare as equal.
    if (text) return ADescending ? b.SortText < a.SortText : a.SortText < b.SortText;
    return ADescending ? b.SortInt < a.SortInt : a.SortInt < b.SortInt;
  };
  if (SortStable) {
    // Each row is numbered, the fixed rows included, before the sort moves them.
    for (size_t i = 0; i < VirtualItems.size(); ++i) VirtualItems[i].OrigPos = static_cast<int32_t>(i);
    // Equal keys keep their order, without the quicksort's worst case.
    std::stable_sort(VirtualItems.begin(), end, less);
  } else {
    // The bounds are inclusive; with every row fixed, the last index passed is -1.
    QuickSortRange(VirtualItems, 0, static_cast<int64_t>(end - VirtualItems.begin()) - 1, less);
  }
  // FilteredIndexes name rows by number, and the sort moved them, so the filter runs again.
  if (FFilterOn)
    ApplyFilter();
  else
    Repaint();
  Fire(OnSortingDone);
  Fire(OnChange);
}

TVirtualListFilterResult TestVirtualListFilter(const TVirtualListViewFilterRec& AFilter,
                                               const TVirtualListViewItem& ARow) {
  // The max with 0 keeps the cast from wrapping; the negative check right below still decides.
  const size_t v = Sz(std::max(AFilter.ValueIndex, 0));
  if (AFilter.ValueIndex < 0) return vlfNotApplicable;
  bool holds = false;
  // The record's Kind and ColumnType must agree: 0 with a string column, 1 with an integer column.
  // Any other mix is not applicable.
  if (AFilter.Kind == 0 && AFilter.ColumnType == vlvColCustomStr) {
    // A row lacking the slot is not judged, so this record never hides it.
    if (v >= ARow.StrValues.size()) return vlfNotApplicable;
    const std::string& value = ARow.StrValues[v];
    switch (AFilter.Operator) {
      // Comparisons are exact and case-sensitive. Example: "contains ab" holds for "cabd" and
      // fails for "xyz".
      case 0: holds = value == AFilter.Text; break;
      case 1: holds = value != AFilter.Text; break;
      // An empty text is found nowhere and begins nothing.
      case 2: holds = !AFilter.Text.empty() && value.find(AFilter.Text) != std::string::npos; break;
      case 3: holds = !AFilter.Text.empty() && value.starts_with(AFilter.Text); break;
      default: return vlfNotApplicable;
    }
  } else if (AFilter.Kind == 1 && AFilter.ColumnType == vlvColCustomInt) {
    if (v >= ARow.IntValues.size()) return vlfNotApplicable;
    const int64_t value = ARow.IntValues[v];
    switch (AFilter.Operator) {
      // IntValue is widened to 64 bits to match the stored values.
      case 0: holds = value == int64_t{AFilter.IntValue}; break;
      case 1: holds = value != int64_t{AFilter.IntValue}; break;
      default: return vlfNotApplicable;
    }
  } else {
    return vlfNotApplicable;
  }
  return holds ? vlfHolds : vlfFails;
}

void TVirtualListRows::ApplyFilter() {
  // While suspended, the old FilteredIndexes stay as they are.
  if (FilterSuspended) return;
  FilteredIndexes.clear();
  // Rows are tested in row order, so FilteredIndexes come out ascending. Records that do not apply
  // are ignored, and with no records every row shows.
  for (size_t r = 0; r < VirtualItems.size(); ++r) {
    bool shown = true;
    for (const TVirtualListViewFilterRec& f : Filters)
      if (TestVirtualListFilter(f, VirtualItems[r]) == vlfFails) {
        shown = false;
        break;
      }
    if (shown) FilteredIndexes.push_back(static_cast<int32_t>(r));
  }
  FilteredIndexesChanged();
  // The indexes are rebuilt even while the filter is off, but the line count only changes while it
  // is on.
  if (FFilterOn) UpdateItemCount();
}

void TVirtualListRows::SetFilterOn(bool AValue) {
  if (AValue == FFilterOn) return;
  FFilterOn = AValue;
  // Switching the filter on rebuilds the indexes. Switching it off keeps them and only recounts,
  // since the lines then show every row.
  if (AValue)
    ApplyFilter();
  else
    UpdateItemCount();
}

// ==== Deleting and moving by line

TIntArray TVirtualListRows::LineRows() const {
  // The row of each line, in line order; entries that name no row are left out.
  TIntArray rows;
  const int32_t lines = LineCount();
  rows.reserve(Sz(std::max(lines, 0)));
  for (int32_t line = 0; line < lines; ++line) {
    const int32_t r = GetRowIndex(line);
    if (IsRow(r)) rows.push_back(r);
  }
  return rows;
}

void TVirtualListRows::DeleteLines(const std::vector<bool>& AToGo) {
  const TIntArray lineRows = LineRows();
  const int32_t rowsBefore = GetItemCount();
  // The mask is sized to the rows as they were before any handler ran.
  std::vector<bool> remove(VirtualItems.size(), false);
  // Set once a handler asks for its answer to apply to all; every later line then takes that
  // answer without being asked.
  bool remembered = false, rememberedAnswer = true;
  for (size_t line = 0; line < lineRows.size() && line < AToGo.size(); ++line) {
    if (!AToGo[line]) continue;
    const int32_t r = lineRows[line];
    // With no handler, every marked line goes.
    bool canDelete = true;
    if (OnDeleteItem) {
      if (remembered) {
        canDelete = rememberedAnswer;
      } else {
        bool applyToAll = false;
        // The handler gets the line, the row and that row's ID.
        OnDeleteItem(FSender, static_cast<int32_t>(line), r, VirtualItems[Sz(r)].ID, canDelete,
                     applyToAll);
        // The owner changed the rows: the lines no longer name the rows they
        // did, so no more questions and nothing further goes.
        if (GetItemCount() != rowsBefore) break;
        if (applyToAll) {
          remembered = true;
          rememberedAnswer = canDelete;
        }
      }
    }
    // A row shown on two lines is simply marked twice.
    if (canDelete) remove[Sz(r)] = true;
  }
  // Rows an owner added while asked lie past the mask and stay.
  size_t kept = 0;
  // Keeps the remaining rows in their order, moving each at most once.
  for (size_t r = 0; r < VirtualItems.size(); ++r)
    if (r >= remove.size() || !remove[r]) {
      if (kept != r) VirtualItems[kept] = std::move(VirtualItems[r]);
      ++kept;
    }
  VirtualItems.resize(kept);
  // The rows still shown stay shown; nothing is filtered again.
  RenumberFilteredIndexes(remove);
  ClearLineSelection();
  UpdateItemCount();
  Fire(OnDeletionDone);
  Fire(OnChange);
}

TIntArray VirtualListDropOrder(const std::vector<bool>& ASelected, int32_t ATargetLine) {
  const int32_t n = static_cast<int32_t>(ASelected.size());
  TIntArray staying, moving;
  int32_t before = 0;
  // A target of -1, or one past the last line, means the end.
  const int32_t target = ATargetLine < 0 || ATargetLine >= n ? n : ATargetLine;
  for (int32_t i = 0; i < n; ++i) {
    if (ASelected[Sz(i)]) {
      moving.push_back(i);
      if (i < target) ++before;
    } else {
      staying.push_back(i);
    }
  }
  const int32_t m = static_cast<int32_t>(moving.size());
  int32_t p = target == n ? n - m : (before <= 1 ? target : target - (before - 1));
  // A target with a selected line before it and none unselected after it
  // would put the moving rows past the end.
  p = std::clamp(p, 0, n - m);
  // p never exceeds staying's size once clamped, so the iterator stays in range.
  TIntArray order(staying.begin(), staying.begin() + p);
  order.insert(order.end(), moving.begin(), moving.end());
  order.insert(order.end(), staying.begin() + p, staying.end());
  return order;
}

void TVirtualListRows::RearrangeLines(const std::vector<bool>& ASelected, int32_t ATargetLine) {
  const TIntArray lineRows = LineRows();
  // The mask is padded or cut to the number of lines.
  std::vector<bool> selected(ASelected);
  selected.resize(lineRows.size(), false);
  const TIntArray order = VirtualListDropOrder(selected, ATargetLine);
  // The shown rows trade places among their own slots; hidden rows stay.
  TVirtualListViewItems moved;
  moved.reserve(order.size());
  // The order holds each line once, so every slot emptied here is filled again below.
  for (int32_t line : order) moved.push_back(std::move(VirtualItems[Sz(lineRows[Sz(line)])]));
  for (size_t k = 0; k < moved.size(); ++k) VirtualItems[Sz(lineRows[k])] = std::move(moved[k]);
  ClearLineSelection();
  // Rows changed numbers, so the filter runs again to rebuild the lines.
  if (FFilterOn)
    ApplyFilter();
  else
    UpdateItemCount();
  Fire(OnRearrangingDone);
  Fire(OnChange);
}

// ==== Stored rows

void TVirtualListRows::SaveToStrArray2D(TStrArray2D& AArray, bool AWithIDAndData,
                                        bool AWithChecked, bool AWithCaptions) const {
  // Each line is [ID, Data] [Checked "1"/"0"], then StrColumnCount strings, then IntColumnCount
  // integers in decimal. All rows are saved in row order, hidden ones too. Example: with ID/Data
  // and checks, 2 strings and 1 integer, w is 6 and a row gives {"7","0","1","a","b","5"}.
  const size_t k = (AWithIDAndData ? 2 : 0) + (AWithChecked ? 1 : 0);
  const size_t w = k + Sz(StrColumnCount) + Sz(IntColumnCount);
  AArray.clear();
  AArray.reserve(VirtualItems.size() + (AWithCaptions ? 1 : 0));
  // The caption of visible position p goes in cell k + p; cells no position reaches stay empty.
  if (AWithCaptions) {
    TStrArray captions(w);
    // A column shown twice has more positions than the line has cells.
    for (int32_t p = 0; p < ColumnCount() && k + Sz(p) < w; ++p)
      if (const TVirtualListViewColumnInfo* c = ColumnAt(p)) captions[k + Sz(p)] = c->Caption;
    AArray.push_back(std::move(captions));
  }
  for (const TVirtualListViewItem& row : VirtualItems) {
    TStrArray line;
    line.reserve(w);
    if (AWithIDAndData) {
      line.push_back(Dec(row.ID));
      line.push_back(Dec(row.Data));
    }
    if (AWithChecked) line.push_back(row.Checked ? "1" : "0");
    for (size_t i = 0; i < Sz(StrColumnCount); ++i)
      line.push_back(i < row.StrValues.size() ? row.StrValues[i] : std::string());
    for (size_t i = 0; i < Sz(IntColumnCount); ++i)
      line.push_back(Dec(i < row.IntValues.size() ? row.IntValues[i] : 0));
    AArray.push_back(std::move(line));
  }
}

void TVirtualListRows::LoadFromStrArray2D(const TStrArray2D& AArray, bool AWithIDAndData,
                                          bool AWithChecked, bool AClearFirst) {
  // Without clearing first, the loaded rows are appended.
  if (AClearFirst) {
    VirtualItems.clear();
    RenumberFilteredIndexes();
  }
  // A line needs a cell for every part saved; shorter lines are skipped, and extra cells are
  // ignored.
  const size_t need = Sz(StrColumnCount) + Sz(IntColumnCount) + (AWithIDAndData ? 2 : 0) +
                      (AWithChecked ? 1 : 0);
  const bool wasUpdating = FUpdating;
  // The flag is restored after the loop, and a recount follows only when the caller was not
  // already inside an update. No events fire, and the new rows stay unfiltered until ApplyFilter
  // runs.
  FUpdating = true;
  for (const TStrArray& line : AArray) {
    if (line.size() < need) continue;
    // Taken fresh for each line because the insert can reallocate. The row's slots match the
    // column counts, so the loops below read exactly the cells the size check allowed.
    TVirtualListViewItem& row = VirtualItems[Sz(InsertRow(0, false))];
    size_t cell = 0;
    if (AWithIDAndData) {
      // ID and Data that do not parse become 0; only the text "1" counts as checked.
      if (!TryStrToInt(line[cell++], row.ID)) row.ID = 0;
      if (!TryStrToInt(line[cell++], row.Data)) row.Data = 0;
    }
    if (AWithChecked) row.Checked = line[cell++] == "1";
    for (std::string& value : row.StrValues) value = line[cell++];
    // Rows hold 64-bit values and are saved in full, so they are read so.
    for (int64_t& value : row.IntValues)
      if (!TryStrToInt64(line[cell++], value)) value = 0;
  }
  FUpdating = wasUpdating;
  if (!wasUpdating) UpdateItemCount();
}
