/*
 * Tests the settings object from declaring rows to writing and reading settings files. Rows are
 * declared through typed adders or AddValue, read through typed getters that parse ValueStr, reset
 * to their defaults, and saved by tab section into an INI-style file; bound controls registered
 * with RegisterControl travel in the same file. TFakeWindow and the fake controls append what the
 * object asks of them to a shared log, so tests compare call sequences. The file tests run in the
 * SettingsFolders fixture with its folders, recorded Messages and queued dialog Answers, and one
 * test checks the saved text against Python's configparser.
 */
#include "settings/KelmSettingsObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "common/PythonJudge.h"
#include "foundation/KelmTextFiles.h"
#include "settings/EveryRowKind.h"
#include "settings/SettingsTestKit.h"

using ::testing::ElementsAre;

namespace {

// A window double: records what the settings object asks of it.
class TFakeWindow : public TSettingsWindowHook {
 public:
  // The log belongs to the test; Exists turns true on ShowDialog, and tests set it directly to
  // open or close the window.
  std::vector<std::string>* Log;
  bool Exists = false;
  explicit TFakeWindow(std::vector<std::string>* ALog) : Log(ALog) {}
  void ShowDialog(int32_t ATab) override {
    Exists = true;
    Log->push_back("show " + std::to_string(ATab));
  }
  bool WindowExists() const override { return Exists; }
  void RefreshWindowValues() override { Log->push_back("refresh"); }
  void RefreshRowControl(int32_t AID, bool AFire) override {
    Log->push_back("refresh row " + std::to_string(AID) + (AFire ? " fire" : ""));
  }
  void ResetRowControl(int32_t AID) override { Log->push_back("reset row " + std::to_string(AID)); }
  void ApplyLanguage(int32_t ALanguage) override {
    Log->push_back("language " + std::to_string(ALanguage));
  }
};

}  // namespace

// ==== Registration

TEST(SettingsRows, ExplicitIdsGrowTheTableWithFreeSlotsAndRefuseUsedOnes) {
  TSettingsObj so;
  // Asking for ID 5 on an empty table creates unused slots 0 to 4, so RowCount becomes 6.
  EXPECT_EQ(so.AddValue(0, 1, true, "five", 7, "7", 5, false, 0, 0), 5);
  ASSERT_EQ(so.RowCount(), 6);
  for (int32_t id = 0; id < 5; ++id) {
    const TSettingsValueRec& free = *so.Row(id);
    EXPECT_FALSE(free.Used);
    EXPECT_EQ(free.Tab, 0);
    EXPECT_EQ(free.Kind, 0);
    // A free slot reads as its zero values, not as the caller's fallback.
    EXPECT_EQ(so.GetValueStr(id, "fallback"), "");
    EXPECT_EQ(so.GetValueInt(id, 99), 0);
    EXPECT_FALSE(so.GetValueBool(id, true));
  }
  // A free slot below the highest ID can still be claimed, and -1 appends after the last slot,
  // here giving 6.
  EXPECT_EQ(so.AddValue(0, 1, true, "three", 0, "", 3, false, 0, 0), 3);
  EXPECT_EQ(so.AddValue(0, 1, true, "next", 0, "", -1, false, 0, 0), 6);

  so.AddValue(0, 1, true, "two", 0, "", 2, false, 0, 0);
  try {
    // The refusal throws before anything changes: the count stays 7 and row 2 keeps its key.
    so.AddValue(1, 9, true, "again", 0, "x", 2, false, 0, 0);
    FAIL() << "a used ID must be refused";
  } catch (const ESettingsError& e) {
    EXPECT_STREQ(e.what(), "SO-CONTROL-ID 2 ALREADY IN USE - LEN=7 - INIKEY=again");
  }
  EXPECT_EQ(so.RowCount(), 7);
  EXPECT_EQ(so.Row(2)->Key, "two");
  // A wild ID is refused instead of allocating millions of slots.
  EXPECT_THROW(so.AddValue(0, 1, true, "huge", 0, "", 2000000000, false, 0, 0), ESettingsError);
  EXPECT_EQ(so.RowCount(), 7);
}

TEST(SettingsRows, TypedAddersSetKindAndDefaults) {
  TSettingsObj so;
  struct Case {
    int32_t Row;
    int32_t Kind;
    bool Stored;
    int32_t DefaultInt;
    std::string DefaultStr;
  };
  // The expected values show how the adders derive defaults: a check box's true becomes 1 and "1",
  // " 42 " keeps its text but gives 42, "4.5" gives 0, and an alignment index of 2 is written as
  // "center" while 3 has no word.
  const Case cases[] = {
      {so.AddLabel(0, 5, true), ctLabelBold, false, 0, ""},
      {so.AddLabel(0, 5, false), ctLabel, false, 0, ""},
      {so.AddCheckBox(0, 5, false, "c", true), ctCheckBox, true, 1, "1"},
      {so.AddCheckBox(0, 5, true, "r", false), ctRadioButton, true, 0, "0"},
      {so.AddEdit(0, 5, false, "e", " 42 "), ctEditTextTop, true, 42, " 42 "},
      {so.AddEdit(0, 5, true, "e2", "4.5"), ctEditTextRight, true, 0, "4.5"},
      {so.AddPlainEdit(0, "p", "-3"), ctEdit, true, -3, "-3"},
      {so.AddColorEdit(0, 5, true, "col", "#00FF00"), ctColorEditTextRight, true, 0, "#00FF00"},
      {so.AddFontEdit(0, 5, false, "f", "12"), ctFontNameEditTextTop, true, 0, "12"},
      {so.AddAlignmentComboBox(0, 5, false, "a", 2), ctAlignmentComboBoxTextTop, true, 2, "center"},
      {so.AddAlignmentComboBox(0, 5, true, "a3", 3), ctAlignmentComboBoxTextRight, true, 3, ""},
      {so.AddVerticalAlignmentComboBox(0, 5, true, "v", 2), ctAlignmentVerticalComboBoxTextRight,
       true, 2, "bottom"},
  };
  for (const Case& c : cases) {
    const TSettingsValueRec& row = *so.Row(c.Row);
    EXPECT_EQ(row.Kind, c.Kind) << c.Row;
    EXPECT_EQ(row.Stored, c.Stored) << c.Row;
    EXPECT_EQ(row.DefaultInt, c.DefaultInt) << c.Row;
    EXPECT_EQ(row.ValueInt, c.DefaultInt) << c.Row;
    EXPECT_EQ(row.DefaultStr, c.DefaultStr) << c.Row;
    EXPECT_EQ(row.ValueStr, c.DefaultStr) << c.Row;
  }
  // AddPlainEdit takes no text ID, and the row gets 0.
  EXPECT_EQ(so.Row(cases[6].Row)->TextID, 0);
}

