#include "components/VirtualListView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QHeaderView>
#include <QLocale>
#include <QTest>
#include <climits>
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
  SetNumberSeparators(".", ",");
  const TStrArray options{"no", "yes"};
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
  for (const Case& c : cases)
    EXPECT_EQ(FormatVirtualListInt(c.Value, c.Format, options), c.Shown) << c.Value;
  SetNumberSeparators(",", ".");
  EXPECT_EQ(FormatVirtualListInt(1234, vlvFormat100To1Percent, {}), "12,34 %");
  SetNumberSeparators(".", ",");
}

TEST(VirtualListFormats, FileDatesUseTheWholeValue) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
  const QLocale locale;
  auto dateOf = [&](int64_t v) {
    return FromQString(locale.toString(QDateTime::fromSecsSinceEpoch(v).date(), QLocale::ShortFormat));
  };
  // After January 2038: the date of the whole value, not of its low 32 bits.
  const int64_t noon2100 = QDateTime(QDate(2100, 6, 15), QTime(12, 30, 5)).toSecsSinceEpoch();
  const std::string shown = FormatVirtualListFileDate(noon2100);
  EXPECT_EQ(shown.rfind(dateOf(noon2100) + " 12:30:05", 0), 0u) << shown;
  EXPECT_EQ(shown.find("UTC"), std::string::npos);
  // Midnight shows the date alone.
  const int64_t midnight = QDateTime(QDate(2100, 6, 15), QTime(0, 0)).toSecsSinceEpoch();
  EXPECT_EQ(FormatVirtualListFileDate(midnight), dateOf(midnight));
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
  for (const Case& c : cases)
    EXPECT_EQ(VirtualListAutoSizeWidths(c.Widths, c.Control), c.Result) << c.Control;
}

// ==== Rows and columns: no widget

