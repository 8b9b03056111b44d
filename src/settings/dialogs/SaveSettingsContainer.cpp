/*
 * Builds a settings panel that decides where a tool writes its output. It offers a pair of radio
 * buttons to overwrite the source or save a new file, three editable lists for folder, name and
 * format, and four option check boxes stacked below. User edits flow through signal lambdas into
 * the cached values FValFolder/FValName/FValFormat and the FOpt array, then out through OnChange.
 * Setters called from code update the same state under QSignalBlocker, so they never reach
 * OnChange. SetStorageProfile refills the lists, SaveToINI/LoadFromINI persist the state, and a
 * binding class exposes it to the settings object.
 */
#include "settings/dialogs/SaveSettingsContainer.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "components/Panels.h"
#include "components/WrappingButtons.h"
#include "foundation/KelmDocINI.h"
#include "foundation/QStringConv.h"
#include "foundation/widgets/ColorTextUtilsQt.h"

namespace {

// INI key of each option, indexed by option number: kOnlyChange..kOpen are 0..3 and kOverwrite is
// 4, so the last key belongs to the radio pair.
const char* const kKeys[5] = {"save_only_in_case_of_change", "keep_file_date",
                              "delete_original_file", "open_file_after_creating",
                              "overwrite_file"};

// Display entries as "EXT - description"; ListChanged keeps only the part before " - " as the
// stored format.
const char* const kImageFormats[] = {
    "JPG - JPEG-Image",
    "PNG - Portable Network Graphics",
    "BMP - Bitmap",
    "DIP - Bitmap",
    "GIF - Graphics Interchange Format",
    "TIF - Tagged Image File Format",
    "TIFF - Tagged Image File Format",
    "ICO - Windows Icon",
    "ICNS - MacOS Icon",
    "CUR - Windows Cursor",
    "PSD - Photoshop Document",
    "PDD - Photoshop Document",
    "JFIF - JPEG-Image",
    "JPEG - JPEG-Image",
    "JPE - JPEG-Image",
    "JIF - JPEG-Image",
    "MNG - Multiple-Image Network Graphics",
    "JNG - JPEG Network Graphics",
    "PGM - Portable Gray Map",
    "PPM - Portable Pixel Map",
    "PAM - Portable Arbitrary Map",
    "PFM - Portable Float Map",
    "JP2 - JPEG2000",
    "J2K - JPEG2000",
    "J2C - JPEG2000",
    "JPX - JPEG2000",
    "JPC - JPEG2000",
    "DDS - DirectDraw Surface",
    "TGA - TrueVision Targa Image",
};

// Profiles come in from-file/new pairs (odd/even) sharing one format set, so both members of a
// pair map to the same case; spCustom (0) and anything past 10 fall to the fullest list.
TStrArray ProfileFormats(int32_t AProfile) {
  switch (AProfile) {
    case 1:
    case 2:
      return {"JPG", "PNG", "BMP"};
    case 3:
    case 4:
      return TStrArray(std::begin(kImageFormats), std::end(kImageFormats));
    case 5:
    case 6:
      return {"TXT", "DAT"};
    case 7:
    case 8:
      return {"TXT", "DAT", "JPG", "PNG", "BMP"};
    case 9:
    case 10:
      return {"TXT", "DAT", "XLSX", "ODS", "JPG", "PNG", "BMP"};
    default:
      return {"TXT", "DAT", "DOCX", "ODT", "XLSX", "ODS", "JPG", "PNG", "BMP"};
  }
}

void FillList(QComboBox* AList, const TStrArray& AItems, int32_t ASelect) {
  const QSignalBlocker hold(AList);
  AList->clear();
  for (const std::string& item : AItems) AList->addItem(ToQString(item));
  // An out-of-range ASelect (or -1) leaves no item selected instead of a stale one; the blocker
  // keeps the refill from reaching ListChanged and OnChange.
  AList->setCurrentIndex(ASelect < static_cast<int32_t>(AItems.size()) ? ASelect : -1);
}

}  // namespace

std::string TranslateKeepPlaceholder(const std::string& AText, int32_t ALanguage) {
  // Fast path: a text with no '<' holds no keep word and is returned as is.
  if (AText.find('<') == std::string::npos) return AText;
  std::string s = AText;
  // First turn any localized form back into "<keep>" so the final swap works from every starting
  // language; e.g. "<conserver>" with language 1 becomes "<keep>" and then "<beibehalten>".
  for (const char* word : {"<beibehalten>", "<preservar>", "<conserver>"})
    s = ReplaceAll(s, word, "<keep>");
  const char* keep = ALanguage == 1   ? "<beibehalten>"
                     : ALanguage == 4 ? "<preservar>"
                     : ALanguage == 6 ? "<conserver>"
                                      : "<keep>";
  return ReplaceAll(s, "<keep>", keep);
}

