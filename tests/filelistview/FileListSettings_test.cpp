/*
 * Checks how a file list view's settings go into an INI document and come back: column kinds to
 * key text and back, a save and load round trip that Python's configparser also reads, the
 * only-changes save, and the load rules for the column list, column widths, missing keys and the
 * start folder. Each test builds a TSettingsState, whose constructor fixes the offered columns,
 * and saves into or loads from a TDocINI section kSection. Keys and Widths turn column data into
 * plain vectors, so two views can be compared even when their column indices differ.
 */
#include "filelistview/FileListSettings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "common/PythonJudge.h"
#include "common/TempFolder.h"
#include "filelistview/KelmFileListView.h"
#include "foundation/KelmDocINI.h"

namespace {

// The section every save and load here uses; the load case with "LV_FILES" shows the name must
// match in case.
const std::string kSection = "lv_files";

// A view as a program sets one up for its settings: every filter option
// shown, column customisation on and a handful of offered columns.
class TSettingsState : public TFileListViewState {
 public:
  // The default layout the tests rely on is name, size, date, path, type, dyn12, with type and
  // dyn12 hidden, as the only-changes save of an untouched view writes it.
  TSettingsState() {
    AllowColumnCustomization = true;
    ShowFilterFileType = true;
    ShowFilterOptOnlyTextFiles = true;
    FileExtensionFilter.SetExtensionLists("", "TXT,PNG,JPG,MP3", "");
    SetVisibleColumnTypes({});
    for (TFileListViewColumnType t : {flvColName, flvColSize, flvColDate, flvColPath, flvColType})
      AddColumn(t, t != flvColType);
    AddColumnEx(flvColCustomDynamicContent, 12, "Remark", 90, 0, taLeftJustify, flvEditNone,
                flvFormatDefault, {}, true, false);
  }

