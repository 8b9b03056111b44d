#include "filelistview/widgets/KelmFileListView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>
#include <utility>

#include "components/KelmSysIcons.h"
#include "components/ListCellEditor.h"
#include "components/VirtualListView.h"
#include "filelistview/FileListFormats.h"
#include "filelistview/FileListRoutines.h"
#include "filelistview/widgets/KelmProgressDialogs.h"
#include "foundation/QStringConv.h"

namespace {

Qt::Alignment ToQtAlignment(TAlignment AAlignment) {
  const Qt::Alignment h = AAlignment == taRightJustify ? Qt::AlignRight
                          : AAlignment == taCenter     ? Qt::AlignHCenter
                                                       : Qt::AlignLeft;
  return h | Qt::AlignVCenter;
}

}  // namespace

// ==== The model

TFileListModel::TFileListModel(TFileListView* AView) : QAbstractTableModel(AView), FView(AView) {}

int TFileListModel::rowCount(const QModelIndex& AParent) const {
  return AParent.isValid() ? 0 : FRows;
}

int TFileListModel::columnCount(const QModelIndex& AParent) const {
  return AParent.isValid() ? 0 : FColumns;
}

QVariant TFileListModel::data(const QModelIndex& AIndex, int ARole) const {
  if (!AIndex.isValid() || !FView) return {};
  return FView->RowData(AIndex.row(), AIndex.column(), ARole);
}

QVariant TFileListModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const {
  if (AOrientation != Qt::Horizontal || !FView) return {};
  const TFileListViewColumnInfo* column = FView->VisibleColumnInfo(ASection);
  if (!column) return {};
  if (ARole == Qt::DisplayRole) return ToQString(column->Caption);
  if (ARole == Qt::TextAlignmentRole) return QVariant::fromValue(ToQtAlignment(column->Alignment));
  return {};
}

