// Shared array types and the basic text, number, date and path helpers that
// every other unit calls. Texts are UTF-8 byte strings.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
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

// A set of byte values, meant for ASCII delimiters. Built from the bytes of a text, so
// TrimChars(s, "-") and SplitAtChars(a, ",;", s) read naturally.
class TCharSet {
 public:
  TCharSet() = default;
  TCharSet(std::string_view chars) {
    for (unsigned char c : chars) bits_.set(c);
  }
  TCharSet(const char* chars) : TCharSet(std::string_view(chars)) {}
  TCharSet(const std::string& chars) : TCharSet(std::string_view(chars)) {}
  TCharSet& Add(unsigned char c) {
    bits_.set(c);
    return *this;
  }
  bool Contains(unsigned char c) const { return bits_.test(c); }

 private:
  std::bitset<256> bits_;
};

// Removes every leading and trailing byte 0..32 (blanks and control characters).
std::string Trim(std::string_view text);

// True when the whole text is an optional "+" or "-" followed by decimal digits within
// range; no blanks, no locale. Stores the value only on success.
bool TryStrToInt(std::string_view text, int32_t& value);
bool TryStrToInt64(std::string_view text, int64_t& value);
bool IsIntegerText(std::string_view text);
// A whole number as the run-time library reads one where the user types it: an
// optional "+" or "-", then decimal digits, or hexadecimal digits after "$" or
// "0x" ("$2A" is 42); the whole text, no blanks, within the 32-bit signed range.
// ADefault for any other text, so a text is a number when the fallbacks 0 and 1
// give the same result.
int32_t StrToIntDef(std::string_view text, int32_t ADefault);
// 0 to 15 for "0"-"9", "a"-"f" and "A"-"F"; -1 for any other character.
int32_t HexDigitValue(char32_t c);

// Upper- and lower-case forms with the full Unicode mapping and no language rules
// ("straße" becomes "STRASSE"). ASCII-only text never leaves our own loop.
std::string UTF8UpperCase(std::string_view text);
std::string UTF8LowerCase(std::string_view text);
std::string ASCIIUpperCase(std::string_view text);
std::string ASCIILowerCase(std::string_view text);

// Length of the well-formed UTF-8 sequence at text[pos] (pos < size) with its code point in
// code; 0, code untouched, when the bytes there form none (overlong forms, surrogates and
// values above U+10FFFF included).
size_t DecodeUTF8Char(std::string_view text, size_t pos, char32_t& code);
// The UTF-8 form of a code point up to 0x1FFFFF.
void AppendUTF8Char(std::string& out, char32_t code);
// Length in bytes of the UTF-8 character that starts at text[pos]; an invalid or cut
// sequence counts as one byte, so every walk makes progress.
size_t UTF8CharLength(std::string_view text, size_t pos);
// Number of UTF-8 characters, counted as UTF8CharLength walks them.
size_t UTF8Length(std::string_view text);

// The one wildcard matcher of the library (also behind the file-name filters): "*" matches
// any run of characters, none included, "?" exactly one UTF-8 character, every other
// character itself; the whole text must be covered. Equal texts match; a mask of only
// "*" matches every text, the empty one included; otherwise an empty mask or text fails.
// With ignoreCase both sides are compared in their UTF8UpperCase forms.
bool MatchesWildcard(std::string_view text, std::string_view mask, bool ignoreCase);

// Appending. Each returns the index of the new element.
int32_t AddToStrArray(TStrArray& arr, std::string_view text);
int32_t AddToIntArray(TIntArray& ints, int32_t value);
bool AddToStrArray2D(TStrArray2D& rows, const TStrArray& row);
// Empties arr, then appends every argument that is not NoValueMarker, in order.
void MakeStrArray(TStrArray& arr, const std::string& s1 = NoValueMarker,
                  const std::string& s2 = NoValueMarker, const std::string& s3 = NoValueMarker,
                  const std::string& s4 = NoValueMarker, const std::string& s5 = NoValueMarker,
                  const std::string& s6 = NoValueMarker, const std::string& s7 = NoValueMarker,
                  const std::string& s8 = NoValueMarker, const std::string& s9 = NoValueMarker,
                  const std::string& s10 = NoValueMarker, const std::string& s11 = NoValueMarker,
                  const std::string& s12 = NoValueMarker, const std::string& s13 = NoValueMarker,
                  const std::string& s14 = NoValueMarker, const std::string& s15 = NoValueMarker,
                  const std::string& s16 = NoValueMarker, const std::string& s17 = NoValueMarker,
                  const std::string& s18 = NoValueMarker, const std::string& s19 = NoValueMarker,
                  const std::string& s20 = NoValueMarker, const std::string& s21 = NoValueMarker,
                  const std::string& s22 = NoValueMarker, const std::string& s23 = NoValueMarker,
                  const std::string& s24 = NoValueMarker, const std::string& s25 = NoValueMarker,
                  const std::string& s26 = NoValueMarker, const std::string& s27 = NoValueMarker,
                  const std::string& s28 = NoValueMarker, const std::string& s29 = NoValueMarker,
                  const std::string& s30 = NoValueMarker);

