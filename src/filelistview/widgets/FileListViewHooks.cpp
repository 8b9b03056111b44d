// The view's own handling of mouse, keys, header clicks, selection and
// dragging; Qt's sorting, edit triggers and internal moves stay off.
#include <QAbstractButton>
#include <QAction>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <utility>

#include "components/VirtualListView.h"
#include "filelistview/FileListRoutines.h"
#include "filelistview/FileListSorting.h"
#include "filelistview/widgets/KelmFileListView.h"

namespace {

// The check box takes the first 18 pixels of a row's start edge.
constexpr int kCheckBoxZone = 18;

const QString kRowsMimeType = QStringLiteral("application/x-quendel-file-list-rows");

TFileListDragRunner& DragRunner() {
  static TFileListDragRunner runner;
  return runner;
}

// Stores AControl in ASlot and lets its signal run ACommand in place of any
// command of this view it ran before. Only the view's own connection goes: Qt's
// (a button box, an action group) and the host's stay. The control bound
// before keeps its connection.
template <class TControl, class TSignal>
void Bind(QObject* AContext, QPointer<TControl>& ASlot, TControl* AControl, TSignal ASignal,
          std::function<void()> ACommand) {
  if (ASlot == AControl) return;
  ASlot = AControl;
  if (!AControl) return;
  QObject::disconnect(AControl, ASignal, AContext, nullptr);
  QObject::connect(AControl, ASignal, AContext, [command = std::move(ACommand)] { command(); });
}

}  // namespace

// ==== Host controls

void TFileListView::SetMenuItemRemoveAll(QAction* AValue) {
  Bind(this, FMenuItemRemoveAll, AValue, &QAction::triggered, [this] { RemoveAll(); });
}

void TFileListView::SetMenuItemRemoveSelected(QAction* AValue) {
  Bind(this, FMenuItemRemoveSelected, AValue, &QAction::triggered, [this] { RemoveSelected(); });
}

void TFileListView::SetMenuItemRemoveNotSelected(QAction* AValue) {
  Bind(this, FMenuItemRemoveNotSelected, AValue, &QAction::triggered,
       [this] { RemoveNotSelected(); });
}

void TFileListView::SetButtonRemoveAll(QAbstractButton* AValue) {
  Bind(this, FButtonRemoveAll, AValue, &QAbstractButton::clicked, [this] { RemoveAll(); });
}

void TFileListView::SetMenuItemExport(QAction* AValue) {
  Bind(this, FMenuItemExport, AValue, &QAction::triggered, [this] { ShowExportFileListDialog(); });
}

void TFileListView::SetMenuItemImport(QAction* AValue) {
  Bind(this, FMenuItemImport, AValue, &QAction::triggered, [this] { ShowImportFileListDialog(); });
}

void TFileListView::SetMenuItemAddFiles(QAction* AValue) {
  Bind(this, FMenuItemAddFiles, AValue, &QAction::triggered, [this] { ShowAddFilesDialog(); });
}

void TFileListView::SetMenuItemSearchFolder(QAction* AValue) {
  Bind(this, FMenuItemSearchFolder, AValue, &QAction::triggered,
       [this] { ShowSearchFolderDialog(); });
}

void TFileListView::SetButtonAddFiles(QAbstractButton* AValue) {
  Bind(this, FButtonAddFiles, AValue, &QAbstractButton::clicked, [this] { ShowAddFilesDialog(); });
}

void TFileListView::SetButtonSearchFolder(QAbstractButton* AValue) {
  Bind(this, FButtonSearchFolder, AValue, &QAbstractButton::clicked,
       [this] { ShowSearchFolderDialog(); });
}

void TFileListView::SetButtonFilter(QAbstractButton* AValue) {
  Bind(this, FButtonFilter, AValue, &QAbstractButton::clicked,
       [this] { ShowFilterOptionsDialog(); });
}

// ==== Mouse, keys, header

void TFileListView::ConnectHooks() {
  header()->setSectionsClickable(true);
  connect(header(), &QHeaderView::sectionClicked, this, &TFileListView::HeaderClicked);
  // A column divider being dragged moves the cell away from under the editor.
  connect(header(), &QHeaderView::sectionResized, this, [this] { HideCellEditor(); });
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& ASelected, const QItemSelection& ADeselected) {
            ++FSelectionChanges;
            if (!FQuietSelection && OnSelectFileListItem)
              ReportSelectionChange(ASelected, ADeselected);
          });
}

