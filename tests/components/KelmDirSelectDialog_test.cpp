/*
 * Tests TDirSelectDialog through the window that BuildWindow returns, finding each control by its
 * object name. The constructor flag picks the plain folder form or the file-search form with
 * filters. The path edit, the directory tree and the dialog's public fields are checked to stay in
 * step. Execute is driven with scripted answers to check that Cancel restores the fields and OK
 * keeps them. TDirSelectDialogSpr captions are checked against the loaded language texts.
 */
#include "components/KelmDirSelectDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/WidgetTestApp.h"
#include "components/DirTreeView.h"
#include "components/OptionsPanel.h"
#include "foundation/QStringConv.h"
#include "texts/KelmLangTexts.h"

namespace {

class DirSelectDialogTest : public ::testing::Test {
 protected:
  // The comma expression calls EnsureApp while the fixture is being constructed, before any test
  // body builds a dialog.
  bool appReady = (widget_test::EnsureApp(), true);
};

template <typename T>
T* Find(QDialog* ADialog, const char* AName) {
  // The search covers all descendants by object name. If the control is missing, a non-fatal
  // failure naming it is recorded and a null pointer is still returned.
  T* control = ADialog->findChild<T*>(QString::fromLatin1(AName));
  EXPECT_NE(control, nullptr) << AName;
  return control;
}

TEST_F(DirSelectDialogTest, PlainFormShowsPathTreeAndButtons) {
  // False builds the plain form: the title is "Select Directory" and the filter column, the top
  // sub-folder box and the filter button are all hidden.
  TDirSelectDialog dialog(false);
  dialog.InitialDir() = "/usr";
  QDialog* form = dialog.BuildWindow();
  form->show();
  EXPECT_EQ(form->windowTitle(), "Select Directory");
  EXPECT_TRUE(Find<QLineEdit>(form, "PathEdit")->isVisible());
  EXPECT_EQ(Find<QLineEdit>(form, "PathEdit")->text(), "/usr");
  EXPECT_TRUE(Find<TDirTreeView>(form, "Tree")->isVisible());
  EXPECT_EQ(Find<TDirTreeView>(form, "Tree")->Path(), "/usr");
  EXPECT_FALSE(Find<QWidget>(form, "FilterColumn")->isVisible());
  EXPECT_FALSE(Find<QCheckBox>(form, "SubDirsTop")->isVisible());
  EXPECT_FALSE(Find<QPushButton>(form, "FilterButton")->isVisible());
  EXPECT_EQ(Find<QPushButton>(form, "OkButton")->text(), "OK");
  // SelectedDirs already holds the initial folder once the window is built.
  EXPECT_EQ(dialog.SelectedDirs, TStrArray{"/usr"});

  // Choosing in the tree writes the edit and the properties.
  Find<TDirTreeView>(form, "Tree")->SetPath("/usr/share");
  EXPECT_EQ(Find<QLineEdit>(form, "PathEdit")->text(), "/usr/share");
  EXPECT_EQ(dialog.SelectedDir, "/usr/share");
  widget_test::SaveScreenshot(*form, "folder_dialog");
}

TEST_F(DirSelectDialogTest, FileSearchFormOpensItsFilters) {
  // Each pass builds a fresh dialog, so the layout direction and ShowFilterFileType from one pass
  // do not carry into the next.
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    TDirSelectDialog dialog(true);
    dialog.BiDiMode = direction;
    dialog.NumberOfFilters = 2;
    dialog.ShowFilterFileType = direction == Qt::RightToLeft;
    QDialog* form = dialog.BuildWindow();
    form->show();
    EXPECT_EQ(form->windowTitle(), "Add Files from Folder");
    auto* filter = Find<QPushButton>(form, "FilterButton");
    // The caption shows NumberOfFilters in parentheses; a dialog with no filter count reads
    // "Filter..." instead.
    EXPECT_EQ(filter->text(), "Filter (2)");
    EXPECT_TRUE(Find<QCheckBox>(form, "SubDirsTop")->isVisible());
    const int width = form->width();
    QTest::mouseClick(filter, Qt::LeftButton);
    // Opening the filters widens the form by 200 pixels, or by 300 when ShowFilterFileType is on,
    // which here happens only in the right-to-left pass.
    EXPECT_EQ(form->width(), width + (dialog.ShowFilterFileType ? 300 : 200));
    EXPECT_TRUE(Find<QWidget>(form, "FilterColumn")->isVisible());
    EXPECT_FALSE(filter->isVisible());
    EXPECT_FALSE(Find<QCheckBox>(form, "SubDirsTop")->isVisible());
    widget_test::SaveScreenshot(
        *form, direction == Qt::LeftToRight ? "file_search_dialog" : "file_search_dialog_rtl");
  }
  TDirSelectDialog none(true);
  none.BuildWindow()->show();
  EXPECT_EQ(Find<QPushButton>(none.Window(), "FilterButton")->text(), "Filter...");
}

