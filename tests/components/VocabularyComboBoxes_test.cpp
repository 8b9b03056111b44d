/*
 * Tests the combo boxes that map stored words, numbers, code pages and line breaks to list items.
 * Setters called from code must change the selection without raising any of the three Qt signals
 * that TSpies counts. A user pick, imitated by Pick or driven through the shown list by
 * widget_test::PickFromList, must call OnSelectionChange before OnChange. Each fixture first makes
 * sure an application object exists, because Qt widgets cannot be built without one.
 */
#include "components/VocabularyComboBoxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "common/WidgetTestApp.h"
#include "texts/KelmLangTexts.h"

namespace {

class VocabularyComboBoxesTest : public ::testing::Test {
 protected:
  // The comma expression runs EnsureApp while the fixture is built, before any widget in the test
  // body; the stored true only gives the call a place to run.
  bool appReady = (widget_test::EnsureApp(), true);
};

// Every signal a combo box raises when its selection or text changes.
struct TSpies {
  // Each spy records from its construction on, so Count covers only what happens after the TSpies
  // is made.
  QSignalSpy Index, Text, Activated;
  explicit TSpies(QComboBox* ABox)
      : Index(ABox, &QComboBox::currentIndexChanged),
        Text(ABox, &QComboBox::currentTextChanged),
        Activated(ABox, &QComboBox::activated) {}
  // Sums all three spies; zero means the step raised none of the signals.
  int Count() const { return int(Index.count() + Text.count() + Activated.count()); }
};

// A pick by the user: Qt's activated with the index.
void Pick(QComboBox& ABox, int AIndex) {
  ABox.setCurrentIndex(AIndex);
  // setCurrentIndex raises only the index and text signals, so activated is emitted by hand to
  // stand for the user's part of a pick.
  emit ABox.activated(AIndex);
}

TEST_F(VocabularyComboBoxesTest, StorageWordsRoundTripSilently) {
  TAlignmentComboBox align;
  TAlignmentVerticalComboBox vertical;
  TSizeTypeComboBox size;
  TFontStyleComboBox style;
  // The shown caption is capitalised while the stored word is lower case.
  EXPECT_EQ(align.currentText(), "Left");
  EXPECT_EQ(align.AlignmentAsText(), "left");
  EXPECT_EQ(vertical.AlignmentAsText(), "top");
  EXPECT_EQ(size.SizeTypeAsString(), "BestUnit");
  EXPECT_EQ(style.FontStyleTypeAsString(), "regular");
  struct TCase {
    QComboBox* Box;
    std::function<void(const std::string&)> Set;
    std::function<std::string()> Get;
    std::string Word;
    int Index;
  };
  // Index is the expected list position, which does not follow the word order: "right" and
  // "bottom" sit at 1, both "center" entries at 2.
  const TCase cases[] = {
      {&align, [&](auto s) { align.SetAlignmentAsText(s); },
       [&] { return align.AlignmentAsText(); }, "center", 2},
      {&align, [&](auto s) { align.SetAlignmentAsText(s); },
       [&] { return align.AlignmentAsText(); }, "right", 1},
      {&vertical, [&](auto s) { vertical.SetAlignmentAsText(s); },
       [&] { return vertical.AlignmentAsText(); }, "center", 2},
      {&vertical, [&](auto s) { vertical.SetAlignmentAsText(s); },
       [&] { return vertical.AlignmentAsText(); }, "bottom", 1},
      {&size, [&](auto s) { size.SetSizeTypeAsString(s); }, [&] { return size.SizeTypeAsString(); },
       "MB", 3},
      {&size, [&](auto s) { size.SetSizeTypeAsString(s); }, [&] { return size.SizeTypeAsString(); },
       "TB", 5},
      {&style, [&](auto s) { style.SetFontStyleTypeAsString(s); },
       [&] { return style.FontStyleTypeAsString(); }, "bold-italic", 3},
      {&style, [&](auto s) { style.SetFontStyleTypeAsString(s); },
       [&] { return style.FontStyleTypeAsString(); }, "italic", 2},
  };
  for (const auto& c : cases) {
    // A fresh set of spies per case judges each setter on its own.
    TSpies spies(c.Box);
    c.Set(c.Word);
    EXPECT_EQ(c.Get(), c.Word);
    EXPECT_EQ(c.Box->currentIndex(), c.Index) << c.Word;
    EXPECT_EQ(spies.Count(), 0) << c.Word;
  }
  // The previous case left "right"; the caption "Left" is refused, so that value remains.
  align.SetAlignmentAsText("Left");  // exact words only
  EXPECT_EQ(align.AlignmentAsText(), "right");
  // An out-of-range 7 falls back to Regular, and after the valid 2, a -1 also resets to fstRegular
  // rather than keeping the earlier style.
  style.SetFontStyleTypeAsInt(7);
  EXPECT_EQ(style.currentText(), "Regular");
  style.SetFontStyleTypeAsInt(2);
  style.SetFontStyleTypeAsInt(-1);
  EXPECT_EQ(style.FontStyleType(), fstRegular);
  // An enum value with no item leaves nothing selected.
  size.SetSizeType(TSizeType(9));
  EXPECT_EQ(size.currentIndex(), -1);
  // These expectations fix the results for 1 and 2; any other input, such as 5, yields tavTop.
  EXPECT_EQ(AlignmentVerticalToItemIndex(1), tavCenter);
  EXPECT_EQ(AlignmentVerticalToItemIndex(2), tavBottom);
  EXPECT_EQ(AlignmentVerticalToItemIndex(5), tavTop);
}

TEST_F(VocabularyComboBoxesTest, UserPickRaisesSelectionThenChange) {
  TAlignmentVerticalComboBox vertical;
  std::string order;
  vertical.OnSelectionChange = [&](auto*, TAlignmentVertical a) {
    order += "sel" + std::to_string(a);
  };
  vertical.OnChange = [&](TValueComboBox*) { order += ",change"; };
  // A setter call from code reaches neither callback.
  vertical.SetAlignment(tavCenter);
  EXPECT_EQ(vertical.currentIndex(), 2);
  EXPECT_EQ(order, "");
  Pick(vertical, 1);
  // The selection callback receives the enum's number, which is 2 for tavBottom although its item
  // index is 1.
  EXPECT_EQ(order, "sel2,change");
  EXPECT_EQ(vertical.Alignment(), tavBottom);

  // SetCaptions renames the items in the order top, bottom, center, but StrAlignTop still reports
  // the former caption "Top".
  vertical.SetCaptions("Oben", "Unten", "Mitte");
  EXPECT_EQ(vertical.itemText(0), "Oben");
  EXPECT_EQ(vertical.StrAlignTop(), "Top");
  TAlignmentComboBox align;
  // SetStrAlignCenter, by contrast, renames item 2 at once.
  align.SetStrAlignCenter("Middle");
  EXPECT_EQ(align.itemText(2), "Middle");

  TFontStyleComboBox style;
  int changes = 0;
  style.OnChange = [&](TValueComboBox*) { ++changes; };
  // A pick of item 1 gives fstBold and exactly one OnChange.
  Pick(style, 1);
  EXPECT_EQ(style.FontStyleType(), fstBold);
  EXPECT_EQ(changes, 1);
}

TEST_F(VocabularyComboBoxesTest, FontStyleListTakesTheInterfaceLanguage) {
  TFontStyleComboBoxSpr style;
  style.SetLanguage();
  // Item 3 is the bold-italic entry; after SetLanguage its text is two language texts joined by a
  // blank.
  EXPECT_EQ(style.itemText(3).toStdString(), LanguageText(602) + " " + LanguageText(603));
}

TEST_F(VocabularyComboBoxesTest, NumberList) {
  TNumberComboBox numbers;
  // By default the list offers 0 to 10 in steps of 1 and shows 0.
  EXPECT_EQ(numbers.count(), 11);
  EXPECT_EQ(numbers.currentText(), "0");
  // With step 3 from 0, the values 0, 3, 6 and 9 fit under the limit, and 12 does not.
  numbers.SetValueInterval(3);
  QStringList items;
  for (int i = 0; i < numbers.count(); ++i) items << numbers.itemText(i);
  EXPECT_EQ(items, QStringList({"0", "3", "6", "9"}));
  numbers.SetValue(4);
  // 4 is not offered, so the shown 0 stays.
  EXPECT_EQ(numbers.Value(), 0);
  TSpies spies(&numbers);
  numbers.SetValue(6);
  EXPECT_EQ(numbers.currentText(), "6");
  EXPECT_EQ(spies.Count(), 0);
  // Text that is not a number is ignored and the value stays 6.
  numbers.SetValueAsString("x");
  EXPECT_EQ(numbers.ValueAsString(), "6");

  // Intervals below 1 are refused; ranges end at the largest number and are capped.
  for (int32_t bad : {0, -5}) {
    numbers.SetValueInterval(bad);
    EXPECT_EQ(numbers.ValueInterval(), 3);
  }
  // From 2147483600 in steps of 20, only 2147483600, 2147483620 and 2147483640 fit; the next step
  // would pass the int32 maximum, so the counting must not overflow.
  numbers.SetValueMax(2147483647);
  numbers.SetValueMin(2147483600);
  numbers.SetValueInterval(20);
  EXPECT_EQ(numbers.count(), 3);
  // The full int32 range in steps of 1 would need about four billion items; the list stops at
  // MaxItems.
  numbers.SetValueMin(-2147483647 - 1);
  numbers.SetValueInterval(1);
  EXPECT_EQ(numbers.count(), TNumberComboBox::MaxItems);
  // With min above max the list still holds the minimum.
  numbers.SetValueMin(20);
  numbers.SetValueMax(10);
  EXPECT_EQ(numbers.count(), 1);  // the first number is always there

  // Typing into an editable list takes any whole number and reports it.
  numbers.SetAllowEditing(true);
  int changes = 0;
  numbers.OnChange = [&](TValueComboBox*) { ++changes; };
  numbers.show();
  numbers.lineEdit()->clear();
  QTest::keyClicks(numbers.lineEdit(), "77");
  EXPECT_EQ(numbers.Value(), 77);
  // Two OnChange calls, one per typed digit: "7", then "77".
  EXPECT_EQ(changes, 2);
  numbers.setEditText("5");  // by code: silent
  EXPECT_EQ(changes, 2);
  // Enter keeps a typed number out of the offered ones, and a typed digit is
  // not completed to an offered number.
  const int offered = numbers.count();
  numbers.lineEdit()->clear();
  QTest::keyClicks(numbers.lineEdit(), "123");
  // Return accepts the typed 123 without adding it as an item.
  QTest::keyClick(numbers.lineEdit(), Qt::Key_Return);
  EXPECT_EQ(numbers.count(), offered);
  EXPECT_EQ(numbers.Value(), 123);
  numbers.SetValueMax(20);  // offers 10 to 20
  numbers.SetValueMin(10);
  numbers.lineEdit()->clear();
  QFocusEvent focusIn(QEvent::FocusIn);  // as when the user clicks into the box
  QApplication::sendEvent(numbers.lineEdit(), &focusIn);
  // A completer would turn "1" into the offered "10"; the box must keep exactly what was typed.
  QTest::keyClicks(numbers.lineEdit(), "1");
  EXPECT_EQ(numbers.currentText(), "1");
  EXPECT_EQ(numbers.Value(), 1);
}

TEST_F(VocabularyComboBoxesTest, CodePageList) {
  TCodePageComboBox codes;
  // Thirteen code pages by default, with 65001 selected.
  EXPECT_EQ(codes.count(), 13);
  EXPECT_EQ(codes.ItemValue(codes.currentIndex()), 65001);
  for (int i = 0; i < codes.count(); ++i) EXPECT_FALSE(codes.itemText(i).contains("WINDOWS"));
  codes.CaptionFunction = [](int32_t v, bool) { return "WINDOWS-" + std::to_string(v); };
  codes.RefreshItems();
  // The function returns "WINDOWS-1252", yet the item shows "WIN-1252", so the shown caption
  // differs from the function's result; the refill keeps the selection at 65001.
  EXPECT_EQ(codes.itemText(codes.IndexOfValue(1252)), "WIN-1252");
  EXPECT_EQ(codes.ItemValue(codes.currentIndex()), 65001);

  TSpies spies(&codes);
  // Text names map to numbers: "utf-16le" gives 1200, and unknown text falls back to 65001, all
  // without signals.
  codes.SetCodePageAsText("utf-16le");
  EXPECT_EQ(codes.CodePage(), 1200);
  EXPECT_EQ(codes.ItemValue(codes.currentIndex()), 1200);
  codes.SetCodePageAsText("no such code page");
  EXPECT_EQ(codes.CodePage(), 65001);
  EXPECT_EQ(spies.Count(), 0);

  codes.SetCodePage(3);  // no item carries keep yet
  EXPECT_EQ(codes.CodePage(), 65001);
  codes.SetShowItemKeep(true);
  // Showing keep puts its entry first with the value 3, so SetCodePage(3) can now select it.
  EXPECT_EQ(codes.ItemValue(0), 3);
  codes.SetCodePage(3);
  EXPECT_EQ(codes.currentIndex(), 0);
  codes.SetShowItemAutoDetect(true);  // special entries are never selected by the fill
  EXPECT_EQ(codes.currentIndex(), -1);
  // Auto-detect adds a second special entry: 13 + 2 = 15 items.
  EXPECT_EQ(codes.count(), 15);

  int32_t picked = 0;
  codes.OnSelectionChange = [&](TCodePageComboBox*, int32_t c) { picked = c; };
  Pick(codes, 0);
  // Item 0 now carries 2, so the auto-detect entry is placed before keep.
  EXPECT_EQ(picked, 2);
  EXPECT_EQ(codes.CodePage(), 2);
}

TEST_F(VocabularyComboBoxesTest, LineBreakList) {
  TLineBreakComboBox breaks;
  // Nine items by default with 1310 selected; hiding the extended ones leaves three.
  EXPECT_EQ(breaks.count(), 9);
  EXPECT_EQ(breaks.ItemValue(breaks.currentIndex()), 1310);
  breaks.SetShowExtendedItems(false);
  EXPECT_EQ(breaks.count(), 3);
  breaks.SetShowItems(true, true, true, false);
  EXPECT_EQ(breaks.count(), 6);
  // The special items with the values 1, 2 and 3 lead the list, three more items follow them.
  EXPECT_EQ(breaks.ItemValue(0), 1);
  EXPECT_EQ(breaks.ItemValue(2), 3);

  const int shown = breaks.currentIndex();
  // The stored value becomes 10 while the shown item is untouched.
  breaks.SetLineBreakAsText("lf");  // stored, the selection stays
  EXPECT_EQ(breaks.LineBreak(), 10);
  EXPECT_EQ(breaks.currentIndex(), shown);
  EXPECT_EQ(breaks.LineBreakAsString(), "LF - Unix, Linux, macOS, Mac OS X, AmigaOS, BSD (U+000A)");
  const std::pair<const char*, const char*> words[] = {
      {"crlf", "CRLF - Windows, DOS, OS/2, CP/M, TOS (U+000D + U+000A)"},
      {"keep", "KEEP"},
      {"nonsense", "SYSTEM"},
  };
  // "keep" maps to its own entry, and an unknown word falls back to SYSTEM, whose short form is
  // "system".
  for (const auto& [word, long_] : words) {
    breaks.SetLineBreakAsText(word);
    EXPECT_EQ(breaks.LineBreakAsString(), long_);
  }
  EXPECT_EQ(breaks.LineBreakAsIsoString(), "system");
  int32_t picked = 0;
  breaks.OnSelectionChange = [&](TLineBreakComboBox*, int32_t k) { picked = k; };
  Pick(breaks, 3);
  // Item 3 in this six-item list carries 10, so its short form becomes "lf".
  EXPECT_EQ(picked, 10);
  EXPECT_EQ(breaks.LineBreakAsIsoString(), "lf");
}

TEST_F(VocabularyComboBoxesTest, PickingTheShownItemAgainIsNoChange) {
  TAlignmentComboBox align;
  TAlignmentVerticalComboBox vertical;
  TSizeTypeComboBox size;
  TFontStyleComboBox style;
  TNumberComboBox numbers;
  TCodePageComboBox codes;
  TLineBreakComboBox breaks;
  int changes = 0;
  for (TValueComboBox* box :
       std::initializer_list<TValueComboBox*>{&align, &vertical, &size, &style, &numbers, &codes,
                                              &breaks}) {
    box->show();
    changes = 0;
    box->OnChange = [&](TValueComboBox*) { ++changes; };
    const int shown = box->currentIndex();
    // The other index is 1 unless 1 is the shown one, then 2; every list here has at least three
    // items.
    const int other = shown == 1 ? 2 : 1;
    widget_test::PickFromList(*box, shown);
    EXPECT_EQ(changes, 0) << box->metaObject()->className();
    widget_test::PickFromList(*box, other);
    EXPECT_EQ(changes, 1) << box->metaObject()->className();
    EXPECT_EQ(box->currentIndex(), other);
    widget_test::PickFromList(*box, other);
    EXPECT_EQ(changes, 1) << box->metaObject()->className();
  }
  // The alignment box started at 0, so it ended on item 1, right.
  EXPECT_EQ(align.Alignment(), taRightJustify);

  // Typed text is replaced by a pick of the shown item: that is a change.
  numbers.SetAllowEditing(true);
  numbers.lineEdit()->clear();
  changes = 0;
  QTest::keyClicks(numbers.lineEdit(), "7");
  widget_test::PickFromList(numbers, numbers.currentIndex());
  // The loop left item 1 selected; picking it again replaces the typed 7, so the typing and the
  // pick each count as one change.
  EXPECT_EQ(numbers.Value(), 1);
  EXPECT_EQ(changes, 2);
}

}  // namespace