 protected:
  // No reader threads in these tests.
  void StartReader(TFileListViewReaderKind, bool) override {}
};

// Maps column indices, as in ColumnOrder or VisibleColumns, to their saved keys such as "dyn12",
// so order checks go by names.
std::vector<std::string> Keys(const TFileListViewState& AState, const TIntArray& AIndices) {
  std::vector<std::string> keys;
  for (int32_t i : AIndices)
    keys.push_back(
        ColumnTypeToKey(AState.ColumnInfos[i].ColumnType, AState.ColumnInfos[i].SubIndex));
  return keys;
}

// Widths in ColumnInfos order, not display order; comparing the whole vector also catches a
// default width that differs between two views.
std::vector<int32_t> Widths(const TFileListViewState& AState) {
  std::vector<int32_t> widths;
  for (const TFileListViewColumnInfo& info : AState.ColumnInfos) widths.push_back(info.Width);
  return widths;
}

int32_t WidthOf(TFileListViewState& AState, TFileListViewColumnType AKind) {
  return AState.ColumnInfos[AState.FindColumnInfo(AKind, 0, false)].Width;
}

TDocINI DocWith(const std::string& AKey, const std::string& AValue) {
  TDocINI doc;
  doc.WriteString(kSection, AKey, AValue);
  return doc;
}

// ==== Column keys

TEST(FileListSettingsKeys, EveryKindRoundTripsAndOthersFail) {
  // Every kind from flvColNone to flvColStatus with sub-index 0 must come back unchanged; back and
  // sub start at flvColMax and -1, so an output left unwritten fails.
  for (int32_t k = flvColNone; k <= flvColStatus; ++k) {
    const auto kind = static_cast<TFileListViewColumnType>(k);
    const std::string key = ColumnTypeToKey(kind, 0);
    TFileListViewColumnType back = flvColMax;
    int32_t sub = -1;
    ASSERT_TRUE(KeyToColumnType(key, back, sub)) << key;
    EXPECT_EQ(back, kind) << key;
    EXPECT_EQ(sub, 0);
  }
  EXPECT_EQ(ColumnTypeToKey(flvColFileCountDirect, 0), "filecount_direct");
  EXPECT_EQ(ColumnTypeToKey(flvColTextEncodingWithBOM, 0), "text_encodingwithbom");
  EXPECT_EQ(ColumnTypeToKey(flvColCheckSumSHA2_224, 0), "checksum_sha224");
  EXPECT_EQ(ColumnTypeToKey(flvColStatus, 0), "status");
  // Custom kinds append the sub-index in decimal to a short prefix; flvColMax maps to "unknown".
  EXPECT_EQ(ColumnTypeToKey(flvColCustomDynamicContent, 12), "dyn12");
  EXPECT_EQ(ColumnTypeToKey(flvColCustomStr, 2), "str2");
  EXPECT_EQ(ColumnTypeToKey(flvColCustomInt, 0), "int0");
  EXPECT_EQ(ColumnTypeToKey(flvColMax, 0), "unknown");

  struct TCase {
    const char* Key;
    bool Known;
    TFileListViewColumnType Kind;
    int32_t Sub;
  };
  // For each rejected key the outputs come back as flvColNone and 0, not the preset flvColMax and
  // -1, so a failing KeyToColumnType still resets them; a custom prefix must be followed by digits
  // and nothing else.
  const TCase cases[] = {
      {"dyn12", true, flvColCustomDynamicContent, 12},
      {"str0", true, flvColCustomStr, 0},
      {"int7", true, flvColCustomInt, 7},
      {"dyn", false, flvColNone, 0},
      {"unknown", false, flvColNone, 0},
      {"Name", false, flvColNone, 0},  // keys compare case-sensitively
      {"name ", false, flvColNone, 0},
      {"dyn1x", false, flvColNone, 0},
      {"dyn 1", false, flvColNone, 0},
      {"abc5", false, flvColNone, 0},
      {"", false, flvColNone, 0},
  };
  for (const TCase& c : cases) {
    TFileListViewColumnType kind = flvColMax;
    int32_t sub = -1;
    EXPECT_EQ(KeyToColumnType(c.Key, kind, sub), c.Known) << c.Key;
    EXPECT_EQ(kind, c.Kind) << c.Key;
    EXPECT_EQ(sub, c.Sub) << c.Key;
  }
}

// ==== Saving and loading back

// A view changed in every saved respect.
void ChangeEverything(TSettingsState& AState) {
  // The second argument sets the regex flag and the third match case; the configparser test shows
  // a true third argument saved as "filter_name_matchcase 1".
  AState.FileNameFilter.SetFilter("draft", false, false);
  AState.FileExtensionFilter.SetCurrentExtensions("PNG,TXT");
  AState.FileExtensionFilter.SetFilterFileType("image,text");
  AState.AddOnlyTextFiles = true;
  AState.SearchSubDirectories = false;
  AState.AddHiddenFiles = true;
  AState.ApplyFilterForSingleFiles = true;
  auto at = [&](TFileListViewColumnType AKind, int32_t ASub = 0) {
    return AState.FindColumnInfo(AKind, ASub, false);
  };
  // New order path, type, name, dyn12, size, date, with path, type and dyn12 shown, exactly what
  // the round trip and the configparser output expect.
  AState.SetColumnVisInfo({{at(flvColPath), true},
                           {at(flvColType), true},
                           {at(flvColName), false},
                           {at(flvColCustomDynamicContent, 12), true},
                           {at(flvColSize), false},
                           {at(flvColDate), false}},
                          true, true);
  // Since nothing saved carries this default, the loading view in the round trip sets the same 80
  // itself, or Widths would differ.
  AState.SetColumnWidth(flvColSize, 0, 80);  // a changed default stays unsaved
  // Widths set directly differ from their defaults and are the ones written: "path=333|dyn12=45".
  AState.ColumnInfos[AState.FindColumnInfo(flvColPath, 0, false)].Width = 333;
  AState.ColumnInfos[AState.FindColumnInfo(flvColCustomDynamicContent, 12, false)].Width = 45;
  AState.UpdateColumns(false, true, false);
}

void ExpectSameSettings(const TFileListViewState& A, const TFileListViewState& B) {
  EXPECT_EQ(A.FileNameFilter.FilterStr, B.FileNameFilter.FilterStr);
  EXPECT_EQ(A.FileNameFilter.FilterStrIsRegex, B.FileNameFilter.FilterStrIsRegex);
  EXPECT_EQ(A.FileNameFilter.FilterStrMatchCase, B.FileNameFilter.FilterStrMatchCase);
  EXPECT_EQ(A.FileExtensionFilter.GetCurrentExtensionsText(","),
            B.FileExtensionFilter.GetCurrentExtensionsText(","));
  EXPECT_EQ(A.FileExtensionFilter.FilterFileType(), B.FileExtensionFilter.FilterFileType());
  EXPECT_EQ(A.AddOnlyTextFiles, B.AddOnlyTextFiles);
  EXPECT_EQ(A.SearchSubDirectories, B.SearchSubDirectories);
  EXPECT_EQ(A.AddHiddenFiles, B.AddHiddenFiles);
  EXPECT_EQ(A.ApplyFilterForSingleFiles, B.ApplyFilterForSingleFiles);
  EXPECT_EQ(Keys(A, A.ColumnOrder), Keys(B, B.ColumnOrder));
  EXPECT_EQ(Keys(A, A.VisibleColumns), Keys(B, B.VisibleColumns));
  EXPECT_EQ(Widths(A), Widths(B));
}

TEST(FileListSettingsRoundTrip, SavedViewLoadsBackTheSame) {
  TTempFolder folder;
  // Both modes must restore the view: a fresh TSettingsState starts at the defaults, so keys an
  // only-changes save leaves out already hold their values.
  for (bool onlyChanges : {false, true}) {
    SCOPED_TRACE(onlyChanges);
    TSettingsState saved;
    ChangeEverything(saved);
    saved.LastFolder = folder.Path();
    TDocINI doc;
    saved.SaveSettings(doc, true, kSection, onlyChanges);

    TSettingsState loaded;
    loaded.SetColumnWidth(flvColSize, 0, 80);
    // The third argument asks for defaults on missing keys and the fourth marks a start-up load,
    // as the missing-keys and width tests show.
    loaded.LoadSettings(doc, kSection, true, true);
    ExpectSameSettings(saved, loaded);
    EXPECT_EQ(loaded.LastFolder, folder.Path());
    EXPECT_EQ(Keys(loaded, loaded.ColumnOrder),
              (std::vector<std::string>{"path", "type", "name", "dyn12", "size", "date"}));
    EXPECT_EQ(Keys(loaded, loaded.VisibleColumns),
              (std::vector<std::string>{"path", "type", "dyn12"}));
    // The list control follows: the shown columns at their loaded widths.
    EXPECT_EQ(loaded.ListColumnCount(), 3);
    EXPECT_EQ(loaded.ListColumnWidth(0), 333);
    EXPECT_EQ(loaded.ListColumnWidth(2), 45);
  }
}

// Python's configparser, a reader nobody here wrote, finds the twelve keys
// with the values the document holds.
TEST(FileListSettingsRoundTrip, ConfigParserReadsTheTwelveKeys) {
  TTempFolder folder;
  TSettingsState view;
  ChangeEverything(view);
  view.LastFolder = folder.Path();
  // The value holds "=", ";", "%" and "|"; the script turns off interpolation and keeps key case,
  // so the value and the exact key names reach the output as written.
  view.FileNameFilter.SetFilter("a=b;50%|x", false, true);
  TDocINI doc;
  view.SaveSettings(doc, true, kSection, false);
  const std::string file = folder / "settings.ini";
  ASSERT_TRUE(doc.SaveToFile(file));

  // Reads the file path from the first line of standard input and prints each key of the section
  // with its value, tab-separated, in file order.
  const std::string script =
      "import configparser, sys\n"
      "p = configparser.ConfigParser(interpolation=None)\n"
      "p.optionxform = str\n"
      "p.read(sys.stdin.readline().strip(), encoding='utf-8')\n"
      "for k, v in p.items('" +
      kSection +
      "'):\n"
      "    print(k + '\\t' + v)\n";
  const std::vector<std::string> lines =
      python_judge::Lines(python_judge::RunPython(script, file + "\n"));
  // Twelve keys in this order; size has no columnwidths entry because its width 80 is also its
  // default.
  const std::vector<std::string> expected = {
      "filter_name\ta=b;50%|x",
      "filter_name_matchcase\t1",
      "filter_name_regex\t0",
      "filter_extension\tPNG,TXT",
      "filter_filetype\timage,text",
      "onlytextfiles\t1",
      "subdirectories\t0",
      "hiddenfiles\t1",
      "filtersinglefiles\t1",
      "initialdir_search\t" + folder.Path(),
      "columns\tpath=1|type=1|name=0|dyn12=1|size=0|date=0",
      "columnwidths\tpath=333|dyn12=45",
  };
  EXPECT_EQ(lines, expected);
}

// An untouched view in only-changes mode still writes columns, though it equals the default
// layout, so the section holds one pair.
TEST(FileListSettingsSave, OnlyChangesOfADefaultViewWritesOnlyColumns) {
  TSettingsState view;
  TDocINI doc;
  view.SaveSettings(doc, true, kSection, true);
  ASSERT_EQ(doc.Sections.size(), 1u);
  ASSERT_EQ(doc.Sections[0].Pairs.size(), 1u);
  EXPECT_EQ(doc.Sections[0].Pairs[0].Key, "columns");
  EXPECT_EQ(doc.Sections[0].Pairs[0].Value, "name=1|size=1|date=1|path=1|type=0|dyn12=0");

  // Without column customisation (or with no offered column) nothing at all.
  view.AllowColumnCustomization = false;
  TDocINI none;
  view.SaveSettings(none, true, kSection, true);
  EXPECT_TRUE(none.Sections.empty());
}

// ==== Loading

TEST(FileListSettingsLoad, ColumnsPiecesAreTakenOnceAndMalformedOnesSkipped) {
  struct TCase {
    const char* Columns;
    std::vector<std::string> Order;
    std::vector<std::string> Shown;
  };
  // Pieces split at "|" are taken in order, each accepted column moving to the next place from the
  // front; columns not named follow in their old order and shown state. In the first case name and
  // size come first, size hidden, then date, path, type, dyn12 as before. A value must be a plain
  // integer, so " 1", "+1", "x" and "0=1" are rejected, and any value but 1, such as 2, hides the
  // column.
  const TCase cases[] = {
      // foo names no kind, str0 names no column of this view; the rest follow as they were.
      {"name=1|size=0|foo=1|str0=1",
       {"name", "size", "date", "path", "type", "dyn12"},
       {"name", "date", "path"}},
      // only 1 shows a column
      {"type=2|path=1",
       {"type", "path", "name", "size", "date", "dyn12"},
       {"path", "name", "size", "date"}},
      // a column named twice keeps its first place and value
      {"date=1|name=0|date=0|dyn12=1",
       {"date", "name", "dyn12", "size", "path", "type"},
       {"date", "dyn12", "size", "path"}},
      // no "=", no integer, empty pieces, a column not offered (folder)
      {"size|date=x|path= 1|=1||folder=1|type=+1|dyn12=1",
       {"dyn12", "name", "size", "date", "path", "type"},
       {"dyn12", "name", "size", "date", "path"}},
      // "=" splits at the first one only: "0=1" is no integer
      {"name=0=1|size=0",
       {"size", "name", "date", "path", "type", "dyn12"},
       {"name", "date", "path"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Columns);
    TSettingsState view;
    view.LoadSettings(DocWith("columns", c.Columns), kSection, false, false);
    EXPECT_EQ(Keys(view, view.ColumnOrder), c.Order);
    EXPECT_EQ(Keys(view, view.VisibleColumns), c.Shown);
    EXPECT_EQ(view.ListColumnCount(), static_cast<int32_t>(c.Shown.size()));
    // After a load each column's Position equals its place in ColumnOrder, counted from 0.
    for (size_t p = 0; p < view.ColumnOrder.size(); ++p)
      EXPECT_EQ(view.ColumnInfos[view.ColumnOrder[p]].Position, static_cast<int32_t>(p));
  }

  // Nothing usable, an empty value, a wrong-case key or section, or customisation
  // off: the columns stay as they are.
  for (const auto& [section, key, value, allow] :
       std::vector<std::tuple<std::string, std::string, std::string, bool>>{
           {kSection, "columns", "foo=1|bar=0", true},
           {kSection, "columns", "", true},
           {kSection, "Columns", "type=1", true},
           {"LV_FILES", "columns", "type=1", true},
           {kSection, "columns", "type=1", false}}) {
    TSettingsState view;
    view.AllowColumnCustomization = allow;
    TDocINI doc;
    doc.WriteString(section, key, value);
    // Defaults are asked for here, yet the columns stay: a load never defaults them.
    view.LoadSettings(doc, kSection, true, false);
    EXPECT_EQ(Keys(view, view.VisibleColumns),
              (std::vector<std::string>{"name", "size", "date", "path"}))
        << key << "=" << value;
  }
}

TEST(FileListSettingsLoad, ColumnWidthsAreCappedAndScaledByTheResolution) {
  struct TCase {
    const char* Widths;
    bool AtStartUp;
    int32_t PixelsPerInch;
    int32_t Name;
  };
  // At a start-up load with nonzero PixelsPerInch a width w becomes w * 96 / PixelsPerInch rounded
  // half to even: 300 at 144 gives 200, 9 at 192 gives 4.5 and so 4. Other loads and resolution 0
  // keep w. The 10000 cap comes before scaling (10000 * 96 / 144 = 6666.67, so 6667); text that is
  // no non-negative integer in range is skipped, leaving the default 150, while 0 is taken.
  const TCase cases[] = {
      {"name=300", true, 144, 200},
      {"name=300", true, 120, 240},
      {"name=300", true, 96, 300},
      {"name=300", true, 0, 300},
      {"name=300", false, 144, 300},
      {"name=301", true, 144, 201},  // 200.67
      {"name=3", true, 144, 2},      // 2.0 exactly
      {"name=9", true, 192, 4},      // 4.5 rounds to even
      {"name=15", true, 192, 8},     // 7.5 rounds to even
      {"name=2147483647", false, 96, 10000},
      {"name=2147483647", true, 144, 6667},
      {"name=99999999999999999999999", false, 96, 150},  // no number: skipped
      {"name=-5", false, 96, 150},
      {"name=0", false, 96, 0},
      {"name=abc|name=77", false, 96, 77},
      {"Name=77", false, 96, 150},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Widths) + " " + std::to_string(c.PixelsPerInch));
    TSettingsState view;
    view.AllowColumnCustomization = false;  // widths are read all the same
    view.LoadSettings(DocWith("columnwidths", c.Widths), kSection, false, c.AtStartUp,
                      c.PixelsPerInch);
    // A malformed piece does not stop a later piece for the same column, so "name=abc|name=77"
    // gives 77.
    EXPECT_EQ(WidthOf(view, flvColName), c.Name);
    EXPECT_EQ(view.ListColumnWidth(0), c.Name);
  }

