/*
 * Checks the three texts derived from a build date written as "YYYY/MM/DD" or "DD.MM.YYYY": the
 * year, a dotted version, and six digits. The dotted version uses the two-digit year and an
 * unpadded month and day, so "2009/11/02" gives "09.11.2", and the digits give "091102". Inputs
 * that fit neither form come back unchanged from both version texts.
 */
#include "settings/ProgVersion.h"

#include <gtest/gtest.h>

TEST(ProgVersion, TextsOfBothDateFormsAndOfDatesThatFitNeither) {
  struct Case {
    const char* Date;
    const char* Year;
    const char* Version;
    const char* Digits;
  };
  const Case cases[] = {
      {"2023/06/13", "2023", "23.6.13", "230613"},
      {"13.06.2023", "2023", "23.6.13", "230613"},
      {"2009/11/02", "2009", "09.11.2", "091102"},
      // Nine characters or fewer: the date stands as it is.
      {"2023/6/13", "2023", "2023/6/13", "2023/6/13"},
      {"12345", "", "12345", "12345"},
      {"ab.cd.efgh", "", "ab.cd.efgh", "ab.cd.efgh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Date);
    EXPECT_EQ(CompilationYearOf(c.Date), c.Year);
    EXPECT_EQ(VersionOf(c.Date), c.Version);
    EXPECT_EQ(VersionAsYYMMDDOf(c.Date), c.Digits);
  }
}
