// The view's actions on its selected items that need the desktop or the clipboard,
// and the selection as the plain state asks for it.
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <algorithm>
#include <vector>

#include "filelistview/FileListStatistics.h"
#include "filelistview/widgets/KelmFileListView.h"
#include "foundation/DesktopOpen.h"
#include "foundation/KelmTextFiles.h"
#include "foundation/QStringConv.h"
#include "foundation/widgets/DesktopSeam.h"

TIntArray TFileListView::SelectedRows() const {
  TIntArray rows;
  if (!selectionModel()) return rows;
  // By ranges: asking row by row would cost a search of the selection per row.
  for (const QItemSelectionRange& range : selectionModel()->selection())
    for (int r = range.top(); r <= range.bottom(); ++r) rows.push_back(r);
  return rows;
}

bool TFileListView::ClearListSelection() {
  QItemSelectionModel* selection = selectionModel();
  if (!selection || !selection->hasSelection()) return true;
  // Copies of the files while they are selected, each once: a handler may change the
  // list between the reports.
  std::vector<TRowFile> files;
  if (OnSelectFileListItem) {
    TIntArray rows = SelectedRows();
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int32_t row : rows) {
      const int32_t index = ItemOfRow(row);
      if (index < 0) continue;
      const TFileListViewItem& item = Items[static_cast<size_t>(index)];
      files.push_back({row, index, item.ID, item.FileName});
    }
  }
  // Reported below from the copies, not from the rows Qt names, each as it stands at its
  // report; one that a handler has selected again meanwhile stands selected and is not.
  FQuietSelection = true;
  selection->clearSelection();
  FQuietSelection = false;
  TFollowedFiles deselected(*this, std::move(files));
  return ReportFollowed(deselected, 0);
}

void TFileListView::OpenItem(int32_t AIndex) {
  if (AIndex < 0 || static_cast<size_t>(AIndex) >= Items.size()) return;
  const TFileListViewItem& item = Items[static_cast<size_t>(AIndex)];
  // A file deleted since it was added is skipped without a word.
  if (item.IsFolder) {
    if (PathIsFolder(item.FileName)) OpenFileWithDefaultProgram(item.FileName);
  } else if (PathIsFile(item.FileName)) {
    // The path's own bytes, percent-encoded: "#", "%" and "?" stay part of the name,
    // and a name that is not UTF-8 keeps its bytes (a QString would put U+FFFD there).
    OpenURL(FileURLOfPath(item.FileName));
  }
}

void TFileListView::OpenSelectedFiles() {
  for (int32_t i : SelectedItems()) OpenItem(i);
}

void TFileListView::CopyFilePathsToClipboard() {
  std::string text;
  const TStrArray paths = SelectedPaths();
  for (size_t i = 0; i < paths.size(); ++i) text += (i > 0 ? "\n" : "") + paths[i];
  QGuiApplication::clipboard()->setText(ToQString(text));
}

void TFileListView::ShowListProperties() {
  HoldingReaderEvents([this] {
    TFileListViewListInfoCreator creator(this, 0);
    creator.Calculate();
    creator.ShowWindow();
  });
}
