/*
 * Tests the program object that attaches to a main window. Its Init picks the language, reads the
 * start and command-line settings files, builds the menus, the splash screen and the tray icon,
 * and may end the start for batch mode or a second instance. The fixture gives each test a
 * temporary folder as program folder and config home, a C locale, and a 500 x 300 main window with
 * a File menu. The program object gets a fixed name, settings extension, languages and web sites.
 * Text loads are counted through the language hook and terminations through TerminateApplication,
 * and settings messages are read and closed. Helper classes record what the info dialog is told,
 * watch splash showings and all application events, and stand in for a settings container.
 */
#include "settings/widgets/ZorvProgObj.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/ProgramTexts.h"
#include "common/TempFolder.h"
#include "common/WidgetTestApp.h"
#include "foundation/QStringConv.h"
#include "foundation/widgets/DesktopSeam.h"
#include "settings/dialogs/SaveSettingsContainer.h"
#include "settings/widgets/KelmSplashScreen.h"
#include "texts/KelmLangTexts.h"

namespace {

// Counts every load of the text table, so tests can tell whether applying a language reloaded it.
int gTextLoads = 0;
void CountingHook(int32_t ALanguage) {
  ++gTextLoads;
  LoadProgramStrings(ALanguage);
}

// Sets an environment variable for a test and puts the old value back.
class TScopedEnv {
 public:
  // Remembers any old value before setting the new one; a null value unsets the variable.
  TScopedEnv(const char* AName, const char* AValue) : FName(AName) {
    if (const char* old = std::getenv(AName)) FOld = old;
    Set(AValue);
  }
  // Puts back the old value, or unsets the variable when there was none.
  ~TScopedEnv() { Set(FOld ? FOld->c_str() : nullptr); }

 private:
  void Set(const char* AValue) {
    if (AValue)
      setenv(FName, AValue, 1);
    else
      unsetenv(FName);
  }
  // Points at the name it was given, which must outlive the object; the tests pass literals.
  const char* FName;
  std::optional<std::string> FOld;
};

// Keeps what it is given and records the pages asked for.
class TRecordingInfoDialog : public TInfoDialogBase {
 public:
  void SetLanguage(int32_t ALanguage) override { Language = ALanguage; }
  void SetIdentity(const TInfoDialogIdentity& AIdentity) override { Identity = AIdentity; }
  void SetHelpTexts(const TIntArray& AEntries) override { HelpTexts = AEntries; }
  void SetInfoThanks(const TStrArray& ALines) override { InfoThanks = ALines; }
  void SetFetchHeaderImage(TFetchHeaderImageProc AProc) override {
    FetchHeaderImage = std::move(AProc);
  }
  // Records every tab the program asks to open, in order.
  void ShowInfoDialog(int32_t ATabID) override { Shown.push_back(ATabID); }

  int32_t Language = 0;
  TInfoDialogIdentity Identity;
  TIntArray HelpTexts;
  TStrArray InfoThanks;
  TFetchHeaderImageProc FetchHeaderImage;
  TIntArray Shown;
};

// Reports every showing of the splash window, and closes it when done.
class TSplashWatch : public QObject {
 public:
  // Filters events of the whole application, so every splash window shown during the watch's life
  // is seen.
  explicit TSplashWatch(std::function<void(TSplashScreen&)> AShown) : FShown(std::move(AShown)) {
    qApp->installEventFilter(this);
  }
  // Deletes a splash window still open when the watch goes out of scope, so the next step starts
  // without one.
  ~TSplashWatch() override { delete SplashScreenWindow(); }
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    // Only Show events of TSplashScreen objects reach the callback, and no event is consumed.
    if (AEvent->type() == QEvent::Show)
      if (auto* splash = qobject_cast<TSplashScreen*>(AWatched)) FShown(*splash);
    return false;
  }

 private:
  std::function<void(TSplashScreen&)> FShown;
};

// Hands every event of the application to a function.
class TEventTap : public QObject {
 public:
  explicit TEventTap(std::function<void(QObject*, QEvent*)> AOnEvent) : FOnEvent(std::move(AOnEvent)) {
    qApp->installEventFilter(this);
  }
  // Passes every event to the function and never consumes it.
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    FOnEvent(AWatched, AEvent);
    return false;
  }

 private:
  std::function<void(QObject*, QEvent*)> FOnEvent;
};

// A settings container as the settings object sees it: reports its building
// and the link reference it is handed.
class TContainerProbe : public TSettingsBoundControl {
 public:
  // Both arrays belong to the test and must outlive the probe.
  TContainerProbe(TStrArray* AEvents, TStrArray* ALinks) : FEvents(AEvents), FLinks(ALinks) {}
  // Marks the point in the start order at which containers are built.
  void Build() override { FEvents->push_back("build"); }
  // Joins the reference and the URL part with a space, the form the start-up test compares.
  void SetLinkReference(const std::string& AReference, const std::string& AURLPart) override {
    FLinks->push_back(AReference + " " + AURLPart);
  }

 private:
  TStrArray* FEvents;
  TStrArray* FLinks;
};

int PictureWidth(const TSplashScreen& ASplash) {
  return ASplash.PictureControl()->pixmap().width();
}

class ZorvProgObjTest : public ::testing::Test {
 protected:
  ZorvProgObjTest() {
    widget_test::EnsureApp();
    // The program folder override points into the temporary folder, so the lang.cfg files the
    // tests write there are the ones read.
    std::filesystem::create_directories(FFolder / "prog");
    SetProgramFolderOverride(FFolder / "prog/");
    SetCommandLineParams({});
    // The counting hook replaces the plain loader for every test of this fixture.
    LanguageTextsHook = CountingHook;
    Window = std::make_unique<QMainWindow>();
    // The File menu is named m_file, so the menu bar's order can be checked against the menus the
    // object adds.
    Window->menuBar()->addMenu(QStringLiteral("File"))->setObjectName(QStringLiteral("m_file"));
    Window->move(40, 30);
    Window->resize(500, 300);
    // Created before any Init, so each test can change switches first.
    SP = new TZorvProgObj(Window.get());
    // What the main window's form data sets.
    SP->ProgID = "QN";
    SP->SetProgName("Quendel");
    SP->ProgNameDE = "Quendel";
    SP->SetProgFileExtSettings("qns");
    // Korean is left out, so a lang.cfg asking for it gives English in the language test.
    SP->SetLanguages(TLanguageSet::All().Exclude(langKO));
    SP->ProgWebsites = {"de.orvello.example/quendel", "www.orvello.example/quendel",
                        "es.orvello.example/quendel", "fr.orvello.example/quendel"};
    // Counts terminations instead of ending the test process.
    SP->TerminateApplication = [this] { ++Terminated; };
    // Messages of the settings object are read and closed.
    Dialogs.Answer([this](QDialog& ADialog) {
      if (auto* text = ADialog.findChild<QLabel*>(QStringLiteral("lb_text")))
        Messages.push_back(FromQString(text->text()));
      ADialog.done(0);
    });
  }
  ~ZorvProgObjTest() override {
    // The window goes first, before the overrides it may still use are cleared.
    Window.reset();
    SetProgramFolderOverride("");
    SetCommandLineParams({});
    LanguageTextsHook = nullptr;
  }

