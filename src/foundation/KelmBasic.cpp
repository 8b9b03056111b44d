/*
 * Collects the shared helpers on std::string texts, read as UTF-8 wherever characters matter:
 * splitting and joining, case mapping, trimming, wildcard matching, integer lists, number and size
 * formatting, dates and durations, file names and the stored command line. DecodeUTF8Char
 * underlies character lengths, case mapping through Qt and the "?" of wildcard masks, and a stray
 * byte counts as one character throughout. Numbers use the process-wide separators set by
 * SetNumberSeparators. A date-time is a day count from the epoch day in kEpochDays, with the time
 * of day as the fraction. The program-folder override and the command line live in function-local
 * statics filled by their Set functions.
 */
#include "foundation/KelmBasic.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include <QDateTime>
#include <QLocale>

#include "foundation/QStringConv.h"

// ==== Arrays, splitting, enumerations, search and sort, text utilities, numbers ====

namespace {

// Continuation bytes have the bit form 10xxxxxx.
bool IsCont(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// 0 when the bytes at pos do not start a well-formed sequence, else the sequence's length.
size_t ValidUTF8Length(std::string_view t, size_t pos) {
  char32_t code = 0;
  return DecodeUTF8Char(t, pos, code);
}

bool IsASCII(std::string_view t) {
  for (unsigned char c : t)
    if (c >= 0x80) return false;
  return true;
}

// Maps the well-formed runs of the text through Qt and copies stray bytes as they are,
// so invalid input is not turned into U+FFFD.
template <typename QtMap, typename AsciiMap>
std::string MapCase(std::string_view text, QtMap qtMap, AsciiMap asciiMap) {
  // Pure ASCII skips Qt entirely.
  if (IsASCII(text)) return asciiMap(text);
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = pos;
    while (end < text.size()) {
      // Extends the run while the characters are well formed, so end stops at the first stray
      // byte.
      const size_t n = ValidUTF8Length(text, end);
      if (n == 0) break;
      end += n;
    }
    // Each well-formed run goes through QString once.
    if (end > pos) out += FromQString(qtMap(ToQString(text.substr(pos, end - pos))));
    // The stray byte is copied unchanged: in "\xFFé" the 0xFF stays and only "é" is mapped.
    if (end < text.size()) out += text[end++];
    pos = end;
  }
  return out;
}

bool InCharSet(const TCharSet& set, char c) {
  return set.Contains(static_cast<unsigned char>(c));
}

bool IsTrimmed(char c) {
  // The space and every control byte below it count as blank; bytes 0x80 and above do not.
  return static_cast<unsigned char>(c) <= 0x20;
}

bool WildcardCore(std::string_view t, std::string_view m) {
  size_t ti = 0, mi = 0;
  size_t starM = std::string_view::npos, starT = 0;
  while (ti < t.size()) {
    // Remembers the mask position after the "*" and the text position it started at, for
    // backtracking.
    if (mi < m.size() && m[mi] == '*') {
      starM = ++mi;
      starT = ti;
    } else if (mi < m.size() && m[mi] == '?') {
      ++mi;
      // "?" takes a whole UTF-8 character, so it matches "é" although that is two bytes.
      ti += UTF8CharLength(t, ti);
    } else if (mi < m.size() && m[mi] == t[ti]) {
      // Literal bytes compare exactly; case has already been folded by the caller when that was
      // asked for.
      ++mi;
      ++ti;
    } else if (starM != std::string_view::npos) {
      // Let the last "*" take one more character and try again from there.
      starT += UTF8CharLength(t, starT);
      ti = starT;
      mi = starM;
    } else {
      return false;
    }
  }
  while (mi < m.size() && m[mi] == '*') ++mi;
  // Once the text is used up, only trailing "*" may remain in the mask, so "ab" matches "ab**".
  return mi == m.size();
}

}  // namespace

// Both ends lose their bytes up to 0x20, so "\t a \n" gives "a".
std::string Trim(std::string_view text) {
  size_t b = 0, e = text.size();
  while (e > 0 && IsTrimmed(text[e - 1])) --e;
  while (b < e && IsTrimmed(text[b])) ++b;
  return std::string(text.substr(b, e - b));
}

bool TryStrToInt64(std::string_view text, int64_t& value) {
  if (text.empty()) return false;
  // from_chars takes "-" but not "+", and nothing may follow the sign but digits.
  const bool plus = text[0] == '+';
  std::string_view digits = plus ? text.substr(1) : text;
  // Refuses "+" alone, "++1" and "+-1"; "-+1" fails inside from_chars.
  if (digits.empty() || digits[0] == '+' || (plus && digits[0] == '-')) return false;
  int64_t v = 0;
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, 10);
  // Overflow (result_out_of_range) and trailing characters both give false. Blanks are not
  // skipped, so " 1" fails.
  if (ec != std::errc() || ptr != digits.data() + digits.size()) return false;
  value = v;
  return true;
}

bool TryStrToInt(std::string_view text, int32_t& value) {
  int64_t v = 0;
  // A value outside the int32 range counts as no number.
  if (!TryStrToInt64(text, v) || v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int32_t>(v);
  return true;
}

int32_t StrToIntDef(std::string_view text, int32_t ADefault) {
  // After the sign, "$" and "0x" prefixes select hex: "-$10" gives -16 and "0x1F" gives 31.
  const bool negative = text.starts_with('-');
  std::string_view digits = negative || text.starts_with('+') ? text.substr(1) : text;
  int base = 10;
  if (digits.starts_with('$')) {
    base = 16;
    digits.remove_prefix(1);
  } else if (digits.starts_with("0x") || digits.starts_with("0X")) {
    base = 16;
    digits.remove_prefix(2);
  }
  // from_chars takes no sign for an unsigned value, so "+-1" and "$-1" fail there.
  uint64_t magnitude = 0;
  const auto [ptr, ec] =
      std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
  // An empty digit part, as in "-" or "0x", gives ADefault.
  if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size())
    return ADefault;
  // The negative side allows one more, so "-2147483648" gives INT32_MIN while "2147483648" gives
  // ADefault. Hex "FFFFFFFF" is too large as well.
  const uint64_t limit = negative ? uint64_t(INT32_MAX) + 1 : uint64_t(INT32_MAX);
  if (magnitude > limit) return ADefault;
  // Negated in 64 bits, so INT32_MIN comes out without overflow.
  return static_cast<int32_t>(negative ? -static_cast<int64_t>(magnitude)
                                       : static_cast<int64_t>(magnitude));
}

bool IsIntegerText(std::string_view text) {
  int32_t v = 0;
  return TryStrToInt(text, v);
}

int32_t HexDigitValue(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int32_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int32_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int32_t>(c - 'A' + 10);
  return -1;
}

