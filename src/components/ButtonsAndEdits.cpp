/*
 * Implements the padding button, the pause-reporting line edit, the digits-only edit and the memo.
 * The button measures its caption with the font's metrics and adds twice each padding; each
 * padding setter re-measures it and, with AutoSize, resizes it. The delay edit restarts one
 * single-shot countdown on every key release and emits its signal when the countdown runs out. The
 * memo sends copy and cut from its keys and its context menu through one handler. It reports the
 * caret and the first visible line on key releases and mouse presses, and turns Ctrl+wheel into a
 * one-point font step computed by ZoomedFontSize.
 */
#include "components/ButtonsAndEdits.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTextBlock>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "components/LayoutHelpers.h"
#include "foundation/KelmBasic.h"
#include "foundation/QStringConv.h"

// ---- TPaddingButton ----

TPaddingButton::TPaddingButton(QWidget* AParent) : TPaddingButton(QString(), AParent) {}

// The default constructor delegates here, so every button is measured once at creation with the
// default paddings of 12 and 3.
TPaddingButton::TPaddingButton(const QString& AText, QWidget* AParent)
    : QPushButton(AText, AParent) {
  Remeasure();
}

// An unchanged value returns early, so the button is not laid out or resized again.
void TPaddingButton::SetPaddingHorizontal(int32_t AValue) {
  if (AValue == FPaddingHorizontal) return;
  FPaddingHorizontal = AValue;
  Remeasure();
}

void TPaddingButton::SetPaddingVertical(int32_t AValue) {
  if (AValue == FPaddingVertical) return;
  FPaddingVertical = AValue;
  Remeasure();
}

void TPaddingButton::SetAutoSize(bool AValue) {
  FAutoSize = AValue;
  Remeasure();
}

// updateGeometry tells a parent layout that the hint changed. The resize happens only with
// AutoSize on; with it off, the current size stays.
void TPaddingButton::Remeasure() {
  updateGeometry();
  if (FAutoSize) resize(sizeHint());
}

// The width is the advance of the caption as ShownCaption returns it, plus both horizontal
// paddings. The height is one font line plus both vertical paddings. With the defaults, a caption
// 40 pixels wide in a font 16 pixels high asks for 64 by 22.
QSize TPaddingButton::sizeHint() const {
  const QFontMetrics fm(font());
  return {fm.horizontalAdvance(ShownCaption(text())) + 2 * FPaddingHorizontal,
          fm.height() + 2 * FPaddingVertical};
}

// ---- TTimeDelayEdit ----

TTimeDelayEdit::TTimeDelayEdit(QWidget* AParent) : QLineEdit(AParent), FTimer(new QTimer(this)) {
  // The interval starts at the default delay of 600 ms until SetDelay changes it.
  FTimer->setInterval(FDelay);
  connect(FTimer, &QTimer::timeout, this, [this]() {
    FTimer->stop();  // the countdown fires once
    emit OnChangeDelay(this);
  });
}

void TTimeDelayEdit::SetDelay(int32_t AValue) {
  if (AValue == FDelay) return;
  FDelay = AValue;
  FTimer->setInterval(AValue);
}

// True from a key release until the signal is emitted.
bool TTimeDelayEdit::Counting() const {
  return FTimer->isActive();
}

void TTimeDelayEdit::keyReleaseEvent(QKeyEvent* AEvent) {
  FTimer->start();  // restarts a running countdown from the full delay
  QLineEdit::keyReleaseEvent(AEvent);
}

// ---- TAdvancedEdit ----

void TAdvancedEdit::keyPressEvent(QKeyEvent* AEvent) {
  // Ctrl, Alt or Meta marks a shortcut, and a shortcut skips the digit filter entirely.
  const bool shortcut =
      AEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (FAllowedCharacters == acOnlyDigits && !shortcut) {
    // Only typed characters are filtered; Backspace and Delete come with a
    // control character, and shortcuts such as Ctrl+V pass.
    for (const QChar c : AEvent->text()) {
      const char16_t u = c.unicode();
      // One printable non-digit swallows the whole event: it is accepted without reaching
      // QLineEdit, so the text stays as it was. Characters below 0x20 and DEL (127) pass. For
      // example, "a" (0x61) is dropped, while Backspace, whose text is 0x08, goes through.
      if (u >= 0x20 && u != 127 && !(u >= '0' && u <= '9')) {
        AEvent->accept();
        return;
      }
    }
  }
  QLineEdit::keyPressEvent(AEvent);
}

