/*
 * Holds the program's settings in two forms. Rows in FRows are indexed by control ID and built by
 * the Add methods; each row has a tab, a key, a default, and a current value kept both as text and
 * as a number. Registered controls in FControls are adapters whose values are read and written
 * directly. SaveToFile writes the controls, then each tab's rows under that tab's section, then
 * the code page and storage-page values into a TConfigSaver, and writes the result to one of three
 * locations; LoadFromFile reverses this once ReadSettingsFile has found the file. Splitter sizes
 * read while loading are queued in FPending and applied only at FirstShow.
 */
#include "settings/KelmSettingsObject.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include "foundation/KelmTextFiles.h"
#include "texts/KelmLangTexts.h"

namespace {

// Control IDs are the program's own constants; this keeps a mistyped one
// from asking for gigabytes of free slots.
constexpr int32_t kMaxControlID = 1000000;

// Used for the numeric default of edit rows. " 42 " gives 42; "4.5", "abc" or an empty text give
// 0.
int32_t WholeNumberOr0(const std::string& AText) {
  int32_t n = 0;
  return TryStrToInt(Trim(AText), n) ? n : 0;
}

// The file name without its folder.
std::string BareName(const std::string& APath) {
  // Both separators are accepted, so "a/b\\c.cfg" gives "c.cfg"; a path without a separator comes
  // back whole.
  const size_t cut = APath.find_last_of("/\\");
  return cut == std::string::npos ? APath : APath.substr(cut + 1);
}

// False for a missing path, a directory or any status error. If only the size query fails, the
// result is still true with size 0, so the caller then reads the file. Sizes beyond int64 are
// clamped to INT64_MAX.
bool IsRegularFile(const std::string& APath, int64_t& ASize) {
  std::error_code ec;
  const auto status = std::filesystem::status(APath, ec);
  if (ec || !std::filesystem::is_regular_file(status)) return false;
  const auto size = std::filesystem::file_size(APath, ec);
  ASize = ec ? 0 : static_cast<int64_t>(std::min<std::uintmax_t>(size, INT64_MAX));
  return true;
}

// Names sort as the library sorts texts (upper-case forms), ties by bytes so
// that equal names meet.
bool NameLess(const std::string& A, const std::string& B) {
  // "abc" and "ABC" have equal upper-case forms, so byte order puts "ABC" first. Identical names
  // therefore end up adjacent, which std::unique in GetProfiles needs in order to merge them.
  const std::string ua = UTF8UpperCase(A), ub = UTF8UpperCase(B);
  return ua != ub ? ua < ub : A < B;
}

}  // namespace

TSettingsObj::TSettingsObj() {
  // Starts the code page and BOM flag at the same values that ResetToDefaults restores.
  ResetCodePage();
}

TSettingsObj::~TSettingsObj() {
  // The window goes first: its controls point into the rows.
  FWindowHook.reset();
}

void TSettingsObj::SetProgFileExtSettings(const std::string& AValue) {
  FProgFileExtSettings = AValue;
  // LoadStartSettings, SaveOnExit, GetProfileFiles and the start buttons all use this derived
  // name, so the extension must be set before any of them runs. For example, the extension "cfg"
  // gives "start.cfg".
  FStartFileName = "start." + AValue;
}

void TSettingsObj::SetLanguage(int32_t ALanguage) {
  // Texts are reloaded only when the language really changes, and before FLanguage takes the new
  // value; the window is told the language either way.
  if (ALanguage != FLanguage) LoadLanguageTexts(ALanguage);
  FLanguage = ALanguage;
  if (WindowExists()) FWindowHook->ApplyLanguage(ALanguage);
}

void TSettingsObj::SetSaveToAppDir(bool AValue) {
  // Only a real change fires OnSaveSettingsChange. LoadFromFile assigns these fields directly and
  // fires the callback once itself.
  if (AValue == FSaveToAppDir) return;
  FSaveToAppDir = AValue;
  if (OnSaveSettingsChange) OnSaveSettingsChange();
}

void TSettingsObj::SetSaveWindowSize(bool AValue) {
  if (AValue == FSaveWindowSize) return;
  FSaveWindowSize = AValue;
  if (OnSaveSettingsChange) OnSaveSettingsChange();
}

void TSettingsObj::SetAutoSaveOnExit(bool AValue) {
  if (AValue == FAutoSaveOnExit) return;
  FAutoSaveOnExit = AValue;
  if (OnSaveSettingsChange) OnSaveSettingsChange();
}

// ==== Window and dialogs

void TSettingsObj::SetWindowHook(std::unique_ptr<TSettingsWindowHook> AHook) {
  // Assigning a new hook destroys the previous one and its window.
  FWindowHook = std::move(AHook);
}

bool TSettingsObj::WindowExists() const {
  return FWindowHook && FWindowHook->WindowExists();
}

void TSettingsObj::ShowDialog(int32_t ATab) {
  if (FWindowHook) FWindowHook->ShowDialog(ATab);
}

void TSettingsObj::RefreshWindowValues() {
  if (WindowExists()) FWindowHook->RefreshWindowValues();
}

void TSettingsObj::RefreshRowControl(int32_t AID, bool AFire) {
  // Nothing happens without a window or for an ID outside FRows; AFire is passed through
  // unchanged.
  if (WindowExists() && Row(AID)) FWindowHook->RefreshRowControl(AID, AFire);
}

void TSettingsObj::SetDialogs(std::unique_ptr<TSettingsDialogs> ADialogs) {
  FDialogs = std::move(ADialogs);
}