TEST(SettingsRows, TypedGettersTable) {
  TSettingsObj so;
  const int32_t row = so.AddEdit(0, 1, false, "k", "5");
  struct Case {
    std::string Text;
    int32_t Int;        // GetValueInt, the row's ValueInt being 5
    long double Float;  // GetValueFloat with fallback -1
    TColor Color;       // GetValueColor with fallback 0x123456
  };
  // In these cases halves round to even (2.5 gives 2, 3.5 gives 4, -2.5 gives -2) and a comma is
  // read as the decimal point. Text that is no number makes GetValueInt return the row's ValueInt
  // 5, not its argument -7, while GetValueFloat returns its fallback. "#FF0000" comes back as
  // 0x0000FF, red in the low byte, and "112233" reads as 0x332211.
  const Case cases[] = {
      {"2.5", 2, 2.5L, 0x123456},
      {"3.5", 4, 3.5L, 0x123456},
      {"-2.5", -2, -2.5L, 0x123456},
      {"2,5", 2, 2.5L, 0x123456},
      {" 7 ", 7, 7.0L, 0x123456},
      {"abc", 5, -1.0L, 0x123456},
      {"", 5, -1.0L, 0x123456},
      // Beyond 32 bits after rounding: no number, never an undefined conversion.
      {"1e30", 5, 1e30L, 0x123456},
      {"3000000000.5", 5, 3000000000.5L, 0x123456},
      {"-2147483648.4", INT32_MIN, -2147483648.4L, 0x123456},
      {"#FF0000", 5, -1.0L, 0x0000FF},
      {" #00ff00 ", 5, -1.0L, 0x00FF00},
      {"112233", 112233, 112233.0L, 0x332211},
      {"red", 5, -1.0L, 0x123456},
  };
  for (const Case& c : cases) {
    so.Rows()[static_cast<size_t>(row)].ValueStr = c.Text;
    EXPECT_EQ(so.GetValueInt(row, -7), c.Int) << c.Text;
    EXPECT_EQ(so.GetValueFloat(row, -1.0L), c.Float) << c.Text;
    EXPECT_EQ(so.GetValueColor(row, 0x123456), c.Color) << c.Text;
    EXPECT_EQ(so.GetValueStr(row, "d"), c.Text);
  }
  // Outside the table every getter gives the caller's fallback.
  for (int32_t id : {-1, so.RowCount(), 1000}) {
    EXPECT_EQ(so.GetValueInt(id, -7), -7);
    EXPECT_EQ(so.GetValueStr(id, "d"), "d");
    EXPECT_TRUE(so.GetValueBool(id, true));
    EXPECT_EQ(so.GetValueFloat(id, 1.25L), 1.25L);
    EXPECT_EQ(so.GetValueColor(id, 0xABCDEF), 0xABCDEFu);
    EXPECT_EQ(so.GetValueAlignment(id, taCenter), taCenter);
    EXPECT_EQ(so.GetValueVerticalAlignment(id, tavBottom), tavBottom);
  }
  // The bool, alignment and vertical-alignment getters read ValueInt, not the text.
  TSettingsValueRec& r = so.Rows()[static_cast<size_t>(row)];
  r.ValueInt = 1;
  EXPECT_TRUE(so.GetValueBool(row, false));
  EXPECT_EQ(so.GetValueAlignment(row, taCenter), taRightJustify);
  EXPECT_EQ(so.GetValueVerticalAlignment(row, tavTop), tavCenter);
  // A ValueInt of 2 reads as false, so the bool getter is no plain nonzero test.
  r.ValueInt = 2;
  EXPECT_FALSE(so.GetValueBool(row, true));
}

TEST(SettingsTabs, CaptionsComeFromTheTextTableAndBadIndicesAreIgnored) {
  // Loads the language 0 texts so the captions can be compared with LanguageText.
  LoadLanguageTexts(0);
  TSettingsObj so;
  EXPECT_EQ(so.AddTab(11, "main"), 0);
  EXPECT_EQ(so.AddTab(12, "other"), 1);
  EXPECT_EQ(so.CustomTabCount(), 2);
  std::string caption = "unchanged";
  so.GetTabCaption(caption, 0);
  EXPECT_EQ(caption, LanguageText(11));
  // The caption follows the new text ID while the tab keeps its ID 11.
  so.SetTabTextID(0, 203);
  so.GetTabCaption(caption, 0);
  EXPECT_EQ(caption, LanguageText(203));
  EXPECT_EQ(so.Tabs()[0].ID, 11);  // the page keeps its own caption
  // A non-numeric program text arrives as -1: it must not index the table.
  so.SetTabTextID(1, -1);
  so.GetTabCaption(caption, 1);
  EXPECT_EQ(caption, "");
  caption = "unchanged";
  // Indices -1, 2 and 99 lie outside the two tabs, and each call ignores them: no caption is
  // written and no divider is set.
  for (int32_t bad : {-1, 2, 99}) {
    so.SetTabTextID(bad, 5);
    so.SetTabDividerAfter(bad);
    so.GetTabCaption(caption, bad);
    EXPECT_FALSE(so.IsTabDividerAfter(bad));
  }
  EXPECT_EQ(caption, "unchanged");
  EXPECT_EQ(so.Tabs()[1].TextID, -1);
  so.SetTabDividerAfter(1);
  EXPECT_TRUE(so.IsTabDividerAfter(1));
  EXPECT_FALSE(so.IsTabDividerAfter(0));
}

TEST(SettingsProperties, SwitchesRaiseTheirEventOnlyOnChangeAndTheExtensionNamesTheStartFile) {
  TSettingsObj so;
  EXPECT_EQ(so.StartFileName(), "start.cfg");
  so.SetProgFileExtSettings("qns");
  EXPECT_EQ(so.StartFileName(), "start.qns");
  int changes = 0;
  so.OnSaveSettingsChange = [&] { ++changes; };
  // These values equal the initial switches (app folder off, window size on, autosave off), so no
  // event fires; the opposite values below raise one each.
  so.SetSaveToAppDir(false);
  so.SetSaveWindowSize(true);
  so.SetAutoSaveOnExit(false);
  EXPECT_EQ(changes, 0);
  so.SetSaveToAppDir(true);
  so.SetSaveWindowSize(false);
  so.SetAutoSaveOnExit(true);
  EXPECT_EQ(changes, 3);
  so.ProgNameDE = "Schriften";
  so.ProgName = "Fonts";
  // The English name shows while the language is not German.
  EXPECT_EQ(so.GetDisplayProgName(), "Fonts");
}

TEST(SettingsLanguage, TheTableIsRefilledOnlyWhenTheNumberChanges) {
  LoadLanguageTexts(0);
  TSettingsObj so;
  std::vector<std::string> log;
  auto window = std::make_unique<TFakeWindow>(&log);
  TFakeWindow* w = window.get();
  so.SetWindowHook(std::move(window));
  // A marker in the global text table shows whether SetLanguage reloads it: the same number keeps
  // the marker, and a new number refills the table.
  LanguageTexts[11] = "marker";
  so.SetLanguage(0);
  EXPECT_EQ(LanguageText(11), "marker");
  EXPECT_TRUE(log.empty());  // no window yet: nothing else happens
  so.SetLanguage(LangNumDE);
  EXPECT_EQ(so.Language(), LangNumDE);
  EXPECT_NE(LanguageText(11), "marker");
  so.ProgName = "Fonts";
  so.ProgNameDE = "Schriften";
  EXPECT_EQ(so.GetDisplayProgName(), "Schriften");
  // With an open window, SetLanguage forwards even though the number did not change, and the log
  // records LangNumDE as 1.
  w->Exists = true;
  so.SetLanguage(LangNumDE);
  EXPECT_THAT(log, ElementsAre("language 1"));
  // The text table is global; it is reset to language 0 for later tests.
  LoadLanguageTexts(0);
}

