/*
 * Combo boxes that keep a vector of records in step with their list items. Record i belongs to
 * item i, and every add, delete, clear and sort changes both sides together. The selected integer
 * and string ids are cached beside the list. Selecting from code blocks signals and updates
 * FLastIndex, so neither code selections nor a user pick of the item already shown raise
 * callbacks; user picks and deleting the selected item do run Change or HandleSelection.
 * TIDComboBoxWithEdit adds a line edit for records with HasEdit, whose text is joined to the
 * record's StrId. The line-break and CSV boxes rebuild their records from parameter getters
 * filtered by show flags, and TFileFormatComboBox fills fixed extension lists per profile.
 */
#include "components/IDComboBoxes.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "components/ComboBoxes.h"
#include "foundation/KelmTextFiles.h"
#include "foundation/QStringConv.h"
#include "foundation/QuickSort.h"
#include "foundation/TextCharUtils.h"
#include "texts/KelmLanguages.h"

namespace {

// Case and accents do not affect the order.
std::string SortKey(const std::string& AText) {
  return RemoveAccents(UTF8UpperCase(AText));
}

// A record's key beside its place: the key is made once per record, and the
// records move once, when the order is known.
struct TSortEntry {
  // Made once per record, so the sort compares prepared strings instead of converting text at each
  // comparison.
  std::string Key;
  // The record's index before sorting. Each index from 0 to n-1 occurs once, so each record moves
  // exactly once.
  int32_t Item;
};

// Sorts the records together with the item strings of the list, on the
// accent-free upper-case form of their shown texts, bytes compared; equal
// keys may change order.
template <typename TItem>
bool SortListItems(std::vector<TItem>& AItems, QComboBox* AList) {
  const int32_t n = static_cast<int32_t>(AItems.size());
  // Fewer than two records, or a list whose item count differs from the record count, leaves both
  // untouched and returns false.
  if (n < 2 || AList->count() != n) return false;
  std::vector<TSortEntry> entries;
  entries.reserve(AItems.size());
  for (int32_t i = 0; i < n; ++i) {
    // SortText is taken from the shown item text, so records sort by what the user sees.
    AItems[i].SortText = FromQString(AList->itemText(i));
    entries.push_back({SortKey(AItems[i].SortText), i});
  }
  QuickSortRange(entries, 0, n - 1,
                 [](const TSortEntry& A, const TSortEntry& B) { return A.Key < B.Key; });
  std::vector<TItem> sorted;
  sorted.reserve(AItems.size());
  // Records are moved out by their old index; the moved-from vector is replaced on the next line.
  for (const TSortEntry& e : entries) sorted.push_back(std::move(AItems[e.Item]));
  AItems = std::move(sorted);
  const QSignalBlocker blocker(AList);
  // Only item texts are rewritten. The current list index keeps its number and may now show
  // another record, which is why callers reselect by ids.
  for (int32_t i = 0; i < n; ++i) AList->setItemText(i, ToQString(AItems[i].SortText));
  return true;
}

}  // namespace

// ==== TIDComboBox ====

TIDComboBox::TIDComboBox(QWidget* AParent) : QComboBox(AParent) {
  SetAllowEditing(true);
  setMaxVisibleItems(16);
  // activated fires on user picks only, never on setCurrentIndex, so code selections do not reach
  // UserActivated.
  connect(this, &QComboBox::activated, this, &TIDComboBox::UserActivated);
}

void TIDComboBox::UserActivated(int AIndex) {
  // Picking the item already shown is no change.
  if (AIndex == FLastIndex) return;
  // The index is recorded before Change, so a second pick of the same item is ignored.
  FLastIndex = AIndex;
  Change();
}

void TIDComboBox::Change() {
  const int index = currentIndex();
  // A current index of -1 or one past the records fires no callbacks and keeps the cached ids.
  if (index < 0 || index >= Count()) return;
  FLastIndex = index;
  FSelectedIntId = FItems[index].IntId;
  FSelectedStrId = FItems[index].StrId;
  // OnSelectionChange gets the new ids before OnChange runs.
  if (OnSelectionChange) OnSelectionChange(this, FSelectedStrId, FSelectedIntId);
  if (OnChange) OnChange(this);
}

