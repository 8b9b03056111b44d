/*
 * Tests the TFileListViewState queries and edits that cells rely on: path lookup, collecting
 * extensions and file types, column widths and captions, writing a cell's text back into an item,
 * and moving between cells. Each test builds a bare state from items made by Item, which sets only
 * the path, the type text and the type number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filelistview/KelmFileListView.h"
#include "foundation/KelmBasic.h"

namespace {

TFileListViewItem Item(const std::string& AFileName, const std::string& AExt, int32_t AType) {
  TFileListViewItem item;
  item.FileName = AFileName;
  item.TypeStr = AExt;
  item.FileType = AType;
  return item;
}

TEST(FileListViewHooksQueries, ContainsPathAsksTheFilterThenTheItems) {
  TFileListViewState state;
  state.Items.push_back(Item("/f/a.txt", "TXT", 5));
  // Never added to the filter: not there, whatever the items hold.
  EXPECT_FALSE(state.ContainsPath("/f/a.txt"));
  state.DuplicateFilter.Add("/f/a.txt");
  EXPECT_TRUE(state.ContainsPath("/f/a.txt"));
  // The lookup keeps case: only the exact path that was added matches.
  EXPECT_FALSE(state.ContainsPath("/f/A.txt"));
}

TEST(FileListViewHooksQueries, CollectsExtensionsAndTypesOnce) {
  TFileListViewState state;
  for (int32_t t = 0; t < FileListFileTypeCount; ++t) {
    state.StrRes.FileTypeNames[static_cast<size_t>(t)] = "T" + std::to_string(t);
    state.StrRes.FileTypeNamesPlural[static_cast<size_t>(t)] = "P" + std::to_string(t);
  }
  state.StrRes.FileTypeNamesPlural[13] = "Aaa others";
  state.StrRes.FileTypeNamesPlural[5] = "Zed";
  state.Items = {Item("/a.txt", "TXT", 5), Item("/b.zip", "ZIP", 13), Item("/c.TXT", "TXT", 5),
                 Item("/d.png", "png", 2)};
  TStrArray extensions;
  state.CollectExtensions(extensions, false);
  // Duplicates drop out and case is kept. Sorted, "png" comes before "TXT", so the sort ignores
  // case.
  EXPECT_EQ(extensions, (TStrArray{"TXT", "ZIP", "png"}));
  state.CollectExtensions(extensions, true);
  EXPECT_EQ(extensions, (TStrArray{"png", "TXT", "ZIP"}));

  TIntStrArray types;
  state.CollectFileTypes(types, false);
  // File types come with their plural captions, in first-seen order.
  EXPECT_EQ(types, (TIntStrArray{{5, "Zed"}, {13, "Aaa others"}, {2, "P2"}}));
  // Sorted, the others come last whatever their caption sorts to.
  state.CollectFileTypes(types, true);
  EXPECT_EQ(types, (TIntStrArray{{2, "P2"}, {5, "Zed"}, {13, "Aaa others"}}));
}

TEST(FileListViewHooksQueries, ColumnWidthCaptionAndCategory) {
  TFileListViewState state;
  const TFileListViewColumnInfos before = state.ColumnInfos;
  state.SetColumnWidth(flvColCustomStr, 3, 77);  // no info of that kind: nothing changes
  EXPECT_EQ(state.ColumnInfos.size(), before.size());
  state.SetColumnWidth(flvColSize, 0, 77);
  const TFileListViewColumnInfo& size =
      state.ColumnInfos[static_cast<size_t>(state.FindColumnInfo(flvColSize, 0, false))];
  // Setting a width sets the default width too, and ListColumnWidth(2) reads the same 77 in the
  // default layout.
  EXPECT_EQ(size.Width, 77);
  EXPECT_EQ(size.DefaultWidth, 77);
  EXPECT_EQ(state.ListColumnWidth(2), 77);
  // The reference into ColumnInfos stays valid because neither call adds an info.
  state.SetColumnCaptionEx(flvColSize, 0, "Bytes");
  EXPECT_EQ(size.Caption, "Bytes");
  state.ColumnCategoryNameFunc = [](TFileListViewColumnType AType) {
    return "cat" + std::to_string(AType);
  };
  EXPECT_EQ(state.GetColumnCategory(flvColSize), "cat" + std::to_string(flvColSize));
}

TEST(FileListViewHooksQueries, SetCellValueStoresOnlyWhatFitsTheColumn) {
  TFileListViewState state;
  state.ClearItemsAndColumns();
  state.Items.push_back(Item("/a.txt", "TXT", 5));
  // Columns take positions 0 to 3 in the order added: text, integer, name, and a text column for
  // sub-index 4.
  state.AddColumnEx(flvColCustomStr, 0, "S", 50, 0, taLeftJustify, flvEditText, flvFormatDefault,
                    {}, true, true);
  state.AddColumnEx(flvColCustomInt, 0, "I", 50, 0, taLeftJustify, flvEditText, flvFormatDefault,
                    {}, true, true);
  state.AddColumn(flvColName, true);
  // A column whose sub-index the item has no entry for.
  state.AddColumnEx(flvColCustomStr, 4, "S4", 50, 0, taLeftJustify, flvEditText, flvFormatDefault,
                    {}, true, true);
  state.Items[0].CustomStrColumns.resize(1);
  state.Items[0].CustomIntColumns = {7};

  EXPECT_TRUE(state.SetCellValue(0, 0, "text"));
  EXPECT_EQ(state.GetCellEditText(0, 0), "text");
  // Each case resets the value to 7 first, so a refused text shows as an unchanged 7. Texts are
  // trimmed and may carry a sign and a $ prefix with hex digits of either case. They must fit a
  // 32-bit signed integer: 2147483648 and $80000000 are both one past its maximum.
  const struct {
    const char* Text;
    bool Stored;
    int64_t Value;
  } numbers[] = {{" 42 ", true, 42},       {"-2147483648", true, -2147483648LL},
                 {"2147483648", false, 0}, {"4294967296", false, 0},
                 {"12a", false, 0},        {"", false, 0},
                 {"+42", true, 42},        {" $2A ", true, 42},
                 {"-$2a", true, -42},      {"$80000000", false, 0}};
  for (const auto& n : numbers) {
    state.Items[0].CustomIntColumns[0] = 7;
    EXPECT_EQ(state.SetCellValue(0, 1, n.Text), n.Stored) << n.Text;
    EXPECT_EQ(state.Items[0].CustomIntColumns[0], n.Stored ? n.Value : 7) << n.Text;
  }
  // The name column refuses edits. The sub-index 4 column is refused rather than growing
  // CustomStrColumns past its one entry.
  EXPECT_FALSE(state.SetCellValue(0, 2, "name"));
  EXPECT_FALSE(state.SetCellValue(0, 3, "past the end"));
  EXPECT_EQ(state.Items[0].CustomStrColumns.size(), 1u);
  // Row 1 has no item and column 9 does not exist, so nothing is stored and the edit text is
  // empty.
  EXPECT_FALSE(state.SetCellValue(1, 0, "no item"));
  EXPECT_EQ(state.GetCellEditText(0, 9), "");
}

TEST(FileListViewHooksQueries, CellsAndTheirNeighbours) {
  TFileListViewState state;
  for (const char* name : {"/a", "/b"}) state.Items.push_back(Item(name, "", 13));
  // Two rows with no extension and type 13, and three visible columns at positions 0 to 2.
  state.SetVisibleColumns(flvColPath, flvColNumbering, flvColAudioDuration);
  const TFileListViewCellInfo cell = state.CellOfRow(1, 1);
  EXPECT_EQ(cell.Index, 1);
  // Numbering starts at 1, so row 1 shows "2".
  EXPECT_EQ(cell.Content, "2");
  EXPECT_EQ(state.CellLeft(cell).Content, "/b");
  EXPECT_EQ(state.CellRight(cell).Content, "?");
  // Moving right of the last column or below the last row gives a cell whose Item is -1.
  EXPECT_EQ(state.CellRight(state.CellRight(cell)).Item, -1);
  EXPECT_EQ(state.CellBelow(cell).Item, -1);
  EXPECT_EQ(state.LastCellOfRow(0).ColumnPosition, 2);
  EXPECT_EQ(state.FirstCellOfRow(2).Item, -1);
  state.Items[0].ID = 9;
  state.AddColumnEx(flvColCustomStr, 0, "S", 50, 0, taLeftJustify, flvEditDropDown,
                    flvFormatDefault, {"x", "y", "x"}, true, true);
  // The new column is appended to the visible ones, so its info index is the last entry. Its
  // drop-down list holds "x" twice.
  const int32_t info = state.VisibleColumns.back();
  // The first match wins and the comparison keeps case. An index past the three entries gives an
  // empty text.
  EXPECT_EQ(state.DropDownItemIndex("x", info), 0);
  EXPECT_EQ(state.DropDownItemIndex("X", info), -1);
  EXPECT_EQ(state.DropDownItemText(1, info), "y");
  EXPECT_EQ(state.DropDownItemText(3, info), "");
  // Position 3 is the new column; its cell carries the item's ID and the column's edit type.
  EXPECT_EQ(state.CellOfRow(0, 3).ID, 9);
  EXPECT_EQ(state.CellOfRow(0, 3).EditType, flvEditDropDown);
}

}  // namespace