void TFileListView::ReportSelectionChange(const QItemSelection& ASelected,
                                          const QItemSelection& ADeselected) {
  // The change's files, taken before the first report: a handler that sorts or filters
  // moves Qt's ranges onto other files, and one that removes files takes them. Rows beyond
  // the items (or the filter's rows) report nothing.
  std::vector<TRowFile> files;
  size_t selectedCount = 0;
  for (const auto& [selection, isSelected] :
       {std::pair{&ASelected, true}, std::pair{&ADeselected, false}})
    for (const QItemSelectionRange& range : *selection)
      for (int row = range.top(); row <= range.bottom(); ++row) {
        const int32_t index = ItemOfRow(row);
        if (index < 0) continue;
        const TFileListViewItem& item = Items[static_cast<size_t>(index)];
        files.push_back({row, index, item.ID, item.FileName});
        if (isSelected) ++selectedCount;
      }
  TFollowedFiles changed(*this, std::move(files));
  ReportFollowed(changed, selectedCount);
}

TFileListView::TFollowedFiles::TFollowedFiles(TFileListView& AView, std::vector<TRowFile> AFiles)
    : Files(std::move(AFiles)), Followed(AView, {}), Sides(AView, Followed) {
  Followed.Indices.reserve(Files.size());
  for (const TRowFile& file : Files) Followed.Indices.push_back(file.Index);
}

bool TFileListView::ReportFollowed(TFollowedFiles& AFiles, size_t ASelectedCount) {
  const TFollowedItems& followed = AFiles.Followed;
  TIntArray rowOfItem;  // under a filter, built when a file left the row it had
  uint32_t rowsMoves = 0, rowsFilter = 0;
  // The row that shows the file now, -1 while it is hidden.
  const auto rowNow = [&](const TRowFile& AFile, int32_t AIndex) {
    if (!FFilterOn) return AIndex;
    if (ItemOfRow(AFile.Row) == AIndex) return AFile.Row;
    if (rowOfItem.size() != Items.size() || rowsMoves != followed.Moves ||
        rowsFilter != FFilterChanges) {
      rowOfItem.assign(Items.size(), -1);
      for (size_t r = 0; r < FilteredIndices.size(); ++r)
        if (FilteredIndices[r] >= 0 && static_cast<size_t>(FilteredIndices[r]) < Items.size())
          rowOfItem[static_cast<size_t>(FilteredIndices[r])] = static_cast<int32_t>(r);
      rowsMoves = followed.Moves;
      rowsFilter = FFilterChanges;
    }
    const int32_t row = rowOfItem[static_cast<size_t>(AIndex)];
    return ItemOfRow(row) == AIndex ? row : -1;
  };
  for (size_t f = 0; f < AFiles.Files.size(); ++f) {
    const TRowFile& file = AFiles.Files[f];
    const bool selected = f < ASelectedCount;
    const int32_t index = followed.Indices[f];
    // Gone: a host that keeps its files by ID or path drops it.
    if (index < 0 || static_cast<size_t>(index) >= Items.size()) {
      if (!ReportSelection(file, -1, -1, false)) return false;
      continue;
    }
    const int32_t row = rowNow(file, index);
    if (row < 0 ? selected : AFiles.Sides.Changed() && AFiles.Sides.Selected(index) != selected)
      continue;
    if (!ReportSelection(file, row < 0 ? file.Row : row, index, selected))
      return false;
  }
  return true;
}

TFileListView::TSelectionSides::TSelectionSides(const TFileListView& AView,
                                                const TFollowedItems& AFollowed)
    : FView(AView), FFollowed(AFollowed), FChanges(AView.FSelectionChanges) {}

