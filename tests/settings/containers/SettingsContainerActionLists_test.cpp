/*
 * Tests the action-list setting row: pure rules for line-end quoting, stored height and list
 * names, then a fixture that builds a one-row settings container over a temporary program folder
 * and drives its choice box, list and text views, menu, delete button, INI save and load, and
 * editor windows. Every fixture test runs with a modal runner that fails on any dialog. TClicks
 * replaces that runner for the steps that expect dialogs and answers them by button caption.
 * Language texts and the program folder are global, so the fixture restores both when it ends.
 */
#include "settings/containers/SettingsContainerActionLists.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <filesystem>

#include "common/PythonJudge.h"
#include "common/TempFolder.h"
#include "common/WidgetTestApp.h"
#include "components/ButtonsAndEdits.h"
#include "components/ExpandablePanel.h"
#include "components/IDComboBoxes.h"
#include "components/VirtualListView.h"
#include "foundation/KelmDocINI.h"
#include "foundation/KelmTextFiles.h"
#include "foundation/QStringConv.h"
#include "foundation/widgets/ModalSeam.h"
#include "settings/actionlists/ActionListFileJudge.h"
#include "settings/actionlists/ActionListRows.h"
#include "settings/actionlists/ExampleActionTypes.h"
#include "settings/actionlists/widgets/SettingsContainerActionListDialogsSpr.h"
#include "settings/containers/SettingsContainerSpr.h"
#include "texts/KelmLangTexts.h"
#include "texts/KelmLanguages.h"

