/*
 * Combo boxes that map shown captions to integer values for alignments, size units, font styles,
 * numbers, code pages and line breaks. TValueComboBox keeps a vector of values parallel to the Qt
 * items. FillItems rebuilds both together with signals blocked. Program-side setters select
 * silently, so only a user pick, forwarded to UserChange, updates a subclass's stored field and
 * raises a change. Most setters skip equal values, and list-changing setters call Fill again to
 * rebuild the items.
 */
#include "components/VocabularyComboBoxes.h"

#include <QLineEdit>
#include <QSignalBlocker>

#include "components/ComboBoxes.h"
#include "foundation/KelmTextFiles.h"
#include "foundation/QStringConv.h"
#include "texts/KelmLangTexts.h"

// ---- shared part ----

TValueComboBox::TValueComboBox(QWidget* AParent) : QComboBox(AParent) {
  // The watch's callback forwards the picked index to the subclass's UserChange, the one path by
  // which a user choice reaches the stored value.
  new TComboPickWatch(this, [this](int AIndex) { UserChange(AIndex); });
}

// Linear search that returns the first matching index, or -1 when the value is not offered; -1
// passed on to setCurrentIndex clears the selection.
int32_t TValueComboBox::IndexOfValue(int32_t AValue) const {
  for (size_t i = 0; i < FValues.size(); ++i)
    if (FValues[i] == AValue) return int32_t(i);
  return -1;
}

int32_t TValueComboBox::ItemValue(int32_t AIndex) const {
  // Bounds-checked lookup, so index -1 (nothing selected) or any index past the list yields -1
  // instead of reading outside FValues.
  return AIndex >= 0 && size_t(AIndex) < FValues.size() ? FValues[AIndex] : -1;
}

void TValueComboBox::FillItems(const std::vector<std::pair<std::string, int32_t>>& AItems,
                               int32_t ASelectIndex) {
  // Signals stay blocked while items are rebuilt, so clearing, adding and selecting raise no user
  // change; FValues is refilled in the same loop so item i and FValues[i] always correspond.
  const QSignalBlocker blocker(this);
  clear();
  FValues.clear();
  for (const auto& [caption, value] : AItems) {
    addItem(ToQString(caption));
    FValues.push_back(value);
  }
  setCurrentIndex(ASelectIndex);
  // Shows the whole list without scrolling; the max keeps the value at 1 for an empty list.
  setMaxVisibleItems(std::max(1, count()));
}

void TValueComboBox::SelectSilently(int32_t AIndex) {
  const QSignalBlocker blocker(this);
  setCurrentIndex(AIndex);
}

void TValueComboBox::SetItemCaption(int32_t AIndex, const std::string& ACaption) {
  const QSignalBlocker blocker(this);
  setItemText(AIndex, ToQString(ACaption));
}

// ---- alignments ----

TThreeCaptionComboBox::TThreeCaptionComboBox(QWidget* AParent, std::string AFirst,
                                             std::string ASecond, std::string AThird)
    : TValueComboBox(AParent),
      FCaptions{std::move(AFirst), std::move(ASecond), std::move(AThird)} {}

// Only the item texts change here; FCaptions keeps its old strings, and items 0 to 2 must exist.
void TThreeCaptionComboBox::SetCaptions(const std::string& AFirst, const std::string& ASecond,
                                        const std::string& AThird) {
  SetItemCaption(0, AFirst);
  SetItemCaption(1, ASecond);
  SetItemCaption(2, AThird);
}

void TThreeCaptionComboBox::SetCaption(int32_t AIndex, const std::string& AValue) {
  // Equal captions are skipped; AIndex must be 0, 1 or 2 since FCaptions holds three strings.
  if (FCaptions[AIndex] == AValue) return;
  FCaptions[AIndex] = AValue;
  SetItemCaption(AIndex, AValue);
}

