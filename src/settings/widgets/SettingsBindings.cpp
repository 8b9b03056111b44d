/*
 * Connects widgets to TSettingsObj through small binding objects. Each binding holds one widget
 * pointer and forwards reads and writes to it. When that pointer is null, reads return a neutral
 * value and writes do nothing. The Register functions wrap a widget in its binding and hand the
 * binding to the settings object with a control type, section and key. They return the index of
 * the new record. TSettingsWidgetDialogs shows the settings object's messages, prompts and file
 * dialogs through the program's dialog functions, and InstallSettingsWidgetDialogs plugs it in.
 */
#include "settings/widgets/SettingsBindings.h"

#include <QCheckBox>
#include <memory>

#include "foundation/KelmFileExtensions.h"
#include "foundation/widgets/LibraryDialogs.h"
#include "texts/KelmLangTexts.h"
#include "texts/widgets/KelmLanguages.h"
#include "texts/widgets/SaveDialogs.h"

bool TCheckBoxBinding::Checked() const {
  // Reads as unchecked when no check box is bound.
  return FCheckBox && FCheckBox->isChecked();
}

void TCheckBoxBinding::SetChecked(bool AValue) {
  if (FCheckBox) FCheckBox->setChecked(AValue);
}

std::string TTextComboBoxBinding::Text() const {
  return FCombo ? FCombo->TextRaw() : std::string();
}

void TTextComboBoxBinding::SetText(const std::string& AValue) {
  if (FCombo) FCombo->SetTextRaw(AValue);
}

void TTextComboBoxBinding::SetLanguage(int32_t ALanguage) {
  if (FCombo) FCombo->SetLanguage(ALanguage);
}

int32_t TCollapsiblePanelBinding::GetOpenAsInteger() const {
  return FPanel ? FPanel->GetOpenAsInteger() : 0;
}

void TCollapsiblePanelBinding::SetOpenAsInteger(int32_t AValue) {
  if (FPanel) FPanel->SetOpenAsInteger(AValue);
}

int32_t TSplitterPanelBinding::GetPositionRatioInt() const {
  return FPanel ? FPanel->GetPositionRatioInt() : 0;
}

void TSplitterPanelBinding::SetPositionRatioInt(int32_t AValue) {
  if (FPanel) FPanel->SetPositionRatioInt(AValue);
}

int32_t TCollapsibleSplitterSidesBinding::GetOpenSidesCode() const {
  // Returns -1, not 0, when no panel is bound.
  return FPanel ? FPanel->GetOpenSidesCode() : -1;
}

void TCollapsibleSplitterSidesBinding::SetOpenSidesCode(int32_t AValue) {
  if (FPanel) FPanel->SetOpenSidesCode(AValue);
}

void TMirroredPanelBinding::ApplyLanguageDirection(int32_t ALanguage) {
  // The :: prefix calls the free function of that name instead of recursing into this method.
  if (FPanel) ::ApplyLanguageDirection(FPanel, ALanguage);
}

int32_t RegisterCheckBox(TSettingsObj& ASettings, QCheckBox* ACheckBox, const std::string& ASection,
                         const std::string& AKey, bool ADefault) {
  // Returns whatever index the settings object's RegisterCheckBox gives.
  return ASettings.RegisterCheckBox(std::make_unique<TCheckBoxBinding>(ACheckBox), ASection, AKey,
                                    ADefault);
}

int32_t RegisterTextComboBox(TSettingsObj& ASettings, TTextComboBox* ACombo,
                             const std::string& ASection, const std::string& AKey,
                             const std::string& ADefault) {
  return ASettings.RegisterTextComboBox(std::make_unique<TTextComboBoxBinding>(ACombo), ASection,
                                        AKey, ADefault);
}

int32_t RegisterMirroredControl(TSettingsObj& ASettings, TRawPanel* APanel, bool AMirrored) {
  return ASettings.RegisterMirroredControl(std::make_unique<TMirroredPanelBinding>(APanel),
                                           AMirrored);
}

int32_t RegisterSplitterPanel(TSettingsObj& ASettings, TSplitterPanel* APanel,
                              const std::string& ASection, const std::string& AKey) {
  // Registered with default 0 and an empty string, so the ratio has no default of its own here.
  return ASettings.RegisterControl(std::make_unique<TSplitterPanelBinding>(APanel),
                                   sctSplitterPanel, ASection, AKey, 0, "");
}

int32_t RegisterCollapsibleSplitterPanel(TSettingsObj& ASettings,
                                         TCollapsibleSplitterPanel* APanel,
                                         const std::string& ASection,
                                         const std::string& ARatioKey,
                                         const std::string& ASidesKey, int32_t ADefaultSides) {
  // One panel makes two records under separate keys in the same section: the position ratio and
  // the open sides. Only the sides record gets ADefaultSides.
  const int32_t first =
      ASettings.RegisterControl(std::make_unique<TSplitterPanelBinding>(APanel),
                                sctCollapsibleSplitterRatio, ASection, ARatioKey, 0, "");
  ASettings.RegisterControl(std::make_unique<TCollapsibleSplitterSidesBinding>(APanel),
                            sctCollapsibleSplitterSides, ASection, ASidesKey, ADefaultSides, "");
  // Returns only the ratio record's index. The sides record is the one registered right after it.
  return first;
}

