// The settings store of a program: tabs, typed value rows and bound controls
// are declared once under a section, a key and a default; saving, loading and
// resetting walk these declarations. Plain C++: bound widgets, the settings
// window and the dialogs are reached through small interfaces that the widget
// side installs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/ColorTextUtils.h"
#include "foundation/KelmBasic.h"
#include "foundation/KelmConfig.h"
#include "foundation/KelmTypes.h"
#include "texts/KelmLanguages.h"

class QWidget;

// Row kinds; the numbers are part of the stored behaviour.
enum TSettingsRowKind : int32_t {
  ctLabelBold = 0,
  ctLabel = 1,
  ctHTML = 2,
  ctHTMLSpaceAbove = 3,
  ctCheckBox = 4,
  ctRadioButton = 5,
  ctEdit = 6,
  ctEditTextTop = 7,
  ctEditTextRight = 8,
  ctComboBox = 9,
  ctComboBoxTextTop = 10,
  ctComboBoxTextRight = 11,
  ctButtonMemo = 12,
  ctButtonEvent = 13,
  ctRadioGroup = 14,
  ctRadioGroupItem = 15,
  ctColorEditTextTop = 16,
  ctColorEditTextRight = 17,
  ctFontNameEditTextTop = 18,
  ctFontNameEditTextRight = 19,
  ctCodePageComboBoxTextTop = 20,
  ctCodePageComboBoxTextRight = 21,
  ctFontStyleComboBoxTextRight = 22,
  ctFontStyleComboBoxTextTop = 23,
  ctAlignmentComboBoxTextTop = 24,
  ctAlignmentComboBoxTextRight = 25,
  ctAlignmentVerticalComboBoxTextTop = 26,
  ctAlignmentVerticalComboBoxTextRight = 27,
  ctButtonResetRows = 28,
  ctButtonColumns = 29,
  ctCheckBoxCharSet = 30,
};

// Types of registered controls.
enum TSettingsControlType : int32_t {
  sctContainer = 0,              // a settings container with its own keys
  sctFileListView = 1,           // a file list view with its own keys
  sctSaveSettingsContainer = 2,  // the output-settings container
  sctCheckBox = 3,
  sctRadioButton = 4,
  sctComboBox = 5,
  sctTextComboBox = 6,
  sctSplitterPanel = 7,     // position ratio
  sctCollapsiblePanel = 8,  // open state
  sctCollapsibleSplitterRatio = 9,
  sctCollapsibleSplitterSides = 10,
  sctMirroredPanel = 11,
  sctVirtualListView = 12,
};

// Tab index of the rows on the storage page of the settings window.
inline constexpr int32_t kSettingsStoragePage = 7002;
// Page ids of the fixed pages of the settings window.
inline constexpr int32_t kSettingsCodePagePage = 7000;
inline constexpr int32_t kSettingsLanguagePage = 7001;
inline constexpr int32_t kSettingsSystemIntegrationPage = 7003;

// Location codes of SaveToFile.
inline constexpr int32_t kSettingsLocationProgramFolder = 0;
inline constexpr int32_t kSettingsLocationUserFolder = 1;
inline constexpr int32_t kSettingsLocationPath = 2;

// A settings file above this size is refused unread.
inline constexpr int64_t kMaxSettingsFileSize = 16 * 1024 * 1024;

// Raised when a row is declared with a control ID already in use.
class ESettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A control bound to the settings. Each adapter answers the calls of its
// control type and ignores the rest (the defaults do nothing).
class TSettingsBoundControl {
 public:
  virtual ~TSettingsBoundControl() = default;

