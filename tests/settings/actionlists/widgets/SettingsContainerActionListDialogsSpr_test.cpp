/*
 * Widget tests of the action-list dialogs. They cover the type chooser (a drop-down or radio
 * buttons, by category) and the configuration panel that shows a type's scope, parameter and
 * option controls and reads them back as values, rows or lines. They also cover the editor window
 * with its list and text views, saving, renaming, the default list, the popup menu, shortcuts and
 * closing, and the new-action dialog that adds to a view the container supplies. TRecordingHost
 * answers the container calls and logs them, TAnswers clicks through expected message boxes, and
 * the fixture's own runner fails any other dialog.
 */
#include "settings/actionlists/widgets/SettingsContainerActionListDialogsSpr.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <deque>
#include <map>
#include <filesystem>

#include "common/TempFolder.h"
#include "common/WidgetTestApp.h"
#include "components/CollapsiblePanels.h"
#include "components/ButtonsAndEdits.h"
#include "components/IDComboBoxes.h"
#include "components/TabControls.h"
#include "components/VirtualListView.h"
#include "foundation/KelmTextFiles.h"
#include "foundation/QStringConv.h"
#include "settings/actionlists/ActionListRows.h"
#include "settings/actionlists/ActionListFileJudge.h"
#include "settings/actionlists/ExampleActionTypes.h"
#include "texts/KelmLangTexts.h"

namespace {

using TConfig = TSettingsContainerActionListDialogActionConfigContainer;
using TChooser = TSettingsContainerActionListDialogActionTypeContainer;
using TEditor = TSettingsContainerActionListEditorSpr;
using TNewAction = TSettingsContainerActionListNewActionDialogSpr;

// The container's side, as the editor and the dialog see it.
class TRecordingHost : public TActionListDialogHost {
 public:
  // Logs the request and returns Box, which may be null; a saved list's choice is placed in this
  // box.
  TIDComboBox* ActionListChoiceBox(int32_t AControlIndex) override {
    Calls.push_back("box " + std::to_string(AControlIndex));
    return Box;
  }
  // Logs the control index, the list type and the name, then reports success. After a stored list
  // is saved the name is its file ID, and after the default list is saved it is default.
  bool ActionListEvent(int32_t AControlIndex, int32_t AKind, const std::string& AName) override {
    Calls.push_back("show " + std::to_string(AControlIndex) + " " + std::to_string(AKind) + " " +
                    AName);
    return true;
  }
  // Logs the request and returns View, which may be null, a list view or a memo; the new-action
  // dialog adds its action according to what it gets.
  QWidget* GetActionListEditor(int32_t AControlIndex) override {
    Calls.push_back("view " + std::to_string(AControlIndex));
    return View;
  }
  TIDComboBox* Box = nullptr;
  QWidget* View = nullptr;
  TStrArray Calls;
};

// Lets the layouts settle, as the event loop would, before the picture is taken.
void Screenshot(QWidget& AWidget, const std::string& AName) {
  // Three rounds of event processing let posted layout and resize events run before the capture.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  widget_test::SaveScreenshot(AWidget, AName);
}

// A message as the dialog shows it may wrap a long line at a blank.
std::string Unwrapped(const std::string& AText) { return ReplaceAll(AText, "\n", " "); }

// Answers the modal dialogs in turn by the name of the button to click, and
// keeps their texts.
class TAnswers {
 public:
  // For each modal dialog: record the text of its lb_text label (empty without one), show it, then
  // click the first queued button by object name. With none queued the test fails and the dialog
  // is rejected, so it never waits for input.
  TAnswers()
      : FRunner([this](QDialog& ADialog) {
          auto* text = ADialog.findChild<QLabel*>(QStringLiteral("lb_text"));
          Texts.push_back(text ? FromQString(text->text()) : std::string());
          ADialog.show();
          if (FButtons.empty()) {
            ADD_FAILURE() << "an unexpected dialog: " << Texts.back();
            ADialog.reject();
            return;
          }
          const std::string button = FButtons.front();
          FButtons.pop_front();
          widget_test::ClickButton(ADialog, button.c_str());
        }) {}
  // Buttons are used in the order queued; returning *this lets calls chain.
  TAnswers& Then(const std::string& AButton) {
    FButtons.push_back(AButton);
    return *this;
  }
  bool AllUsed() const { return FButtons.empty(); }
  TStrArray Texts;

