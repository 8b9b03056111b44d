/*
 * Turns the system locale's Qt date and time formats into a pattern of the letters d, m, y, h, n
 * and s, derives input masks from it, and drives a masked line edit that holds one date and time
 * as a double. SetFormat builds the pattern and the mask; SetDateTime writes a value into the
 * text; each text change reads the text back through ReadBack and raises OnChange. Focus leaving
 * or Return calls EditingDone, which compares the value with the one held when editing began, a
 * value that SetDateTime resets.
 */
#include "components/DateTimeEdit.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QLocale>
#include <cmath>

#include "foundation/KelmBasic.h"
#include "foundation/QStringConv.h"

namespace {

bool IsBlank(char c) {
  return c == ' ';
}

void TrimTrailingBlanks(std::string& AText) {
  while (!AText.empty() && IsBlank(AText.back())) AText.pop_back();
}

bool HasFieldLetter(std::string_view AText) {
  return AText.find_first_of("dmyhnsDMYHNS") != std::string_view::npos;
}

}  // namespace

// Walks the Qt format one run of equal characters at a time, so "MMM" or "yyyy" is handled as one
// field. Example "d 'de' MMMM": "d" and the blank go out; the quoted "de" holds a field letter and
// is dropped, holding back the blank; "MMMM" then brings the blank back, giving "d m".
std::string QtDateTimeFormatToPattern(const std::string& AQtFormat) {
  const std::string& f = AQtFormat;
  std::string out;
  // A dropped part takes the blanks around it; between two kept parts the
  // blanks before it come back.
  bool skipBlanks = false;
  std::string heldBlanks;
  const auto drop = [&] {
    // On an empty or all-blank output find_last_not_of gives npos, which wraps to 0 and clears it.
    const size_t kept = out.find_last_not_of(' ') + 1;
    if (kept < out.size()) heldBlanks = out.substr(kept);
    out.resize(kept);
    skipBlanks = true;
  };
  for (size_t i = 0; i < f.size();) {
    const char c = f[i];
    size_t run = 1;
    while (i + run < f.size() && f[i + run] == c) ++run;
    if (skipBlanks && IsBlank(c)) {
      i += run;
      continue;
    }
    if (skipBlanks && !out.empty()) out += heldBlanks;
    skipBlanks = false;
    heldBlanks.clear();
    if (c == '\'') {
      // Quoted text: a literal, unless its letters would read as fields.
      std::string literal;
      size_t j = i + 1;
      for (; j < f.size(); ++j) {
        if (f[j] != '\'') {
          literal += f[j];
        } else if (j + 1 < f.size() && f[j + 1] == '\'') {
          literal += '\'';
          ++j;
        } else {
          break;
        }
      }
      if (j == i + 1 && j < f.size()) literal = "'";  // '' outside quotes
      i = j + 1;
      if (HasFieldLetter(literal))
        drop();
      else
        out += literal;
      continue;
    }
    // Hours, minutes and seconds take at most two letters: "hhh" gives "hh".
    const size_t two = std::min<size_t>(run, 2);
    switch (c) {
      case 'd':
        if (run <= 2) {
          out.append(run, 'd');
        } else {  // a day name has no number in the pattern
          drop();
          // A comma right after a day name goes with it: "dddd, d MMMM" gives "d m".
          if (i + run < f.size() && f[i + run] == ',') ++run;
        }
        break;
      case 'M':
        out.append(run <= 2 ? run : 1, 'm');  // a month name becomes its number
        break;
      case 'y':
        out.append(run, 'y');
        break;
      case 'h':
      case 'H':
        out.append(two, 'h');
        break;
      case 'm':
        out.append(two, 'n');
        break;
      case 's':
        out.append(two, 's');
        break;
      case 'z':  // milliseconds go with the separator before them
        // Example "ss.zzz": the "." is removed and "zzz" adds nothing, leaving "ss".
        if (!out.empty() && (out.back() == '.' || out.back() == ',')) out.pop_back();
        break;
      case 'a':
      case 'A':
        // A single "a" or "A" followed by "p" or "P" is one marker of two letters, dropped
        // together.
        if (run == 1 && i + 1 < f.size() && (f[i + 1] == 'p' || f[i + 1] == 'P')) ++run;
        drop();
        break;
      case 't':
        drop();
        break;
      default:
        out.append(run, c);
        break;
    }
    i += run;
  }
  TrimTrailingBlanks(out);
  return out;
}