TSaveSettingsContainer::TSaveSettingsContainer(QWidget* AParent)
    : QWidget(AParent), FFileNameCreator(std::make_unique<TFileNameCreatorObj>()) {
  setFocusPolicy(Qt::NoFocus);
  resize(150, 250);
  FStack = new QVBoxLayout(this);
  FStack->setContentsMargins(0, 0, 0, 0);
  FStack->setSpacing(0);

  auto* overwrite = new TRadioButtonML(this);
  overwrite->setObjectName("rb_overwrite");
  overwrite->SetCaption("Overwrite File");
  auto* saveNew = new TRadioButtonML(this);
  saveNew->setObjectName("rb_savenew");
  saveNew->SetCaption("Save as new File");
  // Save-as-new starts checked, which matches FOpt[kOverwrite] starting false.
  saveNew->setChecked(true);
  FRadios[0] = overwrite;
  FRadios[1] = saveNew;
  for (QWidget* radio : FRadios) {
    FStack->addWidget(radio);
    FStack->addSpacing(1);
    // The button gaining the check reports, once for the pair.
    QObject::connect(static_cast<QRadioButton*>(radio), &QRadioButton::toggled, this,
                     [this, overwrite](bool AOn) {
                       // Both buttons fire toggled on a switch; reacting only to the one turned on
                       // gives a single update, and the state is read from the overwrite button
                       // whichever fired.
                       if (!AOn) return;
                       FOpt[kOverwrite] = overwrite->isChecked();
                       Changed();
                     });
  }

  const char* const rowNames[3] = {"pa_folder", "pa_name", "pa_format"};
  for (int32_t r = 0; r < 3; ++r) {
    auto* row = new TRawPanel(this);
    row->setObjectName(rowNames[r]);
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto* label = new QLabel(ToQString(FCaptions[r]), row);
    label->setTextFormat(Qt::PlainText);
    auto* list = new QComboBox(row);
    // Editable so the user can type placeholders; NoInsert keeps typed text out of the item list.
    list->setEditable(true);
    list->setMaxVisibleItems(16);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->addItem("<keep>");
    list->setCurrentIndex(0);
    box->addWidget(label, 0, Qt::AlignVCenter);
    box->addSpacing(8);
    box->addWidget(list, 1);
    // Only the folder row gets a browse button; the language-aware subclass connects its click.
    if (r == 0) {
      FFolderButton = new QToolButton(row);
      FFolderButton->setObjectName("bt_folder");
      FFolderButton->setText("...");
      box->addSpacing(1);
      box->addWidget(FFolderButton);
    }
    // Row index r tells ListChanged which cached value to update.
    QObject::connect(list, &QComboBox::currentTextChanged, this, [this, r] { ListChanged(r); });
    FRows[r] = row;
    FLabels[r] = label;
    FLists[r] = list;
    // Each row sits in its own layout so ArrangeIndents and ArrangeGaps can shift it via margins
    // without touching the row's inner layout.
    auto* place = new QHBoxLayout();
    place->setContentsMargins(0, 0, 0, 0);
    place->addWidget(row);
    FRowBoxes[r] = place;
    FStack->addLayout(place);
  }
  // The three lists start at "<keep>" while the name is "%name%-1".
  {
    const QSignalBlocker hold(FLists[1]);
    FLists[1]->setCurrentIndex(0);
  }

  const char* const checkCaptions[4] = {"Save only in case of a Change",
                                        "Keep Date of original File", "Delete original File",
                                        "Open File after creating"};
  for (int32_t c = 0; c < 4; ++c) {
    auto* check = new TCheckBoxML(this);
    // Object name and INI key share kKeys[c], and c is also the option index stored in FOpt.
    check->setObjectName(QString::fromLatin1(kKeys[c]));
    check->SetCaption(checkCaptions[c]);
    FStack->addSpacing(1);
    FStack->addWidget(check);
    QObject::connect(check, &QCheckBox::toggled, this, [this, c](bool AOn) {
      FOpt[c] = AOn;
      Changed();
    });
    FChecks[c] = check;
  }
  FStack->addStretch(1);
  // Run once everything exists, since both read FShow, FCaptions and the row layouts.
  ArrangeIndents();
  ArrangeGaps();
}

TSaveSettingsContainer::~TSaveSettingsContainer() = default;

