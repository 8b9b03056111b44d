// Interface texts compiled from the per-language data files (tools/gen_text_tables.py).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

struct TTextTableEntry {
  int32_t Entry;
  std::string_view Text;
};

// The texts of one language, sorted by entry number; Code is the language's
// upper-case code ("EN", "PTBR").
struct TTextTableLanguage {
  std::string_view Code;
  const TTextTableEntry* Entries;
  size_t Count;

  std::span<const TTextTableEntry> Texts() const { return {Entries, Count}; }
};

// The library's texts, entries 1 to 937, one table per language that has a data file.
std::span<const TTextTableLanguage> LibraryTextData();

// The table of one language code, or nullptr when that language has no data file.
const TTextTableLanguage* FindTextTable(std::span<const TTextTableLanguage> ATables,
                                        std::string_view ACode);
