/*
 * Keeps one global table of interface texts, indexed by entry number, and refills it for one
 * language at a time. A load resizes the table to the library's count and writes the fixed texts.
 * It then blanks and writes the English texts and lays the chosen language's data table over them.
 * Next it derives the composite entries from whatever now stands in their sources, and it calls
 * the program's hook last. The caption functions read the loaded table, so their results follow
 * the last load; before any load every lookup yields the empty text.
 */
#include "texts/KelmLangTexts.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "foundation/KelmTextFiles.h"
#include "texts/KelmLanguages.h"

// Only the resize in LoadLanguageTexts changes its length; SetText never extends it, so an entry
// beyond the current length stays unwritten.
TStrArray LanguageTexts;
TLanguageTextsHook LanguageTextsHook = nullptr;

namespace {

struct TFixedText {
  int32_t Entry;
  std::string_view Text;
};

// Language-independent entries, written before English so they hold for every language;
// LoadTextsEN skips them when it blanks the table.
constexpr std::array<TFixedText, 9> kFixedTexts = {{
    {0, ""},
    {913, "Deutsch"},
    {914, "Ελληνικά"},
    {915, "English"},
    {916, "Español"},
    {917, "Français"},
    {918, "Русский"},
    {925, "URL-Encode (ab cd → ab%20cd)"},
    {926, "URL-Decode (ab%20cd → ab cd)"},
}};

struct TSuffixedText {
  int32_t Entry;
  int32_t Source;
  std::string_view Suffix;
};

// Each entry is its source entry's text plus a suffix, e.g. entry 419 becomes the loaded text of
// 407 followed by " (Abc)".
constexpr std::array<TSuffixedText, 17> kSuffixedTexts = {{
    {419, 407, " (Abc)"},
    {420, 408, " (Abc)"},
    {421, 409, " (ABC)"},
    {422, 410, " (abc)"},
    {423, 411, " (ABC)"},
    {424, 412, " (abc)"},
    {425, 415, " (aBc)"},
    {489, 395, " (0-9)"},
    {490, 445, " (A-Z)"},
    {491, 446, " (a-z)"},
    {492, 447, " (ÄÁÅ...)"},
    {493, 448, " (äáå...)"},
    {494, 449, " (А-Я)"},
    {495, 450, " (а-я)"},
    {496, 451, " (Α-Ω)"},
    {497, 452, " (α-ω)"},
    {527, 526, "..."},
}};

struct TLanguageNameText {
  int32_t Entry;
  int32_t Native;
  int32_t Translation;
};

// Each entry combines a native language name with that language's name in the loaded language.
constexpr std::array<TLanguageNameText, 6> kLanguageNameTexts = {{
    {919, 913, 464},
    {920, 914, 456},
    {921, 915, 463},
    {922, 916, 466},
    {923, 917, 465},
    {924, 918, 467},
}};

bool IsFixedEntry(int32_t AEntry) {
  return std::any_of(kFixedTexts.begin(), kFixedTexts.end(),
                     [AEntry](const TFixedText& t) { return t.Entry == AEntry; });
}

// Composite entries are rebuilt by BuildCompositeTexts after every load, so LoadTextsEN leaves
// them for that step instead of blanking them.
bool IsCompositeEntry(int32_t AEntry) {
  return std::any_of(kSuffixedTexts.begin(), kSuffixedTexts.end(),
                     [AEntry](const TSuffixedText& t) { return t.Entry == AEntry; }) ||
         std::any_of(kLanguageNameTexts.begin(), kLanguageNameTexts.end(),
                     [AEntry](const TLanguageNameText& t) { return t.Entry == AEntry; });
}

// Writes only inside the table, so a load never grows it by accident.
void SetText(int32_t AEntry, std::string_view AText) {
  if (AEntry >= 0 && static_cast<size_t>(AEntry) < LanguageTexts.size()) {
    LanguageTexts[static_cast<size_t>(AEntry)].assign(AText);
  }
}

// All languages read the same library data; only the code chosen by the number differs.
void LoadTextsOf(int32_t ALanguage) {
  WriteLanguageTexts(LibraryTextData(), ALanguage);
}

}  // namespace

// Returns the first table whose code matches, or null; a duplicate code further on is never
// reached.
const TTextTableLanguage* FindTextTable(std::span<const TTextTableLanguage> ATables,
                                        std::string_view ACode) {
  for (const TTextTableLanguage& table : ATables) {
    if (table.Code == ACode) return &table;
  }
  return nullptr;
}

