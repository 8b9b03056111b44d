/*
 * Checks that the file list view's model follows sorting and filtering through row and data
 * signals rather than a model reset. A model tester watches the model throughout, and the view's
 * selection must stay with its file across a sort.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <string>

#include "common/WidgetTestApp.h"
#include "filelistview/widgets/KelmFileListView.h"

namespace {

class FileListSortFilterWidget : public ::testing::Test {
 protected:
  // Runs EnsureApp in a member initializer, so an application exists before any test body builds a
  // widget.
  bool appReady = (widget_test::EnsureApp(), true);
};

// Reads the column 0 text at a model row, so it shows the order after sorting and filtering.
QString CellOf(const TFileListView& AView, int ARow) {
  return AView.model()->data(AView.model()->index(ARow, 0)).toString();
}

TEST_F(FileListSortFilterWidget, ModelFollowsSortAndFilterWithoutReset) {
  TFileListView view;
  QAbstractItemModelTester tester(view.model(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy resets(view.model(), &QAbstractItemModel::modelReset);
  QSignalSpy changed(view.model(), &QAbstractItemModel::dataChanged);
  view.SetMultiSelect(true);
  view.BeginUpdate();
  for (int i = 0; i < 300; ++i) {
    TFileListViewItem item;
    // 7 and 300 share no factor, so each number 0..299 appears once; i=5 gives "file35.png", and
    // the 100 values of i with i%3==0 get ".txt".
    item.Name = "file" + std::to_string((i * 7) % 300) + (i % 3 == 0 ? ".txt" : ".png");
    item.FileName = "/f/" + item.Name;
    view.Items.push_back(std::move(item));
  }
  view.EndUpdate();
  ASSERT_EQ(view.model()->rowCount(), 300);
  view.selectionModel()->select(view.model()->index(5, 0),
                                QItemSelectionModel::Select | QItemSelectionModel::Rows);

  // Clears the spy so that only the sort's own signals are counted.
  changed.clear();
  view.SortDescending(flvColName, 0);
  EXPECT_EQ(CellOf(view, 0), "file99.txt");
  EXPECT_GE(changed.count(), 1);
  // The selection follows its file to its new row.
  const QModelIndexList selected = view.selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(CellOf(view, selected[0].row()), "file35.png");

  view.Filters = {{flvColPath, ".*\\.txt", 3, false, 0}};
  view.SetFilterOn(true);
  EXPECT_EQ(view.model()->rowCount(), 100);
  EXPECT_EQ(CellOf(view, 0), "file99.txt");
  view.SortAscending(flvColName, 0);
  EXPECT_EQ(view.model()->rowCount(), 100);
  EXPECT_EQ(CellOf(view, 0), "file0.txt");
  view.Filters[0].FilterText = ".*1\\.txt";
  view.ApplyFilter();
  EXPECT_EQ(view.model()->rowCount(), 10);
  view.SetFilterOn(false);
  EXPECT_EQ(view.model()->rowCount(), 300);
  // No reset at any step: every change reached the model as row or data signals.
  EXPECT_EQ(resets.count(), 0);
}

}  // namespace
