#include "components/DateTimeEdit.h"

#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QLocale>
#include <QTest>

#include "common/WidgetTestApp.h"
#include "foundation/KelmBasic.h"
#include "foundation/QStringConv.h"

namespace {

TEST(DateTimePattern, FromPlatformFormats) {
  struct Case {
    const char* locale;
    const char* shortDate;
    const char* longTime;
    const char* pattern;
    const char* mask;
  };
  const Case cases[] = {
      {"C", "d MMM yyyy", "HH:mm:ss t", "dd mm yyyy hh:nn:ss", "!99 99 9999 99:99:99;1;_"},
      {"en_US", "M/d/yy", "h:mm:ss AP t", "mm/dd/yyyy hh:nn:ss", "!99/99/9999 99:99:99;1;_"},
      {"de_DE", "dd.MM.yy", "HH:mm:ss t", "dd.mm.yyyy hh:nn:ss", "!99.99.9999 99:99:99;1;_"},
  };
  for (const Case& c : cases) {
    const std::string pattern = DateTimeEditPattern(QtDateTimeFormatToPattern(c.shortDate),
                                                    QtDateTimeFormatToPattern(c.longTime));
    EXPECT_EQ(pattern, c.pattern) << c.locale;
    EXPECT_EQ(DateTimeEditMask(pattern), c.mask) << c.locale;
    // The formats are the ones this Qt gives for the locale.
    const QLocale locale{QString::fromLatin1(c.locale)};
    EXPECT_EQ(FromQString(locale.dateFormat(QLocale::ShortFormat)), c.shortDate) << c.locale;
    EXPECT_EQ(FromQString(locale.timeFormat(QLocale::LongFormat)), c.longTime) << c.locale;
  }
  // The pattern letters' own example.
  const std::string own = DateTimeEditPattern("d/m/y", "hh:nn:ss");
  EXPECT_EQ(own, "dd/mm/yyyy hh:nn:ss");
  EXPECT_EQ(DateTimeEditMask(own), "!99/99/9999 99:99:99;1;_");
  EXPECT_EQ(DateTimeEditInputMask(own), R"(99\/99\/9999\ 99\:99\:99;_)");
  // Capitals count as their small letters before widening.
  EXPECT_EQ(DateTimeEditPattern("D.M.YY", "H:N:S"), "dd.mm.yyyy hh:nn:ss");
}

TEST(DateTimePattern, QtLettersTranslated) {
  struct Case {
    const char* qt;
    const char* pattern;
  };
  const Case cases[] = {
      {"AP h:mm:ss", "h:nn:ss"},                // marker in front
      {"h:mm:ss ap", "h:nn:ss"},                // small marker
      {"HH:mm:ss.zzz", "hh:nn:ss"},             // milliseconds with their point
      {"dddd, d MMMM yyyy", "d m yyyy"},        // day name dropped, month name a number
      {"d 'de' MMMM 'de' yyyy", "d m yyyy"},    // quoted words would read as fields
      {"yyyy'.'MM'.'dd", "yyyy.mm.dd"},         // quoted punctuation stays
      {"HH 'h' mm", "hh nn"},
      {"dd/MM/yyyy", "dd/mm/yyyy"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(QtDateTimeFormatToPattern(c.qt), c.pattern) << c.qt;
}

class DateTimeEditTest : public ::testing::Test {
 protected:
  bool appReady = (widget_test::EnsureApp(), true);
};

// The digits of a value written with the edit's pattern: what a person types.
QString DigitsOf(const TDateTimeEdit& AEdit, double AValue) {
  QString digits;
  for (QChar c : ToQString(DateTimeToStrByPattern(AValue, AEdit.Pattern())))
    if (c.isDigit()) digits += c;
  return digits;
}

constexpr double kJan15 = 45306.0;  // 2024-01-15
constexpr double kMar2 = 45353.0;   // 2024-03-02

TEST_F(DateTimeEditTest, TypedDateReadsBackAtOnceAndReportsOnceAtTheEnd) {
  TDateTimeEdit edit;
  EXPECT_EQ(edit.Format(), defDefault);
  EXPECT_NEAR(edit.DateTime(), NowDateTime(), 1.0);  // starts at the current time
  edit.SetDateTime(kJan15);
  EXPECT_EQ(FromQString(edit.text()), DateTimeToStrByPattern(kJan15, edit.Pattern()));
  int changes = 0;
  std::vector<double> reported;
  edit.OnChange = [&](TDateTimeEdit*) { ++changes; };
  edit.OnDateTimeChange = [&](TDateTimeEdit* s, double v) {
    EXPECT_EQ(s, &edit);
    reported.push_back(v);
  };
  int done = 0;
  edit.OnEditingDone = [&](TDateTimeEdit*) { ++done; };

  const double target = kMar2 + (13 * 3600 + 4 * 60 + 5) / 86400.0;
  const QString digits = DigitsOf(edit, target);
  edit.selectAll();
  edit.del();
  edit.setCursorPosition(0);
  // Half typed: the text is incomplete and the value stays.
  QTest::keyClicks(&edit, digits.left(digits.size() - 3));
  EXPECT_FALSE(edit.hasAcceptableInput());
  EXPECT_DOUBLE_EQ(edit.DateTime(), kJan15);
  QTest::keyClicks(&edit, digits.right(3));
  EXPECT_TRUE(edit.hasAcceptableInput()) << edit.text().toStdString();
  EXPECT_DOUBLE_EQ(edit.DateTime(), target);  // at once, before editing ends
  EXPECT_GT(changes, 0);
  EXPECT_TRUE(reported.empty());

  QTest::keyClick(&edit, Qt::Key_Return);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_DOUBLE_EQ(reported[0], target);
  EXPECT_EQ(done, 1);
  // Leaving the edit without a new change reports nothing more.
  QFocusEvent out(QEvent::FocusOut);
  QCoreApplication::sendEvent(&edit, &out);
  EXPECT_EQ(reported.size(), 1u);
  EXPECT_EQ(done, 2);

  // A value set by code is no change of the user's.
  edit.SetDateTime(kJan15);
  QTest::keyClick(&edit, Qt::Key_Return);
  EXPECT_EQ(reported.size(), 1u);
}

TEST_F(DateTimeEditTest, CompactTextAndUnchangedValues) {
  TDateTimeEdit edit;
  edit.SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator("20240115");
  EXPECT_DOUBLE_EQ(edit.DateTime(), kJan15);  // that day at 00:00:00
  EXPECT_EQ(edit.DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(), "20240115000000");
  edit.SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator("2024");  // month 00: unchanged
  EXPECT_DOUBLE_EQ(edit.DateTime(), kJan15);
  edit.SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator("20240302130405");
  EXPECT_EQ(FromQString(edit.text()),
            DateTimeToStrByPattern(kMar2 + (13 * 3600 + 4 * 60 + 5) / 86400.0, edit.Pattern()));

  // Setting the value it holds leaves a half-typed text alone.
  edit.setCursorPosition(0);
  QTest::keyClick(&edit, Qt::Key_Delete);
  const QString halfTyped = edit.text();
  edit.SetDateTime(edit.DateTime());
  EXPECT_EQ(edit.text(), halfTyped);
  EXPECT_EQ(edit.toolTip().toStdString().rfind(edit.Pattern(), 0), 0u);
}

}  // namespace
