/*
 * Connects a program's main window to a settings object and an info dialog, and gives it the
 * settings, other-software and info menus, an optional tray icon and single-instance handling. The
 * constructor creates both objects and routes the settings object's events through ConnectRelay
 * into local mirror fields and the program's own callbacks; the Set... methods keep those mirrors
 * and the settings object in step. Init must run once the program has set its options: it decides
 * batch mode, stops when another instance runs, hands every option to the settings object, loads
 * the start settings and processes the command line. It then builds the menus and the tray icon
 * and applies the language. Menu items are created with their object names as text and are found
 * again by those names, so ApplyLanguage is what gives them their real captions.
 */
#include "settings/widgets/ZorvProgObj.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>

#include "components/ComboBoxes.h"
#include "components/Panels.h"
#include "foundation/QStringConv.h"
#include "foundation/widgets/DesktopSeam.h"
#include "foundation/widgets/ProgramIcon.h"
#include "settings/ProgLanguage.h"
#include "settings/ProgVersion.h"
#include "settings/widgets/KelmInfoDialogObj.h"
#include "settings/widgets/KelmSplashScreen.h"
#include "settings/widgets/SettingsBindings.h"
#include "settings/widgets/SettingsWindow.h"
#include "texts/KelmLangTexts.h"

namespace {

// Marks a menu item that opens no page; ItemTag returns it for any item whose data is not an int,
// so untagged items from AddMenuItem and profile items, which hold a string, both count as
// untagged.
constexpr int32_t kNoTag = -1;

// The tag of a menu item (the page it opens), kNoTag for none.
int32_t ItemTag(const QAction* AAction) {
  // Only an int payload counts as a tag; a string or an empty QVariant yields kNoTag, which keeps
  // UpdateMenuAvailability from disabling such items.
  const QVariant v = AAction->data();
  return v.typeId() == QMetaType::Int ? v.toInt() : kNoTag;
}

// Qt reads a single "&" as a mnemonic mark.
QString PlainCaption(const std::string& AText) {
  // Doubling every "&" makes Qt show it as one literal character, so a caption such as "A & B"
  // becomes "A && B" and is shown as typed, with no underlined letter.
  return ToQString(AText).replace(QLatin1Char('&'), QLatin1String("&&"));
}

// QMenu and QAction need different setters; a separator keeps its empty text because Qt would draw
// any text inside the line, and any other object type is ignored.
void SetCaption(QObject* AObject, const QString& ACaption) {
  if (auto* menu = qobject_cast<QMenu*>(AObject))
    menu->setTitle(ACaption);
  else if (auto* action = qobject_cast<QAction*>(AObject); action && !action->isSeparator())
    action->setText(ACaption);
}

bool StartsWith(const std::string& AText, const std::string& APrefix) {
  // rfind starting at position 0 can only match at the very start, so this is a prefix test that
  // does not search the rest of the text.
  return AText.rfind(APrefix, 0) == 0;
}

// A link caption: the address, " - " and what it leads to.
std::string LinkCaption(const std::string& ALink, int32_t AEntry) {
  // Yields the link, a spaced dash and the language text of AEntry, in that order;
  // CaptionMenuItems uses it for the menu items that open addresses.
  return ALink + " - " + LanguageText(AEntry);
}

}  // namespace

