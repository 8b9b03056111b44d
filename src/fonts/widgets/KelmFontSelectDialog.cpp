/*
 * Builds and runs a modal font picker with a name edit, a TFontListBox fed row by row from a
 * TFontManager catalogue, a hidden panel of filters, and OK, Cancel and Advanced buttons. Execute
 * calls BuildForm, FormShow, the modal run and FormClose in that order. FormClose copies the typed
 * name into InitialFont and deletes the window. The list asks ListBoxData for each visible row and
 * reports the current font through ListBoxSelectFont. Filter edits and boxes reconfigure the
 * catalogue, and RefreshListCount then resizes or resets the list; the catalogue's OnMeasured
 * callback does the same while a window exists.
 */
#include "fonts/widgets/KelmFontSelectDialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

#include "components/LayoutHelpers.h"
#include "components/Panels.h"
#include "foundation/QStringConv.h"
#include "foundation/widgets/ModalSeam.h"
#include "foundation/widgets/WindowCentring.h"

namespace {

// Plain text format keeps a caption string that contains tag-like characters from being read as
// rich text.
QLabel* AddCaption(QVBoxLayout* ALayout, QWidget* AParent, const std::string& AText, bool AFirst) {
  if (!AFirst) ALayout->addSpacing(10);  // 15 above with the rows' 5
  auto* label = new QLabel(ToQString(AText), AParent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  ALayout->addWidget(label);
  return label;
}

// Every box starts checked, matching the all-true SetClassFilter call in BuildForm, so the
// catalogue and the boxes agree before the first toggle.
QCheckBox* AddCheckBox(QVBoxLayout* ALayout, QWidget* AParent, const std::string& AText,
                       const char* AName) {
  auto* box = new QCheckBox(ToQString(AText), AParent);
  box->setObjectName(QString::fromLatin1(AName));
  box->setChecked(true);
  ALayout->addWidget(box);
  return box;
}

// Buttons are created without text; FormShow sets their captions and then widens OK and Cancel to
// fit them.
QPushButton* AddButton(QHBoxLayout* ALayout, QWidget* AParent, const char* AName) {
  auto* button = new QPushButton(AParent);
  button->setObjectName(QString::fromLatin1(AName));
  button->setMinimumWidth(75);
  ALayout->addWidget(button);
  return button;
}

}  // namespace

// Shrinks each side so that it plus a margin of 1.4 times the DPI fits the screen. At 96 dpi the
// margin is nearbyint(134.4) = 134, so a 600 px high area gives a height of 600 - 134 = 466, while
// a 1024 px width keeps 400 because 534 fits.
QSize FitFontSelectDialogSize(const QSize& AClient, const QSize& AScreen, int32_t ADpi) {
  const auto margin = static_cast<int32_t>(std::nearbyint(ADpi * 1.4));
  QSize size = AClient;
  if (AScreen.height() < size.height() + margin) size.setHeight(AScreen.height() - margin);
  if (AScreen.width() < size.width() + margin) size.setWidth(AScreen.width() - margin);
  return size;
}

// Loading and measuring start before any window exists, so OnMeasured checks FForm, because
// measuring may finish while no window is shown.
TFontSelectDialog::TFontSelectDialog(bool AShowOptions)
    : FShowOptions(AShowOptions), FFontManager(std::make_unique<TFontManager>()) {
  FFontManager->LoadSystemFonts();
  // The values come from the classifier the program's catalogue shares, or
  // are measured in the background from here on.
  FFontManager->StartMeasuring();
  FFontManager->OnMeasured = [this]() {
    if (FForm) RefreshListCount();
  };
}

// FormClose nulls FForm, so this deletes only a window that is still open when the dialog object
// goes.
TFontSelectDialog::~TFontSelectDialog() {
  delete FForm;
}

// Returns true only when the modal run ends with mrOk.
bool TFontSelectDialog::Execute() {
  if (FForm) {
    // A call that has not ended owns the window: bring it forward.
    FForm->show();
    FForm->raise();
    FForm->activateWindow();
    return false;
  }
  BuildForm();
  FormShow();
  const int32_t result = RunModal(*FForm);
  FormClose();
  return result == mrOk;
}

void TFontSelectDialog::BuildForm() {
  auto* form = new QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  FForm = form;
  form->setLayoutDirection(BiDiMode);
  form->setMinimumSize(350, 470);
  QSize size(400, 550);
  // Without an owner screen the window keeps 400x550 and is not centred.
  if (const QScreen* screen = OwnerScreen()) {
    size = FitFontSelectDialogSize(size, screen->availableGeometry().size(),
                                   static_cast<int32_t>(screen->logicalDotsPerInchY()));
    form->resize(size);
    CentreWindowOn(*form, screen->availableGeometry());
  } else {
    form->resize(size);
  }

  auto* main = new QVBoxLayout(form);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);