TEST(SettingsWindowHook, WithoutAHookNothingShowsAndTheCallsForwardOnlyToAnOpenWindow) {
  TSettingsObj so;
  const int32_t row = so.AddCheckBox(0, 1, false, "k", true);
  // Without a hook every window call is a no-op and nothing can be shown.
  EXPECT_FALSE(so.CanShowDialog());
  so.ShowDialog(0);
  so.RefreshRowControl(row, true);
  EXPECT_FALSE(so.WindowExists());

  std::vector<std::string> log;
  so.SetWindowHook(std::make_unique<TFakeWindow>(&log));
  EXPECT_TRUE(so.CanShowDialog());
  // The hook is set but no window exists, so neither the reset nor the refresh logs anything.
  so.ResetRow(row);  // no window yet
  so.RefreshWindowValues();
  EXPECT_TRUE(log.empty());
  so.ShowDialog(kSettingsStoragePage);
  so.Rows()[static_cast<size_t>(row)].ValueInt = 0;
  // With the window open the row returns from 0 to its default 1 and the control is reset; an
  // unknown ID and -1 reach nothing.
  so.ResetRow(row);
  EXPECT_EQ(so.Row(row)->ValueInt, 1);
  so.ResetRow(row + 5);  // no such row: nothing
  so.RefreshRowControl(row, true);
  so.RefreshRowControl(-1, true);
  so.ResetToDefaults();
  EXPECT_THAT(log, ElementsAre("show 7002", "reset row 0", "refresh row 0 fire", "refresh"));
}

// ==== Resetting and bound controls

TEST(SettingsReset, RowsAndControlsReturnToDefaultsButTheStorageSwitchesStay) {
  TSettingsObj so;
  std::vector<std::string> log;
  const int32_t row = so.AddEdit(0, 1, false, "k", "12");
  // Ownership of each control passes to the settings object, and the raw pointer is kept so the
  // test can read and change its state. Keys are "key" plus the type number.
  auto add = [&](int32_t AType, int32_t ADefaultInt, const std::string& ADefaultStr) {
    auto c = std::make_unique<TFakeControl>(&log);
    TFakeControl* p = c.get();
    so.RegisterControl(std::move(c), AType, "main", "key" + std::to_string(AType), ADefaultInt,
                       ADefaultStr);
    return p;
  };
  TFakeControl* check = add(sctCheckBox, 1, "1");
  TFakeControl* radio = add(sctRadioButton, 0, "0");
  TFakeControl* combo = add(sctComboBox, 0, "shown");
  TFakeControl* textCombo = add(sctTextComboBox, 0, "raw");
  TFakeControl* panel = add(sctCollapsiblePanel, 1, "");
  TFakeControl* sides = add(sctCollapsibleSplitterSides, 3, "");
  TFakeControl* splitter = add(sctSplitterPanel, 0, "");
  add(sctContainer, 0, "");
  TFakeControl* grid = add(sctVirtualListView, 0, "");
  // Every control, the row, the code page and the storage switches move away from their defaults
  // before the reset.
  radio->On = true;
  splitter->Ratio = 4000;
  grid->Grid = {{"x"}};
  so.Rows()[static_cast<size_t>(row)].ValueStr = "99";
  so.Rows()[static_cast<size_t>(row)].ValueInt = 99;
  so.CodePage = 1252;
  so.CodePageWriteBOM = true;
  so.SetAutoSaveOnExit(true);
  so.SetSaveToAppDir(true);
  int resets = 0;
  so.OnResetSettings = [&](TSettingsObj* ASender) {
    EXPECT_EQ(ASender, &so);
    ++resets;
  };
  so.SetLanguage(0);
  // The row returns to "12" and 12, the code page to 65001 without BOM, the check box and radio
  // button to their defaults, and the list view is emptied. The two storage switches and the
  // splitter ratio are left as they were, and the reset event fires once with the object as
  // sender.
  so.ResetToDefaults();
  EXPECT_EQ(so.GetValueStr(row, ""), "12");
  EXPECT_EQ(so.Row(row)->ValueInt, 12);
  EXPECT_EQ(so.CodePage, 65001);
  EXPECT_FALSE(so.CodePageWriteBOM);
  EXPECT_TRUE(so.AutoSaveOnExit());
  EXPECT_TRUE(so.SaveToAppDir());
  EXPECT_TRUE(check->On);
  EXPECT_FALSE(radio->On);
  EXPECT_EQ(combo->Shown, "shown");
  EXPECT_EQ(textCombo->Shown, "raw");
  EXPECT_EQ(panel->Open, 1);
  EXPECT_EQ(sides->Sides, 3);
  EXPECT_EQ(splitter->Ratio, 4000);
  EXPECT_TRUE(grid->Grid.empty());
  EXPECT_EQ(resets, 1);
  // The text combo box is respelled after its text is set; container and list view reset.
  EXPECT_THAT(log, ElementsAre("language 0", "reset", "reset"));
}

TEST(SettingsControls, LanguageLinksAndBuildingReachTheControlsOfTheirTypes) {
  TSettingsObj so;
  std::vector<std::string> log;
  for (int32_t type : {sctContainer, sctFileListView, sctSaveSettingsContainer, sctCheckBox,
                       sctTextComboBox, sctSplitterPanel})
    so.RegisterControl(std::make_unique<TFakeControl>(&log), type, "", "", 0, "");
  so.RegisterMirroredControl(std::make_unique<TFakeControl>(&log), true);
  so.RegisterMirroredControl(std::make_unique<TFakeControl>(&log), false);
  // The mirrored panels take slots 6 and 7 after the six typed controls, and Option1 holds the
  // flag passed to RegisterMirroredControl.
  EXPECT_TRUE(so.Controls()[6].Option1);
  EXPECT_EQ(so.Controls()[6].ControlType, sctMirroredPanel);
  // Four controls log the language and one mirrored panel logs the direction; LangNumAR shows as
  // 13 in the log.
  so.ApplyLanguageToControls(LangNumAR);
  EXPECT_THAT(
      log, ElementsAre("language 13", "language 13", "language 13", "language 13", "direction 13"));
  // Only the settings containers are built and told the link reference.
  log.clear();
  so.SetContainerLinkReference("ref=app", "maker");
  so.BuildContainers();
  EXPECT_THAT(log, ElementsAre("link ref=app maker", "build"));
}

// ==== Files

namespace {

// Registers one control of each type under section "ctl" (keys "t<type>").
struct TControlSet {
  std::vector<std::string> Log;
  std::vector<TFakeControl*> ByType;

  // ByType is indexed by the control type constant, so c[sctCheckBox] is the control registered
  // with that type. The defaults and texts arrays are indexed the same way, and the type-12
  // control, the list view in the saved file, gets Option1.
  void RegisterAll(TSettingsObj& ASettings, std::vector<std::string>* ALog) {
    ByType.assign(13, nullptr);
    const int32_t defaults[] = {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 0, 0};
    const char* texts[] = {"", "", "", "1", "0", "combo", "raw", "", "", "", "", "", ""};
    for (int32_t type = 0; type <= 12; ++type) {
      auto c = std::make_unique<TFakeControl>(ALog);
      ByType[static_cast<size_t>(type)] = c.get();
      ASettings.RegisterControl(std::move(c), type, "ctl" + std::to_string(type),
                                "t" + std::to_string(type), defaults[type], texts[type]);
    }
    ASettings.Controls()[12].Option1 = true;
  }
};

}  // namespace

class SettingsFiles : public SettingsFolders {};