// FForm is kept only when the owner is a top-level window; with a child widget or null, the
// form-related steps (menus, event filter, tray, placement, title) check FForm and are skipped.
// The settings object takes ownership of the settings window hook built on it, and the info dialog
// fetches its header images back from this object. English texts are loaded here; Init later
// applies the detected language.
TZorvProgObj::TZorvProgObj(QWidget* AOwnerForm)
    : QObject(AOwnerForm),
      FForm(AOwnerForm && AOwnerForm->isWindow() ? AOwnerForm : nullptr),
      FSettings(std::make_unique<TSettingsObj>()),
      FInfoDialog(std::make_unique<TInfoDialogObj>()),
      FBatchDefaults(::BatchDefaults()) {
  // The relay is installed first so that events fired by the following steps or by Init already
  // reach the mirror fields and callbacks.
  ConnectRelay();
  InstallSettingsWidgetDialogs(*FSettings);
  FSettings->SetWindowHook(std::make_unique<TSettingsWindow>(*FSettings));
  FInfoDialog->SetFetchHeaderImage(
      [this](int32_t ALanguage, QImage& AImage) { FetchHeaderImage(ALanguage, AImage); });
  TerminateApplication = [] {
    // Leaves the event loop once it runs, also when asked before it started.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  };
  LoadLanguageTexts(LangNumEN);
}

TZorvProgObj::~TZorvProgObj() {
  // The tray menu is created without a parent in CreateTrayIcon, so nothing else deletes it; when
  // no tray icon was made the pointer is null and the delete does nothing.
  delete FTrayMenu;
}

// ---- Options shared with the settings object

namespace {

// Stores a changed value and hands it on; an unchanged one does nothing.
template <typename T, typename F>
void SetShared(T& AField, const T& AValue, F AForward) {
  // Skipping equal values means the forwarding setter runs only on a real change; this relies on
  // the mirror field matching the settings object, which is why OnSaveSettingsChange rewrites
  // three of them.
  if (AValue == AField) return;
  AField = AValue;
  AForward(AValue);
}

}  // namespace

void TZorvProgObj::SetProgName(const std::string& AValue) {
  SetShared(FProgName, AValue, [this](auto v) { FSettings->ProgName = v; });
}

void TZorvProgObj::SetProgFileExtSettings(const std::string& AValue) {
  SetShared(FProgFileExtSettings, AValue, [this](auto v) { FSettings->SetProgFileExtSettings(v); });
}

void TZorvProgObj::SetLanguages(TLanguageSet AValue) {
  SetShared(FLanguages, AValue, [this](auto v) { FSettings->Languages = v; });
}

void TZorvProgObj::SetEnableParameterTray(bool AValue) {
  SetShared(FEnableParameterTray, AValue, [this](auto v) { FSettings->EnableParameterTray = v; });
}

void TZorvProgObj::SetSettingsTabCodePage(bool AValue) {
  SetShared(FSettingsTabCodePage, AValue, [this](auto v) { FSettings->TabCodePage = v; });
}

void TZorvProgObj::SetSettingsTabLanguage(bool AValue) {
  SetShared(FSettingsTabLanguage, AValue, [this](auto v) { FSettings->TabLanguage = v; });
}

void TZorvProgObj::SetSettingsTabSaveSettings(bool AValue) {
  SetShared(FSettingsTabSaveSettings, AValue, [this](auto v) { FSettings->TabSaveSettings = v; });
}

// These three go through setters on the settings object rather than plain fields, and their
// mirrors are refreshed from it whenever the settings object reports OnSaveSettingsChange.
void TZorvProgObj::SetSettingsSaveToAppDir(bool AValue) {
  SetShared(FSettingsSaveToAppDir, AValue, [this](auto v) { FSettings->SetSaveToAppDir(v); });
}

void TZorvProgObj::SetSettingsAutoSaveOnExit(bool AValue) {
  SetShared(FSettingsAutoSaveOnExit, AValue, [this](auto v) { FSettings->SetAutoSaveOnExit(v); });
}

void TZorvProgObj::SetSettingsSaveWindowSize(bool AValue) {
  SetShared(FSettingsSaveWindowSize, AValue, [this](auto v) { FSettings->SetSaveWindowSize(v); });
}

void TZorvProgObj::SetSettingsSaveNoDefaultValues(bool AValue) {
  SetShared(FSettingsSaveNoDefaultValues, AValue,
            [this](auto v) { FSettings->SaveNoDefaultValues = v; });
}

void TZorvProgObj::SetSettingsLoadDefaultValueIfNoKey(bool AValue) {
  SetShared(FSettingsLoadDefaultValueIfNoKey, AValue,
            [this](auto v) { FSettings->LoadDefaultValueIfNoKey = v; });
}

// Lists are copied and handed on every time, with no equality test, unlike the single values
// above.
void TZorvProgObj::SetInfoThanks(const TStrArray& ALines) {
  FInfoThanks = ALines;
  FInfoDialog->SetInfoThanks(ALines);
}

void TZorvProgObj::SetFileExtensions(const TStrArray& ALines) {
  FFileExtensions = ALines;
  FSettings->SetFileExtensions(ALines);
}

// Same rule as SetShared, written out: an unchanged value is not passed on.
void TZorvProgObj::SetFileExtensionSettings(bool AValue) {
  if (AValue == FFileExtensionSettings) return;
  FFileExtensionSettings = AValue;
  FSettings->FileExtensionSettings = AValue;
}

// All three strings are derived from ProgCompilationDate, so the version shown, the year and the
// YYMMDD form used in link references agree with each other.
std::string TZorvProgObj::ProgCompilationYear() const {
  return CompilationYearOf(ProgCompilationDate);
}
std::string TZorvProgObj::ProgVersion() const {
  return VersionOf(ProgCompilationDate);
}
std::string TZorvProgObj::GetVersionAsYYMMDD() const {
  return VersionAsYYMMDDOf(ProgCompilationDate);
}

// A null dialog is ignored, so FInfoDialog is never left empty. The replacement gets the same
// header-image fetcher as the constructor installs, so it shows this object's images too; the
// menus' enabled state is then refreshed.
void TZorvProgObj::SetInfoDialog(std::unique_ptr<TInfoDialogBase> AInfoDialog) {
  if (!AInfoDialog) return;
  FInfoDialog = std::move(AInfoDialog);
  FInfoDialog->SetFetchHeaderImage(
      [this](int32_t ALanguage, QImage& AImage) { FetchHeaderImage(ALanguage, AImage); });
  UpdateMenuAvailability();
}

// ---- Relay of the settings object's events

void TZorvProgObj::ConnectRelay() {
  TSettingsObj& s = *FSettings;
  // A language chosen in the settings window arrives here; storing it in FLanguage and running
  // ApplyLanguage re-captions menus and links before the program's own callback sees the change.
  s.OnLanguageChange = [this](int32_t ALanguage) {
    FLanguage = ALanguage;
    ApplyLanguage(ALanguage);
    if (OnLanguageChange) OnLanguageChange(ALanguage);
  };
  // The choice is mirrored in FCodePage and FCodePageWriteBOM, which HandToSettings hands back to
  // the settings object.
  s.OnCodePageChange = [this](int32_t ACodePage, bool ABOM) {
    FCodePage = ACodePage;
    FCodePageWriteBOM = ABOM;
    if (OnCodePageChange) OnCodePageChange(ACodePage, ABOM);
  };
  // These three options can change in the settings window; copying them back keeps SetShared
  // comparing against current values, and FSettingsSaveWindowSize is the flag that decides below
  // whether window placement is read and written.
  s.OnSaveSettingsChange = [this] {
    FSettingsSaveToAppDir = FSettings->SaveToAppDir();
    FSettingsSaveWindowSize = FSettings->SaveWindowSize();
    FSettingsAutoSaveOnExit = FSettings->AutoSaveOnExit();
  };
  // Loading or saving profiles changes the list, so the profile entries at the end of the settings
  // menu are rebuilt each time.
  s.OnProfilesChange = [this] { RebuildProfileMenu(); };
  s.OnCustomControlChange = [this](int32_t AID, const std::string& AText, int32_t AInt) {
    if (OnSettingsCustomInputChange) OnSettingsCustomInputChange(AID, AText, AInt);
  };
  // Placement is read before the program's callback runs, and only when window sizes are stored at
  // all.
  s.OnLoadSettings = [this](TConfigSaver& ASettings) {
    if (FSettingsSaveWindowSize) ReadWindowSize(ASettings);
    if (OnSettingsLoad) OnSettingsLoad(ASettings);
  };
  s.OnSaveSettings = [this](TConfigSaver& ASettings) {
    if (FSettingsSaveWindowSize) WriteWindowSize(ASettings);
    if (OnSettingsSave) OnSettingsSave(ASettings);
  };
  // The settings object pointer is dropped; the program's callback takes no arguments.
  s.OnResetSettings = [this](TSettingsObj*) {
    if (OnSettingsReset) OnSettingsReset();
  };
  s.OnButtonClick = [this](int32_t AID) {
    if (OnSettingsButtonClick) OnSettingsButtonClick(AID);
  };
}

// ---- Start-up

bool TZorvProgObj::Init() {
  // Batch mode needs both the program's permission and one of the two switches on the command
  // line; the settings object gets the same flag before anything is loaded.
  BatchMode = EnableBatchProcessor && (HasCommandLineParam("-cl") || HasCommandLineParam("-batch"));
  FSettings->BatchMode = BatchMode;
  FSettings->BatchLoadStartSettingsInBatchMode = BatchLoadStartSettingsInBatchMode;

  // The form's close, show and window-state events then pass through eventFilter before the form
  // handles them.
  if (FForm) FForm->installEventFilter(this);

  // These four start false on every Init; HandToSettings passes them to the settings object and
  // BuildMenus reads them when it decides on the system-integration items.
  SettingsTabFileAssociations = false;
  SettingsTabAutoStart = false;
  SettingsTabContextMenu = false;
  SettingsTabProgramShortCut = false;

  // The single-instance check runs before language, settings and menus, so a second copy ends
  // without loading anything; -wait750 delays it by 750 ms.
  if (!AllowMultipleInstances) {
    if (HasCommandLineParam("-wait750")) QThread::msleep(750);
    // The form is passed to the instance manager as an integer; it is null when the owner was not
    // a window.
    FInstanceManager = CreateInstanceManager(ProgID, reinterpret_cast<intptr_t>(FForm));
    FInstanceManager->SendParamsToFistInstanceAutomatically = true;
    FInstanceManager->SetFirstInstanceToForeground = false;
    FInstanceManager->EnableNewInstanceNotifyProc = true;
    FInstanceManager->DisableNewInstanceNotifyProcForBatchVersion = true;
    // When another copy is already running, this one marks itself as closing, keeps the form from
    // being shown, queues the exit and tells the caller by returning false.
    if (FInstanceManager->IsOtherInstanceRunning()) {
      InstanceWillBeClosed = true;
      FShowMainForm = false;
      if (TerminateApplication) TerminateApplication();
      return false;
    }
    // Only the copy that stays registers these handlers; the arrival of later copies and their
    // parameters come in through them.
    FInstanceManager->OnNewInstanceNotification = [this] { InstanceActivated(); };
    FInstanceManager->OnNewInstanceParams = [this](const TStrArray& AParams, bool ABatch) {
      InstanceParamsReceived(AParams, ABatch);
    };
  }

  // DetectLanguage runs ApplyLanguage, which sets FLanguage; SetTitle then uses that language to
  // choose the German name or not.
  DetectLanguage();
  SetTitle();

  // The warning needs the dialogs installed on the settings object; without them it is dropped.
  if (ShowWarningIfAppIsNotExtracted && IsRunFromZipFolder())
    if (TSettingsDialogs* dialogs = FSettings->Dialogs())
      dialogs->ShowMessage(LanguageText(3), LanguageText(850), smsWarning);

  // -hide and -tray each count only when the program enables that switch; either one keeps both
  // the form and the splash screen from showing.
  if ((EnableParameterHide && HasCommandLineParam("-hide")) ||
      (FEnableParameterTray && HasCommandLineParam("-tray"))) {
    FShowMainForm = false;
    SplashScreenAutoShow = false;
  }
  // Batch runs show nothing and turn the file list view's threads off before the command line is
  // processed.
  if (BatchMode) {
    FShowMainForm = false;
    SplashScreenAutoShow = false;
    if (BatchFileListView) BatchFileListView->DisableThreads();
  }

  // The program's options reach the settings object before LoadStartSettings, since loading and
  // the containers built next use them. ShowSplashScreen comes after loading, so a placement
  // restored by ReadWindowSize while loading can centre the splash on the form.
  HandToSettings();
  FSettings->LoadStartSettings();
  FSettings->BuildContainers();
  if (SplashScreenAutoShow) ShowSplashScreen();
  HandToInfoDialog();

  // Parameters are handled after the start settings are loaded, so a settings file named on the
  // command line is loaded on top of them.
  if (!CommandLineParams().empty()) ProcessCommandLine(CommandLineParams(), BatchMode);

  // A batch run ends here: the exit is queued, and menus, tray icon and language captions are
  // never built.
  if (BatchMode) {
    if (TerminateApplication) TerminateApplication();
    return false;
  }

  // Menus are built before ApplyLanguage because they start with their object names as captions,
  // and ApplyLanguage finds and captions them by those names.
  BuildMenus();
  RebuildProfileMenu();
  // The icon is created whenever any of the four tray options is on, even if it stays hidden until
  // the form is closed or minimized.
  if (TrayMinimizeToTrayIcon || TrayCloseToTrayIcon || FEnableParameterTray ||
      TrayIconAlwaysVisible)
    CreateTrayIcon();
  if (EnableAutoMaximizeIfProgIsTooBigForScreen) AutoMaximizeForm();
  ApplyLanguage(FLanguage);
  // FInitialized is passed to ReadWindowPlacement on every later read, and ProgObjInitialized
  // tells the settings object that start-up has finished.
  FInitialized = true;
  FSettings->ProgObjInitialized = true;
  return true;
}

void TZorvProgObj::HandToSettings() {
  // Copies every option into the settings object, changed or not; Init calls it before the start
  // settings are loaded.
  TSettingsObj& s = *FSettings;
  s.SetLanguage(FLanguage);
  s.Languages = FLanguages;
  s.TabCodePage = FSettingsTabCodePage;
  s.TabLanguage = FSettingsTabLanguage;
  s.TabSaveSettings = FSettingsTabSaveSettings;
  s.TabAutoStart = SettingsTabAutoStart;
  s.TabContextMenu = SettingsTabContextMenu;
  s.TabFileAssociations = SettingsTabFileAssociations;
  s.TabProgramShortCut = SettingsTabProgramShortCut;
  s.ProgName = FProgName;
  s.ProgNameDE = ProgNameDE;
  s.ProgID = ProgID;
  // The "e" reference contains the current language and is recomputed in ApplyLanguage whenever
  // the language changes.
  s.ProgURLRef = GetLinkReference("e");
  s.ProgVersionAsYYMMDD = GetVersionAsYYMMDD();
  s.SetProgFileExtSettings(FProgFileExtSettings);
  s.ProgWebsiteDE = ProgWebsites.DE;
  s.ProgWebsiteEN = ProgWebsites.EN;
  s.ProgWebsiteES = ProgWebsites.ES;
  s.ProgWebsiteFR = ProgWebsites.FR;
  s.CodePage = FCodePage;
  s.CodePageWriteBOM = FCodePageWriteBOM;
  s.EnableParameterTray = FEnableParameterTray;
  s.EnableBatchProcessor = EnableBatchProcessor;
  s.FileExtensionSettings = FFileExtensionSettings;
  s.SetFileExtensions(FFileExtensions);
  s.ColorLinks = ColorLinks;
  s.SaveNoDefaultValues = FSettingsSaveNoDefaultValues;
  s.LoadDefaultValueIfNoKey = FSettingsLoadDefaultValueIfNoKey;
  s.SetSaveToAppDir(FSettingsSaveToAppDir);
  s.SetSaveWindowSize(FSettingsSaveWindowSize);
}

TInfoDialogIdentity TZorvProgObj::InfoIdentity(const std::string& AWebsite) const {
  // Gathers the program data the info dialog shows. The website depends on the caller:
  // HandToInfoDialog passes the English site, ApplyLanguage the link of kind 1 for the current
  // language. The dialog's links use reference letter "h".
  TInfoDialogIdentity id;
  id.ProgCompilationYear = ProgCompilationYear();
  id.ProgYear = ProgYear;
  id.ProgID = ProgID;
  id.ProgURLRef = GetLinkReference("h");
  id.ProgWebsite = AWebsite;
  id.ProgVersion = ProgVersion();
  id.ProgVersionAsYYMMDD = GetVersionAsYYMMDD();
  id.HasBatchVersion = EnableBatchProcessor;
  id.ColorLinks = ColorLinks;
  return id;
}

void TZorvProgObj::HandToInfoDialog() {
  FInfoDialog->SetLanguage(FLanguage);
  FInfoDialog->SetIdentity(InfoIdentity(ProgWebsites.EN));
  FInfoDialog->SetInfoThanks(FInfoThanks);
}

void TZorvProgObj::ShowSplashScreen() {
  // Without a restored placement both coordinates stay 0. Otherwise they are the form's centre: a
  // form at (100, 50) sized 800 by 600 gives x = 500 and y = 350. ::ShowSplashScreen takes y
  // before x.
  int32_t x = 0, y = 0;
  if (FPlacementRestored && FForm) {
    x = FForm->pos().x() + FForm->width() / 2;
    y = FForm->pos().y() + FForm->height() / 2;
  }
  // The German image is used only for German and only when it is loaded; any other case falls back
  // to the English one, and with neither no splash is shown.
  if (FLanguage == LangNumDE && !ImgSplashScreenDE.isNull())
    ::ShowSplashScreen(ImgSplashScreenDE, SplashScreenDuration, y, x);
  else if (!ImgSplashScreenEN.isNull())
    ::ShowSplashScreen(ImgSplashScreenEN, SplashScreenDuration, y, x);
}

void TZorvProgObj::FetchHeaderImage(int32_t ALanguage, QImage& AHeaderImage) const {
  // AHeaderImage is left as the caller passed it when no suitable image is loaded.
  if (ALanguage == LangNumDE && !ImgHeaderDE.isNull())
    AHeaderImage = ImgHeaderDE;
  else if (!ImgHeaderEN.isNull())
    AHeaderImage = ImgHeaderEN;
}

// ---- Hooks on the main window

bool TZorvProgObj::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // For the form itself, a refused close is ignored and consumed so the form never sees it; an
  // allowed close passes on unchanged.
  if (FForm && AWatched == FForm) {
    switch (AEvent->type()) {
      case QEvent::Close:
        if (!FormCloseQuery()) {
          AEvent->ignore();
          return true;
        }
        break;  // the window's own close handling decides next
      case QEvent::Show:
        FormShow();
        break;
      case QEvent::WindowStateChange:
        // Set only by CreateTrayIcon when minimizing to the tray is on; otherwise minimizing
        // behaves normally.
        if (FTrayWatchesWindowState) FormWindowStateChange();
        break;
      default:
        break;
    }
    return QObject::eventFilter(AWatched, AEvent);
  }
  // For other objects the list of donate controls is checked. The link opens only for a
  // left-button release inside the control, so pressing and then dragging off it does nothing. The
  // event is passed on either way.
  if (AEvent->type() == QEvent::MouseButtonRelease) {
    auto* control = qobject_cast<QWidget*>(AWatched);
    const auto* mouse = static_cast<QMouseEvent*>(AEvent);
    if (control && mouse->button() == Qt::LeftButton &&
        std::find(FDonateControls.begin(), FDonateControls.end(), control) !=
            FDonateControls.end() &&
        control->rect().contains(mouse->position().toPoint()))
      OpenWebLink(GetWebLink(1), "s");
  }
  return QObject::eventFilter(AWatched, AEvent);
}