void TIDComboBox::SelectIndexSilently(int32_t AIndex) {
  const QSignalBlocker blocker(this);
  setCurrentIndex(AIndex);
  // FLastIndex follows the silent selection, so a user pick of that same item afterwards counts as
  // no change.
  FLastIndex = AIndex;
}

void TIDComboBox::ResetSelection() {
  // Selection goes to no item, and the cached ids go to their empty values.
  SelectIndexSilently(-1);
  FSelectedIntId = -1;
  FSelectedStrId = NoValueMarker;
}

int32_t TIDComboBox::AddItemRec(int32_t ATextNumber, const std::string& ACaption,
                                const std::string& AStrId, int32_t AIntId) {
  // The new record's index is the record count before the push.
  const int32_t index = Count();
  FItems.push_back({ATextNumber, AStrId, AIntId, ACaption, std::string()});
  const int previous = currentIndex();
  const QSignalBlocker blocker(this);
  // The list item starts with empty text: AddItem sets the caption, while AddItemByTextID leaves
  // the text empty.
  addItem(QString());
  // Qt makes the first item of an empty box current; adding selects nothing.
  if (currentIndex() != previous) setCurrentIndex(previous);
  return index;
}

int32_t TIDComboBox::AddItem(const std::string& ACaption, const std::string& AStrId,
                             int32_t AIntId) {
  const int32_t index = AddItemRec(-1, ACaption, AStrId, AIntId);
  const QSignalBlocker blocker(this);
  setItemText(index, ToQString(ACaption));
  return index;
}

int32_t TIDComboBox::AddItemByTextID(int32_t ATextNumber, const std::string& AStrId,
                                     int32_t AIntId) {
  return AddItemRec(ATextNumber, std::string(), AStrId, AIntId);
}

int32_t TIDComboBox::GetItemTextID(int32_t AIndex) const {
  // An out-of-range index gives -1.
  return AIndex >= 0 && AIndex < Count() ? FItems[AIndex].TextNumber : -1;
}

std::string TIDComboBox::GetItemCaption(int32_t AIndex) const {
  // An out-of-range index gives an empty string.
  return AIndex >= 0 && AIndex < Count() ? FItems[AIndex].Caption : std::string();
}

int32_t TIDComboBox::GetItemIntId(int32_t AIndex) const {
  return AIndex >= 0 && AIndex < Count() ? FItems[AIndex].IntId : -1;
}

void TIDComboBox::SetItemStrIdAndText(int32_t AIndex, const std::string& AText) {
  if (AIndex < 0 || AIndex >= Count()) return;
  // StrId and the shown text become the same string; Caption and the cached selected StrId are not
  // changed.
  FItems[AIndex].StrId = AText;
  const QSignalBlocker blocker(this);
  setItemText(AIndex, ToQString(AText));
  // The edit text follows only when this record's IntId is the selected one and the box is
  // editable.
  if (FItems[AIndex].IntId == FSelectedIntId && isEditable()) setEditText(ToQString(AText));
}

void TIDComboBox::BeginUpdate() {
  // Calls do not nest: a single EndUpdate turns painting back on.
  setUpdatesEnabled(false);
}

void TIDComboBox::EndUpdate() {
  setUpdatesEnabled(true);
  update();
}

void TIDComboBox::ClearItems() {
  // Records go first, then the list is cleared silently, so no callback sees a list without
  // matching records.
  FItems.clear();
  {
    const QSignalBlocker blocker(this);
    clear();
  }
  ResetSelection();
}

// Example: with three items and the item at 2 selected, deleting index 2 selects index 1 and runs
// Change. Deleting index 0 instead moves the selection silently to 1.
bool TIDComboBox::DeleteItem(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= Count()) return false;
  const int selected = currentIndex();
  FItems.erase(FItems.begin() + AIndex);
  {
    const QSignalBlocker blocker(this);
    removeItem(AIndex);
  }
  if (selected != AIndex) {
    // Another item went: the user's choice stays, at its new place.
    SelectIndexSilently(selected > AIndex ? selected - 1 : selected);
    return true;
  }
  const int32_t next = std::min(AIndex, Count() - 1);
  if (next < 0) {
    // The last item went, so nothing is selected and the cached ids are reset.
    ResetSelection();
    return true;
  }
  SelectIndexSilently(next);
  // The selected record went, so the next one takes its place and the change is reported.
  Change();
  return true;
}