Qt::ItemFlags TFileListModel::flags(const QModelIndex& AIndex) const {
  if (!AIndex.isValid()) return Qt::ItemIsDropEnabled;
  // Check marks are pictures, editing is the view's own: neither goes through Qt.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

void TFileListModel::SetRows(int32_t ACount) {
  // The difference only, never a reset: selection, current row and scroll position stay.
  if (ACount > FRows) {
    beginInsertRows({}, FRows, ACount - 1);
    FRows = ACount;
    endInsertRows();
  } else if (ACount < FRows) {
    beginRemoveRows({}, ACount, FRows - 1);
    FRows = ACount;
    endRemoveRows();
  }
}

void TFileListModel::MoveRows(const TIntArray& ANewRow) {
  // Qt's selection keeps each selected row by a persistent index of its first column
  // under this hint, and puts the ranges together again afterwards.
  ChangeLayout(ANewRow, FRows, QAbstractItemModel::VerticalSortHint);
}

void TFileListModel::ChangeRows(const TIntArray& ANewRow, int32_t ACount) {
  // Not a sort: other rows, maybe another count, which Qt's views lay out anew at the end
  // of the layout change, as after a proxy model's invalidate.
  ChangeLayout(ANewRow, ACount, QAbstractItemModel::NoLayoutChangeHint);
}

void TFileListModel::ChangeLayout(const TIntArray& ANewRow, int32_t ACount,
                                  QAbstractItemModel::LayoutChangeHint AHint) {
  emit layoutAboutToBeChanged({}, AHint);
  FRows = std::max(ACount, 0);
  const QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  to.reserve(from.size());
  for (const QModelIndex& index : from) {
    const int32_t row = index.row() >= 0 && static_cast<size_t>(index.row()) < ANewRow.size()
                            ? ANewRow[static_cast<size_t>(index.row())]
                            : -1;
    to.push_back(row >= 0 && row < FRows ? this->index(row, index.column()) : QModelIndex());
  }
  changePersistentIndexList(from, to);
  emit layoutChanged({}, AHint);
}

void TFileListModel::SetColumns(int32_t ACount) {
  if (ACount > FColumns) {
    beginInsertColumns({}, FColumns, ACount - 1);
    FColumns = ACount;
    endInsertColumns();
  } else if (ACount < FColumns) {
    beginRemoveColumns({}, ACount, FColumns - 1);
    FColumns = ACount;
    endRemoveColumns();
  }
}

void TFileListModel::CellsChanged(int32_t AFirstRow, int32_t ALastRow) {
  const int32_t first = std::max(AFirstRow, 0), last = std::min(ALastRow, FRows - 1);
  if (first <= last && FColumns > 0)
    emit dataChanged(index(first, 0), index(last, FColumns - 1));
}

void TFileListModel::HeaderChanged() {
  if (FColumns > 0) emit headerDataChanged(Qt::Horizontal, 0, FColumns - 1);
}

// ==== The view

TFileListView::TFileListView(QWidget* AParent)
    : QTreeView(AParent), FSysIcons(std::make_unique<TSysIconsImageList>()) {
  FSender = this;
  DisplayOptions.DateSettings = DateTimeFormatSettingsOf(locale());
  EnsureIconThemeSearchPath();
  IconIndexFunc = [this](const std::string& APath, bool AIsFolder) {
    return AIsFolder ? FSysIcons->GetFolderIconIndex(APath) : FSysIcons->GetFileIconIndex(APath);
  };
  FModel = new TFileListModel(this);
  FReaderRelease = new QObject(this);
  // The state built its default columns before the header existed.
  FModel->FColumns = TFileListViewState::ListColumnCount();
  setModel(FModel);
  // Proportional widths may be narrower than the style's smallest section.
  header()->setMinimumSectionSize(0);
  for (int32_t p = 0; p < FModel->FColumns; ++p)
    header()->resizeSection(p, TFileListViewState::ListColumnWidth(p));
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
  SetShowFileIcons(ShowFileIcons());
  SetAllowItemRearranging(AllowItemRearranging());
  ConnectHooks();
  // Before any stored width is loaded, so that a stored one stays what it is.
  FitDateColumnWidths();
}

TFileListView::~TFileListView() {
  // The readers go first, while every part of the view still stands.
  StopReaders();
  // Nothing may ask the state for cells while Qt takes the view apart, and an open
  // editor losing the focus must not commit into it.
  FModel->FView = nullptr;
  FEditing = false;
  if (FCellEditor) FCellEditor->Close();
  QObject::disconnect(FDeleteAtQuit);
}

bool TFileListView::event(QEvent* AEvent) {
  if (AEvent->type() != QEvent::DeferredDelete)
    return Delivering([this, AEvent] { return QTreeView::event(AEvent); });
  // A further ask while the held deletion is posted (a host's timer, or a call queued from
  // another thread, inside the host's loop) asks again for the held one: Qt drops that while
  // the held one is still posted, which deletes the view where the first ask would have, and
  // posts it anew once a host has removed it (removePostedEvents), as a plain view's would be.
  if (FHeldDeletionPosted) {
    FHeldDeletionPosted->deleteLater();
    return true;
  }
  // A host's box inside a delivery or an event runs a loop that would delete the view
  // under it, and Qt's delivery and the view's step go on using the view when the box
  // has closed.
  if (!DeliveringOrRaising()) return QTreeView::event(AEvent);
  if (!DeletionHeld()) {
    HoldDeletion();
    // Carried out at quit too, before Qt's last deferred deletions.
    FDeleteAtQuit = connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                            QCoreApplication::instance(),
                            [view = QPointer<TFileListView>(this)] { DeleteIfIdle(view); });
  }
  return true;
}

bool TFileListView::viewportEvent(QEvent* AEvent) {
  return Delivering([this, AEvent] { return QTreeView::viewportEvent(AEvent); });
}

void TFileListView::HeldDeletionDue() {
  if (!DeletionHeld() || DeliveringOrRaising() || FHeldDeletionPosted) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QCoreApplication::closingDown()) return;
  // A deferred deletion of an object of its own: Qt delivers it once control is back in a
  // loop below the one it was posted in, never in a loop or processEvents the host enters
  // afterwards. One at a time: Qt's own timers reach the view inside such a loop, and one
  // posted there would go there. Arriving while a delivery or raise runs, it leaves the
  // deletion held, and that one's end comes back here. Not the view's deleteLater again:
  // Qt drops a second deferred deletion of an object whose first one was swallowed while
  // other events are posted to it. Not a child of the view: the view's destructor would
  // delete it, and its end would delete the view a second time.
  auto* due = new QObject;
  FHeldDeletionPosted = due;
  connect(due, &QObject::destroyed, [view = QPointer<TFileListView>(this)] {
    if (!QCoreApplication::closingDown()) DeleteIfIdle(view);
  });
  // An application that goes without a loop's return drops the deferred deletion.
  connect(app, &QObject::destroyed, due, [due] { delete due; });
  due->deleteLater();
}