 private:
  std::deque<std::string> FButtons;
  // Declared last, the runner is destroyed first, before the queue and the texts its callback
  // uses.
  TScopedModalRunner FRunner;
};

class ActionListDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadLanguageTexts(0);
    DeclareExampleActionTypes(Model);
    // Lists are saved under the program folder, so the temporary folder takes its place and
    // ListFile finds them under actionlists. The clipboard starts empty for the popup-menu checks.
    SetProgramFolderOverride(Folder.Path() + "/");
    QApplication::clipboard()->clear();
  }
  // An empty override undoes the redirection for later tests.
  void TearDown() override { SetProgramFolderOverride(""); }

  std::string ListFile(const std::string& AName) const {
    return Folder.Path() + "/actionlists/" + AName;
  }
  // An editor owned by the test (it frees itself when closed).
  TEditor* OpenEditor(int32_t AType, const std::string& AText, int32_t AMode = 0,
                      int32_t ACategory = 0) {
    // The arguments are the registration index 4 (reported back by OnUnregister), the control
    // index 7 (used in every container call and event), the model, and the list folder name and
    // extension. Then come the list type (1 new, 2 the default list, 3 a stored file whose path is
    // AText), the text or file, the category and the starting mode (1 the text view).
    auto* editor = new TEditor();
    editor->SetSettingsContainer(&Host);
    editor->OpenActionList(4, 7, &Model, "actionlists", "al", AType, AText, ACategory, AMode, 0);
    // Editor is a QPointer, so it turns null once the editor has deleted itself.
    Editor = editor;
    return editor;
  }
  // Each row as its ID followed by every column in brackets, for example
  // 1[replace][ALL][old][new][-c].
  TStrArray Rows() const {
    TStrArray out;
    for (const TVirtualListViewItem& item : Editor->ListView()->VirtualItems) {
      std::string line;
      for (const std::string& s : item.StrValues) line += "[" + s + "]";
      out.push_back(std::to_string(item.ID) + line);
    }
    return out;
  }
  void CloseEditor() {
    if (Editor) {
      Editor->Command(12);  // discard changes and close
      // The editor's deletion is deferred, and sending the posted DeferredDelete events runs it
      // now.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  QApplication& App = widget_test::EnsureApp();
  // A dialog no test step expects fails the test instead of waiting for a person.
  TScopedModalRunner NoDialogs{[](QDialog& ADialog) {
    ADD_FAILURE() << "an unexpected dialog: " << FromQString(ADialog.windowTitle());
    ADialog.reject();
  }};
  TTempFolder Folder;
  TActionListObj Model;
  TRecordingHost Host;
  QPointer<TEditor> Editor;
};

TEST(ActionListEditorFit, ClientSizeFitsTheScreenAtEachResolution) {
  struct Case {
    int32_t client, screen, ppi, fitted;
  };
  // The margin is 1.4 times the ppi (134.4, 168, 201.6), and the client is scaled by ppi/96. A
  // client that fits with its margin stays; otherwise the result is the screen scaled back, minus
  // the margin, rounded. Last case: 670 × 1.5 + 201.6 = 1206.6 exceeds 1200, so 1200 / 1.5 − 201.6
  // = 598.4 gives 598.
  const Case cases[] = {
      {670, 1080, 96, 670},    // 670 + 134.4 stays below 1080
      {1000, 1080, 96, 946},   // 1080 - 134.4
      {670, 900, 120, 552},    // 900 / 1.25 - 168
      {1100, 1920, 144, 1100}, // 1650 + 201.6 stays below 1920
      {1300, 1920, 144, 1078}, // 1920 / 1.5 - 201.6
      {670, 1200, 144, 598},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FitActionListEditorExtent(c.client, c.screen, c.ppi), c.fitted)
        << c.client << " " << c.screen << " " << c.ppi;
}

TEST_F(ActionListDialogs, TheChooserListsTypesAsDropDownOrRadioButtons) {
  QWidget parent;
  TStrArray fired;
  TChooser chooser(&parent, 5, 0, [&](QObject*, int32_t AType) {
    fired.push_back(std::to_string(AType));
  });
  // Before a model is set there is no presentation, and without a model nothing is selected, -1.
  EXPECT_EQ(chooser.Presentation(), 0);
  chooser.SetActionList(nullptr, 0);
  EXPECT_EQ(chooser.SelectedAction(), -1);

  // No filter: a drop-down of every type, captions with their category first.
  chooser.SetActionList(&Model, 0);
  ASSERT_EQ(chooser.Presentation(), 1);
  TIDComboBox* box = chooser.ChoiceBox();
  // All five types are listed, and a type without category shows no prefix.
  ASSERT_EQ(box->Count(), 5);
  EXPECT_EQ(FromQString(box->itemText(0)), "Text - Replace (replace)");
  EXPECT_EQ(FromQString(box->itemText(1)), "Comment (rem)");
  EXPECT_EQ(FromQString(box->itemText(2)), "Columns - Columns (cells)");
  EXPECT_EQ(chooser.SelectedAction(), extReplace);
  // Setting the choice in code does not fire the callback. An ID with no item is still reported by
  // SelectedAction, while the box keeps showing the previous one.
  chooser.SetSelectedAction(extCells);
  EXPECT_EQ(box->SelectedIntId(), extCells);
  chooser.SetSelectedAction(99);  // no such item: the shown choice stays
  EXPECT_EQ(chooser.SelectedAction(), 99);
  EXPECT_EQ(box->SelectedIntId(), extCells);
  EXPECT_TRUE(fired.empty());
  // The user's choice fires.
  box->setCurrentIndex(3);
  // setCurrentIndex alone did not fire, since fired holds one entry; the activated signal that a
  // user's pick sends does.
  emit box->activated(3);
  EXPECT_EQ(fired, TStrArray{std::to_string(extConvert)});
  EXPECT_EQ(chooser.SelectedAction(), extConvert);

  // Category 2 is offered as radio buttons: its types and those of no category.
  TChooser radios(&parent, 5, 0, [&](QObject*, int32_t AType) {
    fired.push_back("radio " + std::to_string(AType));
  });
  // Category 2 was declared with mode 0, which gives radio buttons. The list holds cells and the
  // types without category, in type order, and the first is checked.
  radios.SetActionList(&Model, kExampleCategoryCells);
  ASSERT_EQ(radios.Presentation(), 2);
  ASSERT_EQ(radios.RadioButtons().size(), 3u);
  EXPECT_EQ(radios.RadioButtons()[0]->Caption(), "Comment (rem)");
  EXPECT_EQ(radios.RadioButtons()[1]->Caption(), "Columns (cells)");
  EXPECT_EQ(radios.RadioButtons()[2]->Caption(), "Note (note)");
  EXPECT_TRUE(radios.RadioButtons()[0]->isChecked());
  EXPECT_EQ(radios.SelectedAction(), extRem);
  radios.SetSelectedAction(extNote);
  EXPECT_TRUE(radios.RadioButtons()[2]->isChecked());
  // A click fires the callback with the type of that button.
  radios.RadioButtons()[1]->click();
  EXPECT_EQ(fired.back(), "radio " + std::to_string(extCells));
  // Category 1 has Mode 1: a drop-down again, without category prefixes.
  TChooser text(&parent, 5, 0, nullptr);
  text.SetActionList(&Model, kExampleCategoryText);
  ASSERT_EQ(text.Presentation(), 1);
  EXPECT_EQ(text.ChoiceBox()->Count(), 4);
  EXPECT_EQ(FromQString(text.ChoiceBox()->itemText(0)), "Replace (replace)");
  // A new language renews the captions.
  LoadLanguageTexts(1);
  // SetLanguage reads the captions again from the loaded texts. As those texts are global,
  // language 0 is loaded back at the end.
  text.SetLanguage(1);
  EXPECT_EQ(FromQString(text.ChoiceBox()->itemText(0)), LanguageText(82) + " (replace)");
  LoadLanguageTexts(0);
}

TEST_F(ActionListDialogs, TheConfigurationPanelShowsWhatTheTypeDeclares) {
  QWidget parent;
  TConfig config(&parent, 5, 0);
  const int32_t bare = Model.AddType([] {
    TActionListTypeRecord t;
    t.Name = "bare";
    return t;
  }());
  // A type that declares no scope, parameter or option hides the whole panel.
  config.SetActionList(&Model, 0, bare);
  EXPECT_TRUE(config.isHidden());

  config.SetActionType(extReplace);
  EXPECT_FALSE(config.isHidden());
  // replace shows its one scope with an ALL box, a one-line edit rather than a memo, and only the
  // option boxes its Options allow.
  EXPECT_FALSE(config.ScopeGroup()->isHidden());
  EXPECT_FALSE(config.Scope(1).Panel->isHidden());
  EXPECT_TRUE(config.Scope(2).Panel->isHidden());
  EXPECT_FALSE(config.Scope(1).All->isHidden());
  EXPECT_FALSE(config.Param(1).Edit->isHidden());
  EXPECT_TRUE(config.Param(1).Memo->isHidden());
  EXPECT_FALSE(config.OptionsPanel()->isHidden());
  EXPECT_FALSE(config.OptionBox(alOptTypeRegex)->isHidden());
  EXPECT_TRUE(config.OptionBox(alOptTypeRepeat)->isHidden());
  // Labels get a colon after their text, and option boxes show their letter after the caption.
  EXPECT_EQ(FromQString(config.Param(1).Label->text()), "Search for:");
  EXPECT_EQ(config.OptionBox(alOptTypeCase)->Caption(), "Match Case (-c)");
  // Without Layout the order is parameters, options, scope.
  EXPECT_EQ(config.GroupOrder(),
            (std::vector<QWidget*>{config.ParamRow(), config.OptionsPanel(), config.ScopeGroup()}));

  config.SetActionType(extCells);  // Layout 1: the scope first
  EXPECT_EQ(config.GroupOrder().front(), config.ScopeGroup());
  EXPECT_TRUE(config.OptionsPanel()->isHidden());
  // An integer parameter accepts digits only; a number list accepts any character.
  EXPECT_EQ(config.Param(1).Edit->AllowedCharacters(), acOnlyDigits);
  EXPECT_EQ(config.Param(2).Edit->AllowedCharacters(), acAllowAll);

  config.SetActionType(extNote);
  EXPECT_TRUE(config.ScopeGroup()->isHidden());
  // A multi-line parameter uses the memo in place of the edit.
  EXPECT_FALSE(config.Param(1).Memo->isHidden());
  EXPECT_TRUE(config.Param(1).Edit->isHidden());

  config.SetActionType(extConvert);
  ASSERT_EQ(config.Param(1).Choice->Count(), 3);
  // Items are captioned by the language text of their text ID followed by their name, so b with
  // 569 reads Text (b).
  EXPECT_EQ(FromQString(config.Param(1).Choice->itemText(1)), "Text (b)");
  // The first item (kind 0) keeps what the type declares: no options panel change.
  config.LoadAction(extConvert, "", "c", "", "");
  EXPECT_TRUE(config.Param(2).Panel->isHidden());  // kind 1: no parameter 2
  // Item b, of kind 3, shows parameter 2 with its own label text 81, and the options part checks
  // the boxes of its letters.
  config.LoadAction(extConvert, "", "b", "x", "-w");
  EXPECT_FALSE(config.Param(2).Panel->isHidden());
  EXPECT_EQ(FromQString(config.Param(2).Label->text()), "Search:");
  EXPECT_TRUE(config.OptionBox(alOptTypeRepeat)->isChecked());
  // A choice that names no item leaves the drop-down where it was.
  config.LoadAction(extConvert, "", "zz", "y", "");
  EXPECT_EQ(config.Param(1).Choice->SelectedStrId(), "b");
}

TEST_F(ActionListDialogs, ThePanelReadsChecksAndWritesActions) {
  QWidget parent;
  TConfig config(&parent, 5, 0);
  config.SetActionList(&Model, 0, extCells);
  int32_t type = -1;
  std::string scope, p1, p2, options;
  struct Case {
    std::string loaded, read;
    bool complete;
  };
  // Each case loads a scope, reads it back and tells whether the form is complete. Two SELECTED
  // scopes are written as one SELECTED, and a missing second scope reads back as ALL, as the
  // parser reads "3".
  const Case scopes[] = {
      {"ALL", "ALL", true},
      {"SELECTED:SELECTED", "SELECTED", true},
      {"ALL:3", "ALL:3", true},
      {"3", "3:ALL", true},
      {"1-2:", "1-2:", false},  // the second scope left empty
      {":", ":", false},
  };
  for (const Case& c : scopes) {
    config.LoadAction(extCells, c.loaded, "12", "1,2", "");
    // With the last argument false an incomplete form returns false without a message box, since
    // the fixture's runner would fail the test on any dialog here.
    EXPECT_EQ(config.GetActionValues(type, scope, p1, p2, options, false), c.complete) << c.loaded;
    EXPECT_EQ(scope, c.read) << c.loaded;
  }
  config.LoadAction(extCells, "ALL", "12", "1,2", "");
  config.Scope(2).Selected->setChecked(true);  // unchecks "all" of the same scope
  EXPECT_FALSE(config.Scope(2).All->isChecked());
  EXPECT_TRUE(config.Scope(1).All->isChecked());
  ASSERT_TRUE(config.GetActionValues(type, scope, p1, p2, options, false));
  EXPECT_EQ(scope, "ALL:SELECTED");
  EXPECT_EQ(type, extCells);

  // Required parameters; the message goes through the modal seam.
  config.LoadAction(extCells, "ALL", "", "1", "");
  {
    TAnswers answers;
    answers.Then("bt_ok");
    TStrArray row{"untouched"};
    EXPECT_FALSE(config.GetActionRow(type, row));
    EXPECT_EQ(row, TStrArray{"untouched"});
    EXPECT_EQ(answers.Texts, TStrArray{"Please fill out all required fields."});
  }
  // Parameter 2 of note may stay empty; a two-line text is escaped into the row.
  config.SetActionType(extNote);
  config.Param(1).Memo->setPlainText(QStringLiteral("a\nb"));
  TStrArray row;
  ASSERT_TRUE(config.GetActionRow(type, row));
  // note has no scope, so the scope column holds only the display text All.
  EXPECT_EQ(row, (TStrArray{"note", "All", "a\\nb", "", ""}));
  config.OptionBox(alOptTypeInclude)->setChecked(true);
  std::string line;
  // The line keeps the empty parameter 2 as "" so that -i is not read in its place.
  ASSERT_TRUE(config.GetActionLine(line));
  EXPECT_EQ(line, "note a\\nb \"\" -i");
  config.ClearValues();
  config.LoadAction(extNote, "", "a\\nb\\\\nc", "", "");
  EXPECT_EQ(FromQString(config.Param(1).Memo->toPlainText()), "a\nb\\nc");

  // A choice of kind 1 needs no parameter 2, but the scope is required all the same.
  TActionListTypeRecord pick;
  pick.Name = "pick";
  pick.ScopeKind = 1;
  pick.ScopeCount = 1;
  pick.Param1Kind = alParamChoice;
  pick.Param2Kind = alParamLine;
  pick.Options = ActionListOptionBit(alOptTypeScopeAll1);
  pick.Items = {{1, "one", "One", -1, 1, -1}, {1, "two", "Two", -1, 2, -1}};
  const int32_t pickType = Model.AddType(pick);
  // Item one (kind 1) drops parameter 2, so ALL and the choice complete the form while an empty
  // scope does not. Item two, of kind 2, still needs parameter 2.
  config.LoadAction(pickType, "ALL", "one", "", "");
  EXPECT_TRUE(config.GetActionValues(type, scope, p1, p2, options, false));
  config.LoadAction(pickType, "", "one", "", "");
  EXPECT_FALSE(config.GetActionValues(type, scope, p1, p2, options, false));
  config.LoadAction(pickType, "ALL", "two", "", "");
  EXPECT_FALSE(config.GetActionValues(type, scope, p1, p2, options, false));

  // The first choice is left out of a line; replace writes its scope trimmed.
  config.LoadAction(extConvert, "", "a", "x y", "-c");
  ASSERT_TRUE(config.GetActionLine(line));
  EXPECT_EQ(line, "convert \"x y\" \"\" -c");  // the empty part keeps -c out of parameter 2
  config.LoadAction(extReplace, "SELECTED ", "old", "new", "-r");
  ASSERT_TRUE(config.GetActionLine(line));
  EXPECT_EQ(line, "replace SELECTED old new -r");
  // AppendActionToMemo adds the line without a trailing break, and starts a new line only when the
  // text does not already end in one.
  TAdvancedMemo memo;
  memo.setPlainText(QStringLiteral("rem first\n"));
  ASSERT_TRUE(config.AppendActionToMemo(&memo));
  ASSERT_TRUE(config.AppendActionToMemo(&memo));
  EXPECT_EQ(FromQString(memo.toPlainText()),
            "rem first\nreplace SELECTED old new -r\nreplace SELECTED old new -r");
}

TEST_F(ActionListDialogs, TheEditorAddsSelectsAndUpdatesActionsInBothViews) {
  TEditor* editor = OpenEditor(1, "");
  // Type 1 opens a new list under the default name, unmodified, with Update hidden until a row is
  // chosen.
  EXPECT_EQ(FromQString(editor->windowTitle()), "New Action List");
  EXPECT_EQ(editor->Tabs()->Strip()->Caption(), "Actions as");
  EXPECT_EQ(editor->Tabs()->Strip()->Tabs(), (TStrArray{"List", "Text"}));
  EXPECT_EQ(editor->Tabs()->TabIndex(), 0);
  EXPECT_EQ(FromQString(editor->NameEdit()->text()), "New Action List");
  EXPECT_FALSE(editor->Modified());
  EXPECT_TRUE(editor->UpdateButton()->isHidden());
  TConfig* config = editor->ConfigPanel();
  ASSERT_EQ(editor->TypeChooser()->SelectedAction(), extReplace);
  config->LoadAction(extReplace, "ALL", "old", "new", "-c");
  // Command 20, Add, appends the panel's action as a new row.
  editor->Command(20);
  config->LoadAction(extReplace, "2,4-6", "x", "", "-cr");
  {
    TAnswers answers;  // replace needs its second parameter
    answers.Then("bt_ok");
    editor->Command(20);
    EXPECT_EQ(answers.Texts, TStrArray{LanguageText(104)});
  }
  // The incomplete action was not added.
  EXPECT_EQ(editor->ListView()->GetItemCount(), 1);
  config->Param(2).Edit->setText(QStringLiteral("z"));
  editor->Command(20);
  EXPECT_TRUE(editor->Modified());
  EXPECT_EQ(Rows(), (TStrArray{"1[replace][ALL][old][new][-c]", "2[replace][2,4-6][x][z][-cr]"}));

  // Selecting a row loads it; Update changes that row.
  editor->ListView()->selectionModel()->select(
      editor->ListView()->Model()->index(1, 0),
      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // EditingID is the ID of the loaded row, 2. Update, command 21, writes the panel into that row
  // and keeps its ID.
  EXPECT_EQ(editor->EditingID(), 2);
  EXPECT_FALSE(editor->UpdateButton()->isHidden());
  EXPECT_EQ(FromQString(config->Param(1).Edit->text()), "x");
  config->Param(2).Edit->setText(QStringLiteral("y"));
  editor->Command(21);
  EXPECT_EQ(Rows(), (TStrArray{"1[replace][ALL][old][new][-c]", "2[replace][2,4-6][x][y][-cr]"}));
  Screenshot(*editor, "action_list_editor_list");
  // Choosing another type ends the editing of that row.
  editor->TypeChooser()->ChoiceBox()->setCurrentIndex(1);
  emit editor->TypeChooser()->ChoiceBox()->activated(1);
  EXPECT_EQ(editor->EditingID(), -1);
  EXPECT_TRUE(editor->UpdateButton()->isHidden());
  // Index 1 of the drop-down is rem, the second type.
  EXPECT_EQ(config->ActionType(), extRem);

  // The text view shows the rows as text; Add and Update both append a line there.
  editor->Command(31);
  // Command 31 is the text view: the tab index, DialogMode and the visible widget all follow it.
  EXPECT_EQ(editor->DialogMode(), 1);
  EXPECT_EQ(editor->Tabs()->TabIndex(), 1);
  EXPECT_TRUE(editor->Memo()->isVisibleTo(editor));
  EXPECT_FALSE(editor->ListView()->isVisibleTo(editor));
  EXPECT_EQ(FromQString(editor->Memo()->toPlainText()),
            "replace ALL old new -c\nreplace 2,4-6 x y -cr\n");
  config->Param(1).Edit->setText(QStringLiteral("a note"));
  editor->Command(20);
  editor->Command(21);
  // In the text view both commands append the panel's line to the memo, after the last row's
  // break, without a break of their own.
  EXPECT_EQ(FromQString(editor->Memo()->toPlainText()),
            "replace ALL old new -c\nreplace 2,4-6 x y -cr\nrem \"a note\"\nrem \"a note\"");
  Screenshot(*editor, "action_list_editor_text");

  // Back to the list by the page: blank lines go, quoting is normalised.
  editor->Memo()->setPlainText(QStringLiteral("\n\nrem \"one\"\n\n\"rem\" \"two words\"\n"));
  TTabbedLabel* strip = editor->Tabs()->Strip();
  strip->grab();  // a painting places the tabs for hit-testing
  // A click three pixels into the first tab switches to the list view. The rows are renumbered
  // from 1, and the quoted name "rem" is still read as the type.
  QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(strip->FirstTabLeft() + 3, 5));
  EXPECT_EQ(editor->DialogMode(), 0);
  EXPECT_TRUE(editor->ListView()->isVisibleTo(editor));
  EXPECT_EQ(Rows(), (TStrArray{"1[rem][Comment][one][][]", "2[rem][Comment][two words][][]"}));
  editor->Command(31);
  // Written back, quotes remain only where a part has a blank.
  EXPECT_EQ(FromQString(editor->Memo()->toPlainText()), "rem one\nrem \"two words\"\n");
  CloseEditor();
}

TEST_F(ActionListDialogs, SavingNewListsOverwritingAndNameChecks) {
  TIDComboBox box;
  int32_t boxChanges = 0;
  // The counter shows whether the editor's changes to the box reach its OnChange.
  box.OnChange = [&](TIDComboBox*) { ++boxChanges; };
  Host.Box = &box;
  TEditor* editor = OpenEditor(1, "");
  // A row with an empty first parameter, as pasting or in-place editing makes it.
  editor->LoadText("replace ALL \"\" new\n");

  // An empty name, and one with a character no file name may hold.
  {
    TAnswers answers;
    answers.Then("bt_ok").Then("bt_ok");
    editor->NameEdit()->clear();
    EXPECT_TRUE(editor->Modified());
    EXPECT_FALSE(editor->SaveActionList());
    editor->NameEdit()->setText(QStringLiteral("a/b"));
    EXPECT_FALSE(editor->SaveActionList());
    // Each failure shows one message and keeps the list modified; the second message starts with
    // language text 152, compared unwrapped.
    ASSERT_EQ(answers.Texts.size(), 2u);
    EXPECT_EQ(answers.Texts[0], "Please specify a name for the Action List.");
    EXPECT_EQ(Unwrapped(answers.Texts[1]).rfind(Unwrapped(LanguageText(152)), 0), 0u);
    EXPECT_TRUE(editor->Modified());
  }
  editor->NameEdit()->setText(QStringLiteral("my.list"));
  // Only the extension is appended, so the dots of my.list stay, and the file holds the row with
  // its empty part as "" and a closing LF.
  ASSERT_TRUE(editor->SaveActionList());
  const std::string file = ListFile("my.list.al");
  EXPECT_EQ(ReadBytes(file), "replace ALL \"\" new\n");
  EXPECT_EQ(editor->ActionListFile(), file);
  // After its first save the list is a stored one, type 3, no longer new, and the title names it.
  EXPECT_EQ(editor->ActionListType(), 3);
  EXPECT_FALSE(editor->Modified());
  EXPECT_FALSE(editor->IsNew());
  EXPECT_EQ(FromQString(editor->windowTitle()), "Edit Action List: my.list");
  // The choice is added at the top of the box with the file name as ID and the list name as
  // caption, and it is selected.
  EXPECT_EQ(box.IndexOfStrId("my.list.al"), 0);
  EXPECT_EQ(box.GetItemCaption(0), "my.list");
  EXPECT_EQ(box.SelectedStrId(), "my.list.al");
  EXPECT_EQ(boxChanges, 0);  // detached while the editor changed the box
  // The container hears of the save with control 7, type 3 and the file ID.
  EXPECT_EQ(Host.Calls.back(), "show 7 3 my.list.al");
  CloseEditor();

  // A second new list under the same name replaces the file only after Yes.
  std::filesystem::create_directories(ListFile(""));
  WriteBytes(ListFile("keep.al"), "rem keep\n");
  editor = OpenEditor(1, "");
  editor->ConfigPanel()->LoadAction(extRem, "", "second", "", "");
  editor->Command(20);
  editor->NameEdit()->setText(QStringLiteral("keep"));
  {
    TAnswers answers;
    answers.Then("bt_no");  // Cancel
    // Answering No cancels the save: it returns false and the file stays as it was.
    EXPECT_FALSE(editor->SaveActionList());
    EXPECT_EQ(ReadBytes(ListFile("keep.al")), "rem keep\n");
    answers.Then("bt_yes");
    EXPECT_TRUE(editor->SaveActionList());
    // The question is language text 708, a blank line, then 709.
    EXPECT_EQ(Unwrapped(answers.Texts[0]), Unwrapped(LanguageText(708) + "\n\n" + LanguageText(709)));
  }
  EXPECT_EQ(ReadBytes(ListFile("keep.al")), "rem second\n");
  // Both saved files pass the outside judges with one line each.
  ExpectActionListFileJudged(ListFile("keep.al"), 1);
  ExpectActionListFileJudged(file, 1);
  CloseEditor();
}

TEST_F(ActionListDialogs, RenamingAndSavingAsNewInTheListsFolderAndItsSubfolders) {
  TIDComboBox box;
  Host.Box = &box;
  std::filesystem::create_directories(ListFile("sub"));
  WriteBytes(ListFile("old.al"), "rem old\n");
  WriteBytes(ListFile("sub/deep.al"), "rem deep\n");
  // The box starts with a choice for each file, named by its path relative to the list folder.
  box.AddItem("old", "old.al", 3);
  box.AddItem("sub/deep", "sub/deep.al", 3);

  // Rename: the file moves to the new name and the choice follows.
  TEditor* editor = OpenEditor(3, ListFile("old.al"));
  // Type 3 with a file path opens that file's rows.
  EXPECT_EQ(Rows(), TStrArray{"1[rem][Comment][old][][]"});
  editor->NameEdit()->setText(QStringLiteral("new"));
  {
    TAnswers answers;
    answers.Then("bt_yes");  // Rename
    ASSERT_TRUE(editor->SaveActionList());
    // Renaming asks with language texts 706 and 707.
    EXPECT_EQ(Unwrapped(answers.Texts[0]), Unwrapped(LanguageText(706) + "\n\n" + LanguageText(707)));
  }
  // Yes moved the file: the old one is gone, the new one holds the same line, and the box's choice
  // is replaced.
  EXPECT_FALSE(PathIsFile(ListFile("old.al")));
  EXPECT_EQ(ReadBytes(ListFile("new.al")), "rem old\n");
  EXPECT_EQ(box.IndexOfStrId("old.al"), -1);
  EXPECT_GE(box.IndexOfStrId("new.al"), 0);
  CloseEditor();

  // Save as new keeps the old file and its choice.
  editor = OpenEditor(3, ListFile("new.al"));
  editor->NameEdit()->setText(QStringLiteral("copy"));
  {
    TAnswers answers;
    answers.Then("bt_no");  // Save as new Action List
    ASSERT_TRUE(editor->SaveActionList());
  }
  // No keeps the old file and its choice and adds a file and a choice for the copy.
  EXPECT_TRUE(PathIsFile(ListFile("new.al")));
  EXPECT_TRUE(PathIsFile(ListFile("copy.al")));
  EXPECT_GE(box.IndexOfStrId("new.al"), 0);
  EXPECT_GE(box.IndexOfStrId("copy.al"), 0);
  CloseEditor();

  // A list in a subfolder is saved where it is; an unchanged name asks nothing.
  editor = OpenEditor(3, ListFile("sub/deep.al"));
  // The name shown is the file name without its folder or extension.
  EXPECT_EQ(FromQString(editor->NameEdit()->text()), "deep");
  editor->ConfigPanel()->LoadAction(extRem, "", "more", "", "");
  editor->Command(20);
  {
    TAnswers answers;  // no question expected
    ASSERT_TRUE(editor->SaveActionList());
    EXPECT_TRUE(answers.Texts.empty());
  }
  // The list is saved in place with the new row appended, and no file of that name appears in the
  // list folder itself.
  EXPECT_EQ(ReadBytes(ListFile("sub/deep.al")), "rem deep\nrem more\n");
  EXPECT_FALSE(PathIsFile(ListFile("deep.al")));
  // Renamed there, it stays in its subfolder, its choice captioned by its relative path.
  editor->NameEdit()->setText(QStringLiteral("deeper"));
  {
    TAnswers answers;
    answers.Then("bt_yes");
    ASSERT_TRUE(editor->SaveActionList());
  }
  EXPECT_EQ(ReadBytes(ListFile("sub/deeper.al")), "rem deep\nrem more\n");
  const int32_t index = box.IndexOfStrId("sub/deeper.al");
  ASSERT_GE(index, 0);
  // The renamed choice is captioned by its relative path without extension and replaces the old
  // one.
  EXPECT_EQ(box.GetItemCaption(index), "sub/deeper");
  EXPECT_EQ(box.IndexOfStrId("sub/deep.al"), -1);
  CloseEditor();
}

TEST_F(ActionListDialogs, TheDefaultListGoesBackToTheContainer) {
  std::string handed;
  // Type 2 in mode 1 opens the default list in the text view, from a text with CRLF breaks and a
  // blank line.
  TEditor* editor = OpenEditor(2, "rem a\r\n\r\nrem b", 1);
  // The default list is handed back through this callback with its control index.
  editor->OnDefaultActionListChange = [&](QObject*, int32_t AControl, const std::string& AText) {
    handed = std::to_string(AControl) + ":" + AText;
  };
  // The default list has no name to edit; its menu offers to save it as a new list instead.
  EXPECT_TRUE(editor->NamePanel()->isHidden());
  EXPECT_TRUE(editor->SaveAsNewItem()->isVisible());
  EXPECT_EQ(FromQString(editor->windowTitle()), "Action List");
  EXPECT_FALSE(editor->Modified());
  editor->Command(30);  // to the list view and back re-creates the text
  editor->Command(31);
  // Re-creating the text does not count as a change, though it normalises the breaks.
  EXPECT_FALSE(editor->Modified());
  ASSERT_TRUE(editor->SaveActionList());
  // Saving hands back the normalised text, with LF breaks and no blank line, and the container is
  // told type 2 and the name default.
  EXPECT_EQ(handed, "7:rem a\nrem b\n");
  EXPECT_EQ(Host.Calls.back(), "show 7 2 default");

  // Command 11 turns the list into a new stored list of type 3: the name panel shows, and the list
  // is new and modified.
  editor->Command(11);
  EXPECT_FALSE(editor->NamePanel()->isHidden());
  EXPECT_EQ(editor->ActionListType(), 3);
  EXPECT_TRUE(editor->IsNew());
  EXPECT_TRUE(editor->Modified());
  // Closing with changes and an empty name: the name message, and the window stays.
  {
    TAnswers answers;
    answers.Then("bt_yes").Then("bt_ok");  // Save Changes, then the name message
    // close() returns false: Save Changes (text 711) leads to the name message (705), the save
    // fails and the editor stays open.
    EXPECT_FALSE(editor->close());
    EXPECT_EQ(answers.Texts[0], LanguageText(711));
    EXPECT_EQ(answers.Texts[1], LanguageText(705));
  }
  EXPECT_FALSE(Editor.isNull());
  CloseEditor();

  // Without a container nothing is saved.
  TEditor lonely;
  // The editor lives on the stack, so delete-on-close is turned off. Without SetSettingsContainer
  // it has no container, so saving fails and writes no file.
  lonely.setAttribute(Qt::WA_DeleteOnClose, false);
  lonely.OpenActionList(0, 0, &Model, "actionlists", "al", 1, "", 0, 0, 0);
  lonely.NameEdit()->setText(QStringLiteral("x"));
  EXPECT_FALSE(lonely.SaveActionList());
  EXPECT_FALSE(PathIsFile(ListFile("x.al")));
}

TEST_F(ActionListDialogs, PopupMenuCopyPasteAndLanguage) {
  TEditor* editor = OpenEditor(1, "");
  EXPECT_FALSE(editor->PreparePopupMenu());  // empty list, empty clipboard
  editor->LoadText(kExampleActionText);
  ASSERT_TRUE(editor->PreparePopupMenu());
  const auto visible = [&] {
    TStrArray out;
    for (QAction* item : editor->PopupMenu()->actions())
      if (item->isVisible() && !item->isSeparator()) out.push_back(FromQString(item->text()));
    return out;
  };
  // With nothing selected the menu offers commands on all rows. Only regex can be added, since
  // both replace rows already have -c, and both letters can be removed; Copy needs a selection.
  EXPECT_EQ(visible(), (TStrArray{"Swap Parameters", "Add Option -r (regex)", "Remove Option -c (case)",
                                  "Remove Option -r (regex)", "Remove All"}));
  editor->ListView()->selectionModel()->select(
      editor->ListView()->Model()->index(2, 0),
      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  ASSERT_TRUE(editor->PreparePopupMenu());
  // With the comment row selected only the selection commands show, as rem takes no option and
  // cannot swap.
  EXPECT_EQ(visible(), (TStrArray{"Copy", "Remove Selected", "Remove not Selected", "Remove All"}));
  editor->Command(40);
  EXPECT_EQ(FromQString(QApplication::clipboard()->text()), "rem note\n");
  // Command 40 copied the selected row as a line with LF; command 41 pastes it as a new row with
  // the next ID, 5.
  editor->Command(41);
  EXPECT_EQ(editor->ListView()->GetItemCount(), 5);
  EXPECT_EQ(editor->ListView()->VirtualItems.back().ID, 5);
  EXPECT_TRUE(editor->Modified());

  // A language switch re-texts the comment scope cells and leaves Modified alone.
  editor->LoadText("rem x");
  // LoadText sets new rows and clears Modified.
  EXPECT_FALSE(editor->Modified());
  LoadLanguageTexts(1);
  editor->SetLanguage(1);
  // The scope cell of comment rows is language text 732, so it changes with the language.
  EXPECT_EQ(editor->ListView()->VirtualItems[0].StrValues[alColScope], LanguageText(732));
  EXPECT_FALSE(editor->Modified());
  LoadLanguageTexts(0);
  CloseEditor();
}

TEST_F(ActionListDialogs, F10OpensTheFileMenu) {
  TEditor* editor = OpenEditor(1, "");
  editor->show();
  editor->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
  QMenu* file = editor->menuBar()->actions().first()->menu();
  ASSERT_TRUE(file);
  editor->NameEdit()->setFocus();
  // F10, with the focus in the name edit, opens the first menu of the menu bar and types nothing
  // into the edit.
  QTest::keyClick(editor->NameEdit(), Qt::Key_F10);
  EXPECT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }));
  EXPECT_EQ(FromQString(editor->NameEdit()->text()), "New Action List");
  // Escape closes the menu before the editor is closed.
  QTest::keyClick(file, Qt::Key_Escape);
  CloseEditor();
}

