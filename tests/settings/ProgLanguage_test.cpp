/*
 * Tests language selection. LanguageNumberFromCodes maps a locale code and its fallback to one of
 * the offered languages, and SystemLanguage derives those codes from LC_ALL, LC_MESSAGES and LANG.
 * TLocaleVariables sets the three variables for one case and restores them in its destructor, so
 * cases do not leak into each other.
 */
#include "settings/ProgLanguage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Offers every language except Korean, so the Korean codes below must end in English.
TLanguageSet AllButKorean() {
  return TLanguageSet::All().Exclude(langKO);
}

// Sets the three locale variables for one test and puts them back after it.
class TLocaleVariables {
 public:
  TLocaleVariables(const char* AAll, const char* AMessages, const char* ALang) {
    for (int i = 0; i < 3; ++i) {
      // Remembers whether each variable was set at all, because an unset variable and an empty one
      // are restored differently.
      const char* old = std::getenv(kNames[i]);
      FSaved[i] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    Set(0, AAll);
    Set(1, AMessages);
    Set(2, ALang);
  }
  ~TLocaleVariables() {
    // A variable that was unset before is unset again rather than left empty.
    for (int i = 0; i < 3; ++i) Set(i, FSaved[i] ? FSaved[i]->c_str() : nullptr);
  }

 private:
  static void Set(int AIndex, const char* AValue) {
    if (AValue)
      setenv(kNames[AIndex], AValue, 1);
    else
      unsetenv(kNames[AIndex]);
  }
  static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::optional<std::string> FSaved[3];
};

}  // namespace

TEST(ProgLanguage, CodesGiveTheLastOfferedLanguageFoundInThem) {
  struct Case {
    const char* A;
    const char* B;
    int32_t Expected;
  };
  // The expected results show that case does not matter ("DE") and that when several table codes
  // occur in the text, the later entry wins ("deru" gives Russian).
  const Case cases[] = {
      {"ptbr", "", LangNumPTBR},
      {"zhsimp", "", LangNumZHSIMP},
      {"fr", "", LangNumFR},
      {"DE", "", LangNumDE},
      {"de_AT", "de", LangNumDE},
      {"pl-PL", "", LangNumPL},
      // A substring search: the later code of the table wins.
      {"deru", "", LangNumRU},
      // Korean is not offered; unknown codes and nothing give English.
      {"ko", "", LangNumEN},
      {"ko_KR", "ko", LangNumEN},
      {"xx", "", LangNumEN},
      {"", "", LangNumEN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.A) + "/" + c.B);
    EXPECT_EQ(LanguageNumberFromCodes(c.A, c.B, AllButKorean()), c.Expected);
  }
  // Only offered languages count.
  EXPECT_EQ(LanguageNumberFromCodes("fr", "", TLanguageSet{}.Include(langEN).Include(langDE)),
            LangNumEN);
  // With every language offered, Korean is found.
  EXPECT_EQ(LanguageNumberFromCodes("ko", "", TLanguageSet::All()), LangNumKO);
}

TEST(ProgLanguage, SystemLanguageFromTheLocaleVariables) {
  struct Case {
    const char* All;
    const char* Messages;
    const char* Lang;
    const char* Language;
    const char* Fallback;
  };
  // LC_ALL beats LC_MESSAGES, which beats LANG, and empty values count as unset. The encoding
  // after "." and the modifier after "@" are dropped, and the fallback is the part before "_". C,
  // POSIX and an unset LANG give empty codes.
  const Case cases[] = {
      {nullptr, nullptr, "de_DE.UTF-8", "de_DE", "de"},
      {"", "", "de_AT.UTF-8@euro", "de_AT", "de"},
      {"fr_FR.UTF-8", "es_ES.UTF-8", "de_DE.UTF-8", "fr_FR", "fr"},
      {nullptr, "es_ES.UTF-8", "de_DE.UTF-8", "es_ES", "es"},
      {nullptr, nullptr, "C", "", ""},
      {nullptr, nullptr, "POSIX", "", ""},
      {nullptr, nullptr, "C.UTF-8", "", ""},
      {nullptr, nullptr, nullptr, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Lang ? c.Lang : "(unset)");
    // Built inside the loop, so each case's variables are restored before the next case sets its
    // own.
    TLocaleVariables locale(c.All, c.Messages, c.Lang);
    const TSystemLanguage s = SystemLanguage();
    EXPECT_EQ(s.Language, c.Language);
    EXPECT_EQ(s.Fallback, c.Fallback);
    // C and POSIX give English.
    if (std::string(c.Language).empty())
      EXPECT_EQ(LanguageNumberFromCodes(s.Language, s.Fallback, AllButKorean()), LangNumEN);
  }
}
