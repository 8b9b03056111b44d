/*
 * Tests TSaveSettingsContainer, a widget holding folder, name and format values plus file options,
 * and the free function TranslateKeepPlaceholder. The fixture counts OnChange calls, so each test
 * can tell user actions, which report, from setter calls, profile switches and INI loads, which do
 * not. Storage profiles are checked for how they refill the three lists. INI save and load are
 * checked for how they treat hidden options and values that are neither 1 nor 0. A saved file must
 * read back to the same text and parse with Python's configparser. A full path is split into
 * folder, name and extension.
 */
#include "settings/dialogs/SaveSettingsContainer.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "common/PythonJudge.h"
#include "common/TempFolder.h"
#include "common/WidgetTestApp.h"
#include "foundation/KelmDocINI.h"

namespace {

// Collects every entry text of a combo box, so a whole list can be compared in one assertion.
QStringList Items(QComboBox* AList) {
  QStringList items;
  for (int i = 0; i < AList->count(); ++i) items << AList->itemText(i);
  return items;
}

class SaveSettingsContainerTest : public ::testing::Test {
 protected:
  // Declared before C, so this initializer creates the application before the container widget is
  // built; members initialize in declaration order.
  bool appReady = (widget_test::EnsureApp(), true);
  SaveSettingsContainerTest() {
    // Besides counting, checks that the sender passed is this fixture's container.
    C.OnChange = [this](TSaveSettingsContainer* ASender) {
      EXPECT_EQ(ASender, &C);
      ++Changes;
    };
  }
  TSaveSettingsContainer C;
  int Changes = 0;
};

TEST_F(SaveSettingsContainerTest, ANewContainerAndItsProfiles) {
  EXPECT_EQ(C.ValFolder(), "<keep>");
  EXPECT_EQ(C.ValName(), "%name%-1");
  EXPECT_EQ(C.ValFormat(), "<keep>");
  EXPECT_EQ(Items(C.NameList()), QStringList({"<keep>"}));
  EXPECT_EQ(C.NameList()->currentText(), "<keep>");
  EXPECT_TRUE(C.SaveAsNewButton()->isChecked());
  EXPECT_FALSE(C.OptOverwriteFile());

  // A profile only refills the lists and picks their current entries; the values stay as they
  // were.
  C.SetStorageProfile(spImgDefFromFile);
  EXPECT_EQ(C.NameList()->currentText(), "%name%-1");
  EXPECT_EQ(Items(C.FormatList()), QStringList({"<keep>", "JPG", "PNG", "BMP"}));
  EXPECT_EQ(C.FormatList()->currentText(), "<keep>");
  EXPECT_FALSE(C.AllowCustomFormat());
  EXPECT_EQ(C.ValName(), "%name%-1");  // the profile sets no values

  // This profile offers no folder entries and preselects no name; its 29 formats show 25 at a
  // time.
  C.SetStorageProfile(spImgAllNew);
  EXPECT_EQ(C.FolderList()->count(), 0);
  EXPECT_EQ(C.NameList()->currentIndex(), -1);
  EXPECT_EQ(C.FormatList()->count(), 29);
  EXPECT_EQ(C.FormatList()->maxVisibleItems(), 25);
  C.SetStorageProfile(spTextDocImgSpreadsheetDefFromFile);
  EXPECT_TRUE(C.AllowCustomFormat());
  EXPECT_EQ(C.FormatList()->count(), 10);
  const QStringList before = Items(C.FormatList());
  // spCustom leaves the format list that the previous profile built.
  C.SetStorageProfile(spCustom);
  EXPECT_EQ(Items(C.FormatList()), before);
  EXPECT_EQ(Changes, 0);
}

TEST_F(SaveSettingsContainerTest, UserChangesReportAndSettersDoNot) {
  C.SetStorageProfile(spImgAllFromFile);
  // The list shows descriptive entries, but ValFormat yields just the code, here PNG.
  C.FormatList()->setCurrentIndex(C.FormatList()->findText("PNG - Portable Network Graphics"));
  EXPECT_EQ(C.ValFormat(), "PNG");
  EXPECT_EQ(Changes, 1);
  // None of these setters fires OnChange, so the count stays at the single user selection above.
  C.SetValFolder("/out");
  C.SetValName("x");
  C.SetValFormat("TXT");
  C.SetOptOverwriteFile(true);
  C.SetOptDeleteOriginalFile(true);
  EXPECT_TRUE(C.OverwriteButton()->isChecked());
  EXPECT_TRUE(C.OptionCheckBox(TSaveSettingsContainer::kDelete)->isChecked());
  EXPECT_EQ(C.FolderList()->currentText(), "/out");
  EXPECT_EQ(Changes, 1);
  // Three user actions follow: a click on the save-as-new button, a click on the open option and
  // typed name text. Each reports once, so the count goes from 1 to 4.
  C.SaveAsNewButton()->click();
  EXPECT_FALSE(C.OptOverwriteFile());
  C.OptionCheckBox(TSaveSettingsContainer::kOpen)->click();
  EXPECT_TRUE(C.OptOpenFileAfterCreating());
  C.NameList()->lineEdit()->setText("typed");
  EXPECT_EQ(C.ValName(), "typed");
  EXPECT_EQ(Changes, 4);
}

TEST_F(SaveSettingsContainerTest, HiddenOptionsAreNeitherSavedLoadedNorReset) {
  // A hidden option is skipped by save, load and reset, so the delete flag set next survives all
  // three below.
  C.SetShowDeleteOriginalFile(false);
  C.SetOptDeleteOriginalFile(true);
  C.SetOptKeepDateOfOriginalFile(true);
  TDocINI lean;
  // With the last argument true, options at their defaults are left out, as the fresh container
  // below shows. The hidden delete option is left out even though it is set.
  C.SaveToINI(lean, "out", true);
  EXPECT_EQ(lean.GetText().find("delete_original_file"), std::string::npos);
  EXPECT_NE(lean.GetText().find("keep_file_date=1"), std::string::npos);
  C.ResetOptions();
  EXPECT_TRUE(C.OptDeleteOriginalFile());
  EXPECT_FALSE(C.OptKeepDateOfOriginalFile());
  TDocINI ini;
  // keep_file_date holds "yes", which is neither 1 nor 0, while the delete line is ignored because
  // that option is hidden.
  ini.SetText("[out]\ndelete_original_file=0\nkeep_file_date=yes\nopen_file_after_creating=1\n");
  C.LoadFromINI(ini, "out", true);
  EXPECT_TRUE(C.OptDeleteOriginalFile());
  EXPECT_FALSE(C.OptKeepDateOfOriginalFile());  // neither "1" nor "0": the default
  EXPECT_TRUE(C.OptOpenFileAfterCreating());
  // With false, the same unreadable text reads as off rather than as the default; both give false
  // here because the default is off.
  C.LoadFromINI(ini, "out", false);
  EXPECT_FALSE(C.OptKeepDateOfOriginalFile());  // any other text is off
  EXPECT_EQ(Changes, 0);

  // All options at their defaults: only the three values.
  TSaveSettingsContainer fresh;
  TDocINI values;
  fresh.SaveToINI(values, "out", true);
  // The three values are written even at their defaults, in the order folder, name, format.
  EXPECT_EQ(values.GetText(), "[out]\nfolder=<keep>\nname=%name%-1\nformat=<keep>\n");
}

TEST_F(SaveSettingsContainerTest, SavedFileReadsBackAndConfigParserAgrees) {
  C.SetValFolder("/out/put");
  // Surrounding spaces exercise the INI round trip and configparser, which strips whitespace
  // around values, hence "name=spaced" below.
  C.SetValName(" spaced ");
  C.SetValFormat("PNG");
  C.SetOptOverwriteFile(true);
  C.SetOptKeepDateOfOriginalFile(true);
  TTempFolder folder;
  const std::string path = folder / "save.ini";
  TDocINI doc;
  // With false every option is written, including those at their defaults, giving the eight keys
  // checked below.
  C.SaveToINI(doc, "output", false);
  ASSERT_TRUE(doc.SaveToFile(path));
  TSaveSettingsContainer back;
  TDocINI read(path);
  back.LoadFromINI(read, "output", true);
  TDocINI again;
  back.SaveToINI(again, "output", false);
  // Loading and saving again must give the same text, so nothing is lost or reordered on the way
  // through the file.
  EXPECT_EQ(again.GetText(), doc.GetText());
  // The script reads the file path from standard input and prints each key of the output section.
  // Setting optionxform to str keeps the key case, and interpolation is off so percent signs in
  // values are not expanded.
  const std::string script =
      "import configparser, sys\n"
      "p = configparser.RawConfigParser(interpolation=None)\n"
      "p.optionxform = str\n"
      "p.read(sys.stdin.readline().strip(), encoding='utf-8')\n"
      "for k, v in p.items('output'):\n"
      "    print(k + '=' + v)\n";
  EXPECT_EQ(python_judge::Lines(python_judge::RunPython(script, path + "\n")),
            (std::vector<std::string>{"folder=/out/put", "name=spaced", "format=PNG",
                                      "overwrite_file=1", "delete_original_file=0",
                                      "open_file_after_creating=0",
                                      "save_only_in_case_of_change=0", "keep_file_date=1"}));
}

TEST_F(SaveSettingsContainerTest, ValuesFromAPathTakeTheExtensionOfTheLastComponentOnly) {
  // Only the dot in the last component counts: v1.2 stays part of the folder, and result.txt
  // splits into name and format.
  EXPECT_TRUE(C.SetValuesFromPath("/out/v1.2/result.txt"));
  EXPECT_EQ(C.ValFolder(), "/out/v1.2");
  EXPECT_EQ(C.ValName(), "result");
  EXPECT_EQ(C.ValFormat(), "txt");
  // Without an extension in the last part, the call returns false and leaves the values as they
  // were, as the name check shows.
  EXPECT_FALSE(C.SetValuesFromPath("/out/v1.2/result"));
  EXPECT_FALSE(C.SetValuesFromPath(""));
  EXPECT_EQ(C.ValName(), "result");
  // A bare file name sets name and format but keeps the earlier folder.
  EXPECT_TRUE(C.SetValuesFromPath("other.png"));
  EXPECT_EQ(C.ValFolder(), "/out/v1.2");
  EXPECT_EQ(C.ValName(), "other");
  EXPECT_EQ(C.ValFormat(), "png");
  EXPECT_EQ(Changes, 0);
}

TEST(SaveSettingsContainerWords, TheKeepWordFollowsTheLanguage) {
  // The language numbers used are 0 English, 1 German, 4 Spanish and 6 French. The word is
  // replaced from any of these forms, also inside longer text, and text without it passes
  // unchanged.
  EXPECT_EQ(TranslateKeepPlaceholder("<keep>", 1), "<beibehalten>");
  EXPECT_EQ(TranslateKeepPlaceholder("<beibehalten>", 6), "<conserver>");
  EXPECT_EQ(TranslateKeepPlaceholder("<preservar>/x", 0), "<keep>/x");
  EXPECT_EQ(TranslateKeepPlaceholder("<conserver>", 4), "<preservar>");
  EXPECT_EQ(TranslateKeepPlaceholder("plain", 1), "plain");
}

}  // namespace
