/*
 * Maps language numbers to their internal and ISO codes, and TLanguages ordinals to numbers and
 * native names. The tables use two orders: kLanguages follows the language number, while
 * kEnumToNumber and kNativeNames follow the enum ordinal, so an ordinal must go through
 * LanguageFromEnum before it can index kLanguages. Each lookup checks its range and returns an
 * empty text, "xx" or -1 instead of reading outside a table.
 */
#include "texts/KelmLanguages.h"

#include <array>
#include <string_view>

#include "foundation/KelmBasic.h"

namespace {

struct TLanguageRow {
  std::string_view Code;
  std::string_view ISOCode;
};

// Indexed by language number.
constexpr std::array<TLanguageRow, LanguageCount> kLanguages = {{
    {"EN", "en"},
    {"DE", "de"},
    {"DA", "da"},
    {"PTBR", "pt"},
    {"ES", "es"},
    {"ZHSIMP", "zh"},
    {"FR", "fr"},
    {"RU", "ru"},
    {"NL", "nl"},
    {"IT", "it"},
    {"JA", "ja"},
    {"SR", "sr"},
    {"PL", "pl"},
    {"AR", "ar"},
    {"KO", "ko"},
}};

// Indexed by TLanguages ordinal.
constexpr std::array<int32_t, LanguageCount> kEnumToNumber = {
    LangNumEN,   LangNumDE, LangNumDA, LangNumES, LangNumFR, LangNumIT, LangNumNL,     LangNumPL,
    LangNumPTBR, LangNumRU, LangNumSR, LangNumAR, LangNumJA, LangNumKO, LangNumZHSIMP,
};

// Indexed by TLanguages ordinal.
constexpr std::array<std::string_view, LanguageCount> kNativeNames = {
    "English",    "Deutsch",  "Dansk",
    "Español",    "Français", "Italiano",
    "Nederlands", "Polski",   "Português do Brasil",
    "Русский",    "Српски",   "اَلْعَرَبِيَّة",
    "日本語",     "한국어",   "简体中文",
};

bool ValidNumber(int32_t ALanguage) {
  return ALanguage >= 0 && ALanguage < LanguageCount;
}
bool ValidEnum(TLanguages ALang) {
  return ALang >= 0 && ALang < LanguageCount;
}

}  // namespace

std::string LanguageCode(int32_t ALanguage) {
  return ValidNumber(ALanguage) ? std::string(kLanguages[ALanguage].Code) : std::string();
}

// The PTBR row reports plain "pt"; an invalid number gives "xx", or "XX" in upper case.
std::string LanguageISOCode(int32_t ALanguage, bool AUpperCase) {
  const std::string_view code = ValidNumber(ALanguage) ? kLanguages[ALanguage].ISOCode : "xx";
  return AUpperCase ? ASCIIUpperCase(code) : std::string(code);
}

int32_t LanguageFromEnum(TLanguages ALang) {
  return ValidEnum(ALang) ? kEnumToNumber[ALang] : -1;
}

std::string LanguageNativeName(TLanguages ALang) {
  return ValidEnum(ALang) ? std::string(kNativeNames[ALang]) : std::string();
}

// Only Arabic is treated as right-to-left.
bool IsRightToLeftLanguage(int32_t ALanguage) {
  return ALanguage == LangNumAR;
}
