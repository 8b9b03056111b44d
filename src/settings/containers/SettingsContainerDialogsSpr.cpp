/*
 * Builds the memo dialog: a memo above an OK and a Discard button, in a window that stays on top
 * and deletes itself when closed. Init fills the memo with FFilling raised, so the filling reaches
 * no one, and records the opening text that Discard sends back. Every text change, OK and Discard
 * go through Report, which hands the row index and a text to OnChange. ShowMemoDialog calls Init
 * before it sets OnChange and shows the window, then returns the live window.
 */
#include "settings/containers/SettingsContainerDialogsSpr.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "components/ButtonsAndEdits.h"
#include "components/Panels.h"
#include "texts/KelmLangTexts.h"

TSettingsContainerMemoDialogSpr::TSettingsContainerMemoDialogSpr(QWidget* AParent)
    : QDialog(AParent) {
  setWindowTitle(QString::fromStdString(LanguageText(30)));
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // The window is freed on close, so both buttons end its life through close(), and a pointer
  // returned by ShowMemoDialog must not be used after that.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(500, 250);
  setMinimumSize(400, 200);
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);
  auto* client = new TRawPanel(this);
  auto* clientBox = new QVBoxLayout(client);
  clientBox->setContentsMargins(10, 10, 10, 2);
  FMemo = new TAdvancedMemo(client);
  FMemo->setObjectName("me_text");
  clientBox->addWidget(FMemo);
  // Stretch 1 gives the memo panel all extra height, while the button bar keeps its natural
  // height.
  stack->addWidget(client, 1);
  auto* bottom = new TRawPanel(this);
  auto* buttons = new QHBoxLayout(bottom);
  buttons->setContentsMargins(10, 5, 10, 10);
  buttons->setSpacing(10);
  FOk = new QPushButton(QString::fromStdString(LanguageText(191)), bottom);
  FOk->setObjectName("bt_ok");
  FOk->setMinimumWidth(80);
  FDiscard = new QPushButton(QString::fromStdString(LanguageText(69)), bottom);
  FDiscard->setObjectName("bt_discard");
  FDiscard->setMinimumWidth(80);
  buttons->addWidget(FOk);
  buttons->addWidget(FDiscard);
  buttons->addStretch(1);
  stack->addWidget(bottom);
  // Each change sends the whole text, so the row follows the typing live; setPlainText in Init
  // also fires this signal, which FFilling silences.
  QObject::connect(FMemo, &QPlainTextEdit::textChanged, this,
                   [this] { Report(FMemo->toPlainText().toStdString()); });
  // OK sends the current text once more before the window closes.
  QObject::connect(FOk, &QPushButton::clicked, this, [this] {
    Report(FMemo->toPlainText().toStdString());
    close();
  });
  // Discard sends FOpeningText, which undoes the live changes already sent to the row.
  QObject::connect(FDiscard, &QPushButton::clicked, this, [this] {
    Report(FOpeningText);
    close();
  });
  FMemo->setFocus();
}

void TSettingsContainerMemoDialogSpr::Init(int32_t AControlIndex, const std::string& ACaption,
                                           const std::string& AText, const std::string& AFontName,
                                           int32_t AFontSize) {
  // An empty caption keeps the title set in the constructor.
  if (!ACaption.empty()) setWindowTitle(QString::fromStdString(ACaption));
  FControlIndex = AControlIndex;
  FOpeningText = AText;
  // setPlainText emits textChanged at once, so FFilling is raised around it to keep the opening
  // text from being reported as a change.
  FFilling = true;
  FMemo->setPlainText(QString::fromStdString(AText));
  FFilling = false;
  QFont font = FMemo->font();
  // An empty name keeps the family, and a size of 0 or less keeps the point size: a size of 0
  // leaves the memo's own size.
  if (!AFontName.empty()) font.setFamily(QString::fromStdString(AFontName));
  if (AFontSize > 0) font.setPointSize(AFontSize);
  FMemo->setFont(font);
}

void TSettingsContainerMemoDialogSpr::Report(const std::string& AText) {
  // Nothing is reported while filling or when no OnChange is set.
  if (!FFilling && OnChange) OnChange(FControlIndex, AText);
}

TSettingsContainerMemoDialogSpr* ShowMemoDialog(int32_t AControlIndex, const std::string& ACaption,
                                                const std::string& AText,
                                                const std::string& AFontName, int32_t AFontSize,
                                                TSettingsContainerMemoDialogSprChange AOnChange) {
  // No parent is given, so the dialog is a top-level window.
  auto* dialog = new TSettingsContainerMemoDialogSpr();
  dialog->Init(AControlIndex, ACaption, AText, AFontName, AFontSize);
  dialog->OnChange = std::move(AOnChange);
  dialog->show();
  return dialog;
}