std::string ASCIIUpperCase(std::string_view text) {
  std::string out(text);
  // Only A to Z change; the bytes of UTF-8 characters stay as they are.
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string ASCIILowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string UTF8UpperCase(std::string_view text) {
  return MapCase(
      text, [](const QString& s) { return s.toUpper(); }, ASCIIUpperCase);
}

std::string UTF8LowerCase(std::string_view text) {
  return MapCase(
      text, [](const QString& s) { return s.toLower(); }, ASCIILowerCase);
}

size_t DecodeUTF8Char(std::string_view text, size_t pos, char32_t& code) {
  // pos must be below text.size(); the callers here only pass such positions.
  const auto at = [&](size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  const unsigned char lead = at(0);
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  // The second byte's range also rules out overlong forms, surrogates and values
  // above U+10FFFF.
  size_t len = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  // C0 and C1 could only start overlong two-byte forms, and F5 and above lie past the code range,
  // so these leads are refused.
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the text's end also gives 0.
  if (text.size() - pos < len || at(1) < lo || at(1) > hi) return 0;
  for (size_t i = 2; i < len; ++i)
    if (!IsCont(at(i))) return 0;
  // The lead keeps 5, 4 or 3 payload bits for lengths 2, 3 and 4. C3 A9 gives 0x03, then (0x03 <<
  // 6) | 0x29 = 0xE9.
  char32_t c = lead & (0xFF >> (len + 1));
  for (size_t i = 1; i < len; ++i) c = (c << 6) | (at(i) & 0x3F);
  code = c;
  return len;
}

void AppendUTF8Char(std::string& out, char32_t code) {
  // The mirror of the decoder: 0xE9 becomes C3 A9.
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

size_t UTF8CharLength(std::string_view text, size_t pos) {
  // Past the end and at a stray byte the step is 1, so loops that step with it always advance.
  if (pos >= text.size()) return 1;
  const size_t n = ValidUTF8Length(text, pos);
  return n == 0 ? 1 : n;
}

size_t UTF8Length(std::string_view text) {
  size_t count = 0;
  // Each stray byte counts as one character.
  for (size_t pos = 0; pos < text.size(); pos += UTF8CharLength(text, pos)) ++count;
  return count;
}

bool MatchesWildcard(std::string_view text, std::string_view mask, bool ignoreCase) {
  // Identical texts match even when the mask holds "*" or "?" as plain characters, and two empty
  // texts match.
  if (text == mask) return true;
  std::string m;
  m.reserve(mask.size());
  // Runs of "*" fold into one, so "a**b" becomes "a*b" and an all-star mask reaches the "*" test
  // below.
  for (char c : mask)
    if (c != '*' || m.empty() || m.back() != '*') m += c;
  if (m == "*") return true;
  // An empty text matches only an all-star mask; "" never matches "?".
  if (m.empty() || text.empty()) return false;
  // Both sides are compared in upper case, so case folding follows Qt's mapping.
  if (ignoreCase) return WildcardCore(UTF8UpperCase(text), UTF8UpperCase(m));
  return WildcardCore(text, m);
}

int32_t AddToStrArray(TStrArray& arr, std::string_view text) {
  arr.emplace_back(text);
  // The index of the new element.
  return static_cast<int32_t>(arr.size() - 1);
}

int32_t AddToIntArray(TIntArray& ints, int32_t value) {
  ints.push_back(value);
  return static_cast<int32_t>(ints.size() - 1);
}

bool AddToStrArray2D(TStrArray2D& rows, const TStrArray& row) {
  // Always true.
  rows.push_back(row);
  return true;
}

void MakeStrArray(TStrArray& arr, const std::string& s1, const std::string& s2,
                  const std::string& s3, const std::string& s4, const std::string& s5,
                  const std::string& s6, const std::string& s7, const std::string& s8,
                  const std::string& s9, const std::string& s10, const std::string& s11,
                  const std::string& s12, const std::string& s13, const std::string& s14,
                  const std::string& s15, const std::string& s16, const std::string& s17,
                  const std::string& s18, const std::string& s19, const std::string& s20,
                  const std::string& s21, const std::string& s22, const std::string& s23,
                  const std::string& s24, const std::string& s25, const std::string& s26,
                  const std::string& s27, const std::string& s28, const std::string& s29,
                  const std::string& s30) {
  arr.clear();
  // Arguments equal to NoValueMarker are skipped; the rest keep their order.
  for (const std::string* s :
       {&s1,  &s2,  &s3,  &s4,  &s5,  &s6,  &s7,  &s8,  &s9,  &s10, &s11, &s12, &s13, &s14, &s15,
        &s16, &s17, &s18, &s19, &s20, &s21, &s22, &s23, &s24, &s25, &s26, &s27, &s28, &s29, &s30})
    if (*s != NoValueMarker) arr.push_back(*s);
}

// Appends to arr without clearing it and returns arr's total size, not the number of new pieces.
// "a,,b" at "," adds "a", "" and "b", and a trailing separator adds a final empty piece. An empty
// text or an empty separator adds the text as one piece.
int32_t SplitText(TStrArray& arr, std::string_view separator, std::string_view text) {
  // One find loop serves every separator length; it is linear for short separators.
  if (text.empty() || separator.empty()) {
    arr.emplace_back(text);
    return static_cast<int32_t>(arr.size());
  }
  size_t start = 0;
  for (;;) {
    const size_t p = text.find(separator, start);
    if (p == std::string_view::npos) {
      arr.emplace_back(text.substr(start));
      break;
    }
    arr.emplace_back(text.substr(start, p - start));
    start = p + separator.size();
  }
  return static_cast<int32_t>(arr.size());
}

int32_t SplitLines(TStrArray& arr, std::string_view text) {
  // One kind of break is used per text, chosen in this order. "a\r\nb\nc" splits only at "\r\n",
  // so "b\nc" stays one piece.
  if (text.find("\r\n") != std::string_view::npos) return SplitText(arr, "\r\n", text);
  if (text.find('\n') != std::string_view::npos) return SplitText(arr, "\n", text);
  if (text.find('\r') != std::string_view::npos) return SplitText(arr, "\r", text);
  arr.emplace_back(text);
  return static_cast<int32_t>(arr.size());
}

// Every byte of the set separates: "a,;b" with ",;" gives "a", "" and "b". Appends, and returns
// arr's total size.
int32_t SplitAtChars(TStrArray& arr, const TCharSet& chars, std::string_view text) {
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (InCharSet(chars, text[i])) {
      arr.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  arr.emplace_back(text.substr(start));
  return static_cast<int32_t>(arr.size());
}

void SplitAtCharsEx(TStrArray& arr, std::string_view text, bool trimText, bool trimItems,
                    bool skipEmpty, const TCharSet& chars) {
  // Unlike SplitAtChars, arr is cleared. An empty text, or an all-blank one when trimmed, leaves
  // it empty.
  arr.clear();
  const std::string source = trimText ? Trim(text) : std::string(text);
  if (source.empty()) return;
  TStrArray pieces;
  SplitAtChars(pieces, chars, source);
  for (std::string& piece : pieces) {
    if (trimItems) piece = Trim(piece);
    if (piece.empty() && skipEmpty) continue;
    arr.push_back(std::move(piece));
  }
}

int32_t SplitToIntArray(TIntArray& ints, std::string_view separator, std::string_view text) {
  TStrArray pieces;
  SplitText(pieces, separator, text);
  int32_t added = 0;
  for (const std::string& piece : pieces) {
    int32_t v = 0;
    // Pieces that are not int32 numbers are skipped. The result counts only the values added, and
    // ints is appended to.
    if (TryStrToInt(Trim(piece), v)) {
      ints.push_back(v);
      ++added;
    }
  }
  return added;
}

int32_t SplitText2D(TStrArray2D& rows, std::string_view text, std::string_view rowSeparator,
                    std::string_view colSeparator) {
  TStrArray lines;
  SplitText(lines, rowSeparator, text);
  for (const std::string& line : lines) {
    TStrArray cells;
    SplitText(cells, colSeparator, line);
    rows.push_back(std::move(cells));
  }
  // The index of the last row in rows, rows that were there before included.
  return static_cast<int32_t>(rows.size()) - 1;
}

// Splits at separator outside quotes. With "," and a double quote, "a,b",c gives a,b and c: the
// opening quote moves start past itself, the inner comma is skipped and the closing quote is cut
// off. A doubled quote inside becomes one. Returns the index of the last piece; an empty text adds
// one empty piece.
int32_t SplitQuoted(TStrArray& arr, std::string_view text, std::string_view separator,
                    std::string_view quote) {
  if (text.empty()) {
    arr.emplace_back();
    return static_cast<int32_t>(arr.size()) - 1;
  }
  const auto startsAt = [&](std::string_view what, size_t pos) {
    return !what.empty() && text.compare(pos, what.size(), what) == 0;
  };
  std::string doubled;
  if (!quote.empty()) doubled = std::string(quote) + std::string(quote);
  size_t start = 0;
  size_t drop = 0;
  bool inQuotes = false;
  size_t pos = 0;
  while (pos <= text.size()) {
    const bool atEnd = pos == text.size();
    // The end is handled like a separator, so the last piece goes through the same code.
    if (atEnd || (!inQuotes && startsAt(separator, pos))) {
      // A closing quote right before the separator or the end is cut off (drop).
      std::string piece;
      // The guard keeps the length from going negative. For a text of just two quotes, pos 2
      // equals start 1 plus drop 1, so the piece is empty.
      if (pos > start + drop) piece = text.substr(start, pos - drop - start);
      if (!quote.empty() && piece.find(quote) != std::string::npos)
        piece = ReplaceAll(piece, doubled, quote);
      arr.push_back(std::move(piece));
      if (atEnd) break;
      pos += separator.size();
      start = pos;
    } else if (startsAt(quote, pos)) {
      // A quote in the middle of a piece still switches quoting but stays in the text: a"b,c"d is
      // one piece with both quotes kept.
      if (!inQuotes && pos == start) start = pos + quote.size();
      // drop remembers a closing quote, and any other character resets it, so only a quote right
      // before the separator or the end is cut.
      if (inQuotes) drop = quote.size();
      inQuotes = !inQuotes;
      pos += quote.size();
    } else {
      drop = 0;
      ++pos;
    }
  }
  return static_cast<int32_t>(arr.size()) - 1;
}

// Each element is quoted with its quotes doubled when it holds the quote, quoted when it holds the
// separator, and bare otherwise. An empty element is written as two quotes only with quoteEmpty.
// {"a,b", "x"} gives "a,b",x.
std::string JoinQuoted(const TStrArray& arr, char separator, char quote, bool quoteEmpty) {
  std::string out;
  const std::string q(1, quote);
  for (size_t i = 0; i < arr.size(); ++i) {
    if (i > 0) out += separator;
    const std::string& e = arr[i];
    if (e.empty()) {
      if (quoteEmpty) out += q + q;
    } else if (e.find(quote) != std::string::npos) {
      out += q + ReplaceAll(e, q, q + q) + q;
    } else if (e.find(separator) != std::string::npos) {
      out += q + e + q;
    } else {
      out += e;
    }
  }
  return out;
}

// Replaces non-overlapping matches left to right without rescanning the replacements: "aaa" with
// "aa" to "b" gives "ba". An empty from returns the text unchanged.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  for (;;) {
    const size_t p = text.find(from, start);
    if (p == std::string_view::npos) break;
    out.append(text.substr(start, p - start));
    out.append(to);
    start = p + from.size();
  }
  out.append(text.substr(start));
  return out;
}

void ReplaceInStrArray(TStrArray& arr, std::string_view from, std::string_view to) {
  for (std::string& s : arr) s = ReplaceAll(s, from, to);
}

std::string TrimChars(std::string_view text, const TCharSet& chars) {
  size_t b = 0, e = text.size();
  while (e > 0 && InCharSet(chars, text[e - 1])) --e;
  while (b < e && InCharSet(chars, text[b])) ++b;
  return std::string(text.substr(b, e - b));
}

std::string TrimRightChars(std::string_view text, const TCharSet& chars) {
  size_t e = text.size();
  while (e > 0 && InCharSet(chars, text[e - 1])) --e;
  return std::string(text.substr(0, e));
}

void TrimStrArray(TStrArray& arr) {
  for (std::string& s : arr) s = Trim(s);
}

namespace {
std::string& ProgramFolderOverride() {
  static std::string folder;
  return folder;
}
}  // namespace

void SetProgramFolderOverride(const std::string& AFolder) {
  std::string folder = AFolder;
  // An empty folder clears the override, so GetProgramFolder reads the executable's link again.
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  ProgramFolderOverride() = folder;
}

std::string GetProgramFolder() {
  if (!ProgramFolderOverride().empty()) return ProgramFolderOverride();
  std::error_code ec;
  // The kernel's link to the running executable; any error gives an empty result.
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec || exe.empty()) return std::string();
  const size_t cut = exe.find_last_of("/\\");
  std::string folder = cut == std::string::npos ? std::string() : exe.substr(0, cut + 1);
  // The result always ends with a delimiter; a link target with no delimiter at all gives "/".
  if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
  return folder;
}

std::string GetAppFolder() {
  return GetProgramFolder();
}

std::string ExtractFileExtNoDot(std::string_view path) {
  // Scans back to the last dot of the last name only: "a.tar.gz" gives "gz", "dir.d/file" gives
  // "", ".bashrc" gives "bashrc" and "name." gives "".
  for (size_t i = path.size(); i > 0; --i) {
    const char c = path[i - 1];
    if (c == '.') return std::string(path.substr(i));
    if (c == '/' || c == '\\') break;
  }
  return std::string();
}

// ---- Enumerations and storage words

namespace {
// Words in TSizeType order; SizeTypeToStr and StrToSizeType index this list by the enum value.
const char* const kSizeTypeWords[] = {"BestUnit", "Byte", "KB", "MB", "GB", "TB"};
}  // namespace

std::string SizeTypeToStr(TSizeType sizeType) {
  if (sizeType < sizeTypeBestUnit || sizeType > sizeTypeTB) return std::string();
  return kSizeTypeWords[sizeType];
}

// Exact, case-sensitive comparison; any other text gives defaultType.
TSizeType StrToSizeType(std::string_view text, TSizeType defaultType) {
  for (int32_t i = sizeTypeBestUnit; i <= sizeTypeTB; ++i)
    if (text == kSizeTypeWords[i]) return static_cast<TSizeType>(i);
  return defaultType;
}

int32_t BoolToInt(bool value) {
  return value ? 1 : 0;
}

std::string BoolToDigit(bool value) {
  return value ? "1" : "0";
}

// ---- Array search, sort and integer lists

int32_t IndexOfStr(const TStrArray& arr, std::string_view text, bool exact, bool ignoreCase,
                   bool orContained) {
  // With ignoreCase both sides are compared in upper case. Exact mode can find an empty element
  // for an empty text.
  const std::string key = ignoreCase ? UTF8UpperCase(text) : std::string(text);
  const auto form = [&](const std::string& e) { return ignoreCase ? UTF8UpperCase(e) : e; };
  if (exact) {
    for (size_t i = 0; i < arr.size(); ++i)
      if (form(arr[i]) == key) return static_cast<int32_t>(i);
    return -1;
  }
  // The substring modes refuse an empty text.
  if (key.empty()) return -1;
  // First pass: an element that contains text.
  for (size_t i = 0; i < arr.size(); ++i)
    if (form(arr[i]).find(key) != std::string::npos) return static_cast<int32_t>(i);
  // The second pass runs only after the first fails and looks for an element contained in text.
  // For {"abc", "x"} and "xyz", the first pass finds nothing and the second returns 1.
  if (orContained) {
    for (size_t i = 0; i < arr.size(); ++i) {
      const std::string e = form(arr[i]);
      if (!e.empty() && key.find(e) != std::string::npos) return static_cast<int32_t>(i);
    }
  }
  return -1;
}

int32_t IndexOfWildcardMatch(const TStrArray& arr, std::string_view text, bool ignoreCase,
                             bool elementsAreMasks) {
  for (size_t i = 0; i < arr.size(); ++i) {
    // elementsAreMasks picks which side is the mask: the elements or text.
    const bool match = elementsAreMasks ? MatchesWildcard(text, arr[i], ignoreCase)
                                        : MatchesWildcard(arr[i], text, ignoreCase);
    if (match) return static_cast<int32_t>(i);
  }
  return -1;
}

namespace {

// Sorts items by keys computed once each; equal keys may end up in any order.
template <typename T, typename KeyOf>
void SortByKey(std::vector<T>& items, KeyOf keyOf) {
  if (items.size() < 2) return;
  std::vector<std::pair<std::string, size_t>> keys;
  keys.reserve(items.size());
  // Each key is built once, not at every comparison, since upper-casing may go through Qt.
  for (size_t i = 0; i < items.size(); ++i) keys.emplace_back(keyOf(items[i]), i);
  std::sort(keys.begin(), keys.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<T> sorted;
  sorted.reserve(items.size());
  // Items are moved out by their original positions into the sorted order.
  for (const auto& k : keys) sorted.push_back(std::move(items[k.second]));
  items = std::move(sorted);
}

// Adds in unsigned arithmetic, so an overflow wraps modulo 2^32 as the stored lists expect.
int32_t WrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

void SortStrArray(TStrArray& arr) {
  // Sorts by upper-case bytes, not by a locale collation, so "b" and "B" tie.
  SortByKey(arr, [](const std::string& s) { return UTF8UpperCase(s); });
}

void SortIntArray(TIntArray& ints) {
  std::sort(ints.begin(), ints.end());
}

void SortIntStrArray(TIntStrArray& arr) {
  SortByKey(arr, [](const std::pair<int32_t, std::string>& p) { return UTF8UpperCase(p.second); });
}

TIntArray UniqueIntArray(const TIntArray& ints) {
  TIntArray out;
  // Up to 74 values, a quadratic scan keeps the first-seen order, so {3, 1, 3} gives {3, 1}.
  // Longer lists come back sorted instead.
  if (ints.size() <= 74) {
    for (int32_t v : ints)
      if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
    return out;
  }
  out = ints;
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

void FillStrArray(TStrArray& arr, int32_t count, std::string_view value) {
  // A negative count gives an empty array.
  arr.assign(static_cast<size_t>(std::max(count, 0)), std::string(value));
}

int32_t FillBoolArray(TBooleanArray& bools, int32_t count, bool value) {
  count = std::max(count, 0);
  bools.assign(static_cast<size_t>(count), value);
  // The index of the last element, -1 when there is none.
  return count - 1;
}

void SetIntArrayToValue(TIntArray& ints, int32_t value) {
  // Replaces the whole array with one element.
  ints.assign(1, value);
}

int32_t SumIntArray(const TIntArray& ints) {
  int32_t sum = 0;
  for (int32_t v : ints) sum = WrappingAdd(sum, v);
  return sum;
}

bool AddToPositiveValues(TIntArray& ints, int32_t delta) {
  // Zero is neither positive nor negative and is left alone; sums wrap, and the result is always
  // true.
  for (int32_t& v : ints)
    if (v > 0) v = WrappingAdd(v, delta);
  return true;
}

bool AddToNegativeValues(TIntArray& ints, int32_t delta) {
  for (int32_t& v : ints)
    if (v < 0) v = WrappingAdd(v, delta);
  return true;
}

bool SplitRange(std::string_view text, std::string_view separator, int32_t& min, int32_t& max) {
  min = 0;
  max = 0;
  // The first separator splits, so "-5-3" at "-" has an empty left side and fails; a negative
  // lower bound cannot be written. "7-3" gives min 7 and max 3, unsorted.
  const size_t p = text.find(separator);
  if (p == std::string_view::npos) return false;
  int32_t a = 0, b = 0;
  // Both sides are trimmed; any failure leaves min and max at 0.
  if (!TryStrToInt(Trim(text.substr(0, p)), a) ||
      !TryStrToInt(Trim(text.substr(p + separator.size())), b))
    return false;
  min = a;
  max = b;
  return true;
}

bool ParseIntList(TIntArray& ints, std::string_view text, bool sort, bool unique,
                  int32_t addToPositive, int32_t addToNegative, int64_t maxValues) {
  ints.clear();
  // The caller's maxValues can only lower the cap, never raise it above kMaxIntListValues.
  const int64_t cap = std::min(maxValues, kMaxIntListValues);
  bool complete = true;
  // ";" and "," both separate.
  const std::string list = ReplaceAll(text, ";", ",");
  TStrArray pieces;
  if (list.find(',') == std::string::npos)
    pieces.push_back(Trim(list));
  else
    SplitText(pieces, ",", list);
  for (const std::string& raw : pieces) {
    const std::string piece = Trim(raw);
    int32_t value = 0, lo = 0, hi = 0;
    // A plain number is tried first, so "-5" is a value, not a range. Pieces that are neither a
    // number nor a range are dropped silently.
    if (TryStrToInt(piece, value)) {
      ints.push_back(value);
    } else if (SplitRange(piece, "-", lo, hi)) {
      // Counted and stepped in 64 bits: no overflow at INT32_MAX, no giant lists.
      const int64_t first = std::min<int64_t>(lo, hi), last = std::max<int64_t>(lo, hi);
      // Either order expands ascending, so "5-3" adds 3, 4 and 5.
      const int64_t count = last - first + 1;
      // A range that would pass the cap is left out whole, and the result turns false. Single
      // values are not checked against the cap.
      if (static_cast<int64_t>(ints.size()) + count > cap) {
        complete = false;
        continue;
      }
      for (int64_t v = first; v <= last; ++v) ints.push_back(static_cast<int32_t>(v));
    }
  }
  if (text.empty()) return complete;
  // The steps run sort, then dedupe, then the offsets. "3,1-2;3" with sort, unique and
  // addToPositive 10 gives 11, 12 and 13.
  if (sort) SortIntArray(ints);
  if (unique) ints = UniqueIntArray(ints);
  if (addToPositive != 0) AddToPositiveValues(ints, addToPositive);
  if (addToNegative != 0) AddToNegativeValues(ints, addToNegative);
  return complete;
}

// ---- Text utilities

std::string RemoveDoubleSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Only blanks fold; tabs and line breaks stay.
  for (char c : text)
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  return out;
}

std::string CollapseWhitespace(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  std::string out;
  out.reserve(text.size());
  bool pending = false;
  for (char c : text) {
    if (isSpace(c)) {
      // Leading whitespace is dropped, because pending stays false until something has been
      // written.
      pending = !out.empty();
    } else {
      if (pending) out += ' ';
      pending = false;
      out += c;
    }
  }
  // Trailing whitespace survives as one blank: " a  b " gives "a b ".
  if (pending) out += ' ';
  return out;
}

std::string CompactWhitespace(std::string_view text) {
  // The same as CollapseWhitespace.
  return CollapseWhitespace(text);
}

std::string RemoveDigits(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c < '0' || c > '9') out += c;
  return out;
}

std::string FilterAlphaNum(std::string_view text, bool keepDigits, bool keepUpper, bool keepLower,
                           bool toUpper) {
  std::string out;
  for (char c : text) {
    // ASCII only: every other byte, UTF-8 letters included, is dropped, and toUpper applies after
    // the filtering.
    if ((keepDigits && c >= '0' && c <= '9') || (keepUpper && c >= 'A' && c <= 'Z') ||
        (keepLower && c >= 'a' && c <= 'z'))
      out += c;
  }
  return toUpper ? ASCIIUpperCase(out) : out;
}

std::string FirstDigitRun(std::string_view text) {
  // The first run of ASCII digits: "ab12c34" gives "12".
  const size_t b = text.find_first_of("0123456789");
  if (b == std::string_view::npos) return std::string();
  size_t e = b;
  while (e < text.size() && text[e] >= '0' && text[e] <= '9') ++e;
  return std::string(text.substr(b, e - b));
}

int32_t CountWords(std::string_view text) {
  // Only these bytes separate words, so "a,b" and "a\tb" each count as one word.
  const TCharSet separators("\n\r !.?");
  int32_t words = 0;
  bool inWord = false;
  for (char c : text) {
    const bool sep = InCharSet(separators, c);
    if (!sep && !inWord) ++words;
    inWord = !sep;
  }
  return words;
}

bool ContainsBinaryChars(std::string_view text) {
  // Control bytes other than 9 to 13, 21 and 26.
  for (unsigned char c : text)
    if (c < 32 && !(c >= 9 && c <= 13) && c != 21 && c != 26) return true;
  return false;
}

std::string PadLeft(std::string_view text, std::string_view padChar, int32_t minLength) {
  // The length counts UTF-8 characters. padChar is added once per missing character, so a longer
  // pad string gives a longer result. PadLeft("7", "0", 3) gives "007".
  const size_t have = UTF8Length(text);
  if (padChar.empty() || minLength <= 0 || have >= static_cast<size_t>(minLength))
    return std::string(text);
  std::string out;
  for (size_t i = have; i < static_cast<size_t>(minLength); ++i) out += padChar;
  out += text;
  return out;
}

std::string EscapeLineBreaks(std::string_view text) {
  const bool hasCR = text.find('\r') != std::string_view::npos;
  const bool hasLF = text.find('\n') != std::string_view::npos;
  const bool hasEscR = text.find("\\r") != std::string_view::npos;
  const bool hasEscN = text.find("\\n") != std::string_view::npos;
  std::string out(text);
  // Existing backslash-r and backslash-n sequences gain a second backslash before real breaks are
  // turned into such sequences, so the two stay apart. A real line feed becomes backslash-n, and a
  // literal backslash-n becomes two backslashes and n.
  if (hasEscR) out = ReplaceAll(out, "\\r", "\\\\r");
  if (hasEscN) out = ReplaceAll(out, "\\n", "\\\\n");
  if (hasCR) out = ReplaceAll(out, "\r", "\\r");
  if (hasLF) out = ReplaceAll(out, "\n", "\\n");
  return out;
}

std::string ReplaceCharsAbove(std::string_view text, uint32_t maxCodePoint,
                              std::string_view replacement) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    char32_t code = 0;
    const size_t n = DecodeUTF8Char(text, pos, code);
    // Stray bytes are copied as they are, never replaced.
    if (n == 0) {
      out += text[pos++];
      continue;
    }
    // Each character above maxCodePoint becomes the whole replacement text.
    if (code > maxCodePoint)
      out += replacement;
    else
      out.append(text.substr(pos, n));
    pos += n;
  }
  return out;
}

