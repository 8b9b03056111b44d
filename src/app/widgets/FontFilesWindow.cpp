/*
 * Runs the font-files window: a file list in which every added file is handed to the program's
 * font manager, its first column showing the font's name or a no-font text. Sources come from the
 * "default_fonts" row and from the command line, both loaded during construction through one
 * batched loader, and dropped local files add more. When adding ends, the manager is sorted and
 * filtered and the main list refreshed; removed files leave the manager too.
 * TFontFilesWindowOnDemand builds the window only when something needs it and forwards language
 * and reset only to a window that exists.
 */
#include "app/widgets/FontFilesWindow.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include "app/MainWindowRows.h"
#include "app/widgets/MainWindow.h"
#include "components/Panels.h"
#include "filelistview/widgets/KelmFileListViewSpr.h"
#include "foundation/DesktopOpen.h"
#include "foundation/KelmTextFiles.h"
#include "foundation/QStringConv.h"
#include "settings/ProgCommandLine.h"
#include "settings/widgets/ZorvProgObj.h"
#include "texts/KelmLangTexts.h"
#include "texts/KelmLanguages.h"

namespace {

// A caption for Qt: "&" that is not a mnemonic is doubled.
QString Caption(int32_t AEntry, const char* ASuffix = "") {
  // For example, an entry "Add & remove" with the suffix "..." becomes "Add && remove...".
  return ToQString(ReplaceAll(LanguageText(AEntry) + ASuffix, "&", "&&"));
}

// The local files a drag carries; other URLs are no paths.
TStrArray LocalFiles(const QMimeData* AData) {
  TStrArray paths;
  // No data or no URLs gives an empty list, which makes the drag handlers refuse the drag.
  if (!AData || !AData->hasUrls()) return paths;
  for (const QUrl& url : AData->urls()) {
    if (!url.isLocalFile()) continue;
    // The address's bytes: file managers percent-encode a name that is not UTF-8 byte
    // for byte, which a QString would turn into U+FFFD.
    std::string path;
    // If the encoded address gives no path, Qt's own decoding is used instead.
    if (!PathOfFileURL(url.toEncoded().toStdString(), path)) path = FromQString(url.toLocalFile());
    paths.push_back(std::move(path));
  }
  return paths;
}

}  // namespace

TStrArray DefaultFontSourcePieces(const std::string& ARow) {
  TStrArray pieces;
  // For example, "a.ttf | | fonts" gives "a.ttf", "" and "fonts".
  SplitText(pieces, "|", ARow);
  for (std::string& piece : pieces) piece = Trim(piece);
  return pieces;
}

TStrArray CommandLineFontSources(const TStrArray& AParams, const std::string& AProfileExt) {
  TStrArray sources;
  for (const std::string& param : AParams) {
    // The program object's switches, should a file of that name lie in the working folder.
    if (param == "-wait750" || param == "-hide" || param == "-tray") continue;
    // One at a time, so that files and folders keep their order; the rule
    // skips settings files and the batch switches.
    const TCommandLine line = SortCommandLine({param}, AProfileExt, {}, nullptr);
    // The parameter is kept as written, not the sorter's result, once it counts as a file or a
    // folder.
    if (!line.Files.empty() || !line.Folders.empty()) sources.push_back(param);
  }
  return sources;
}

namespace {

// What the window loads at start, read where the loaders and the on-demand
// holder both ask: the "default_fonts" row and this program's command line.
TStrArray DefaultFontSources(Tprog& AProg) {
  // An empty or absent row gives no sources rather than being cut into pieces.
  const std::string row = AProg.ValueStr(main_row::DefaultFonts, "");
  return row.empty() ? TStrArray{} : DefaultFontSourcePieces(row);
}

TStrArray ProgramCommandLineFontSources(Tprog& AProg) {
  return CommandLineFontSources(CommandLineParams(), AProg.SP->ProgFileExtSettings());
}

}  // namespace

Tdialog_fontfiles::Tdialog_fontfiles(Tprog& AProg) : QWidget(nullptr, Qt::Window), FProg(AProg) {
  setObjectName("dialog_fontfiles");
  // Hidden for good on this platform: it never keeps the program running.
  setAttribute(Qt::WA_QuitOnClose, false);
  // The controls must exist before FormCreate, which builds columns, sets texts and loads sources
  // into them.
  CreateControls();
  FormCreate();
}