QRadioButton* TSaveSettingsContainer::OverwriteButton() const {
  return static_cast<QRadioButton*>(FRadios[0]);
}

QRadioButton* TSaveSettingsContainer::SaveAsNewButton() const {
  return static_cast<QRadioButton*>(FRadios[1]);
}

QCheckBox* TSaveSettingsContainer::OptionCheckBox(int32_t AOption) const {
  // Returns nullptr for an index outside 0..3, which includes kOverwrite since that option has
  // radio buttons rather than a check box.
  return AOption >= 0 && AOption < 4 ? static_cast<QCheckBox*>(FChecks[AOption]) : nullptr;
}

bool TSaveSettingsContainer::DefaultOption(int32_t AOption) const {
  switch (AOption) {
    case kOnlyChange:
      return DefaultOptSaveOnlyInCaseOfChange;
    case kKeepDate:
      return DefaultOptKeepDateOfOriginalFile;
    case kDelete:
      return DefaultOptDeleteOriginalFile;
    case kOpen:
      return DefaultOptOpenFileAfterCreating;
    default:
      // Every index outside 0..3, kOverwrite included, yields the overwrite default.
      return DefaultOptOverwriteFile;
  }
}

void TSaveSettingsContainer::Changed() {
  if (OnChange) OnChange(this);
}

void TSaveSettingsContainer::ListChanged(int32_t ARow) {
  // Reached only from user edits or unblocked list changes; code setters block this path.
  const std::string text = FLists[ARow]->currentText().toStdString();
  if (ARow == 0) {
    FValFolder = text;
  } else if (ARow == 1) {
    FValName = text;
  } else {
    // "PNG - Portable Network Graphics" yields "PNG"; typed text without " - " is kept whole, both
    // trimmed.
    const size_t dash = text.find(" - ");
    FValFormat = Trim(dash == std::string::npos ? text : text.substr(0, dash));
  }
  Changed();
}

// ---- Values and options (no events)

void TSaveSettingsContainer::SetValFolder(const std::string& AValue) {
  // An unchanged value returns early, so the edit text is not rewritten; the blocker keeps
  // setEditText from looping back through ListChanged.
  if (AValue == FValFolder) return;
  FValFolder = AValue;
  const QSignalBlocker hold(FLists[0]);
  FLists[0]->setEditText(ToQString(AValue));
}

void TSaveSettingsContainer::SetValName(const std::string& AValue) {
  if (AValue == FValName) return;
  FValName = AValue;
  const QSignalBlocker hold(FLists[1]);
  FLists[1]->setEditText(ToQString(AValue));
}

void TSaveSettingsContainer::SetValFormat(const std::string& AValue) {
  if (AValue == FValFormat) return;
  FValFormat = AValue;
  const QSignalBlocker hold(FLists[2]);
  // A non-editable list can only show an existing item; findText returns -1 for an unknown format,
  // which clears the selection.
  if (FLists[2]->isEditable()) {
    FLists[2]->setEditText(ToQString(AValue));
  } else {
    FLists[2]->setCurrentIndex(FLists[2]->findText(ToQString(AValue)));
  }
}

void TSaveSettingsContainer::SetOption(int32_t AOption, bool AValue) {
  // FOpt is updated first, so the blocked widget change needs no signal to stay in sync; callers
  // must pass 0..4.
  if (FOpt[AOption] == AValue) return;
  FOpt[AOption] = AValue;
  if (AOption == kOverwrite) {
    // Both radios are blocked because checking one unchecks the other, and either would otherwise
    // call Changed.
    const QSignalBlocker a(FRadios[0]), b(FRadios[1]);
    (AValue ? OverwriteButton() : SaveAsNewButton())->setChecked(true);
  } else {
    const QSignalBlocker hold(FChecks[AOption]);
    OptionCheckBox(AOption)->setChecked(AValue);
  }
}

void TSaveSettingsContainer::SetShown(int32_t AOption, bool AValue) {
  if (FShow[AOption] == AValue) return;
  FShow[AOption] = AValue;
  if (AOption == kOverwrite) {
    // Hiding the radios removes the indent that placed the rows under their captions, so indents
    // are recomputed.
    FRadios[0]->setVisible(AValue);
    FRadios[1]->setVisible(AValue);
    ArrangeIndents();
  } else {
    FChecks[AOption]->setVisible(AValue);
  }
  // Gaps depend on which controls are visible, so they are recomputed in both branches.
  ArrangeGaps();
}