namespace {

TEST(ActionListRowRules, LineEndsInABackslashAreQuotedAndParseTheSame) {
  const struct {
    std::string In, Out;
  } cases[] = {
      {"replace ALL / \\\nrem x\n", "replace ALL / \"\\\"\nrem x\n"},
      {"replace ALL a\\b \"x\\\n", "replace ALL a\\b \"x\\\"\n"},
      {"replace ALL a\\b x\"y\\\n", "replace ALL a\\b \"x\"\"y\\\"\n"},
      {"rem \\", "rem \"\\\""},
      {"rem plain\n\n", "rem plain\n\n"},
      {"\\\n", "\"\\\"\n"},
  };
  // Besides the exact quoted form, each case checks that the quoted text, after an INI escape and
  // unescape round trip, parses into the same rows as the raw input, so the quoting changes
  // storage but not meaning.
  for (const auto& c : cases) {
    EXPECT_EQ(ProtectActionListLineEnds(c.In), c.Out) << c.In;
    // Stored and read back, the text gives the same actions.
    const std::string back = UnescapeINIValue(EscapeINIValue(c.Out));
    // Each object gets its own declared action types because parsing needs them to recognise
    // actions such as replace.
    TActionListObj a, b;
    DeclareExampleActionTypes(a);
    DeclareExampleActionTypes(b);
    EXPECT_EQ(ActionListPlainRowsToText(ActionListTextToPlainRows(a, c.In, 1), &a, false),
              ActionListPlainRowsToText(ActionListTextToPlainRows(b, back, 1), &b, false));
  }
}

// Heights are kept in 96 dpi units. At 144 dpi, a shown 210 is stored as 210*96/144 = 140.
TEST(ActionListRowRules, HeightIsStoredAt96DpiAndShownScaled) {
  const struct {
    int32_t Dpi, Shown, Stored;
  } cases[] = {{96, 140, 140}, {96, 333, 333}, {144, 210, 140}, {144, 300, 200}, {144, 301, 201}};
  for (const auto& c : cases) {
    EXPECT_EQ(StoredActionListHeight(c.Shown, c.Dpi), c.Stored);
    // 301 shown at 144 dpi stores as 200.67, rounded to 201, which shows again as 301.5, rounded
    // to 302, so only that case does not come back unchanged.
    EXPECT_EQ(ShownActionListHeight(c.Stored, c.Dpi), c.Dpi == 144 && c.Shown == 301 ? 302 : c.Shown);
  }
  // The same height every start: no shrinking at 144 dpi.
  int32_t shown = 210;
  // Five store and show cycles must not drift, since a height rounded down each time would shrink
  // at every start.
  for (int i = 0; i < 5; ++i) shown = ShownActionListHeight(StoredActionListHeight(shown, 144), 144);
  EXPECT_EQ(shown, 210);
  // The default height shows as 210 at 144 dpi, the same as the stored 140 case above.
  EXPECT_EQ(ShownActionListHeight(kActionListDefaultHeight, 144), 210);
}

TEST(ActionListRowRules, OnlyRelativeNamesWithoutDotPartsAreLists) {
  // Dots inside a name are accepted. Only absolute paths, backslashes and whole "." or ".." path
  // parts are refused, and the empty name is refused too.
  for (const char* good : {"a.al", "sub/c.al", "my.list.al", "..a.al", "a..al"})
    EXPECT_TRUE(IsSafeActionListName(good)) << good;
  for (const char* bad : {"", "../x.al", "../../x", "sub/../../x.al", "/etc/passwd", "./a.al",
                          "sub/..", "\\x.al", "a\\..\\..\\b"})
    EXPECT_FALSE(IsSafeActionListName(bad)) << bad;
}

// Answers every modal dialog by clicking the button with the given caption
// and keeps the dialogs' texts.
class TClicks {
 public:
  // For each dialog it looks at the buttons in the dialog's own order and clicks the first one
  // whose text matches any of the captions. One caption list can therefore answer a series of
  // dialogs that each have different buttons.
  explicit TClicks(TStrArray ACaptions)
      : FRunner([this, ACaptions](QDialog& ADialog) {
          // The dialog is shown before it is read so that its labels and buttons are laid out as a
          // user would see them.
          ADialog.show();
          std::string text;
          for (auto* label : ADialog.findChildren<QLabel*>()) text += FromQString(label->text());
          Texts.push_back(text);
          for (auto* button : ADialog.findChildren<QAbstractButton*>()) {
            for (const std::string& caption : ACaptions) {
              if (FromQString(button->text()) != caption) continue;
              Clicked.push_back(caption);
              button->click();
              return;
            }
          }
          // A dialog without a matching button is rejected so that the test goes on and fails,
          // rather than waiting.
          ADD_FAILURE() << "no button to click in " << text;
          ADialog.reject();
        }) {}
  // One entry per dialog seen, made from its label texts joined in child order.
  TStrArray Texts;
  TStrArray Clicked;

 private:
  // The runner's lifetime sets how long this object answers dialogs, which is why tests put
  // TClicks in a brace scope.
  TScopedModalRunner FRunner;
};

class ActionListRowTest : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, so this comma expression makes sure the
  // application exists and English texts are loaded before the folder, the runner and the
  // container are made.
  bool ready = (widget_test::EnsureApp(), LoadLanguageTexts(LangNumEN), true);