bool TIDComboBox::DeleteItemByIDs(const std::string& AStrId, int32_t AIntId) {
  bool deleted = false;
  // Walking backwards keeps the unvisited indices valid after each deletion. DeleteItem is called
  // before the "||", so every matching record is deleted.
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (FItems[i].StrId == AStrId && FItems[i].IntId == AIntId) deleted = DeleteItem(i) || deleted;
  return deleted;
}

int32_t TIDComboBox::IndexOfIntId(int32_t AId) const {
  // Each lookup returns the first matching record or -1.
  for (int32_t i = 0; i < Count(); ++i)
    if (FItems[i].IntId == AId) return i;
  return -1;
}

int32_t TIDComboBox::IndexOfStrId(const std::string& AId) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (FItems[i].StrId == AId) return i;
  return -1;
}

int32_t TIDComboBox::IndexOfIds(int32_t AIntId, const std::string& AStrId) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (FItems[i].IntId == AIntId && FItems[i].StrId == AStrId) return i;
  return -1;
}

void TIDComboBox::SetSelectedIntId(int32_t AId) {
  // Asking for the id already selected does nothing, even if the list index shows another record.
  // An unknown id leaves the selection. No callbacks run.
  if (AId == FSelectedIntId) return;
  const int32_t index = IndexOfIntId(AId);
  if (index < 0) return;
  SelectIndexSilently(index);
  FSelectedIntId = AId;
  FSelectedStrId = FItems[index].StrId;
}

void TIDComboBox::SetSelectedStrId(const std::string& AId) {
  if (AId == FSelectedStrId) return;
  const int32_t index = IndexOfStrId(AId);
  if (index < 0) return;
  SelectIndexSilently(index);
  FSelectedIntId = FItems[index].IntId;
  FSelectedStrId = AId;
}

int32_t TIDComboBox::SelectFirstItem() {
  if (FItems.empty()) return -1;
  // With duplicate IntIds, IndexOfIntId finds the first record, which here is item 0 itself.
  SetSelectedIntId(FItems[0].IntId);
  return FItems[0].IntId;
}

void TIDComboBox::SetAllowEditing(bool AValue) {
  const QSignalBlocker blocker(this);
  setEditable(AValue);
  // Enter must not add the typed text as an item without a record, nor
  // complete it to the caption of one.
  setInsertPolicy(QComboBox::NoInsert);
  // Without a completer, typed text is not expanded to an item caption.
  if (AValue) setCompleter(nullptr);
}

void TIDComboBox::SetSorted(bool AValue) {
  // Sorts once when switched on; AddItem does not consult FSorted.
  if (AValue) SortItems();
  FSorted = AValue;
}

void TIDComboBox::SortItems() {
  if (!SortListItems(FItems, this)) return;
  // Sorting moved records under fixed list indices, so the selection is found again by both ids.
  const int32_t index = IndexOfIds(FSelectedIntId, FSelectedStrId);
  if (index >= 0) SelectIndexSilently(index);
}

// ==== TIDComboBoxWithEdit ====

TIDComboBoxWithEdit::TIDComboBoxWithEdit(QWidget* AParent)
    : QWidget(AParent),
      FLayout(new QVBoxLayout(this)),
      FList(new QComboBox(this)),
      FEdit(new QLineEdit(this)) {
  // The container takes no focus itself; the list and the edit inside it do.
  setFocusPolicy(Qt::NoFocus);
  FLayout->setContentsMargins(0, 0, 0, 0);
  FLayout->setSpacing(FControlSpacing);
  FLayout->addWidget(FList);
  FLayout->addWidget(FEdit);
  // The stretch keeps the list and the edit at the top when the control is taller than they need.
  FLayout->addStretch();
  FList->setMaxVisibleItems(16);
  // The edit stays hidden until a record with HasEdit is selected.
  FEdit->hide();
  resize(100, sizeHint().height());
  connect(FList, &QComboBox::activated, this, [this](int AIndex) {
    if (AIndex == FLastIndex) return;
    FLastIndex = AIndex;
    HandleSelection(false);
  });
  // textEdited fires only on typing, not on setText, so the silent fills below do not loop back
  // here.
  connect(FEdit, &QLineEdit::textEdited, this, [this]() { HandleSelection(true); });
}

