#include "components/VirtualListView.h"

#include <QApplication>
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
#include <set>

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
  if (AClearFirst) VirtualItems.clear();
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
}

TVirtualListView::~TVirtualListView() {
  // No event may reach the owner while Qt takes the view apart.
  disconnect(selectionModel(), nullptr, this, nullptr);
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
      const TColor c = Sz(APosition) < row.ColumnFontColors.size()
                           ? row.ColumnFontColors[Sz(APosition)]
                           : row.FontColor;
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
    // A line may come in several column ranges; one report per line.
    std::set<int> lines;
    for (const QItemSelectionRange& range : ARanges)
      for (int line = range.top(); line <= range.bottom(); ++line) lines.insert(line);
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

void TVirtualListView::HeaderClicked(int /*ASection*/) { clearSelection(); }

void TVirtualListView::mousePressEvent(QMouseEvent* AEvent) {
  QTreeView::mousePressEvent(AEvent);
  if (!FCheckboxes) return;
  const QPoint p = AEvent->position().toPoint();
  if (p.x() >= 18 && !CheckboxViaRow) return;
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
  QTreeView::keyPressEvent(AEvent);
}

void TVirtualListView::resizeEvent(QResizeEvent* AEvent) {
  QTreeView::resizeEvent(AEvent);
  if (FColumnAutoSize) ApplyColumnCaptionsAndWidths(false, true);
}