TAlignmentComboBox::TAlignmentComboBox(QWidget* AParent)
    : TThreeCaptionComboBox(AParent, "Left", "Right", "Center") {
  FillItems(
      {{FCaptions[0], taLeftJustify}, {FCaptions[1], taRightJustify}, {FCaptions[2], taCenter}}, 0);
}

void TAlignmentComboBox::SetAlignment(TAlignment AValue) {
  if (AValue == FAlignment) return;
  FAlignment = AValue;
  SelectSilently(IndexOfValue(AValue));
}

void TAlignmentComboBox::SetAlignmentAsText(const std::string& AValue) {
  // The -1 default marks text that cannot be read, and then the current alignment stays as it is.
  const int32_t a = AlignmentFromText(AValue, -1);
  if (a >= 0) SetAlignment(TAlignment(a));
}

// Stores the value behind the picked item, tells the selection handler first and then raises the
// general change.
void TAlignmentComboBox::UserChange(int32_t AIndex) {
  FAlignment = TAlignment(ItemValue(AIndex));
  if (OnSelectionChange) OnSelectionChange(this, FAlignment);
  RaiseChange();
}

TAlignmentVerticalComboBox::TAlignmentVerticalComboBox(QWidget* AParent)
    : TThreeCaptionComboBox(AParent, "Top", "Bottom", "Center") {
  FillItems({{FCaptions[0], tavTop}, {FCaptions[1], tavBottom}, {FCaptions[2], tavCenter}}, 0);
}

void TAlignmentVerticalComboBox::SetAlignment(TAlignmentVertical AValue) {
  if (AValue == FAlignment) return;
  FAlignment = AValue;
  SelectSilently(IndexOfValue(AValue));
}

void TAlignmentVerticalComboBox::SetAlignmentAsText(const std::string& AValue) {
  const int32_t a = AlignmentVerticalFromText(AValue, -1);
  if (a >= 0) SetAlignment(TAlignmentVertical(a));
}

void TAlignmentVerticalComboBox::UserChange(int32_t AIndex) {
  FAlignment = TAlignmentVertical(ItemValue(AIndex));
  if (OnSelectionChange) OnSelectionChange(this, FAlignment);
  RaiseChange();
}

TAlignmentVertical AlignmentVerticalToItemIndex(int32_t AValue) {
  // Maps 1 to center and 2 to bottom; any other value, such as 0 or 5, gives top.
  return AValue == 1 ? tavCenter : AValue == 2 ? tavBottom : tavTop;
}

// ---- size units ----

TSizeTypeComboBox::TSizeTypeComboBox(QWidget* AParent) : TValueComboBox(AParent) {
  // The first caption is whatever FStrBestUnit holds at construction; later changes reach the item
  // through SetStrBestUnit.
  FillItems({{FStrBestUnit, sizeTypeBestUnit},
             {"Byte", sizeTypeByte},
             {"KB", sizeTypeKB},
             {"MB", sizeTypeMB},
             {"GB", sizeTypeGB},
             {"TB", sizeTypeTB}},
            0);
}

void TSizeTypeComboBox::SetSizeType(TSizeType AValue) {
  // There is no equality guard here, so the item is reselected even when the unit is unchanged.
  FSizeType = AValue;
  SelectSilently(IndexOfValue(AValue));
}

void TSizeTypeComboBox::SetSizeTypeAsString(const std::string& AValue) {
  SetSizeType(StrToSizeType(AValue, sizeTypeBestUnit));
}

void TSizeTypeComboBox::SetStrBestUnit(const std::string& AValue) {
  if (AValue == FStrBestUnit) return;
  FStrBestUnit = AValue;
  SetItemCaption(0, AValue);
}

void TSizeTypeComboBox::UserChange(int32_t AIndex) {
  FSizeType = TSizeType(ItemValue(AIndex));
  if (OnSelectionChange) OnSelectionChange(this, FSizeType);
  RaiseChange();
}

