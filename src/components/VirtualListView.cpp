#include "components/VirtualListView.h"

#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QLineEdit>
#include <QMimeData>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <charconv>

#include "foundation/QStringConv.h"
#include "foundation/widgets/ColorTextUtilsQt.h"

namespace {

std::string Dec(int64_t AValue) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, AValue);
  return std::string(buf, r.ptr);
}

size_t Sz(int32_t AValue) { return static_cast<size_t>(AValue); }

}  // namespace

// ==== Display formats

std::string FormatVirtualListPercent(int64_t AValue) {
  // Whole and hundredths from the magnitude, so the most negative value stays exact.
  const uint64_t m = AValue < 0 ? 0 - static_cast<uint64_t>(AValue) : static_cast<uint64_t>(AValue);
  const uint64_t cents = m % 100;
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, m / 100);
  std::string text = AValue < 0 ? "-" : "";
  text.append(buf, r.ptr);
  text += DecimalSeparator();
  text += static_cast<char>('0' + cents / 10);
  text += static_cast<char>('0' + cents % 10);
  return text + " %";
}

std::string FormatVirtualListFileDate(int64_t AUnixTime) {
  // QDateTime holds about +-292 million years; beyond that, or where the
  // seconds would overflow its milliseconds, the number is shown as it is.
  constexpr int64_t kLimit = int64_t{9'000'000'000'000};
  if (AUnixTime > kLimit || AUnixTime < -kLimit) return Dec(AUnixTime);
  const QDateTime t = QDateTime::fromSecsSinceEpoch(AUnixTime);
  if (!t.isValid()) return Dec(AUnixTime);
  const QLocale locale;
  QString text = locale.toString(t.date(), QLocale::ShortFormat);
  if (t.time() != QTime(0, 0)) {
    // The long time without the zone name that Qt's long format appends.
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    text += QLatin1Char(' ') + locale.toString(t.time(), format.trimmed());
  }
  return FromQString(text);
}

std::string FormatVirtualListInt(int64_t AValue, TVirtualListViewFormatType AFormat,
                                 const TStrArray& AOptions) {
  switch (AFormat) {
    case vlvFormatShowOption:
      if (AValue >= 0 && static_cast<uint64_t>(AValue) < AOptions.size())
        return AOptions[static_cast<size_t>(AValue)];
      return Dec(AValue);
    case vlvFormatSecToHMS:
      return SecondsToHMS(AValue, ":");
    case vlvFormatSecToMSorHMS:
      return SecondsToShortHMS(AValue, ":");
    case vlvFormatBytesToBestUnit:
      return FormatSizeShort(AValue);
    case vlvFormatFileDate:
      return FormatVirtualListFileDate(AValue);
    case vlvFormat100To1Percent:
      return FormatVirtualListPercent(AValue);
    case vlvFormatLeadingZeros2:
      return PadLeft(Dec(AValue), "0", 2);
    case vlvFormatLeadingZeros3:
      return PadLeft(Dec(AValue), "0", 3);
    case vlvFormatLeadingZeros4:
      return PadLeft(Dec(AValue), "0", 4);
    default:
      return Dec(AValue);
  }
}

std::string FormatVirtualListStr(const std::string& AValue, TVirtualListViewFormatType AFormat,
                                 const TKeyValueArrayObj& AOptionMap) {
  if (AFormat != vlvFormatShowOption) return AValue;
  std::string shown;
  AOptionMap.TryGetValue(AValue, shown, AValue);
  return shown;
}

int32_t VirtualListLineToRow(bool AFilterOn, const TIntArray& AFilteredIndexes, int32_t ALine) {
  if (AFilterOn && ALine >= 0 && Sz(ALine) < AFilteredIndexes.size())
    return AFilteredIndexes[Sz(ALine)];
  return ALine;
}

std::vector<int32_t> VirtualListAutoSizeWidths(const std::vector<int32_t>& AWidths,
                                               int32_t AControlWidth) {
  int64_t sum = 0;
  for (int32_t w : AWidths) sum += w;
  const int64_t room = int64_t{AControlWidth} - 30;
  if (sum <= 0 || room <= 0) return {};
  std::vector<int32_t> result;
  result.reserve(AWidths.size());
  for (int32_t w : AWidths) {
    // w / (sum / room) rounded down, in exact integers.
    const int64_t p = int64_t{w} * room;
    int64_t q = p / sum;
    if (p % sum != 0 && p < 0) --q;
    result.push_back(static_cast<int32_t>(q));
  }
  return result;
}

// ==== Rows

void TVirtualListRows::SetItemLimit(int32_t AValue) {
  AValue = std::max(AValue, 0);
  if (AValue == FItemLimit) return;
  FItemLimit = AValue;
  if (AValue < GetItemCount()) {
    VirtualItems.resize(Sz(AValue));
    RenumberFilteredIndexes();
    UpdateItemCount();
  }
}

int32_t TVirtualListRows::NewItem(int32_t AID, bool AAsFirst) {
  const int32_t index = InsertRow(AID, AAsFirst);
  if (!FUpdating) UpdateItemCount();
  return index;
}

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
  const size_t ns = std::min(AStrValues.size(), ARow.StrValues.size());
  std::copy_n(AStrValues.begin(), ns, ARow.StrValues.begin());
  const size_t ni = std::min(AIntValues.size(), ARow.IntValues.size());
  std::copy_n(AIntValues.begin(), ni, ARow.IntValues.begin());
}

}  // namespace

void TVirtualListRows::FireAdded(int32_t AIndex) {
  if (FUpdating) return;
  UpdateItemCount();
  if (OnAddingDone) OnAddingDone(FSender, TIntArray{AIndex});
  Fire(OnChange);
}

int32_t TVirtualListRows::AddItem(int32_t AID, const TStrArray& AStrValues,
                                  const TIntArray& AIntValues, bool AAsFirst) {
  return AddItemWithData(AID, 0, AStrValues, AIntValues, AAsFirst);
}

