// The program's help and information window: a header picture over six tabs
// of formatted text (introduction, bug reports, the maker's software, custom
// work, donations, licence). Not modal; built on first use, freed on close,
// relabelled at once when the language changes while it is open.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <string>

#include "settings/widgets/ProgObjServices.h"

class QTabWidget;
class TStretchImage;

inline constexpr int32_t kInfoFirstTab = 5000;
inline constexpr int32_t kInfoLastTab = 5005;

// The client size, in one direction, that still fits a screen of AScreen
// pixels at ADpi: unchanged while ASize x r + 1.4 x ADpi stays below AScreen
// (r = ADpi / 96), else AScreen / r - 1.4 x ADpi, halves to even.
int32_t InfoDialogFitSize(int32_t ASize, int32_t AScreen, int32_t ADpi);

class TInfoDialogWindow : public QWidget {
  Q_OBJECT

 public:
  TInfoDialogWindow();
  TStretchImage* HeaderImage = nullptr;
  QTabWidget* PageControl = nullptr;

 protected:
  void resizeEvent(QResizeEvent* AEvent) override;
};

class TInfoDialogObj : public TInfoDialogBase {
 public:
  TInfoDialogObj();
  ~TInfoDialogObj() override;
  TInfoDialogObj(const TInfoDialogObj&) = delete;
  TInfoDialogObj& operator=(const TInfoDialogObj&) = delete;

  // Relabels an open window.
  void SetLanguage(int32_t ALanguage) override;
  int32_t Language() const { return FLanguage; }
  void SetIdentity(const TInfoDialogIdentity& AIdentity) override { Identity = AIdentity; }
  void SetHelpTexts(const TIntArray& AEntries) override { HelpTexts = AEntries; }
  void SetInfoThanks(const TStrArray& ALines) override { InfoThanks = ALines; }
  void SetFetchHeaderImage(TFetchHeaderImageProc AProc) override {
    OnFetchHeaderImage = std::move(AProc);
  }
  void ShowInfoDialog(int32_t ATabID) override;

  // The panel text of one tab in the stored language; empty for another number.
  std::string GetTabHTML(int32_t ATabID) const;

  TInfoDialogWindow* Window() const { return FWindow; }
  // The resolution the screen-fit rule sees; the program passes 96.
  int32_t ScreenDpi = 96;

  TInfoDialogIdentity Identity;
  TIntArray HelpTexts;
  TStrArray InfoThanks;
  TFetchHeaderImageProc OnFetchHeaderImage;

 private:
  void Build(int32_t ATabID);
  void Relabel();
  void RefreshHeader();

  int32_t FLanguage = 0;
  QPointer<TInfoDialogWindow> FWindow;
};