  auto* top = new TRawPanel(form);
  auto* topLayout = new QVBoxLayout(top);
  topLayout->setContentsMargins(10, 10, 10, 3);
  FNameEdit = new QLineEdit(ToQString(InitialFont), top);
  FNameEdit->setObjectName(QStringLiteral("ed_name"));
  topLayout->addWidget(FNameEdit);
  main->addWidget(top);
  main->addSpacing(7);

  auto* body = new TRawPanel(form);
  auto* bodyLayout = new QHBoxLayout(body);  // mirrored with the layout direction
  bodyLayout->setContentsMargins(0, 0, 0, 0);
  bodyLayout->setSpacing(0);
  auto* listPanel = new TRawPanel(body);
  auto* listLayout = new QVBoxLayout(listPanel);
  listLayout->setContentsMargins(10, 0, 10, 0);
  FListBox = new TFontListBox(listPanel);
  FListBox->setObjectName(QStringLiteral("lb_fonts"));
  listLayout->addWidget(FListBox);
  bodyLayout->addWidget(listPanel, 1);

  // Stays hidden until AdvancedClick widens the form by 200 px, which is this panel's minimum
  // width.
  FOptionsPanel = new TRawPanel(body);
  FOptionsPanel->setObjectName(QStringLiteral("pa_options"));
  FOptionsPanel->setMinimumWidth(200);
  auto* options = new QVBoxLayout(FOptionsPanel);
  options->setContentsMargins(10, 0, 10, 0);
  options->setSpacing(5);
  AddCaption(options, FOptionsPanel, StrExampleText, true);
  // ListBoxData replaces every %name% in this text with each row's font name.
  FSampleEdit = new QLineEdit(QStringLiteral("%name%"), FOptionsPanel);
  FSampleEdit->setObjectName(QStringLiteral("ed_sample"));
  options->addWidget(FSampleEdit);
  AddCaption(options, FOptionsPanel, StrFilter, false);
  FFilterEdit = new QLineEdit(ToQString(FilterNameStr), FOptionsPanel);
  FFilterEdit->setObjectName(QStringLiteral("ed_filter"));
  FFilterEdit->setToolTip(ToQString(StrFilterDesMultiCommaSemicolon));
  options->addWidget(FFilterEdit);
  AddCaption(options, FOptionsPanel, StrType, false);
  FSerif = AddCheckBox(options, FOptionsPanel, StrSerif, "cb_serif");
  FSansSerif = AddCheckBox(options, FOptionsPanel, StrSansSerif, "cb_sansserif");
  FOthers = AddCheckBox(options, FOptionsPanel, StrOthers, "cb_others");
  AddCaption(options, FOptionsPanel, StrCharacterWidth, false);
  FFixedWidth = AddCheckBox(options, FOptionsPanel, StrFixedWidth, "cb_fixedwidth");
  FVariableWidth = AddCheckBox(options, FOptionsPanel, StrVariableWidth, "cb_variablewidth");
  AddCaption(options, FOptionsPanel, StrLineWeight, false);
  FThin = AddCheckBox(options, FOptionsPanel, StrThin, "cb_thin");
  FAverage = AddCheckBox(options, FOptionsPanel, StrAverage, "cb_average");
  FThick = AddCheckBox(options, FOptionsPanel, StrThick, "cb_thick");
  options->addStretch(1);
  FOptionsPanel->hide();
  bodyLayout->addWidget(FOptionsPanel);
  main->addWidget(body, 1);

  auto* bottom = new TRawPanel(form);
  auto* buttons = new QHBoxLayout(bottom);
  buttons->setContentsMargins(10, 10, 10, 10);
  buttons->setSpacing(12);
  FOk = AddButton(buttons, bottom, "bt_ok");
  SetButtonModalResult(FOk, mrOk);
  FOk->setDefault(true);
  FCancel = AddButton(buttons, bottom, "bt_cancel");
  SetButtonModalResult(FCancel, mrCancel);
  buttons->addStretch(1);
  FAdvanced = AddButton(buttons, bottom, "bt_advanced");
  // Visible only when the dialog was constructed with AShowOptions.
  FAdvanced->setVisible(FShowOptions);
  QObject::connect(FAdvanced, &QPushButton::clicked, form, [this]() { AdvancedClick(); });
  main->addWidget(bottom);

  // The catalogue outlives the window: start from the state the boxes show.
  FFontManager->BeginUpdate();
  FFontManager->SetClassFilter(true, true, true, true, true, true, true, true);
  FFontManager->SetFilter(FilterNameStr);
  FFontManager->EndUpdate();

  // SetOwnerData must come before SetCount, because SetCount stores the count only when owner data
  // is on; otherwise the list would stay empty.
  FListBox->SetShowFont(true);
  FListBox->SetShowSubTitle(true);
  FListBox->SetFontSize(16);
  FListBox->SetOwnerData(true);
  FListBox->OnData = [this](TFontListBox* Sender, std::string& AFontName, std::string& ATextFont,
                            std::string& ATextSubTitle, TFontStyles& AFontStyles, int32_t AIndex) {
    ListBoxData(Sender, AFontName, ATextFont, ATextSubTitle, AFontStyles, AIndex);
  };
  FListBox->OnSelectFont = [this](TFontListBox* Sender, const std::string& AFontName) {
    ListBoxSelectFont(Sender, AFontName);
  };
  FListBox->SetCount(FFontManager->FontCountVisible());