// The same selection path serves list picks and typing. For a record with HasEdit, the selected
// string id is its StrId followed by the typed text.
void TIDComboBoxWithEdit::HandleSelection(bool AFromEdit) {
  const int index = FList->currentIndex();
  if (index < 0 || index >= Count()) return;
  TIDComboBoxWithEditItem& item = FItems[index];
  FSelectedIntId = item.IntId;
  if (!item.HasEdit) {
    FSelectedStrId = item.StrId;
  } else {
    if (AFromEdit) {
      // Typing stores the text in the record, so switching away and back restores it.
      item.EditText = FromQString(FEdit->text());
    } else {
      const QSignalBlocker blocker(FEdit);
      // A list pick puts the record's stored text into the edit, with signals blocked so this does
      // not count as typing.
      FEdit->setText(ToQString(item.EditText));
    }
    FSelectedStrId = item.StrId + item.EditText;
  }
  ShowEdit(item.HasEdit);
  if (OnChange) OnChange(this);
}

void TIDComboBoxWithEdit::ShowEdit(bool AVisible) {
  // Nothing changes when the visibility is already right, which avoids a resize on every pick.
  if (FEdit->isVisibleTo(this) == AVisible) return;
  FEdit->setVisible(AVisible);
  // The control sizes itself to what it shows.
  FLayout->activate();
  resize(width(), sizeHint().height());
}

void TIDComboBoxWithEdit::SelectIndexSilently(int32_t AIndex) {
  const QSignalBlocker blocker(FList);
  FList->setCurrentIndex(AIndex);
  FLastIndex = AIndex;
}

int32_t TIDComboBoxWithEdit::AddItem(const std::string& ACaption, const std::string& AStrId,
                                     int32_t AIntId, bool AHasEdit) {
  const int32_t index = Count();
  // Records added here have no text number (-1) and an empty stored edit text.
  FItems.push_back({-1, AStrId, AIntId, ACaption, std::string(), AHasEdit, std::string()});
  const int previous = FList->currentIndex();
  const QSignalBlocker blocker(FList);
  FList->addItem(ToQString(ACaption));
  // Keeps Qt from making the first added item current, as in TIDComboBox::AddItemRec.
  if (FList->currentIndex() != previous) FList->setCurrentIndex(previous);
  return index;
}

void TIDComboBoxWithEdit::ClearItems() {
  FItems.clear();
  {
    const QSignalBlocker blocker(FList);
    FList->clear();
  }
  // Leaves the edit's visibility as it was.
  SelectIndexSilently(-1);
  FSelectedIntId = -1;
  FSelectedStrId = NoValueMarker;
}

void TIDComboBoxWithEdit::BeginUpdate() {
  FList->setUpdatesEnabled(false);
}

void TIDComboBoxWithEdit::EndUpdate() {
  FList->setUpdatesEnabled(true);
  update();
}

int32_t TIDComboBoxWithEdit::IndexOfIntId(int32_t AId) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (FItems[i].IntId == AId) return i;
  return -1;
}

// For a record with HasEdit, its StrId must be a non-empty prefix of the text, since selected ids
// are StrId plus typed text; other records need an exact match. Without CaseSensitiveStrIds both
// sides are lower-cased. The first matching record wins, so an earlier prefix record can take text
// meant for a later one.
int32_t TIDComboBoxWithEdit::FindStrId(const std::string& AText, const int32_t* AIntId) const {
  const std::string text = CaseSensitiveStrIds ? AText : UTF8LowerCase(AText);
  for (int32_t i = 0; i < Count(); ++i) {
    if (AIntId && FItems[i].IntId != *AIntId) continue;
    const std::string id = CaseSensitiveStrIds ? FItems[i].StrId : UTF8LowerCase(FItems[i].StrId);
    if (FItems[i].HasEdit ? (!id.empty() && text.starts_with(id)) : text == id) return i;
  }
  return -1;
}

int32_t TIDComboBoxWithEdit::IndexOfStrId(const std::string& AText) const {
  return FindStrId(AText, nullptr);
}

int32_t TIDComboBoxWithEdit::IndexOfIds(int32_t AIntId, const std::string& AText) const {
  return FindStrId(AText, &AIntId);
}

