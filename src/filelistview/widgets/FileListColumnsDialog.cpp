/*
 * Keeps the dialog's rows as the data and the check-box list as their view. SetRows builds rows
 * from a visibility array and the view's column infos, and RefreshList copies them into the list.
 * GetRows reads the list's lines back in their shown order, or the rows themselves while no window
 * exists. BuildWindow runs once and creates the form, the two-column list and the button bar;
 * Execute builds if needed and reduces the modal result to OK or Cancel. Reset replaces the rows
 * with the view's defaults while the window is open.
 */
#include "filelistview/widgets/FileListColumnsDialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "components/Panels.h"
#include "components/VirtualListView.h"
#include "filelistview/widgets/FileListDialogForm.h"
#include "filelistview/widgets/KelmFileListView.h"
#include "foundation/QStringConv.h"
#include "foundation/widgets/ModalSeam.h"

TFileListViewColumnsDialog::TFileListViewColumnsDialog(TFileListView* AView) : View(AView) {}

TFileListViewColumnsDialog::~TFileListViewColumnsDialog() = default;

int32_t TFileListViewColumnsDialog::AddRow(int32_t AColumnInfoIndex,
                                           TFileListViewColumnType AColumnType, bool AChecked,
                                           const std::string& ACaption,
                                           const std::string& ACategory) {
  // No check for duplicate column indices; the returned index is simply the row's position.
  Rows.push_back({AColumnInfoIndex, AColumnType, ACaption, ACategory, AChecked});
  return static_cast<int32_t>(Rows.size()) - 1;
}

void TFileListViewColumnsDialog::SetRows(const TFileListViewColumnVisInfoArray& AVisInfo) {
  Rows.clear();
  for (const TFileListViewColumnVisInfoRec& entry : AVisInfo) {
    // Entries outside the view's ColumnInfos are dropped silently, and all entries are dropped
    // once the view is gone. The rows can therefore be shorter than the input.
    if (!View || entry.Index < 0 || static_cast<size_t>(entry.Index) >= View->ColumnInfos.size())
      continue;
    const TFileListViewColumnInfo& info = View->ColumnInfos[static_cast<size_t>(entry.Index)];
    const std::string category =
        View->ColumnCategoryNameFunc ? View->ColumnCategoryNameFunc(info.ColumnType) : "";
    AddRow(entry.Index, info.ColumnType, entry.Visible, info.Caption, category);
  }
  // Does nothing before the window exists; BuildWindow fills the list itself.
  RefreshList();
}

void TFileListViewColumnsDialog::GetRows(TFileListViewColumnVisInfoArray& AVisInfo) const {
  AVisInfo.clear();
  if (!FList) {
    for (const TFileListViewColumnsDialogColInfoRec& row : Rows)
      AVisInfo.push_back({row.ColumnInfoIndex, row.Checked});
    return;
  }
  // LineRows lists indices into VirtualItems in displayed order. Each line's ID is the column
  // index RefreshList passed in, so the result follows any header sort.
  for (int32_t r : FList->LineRows()) {
    const TVirtualListViewItem& line = FList->VirtualItems[static_cast<size_t>(r)];
    AVisInfo.push_back({line.ID, line.Checked});
  }
}

void TFileListViewColumnsDialog::RefreshList() {
  if (!FList) return;
  FList->BeginUpdate();
  // The list is rebuilt from the rows each time. Checks and order changed in the list but not yet
  // read with GetRows are lost.
  FList->ClearItemsSilently();
  for (const TFileListViewColumnsDialogColInfoRec& row : Rows)
    FList->AddItemTexts(row.Checked, row.ColumnInfoIndex, row.Caption, row.Category);
  FList->EndUpdate();
}

void TFileListViewColumnsDialog::BuildWindow() {
  if (FForm) return;
  auto* form = new TFileListDialogForm(TitleText, 430, 480);
  FForm.reset(form);
  form->setMinimumSize(350, 350);
  // Only the layout direction is set here; Qt mirrors the whole form, the button bar included.
  form->setLayoutDirection(RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
  auto* main = new QVBoxLayout(form);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);

  auto* client = new TRawPanel;
  client->setObjectName("ClientPanel");
  auto* clientLayout = new QVBoxLayout(client);
  clientLayout->setContentsMargins(10, 10, 10, 0);
  FList = new TVirtualListView;
  FList->setObjectName("ColumnList");
  FList->SetCheckboxes(true);
  // Column IDs 0 and 1, 190 pixels each, filled with the caption and the category by RefreshList.
  FList->AddColumn(vlvColCustomStr, 0, ColumnHeaderText, 190);
  FList->AddColumn(vlvColCustomStr, 1, CategoryHeaderText, 190);
  clientLayout->addWidget(FList);
  main->addWidget(client, 1);

  // OK and Cancel at the start, Reset at the end; Qt mirrors the bar right to left.
  auto* bar = new TRawPanel;
  bar->setObjectName("ButtonBar");
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(10, 10, 10, 10);
  barLayout->setSpacing(12);
  FOk = NewDialogBarButton(OkText, "OkButton", mrOk);
  FOk->setDefault(true);
  QPushButton* cancel = NewDialogBarButton(CancelText, "CancelButton", mrCancel);
  // mrNone gives Reset no modal result, so it never closes the form. Its click is handled by the
  // connection below.
  QPushButton* reset = NewDialogBarButton(ResetText, "ResetButton", mrNone);
  reset->setToolTip(ToQString(ResetHintText));
  barLayout->addWidget(FOk);
  barLayout->addWidget(cancel);
  barLayout->addStretch();
  barLayout->addWidget(reset);
  main->addWidget(bar);

  QObject::connect(reset, &QPushButton::clicked, form, [this] { ResetClick(); });
  // OK takes the focus each time the window shows, so Enter accepts.
  form->OnShow = [this] { FOk->setFocus(); };
  // Fills the new list with rows set before the window existed.
  RefreshList();
}

int32_t TFileListViewColumnsDialog::Execute() {
  BuildWindow();
  return OkOrCancel(RunModal(*FForm));
}

// Without a view Reset does nothing. Otherwise the user's checks and order give way to the view's
// defaults.
void TFileListViewColumnsDialog::ResetClick() {
  if (!View) return;
  TFileListViewColumnVisInfoArray defaults;
  View->GetDefaultColumnVisInfo(defaults);
  SetRows(defaults);
}