void TSaveSettingsContainer::SetAllowCustomFormat(bool AValue) {
  if (FAllowCustomFormat == AValue) return;
  FAllowCustomFormat = AValue;
  const QSignalBlocker hold(FLists[2]);
  FLists[2]->setEditable(AValue);
  // Turning editing back on reapplies NoInsert so typed formats are not added as items.
  if (AValue) FLists[2]->setInsertPolicy(QComboBox::NoInsert);
}

void TSaveSettingsContainer::SetVerticalControlDistanceLarge(int32_t AValue) {
  FGapLarge = AValue;
  ArrangeGaps();
}

void TSaveSettingsContainer::SetVerticalControlDistanceSmall(int32_t AValue) {
  FGapSmall = AValue;
  ArrangeGaps();
}

void TSaveSettingsContainer::SetCaption(int32_t ARow, const std::string& AValue) {
  if (AValue == FCaptions[ARow]) return;
  FCaptions[ARow] = AValue;
  FLabels[ARow]->setText(ToQString(AValue));
  ArrangeIndents();
}

// ---- Layout

void TSaveSettingsContainer::ArrangeIndents() {
  // The indent is the width of "wo" in the current font, so it scales with the font and drops to 0
  // once the radios are hidden.
  const int32_t indent = FShow[kOverwrite] ? GetTextWidthForFont(font(), "wo") : 0;
  // The leading side is the left one; Qt swaps it in a right-to-left layout.
  for (QHBoxLayout* place : FRowBoxes) {
    QMargins m = place->contentsMargins();
    m.setLeft(indent);
    m.setRight(0);
    place->setContentsMargins(m);
  }
  int32_t widest = 0;
  for (const std::string& caption : FCaptions)
    widest = std::max(widest, GetTextWidthForFont(font(), caption));
  // Every label gets the widest caption's width, so the three lists start at the same x position.
  for (QLabel* label : FLabels) label->setMinimumWidth(widest);
}

void TSaveSettingsContainer::ArrangeGaps() {
  // The last row gets a large bottom gap only when some check box follows it.
  const bool anyCheck = FShow[kOnlyChange] || FShow[kKeepDate] || FShow[kDelete] || FShow[kOpen];
  auto gaps = [](QHBoxLayout* APlace, int32_t ATop, int32_t ABottom) {
    QMargins m = APlace->contentsMargins();
    m.setTop(ATop);
    m.setBottom(ABottom);
    APlace->setContentsMargins(m);
  };
  // With gaps 8/3: radios shown gives the folder row 8 above and 8 below; hidden gives 0 above,
  // since nothing sits above it, and 3 below.
  if (FShow[kOverwrite])
    gaps(FRowBoxes[0], FGapLarge, FGapLarge);
  else
    gaps(FRowBoxes[0], 0, FGapSmall);
  gaps(FRowBoxes[1], FGapLarge, FGapSmall);
  gaps(FRowBoxes[2], FGapLarge, anyCheck ? FGapLarge : FGapSmall);
}

void TSaveSettingsContainer::changeEvent(QEvent* AEvent) {
  QWidget::changeEvent(AEvent);
  if (AEvent->type() == QEvent::LayoutDirectionChange) {
    // After a direction switch the edit texts are scrolled back to their start so they read from
    // the leading edge.
    for (QComboBox* list : FLists)
      if (QLineEdit* edit = list->lineEdit()) edit->setCursorPosition(0);
    ArrangeIndents();
  }
}

// ---- Storage profiles

void TSaveSettingsContainer::SetStorageProfile(TSaveSettingsContainerStorageProfile AValue) {
  if (AValue == FStorageProfile) return;
  FStorageProfile = AValue;
  // spCustom keeps whatever items the lists hold; later profiles replace them.
  if (AValue == spCustom) return;
  // Odd profiles are the "from file" ones; only they offer "<keep>" entries referring to the
  // source file.
  const bool fromFile = AValue % 2 == 1;
  // Profiles from spTextDefFromFile (5) on allow typed formats; image-only profiles restrict the
  // format list to its items.
  SetAllowCustomFormat(AValue >= spTextDefFromFile);
  if (fromFile)
    FillList(FLists[0], {"<keep>", "%folder%/new", "%folder%/%yyyy%-%mm%-%tt%"}, 0);
  else
    FillList(FLists[0], {}, -1);
  if (fromFile)
    FillList(FLists[1],
             {"<keep>", "%name%-1", "%name%", "%num%", "%abs0num%", "%abs0num%-%abs%",
              "%folder1%-%num%", "%yyyy%-%mm%-%tt%", "%hh%-%ii%-%ss%", "%date% %time%",
              "%name%_%date%_%time%"},
             1);
  else
    FillList(FLists[1], {"%yyyy%-%mm%-%tt%", "%hh%-%ii%-%ss%", "%date% %time%"}, -1);
  TStrArray formats = ProfileFormats(AValue);
  if (fromFile) formats.insert(formats.begin(), "<keep>");
  FillList(FLists[2], formats, 0);
  // The long image list gets more visible rows than the default 16.
  if (AValue == spImgAllFromFile || AValue == spImgAllNew) FLists[2]->setMaxVisibleItems(25);
}

