/*
 * Builds and runs the main window, which has a font list on the left, an options column on the
 * right and a footer with the export button. The list holds only a count; each item's name, style
 * and header and footer texts are pulled from TFontManager through FontListBoxData. Checkbox,
 * filter, template, format and menu handlers change the manager's state or the display flags, then
 * reset the list's count or items. Menus and controls are created without text; ApplyLanguage
 * later sets every caption by looking up object names. Output goes to TOutputCommands. The font
 * tester and the font files window are attached through setters and may be null, so each use
 * checks them first.
 */
#include "app/widgets/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <filesystem>
#include <functional>

#include "app/MainWindowLogic.h"
#include "app/MainWindowRows.h"
#include "app/MainWindowTexts.h"
#include "app/widgets/FontFilesWindow.h"
#include "app/widgets/FontTester.h"
#include "app/widgets/OutputCommands.h"
#include "components/ButtonsAndEdits.h"
#include "components/ComboBoxes.h"
#include "components/LayoutHelpers.h"
#include "components/MenuBarKeys.h"
#include "components/Panels.h"
#include "fonts/FontPlaceholders.h"
#include "foundation/DesktopOpen.h"
#include "foundation/KelmConfig.h"
#include "foundation/QStringConv.h"
#include "foundation/widgets/LibraryDialogs.h"
#include "foundation/widgets/WindowCentring.h"
#include "settings/widgets/ZorvProgObj.h"
#include "texts/KelmLangTexts.h"
#include "texts/KelmLanguages.h"

namespace {

// Returns a bold copy of the widget's current font, keeping its family and size.
QFont BoldFont(const QWidget* AWidget) {
  QFont f = AWidget->font();
  f.setBold(true);
  return f;
}

// Every object gets its name here because Action, FormatButton and ApplyLanguage later find
// objects by name only.
template <typename T>
T* Named(QWidget* AParent, const char* AName) {
  auto* w = new T(AParent);
  w->setObjectName(QString::fromLatin1(AName));
  return w;
}

QLabel* TitleLabel(QWidget* AParent, const char* AName) {
  auto* label = Named<QLabel>(AParent, AName);
  label->setFont(BoldFont(label));
  label->setWordWrap(true);
  return label;
}

// A caption for Qt: "&" that is not a mnemonic is doubled.
QString Caption(const std::string& AText) { return ToQString(ReplaceAll(AText, "&", "&&")); }

}  // namespace

// The order matters. CreateMenus connects bt_export and FontListBox, so the controls must exist
// first. FormCreate uses actions made by CreateMenus and the SP object.
Tprog::Tprog(std::unique_ptr<TFontManager> AFontManager)
    : SP(nullptr),
      FFontManager(std::move(AFontManager)),
      FOutput(std::make_unique<TOutputCommands>(*this)) {
  setObjectName("prog");
  CreateControls();
  CreateMenus();
  CreateProgramObject();
  FormCreate();
}

Tprog::~Tprog() = default;

// ---- The form ----

