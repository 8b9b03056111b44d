/*
 * Exercises the virtual list at three levels: free functions that format cells, map lines and
 * spread widths; the widget-free row store TVirtualListRows with its columns, events, sorting,
 * filtering, deleting, moving, loading and saving; and the Qt view TVirtualListView with its
 * model, check boxes, keys, cell editing and painting. Row-store tests attach std::function
 * handlers and count or log their calls. View tests first make sure an application object exists,
 * then drive the widget with QTest input and read results back through the model. The helpers
 * FillNames, Names and FilterOnA build and read the three-column layout many tests share. Tests
 * that change the number separators or the default locale set them back before they end.
 */
#include "components/VirtualListView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QHeaderView>
#include <QLocale>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/PythonJudge.h"
#include "common/TempFolder.h"
#include "common/WidgetTestApp.h"
#include "foundation/KelmDocINI.h"
#include "foundation/QStringConv.h"

namespace {

// ==== Formats, line mapping and widths: no widget

TEST(VirtualListFormats, IntegerCellsInEveryFormat) {
  // The first argument is the decimal separator, as the comma case further down shows, so "."
  // gives "12.34 %" here.
  SetNumberSeparators(".", ",");
  // Option lists are indexed by the value: 1 picks "yes", while 5 and -1 fall outside the list and
  // show as plain numbers.
  const TStrArray options{"no", "yes"};
  // The percent format reads the value as hundredths: 1234 is 12.34 and -5 is -0.05. The INT64_MIN
  // and INT64_MAX rows check that splitting into a whole part and two digits does not overflow,
  // for example -9223372036854775808 shown as -92233720368547758.08.
  struct Case {
    int64_t Value;
    TVirtualListViewFormatType Format;
    std::string Shown;
  } cases[] = {
      {-42, vlvFormatDefault, "-42"},
      {1, vlvFormatShowOption, "yes"},
      {5, vlvFormatShowOption, "5"},
      {-1, vlvFormatShowOption, "-1"},
      {3725, vlvFormatSecToHMS, SecondsToHMS(3725, ":")},
      {65, vlvFormatSecToMSorHMS, SecondsToShortHMS(65, ":")},
      {2048, vlvFormatBytesToBestUnit, FormatSizeShort(2048)},
      {1234, vlvFormat100To1Percent, "12.34 %"},
      {-5, vlvFormat100To1Percent, "-0.05 %"},
      {INT64_MIN, vlvFormat100To1Percent, "-92233720368547758.08 %"},
      {INT64_MAX, vlvFormat100To1Percent, "92233720368547758.07 %"},
      {7, vlvFormatLeadingZeros2, "07"},
      {7, vlvFormatLeadingZeros3, "007"},
      {12345, vlvFormatLeadingZeros3, "12345"},
      {7, vlvFormatLeadingZeros4, "0007"},
  };
  // The value is streamed into the failure message so a broken case can be told apart from the
  // others.
  for (const Case& c : cases)
    EXPECT_EQ(FormatVirtualListInt(c.Value, c.Format, options), c.Shown) << c.Value;
  // With the separators swapped, the same 1234 must show a decimal comma; the options list may be
  // empty for a format that does not use it.
  SetNumberSeparators(",", ".");
  EXPECT_EQ(FormatVirtualListInt(1234, vlvFormat100To1Percent, {}), "12,34 %");
  SetNumberSeparators(".", ",");
}

// A file date is shown in the local zone with the locale's short date, then a time unless it is
// exactly midnight. Values too large for a date are shown as the raw number.
TEST(VirtualListFormats, FileDatesUseTheWholeValue) {
  // A fixed English locale makes the short date format predictable; the system locale is set back
  // at the end.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
  const QLocale locale;
  // Builds the expected date with the same default locale and local time zone that the formatter
  // is expected to use.
  auto dateOf = [&](int64_t v) {
    return FromQString(locale.toString(QDateTime::fromSecsSinceEpoch(v).date(), QLocale::ShortFormat));
  };
  // After January 2038: the date of the whole value, not of its low 32 bits.
  const int64_t noon2100 = QDateTime(QDate(2100, 6, 15), QTime(12, 30, 5)).toSecsSinceEpoch();
  const std::string shown = FormatVirtualListFileDate(noon2100);
  // rfind with position 0 returns 0 only if the shown text starts with the date followed by the
  // time.
  EXPECT_EQ(shown.rfind(dateOf(noon2100) + " 12:30:05", 0), 0u) << shown;
  EXPECT_EQ(shown.find("UTC"), std::string::npos);
  // Midnight shows the date alone.
  const int64_t midnight = QDateTime(QDate(2100, 6, 15), QTime(0, 0)).toSecsSinceEpoch();
  EXPECT_EQ(FormatVirtualListFileDate(midnight), dateOf(midnight));
  // The integer formatter's file-date format must give the same text as the direct call.
  EXPECT_EQ(FormatVirtualListInt(midnight, vlvFormatFileDate, {}), dateOf(midnight));
  // Beyond what a date can hold: the number.
  EXPECT_EQ(FormatVirtualListFileDate(INT64_MAX), "9223372036854775807");
  EXPECT_EQ(FormatVirtualListFileDate(INT64_MIN), "-9223372036854775808");
  QLocale::setDefault(QLocale::system());
}

TEST(VirtualListFormats, LinesMapThroughTheFilterAndWidthsSpreadSafely) {
  const TIntArray filtered{4, 7};
  EXPECT_EQ(VirtualListLineToRow(true, filtered, 1), 7);
  EXPECT_EQ(VirtualListLineToRow(true, filtered, 2), 2);  // past the filtered lines
  EXPECT_EQ(VirtualListLineToRow(false, filtered, 1), 1);

  // The expected widths fit a room of the control width less 30, shared in proportion to the
  // stored widths. For example, 230 leaves 200 for a stored total of 400, halving each. 130 leaves
  // 100, giving 100*100/300 = 33 and 200*100/300 = 66. An empty result means the columns are not
  // touched.
  struct Case {
    std::vector<int32_t> Widths;
    int32_t Control;
    std::vector<int32_t> Result;
  } cases[] = {
      {{100, 300}, 430, {100, 300}},
      {{100, 300}, 230, {50, 150}},
      {{100, 200}, 130, {33, 66}},     // rounded down
      {{0, 0}, 430, {}},  // no stored width: the columns keep theirs
      {{100, 300}, 30, {}},  // no room yet
      {{100, 300}, 10, {}},
  };
  // Each case is labelled with its control width so a failure names it.
  for (const Case& c : cases)
    EXPECT_EQ(VirtualListAutoSizeWidths(c.Widths, c.Control), c.Result) << c.Control;
}

// ==== Rows and columns: no widget

struct EventLog {
  // EventLog counts the four row events and keeps the last list of added indexes. Attach installs
  // its handlers on a row store, and a test may then replace one of them.
  int Adding = 0, Change = 0, Replacing = 0, Deletion = 0;
  TIntArray LastAdded;
  void Attach(TVirtualListRows& ARows) {
    ARows.OnAddingDone = [this](TVirtualListView*, const TIntArray& a) {
      ++Adding;
      LastAdded = a;
    };
    ARows.OnChange = [this](TVirtualListView*) { ++Change; };
    ARows.OnReplacingDone = [this](TVirtualListView*, int32_t) { ++Replacing; };
    ARows.OnDeletionDone = [this](TVirtualListView*) { ++Deletion; };
  }
};

// Adding fires the adding and change events only while no update bracket is open, whereas
// replacing a row's values fires at once.
TEST(VirtualListRows, AddingFiresOnlyOutsideAnUpdateBracket) {
  TVirtualListRows rows;
  rows.AddColumn(vlvColCustomStr, 0, "A", 50);
  rows.AddColumn(vlvColCustomStr, 1, "B", 50);
  EventLog log;
  log.Attach(rows);
  int32_t dataSeen = -1;
  // Replaces the logging handler so it can also read the new row's Data from inside the event.
  rows.OnAddingDone = [&](TVirtualListView*, const TIntArray& a) {
    ++log.Adding;
    log.LastAdded = a;
    dataSeen = rows.VirtualItems[static_cast<size_t>(a[0])].Data;
  };

  // AddItem returns the new row's index, and the string values are padded to one slot per string
  // column. Two string columns with value indexes 0 and 1 give {"a", ""}.
  EXPECT_EQ(rows.AddItem(7, {"a"}, {}), 0);
  EXPECT_EQ(rows.VirtualItems[0].StrValues, (TStrArray{"a", ""}));
  EXPECT_EQ(log.LastAdded, TIntArray{0});
  EXPECT_EQ(log.Adding, 1);
  EXPECT_EQ(log.Change, 1);
  // AddItemWithData stores the Data before the adding event fires, so the handler already reads
  // 99.
  EXPECT_EQ(rows.AddItemWithData(8, 99, {}, {}), 1);
  EXPECT_EQ(dataSeen, 99);  // the handler already sees the data
  EXPECT_EQ(log.Adding, 2);
  EXPECT_EQ(log.Change, 2);

  // Two nested begins. The adds inside leave the adding count at 2 because the bracket holds those
  // events back.
  rows.BeginUpdate();
  rows.BeginUpdate();
  rows.AddItemWithData(9, 1, {}, {});
  // The last argument true puts row 10 in front, so the store now holds IDs 10, 7, 8, 9.
  rows.AddItem(10, {}, {}, true);
  EXPECT_EQ(log.Adding, 2);
  // The change count goes to 3 because replacing also fires the change event.
  EXPECT_TRUE(rows.SetItemValues(0, {"x"}, {}));  // replacing fires even here
  EXPECT_EQ(log.Replacing, 1);
  EXPECT_EQ(log.Change, 3);
  rows.EndUpdate();  // one end closes any number of begins
  EXPECT_FALSE(rows.Updating());
  EXPECT_EQ(rows.VirtualItems[0].ID, 10);  // added as first
  // Index 4 is one past the four rows, and -1 is below zero; both are refused and fire no
  // replacing event.
  EXPECT_FALSE(rows.SetItemValues(4, {}, {}));
  EXPECT_FALSE(rows.SetItemValues(-1, {}, {}));
  EXPECT_EQ(log.Replacing, 1);

  // More values than slots: the leading ones are kept, as SetItemValues does.
  rows.AddItem(11, {"p", "q", "r"}, {5});
  // The "r" beyond the two string slots is dropped. IntValues stays empty because no integer
  // column exists.
  EXPECT_EQ(rows.VirtualItems.back().StrValues, (TStrArray{"p", "q"}));
  EXPECT_TRUE(rows.VirtualItems.back().IntValues.empty());
  // SetItemByID finds row 11 at index 4 and overwrites only the leading slot, so "q" survives.
  EXPECT_EQ(rows.SetItemByID(11, {"s"}, {}, false), 4);
  EXPECT_EQ(rows.VirtualItems[4].StrValues, (TStrArray{"s", "q"}));
  // An unknown ID returns -1 unless the last argument asks for the row to be added. Here it then
  // lands at index 5.
  EXPECT_EQ(rows.SetItemByID(12, {}, {}, false), -1);
  EXPECT_EQ(rows.SetItemByID(12, {"t"}, {}, true), 5);

  // Clearing silently skips the deletion event, while ClearItems fires it once.
  rows.ClearItemsSilently();
  EXPECT_EQ(log.Deletion, 0);
  rows.ClearItems();
  EXPECT_EQ(log.Deletion, 1);
}

// Covers free IDs, index lookup, shared column infos, option lists, column sources and the item
// limit.
TEST(VirtualListRows, IDsColumnsOptionsAndTheLimit) {
  TVirtualListRows rows;
  // The free-ID results fit max(start, highest ID + 1). An empty store gives 1, the IDs 4, 9, 2
  // give 10 even though 1 is unused, and a start of 20 gives 20.
  EXPECT_EQ(rows.GetFreeID(1), 1);
  for (int32_t id : {4, 9, 2}) rows.NewItem(id);
  EXPECT_EQ(rows.GetFreeID(1), 10);
  EXPECT_EQ(rows.GetFreeID(20), 20);
  // NewItem appends rows in call order, so ID 2 sits at index 2. An absent ID gives -1.
  EXPECT_EQ(rows.IndexOfID(2), 2);
  EXPECT_EQ(rows.IndexOfID(5), -1);

  // A column of type vlvColNone is refused with -1 and adds no position.
  EXPECT_EQ(rows.AddColumn(vlvColNone, 0, "none", 10), -1);
  // Value index 3 grows every row's string values to four slots. In the options, "key=text" pairs
  // are split and trimmed, so " b = Banana " becomes "Banana", and a plain "c" stays as it is.
  EXPECT_EQ(rows.AddColumn(vlvColCustomStr, 3, "S", 10, 0, taLeftJustify, vlvEditDropDown,
                           vlvFormatShowOption, {"a=Apple", " b = Banana ", "c"}),
            0);
  for (const TVirtualListViewItem& row : rows.VirtualItems) EXPECT_EQ(row.StrValues.size(), 4u);
  const TVirtualListViewColumnInfo& s = rows.ColumnInfos()[0];
  EXPECT_EQ(s.Options, (TStrArray{"Apple", "Banana", "c"}));
  rows.VirtualItems[0].StrValues[3] = "b";
  rows.VirtualItems[1].StrValues[3] = "x";
  // With vlvFormatShowOption the stored key "b" is shown as "Banana". The unknown key "x" is shown
  // unchanged.
  EXPECT_EQ(rows.CellDisplayText(0, 0), "Banana");
  EXPECT_EQ(rows.CellDisplayText(1, 0), "x");
  EXPECT_EQ(rows.CellDisplayText(3, 0), "");  // no such row
  EXPECT_EQ(rows.CellDisplayText(0, 5), "");  // no such column

  // The same pair again shares one info; the position is new.
  EXPECT_EQ(rows.AddColumn(vlvColCustomInt, 0, "I", 10, 0, taRightJustify, vlvEditNone,
                           vlvFormatShowOption, {"no", "yes"}),
            1);
  EXPECT_EQ(rows.AddColumn(vlvColCustomInt, 0, "I2", 10), 2);
  EXPECT_EQ(rows.ColumnInfos().size(), 2u);
  EXPECT_EQ(rows.ColumnOrder, (TIntArray{0, 1, 1}));
  TVirtualListViewColumnType type = vlvColCustomStr;
  int32_t valueIndex = 9;
  // GetColumnSource reads the type and value index behind a position. For a position out of range
  // it returns false and resets both outputs to vlvColNone and 0.
  EXPECT_TRUE(rows.GetColumnSource(1, type, valueIndex));
  EXPECT_EQ(type, vlvColCustomInt);
  EXPECT_FALSE(rows.GetColumnSource(3, type, valueIndex));
  EXPECT_EQ(type, vlvColNone);
  EXPECT_EQ(valueIndex, 0);

  // Shrinking to zero string columns empties each row's string values.
  rows.EnsureStrColumnCount(0);
  EXPECT_TRUE(rows.VirtualItems[0].StrValues.empty());

  // The limit keeps the leading rows and removes the rest, so IDs 4 and 9 stay and 2 goes.
  rows.SetItemLimit(2);
  EXPECT_EQ(rows.GetItemCount(), 2);
  EXPECT_EQ(rows.VirtualItems[1].ID, 9);
  rows.AddItem(1, {}, {});  // adding does not consult the limit
  EXPECT_EQ(rows.GetItemCount(), 3);
  rows.SetItemLimit(-4);  // stored as 0, which removes every row
  EXPECT_EQ(rows.ItemLimit(), 0);
  EXPECT_EQ(rows.GetItemCount(), 0);
}

// A dynamic string column gets its text from the owner's fetch handler on every display.
TEST(VirtualListRows, DynamicColumnsAskTheOwner) {
  TVirtualListRows rows;
  rows.AddColumn(vlvColCustomStrDynamic, 1, "D", 10);
  rows.AddItem(3, {"", "stored"}, {});
  rows.OnFetchDynamicStrColumnContent = [](TVirtualListView*, int32_t AIndex, int32_t AColumn,
                                           int32_t& AID, std::string& AContent) {
    // The handler receives the stored value as AContent and extends it. AColumn carries the value
    // index 1, not the position 0.
    AContent += "+" + std::to_string(AIndex) + "/" + std::to_string(AColumn);
    // Writing AID changes the row's stored ID, as the next check shows.
    AID = 42;
  };
  EXPECT_EQ(rows.CellDisplayText(0, 0), "stored+0/1");
  EXPECT_EQ(rows.VirtualItems[0].ID, 42);
}

// ==== Stored rows

class StoredRows : public ::testing::Test {
 protected:
  // Three positions over two string slots and one integer slot. Row 0 holds a value beyond 32
  // bits, a negative Data and the checked flag. Row 1 has an empty string, a non-ASCII string and
  // a negative integer.
  void SetUp() override {
    rows.AddColumn(vlvColCustomStr, 0, "First", 10);
    rows.AddColumn(vlvColCustomInt, 0, "Number", 10);
    rows.AddColumn(vlvColCustomStr, 1, "Second", 10);
    rows.AddItemWithData(5, -3, {"a", "b=c"}, {});
    // Set after adding, because AddItem takes int32_t values and 5000000000 does not fit.
    rows.VirtualItems[0].IntValues[0] = 5000000000;
    rows.VirtualItems[0].Checked = true;
    rows.AddItemWithData(6, 0, {"", "ü"}, {-7});
  }
  TVirtualListRows rows;
};

TEST_F(StoredRows, CellsFollowValueIndexesAndCaptionsTheVisibleOrder) {
  TStrArray2D grid;
  // The three flags add the ID, Data and checked cells ("1" or "0"), then a caption line. Value
  // cells follow slot order: both strings first, then the integer. Captions follow the visible
  // positions, with three blank cells over the leading columns.
  rows.SaveToStrArray2D(grid, true, true, true);
  EXPECT_EQ(grid, (TStrArray2D{{"", "", "", "First", "Number", "Second"},
                               {"5", "-3", "1", "a", "b=c", "5000000000"},
                               {"6", "0", "0", "", "ü", "-7"}}));
  // With every flag off, only value cells are written and no caption line is added.
  rows.SaveToStrArray2D(grid, false, false, false);
  EXPECT_EQ(grid, (TStrArray2D{{"a", "b=c", "5000000000"}, {"", "ü", "-7"}}));

  // The same column shown twice: its positions past the line are left out.
  rows.AddColumn(vlvColCustomStr, 0, "Again", 10);
  rows.AddColumn(vlvColCustomStr, 1, "Again2", 10);
  rows.SaveToStrArray2D(grid, false, false, true);
  EXPECT_EQ(grid[0], (TStrArray{"Again", "Number", "Again2"}));
}

// Loading expects the three leading cells plus one cell per value slot, six here. It fires no
// event, even though handlers are set.
TEST_F(StoredRows, LoadingSkipsShortLinesAndReadsWholeNumbers) {
  int events = 0;
  rows.OnChange = [&](TVirtualListView*) { ++events; };
  rows.OnAddingDone = [&](TVirtualListView*, const TIntArray&) { ++events; };
  // Shorter lines are skipped and longer lines are cut after the needed cells. A caption line is
  // not recognised; it is loaded as an ordinary row.
  rows.LoadFromStrArray2D({{"1", "2", "1", "x", "y"},                       // five cells: skipped
                           {"abc", "9", "yes", "x", "y", "5000000000", "extra"},
                           {"", "", "", "First", "Number", "Second"},     // a caption line
                           {"2147483648", "-1", "1", "", "", "12x"}},
                          true, true, true);
  EXPECT_EQ(events, 0);
  EXPECT_FALSE(rows.Updating());
  ASSERT_EQ(rows.GetItemCount(), 3);
  const TVirtualListViewItem& r0 = rows.VirtualItems[0];
  // A non-number in the ID cell reads as 0, and Data 9 is read from the second cell.
  EXPECT_EQ(r0.ID, 0);  // "abc"
  EXPECT_EQ(r0.Data, 9);
  EXPECT_FALSE(r0.Checked);  // only "1" is checked
  EXPECT_EQ(r0.StrValues, (TStrArray{"x", "y"}));
  // The integer cell keeps its whole 64-bit value.
  EXPECT_EQ(r0.IntValues, TInt64Array{5000000000});
  EXPECT_EQ(rows.VirtualItems[1].StrValues, (TStrArray{"First", "Number"}));
  // "Second" is not a number, so that integer slot reads 0, and so does "12x" two rows on: a
  // number with trailing text is not taken.
  EXPECT_EQ(rows.VirtualItems[1].IntValues, TInt64Array{0});
  EXPECT_EQ(rows.VirtualItems[2].ID, 0);  // beyond 32 bits
  EXPECT_TRUE(rows.VirtualItems[2].Checked);
  EXPECT_EQ(rows.VirtualItems[2].IntValues, TInt64Array{0});

  // Without clearing, rows are appended; inside a bracket the flag stays.
  rows.BeginUpdate();
  // Without clearing, the row is appended. With the leading cells off, the line needs only its
  // three value cells. Loading does not close a bracket that was opened before it.
  rows.LoadFromStrArray2D({{"a", "b", "3"}}, false, false, false);
  EXPECT_TRUE(rows.Updating());
  EXPECT_EQ(rows.GetItemCount(), 4);
}

// Saves rows through the INI document, reloads them into a store that has slot counts but no
// columns, and saves again to compare. An external Python configparser run then confirms the file
// can be read by others.
TEST_F(StoredRows, RoundTripThroughASettingsFile) {
  TTempFolder folder;
  const std::string path = folder / "rows.ini";
  TStrArray2D grid;
  rows.SaveToStrArray2D(grid, true, true, false);
  TDocINI ini;
  ini.WriteStrArray2D("list", "rows", grid);
  ASSERT_TRUE(ini.SaveToFile(path));

  TDocINI back;
  ASSERT_TRUE(back.LoadFromFile(path));
  TVirtualListRows copy;
  // Slot counts alone are enough for loading: two string values and one integer per row.
  copy.EnsureStrColumnCount(2);
  copy.EnsureIntColumnCount(1);
  copy.LoadFromStrArray2D(back.ReadStrArray2D("list", "rows"), true, true, true);
  TStrArray2D again;
  copy.SaveToStrArray2D(again, true, true, false);
  EXPECT_EQ(again, grid);

  // The script reads the file path from its first stdin line. It prints the number of keys in the
  // section and two cells addressed as name|row|cell.
  const std::string judged = python_judge::RunPython(
      "import configparser,sys\n"
      "c=configparser.RawConfigParser(delimiters=('=',),strict=False,interpolation=None)\n"
      "c.optionxform=str\n"
      "c.read(sys.stdin.readline().strip(),encoding='utf-8')\n"
      "print(len(c['list']), c['list'].get('rows|0|5'), c['list'].get('rows|1|4'))\n",
      path + "\n");
  // 12 keys are 2 rows times 6 cells. Cell 5 of row 0 is the 64-bit integer, and cell 4 of row 1
  // is the UTF-8 string read back intact.
  EXPECT_EQ(judged, "12 5000000000 ü\n");
}


// ==== Sorting, filtering, deleting and moving: no widget

std::string Names(const TVirtualListRows& ARows, size_t AValue = 0) {
  // Joins value AValue of each row with a trailing comma, so an empty value still shows as ",".
  // Every row must have that slot.
  std::string out;
  for (const TVirtualListViewItem& row : ARows.VirtualItems) out += row.StrValues[AValue] + ",";
  return out;
}

void FillNames(TVirtualListRows& ARows, const TStrArray& ANames) {
  // Columns are added only to an empty layout, so FillNames can be called again on the same store.
  if (ARows.ColumnCount() == 0) {
    ARows.AddColumn(vlvColCustomStr, 0, "Name", 50);
    ARows.AddColumn(vlvColCustomInt, 0, "Number", 50);
    ARows.AddColumn(vlvColCustomStrDynamic, 1, "Dynamic", 50);
  }
  // Rows are cleared without events. IDs then run 0, 1, 2… and integer values run 10, 9, 8…, so
  // sorting by number reverses the insertion order.
  ARows.ClearItemsSilently();
  int32_t i = 0;
  for (const std::string& name : ANames) ARows.AddItem(i, {name}, {static_cast<int32_t>(10 - i)}), ++i;
}

// Shows the rows whose first value begins with "a".
void FilterOnA(TVirtualListRows& ARows, bool AOn = true) {
  // Column type 1 with operator 3 is the starts-with test on string values, as the filtering cases
  // show. An empty Text would match nothing.
  TVirtualListViewFilterRec f;
  f.ColumnType = 1;
  f.Operator = 3;
  f.Text = "a";
  ARows.Filters = {f};
  ARows.SetFilterOn(AOn);
}

// Stable sorting keeps rows that compare equal in input order. The quicksort has its own order.
// FixedRowsBottom keeps that many trailing rows out of the sort.
TEST(VirtualListSorting, StableAndQuickSortsWithFixedRows) {
  struct Case {
    TStrArray Rows;
    bool Stable, Descending;
    int32_t Fixed;
    std::string Result;
  } cases[] = {
      {{"b", "A", "a", "B"}, true, false, 0, "A,a,b,B,"},
      {{"b", "A", "a", "B"}, true, true, 0, "b,B,A,a,"},
      {{"b", "A", "a", "B"}, false, false, 0, "a,A,B,b,"},  // the quicksort's own order
      {{"c", "b", "a", "A"}, true, false, 1, "a,b,c,A,"},
      {{"c", "b", "a"}, true, false, -3, "a,b,c,"},        // clamped to 0
      {{"c", "b", "a"}, true, false, 99, "c,b,a,"},        // clamped to the row count
      {{"ä", "Z", "Ä", "a"}, true, false, 0, "a,Z,ä,Ä,"},  // full upper case, UTF-8 bytes
  };
  // Each case builds a fresh store so earlier sorts do not leak into it.
  for (const Case& c : cases) {
    TVirtualListRows rows;
    FillNames(rows, c.Rows);
    rows.SortStable = c.Stable;
    rows.FixedRowsBottom = c.Fixed;
    int done = 0, change = 0;
    rows.OnSortingDone = [&](TVirtualListView*) { ++done; };
    // The change handler checks that the sorting-done event already fired, which pins the order of
    // the two events.
    rows.OnChange = [&](TVirtualListView*) { EXPECT_EQ(done, 1); ++change; };
    rows.Sort(vlvColCustomStr, 0, c.Descending);
    EXPECT_EQ(Names(rows), c.Result) << c.Rows[0] << c.Stable << c.Fixed;
    EXPECT_EQ(change, 1);
  }
  TVirtualListRows rows;
  FillNames(rows, {"a", "b", "c"});
  int done = 0;
  rows.OnSortingDone = [&](TVirtualListView*) { ++done; };
  // Sorting by the integer column: c=8, b=9, a=10.
  rows.SortAscending(vlvColCustomInt, 0);  // values 10, 9, 8
  EXPECT_EQ(Names(rows), "c,b,a,");
  rows.Sort(vlvColCustomStrDynamic, 1, false);  // dynamic columns do not sort
  // The dynamic sort request fired no sorting-done event, so the count stays at the single integer
  // sort.
  EXPECT_EQ(done, 1);
}

TEST(VirtualListSorting, QuickSortKeepsItsOrderOfEqualKeys) {
  // A random table with many equal keys: the IDs in the order the partition
  // gives them, recursing on the left part as it always did.
  const std::string expected[] = {
      "10,35,36,20,14,21,37,55,42,50,25,46,40,39,26,31,15,13,9,4,7,8,57,28,5,56,41,1,22,23,18,0,54,"
      "48,58,53,52,3,12,30,27,11,17,16,34,51,19,47,32,59,38,45,2,43,29,24,6,49,44,33,",
      "29,24,6,49,44,33,2,38,19,32,43,51,59,45,47,27,11,30,34,12,16,3,17,52,53,54,41,56,1,57,22,23,"
      "18,5,58,28,48,0,7,8,9,46,25,26,15,4,31,39,40,13,55,21,35,14,20,36,10,50,37,42,"};
  // The expected strings pin the exact unstable order, so any change to the partition or recursion
  // scheme shows up. The bool indexes the array as 0 or 1.
  for (const bool descending : {false, true}) {
    TVirtualListRows rows;
    rows.AddColumn(vlvColCustomInt, 0, "Key", 50);
    // A fixed-seed linear congruential sequence gives the same 60 keys in 0..5 on every run.
    uint32_t seed = 2024;
    for (int32_t i = 0; i < 60; ++i) {
      seed = seed * 1103515245u + 12345u;
      rows.AddItem(i, {}, {static_cast<int32_t>((seed >> 16) % 6)});
    }
    rows.SortStable = false;
    rows.Sort(vlvColCustomInt, 0, descending);
    std::string ids;
    for (const TVirtualListViewItem& row : rows.VirtualItems) ids += std::to_string(row.ID) + ",";
    EXPECT_EQ(ids, expected[descending]);
  }
}

TEST(VirtualListSorting, QuickSortAgainstTheMiddlePivotStaysShallow) {
  // Each partition of 0..hi finds the largest key at its middle: it swaps it
  // to hi and leaves a left part of all the others.
  constexpr int32_t n = 5000;
  std::vector<int32_t> slot(n), key(n);
  for (int32_t k = 0; k < n; ++k) slot[static_cast<size_t>(k)] = k;
  for (int32_t hi = n - 1; hi > 0; --hi) {
    key[static_cast<size_t>(slot[static_cast<size_t>(hi / 2)])] = hi;
    std::swap(slot[static_cast<size_t>(hi / 2)], slot[static_cast<size_t>(hi)]);
  }
  key[static_cast<size_t>(slot[0])] = 0;
  TVirtualListRows rows;
  rows.AddColumn(vlvColCustomInt, 0, "Key", 50);
  // The bracket keeps 5000 adds from firing an adding event each.
  rows.BeginUpdate();
  for (int32_t i = 0; i < n; ++i) rows.AddItem(i, {}, {key[static_cast<size_t>(i)]});
  rows.EndUpdate();
  rows.SortStable = false;
  // On a small stack: a recursion as deep as the rows would overflow it.
  std::unique_ptr<QThread> thread(QThread::create([&rows] { rows.SortAscending(vlvColCustomInt, 0); }));
  // 256 KiB of stack cannot hold a recursion 5000 deep, so the sort must bound its depth, for
  // example by recursing only into the smaller part.
  thread->setStackSize(256 * 1024);
  thread->start();
  // wait() without a timeout returns true once the thread has finished.
  ASSERT_TRUE(thread->wait());
  for (int32_t i = 0; i < n; ++i)
    ASSERT_EQ(rows.VirtualItems[static_cast<size_t>(i)].IntValues[0], i);
}

// Covers the filter operators and the rule that every condition must hold. It also shows that a
// suspended filter leaves the shown lines alone, and that sorting refilters.
TEST(VirtualListFiltering, ConditionsAllHoldAndSortingKeepsTheShownRows) {
  TVirtualListRows rows;
  FillNames(rows, {"apple", "", "grape", "pineapple"});
  auto text = [](int32_t op, const std::string& t) {
    TVirtualListViewFilterRec f;
    f.ColumnType = 1;
    f.Kind = 0;
    f.Operator = op;
    f.Text = t;
    return f;
  };
  // An integer condition with operator 1 and IntValue 10 drops the first row, whose value is 10,
  // so it works as "not equal".
  TVirtualListViewFilterRec number;
  number.ColumnType = 2;
  number.Kind = 1;
  number.Operator = 1;
  number.IntValue = 10;  // not the first row
  TVirtualListViewFilterRec mismatched = text(0, "x");
  mismatched.ColumnType = 2;  // a text condition on an integer value applies to nothing
  struct Case {
    TVirtualListViewFilterArray Filters;
    TIntArray Shown;
  } cases[] = {
      {{}, {0, 1, 2, 3}},  // no condition: every row
      {{mismatched}, {0, 1, 2, 3}},
      {{text(2, "")}, {}},  // contains nothing
      {{text(3, "")}, {}},  // starts with nothing
      {{text(0, "")}, {1}},
      {{text(1, "")}, {0, 2, 3}},
      {{text(2, "apple")}, {0, 3}},
      {{text(3, "apple")}, {0}},
      {{text(2, "apple"), number}, {3}},  // both must hold
      {{number, text(2, "apple")}, {3}},
      {{text(7, "apple")}, {0, 1, 2, 3}},  // unknown operator
  };
  // Each case replaces the filter list and reapplies it to the same four rows.
  for (const Case& c : cases) {
    rows.Filters = c.Filters;
    rows.ApplyFilter();
    EXPECT_EQ(rows.FilteredIndexes, c.Shown);
  }
  rows.Filters = {text(2, "p")};
  rows.FilterSuspended = true;
  // While suspended, switching the filter on keeps the previous result, here all four rows from
  // the last case.
  rows.SetFilterOn(true);
  EXPECT_EQ(rows.FilteredIndexes, (TIntArray{0, 1, 2, 3}));  // suspended: as before
  rows.FilterSuspended = false;
  rows.ApplyFilter();
  // "p" appears in apple, grape and pineapple but not in the empty name, so three lines are shown.
  EXPECT_EQ(rows.LineCount(), 3);
  rows.SortDescending(vlvColCustomStr, 0);
  EXPECT_EQ(Names(rows), "pineapple,grape,apple,,");
  EXPECT_EQ(rows.FilteredIndexes, (TIntArray{0, 1, 2}));
  EXPECT_EQ(rows.GetRowIndex(1), 1);
  rows.SetFilterOn(false);
  EXPECT_EQ(rows.LineCount(), 4);
}

// Each case starts from eleven rows filtered to seven lines. After every change, every line must
// still show an "a" row and map back to itself. Expected counts: the lines right after the change,
// after adding "a-new", and after filtering again.
TEST(VirtualListFiltering, RowsRemovedOrReplacedLeaveNoBlankLine) {
  // Seven of eleven rows begin with "a"; rows added later stay unseen until
  // the filter runs again.
  const TStrArray names{"a0", "b1", "a2", "a3", "b4", "a5", "b6", "a7", "a8", "b9", "a10"};
  struct Case {
    const char* Name;
    std::function<void(TVirtualListView&)> Change;
    int32_t Lines, AfterAdding, AfterFilter;
  } cases[] = {
      {"clear", [](TVirtualListView& l) { l.ClearItems(); }, 0, 0, 1},
      {"clear silently", [](TVirtualListView& l) { l.ClearItemsSilently(); }, 0, 0, 1},
      {"limit 3", [](TVirtualListView& l) { l.SetItemLimit(3); }, 2, 2, 3},
      {"load with clearing",
       [](TVirtualListView& l) { l.LoadFromStrArray2D({{"a", "", "1"}, {"b", "", "2"}, {"a", "", "3"}}, false, false, true); },
       0, 0, 3},
      {"load without clearing",
       [](TVirtualListView& l) { l.LoadFromStrArray2D({{"a", "", "1"}, {"b", "", "2"}}, false, false, false); },
       7, 7, 9},
      {"add as first", [](TVirtualListView& l) { l.AddItem(99, {"b-first"}, {}, true); }, 7, 7, 8},
      {"delete a line", [](TVirtualListView& l) { l.DeleteLines({true}); }, 6, 6, 7},
  };
  // The cases need a real view, and its widgets need an application object.
  widget_test::EnsureApp();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TVirtualListView list;
    FillNames(list, names);
    FilterOnA(list);
    ASSERT_EQ(list.Model()->rowCount(), 7);
    // Checks the line count against both the store and the model, that no shown line is blank or a
    // non-matching row, and that LineOfRow inverts GetRowIndex.
    auto expectLines = [&list](int32_t ALines) {
      EXPECT_EQ(list.LineCount(), ALines);
      ASSERT_EQ(list.Model()->rowCount(), ALines);
      for (int line = 0; line < ALines; ++line) {
        const std::string text = FromQString(list.Model()->index(line, 0).data().toString());
        EXPECT_EQ(text.substr(0, 1), "a") << "line " << line << " shows \"" << text << "\"";
        EXPECT_EQ(list.LineOfRow(list.GetRowIndex(line)), line);  // and back
      }
    };
    c.Change(list);
    expectLines(c.Lines);
    // The row added in front shifts every stored row by one, so the first line now shows row 1.
    if (std::string(c.Name) == "add as first") EXPECT_EQ(list.GetRowIndex(0), 1);
    list.AddItem(100, {"a-new"}, {});
    expectLines(c.AfterAdding);
    // A new row gets no line until ApplyFilter runs again, so LineOfRow reports -1.
    EXPECT_EQ(list.LineOfRow(list.GetItemCount() - 1), -1);  // unseen until filtered
    list.ApplyFilter();
    expectLines(c.AfterFilter);
  }
}