bool TZorvProgObj::FormCloseQuery() {
  // Settings are saved on every close attempt, also when the close only sends the form to the
  // tray.
  FSettings->SaveOnExit();
  // With close-to-tray on, a close from the window hides it and shows the tray icon; only a close
  // started from the tray menu's exit item, which sets FClosingFromTrayMenu, really closes.
  if (TrayCloseToTrayIcon && FTrayIcon && FForm) {
    if (FClosingFromTrayMenu) return true;
    FForm->hide();
    FTrayIcon->show();
    return false;
  }
  return true;
}

void TZorvProgObj::FormShow() {
  // Runs on every Show event of the form, including each restore from the tray.
  FSettings->FirstShow();
  // The splash came up before the window; where no window manager keeps it on
  // top, the window now covers it. Raise it once the window is on the screen.
  if (TSplashScreen* splash = SplashScreenWindow())
    QTimer::singleShot(0, splash, [splash] { splash->raise(); });
}

// ---- Language

void TZorvProgObj::DetectLanguage() {
  // The detected number is applied at once, so FLanguage, the settings object and the info dialog
  // all take it before SetTitle runs.
  ApplyLanguage(DetectLanguageNumber(FProgName, FLanguages));
}

std::string TZorvProgObj::ProgramTitle() const {
  // The German name is used only when the language is German and such a name is set; every other
  // case shows FProgName.
  return FLanguage == LangNumDE && !ProgNameDE.empty() ? ProgNameDE : FProgName;
}