  // The program's unit: what a view saves, a start-up load gives back at any resolution.
  TSettingsState saved;
  saved.ColumnInfos[saved.FindColumnInfo(flvColName, 0, false)].Width = 250;
  saved.UpdateColumns(false, true, false);
  TDocINI doc;
  saved.SaveSettings(doc, true, kSection, true);
  TSettingsState loaded;
  // Loaded at start-up without a PixelsPerInch argument, the saved 250 comes back unscaled.
  loaded.LoadSettings(doc, kSection, true, true);
  EXPECT_EQ(WidthOf(loaded, flvColName), 250);
}

TEST(FileListSettingsLoad, MissingKeysGiveDefaultsOnlyWhenAsked) {
  TTempFolder folder;
  // With defaults asked for, each missing filter key resets: empty name filter with match case on,
  // no extensions, file type "all", subdirectories on, hidden files, single-file filtering and
  // text-only off; without, the changed values stay.
  for (bool defaults : {true, false}) {
    SCOPED_TRACE(defaults);
    TSettingsState view;
    ChangeEverything(view);
    view.LastFolder = folder.Path();
    view.LoadSettings(TDocINI(), kSection, defaults, true);
    EXPECT_EQ(view.FileNameFilter.FilterStr, defaults ? "" : "draft");
    EXPECT_EQ(view.FileNameFilter.FilterStrMatchCase, defaults);
    EXPECT_FALSE(view.FileNameFilter.FilterStrIsRegex);
    EXPECT_EQ(view.FileExtensionFilter.GetCurrentExtensionsText(","), defaults ? "" : "PNG,TXT");
    EXPECT_EQ(view.FileExtensionFilter.FilterFileType(), defaults ? "all" : "image,text");
    EXPECT_EQ(view.SearchSubDirectories, defaults);
    EXPECT_EQ(view.AddHiddenFiles, !defaults);
    EXPECT_EQ(view.ApplyFilterForSingleFiles, !defaults);
    EXPECT_EQ(view.AddOnlyTextFiles, !defaults);
    // The folder a view starts with is the default, written by no only-changes save.
    EXPECT_EQ(view.LastFolder, defaults ? ProgramLastFolder() : folder.Path());
    // Columns and widths are never defaulted by a load.
    EXPECT_EQ(Keys(view, view.VisibleColumns), (std::vector<std::string>{"path", "type", "dyn12"}));
    EXPECT_EQ(WidthOf(view, flvColPath), 333);
  }
}

// initialdir_search is taken only when it names an existing folder; a missing path, an empty value
// or a plain file leave LastFolder as it was.
TEST(FileListSettingsLoad, InitialFolderOnlyWhenItExists) {
  TTempFolder folder;
  struct TCase {
    std::string Value;
    std::string Expected;
  };
  const std::string before = folder / "before";
  const TCase cases[] = {{folder.Path(), folder.Path()},
                         {folder / "missing", before},
                         {"", before},
                         {folder / "file.txt", before}};
  // Created before the loop so the file.txt case meets an existing path that is not a folder.
  std::ofstream(folder / "file.txt") << "x";
  for (const TCase& c : cases) {
    TSettingsState view;
    view.LastFolder = before;
    view.LoadSettings(DocWith("initialdir_search", c.Value), kSection, true, false);
    EXPECT_EQ(view.LastFolder, c.Expected) << c.Value;
  }
}

}  // namespace
