/*
 * Exercises TSettingsContainer from start to finish. The fixture declares tabs, rows and members
 * with AddTab, AddRow and AddMember. BuildControls turns those records into Qt widgets, and the
 * tests drive the widgets and check that the row records, the OnCustomTabValueChange reports and
 * INI load, save and reset agree. All declarations come before BuildControls, because GetControl
 * and the casts below look up widgets that the build made. Further cases cover nesting rows in
 * panels through ParentKind, caption kinds, the menu action over group heads, wheel scrolling and
 * binding to a TSettingsObj.
 */
#include "settings/containers/SettingsContainer.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "common/TempFolder.h"
#include "common/WidgetTestApp.h"
#include "components/AdvancedComboBox.h"
#include "components/ButtonsAndEdits.h"
#include "components/DateTimeEdit.h"
#include "components/Labels.h"
#include "components/CollapsiblePanels.h"
#include "components/ExpandablePanel.h"
#include "components/EditsWithButton.h"
#include "components/IDComboBoxes.h"
#include "components/VirtualListBox.h"
#include "components/VocabularyComboBoxes.h"
#include "foundation/KelmDocINI.h"

namespace {

// One OnCustomTabValueChange report without its real-number argument. The defaulted comparison
// lets a whole sequence of reports be checked with one EXPECT_EQ.
struct TEvent {
  int32_t ID;
  std::string Text;
  int32_t Int;
  bool operator==(const TEvent&) const = default;
};

class SettingsContainerTest : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, so this runs before C is constructed and the
  // application exists before any widget. The comma expression calls EnsureApp and then yields
  // true.
  bool appReady = (widget_test::EnsureApp(), true);

  // AddRow and AddMember return row indexes in call order, and each row joins the most recently
  // added tab, so Far lands on Second. The member values 10 and 20 are what the group later
  // reports as its number when that member is chosen.
  SettingsContainerTest() {
    C.ShowOptionButtons = false;
    C.AddTab("Rows", "rows", scTabTypeDefault, true);
    Label = C.AddRow(sckLabel, "", "", "A label");
    Edit = C.AddRow(sckEditCaption, "edit", "5", "Edit");
    Beside = C.AddRow(sckEditBesideLabel, "beside", "1", "pixels");
    Button1 = C.AddRow(sckButton, "", "", "One");
    Button2 = C.AddRow(sckButton, "", "", "Two");
    Check = C.AddRow(sckCheckBox, "check", "0", "Check");
    Group = C.AddRow(sckRadioGroup, "group", "b", "Group", 7);
    A = C.AddMember(Group, "a", "A", 10);
    B = C.AddMember(Group, "b", "B", 20);
    Single = C.AddRow(sckRadioButton, "single", "0", "Single");
    // One list is shared by IDs and Plain through the returned index. The leading numbers are the
    // IDs, so the stored "two" selects ID 2.
    const int32_t items = C.AddListData({{1, "one", -1, "One"}, {2, "two", -1, "Two"}});
    IDs = C.AddRow(sckIDComboBoxCaption, "ids", "two", "IDs");
    C.Row(IDs)->ListDataIndex = items;
    C.Row(IDs)->Variant = 1;  // odd: keeps the order
    Plain = C.AddRow(sckComboBox, "plain", "Two", "Plain");
    C.Row(Plain)->ListDataIndex = items;
    Number = C.AddRow(sckNumberComboBoxCaption, "number", "4", "Number");
    C.Row(Number)->Options = {0, 10, 2};
    Align = C.AddRow(sckAlignmentComboBox, "align", "right", "Align");
    Size = C.AddRow(sckSizeTypeComboBox, "size", "MB", "Size");
    Page = C.AddRow(sckCodePageComboBox, "codepage", "1252", "Code page");
    C.Row(Page)->Options = {1};  // shorter than the two switches: the rest stay off
    Break = C.AddRow(sckLineBreakComboBox, "linebreak", "lf", "Line break");
    WithButton = C.AddRow(sckEditWithButton, "withbutton", "x", "With button");
    List = C.AddRow(sckListBox, "order", "");
    for (const char* name : {"p", "q", "r"}) C.AddMember(List, name, name);
    Unused = C.AddRow(sckEdit, "unused", "");
    // An unused row gets no widget; GetControl returns null for it.
    C.Row(Unused)->Used = false;
    Second = C.AddTab("Second", "second", scTabTypeCheckBox, false);
    Far = C.AddRow(sckEdit, "far", "");
    // Collects every report in order; the real-number argument is dropped.
    C.OnCustomTabValueChange = [this](int32_t AID, const std::string& AText, int32_t AInt,
                                      double) { Events.push_back({AID, AText, AInt}); };
  }
  // qobject_cast yields null when the row has no widget or its widget is of another class.
  template <typename T>
  T* Control(int32_t ARow) const {
    return qobject_cast<T*>(C.GetControl(ARow));
  }

