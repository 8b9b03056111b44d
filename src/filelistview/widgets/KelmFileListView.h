// The file list view on screen: a QTreeView over the view's state, with a
// table model that stores nothing and asks the state for every cell.
#pragma once

#include <QAbstractTableModel>
#include <QPixmap>
#include <QTreeView>
#include <cstdint>
#include <memory>
#include <vector>

#include "filelistview/KelmFileListView.h"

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
  void SetColumns(int32_t ACount);
  // Every shown cell may have changed.
  void CellsChanged();
  void HeaderChanged();

 private:
  friend class TFileListView;
  TFileListView* FView;
  int32_t FRows = 0;
  int32_t FColumns = 0;
};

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

  // ---- Item actions (FileListItemActions.cpp)
  // Every selected item that exists: a folder through OpenFileWithDefaultProgram, a
  // file as a document with the desktop's application (OpenURL); others are skipped.
  void OpenSelectedFiles();
  // The selected paths joined by LF, or the empty text, as the clipboard's text.
  void CopyFilePathsToClipboard();
  // The statistics window over all items, grouping detected.
  void ShowListProperties();

  // ---- Dialogs (FileListDialogs.cpp); each dialog object lives for one
  // showing. The view's reading order (layoutDirection) is theirs.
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

 protected:
  TIntArray SelectedRows() const override;
  void ClearListSelection() override;
  void SetListColumnCount(int32_t ACount) override;
  void SetListColumnWidth(int32_t APosition, int32_t AWidth) override;
  void ListColumnTextsChanged() override;
  void BeginListUpdate() override;
  void EndListUpdate() override;
  void SetListRowCount(int32_t ARows) override;
  void Repaint() override;
  // The file-search progress window (KelmProgressDialogs).
  std::unique_ptr<TFileListSearchProgress> CreateSearchProgress() override;
  void resizeEvent(QResizeEvent* AEvent) override;
  // A new locale brings its date separators and words (fetched here, never per cell).
  void changeEvent(QEvent* AEvent) override;

 private:
  TFileListModel* FModel;
  std::unique_ptr<TSysIconsImageList> FSysIcons;
  std::vector<QPixmap> FCheckBoxImages;
  int32_t FListUpdateDepth = 0;
};
