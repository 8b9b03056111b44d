/*
 * Shows a modal progress window for long file operations and throttles its updates.
 * TBaseProgressDialogObj holds the values (paths, counters, a Canceled flag). It builds its
 * TProgressDialogForm lazily on the first Show, and RefreshGUI writes the values into it at most
 * once per RefreshGUIInterval, as ProgressRefreshDue decides. Setters call RefreshGUI only when
 * AutoRefreshGUIOnValueChange is set. The Cancel button, Escape and the close box only set
 * Canceled, which the running operation must poll. TFileSearchProgressObj presets the rows for a
 * file search, and TFileListSearchProgressWindow wraps one for the file list view.
 */
#include "filelistview/widgets/KelmProgressDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

#include "components/Panels.h"
#include "foundation/QStringConv.h"
#include "foundation/widgets/ModalSeam.h"
#include "foundation/widgets/ProgramIcon.h"
#include "foundation/widgets/WindowCentring.h"

// The window itself: a fixed dialog with a title and only a close button. Naming
// no button at all lets X11 window managers offer every function, minimise and
// maximise included. A close request never closes it under a running operation:
// it counts as Cancel.
class TProgressDialogForm : public QDialog {
 public:
  // With no parent widget the window stands on its own; FOwner is the object whose Canceled flag
  // it sets, and that object owns the form through FForm.
  TProgressDialogForm(TBaseProgressDialogObj* AOwner)
      : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                             Qt::MSWindowsFixedSizeDialogHint),
        FOwner(AOwner) {
    setWindowIcon(ProgramIcon());
  }
  // Escape and other reject paths only raise Canceled; the window stays open until its owner
  // destroys it.
  void reject() override { FOwner->Canceled = true; }

 protected:
  // Ignoring the event keeps the window open, so the close box becomes a cancel request.
  void closeEvent(QCloseEvent* AEvent) override {
    AEvent->ignore();
    FOwner->Canceled = true;
  }

 private:
  TBaseProgressDialogObj* FOwner;
};

namespace {

constexpr int32_t FormMinWidth = 700;
constexpr int32_t IconSize = 48;
// The icon column: 20 to the left of the icon, 26 between icon and content.
constexpr int32_t IconColumnWidth = 20 + IconSize + 26;
constexpr int32_t RightMargin = 20;

// Labels start on the reading side of the window, whatever the direction of
// their own text (a path or a number would otherwise stick to the left edge
// of a right-to-left window).
QLabel* PlainLabel(const std::string& AText, QWidget* AParent) {
  // Plain text format, so a file name containing markup is shown literally.
  auto* label = new QLabel(ToQString(AText), AParent);
  label->setTextFormat(Qt::PlainText);
  // AlignAbsolute makes AlignRight mean the physical right edge, which is where reading starts in
  // a right-to-left window.
  label->setAlignment(
      (AParent->isRightToLeft() ? Qt::AlignRight | Qt::AlignAbsolute : Qt::AlignLeft) |
      Qt::AlignVCenter);
  return label;
}

// Layout margins are not mirrored: give them by reading side.
void SetSideMargins(QLayout* ALayout, const QWidget* AOwner, int ALeading, int ATop,
                    int ATrailing, int ABottom) {
  // Example: leading 20 and trailing 26 become left 26 and right 20 in a right-to-left window.
  if (AOwner->isRightToLeft())
    ALayout->setContentsMargins(ATrailing, ATop, ALeading, ABottom);
  else
    ALayout->setContentsMargins(ALeading, ATop, ATrailing, ABottom);
}

}  // namespace

// Milliseconds of the steady clock truncated to 32 bits, so the value wraps about every 49.7 days;
// ProgressRefreshDue copes with the wrap.
uint32_t ProgressTickCount() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Returns true and stores ANow when at least AInterval milliseconds have passed since
// ALastRefresh; otherwise it leaves ALastRefresh alone. The difference is computed in 64 bits so
// it cannot overflow.
bool ProgressRefreshDue(uint32_t ANow, uint32_t& ALastRefresh, int32_t AInterval) {
  int64_t last = ALastRefresh;
  // A clock that seems to run backwards counts as one full interval. Example: last 4294967290, now
  // 5 and interval 100 give last -95, a difference of 100, so a refresh is due and 5 is stored.
  if (ANow < ALastRefresh) last = static_cast<int64_t>(ANow) - AInterval;
  if (static_cast<int64_t>(ANow) - last < AInterval) return false;
  ALastRefresh = ANow;
  return true;
}