  TSettingsContainer C;
  int32_t Label, Edit, Beside, Button1, Button2, Check, Group, A, B, Single, IDs, Plain, Number,
      Align, Size, Page, Break, WithButton, List, Unused, Second, Far;
  std::vector<TEvent> Events;
};

// Building twice leaves the widget count unchanged, and filling the controls from the stored
// values neither reports nor marks any row changed.
TEST_F(SettingsContainerTest, BuildsOnceWithTheStoredValuesAndNoReports) {
  C.BuildControls();
  const int children = C.findChildren<QWidget*>().size();
  C.BuildControls();
  EXPECT_EQ(C.findChildren<QWidget*>().size(), children);
  EXPECT_EQ(C.GetControl(Unused), nullptr);
  EXPECT_EQ(C.GetControl(-1), nullptr);
  EXPECT_EQ(C.GetControl(Group), nullptr);  // a group has no control of its own
  ASSERT_NE(C.Rows()[Group].CaptionLabel, nullptr);
  EXPECT_EQ(Control<QLabel>(Label)->text(), "A label");
  EXPECT_EQ(Control<QLineEdit>(Edit)->text(), "5");
  EXPECT_EQ(qobject_cast<QLabel*>(C.Rows()[Edit].CaptionLabel)->text(), "Edit");
  // An edit beside its label is given a fixed width of 50.
  EXPECT_EQ(Control<QLineEdit>(Beside)->width(), 50);
  EXPECT_TRUE(Control<QRadioButton>(B)->isChecked());
  EXPECT_FALSE(Control<QRadioButton>(A)->isChecked());
  EXPECT_EQ(Control<TIDComboBox>(IDs)->SelectedIntId(), 2);
  EXPECT_EQ(C.Rows()[IDs].ValueInt, 2);  // apply takes the number from the list
  EXPECT_EQ(Control<TAdvancedComboBox>(Plain)->currentText(), "Two");
  EXPECT_EQ(Control<TNumberComboBox>(Number)->Value(), 4);
  // The stored "right" maps to alignment 1; the load test below maps "center" to 2.
  EXPECT_EQ(Control<TAlignmentComboBox>(Align)->Alignment(), 1);
  EXPECT_EQ(Control<TSizeTypeComboBox>(Size)->SizeTypeAsString(), "MB");
  EXPECT_EQ(Control<TCodePageComboBox>(Page)->CodePage(), 1252);
  // Options {1} switches on the auto-detect item only; the keep item stays hidden.
  EXPECT_TRUE(Control<TCodePageComboBox>(Page)->ShowItemAutoDetect());
  EXPECT_FALSE(Control<TCodePageComboBox>(Page)->ShowItemKeep());
  EXPECT_EQ(Control<TLineBreakComboBox>(Break)->LineBreakAsIsoString(), "lf");
  EXPECT_EQ(Control<TEditWithButton>(WithButton)->Value(), "x");
  EXPECT_EQ(Control<TVirtualListBox>(List)->count(), 3);
  // Two buttons in a row share one row panel.
  EXPECT_EQ(C.GetControl(Button1)->parentWidget(), C.GetControl(Button2)->parentWidget());
  EXPECT_TRUE(Events.empty());
  for (const auto& row : C.Rows()) EXPECT_FALSE(row.Changed);
  // Shows the built container so a screenshot of the layout can be saved.
  C.resize(420, 760);
  C.show();
  widget_test::SaveScreenshot(C, "settings_container");
}