void TIDComboBoxWithEdit::SetSelectedIntId(int32_t AId) {
  if (AId == FSelectedIntId) return;
  const int32_t index = IndexOfIntId(AId);
  if (index < 0) return;
  SelectIndexSilently(index);
  const TIDComboBoxWithEditItem& item = FItems[index];
  FSelectedIntId = AId;
  // The selected string id is rebuilt from the record, including any text stored for its edit.
  FSelectedStrId = item.HasEdit ? item.StrId + item.EditText : item.StrId;
  if (item.HasEdit) {
    const QSignalBlocker blocker(FEdit);
    FEdit->setText(ToQString(item.EditText));
  }
  ShowEdit(item.HasEdit);
}

void TIDComboBoxWithEdit::SetSelectedStrId(const std::string& AText) {
  if (AText == FSelectedStrId) return;
  const int32_t index = IndexOfStrId(AText);
  if (index < 0) return;
  SelectIndexSilently(index);
  TIDComboBoxWithEditItem& item = FItems[index];
  FSelectedIntId = item.IntId;
  // The text is kept as given, not rebuilt from the record, so its case stays as the caller wrote
  // it.
  FSelectedStrId = AText;
  if (item.HasEdit) {
    QString typed = ToQString(AText);
    // The first occurrence of the StrId is removed regardless of case, and what is left becomes
    // the edit text. If the StrId is not found, the whole text goes to the edit.
    const int at = typed.indexOf(ToQString(item.StrId), 0, Qt::CaseInsensitive);
    if (at >= 0) typed.remove(at, ToQString(item.StrId).size());
    // Kept in the record, so switching away and back keeps a loaded value.
    item.EditText = FromQString(typed);
    const QSignalBlocker blocker(FEdit);
    FEdit->setText(typed);
  }
  ShowEdit(item.HasEdit);
}

int32_t TIDComboBoxWithEdit::SelectFirstItem() {
  if (FItems.empty()) return -1;
  SetSelectedIntId(FItems[0].IntId);
  return FItems[0].IntId;
}

void TIDComboBoxWithEdit::SetSorted(bool AValue) {
  if (AValue) SortItems();
  FSorted = AValue;
}

void TIDComboBoxWithEdit::SortItems() {
  if (!SortListItems(FItems, FList)) return;
  // Works with the composed string id because FindStrId matches records with an edit by prefix.
  const int32_t index = IndexOfIds(FSelectedIntId, FSelectedStrId);
  if (index >= 0) SelectIndexSilently(index);
}

void TIDComboBoxWithEdit::RefreshItems() {
  const int index = FList->currentIndex();
  // The items are rebuilt and the old list index is restored by number. If the shown set changed,
  // that number may name another record.
  Fill();
  SelectIndexSilently(index);
}

void TIDComboBoxWithEdit::SetControlSpacing(int32_t AValue) {
  if (AValue == FControlSpacing) return;
  FControlSpacing = AValue;
  FLayout->setSpacing(AValue);
  // Applies the spacing at once and shrinks or grows the control to its new hint.
  FLayout->activate();
  resize(width(), sizeHint().height());
}

// ==== TAdvancedLineBreakComboBox ====

TAdvancedLineBreakComboBox::TAdvancedLineBreakComboBox(QWidget* AParent)
    : TIDComboBoxWithEdit(AParent) {
  // The records are built with the default flags, then the first one is selected silently.
  Fill();
  SelectFirstItem();
}

void TAdvancedLineBreakComboBox::SetShowFlag(int AIndex, bool AValue) {
  // The list is refilled only when the flag really changes. A refill clears the selection, and
  // nothing here selects again.
  if (FShow[AIndex] == AValue) return;
  FShow[AIndex] = AValue;
  Fill();
}

void TAdvancedLineBreakComboBox::SetShowItems(bool AAutoDetect, bool AKeep, bool ASystem,
                                              bool AStandard, bool AExtended, bool ATab,
                                              bool ACustomStr, bool ACustomStrs, bool ACustomCP,
                                              bool ACustomCPs, bool AFixedLineLength,
                                              bool ANoChar) {
  // The flags are stored in the order GetLineBreakParams takes them, which is also the order Fill
  // passes them on.
  FShow = {AAutoDetect, AKeep,       ASystem,    AStandard,  AExtended,        ATab,
           ACustomStr,  ACustomStrs, ACustomCP,  ACustomCPs, AFixedLineLength, ANoChar};
  Fill();
}