TEST(VirtualListMoving, DropOrdersOfTheDraggedLines) {
  // sel turns letters into a five-flag selection, and letters turns the returned order of original
  // indexes back into letters.
  auto sel = [](const std::string& ALetters) {
    std::vector<bool> s(5, false);
    for (char c : ALetters) s[static_cast<size_t>(c - 'A')] = true;
    return s;
  };
  auto letters = [](const TIntArray& AOrder) {
    std::string out;
    for (int32_t i : AOrder) out += static_cast<char>('A' + i);
    return out;
  };
  struct Case {
    std::string Dragged;
    int32_t Target;
    std::string Result;
  } cases[] = {
      {"B", 3, "ACDBE"}, {"D", 1, "ADBCE"},  {"AB", 3, "CDABE"},
      {"BC", 2, "ADBCE"}, {"C", -1, "ABDEC"}, {"DE", 4, "ABCDE"},  // stays in the list
      {"", 2, "ABCDE"},  {"ABCDE", 2, "ABCDE"},
  };
  // A target of -1 moves the dragged lines to the end, and an empty selection or a selection of
  // every line leaves the order unchanged.
  for (const Case& c : cases)
    EXPECT_EQ(letters(VirtualListDropOrder(sel(c.Dragged), c.Target)), c.Result) << c.Dragged;
}