void Tprog::CreateControls() {
  // Qt counts the menu bar in the window's height.
  resize(721, 735);
  setMinimumSize(570, 450);
  // Centred before the start settings are read, which may place it elsewhere;
  // a window taller than the screen keeps its title bar on it.
  if (const QScreen* s = screen()) {
    const QRect area = s->availableGeometry();
    const QPoint topLeft = CentredIn(area, size());
    move(std::max(topLeft.x(), area.left()), std::max(topLeft.y(), area.top()));
  }

  auto* central = Named<QWidget>(this, "pa_main");
  auto* mainLayout = new QVBoxLayout(central);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  mainLayout->setSpacing(0);
  setCentralWidget(central);

  // Children can't collapse, so the minimum widths of 200 and 300 set on the two panes below
  // always hold.
  splitter_fonts_options = Named<TStyleSplitter>(central, "splitter_fonts_options");
  splitter_fonts_options->setHandleWidth(10);
  splitter_fonts_options->setChildrenCollapsible(false);
  mainLayout->addWidget(splitter_fonts_options, 1);

  // Left: the list.
  pa_fontlist = Named<QWidget>(splitter_fonts_options, "pa_fontlist");
  pa_fontlist->setMinimumWidth(200);
  auto* listLayout = new QVBoxLayout(pa_fontlist);
  listLayout->setContentsMargins(8, 8, 0, 0);
  la_fontlistheader = TitleLabel(pa_fontlist, "la_fontlistheader");
  FontListBox = Named<TFontListBox>(pa_fontlist, "FontListBox");
  listLayout->addWidget(la_fontlistheader);
  listLayout->addWidget(FontListBox, 1);

  // Right: the options, in a scroll box.
  pa_optionsbox = Named<QWidget>(splitter_fonts_options, "pa_optionsbox");
  pa_optionsbox->setMinimumWidth(300);
  auto* boxLayout = new QVBoxLayout(pa_optionsbox);
  boxLayout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = Named<QScrollArea>(pa_optionsbox, "sb_options");
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  boxLayout->addWidget(scroll);
  auto* options = Named<QWidget>(scroll, "pa_options");
  scroll->setWidget(options);
  auto* optionsLayout = new QVBoxLayout(options);
  optionsLayout->setContentsMargins(8, 8, 8, 8);
  optionsLayout->setSpacing(18);

  // Each option group is an indented panel with its own vertical layout, added in order to the
  // scrolled options column.
  const auto group = [&](const char* AName) {
    auto* panel = Named<QWidget>(options, AName);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(8, 0, 0, 0);
    layout->setSpacing(6);
    optionsLayout->addWidget(panel);
    return std::pair{panel, layout};
  };
  // The button sits in its own panel next to a stretch, so it keeps its natural width. FormCreate
  // registers these panels as mirrored controls. The new panel and button are returned through the
  // reference parameters.
  const auto buttonPanel = [](QWidget* AParent, QVBoxLayout* ALayout, const char* APanel,
                              const char* AButton, TRawPanel*& APanelOut,
                              TPaddingButton*& AButtonOut) {
    APanelOut = Named<TRawPanel>(AParent, APanel);
    auto* row = new QHBoxLayout(APanelOut);
    row->setContentsMargins(0, 0, 0, 0);
    AButtonOut = Named<TPaddingButton>(APanelOut, AButton);
    AButtonOut->setAutoDefault(false);
    row->addWidget(AButtonOut);
    row->addStretch(1);
    ALayout->addWidget(APanelOut);
  };

  auto [fonts, fontsLayout] = group("pa_fonts");
  fontsLayout->addWidget(TitleLabel(fonts, "la_schriften"));
  cb_showinstalledfonts = Named<QCheckBox>(fonts, "cb_showinstalledfonts");
  cb_showinstalledfonts->setChecked(true);
  cb_showfontsfromfiles = Named<QCheckBox>(fonts, "cb_showfontsfromfiles");
  fontsLayout->addWidget(cb_showinstalledfonts);
  fontsLayout->addWidget(cb_showfontsfromfiles);
  buttonPanel(fonts, fontsLayout, "pa_bt_show_dialog_fontlist", "bt_show_dialog_fontlist",
              pa_bt_show_dialog_fontlist, bt_show_dialog_fontlist);

  auto [filter, filterLayout] = group("pa_filter");
  filterLayout->addWidget(Named<QLabel>(filter, "la_filter"));
  ed_filter = Named<TTimeDelayEdit>(filter, "ed_filter");
  ed_filter->SetDelay(350);
  filterLayout->addWidget(ed_filter);
  buttonPanel(filter, filterLayout, "pa_bt_style_filter", "bt_style_filter", pa_bt_style_filter,
              bt_style_filter);

  auto [text, textLayout] = group("pa_text");
  textLayout->addWidget(TitleLabel(text, "la_text"));
  cb_showheader = Named<QCheckBox>(text, "cb_showheader");
  cb_showheader->setChecked(true);
  cb_text_header = Named<TTextComboBox>(text, "cb_text_header");
  cb_showfooter = Named<QCheckBox>(text, "cb_showfooter");
  cb_showfooter->setChecked(true);
  cb_text_footer = Named<TTextComboBox>(text, "cb_text_footer");
  for (TTextComboBox* combo : {cb_text_header, cb_text_footer}) {
    combo->ReplaceSpace = false;
    combo->ReplaceTab = false;
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(10);
  }
  cb_text_header->setMaxVisibleItems(18);
  cb_text_footer->setMaxVisibleItems(15);
  // Starting texts. Both are passed through ExpandPlaceholders for each font in FontListBoxData.
  cb_text_header->SetTextRaw("Example Text");
  cb_text_footer->SetTextRaw("%name%");
  textLayout->addWidget(cb_showheader);
  textLayout->addWidget(cb_text_header);
  textLayout->addWidget(cb_showfooter);
  textLayout->addWidget(cb_text_footer);

  auto [format, formatLayout] = group("pa_format");
  formatLayout->addWidget(TitleLabel(format, "la_format"));
  // The loop writes each new radio button through a pointer to its member. All the buttons share
  // one parent, so Qt makes them mutually exclusive.
  for (auto [button, name] :
       {std::pair{&rb_print, "rb_print"}, {&rb_bmp, "rb_bmp"}, {&rb_jpg, "rb_jpg"},
        {&rb_png, "rb_png"}, {&rb_docx, "rb_docx"}, {&rb_odt, "rb_odt"}, {&rb_rtf, "rb_rtf"},
        {&rb_html, "rb_html"}}) {
    *button = Named<QRadioButton>(format, name);
    formatLayout->addWidget(*button);
  }
  rb_print->setChecked(true);
  cb_openfileaftercreation = Named<QCheckBox>(format, "cb_openfileaftercreation");
  cb_openfileaftercreation->setChecked(true);
  formatLayout->addWidget(cb_openfileaftercreation);
  optionsLayout->addStretch(1);

  splitter_fonts_options->addWidget(pa_fontlist);
  splitter_fonts_options->addWidget(pa_optionsbox);
  // The list takes the growth when the splitter's size changes, but ResizeAll sets both sizes
  // itself from the stored ratio.
  splitter_fonts_options->setStretchFactor(0, 1);
  splitter_fonts_options->setStretchFactor(1, 0);

  // Footer.
  auto* footer = Named<TRawPanel>(central, "pa_footer");
  auto* footerLayout = new QHBoxLayout(footer);
  footerLayout->setContentsMargins(8, 8, 8, 8);
  la_donate = Named<QLabel>(footer, "la_donate");
  bt_export = Named<QPushButton>(footer, "bt_export");
  bt_export->setMinimumWidth(100);
  // Qt applies a default button only in dialogs; keyPressEvent gives Return the same effect in
  // this window.
  bt_export->setDefault(true);
  footerLayout->addWidget(la_donate);
  footerLayout->addStretch(1);
  footerLayout->addWidget(bt_export);
  mainLayout->addWidget(footer);

  // Wiring.
  for (QCheckBox* box : {cb_showinstalledfonts, cb_showfontsfromfiles})
    connect(box, &QCheckBox::toggled, this, [this]() { RefreshFontList(); });
  connect(bt_show_dialog_fontlist, &QPushButton::clicked, this, [this]() { ShowDialogFontfiles(); });
  // Filtering runs on the edit's delayed signal, so it waits until typing pauses rather than
  // running on each keystroke.
  connect(ed_filter, &TTimeDelayEdit::OnChangeDelay, this, [this]() { ed_filterChange(); });
  connect(bt_style_filter, &QPushButton::clicked, this, [this]() { ShowSettingsTab(0); });
  for (QCheckBox* box : {cb_showheader, cb_showfooter})
    connect(box, &QCheckBox::toggled, this,
            [this, box]() { RefreshFontListFromHeaderFooterCheckbox(box); });
  // A template change only rebuilds the items; the count stays, since the set of fonts is the
  // same.
  cb_text_header->OnChange = [this](TTextComboBox*) { RefreshFontListItems(); };
  cb_text_footer->OnChange = [this](TTextComboBox*) { RefreshFontListItems(); };
  for (QRadioButton* button : {rb_print, rb_bmp, rb_jpg, rb_png, rb_docx, rb_odt, rb_rtf, rb_html})
    connect(button, &QRadioButton::toggled, this, [this]() { ChangeFormat(); });

  // Owner data: the list stores a count and asks OnData for each item when it needs one.
  FontListBox->SetOwnerData(true);
  FontListBox->SetShowSubTitle(true);
  FontListBox->SetMultiSelect(true);
  FontListBox->SetSpacingInItems(3);
  FontListBox->OnData = [this](TFontListBox*, std::string& AFontName, std::string& ATextFont,
                               std::string& ATextSubTitle, TFontStyles& AFontStyles,
                               int32_t AIndex) {
    FontListBoxData(AFontName, ATextFont, ATextSubTitle, AFontStyles, AIndex);
  };
  // The tester, if attached, follows the focused font even while it is hidden.
  FontListBox->OnSelectFont = [this](TFontListBox*, const std::string& AFontName) {
    if (FTester) FTester->SetFontName(AFontName);
  };
  FontListBox->OnKeyDown = [this](TFontListBox*, QKeyEvent* AEvent) { FontListBoxKeyDown(AEvent); };
  // Tag keeps the bar position as a ratio of the window width, which ResizeAll turns back into a
  // position on each resize.
  splitter_fonts_options->OnMoved = [this](TStyleSplitter*) {
    splitter_fonts_options->Tag = SplitterRatio(splitter_fonts_options->Position(), width());
  };
}