// Each user change reports the row ID, its text and its number. Non-numeric text reports 0, as "y"
// does. A radio group reports under the group's own row, with the member's name and value, here
// "a" and 10.
TEST_F(SettingsContainerTest, ControlChangesReachTheRecordsAndTheEvents) {
  C.BuildControls();
  std::vector<int32_t> clicks;
  C.OnButtonClick = [&](int32_t AID) { clicks.push_back(AID); };
  Control<QLineEdit>(Edit)->setText("12");
  Control<QCheckBox>(Check)->click();
  Control<QRadioButton>(A)->click();
  Control<QRadioButton>(Single)->click();
  EXPECT_TRUE(Control<QRadioButton>(Single)->isChecked());
  // Single is not a member of Group, so checking it leaves A checked.
  EXPECT_TRUE(Control<QRadioButton>(A)->isChecked());  // groups stay apart from single buttons
  Control<TEditWithButton>(WithButton)->SetValue("y");
  QTest::mouseClick(qobject_cast<QAbstractButton*>(C.GetControl(Button2)), Qt::LeftButton);
  EXPECT_EQ(Events, (std::vector<TEvent>{{Edit, "12", 12},
                                         {Check, "1", 1},
                                         {Group, "a", 10},
                                         {Single, "1", 1},
                                         {WithButton, "y", 0}}));
  // A button row reports through OnButtonClick with its row ID, not as a value change.
  EXPECT_EQ(clicks, (std::vector<int32_t>{Button2}));
  EXPECT_EQ(C.Rows()[Group].ValueInt, 10);
  // B counts as changed because clicking A unchecked it.
  EXPECT_TRUE(C.Rows()[B].Changed);

  // The inactive second tab changes silently.
  Events.clear();
  // Far sits on the inactive Second tab. Its record still takes the new text, but no report is
  // sent.
  Control<QLineEdit>(Far)->setText("3");
  EXPECT_TRUE(Events.empty());
  EXPECT_EQ(C.Rows()[Far].Value, "3");
}

// Each tab reads its own section, named by its key. Mapped values are checked: ids=one selects ID
// 1, center gives 2 and utf-8 gives 65001. In the [second] section, active and open tick the
// header check box and show the content.
TEST_F(SettingsContainerTest, LoadAndResetWriteTheControlsSilently) {
  C.BuildControls();
  TDocINI ini;
  ini.SetText(
      "[rows]\nedit=77\ncheck=1\ngroup=a\nids=one\nnumber=8\nalign=center\ncodepage=utf-8\n"
      "order=r|p\n[second]\nactive=1\nopen=1\nfar=z\n");
  C.LoadFromINI(ini, false, false);
  EXPECT_EQ(Control<QLineEdit>(Edit)->text(), "77");
  EXPECT_TRUE(Control<QCheckBox>(Check)->isChecked());
  EXPECT_TRUE(Control<QRadioButton>(A)->isChecked());
  EXPECT_EQ(Control<TIDComboBox>(IDs)->SelectedIntId(), 1);
  EXPECT_EQ(Control<TNumberComboBox>(Number)->Value(), 8);
  EXPECT_EQ(Control<TAlignmentComboBox>(Align)->Alignment(), 2);
  EXPECT_EQ(Control<TCodePageComboBox>(Page)->CodePage(), 65001);
  TIntArray order;
  Control<TVirtualListBox>(List)->GetItemIntIDs(order);
  // Members take the row IDs List+1..List+3 in AddMember order (p, q, r). "r|p" puts r then p
  // first, and the unnamed q follows.
  EXPECT_EQ(order, (TIntArray{List + 3, List + 1, List + 2}));
  auto* second = C.TabControl(Second);
  EXPECT_TRUE(qobject_cast<QCheckBox*>(second->HeaderControl())->isChecked());
  EXPECT_FALSE(second->Content()->isHidden());
  EXPECT_EQ(Control<QLineEdit>(Far)->text(), "z");
  // A reset restores the declared defaults, which include Second being closed. Neither loading nor
  // resetting sends a report.
  C.ResetToDefaults();
  EXPECT_EQ(Control<QLineEdit>(Edit)->text(), "5");
  EXPECT_TRUE(Control<QRadioButton>(B)->isChecked());
  EXPECT_TRUE(second->Content()->isHidden());
  EXPECT_TRUE(Events.empty());
}

