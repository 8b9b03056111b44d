// The file list view on screen: a QTreeView over the view's state, with a
// table model that stores nothing and asks the state for every cell.
#pragma once

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QAction>
#include <QPixmap>
#include <QPointer>
#include <QTreeView>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "filelistview/FileListPopUpMenu.h"
#include "filelistview/KelmFileListView.h"
#include "foundation/ScopedHook.h"

class QDrag;
class QMenu;
class TListCellEditor;
class TSysIconsImageList;

// Rows are the shown items, columns the shown columns. Only the two counts Qt
// has been told are kept, so that a change inserts or removes the difference.
class TFileListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TFileListModel(TFileListView* AView);
  int rowCount(const QModelIndex& AParent = {}) const override;
  int columnCount(const QModelIndex& AParent = {}) const override;
  QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation,
                      int ARole = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& AIndex) const override;

  // Insert or remove rows (columns) at the end until there are ACount.
  void SetRows(int32_t ACount);
  // The rows change places (ANewRow: the new row of each row), their count staying: the
  // selection and the current index go with their rows, quietly, as after a sort.
  void MoveRows(const TIntArray& ANewRow);
  // Other rows show (ANewRow: the new row of each row, -1 for one no longer shown), ACount
  // of them: Qt's persistent indexes go with their rows or, if they are gone, are dropped.
  void ChangeRows(const TIntArray& ANewRow, int32_t ACount);
  void SetColumns(int32_t ACount);
  // Every cell of the rows AFirstRow to ALastRow (clamped to the rows) may have changed.
  void CellsChanged(int32_t AFirstRow = 0, int32_t ALastRow = INT32_MAX);
  void HeaderChanged();

 private:
  // One layout change: the count is set after its start, where Qt's views have saved their
  // persistent indexes under the old one, and before those go to their new rows.
  void ChangeLayout(const TIntArray& ANewRow, int32_t ACount,
                    QAbstractItemModel::LayoutChangeHint AHint);
  friend class TFileListView;
  TFileListView* FView;
  int32_t FRows = 0;
  int32_t FColumns = 0;
};

// The loop of a drag the view starts; the default runs QDrag::exec. A test puts a loop
// of its own there (offscreen, QDrag::exec returns at once).
using TFileListDragRunner = std::function<void(QDrag& ADrag, Qt::DropActions AActions)>;
// Installs a runner (an empty one restores QDrag::exec) and returns the previous one.
TFileListDragRunner SetFileListDragRunner(TFileListDragRunner ARunner);
using TScopedFileListDragRunner = TScopedHook<TFileListDragRunner, SetFileListDragRunner>;

class TFileListView : public QTreeView, public TFileListViewState {
  Q_OBJECT

 public:
  explicit TFileListView(QWidget* AParent = nullptr);
  ~TFileListView() override;

  TFileListModel* Model() const { return FModel; }
  TSysIconsImageList& SysIcons() const { return *FSysIcons; }
  // Two pictures for the check marks: 0 unchecked, 1 checked.
  const std::vector<QPixmap>& CheckBoxImages() const { return FCheckBoxImages; }

  void SetShowFileIcons(bool AValue) override;
  // Closes an open cell editor before a cut.
  void SetFileLimit(int32_t AValue) override;
  void SetCheckboxes(bool AValue) override;
  void SetAllowItemRearranging(bool AValue) override;
  bool MultiSelect() const;
  void SetMultiSelect(bool AValue);

  int32_t ListColumnCount() const override;
  int32_t ListColumnWidth(int32_t APosition) const override;
  int32_t ControlWidth() const override { return width(); }

  // What the model shows of a row and shown column: the cell text, the column's
  // alignment and, in the first column, the check mark or the file icon.
  QVariant RowData(int32_t ARow, int32_t APosition, int ARole);