void TZorvProgObj::SetTitle() {
  if (FForm) FForm->setWindowTitle(ToQString(ProgramTitle()));
}

void TZorvProgObj::ApplyLanguage(int32_t ALanguage) {
  // FLanguage is set first because GetLinkReference and GetWebLink below read it; the references
  // then carry the new language.
  FLanguage = ALanguage;
  FSettings->SetContainerLinkReference(GetLinkReference("w"), kMakerDomainWord);
  FSettings->SetLanguage(ALanguage);
  FSettings->ApplyLanguageToControls(ALanguage);
  FSettings->ProgURLRef = GetLinkReference("e");

  FInfoDialog->SetIdentity(InfoIdentity(GetWebLink(1)));
  FInfoDialog->SetLanguage(ALanguage);
  // The title depends on the language only when a German name exists.
  if (!ProgNameDE.empty()) SetTitle();

  // Everything below works on the form, its menus and its widgets.
  if (!FForm) return;
  const Qt::LayoutDirection direction =
      IsRightToLeftLanguage(ALanguage) ? Qt::RightToLeft : Qt::LeftToRight;
  // Menus, pop-up menus and message boxes are windows of their own and take the
  // application's direction; the form sets its own, so both follow the language.
  QGuiApplication::setLayoutDirection(direction);
  FForm->setLayoutDirection(direction);
  // The link of kind 1, which the donate controls open, becomes their caption and is passed to
  // CaptionMenuItems to hide software items that start with it.
  const std::string w = GetWebLink(1);
  CaptionMenuItems(w);
  // Each tab item takes the tab's caption from the settings object; any menu or action named
  // m_settings_tabN gets it, whoever created it.
  for (int32_t j = 0; j < FSettings->CustomTabCount(); ++j) {
    if (QObject* item = FForm->findChild<QObject*>(QString("m_settings_tab%1").arg(j))) {
      std::string caption;
      FSettings->GetTabCaption(caption, j);
      SetCaption(item, ToQString(caption));
    }
  }
  // Labels show the link as is; buttons go through PlainCaption so any "&" stays visible.
  for (QWidget* control : FDonateControls) {
    if (auto* label = qobject_cast<QLabel*>(control))
      label->setText(ToQString(w));
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
      button->setText(PlainCaption(w));
  }
  // The restore and exit items exist whenever the tray icon does, since CreateTrayIcon makes all
  // three together.
  if (FTrayIcon) {
    FTrayIcon->setToolTip(ToQString(ProgramTitle()));
    FTrayRestoreItem->setText(ToQString(LanguageText(223)));
    FTrayExitItem->setText(ToQString(LanguageText(225)));
  }
}

void TZorvProgObj::CaptionMenuItems(const std::string& AWebLink) {
  // L(kind) is this object's language-dependent link of that kind.
  const auto L = [this](int32_t AKind) { return GetWebLink(AKind); };
  // Object names paired with their captions; findChildren below captions every object with the
  // name, not only the first. MacPreferences reads "Preferences" in English and the settings text
  // in other languages.
  const std::pair<const char*, std::string> fixed[] = {
      {"m_settings", LanguageText(11)},
      {"m_settings_codepage", LanguageText(229) + " " + LanguageText(571)},
      {"m_settings_systemintegeration", LanguageText(744)},
      {"m_settings_fileassociations", LanguageText(747)},
      {"m_settings_filefolderassociations", LanguageText(746)},
      {"m_settings_language", LanguageText(788)},
      {"m_settings_save", LanguageText(796) + "..."},
      {"m_settings_reset", LanguageText(805)},
      {"m_software", LanguageText(784)},
      {"m_software19", LanguageText(838)},
      {"m_software21", LinkCaption(L(8), 839)},
      {"m_software22", LinkCaption(L(9), 840)},
      {"m_info0", LanguageText(811)},
      {"m_info1", LanguageText(812)},
      {"m_info2", LanguageText(814)},
      {"m_info3", LanguageText(816)},
      {"m_info5", LanguageText(818)},
      {"m_info9", LinkCaption(L(1), 828)},
      {"m_info10", LinkCaption(L(3), 829)},
      {"m_info11", LinkCaption(L(4), 830)},
      {"m_info12", LinkCaption(L(6), 834)},
      {"m_info13", LinkCaption(L(5), 831)},
      {"m_info14", LinkCaption(L(7), 833)},
      {"m_info15", LinkCaption(L(13), 835)},
      {"m_info17", LinkCaption(L(9), 837)},
      {"MacPreferences", FLanguage == LangNumEN ? "Preferences" : LanguageText(11)},
  };
  for (const auto& [name, caption] : fixed)
    for (QObject* item : FForm->findChildren<QObject*>(QString::fromLatin1(name)))
      SetCaption(item, ToQString(caption));

  // "Info & Help": the "&" is a character, not a mnemonic mark.
  QString info = ToQString(LanguageText(785));
  // Only the first "&" is doubled: "Info & Help" becomes "Info && Help" and shows a plain "&"; a
  // second one would still act as a mnemonic mark.
  if (const qsizetype amp = info.indexOf(QLatin1Char('&')); amp >= 0)
    info.insert(amp, QLatin1Char('&'));
  for (QObject* item : FForm->findChildren<QObject*>(QStringLiteral("m_info")))
    SetCaption(item, info);

  // Other-software captions come per language from OtherSoftwareCaption; only actions are
  // searched, so a menu with such a name keeps its caption.
  for (int32_t i = 0; i < kOtherSoftwareCount; ++i) {
    const std::string caption = OtherSoftwareCaption(i, FLanguage);
    for (QAction* item : FForm->findChildren<QAction*>(QString("m_software%1").arg(i))) {
      item->setText(ToQString(caption));
      // This program's own page is not offered as another program.
      item->setVisible(!StartsWith(caption, AWebLink));
    }
  }
}

