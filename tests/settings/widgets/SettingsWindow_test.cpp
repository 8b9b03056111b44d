/*
 * Tests the settings window that is built over a TSettingsObj. Opening it builds one page per
 * custom tab, then the language and storage pages, and the code page and system integration pages
 * when their switches are on. It also builds one named control per row, and later openings either
 * reuse that window or rebuild it. Control edits go into the rows at once and are passed on
 * through the object's callbacks, while RefreshWindowValues and the reset button carry row values
 * back into the controls. Controls are found by object names made of a kind prefix and the row
 * index, and modal dialogs are answered through TDialogAnswers so that no test waits for input.
 */
#include "settings/widgets/SettingsWindow.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "app/ProgramTexts.h"
#include "common/SmallScreen.h"
#include "common/TempFolder.h"
#include "common/WidgetTestApp.h"
#include "components/EditsWithButton.h"
#include "components/HTMLPanel.h"
#include "components/VocabularyComboBoxes.h"
#include "foundation/QStringConv.h"
#include "settings/widgets/SettingsBindings.h"
#include "texts/KelmLangTexts.h"
#include "texts/KelmLanguages.h"

namespace {

// The expected values fit half-to-even rounding: the second column starts at 200 times dpi/96
// rounded, so 120 gives 1.25 and 200 while 144 gives 1.5, rounded to 2, and 400; the first column
// holds n/2 rounded, so 5 gives 2, 7 gives 4, 15 gives 8 and 14 gives exactly 7.
TEST(SettingsWindowRules, LanguageColumnsRoundHalvesToEven) {
  const std::pair<int32_t, int32_t> lefts[] = {{96, 200}, {120, 200}, {144, 400}, {192, 400}};
  for (const auto& [dpi, left] : lefts) EXPECT_EQ(LanguageSecondColumnLeft(dpi), left) << dpi;
  const std::pair<int32_t, int32_t> counts[] = {{5, 2}, {7, 4}, {14, 7}, {15, 8}, {6, 3}};
  for (const auto& [n, first] : counts) EXPECT_EQ(LanguageFirstColumnCount(n), first) << n;
  // Language numbers 1, 4 and 6 pick the second, third and fourth link argument, and 9 gets the
  // first one.
  EXPECT_EQ(LinkForLanguage(1, "en", "de", "es", "fr"), "de");
  EXPECT_EQ(LinkForLanguage(4, "en", "de", "es", "fr"), "es");
  EXPECT_EQ(LinkForLanguage(6, "en", "de", "es", "fr"), "fr");
  EXPECT_EQ(LinkForLanguage(9, "en", "de", "es", "fr"), "en");
}

class SettingsWindowTest : public ::testing::Test {
 protected:
  // Initialised before S because it is declared first, so the application exists and the English
  // texts are loaded before the settings object and its rows are made; the value itself is never
  // read.
  bool appReady = (widget_test::EnsureApp(), LanguageTextsHook = LoadProgramStrings,
                   LoadLanguageTexts(LangNumEN), true);

  // Page 0 holds a caption label, a check box and an edit; page 1 holds a colour edit, font edit,
  // vertical alignment box, a two-item radio group, a memo button and a reset button; the storage
  // page holds one check box and one bare label.
  SettingsWindowTest() {
    S.Languages = TLanguageSet::All();
    S.AddTab(13, "first");
    S.AddTab(14, "second");
    Label = S.AddLabel(0, 20, true);
    Check = S.AddCheckBox(0, 21, false, "check", true);
    Edit = S.AddEdit(0, 22, true, "edit", "5", -1, false, 0, 0);
    // ValueInt falls back to this when the edit's text is not a number, as the "abc" step of
    // ControlChangesGoIntoTheRowsAtOnce checks.
    S.Row(Edit)->DefaultInt = 42;
    Colour = S.AddColorEdit(1, 23, true, "colour", "#FF0000");
    Font = S.AddFontEdit(1, 24, false, "font", "Sans");
    Align = S.AddVerticalAlignmentComboBox(1, 25, true, "valign", 1);
    // The group's value "b" makes its second member the checked radio button, which the build test
    // checks.
    Group = S.AddKind(ctRadioGroup, 1, 26, true, "group", 1, "b");
    for (const char* item : {"a", "b"}) {
      const int32_t m = S.AddKind(ctRadioGroupItem, 1, 27, false, "", 0, "");
      S.Row(m)->GroupRow = Group;
      S.Row(m)->ItemValue = item;
      // Each member's ID is its position in the group's Members list, taken before the push, so
      // "a" gets 0 and "b" gets 1.
      S.Row(m)->ID = int32_t(S.Row(Group)->Members.size());
      S.Row(Group)->Members.push_back(m);
    }
    Memo = S.AddKind(ctButtonMemo, 1, 28, true, "memo", 0, "old");
    Reset = S.AddKind(ctButtonResetRows, 1, 29, false, "", 0, "");
    Stored = S.AddCheckBox(kSettingsStoragePage, 30, false, "stored", true);
    S.AddLabel(kSettingsStoragePage, 31, false);  // no control on the storage page
    // Every custom-control change is recorded so the tests can compare the ID, text and integer of
    // each report.
    S.OnCustomControlChange = [this](int32_t AID, const std::string& AText, int32_t AInt) {
      Reported.push_back({AID, AText, AInt});
    };
    // The settings object takes ownership of the window through SetWindowHook; W stays a plain
    // pointer into it for the tests' queries.
    auto hook = std::make_unique<TSettingsWindow>(S);
    W = hook.get();
    S.SetWindowHook(std::move(hook));
  }