  // ---- Host controls that run the view's commands (FileListViewHooks.cpp). A new
  // control's click runs the command in place of its own handlers; the same control
  // again changes nothing; nullptr only forgets the control.
  QAction* MenuItemRemoveAll() const { return FMenuItemRemoveAll; }
  void SetMenuItemRemoveAll(QAction* AValue);
  QAction* MenuItemRemoveSelected() const { return FMenuItemRemoveSelected; }
  void SetMenuItemRemoveSelected(QAction* AValue);
  QAction* MenuItemRemoveNotSelected() const { return FMenuItemRemoveNotSelected; }
  void SetMenuItemRemoveNotSelected(QAction* AValue);
  QAbstractButton* ButtonRemoveAll() const { return FButtonRemoveAll; }
  void SetButtonRemoveAll(QAbstractButton* AValue);
  QAction* MenuItemExport() const { return FMenuItemExport; }
  void SetMenuItemExport(QAction* AValue);
  QAction* MenuItemImport() const { return FMenuItemImport; }
  void SetMenuItemImport(QAction* AValue);
  QAction* MenuItemAddFiles() const { return FMenuItemAddFiles; }
  void SetMenuItemAddFiles(QAction* AValue);
  QAction* MenuItemSearchFolder() const { return FMenuItemSearchFolder; }
  void SetMenuItemSearchFolder(QAction* AValue);
  QAbstractButton* ButtonAddFiles() const { return FButtonAddFiles; }
  void SetButtonAddFiles(QAbstractButton* AValue);
  QAbstractButton* ButtonSearchFolder() const { return FButtonSearchFolder; }
  void SetButtonSearchFolder(QAbstractButton* AValue);
  // Opens the filter-options dialog whether or not the pop-up menu is shown.
  QAbstractButton* ButtonFilter() const { return FButtonFilter; }
  void SetButtonFilter(QAbstractButton* AValue);

  // ---- Selection and rearranging (FileListViewHooks.cpp)
  // Clears the selection, reporting the selected files deselected before they move,
  // moves their items onto ARow (-1: below the last row) and raises OnRearrangingDone.
  // A drop runs it inside Qt's event delivery: a host destroys the view there with
  // deleteLater. Nothing happens under a filter, nor while the items hold their places
  // (a report of this drop or of a removal).
  void DropSelectedRows(int32_t ARow);

  // ---- In-place editing (FileListCellEditor.cpp)
  // The cell under a viewport point; the empty cell off the rows and columns.
  TFileListViewCellInfo CellAtPoint(int32_t AX, int32_t AY) const;
  // A shown row's cell in viewport coordinates.
  QRect CellRect(int32_t ARow, int32_t AColumnPosition) const;
  // OnCellChangeInit, OnCellChange and OnCellChangeDone are raised inside Qt's event
  // delivery (a double click, a key, the editor losing the focus): a host destroys the
  // view there with deleteLater. The readers' events wait while they run (a host's
  // message box) and follow once Qt has delivered the event. CommitCellEdit is False
  // when a handler deleted the view at once, or the view is going (ViewEnded).
  void StartCellEdit(const TFileListViewCellInfo& ACell);
  bool CommitCellEdit();
  void HideCellEditor();
  bool Editing() const { return FEditing; }
  const TFileListViewCellInfo& EditCell() const { return FEditCell; }
  // The open editor (a QLineEdit or a QComboBox), nullptr when none is open.
  QWidget* CellEditorWidget() const;

  // ---- Item actions (FileListItemActions.cpp)
  // Every selected item that exists: a folder through OpenFileWithDefaultProgram, a
  // file as a document with the desktop's application (OpenURL); others are skipped.
  void OpenSelectedFiles();
  // One item the same way; nothing for an index outside the items.
  void OpenItem(int32_t AIndex);
  // The selected paths joined by LF, or the empty text, as the clipboard's text.
  void CopyFilePathsToClipboard();
  // The statistics window over all items, grouping detected. The readers' events
  // delivered while it is open follow when it has closed.
  void ShowListProperties();