// With every row at its default and the switches at their initial values the file is empty. Each
// switch is written only when it differs from its initial value: autosave off, location off,
// window size on.
TEST_F(SettingsFiles, AnAllDefaultSaveHoldsOnlyWhatDiffersAndTheSettingsSwitchesByTheirOwnTests) {
  auto so = NewSettings();
  DeclareEveryRowKind(*so);
  ASSERT_TRUE(so->SaveToFile(kSettingsLocationPath, "plain.qns", false));
  EXPECT_EQ(ReadBytes("plain.qns"), "");

  struct Case {
    bool AutoSave, AppDir, WindowSize;
    std::string Text;
  };
  const Case cases[] = {
      {true, false, true, "[settings]\nautosave=1\n"},
      {false, true, true, "[settings]\nlocation=1\n"},
      {false, false, false, "[settings]\nwindowsize=0\n"},
      {true, true, false, "[settings]\nautosave=1\nlocation=1\nwindowsize=0\n"},
  };
  for (const Case& c : cases) {
    so->SetAutoSaveOnExit(c.AutoSave);
    so->SetSaveToAppDir(c.AppDir);
    so->SetSaveWindowSize(c.WindowSize);
    ASSERT_TRUE(so->SaveToFile(kSettingsLocationPath, "switches.qns", false));
    EXPECT_EQ(ReadBytes("switches.qns"), c.Text);
  }
  // With TabSaveSettings off, [settings] is left out even though all three switches differ here.
  so->TabSaveSettings = false;
  ASSERT_TRUE(so->SaveToFile(kSettingsLocationPath, "switches.qns", false));
  EXPECT_EQ(ReadBytes("switches.qns"), "");
}

TEST_F(SettingsFiles, AFullSaveKeepsTheOrderOfControlsTabsTextFilesSettingsAndEventKeys) {
  auto so = NewSettings();
  std::vector<std::string> log;
  const int32_t tab = so->AddTab(11, "main");
  so->AddCheckBox(tab, 1, false, "check", true);
  so->AddColorEdit(tab, 1, false, "colour", "#0000FF");
  so->AddCheckBox(kSettingsStoragePage, 1, false, "extra", false);
  so->AddTab(12, "empty");
  auto combo = std::make_unique<TFakeControl>(&log);
  combo->Shown = "Arial";
  so->RegisterTextComboBox(std::move(combo), "window", "font", "Arial");
  auto box = std::make_unique<TFakeControl>(&log);
  so->RegisterCheckBox(std::move(box), "window", "bold", true);
  // TabCodePage is needed for the [textfiles] section, and SaveNoDefaultValues false writes values
  // that equal their defaults, such as font=Arial.
  so->TabCodePage = true;
  so->CodePage = 1252;
  so->OnSaveSettings = [](TConfigSaver& ADoc) {
    ADoc.WriteString("windowsize", "left", "10");
    ADoc.WriteString("main", "late", "x");
  };
  so->SaveNoDefaultValues = false;
  ASSERT_TRUE(so->SaveToFile(kSettingsLocationPath, "full.qns", false));
  // Registered controls come first, then tab sections with rows in declaration order and the
  // event's extra key appended to [main]. Next come [textfiles], then [settings] with the switches
  // before the storage-page rows, and last the new section the event created. The empty tab has no
  // section, and bold=0 reflects the fake box's state, not its default true.
  EXPECT_EQ(ReadBytes("full.qns"),
            "[window]\nfont=Arial\nbold=0\n"
            "[main]\ncheck=1\ncolour=#0000FF\nlate=x\n"
            "[textfiles]\ncodepage=" +
                CodePageToString(1252, false) +
                "\nbom=0\n"
                "[settings]\nautosave=0\nlocation=0\nwindowsize=1\nextra=0\n"
                "[windowsize]\nleft=10\n");
}

TEST_F(SettingsFiles, EveryRowKindRoundTripsAndConfigParserReadsTheSame) {
  auto so = NewSettings();
  const TEveryRowKind ids = DeclareEveryRowKind(*so);
  // New texts per stored row and the number loading gives them.
  struct Change {
    std::string Key;
    std::string Text;
    int32_t Int;
  };
  // Int is the number loading derives from each text. Edits take only integer text, the group
  // takes the chosen member's row ID, and code-page rows take the code page. Some style and
  // alignment words give a number ("bold-italic" 3, "right" 1, "bottom" 2) and others give 0.
  const Change changes[] = {
      {"check", "0", 0},
      {"radio", "1", 1},
      {"plain", "no number", 0},
      {"edit_top", " 7 ", 7},
      {"edit_right", "21,0", 0},
      {"combo9", "two", 0},
      {"combo10", "", 0},
      {"combo11", "=x=", 0},
      {"memo", "a\r\nb\\n c", 0},
      {"event", "-12", -12},
      {"group", "c", ids.MemberC},
      {"color_top", "#1A2B3C", 0},
      {"color_right", "#000000", 0},
      {"font_top", "Noto Sans [Bold]", 0},
      {"font_right", "\xC3\x9F", 0},
      {"codepage_top", "UTF-16LE", StrToCodePage("UTF-16LE")},
      {"codepage_right", "65001", 65001},
      {"style_right", "bold-italic", 3},
      {"style_top", "Bold", 0},
      {"align_top", "Center", 0},
      {"align_right", "right", 1},
      {"valign_top", "bottom", 2},
      {"valign_right", "center", 1},
      {"reset", "1, 2,3", 0},
      {"columns", "x;y", 0},
      {"charset", " ", 0},
      {"extra", "1", 1},
  };
  // Only ValueStr is changed, so any number after loading comes from the load itself.
  for (const Change& c : changes) {
    bool found = false;
    for (TSettingsValueRec& row : so->Rows()) {
      if (row.Key != c.Key) continue;
      row.ValueStr = c.Text;
      found = true;
    }
    ASSERT_TRUE(found) << c.Key;
  }
  ASSERT_TRUE(so->SaveToFile(kSettingsLocationPath, "rows.qns", false));
  const std::string text = ReadBytes("rows.qns");
  // The file is written without a byte-order mark, with LF only, no blank lines and no space
  // before "=".
  EXPECT_EQ(text.find("\xEF\xBB\xBF"), std::string::npos);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(text.find("\n\n"), std::string::npos);
  EXPECT_EQ(text.find(" ="), std::string::npos);

  auto back = NewSettings();
  DeclareEveryRowKind(*back);
  ASSERT_TRUE(back->LoadFromFile("rows.qns", false));
  for (const Change& c : changes) {
    for (const TSettingsValueRec& row : back->Rows()) {
      if (row.Key != c.Key) continue;
      EXPECT_EQ(row.ValueStr, c.Text) << c.Key;
      EXPECT_EQ(row.ValueInt, c.Int) << c.Key;
    }
  }
  // Saved again, the file is the same.
  ASSERT_TRUE(back->SaveToFile(kSettingsLocationPath, "again.qns", false));
  // Loading and then saving reproduce the file byte for byte.
  EXPECT_EQ(ReadBytes("again.qns"), text);

  // configparser sees the same sections and (stripped) stored values.
  const std::string judge = R"PY(
import configparser, sys
cp = configparser.RawConfigParser(delimiters=('=',), comment_prefixes=('#',), strict=False,
                                  interpolation=None)
cp.optionxform = str
with open(sys.stdin.read().strip(), encoding='utf-8') as f:
    cp.read_file(f)
for s in cp.sections():
    print('S ' + s.encode().hex())
    for k, v in cp.items(s, raw=True):
        print('K ' + k.encode().hex() + ' ' + v.encode().hex())
)PY";
  // The object's own parser lists each section and trimmed pair in hex, the same form the script
  // prints, so non-ASCII bytes compare exactly.
  std::vector<std::string> ours;
  TConfigSaver doc;
  ASSERT_TRUE(doc.LoadFromFile("rows.qns"));
  for (const TDocINISection& s : doc.Sections) {
    ours.push_back("S " + python_judge::ToHex(s.Name));
    for (const TDocINIPair& p : s.Pairs)
      ours.push_back("K " + python_judge::ToHex(p.Key) + " " + python_judge::ToHex(Trim(p.Value)));
  }
  EXPECT_EQ(python_judge::Lines(python_judge::RunPython(judge, Root / "work/rows.qns")), ours);
  // At least 25 lines are required so that two empty parses cannot agree.
  EXPECT_GE(ours.size(), 25u);
}