struct EventLog {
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

TEST(VirtualListRows, AddingFiresOnlyOutsideAnUpdateBracket) {
  TVirtualListRows rows;
  rows.AddColumn(vlvColCustomStr, 0, "A", 50);
  rows.AddColumn(vlvColCustomStr, 1, "B", 50);
  EventLog log;
  log.Attach(rows);
  int32_t dataSeen = -1;
  rows.OnAddingDone = [&](TVirtualListView*, const TIntArray& a) {
    ++log.Adding;
    log.LastAdded = a;
    dataSeen = rows.VirtualItems[static_cast<size_t>(a[0])].Data;
  };

  EXPECT_EQ(rows.AddItem(7, {"a"}, {}), 0);
  EXPECT_EQ(rows.VirtualItems[0].StrValues, (TStrArray{"a", ""}));
  EXPECT_EQ(log.LastAdded, TIntArray{0});
  EXPECT_EQ(log.Adding, 1);
  EXPECT_EQ(log.Change, 1);
  EXPECT_EQ(rows.AddItemWithData(8, 99, {}, {}), 1);
  EXPECT_EQ(dataSeen, 99);  // the handler already sees the data
  EXPECT_EQ(log.Adding, 2);
  EXPECT_EQ(log.Change, 2);

  rows.BeginUpdate();
  rows.BeginUpdate();
  rows.AddItemWithData(9, 1, {}, {});
  rows.AddItem(10, {}, {}, true);
  EXPECT_EQ(log.Adding, 2);
  EXPECT_TRUE(rows.SetItemValues(0, {"x"}, {}));  // replacing fires even here
  EXPECT_EQ(log.Replacing, 1);
  EXPECT_EQ(log.Change, 3);
  rows.EndUpdate();  // one end closes any number of begins
  EXPECT_FALSE(rows.Updating());
  EXPECT_EQ(rows.VirtualItems[0].ID, 10);  // added as first
  EXPECT_FALSE(rows.SetItemValues(4, {}, {}));
  EXPECT_FALSE(rows.SetItemValues(-1, {}, {}));
  EXPECT_EQ(log.Replacing, 1);

  // More values than slots: the leading ones are kept, as SetItemValues does.
  rows.AddItem(11, {"p", "q", "r"}, {5});
  EXPECT_EQ(rows.VirtualItems.back().StrValues, (TStrArray{"p", "q"}));
  EXPECT_TRUE(rows.VirtualItems.back().IntValues.empty());
  EXPECT_EQ(rows.SetItemByID(11, {"s"}, {}, false), 4);
  EXPECT_EQ(rows.VirtualItems[4].StrValues, (TStrArray{"s", "q"}));
  EXPECT_EQ(rows.SetItemByID(12, {}, {}, false), -1);
  EXPECT_EQ(rows.SetItemByID(12, {"t"}, {}, true), 5);

  rows.ClearItemsSilently();
  EXPECT_EQ(log.Deletion, 0);
  rows.ClearItems();
  EXPECT_EQ(log.Deletion, 1);
}

TEST(VirtualListRows, IDsColumnsOptionsAndTheLimit) {
  TVirtualListRows rows;
  EXPECT_EQ(rows.GetFreeID(1), 1);
  for (int32_t id : {4, 9, 2}) rows.NewItem(id);
  EXPECT_EQ(rows.GetFreeID(1), 10);
  EXPECT_EQ(rows.GetFreeID(20), 20);
  EXPECT_EQ(rows.IndexOfID(2), 2);
  EXPECT_EQ(rows.IndexOfID(5), -1);

  EXPECT_EQ(rows.AddColumn(vlvColNone, 0, "none", 10), -1);
  EXPECT_EQ(rows.AddColumn(vlvColCustomStr, 3, "S", 10, 0, taLeftJustify, vlvEditDropDown,
                           vlvFormatShowOption, {"a=Apple", " b = Banana ", "c"}),
            0);
  for (const TVirtualListViewItem& row : rows.VirtualItems) EXPECT_EQ(row.StrValues.size(), 4u);
  const TVirtualListViewColumnInfo& s = rows.ColumnInfos()[0];
  EXPECT_EQ(s.Options, (TStrArray{"Apple", "Banana", "c"}));
  rows.VirtualItems[0].StrValues[3] = "b";
  rows.VirtualItems[1].StrValues[3] = "x";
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
  EXPECT_TRUE(rows.GetColumnSource(1, type, valueIndex));
  EXPECT_EQ(type, vlvColCustomInt);
  EXPECT_FALSE(rows.GetColumnSource(3, type, valueIndex));
  EXPECT_EQ(type, vlvColNone);
  EXPECT_EQ(valueIndex, 0);

  rows.EnsureStrColumnCount(0);
  EXPECT_TRUE(rows.VirtualItems[0].StrValues.empty());

  rows.SetItemLimit(2);
  EXPECT_EQ(rows.GetItemCount(), 2);
  EXPECT_EQ(rows.VirtualItems[1].ID, 9);
  rows.AddItem(1, {}, {});  // adding does not consult the limit
  EXPECT_EQ(rows.GetItemCount(), 3);
  rows.SetItemLimit(-4);  // stored as 0, which removes every row
  EXPECT_EQ(rows.ItemLimit(), 0);
  EXPECT_EQ(rows.GetItemCount(), 0);
}

TEST(VirtualListRows, DynamicColumnsAskTheOwner) {
  TVirtualListRows rows;
  rows.AddColumn(vlvColCustomStrDynamic, 1, "D", 10);
  rows.AddItem(3, {"", "stored"}, {});
  rows.OnFetchDynamicStrColumnContent = [](TVirtualListView*, int32_t AIndex, int32_t AColumn,
                                           int32_t& AID, std::string& AContent) {
    AContent += "+" + std::to_string(AIndex) + "/" + std::to_string(AColumn);
    AID = 42;
  };
  EXPECT_EQ(rows.CellDisplayText(0, 0), "stored+0/1");
  EXPECT_EQ(rows.VirtualItems[0].ID, 42);
}

// ==== Stored rows

class StoredRows : public ::testing::Test {
 protected:
  void SetUp() override {
    rows.AddColumn(vlvColCustomStr, 0, "First", 10);
    rows.AddColumn(vlvColCustomInt, 0, "Number", 10);
    rows.AddColumn(vlvColCustomStr, 1, "Second", 10);
    rows.AddItemWithData(5, -3, {"a", "b=c"}, {});
    rows.VirtualItems[0].IntValues[0] = 5000000000;
    rows.VirtualItems[0].Checked = true;
    rows.AddItemWithData(6, 0, {"", "ü"}, {-7});
  }
  TVirtualListRows rows;
};

TEST_F(StoredRows, CellsFollowValueIndexesAndCaptionsTheVisibleOrder) {
  TStrArray2D grid;
  rows.SaveToStrArray2D(grid, true, true, true);
  EXPECT_EQ(grid, (TStrArray2D{{"", "", "", "First", "Number", "Second"},
                               {"5", "-3", "1", "a", "b=c", "5000000000"},
                               {"6", "0", "0", "", "ü", "-7"}}));
  rows.SaveToStrArray2D(grid, false, false, false);
  EXPECT_EQ(grid, (TStrArray2D{{"a", "b=c", "5000000000"}, {"", "ü", "-7"}}));

  // The same column shown twice: its positions past the line are left out.
  rows.AddColumn(vlvColCustomStr, 0, "Again", 10);
  rows.AddColumn(vlvColCustomStr, 1, "Again2", 10);
  rows.SaveToStrArray2D(grid, false, false, true);
  EXPECT_EQ(grid[0], (TStrArray{"Again", "Number", "Again2"}));
}

TEST_F(StoredRows, LoadingSkipsShortLinesAndReadsWholeNumbers) {
  int events = 0;
  rows.OnChange = [&](TVirtualListView*) { ++events; };
  rows.OnAddingDone = [&](TVirtualListView*, const TIntArray&) { ++events; };
  rows.LoadFromStrArray2D({{"1", "2", "1", "x", "y"},                       // five cells: skipped
                           {"abc", "9", "yes", "x", "y", "5000000000", "extra"},
                           {"", "", "", "First", "Number", "Second"},     // a caption line
                           {"2147483648", "-1", "1", "", "", "12x"}},
                          true, true, true);
  EXPECT_EQ(events, 0);
  EXPECT_FALSE(rows.Updating());
  ASSERT_EQ(rows.GetItemCount(), 3);
  const TVirtualListViewItem& r0 = rows.VirtualItems[0];
  EXPECT_EQ(r0.ID, 0);  // "abc"
  EXPECT_EQ(r0.Data, 9);
  EXPECT_FALSE(r0.Checked);  // only "1" is checked
  EXPECT_EQ(r0.StrValues, (TStrArray{"x", "y"}));
  EXPECT_EQ(r0.IntValues, TInt64Array{5000000000});
  EXPECT_EQ(rows.VirtualItems[1].StrValues, (TStrArray{"First", "Number"}));
  EXPECT_EQ(rows.VirtualItems[1].IntValues, TInt64Array{0});
  EXPECT_EQ(rows.VirtualItems[2].ID, 0);  // beyond 32 bits
  EXPECT_TRUE(rows.VirtualItems[2].Checked);
  EXPECT_EQ(rows.VirtualItems[2].IntValues, TInt64Array{0});

  // Without clearing, rows are appended; inside a bracket the flag stays.
  rows.BeginUpdate();
  rows.LoadFromStrArray2D({{"a", "b", "3"}}, false, false, false);
  EXPECT_TRUE(rows.Updating());
  EXPECT_EQ(rows.GetItemCount(), 4);
}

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
  copy.EnsureStrColumnCount(2);
  copy.EnsureIntColumnCount(1);
  copy.LoadFromStrArray2D(back.ReadStrArray2D("list", "rows"), true, true, true);
  TStrArray2D again;
  copy.SaveToStrArray2D(again, true, true, false);
  EXPECT_EQ(again, grid);

