/*
 * Tests the value layer of the settings container without widgets. A subclass marks itself built
 * so that row applying and group captions run, and it records the applied rows and whether loading
 * was under way. The fixture declares a default tab with one row of most kinds, a radio group and
 * an ordered list box, plus an inactive check-box tab. Change reports are captured as events. The
 * tests cover defaults derived at declaration, which changes are reported, order-text parsing, INI
 * load and save round trips checked against python's configparser, memo captions, group-head
 * captions, and the DPI and wheel helpers.
 */
#include "settings/containers/SettingsContainerValues.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/PythonJudge.h"
#include "common/TempFolder.h"
#include "foundation/KelmDocINI.h"
#include "foundation/KelmTextFiles.h"

namespace {

// Captures one OnCustomTabValueChange call; the defaulted == lets whole event sequences be
// compared at once.
struct TEvent {
  int32_t ID;
  std::string Text;
  int32_t Int;
  double Double;
  bool operator==(const TEvent&) const = default;
};

// Marks itself built so that apply and group captions run, and counts applied rows.
class TBuiltValues : public TSettingsContainerValues {
 public:
  TBuiltValues() { SetBuilt(); }
  std::vector<int32_t> Applied;
  // Starts true and is ANDed on each apply, so it stays true only if every ApplyRow ran while
  // Loading() was set.
  bool LoadingWhileApplied = true;

