// What the program object uses of the info dialog, the splash screen and the
// single-instance manager, behind small interfaces. Until those windows exist
// the stand-ins here do nothing visible: the info dialog cannot show a page,
// no splash window appears and every start is the only instance.
#pragma once

#include <QImage>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/ColorTextUtils.h"
#include "foundation/KelmBasic.h"

// The identity the program object hands to the info dialog.
struct TInfoDialogIdentity {
  std::string ProgID;
  std::string ProgWebsite;
  std::string ProgURLRef;
  std::string ProgVersion;
  std::string ProgVersionAsYYMMDD;
  std::string ProgYear;
  std::string ProgCompilationYear;
  bool HasBatchVersion = false;
  TColor ColorLinks = 0xB57254;
};

// Fills AHeaderImage with the header picture for ALanguage, or leaves it.
using TFetchHeaderImageProc = std::function<void(int32_t ALanguage, QImage& AHeaderImage)>;

class TInfoDialogBase {
 public:
  virtual ~TInfoDialogBase() = default;
  // Whether ShowInfoDialog shows anything; the menu disables its page items
  // while it does not.
  virtual bool CanShow() const = 0;
  virtual void SetLanguage(int32_t ALanguage) = 0;
  virtual void SetIdentity(const TInfoDialogIdentity& AIdentity) = 0;
  // Entries of the text table shown as the introduction.
  virtual void SetHelpTexts(const TIntArray& AEntries) = 0;
  virtual void SetInfoThanks(const TStrArray& ALines) = 0;
  virtual void SetFetchHeaderImage(TFetchHeaderImageProc AProc) = 0;
  // Shows the window on page ATabID (5000 to 5005).
  virtual void ShowInfoDialog(int32_t ATabID) = 0;
};

// Keeps what it is given and shows nothing.
class TPendingInfoDialog : public TInfoDialogBase {
 public:
  bool CanShow() const override { return false; }
  void SetLanguage(int32_t ALanguage) override { Language = ALanguage; }
  void SetIdentity(const TInfoDialogIdentity& AIdentity) override { Identity = AIdentity; }
  void SetHelpTexts(const TIntArray& AEntries) override { HelpTexts = AEntries; }
  void SetInfoThanks(const TStrArray& ALines) override { InfoThanks = ALines; }
  void SetFetchHeaderImage(TFetchHeaderImageProc AProc) override {
    FetchHeaderImage = std::move(AProc);
  }
  void ShowInfoDialog(int32_t) override {}

  int32_t Language = 0;
  TInfoDialogIdentity Identity;
  TIntArray HelpTexts;
  TStrArray InfoThanks;
  TFetchHeaderImageProc FetchHeaderImage;
};

// Shows APicture for ADurationMs centred on (ACenterX, ACenterY), or on the
// screen's centre when both are 0. Without a runner nothing is shown.
using TSplashRunner = std::function<void(const QImage& APicture, int32_t ADurationMs,
                                         int32_t ACenterY, int32_t ACenterX)>;
TSplashRunner SetSplashRunner(TSplashRunner ARunner);
void ShowSplash(const QImage& APicture, int32_t ADurationMs, int32_t ACenterY, int32_t ACenterX);

// The single-instance manager; on this platform no other instance is ever seen.
class TInstanceManagerBase {
 public:
  virtual ~TInstanceManagerBase() = default;
  bool SendParamsToFistInstanceAutomatically = true;
  bool SetFirstInstanceToForeground = true;
  bool EnableNewInstanceNotifyProc = false;
  bool DisableNewInstanceNotifyProcForBatchVersion = true;
  std::function<void()> OnNewInstanceNotification;
  std::function<void(const TStrArray& AParams, bool ABatchProcess)> OnNewInstanceParams;

  virtual bool OtherInstanceRunning() { return false; }
  virtual bool ActivateFirstInstance() { return false; }
};

// Makes the manager for a program id and the main window's handle.
using TInstanceManagerFactory = std::function<std::unique_ptr<TInstanceManagerBase>(
    const std::string& AProgID, quintptr AWindow)>;
TInstanceManagerFactory SetInstanceManagerFactory(TInstanceManagerFactory AFactory);
std::unique_ptr<TInstanceManagerBase> CreateInstanceManager(const std::string& AProgID,
                                                            quintptr AWindow);
