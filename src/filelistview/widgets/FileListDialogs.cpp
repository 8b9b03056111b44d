// The file list view's dialogs: each one is created for one showing, filled
// from the view's texts and settings, run through the modal seam and freed;
// on OK the view takes the settings back and acts on them.
#include "filelistview/widgets/FileListColumnsDialog.h"
#include "filelistview/widgets/KelmFileListView.h"
#include "foundation/widgets/ModalSeam.h"

void TFileListView::ShowColumnsDialog() {
  TFileListViewColumnsDialog dialog(this);
  dialog.TitleText = StrRes.StrColumns;
  dialog.ColumnHeaderText = StrRes.StrColumn;
  dialog.CategoryHeaderText = StrRes.StrCategory;
  dialog.OkText = StrRes.StrOk;
  dialog.CancelText = StrRes.StrCancel;
  dialog.ResetText = StrRes.StrReset;
  dialog.ResetHintText = StrRes.StrResetToDefault;
  dialog.RightToLeft = layoutDirection() == Qt::RightToLeft;
  MarkVisibleColumns();
  TFileListViewColumnVisInfoArray columns;
  GetColumnVisInfo(columns);
  dialog.SetRows(columns);
  if (dialog.Execute() != mrOk) return;
  StoreColumnWidths();
  dialog.GetRows(columns);
  SetColumnVisInfo(columns, true, true);
}
