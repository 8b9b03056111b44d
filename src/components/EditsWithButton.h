// Edits with a narrow "..." button at their end: the plain one whose button
// only reports, the colour edit and the font-name edit.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "foundation/ColorTextUtils.h"

class QLineEdit;
class QToolButton;

// The edit and its button, side by side; the edit takes the focus. The
// layout mirrors the button to the left under right-to-left.
class TButtonEditBase : public QWidget {
  Q_OBJECT

 public:
  explicit TButtonEditBase(QWidget* AParent);
  QLineEdit* Edit() const { return FEdit; }
  QToolButton* Button() const { return FButton; }

 protected:
  // The edit's text goes into AValue and its hint, then AChanged reports.
  void BindText(std::string& AValue, std::function<void()> AChanged);
  // A different text goes into AValue, the hint and the edit (whose change reports).
  void SetBoundText(std::string& AValue, const std::string& ANew);

  QLineEdit* FEdit;
  QToolButton* FButton;
};

class TEditWithButton : public TButtonEditBase {
  Q_OBJECT

 public:
  explicit TEditWithButton(QWidget* AParent = nullptr);

  const std::string& Value() const { return FValue; }
  // A different text goes into the edit, whose change then reports.
  void SetValue(const std::string& AValue);

  std::function<void(TEditWithButton* Sender)> OnChange;
  std::function<void(TEditWithButton* Sender)> OnButtonClick;

 private:
  std::string FValue;
};

class TColorEdit : public TButtonEditBase {
  Q_OBJECT

 public:
  explicit TColorEdit(QWidget* AParent = nullptr);

  TColor ColorAsTColor() const { return FColor; }
  // Always rewrites the edit as "#" and six digits on the colour itself.
  void SetColorAsTColor(TColor AValue);
  // Six upper-case digits, red first, without "#".
  std::string ColorAsHexColor() const { return ColorToHex(FColor); }
  // Trimmed; six hex digits with or without "#", anything else changes nothing.
  void SetColorAsHexColor(const std::string& AValue);

  // Once per change of the shown text that leaves a valid colour, by the user
  // or by code.
  std::function<void(TColorEdit* Sender)> OnChange;

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void EditChange();
  void ButtonClick();

  TColor FColor = 0xFFFFFF;
  bool FTextSync = true;
  bool FInEditChange = false;
};

// Opens the font picker: the initial font and the direction in, the chosen
// font out, or nothing when cancelled. The program installs the real picker.
using TFontPickHook =
    std::function<std::optional<std::string>(const std::string& AInitialFont, bool ARightToLeft)>;
TFontPickHook SetFontPickHook(TFontPickHook AHook);

class TFontNameEditSpr : public TButtonEditBase {
  Q_OBJECT

 public:
  explicit TFontNameEditSpr(QWidget* AParent = nullptr);

  const std::string& FontName() const { return FFontName; }
  void SetFontName(const std::string& AValue);

  std::function<void(TFontNameEditSpr* Sender)> OnChange;

 private:
  void ButtonClick();

  std::string FFontName;
};
