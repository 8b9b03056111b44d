/*
 * Checks the text placeholder functions and the text combo box. PlaceholdersToChars turns
 * bracketed words in several languages into line breaks, spaces, tabs or nothing, according to
 * option flags. CharsToPlaceholders writes the characters back in the words of a numbered
 * language, and AdaptTextToLanguage respells existing placeholders and, on request, decimal
 * separators. TTextComboBox keeps raw text, reports raw and replaced text, respells its items on
 * SetLanguage and handles Enter and focus.
 */
#include "components/ComboBoxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

#include "common/WidgetTestApp.h"

namespace {

// Builds options with just these four replacement flags set as given; every other field keeps its
// default.
TTextPlaceholderOptions Only(bool empty, bool linebreak, bool space, bool tab) {
  TTextPlaceholderOptions o;
  o.ReplaceEmpty = empty;
  o.ReplaceLinebreak = linebreak;
  o.ReplaceSpace = space;
  o.ReplaceTab = tab;
  return o;
}

TEST(TextPlaceholders, PlaceholdersBecomeCharacters) {
  // The default options are expected to replace every kind of placeholder.
  const TTextPlaceholderOptions all;
  struct Case {
    const char* raw;
    TTextPlaceholderOptions options;
    const char* replaced;
  } cases[] = {
      {"A<LINEBREAK>B", all, "A\nB"},
      {"A<LINEBREAK>B", Only(true, false, true, true), "A<LINEBREAK>B"},
      {"<leer>", all, ""},
      {"x<vide>y", all, "xy"},
      {"a<Espacio>b<saut-de-ligne>c<zeilenumbruch>", all, "a b\nc\n"},
      {"a<tab>b", all, "a\tb"},
      // Tabs and the empty text only while a "<" remains after the first steps.
      {"<space><tab>", all, " \t"},
      {"a<space>b", Only(true, true, false, true), "a<space>b"},
      {"no placeholders <", all, "no placeholders <"},
      {"plain", all, "plain"},
  };
  // The raw text is streamed with a failure, so the failing case can be identified.
  for (const Case& c : cases) EXPECT_EQ(PlaceholdersToChars(c.raw, c.options), c.replaced) << c.raw;
}

TEST(TextPlaceholders, CharactersBecomePlaceholdersOfTheLanguage) {
  const TTextPlaceholderOptions all;
  // The language number chooses the word: 0 gives "<empty>", 1 gives "<leer>", and an unknown
  // number such as 9 falls back to the English words.
  EXPECT_EQ(CharsToPlaceholders("", 0, all), "<empty>");
  EXPECT_EQ(CharsToPlaceholders("", 1, all), "<leer>");
  // A carriage return has no placeholder and stays as it is.
  EXPECT_EQ(CharsToPlaceholders("a b\nc\td\r", 4, all), "a<espacio>b<salto-de-linea>c<tab>d\r");
  EXPECT_EQ(CharsToPlaceholders("a b\n", 6, all), "a<espace>b<saut-de-ligne>");
  EXPECT_EQ(CharsToPlaceholders("a b", 9, all), "a<space>b");  // other languages: English
  EXPECT_EQ(CharsToPlaceholders("a b", 0, Only(true, true, false, true)), "a b");
  // With ReplaceEmpty off the empty text stays empty.
  EXPECT_EQ(CharsToPlaceholders("", 0, Only(false, true, true, true)), "");
}

TEST(TextPlaceholders, AdaptingRespellsPlaceholdersAndDecimalSeparators) {
  TTextPlaceholderOptions all;
  EXPECT_EQ(AdaptTextToLanguage("<linebreak>", 1, all, ","), "<zeilenumbruch>");
  EXPECT_EQ(AdaptTextToLanguage("<zeilenumbruch>", 0, all, ","), "<linebreak>");
  // A plain space is respelled only when the text already holds a placeholder; "a b" alone is left
  // unchanged.
  EXPECT_EQ(AdaptTextToLanguage("a b<tab>", 0, all, ","), "a<space>b<tab>");
  EXPECT_EQ(AdaptTextToLanguage("a b", 0, all, ","), "a b");
  // Decimal separators are changed only when ReplaceDecimalSeparatorForLanguage is set.
  EXPECT_EQ(AdaptTextToLanguage("1.5", 1, all, "!"), "1.5");  // not asked for
  all.ReplaceDecimalSeparatorForLanguage = true;
  EXPECT_EQ(AdaptTextToLanguage("1.5", 1, all, "!"), "1,5");
  EXPECT_EQ(AdaptTextToLanguage("1,5", 0, all, "!"), "1.5");
  EXPECT_EQ(AdaptTextToLanguage("1.5", 0, all, "!"), "1.5");
  EXPECT_EQ(AdaptTextToLanguage("1,5", 1, all, "!"), "1,5");
  // Languages 6 and 4 take the separator passed in; 0 uses a point and 1 a comma.
  EXPECT_EQ(AdaptTextToLanguage("1.5", 6, all, "!"), "1!5");
  EXPECT_EQ(AdaptTextToLanguage("1,5", 4, all, "!"), "1!5");
}

TEST(TextComboBox, TextsLanguageAndChangeNotification) {
  widget_test::EnsureApp();
  TTextComboBox box;
  EXPECT_TRUE(box.isEditable());
  std::vector<std::pair<std::string, std::string>> seen;
  int changes = 0;
  box.OnSelectionChange = [&](TTextComboBox*, const std::string& raw, const std::string& replaced) {
    seen.emplace_back(raw, replaced);
    // Each selection change must be reported before the matching OnChange.
    EXPECT_EQ(changes, static_cast<int>(seen.size()) - 1);  // before OnChange
  };
  box.OnChange = [&](TTextComboBox*) { ++changes; };
  box.addItem("x<space>y");
  box.SetTextRaw("%name%<linebreak>Example");
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), std::make_pair(std::string("%name%<linebreak>Example"),
                                        std::string("%name%\nExample")));
  EXPECT_EQ(box.GetTextReplaced(), "%name%\nExample");
  // The flag is read each time the text is asked for, so turning it off shows the raw placeholder.
  box.ReplaceLinebreak = false;
  EXPECT_EQ(box.GetTextReplaced(), "%name%<linebreak>Example");
  box.ReplaceLinebreak = true;

  // Switching language respells both the current text and the offered items.
  box.SetLanguage(1);
  EXPECT_EQ(box.TextRaw(), "%name%<zeilenumbruch>Example");
  EXPECT_EQ(box.itemText(0).toStdString(), "x<leerzeichen>y") << box.count();
  box.SetLanguage(0);
  EXPECT_EQ(box.TextRaw(), "%name%<linebreak>Example");

  // Enter keeps the typed text in the box without adding it to the offered texts,
  // and the start of an offered text is not completed to it.
  box.show();
  box.lineEdit()->clear();
  QTest::keyClicks(box.lineEdit(), "typed");
  QTest::keyClick(box.lineEdit(), Qt::Key_Return);
  // Enter leaves the text in the box but adds no item, so the count stays 1.
  EXPECT_EQ(box.count(), 1);
  EXPECT_EQ(box.TextRaw(), "typed");
  box.lineEdit()->clear();
  // The focus event is sent by hand, as the box may not get real focus while under test.
  QFocusEvent focusIn(QEvent::FocusIn);  // as when the user clicks into the box
  QApplication::sendEvent(box.lineEdit(), &focusIn);
  QTest::keyClicks(box.lineEdit(), "x");
  // Typing "x" must not be completed to the offered "x<space>y".
  EXPECT_EQ(box.TextRaw(), "x");
  EXPECT_EQ(seen.back().first, "x");
  QTest::keyClick(box.lineEdit(), Qt::Key_Return);
  EXPECT_EQ(box.TextRaw(), "x");

  // A change of reading direction leaves no text selected.
  box.lineEdit()->selectAll();
  box.setLayoutDirection(Qt::RightToLeft);
  // Switching the reading direction clears the selection made by selectAll.
  EXPECT_FALSE(box.lineEdit()->hasSelectedText());
}

}  // namespace