TEST_F(SettingsFiles, LoadingTurnsTextsIntoNumbersByKindAndMissingKeysFollowTheSwitch) {
  for (bool useDefault : {true, false}) {
    auto so = NewSettings();
    const TEveryRowKind ids = DeclareEveryRowKind(*so);
    so->LoadDefaultValueIfNoKey = useDefault;
    // Every row is set to "kept" and 77 so it shows which rows the load touches.
    for (TSettingsValueRec& row : so->Rows()) {
      row.ValueStr = "kept";
      row.ValueInt = 77;
    }
    WriteBytes("part.qns",
               "[output]\ngroup=zz\nalign_top= 2 \n[main]\nedit_top= 7 \nplain=3.5\n"
               "[settings]\nextra=no\n");
    ASSERT_TRUE(so->LoadFromFile("part.qns", false));
    auto row = [&](const std::string& AKey) -> const TSettingsValueRec& {
      return *so->Row(RowOf(*so, AKey));
    };
    // An unknown group word gives the group's default member.
    EXPECT_EQ(row("group").ValueInt, ids.MemberB);
    EXPECT_EQ(row("group").ValueStr, "zz");
    EXPECT_EQ(row("align_top").ValueInt, 2);
    EXPECT_EQ(row("edit_top").ValueInt, 7);
    EXPECT_EQ(row("edit_top").ValueStr, " 7 ");
    // Loading leaves a plain row's ValueInt at 0 for "3.5", but GetValueInt parses and rounds the
    // text to 4.
    EXPECT_EQ(row("plain").ValueInt, 0);
    EXPECT_EQ(so->GetValueInt(row("plain").ID, 0), 4);
    // The storage page's rows keep their number for a text that is none.
    EXPECT_EQ(row("extra").ValueInt, 77);
    EXPECT_EQ(row("extra").ValueStr, "no");
    // Keys missing from the file follow LoadDefaultValueIfNoKey: on, they take their defaults
    // ("#FF0000", 1, "left"); off, they keep "kept" and 77.
    if (useDefault) {
      EXPECT_EQ(row("color_top").ValueStr, "#FF0000");
      EXPECT_EQ(row("check").ValueInt, 1);
      EXPECT_EQ(row("align_right").ValueStr, "left");
    } else {
      EXPECT_EQ(row("color_top").ValueStr, "kept");
      EXPECT_EQ(row("check").ValueInt, 77);
    }
  }
}

TEST_F(SettingsFiles, AnAutosaveOnlyFileSetsTheSwitchesAndReturnsRowsToTheirDefaults) {
  auto so = NewSettings();
  DeclareEveryRowKind(*so);
  for (TSettingsValueRec& row : so->Rows()) row.ValueStr = "changed";
  so->SetSaveToAppDir(true);
  so->SetSaveWindowSize(false);
  int changes = 0, loads = 0;
  // The handlers are set after the switches were changed, so only the load is counted.
  so->OnSaveSettingsChange = [&] { ++changes; };
  so->OnLoadSettings = [&](TConfigSaver& ADoc) {
    ++loads;
    EXPECT_EQ(ADoc.ReadString("settings", "autosave", ""), "1");
  };
  WriteBytes("auto.qns", "[settings]\nautosave=1\n");
  ASSERT_TRUE(so->LoadFromFile("auto.qns", false));
  EXPECT_TRUE(so->AutoSaveOnExit());
  EXPECT_FALSE(so->SaveToAppDir());
  EXPECT_TRUE(so->SaveWindowSize());
  // The load changes all three switches but raises the change event once.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(loads, 1);
  // Rows missing from the file return to their defaults with the switch as NewSettings sets it.
  for (const TSettingsValueRec& row : so->Rows())
    if (row.Used && row.Stored) EXPECT_EQ(row.ValueStr, row.DefaultStr) << row.Key;
}

TEST_F(SettingsFiles, TextFilesSectionCarriesTheCodePage) {
  auto so = NewSettings();
  so->TabCodePage = true;
  so->SaveNoDefaultValues = true;
  so->CodePage = 1200;
  so->CodePageWriteBOM = true;
  ASSERT_TRUE(so->SaveToFile(kSettingsLocationPath, "cp.qns", false));
  // With no rows and SaveNoDefaultValues on, only [textfiles] is written.
  EXPECT_EQ(ReadBytes("cp.qns"),
            "[textfiles]\ncodepage=" + CodePageToString(1200, false) + "\nbom=1\n");
  // The code page is reset first, so the load is what restores 1200 and the BOM flag.
  so->ResetCodePage();
  ASSERT_TRUE(so->LoadFromFile("cp.qns", false));
  EXPECT_EQ(so->CodePage, 1200);
  EXPECT_TRUE(so->CodePageWriteBOM);
  WriteBytes("cp2.qns", "[textfiles]\nbom=0\n");
  ASSERT_TRUE(so->LoadFromFile("cp2.qns", false));
  EXPECT_EQ(so->CodePage, 1200);  // a missing code page keeps the current one
  EXPECT_FALSE(so->CodePageWriteBOM);
}

