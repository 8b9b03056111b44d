// The program object on the main window: the program's identity, its start-up
// (command line, single instance, language, start settings, splash screen,
// standard menus, tray icon, window size), the relay of the settings object's
// events, and the façade through which the window declares and reads its
// settings.
#pragma once

#include <QImage>
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ColorTextUtils.h"
#include "foundation/KelmArrayObjects.h"
#include "foundation/KelmBasic.h"
#include "foundation/KelmConfig.h"
#include "foundation/KelmTypes.h"
#include "settings/KelmSettingsObject.h"
#include "settings/ProgCommandLine.h"
#include "settings/ProgText.h"
#include "settings/ProgWebLinks.h"
#include "settings/WindowPlacement.h"
#include "settings/widgets/ProgObjServices.h"
#include "texts/KelmLanguages.h"

class QAction;
class QCheckBox;
class QMenu;
class QMenuBar;
class QSystemTrayIcon;
class QWidget;
class TRawPanel;
class TTextComboBox;

// Tags of the menu items that open fixed pages.
inline constexpr int32_t kInfoPageIntroduction = 5000;
inline constexpr int32_t kInfoPageBugs = 5001;
inline constexpr int32_t kInfoPageSoftware = 5002;
inline constexpr int32_t kInfoPageIndividual = 5003;
inline constexpr int32_t kInfoPageAbout = 5005;

class TZorvProgObj : public QObject {
  Q_OBJECT

 public:
  // Events; each is raised only when assigned.
  using TOpenFilesNotification =
      std::function<void(const TStrArray& AFiles, const TStrArray& AFolders)>;
  using TBatchProcessProc =
      std::function<void(const TStrArray& AFiles, const TStrArray& AFolders,
                         const TStrArray& AParameters, TKeyValueArrayObj& AKeyValues)>;
  using TNewInstanceProc = std::function<void(const TStrArray& AParams, bool ABatchProcess)>;
  using TLanguageChange = std::function<void(int32_t ANewLanguage)>;
  using TCodePageChange = std::function<void(int32_t ANewCodePage, bool AWriteBOM)>;
  using TCustomInputChange =
      std::function<void(int32_t AControlID, const std::string& ANewValue, int32_t ANewValueInt)>;
  using TSettingsLoadOrSave = std::function<void(TConfigSaver& ASettings)>;
  using TButtonClick = std::function<void(int32_t AControlID)>;
  using TWindowSizeLoadOrSave =
      std::function<void(const std::string& APreferredSection, TConfigSaver& ASettings)>;

  // AOwnerForm is the main window (or none) and owns the object as a Qt child.
  // Creates the settings object and the info dialog, connects the relay and
  // fills the text table for English.
  explicit TZorvProgObj(QWidget* AOwnerForm);
  ~TZorvProgObj() override;
  TZorvProgObj(const TZorvProgObj&) = delete;
  TZorvProgObj& operator=(const TZorvProgObj&) = delete;

  // ---- Identity and options (set before Init)
  std::string ProgID = "XX";
  std::string ProgNameDE;
  TProgWebsites ProgWebsites;  // the program's page per language, without scheme
  std::string ProgYear = "2008";
  bool ShowWarningIfAppIsNotExtracted = true;
  bool SplashScreenAutoShow = true;
  int32_t SplashScreenDuration = 2500;
  QImage ImgSplashScreenEN, ImgSplashScreenDE, ImgHeaderEN, ImgHeaderDE;
  TColor ColorLinks = 0xB57254;
  bool AllowMultipleInstances = true;
  bool EnableParameterHide = false;
  bool EnableBatchProcessor = false;
  bool EnableAutoMaximizeIfProgIsTooBigForScreen = true;
  bool BatchMode = false;
  bool BatchLoadStartSettingsInBatchMode = false;
  bool InstanceWillBeClosed = false;
  bool MenuSettings = true;
  bool MenuSettingsShowReset = true;
  bool MenuSoftware = true;
  bool MenuInfo = true;
  bool TrayMinimizeToTrayIcon = false;
  bool TrayCloseToTrayIcon = false;
  bool TrayIconAlwaysVisible = false;
  // The system-integration pages; Init turns all four off (not offered here).
  bool SettingsTabFileAssociations = true;
  bool SettingsTabContextMenu = false;
  bool SettingsTabProgramShortCut = false;
  bool SettingsTabAutoStart = false;
  // Resolution for stored window sizes and the too-big check. Qt keeps sizes
  // in device-independent pixels, so the running program leaves it at 96.
  int32_t PixelsPerInch = 96;

