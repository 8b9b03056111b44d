// The memo dialog: a larger editor for the text of a memo row. Every keystroke
// reaches the row; OK keeps the text, Discard Changes puts back the text of
// the moment the dialog opened. It is shown without blocking and freed when
// it closes.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>

class QPushButton;
class TAdvancedMemo;

using TSettingsContainerMemoDialogSprChange =
    std::function<void(int32_t AControlIndex, const std::string& AText)>;

class TSettingsContainerMemoDialogSpr : public QDialog {
  Q_OBJECT

 public:
  explicit TSettingsContainerMemoDialogSpr(QWidget* AParent = nullptr);

  void Init(int32_t AControlIndex, const std::string& ACaption, const std::string& AText,
            const std::string& AFontName, int32_t AFontSize);

  TSettingsContainerMemoDialogSprChange OnChange;

  QPushButton* OkButton() const { return FOk; }
  QPushButton* DiscardButton() const { return FDiscard; }
  TAdvancedMemo* Memo() const { return FMemo; }
  int32_t ControlIndex() const { return FControlIndex; }
  const std::string& OpeningText() const { return FOpeningText; }

 private:
  void Report(const std::string& AText);

  QPushButton* FOk = nullptr;
  QPushButton* FDiscard = nullptr;
  TAdvancedMemo* FMemo = nullptr;
  int32_t FControlIndex = -1;
  std::string FOpeningText;
  bool FFilling = false;
};

// Opens a new memo dialog for the row and returns it; it frees itself when closed.
TSettingsContainerMemoDialogSpr* ShowMemoDialog(int32_t AControlIndex, const std::string& ACaption,
                                                const std::string& AText,
                                                const std::string& AFontName, int32_t AFontSize,
                                                TSettingsContainerMemoDialogSprChange AOnChange);
