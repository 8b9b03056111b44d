// The view's actions on its selected items that need the desktop or the clipboard,
// and the selection as the plain state asks for it.
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QUrl>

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

void TFileListView::ClearListSelection() {
  if (selectionModel()) selectionModel()->clearSelection();
}

void TFileListView::OpenSelectedFiles() {
  for (int32_t i : SelectedItems()) {
    const TFileListViewItem& item = Items[static_cast<size_t>(i)];
    // A file deleted since it was added is skipped without a word.
    if (item.IsFolder) {
      if (PathIsFolder(item.FileName)) OpenFileWithDefaultProgram(item.FileName);
    } else if (PathIsFile(item.FileName)) {
      // Encoded, so that "#", "%" and "?" in a name stay part of the path.
      OpenURL(FromQString(
          QUrl::fromLocalFile(ToQString(item.FileName)).toString(QUrl::FullyEncoded)));
    }
  }
}

void TFileListView::CopyFilePathsToClipboard() {
  std::string text;
  const TStrArray paths = SelectedPaths();
  for (size_t i = 0; i < paths.size(); ++i) text += (i > 0 ? "\n" : "") + paths[i];
  QGuiApplication::clipboard()->setText(ToQString(text));
}

void TFileListView::ShowListProperties() {
  TFileListViewListInfoCreator creator(this, 0);
  creator.Calculate();
  creator.ShowWindow();
}