  // Options that the settings object shares; each setter also writes it.
  const std::string& ProgName() const { return FProgName; }
  void SetProgName(const std::string& AValue);
  const std::string& ProgFileExtSettings() const { return FProgFileExtSettings; }
  void SetProgFileExtSettings(const std::string& AValue);
  TLanguageSet Languages() const { return FLanguages; }
  void SetLanguages(TLanguageSet AValue);
  bool EnableParameterTray() const { return FEnableParameterTray; }
  void SetEnableParameterTray(bool AValue);
  bool SettingsTabCodePage() const { return FSettingsTabCodePage; }
  void SetSettingsTabCodePage(bool AValue);
  bool SettingsTabLanguage() const { return FSettingsTabLanguage; }
  void SetSettingsTabLanguage(bool AValue);
  bool SettingsTabSaveSettings() const { return FSettingsTabSaveSettings; }
  void SetSettingsTabSaveSettings(bool AValue);
  bool SettingsSaveToAppDir() const { return FSettingsSaveToAppDir; }
  void SetSettingsSaveToAppDir(bool AValue);
  bool SettingsAutoSaveOnExit() const { return FSettingsAutoSaveOnExit; }
  void SetSettingsAutoSaveOnExit(bool AValue);
  bool SettingsSaveWindowSize() const { return FSettingsSaveWindowSize; }
  void SetSettingsSaveWindowSize(bool AValue);
  bool SettingsSaveNoDefaultValues() const { return FSettingsSaveNoDefaultValues; }
  void SetSettingsSaveNoDefaultValues(bool AValue);
  bool SettingsLoadDefaultValueIfNoKey() const { return FSettingsLoadDefaultValueIfNoKey; }
  void SetSettingsLoadDefaultValueIfNoKey(bool AValue);
  const TStrArray& InfoThanks() const { return FInfoThanks; }
  void SetInfoThanks(const TStrArray& ALines);
  const TStrArray& FileExtensions() const { return FFileExtensions; }
  void SetFileExtensions(const TStrArray& ALines);
  bool FileExtensionSettings() const { return FFileExtensionSettings; }
  void SetFileExtensionSettings(bool AValue);

  // Read-only state.
  static constexpr const char* ProgCompilationDate = "2023/06/13";
  std::string ProgCompilationYear() const;
  std::string ProgVersion() const;
  std::string GetVersionAsYYMMDD() const;
  int32_t CodePage() const { return FCodePage; }
  bool CodePageWriteBOM() const { return FCodePageWriteBOM; }
  int32_t Language() const { return FLanguage; }
  bool Initialized() const { return FInitialized; }
  // False when the main window is to stay hidden ("-hide", "-tray", batch mode).
  bool ShowMainForm() const { return FShowMainForm; }

  // ---- Events
  TOpenFilesNotification OnOpenFiles;
  TBatchProcessProc OnBatchProcess;
  TNewInstanceProc OnNewInstance;
  TLanguageChange OnLanguageChange;
  TCodePageChange OnCodePageChange;
  TCustomInputChange OnSettingsCustomInputChange;
  TSettingsLoadOrSave OnSettingsLoad;
  TSettingsLoadOrSave OnSettingsSave;
  std::function<void()> OnSettingsReset;
  TButtonClick OnSettingsButtonClick;
  TWindowSizeLoadOrSave OnWindowSizeLoad;
  TWindowSizeLoadOrSave OnWindowSizeSave;

  // Ends the application (for a second instance and after batch mode); the
  // default leaves the event loop. Tests replace it.
  std::function<void()> TerminateApplication;

  // ---- Batch mode (never set by this program)
  TBatchFileList* BatchFileListView = nullptr;
  TBatchSaveSettings* BatchSaveSettings = nullptr;
  std::string BatchActionList;
  const TKeyValueArrayObj& BatchDefaults() const { return FBatchDefaults; }

  // ---- Start-up. True when the program goes on; false when it is to end.
  bool Init();