// ---- Window size and placement

void TZorvProgObj::WriteWindowSize(TConfigSaver& ASettings) {
  // Nothing is written without a form.
  if (!FForm) return;
  TWindowPlacementState state;
  const Qt::WindowStates ws = FForm->windowState();
  state.Maximized = ws.testFlag(Qt::WindowMaximized);
  state.Minimized = ws.testFlag(Qt::WindowMinimized);
  // A form whose minimum and maximum size are equal is recorded as fixed-size.
  state.FixedSize = FForm->minimumSize() == FForm->maximumSize();
  state.Left = FForm->pos().x();
  state.Top = FForm->pos().y();
  state.Width = FForm->width();
  state.Height = FForm->height();
  // FSettingsSaveNoDefaultValues is handed to the placement writer; panel sizes and the program's
  // own values follow under kWindowSizeSection.
  WriteWindowPlacement(ASettings, state, FSettingsSaveNoDefaultValues);
  FSettings->SavePanelSizes(ASettings);
  if (OnWindowSizeSave) OnWindowSizeSave(kWindowSizeSection, ASettings);
}

namespace {

TScreenInfo ScreenOf(const QWidget* AForm) {
  // The form's own screen is preferred and the primary screen used before it has one; with no
  // screen at all the sizes stay as TScreenInfo sets them, while MonitorCount still counts
  // screens.
  const QScreen* screen = AForm->screen() ? AForm->screen() : QGuiApplication::primaryScreen();
  TScreenInfo info;
  if (screen) {
    info.Width = screen->geometry().width();
    info.Height = screen->geometry().height();
    // virtualSize covers the whole virtual desktop the screen belongs to, not only the form's own
    // screen.
    const QSize desktop = screen->virtualSize();
    info.DesktopWidth = desktop.width();
    info.DesktopHeight = desktop.height();
  }
  info.MonitorCount = static_cast<int32_t>(QGuiApplication::screens().size());
  return info;
}

}  // namespace

void TZorvProgObj::ReadWindowSize(TConfigSaver& ASettings) {
  // Checked here as well, so a direct call does nothing when window sizes are not stored.
  if (!FForm || !FSettingsSaveWindowSize) return;
  const TStoredPlacement p =
      ReadWindowPlacement(ASettings, ScreenOf(FForm), FInitialized, PixelsPerInch);
  // A stored maximized state wins: no position or size is applied then, only the maximize flag is
  // added, and FPlacementRestored is left as it was.
  if (p.Maximized) {
    FForm->setWindowState(FForm->windowState() | Qt::WindowMaximized);
  } else if (p.Any()) {
    const QPoint pos = FForm->pos();
    // Each coordinate is optional and a missing one keeps the form's current value: with only Left
    // = 120 stored and the form at (40, 30), the form moves to (120, 30).
    if (p.Left || p.Top) FForm->move(p.Left.value_or(pos.x()), p.Top.value_or(pos.y()));
    if (p.Width || p.Height)
      FForm->resize(p.Width.value_or(FForm->width()), p.Height.value_or(FForm->height()));
    FPlacementRestored = true;
  }
  // Panel sizes and the program's own values are read even when the stored placement was empty or
  // maximized.
  FSettings->LoadPanelSizes(ASettings);
  if (OnWindowSizeLoad) OnWindowSizeLoad(kWindowSizeSection, ASettings);
}

void TZorvProgObj::AutoMaximizeForm() {
  if (!FForm) return;
  const TScreenInfo screen = ScreenOf(FForm);
  // AutoMaximize decides from the form's size, PixelsPerInch and the screen size; the form is only
  // ever maximized here, never restored.
  if (AutoMaximize(FForm->width(), FForm->height(), PixelsPerInch, screen.Width, screen.Height))
    FForm->setWindowState(FForm->windowState() | Qt::WindowMaximized);
}

// ---- Menus and web links

QMenuBar* TZorvProgObj::MainMenu() {
  // The bar is looked up once and cached in FMainMenu; FForm must be set, as BuildMenus checks. A
  // QMainWindow reuses its menu widget when that is a QMenuBar, otherwise gets a new bar named
  // MainMenu.
  if (FMainMenu) return FMainMenu;
  if (auto* window = qobject_cast<QMainWindow*>(FForm)) {
    if (auto* bar = qobject_cast<QMenuBar*>(window->menuWidget())) return FMainMenu = bar;
    FMainMenu = new QMenuBar(window);
    FMainMenu->setObjectName(QStringLiteral("MainMenu"));
    window->setMenuBar(FMainMenu);
    return FMainMenu;
  }
  // A plain widget uses its first QMenuBar child; a new one becomes the layout's menu bar, and
  // without a layout it is only a child of the form.
  if ((FMainMenu = FForm->findChild<QMenuBar*>())) return FMainMenu;
  FMainMenu = new QMenuBar(FForm);
  FMainMenu->setObjectName(QStringLiteral("MainMenu"));
  if (FForm->layout()) FForm->layout()->setMenuBar(FMainMenu);
  return FMainMenu;
}

QAction* TZorvProgObj::AddMenuItem(QMenu* AMenu, const std::string& AName, int32_t ATag) {
  // The object name doubles as the first caption; CaptionMenuItems later finds the item by that
  // name and replaces the text.
  QAction* item = AMenu->addAction(ToQString(AName));
  item->setObjectName(ToQString(AName));
  // Untagged items get no data, so ItemTag reports kNoTag for them.
  if (ATag != kNoTag) item->setData(ATag);
  return item;
}

QAction* TZorvProgObj::AddDivider(QMenu* AMenu, const std::string& AName) {
  QAction* divider = AMenu->addSeparator();
  divider->setObjectName(ToQString(AName));
  // No text: Qt would draw it inside the divider line.
  return divider;
}

