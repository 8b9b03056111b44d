/*
 * Picks the interface language number. A stored "lang" value is used first; otherwise the locale
 * environment variables are read, reduced to codes and matched against the table of two-letter
 * codes, limited to the offered languages.
 */
#include "settings/ProgLanguage.h"

#include <cstdlib>

#include "foundation/KelmBasic.h"
#include "foundation/KelmConfig.h"

namespace {

struct TCodeRow {
  const char* Code;
  TLanguages Member;
  int32_t Number;
};

// Order matters: the last code found wins.
constexpr TCodeRow kCodes[] = {
    {"en", langEN, LangNumEN},         {"da", langDA, LangNumDA}, {"pt", langPTBR, LangNumPTBR},
    {"es", langES, LangNumES},         {"de", langDE, LangNumDE}, {"fr", langFR, LangNumFR},
    {"zh", langZHSIMP, LangNumZHSIMP}, {"ru", langRU, LangNumRU}, {"nl", langNL, LangNumNL},
    {"it", langIT, LangNumIT},         {"ja", langJA, LangNumJA}, {"ko", langKO, LangNumKO},
    {"pl", langPL, LangNumPL},         {"sr", langSR, LangNumSR}, {"ar", langAR, LangNumAR},
};

// Example: "pt_BR" becomes "pt-BR", then "pt".
std::string BeforeHyphen(std::string ACode) {
  for (char& c : ACode)
    if (c == '_') c = '-';
  const size_t hyphen = ACode.find('-');
  if (hyphen != std::string::npos) ACode = Trim(ACode.substr(0, hyphen));
  return ACode;
}

}  // namespace

TSystemLanguage SystemLanguage() {
  std::string value;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (v && *v) {
      value = v;
      break;
    }
  }
  const size_t cut = value.find_first_of(".@");
  if (cut != std::string::npos) value.resize(cut);
  if (value == "C" || value == "POSIX") value.clear();
  // Example: "de_DE.UTF-8@euro" is cut to "de_DE", giving the fallback "de". An empty value gives
  // two empty strings.
  return {value, value.substr(0, value.find('_'))};
}

int32_t LanguageNumberFromCodes(const std::string& A, const std::string& B,
                                TLanguageSet ALanguages) {
  // Each code is padded with spaces and searched as a substring. With English as the start value,
  // a miss or an unoffered match returns LangNumEN.
  const std::string s = ASCIILowerCase(" " + BeforeHyphen(A) + " " + BeforeHyphen(B) + " ");
  int32_t number = LangNumEN;
  for (const TCodeRow& row : kCodes)
    if (s.find(row.Code) != std::string::npos && ALanguages.Contains(row.Member))
      number = row.Number;
  return number;
}

int32_t DetectLanguageNumber(const std::string& AProgName, TLanguageSet ALanguages) {
  const std::string stored = ReadConfigValue(AProgName, "lang.cfg", "lang", true);
  // A stored value is the only code checked, so it overrides the system locale.
  if (!stored.empty()) return LanguageNumberFromCodes(stored, "", ALanguages);
  const TSystemLanguage system = SystemLanguage();
  return LanguageNumberFromCodes(system.Language, system.Fallback, ALanguages);
}
