// The rows the user types into: one-line edits, memos, date and time edits and
// edits with a button.
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "components/ButtonsAndEdits.h"
#include "components/DateTimeEdit.h"
#include "components/EditsWithButton.h"
#include "components/ExpandablePanel.h"
#include "components/Labels.h"
#include "components/Panels.h"
#include "foundation/QStringConv.h"
#include "settings/containers/SettingsContainer.h"
#include "settings/containers/SettingsContainerRows.h"

using settings_rows::kRowProperty;

// sckEdit, sckEditCaption
void TSettingsContainer::BuildEditRow(TSettingsContainerRowBuild& ARow) {
  // Only the plain sckEdit kind goes without a caption; any other kind built here gets a caption
  // placed above first.
  if (ARow.Row.Kind != sckEdit) PlaceCaptionAbove(ARow);
  auto* edit = new QLineEdit(ARow.Parent);
  // textChanged also fires for text set by code, so every change, typed or not, reaches
  // ControlChanged with the edit as sender.
  QObject::connect(edit, &QLineEdit::textChanged, this, [this, edit] { ControlChanged(edit); });
  PlaceRowControl(ARow, edit);
}

// sckEditBesideLabel: a narrow edit with its caption to the right.
void TSettingsContainer::BuildEditBesideLabelRow(TSettingsContainerRowBuild& ARow) {
  // The panel is what gets placed; the panel, the edit and the caption all carry the row index in
  // kRowProperty, so RowOf finds the row from any of them.
  auto* panel = new TRawPanel(ARow.Parent);
  auto* box = new QHBoxLayout(panel);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  auto* edit = new QLineEdit(panel);
  edit->setFixedWidth(50);
  edit->setProperty(kRowProperty, ARow.Index);
  QObject::connect(edit, &QLineEdit::textChanged, this, [this, edit] { ControlChanged(edit); });
  auto* caption = new QLabel(ToQString(ARow.Row.Caption), panel);
  caption->setTextFormat(Qt::PlainText);
  caption->setProperty(kRowProperty, ARow.Index);
  box->addWidget(edit);
  box->addSpacing(8);
  box->addWidget(caption, 1, Qt::AlignVCenter);
  TakeWheel(edit);
  TakeWheel(caption);
  // CaptionLabel is the label to the right, which is the label that TextRow re-texts for
  // sckEditBesideLabel rows.
  ARow.Row.CaptionLabel = caption;
  ARow.Row.Control = edit;
  panel->setProperty(kRowProperty, ARow.Index);
  panel->setObjectName(ARow.Name);
  edit->setObjectName(ARow.Name + "_edit");
  Place(ARow.Index, ARow.Stack, panel, ARow.Indent, ARow.Separated);
}

// sckEditMultiLabel: a caption in one line, cut with dots, above the edit.
void TSettingsContainer::BuildEditMultiLabelRow(TSettingsContainerRowBuild& ARow) {
  // The caption takes its own place in the stack before the edit, so this row fills two places,
  // both under the same row index.
  auto* label = new TMultiLabel(ARow.Parent);
  label->setObjectName(QStringLiteral("la%1").arg(ARow.Index));
  label->setProperty(kRowProperty, ARow.Index);
  label->SetCaptionLeft(ARow.Row.Caption);
  label->SetCaptionCenter("");
  label->SetCaptionRight("");
  label->SetWordWrapLeft(mwtDotsRightAndHideOthers);
  TakeWheel(label);
  Place(ARow.Index, ARow.Stack, label, ARow.Indent, ARow.Separated);
  ARow.Row.CaptionLabel = label;
  auto* edit = new QLineEdit(ARow.Parent);
  QObject::connect(edit, &QLineEdit::textChanged, this, [this, edit] { ControlChanged(edit); });
  edit->setObjectName(ARow.Name);
  edit->setProperty(kRowProperty, ARow.Index);
  TakeWheel(edit);
  ARow.Row.Control = edit;
  // The edit's gap is a fixed 3 instead of ARow.Separated, which keeps it close under its caption.
  Place(ARow.Index, ARow.Stack, edit, ARow.Indent, 3);
}