const std::string& LanguageText(int32_t AEntry) {
  static const std::string empty;
  // Out-of-range entries get a function-local constant, so both branches return a reference that
  // stays valid after the call.
  if (AEntry < 0 || static_cast<size_t>(AEntry) >= LanguageTexts.size()) return empty;
  return LanguageTexts[static_cast<size_t>(AEntry)];
}

void WriteLanguageTexts(std::span<const TTextTableLanguage> ATables, int32_t ALanguage) {
  const std::string code = LanguageCode(ALanguage);
  // An invalid language number has no code, so nothing is written and the table keeps its English
  // texts.
  if (code.empty()) return;
  if (const TTextTableLanguage* table = FindTextTable(ATables, code)) {
    for (const TTextTableEntry& e : table->Texts()) SetText(e.Entry, e.Text);
  }
}

void LoadFixedTexts() {
  for (const TFixedText& t : kFixedTexts) SetText(t.Entry, t.Text);
}

void LoadTextsEN() {
  // Every English-based entry is written, the unused ones as empty texts, so
  // nothing of a previously loaded language survives.
  for (int32_t entry = 1; entry < LibraryTextCount; ++entry) {
    if (!IsFixedEntry(entry) && !IsCompositeEntry(entry)) SetText(entry, {});
  }
  LoadTextsOf(LangNumEN);
}

void BuildCompositeTexts() {
  for (const TSuffixedText& t : kSuffixedTexts) {
    // Runs after the language overlay, so the suffix attaches to the translated source text.
    SetText(t.Entry, LanguageText(t.Source) + std::string(t.Suffix));
  }
  for (const TLanguageNameText& t : kLanguageNameTexts) {
    const std::string& native = LanguageText(t.Native);
    const std::string& translation = LanguageText(t.Translation);
    // When the two texts read the same, e.g. both "X", the entry is just "X"; otherwise it is "X
    // (Y)" for native X and translation Y.
    SetText(t.Entry, translation == native ? native : native + " (" + translation + ")");
  }
}

void LoadTextsDE() {
  LoadTextsOf(LangNumDE);
}
void LoadTextsDA() {
  LoadTextsOf(LangNumDA);
}
void LoadTextsPTBR() {
  LoadTextsOf(LangNumPTBR);
}
void LoadTextsES() {
  LoadTextsOf(LangNumES);
}
void LoadTextsZHSIMP() {
  LoadTextsOf(LangNumZHSIMP);
}
void LoadTextsFR() {
  LoadTextsOf(LangNumFR);
}
void LoadTextsRU() {
  LoadTextsOf(LangNumRU);
}
void LoadTextsNL() {
  LoadTextsOf(LangNumNL);
}
void LoadTextsIT() {
  LoadTextsOf(LangNumIT);
}
void LoadTextsJA() {
  LoadTextsOf(LangNumJA);
}
void LoadTextsSR() {
  LoadTextsOf(LangNumSR);
}
void LoadTextsPL() {
  LoadTextsOf(LangNumPL);
}
void LoadTextsAR() {
  LoadTextsOf(LangNumAR);
}
void LoadTextsKO() {
  LoadTextsOf(LangNumKO);
}

void LoadLanguageTexts(int32_t ALanguage) {
  // Also shrinks a table the hook had grown, so program entries are gone until the hook runs again
  // at the end of this load.
  LanguageTexts.resize(LibraryTextCount);
  LoadFixedTexts();
  LoadTextsEN();
  // Indexed by language number; English is already in place.
  static constexpr void (*kLoaders[LanguageCount])() = {
      nullptr,         LoadTextsDE, LoadTextsDA, LoadTextsPTBR, LoadTextsES,
      LoadTextsZHSIMP, LoadTextsFR, LoadTextsRU, LoadTextsNL,   LoadTextsIT,
      LoadTextsJA,     LoadTextsSR, LoadTextsPL, LoadTextsAR,   LoadTextsKO};
  // Number 0 is English and needs no overlay; a number outside the range leaves the English texts,
  // since the null slot and the bounds check both skip the call.
  if (ALanguage > 0 && ALanguage < LanguageCount) kLoaders[ALanguage]();
  BuildCompositeTexts();
  // Called last so the hook sees the finished library texts, including the composite ones.
  if (LanguageTextsHook != nullptr) LanguageTextsHook(ALanguage);
}

