// The widget side of the settings object: adapters that bind the program's
// check boxes, text combo boxes, collapsible, splitter and mirrored panels to
// settings keys, and the library dialogs that the settings object asks.
#pragma once

#include <QPointer>
#include <cstdint>
#include <string>

#include "components/CollapsiblePanels.h"
#include "components/CollapsibleSplitterPanel.h"
#include "components/ComboBoxes.h"
#include "components/Panels.h"
#include "components/SplitterPanels.h"
#include "components/VirtualListView.h"
#include "filelistview/widgets/KelmFileListViewSpr.h"
#include "settings/KelmSettingsObject.h"

class QCheckBox;

// Type 3: the ticked state.
class TCheckBoxBinding : public TSettingsBoundControl {
 public:
  explicit TCheckBoxBinding(QCheckBox* ACheckBox) : FCheckBox(ACheckBox) {}
  bool Checked() const override;
  void SetChecked(bool AValue) override;

 private:
  // The form owns the box; a box destroyed before the settings is skipped.
  QPointer<QCheckBox> FCheckBox;
};

// Type 6: the raw text, respelled for the language.
class TTextComboBoxBinding : public TSettingsBoundControl {
 public:
  explicit TTextComboBoxBinding(TTextComboBox* ACombo) : FCombo(ACombo) {}
  std::string Text() const override;
  void SetText(const std::string& AValue) override;
  void SetLanguage(int32_t ALanguage) override;

 private:
  QPointer<TTextComboBox> FCombo;
};

// Type 8: the open state, 1 open and 0 collapsed.
class TCollapsiblePanelBinding : public TSettingsBoundControl {
 public:
  explicit TCollapsiblePanelBinding(TCollapsiblePanel* APanel) : FPanel(APanel) {}
  int32_t GetOpenAsInteger() const override;
  void SetOpenAsInteger(int32_t AValue) override;

 private:
  QPointer<TCollapsiblePanel> FPanel;
};

// Types 7 and 9: the splitter's place in ten-thousandths of the panel.
class TSplitterPanelBinding : public TSettingsBoundControl {
 public:
  explicit TSplitterPanelBinding(TSplitterPanelBase* APanel) : FPanel(APanel) {}
  int32_t GetPositionRatioInt() const override;
  void SetPositionRatioInt(int32_t AValue) override;

 private:
  QPointer<TSplitterPanelBase> FPanel;
};

// Type 10: which sides of a collapsible splitter panel are open, as a code.
class TCollapsibleSplitterSidesBinding : public TSettingsBoundControl {
 public:
  explicit TCollapsibleSplitterSidesBinding(TCollapsibleSplitterPanel* APanel) : FPanel(APanel) {}
  int32_t GetOpenSidesCode() const override;
  void SetOpenSidesCode(int32_t AValue) override;

 private:
  QPointer<TCollapsibleSplitterPanel> FPanel;
};

// Type 11: mirrored for right-to-left languages.
class TMirroredPanelBinding : public TSettingsBoundControl {
 public:
  explicit TMirroredPanelBinding(TRawPanel* APanel) : FPanel(APanel) {}
  void ApplyLanguageDirection(int32_t ALanguage) override;

 private:
  QPointer<TRawPanel> FPanel;
};

// Type 12: the rows, without a caption line; reset empties the list.
class TVirtualListViewBinding : public TSettingsBoundControl {
 public:
  explicit TVirtualListViewBinding(TVirtualListView* AList) : FList(AList) {}
  void ResetSettings() override;
  TStrArray2D SaveToStrArray2D(bool AWithID, bool AWithCheck) const override;
  void LoadFromStrArray2D(const TStrArray2D& AGrid, bool AWithID, bool AWithCheck) override;

 private:
  QPointer<TVirtualListView> FList;
};