// Each of the three menus is either taken from the form by object name or created; an existing
// settings menu is filled only when empty, and the software and info menus are not built at all
// when an object with their name already exists.
void TZorvProgObj::BuildMenus() {
  if (!FForm) return;
  QMenuBar* bar = MainMenu();
  // Every page item opens the settings window at the page stored in its tag.
  const auto settingsTabClick = [this](QAction* AItem) {
    connect(AItem, &QAction::triggered, this, [this, AItem] { ShowSettings(ItemTag(AItem)); });
  };

  if (MenuSettings) {
    QMenu* menu = FForm->findChild<QMenu*>(QStringLiteral("m_settings"));
    // A menu the program already made stays where it is; only a new one is added to the bar, after
    // it has been filled.
    const bool created = menu == nullptr;
    if (created) {
      menu = new QMenu(QStringLiteral("m_settings"), bar);
      menu->setObjectName(QStringLiteral("m_settings"));
    }
    // c counts items since the last divider, so a divider is placed only after at least one item.
    // Example: two custom tabs without dividers, code page off, language and storage on: c reaches
    // 2, divider1 follows and resets it, divider2 is skipped, the language item makes c 1, then
    // divider3 and the storage item.
    if (menu->actions().isEmpty()) {
      int32_t c = 0;
      for (int32_t j = 0; j < FSettings->CustomTabCount(); ++j) {
        settingsTabClick(AddMenuItem(menu, "m_settings_tab" + std::to_string(j), j));
        // A tab marked by SetTabDividerAfter gets its divider straight after it, and the pair
        // counts as two.
        if (FSettings->IsTabDividerAfter(j)) {
          AddDivider(menu, "m_settings_tab" + std::to_string(j) + "_divider");
          c += 2;
        } else {
          c += 1;
        }
      }
      if (FSettingsTabCodePage) {
        settingsTabClick(AddMenuItem(menu, "m_settings_codepage", kSettingsCodePagePage));
        ++c;
      }
      if (c > 0 && FSettingsTabLanguage) {
        AddDivider(menu, "m_settings_divider1");
        c = 0;
      }
      if (SettingsTabFileAssociations || SettingsTabAutoStart || SettingsTabContextMenu ||
          SettingsTabProgramShortCut) {
        settingsTabClick(
            AddMenuItem(menu, "m_settings_systemintegeration", kSettingsSystemIntegrationPage));
        ++c;
        // Both names open the system-integration page; they differ only in caption, texts 747 and
        // 746, chosen by whether the context-menu page is on.
        if (SettingsTabFileAssociations)
          settingsTabClick(AddMenuItem(menu,
                                       SettingsTabContextMenu ? "m_settings_filefolderassociations"
                                                              : "m_settings_fileassociations",
                                       kSettingsSystemIntegrationPage));
      }
      if (c > 0 && FSettingsTabLanguage) {
        AddDivider(menu, "m_settings_divider2");
        c = 0;
      }
      if (FSettingsTabLanguage) {
        settingsTabClick(AddMenuItem(menu, "m_settings_language", kSettingsLanguagePage));
        ++c;
      }
      if (c > 0 && (FSettingsTabSaveSettings || MenuSettingsShowReset))
        AddDivider(menu, "m_settings_divider3");
      if (FSettingsTabSaveSettings)
        settingsTabClick(AddMenuItem(menu, "m_settings_save", kSettingsStoragePage));
      // The reset item has no tag, so UpdateMenuAvailability never disables it; it calls
      // ResetToDefaults directly.
      if (MenuSettingsShowReset)
        connect(AddMenuItem(menu, "m_settings_reset", kNoTag), &QAction::triggered, this,
                [this] { FSettings->ResetToDefaults(); });
    }
    if (created) bar->addMenu(menu);
    // Availability is checked again each time the menu opens.
    connect(menu, &QMenu::aboutToShow, this, &TZorvProgObj::UpdateMenuAvailability);
  }

  if (MenuSoftware && !FForm->findChild<QObject*>(QStringLiteral("m_software"))) {
    auto* menu = new QMenu(QStringLiteral("m_software"), bar);
    menu->setObjectName(QStringLiteral("m_software"));
    // Entries m_software0 to m_software22: 20 is a divider, 19 opens the info dialog's software
    // page, and every other entry opens its current caption as a link with reference letter "m";
    // the captions come from CaptionMenuItems.
    for (int32_t i = 0; i <= 22; ++i) {
      const std::string name = "m_software" + std::to_string(i);
      if (i == 20) {
        AddDivider(menu, name);
      } else if (i == 19) {
        QAction* item = AddMenuItem(menu, name, kInfoPageSoftware);
        connect(item, &QAction::triggered, this,
                [this] { FInfoDialog->ShowInfoDialog(kInfoPageSoftware); });
      } else {
        QAction* item = AddMenuItem(menu, name, kNoTag);
        connect(item, &QAction::triggered, this,
                [this, item] { OpenWebLink(FromQString(item->text()), "m"); });
      }
    }
    bar->addMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, &TZorvProgObj::UpdateMenuAvailability);
  }

  if (MenuInfo && !FForm->findChild<QObject*>(QStringLiteral("m_info"))) {
    auto* menu = new QMenu(QStringLiteral("m_info"), bar);
    menu->setObjectName(QStringLiteral("m_info"));
    // Info items 0, 1, 2, 3 and 5 each open one info page, stored as the tag; item 0 also takes
    // F1. Number 4 is not used.
    const std::pair<int32_t, int32_t> pages[] = {{0, kInfoPageIntroduction},
                                                 {1, kInfoPageBugs},
                                                 {2, kInfoPageSoftware},
                                                 {3, kInfoPageIndividual},
                                                 {5, kInfoPageAbout}};
    for (const auto& [number, page] : pages) {
      const int32_t tag = page;
      QAction* item = AddMenuItem(menu, "m_info" + std::to_string(number), tag);
      connect(item, &QAction::triggered, this, [this, tag] { FInfoDialog->ShowInfoDialog(tag); });
      if (number == 0) item->setShortcut(QKeySequence(Qt::Key_F1));
    }
    AddDivider(menu, "m_info6");
    // The link items carry no tag and, like the software links, open their caption with reference
    // letter "m"; number 16 is not used.
    for (int32_t number : {9, 10, 11, 12, 13, 14, 15, 17}) {
      QAction* item = AddMenuItem(menu, "m_info" + std::to_string(number), kNoTag);
      connect(item, &QAction::triggered, this,
              [this, item] { OpenWebLink(FromQString(item->text()), "m"); });
    }
    bar->addMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, &TZorvProgObj::UpdateMenuAvailability);
  }
  // Run once after building so tagged items start with the right enabled state.
  UpdateMenuAvailability();
}

void TZorvProgObj::UpdateMenuAvailability() {
  // Only items with a tag are touched; untagged ones, such as reset and the profiles, are left as
  // they are.
  if (!FForm) return;
  // Pages of a settings window that does not exist cannot be opened.
  if (auto* settings = FForm->findChild<QMenu*>(QStringLiteral("m_settings")))
    for (QAction* item : settings->actions())
      if (ItemTag(item) != kNoTag) item->setEnabled(FSettings->CanShowDialog());
}

void TZorvProgObj::RebuildProfileMenu() {
  if (!FForm) return;
  auto* menu = FForm->findChild<QMenu*>(QStringLiteral("m_settings"));
  if (!menu) return;
  // A copy of the list is walked from the end, so removing items does not disturb the loop; every
  // action whose name starts with the prefix, the old divider included, is removed and deleted.
  const QList<QAction*> items = menu->actions();
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if ((*it)->objectName().startsWith(QStringLiteral("m_settings_profiles_"))) {
      menu->removeAction(*it);
      delete *it;
    }
  // With no profiles the menu ends without a profile divider or items.
  const TStrArray profiles = FSettings->GetProfiles(true, true);
  if (profiles.empty()) return;
  AddDivider(menu, "m_settings_profiles_divider");
  for (size_t i = 0; i < profiles.size(); ++i) {
    QAction* item = AddMenuItem(menu, "m_settings_profiles_" + std::to_string(i), kNoTag);
    // The caption escapes "&" while the data keeps the profile name unchanged, and that string,
    // not the caption, is what gets loaded. The string payload also makes ItemTag return kNoTag.
    item->setText(PlainCaption(profiles[i]));
    item->setData(ToQString(profiles[i]));
    connect(item, &QAction::triggered, this,
            [this, item] { FSettings->LoadFromFile(FromQString(item->data().toString()), true); });
  }
}

