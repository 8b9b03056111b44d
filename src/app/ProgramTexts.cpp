/*
 * Fills the program's own entries of the shared text table for a language. Fixed names that are
 * the same in every language go in first, then the English data, then the chosen language's data,
 * and last some entries composed from texts already loaded, so that these follow the language.
 */
#include "app/ProgramTexts.h"

#include <array>
#include <string>
#include <string_view>

#include "texts/KelmLangTexts.h"
#include "texts/KelmLanguages.h"

namespace {

struct TFixedProgramText {
  int32_t Entry;
  std::string_view Text;
};

// These are font-class and font-format names, kept untranslated in entries 943 to 950.
constexpr std::array<TFixedProgramText, 8> kFixedProgramTexts = {{
    {943, "Serif"},
    {944, "Sans Serif"},
    {945, "HTML"},
    {946, "TrueType (TTF)"},
    {947, "OpenType (OTF)"},
    {948, "TrueType Collection (TTC)"},
    {949, "Raster (FON)"},
    {950, "Type 1 (PFM/PFB)"},
}};

}  // namespace

void LoadProgramStrings(int32_t ALanguage) {
  // The table grows to 938 + 51 = 989 entries before any program entry is indexed.
  LanguageTexts.resize(ProgramTextBase + ProgramTextCount);
  // Clearing first keeps a previous language's text from surviving in an entry that the new data
  // leaves out.
  for (int32_t entry = ProgramTextBase; entry < ProgramTextBase + ProgramTextCount; ++entry) {
    LanguageTexts[static_cast<size_t>(entry)].clear();
  }
  for (const TFixedProgramText& t : kFixedProgramTexts) {
    LanguageTexts[static_cast<size_t>(t.Entry)].assign(t.Text);
  }
  WriteLanguageTexts(ProgramTextData(), LangNumEN);
  // Italian and Korean have no data file of their own and keep English.
  if (ALanguage != LangNumEN) WriteLanguageTexts(ProgramTextData(), ALanguage);

  // Composed only after both loads, so each part is already in the chosen language; entry 968
  // joins 602 and 603 with a space.
  const std::string& exportWord = LanguageText(210);
  LanguageTexts[968] = LanguageText(602) + " " + LanguageText(603);
  LanguageTexts[982] = exportWord + " " + LanguageText(230);
  LanguageTexts[983] = exportWord + " " + LanguageText(589);
  LanguageTexts[984] = exportWord + " " + LanguageText(583);
  LanguageTexts[985] = exportWord + " HTML";
}