// ==== TBaseProgressDialogObj

TBaseProgressDialogObj::TBaseProgressDialogObj(QObject* AOwner, int32_t AFileCount)
    : QObject(AOwner), FFileCount(AFileCount) {
  // The question descriptions keep the placeholders <F>, <E>, <C>, <C1>, <C2>, <X> and <Y> for the
  // caller to replace; only the plural suffix is filled in here.
  const std::string losslessEnd =
      " contained in the file \"<F>\" can not be represented and would be lost during storage.";
  const std::string addendum =
      "\nIf you click \"Yes\", the file will be stored without the affected character%s. If you "
      "want to select another encoding, please click on \"No\" (for this file only) or "
      "\"Cancel\" (for all files). All characters contained in the file can be stored, for "
      "example, with the encoding UTF-8.";
  auto addendumFor = [&](const char* APlural) {
    std::string text = addendum;
    // Replaces the one %s in addendum: an empty suffix for a single character, "s" for several.
    text.replace(text.find("%s"), 2, APlural);
    return text;
  };
  StrCanOverwriteFileQuestionDesc =
      "A file with the name \"<X>\" already exists in the folder \"<Y>\". If you want to replace "
      "this file with the changed file and thereby override it, please click on \"Yes\". Please "
      "note that overwritten files can not be restored.";
  StrCanStoreLosslessQuestionDescSingle =
      "With the encoding <E>, the character <C>" + losslessEnd + addendumFor("");
  StrCanStoreLosslessQuestionDescList =
      "With the encoding <E>, the characters <C1> and <C2>" + losslessEnd + addendumFor("s");
  StrCanStoreLosslessQuestionDescAndOthers =
      "With the encoding <E>, the characters <C> and others" + losslessEnd + addendumFor("s");
}

TBaseProgressDialogObj::~TBaseProgressDialogObj() = default;

QWidget* TBaseProgressDialogObj::Form() const { return FForm.get(); }

// Null for a row outside the enumeration; a valid row gives whatever BuildForm stored for it.
QLabel* TBaseProgressDialogObj::ValueLabel(TProgressRow ARow) const {
  return ARow >= 0 && ARow < ProgressRowCount ? FValues[ARow] : nullptr;
}

// Every setter ends here; whether the window actually updates also depends on RefreshGUI's
// throttle.
void TBaseProgressDialogObj::ValueChanged() {
  if (AutoRefreshGUIOnValueChange) RefreshGUI();
}

void TBaseProgressDialogObj::SetCurrentFile(const std::string& AValue) {
  FCurrentFile = AValue;
  // Counts every call, even with an unchanged name, because this number drives the status row and
  // the progress bar.
  ++FCurrentFileNumber;
  ValueChanged();
}

void TBaseProgressDialogObj::SetTargetFile(const std::string& AValue) {
  FTargetFile = AValue;
  ValueChanged();
}

void TBaseProgressDialogObj::SetCurrentFolder(const std::string& AValue) {
  // Unchanged values return early, so repeated reports of the same folder or counter trigger no
  // refresh; SetCurrentFile and SetTargetFile have no such check.
  if (AValue == FCurrentFolder) return;
  FCurrentFolder = AValue;
  ValueChanged();
}

void TBaseProgressDialogObj::SetSearchedFiles(int32_t AValue) {
  if (AValue == FSearchedFiles) return;
  FSearchedFiles = AValue;
  ValueChanged();
}

void TBaseProgressDialogObj::SetSearchedFolders(int32_t AValue) {
  if (AValue == FSearchedFolders) return;
  FSearchedFolders = AValue;
  ValueChanged();
}