void TFileListView::DeleteIfIdle(const QPointer<TFileListView>& AView) {
  if (AView && !AView->DeliveringOrRaising()) delete AView.data();
}

void TFileListView::TakePostedDeletion() {
  // Delivered at the current loop level only when asked for by its type.
  QCoreApplication::sendPostedEvents(this, QEvent::DeferredDelete);
}

bool TFileListView::HoldingReaderEventsPastDelivery(const std::function<void()>& AStep) {
  const std::weak_ptr<const bool> life = LifeToken();
  HoldReaderEvents();
  {
    // Posted once the step has ended (thrown too): a loop inside it must not run the release.
    const TScopeExit release([this, &life] {
      if (life.expired() || FHoldsToRelease++ > 0) return;
      QMetaObject::invokeMethod(
          FReaderRelease,
          [this, life] {
            if (!life.expired()) ReleaseReaderEvents(std::exchange(FHoldsToRelease, 0));
          },
          Qt::QueuedConnection);
    });
    AStep();
  }
  return !ViewEnded(life);
}

bool TFileListView::RowsInView(int32_t& AFirstRow, int32_t& ALastRow) const {
  const QRect area = viewport()->rect();
  const QModelIndex top = indexAt(area.topLeft());
  if (!top.isValid()) return false;
  const QModelIndex bottom = indexAt(QPoint(area.left(), area.bottom()));
  AFirstRow = top.row();
  ALastRow = bottom.isValid() ? bottom.row() : RowCount() - 1;
  return true;
}

bool TFileListView::VisibleItemRange(int32_t& AFirst, int32_t& ALast) const {
  int32_t firstRow = 0, lastRow = -1;
  if (!RowsInView(firstRow, lastRow)) return false;
  // While filtered the rows show items out of order: the span of those in view.
  AFirst = ALast = -1;
  for (int32_t row = firstRow; row <= lastRow; ++row) {
    const int32_t item = ItemOfRow(row);
    if (item < 0) continue;
    AFirst = AFirst < 0 ? item : std::min(AFirst, item);
    ALast = std::max(ALast, item);
  }
  return AFirst >= 0;
}

void TFileListView::SetShowFileIcons(bool AValue) {
  TFileListViewState::SetShowFileIcons(AValue);
  if (AValue) setIconSize(QSize(FSysIcons->IconSize(), FSysIcons->IconSize()));
  Repaint();
}

void TFileListView::SetCheckboxes(bool AValue) {
  TFileListViewState::SetCheckboxes(AValue);
  FCheckBoxImages.clear();
  FCheckAndIcons.clear();
  if (AValue) {
    FillCheckBoxImageList(FCheckBoxImages, style());
    setIconSize(FCheckBoxImages[0].size());
  } else if (ShowFileIcons()) {
    setIconSize(QSize(FSysIcons->IconSize(), FSysIcons->IconSize()));
  }
  Repaint();
}