std::string FirstUTF8Char(std::string_view text) {
  // A text of one byte or none is returned as it is.
  if (text.size() <= 1) return std::string(text);
  return std::string(text.substr(0, UTF8CharLength(text, 0)));
}

std::string LastUTF8Char(std::string_view text) {
  if (text.size() <= 1) return std::string(text);
  // Step back over at most three continuation bytes to a lead byte whose sequence ends
  // exactly at the end; otherwise the last byte stands alone.
  size_t p = text.size() - 1;
  for (size_t back = 0; back < 3 && p > 0 && IsCont(static_cast<unsigned char>(text[p])); ++back)
    --p;
  if (ValidUTF8Length(text, p) == text.size() - p) return std::string(text.substr(p));
  return std::string(text.substr(text.size() - 1));
}

std::string WrapText(std::string_view text, int32_t width, const TCharSet& breakChars,
                     std::string_view lineSeparator) {
  // A width below 1 gives the whole text, trimmed, on one line.
  if (width < 1) return Trim(text);
  // The width counts bytes here; only the hard cut respects character boundaries.
  const size_t w = static_cast<size_t>(width);
  std::string out;
  size_t pos = 0;
  bool any = false;
  while (pos < text.size()) {
    size_t end;  // one past the piece
    if (pos + w >= text.size()) {
      end = text.size();
    } else {
      end = std::string_view::npos;
      // Searches back from the window's last byte for a break character. The byte at pos is not
      // looked at, so a piece never ends right after a break at its own start.
      for (size_t i = pos + w - 1; i > pos; --i) {
        if (InCharSet(breakChars, text[i])) {
          // The break character ends the piece and is trimmed with it when it is blank. "hello
          // world" at width 6 with " " gives "hello" and "world".
          end = i + 1;
          break;
        }
      }
      if (end == std::string_view::npos) {
        // Hard cut at the last character boundary inside the window; always progress.
        end = pos;
        while (end < text.size() && end + UTF8CharLength(text, end) <= pos + w)
          end += UTF8CharLength(text, end);
        if (end == pos) end = pos + UTF8CharLength(text, pos);
      }
    }
    out += Trim(text.substr(pos, end - pos));
    out += lineSeparator;
    any = true;
    pos = end;
  }
  // Removes the separator after the last piece.
  if (any) out.resize(out.size() - lineSeparator.size());
  return out;
}