// Menus and actions get names but no text yet. The menu action is named too, so ApplyLanguage
// finds it as a QAction and also sets the menu's title.
void Tprog::CreateMenus() {
  QMenu* file = menuBar()->addMenu(QString());
  file->setObjectName("m_file");
  file->menuAction()->setObjectName("m_file");
  QMenu* list = menuBar()->addMenu(QString());
  list->setObjectName("m_fontlist");
  list->menuAction()->setObjectName("m_fontlist");
  AddFirstMenuKey(menuBar());
  pm_fontlist = new QMenu(this);
  pm_fontlist->setObjectName("pm_fontlist");

  // An empty key sequence leaves the action without a shortcut. Returning the action lets a caller
  // hide it.
  const auto add = [this](QMenu* AMenu, const char* AName, QKeySequence AKeys,
                          std::function<void()> AClick) {
    QAction* action = AMenu->addAction(QString());
    action->setObjectName(QString::fromLatin1(AName));
    if (!AKeys.isEmpty()) action->setShortcut(AKeys);
    if (AClick) connect(action, &QAction::triggered, this, [AClick]() { AClick(); });
    return action;
  };
  const auto divider = [](QMenu* AMenu, const char* AName) {
    AMenu->addSeparator()->setObjectName(QString::fromLatin1(AName));
  };
  // These check both that the window is attached and that it is available, apart from
  // UpdateFontFileCommands greying the entries.
  const auto addFiles = [this]() {
    if (FFontFiles && FFontFiles->Available()) FFontFiles->ShowAddFilesDialog();
  };
  const auto addFolder = [this]() {
    if (FFontFiles && FFontFiles->Available()) FFontFiles->ShowSearchFolderDialog();
  };

  add(file, "m_print", QKeySequence(Qt::CTRL | Qt::Key_P), [this]() { RunOutput(OutputFormatPrint); });
  add(file, "m_save", QKeySequence(Qt::CTRL | Qt::Key_S), [this]() {
    // Print has no file: saving then asks which output to make.
    const int32_t code = GetSelectedFormat();
    if (code == OutputFormatPrint)
      ExportAs();
    else
      RunOutput(code);
  });
  add(file, "m_export_as", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this]() { ExportAs(); });
  connect(bt_export, &QPushButton::clicked, this, [this]() { RunOutput(GetSelectedFormat()); });
  divider(file, "m_file_divider1");
  add(file, "m_show_fonttester", QKeySequence(Qt::CTRL | Qt::Key_T), [this]() { ShowFontTester(); });
  divider(file, "m_file_divider2");
  // Escape closes the main window.
  add(file, "m_close", QKeySequence(Qt::Key_Escape), [this]() { close(); });

  add(list, "m_fontlist_reload", QKeySequence(Qt::CTRL | Qt::Key_R), [this]() { RefreshFontList(); });
  divider(list, "m_fontlist_divider1");
  add(list, "m_fontlist_removeselected", {}, [this]() { RemoveFonts(false); });
  add(list, "m_fontlist_removenotselected", {}, [this]() { RemoveFonts(true); });
  divider(list, "m_fontlist_divider2");
  add(list, "m_add_fonts_from_files", QKeySequence(Qt::CTRL | Qt::Key_O), addFiles);
  add(list, "m_add_fonts_from_folder", QKeySequence(Qt::CTRL | Qt::Key_D), addFolder);
  add(list, "m_show_dialog_fontlist", QKeySequence(Qt::CTRL | Qt::Key_M),
      [this]() { ShowDialogFontfiles(); });
  divider(list, "m_fontlist_divider3");
  add(list, "m_fontlist_settings", {}, [this]() { ShowSettingsTab(FFontListTabIndex); });

  add(pm_fontlist, "pm_fontlist_reload", {}, [this]() { RefreshFontList(); });
  // Hidden from the start; pm_fontlistPopup doesn't show it again.
  add(pm_fontlist, "pm_fontlist_open", {}, [this]() { pm_fontlist_openClick(); })->setVisible(false);
  divider(pm_fontlist, "pm_fontlist_divider1");
  add(pm_fontlist, "pm_fontlist_removeselected", {}, [this]() { RemoveFonts(false); });
  add(pm_fontlist, "pm_fontlist_removenotselected", {}, [this]() { RemoveFonts(true); });
  divider(pm_fontlist, "pm_fontlist_divider2");
  add(pm_fontlist, "pm_add_fonts_from_files", {}, addFiles);
  add(pm_fontlist, "pm_add_fonts_from_folder", {}, addFolder);
  divider(pm_fontlist, "pm_fontlist_divider3");
  add(pm_fontlist, "pm_fontlist_showinfonttester", {}, [this]() { ShowFontTester(); });

  // The entries are shown or hidden for the current focus before the menu pops up at the clicked
  // point, mapped to screen coordinates.
  FontListBox->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FontListBox, &QWidget::customContextMenuRequested, this, [this](const QPoint& APos) {
    pm_fontlistPopup();
    pm_fontlist->popup(FontListBox->mapToGlobal(APos));
  });
}

