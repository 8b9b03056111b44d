// The main window's side of the settings: declaring the rows, reading them by
// index, and the handlers the program object raises.
#include <QCheckBox>
#include <QRadioButton>
#include <QCoreApplication>
#include <QDir>

#include "app/MainWindowLogic.h"
#include "app/ProgramTexts.h"
#include "app/MainWindowRows.h"
#include "app/widgets/FontFilesWindow.h"
#include "app/widgets/FontTester.h"
#include "app/widgets/MainWindow.h"
#include "components/ButtonsAndEdits.h"
#include "components/EditsWithButton.h"
#include "components/Panels.h"
#include "foundation/KelmConfig.h"
#include "foundation/QStringConv.h"
#include "fonts/widgets/KelmFontSelectDialogSpr.h"
#include "settings/ProgText.h"
#include "settings/dialogs/KelmSystemIntegrationDialogsSpr.h"
#include "settings/widgets/SettingsWindow.h"
#include "settings/widgets/ZorvProgObj.h"

namespace {

// A caption entry as the façade takes it: the program's texts by their own number.
template <typename F>
auto WithCaption(int32_t AEntry, F ACall) {
  // An entry at or above ProgramTextBase names one of the program's own texts and reaches ACall as
  // ProgText(AEntry - ProgramTextBase), so ProgramTextBase + 5 arrives as ProgText(5). A lower
  // entry is passed on as a uint16_t language entry, so ACall must accept both types, which the
  // generic lambdas at the call sites do.
  if (AEntry >= ProgramTextBase) return ACall(ProgText(AEntry - ProgramTextBase));
  return ACall(static_cast<uint16_t>(AEntry));
}

}  // namespace

// Sets up SP and all its callbacks. The font-pick hook is installed before SP exists, and SP must
// exist before the settings window can be reached through it below. DeclareSettings,
// UpdateSettingsCommands and every Value* reader dereference SP, so they need this to have run
// first.
void Tprog::CreateProgramObject() {
  // The font-name edits of the settings window open the program's font picker.
  SetFontPickHook([](const std::string& AInitial, bool ARightToLeft) -> std::optional<std::string> {
    TFontSelectDialogSpr picker(true);
    picker.InitialFont = AInitial;
    picker.BiDiMode = ARightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    // A cancelled picker returns std::nullopt; after acceptance the dialog's InitialFont holds the
    // result and is returned.
    if (!picker.Execute()) return std::nullopt;
    return picker.InitialFont;
  });
  SP = new TZorvProgObj(this);
  SP->setObjectName("SP");
  // The settings window's "Send To" button opens the context-menu window.
  if (auto* window = dynamic_cast<TSettingsWindow*>(SP->Settings().WindowHook())) {
    window->Services().ShowContextMenuDialog = [this] {
      const std::string target = FromQString(QCoreApplication::applicationFilePath());
      ShowSystemIntegrationContextMenuDialog(SP->ProgName(), SP->ProgName(), SP->ProgName(),
                                             target);
    };
  }
  SP->ProgID = "QN";
  SP->SetProgName("Quendel");
  SP->ProgNameDE = "Quendel";
  SP->ProgYear = "2007";
  SP->SetProgFileExtSettings("qns");
  // Each offered language is added to one set, which SetLanguages takes in a single call.
  TLanguageSet languages;
  for (TLanguages language : {langEN, langDE, langDA, langES, langFR, langIT, langNL, langPL,
                              langPTBR, langRU, langSR, langAR, langJA, langZHSIMP})
    languages.Include(language);
  SP->SetLanguages(languages);
  SP->BatchMode = false;
  SP->BatchLoadStartSettingsInBatchMode = false;
  SP->SettingsTabContextMenu = true;
  SP->SettingsTabAutoStart = true;
  SP->ProgWebsites = {"de.orvello.example/quendel", "www.orvello.example/quendel",
                      "es.orvello.example/quendel", "fr.orvello.example/quendel"};
  // The pictures are built into the library; a static library must ask for them.
  Q_INIT_RESOURCE(app_pictures);
  SP->ImgSplashScreenEN = QImage(QStringLiteral(":/pictures/splash_en.png"));
  SP->ImgSplashScreenDE = QImage(QStringLiteral(":/pictures/splash_de.png"));
  SP->ImgHeaderEN = QImage(QStringLiteral(":/pictures/header_en.png"));
  SP->ImgHeaderDE = QImage(QStringLiteral(":/pictures/header_de.png"));
  // Each callback only forwards to the matching SP* method of this window, so SP raises them and
  // the logic lives in those methods.
  SP->OnLanguageChange = [this](int32_t ALanguage) { SPLanguageChange(ALanguage); };
  SP->OnSettingsCustomInputChange = [this](int32_t AID, const std::string& AValue,
                                           int32_t AValueInt) {
    SPSettingsCustomInputChange(AID, AValue, AValueInt);
  };
  SP->OnSettingsSave = [this](TConfigSaver& ASettings) { SPSettingsSave(ASettings); };
  SP->OnSettingsLoad = [this](TConfigSaver& ASettings) { SPSettingsLoad(ASettings); };
  SP->OnSettingsReset = [this]() { SPSettingsReset(); };
  SP->OnWindowSizeSave = [this](const std::string& ASection, TConfigSaver& ASettings) {
    SPWindowSizeSave(ASection, ASettings);
  };
  SP->OnWindowSizeLoad = [this](const std::string& ASection, TConfigSaver& ASettings) {
    SPWindowSizeLoad(ASection, ASettings);
  };
}

