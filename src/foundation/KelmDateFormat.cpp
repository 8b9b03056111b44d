#include "foundation/KelmDateFormat.h"

#include <charconv>

#include "foundation/KelmBasic.h"

namespace {

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

bool IsLetter(char c) {
  return Upper(c) >= 'A' && Upper(c) <= 'Z';
}

// Whether APattern holds AWord at APos, in any letter case.
bool WordAt(std::string_view APattern, size_t APos, std::string_view AWord) {
  if (APattern.size() - APos < AWord.size()) return false;
  for (size_t k = 0; k < AWord.size(); ++k)
    if (Upper(APattern[APos + k]) != AWord[k]) return false;
  return true;
}

// The length of a quoted literal at APos (both quotes included; an unclosed one runs to
// the end), 0 when APos holds no quote.
size_t QuotedLength(std::string_view APattern, size_t APos) {
  const char q = APattern[APos];
  if (q != '\'' && q != '"') return 0;
  const size_t close = APattern.find(q, APos + 1);
  return close == std::string_view::npos ? APattern.size() - APos : close - APos + 1;
}

// The length of the AM/PM marker at APos ("ampm", "am/pm", "a/p"), 0 for none.
size_t MarkerLength(std::string_view APattern, size_t APos) {
  for (std::string_view w : {"AMPM", "AM/PM", "A/P"})
    if (WordAt(APattern, APos, w)) return w.size();
  return 0;
}

// Whether an AM/PM marker follows before the next hour field: then hours are 12-hour.
bool TwelveHourFrom(std::string_view APattern, size_t APos) {
  while (APos < APattern.size()) {
    if (const size_t q = QuotedLength(APattern, APos)) {
      APos += q;
      continue;
    }
    if (Upper(APattern[APos]) == 'H') return false;
    if (MarkerLength(APattern, APos) > 0) return true;
    ++APos;
  }
  return false;
}

class TPatternWriter {
 public:
  TPatternWriter(const TDateTimeFormatSettings& ASettings, const TDateTimeParts& AParts)
      : s_(ASettings), p_(AParts) {}

  // Nested formats (c, t, ddddd ...) are written at level 1 and expand no further.
  void Write(std::string_view APattern, int ALevel) {
    char last = 0;  // the last field letter, upper case
    for (size_t i = 0; i < APattern.size();) {
      const char c = APattern[i];
      if (const size_t q = QuotedLength(APattern, i)) {
        const bool closed = q >= 2 && APattern[i + q - 1] == c;
        out_.append(APattern.substr(i + 1, closed ? q - 2 : q - 1));
        i += q;
        continue;
      }
      if (!IsLetter(c)) {
        if (c == '/')
          out_ += s_.DateSeparator;
        else if (c == ':')
          out_ += s_.TimeSeparator;
        else
          out_ += c;
        ++i;
        continue;
      }
      char u = Upper(c);
      if (u == 'A') {
        i += WriteMarker(APattern, i);
        last = u;
        continue;
      }
      size_t run = 1;
      while (i + run < APattern.size() && Upper(APattern[i + run]) == u) ++run;
      if (u == 'M' && last == 'H') u = 'N';
      WriteField(u, run, APattern, i + run, ALevel);
      last = u;
      i += run;
    }
  }

  std::string Take() { return std::move(out_); }

 private:
  int64_t Hour(bool ATwelve) const {
    if (!ATwelve) return p_.Hour;
    return p_.Hour % 12 == 0 ? 12 : p_.Hour % 12;
  }

  // Appends the digits of AValue (not negative), "0" in front up to AMinDigits, without
  // a temporary text: this runs for every date cell painted.
  void Num(int64_t AValue, size_t AMinDigits) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, AValue);
    const size_t n = static_cast<size_t>(r.ptr - buf);
    if (n < AMinDigits) out_.append(AMinDigits - n, '0');
    out_.append(buf, n);
  }

  void Nested(const std::string& AFormat, int ALevel) {
    if (ALevel == 0) Write(AFormat, 1);
  }

  void WriteField(char AField, size_t ARun, std::string_view APattern, size_t AAfter, int ALevel) {
    const size_t pad = ARun >= 2 ? 2 : 0;
    switch (AField) {
      case 'Y':
        if (ARun <= 2)
          Num(p_.Year % 100, 2);
        else
          Num(p_.Year, 4);
        break;
      case 'M':
        if (ARun <= 2)
          Num(p_.Month, pad);
        else
          out_ += (ARun == 3 ? s_.ShortMonthNames : s_.LongMonthNames)[p_.Month - 1];
        break;
      case 'D':
        if (ARun <= 2)
          Num(p_.Day, pad);
        else if (ARun <= 4)
          out_ += (ARun == 3 ? s_.ShortDayNames : s_.LongDayNames)[p_.DayOfWeek];
        else
          Nested(ARun == 5 ? s_.ShortDateFormat : s_.LongDateFormat, ALevel);
        break;
      case 'H':
        Num(Hour(TwelveHourFrom(APattern, AAfter)), pad);
        break;
      case 'N':
        Num(p_.Minute, pad);
        break;
      case 'S':
        Num(p_.Second, pad);
        break;
      case 'Z':
        Num(p_.Milli, ARun >= 3 ? 3 : 0);
        break;
      case 'C':
        for (size_t k = 0; k < ARun && ALevel == 0; ++k) {
          Nested(s_.ShortDateFormat, ALevel);
          if (p_.Hour != 0 || p_.Minute != 0 || p_.Second != 0 || p_.Milli != 0) {
            out_ += ' ';
            Nested(s_.LongTimeFormat, ALevel);
          }
        }
        break;
      case 'T':
        Nested(ARun == 1 ? s_.ShortTimeFormat : s_.LongTimeFormat, ALevel);
        break;
      default:
        out_.append(APattern.substr(AAfter - ARun, ARun));
        break;
    }
  }

  // Writes the marker at APos (or the letter itself when none stands there) and returns
  // the number of pattern characters used.
  size_t WriteMarker(std::string_view APattern, size_t APos) {
    const size_t len = MarkerLength(APattern, APos);
    const bool pm = p_.Hour >= 12;
    if (len == 4) {
      out_ += pm ? s_.TimePMString : s_.TimeAMString;
    } else if (len == 5) {
      out_.append(APattern.substr(pm ? APos + 3 : APos, 2));
    } else if (len == 3) {
      out_ += APattern[pm ? APos + 2 : APos];
    } else {
      out_ += APattern[APos];
      return 1;
    }
    return len;
  }

  const TDateTimeFormatSettings& s_;
  const TDateTimeParts& p_;
  std::string out_;
};

}  // namespace

std::string FormatDateTimePattern(double ADateTime, std::string_view APattern,
                                  const TDateTimeFormatSettings& ASettings) {
  TDateTimeParts parts{};
  if (!DecodeDateTimeParts(ADateTime, parts)) return {};
  TPatternWriter writer(ASettings, parts);
  writer.Write(APattern, 0);
  return writer.Take();
}
