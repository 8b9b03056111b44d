// The list view on screen: display formats, the model the tree view asks,
// painting roles, selection, keys, cell editing and dragging. The rows
// themselves are in VirtualListViewRows.cpp.
#include "components/VirtualListView.h"

#include <QApplication>
#include <QDrag>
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

// 24 bytes hold the longest result, the 20 characters of the minimum value with its sign.
std::string Dec(int64_t AValue) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, AValue);
  return std::string(buf, r.ptr);
}

// A negative input wraps to a very large value, so this is meant for indices already known to be
// non-negative.
size_t Sz(int32_t AValue) { return static_cast<size_t>(AValue); }

Qt::Alignment HorizontalAlignment(TAlignment AAlignment) {
  // Left justification and any other value give left alignment.
  return AAlignment == taRightJustify ? Qt::AlignRight
         : AAlignment == taCenter     ? Qt::AlignHCenter
                                      : Qt::AlignLeft;
}

}  // namespace

// ==== Display formats

std::string FormatVirtualListPercent(int64_t AValue) {
  // Whole and hundredths from the magnitude, so the most negative value stays exact.
  const uint64_t m = AValue < 0 ? 0 - static_cast<uint64_t>(AValue) : static_cast<uint64_t>(AValue);
  // Example: -1234 gives m = 1234, whole part 12 and cents 34, so "-12", the separator and "34 %".
  // Values under 100 keep a zero whole part and two digits: 5 gives 0, separator, 05.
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
  return FormatFileDateDefault(AUnixTime);
}

