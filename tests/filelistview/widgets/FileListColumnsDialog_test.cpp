/*
 * Tests the columns dialog opened by TFileListView::ShowColumnsDialog. The fixture gives the view
 * five columns with a default order and then a different shown order. Each test answers the dialog
 * through TDialogAnswers, usually by ticking lines with real mouse clicks. It then compares the
 * view's ColumnOrder and VisibleColumns, mapped to column kinds, with the expected result. Cancel
 * and a border close must leave the order, visibility and widths as they were. OK takes the ticks,
 * a sort made in the dialog's header, the stored widths and the existing row selection into
 * account.
 */
#include "filelistview/widgets/FileListColumnsDialog.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QPushButton>
#include <string>
#include <vector>

#include "common/WidgetTestApp.h"
#include "components/VirtualListView.h"
#include "filelistview/widgets/KelmFileListView.h"
#include "foundation/QStringConv.h"

namespace {

using Kinds = std::vector<TFileListViewColumnType>;

class FileListDialogsColumns : public ::testing::Test {
 protected:
  // Declared before the view, so the application exists before the view is constructed.
  bool appReady = (widget_test::EnsureApp(), true);

  // Offered in this default order: Name, Format, Size, Path, Date Modified, the
  // third hidden and the last as well; then shown as Path, Name, Date Modified
  // with Format and Size hidden. The Type column has an info but is not offered.
  void SetUp() override {
    // Clearing first means only the five columns added below exist.
    view.ClearItemsAndColumns();
    for (auto [kind, shown] : {std::pair{flvColName, true},
                               {flvColExt, true},
                               {flvColSize, false},
                               {flvColPath, true},
                               {flvColDateModified, false}})
      view.AddColumn(kind, shown);
    // The order given here becomes the current order: Path, Name and Date Modified are shown,
    // while Format and Size are hidden.
    view.SetColumnVisInfo({{Info(flvColPath), true},
                           {Info(flvColName), true},
                           {Info(flvColDateModified), true},
                           {Info(flvColExt), false},
                           {Info(flvColSize), false}},
                          true, true);
    view.StrRes.StrColumn = "Column";
    view.StrRes.StrCategory = "Category";
  }

  int32_t Info(TFileListViewColumnType AKind) { return view.FindColumnInfo(AKind, 0, false); }

  // Maps ColumnInfos indices to kinds, so expectations read as column kinds instead of indices.
  Kinds KindsOf(const TIntArray& AIndices) const {
    Kinds kinds;
    for (int32_t i : AIndices) kinds.push_back(view.ColumnInfos[static_cast<size_t>(i)].ColumnType);
    return kinds;
  }
  Kinds Order() const { return KindsOf(view.ColumnOrder); }
  Kinds Shown() const { return KindsOf(view.VisibleColumns); }

  static TVirtualListView& ListOf(QDialog& ADialog) {
    // Dereferences the lookup directly, so every dialog these tests answer must contain a
    // "ColumnList" child.
    return *ADialog.findChild<TVirtualListView*>("ColumnList");
  }
  // A click on the check box of a line, as a person makes it.
  static void ToggleLine(TVirtualListView& AList, int ALine) {
    const QRect r = AList.visualRect(AList.model()->index(ALine, 0));
    // The click lands 5 pixels in from the start edge of the line's first cell, at its vertical
    // centre. The start edge is the left edge in left-to-right mode and the right edge in
    // right-to-left mode.
    const int x = AList.layoutDirection() == Qt::RightToLeft ? r.right() - 5 : r.left() + 5;
    QTest::mouseClick(AList.viewport(), Qt::LeftButton, {}, QPoint(x, r.center().y()));
  }
  static std::vector<std::string> Column(TVirtualListView& AList, int APosition) {
    std::vector<std::string> texts;
    // Reads the lines in their displayed order through LineRows, so after a header sort the texts
    // follow the sorted order.
    for (int32_t r : AList.LineRows()) texts.push_back(AList.GetCellText(r, APosition));
    return texts;
  }