// ---- TAdvancedMemo ----

void CaretLineAndColumn(std::string_view ATextBeforeCaret, int32_t& ALine, int32_t& AColumn) {
  // CR and LF are counted separately so that a CR LF pair adds one line. For "a\r\nb\r\nc" both
  // counts are 2, so the line is 2. For text with LF only, the LF count is used. Lines count from
  // 0.
  const auto crs = std::count(ATextBeforeCaret.begin(), ATextBeforeCaret.end(), '\r');
  const auto lfs = std::count(ATextBeforeCaret.begin(), ATextBeforeCaret.end(), '\n');
  ALine = static_cast<int32_t>(std::max(crs, lfs));
  // The column is the number of characters, as UTF8Length counts them, after the last CR or LF, or
  // in the whole text when there is no break. For "ab\r\ncd" the tail is "cd" and the column is 2.
  const size_t lastBreak = ATextBeforeCaret.find_last_of("\r\n");
  const std::string_view tail = lastBreak == std::string_view::npos
                                    ? ATextBeforeCaret
                                    : ATextBeforeCaret.substr(lastBreak + 1);
  AColumn = static_cast<int32_t>(UTF8Length(tail));
}

int32_t ZoomedFontSize(int32_t APointSize, int32_t APixelSize, int32_t ADpi, int32_t ADelta) {
  int32_t size = APointSize;
  // A font set in pixels reports a point size of -1, so the pixel size is converted at 72 points
  // per inch: 16 pixels at 96 dpi gives 12 points. Without a positive DPI the unknown size stays,
  // and the result is 0 or less.
  if (size <= 0 && ADpi > 0)
    size = static_cast<int32_t>(std::nearbyint(static_cast<double>(APixelSize) * 72.0 / ADpi));
  // Only the sign of the delta counts, so a wheel step of any size moves the font by exactly one
  // point.
  return size + (ADelta > 0 ? 1 : -1);
}

TAdvancedMemo::TAdvancedMemo(QWidget* AParent) : QPlainTextEdit(AParent) {}

// Without a handler the copy goes ahead. A handler receives an empty text and true. False vetoes
// the operation, and a non-empty text is put on the clipboard before the caller goes on to Qt's
// copy or cut.
bool TAdvancedMemo::AskCopy() {
  if (!OnCopyToClipboard) return true;
  std::string text;
  bool canCopy = true;
  OnCopyToClipboard(this, text, canCopy);
  if (!canCopy) return false;
  if (!text.empty()) QApplication::clipboard()->setText(ToQString(text));
  return true;
}

void TAdvancedMemo::CopyToClipboard() {
  if (AskCopy()) copy();
}

void TAdvancedMemo::CutToClipboard() {
  if (AskCopy()) cut();
}

QMenu* TAdvancedMemo::CreateContextMenu(const QPoint& APos) {
  // The standard actions are found by their Qt object names: edit-copy and edit-cut.
  QMenu* menu = createStandardContextMenu(APos);
  // Qt's copy() and cut() are not virtual: route the menu's actions ourselves.
  for (QAction* a : menu->actions()) {
    const bool isCopy = a->objectName() == QLatin1String("edit-copy");
    if (!isCopy && a->objectName() != QLatin1String("edit-cut")) continue;
    // Removing every receiver of triggered drops Qt's own direct call to copy() or cut(), which
    // would bypass the handler's veto.
    disconnect(a, &QAction::triggered, nullptr, nullptr);
    connect(a, &QAction::triggered, this, [this, isCopy]() {
      if (isCopy)
        CopyToClipboard();
      else
        CutToClipboard();
    });
  }
  return menu;
}

void TAdvancedMemo::contextMenuEvent(QContextMenuEvent* AEvent) {
  QMenu* menu = CreateContextMenu(AEvent->pos());
  // The menu deletes itself when closed. popup returns at once instead of blocking like exec.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(AEvent->globalPos());
}