TEST_F(SettingsFiles, BoundControlsSaveLoadAndPendPanelSizesUntilTheFirstShowing) {
  std::vector<std::string> log;
  TControlSet set;
  auto so = NewSettings();
  set.RegisterAll(*so, &log);
  auto& c = set.ByType;
  // Each control is set either away from its default or to it, to show which ones are written.
  c[sctCheckBox]->On = false;       // default 1
  c[sctRadioButton]->On = false;    // default 0: left out
  c[sctComboBox]->Shown = "combo";  // default: left out
  c[sctTextComboBox]->Shown = "other raw";
  c[sctContainer]->Shown = "container";
  c[sctVirtualListView]->Grid = {{"1", "a"}, {"2", "b"}};
  ASSERT_TRUE(so->SaveToFile(kSettingsLocationPath, "ctl.qns", false));
  // Containers write through their own save call; the check box is written since it differs from
  // its default, and the list view writes one key per cell as "t12|row|column". Types 7 to 11 are
  // not written here.
  EXPECT_EQ(ReadBytes("ctl.qns"),
            "[ctl0]\nown=container\n[ctl1]\nown=\n[ctl2]\nown=\n[ctl3]\nt3=0\n"
            "[ctl6]\nt6=other raw\n"
            "[ctl12]\nt12|0|0=1\nt12|0|1=a\nt12|1|0=2\nt12|1|1=b\n");
  // The containers log their saves in registration order, and the list view hands over its grid
  // last.
  EXPECT_THAT(log, ElementsAre("save ctl0 11", "save ctl1 11", "save ctl2 11", "grid out 10"));

  log.clear();
  std::vector<std::string> log2;
  TControlSet set2;
  auto back = NewSettings();
  set2.RegisterAll(*back, &log2);
  auto& d = set2.ByType;
  d[sctCheckBox]->On = true;
  d[sctRadioButton]->On = true;
  // Sections for the splitter-like types are appended, as a window-geometry file would contain
  // them; "x" is no ratio.
  WriteBytes("ctl.qns", ReadBytes("ctl.qns") +
                            "[ctl7]\nt7=4200\n[ctl9]\nt9=x\n[ctl8]\nt8=0\n[ctl10]\nt10=1\n");
  ASSERT_TRUE(back->LoadFromFile("ctl.qns", false));
  EXPECT_FALSE(d[sctCheckBox]->On);
  EXPECT_FALSE(d[sctRadioButton]->On);  // missing: its default
  EXPECT_EQ(d[sctComboBox]->Shown, "combo");
  EXPECT_EQ(d[sctTextComboBox]->Shown, "other raw");
  EXPECT_EQ(d[sctContainer]->Shown, "container");
  EXPECT_EQ(d[sctVirtualListView]->Grid, (TStrArray2D{{"1", "a"}, {"2", "b"}}));
  EXPECT_THAT(log2, ElementsAre("load ctl0 11", "load ctl1 11", "load ctl2 11", "language 0",
                                "grid in 10"));
  // Splitter positions wait for the first showing; a ratio that is no number pends nothing.
  ASSERT_EQ(back->PendingPanelSizes().size(), 2u);
  EXPECT_EQ(d[sctSplitterPanel]->Ratio, 0);
  // Type 8 travels with the window geometry only.
  EXPECT_EQ(d[sctCollapsiblePanel]->Open, 0);
  // The first showing applies the waiting ratio 4200 and sides 1 and empties the list.
  EXPECT_TRUE(back->FirstShow());
  EXPECT_EQ(d[sctSplitterPanel]->Ratio, 4200);
  EXPECT_EQ(d[sctCollapsibleSplitterSides]->Sides, 1);
  EXPECT_TRUE(back->PendingPanelSizes().empty());

  // Panel sizes of the window geometry.
  TConfigSaver doc;
  // In SavePanelSizes a ratio below 1 and an Open state at its default are left out, so only 4200
  // and the sides value 1 are written.
  d[sctCollapsibleSplitterRatio]->Ratio = 0;  // below 1: not written
  d[sctCollapsiblePanel]->Open = 1;           // its default: not written
  EXPECT_TRUE(back->SavePanelSizes(doc));
  EXPECT_EQ(doc.GetText(), "[ctl7]\nt7=4200\n[ctl10]\nt10=1\n");
  // Type 8 loads from the geometry document, so Open becomes 0.
  doc.WriteString("ctl8", "t8", "0");
  EXPECT_TRUE(back->LoadPanelSizes(doc));
  EXPECT_EQ(d[sctCollapsiblePanel]->Open, 0);
  // With the window-size switch off, no panel sizes are written.
  back->SetSaveWindowSize(false);
  TConfigSaver none;
  back->SavePanelSizes(none);
  EXPECT_EQ(none.GetText(), "");
}

TEST_F(SettingsFiles, TheLookupTriesThePathThenBothFoldersThenTheNameWithTheExtension) {
  auto so = NewSettings();
  const int32_t tab = so->AddTab(1, "main");
  const int32_t row = so->AddPlainEdit(tab, "where", "nowhere");
  auto loaded = [&](const std::string& AName) -> std::string {
    so->Rows()[static_cast<size_t>(row)].ValueStr = "-";
    return so->LoadFromFile(AName, false) ? so->GetValueStr(row, "") : "failed";
  };
  auto put = [](const std::string& APath, const std::string& AWhere) {
    std::filesystem::create_directories(std::filesystem::path(APath).parent_path());
    WriteBytes(APath, "[main]\nwhere=" + AWhere + "\n");
  };
  // Each file put down takes precedence over those before it. Lookup order: the name in the
  // working folder, the program folder, the user folder, then the name plus extension in the
  // program folder and in the user folder.
  EXPECT_EQ(loaded("alpha"), "failed");
  put(UserFolder() + "alpha.qns", "user ext");
  EXPECT_EQ(loaded("alpha"), "user ext");
  put(ProgFolder() + "alpha.qns", "program ext");
  EXPECT_EQ(loaded("alpha"), "program ext");
  put(UserFolder() + "alpha", "user");
  EXPECT_EQ(loaded("alpha"), "user");
  put(ProgFolder() + "alpha", "program");
  EXPECT_EQ(loaded("alpha"), "program");
  put(Root / "work/alpha", "working folder");
  EXPECT_EQ(loaded("alpha"), "working folder");
  put(Root / "elsewhere/beta.qns", "absolute");
  EXPECT_EQ(loaded(Root / "elsewhere/beta.qns"), "absolute");
  // A folder is not a file; a byte-order mark is skipped.
  std::filesystem::create_directories(Root / "work/gamma.qns");
  EXPECT_EQ(loaded("gamma.qns"), "failed");
  WriteBytes(ProgFolder() + "delta.qns", "\xEF\xBB\xBF[main]\nwhere=marked\n");
  EXPECT_EQ(loaded("delta"), "marked");
  // An empty name finds nothing.
  EXPECT_EQ(loaded(""), "failed");
}

TEST_F(SettingsFiles, UntrustedFilesLoadWhatTheyCanAndHugeOnesAreRefusedUnread) {
  auto so = NewSettings();
  DeclareEveryRowKind(*so);
  const std::string cases[] = {
      std::string("\0\x01\xFF\xFE[main\n=\n[]\nplain=\xC3(\n", 22),
      "check=0\nplain=before any section\n[main]\nplain=ok\n",
      "[main]\nplain=" + std::string(200000, 'x') + "\n",
      "[output]\ncolor_top=#GGGGGG\ngroup=\nalign_top=9999999999\nstyle_top=-\n",
      "[main]\r\nplain=crlf\r\n",
  };
  // Load results are not checked here; the loop only calls every getter on every row after each
  // malformed file.
  for (const std::string& bytes : cases) {
    WriteBytes("odd.qns", bytes);
    so->LoadFromFile("odd.qns", false);
    for (int32_t id = 0; id < so->RowCount(); ++id) {
      so->GetValueInt(id, 0);
      so->GetValueFloat(id, 0);
      so->GetValueColor(id, 0);
    }
  }
  const int32_t plain = RowOf(*so, "plain"), color = RowOf(*so, "color_top");
  // The CRLF case came last; its value arrives without the CR.
  EXPECT_EQ(so->GetValueStr(plain, ""), "crlf");
  WriteBytes("odd.qns", "[output]\ncolor_top=#GGGGGG\n");
  ASSERT_TRUE(so->LoadFromFile("odd.qns", false));
  // "#GGGGGG" is no colour, so the caller's fallback comes back.
  EXPECT_EQ(so->GetValueColor(color, 0x010203), 0x010203u);

  // Over 16 MiB: refused without reading, nothing changes, and the message
  // says that the file found could not be loaded, not that none was found.
  WriteBytes("huge.qns", "[main]\nplain=huge\n");
  // One byte over kMaxSettingsFileSize is refused; a file of exactly that size still loads.
  std::filesystem::resize_file("huge.qns", kMaxSettingsFileSize + 1);
  so->Rows()[static_cast<size_t>(plain)].ValueStr = "before";
  EXPECT_FALSE(so->LoadFromFile("huge.qns", true));
  EXPECT_EQ(so->GetValueStr(plain, ""), "before");
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].Caption, LanguageText(7));
  EXPECT_EQ(Messages[0].Text, LanguageText(153) + ": huge.qns");
  std::filesystem::resize_file("huge.qns", kMaxSettingsFileSize);
  EXPECT_TRUE(so->LoadFromFile("huge.qns", false));
  EXPECT_EQ(so->GetValueStr(plain, ""), "huge");
}