std::string DateTimeEditPattern(const std::string& AShortDate, const std::string& ALongTime) {
  std::string p = AShortDate + " " + ALongTime;
  for (char upper : {'M', 'D', 'Y', 'H', 'N', 'S'})
    if (p.find(upper) != std::string::npos) p = ReplaceAll(p, std::string(1, upper), std::string(1, upper + 32));
  // A narrow letter is widened only when its wide form appears nowhere in the pattern, e.g.
  // "d.m.yy" and "h:nn:ss" become "dd.mm.yyyy hh:nn:ss".
  const auto widen = [&](const char* AWide, const char* ANarrow) {
    if (p.find(AWide) == std::string::npos) p = ReplaceAll(p, ANarrow, AWide);
  };
  widen("dd", "d");
  widen("mm", "m");
  // Runs before the "y" widening, which would otherwise turn each "y" of "yy" into "yyyy".
  if (p.find("yyyy") == std::string::npos) p = ReplaceAll(p, "yy", "yyyy");
  widen("yyyy", "y");
  widen("hh", "h");
  widen("nn", "n");
  widen("ss", "s");
  return p;
}

namespace {

bool IsMaskDigit(char32_t c) {
  // The range check comes before the narrowing cast, so a non-ASCII character cannot pass as a
  // field letter.
  return c < 128 && std::string_view("dhsymn").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

std::string DateTimeEditMask(const std::string& APattern) {
  std::string mask = "!";
  for (char c : ASCIILowerCase(APattern)) mask += IsMaskDigit(static_cast<unsigned char>(c)) ? '9' : c;
  return mask + ";1;_";
}

QString DateTimeEditInputMask(const std::string& APattern) {
  QString mask;
  for (const QChar c : ToQString(ASCIILowerCase(APattern))) {
    if (IsMaskDigit(c.unicode())) {
      mask += u'9';
    } else {
      mask += u'\\';
      mask += c;
    }
  }
  return mask + ";_";
}

TDateTimeEdit::TDateTimeEdit(QWidget* AParent) : QLineEdit(AParent) {
  // Connected before the format and value are set, so the initial text already runs through
  // Change.
  connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
  SetFormat(defDefault);
  SetDateTime(NowDateTime());
}

void TDateTimeEdit::SetFormat(TDateTimeEditFormat AValue) {
  FFormat = AValue;
  const QLocale locale = QLocale::system();
  // AValue is only stored: the pattern is rebuilt from the system locale on each call.
  FPattern = DateTimeEditPattern(
      QtDateTimeFormatToPattern(FromQString(locale.dateFormat(QLocale::ShortFormat))),
      QtDateTimeFormatToPattern(FromQString(locale.timeFormat(QLocale::LongFormat))));
  setInputMask(DateTimeEditInputMask(FPattern));
  setToolTip(ToQString(FPattern));
}

void TDateTimeEdit::SetDateTime(double AValue) {
  // An equal value leaves the text untouched, so no textChanged and no Change follow.
  if (AValue != FDateTime || std::isnan(AValue) || std::isnan(FDateTime)) {
    FDateTime = AValue;
    setText(ToQString(DateTimeToStrByPattern(AValue, FPattern)));
  }
  // A value set by code is where the next editing begins.
  FValueAtEditStart = FDateTime;
}

std::string TDateTimeEdit::DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator() const {
  return DateTimeToCompactStr(FDateTime);
}

void TDateTimeEdit::SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(const std::string& AValue) {
  SetDateTime(CompactStrToDateTime(AValue, FDateTime));
}

bool TDateTimeEdit::ReadBack() {
  // While any mask position is still blank the input is not acceptable and nothing is read.
  if (!hasAcceptableInput()) return false;
  const double old = FDateTime;
  FDateTime = StrToDateTimeByPattern(FromQString(text()), FPattern, FDateTime);
  // The value goes through its 14-digit compact text to become a QDateTime, shown in the locale's
  // short form in the tip.
  const QDateTime shown = QDateTime::fromString(
      QString::fromStdString(DateTimeToCompactStr(FDateTime)), QStringLiteral("yyyyMMddHHmmss"));
  setToolTip(ToQString(FPattern) + u' ' + QLocale::system().toString(shown, QLocale::ShortFormat));
  return FDateTime != old;
}

void TDateTimeEdit::Change() {
  ReadBack();
  if (OnChange) OnChange(this);
}

void TDateTimeEdit::EditingDone() {
  ReadBack();
  // Every keystroke already read the text back, so the value is compared with
  // the one editing began with, not with the last keystroke's.
  if (FDateTime != FValueAtEditStart) {
    FValueAtEditStart = FDateTime;
    if (OnDateTimeChange) OnDateTimeChange(this, FDateTime);
  }
  // OnDateTimeChange is raised even on a read-only edit; OnEditingDone only on one that can be
  // edited.
  if (!isReadOnly() && OnEditingDone) OnEditingDone(this);
}

void TDateTimeEdit::focusOutEvent(QFocusEvent* AEvent) {
  QLineEdit::focusOutEvent(AEvent);
  EditingDone();
}

void TDateTimeEdit::keyPressEvent(QKeyEvent* AEvent) {
  // Editing ends before the base class handles the key.
  if (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) EditingDone();
  QLineEdit::keyPressEvent(AEvent);
}