void TAdvancedLineBreakComboBox::Fill() {
  TLineBreakParamArray params;
  GetLineBreakParams(params, FShow[0], FShow[1], FShow[2], FShow[3], FShow[4], FShow[5], FShow[6],
                     FShow[7], FShow[8], FShow[9], FShow[10], FShow[11]);
  BeginUpdate();
  ClearItems();
  for (const TLineBreakParam& p : params) {
    // A caption from CaptionFunction wins when it is non-empty; otherwise the parameter's own
    // caption is used.
    std::string caption = CaptionFunction ? CaptionFunction(p.Id, true) : std::string();
    if (caption.empty()) caption = p.Caption;
    // The colon marks entries that show the edit for a value.
    if (p.NeedsValue) caption += ":";
    AddItem(caption, p.Key, p.Id, p.NeedsValue);
  }
  EndUpdate();
  // The drop-down is as tall as the item count, at least one row, so every entry shows without
  // scrolling.
  List()->setMaxVisibleItems(std::max<int>(1, static_cast<int>(params.size())));
}

// ==== TCSVParamComboBox ====

TCSVParamComboBox::TCSVParamComboBox(QWidget* AParent) : TIDComboBoxWithEdit(AParent) {
  Fill();
  SelectFirstItem();
}

void TCSVParamComboBox::SetShowFlag(int AIndex, bool AValue) {
  if (FShow[AIndex] == AValue) return;
  FShow[AIndex] = AValue;
  Fill();
}

void TCSVParamComboBox::SetShowItems(bool AAutoDetect, bool AKeep, bool ASystem, bool ASeparators,
                                     bool AQuotes, bool ACustomStr, bool ACustomStrs,
                                     bool ACustomCP, bool ACustomCPs, bool AFixedLength,
                                     bool ANoChar) {
  FShow = {AAutoDetect, AKeep,     ASystem,    ASeparators,  AQuotes, ACustomStr,
           ACustomStrs, ACustomCP, ACustomCPs, AFixedLength, ANoChar};
  Fill();
}

void TCSVParamComboBox::Fill() {
  TCSVParamArray params;
  // The getter takes the custom string before the custom code point, like the flags.
  GetCSVParams(params, FShow[0], FShow[1], FShow[2], FShow[3], FShow[4], FShow[5], FShow[6],
               FShow[7], FShow[8], FShow[9], FShow[10]);
  BeginUpdate();
  ClearItems();
  for (const TCSVParam& p : params) {
    // A caption from CaptionFunction wins when it is non-empty; otherwise the parameter's own
    // caption is used.
    std::string caption = CaptionFunction ? CaptionFunction(p.Id) : std::string();
    if (caption.empty()) caption = p.Caption;
    // Space and tab would show as nothing.
    if (!p.Value.empty() && p.Id != 15 && p.Id != 16) caption += " " + p.Value;
    if (p.NeedsValue) caption += ":";
    // The parameter key becomes the StrId. Entries that need a value get the edit, and their
    // selected id is the key plus the typed text.
    AddItem(caption, p.Key, p.Id, p.NeedsValue);
  }
  EndUpdate();
}

// ==== TFileFormatComboBox ====

namespace {

// The item texts are "EXT - description", and Extension() relies on that shape.
constexpr const char* kImageDefaultItems[] = {"JPG - JPEG-Image", "PNG - Portable Network Graphics",
                                              "BMP - Bitmap"};
constexpr const char* kImageAllItems[] = {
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
    "MNG - Multiple Image Network Graphics",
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
    "TGA - TrueVision Targa Image"};
// Bare extensions without a description; this profile makes the box editable.
constexpr const char* kTextItems[] = {"TXT", "LOG", "DAT"};

}  // namespace

TFileFormatComboBox::TFileFormatComboBox(QWidget* AParent) : QComboBox(AParent) {
  // OnChange is passed to TComboPickWatch as its callback; Fill's own index change is silent
  // because its signals are blocked.
  new TComboPickWatch(this, [this](int) {
    if (OnChange) OnChange(this);
  });
  Fill();
}