  // Types 0, 1, 2: controls that read and write their own keys.
  virtual void SaveSettings(TConfigSaver& /*ADocument*/, const std::string& /*ASection*/,
                            bool /*ASaveWindowSize*/, bool /*ASkipDefaults*/) {}
  virtual void LoadSettings(TConfigSaver& /*ADocument*/, const std::string& /*ASection*/,
                            bool /*ADefaultIfNoKey*/, bool /*AFirstLoad*/) {}
  // Type 0: builds its pages once the start settings were read.
  virtual void Build() {}
  // Type 0: the reference text appended to links that hold AURLPart.
  virtual void SetLinkReference(const std::string& /*AReference*/,
                                const std::string& /*AURLPart*/) {}
  // Back to the defaults: types 0, 1, 2 (their own), 12 (empties the list).
  virtual void ResetSettings() {}
  // Types 0, 1, 2, 6.
  virtual void SetLanguage(int32_t /*ALanguage*/) {}

  // Types 3 and 4: ticked or selected.
  virtual bool Checked() const { return false; }
  virtual void SetChecked(bool /*AValue*/) {}
  // Type 5: the shown text; type 6: the raw text.
  virtual std::string Text() const { return {}; }
  virtual void SetText(const std::string& /*AValue*/) {}

  // Types 7 and 9: position in ten-thousandths.
  virtual int32_t GetPositionRatioInt() const { return 0; }
  virtual void SetPositionRatioInt(int32_t /*AValue*/) {}
  // Type 8: 1 open, 0 collapsed.
  virtual int32_t GetOpenAsInteger() const { return 0; }
  virtual void SetOpenAsInteger(int32_t /*AValue*/) {}
  // Type 10: open-sides code.
  virtual int32_t GetOpenSidesCode() const { return 0; }
  virtual void SetOpenSidesCode(int32_t /*AValue*/) {}

  // Type 11: mirror for a right-to-left language.
  virtual void ApplyLanguageDirection(int32_t /*ALanguage*/) {}

  // Type 12: the rows as a grid, without a caption line.
  virtual TStrArray2D SaveToStrArray2D(bool /*AWithID*/, bool /*AWithCheck*/) const { return {}; }
  virtual void LoadFromStrArray2D(const TStrArray2D& /*AGrid*/, bool /*AWithID*/,
                                  bool /*AWithCheck*/) {}
};

// What needs the settings window. The window's own code installs it; without
// it there is no window, ShowDialog shows nothing and CanShowDialog says so.
class TSettingsWindowHook {
 public:
  virtual ~TSettingsWindowHook() = default;
  // Builds the window on first use and shows it on the page ATab (a tab
  // index or 7000 to 7003), last running SetLanguage with the current language.
  virtual void ShowDialog(int32_t ATab) = 0;
  // Whether the window exists right now.
  virtual bool WindowExists() const = 0;
  // Sets every control of the window from the stored values.
  virtual void RefreshWindowValues() = 0;
  // Sets the control of one row from the row; with AFire runs its change handler.
  virtual void RefreshRowControl(int32_t AID, bool AFire) = 0;
  // After ResetRow: sets the control of the row to the row's default.
  virtual void ResetRowControl(int32_t AID) = 0;
  // The window part of the Language setter: texts, direction and layout of
  // the active page. Called only while the window exists.
  virtual void ApplyLanguage(int32_t ALanguage) = 0;
};

// Symbols of message dialogs.
enum TSettingsMessageSymbol : int32_t { smsInformation, smsWarning, smsError };

// The dialogs the settings object asks; the widget side installs the real
// ones, tests install doubles. Without any, messages are dropped and every
// question counts as cancelled.
class TSettingsDialogs {
 public:
  virtual ~TSettingsDialogs() = default;
  // One OK button.
  virtual void ShowMessage(const std::string& ACaption, const std::string& AText,
                           TSettingsMessageSymbol ASymbol) = 0;
  // NoValueMarker when cancelled.
  virtual std::string InputText(const std::string& ACaption, const std::string& APrompt,
                                const std::string& AOkText, const std::string& ACancelText,
                                const std::string& ADefault) = 0;
  virtual std::string InputChoice(const std::string& ACaption, const std::string& APrompt,
                                  const std::string& AOkText, const std::string& ACancelText,
                                  const std::string& ADefault, const TStrArray& AItems) = 0;
  // The chosen path; the empty text or NoValueMarker when cancelled. The filter offers the
  // files of ADefaultExt under AFilterCaption ("Quendel Settings").
  virtual std::string SaveFileName(const std::string& ATitle, const std::string& AFileName,
                                   const std::string& ADefaultExt,
                                   const std::string& AFilterCaption) = 0;
  virtual std::string OpenFileName(const std::string& ATitle, const std::string& ADefaultExt,
                                   const std::string& AFilterCaption) = 0;
};