int32_t RegisterCollapsiblePanel(TSettingsObj& ASettings, TCollapsiblePanel* APanel,
                                 const std::string& ASection, const std::string& AKey,
                                 int32_t ADefault) {
  return ASettings.RegisterControl(std::make_unique<TCollapsiblePanelBinding>(APanel),
                                   sctCollapsiblePanel, ASection, AKey, ADefault, "");
}

void TVirtualListViewBinding::ResetSettings() {
  // Resetting empties the list.
  if (FList) FList->ClearItems();
}

TStrArray2D TVirtualListViewBinding::SaveToStrArray2D(bool AWithID, bool AWithCheck) const {
  TStrArray2D grid;
  if (FList) FList->SaveToStrArray2D(grid, AWithID, AWithCheck, false);
  // Returns an empty grid when no list is bound.
  return grid;
}

void TVirtualListViewBinding::LoadFromStrArray2D(const TStrArray2D& AGrid, bool AWithID,
                                                 bool AWithCheck) {
  if (FList) FList->LoadFromStrArray2D(AGrid, AWithID, AWithCheck, true);
}

void TFileListViewBinding::SaveSettings(TConfigSaver& ADocument, const std::string& ASection,
                                        bool ASaveWindowSize, bool ASkipDefaults) {
  // The view takes the window-size flag before the section, so the arguments are reordered here.
  if (FView) FView->SaveSettings(ADocument, ASaveWindowSize, ASection, ASkipDefaults);
}

void TFileListViewBinding::LoadSettings(TConfigSaver& ADocument, const std::string& ASection,
                                        bool ADefaultIfNoKey, bool AFirstLoad) {
  if (FView) FView->LoadSettings(ADocument, ASection, ADefaultIfNoKey, AFirstLoad);
}

void TFileListViewBinding::ResetSettings() {
  if (FView) FView->ResetSettings();
}

void TFileListViewBinding::SetLanguage(int32_t /*ALanguage*/) {
  // The language argument is dropped, because the view's SetLanguage takes none.
  if (FView) FView->SetLanguage();
}

int32_t RegisterFileListView(TSettingsObj& ASettings, TFileListViewSpr* AView,
                             const std::string& ASection) {
  // Registered with an empty key; only the section is passed for the view's settings.
  return ASettings.RegisterControl(std::make_unique<TFileListViewBinding>(AView), sctFileListView,
                                   ASection, "", 0, "");
}

int32_t RegisterVirtualListView(TSettingsObj& ASettings, TVirtualListView* AList,
                                const std::string& ASection, const std::string& AKey,
                                bool AWithIDAndData, bool AWithChecked) {
  const int32_t i =
      ASettings.RegisterControl(std::make_unique<TVirtualListViewBinding>(AList),
                                sctVirtualListView, ASection, AKey, 0, "");
  // The returned index serves as the record's position in Controls(). The two flags are set on
  // that record after registration.
  TSettingsControlRec& rec = ASettings.Controls()[static_cast<size_t>(i)];
  rec.Option1 = AWithIDAndData;
  rec.Option2 = AWithChecked;
  return i;
}

void TSettingsWidgetDialogs::ShowMessage(const std::string& ACaption, const std::string& AText,
                                         TSettingsMessageSymbol ASymbol) {
  // Error and warning map to their icons. Any other symbol shows the information icon.
  const TMessageDialogIcon icon = ASymbol == smsError     ? mdiError
                                  : ASymbol == smsWarning ? mdiWarning
                                                          : mdiInformation;
  // The button caption is table entry 191.
  ShowMessageDialog(ACaption, AText, LanguageText(191), icon);
}

std::string TSettingsWidgetDialogs::InputText(const std::string& ACaption,
                                              const std::string& APrompt,
                                              const std::string& AOkText,
                                              const std::string& ACancelText,
                                              const std::string& ADefault) {
  std::string result;
  // The dialog fills result through its first argument, and that string is returned.
  InputTextDialog(result, ACaption, APrompt, AOkText, ACancelText, ADefault);
  return result;
}

std::string TSettingsWidgetDialogs::InputChoice(
    const std::string& ACaption, const std::string& APrompt, const std::string& AOkText,
    const std::string& ACancelText, const std::string& ADefault, const TStrArray& AItems) {
  std::string result;
  InputChoiceDialog(result, ACaption, APrompt, AOkText, ACancelText, ADefault, AItems);
  return result;
}

std::string TSettingsWidgetDialogs::SaveFileName(const std::string& ATitle,
                                                 const std::string& AFileName,
                                                 const std::string& ADefaultExt,
                                                 const std::string& AFilterCaption) {
  // Opens the save dialog in the settings object's current language.
  return ExecuteSaveDialog(AFileName, ADefaultExt, "", true, ATitle, AFilterCaption,
                           FSettings.Language());
}

std::string TSettingsWidgetDialogs::OpenFileName(const std::string& ATitle,
                                                 const std::string& ADefaultExt,
                                                 const std::string& AFilterCaption) {
  // The open dialog's filter is built from the caption and the default extension.
  return ExecuteOpenDialog(ATitle, BuildDialogFilterForExtension(AFilterCaption, ADefaultExt),
                           ADefaultExt, "");
}

void InstallSettingsWidgetDialogs(TSettingsObj& ASettings) {
  // The dialogs object keeps a reference back to ASettings, which takes ownership of it.
  ASettings.SetDialogs(std::make_unique<TSettingsWidgetDialogs>(ASettings));
}