 protected:
  // Replaces the widget update with a record of the row ID, so applying can be observed without
  // controls.
  void ApplyRow(int32_t AControlID) override {
    Applied.push_back(AControlID);
    LoadingWhileApplied = LoadingWhileApplied && Loading();
  }
};

class SettingsContainerValuesTest : public ::testing::Test {
 protected:
  SettingsContainerValuesTest() {
    C.AddTab("Main", "main", scTabTypeDefault, true);
    Edit = C.AddRow(sckEditCaption, "edit", "7", "Edit");
    Check = C.AddRow(sckCheckBox, "check", "1", "Check");
    Group = C.AddRow(sckRadioGroup, "group", "b", "Group", 3);
    // Members carry the numbers 10 and 20; the group's default number comes from the member its
    // default text names, "b" giving 20.
    A = C.AddMember(Group, "a", "A", 10);
    B = C.AddMember(Group, "b", "B", 20);
    Align = C.AddRow(sckAlignmentComboBox, "align", "center");
    Size = C.AddRow(sckSizeTypeComboBox, "size", "KB");
    Page = C.AddRow(sckCodePageComboBox, "codepage", "65001");
    Break = C.AddRow(sckLineBreakComboBox, "linebreak", "lf");
    List = C.AddRow(sckListBox, "order", "");
    // Members get consecutive IDs right after the list, List + 1 to List + 3, which the order
    // tests rely on.
    for (const char* name : {"x", "y", "z"}) C.AddMember(List, name, name);
    Button = C.AddRow(sckButton, "", "", "Button");
    // An inactive check-box tab, used to show that changes on it are stored but not reported.
    Off = C.AddTab("Off", "off", scTabTypeCheckBox, false);
    OffEdit = C.AddRow(sckEdit, "value", "");
    C.OnCustomTabValueChange = [this](int32_t AID, const std::string& AText, int32_t AInt,
                                      double ADouble) {
      Events.push_back({AID, AText, AInt, ADouble});
    };
  }
  TBuiltValues C;
  int32_t Edit, Check, Group, A, B, Align, Size, Page, Break, List, Button, Off, OffEdit;
  std::vector<TEvent> Events;
};

TEST_F(SettingsContainerValuesTest, DeclaringFillsTheDefaultsIntoTheValues) {
  // The default text "7" is parsed into ValueInt at declaration, so values start equal to the
  // defaults.
  EXPECT_EQ(C.Row(Edit)->ValueInt, 7);
  EXPECT_EQ(C.Row(Group)->DefaultInt, 20);
  // The word "center" becomes 2, and "lf" the line-break number StrToLineBreak gives.
  EXPECT_EQ(C.Row(Align)->DefaultInt, 2);
  EXPECT_EQ(C.Row(Size)->DefaultInt, static_cast<int32_t>(sizeTypeKB));
  EXPECT_EQ(C.Row(Break)->DefaultInt, StrToLineBreak("lf"));
  EXPECT_EQ(C.Row(List)->DefaultOptions, (TIntArray{List + 1, List + 2, List + 3}));
  EXPECT_FALSE(C.Row(Button)->Persistent);
  EXPECT_TRUE(C.Tabs()[0].Active);  // a Default tab counts as switched on
  EXPECT_FALSE(C.Tabs()[Off].Active);
  // Row answers null for IDs past the end and for negative IDs alike.
  EXPECT_EQ(C.Row(C.RowCount()), nullptr);
  EXPECT_EQ(C.Row(-1), nullptr);
}

TEST_F(SettingsContainerValuesTest, ChangesStoreTheValueAndReportTheRowOrItsGroup) {
  // The number is parsed from the padded text " 12 " while the text is kept as given; "twelve"
  // cannot be read, so ValueInt falls back to the default 7.
  C.RowValueChanged(Edit, " 12 ", TypedValueInt(*C.Row(Edit), " 12 "), 0.0);
  C.RowValueChanged(Edit, "twelve", TypedValueInt(*C.Row(Edit), "twelve"), 0.0);
  // A radio button being unchecked reports nothing; the one checked reports its group.
  C.RowValueChanged(B, NoValueMarker, 0, 0.0);
  // Checking A reports the group, not the member, with the member's name "a" and number 10.
  C.RowValueChanged(A, "1", 1, 0.0);
  C.RowValueChanged(Check, "0", 0, 0.0);
  // Out-of-range IDs on either end are ignored without a report.
  C.RowValueChanged(-1, "x", 1, 0.0);
  C.RowValueChanged(C.RowCount(), "x", 1, 0.0);
  EXPECT_EQ(Events, (std::vector<TEvent>{{Edit, " 12 ", 12, 0.0},
                                         {Edit, "twelve", 7, 0.0},
                                         {Group, "a", 10, 0.0},
                                         {Check, "0", 0, 0.0}}));
  EXPECT_EQ(C.Row(Group)->Value, "a");
  EXPECT_EQ(C.Row(Group)->ValueInt, 10);
  EXPECT_TRUE(C.Row(B)->Changed);
  EXPECT_EQ(C.Row(B)->Value, "");  // nothing was read
}

TEST_F(SettingsContainerValuesTest, InactiveTabsChangeSilentlyAndStandardTabsReportTheirType) {
  // On an inactive tab the value is stored but no event fires.
  C.RowValueChanged(OffEdit, "5", 5, 0.0);
  EXPECT_TRUE(Events.empty());
  EXPECT_EQ(C.Row(OffEdit)->ValueInt, 5);
  // Switching the tab on does not bring the missed report.
  C.SetTabActive(Off, true);
  EXPECT_TRUE(Events.empty());
  C.SetTabActive(Off, false);
  // Either the tab's own ReportWhileInactive or the container-wide flag turned off lets an
  // inactive tab report.
  C.Tab(Off)->ReportWhileInactive = true;
  C.RowValueChanged(OffEdit, "6", 6, 0.0);
  C.Tab(Off)->ReportWhileInactive = false;
  C.ExecuteValueChangeOnlyIfTabActive = false;
  C.RowValueChanged(OffEdit, "8", 8, 2.5);
  EXPECT_EQ(Events, (std::vector<TEvent>{{OffEdit, "6", 6, 0.0}, {OffEdit, "8", 8, 2.5}}));

  // On a standard tab, changes go to OnStandardTabValueChange with the tab index and its type, and
  // never to the custom handler.
  TBuiltValues s;
  const int32_t tab = s.AddTab("Encoding", "enc", scTabTypeDefault, false,
                               scStandardTabTextEncoding);
  const int32_t row = s.AddRow(sckCodePageComboBox, "cp", "65001");
  std::vector<std::pair<int32_t, int32_t>> standard;
  s.OnStandardTabValueChange = [&](int32_t ATab, TSettingsContainerStandardTabType AType) {
    standard.push_back({ATab, AType});
  };
  s.OnCustomTabValueChange = [&](int32_t, const std::string&, int32_t, double) {
    ADD_FAILURE() << "a standard tab reports as such";
  };
  s.RowValueChanged(row, "1252", 1252, 0.0);
  // The type is stored as an integer; 3 is the value of scStandardTabTextEncoding.
  EXPECT_EQ(standard, (std::vector<std::pair<int32_t, int32_t>>{{tab, 3}}));
}

TEST_F(SettingsContainerValuesTest, RearrangingAListReportsWithoutTheActivityRule) {
  C.SetTabActive(0, false);
  // A rearrangement reports even though the tab is now inactive, and it leaves Changed false; the
  // event carries empty text and zeros.
  C.RowRearranged(List, {List + 3, List + 1, List + 2});
  EXPECT_EQ(Events, (std::vector<TEvent>{{List, "", 0, 0.0}}));
  EXPECT_FALSE(C.Row(List)->Changed);
  // OrderText joins the member names in the current order with "|".
  EXPECT_EQ(C.OrderText(List), "z|x|y");
}

TEST_F(SettingsContainerValuesTest, OrderTextsReadNamesDropUnknownsAndComplete) {
  const int32_t x = List + 1, y = List + 2, z = List + 3;
  const std::pair<const char*, TIntArray> cases[] = {
      {"z|x|y", {z, x, y}},
      {"y|z", {y, z, x}},                 // completed in Members order
      {"", {x, y, z}},
      {"gone|z|gone|x|y", {z, x, y}},     // unknown names are dropped
      {"z|z|x", {z, x, y}},               // a second occurrence stays a name: dropped
      {"99|x", {99, x, y, z}},            // too long after completing: the defaults
      {"2|x|y", {2, x, y}},               // a bare number stays a member index
  };
  // Each text is read against the members x, y and z; the expected array is compared whole.
  for (const auto& [text, order] : cases) {
    TIntArray expected = order;
    // "99|x" keeps 99 as an index and completes to four entries, more than the three members, so
    // the read returns the defaults.
    if (std::string(text) == "99|x") expected = C.Row(List)->DefaultOptions;
    EXPECT_EQ(C.ReadOrderText(List, text), expected) << text;
  }
  // Defaults that do not match the members fall back to them.
  C.Row(List)->DefaultOptions = {x, y};
  // Even a complete, valid order text yields these two defaults once they no longer match the
  // member count.
  EXPECT_EQ(C.ReadOrderText(List, "z|y|x"), (TIntArray{x, y}));
}

TEST_F(SettingsContainerValuesTest, LoadingKeepsTheTextAndAppliesTheKindsRules) {
  TDocINI ini;
  ini.SetText(
      "[main]\nedit= 42 \ncheck=0\ngroup=gone\nalign=Right\nsize=MB\ncodepage=cp1252\n"
      "linebreak=crlf\norder=z|x\n[off]\nactive=1\nopen=1\nvalue=20260101120000\n");
  // The second flag off means keys missing from the file keep the current values.
  C.LoadFromINI(ini, false, false);
  // The text is kept with its blanks, while the number is parsed from it.
  EXPECT_EQ(C.Row(Edit)->Value, " 42 ");
  EXPECT_EQ(C.Row(Edit)->ValueInt, 42);
  EXPECT_EQ(C.Row(Check)->ValueInt, 0);
  EXPECT_EQ(C.Row(Group)->ValueInt, 20);  // a vanished member: the default number
  // "Right" fails the exact comparison, so the number is 0 while the text stays as read.
  EXPECT_EQ(C.Row(Align)->ValueInt, 0);   // words are compared exactly
  EXPECT_EQ(C.Row(Align)->Value, "Right");
  EXPECT_EQ(C.Row(Size)->ValueInt, static_cast<int32_t>(sizeTypeMB));
  EXPECT_EQ(C.Row(Page)->ValueInt, StrToCodePage("cp1252"));
  EXPECT_EQ(C.Row(Break)->ValueInt, StrToLineBreak("crlf"));
  // "z|x" is completed with the missing y in member order.
  EXPECT_EQ(C.Row(List)->Options, (TIntArray{List + 3, List + 1, List + 2}));
  // Fourteen digits are no 32-bit number: the kind's fallback.
  EXPECT_EQ(C.Row(OffEdit)->ValueInt, 0);
  EXPECT_TRUE(C.Tabs()[Off].Active);
  EXPECT_TRUE(C.Tabs()[Off].Open);
  // Rows whose loaded value differs from the default are flagged changed; the button is not
  // persistent and stays untouched.
  EXPECT_TRUE(C.Row(Edit)->Changed);
  EXPECT_FALSE(C.Row(Button)->Changed);
  // Loading reports no events, applies rows while Loading() is true, and clears the loading state
  // afterwards.
  EXPECT_TRUE(Events.empty());
  EXPECT_TRUE(C.LoadingWhileApplied);
  EXPECT_FALSE(C.Applied.empty());
  EXPECT_FALSE(C.Loading());

  // A group stored as a number takes it directly; missing keys keep the values.
  TDocINI few;
  few.SetText("[main]\ngroup=10\n");
  C.LoadFromINI(few, false, false);
  EXPECT_EQ(C.Row(Group)->ValueInt, 10);
  EXPECT_EQ(C.Row(Edit)->Value, " 42 ");
  EXPECT_TRUE(C.Tabs()[Off].Open);  // keeps its state without the key
  // With defaults for missing keys the tab reads as inactive and closed.
  C.LoadFromINI(few, true, false);
  EXPECT_EQ(C.Row(Edit)->Value, "7");
  EXPECT_EQ(C.Row(Group)->ValueInt, 10);
  EXPECT_FALSE(C.Tabs()[0].Active);  // "active" missing reads as off, even for a Default tab
  EXPECT_FALSE(C.Tabs()[Off].Open);
  EXPECT_EQ(C.Row(List)->Options, C.Row(List)->DefaultOptions);
}

TEST_F(SettingsContainerValuesTest, LabelTabsStayActiveAndResetRestoresEverything) {
  const int32_t label = C.AddTab("Info", "info", scTabTypeLabel, false);
  TDocINI ini;
  // The label tab ignores active=0 in both loading modes.
  ini.SetText("[info]\nactive=0\n[main]\nedit=9\norder=y\n");
  C.LoadFromINI(ini, false, false);
  EXPECT_TRUE(C.Tabs()[label].Active);
  C.LoadFromINI(ini, true, false);
  EXPECT_TRUE(C.Tabs()[label].Active);
  C.SetTabOpen(Off, true);
  C.Applied.clear();
  // Reset restores values, changed flags, orders and the tab states, reapplies rows, and reports
  // nothing.
  C.ResetToDefaults();
  EXPECT_EQ(C.Row(Edit)->Value, "7");
  EXPECT_EQ(C.Row(Edit)->ValueInt, 7);
  EXPECT_FALSE(C.Row(Edit)->Changed);
  EXPECT_EQ(C.Row(List)->Options, C.Row(List)->DefaultOptions);
  EXPECT_TRUE(C.Tabs()[0].Active);
  EXPECT_FALSE(C.Tabs()[Off].Open);
  EXPECT_FALSE(C.Applied.empty());
  EXPECT_TRUE(Events.empty());
}

TEST_F(SettingsContainerValuesTest, SavingSkipsDefaultsAndReadsBackIdentically) {
  TDocINI all;
  C.SaveToINI(all, false);
  TDocINI lean;
  // The second flag on skips values equal to their defaults.
  C.SaveToINI(lean, true);
  // The closed, inactive, all-default tab writes nothing, not even its section.
  EXPECT_TRUE(all.SectionExists("off"));
  EXPECT_FALSE(lean.SectionExists("off"));
  EXPECT_EQ(lean.GetText().find("edit="), std::string::npos);
  EXPECT_NE(lean.GetText().find("active=1"), std::string::npos);  // main is active
  // A full save writes the list order as member names.
  EXPECT_EQ(all.ReadString("main", "order", "?"), "x|y|z");

  C.RowValueChanged(Edit, " 42 ", 42, 0.0);
  C.RowValueChanged(A, "1", 1, 0.0);
  C.RowRearranged(List, {List + 2, List + 3, List + 1});
  C.SetTabOpen(Off, true);
  TDocINI saved;
  C.SaveToINI(saved, true);
  TTempFolder folder;
  const std::string path = folder / "container.ini";
  // The values go through a real file, so the reread step parses the stored text rather than the
  // in-memory document.
  ASSERT_TRUE(saved.SaveToFile(path));
  TDocINI reread(path);
  // Resetting first ensures every restored value can only have come from the file.
  C.ResetToDefaults();
  C.LoadFromINI(reread, true, false);
  EXPECT_EQ(C.Row(Edit)->Value, " 42 ");
  EXPECT_EQ(C.Row(Group)->Value, "a");
  EXPECT_EQ(C.Row(Group)->ValueInt, 10);
  EXPECT_EQ(C.OrderText(List), "y|z|x");
  EXPECT_TRUE(C.Tabs()[Off].Open);
  TDocINI again;
  C.SaveToINI(again, true);
  // A second save of the reloaded state produces the same text, so loading and saving are stable.
  EXPECT_EQ(again.GetText(), saved.GetText());

  // python3's configparser reads the same sections and values (it strips blanks).
  const std::string script =
      "import configparser, sys\n"
      "p = configparser.RawConfigParser(interpolation=None, strict=False)\n"
      "p.optionxform = str\n"
      "p.read(sys.stdin.readline().strip(), encoding='utf-8')\n"
      "for s in p.sections():\n"
      "    for k, v in p.items(s):\n"
      "        print(s + '.' + k + '=' + v)\n";
  // The script reads the INI path from the first line of stdin and prints section.key=value for
  // each entry.
  const std::vector<std::string> lines =
      python_judge::Lines(python_judge::RunPython(script, path + "\n"));
  // " 42 " shows as "42" because configparser strips blanks; the inactive tab keeps only "open",
  // the one key that differs from its default.
  EXPECT_EQ(lines, (std::vector<std::string>{"main.active=1", "main.open=1", "main.edit=42",
                                             "main.group=a", "main.order=y|z|x", "off.open=1"}));
}

TEST_F(SettingsContainerValuesTest, MemoCaptionsComeFromTheTabAndTheRowOrItsCheckPanel) {
  C.AddTab("Texts", "texts", scTabTypeCheckBox, false, scStandardTabNone, 100);
  C.AddRow(sckCheckPanel, "panel", "0", "Panel", 101);
  const int32_t memo = C.AddRow(sckMemo, "memo", "old text");
  // ParentKind 1 makes this memo take the check panel's caption, as the expected "T100 - T101"
  // shows.
  C.Row(memo)->ParentKind = 1;
  const int32_t named = C.AddRow(sckMemoCaption, "named", "", "Named", 102);
  std::vector<std::string> asked;
  C.EditLongText = [&](int32_t AID, const std::string& ACaption, const std::string& AText,
                       const std::string& AFont, int32_t ASize) {
    asked.push_back(std::to_string(AID) + ":" + ACaption + ":" + AText + ":" + AFont + ":" +
                    std::to_string(ASize));
  };
  // Without the text hook the row's own caption.
  C.MemoEnlargeRequested(named, "Mono", 9);
  // With the hook, captions are built from the tab's text ID and the row's or panel's text ID,
  // joined by " - ".
  C.GetText = [](int32_t AID) { return "T" + std::to_string(AID); };
  C.MemoEnlargeRequested(memo, "", 0);
  C.MemoEnlargeRequested(named, "", 0);
  // An invalid ID asks nothing.
  C.MemoEnlargeRequested(-1, "", 0);
  EXPECT_EQ(asked, (std::vector<std::string>{
                       std::to_string(named) + ":Named::Mono:9",
                       std::to_string(memo) + ":T100 - T101:old text::0",
                       std::to_string(named) + ":T100 - T102:::0"}));
  C.SetLongText(memo, "new text");
  EXPECT_EQ(C.Row(memo)->Value, "new text");
}

TEST(SettingsContainerRules, GroupCaptionsCountTheActiveCheckBoxTabsOfTheirGroup) {
  const std::tuple<const char*, int32_t, bool, const char*> captions[] = {
      {"Group (3)", 1, true, "Group (1)"},
      {"Group (3)", 0, true, "Group"},
      {"Group (3)", 2, false, "Group"},
      {"Group", 2, true, "Group (2)"},
      {"Group(3)", 1, true, "Grou (1)"},  // cut two characters before "("
      {"(3)", 1, true, " (1)"},
      {"x(3)", 0, true, ""},
  };
  // The captions are cut before "(" and then get " (count)" only when shown and the count is above
  // 0; for example "Group (3)", 1, true gives "Group (1)".
  for (const auto& [caption, count, show, expected] : captions)
    EXPECT_EQ(GroupHeadCaption(caption, count, show), expected) << caption;

  TBuiltValues c;
  // Each tab belongs to the group head declared before it, so A and B fall under First and D under
  // Second.
  const int32_t first = c.AddGroupHead("First (9)", "first");
  const int32_t a = c.AddTab("A", "a", scTabTypeCheckBox, false);
  c.AddTab("B", "b", scTabTypeCheckBox, false);
  const int32_t second = c.AddGroupHead("Second", "second");
  const int32_t d = c.AddTab("D", "d", scTabTypeCheckBox, false);
  c.SetTabActive(a, true);
  // Second shows no number because its only tab, D, is inactive.
  c.UpdateGroupCaptions();
  EXPECT_EQ(c.Tabs()[first].Caption, "First (1)");
  EXPECT_EQ(c.Tabs()[second].Caption, "Second");
  EXPECT_EQ(c.TabActiveCount(), 1);
  // The setter rebuilds the captions at once, dropping the number.
  c.SetShowNumberOfCheckedTabs(false);
  EXPECT_EQ(c.Tabs()[first].Caption, "First");

  // The menu item opens only heads with an active check-box tab, then closes all.
  EXPECT_TRUE(c.ToggleTabsFromMenu());
  EXPECT_TRUE(c.Tabs()[first].Open);
  EXPECT_FALSE(c.Tabs()[second].Open);
  EXPECT_FALSE(c.Tabs()[d].Open);
  // The second toggle closes every tab and returns false.
  EXPECT_FALSE(c.ToggleTabsFromMenu());
  EXPECT_FALSE(c.AnyTabOpen());
}

TEST(SettingsContainerRules, ScaleFactorAndWheelArithmetic) {
  // With scaling on, the factor is dpi / 96, so 120 gives 1.25; with scaling off, or with a dpi of
  // 0, it is 1.0.
  EXPECT_DOUBLE_EQ(ScaleFactorForDpi(true, 96), 1.0);
  EXPECT_DOUBLE_EQ(ScaleFactorForDpi(true, 120), 1.25);
  EXPECT_DOUBLE_EQ(ScaleFactorForDpi(true, 144), 1.5);
  EXPECT_DOUBLE_EQ(ScaleFactorForDpi(false, 144), 1.0);
  EXPECT_DOUBLE_EQ(ScaleFactorForDpi(true, 0), 1.0);
  // The position moves by delta / 10, truncated toward zero, against the wheel: 100 - 120/10 = 88,
  // 100 - (-19/10) = 100 - (-1) = 101, and 5/10 gives 0.
  EXPECT_EQ(WheelScrollPosition(100, 120), 88);
  EXPECT_EQ(WheelScrollPosition(100, -120), 112);
  EXPECT_EQ(WheelScrollPosition(100, 5), 100);
  EXPECT_EQ(WheelScrollPosition(100, -19), 101);
}

}  // namespace