struct TSettingsTabRec {
  int32_t ID = 0;      // caption of the page in the settings window
  int32_t TextID = 0;  // caption given by GetTabCaption (the settings menu)
  bool DividerAfter = false;
  std::string Section;
};

struct TSettingsValueRec {
  int32_t Tab = 0;
  int32_t ID = 0;
  std::string ItemValue;  // radio-group member: what its group stores
  int32_t GroupRow = -1;
  bool Stored = false;
  int32_t TextID = 0;
  int32_t PromptTextID = 0;
  int32_t Kind = 0;  // TSettingsRowKind
  int32_t TargetRow = -1;
  QWidget* LinkedObject = nullptr;  // columns button: the list view it configures
  int32_t Indent = 0;
  int32_t Width = 0;
  std::string Key;
  int32_t ValueInt = 0;
  int32_t DefaultInt = 0;
  std::string ValueStr;
  std::string DefaultStr;
  bool Beside = false;
  // Controls the settings window made for the row; the window owns them.
  QWidget* Control = nullptr;
  QWidget* CaptionControl = nullptr;
  TIntArray Members;  // radio group: its member rows
  TStrArray Items;    // combo box: its items
  bool Used = false;
};

struct TSettingsControlRec {
  // Owned by the settings object; the adapter does not own the widget behind it.
  std::unique_ptr<TSettingsBoundControl> Control;
  std::string Section;
  std::string Key;
  int32_t DefaultInt = 0;
  std::string DefaultStr;
  int32_t ControlType = 0;  // TSettingsControlType
  bool Option1 = false;
  bool Option2 = false;
};

struct TSettingsBindingRec {
  TSettingsBoundControl* Control = nullptr;
  int32_t ControlType = 0;
  int32_t Value = 0;
};

using TCodePageChangeNotification = std::function<void(int32_t ANewCodePage, bool AWriteBOM)>;
using TSettingsObjChangeNotification = std::function<void()>;
using TSettingsButtonClickNotification = std::function<void(int32_t AControlID)>;
using TSettingsLoadOrSaveNotification = std::function<void(TConfigSaver& ASettings)>;
class TSettingsObj;
using TSettingsNotifyEvent = std::function<void(TSettingsObj* ASender)>;
using TTabCustomControlChangeNotification =
    std::function<void(int32_t AControlID, const std::string& ANewValue, int32_t ANewValueInt)>;

class TSettingsObj {
 public:
  TSettingsObj();
  ~TSettingsObj();
  TSettingsObj(const TSettingsObj&) = delete;
  TSettingsObj& operator=(const TSettingsObj&) = delete;

  // ---- Identity and options
  std::string ProgName;
  std::string ProgNameDE;
  std::string ProgID;
  std::string ProgVersionAsYYMMDD;
  std::string ProgURLRef;
  std::string ProgWebsiteDE, ProgWebsiteEN, ProgWebsiteES, ProgWebsiteFR;
  TLanguageSet Languages;
  int32_t CodePage = 65001;
  bool CodePageWriteBOM = false;
  bool EnableParameterTray = false;
  bool EnableBatchProcessor = false;
  bool BatchMode = false;
  bool BatchLoadStartSettingsInBatchMode = false;
  bool FileExtensionSettings = true;
  bool TabCodePage = false;
  bool TabLanguage = true;
  bool TabSaveSettings = true;
  bool TabAutoStart = false;
  bool TabContextMenu = false;
  bool TabFileAssociations = false;
  bool TabProgramShortCut = false;
  bool SaveNoDefaultValues = true;
  bool LoadDefaultValueIfNoKey = true;
  int32_t ControlArrangementStartPositionLeft = 12;
  int32_t ControlArrangementStartPositionTop = 16;
  int32_t ControlArrangementSpaceVertical = 12;
  int32_t ControlArrangementSpaceVerticalBetweenControls = 7;
  TColor ColorLinks = 0xB57254;
  bool ProgObjInitialized = false;