  ActionListRowTest() {
    // The trailing slash is part of the folder string that the override expects.
    SetProgramFolderOverride(Folder.Path() + "/");
    std::filesystem::create_directories(Folder / "actionlists/sub");
    // The folder holds two lists, one of them in a subfolder, plus a .txt file that must not be
    // offered and a list outside the actionlists folder that no path may reach.
    WriteBytes(Folder / "actionlists/b.al", "rem bee\nreplace ALL a b -c\n");
    WriteBytes(Folder / "actionlists/sub/c.al", "rem sea\n");
    WriteBytes(Folder / "actionlists/zz.txt", "rem not a list\n");
    WriteBytes(Folder / "outside.al", "rem secret\n");
    // An empty clipboard keeps the paste menu item hidden until a test copies something.
    QApplication::clipboard()->clear();
    C = new TSettingsContainerSpr();
    // Action types are declared before the row and controls are built.
    DeclareExampleActionTypes(C->ActionListModel);
    C->AddTab("", "lists", scTabTypeDefault, true);
    Row = C->AddActionListRow("list");
    C->BuildControls();
    C->SetLanguage(LangNumEN);
    W = C->ActionListWrapper(Row);
  }
  // C is deleted before the folder override is reset, and English is reloaded because some tests
  // switch the global language.
  ~ActionListRowTest() override {
    delete C;
    SetProgramFolderOverride("");
    LoadLanguageTexts(LangNumEN);
  }
  void Choose(const std::string& AId) {
    const int32_t index = W->ChoiceBox->IndexOfStrId(AId);
    W->ChoiceBox->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which Qt sends only for user picks, so the
    // signal is sent by hand to run the row's choice handling.
    emit W->ChoiceBox->activated(index);
  }
  TStrArray Shown() const {
    TStrArray out;
    for (const TVirtualListViewItem& item : W->ListEditor->VirtualItems)
      out.push_back(item.StrValues[alColAction] + "|" + item.StrValues[alColParam1]);
    return out;
  }
  std::string Saved() {
    TDocINI ini;
    // Saving also writes pending list edits, so some tests call this only for that effect.
    C->SaveToINI(ini, true);
    return ini.GetText();
  }

  TTempFolder Folder;
  // A dialog no step expects fails the test instead of waiting for a person.
  TScopedModalRunner NoDialogs{[](QDialog& ADialog) {
    ADD_FAILURE() << "an unexpected dialog: " << FromQString(ADialog.windowTitle());
    ADialog.reject();
  }};
  TSettingsContainerSpr* C = nullptr;
  TSettingsContainerActionListWrapper* W = nullptr;
  int32_t Row = -1;
};

TEST_F(ActionListRowTest, TheChoiceOffersTheDefaultListAmongTheFilesWithSubfolders) {
  ASSERT_NE(W, nullptr);
  TStrArray items;
  for (int32_t i = 0; i < W->ChoiceBox->Count(); ++i)
    items.push_back(FromQString(W->ChoiceBox->itemText(i)) + "=" +
                    W->ChoiceBox->GetItemCaption(i) + "/" +
                    std::to_string(W->ChoiceBox->GetItemIntId(i)));
  // Entries are sorted by caption without regard to case and have the .al extension dropped. The
  // default list has id 2 and files have id 3, and zz.txt is left out.
  EXPECT_EQ(items, (TStrArray{"b=b/3", "Default List=Default List/2", "sub/c=sub/c/3"}));
  EXPECT_EQ(W->ChoiceBox->IndexOfStrId("sub/c.al"), 2);
  // A new row starts on the default list.
  EXPECT_EQ(C->Rows()[Row].Value, "default");

  std::vector<int32_t> reported;
  C->OnCustomTabValueChange = [&](int32_t AID, const std::string&, int32_t, double) {
    reported.push_back(AID);
  };
  Choose("sub/c.al");
  EXPECT_EQ(C->Rows()[Row].Value, "sub/c.al");
  EXPECT_EQ(W->CurrentSource, 3);
  EXPECT_EQ(W->CurrentFile, Folder / "actionlists/sub/c.al");
  EXPECT_EQ(Shown(), (TStrArray{"rem|sea"}));
  EXPECT_FALSE(W->Modified);
  // A single choice reports the row's id once, and showing a file does not mark it modified.
  EXPECT_EQ(reported, (std::vector<int32_t>{Row}));
}

