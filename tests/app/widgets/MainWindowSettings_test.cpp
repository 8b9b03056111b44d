/*
 * Tests how the main window and its settings object work together. It covers the tabs and rows
 * declared at construction, a start file written before construction that shapes the window, and
 * autosave on close read back by Python's configparser. It also covers reset to defaults, and
 * changes raised as the settings window raises them that reach the font list. Each test calls
 * Make() after any WriteStartFile, so the program object reads that file while it is being built.
 * RecordSettingsTabs installs a hook that only logs tab numbers, so a test can check which tab a
 * command opens without a real settings window.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QPrintDialog>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include "app/MainWindowRows.h"
#include "app/widgets/MainWindow.h"
#include "app/widgets/MainWindowTestEnv.h"
#include "common/PythonJudge.h"
#include "common/WidgetTestApp.h"
#include "components/ButtonsAndEdits.h"
#include "components/ComboBoxes.h"
#include "components/EditsWithButton.h"
#include "components/Panels.h"
#include "settings/widgets/SettingsWindow.h"
#include "settings/widgets/ZorvProgObj.h"
#include "texts/KelmLangTexts.h"

namespace {

// A settings window that only notes the tabs it is opened on.
struct TRecordingWindow : TSettingsWindowHook {
  // Points at a vector owned by the test, which must outlive every ShowDialog call made through
  // this hook.
  std::vector<int32_t>* Tabs;
  void ShowDialog(int32_t ATab) override { Tabs->push_back(ATab); }
  // Reports that no window exists, and the remaining overrides do nothing, so only ShowDialog
  // leaves a trace.
  bool WindowExists() const override { return false; }
  void RefreshWindowValues() override {}
  void RefreshRowControl(int32_t, bool) override {}
  void ResetRowControl(int32_t) override {}
  void ApplyLanguage(int32_t) override {}
};

// Adds the settings-specific helpers to the shared main-window fixture.
class MainWindowSettingsTest : public MainWindowEnvTest {
 protected:
  // Builds the program over the five-font test catalogue; any start file must be written before
  // this so the constructor reads it.
  void Make() { prog = std::make_unique<Tprog>(TestCatalogue(kFive)); }
  TSettingsObj& Settings() { return prog->SP->Settings(); }
  // Moves a recorder pointing at ATabs into the settings object as its window hook, then has the
  // program update its settings commands for the new hook.
  void RecordSettingsTabs(std::vector<int32_t>& ATabs) {
    auto window = std::make_unique<TRecordingWindow>();
    window->Tabs = &ATabs;
    Settings().SetWindowHook(std::move(window));
    prog->UpdateSettingsCommands();
  }

  // The file as python3's configparser reads it: "section.key=value" lines.
  static std::vector<std::string> ReadWithConfigParser(const std::string& APath) {
    // The script reads the path from its first stdin line. Using only '=' as delimiter with
    // interpolation off keeps values such as '%num% | %name%' unchanged, optionxform = str keeps
    // keys case-sensitive, and strict=False tolerates repeated sections or keys.
    const std::string script =
        "import configparser, sys\n"
        "p = configparser.RawConfigParser(delimiters=('=',), comment_prefixes=('#',),\n"
        "                                 strict=False, interpolation=None)\n"
        "p.optionxform = str\n"
        "p.read(sys.stdin.readline().strip(), encoding='utf-8')\n"
        "for s in p.sections():\n"
        "    for k, v in p.items(s):\n"
        "        print(s + '.' + k + '=' + v)\n";
    // The trailing newline ends the line that readline() takes as the path; the printed output
    // comes back split into lines.
    return python_judge::Lines(python_judge::RunPython(script, APath + "\n"));
  }
  static bool Has(const std::vector<std::string>& ALines, const std::string& ALine) {
    return std::find(ALines.begin(), ALines.end(), ALine) != ALines.end();
  }
};

// Only the catalogue and an absent start file are set up, so every value checked here comes from
// the declarations made during construction.
TEST_F(MainWindowSettingsTest, DeclaresTheSixTabsAndRowsBeforeTheStartFileIsRead) {
  Make();
  TSettingsObj& s = Settings();
  ASSERT_EQ(s.CustomTabCount(), 6);
  // Every row index below depends on this count; adding or removing a row shifts the indices
  // checked further down.
  ASSERT_EQ(s.RowCount(), 119);
  EXPECT_EQ(prog->FontListTabIndex(), 1);
  EXPECT_TRUE(s.IsTabDividerAfter(1));
  const std::pair<int32_t, const char*> captions[] = {
      {0, "Font Style Filter"}, {1, "Font List"}, {2, "Export Print"}, {5, "Export HTML"}};
  for (const auto& [tab, caption] : captions) {
    std::string text;
    s.GetTabCaption(text, tab);
    EXPECT_EQ(text, caption);
  }
  EXPECT_EQ(s.Tabs()[5].Section, "export_html");
  // Kinds, keys and defaults as the settings object holds them.
  const TSettingsValueRec& bold = *s.Row(16);
  EXPECT_EQ(bold.Kind, ctCheckBox);
  EXPECT_EQ(bold.Key, "fontvariant_bold");
  EXPECT_EQ(bold.DefaultStr, "0");
  EXPECT_EQ(s.Row(23)->Kind, ctLabelBold);
  EXPECT_EQ(s.Row(36)->Kind, ctLabel);
  EXPECT_EQ(s.Row(37)->Kind, ctEdit);
  EXPECT_EQ(s.Row(37)->Width, -1);
  // The default is derived from the program's subtitle size at start, so it is compared with that
  // value and not with fixed text.
  EXPECT_EQ(s.Row(30)->DefaultStr, std::to_string(prog->SubTitleSizeAtStart()));
  EXPECT_EQ(s.Row(73)->Kind, ctAlignmentVerticalComboBoxTextRight);
  EXPECT_EQ(s.Row(73)->DefaultStr, "top");
  EXPECT_EQ(s.Row(86)->Kind, ctAlignmentComboBoxTextRight);
  EXPECT_EQ(s.Row(92)->Kind, ctFontNameEditTextRight);
  EXPECT_EQ(s.Row(117)->Kind, ctColorEditTextRight);
  EXPECT_TRUE(s.Row(5)->Beside);
  EXPECT_EQ(s.Row(5)->Indent, 460);
  // Built with FormatFixed, so the check follows whatever text FormatFixed gives for 0.1 with one
  // digit.
  EXPECT_EQ(s.Row(41)->DefaultStr, FormatFixed(0.1, 1, false));
  // The settings window is installed: the entries that open it work.
  EXPECT_TRUE(prog->bt_style_filter->isEnabled());
  EXPECT_TRUE(prog->Action("m_fontlist_settings")->isEnabled());
}

TEST_F(MainWindowSettingsTest, AnEditedStartFileChangesTheWindowAtTheNextStart) {
  WriteStartFile(
      "[main]\nexport_format=html\nheader=Hello %name%\nwrite_footer=0\n"
      "initial_dir=/srv/fonts\n"
      "[fontstyle_filter]\nfontclass_serif=0\nfontvariant_bold=1\nfonttype_otf=0\n"
      "[fontlist]\nfontsize_font=30\ncolor_background=#202020\n"
      "[windowsize]\nratio_horizontal=6000\n");
  Make();
  // export_format=html ticks the HTML button and relabels the export button from the print wording
  // to "Save...".
  EXPECT_TRUE(prog->rb_html->isChecked());
  EXPECT_EQ(FromQString(prog->bt_export->text()), "Save...");
  EXPECT_EQ(prog->cb_text_header->TextRaw(), "Hello %name%");
  EXPECT_FALSE(prog->cb_showfooter->isChecked());
  EXPECT_FALSE(prog->FontListBox->ShowSubTitle());
  EXPECT_EQ(prog->InitialDir, "/srv/fonts");
  TFontManager& fm = prog->FontManager();
  EXPECT_FALSE(fm.ShowFontClassSerifFonts());
  // fontvariant_bold=1 adds bold to regular, so each font is listed in two style variants.
  EXPECT_EQ(fm.StyleVariantCount(), 2);
  // fonttype_otf=0 takes OTF out of the type filter string, which then names the remaining types.
  EXPECT_EQ(fm.TypeFilter(), "TTF;TTC;FON;PFM/PFB;?;");
  // Four fonts without the serif one, each regular and bold.
  EXPECT_EQ(Header(), "Fonts (8)");
  EXPECT_EQ(prog->FontListBox->FontSize(), 30);
  EXPECT_EQ(prog->FontListBox->BackgroundColor(), 0x202020u);
  EXPECT_EQ(prog->splitter_fonts_options->Tag, 6000);
  std::string name, text, sub;
  TFontStyles styles = 0;
  // Entry 1 is the first shown font's second variant: DejaVu Sans in bold, with %name% in the
  // header text expanded.
  prog->FontListBox->OnData(prog->FontListBox, name, text, sub, styles, 1);
  EXPECT_EQ(text, "Hello DejaVu Sans");
  EXPECT_EQ(styles, fsBold);
}

// Without a start file the window is 721x735 and centred on the screen's available area; a
// windowsize section with maximized=0 places and sizes it as written.
TEST_F(MainWindowSettingsTest, TheWindowStartsCentredUnlessTheStartFilePlacesIt) {
  Make();
  EXPECT_EQ(prog->size(), QSize(721, 735));
  const QRect area = prog->screen()->availableGeometry();
  EXPECT_EQ(prog->x(), area.left() + (area.width() - 721) / 2);
  // std::max keeps the top from rising above the area when the window is taller than the area.
  EXPECT_EQ(prog->y(), std::max(area.top(), area.top() + (area.height() - 735) / 2));
  prog.reset();
  WriteStartFile("[windowsize]\nmaximized=0\ntop=40\nleft=50\nwidth=600\nheight=500\n");
  Make();
  // The position is read after show(), once the window has been placed.
  prog->show();
  EXPECT_EQ(prog->pos(), QPoint(50, 40));
  EXPECT_EQ(prog->size(), QSize(600, 500));
}

// With autosave=1 closing the window writes its state to the start file, and configparser must
// read each written value back as section.key=value.
TEST_F(MainWindowSettingsTest, AutosaveWritesWhatTheWindowShowsForConfigParser) {
  WriteStartFile("[settings]\nautosave=1\n");
  Make();
  prog->rb_jpg->setChecked(true);
  prog->cb_text_footer->SetTextRaw("%num% | %name%");
  prog->cb_showinstalledfonts->setChecked(false);
  prog->InitialDir = "/home/q/exports";
  prog->splitter_fonts_options->Tag = 4321;
  Settings().Row(16)->ValueStr = "1";  // as the settings window stores a ticked row
  Settings().Row(16)->ValueInt = 1;
  // close() runs the autosave, so the file is read only after it.
  prog->close();
  const std::vector<std::string> lines = ReadWithConfigParser(StartFile());
  for (const char* line :
       {"main.export_format=jpg", "main.footer=%num% | %name%", "main.show_fonts_installed=0",
        "main.initial_dir=/home/q/exports", "windowsize.ratio_horizontal=4321",
        "fontstyle_filter.fontvariant_bold=1", "settings.autosave=1"})
    EXPECT_TRUE(Has(lines, line)) << line;
  EXPECT_EQ(prog->FontListBox->Count(), 0);
  EXPECT_EQ(Header(), "Fonts (0)");
}

// The start file turns off serif, fixed width and TTF, adds italic and picks docx. ResetToDefaults
// on the settings object alone must undo all of that, while the 'dejavu' name filter stays in
// force.
TEST_F(MainWindowSettingsTest, ResetPutsTheCatalogueBackToAllAsTheRowsSay) {
  WriteStartFile("[fontstyle_filter]\nfontclass_serif=0\ncharwidth_fixed=0\nfonttype_ttf=0\n"
                 "fontvariant_italic=1\n[main]\nexport_format=docx\n");
  Make();
  prog->ed_filter->setText("dejavu");
  // ed_filterChange applies the edit's text at once instead of waiting for the typing pause.
  prog->ed_filterChange();
  ASSERT_FALSE(prog->FontManager().ShowFontClassSerifFonts());
  Settings().ResetToDefaults();
  TFontManager& fm = prog->FontManager();
  EXPECT_TRUE(fm.ShowFontClassSerifFonts());
  EXPECT_TRUE(fm.ShowWidthFixedFonts());
  EXPECT_EQ(fm.TypeFilter(), "");
  EXPECT_EQ(fm.StyleVariantCount(), 1);
  EXPECT_TRUE(prog->rb_print->isChecked());
  // The name filter keeps its text while the edit is empty.
  EXPECT_TRUE(prog->ed_filter->text().isEmpty());
  // Only DejaVu fonts remain because the catalogue still holds the 'dejavu' name filter.
  EXPECT_EQ(Entries(), (TStrArray{"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"}));
  EXPECT_EQ(prog->cb_text_header->TextRaw(), "Example Text");
}

// Each call passes the row, its string value and its integer value, in the form the settings
// window would send them.
TEST_F(MainWindowSettingsTest, ChangesInTheSettingsWindowReachTheList) {
  Make();
  TSettingsObj& s = Settings();
  // Raised as the settings window raises them, through the program object.
  s.OnCustomControlChange(6, "0", 0);  // sans serif off
  EXPECT_EQ(Entries(), (TStrArray{"DejaVu Serif"}));
  // The value is stored in the row as well, as the settings window does before raising the change.
  s.Row(19)->ValueStr = "1";
  s.Row(19)->ValueInt = 1;
  s.OnCustomControlChange(19, "1", 1);  // italic
  // Italic adds a second variant to the one font still shown: 1 font x 2 variants = 2 entries.
  EXPECT_EQ(Header(), "Fonts (2)");
  // A change to row 31 sets the list's item spacing to the value passed.
  s.OnCustomControlChange(31, "12", 12);
  EXPECT_EQ(prog->FontListBox->SpacingInItems(), 12);
  s.Row(24)->ValueStr = "1";
  s.Row(24)->ValueInt = 1;
  s.OnCustomControlChange(24, "1", 1);  // every language's pangrams
  EXPECT_EQ(prog->cb_text_header->count(), 29);
}

// The recorder shows that the style filter button opens tab 0 and the font list settings command
// opens tab 1.
TEST_F(MainWindowSettingsTest, TheStyleFilterButtonAndTheListSettingsOpenTheirTabs) {
  Make();
  std::vector<int32_t> tabs;
  RecordSettingsTabs(tabs);
  ASSERT_TRUE(prog->bt_style_filter->isEnabled());
  prog->bt_style_filter->click();
  prog->Action("m_fontlist_settings")->trigger();
  EXPECT_EQ(tabs, (std::vector<int32_t>{0, 1}));
}

// Every dialog shown is rejected and print dialogs are counted. Print is the ticked format, so
// Return on a control that does not take it runs the export, which asks for a print dialog.
TEST_F(MainWindowSettingsTest, ReturnPressesTheFocusedButtonElseTheExportButton) {
  Make();
  std::vector<int32_t> tabs;
  RecordSettingsTabs(tabs);
  int printAsked = 0;
  widget_test::TDialogAnswers answers;
  answers.Answer([&](QDialog& ADialog) {
    printAsked += qobject_cast<QPrintDialog*>(&ADialog) != nullptr;
    ADialog.reject();
  });
  prog->show();
  // Controls that do not take Return: print, the ticked format.
  for (QWidget* w : std::initializer_list<QWidget*>{
           prog->FontListBox, prog->ed_filter, prog->cb_text_header->lineEdit(),
           prog->cb_showheader, prog->rb_print})
    QTest::keyClick(w, Qt::Key_Return);
  // One print dialog for each of the five Return presses.
  EXPECT_EQ(printAsked, 5);
  // Keypad Enter is handled the same as Return.
  QTest::keyClick(prog->FontListBox, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(printAsked, 6);
  // Another key, or Return with Ctrl, does nothing.
  QTest::keyClick(prog->FontListBox, Qt::Key_Return, Qt::ControlModifier);
  QTest::keyClick(prog->FontListBox, Qt::Key_Space);
  EXPECT_EQ(printAsked, 6);
  // A focused button is pressed itself.
  prog->bt_style_filter->setFocus();
  QTest::keyClick(prog->bt_style_filter, Qt::Key_Return);
  // Return on the focused button clicks it, which opens tab 0, and no export runs.
  EXPECT_EQ(tabs, (std::vector<int32_t>{0}));
  EXPECT_EQ(printAsked, 6);
}

TEST_F(MainWindowSettingsTest, TheSendToButtonOpensTheContextMenuWindow) {
  Make();
  // The hook installed by construction is the real settings window, whose services include a
  // callback for the context-menu dialog.
  auto* hook = dynamic_cast<TSettingsWindow*>(Settings().WindowHook());
  ASSERT_NE(hook, nullptr);
  ASSERT_TRUE(hook->Services().ShowContextMenuDialog);
  widget_test::TDialogAnswers answers;
  std::string title;
  answers.Answer([&](QDialog& ADialog) {
    title = ADialog.windowTitle().toStdString();
    // done(0) closes the dialog so the modal call returns.
    ADialog.done(0);
  });
  hook->Services().ShowContextMenuDialog();
  EXPECT_EQ(answers.Shown, 1);
  // The dialog's title must be the language text numbered 761.
  EXPECT_EQ(title, LanguageText(761));
}

// Clicking the style filter button builds the real settings window, which opens on its first page.
// It has the six custom tabs plus a language page and a save page.
TEST_F(MainWindowSettingsTest, TheSettingsMenuOpensTheGeneratedWindowAndItsChangesActAtOnce) {
  Make();
  ASSERT_TRUE(prog->bt_style_filter->isEnabled());
  prog->bt_style_filter->click();
  ASSERT_TRUE(Settings().WindowExists());
  auto* hook = dynamic_cast<TSettingsWindow*>(Settings().WindowHook());
  ASSERT_NE(hook, nullptr);
  TSOWindow* window = hook->Window();
  QStringList pages;
  for (int i = 0; i < window->PageControl->count(); ++i)
    pages << window->PageControl->widget(i)->objectName();
  EXPECT_EQ(pages,
            QStringList({"tab0", "tab1", "tab2", "tab3", "tab4", "tab5", "tab_lang", "tab_save"}));
  EXPECT_EQ(window->PageControl->currentIndex(), 0);
  for (int i = 0; i < window->PageControl->count(); ++i) {
    // Each page's Tag property holds the tab number ShowDialog takes; showing that number must
    // select the page at the same index.
    Settings().ShowDialog(window->PageControl->widget(i)->property("Tag").toInt());
    EXPECT_EQ(window->PageControl->currentIndex(), i);
    widget_test::SaveScreenshot(
        *window, "settings_" + window->PageControl->widget(i)->objectName().toStdString());
  }

  // The background colour row: its colour edit recolours the list at once.
  const int32_t row = main_row::BackgroundColor;
  // The tab that holds the row is shown before the row's control is looked up.
  Settings().ShowDialog(Settings().Row(row)->Tab);
  auto* edit = qobject_cast<TColorEdit*>(Settings().Row(row)->Control);
  ASSERT_NE(edit, nullptr);
  // The colour edit is named 'ce' followed by its row number.
  EXPECT_EQ(edit->objectName(), QString("ce%1").arg(row));
  // Setting a colour stores it in the row as '#RRGGBB' and recolours the list at once, without the
  // window being confirmed.
  edit->SetColorAsTColor(0x202020);
  EXPECT_EQ(Settings().Row(row)->ValueStr, "#202020");
  EXPECT_EQ(prog->FontListBox->BackgroundColor(), 0x202020u);
  // Reset brings the control back with the row.
  Settings().ResetToDefaults();
  // After reset the same edit shows white as hex without '#', and the list follows.
  EXPECT_EQ(edit->ColorAsHexColor(), "FFFFFF");
  EXPECT_EQ(prog->FontListBox->BackgroundColor(), 0xFFFFFFu);
  window->close();
}

}  // namespace