Tdialog_fontfiles::~Tdialog_fontfiles() = default;

void Tdialog_fontfiles::CreateControls() {
  resize(818, 369);
  setMinimumSize(600, 250);
  // The window is centred on its screen at the starting size, before it is ever shown.
  if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  setAcceptDrops(true);

  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);

  la_description = new QLabel(this);
  la_description->setObjectName("la_description");
  la_description->setWordWrap(true);
  la_description->setContentsMargins(10, 10, 10, 10);
  main->addWidget(la_description);

  lv_fontfiles = new TFileListViewSpr(this);
  lv_fontfiles->setObjectName("lv_fontfiles");
  auto* listBox = new QHBoxLayout;
  listBox->setContentsMargins(10, 0, 10, 0);
  listBox->addWidget(lv_fontfiles);
  // Stretch 1 gives the list all the height between the description and the footer.
  main->addLayout(listBox, 1);

  pa_footer = new TRawPanel(this);
  pa_footer->setObjectName("pa_footer");
  auto* footer = new QHBoxLayout(pa_footer);
  footer->setContentsMargins(10, 10, 10, 10);
  const auto button = [this, footer](const char* AName, int AMinWidth) {
    auto* b = new QPushButton(pa_footer);
    b->setObjectName(AName);
    b->setMinimumWidth(AMinWidth);
    b->setAutoDefault(false);
    footer->addWidget(b);
    return b;
  };
  bt_addfiles = button("bt_addfiles", 90);
  bt_searchdir = button("bt_searchdir", 90);
  bt_removeall = button("bt_removeall", 90);
  footer->addStretch(1);
  bt_close = button("bt_close", 100);
  main->addWidget(pa_footer);
  // Only Close is connected here; the other three buttons are handed to the list below.
  connect(bt_close, &QPushButton::clicked, this, [this]() { bt_closeClick(); });

  TFileListView& lv = *lv_fontfiles;
  lv.AllowDublicates = false;
  lv.SetAllowItemRearranging(false);
  lv.AllowColumnCustomization = true;
  lv.SetShowFileIcons(true);
  lv.SetShowStandardPopUpMenu(true);
  lv.DisplayOptions.DateFormat = "mm/dd/yy hh:nn:ss ampm";
  // lv_fontfilesDeletionDone reads RemovedFiles and RemovedFileCount, which go with this switch.
  lv.CollectFilesRemoved = true;
  lv.FileListExportExt = "filelist";
  lv.ReadOutDates = true;
  lv.SetMultiSelect(true);
  lv.SetButtonAddFiles(bt_addfiles);
  lv.SetButtonSearchFolder(bt_searchdir);
  lv.SetButtonRemoveAll(bt_removeall);
  // Called for each file the list takes in; the view, the index and the 64-bit columns are not
  // used.
  lv.OnFetchCustomColumnContent = [this](TFileListView*, int32_t, const std::string& AFileName,
                                         int32_t& AID, TStrArray& ACustomStrColumns, TInt64Array&) {
    lv_fontfilesFetchCustomColumnContent(AFileName, AID, ACustomStrColumns);
  };
  lv.OnAddingDone = [this](TFileListView*, const TIntArray&) { lv_fontfilesAddingDone(); };
  lv.OnDeletionDone = [this](TFileListView*) { lv_fontfilesDeletionDone(); };
}

void Tdialog_fontfiles::FormCreate() {
  TFileListView& lv = *lv_fontfiles;
  lv.ClearItemsAndColumns();
  // The custom string column comes first and holds the font name; the flag says whether a column
  // starts shown.
  for (const auto& [type, shown] : {std::pair{flvColCustomStr, true},
                                    {flvColExt, true},
                                    {flvColName, true},
                                    {flvColFolder, false},
                                    {flvColType, false},
                                    {flvColSize, true},
                                    {flvColDateModified, false},
                                    {flvColDateAccessed, false},
                                    {flvColDateAttrChanged, false},
                                    {flvColAttributeHidden, false},
                                    {flvColPath, true}})
    lv.AddColumn(type, shown);
  // The language comes before loading, so that no-font rows get entry 7 in the current language;
  // default sources load before command-line ones, so command-line files come after them.
  ApplyLanguage(FProg.CurrentLanguage());
  LoadDefaultFontSources();
  LoadCommandLineFontSources();
}

