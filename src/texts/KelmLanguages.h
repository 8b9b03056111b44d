// The fifteen interface languages: numbers, codes, ISO codes, native names and
// the enumeration a program uses to say which of them it offers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Language numbers as the rest of the program passes them around.
enum : int32_t {
  LangNumEN = 0,
  LangNumDE = 1,
  LangNumDA = 2,
  LangNumPTBR = 3,
  LangNumES = 4,
  LangNumZHSIMP = 5,
  LangNumFR = 6,
  LangNumRU = 7,
  LangNumNL = 8,
  LangNumIT = 9,
  LangNumJA = 10,
  LangNumSR = 11,
  LangNumPL = 12,
  LangNumAR = 13,
  LangNumKO = 14,
};
inline constexpr int32_t LanguageCount = 15;

// The offered languages. The ordinals are NOT the language numbers: convert
// with LanguageFromEnum.
enum TLanguages : int32_t {
  langEN,
  langDE,
  langDA,
  langES,
  langFR,
  langIT,
  langNL,
  langPL,
  langPTBR,
  langRU,
  langSR,
  langAR,
  langJA,
  langKO,
  langZHSIMP,
};

// A set of TLanguages: bit n stands for ordinal n.
struct TLanguageSet {
  uint32_t Bits = 0;

  static TLanguageSet All() { return {(1u << LanguageCount) - 1}; }
  bool Contains(TLanguages ALang) const { return Valid(ALang) && (Bits >> ALang & 1u) != 0; }
  TLanguageSet& Include(TLanguages ALang) {
    if (Valid(ALang)) Bits |= 1u << ALang;
    return *this;
  }
  TLanguageSet& Exclude(TLanguages ALang) {
    if (Valid(ALang)) Bits &= ~(1u << ALang);
    return *this;
  }
  bool operator==(const TLanguageSet&) const = default;

 private:
  static bool Valid(TLanguages ALang) { return ALang >= 0 && ALang < LanguageCount; }
};

// Raised after the text table was refilled for ANewLanguage.
using TLanguageChangeNotification = std::function<void(int32_t ANewLanguage)>;

// Upper-case code ("EN", "PTBR"); empty for a number outside 0 to 14.
std::string LanguageCode(int32_t ALanguage);
// Two-letter code without region ("pt", "zh"); "xx" for an unknown number.
// AUpperCase converts the ASCII letters ("PT", "XX").
std::string LanguageISOCode(int32_t ALanguage, bool AUpperCase);
// Language number of an enumeration value; -1 outside the enumeration.
int32_t LanguageFromEnum(TLanguages ALang);
// The language's own name, chosen by enumeration value; empty outside it.
std::string LanguageNativeName(TLanguages ALang);
// True only for Arabic (13).
bool IsRightToLeftLanguage(int32_t ALanguage);