// With OpenWithCheckBox at its starting value, ticking the header check box both activates and
// opens the tab. After it is cleared, clicks only toggle activation, and every click reports the
// new state.
TEST_F(SettingsContainerTest, HeaderCheckBoxActivatesAndOpensItsTab) {
  C.BuildControls();
  std::vector<std::pair<int32_t, bool>> activations;
  C.OnTabActivationChange = [&](int32_t ATab, bool AOn) { activations.push_back({ATab, AOn}); };
  auto* check = qobject_cast<QCheckBox*>(C.TabControl(Second)->HeaderControl());
  ASSERT_NE(check, nullptr);
  check->click();
  EXPECT_TRUE(C.Tabs()[Second].Active);
  EXPECT_TRUE(C.Tabs()[Second].Open);
  C.OpenWithCheckBox = false;
  check->click();
  check->click();
  EXPECT_EQ(activations,
            (std::vector<std::pair<int32_t, bool>>{{Second, true}, {Second, false}, {Second, true}}));
}

// ParentKind 1 places a row inside the content of the preceding check panel, and 2 inside the
// preceding collapsible panel. A row left at its default, like after, stays outside both.
TEST(SettingsContainerPanels, PanelRowsHoldTheirRowsAndMemosEditTheirText) {
  widget_test::EnsureApp();
  TSettingsContainer c;
  c.AddTab("Panels", "panels", scTabTypeDefault, true, scStandardTabNone, 40);
  const int32_t check = c.AddRow(sckCheckPanel, "check", "0", "Check panel", 41);
  const int32_t memo = c.AddRow(sckMemo, "memo", "line");
  c.Row(memo)->ParentKind = 1;
  c.Row(memo)->Options = {80};
  const int32_t inCheck = c.AddRow(sckEdit, "incheck", "a");
  c.Row(inCheck)->ParentKind = 1;
  const int32_t fold = c.AddRow(sckCollapsiblePanel, "", "", "Fold");
  const int32_t inFold = c.AddRow(sckCheckBox, "infold", "1", "Inside");
  c.Row(inFold)->ParentKind = 2;
  const int32_t after = c.AddRow(sckEdit, "after", "");
  std::vector<TEvent> events;
  c.OnCustomTabValueChange = [&](int32_t AID, const std::string& AText, int32_t AInt, double) {
    events.push_back({AID, AText, AInt});
  };
  std::vector<std::string> edits;
  // The caption handed to EditLongText is built from GetText of the tab's number 40 and the
  // panel's number 41, giving "T40 - T41".
  c.GetText = [](int32_t AID) { return "T" + std::to_string(AID); };
  c.EditLongText = [&](int32_t AID, const std::string& ACaption, const std::string& AText,
                       const std::string&, int32_t) {
    edits.push_back(std::to_string(AID) + "|" + ACaption + "|" + AText);
  };
  c.BuildControls();
  auto* panel = qobject_cast<TCheckPanel*>(c.GetControl(check));
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->GetContent()->isAncestorOf(c.GetControl(inCheck)));
  EXPECT_TRUE(panel->GetContent()->isAncestorOf(c.GetControl(memo)));
  auto* folder = qobject_cast<TCollapsiblePanel*>(c.GetControl(fold));
  ASSERT_NE(folder, nullptr);
  EXPECT_TRUE(folder->GetContent()->isAncestorOf(c.GetControl(inFold)));
  EXPECT_FALSE(folder->GetContent()->isAncestorOf(c.GetControl(after)));
  // The panel starts closed because its stored value is "0".
  EXPECT_FALSE(panel->Open());
  EXPECT_TRUE(qobject_cast<QCheckBox*>(c.GetControl(inFold))->isChecked());

  // Ticking opens the panel as well; it is one change.
  panel->SetChecked(true);
  EXPECT_EQ(events, (std::vector<TEvent>{{check, "1", 1}}));
  auto* editor = qobject_cast<TAdvancedMemo*>(c.GetControl(memo));
  ASSERT_NE(editor, nullptr);
  editor->setPlainText("12");
  EXPECT_EQ(events.back(), (TEvent{memo, "12", 12}));
  auto* expandable = qobject_cast<TExpandablePanel*>(editor->parentWidget());
  ASSERT_NE(expandable, nullptr);
  // The memo's first option, 80, sets the height of its expandable panel.
  EXPECT_EQ(expandable->PanelHeight(), 80);
  ASSERT_TRUE(expandable->OnButtonPlusClick);
  // The plus button passes the memo's row ID, the caption and the memo's current text to
  // EditLongText.
  expandable->OnButtonPlusClick(expandable);
  EXPECT_EQ(edits, (std::vector<std::string>{std::to_string(memo) + "|T40 - T41|12"}));
  const size_t reported = events.size();
  // SetLongText carries the edited text back into the memo.
  c.SetLongText(memo, "long\ntext");
  EXPECT_EQ(editor->toPlainText(), "long\ntext");
  EXPECT_EQ(events.size(), reported);  // the dialog's answer reports nothing
}