void TFileListView::SetAllowItemRearranging(bool AValue) {
  TFileListViewState::SetAllowItemRearranging(AValue);
  setDragEnabled(AValue);
  setAcceptDrops(AValue);
  setDragDropMode(AValue ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
}

void TFileListView::SetFileLimit(int32_t AValue) {
  HideCellEditor();
  // A cut is a removal: it brings the rows in line itself.
  TFileListViewState::SetFileLimit(AValue);
}

bool TFileListView::MultiSelect() const {
  return selectionMode() == QAbstractItemView::ExtendedSelection;
}

void TFileListView::SetMultiSelect(bool AValue) {
  setSelectionMode(AValue ? QAbstractItemView::ExtendedSelection
                          : QAbstractItemView::SingleSelection);
}

int32_t TFileListView::ListColumnCount() const {
  return FModel->FColumns;
}

int32_t TFileListView::ListColumnWidth(int32_t APosition) const {
  return APosition >= 0 && APosition < FModel->FColumns ? header()->sectionSize(APosition) : 0;
}

void TFileListView::SetListColumnCount(int32_t ACount) {
  const int32_t before = FModel->FColumns;
  FModel->SetColumns(std::max(ACount, 0));
  // Qt leaves inserted columns out of the selected rows: they would show unselected
  // cells, and whole-row queries (selectedRows) would find no row selected.
  QItemSelectionModel* selection = selectionModel();
  if (FModel->FColumns <= before || before == 0 || !selection || !selection->hasSelection()) return;
  QItemSelection rows;
  for (const QItemSelectionRange& range : selection->selection())
    rows.select(FModel->index(range.top(), 0), FModel->index(range.bottom(), FModel->FColumns - 1));
  // Silent: the same rows as before, nothing to report to the host.
  {
    const QSignalBlocker quiet(selection);
    selection->select(rows, QItemSelectionModel::ClearAndSelect);
  }
  viewport()->update();
}

void TFileListView::SetListColumnWidth(int32_t APosition, int32_t AWidth) {
  if (APosition >= 0 && APosition < FModel->FColumns)
    header()->resizeSection(APosition, std::max(AWidth, 0));
}

void TFileListView::ListColumnTextsChanged() {
  FModel->HeaderChanged();
}

// Brackets nest (a folder search inside a list's or a bulk update's bracket):
// painting resumes when the outermost one closes.
void TFileListView::BeginListUpdate() {
  if (FListUpdateDepth++ == 0) viewport()->setUpdatesEnabled(false);
}

void TFileListView::EndListUpdate() {
  if (FListUpdateDepth > 0 && --FListUpdateDepth == 0) viewport()->setUpdatesEnabled(true);
}

void TFileListView::SetListRowCount(int32_t ARows) {
  // An open editor would commit into whichever item comes to its row.
  HideCellEditor();
  FModel->SetRows(ARows);
}

bool TFileListView::ListRowsChanged(const TFileListRowChange& AChange) {
  HideCellEditor();
  QItemSelectionModel* selection = selectionModel();
  const int32_t before = FModel->FRows;
  const auto newRow = [&AChange](int32_t ARow) {
    return ARow >= 0 && static_cast<size_t>(ARow) < AChange.NewRow.size()
               ? AChange.NewRow[static_cast<size_t>(ARow)]
               : -1;
  };
  bool moved = AChange.RowCount == before, same = moved;
  for (int32_t row = 0; moved && row < before; ++row) {
    moved = newRow(row) >= 0;
    same = same && newRow(row) == row;
  }
  if (moved) {
    // The same files on other rows: Qt moves the selection and the current index with a
    // layout change, a whole-table selection too, and reports nothing (nothing changed).
    if (!same && !FModel->persistentIndexList().isEmpty()) FModel->MoveRows(AChange.NewRow);
    Repaint();
    return true;
  }
  // A current row whose file goes moves where Qt's views put it when its row is removed:
  // to the nearest row that stays, below it in a single-selection view (above when none is),
  // above it in every other selection mode (below when none is). The old row, found now.
  const bool single = selectionMode() == QAbstractItemView::SingleSelection;
  const QModelIndex current = selection->currentIndex();
  const int32_t currentColumn = current.column();
  int32_t currentTo = -1;
  if (current.isValid() && newRow(current.row()) < 0) {
    const auto nearest = [&](int32_t AStep) {
      for (int32_t row = current.row() + AStep; row >= 0 && row < before; row += AStep)
        if (newRow(row) >= 0) return row;
      return -1;
    };
    const int32_t first = single ? 1 : -1;
    currentTo = nearest(first);
    if (currentTo < 0) currentTo = nearest(-first);
  }
  // Other files shown, or another count of rows: Qt's layout change would keep a whole-table
  // selection as it is, and would take every selected cell along one by one. The selection
  // is emptied first and set afresh on the selected files' new rows, in one step onto an
  // empty selection (range by range, or onto a selection, Qt merges at a quadratic cost).
  std::vector<bool> wasSelected(static_cast<size_t>(std::max(before, 0)), false);
  TIntArray rows;
  for (const int32_t row : SelectedRows()) {
    if (row < 0 || row >= before || wasSelected[static_cast<size_t>(row)]) continue;
    wasSelected[static_cast<size_t>(row)] = true;
    if (newRow(row) >= 0) rows.push_back(newRow(row));
  }
  // The selected files the filter hides, copied with the rows they had while shown, and
  // followed from here: the handlers of the reports below (the current row's too) may move
  // or remove them, or select them again.
  std::vector<TRowFile> copies;
  if (OnSelectFileListItem)
    for (const TFileListRowChange::THidden& file : AChange.Hidden)
      if (file.Row < before && wasSelected[static_cast<size_t>(file.Row)]) {
        const TFileListViewItem& item = Items[static_cast<size_t>(file.Index)];
        copies.push_back({file.Row, file.Index, item.ID, item.FileName});
      }
  TFollowedFiles hidden(*this, std::move(copies));
  FQuietSelection = true;
  selection->clearSelection();
  // Qt's persistent indexes go with their files, as after a sort: the current row follows
  // its file without scrolling to it, and so does the anchor of a Shift action (one whose
  // file is hidden now is dropped: Qt then extends from the current row).
  FModel->ChangeRows(AChange.NewRow, AChange.RowCount);
  // The new rows as whole-row ranges, once the model has them.
  std::sort(rows.begin(), rows.end());
  QItemSelection reselected;
  const int32_t lastColumn = FModel->FColumns - 1;
  for (size_t i = 0; i < rows.size() && lastColumn >= 0;) {
    size_t end = i;
    while (end + 1 < rows.size() && rows[end + 1] <= rows[end] + 1) ++end;
    reselected.append(
        QItemSelectionRange(FModel->index(rows[i], 0), FModel->index(rows[end], lastColumn)));
    i = end + 1;
  }
  if (!reselected.isEmpty()) {
    selection->select(reselected, QItemSelectionModel::Select);
    // Qt keeps the last selection made as the piece a Shift action replaces: an empty one
    // without Current settles these ranges, so that a Shift action adds to them as after
    // the user's own clicks.
    selection->select(QItemSelection(), QItemSelectionModel::Select);
  }
  FQuietSelection = false;
  Repaint();
  if (currentTo >= 0) {
    // Not scrolled to, as a current row that stays on its file is not. A single-selection
    // view then selects it, reported as a user's click would be (the current row first);
    // after a removal, once its OnDeletionDone has run, if the row is current still.
    const QModelIndex to = FModel->index(newRow(currentTo), currentColumn);
    const bool scroll = hasAutoScroll();
    setAutoScroll(false);
    selection->setCurrentIndex(to, QItemSelectionModel::NoUpdate);
    setAutoScroll(scroll);
    if (single) {
      std::function<bool()> select = [this, life = LifeToken(),
                                       current = QPersistentModelIndex(to)] {
        // Not where the view is going, nor where a handler has moved the current row.
        if (!ViewEnded(life) && selectionMode() == QAbstractItemView::SingleSelection &&
            current.isValid() && current == selectionModel()->currentIndex())
          selectionModel()->select(current,
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return !ViewEnded(life);
      };
      if (AChange.SelectLater)
        *AChange.SelectLater = std::move(select);
      else if (!select())
        return false;
    }
  }
  return ReportFollowed(hidden, 0);
}

void TFileListView::Repaint() {
  // A shown view tells only the rows in view: a change over every row of a
  // long list makes the tree view walk all of them (60 ms for 100,000 rows at
  // each reader batch). Scrolled-in rows ask the model afresh anyway.
  int32_t firstRow = 0, lastRow = -1;
  if (isVisible() && RowsInView(firstRow, lastRow))
    FModel->CellsChanged(firstRow, lastRow);
  else
    FModel->CellsChanged();
  viewport()->update();
}

void TFileListView::resizeEvent(QResizeEvent* AEvent) {
  QTreeView::resizeEvent(AEvent);
  if (ColumnAutoSize()) UpdateColumns(false, true, false);
}

void TFileListView::changeEvent(QEvent* AEvent) {
  QTreeView::changeEvent(AEvent);
  if (AEvent->type() == QEvent::FontChange) FitDateColumnWidths();
  if (AEvent->type() != QEvent::LocaleChange) return;
  DisplayOptions.DateSettings = DateTimeFormatSettingsOf(locale());
  FitDateColumnWidths();
  Repaint();
}

void TFileListView::showEvent(QShowEvent* AEvent) {
  FitDateColumnWidths();
  QTreeView::showEvent(AEvent);
}

void TFileListView::FitDateColumnWidths() {
  // The font's metrics differ by platform: 135 pixels cut "05:01:27 PM" to "05:01:27 …".
  const QFontMetrics metrics(font());
  int32_t widest = 0;
  for (const std::string& sample : FileListDateSamples(DisplayOptions))
    widest = std::max(widest, static_cast<int32_t>(metrics.horizontalAdvance(ToQString(sample))));
  // The item's text margins on both sides, and a little room.
  const int32_t margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  const int32_t fitted = widest + 2 * margin + 4;
  bool changed = false;
  for (const TFileListViewColumnKindDefault& kind : FileListColumnKindDefaults()) {
    if (kind.Kind != flvColDate && kind.Kind != flvColDateModified &&
        kind.Kind != flvColDateAccessed && kind.Kind != flvColDateAttrChanged)
      continue;
    const int32_t was = std::max(kind.Width, FFittedDateWidth);
    const int32_t width = std::max(kind.Width, fitted);
    for (TFileListViewColumnInfo& info : ColumnInfos) {
      // A default the host chose itself stays the host's.
      if (info.ColumnType != kind.Kind || info.DefaultWidth != was || was == width) continue;
      if (info.Width == info.DefaultWidth) info.Width = width;
      info.DefaultWidth = width;
      changed = true;
    }
  }
  FFittedDateWidth = fitted;
  if (changed) UpdateColumns(false, true, false);
}

const QPixmap& TFileListView::CheckAndIcon(bool AChecked, int32_t AIconIndex) {
  const int64_t key = int64_t{AIconIndex} * 2 + (AChecked ? 1 : 0);
  auto found = FCheckAndIcons.find(key);
  if (found != FCheckAndIcons.end()) return found->second;
  const QPixmap& check = FCheckBoxImages[AChecked ? 1 : 0];
  const QPixmap& icon = FSysIcons->Pixmap(AIconIndex);
  constexpr int kGap = 2;
  const QSize checkSize = check.deviceIndependentSize().toSize();
  const QSize iconSize = icon.deviceIndependentSize().toSize();
  const qreal ratio = std::max(check.devicePixelRatio(), icon.devicePixelRatio());
  QPixmap both(QSize(checkSize.width() + kGap + iconSize.width(),
                     std::max(checkSize.height(), iconSize.height())) *
               ratio);
  both.setDevicePixelRatio(ratio);
  both.fill(Qt::transparent);
  QPainter painter(&both);
  painter.drawPixmap(0, (both.deviceIndependentSize().height() - checkSize.height()) / 2, check);
  painter.drawPixmap(checkSize.width() + kGap,
                     (both.deviceIndependentSize().height() - iconSize.height()) / 2, icon);
  painter.end();
  return FCheckAndIcons.emplace(key, std::move(both)).first->second;
}

QVariant TFileListView::RowData(int32_t ARow, int32_t APosition, int ARole) {
  // A row whose mapped item is gone (a filter not yet re-applied) stays empty.
  const int32_t i = ItemOfRow(ARow);
  if (i < 0 || !VisibleColumnInfo(APosition)) return {};
  const TFileListViewItem& item = Items[static_cast<size_t>(i)];
  switch (ARole) {
    case Qt::DisplayRole: {
      QString text = ToQString(CellText(ARow, VisibleColumns[static_cast<size_t>(APosition)]));
      // Right to left, the paragraph's direction would reorder a path or a size
      // ("…/truetype/d/", "KB 1.2"): each cell keeps the direction of its own text.
      if (layoutDirection() == Qt::RightToLeft && !text.isEmpty())
        text = QChar(0x2068) + text + QChar(0x2069);  // first-strong isolate
      return text;
    }
    case Qt::DecorationRole: {
      if (APosition != 0) return {};
      const bool check = Checkboxes() && FCheckBoxImages.size() >= 2;
      const bool icon =
          ShowFileIcons() && item.IconIndex >= 0 && item.IconIndex < FSysIcons->Count();
      if (check && icon) return CheckAndIcon(item.Checked, item.IconIndex);
      if (check) return FCheckBoxImages[item.Checked ? 1 : 0];
      if (icon) return FSysIcons->Pixmap(item.IconIndex);
      return {};
    }
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(ToQtAlignment(VisibleColumnInfo(APosition)->Alignment));
    default:
      return {};
  }
}

std::unique_ptr<TFileListSearchProgress> TFileListView::CreateSearchProgress() {
  return std::make_unique<TFileListSearchProgressWindow>();
}