// For noun "Image" and type "BMP": French gives "Image BMP", Japanese "BMPImage", German
// "BMP-Image" but "BMP Image" when either word has a blank, and English, Arabic, Korean or any
// other number "BMP Image".
std::string JoinTypeAndNoun(const std::string& ANoun, const std::string& AType, int32_t ALanguage) {
  switch (ALanguage) {
    case LangNumPTBR:
    case LangNumES:
    case LangNumFR:
    case LangNumIT:
    case LangNumPL:
      return ANoun + " " + AType;
    case LangNumZHSIMP:
    case LangNumJA:
      return AType + ANoun;
    case LangNumDE:
    case LangNumDA:
    case LangNumRU:
    case LangNumNL:
    case LangNumSR: {
      const bool blank =
          AType.find(' ') != std::string::npos || ANoun.find(' ') != std::string::npos;
      return AType + (blank ? " " : "-") + ANoun;
    }
    default:
      return AType + " " + ANoun;
  }
}

namespace {

// The kinds whose long name is an interface text; the names of the line-break
// characters themselves are the same in every language and the foundation's own.
struct TLineBreakName {
  int32_t Kind;
  int32_t LongEntry;
  std::string_view ShortText;
};

constexpr std::array<TLineBreakName, 8> kLineBreakNames = {{
    {1, 301, "AUTO"},
    {2, 123, "KEEP"},
    {3, 139, "SYSTEM"},
    {7, 148, "NO"},
    {110, 149, "CUSTOM_STR"},
    {111, 141, "CUSTOM_STRS"},
    {120, 150, "CUSTOM_CP"},
    {121, 142, "CUSTOM_CPS"},
}};

// "Seperator" is how this caption has always been spelt; stored choices and
// callers compare against it.
constexpr int32_t kLineSeparator = 2028;
constexpr std::string_view kLineSeparatorCaption = "LS - Unicode Line Seperator (U+2028)";

constexpr int32_t kFixedLengthLineBreak = 130;

struct TCSVParamName {
  int32_t Param;
  int32_t Entry;
};

constexpr std::array<TCSVParamName, 16> kCSVParamNames = {{
    {1, 301},
    {2, 123},
    {10, 745},
    {11, 433},
    {12, 434},
    {13, 436},
    {14, 435},
    {15, 431},
    {16, 437},
    {17, 148},
    {20, 438},
    {21, 439},
    {30, 149},
    {31, 146},
    {32, 150},
    {33, 147},
}};

constexpr int32_t kFixedLengthCSVParam = 40;

// "<first> (<second>)" from two entries.
std::string WithParenthesis(int32_t AFirst, int32_t ASecond) {
  // An entry not yet loaded contributes an empty part, so the result still contains the
  // parentheses.
  return LanguageText(AFirst) + " (" + LanguageText(ASecond) + ")";
}

}  // namespace

std::string CodePageCaption(int32_t ACodePage, bool ALong) {
  // Only the words for detection and keeping and the four region names are
  // localized; every other name is the foundation's own.
  switch (ACodePage) {
    case 2:
      return ALong ? LanguageText(301) : "AUTO";
    case 3:
      return ALong ? LanguageText(123) : "KEEP";
    case 1250:
      // The long form for 1250 is "WINDOWS-1250 (" plus entry 469 plus ")"; the short forms of
      // these four never depend on the language.
      return ALong ? "WINDOWS-1250 (" + LanguageText(469) + ")" : "WINDOWS-1250";
    case 1251:
      return ALong ? "WINDOWS-1251 (" + LanguageText(457) + ")" : "WINDOWS-1251";
    case 1252:
      return ALong ? "WINDOWS-1252 (" + LanguageText(470) + ")" : "WINDOWS-1252";
    case 1253:
      return ALong ? "WINDOWS-1253 (" + LanguageText(456) + ")" : "WINDOWS-1253";
    default:
      // Every other number is named by the foundation's CodePageToString.
      return CodePageToString(ACodePage, ALong);
  }
}

std::string LineBreakCaption(int32_t AKind, bool ALong) {
  // Checked before the table: fixed length has a long form built from two entries, "<140>
  // (<143>)".
  if (AKind == kFixedLengthLineBreak) return ALong ? WithParenthesis(140, 143) : "FIXED";
  // This caption ignores ALong and the language: both forms are the same fixed text.
  if (AKind == kLineSeparator) return std::string(kLineSeparatorCaption);
  for (const TLineBreakName& n : kLineBreakNames) {
    if (n.Kind == AKind) return ALong ? LanguageText(n.LongEntry) : std::string(n.ShortText);
  }
  // Kinds in neither place are named by the foundation.
  return LineBreakToString(AKind, ALong);
}

std::string CSVParamCaption(int32_t AParam) {
  // Fixed length gets "<145> (<144>)", the same pattern as the fixed-length line break but with
  // other entries.
  if (AParam == kFixedLengthCSVParam) return WithParenthesis(145, 144);
  for (const TCSVParamName& n : kCSVParamNames) {
    if (n.Param == AParam) return LanguageText(n.Entry);
  }
  // No caption: the empty text.
  return {};
}
