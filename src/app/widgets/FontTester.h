// The font tester: a free text in one font at a chosen size and style. The
// main window sets its font whenever the focused font of the list changes.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class Tdialog_fonttester : public QDialog {
  Q_OBJECT

 public:
  explicit Tdialog_fonttester(QWidget* AParent = nullptr);

  void ApplyLanguage(int32_t ALanguage);
  // The memo's font family, also while the window is hidden.
  void SetFontName(const std::string& AFontName);
  // Shows the window centred on its parent the first time, then where the
  // user left it.
  void ShowWindow();

  QComboBox* cb_fontsize;
  QPushButton* tb_bold;
  QPushButton* tb_italic;
  QPushButton* tb_underline;
  QPlainTextEdit* m_fonttest;

 private:
  void UpdateFontStyle();
  void cb_fontsizeChange();

  QLabel* la_fontsize;
  QLabel* la_format;
  bool FPlaced = false;
};
