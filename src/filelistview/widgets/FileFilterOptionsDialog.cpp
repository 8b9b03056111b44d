/*
 * This builds and runs a modal dialog with a filter tab and a settings tab, filled from the
 * object's public filter fields, and on close it writes the controls back into those fields.
 * Execute builds the window only on the first call. BuildWindow sizes the form for the owner
 * screen's pixel density, then builds both pages, which keep pointers to the controls that
 * FormClose later reads. The format section is either a checkbox group over the general extension
 * list or, when that list is empty, a free text edit. FormClose relies on whichever of the two the
 * build created.
 */
#include "filelistview/widgets/FileFilterOptionsDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "components/FilterControls.h"
#include "components/OptionsPanel.h"
#include "components/Panels.h"
#include "components/WrappingButtons.h"
#include "filelistview/FileFilterOptionsSizing.h"
#include "filelistview/widgets/FileListDialogForm.h"
#include "foundation/QStringConv.h"
#include "foundation/widgets/ModalSeam.h"
#include "foundation/widgets/WindowCentring.h"

namespace {

// This makes a multi-line radio button with its caption and starting state.
TRadioButtonML* NewRadioButton(const std::string& ACaption, bool AChecked) {
  auto* button = new TRadioButtonML;
  button->SetCaption(ACaption);
  button->setChecked(AChecked);
  return button;
}

// A page that stacks its rows from the top, 10 pixels from its edges.
QVBoxLayout* NewPageLayout(QWidget* APage) {
  auto* layout = new QVBoxLayout(APage);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(0);
  return layout;
}

}  // namespace

TFileFilterOptionsDialog::TFileFilterOptionsDialog() = default;

TFileFilterOptionsDialog::~TFileFilterOptionsDialog() = default;

// The form is built only once, so the controls are filled from the fields only then. Later calls
// show the controls as the last close left them.
int32_t TFileFilterOptionsDialog::Execute() {
  if (!FForm) BuildWindow();
  return OkOrCancel(RunModal(*FForm));
}

QWidget* TFileFilterOptionsDialog::BuildFilterPage() {
  auto* page = new QWidget;
  page->setObjectName("FilterPage");
  QVBoxLayout* layout = NewPageLayout(page);
  AddFilterHeading(layout, StrName, true);
  FNameEdit = AddFilterRow(layout, new QLineEdit(ToQString(FilterNameStr)), "NameEdit");
  FMatchCase =
      AddFilterRow(layout, NewFilterCheckBox(StrMatchCase, FilterNameMatchCase), "MatchCase");
  FRegex = AddFilterRow(layout, NewFilterCheckBox(StrInterpretAsRegex, FilterNameIsRegEx), "Regex");
  // With a general extension list, the current extensions become the checked boxes among it.
  // Otherwise the user types them.
  if (!FilterExtensionGeneral.empty()) {
    AddFilterHeading(layout, StrFormat, false);
    FFormatPanel = AddFilterChoiceGroup(layout, "FormatPanel", 4, StrActivateAll, StrDeactivateAll);
    FFormatPanel->SetOptionsFromLists(FilterExtensionCurrent, FilterExtensionGeneral,
                                      FilterExtensionGeneral);
  } else {
    AddFilterHeading(layout, StrExtension, false);
    FExtensionEdit =
        AddFilterRow(layout, new QLineEdit(ToQString(FilterExtensionCurrent)), "ExtensionEdit");
    FExtensionEdit->setToolTip(ToQString(StrExtensionFilterDesc));
  }
  if (ShowFilterFileType) {
    AddFilterHeading(layout, StrFileType, false);
    FFileTypePanel =
        AddFilterChoiceGroup(layout, "FileTypePanel", 3, StrActivateAll, StrDeactivateAll);
    FFileTypePanel->FixedControlWidth = 1;
    SetFileTypeOptions(FFileTypePanel, FilterFileType,
                       {StrAudioFiles, StrTextFiles, StrArchives, StrVideos, StrDocuments,
                        StrImages, StrFonts, StrOthers});
  }
  AddFilterHeading(layout, StrOptionen, false);
  FSubDirs = AddFilterRow(layout, NewFilterCheckBox(StrSearchSubDirs, SearchSubDirs), "SubDirs");
  FHidden = AddFilterRow(layout, NewFilterCheckBox(StrIncludeHiddenFilesAndFolders, AddHiddenFiles),
                         "Hidden");
  FOnlyText =
      AddFilterRow(layout, NewFilterCheckBox(StrOnlyTextFiles, AddOnlyTextFiles), "OnlyText");
  // The checkbox is always created, because FormClose reads it. It is only shown when the option
  // is offered.
  FOnlyText->setVisible(ShowOptionOnlyTextFiles);
  layout->addStretch();
  return page;
}