  // The folder below the redirected config home where the user's settings files are read and
  // written.
  std::string UserFolder() const { return FFolder / "config/Orvello/Quendel/"; }
  // Creates the folder first and returns the file's full path.
  std::string WriteUserFile(const std::string& AName, const std::string& AText) const {
    std::filesystem::create_directories(UserFolder());
    WriteBytes(UserFolder() + AName, AText);
    return UserFolder() + AName;
  }
  QAction* Item(const char* AName) const {
    return Window->findChild<QAction*>(QString::fromLatin1(AName));
  }
  QMenu* Menu(const char* AName) const {
    return Window->findChild<QMenu*>(QString::fromLatin1(AName));
  }
  static TStrArray Names(const QMenu* AMenu) {
    TStrArray names;
    for (const QAction* a : AMenu->actions()) names.push_back(FromQString(a->objectName()));
    return names;
  }

  TTempFolder FFolder;
  // Declared after FFolder, so the temporary folder exists when its path goes into
  // XDG_CONFIG_HOME; destruction in reverse order restores the variables before the folder is
  // removed.
  TScopedEnv FConfig{"XDG_CONFIG_HOME", (FFolder / "config").c_str()};
  // LC_ALL and LC_MESSAGES are unset and LANG is C, so the locale gives English unless a test sets
  // LANG itself.
  TScopedEnv FLcAll{"LC_ALL", nullptr};
  TScopedEnv FLcMessages{"LC_MESSAGES", nullptr};
  TScopedEnv FLang{"LANG", "C"};
  std::unique_ptr<QMainWindow> Window;
  TZorvProgObj* SP = nullptr;
  int Terminated = 0;
  widget_test::TDialogAnswers Dialogs;
  TStrArray Messages;
};

}  // namespace

TEST_F(ZorvProgObjTest, StartUpRunsInOrderAndLoadsCommandLineSettingsTwice) {
  // German locale; LangNumDE is language number 1, as the "load:lang1" entries show.
  TScopedEnv lang("LANG", "de_DE.UTF-8");
  WriteUserFile("start.qns", "[windowsize]\ntop=11\n");
  const std::string extra = FFolder / "extra.qns";
  WriteBytes(extra, "[windowsize]\ntop=12\n");
  // "-cl" and "-hide" are passed while their switches are off, so neither may have an effect.
  SetCommandLineParams({extra, "-cl", "-hide"});

  TStrArray events;
  SP->OnWindowSizeLoad = [&](const std::string& ASection, TConfigSaver& ASettings) {
    events.push_back("size:" + ASection + ":" + ASettings.ReadString("windowsize", "top", ""));
  };
  SP->OnSettingsLoad = [&](TConfigSaver&) {
    events.push_back("load:lang" + std::to_string(SP->Language()));
  };
  SP->OnLanguageChange = [&](int32_t) { events.push_back("language change"); };
  // Records the splash timer's interval times five, so 500 ms gives 2500, and whether the info
  // menu already exists, which it does not yet.
  TSplashWatch splash([&](TSplashScreen& ASplash) {
    events.push_back("splash:" + std::to_string(ASplash.Timer()->interval() * 5) + ":menus" +
                     std::to_string(Menu("m_info") != nullptr));
  });
  SP->ImgSplashScreenEN = QImage(4, 4, QImage::Format_RGB32);
  SP->SettingsTabContextMenu = true;
  SP->SettingsTabAutoStart = true;
  TStrArray links;
  // Registered as a container, the probe writes its build and link reference calls into events and
  // links.
  SP->Settings().RegisterControl(std::make_unique<TContainerProbe>(&events, &links), sctContainer,
                                 "", "", 0, "");

  // Trace of the expected list: the start file gives top 11, the command-line file gives 12 before
  // the build, then the splash is shown and the command-line file gives 12 again, each time with
  // the geometry before the load.
  EXPECT_TRUE(SP->Init());
  // The language is decided before the start file is read; loads raise the
  // geometry first; containers are built once the start settings are in; the
  // command line's file is read a second time after the splash screen;
  // OnLanguageChange is never raised by the start.
  EXPECT_EQ(events, (TStrArray{"size:windowsize:11", "load:lang1", "size:windowsize:12",
                               "load:lang1", "build", "splash:2500:menus0", "size:windowsize:12",
                               "load:lang1"}));
  EXPECT_TRUE(SP->Initialized());
  EXPECT_TRUE(SP->Settings().ProgObjInitialized);
  // The last load set the window's y to 12.
  EXPECT_EQ(Window->pos().y(), 12);
  // Without the batch processor "-cl" is ignored; "-hide" needs its switch.
  EXPECT_FALSE(SP->BatchMode);
  EXPECT_TRUE(SP->ShowMainForm());
  EXPECT_EQ(Terminated, 0);
  // All four system-integration switches set before Init are off afterwards.
  EXPECT_FALSE(SP->SettingsTabContextMenu || SP->SettingsTabAutoStart ||
               SP->SettingsTabFileAssociations || SP->SettingsTabProgramShortCut);
  // The start file is start.qns in the user folder.
  EXPECT_EQ(SP->Settings().StartFileName(), "start.qns");
  EXPECT_EQ(SP->Settings().ProgURLRef, "&rf=qnelde230613");
  EXPECT_EQ(Window->windowTitle(), "Quendel");
  // Containers get the link reference with every language applied.
  ASSERT_FALSE(links.empty());
  EXPECT_EQ(links.back(), "&rf=qnwlde230613 orvello");
  // Applying French hands the containers a new link reference again.
  SP->ApplyLanguage(LangNumFR);
  EXPECT_EQ(links.back(), "&rf=qnwlfr230613 orvello");
}

