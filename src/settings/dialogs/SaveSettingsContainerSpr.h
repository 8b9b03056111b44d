// The save-settings container with its captions from the interface texts, its
// placeholders in the interface language and a folder chooser behind "...".
#pragma once

#include <cstdint>
#include <string>

#include "settings/dialogs/SaveSettingsContainer.h"

enum TCaptionFormatSpr : int32_t { capFormat, capFileExtension, capFormatAndFileExt };

// The placeholders of the lists in the wording of ALanguage: the keep word,
// "%folder%" always, and the German date letters only in German.
std::string TranslatePlaceholders(const std::string& AText, int32_t ALanguage);

class TSaveSettingsContainerSpr : public TSaveSettingsContainer {
  Q_OBJECT

 public:
  explicit TSaveSettingsContainerSpr(QWidget* AParent = nullptr);

  TCaptionFormatSpr CaptionFormatSpr() const { return FCaptionFormatSpr; }
  // Takes effect at the next SetLanguage.
  void SetCaptionFormatSpr(TCaptionFormatSpr AValue) { FCaptionFormatSpr = AValue; }
  int32_t Language() const { return FLanguage; }

  void SetLanguage(int32_t ALanguage) override;
  void ResetSettings() override;

  // Asks for the folder; what the "..." button does.
  void ChooseFolder();

 private:
  void TranslateLists();

  TCaptionFormatSpr FCaptionFormatSpr = capFormat;
  int32_t FLanguage = 0;
};