void Tdialog_fontfiles::ApplyLanguage(int32_t ALanguage) {
  setLayoutDirection(IsRightToLeftLanguage(ALanguage) ? Qt::RightToLeft : Qt::LeftToRight);
  setWindowTitle(ToQString(LanguageText(940)));
  la_description->setText(ToQString(LanguageText(521)));
  bt_addfiles->setText(Caption(517, "..."));
  bt_searchdir->setText(Caption(519, "..."));
  bt_removeall->setText(Caption(53));
  bt_close->setText(Caption(224));
  // The list's own texts first: they empty the folder search's title.
  TFileListViewSpr& lv = *lv_fontfiles;
  lv.SetLanguage();
  // Index 0 addresses the first custom string column, the one filled with font names.
  lv.SetColumnCaptionEx(flvColCustomStr, 0, LanguageText(594));
  lv.SetColumnCaption(flvColName, LanguageText(939));
  lv.SetColumnWidth(flvColName, 0, 200);
  lv.SetColumnWidth(flvColCustomStr, 0, 200);
  lv.SetColumnWidth(flvColPath, 0, 180);
  lv.StrRes.StrSearchDialogCaption = LanguageText(956);
  // The files that gave no font say so in the new language too.
  for (TFileListViewItem& item : lv.Items)
    if (item.ID == -1 && !item.CustomStrColumns.empty()) item.CustomStrColumns[0] = LanguageText(7);
  // The cell texts changed without any row changing, so the view is repainted by hand.
  lv.viewport()->update();
}

void Tdialog_fontfiles::AddFontSources(const TStrArray& APaths) {
  // The update ends, and the progress window comes back, on every way out.
  struct TLoading {
    TFileListView& View;
    explicit TLoading(TFileListView& AView) : View(AView) {
      // The progress window stays off for the whole batch and is switched back on before
      // EndUpdate.
      View.BeginUpdate();
      View.ShowFileSearchProgressDialog = false;
    }
    ~TLoading() {
      View.ShowFileSearchProgressDialog = true;
      View.EndUpdate();
    }
  } loading(*lv_fontfiles);
  for (const std::string& path : APaths) {
    // A path that is neither a folder nor a file is skipped without notice.
    if (IsFolder(path))
      lv_fontfiles->AddFolderEx(path, true, false);
    else if (PathIsFile(path))
      lv_fontfiles->AddFile(path, false);
  }
}

void Tdialog_fontfiles::LoadDefaultFontSources() {
  const TStrArray sources = DefaultFontSources(FProg);
  if (!sources.empty()) AddFontSources(sources);
}

void Tdialog_fontfiles::LoadCommandLineFontSources() {
  const TStrArray sources = ProgramCommandLineFontSources(FProg);
  if (sources.empty()) return;
  AddFontSources(sources);
  // ItemCount counts every row, the default sources loaded earlier included, so those too can
  // switch the main window over here.
  if (lv_fontfiles->ItemCount() == 0) return;
  // Through the setters: each change refreshes the main list.
  FProg.cb_showinstalledfonts->setChecked(false);
  FProg.cb_showfontsfromfiles->setChecked(true);
}

void Tdialog_fontfiles::lv_fontfilesFetchCustomColumnContent(const std::string& AFileName,
                                                             int32_t& AID,
                                                             TStrArray& ACustomStrColumns) {
  // The manager's ID becomes the row's ID; -1 means the file gave no font.
  AID = FProg.FontManager().AddFontFile(AFileName);
  // The list may pass an empty array, so slot 0 is made before it is written.
  if (ACustomStrColumns.empty()) ACustomStrColumns.resize(1);
  if (AID == -1) {
    ACustomStrColumns[0] = LanguageText(7);
    return;
  }
  TFMFontRec rec;
  FProg.FontManager().GetFontRec(rec, AID, false);
  ACustomStrColumns[0] = rec.Name;
}

