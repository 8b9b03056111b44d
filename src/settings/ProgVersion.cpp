/*
 * Turns a compilation date into version texts. SplitDate cuts the year, month and day pieces at
 * fixed places. VersionOf and VersionAsYYMMDDOf return the date unchanged when it fails, and
 * CompilationYearOf reads the year on its own.
 */
#include "settings/ProgVersion.h"

#include <cstdint>

#include "foundation/KelmBasic.h"

namespace {

struct TDateParts {
  std::string YY, MM, DD;
  int32_t Month = 0, Day = 0;
};

// Two-character pieces at fixed places; the slash form is tried first.
bool SplitDate(const std::string& ADate, TDateParts& AParts) {
  // Needs ten characters at least, since the furthest piece read starts at offset 8 and is two
  // long.
  if (ADate.size() <= 9) return false;
  const auto tryForm = [&](size_t AYY, size_t AMM, size_t ADD) {
    TDateParts p{ADate.substr(AYY, 2), ADate.substr(AMM, 2), ADate.substr(ADD, 2)};
    int32_t year = 0;
    if (!TryStrToInt(p.YY, year) || !TryStrToInt(p.MM, p.Month) || !TryStrToInt(p.DD, p.Day))
      return false;
    AParts = p;
    return true;
  };
  // In "YYYY/MM/DD" offsets 2, 5 and 8 hit YY, MM and DD; in "DD.MM.YYYY" offsets 8, 3 and 0 do.
  return tryForm(2, 5, 8) || tryForm(8, 3, 0);
}

}  // namespace

std::string CompilationYearOf(const std::string& ADate) {
  if (ADate.size() <= 5) return {};
  int32_t year = 0;
  if (TryStrToInt(ADate.substr(0, 4), year)) return ADate.substr(0, 4);
  if (TryStrToInt(ADate.substr(ADate.size() - 4), year)) return ADate.substr(ADate.size() - 4);
  return {};
}

std::string VersionOf(const std::string& ADate) {
  TDateParts p;
  if (!SplitDate(ADate, p)) return ADate;
  // std::to_string drops leading zeros, so "06" becomes "6".
  return p.YY + "." + std::to_string(p.Month) + "." + std::to_string(p.Day);
}

std::string VersionAsYYMMDDOf(const std::string& ADate) {
  TDateParts p;
  if (!SplitDate(ADate, p)) return ADate;
  return p.YY + p.MM + p.DD;
}