TEST_F(ActionListRowTest, ViewsSwitchKeepingEditsAndAnEditedListIsStoredOnSwitch) {
  Choose("b.al");
  EXPECT_EQ(Shown(), (TStrArray{"rem|bee", "replace|a"}));
  C->resize(720, 330);
  widget_test::SaveScreenshot(*C, "actionlist_row_list_view");
  // Menu tag 9 switches the row to the text view and tag 8 switches back, as the calls below show.
  C->ActionListMenuCommand(Row, 9);  // show as text
  EXPECT_TRUE(W->ListEditor->isHidden());
  EXPECT_FALSE(W->TextEditor->isHidden());
  EXPECT_EQ(FromQString(W->TextEditor->toPlainText()), "rem bee\nreplace ALL a b -c\n");
  widget_test::SaveScreenshot(*C, "actionlist_row_text_view");
  EXPECT_FALSE(W->Modified);
  // The non-ASCII text is what later lets `file` detect UTF-8.
  W->TextEditor->appendPlainText("rem grüße");
  EXPECT_TRUE(W->Modified);
  C->ActionListMenuCommand(Row, 8);  // back to the list, the edit kept
  EXPECT_TRUE(W->Modified);
  EXPECT_EQ(Shown(), (TStrArray{"rem|bee", "replace|a", "rem|grüße"}));
  // Another list: the edited one is stored first, as UTF-8 with LF endings.
  W->ListEditor->OnChange(W->ListEditor);
  Choose("default");
  EXPECT_EQ(W->CurrentSource, 2);
  EXPECT_FALSE(W->Modified);
  // The written b.al must hold the three rows: the two original ones and the appended comment.
  ExpectActionListFileJudged(Folder / "actionlists/b.al", 3);
  EXPECT_NE(CommandOutput("file -b '" + (Folder / "actionlists/b.al") + "'").find("UTF-8"),
            std::string::npos);

  // Discarding goes back to the stored text.
  C->ActionListMenuCommand(Row, 9);
  W->TextEditor->setPlainText("rem gone");
  EXPECT_TRUE(W->Modified);
  ASSERT_TRUE(C->PrepareActionListMenu(W->TextEditor));
  C->ActionListMenuCommand(Row, 13);
  EXPECT_FALSE(W->Modified);
  // Discarding reloads the default list, whose stored text is empty in this test.
  EXPECT_EQ(FromQString(W->TextEditor->toPlainText()), "");
}

