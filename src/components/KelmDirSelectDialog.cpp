/*
 * Runs a folder-choosing dialog whose window is rebuilt from the inherited value fields on every
 * Execute and destroyed afterwards. BuildWindow creates the path edit, the folder tree, the filter
 * column and the buttons, and connects their signals to private handlers that copy each change
 * straight back into the value fields. Execute restores a snapshot of those fields when the result
 * is not OK. The path edit and the tree drive each other: PathEdited and SelectTypedPath move the
 * tree to the typed text, and TreeSelectionChanged writes the tree's selection into the edit. The
 * FSyncing flag and signal blockers stop each of them from echoing back into the other, and Shown,
 * run on the first show event, fills the tree and sets the captions.
 */
#include "components/KelmDirSelectDialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

#include "components/DirTreeView.h"
#include "components/FilterControls.h"
#include "components/LayoutHelpers.h"
#include "components/OptionsPanel.h"
#include "components/Panels.h"
#include "components/WrappingButtons.h"
#include "foundation/QStringConv.h"
#include "foundation/widgets/ModalSeam.h"
#include "texts/KelmLangTexts.h"

// The window: runs the dialog's show handler when shown and lets the path
// edit's Enter select the typed folder instead of closing the window.
class TDirSelectDialog::TForm : public QDialog {
 public:
  explicit TForm(TDirSelectDialog* AOwner) : FOwner(AOwner) {}

 protected:
  // The base handler runs first, so the window is already shown when Shown fills the tree. FShown
  // limits Shown to the first Show event; a later hide and show of the same window would otherwise
  // reload the tree and reset the edit.
  bool event(QEvent* AEvent) override {
    const bool result = QDialog::event(AEvent);
    if (AEvent->type() == QEvent::Show && !FShown) {
      FShown = true;
      FOwner->Shown();
    }
    return result;
  }
  // Installed on the path edit by BuildWindow. Returning true swallows Return and Enter, so
  // QDialog's own Enter handling never sees them and the window stays open while the typed text is
  // selected in the tree. Other keys and other watched objects go on to the base filter.
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (AWatched == FOwner->FPathEdit && AEvent->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(AEvent)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        FOwner->SelectTypedPath(FromQString(FOwner->FPathEdit->text()));
        return true;
      }
    }
    return QDialog::eventFilter(AWatched, AEvent);
  }

 private:
  TDirSelectDialog* FOwner;
  bool FShown = false;
};

// Only the file-search form gets a collapsible filter column and the longer caption. The plain
// folder form has no filters, and BuildWindow hides its filter button.
TDirSelectDialog::TDirSelectDialog(bool AFileSearchDialog)
    : FileSearchDialog(AFileSearchDialog),
      FilterOptions(AFileSearchDialog ? dsfoCollapsible : dsfoNone),
      StrCaption(AFileSearchDialog ? "Add Files from Folder" : "Select Directory") {}

TDirSelectDialog::~TDirSelectDialog() = default;

// The snapshot slices off the values base before the window exists, so every edit the handlers
// write while the window is open is undone by one assignment. Resetting FForm destroys the window
// with all its child widgets, so the control pointers are only usable again after the next
// BuildWindow.
bool TDirSelectDialog::Execute() {
  const TDirSelectDialogValues before = *this;
  BuildWindow();
  const bool ok = RunModal(*FForm) == mrOk;
  // Changes made in the window before Cancel do not stay.
  if (!ok) static_cast<TDirSelectDialogValues&>(*this) = before;
  FForm.reset();
  return ok;
}