void TSettingsObj::ShowMessage(int32_t ACaptionEntry, const std::string& AText,
                               TSettingsMessageSymbol ASymbol) const {
  // The caption is looked up as a language entry, while the body is passed as finished text.
  // Without a dialog object the message is dropped.
  if (FDialogs) FDialogs->ShowMessage(LanguageText(ACaptionEntry), AText, ASymbol);
}

// ==== Tabs

int32_t TSettingsObj::AddTab(int32_t ATextID, const std::string& ASection) {
  // Tabs are numbered in the order they are added; the returned number is the index that
  // SaveToFile and LoadFromFile pair with ASection.
  FTabs.push_back({ATextID, ATextID, false, ASection});
  return CustomTabCount() - 1;
}

void TSettingsObj::SetTabTextID(int32_t ATab, int32_t ATextID) {
  // A tab number outside the added tabs is ignored, here and in the three tab methods below.
  if (ATab >= 0 && ATab < CustomTabCount()) FTabs[static_cast<size_t>(ATab)].TextID = ATextID;
}

void TSettingsObj::SetTabDividerAfter(int32_t ATab) {
  if (ATab >= 0 && ATab < CustomTabCount()) FTabs[static_cast<size_t>(ATab)].DividerAfter = true;
}

bool TSettingsObj::IsTabDividerAfter(int32_t ATab) const {
  return ATab >= 0 && ATab < CustomTabCount() && FTabs[static_cast<size_t>(ATab)].DividerAfter;
}

void TSettingsObj::GetTabCaption(std::string& AText, int32_t ATab) const {
  if (ATab >= 0 && ATab < CustomTabCount())
    AText = LanguageText(FTabs[static_cast<size_t>(ATab)].TextID);
}

// ==== Rows

int32_t TSettingsObj::AddValue(int32_t ATab, int32_t ATextID, bool AStored, const std::string& AKey,
                               int32_t ADefaultInt, const std::string& ADefaultStr, int32_t AID,
                               bool ABeside, int32_t AIndent, int32_t AWidth) {
  // A negative AID appends the row at the end. Any other AID places the row at that index and
  // fills the gap with unused rows. For example, with 3 rows and AID 10, FRows grows to 11 and
  // rows 3 to 9 stay unused until an Add names them.
  const int32_t count = RowCount();
  if (AID > kMaxControlID)
    throw ESettingsError("SO-CONTROL-ID " + std::to_string(AID) + " TOO LARGE - INIKEY=" + AKey);
  int32_t index = AID < 0 ? count : AID;
  // Only a row already marked Used makes an ID a duplicate, so gap rows left by an earlier
  // placement can still be taken.
  if (index < count && FRows[static_cast<size_t>(index)].Used) {
    throw ESettingsError("SO-CONTROL-ID " + std::to_string(AID) +
                         " ALREADY IN USE - LEN=" + std::to_string(count) + " - INIKEY=" + AKey);
  }
  if (index >= count) FRows.resize(static_cast<size_t>(index) + 1);
  TSettingsValueRec& row = FRows[static_cast<size_t>(index)];
  // Clears whatever an earlier gap row held, so no field carries over from an earlier row.
  row = TSettingsValueRec{};
  row.Used = true;
  row.Tab = ATab;
  row.ID = index;
  row.Stored = AStored;
  row.TextID = ATextID;
  row.Indent = AIndent;
  row.Width = AWidth;
  row.Key = AKey;
  // Value and default start equal; ResetToDefaults and ResetRow copy the defaults back later, and
  // SaveRows compares against DefaultStr.
  row.ValueInt = row.DefaultInt = ADefaultInt;
  row.ValueStr = row.DefaultStr = ADefaultStr;
  row.Beside = ABeside;
  return index;
}

int32_t TSettingsObj::AddKind(int32_t AKind, int32_t ATab, int32_t ATextID, bool AStored,
                              const std::string& AKey, int32_t ADefaultInt,
                              const std::string& ADefaultStr, int32_t AID, bool ABeside,
                              int32_t AIndent, int32_t AWidth) {
  const int32_t i = AddValue(ATab, ATextID, AStored, AKey, ADefaultInt, ADefaultStr, AID, ABeside,
                             AIndent, AWidth);
  // AddValue leaves Kind at its default, so the kind is set afterwards; LoadRows relies on it to
  // turn non-numeric texts into numbers.
  FRows[static_cast<size_t>(i)].Kind = AKind;
  return i;
}

int32_t TSettingsObj::AddLabel(int32_t ATab, int32_t ATextID, bool ABold, bool ABeside,
                               int32_t AIndent, int32_t AWidth, int32_t AID) {
  // Labels are not stored and have no key, so SaveRows and LoadRows skip them.
  return AddKind(ABold ? ctLabelBold : ctLabel, ATab, ATextID, false, "", 0, "", AID, ABeside,
                 AIndent, AWidth);
}

int32_t TSettingsObj::AddCheckBox(int32_t ATab, int32_t ATextID, bool AIsRadio,
                                  const std::string& AKey, bool ADefault, int32_t AID, bool ABeside,
                                  int32_t AIndent) {
  // The default is kept in two forms: the number for GetValueBool and the text that SaveRows
  // writes.
  return AddKind(AIsRadio ? ctRadioButton : ctCheckBox, ATab, ATextID, true, AKey,
                 BoolToInt(ADefault), BoolToDigit(ADefault), AID, ABeside, AIndent, 0);
}

int32_t TSettingsObj::AddEdit(int32_t ATab, int32_t ATextID, bool ATextRight,
                              const std::string& AKey, const std::string& ADefault, int32_t AID,
                              bool ABeside, int32_t AIndent, int32_t AWidth) {
  // The numeric default is taken from the text: "12" gives 12 and "abc" gives 0.
  return AddKind(ATextRight ? ctEditTextRight : ctEditTextTop, ATab, ATextID, true, AKey,
                 WholeNumberOr0(ADefault), ADefault, AID, ABeside, AIndent, AWidth);
}

