// The editor child over one cell of a list view: a line edit or a combo box on
// the viewport. It catches the keys and focus changes that end or move an edit
// (Tab and Shift+Tab before focus navigation takes them) and hands them to the
// view, which keeps its own rules for values and cells.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QLineEdit;
class QWidget;

class TListCellEditor : public QObject {
 public:
  enum TKind { lceText, lceDropDown, lceDropDownList };
  struct THandlers {
    std::function<void()> Commit;  // the editor lost the focus
    std::function<void()> Cancel;  // Escape
    std::function<void()> Enter;
    std::function<void(bool ABackwards)> Tab;
  };

  TListCellEditor(QWidget* AViewport, THandlers AHandlers);
  ~TListCellEditor() override;

  // Closes an open editor, then opens one over ARect holding AText and focuses it.
  // Drop-down boxes list AItems, up to 16 at a time.
  void Open(TKind AKind, const QString& AText, Qt::Alignment AAlignment,
            const QStringList& AItems, const QRect& ARect);
  // Unhooks the editor before freeing it, so that closing commits nothing.
  void Close();
  bool IsOpen() const { return FEditor != nullptr; }
  // The line edit's text or the combo box's current text; empty when closed.
  QString Text() const;
  QLineEdit* LineEdit() const { return FLineEdit; }
  QComboBox* ComboBox() const { return FComboBox; }

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  QWidget* FViewport;
  THandlers FHandlers;
  QPointer<QWidget> FEditor;
  QLineEdit* FLineEdit = nullptr;
  QComboBox* FComboBox = nullptr;
};