  // ---- Dialogs (FileListDialogs.cpp); each dialog object lives for one
  // showing. The view's reading order (layoutDirection) is theirs. The readers'
  // events delivered while one is open follow when it has closed.
  // Folders searched with the filters edited beside them; the filters stay
  // changed also when the chosen folder does not exist.
  void ShowSearchFolderDialog();
  // Files chosen in an open dialog; the folder of the first one is remembered.
  void ShowAddFilesDialog();
  // Every item's path into a list file; an existing file is replaced only
  // after the user agreed.
  void ShowExportFileListDialog();
  // The paths of the chosen list files.
  void ShowImportFileListDialog();
  // The filters and adding options; on OK the items that no longer pass are
  // removed always, never or after asking, as UpdateFileListAfterFilterChange says.
  void ShowFilterOptionsDialog();
  // Columns and their order; OK stores the widths, then applies the list.
  void ShowColumnsDialog();
  // Asks whether to remove the items the filters no longer accept, when there are any.
  void AskRemoveNonMatchingItems();

  // ---- Standard pop-up menu (FileListStandardPopUpMenu.cpp)
  // On: a fresh menu (an earlier one freed) opens on the view's context-menu
  // request. Off: the menu is freed. The current value again does nothing.
  void SetShowStandardPopUpMenu(bool AValue) override;
  // The menu while ShowStandardPopUpMenu is on, else nullptr.
  QMenu* StandardPopUpMenu() const { return FStandardPopUpMenu; }
  // Builds the menu anew from the tags of FileListPopUpMenuTags and PopUpCustomItems,
  // with one entry per status text under each status sub-menu.
  void BuildPopUpMenu();
  // Every caption from StrRes and PopUpCustomItems; the status sub-entries only
  // while their count equals the status texts'. A language step calls it.
  void UpdatePopUpMenuCaptions();
  // The program's own entries (OnPopUpClick reports them); read when the menu is built.
  TFileListViewPopUpCustomItems PopUpCustomItems;

