/*
 * Checks the TSaveSettingsContainerSpr widget and the TranslatePlaceholders function, which
 * rewrites folder and date placeholders for a target language. The placeholder check runs a table
 * of input, language and expected text. The widget checks switch language with LoadLanguageTexts
 * followed by SetLanguage, then compare labels, captions and list entries with LanguageText
 * lookups. The texts are loaded before each SetLanguage because the expected captions are read
 * from the loaded table. The last widget step restores English so later tests start from the
 * default texts.
 */
#include "settings/dialogs/SaveSettingsContainerSpr.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QRadioButton>
#include <QTest>

#include "common/TempFolder.h"
#include "common/WidgetTestApp.h"
#include "components/WrappingButtons.h"
#include "texts/KelmLangTexts.h"
#include "texts/KelmLanguages.h"

namespace {

TEST(SaveSettingsPlaceholders, FolderAlwaysEnglishDateLettersOnlyInGerman) {
  // Each row holds source text, target language and expected result. A folder word in any language
  // comes out as %folder%, and only German turns the date letters yyyy and dd into jjjj and tt.
  // Going the other way, a German target turns %d% into %t%.
  const std::tuple<const char*, int32_t, const char*> cases[] = {
      {"%folder%/%yyyy%-%mm%-%tt%", LangNumDE, "%folder%/%jjjj%-%mm%-%tt%"},
      {"%folder%/%yyyy%-%mm%-%tt%", LangNumEN, "%folder%/%yyyy%-%mm%-%dd%"},
      {"%ordner%/neu", LangNumDE, "%folder%/new"},
      {"%carpeta%/nuevo", LangNumES, "%folder%/new"},
      {"%dossier1%-%num%", LangNumFR, "%folder1%-%num%"},
      {"<beibehalten>", LangNumFR, "<conserver>"},
      {"%jjjj%-%t%", LangNumFR, "%yyyy%-%d%"},
      {"%d% %hh%-%ii%", LangNumDE, "%t% %hh%-%ii%"},
      {"", LangNumDE, ""},
  };
  for (const auto& [text, language, expected] : cases)
    EXPECT_EQ(TranslatePlaceholders(text, language), expected) << text << " " << language;
}

TEST(SaveSettingsContainerSpr, CaptionsAndListsFollowTheLanguage) {
  widget_test::EnsureApp();
  TSaveSettingsContainerSpr c;
  int changes = 0;
  // Counts reported edits; language switches, profile changes and caption format changes must
  // leave it at zero, as checked further down.
  c.OnChange = [&](TSaveSettingsContainer*) { ++changes; };
  c.SetStorageProfile(spImgDefFromFile);
  for (const int32_t language : {LangNumEN, LangNumDE, LangNumES, LangNumFR}) {
    LoadLanguageTexts(language);
    c.SetLanguage(language);
    EXPECT_EQ(c.RowLabel(0)->text().toStdString(), LanguageText(251) + ":") << language;
    EXPECT_EQ(c.RowLabel(2)->text().toStdString(), LanguageText(299) + ":") << language;
    // The captions as set; the narrow control wraps what it shows.
    EXPECT_EQ(static_cast<TRadioButtonML*>(c.OverwriteButton())->Caption(), LanguageText(509))
        << language;
    EXPECT_EQ(
        static_cast<TCheckBoxML*>(c.OptionCheckBox(TSaveSettingsContainer::kKeepDate))->Caption(),
        LanguageText(511))
        << language;
  }
  // French now: the keep word and the date letters of the folder list.
  EXPECT_EQ(c.FolderList()->itemText(0), "<conserver>");
  // Under French the date letters stay English, because only German swaps them.
  EXPECT_EQ(c.FolderList()->itemText(2), "%folder%/%yyyy%-%mm%-%dd%");
  EXPECT_EQ(c.FolderList()->currentIndex(), 0);
  LoadLanguageTexts(LangNumDE);
  c.SetLanguage(LangNumDE);
  EXPECT_EQ(c.FolderList()->itemText(0), "<beibehalten>");
  EXPECT_EQ(c.FolderList()->itemText(2), "%folder%/%jjjj%-%mm%-%tt%");
  EXPECT_EQ(c.NameList()->currentText(), "%name%-1");
  // The caption format change shows in the row label only after the following SetLanguage call
  // rebuilds the captions.
  c.SetCaptionFormatSpr(capFormatAndFileExt);
  c.SetLanguage(LangNumDE);
  // Follows the widget's choice of word: text 302 is used unless it is longer than 17 characters,
  // and text 303 otherwise.
  const std::string word = LanguageText(302).size() > 17 ? LanguageText(303) : LanguageText(302);
  EXPECT_EQ(c.RowLabel(2)->text().toStdString(), LanguageText(299) + "/" + word + ":");
  EXPECT_EQ(changes, 0);
  c.resize(460, 300);
  c.show();
  QTest::qWait(50);  // the wrapped captions settle at the new width
  widget_test::SaveScreenshot(c, "save_settings_container_de");
  // Restores English so later tests see the default texts.
  LoadLanguageTexts(LangNumEN);
}

TEST(SaveSettingsContainerSpr, TheFolderButtonAsksForAFolderFromTheCurrentOne) {
  widget_test::EnsureApp();
  TTempFolder folder;
  TSaveSettingsContainerSpr c;
  widget_test::TDialogAnswers answers;
  std::string shownAt;
  answers.Answer([&](QDialog& ADialog) {
    shownAt = ADialog.findChild<QLineEdit*>("PathEdit")->text().toStdString();
    ADialog.findChild<QLineEdit*>("PathEdit")->setText(QString::fromStdString(folder.Path()));
    widget_test::ClickButton(ADialog, "OkButton");
  });
  // The folder value starts as the "<keep>" placeholder, and the dialog must not be seeded with
  // that placeholder text.
  c.FolderButton()->click();  // the value is the "<keep>" placeholder
  EXPECT_EQ(answers.Shown, 1);
  EXPECT_NE(shownAt, "<keep>");
  EXPECT_EQ(c.ValFolder(), folder.Path());
  // The second click must open at the folder picked by the first, which shows the choice was
  // stored as the value.
  c.FolderButton()->click();
  EXPECT_EQ(shownAt, folder.Path());
}

}  // namespace
