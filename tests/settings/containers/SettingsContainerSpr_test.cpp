/*
 * Exercises the settings container that builds real widgets, under a test application. The fixture
 * declares one tab with a check box, two captioned edits sharing a language default, a memo, a
 * button, and a two-column list view with its toolbar, then builds the controls. Tests switch the
 * global language table together with the container and compare captions, default texts and button
 * labels with that table. Others drive the memo dialog, the list-row dialog opened from the
 * toolbar, and the folder chooser. Dialogs are found as visible top-level windows of their type.
 */
#include "settings/containers/SettingsContainerSpr.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "common/TempFolder.h"
#include "common/WidgetTestApp.h"
#include "components/EditsWithButton.h"
#include "components/ButtonsAndEdits.h"
#include "components/ExpandablePanel.h"
#include "components/VirtualListView.h"
#include "components/WrappingButtons.h"
#include "settings/containers/SettingsContainerDialogs.h"
#include "settings/containers/SettingsContainerDialogsSpr.h"
#include "texts/KelmLangTexts.h"
#include "texts/KelmLanguages.h"

namespace {

// Collects the visible top-level widgets of type T, so a dialog that has been closed or hidden no
// longer appears in the result.
template <typename T>
std::vector<T*> OpenWindows() {
  std::vector<T*> found;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) found.push_back(t);
  return found;
}

class SettingsContainerSprTest : public ::testing::Test {
 protected:
  // Members initialize in declaration order, so this runs before C is constructed: the application
  // and the English texts exist before the container reads any caption.
  bool appReady = (widget_test::EnsureApp(), LoadLanguageTexts(LangNumEN), true);

  SettingsContainerSprTest() {
    // Captions are given as text IDs with empty literal text, so each is filled from the loaded
    // language table and refilled on every SetLanguage.
    C.AddTab("", "main", scTabTypeDefault, true, scStandardTabNone, 26);
    Check = C.AddRow(sckCheckBox, "check", "0", "", 785);  // "Info & Help"
    Edit = C.AddRow(sckEditCaption, "edit", "", "", 238);
    // Edit and Touched share DefaultTextID 251, so their default value is a language text; the
    // second test edits Touched by hand to contrast the two.
    C.Row(Edit)->DefaultTextID = 251;
    Touched = C.AddRow(sckEditCaption, "touched", "", "", 299);
    C.Row(Touched)->DefaultTextID = 251;
    Memo = C.AddRow(sckMemoCaption, "memo", "text", "", 30);
    C.Row(Memo)->Options = {60};
    Button = C.AddRow(sckButton, "", "", "", 26);
    C.Row(Button)->Variant = 1;
    // The returned column indices are what the list members point to through Variant; the row
    // dialog later shows these two columns as a line edit and a check box.
    const int32_t line = C.AddColumnDefinition(0, 238);
    const int32_t flag = C.AddColumnDefinition(2, 26);
    List = C.AddRow(sckListView, "", "");
    C.Row(C.AddMember(List, "name", "", 0, 238))->Variant = line;
    C.Row(C.AddMember(List, "flag", "", 0, 26))->Variant = flag;
    Toolbar = C.AddRow(sckListToolbar, "", "");
    // The toolbar finds the list it serves through ValueInt, which holds the list's row ID.
    C.Row(Toolbar)->ValueInt = List;
    C.BuildControls();
  }
  // Language() swaps a global table, so English is restored to keep later tests independent of
  // this one.
  ~SettingsContainerSprTest() override { LoadLanguageTexts(LangNumEN); }
  // Both steps are needed: LoadLanguageTexts replaces the global texts, and SetLanguage makes the
  // container reread its captions from them.
  void Language(int32_t ALanguage) {
    LoadLanguageTexts(ALanguage);
    C.SetLanguage(ALanguage);
  }
  std::string CaptionOf(int32_t ARow) const {
    return qobject_cast<QLabel*>(C.Rows()[ARow].CaptionLabel)->text().toStdString();
  }
  QLineEdit* EditOf(int32_t ARow) { return qobject_cast<QLineEdit*>(C.GetControl(ARow)); }

  TSettingsContainerSpr C;
  int32_t Check, Edit, Touched, Memo, Button, List, Toolbar;
};

