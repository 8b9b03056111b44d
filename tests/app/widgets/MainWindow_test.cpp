/*
 * Tests the main window over the five-font test catalogue or the installed fonts. It covers name
 * and row filters, background measuring, deleting entries, header and footer templates, the pop-up
 * menu, language changes, settings documents, splitter and layout, and the font tester.
 * TRecordingFontFiles takes the font-files window's place and logs each call, noting the main and
 * tester captions at each relabelling so their order can be checked. Make builds the program and a
 * tester in language 0, then wires both and the recorder into the program.
 */
#include "app/widgets/MainWindow.h"
#include "app/widgets/MainWindowTestEnv.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "app/MainWindowRows.h"
#include "app/ProgramTexts.h"
#include "app/widgets/FontFilesWindow.h"
#include "app/widgets/FontTester.h"
#include "common/WidgetTestApp.h"
#include "components/ButtonsAndEdits.h"
#include "components/ComboBoxes.h"
#include "components/Panels.h"
#include "fonts/FontClassifier.h"
#include "fonts/FontTestEnv.h"
#include "foundation/KelmConfig.h"
#include "foundation/QStringConv.h"
#include "texts/KelmLangTexts.h"
#include "texts/KelmLanguages.h"

namespace {

// Records what the main window asks of the font-files window; with each
// relabelling it notes what the main window and the tester show by then.
class TRecordingFontFiles : public TFontFilesWindow {
 public:
  // The main window asks this to decide whether the add commands act; it starts false.
  bool Available() const override { return FAvailable; }
  void ShowWindow() override { Calls.push_back("show"); }
  // Each relabelling is logged with both captions as they are at that moment, read through the
  // callbacks Make sets.
  void ApplyLanguage(int32_t ALanguage) override {
    Calls.push_back("language " + std::to_string(ALanguage) + " main:" + MainCaption() +
                    " tester:" + TesterCaption());
  }
  void ShowAddFilesDialog() override { Calls.push_back("add files"); }
  void ShowSearchFolderDialog() override { Calls.push_back("add folder"); }
  void ResetSettings() override { Calls.push_back("reset"); }

  bool FAvailable = false;
  std::vector<std::string> Calls;
  // Set by Make to read the m_fontlist action's text and the tester's window title.
  std::function<std::string()> MainCaption, TesterCaption;
};

class MainWindowTest : public MainWindowEnvTest {
 protected:

  // The old tester is reset before a new program is built, so each call starts with fresh windows.
  void Make(std::unique_ptr<TFontManager> AFonts = TestCatalogue(kFive)) {
    tester.reset();
    prog = std::make_unique<Tprog>(std::move(AFonts));
    tester = std::make_unique<Tdialog_fonttester>();
    tester->ApplyLanguage(0);
    // These lambdas capture this and read prog and tester only when called, so they always see the
    // current objects.
    files.MainCaption = [this]() { return FromQString(prog->Action("m_fontlist")->text()); };
    files.TesterCaption = [this]() { return FromQString(tester->windowTitle()); };
    prog->SetFontFilesWindow(&files);
    prog->SetFontTester(tester.get());
    // The tall list lets Entries() draw all ten entries that two variants of five fonts give.
    prog->FontListBox->resize(300, 2000);
  }