int32_t TSettingsObj::AddPlainEdit(int32_t ATab, const std::string& AKey,
                                   const std::string& ADefault, int32_t AID, bool ABeside,
                                   int32_t AIndent, int32_t AWidth) {
  return AddKind(ctEdit, ATab, 0, true, AKey, WholeNumberOr0(ADefault), ADefault, AID, ABeside,
                 AIndent, AWidth);
}

int32_t TSettingsObj::AddColorEdit(int32_t ATab, int32_t ATextID, bool ATextRight,
                                   const std::string& AKey, const std::string& ADefault,
                                   int32_t AID, bool ABeside, int32_t AIndent, int32_t AWidth) {
  // Colour rows have no numeric default; GetValueColor works from the text alone.
  return AddKind(ATextRight ? ctColorEditTextRight : ctColorEditTextTop, ATab, ATextID, true, AKey,
                 0, ADefault, AID, ABeside, AIndent, AWidth);
}

int32_t TSettingsObj::AddFontEdit(int32_t ATab, int32_t ATextID, bool ATextRight,
                                  const std::string& AKey, const std::string& ADefault, int32_t AID,
                                  bool ABeside, int32_t AIndent, int32_t AWidth) {
  return AddKind(ATextRight ? ctFontNameEditTextRight : ctFontNameEditTextTop, ATab, ATextID, true,
                 AKey, 0, ADefault, AID, ABeside, AIndent, AWidth);
}

int32_t TSettingsObj::AddAlignmentComboBox(int32_t ATab, int32_t ATextID, bool ATextRight,
                                           const std::string& AKey, int32_t ADefault, int32_t AID,
                                           bool ABeside, int32_t AIndent, int32_t AWidth) {
  // The alignment default is kept both as a number and as its text, so a saved file holds the text
  // and LoadRows converts it back with AlignmentFromText.
  return AddKind(ATextRight ? ctAlignmentComboBoxTextRight : ctAlignmentComboBoxTextTop, ATab,
                 ATextID, true, AKey, ADefault, AlignmentToText(ADefault), AID, ABeside, AIndent,
                 AWidth);
}

int32_t TSettingsObj::AddVerticalAlignmentComboBox(int32_t ATab, int32_t ATextID, bool ATextRight,
                                                   const std::string& AKey, int32_t ADefault,
                                                   int32_t AID, bool ABeside, int32_t AIndent,
                                                   int32_t AWidth) {
  return AddKind(
      ATextRight ? ctAlignmentVerticalComboBoxTextRight : ctAlignmentVerticalComboBoxTextTop, ATab,
      ATextID, true, AKey, ADefault, AlignmentVerticalToText(ADefault), AID, ABeside, AIndent,
      AWidth);
}

TSettingsValueRec* TSettingsObj::Row(int32_t AID) {
  // An index inside FRows returns the row even when it is an unused gap row; callers that care
  // must check Used, as ResetRow does.
  return AID >= 0 && AID < RowCount() ? &FRows[static_cast<size_t>(AID)] : nullptr;
}

const TSettingsValueRec* TSettingsObj::Row(int32_t AID) const {
  return AID >= 0 && AID < RowCount() ? &FRows[static_cast<size_t>(AID)] : nullptr;
}

int32_t TSettingsObj::FindGroupMemberID(int32_t AGroupID, const std::string& AText,
                                        int32_t ADefault) const {
  const TSettingsValueRec* group = Row(AGroupID);
  if (!group) return ADefault;
  // Members holds row IDs. The first member whose ItemValue equals the text exactly gives the
  // result; member IDs outside FRows are skipped.
  for (int32_t m : group->Members) {
    const TSettingsValueRec* member = Row(m);
    if (member && member->ItemValue == AText) return member->ID;
  }
  return ADefault;
}

std::string TSettingsObj::GetValueStr(int32_t AID, const std::string& ADefault) const {
  const TSettingsValueRec* r = Row(AID);
  return r ? r->ValueStr : ADefault;
}

bool TSettingsObj::GetValueBool(int32_t AID, bool ADefault) const {
  const TSettingsValueRec* r = Row(AID);
  // Only a ValueInt of exactly 1 reads as true, so 2 reads as false. ValueStr is not consulted
  // here.
  return r ? r->ValueInt == 1 : ADefault;
}

int32_t TSettingsObj::GetValueInt(int32_t AID, int32_t ADefault) const {
  const TSettingsValueRec* r = Row(AID);
  if (!r) return ADefault;
  // The text, not ValueInt, is tried first, so a row set only through ValueStr still reads
  // correctly.
  const std::string t = Trim(r->ValueStr);
  int32_t n = 0;
  // If the text is not a whole number, it is read as a float with ValueInt as the fallback, then
  // rounded. For example, "3.5" becomes 4 and "abc" gives ValueInt.
  if (TryStrToInt(t, n)) return n;
  // Halves to even; a value beyond 32 bits counts as no number, since
  // converting it would be undefined.
  const long double v = std::nearbyint(StrToFloatAnySep(t, r->ValueInt));
  // Written as a negated range test so that NaN, for which both comparisons are false, also falls
  // back to ValueInt; "1e12" falls back the same way.
  if (!(v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()))
    return r->ValueInt;
  return static_cast<int32_t>(v);
}

long double TSettingsObj::GetValueFloat(int32_t AID, long double ADefault) const {
  const TSettingsValueRec* r = Row(AID);
  // Unlike GetValueInt, text that cannot be read falls back to ADefault, not to the row's
  // ValueInt.
  return r ? StrToFloatAnySep(Trim(r->ValueStr), ADefault) : ADefault;
}

