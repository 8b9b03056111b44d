/*
 * Tests the combo boxes that keep a string ID and an int ID with each item. TIDComboBox holds
 * these records beside the Qt items and keeps them in step through sorting, deleting and renaming.
 * A user pick raises OnSelectionChange and then OnChange, while selecting by ID from code is
 * silent. TIDComboBoxWithEdit pairs a list with an edit that is shown for items whose string ID is
 * a prefix completed by typed text. The line-break and CSV boxes build their lists from show flags
 * and caption functions, and TFileFormatComboBox fills a list of extensions from a profile.
 */
#include "components/IDComboBoxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <string>
#include <vector>

#include "common/WidgetTestApp.h"
#include "texts/KelmLangTexts.h"

namespace {

class IDComboBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { widget_test::EnsureApp(); }
};

// Records the events of a combo box in the order they come.
struct TEventLog {
  std::vector<std::string> Events;
  void Attach(TIDComboBox& ABox) {
    // Logs the string and int ID each selection event carries, so tests can compare exact event
    // sequences.
    ABox.OnSelectionChange = [this](QObject*, const std::string& AStr, int32_t AInt) {
      Events.push_back("select " + AStr + " " + std::to_string(AInt));
    };
    ABox.OnChange = [this](TIDComboBox*) { Events.push_back("change"); };
  }
};

// Reads the texts the Qt list itself shows, to check that the records follow the shown order.
std::vector<std::string> ShownItems(const QComboBox& ABox) {
  std::vector<std::string> items;
  for (int i = 0; i < ABox.count(); ++i) items.push_back(ABox.itemText(i).toStdString());
  return items;
}

void FillABC(TIDComboBox& ABox) {
  // The items are added out of order: index 0 is b (2), 1 is a (1) and 2 is C (3). Later index and
  // ID checks rely on this.
  ABox.AddItem("b", "idb", 2);
  ABox.AddItem("a", "ida", 1);
  ABox.AddItem("C", "idc", 3);
}

TEST_F(IDComboBoxTest, NewBoxAndAddingSelectNothing) {
  TIDComboBox box;
  EXPECT_EQ(box.Count(), 0);
  // -1 and NoValueMarker are the two IDs' values for "nothing selected".
  EXPECT_EQ(box.SelectedIntId(), -1);
  EXPECT_EQ(box.SelectedStrId(), NoValueMarker);
  EXPECT_EQ(box.SelectFirstItem(), -1);
  EXPECT_TRUE(box.AllowEditing());
  EXPECT_EQ(box.maxVisibleItems(), 16);
  TEventLog log;
  log.Attach(box);
  FillABC(box);
  // Adding items leaves currentIndex at -1 and raises no event.
  EXPECT_EQ(box.currentIndex(), -1);
  EXPECT_EQ(box.SelectedIntId(), -1);
  EXPECT_EQ(box.GetItemIntId(1), 1);
  // Index 3 is past the three items. Lookups out of range give -1, or an empty caption.
  EXPECT_EQ(box.GetItemIntId(3), -1);
  EXPECT_EQ(box.GetItemCaption(-1), "");
  EXPECT_TRUE(log.Events.empty());
}

TEST_F(IDComboBoxTest, SortingKeepsRecordsWithTheirItemsAndTheSelection) {
  TIDComboBox box;
  FillABC(box);
  box.AddItem("\xC3\xA0z", "idaz", 4);  // "àz" sorts as "AZ"
  box.SetSelectedIntId(2);
  box.SetSorted(true);
  // Sorting ignores case, so C comes after b.
  EXPECT_EQ(ShownItems(box), (std::vector<std::string>{"a", "\xC3\xA0z", "b", "C"}));
  EXPECT_EQ(box.GetItemIntId(0), 1);
  EXPECT_EQ(box.GetItemIntId(1), 4);
  EXPECT_EQ(box.IndexOfStrId("idc"), 3);
  // The selected b moved from index 0 to 2 and stays selected.
  EXPECT_EQ(box.currentIndex(), 2);
  EXPECT_EQ(box.SelectedIntId(), 2);
  EXPECT_EQ(box.SelectedStrId(), "idb");
  EXPECT_TRUE(box.Sorted());
}