int32_t TVirtualListRows::AddItemWithData(int32_t AID, int32_t AData, const TStrArray& AStrValues,
                                          const TIntArray& AIntValues, bool AAsFirst) {
  // The count update waits for the values: the events come once, at the end.
  const int32_t index = InsertRow(AID, AAsFirst);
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
  const int32_t index = InsertRow(AID, false);
  TVirtualListViewItem& row = VirtualItems[Sz(index)];
  row.Checked = AChecked;
  auto put = [&row](size_t i, const std::string& s) {
    if (s == NoValueMarker) return;
    if (row.StrValues.size() <= i) row.StrValues.resize(i + 1);
    row.StrValues[i] = s;
  };
  put(0, AText1);
  put(1, AText2);
  put(2, AText3);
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
  if (!IsRow(AIndex)) return false;
  CopyValues(VirtualItems[Sz(AIndex)], AStrValues, AIntValues);
  if (!FUpdating) Repaint();
  if (OnReplacingDone) OnReplacingDone(FSender, AIndex);
  Fire(OnChange);
  return true;
}

int32_t TVirtualListRows::SetItemByID(int32_t AID, const TStrArray& AStrValues,
                                      const TIntArray& AIntValues, bool AAddIfMissing) {
  const int32_t index = IndexOfID(AID);
  if (index >= 0) {
    SetItemValues(index, AStrValues, AIntValues);
    return index;
  }
  return AAddIfMissing ? AddItem(AID, AStrValues, AIntValues, false) : -1;
}

void TVirtualListRows::ClearItems() {
  ClearItemsSilently();
  Fire(OnDeletionDone);
  Fire(OnChange);
}

void TVirtualListRows::ClearItemsSilently() {
  VirtualItems.clear();
  RenumberFilteredIndexes();
  UpdateItemCount();
}

int32_t TVirtualListRows::IndexOfID(int32_t AID) const {
  for (size_t i = 0; i < VirtualItems.size(); ++i)
    if (VirtualItems[i].ID == AID) return static_cast<int32_t>(i);
  return -1;
}

int32_t TVirtualListRows::GetFreeID(int32_t AMinimum) const {
  if (VirtualItems.empty()) return AMinimum;
  int64_t top = VirtualItems[0].ID;
  for (const TVirtualListViewItem& row : VirtualItems) top = std::max<int64_t>(top, row.ID);
  return static_cast<int32_t>(std::max<int64_t>(AMinimum, std::min<int64_t>(top + 1, INT32_MAX)));
}

int32_t TVirtualListRows::GetRowIndex(int32_t AItem) const {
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
  TIntArray newIndex(ARemoved.size(), -1);
  int32_t kept = 0;
  for (size_t r = 0; r < ARemoved.size(); ++r)
    if (!ARemoved[r]) newIndex[r] = kept++;
  const int32_t removed = static_cast<int32_t>(ARemoved.size()) - kept;
  size_t out = 0;
  for (const int32_t r : FilteredIndexes) {
    const int32_t n = r < 0 ? -1 : Sz(r) < newIndex.size() ? newIndex[Sz(r)] : r - removed;
    if (n >= 0 && n < GetItemCount()) FilteredIndexes[out++] = n;
  }
  FilteredIndexes.resize(out);
  FilteredIndexesChanged();
}

void TVirtualListRows::BeginUpdate() { FUpdating = true; }

void TVirtualListRows::EndUpdate() {
  FUpdating = false;
  UpdateItemCount();
}

// ==== Columns