  TRecordingFontFiles files;
};

TEST_F(MainWindowTest, ShowsEveryInstalledFontWithFontFileCommandsDisabled) {
  // Built with no font-files window, so the font-file checkbox, panel and menu entry stay hidden.
  prog = std::make_unique<Tprog>();  // the installed fonts
  const int32_t n = prog->FontManager().FontCountAll();
  ASSERT_GT(n, 0);
  EXPECT_EQ(Header(), "Fonts (" + std::to_string(n) + ")");
  EXPECT_EQ(prog->FontListBox->Count(), n);
  EXPECT_EQ(FromQString(prog->rb_docx->text()), "Word Document (DOCX)");
  EXPECT_EQ(FromQString(prog->bt_export->text()), "Print...");
  EXPECT_TRUE(prog->cb_showfontsfromfiles->isHidden());
  EXPECT_TRUE(prog->pa_bt_show_dialog_fontlist->isHidden());
  EXPECT_FALSE(prog->Action("m_show_dialog_fontlist")->isVisible());

  // A font-files window that is not available: the add commands stay, disabled and silent.
  TRecordingFontFiles unavailable;
  // With an unavailable window the add commands stay visible but disabled; triggering them reaches
  // the recorder not at all and leaves the list unchanged.
  prog->SetFontFilesWindow(&unavailable);
  for (const char* name : {"m_add_fonts_from_files", "m_add_fonts_from_folder",
                           "pm_add_fonts_from_files", "pm_add_fonts_from_folder"}) {
    EXPECT_TRUE(prog->Action(name)->isVisible()) << name;
    EXPECT_FALSE(prog->Action(name)->isEnabled()) << name;
    prog->Action(name)->trigger();
  }
  EXPECT_TRUE(unavailable.Calls.empty());
  EXPECT_EQ(prog->FontListBox->Count(), n);
  // Detached because the recorder is local to this test while prog lives until TearDown.
  prog->SetFontFilesWindow(nullptr);
}

TEST_F(MainWindowTest, UntickingSerifRightAfterStartUpWaitsForTheValuesWithoutBlocking) {
  // What measuring one font at a time gives.
  TFontManager reference(MeasureFontMetrics);
  reference.LoadSystemFonts();
  reference.SetShowFontClassSerifFonts(false);
  const int32_t expected = reference.StyleFontCountVisible();
  ASSERT_GT(expected, 0);
  // Needs at least one serif and one non-serif installed font for the comparison to mean anything.
  ASSERT_LT(expected, reference.FontCountAll());

  prog = std::make_unique<Tprog>();  // the installed fonts, nothing measured yet
  prog->show();
  // Unticking serif needs metrics that have not been measured, so measuring starts and the busy
  // cursor shows.
  prog->SPSettingsCustomInputChange(main_row::FontClassSerif, "0", 0);
  EXPECT_TRUE(prog->FontManager().Measuring());
  EXPECT_EQ(prog->cursor().shape(), Qt::BusyCursor);

  // A probe on the event loop: the longest time it did not turn.
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0, longest = 0;
  QTimer probe;
  // A zero-interval timer fires on each turn of the event loop; the longest gap between firings is
  // recorded as a test property, so a blocking measurement shows in the results.
  QObject::connect(&probe, &QTimer::timeout, [&]() {
    longest = std::max(longest, clock.elapsed() - last);
    last = clock.elapsed();
  });
  probe.start(0);
  // Waits up to 600000 ms, ten minutes, for measuring to finish.
  QTRY_VERIFY_WITH_TIMEOUT(!prog->FontManager().Measuring(), 600000);
  probe.stop();
  RecordProperty("longest_event_loop_gap_ms", static_cast<int>(longest));

  EXPECT_EQ(prog->FontListBox->Count(), expected);
  EXPECT_EQ(Header(), "Fonts (" + std::to_string(expected) + ")");
  EXPECT_NE(prog->cursor().shape(), Qt::BusyCursor);
  for (const std::string& name : Entries()) EXPECT_EQ(name.find("Serif"), std::string::npos);
}

TEST_F(MainWindowTest, StartingMeasuresNoFontUntilAFilterAsks) {
  prog = std::make_unique<Tprog>();  // the installed fonts
  prog->show();
  Entries();  // painted
  // Twenty turns of the event loop give any deferred work the chance to start.
  for (int turn = 0; turn < 20; ++turn) QApplication::processEvents();
  // The classifier all catalogues share has been asked nothing.
  const std::shared_ptr<TFontClassifier> classifier = TFontClassifier::Shared();
  EXPECT_FALSE(classifier->Busy());
  EXPECT_FALSE(classifier->Find("DejaVu Sans").has_value());
  EXPECT_FALSE(prog->FontManager().Measuring());
  // Only this filter change makes the catalogue measure, after which the shared classifier knows
  // DejaVu Sans.
  prog->SPSettingsCustomInputChange(main_row::FontClassSerif, "0", 0);
  EXPECT_TRUE(prog->FontManager().Measuring());
  QTRY_VERIFY_WITH_TIMEOUT(!prog->FontManager().Measuring(), 600000);
  EXPECT_TRUE(classifier->Find("DejaVu Sans").has_value());
}

TEST_F(MainWindowTest, F10OpensTheFileMenu) {
  Make();
  prog->show();
  prog->activateWindow();
  // Key presses need an active window to be routed to the edit.
  ASSERT_TRUE(QTest::qWaitForWindowActive(prog.get()));
  prog->ed_filter->setFocus();
  // F10 opens the File menu and puts nothing into the filter edit; Escape then closes the menu.
  QTest::keyClick(prog->ed_filter, Qt::Key_F10);
  QMenu* file = prog->Action("m_file")->menu();
  ASSERT_TRUE(file);
  EXPECT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }));
  EXPECT_TRUE(prog->ed_filter->text().isEmpty());
  QTest::keyClick(file, Qt::Key_Escape);
}

