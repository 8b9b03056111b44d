/*
 * Drives the colour edit, the plain edit with a button and the font-name edit through their child
 * QLineEdit and QToolButton with simulated keys and clicks, counting OnChange callbacks. The
 * colour edit holds one value that reads as hex text or as a TColor, and it recolours its line
 * edit to show that value. The font edit asks an installable hook for a new name, and each test
 * that replaces the hook puts the previous one back afterwards.
 */
#include "components/EditsWithButton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "common/WidgetTestApp.h"
#include "foundation/widgets/ColorTextUtilsQt.h"

namespace {

class EditsWithButtonTest : public ::testing::Test {
 protected:
  // A member set by a comma expression runs EnsureApp in the fixture's constructor, before any
  // widget in the test body is built.
  bool appReady = (widget_test::EnsureApp(), true);
};

TEST_F(EditsWithButtonTest, NewColourEditShowsWhiteWithBlackText) {
  TColorEdit edit;
  EXPECT_EQ(edit.Edit()->text(), "#FFFFFF");
  // The hex getter leaves out the leading "#" that the line edit shows.
  EXPECT_EQ(edit.ColorAsHexColor(), "FFFFFF");
  EXPECT_EQ(edit.Edit()->palette().color(QPalette::Base), QColor(255, 255, 255));
  EXPECT_EQ(edit.Edit()->palette().color(QPalette::Text), QColor(0, 0, 0));
  EXPECT_EQ(edit.Button()->text(), "...");
}

TEST_F(EditsWithButtonTest, TypingAColourFiresOncePerChange) {
  TColorEdit edit;
  int changes = 0;
  edit.OnChange = [&](TColorEdit*) { ++changes; };
  edit.show();
  edit.Edit()->selectAll();
  QTest::keyClick(edit.Edit(), Qt::Key_Backspace);
  QTest::keyClicks(edit.Edit(), "ff800");
  EXPECT_EQ(changes, 0);  // five digits are no colour yet
  EXPECT_EQ(edit.ColorAsTColor(), 0xFFFFFFu);
  QTest::keyClicks(edit.Edit(), "0");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(edit.ColorAsHexColor(), "FF8000");
  // The TColor keeps red in its low byte, so FF8000 reads back as 0x0080FF.
  EXPECT_EQ(edit.ColorAsTColor(), 0x0080FFu);
  EXPECT_EQ(edit.Edit()->text(), "#FF8000");
  EXPECT_EQ(edit.Edit()->palette().color(QPalette::Base), QColor(255, 128, 0));

  // By code: once when the shown text changes, never when it stays.
  changes = 0;
  edit.SetColorAsTColor(0x000000);
  EXPECT_EQ(changes, 1);
  // On the black background the text turns white; on the white of a new edit it is black.
  EXPECT_EQ(edit.Edit()->palette().color(QPalette::Text), QColor(255, 255, 255));
  edit.SetColorAsTColor(0x000000);
  EXPECT_EQ(changes, 1);
  // None of these is a six-digit colour, the empty string included, so the value stays the black
  // set above and no change fires.
  for (const char* bad : {"12345", "#1234567", "GGGGGG", ""}) {
    edit.SetColorAsHexColor(bad);
    EXPECT_EQ(edit.ColorAsTColor(), 0u) << bad;
  }
  // Surrounding blanks and lower-case digits are accepted. Green has the same value in either byte
  // order, so this check says nothing about the order.
  edit.SetColorAsHexColor("  #00ff00 ");
  EXPECT_EQ(edit.ColorAsTColor(), 0x00FF00u);
  EXPECT_EQ(changes, 2);
}

TEST_F(EditsWithButtonTest, KeyFilterDropsOnlyPrintableNonHexCharacters) {
  TColorEdit edit;
  edit.show();
  QLineEdit* e = edit.Edit();
  e->setCursorPosition(7);
  // Each of the four characters, "#" included, is printable and not a hex digit, so all of them
  // are dropped.
  QTest::keyClicks(e, "#g z");
  EXPECT_EQ(e->text(), "#FFFFFF");
  QTest::keyClick(e, Qt::Key_Left);
  QTest::keyClick(e, Qt::Key_Backspace);  // arrows and backspace work
  EXPECT_EQ(e->text(), "#FFFFF");
  QTest::keyClick(e, Qt::Key_Delete);
  EXPECT_EQ(e->text(), "#FFFF");

  // A paste is not filtered like typed keys: the clipboard's "#" is accepted, and its six digits
  // become the value.
  QApplication::clipboard()->setText("#123456");
  e->selectAll();
  QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit.ColorAsHexColor(), "123456");
}