TEST_F(SettingsContainerSprTest, RelabelsEveryKindAndKeepsAmpersandsLiteral) {
  // German comes twice, so applying a language that was already used once is checked too; captions
  // gain ':' and button labels gain '...'.
  for (const int32_t language : {LangNumEN, LangNumDE, LangNumFR, LangNumDE}) {
    Language(language);
    EXPECT_EQ(C.Tabs()[0].Caption, LanguageText(26));
    EXPECT_EQ(CaptionOf(Edit), LanguageText(238) + ":");
    EXPECT_EQ(CaptionOf(Memo), LanguageText(30) + ":");
    EXPECT_EQ(qobject_cast<QPushButton*>(C.GetControl(Button))->text().toStdString(),
              LanguageText(26) + "...");
    auto* view = qobject_cast<TVirtualListView*>(C.GetControl(List));
    EXPECT_EQ(view->ColumnInfos()[0].Caption, LanguageText(238));
    const auto buttons = C.GetControl(Toolbar)->findChildren<QPushButton*>();
    // The toolbar holds exactly four buttons; only the first and last labels are compared.
    ASSERT_EQ(buttons.size(), 4);
    EXPECT_EQ(buttons[0]->text().toStdString(), LanguageText(523) + "...");
    EXPECT_EQ(buttons[3]->text().toStdString(), LanguageText(53));
  }
  // One doubling of the table's "&" however often the language changes.
  EXPECT_EQ(dynamic_cast<TCheckBoxML*>(C.GetControl(Check))->Caption(), "Info && Hilfe");
  // The memo sits inside an expandable panel, whose plus-button hint follows the language as well.
  auto* panel = qobject_cast<TExpandablePanel*>(C.GetControl(Memo)->parentWidget());
  EXPECT_EQ(panel->HintButtonPlus, LanguageText(100));
}

TEST_F(SettingsContainerSprTest, UntouchedDefaultsFollowTheLanguageAndResetTakesTheNewOnes) {
  std::vector<int32_t> reported;
  C.OnCustomTabValueChange = [&](int32_t AID, const std::string&, int32_t, double) {
    reported.push_back(AID);
  };
  Language(LangNumEN);
  EXPECT_EQ(EditOf(Edit)->text(), "Folder");
  // Typing into Touched marks it changed, so later language switches leave its text alone; this is
  // also the only change that gets reported.
  EditOf(Touched)->setText("mine");
  Language(LangNumDE);
  EXPECT_EQ(EditOf(Edit)->text(), "Ordner");
  // The untouched row's stored value follows the new default without being flagged as changed.
  EXPECT_EQ(C.Rows()[Edit].Value, "Ordner");
  EXPECT_FALSE(C.Rows()[Edit].Changed);
  EXPECT_EQ(EditOf(Touched)->text(), "mine");
  Language(LangNumFR);
  EXPECT_EQ(EditOf(Edit)->text(), "Dossier");
  EXPECT_EQ(reported, (std::vector<int32_t>{Touched}));
  // Reset drops the typed text and takes the default of the language now loaded.
  C.ResetToDefaults();
  EXPECT_EQ(EditOf(Touched)->text(), "Dossier");
}

TEST_F(SettingsContainerSprTest, TheMemoDialogFollowsTypingAndDiscardPutsTheOpeningTextBack) {
  Language(LangNumEN);
  auto* panel = qobject_cast<TExpandablePanel*>(C.GetControl(Memo)->parentWidget());
  // Calling the panel's plus handler directly opens the memo dialog as a top-level window.
  panel->OnButtonPlusClick(panel);
  auto dialogs = OpenWindows<TSettingsContainerMemoDialogSpr>();
  ASSERT_EQ(dialogs.size(), 1u);
  QPointer<TSettingsContainerMemoDialogSpr> dialog = dialogs[0];
  EXPECT_EQ(dialog->windowTitle().toStdString(), LanguageText(26) + " - " + LanguageText(30));
  // Typing writes through to the row value and the inline memo at once, before any button is
  // pressed.
  QTest::keyClicks(dialog->Memo(), "!");
  EXPECT_EQ(C.Rows()[Memo].Value, "!text");
  EXPECT_EQ(qobject_cast<QPlainTextEdit*>(C.GetControl(Memo))->toPlainText(), "!text");
  dialog->DiscardButton()->click();
  EXPECT_EQ(C.Rows()[Memo].Value, "text");
  // The dialog deletes itself later, so the event loop is run and deferred deletes are flushed
  // before the QPointer can read null.
  QTest::qWait(0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull());  // a closed dialog is freed

  // A dialog that outlives its container answers into nothing.
  auto* other = new TSettingsContainerSpr();
  other->AddTab("", "x", scTabTypeDefault, true);
  const int32_t memo = other->AddRow(sckMemo, "m", "a");
  other->BuildControls();
  auto* otherPanel = qobject_cast<TExpandablePanel*>(other->GetControl(memo)->parentWidget());
  otherPanel->OnButtonPlusClick(otherPanel);
  QPointer<TSettingsContainerMemoDialogSpr> orphan = OpenWindows<TSettingsContainerMemoDialogSpr>()[0];
  delete other;
  orphan->OkButton()->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(orphan.isNull());
}