// Builds the filter column from the current values. Each control writes its change back at once,
// through textChanged, toggled or an option panel's OnChange. The connections use the column as
// their context object, so they end with it.
QWidget* TDirSelectDialog::BuildFilterColumn() {
  auto* column = new TRawPanel;
  column->setObjectName("FilterColumn");
  column->setMinimumWidth(100);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(10, 0, 10, 0);
  layout->setSpacing(0);
  AddFilterHeading(layout, StrName, true);
  FNameEdit = AddFilterRow(layout, new QLineEdit(ToQString(FilterNameStr)), "NameEdit");
  FMatchCase =
      AddFilterRow(layout, NewFilterCheckBox(StrMatchCase, FilterNameMatchCase), "MatchCase");
  FRegex = AddFilterRow(layout, NewFilterCheckBox(StrInterpretAsRegex, FilterNameIsRegEx), "Regex");
  // With no FilterExtensionGeneral list, the extension is free text. Otherwise a format panel is
  // built from FilterExtensionCurrent and FilterExtensionGeneral, and on each change
  // FilterExtensionCurrent becomes its checked values joined with ",".
  if (FilterExtensionGeneral.empty()) {
    AddFilterHeading(layout, StrExtension, false);
    FExtensionEdit =
        AddFilterRow(layout, new QLineEdit(ToQString(FilterExtensionCurrent)), "ExtensionEdit");
    FExtensionEdit->setToolTip(ToQString(StrExtensionFilterDesc));
  } else {
    AddFilterHeading(layout, StrFormat, false);
    FFormatPanel = AddFilterChoiceGroup(layout, "FormatPanel", 3, StrActivateAll, StrDeactivateAll);
    FFormatPanel->SetOptionsFromLists(FilterExtensionCurrent, FilterExtensionGeneral,
                                      FilterExtensionGeneral);
    FFormatPanel->OnChange = [this](TOptionsPanel* APanel) {
      FilterExtensionCurrent = APanel->GetCheckedValues(",");
    };
  }
  if (ShowFilterFileType) {
    AddFilterHeading(layout, StrFileType, false);
    FFileTypePanel =
        AddFilterChoiceGroup(layout, "FileTypePanel", 3, StrActivateAll, StrDeactivateAll);
    FFileTypePanel->FixedControlWidth = 1;
    SetFileTypeOptions(FFileTypePanel, FilterFileType,
                       {StrAudioFiles, StrTextFiles, StrArchives, StrVideos, StrDocuments,
                        StrImages, StrFonts, StrOthers});
    FFileTypePanel->OnChange = [this](TOptionsPanel* APanel) {
      FilterFileType = APanel->GetCheckedValues(",");
    };
  }
  AddFilterHeading(layout, StrOptionen, false);
  FSubDirs = AddFilterRow(layout, NewFilterCheckBox(StrSearchSubDirs, SearchSubDirs), "SubDirs");
  FHidden = AddFilterRow(layout, NewFilterCheckBox(StrIncludeHiddenFilesAndFolders, AddHiddenFiles),
                         "Hidden");
  FOnlyText =
      AddFilterRow(layout, NewFilterCheckBox(StrOnlyTextFiles, AddOnlyTextFiles), "OnlyText");
  // The only-text box is always built and connected, and only hidden, so CheckChanged can still
  // tell it apart by pointer.
  FOnlyText->setVisible(ShowOptionOnlyTextFiles);
  layout->addStretch();
  QObject::connect(FNameEdit, &QLineEdit::textChanged, column,
                   [this](const QString& AText) { FilterNameStr = FromQString(AText); });
  if (FExtensionEdit)
    QObject::connect(FExtensionEdit, &QLineEdit::textChanged, column,
                     [this](const QString& AText) { FilterExtensionCurrent = FromQString(AText); });
  // The five boxes share one handler, which tells them apart by pointer.
  for (QCheckBox* box : {FMatchCase, FRegex, FSubDirs, FHidden, FOnlyText})
    QObject::connect(box, &QCheckBox::toggled, column, [this, box] { CheckChanged(box); });
  return column;
}