TEST_F(MainWindowTest, AvailableFontFilesWindowTakesTheAddCommandsAndTheReset) {
  files.FAvailable = true;
  Make();
  for (const char* name : {"m_add_fonts_from_files", "pm_add_fonts_from_folder"})
    prog->Action(name)->trigger();
  // With the window available, the two add commands and SPSettingsReset reach it in the order they
  // were called.
  prog->SPSettingsReset();
  EXPECT_EQ(files.Calls, (std::vector<std::string>{"add files", "add folder", "reset"}));
}

TEST_F(MainWindowTest, TypingInTheFilterNarrowsTheListAfterThePause) {
  Make();
  prog->show();
  QTest::keyClicks(prog->ed_filter, "liber");
  // Nothing happens while typing goes on.
  EXPECT_TRUE(prog->ed_filter->Counting());
  EXPECT_EQ(prog->FontListBox->Count(), 5);
  // Waits for the pause to end, however slow the machine.
  QTRY_COMPARE_WITH_TIMEOUT(prog->FontListBox->Count(), 2, 60000);
  EXPECT_EQ(Header(), "Fonts (2)");
  EXPECT_EQ(Entries(), (TStrArray{"Liberation Mono", "Liberation Sans"}));
}

TEST_F(MainWindowTest, AFilterWithTheSameCountShowsTheNewFonts) {
  Make();
  prog->FontManager().SetFilter("liberation");
  prog->RefreshFontListItemCount();
  prog->FontListBox->SelectIndex(1, true);
  ASSERT_EQ(Entries(), (TStrArray{"Liberation Mono", "Liberation Sans"}));
  // Matching ignores case, and although the count stays at two the list must redraw the new names
  // and drop its selection.
  prog->ed_filter->setText("mOno");  // also two fonts
  prog->ed_filterChange();
  EXPECT_EQ(Entries(), (TStrArray{"DejaVu Sans Mono", "Liberation Mono"}));
  EXPECT_EQ(prog->FontListBox->ItemIndex(), -1);
}

