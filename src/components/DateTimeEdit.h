// A masked line edit for one date and time. Its pattern comes from the
// platform's short date and long time formats, widened to two-digit fields
// and a four-digit year; typed text is read back into a day count.
#pragma once

#include <QLineEdit>
#include <cstdint>
#include <functional>
#include <string>

// The platform's format letters (Qt's: M month, m minute, MMM a month name,
// AP a marker, t the time zone, H the 24-hour hour) in the pattern letters
// d, m, y, h, n and s: names become numbers, hours 24-hour, and markers, time
// zones, day names and milliseconds are dropped with the blanks around them.
std::string QtDateTimeFormatToPattern(const std::string& AQtFormat);

// The edit's pattern from a short date and a long time format in pattern
// letters: joined by a blank, capitals lowered, then widened ("d" to "dd",
// "m" to "mm", "y" or "yy" to "yyyy", "h", "n" and "s" to two letters).
std::string DateTimeEditPattern(const std::string& AShortDate, const std::string& ALongTime);

// The mask of a pattern: each field letter a required digit, everything else
// kept as typed, "_" for a blank ("!99/99/9999 99:99:99;1;_").
std::string DateTimeEditMask(const std::string& APattern);
// The same as a Qt input mask: literals escaped with "\", blank "_".
QString DateTimeEditInputMask(const std::string& APattern);

enum TDateTimeEditFormat : int32_t { defDefault };

class TDateTimeEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TDateTimeEdit(QWidget* AParent = nullptr);

  TDateTimeEditFormat Format() const { return FFormat; }
  // Builds the pattern and the mask from the platform's formats.
  void SetFormat(TDateTimeEditFormat AValue);
  const std::string& Pattern() const { return FPattern; }

  double DateTime() const { return FDateTime; }
  // A new value (or one that is not a number) is written into the text.
  void SetDateTime(double AValue);
  // The value as "yyyymmddhhnnss"; a shorter text is padded with "0", an
  // invalid one keeps the current value.
  std::string DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator() const;
  void SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(const std::string& AValue);

  // Editing has ended (focus left, Return): reports a value that differs from
  // the one held when editing began, then the end of editing itself.
  void EditingDone();

  std::function<void(TDateTimeEdit* Sender)> OnChange;
  std::function<void(TDateTimeEdit* Sender)> OnEditingDone;
  std::function<void(TDateTimeEdit* Sender, double ADateTime)> OnDateTimeChange;

 protected:
  void focusOutEvent(QFocusEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;

 private:
  // Reads a complete text with the pattern; true when the value changed. A
  // half-typed text (Qt drops its blanks) leaves the value alone.
  bool ReadBack();
  void Change();

  TDateTimeEditFormat FFormat = defDefault;
  double FDateTime = 0;
  double FValueAtEditStart = 0;
  std::string FPattern;
};