// sckMemo, sckMemoCaption: the memo sits in a panel the user can make taller,
// whose plus button asks for the larger editor. Options[0] is its height.
void TSettingsContainer::BuildMemoRow(TSettingsContainerRowBuild& ARow) {
  if (ARow.Row.Kind == sckMemoCaption) PlaceCaptionAbove(ARow);
  // Without options the height is 60; the minimum is half the height but at least 35: a height of
  // 60 gives 35 (30 is raised), 100 gives 50.
  const int32_t height = ARow.Row.Options.empty() ? 60 : ARow.Row.Options[0];
  auto* expandable = new TExpandablePanel(ARow.Parent);
  expandable->ShowButtonPlus = true;
  expandable->ResizeAreaBottom = 11;
  expandable->setMinimumHeight(std::max(height / 2, 35));
  expandable->SetPanelHeight(height);
  auto* inside = new QVBoxLayout(expandable);
  // The bottom margin equals ResizeAreaBottom, so the memo leaves free the 11-pixel strip at the
  // bottom where the panel is dragged taller.
  inside->setContentsMargins(0, 0, 0, expandable->ResizeAreaBottom);
  auto* memo = new TAdvancedMemo(expandable);
  memo->setObjectName(ARow.Name);
  memo->setProperty(kRowProperty, ARow.Index);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  SetMemoFont(memo);
  inside->addWidget(memo);
  QObject::connect(memo, &QPlainTextEdit::textChanged, this,
                   [this, memo] { ControlChanged(memo); });
  // The index is copied because the plus-button handler outlives ARow.
  const int32_t index = ARow.Index;
  // The memo's current font family and size go along, so the larger editor shows the text in the
  // same font.
  expandable->OnButtonPlusClick = [this, index, memo](TExpandablePanel*) {
    MemoEnlargeRequested(index, FromQString(memo->font().family()), memo->font().pointSize());
  };
  expandable->setObjectName(ARow.Name + "_panel");
  ARow.Row.Control = memo;
  // ARow.Caption holds the caption placed above, if any; a plain sckMemo row gets none.
  ARow.Row.CaptionLabel = ARow.Caption;
  // The expandable panel, not the memo, goes into the stack, so TextRow reaches the panel as the
  // memo's parent widget.
  Place(ARow.Index, ARow.Stack, expandable, ARow.Indent, ARow.Top, 0);
}

void TSettingsContainer::SetMemoFont(QWidget* AMemo) const {
  // A monospace font is applied only when FontMemoMonospace is set and a name is given; a size of
  // 0 or less keeps the memo's size.
  if (!FontMemoMonospace || FontMonospaceName.empty()) return;
  QFont mono = AMemo->font();
  mono.setFamily(ToQString(FontMonospaceName));
  if (FontMonospaceSize > 0) mono.setPointSize(FontMonospaceSize);
  AMemo->setFont(mono);
}

// sckDateTimeEdit, sckDateTimeEditCaption
void TSettingsContainer::BuildDateTimeEditRow(TSettingsContainerRowBuild& ARow) {
  if (ARow.Row.Kind == sckDateTimeEditCaption) PlaceCaptionAbove(ARow);
  auto* edit = new TDateTimeEdit(ARow.Parent);
  // TDateTimeEdit reports through its own OnChange callback, not a Qt signal.
  edit->OnChange = [this](TDateTimeEdit* ASender) { ControlChanged(ASender); };
  PlaceRowControl(ARow, edit);
}

// sckEditWithButton
void TSettingsContainer::BuildEditWithButtonRow(TSettingsContainerRowBuild& ARow) {
  // This kind always gets a caption above.
  PlaceCaptionAbove(ARow);
  auto* edit = new TEditWithButton(ARow.Parent);
  // Only changes are wired here; the button click handler is attached afterwards in
  // TSettingsContainerSpr::BuildControls.
  edit->OnChange = [this](TEditWithButton* ASender) { ControlChanged(ASender); };
  PlaceRowControl(ARow, edit);
}