// Any earlier window is destroyed first, so a second call replaces the first window and all its
// controls. The default size is 400 x 550, or 400 x 500 as a minimum height when the file-type
// panel is shown.
QDialog* TDirSelectDialog::BuildWindow() {
  FForm.reset();
  auto* form = new TForm(this);
  FForm.reset(form);
  form->setLayoutDirection(BiDiMode);
  form->setMinimumSize(400, ShowFilterFileType ? 500 : 350);
  int width = 400, height = 550;
  if (const QScreen* screen = form->screen()) {
    // Room left for the desktop's panels, as the window's own rule has it.
    const int m = static_cast<int>(std::nearbyint(1.4 * screen->logicalDotsPerInch()));
    const QSize available = screen->size();
    // Worked example: at 96 logical DPI the margin is nearbyint(134.4) = 134, so on a screen 600
    // pixels high, 550 + 134 exceeds 600 and the height becomes 466. The max with 1 keeps the size
    // positive on a very small screen.
    if (height + m > available.height()) height = std::max(available.height() - m, 1);
    if (width + m > available.width()) width = std::max(available.width() - m, 1);
  }
  form->resize(width, height);

  auto* main = new QVBoxLayout(form);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);
  // Top row: the path edit and the sub-folder box.
  auto* top = new QVBoxLayout;
  top->setContentsMargins(10, 10, 10, 0);
  top->setSpacing(6);
  FPathEdit = new QLineEdit(ToQString(SelectedDir));
  FPathEdit->setObjectName("PathEdit");
  // TForm::eventFilter then sees the edit's key presses.
  FPathEdit->installEventFilter(form);
  top->addWidget(FPathEdit);
  // This box is a second copy of the filter column's sub-folder box, shown while the column is
  // closed. CheckChanged keeps the two equal.
  FSubDirsTop = NewFilterCheckBox(StrSearchSubDirs, SearchSubDirs);
  FSubDirsTop->setObjectName("SubDirsTop");
  top->addWidget(FSubDirsTop);
  main->addLayout(top);
  // Client area: the tree, and the filter column beside it (mirrored right to left).
  auto* client = new QHBoxLayout;
  client->setContentsMargins(0, 10, 0, 0);
  client->setSpacing(0);
  FTree = new TDirTreeView;
  FTree->setObjectName("Tree");
  FTree->SetMultiSelect(MultiSelect);
  auto* treeArea = new QHBoxLayout;
  treeArea->setContentsMargins(10, 0, 10, 0);
  treeArea->addWidget(FTree);
  client->addLayout(treeArea, 1);
  FFilterColumn = BuildFilterColumn();
  client->addWidget(FFilterColumn);
  main->addLayout(client, 1);
  // Bottom row: OK and Cancel at the start, the filter button at the end.
  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(10, 10, 10, 10);
  bottom->setSpacing(6);
  // AutoDefault is off so that no button becomes the default one that Enter would press. The
  // filter button gets no modal result, so clicking it does not end the modal run.
  const auto button = [&](const char* AName, int32_t AResult) {
    auto* b = new QPushButton;
    b->setObjectName(QString::fromLatin1(AName));
    b->setMinimumWidth(75);
    b->setAutoDefault(false);
    if (AResult != mrNone) SetButtonModalResult(b, AResult);
    return b;
  };
  FOk = button("OkButton", mrOk);
  FCancel = button("CancelButton", mrCancel);
  FFilterButton = button("FilterButton", mrNone);
  bottom->addWidget(FOk);
  bottom->addWidget(FCancel);
  bottom->addStretch();
  bottom->addWidget(FFilterButton);
  FFilterButton->setVisible(FileSearchDialog);
  QObject::connect(FFilterButton, &QPushButton::clicked, form, [this] { ShowFilters(); });
  main->addLayout(bottom);

  // The filters start open only for a file-search dialog with dsfoVisible. In that case the top
  // sub-folder box is hidden, because the column has its own copy. A dsfoCollapsible dialog starts
  // closed, and ShowFilters opens it.
  const bool filtersOpen = FileSearchDialog && FilterOptions == dsfoVisible;
  FSubDirsTop->setVisible(FileSearchDialog && !filtersOpen);
  FFilterColumn->setVisible(filtersOpen);

  // These connections are made only after every control holds its starting value, so building the
  // window fires no handler.
  QObject::connect(FPathEdit, &QLineEdit::textChanged, form, [this] { PathEdited(); });
  QObject::connect(FSubDirsTop, &QCheckBox::toggled, form, [this] { CheckChanged(FSubDirsTop); });
  FTree->OnSelectionChanged = [this](TDirTreeView*) { TreeSelectionChanged(); };
  AlignWrappingLabels(form);
  return form;
}