// With the filter on, moving and deleting act on shown lines. Hidden rows keep their row
// positions.
TEST(VirtualListMoving, DeletingAndMovingWithTheFilterKeepHiddenRows) {
  TVirtualListRows rows;
  FillNames(rows, {"a1", "b1", "a2", "b2", "a3"});
  FilterOnA(rows);  // lines: a1 a2 a3
  rows.RearrangeLines({true, false, false}, -1);
  EXPECT_EQ(Names(rows), "a2,b1,a3,b2,a1,");
  EXPECT_EQ(rows.FilteredIndexes, (TIntArray{0, 2, 4}));

  std::vector<std::string> asked;
  rows.OnDeleteItem = [&](TVirtualListView*, int32_t AItem, int32_t AIndex, int32_t AID,
                          bool& ACanDelete, bool&) {
    asked.push_back(std::to_string(AItem) + ":" + std::to_string(AIndex) + "#" + std::to_string(AID));
    ACanDelete = true;
  };
  int deletionDone = 0;
  rows.OnDeletionDone = [&](TVirtualListView*) { ++deletionDone; };
  rows.DeleteLines({false, true, false});  // the line showing a3
  EXPECT_EQ(asked, (std::vector<std::string>{"1:2#4"}));
  EXPECT_EQ(Names(rows), "a2,b1,b2,a1,");
  EXPECT_EQ(rows.FilteredIndexes, (TIntArray{0, 3}));
  EXPECT_EQ(deletionDone, 1);

  // One answer for all: asked once, nothing goes, and the done event still comes.
  asked.clear();
  rows.SetFilterOn(false);
  rows.OnDeleteItem = [&](TVirtualListView*, int32_t, int32_t AIndex, int32_t, bool& ACanDelete,
                          bool& AApplyToAll) {
    asked.push_back(std::to_string(AIndex));
    ACanDelete = false;
    AApplyToAll = true;
  };
  // Apply-to-all stops further questions after the first answer; a refusal then keeps every row.
  rows.DeleteLines({true, true, true, true});
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(rows.GetItemCount(), 4);
  EXPECT_EQ(deletionDone, 2);
}