// Other files reach settings rows through these readers. For example, OutputCommands reads
// ValueInt(40, 16) for the printed sample size.
bool Tprog::ValueBool(int32_t AIndex, bool ADefault) const {
  return SP->GetValueBool(AIndex, ADefault);
}
int32_t Tprog::ValueInt(int32_t AIndex, int32_t ADefault) const {
  return SP->GetValueInt(AIndex, ADefault);
}
TColor Tprog::ValueColor(int32_t AIndex, TColor ADefault) const {
  return SP->GetValueColor(AIndex, ADefault);
}
double Tprog::ValueFloat(int32_t AIndex, double ADefault) const {
  // The cast makes the result a double whatever GetValueFloat returns, so ReadNumberRow can assign
  // it to double fields.
  return static_cast<double>(SP->GetValueFloat(AIndex, ADefault));
}
std::string Tprog::ValueStr(int32_t AIndex, const std::string& ADefault) const {
  return SP->GetValueStr(AIndex, ADefault);
}
int32_t Tprog::CurrentLanguage() const { return SP->Language(); }

// CanShowSettings is checked here too, so a call made while no settings window exists does
// nothing, whatever state the entries are in.
void Tprog::ShowSettingsTab(int32_t ATab) {
  if (SP->CanShowSettings()) SP->ShowSettings(ATab);
}

// The style-filter button and the font-list settings entry both follow CanShowSettings; call this
// again once the program gains a settings window.
void Tprog::UpdateSettingsCommands() {
  const bool window = SP->CanShowSettings();
  bt_style_filter->setEnabled(window);
  Action("m_fontlist_settings")->setEnabled(window);
}