void Tprog::RunOutput(int32_t ACode) { FOutput->RunOutput(ACode); }

void Tprog::ExportAs() { FOutput->ExportAs(); }

// findChild returns null for an unknown name, and callers use the result directly, so each name
// passed must match an object created above.
QAction* Tprog::Action(const char* AName) const {
  return findChild<QAction*>(QString::fromLatin1(AName));
}

QRadioButton* Tprog::FormatButton(const char* AControl) const {
  return findChild<QRadioButton*>(QString::fromLatin1(AControl));
}

// With no manager passed in, one is created and loaded with the installed fonts.
void Tprog::FormCreate() {
  InitialDir.clear();
  if (!FFontManager) {
    FFontManager = std::make_unique<TFontManager>();
    FFontManager->LoadSystemFonts();
  }
  FFontManager->AssignFileTypes();
  // Measured only when a class filter, an output or the font picker needs the
  // values; a filter that waited is applied when they arrive.
  FFontManager->OnMeasured = [this]() { RefreshFontListItemCount(); };

  // Fonts from files never enter the catalogue on this platform.
  cb_showfontsfromfiles->hide();
  pa_bt_show_dialog_fontlist->hide();
  Action("m_show_dialog_fontlist")->setVisible(false);
  setAcceptDrops(false);

  // QFontInfo gives the family and size the window font actually resolved to, which the subtitle
  // font is derived from.
  const QFontInfo info(font());
  const TSubtitleFont subtitle = SubtitleFontFor(FromQString(info.family()), info.pointSizeF());
  FSubTitleFont = subtitle.Name;
  FSubTitleSize = subtitle.Size;
  FontListBox->SetSubTitleFont(FSubTitleFont);
  FontListBox->SetFontSize(16);
  FontListBox->SetSubTitleFontSize(FSubTitleSize);

  // These match the two checkboxes, which start checked.
  ShowHeader = true;
  ShowFooter = true;
  DeclareSettings();
  SP->RegisterDonateControl(la_donate);
  SP->RegisterMirroredControl(pa_bt_show_dialog_fontlist, true);
  SP->RegisterMirroredControl(pa_bt_style_filter, true);
  SP->Init();
  SP->SetInfoHelpTexts(ProgText(48), ProgText(49), ProgText(50));
  // ApplyLanguage reads a setting through ValueBool, so it comes after DeclareSettings and
  // SP->Init.
  ApplyLanguage(CurrentLanguage());
  ApplyFontListAppearance();
  RefreshFontList();
  UpdateFontFileCommands();
  UpdateSettingsCommands();
  // The first layout: with no stored ratio, the list gets half the width.
  ResizeAll(true);
}

