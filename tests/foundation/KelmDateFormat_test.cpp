#include "foundation/KelmDateFormat.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <random>

#include "common/PythonJudge.h"
#include "foundation/KelmBasic.h"
#include "foundation/QStringConv.h"

namespace {

// 2024-01-15 (a Monday) as a day count, and a time of day.
constexpr double kJan15 = 45306.0;
double At(int h, int n, int s, int ms = 0) {
  return kJan15 + (((h * 60 + n) * 60 + s) * 1000.0 + ms) / 86400000.0;
}

TEST(DateFormatPattern, Table) {
  const TDateTimeFormatSettings us;
  struct Case {
    double value;
    const char* pattern;
    const char* text;
  };
  const Case cases[] = {
      {At(9, 5, 7), "mm/dd/yy hh:nn:ss ampm", "01/15/24 09:05:07 AM"},
      {At(21, 5, 7), "mm/dd/yy hh:nn:ss ampm", "01/15/24 09:05:07 PM"},
      {At(0, 30, 0), "h:nn ampm", "12:30 AM"},
      {At(12, 0, 0), "h ampm", "12 PM"},
      // "m" right after an hour field is the minute, elsewhere the month.
      {At(9, 5, 7), "dd.mm.yyyy hh:mm", "15.01.2024 09:05"},
      {At(9, 5, 7), "hh:mm dd/mm", "09:05 15/01"},
      {At(9, 5, 7), "h 'x' m", "9 x 5"},
      {At(9, 5, 7), "d/m/y h:n:s", "15/1/24 9:5:7"},
      {At(9, 5, 7), "DD.MM.YYYY HH:NN", "15.01.2024 09:05"},
      {At(9, 5, 7), "ddd dddd mmm mmmm", "Mon Monday Jan January"},
      {At(9, 5, 7, 89), "zzz z", "089 89"},
      {At(9, 5, 7), "yyyy 'hh:mm' \"dd/\"", "2024 hh:mm dd/"},
      {At(9, 5, 7), "yy 'open", "24 open"},
      // The marker turns only the hour fields before it to the 12-hour clock.
      {At(21, 0, 0), "hh am/pm hh", "09 pm 21"},
      {At(21, 0, 0), "h A/P h a/p", "9 P 9 p"},
      {At(9, 0, 0), "h AM/pm", "9 AM"},
      {At(9, 0, 0), "a x q", "a x q"},  // letters that are no field stay
      {At(9, 5, 7), "c", "1/15/2024 9:05:07 AM"},
      {kJan15, "c", "1/15/2024"},  // midnight: the date alone
      {At(9, 5, 7), "t|tt", "9:05 AM|9:05:07 AM"},
      {At(9, 5, 7), "ddddd|dddddd", "1/15/2024|Monday, January 15, 2024"},
      {-0.75, "yyyy-mm-dd hh:nn ddd", "1899-12-29 06:00 Fri"},
      {kJan15 + 32700.0 / 86400.0 - 1e-12, "hh:nn:ss", "09:05:00"},
      {-693594.0, "yyyy", ""},  // before the year 1
      {std::nan(""), "yyyy", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatDateTimePattern(c.value, c.pattern, us), c.text) << c.pattern;

  TDateTimeFormatSettings other;
  other.DateSeparator = ".";
  other.TimeSeparator = "h";
  other.TimeAMString = "vorm.";
  other.TimePMString = "nachm.";
  other.ShortDateFormat = "dd/mm/yyyy";  // nested formats use the separators too
  EXPECT_EQ(FormatDateTimePattern(At(21, 5, 7), "mm/dd/yy hh:nn ampm", other),
            "01.15.24 09h05 nachm.");
  EXPECT_EQ(FormatDateTimePattern(At(9, 5, 7), "ddddd", other), "15.01.2024");
  // A nested format does not expand nested formats again.
  other.ShortDateFormat = "c|ddddd|t";
  EXPECT_EQ(FormatDateTimePattern(At(9, 5, 7), "ddddd", other), "||");
}

// The separators and words a locale gives, fetched the way a caller does it once.
TDateTimeFormatSettings SettingsOf(const QLocale& ALocale) {
  const auto firstMark = [](const QString& AFormat) {
    for (QChar c : AFormat)
      if (!c.isLetter() && c != QLatin1Char('\'')) return FromQString(QString(c));
    return std::string();
  };
  TDateTimeFormatSettings s;
  s.DateSeparator = firstMark(ALocale.dateFormat(QLocale::ShortFormat));
  s.TimeSeparator = firstMark(ALocale.timeFormat(QLocale::ShortFormat));
  s.TimeAMString = FromQString(ALocale.amText());
  s.TimePMString = FromQString(ALocale.pmText());
  return s;
}

// 2,000 random moments against python3's strftime in UTC, with US and German separators.
TEST(DateFormatPattern, AgreesWithPythonStrftime) {
  std::mt19937_64 rng(62);
  // 1900-01-01 to 2100-01-01.
  std::uniform_int_distribution<int64_t> secs(-2208988800LL, 4102444800LL);
  std::vector<int64_t> moments(2000);
  for (int64_t& t : moments) t = secs(rng);
  const std::vector<std::string> expected =
      python_judge::StrftimeUTC(moments, "%m/%d/%y %I:%M:%S %p");
  ASSERT_EQ(expected.size(), moments.size());

  const TDateTimeFormatSettings us = SettingsOf(QLocale(QLocale::English, QLocale::UnitedStates));
  const TDateTimeFormatSettings de = SettingsOf(QLocale(QLocale::German, QLocale::Germany));
  ASSERT_EQ(de.DateSeparator, ".");
  for (size_t i = 0; i < moments.size(); ++i) {
    const double value = static_cast<double>(moments[i]) / 86400.0 + 25569.0;
    EXPECT_EQ(FormatDateTimePattern(value, "mm/dd/yy hh:nn:ss ampm", us), expected[i])
        << moments[i];
    EXPECT_EQ(FormatDateTimePattern(value, "mm/dd/yy hh:nn:ss ampm", de),
              ReplaceAll(expected[i], "/", "."))
        << moments[i];
  }
}

}  // namespace