 protected:
  TIntArray SelectedRows() const override;
  bool ClearListSelection() override;
  void SetListColumnCount(int32_t ACount) override;
  void SetListColumnWidth(int32_t APosition, int32_t AWidth) override;
  void ListColumnTextsChanged() override;
  void BeginListUpdate() override;
  void EndListUpdate() override;
  void SetListRowCount(int32_t ARows) override;
  bool ListRowsChanged(const TFileListRowChange& AChange) override;
  void Repaint() override;
  void ItemsMoving() override { HideCellEditor(); }
  // The items of the rows in the viewport, whose information is read first.
  bool VisibleItemRange(int32_t& AFirst, int32_t& ALast) const override;
  // The first and last row in the viewport; False when none can be told.
  bool RowsInView(int32_t& AFirstRow, int32_t& ALastRow) const;
  // The file-search progress window (KelmProgressDialogs).
  std::unique_ptr<TFileListSearchProgress> CreateSearchProgress() override;
  // Count the deliveries to the view and its viewport: a deferred deletion that comes
  // inside one, or inside an event raised to the host (a host's message box there),
  // waits until the outermost of both has returned.
  bool event(QEvent* AEvent) override;
  bool viewportEvent(QEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void scrollContentsBy(int ADx, int ADy) override;
  // Runs the drag through the drag runner; the readers' events wait until Qt has
  // delivered the mouse event it ran in.
  void startDrag(Qt::DropActions ASupportedActions) override;
  void dragEnterEvent(QDragEnterEvent* AEvent) override;
  void dragMoveEvent(QDragMoveEvent* AEvent) override;
  void dropEvent(QDropEvent* AEvent) override;
  // Opens the standard pop-up menu while it is switched on.
  void contextMenuEvent(QContextMenuEvent* AEvent) override;
  // A new locale brings its date separators and words (fetched here, never per cell).
  void changeEvent(QEvent* AEvent) override;
  // The date columns fit the format the host has set by now.
  void showEvent(QShowEvent* AEvent) override;

 private:
  // Check mark and file icon side by side, made once per pair and kept.
  const QPixmap& CheckAndIcon(bool AChecked, int32_t AIconIndex);
  // The hooks on the header and the selection model, made once by the constructor.
  void ConnectHooks();
  void HeaderClicked(int ASection);
  // Runs a step inside Qt's delivery of an event that goes on using the view after it (a
  // drag's loop, an event whose host asks in a message box): the readers' events
  // wait past that delivery and follow from a queued call. False when the view went with
  // the step or is going (ViewEnded).
  bool HoldingReaderEventsPastDelivery(const std::function<void()>& AStep);
  // Raises an event of Qt's delivery (a selection, a click, a menu entry, a drop, a cell
  // edit), whose host may ask in a message box of its own, inside that hold; False as
  // RaiseEvent is.
  template <class TProc, class... TArgs>
  bool RaiseAskingEvent(const TProc& AHandler, TArgs&&... AArgs) {
    if (DeletionHeld()) return false;
    return !AHandler || HoldingReaderEventsPastDelivery(
                            [&] { RaiseEvent(AHandler, std::forward<TArgs>(AArgs)...); });
  }
  // Delivers an event to the view or its viewport; a deletion held meanwhile follows once
  // the outermost delivery and raise have returned. The view may be gone afterwards.
  template <class TDeliver>
  bool Delivering(const TDeliver& ADeliver) {
    const std::weak_ptr<const bool> life = LifeToken();
    ++FDeliveryDepth;
    const bool result = ADeliver();
    if (!life.expired() && --FDeliveryDepth == 0) HeldDeletionDue();
    return result;
  }
  // No delivery and no raise runs while a deletion is held: posts a deferred deletion of
  // an object of its own (one at a time), whose end deletes the view if it is idle.
  void HeldDeletionDue() override;
  // Asks Qt for a deferred deletion posted to the view, which the raise under way holds.
  void TakePostedDeletion() override;
  bool DeliveringOrRaising() const { return FDeliveryDepth > 0 || RaiseDepth() > 0; }
  // Carries out a held deletion (the posted one's, or the quit's) unless a delivery or
  // raise runs.
  static void DeleteIfIdle(const QPointer<TFileListView>& AView);
  // A row and the file it showed, as a (de)selection reports them.
  struct TRowFile {
    int32_t Row, Index, ID;
    std::string FileName;
  };
  // Whether files stand selected once a handler has changed Qt's selection (before that,
  // each stands where the step left it), from a table of the selected items built anew
  // after each change of the selection, of the items' places (AFollowed's moves) or of the
  // filter: asking Qt file by file would walk every range of a scattered selection.
  class TSelectionSides {
   public:
    TSelectionSides(const TFileListView& AView, const TFollowedItems& AFollowed);
    bool Changed() const { return FView.FSelectionChanges != FChanges; }
    bool Selected(int32_t AIndex);

   private:
    const TFileListView& FView;
    const TFollowedItems& FFollowed;
    const uint32_t FChanges;
    std::vector<bool> FSelected;
    bool FBuilt = false;
    uint32_t FTableChanges = 0, FTableMoves = 0, FTableFilter = 0;
  };
  // Reports a file's (de)selection on ARow at AIndex, with the copy's ID and path; False as
  // RaiseEvent is.
  bool ReportSelection(const TRowFile& AFile, int32_t ARow, int32_t AIndex, bool ASelected);
  // Copies of the files a step reports, taken before its first report; from the moment
  // this is made, their indices follow their items through the view's own moves, and the
  // sides they stand on are read once a handler has changed the selection.
  struct TFollowedFiles {
    TFollowedFiles(TFileListView& AView, std::vector<TRowFile> AFiles);
    std::vector<TRowFile> Files;
    TFollowedItems Followed;
    TSelectionSides Sides;
  };
  // Reports AFiles in order (the first ASelectedCount selected by their change, the rest
  // deselected), each as it stands once the reports before it have run: at its index now, on
  // the row that shows it, or on the copy's row while it is hidden; only while it stands on
  // its side (a hidden file stands deselected). One gone meanwhile is reported deselected with
  // row and index -1 and the copy's ID and path. False when a report ended the view.
  bool ReportFollowed(TFollowedFiles& AFiles, size_t ASelectedCount);
  // Reports the files of one change of Qt's selection, the selected ones first, each in
  // its range's order, through ReportFollowed; stops where a report ended the view.
  void ReportSelectionChange(const QItemSelection& ASelected, const QItemSelection& ADeselected);
  // Rearranging takes only our own rows, and none while a filter hides items.
  bool AcceptsDrop(const QDropEvent* AEvent) const;
  void EditorEnter();
  void EditorTab(bool ABackwards);
  // Before the menu shows: its direction and every entry's visibility.
  void PopUpMenuOpening();
  // A menu entry's command, queued until the menu has closed.
  void PopUpMenuClick(QAction* AAction);
  void RunPopUpCommand(int32_t ATag, int32_t AStatus, bool AWithStatus);
  // The date columns' default width: at least their standard one, and wide enough for a
  // date of DateFormat in the view's font. Widths that differ from the default stay.
  void FitDateColumnWidths();

  TFileListModel* FModel;
  std::unique_ptr<TSysIconsImageList> FSysIcons;
  std::vector<QPixmap> FCheckBoxImages;
  std::unordered_map<int64_t, QPixmap> FCheckAndIcons;
  TListCellEditor* FCellEditor = nullptr;
  QPointer<QAction> FMenuItemRemoveAll;
  QPointer<QAction> FMenuItemRemoveSelected;
  QPointer<QAction> FMenuItemRemoveNotSelected;
  QPointer<QAbstractButton> FButtonRemoveAll;
  QPointer<QAction> FMenuItemExport;
  QPointer<QAction> FMenuItemImport;
  QPointer<QAction> FMenuItemAddFiles;
  QPointer<QAction> FMenuItemSearchFolder;
  QPointer<QAbstractButton> FButtonAddFiles;
  QPointer<QAbstractButton> FButtonSearchFolder;
  QPointer<QAbstractButton> FButtonFilter;
  QMenu* FStandardPopUpMenu = nullptr;
  QMenu* FStatusMenus[2] = {nullptr, nullptr};  // sub-menus 6 and 7
  TFileListViewCellInfo FEditCell;
  bool FEditing = false;
  bool FCommitting = false;
  int32_t FListUpdateDepth = 0;
  int32_t FFittedDateWidth = 0;
  int32_t FDeliveryDepth = 0;    // deliveries to the view and its viewport under way
  bool FQuietSelection = false;  // a change the view reports itself (ClearListSelection)
  // Counts Qt's changes of the selection, quiet ones too: a report of one change reads
  // its files' sides anew after a handler's.
  uint32_t FSelectionChanges = 0;
  // The holds of HoldingReaderEventsPastDelivery whose steps have ended, released together
  // by one queued call to FReaderRelease, a child of the view (Qt drops the call with it):
  // while anything is posted to the view itself, every ask for a deletion posted to it
  // walks Qt's whole queue, however many calls the host has posted.
  int32_t FHoldsToRelease = 0;
  QObject* FReaderRelease = nullptr;
  // The object whose deferred deletion carries out a held deletion, while it is pending;
  // a deferred deletion of the view meanwhile asks again for this object's (posted anew
  // where a host has removed it) and goes no further.
  QPointer<QObject> FHeldDeletionPosted;
  // A held deletion is carried out at quit.
  QMetaObject::Connection FDeleteAtQuit;
};