// FSyncing is set while the tree reloads and moves to the start folder, so its selection changes
// do not rewrite the edit or the values. The signal blocker does the same on the edit's side.
// SelectedDirs is reset to the single start folder even when MultiSelect is on.
void TDirSelectDialog::Shown() {
  FSyncing = true;
  FTree->ReloadTree();
  FTree->SetPath(SelectedDir);
  {
    const QSignalBlocker blocker(FPathEdit);
    FPathEdit->setText(ToQString(SelectedDir));
  }
  SelectedDirs = {SelectedDir};
  FSyncing = false;
  FForm->setWindowTitle(ToQString(StrCaption));
  FOk->setText(ToQString(StrOk));
  FCancel->setText(ToQString(StrCancel));
  // For example, 2 filters give "Filter (2)" and 0 filters give "Filter...".
  FFilterButton->setText(ToQString(
      NumberOfFilters != 0 ? StrFilter + " (" + std::to_string(NumberOfFilters) + ")" : StrFilter + "..."));
  TControlArranger arranger;
  arranger.MeasureFont = FOk->font();
  // The buttons are fitted after their texts are set, because the width is measured from the text.
  arranger.FitButtonWidth(FOk);
  arranger.FitButtonWidth(FCancel);
  // While the edit has focus, TreeSelectionChanged ignores the tree, so the tree follows typing
  // until the focus leaves the edit.
  FPathEdit->setFocus();
}

// The window grows by the column's room (300 with the file-type panel, otherwise 200) so that the
// tree keeps its width. The top sub-folder box is hidden because the column shows its own copy,
// and the button is hidden because the column cannot be closed again.
void TDirSelectDialog::ShowFilters() {
  FForm->resize(FForm->width() + (ShowFilterFileType ? 300 : 200), FForm->height());
  FSubDirsTop->hide();
  FFilterColumn->show();
  FFilterButton->hide();
}

// Splits the text on the separator only when MultiSelect is on and the separator occurs; those
// pieces go to the tree as they are. A single path gets a trailing "/" unless it is empty or
// already ends in one, so "/home/a" becomes "/home/a/". FSyncing keeps TreeSelectionChanged out
// while the tree moves.
void TDirSelectDialog::SelectTypedPath(const std::string& AText) {
  FSyncing = true;
  FTree->clearSelection();
  TStrArray pieces;
  if (MultiSelect && AText.find(MultiSelectSeparator) != std::string::npos)
    SplitText(pieces, std::string(1, MultiSelectSeparator), AText);
  else
    pieces = {AText.empty() || AText.back() == '/' ? AText : AText + "/"};
  // Each piece is selected in turn; selecting one clears the others, so the
  // found nodes are marked together at the end.
  std::vector<QTreeWidgetItem*> found;
  for (const std::string& piece : pieces) {
    FTree->SetPath(piece);
    QTreeWidgetItem* node = FTree->currentItem();
    // Only a piece that SetPath left as the current, selected node is kept, so a piece naming no
    // folder adds nothing.
    if (node && node->isSelected()) found.push_back(node);
  }
  for (QTreeWidgetItem* node : found) node->setSelected(true);
  FSyncing = false;
}

