/*
 * Tests the font picker dialog by answering its modal window through a seam. Each test queues a
 * callback, calls Execute, and the callback inspects the open QDialog. It finds child widgets by
 * object name, then presses OK or Cancel to close the window. OK makes Execute return true and
 * Cancel makes it return false; either way InitialFont takes the name edit's text. Free tests also
 * check how FitFontSelectDialogSize shrinks the window for small screens.
 */
#include "fonts/widgets/KelmFontSelectDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>

#include "common/SmallScreen.h"
#include "common/WidgetTestApp.h"
#include "fonts/FontTestEnv.h"
#include "fonts/widgets/KelmFontSelectDialogSpr.h"
#include "foundation/QStringConv.h"
#include "foundation/widgets/ModalSeam.h"
#include "texts/KelmLangTexts.h"

using widget_test::ClickButton;

namespace {

class FontSelectDialogTest : public ::testing::Test {
 protected:
  // The callback runs inside Execute while the window is open, so it must be queued before Execute
  // is called.
  void Answer(std::function<void(QDialog&)> AAnswer) { answers.Answer(std::move(AAnswer)); }
  template <typename T>
  static T* Find(QDialog& d, const char* name) {
    T* w = d.findChild<T*>(QString::fromLatin1(name));
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
    // a missing widget records its name and yields null.
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // The names the list shows, in order.
  static std::vector<std::string> ListedNames(QDialog& d) {
    auto* list = Find<TFontListBox>(d, "lb_fonts");
    std::vector<std::string> names;
    for (int32_t i = 0; i < list->Count(); ++i) {
      std::string name, text, sub;
      TFontStyles styles = 0;
      // Asks the list's data callback for each index, so the names are what the dialog supplies
      // after filtering, not the whole catalogue.
      list->OnData(list, name, text, sub, styles, i);
      names.push_back(name);
    }
    return names;
  }

  // Members start in declaration order, so the comma expression creates the application before
  // answers and before the test body runs.
  bool appReady = (EnsureFontTestApp<QApplication>(), true);
  widget_test::TDialogAnswers answers;
};

TEST_F(FontSelectDialogTest, ClickedFontIsReturnedOnOk) {
  TFontSelectDialog dialog(false);
  // More than three fonts are needed so that the second row clicked below exists.
  ASSERT_GT(dialog.FontManager().FontCountVisible(), 3);
  // InitialFont is the input that fills the name edit and also the result read after the window
  // closes.
  dialog.InitialFont = "DejaVu Serif";
  std::string clicked;
  Answer([&](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Select Font");
    auto* name = Find<QLineEdit>(d, "ed_name");
    EXPECT_EQ(name->text(), "DejaVu Serif");
    auto* list = Find<TFontListBox>(d, "lb_fonts");
    EXPECT_EQ(list->Count(), dialog.FontManager().FontCountVisible());
    EXPECT_TRUE(list->ShowSubTitle());
    EXPECT_EQ(list->FontSize(), 16);
    EXPECT_FALSE(Find<QPushButton>(d, "bt_advanced")->isVisible());
    EXPECT_FALSE(Find<QWidget>(d, "pa_options")->isVisible());
    EXPECT_EQ(d.minimumSize(), QSize(350, 470));
    // Lets pending layout and focus events run so the screenshot and the focus check see the
    // settled window.
    QApplication::processEvents();
    widget_test::SaveScreenshot(d, "font_picker");
    EXPECT_TRUE(name->hasFocus());
    // A click on the second row: the list takes the focus, the edit the name.
    list->grab();  // rows are measured when drawn
    // One row height plus two pixels lands just inside the second row; a first row 30 pixels high
    // gives y = 32.
    const int32_t y = list->Items()[0].Height + 2;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, y));
    ASSERT_EQ(list->ItemIndex(), 1);
    clicked = list->Items()[1].FontName;
    EXPECT_EQ(FromQString(name->text()), clicked);
    ClickButton(d, "bt_ok");
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(answers.Shown, 1);
  EXPECT_FALSE(clicked.empty());
  EXPECT_EQ(dialog.InitialFont, clicked);
  // Form is null again once Execute has returned.
  EXPECT_EQ(dialog.Form(), nullptr);  // the window is gone
}

TEST_F(FontSelectDialogTest, CancelKeepsTheTextButReturnsFalse) {
  TFontSelectDialog dialog(false);
  Answer([&](QDialog& d) {
    Find<QLineEdit>(d, "ed_name")->setText("Typed Name");
    // A second call while the window is open brings it forward, builds none.
    EXPECT_FALSE(dialog.Execute());
    // The open window is still the one answering, which shows the nested call built no second
    // form.
    EXPECT_EQ(dialog.Form(), &d);
    ClickButton(d, "bt_cancel");
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(answers.Shown, 1);
  // Cancel still copies the edit's text into InitialFont; only the return value differs from OK.
  EXPECT_EQ(dialog.InitialFont, "Typed Name");
}

TEST_F(FontSelectDialogTest, ATypedNameIsNotOverwrittenByTheList) {
  TFontSelectDialog dialog(false);
  Answer([&](QDialog& d) {
    // Without an active window setFocus gives no focus, and the check below would fail.
    QApplication::setActiveWindow(&d);
    auto* name = Find<QLineEdit>(d, "ed_name");
    name->setFocus();
    ASSERT_TRUE(name->hasFocus());
    name->setText("Half typ");
    // While the name edit has focus, ListBoxSelectFont leaves the user's half-typed text alone;
    // once focus is gone it writes the font name.
    dialog.ListBoxSelectFont(nullptr, "DejaVu Sans");
    EXPECT_EQ(name->text(), "Half typ");
    name->clearFocus();
    dialog.ListBoxSelectFont(nullptr, "DejaVu Sans");
    EXPECT_EQ(name->text(), "DejaVu Sans");
  });
  dialog.Execute();
}

TEST_F(FontSelectDialogTest, OptionsFilterTheListAndSetTheSample) {
  TFontSelectDialog dialog(true);
  Answer([&](QDialog& d) {
    auto* advanced = Find<QPushButton>(d, "bt_advanced");
    EXPECT_TRUE(advanced->isVisible());
    EXPECT_EQ(advanced->text(), "Advanced...");
    const int width = d.width();
    ClickButton(d, "bt_advanced");
    // Advanced widens the window by exactly 200 pixels for the options panel and hides its own
    // button.
    EXPECT_EQ(d.width(), width + 200);
    EXPECT_TRUE(Find<QWidget>(d, "pa_options")->isVisible());
    EXPECT_FALSE(advanced->isVisible());
    QApplication::processEvents();
    widget_test::SaveScreenshot(d, "font_picker_options");

    const std::vector<std::string> all = ListedNames(d);
    auto* list = Find<TFontListBox>(d, "lb_fonts");
    // Name terms: a leading "-" excludes, case ignored.
    auto* filter = Find<QLineEdit>(d, "ed_filter");
    filter->setText("mono");
    for (const std::string& n : ListedNames(d)) EXPECT_NE(n.find("Mono"), std::string::npos) << n;
    EXPECT_GE(list->Count(), 2);
    filter->setText("-MONO");
    // The exclusion removes exactly two rows, so the test fonts hold exactly two fonts with Mono
    // in the name.
    EXPECT_EQ(list->Count() + 2, static_cast<int32_t>(all.size()));
    filter->setText("");
    // An empty filter restores the full list in its first order.
    EXPECT_EQ(ListedNames(d), all);

    // No fixed-width fonts; then no class at all.
    Find<QCheckBox>(d, "cb_fixedwidth")->setChecked(false);
    for (const std::string& n : ListedNames(d)) EXPECT_EQ(n.find("Mono"), std::string::npos) << n;
    Find<QCheckBox>(d, "cb_fixedwidth")->setChecked(true);
    EXPECT_EQ(list->Count(), static_cast<int32_t>(all.size()));
    for (const char* box : {"cb_serif", "cb_sansserif", "cb_others"})
      Find<QCheckBox>(d, box)->setChecked(false);
    // With all three class boxes off the list is empty, even though fixed width is checked again.
    EXPECT_EQ(list->Count(), 0);
    for (const char* box : {"cb_serif", "cb_sansserif", "cb_others"})
      Find<QCheckBox>(d, box)->setChecked(true);

    // Sample texts.
    auto* sample = Find<QLineEdit>(d, "ed_sample");
    // Each %name% is replaced by the row's font name; the match is case-sensitive, so %NAME% stays
    // as typed.
    struct Case {
      const char* sample;
      std::string expected;
    } cases[] = {{"%name%", all[0]},
                 {"A %name% and %name%", "A " + all[0] + " and " + all[0]},
                 {"%NAME% stays", "%NAME% stays"},
                 {"", ""}};
    for (const Case& c : cases) {
      sample->setText(c.sample);
      std::string name, text, sub;
      // Preset to 7 so the check proves OnData clears the styles to 0.
      TFontStyles styles = 7;
      list->OnData(list, name, text, sub, styles, 0);
      EXPECT_EQ(text, c.expected);
      EXPECT_EQ(sub, name);
      EXPECT_EQ(styles, 0u);
    }
    ClickButton(d, "bt_cancel");
  });
  dialog.Execute();
}

TEST_F(FontSelectDialogTest, AStartFilterIsAppliedAndTheNextWindowStartsFresh) {
  TFontSelectDialog dialog(true);
  // The start filter fills ed_filter when the window opens.
  dialog.FilterNameStr = "serif";
  Answer([&](QDialog& d) {
    EXPECT_EQ(Find<QLineEdit>(d, "ed_filter")->text(), "serif");
    for (const std::string& n : ListedNames(d)) EXPECT_NE(n.find("Serif"), std::string::npos);
    // Unchecked here so the second window can show the class boxes start checked again.
    Find<QCheckBox>(d, "cb_serif")->setChecked(false);
    ClickButton(d, "bt_cancel");
  });
  dialog.Execute();
  // Cleared so the second window lists the count FontCountAll reports.
  dialog.FilterNameStr = "";
  Answer([&](QDialog& d) {
    EXPECT_TRUE(Find<QCheckBox>(d, "cb_serif")->isChecked());
    EXPECT_EQ(Find<TFontListBox>(d, "lb_fonts")->Count(), dialog.FontManager().FontCountAll());
    ClickButton(d, "bt_cancel");
  });
  dialog.Execute();
}

// The list shows one row a font; style variants a caller sets on the catalogue
// must not let a filter change count rows the list cannot hand out.
TEST_F(FontSelectDialogTest, StyleVariantsOfTheCatalogueKeepOneRowAFont) {
  TFontSelectDialog dialog(true);
  // Turns on style variants in the catalogue; after the filter the list must still match
  // FontCountVisible, one row a font.
  dialog.FontManager().SetStyleVariants(true, true, true, false);
  Answer([&](QDialog& d) {
    auto* list = Find<TFontListBox>(d, "lb_fonts");
    Find<QLineEdit>(d, "ed_filter")->setText("sans");
    EXPECT_EQ(list->Count(), dialog.FontManager().FontCountVisible());
    for (const std::string& n : ListedNames(d)) EXPECT_NE(n.find("Sans"), std::string::npos) << n;
    ClickButton(d, "bt_cancel");
  });
  dialog.Execute();
}

TEST_F(FontSelectDialogTest, TranslatedCaptionsKeepSerifEnglish) {
  LoadLanguageTexts(0);
  // Marker texts such as "#596" show which table entry each caption reads.
  for (int32_t entry : {596, 191, 643, 94, 27}) LanguageTexts[entry] = "#" + std::to_string(entry);
  TFontSelectDialogSpr dialog(true);
  EXPECT_EQ(dialog.StrCaption, "#596");
  EXPECT_EQ(dialog.StrOk, LanguageText(191));
  EXPECT_EQ(dialog.StrThick, LanguageText(643));
  EXPECT_EQ(dialog.StrFilterDesMultiCommaSemicolon, LanguageText(94));
  // Even with a table loaded, the serif class names stay English.
  EXPECT_EQ(dialog.StrSerif, "Serif");
  EXPECT_EQ(dialog.StrSansSerif, "Sans Serif");
  Answer([&](QDialog& d) {
    EXPECT_EQ(FromQString(d.windowTitle()), LanguageText(596));
    // The Advanced caption is entry 27 with "..." appended.
    EXPECT_EQ(FromQString(Find<QPushButton>(d, "bt_advanced")->text()), LanguageText(27) + "...");
    ClickButton(d, "bt_advanced");
    QApplication::processEvents();
    widget_test::SaveScreenshot(d, "font_picker_table_texts");
    ClickButton(d, "bt_ok");
  });
  EXPECT_TRUE(dialog.Execute());
  LanguageTexts.clear();  // before any language is loaded the defaults stay
  TFontSelectDialogSpr early(false);
  EXPECT_EQ(early.StrCaption, "Select Font");
  // Reloads language 0 so later tests see the normal texts again.
  LoadLanguageTexts(0);
}

using FontSelectDialogOnASmallScreenTest = small_screen::TOnSmallScreen<FontSelectDialogTest>;

// Sized for the screen of the main window, and in its middle.
TEST_F(FontSelectDialogOnASmallScreenTest, DISABLED_TheWindowOpensOnTheScreenOfTheMainWindow) {
  small_screen::TMainWindowOnSmallScreen main;
  TFontSelectDialog dialog(false);
  Answer([&](QDialog& d) {
    EXPECT_EQ(d.size(),
              FitFontSelectDialogSize({400, 550}, {1024, 600}, 96).expandedTo(d.minimumSize()));
    small_screen::ExpectInTheMiddleOfTheSmallScreen(d);
    ClickButton(d, "bt_cancel");
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(answers.Shown, 1);
}

TEST(FontSelectDialogScreens, TheWindowOpensOnTheSmallerOfTwoScreensWhereTheMainWindowIs) {
  // The disabled small-screen test runs only through this call, which expects one test matching
  // the pattern to pass.
  small_screen::ExpectChildPasses("FontSelectDialogOnASmallScreenTest.DISABLED_*", 1);
}

TEST(FontSelectDialogSize, LeavesRoomOnSmallScreens) {
  // A screen too short or too narrow shrinks that side only: 550 becomes 466 on 600 pixels and 400
  // becomes 366 on 500. A large screen keeps 400 by 550, and at 144 dpi the room left grows from
  // 134 to 202 pixels.
  EXPECT_EQ(FitFontSelectDialogSize({400, 550}, {1024, 600}, 96), QSize(400, 466));
  EXPECT_EQ(FitFontSelectDialogSize({400, 550}, {500, 2000}, 96), QSize(366, 550));
  EXPECT_EQ(FitFontSelectDialogSize({400, 550}, {1920, 1080}, 96), QSize(400, 550));
  EXPECT_EQ(FitFontSelectDialogSize({400, 550}, {1024, 700}, 144), QSize(400, 498));
}

}  // namespace