// Captions whose keys are equal ("E" without accent) keep the order the
// quicksort's middle pivot gives them, not their order of adding.
TEST_F(IDComboBoxTest, EqualKeysTakeTheQuicksortsOrder) {
  TIDComboBox box;
  const std::vector<std::string> captions = {"\xC3\xA9", "b", "\xC3\x89", "a", "e", "\xC3\x8A", "c"};
  for (size_t i = 0; i < captions.size(); ++i)
    box.AddItem(captions[i], "id" + std::to_string(i), static_cast<int32_t>(i));
  box.SortItems();
  EXPECT_EQ(ShownItems(box), (std::vector<std::string>{"a", "b", "c", "\xC3\x8A", "e",
                                                       "\xC3\x89", "\xC3\xA9"}));
  // Each record's int ID is its caption's index in captions, so this shows every record moved with
  // its own item.
  for (int32_t i = 0; i < box.Count(); ++i)
    EXPECT_EQ(captions[static_cast<size_t>(box.GetItemIntId(i))], box.GetItemCaption(i));
}

TEST_F(IDComboBoxTest, LanguageRefreshByTheOwnerKeepsIdsAndSelection) {
  TIDComboBox box;
  box.AddItem("Literal", "lit", 10);
  box.AddItemByTextID(2, "two", 20);
  box.AddItemByTextID(1, "one", 30);
  // An item added by text number shows no text until the owner sets one, and its stored caption
  // stays empty.
  EXPECT_EQ(box.itemText(1), "");
  EXPECT_EQ(box.GetItemTextID(1), 2);
  EXPECT_EQ(box.GetItemCaption(1), "");
  // -1 marks an item that was added with a literal caption.
  EXPECT_EQ(box.GetItemTextID(0), -1);
  box.SetSelectedStrId("two");
  // The owner's refresh: text numbers take their entries, then the list is sorted.
  const std::vector<std::string> texts = {"zero", "Beta", "Alpha"};
  for (int32_t i = 0; i < box.Count(); ++i) {
    const int32_t number = box.GetItemTextID(i);
    // Text-numbered items take the table entry, and literal ones their stored caption: "two" (text
    // 2) becomes Alpha, "one" (text 1) becomes Beta.
    box.setItemText(i, QString::fromStdString(number < 0 ? box.GetItemCaption(i) : texts[number]));
  }
  box.SetSorted(true);
  EXPECT_EQ(ShownItems(box), (std::vector<std::string>{"Alpha", "Beta", "Literal"}));
  EXPECT_EQ(box.GetItemIntId(0), 20);
  EXPECT_EQ(box.GetItemTextID(0), 2);
  EXPECT_EQ(box.GetItemIntId(1), 30);
  EXPECT_EQ(box.GetItemCaption(2), "Literal");
  EXPECT_EQ(box.currentIndex(), 0);
  EXPECT_EQ(box.SelectedIntId(), 20);
  // The selection followed "two" to index 0 and kept its IDs.
  EXPECT_EQ(box.SelectedStrId(), "two");
  EXPECT_EQ(box.currentText(), "Alpha");
}

TEST_F(IDComboBoxTest, SelectingByIdIsSilentAndIgnoresUnknownAndUnchangedIds) {
  TIDComboBox box;
  TEventLog log;
  log.Attach(box);
  FillABC(box);
  box.SetSelectedIntId(1);
  EXPECT_EQ(box.currentIndex(), 1);
  EXPECT_EQ(box.SelectedStrId(), "ida");
  // An unknown ID changes nothing.
  box.SetSelectedIntId(99);
  EXPECT_EQ(box.SelectedIntId(), 1);
  EXPECT_EQ(box.currentIndex(), 1);
  box.setCurrentIndex(0);  // moved by other means: the unchanged ID still does nothing
  box.SetSelectedIntId(1);
  EXPECT_EQ(box.currentIndex(), 0);
  box.SetSelectedStrId("idc");
  EXPECT_EQ(box.SelectedIntId(), 3);
  EXPECT_EQ(box.currentIndex(), 2);
  box.SetSelectedStrId("IDA");  // exact compare
  EXPECT_EQ(box.SelectedIntId(), 3);
  // Returns 2, the int ID of item 0 (b), rather than an index.
  EXPECT_EQ(box.SelectFirstItem(), 2);
  EXPECT_TRUE(log.Events.empty());
}