TColor TSettingsObj::GetValueColor(int32_t AID, TColor ADefault) const {
  const TSettingsValueRec* r = Row(AID);
  if (!r) return ADefault;
  const std::string t = Trim(r->ValueStr);
  // Text that is not a hex colour, including an empty text, gives ADefault.
  return IsHexColor(t) ? HexToColor(t) : ADefault;
}

TAlignment TSettingsObj::GetValueAlignment(int32_t AID, TAlignment ADefault) const {
  const TSettingsValueRec* r = Row(AID);
  // The stored number is cast as it stands; its range is not checked against the enumeration.
  return r ? static_cast<TAlignment>(r->ValueInt) : ADefault;
}

TAlignmentVertical TSettingsObj::GetValueVerticalAlignment(int32_t AID,
                                                           TAlignmentVertical ADefault) const {
  const TSettingsValueRec* r = Row(AID);
  return r ? static_cast<TAlignmentVertical>(r->ValueInt) : ADefault;
}

void TSettingsObj::ResetCodePage() {
  CodePage = 65001;
  CodePageWriteBOM = false;
}

std::string TSettingsObj::GetDisplayProgName() const {
  // The German name is used only when the language is German and a German name has been set;
  // otherwise ProgName is used.
  return FLanguage == LangNumDE && !ProgNameDE.empty() ? ProgNameDE : ProgName;
}

void TSettingsObj::ResetToDefaults() {
  ResetCodePage();
  // Every row is reset, including unused gap rows; the text and number are reset independently, so
  // they return to their paired defaults.
  for (TSettingsValueRec& row : FRows) {
    row.ValueStr = row.DefaultStr;
    row.ValueInt = row.DefaultInt;
  }
  for (TSettingsControlRec& c : FControls) {
    TSettingsBoundControl& control = *c.Control;
    // Adapters that keep their own settings reset themselves. Splitter ratios and mirrored panels
    // are left as they are.
    switch (c.ControlType) {
      case sctContainer:
      case sctFileListView:
      case sctSaveSettingsContainer:
      case sctVirtualListView:
        control.ResetSettings();
        break;
      case sctCheckBox:
      case sctRadioButton:
        control.SetChecked(c.DefaultInt == 1);
        break;
      case sctComboBox:
        control.SetText(c.DefaultStr);
        break;
      case sctTextComboBox:
        control.SetText(c.DefaultStr);
        // The language is applied after the text, in the same order LoadControls uses.
        control.SetLanguage(FLanguage);
        break;
      case sctCollapsiblePanel:
        control.SetOpenAsInteger(c.DefaultInt);
        break;
      case sctCollapsibleSplitterSides:
        control.SetOpenSidesCode(c.DefaultInt);
        break;
      default:
        break;
    }
  }
  // The window is refreshed before OnResetSettings, so the callback sees the window already
  // showing the defaults.
  RefreshWindowValues();
  if (OnResetSettings) OnResetSettings(this);
}

void TSettingsObj::ResetRow(int32_t AID) {
  TSettingsValueRec* r = Row(AID);
  // Unused gap rows and unknown IDs are ignored.
  if (!r || !r->Used) return;
  r->ValueStr = r->DefaultStr;
  r->ValueInt = r->DefaultInt;
  if (WindowExists()) FWindowHook->ResetRowControl(AID);
}

// ==== Registered controls

int32_t TSettingsObj::RegisterControl(std::unique_ptr<TSettingsBoundControl> AControl,
                                      int32_t AControlType, const std::string& ASection,
                                      const std::string& AKey, int32_t ADefaultInt,
                                      const std::string& ADefaultStr) {
  // The walks call the adapter without checking; a missing one does nothing.
  if (!AControl) AControl = std::make_unique<TSettingsBoundControl>();
  TSettingsControlRec rec;
  // FControls owns the adapter. FPending later holds raw pointers to it, so a record must not be
  // removed while its size is still queued.
  rec.Control = std::move(AControl);
  rec.Section = ASection;
  rec.Key = AKey;
  rec.DefaultInt = ADefaultInt;
  rec.DefaultStr = ADefaultStr;
  rec.ControlType = AControlType;
  FControls.push_back(std::move(rec));
  // The returned index is the record's position in FControls, because records are only ever
  // appended.
  return static_cast<int32_t>(FControls.size()) - 1;
}

int32_t TSettingsObj::RegisterCheckBox(std::unique_ptr<TSettingsBoundControl> ACheckBox,
                                       const std::string& ASection, const std::string& AKey,
                                       bool ADefault) {
  return RegisterControl(std::move(ACheckBox), sctCheckBox, ASection, AKey, BoolToInt(ADefault),
                         BoolToDigit(ADefault));
}

int32_t TSettingsObj::RegisterTextComboBox(std::unique_ptr<TSettingsBoundControl> ACombo,
                                           const std::string& ASection, const std::string& AKey,
                                           const std::string& ADefault) {
  return RegisterControl(std::move(ACombo), sctTextComboBox, ASection, AKey, 0, ADefault);
}

int32_t TSettingsObj::RegisterMirroredControl(std::unique_ptr<TSettingsBoundControl> APanel,
                                              bool AMirrored) {
  const int32_t i = RegisterControl(std::move(APanel), sctMirroredPanel, "", "", 0, "");
  // Only the Option1 flag decides whether ApplyLanguageToControls mirrors this panel.
  FControls[static_cast<size_t>(i)].Option1 = AMirrored;
  return i;
}