int32_t TVirtualListRows::FindColumnInfo(TVirtualListViewColumnType AColumnType,
                                         int32_t AValueIndex, bool AAdd) {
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
  if (AOptions.empty()) {
    c.Options.clear();
  } else if (AColumnType == vlvColCustomInt) {
    c.Options = AOptions;
  } else if (AColumnType == vlvColCustomStr) {
    c.OptionMap.Items.clear();
    c.Options.clear();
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
  if (AColumnType == vlvColNone || AValueIndex < 0) return -1;
  const int32_t info = SetColumnInfo(AColumnType, AValueIndex, ACaption, AWidth, ATag, AAlignment,
                                     AEditType, AFormatType, AOptions);
  ColumnOrder.push_back(info);
  if (AColumnType == vlvColCustomInt)
    EnsureIntColumnCount(AValueIndex + 1);
  else
    EnsureStrColumnCount(AValueIndex + 1);
  const int32_t position = ColumnCount() - 1;
  ColumnAdded(position);
  return position;
}

bool TVirtualListRows::GetColumnSource(int32_t APosition, TVirtualListViewColumnType& AColumnType,
                                       int32_t& AValueIndex) const {
  const TVirtualListViewColumnInfo* c = ColumnAt(APosition);
  AColumnType = c ? c->ColumnType : vlvColNone;
  AValueIndex = c ? c->ValueIndex : 0;
  return c != nullptr;
}

const TVirtualListViewColumnInfo* TVirtualListRows::ColumnAt(int32_t APosition) const {
  if (APosition < 0 || APosition >= ColumnCount()) return nullptr;
  const int32_t info = ColumnOrder[Sz(APosition)];
  if (info < 0 || Sz(info) >= FColumnInfos.size()) return nullptr;
  return &FColumnInfos[Sz(info)];
}

void TVirtualListRows::EnsureStrColumnCount(int32_t N) {
  if (N == 0) {
    StrColumnCount = 0;
    for (TVirtualListViewItem& row : VirtualItems) row.StrValues.clear();
  } else if (StrColumnCount < N) {
    StrColumnCount = N;
    for (TVirtualListViewItem& row : VirtualItems) row.StrValues.resize(Sz(N));
  }
}

void TVirtualListRows::EnsureIntColumnCount(int32_t N) {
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
  const int32_t index = FindColumnInfo(AColumnType, AValueIndex, false);
  if (index < 0) return;
  FColumnInfos[Sz(index)].Caption = ACaption;
  ApplyColumnCaptions();
}

void TVirtualListRows::ClearAll() {
  VirtualItems.clear();
  FilteredIndexes.clear();
  FilteredIndexesChanged();
  ColumnOrder.clear();
  FColumnInfos.clear();
  UpdateItemCount();
}

std::string TVirtualListRows::CellDisplayText(int32_t ARow, int32_t APosition) {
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
      std::string content = v < row.StrValues.size() ? row.StrValues[v] : std::string();
      if (OnFetchDynamicStrColumnContent) {
        const int32_t valueIndex = c->ValueIndex;
        const TVirtualListViewFormatType format = c->FormatType;
        int32_t id = row.ID;
        OnFetchDynamicStrColumnContent(FSender, ARow, valueIndex, id, content);
        // The handler may have changed the rows; look the row up again.
        if (IsRow(ARow)) VirtualItems[Sz(ARow)].ID = id;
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
  if (AColumnInfo < 0 || Sz(AColumnInfo) >= FColumnInfos.size()) return Dec(AValue);
  const TStrArray& options = FColumnInfos[Sz(AColumnInfo)].Options;
  if (AValue < 0 || static_cast<uint64_t>(AValue) >= options.size()) return Dec(AValue);
  const std::string& text = options[static_cast<size_t>(AValue)];
  const size_t eq = text.find('=');
  return AStripKey && eq != std::string::npos ? text.substr(eq + 1) : text;
}

std::string TVirtualListRows::OptionTextForStr(const std::string& AKey, int32_t AColumnInfo) const {
  if (AColumnInfo < 0 || Sz(AColumnInfo) >= FColumnInfos.size()) return AKey;
  std::string text;
  FColumnInfos[Sz(AColumnInfo)].OptionMap.TryGetValue(AKey, text, AKey);
  return text;
}

int32_t TVirtualListRows::OptionIndexOfText(const std::string& AText, int32_t AColumnInfo) const {
  if (AColumnInfo < 0 || Sz(AColumnInfo) >= FColumnInfos.size()) return -1;
  const TStrArray& options = FColumnInfos[Sz(AColumnInfo)].Options;
  const auto it = std::find(options.begin(), options.end(), AText);
  return it == options.end() ? -1 : static_cast<int32_t>(it - options.begin());
}

std::string TVirtualListRows::OptionKeyOfText(const std::string& AText, int32_t AColumnInfo) const {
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

namespace {

// The quicksort of the rows lo..hi by a key; equal keys land where it puts them.
// It recurses into the smaller part and loops on the larger one, so the stack
// stays logarithmic whatever the order; the parts are the same either way.
template <typename Less>
void QuickSortRows(TVirtualListViewItems& ARows, int64_t ALo, int64_t AHi, const Less& ALess) {
  while (ALo < AHi) {
    int64_t i = ALo, j = AHi;
    const TVirtualListViewItem pivot = ARows[static_cast<size_t>((ALo + AHi) / 2)];
    do {
      while (ALess(ARows[static_cast<size_t>(i)], pivot)) ++i;
      while (ALess(pivot, ARows[static_cast<size_t>(j)])) --j;
      if (i <= j) {
        if (i != j) std::swap(ARows[static_cast<size_t>(i)], ARows[static_cast<size_t>(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - ALo < AHi - i) {
      if (ALo < j) QuickSortRows(ARows, ALo, j, ALess);
      ALo = i;
    } else {
      if (i < AHi) QuickSortRows(ARows, i, AHi, ALess);
      AHi = j;
    }
  }
}

}  // namespace

void TVirtualListRows::Sort(TVirtualListViewColumnType AColumnType, int32_t AValueIndex,
                            bool ADescending) {
  if (GetItemCount() < 2 || AValueIndex < 0) return;
  const size_t v = Sz(AValueIndex);
  if (AColumnType == vlvColCustomStr) {
    for (TVirtualListViewItem& row : VirtualItems)
      row.SortText = v < row.StrValues.size()
                         ? FromQString(ToQString(row.StrValues[v]).toUpper())
                         : std::string();
  } else if (AColumnType == vlvColCustomInt) {
    for (TVirtualListViewItem& row : VirtualItems)
      row.SortInt = v < row.IntValues.size() ? row.IntValues[v] : 0;
  } else {
    return;  // dynamic columns do not sort
  }
  // The fixed rows at the end, within what there is.
  const int32_t fixed = std::clamp(FixedRowsBottom, 0, GetItemCount());
  const auto end = VirtualItems.end() - fixed;
  const bool text = AColumnType == vlvColCustomStr;
  auto less = [text, ADescending](const TVirtualListViewItem& a, const TVirtualListViewItem& b) {
    if (text) return ADescending ? b.SortText < a.SortText : a.SortText < b.SortText;
    return ADescending ? b.SortInt < a.SortInt : a.SortInt < b.SortInt;
  };
  if (SortStable) {
    for (size_t i = 0; i < VirtualItems.size(); ++i) VirtualItems[i].OrigPos = static_cast<int32_t>(i);
    // Equal keys keep their order, without the quicksort's worst case.
    std::stable_sort(VirtualItems.begin(), end, less);
  } else {
    QuickSortRows(VirtualItems, 0, static_cast<int64_t>(end - VirtualItems.begin()) - 1, less);
  }
  if (FFilterOn)
    ApplyFilter();
  else
    Repaint();
  Fire(OnSortingDone);
  Fire(OnChange);
}

TVirtualListFilterResult TestVirtualListFilter(const TVirtualListViewFilterRec& AFilter,
                                               const TVirtualListViewItem& ARow) {
  const size_t v = Sz(std::max(AFilter.ValueIndex, 0));
  if (AFilter.ValueIndex < 0) return vlfNotApplicable;
  bool holds = false;
  if (AFilter.Kind == 0 && AFilter.ColumnType == vlvColCustomStr) {
    if (v >= ARow.StrValues.size()) return vlfNotApplicable;
    const std::string& value = ARow.StrValues[v];
    switch (AFilter.Operator) {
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
  if (FilterSuspended) return;
  FilteredIndexes.clear();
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
  if (FFilterOn) UpdateItemCount();
}

void TVirtualListRows::SetFilterOn(bool AValue) {
  if (AValue == FFilterOn) return;
  FFilterOn = AValue;
  if (AValue)
    ApplyFilter();
  else
    UpdateItemCount();
}

// ==== Deleting and moving by line

TIntArray TVirtualListRows::LineRows() const {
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
  std::vector<bool> remove(VirtualItems.size(), false);
  bool remembered = false, rememberedAnswer = true;
  for (size_t line = 0; line < lineRows.size() && line < AToGo.size(); ++line) {
    if (!AToGo[line]) continue;
    const int32_t r = lineRows[line];
    bool canDelete = true;
    if (OnDeleteItem) {
      if (remembered) {
        canDelete = rememberedAnswer;
      } else {
        bool applyToAll = false;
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
    if (canDelete) remove[Sz(r)] = true;
  }
  // Rows an owner added while asked lie past the mask and stay.
  size_t kept = 0;
  for (size_t r = 0; r < VirtualItems.size(); ++r)
    if (r >= remove.size() || !remove[r]) {
      if (kept != r) VirtualItems[kept] = std::move(VirtualItems[r]);
      ++kept;
    }
  VirtualItems.resize(kept);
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
  TIntArray order(staying.begin(), staying.begin() + p);
  order.insert(order.end(), moving.begin(), moving.end());
  order.insert(order.end(), staying.begin() + p, staying.end());
  return order;
}

void TVirtualListRows::RearrangeLines(const std::vector<bool>& ASelected, int32_t ATargetLine) {
  const TIntArray lineRows = LineRows();
  std::vector<bool> selected(ASelected);
  selected.resize(lineRows.size(), false);
  const TIntArray order = VirtualListDropOrder(selected, ATargetLine);
  // The shown rows trade places among their own slots; hidden rows stay.
  TVirtualListViewItems moved;
  moved.reserve(order.size());
  for (int32_t line : order) moved.push_back(std::move(VirtualItems[Sz(lineRows[Sz(line)])]));
  for (size_t k = 0; k < moved.size(); ++k) VirtualItems[Sz(lineRows[k])] = std::move(moved[k]);
  ClearLineSelection();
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
  const size_t k = (AWithIDAndData ? 2 : 0) + (AWithChecked ? 1 : 0);
  const size_t w = k + Sz(StrColumnCount) + Sz(IntColumnCount);
  AArray.clear();
  AArray.reserve(VirtualItems.size() + (AWithCaptions ? 1 : 0));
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
  if (AClearFirst) {
    VirtualItems.clear();
    RenumberFilteredIndexes();
  }
  const size_t need = Sz(StrColumnCount) + Sz(IntColumnCount) + (AWithIDAndData ? 2 : 0) +
                      (AWithChecked ? 1 : 0);
  const bool wasUpdating = FUpdating;
  FUpdating = true;
  for (const TStrArray& line : AArray) {
    if (line.size() < need) continue;
    TVirtualListViewItem& row = VirtualItems[Sz(InsertRow(0, false))];
    size_t cell = 0;
    if (AWithIDAndData) {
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

// ==== Check-box pictures

void FillCheckBoxImageList(std::vector<QPixmap>& AImageList, const QStyle* AStyle) {
  AImageList.clear();
  if (!AStyle) AStyle = QApplication::style();
  const int w = AStyle->pixelMetric(QStyle::PM_IndicatorWidth);
  const int h = AStyle->pixelMetric(QStyle::PM_IndicatorHeight);
  for (const QStyle::StateFlag state : {QStyle::State_Off, QStyle::State_On}) {
    QPixmap picture(w, h);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QStyleOptionButton option;
    option.rect = QRect(0, 0, w, h);
    option.state = QStyle::State_Enabled | state;
    AStyle->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
    painter.end();
    AImageList.push_back(picture);
  }
}

// ==== The model

TVirtualListModel::TVirtualListModel(TVirtualListView* AView) : QAbstractTableModel(AView), FView(AView) {}

int TVirtualListModel::rowCount(const QModelIndex& AParent) const {
  return AParent.isValid() ? 0 : FLines;
}

int TVirtualListModel::columnCount(const QModelIndex& AParent) const {
  return AParent.isValid() ? 0 : FColumns;
}

QVariant TVirtualListModel::data(const QModelIndex& AIndex, int ARole) const {
  if (!AIndex.isValid()) return {};
  return FView->LineData(AIndex.row(), AIndex.column(), ARole);
}

QVariant TVirtualListModel::headerData(int ASection, Qt::Orientation AOrientation,
                                       int ARole) const {
  if (AOrientation != Qt::Horizontal) return {};
  if (ARole == Qt::DisplayRole) return FView->ViewColumnCaption(ASection);
  if (ARole == Qt::TextAlignmentRole) {
    if (const TVirtualListViewColumnInfo* c = FView->ColumnAt(ASection))
      return QVariant::fromValue(c->Alignment == taRightJustify ? Qt::AlignRight | Qt::AlignVCenter
                                 : c->Alignment == taCenter     ? Qt::AlignHCenter | Qt::AlignVCenter
                                                                : Qt::AlignLeft | Qt::AlignVCenter);
  }
  return {};
}

Qt::ItemFlags TVirtualListModel::flags(const QModelIndex& AIndex) const {
  if (!AIndex.isValid()) return Qt::ItemIsDropEnabled;
  // Never checkable or editable through Qt: the view does both itself.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

// ==== The view

TVirtualListView::TVirtualListView(QWidget* AParent) : QTreeView(AParent) {
  FSender = this;
  FModel = new TVirtualListModel(this);
  setModel(FModel);
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setItemsExpandable(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSortingEnabled(false);
  setAllColumnsShowFocus(true);
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(false);
  header()->setSectionsClickable(true);
  SetAllowItemRearranging(true);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TVirtualListView::SelectionChanged);
  connect(header(), &QHeaderView::sectionClicked, this, &TVirtualListView::HeaderClicked);
  // The start of a header resize closes the editor without writing.
  connect(header(), &QHeaderView::sectionResized, this, [this] { EndCellEdit(); });
  setAcceptDrops(true);
  setDropIndicatorShown(true);
}

TVirtualListView::~TVirtualListView() {
  // No event may reach the owner while Qt takes the view apart.
  disconnect(selectionModel(), nullptr, this, nullptr);
  disconnect(header(), nullptr, this, nullptr);
  for (QWidget* editor : {static_cast<QWidget*>(FTextEditor), static_cast<QWidget*>(FListEditor)})
    if (editor) editor->removeEventFilter(this);
}

void TVirtualListView::SetAllowItemRearranging(bool AValue) {
  FAllowItemRearranging = AValue;
  setDragEnabled(AValue);
}

void TVirtualListView::SetShowIcons(bool AValue) {
  FShowIcons = AValue;
  Repaint();
}

void TVirtualListView::SetColumnAutoSize(bool AValue) {
  FColumnAutoSize = AValue;
  if (AValue) ApplyColumnCaptionsAndWidths(false, true);
}

void TVirtualListView::SetCheckboxes(bool AValue) {
  if (AValue == FCheckboxes) return;
  FCheckboxes = AValue;
  FCheckBoxImages.clear();
  SetShowIcons(false);
  if (AValue) {
    FillCheckBoxImageList(FCheckBoxImages, style());
    SetShowIcons(true);
    setIconSize(FCheckBoxImages[0].size());
  }
}

bool TVirtualListView::MultiSelect() const {
  return selectionMode() == QAbstractItemView::ExtendedSelection;
}

void TVirtualListView::SetMultiSelect(bool AValue) {
  setSelectionMode(AValue ? QAbstractItemView::ExtendedSelection
                          : QAbstractItemView::SingleSelection);
}

void TVirtualListView::UpdateItemCount() {
  FilteredIndexesChanged();  // an owner may have set them
  // Rows are inserted or removed at the end instead of resetting the model,
  // so the selection, the current line and the scroll position stay.
  const int32_t lines = LineCount();
  if (lines > FModel->FLines) {
    FModel->beginInsertRows({}, FModel->FLines, lines - 1);
    FModel->FLines = lines;
    FModel->endInsertRows();
  } else if (lines < FModel->FLines) {
    FModel->beginRemoveRows({}, lines, FModel->FLines - 1);
    FModel->FLines = lines;
    FModel->endRemoveRows();
  }
  Repaint();
}

void TVirtualListView::Repaint() {
  if (FModel->FLines > 0 && FModel->FColumns > 0)
    emit FModel->dataChanged(FModel->index(0, 0),
                             FModel->index(FModel->FLines - 1, FModel->FColumns - 1));
  viewport()->update();
}

void TVirtualListView::BeginUpdate() {
  TVirtualListRows::BeginUpdate();
  viewport()->setUpdatesEnabled(false);
}

void TVirtualListView::EndUpdate() {
  TVirtualListRows::EndUpdate();
  viewport()->setUpdatesEnabled(true);
}

void TVirtualListView::ClearAll() {
  FModel->beginResetModel();
  VirtualItems.clear();
  FilteredIndexes.clear();
  FilteredIndexesChanged();
  ColumnOrder.clear();
  FColumnInfos.clear();
  FViewCaptions.clear();
  FModel->FLines = 0;
  FModel->FColumns = 0;
  FModel->endResetModel();
  UpdateItemCount();
}

bool TVirtualListView::HasSelectedItems() const { return selectionModel()->hasSelection(); }

void TVirtualListView::ColumnAdded(int32_t APosition) {
  const TVirtualListViewColumnInfo* c = ColumnAt(APosition);
  FModel->beginInsertColumns({}, APosition, APosition);
  FViewCaptions.insert(FViewCaptions.begin() + APosition, c ? c->Caption : std::string());
  FModel->FColumns = ColumnCount();
  FModel->endInsertColumns();
  const int32_t i = ColumnOrder[Sz(APosition)];
  header()->resizeSection(APosition, std::max(FColumnInfos[Sz(i)].Width, 0));
}

void TVirtualListView::ApplyColumnCaptions() { ApplyColumnCaptionsAndWidths(true, false); }

void TVirtualListView::ApplyColumnCaptionsAndWidths(bool ACaptions, bool AWidths) {
  const int32_t n = std::min<int32_t>(ColumnCount(), FModel->FColumns);
  std::vector<int32_t> widths;
  for (int32_t p = 0; p < n; ++p) {
    const TVirtualListViewColumnInfo* c = ColumnAt(p);
    if (ACaptions && c) FViewCaptions[Sz(p)] = c->Caption;
    widths.push_back(c ? c->Width : 0);
  }
  if (ACaptions && n > 0) emit FModel->headerDataChanged(Qt::Horizontal, 0, n - 1);
  if (!AWidths) return;
  if (FColumnAutoSize) {
    widths = VirtualListAutoSizeWidths(widths, width());
    if (widths.empty()) return;  // nothing to spread over yet
  }
  for (int32_t p = 0; p < n; ++p) header()->resizeSection(p, std::max(widths[Sz(p)], 0));
}

QString TVirtualListView::ViewColumnCaption(int32_t APosition) const {
  if (APosition < 0 || Sz(APosition) >= FViewCaptions.size()) return {};
  return ToQString(FViewCaptions[Sz(APosition)]);
}

QVariant TVirtualListView::LineData(int32_t ALine, int32_t APosition, int ARole) {
  const int32_t r = GetRowIndex(ALine);
  if (!IsRow(r) || ColumnCount() == 0) return {};
  const TVirtualListViewItem& row = VirtualItems[Sz(r)];
  switch (ARole) {
    case Qt::DisplayRole:
      return ToQString(CellDisplayText(r, APosition));
    case Qt::DecorationRole: {
      if (APosition != 0 || !FShowIcons) return {};
      const int32_t image = FCheckboxes ? (row.Checked ? 1 : 0) : row.ImageIndex;
      if (image < 0 || Sz(image) >= FCheckBoxImages.size()) return {};
      return FCheckBoxImages[Sz(image)];
    }
    case Qt::TextAlignmentRole: {
      const TVirtualListViewColumnInfo* c = ColumnAt(APosition);
      if (!c) return {};
      const Qt::Alignment h = c->Alignment == taRightJustify ? Qt::AlignRight
                              : c->Alignment == taCenter     ? Qt::AlignHCenter
                                                             : Qt::AlignLeft;
      return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    case Qt::FontRole: {
      if (DefaultDraw || row.FontStyle == 0) return {};
      QFont f = font();
      f.setBold(row.FontStyle & vlvFontBold);
      f.setItalic(row.FontStyle & vlvFontItalic);
      f.setUnderline(row.FontStyle & vlvFontUnderline);
      f.setStrikeOut(row.FontStyle & vlvFontStrikeOut);
      return f;
    }
    case Qt::ForegroundRole: {
      if (DefaultDraw) return {};
      TColor c = row.FontColor;
      if (Sz(APosition) < row.ColumnFontColors.size() &&
          row.ColumnFontColors[Sz(APosition)] != clDefault)
        c = row.ColumnFontColors[Sz(APosition)];
      // Not set: the palette's text colour, light on a dark desktop.
      if (c == clDefault) return {};
      return ColorToQColor(c);
    }
    case Qt::BackgroundRole: {
      // An empty cell of the selected line shows the highlight while focused.
      if (DefaultDraw || ColorHighlight == clDefault || !hasFocus()) return {};
      if (!selectionModel()->isRowSelected(ALine, {})) return {};
      if (!CellDisplayText(r, APosition).empty()) return {};
      return ColorToQColor(ColorHighlight);
    }
    default:
      return {};
  }
}

void TVirtualListView::SelectionChanged(const QItemSelection& ASelected,
                                        const QItemSelection& ADeselected) {
  auto report = [this](const QItemSelection& ARanges, bool ASelectedNow) {
    // A line may come in several column ranges; one report per line, in order.
    std::vector<int> lines;
    for (const QItemSelectionRange& range : ARanges)
      for (int line = range.top(); line <= range.bottom(); ++line) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    for (const int line : lines) {
      const int32_t r = GetRowIndex(line);
      if (!IsRow(r)) continue;
      LastSelectedID = VirtualItems[Sz(r)].ID;
      LastSelectedIndex = line;
      if (OnSelectVirtualListItem)
        OnSelectVirtualListItem(this, line, ASelectedNow, r, VirtualItems[Sz(r)].ID);
    }
  };
  report(ADeselected, false);
  report(ASelected, true);
}

void TVirtualListView::HeaderClicked(int ASection) {
  clearSelection();
  TVirtualListViewColumnType type = vlvColNone;
  int32_t valueIndex = 0;
  GetColumnSource(ASection, type, valueIndex);
  if (type == vlvColNone || !AllowSortingColumnHeaders) return;
  // One direction flag for the whole list; dynamic columns flip it unsorted.
  const bool descending = !SortAscendingNext;
  SortAscendingNext = descending;
  Sort(type, valueIndex, descending);
}

void TVirtualListView::ClearLineSelection() { clearSelection(); }

std::vector<bool> TVirtualListView::SelectedLines() const {
  // Once over the ranges: asking isRowSelected per line walks them all each time.
  const int32_t lines = std::min(LineCount(), FModel->FLines);
  const int32_t columns = FModel->FColumns;
  std::vector<bool> selected(Sz(std::max(lines, 0)), false);
  std::vector<int32_t> partly;  // selected columns of lines that ranges cover in part
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    if (!range.isValid() || range.parent().isValid()) continue;
    const int32_t width = range.right() - range.left() + 1;
    for (int32_t line = std::max(range.top(), 0); line <= std::min(range.bottom(), lines - 1);
         ++line) {
      if (width >= columns) {
        selected[Sz(line)] = true;
        continue;
      }
      // A line counts when all its columns are selected, as isRowSelected has it.
      if (partly.empty()) partly.assign(selected.size(), 0);
      partly[Sz(line)] += width;
      if (partly[Sz(line)] >= columns) selected[Sz(line)] = true;
    }
  }
  return selected;
}

void TVirtualListView::DeleteItems(bool AUnselected) {
  std::vector<bool> toGo = SelectedLines();
  const int32_t lines = static_cast<int32_t>(toGo.size());
  const int32_t selected = static_cast<int32_t>(std::count(toGo.begin(), toGo.end(), true));
  if (AUnselected) toGo.flip();
  if (!OnDeleteItem) {
    if (selected == 0 && !AUnselected) return;
    if (selected == lines && AUnselected) return;
    // Everything goes: hidden rows stay while the filter is on.
    if (!FFilterOn && (selected == 0 || selected == lines)) {
      ClearLineSelection();
      ClearItems();
      return;
    }
  }
  DeleteLines(toGo);
}

void TVirtualListView::DropSelectionOnLine(int32_t ALine) { RearrangeLines(SelectedLines(), ALine); }

// ==== Cells

TVirtualListViewCellInfo TVirtualListView::CellAtLine(int32_t ALine, int32_t APosition) {
  TVirtualListViewCellInfo cell;
  if (ALine < 0 || ALine >= LineCount()) return cell;
  const int32_t r = GetRowIndex(ALine);
  if (!IsRow(r)) return cell;
  cell.Item = ALine;
  cell.RowIndex = r;
  cell.ID = VirtualItems[Sz(r)].ID;
  cell.Data = VirtualItems[Sz(r)].Data;
  if (APosition < 0 || APosition >= ColumnCount()) return cell;
  const TVirtualListViewColumnInfo* c = ColumnAt(APosition);
  cell.ColumnPosition = APosition;
  cell.ColumnInfoIndex = ColumnOrder[Sz(APosition)];
  cell.Tag = c->Tag;
  cell.ColumnType = c->ColumnType;
  cell.EditType = c->EditType;
  cell.FormatType = c->FormatType;
  cell.Text = GetCellText(r, APosition);
  return cell;
}

TVirtualListViewCellInfo TVirtualListView::GetCellInfoAt(int32_t AX, int32_t AY) {
  const QModelIndex index = indexAt(QPoint(AX, AY));
  if (!index.isValid()) {
    // Right of the last column the line is still there.
    const QModelIndex first = indexAt(QPoint(0, AY));
    return first.isValid() ? CellAtLine(first.row(), -1) : TVirtualListViewCellInfo();
  }
  return CellAtLine(index.row(), index.column());
}

TVirtualListViewCellInfo TVirtualListView::CellBelow(const TVirtualListViewCellInfo& ACell) {
  if (ACell.Item < 0) return {};
  return CellAtLine(ACell.Item + 1, ACell.ColumnPosition);
}

TVirtualListViewCellInfo TVirtualListView::CellRight(const TVirtualListViewCellInfo& ACell) {
  if (ACell.Item < 0 || ACell.ColumnPosition + 1 >= ColumnCount()) return {};
  return CellAtLine(ACell.Item, ACell.ColumnPosition + 1);
}

TVirtualListViewCellInfo TVirtualListView::CellLeft(const TVirtualListViewCellInfo& ACell) {
  if (ACell.Item < 0 || ACell.ColumnPosition < 1) return {};
  return CellAtLine(ACell.Item, ACell.ColumnPosition - 1);
}

TVirtualListViewCellInfo TVirtualListView::FirstCellOfRow(int32_t ARow) {
  if (ColumnCount() == 0) return {};
  return CellAtLine(LineOfRow(ARow), 0);
}

TVirtualListViewCellInfo TVirtualListView::LastCellOfRow(int32_t ARow) {
  if (ColumnCount() == 0) return {};
  return CellAtLine(LineOfRow(ARow), ColumnCount() - 1);
}

QRect TVirtualListView::CellRect(int32_t ARow, int32_t APosition) const {
  return visualRect(FModel->index(LineOfRow(ARow), APosition));
}

bool TVirtualListView::Editable(const TVirtualListViewCellInfo& ACell) const {
  return ACell.Item >= 0 && ACell.EditType != vlvEditNone;
}

bool TVirtualListView::CellExists(const TVirtualListViewCellInfo& ACell) const {
  return IsRow(ACell.RowIndex) && ACell.ColumnPosition >= 0 &&
         ACell.ColumnPosition < ColumnCount() &&
         ColumnOrder[Sz(ACell.ColumnPosition)] == ACell.ColumnInfoIndex &&
         ACell.ColumnInfoIndex >= 0 && Sz(ACell.ColumnInfoIndex) < FColumnInfos.size();
}

bool TVirtualListView::RowsChangedBy(int32_t ARowsBefore, const TVirtualListViewCellInfo& ACell) {
  if (GetItemCount() == ARowsBefore && CellExists(ACell)) return false;
  UpdateItemCount();
  return true;
}

void TVirtualListView::BeginCellEdit(const TVirtualListViewCellInfo& ACell) {
  // A cell taken before the rows or columns changed may name none.
  if (!Editable(ACell) || !CellExists(ACell) || !VirtualItems[Sz(ACell.RowIndex)].Enabled) return;
  std::string value = GetCellText(ACell.RowIndex, ACell.ColumnPosition);
  bool canChange = true, showEditInput = true;
  const int32_t rowsBefore = GetItemCount();
  if (OnCellChangeInit) {
    OnCellChangeInit(this, ACell, ACell.RowIndex, ACell.ID, value, canChange, showEditInput);
    if (RowsChangedBy(rowsBefore, ACell)) return;
  }
  if (value == NoValueMarker || !canChange) return;
  if (!showEditInput) {
    if (value == ACell.Text) return;
    canChange = true;
    if (OnCellChange) {
      OnCellChange(this, ACell, ACell.RowIndex, ACell.ID, ACell.Text, value, canChange);
      if (RowsChangedBy(rowsBefore, ACell)) return;
    }
    if (!canChange) return;
    SetCellText(ACell.RowIndex, ACell.ColumnPosition, value);
    Repaint();
    Fire(OnCellChangeDone);
    Fire(OnChange);
    return;
  }
  EndCellEdit();
  std::string start = value;
  if (ACell.FormatType == vlvFormatShowOption) {
    if (ACell.ColumnType == vlvColCustomInt) {
      int64_t v = -1;
      if (!TryStrToInt64(value, v)) v = -1;
      start = OptionTextForInt(v, ACell.ColumnInfoIndex, false);
    } else if (ACell.ColumnType == vlvColCustomStr) {
      start = OptionTextForStr(value, ACell.ColumnInfoIndex);
    } else {
      start.clear();
    }
  }
  const TVirtualListViewColumnInfo& info = FColumnInfos[Sz(ACell.ColumnInfoIndex)];
  QWidget* editor = nullptr;
  if (ACell.EditType == vlvEditText) {
    FTextEditor = new QLineEdit(viewport());
    FTextEditor->setText(ToQString(start));
    FTextEditor->setAlignment(info.Alignment == taRightJustify ? Qt::AlignRight
                              : info.Alignment == taCenter     ? Qt::AlignHCenter
                                                               : Qt::AlignLeft);
    editor = FTextEditor;
  } else {
    FListEditor = new QComboBox(viewport());
    FListEditor->setMaxVisibleItems(16);
    FListEditor->setEditable(ACell.EditType == vlvEditDropDown);
    FListEditor->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& option : info.Options) FListEditor->addItem(ToQString(option));
    if (FListEditor->isEditable()) {
      FListEditor->setEditText(ToQString(start));
    } else {
      FListEditor->setCurrentIndex(FListEditor->findText(ToQString(start)));
    }
    editor = FListEditor;
  }
  editor->installEventFilter(this);
  editor->setGeometry(CellRect(ACell.RowIndex, ACell.ColumnPosition));
  FEditCell = ACell;
  FEditing = true;
  editor->show();
  editor->setFocus(Qt::OtherFocusReason);
}

void TVirtualListView::CommitCellEdit() {
  // A message box of a change handler takes the focus: no second commit.
  if (!FEditing || FCommitting) return;
  FCommitting = true;
  std::string text = NoValueMarker;
  const std::string old = FEditCell.Text;
  bool canChange = true;
  if (FEditCell.EditType == vlvEditText && FTextEditor)
    text = FromQString(FTextEditor->text());
  else if (FEditCell.EditType != vlvEditText && FListEditor)
    text = FromQString(FListEditor->currentText());
  if (FEditCell.FormatType == vlvFormatShowOption && text != NoValueMarker) {
    if (FEditCell.ColumnType == vlvColCustomInt) {
      const int32_t i = OptionIndexOfText(text, FEditCell.ColumnInfoIndex);
      text = i < 0 ? NoValueMarker : Dec(i);
    } else {
      text = OptionKeyOfText(text, FEditCell.ColumnInfoIndex);
      if (text == NoValueMarker) text.clear();
    }
  }
  const TVirtualListViewCellInfo cell = FEditCell;
  if (text != NoValueMarker && text != old) {
    const int32_t rowsBefore = GetItemCount();
    if (OnCellChange) OnCellChange(this, cell, cell.RowIndex, cell.ID, old, text, canChange);
    if (RowsChangedBy(rowsBefore, cell)) {
      FCommitting = false;
      return;
    }
    if (canChange) SetCellText(cell.RowIndex, cell.ColumnPosition, text);
  }
  if (canChange) {
    Fire(OnCellChangeDone);
    Fire(OnChange);
  }
  FCommitting = false;
}

void TVirtualListView::EndCellEdit() {
  if (!FEditing) return;
  // Unhooked first, so that taking the editor away writes nothing.
  for (QWidget* editor : {static_cast<QWidget*>(FTextEditor), static_cast<QWidget*>(FListEditor)}) {
    if (!editor) continue;
    editor->removeEventFilter(this);
    editor->hide();
    editor->deleteLater();
  }
  FTextEditor = nullptr;
  FListEditor = nullptr;
  FEditCell = TVirtualListViewCellInfo();
  FEditing = false;
  setFocus(Qt::OtherFocusReason);
  Repaint();
}

void TVirtualListView::EditorEnter() {
  const TVirtualListViewCellInfo next = CellBelow(FEditCell);
  CommitCellEdit();
  EndCellEdit();
  if (next.Item < 0) return;
  const QModelIndex after = FModel->index(next.Item + 1, 0);
  scrollTo(after.isValid() ? after : FModel->index(next.Item, 0));
  BeginCellEdit(CellAtLine(next.Item, next.ColumnPosition));
}

void TVirtualListView::EditorTab(bool ABackwards) {
  auto step = [this, ABackwards](const TVirtualListViewCellInfo& c) {
    return ABackwards ? CellLeft(c) : CellRight(c);
  };
  const int32_t line = FEditCell.Item;
  TVirtualListViewCellInfo cell = step(FEditCell);
  while (cell.Item >= 0 && cell.EditType == vlvEditNone) cell = step(cell);
  CommitCellEdit();
  EndCellEdit();
  // The commit's handlers may have changed the rows: the cell is read again.
  if (cell.Item >= 0) cell = CellAtLine(cell.Item, cell.ColumnPosition);
  if (cell.Item < 0) {
    // Off the row: on to the next (or previous) line.
    if (!ABackwards && line + 1 < LineCount())
      cell = CellAtLine(line + 1, 0);
    else if (ABackwards && line >= 1)
      cell = CellAtLine(line - 1, ColumnCount() - 1);
    while (cell.Item >= 0 && cell.EditType == vlvEditNone) cell = step(cell);
  }
  if (cell.Item >= 0) BeginCellEdit(cell);
}

bool TVirtualListView::eventFilter(QObject* AWatched, QEvent* AEvent) {
  const bool ours = FEditing && (AWatched == FTextEditor || AWatched == FListEditor);
  if (!ours) return QTreeView::eventFilter(AWatched, AEvent);
  if (AEvent->type() == QEvent::FocusOut) {
    // The combo's pop-up and a handler's message box are not leaving the editor.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(AEvent)->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) CommitCellEdit();
    return false;
  }
  if (AEvent->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(AEvent);
    switch (key->key()) {
      case Qt::Key_Escape:
        EndCellEdit();
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        EditorEnter();
        return true;
      case Qt::Key_Tab:
        EditorTab(key->modifiers() & Qt::ShiftModifier);
        return true;
      case Qt::Key_Backtab:
        EditorTab(true);
        return true;
      default:
        break;
    }
  }
  return false;
}

void TVirtualListView::mouseDoubleClickEvent(QMouseEvent* AEvent) {
  EndCellEdit();
  const QPoint p = AEvent->position().toPoint();
  const TVirtualListViewCellInfo cell = GetCellInfoAt(p.x(), p.y());
  if (Editable(cell)) BeginCellEdit(cell);
  // Qt's own double click would take the focus back from the editor.
  if (!FEditing) QTreeView::mouseDoubleClickEvent(AEvent);
}

void TVirtualListView::scrollContentsBy(int ADx, int ADy) {
  EndCellEdit();
  QTreeView::scrollContentsBy(ADx, ADy);
}

// ==== Dragging

void TVirtualListView::startDrag(Qt::DropActions /*ASupportedActions*/) {
  // Our own drag: Qt's would remove the moved rows from the model afterwards.
  auto* drag = new QDrag(this);
  auto* data = new QMimeData;
  data->setData(QStringLiteral("application/x-quendel-list-rows"), QByteArray());
  drag->setMimeData(data);
  drag->exec(Qt::MoveAction);
}

bool TVirtualListView::AcceptsDrop(const QDropEvent* AEvent) const {
  return FAllowItemRearranging && AEvent->source() == this;
}

void TVirtualListView::dragEnterEvent(QDragEnterEvent* AEvent) {
  if (AcceptsDrop(AEvent))
    AEvent->acceptProposedAction();
  else
    AEvent->ignore();
}

void TVirtualListView::dragMoveEvent(QDragMoveEvent* AEvent) {
  if (AcceptsDrop(AEvent))
    AEvent->acceptProposedAction();
  else
    AEvent->ignore();
}

void TVirtualListView::dropEvent(QDropEvent* AEvent) {
  if (!AcceptsDrop(AEvent)) {
    AEvent->ignore();
    return;
  }
  const QModelIndex target = indexAt(AEvent->position().toPoint());
  DropSelectionOnLine(target.isValid() ? target.row() : -1);
  AEvent->acceptProposedAction();
}

void TVirtualListView::mousePressEvent(QMouseEvent* AEvent) {
  EndCellEdit();
  QTreeView::mousePressEvent(AEvent);
  if (!FCheckboxes) return;
  const QPoint p = AEvent->position().toPoint();
  // The boxes stand at the start of a line: its right edge when right to left.
  const int fromStart =
      layoutDirection() == Qt::RightToLeft ? viewport()->width() - 1 - p.x() : p.x();
  if (fromStart >= 18 && !CheckboxViaRow) return;
  const QModelIndex index = indexAt(p);
  if (!index.isValid()) return;
  const int32_t r = GetRowIndex(index.row());
  if (!IsRow(r) || !VirtualItems[Sz(r)].Enabled) return;
  TVirtualListViewItem& row = VirtualItems[Sz(r)];
  row.Checked = !row.Checked;
  if (OnCheckItem) OnCheckItem(this, index.row(), row.Checked, r, row.ID);
  Repaint();
}

void TVirtualListView::keyPressEvent(QKeyEvent* AEvent) {
  // Qt copies the current cell on Ctrl+C by itself; the owner decides instead.
  if (AEvent->modifiers() == Qt::ControlModifier) {
    switch (AEvent->key()) {
      case Qt::Key_A:
        if (MultiSelect()) selectAll();
        AEvent->accept();
        return;
      case Qt::Key_C:
        Fire(OnCopy);
        AEvent->accept();
        return;
      case Qt::Key_V:
        Fire(OnPaste);
        AEvent->accept();
        return;
      default:
        break;
    }
  }
  if (AEvent->key() == Qt::Key_Delete &&
      (AEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && AllowDelKey) {
    DeleteSelectedItems();
    AEvent->accept();
    return;
  }
  QTreeView::keyPressEvent(AEvent);
}

void TVirtualListView::resizeEvent(QResizeEvent* AEvent) {
  QTreeView::resizeEvent(AEvent);
  if (FColumnAutoSize) ApplyColumnCaptionsAndWidths(false, true);
}