TEST_F(EditsWithButtonTest, ColourDialogAnswerDecides) {
  TColorEdit edit;
  int changes = 0;
  edit.OnChange = [&](TColorEdit*) { ++changes; };
  widget_test::TDialogAnswers answers;
  // The function given to Answer handles the colour dialog the button opens. Here the dialog is
  // rejected, so the colour stays white and no change is raised.
  answers.Answer([](QDialog& d) { d.reject(); });
  QTest::mouseClick(edit.Button(), Qt::LeftButton);
  EXPECT_EQ(edit.ColorAsTColor(), 0xFFFFFFu);
  EXPECT_EQ(changes, 0);
  answers.Answer([](QDialog& d) {
    static_cast<QColorDialog&>(d).setCurrentColor(QColor(0x11, 0x22, 0x33));
    d.accept();
  });
  QTest::mouseClick(edit.Button(), Qt::LeftButton);
  EXPECT_EQ(edit.ColorAsHexColor(), "112233");
  EXPECT_EQ(changes, 1);
  // Shown counts both dialogs, the rejected one included.
  EXPECT_EQ(answers.Shown, 2);
}

TEST_F(EditsWithButtonTest, TextEditsKeepValueHintAndEvents) {
  TEditWithButton plain;
  int plainChanges = 0, clicks = 0;
  plain.OnChange = [&](TEditWithButton* s) {
    EXPECT_EQ(s, &plain);
    ++plainChanges;
  };
  plain.OnButtonClick = [&](TEditWithButton*) { ++clicks; };
  // SetValue raises OnChange only when the text differs, and it copies the value into the edit's
  // tooltip.
  plain.SetValue("abc");
  plain.SetValue("abc");  // unchanged: nothing
  EXPECT_EQ(plainChanges, 1);
  EXPECT_EQ(plain.Edit()->toolTip(), "abc");
  plain.show();
  QTest::keyClick(plain.Edit(), Qt::Key_End);  // a value from code starts with the cursor at 0
  QTest::keyClicks(plain.Edit(), "d");
  EXPECT_EQ(plain.Value(), "abcd");
  EXPECT_EQ(plainChanges, 2);
  QTest::mouseClick(plain.Button(), Qt::LeftButton);
  EXPECT_EQ(clicks, 1);

  // The font picker is reached through the installed hook.
  TFontNameEditSpr font;
  int fontChanges = 0;
  font.OnChange = [&](TFontNameEditSpr*) { ++fontChanges; };
  // Setting the name from code raises OnChange, which is why fontChanges is 1 before any click.
  font.SetFontName("Sans");
  std::string initial;
  bool rtl = false;
  std::optional<std::string> answer;
  // The hook gets the current name and whether the widget lays out right-to-left. An empty
  // optional leaves the name as it was. answer is captured by reference, so assigning it later
  // changes what the next click gets.
  TFontPickHook previous = SetFontPickHook([&](const std::string& AInitial, bool ARtl) {
    initial = AInitial;
    rtl = ARtl;
    return answer;
  });
  font.setLayoutDirection(Qt::RightToLeft);
  font.show();
  QTest::mouseClick(font.Button(), Qt::LeftButton);  // cancelled
  EXPECT_EQ(initial, "Sans");
  EXPECT_TRUE(rtl);
  EXPECT_EQ(font.FontName(), "Sans");
  EXPECT_EQ(fontChanges, 1);
  answer = "Serif";
  QTest::mouseClick(font.Button(), Qt::LeftButton);
  EXPECT_EQ(font.FontName(), "Serif");
  EXPECT_EQ(font.Edit()->text(), "Serif");
  EXPECT_EQ(fontChanges, 2);
  // Restores the hook saved above so later tests use the usual picker.
  SetFontPickHook(std::move(previous));
}

TEST_F(EditsWithButtonTest, AValueFromCodeShowsTheStartOfALongText) {
  const std::string name = "DejaVu Sans Mono Condensed Bold Oblique, wider than any edit here";
  TEditWithButton plain;
  plain.SetValue(name);
  TFontNameEditSpr font;  // filled by the picker's answer
  TFontPickHook previous =
      SetFontPickHook([&](const std::string&, bool) { return std::optional<std::string>(name); });
  font.Button()->click();
  SetFontPickHook(std::move(previous));
  for (QLineEdit* edit : {plain.Edit(), font.Edit()}) {
    EXPECT_EQ(edit->text().toStdString(), name);
    EXPECT_EQ(edit->cursorPosition(), 0);
    edit->grab();  // a painting scrolls the text to the cursor
    // A cursor rectangle within the first quarter of the width shows that the start of the text is
    // in view, not its end.
    EXPECT_LT(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), edit->width() / 4);
  }
}

}  // namespace