void WrapLines(TStrArray& arr, const TStrArray& lines, int32_t maxLength,
               const TCharSet& breakChars) {
  const TStrArray source = lines;  // arr and lines may be the same array
  arr.clear();
  for (const std::string& line : source) {
    // maxLength counts UTF-8 characters here, and a negative value turns wrapping off. A line
    // holding "\n" is split in any case.
    const bool tooLong = maxLength >= 0 && UTF8Length(line) > static_cast<size_t>(maxLength);
    if (tooLong || line.find('\n') != std::string::npos)
      SplitLines(arr, WrapText(line, maxLength, breakChars, "\n"));
    else
      arr.push_back(line);
  }
}

void FindPlaceholders(TStrArray& arr, std::string_view text, char start, char repeat,
                      std::string_view end, bool unique) {
  arr.clear();
  // Texts of two bytes or fewer, and an empty end, give no tokens.
  if (text.size() <= 2 || end.empty()) return;
  bool inside = false;
  size_t repeats = 0, endMatched = 0;
  std::string token;
  for (char c : text) {
    if (!inside) {
      if (c == start) {
        inside = true;
        token.assign(1, c);
        repeats = 0;
        endMatched = 0;
      }
      continue;
    }
    bool extends = false;
    // A token is start, at least one repeat, then end: "%00num%" is found but "%num%" is not,
    // since it has no repeat.
    if (endMatched == 0 && c == repeat) {
      ++repeats;
      extends = true;
    } else if (endMatched < end.size() && c == end[endMatched] && repeats > 0) {
      ++endMatched;
      extends = true;
    }
    // In "%%0num%" the second "%" breaks the first token and is not taken as a new start, so
    // nothing is found.
    if (!extends) {
      inside = false;  // the breaking byte is not looked at again
      continue;
    }
    token += c;
    if (endMatched == end.size()) {
      inside = false;
      // With unique, a token that is already listed is not added again.
      if (!unique || std::find(arr.begin(), arr.end(), token) == arr.end()) arr.push_back(token);
    }
  }
}

std::string ReplaceNumPlaceholders(std::string_view text, int32_t number) {
  std::string out(text);
  if (out.find("num%") == std::string::npos) return out;
  const std::string digits = std::to_string(number);
  // "%num%" gets the plain digits.
  if (out.find("%num%") != std::string::npos) out = ReplaceAll(out, "%num%", digits);
  if (out.find("num%") != std::string::npos) {
    TStrArray tokens;
    // Tokens are looked up in the original text; in out, "%num%" has already been replaced.
    FindPlaceholders(tokens, text, '%', '0', "num%", true);
    // The width is the token length minus the four bytes of "num%", one digit per "0" plus one for
    // the "%". For number 7, "%00num%" gives "007".
    for (const std::string& token : tokens)
      out =
          ReplaceAll(out, token, PadLeft(digits, "0", static_cast<int32_t>(UTF8Length(token)) - 4));
  }
  return out;
}

