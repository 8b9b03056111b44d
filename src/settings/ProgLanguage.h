// The interface language a program starts with: the "lang" key of
// "lang.cfg", else the system's language settings.
#pragma once

#include <cstdint>
#include <string>

#include "texts/KelmLanguages.h"

struct TSystemLanguage {
  std::string Language;  // "de_DE" for the locale de_DE.UTF-8
  std::string Fallback;  // "de"
};

// From the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty,
// without encoding and modifier; empty for the locales C and POSIX.
TSystemLanguage SystemLanguage();

// The language number named by the codes A and B: both cut at their first
// "-" or "_", and every known two-letter code that occurs anywhere in them
// and is offered counts, the last in the table's order winning; 0 when none.
int32_t LanguageNumberFromCodes(const std::string& A, const std::string& B,
                                TLanguageSet ALanguages);

// The start language: "lang" of "lang.cfg" (program folder first, then the
// per-user folder of AProgName), else the system's language.
int32_t DetectLanguageNumber(const std::string& AProgName, TLanguageSet ALanguages);
