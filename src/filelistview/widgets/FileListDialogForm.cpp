/*
 * Gives the view's dialogs one window type and one bar-button helper. The form sets its border
 * flags, title, size and centring when built. Every close, Escape included, passes through done,
 * so OnClose runs for each result; reject turns Escape and the close icon into mrCancel.
 */
#include "filelistview/widgets/FileListDialogForm.h"

#include <QPushButton>

#include "foundation/QStringConv.h"
#include "foundation/widgets/ModalSeam.h"
#include "foundation/widgets/WindowCentring.h"

TFileListDialogForm::TFileListDialogForm(const std::string& ACaption, int32_t AWidth,
                                         int32_t AHeight) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowTitle(ToQString(ACaption));
  resize(AWidth, AHeight);
  CentreWindowOn(*this, ScreenArea());
}

// OnClose runs before Qt ends the dialog, whatever the result.
void TFileListDialogForm::done(int AResult) {
  if (OnClose) OnClose();
  QDialog::done(AResult);
}

void TFileListDialogForm::reject() {
  done(mrCancel);
}

void TFileListDialogForm::showEvent(QShowEvent* AEvent) {
  QDialog::showEvent(AEvent);
  if (OnShow) OnShow();
}

QPushButton* NewDialogBarButton(const std::string& ACaption, const char* AName,
                                int32_t AModalResult) {
  auto* button = new QPushButton(ToQString(ACaption));
  button->setObjectName(QString::fromLatin1(AName));
  button->setMinimumWidth(75);
  if (AModalResult != mrNone) SetButtonModalResult(button, AModalResult);
  return button;
}

// Example: mrNone or any code other than mrOk gives mrCancel.
int32_t OkOrCancel(int32_t AModalResult) {
  return AModalResult == mrOk ? mrOk : mrCancel;
}
