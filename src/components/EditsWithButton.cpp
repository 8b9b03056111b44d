/*
 * Builds a line edit with a "..." tool button beside it and three widgets on that base: a text
 * edit whose button only raises OnButtonClick, a colour edit that accepts hex text and paints
 * itself in the colour, and a font-name edit that asks an installable hook for a font. BindText
 * and SetBoundText keep a string member in step with the edit's text. The font hook is one
 * function-local static, swapped through SetFontPickHook.
 */
#include "components/EditsWithButton.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include "components/LayoutHelpers.h"
#include "foundation/QStringConv.h"
#include "foundation/widgets/ColorTextUtilsQt.h"
#include "foundation/widgets/ModalSeam.h"

namespace {

TFontPickHook& FontPickHook() {
  // One hook for the whole program, made on first use.
  static TFontPickHook hook;
  return hook;
}
}  // namespace

TFontPickHook SetFontPickHook(TFontPickHook AHook) {
  // The previous hook is returned so a caller can put it back.
  TFontPickHook previous = std::move(FontPickHook());
  FontPickHook() = std::move(AHook);
  return previous;
}

TButtonEditBase::TButtonEditBase(QWidget* AParent)
    : QWidget(AParent), FEdit(new QLineEdit(this)), FButton(new QToolButton(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  FEdit->setObjectName("Edit");
  FButton->setObjectName("Button");
  FButton->setText("...");
  layout->addWidget(FEdit, 1);
  layout->addWidget(FButton);
  // Focus given to the widget goes to the edit.
  setFocusProxy(FEdit);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TButtonEditBase::BindText(std::string& AValue, std::function<void()> AChanged) {
  // AValue is captured by reference and must live as long as this widget; the derived classes pass
  // their own members.
  connect(FEdit, &QLineEdit::textChanged, this, [this, &AValue, AChanged](const QString& AText) {
    AValue = AText.toStdString();
    FEdit->setToolTip(AText);
    AChanged();
  });
}

void TButtonEditBase::SetBoundText(std::string& AValue, const std::string& ANew) {
  if (ANew == AValue) return;
  AValue = ANew;
  FEdit->setToolTip(ToQString(ANew));
  SetEditTextShowingStart(FEdit, ToQString(ANew));
}

TEditWithButton::TEditWithButton(QWidget* AParent) : TButtonEditBase(AParent) {
  BindText(FValue, [this] {
    if (OnChange) OnChange(this);
  });
  connect(FButton, &QToolButton::clicked, this, [this] {
    if (OnButtonClick) OnButtonClick(this);
  });
  // Width 100, height from the size hint of edit and button.
  resize(100, sizeHint().height());
}

void TEditWithButton::SetValue(const std::string& AValue) {
  SetBoundText(FValue, AValue);
}

TColorEdit::TColorEdit(QWidget* AParent) : TButtonEditBase(AParent) {
  // Key presses reach eventFilter before the edit sees them.
  FEdit->installEventFilter(this);
  connect(FEdit, &QLineEdit::textChanged, this, [this] { EditChange(); });
  connect(FButton, &QToolButton::clicked, this, [this] { ButtonClick(); });
  // Runs after the connection, so the initial "#FFFFFF" passes through EditChange with FTextSync
  // false.
  SetColorAsTColor(0xFFFFFF);
}

void TColorEdit::SetColorAsTColor(TColor AValue) {
  // Only the low 24 bits are kept.
  FColor = AValue & 0xFFFFFF;
  // While this is false, EditChange does not parse the text it is being given.
  FTextSync = false;
  FEdit->setText(ToQString("#" + ColorToHex(FColor)));
  FTextSync = true;
  QPalette palette = FEdit->palette();
  palette.setColor(QPalette::Base, ColorToQColor(FColor));
  palette.setColor(QPalette::Text, ColorToQColor(GetContrastColor(FColor)));
  FEdit->setPalette(palette);
}

void TColorEdit::SetColorAsHexColor(const std::string& AValue) {
  const std::string text = Trim(AValue);
  // An invalid text changes neither the colour nor the edit; HexToColorDef falls back to the
  // current colour.
  if (IsHexColor(text)) SetColorAsTColor(HexToColorDef(text, FColor));
}

void TColorEdit::EditChange() {
  // Typing the last digit rewrites the text from inside this handler; the
  // outer call reports, so one change raises one event.
  if (FInEditChange) return;
  FInEditChange = true;
  if (FTextSync) SetColorAsHexColor(FEdit->text().toStdString());
  FInEditChange = false;
  // A partial text such as "#12" reports nothing.
  if (OnChange && IsHexColor(FEdit->text().toStdString())) OnChange(this);
}

bool TColorEdit::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == FEdit && AEvent->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(AEvent);
    const QString text = key->text();
    // Only printable characters other than hex digits are dropped; Ctrl keeps
    // the clipboard keys, and arrows, Tab, Delete and Backspace carry no such text.
    if (!(key->modifiers() & Qt::ControlModifier) && !text.isEmpty() && text[0].isPrint()) {
      const char16_t c = text[0].unicode();
      const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
      // Returning true swallows the key, so "#" itself cannot be typed, only pasted or set by
      // code.
      if (!hex) return true;
    }
  }
  return QWidget::eventFilter(AWatched, AEvent);
}

void TColorEdit::ButtonClick() {
  QColorDialog dialog(ColorToQColor(FColor), this);
  // The colour is taken only when RunModal returns mrOk.
  if (RunModal(dialog) == mrOk) SetColorAsTColor(QColorToColor(dialog.currentColor()));
}

TFontNameEditSpr::TFontNameEditSpr(QWidget* AParent) : TButtonEditBase(AParent) {
  BindText(FFontName, [this] {
    if (OnChange) OnChange(this);
  });
  connect(FButton, &QToolButton::clicked, this, [this] { ButtonClick(); });
  resize(100, sizeHint().height());
}

void TFontNameEditSpr::SetFontName(const std::string& AValue) {
  SetBoundText(FFontName, AValue);
}

void TFontNameEditSpr::ButtonClick() {
  // Without an installed hook the button does nothing.
  if (!FontPickHook()) return;
  const std::optional<std::string> chosen =
      FontPickHook()(FFontName, layoutDirection() == Qt::RightToLeft);
  // No value, as on cancel, leaves the font name as it is.
  if (chosen) SetFontName(*chosen);
}