TEST_F(SettingsFiles, MessagesReportWhatHappened) {
  auto so = NewSettings();
  DeclareEveryRowKind(*so);
  struct Case {
    std::function<bool()> Action;
    bool Result;
    int32_t Caption, Text;
    TSettingsMessageSymbol Symbol;
  };
  // A regular file named "blocker" means no path through it can be created.
  WriteBytes(Root / "blocker", "a file, not a folder");
  // The expected caption and text IDs are compared with LanguageText: missing start and other
  // files, a successful start save and load, a path through a file, and an unknown location 5.
  const Case cases[] = {
      {[&] { return so->LoadFromFile("start.qns", true); }, false, 7, 810, smsError},
      {[&] { return so->LoadFromFile("other.qns", true); }, false, 7, 158, smsError},
      // Every value at its default: the start file is empty, and still loads.
      {[&] { return so->SaveToFile(kSettingsLocationUserFolder, "start.qns", true); }, true, 1, 184,
       smsInformation},
      {[&] { return so->LoadFromFile("start.qns", true); }, true, 1, 185, smsInformation},
      {[&] { return so->SaveToFile(kSettingsLocationPath, Root / "blocker/x.qns", true); }, false,
       7, 157, smsError},
      {[&] { return so->SaveToFile(5, "x.qns", true); }, false, 7, 157, smsError},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    Messages.clear();
    EXPECT_EQ(cases[i].Action(), cases[i].Result) << i;
    ASSERT_EQ(Messages.size(), 1u) << i;
    EXPECT_EQ(Messages[0].Caption, LanguageText(cases[i].Caption)) << i;
    EXPECT_EQ(Messages[0].Text, LanguageText(cases[i].Text)) << i;
    EXPECT_EQ(Messages[0].Symbol, cases[i].Symbol) << i;
  }
  // The failed save to location 5 created nothing in the working folder.
  EXPECT_FALSE(std::filesystem::exists("x.qns"));
  Messages.clear();
  // With the message flag false, the failure is silent.
  EXPECT_FALSE(so->LoadFromFile("other.qns", false));
  EXPECT_TRUE(Messages.empty());
}

TEST_F(SettingsFiles, AFailedOverwriteKeepsTheOldFileAndReportsFailure) {
  auto so = NewSettings();
  const int32_t tab = so->AddTab(1, "main");
  const int32_t row = so->AddPlainEdit(tab, "text", "");
  WriteBytes("keep.qns", "[main]\ntext=old\n");
  so->Rows()[static_cast<size_t>(row)].ValueStr = std::string(100000, 'n');
  // The 4096-byte limit makes writing the 100000-character value fail; the old contents survive
  // and one error is reported.
  const bool ok = WithFileSizeLimit(
      4096, [&] { return so->SaveToFile(kSettingsLocationPath, Root / "work/keep.qns", true); });
  EXPECT_FALSE(ok);
  EXPECT_EQ(ReadBytes("keep.qns"), "[main]\ntext=old\n");
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].Symbol, smsError);
}

TEST_F(SettingsFiles, TheStartFileLivesInThePerUserFolderOrBesideTheProgram) {
  auto so = NewSettings();
  const int32_t tab = so->AddTab(1, "main");
  so->AddPlainEdit(tab, "k", "");
  so->Rows()[0].ValueStr = "v";
  // Each SaveOnExit is checked against its start file: with autosave off or in BatchMode nothing
  // is written. Otherwise the start file goes to the per-user folder under config.
  so->SaveOnExit();  // autosave off: nothing
  EXPECT_FALSE(std::filesystem::exists(UserFolder() + "start.qns"));
  so->SetAutoSaveOnExit(true);
  so->BatchMode = true;
  so->SaveOnExit();
  EXPECT_FALSE(std::filesystem::exists(UserFolder() + "start.qns"));
  so->BatchMode = false;
  so->SaveOnExit();
  EXPECT_EQ(ReadBytes(Root / "config/Orvello/Quendel/start.qns"),
            "[main]\nk=v\n[settings]\nautosave=1\n");
  // With SaveToAppDir on, the start file is saved beside the program and location=1 is added.
  so->SetSaveToAppDir(true);
  so->SaveButtonClick("bt_save_save_start");
  EXPECT_EQ(ReadBytes(ProgFolder() + "start.qns"),
            "[main]\nk=v\n[settings]\nautosave=1\nlocation=1\n");
}

TEST_F(SettingsFiles, StartSettingsThenCommandLineFilesWithTheSettingsExtensionInAnyCase) {
  auto so = NewSettings();
  const int32_t tab = so->AddTab(1, "main");
  const int32_t a = so->AddPlainEdit(tab, "a", "a0");
  const int32_t b = so->AddPlainEdit(tab, "b", "b0");
  // No start file, no parameters: the result is the failed start load.
  EXPECT_FALSE(so->LoadStartSettings());
  std::filesystem::create_directories(UserFolder());
  WriteBytes(UserFolder() + "start.qns", "[main]\na=start\nb=start\n");
  WriteBytes("one.QNS", "[main]\na=one\n");
  WriteBytes("two.qns.bak", "[main]\nb=two\n");
  SetCommandLineParams({"one.QNS", "two.qns.bak", "missing.txt"});
  // The start file loads first, then one.QNS, whose extension matches in any case. "two.qns.bak"
  // and "missing.txt" are not loaded, since b would otherwise read "two".
  EXPECT_TRUE(so->LoadStartSettings());
  // The later file overrides key by key; its missing keys fall back to their defaults.
  EXPECT_EQ(so->GetValueStr(a, ""), "one");
  EXPECT_EQ(so->GetValueStr(b, ""), "b0");
  // A listed settings file that is missing makes the whole result false.
  SetCommandLineParams({"one.QNS", "gone.qns"});
  EXPECT_FALSE(so->LoadStartSettings());

  // Batch mode skips the start file unless asked to read it.
  SetCommandLineParams({});
  so->BatchMode = true;
  so->Rows()[static_cast<size_t>(a)].ValueStr = "untouched";
  // The start file is skipped and the result is true.
  EXPECT_TRUE(so->LoadStartSettings());
  EXPECT_EQ(so->GetValueStr(a, ""), "untouched");
  so->BatchLoadStartSettingsInBatchMode = true;
  EXPECT_TRUE(so->LoadStartSettings());
  EXPECT_EQ(so->GetValueStr(a, ""), "start");
}

