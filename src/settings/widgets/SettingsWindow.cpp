/*
 * Builds and runs the settings window: a top-level tabbed window whose pages are created once from
 * the settings object's rows and page flags, then captioned and positioned again on every language
 * pass. ShowDialog builds the window on first use, shows it and calls the settings object's
 * SetLanguage. ApplyLanguage captions the tabs and lays out only the active page, so every change
 * of tab runs the language pass again. Controls are looked up by object names made of a prefix and
 * the row index, and their "Tag" property holds the row index or value that the handlers read
 * back. User edits flow through RowControlChange into the rows and the OnCustomControlChange
 * callback; SetRowControl pushes row values back into the controls. Right-to-left pages are laid
 * out left to right and then mirrored by FlipPage, and TPageMirrorKeeper keeps them mirrored while
 * they are resized.
 */
#include "settings/widgets/SettingsWindow.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "components/ButtonsAndEdits.h"
#include "components/EditsWithButton.h"
#include "components/HTMLPanel.h"
#include "components/LayoutHelpers.h"
#include "components/VocabularyComboBoxes.h"
#include "foundation/KelmTextFiles.h"
#include "foundation/QStringConv.h"
#include "foundation/TextCharUtils.h"
#include "foundation/widgets/LibraryDialogs.h"
#include "foundation/widgets/WindowCentring.h"
#include "texts/KelmLangTexts.h"
#include "texts/KelmLanguages.h"
#include "texts/widgets/KelmLanguages.h"
#include "texts/widgets/SaveDialogs.h"

namespace {

QString Num(int32_t n) {
  return QString::number(n);
}
const std::string& T(int32_t AEntry) {
  return LanguageText(AEntry);
}

// The maker's pages behind the fixed pages' text panels; the domain word marks
// the links that get the program's reference appended.
const char* const kURLPart = "orvello";
// Makes a link in the HTML panel's "<a=...>" form, with the address as both target and visible
// text; the base comes from LinkForLanguage and APath is appended to it.
std::string MakerLink(int32_t ALanguage, const std::string& APath) {
  const std::string address =
      LinkForLanguage(ALanguage, "orvello.example/en/", "orvello.example/de/",
                      "orvello.example/es/", "orvello.example/fr/") +
      APath;
  return "<a=" + address + ">" + address + "</a>";
}

// Build and LayoutCodePage both filter with this, so every button that the layout looks up was
// created, and no created button is left unplaced.
bool IsCodePageListed(int32_t ACodePage) {
  return ACodePage != 65002 && ACodePage != 64999;
}

// The rows sit at absolute left positions, which Qt does not mirror: a
// right-to-left page holds each child at the same distance from its right
// edge instead, and keeps it there while the page is resized.
constexpr const char* kPageMirrored = "quendelPageMirrored";

// Only direct children move, so controls nested inside a child keep their places relative to that
// child.
QList<QWidget*> PlacedChildren(QWidget* APage) {
  return APage->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

// Reflects each direct child across the page's width, with x becoming width - x - childwidth: on a
// page 600 wide, a child at x 20 and 100 wide goes to 480, and a second call brings it back to 20.
// The property toggles for the same reason, so two calls always restore both the places and the
// flag.
void FlipPage(QWidget* APage) {
  const int width = APage->width();
  for (QWidget* child : PlacedChildren(APage))
    child->move(width - child->x() - child->width(), child->y());
  APage->setProperty(kPageMirrored, !APage->property(kPageMirrored).toBool());
}

// Installed on every page as its event filter and parented to it. On a resize of a page flagged as
// mirrored it shifts each direct child by the change in width, so the child keeps its distance
// from the right edge: growing from 600 to 700 moves a child at 480 to 580, still 20 from the
// edge.
class TPageMirrorKeeper : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* AObject, QEvent* AEvent) override {
    if (AEvent->type() != QEvent::Resize || !AObject->property(kPageMirrored).toBool())
      return false;
    const auto* resize = static_cast<QResizeEvent*>(AEvent);
    const int grown = resize->size().width() - resize->oldSize().width();
    // Qt reports a negative old width for the first resize, where there is no earlier distance to
    // keep; a resize that leaves the width unchanged needs no move.
    if (resize->oldSize().width() < 0 || grown == 0) return false;
    for (QWidget* child : PlacedChildren(static_cast<QWidget*>(AObject)))
      child->move(child->x() + grown, child->y());
    // Returning false lets the page go on to handle its own resize.
    return false;
  }
};

}  // namespace

// 200 pixels for each whole multiple of 96 dpi, rounded to nearest under the default rounding
// mode: 96 gives 200, 120 (1.25) gives 200, 144 (1.5, a tie rounded to even 2) gives 400.
int32_t LanguageSecondColumnLeft(int32_t ADpi) {
  return 200 * static_cast<int32_t>(std::nearbyint(ADpi / 96.0));
}

// Half the count, rounded to nearest with ties to even under the default rounding mode: 7 gives 4,
// 9 gives 4, 5 gives 2, which leaves 3 for the second column.
int32_t LanguageFirstColumnCount(int32_t ALanguageCount) {
  return static_cast<int32_t>(std::nearbyint(ALanguageCount * 0.5));
}

std::string LinkForLanguage(int32_t ALanguage, const std::string& AEnglish,
                            const std::string& AGerman, const std::string& ASpanish,
                            const std::string& AFrench) {
  // Returns AGerman for 1, ASpanish for 4 and AFrench for 6; every other number, negative ones
  // included, gets AEnglish.
  switch (ALanguage) {
    case 1:
      return AGerman;
    case 4:
      return ASpanish;
    case 6:
      return AFrench;
    default:
      return AEnglish;
  }
}