TEST_F(DirSelectDialogTest, EditsFollowTheControls) {
  TDirSelectDialog dialog(true);
  dialog.MultiSelect = true;
  dialog.FilterOptions = dsfoVisible;
  dialog.FilterExtensionGeneral = "png;jpg";
  dialog.FilterExtensionCurrent = "jpg";
  QDialog* form = dialog.BuildWindow();
  form->show();
  auto* path = Find<QLineEdit>(form, "PathEdit");
  // With MultiSelect, "| |" separates folders. SelectedDir takes the first one, and the tree
  // reports both in its own order, which puts /tmp first.
  path->setText("/usr| |/tmp");
  EXPECT_EQ(dialog.SelectedDirs, (TStrArray{"/usr", "/tmp"}));
  EXPECT_EQ(dialog.SelectedDir, "/usr");
  EXPECT_EQ(Find<TDirTreeView>(form, "Tree")->Paths(), (TStrArray{"/tmp", "/usr"}));

  auto* format = Find<TOptionsPanel>(form, "FormatPanel");
  // The format panel starts with only FilterExtensionCurrent checked; checking every entry stores
  // "all".
  EXPECT_EQ(format->GetCheckedValueList(), TStrArray{"jpg"});
  format->SetAllChecked(true);
  EXPECT_EQ(dialog.FilterExtensionCurrent, "all");

  // The two sub-folder boxes stay alike.
  Find<QCheckBox>(form, "SubDirs")->setChecked(false);
  EXPECT_FALSE(dialog.SearchSubDirs);
  EXPECT_FALSE(Find<QCheckBox>(form, "SubDirsTop")->isChecked());
  // Text in NameEdit goes straight into FilterNameStr.
  Find<QLineEdit>(form, "NameEdit")->setText("report");
  EXPECT_EQ(dialog.FilterNameStr, "report");
}

TEST_F(DirSelectDialogTest, EnterSelectsTheTypedFolderAndTypingIsKept) {
  TDirSelectDialog dialog(false);
  QDialog* form = dialog.BuildWindow();
  form->show();
  // The form must be the active window for the edit to take focus; without focus, key clicks would
  // not reach it, so the test is skipped.
  QApplication::setActiveWindow(form);
  auto* path = Find<QLineEdit>(form, "PathEdit");
  auto* tree = Find<TDirTreeView>(form, "Tree");
  path->setFocus();
  if (!path->hasFocus()) GTEST_SKIP() << "the platform gives no focus";
  path->clear();
  QTest::keyClicks(path, "/usr/sha");
  // The tree followed the typing ("/usr" on the way, nothing for "/usr/sha")
  // and left the text alone.
  EXPECT_EQ(path->text(), "/usr/sha");
  EXPECT_EQ(tree->Path(), "");
  QTest::keyClicks(path, "re");
  EXPECT_EQ(tree->Path(), "/usr/share");
  path->setText("/usr");
  // Clearing the tree's selection leaves the Return key as the only thing that can set the tree
  // path.
  tree->clearSelection();
  QTest::keyClick(path, Qt::Key_Return);
  EXPECT_EQ(tree->Path(), "/usr");
  EXPECT_TRUE(form->isVisible());  // Enter does not close the window
  // The result stays 0, so Enter neither accepts nor closes the dialog.
  EXPECT_EQ(form->result(), 0);
}

TEST_F(DirSelectDialogTest, CancelPutsThePropertiesBack) {
  // Each Answer callback runs against the modal dialog that Execute opens, which lets the test
  // edit and click without a user.
  widget_test::TDialogAnswers answers;
  TDirSelectDialog dialog(true);
  dialog.FilterOptions = dsfoVisible;
  dialog.InitialDir() = "/usr";
  const auto change = [](QDialog& ADialog) {
    ADialog.findChild<QLineEdit*>("NameEdit")->setText("changed");
    ADialog.findChild<QCheckBox*>("Hidden")->setChecked(true);
    ADialog.findChild<QLineEdit*>("PathEdit")->setText("/tmp");
  };
  answers.Answer([&](QDialog& d) {
    change(d);
    widget_test::ClickButton(d, "CancelButton");
  });
  // Cancel makes Execute return false, puts FilterNameStr, AddHiddenFiles and SelectedDir back to
  // their values before the call, and leaves no window behind.
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FilterNameStr, "");
  EXPECT_FALSE(dialog.AddHiddenFiles);
  EXPECT_EQ(dialog.SelectedDir, "/usr");
  EXPECT_EQ(dialog.Window(), nullptr);
  answers.Answer([&](QDialog& d) {
    change(d);
    widget_test::ClickButton(d, "OkButton");
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FilterNameStr, "changed");
  EXPECT_TRUE(dialog.AddHiddenFiles);
  EXPECT_EQ(dialog.SelectedDir, "/tmp");
}

TEST_F(DirSelectDialogTest, LanguageAwareCaptions) {
  // LanguageTexts is global, so it is saved here and restored at the end; while it is empty, the
  // captions are the built-in English ones.
  const TStrArray saved = LanguageTexts;
  LanguageTexts.clear();
  TDirSelectDialogSpr english(true);
  EXPECT_EQ(english.StrCaption, "Add Files from Folder");
  EXPECT_EQ(english.StrName, "Name");
  LoadLanguageTexts(1);  // German
  TDirSelectDialogSpr german(false);
  EXPECT_EQ(german.StrCaption, LanguageText(514));
  EXPECT_EQ(german.StrOk, LanguageText(191));
  // With texts loaded, captions come from LanguageText by number, and this one joins two texts
  // with a newline; StrFonts stays English either way.
  EXPECT_EQ(german.StrExtensionFilterDesc, LanguageText(94) + "\n" + LanguageText(96));
  EXPECT_EQ(german.StrFonts, "Fonts");  // not from the texts
  LanguageTexts = saved;
}

}  // namespace