// Checks raw cell text, integer parsing on SetCellText, and the option conversions in both
// directions.
TEST(VirtualListCells, TextsAndOptionConversions) {
  TVirtualListRows rows;
  rows.AddColumn(vlvColCustomInt, 0, "I", 10, 0, taLeftJustify, vlvEditText, vlvFormatShowOption,
                 {"no", "k=yes"});
  rows.AddColumn(vlvColCustomStr, 0, "S", 10, 0, taLeftJustify, vlvEditDropDownList,
                 vlvFormatShowOption, {"a=Apple", "b=Banana"});
  rows.AddItem(1, {"a"}, {5});
  rows.VirtualItems[0].IntValues[0] = 5000000000;
  // GetCellText gives the raw value, not the option text: the whole 64-bit number, and the key "a"
  // rather than "Apple". A position out of range gives "".
  EXPECT_EQ(rows.GetCellText(0, 0), "5000000000");
  EXPECT_EQ(rows.GetCellText(0, 1), "a");
  EXPECT_EQ(rows.GetCellText(0, 2), "");
  struct Case {
    std::string Text;
    bool Ok;
    int64_t Value;
  } cases[] = {
      {" 12 ", true, 12}, {"1e3", false, 12}, {"", false, 12}, {"-9000000000", true, -9000000000},
      {"9223372036854775808", false, -9000000000}, {"+7", true, 7},
  };
  // A rejected text returns false and leaves the previous value. Accepted forms include
  // surrounding spaces, a leading sign and 64-bit values. Exponents, empty text and values past
  // INT64_MAX are rejected.
  for (const Case& c : cases) {
    EXPECT_EQ(rows.SetCellText(0, 0, c.Text), c.Ok) << c.Text;
    EXPECT_EQ(rows.VirtualItems[0].IntValues[0], c.Value) << c.Text;
  }
  // String cells are stored exactly, spaces included. A row out of range is refused.
  EXPECT_TRUE(rows.SetCellText(0, 1, " x "));
  EXPECT_EQ(rows.VirtualItems[0].StrValues[0], " x ");
  EXPECT_FALSE(rows.SetCellText(3, 1, "x"));

  // The third argument picks the shown part of a "key=text" option. An integer beyond the list
  // comes back as its number.
  EXPECT_EQ(rows.OptionTextForInt(1, 0, false), "k=yes");
  EXPECT_EQ(rows.OptionTextForInt(1, 0, true), "yes");
  EXPECT_EQ(rows.OptionTextForInt(2, 0, true), "2");
  // Option lookup by text is case-sensitive.
  EXPECT_EQ(rows.OptionIndexOfText("no", 0), 0);
  EXPECT_EQ(rows.OptionIndexOfText("No", 0), -1);
  // For string columns, keys map to texts and back. An unknown key passes through unchanged, while
  // an unknown text yields NoValueMarker.
  EXPECT_EQ(rows.OptionTextForStr("b", 1), "Banana");
  EXPECT_EQ(rows.OptionTextForStr("z", 1), "z");
  EXPECT_EQ(rows.OptionKeyOfText("Banana", 1), "b");
  EXPECT_EQ(rows.OptionKeyOfText("Cherry", 1), NoValueMarker);
}

