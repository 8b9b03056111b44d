// The settings container a program registers with its settings object: every
// caption, hint and language-dependent default comes from the text table, and
// it opens the memo and folder dialogs for its rows.
#pragma once

#include <cstdint>
#include <QPointer>
#include <string>
#include <vector>

#include "settings/containers/SettingsContainer.h"

class TSettingsContainerActionListEditorSpr;
class TSettingsContainerActionListNewActionDialogSpr;

class TSettingsContainerSpr : public TSettingsContainer {
  Q_OBJECT

 public:
  explicit TSettingsContainerSpr(QWidget* AParent = nullptr);
  ~TSettingsContainerSpr() override;

  int32_t Language() const { return FLanguage; }
  int32_t LastDialogMode = 0;

  // The base build, then the combo boxes' caption functions and the folder buttons.
  void BuildControls() override;
  void SetLanguage(int32_t ALanguage) override;
  // The language defaults first, then the base reset.
  void ResetToDefaults() override;
  // Asks for a folder for an edit-with-button row (kind 32).
  void ChooseFolder(int32_t AControlID);

  // The open action-list editors and new-action dialogs; a closed one's slot
  // is empty (the windows free themselves when they close).
  const std::vector<QPointer<TSettingsContainerActionListEditorSpr>>& Editors() const {
    return FEditors;
  }
  const std::vector<QPointer<TSettingsContainerActionListNewActionDialogSpr>>& NewActionDialogs()
      const {
    return FNewActionDialogs;
  }

 protected:
  void OpenActionListEditor(int32_t AControlID, int32_t ASourceKind,
                            const std::string& AText) override;
  void OpenNewActionDialog(int32_t AControlID) override;

 private:
  void TextActionListRow(int32_t AControlID);
  void TextActionListMenu();
  void TextRow(int32_t AControlID);
  void FillItemsTexts(int32_t AControlID);

  int32_t FLanguage = 0;
  std::vector<QPointer<TSettingsContainerActionListEditorSpr>> FEditors;
  std::vector<QPointer<TSettingsContainerActionListNewActionDialogSpr>> FNewActionDialogs;
};

// A row caption shown literally by a check box, radio button or panel.
std::string LiteralAmpersands(const std::string& ACaption);
