// The font picker: a modal window that lists every installed font as a sample
// over a catalogue of its own, with an edit holding the chosen name and an
// optional options panel that filters the list and sets the sample text.
#pragma once

#include <QSize>
#include <cstdint>
#include <memory>
#include <string>

#include "fonts/KelmFontManager.h"
#include "fonts/widgets/FontListBox.h"

class QCheckBox;
class QDialog;
class QLineEdit;
class QObject;
class QPushButton;
class TRawPanel;

// The client size the window gets on a screen of AScreen at ADpi: each side
// leaves M = ADpi x 1.4 (rounded) of the screen free.
QSize FitFontSelectDialogSize(const QSize& AClient, const QSize& AScreen, int32_t ADpi);

class TFontSelectDialog {
 public:
  explicit TFontSelectDialog(bool AShowOptions);
  virtual ~TFontSelectDialog();
  TFontSelectDialog(const TFontSelectDialog&) = delete;
  TFontSelectDialog& operator=(const TFontSelectDialog&) = delete;

  // Builds the window and shows it modally (through RunModal); True when it
  // was closed with OK. InitialFont then holds the name edit's text, also
  // after Cancel.
  bool Execute();

  std::string InitialFont = "Arial";
  std::string FilterNameStr;
  Qt::LayoutDirection BiDiMode = Qt::LeftToRight;
  std::string StrCaption = "Select Font";
  std::string StrOk = "OK";
  std::string StrCancel = "Cancel";
  std::string StrAdvanced = "Advanced";
  std::string StrExampleText = "Example Text";
  std::string StrFilter = "Filter";
  std::string StrFilterDesMultiCommaSemicolon;
  std::string StrType = "Type";
  std::string StrSerif = "Serif";
  std::string StrSansSerif = "Sans Serif";
  std::string StrOthers = "Others";
  std::string StrCharacterWidth = "Character Width";
  std::string StrFixedWidth = "Fixed Width";
  std::string StrVariableWidth = "Variable Width";
  std::string StrLineWeight = "Line Weight";
  std::string StrThin = "Thin";
  std::string StrAverage = "Average";
  std::string StrThick = "Thick";

  TFontManager& FontManager() { return *FFontManager; }
  // The window while it is open, else null.
  QDialog* Form() const { return FForm; }

  // Handlers of the window.
  void FormShow();
  void FormClose();
  void AdvancedClick();
  void ListBoxData(TFontListBox* Sender, std::string& AFontName, std::string& ATextFont,
                   std::string& ATextSubTitle, TFontStyles& AFontStyles, int32_t AIndex);
  void ListBoxSelectFont(TFontListBox* Sender, const std::string& AFontName);
  void OptionsChanged(QObject* Sender);

 private:
  void BuildForm();
  void RefreshListCount();

  bool FShowOptions;
  std::unique_ptr<TFontManager> FFontManager;
  QDialog* FForm = nullptr;
  QLineEdit* FNameEdit = nullptr;
  TFontListBox* FListBox = nullptr;
  QLineEdit* FSampleEdit = nullptr;
  QLineEdit* FFilterEdit = nullptr;
  QCheckBox* FSerif = nullptr;
  QCheckBox* FSansSerif = nullptr;
  QCheckBox* FOthers = nullptr;
  QCheckBox* FFixedWidth = nullptr;
  QCheckBox* FVariableWidth = nullptr;
  QCheckBox* FThin = nullptr;
  QCheckBox* FAverage = nullptr;
  QCheckBox* FThick = nullptr;
  QPushButton* FOk = nullptr;
  QPushButton* FCancel = nullptr;
  QPushButton* FAdvanced = nullptr;
  TRawPanel* FOptionsPanel = nullptr;
};