void Tprog::SetFontFilesWindow(TFontFilesWindow* AWindow) {
  FFontFiles = AWindow;
  UpdateFontFileCommands();
}

// A tester attached after the list has started gets its initial font at once, rather than waiting
// for the next focus change.
void Tprog::SetFontTester(Tdialog_fonttester* ATester) {
  FTester = ATester;
  if (FTester && !FontListBox->InitialFontName().empty())
    FTester->SetFontName(FontListBox->InitialFontName());
}

void Tprog::UpdateFontFileCommands() {
  const bool available = FFontFiles && FFontFiles->Available();
  for (const char* name : {"m_add_fonts_from_files", "m_add_fonts_from_folder",
                           "pm_add_fonts_from_files", "pm_add_fonts_from_folder"})
    Action(name)->setEnabled(available);
}

// ---- Layout ----

void Tprog::resizeEvent(QResizeEvent* AEvent) {
  QMainWindow::resizeEvent(AEvent);
  ResizeAll(false);
}

// Return counts only without modifiers, and keypad Enter only with the keypad flag. Any other
// chord goes straight to the base handler.
void Tprog::keyPressEvent(QKeyEvent* AEvent) {
  // Return that no control took presses the focused button, else the export
  // button, the window's default; Qt does this only for dialogs.
  const bool enter = (AEvent->key() == Qt::Key_Return && AEvent->modifiers() == Qt::NoModifier) ||
                     (AEvent->key() == Qt::Key_Enter && AEvent->modifiers() == Qt::KeypadModifier);
  if (enter) {
    QPushButton* button = qobject_cast<QPushButton*>(focusWidget());
    // When the focus is not on a push button, Return goes to the export button. A hidden or
    // disabled target also falls through to the base handler.
    if (!button) button = bt_export;
    if (button->isVisible() && button->isEnabled()) {
      button->click();
      return;
    }
  }
  QMainWindow::keyPressEvent(AEvent);
}