// The column label keeps its tab-separated caption as given, and a multi-label puts the row
// caption on its left part only. The date-time edit reports when editing is done, with the compact
// text, number 0 and a real day count. SaveToINI writes that text under the tab's key.
TEST(SettingsContainerLabels, ColumnAndMultiLabelsAndTheDateTimeEdit) {
  widget_test::EnsureApp();
  TSettingsContainer c;
  c.AddTab("Labels", "labels", scTabTypeDefault, true);
  const int32_t columns = c.AddRow(sckColumnLabel, "", "", "Name:\tValue");
  const int32_t multi = c.AddRow(sckEditMultiLabel, "multi", "7", "Left caption");
  const int32_t when = c.AddRow(sckDateTimeEditCaption, "when", "20240229133005", "When");
  std::vector<TEvent> events;
  std::vector<double> reals;
  c.OnCustomTabValueChange = [&](int32_t AID, const std::string& AText, int32_t AInt,
                                 double AReal) {
    events.push_back({AID, AText, AInt});
    reals.push_back(AReal);
  };
  c.BuildControls();
  EXPECT_EQ(qobject_cast<TColumnLabel*>(c.GetControl(columns))->Caption(), "Name:\tValue");
  auto* label = qobject_cast<TMultiLabel*>(c.Rows()[multi].CaptionLabel);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->CaptionLeft(), "Left caption");
  EXPECT_EQ(label->CaptionCenter(), "");
  EXPECT_EQ(label->CaptionRight(), "");
  EXPECT_EQ(qobject_cast<QLineEdit*>(c.GetControl(multi))->text(), "7");
  auto* edit = qobject_cast<TDateTimeEdit*>(c.GetControl(when));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(), "20240229133005");
  edit->SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator("20250101000000");
  edit->EditingDone();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), (TEvent{when, "20250101000000", 0}));
  EXPECT_GT(reals.back(), 45000.0);  // a day count after 1899-12-30
  TDocINI ini;
  c.SaveToINI(ini, false);
  EXPECT_EQ(ini.ReadString("labels", "when", ""), "20250101000000");

  // A look at three tabs of many kinds, open and closed.
  TSettingsContainer three;
  three.ShowOptionButtons = false;
  three.AddTab("Output", "output", scTabTypeCheckBox, true);
  three.AddRow(sckColumnLabel, "", "", "Format:\tPNG");
  three.AddRow(sckEditMultiLabel, "name", "%name%", "File name");
  three.AddRow(sckCheckBox, "open", "1", "Open the file after creating it");
  const int32_t group = three.AddRow(sckRadioGroup, "size", "a", "Size", 1);
  three.AddMember(group, "a", "Actual size", 0);
  three.AddMember(group, "b", "Fit to page", 1);
  three.AddRow(sckAlignmentComboBox, "align", "center", "Alignment");
  three.AddTab("Dates", "dates", scTabTypeDefault, true);
  three.AddRow(sckDateTimeEditCaption, "from", "20240101080000", "From");
  three.AddRow(sckLineBreakComboBox, "breaks", "lf", "Line breaks");
  const int32_t panel = three.AddRow(sckCheckPanel, "extra", "1", "Extra text");
  const int32_t memo = three.AddRow(sckMemo, "text", "Line one\nLine two");
  three.Row(memo)->ParentKind = 1;
  three.Row(memo)->Options = {70};
  (void)panel;
  three.AddRow(sckButton, "", "", "Apply");
  three.AddRow(sckButton, "", "", "Reset");
  three.AddTab("Closed", "closed", scTabTypeCheckBox, false);
  three.AddRow(sckEdit, "hidden", "");
  three.BuildControls();
  three.resize(460, 640);
  three.show();
  QTest::qWait(50);
  widget_test::SaveScreenshot(three, "settings_container_three_tabs");
}

