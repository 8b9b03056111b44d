// The shared table of interface texts, filled for one language at a time, and
// the display names built from it.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/KelmBasic.h"
#include "texts/TextTableData.h"

// Entries 0 to 937 belong to the library; a program's hook appends its own.
inline constexpr int32_t LibraryTextCount = 938;

// Indexed directly by entry number. Empty until the first LoadLanguageTexts.
extern TStrArray LanguageTexts;

// Called last by every LoadLanguageTexts with the number it was given.
using TLanguageTextsHook = void (*)(int32_t ALanguage);
extern TLanguageTextsHook LanguageTextsHook;

// Entry AEntry of LanguageTexts, or the empty text when the table does not
// (yet) hold it: before the first load, or a program entry before its hook ran.
const std::string& LanguageText(int32_t AEntry);

// Refills the table: English, then the language's own texts, then the derived
// ones, then the hook. Numbers without texts of their own give English.
void LoadLanguageTexts(int32_t ALanguage);

// The steps of a load.
void LoadFixedTexts();
void LoadTextsEN();
void BuildCompositeTexts();

// The language procedures: each lays its language's texts over the table.
void LoadTextsDE();
void LoadTextsDA();
void LoadTextsPTBR();
void LoadTextsES();
void LoadTextsZHSIMP();
void LoadTextsFR();
void LoadTextsRU();
void LoadTextsNL();
void LoadTextsIT();
void LoadTextsJA();
void LoadTextsSR();
void LoadTextsPL();
void LoadTextsAR();
void LoadTextsKO();

// Writes the texts of the data table for ALanguage (if there is one) into
// LanguageTexts; entries at or beyond the table's length are skipped.
void WriteLanguageTexts(std::span<const TTextTableLanguage> ATables, int32_t ALanguage);

// Display name of a code page in the loaded language: the long form for
// lists, the short form a compact upper-case name.
std::string CodePageCaption(int32_t ACodePage, bool ALong);

// Display name of a line-break kind or advanced line-break option in the
// loaded language; the short form is a compact upper-case name.
std::string LineBreakCaption(int32_t AKind, bool ALong);

// Caption of a CSV separator or quote option in the loaded language; empty for
// an option without one.
std::string CSVParamCaption(int32_t AParam);

// Joins a type word ("BMP") and a noun ("Image") in the word order of ALanguage.
std::string JoinTypeAndNoun(const std::string& ANoun, const std::string& AType, int32_t ALanguage);