// ---- font styles ----

TFontStyleComboBox::TFontStyleComboBox(QWidget* AParent) : TValueComboBox(AParent) {
  FillItems({{"Regular", fstRegular},
             {"Bold", fstBold},
             {"Italic", fstItalic},
             {"Bold Italic", fstBoldItalic}},
            0);
}

void TFontStyleComboBox::SetFontStyleType(TFontStyleType AValue) {
  if (AValue == FFontStyleType) return;
  FFontStyleType = AValue;
  SelectSilently(IndexOfValue(AValue));
}

void TFontStyleComboBox::SetFontStyleTypeAsInt(int32_t AValue) {
  // Only 1 to 3 are cast directly; anything else, for example 7 or -1, falls back to regular.
  SetFontStyleType(AValue >= 1 && AValue <= 3 ? TFontStyleType(AValue) : fstRegular);
}

void TFontStyleComboBox::SetFontStyleTypeAsString(const std::string& AValue) {
  SetFontStyleType(StrToFontStyleType(AValue));
}

void TFontStyleComboBox::UserChange(int32_t AIndex) {
  // The picked index is used as the style itself, so this relies on the item order matching the
  // style values: index 2 gives TFontStyleType(2). No selection handler is called here.
  FFontStyleType = AIndex >= 1 && AIndex <= 3 ? TFontStyleType(AIndex) : fstRegular;
  RaiseChange();
}

void TFontStyleComboBoxSpr::SetLanguage() {
  // Needs at least four items; a box with fewer keeps its captions.
  if (count() <= 3) return;
  SetItemCaption(0, LanguageText(601));
  SetItemCaption(1, LanguageText(602));
  SetItemCaption(2, LanguageText(603));
  // The fourth caption joins the second and third texts with a space.
  SetItemCaption(3, LanguageText(602) + " " + LanguageText(603));
}

// ---- numbers ----

TNumberComboBox::TNumberComboBox(QWidget* AParent) : TValueComboBox(AParent) {
  Fill();
  SelectSilently(0);
  connect(this, &QComboBox::editTextChanged, this, [this] {
    // Only typing raises a change; the line edit reports edits by the user alone.
    if (FAllowEditing && lineEdit() && lineEdit()->isModified()) {
      // Clearing the flag keeps a later programmatic text change from being taken as another edit.
      lineEdit()->setModified(false);
      TakeShownText();
      RaiseChange();
    }
  });
}

void TNumberComboBox::Fill() {
  std::vector<std::pair<std::string, int32_t>> items;
  // Stepped in 64 bits so that a step past the largest number ends the fill.
  for (int64_t n = FValueMin; items.empty() || (n <= FValueMax && items.size() < MaxItems);
       n += FValueInterval)
    items.emplace_back(std::to_string(n), int32_t(n));
  // No item is selected after a refill, and the fixed visible count of 15 replaces the count set
  // by FillItems.
  FillItems(items, -1);
  setMaxVisibleItems(15);
}

void TNumberComboBox::SetValue(int32_t AValue) {
  if (AValue == FValue) return;
  const int32_t index = IndexOfValue(AValue);
  // Values that are not offered are rejected; a number outside the list can only come from typed
  // text.
  if (index < 0) return;
  FValue = AValue;
  SelectSilently(index);
}

void TNumberComboBox::SetValueAsString(const std::string& AValue) {
  int32_t n = 0;
  if (TryStrToInt(AValue, n)) SetValue(n);
}

void TNumberComboBox::SetValueMin(int32_t AValue) {
  if (AValue == FValueMin) return;
  FValueMin = AValue;
  // The refill leaves nothing selected while FValue keeps its old number.
  Fill();
}

void TNumberComboBox::SetValueMax(int32_t AValue) {
  if (AValue == FValueMax) return;
  FValueMax = AValue;
  Fill();
}