std::string ReplaceAbsNumPlaceholder(std::string_view text, int32_t number, int32_t total) {
  // Padded to the digit count of total: number 7 of 120 gives "007".
  const std::string width = std::to_string(total);
  return ReplaceAll(text, "%abs0num%",
                    PadLeft(std::to_string(number), "0", static_cast<int32_t>(width.size())));
}

// ---- Numbers, sizes and aspect ratios

namespace {

// Process-wide, and changed only by SetNumberSeparators; every formatter below reads them.
std::string gDecimalSeparator = ".";
std::string gThousandSeparator = ",";
// U+066B, the decimal sign an Arabic locale writes.
constexpr std::string_view kArabicDecimalSeparator = "\xD9\xAB";

// Groups the digits of an unsigned decimal text by three.
std::string GroupThousands(const std::string& digits) {
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // "1234567" gives "1,234,567" with ",".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += gThousandSeparator;
    out += digits[i];
  }
  return out;
}

// Joins digit texts of the integer part and the fraction in the current separators.
std::string JoinNumber(bool negative, const std::string& intDigits, const std::string& fraction,
                       bool thousandSep) {
  std::string out = thousandSep ? GroupThousands(intDigits) : intDigits;
  if (!fraction.empty()) out += gDecimalSeparator + fraction;
  const bool zero = intDigits.find_first_not_of('0') == std::string::npos &&
                    fraction.find_first_not_of('0') == std::string::npos;
  // A zero result gets no minus, so "-0.00" comes out as "0.00".
  return negative && !zero ? "-" + out : out;
}

// magnitude / 2^shift exactly, rounded to `decimals` with halves to even.
std::string FormatScaled(bool negative, uint64_t magnitude, int shift, int32_t decimals,
                         bool thousandSep) {
  // 1536 with shift 10 gives intPart 1 and a remainder of 512 out of 1024, so one decimal yields
  // "1.5".
  uint64_t intPart = magnitude >> shift;
  const uint64_t one = uint64_t{1} << shift;
  uint64_t rem = magnitude & (one - 1);
  std::string fraction;
  for (int32_t i = 0; i < decimals; ++i) {
    rem *= 10;  // below 10 * 2^40: no overflow
    // Each step takes the next decimal digit from the remainder times ten.
    fraction += static_cast<char>('0' + (rem >> shift));
    rem &= one - 1;
  }
  const int lastDigit = fraction.empty() ? static_cast<int>(intPart % 10) : fraction.back() - '0';
  // An exact half rounds to even: with no decimals, 1536/1024 (1.5) gives 2 and 2560/1024 (2.5)
  // also gives 2. Shift 0 is exact and never rounds.
  const bool roundUp = shift > 0 && (2 * rem > one || (2 * rem == one && lastDigit % 2 == 1));
  if (roundUp) {
    // The carry runs through nines, so a fraction "99" rounded up becomes "00" and intPart grows
    // by one.
    size_t i = fraction.size();
    while (i > 0 && fraction[i - 1] == '9') fraction[--i] = '0';
    if (i > 0)
      ++fraction[i - 1];
    else
      ++intPart;
  }
  return JoinNumber(negative, std::to_string(intPart), fraction, thousandSep);
}

uint64_t Magnitude64(int64_t v) {
  // INT64_MIN gives 2^63 without overflow.
  return v < 0 ? uint64_t{0} - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
}

uint64_t Gcd64(uint64_t a, uint64_t b) {
  // Euclid's algorithm: a zero argument gives the other one, and two zeros give 0.
  if (a < b) std::swap(a, b);
  while (b != 0) {
    const uint64_t r = a % b;
    a = b;
    b = r;
  }
  return a;
}

const char* const kSizeUnitWords[] = {"", " Byte", " KB", " MB", " GB", " TB"};

}  // namespace

void SetNumberSeparators(std::string_view decimalSeparator, std::string_view thousandSeparator) {
  // Affects every number formatted afterwards and the decimal signs StrToFloatAnySep accepts.
  gDecimalSeparator = decimalSeparator;
  gThousandSeparator = thousandSeparator;
}

const std::string& DecimalSeparator() {
  return gDecimalSeparator;
}

const std::string& ThousandSeparator() {
  return gThousandSeparator;
}

std::string FormatFixed(double value, int32_t decimals, bool thousandSep) {
  // Decimals are clamped to 0 to 30, and non-finite values give an empty text.
  decimals = std::clamp(decimals, 0, 30);
  if (!std::isfinite(value)) return std::string();
  char buf[400];
  // to_chars writes the fixed digits without any locale. The buffer holds the largest double's 309
  // integer digits plus 30 decimals.
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (res.ec != std::errc()) return std::string();
  std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  const size_t dot = text.find('.');
  const std::string intDigits(text.substr(0, dot));
  const std::string fraction(dot == std::string_view::npos ? "" : text.substr(dot + 1));
  // Only the separators change: 1234.5 with 2 decimals and grouping gives "1,234.50".
  return JoinNumber(negative, intDigits, fraction, thousandSep);
}

long double StrToFloatAnySep(std::string_view text, long double defaultValue) {
  std::string t = Trim(text);
  // The first decimal sign of any accepted kind becomes "."; a second one of any kind is
  // left in place, so from_chars refuses the text ("1,234.5", "3٫5.0").
  const std::string_view signs[] = {".", ",", kArabicDecimalSeparator, gDecimalSeparator};
  size_t first = std::string::npos, firstLen = 0;
  for (const std::string_view sign : signs) {
    if (sign.empty()) continue;
    const size_t p = t.find(sign);
    if (p < first) {
      first = p;
      firstLen = sign.size();
    }
  }
  // "3,5" becomes "3.5" and is read as 3.5.
  if (first != std::string::npos) t.replace(first, firstLen, ".");
  // One optional sign, then a digit or "."; this keeps out "inf", "nan" and "+-1",
  // which from_chars would read or which it takes apart differently.
  std::string_view body = t;
  const bool negative = !body.empty() && body[0] == '-';
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) body.remove_prefix(1);
  if (body.empty() || !((body[0] >= '0' && body[0] <= '9') || body[0] == '.')) return defaultValue;
  long double value = 0;
  const auto res =
      std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
  if (res.ec != std::errc() || res.ptr != body.data() + body.size()) return defaultValue;
  // The sign is applied after the unsigned body has been parsed.
  return negative ? -value : value;
}

std::string FormatSizeShort(int64_t size) {
  const uint64_t mag = Magnitude64(size);
  // The unit is chosen by the decimal digit count, but the value is divided by powers of 1024.
  // 1000 has four digits and shows as 1000/1024, "0.977 KB"; up to three digits stay in bytes.
  const size_t digits = std::to_string(mag).size();
  if (digits <= 3) return JoinNumber(size < 0, std::to_string(mag), "", false) + " Byte";
  // Thirteen or more digits all go to TB.
  const int level = digits <= 6 ? 1 : digits <= 9 ? 2 : digits <= 12 ? 3 : 4;
  return FormatScaled(size < 0, mag, 10 * level, 3, true) + kSizeUnitWords[level + 1];
}

std::string FormatSize(int64_t size, TSizeType sizeType, int32_t decimals, bool showUnit,
                       bool thousandSep) {
  const uint64_t mag = Magnitude64(size);
  // A fixed sizeType gives its own level. Anything else, the best unit included, takes the largest
  // binary unit the size reaches.
  int level = static_cast<int>(sizeType) - 1;  // 0 Byte ... 4 TB
  if (sizeType < sizeTypeByte || sizeType > sizeTypeTB)
    level = mag >= (uint64_t{1} << 40)   ? 4
            : mag >= (uint64_t{1} << 30) ? 3
            : mag >= (uint64_t{1} << 20) ? 2
            : mag >= 1024                ? 1
                                         : 0;
  std::string number;
  // Decimals or grouping use exact rounding, otherwise the value is cut. 1536 bytes in KB give "1
  // KB" with neither, "2 KB" with grouping (half to even) and "1.5 KB" with one decimal. Level 0
  // always shows whole bytes.
  if (decimals > 0 || thousandSep)
    number = FormatScaled(size < 0, mag, 10 * level, level == 0 ? 0 : std::max(decimals, 0),
                          thousandSep);
  else
    number = JoinNumber(size < 0, std::to_string(mag >> (10 * level)), "", false);
  return showUnit ? number + kSizeUnitWords[level + 1] : number;
}

int32_t GreatestCommonDivisor(int32_t a, int32_t b) {
  // Works on magnitudes, so signs do not matter.
  return static_cast<int32_t>(static_cast<uint32_t>(Gcd64(Magnitude64(a), Magnitude64(b))));
}

