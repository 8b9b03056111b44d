// The program's own interface texts, entries 938 to 988 of the shared table,
// filled through the table's language hook.
#pragma once

#include <cstdint>
#include <span>

#include "texts/TextTableData.h"

// The first entry of the program's texts: program text N is entry 938 + N.
inline constexpr int32_t ProgramTextBase = 938;
inline constexpr int32_t ProgramTextCount = 51;

// The hook: enlarges the table to 989 entries and fills the program's texts
// for ALanguage over the library's texts of the same load.
void LoadProgramStrings(int32_t ALanguage);

// The program's texts per language (entries 938 to 988), compiled from src/app/data.
std::span<const TTextTableLanguage> ProgramTextData();
