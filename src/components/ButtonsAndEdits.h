// Buttons and edits: the padding button, the delay edit, the digits-only edit
// and the memo that reports its caret, vetoes copies and zooms with the wheel.
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class QMenu;
class QTimer;

// A button that prefers the size of its caption plus fixed paddings.
class TPaddingButton : public QPushButton {
  Q_OBJECT

 public:
  explicit TPaddingButton(QWidget* AParent = nullptr);
  explicit TPaddingButton(const QString& AText, QWidget* AParent = nullptr);

  int32_t PaddingHorizontal() const { return FPaddingHorizontal; }
  void SetPaddingHorizontal(int32_t AValue);
  int32_t PaddingVertical() const { return FPaddingVertical; }
  void SetPaddingVertical(int32_t AValue);
  // With AutoSize the button takes its preferred size whenever a padding changes.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool AValue);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 private:
  void Remeasure();

  int32_t FPaddingHorizontal = 12;
  int32_t FPaddingVertical = 3;
  bool FAutoSize = true;
};

// A one-line edit that reports a change once typing has paused: every key
// release restarts the countdown; text set by code or pasted with the mouse
// starts none.
class TTimeDelayEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TTimeDelayEdit(QWidget* AParent = nullptr);

  int32_t Delay() const { return FDelay; }
  void SetDelay(int32_t AValue);
  bool Counting() const;

 signals:
  void OnChangeDelay(TTimeDelayEdit* Sender);

 protected:
  void keyReleaseEvent(QKeyEvent* AEvent) override;

 private:
  int32_t FDelay = 600;
  QTimer* FTimer;
};

enum TAllowedChars { acAllowAll, acOnlyDigits };

// A one-line edit that can take typed digits only. Pasted text and text set by
// code are not filtered.
class TAdvancedEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TAdvancedEdit(QWidget* AParent = nullptr) : QLineEdit(AParent) {}

  TAllowedChars AllowedCharacters() const { return FAllowedCharacters; }
  void SetAllowedCharacters(TAllowedChars AValue) { FAllowedCharacters = AValue; }

 protected:
  void keyPressEvent(QKeyEvent* AEvent) override;

 private:
  TAllowedChars FAllowedCharacters = acAllowAll;
};

class TAdvancedMemo;

using TAdvancedMemoCaretChangeNotification =
    std::function<void(TAdvancedMemo* Sender, int32_t ALine, int32_t APos)>;
using TAdvancedMemoFirstVisibleLineChangeNotification =
    std::function<void(TAdvancedMemo* Sender, int32_t AFirstVisibleLine)>;
// AClipboardText comes in empty and ACanCopy true; a handler may put a text of
// its own on the clipboard or veto the copy or cut.
using TAdvancedMemoCopyToClipboardProc =
    std::function<void(TAdvancedMemo* Sender, std::string& AClipboardText, bool& ACanCopy)>;
using TAdvancedMemoZoomNotification =
    std::function<void(TAdvancedMemo* Sender, int32_t ANewFontSize)>;

// The caret's line (the larger of the counts of CR and LF, so CR LF counts
// once) and column (characters after the last line break) for the text before
// the caret.
void CaretLineAndColumn(std::string_view ATextBeforeCaret, int32_t& ALine, int32_t& AColumn);
// The font size one wheel step gives: APointSize, or when that is unknown (0 or
// less) the pixel size in points at ADpi, plus 1 for a positive delta, else
// minus 1. 0 or less means no change.
int32_t ZoomedFontSize(int32_t APointSize, int32_t APixelSize, int32_t ADpi, int32_t ADelta);

class TAdvancedMemo : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TAdvancedMemo(QWidget* AParent = nullptr);

  TAdvancedMemoCaretChangeNotification OnCaretChange;
  TAdvancedMemoFirstVisibleLineChangeNotification OnFirstVisibleLineChange;
  TAdvancedMemoCopyToClipboardProc OnCopyToClipboard;
  TAdvancedMemoZoomNotification OnZoom;
  bool DoFirstVisibleLineChangeNotificationOnKeyUp = true;
  bool DoFirstVisibleLineChangeNotificationOnMouseDown = true;
  bool AllowFontSizeChangeWithMouseWheel = true;

  // Copy and cut as the keys and the context menu do them: the handler first.
  void CopyToClipboard();
  void CutToClipboard();
  // The context menu, with copy and cut going through the handler.
  QMenu* CreateContextMenu(const QPoint& APos);

 protected:
  void keyPressEvent(QKeyEvent* AEvent) override;
  void keyReleaseEvent(QKeyEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void wheelEvent(QWheelEvent* AEvent) override;
  void contextMenuEvent(QContextMenuEvent* AEvent) override;

 private:
  bool AskCopy();
  void ReportCaret();
  void ReportFirstVisibleLine();

  int32_t FLastFirstVisibleLine = -1;
};