std::string FormatAspectRatio(int32_t width, int32_t height, int32_t mode, bool largerFirst,
                              std::string_view separator) {
  const uint64_t w0 = Magnitude64(width), h0 = Magnitude64(height);
  // A zero side gives an empty text.
  if (w0 == 0 || h0 == 0) return std::string();
  const std::string sep(separator);
  // Equal sides give "1", separator, "1", or "1.00" in mode 1.
  if (w0 == h0) return mode == 1 ? FormatFixed(1.0, 2, false) : "1" + sep + "1";
  const auto ratio = [](uint64_t a, uint64_t b) {
    return FormatFixed(static_cast<double>(a) / static_cast<double>(b), 2, false);
  };
  // Mode 1 divides the raw sides, and largerFirst puts the larger one on top.
  if (mode == 1) return largerFirst && h0 >= w0 ? ratio(h0, w0) : ratio(w0, h0);
  const uint64_t g = Gcd64(w0, h0);
  const uint64_t w = w0 / g, h = h0 / g;
  // Modes other than 1 and 2 switch to a decimal ratio when both reduced terms are 20 or more.
  // 1920 by 1080 reduces to 16:9, while 1366 by 768 reduces to 683:384 and prints "1.78".
  const bool bothLarge = w >= 20 && h >= 20;
  if (largerFirst && h >= w) {
    if (mode != 2 && bothLarge) return ratio(h, w);
    return std::to_string(h) + sep + std::to_string(w);
  }
  // Mode 2 always writes the reduced pair.
  if (mode == 2 || !bothLarge) return std::to_string(w) + sep + std::to_string(h);
  return ratio(w, h);
}

// ==== end of arrays, texts and numbers ====

// ==== Dates and durations ====

namespace {

constexpr int64_t kMsPerDay = 86400000;

bool IsLeapYear(int64_t y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int64_t y, int64_t m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

bool IsValidDate(int64_t y, int64_t m, int64_t d) {
  return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m);
}

bool IsValidTime(int64_t h, int64_t n, int64_t s) {
  return h >= 0 && h <= 23 && n >= 0 && n <= 59 && s >= 0 && s <= 59;
}

// Days since 0000-03-01 of the proleptic Gregorian calendar, counting years
// from March so that the leap day ends a year.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  // Eras are 400 years of 146097 days; y - 399 makes the division round down for negative years.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // (153 * index + 2) / 5 turns the month index counted from March into the days before it: 0, 31,
  // 61 and so on.
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

void CivilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d) {
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The inverse step: the three corrections remove the leap days of the 4, 100 and 400 year cycles
  // to find the year within the era.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = yoe + era * 400 + (m <= 2);
}

// With this subtracted, day 0 is the epoch day, and the Unix epoch lands on 25569, matching
// kUnixEpochDays below.
const int64_t kEpochDays = DaysFromCivil(1899, 12, 30);

double EncodeDate(int64_t y, int64_t m, int64_t d) {
  return static_cast<double>(DaysFromCivil(y, m, d) - kEpochDays);
}

double EncodeTime(int64_t h, int64_t n, int64_t s) {
  // 12:00:00 gives 0.5.
  return static_cast<double>(h * 3600 + n * 60 + s) / 86400.0;
}

using TDateParts = TDateTimeParts;

// False for values outside the years 1 to 9999. The fraction is rounded to
// whole milliseconds first so that 09:05:00 does not come out as 09:04:59.
bool DecodeDateTime(double AValue, TDateParts& AParts) {
  // The bound keeps the day number well inside int64 before the year check below; NaN and
  // infinities stop here.
  if (!std::isfinite(AValue) || AValue < -1e7 || AValue > 1e7) return false;
  double day = std::floor(AValue);
  // A negative value splits into its floor and a positive fraction: -0.25 is day -1 at 18:00.
  int64_t ms = static_cast<int64_t>(std::nearbyint((AValue - day) * kMsPerDay));
  // Rounding can reach a whole day, which then moves into the next date at 00:00:00.
  if (ms >= kMsPerDay) {
    day += 1;
    ms -= kMsPerDay;
  }
  CivilFromDays(static_cast<int64_t>(day) + kEpochDays, AParts.Year, AParts.Month, AParts.Day);
  if (AParts.Year < 1 || AParts.Year > 9999) return false;
  AParts.Hour = ms / 3600000;
  AParts.Minute = ms / 60000 % 60;
  AParts.Second = ms / 1000 % 60;
  // DayOfWeek below runs from 0 for Sunday to 6 for Saturday, also for negative days.
  AParts.Milli = ms % 1000;
  // Day 0, 1899-12-30, was a Saturday.
  AParts.DayOfWeek = static_cast<int32_t>(((static_cast<int64_t>(day) + 6) % 7 + 7) % 7);
  return true;
}

// The decimal digits of AValue, filled in front with "0" up to AMinDigits.
std::string PadNum(uint64_t AValue, size_t AMinDigits) {
  // The digit count is clamped to PadLeft's int32 parameter.
  return PadLeft(std::to_string(AValue), "0",
                 static_cast<int32_t>(std::min<size_t>(AMinDigits, INT32_MAX)));
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The fourteen digits of a compact text padded with "0", false when it is
// longer or holds anything else.
bool CompactDigits(const std::string& AText, std::string& ADigits) {
  if (AText.size() > 14) return false;
  ADigits = AText;
  // Shorter texts are padded with "0", so eight digits give a time of 00:00:00. An empty text
  // gives all zeros, which is no valid date.
  ADigits.resize(14, '0');
  return std::all_of(ADigits.begin(), ADigits.end(), IsDigit);
}

int64_t DigitsValue(std::string_view ADigits) {
  int64_t v = 0;
  // Only digits already checked by CompactDigits arrive here.
  for (char c : ADigits) v = v * 10 + (c - '0');
  return v;
}

// Seconds times 1000 cut towards zero; a product that lies within rounding
// noise below a whole number (1.001 * 1000 = 1000.9999999999999) counts as
// that number.
uint64_t TruncMillis(double AMagnitude) {
  const double x = AMagnitude * 1000.0;
  const double r = std::nearbyint(x);
  // The round-up is taken only within four units in the last place.
  if (r > x && r - x <= 4 * (std::nextafter(x, HUGE_VAL) - x)) return static_cast<uint64_t>(r);
  return static_cast<uint64_t>(std::trunc(x));
}

// Durations beyond this many seconds (about 285 000 years) are not written.
constexpr double kMaxDurationSeconds = 9e15;

std::string FixedDuration(uint64_t AMillis, const std::string& APattern, bool& AKnown) {
  // In the "m" patterns minutes are not folded into hours: 3725 seconds with "mm:ss" give "62:05".
  // For 125 seconds "H:mm:ss" gives "02:05" and "H:Mm:ss" gives "2:05".
  const uint64_t w = AMillis / 1000, ms = AMillis % 1000;
  const uint64_t h = w / 3600, hm = w % 3600 / 60, s = w % 60;
  AKnown = true;
  if (APattern == "v") return PadNum(AMillis, 0);
  if (APattern == "s") return PadNum(w, 0);
  if (APattern == "mm:ss:vvv") return PadNum(w / 60, 2) + ":" + PadNum(s, 2) + ":" + PadNum(ms, 3);
  if (APattern == "mm:ss") return PadNum(w / 60, 2) + ":" + PadNum(s, 2);
  if (APattern == "m:ss:vvv") return PadNum(w / 60, 0) + ":" + PadNum(s, 2) + ":" + PadNum(ms, 3);
  if (APattern == "m:ss") return PadNum(w / 60, 0) + ":" + PadNum(s, 2);
  if (APattern == "m") return PadNum(w / 60, 0);
  if (APattern == "hh:mm:ss") return PadNum(h, 2) + ":" + PadNum(hm, 2) + ":" + PadNum(s, 2);
  if (APattern == "h:mm:ss") return PadNum(h, 0) + ":" + PadNum(hm, 2) + ":" + PadNum(s, 2);
  if (APattern == "h:mm") return PadNum(h, 0) + ":" + PadNum(hm, 2);
  if (APattern == "H:mm:ss")
    return (h > 0 ? PadNum(h, 0) + ":" : "") + PadNum(hm, 2) + ":" + PadNum(s, 2);
  if (APattern == "H:Mm:ss")
    return (h > 0 ? PadNum(h, 0) + ":" + PadNum(hm, 2) : PadNum(hm, 0)) + ":" + PadNum(s, 2);
  // AKnown false sends FormatDuration on to FreeDuration.
  AKnown = false;
  return {};
}

enum class TDurUnit { None, Day, Hour, Minute, Second, Milli };

TDurUnit DurationUnitOf(char c) {
  switch (c) {
    case 'd':
    case 'D':
      return TDurUnit::Day;
    case 'h':
    case 'H':
      return TDurUnit::Hour;
    case 'm':
    case 'M':
      return TDurUnit::Minute;
    case 's':
    case 'S':
      return TDurUnit::Second;
    case 'v':
    case 'V':
      return TDurUnit::Milli;
    default:
      return TDurUnit::None;
  }
}

struct TDurGroup {
  TDurUnit Unit = TDurUnit::None;  // None: a literal
  std::string Text;                // the literal, or the unit's letters
};

std::vector<TDurGroup> DurationGroups(const std::string& APattern) {
  std::vector<TDurGroup> groups;
  for (size_t i = 0; i < APattern.size(); ++i) {
    TDurUnit unit = TDurUnit::None;
    char c = APattern[i];
    if (c == '\'') {
      // An apostrophe makes the next character a literal.
      if (++i == APattern.size()) break;  // a closing apostrophe escapes nothing
      c = APattern[i];
    } else {
      unit = DurationUnitOf(c);
    }
    // Neighbouring characters of one unit form one group whatever their case, so "hH" is one hour
    // group; literals merge the same way.
    if (groups.empty() || groups.back().Unit != unit) groups.push_back({unit, {}});
    groups.back().Text += c;
  }
  return groups;
}

std::string FreeDuration(double AMagnitude, const std::string& APattern) {
  const std::vector<TDurGroup> groups = DurationGroups(APattern);
  bool has[6] = {};
  for (const TDurGroup& g : groups) has[static_cast<int>(g.Unit)] = true;
  auto present = [&](TDurUnit u) { return has[static_cast<int>(u)]; };

  // Whole seconds and the rounded milliseconds are split here; without a "v" group, a fraction
  // rounding to 1000 is not carried.
  uint64_t w = static_cast<uint64_t>(std::trunc(AMagnitude));
  uint64_t fracMs =
      static_cast<uint64_t>(std::nearbyint((AMagnitude - std::trunc(AMagnitude)) * 1000));
  if (fracMs >= 1000 && present(TDurUnit::Milli)) {  // 0.9996 s shows as 1.000, not 0.1000
    w += 1;
    fracMs -= 1000;
  }
  uint64_t value[6] = {};
  // Only units in the pattern take their share, so the largest one present absorbs the rest: 3725
  // seconds with "mm'm'" give "62m".
  auto take = [&](TDurUnit u, uint64_t size) {
    if (!present(u)) return;
    value[static_cast<int>(u)] = w / size;
    w %= size;
  };
  take(TDurUnit::Day, 86400);
  take(TDurUnit::Hour, 3600);
  take(TDurUnit::Minute, 60);
  take(TDurUnit::Second, 1);
  // The milliseconds hold every second left below the smallest unit present, so "hh:vvv" shows the
  // seconds under an hour as milliseconds.
  value[static_cast<int>(TDurUnit::Milli)] = w * 1000 + fracMs;

  std::string out;
  bool dropLiteral = false;
  for (const TDurGroup& g : groups) {
    if (g.Unit == TDurUnit::None) {
      if (!dropLiteral) out += g.Text;
      dropLiteral = false;
      continue;
    }
    dropLiteral = false;
    const uint64_t v = value[static_cast<int>(g.Unit)];
    size_t minDigits = g.Text.size();
    if (out.empty()) {
      // Only the first written group pads by its lower-case letters; later groups pad to their
      // full letter count. An upper-case first group with value 0 is left out together with the
      // literal after it, so "D'd 'hh:mm" gives "01:02" for 3725 seconds.
      minDigits = static_cast<size_t>(
          std::count_if(g.Text.begin(), g.Text.end(), [](char c) { return c >= 'a' && c <= 'z'; }));
      if (minDigits == 0 && v == 0) {
        dropLiteral = true;
        continue;
      }
    }
    out += PadNum(v, minDigits);
  }
  return out;
}

// A minus only in front of a text that shows something other than zero.
std::string WithSign(bool ANegative, std::string AText) {
  // Checked on the finished text, so a duration that shows as zero loses its minus.
  return ANegative && AText.find_first_of("123456789") != std::string::npos ? "-" + AText : AText;
}

std::string HMS(uint64_t ASeconds, const std::string& ASeparator, bool AShort) {
  const uint64_t h = ASeconds / 3600;
  // With AShort, zero hours are left out: 65 seconds give "01:05", while 3725 give "01:02:05".
  std::string out = AShort && h == 0 ? std::string() : PadNum(h, 2) + ASeparator;
  return out + PadNum(ASeconds % 3600 / 60, 2) + ASeparator + PadNum(ASeconds % 60, 2);
}

}  // namespace