// ---- Persistence

void TSaveSettingsContainer::SaveToINI(TDocINI& ADoc, const std::string& ASection,
                                       bool AOnlyChanges) const {
  // The three values are always written; options are written only when shown.
  ADoc.WriteString(ASection, "folder", FValFolder);
  ADoc.WriteString(ASection, "name", FValName);
  ADoc.WriteString(ASection, "format", FValFormat);
  // In the order the keys are listed: overwrite, delete, open, only change, keep date.
  for (int32_t o : {kOverwrite, kDelete, kOpen, kOnlyChange, kKeepDate}) {
    if (!FShow[o]) continue;
    // With AOnlyChanges, an option equal to its default is skipped; e.g. delete = false with
    // default false writes nothing.
    if (!AOnlyChanges || FOpt[o] != DefaultOption(o)) ADoc.WriteBool(ASection, kKeys[o], FOpt[o]);
  }
}

void TSaveSettingsContainer::LoadFromINI(TDocINI& ADoc, const std::string& ASection,
                                         bool ALoadDefaultIfNoKey) {
  std::string text;
  if (ADoc.TryReadString(ASection, "folder", text)) SetValFolder(text);
  if (ADoc.TryReadString(ASection, "name", text)) SetValName(text);
  if (ADoc.TryReadString(ASection, "format", text)) SetValFormat(text);
  for (int32_t o : {kOverwrite, kDelete, kOpen, kOnlyChange, kKeepDate}) {
    if (!FShow[o]) continue;
    const bool found = ADoc.TryReadString(ASection, kKeys[o], text);
    if (ALoadDefaultIfNoKey)
      SetOption(o, found && text == "1" ? true : found && text == "0" ? false : DefaultOption(o));
    else if (found)
      SetOption(o, text == "1");
  }
}

void TSaveSettingsContainer::ResetOptions() {
  // Hidden options keep their current value.
  for (int32_t o = 0; o < 5; ++o)
    if (FShow[o]) SetOption(o, DefaultOption(o));
}

bool TSaveSettingsContainer::SetValuesFromPath(const std::string& APath) {
  std::string folder, name, ext;
  SplitPathFolderNameExt(APath, folder, name, ext);
  // Empty path or no extension returns false before any setter runs, so nothing changes.
  if (APath.empty() || ext.empty()) return false;
  // The folder is taken only when the path contains '/', so a bare file name keeps the current
  // folder.
  if (APath.find('/') != std::string::npos) SetValFolder(folder);
  SetValName(name);
  SetValFormat(ext);
  return true;
}

// ---- The settings object's side

namespace {

class TSaveSettingsContainerBinding : public TSettingsBoundControl {
 public:
  explicit TSaveSettingsContainerBinding(TSaveSettingsContainer* AContainer)
      : FContainer(AContainer) {}
  void SaveSettings(TConfigSaver& ADocument, const std::string& ASection, bool,
                    bool ASkipDefaults) override {
    // QPointer becomes null when the container is destroyed, so each call then does nothing
    // instead of touching a deleted widget.
    if (FContainer) FContainer->SaveToINI(ADocument, ASection, ASkipDefaults);
  }
  void LoadSettings(TConfigSaver& ADocument, const std::string& ASection, bool ADefaultIfNoKey,
                    bool) override {
    if (FContainer) FContainer->LoadFromINI(ADocument, ASection, ADefaultIfNoKey);
  }
  void ResetSettings() override {
    if (FContainer) FContainer->ResetSettings();
  }
  void SetLanguage(int32_t ALanguage) override {
    if (FContainer) FContainer->SetLanguage(ALanguage);
  }

 private:
  QPointer<TSaveSettingsContainer> FContainer;
};

}  // namespace

// The settings object takes ownership of the binding through the unique_ptr.
int32_t RegisterSaveSettingsContainer(TSettingsObj& ASettings, TSaveSettingsContainer* AContainer,
                                      const std::string& ASection) {
  return ASettings.RegisterControl(std::make_unique<TSaveSettingsContainerBinding>(AContainer),
                                   sctSaveSettingsContainer, ASection, std::string(), 0,
                                   std::string());
}