bool TFileListView::TSelectionSides::Selected(int32_t AIndex) {
  if (!FBuilt || FSelected.size() != FView.Items.size() ||
      FTableChanges != FView.FSelectionChanges || FTableMoves != FFollowed.Moves ||
      FTableFilter != FView.FFilterChanges) {
    FSelected.assign(FView.Items.size(), false);
    for (const QItemSelectionRange& range : FView.selectionModel()->selection())
      for (int row = range.top(); row <= range.bottom(); ++row)
        if (const int32_t index = FView.ItemOfRow(row); index >= 0)
          FSelected[static_cast<size_t>(index)] = true;
    FBuilt = true;
    FTableChanges = FView.FSelectionChanges;
    FTableMoves = FFollowed.Moves;
    FTableFilter = FView.FFilterChanges;
  }
  return AIndex >= 0 && static_cast<size_t>(AIndex) < FSelected.size() &&
         FSelected[static_cast<size_t>(AIndex)];
}

bool TFileListView::ReportSelection(const TRowFile& AFile, int32_t ARow, int32_t AIndex,
                                    bool ASelected) {
  return RaiseAskingEvent(OnSelectFileListItem, ARow, ASelected, AIndex, AFile.ID,
                          AFile.FileName);
}

void TFileListView::HeaderClicked(int ASection) {
  // Qt's header goes on with the click after its signal: the sort, whose OnSortingDone
  // may destroy the view, waits until the click has been delivered.
  QMetaObject::invokeMethod(
      this,
      [this, ASection] {
        // A header click leaves the focus where it is: the editor must go before the rows move.
        HideCellEditor();
        const std::weak_ptr<const bool> life = LifeToken();
        clearSelection();
        if (ViewEnded(life)) return;
        SortByColumnHeader(ASection);
      },
      Qt::QueuedConnection);
}

void TFileListView::mousePressEvent(QMouseEvent* AEvent) {
  HideCellEditor();
  QTreeView::mousePressEvent(AEvent);
  if (!Checkboxes()) return;
  const QPoint p = AEvent->position().toPoint();
  // Measured from the edge the box is drawn at: the right one when right to left.
  const int fromStart =
      layoutDirection() == Qt::RightToLeft ? viewport()->width() - 1 - p.x() : p.x();
  if (fromStart >= kCheckBoxZone) return;
  const QModelIndex at = indexAt(p);
  const int32_t index = at.isValid() ? ItemOfRow(at.row()) : -1;
  if (index < 0) return;
  TFileListViewItem& item = Items[static_cast<size_t>(index)];
  item.Checked = !item.Checked;
  if (OnCheckItem) {
    // Copies: the handler may change the list.
    const bool checked = item.Checked;
    const int32_t id = item.ID;
    const std::string fileName = item.FileName;
    if (!RaiseAskingEvent(OnCheckItem, at.row(), checked, index, id, fileName)) return;
  }
  Repaint();
}

void TFileListView::mouseDoubleClickEvent(QMouseEvent* AEvent) {
  HideCellEditor();
  const QPoint p = AEvent->position().toPoint();
  const TFileListViewCellInfo cell = CellAtPoint(p.x(), p.y());
  // An editable cell is edited, never opened, even when the host vetoes the edit.
  const bool editable = cell.Item >= 0 && cell.EditType != flvEditNone;
  if (editable) StartCellEdit(cell);
  // The row double-clicked (its first click selected it), else the selected one.
  const QModelIndex at = indexAt(p);
  const QModelIndex current = selectionModel()->currentIndex();
  const int32_t row = at.isValid() ? at.row()
                      : current.isValid() && selectionModel()->isRowSelected(current.row())
                          ? current.row()
                          : -1;
  const int32_t index = ItemOfRow(row);
  if (!editable && OpenFileOnDoubleClick) OpenItem(index);
  if (index >= 0 && OnDblClickItem) {
    const TFileListViewItem& item = Items[static_cast<size_t>(index)];
    const int32_t id = item.ID;
    const std::string fileName = item.FileName;
    if (!RaiseAskingEvent(OnDblClickItem, row, index, id, fileName)) return;
  }
  // Qt's own double click would take the focus back from the editor.
  if (!FEditing) QTreeView::mouseDoubleClickEvent(AEvent);
}