void TSettingsObj::ApplyLanguageToControls(int32_t ALanguage) {
  for (TSettingsControlRec& c : FControls) {
    // Only language-aware adapters get SetLanguage; other control types are skipped.
    switch (c.ControlType) {
      case sctContainer:
      case sctFileListView:
      case sctSaveSettingsContainer:
      case sctTextComboBox:
        c.Control->SetLanguage(ALanguage);
        break;
      case sctMirroredPanel:
        if (c.Option1) c.Control->ApplyLanguageDirection(ALanguage);
        break;
      default:
        break;
    }
  }
}

void TSettingsObj::SetContainerLinkReference(const std::string& AReference,
                                             const std::string& AURLPart) {
  for (TSettingsControlRec& c : FControls)
    if (c.ControlType == sctContainer) c.Control->SetLinkReference(AReference, AURLPart);
}

void TSettingsObj::BuildContainers() {
  for (TSettingsControlRec& c : FControls)
    if (c.ControlType == sctContainer) c.Control->Build();
}

// ==== Writing

void TSettingsObj::SaveControls(TConfigSaver& ADocument) const {
  for (const TSettingsControlRec& c : FControls) {
    const TSettingsBoundControl& control = *c.Control;
    // Splitter and collapsible types are not written here; SavePanelSizes handles them. Virtual
    // list views are written even when SaveNoDefaultValues is set.
    switch (c.ControlType) {
      case sctContainer:
      case sctFileListView:
      case sctSaveSettingsContainer:
        c.Control->SaveSettings(ADocument, c.Section, FSaveWindowSize, SaveNoDefaultValues);
        break;
      case sctCheckBox:
      case sctRadioButton: {
        const bool on = control.Checked();
        // With SaveNoDefaultValues, a box is written only when its state differs from the default;
        // for example, a default of 1 with the box unchecked is written.
        if (!SaveNoDefaultValues || BoolToInt(on) != c.DefaultInt)
          ADocument.WriteBool(c.Section, c.Key, on);
        break;
      }
      case sctComboBox:
      case sctTextComboBox: {
        const std::string text = control.Text();
        if (!SaveNoDefaultValues || text != c.DefaultStr)
          ADocument.WriteString(c.Section, c.Key, text);
        break;
      }
      case sctVirtualListView:
        ADocument.WriteStrArray2D(c.Section, c.Key, control.SaveToStrArray2D(c.Option1, c.Option2));
        break;
      default:
        break;
    }
  }
}

void TSettingsObj::SaveRows(TConfigSaver& ADocument, int32_t ATab,
                            const std::string& ASection) const {
  for (const TSettingsValueRec& row : FRows) {
    // Only used, stored rows of the given tab are written, under the caller's section.
    if (!row.Used || row.Tab != ATab || !row.Stored) continue;
    // Defaults are compared as text, so "5" and " 5" count as different.
    if (SaveNoDefaultValues && row.ValueStr == row.DefaultStr) continue;
    ADocument.WriteString(ASection, row.Key, row.ValueStr);
  }
}

bool TSettingsObj::SaveToFile(int32_t ALocation, const std::string& AFileName, bool AShowMessage) {
  TConfigSaver doc;
  // The built-in values go in first; OnSaveSettings runs last and sees the complete document.
  SaveControls(doc);
  for (int32_t t = 0; t < CustomTabCount(); ++t)
    SaveRows(doc, t, FTabs[static_cast<size_t>(t)].Section);
  if (TabCodePage) {
    doc.WriteString("textfiles", "codepage", CodePageToString(CodePage, false));
    doc.WriteBool("textfiles", "bom", CodePageWriteBOM);
  }
  if (TabSaveSettings) {
    // Each flag is skipped only when it equals the default that LoadFromFile assumes for a missing
    // key: autosave false, location false, window size true.
    if (!SaveNoDefaultValues || FAutoSaveOnExit)
      doc.WriteBool("settings", "autosave", FAutoSaveOnExit);
    if (!SaveNoDefaultValues || FSaveToAppDir) doc.WriteBool("settings", "location", FSaveToAppDir);
    if (!SaveNoDefaultValues || !FSaveWindowSize)
      doc.WriteBool("settings", "windowsize", FSaveWindowSize);
    SaveRows(doc, kSettingsStoragePage, "settings");
  }
  if (OnSaveSettings) OnSaveSettings(doc);

  // The write's own answer: an overwrite that failed keeps the old file, so
  // "the file exists afterwards" would read as success.
  bool ok = false;
  // An unknown location leaves ok false, so nothing is written and, if asked, failure is reported.
  switch (ALocation) {
    case kSettingsLocationProgramFolder:
      ok = doc.SaveToProgramFolder(AFileName);
      break;
    case kSettingsLocationUserFolder:
      ok = doc.SaveToUserFolder(AFileName, ProgName);
      break;
    case kSettingsLocationPath:
      ok = doc.SaveToFile(AFileName);
      break;
    default:
      break;
  }
  if (AShowMessage) {
    if (ok)
      ShowMessage(1, LanguageText(184), smsInformation);
    else
      ShowMessage(7, LanguageText(157), smsError);
  }
  return ok;
}

// ==== Reading