// Each kind reaches its own builder: the control it makes, named after its row,
// and the caption above or beside it. Members of list views and list boxes
// build nothing of their own.
TEST(SettingsContainerKinds, EveryKindBuildsItsControlAndCaption) {
  widget_test::EnsureApp();
  struct TCase {
    uint32_t Kind;
    const char* Control;  // class name; nullptr: none
    const char* Caption;
  };
  const TCase cases[] = {
      {sckLabel, "QLabel", nullptr},
      {sckLabelAlike, "QLabel", nullptr},
      {sckColumnLabel, "TColumnLabel", nullptr},
      {sckHTMLText, "THTMLPanel", nullptr},
      {sckCheckPanel, "TCheckPanel", nullptr},
      {sckCollapsiblePanel, "TCollapsiblePanel", nullptr},
      {sckEdit, "QLineEdit", nullptr},
      {sckEditCaption, "QLineEdit", "QLabel"},
      {sckEditBesideLabel, "QLineEdit", "QLabel"},
      {sckEditMultiLabel, "QLineEdit", "TMultiLabel"},
      {sckButton, "TPaddingButton", nullptr},
      {sckMemo, "TAdvancedMemo", nullptr},
      {sckMemoCaption, "TAdvancedMemo", "QLabel"},
      {sckCheckBox, "QCheckBox", nullptr},
      {sckRadioButton, "QRadioButton", nullptr},
      {sckRadioGroup, nullptr, "QLabel"},
      {sckIDComboBox, "TIDComboBox", nullptr},
      {sckIDComboBoxCaption, "TIDComboBox", "QLabel"},
      {sckComboBox, "TAdvancedComboBox", "QLabel"},
      {sckNumberComboBox, "TNumberComboBox", nullptr},
      {sckNumberComboBoxCaption, "TNumberComboBox", "QLabel"},
      {sckFileFormatComboBox, "TFileFormatComboBox", nullptr},
      {sckFileFormatComboBoxCaption, "TFileFormatComboBox", "QLabel"},
      {sckAlignmentComboBox, "TAlignmentComboBox", "QLabel"},
      {sckSizeTypeComboBox, "TSizeTypeComboBox", "QLabel"},
      {sckCodePageComboBox, "TCodePageComboBox", "QLabel"},
      {sckLineBreakComboBox, "TLineBreakComboBox", "QLabel"},
      {sckAdvancedLineBreakComboBox, "TAdvancedLineBreakComboBox", "QLabel"},
      {sckCSVParamComboBox, "TCSVParamComboBox", "QLabel"},
      {sckDateTimeEdit, "TDateTimeEdit", nullptr},
      {sckDateTimeEditCaption, "TDateTimeEdit", "QLabel"},
      {sckEditWithButton, "TEditWithButton", "QLabel"},
      {sckListView, "TVirtualListView", nullptr},
      {sckListToolbar, "TRawPanel", nullptr},
      {sckListBox, "TVirtualListBox", nullptr},
      {sckListBoxAlike, "TVirtualListBox", nullptr},
  };
  TSettingsContainer c;
  c.AddTab("Kinds", "kinds", scTabTypeDefault, true);
  std::vector<std::pair<int32_t, const TCase*>> rows;
  std::vector<int32_t> members;
  for (const TCase& k : cases) {
    // Every row gets the key "k" followed by its kind number and the stored value "1". The radio
    // group's member is recorded with a null case, and list-type rows get one member each.
    const int32_t row = c.AddRow(k.Kind, "k" + std::to_string(k.Kind), "1", "Caption", 5);
    rows.emplace_back(row, &k);
    if (k.Kind == sckRadioGroup) rows.emplace_back(c.AddMember(row, "a", "A", 1), nullptr);
    if (k.Kind == sckListView || k.Kind == sckListBox || k.Kind == sckListBoxAlike)
      members.push_back(c.AddMember(row, "m", "M"));
  }
  c.BuildControls();
  for (const auto& [row, k] : rows) {
    const TSettingsContainerControl& rec = c.Rows()[row];
    if (!k) {  // the radio group's member
      EXPECT_STREQ(rec.Control->metaObject()->className(), "QRadioButton");
      continue;
    }
    SCOPED_TRACE(k->Kind);
    if (k->Control) {
      ASSERT_NE(rec.Control, nullptr);
      EXPECT_STREQ(rec.Control->metaObject()->className(), k->Control);
      const QString name = QStringLiteral("r%1").arg(row);
      // Widget names are "r" plus the row index. An edit beside its label takes an extra "_edit"
      // suffix.
      EXPECT_EQ(rec.Control->objectName(), k->Kind == sckEditBesideLabel ? name + "_edit" : name);
    } else {
      EXPECT_EQ(rec.Control, nullptr);
    }
    if (k->Caption)
      EXPECT_STREQ(rec.CaptionLabel ? rec.CaptionLabel->metaObject()->className() : "", k->Caption);
    else
      EXPECT_EQ(rec.CaptionLabel, nullptr);
  }
  // Members of list views and list boxes have no widget of their own.
  for (int32_t m : members) EXPECT_EQ(c.Rows()[m].Control, nullptr);
}