// Example: a width of 721 on the first call with Tag 0 gives left = 360 and stores
// SplitterRatio(360, 721). On later calls, SplitterLeftForRatio turns the ratio back into a
// position within the two panes' minimum widths.
void Tprog::ResizeAll(bool AInit) {
  TStyleSplitter* splitter = splitter_fonts_options;
  const int32_t clientWidth = width();
  int32_t left = 0;
  if (AInit && splitter->Tag == 0) {
    left = clientWidth / 2;
    splitter->Tag = SplitterRatio(left, clientWidth);
  } else {
    left = SplitterLeftForRatio(clientWidth, splitter->Tag, pa_fontlist->minimumWidth(),
                                pa_optionsbox->minimumWidth());
  }
  // Sizes rather than a bar position: they hold before the window is laid out.
  const int32_t total = std::max(splitter->width(), clientWidth);
  // With a handle of 10 and a total of 721, the sizes are {360, 351}; the right size is never
  // below 0.
  splitter->setSizes({left, std::max(0, total - left - splitter->handleWidth())});
}

// ---- The list ----

int32_t Tprog::GetSelectedFormat() const {
  // One flag for each entry of OutputFormats, in its order. Each entry's Control must name one of
  // the radio buttons created in CreateControls.
  std::vector<bool> ticked;
  for (const TOutputFormat& format : OutputFormats())
    ticked.push_back(FormatButton(format.Control)->isChecked());
  return SelectedFormatCode(ticked);
}

void Tprog::ChangeFormat() {
  // The caption depends only on whether Print is chosen.
  bt_export->setText(Caption(ExportButtonCaption(rb_print->isChecked())));
}

void Tprog::UpdateFontListHeader() {
  la_fontlistheader->setText(ToQString(FontListHeaderCaption(FontListBox->Count())));
}

void Tprog::SetListCount() {
  // A filter waiting for measurements shows what it has, busy until the rest arrive.
  if (FFontManager->Measuring())
    setCursor(Qt::BusyCursor);
  else
    unsetCursor();
  // The count of visible style entries, which is the number of list items.
  const int32_t count = FFontManager->StyleFontCountVisible();
  // Another set of fonts with the same count still needs fresh items.
  if (count == FontListBox->Count())
    FontListBox->ResetItems();
  else
    FontListBox->SetCount(count);
}

void Tprog::RefreshFontList() {
  FFontManager->SetSourceVisibility(cb_showinstalledfonts->isChecked(),
                                    cb_showfontsfromfiles->isChecked());
  SetListCount();
  UpdateFontListHeader();
}