void TFileListView::keyPressEvent(QKeyEvent* AEvent) {
  const Qt::KeyboardModifiers modifiers = AEvent->modifiers() & ~Qt::KeypadModifier;
  if (AEvent->key() == Qt::Key_A &&
      (modifiers == Qt::ControlModifier || modifiers == Qt::MetaModifier)) {
    selectAll();
    AEvent->accept();
    return;
  }
  if (AEvent->key() == Qt::Key_Delete && AllowDelKey) {
    // Shift+Ctrl is neither exact combination: the selected items go.
    if (modifiers == Qt::ShiftModifier)
      RemoveNotSelected();
    else if (modifiers == Qt::ControlModifier)
      RemoveAll();
    else
      RemoveSelected();
    AEvent->accept();
    return;
  }
  QTreeView::keyPressEvent(AEvent);
}

void TFileListView::scrollContentsBy(int ADx, int ADy) {
  HideCellEditor();
  QTreeView::scrollContentsBy(ADx, ADy);
}

// ==== Dragging

void TFileListView::startDrag(Qt::DropActions /*ASupportedActions*/) {
  if (!AllowItemRearranging() || FilterOn()) return;
  // Our own drag: Qt's would remove the moved rows from the model afterwards.
  auto* drag = new QDrag(this);
  auto* data = new QMimeData;
  data->setData(kRowsMimeType, QByteArray());
  drag->setMimeData(data);
  // The drag's loop runs inside Qt's mouse event, which goes on using the view after it.
  HoldingReaderEventsPastDelivery([drag] {
    if (DragRunner())
      DragRunner()(*drag, Qt::MoveAction);
    else
      drag->exec(Qt::MoveAction);
  });
}

TFileListDragRunner SetFileListDragRunner(TFileListDragRunner ARunner) {
  return std::exchange(DragRunner(), std::move(ARunner));
}

bool TFileListView::AcceptsDrop(const QDropEvent* AEvent) const {
  // Under a filter rows are not item positions: a drop would move hidden items.
  return AllowItemRearranging() && !FilterOn() && AEvent->source() == this;
}

void TFileListView::dragEnterEvent(QDragEnterEvent* AEvent) {
  // Ignored, files from elsewhere go on to the window's own drop handling.
  if (AcceptsDrop(AEvent))
    AEvent->acceptProposedAction();
  else
    AEvent->ignore();
}

void TFileListView::dragMoveEvent(QDragMoveEvent* AEvent) {
  if (AcceptsDrop(AEvent))
    AEvent->acceptProposedAction();
  else
    AEvent->ignore();
}

void TFileListView::dropEvent(QDropEvent* AEvent) {
  if (!AcceptsDrop(AEvent)) {
    AEvent->ignore();
    return;
  }
  const QModelIndex target = indexAt(AEvent->position().toPoint());
  DropSelectedRows(target.isValid() ? target.row() : -1);
  AEvent->acceptProposedAction();
}

void TFileListView::DropSelectedRows(int32_t ARow) {
  // A handler raised inside a removal's loop or another drop would move the items that
  // step still counts on.
  if (FilterOn() || ItemsHeldInPlace()) return;
  HideCellEditor();
  std::vector<bool> selected(Items.size(), false);
  for (const int32_t row : SelectedRows())
    if (row >= 0 && static_cast<size_t>(row) < selected.size())
      selected[static_cast<size_t>(row)] = true;
  const std::weak_ptr<const bool> life = LifeToken();
  {
    FDropping = true;
    const TScopeExit dropped([this, &life] {
      if (!life.expired()) FDropping = false;
    });
    // The files are reported deselected before they move. A report's handler that changed
    // the list leaves rows read above that are no longer its rows: nothing moves.
    if (!ClearListSelection() || Items.size() != selected.size() || FilterOn()) return;
    BeginListUpdate();
    const int32_t target = ARow >= 0 && static_cast<size_t>(ARow) < Items.size() ? ARow : -1;
    const TIntArray order = VirtualListDropOrder(selected, target);
    const TIntArray shown = ShownItems();
    const TIntArray placeOf = FileListItemPlaces(order);
    FollowItemPlaces(placeOf);
    // Whole records move, so the information indices travel with them.
    TFileListViewItems moved;
    moved.reserve(Items.size());
    for (int32_t from : order) moved.push_back(std::move(Items[static_cast<size_t>(from)]));
    Items = std::move(moved);
    // The current row and the anchor go with their files. Nothing is selected to report.
    RowsChanged(shown, placeOf);
    EndListUpdate();
  }
  RaiseAskingEvent(OnRearrangingDone);
}