bool TSettingsObj::ReadSettingsFile(TConfigSaver& ADocument, const std::string& AFileName,
                                    bool& AFound, std::string& APath) const {
  // AFound stays false unless some candidate is a regular file, so the caller can tell "missing"
  // from "unreadable".
  AFound = false;
  // The name as passed, then both folders, then the same with the extension.
  const std::string withExt = AFileName + "." + FProgFileExtSettings;
  // The folder strings are joined directly to the name. For the name "work" and the extension
  // "cfg", the order is "work", then the program folder, then the user folder, then both folders
  // again with "work.cfg".
  const std::string candidates[] = {
      AFileName,
      GetProgramFolder() + AFileName,
      GetUserConfigFolder(ProgName) + AFileName,
      GetProgramFolder() + withExt,
      GetUserConfigFolder(ProgName) + withExt,
  };
  for (const std::string& path : candidates) {
    // An empty name ends the search before any candidate is checked.
    if (AFileName.empty()) break;
    int64_t size = 0;
    // The first regular file decides the result: if it cannot be read, later candidates are not
    // tried.
    if (!IsRegularFile(path, size)) continue;
    AFound = true;
    APath = path;
    // Settings are small; a huge file is refused unread.
    if (size > kMaxSettingsFileSize) return false;
    try {
      // The document calls an empty file unread; here it is a file with every
      // value at its default (what an all-default save writes), so it counts.
      ADocument.LoadFromFile(path);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  return false;
}

void TSettingsObj::LoadControls(TConfigSaver& ADocument, bool AFirstLoad) {
  // LoadDefaultValueIfNoKey decides whether a missing key resets a control to its default or
  // leaves it unchanged.
  const bool useDefault = LoadDefaultValueIfNoKey;
  for (TSettingsControlRec& c : FControls) {
    TSettingsBoundControl& control = *c.Control;
    // Collapsible panels are not handled here; LoadPanelSizes applies them.
    switch (c.ControlType) {
      case sctContainer:
      case sctFileListView:
      case sctSaveSettingsContainer:
        control.LoadSettings(ADocument, c.Section, useDefault, AFirstLoad);
        break;
      case sctCheckBox:
      case sctRadioButton: {
        bool on = false;
        if (ADocument.TryReadBool(c.Section, c.Key, on))
          control.SetChecked(on);
        else if (useDefault)
          control.SetChecked(c.DefaultInt == 1);
        break;
      }
      case sctComboBox:
      case sctTextComboBox: {
        std::string text;
        const bool found = ADocument.TryReadString(c.Section, c.Key, text);
        // With the key missing and no default wanted, the control is left unchanged.
        if (!found && !useDefault) break;
        control.SetText(found ? text : c.DefaultStr);
        if (c.ControlType == sctTextComboBox) control.SetLanguage(FLanguage);
        break;
      }
      case sctSplitterPanel:
      case sctCollapsibleSplitterRatio: {
        int32_t n = 0;
        // Splitter sizes are only queued here; ApplyPendingPanelSizes sets them at FirstShow. A
        // missing ratio key has no default.
        if (ADocument.TryReadInteger(c.Section, c.Key, n))
          AddPendingPanelSize(&control, c.ControlType, n);
        break;
      }
      case sctCollapsibleSplitterSides: {
        int32_t n = 0;
        if (ADocument.TryReadInteger(c.Section, c.Key, n))
          AddPendingPanelSize(&control, c.ControlType, n);
        else if (useDefault)
          AddPendingPanelSize(&control, c.ControlType, c.DefaultInt);
        break;
      }
      case sctVirtualListView: {
        TStrArray2D grid;
        if (ADocument.TryReadStrArray2D(c.Section, c.Key, grid))
          control.LoadFromStrArray2D(grid, c.Option1, c.Option2);
        break;
      }
      default:
        break;
    }
  }
}

void TSettingsObj::LoadRows(const TConfigSaver& ADocument, int32_t ATab,
                            const std::string& ASection) {
  for (TSettingsValueRec& row : FRows) {
    if (!row.Used || row.Tab != ATab || !row.Stored) continue;
    std::string text;
    // A missing key either leaves the row unchanged or loads the default text, which is then
    // converted like a read text.
    if (!ADocument.TryReadString(ASection, row.Key, text)) {
      if (!LoadDefaultValueIfNoKey) continue;
      text = row.DefaultStr;
    }
    row.ValueStr = text;
    const std::string t = Trim(text);
    int32_t n = 0;
    // Whole-number text sets the number directly; for example, "3" gives 3 for any kind.
    if (TryStrToInt(t, n)) {
      row.ValueInt = n;
      continue;
    }
    // The storage page's rows keep their number for other texts.
    if (ATab == kSettingsStoragePage) continue;
    // Non-numeric text is converted by kind. A radio group looks up the member whose ItemValue
    // matches and falls back to the row default; any kind without a conversion gets 0.
    switch (row.Kind) {
      case ctRadioGroup:
        row.ValueInt = FindGroupMemberID(row.ID, t, row.DefaultInt);
        break;
      case ctCodePageComboBoxTextTop:
      case ctCodePageComboBoxTextRight:
        row.ValueInt = StrToCodePage(t);
        break;
      case ctAlignmentComboBoxTextTop:
      case ctAlignmentComboBoxTextRight:
        row.ValueInt = AlignmentFromText(t, 0);
        break;
      case ctAlignmentVerticalComboBoxTextTop:
      case ctAlignmentVerticalComboBoxTextRight:
        row.ValueInt = AlignmentVerticalFromText(t, 0);
        break;
      case ctFontStyleComboBoxTextRight:
      case ctFontStyleComboBoxTextTop:
        row.ValueInt = FontStyleTypeToInt(StrToFontStyleType(t));
        break;
      default:
        row.ValueInt = 0;
        break;
    }
  }
}

bool TSettingsObj::LoadFromFile(const std::string& AFileName, bool AShowMessage) {
  TConfigSaver doc;
  bool found = false;
  std::string path;
  const bool ok = ReadSettingsFile(doc, AFileName, found, path);
  if (ok) {
    // The containers are told that this is the first load until ProgObjInitialized is set.
    LoadControls(doc, !ProgObjInitialized);
    for (int32_t t = 0; t < CustomTabCount(); ++t)
      LoadRows(doc, t, FTabs[static_cast<size_t>(t)].Section);
    if (TabCodePage) {
      // Each missing key keeps the current value, because the current value is passed as the
      // default.
      CodePage =
          StrToCodePage(doc.ReadString("textfiles", "codepage", CodePageToString(CodePage, false)));
      CodePageWriteBOM = doc.ReadBool("textfiles", "bom", CodePageWriteBOM);
    }
    if (TabSaveSettings) {
      const bool useDefault = LoadDefaultValueIfNoKey;
      // With LoadDefaultValueIfNoKey, missing keys give false, false and true, which are the same
      // defaults SaveToFile leaves out.
      FAutoSaveOnExit = doc.ReadBool("settings", "autosave", useDefault ? false : FAutoSaveOnExit);
      FSaveToAppDir = doc.ReadBool("settings", "location", useDefault ? false : FSaveToAppDir);
      FSaveWindowSize = doc.ReadBool("settings", "windowsize", useDefault ? true : FSaveWindowSize);
      LoadRows(doc, kSettingsStoragePage, "settings");
      // The setters are bypassed above, so the callback is fired here once, whether or not a value
      // changed.
      if (OnSaveSettingsChange) OnSaveSettingsChange();
    }
    if (OnLoadSettings) OnLoadSettings(doc);
    // Everything above runs only after a successful read, so a failed load leaves every value and
    // control unchanged.
    RefreshWindowValues();
  }
  if (AShowMessage) {
    if (ok)
      ShowMessage(1, LanguageText(185), smsInformation);
    else if (found)
      // "Not found" would be wrong for a file that is there but unreadable.
      ShowMessage(7, LanguageText(153) + ": " + path, smsError);
    else
      ShowMessage(7, LanguageText(AFileName == FStartFileName ? 810 : 158), smsError);
  }
  return ok;
}

bool TSettingsObj::LoadStartSettings() {
  bool result = true;
  // In batch mode the start file is skipped unless BatchLoadStartSettingsInBatchMode is set.
  if (!BatchMode || BatchLoadStartSettingsInBatchMode) result = LoadFromFile(FStartFileName, false);
  for (const std::string& param : CommandLineParams()) {
    // Each command-line parameter with the settings extension is loaded in order, so later files
    // override earlier ones, and the result reflects only the last load. With no loads at all, the
    // result is true.
    if (SameFileExt(param, FProgFileExtSettings)) result = LoadFromFile(param, false);
  }
  return result;
}

void TSettingsObj::SaveOnExit() {
  // Writes silently to the start file at the storage location, only when autosave is on and the
  // program is not in batch mode.
  if (FAutoSaveOnExit && !BatchMode) SaveToFile(StorageLocation(), FStartFileName, false);
}

// ==== Panel sizes

bool TSettingsObj::FirstShow() {
  // Queued splitter sizes are applied once the window is shown; the result is always true.
  ApplyPendingPanelSizes();
  return true;
}

bool TSettingsObj::SavePanelSizes(TConfigSaver& ADocument) {
  // While window sizes are not saved, nothing is written, and the result is still true.
  if (!FSaveWindowSize) return true;
  for (const TSettingsControlRec& c : FControls) {
    int32_t value = 0;
    switch (c.ControlType) {
      case sctSplitterPanel:
      case sctCollapsibleSplitterRatio:
        value = c.Control->GetPositionRatioInt();
        // A ratio below 1 is never written, so loading keeps the control as it is.
        if (value >= 1) ADocument.WriteInteger(c.Section, c.Key, value);
        break;
      case sctCollapsiblePanel:
      case sctCollapsibleSplitterSides:
        // A collapsible panel reports its open state and a splitter its open sides; both are
        // compared with the registered default.
        value = c.ControlType == sctCollapsiblePanel ? c.Control->GetOpenAsInteger()
                                                     : c.Control->GetOpenSidesCode();
        if (!SaveNoDefaultValues || value != c.DefaultInt)
          ADocument.WriteInteger(c.Section, c.Key, value);
        break;
      default:
        break;
    }
  }
  return true;
}

bool TSettingsObj::LoadPanelSizes(TConfigSaver& ADocument) {
  // Collapsible panels are applied immediately here, while splitter sizes go through the FPending
  // queue.
  if (!FSaveWindowSize) return true;
  for (TSettingsControlRec& c : FControls) {
    if (c.ControlType != sctCollapsiblePanel) continue;
    int32_t n = 0;
    if (ADocument.TryReadInteger(c.Section, c.Key, n))
      c.Control->SetOpenAsInteger(n);
    else if (LoadDefaultValueIfNoKey)
      c.Control->SetOpenAsInteger(c.DefaultInt);
  }
  return true;
}

int32_t TSettingsObj::AddPendingPanelSize(TSettingsBoundControl* AControl, int32_t AControlType,
                                          int32_t AValue) {
  // The pointer refers to an adapter owned by FControls. The returned index is its position in the
  // queue.
  FPending.push_back({AControl, AControlType, AValue});
  return static_cast<int32_t>(FPending.size()) - 1;
}

void TSettingsObj::ApplyPendingPanelSizes() {
  // While window sizes are not saved, the queue is kept, not cleared.
  if (!FSaveWindowSize || FPending.empty()) return;
  for (const TSettingsBindingRec& p : FPending) {
    if (!p.Control) continue;
    switch (p.ControlType) {
      case sctSplitterPanel:
      case sctCollapsibleSplitterRatio:
        p.Control->SetPositionRatioInt(p.Value);
        break;
      case sctCollapsibleSplitterSides:
        p.Control->SetOpenSidesCode(p.Value);
        break;
      default:
        break;
    }
  }
  // Cleared so that a later FirstShow does not apply the same sizes again.
  FPending.clear();
}

// ==== Profiles

TStrArray TSettingsObj::GetProfileFiles(bool AProgramFolder, bool AUserFolder) const {
  TStrArray files;
  const std::string mask = "*." + FProgFileExtSettings;
  // Any directory error ends that folder's scan silently; the start file and names starting with a
  // dot are never listed.
  auto scan = [&](const std::string& AFolder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(AFolder, ec)) return;
    for (std::filesystem::directory_iterator it(AFolder, ec), end; !ec && it != end;
         it.increment(ec)) {
      const std::string name = it->path().filename().string();
      std::error_code fec;
      if (name.empty() || name[0] == '.' || !it->is_regular_file(fec)) continue;
      if (name == FStartFileName || !MatchesWildcard(name, mask, false)) continue;
      files.push_back(it->path().string());
    }
  };
  if (AUserFolder) scan(GetUserConfigFolder(ProgName));
  if (AProgramFolder) scan(GetProgramFolder());
  // Full paths are sorted by NameLess, so the order of the two scans does not affect the result.
  std::sort(files.begin(), files.end(), NameLess);
  return files;
}

TStrArray TSettingsObj::GetProfiles(bool AProgramFolder, bool AUserFolder) const {
  TStrArray names;
  for (const std::string& path : GetProfileFiles(AProgramFolder, AUserFolder))
    names.push_back(FileNameWithoutExt(BareName(path)));
  // The list is sorted again because stripping folders changes the order; std::unique then merges
  // the duplicates, so the example above gives a single "work".
  std::sort(names.begin(), names.end(), NameLess);
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// ==== Storage and language pages

namespace {
// Profiles live in the settings folder: a name that would leave it is refused.
bool IsSafeProfileName(const std::string& AName) {
  // An explicit length keeps the NUL in the rejected set. "../x" and "a\\b" are refused, while
  // "my.profile" is accepted.
  return !AName.empty() && AName != "." && AName != ".." &&
         AName.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}
}  // namespace

bool TSettingsObj::SaveProfile(const std::string& AName) {
  if (!IsSafeProfileName(AName)) {
    ShowMessage(7, LanguageText(151) + ": \"" + AName + "\"\n\n" + LanguageText(152) + " / \\",
                smsError);
    return false;
  }
  const bool ok = SaveToFile(StorageLocation(), AName + "." + FProgFileExtSettings, true);
  // OnProfilesChange fires even when the write failed.
  if (OnProfilesChange) OnProfilesChange();
  return ok;
}

std::string TSettingsObj::FileDialogCaption() const {
  return ProgName + " " + LanguageText(11);
}

void TSettingsObj::SaveButtonClick(const std::string& AButtonName) {
  // Button names are compared exactly; unknown names do nothing.
  if (AButtonName == "bt_save_save_start") {
    SaveToFile(StorageLocation(), FStartFileName, true);
  } else if (AButtonName == "bt_save_save_profile") {
    if (!FDialogs) return;
    const std::string name = FDialogs->InputText(LanguageText(806), LanguageText(807),
                                                 LanguageText(203), LanguageText(199), "");
    // NoValueMarker marks a cancelled dialog. An empty name is dropped too, and SaveProfile checks
    // the rest.
    if (name != NoValueMarker && !name.empty()) SaveProfile(name);
  } else if (AButtonName == "bt_save_save_file") {
    if (!FDialogs) return;
    const std::string path = FDialogs->SaveFileName(LanguageText(567), LanguageText(11),
                                                    FProgFileExtSettings, FileDialogCaption());
    if (!path.empty() && path != NoValueMarker) SaveToFile(kSettingsLocationPath, path, true);
  }
}

void TSettingsObj::LoadButtonClick(const std::string& AButtonName) {
  if (AButtonName == "bt_save_load_start") {
    LoadFromFile(FStartFileName, true);
  } else if (AButtonName == "bt_save_load_profile") {
    // With no profiles, a message is shown instead of the choice dialog.
    const TStrArray names = GetProfiles(true, true);
    if (names.empty()) {
      ShowMessage(7, LanguageText(810), smsError);
      return;
    }
    if (!FDialogs) return;
    const std::string name =
        FDialogs->InputChoice(LanguageText(808), LanguageText(809), LanguageText(222),
                              LanguageText(199), NoValueMarker, names);
    // ReadSettingsFile receives the full name with the extension, so a profile present in both
    // folders loads the program-folder copy, which is the earlier candidate.
    if (name != NoValueMarker) LoadFromFile(name + "." + FProgFileExtSettings, true);
  } else if (AButtonName == "bt_save_load_file") {
    if (!FDialogs) return;
    const std::string path =
        FDialogs->OpenFileName(LanguageText(568), FProgFileExtSettings, FileDialogCaption());
    if (!path.empty() && path != NoValueMarker) LoadFromFile(path, true);
  }
}

void TSettingsObj::DeleteSettings() {
  // Deleting the user folder removes the profiles stored there, so listeners are told only on
  // success.
  if (DeleteUserConfigFolder(ProgName)) {
    ShowMessage(1, LanguageText(181), smsInformation);
    if (OnProfilesChange) OnProfilesChange();
  } else {
    ShowMessage(7, LanguageText(182), smsError);
  }
}

void TSettingsObj::WriteLanguageFile() {
  // One line holding the language code in lower case: a code "XY" gives "lang=xy". The folder
  // follows FSaveToAppDir alone.
  const std::string line = "lang=" + ASCIILowerCase(LanguageCode(FLanguage)) + "\n";
  const bool ok = FSaveToAppDir ? SaveProgramFolderFile("lang.cfg", line)
                                : SaveUserConfigFile(ProgName, "lang.cfg", line);
  if (ok)
    ShowMessage(1, LanguageText(184), smsInformation);
  else
    ShowMessage(7, LanguageText(157), smsError);
}
