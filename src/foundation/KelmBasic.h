// Shared array types and the basic text, number, date and path helpers that
// every other unit calls. Texts are UTF-8 byte strings.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using TStrArray = std::vector<std::string>;
using TStrArray2D = std::vector<TStrArray>;
using TIntArray = std::vector<int32_t>;
using TIntArray2D = std::vector<TIntArray>;
using TBooleanArray = std::vector<bool>;
using TBooleanArray2D = std::vector<TBooleanArray>;
using TIntStrArray = std::vector<std::pair<int32_t, std::string>>;
using TIntIntArray = std::vector<std::pair<int32_t, int32_t>>;
using TStrStrArray = std::vector<std::pair<std::string, std::string>>;
using TInt64Array = std::vector<int64_t>;

// An omitted optional text argument: one NUL character. The empty text is a real value.
inline const std::string NoValueMarker(1, '\0');

// ==== Arrays, splitting, enumerations, search and sort, text utilities, numbers ====

// ==== end of arrays, texts and numbers ====

// ==== Dates and durations ====

// Date-time values are day counts from 1899-12-30 with the time of day as the
// fraction; the value is the sum of both, so days before the epoch are negative
// and decoding floors. 0 stands for no date.

// "yyyymmddhhnnss"; the empty text for values outside the years 1 to 9999.
std::string DateTimeToCompactStr(double ADateTime);
double CompactStrToDateTime(const std::string& AText, double ADefault);
// "yyyy-mm-dd hh:nn:ss" of a compact text, the empty text when it is malformed.
std::string CompactStrToDisplay(const std::string& AText);
// yyyy?mm?dd with an optional ?hh?nn?ss; 0 when no date could be read.
double IsoStrToDateTime(const std::string& AText);
// APattern names the parts with y, m, d, h, n, s (e.g. "dd.mm.yyyy hh:nn").
double StrToDateTimeByPattern(const std::string& AText, const std::string& APattern,
                              double ADefault);
// Durations in seconds; a negative duration gets a leading "-".
std::string FormatDuration(double ASeconds, const std::string& APattern);
std::string SecondsToHMS(int64_t ASeconds, const std::string& ASeparator);
std::string SecondsToShortHMS(int64_t ASeconds, const std::string& ASeparator);

// ==== end of dates and durations ====

// ==== File names, paths and the command line ====

std::string FileNameWithoutExt(const std::string& APath);
std::string FileNameWithoutAnyExt(const std::string& APath);
bool SameFileExt(const std::string& AFileName, const std::string& AExt);
bool SplitFileExt(const std::string& APath, std::string& ANameWithFolder, std::string& AExt);
bool SplitFolderNameExt(const std::string& APath, std::string& AFolder, std::string& AName,
                        std::string& AExt);
int32_t PathDepth(const std::string& APath);
std::string PathComponent(const std::string& APath, int32_t AIndex);
bool IsFolder(const std::string& APath);
void InvalidFileNameChars(TStrArray& AArr);
std::string InvalidFileNameCharsText(const std::string& ASeparator);
bool IsValidFileName(const std::string& AName);
bool IsRunFromZipFolder();

// The program's command-line parameters, without its own path. main hands
// them over once at start-up; tests set their own list.
void SetCommandLine(int argc, const char* const* argv);
void SetCommandLineParams(const TStrArray& AParams);
const TStrArray& CommandLineParams();
bool HasCommandLineParam(const std::string& AParam);

// ==== end of file names and paths ====
