// The settings window, generated from the settings object's registrations:
// one page per tab with a control for every row, and the fixed text-files,
// system-integration, language and storage pages. Not modal; built on first
// use and freed when closed. Every change in a control goes into its row at once.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "settings/KelmSettingsObject.h"

class QTabWidget;
class TControlArranger;

// The language page's second column starts at 200 pixels times the screen's
// scale (dpi / 96) taken to a whole number, halves to even; the first column
// takes half of the languages, halves to even.
int32_t LanguageSecondColumnLeft(int32_t ADpi);
int32_t LanguageFirstColumnCount(int32_t ALanguageCount);
// The link that suits the language: German 1, Spanish 4, French 6, else English.
std::string LinkForLanguage(int32_t ALanguage, const std::string& AEnglish,
                            const std::string& AGerman, const std::string& ASpanish,
                            const std::string& AFrench);

// What the window cannot reach on its own: the columns dialog of a file list
// view and the system-integration dialogs. The program installs them.
struct TSettingsWindowServices {
  std::function<void(QWidget* ALinkedObject)> ShowColumnsDialog;
  std::function<void()> ShowContextMenuDialog;
};

class TSOWindow : public QWidget {
  Q_OBJECT

 public:
  explicit TSOWindow(QWidget* AParent = nullptr);
  QTabWidget* PageControl = nullptr;
};

class TSettingsWindow : public TSettingsWindowHook {
 public:
  explicit TSettingsWindow(TSettingsObj& ASettings, TSettingsWindowServices AServices = {});
  // The program fills in what it can offer after the window hook exists.
  TSettingsWindowServices& Services() { return FServices; }
  ~TSettingsWindow() override;

  void ShowDialog(int32_t ATab) override;
  bool WindowExists() const override { return !FWindow.isNull(); }
  void RefreshWindowValues() override;
  void RefreshRowControl(int32_t AID, bool AFire) override;
  void ResetRowControl(int32_t AID) override { RefreshRowControl(AID, false); }
  void ApplyLanguage(int32_t ALanguage) override;

  TSOWindow* Window() const { return FWindow; }
  // The screen resolution the language page's column rule sees; the program passes 96.
  int32_t ColumnDpi = 96;

  // Handlers, public so that the pages' controls and tests reach the same code.
  void RowControlChange(QWidget* ASender);
  void CharSetCheckBoxClick(QWidget* ASender);

 private:
  void Build();
  void BuildRow(QWidget* APage, TControlArranger& AArranger, int32_t AIndex);
  QWidget* Find(const QString& AName) const;
  QWidget* Page(int32_t APageID);
  void LayoutTab(int32_t ATab, TControlArranger& AArranger);
  // A fixed page's panel with a link to the maker's site, placed below.
  void PlaceLinkPanel(TControlArranger& AArranger, const char* AName, const std::string& AHTML);
  void LayoutCodePage(TControlArranger& AArranger);
  void LayoutSystemIntegration(TControlArranger& AArranger);
  void LayoutLanguagePage(TControlArranger& AArranger);
  void LayoutStoragePage(TControlArranger& AArranger);
  void SetRowControl(int32_t AIndex, bool AFire);
  void ConnectRow(QWidget* AControl, int32_t AKind);

  TSettingsObj& FSettings;
  TSettingsWindowServices FServices;
  QPointer<TSOWindow> FWindow;
  bool FInLayout = false;
};
