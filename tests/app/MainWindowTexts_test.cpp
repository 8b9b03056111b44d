/*
 * Checks the main window's captions, hints and template lists as built from the program's language
 * texts. The fixture installs LoadProgramStrings as the hook LoadLanguageTexts uses, so each test
 * can load any language and compare captions by control name. It also covers the pangram lists for
 * the header text, the placeholder lists for the footer, and the recognition of the default
 * example texts.
 */
#include "app/MainWindowTexts.h"

#include <gtest/gtest.h>

#include <map>

#include "app/ProgramTexts.h"
#include "texts/KelmLangTexts.h"
#include "texts/KelmLanguages.h"

namespace {

class MainWindowTextsTest : public ::testing::Test {
 protected:
  // With this hook, LoadLanguageTexts fills LanguageTexts from the program's strings.
  void SetUp() override { LanguageTextsHook = LoadProgramStrings; }
  // Clears the hook and the loaded texts so that tests outside this fixture start with no texts.
  void TearDown() override {
    LanguageTextsHook = nullptr;
    LanguageTexts.clear();
  }
  // Merges menu and option captions into one map by control name. Hints get a ".hint" suffix so
  // they do not overwrite the caption of the same control.
  static std::map<std::string, std::string> Captions(int32_t ALanguage) {
    LoadLanguageTexts(ALanguage);
    std::map<std::string, std::string> all;
    for (const TControlCaption& c : MainMenuCaptions()) all[c.Control] = c.Caption;
    for (const TControlCaption& c : OptionCaptions(ALanguage))
      all[std::string(c.Control) + (c.Hint ? ".hint" : "")] = c.Caption;
    return all;
  }
};

TEST_F(MainWindowTextsTest, EnglishCaptionsJoinTypeWordsAndAddEllipses) {
  const std::map<std::string, std::string> c = Captions(LangNumEN);
  const std::pair<const char*, const char*> expected[] = {
      {"m_print", "Print..."},
      {"m_show_fonttester", "Font-Tester..."},
      {"m_add_fonts_from_folder", "Add Folder with Font Files..."},
      {"m_fontlist_settings", "Settings"},
      {"pm_fontlist_showinfonttester", "Show in Font-Tester..."},
      {"la_filter", "Font Name Filter:"},
      {"bt_style_filter", "Font Style Filter..."},
      {"cb_showfooter", "Text written in default Font:"},
      {"rb_bmp", "BMP Image"},
      {"rb_jpg", "JPG Image"},
      {"rb_docx", "Word Document (DOCX)"},
      {"rb_rtf", "RTF Document"},
      {"rb_html", "HTML Web Page"},
      {"rb_odt", "Open Document Text (ODT)"},
      {"ed_filter.hint",
       "Multiple terms can be separated by a comma or a semicolon (Example: word1,word2)\n"
       "Terms can be excluded with writing a minus before the term (Example: -word)"},
  };
  for (const auto& [control, text] : expected) EXPECT_EQ(c.at(control), text) << control;
  // The map would merge duplicate control names, so equal sizes show that no name appears twice
  // across the two lists.
  EXPECT_EQ(c.size(), MainMenuCaptions().size() + OptionCaptions(0).size());
  EXPECT_EQ(FontListHeaderCaption(312), "Fonts (312)");
  EXPECT_EQ(ExportButtonCaption(true), "Print...");
  EXPECT_EQ(ExportButtonCaption(false), "Save...");
}

TEST_F(MainWindowTextsTest, OtherLanguagesTranslateAllButTheOdtButton) {
  const std::map<std::string, std::string> en = Captions(LangNumEN);
  const std::map<std::string, std::string> de = Captions(LangNumDE);
  EXPECT_EQ(de.at("rb_odt"), "Open Document Text (ODT)");
  for (const char* control : {"rb_bmp", "rb_docx", "la_text", "cb_showheader"})
    EXPECT_NE(de.at(control), en.at(control)) << control;
  // The last seven characters are the space, the brackets and the four letters of " (DOCX)".
  EXPECT_EQ(de.at("rb_docx").substr(de.at("rb_docx").size() - 7), " (DOCX)");
}

TEST_F(MainWindowTextsTest, HeaderListTakesThePangramsOfTheLanguageOrOfAll) {
  LoadLanguageTexts(LangNumJA);
  const TStrArray english = {
      "The quick brown fox jumps over the lazy dog.", "The five boxing wizards jump quickly.",
      "Jackdaws love my big sphinx of quartz.", "Heavy boxes perform waltzes and jigs.",
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ<linebreak>abcdefghijklmnopqrstuvwxyz<linebreak>0123456789"};
  // The header list starts with four fixed items: the upper-case letters, the lower-case letters
  // and the digits of the last English pangram, split at <linebreak>, and then %name%. Japanese
  // then falls back to the five English pangrams and ends with text 593.
  TStrArray expected = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", "0123456789",
                        "%name%"};
  expected.insert(expected.end(), english.begin(), english.end());
  expected.push_back(LanguageText(593));
  EXPECT_EQ(HeaderTemplateItems(LangNumJA, false), expected);

  const TStrArray all = HeaderTemplateItems(LangNumJA, true);
  // With all languages: the 4 fixed items, 19 pangrams of other languages, the 5 English ones,
  // then text 593. Index 22 is 4 + 19 − 1, the last non-English pangram.
  ASSERT_EQ(all.size(), 4u + 19u + 5u + 1u);
  EXPECT_EQ(all[4].substr(0, 14), "Quizdeltagerne");      // Danish first
  EXPECT_EQ(all[5], "Franz jagt im komplett verwahrlosten Taxi quer durch Bayern.");
  EXPECT_EQ(all[22], "Экс-граф? Плюш изъят. Бьём чуждый цен хвощ!");  // Russian last
  EXPECT_EQ(all[23], english[0]);

  LoadLanguageTexts(LangNumDE);
  const TStrArray german = HeaderTemplateItems(LangNumDE, false);
  // German lists its own 3 pangrams before the English ones, so german[6] is its third.
  ASSERT_EQ(german.size(), 4u + 3u + 5u + 1u);
  EXPECT_EQ(german[6], "Falsches Üben von Xylophonmusik quält jeden größeren Zwerg.");
  EXPECT_EQ(german.back(), LanguageText(593));
}

TEST_F(MainWindowTextsTest, FooterListUsesTheGermanPlaceholderWordsOnlyInGerman) {
  // The German placeholder words %dateiname% and %dateipfad% appear only for German; English and
  // French share the English words.
  for (int32_t language : {LangNumEN, LangNumDE, LangNumFR}) {
    const TStrArray items = FooterTemplateItems(language);
    ASSERT_EQ(items.size(), 15u);
    const bool german = language == LangNumDE;
    EXPECT_EQ(items[9], german ? "%name% | %dateiname%" : "%name% | %filename%");
    EXPECT_EQ(items[12], german ? "%name% | %style%<linebreak>%dateipfad%"
                                : "%name% | %style%<linebreak>%filepath%");
    EXPECT_EQ(items.front(), "%name%");
    EXPECT_EQ(items.back(), "%name% | %ext%");
  }
}

TEST_F(MainWindowTextsTest, KnownDefaultHeaderTextsMatchExactly) {
  for (const char* text : {"Example Text", "Beispiel Text", "Пример текста", "テキスト例",
                           "أكتب نصا لمعاينة الخط", "Przykładowy Tekst"})
    EXPECT_TRUE(IsKnownDefaultHeaderText(text)) << text;
  // Matching is exact: letter case, a trailing space, an empty string or any other text is
  // rejected.
  for (const char* text : {"example text", "Example Text ", "", "Hello"})
    EXPECT_FALSE(IsKnownDefaultHeaderText(text)) << text;
  // Every language's own example text is one of them.
  for (int32_t language = 0; language <= 13; ++language) {
    if (language == LangNumKO) continue;
    // Each language's text 593 is loaded in turn and must be among the recognised default texts.
    LoadLanguageTexts(language);
    EXPECT_TRUE(IsKnownDefaultHeaderText(LanguageText(593))) << language;
  }
}

}  // namespace