  TFileListView view;
  widget_test::TDialogAnswers answers;
};

TEST_F(FileListDialogsColumns, ShowsTheOfferedColumnsInTheCurrentOrder) {
  // Saved before the dialog so the view's state after closing can be compared with it.
  const Kinds order = Order(), shown = Shown();
  std::vector<std::string> captions, categories;
  std::vector<bool> checked;
  answers.Answer([&](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Columns");
    EXPECT_EQ(d.size(), QSize(430, 480));
    EXPECT_EQ(d.minimumSize(), QSize(350, 350));
    TVirtualListView& list = ListOf(d);
    EXPECT_TRUE(list.Checkboxes());
    ASSERT_EQ(list.header()->count(), 2);
    EXPECT_EQ(list.header()->sectionSize(0), 190);
    EXPECT_EQ(list.header()->sectionSize(1), 190);
    EXPECT_EQ(list.model()->headerData(0, Qt::Horizontal).toString(), "Column");
    EXPECT_EQ(list.model()->headerData(1, Qt::Horizontal).toString(), "Category");
    // Copied out while the dialog is up and compared only after ShowColumnsDialog returns.
    captions = Column(list, 0);
    categories = Column(list, 1);
    for (int32_t r : list.LineRows())
      checked.push_back(list.VirtualItems[static_cast<size_t>(r)].Checked);
    auto* ok = d.findChild<QPushButton*>("OkButton");
    EXPECT_EQ(d.focusWidget(), ok);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(d.findChild<QPushButton*>("ResetButton")->toolTip(), "Reset to Default");
    widget_test::SaveScreenshot(d, "columns_dialog");
    d.close();  // by the border: Cancel
  });
  view.ShowColumnsDialog();
  // Exactly one dialog was answered during the call.
  EXPECT_EQ(answers.Shown, 1);
  // The lines follow the current order: the three shown columns come first, then the hidden Format
  // and Size, with Date Modified captioned "Modified".
  EXPECT_EQ(captions, (std::vector<std::string>{"Path", "Name", "Modified", "Format", "Size"}));
  EXPECT_EQ(categories, std::vector<std::string>(5, "NOT IMPLEMENTED"));
  EXPECT_EQ(checked, (std::vector<bool>{true, true, true, false, false}));
  EXPECT_EQ(Order(), order);
  EXPECT_EQ(Shown(), shown);
}

TEST_F(FileListDialogsColumns, CancelAfterTickingOrResetChangesNothing) {
  const Kinds order = Order(), shown = Shown();
  // These are the widths of the view's first two shown columns, which must survive a cancelled
  // dialog.
  const std::vector<int32_t> widths = {view.ListColumnWidth(0), view.ListColumnWidth(1)};
  for (const char* step : {"tick", "reset"}) {
    answers.Answer([&](QDialog& d) {
      TVirtualListView& list = ListOf(d);
      if (std::string(step) == "tick") {
        ToggleLine(list, 0);
        ToggleLine(list, 3);
        EXPECT_FALSE(list.VirtualItems[0].Checked);
        EXPECT_TRUE(list.VirtualItems[3].Checked);
      } else {
        // Reset reorders the list to the default order, with Name first, and leaves the dialog
        // open.
        widget_test::ClickButton(d, "ResetButton");
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(Column(list, 0)[0], "Name");
      }
      widget_test::ClickButton(d, "CancelButton");
    });
    view.ShowColumnsDialog();
    EXPECT_EQ(Order(), order) << step;
    EXPECT_EQ(Shown(), shown) << step;
    EXPECT_EQ(view.ListColumnWidth(0), widths[0]);
    EXPECT_EQ(view.ListColumnWidth(1), widths[1]);
  }
}

TEST_F(FileListDialogsColumns, ResetThenOkGivesTheDefaultColumns) {
  answers.Answer([&](QDialog& d) {
    widget_test::ClickButton(d, "ResetButton");
    widget_test::ClickButton(d, "OkButton");
  });
  view.ShowColumnsDialog();
  // After a reset, the order is the one from AddColumn, and the columns shown are those added with
  // true.
  EXPECT_EQ(Order(), (Kinds{flvColName, flvColExt, flvColSize, flvColPath, flvColDateModified}));
  EXPECT_EQ(Shown(), (Kinds{flvColName, flvColExt, flvColPath}));
  EXPECT_EQ(view.header()->count(), 3);
}

TEST_F(FileListDialogsColumns, UntickingEveryColumnHandsAnAllHiddenList) {
  answers.Answer([&](QDialog& d) {
    TVirtualListView& list = ListOf(d);
    // The first three lines are the shown columns, so these clicks untick every column.
    for (int line = 0; line < 3; ++line) ToggleLine(list, line);
    widget_test::ClickButton(d, "OkButton");
  });
  view.ShowColumnsDialog();
  // The order is kept even though nothing is shown.
  EXPECT_EQ(Order(), (Kinds{flvColPath, flvColName, flvColDateModified, flvColExt, flvColSize}));
  EXPECT_TRUE(Shown().empty());
}

TEST_F(FileListDialogsColumns, OkTakesTheOrderOfAHeaderSortAndStoresTheWidths) {
  // Name is the second shown column (section 1) under the current order.
  view.header()->resizeSection(1, 222);  // Name, shown second
  answers.Answer([&](QDialog& d) {
    TVirtualListView& list = ListOf(d);
    ToggleLine(list, 3);  // Format on
    QHeaderView* header = list.header();
    // A click 20 pixels into the first header section sorts the list by caption.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 20, header->height() / 2));
    EXPECT_EQ(Column(list, 0),
              (std::vector<std::string>{"Format", "Modified", "Name", "Path", "Size"}));
    widget_test::ClickButton(d, "OkButton");
  });
  view.ShowColumnsDialog();
  EXPECT_EQ(Order(), (Kinds{flvColExt, flvColDateModified, flvColName, flvColPath, flvColSize}));
  // Size is still unticked, so it is the only entry left out of the shown list.
  EXPECT_EQ(Shown(), (Kinds{flvColExt, flvColDateModified, flvColName, flvColPath}));
  EXPECT_EQ(view.ColumnInfos[static_cast<size_t>(Info(flvColName))].Width, 222);
  // Name is third in the new shown order, so its stored 222 width lands on section 2.
  EXPECT_EQ(view.header()->sectionSize(2), 222);
}

TEST_F(FileListDialogsColumns, SelectedRowsTakeTheHighlightInNewlyShownColumns) {
  view.SetMultiSelect(true);
  view.BeginUpdate();
  for (int i = 0; i < 5; ++i) {
    TFileListViewItem item;
    item.FileName = "/f/file" + std::to_string(i) + ".ttf";
    item.Name = "file" + std::to_string(i) + ".ttf";
    view.Items.push_back(std::move(item));
  }
  view.EndUpdate();
  QItemSelectionModel& selection = *view.selectionModel();
  // The Rows flag selects rows 1 to 3 across the three columns shown at this point.
  selection.select(QItemSelection(view.model()->index(1, 0), view.model()->index(3, 0)),
                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  int reports = 0;
  // Counts each selection report the view sends to the host.
  view.OnSelectFileListItem = [&](TFileListView*, int32_t, bool, int32_t, int32_t,
                                  const std::string&) { ++reports; };
  answers.Answer([&](QDialog& d) {
    ToggleLine(ListOf(d), 3);  // Format on
    ToggleLine(ListOf(d), 4);  // Size on
    widget_test::ClickButton(d, "OkButton");
  });
  view.ShowColumnsDialog();
  // Format and Size were ticked on, so all five columns are now shown.
  ASSERT_EQ(view.model()->columnCount(), 5);
  for (int row = 0; row < 5; ++row)
    for (int column = 0; column < 5; ++column)
      EXPECT_EQ(selection.isSelected(view.model()->index(row, column)), row >= 1 && row <= 3)
          << row << " " << column;
  // Whole rows, as Delete and the item actions ask for them; the host heard nothing new.
  EXPECT_EQ(selection.selectedRows().size(), 3);
  EXPECT_EQ(view.SelectedItems(), (TIntArray{1, 2, 3}));
  EXPECT_EQ(reports, 0);
}

TEST_F(FileListDialogsColumns, RightToLeftMirrorsTheWindow) {
  view.setLayoutDirection(Qt::RightToLeft);
  answers.Answer([&](QDialog& d) {
    // A fixed size makes the 10-pixel margins below exact: OK's right edge is then at 430 - 1 - 10
    // = 419.
    d.resize(430, 480);
    QCoreApplication::processEvents();
    auto* ok = d.findChild<QPushButton*>("OkButton");
    auto* cancel = d.findChild<QPushButton*>("CancelButton");
    auto* reset = d.findChild<QPushButton*>("ResetButton");
    EXPECT_EQ(d.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(ok->geometry().right(), d.width() - 1 - 10);
    EXPECT_LT(cancel->geometry().right(), ok->geometry().left());
    // Reset sits on the opposite side from OK, 10 pixels from the left edge.
    EXPECT_EQ(reset->geometry().left(), 10);
    // The boxes stand at the start of a line: its right end.
    ToggleLine(ListOf(d), 4);
    EXPECT_TRUE(ListOf(d).VirtualItems[4].Checked);
    widget_test::SaveScreenshot(d, "columns_dialog_rtl");
    widget_test::ClickButton(d, "OkButton");
  });
  view.ShowColumnsDialog();
  // Size joins the shown list at its place in the order, after Date Modified; Format stays hidden.
  EXPECT_EQ(Shown(), (Kinds{flvColPath, flvColName, flvColDateModified, flvColSize}));
}

TEST_F(FileListDialogsColumns, MarkVisibleColumnsFollowsTheShownList) {
  // Everything is marked visible first, so only the Size entry keeping true proves the marks come
  // from VisibleColumns.
  for (TFileListViewColumnInfo& info : view.ColumnInfos) info.Visible = true;
  view.VisibleColumns = {Info(flvColSize)};
  view.MarkVisibleColumns();
  for (size_t i = 0; i < view.ColumnInfos.size(); ++i)
    EXPECT_EQ(view.ColumnInfos[i].Visible, static_cast<int32_t>(i) == Info(flvColSize)) << i;
}

}  // namespace
