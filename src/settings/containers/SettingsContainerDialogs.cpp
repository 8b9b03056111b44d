/*
 * Builds and shows a modeless dialog from a list of kind, caption and value records, and returns
 * the edited values through a callback. Fields are collected with AddField, then Execute creates
 * the form once and shows it. The form lays out a Cancel/OK row above a stack of inputs and keeps
 * one Inputs entry per field, in order. On OK it hands Values() to OnAccept and then closes.
 */
#include "settings/containers/SettingsContainerDialogs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "components/Panels.h"

namespace {

// Captions are shown as plain, wrapped, bold text.
QLabel* BoldLabel(const std::string& AText, QWidget* AParent) {
  auto* label = new QLabel(QString::fromStdString(AText), AParent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

}  // namespace

TSettingsContainerVirtualListViewForm::TSettingsContainerVirtualListViewForm(
    const std::vector<TSettingsContainerVirtualListViewDialogField>& AFields,
    const std::string& ACaption, const std::string& ACancel) {
  // Closing the form, by either button or the window frame, deletes it.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QString::fromStdString(ACaption));
  setMinimumSize(400, 100);
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(10, 10, 10, 10);
  stack->setSpacing(10);
  auto* buttons = new TRawPanel(this);
  auto* buttonRow = new QHBoxLayout(buttons);
  buttonRow->setContentsMargins(0, 0, 0, 0);
  buttonRow->setSpacing(6);
  auto* cancel = new QPushButton(QString::fromStdString(ACancel), buttons);
  cancel->setObjectName("bt_cancel");
  auto* ok = new QPushButton(QStringLiteral("OK"), buttons);
  ok->setObjectName("bt_ok");
  ok->setDefault(true);
  buttonRow->addWidget(cancel);
  buttonRow->addWidget(ok);
  // The stretch keeps both buttons at the left edge.
  buttonRow->addStretch(1);
  stack->addWidget(buttons);
  auto* fields = new TRawPanel(this);
  auto* fieldStack = new QVBoxLayout(fields);
  fieldStack->setContentsMargins(0, 0, 0, 0);
  fieldStack->setSpacing(5);
  // The single "Options" heading goes above the first check-box field, wherever that field lies.
  bool optionsShown = false;
  for (const auto& field : AFields) {
    QWidget* input = nullptr;
    // Kind 0 is a captioned multi-line editor, kind 1 a captioned single-line edit, and kind 2 a
    // check box. Any other kind adds no widget.
    if (field.Kind == 0) {
      fieldStack->addWidget(BoldLabel(field.Caption, fields));
      auto* memo = new QPlainTextEdit(QString::fromStdString(field.Value), fields);
      memo->setMinimumHeight(120);
      input = memo;
    } else if (field.Kind == 1) {
      fieldStack->addWidget(BoldLabel(field.Caption, fields));
      input = new QLineEdit(QString::fromStdString(field.Value), fields);
    } else if (field.Kind == 2) {
      if (!optionsShown) fieldStack->addWidget(BoldLabel("Options", fields));
      optionsShown = true;
      auto* check = new QCheckBox(QString::fromStdString(field.Caption), fields);
      // Only the exact value "1" starts checked.
      check->setChecked(field.Value == "1");
      input = check;
    }
    if (input) fieldStack->addWidget(input);
    // The entry is pushed even when null, so its index stays equal to the field index that
    // AddField returned.
    Inputs.push_back(input);
  }
  stack->addWidget(fields);
  stack->addStretch(1);
  QObject::connect(cancel, &QPushButton::clicked, this, [this] { close(); });
  QObject::connect(ok, &QPushButton::clicked, this, [this] {
    // The values are read before close, since closing deletes the form.
    if (OnAccept) OnAccept(Values());
    close();
  });
}

// Returns one string per Inputs entry, in field order. A check box gives "1" or "0", and an entry
// with no widget gives "".
TStrArray TSettingsContainerVirtualListViewForm::Values() const {
  TStrArray values;
  for (QWidget* input : Inputs) {
    if (auto* memo = qobject_cast<QPlainTextEdit*>(input))
      values.push_back(memo->toPlainText().toStdString());
    else if (auto* edit = qobject_cast<QLineEdit*>(input))
      values.push_back(edit->text().toStdString());
    else if (auto* check = qobject_cast<QCheckBox*>(input))
      values.push_back(check->isChecked() ? "1" : "0");
    else
      values.push_back(std::string());
  }
  return values;
}

int32_t TSettingsContainerVirtualListViewDialog::AddField(int32_t AKind,
                                                          const std::string& ACaption,
                                                          const std::string& AValue) {
  Fields.push_back({AKind, ACaption, AValue});
  // The returned index is the field's position in the list that Values() produces.
  return static_cast<int32_t>(Fields.size()) - 1;
}

bool TSettingsContainerVirtualListViewDialog::Execute() {
  // Only the first call builds the form, copying Fields and OnAccept as they stand then. Later
  // calls just show the same form again.
  if (!FForm) {
    FForm = new TSettingsContainerVirtualListViewForm(Fields, StrCaption, StrCancel);
    FForm->OnAccept = OnAccept;
  }
  FForm->show();
  // Always returns true at once; the user's input arrives later through OnAccept.
  return true;
}