void Tprog::RefreshFontListItemCount() {
  SetListCount();
  FontListBox->viewport()->update();
  UpdateFontListHeader();
}

void Tprog::RefreshFontListItems() {
  // A template with more or fewer lines changes the heights.
  FontListBox->ResetItems();
}

// At least one of header and footer stays shown. Unchecking the last checked one turns the other
// back on, without sending its toggled signal again. With any other sender, both flags are left as
// read.
void Tprog::RefreshFontListFromHeaderFooterCheckbox(QObject* Sender) {
  ShowHeader = cb_showheader->isChecked();
  ShowFooter = cb_showfooter->isChecked();
  if (!ShowHeader && !ShowFooter) {
    if (Sender == cb_showheader) {
      ShowFooter = true;
      SetCheckedSilently(cb_showfooter, true);
    } else if (Sender == cb_showfooter) {
      ShowHeader = true;
      SetCheckedSilently(cb_showheader, true);
    }
  }
  FontListBox->SetShowFont(cb_showheader->isChecked());
  FontListBox->SetShowSubTitle(cb_showfooter->isChecked());
  RefreshFontListItemCount();
}

// An index outside the visible range returns with every output untouched. The header and footer
// texts are only filled when their part is shown.
void Tprog::FontListBoxData(std::string& AFontName, std::string& ATextFont,
                            std::string& ATextSubTitle, TFontStyles& AFontStyles, int32_t AIndex) {
  const int32_t count = FFontManager->StyleFontCountVisible();
  if (AIndex < 0 || AIndex >= count) return;
  TFMFontRec rec;
  FFontManager->GetStyleFontRec(rec, AIndex, false);
  AFontName = rec.Name;
  AFontStyles = static_cast<TFontStyles>(rec.StyleCode);
  const auto expand = [&](const TTextComboBox* ACombo) {
    return ExpandPlaceholders(ACombo->GetTextReplaced(), rec.Name, rec.FileType, rec.FileName,
                              rec.StyleCode2, AIndex, count);
  };
  if (ShowHeader) ATextFont = expand(cb_text_header);
  if (ShowFooter) ATextSubTitle = expand(cb_text_footer);
}

void Tprog::FontListBoxKeyDown(QKeyEvent* AEvent) {
  if (AEvent->key() != Qt::Key_Delete) return;
  // Delete on the keypad carries the keypad flag; Ctrl+Shift+Delete is Delete.
  const Qt::KeyboardModifiers mods = AEvent->modifiers() & ~Qt::KeypadModifier;
  // Shift+Delete removes the fonts that are not selected. Plain Delete, and Delete with any other
  // modifiers, removes the selected ones.
  RemoveFonts(mods == Qt::ShiftModifier);
}

void Tprog::RemoveFonts(bool ANotSelected) {
  // The selection is copied first because hiding fonts changes the list under it.
  // FontPositionsToRemove maps item positions to font positions using the number of style variants
  // per font.
  std::vector<bool> selected(static_cast<size_t>(FontListBox->Count()));
  for (int32_t i = 0; i < FontListBox->Count(); ++i)
    selected[static_cast<size_t>(i)] = FontListBox->Selected(i);
  // Highest first, so the positions still to hide stay valid.
  for (int32_t font : FontPositionsToRemove(selected, FFontManager->StyleVariantCount(),
                                            ANotSelected))
    if (font < FFontManager->FontCountVisible()) FFontManager->SetVisibleFontShown(false, font);
  RefreshFontListItemCount();
}

void Tprog::ed_filterChange() {
  FFontManager->SetFilter(FromQString(ed_filter->text()));
  RefreshFontListItemCount();
}

void Tprog::pm_fontlistPopup() {
  // An ItemIndex of -1 means no focused item. Then only reload and adding fonts remain in the
  // menu.
  const bool focused = FontListBox->ItemIndex() != -1;
  for (const char* name : {"pm_fontlist_removeselected", "pm_fontlist_removenotselected",
                           "pm_fontlist_showinfonttester", "pm_fontlist_divider1",
                           "pm_fontlist_divider3"})
    Action(name)->setVisible(focused);
}