TEST_F(SettingsContainerSprTest, TheToolbarAddsAndEditsRowsThroughTheRowDialog) {
  Language(LangNumEN);
  auto* view = qobject_cast<TVirtualListView*>(C.GetControl(List));
  // Toolbar index 1 adds a row, 2 edits the focused row and 4 removes it, as the steps below show.
  C.ListToolbarClick(Toolbar, 1);
  auto forms = OpenWindows<TSettingsContainerVirtualListViewForm>();
  ASSERT_EQ(forms.size(), 1u);
  auto* form = forms[0];
  // A one-line field with its caption, then "Options" and a ticked check box.
  const auto labels = form->findChildren<QLabel*>();
  // Only the line column gets its own caption label; the flag column goes under the bold "Options"
  // heading.
  ASSERT_EQ(labels.size(), 2);
  EXPECT_EQ(labels[0]->text().toStdString(), LanguageText(238));
  EXPECT_EQ(labels[1]->text(), "Options");
  EXPECT_TRUE(labels[1]->font().bold());
  ASSERT_EQ(form->Inputs.size(), 2u);
  EXPECT_EQ(qobject_cast<QLineEdit*>(form->Inputs[0])->text(), "1");
  EXPECT_TRUE(qobject_cast<QCheckBox*>(form->Inputs[1])->isChecked());
  qobject_cast<QLineEdit*>(form->Inputs[0])->setText("Sans");
  form->findChild<QPushButton*>("bt_ok")->click();
  ASSERT_EQ(view->GetItemCount(), 1);
  EXPECT_EQ(view->GetCellText(0, 0), "Sans");
  // The ticked check box is stored in the cell as the text "1".
  EXPECT_EQ(view->GetCellText(0, 1), "1");
  // Edit opens with the focused row and replaces it.
  view->LastSelectedIndex = 0;
  C.ListToolbarClick(Toolbar, 2);
  forms = OpenWindows<TSettingsContainerVirtualListViewForm>();
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(qobject_cast<QLineEdit*>(forms[0]->Inputs[0])->text(), "Sans");
  qobject_cast<QCheckBox*>(forms[0]->Inputs[1])->setChecked(false);
  forms[0]->findChild<QPushButton*>("bt_ok")->click();
  EXPECT_EQ(view->GetItemCount(), 1);
  // Editing replaces the row in place, so the count stays 1 and the unticked box reads "0".
  EXPECT_EQ(view->GetCellText(0, 1), "0");
  C.ListToolbarClick(Toolbar, 4);
  EXPECT_EQ(view->GetItemCount(), 0);
}

TEST(SettingsContainerSprFolder, AFolderRowAsksFromItsValueAndTakesTheChoice) {
  widget_test::EnsureApp();
  TTempFolder folder;
  TSettingsContainerSpr c;
  c.AddTab("", "main", scTabTypeDefault, true);
  const int32_t row = c.AddRow(sckEditWithButton, "folder", "/usr", "Folder");
  std::vector<std::string> reported;
  c.OnCustomTabValueChange = [&](int32_t, const std::string& AText, int32_t, double) {
    reported.push_back(AText);
  };
  c.BuildControls();
  // The callback answers the dialog that ChooseFolder shows: it records the starting path, enters
  // the temporary folder and clicks OK.
  widget_test::TDialogAnswers answers;
  std::string shownAt;
  answers.Answer([&](QDialog& ADialog) {
    shownAt = ADialog.findChild<QLineEdit*>("PathEdit")->text().toStdString();
    ADialog.findChild<QLineEdit*>("PathEdit")->setText(QString::fromStdString(folder.Path()));
    widget_test::ClickButton(ADialog, "OkButton");
  });
  c.ChooseFolder(row);
  EXPECT_EQ(shownAt, "/usr");
  EXPECT_EQ(c.Rows()[row].Value, folder.Path());
  EXPECT_EQ(qobject_cast<TEditWithButton*>(c.GetControl(row))->Value(), folder.Path());
  // The chosen path reaches the row value and the widget, and is reported exactly once.
  EXPECT_EQ(reported, (std::vector<std::string>{folder.Path()}));
}

}  // namespace