  // ---- Language
  void ApplyLanguage(int32_t ALanguage);
  // The window title, built from the program's name.
  std::string ProgramTitle() const;

  // ---- Window size (section "windowsize")
  void WriteWindowSize(TConfigSaver& ASettings);
  void ReadWindowSize(TConfigSaver& ASettings);
  void AutoMaximizeForm();

  // ---- Menus and web links
  void BuildMenus();
  void RebuildProfileMenu();
  // Turns a control (a label) into a link to the program's page.
  void RegisterDonateControl(QWidget* AControl);
  std::string GetWebLink(int32_t AKind) const;
  std::string GetLinkReference(const std::string& AKindLetter) const;
  // Hands the address of ALink to the desktop; an empty kind letter adds no reference.
  void OpenWebLink(const std::string& ALink, const std::string& AKindLetter);
  std::string PickByLanguage(const std::string& AEnglish, const std::string& AGerman,
                             const std::string& ASpanish, const std::string& AFrench) const;

  // ---- Tray icon
  void CreateTrayIcon();
  QSystemTrayIcon* TrayIcon() const { return FTrayIcon; }

  // ---- Command line
  void ProcessCommandLine(const TStrArray& AParams, bool ABatchMode);

  // ---- Owned objects
  TSettingsObj& Settings() { return *FSettings; }
  const TSettingsObj& Settings() const { return *FSettings; }
  TInfoDialogBase& InfoDialog() { return *FInfoDialog; }
  // Replaces the info dialog (the real one once it exists, or a test double).
  void SetInfoDialog(std::unique_ptr<TInfoDialogBase> AInfoDialog);

  // ---- Settings façade
  int32_t AddTab(uint16_t ATextID, const std::string& ASection);
  // No number: no tab, -1.
  int32_t AddTab(const TProgText& AText, const std::string& ASection);
  void SetTabTextID(int32_t ATab, const TProgText& AText);
  void SetTabDividerAfter(int32_t ATab);
  void SetInfoHelpTexts(const TProgText& A1, const TProgText& A2 = {}, const TProgText& A3 = {});

  void AddLabel(int32_t ATab, uint16_t ATextID, bool ABold, bool ABeside = false,
                int32_t AIndent = 0, int32_t AWidth = 0, int32_t AID = -1);
  void AddLabel(int32_t ATab, const TProgText& AText, bool ABold, bool ABeside = false,
                int32_t AIndent = 0, int32_t AWidth = 0, int32_t AID = -1);
  int32_t AddCheckBox(int32_t ATab, uint16_t ATextID, bool AIsRadio, const std::string& AKey,
                      bool ADefault, int32_t AID = -1, bool ABeside = false, int32_t AIndent = 0);
  int32_t AddCheckBox(int32_t ATab, const TProgText& AText, bool AIsRadio, const std::string& AKey,
                      bool ADefault, int32_t AID = -1, bool ABeside = false, int32_t AIndent = 0);
  int32_t AddEdit(int32_t ATab, uint16_t ATextID, bool ATextRight, const std::string& AKey,
                  const std::string& ADefault, int32_t AID = -1, bool ABeside = false,
                  int32_t AIndent = 0, int32_t AWidth = 0);
  int32_t AddEdit(int32_t ATab, const TProgText& AText, bool ATextRight, const std::string& AKey,
                  const std::string& ADefault, int32_t AID = -1, bool ABeside = false,
                  int32_t AIndent = 0, int32_t AWidth = 0);
  int32_t AddPlainEdit(int32_t ATab, const std::string& AKey, const std::string& ADefault,
                       int32_t AID = -1, bool ABeside = false, int32_t AIndent = 0,
                       int32_t AWidth = 0);
  int32_t AddColorEdit(int32_t ATab, uint16_t ATextID, bool ATextRight, const std::string& AKey,
                       const std::string& ADefault, int32_t AID = -1, bool ABeside = false,
                       int32_t AIndent = 0, int32_t AWidth = 0);
  int32_t AddFontEdit(int32_t ATab, uint16_t ATextID, bool ATextRight, const std::string& AKey,
                      const std::string& ADefault, int32_t AID = -1, bool ABeside = false,
                      int32_t AIndent = 0, int32_t AWidth = 0);
  int32_t AddAlignmentComboBox(int32_t ATab, uint16_t ATextID, bool ATextRight,
                               const std::string& AKey, int32_t ADefault, int32_t AID = -1,
                               bool ABeside = false, int32_t AIndent = 0, int32_t AWidth = 0);
  int32_t AddVerticalAlignmentComboBox(int32_t ATab, const TProgText& AText, bool ATextRight,
                                       const std::string& AKey, int32_t ADefault, int32_t AID = -1,
                                       bool ABeside = false, int32_t AIndent = 0,
                                       int32_t AWidth = 0);

