// The main window's side of the settings: declaring the rows, reading them by
// index, and the handlers the program object raises.
#include <QCheckBox>
#include <QRadioButton>
#include <QDir>

#include "app/MainWindowLogic.h"
#include "app/MainWindowRows.h"
#include "app/widgets/FontFilesWindow.h"
#include "app/widgets/FontTester.h"
#include "app/widgets/MainWindow.h"
#include "components/ButtonsAndEdits.h"
#include "components/Panels.h"
#include "foundation/KelmConfig.h"
#include "foundation/QStringConv.h"

bool Tprog::ValueBool(int32_t, bool ADefault) const { return ADefault; }
int32_t Tprog::ValueInt(int32_t, int32_t ADefault) const { return ADefault; }
TColor Tprog::ValueColor(int32_t, TColor ADefault) const { return ADefault; }
int32_t Tprog::CurrentLanguage() const { return 0; }
void Tprog::ShowSettingsTab(int32_t) {}
void Tprog::DeclareSettings() {}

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

void Tprog::SPSettingsSave(TConfigSaver& ASettings) {
  for (const TOutputFormat& format : OutputFormats())
    if (FormatButton(format.Control)->isChecked())
      ASettings.WriteString("main", "export_format", format.Word);
  ASettings.WriteString("main", "initial_dir", InitialDir);
}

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
  RefreshFontListItemCount();
  if (FFontFiles) FFontFiles->ResetSettings();
  ChangeFormat();
}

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
    case VariantRegular: case VariantBold: case VariantItalic: case VariantBoldItalic:
      ApplyStyleVariants();
      break;
    case TypeOTF: case TypePFM: case TypeTTF: case TypeOthers: case TypeTTC: case TypeFON:
      fm.SetFileTypeFilter(ValueBool(TypeOTF, true), ValueBool(TypeTTF, true),
                           ValueBool(TypeTTC, true), ValueBool(TypeFON, true),
                           ValueBool(TypePFM, true), ValueBool(TypeOthers, true));
      break;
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
  if (ASettings.TryReadInteger(APreferredSection, "ratio_horizontal", ratio))
    splitter_fonts_options->Tag = ratio;
}

void Tprog::SPWindowSizeSave(const std::string& APreferredSection, TConfigSaver& ASettings) {
  ASettings.WriteInteger(APreferredSection, "ratio_horizontal", splitter_fonts_options->Tag);
}

void Tprog::SPLanguageChange(int32_t ANewLanguage) {
  ApplyLanguage(ANewLanguage);
  if (FFontFiles) FFontFiles->ApplyLanguage(ANewLanguage);
  if (FTester) FTester->ApplyLanguage(ANewLanguage);
}