bool DecodeDateTimeParts(double ADateTime, TDateTimeParts& AParts) {
  return DecodeDateTime(ADateTime, AParts);
}

std::string FormatFileDateDefault(int64_t AUnixTime) {
  // QDateTime holds about +-292 million years; beyond that, or where the
  // seconds would overflow its milliseconds, the number is shown as it is.
  constexpr int64_t kLimit = int64_t{9'000'000'000'000};
  if (AUnixTime > kLimit || AUnixTime < -kLimit) return std::to_string(AUnixTime);
  // Converted in the local time zone; the time is added only when it is not midnight.
  const QDateTime t = QDateTime::fromSecsSinceEpoch(AUnixTime);
  if (!t.isValid()) return std::to_string(AUnixTime);
  const QLocale locale;
  // The current locale's short date.
  QString text = locale.toString(t.date(), QLocale::ShortFormat);
  if (t.time() != QTime(0, 0)) {
    // The long time without the zone name that Qt's long format appends.
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    text += QLatin1Char(' ') + locale.toString(t.time(), format.trimmed());
  }
  return FromQString(text);
}

namespace {

constexpr double kUnixEpochDays = 25569.0;  // 1970-01-01

// The local time's offset from UTC at a Unix time, in seconds; nothing when
// the time cannot be broken down.
std::optional<int64_t> LocalOffsetSeconds(time_t ATime) {
  tm local{};
  if (!localtime_r(&ATime, &local)) return std::nullopt;
  // tm_gmtoff holds the seconds east of UTC, daylight saving included.
  return local.tm_gmtoff;
}

}  // namespace

double UnixTimeToDateTime(int64_t AUnixTime) {
  const time_t t = static_cast<time_t>(AUnixTime);
  const std::optional<int64_t> offset = LocalOffsetSeconds(t);
  // A failed breakdown gives 0, the epoch day itself.
  if (!offset) return 0;
  // Local wall-clock seconds; dividing by 86400 turns them into days.
  const double seconds = static_cast<double>(t) + static_cast<double>(*offset);
  return seconds / 86400.0 + kUnixEpochDays;
}

std::string DateTimeToCompactStr(double ADateTime) {
  TDateParts p;
  if (!DecodeDateTime(ADateTime, p)) return {};
  // Fourteen digits: year, month, day, hour, minute and second.
  return PadNum(p.Year, 4) + PadNum(p.Month, 2) + PadNum(p.Day, 2) + PadNum(p.Hour, 2) +
         PadNum(p.Minute, 2) + PadNum(p.Second, 2);
}

double CompactStrToDateTime(const std::string& AText, double ADefault) {
  std::string d;
  if (!CompactDigits(AText, d)) return ADefault;
  const std::string_view v(d);
  const int64_t y = DigitsValue(v.substr(0, 4)), m = DigitsValue(v.substr(4, 2)),
                day = DigitsValue(v.substr(6, 2)), h = DigitsValue(v.substr(8, 2)),
                n = DigitsValue(v.substr(10, 2)), s = DigitsValue(v.substr(12, 2));
  if (!IsValidDate(y, m, day) || !IsValidTime(h, n, s)) return ADefault;
  return EncodeDate(y, m, day) + EncodeTime(h, n, s);
}

std::string CompactStrToDisplay(const std::string& AText) {
  std::string d;
  if (!CompactDigits(AText, d)) return {};
  return d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2) + " " + d.substr(8, 2) + ":" +
         d.substr(10, 2) + ":" + d.substr(12, 2);
}

double IsoStrToDateTime(const std::string& AText) {
  const std::string t = Trim(AText);
  double result = 0;
  // Fixed positions: the year at 0, the month at 5 and the day at 8; the characters between them
  // are not checked. A bad date leaves 0, but a valid time is still added.
  if (t.size() < 10) return result;
  int32_t y, m, d;
  if (!TryStrToInt(t.substr(0, 4), y) || !TryStrToInt(t.substr(5, 2), m) ||
      !TryStrToInt(t.substr(8, 2), d))
    return result;
  if (IsValidDate(y, m, d)) result = EncodeDate(y, m, d);
  int32_t h, n, s;
  // A time is read only when the text has exactly 19 characters, at 11, 14 and 17.
  if (t.size() == 19 && TryStrToInt(t.substr(11, 2), h) && TryStrToInt(t.substr(14, 2), n) &&
      TryStrToInt(t.substr(17, 2), s) && IsValidTime(h, n, s))
    result += EncodeTime(h, n, s);
  return result;
}

double StrToDateTimeByPattern(const std::string& AText, const std::string& APattern,
                              double ADefault) {
  if (AText.empty() || APattern.empty()) return ADefault;
  std::string letters;
  // The letters in pattern order, with only repeated neighbours merged: "dd.mm.yyyy hh:nn" gives
  // "dmyhn".
  for (char c : APattern)
    if (std::string_view("ymdhns").find(c) != std::string_view::npos &&
        (letters.empty() || letters.back() != c))
      letters += c;
  std::vector<int64_t> runs;
  for (size_t i = 0; i < AText.size();) {
    if (!IsDigit(AText[i])) {
      ++i;
      continue;
    }
    int64_t v = 0;
    for (; i < AText.size() && IsDigit(AText[i]); ++i)
      v = std::min<int64_t>(v * 10 + (AText[i] - '0'), 1000000000);  // any cap above 9999 will do
    runs.push_back(v);
  }
  // Each digit run in the text fills the letter at its position, so the counts must agree. Missing
  // letters stay 0, so y, m and d must appear in the pattern.
  if (runs.size() != letters.size()) return ADefault;
  int64_t y = 0, m = 0, d = 0, h = 0, n = 0, s = 0;
  for (size_t k = 0; k < letters.size(); ++k) {
    switch (letters[k]) {
      case 'y':
        y = runs[k];
        break;
      case 'm':
        m = runs[k];
        break;
      case 'd':
        d = runs[k];
        break;
      case 'h':
        h = runs[k];
        break;
      case 'n':
        n = runs[k];
        break;
      default:
        s = runs[k];
        break;
    }
  }
  if (!IsValidDate(y, m, d) || !IsValidTime(h, n, s)) return ADefault;
  return EncodeDate(y, m, d) + EncodeTime(h, n, s);
}

