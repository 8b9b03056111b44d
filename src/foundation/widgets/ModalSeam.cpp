/*
 * Keeps one process-wide runner in a function-local static and sends every dialog through it. Each
 * button carries its modal result as a dynamic property, which either closes a plain dialog
 * through done() or is read back from a message box's clicked button after the run.
 */
#include "foundation/widgets/ModalSeam.h"

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QVariant>

namespace {

const char* const kModalResultProperty = "quendelModalResult";

TModalRunner& Runner() {
  static TModalRunner runner;
  return runner;
}

}  // namespace

int32_t RunModal(QDialog& ADialog) {
  // A host may delete the dialog's parent, and the dialog with it, while it runs.
  const QPointer<QDialog> dialog(&ADialog);
  // An empty std::function means no runner is installed, so the dialog falls back to exec().
  if (Runner())
    Runner()(ADialog);
  else
    ADialog.exec();
  // The QPointer is null once the dialog was destroyed during the run, so ADialog must not be
  // touched.
  if (!dialog) return mrCancel;
  if (auto* box = qobject_cast<QMessageBox*>(&ADialog))
    return ButtonModalResult(box->clickedButton());
  return ADialog.result();
}

TModalRunner SetModalRunner(TModalRunner ARunner) {
  TModalRunner previous = std::move(Runner());
  Runner() = std::move(ARunner);
  return previous;
}

void SetButtonModalResult(QAbstractButton* AButton, int32_t AModalResult) {
  const bool first = !AButton->property(kModalResultProperty).isValid();
  AButton->setProperty(kModalResultProperty, AModalResult);
  // Only the first numbering connects the click handler, so renumbering a button changes its value
  // without a second done() call.
  if (!first) return;
  QObject::connect(AButton, &QAbstractButton::clicked, AButton, [AButton]() {
    // Message boxes close themselves and remember the clicked button.
    QWidget* w = AButton->parentWidget();
    while (w && !qobject_cast<QDialog*>(w)) w = w->parentWidget();
    auto* dialog = qobject_cast<QDialog*>(w);
    if (dialog && !qobject_cast<QMessageBox*>(dialog)) dialog->done(ButtonModalResult(AButton));
  });
}

int32_t ButtonModalResult(const QAbstractButton* AButton) {
  if (!AButton) return -1;
  const QVariant v = AButton->property(kModalResultProperty);
  return v.isValid() ? v.toInt() : -1;
}