TEST_F(ActionListRowTest, CopyPasteAndTheMenuItemsFollowTheRows) {
  Choose("b.al");
  ASSERT_TRUE(C->PrepareActionListMenu(W->ListEditor));
  // Finds the menu item by its MenuTag property. A tag with no item counts as not visible.
  auto visible = [&](int32_t ATag) {
    for (QAction* item : C->ActionListMenu()->actions())
      if (item->property("MenuTag").toInt() == ATag) return item->isVisible();
    return false;
  };
  // The visibility checks follow from the state: no selection, an empty clipboard and the list
  // view showing.
  EXPECT_FALSE(visible(10));  // nothing selected
  EXPECT_FALSE(visible(11));  // empty clipboard
  EXPECT_TRUE(visible(7));
  EXPECT_TRUE(visible(9));
  EXPECT_FALSE(visible(8));
  EXPECT_FALSE(visible(13));
  W->ListEditor->selectionModel()->select(W->ListEditor->model()->index(1, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
  ASSERT_TRUE(C->PrepareActionListMenu(W->ListEditor));
  EXPECT_TRUE(visible(10));
  EXPECT_TRUE(visible(5));
  EXPECT_TRUE(visible(12));  // replace can swap
  EXPECT_FALSE(visible(14));  // "-c" is there already
  EXPECT_TRUE(visible(15));
  EXPECT_TRUE(visible(19));
  C->ActionListMenuCommand(Row, 10);
  // Copy puts the selected row on the clipboard as one list line ending in a line feed.
  EXPECT_EQ(FromQString(QApplication::clipboard()->text()), "replace ALL a b -c\n");
  EXPECT_FALSE(W->Modified);
  C->ActionListMenuCommand(Row, 11);
  // The pasted row lands after the selected row, and PendingText holds the whole list as text.
  EXPECT_EQ(Shown(), (TStrArray{"rem|bee", "replace|a", "replace|a"}));
  EXPECT_TRUE(W->Modified);
  EXPECT_EQ(W->PendingText, "rem bee\nreplace ALL a b -c\nreplace ALL a b -c\n");
  // Text without any action pastes nothing.
  C->ActionListMenuCommand(Row, 13);
  EXPECT_EQ(Shown().size(), 2u);
  EXPECT_FALSE(W->Modified);
  QApplication::clipboard()->setText("\n");
  C->ActionListMenuCommand(Row, 11);
  // A clipboard holding only a line break yields no rows, so nothing changes and the list stays
  // unmodified.
  EXPECT_FALSE(W->Modified);
  EXPECT_EQ(Shown().size(), 2u);
  // A text view offers only the way back and the new action.
  C->ActionListMenuCommand(Row, 9);
  ASSERT_TRUE(C->PrepareActionListMenu(W->TextEditor));
  EXPECT_TRUE(visible(8));
  EXPECT_TRUE(visible(1));
  EXPECT_FALSE(visible(9));
  EXPECT_FALSE(visible(11));
}

TEST_F(ActionListRowTest, DeletingAsksFirstAndTheListLeavesTheChoice) {
  Choose("sub/c.al");
  {
    // Cancelling must leave the file in place. The question names the list by its caption in
    // quotes.
    TClicks cancel({LanguageText(199)});
    W->DeleteButton->click();
    ASSERT_EQ(cancel.Texts.size(), 1u);
    EXPECT_NE(cancel.Texts[0].find("\"sub/c\""), std::string::npos) << cancel.Texts[0];
  }
  EXPECT_TRUE(PathIsFile(Folder / "actionlists/sub/c.al"));
  {
    // The question, then the note with its one button.
    TClicks yes({LanguageText(192), LanguageText(191)});
    W->DeleteButton->click();
    // The delete needs two clicks: one to confirm the question and one for the note that follows.
    EXPECT_EQ(yes.Clicked, (TStrArray{LanguageText(192), LanguageText(191)}));
    EXPECT_NE(yes.Texts[1].find(LanguageText(181)), std::string::npos);
  }
  EXPECT_FALSE(PathIsFile(Folder / "actionlists/sub/c.al"));
  EXPECT_EQ(W->ChoiceBox->IndexOfStrId("sub/c.al"), -1);
  // Once its file is gone the row falls back to the default list with source id 2.
  EXPECT_EQ(W->CurrentSource, 2);
  EXPECT_EQ(C->Rows()[Row].Value, "default");

  // The default list is emptied.
  W->DefaultListText = "rem x\n";
  // Deleting the default list empties its text instead of removing a file or a choice entry.
  TClicks yes({LanguageText(192), LanguageText(191)});
  W->DeleteButton->click();
  EXPECT_EQ(yes.Clicked.size(), 2u);

  EXPECT_EQ(W->DefaultListText, "");
}

TEST_F(ActionListRowTest, RelabelsInEveryLanguageWithTheScopeColumnsOwnWords) {
  Choose("default");
  // b.al is shown afterwards, so its comment row is the one whose scope cell is checked.
  W->DefaultListText = "rem note\n";
  Choose("b.al");
  const struct {
    int32_t Language;
    const char* Scope;
  } cases[] = {{LangNumDE, "Bereich"}, {LangNumFR, "Domaine"}, {LangNumES, "Ámbito"},
               {LangNumEN, nullptr}};
  for (const auto& c : cases) {
    LoadLanguageTexts(c.Language);
    C->SetLanguage(c.Language);
    EXPECT_EQ(FromQString(W->NewActionButton->text()), LanguageText(714) + "...");
    EXPECT_EQ(FromQString(W->NewListButton->text()), LanguageText(700) + "...");
    EXPECT_EQ(FromQString(W->EditButton->text()), LanguageText(30) + "...");
    EXPECT_EQ(FromQString(W->DeleteButton->text()), LanguageText(46));
    const auto& columns = W->ListEditor->ColumnInfos();
    EXPECT_EQ(columns[0].Caption, LanguageText(695));
    EXPECT_EQ(columns[1].Caption, c.Scope ? std::string(c.Scope) : LanguageText(720));
    EXPECT_EQ(columns[2].Caption, LanguageText(716) + " 1");
    EXPECT_EQ(columns[4].Caption, LanguageText(26));
    // A comment's scope cell follows the language without counting as an edit.
    EXPECT_EQ(W->ListEditor->VirtualItems[0].StrValues[alColScope], LanguageText(732));
    EXPECT_FALSE(W->Modified);
    for (QAction* item : C->ActionListMenu()->actions())
      if (item->property("MenuTag").toInt() == 9)
        EXPECT_EQ(FromQString(item->text()),
                  ReplaceAll(ReplaceAll(LanguageText(91), "<X>", LanguageText(569)), "&", "&&"));
  }
}

TEST_F(ActionListRowTest, SettingsKeepTheDefaultListAndHeightThroughConfigparser) {
  W->DefaultListText = "replace ALL / \\\nrem grüße\n";
  W->Panel->SetPanelHeight(250);
  Choose("b.al");
  const std::string text = Saved();
  EXPECT_NE(text.find("height=250"), std::string::npos) << text;

  // A second container loads the saved text and must save it back unchanged, height and chosen
  // list included.
  auto* other = new TSettingsContainerSpr();
  DeclareExampleActionTypes(other->ActionListModel);
  other->AddTab("", "lists", scTabTypeDefault, true);
  const int32_t row = other->AddActionListRow("list");
  other->BuildControls();
  TDocINI ini;
  ini.SetText(text);
  other->LoadFromINI(ini, true, true);
  TSettingsContainerActionListWrapper* w = other->ActionListWrapper(row);
  EXPECT_EQ(w->Panel->PanelHeight(), 250);
  EXPECT_EQ(other->Rows()[row].Value, "b.al");
  TDocINI again;
  other->SaveToINI(again, true);
  EXPECT_EQ(again.GetText(), text);
  delete other;

  WriteBytes(Folder / "settings.ini", text);
  // Python's configparser reads the file independently. Interpolation is off so that % in values
  // is taken literally.
  const std::string judged = python_judge::RunPython(
      "import configparser\n"
      "p = configparser.ConfigParser(interpolation=None)\n"
      "p.read('" + (Folder / "settings.ini") + "', encoding='utf-8')\n"
      "print(p['lists']['height'])\n"
      "print(p['lists']['list'])\n"
      "print(p['lists']['default'])\n",
      "");
  // The default list is one INI line with its breaks written as \n sequences, and its
  // backslash-ended line is kept quoted.
  EXPECT_EQ(judged, "250\nb.al\nreplace ALL / \"\\\"\\nrem grüße\\n\n");
}

TEST_F(ActionListRowTest, TheDefaultListWithABackslashLineEndSurvivesSaveAndLoad) {
  W->DefaultListText = "replace ALL / \\\nrem next\n";
  TDocINI ini;
  ini.SetText(Saved());
  W->DefaultListText.clear();
  C->LoadFromINI(ini, true, true);
  EXPECT_EQ(C->Rows()[Row].Value, "default");
  EXPECT_EQ(Shown(), (TStrArray{"replace|/", "rem|next"}));
  // After loading, the quotes are gone and the second parameter is the bare backslash.
  EXPECT_EQ(W->ListEditor->VirtualItems[0].StrValues[alColParam2], "\\");
}

TEST_F(ActionListRowTest, AListNameFromTheSettingsIsNoPathOutsideTheFolder) {
  // Each name either leaves the folder or does not exist, so the row falls back to the default
  // list, which is empty here.
  for (const char* name : {"../outside.al", "../../x", "/etc/hostname", "missing.al"}) {
    TDocINI ini;
    ini.WriteString("lists", "list", name);
    C->LoadFromINI(ini, true, true);
    EXPECT_EQ(C->Rows()[Row].Value, "default") << name;
    EXPECT_EQ(W->CurrentSource, 2) << name;
    EXPECT_TRUE(Shown().empty()) << name;
  }
  // Asking directly for an outside file with source id 3 is refused, and that file keeps its
  // contents.
  EXPECT_FALSE(C->ShowActionList(Row, 3, "../outside.al"));
  EXPECT_EQ(ReadBytes(Folder / "outside.al"), "rem secret\n");
}

TEST_F(ActionListRowTest, AListThatCannotBeWrittenKeepsItsEditsAndSaysSo) {
  Choose("b.al");
  W->ListEditor->ClearItems();
  W->ListEditor->OnChange(W->ListEditor);
  ASSERT_TRUE(W->Modified);
  const std::string pending = W->PendingText;
  // A folder where the file was: the write cannot replace it.
  std::filesystem::remove(Folder / "actionlists/b.al");
  // Putting a folder at the file's path makes the write fail without depending on file
  // permissions.
  std::filesystem::create_directories(Folder / "actionlists/b.al");
  TClicks ok({LanguageText(191)});
  Saved();
  ASSERT_EQ(ok.Texts.size(), 1u);
  EXPECT_NE(ok.Texts[0].find(LanguageText(169)), std::string::npos);
  // The error message names the path that could not be written.
  EXPECT_NE(ok.Texts[0].find(Folder / "actionlists/b.al"), std::string::npos);
  EXPECT_TRUE(W->Modified);
  EXPECT_EQ(W->PendingText, pending);
  // Switching away keeps the list shown after the message.
  Choose("default");
  // Switching away tries the write again, fails again, and stays on b.al with its edits.
  EXPECT_EQ(ok.Texts.size(), 2u);
  EXPECT_EQ(W->ChoiceBox->SelectedStrId(), "b.al");
  EXPECT_EQ(W->CurrentName, "b.al");
  EXPECT_EQ(C->Rows()[Row].Value, "b.al");
  EXPECT_TRUE(W->Modified);
}

TEST_F(ActionListRowTest, EditorsAndDialogsAreOnePerListToldTheLanguageAndFreedOnClose) {
  // The editor and dialog counts below are checked with dialog mode 0 set.
  C->LastDialogMode = 0;
  Choose("b.al");
  W->EditButton->click();
  W->EditButton->click();
  ASSERT_EQ(C->Editors().size(), 1u);  // the same list: the same editor
  QPointer<TSettingsContainerActionListEditorSpr> editor = C->Editors()[0];
  EXPECT_EQ(editor->ActionListFile(), Folder / "actionlists/b.al");
  W->NewListButton->click();
  W->NewListButton->click();
  // Two new-list clicks make two more editors, three in all.
  EXPECT_EQ(C->Editors().size(), 3u);  // a new list always gets its own
  W->NewActionButton->click();
  ASSERT_EQ(C->NewActionDialogs().size(), 1u);
  QPointer<TSettingsContainerActionListNewActionDialogSpr> dialog = C->NewActionDialogs()[0];

  LoadLanguageTexts(LangNumDE);
  C->SetLanguage(LangNumDE);

  // The editors are copied into guarded pointers before closing, since closing an editor removes
  // it from the container's list.
  for (const auto& e : std::vector<QPointer<TSettingsContainerActionListEditorSpr>>(
           C->Editors().begin(), C->Editors().end()))
    if (e) e->close();
  // Closed windows are freed through deferred delete, which runs only when these posted events are
  // processed.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(editor.isNull());
  EXPECT_TRUE(C->Editors().empty());

  // A dialog that outlives its container calls into nothing.
  delete C;
  // Setting C to null makes the fixture's delete of it a no-op.
  C = nullptr;
  ASSERT_FALSE(dialog.isNull());
  dialog->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The dialog closes and is freed with no container behind it.
  EXPECT_TRUE(dialog.isNull());
}

}  // namespace