void TBaseProgressDialogObj::BuildForm() {
  // Texts and ShowLabel flags are read only here; changing them after the first Show does not
  // alter the built window.
  FForm = std::make_unique<TProgressDialogForm>(this);
  QDialog* form = FForm.get();
  form->setWindowTitle(ToQString(StrCaption));

  auto* outer = new QHBoxLayout(form);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  // SetFixedSize makes the dialog take exactly the layout's size hint, so the user cannot resize
  // it and it grows with its content.
  outer->setSizeConstraint(QLayout::SetFixedSize);

  // Icon column.
  auto* iconPanel = new TRawPanel(form);
  auto* iconLayout = new QVBoxLayout(iconPanel);
  SetSideMargins(iconLayout, form, 20, 20, 26, 0);
  auto* icon = new QLabel(iconPanel);
  icon->setFixedSize(IconSize, IconSize);
  icon->setScaledContents(true);
  icon->setPixmap(form->windowIcon().pixmap(IconSize, IconSize));
  iconLayout->addWidget(icon);
  iconLayout->addStretch();
  outer->addWidget(iconPanel);

  // Content column.
  auto* content = new TRawPanel(form);
  // 700 minus the 94-pixel icon column gives 606, so the whole window is at least 700 wide.
  content->setMinimumWidth(FormMinWidth - IconColumnWidth);
  auto* column = new QVBoxLayout(content);
  SetSideMargins(column, form, 0, 20, RightMargin, 20);
  column->setSpacing(0);
  outer->addWidget(content, 1);

  QLabel* title = PlainLabel(StrCaption, content);
  QFont titleFont = form->font();
  titleFont.setPointSize(12);
  title->setFont(titleFont);
  column->addWidget(title);
  column->addSpacing(14);

  // A progress bar appears only when a file total is known; with 0 or fewer files the status row
  // shows a bare count instead.
  if (FFileCount > 0) {
    FProgressBar = new QProgressBar(content);
    FProgressBar->setRange(0, FFileCount);
    FProgressBar->setValue(0);
    column->addWidget(FProgressBar);
    column->addSpacing(5);
  }

  struct TRowDef {
    TProgressRow Row;
    bool On;
    std::string Caption;
  };
  // The current-file row is captioned as the source file whenever a target row is shown beside it.
  const TRowDef rows[] = {
      {prStatus, ShowLabelStatus, StrStatus},
      {prCurrentFile, ShowLabelCurrentFile,
       ShowLabelTargetFile ? StrSourceFile : StrCurrentFile},
      {prTargetFile, ShowLabelTargetFile, StrTargetFile},
      {prSearchedFiles, ShowLabelSearchedFiles, StrSearchedFiles},
      {prCurrentFolder, ShowLabelCurrentFolder, StrCurrentFolder},
      {prSearchedFolders, ShowLabelSearchedFolders, StrSearchedFolders}};
  // One least width for all captions: the widest shown one plus 20.
  const QFontMetrics metrics(form->font());
  int32_t captionWidth = 0;
  for (const TRowDef& r : rows)
    if (r.On) captionWidth = std::max(captionWidth, metrics.horizontalAdvance(ToQString(r.Caption)));
  captionWidth += 20;
  // Path values keep a fixed width; long paths are shortened instead.
  FPathLabelWidth = std::max(100, FormMinWidth - IconColumnWidth - RightMargin - captionWidth);
  auto* grid = new QGridLayout();
  grid->setHorizontalSpacing(0);
  grid->setVerticalSpacing(5);
  int gridRow = 0;
  for (const TRowDef& r : rows) {
    if (!r.On) continue;
    QLabel* caption = PlainLabel(r.Caption, content);
    caption->setMinimumWidth(captionWidth);
    QLabel* value = PlainLabel("", content);
    if (r.Row == prCurrentFile || r.Row == prTargetFile || r.Row == prCurrentFolder)
      value->setFixedWidth(FPathLabelWidth);
    // Only shown rows get a label here; RefreshGUI and SetPathValue skip a row whose stored label
    // is null.
    FValues[r.Row] = value;
    grid->addWidget(caption, gridRow, 0);
    grid->addWidget(value, gridRow, 1);
    ++gridRow;
  }
  grid->setColumnStretch(1, 1);
  column->addLayout(grid);

  // The question area of overwrite and encoding questions, hidden here.
  auto* question = new QWidget(content);
  // A title, two word-wrapped description lines and a check box, all empty and hidden until a
  // question uses them.
  auto* questionLayout = new QVBoxLayout(question);
  questionLayout->setContentsMargins(0, 20, 0, 0);
  questionLayout->setSpacing(5);
  QLabel* questionTitle = PlainLabel("", question);
  QFont bold = form->font();
  bold.setBold(true);
  questionTitle->setFont(bold);
  questionLayout->addWidget(questionTitle);
  for (int i = 0; i < 2; ++i) {
    QLabel* desc = PlainLabel("", question);
    desc->setWordWrap(true);
    questionLayout->addWidget(desc);
  }
  questionLayout->addWidget(new QCheckBox(question));
  question->hide();
  column->addWidget(question);

  column->addSpacing(15);
  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(7);
  // Buttons with a result other than mrNone carry that modal result and start hidden. autoDefault
  // is off so Enter presses none of them.
  auto addButton = [&](const std::string& ACaption, int32_t AResult) {
    auto* button = new QPushButton(ToQString(ACaption), content);
    // At least 80 pixels wide, wider when the caption needs it.
    button->setMinimumWidth(std::max(80, button->sizeHint().width()));
    button->setAutoDefault(false);
    if (AResult != mrNone) {
      SetButtonModalResult(button, AResult);
      button->hide();
    }
    buttons->addWidget(button);
    return button;
  };
  FCancelButton = addButton(StrCancel, mrNone);
  FCancelButton->setObjectName("CancelButton");
  // Cancel closes nothing; it only sets the flag the operation polls.
  connect(FCancelButton, &QPushButton::clicked, this, [this] { Canceled = true; });
  addButton(StrYes, mrYes);
  addButton(StrYesToAll, mrYesToAll);
  addButton(StrNo, mrNo);
  addButton(StrNoToAll, mrNoToAll);
  buttons->addStretch();
  column->addLayout(buttons);

  form->adjustSize();
  // Centred on the screen area of the owner when the QObject parent is a widget; qobject_cast
  // yields null otherwise.
  CentreWindowOn(*form, ScreenArea(qobject_cast<QWidget*>(parent())));
}