// Group heads are entries in Tabs() alongside the tabs that follow them.
TEST(SettingsContainerMenu, TheMenuItemOpensActiveGroupsOrClosesAll) {
  widget_test::EnsureApp();
  TSettingsContainer c;
  const int32_t head1 = c.AddGroupHead("One", "one");
  const int32_t a = c.AddTab("A", "a", scTabTypeCheckBox, false);
  const int32_t head2 = c.AddGroupHead("Two", "two");
  c.AddTab("B", "b", scTabTypeCheckBox, false);
  c.BuildControls();
  QAction item;
  c.SetMenuItem(&item);
  c.SetTabActive(a, true);
  // With tab a active, the first trigger opens only head1, whose group holds an active tab, and
  // checks the action. The second trigger closes every tab and unchecks it.
  item.trigger();
  EXPECT_TRUE(c.Tabs()[head1].Open);
  EXPECT_FALSE(c.Tabs()[head2].Open);
  EXPECT_TRUE(item.isChecked());
  item.trigger();
  EXPECT_FALSE(c.AnyTabOpen());
  EXPECT_FALSE(item.isChecked());
}

// Forty labels in a box 200 high give a scroll range above 100. The event goes to a label, not to
// the scroll area, so the container has to pass it on.
TEST(SettingsContainerWheel, ATurnOverARowScrollsTheBoxByATenth) {
  widget_test::EnsureApp();
  TSettingsContainer c;
  c.resize(300, 200);
  c.AddTab("Rows", "rows", scTabTypeDefault, true);
  std::vector<int32_t> labels;
  for (int i = 0; i < 40; ++i) labels.push_back(c.AddRow(sckLabel, "", "", "Line"));
  c.BuildControls();
  c.show();
  QScrollBar* bar = c.ScrollBox()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 100);
  bar->setValue(100);
  QWidget* label = c.GetControl(labels[5]);
  const auto turn = [&](int ADelta) {
    QWheelEvent wheel(QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)), QPoint(),
                      QPoint(0, ADelta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(label, &wheel);
  };
  // The step is the delta divided by ten, and a positive delta scrolls up. 120 takes 100 to 88, 5
  // truncates to no movement, and -240 takes 88 to 112.
  turn(120);
  EXPECT_EQ(bar->value(), 88);
  turn(5);
  EXPECT_EQ(bar->value(), 88);
  turn(-240);
  EXPECT_EQ(bar->value(), 112);
}

}  // namespace

namespace {

// RegisterSettingsContainer hooks the container into the settings object under "container".
// BuildContainers then builds it, and saving, resetting and loading reach both the edit's text and
// the tab's active flag.
TEST(SettingsContainerBinding, TheSettingsObjectBuildsSavesLoadsAndResetsIt) {
  widget_test::EnsureApp();
  TTempFolder folder;
  TSettingsObj settings;
  TSettingsContainer c;
  c.AddTab("Rows", "rows", scTabTypeCheckBox, false);
  const int32_t edit = c.AddRow(sckEdit, "edit", "1");
  RegisterSettingsContainer(settings, &c, "container");
  settings.BuildContainers();
  ASSERT_TRUE(c.Built());
  qobject_cast<QLineEdit*>(c.GetControl(edit))->setText("2");
  c.SetTabActive(0, true);
  const std::string path = folder / "settings.ini";
  ASSERT_TRUE(settings.SaveToFile(kSettingsLocationPath, path, false));
  settings.ResetToDefaults();
  EXPECT_EQ(qobject_cast<QLineEdit*>(c.GetControl(edit))->text(), "1");
  EXPECT_FALSE(c.Tabs()[0].Active);
  ASSERT_TRUE(settings.LoadFromFile(path, false));
  EXPECT_EQ(qobject_cast<QLineEdit*>(c.GetControl(edit))->text(), "2");
  EXPECT_TRUE(c.Tabs()[0].Active);
}

}  // namespace