TEST_F(IDComboBoxTest, DeletingKeepsTheChoiceUnlessTheChosenItemGoes) {
  // Each case fills b, a, C (IDs 2, 1, 3) and selects by int ID; -1 matches no item, so it leaves
  // nothing selected. The log is attached only after that, so only the deletion's events are
  // recorded. When the selected item goes, the item that moves into its index is selected, or the
  // one before it if it was last, with a selection event and a change. Otherwise the same item
  // stays selected at its new index.
  struct Case {
    const char* name;
    int selectIntId;  // -1: nothing selected
    int deleteIndex;
    bool result;
    int index;
    int intId;
    std::vector<std::string> events;
  } cases[] = {
      {"selected last goes", 3, 2, true, 1, 1, {"select ida 1", "change"}},
      {"selected middle goes", 1, 1, true, 1, 3, {"select idc 3", "change"}},
      {"another before it goes", 3, 0, true, 1, 3, {}},
      {"another after it goes", 2, 2, true, 0, 2, {}},
      {"nothing selected", -1, 1, true, -1, -1, {}},
      {"out of range", 2, 5, false, 0, 2, {}},
      {"negative", 2, -1, false, 0, 2, {}},
  };
  for (const Case& c : cases) {
    TIDComboBox box;
    FillABC(box);
    box.SetSelectedIntId(c.selectIntId);
    TEventLog log;
    log.Attach(box);
    EXPECT_EQ(box.DeleteItem(c.deleteIndex), c.result) << c.name;
    EXPECT_EQ(box.currentIndex(), c.index) << c.name;
    EXPECT_EQ(box.SelectedIntId(), c.intId) << c.name;
    EXPECT_EQ(log.Events, c.events) << c.name;
  }
}

TEST_F(IDComboBoxTest, DeletingTheOnlyItemClearsTheIdsSoTheyCanBeSetAgain) {
  TIDComboBox box;
  box.AddItem("x", "idx", 7);
  box.SetSelectedIntId(7);
  TEventLog log;
  log.Attach(box);
  // Deleting the only item clears the selection without any event.
  EXPECT_TRUE(box.DeleteItem(0));
  EXPECT_EQ(box.SelectedIntId(), -1);
  EXPECT_EQ(box.SelectedStrId(), NoValueMarker);
  EXPECT_TRUE(log.Events.empty());
  box.AddItem("x", "idx", 7);
  // The stored IDs were reset, so selecting 7 again is not dismissed as unchanged.
  box.SetSelectedIntId(7);
  EXPECT_EQ(box.currentIndex(), 0);
  EXPECT_EQ(box.SelectedStrId(), "idx");
}

TEST_F(IDComboBoxTest, DeleteByIdsRemovesEveryExactMatch) {
  TIDComboBox box;
  FillABC(box);
  box.AddItem("b again", "idb", 2);
  box.AddItem("b other case", "IDB", 2);
  // Both items whose IDs are exactly "idb" and 2 go; "IDB" differs in case and stays.
  EXPECT_TRUE(box.DeleteItemByIDs("idb", 2));
  EXPECT_EQ(ShownItems(box), (std::vector<std::string>{"a", "C", "b other case"}));
  EXPECT_FALSE(box.DeleteItemByIDs("idb", 2));
  // The IDs must match as a pair, and "ida" belongs to 1, not 3.
  EXPECT_FALSE(box.DeleteItemByIDs("ida", 3));
}

TEST_F(IDComboBoxTest, SetItemStrIdAndTextRenamesAndUpdatesTheShownSelection) {
  TIDComboBox box;
  FillABC(box);
  box.SetSelectedIntId(1);
  // Renaming changes both the shown text and the string ID. Index 9 is out of range and is
  // ignored.
  box.SetItemStrIdAndText(1, "renamed");
  box.SetItemStrIdAndText(9, "ignored");
  EXPECT_EQ(box.itemText(1), "renamed");
  EXPECT_EQ(box.IndexOfStrId("renamed"), 1);
  // The selected item's new text shows at once.
  EXPECT_EQ(box.currentText(), "renamed");
  EXPECT_EQ(box.IndexOfIds(1, "renamed"), 1);
  EXPECT_EQ(box.IndexOfIds(2, "renamed"), -1);
}