  // The boxes were checked before these connections, so building the form fires no OptionsChanged.
  for (QCheckBox* box :
       {FSerif, FSansSerif, FOthers, FFixedWidth, FVariableWidth, FThin, FAverage, FThick})
    QObject::connect(box, &QCheckBox::toggled, form, [this, box]() { OptionsChanged(box); });
  for (QLineEdit* edit : {FSampleEdit, FFilterEdit})
    QObject::connect(edit, &QLineEdit::textChanged, form, [this, edit]() { OptionsChanged(edit); });
}

// Captions are set here, after BuildForm, and OK and Cancel get minimum widths that fit their
// texts in the OK button's font.
void TFontSelectDialog::FormShow() {
  FForm->setWindowTitle(ToQString(StrCaption));
  FOk->setText(ToQString(StrOk));
  FCancel->setText(ToQString(StrCancel));
  FAdvanced->setText(ToQString(StrAdvanced + "..."));
  TControlArranger arranger;
  arranger.MeasureFont = FOk->font();
  FOk->setMinimumWidth(arranger.FitButtonWidth(FOk));
  FCancel->setMinimumWidth(arranger.FitButtonWidth(FCancel));
  FNameEdit->setFocus();
}

// InitialFont is read before the controls are deleted, so the next Execute starts the name edit
// with it.
void TFontSelectDialog::FormClose() {
  if (!FForm) return;
  InitialFont = FromQString(FNameEdit->text());
  QDialog* form = FForm;
  // Every control goes with the window: no pointer may outlive it.
  FForm = nullptr;
  FNameEdit = FSampleEdit = FFilterEdit = nullptr;
  FListBox = nullptr;
  FSerif = FSansSerif = FOthers = FFixedWidth = FVariableWidth = FThin = FAverage = FThick =
      nullptr;
  FOk = FCancel = FAdvanced = nullptr;
  FOptionsPanel = nullptr;
  delete form;
}

// The button hides itself, so the form is widened only once for each window.
void TFontSelectDialog::AdvancedClick() {
  FForm->resize(FForm->width() + 200, FForm->height());
  FOptionsPanel->show();
  FAdvanced->hide();
}

// AIndex counts visible fonts in the catalogue's current filter. With a sample of "%name% 123" and
// the font Arial, ATextFont becomes "Arial 123", and the subtitle is the bare name. StyleCode is
// passed through as the list's style bits.
void TFontSelectDialog::ListBoxData(TFontListBox*, std::string& AFontName, std::string& ATextFont,
                                    std::string& ATextSubTitle, TFontStyles& AFontStyles,
                                    int32_t AIndex) {
  // A row needs only the name and style: drawing it measures no font.
  TFMFontRec rec;
  FFontManager->GetVisibleFontRec(rec, AIndex, false);
  AFontName = rec.Name;
  AFontStyles = static_cast<TFontStyles>(rec.StyleCode);
  ATextFont = ReplaceAll(FromQString(FSampleEdit->text()), "%name%", rec.Name);
  ATextSubTitle = rec.Name;
}

void TFontSelectDialog::ListBoxSelectFont(TFontListBox*, const std::string& AFontName) {
  // A name being typed is not overwritten.
  if (!FNameEdit->hasFocus()) FNameEdit->setText(ToQString(AFontName));
}

void TFontSelectDialog::OptionsChanged(QObject* Sender) {
  // The list asks for row texts again at every paint, so a new sample needs only a repaint; the
  // filters change which fonts are visible, so they refresh the count.
  if (Sender == FSampleEdit) {
    FListBox->viewport()->update();
  } else if (Sender == FFilterEdit) {
    FFontManager->SetFilter(FromQString(FFilterEdit->text()));
    RefreshListCount();
  } else if (qobject_cast<QCheckBox*>(Sender)) {
    FFontManager->SetClassFilter(FSerif->isChecked(), FSansSerif->isChecked(), FOthers->isChecked(),
                                 FThin->isChecked(), FAverage->isChecked(), FThick->isChecked(),
                                 FFixedWidth->isChecked(), FVariableWidth->isChecked());
    RefreshListCount();
  }
}

// A busy cursor shows while the catalogue is still measuring, because OnMeasured will refresh the
// count again when it finishes.
void TFontSelectDialog::RefreshListCount() {
  if (FFontManager->Measuring())
    FForm->setCursor(Qt::BusyCursor);
  else
    FForm->unsetCursor();
  // One row a visible font, as ListBoxData hands them out, whatever style
  // variants a caller set on the catalogue. Another set of fonts with the same
  // count still needs fresh rows.
  const int32_t count = FFontManager->FontCountVisible();
  // SetCount returns early on an unchanged count, so an equal count needs ResetItems to drop rows
  // cached for the old fonts.
  if (count == FListBox->Count())
    FListBox->ResetItems();
  else
    FListBox->SetCount(count);
}