// Splitting. All append to the array (none empties it first except SplitAtCharsEx).
// Mind the parameter orders: they differ between the routines.

// Pieces between non-overlapping occurrences of separator, empty pieces included. An
// empty text or separator appends the text whole. Returns the new length.
int32_t SplitText(TStrArray& arr, std::string_view separator, std::string_view text);
// Cuts at CR LF when the text holds it, else at LF, else at CR. Returns the new length.
int32_t SplitLines(TStrArray& arr, std::string_view text);
// Every byte of the set ends a piece. Returns the new length.
int32_t SplitAtChars(TStrArray& arr, const TCharSet& chars, std::string_view text);
// Empties arr and splits at the set with optional trimming of the text and of each piece,
// and optional dropping of empty pieces.
void SplitAtCharsEx(TStrArray& arr, std::string_view text, bool trimText, bool trimItems,
                    bool skipEmpty, const TCharSet& chars);
// Appends the trimmed pieces that are integer texts; returns how many were appended.
int32_t SplitToIntArray(TIntArray& ints, std::string_view separator, std::string_view text);
// One row per piece at rowSeparator, cells at colSeparator. Returns the last row's index.
int32_t SplitText2D(TStrArray2D& rows, std::string_view text, std::string_view rowSeparator,
                    std::string_view colSeparator);
// Fields that may be enclosed in quotes (a doubled quote inside stands for one). Returns
// the index of the last element of arr.
int32_t SplitQuoted(TStrArray& arr, std::string_view text, std::string_view separator,
                    std::string_view quote);

// The reverse of SplitQuoted for a one-byte separator and quote.
std::string JoinQuoted(const TStrArray& arr, char separator, char quote, bool quoteEmpty);

// Every non-overlapping occurrence of from, left to right, replaced by to; replaced text is
// never searched again. An empty from gives the text unchanged.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
void ReplaceInStrArray(TStrArray& arr, std::string_view from, std::string_view to);

std::string TrimChars(std::string_view text, const TCharSet& chars);
std::string TrimRightChars(std::string_view text, const TCharSet& chars);
void TrimStrArray(TStrArray& arr);

// The folder of the running executable, ending in "/", or the folder set by
// SetProgramFolderOverride.
std::string GetProgramFolder();
// Tests point the program folder elsewhere so that nothing is written beside
// their own binary; the empty text restores the executable's folder.
void SetProgramFolderOverride(const std::string& AFolder);
std::string GetAppFolder();
// The text after the last "." that comes after the last "/" or "\"; "" when there is none.
std::string ExtractFileExtNoDot(std::string_view path);

// Shared enumerations (ordinals as declared) and their storage words.
enum TSizeType : int32_t {
  sizeTypeBestUnit,
  sizeTypeByte,
  sizeTypeKB,
  sizeTypeMB,
  sizeTypeGB,
  sizeTypeTB
};
enum TResolutionUnit : int32_t {
  resolutionUnitUnknown,
  resolutionUnitInch,
  resolutionUnitCentimeter
};
enum TAlwaysNeverAskOption : int32_t { anaOptAlways, anaOptNever, anaOptAsk };
enum TAlignmentVertical : int32_t { tavTop, tavCenter, tavBottom };

// "BestUnit", "Byte", "KB", "MB", "GB", "TB"; the empty text for an invalid ordinal.
std::string SizeTypeToStr(TSizeType sizeType);
// Exact, case-sensitive match of a storage word, else defaultType.
TSizeType StrToSizeType(std::string_view text, TSizeType defaultType);
int32_t BoolToInt(bool value);
// "1" or "0", the form Booleans take in settings and INI texts.
std::string BoolToDigit(bool value);