std::string DateTimeToStrByPattern(double ADateTime, const std::string& APattern) {
  TDateParts p;
  if (!DecodeDateTime(ADateTime, p)) return {};
  std::string out;
  for (size_t i = 0; i < APattern.size();) {
    const char c = APattern[i];
    size_t run = 1;
    while (i + run < APattern.size() && APattern[i + run] == c) ++run;
    // One letter writes the number unpadded; two or more pad it to two digits.
    const size_t digits = run > 1 ? 2 : 0;
    switch (c) {
      case 'y':
        // Three or more "y" write the four-digit year; fewer write its last two digits.
        out += run > 2 ? PadNum(p.Year, 4) : PadNum(p.Year % 100, 2);
        break;
      case 'm':
        out += PadNum(p.Month, digits);
        break;
      case 'd':
        out += PadNum(p.Day, digits);
        break;
      case 'h':
        out += PadNum(p.Hour, digits);
        break;
      case 'n':
        out += PadNum(p.Minute, digits);
        break;
      case 's':
        out += PadNum(p.Second, digits);
        break;
      default:
        // Other characters, upper-case letters included, are copied as they stand.
        out.append(run, c);
        break;
    }
    i += run;
  }
  return out;
}

double NowDateTime() {
  const auto now = std::chrono::system_clock::now();
  const int64_t ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  // The offset is taken at the current second.
  const int64_t offset = LocalOffsetSeconds(static_cast<time_t>(ms / 1000)).value_or(0);
  return static_cast<double>(ms + offset * 1000) / kMsPerDay + kUnixEpochDays;
}

std::string FormatDuration(double ASeconds, const std::string& APattern) {
  // A value beyond kMaxDurationSeconds, or one that is not finite, gives an empty text.
  if (!std::isfinite(ASeconds) || std::fabs(ASeconds) > kMaxDurationSeconds) return {};
  const double magnitude = std::fabs(ASeconds);
  bool known = false;
  // Fixed patterns work on truncated milliseconds, free patterns on the exact magnitude.
  std::string out = FixedDuration(TruncMillis(magnitude), APattern, known);
  if (!known) out = FreeDuration(magnitude, APattern);
  return WithSign(ASeconds < 0, out);
}

std::string SecondsToHMS(int64_t ASeconds, const std::string& ASeparator) {
  return WithSign(ASeconds < 0, HMS(Magnitude64(ASeconds), ASeparator, false));
}

std::string SecondsToShortHMS(int64_t ASeconds, const std::string& ASeparator) {
  return WithSign(ASeconds < 0, HMS(Magnitude64(ASeconds), ASeparator, true));
}

// ==== end of dates and durations ====

// ==== File names, paths and the command line ====

namespace {

bool IsPathDelimiter(char c) {
  return c == '/' || c == '\\';
}

std::string FileNameOf(const std::string& APath) {
  // Either delimiter ends the folder.
  const size_t p = APath.find_last_of("/\\");
  return p == std::string::npos ? APath : APath.substr(p + 1);
}

std::string WithoutTrailingDelimiter(std::string APath) {
  // Only one trailing delimiter is removed.
  if (!APath.empty() && IsPathDelimiter(APath.back())) APath.pop_back();
  return APath;
}

// Piece AIndex of the folder text split at "/", counted from the end when negative (-1 the
// last); AFirstFromEnd says whether the count from the end reaches piece 0.
std::string FolderPiece(const std::string& AFolder, int32_t AIndex, bool AFirstFromEnd) {
  TStrArray parts;
  // "/usr/share/doc" splits into "", "usr", "share" and "doc": index 1 is "usr" and -1 is "doc".
  SplitText(parts, "/", AFolder);
  const int64_t n = static_cast<int64_t>(parts.size());
  const int64_t i = AIndex >= 0 ? AIndex : n + AIndex;
  if (i < 0 || i >= n || (AIndex < 0 && i == 0 && !AFirstFromEnd)) return std::string();
  return parts[static_cast<size_t>(i)];
}

// Folded for comparing extensions: dots dropped, A to Z in lower case.
std::string ExtKey(const std::string& AExt) {
  std::string key;
  // ".TXT" and "txt" give the same key. Dots anywhere are dropped, so "tar.gz" gives "targz".
  for (char c : AExt)
    if (c != '.') key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return key;
}

constexpr const char* kInvalidFileNameChars[] = {"/", "\\", ":", "*", "?", "\"", ">", "<", "|"};

TStrArray& CommandLineStore() {
  static TStrArray params;
  return params;
}

}  // namespace

std::string FileNameWithoutExt(const std::string& APath) {
  const std::string name = FileNameOf(APath);
  // Without a dot the whole name stays: "archive.tar.gz" gives "archive.tar", and ".bashrc" gives
  // "".
  return name.substr(0, name.rfind('.'));
}

std::string FileNameWithoutAnyExt(const std::string& APath) {
  const std::string name = FileNameWithoutExt(APath);
  // Cuts at the first dot, so "archive.tar.gz" gives "archive".
  return name.substr(0, name.find('.'));
}

bool SameFileExt(const std::string& AFileName, const std::string& AExt) {
  const std::string name = FileNameOf(AFileName);
  const size_t dot = name.rfind('.');
  // A name without a dot has the empty key, so it matches an empty AExt.
  return ExtKey(dot == std::string::npos ? std::string() : name.substr(dot)) == ExtKey(AExt);
}

bool SplitFileExt(const std::string& APath, std::string& ANameWithFolder, std::string& AExt) {
  const size_t p = APath.find_last_of("./");
  // The dot counts only after the last "/", so "a.b/c" keeps the whole path and has no extension.
  ANameWithFolder = p != std::string::npos && APath[p] == '.' ? APath.substr(0, p) : APath;
  AExt = ExtractFileExtNoDot(APath);
  return !AExt.empty();
}

bool SplitFolderNameExt(const std::string& APath, std::string& AFolder, std::string& AName,
                        std::string& AExt) {
  AFolder.clear();
  AName.clear();
  AExt.clear();
  const size_t dot = APath.rfind('.');
  // The dot taken is the last one in the whole path; with no dot at all, all three parts stay
  // empty and the result is false.
  if (dot == std::string::npos) return false;
  const std::string base = APath.substr(0, dot);
  AExt = APath.substr(dot + 1);
  const size_t slash = base.rfind('/');
  // A name without a folder fills AName and AExt, but the result is false.
  if (slash == std::string::npos) {
    AName = base;
    return false;
  }
  AFolder = base.substr(0, slash);
  AName = base.substr(slash + 1);
  return true;
}

int32_t PathDepth(const std::string& APath) {
  const auto slashes = std::count(APath.begin(), APath.end(), '/');
  // The number of slashes minus one: "/a/b" gives 1, "/a" and "a" give 0.
  return slashes == 0 ? 0 : static_cast<int32_t>(std::min<ptrdiff_t>(slashes - 1, INT32_MAX));
}

// The last name is dropped first, so pieces count folders only. "a/b/f" gives "a" at 0 and "b" at
// -1, while -2 would reach piece 0 and gives "".
std::string PathComponent(const std::string& APath, int32_t AIndex) {
  const std::string path = WithoutTrailingDelimiter(APath);
  const size_t p = path.find_last_of("/\\");
  const std::string folder =
      WithoutTrailingDelimiter(p == std::string::npos ? std::string() : path.substr(0, p + 1));
  // Counted from the end, the first part is out of reach: -AIndex must stay below n.
  return FolderPiece(folder, AIndex, false);
}

std::string GetPathPart(const std::string& APath, int32_t AIndex) {
  const size_t p = APath.rfind('/');
  std::string folder = p == std::string::npos ? std::string() : APath.substr(0, p);
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  // Here a count from the end may reach the first piece, so "a/b/f" at -2 gives "a". Only "/"
  // separates.
  return FolderPiece(folder, AIndex, true);
}

// A symbolic link to a folder counts as a folder, as it does for the user.
bool IsFolder(const std::string& APath) {
  const std::string path = WithoutTrailingDelimiter(APath);
  if (path.empty()) return false;
  std::error_code ec;
  // Any error counts as no folder.
  return std::filesystem::is_directory(std::filesystem::path(path), ec);
}

void InvalidFileNameChars(TStrArray& AArr) {
  // The nine characters of kInvalidFileNameChars, one per element.
  AArr.assign(std::begin(kInvalidFileNameChars), std::end(kInvalidFileNameChars));
}

std::string InvalidFileNameCharsText(const std::string& ASeparator) {
  std::string out = kInvalidFileNameChars[0];
  for (size_t i = 1; i < std::size(kInvalidFileNameChars); ++i)
    out += ASeparator + kInvalidFileNameChars[i];
  return out;
}

bool IsValidFileName(const std::string& AName) {
  // The same characters as kInvalidFileNameChars.
  return AName.find_first_of("/\\:*?\"><|") == std::string::npos;
}

bool IsRunFromZipFolder() {
  const std::string folder = UTF8UpperCase(GetProgramFolder());
  // True when the upper-cased program folder ends in ".ZIP" followed by a delimiter, as in
  // "/x/app.zip/".
  return folder.size() >= 5 && folder.compare(folder.size() - 5, 4, ".ZIP") == 0 &&
         IsPathDelimiter(folder.back());
}

void SetCommandLine(int argc, const char* const* argv) {
  TStrArray params;
  // argv[0] is skipped, and a null entry becomes an empty text.
  for (int i = 1; i < argc; ++i) params.emplace_back(argv[i] ? argv[i] : "");
  SetCommandLineParams(params);
}

void SetCommandLineParams(const TStrArray& AParams) {
  // Replaces the stored list as a whole.
  CommandLineStore() = AParams;
}

const TStrArray& CommandLineParams() {
  return CommandLineStore();
}

bool HasCommandLineParam(const std::string& AParam) {
  const TStrArray& params = CommandLineStore();
  // Exact, case-sensitive match.
  return std::find(params.begin(), params.end(), AParam) != params.end();
}

// ==== end of file names and paths ====