void TZorvProgObj::RegisterDonateControl(QWidget* AControl) {
  // Null is ignored. The control gets a hand cursor and this object as event filter, where a left
  // click opens the link of kind 1.
  if (!AControl) return;
  AControl->setCursor(Qt::PointingHandCursor);
  AControl->installEventFilter(this);
  FDonateControls.push_back(AControl);
  // The control leaves the list when it is destroyed, so later runs of eventFilter and
  // ApplyLanguage do not reach a deleted widget.
  connect(AControl, &QObject::destroyed, this, [this, AControl] {
    FDonateControls.erase(std::remove(FDonateControls.begin(), FDonateControls.end(), AControl),
                          FDonateControls.end());
  });
}

std::string TZorvProgObj::GetWebLink(int32_t AKind) const {
  // Both helpers depend on FLanguage, so links and references follow the current language;
  // references also carry the YYMMDD version.
  return ::GetWebLink(AKind, FLanguage, ProgWebsites);
}

std::string TZorvProgObj::GetLinkReference(const std::string& AKindLetter) const {
  return ::GetLinkReference(ProgID, AKindLetter, FLanguage, GetVersionAsYYMMDD());
}

void TZorvProgObj::OpenWebLink(const std::string& ALink, const std::string& AKindLetter) {
  // An empty kind letter opens the link without a reference.
  const std::string reference = AKindLetter.empty() ? std::string() : GetLinkReference(AKindLetter);
  OpenURL(WebLinkAddress(ALink, reference));
}

std::string TZorvProgObj::PickByLanguage(const std::string& AEnglish, const std::string& AGerman,
                                         const std::string& ASpanish,
                                         const std::string& AFrench) const {
  return ::PickByLanguage(FLanguage, AEnglish, AGerman, ASpanish, AFrench);
}

// ---- Tray icon

void TZorvProgObj::CreateTrayIcon() {
  // Only one tray icon is made; later calls do nothing.
  if (FTrayIcon) return;
  FTrayIcon = new QSystemTrayIcon(this);
  connect(FTrayIcon, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason AReason) {
            // Only a plain click restores the window; the context menu serves the other clicks.
            if (AReason == QSystemTrayIcon::Trigger) TrayRestore();
          });
  // The form's icon is preferred, with ProgramIcon as fallback.
  QIcon icon = FForm ? FForm->windowIcon() : QIcon();
  // A tray icon without a picture cannot be shown at all.
  if (icon.isNull()) icon = ProgramIcon();
  FTrayIcon->setIcon(icon);
  // The menu has no parent; the destructor deletes it.
  FTrayMenu = new QMenu();
  FTrayRestoreItem = FTrayMenu->addAction(QStringLiteral("tray_restore"));
  FTrayRestoreItem->setObjectName(QStringLiteral("tray_restore"));
  connect(FTrayRestoreItem, &QAction::triggered, this, &TZorvProgObj::TrayRestore);
  FTrayMenu->addSeparator();
  FTrayExitItem = FTrayMenu->addAction(QStringLiteral("tray_exit"));
  FTrayExitItem->setObjectName(QStringLiteral("tray_exit"));
  connect(FTrayExitItem, &QAction::triggered, this, &TZorvProgObj::TrayExit);
  FTrayIcon->setContextMenu(FTrayMenu);
  // The icon starts visible only when it is always visible or the program was started with an
  // allowed -tray; otherwise closing or minimizing shows it later.
  FTrayIcon->setVisible(TrayIconAlwaysVisible ||
                        (FEnableParameterTray && HasCommandLineParam("-tray")));
  // eventFilter passes window-state changes on only once this is set.
  if (TrayMinimizeToTrayIcon && FForm) FTrayWatchesWindowState = true;
}

void TZorvProgObj::FormWindowStateChange() {
  // Minimizing shows the tray icon and hides the form; TrayRestore or a new instance brings it
  // back.
  if (FTrayIcon && FForm && FForm->windowState().testFlag(Qt::WindowMinimized)) {
    FTrayIcon->show();
    FForm->hide();
  }
}