  const std::string& ProgFileExtSettings() const { return FProgFileExtSettings; }
  // Also sets StartFileName to "start." + the extension.
  void SetProgFileExtSettings(const std::string& AValue);
  const std::string& StartFileName() const { return FStartFileName; }

  // Lines "extension|description" for the file-association dialog.
  const TStrArray& FileExtensions() const { return FFileExtensions; }
  void SetFileExtensions(const TStrArray& ALines) { FFileExtensions = ALines; }

  int32_t Language() const { return FLanguage; }
  // Refills the text table when the number differs, then relabels and lays
  // out the settings window when it exists.
  void SetLanguage(int32_t ALanguage);

  // These three raise OnSaveSettingsChange when the value changes.
  bool SaveToAppDir() const { return FSaveToAppDir; }
  void SetSaveToAppDir(bool AValue);
  bool SaveWindowSize() const { return FSaveWindowSize; }
  void SetSaveWindowSize(bool AValue);
  bool AutoSaveOnExit() const { return FAutoSaveOnExit; }
  void SetAutoSaveOnExit(bool AValue);

  // ---- Events
  TLanguageChangeNotification OnLanguageChange;
  TCodePageChangeNotification OnCodePageChange;
  TSettingsObjChangeNotification OnSaveSettingsChange;
  TSettingsObjChangeNotification OnProfilesChange;
  TSettingsButtonClickNotification OnButtonClick;
  TSettingsLoadOrSaveNotification OnSaveSettings;
  TSettingsLoadOrSaveNotification OnLoadSettings;
  TSettingsNotifyEvent OnResetSettings;
  TTabCustomControlChangeNotification OnCustomControlChange;

  // ---- Window hook and dialogs (both owned)
  void SetWindowHook(std::unique_ptr<TSettingsWindowHook> AHook);
  TSettingsWindowHook* WindowHook() const { return FWindowHook.get(); }
  bool CanShowDialog() const { return FWindowHook != nullptr; }
  bool WindowExists() const;
  void ShowDialog(int32_t ATab);
  void RefreshWindowValues();
  void RefreshRowControl(int32_t AID, bool AFire);
  void SetDialogs(std::unique_ptr<TSettingsDialogs> ADialogs);
  TSettingsDialogs* Dialogs() const { return FDialogs.get(); }

  // ---- Tabs (an index outside 0 .. CustomTabCount - 1 is ignored)
  int32_t AddTab(int32_t ATextID, const std::string& ASection);
  void SetTabTextID(int32_t ATab, int32_t ATextID);
  void SetTabDividerAfter(int32_t ATab);
  bool IsTabDividerAfter(int32_t ATab) const;
  // AText is left unchanged for an invalid index.
  void GetTabCaption(std::string& AText, int32_t ATab) const;
  int32_t CustomTabCount() const { return static_cast<int32_t>(FTabs.size()); }
  const std::vector<TSettingsTabRec>& Tabs() const { return FTabs; }