TEST_F(SettingsFiles, ProfilesAreSavedListedLoadedAndUnsafeNamesRefused) {
  auto so = NewSettings();
  const int32_t tab = so->AddTab(1, "main");
  const int32_t row = so->AddPlainEdit(tab, "k", "default");
  int profileChanges = 0;
  so->OnProfilesChange = [&] { ++profileChanges; };
  // No profile yet: the load button says so.
  so->LoadButtonClick("bt_save_load_profile");
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].Text, LanguageText(810));
  EXPECT_TRUE(ChoiceItems.empty());

  // "start" overwrites the start file in the user folder, and dots inside a name such as "a..b"
  // are accepted.
  for (const char* name : {"work", "Archive", "start", "a..b"}) {
    so->Rows()[static_cast<size_t>(row)].ValueStr = name;
    Answers.push_back(name);
    so->SaveButtonClick("bt_save_save_profile");
  }
  EXPECT_EQ(profileChanges, 4);
  EXPECT_EQ(ReadBytes(UserFolder() + "start.qns"), "[main]\nk=start\n");
  EXPECT_EQ(ReadBytes(UserFolder() + "a..b.qns"), "[main]\nk=a..b\n");
  // The same profile beside the program is listed once; other files are not listed.
  WriteBytes(ProgFolder() + "work.qns", "[main]\nk=program work\n");
  WriteBytes(ProgFolder() + "notes.txt", "");
  WriteBytes(ProgFolder() + ".hidden.qns", "");
  WriteBytes(ProgFolder() + "upper.QNS", "");
  std::filesystem::create_directories(ProgFolder() + "folder.qns");
  // Names are sorted without regard to case, and "work" appears once. "start", the hidden file,
  // the upper-case extension, the folder and the text file are left out. With (true, false) only
  // the program folder's "work" remains.
  EXPECT_EQ(so->GetProfiles(true, true), (TStrArray{"a..b", "Archive", "work"}));
  EXPECT_EQ(so->GetProfiles(true, false), (TStrArray{"work"}));
  // GetProfileFiles keeps both copies of work.qns, giving four paths.
  const TStrArray files = so->GetProfileFiles(true, true);
  ASSERT_EQ(files.size(), 4u);
  EXPECT_EQ(files[3].substr(files[3].size() - 9), "/work.qns");

  // Unsafe names: refused with a message, nothing written anywhere, the event stays quiet.
  // The absolute name lies in the test's own folder, so a fault would write nothing elsewhere.
  const std::string absolute = Root / "elsewhere/x";
  // Dot names, parent steps, an absolute path and either slash are refused; each gives one error
  // containing text 151.
  for (const std::string& name : {std::string("."), std::string(".."), std::string("../x"),
                                   absolute, std::string("a\\b"), std::string("sub/dir")}) {
    Messages.clear();
    Answers.push_back(name);
    so->SaveButtonClick("bt_save_save_profile");
    ASSERT_EQ(Messages.size(), 1u) << name;
    EXPECT_EQ(Messages[0].Symbol, smsError) << name;
    EXPECT_NE(Messages[0].Text.find(LanguageText(151)), std::string::npos) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(Root / "config/Orvello/x.qns"));
  EXPECT_FALSE(std::filesystem::exists(absolute + ".qns"));
  EXPECT_FALSE(std::filesystem::exists(UserFolder() + ".qns"));
  EXPECT_EQ(profileChanges, 4);
  // Cancelled or answered with no name: nothing at all.
  Messages.clear();
  so->SaveButtonClick("bt_save_save_profile");
  Answers.push_back("");
  so->SaveButtonClick("bt_save_save_profile");
  EXPECT_TRUE(Messages.empty());
  EXPECT_EQ(profileChanges, 4);

  // Loading a chosen profile; the program folder comes first.
  Answers.push_back("work");
  // The program folder's copy of "work" wins, and the recorded choice list is the sorted one
  // above.
  so->LoadButtonClick("bt_save_load_profile");
  EXPECT_EQ(so->GetValueStr(row, ""), "program work");
  ASSERT_EQ(ChoiceItems.size(), 1u);
  EXPECT_EQ(ChoiceItems[0], (TStrArray{"a..b", "Archive", "work"}));
  so->LoadButtonClick("bt_save_load_profile");  // cancelled
  EXPECT_EQ(so->GetValueStr(row, ""), "program work");
}

TEST_F(SettingsFiles, SaveAndLoadFileButtonsUseTheChosenPath) {
  auto so = NewSettings();
  const int32_t tab = so->AddTab(1, "main");
  const int32_t row = so->AddPlainEdit(tab, "k", "default");
  so->Rows()[static_cast<size_t>(row)].ValueStr = "chosen";
  Answers.push_back(Root / "picked.qns");
  so->SaveButtonClick("bt_save_save_file");
  EXPECT_EQ(ReadBytes(Root / "picked.qns"), "[main]\nk=chosen\n");
  // The cancelled save still opened its dialog, which is why the log records two save dialogs; the
  // start load asks nothing.
  so->SaveButtonClick("bt_save_save_file");  // cancelled
  so->ResetToDefaults();
  Answers.push_back(Root / "picked.qns");
  so->LoadButtonClick("bt_save_load_file");
  EXPECT_EQ(so->GetValueStr(row, ""), "chosen");
  so->ResetToDefaults();
  std::filesystem::create_directories(UserFolder());
  WriteBytes(UserFolder() + "start.qns", "[main]\nk=from start\n");
  so->LoadButtonClick("bt_save_load_start");
  EXPECT_EQ(so->GetValueStr(row, ""), "from start");
  EXPECT_EQ(Messages.size(), 3u);
  const auto& asked = static_cast<TRecordingDialogs*>(so->Dialogs())->FileDialogs;
  EXPECT_THAT(asked, ElementsAre("save|Save Settings|Settings|qns|Quendel Settings",
                                 "save|Save Settings|Settings|qns|Quendel Settings",
                                 "open|Load Settings|qns|Quendel Settings"));
}

TEST_F(SettingsFiles, DeletingTheStoredSettingsLeavesTheProgramFolderAlone) {
  auto so = NewSettings();
  int profileChanges = 0;
  so->OnProfilesChange = [&] { ++profileChanges; };
  std::filesystem::create_directories(UserFolder() + "sub");
  WriteBytes(UserFolder() + "start.qns", "[main]\n");
  WriteBytes(ProgFolder() + "start.qns", "[main]\n");
  // The whole per-user folder goes, subfolder included, while the program folder's start file
  // stays. One message and one profiles event follow.
  so->DeleteSettings();
  EXPECT_FALSE(std::filesystem::exists(UserFolder()));
  EXPECT_TRUE(std::filesystem::exists(ProgFolder() + "start.qns"));
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].Text, LanguageText(181));
  EXPECT_EQ(profileChanges, 1);
  // A program name that would reach outside the maker's folder is refused.
  so->ProgName = "..";
  so->DeleteSettings();
  ASSERT_EQ(Messages.size(), 2u);
  EXPECT_EQ(Messages[1].Text, LanguageText(182));
  EXPECT_EQ(Messages[1].Symbol, smsError);
  EXPECT_EQ(profileChanges, 1);
}

TEST_F(SettingsFiles, TheLanguageFileNamesTheChosenLanguage) {
  auto so = NewSettings();
  so->SetLanguage(LangNumDE);
  // The file holds "lang=" and a short language code in the user folder, or in the program folder
  // once SaveToAppDir is on.
  so->WriteLanguageFile();
  EXPECT_EQ(ReadBytes(UserFolder() + "lang.cfg"), "lang=de\n");
  EXPECT_EQ(ReadConfigValue("Quendel", "lang.cfg", "lang", true), "de");
  so->SetSaveToAppDir(true);
  so->SetLanguage(LangNumPTBR);
  so->WriteLanguageFile();
  EXPECT_EQ(ReadBytes(ProgFolder() + "lang.cfg"), "lang=ptbr\n");
  ASSERT_EQ(Messages.size(), 2u);
  EXPECT_EQ(Messages[1].Symbol, smsInformation);
  EXPECT_EQ(Messages[1].Text, LanguageText(184));
  // The global text table is returned to language 0.
  LoadLanguageTexts(0);
}