  const std::string judged = python_judge::RunPython(
      "import configparser,sys\n"
      "c=configparser.RawConfigParser(delimiters=('=',),strict=False,interpolation=None)\n"
      "c.optionxform=str\n"
      "c.read(sys.stdin.readline().strip(),encoding='utf-8')\n"
      "print(len(c['list']), c['list'].get('rows|0|5'), c['list'].get('rows|1|4'))\n",
      path + "\n");
  EXPECT_EQ(judged, "12 5000000000 ü\n");
}

// ==== The view

class VirtualListViewTest : public ::testing::Test {
 protected:
  bool appReady = (widget_test::EnsureApp(), true);  // before the widgets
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
  static QString Text(const TVirtualListView& AList, int ALine, int APosition) {
    return AList.Model()->index(ALine, APosition).data().toString();
  }
};

TEST_F(VirtualListViewTest, ModelShowsFormattedRowsAndKeepsTheSelectionOnCountChanges) {
  SetNumberSeparators(".", ",");
  TVirtualListView list;
  EXPECT_FALSE(list.rootIsDecorated());
  EXPECT_EQ(list.editTriggers(), QAbstractItemView::NoEditTriggers);
  Fill(list);
  EXPECT_EQ(list.Model()->rowCount(), 3);
  EXPECT_EQ(list.Model()->headerData(1, Qt::Horizontal).toString(), "Share");
  EXPECT_EQ(Text(list, 0, 0), "one");
  EXPECT_EQ(Text(list, 0, 1), "12.34 %");
  EXPECT_EQ(Text(list, 1, 1), "0.05 %");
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
  list.VirtualItems[0].FontColor = 0x0000FF;
  list.VirtualItems[0].ColumnFontColors = {0x00FF00};
  EXPECT_TRUE(list.Model()->index(0, 0).data(Qt::FontRole).value<QFont>().bold());
  EXPECT_EQ(list.Model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 255, 0));
  EXPECT_EQ(list.Model()->index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
  list.DefaultDraw = true;
  EXPECT_FALSE(list.Model()->index(0, 0).data(Qt::FontRole).isValid());
  EXPECT_FALSE(list.Model()->index(0, 1).data(Qt::ForegroundRole).isValid());

  list.ClearAll();
  EXPECT_EQ(list.Model()->rowCount(), 0);
  EXPECT_EQ(list.Model()->columnCount(), 0);
  EXPECT_EQ(list.StrColumnCount, 1);  // the counts are kept
}

