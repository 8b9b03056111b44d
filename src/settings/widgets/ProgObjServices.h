// What the program object uses of the info dialog and the single-instance
// manager, behind seams that tests replace: the info dialog's interface (the
// real one is TInfoDialogObj) and the factory that makes the instance manager.
#pragma once

#include <QImage>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/ColorTextUtils.h"
#include "foundation/KelmBasic.h"
#include "settings/KelmInstanceManager.h"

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
  virtual void SetLanguage(int32_t ALanguage) = 0;
  virtual void SetIdentity(const TInfoDialogIdentity& AIdentity) = 0;
  // Entries of the text table shown as the introduction.
  virtual void SetHelpTexts(const TIntArray& AEntries) = 0;
  virtual void SetInfoThanks(const TStrArray& ALines) = 0;
  virtual void SetFetchHeaderImage(TFetchHeaderImageProc AProc) = 0;
  // Shows the window on page ATabID (5000 to 5005).
  virtual void ShowInfoDialog(int32_t ATabID) = 0;
};

// Makes the manager for a program id and the main window's handle; without a
// factory the real TInstanceManager is made.
using TInstanceManagerFactory = std::function<std::unique_ptr<TInstanceManager>(
    const std::string& AProgID, intptr_t AWindow)>;
TInstanceManagerFactory SetInstanceManagerFactory(TInstanceManagerFactory AFactory);
std::unique_ptr<TInstanceManager> CreateInstanceManager(const std::string& AProgID,
                                                        intptr_t AWindow);
