// Date-time values written by a pattern of the letter language that list columns store
// ("mm/dd/yy hh:nn:ss ampm"), with the locale's words and separators handed in.
#pragma once

#include <array>
#include <string>
#include <string_view>

// What a pattern takes from the locale. The caller fetches it once (from QLocale at the
// Qt boundary) and passes it to every call; the defaults are those of US English. The
// four formats are patterns of this same language.
struct TDateTimeFormatSettings {
  std::string DateSeparator = "/";
  std::string TimeSeparator = ":";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  std::array<std::string, 12> ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> LongMonthNames = {"January",   "February", "March",    "April",
                                                "May",       "June",     "July",     "August",
                                                "September", "October",  "November", "December"};
  // Sunday first.
  std::array<std::string, 7> ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> LongDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                             "Thursday", "Friday", "Saturday"};
  std::string ShortDateFormat = "m/d/yyyy";
  std::string LongDateFormat = "dddd, mmmm d, yyyy";
  std::string ShortTimeFormat = "h:nn ampm";
  std::string LongTimeFormat = "h:nn:ss ampm";
};

// ADateTime (a day count from 1899-12-30, as KelmBasic's dates) written by APattern.
// Letters in any case; a run of one letter is unpadded:
//   d dd        day               ddd dddd   short and long day name
//   ddddd       ShortDateFormat   dddddd     LongDateFormat
//   m mm        month             mmm mmmm   short and long month name
//               (m and mm right after an hour field, only separators and quoted text
//               between, are minutes)
//   y yy        last two digits of the year; yyy and longer all four
//   h hh        hour; n nn minute; s ss second; z millisecond, zzz three digits
//   am/pm a/p   the 12-hour clock for the hour fields before it, and the half of the
//               marker that applies, in the letter case written
//   ampm        the 12-hour clock and TimeAMString or TimePMString
//   c           ShortDateFormat, then a blank and LongTimeFormat unless it is midnight
//   t tt        ShortTimeFormat, LongTimeFormat
//   /  :        DateSeparator, TimeSeparator
//   '...' "..." the text between the quotes as it is
// Every other character is copied. The empty text for values outside the years 1 to 9999.
std::string FormatDateTimePattern(double ADateTime, std::string_view APattern,
                                  const TDateTimeFormatSettings& ASettings);
