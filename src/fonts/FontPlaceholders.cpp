/*
 * Expands the placeholders of a header or footer template for one font entry. The template is
 * rewritten step by step, each step working on the text the previous steps produced. The file
 * name, style word and 1-based entry number are all worked out from the call's arguments.
 */
#include "fonts/FontPlaceholders.h"

#include "fonts/KelmFontMetrics.h"
#include "foundation/KelmBasic.h"
#include "texts/KelmLangTexts.h"

namespace {

bool Has(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

void ReplaceIfPresent(std::string& text, const char* placeholder, const std::string& value) {
  if (Has(text, placeholder)) text = ReplaceAll(text, placeholder, value);
}

// After the last "/" or "\".
std::string FileNamePart(const std::string& APath) {
  const size_t slash = APath.find_last_of("/\\");
  return slash == std::string::npos ? APath : APath.substr(slash + 1);
}

std::string StyleWord(int32_t AStyleVariant) {
  switch (AStyleVariant) {
    case 0:
      return LanguageText(601);
    case 1:
      return LanguageText(602);
    case 2:
      return LanguageText(603);
    default:
      return LanguageText(968);  // the program's "Bold Italic"
  }
}

}  // namespace

std::string ExpandPlaceholders(const std::string& ATemplate, const std::string& AFontName,
                               const std::string& ATypeWord, const std::string& AFilePath,
                               int32_t AStyleVariant, int32_t AIndex, int32_t ACount) {
  // A template without any "%" cannot hold a placeholder, so it is returned unchanged and none of
  // the replacement passes run.
  if (!Has(ATemplate, "%")) return ATemplate;
  // Placeholders show positions counted from 1: AIndex 0 with ACount 12 gives "1" for %num% and
  // "12" for %abs%.
  const int32_t number = AIndex + 1;
  // Each step sees what the earlier ones inserted: a font name holding
  // "%abs%" is expanded further.
  std::string text = ReplaceAll(ATemplate, "%name%", AFontName);
  text = ReplaceAll(text, "%num%", std::to_string(number));
  // The cheaper search for "num%" keeps the padded-number pass off texts that have none of those
  // forms left after %num% went.
  if (Has(text, "num%")) text = ReplaceNumPlaceholders(text, number);
  if (Has(text, "%abs0num%")) text = ReplaceAbsNumPlaceholder(text, number, ACount);
  ReplaceIfPresent(text, "%abs%", std::to_string(ACount));
  ReplaceIfPresent(text, "%filename%", FileNamePart(AFilePath));
  ReplaceIfPresent(text, "%filepath%", AFilePath);
  ReplaceIfPresent(text, "%dateiname%", FileNamePart(AFilePath));
  ReplaceIfPresent(text, "%dateipfad%", AFilePath);
  ReplaceIfPresent(text, "%format%", ATypeWord);
  ReplaceIfPresent(text, "%type%", GetFontTypeName(ATypeWord));
  ReplaceIfPresent(text, "%ext%", ATypeWord);
  // Any other variant number leaves "%style%" standing in the text.
  if (AStyleVariant >= 0 && AStyleVariant <= 3)
    ReplaceIfPresent(text, "%style%", StyleWord(AStyleVariant));
  return text;
}
