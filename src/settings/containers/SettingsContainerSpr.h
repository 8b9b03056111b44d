// The settings container a program registers with its settings object: every
// caption, hint and language-dependent default comes from the text table, and
// it opens the memo and folder dialogs for its rows.
#pragma once

#include <cstdint>
#include <string>

#include "settings/containers/SettingsContainer.h"

class TSettingsContainerSpr : public TSettingsContainer {
  Q_OBJECT

 public:
  explicit TSettingsContainerSpr(QWidget* AParent = nullptr);

  int32_t Language() const { return FLanguage; }
  int32_t LastDialogMode = 0;

  // The base build, then the combo boxes' caption functions and the folder buttons.
  void BuildControls() override;
  void SetLanguage(int32_t ALanguage) override;
  // The language defaults first, then the base reset.
  void ResetToDefaults() override;
  // Asks for a folder for an edit-with-button row (kind 32).
  void ChooseFolder(int32_t AControlID);

 private:
  void TextRow(int32_t AControlID);
  void FillItemsTexts(int32_t AControlID);

  int32_t FLanguage = 0;
};

// A row caption shown literally by a check box, radio button or panel.
std::string LiteralAmpersands(const std::string& ACaption);