TEST_F(IDComboBoxTest, UserPickRaisesSelectionBeforeChangeOnlyWhenTheIndexChanges) {
  for (bool editable : {true, false}) {
    TIDComboBox box;
    box.SetAllowEditing(editable);
    EXPECT_EQ(box.AllowEditing(), editable);
    FillABC(box);
    TEventLog log;
    log.Attach(box);
    // Down from no selection moves to index 0, b, and logs the selection before the change.
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(log.Events, (std::vector<std::string>{"select idb 2", "change"})) << editable;
    EXPECT_EQ(box.SelectedIntId(), 2);
    // The item already shown picked again is no change.
    log.Events.clear();
    // Emitting activated for the item already current raises nothing, because the index did not
    // change.
    emit box.activated(0);
    EXPECT_TRUE(log.Events.empty());
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(log.Events, (std::vector<std::string>{"select ida 1", "change"}));
  }
}

TEST_F(IDComboBoxTest, TypedTextChangesNoIdAndAddsNoItem) {
  TIDComboBox box;
  FillABC(box);
  box.SetSelectedIntId(3);
  TEventLog log;
  log.Attach(box);
  // Typing into the editable box and pressing Return neither adds an item nor changes the IDs.
  QTest::keyClicks(box.lineEdit(), "typed");
  QTest::keyClick(box.lineEdit(), Qt::Key_Return);
  EXPECT_EQ(box.count(), 3);
  EXPECT_EQ(box.SelectedIntId(), 3);
  EXPECT_TRUE(log.Events.empty());

  // Nor is a typed letter completed to a caption.
  box.AddItem("delta", "idd", 4);
  box.show();
  box.lineEdit()->clear();
  QFocusEvent focusIn(QEvent::FocusIn);  // as when the user clicks into the box
  QApplication::sendEvent(box.lineEdit(), &focusIn);
  QTest::keyClicks(box.lineEdit(), "d");
  // The box offers no completion, so "d" stays "d" though "delta" starts with it.
  EXPECT_EQ(box.currentText(), "d");
}

TEST_F(IDComboBoxTest, ClearItemsResetsTheIds) {
  TIDComboBox box;
  FillABC(box);
  box.SetSelectedIntId(2);
  // Clears both the records and the Qt items.
  box.ClearItems();
  EXPECT_EQ(box.Count(), 0);
  EXPECT_EQ(box.count(), 0);
  EXPECT_EQ(box.SelectedIntId(), -1);
  EXPECT_EQ(box.SelectedStrId(), NoValueMarker);
}

// ---- with edit ----

struct TWithEditFixture {
  TIDComboBoxWithEdit box;
  int changes = 0;
  TWithEditFixture() {
    // The last argument gives an item its edit: "customstr-" is completed by typed text, and
    // "comma" is used whole.
    box.AddItem("Comma", "comma", 11, false);
    box.AddItem("Custom:", "customstr-", 30, true);
    box.OnChange = [this](TIDComboBoxWithEdit*) { ++changes; };
  }
  // Sets the index and then emits activated, as a user pick of the list does.
  void Pick(int AIndex) {
    box.List()->setCurrentIndex(AIndex);
    emit box.List()->activated(AIndex);
  }
};

TEST_F(IDComboBoxTest, WithEditCompletesThePrefixAndRemembersTypedTextPerItem) {
  TWithEditFixture f;
  f.box.show();
  EXPECT_EQ(f.box.SelectedIntId(), -1);
  f.Pick(1);
  EXPECT_TRUE(f.box.Edit()->isVisible());
  EXPECT_EQ(f.box.Edit()->text(), "");
  EXPECT_EQ(f.box.SelectedStrId(), "customstr-");
  EXPECT_EQ(f.changes, 1);
  // Each typed character counts as a change, so ";x" raises two: 1 + 2 = 3. The string ID is the
  // prefix followed by the edit text.
  QTest::keyClicks(f.box.Edit(), ";x");
  EXPECT_EQ(f.box.SelectedStrId(), "customstr-;x");
  EXPECT_EQ(f.changes, 3);
  f.Pick(0);
  EXPECT_FALSE(f.box.Edit()->isVisible());
  EXPECT_EQ(f.box.SelectedStrId(), "comma");
  EXPECT_EQ(f.box.SelectedIntId(), 11);
  f.Pick(1);
  // The text typed for this item comes back when it is picked again; the two picks bring the count
  // to 5.
  EXPECT_EQ(f.box.Edit()->text(), ";x");
  EXPECT_EQ(f.box.SelectedStrId(), "customstr-;x");
  EXPECT_EQ(f.changes, 5);
  emit f.box.List()->activated(1);  // the same item again
  EXPECT_EQ(f.changes, 5);
}