// Not exec(): the call returns at once, and the window repaints and answers clicks only when
// RefreshGUI processes events. Application modality keeps input away from other windows in the
// meantime.
void TBaseProgressDialogObj::Show() {
  if (!FForm) BuildForm();
  FForm->setWindowModality(Qt::ApplicationModal);
  FForm->show();
  FForm->raise();
  FForm->activateWindow();
}

void TBaseProgressDialogObj::SetPathValue(TProgressRow ARow, const std::string& APath) {
  QLabel* label = FValues[ARow];
  if (!label) return;
  // Long paths are shortened in the middle to the fixed label width less 15 pixels, so both the
  // start of the path and the file name stay visible.
  label->setText(QFontMetrics(label->font())
                     .elidedText(ToQString(APath), Qt::ElideMiddle, FPathLabelWidth - 15));
}

void TBaseProgressDialogObj::RefreshGUI() {
  // TickFunc, when set, replaces the steady clock as the throttle's time source.
  const uint32_t now = TickFunc ? TickFunc() : ProgressTickCount();
  // The first refresh always writes, wherever the tick counter stands.
  if (!FRefreshed) FLastRefresh = now - static_cast<uint32_t>(std::max(RefreshGUIInterval, 0));
  // The line above makes the first check see exactly one interval. Example: with interval 100 and
  // a first refresh at tick 30, FLastRefresh wraps to a value above 30. ProgressRefreshDue then
  // treats it as a clock running backwards and returns true.
  if (!ProgressRefreshDue(now, FLastRefresh, RefreshGUIInterval)) return;
  FRefreshed = true;
  if (FForm) {
    SetPathValue(prCurrentFile, FCurrentFile);
    if (ShowLabelTargetFile) SetPathValue(prTargetFile, FTargetFile);
    if (QLabel* status = FValues[prStatus]) {
      if (FFileCount <= 0) {
        status->setText(QString::number(FCurrentFileNumber));
      } else {
        // The bar is clamped to its range when more files are reported than announced; the status
        // text still shows the true count, for example 12 / 10.
        if (FProgressBar) FProgressBar->setValue(std::min(FCurrentFileNumber, FFileCount));
        status->setText(QString::number(FCurrentFileNumber) + " / " +
                        QString::number(FFileCount));
      }
    }
    if (QLabel* files = FValues[prSearchedFiles]) files->setText(QString::number(FSearchedFiles));
    if (QLabel* folders = FValues[prSearchedFolders])
      folders->setText(QString::number(FSearchedFolders));
    SetPathValue(prCurrentFolder, FCurrentFolder);
  }
  // Runs only on a due refresh, so Cancel clicks and repaints are handled at most once per
  // interval.
  QCoreApplication::processEvents();
}