std::string FormatVirtualListInt(int64_t AValue, TVirtualListViewFormatType AFormat,
                                 const TStrArray& AOptions) {
  switch (AFormat) {
    case vlvFormatShowOption:
      // The value is an index into AOptions; a negative or out-of-range value shows as its number.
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

std::vector<int32_t> VirtualListAutoSizeWidths(const std::vector<int32_t>& AWidths,
                                               int32_t AControlWidth) {
  // Spreads the widths in proportion over the control width less 30 pixels. Example: widths 100
  // and 300 in a 230-pixel control give room 200 and sum 400, so 50 and 150. An empty result means
  // nothing to spread: a zero or negative total, or a control of 30 pixels or less.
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
    // Integer division truncates toward zero; this turns it into floor for a negative product,
    // e.g. -7 / 2 becomes -4 rather than -3.
    if (p % sum != 0 && p < 0) --q;
    result.push_back(static_cast<int32_t>(q));
  }
  return result;
}

// ==== Check-box pictures

void FillCheckBoxImageList(std::vector<QPixmap>& AImageList, const QStyle* AStyle) {
  // Builds exactly two pictures, index 0 unchecked and index 1 checked, which LineData picks by a
  // row's Checked flag.
  AImageList.clear();
  if (!AStyle) AStyle = QApplication::style();
  const int w = AStyle->pixelMetric(QStyle::PM_IndicatorWidth);
  const int h = AStyle->pixelMetric(QStyle::PM_IndicatorHeight);
  for (const QStyle::StateFlag state : {QStyle::State_Off, QStyle::State_On}) {
    QPixmap picture(w, h);
    // White is the background the style draws the box over.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QStyleOptionButton option;
    option.rect = QRect(0, 0, w, h);
    option.state = QStyle::State_Enabled | state;
    AStyle->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
    // Painting ends before the picture is stored in the list.
    painter.end();
    AImageList.push_back(picture);
  }
}

// ==== The model

TVirtualListModel::TVirtualListModel(TVirtualListView* AView) : QAbstractTableModel(AView), FView(AView) {}

int TVirtualListModel::rowCount(const QModelIndex& AParent) const {
  // The model stores no cells, only the counts FLines and FColumns the view sets; a valid parent
  // has no children, which keeps the table flat.
  return AParent.isValid() ? 0 : FLines;
}

int TVirtualListModel::columnCount(const QModelIndex& AParent) const {
  return AParent.isValid() ? 0 : FColumns;
}

QVariant TVirtualListModel::data(const QModelIndex& AIndex, int ARole) const {
  if (!AIndex.isValid()) return {};
  // Every role is answered by the view from its rows.
  return FView->LineData(AIndex.row(), AIndex.column(), ARole);
}

QVariant TVirtualListModel::headerData(int ASection, Qt::Orientation AOrientation,
                                       int ARole) const {
  // Only horizontal captions and alignments are given; the vertical header gets nothing.
  if (AOrientation != Qt::Horizontal) return {};
  if (ARole == Qt::DisplayRole) return FView->ViewColumnCaption(ASection);
  if (ARole == Qt::TextAlignmentRole) {
    if (const TVirtualListViewColumnInfo* c = FView->ColumnAt(ASection))
      return QVariant::fromValue(HorizontalAlignment(c->Alignment) | Qt::AlignVCenter);
  }
  return {};
}

Qt::ItemFlags TVirtualListModel::flags(const QModelIndex& AIndex) const {
  // The invalid index, the space below the rows, takes drops, so a drop past the last line is
  // possible.
  if (!AIndex.isValid()) return Qt::ItemIsDropEnabled;
  // Never checkable or editable through Qt: the view does both itself.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

// ==== The view

TVirtualListView::TVirtualListView(QWidget* AParent) : QTreeView(AParent) {
  FSender = this;
  FModel = new TVirtualListModel(this);
  setModel(FModel);
  // A flat table: no expand decorations, one height for all lines, whole-line selection, and no Qt
  // editing or sorting, since this class does editing and sorting itself.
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
  // Selection changes become per-line OnSelectVirtualListItem reports; header clicks sort.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TVirtualListView::SelectionChanged);
  connect(header(), &QHeaderView::sectionClicked, this, &TVirtualListView::HeaderClicked);
  // The start of a header resize closes the editor without writing.
  connect(header(), &QHeaderView::sectionResized, this, [this] { EndCellEdit(); });
  // One editor is created on the viewport and reused for every cell edit; its callbacks route
  // commit, cancel, Enter and Tab back to this view.
  FCellEditor = new TListCellEditor(viewport(), {.Commit = [this] { CommitCellEdit(); },
                                                 .Cancel = [this] { EndCellEdit(); },
                                                 .Enter = [this] { EditorEnter(); },
                                                 .Tab = [this](bool ABackwards) { EditorTab(ABackwards); }});
  setAcceptDrops(true);
  setDropIndicatorShown(true);
}

TVirtualListView::~TVirtualListView() {
  // No event may reach the owner while Qt takes the view apart.
  disconnect(selectionModel(), nullptr, this, nullptr);
  disconnect(header(), nullptr, this, nullptr);
  // An open editor goes with the viewport; only its hook into the view goes now.
  delete FCellEditor;
}

void TVirtualListView::SetAllowItemRearranging(bool AValue) {
  FAllowItemRearranging = AValue;
  // Only the drag start depends on the flag; drops are filtered by AcceptsDrop.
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
  // Checkboxes use the icon column: turning them on builds the two pictures from the current style
  // and sizes icons to them; turning them off empties the picture list.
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
  // Example: 10 lines shown and 13 now inserts rows 10 to 12; 13 shown and 8 now removes rows 8 to
  // 12.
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
  // Marks every cell changed so the view asks LineData again; with no lines or columns only the
  // viewport repaint is left.
  if (FModel->FLines > 0 && FModel->FColumns > 0)
    emit FModel->dataChanged(FModel->index(0, 0),
                             FModel->index(FModel->FLines - 1, FModel->FColumns - 1));
  viewport()->update();
}

void TVirtualListView::BeginUpdate() {
  TVirtualListRows::BeginUpdate();
  // The viewport does not paint until EndUpdate turns painting on again; that call enables it
  // unconditionally.
  viewport()->setUpdatesEnabled(false);
}

void TVirtualListView::EndUpdate() {
  TVirtualListRows::EndUpdate();
  viewport()->setUpdatesEnabled(true);
}

void TVirtualListView::ClearAll() {
  // Rows, filter, column order, column infos and captions are dropped inside one model reset,
  // which also drops Qt's selection.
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
  // Runs after a column is added at display position APosition: the caption copy goes in at the
  // same position, and the header section takes the width of the column info that ColumnOrder maps
  // there, at least 0.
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
  // Only columns known both to the rows and to the model are touched. With auto size, the stored
  // widths act only as proportions of the view's width.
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
  // The header shows FViewCaptions, the copy ApplyColumnCaptions refreshes, not the column infos
  // directly.
  if (APosition < 0 || Sz(APosition) >= FViewCaptions.size()) return {};
  return ToQString(FViewCaptions[Sz(APosition)]);
}

QVariant TVirtualListView::LineData(int32_t ALine, int32_t APosition, int ARole) {
  // The visible line is mapped to a row through GetRowIndex, so filtering and sorting never reach
  // the model.
  const int32_t r = GetRowIndex(ALine);
  if (!IsRow(r) || ColumnCount() == 0) return {};
  const TVirtualListViewItem& row = VirtualItems[Sz(r)];
  switch (ARole) {
    case Qt::DisplayRole:
      return ToQString(CellDisplayText(r, APosition));
    case Qt::DecorationRole: {
      if (APosition != 0 || !FShowIcons) return {};
      // With checkboxes the picture is 0 or 1 by Checked; otherwise the row's ImageIndex into the
      // same list.
      const int32_t image = FCheckboxes ? (row.Checked ? 1 : 0) : row.ImageIndex;
      if (image < 0 || Sz(image) >= FCheckBoxImages.size()) return {};
      return FCheckBoxImages[Sz(image)];
    }
    case Qt::TextAlignmentRole: {
      const TVirtualListViewColumnInfo* c = ColumnAt(APosition);
      if (!c) return {};
      return QVariant::fromValue(HorizontalAlignment(c->Alignment) | Qt::AlignVCenter);
    }
    case Qt::FontRole: {
      // Default drawing or no style bits leaves the view's own font.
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
      // A column's own colour, when not clDefault, overrides the row's colour.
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
      // isRowSelected wants every column of the line selected, which whole-line selection gives.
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
      // Deselections are reported first, so these end at the last newly selected line.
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
  // The selection goes even when the column cannot sort.
  clearSelection();
  TVirtualListViewColumnType type = vlvColNone;
  int32_t valueIndex = 0;
  GetColumnSource(ASection, type, valueIndex);
  if (type == vlvColNone || !AllowSortingColumnHeaders) return;
  // One direction flag for the whole list; dynamic columns flip it unsorted.
  const bool descending = !SortAscendingNext;
  // Each sorting click flips SortAscendingNext and sorts descending exactly when it was false
  // before.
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
  // Marks the lines to go: the selected ones, or after the flip the unselected ones when
  // AUnselected is set.
  std::vector<bool> toGo = SelectedLines();
  const int32_t lines = static_cast<int32_t>(toGo.size());
  const int32_t selected = static_cast<int32_t>(std::count(toGo.begin(), toGo.end(), true));
  if (AUnselected) toGo.flip();
  // Without OnDeleteItem nothing is asked per line: an empty target returns early, and a target of
  // every line clears all unless a filter is on.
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

// The target is -1 for a drop below the last line.
void TVirtualListView::DropSelectionOnLine(int32_t ALine) { RearrangeLines(SelectedLines(), ALine); }

// ==== Cells

TVirtualListViewCellInfo TVirtualListView::CellAtLine(int32_t ALine, int32_t APosition) {
  TVirtualListViewCellInfo cell;
  // A valid line fills the row fields even when the position lies outside the columns; the column
  // fields follow only for a valid position.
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
  // Past the last line CellAtLine gives an empty cell.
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
  // Looks only at the copied info; CellExists checks it against the current rows and columns.
  return ACell.Item >= 0 && ACell.EditType != vlvEditNone;
}

bool TVirtualListView::CellExists(const TVirtualListViewCellInfo& ACell) const {
  // A cell stays valid only while its row exists and its position still holds the same column
  // info, so a cell taken before a column insert fails.
  return IsRow(ACell.RowIndex) && ACell.ColumnPosition >= 0 &&
         ACell.ColumnPosition < ColumnCount() &&
         ColumnOrder[Sz(ACell.ColumnPosition)] == ACell.ColumnInfoIndex &&
         ACell.ColumnInfoIndex >= 0 && Sz(ACell.ColumnInfoIndex) < FColumnInfos.size();
}

bool TVirtualListView::RowsChangedBy(int32_t ARowsBefore, const TVirtualListViewCellInfo& ACell) {
  // True when the handler changed the row count or removed the cell; the view is then re-synced
  // and the caller drops the edit.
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
  // The init handler can forbid the change, or return NoValueMarker for no value.
  if (value == NoValueMarker || !canChange) return;
  // Without an input, the handler's value is written directly once OnCellChange agrees.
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
  // Option columns edit the shown option text, not the stored number or key; other column types
  // start empty.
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
  QStringList options;
  for (const std::string& option : info.Options) options << ToQString(option);
  const TListCellEditor::TKind kind = ACell.EditType == vlvEditText       ? TListCellEditor::lceText
                                      : ACell.EditType == vlvEditDropDown ? TListCellEditor::lceDropDown
                                                                          : TListCellEditor::lceDropDownList;
  // FEditCell is the copy the commit writes to.
  FEditCell = ACell;
  FEditing = true;
  FCellEditor->Open(kind, ToQString(start), HorizontalAlignment(info.Alignment), options,
                    CellRect(ACell.RowIndex, ACell.ColumnPosition));
}

void TVirtualListView::CommitCellEdit() {
  // A message box of a change handler takes the focus: no second commit.
  if (!FEditing || FCommitting) return;
  FCommitting = true;
  std::string text = NoValueMarker;
  const std::string old = FEditCell.Text;
  bool canChange = true;
  // The text of the editor the cell's kind opens, when that one is open.
  const bool textCell = FEditCell.EditType == vlvEditText;
  if (textCell ? FCellEditor->LineEdit() != nullptr : FCellEditor->ComboBox() != nullptr)
    text = FromQString(FCellEditor->Text());
  // Option text goes back to its index for integer columns (unknown text means no value) or to its
  // key for string columns (unknown means empty).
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
  // Done and change events fire even for unchanged text, as long as no handler refused.
  if (canChange) {
    Fire(OnCellChangeDone);
    Fire(OnChange);
  }
  FCommitting = false;
}

void TVirtualListView::EndCellEdit() {
  if (!FEditing) return;
  // Unhooked first, so that taking the editor away writes nothing.
  FCellEditor->Close();
  FEditCell = TVirtualListViewCellInfo();
  FEditing = false;
  // Focus returns to the list so keys keep working after the editor closes.
  setFocus(Qt::OtherFocusReason);
  Repaint();
}

void TVirtualListView::EditorEnter() {
  // Taken before the commit, whose handlers may change the rows; BeginCellEdit checks it again.
  const TVirtualListViewCellInfo next = CellBelow(FEditCell);
  CommitCellEdit();
  EndCellEdit();
  if (next.Item < 0) return;
  // Scrolls so the line after the target is visible too, where there is one.
  const QModelIndex after = FModel->index(next.Item + 1, 0);
  scrollTo(after.isValid() ? after : FModel->index(next.Item, 0));
  BeginCellEdit(CellAtLine(next.Item, next.ColumnPosition));
}

void TVirtualListView::EditorTab(bool ABackwards) {
  auto step = [this, ABackwards](const TVirtualListViewCellInfo& c) {
    return ABackwards ? CellLeft(c) : CellRight(c);
  };
  const int32_t line = FEditCell.Item;
  // Steps past cells that cannot be edited in the Tab direction.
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

void TVirtualListView::mouseDoubleClickEvent(QMouseEvent* AEvent) {
  // Any open edit closes first; a double click on an editable cell opens that one.
  EndCellEdit();
  const QPoint p = AEvent->position().toPoint();
  const TVirtualListViewCellInfo cell = GetCellInfoAt(p.x(), p.y());
  if (Editable(cell)) BeginCellEdit(cell);
  // Qt's own double click would take the focus back from the editor.
  if (!FEditing) QTreeView::mouseDoubleClickEvent(AEvent);
}

void TVirtualListView::scrollContentsBy(int ADx, int ADy) {
  // The editor sits at fixed viewport coordinates, so scrolling closes it.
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
  // The data carry no rows: drops are accepted only from this same view, which rearranges its own
  // selection.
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
  // Qt's press handling runs first, so the click has already changed the selection when the box
  // toggles.
  QTreeView::mousePressEvent(AEvent);
  if (!FCheckboxes) return;
  const QPoint p = AEvent->position().toPoint();
  // The boxes stand at the start of a line: its right edge when right to left.
  const int fromStart =
      layoutDirection() == Qt::RightToLeft ? viewport()->width() - 1 - p.x() : p.x();
  // Only a click within 18 pixels of the line's start toggles, unless CheckboxViaRow lets the
  // whole line do it.
  if (fromStart >= 18 && !CheckboxViaRow) return;
  const QModelIndex index = indexAt(p);
  if (!index.isValid()) return;
  const int32_t r = GetRowIndex(index.row());
  if (!IsRow(r) || !VirtualItems[Sz(r)].Enabled) return;
  TVirtualListViewItem& row = VirtualItems[Sz(r)];
  // The toggle is stored in the row; Repaint makes the picture follow.
  row.Checked = !row.Checked;
  if (OnCheckItem) OnCheckItem(this, index.row(), row.Checked, r, row.ID);
  Repaint();
}

void TVirtualListView::keyPressEvent(QKeyEvent* AEvent) {
  // Qt copies the current cell on Ctrl+C by itself; the owner decides instead.
  if (AEvent->modifiers() == Qt::ControlModifier) {
    switch (AEvent->key()) {
      case Qt::Key_A:
        // Ctrl+A is taken even in single-select mode, where it selects nothing.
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
  // Del counts only without modifiers, the keypad flag aside.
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
  // Auto size spreads the widths again on every resize.
  if (FColumnAutoSize) ApplyColumnCaptionsAndWidths(false, true);
}