void TZorvProgObj::TrayRestore() {
  if (!FForm || !FTrayIcon) return;
  // Both minimized and maximized flags are cleared, so the form comes back in its normal state;
  // the icon stays only when it is always visible.
  FForm->setWindowState(FForm->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
  FForm->show();
  FForm->activateWindow();
  if (!TrayIconAlwaysVisible) FTrayIcon->hide();
}

void TZorvProgObj::TrayExit() {
  if (!FForm) return;
  // The flag makes FormCloseQuery let the close through even with close-to-tray on.
  FClosingFromTrayMenu = true;
  FForm->close();
}

// ---- Command line and single instance

void TZorvProgObj::ProcessCommandLine(const TStrArray& AParams, bool ABatchMode) {
  // The sorter is given the parameters, the program's settings extension and the batch defaults,
  // and splits them into files, folders, plain words and pairs; the callback loads a file into the
  // settings object when the sorter calls it.
  TCommandLine line = SortCommandLine(
      AParams, FProgFileExtSettings, FBatchDefaults,
      [this](const std::string& AFile) { return FSettings->LoadFromFile(AFile, false); });
  // Actions accumulate in BatchActionList across calls.
  BatchActionList += line.ActionList;
  // In batch mode the lists go to the batch file list view and the save-settings options before
  // the program's batch procedure runs; nothing is opened in the window.
  if (ABatchMode) {
    ApplyBatchFileList(line, BatchFileListView);
    ApplyBatchSaveSettings(line, BatchSaveSettings);
    if (OnBatchProcess) {
      try {
        OnBatchProcess(line.Files, line.Folders, line.Plain, line.Pairs);
      } catch (...) {
        // The batch run ends in order whatever the program's procedure threw.
      }
    }
    return;
  }
  // Outside batch mode the program is told only when at least one file or folder was given.
  if (OnOpenFiles && (!line.Files.empty() || !line.Folders.empty()))
    OnOpenFiles(line.Files, line.Folders);
}

void TZorvProgObj::InstanceParamsReceived(const TStrArray& AParams, bool ABatch) {
  // The batch flag is passed on as true only when the program allows batch processing.
  if (OnNewInstance) OnNewInstance(AParams, ABatch && EnableBatchProcessor);
}

void TZorvProgObj::InstanceActivated() {
  // Nothing happens without a form or in batch mode. A visible form is only brought forward, after
  // AllowForeground; a hidden one is restored as from the tray.
  if (!FForm || BatchMode) return;
  if (FForm->isVisible()) {
    if (FInstanceManager) FInstanceManager->AllowForeground();
    FForm->activateWindow();
    return;
  }
  FForm->setWindowState(FForm->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
  FForm->show();
  FForm->activateWindow();
  if (FTrayIcon && !TrayIconAlwaysVisible) FTrayIcon->hide();
}

// ---- Settings façade

int32_t TZorvProgObj::AddTab(uint16_t ATextID, const std::string& ASection) {
  // Each Add... forwards to the settings object and returns its result. A TProgText overload first
  // requires the text to be a number; otherwise it registers nothing and returns -1, or simply
  // returns where there is no result.
  return FSettings->AddTab(ATextID, ASection);
}

int32_t TZorvProgObj::AddTab(const TProgText& AText, const std::string& ASection) {
  if (!AText.IsNumber()) return -1;
  return FSettings->AddTab(ProgTextIndex(AText), ASection);
}

void TZorvProgObj::SetTabTextID(int32_t ATab, const TProgText& AText) {
  FSettings->SetTabTextID(ATab, ProgTextIndex(AText));
}

void TZorvProgObj::SetTabDividerAfter(int32_t ATab) {
  FSettings->SetTabDividerAfter(ATab);
}

void TZorvProgObj::SetInfoHelpTexts(const TProgText& A1, const TProgText& A2, const TProgText& A3) {
  // Texts that are not numbers are skipped, so the dialog gets zero to three entries in the order
  // given.
  TIntArray entries;
  for (const TProgText* t : {&A1, &A2, &A3})
    if (t->IsNumber()) entries.push_back(ProgTextIndex(*t));
  FInfoDialog->SetHelpTexts(entries);
}

void TZorvProgObj::AddLabel(int32_t ATab, uint16_t ATextID, bool ABold, bool ABeside,
                            int32_t AIndent, int32_t AWidth, int32_t AID) {
  FSettings->AddLabel(ATab, ATextID, ABold, ABeside, AIndent, AWidth, AID);
}

void TZorvProgObj::AddLabel(int32_t ATab, const TProgText& AText, bool ABold, bool ABeside,
                            int32_t AIndent, int32_t AWidth, int32_t AID) {
  if (!AText.IsNumber()) return;
  FSettings->AddLabel(ATab, ProgTextIndex(AText), ABold, ABeside, AIndent, AWidth, AID);
}

int32_t TZorvProgObj::AddCheckBox(int32_t ATab, uint16_t ATextID, bool AIsRadio,
                                  const std::string& AKey, bool ADefault, int32_t AID, bool ABeside,
                                  int32_t AIndent) {
  return FSettings->AddCheckBox(ATab, ATextID, AIsRadio, AKey, ADefault, AID, ABeside, AIndent);
}

int32_t TZorvProgObj::AddCheckBox(int32_t ATab, const TProgText& AText, bool AIsRadio,
                                  const std::string& AKey, bool ADefault, int32_t AID, bool ABeside,
                                  int32_t AIndent) {
  if (!AText.IsNumber()) return -1;
  return FSettings->AddCheckBox(ATab, ProgTextIndex(AText), AIsRadio, AKey, ADefault, AID, ABeside,
                                AIndent);
}

int32_t TZorvProgObj::AddEdit(int32_t ATab, uint16_t ATextID, bool ATextRight,
                              const std::string& AKey, const std::string& ADefault, int32_t AID,
                              bool ABeside, int32_t AIndent, int32_t AWidth) {
  return FSettings->AddEdit(ATab, ATextID, ATextRight, AKey, ADefault, AID, ABeside, AIndent,
                            AWidth);
}

int32_t TZorvProgObj::AddEdit(int32_t ATab, const TProgText& AText, bool ATextRight,
                              const std::string& AKey, const std::string& ADefault, int32_t AID,
                              bool ABeside, int32_t AIndent, int32_t AWidth) {
  if (!AText.IsNumber()) return -1;
  return FSettings->AddEdit(ATab, ProgTextIndex(AText), ATextRight, AKey, ADefault, AID, ABeside,
                            AIndent, AWidth);
}

int32_t TZorvProgObj::AddPlainEdit(int32_t ATab, const std::string& AKey,
                                   const std::string& ADefault, int32_t AID, bool ABeside,
                                   int32_t AIndent, int32_t AWidth) {
  return FSettings->AddPlainEdit(ATab, AKey, ADefault, AID, ABeside, AIndent, AWidth);
}

int32_t TZorvProgObj::AddColorEdit(int32_t ATab, uint16_t ATextID, bool ATextRight,
                                   const std::string& AKey, const std::string& ADefault,
                                   int32_t AID, bool ABeside, int32_t AIndent, int32_t AWidth) {
  return FSettings->AddColorEdit(ATab, ATextID, ATextRight, AKey, ADefault, AID, ABeside, AIndent,
                                 AWidth);
}

int32_t TZorvProgObj::AddFontEdit(int32_t ATab, uint16_t ATextID, bool ATextRight,
                                  const std::string& AKey, const std::string& ADefault, int32_t AID,
                                  bool ABeside, int32_t AIndent, int32_t AWidth) {
  return FSettings->AddFontEdit(ATab, ATextID, ATextRight, AKey, ADefault, AID, ABeside, AIndent,
                                AWidth);
}

int32_t TZorvProgObj::AddAlignmentComboBox(int32_t ATab, uint16_t ATextID, bool ATextRight,
                                           const std::string& AKey, int32_t ADefault, int32_t AID,
                                           bool ABeside, int32_t AIndent, int32_t AWidth) {
  return FSettings->AddAlignmentComboBox(ATab, ATextID, ATextRight, AKey, ADefault, AID, ABeside,
                                         AIndent, AWidth);
}

int32_t TZorvProgObj::AddVerticalAlignmentComboBox(int32_t ATab, const TProgText& AText,
                                                   bool ATextRight, const std::string& AKey,
                                                   int32_t ADefault, int32_t AID, bool ABeside,
                                                   int32_t AIndent, int32_t AWidth) {
  return FSettings->AddVerticalAlignmentComboBox(ATab, ProgTextIndex(AText), ATextRight, AKey,
                                                 ADefault, AID, ABeside, AIndent, AWidth);
}

// These bind controls the program made itself to a key in the given section, through the settings
// object.
void TZorvProgObj::RegisterCheckBox(QCheckBox* ACheckBox, const std::string& ASection,
                                    const std::string& AKey, bool ADefault) {
  ::RegisterCheckBox(*FSettings, ACheckBox, ASection, AKey, ADefault);
}

int32_t TZorvProgObj::RegisterTextComboBox(TTextComboBox* ACombo, const std::string& ASection,
                                           const std::string& AKey, const std::string& ADefault) {
  return ::RegisterTextComboBox(*FSettings, ACombo, ASection, AKey, ADefault);
}

void TZorvProgObj::RegisterMirroredControl(TRawPanel* APanel, bool AMirror) {
  ::RegisterMirroredControl(*FSettings, APanel, AMirror);
}

// Each getter forwards the index and the caller's default to the settings object.
std::string TZorvProgObj::GetValueStr(int32_t AIndex, const std::string& ADefault) const {
  return FSettings->GetValueStr(AIndex, ADefault);
}
bool TZorvProgObj::GetValueBool(int32_t AIndex, bool ADefault) const {
  return FSettings->GetValueBool(AIndex, ADefault);
}
int32_t TZorvProgObj::GetValueInt(int32_t AIndex, int32_t ADefault) const {
  return FSettings->GetValueInt(AIndex, ADefault);
}
long double TZorvProgObj::GetValueFloat(int32_t AIndex, long double ADefault) const {
  return FSettings->GetValueFloat(AIndex, ADefault);
}
TColor TZorvProgObj::GetValueColor(int32_t AIndex, TColor ADefault) const {
  return FSettings->GetValueColor(AIndex, ADefault);
}
TAlignment TZorvProgObj::GetValueAlignment(int32_t AIndex, TAlignment ADefault) const {
  return FSettings->GetValueAlignment(AIndex, ADefault);
}
TAlignmentVertical TZorvProgObj::GetValueVerticalAlignment(int32_t AIndex,
                                                           TAlignmentVertical ADefault) const {
  return FSettings->GetValueVerticalAlignment(AIndex, ADefault);
}

// The menus call this with the page stored in an item's tag.
void TZorvProgObj::ShowSettings(int32_t ATab) {
  FSettings->ShowDialog(ATab);
}

bool TZorvProgObj::CanShowSettings() const {
  return FSettings->CanShowDialog();
}