  template <typename TControl = QWidget>
  TControl* Find(const char* AName) const {
    // Gives nullptr while no window has been built, so callers can test for absence as well as
    // presence.
    return W->Window() ? W->Window()->findChild<TControl*>(QString::fromLatin1(AName)) : nullptr;
  }
  QStringList PageNames() const {
    QStringList names;
    QTabWidget* pc = W->Window()->PageControl;
    for (int i = 0; i < pc->count(); ++i) names << pc->widget(i)->objectName();
    return names;
  }
  // Object names are the control kind's prefix followed by the row index, e.g. prefix "ed" with
  // row 2 gives "ed2".
  std::string Name(const char* APrefix, int32_t AIndex) const {
    return APrefix + std::to_string(AIndex);
  }

  struct TReport {
    int32_t ID;
    std::string Text;
    int32_t Int;
    // The defaulted comparison lets whole report lists be checked with one EXPECT_EQ.
    bool operator==(const TReport&) const = default;
  };
  TSettingsObj S;
  TSettingsWindow* W = nullptr;
  std::vector<TReport> Reported;
  int32_t Label, Check, Edit, Colour, Font, Align, Group, Memo, Reset, Stored;
};

using SettingsWindowOnASmallScreenTest = small_screen::TOnSmallScreen<SettingsWindowTest>;

// The DISABLED_ prefix keeps gtest from running this in the normal run; the test below runs it in
// a child process.
TEST_F(SettingsWindowOnASmallScreenTest, DISABLED_TheWindowOpensOnTheScreenOfTheMainWindow) {
  small_screen::TMainWindowOnSmallScreen main;
  S.ShowDialog(1);
  ASSERT_TRUE(S.WindowExists());
  small_screen::ExpectInTheMiddleOfTheSmallScreen(*W->Window());
}

TEST(SettingsWindowScreens, TheWindowOpensOnTheSmallerOfTwoScreensWhereTheMainWindowIs) {
  // Runs the disabled small-screen test in a child process and expects one passing test there.
  small_screen::ExpectChildPasses("SettingsWindowOnASmallScreenTest.DISABLED_*", 1);
}

TEST_F(SettingsWindowTest, BuildsThePagesAndNamedControlsOnce) {
  EXPECT_TRUE(S.CanShowDialog());
  EXPECT_FALSE(S.WindowExists());
  // Page 1 is asked for, so that page becomes current and is the one laid out with captions.
  S.ShowDialog(1);
  ASSERT_TRUE(S.WindowExists());
  TSOWindow* window = W->Window();
  // Custom tabs come first as tab0 and tab1, then the language and storage pages; the code page
  // and system integration pages are absent because their switches are off.
  EXPECT_EQ(PageNames(), QStringList({"tab0", "tab1", "tab_lang", "tab_save"}));
  EXPECT_EQ(window->PageControl->currentWidget()->objectName(), "tab1");
  EXPECT_EQ(window->PageControl->objectName(), "pc");
  EXPECT_EQ(FromQString(window->windowTitle()), LanguageText(11));
  EXPECT_EQ(FromQString(window->PageControl->tabText(0)), LanguageText(13));
  EXPECT_EQ(FromQString(window->PageControl->tabText(3)), LanguageText(203));
  EXPECT_FALSE(window->isModal());
  // Centred on the screen, with a close button only.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // One pixel of difference is allowed for the integer rounding of both centre points.
  EXPECT_LE((window->frameGeometry().center() - screen.center()).manhattanLength(), 1);
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(window->windowFlags() &
               (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  // Closing the main window ends the program also while this one is open.
  EXPECT_FALSE(window->testAttribute(Qt::WA_QuitOnClose));

  struct TCase {
    int32_t Row;
    const char* Prefix;
    const char* Class;
  };
  const TCase cases[] = {
      {Label, "la", "QLabel"},          {Check, "cb", "QCheckBox"},
      {Edit, "ed", "QLineEdit"},        {Colour, "ce", "TColorEdit"},
      {Font, "fe", "TFontNameEditSpr"}, {Align, "av", "TAlignmentVerticalComboBox"},
      {Memo, "bt", "TPaddingButton"},   {Stored, "cb", "QCheckBox"},
  };
  for (const auto& c : cases) {
    QWidget* control = Find(Name(c.Prefix, c.Row).c_str());
    ASSERT_NE(control, nullptr) << c.Prefix << c.Row;
    EXPECT_STREQ(control->metaObject()->className(), c.Class);
    EXPECT_EQ(S.Row(c.Row)->Control, control);
    // The Tag property carries the row index back to the change handlers; the caption label is
    // left out of that check.
    if (c.Row != Label) EXPECT_EQ(control->property("Tag").toInt(), c.Row);
  }
  // The edit's caption is a separate label named with the edit's own row index.
  EXPECT_EQ(S.Row(Edit)->CaptionControl, Find(Name("la", Edit).c_str()));
  // Only the page showing gets its captions.
  EXPECT_EQ(FromQString(Find<QLabel>(Name("la", Colour).c_str())->text()), LanguageText(23));
  // The edit sits on page 0, which was not shown, so its caption label is still empty.
  EXPECT_EQ(Find<QLabel>(Name("la", Edit).c_str())->text(), "");
  // Stored + 1 is the storage page's bare label row, which gets no widget at all.
  EXPECT_EQ(Find(Name("la", Stored + 1).c_str()), nullptr);
  EXPECT_TRUE(Find<QCheckBox>(Name("cb", Stored).c_str())->isChecked());
  EXPECT_EQ(Find<TColorEdit>(Name("ce", Colour).c_str())->ColorAsHexColor(), "FF0000");
  EXPECT_EQ(Find<TAlignmentVerticalComboBox>(Name("av", Align).c_str())->Alignment(), tavCenter);
  // Members[1] is the item "b", matching the group's stored value.
  EXPECT_TRUE(Find<QRadioButton>(Name("rb", S.Row(Group)->Members[1]).c_str())->isChecked());
  EXPECT_TRUE(Reported.empty());  // building reports nothing

  S.ShowDialog(kSettingsStoragePage);  // the same window, another page
  EXPECT_EQ(W->Window(), window);
  EXPECT_EQ(window->PageControl->currentWidget()->objectName(), "tab_save");
  // The storage check box receives its caption only now that its page is shown.
  EXPECT_EQ(FromQString(Find<QCheckBox>(Name("cb", Stored).c_str())->text()), LanguageText(30));
  S.ShowDialog(99);  // no such page: stays where it was
  EXPECT_EQ(window->PageControl->currentWidget()->objectName(), "tab_save");

  // Closing the window and flushing deferred deletes destroys it, after which the rows no longer
  // point at its controls.
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(S.WindowExists());
  EXPECT_EQ(S.Row(Edit)->Control, nullptr);
  S.Row(Edit)->ValueStr = "77";
  // Reopening builds a fresh window whose edit takes the row's current value, not the one shown
  // before closing.
  S.ShowDialog(0);
  EXPECT_EQ(Find<QLineEdit>(Name("ed", Edit).c_str())->text(), "77");
}

TEST_F(SettingsWindowTest, ControlChangesGoIntoTheRowsAtOnce) {
  S.ShowDialog(1);
  // The integer 0x332211 keeps red in its low byte, so the text form reads "#112233"; the report
  // carries both forms.
  Find<TColorEdit>(Name("ce", Colour).c_str())->SetColorAsTColor(0x332211);
  EXPECT_EQ(S.Row(Colour)->ValueStr, "#112233");  // with "#", as the defaults
  EXPECT_EQ(Reported.back(), (TReport{Colour, "#112233", 0x332211}));

  auto* edit = Find<QLineEdit>(Name("ed", Edit).c_str());
  // ValueStr keeps the spaces, while ValueInt is parsed from the trimmed text and gives 12.
  edit->setText(" 12 ");
  EXPECT_EQ(S.Row(Edit)->ValueStr, " 12 ");
  EXPECT_EQ(S.Row(Edit)->ValueInt, 12);
  edit->setText("abc");
  EXPECT_EQ(S.Row(Edit)->ValueInt, 42);  // the row's default, not 0

  auto* align = Find<TAlignmentVerticalComboBox>(Name("av", Align).c_str());
  // In Qt, setCurrentIndex alone does not emit activated, so the signal is sent by hand as a user
  // choice would send it; index 1 reports the word "bottom" and the integer 2.
  align->setCurrentIndex(1);
  emit align->activated(1);
  EXPECT_EQ(Reported.back(), (TReport{Align, "bottom", 2}));

  // A radio group reports the group row; the member losing the selection nothing.
  Reported.clear();
  const int32_t first = S.Row(Group)->Members[0];
  Find<QRadioButton>(Name("rb", first).c_str())->click();
  // Only one report arrives: the group row with value "a" and integer 0, the ID of the first
  // member.
  EXPECT_EQ(Reported, (std::vector<TReport>{{Group, "a", 0}}));
  EXPECT_EQ(S.Row(Group)->ValueStr, "a");

  // Memo button through the modal seam; a cancel changes nothing.
  widget_test::TDialogAnswers answers;
  // Rejecting the memo dialog leaves the row's text "old".
  answers.Answer([](QDialog& d) { d.reject(); });
  Find<QPushButton>(Name("bt", Memo).c_str())->click();
  EXPECT_EQ(S.Row(Memo)->ValueStr, "old");
  // Accepting after the text was replaced stores the new text and raises a report for the memo
  // row.
  answers.Answer([](QDialog& d) {
    d.findChild<QPlainTextEdit*>()->setPlainText("new text");
    d.accept();
  });
  Find<QPushButton>(Name("bt", Memo).c_str())->click();
  EXPECT_EQ(S.Row(Memo)->ValueStr, "new text");
  EXPECT_EQ(Reported.back().ID, Memo);

  // The reset button resets the listed rows, skipping words.
  S.Row(Reset)->ValueStr = std::to_string(Edit) + ",x," + std::to_string(Colour);
  // The list holds row indexes separated by commas; Edit goes back to its default "5" and Colour
  // to "#FF0000", in the row and in the controls alike.
  Find<QPushButton>(Name("bt", Reset).c_str())->click();
  EXPECT_EQ(S.Row(Edit)->ValueStr, "5");
  EXPECT_EQ(Find<QLineEdit>(Name("ed", Edit).c_str())->text(), "5");
  EXPECT_EQ(Find<TColorEdit>(Name("ce", Colour).c_str())->ColorAsHexColor(), "FF0000");

  // Loaded values reach the controls.
  S.Row(Font)->ValueStr = "Serif";
  // The three rows are changed directly, as a settings load would change them, without touching
  // the controls.
  S.Row(Align)->ValueStr = "top";
  S.Row(Check)->ValueInt = 0;
  // RefreshWindowValues copies the changed row values into the open window's controls.
  S.RefreshWindowValues();
  EXPECT_EQ(Find<TFontNameEditSpr>(Name("fe", Font).c_str())->FontName(), "Serif");
  EXPECT_EQ(Find<TAlignmentVerticalComboBox>(Name("av", Align).c_str())->Alignment(), tavTop);
  EXPECT_FALSE(Find<QCheckBox>(Name("cb", Check).c_str())->isChecked());
}

TEST_F(SettingsWindowTest, EditsFilledByCodeShowTheStartOfALongText) {
  const std::string first = "DejaVu Sans Condensed Bold Oblique, a name far wider than its edit";
  const std::string second = "Liberation Serif Narrow Bold Italic, another name too wide to fit";
  // A combo box row on page 1 shows the long text in its line edit, so all three edit kinds are
  // checked.
  const int32_t combo = S.AddKind(ctComboBox, 1, 32, true, "combo", 0, first);
  // The edit and font rows get the same long text before the window is built.
  S.Row(Edit)->ValueStr = S.Row(Font)->ValueStr = first;
  S.ShowDialog(1);
  struct TCase {
    const char* Name;
    QLineEdit* Edit;
  };
  const TCase cases[] = {
      {"edit", Find<QLineEdit>(Name("ed", Edit).c_str())},
      {"combo box", Find<QComboBox>(Name("co", combo).c_str())->lineEdit()},
      {"font name", Find<TFontNameEditSpr>(Name("fe", Font).c_str())->Edit()},
  };
  // The start is in view when the cursor, at the first character, is painted
  // at the left of the edit and not beyond its right side.
  const auto expectStartShown = [&](const std::string& AText) {
    for (const TCase& c : cases) {
      EXPECT_EQ(FromQString(c.Edit->text()), AText) << c.Name;
      EXPECT_EQ(c.Edit->cursorPosition(), 0) << c.Name;
      c.Edit->grab();  // a painting scrolls the text to the cursor
      // The cursor rectangle must start in the left quarter, which holds only while the text has
      // not been scrolled toward its end.
      EXPECT_LT(c.Edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(),
                c.Edit->width() / 4)
          << c.Name;
    }
  };
  expectStartShown(first);
  widget_test::SaveScreenshot(*W->Window(), "settings_window_long_values");
  for (const TCase& c : cases) c.Edit->end(false);  // the user left the cursor at the end
  // All three rows get a new long text while the cursor sits at the end, so the refresh must move
  // the cursor back to 0.
  for (const int32_t row : {Edit, combo, Font}) S.Row(row)->ValueStr = second;
  S.RefreshWindowValues();
  expectStartShown(second);
}

TEST_F(SettingsWindowTest, StoragePageOptionsFollowTheSelectedButton) {
  S.ShowDialog(kSettingsStoragePage);
  int changes = 0;
  // Counts each switch between the two storage locations.
  S.OnSaveSettingsChange = [&] { ++changes; };
  auto* appDir = Find<QRadioButton>("rb_save_appdir");
  auto* system = Find<QRadioButton>("rb_save_system");
  ASSERT_TRUE(system->isChecked());
  appDir->click();
  EXPECT_TRUE(S.SaveToAppDir());
  system->click();
  EXPECT_FALSE(S.SaveToAppDir());
  // Two clicks on different buttons give two changes.
  EXPECT_EQ(changes, 2);
  Find<QCheckBox>("cb_save_auto")->click();
  EXPECT_TRUE(S.AutoSaveOnExit());
  Find<QCheckBox>(Name("cb", Stored).c_str())->click();
  // The check box started checked, so one click stores "0".
  EXPECT_EQ(S.Row(Stored)->ValueStr, "0");
}

TEST_F(SettingsWindowTest, LanguagePageSwitchesAndMirrors) {
  S.ShowDialog(kSettingsLanguagePage);
  // Fifteen languages: eight at the page's origin, seven in the second column,
  // which starts at 200 pixels of the page.
  int left = 0, right = 0;
  for (QRadioButton* rb : W->Window()->findChildren<QRadioButton*>()) {
    if (!rb->objectName().startsWith("rb_language_")) continue;
    // Counts radio buttons at the page's left start and at the second column's left of 200; with
    // fifteen languages LanguageFirstColumnCount gives 8, which leaves 7 for the second column.
    if (rb->x() == S.ControlArrangementStartPositionLeft) ++left;
    if (rb->x() == 200) ++right;
  }
  EXPECT_EQ(left, 8);
  EXPECT_EQ(right, 7);
  int32_t reported = -1;
  S.OnLanguageChange = [&](int32_t ALanguage) { reported = ALanguage; };
  // Choosing Arabic switches the window and its page control to right-to-left, while the title
  // stays the same text entry.
  const int32_t arabic = LanguageFromEnum(langAR);
  Find<QRadioButton>(("rb_language_" + std::to_string(arabic)).c_str())->click();
  EXPECT_EQ(reported, arabic);
  EXPECT_EQ(S.Language(), arabic);
  EXPECT_EQ(W->Window()->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(W->Window()->PageControl->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(FromQString(W->Window()->windowTitle()), LanguageText(11));
  // The page's rows keep their distance from the right edge, also when the
  // window is resized, and go back to the left in English.
  QWidget* heading = Find("la_languagesettings");
  QWidget* save = Find("bt_savelanguage");
  const int32_t margin = S.ControlArrangementStartPositionLeft;
  // Distance from a control's right edge to its parent's right edge.
  auto fromRight = [](QWidget* AControl) {
    return AControl->parentWidget()->width() - AControl->x() - AControl->width();
  };
  EXPECT_EQ(fromRight(heading), margin);
  EXPECT_EQ(fromRight(save), margin);
  // Widening the window by 130 pixels must move the right-to-left rows along with it, so the
  // margin stays.
  W->Window()->resize(W->Window()->width() + 130, W->Window()->height());
  EXPECT_EQ(fromRight(heading), margin);
  EXPECT_EQ(fromRight(save), margin);
  // Back in English the rows return to the left margin.
  S.SetLanguage(LangNumEN);
  EXPECT_EQ(W->Window()->layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(heading->x(), margin);
  EXPECT_EQ(save->x(), margin);
}

TEST_F(SettingsWindowTest, AlignmentBoxesFollowTheLanguageAndKeepTheirStoredWords) {
  const int32_t horizontal = S.AddAlignmentComboBox(1, 32, true, "halign", 1);
  S.ShowDialog(0);  // the boxes' page is not the one laid out
  auto* ac = Find<TAlignmentComboBox>(Name("ac", horizontal).c_str());
  auto* av = Find<TAlignmentVerticalComboBox>(Name("av", Align).c_str());
  ASSERT_TRUE(ac && av);
  auto items = [](QComboBox* ABox) {
    std::vector<std::string> texts;
    for (int i = 0; i < ABox->count(); ++i) texts.push_back(FromQString(ABox->itemText(i)));
    return texts;
  };
  // Switching to German and then to Arabic must retranslate the items of both boxes each time.
  for (const int32_t language : {LangNumDE, LangNumAR}) {
    S.SetLanguage(language);
    EXPECT_EQ(items(ac), (std::vector{LanguageText(617), LanguageText(618), LanguageText(626)}));
    EXPECT_EQ(items(av), (std::vector{LanguageText(614), LanguageText(616), LanguageText(626)}));
    EXPECT_NE(LanguageText(617), "Left");
  }
  // Whatever language is shown, the boxes and the row keep the English words, and retranslating
  // raises no custom-change report.
  EXPECT_EQ(ac->AlignmentAsText(), "right");
  EXPECT_EQ(av->AlignmentAsText(), "center");
  EXPECT_EQ(S.Row(horizontal)->ValueStr, "right");
  EXPECT_TRUE(Reported.empty());
}

TEST_F(SettingsWindowTest, TextFilesPageReportsTheSelectedCodePageAndTheByteOrderMark) {
  // With the code page tab switched on, tab_codepage is placed before the language page.
  S.TabCodePage = true;
  S.CodePage = 65001;
  std::vector<std::pair<int32_t, bool>> changes;
  S.OnCodePageChange = [&](int32_t ACodePage, bool ABOM) { changes.emplace_back(ACodePage, ABOM); };
  S.ShowDialog(kSettingsCodePagePage);
  EXPECT_EQ(PageNames(), QStringList({"tab0", "tab1", "tab_codepage", "tab_lang", "tab_save"}));
  EXPECT_EQ(W->Window()->PageControl->currentWidget()->objectName(), "tab_codepage");
  EXPECT_EQ(FromQString(Find<QLabel>("la_storageformat")->text()), LanguageText(229));
  // 65001 is the stored code page, so its button is the checked one.
  EXPECT_TRUE(Find<QRadioButton>("rb_codepage_65001")->isChecked());
  EXPECT_EQ(FromQString(Find<QRadioButton>("rb_codepage_1200")->text()),
            CodePageCaption(1200, true));
  // UTF-8 with a mark is the check box, not a code page of its own.
  EXPECT_EQ(Find("rb_codepage_65002"), nullptr);
  EXPECT_EQ(Find("rb_codepage_64999"), nullptr);
  ASSERT_NE(Find<THTMLPanel>("hp_codepage"), nullptr);
  EXPECT_EQ(Find<THTMLPanel>("hp_codepage")->URLAppendixForURLPart, "orvello");

  // Only the button gaining the selection reports.
  Find<QRadioButton>("rb_codepage_1200")->click();
  Find<QCheckBox>("cb_writebom")->click();
  // The click on 1200 reports 1200 without the mark, and the check box then reports the same code
  // page with the mark; the 65001 button that loses the selection adds nothing.
  EXPECT_EQ(changes, (std::vector<std::pair<int32_t, bool>>{{1200, false}, {1200, true}}));
  EXPECT_EQ(S.CodePage, 1200);
  EXPECT_TRUE(S.CodePageWriteBOM);
}

TEST_F(SettingsWindowTest, SystemIntegrationPageButtonsStopAtTheirPlatformLimits) {
  // All four system-integration parts are switched on, and a new window built with services
  // replaces the fixture's window hook.
  S.TabContextMenu = S.TabFileAssociations = S.TabProgramShortCut = S.TabAutoStart = true;
  int contextMenus = 0;
  TSettingsWindowServices services;
  // Counts the calls to the context menu service, which that button reaches without any dialog.
  services.ShowContextMenuDialog = [&] { ++contextMenus; };
  auto hook = std::make_unique<TSettingsWindow>(S, services);
  W = hook.get();
  S.SetWindowHook(std::move(hook));
  S.ShowDialog(kSettingsSystemIntegrationPage);
  EXPECT_EQ(PageNames(),
            QStringList({"tab0", "tab1", "tab_systemintegration", "tab_lang", "tab_save"}));
  // Each entry gives the part's name, the text entry of its heading and the text entry of its
  // description.
  const std::tuple<const char*, int32_t, int32_t> parts[] = {{"contextmenu", 761, 762},
                                                             {"fileassociations", 747, 749},
                                                             {"programshortcut", 766, 767},
                                                             {"autostart", 768, 774}};
  int lastTop = -1;
  for (const auto& [word, head, desc] : parts) {
    const std::string w = word;
    auto* caption = Find<QLabel>(("la_" + w).c_str());
    ASSERT_NE(caption, nullptr) << w;
    EXPECT_EQ(FromQString(caption->text()), LanguageText(head));
    EXPECT_EQ(FromQString(Find<QLabel>(("la_" + w + "_desc").c_str())->text()), LanguageText(desc));
    // Each button shows text entry 29 followed by "...".
    EXPECT_EQ(FromQString(Find<QPushButton>(("bt_" + w).c_str())->text()), LanguageText(29) + "...");
    EXPECT_GT(caption->y(), lastTop);  // in this order, one below the other
    lastTop = caption->y();
  }

  // The shortcut tells that it is not there; autostart and file associations
  // first ask for administrator rights, and stop whatever the answer.
  widget_test::TDialogAnswers answers;
  std::vector<std::string> shown;
  // Message boxes are read through text() and other dialogs through their lb_text label; a bt_yes
  // button is clicked when there is one, so the administrator question is answered yes, and any
  // other dialog is closed with 0.
  answers.Answer([&](QDialog& d) {
    if (auto* box = qobject_cast<QMessageBox*>(&d))
      shown.push_back(FromQString(box->text()));
    else if (auto* text = d.findChild<QLabel*>(QStringLiteral("lb_text")))
      shown.push_back(FromQString(text->text()));
    if (auto* yes = d.findChild<QAbstractButton*>(QStringLiteral("bt_yes")))
      yes->click();
    else
      d.done(0);
  });
  Find<QPushButton>("bt_programshortcut")->click();
  Find<QPushButton>("bt_autostart")->click();
  Find<QPushButton>("bt_fileassociations")->click();
  Find<QPushButton>("bt_contextmenu")->click();
  // Three dialogs appear: the shortcut message and two administrator questions; the context menu
  // button went to its service instead.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], "\"ShowSettingsDialogProgramShortCut  NOT IMPLEMENTED\"");
  const std::string admin =
      LanguageText(778) + " " + LanguageText(780) + "\n\n" + LanguageText(781);
  EXPECT_EQ(shown[1], admin);
  EXPECT_EQ(shown[2], admin);
  EXPECT_EQ(contextMenus, 1);
}

TEST_F(SettingsWindowTest, StorageButtonsSaveAndLoadThroughTheirAnsweredDialogs) {
  TTempFolder folder;
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  const std::string restore = oldConfig ? oldConfig : "";
  // The config folder is redirected into the temporary folder, so the profile and start files land
  // there.
  setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  S.ProgName = "Quendel";
  S.SetProgFileExtSettings("qns");
  // Gives the storage buttons their file, name and choice dialogs.
  InstallSettingsWidgetDialogs(S);
  S.ShowDialog(kSettingsStoragePage);
  auto* edit = Find<QLineEdit>(Name("ed", Edit).c_str());
  ASSERT_NE(edit, nullptr);

  // Every dialog is answered by its kind: file dialogs with AFile, the name
  // and choice dialogs with AName, messages are read and closed.
  std::string file, name;
  std::vector<std::string> messages;
  widget_test::TDialogAnswers answers;
  answers.Answer([&](QDialog& d) {
    if (auto* fd = qobject_cast<QFileDialog*>(&d)) {
      // An empty file name makes the answer cancel the file dialog.
      if (file.empty()) return d.reject();
      fd->selectFile(ToQString(file));
      return d.accept();
    }
    // Name dialogs carry an ed_input edit and choice dialogs a cb_input combo box, and both take
    // the name.
    if (auto* input = d.findChild<QLineEdit*>(QStringLiteral("ed_input"))) {
      input->setText(ToQString(name));
      return d.accept();
    }
    if (auto* choice = d.findChild<QComboBox*>(QStringLiteral("cb_input"))) {
      choice->setCurrentText(ToQString(name));
      return d.accept();
    }
    if (auto* text = d.findChild<QLabel*>(QStringLiteral("lb_text")))
      messages.push_back(FromQString(text->text()));
    d.done(0);
  });
  auto click = [&](const char* AButton) { Find<QPushButton>(AButton)->click(); };

  // Save to a chosen file, change the value, load the file: the control shows it again.
  edit->setText("11");
  file = folder / "chosen.qns";
  click("bt_save_save_file");
  // The saved file holds the row under its key "edit" with the value 11.
  EXPECT_NE(ReadBytes(file).find("edit=11"), std::string::npos);
  edit->setText("22");
  click("bt_save_load_file");
  // Loading puts 11 back into the row and into the open edit.
  EXPECT_EQ(S.Row(Edit)->ValueStr, "11");
  EXPECT_EQ(edit->text(), "11");
  // A cancelled file dialog writes nothing.
  file.clear();
  edit->setText("23");
  click("bt_save_save_file");
  // The cancelled save left the file holding 11 rather than 23.
  EXPECT_NE(ReadBytes(folder / "chosen.qns").find("edit=11"), std::string::npos);

  // A named profile, saved and chosen again.
  name = "work";
  // The profile stores 23, the value typed before the cancelled save.
  click("bt_save_save_profile");
  // The profile file is named after the profile, with the program's settings extension, in the
  // redirected config folder.
  EXPECT_TRUE(std::filesystem::exists(folder / "config/Orvello/Quendel/work.qns"));
  edit->setText("33");
  click("bt_save_load_profile");
  EXPECT_EQ(edit->text(), "23");

  // The start file.
  edit->setText("44");
  // The start file is written to the same folder as the profiles, under the name start.
  click("bt_save_save_start");
  EXPECT_NE(ReadBytes(folder / "config/Orvello/Quendel/start.qns").find("edit=44"),
            std::string::npos);
  edit->setText("55");
  click("bt_save_load_start");
  EXPECT_EQ(edit->text(), "44");
  if (oldConfig)
    setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace

// The colour edit must start beyond the end of the edit's long caption, measured by the caption's
// preferred width, and the colour edit's own caption must stay to its right.
TEST(SettingsWindowLayout, ARowBesideALongCaptionMovesClearOfIt) {
  widget_test::EnsureApp();
  LanguageTextsHook = LoadProgramStrings;
  LoadLanguageTexts(LangNumEN);
  TSettingsObj S;
  S.AddTab(13, "first");
  // Entry 94 is a long sentence: at an indent of 100 the colour edit would sit on top of it.
  const int32_t edit = S.AddEdit(0, 94, true, "edit", "5", -1, false, 0, 60);
  const int32_t colour = S.AddColorEdit(0, 23, true, "colour", "#FF0000", -1, true, 100);
  auto hook = std::make_unique<TSettingsWindow>(S);
  TSettingsWindow* window = hook.get();
  S.SetWindowHook(std::move(hook));
  S.ShowDialog(0);
  ASSERT_TRUE(S.WindowExists());
  QWidget* caption = S.Row(edit)->CaptionControl;
  QWidget* colourEdit = S.Row(colour)->Control;
  ASSERT_NE(caption, nullptr);
  ASSERT_NE(colourEdit, nullptr);
  EXPECT_GE(colourEdit->x(), caption->x() + caption->sizeHint().width());
  EXPECT_GT(S.Row(colour)->CaptionControl->x(), colourEdit->x());
  window->Window()->close();
}

// With no custom tab and the language and storage pages switched off, the window still opens, with
// an empty page control.
TEST(SettingsWindowLayout, AWindowWithoutAnyPageOpens) {
  widget_test::EnsureApp();
  TSettingsObj s;
  s.TabLanguage = false;
  s.TabSaveSettings = false;
  s.SetWindowHook(std::make_unique<TSettingsWindow>(s));
  s.ShowDialog(0);
  ASSERT_TRUE(s.WindowExists());
  EXPECT_EQ(static_cast<TSettingsWindow*>(s.WindowHook())->Window()->PageControl->count(), 0);
}