// The seven main-panel controls are bound to keys in section main with their defaults. After that,
// the tab rows from MainSettingsRows are added tab by tab; the indices given here are the ones the
// Value* readers and the custom-input handler later use.
void Tprog::DeclareSettings() {
  SP->RegisterCheckBox(cb_showinstalledfonts, "main", "show_fonts_installed", true);
  SP->RegisterCheckBox(cb_showfontsfromfiles, "main", "show_fonts_files", false);
  SP->RegisterTextComboBox(cb_text_header, "main", "header", "Example Text");
  SP->RegisterTextComboBox(cb_text_footer, "main", "footer", "%name%");
  SP->RegisterCheckBox(cb_showheader, "main", "write_header", true);
  SP->RegisterCheckBox(cb_showfooter, "main", "write_footer", true);
  SP->RegisterCheckBox(cb_openfileaftercreation, "main", "open_after_creation", true);

  // Whatever FSubTitleSize holds at this point goes into the rows, so the start-up subtitle size
  // must be found before this runs.
  const std::vector<TMainSettingsRow> rows = MainSettingsRows(FSubTitleSize);
  const std::vector<TMainSettingsTab>& tabs = MainSettingsTabs();
  // One iterator runs through the rows of all tabs. The inner loop takes rows only while their Tab
  // equals t, so rows must come grouped by tab in ascending order.
  auto row = rows.begin();
  for (size_t t = 0; t < tabs.size(); ++t) {
    const TMainSettingsTab& tab = tabs[t];
    const int32_t index =
        WithCaption(tab.TextID, [&](auto AText) { return SP->AddTab(AText, tab.Section); });
    // A tab with a CaptionID at or above ProgramTextBase gets that program text as its text ID; a
    // negative CaptionID sets none.
    if (tab.CaptionID >= 0) SP->SetTabTextID(index, ProgText(tab.CaptionID - ProgramTextBase));
    // The font-list tab's index is kept for FontListTabIndex, and a divider is placed after that
    // tab.
    if (static_cast<int32_t>(t) == FontListTab) {
      FFontListTabIndex = index;
      SP->SetTabDividerAfter(index);
    }
    for (; row != rows.end() && row->Tab == static_cast<int32_t>(t); ++row) {
      const TMainSettingsRow& r = *row;
      const bool beside = r.Indent != 0;
      // The colour, font and alignment kinds take TextID directly as a language entry, without
      // WithCaption, so their TextID must stay below ProgramTextBase and within uint16_t.
      const uint16_t entry = static_cast<uint16_t>(r.TextID);
      switch (r.Kind) {
        case TMainRowKind::LabelBold:
        case TMainRowKind::Label:
          WithCaption(r.TextID, [&](auto AText) {
            SP->AddLabel(index, AText, r.Kind == TMainRowKind::LabelBold, beside, r.Indent,
                         r.Width);
            return 0;
          });
          break;
        case TMainRowKind::CheckBox:
          WithCaption(r.TextID, [&](auto AText) {
            // A checkbox row starts checked only when its Default text is exactly "1"; any other
            // text leaves it unchecked.
            return SP->AddCheckBox(index, AText, false, r.Key, r.Default == "1", r.Index, beside,
                                   r.Indent);
          });
          break;
        case TMainRowKind::Edit:
          WithCaption(r.TextID, [&](auto AText) {
            return SP->AddEdit(index, AText, true, r.Key, r.Default, r.Index, beside, r.Indent,
                               r.Width);
          });
          break;
        case TMainRowKind::PlainEdit:
          SP->AddPlainEdit(index, r.Key, r.Default, r.Index, beside, r.Indent, r.Width);
          break;
        case TMainRowKind::ColorEdit:
          SP->AddColorEdit(index, entry, true, r.Key, r.Default, r.Index, beside, r.Indent,
                           r.Width);
          break;
        case TMainRowKind::FontEdit:
          SP->AddFontEdit(index, entry, true, r.Key, r.Default, r.Index, beside, r.Indent,
                          r.Width);
          break;
        // Alignment rows always start at item 0, whatever r.Default holds.
        case TMainRowKind::Alignment:  // "left"
          SP->AddAlignmentComboBox(index, entry, true, r.Key, 0, r.Index, beside, r.Indent,
                                   r.Width);
          break;
        case TMainRowKind::VerticalAlignment:  // "top"
          // Here TextID is always turned into a program text, so a vertical-alignment row needs a
          // TextID at or above ProgramTextBase.
          SP->AddVerticalAlignmentComboBox(index, ProgText(r.TextID - ProgramTextBase), true,
                                           r.Key, 0, r.Index, beside, r.Indent, r.Width);
          break;
      }
    }
  }
}

