/*
 * Assembles captions and template lists for the main window from numbered interface-text entries
 * of the loaded language. Menu and option captions come back as pairs of control name and text for
 * the window to apply. The header list merges fixed samples with pangram groups keyed by language
 * number, then English samples and a language entry. The footer list swaps file placeholder words
 * for language 1. A fixed table of example header texts lets a header that still holds a default
 * be recognised.
 */
#include "app/MainWindowTexts.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "texts/KelmLangTexts.h"
#include "texts/KelmLanguages.h"

namespace {

// Appends three periods to the entry's text, the form used by several menu and button captions
// here.
std::string Dots(int32_t AEntry) { return LanguageText(AEntry) + "..."; }

// Language is compared with the ALanguage number given to HeaderTemplateItems; Texts view string
// literals, so the views stay valid for the whole run.
struct TPangramGroup {
  int32_t Language;
  std::vector<std::string_view> Texts;
};

const std::vector<TPangramGroup>& PangramGroups() {
  // Built once on first call; the group order is the order the pangrams appear when all languages
  // are listed.
  static const std::vector<TPangramGroup> groups = {
      {2, {"Quizdeltagerne spiste jordbær med fløde, mens cirkusklovnen Walther spillede på "
           "xylofon."}},
      {1,
       {"Franz jagt im komplett verwahrlosten Taxi quer durch Bayern.",
        "Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich.",
        "Falsches Üben von Xylophonmusik quält jeden größeren Zwerg."}},
      {4,
       {"José compró una vieja zampoña en Perú. Excusándose, Sofía tiró su whisky al desagüe de "
        "la banqueta.",
        "Jovencillo emponzoñado de whisky: ¡qué figurota exhibe!",
        "El veloz murciélago hindú comía feliz cardillo y kiwi. La cigüeña tocaba el saxofón "
        "detrás del palenque de paja."}},
      {6,
       {"Voyez le brick géant que j’examine près du wharf.",
        "Portez ce vieux whisky au juge blond qui fume.",
        "Voix ambiguë d'un cœur qui, au zéphyr, préfère les jattes de kiwis.",
        "Dès Noël où un zéphyr haï me vêt de glaçons würmiens je dîne d’exquis rôtis de bœuf au "
        "kir à l’aÿ d’âge mûr & cætera!"}},
      {8, {"Sexy qua lijf, doch bang voor 't zwempak.",
           "Pa's wijze lynx bezag vroom het fikse aquaduct."}},
      {3,
       {"Um pequeno jabuti xereta viu dez cegonhas felizes.",
        "Jaz em prisão bota que vexa dez cegonhas felizes.",
        "Zebras caolhas de Java querem mandar fax para gigante em New York."}},
      {7,
       {"Съешь ещё этих мягких французских булок, да выпей чаю.",
        "Эй, жлоб! Где туз? Прячь юных съёмщиц в шкаф.",
        "Экс-граф? Плюш изъят. Бьём чуждый цен хвощ!"}},
  };
  return groups;
}

// Compared byte for byte by IsKnownDefaultHeaderText, so a header changed by even one character no
// longer matches.
constexpr std::array<std::string_view, 13> kDefaultHeaderTexts = {
    "Example Text",          "Beispiel Text",   "Teksteksempel",    "Exemplo Texto",
    "Ejemplo de Texto",      "Exemple de Texte", "Voorbeeld Tekst", "Пример текста",
    "示例文本",              "أكتب نصا لمعاينة الخط", "Testo di Esempio", "Przykładowy Tekst",
    "テキスト例"};

}  // namespace

TControlCaptions MainMenuCaptions() {
  return {
      {"m_file", LanguageText(9)},
      {"m_print", Dots(231)},
      {"m_save", Dots(203)},
      {"m_export_as", Dots(204)},
      {"m_show_fonttester", Dots(941)},
      {"m_close", LanguageText(225)},
      {"m_fontlist", LanguageText(938)},
      {"m_fontlist_reload", LanguageText(37)},
      {"m_fontlist_removeselected", LanguageText(55)},
      {"m_fontlist_removenotselected", LanguageText(58)},
      {"m_add_fonts_from_files", Dots(955)},
      {"m_add_fonts_from_folder", Dots(956)},
      {"m_show_dialog_fontlist", Dots(954)},
      {"m_fontlist_settings", LanguageText(11)},
  };
}

