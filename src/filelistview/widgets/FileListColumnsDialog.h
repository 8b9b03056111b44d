// The column chooser of the file list view: every offered column in a check-box
// list with its caption and category, reordered by the list's own header sort,
// with OK, Cancel and Reset. The window is built on the first Execute.
#pragma once

#include <QDialog>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "filelistview/KelmFileListViewTypes.h"

class QPushButton;
class TFileListView;
class TVirtualListView;

// One row of the dialog.
struct TFileListViewColumnsDialogColInfoRec {
  int32_t ColumnInfoIndex = 0;  // into the view's ColumnInfos
  TFileListViewColumnType ColumnType = flvColNone;
  std::string Caption;
  std::string Category;
  bool Checked = false;
};
using TFileListViewColumnsDialogColInfoArray = std::vector<TFileListViewColumnsDialogColInfoRec>;

class TFileListViewColumnsDialog {
 public:
  explicit TFileListViewColumnsDialog(TFileListView* AView);
  ~TFileListViewColumnsDialog();
  TFileListViewColumnsDialog(const TFileListViewColumnsDialog&) = delete;
  TFileListViewColumnsDialog& operator=(const TFileListViewColumnsDialog&) = delete;

  // The form has no parent and stays open when the view goes: Reset then does nothing.
  QPointer<TFileListView> View;
  bool RightToLeft = false;
  std::string TitleText = "Columns";
  std::string ColumnHeaderText = "Column";
  std::string CategoryHeaderText = "Category";
  std::string OkText = "OK";
  std::string CancelText = "Cancel";
  std::string ResetText = "Reset";
  std::string ResetHintText = "Reset to Default";
  TFileListViewColumnsDialogColInfoArray Rows;

  // Appends a row and returns its index.
  int32_t AddRow(int32_t AColumnInfoIndex, TFileListViewColumnType AColumnType, bool AChecked,
                 const std::string& ACaption, const std::string& ACategory);
  // One row per entry, in its order, with the info's caption and kind and the
  // view's category text; then the list again.
  void SetRows(const TFileListViewColumnVisInfoArray& AVisInfo);
  // One entry per line in the list's current order (a header click may have
  // sorted it) with its check state; the rows themselves before the window exists.
  void GetRows(TFileListViewColumnVisInfoArray& AVisInfo) const;
  // The list's lines from the rows.
  void RefreshList();
  // Builds the window on the first call and shows it through the modal seam:
  // 1 after OK, 2 after Cancel or closing the window.
  int32_t Execute();

  // Nil until the first Execute (or BuildWindow, for tests driving it unshown).
  QDialog* Window() const { return FForm.get(); }
  TVirtualListView* List() const { return FList; }
  void BuildWindow();

 private:
  class TForm;
  void ResetClick();

  std::unique_ptr<QDialog> FForm;
  TVirtualListView* FList = nullptr;
  QPushButton* FOk = nullptr;
};
