#include "components/ListCellEditor.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

TListCellEditor::TListCellEditor(QWidget* AViewport, THandlers AHandlers)
    : QObject(AViewport), FViewport(AViewport), FHandlers(std::move(AHandlers)) {}

TListCellEditor::~TListCellEditor() {
  // The viewport frees the editor itself (perhaps already); only the hook must go.
  if (FEditor) FEditor->removeEventFilter(this);
}

void TListCellEditor::Open(TKind AKind, const QString& AText, Qt::Alignment AAlignment,
                           const QStringList& AItems, const QRect& ARect) {
  Close();
  if (AKind == lceText) {
    FLineEdit = new QLineEdit(FViewport);
    FLineEdit->setText(AText);
    FLineEdit->setAlignment(AAlignment);
    FEditor = FLineEdit;
  } else {
    FComboBox = new QComboBox(FViewport);
    FComboBox->setMaxVisibleItems(16);
    FComboBox->setEditable(AKind == lceDropDown);
    FComboBox->setInsertPolicy(QComboBox::NoInsert);
    FComboBox->addItems(AItems);
    if (FComboBox->isEditable())
      FComboBox->setEditText(AText);
    else
      FComboBox->setCurrentIndex(FComboBox->findText(AText, Qt::MatchExactly | Qt::MatchCaseSensitive));
    FEditor = FComboBox;
  }
  FEditor->installEventFilter(this);
  FEditor->setGeometry(ARect);
  FEditor->show();
  FEditor->setFocus(Qt::OtherFocusReason);
}

void TListCellEditor::Close() {
  if (!FEditor) return;
  QWidget* editor = FEditor;
  FEditor = nullptr;
  FLineEdit = nullptr;
  FComboBox = nullptr;
  editor->removeEventFilter(this);
  editor->hide();
  // Later: Close may run inside the editor's own key handling.
  editor->deleteLater();
}

QString TListCellEditor::Text() const {
  if (FLineEdit) return FLineEdit->text();
  if (FComboBox) return FComboBox->currentText();
  return {};
}

bool TListCellEditor::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched != FEditor) return QObject::eventFilter(AWatched, AEvent);
  if (AEvent->type() == QEvent::FocusOut) {
    // The combo's pop-up and a handler's message box are not leaving the editor; the
    // open pop-up also moves the focus inside itself with other reasons.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(AEvent)->reason();
    const bool popupOpen = FComboBox && FComboBox->view()->isVisible();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && !popupOpen &&
        FHandlers.Commit)
      FHandlers.Commit();
    return false;
  }
  // Tab and Backtab reach the filter before focus navigation can take them.
  if (AEvent->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(AEvent);
  std::function<void()> run;
  switch (key->key()) {
    case Qt::Key_Escape:
      run = FHandlers.Cancel;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      run = FHandlers.Enter;
      break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
      const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
      if (FHandlers.Tab) run = [this, back] { FHandlers.Tab(back); };
      break;
    }
    default:
      return false;
  }
  if (run) run();
  return true;
}
