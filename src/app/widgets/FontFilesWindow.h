// The font-files window: a list of font files and folders whose fonts are
// meant to join the catalogue beside the installed ones, filled at start from
// the default font sources and the command line. The main window reaches it
// through TFontFilesWindow.
#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/KelmBasic.h"

class QDropEvent;
class QLabel;
class QPushButton;
class TFileListViewSpr;
class TRawPanel;
class Tprog;

class TFontFilesWindow {
 public:
  virtual ~TFontFilesWindow() = default;
  // Whether the window can take font files; the commands that reach it are
  // disabled otherwise.
  virtual bool Available() const = 0;
  virtual void ShowWindow() = 0;
  virtual void ApplyLanguage(int32_t ALanguage) = 0;
  virtual void ShowAddFilesDialog() = 0;
  virtual void ShowSearchFolderDialog() = 0;
  // Back to the list's default search, filter and column settings.
  virtual void ResetSettings() = 0;
};

// The pieces of the "default_fonts" row: cut at every "|", each trimmed,
// empty pieces kept.
TStrArray DefaultFontSourcePieces(const std::string& ARow);
// The command-line parameters that are font sources, in their order and as
// given: existing files and folders, less settings files (AProfileExt) and
// the switches of the command line and of the program object.
TStrArray CommandLineFontSources(const TStrArray& AParams, const std::string& AProfileExt);

class Tdialog_fontfiles : public QWidget, public TFontFilesWindow {
  Q_OBJECT

 public:
  // Created hidden after the main window, whose catalogue, settings rows and
  // check boxes it uses; FormCreate runs here.
  explicit Tdialog_fontfiles(Tprog& AProg);
  ~Tdialog_fontfiles() override;

  bool Available() const override { return true; }
  void ShowWindow() override;
  void ApplyLanguage(int32_t ALanguage) override;
  void ShowAddFilesDialog() override;
  void ShowSearchFolderDialog() override;
  void ResetSettings() override;

  void LoadDefaultFontSources();
  void LoadCommandLineFontSources();
  // The local files of a drop go to the list: files added, folders searched.
  void FormDropFiles(QDropEvent* AEvent);
  void bt_closeClick();
  // No control of the window is connected to it.
  void bt_filterClick();

  QLabel* la_description;
  TFileListViewSpr* lv_fontfiles;
  TRawPanel* pa_footer;
  QPushButton* bt_addfiles;
  QPushButton* bt_searchdir;
  QPushButton* bt_removeall;
  QPushButton* bt_close;

 protected:
  void dragEnterEvent(QDragEnterEvent* AEvent) override;
  void dragMoveEvent(QDragMoveEvent* AEvent) override;
  void dropEvent(QDropEvent* AEvent) override;

 private:
  void CreateControls();
  void FormCreate();
  // One loader: the paths in one update of the list with the search progress
  // window off, so that adding ends once.
  void AddFontSources(const TStrArray& APaths);
  void lv_fontfilesFetchCustomColumnContent(const std::string& AFileName, int32_t& AID,
                                            TStrArray& ACustomStrColumns);
  void lv_fontfilesAddingDone();
  void lv_fontfilesDeletionDone();

  Tprog& FProg;
};

// The font-files window as the main window reaches it, built when first used
// or at start when there are font sources to load: its list view would cost
// every start about 50 ms (a tenth of a start with 3,000 fonts) for a window
// most starts never open.
class TFontFilesWindowOnDemand : public TFontFilesWindow {
 public:
  explicit TFontFilesWindowOnDemand(Tprog& AProg);
  ~TFontFilesWindowOnDemand() override;

  // Builds the window now if the default font sources or the command line
  // give it anything to load.
  void LoadFontSourcesAtStart();
  // The window, built if it was not; it takes the main window's language then.
  Tdialog_fontfiles& Window();
  bool Built() const { return FWindow != nullptr; }

  bool Available() const override { return true; }
  void ShowWindow() override;
  void ApplyLanguage(int32_t ALanguage) override;
  void ShowAddFilesDialog() override;
  void ShowSearchFolderDialog() override;
  void ResetSettings() override;

 private:
  Tprog& FProg;
  std::unique_ptr<Tdialog_fontfiles> FWindow;
};