TEST_F(IDComboBoxTest, WithEditSelectsByStrIdIgnoringCaseAndKeepsTheLoadedValue) {
  TWithEditFixture f;
  f.box.show();
  // The prefix matches without regard to case, and the rest, "abc", goes into the edit.
  f.box.SetSelectedStrId("CUSTOMSTR-abc");
  EXPECT_EQ(f.box.List()->currentIndex(), 1);
  EXPECT_EQ(f.box.SelectedIntId(), 30);
  // Until the user picks again, the string ID is the loaded value as given. The pick below
  // rebuilds it from the item's own prefix.
  EXPECT_EQ(f.box.SelectedStrId(), "CUSTOMSTR-abc");
  EXPECT_TRUE(f.box.Edit()->isVisible());
  EXPECT_EQ(f.box.Edit()->text(), "abc");
  // Switching away and back keeps the loaded value.
  f.box.SetSelectedIntId(11);
  EXPECT_FALSE(f.box.Edit()->isVisible());
  f.Pick(1);
  EXPECT_EQ(f.box.Edit()->text(), "abc");
  EXPECT_EQ(f.box.SelectedStrId(), "customstr-abc");
  EXPECT_EQ(f.changes, 1);  // only the pick

  TWithEditFixture strict;
  strict.box.CaseSensitiveStrIds = true;
  strict.box.SetSelectedStrId("CUSTOMSTR-abc");
  // With CaseSensitiveStrIds set, the upper-case value matches no prefix, so nothing is selected.
  EXPECT_EQ(strict.box.SelectedIntId(), -1);
  EXPECT_EQ(strict.box.List()->currentIndex(), -1);
  EXPECT_EQ(strict.box.IndexOfStrId("COMMA"), -1);
  // Items with an edit match by prefix, and the others by their whole string ID.
  EXPECT_EQ(strict.box.IndexOfStrId("customstr-"), 1);
  EXPECT_EQ(f.box.IndexOfStrId("Comma"), 0);
  EXPECT_EQ(f.box.IndexOfStrId("comma2"), -1);  // no edit: whole text
  // 11 belongs to comma, so pairing it with a custom string finds nothing.
  EXPECT_EQ(f.box.IndexOfIds(11, "customstr-z"), -1);
}

TEST_F(IDComboBoxTest, WithEditSelectingByIntIdShowsTheItemsEdit) {
  TWithEditFixture f;
  f.box.show();
  f.box.SetSelectedIntId(30);
  EXPECT_TRUE(f.box.Edit()->isVisible());
  EXPECT_EQ(f.box.SelectedStrId(), "customstr-");
  QTest::keyClicks(f.box.Edit(), "q");
  f.box.SetSelectedIntId(11);
  EXPECT_FALSE(f.box.Edit()->isVisible());
  // Selecting by int ID from code raises no change, and it brings back the text typed earlier.
  f.box.SetSelectedIntId(30);
  EXPECT_EQ(f.box.Edit()->text(), "q");
  EXPECT_EQ(f.box.SelectedStrId(), "customstr-q");
  EXPECT_EQ(f.changes, 1);  // the typed letter only
}

TEST_F(IDComboBoxTest, WithEditControlSpacingSeparatesListAndEdit) {
  TWithEditFixture f;
  f.box.show();
  f.box.SetSelectedIntId(30);
  f.box.SetControlSpacing(8);
  // QRect::bottom is one less than top plus height, hence the + 1 when the gap is measured.
  EXPECT_EQ(f.box.Edit()->y() - f.box.List()->geometry().bottom() - 1, 8);
  EXPECT_GE(f.box.height(), f.box.Edit()->geometry().bottom() + 1);
}

// ---- line-break and CSV choices ----

struct TRow {
  int32_t id;
  std::string key;
  std::string caption;
};