// ==== The view

class VirtualListViewTest : public ::testing::Test {
 protected:
  // The member initialiser runs before the list members of derived fixtures are built, so an
  // application exists before any widget is made.
  bool appReady = (widget_test::EnsureApp(), true);  // before the widgets
  // Fill adds two columns and three rows inside a bracket. The second column shows hundredths as
  // percents.
  void Fill(TVirtualListView& AList) {
    AList.AddColumn(vlvColCustomStr, 0, "Name", 100);
    AList.AddColumn(vlvColCustomInt, 0, "Share", 100, 0, taRightJustify, vlvEditNone,
                    vlvFormat100To1Percent);
    AList.BeginUpdate();
    AList.AddItem(1, {"one"}, {1234});
    AList.AddItem(2, {"two"}, {5});
    AList.AddItem(3, {"three"}, {0});
    AList.EndUpdate();
  }
  // Reads the display text the model gives for a line and position.
  static QString Text(const TVirtualListView& AList, int ALine, int APosition) {
    return AList.Model()->index(ALine, APosition).data().toString();
  }
};

// SetNumberSeparators makes the percent text predictable for the model checks.
TEST_F(VirtualListViewTest, ModelShowsFormattedRowsAndKeepsTheSelectionOnCountChanges) {
  SetNumberSeparators(".", ",");
  TVirtualListView list;
  // A plain list: no tree decoration, and editing is not started by Qt's triggers.
  EXPECT_FALSE(list.rootIsDecorated());
  EXPECT_EQ(list.editTriggers(), QAbstractItemView::NoEditTriggers);
  Fill(list);
  EXPECT_EQ(list.Model()->rowCount(), 3);
  EXPECT_EQ(list.Model()->headerData(1, Qt::Horizontal).toString(), "Share");
  EXPECT_EQ(Text(list, 0, 0), "one");
  EXPECT_EQ(Text(list, 0, 1), "12.34 %");
  EXPECT_EQ(Text(list, 1, 1), "0.05 %");
  // Without check boxes enabled, the model gives no check state and no user-checkable flag.
  EXPECT_FALSE(list.Model()->index(0, 0).data(Qt::CheckStateRole).isValid());
  EXPECT_FALSE(list.Model()->flags(list.Model()->index(0, 0)) & Qt::ItemIsUserCheckable);

  std::vector<std::string> seen;
  list.OnSelectVirtualListItem = [&](TVirtualListView* s, int32_t item, bool sel, int32_t index,
                                     int32_t id) {
    EXPECT_EQ(s, &list);
    seen.push_back(std::to_string(item) + (sel ? "+" : "-") + std::to_string(index) + "#" +
                   std::to_string(id));
  };
  list.setCurrentIndex(list.Model()->index(1, 0));
  list.setCurrentIndex(list.Model()->index(2, 0));
  EXPECT_EQ(seen, (std::vector<std::string>{"1+1#2", "1-1#2", "2+2#3"}));
  EXPECT_EQ(list.LastSelectedID, 3);
  EXPECT_EQ(list.LastSelectedIndex, 2);

  // More rows and a changed cell: selection and current line stay.
  list.VirtualItems[2].StrValues[0] = "drei";
  list.AddItem(4, {"four"}, {});
  EXPECT_EQ(list.Model()->rowCount(), 4);
  EXPECT_EQ(Text(list, 2, 0), "drei");
  EXPECT_EQ(list.currentIndex().row(), 2);
  EXPECT_TRUE(list.selectionModel()->isRowSelected(2, {}));
  list.SetItemLimit(3);
  EXPECT_EQ(list.Model()->rowCount(), 3);
  EXPECT_TRUE(list.selectionModel()->isRowSelected(2, {}));

  // Per-row font and colours, off with DefaultDraw.
  list.VirtualItems[0].FontStyle = vlvFontBold;
  // Colours are stored with red in the lowest byte: 0x0000FF is read back as QColor(255, 0, 0). A
  // per-column colour overrides the row colour, so column 0 is green and column 1 red.
  list.VirtualItems[0].FontColor = 0x0000FF;
  list.VirtualItems[0].ColumnFontColors = {0x00FF00};
  EXPECT_TRUE(list.Model()->index(0, 0).data(Qt::FontRole).value<QFont>().bold());
  EXPECT_EQ(list.Model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 255, 0));
  EXPECT_EQ(list.Model()->index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
  // DefaultDraw drops the custom font and colour roles.
  list.DefaultDraw = true;
  EXPECT_FALSE(list.Model()->index(0, 0).data(Qt::FontRole).isValid());
  EXPECT_FALSE(list.Model()->index(0, 1).data(Qt::ForegroundRole).isValid());

  // ClearAll removes columns as well as rows, yet keeps the slot counts.
  list.ClearAll();
  EXPECT_EQ(list.Model()->rowCount(), 0);
  EXPECT_EQ(list.Model()->columnCount(), 0);
  EXPECT_EQ(list.StrColumnCount, 1);  // the counts are kept
}