// ==== TFileSearchProgressObj

TFileSearchProgressObj::TFileSearchProgressObj(QObject* AOwner)
    : TBaseProgressDialogObj(AOwner, 0) {
  // With a file count of 0 there is no progress bar, and the status row shows the running count of
  // found files.
  ShowLabelStatus = true;
  ShowLabelCurrentFile = true;
  ShowLabelCurrentFolder = true;
  ShowLabelSearchedFiles = true;
  ShowLabelSearchedFolders = true;
  // With no target row, the current-file row uses StrCurrentFile, relabelled here for the last
  // file found.
  ShowLabelTargetFile = false;
  StrStatus = "Found:";
  StrCurrentFile = "Last found:";
}

// ==== The file list view's window

TFileListSearchProgressWindow::TFileListSearchProgressWindow()
    : FWindow(std::make_unique<TFileSearchProgressObj>(nullptr)) {}

TFileListSearchProgressWindow::~TFileListSearchProgressWindow() = default;

// Captions take effect only if set before the first Show, because BuildForm reads them once.
void TFileListSearchProgressWindow::SetTexts(
    const std::string& ACaption, const std::string& AStatus, const std::string& ACurrentFile,
    const std::string& ACurrentFolder, const std::string& ASearchedFiles,
    const std::string& ASearchedFolders, const std::string& ATargetFile,
    const std::string& ACancel) {
  FWindow->StrCaption = ACaption;
  FWindow->StrStatus = AStatus;
  FWindow->StrCurrentFile = ACurrentFile;
  FWindow->StrCurrentFolder = ACurrentFolder;
  FWindow->StrSearchedFiles = ASearchedFiles;
  FWindow->StrSearchedFolders = ASearchedFolders;
  FWindow->StrTargetFile = ATargetFile;
  FWindow->StrCancel = ACancel;
}

// When off, values are stored silently until RefreshGUI is called.
void TFileListSearchProgressWindow::SetAutoRefresh(bool AValue) {
  FWindow->AutoRefreshGUIOnValueChange = AValue;
}
void TFileListSearchProgressWindow::Show() { FWindow->Show(); }
void TFileListSearchProgressWindow::SetCurrentFile(const std::string& AValue) {
  FWindow->SetCurrentFile(AValue);
}
void TFileListSearchProgressWindow::SetCurrentFolder(const std::string& AValue) {
  FWindow->SetCurrentFolder(AValue);
}
void TFileListSearchProgressWindow::SetSearchedFiles(int32_t AValue) {
  FWindow->SetSearchedFiles(AValue);
}
void TFileListSearchProgressWindow::SetSearchedFolders(int32_t AValue) {
  FWindow->SetSearchedFolders(AValue);
}
void TFileListSearchProgressWindow::RefreshGUI() { FWindow->RefreshGUI(); }
// Set by Cancel, Escape or the close box; the searching code must check it to stop.
bool TFileListSearchProgressWindow::Canceled() const { return FWindow->Canceled; }