// Only the close button: the window neither minimises nor maximises.
TSOWindow::TSOWindow(QWidget* AParent)
    : QWidget(AParent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint) {
  // Closing deletes the window, which fires the destroyed handler connected in Build and leaves
  // the FWindow QPointer null, so the next ShowDialog builds the window again.
  setAttribute(Qt::WA_DeleteOnClose);
  // It belongs to the main window: closing that one ends the program, also
  // while this one is open.
  setAttribute(Qt::WA_QuitOnClose, false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(5, 5, 5, 5);
  PageControl = new QTabWidget(this);
  PageControl->setObjectName("pc");
  layout->addWidget(PageControl);
}

TSettingsWindow::TSettingsWindow(TSettingsObj& ASettings, TSettingsWindowServices AServices)
    : FSettings(ASettings), FServices(std::move(AServices)) {}

// data() is null once the window has closed and deleted itself, and deleting null does nothing;
// otherwise deleting it here fires the destroyed handler while FSettings is still referenced.
TSettingsWindow::~TSettingsWindow() {
  delete FWindow.data();
}

// findChild searches recursively by default and returns the first match, so object names must be
// unique across all pages; null when no window exists.
QWidget* TSettingsWindow::Find(const QString& AName) const {
  return FWindow ? FWindow->findChild<QWidget*>(AName) : nullptr;
}

// Any ID other than the four fixed page constants is taken as a custom tab named "tab" plus the
// ID; an ID with no such page gives null.
QWidget* TSettingsWindow::Page(int32_t APageID) {
  switch (APageID) {
    case kSettingsCodePagePage:
      return Find("tab_codepage");
    case kSettingsLanguagePage:
      return Find("tab_lang");
    case kSettingsStoragePage:
      return Find("tab_save");
    case kSettingsSystemIntegrationPage:
      return Find("tab_systemintegration");
    default:
      return Find("tab" + Num(APageID));
  }
}

// Names the control for Find and stores ATag in "Tag" for TagOf, with -1 as the default for
// controls that stand for no row. show() is needed because a child added to a parent that is
// already visible would otherwise stay hidden.
template <typename TControl>
static TControl* Make(QWidget* APage, const QString& AName, int32_t ATag = -1) {
  auto* c = new TControl(APage);
  c->setObjectName(AName);
  c->setProperty("Tag", ATag);
  c->show();
  return c;
}

// Plain text keeps translated captions from being read as rich text.
static QLabel* MakeLabel(QWidget* APage, const QString& AName, bool ABold) {
  auto* label = Make<QLabel>(APage, AName);
  label->setTextFormat(Qt::PlainText);
  if (ABold) {
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
  }
  return label;
}

// A panel starts 650 by 20 and then sizes itself to its content; links take the colour passed in.
static THTMLPanel* MakePanel(QWidget* APage, const QString& AName, TColor ALinkColor) {
  auto* panel = Make<THTMLPanel>(APage, AName);
  panel->resize(650, 20);
  panel->LinkColor = ALinkColor;
  panel->SetAutoSize(true);
  return panel;
}

// Gives -1 for a null control or one without a "Tag"; callers pass the result to FSettings.Row and
// stop when that returns null.
static int32_t TagOf(QObject* AControl) {
  const QVariant tag = AControl ? AControl->property("Tag") : QVariant();
  return tag.isValid() ? tag.toInt() : -1;
}

// built is true only when no window exists yet. The order matters: build, select the requested
// page (an ID with no page leaves the current one), show and raise, re-apply the current language
// to caption and lay out that page, and only then centre a new window at its resulting size.
void TSettingsWindow::ShowDialog(int32_t ATab) {
  const bool built = !FWindow;
  // Read before the new window shows, which may make it the active one.
  const QRect area = ScreenArea();
  if (built) Build();
  if (QWidget* page = Page(ATab)) FWindow->PageControl->setCurrentWidget(page);
  FWindow->show();
  FWindow->raise();
  // The FWindow check below covers the window having been deleted during these calls.
  FSettings.SetLanguage(FSettings.Language());
  // A new window opens in the middle of the screen of the window it belongs to, at the
  // height its page needed.
  if (built && FWindow) FWindow->move(CentredIn(area, FWindow->frameGeometry().size()));
}

// Creates pages in a fixed order: custom tabs, code page, system integration, language, storage.
// Controls are created without captions or positions; ApplyLanguage sets both later. Initial
// states are set before the handlers are connected, so building fires no callbacks.
void TSettingsWindow::Build() {
  FWindow = new TSOWindow();
  TSOWindow* w = FWindow;
  w->setWindowTitle(ToQString(T(11)));
  w->resize(720, 480);
  w->setMinimumSize(500, 300);
  // Rows keep raw pointers to their controls, and ApplyLanguage and SetRowControl use them through
  // qobject_cast, so the pointers are cleared when the window goes.
  QObject::connect(w, &QObject::destroyed, [this] {
    // The rows' controls are gone with the window.
    for (TSettingsValueRec& row : FSettings.Rows()) row.Control = row.CaptionControl = nullptr;
  });
  // Only the active page is laid out, so a change of page runs the language pass again; FInLayout
  // skips this while ApplyLanguage itself is running.
  QObject::connect(w->PageControl, &QTabWidget::currentChanged, [this] {
    if (!FInLayout) FSettings.SetLanguage(FSettings.Language());
  });
  TControlArranger arranger;
  arranger.SetOrigin(FSettings.ControlArrangementStartPositionLeft,
                     FSettings.ControlArrangementStartPositionTop);
  // The page's "Tag" is its ID, which ApplyLanguage reads to choose the tab caption and the
  // layout. The mirror keeper is parented to the page, so it is deleted with it.
  auto addPage = [&](const QString& AName, int32_t AID) {
    auto* page = new QWidget();
    page->setObjectName(AName);
    page->setProperty("Tag", AID);
    page->installEventFilter(new TPageMirrorKeeper(page));
    w->PageControl->addTab(page, QString());
    arranger.ResetPosition();
    return page;
  };
  const int32_t color = FSettings.ColorLinks;
  // A row is placed on the custom page whose index equals its Tab field; the storage page's
  // check-box rows get their controls further down instead.
  for (int32_t t = 0; t < FSettings.CustomTabCount(); ++t) {
    QWidget* page = addPage("tab" + Num(t), t);
    for (int32_t i = 0; i < FSettings.RowCount(); ++i)
      if (FSettings.Rows()[i].Tab == t) BuildRow(page, arranger, i);
  }
  if (FSettings.TabCodePage) {
    QWidget* page = addPage("tab_codepage", kSettingsCodePagePage);
    MakeLabel(page, "la_storageformat", true);
    TIntArray codes;
    GetCodePageList(codes);
    for (int32_t code : codes) {
      if (!IsCodePageListed(code)) continue;
      // The button's Tag is the code page number itself, which the toggled handler reads back.
      auto* rb = Make<QRadioButton>(page, "rb_codepage_" + Num(code), code);
      rb->setChecked(code == FSettings.CodePage);
      // Radio buttons on one page are auto-exclusive, so selecting one also unchecks another and
      // makes it emit toggled(false).
      QObject::connect(rb, &QRadioButton::toggled, [this, rb](bool AOn) {
        // Only the button that gains the selection acts.
        if (!AOn) return;
        FSettings.CodePage = TagOf(rb);
        // The callback always receives both the code page and the BOM flag, whichever of the two
        // changed.
        if (FSettings.OnCodePageChange)
          FSettings.OnCodePageChange(FSettings.CodePage, FSettings.CodePageWriteBOM);
      });
    }
    auto* bom = Make<QCheckBox>(page, "cb_writebom");
    bom->setChecked(FSettings.CodePageWriteBOM);
    QObject::connect(bom, &QCheckBox::toggled, [this](bool AOn) {
      FSettings.CodePageWriteBOM = AOn;
      if (FSettings.OnCodePageChange)
        FSettings.OnCodePageChange(FSettings.CodePage, FSettings.CodePageWriteBOM);
    });
    MakePanel(page, "hp_codepage", color);
  }
  const bool integration = FSettings.TabContextMenu || FSettings.TabFileAssociations ||
                           FSettings.TabProgramShortCut || FSettings.TabAutoStart;
  if (integration) {
    QWidget* page = addPage("tab_systemintegration", kSettingsSystemIntegrationPage);
    // Each enabled part gets a heading, a word-wrapped description and a button, all named from
    // the word, which LayoutSystemIntegration uses to find them again.
    const std::pair<bool, const char*> parts[] = {
        {FSettings.TabContextMenu, "contextmenu"},
        {FSettings.TabFileAssociations, "fileassociations"},
        {FSettings.TabProgramShortCut, "programshortcut"},
        {FSettings.TabAutoStart, "autostart"}};
    for (const auto& [on, word] : parts) {
      if (!on) continue;
      const QString w8 = QString::fromLatin1(word);
      MakeLabel(page, "la_" + w8, true);
      MakeLabel(page, "la_" + w8 + "_desc", false)->setWordWrap(true);
      auto* bt = Make<TPaddingButton>(page, "bt_" + w8);
      // The word is captured by value; the lambda outlives the loop variable.
      QObject::connect(bt, &QPushButton::clicked, [this, w8] {
        if (w8 == "programshortcut") {
          ShowString("ShowSettingsDialogProgramShortCut  NOT IMPLEMENTED");
        } else if (w8 == "contextmenu") {
          // Nothing happens when no context-menu service was supplied.
          if (FServices.ShowContextMenuDialog) FServices.ShowContextMenuDialog();
        } else {
          // Autostart and file associations need administrator rights first,
          // which this platform never grants from here.
          EnsureRunningAsAdmin("-wait750");
        }
      });
    }
    MakePanel(page, "hp_systemintegration", color);
  }
  if (FSettings.TabLanguage) {
    QWidget* page = addPage("tab_lang", kSettingsLanguagePage);
    MakeLabel(page, "la_languagesettings", true);
    // Buttons exist only for languages in the Languages set. The name and the Tag use the number
    // from LanguageFromEnum, not the enum ordinal, and that number is what SetLanguage receives.
    for (int32_t ord = 0; ord < LanguageCount; ++ord) {
      const auto lang = static_cast<TLanguages>(ord);
      if (!FSettings.Languages.Contains(lang)) continue;
      const int32_t number = LanguageFromEnum(lang);
      auto* rb = Make<QRadioButton>(page, "rb_language_" + Num(number), number);
      rb->setText(ToQString(LanguageNativeName(lang)));
      rb->setChecked(number == FSettings.Language());
      QObject::connect(rb, &QRadioButton::toggled, [this, rb](bool AOn) {
        if (!AOn) return;
        const int32_t language = TagOf(rb);
        // The settings object switches language first; the program's callback then runs with the
        // new number.
        FSettings.SetLanguage(language);
        if (FSettings.OnLanguageChange) FSettings.OnLanguageChange(language);
      });
    }
    auto* save = Make<TPaddingButton>(page, "bt_savelanguage");
    QObject::connect(save, &QPushButton::clicked, [this] { FSettings.WriteLanguageFile(); });
    MakeLabel(page, "la_languagemissing_head", true);
    MakeLabel(page, "la_languagemissing_text", false);
    MakePanel(page, "hp_languagemissing", color);
  }
  if (FSettings.TabSaveSettings) {
    QWidget* page = addPage("tab_save", kSettingsStoragePage);
    MakeLabel(page, "la_save_10", true);
    MakeLabel(page, "la_save_11", false);
    MakeLabel(page, "la_save_12", false);
    // The name decides the action: names containing "_save_save_" go to SaveButtonClick and the
    // rest to LoadButtonClick. The full name is passed on, so the settings object can tell the
    // start, profile and file variants apart.
    for (const char* name : {"bt_save_save_start", "bt_save_load_start", "bt_save_save_profile",
                             "bt_save_load_profile", "bt_save_save_file", "bt_save_load_file"}) {
      auto* bt = Make<TPaddingButton>(page, QString::fromLatin1(name));
      const std::string n = name;
      QObject::connect(bt, &QPushButton::clicked, [this, n] {
        if (n.find("_save_save_") != std::string::npos)
          FSettings.SaveButtonClick(n);
        else
          FSettings.LoadButtonClick(n);
      });
    }
    auto* autoSave = Make<QCheckBox>(page, "cb_save_auto");
    autoSave->setChecked(FSettings.AutoSaveOnExit());
    QObject::connect(autoSave, &QCheckBox::toggled,
                     [this](bool AOn) { FSettings.SetAutoSaveOnExit(AOn); });
    MakeLabel(page, "la_save_20", true);
    MakeLabel(page, "la_save_21", false);
    MakeLabel(page, "la_save_22", false);
    MakeLabel(page, "la_save_30", true);
    auto* appDir = Make<QRadioButton>(page, "rb_save_appdir");
    auto* system = Make<QRadioButton>(page, "rb_save_system");
    (FSettings.SaveToAppDir() ? appDir : system)->setChecked(true);
    // Acts on the selected state: Qt may report the gaining button first.
    QObject::connect(appDir, &QRadioButton::toggled, [this](bool AOn) {
      if (AOn) FSettings.SetSaveToAppDir(true);
    });
    QObject::connect(system, &QRadioButton::toggled, [this](bool AOn) {
      if (AOn) FSettings.SetSaveToAppDir(false);
    });
    auto* windowSize = Make<QCheckBox>(page, "cb_save_windowsize");
    windowSize->setChecked(FSettings.SaveWindowSize());
    QObject::connect(windowSize, &QCheckBox::toggled,
                     [this](bool AOn) { FSettings.SetSaveWindowSize(AOn); });
    // Check-box rows whose Tab is the storage page are built here, with the same "cb" plus index
    // name and index Tag that BuildRow gives them, so RowControlChange, SetRowControl and
    // LayoutStoragePage treat them like other check-box rows.
    for (int32_t i = 0; i < FSettings.RowCount(); ++i) {
      TSettingsValueRec& row = FSettings.Rows()[i];
      if (row.Tab != kSettingsStoragePage || row.Kind != ctCheckBox) continue;
      auto* cb = Make<QCheckBox>(page, "cb" + Num(i), i);
      cb->setChecked(row.ValueInt == 1);
      row.Control = cb;
      ConnectRow(cb, ctCheckBox);
    }
    MakeLabel(page, "la_save_40", true);
    MakeLabel(page, "la_save_41", false);
    auto* del = Make<TPaddingButton>(page, "bt_save_delete");
    QObject::connect(del, &QPushButton::clicked, [this] { FSettings.DeleteSettings(); });
    MakePanel(page, "hp_save", color);
  }
}

// Sends each control's change signal to RowControlChange with the control as sender; char-set
// check boxes go to CharSetCheckBoxClick instead. The casts are tried in order and the first match
// wins, so each control is connected once.
void TSettingsWindow::ConnectRow(QWidget* AControl, int32_t AKind) {
  auto change = [this, AControl] { RowControlChange(AControl); };
  if (auto* cb = qobject_cast<QCheckBox*>(AControl)) {
    if (AKind == ctCheckBoxCharSet)
      QObject::connect(cb, &QCheckBox::toggled, [this, cb] { CharSetCheckBoxClick(cb); });
    else
      QObject::connect(cb, &QCheckBox::toggled, change);
  } else if (auto* rb = qobject_cast<QRadioButton*>(AControl)) {
    QObject::connect(rb, &QRadioButton::toggled, change);
  } else if (auto* ed = qobject_cast<QLineEdit*>(AControl)) {
    QObject::connect(ed, &QLineEdit::textChanged, change);
  } else if (auto* ce = qobject_cast<TColorEdit*>(AControl)) {
    // OnChange is a single member that gets replaced, so any handler set on the control before
    // this is dropped.
    ce->OnChange = [change](TColorEdit*) { change(); };
  } else if (auto* fe = qobject_cast<TFontNameEditSpr*>(AControl)) {
    fe->OnChange = [change](TFontNameEditSpr*) { change(); };
  } else if (auto* vc = qobject_cast<TValueComboBox*>(AControl)) {
    vc->OnChange = [change](TValueComboBox*) { change(); };
  } else if (auto* co = qobject_cast<QComboBox*>(AControl)) {
    // Combo boxes report the user's changes only.
    QObject::connect(co, &QComboBox::activated, change);
    // BuildRow makes every row combo box editable, so it has a line edit whose typed text is
    // reported as well.
    if (co->lineEdit()) QObject::connect(co->lineEdit(), &QLineEdit::textEdited, change);
  }
}

// An unused row is built as a bold label. Kinds in the numeric ranges 7–8, 10–11 and 16–27 also
// get a plain caption label named "la" plus the index, stored as CaptionControl; LayoutTab
// captions and places it next to or above the control.
void TSettingsWindow::BuildRow(QWidget* APage, TControlArranger&, int32_t AIndex) {
  TSettingsValueRec& row = FSettings.Rows()[AIndex];
  const QString i = Num(AIndex);
  const int32_t kind = row.Used ? row.Kind : ctLabelBold;
  // Both pointers start null, so a kind that creates nothing leaves the row without controls.
  row.Control = row.CaptionControl = nullptr;
  const bool captioned =
      (kind >= 7 && kind <= 8) || (kind >= 10 && kind <= 11) || (kind >= 16 && kind <= 27);
  if (captioned) row.CaptionControl = MakeLabel(APage, "la" + i, false);
  QWidget* c = nullptr;
  switch (kind) {
    case ctLabelBold:
    case ctLabel:
      c = MakeLabel(APage, "la" + i, kind == ctLabelBold);
      break;
    case ctHTML:
    case ctHTMLSpaceAbove: {
      auto* panel = MakePanel(APage, "hp" + i, FSettings.ColorLinks);
      panel->AutoCreateLinks = true;
      c = panel;
      break;
    }
    case ctCheckBox:
    case ctCheckBoxCharSet:
      c = Make<QCheckBox>(APage, "cb" + i, AIndex);
      if (kind == ctCheckBox) static_cast<QCheckBox*>(c)->setChecked(row.ValueInt == 1);
      break;
    case ctRadioButton:
    case ctRadioGroupItem: {
      auto* rb = Make<QRadioButton>(APage, "rb" + i, AIndex);
      // With exclusivity off, checking this button while its initial state is set cannot uncheck a
      // button already checked on the page; switching it back on does not change any state.
      rb->setAutoExclusive(false);  // the page-wide group is kept below
      const TSettingsValueRec* group = FSettings.Row(row.GroupRow);
      // A plain radio-button row is checked when its ValueInt is 1; a group item is checked when
      // its group row's ValueInt equals the item's ID, and stays unchecked when the group row is
      // missing.
      rb->setChecked(kind == ctRadioButton ? row.ValueInt == 1
                                           : group && group->ValueInt == row.ID);
      rb->setAutoExclusive(true);
      c = rb;
      break;
    }
    case ctEdit:
    case ctEditTextTop:
    case ctEditTextRight:
      c = Make<QLineEdit>(APage, "ed" + i, AIndex);
      SetEditTextShowingStart(c, ToQString(row.ValueStr));
      c->resize(100, c->sizeHint().height());
      break;
    case ctComboBox:
    case ctComboBoxTextTop:
    case ctComboBoxTextRight: {
      auto* co = Make<QComboBox>(APage, "co" + i, AIndex);
      co->setEditable(true);
      // Qt reports an index change when the first item is added; blocking keeps the box silent
      // while it is filled and its text is set.
      const QSignalBlocker blocker(co);
      for (const std::string& item : row.Items) co->addItem(ToQString(item));
      SetEditTextShowingStart(co, ToQString(row.ValueStr));
      co->resize(100, co->sizeHint().height());
      c = co;
      break;
    }
    case ctButtonMemo:
    case ctButtonEvent:
    case ctButtonResetRows:
    case ctButtonColumns: {
      auto* bt = Make<TPaddingButton>(APage, "bt" + i, AIndex);
      bt->SetPaddingVertical(4);
      // The row is looked up again by index at each click, so the handler sees the current values
      // and stops if the row no longer exists.
      QObject::connect(bt, &QPushButton::clicked, [this, kind, AIndex, bt] {
        TSettingsValueRec* r = FSettings.Row(AIndex);
        if (!r) return;
        if (kind == ctButtonMemo) {
          std::string text;
          InputMemoDialog(text, T(r->TextID), r->PromptTextID >= 1 ? T(r->PromptTextID) : "",
                          T(191), T(199), r->ValueStr);
          // NoValueMarker means the dialog was cancelled, and the row stays unchanged; otherwise
          // the text is stored and reported through RowControlChange, whose memo branch reads it
          // back from the row.
          if (text == NoValueMarker) return;
          r->ValueStr = text;
          RowControlChange(bt);
        } else if (kind == ctButtonEvent) {
          if (FSettings.OnButtonClick) FSettings.OnButtonClick(AIndex);
        } else if (kind == ctButtonResetRows) {
          TIntArray ids;
          // ValueStr lists the row IDs to reset, separated by commas: "3,5" resets rows 3 and 5.
          SplitToIntArray(ids, ",", r->ValueStr);
          for (int32_t id : ids) FSettings.ResetRow(id);
        } else if (FServices.ShowColumnsDialog && r->LinkedObject) {
          FServices.ShowColumnsDialog(r->LinkedObject);
        }
      });
      c = bt;
      break;
    }
    case ctColorEditTextTop:
    case ctColorEditTextRight: {
      auto* ce = Make<TColorEdit>(APage, "ce" + i, AIndex);
      ce->SetColorAsHexColor(row.ValueStr);
      c = ce;
      break;
    }
    case ctFontNameEditTextTop:
    case ctFontNameEditTextRight: {
      auto* fe = Make<TFontNameEditSpr>(APage, "fe" + i, AIndex);
      fe->SetFontName(row.ValueStr);
      c = fe;
      break;
    }
    case ctCodePageComboBoxTextTop:
    case ctCodePageComboBoxTextRight: {
      auto* cp = Make<TCodePageComboBox>(APage, "cp" + i, AIndex);
      cp->SetCodePage(StrToCodePage(row.ValueStr));
      c = cp;
      break;
    }
    case ctFontStyleComboBoxTextRight:
    case ctFontStyleComboBoxTextTop: {
      auto* fs = Make<TFontStyleComboBoxSpr>(APage, "fs" + i, AIndex);
      fs->SetFontStyleTypeAsInt(row.ValueInt);
      c = fs;
      break;
    }
    case ctAlignmentComboBoxTextTop:
    case ctAlignmentComboBoxTextRight: {
      auto* ac = Make<TAlignmentComboBox>(APage, "ac" + i, AIndex);
      // Values outside 0 to 2 are clamped: 5 shows as 2, -1 as 0.
      ac->SetAlignment(static_cast<TAlignment>(std::clamp(row.ValueInt, 0, 2)));
      c = ac;
      break;
    }
    case ctAlignmentVerticalComboBoxTextTop:
    case ctAlignmentVerticalComboBoxTextRight: {
      auto* av = Make<TAlignmentVerticalComboBox>(APage, "av" + i, AIndex);
      av->SetAlignment(AlignmentVerticalToItemIndex(row.ValueInt));
      c = av;
      break;
    }
    default:
      break;  // radio groups have no control of their own
  }
  row.Control = c;
  // Gives a minimum width of 100 to kinds numerically from ctEdit on, except buttons, group items
  // and char-set boxes; this depends on the numeric order of the ct constants.
  if (c && c->width() < 100 && kind >= ctEdit && kind != ctButtonMemo && kind != ctButtonEvent &&
      kind != ctButtonResetRows && kind != ctButtonColumns && kind != ctRadioGroupItem &&
      kind != ctCheckBoxCharSet)
    c->resize(100, c->height());
  // Buttons already have their own click handler, and kinds before ctCheckBox, labels and HTML
  // panels, have no value to report.
  if (c && kind >= ctCheckBox && kind != ctButtonMemo && kind != ctButtonEvent &&
      kind != ctButtonResetRows && kind != ctButtonColumns)
    ConnectRow(c, kind);
}

// The sender's Tag gives the row. text starts as NoValueMarker and keeps that value when the
// sender is not the control type the row's kind expects, or when the kind has no branch; in both
// cases nothing is stored.
void TSettingsWindow::RowControlChange(QWidget* ASender) {
  const int32_t id = TagOf(ASender);
  TSettingsValueRec* row = FSettings.Row(id);
  if (!row) return;
  std::string text = NoValueMarker;
  int32_t number = 0;
  // Parses the trimmed text and falls back to the row's DefaultInt: " 42 " gives 42, "abc" gives
  // DefaultInt.
  auto numberOf = [&](const std::string& s) {
    int32_t n = 0;
    return TryStrToInt(Trim(s), n) ? n : row->DefaultInt;
  };
  switch (row->Kind) {
    case ctCheckBox:
      if (auto* cb = qobject_cast<QCheckBox*>(ASender)) {
        number = cb->isChecked() ? 1 : 0;
        text = std::to_string(number);
      }
      break;
    case ctRadioButton:
    case ctRadioGroupItem:
      if (auto* rb = qobject_cast<QRadioButton*>(ASender)) {
        if (!rb->isChecked()) return;  // the button that loses the selection reports nothing
        number = 1;
        text = "1";
      }
      break;
    case ctEdit:
    case ctEditTextTop:
    case ctEditTextRight:
      if (auto* ed = qobject_cast<QLineEdit*>(ASender)) {
        text = ed->text().toStdString();
        number = numberOf(text);
      }
      break;
    case ctComboBox:
    case ctComboBoxTextTop:
    case ctComboBoxTextRight:
      if (auto* co = qobject_cast<QComboBox*>(ASender)) {
        text = co->currentText().toStdString();
        number = numberOf(text);
      }
      break;
    case ctButtonMemo:
      if (qobject_cast<QPushButton*>(ASender)) {
        text = row->ValueStr;
        number = numberOf(text);
      }
      break;
    case ctColorEditTextTop:
    case ctColorEditTextRight:
      if (auto* ce = qobject_cast<TColorEdit*>(ASender)) {
        // Stored with "#", the form of the defaults and the files.
        if (IsHexColor(ce->ColorAsHexColor())) text = "#" + ce->ColorAsHexColor();
        number = static_cast<int32_t>(ce->ColorAsTColor());
      }
      break;
    case ctFontNameEditTextTop:
    case ctFontNameEditTextRight:
      // A font name sets only the text; number stays 0.
      if (auto* fe = qobject_cast<TFontNameEditSpr*>(ASender)) text = fe->FontName();
      break;
    case ctCodePageComboBoxTextTop:
    case ctCodePageComboBoxTextRight:
      if (auto* cp = qobject_cast<TCodePageComboBox*>(ASender)) {
        text = cp->CodePageAsString();
        number = cp->CodePage();
      }
      break;
    case ctFontStyleComboBoxTextRight:
    case ctFontStyleComboBoxTextTop:
      if (auto* fs = qobject_cast<TFontStyleComboBox*>(ASender)) {
        text = fs->FontStyleTypeAsString();
        number = fs->FontStyleTypeAsInt();
      }
      break;
    case ctAlignmentComboBoxTextTop:
    case ctAlignmentComboBoxTextRight:
      if (auto* ac = qobject_cast<TAlignmentComboBox*>(ASender)) {
        number = ac->Alignment();
        text = ac->AlignmentAsText();
      }
      break;
    case ctAlignmentVerticalComboBoxTextTop:
    case ctAlignmentVerticalComboBoxTextRight:
      if (auto* av = qobject_cast<TAlignmentVerticalComboBox*>(ASender)) {
        number = av->Alignment();
        text = av->AlignmentAsText();
      }
      break;
    default:
      break;
  }
  if (text == NoValueMarker) return;
  int32_t reported = id;
  // A group item's choice is stored on its group row: ValueStr becomes the item's ItemValue and
  // ValueInt its ID, replacing the "1" set above, and the callback reports the group's index, not
  // the item's.
  if (row->Kind == ctRadioGroupItem) {
    TSettingsValueRec* group = FSettings.Row(row->GroupRow);
    if (!group) return;
    group->ValueStr = text = row->ItemValue;
    group->ValueInt = number = row->ID;
    reported = row->GroupRow;
  } else {
    row->ValueStr = text;
    row->ValueInt = number;
  }
  if (FSettings.OnCustomControlChange) FSettings.OnCustomControlChange(reported, text, number);
}

// A char-set row holds a set of characters in ValueStr and names a TargetRow. Ticking adds the
// missing characters to the target's text, unticking removes them, and refreshing the target with
// firing reports the new text through RowControlChange as if it had been edited.
void TSettingsWindow::CharSetCheckBoxClick(QWidget* ASender) {
  auto* cb = qobject_cast<QCheckBox*>(ASender);
  const TSettingsValueRec* row = FSettings.Row(TagOf(ASender));
  if (!cb || !row) return;
  TSettingsValueRec* target = FSettings.Row(row->TargetRow);
  if (!target) return;
  target->ValueStr = cb->isChecked() ? AddMissingChars(target->ValueStr, row->ValueStr)
                                     : RemoveChars(target->ValueStr, row->ValueStr);
  RefreshRowControl(row->TargetRow, true);
}

// Writes a row's stored value into its control, found by prefix plus index; with AFire, the
// control then reports through RowControlChange, which re-derives the row's text and number and
// calls OnCustomControlChange.
void TSettingsWindow::SetRowControl(int32_t AIndex, bool AFire) {
  const TSettingsValueRec& row = FSettings.Rows()[AIndex];
  const QString i = Num(AIndex);
  QWidget* fired = nullptr;
  switch (row.Kind) {
    case ctCheckBox:
      if (auto* cb = qobject_cast<QCheckBox*>(Find("cb" + i)))
        cb->setChecked(row.ValueInt == 1), fired = cb;
      break;
    case ctRadioButton:
      if (auto* rb = qobject_cast<QRadioButton*>(Find("rb" + i)))
        rb->setChecked(row.ValueInt == 1), fired = rb;
      break;
    case ctEdit:
    case ctEditTextTop:
    case ctEditTextRight:
      if (auto* ed = qobject_cast<QLineEdit*>(Find("ed" + i)))
        SetEditTextShowingStart(ed, ToQString(row.ValueStr)), fired = ed;
      break;
    case ctComboBox:
    case ctComboBoxTextTop:
    case ctComboBoxTextRight:
      if (auto* co = qobject_cast<QComboBox*>(Find("co" + i)))
        SetEditTextShowingStart(co, ToQString(row.ValueStr)), fired = co;
      break;
    case ctRadioGroup:
      // Checks the member whose ID equals the group's ValueInt, using the member's stored Control
      // pointer rather than a name, and returns without firing.
      for (int32_t m : row.Members) {
        const TSettingsValueRec* member = FSettings.Row(m);
        if (member && member->ID == row.ValueInt) {
          if (auto* rb = qobject_cast<QRadioButton*>(member->Control)) rb->setChecked(true);
          break;
        }
      }
      return;
    case ctColorEditTextTop:
    case ctColorEditTextRight:
      if (auto* ce = qobject_cast<TColorEdit*>(Find("ce" + i)))
        ce->SetColorAsHexColor(row.ValueStr), fired = ce;
      break;
    case ctFontNameEditTextTop:
    case ctFontNameEditTextRight:
      if (auto* fe = qobject_cast<TFontNameEditSpr*>(Find("fe" + i)))
        fe->SetFontName(row.ValueStr), fired = fe;
      break;
    case ctCodePageComboBoxTextTop:
    case ctCodePageComboBoxTextRight:
      if (auto* cp = qobject_cast<TCodePageComboBox*>(Find("cp" + i)))
        cp->SetCodePage(StrToCodePage(row.ValueStr)), fired = cp;
      break;
    case ctFontStyleComboBoxTextRight:
    case ctFontStyleComboBoxTextTop:
      if (auto* fs = qobject_cast<TFontStyleComboBox*>(Find("fs" + i)))
        fs->SetFontStyleTypeAsString(row.ValueStr), fired = fs;
      break;
    case ctAlignmentComboBoxTextTop:
    case ctAlignmentComboBoxTextRight:
      if (auto* ac = qobject_cast<TAlignmentComboBox*>(Find("ac" + i)))
        ac->SetAlignmentAsText(row.ValueStr), fired = ac;
      break;
    case ctAlignmentVerticalComboBoxTextTop:
    case ctAlignmentVerticalComboBoxTextRight:
      if (auto* av = qobject_cast<TAlignmentVerticalComboBox*>(Find("av" + i)))
        av->SetAlignmentAsText(row.ValueStr), fired = av;
      break;
    case ctCheckBoxCharSet: {
      const TSettingsValueRec* target = FSettings.Row(row.TargetRow);
      if (target)
        SetCheckedSilently(Find("cb" + i), ContainsAllChars(target->ValueStr, row.ValueStr));
      return;
    }
    default:
      return;
  }
  if (AFire && fired) RowControlChange(fired);
}

void TSettingsWindow::RefreshRowControl(int32_t AID, bool AFire) {
  // Does nothing before the window is built or for an index with no row.
  if (FWindow && FSettings.Row(AID)) SetRowControl(AID, AFire);
}

void TSettingsWindow::RefreshWindowValues() {
  if (!FWindow) return;
  // Pushes every row and the fixed pages' states into the controls without firing; storage-page
  // check-box rows are covered by the row loop because of their "cb" plus index names.
  for (int32_t i = 0; i < FSettings.RowCount(); ++i) SetRowControl(i, false);
  if (FSettings.TabCodePage) {
    if (auto* rb = qobject_cast<QRadioButton*>(Find("rb_codepage_" + Num(FSettings.CodePage))))
      rb->setChecked(true);
    if (auto* cb = qobject_cast<QCheckBox*>(Find("cb_writebom")))
      cb->setChecked(FSettings.CodePageWriteBOM);
  }
  if (FSettings.TabSaveSettings) {
    if (auto* cb = qobject_cast<QCheckBox*>(Find("cb_save_auto")))
      cb->setChecked(FSettings.AutoSaveOnExit());
    if (auto* cb = qobject_cast<QCheckBox*>(Find("cb_save_windowsize")))
      cb->setChecked(FSettings.SaveWindowSize());
    if (auto* rb = qobject_cast<QRadioButton*>(
            Find(FSettings.SaveToAppDir() ? "rb_save_appdir" : "rb_save_system")))
      rb->setChecked(true);
  }
}

namespace {

// Captions of buttons and check boxes take "&" literally.
QString ButtonText(const std::string& AText) {
  // Doubling keeps "&" from marking a mnemonic: "Save & Load" shows as typed.
  return ToQString(AText).replace("&", "&&");
}

// adjustSize lets the arranger measure the new text; a null control is skipped.
void SetCaption(QWidget* AControl, const std::string& AText) {
  if (auto* label = qobject_cast<QLabel*>(AControl))
    label->setText(ToQString(AText));
  else if (auto* button = qobject_cast<QAbstractButton*>(AControl))
    button->setText(ButtonText(AText));
  if (AControl) AControl->adjustSize();
}

// The kinds whose caption label goes above the control; other captioned kinds place the label to
// its right.
bool IsCaptionAbove(int32_t AKind) {
  switch (AKind) {
    case ctEditTextTop:
    case ctComboBoxTextTop:
    case ctColorEditTextTop:
    case ctFontNameEditTextTop:
    case ctCodePageComboBoxTextTop:
    case ctFontStyleComboBoxTextTop:
    case ctAlignmentComboBoxTextTop:
    case ctAlignmentVerticalComboBoxTextTop:
      return true;
    default:
      return false;
  }
}

// Any kind not listed gives the last name; only caption-above kinds reach this.
const char* KindName(int32_t AKind) {
  switch (AKind) {
    case ctEditTextTop:
      return "ctEditTextTop";
    case ctComboBoxTextTop:
      return "ctComboBoxTextTop";
    case ctColorEditTextTop:
      return "ctColorEditTextTop";
    case ctFontNameEditTextTop:
      return "ctFontNameEditTextTop";
    case ctCodePageComboBoxTextTop:
      return "ctCodePageComboBoxTextTop";
    case ctFontStyleComboBoxTextTop:
      return "ctFontStyleComboBoxTextTop";
    case ctAlignmentComboBoxTextTop:
      return "ctAlignmentComboBoxTextTop";
    default:
      return "ctAlignmentVerticalComboBoxTextTop";
  }
}

}  // namespace

// FInLayout stays set for the whole pass, so tab changes made during it do not start another pass.
void TSettingsWindow::ApplyLanguage(int32_t ALanguage) {
  if (!FWindow) return;
  FInLayout = true;
  const Qt::LayoutDirection direction =
      IsRightToLeftLanguage(ALanguage) ? Qt::RightToLeft : Qt::LeftToRight;
  FWindow->setLayoutDirection(direction);
  FWindow->PageControl->setLayoutDirection(direction);
  FWindow->setWindowTitle(ToQString(T(11)));
  QTabWidget* pc = FWindow->PageControl;
  const int32_t active = TagOf(pc->currentWidget());
  for (int32_t p = 0; p < pc->count(); ++p) {
    const int32_t id = TagOf(pc->widget(p));
    // Each fixed page has its own text entry and a custom tab uses its Tabs() entry's ID; -1
    // leaves the tab caption unchanged.
    const int32_t entry = id == kSettingsCodePagePage                  ? 571
                          : id == kSettingsSystemIntegrationPage       ? 744
                          : id == kSettingsLanguagePage                ? 12
                          : id == kSettingsStoragePage                 ? 203
                          : id >= 0 && id < FSettings.CustomTabCount() ? FSettings.Tabs()[id].ID
                                                                       : -1;
    if (entry >= 0) pc->setTabText(p, ButtonText(T(entry)));
  }
  // The alignment boxes of every page show their items in the language (the stored words
  // stay the same), also on pages that are not laid out now.
  for (const TSettingsValueRec& row : FSettings.Rows()) {
    if (auto* ac = qobject_cast<TAlignmentComboBox*>(row.Control))
      ac->SetCaptions(T(617), T(618), T(626));
    else if (auto* av = qobject_cast<TAlignmentVerticalComboBox*>(row.Control))
      av->SetCaptions(T(614), T(616), T(626));
  }
  TControlArranger arranger;
  arranger.SectionSpacingVertical = FSettings.ControlArrangementSpaceVertical;
  arranger.SpacingVertical = FSettings.ControlArrangementSpaceVerticalBetweenControls;
  arranger.SetOrigin(FSettings.ControlArrangementStartPositionLeft,
                     FSettings.ControlArrangementStartPositionTop);
  arranger.MeasureFont = FWindow->font();
  arranger.ResetPosition();
  QWidget* page = pc->currentWidget();
  // Laid out left to right, then mirrored as a whole.
  if (page && page->property(kPageMirrored).toBool()) FlipPage(page);
  // Only the active page is laid out, and a fixed page only when its flag is set; the
  // system-integration page exists only when one of its flags was set.
  if (active == kSettingsCodePagePage && FSettings.TabCodePage) LayoutCodePage(arranger);
  if (active == kSettingsSystemIntegrationPage) LayoutSystemIntegration(arranger);
  if (active == kSettingsLanguagePage && FSettings.TabLanguage) LayoutLanguagePage(arranger);
  if (active == kSettingsStoragePage && FSettings.TabSaveSettings) LayoutStoragePage(arranger);
  if (active >= 0 && active < FSettings.CustomTabCount()) LayoutTab(active, arranger);
  if (page && direction == Qt::RightToLeft) FlipPage(page);
  // The window only grows; one without any page has nothing to grow for.
  if (page) {
    const int32_t next = arranger.GetNextTop();
    const int32_t pageOffset = FWindow->height() - page->height();
    if (next + 45 + pageOffset > FWindow->height())
      FWindow->resize(FWindow->width(), next + arranger.SectionSpacingVertical + 45 + pageOffset);
  }
  FInLayout = false;
}

// The program reference is appended to the panel's links whose address contains kURLPart. A
// missing panel is skipped and the arranger stays unchanged.
void TSettingsWindow::PlaceLinkPanel(TControlArranger& A, const char* AName,
                                     const std::string& AHTML) {
  auto* hp = qobject_cast<THTMLPanel*>(Find(QString::fromLatin1(AName)));
  if (!hp) return;
  hp->SetHTML(AHTML);
  hp->URLAppendix = FSettings.ProgURLRef;
  hp->URLAppendixForURLPart = kURLPart;
  A.AddBelow(hp);
}

void TSettingsWindow::LayoutCodePage(TControlArranger& A) {
  auto place = [&](const QString& AName, const std::string& AText) {
    QWidget* c = Find(AName);
    SetCaption(c, AText);
    A.AddBelow(c);
  };
  place("la_storageformat", T(229));
  TIntArray codes;
  GetCodePageList(codes);
  // The same list and filter as in Build, so each lookup finds a created button.
  for (int32_t code : codes)
    if (IsCodePageListed(code)) place("rb_codepage_" + Num(code), CodePageCaption(code, true));
  place("cb_writebom", T(315));
  A.AddSectionSpace();
  PlaceLinkPanel(A, "hp_codepage",
                 T(820) + " " + MakerLink(FSettings.Language(), "unicode-text-files"));
}

void TSettingsWindow::LayoutSystemIntegration(TControlArranger& A) {
  // Matches Build's table; the two numbers are the text entries for each part's heading and
  // description.
  const std::tuple<bool, const char*, int32_t, int32_t> parts[] = {
      {FSettings.TabContextMenu, "contextmenu", 761, 762},
      {FSettings.TabFileAssociations, "fileassociations", 747, 749},
      {FSettings.TabProgramShortCut, "programshortcut", 766, 767},
      {FSettings.TabAutoStart, "autostart", 768, 774}};
  for (const auto& [on, word, head, desc] : parts) {
    if (!on) continue;
    const QString w = QString::fromLatin1(word);
    for (const auto& [name, text] :
         {std::pair{"la_" + w, T(head)}, std::pair{"la_" + w + "_desc", T(desc)},
          std::pair{"bt_" + w, T(29) + "..."}}) {
      QWidget* c = Find(name);
      SetCaption(c, text);
      A.AddBelow(c);
    }
    A.AddSectionSpace();
  }
  PlaceLinkPanel(A, "hp_systemintegration",
                 T(821) + " " + MakerLink(FSettings.Language(), "system-integration"));
}

void TSettingsWindow::LayoutLanguagePage(TControlArranger& A) {
  QWidget* head = Find("la_languagesettings");
  SetCaption(head, T(788));
  A.AddBelow(head);
  std::vector<QWidget*> buttons;
  for (int32_t ord = 0; ord < LanguageCount; ++ord) {
    const auto lang = static_cast<TLanguages>(ord);
    if (!FSettings.Languages.Contains(lang)) continue;
    QWidget* rb = Find("rb_language_" + Num(LanguageFromEnum(lang)));
    if (!rb) continue;
    SetCaption(rb, LanguageNativeName(lang));
    buttons.push_back(rb);
  }
  const int32_t n = static_cast<int32_t>(buttons.size());
  // Fewer than 5 buttons stay in one column. Otherwise the first column takes
  // LanguageFirstColumnCount(n): 7 languages give 4 and 3, 6 give 3 and 3.
  const int32_t first = n < 5 ? n : LanguageFirstColumnCount(n);
  for (int32_t k = 0; k < first; ++k) A.AddBelow(buttons[k]);
  if (first < n) {
    // The position after the first column is saved, the arranger is rewound to the first button's
    // row at the second column's left, and afterwards the saved position is restored, so the next
    // items go below the first column.
    const int32_t breakTop = A.CurrentTop;
    const int32_t breakHeight = A.LastHeight;
    A.CurrentTop = buttons[0]->y() - buttons[0]->height() - A.SpacingVertical;
    A.LastHeight = buttons[0]->height();
    A.CurrentLeft = LanguageSecondColumnLeft(ColumnDpi);
    for (int32_t k = first; k < n; ++k) A.AddBelow(buttons[k]);
    A.ReturnToLeft();
    A.CurrentTop = breakTop;
    A.LastHeight = breakHeight;
  }
  for (const auto& [name, text] :
       {std::pair<QString, std::string>{"bt_savelanguage", T(795)},
        std::pair<QString, std::string>{"", ""},
        std::pair<QString, std::string>{"la_languagemissing_head", T(789)},
        std::pair<QString, std::string>{"la_languagemissing_text", T(790)}}) {
    // An empty name marks a section space between the save button and the missing-language texts.
    if (name.isEmpty()) {
      A.AddSectionSpace();
      continue;
    }
    QWidget* c = Find(name);
    SetCaption(c, text);
    A.AddBelow(c);
  }
  const std::string address = "orvello.example/translate";
  PlaceLinkPanel(A, "hp_languagemissing", "<a=" + address + ">" + address + "</a>");
}

void TSettingsWindow::LayoutStoragePage(TControlArranger& A) {
  // caption only sets the text and returns the control; below also places it.
  auto caption = [&](const char* AName, const std::string& AText) {
    QWidget* c = Find(QString::fromLatin1(AName));
    SetCaption(c, AText);
    return c;
  };
  auto below = [&](const char* AName, const std::string& AText) {
    A.AddBelow(caption(AName, AText));
  };
  below("la_save_10", T(791));
  below("la_save_11", T(792));
  below("la_save_12", T(793));
  // The start buttons and the auto-save box share one row, lined up by LineUpButtons.
  QWidget* b1 = caption("bt_save_save_start", T(203));
  QWidget* b2 = caption("bt_save_load_start", T(222));
  QWidget* b3 = caption("cb_save_auto", T(804));
  A.ReturnToLeft();
  A.AddButtonRow(b1, b2, b3);
  A.LineUpButtons(b1, b2, b3);
  A.AddSectionSpace();
  below("la_save_20", T(796));
  below("la_save_21", T(797));
  below("la_save_22", T(798));
  A.ReturnToLeft();
  A.AddButtonRow(caption("bt_save_save_profile", T(503) + "..."),
                 caption("bt_save_load_profile", T(504) + "..."),
                 caption("bt_save_save_file", T(505) + "..."),
                 caption("bt_save_load_file", T(506) + "..."));
  A.ReturnToLeft();
  A.AddSectionSpace();
  below("la_save_30", T(228));
  below("rb_save_appdir", T(802));
  below("rb_save_system", T(801));
  below("cb_save_windowsize", T(794));
  for (int32_t i = 0; i < FSettings.RowCount(); ++i) {
    const TSettingsValueRec& row = FSettings.Rows()[i];
    // Storage-page check-box rows follow the window-size box, captioned from their TextID.
    if (row.Tab != kSettingsStoragePage || row.Kind != ctCheckBox) continue;
    if (QWidget* cb = Find("cb" + Num(i))) {
      SetCaption(cb, T(row.TextID));
      A.AddBelow(cb);
    }
  }
  A.AddSectionSpace();
  below("la_save_40", T(799));
  below("la_save_41", T(800));
  below("bt_save_delete", T(46));
  A.AddSectionSpace();
  PlaceLinkPanel(A, "hp_save", T(821) + " " + MakerLink(FSettings.Language(), "settings"));
}

// Walks this tab's rows in index order: a Beside row goes right of the previous one, any other
// starts a new line at the left. Controls of a line are collected in line and centred vertically
// once the next row that starts a new line has been placed.
void TSettingsWindow::LayoutTab(int32_t ATab, TControlArranger& A) {
  A.ResetPosition();
  TControlArray line;
  bool first = true;
  const int32_t L = A.OriginLeft;
  for (int32_t i = 0; i < FSettings.RowCount(); ++i) {
    TSettingsValueRec& row = FSettings.Rows()[i];
    if (row.Tab != ATab) continue;
    const int32_t kind = row.Used ? row.Kind : ctLabelBold;
    QWidget* c = row.Control;
    QWidget* label = row.CaptionControl;
    // Rows without a control take no space.
    if (!c) continue;
    const std::string text = T(row.TextID);
    // A row placed beside others at a fixed indent moves right when a longer translated caption
    // of the same line would otherwise run under it.
    auto clearOfLine = [&](QWidget* AControl) {
      if (!row.Beside) return;
      int32_t right = 0;
      for (QWidget* w : line) {
        int32_t width = w->width();
        if (auto* caption = qobject_cast<QLabel*>(w))
          width = std::max(width, caption->sizeHint().width());
        right = std::max(right, w->x() + width);
      }
      if (right > 0 && AControl->x() < right + A.SpacingHorizontal)
        AControl->move(right + A.SpacingHorizontal, AControl->y());
    };
    auto simple = [&](QWidget* AControl) {
      if (row.Beside) {
        A.AddRight(AControl);
      } else {
        A.ReturnToLeft();
        A.AddBelow(AControl);
      }
      if (row.Indent != 0) AControl->move(L + row.Indent, AControl->y());
      if (row.Width > 0) AControl->resize(row.Width, AControl->height());
      clearOfLine(AControl);
    };
    // A positive Width fixes the width; -1 stretches the control to the parent's width from its
    // current left, and an indent then shifts it right and narrows it by the same amount.
    auto stretch = [&](QWidget* AControl) {
      if (row.Width > 0) AControl->resize(row.Width, AControl->height());
      if (row.Width == -1) {
        A.CurrentLeft = AControl->x();
        A.StretchToParentWidth(AControl, true);
        if (row.Indent != 0)
          AControl->setGeometry(L + row.Indent, AControl->y(), AControl->width() - row.Indent,
                                AControl->height());
      }
    };
    bool inLine = true;
    if (kind == ctLabelBold || kind == ctLabel) {
      SetCaption(c, text);
      // A bold label opens a new section with space above, except as the tab's first row or when
      // indented.
      if (kind == ctLabelBold && !first && row.Indent == 0) A.AddSectionSpace();
      simple(c);
    } else if (kind == ctHTML || kind == ctHTMLSpaceAbove) {
      if (kind == ctHTMLSpaceAbove) A.AddSectionSpace();
      if (auto* hp = qobject_cast<THTMLPanel*>(c)) hp->SetHTML(text);
      simple(c);
    } else if (kind == ctCheckBox || kind == ctCheckBoxCharSet || kind == ctRadioButton ||
               kind == ctRadioGroupItem) {
      SetCaption(c, text);
      // A char-set box's tick is recomputed from its target before it is placed.
      if (kind == ctCheckBoxCharSet) RefreshRowControl(i, false);
      simple(c);
    } else if (kind == ctEdit || kind == ctComboBox) {
      simple(c);
      stretch(c);
      // An edit joins the line for centring; a plain combo box does not.
      inLine = kind == ctEdit;
    } else if (kind == ctButtonMemo || kind == ctButtonEvent || kind == ctButtonResetRows ||
               kind == ctButtonColumns) {
      SetCaption(c, text);
      simple(c);
    } else if (label && IsCaptionAbove(kind)) {
      SetCaption(label, text);
      if (row.Beside) {
        ShowString(std::string(KindName(kind)) + " AddBeside Not Implemented");
      } else {
        A.ReturnToLeft();
        A.AddBelowMany({label, c});
        if (row.Indent != 0) {
          label->move(L + row.Indent, label->y());
          c->move(L + row.Indent, c->y());
        }
        stretch(c);
      }
      // Stacked caption and control are never centred with other controls.
      inLine = false;
    } else if (label) {
      SetCaption(label, text);
      if (row.Beside) {
        A.AddRowRight(c, label);
      } else {
        A.ReturnToLeft();
        A.AddRow(c, label);
      }
      if (row.Width > 0) c->resize(row.Width, c->height());
      if (row.Indent != 0) c->move(L + row.Indent, c->y());
      clearOfLine(c);
      // After any width, indent or clearance change, the label is moved to sit SpacingHorizontal
      // right of the control.
      label->move(c->x() + c->width() + A.SpacingHorizontal, label->y());
      // Only these three caption-right kinds join the line for centring.
      inLine = kind == ctEditTextRight || kind == ctColorEditTextRight ||
               kind == ctFontNameEditTextRight;
    } else {
      // Such a row changes neither first nor the collected line.
      continue;
    }
    if (!row.Beside) {
      if (line.size() > 1) CenterControlsVertically(line);
      line.clear();
    }
    if (inLine) {
      line.push_back(c);
      if (label) line.push_back(label);
    }
    first = false;
  }
}