// The IDs and keys as the list holds them, found back through the ID lookups.
template <typename TBox>
void ExpectRows(TBox& ABox, const std::vector<TRow>& AExpected) {
  // Each row must be found at its own index both by int ID and by ID pair, and it must show the
  // expected caption.
  ASSERT_EQ(ABox.Count(), static_cast<int32_t>(AExpected.size()));
  for (int i = 0; i < ABox.Count(); ++i) {
    EXPECT_EQ(ABox.IndexOfIntId(AExpected[i].id), i) << AExpected[i].key;
    EXPECT_EQ(ABox.IndexOfIds(AExpected[i].id, AExpected[i].key), i) << AExpected[i].key;
    EXPECT_EQ(ABox.List()->itemText(i).toStdString(), AExpected[i].caption) << AExpected[i].key;
  }
}

TEST_F(IDComboBoxTest, LineBreakChoiceListsTheKindsAndStartsAtLF) {
  TAdvancedLineBreakComboBox box;
  ASSERT_EQ(box.Count(), 9);
  // A new box starts on LF at index 0.
  EXPECT_EQ(box.SelectedIntId(), 10);
  EXPECT_EQ(box.SelectedStrId(), "lf");
  EXPECT_EQ(box.List()->currentIndex(), 0);
  // The visible rows match the nine items, and after the refill below they match the ten.
  EXPECT_EQ(box.List()->maxVisibleItems(), 9);
  const int32_t ids[] = {10, 1310, 13, 21, 12, 85, 2028, 2029, 11};
  const char* keys[] = {"lf", "crlf", "cr", "nl", "ff", "nel", "ls", "ps", "vt"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(box.IndexOfIds(ids[i], keys[i]), i) << keys[i];

  int changes = 0;
  box.OnChange = [&](TIDComboBoxWithEdit*) { ++changes; };
  // This user pick is the one change counted; the refill, and the selection it clears, raise none.
  emit box.List()->activated(2);
  // The flags choose which kinds are listed, and after the refill nothing is selected.
  box.SetShowItems(true, true, true, false, false, true, true, true, true, true, true, true);
  EXPECT_EQ(box.SelectedIntId(), -1);
  EXPECT_EQ(box.List()->currentIndex(), -1);
  // The first three captions are read from the box itself, so only their IDs and keys are fixed
  // here. The order is not by ID: 110, 120, 111, 121.
  ExpectRows(box, {{1, "auto", box.List()->itemText(0).toStdString()},
                   {2, "keep", box.List()->itemText(1).toStdString()},
                   {3, "system", box.List()->itemText(2).toStdString()},
                   {9, "tab", "Tab"},
                   {110, "customstr-", "Custom String:"},
                   {120, "customcp-", "Code Point(s):"},
                   {111, "customstrs-", "Custom Strings:"},
                   {121, "customcps-", "Code Points:"},
                   {130, "fixedlength-", "Fixed Line Length:"},
                   {7, "nochar", "No Linebreak Character"}});
  EXPECT_EQ(box.List()->maxVisibleItems(), 10);
  EXPECT_EQ(changes, 1);
}

TEST_F(IDComboBoxTest, LineBreakCustomCodePointIsTypedAfterItsPrefix) {
  TAdvancedLineBreakComboBox box;
  box.show();
  // Turning on the custom code point item refills the list, which clears the selection.
  box.SetShowItemCustomCP(true);
  EXPECT_TRUE(box.ShowItemCustomCP());
  EXPECT_EQ(box.SelectedIntId(), -1);  // the refill selects nothing
  const int index = box.IndexOfIntId(120);
  box.List()->setCurrentIndex(index);
  emit box.List()->activated(index);
  // The typed digits follow the "customcp-" prefix in the string ID.
  QTest::keyClicks(box.Edit(), "0009");
  EXPECT_EQ(box.SelectedStrId(), "customcp-0009");
  EXPECT_EQ(box.SelectedIntId(), 120);
}

TEST_F(IDComboBoxTest, CaptionFunctionFallsBackOnEmptyTextAndRefreshKeepsThePosition) {
  TAdvancedLineBreakComboBox box;
  // The caption function is asked for long captions. An empty answer keeps the box's own caption
  // for that kind, as kind 13 shows.
  box.CaptionFunction = [](int32_t AKind, bool ALong) -> std::string {
    EXPECT_TRUE(ALong);
    return AKind == 13 ? "" : "kind " + std::to_string(AKind);
  };
  box.List()->setCurrentIndex(2);
  box.RefreshItems();
  EXPECT_EQ(box.List()->itemText(0), "kind 10");
  const std::string own = box.List()->itemText(2).toStdString();
  EXPECT_FALSE(own.empty());
  EXPECT_NE(own, "kind 13");
  // RefreshItems rebuilds the captions but keeps index 2 selected.
  EXPECT_EQ(box.List()->currentIndex(), 2);

  TCSVParamComboBox csv;
  csv.CaptionFunction = [](int32_t AParam) -> std::string {
    return AParam == 12 ? "" : "P" + std::to_string(AParam);
  };
  csv.RefreshItems();
  // The CSV box appends each separator's sample to the caption it gets back, and for an empty
  // answer it uses its own caption with the sample.
  EXPECT_EQ(csv.List()->itemText(0), "P11 ,");
  EXPECT_EQ(csv.List()->itemText(1), "Semicolon ;");
  EXPECT_EQ(csv.List()->currentIndex(), 0);
}

TEST_F(IDComboBoxTest, CSVChoiceListsSeparatorsWithSamples) {
  TCSVParamComboBox box;
  EXPECT_EQ(box.SelectedIntId(), 11);
  EXPECT_EQ(box.SelectedStrId(), "comma");
  // The CSV box keeps 16 visible rows whatever its item count, while the line-break box follows
  // its count.
  EXPECT_EQ(box.List()->maxVisibleItems(), 16);
  ExpectRows(box, {{11, "comma", "Comma ,"},
                   {12, "semicolon", "Semicolon ;"},
                   {13, "pipe", "Pipe |"},
                   {14, "hyphen", "Hyphen -"},
                   {15, "space", "Space"},
                   {16, "tab", "Tab"}});
  box.SetShowItems(true, true, true, false, true, true, true, true, true, true, true);
  EXPECT_EQ(box.SelectedIntId(), -1);
  ExpectRows(box, {{1, "auto", "Auto Detect"},
                   {2, "keep", "Keep"},
                   {10, "system", "System"},
                   {21, "dquote", "Double Quote \""},
                   {20, "squote", "Single Quote '"},
                   {30, "customstr-", "Custom String:"},
                   {32, "customcp-", "Custom Code Point:"},
                   {31, "customstrs-", "Custom Strings:"},
                   {33, "customcps-", "Custom Code Points:"},
                   {40, "fixedlength-", "Fixed Field Length:"},
                   {17, "nochar", "No Char"}});
  EXPECT_EQ(box.List()->maxVisibleItems(), 16);
}

TEST_F(IDComboBoxTest, CSVChoiceWithItsEditShownLooksRight) {
  QWidget form;
  form.resize(220, 90);
  TCSVParamComboBox box(&form);
  box.move(10, 10);
  box.resize(200, box.height());
  box.SetShowItemCustomStr(true);
  // Selecting a custom-string value by string ID shows the edit holding the part after the prefix.
  box.SetSelectedStrId("customstr-;;");
  form.show();
  EXPECT_TRUE(box.Edit()->isVisible());
  EXPECT_EQ(box.Edit()->text(), ";;");
  widget_test::SaveScreenshot(form, "csv_choice_with_edit");
}

// ---- file-format choice ----

TEST_F(IDComboBoxTest, FileFormatProfilesFillTheirLists) {
  TFileFormatComboBox box;
  // A new box has the custom profile and no items.
  EXPECT_EQ(box.Profile(), ffpCustom);
  EXPECT_EQ(box.count(), 0);
  struct Case {
    int profile;
    int count;
    const char* first;
    const char* last;
    bool editable;
  } cases[] = {
      {ffpImgDefNew, 3, "JPG - JPEG-Image", "BMP - Bitmap", false},
      {ffpImgAllFromFile, 29, "JPG - JPEG-Image", "TGA - TrueVision Targa Image", false},
      {ffpTextDefNew, 3, "TXT", "DAT", true},
      {ffpImgDefFromFile, 3, "JPG - JPEG-Image", "BMP - Bitmap", false},
  };
  // Each profile fills its list and selects the first item; only the text profiles make the box
  // editable.
  for (const Case& c : cases) {
    box.SetProfileAsInt(c.profile);
    EXPECT_EQ(box.count(), c.count) << c.profile;
    EXPECT_EQ(box.currentIndex(), 0) << c.profile;
    EXPECT_EQ(box.itemText(c.count - 1).toStdString(), c.last) << c.profile;
    EXPECT_EQ(box.currentText().toStdString(), c.first) << c.profile;
    EXPECT_EQ(box.isEditable(), c.editable) << c.profile;
  }
  EXPECT_EQ(box.Extension(), "JPG");
  // Profile number 7 is ffpImgDefFromFile.
  box.SetProfileAsInt(7);
  EXPECT_EQ(box.Profile(), ffpImgDefFromFile);
  box.SetProfile(ffpTextDefFromFile);
  box.SetProfile(ffpCustom);  // empties the list, keeps the editable style
  EXPECT_EQ(box.count(), 0);
  EXPECT_TRUE(box.isEditable());
}

TEST_F(IDComboBoxTest, FileFormatExtensionFindsWholeWords) {
  TFileFormatComboBox box;
  box.SetProfile(ffpImgAllNew);
  EXPECT_EQ(box.maxVisibleItems(), 25);
  // Extensions match without case and only as whole words: "tif" picks TIF, not TIFF. Extension
  // returns the item's upper-case form.
  box.SetExtension("png");
  EXPECT_EQ(box.currentText(), "PNG - Portable Network Graphics");
  box.SetExtension("tif");
  EXPECT_EQ(box.currentText(), "TIF - Tagged Image File Format");
  EXPECT_EQ(box.Extension(), "TIF");
  box.SetExtension("Tiff");
  EXPECT_EQ(box.Extension(), "TIFF");
  // The image list has no csv, so the selection and the TIFF extension stay.
  box.SetExtension("csv");
  EXPECT_EQ(box.Extension(), "TIFF");

  box.SetProfile(ffpTextDefNew);
  box.SetExtension("log");
  EXPECT_EQ(box.currentIndex(), 1);
  // In the editable text profile, an unknown extension stays as typed text and no item is added.
  box.SetExtension("csv");
  EXPECT_EQ(box.Extension(), "csv");
  EXPECT_EQ(box.count(), 3);
}

TEST_F(IDComboBoxTest, FileFormatLanguageAdaptsTheImageWord) {
  struct Case {
    int32_t language;
    const char* first;
  } cases[] = {{1, "JPG - JPEG-Bild"},
               {4, "JPG - Imagen JPEG"},
               {6, "JPG - Image JPEG"},
               {0, "JPG - JPEG-Image"}};
  for (const Case& c : cases) {
    TFileFormatComboBox box;
    box.SetProfile(ffpImgAllNew);
    // Changing the language rebuilds the captions and moves from index 5 back to the first item.
    box.setCurrentIndex(5);
    box.SetLanguage(c.language);
    EXPECT_EQ(box.currentIndex(), 0) << c.language;
    EXPECT_EQ(box.currentText().toStdString(), c.first) << c.language;
    // Only the image word is translated; "BMP - Bitmap" stays the same.
    EXPECT_EQ(box.itemText(2), "BMP - Bitmap");
    EXPECT_EQ(box.Extension(), "JPG");
  }
}

TEST_F(IDComboBoxTest, FileFormatRaisesOnChangeOnlyForTheUser) {
  TFileFormatComboBox box;
  int changes = 0;
  box.OnChange = [&](TFileFormatComboBox*) { ++changes; };
  // Setting the profile, extension and language from code raises no change. SetLanguage also moves
  // back to index 0, TXT.
  box.SetProfile(ffpTextDefNew);
  box.SetExtension("dat");
  box.SetLanguage(1);
  EXPECT_EQ(changes, 0);
  // Down moves from TXT to LOG, and typing makes it LOGx; each is one change.
  QTest::keyClick(&box, Qt::Key_Down);
  QTest::keyClicks(box.lineEdit(), "x");
  EXPECT_EQ(changes, 2);

  // A pick of the item already shown changes nothing, unless it replaces typed text.
  box.show();
  // Picking LOG again replaces the typed text, so it counts as a change.
  widget_test::PickFromList(box, box.currentIndex());
  EXPECT_EQ(box.Extension(), "LOG");
  EXPECT_EQ(changes, 3);
  widget_test::PickFromList(box, box.currentIndex());
  EXPECT_EQ(changes, 3);
  box.SetProfile(ffpImgDefNew);
  // After the profile switch, item 0 is already shown, so picking it is no change.
  widget_test::PickFromList(box, 0);
  EXPECT_EQ(changes, 3);
  widget_test::PickFromList(box, 2);
  EXPECT_EQ(box.Extension(), "BMP");
  EXPECT_EQ(changes, 4);
}

}  // namespace