// The fallbacks apply only while SP has no value for a row: black text at 16 on white, grey
// subtitles at the start-up subtitle size, 8 between items and 4 within them.
void Tprog::ApplyFontListAppearance() {
  FontListBox->SetFontColor(ValueColor(main_row::FontColor, 0x000000));
  FontListBox->SetFontSize(ValueInt(main_row::FontSize, 16));
  FontListBox->SetSpacingBetweenItems(ValueInt(main_row::SpacingBetween, 8));
  FontListBox->SetSpacingInItems(ValueInt(main_row::SpacingInner, 4));
  FontListBox->SetSubTitleFontColor(ValueColor(main_row::SubTitleFontColor, 0x808080));
  FontListBox->SetSubTitleFontSize(ValueInt(main_row::SubTitleFontSize, FSubTitleSize));
  FontListBox->SetBackgroundColor(ValueColor(main_row::BackgroundColor, 0xFFFFFF));
}

void Tprog::ApplyStyleVariants() {
  FFontManager->SetStyleVariants(
      ValueBool(main_row::VariantRegular, true), ValueBool(main_row::VariantBold, false),
      ValueBool(main_row::VariantItalic, false), ValueBool(main_row::VariantBoldItalic, false));
}

void Tprog::ApplyClassAndTypeFilters() {
  using namespace main_row;
  FFontManager->SetClassFilter(ValueBool(FontClassSerif, true), ValueBool(FontClassSansSerif, true),
                               ValueBool(FontClassOther, true), ValueBool(FontWidthThin, true),
                               ValueBool(FontWidthAverage, true), ValueBool(FontWidthThick, true),
                               ValueBool(CharWidthFixed, true), ValueBool(CharWidthVariable, true));
  FFontManager->SetFileTypeFilter(ValueBool(TypeOTF, true), ValueBool(TypeTTF, true),
                                  ValueBool(TypeTTC, true), ValueBool(TypeFON, true),
                                  ValueBool(TypePFM, true), ValueBool(TypeOthers, true));
}

// With no export_format stored, the word "print" is looked up. A word that matches no format
// leaves the radio buttons as they are. The catalogue's switches are set inside one
// BeginUpdate/EndUpdate pair before the list is refreshed and the format applied.
void Tprog::SPSettingsLoad(TConfigSaver& ASettings) {
  InitialDir = ASettings.ReadString("main", "initial_dir", InitialDir);
  if (const TOutputFormat* format =
          OutputFormatFromWord(ASettings.ReadString("main", "export_format", "print")))
    FormatButton(format->Control)->setChecked(true);
  FFontManager->BeginUpdate();
  ApplyStyleVariants();
  ApplyClassAndTypeFilters();
  FFontManager->EndUpdate();
  RefreshFontList();
  ChangeFormat();
}

// Only the word of a checked format button is written; with no button checked, no export_format is
// written.
void Tprog::SPSettingsSave(TConfigSaver& ASettings) {
  for (const TOutputFormat& format : OutputFormats())
    if (FormatButton(format.Control)->isChecked())
      ASettings.WriteString("main", "export_format", format.Word);
  ASettings.WriteString("main", "initial_dir", InitialDir);
}

// Puts the panel back to its defaults. The start directory becomes the process's current
// directory, print is selected, and the list's colours and spacing get fixed values, while the two
// font sizes take their rows with the list's present size as fallback.
void Tprog::SPSettingsReset() {
  InitialDir = FromQString(QDir::currentPath());
  ed_filter->clear();  // by code: the catalogue keeps its filter until the user types
  rb_print->setChecked(true);
  FontListBox->SetFontColor(0x000000);
  FontListBox->SetFontSize(ValueInt(main_row::FontSize, FontListBox->FontSize()));
  FontListBox->SetSpacingBetweenItems(8);
  FontListBox->SetSpacingInItems(4);
  FontListBox->SetSubTitleFontColor(0x808080);
  FontListBox->SetSubTitleFontSize(ValueInt(main_row::SubTitleFontSize, FontListBox->SubTitleFontSize()));
  FontListBox->SetBackgroundColor(0xFFFFFF);
  // The rows now say "all": the catalogue's switches follow them, as after a load.
  FFontManager->BeginUpdate();
  ApplyStyleVariants();
  ApplyClassAndTypeFilters();
  FFontManager->EndUpdate();
  // Only the item count is refreshed here, whereas a load calls RefreshFontList.
  RefreshFontListItemCount();
  if (FFontFiles) FFontFiles->ResetSettings();
  ChangeFormat();
}