void TNumberComboBox::SetValueInterval(int32_t AValue) {
  // Intervals below 1 are ignored, which keeps the fill loop advancing.
  if (AValue == FValueInterval || AValue < 1) return;
  FValueInterval = AValue;
  Fill();
}

void TNumberComboBox::SetAllowEditing(bool AValue) {
  if (AValue == FAllowEditing) return;
  FAllowEditing = AValue;
  const QSignalBlocker blocker(this);
  // The index is saved and restored around setEditable, with signals blocked, so toggling editing
  // does not move or report the selection.
  const int32_t index = currentIndex();
  setEditable(AValue);
  // Enter takes a typed number without adding it to the offered ones, and a
  // typed digit is not completed to an offered number.
  setInsertPolicy(QComboBox::NoInsert);
  // The completer is removed only when editing is switched on.
  if (AValue) setCompleter(nullptr);
  setCurrentIndex(index);
}

void TNumberComboBox::TakeShownText() {
  int32_t n = 0;
  // Text that is not a number leaves FValue as it was.
  if (TryStrToInt(currentText().toStdString(), n)) FValue = n;
}

void TNumberComboBox::UserChange(int32_t) {
  // The index is ignored; the value is read back from the shown text.
  TakeShownText();
  RaiseChange();
}

// ---- code pages and line breaks ----

void TSpecialEntriesComboBox::FillWith(const std::vector<int32_t>& ASpecial,
                                       const std::vector<int32_t>& ARegular, int32_t ACurrent,
                                       bool AShortenWindows) {
  std::vector<std::pair<std::string, int32_t>> items;
  // Special entries come first with their captions unchanged; regular entries follow. Example:
  // specials {2, 3} and the current value third among the regular ones selects index 4.
  for (int32_t value : ASpecial) items.emplace_back(CaptionFunction(value, true), value);
  int32_t select = -1;
  for (int32_t value : ARegular) {
    std::string caption = CaptionFunction(value, true);
    // Shortening applies to regular entries only.
    if (AShortenWindows) caption = ReplaceAll(caption, "WINDOWS", "WIN");
    // Only the first regular match is selected; a current value that exists only as a special
    // entry stays unselected.
    if (value == ACurrent && select < 0) select = int32_t(items.size());
    items.emplace_back(caption, value);
  }
  FillItems(items, select);
}

void TSpecialEntriesComboBox::RefreshItems() {
  // Position is kept by index, not by value, so a refill that changes the list can select a
  // different entry; an index past the new end clears the selection.
  const int32_t index = currentIndex();
  Fill();
  SelectSilently(index < count() ? index : -1);
}

TCodePageComboBox::TCodePageComboBox(QWidget* AParent) : TSpecialEntriesComboBox(AParent) {
  // Must be set before Fill, because FillWith builds every caption through it.
  CaptionFunction = CodePageToString;
  Fill();
}

void TCodePageComboBox::Fill() {
  TIntArray regular;
  GetCodePageList(regular);
  std::vector<int32_t> special;
  // These two special values are placed before the regular code pages.
  if (FShowItemAutoDetect) special.push_back(2);
  if (FShowItemKeep) special.push_back(3);
  FillWith(special, std::vector<int32_t>(regular.begin(), regular.end()), FCodePage, true);
}

void TCodePageComboBox::SetCodePage(int32_t AValue) {
  if (AValue == FCodePage) return;
  const int32_t index = IndexOfValue(AValue);
  if (index < 0) return;
  FCodePage = AValue;
  SelectSilently(index);
}

std::string TCodePageComboBox::CodePageAsStrId() const {
  return CodePageToStrId(FCodePage);
}
std::string TCodePageComboBox::CodePageAsIsoString() const {
  return CodePageToIsoString(FCodePage, true, true);
}
std::string TCodePageComboBox::CodePageAsString() const {
  return CodePageToString(FCodePage, false);
}
void TCodePageComboBox::SetCodePageAsText(const std::string& AValue) {
  SetCodePage(StrToCodePage(AValue));
}