TControlCaptions OptionCaptions(int32_t ALanguage) {
  // Captures the language by value so each type word is joined with a noun entry for ALanguage,
  // e.g. entry 589 with "PNG".
  const auto join = [ALanguage](int32_t ANoun, const char* AType) {
    return JoinTypeAndNoun(LanguageText(ANoun), AType, ALanguage);
  };
  return {
      {"pm_fontlist_reload", LanguageText(37)},
      {"pm_fontlist_open", Dots(223)},
      {"pm_fontlist_removeselected", LanguageText(55)},
      {"pm_fontlist_removenotselected", LanguageText(58)},
      {"pm_add_fonts_from_files", Dots(955)},
      {"pm_add_fonts_from_folder", Dots(956)},
      {"pm_fontlist_showinfonttester", Dots(942)},
      {"la_schriften", LanguageText(951)},
      {"cb_showinstalledfonts", LanguageText(952)},
      {"cb_showfontsfromfiles", LanguageText(953)},
      {"bt_show_dialog_fontlist", Dots(954)},
      {"la_filter", LanguageText(962) + ":"},
      {"ed_filter", LanguageText(94) + "\n" + LanguageText(95), true},
      {"bt_style_filter", Dots(963)},
      {"la_text", LanguageText(957)},
      {"cb_showheader", LanguageText(958) + ":"},
      {"cb_showfooter", LanguageText(959) + ":"},
      {"la_format", LanguageText(964)},
      {"cb_openfileaftercreation", LanguageText(187)},
      {"rb_print", LanguageText(231)},
      {"rb_bmp", join(589, "BMP")},
      {"rb_jpg", join(589, "JPG")},
      {"rb_png", join(589, "PNG")},
      {"rb_docx", join(583, "Word") + " (DOCX)"},
      {"rb_odt", "Open Document Text (ODT)"},
      {"rb_rtf", join(583, "RTF")},
      {"rb_html", join(578, "HTML")},
  };
}

std::string FontListHeaderCaption(int32_t ACount) {
  // With ACount 12 this is entry 595 followed by " (12)".
  return LanguageText(595) + " (" + std::to_string(ACount) + ")";
}

// Entry 231 when printing and 203 otherwise, each with three periods.
std::string ExportButtonCaption(bool APrint) { return Dots(APrint ? 231 : 203); }

TStrArray HeaderTemplateItems(int32_t ALanguage, bool AAllPangrams) {
  // Four fixed items come first; "%name%" is kept as written.
  TStrArray items = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", "0123456789",
                     "%name%"};
  for (const TPangramGroup& group : PangramGroups()) {
    // Without AAllPangrams only the group whose number equals ALanguage is taken, so a number with
    // no group adds nothing.
    if (!AAllPangrams && group.Language != ALanguage) continue;
    for (std::string_view text : group.Texts) items.emplace_back(text);
  }
  // The English samples follow for every language; "<linebreak>" marks breaks inside one item.
  for (const char* text :
       {"The quick brown fox jumps over the lazy dog.", "The five boxing wizards jump quickly.",
        "Jackdaws love my big sphinx of quartz.", "Heavy boxes perform waltzes and jigs.",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ<linebreak>abcdefghijklmnopqrstuvwxyz<linebreak>0123456789"})
    items.emplace_back(text);
  // Entry 593 always goes last, after all samples.
  items.push_back(LanguageText(593));
  return items;
}

TStrArray FooterTemplateItems(int32_t ALanguage) {
  TStrArray items = {"%name%",
                     "%name% - %style%",
                     "%name%<linebreak>%style%",
                     "%num% | %name%",
                     "%num%/%abs% | %name%",
                     "%0num%/%abs% | %name%",
                     "%00num%/%abs% | %name%",
                     "%000num%/%abs% | %name%",
                     "%abs0num%/%abs% | %name%"};
  // Only language 1 gets the alternative file placeholders; every other number uses the English
  // words.
  const bool german = ALanguage == 1;
  const std::string fileName = german ? "%dateiname%" : "%filename%";
  const std::string filePath = german ? "%dateipfad%" : "%filepath%";
  items.push_back("%name% | " + fileName);
  items.push_back("%name% | " + filePath);
  items.push_back("%name%<linebreak>" + filePath);
  items.push_back("%name% | %style%<linebreak>" + filePath);
  items.push_back("%name% | %type%");
  items.push_back("%name% | %ext%");
  return items;
}

bool IsKnownDefaultHeaderText(const std::string& AText) {
  // Linear search over the 13 fixed texts.
  return std::find(kDefaultHeaderTexts.begin(), kDefaultHeaderTexts.end(), AText) !=
         kDefaultHeaderTexts.end();
}