// The tree is moved only when the text differs from its current path, so text that already matches
// does not clear a multi-selection. The values follow the text itself, not the tree. With "|" as
// separator, "a|  |b" gives SelectedDirs {a, b} and SelectedDir "a", because whitespace-only
// pieces are dropped while kept pieces stay untrimmed; a text with no usable piece leaves
// SelectedDir empty.
void TDirSelectDialog::PathEdited() {
  const std::string text = FromQString(FPathEdit->text());
  if (text != FTree->Path()) SelectTypedPath(text);
  if (MultiSelect && text.find(MultiSelectSeparator) != std::string::npos) {
    TStrArray pieces;
    SplitText(pieces, std::string(1, MultiSelectSeparator), text);
    SelectedDirs.clear();
    for (const std::string& piece : pieces)
      if (!Trim(piece).empty()) SelectedDirs.push_back(piece);
    SelectedDir = SelectedDirs.empty() ? std::string() : SelectedDirs.front();
  } else {
    SelectedDir = text;
    SelectedDirs = {text};
  }
}

// In multi-select mode the edit shows every selected path joined by the separator, for example
// "x|y" for two folders, while SelectedDir stays the tree's current path. When the edit already
// shows that text, nothing is written, so the values keep what PathEdited set.
void TDirSelectDialog::TreeSelectionChanged() {
  // The tree follows the edit while the edit is being typed in or set.
  if (FSyncing || FPathEdit->hasFocus()) return;
  const std::string path = FTree->Path();
  const TStrArray paths = FTree->Paths();
  std::string shown = path;
  if (MultiSelect) {
    shown.clear();
    for (const std::string& p : paths) shown += (shown.empty() ? "" : std::string(1, MultiSelectSeparator)) + p;
  }
  if (shown == FromQString(FPathEdit->text())) return;
  {
    const QSignalBlocker blocker(FPathEdit);
    FPathEdit->setText(ToQString(shown));
  }
  SelectedDir = path;
  SelectedDirs = MultiSelect ? paths : TStrArray{path};
}

// The two sub-folder boxes mirror each other. The other box is set silently so that its own
// toggled signal does not call back in here. A box not named below changes nothing.
void TDirSelectDialog::CheckChanged(QCheckBox* ABox) {
  const bool on = ABox->isChecked();
  if (ABox == FSubDirsTop || ABox == FSubDirs) {
    SearchSubDirs = on;
    SetCheckedSilently(ABox == FSubDirsTop ? FSubDirs : FSubDirsTop, on);
  } else if (ABox == FMatchCase) {
    FilterNameMatchCase = on;
  } else if (ABox == FRegex) {
    FilterNameIsRegEx = on;
  } else if (ABox == FOnlyText) {
    AddOnlyTextFiles = on;
  } else if (ABox == FHidden) {
    AddHiddenFiles = on;
  }
}

// SetLanguage runs after the base constructor has set the English defaults, so loaded texts
// replace them.
TDirSelectDialogSpr::TDirSelectDialogSpr(bool AFileSearchDialog)
    : TDirSelectDialog(AFileSearchDialog) {
  SetLanguage();
}

// Only the captions listed here are replaced; the file-type names, the activate and deactivate
// labels, the file-type heading and the only-text caption keep their defaults. The caption entry
// is chosen by FileSearchDialog, so it follows the form given at construction.
void TDirSelectDialogSpr::SetLanguage() {
  if (LanguageTexts.empty()) return;
  const auto t = [](int32_t AEntry) { return LanguageText(AEntry); };
  StrCaption = t(FileSearchDialog ? 524 : 514);
  StrSearchSubDirs = t(278);
  StrOk = t(191);
  StrCancel = t(199);
  StrFilter = t(92);
  StrName = t(238);
  StrInterpretAsRegex = t(110);
  StrExtension = t(303);
  StrExtensionFilterDesc = t(94) + "\n" + t(96);
  StrOptionen = t(26);
  StrIncludeHiddenFilesAndFolders = t(351);
  StrFormat = t(299);
  StrMatchCase = t(107);
}