void TCodePageComboBox::SetShowItemAutoDetect(bool AValue) {
  if (AValue == FShowItemAutoDetect) return;
  FShowItemAutoDetect = AValue;
  Fill();
}

void TCodePageComboBox::SetShowItemKeep(bool AValue) {
  if (AValue == FShowItemKeep) return;
  FShowItemKeep = AValue;
  Fill();
}

void TCodePageComboBox::SetShowItems(bool AAutoDetect, bool AKeep) {
  // Both flags are set and the list is always rebuilt, even when nothing changed.
  FShowItemAutoDetect = AAutoDetect;
  FShowItemKeep = AKeep;
  Fill();
}

void TCodePageComboBox::UserChange(int32_t AIndex) {
  FCodePage = ItemValue(AIndex);
  if (OnSelectionChange) OnSelectionChange(this, FCodePage);
  RaiseChange();
}

TLineBreakComboBox::TLineBreakComboBox(QWidget* AParent) : TSpecialEntriesComboBox(AParent) {
  CaptionFunction = LineBreakToString;
  Fill();
}

void TLineBreakComboBox::Fill() {
  TIntArray regular;
  // The fourth flag is passed on to the list query, while the first three choose special values 1
  // to 3.
  GetLineBreakList(regular, FShow[3]);
  std::vector<int32_t> special;
  // Flag i adds value i + 1; flags true, false, true give specials {1, 3}.
  for (int32_t i = 0; i < 3; ++i)
    if (FShow[i]) special.push_back(i + 1);
  FillWith(special, std::vector<int32_t>(regular.begin(), regular.end()), FLineBreak, false);
}

void TLineBreakComboBox::SetShow(int32_t AIndex, bool AValue) {
  // AIndex must be 0 to 3 to stay inside FShow.
  if (FShow[AIndex] == AValue) return;
  FShow[AIndex] = AValue;
  Fill();
}

void TLineBreakComboBox::SetShowItems(bool AAutoDetect, bool AKeep, bool ASystem, bool AExtended) {
  FShow[0] = AAutoDetect;
  FShow[1] = AKeep;
  FShow[2] = ASystem;
  FShow[3] = AExtended;
  Fill();
}

void TLineBreakComboBox::SetLineBreak(int32_t AValue) {
  if (AValue == FLineBreak) return;
  const int32_t index = IndexOfValue(AValue);
  if (index < 0) return;
  FLineBreak = AValue;
  SelectSilently(index);
}

std::string TLineBreakComboBox::LineBreakAsIsoString() const {
  // Maps the stored value to a short name, for example 1310 to "crlf"; values not listed give
  // "unknown".
  switch (FLineBreak) {
    case 1:
      return "auto";
    case 2:
      return "keep";
    case 3:
      return "system";
    case 4:
      return "binary";
    case 7:
      return "nochar";
    case 9:
      return "tab";
    case 10:
      return "lf";
    case 11:
      return "vt";
    case 12:
      return "ff";
    case 13:
      return "cr";
    case 21:
      return "nl";
    case 85:
      return "nel";
    case 1310:
      return "crlf";
    case 2028:
      return "ls";
    case 2029:
      return "ps";
    default:
      return "unknown";
  }
}

std::string TLineBreakComboBox::LineBreakAsString() const {
  return LineBreakToString(FLineBreak, false);
}

void TLineBreakComboBox::SetLineBreakAsText(const std::string& AValue) {
  // The parsed value is stored directly, with no list check, and the shown selection stays as it
  // is.
  FLineBreak = StrToLineBreak(AValue);
}

void TLineBreakComboBox::UserChange(int32_t AIndex) {
  // The handler sees the new value before the general change is raised.
  FLineBreak = ItemValue(AIndex);
  if (OnSelectionChange) OnSelectionChange(this, FLineBreak);
  RaiseChange();
}