void TFileFormatComboBox::SetEditableStyle(bool AEditable) {
  if (isEditable() == AEditable) return;
  setEditable(AEditable);
  // Typing a name does not add it as an item.
  setInsertPolicy(QComboBox::NoInsert);
  if (AEditable) setCompleter(nullptr);  // a typed extension stays as typed
  if (AEditable)
    connect(lineEdit(), &QLineEdit::textEdited, this, [this]() {
      if (OnChange) OnChange(this);
    });
}

void TFileFormatComboBox::Fill() {
  // Signals are blocked throughout, so the reset to the first item reports no change.
  const QSignalBlocker blocker(this);
  setUpdatesEnabled(false);
  clear();
  auto add = [this](const auto& AItems) {
    for (const char* item : AItems) addItem(QString::fromUtf8(item));
  };
  switch (FProfile) {
    // The custom profile leaves the list empty and its editability as it was.
    case ffpCustom:
      break;
    case ffpImgDefFromFile:
    case ffpImgDefNew:
      add(kImageDefaultItems);
      SetEditableStyle(false);
      break;
    case ffpImgAllFromFile:
    case ffpImgAllNew:
      add(kImageAllItems);
      SetEditableStyle(false);
      setMaxVisibleItems(25);
      break;
    case ffpTextDefFromFile:
    case ffpTextDefNew:
      add(kTextItems);
      SetEditableStyle(true);
      break;
  }
  // After each fill the first item is shown, or nothing when the list is empty.
  setCurrentIndex(count() > 0 ? 0 : -1);
  setUpdatesEnabled(true);
}

void TFileFormatComboBox::SetProfile(TFileFormatComboBoxProfile AValue) {
  if (AValue == FProfile) return;
  FProfile = AValue;
  Fill();
}

void TFileFormatComboBox::SetProfileAsInt(int32_t AValue) {
  // Values outside the profile range are ignored. Unlike SetProfile, this refills even when the
  // profile is unchanged.
  if (AValue < ffpCustom || AValue > ffpTextDefNew) return;
  FProfile = static_cast<TFileFormatComboBoxProfile>(AValue);
  Fill();
}

std::string TFileFormatComboBox::Extension() const {
  const std::string text = FromQString(currentText());
  // Example: "PNG - Portable Network Graphics" gives "PNG". A text without " - ", such as "TXT",
  // is kept whole.
  return Trim(text.substr(0, text.find(" - ")));
}

void TFileFormatComboBox::SetExtension(const std::string& AValue) {
  const std::string wanted = ASCIIUpperCase(AValue);
  const QSignalBlocker blocker(this);
  for (int i = 0; i < count(); ++i) {
    const std::string item = UTF8UpperCase(FromQString(itemText(i)));
    // Matches a whole item or its leading word, so "PNG" finds "PNG - …" but "JP" does not find
    // "JPG - …". No callback is raised either way.
    if (item == wanted || item.starts_with(wanted + " ")) {
      setCurrentIndex(i);
      return;
    }
  }
  // An extension not in the list stays as typed when the box is editable.
  if (isEditable()) setEditText(ToQString(AValue));
}

void TFileFormatComboBox::SetLanguage(int32_t ALanguage) {
  // Fill goes back to the first item before the texts are translated.
  Fill();
  if (ALanguage == LangNumDE)
    ReplaceInItems("-Image", "-Bild");
  else if (ALanguage == LangNumES)
    ReplaceInItems("JPEG-Image", "Imagen JPEG");
  else if (ALanguage == LangNumFR)
    ReplaceInItems("JPEG-Image", "Image JPEG");
}

void TFileFormatComboBox::ReplaceInItems(const std::string& AOld, const std::string& ANew) {
  const QSignalBlocker blocker(this);
  // The index and shown text are taken before renaming, so the same item stays selected and an
  // editable box's typed text is renamed too.
  const int index = currentIndex();
  const std::string shown = FromQString(currentText());
  for (int i = 0; i < count(); ++i) {
    const std::string item = FromQString(itemText(i));
    if (item.find(AOld) != std::string::npos) setItemText(i, ToQString(ReplaceAll(item, AOld, ANew)));
  }
  setCurrentIndex(index);
  if (isEditable()) setEditText(ToQString(ReplaceAll(shown, AOld, ANew)));
}