// Check boxes have two images, off and on, at the style's indicator width. A press toggles only
// enabled rows and, unless CheckboxViaRow is set, only inside the box area.
TEST_F(VirtualListViewTest, PressesToggleEnabledRowsOnly) {
  TVirtualListView list;
  Fill(list);
  list.SetCheckboxes(true);
  ASSERT_EQ(list.CheckBoxImages().size(), 2u);
  // The image width must follow the style metric and the two states must look different.
  EXPECT_EQ(list.CheckBoxImages()[0].width(), list.style()->pixelMetric(QStyle::PM_IndicatorWidth));
  EXPECT_NE(list.CheckBoxImages()[0].toImage(), list.CheckBoxImages()[1].toImage());
  list.resize(300, 200);
  list.show();
  std::vector<std::string> checks;
  list.OnCheckItem = [&](TVirtualListView*, int32_t item, bool checked, int32_t index,
                         int32_t id) {
    checks.push_back(std::to_string(item) + (checked ? "on" : "off") + std::to_string(index) +
                     "#" + std::to_string(id));
  };
  // Clicks at x in viewport coordinates, halfway down the line's rect.
  auto press = [&](int line, int x) {
    const QRect r = list.visualRect(list.Model()->index(line, 0));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(x, r.center().y()));
  };
  list.VirtualItems[1].Enabled = false;
  press(1, 5);
  EXPECT_FALSE(list.VirtualItems[1].Checked);
  press(0, 5);
  EXPECT_TRUE(list.VirtualItems[0].Checked);
  press(2, 30);  // off the box
  EXPECT_FALSE(list.VirtualItems[2].Checked);
  list.CheckboxViaRow = true;
  press(2, 30);
  EXPECT_TRUE(list.VirtualItems[2].Checked);
  // Only the two real toggles reached OnCheckItem; the disabled row and the press off the box did
  // not.
  EXPECT_EQ(checks, (std::vector<std::string>{"0on0#1", "2on2#3"}));
  // A checked row's decoration is the second, on, image.
  const QPixmap on = list.Model()->index(0, 0).data(Qt::DecorationRole).value<QPixmap>();
  EXPECT_EQ(on.toImage(), list.CheckBoxImages()[1].toImage());

  // Right to left the boxes stand at the right edge, and so does the area a press hits.
  list.CheckboxViaRow = false;
  list.setLayoutDirection(Qt::RightToLeft);
  // The screenshot records the right-to-left layout for inspection.
  widget_test::SaveScreenshot(list, "virtual_list_check_boxes_rtl");
  // A press near the left edge no longer toggles. Row 2 stays checked until the press near the
  // right edge, where the box now is.
  press(2, 5);
  EXPECT_TRUE(list.VirtualItems[2].Checked);
  press(2, list.viewport()->width() - 5);
  EXPECT_FALSE(list.VirtualItems[2].Checked);
  EXPECT_EQ(checks.back(), "2off2#3");
}

// Ctrl+C and Ctrl+V go to the owner's handlers and bypass Qt's clipboard handling. Ctrl+A honours
// the selection mode. Auto-size spreads the stored widths over the control width.
TEST_F(VirtualListViewTest, CopyAndPasteAreTheOwnersAndAutoSizeSpreadsWidths) {
  TVirtualListView list;
  Fill(list);
  int copies = 0, pastes = 0;
  list.OnCopy = [&](TVirtualListView*) { ++copies; };
  list.OnPaste = [&](TVirtualListView*) { ++pastes; };
  list.setCurrentIndex(list.Model()->index(0, 0));
  QApplication::clipboard()->setText("before");
  QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(&list, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(pastes, 1);
  EXPECT_EQ(QApplication::clipboard()->text(), "before");  // Qt copied nothing
  QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(list.selectionModel()->selectedRows().size(), 1);  // single selection
  list.SetMultiSelect(true);
  QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(list.selectionModel()->selectedRows().size(), 3);

  // A stored width of 300 for column 1 gives the 100/300 split used by the size checks.
  list.ColumnInfosForChange()[1].Width = 300;
  list.resize(430, 200);
  list.SetColumnAutoSize(true);
  // At width 430 the room equals the stored total, so the stored widths stay.
  EXPECT_EQ(list.header()->sectionSize(0), 100);
  EXPECT_EQ(list.header()->sectionSize(1), 300);
  list.resize(230, 200);
  list.show();
  // Processing events lets the resize reach the view before the widths are read.
  QApplication::processEvents();
  EXPECT_EQ(list.header()->sectionSize(0), 50);
  EXPECT_EQ(list.header()->sectionSize(1), 150);
  // At 20 pixels there is no room to spread, so the last applied widths stay.
  list.resize(20, 200);  // too narrow: the widths stay
  QApplication::processEvents();
  EXPECT_EQ(list.header()->sectionSize(1), 150);
}

// Renders the view to an image and looks for a red pixel right of the 100-pixel first column. The
// image is also saved when an environment variable names a folder.
TEST_F(VirtualListViewTest, PictureOfCheckBoxesABoldRowAndARedColumn) {
  TVirtualListView list;
  Fill(list);
  list.SetCheckboxes(true);
  list.VirtualItems[0].Checked = true;
  list.VirtualItems[1].FontStyle = vlvFontBold;
  // Colour 0 leaves column 0 black, and 0x0000FF makes column 1 red.
  for (TVirtualListViewItem& row : list.VirtualItems) row.ColumnFontColors = {0, 0x0000FF};
  list.resize(260, 120);
  const QImage picture = list.grab().toImage();
  ASSERT_FALSE(picture.isNull());
  // Some pixel of the second column is red.
  bool red = false;
  for (int y = 0; y < picture.height() && !red; ++y)
    for (int x = 110; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      if (c.red() > 150 && c.green() < 100 && c.blue() < 100) {
        red = true;
        break;
      }
    }
  EXPECT_TRUE(red);
  // Saving is optional and does not affect the outcome.
  if (const char* out = std::getenv("QUENDEL_PICTURES")) picture.save(QString(out) + "/vlv.png");
}

class VirtualListEditing : public VirtualListViewTest {
 protected:
  // Four columns: editable text over string slot 0, an uneditable integer, editable text over
  // integer slot 1, and a drop-down list over string slot 1 with keyed options. The window is
  // shown and activated so key clicks reach the editors. log records old>new pairs from
  // OnCellChange, "done" and "change".
  void SetUp() override {
    list.AddColumn(vlvColCustomStr, 0, "Name", 80, 0, taLeftJustify, vlvEditText);
    list.AddColumn(vlvColCustomInt, 0, "Fixed", 60);
    list.AddColumn(vlvColCustomInt, 1, "Count", 60, 0, taRightJustify, vlvEditText);
    list.AddColumn(vlvColCustomStr, 1, "Fruit", 80, 0, taLeftJustify, vlvEditDropDownList,
                   vlvFormatShowOption, {"a=Apple", "b=Banana"});
    list.AddItem(1, {"one", "a"}, {0, 10});
    list.AddItem(2, {"two", "b"}, {0, 20});
    list.resize(400, 200);
    list.show();
    list.activateWindow();
    list.OnCellChangeDone = [this](TVirtualListView*) { log.push_back("done"); };
    list.OnChange = [this](TVirtualListView*) { log.push_back("change"); };
    list.OnCellChange = [this](TVirtualListView*, const TVirtualListViewCellInfo&, int32_t,
                               int32_t, const std::string& o, const std::string& n, bool&) {
      log.push_back(o + ">" + n);
    };
  }
  // Double-clicks the centre of a cell, which starts an edit on editable cells of enabled rows.
  void DoubleClick(int ALine, int APosition) {
    const QRect r = list.visualRect(list.Model()->index(ALine, APosition));
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, r.center());
  }
  // Line and position being edited, or "none".
  std::string Where() const {
    // The edit cell's Item is the line and ColumnPosition the position.
    if (!list.Editing()) return "none";
    return std::to_string(list.EditCell().Item) + "/" + std::to_string(list.EditCell().ColumnPosition);
  }
  // Only one editor exists at a time: the text editor, or else the list editor.
  QWidget* Editor() const {
    return list.TextEditor() ? static_cast<QWidget*>(list.TextEditor()) : list.ListEditor();
  }
  TVirtualListView list;
  std::vector<std::string> log;
};