// Array search. With ignoreCase texts compare in their UTF8UpperCase forms. Without
// exact, the first element containing text wins, or with orContained the first element
// that text contains; empty texts and elements never take part in containment.
int32_t IndexOfStr(const TStrArray& arr, std::string_view text, bool exact, bool ignoreCase,
                   bool orContained);
// First element matching by MatchesWildcard; with elementsAreMasks the elements are the
// masks and text the tested text, otherwise text is the mask.
int32_t IndexOfWildcardMatch(const TStrArray& arr, std::string_view text, bool ignoreCase,
                             bool elementsAreMasks);

// In-place ascending sorts (not stable). Texts sort by their UTF8UpperCase forms, byte-wise.
void SortStrArray(TStrArray& arr);
void SortIntArray(TIntArray& ints);
void SortIntStrArray(TIntStrArray& arr);

// Each value once: up to 74 elements in the order of first occurrence, more in
// ascending order.
TIntArray UniqueIntArray(const TIntArray& ints);
// A negative count counts as 0.
void FillStrArray(TStrArray& arr, int32_t count, std::string_view value);
int32_t FillBoolArray(TBooleanArray& bools, int32_t count, bool value);
void SetIntArrayToValue(TIntArray& ints, int32_t value);
// Sums and shifts wrap modulo 2^32 instead of overflowing.
int32_t SumIntArray(const TIntArray& ints);
bool AddToPositiveValues(TIntArray& ints, int32_t delta);
bool AddToNegativeValues(TIntArray& ints, int32_t delta);

// Most values one range of ParseIntList may add to its list; a range that would take the
// list beyond it (or beyond the caller's smaller maxValues) is skipped like any other
// malformed piece.
inline constexpr int64_t kMaxIntListValues = 1000000;
// Fills ints from a list such as "1;3, 5-7": "," or ";" between pieces, a range from
// its smaller to its larger bound; other pieces are skipped. Then optionally sorts,
// removes repeats and shifts positive and negative values (in that order). False when a
// range was skipped for the cap, so a caller sharing one budget over many lists can tell.
bool ParseIntList(TIntArray& ints, std::string_view text, bool sort, bool unique,
                  int32_t addToPositive, int32_t addToNegative,
                  int64_t maxValues = kMaxIntListValues);
// Reads "min<separator>max" (cut at the first separator, both sides trimmed integer
// texts, in the order written). False leaves both at 0.
bool SplitRange(std::string_view text, std::string_view separator, int32_t& min, int32_t& max);

// Text filters and counts.
std::string RemoveDoubleSpaces(std::string_view text);
std::string CollapseWhitespace(std::string_view text);
// The file list view's name for CollapseWhitespace: runs of tab, LF, CR and blank become
// one blank, those at the start are dropped.
std::string CompactWhitespace(std::string_view text);
std::string RemoveDigits(std::string_view text);
std::string FilterAlphaNum(std::string_view text, bool keepDigits, bool keepUpper, bool keepLower,
                           bool toUpper);
std::string FirstDigitRun(std::string_view text);
// Words are runs of anything but LF, CR, blank, "!", "." and "?".
int32_t CountWords(std::string_view text);
// True for a byte below 32 other than 9 to 13, 21 and 26.
bool ContainsBinaryChars(std::string_view text);
// Puts padChar in front until the text has minLength UTF-8 characters.
std::string PadLeft(std::string_view text, std::string_view padChar, int32_t minLength);

// Escapes for one-line storage: backslash r and backslash n get a second backslash, CR
// becomes backslash r, LF backslash n.
std::string EscapeLineBreaks(std::string_view text);
// Every UTF-8 character above maxCodePoint becomes replacement; stray bytes stay.
std::string ReplaceCharsAbove(std::string_view text, uint32_t maxCodePoint,
                              std::string_view replacement);
std::string FirstUTF8Char(std::string_view text);
std::string LastUTF8Char(std::string_view text);

// Cuts the text into trimmed pieces of at most width bytes, each ending at the last break
// character inside its window, joined by lineSeparator. A cut without a break character
// falls on a character boundary (a character wider than the width stays whole). A width
// below 1 means no limit.
std::string WrapText(std::string_view text, int32_t width, const TCharSet& breakChars,
                     std::string_view lineSeparator);