// For a boolean control, ANewValueInt 1 means on and anything else off. The filter cases break out
// of the switch to recount the list. The pangram and appearance cases return, since they set no
// catalogue filter. An unknown ID does nothing.
void Tprog::SPSettingsCustomInputChange(int32_t AControlID, const std::string&,
                                        int32_t ANewValueInt) {
  using namespace main_row;
  const bool on = ANewValueInt == 1;
  TFontManager& fm = *FFontManager;
  switch (AControlID) {
    case FontClassSerif: fm.SetShowFontClassSerifFonts(on); break;
    case FontWidthThin: fm.SetShowFontWidthThinFonts(on); break;
    case CharWidthFixed: fm.SetShowWidthFixedFonts(on); break;
    case FontClassSansSerif: fm.SetShowFontClassSansSerifFonts(on); break;
    case FontWidthAverage: fm.SetShowFontWidthAverageFonts(on); break;
    case CharWidthVariable: fm.SetShowWidthVariableFonts(on); break;
    case FontClassOther: fm.SetShowFontClassOtherFonts(on); break;
    case FontWidthThick: fm.SetShowFontWidthThickFonts(on); break;
    // The four style rows are read again together, because SetStyleVariants takes all four at
    // once.
    case VariantRegular: case VariantBold: case VariantItalic: case VariantBoldItalic:
      ApplyStyleVariants();
      break;
    case TypeOTF: case TypePFM: case TypeTTF: case TypeOthers: case TypeTTC: case TypeFON:
      // All six file-type rows are read again, not just the changed one, because SetFileTypeFilter
      // sets all six together.
      fm.SetFileTypeFilter(ValueBool(TypeOTF, true), ValueBool(TypeTTF, true),
                           ValueBool(TypeTTC, true), ValueBool(TypeFON, true),
                           ValueBool(TypePFM, true), ValueBool(TypeOthers, true));
      break;
    // The pangram row is applied through ApplyLanguage with the language already in use.
    case PangramsAll: ApplyLanguage(CurrentLanguage()); return;
    case FontSize: FontListBox->SetFontSize(ANewValueInt); return;
    case SpacingBetween: FontListBox->SetSpacingBetweenItems(ANewValueInt); return;
    case FontColor: FontListBox->SetFontColor(static_cast<TColor>(ANewValueInt)); return;
    case SubTitleFontSize: FontListBox->SetSubTitleFontSize(ANewValueInt); return;
    case SpacingInner: FontListBox->SetSpacingInItems(ANewValueInt); return;
    case SubTitleFontColor: FontListBox->SetSubTitleFontColor(static_cast<TColor>(ANewValueInt)); return;
    case BackgroundColor: FontListBox->SetBackgroundColor(static_cast<TColor>(ANewValueInt)); return;
    default: return;
  }
  RefreshFontListItemCount();
}

void Tprog::SPWindowSizeLoad(const std::string& APreferredSection, TConfigSaver& ASettings) {
  int32_t ratio = 0;
  // The ratio reaches the splitter's Tag only when the section has the key, so a missing key keeps
  // the present Tag.
  if (ASettings.TryReadInteger(APreferredSection, "ratio_horizontal", ratio))
    splitter_fonts_options->Tag = ratio;
}

void Tprog::SPWindowSizeSave(const std::string& APreferredSection, TConfigSaver& ASettings) {
  ASettings.WriteInteger(APreferredSection, "ratio_horizontal", splitter_fonts_options->Tag);
}

void Tprog::SPLanguageChange(int32_t ANewLanguage) {
  ApplyLanguage(ANewLanguage);
  // The other two windows are told only once they have been set through SetFontFilesWindow or
  // SetFontTester.
  if (FFontFiles) FFontFiles->ApplyLanguage(ANewLanguage);
  if (FTester) FTester->ApplyLanguage(ANewLanguage);
}