// Type 1: a file list view's filters, columns and widths under its own keys;
// a language change relabels it (the number is not needed: the texts are loaded).
class TFileListViewBinding : public TSettingsBoundControl {
 public:
  explicit TFileListViewBinding(TFileListViewSpr* AView) : FView(AView) {}
  void SaveSettings(TConfigSaver& ADocument, const std::string& ASection, bool ASaveWindowSize,
                    bool ASkipDefaults) override;
  // Widths keep the program's unit (96 pixels per inch) also at start-up.
  void LoadSettings(TConfigSaver& ADocument, const std::string& ASection, bool ADefaultIfNoKey,
                    bool AFirstLoad) override;
  void ResetSettings() override;
  void SetLanguage(int32_t ALanguage) override;

 private:
  QPointer<TFileListViewSpr> FView;
};

// Each returns the index of the registered control.
int32_t RegisterCheckBox(TSettingsObj& ASettings, QCheckBox* ACheckBox, const std::string& ASection,
                         const std::string& AKey, bool ADefault);
int32_t RegisterTextComboBox(TSettingsObj& ASettings, TTextComboBox* ACombo,
                             const std::string& ASection, const std::string& AKey,
                             const std::string& ADefault);
int32_t RegisterMirroredControl(TSettingsObj& ASettings, TRawPanel* APanel, bool AMirrored);
// Applied at the first showing after a load; a value below 1 is not written.
int32_t RegisterSplitterPanel(TSettingsObj& ASettings, TSplitterPanel* APanel,
                              const std::string& ASection, const std::string& AKey);
// The place (type 9) under ARatioKey and the open sides (type 10, ADefaultSides
// 1 both open) under ASidesKey; returns the index of the first.
int32_t RegisterCollapsibleSplitterPanel(TSettingsObj& ASettings,
                                         TCollapsibleSplitterPanel* APanel,
                                         const std::string& ASection,
                                         const std::string& ARatioKey,
                                         const std::string& ASidesKey, int32_t ADefaultSides);
// Kept with the window geometry; ADefault 1 is open.
int32_t RegisterCollapsiblePanel(TSettingsObj& ASettings, TCollapsiblePanel* APanel,
                                 const std::string& ASection, const std::string& AKey,
                                 int32_t ADefault);
// The rows under ASection/AKey, with or without ID and data and checked state.
int32_t RegisterVirtualListView(TSettingsObj& ASettings, TVirtualListView* AList,
                                const std::string& ASection, const std::string& AKey,
                                bool AWithIDAndData, bool AWithChecked);

// The view's keys in ASection.
int32_t RegisterFileListView(TSettingsObj& ASettings, TFileListViewSpr* AView,
                             const std::string& ASection);

// The library's message, input, save and open dialogs, all through the modal
// seam; the captions of the dialogs come from the settings object's language.
class TSettingsWidgetDialogs : public TSettingsDialogs {
 public:
  explicit TSettingsWidgetDialogs(const TSettingsObj& ASettings) : FSettings(ASettings) {}
  void ShowMessage(const std::string& ACaption, const std::string& AText,
                   TSettingsMessageSymbol ASymbol) override;
  std::string InputText(const std::string& ACaption, const std::string& APrompt,
                        const std::string& AOkText, const std::string& ACancelText,
                        const std::string& ADefault) override;
  std::string InputChoice(const std::string& ACaption, const std::string& APrompt,
                          const std::string& AOkText, const std::string& ACancelText,
                          const std::string& ADefault, const TStrArray& AItems) override;
  // An existing file must be confirmed before it is chosen.
  std::string SaveFileName(const std::string& ATitle, const std::string& AFileName,
                           const std::string& ADefaultExt,
                           const std::string& AFilterCaption) override;
  std::string OpenFileName(const std::string& ATitle, const std::string& ADefaultExt,
                           const std::string& AFilterCaption) override;

 private:
  const TSettingsObj& FSettings;
};

// Gives the settings object the library dialogs.
void InstallSettingsWidgetDialogs(TSettingsObj& ASettings);