QWidget* TFileFilterOptionsDialog::BuildSettingsPage() {
  auto* page = new QWidget;
  page->setObjectName("SettingsPage");
  QVBoxLayout* layout = NewPageLayout(page);
  AddFilterHeading(layout, StrApplicationApply, true);
  // This button is not kept, because FormClose infers its state as the opposite of
  // FApplySingleFiles.
  AddFilterRow(layout,
               NewRadioButton(StrApplyFilterOnlyForFolderSearch, !ApplyFilterForSingleFiles),
               "ApplyFolderSearchOnly");
  FApplySingleFiles = AddFilterRow(
      layout, NewRadioButton(StrApplyFilterAlsoForSingleFiles, ApplyFilterForSingleFiles),
      "ApplySingleFiles");
  AddFilterHeading(layout, StrUpdateN, false);
  auto* explanation = AddFilterRow(
      layout, new QLabel(ToQString(StrUpdateFileListAfterFilterChange)), "UpdateExplanation");
  explanation->setWordWrap(true);
  // The three update choices are a group of their own.
  auto* group = AddFilterRow(layout, new TRawPanel, "UpdatePanel");
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->setContentsMargins(0, 0, 0, 0);
  groupLayout->setSpacing(4);
  const auto choice = [&](const std::string& ACaption, TAlwaysNeverAskOption AValue,
                          const char* AName) {
    TRadioButtonML* button = NewRadioButton(ACaption, UpdateFileListAfterFilterChange == AValue);
    button->setObjectName(QString::fromLatin1(AName));
    groupLayout->addWidget(button);
    return button;
  };
  FAlways = choice(StrAlways, anaOptAlways, "Always");
  FNever = choice(StrNever, anaOptNever, "Never");
  // The Ask button is not kept, because FormClose picks Ask when neither Always nor Never is
  // checked.
  choice(StrAsk, anaOptAsk, "Ask");
  layout->addStretch();
  return page;
}

QDialog* TFileFilterOptionsDialog::BuildWindow() {
  // The screen of the window it belongs to; the form centres itself there.
  const QScreen* screen = OwnerScreen();
  // Without a screen, lengths scale for 96 pixels per inch.
  const int32_t ppi =
      screen ? static_cast<int32_t>(std::nearbyint(screen->logicalDotsPerInch())) : 96;
  const auto scaled = [ppi](int32_t ALength) { return ScaleFilterOptionsLength(ALength, ppi); };
  int32_t width = scaled(400), height = scaled(550);
  if (screen) {
    // The scaled client size is fitted to the screen's size in each direction.
    width = FitFilterOptionsClient(width, screen->size().width(), ppi);
    height = FitFilterOptionsClient(height, screen->size().height(), ppi);
  }
  auto* form = new TFileListDialogForm(StrCaption, width, height);
  // FForm owns the form from here on, which is also what makes Execute skip building it again.
  FForm.reset(form);
  // The file type group needs the taller minimum height.
  form->setMinimumSize(scaled(250), scaled(ShowFilterFileType ? 500 : 350));
  form->setLayoutDirection(BidiMode);

  auto* main = new QVBoxLayout(form);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);
  auto* pagesArea = new QVBoxLayout;
  pagesArea->setContentsMargins(scaled(10), scaled(10), scaled(10), 0);
  auto* pages = new QTabWidget;
  pages->setObjectName("Pages");
  pages->addTab(BuildFilterPage(), ToQString(StrCaption));
  pages->addTab(BuildSettingsPage(), ToQString(StrSettings));
  pagesArea->addWidget(pages);
  main->addLayout(pagesArea, 1);

  // OK and Cancel at the end of the bar; Qt mirrors the bar right to left.
  auto* bar = new TRawPanel;
  bar->setObjectName("ButtonBar");
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(scaled(6), scaled(10), scaled(6), scaled(10));
  barLayout->setSpacing(scaled(12));
  FOk = NewDialogBarButton(StrOk, "OkButton", mrOk);
  FOk->setDefault(true);
  barLayout->addStretch();
  barLayout->addWidget(FOk);
  barLayout->addWidget(NewDialogBarButton(StrCancel, "CancelButton", mrCancel));
  main->addWidget(bar);

  AlignWrappingLabels(form);
  form->OnShow = [this] { FOk->setFocus(); };
  form->OnClose = [this] { FormClose(); };
  return form;
}

void TFileFilterOptionsDialog::FormClose() {
  if (!FForm) return;
  // The joined checked values, separated by commas, come from the format panel if it was built.
  // Otherwise the edit's trimmed text is used.
  FilterExtensionCurrent = FFormatPanel ? FFormatPanel->GetCheckedValues(",")
                                        : Trim(FromQString(FExtensionEdit->text()));
  // The file types are kept unchanged when their group was not built.
  if (ShowFilterFileType && FFileTypePanel) FilterFileType = FFileTypePanel->GetCheckedValues(",");
  SearchSubDirs = FSubDirs->isChecked();
  AddHiddenFiles = FHidden->isChecked();
  AddOnlyTextFiles = FOnlyText->isChecked();
  ApplyFilterForSingleFiles = FApplySingleFiles->isChecked();
  FilterNameStr = FromQString(FNameEdit->text());
  FilterNameMatchCase = FMatchCase->isChecked();
  FilterNameIsRegEx = FRegex->isChecked();
  UpdateFileListAfterFilterChange = FAlways->isChecked()  ? anaOptAlways
                                    : FNever->isChecked() ? anaOptNever
                                                          : anaOptAsk;
}