void Tprog::pm_fontlist_openClick() {
  const int32_t index = FontListBox->ItemIndex();
  if (index < 0 || index >= FFontManager->StyleFontCountVisible()) return;
  TFMFontRec rec;
  FFontManager->GetStyleFontRec(rec, index, false);
  // A font with a nonzero Kind has its own file name; otherwise the installed font's file is
  // looked up by name. Using an error_code makes is_regular_file report failure rather than throw,
  // so an unreadable path leads to the message.
  const std::string file = rec.Kind != 0 ? rec.FileName : GetInstalledFontFileName(rec.Name);
  std::error_code ec;
  if (!file.empty() && std::filesystem::is_regular_file(file, ec)) {
    OpenFileWithDefaultProgram(file);
    return;
  }
  ShowMessageDialog(LanguageText(7), LanguageText(158), LanguageText(191));
}

void Tprog::ShowDialogFontfiles() {
  if (FFontFiles) FFontFiles->ShowWindow();
}

void Tprog::ShowFontTester() {
  if (FTester) FTester->ShowWindow();
}

// ---- Captions ----

void Tprog::ApplyLanguage(int32_t ALanguage) {
  // Each caption goes to an action if one has that name, otherwise to a widget. Hint entries
  // become tooltips; buttons and labels get text, and any other widget is skipped.
  const auto apply = [this](const TControlCaptions& ACaptions) {
    for (const TControlCaption& c : ACaptions) {
      const QString name = QString::fromLatin1(c.Control);
      if (QAction* action = findChild<QAction*>(name)) {
        action->setText(Caption(c.Caption));
        if (QMenu* menu = action->menu()) menu->setTitle(Caption(c.Caption));
      } else if (QWidget* w = findChild<QWidget*>(name)) {
        if (c.Hint)
          w->setToolTip(ToQString(c.Caption));
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
          button->setText(Caption(c.Caption));
        else if (auto* label = qobject_cast<QLabel*>(w))
          label->setText(ToQString(c.Caption));
      }
    }
  };
  apply(MainMenuCaptions());
  // A mirrored window keeps a layout's margins on their sides; the list's gap
  // belongs at the window's edge, away from the splitter bar.
  const bool rightToLeft = IsRightToLeftLanguage(ALanguage);
  // Left to right gives margins of (8, 8, 0, 0); right to left gives (0, 8, 8, 0).
  pa_fontlist->layout()->setContentsMargins(rightToLeft ? 0 : 8, 8, rightToLeft ? 8 : 0, 0);
  UpdateFontListHeader();
  ChangeFormat();
  apply(OptionCaptions(ALanguage));
  // The size hint of these buttons depends on their new text, so their layouts are told to
  // recompute it.
  for (TPaddingButton* button : {bt_show_dialog_fontlist, bt_style_filter}) button->updateGeometry();

  RefillTemplates(cb_text_header, HeaderTemplateItems(ALanguage, ValueBool(main_row::PangramsAll, false)),
                  true);
  RefillTemplates(cb_text_footer, FooterTemplateItems(ALanguage), false);
  for (TTextComboBox* combo : {cb_text_header, cb_text_footer}) {
    // SetLanguage runs with signals blocked, and OnChange is called by hand once, only if the raw
    // text really changed.
    const std::string before = combo->TextRaw();
    {
      const QSignalBlocker blocker(combo);
      combo->SetLanguage(ALanguage);
    }
    if (combo->TextRaw() != before && combo->OnChange) combo->OnChange(combo);
  }
  FontListBox->viewport()->update();
}

void Tprog::RefillTemplates(TTextComboBox* ACombo, const TStrArray& AItems, bool AFollowLanguage) {
  // Refilling empties the shown text and would report each step: keep the
  // text, refill silently, and report one change at most.
  const std::string raw = ACombo->TextRaw();
  std::string text = raw;
  // Only the header follows the language: if it still holds a known default text, it is swapped
  // for the current language's default.
  if (AFollowLanguage && IsKnownDefaultHeaderText(raw)) text = LanguageText(593);
  {
    const QSignalBlocker blocker(ACombo);
    ACombo->clear();
    for (const std::string& item : AItems) ACombo->addItem(ToQString(item));
    ACombo->SetTextRaw(text);
  }
  // Since signals were blocked, OnChange is called here once, and only when the kept text differs
  // from the one before.
  if (text != raw && ACombo->OnChange) ACombo->OnChange(ACombo);
}