TEST_F(ActionListDialogs, CellEditingShortcutsAndViewEvents) {
  TEditor* editor = OpenEditor(1, "");
  editor->LoadText("replace ALL a b -c\nrem note\nconvert x\n");
  TVirtualListView* list = editor->ListView();
  // In-place editing only where the row's type has the part.
  const auto canEdit = [&](int32_t ARow, int32_t APosition) {
    // Runs the list's cell-edit start for one cell. canChange starts true, so false means the
    // handler refused the cell.
    TVirtualListViewCellInfo cell;
    cell.RowIndex = ARow;
    cell.Data = list->VirtualItems[static_cast<size_t>(ARow)].Data;
    cell.ColumnPosition = APosition;
    std::string value;
    bool canChange = true, showInput = true;
    list->OnCellChangeInit(list, cell, ARow, 0, value, canChange, showInput);
    return canChange;
  };
  EXPECT_TRUE(canEdit(0, alColScope));
  EXPECT_TRUE(canEdit(0, alColOptions));
  EXPECT_FALSE(canEdit(1, alColScope));    // a comment
  EXPECT_FALSE(canEdit(1, alColParam2));
  EXPECT_FALSE(canEdit(2, alColScope));    // no scope
  // convert has letter options, so its options cell is editable although it has no scope.
  EXPECT_TRUE(canEdit(2, alColOptions));

  // Shortcuts of the menus, each carrying its command number.
  std::map<std::string, int32_t> shortcuts;
  // The editor holds exactly these four shortcut actions, each with its command number as its Tag:
  // save, Esc, the list view and the text view.
  for (QAction* item : editor->actions())
    shortcuts[FromQString(item->shortcut().toString(QKeySequence::PortableText))] =
        item->property("Tag").toInt();
  EXPECT_EQ(shortcuts, (std::map<std::string, int32_t>{
                           {"Ctrl+S", 10}, {"Esc", 14}, {"Ctrl+Alt+L", 30}, {"Ctrl+Alt+T", 31}}));

  // Copy without a selection leaves the clipboard alone.
  QApplication::clipboard()->setText(QStringLiteral("before"));
  editor->Command(40);
  EXPECT_EQ(FromQString(QApplication::clipboard()->text()), "before");

  TStrArray changes;
  // OnSettingsChange fires with the control index each time the view actually changes.
  editor->OnSettingsChange = [&](QObject*, int32_t AControl) {
    changes.push_back(std::to_string(AControl));
  };
  editor->Command(31);
  editor->Command(31);  // no change, no event
  editor->Command(30);
  // Two real switches give two events, and the view switches leave Modified alone.
  EXPECT_EQ(changes, (TStrArray{"7", "7"}));
  EXPECT_FALSE(editor->Modified());

  // Closing with changes and Save Changes saves and closes; the container hears of both.
  TStrArray heard;
  editor->OnActionListChange = [&](QObject*, int32_t AControl, bool ANameChange) {
    heard.push_back("saved " + std::to_string(AControl) + (ANameChange ? " renamed" : ""));
  };
  editor->OnUnregister = [&](QObject*, int32_t AIndex) {
    heard.push_back("gone " + std::to_string(AIndex));
  };
  // A name on a new list makes it modified, so closing asks Save Changes (711).
  editor->NameEdit()->setText(QStringLiteral("closing"));
  {
    TAnswers answers;
    answers.Then("bt_yes");
    EXPECT_TRUE(editor->close());
    EXPECT_EQ(answers.Texts, TStrArray{LanguageText(711)});
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(Editor.isNull());
  // The editor deleted itself after the container heard the save with the name-change flag, then
  // the unregistering of index 4.
  EXPECT_EQ(heard, (TStrArray{"saved 7 renamed", "gone 4"}));
  // The saved file keeps "convert x" as loaded.
  EXPECT_EQ(ReadBytes(ListFile("closing.al")), "replace ALL a b -c\nrem note\nconvert x\n");
}

TEST_F(ActionListDialogs, NewActionDialogAddsToTheContainersView) {
  auto* dialog = new TNewAction();
  // The dialog frees itself when closed, which the QPointer shows.
  QPointer<TNewAction> alive(dialog);
  int32_t unregistered = -1;
  dialog->OnUnregister = [&](QObject*, int32_t AIndex) { unregistered = AIndex; };
  // Registration index 3 is reported by OnUnregister, and the host is asked for the view of
  // control index 7.
  dialog->OpenDialog(3, 7, &Model, 0, 0);
  EXPECT_EQ(FromQString(dialog->windowTitle()), "New Action");
  EXPECT_EQ(FromQString(dialog->AddButton()->text()), "Add Action");
  dialog->ConfigPanel()->LoadAction(extReplace, "ALL", "a", "b", "");
  Screenshot(*dialog, "new_action_dialog");
  dialog->AddButton()->click();  // no container yet: nothing happens
  dialog->SetSettingsContainer(&Host);
  dialog->AddButton()->click();  // a container without a view: nothing either

  TVirtualListView list;
  for (int32_t i = 0; i < alColCount; ++i) list.AddColumn(vlvColCustomStr, i, "c", 50);
  Host.View = &list;
  // With a list view as the container's view, each click appends a row, numbered from 1.
  dialog->AddButton()->click();
  dialog->AddButton()->click();
  ASSERT_EQ(list.GetItemCount(), 2);
  EXPECT_EQ(list.VirtualItems[0].ID, 1);
  EXPECT_EQ(list.VirtualItems[1].ID, 2);
  EXPECT_EQ(list.VirtualItems[1].Data, extReplace);
  TAdvancedMemo memo;
  Host.View = &memo;
  // With a memo as the view, the click appends the action's line.
  dialog->AddButton()->click();
  EXPECT_EQ(FromQString(memo.toPlainText()), "replace ALL a b");
  // Every click after the container was set asked the host for the view of control 7, the click
  // with no view included: four calls.
  EXPECT_EQ(Host.Calls, (TStrArray{"view 7", "view 7", "view 7", "view 7"}));

  // Cancel closes the dialog, which unregisters with index 3 and is deleted with the deferred
  // events.
  dialog->CancelButton()->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(unregistered, 3);
  EXPECT_TRUE(alive.isNull());

  // A category of radio buttons, a type with two scopes laid out scope first.
  auto* radio = new TNewAction();
  radio->OpenDialog(0, 7, &Model, kExampleCategoryCells, 0);
  // Category 2 gives radio buttons, and button 1 is cells, after rem; clicking it sets the panel's
  // type.
  radio->TypeChooser()->RadioButtons()[1]->click();
  EXPECT_EQ(radio->ConfigPanel()->ActionType(), extCells);
  radio->ConfigPanel()->LoadAction(extCells, "ALL:3", "12", "1-4", "");
  Screenshot(*radio, "new_action_dialog_radio");
  // close() and the deferred deletion free this dialog too.
  radio->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