  void RegisterCheckBox(QCheckBox* ACheckBox, const std::string& ASection, const std::string& AKey,
                        bool ADefault);
  int32_t RegisterTextComboBox(TTextComboBox* ACombo, const std::string& ASection,
                               const std::string& AKey, const std::string& ADefault);
  void RegisterMirroredControl(TRawPanel* APanel, bool AMirror);

  std::string GetValueStr(int32_t AIndex, const std::string& ADefault) const;
  bool GetValueBool(int32_t AIndex, bool ADefault) const;
  int32_t GetValueInt(int32_t AIndex, int32_t ADefault) const;
  long double GetValueFloat(int32_t AIndex, long double ADefault) const;
  TColor GetValueColor(int32_t AIndex, TColor ADefault) const;
  TAlignment GetValueAlignment(int32_t AIndex, TAlignment ADefault) const;
  TAlignmentVertical GetValueVerticalAlignment(int32_t AIndex, TAlignmentVertical ADefault) const;

  // Opens the settings window on tab ATab (a tab index or 7000 to 7003).
  void ShowSettings(int32_t ATab);
  // Whether there is a settings window to open.
  bool CanShowSettings() const;

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void ConnectRelay();
  void DetectLanguage();
  void HandToSettings();
  void HandToInfoDialog();
  TInfoDialogIdentity InfoIdentity(const std::string& AWebsite) const;
  void ShowSplashScreen();
  void FetchHeaderImage(int32_t ALanguage, QImage& AHeaderImage) const;
  void SetTitle();
  void CaptionMenuItems(const std::string& AWebLink);
  void UpdateMenuAvailability();
  bool FormCloseQuery();
  void FormShow();
  void TrayRestore();
  void TrayExit();
  void FormWindowStateChange();
  void InstanceActivated();
  void InstanceParamsReceived(const TStrArray& AParams, bool ABatch);
  QAction* AddMenuItem(QMenu* AMenu, const std::string& AName, int32_t ATag);
  QAction* AddDivider(QMenu* AMenu, const std::string& AName);
  QMenuBar* MainMenu();

  QWidget* FForm = nullptr;
  QMenuBar* FMainMenu = nullptr;
  std::unique_ptr<TSettingsObj> FSettings;
  std::unique_ptr<TInfoDialogBase> FInfoDialog;
  std::unique_ptr<TInstanceManager> FInstanceManager;
  QSystemTrayIcon* FTrayIcon = nullptr;
  QMenu* FTrayMenu = nullptr;
  QAction* FTrayRestoreItem = nullptr;
  QAction* FTrayExitItem = nullptr;
  bool FClosingFromTrayMenu = false;
  bool FTrayWatchesWindowState = false;
  std::vector<QWidget*> FDonateControls;
  TKeyValueArrayObj FBatchDefaults;

  std::string FProgName = "ProgName";
  std::string FProgFileExtSettings = "cfg";
  TLanguageSet FLanguages = TLanguageSet{}.Include(langEN).Include(langDE);
  bool FEnableParameterTray = false;
  bool FSettingsTabCodePage = false;
  bool FSettingsTabLanguage = true;
  bool FSettingsTabSaveSettings = true;
  bool FSettingsSaveToAppDir = false;
  bool FSettingsAutoSaveOnExit = false;
  bool FSettingsSaveWindowSize = true;
  bool FSettingsSaveNoDefaultValues = true;
  bool FSettingsLoadDefaultValueIfNoKey = true;
  TStrArray FInfoThanks;
  TStrArray FFileExtensions;
  bool FFileExtensionSettings = true;

  int32_t FCodePage = 65001;
  bool FCodePageWriteBOM = false;
  int32_t FLanguage = 0;
  bool FInitialized = false;
  bool FPlacementRestored = false;
  bool FShowMainForm = true;
};
