#include "foundation/KelmBasic.h"

#include "common/PythonJudge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <random>
#include <sstream>

namespace {

// 2024-01-15 as a day count.
constexpr double kJan15 = 45306.0;
constexpr double kNoDate = -12345.0;  // a default no rule returns by itself

double Hms(int h, int n, int s) {
  return (h * 3600 + n * 60 + s) / 86400.0;
}

TEST(CompactDate, WritesAndReadsBack) {
  const double v = kJan15 + Hms(9, 5, 0);
  EXPECT_EQ(DateTimeToCompactStr(v), "20240115090500");
  EXPECT_DOUBLE_EQ(CompactStrToDateTime("20240115090500", kNoDate), v);
  EXPECT_EQ(DateTimeToCompactStr(0), "18991230000000");
  // 09:05:00 is stored as a fraction slightly below it; it must not print as 09:04:59.
  EXPECT_EQ(DateTimeToCompactStr(kJan15 + 32700.0 / 86400.0 - 1e-12), "20240115090500");
  // A value a hair below midnight rounds up into the next day.
  EXPECT_EQ(DateTimeToCompactStr(kJan15 + 1 - 1e-10), "20240116000000");
  // Before the epoch the value is date plus time as a sum: -0.75 is 1899-12-29 06:00.
  EXPECT_EQ(DateTimeToCompactStr(-0.75), "18991229060000");
  EXPECT_DOUBLE_EQ(CompactStrToDateTime("18991229060000", kNoDate), -0.75);
  EXPECT_EQ(DateTimeToCompactStr(-693593), "00010101000000");
  EXPECT_EQ(DateTimeToCompactStr(2958465 + Hms(23, 59, 59)), "99991231235959");
}

TEST(CompactDate, OutOfRangeValuesWriteNothing) {
  for (double v : {-693594.0, 2958466.0, 1e300, -1e300, std::nan(""), HUGE_VAL})
    EXPECT_EQ(DateTimeToCompactStr(v), "") << v;
}

TEST(CompactDate, ReadingTable) {
  struct Case {
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {"2024011509", kJan15 + Hms(9, 0, 0)},  // padded with zeros at the end
      {"20240115", kJan15},
      {"2024011", kJan15 - 5},  // day "10"
      {"2024", kNoDate},        // month 00
      {"202401", kNoDate},      // day 00
      {"", kNoDate},
      {"20241315000000", kNoDate},      // month 13
      {"20240230000000", kNoDate},      // 30 February
      {"20240229000000", kJan15 + 45},  // leap day
      {"19000229000000", kNoDate},      // 1900 is no leap year
      {"20240115240000", kNoDate},      // hour 24
      {"20240115006000", kNoDate},      // minute 60
      {"20240115000060", kNoDate},      // second 60
      {"00000101000000", kNoDate},      // year 0
      {"2024a115000000", kNoDate},
      {"202401150000000", kNoDate},  // 15 characters
      {"+2024011500000", kNoDate},
      {" 20240115", kNoDate},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(CompactStrToDateTime(c.text, kNoDate), c.expected) << c.text;
}

TEST(CompactDate, Display) {
  EXPECT_EQ(CompactStrToDisplay("20240115090500"), "2024-01-15 09:05:00");
  EXPECT_EQ(CompactStrToDisplay("20240115"), "2024-01-15 00:00:00");
  EXPECT_EQ(CompactStrToDisplay(""), "0000-00-00 00:00:00");
  EXPECT_EQ(CompactStrToDisplay("99999999999999"), "9999-99-99 99:99:99");  // not validated
  EXPECT_EQ(CompactStrToDisplay("2024011x"), "");
  EXPECT_EQ(CompactStrToDisplay("202401150905001"), "");
}

TEST(IsoDate, Table) {
  struct Case {
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {"2024-01-15T10:20:30", kJan15 + Hms(10, 20, 30)},
      {"  2024-01-15 10:20:30\n", kJan15 + Hms(10, 20, 30)},
      {"2024/01/15", kJan15},
      {"2024.01.15", kJan15},
      {"2024-01-15 10:20:30.5", kJan15},  // fractions of seconds: the date only
      {"2024-01-15T10:20:30Z", kJan15},   // time zone: the date only
      {"2024-01-15T10:20", kJan15},
      {"2024-01-15T25:20:30", kJan15},  // invalid time is left out
      {"2024-02-30", 0},
      {"2024-02-30 12:00:00", 0.5},  // invalid date, valid time: time of day 0
      {"15.01.2024", 0},
      {"2024-1-15", 0},  // too short
      {"2024-01-1x", 0},
      {"", 0},
      {"0000-01-01", 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(IsoStrToDateTime(c.text), c.expected) << c.text;
}

TEST(DateByPattern, Table) {
  struct Case {
    const char* text;
    const char* pattern;
    double expected;
  };
  const Case cases[] = {
      {"15.01.2024 14:30", "dd.mm.yyyy hh:nn", kJan15 + Hms(14, 30, 0)},
      {"15.01.2024", "dd.mm.yyyy hh:nn", kNoDate},  // 3 runs for 5 letters
      {"2024-01-15 14:30:05", "yyyy-mm-dd hh:nn:ss", kJan15 + Hms(14, 30, 5)},
      {"Date: 1/15/2024 at 2h", "m/d/yyyy h", kJan15 + Hms(2, 0, 0)},
      {"15.01.2024", "DD.MM.YYYY", kNoDate},           // capitals are not letters
      {"14:30", "hh:nn", kNoDate},                     // no date, never valid
      {"15 01 2024 16", "dd mm yyyy dd", kJan15 + 1},  // later run wins
      {"15.01.24", "dd.mm.yy", -685179},               // year 24, no century added
      {"31.02.2024", "dd.mm.yyyy", kNoDate},
      {"15.01.99999999999999999999", "dd.mm.yyyy", kNoDate},  // huge run, no overflow
      {"", "dd.mm.yyyy", kNoDate},
      {"15.01.2024", "", kNoDate},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(StrToDateTimeByPattern(c.text, c.pattern, kNoDate), c.expected)
        << c.text << " / " << c.pattern;
}

TEST(DateByPattern, WritesWhatItReadsBack) {
  const double v = kJan15 + Hms(9, 5, 7);
  struct Case {
    const char* pattern;
    const char* expected;
  };
  const Case cases[] = {
      {"dd.mm.yyyy hh:nn:ss", "15.01.2024 09:05:07"},
      {"d/m/yy h:n:s", "15/1/24 9:5:7"},
      {"mm/dd/yyyy hh:nn:ss", "01/15/2024 09:05:07"},
      {"y-m-d", "24-1-15"},
      {"yyy", "2024"},
      {"at hh", "at 09"},  // "a" and "t" are no fields
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateTimeToStrByPattern(v, c.pattern), c.expected) << c.pattern;
  }
  for (const char* pattern : {"dd.mm.yyyy hh:nn:ss", "mm/dd/yyyy hh:nn:ss", "yyyy-m-d h:n:s"}) {
    for (double value : {v, -693593.0, 2958465 + Hms(23, 59, 59), kJan15 + 45 + Hms(12, 0, 0)}) {
      const std::string text = DateTimeToStrByPattern(value, pattern);
      EXPECT_DOUBLE_EQ(StrToDateTimeByPattern(text, pattern, kNoDate), value) << text;
    }
  }
  EXPECT_EQ(DateTimeToStrByPattern(std::nan(""), "dd"), "");
  EXPECT_EQ(DateTimeToStrByPattern(2958466, "dd"), "");
}

TEST(DateByPattern, NowIsToday) {
  // The clock may pass midnight between the two readings; one more day is allowed.
  const double before = NowDateTime();
  const time_t t = time(nullptr);
  tm local{};
  ASSERT_NE(localtime_r(&t, &local), nullptr);
  char digits[16];
  std::strftime(digits, sizeof digits, "%Y%m%d%H%M%S", &local);
  const double clock = CompactStrToDateTime(digits, kNoDate);
  EXPECT_LE(std::floor(before), std::floor(clock));
  EXPECT_GE(std::floor(before) + 1, std::floor(clock));
  EXPECT_GT(before, kJan15);
}

struct DurationCase {
  double seconds;
  const char* pattern;
  const char* expected;
};

template <size_t N>
void CheckDurations(const DurationCase (&cases)[N]) {
  for (const DurationCase& c : cases)
    EXPECT_EQ(FormatDuration(c.seconds, c.pattern), c.expected) << c.seconds << " " << c.pattern;
}

TEST(Duration, FixedPatterns) {
  const DurationCase cases[] = {
      {3725.5, "v", "3725500"},
      {3725.5, "s", "3725"},
      {3725.5, "mm:ss:vvv", "62:05:500"},
      {3725.5, "mm:ss", "62:05"},
      {5.25, "mm:ss", "00:05"},
      {3725.5, "m:ss:vvv", "62:05:500"},
      {5.25, "m:ss:vvv", "0:05:250"},
      {3725.5, "m:ss", "62:05"},
      {3725.5, "m", "62"},
      {3725.5, "hh:mm:ss", "01:02:05"},
      {360000, "hh:mm:ss", "100:00:00"},
      {3725.5, "h:mm:ss", "1:02:05"},
      {3725.5, "h:mm", "1:02"},
      {3725.5, "H:mm:ss", "1:02:05"},
      {125, "H:mm:ss", "02:05"},
      {3725.5, "H:Mm:ss", "1:02:05"},
      {125, "H:Mm:ss", "2:05"},
      {0.9999, "mm:ss:vvv", "00:00:999"},  // milliseconds are cut, not rounded
      {1.001, "v", "1001"},                // 1.001 * 1000 is 1000.9999999999999
      {1.001, "mm:ss:vvv", "00:01:001"},
      {-3725.5, "hh:mm:ss", "-01:02:05"},
      {-0.4, "s", "0"},
      {std::nan(""), "hh:mm:ss", ""},
  };
  CheckDurations(cases);
}

TEST(Duration, FreePatterns) {
  const DurationCase cases[] = {
      {3725.5, "h'h m'm", "1h 2m"},
      {0.25, "S.vvv", "250"},  // zero seconds vanish with the point after them
      {1.25, "S.vvv", "1.250"},
      {0.25, "V'm's", "250ms"},
      {0, "V'm's", ""},
      {65, "D:hh:mm:ss", "00:01:05"},
      {2 * 86400 + 65, "D:hh:mm:ss", "2:00:01:05"},
      {65, "H:M:ss", "1:05"},
      {3665, "H:M:ss", "1:1:05"},
      {3665, "H:MM:ss", "1:01:05"},
      {3665, "mm", "61"},                     // no hours: the minutes take all
      {3725.5, "hh", "01"},                   // the rest goes to the milliseconds, unseen
      {65.5, "m'm vvvvv'm's", "1m 05500ms"},  // leftover seconds move into the milliseconds
      {0.0625, "vvv", "062"},                 // 62.5 ms rounds half to even
      {0.1875, "vvv", "188"},
      {0.9996, "s.vvv", "1.000"},  // a rounded-up millisecond carries into the seconds
      {59.9996, "m:ss.vvv", "1:00.000"},
      {65, "m's", "1s"},   // an escaped letter is no unit: the 5 s stay unseen
      {1.5, "ss'", "01"},  // a trailing apostrophe escapes nothing
      {7, "x=ss", "x=07"},
      {0, "", ""},
      {-65, "m:ss.vvv", "-1:05.000"},
      {-0.0001, "V'm's", ""},
  };
  CheckDurations(cases);
}

TEST(Duration, SecondsToHMS) {
  EXPECT_EQ(SecondsToHMS(3725, ":"), "01:02:05");
  EXPECT_EQ(SecondsToHMS(360000, ":"), "100:00:00");
  EXPECT_EQ(SecondsToHMS(0, " - "), "00 - 00 - 00");
  EXPECT_EQ(SecondsToHMS(-3725, ":"), "-01:02:05");
  EXPECT_EQ(SecondsToHMS(INT64_MIN, ":"), "-2562047788015215:30:08");
  EXPECT_EQ(SecondsToShortHMS(125, ":"), "02:05");
  EXPECT_EQ(SecondsToShortHMS(3725, "."), "01.02.05");
  EXPECT_EQ(SecondsToShortHMS(-125, ":"), "-02:05");
}

// Python's datetime with the same epoch judges the conversions on random
// moments of the years 1 to 9999, to the millisecond.
TEST(CompactDate, AgreesWithPythonDatetime) {
  const char* script = R"(import sys, datetime
epoch = datetime.datetime(1899, 12, 30)
for line in sys.stdin:
    days, ms = map(int, line.split())
    t = epoch + datetime.timedelta(days=days, milliseconds=ms)
    s = t.replace(microsecond=0)
    v = (s - epoch) / datetime.timedelta(days=1)
    print(f"{t.year:04d}{t.month:02d}{t.day:02d}{t.hour:02d}{t.minute:02d}{t.second:02d}",
          f"{t.year:04d}-{t.month:02d}-{t.day:02d}T{t.hour:02d}:{t.minute:02d}:{t.second:02d}",
          f"{t.day}.{t.month}.{t.year} {t.hour}:{t.minute}:{t.second}", repr(v))
)";
  std::mt19937_64 rng(20240115);
  std::uniform_int_distribution<int64_t> dayDist(-693593, 2958465);
  std::uniform_int_distribution<int64_t> msDist(0, 86400000 - 1);
  std::vector<std::pair<int64_t, int64_t>> inputs = {
      {-693593, 0}, {2958465, 86399999}, {0, 0}, {-1, 43200000}, {59, 0}, {60, 0}, {-2, 1}};
  for (int i = 0; i < 3000; ++i) inputs.push_back({dayDist(rng), msDist(rng)});
  std::string in;
  for (auto [d, ms] : inputs) in += std::to_string(d) + " " + std::to_string(ms) + "\n";

  std::istringstream out(python_judge::RunPython(script, in));
  for (auto [d, ms] : inputs) {
    std::string compact, iso, dotted, value;
    ASSERT_TRUE(out >> compact >> iso >> dotted) << "python gave no line for " << d;
    std::string time;
    out >> time >> value;
    dotted += " " + time;
    const double v = static_cast<double>(d) + static_cast<double>(ms) / 86400000.0;
    const double whole = std::stod(value);
    EXPECT_EQ(DateTimeToCompactStr(v), compact) << d << " " << ms;
    EXPECT_EQ(DateTimeToStrByPattern(v, "yyyymmddhhnnss"), compact) << d << " " << ms;
    EXPECT_NEAR(CompactStrToDateTime(compact, kNoDate), whole, 1e-9) << compact;
    EXPECT_NEAR(IsoStrToDateTime(iso), whole, 1e-9) << iso;
    EXPECT_NEAR(StrToDateTimeByPattern(dotted, "d.m.yyyy h:n:s", kNoDate), whole, 1e-9) << dotted;
  }
}

// Seconds since 1970 become the local date and time of python3's time.localtime,
// in zones with daylight saving and half hours, after 2038 and before 1970 too.
TEST(UnixTime, AgreesWithPythonLocaltime) {
  const char* script = R"(import sys, time
for line in sys.stdin:
    zone, t = line.split()
    import os
    os.environ["TZ"] = zone
    time.tzset()
    print(time.strftime("%Y%m%d%H%M%S", time.localtime(int(t))))
)";
  const char* zones[] = {"UTC", "Europe/Berlin", "America/St_Johns"};
  const int64_t moments[] = {0,          1,          -1,          86399,       1700000000,
                             1719800000, 2147483647, 2147483648LL, 2208988800LL, -2208988800LL,
                             4102444800LL};
  std::string in;
  for (const char* zone : zones)
    for (int64_t t : moments) in += std::string(zone) + " " + std::to_string(t) + "\n";
  std::istringstream out(python_judge::RunPython(script, in));
  const char* oldZone = std::getenv("TZ");
  const std::string restore = oldZone ? oldZone : "";
  for (const char* zone : zones) {
    setenv("TZ", zone, 1);
    tzset();
    for (int64_t t : moments) {
      std::string expected;
      ASSERT_TRUE(out >> expected) << zone << " " << t;
      EXPECT_EQ(DateTimeToCompactStr(UnixTimeToDateTime(t)), expected) << zone << " " << t;
    }
  }
  if (oldZone) {
    setenv("TZ", restore.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