TEST_F(ZorvProgObjTest, StartLanguageFromLangCfgOrTheLocale) {
  struct Case {
    const char* LangCfg;  // nullptr: no file
    const char* Locale;
    int32_t Expected;
  };
  // lang.cfg wins over the locale; "ko" is not among this object's languages and gives English, as
  // the C and POSIX locales do.
  const Case cases[] = {
      {nullptr, "de_DE.UTF-8", LangNumDE}, {"lang=fr\n", "de_DE.UTF-8", LangNumFR},
      {"lang=deru\n", "C", LangNumRU},     {"lang=ko\n", "C", LangNumEN},
      {"lang=ptbr\n", "C", LangNumPTBR},   {nullptr, "C", LangNumEN},
      {nullptr, "POSIX", LangNumEN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.LangCfg ? c.LangCfg : "-") + c.Locale);
    TScopedEnv lang("LANG", c.Locale);
    // Each case starts without lang.cfg, and the file is written only when the case has one.
    std::filesystem::remove(FFolder / "prog/lang.cfg");
    if (c.LangCfg) WriteBytes(FFolder / "prog/lang.cfg", c.LangCfg);
    QMainWindow window;
    auto* sp = new TZorvProgObj(&window);
    sp->SetProgName("Quendel");
    sp->SetLanguages(TLanguageSet::All().Exclude(langKO));
    ASSERT_TRUE(sp->Init());
    EXPECT_EQ(sp->Language(), c.Expected);
    EXPECT_EQ(sp->Settings().Language(), c.Expected);
  }
  // German program texts come with German.
  std::filesystem::remove(FFolder / "prog/lang.cfg");
  // A German locale without lang.cfg loads the German program texts.
  TScopedEnv lang("LANG", "de_DE.UTF-8");
  ASSERT_TRUE(SP->Init());
  EXPECT_EQ(LanguageText(ProgramTextBase), "Schriftartenliste");
  // The text table ends exactly after the program's own entries.
  EXPECT_EQ(LanguageTexts.size(), size_t{ProgramTextBase + ProgramTextCount});
}