// Enter commits and moves down the column, Tab and Backtab move along editable cells across lines,
// and Escape discards. Stepping out of the first or last editable cell closes the edit.
TEST_F(VirtualListEditing, EnterWalksDownTabAlongEscThrowsAway) {
  DoubleClick(0, 1);  // not editable
  EXPECT_EQ(Where(), "none");
  list.VirtualItems[1].Enabled = false;
  DoubleClick(1, 0);
  EXPECT_EQ(Where(), "none");
  list.VirtualItems[1].Enabled = true;

  DoubleClick(0, 0);
  ASSERT_EQ(Where(), "0/0");
  EXPECT_EQ(list.TextEditor()->text(), "one");
  // The editor covers exactly the cell rect.
  EXPECT_EQ(list.TextEditor()->geometry(), list.CellRect(0, 0));
  list.TextEditor()->selectAll();
  QTest::keyClicks(list.TextEditor(), "uno");
  QTest::keyClick(list.TextEditor(), Qt::Key_Return);
  EXPECT_EQ(list.VirtualItems[0].StrValues[0], "uno");
  EXPECT_EQ(Where(), "1/0");  // down the column
  QTest::keyClick(list.TextEditor(), Qt::Key_Return);  // unchanged, last line: commit and close
  EXPECT_EQ(Where(), "none");
  // The unchanged commit on the last line still logs "done" and "change". Only a changed value
  // logs an old>new pair.
  EXPECT_EQ(log, (std::vector<std::string>{"one>uno", "done", "change", "done", "change"}));

  log.clear();
  DoubleClick(0, 0);
  // Tab skips the uneditable "Fixed" column.
  QTest::keyClick(Editor(), Qt::Key_Tab);  // over the fixed column
  EXPECT_EQ(Where(), "0/2");
  QTest::keyClick(Editor(), Qt::Key_Tab);
  EXPECT_EQ(Where(), "0/3");
  // The drop-down shows the option text "Apple" for the stored key "a".
  EXPECT_EQ(list.ListEditor()->currentText(), "Apple");
  QTest::keyClick(Editor(), Qt::Key_Tab);  // on to the next line
  EXPECT_EQ(Where(), "1/0");
  QTest::keyClick(Editor(), Qt::Key_Backtab);  // back to the previous line's last
  EXPECT_EQ(Where(), "0/3");
  list.ListEditor()->setCurrentIndex(1);  // Banana
  QTest::keyClick(Editor(), Qt::Key_Escape);
  EXPECT_EQ(Where(), "none");
  EXPECT_EQ(list.VirtualItems[0].StrValues[1], "a");  // thrown away

  DoubleClick(1, 3);
  list.ListEditor()->setCurrentIndex(0);
  QTest::keyClick(Editor(), Qt::Key_Tab);  // last editable cell of the last line
  EXPECT_EQ(Where(), "none");
  // The chosen text is stored as its key.
  EXPECT_EQ(list.VirtualItems[1].StrValues[1], "a");  // the key behind "Apple"
  DoubleClick(0, 0);
  QTest::keyClick(Editor(), Qt::Key_Backtab, Qt::ShiftModifier);  // first editable cell of line 0
  EXPECT_EQ(Where(), "none");

  // An integer cell that is no number keeps its value, and the commit still reports.
  log.clear();
  // Escape discards even the invalid text, so nothing is logged.
  DoubleClick(1, 2);
  list.TextEditor()->setText("x1");
  QTest::keyClick(Editor(), Qt::Key_Escape);
  EXPECT_TRUE(log.empty());
  DoubleClick(1, 2);
  list.TextEditor()->setText(" 30 ");
  // CommitCellEdit commits without a key, and the surrounding spaces are trimmed on parsing.
  list.CommitCellEdit();
  EXPECT_EQ(list.VirtualItems[1].IntValues[1], 30);
  list.verticalScrollBar()->setValue(1);
  list.horizontalScrollBar()->setRange(0, 100);
  // Scrolling while editing closes the editor without writing its text.
  list.horizontalScrollBar()->setValue(50);  // scrolling closes without writing
  EXPECT_EQ(Where(), "none");
}

// The init handler can supply a value and skip the editor. NoValueMarker then means no change.
// Showing the popup does not commit, and a change handler can veto the write.
TEST_F(VirtualListEditing, OwnerVetoesAndSuppliesValuesAndThePopUpDoesNotCommit) {
  list.OnCellChangeInit = [](TVirtualListView*, const TVirtualListViewCellInfo& c, int32_t,
                             int32_t, std::string& AValue, bool&, bool& AShowEditInput) {
    if (c.ColumnPosition == 0) {
      AShowEditInput = false;
      // Row 0 gets "X" written at once with the usual events. Row 1 gets NoValueMarker, so nothing
      // changes and nothing is logged.
      AValue = c.RowIndex == 0 ? "X" : NoValueMarker;
    }
  };
  DoubleClick(0, 0);
  EXPECT_EQ(Where(), "none");
  EXPECT_EQ(list.VirtualItems[0].StrValues[0], "X");
  EXPECT_EQ(log, (std::vector<std::string>{"one>X", "done", "change"}));
  log.clear();
  DoubleClick(1, 0);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(list.VirtualItems[1].StrValues[0], "two");

  DoubleClick(0, 3);
  ASSERT_EQ(Where(), "0/3");
  // Opening the drop-down's popup neither commits nor ends the edit.
  list.ListEditor()->showPopup();
  QApplication::processEvents();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(Where(), "0/3");
  list.ListEditor()->hidePopup();
  list.OnCellChange = [this](TVirtualListView*, const TVirtualListViewCellInfo&, int32_t, int32_t,
                             const std::string&, const std::string&, bool& ACanChange) {
    log.push_back("veto");
    ACanChange = false;
  };
  // After the veto, no "done" or "change" is logged and the old key stays.
  list.ListEditor()->setCurrentIndex(1);
  QTest::keyClick(Editor(), Qt::Key_Return);
  EXPECT_EQ(log, (std::vector<std::string>{"veto"}));
  EXPECT_EQ(list.VirtualItems[0].StrValues[1], "a");
}

// Rows without a set colour give no foreground role, so the palette's text colour applies. An
// explicit black and per-column colours are kept, and clDefault in a column means no colour.
TEST_F(VirtualListViewTest, RowTextTakesThePaletteUnlessAColourIsSet) {
  TVirtualListView list;
  Fill(list);
  list.VirtualItems[1].FontColor = 0x000000;  // black by choice
  list.VirtualItems[2].ColumnFontColors = {clDefault, 0x0000FF};
  EXPECT_FALSE(list.Model()->index(0, 0).data(Qt::ForegroundRole).isValid());
  EXPECT_EQ(list.Model()->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 0));
  EXPECT_FALSE(list.Model()->index(2, 0).data(Qt::ForegroundRole).isValid());
  EXPECT_EQ(list.Model()->index(2, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));

  // Under a dark palette the default row is light, the black one stays black.
  QPalette dark = list.palette();
  dark.setColor(QPalette::Base, QColor(48, 48, 48));
  dark.setColor(QPalette::Text, QColor(240, 240, 240));
  list.setPalette(dark);
  list.resize(260, 120);
  widget_test::SaveScreenshot(list, "virtual_list_dark_palette");
  const QImage picture = list.grab().toImage();
  // visualRect is in viewport coordinates; translating by the viewport's position maps it into the
  // grabbed widget image.
  auto lineHas = [&](int ALine, auto APixel) {
    const QRect r = list.visualRect(list.Model()->index(ALine, 0))
                        .translated(list.viewport()->pos());
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (APixel(picture.pixelColor(x, y))) return true;
    return false;
  };
  // The lightness thresholds separate the palette's near-white text from explicit black text on
  // the dark base.
  auto light = [](const QColor& c) { return c.lightness() > 200; };
  auto black = [](const QColor& c) { return c.lightness() < 16; };
  EXPECT_TRUE(lineHas(0, light));
  EXPECT_FALSE(lineHas(0, black));
  EXPECT_TRUE(lineHas(1, black));
  EXPECT_FALSE(lineHas(1, light));
}