  // ---- Rows. AID -1 takes the next index; a used ID raises ESettingsError.
  int32_t AddValue(int32_t ATab, int32_t ATextID, bool AStored, const std::string& AKey,
                   int32_t ADefaultInt, const std::string& ADefaultStr, int32_t AID, bool ABeside,
                   int32_t AIndent, int32_t AWidth);
  // AddValue, then the row's kind: the adders of the kinds without their own
  // (combo boxes, groups, buttons ...) use it and then fill Items, Members ...
  int32_t AddKind(int32_t AKind, int32_t ATab, int32_t ATextID, bool AStored,
                  const std::string& AKey, int32_t ADefaultInt, const std::string& ADefaultStr,
                  int32_t AID = -1, bool ABeside = false, int32_t AIndent = 0, int32_t AWidth = 0);
  int32_t AddLabel(int32_t ATab, int32_t ATextID, bool ABold, bool ABeside = false,
                   int32_t AIndent = 0, int32_t AWidth = 0, int32_t AID = -1);
  int32_t AddCheckBox(int32_t ATab, int32_t ATextID, bool AIsRadio, const std::string& AKey,
                      bool ADefault, int32_t AID = -1, bool ABeside = false, int32_t AIndent = 0);
  int32_t AddEdit(int32_t ATab, int32_t ATextID, bool ATextRight, const std::string& AKey,
                  const std::string& ADefault, int32_t AID = -1, bool ABeside = false,
                  int32_t AIndent = 0, int32_t AWidth = 0);
  int32_t AddPlainEdit(int32_t ATab, const std::string& AKey, const std::string& ADefault,
                       int32_t AID = -1, bool ABeside = false, int32_t AIndent = 0,
                       int32_t AWidth = 0);
  int32_t AddColorEdit(int32_t ATab, int32_t ATextID, bool ATextRight, const std::string& AKey,
                       const std::string& ADefault, int32_t AID = -1, bool ABeside = false,
                       int32_t AIndent = 0, int32_t AWidth = 0);
  int32_t AddFontEdit(int32_t ATab, int32_t ATextID, bool ATextRight, const std::string& AKey,
                      const std::string& ADefault, int32_t AID = -1, bool ABeside = false,
                      int32_t AIndent = 0, int32_t AWidth = 0);
  int32_t AddAlignmentComboBox(int32_t ATab, int32_t ATextID, bool ATextRight,
                               const std::string& AKey, int32_t ADefault, int32_t AID = -1,
                               bool ABeside = false, int32_t AIndent = 0, int32_t AWidth = 0);
  int32_t AddVerticalAlignmentComboBox(int32_t ATab, int32_t ATextID, bool ATextRight,
                                       const std::string& AKey, int32_t ADefault, int32_t AID = -1,
                                       bool ABeside = false, int32_t AIndent = 0,
                                       int32_t AWidth = 0);

  int32_t RowCount() const { return static_cast<int32_t>(FRows.size()); }
  // The rows by ID, free slots included; the window reads and writes them.
  std::vector<TSettingsValueRec>& Rows() { return FRows; }
  const std::vector<TSettingsValueRec>& Rows() const { return FRows; }
  // nullptr for an ID outside the table.
  TSettingsValueRec* Row(int32_t AID);
  const TSettingsValueRec* Row(int32_t AID) const;
  // The ID of the first member of group row AGroupID whose ItemValue equals
  // AText exactly, else ADefault.
  int32_t FindGroupMemberID(int32_t AGroupID, const std::string& AText, int32_t ADefault) const;

  // Typed reads by control ID; ADefault for an ID outside the table.
  std::string GetValueStr(int32_t AID, const std::string& ADefault) const;
  bool GetValueBool(int32_t AID, bool ADefault) const;
  int32_t GetValueInt(int32_t AID, int32_t ADefault) const;
  long double GetValueFloat(int32_t AID, long double ADefault) const;
  TColor GetValueColor(int32_t AID, TColor ADefault) const;
  TAlignment GetValueAlignment(int32_t AID, TAlignment ADefault) const;
  TAlignmentVertical GetValueVerticalAlignment(int32_t AID, TAlignmentVertical ADefault) const;

  void ResetToDefaults();
  void ResetRow(int32_t AID);
  void ResetCodePage();
  std::string GetDisplayProgName() const;

