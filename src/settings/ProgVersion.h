// Version texts derived from a program's compilation date, written either
// "YYYY/MM/DD" or "DD.MM.YYYY".
#pragma once

#include <string>

// The year of the date: its first four characters when they form a whole
// number, else its last four; empty for a date of five characters or fewer.
std::string CompilationYearOf(const std::string& ADate);
// "YY.M.D" (month and day without leading zeros); the date itself when it is
// nine characters or shorter or fits neither form.
std::string VersionOf(const std::string& ADate);
// "YYMMDD" as the digits stand; the date itself when it fits neither form.
std::string VersionAsYYMMDDOf(const std::string& ADate);