TEST_F(ZorvProgObjTest, ApplyingALanguageRefillsTheTableOnceAndSetsTheDirection) {
  ASSERT_TRUE(SP->Init());
  // The count of loads taken before the test's own changes.
  const int loads = gTextLoads;
  SP->ApplyLanguage(LangNumDE);
  EXPECT_EQ(gTextLoads, loads + 1);
  // Applying the same language a second time does not reload the table.
  SP->ApplyLanguage(LangNumDE);
  EXPECT_EQ(gTextLoads, loads + 1);
  EXPECT_EQ(LanguageText(ProgramTextBase), "Schriftartenliste");
  // Once German is applied, the info menu's website item starts with the German web site.
  EXPECT_EQ(FromQString(Item("m_info9")->text()).rfind("de.orvello.example/quendel - ", 0), 0u);

  // Drop-down and pop-up menus and message boxes are windows of their own: they
  // follow the application, whose direction follows the language too.
  QMenu before;
  QMenu* dropDown = Window->menuBar()->actions().first()->menu();
  ASSERT_TRUE(dropDown);
  SP->ApplyLanguage(LangNumAR);
  EXPECT_EQ(Window->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
  {
    // Made after the switch with the window as parent, both the menu and the box take
    // right-to-left.
    QMenu popUp(Window.get());
    QMessageBox box(QMessageBox::Information, "t", "x", QMessageBox::Ok, Window.get());
    EXPECT_EQ(popUp.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(box.layoutDirection(), Qt::RightToLeft);
    // This menu was made before the switch and has no parent, so only the application's direction
    // can have reached it.
    EXPECT_EQ(before.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(dropDown->layoutDirection(), Qt::RightToLeft);
  }
  SP->ApplyLanguage(LangNumEN);
  EXPECT_EQ(Window->layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(QMenu(Window.get()).layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(dropDown->layoutDirection(), Qt::LeftToRight);
}

TEST_F(ZorvProgObjTest, WindowGeometryTravelsWithTheSettingsFiles) {
  ASSERT_TRUE(SP->Init());
  TStrArray events;
  SP->OnWindowSizeSave = [&](const std::string& ASection, TConfigSaver&) {
    events.push_back("save:" + ASection);
  };
  SP->OnWindowSizeLoad = [&](const std::string& ASection, TConfigSaver&) {
    events.push_back("load:" + ASection);
  };
  Window->move(70, 60);
  Window->resize(420, 310);
  const std::string file = FFolder / "geometry.qns";
  ASSERT_TRUE(SP->Settings().SaveToFile(kSettingsLocationPath, file, false));
  const std::string text = ReadBytes(file);
  // Geometry keys are written under [windowsize] in the order top, left, width, height, with no
  // maximized key for a normal window.
  EXPECT_NE(text.find("[windowsize]\ntop=60\nleft=70\nwidth=420\nheight=310\n"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("maximized"), std::string::npos);

  Window->move(5, 5);
  Window->resize(200, 100);
  // Loading the file restores the saved position and size.
  ASSERT_TRUE(SP->Settings().LoadFromFile(file, false));
  EXPECT_EQ(Window->pos(), QPoint(70, 60));
  EXPECT_EQ(Window->size(), QSize(420, 310));
  EXPECT_EQ(events, (TStrArray{"save:windowsize", "load:windowsize"}));

  // A maximised window stores that and nothing read restores its position.
  WriteBytes(file, "[windowsize]\nmaximized=1\ntop=1\nleft=1\n");
  // The maximized entry wins: the window maximises and keeps its position, ignoring the top and
  // left of 1.
  ASSERT_TRUE(SP->Settings().LoadFromFile(file, false));
  EXPECT_TRUE(Window->windowState().testFlag(Qt::WindowMaximized));
  EXPECT_EQ(Window->pos(), QPoint(70, 60));

  // Without the window-size switch nothing is written, read or raised.
  events.clear();
  // With the switch off, the section is neither written nor read, and neither callback runs.
  SP->SetSettingsSaveWindowSize(false);
  ASSERT_TRUE(SP->Settings().SaveToFile(kSettingsLocationPath, file, false));
  EXPECT_EQ(ReadBytes(file).find("windowsize]"), std::string::npos);
  ASSERT_TRUE(SP->Settings().LoadFromFile(file, false));
  EXPECT_TRUE(events.empty());
}

TEST_F(ZorvProgObjTest, StoredSizeIsScaledOnlyDuringStartUpAndTooBigWindowsMaximise) {
  WriteUserFile("start.qns", "[windowsize]\nwidth=450\nheight=270\n");
  // At 144 pixels per inch the stored 450 x 270 comes out as 300 x 180 after Init, two thirds of
  // it.
  SP->PixelsPerInch = 144;
  SP->EnableAutoMaximizeIfProgIsTooBigForScreen = false;
  ASSERT_TRUE(SP->Init());
  EXPECT_EQ(Window->size(), QSize(300, 180));
  // A later load of the same file applies the size unscaled.
  ASSERT_TRUE(SP->Settings().LoadFromFile("start", false));
  EXPECT_EQ(Window->size(), QSize(450, 270));

  const QSize screen = Window->screen()->geometry().size();
  QMainWindow big;
  // Ten pixels wider than its screen, this second window is maximised by Init, whose auto-maximise
  // switch is left as it is.
  big.resize(screen.width() + 10, 100);
  auto* sp = new TZorvProgObj(&big);
  ASSERT_TRUE(sp->Init());
  EXPECT_TRUE(big.windowState().testFlag(Qt::WindowMaximized));
}

// A stored size far beyond the screen (at 65535 x 32768 the toolkit gets no backing store
// and the window stays black) is cut to the screen before the window is first shown; the
// too-big rule still opens it maximised, within the screen.
TEST_F(ZorvProgObjTest, StoredSizeBeyondTheScreenIsCutToItBeforeTheWindowShows) {
  WriteUserFile("start.qns", "[windowsize]\nmaximized=0\nwidth=65535\nheight=32768\n");
  ASSERT_TRUE(SP->Init());
  const QScreen* screen = Window->screen();
  // Asserted: a window of the stored size is not to be shown even once.
  ASSERT_LE(Window->width(), screen->geometry().width());
  ASSERT_LE(Window->height(), screen->geometry().height());
  EXPECT_TRUE(Window->windowState().testFlag(Qt::WindowMaximized));
  Window->show();
  // Once shown, the frame must lie fully inside the screen's available area.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
  EXPECT_TRUE(screen->availableGeometry().contains(Window->frameGeometry()))
      << Window->frameGeometry().width() << "x" << Window->frameGeometry().height();
}

// A laptop's screen with a larger monitor to its right. Qt reads its screens once per
// process, so these run in a child process that the test after them starts.
class ZorvProgObjTwoScreensTest : public ZorvProgObjTest {
 protected:
  // Runs only in the child process that sets the two-screen variable; there the two screens must
  // form a desktop 1366 + 2560 = 3926 pixels wide and 1440 high.
  void SetUp() override {
    if (!std::getenv("QUENDEL_TWO_SCREENS"))
      GTEST_SKIP() << "started by AWindowOnTheLargerOfTwoScreensKeepsItsSize";
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    ASSERT_EQ(QGuiApplication::primaryScreen()->virtualSize(), QSize(3926, 1440));
  }
};

// The size is bounded by the desktop, not by the primary screen the window stands on
// before it moves to its place.
TEST_F(ZorvProgObjTwoScreensTest, DISABLED_AWindowKeptOnTheMonitorShowsAndIsSavedAtItsSize) {
  // Stored in another order than the program writes, so that only a saved file matches.
  WriteUserFile("start.qns", "[settings]\nautosave=1\n[windowsize]\nmaximized=0\nwidth=1800\n"
                             "height=1200\nleft=1500\ntop=100\n");
  // A window of 1800 x 1200 at left 1500 fits the monitor, which starts at x 1366, but not the
  // 1366 x 768 laptop screen, so only a bound taken from the whole desktop keeps its size;
  // autosave rewrites start.qns on close.
  ASSERT_TRUE(SP->Init());
  Window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
  EXPECT_FALSE(Window->windowState().testFlag(Qt::WindowMaximized));
  EXPECT_EQ(Window->pos(), QPoint(1500, 100));
  EXPECT_EQ(Window->width(), 1800);
  EXPECT_EQ(Window->height(), 1200);
  EXPECT_EQ(Window->screen()->name(), QStringLiteral("monitor"));
  EXPECT_TRUE(Window->close());
  const std::string saved = ReadBytes(UserFolder() + "start.qns");
  EXPECT_NE(saved.find("\ntop=100\nleft=1500\nwidth=1800\nheight=1200\n"), std::string::npos)
      << saved;
}

// Beyond the whole desktop a size is still cut, and the too-big rule maximises the window.
TEST_F(ZorvProgObjTwoScreensTest, DISABLED_ASizeBeyondTheDesktopIsCutToItAndMaximised) {
  WriteUserFile("start.qns", "[windowsize]\nmaximized=0\nwidth=65535\nheight=32768\n");
  ASSERT_TRUE(SP->Init());
  // The size is cut to the desktop's 3926 x 1440.
  ASSERT_LE(Window->width(), 3926);
  ASSERT_LE(Window->height(), 1440);
  EXPECT_TRUE(Window->windowState().testFlag(Qt::WindowMaximized));
  Window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
  EXPECT_TRUE(Window->screen()->availableGeometry().contains(Window->frameGeometry()))
      << Window->frameGeometry().width() << "x" << Window->frameGeometry().height();
}

// Runs the test binary again with the two-screen variable and two screens, the laptop at the
// origin and the monitor to its right, running both disabled tests; both must pass.
TEST(ZorvProgObjScreens, AWindowOnTheLargerOfTwoScreensKeepsItsSize) {
  int status = -1;
  const std::string log = ChildTestOutputOnScreens(
      "QUENDEL_TWO_SCREENS=1", {{"laptop", 0, 0, 1366, 768}, {"monitor", 1366, 0, 2560, 1440}},
      "ZorvProgObjTwoScreensTest.DISABLED_*", &status);
  EXPECT_EQ(status, 0) << log;
  EXPECT_NE(log.find("[  PASSED  ] 2 tests."), std::string::npos) << log;
}

TEST_F(ZorvProgObjTest, StandardMenusWithDividersAndProfiles) {
  // Tab 1 gets a divider after it in the settings menu.
  SP->AddTab(12, "tab0");
  SP->SetTabDividerAfter(SP->AddTab(13, "tab1"));
  SP->AddTab(14, "tab2");
  ASSERT_TRUE(SP->Init());

  TStrArray bar;
  for (const QAction* a : Window->menuBar()->actions())
    bar.push_back(FromQString(a->menu() ? a->menu()->objectName() : QString()));
  // The object's menus come after the existing File menu.
  EXPECT_EQ(bar, (TStrArray{"m_file", "m_settings", "m_software", "m_info"}));
  const TStrArray settings = {
      "m_settings_tab0",     "m_settings_tab1",     "m_settings_tab1_divider",
      "m_settings_tab2",     "m_settings_divider1", "m_settings_language",
      "m_settings_divider3", "m_settings_save",     "m_settings_reset"};
  EXPECT_EQ(Names(Menu("m_settings")), settings);
  EXPECT_EQ(Names(Menu("m_info")),
            (TStrArray{"m_info0", "m_info1", "m_info2", "m_info3", "m_info5", "m_info6", "m_info9",
                       "m_info10", "m_info11", "m_info12", "m_info13", "m_info14", "m_info15",
                       "m_info17"}));
  // The other-software menu holds 23 actions, dividers included.
  EXPECT_EQ(Menu("m_software")->actions().size(), 23);
  // Dividers are plain lines: a text would be drawn inside them.
  for (const char* divider : {"m_software20", "m_info6", "m_settings_divider1"}) {
    EXPECT_TRUE(Item(divider)->isSeparator()) << divider;
    EXPECT_TRUE(Item(divider)->text().isEmpty()) << divider;
  }

  // "&&" is Qt's escape for a literal ampersand in menu text.
  EXPECT_EQ(FromQString(Menu("m_info")->title()), "Info && Help");
  EXPECT_EQ(FromQString(Item("m_settings_tab1")->text()), LanguageText(13));
  EXPECT_EQ(FromQString(Item("m_settings_save")->text()), LanguageText(796) + "...");
  EXPECT_EQ(FromQString(Item("m_info9")->text()),
            "www.orvello.example/quendel - " + LanguageText(828));
  // This program's own entry among the maker's programs is hidden.
  int hidden = 0;
  // Exactly one software entry is hidden.
  for (int i = 0; i < kOtherSoftwareCount; ++i)
    hidden += !Item(("m_software" + std::to_string(i)).c_str())->isVisible();
  EXPECT_EQ(hidden, 1);

  // The settings window and the info dialog open their pages.
  EXPECT_TRUE(Item("m_settings_tab0")->isEnabled());
  EXPECT_TRUE(Item("m_info0")->isEnabled());
  EXPECT_TRUE(Item("m_software19")->isEnabled());
  EXPECT_TRUE(Item("m_settings_reset")->isEnabled());
  EXPECT_TRUE(Item("m_info9")->isEnabled());

  // A saved profile adds a divider and one item; its name is data, not a mnemonic.
  ASSERT_TRUE(SP->Settings().SaveProfile("a & b"));
  // Saving the profile added a divider and one item; "a & b" is shown as "a && b", so the
  // ampersand is drawn and not used as a mnemonic.
  TStrArray withProfile = settings;
  withProfile.push_back("m_settings_profiles_divider");
  withProfile.push_back("m_settings_profiles_0");
  EXPECT_EQ(Names(Menu("m_settings")), withProfile);
  EXPECT_EQ(FromQString(Item("m_settings_profiles_0")->text()), "a && b");
  int loads = 0;
  SP->OnSettingsLoad = [&](TConfigSaver&) { ++loads; };
  // Triggering the profile item loads it, raising OnSettingsLoad once.
  Item("m_settings_profiles_0")->trigger();
  EXPECT_EQ(loads, 1);

  // Deleting the settings removes the profile items again.
  SP->Settings().DeleteSettings();
  EXPECT_EQ(Names(Menu("m_settings")), settings);
  // Saving, loading and deleting each told the user.
  EXPECT_EQ(Messages, (TStrArray{LanguageText(184), LanguageText(185), LanguageText(181)}));
}

TEST_F(ZorvProgObjTest, SettingsMenuWithoutLanguagePageHasNoDividerBeforeSave) {
  SP->AddTab(12, "tab0");
  // Without the language page, the language item and divider1 are left out.
  SP->SetSettingsTabLanguage(false);
  ASSERT_TRUE(SP->Init());
  EXPECT_EQ(Names(Menu("m_settings")), (TStrArray{"m_settings_tab0", "m_settings_divider3",
                                                  "m_settings_save", "m_settings_reset"}));
}

TEST_F(ZorvProgObjTest, InfoPagesAndWebLinksGoThroughTheirSeams) {
  auto dialog = std::make_unique<TRecordingInfoDialog>();
  TRecordingInfoDialog* info = dialog.get();
  SP->SetInfoDialog(std::move(dialog));
  TStrArray urls;
  // Every URL the program opens is recorded instead of started, with success returned.
  TScopedURLRunner runner([&](const std::string& AURL) {
    urls.push_back(AURL);
    return true;
  });
  auto* donate = new QLabel(Window.get());
  // After Init the donate label shows the web site, and a click on it opens a link.
  SP->RegisterDonateControl(donate);
  ASSERT_TRUE(SP->Init());
  EXPECT_EQ(FromQString(donate->text()), "www.orvello.example/quendel");

  Window->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
  // F1, software item 19 and info item 5 open the info dialog on tabs 5000, 5002 and 5005.
  QTest::keyClick(Window.get(), Qt::Key_F1);
  Item("m_software19")->trigger();
  Item("m_info5")->trigger();
  EXPECT_EQ(info->Shown, (TIntArray{5000, 5002, 5005}));

  Item("m_info9")->trigger();
  Item("m_software21")->trigger();
  QTest::mouseClick(donate, Qt::LeftButton);
  // Each link gets a reference appended, and the reference differs between the info item, the
  // software item and the donate label.
  EXPECT_EQ(urls, (TStrArray{"http://www.orvello.example/quendel&rf=qnmlen230613",
                             "http://www.orvello.example/custom-software&rf=qnmlen230613",
                             "http://www.orvello.example/quendel&rf=qnslen230613"}));
  EXPECT_EQ(info->Identity.ProgVersion, "23.6.13");
  EXPECT_EQ(info->Identity.ProgCompilationYear, "2023");
  EXPECT_EQ(info->Identity.ProgVersionAsYYMMDD, "230613");
  EXPECT_EQ(info->Identity.ProgURLRef, "&rf=qnhlen230613");
}

TEST_F(ZorvProgObjTest, FacadeTurnsProgramTextNumbersIntoEntries) {
  LoadLanguageTexts(LangNumEN);
  // The expectations fit an offset of 938: ProgText(5) gives entry 943, ProgText(2) gives 940, and
  // ProgText(10) and ProgText(12) give 948 and 950.
  const int32_t tab = SP->AddTab(ProgText(5), "main");
  std::string caption;
  SP->Settings().GetTabCaption(caption, tab);
  EXPECT_EQ(caption, LanguageText(943));
  // An empty TProgText makes no tab and returns -1.
  EXPECT_EQ(SP->AddTab(TProgText(), "none"), -1);
  EXPECT_EQ(SP->Settings().CustomTabCount(), 1);

  // No number: no row, and reads of that index give their defaults.
  EXPECT_EQ(SP->AddCheckBox(tab, TProgText(), false, "k", true, 3), -1);
  EXPECT_FALSE(SP->GetValueBool(3, false));
  // With a number, the row lands at the index asked for, 3, and its default true is read back.
  EXPECT_EQ(SP->AddCheckBox(tab, ProgText(2), false, "k", true, 3), 3);
  EXPECT_TRUE(SP->GetValueBool(3, false));
  EXPECT_EQ(SP->Settings().Row(3)->TextID, 940);
  // A plain uint16_t is taken as a table entry as it stands, without the offset.
  EXPECT_EQ(SP->AddEdit(tab, uint16_t{17}, false, "e", "x"), 4);
  EXPECT_EQ(SP->Settings().Row(4)->TextID, 17);

  // -1 is handed on and never indexes the table.
  SP->SetTabTextID(tab, TProgText());
  // The caption is overwritten with "" rather than left unchanged.
  caption = "unchanged";
  SP->Settings().GetTabCaption(caption, tab);
  EXPECT_EQ(caption, "");
  const int32_t row = SP->AddVerticalAlignmentComboBox(tab, TProgText(), false, "v", 2);
  EXPECT_EQ(SP->Settings().Row(row)->TextID, -1);
  // The stored default 2 reads back as tavBottom, not as the tavTop passed as fallback.
  EXPECT_EQ(SP->GetValueVerticalAlignment(row, tavTop), tavBottom);

  auto dialog = std::make_unique<TRecordingInfoDialog>();
  TRecordingInfoDialog* info = dialog.get();
  SP->SetInfoDialog(std::move(dialog));
  // The empty middle number is dropped, leaving entries 948 and 950.
  SP->SetInfoHelpTexts(ProgText(10), TProgText(), ProgText(12));
  EXPECT_EQ(info->HelpTexts, (TIntArray{948, 950}));

  QCheckBox box(Window.get());
  // Registered with a default of checked, the box is checked again after the reset.
  SP->RegisterCheckBox(&box, "main", "box", true);
  SP->Settings().ResetToDefaults();
  EXPECT_TRUE(box.isChecked());
}

TEST_F(ZorvProgObjTest, SettingsEventsAreRelayed) {
  // Unassigned events of the program object swallow the settings object's.
  TConfigSaver doc;
  // With no handlers on the program object, the relayed events still update its language, code
  // page and mark.
  SP->Settings().OnLanguageChange(LangNumFR);
  SP->Settings().OnCodePageChange(1252, true);
  SP->Settings().OnCustomControlChange(1, "x", 2);
  SP->Settings().OnLoadSettings(doc);
  SP->Settings().OnSaveSettings(doc);
  SP->Settings().OnResetSettings(&SP->Settings());
  SP->Settings().OnButtonClick(4);
  EXPECT_EQ(SP->Language(), LangNumFR);
  EXPECT_EQ(SP->CodePage(), 1252);
  EXPECT_TRUE(SP->CodePageWriteBOM());

  TStrArray events;
  SP->OnLanguageChange = [&](int32_t A) { events.push_back("lang" + std::to_string(A)); };
  SP->OnCodePageChange = [&](int32_t A, bool B) {
    events.push_back("cp" + std::to_string(A) + std::to_string(B));
  };
  SP->OnSettingsCustomInputChange = [&](int32_t A, const std::string& T, int32_t I) {
    events.push_back("input" + std::to_string(A) + T + std::to_string(I));
  };
  SP->OnSettingsReset = [&] { events.push_back("reset"); };
  SP->OnSettingsButtonClick = [&](int32_t A) { events.push_back("button" + std::to_string(A)); };
  // Each settings event reaches the matching program handler once, in call order; "cp650010" is
  // 65001 followed by 0 for no mark.
  SP->Settings().OnLanguageChange(LangNumDE);
  SP->Settings().OnCodePageChange(65001, false);
  SP->Settings().OnCustomControlChange(7, "v", 9);
  SP->Settings().ResetToDefaults();
  SP->Settings().OnButtonClick(3);
  EXPECT_EQ(events, (TStrArray{"lang1", "cp650010", "input7v9", "reset", "button3"}));
  EXPECT_EQ(SP->Language(), LangNumDE);

  // The program object reads these switches from the settings object.
  SP->Settings().SetAutoSaveOnExit(true);
  SP->Settings().SetSaveToAppDir(true);
  EXPECT_TRUE(SP->SettingsAutoSaveOnExit());
  EXPECT_TRUE(SP->SettingsSaveToAppDir());
}

TEST_F(ZorvProgObjTest, ClosingSavesOnExitAndTheTrayCanHoldTheWindow) {
  // Close-to-tray with autosave: closing hides the window in the tray and writes the start file.
  SP->SetSettingsAutoSaveOnExit(true);
  SP->TrayCloseToTrayIcon = true;
  ASSERT_TRUE(SP->Init());
  ASSERT_NE(SP->TrayIcon(), nullptr);
  EXPECT_FALSE(SP->TrayIcon()->isVisible());
  Window->show();

  // close() returns false because the close is turned into hiding.
  EXPECT_FALSE(Window->close());
  EXPECT_FALSE(Window->isVisible());
  EXPECT_TRUE(SP->TrayIcon()->isVisible());
  EXPECT_TRUE(std::filesystem::exists(UserFolder() + "start.qns"));

  // Restore shows the window and hides the tray icon; exit then closes the window for real.
  SP->TrayIcon()->contextMenu()->findChild<QAction*>(QStringLiteral("tray_restore"))->trigger();
  EXPECT_TRUE(Window->isVisible());
  EXPECT_FALSE(SP->TrayIcon()->isVisible());
  SP->TrayIcon()->contextMenu()->findChild<QAction*>(QStringLiteral("tray_exit"))->trigger();
  EXPECT_FALSE(Window->isVisible());
  EXPECT_FALSE(SP->TrayIcon()->isVisible());
}

TEST_F(ZorvProgObjTest, TrayOnlyForItsSwitches) {
  // The tray switch together with "-tray" shows the icon and keeps the main form hidden.
  SP->SetEnableParameterTray(true);
  SetCommandLineParams({"-tray"});
  ASSERT_TRUE(SP->Init());
  ASSERT_NE(SP->TrayIcon(), nullptr);
  EXPECT_TRUE(SP->TrayIcon()->isVisible());
  EXPECT_FALSE(SP->ShowMainForm());

  QMainWindow plain;
  auto* sp = new TZorvProgObj(&plain);
  // Without the switch no tray icon is made at all.
  ASSERT_TRUE(sp->Init());
  EXPECT_EQ(sp->TrayIcon(), nullptr);

  // The switch alone makes the icon but keeps it hidden without "-tray".
  SetCommandLineParams({});
  QMainWindow switched;
  auto* withSwitch = new TZorvProgObj(&switched);
  withSwitch->SetEnableParameterTray(true);
  ASSERT_TRUE(withSwitch->Init());
  ASSERT_NE(withSwitch->TrayIcon(), nullptr);
  EXPECT_FALSE(withSwitch->TrayIcon()->isVisible());
  EXPECT_TRUE(withSwitch->ShowMainForm());
}

TEST_F(ZorvProgObjTest, BatchModeRunsTheProcedureAndEnds) {
  SP->EnableBatchProcessor = true;
  // After "-batch", key=value words go to APairs and the plain word goes to AParams.
  SetCommandLineParams({"-batch", "a=first", "x=1", "plain"});
  TStrArray plain;
  std::string x;
  SP->OnBatchProcess = [&](const TStrArray&, const TStrArray&, const TStrArray& AParams,
                           TKeyValueArrayObj& APairs) {
    plain = AParams;
    x = APairs.GetValueByKey("x", "");
    // The exception does not escape Init, which still ends the start.
    throw std::runtime_error("dropped");
  };
  EXPECT_FALSE(SP->Init());
  EXPECT_TRUE(SP->BatchMode);
  EXPECT_FALSE(SP->ShowMainForm());
  EXPECT_EQ(Terminated, 1);
  EXPECT_EQ(plain, TStrArray{"plain"});
  EXPECT_EQ(x, "1");
  // The value of the "a" pair becomes one line of the action list.
  EXPECT_EQ(SP->BatchActionList, "first\n");
  // No settings menu is built in batch mode.
  EXPECT_EQ(Menu("m_settings"), nullptr);
}

TEST_F(ZorvProgObjTest, BatchModeSetsTheRealSaveSettingsContainer) {
  SP->EnableBatchProcessor = true;
  TSaveSettingsContainer output;
  SP->BatchSaveSettings = &output;
  // The save path is split into folder, name and format, and the dot in "v1.2" stays part of the
  // folder.
  SetCommandLineParams({"-batch", "save=/out/v1.2/result.png", "delfile=1", "date=keep"});
  EXPECT_FALSE(SP->Init());
  EXPECT_EQ(output.ValFolder(), "/out/v1.2");
  EXPECT_EQ(output.ValName(), "result");
  EXPECT_EQ(output.ValFormat(), "png");
  EXPECT_TRUE(output.OptDeleteOriginalFile());
  EXPECT_TRUE(output.OptKeepDateOfOriginalFile());
  // Options not named on the command line stay off.
  EXPECT_FALSE(output.OptOpenFileAfterCreating());
}

TEST_F(ZorvProgObjTest, SecondInstanceEndsTheStart) {
  // A manager that always finds another instance running.
  struct TRunning : TInstanceManager {
    using TInstanceManager::TInstanceManager;
    bool IsOtherInstanceRunning() override { return true; }
  };
  std::string id;
  TInstanceManagerFactory factory = [&](const std::string& AProgID, intptr_t AWindow) {
    id = AProgID;
    return std::make_unique<TRunning>(AProgID, AWindow);
  };
  TScopedHook<TInstanceManagerFactory, SetInstanceManagerFactory> hook(factory);
  EXPECT_TRUE(SP->Init());  // multiple instances allowed: no manager asked
  EXPECT_EQ(id, "");

  QMainWindow window;
  auto* sp = new TZorvProgObj(&window);
  sp->ProgID = "QN";
  sp->AllowMultipleInstances = false;
  int terminated = 0;
  sp->TerminateApplication = [&] { ++terminated; };
  // With multiple instances forbidden, the factory gets the ProgID, another instance is found, and
  // the object is marked for closing and terminates once.
  EXPECT_FALSE(sp->Init());
  EXPECT_EQ(id, "QN");
  EXPECT_TRUE(sp->InstanceWillBeClosed);
  EXPECT_FALSE(sp->ShowMainForm());
  EXPECT_EQ(terminated, 1);
}

TEST_F(ZorvProgObjTest, MinimisingHidesInTheTrayAndRestoringKeepsAnAlwaysVisibleIcon) {
  // Minimise-to-tray with an always visible icon: the icon shows from the start, minimising hides
  // the window, and restoring brings the window back while the icon stays.
  SP->TrayMinimizeToTrayIcon = true;
  SP->TrayIconAlwaysVisible = true;
  ASSERT_TRUE(SP->Init());
  Window->show();
  EXPECT_TRUE(SP->TrayIcon()->isVisible());
  Window->setWindowState(Qt::WindowMinimized);
  EXPECT_FALSE(Window->isVisible());
  SP->TrayIcon()->contextMenu()->findChild<QAction*>(QStringLiteral("tray_restore"))->trigger();
  EXPECT_TRUE(Window->isVisible());
  EXPECT_FALSE(Window->windowState().testFlag(Qt::WindowMinimized));
  EXPECT_TRUE(SP->TrayIcon()->isVisible());
}

namespace {

// A window whose own close handling refuses the next close.
class TStubbornWindow : public QMainWindow {
 public:
  // The number of coming closes to refuse.
  int Refusals = 0;

 protected:
  // Refuses while Refusals is above zero and counts down; otherwise the event keeps its default
  // acceptance.
  void closeEvent(QCloseEvent* AEvent) override {
    if (Refusals > 0) {
      --Refusals;
      AEvent->ignore();
    }
  }
};

}  // namespace

// The refused exit still counts: the next ordinary close skips the tray and closes the window.
TEST_F(ZorvProgObjTest, ExitFromTheTrayMenuStaysFinalWhenTheWindowRefusesIt) {
  TStubbornWindow window;
  auto* sp = new TZorvProgObj(&window);
  sp->TrayCloseToTrayIcon = true;
  ASSERT_TRUE(sp->Init());
  window.show();
  window.Refusals = 1;
  sp->TrayIcon()->contextMenu()->findChild<QAction*>(QStringLiteral("tray_exit"))->trigger();
  EXPECT_TRUE(window.isVisible());
  // The next ordinary close ends the window instead of hiding it in the tray.
  EXPECT_TRUE(window.close());
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(sp->TrayIcon()->isVisible());
}

TEST_F(ZorvProgObjTest, ASecondStartHandsOverItsParametersAndWakesTheWindow) {
  TInstanceManager* manager = nullptr;
  TInstanceManagerFactory factory = [&](const std::string& AProgID, intptr_t AWindow) {
    auto m = std::make_unique<TInstanceManager>(AProgID, AWindow);
    manager = m.get();
    return m;
  };
  TScopedHook<TInstanceManagerFactory, SetInstanceManagerFactory> hook(factory);
  SP->AllowMultipleInstances = false;
  std::vector<std::pair<TStrArray, bool>> received;
  SP->OnNewInstance = [&](const TStrArray& AParams, bool ABatch) {
    received.emplace_back(AParams, ABatch);
  };
  ASSERT_TRUE(SP->Init());
  ASSERT_NE(manager, nullptr);
  // The manager is set to report new instances and not to bring the first instance forward itself.
  EXPECT_TRUE(manager->EnableNewInstanceNotifyProc);
  EXPECT_FALSE(manager->SetFirstInstanceToForeground);

  // Batch requests count only where the batch processor exists.
  // They arrive through the hooks of the newest manager.
  EXPECT_EQ(manager->FirstName(), std::string("ZRVQNM") + kInstanceNameSuffix);
  // Delivered through the newest manager's hook; the batch flag arrives as false while the batch
  // processor is off and as true once it is on.
  DeliverNewInstanceParams({"a.ttf"}, true);
  SP->EnableBatchProcessor = true;
  DeliverNewInstanceParams({"b.ttf"}, true);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0], std::make_pair(TStrArray{"a.ttf"}, false));
  EXPECT_EQ(received[1], std::make_pair(TStrArray{"b.ttf"}, true));

  EXPECT_FALSE(Window->isVisible());
  // A new-instance notification shows the hidden window.
  DeliverNewInstanceNotification();
  EXPECT_TRUE(Window->isVisible());
}

TEST_F(ZorvProgObjTest, SplashAndHeaderPicturesFollowTheLanguageAndTheRestoredWindow) {
  const QImage en(3, 3, QImage::Format_RGB32), de(5, 5, QImage::Format_RGB32);
  struct Shown {
    int Width;
    QPoint TopLeft;
  };
  std::vector<Shown> shown;
  TSplashWatch splash([&](TSplashScreen& ASplash) {
    shown.push_back({PictureWidth(ASplash), ASplash.pos()});
  });
  const auto closeSplash = [] { delete SplashScreenWindow(); };

  // A restored window centres the splash on itself.
  WriteUserFile("start.qns", "[windowsize]\ntop=100\nleft=200\nwidth=400\nheight=300\n");
  // The restored window at left 200 and top 100, sized 400 x 300, has its centre at (400, 250), so
  // the 3 x 3 picture starts at (399, 249).
  SP->ImgSplashScreenEN = en;
  SP->ImgSplashScreenDE = de;
  ASSERT_TRUE(SP->Init());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Width, 3);
  EXPECT_EQ(shown[0].TopLeft, QPoint(400 - 1, 250 - 1));
  closeSplash();

  // German users see the German picture, or the English one when there is none;
  // without any picture nothing is shown. No restored window: the screen's centre.
  std::filesystem::remove(UserFolder() + "start.qns");
  TScopedEnv lang("LANG", "de_DE.UTF-8");
  for (const bool withGerman : {true, false}) {
    QMainWindow window;
    auto* sp = new TZorvProgObj(&window);
    sp->SetLanguages(TLanguageSet::All());
    sp->ImgSplashScreenEN = en;
    if (withGerman) sp->ImgSplashScreenDE = de;
    ASSERT_TRUE(sp->Init());
    // German picks the 5-pixel picture when one is given and the 3-pixel English one otherwise;
    // the top-left is the screen's centre minus half the width, 5 / 2 = 2 in integers.
    EXPECT_EQ(shown.back().Width, withGerman ? 5 : 3);
    const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
    EXPECT_EQ(shown.back().TopLeft, centre - QPoint(shown.back().Width / 2, shown.back().Width / 2));
    closeSplash();
  }
  QMainWindow bare;
  ASSERT_TRUE((new TZorvProgObj(&bare))->Init());
  // An object without any picture shows no splash, so the count stays at three.
  EXPECT_EQ(shown.size(), 3u);

  // The info dialog's header picture, asked for by language.
  auto dialog = std::make_unique<TRecordingInfoDialog>();
  TRecordingInfoDialog* info = dialog.get();
  SP->SetInfoDialog(std::move(dialog));
  SP->ImgHeaderEN = en;
  QImage header;
  // Asked for German, the header gives the English picture until a German one is set; French takes
  // the English one; with no English picture the target image is left untouched.
  info->FetchHeaderImage(LangNumDE, header);
  EXPECT_EQ(header.width(), 3);
  SP->ImgHeaderDE = de;
  info->FetchHeaderImage(LangNumDE, header);
  EXPECT_EQ(header.width(), 5);
  info->FetchHeaderImage(LangNumFR, header);
  EXPECT_EQ(header.width(), 3);
  SP->ImgHeaderEN = QImage();
  QImage untouched(7, 7, QImage::Format_RGB32);
  info->FetchHeaderImage(LangNumEN, untouched);
  EXPECT_EQ(untouched.width(), 7);
}

TEST_F(ZorvProgObjTest, TheSplashIsRaisedAboveTheWindowOnceTheWindowIsShown) {
  // Without a window manager a window shown after the splash covers it.
  SP->ImgSplashScreenEN = QImage(3, 3, QImage::Format_RGB32);
  ASSERT_TRUE(SP->Init());
  TSplashScreen* splash = SplashScreenWindow();
  ASSERT_NE(splash, nullptr);
  splash->Timer()->stop();  // its own ticks raise it too
  TStrArray events;
  TEventTap tap([&](QObject* AWatched, QEvent* AEvent) {
    if (AWatched == Window.get() && AEvent->type() == QEvent::Show) events.push_back("window shown");
    if (AWatched == splash && AEvent->type() == QEvent::ZOrderChange) events.push_back("splash raised");
  });
  Window->show();
  // The splash is not raised during the show but by a later event, which runs only under
  // processEvents.
  EXPECT_EQ(events, (TStrArray{"window shown"}));
  QCoreApplication::processEvents();
  EXPECT_EQ(events, (TStrArray{"window shown", "splash raised"}));
  // A splash closed before the raise comes due is left alone.
  Window->hide();
  Window->show();
  // The splash is deleted before the pending raise runs, so only the second "window shown" is
  // added, making three events.
  delete splash;
  QCoreApplication::processEvents();
  EXPECT_EQ(events.size(), 3u);
}