void Tdialog_fontfiles::lv_fontfilesAddingDone() {
  TFontManager& fonts = FProg.FontManager();
  // Sorting, then filtering, then the main list's refresh, so that the refresh reads the filtered,
  // sorted catalogue.
  fonts.Sort();
  fonts.ApplyFilter();
  FProg.RefreshFontList();
}

void Tdialog_fontfiles::lv_fontfilesDeletionDone() {
  // When nothing was removed, the manager and the main list are left alone.
  if (lv_fontfiles->RemovedFileCount() == 0) return;
  FProg.FontManager().RemoveFontFiles(lv_fontfiles->RemovedFiles, 2);
  FProg.RefreshFontList();
}

void Tdialog_fontfiles::ShowWindow() {
  show();
  // raise and activateWindow bring an already open window back to the front.
  raise();
  activateWindow();
}

void Tdialog_fontfiles::ShowAddFilesDialog() {
  lv_fontfiles->ShowAddFilesDialog();
}

void Tdialog_fontfiles::ShowSearchFolderDialog() {
  lv_fontfiles->ShowSearchFolderDialog();
}

void Tdialog_fontfiles::ResetSettings() {
  lv_fontfiles->ResetSettings();
}

void Tdialog_fontfiles::bt_closeClick() {
  // The window is hidden, not destroyed, so its list and the manager's fonts stay for the next
  // opening.
  hide();
}

void Tdialog_fontfiles::bt_filterClick() {
  lv_fontfiles->ShowFilterOptionsDialog();
}

// ---- Drops: the list lets drags from elsewhere through to the window.

void Tdialog_fontfiles::dragEnterEvent(QDragEnterEvent* AEvent) {
  // Both enter and move must accept, since Qt asks again as the drag moves.
  if (!LocalFiles(AEvent->mimeData()).empty()) AEvent->acceptProposedAction();
}

void Tdialog_fontfiles::dragMoveEvent(QDragMoveEvent* AEvent) {
  if (!LocalFiles(AEvent->mimeData()).empty()) AEvent->acceptProposedAction();
}

void Tdialog_fontfiles::dropEvent(QDropEvent* AEvent) {
  FormDropFiles(AEvent);
}

void Tdialog_fontfiles::FormDropFiles(QDropEvent* AEvent) {
  const TStrArray paths = LocalFiles(AEvent->mimeData());
  if (paths.empty()) return;
  AEvent->acceptProposedAction();
  // Only local files get here; the event is accepted before the list takes them.
  lv_fontfiles->AddDroppedFiles(paths, true);
}

// ---- Built on demand

TFontFilesWindowOnDemand::TFontFilesWindowOnDemand(Tprog& AProg) : FProg(AProg) {}

TFontFilesWindowOnDemand::~TFontFilesWindowOnDemand() = default;

void TFontFilesWindowOnDemand::LoadFontSourcesAtStart() {
  // Each source is read here and again by the window's own FormCreate when it is built.
  if (!DefaultFontSources(FProg).empty() || !ProgramCommandLineFontSources(FProg).empty()) Window();
}

Tdialog_fontfiles& TFontFilesWindowOnDemand::Window() {
  // The first call builds the window, later calls return the same one, and it is destroyed
  // together with the holder.
  if (!FWindow) FWindow = std::make_unique<Tdialog_fontfiles>(FProg);
  return *FWindow;
}

// Showing the window, like the two dialog commands below, builds it on first use.
void TFontFilesWindowOnDemand::ShowWindow() { Window().ShowWindow(); }

// A window built later reads the language then.
void TFontFilesWindowOnDemand::ApplyLanguage(int32_t ALanguage) {
  if (FWindow) FWindow->ApplyLanguage(ALanguage);
}

void TFontFilesWindowOnDemand::ShowAddFilesDialog() { Window().ShowAddFilesDialog(); }

void TFontFilesWindowOnDemand::ShowSearchFolderDialog() { Window().ShowSearchFolderDialog(); }

// A window built later starts from the defaults.
void TFontFilesWindowOnDemand::ResetSettings() {
  if (FWindow) FWindow->ResetSettings();
}
