/*
 * Checks action-list rows kept in a TVirtualListView. ActionListTextToRows fills its VirtualItems
 * from text, either replacing them or appending, and ActionListRowsToText writes them back, all
 * rows or only the selected ones. AddOption, RemoveOption, GetOptionMasks, CanSwapAny and
 * SwapParameters act on the selected rows or, with none selected, on all. The fixture creates the
 * application before the view, allows multi-selection and adds one string column per action-list
 * column.
 */
#include "settings/actionlists/widgets/ActionListViewRows.h"

#include <gtest/gtest.h>

#include <QItemSelectionModel>

#include "common/WidgetTestApp.h"
#include "components/VirtualListView.h"
#include "settings/actionlists/ExampleActionTypes.h"
#include "texts/KelmLangTexts.h"

namespace {

class ActionListViewRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadLanguageTexts(0);
    DeclareExampleActionTypes(Model);
    List.SetMultiSelect(true);
    for (int32_t i = 0; i < alColCount; ++i) List.AddColumn(vlvColCustomStr, i, "c", 80);
  }
  // Replaces the selection with the given whole rows; an empty list leaves none selected.
  void Select(std::initializer_list<int> ALines) {
    List.selectionModel()->clearSelection();
    for (int line : ALines)
      List.selectionModel()->select(List.Model()->index(line, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  TStrArray Column(int32_t AColumn) const {
    TStrArray out;
    for (const TVirtualListViewItem& item : List.VirtualItems) out.push_back(item.StrValues[AColumn]);
    return out;
  }
  QApplication& App = widget_test::EnsureApp();  // before the view
  TActionListObj Model;
  TVirtualListView List;
};

TEST_F(ActionListViewRowsTest, TextToRowsReplacesOrAppendsAndRowsToTextFollowsTheSelection) {
  // true replaces all rows and numbers them from 1, and the model holds no actions afterwards.
  ActionListTextToRows(List, Model, kExampleActionText, true);
  ASSERT_EQ(List.GetItemCount(), 4);
  EXPECT_EQ(List.VirtualItems[0].ID, 1);
  EXPECT_EQ(List.VirtualItems[2].Data, extRem);
  EXPECT_EQ(Column(alColScope), (TStrArray{"ALL", "2,4-6", "Comment", "Comment"}));
  EXPECT_EQ(Model.GetActionCount(), 0);

  // Appended rows are numbered after the ID 10 set on the last row, giving 11 and 12; replacing
  // numbers from 1 again.
  List.VirtualItems[3].ID = 10;
  ActionListTextToRows(List, Model, "rem more\r\nreplace SELECTED a b\r\n", false);
  ASSERT_EQ(List.GetItemCount(), 6);
  EXPECT_EQ(List.VirtualItems[4].ID, 11);
  EXPECT_EQ(List.VirtualItems[5].ID, 12);
  ActionListTextToRows(List, Model, "rem only", true);
  ASSERT_EQ(List.GetItemCount(), 1);
  EXPECT_EQ(List.VirtualItems[0].ID, 1);

  ActionListTextToRows(List, Model, kExampleActionText, true);
  List.VirtualItems[2].Data = -1;  // a row without a type is never written
  std::string text;
  ActionListRowsToText(text, List, &Model, false);
  EXPECT_EQ(text, "replace ALL old new -c\nreplace 2,4-6 x \"\" -cr\nrem \"hello world\"\n");
  // With the flag true only the selected rows 1 and 3 are written.
  Select({1, 3});
  ActionListRowsToText(text, List, &Model, true);
  EXPECT_EQ(text, "replace 2,4-6 x \"\" -cr\nrem \"hello world\"\n");
  ActionListRowsToText(text, List, nullptr, false);
  EXPECT_EQ(text, "");
}

TEST_F(ActionListViewRowsTest, CommandsWorkOnTheSelectedRowsElseOnAll) {
  ActionListTextToRows(List, Model, "replace ALL a b\nrem x\nreplace ALL c d -r\nreplace ALL e f\n",
                       true);
  // Rows 0 and 2 are selected, so only they take -c, which row 2 appends after its -r.
  Select({0, 2});
  AddOption(List, Model, alOptTypeCase);
  EXPECT_EQ(Column(alColOptions), (TStrArray{"-c", "", "-rc", ""}));
  TActionListOptionMasks masks = GetOptionMasks(List, Model, true);
  EXPECT_EQ(masks.Removable, 0x3u);
  RemoveOption(List, Model, alOptTypeCase);
  RemoveOption(List, Model, alOptTypeRegex);
  EXPECT_EQ(Column(alColOptions), (TStrArray{"", "", "", ""}));
  Select({1});
  // Only the comment row is selected, and it cannot swap.
  EXPECT_FALSE(CanSwapAny(List, Model));
  EXPECT_EQ(SwapParameters(List, Model), 0);
  Select({});
  // With no selection all rows count, so the three replace rows swap their parameters.
  EXPECT_TRUE(CanSwapAny(List, Model));
  EXPECT_EQ(SwapParameters(List, Model), 3);
  EXPECT_EQ(Column(alColParam1), (TStrArray{"b", "x", "d", "f"}));
  masks = GetOptionMasks(List, Model, false);
  EXPECT_EQ(masks.Addable & 0x1F, 0x3u);
}

}  // namespace