// With 100000 rows, painting asks the owner only for the lines on screen, never for rows below
// them.
TEST_F(VirtualListViewTest, AShownViewAsksOnlyForItsVisibleLines) {
  TVirtualListView list;
  list.AddColumn(vlvColCustomStr, 0, "Name", 100);
  list.AddColumn(vlvColCustomStrDynamic, 1, "Owner's", 100);
  list.BeginUpdate();
  for (int32_t i = 0; i < 100000; ++i) list.AddItem(i, {"row " + std::to_string(i)}, {});
  list.EndUpdate();
  int32_t asked = 0, highest = -1;
  // The handler is installed only after the rows are added, so the adds cannot call it.
  list.OnFetchDynamicStrColumnContent = [&](TVirtualListView*, int32_t AItemIndex, int32_t,
                                            int32_t&, std::string& AContent) {
    ++asked;
    highest = std::max(highest, AItemIndex);
    AContent = "owner";
  };
  list.resize(300, 200);
  list.show();
  QApplication::processEvents();
  // Two repaints bound the number of paints the count must cover.
  list.viewport()->repaint();
  list.viewport()->repaint();
  const int rowHeight = list.visualRect(list.Model()->index(0, 0)).height();
  ASSERT_GT(rowHeight, 0);
  // The + 1 counts a partly shown last line. Every fetched row index must lie below this.
  const int visible = list.viewport()->height() / rowHeight + 1;
  EXPECT_GT(asked, 0);
  EXPECT_LT(highest, visible);
  // Each paint asks each visible line a few times at most, whatever the row count.
  EXPECT_LE(asked, 4 * 4 * visible);
}

// Handlers that empty or rebuild the list during an edit must leave no editor open and no value
// written into the wrong row. The model must follow the new row count.
TEST_F(VirtualListEditing, AnOwnerEmptyingTheListFromAHandlerStopsThere) {
  // The list emptied while a cell edit starts: no editor, and the lines follow.
  list.OnCellChangeInit = [this](TVirtualListView*, const TVirtualListViewCellInfo&, int32_t,
                                 int32_t, std::string&, bool&, bool&) { list.ClearAll(); };
  DoubleClick(1, 0);
  EXPECT_EQ(Where(), "none");
  EXPECT_EQ(list.Model()->rowCount(), 0);

  // again() empties the list, then reruns SetUp. That re-adds the columns and rows, installs fresh
  // logging handlers and clears the log.
  auto again = [this] {  // columns and rows again
    list.ClearAll();
    SetUp();
    log.clear();
  };
  again();
  list.OnCellChangeInit = [this](TVirtualListView*, const TVirtualListViewCellInfo&, int32_t,
                                 int32_t, std::string& AValue, bool&, bool& AShowEditInput) {
    list.ClearItemsSilently();
    AValue = "new";
    AShowEditInput = false;
  };
  // FirstCellOfRow(1) gives the cell info to start an edit without a double-click.
  list.BeginCellEdit(list.FirstCellOfRow(1));
  EXPECT_EQ(Where(), "none");
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_EQ(list.Model()->rowCount(), 0);
  // The supplied value had no row left to go to, so neither change handler nor done event ran.
  EXPECT_TRUE(log.empty());  // no more handlers asked

  // A cell taken before the columns went is refused.
  again();
  list.OnCellChangeInit = nullptr;
  // The info names column info 3, which ClearAll removes. With only a row added back,
  // BeginCellEdit must refuse it.
  const TVirtualListViewCellInfo stale = list.LastCellOfRow(1);
  ASSERT_EQ(stale.ColumnInfoIndex, 3);
  list.ClearAll();
  list.AddItem(5, {}, {});
  list.BeginCellEdit(stale);
  EXPECT_EQ(Where(), "none");

  // A change handler emptying the list: the value is not written anywhere.
  again();
  // The handler replaces every row during the change. The typed text must not be written over the
  // new row 0.
  list.OnCellChange = [this](TVirtualListView*, const TVirtualListViewCellInfo&, int32_t, int32_t,
                             const std::string&, const std::string&, bool&) {
    list.ClearItems();
    list.AddItem(7, {"fresh"}, {});
  };
  DoubleClick(0, 0);
  ASSERT_EQ(Where(), "0/0");
  list.TextEditor()->setText("typed");
  QTest::keyClick(list.TextEditor(), Qt::Key_Return);
  // at() would throw if no row were left, which makes the row count part of the check.
  EXPECT_EQ(list.VirtualItems.at(0).StrValues[0], "fresh");
  EXPECT_EQ(list.Model()->rowCount(), 1);
}

// An owner that changes the rows while answering a delete question ends the questioning. Rows
// already confirmed are gone, and the done event still fires once.
TEST(VirtualListMoving, AnOwnerChangingTheRowsWhileAskedStopsTheQuestions) {
  struct Case {
    const char* Name;
    bool FilterOn;
    std::function<void(TVirtualListRows&)> Change;
    int32_t Rows;
  } cases[] = {
      {"emptied", false, [](TVirtualListRows& r) { r.ClearItemsSilently(); }, 0},
      {"emptied, filtered", true, [](TVirtualListRows& r) { r.ClearItemsSilently(); }, 0},
      {"grown", false, [](TVirtualListRows& r) { r.AddItem(9, {"z"}, {}); }, 5},
      {"grown, filtered", true, [](TVirtualListRows& r) { r.AddItem(9, {"z"}, {}); }, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TVirtualListRows rows;
    FillNames(rows, {"a1", "a2", "a3", "a4", "a5"});
    FilterOnA(rows, c.FilterOn);
    int32_t asked = 0, done = 0;
    rows.OnDeleteItem = [&](TVirtualListView*, int32_t, int32_t, int32_t, bool& ACanDelete, bool&) {
      // The first row's answer comes before the change, so it goes; nothing after it does.
      ACanDelete = true;
      // Changing the rows on the second question leaves the first row already deleted. So 5 rows
      // lose 1 when emptied (0 left), or lose 1 and gain 1 when grown (5 left).
      if (++asked == 2) c.Change(rows);
    };
    rows.OnDeletionDone = [&](TVirtualListView*) { ++done; };
    rows.DeleteLines({true, true, true, true, true});
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(rows.GetItemCount(), c.Rows);
    EXPECT_EQ(done, 1);
    // Every line that remains must map to an existing row, with or without the filter.
    for (int32_t line = 0; line < rows.LineCount(); ++line)
      EXPECT_TRUE(rows.IsRow(rows.GetRowIndex(line))) << line;
  }
}

// A header click sorts by that column and flips the next direction. The Delete key, including the
// keypad's, deletes the selection. DropSelectionOnLine moves the selected lines, and a drop event
// that did not come from the list's own drag is refused.
TEST_F(VirtualListViewTest, HeaderClicksSortDelDeletesAndOnlyOwnDropsAreTaken) {
  TVirtualListView list;
  list.AddColumn(vlvColCustomStr, 0, "Name", 80);
  list.AddColumn(vlvColCustomInt, 0, "Number", 80);
  list.AddColumn(vlvColCustomStrDynamic, 1, "Dynamic", 80);
  for (const auto& [name, n] : std::vector<std::pair<std::string, int32_t>>{
           {"b", 1}, {"c", 3}, {"a", 2}})
    list.AddItem(n, {name}, {n});
  list.resize(300, 200);
  list.show();
  int sorted = 0;
  list.OnSortingDone = [&](TVirtualListView*) { ++sorted; };
  list.setCurrentIndex(list.Model()->index(0, 0));
  // The first click sorts ascending by name and clears the selection.
  emit list.header()->sectionClicked(0);
  EXPECT_EQ(Names(list), "a,b,c,");
  EXPECT_FALSE(list.HasSelectedItems());
  // The direction flipped, so this click sorts descending by number: c=3, a=2, b=1.
  emit list.header()->sectionClicked(1);
  EXPECT_EQ(Names(list), "c,a,b,");  // descending by number
  // The dynamic column does not sort and fires no sorting-done event.
  emit list.header()->sectionClicked(2);
  EXPECT_EQ(sorted, 2);
  EXPECT_FALSE(list.SortAscendingNext);  // flipped all the same

  int deleted = 0, changed = 0;
  list.OnDeletionDone = [&](TVirtualListView*) { ++deleted; };
  list.OnChange = [&](TVirtualListView*) { ++changed; };
  changed = 0;
  QTest::keyClick(&list, Qt::Key_Delete);  // nothing selected
  EXPECT_EQ(deleted, 0);
  list.SetMultiSelect(true);
  list.setCurrentIndex(list.Model()->index(1, 0));
  QTest::keyClick(&list, Qt::Key_Delete, Qt::KeypadModifier);  // the keypad's Del too
  EXPECT_EQ(Names(list), "c,b,");
  list.DeleteUnselectedItems();  // nothing selected after deleting: all go
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(changed, 2);

  // Rearranging through the view's selection, and a drop from outside refused.
  for (const char* name : {"A", "B", "C", "D", "E"}) list.AddItem(0, {name}, {});
  list.selectionModel()->select(list.Model()->index(1, 0),
                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
  int rearranged = 0;
  list.OnRearrangingDone = [&](TVirtualListView*) { ++rearranged; };
  list.DropSelectionOnLine(3);
  EXPECT_EQ(Names(list), "A,C,D,B,E,");
  EXPECT_FALSE(list.HasSelectedItems());
  QMimeData data;
  data.setData("application/x-quendel-list-rows", QByteArray());
  // A drop carrying the list's own row format, but sent directly rather than from the list's drag,
  // is not accepted, and the rearranging count stays at 1.
  QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(list.viewport(), &drop);
  EXPECT_FALSE(drop.isAccepted());
  EXPECT_EQ(rearranged, 1);
}

}  // namespace