void TAdvancedMemo::keyPressEvent(QKeyEvent* AEvent) {
  // Ctrl+Insert and Shift+Delete are also accepted as copy and cut. The keypad modifier is masked
  // off, so the keypad's Insert and Delete count, but any other extra modifier rules the key out.
  const bool ctrlInsert = AEvent->key() == Qt::Key_Insert &&
                          (AEvent->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
  const bool shiftDelete = AEvent->key() == Qt::Key_Delete &&
                           (AEvent->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
  // Accepting and returning keeps the base class from running its own copy or cut after the
  // handler.
  if (AEvent->matches(QKeySequence::Copy) || ctrlInsert) {
    CopyToClipboard();
    AEvent->accept();
    return;
  }
  if (AEvent->matches(QKeySequence::Cut) || shiftDelete) {
    CutToClipboard();
    AEvent->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(AEvent);
}

void TAdvancedMemo::ReportCaret() {
  if (!OnCaretChange) return;
  const int start = textCursor().selectionStart();
  int32_t line = 0, column = 0;
  if (start > 0) CaretLineAndColumn(FromQString(toPlainText().left(start)), line, column);
  OnCaretChange(this, line, column);
}

void TAdvancedMemo::ReportFirstVisibleLine() {
  if (!OnFirstVisibleLineChange) return;
  // Blocks are numbered from 0. The handler fires only when the number differs from the last one
  // reported, and the initial -1 lets the first valid block fire.
  const int32_t first = firstVisibleBlock().blockNumber();
  if (first == FLastFirstVisibleLine) return;
  FLastFirstVisibleLine = first;
  OnFirstVisibleLineChange(this, first);
}

void TAdvancedMemo::keyReleaseEvent(QKeyEvent* AEvent) {
  // The key press has already moved the caret by release time, so the reported position is
  // current.
  ReportCaret();
  if (DoFirstVisibleLineChangeNotificationOnKeyUp) ReportFirstVisibleLine();
  QPlainTextEdit::keyReleaseEvent(AEvent);
}

void TAdvancedMemo::mousePressEvent(QMouseEvent* AEvent) {
  // Both reports run before the base class handles the press, so they describe the state before
  // this click moves the caret.
  if (DoFirstVisibleLineChangeNotificationOnMouseDown) ReportFirstVisibleLine();
  ReportCaret();
  QPlainTextEdit::mousePressEvent(AEvent);
}

void TAdvancedMemo::wheelEvent(QWheelEvent* AEvent) {
  if (!(AEvent->modifiers() & Qt::ControlModifier)) {
    QPlainTextEdit::wheelEvent(AEvent);
    return;
  }
  if (!AllowFontSizeChangeWithMouseWheel) {
    // Scroll instead of Qt's own zoom.
    QWheelEvent plain(AEvent->position(), AEvent->globalPosition(), AEvent->pixelDelta(),
                      AEvent->angleDelta(), AEvent->buttons(),
                      AEvent->modifiers() & ~Qt::ControlModifier, AEvent->phase(),
                      AEvent->inverted());
    // The copy, with Ctrl cleared, goes to the base class. Its accepted state is passed back, so
    // propagation follows what the base class decided.
    QPlainTextEdit::wheelEvent(&plain);
    AEvent->setAccepted(plain.isAccepted());
    return;
  }
  const QPoint delta = AEvent->angleDelta();
  // Touchpads send the start and end of a gesture without a step: no zoom.
  const int32_t step = delta.y() != 0 ? delta.y() : delta.x();
  // A step of 0 yields 0, which the check below treats as no change. So does a size that would
  // fall to 0 or below, so zooming out stops at 1 point.
  const int32_t size =
      step != 0 ? ZoomedFontSize(font().pointSize(), font().pixelSize(), logicalDpiY(), step) : 0;
  if (size > 0) {
    QFont f = font();
    f.setPointSize(size);
    setFont(f);
    if (OnZoom) OnZoom(this, size);
  }
  // The event is accepted even when the size did not change, so Ctrl+wheel never reaches a parent
  // to scroll it.
  AEvent->accept();
}