TEST_F(VirtualListViewTest, PressesToggleEnabledRowsOnly) {
  TVirtualListView list;
  Fill(list);
  list.SetCheckboxes(true);
  ASSERT_EQ(list.CheckBoxImages().size(), 2u);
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
  EXPECT_EQ(checks, (std::vector<std::string>{"0on0#1", "2on2#3"}));
  const QPixmap on = list.Model()->index(0, 0).data(Qt::DecorationRole).value<QPixmap>();
  EXPECT_EQ(on.toImage(), list.CheckBoxImages()[1].toImage());
}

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

  list.ColumnInfosForChange()[1].Width = 300;
  list.resize(430, 200);
  list.SetColumnAutoSize(true);
  EXPECT_EQ(list.header()->sectionSize(0), 100);
  EXPECT_EQ(list.header()->sectionSize(1), 300);
  list.resize(230, 200);
  list.show();
  QApplication::processEvents();
  EXPECT_EQ(list.header()->sectionSize(0), 50);
  EXPECT_EQ(list.header()->sectionSize(1), 150);
  list.resize(20, 200);  // too narrow: the widths stay
  QApplication::processEvents();
  EXPECT_EQ(list.header()->sectionSize(1), 150);
}

TEST_F(VirtualListViewTest, PictureOfCheckBoxesABoldRowAndARedColumn) {
  TVirtualListView list;
  Fill(list);
  list.SetCheckboxes(true);
  list.VirtualItems[0].Checked = true;
  list.VirtualItems[1].FontStyle = vlvFontBold;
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
  if (const char* out = std::getenv("QUENDEL_PICTURES")) picture.save(QString(out) + "/vlv.png");
}

}  // namespace