// Empties arr and appends the lines, each longer than maxLength characters or holding an
// LF wrapped into several.
void WrapLines(TStrArray& arr, const TStrArray& lines, int32_t maxLength,
               const TCharSet& breakChars);

// Tokens of start, one or more repeat, then end (such as "%00num%"), in the order found.
void FindPlaceholders(TStrArray& arr, std::string_view text, char start, char repeat,
                      std::string_view end, bool unique);
// "%num%" becomes the number, "%0num%", "%00num%" ... the number zero-padded to 2, 3 ... digits.
std::string ReplaceNumPlaceholders(std::string_view text, int32_t number);
// "%abs0num%" becomes the number zero-padded to the digit count of total.
std::string ReplaceAbsNumPlaceholder(std::string_view text, int32_t number, int32_t total);

// The decimal and thousands separators of every number shown to the user or read from
// settings (defaults "." and ","). The program sets them from the system locale at
// start-up, before any thread starts; tests set their own.
void SetNumberSeparators(std::string_view decimalSeparator, std::string_view thousandSeparator);
const std::string& DecimalSeparator();
const std::string& ThousandSeparator();

// value with exactly `decimals` decimals (halves to even on exact ties) in the current
// separators, with or without thousands separators.
std::string FormatFixed(double value, int32_t decimals, bool thousandSep);
// Reads a trimmed number written with ".", "," or the Arabic decimal sign U+066B (or the
// current decimal separator) as its one decimal sign; defaultValue for anything else
// (thousands separators, "inf", "nan", out of range included).
long double StrToFloatAnySep(std::string_view text, long double defaultValue);
// Unit by decimal digit count, divisor a power of 1024, three decimals: "0.977 KB".
std::string FormatSizeShort(int64_t size);
std::string FormatSize(int64_t size, TSizeType sizeType, int32_t decimals, bool showUnit,
                       bool thousandSep);
// "16:9", or "1.78" in mode 1 and for ratios of large terms in mode 0; mode 2 always
// reduces. Negative sides count by their magnitude.
std::string FormatAspectRatio(int32_t width, int32_t height, int32_t mode, bool largerFirst,
                              std::string_view separator);
// Of the magnitudes; gcd(x, 0) is |x|.
int32_t GreatestCommonDivisor(int32_t a, int32_t b);

// ==== end of arrays, texts and numbers ====

// ==== Dates and durations ====

// Date-time values are day counts from 1899-12-30 with the time of day as the
// fraction; the value is the sum of both, so days before the epoch are negative
// and decoding floors. 0 stands for no date.

// The parts of a date-time value, the fraction rounded to whole milliseconds; DayOfWeek
// counts from 0 for Sunday. False for values outside the years 1 to 9999.
struct TDateTimeParts {
  int64_t Year, Month, Day, Hour, Minute, Second, Milli;
  int32_t DayOfWeek;
};
bool DecodeDateTimeParts(double ADateTime, TDateTimeParts& AParts);

// The platform's default text of a file time (seconds since 1970-01-01 UTC, all 64 bits):
// the locale's short date, then its long time without the zone unless it is midnight.
// Beyond what a date can hold, the number itself.
std::string FormatFileDateDefault(int64_t AUnixTime);

// Whole seconds since 1970-01-01 UTC as the local date-time of that moment
// (the zone's offset at that moment); 0 when the system cannot convert it.
double UnixTimeToDateTime(int64_t AUnixTime);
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
// The value written with the letters StrToDateTimeByPattern reads: a run of one
// letter is unpadded, two or more are two digits ("y" and "yy" the year's last two
// digits, "yyy" and longer all four); other characters are copied. The empty text
// for values outside the years 1 to 9999.
std::string DateTimeToStrByPattern(double ADateTime, const std::string& APattern);
// The current local date and time, to the millisecond.
double NowDateTime();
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
// Piece AIndex of the folder part of APath (all before its last "/") split at "/": from
// the start for 0 and up (piece 0 is the empty text before a leading "/"), from the end
// for -1 and down (-1 the innermost folder); the empty text out of range. Unlike
// PathComponent a trailing "/" is not dropped first, and -n reaches piece 0.
std::string GetPathPart(const std::string& APath, int32_t AIndex);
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