  // ---- Registered controls (the widget side wraps its controls in adapters)
  int32_t RegisterControl(std::unique_ptr<TSettingsBoundControl> AControl, int32_t AControlType,
                          const std::string& ASection, const std::string& AKey, int32_t ADefaultInt,
                          const std::string& ADefaultStr);
  int32_t RegisterCheckBox(std::unique_ptr<TSettingsBoundControl> ACheckBox,
                           const std::string& ASection, const std::string& AKey, bool ADefault);
  int32_t RegisterTextComboBox(std::unique_ptr<TSettingsBoundControl> ACombo,
                               const std::string& ASection, const std::string& AKey,
                               const std::string& ADefault);
  int32_t RegisterMirroredControl(std::unique_ptr<TSettingsBoundControl> APanel, bool AMirrored);
  std::vector<TSettingsControlRec>& Controls() { return FControls; }
  const std::vector<TSettingsControlRec>& Controls() const { return FControls; }
  void ApplyLanguageToControls(int32_t ALanguage);
  // Both reach every settings container (type 0) in registration order.
  void SetContainerLinkReference(const std::string& AReference, const std::string& AURLPart);
  void BuildContainers();

  // ---- Files
  bool SaveToFile(int32_t ALocation, const std::string& AFileName, bool AShowMessage);
  bool LoadFromFile(const std::string& AFileName, bool AShowMessage);
  bool LoadStartSettings();
  void SaveOnExit();
  bool FirstShow();
  bool SavePanelSizes(TConfigSaver& ADocument);
  bool LoadPanelSizes(TConfigSaver& ADocument);
  void ApplyPendingPanelSizes();
  int32_t AddPendingPanelSize(TSettingsBoundControl* AControl, int32_t AControlType,
                              int32_t AValue);
  const std::vector<TSettingsBindingRec>& PendingPanelSizes() const { return FPending; }

  // Full paths, sorted; the start file is never listed.
  TStrArray GetProfileFiles(bool AProgramFolder, bool AUserFolder) const;
  // Names without folder and extension, sorted, each once.
  TStrArray GetProfiles(bool AProgramFolder, bool AUserFolder) const;

  // ---- The storage and language pages' operations
  // AButtonName: "bt_save_save_start", "bt_save_save_profile", "bt_save_save_file".
  void SaveButtonClick(const std::string& AButtonName);
  // AButtonName: "bt_save_load_start", "bt_save_load_profile", "bt_save_load_file".
  void LoadButtonClick(const std::string& AButtonName);
  // Saves the settings under a profile name; a name that is empty, "." or
  // "..", or holds "/" or "\", is refused with a message. True when written.
  bool SaveProfile(const std::string& AName);
  void DeleteSettings();
  void WriteLanguageFile();
  // Location code for the storage page and saving on exit.
  int32_t StorageLocation() const {
    return FSaveToAppDir ? kSettingsLocationProgramFolder : kSettingsLocationUserFolder;
  }

 private:
  void ShowMessage(int32_t ACaptionEntry, const std::string& AText,
                   TSettingsMessageSymbol ASymbol) const;
  void SaveControls(TConfigSaver& ADocument) const;
  void SaveRows(TConfigSaver& ADocument, int32_t ATab, const std::string& ASection) const;
  void LoadControls(TConfigSaver& ADocument, bool AFirstLoad);
  void LoadRows(const TConfigSaver& ADocument, int32_t ATab, const std::string& ASection);
  // True when a file was read. False with AFound set: a file of that name was
  // found and could not be read (APath names it); without: none was found.
  bool ReadSettingsFile(TConfigSaver& ADocument, const std::string& AFileName, bool& AFound,
                        std::string& APath) const;
  // "Prog Settings": the caption of the settings files in the file dialogs.
  std::string FileDialogCaption() const;

  std::string FProgFileExtSettings = "cfg";
  std::string FStartFileName = "start.cfg";
  TStrArray FFileExtensions;
  int32_t FLanguage = 0;
  bool FSaveToAppDir = false;
  bool FSaveWindowSize = true;
  bool FAutoSaveOnExit = false;

  std::vector<TSettingsTabRec> FTabs;
  std::vector<TSettingsValueRec> FRows;
  std::vector<TSettingsControlRec> FControls;
  std::vector<TSettingsBindingRec> FPending;
  std::unique_ptr<TSettingsWindowHook> FWindowHook;
  std::unique_ptr<TSettingsDialogs> FDialogs;
};