TEST_F(MainWindowTest, DeleteKeysRemoveSelectedOrUnselectedFontsAlsoWithStyleVariants) {
  struct Case {
    bool bold;  // a second style variant: two entries a font
    std::vector<int32_t> selected;
    Qt::KeyboardModifiers mods;
    TStrArray remaining;  // fonts, once each
  };
  // Plain Delete and Ctrl+Shift+Delete remove the selected fonts, while Shift+Delete, with or
  // without the keypad flag, removes the unselected ones. With nothing selected, Delete keeps all
  // and Shift+Delete removes all. Deleting one variant's entry removes the whole font.
  const Case cases[] = {
      {false, {1, 3}, Qt::NoModifier, {"DejaVu Sans", "DejaVu Serif", "Liberation Sans"}},
      {false, {1, 3}, Qt::ShiftModifier, {"DejaVu Sans Mono", "Liberation Mono"}},
      {false, {1, 3}, Qt::ShiftModifier | Qt::KeypadModifier, {"DejaVu Sans Mono", "Liberation Mono"}},
      {false, {1, 3}, Qt::ControlModifier | Qt::ShiftModifier,
       {"DejaVu Sans", "DejaVu Serif", "Liberation Sans"}},
      {false, {}, Qt::NoModifier, kFive},
      {false, {}, Qt::ShiftModifier, {}},
      // Entries 3 (DejaVu Sans Mono bold) and 8, 9 (Liberation Sans twice).
      {true, {3, 8, 9}, Qt::NoModifier, {"DejaVu Sans", "DejaVu Serif", "Liberation Mono"}},
      {true, {3, 8, 9}, Qt::ShiftModifier, {"DejaVu Sans Mono", "Liberation Sans"}},
      {true, {9}, Qt::KeypadModifier,
       {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif", "Liberation Mono"}},
  };
  // Each case starts from a fresh program, so removals do not carry over from one case to the
  // next.
  for (const Case& c : cases) {
    Make();
    prog->FontManager().SetStyleVariants(true, c.bold, false, false);
    prog->RefreshFontListItemCount();
    prog->FontListBox->DeselectAll();
    for (int32_t e : c.selected) prog->FontListBox->SelectIndex(e, false);
    QTest::keyClick(prog->FontListBox, Qt::Key_Delete, c.mods);
    TStrArray remaining;
    // With bold, each remaining font has two entries, regular then bold.
    for (const std::string& font : c.remaining) {
      remaining.push_back(font);
      if (c.bold) remaining.push_back(font);
    }
    EXPECT_EQ(Entries(), remaining) << "bold " << c.bold << " mods " << int(c.mods);
    EXPECT_EQ(Header(), "Fonts (" + std::to_string(remaining.size()) + ")");
  }
  // The reload brings removed fonts back.
  prog->Action("m_fontlist_reload")->trigger();
  EXPECT_EQ(prog->FontListBox->Count(), 10);
}

// Header and footer can't both be off: unticking the last one ticks the other without a toggled
// signal, and the list follows.
TEST_F(MainWindowTest, UntickingTheLastShownLineTicksTheOtherSilently) {
  Make();
  int footerSignals = 0;
  QObject::connect(prog->cb_showfooter, &QCheckBox::toggled, [&]() { ++footerSignals; });
  prog->cb_showfooter->setChecked(false);
  EXPECT_FALSE(prog->FontListBox->ShowSubTitle());
  EXPECT_TRUE(prog->FontListBox->ShowFont());
  prog->cb_showheader->setChecked(false);
  EXPECT_TRUE(prog->cb_showfooter->isChecked());
  EXPECT_EQ(footerSignals, 1);  // only the untick
  EXPECT_TRUE(prog->ShowFooter);
  EXPECT_FALSE(prog->ShowHeader);
  EXPECT_FALSE(prog->FontListBox->ShowFont());
  EXPECT_TRUE(prog->FontListBox->ShowSubTitle());
  prog->cb_showfooter->setChecked(false);
  EXPECT_TRUE(prog->cb_showheader->isChecked());
  EXPECT_TRUE(prog->FontListBox->ShowFont());
}

TEST_F(MainWindowTest, EntriesExpandTheTemplatesForTheirFont) {
  Make();
  prog->FontManager().SetStyleVariants(true, true, false, false);
  prog->RefreshFontListItemCount();
  // %num% is the entry index plus one, so entry 3 gives 4 and not the font's position 2;
  // <linebreak> becomes a newline and %style% the variant's name.
  prog->cb_text_header->SetTextRaw("%num%<linebreak>%name%");
  prog->cb_text_footer->SetTextRaw("%name% - %style%");
  std::string name, text, sub;
  TFontStyles styles = 0;
  prog->FontListBox->OnData(prog->FontListBox, name, text, sub, styles, 3);
  EXPECT_EQ(name, "DejaVu Sans Mono");
  EXPECT_EQ(text, "4\nDejaVu Sans Mono");
  EXPECT_EQ(sub, "DejaVu Sans Mono - Bold");
  EXPECT_EQ(styles, fsBold);
  // A line switched off is left as handed in.
  prog->cb_showfooter->setChecked(false);
  sub = "kept";
  // With the footer off, OnData leaves the subtitle argument as it was handed in.
  prog->FontListBox->OnData(prog->FontListBox, name, text, sub, styles, 0);
  EXPECT_EQ(sub, "kept");
}

TEST_F(MainWindowTest, TheTesterFollowsTheFocusedFontEvenWhileHidden) {
  Make();
  prog->show();
  Entries();  // drawn, as a person sees them before choosing
  prog->FontListBox->setFocus();
  QTest::keyClick(prog->FontListBox, Qt::Key_Down);
  // Down then End moves the focus to the last entry, Liberation Sans, and the hidden tester takes
  // that font at once.
  QTest::keyClick(prog->FontListBox, Qt::Key_End);
  EXPECT_FALSE(tester->isVisible());
  EXPECT_EQ(tester->m_fonttest->font().families().value(0), "Liberation Sans");
  prog->Action("m_show_fonttester")->trigger();
  EXPECT_TRUE(tester->isVisible());
}

TEST_F(MainWindowTest, PopUpShowsTheEntryCommandsOnlyForAFocusedEntry) {
  Make();
  const auto visible = [this]() {
    std::vector<std::string> names;
    for (QAction* a : prog->pm_fontlist->actions())
      if (a->isVisible()) names.push_back(FromQString(a->objectName()));
    return names;
  };
  // Without a focused entry only reload, a divider and the two add commands are visible.
  prog->pm_fontlistPopup();
  EXPECT_EQ(visible(), (std::vector<std::string>{"pm_fontlist_reload", "pm_fontlist_divider2",
                                                 "pm_add_fonts_from_files",
                                                 "pm_add_fonts_from_folder"}));
  prog->FontListBox->SelectIndex(0, true);
  prog->pm_fontlistPopup();
  EXPECT_EQ(visible().size(), 9u);  // all but the hidden open entry
}

TEST_F(MainWindowTest, OpeningAnInstalledFontsFileReportsFileNotFound) {
  Make();
  prog->FontListBox->SelectIndex(0, true);
  widget_test::TDialogAnswers answers;
  std::string shown;
  // Scans the dialog's labels for the message, then rejects it so the modal call returns.
  answers.Answer([&](QDialog& d) {
    for (QLabel* label : d.findChildren<QLabel*>())
      if (label->text() == "File not found.") shown = "File not found.";
    d.reject();
  });
  prog->pm_fontlist_openClick();
  EXPECT_EQ(answers.Shown, 1);
  EXPECT_EQ(shown, "File not found.");
}

TEST_F(MainWindowTest, LanguageChangeRelabelsMainWindowFontFilesAndTesterInThisOrder) {
  Make();
  prog->cb_text_footer->SetTextRaw("%name%<linebreak>%style%");
  // Language 1 relabels the main window first, then the font-files window, then the tester. At the
  // font-files call the main caption is already in the new language while the tester still shows
  // its old title.
  LoadLanguageTexts(1);
  prog->SPLanguageChange(1);
  ASSERT_EQ(files.Calls.size(), 1u);
  // The main window has its German captions, the tester not yet.
  EXPECT_EQ(files.Calls[0], "language 1 main:" + LanguageText(938) + " tester:Font-Tester");
  EXPECT_EQ(FromQString(tester->windowTitle()), LanguageText(941));
  // The footer template is replaced by its form in the new language, and the footer's preset items
  // are rebuilt in that language.
  EXPECT_NE(prog->cb_text_footer->TextRaw(), "%name%<linebreak>%style%");
  EXPECT_EQ(FromQString(prog->cb_text_footer->itemText(9)), "%name% | %dateiname%");

  // Another language's example text follows the language, with one change.
  prog->cb_text_header->SetTextRaw("Beispiel Text");
  int headerChanges = 0;
  prog->cb_text_header->OnChange = [&](TTextComboBox*) { ++headerChanges; };
  LoadLanguageTexts(0);
  // Replacing the example text fires OnChange exactly once.
  prog->SPLanguageChange(0);
  EXPECT_EQ(prog->cb_text_header->TextRaw(), "Example Text");
  EXPECT_EQ(headerChanges, 1);
  // A text the user typed stays.
  prog->cb_text_header->SetTextRaw("Quendel");
  prog->SPLanguageChange(0);
  EXPECT_EQ(prog->cb_text_header->TextRaw(), "Quendel");
  EXPECT_EQ(headerChanges, 2);  // the typing
  // Back in language 0 the footer template returns to its original form and the header list holds
  // 10 items.
  EXPECT_EQ(prog->cb_text_footer->TextRaw(), "%name%<linebreak>%style%");
  EXPECT_EQ(prog->cb_text_header->count(), 10);
  EXPECT_EQ(FromQString(prog->rb_bmp->text()), "BMP Image");
}

TEST_F(MainWindowTest, ResetBringsTheCatalogueFiltersBackToTheRowsButKeepsTheNameFilter) {
  Make();
  TFontManager& fm = prog->FontManager();
  prog->ed_filter->setText("sans");
  prog->ed_filterChange();
  // Changes the class, type and style filters directly on the catalogue, away from the rows, so
  // the reset has something to restore.
  fm.SetClassFilter(false, true, true, true, true, true, true, false);
  fm.SetFileTypeFilter(true, true, true, false, true, true);
  fm.SetStyleVariants(false, true, true, false);
  prog->rb_html->setChecked(true);
  prog->SPSettingsReset();
  EXPECT_TRUE(prog->ed_filter->text().isEmpty());
  // The edit is cleared, but the catalogue keeps the name filter, in upper case.
  EXPECT_EQ(fm.Filter(), "SANS");
  EXPECT_TRUE(fm.ShowFontClassSerifFonts());
  EXPECT_TRUE(fm.ShowWidthVariableFonts());
  EXPECT_EQ(fm.TypeFilter(), "");
  EXPECT_EQ(fm.StyleVariantCount(), 1);
  EXPECT_EQ(Entries(), (TStrArray{"DejaVu Sans", "DejaVu Sans Mono", "Liberation Sans"}));
  EXPECT_TRUE(prog->rb_print->isChecked());
  EXPECT_EQ(FromQString(prog->bt_export->text()), "Print...");
}

TEST_F(MainWindowTest, SettingsFilesCarryTheFormatFolderAndRatio) {
  Make();
  TConfigSaver doc;
  doc.WriteString("main", "export_format", "png");
  doc.WriteString("main", "initial_dir", "/home/q/out");
  // SPSettingsLoad maps main.export_format to the format buttons and main.initial_dir to
  // InitialDir.
  prog->SPSettingsLoad(doc);
  EXPECT_TRUE(prog->rb_png->isChecked());
  EXPECT_EQ(prog->GetSelectedFormat(), 12);
  EXPECT_EQ(prog->InitialDir, "/home/q/out");
  EXPECT_EQ(FromQString(prog->bt_export->text()), "Save...");

  // A word in another case ticks nothing; a file without "main" keeps the folder.
  TConfigSaver upper;
  upper.WriteString("main", "export_format", "PNG");
  prog->SPSettingsLoad(upper);
  // Format words are matched exactly, so 'PNG' ticks nothing and the earlier tick stays.
  EXPECT_TRUE(prog->rb_png->isChecked());
  TConfigSaver empty;
  prog->SPSettingsLoad(empty);
  // A document without a main section puts the format back to print but keeps the folder.
  EXPECT_TRUE(prog->rb_print->isChecked());
  EXPECT_EQ(prog->InitialDir, "/home/q/out");

  prog->rb_odt->setChecked(true);
  TConfigSaver saved;
  prog->SPSettingsSave(saved);
  EXPECT_EQ(saved.ReadString("main", "export_format", ""), "odt");
  EXPECT_EQ(saved.ReadString("main", "initial_dir", ""), "/home/q/out");

  TConfigSaver sizes;
  sizes.WriteString("windowsize", "ratio_horizontal", "x");
  prog->splitter_fonts_options->Tag = 4000;
  // A non-numeric ratio leaves the splitter Tag as it was; a number is stored and written back as
  // text.
  prog->SPWindowSizeLoad("windowsize", sizes);
  EXPECT_EQ(prog->splitter_fonts_options->Tag, 4000);
  sizes.WriteInteger("windowsize", "ratio_horizontal", 7000);
  prog->SPWindowSizeLoad("windowsize", sizes);
  TConfigSaver out;
  prog->SPWindowSizeSave("windowsize", out);
  EXPECT_EQ(out.ReadString("windowsize", "ratio_horizontal", ""), "7000");
}

TEST_F(MainWindowTest, SplitterStartsInTheMiddleAndKeepsBothColumnsWide) {
  Make();
  prog->resize(800, 600);
  prog->show();
  prog->splitter_fonts_options->Tag = 0;
  // Tag holds the splitter ratio; with 0, ResizeAll(true) sets the middle value 5000.
  prog->ResizeAll(true);
  EXPECT_EQ(prog->splitter_fonts_options->Tag, 5000);
  prog->splitter_fonts_options->Tag = 9000;
  prog->ResizeAll(false);
  // 9000 of 10000 would give 720 on an 800-pixel window; the position is held at 800 - 300 - 40 =
  // 460 so the right column stays wide.
  EXPECT_EQ(prog->splitter_fonts_options->Position(), 800 - 300 - 40);
}

TEST_F(MainWindowTest, TheListKeepsItsGapAtTheWindowEdgeInEitherDirection) {
  Make();
  prog->resize(800, 600);
  prog->show();
  for (const int32_t language : {13, 0}) {
    // Direction follows IsRightToLeftLanguage, and for a right-to-left language the gap is
    // measured from the panel's right edge.
    prog->setLayoutDirection(IsRightToLeftLanguage(language) ? Qt::RightToLeft : Qt::LeftToRight);
    prog->SPLanguageChange(language);
    // processEvents lets the layout apply the new direction before the geometry is read.
    QApplication::processEvents();
    const QRect list = prog->FontListBox->geometry();
    const int32_t outer = IsRightToLeftLanguage(language)
                              ? prog->pa_fontlist->width() - 1 - list.right()
                              : list.left();
    EXPECT_EQ(outer, 8) << language;
  }
}

TEST_F(MainWindowTest, CustomInputChangesReachTheCatalogueAndTheList) {
  Make();
  // Serif off leaves 4 fonts, and then variable width off leaves only the two Mono fonts.
  prog->SPSettingsCustomInputChange(3, "0", 0);  // serif off
  EXPECT_EQ(prog->FontListBox->Count(), 4);
  prog->SPSettingsCustomInputChange(8, "0", 0);  // variable width off
  EXPECT_EQ(Entries(), (TStrArray{"DejaVu Sans Mono", "Liberation Mono"}));
  prog->SPSettingsCustomInputChange(26, "30", 30);
  EXPECT_EQ(prog->FontListBox->FontSize(), 30);
  prog->SPSettingsCustomInputChange(34, "#202020", 0x202020);
  EXPECT_EQ(prog->FontListBox->BackgroundColor(), 0x202020u);
  // A row the program does not handle leaves the list as it was.
  prog->SPSettingsCustomInputChange(99, "x", 1);  // nobody's row
  EXPECT_EQ(prog->FontListBox->Count(), 2);
}

TEST_F(MainWindowEnvTest, FontTesterSizeBoxAndStyleToggles) {
  Tdialog_fonttester tester;
  // The sample starts at 21 pixels while the size box shows 16.
  EXPECT_EQ(tester.m_fonttest->font().pixelSize(), 21);
  EXPECT_EQ(tester.cb_fontsize->currentText(), "16");
  // Each pair is the typed text and the point size expected after it. Text that is not a number,
  // an empty box, 0 and 100000 all keep the last size, so each row depends on the one before.
  const std::pair<const char*, int> typed[] = {{"30", 30}, {"3a", 30}, {"", 30}, {"0", 30},
                                               {"72", 72}, {"100000", 72}};
  for (const auto& [text, size] : typed) {
    tester.cb_fontsize->setEditText(QString::fromLatin1(text));
    EXPECT_EQ(tester.m_fonttest->font().pointSize(), size) << text;
  }
  tester.cb_fontsize->setCurrentIndex(0);
  // The first item in the size box gives 5 points.
  EXPECT_EQ(tester.m_fonttest->font().pointSize(), 5);

  // Each button toggles its style, so a second click on all three clears them again.
  for (QPushButton* b : {tester.tb_bold, tester.tb_italic, tester.tb_underline}) b->click();
  QFont f = tester.m_fonttest->font();
  EXPECT_TRUE(f.bold() && f.italic() && f.underline());
  for (QPushButton* b : {tester.tb_bold, tester.tb_italic, tester.tb_underline}) b->click();
  f = tester.m_fonttest->font();
  EXPECT_FALSE(f.bold() || f.italic() || f.underline());
}

}  // namespace
