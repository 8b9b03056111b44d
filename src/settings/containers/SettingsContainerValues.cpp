/*
 * Keeps the tab and row records of a settings container and moves their values between the
 * controls, the change events and an INI document. Tabs and rows are declared first: a row joins
 * the last declared tab, a member joins its owner row, and a tab joins the last group head.
 * Control changes come in through RowValueChanged and go out through OnCustomTabValueChange or
 * OnStandardTabValueChange. Loading and resetting fill the records inside a TLoadingScope, so the
 * control signals raised meanwhile are ignored. ApplyValues then pushes the records to the
 * controls through the ApplyRow hook, but only once SetBuilt has been called.
 */
#include "settings/containers/SettingsContainerValues.h"

#include <algorithm>

#include "foundation/KelmDocINI.h"
#include "foundation/KelmTextFiles.h"

double ScaleFactorForDpi(bool AScale, int32_t ADpi) {
  // A reported 0 counts as unknown and gives no scaling; 144 with scaling on gives 1.5.
  if (!AScale || ADpi == 96 || ADpi == 0) return 1.0;
  return ADpi / 96.0;
}

int32_t WheelScrollPosition(int32_t ACurrent, int32_t AWheelDelta) {
  // Example: position 100 and delta 120 give 88; a delta of 5 gives 100, because 5 / 10 truncates
  // to 0.
  return ACurrent - AWheelDelta / 10;
}

std::string GroupHeadCaption(const std::string& ACaption, int32_t ACount, bool AShowCount) {
  // Example: "Fonts (3)" has its parenthesis at 6, so the base is the first 5 characters, "Fonts";
  // a count of 4 then gives "Fonts (4)". A parenthesis at 0 gives an empty base.
  const size_t open = ACaption.find('(');
  // The base ends two characters before the parenthesis, whatever they are.
  const std::string base =
      open == std::string::npos ? ACaption : ACaption.substr(0, open >= 1 ? open - 1 : 0);
  if (ACount > 0 && AShowCount) return base + " (" + std::to_string(ACount) + ")";
  return base;
}

bool IsWholeNumberText(const std::string& AText, int32_t& AValue) {
  return TryStrToInt(Trim(AText), AValue);
}

int32_t TypedValueInt(const TSettingsContainerControl& ARow, const std::string& AText) {
  int32_t number = 0;
  return IsWholeNumberText(AText, number) ? number : ARow.DefaultInt;
}

void TSettingsContainerValues::SetShowNumberOfCheckedTabs(bool AValue) {
  // Skips the caption pass when the setting is unchanged.
  if (FShowNumberOfCheckedTabs == AValue) return;
  FShowNumberOfCheckedTabs = AValue;
  UpdateGroupCaptions();
}

int32_t TSettingsContainerValues::TabActiveCount() const {
  return static_cast<int32_t>(std::count_if(FTabs.begin(), FTabs.end(), [](const auto& ATab) {
    // Only check-box tabs count; Default and Header tabs start active but are never counted.
    return ATab.Active && ATab.TabType == scTabTypeCheckBox;
  }));
}

// ---- Declaring

int32_t TSettingsContainerValues::AddTab(const std::string& ACaption, const std::string& ASection,
                                         TSettingsContainerStandardTabType AStandard,
                                         int32_t ACaptionTextID) {
  return AddTab(ACaption, ASection, DefaultTabType, DefaultTabOpen, AStandard, ACaptionTextID);
}

int32_t TSettingsContainerValues::AddTab(const std::string& ACaption, const std::string& ASection,
                                         TSettingsContainerTabType AType, bool AOpen,
                                         TSettingsContainerStandardTabType AStandard,
                                         int32_t ACaptionTextID) {
  TSettingsContainerTabRec tab;
  tab.Caption = ACaption;
  tab.CaptionTextID = ACaptionTextID;
  tab.Section = ASection;
  tab.TabType = AType;
  tab.StandardType = AStandard;
  tab.Open = tab.DefaultOpen = AOpen;
  // A tab without a check box counts as switched on.
  tab.Active = tab.DefaultActive = AType == scTabTypeDefault || AType == scTabTypeHeader;
  // Ties the tab to the most recent group head; tabs declared before any head get -1.
  tab.GroupHead = FCurrentGroupHead;
  FTabs.push_back(tab);
  // The new tab is last, so its index is the count minus one.
  return TabCount() - 1;
}

int32_t TSettingsContainerValues::AddGroupHead(const std::string& ACaption,
                                               const std::string& ASection,
                                               int32_t ACaptionTextID) {
  const int32_t index =
      AddTab(ACaption, ASection, scTabTypeHeader, false, scStandardTabNone, ACaptionTextID);
  FTabs[index].GroupRole = 1;
  FTabs[index].GroupHead = index;
  FCurrentGroupHead = index;
  return index;
}

int32_t TSettingsContainerValues::AddRow(uint32_t AKind, const std::string& AKey,
                                         const std::string& ADefault, const std::string& ACaption,
                                         int32_t ACaptionTextID) {
  TSettingsContainerControl row;
  // Before any tab exists, the row still gets tab 0.
  row.TabIndex = std::max(TabCount() - 1, 0);
  row.Used = true;
  row.Kind = AKind;
  row.Key = AKey;
  row.Persistent = !AKey.empty();
  row.Value = row.DefaultValue = ADefault;
  row.Caption = ACaption;
  row.CaptionTextID = ACaptionTextID;
  // For a radio group with a named default the members don't exist yet, so this yields the old
  // DefaultInt (0); AddMember fixes it later.
  row.ValueInt = row.DefaultInt = LoadedValueInt(row, ADefault);
  FRows.push_back(row);
  return RowCount() - 1;
}

int32_t TSettingsContainerValues::AddMember(int32_t AOwner, const std::string& AItemName,
                                            const std::string& ACaption, int32_t AItemID,
                                            int32_t ACaptionTextID) {
  if (!IsValidRow(AOwner)) return -1;
  const uint32_t ownerKind = FRows[AOwner].Kind;
  // The kind is picked before the owner is checked; owners of other kinds are rejected just below.
  const uint32_t kind = ownerKind == sckRadioGroup ? sckRadioGroupMember
                        : ownerKind == sckListView ? sckListViewColumn
                                                   : sckListBoxItem;
  if (ownerKind != sckRadioGroup && ownerKind != sckListView && ownerKind != sckListBox &&
      ownerKind != sckListBoxAlike)
    return -1;
  TSettingsContainerControl row;
  row.TabIndex = FRows[AOwner].TabIndex;
  row.Used = true;
  row.Kind = kind;
  row.LinkIndex = AOwner;
  row.ItemID = AItemID;
  row.ItemName = AItemName;
  row.Caption = ACaption;
  row.CaptionTextID = ACaptionTextID;
  // The member copies its owner's tab and ParentKind; LinkIndex lets a member's change be reported
  // as the group's.
  row.ParentKind = FRows[AOwner].ParentKind;
  FRows.push_back(row);
  const int32_t index = RowCount() - 1;
  TSettingsContainerControl& owner = FRows[AOwner];
  owner.Members.push_back(index);
  if (kind == sckRadioGroupMember) {
    // The group's default names its member: its number follows once the member exists.
    if (Trim(owner.DefaultValue) == AItemName) {
      int32_t n = 0;
      if (!IsWholeNumberText(owner.DefaultValue, n)) owner.DefaultInt = owner.ValueInt = AItemID;
    }
  } else if (kind == sckListBoxItem) {
    // Each list-box item is appended to the default order, and Options is reset to it, so the
    // initial order is the declaration order.
    owner.DefaultOptions.push_back(index);
    owner.Options = owner.DefaultOptions;
  }
  return index;
}

int32_t TSettingsContainerValues::AddListData(
    const TSettingsContainerListInitializationData& AItems) {
  FListData.push_back(AItems);
  return static_cast<int32_t>(FListData.size()) - 1;
}

int32_t TSettingsContainerValues::AddColumnDefinition(int32_t AKind, int32_t ATextID) {
  FColumnDefinitions.push_back({AKind, ATextID});
  return static_cast<int32_t>(FColumnDefinitions.size()) - 1;
}

TSettingsContainerTabRec* TSettingsContainerValues::Tab(int32_t ATabID) {
  return IsValidTab(ATabID) ? &FTabs[ATabID] : nullptr;
}

TSettingsContainerControl* TSettingsContainerValues::Row(int32_t AControlID) {
  // Unlike IsValidRow, this does not check Used.
  return AControlID >= 0 && AControlID < RowCount() ? &FRows[AControlID] : nullptr;
}

// ---- Values

int32_t TSettingsContainerValues::LoadedValueInt(const TSettingsContainerControl& ARow,
                                                 const std::string& AText) const {
  int32_t number = 0;
  // A whole number wins for every kind; only other texts are mapped by kind.
  if (IsWholeNumberText(AText, number)) return number;
  const std::string text = Trim(AText);
  switch (ARow.Kind) {
    case sckRadioGroup:
      for (int32_t m : ARow.Members)
        if (m >= 0 && m < RowCount() && FRows[m].ItemName == text) return FRows[m].ItemID;
      return ARow.DefaultInt;
    case sckAlignmentComboBox:
      // Any text other than "right" or "center" maps to 0.
      return text == "right" ? 1 : text == "center" ? 2 : 0;
    case sckSizeTypeComboBox:
      return StrToSizeType(text, sizeTypeBestUnit);
    case sckCodePageComboBox:
      return StrToCodePage(text);
    case sckLineBreakComboBox:
      return StrToLineBreak(text);
    default:
      return 0;
  }
}

void TSettingsContainerValues::RowValueChanged(int32_t AControlID, const std::string& ANewText,
                                               int32_t ANewInt, double ANewDouble) {
  // Signals raised while values are loaded or applied are dropped, so loading never fires change
  // events.
  if (FLoading || !IsValidRow(AControlID)) return;
  TSettingsContainerControl& row = FRows[AControlID];
  // Changed is set even when the control reports no value.
  row.Changed = true;
  if (ANewText == NoValueMarker) return;
  row.Value = ANewText;
  row.ValueInt = ANewInt;
  std::string text = ANewText;
  int32_t number = ANewInt;
  int32_t reported = AControlID;
  // A checked radio member stores its name and ID in the group and reports the group's index
  // instead of its own.
  if (row.Kind == sckRadioGroupMember) {
    text = row.ItemName;
    number = row.ItemID;
    if (!IsValidRow(row.LinkIndex)) return;
    TSettingsContainerControl& group = FRows[row.LinkIndex];
    group.Value = text;
    group.ValueInt = number;
    reported = row.LinkIndex;
  }
  if (!IsValidTab(row.TabIndex)) return;
  const TSettingsContainerTabRec& tab = FTabs[row.TabIndex];
  // With the option on, an inactive tab stays silent unless it has ReportWhileInactive set.
  if (ExecuteValueChangeOnlyIfTabActive && !tab.Active && !tab.ReportWhileInactive) return;
  // Custom tabs report the row and its value; standard tabs report only the tab and its type.
  if (tab.StandardType == scStandardTabNone) {
    if (OnCustomTabValueChange) OnCustomTabValueChange(reported, text, number, ANewDouble);
  } else if (OnStandardTabValueChange) {
    OnStandardTabValueChange(row.TabIndex, tab.StandardType);
  }
}

void TSettingsContainerValues::RowRearranged(int32_t AControlID, const TIntArray& AOrder) {
  if (!IsValidRow(AControlID)) return;
  FRows[AControlID].Options = AOrder;
  // Unlike RowValueChanged, this ignores Loading and the tab's active state, and it reports an
  // empty value.
  if (OnCustomTabValueChange) OnCustomTabValueChange(AControlID, std::string(), 0, 0.0);
}

std::string TSettingsContainerValues::LongTextCaption(int32_t AControlID) const {
  if (!IsValidRow(AControlID)) return std::string();
  const TSettingsContainerControl& row = FRows[AControlID];
  // Without the text hook the row's own caption is shown, with no tab prefix.
  if (!GetText) return row.Caption;
  std::string rowCaption;
  if (row.CaptionTextID >= 0) {
    rowCaption = GetText(row.CaptionTextID);
  } else if (row.ParentKind == 1 && AControlID > 0 && FRows[AControlID - 1].Kind == sckCheckPanel &&
             FRows[AControlID - 1].CaptionTextID >= 0) {
    rowCaption = GetText(FRows[AControlID - 1].CaptionTextID);
  }
  if (IsValidTab(row.TabIndex) && FTabs[row.TabIndex].CaptionTextID >= 0) {
    const std::string tab = GetText(FTabs[row.TabIndex].CaptionTextID);
    // Example: tab "Export" and row "Header" give "Export - Header"; without a row caption, only
    // "Export".
    return rowCaption.empty() ? tab : tab + " - " + rowCaption;
  }
  return rowCaption;
}

void TSettingsContainerValues::MemoEnlargeRequested(int32_t AControlID,
                                                    const std::string& AFontName,
                                                    int32_t AFontSize) {
  if (!IsValidRow(AControlID) || !EditLongText) return;
  // The current Value is handed out; the dialog's answer comes back through SetLongText, which
  // then refreshes the control.
  EditLongText(AControlID, LongTextCaption(AControlID), FRows[AControlID].Value, AFontName,
               AFontSize);
}

void TSettingsContainerValues::SetLongText(int32_t AControlID, const std::string& AText) {
  if (!IsValidRow(AControlID)) return;
  FRows[AControlID].Value = AText;
  ShowLongText(AControlID);
}

std::string TSettingsContainerValues::OrderText(int32_t AControlID) const {
  if (!IsValidRow(AControlID)) return std::string();
  std::string out;
  bool first = true;
  for (int32_t m : FRows[AControlID].Options) {
    // A bare index without a member has no name to store.
    if (m < 0 || m >= RowCount()) continue;
    if (!first) out += '|';
    out += FRows[m].ItemName;
    first = false;
  }
  return out;
}

TIntArray TSettingsContainerValues::ReadOrderText(int32_t AControlID,
                                                  const std::string& AText) const {
  if (!IsValidRow(AControlID)) return {};
  const TSettingsContainerControl& row = FRows[AControlID];
  // Bars at both ends let each name match only as a whole piece. Example: members 3 "a" and 5 "b"
  // with text "b|a" turn "|b|a|" into "|5|3|", which yields the order [5, 3].
  std::string s = "|" + AText + "|";
  for (int32_t m : row.Members) {
    if (m < 0 || m >= RowCount()) continue;
    const std::string name = "|" + FRows[m].ItemName + "|";
    const size_t at = s.find(name);
    // Only the first occurrence of a name is replaced.
    if (at != std::string::npos) s.replace(at, name.size(), "|" + std::to_string(m) + "|");
  }
  TStrArray pieces;
  SplitText(pieces, "|", s);
  TIntArray order;
  for (const std::string& piece : pieces) {
    int32_t n = 0;
    // Repeated indices are kept once.
    if (TryStrToInt(piece, n) && std::find(order.begin(), order.end(), n) == order.end())
      order.push_back(n);
  }
  // A short order is completed with the missing members in declaration order.
  if (order.size() != row.DefaultOptions.size()) {
    for (int32_t m : row.Members)
      if (std::find(order.begin(), order.end(), m) == order.end()) order.push_back(m);
  }
  if (order.size() != row.DefaultOptions.size()) return row.DefaultOptions;
  return order;
}

// ---- Persistence

void TSettingsContainerValues::SaveToINI(TDocINI& AINI, bool ASaveNoDefaultValues) {
  // Pending action-list data is moved into the records before anything is written.
  StorePendingActionLists();
  for (int32_t t = 0; t < TabCount(); ++t) {
    const TSettingsContainerTabRec& tab = FTabs[t];
    if (tab.Section.empty()) continue;
    // When defaults are skipped, only true values of active and open are written; label tabs never
    // write active.
    if (tab.TabType != scTabTypeLabel && (tab.Active || !ASaveNoDefaultValues))
      AINI.WriteBool(tab.Section, "active", tab.Active);
    if (tab.Open || !ASaveNoDefaultValues) AINI.WriteBool(tab.Section, "open", tab.Open);
    for (int32_t i = 0; i < RowCount(); ++i) {
      const TSettingsContainerControl& row = FRows[i];
      if (row.TabIndex != t || !row.Used || !row.Persistent || row.Key.empty()) continue;
      // List boxes store their member order as names; other rows store their Value.
      const bool ordered = row.Kind == sckListBox || row.Kind == sckListBoxAlike;
      const std::string text = ordered ? OrderText(i) : row.Value;
      if (!(ASaveNoDefaultValues && text == row.DefaultValue))
        AINI.WriteString(tab.Section, row.Key, text);
      if (row.Kind == sckActionList) SaveActionListRow(i, AINI, tab.Section, ASaveNoDefaultValues);
    }
  }
}

void TSettingsContainerValues::LoadFromINI(TDocINI& AINI, bool ALoadDefaultIfNoKey,
                                           bool AFirstLoad) {
  {
    // The scope ends before ApplyValues, so UpdateGroupCaptions runs with Loading cleared again.
    TLoadingScope loading(*this);
    (void)AFirstLoad;  // stored heights are read in one unit, first load or not
    for (int32_t t = 0; t < TabCount(); ++t) {
      const std::string section = FTabs[t].Section;
      if (section.empty()) continue;
      bool openDefault = false;
      if (ALoadDefaultIfNoKey) {
        // A missing active key counts as false, not as DefaultActive; label tabs are always
        // active.
        SetTabActive(t, FTabs[t].TabType == scTabTypeLabel ||
                            AINI.ReadBool(section, "active", false));
      } else {
        // A missing key keeps the tab's current state.
        SetTabActive(t, AINI.ReadBool(section, "active", FTabs[t].Active) ||
                            FTabs[t].TabType == scTabTypeLabel);
        openDefault = FTabs[t].Open;
      }
      SetTabOpen(t, AINI.ReadBool(section, "open", openDefault));
      for (int32_t i = 0; i < RowCount(); ++i) {
        TSettingsContainerControl& row = FRows[i];
        if (row.TabIndex != t || !row.Used || !row.Persistent || row.Key.empty()) continue;
        // The action list's own keys are read before its main key, and even when that key is
        // missing.
        if (row.Kind == sckActionList) LoadActionListRow(i, AINI, section, ALoadDefaultIfNoKey);
        std::string text;
        if (!AINI.TryReadString(section, row.Key, text)) {
          // Without defaults, a missing key leaves the row as it was.
          if (!ALoadDefaultIfNoKey) continue;
          text = row.DefaultValue;
        }
        row.Value = text;
        row.Changed = true;
        int32_t number = 0;
        // Checked in this order: a whole number, then a list order, then a mapping by row kind.
        if (IsWholeNumberText(text, number)) {
          row.ValueInt = number;
        } else if (row.Kind == sckListBox || row.Kind == sckListBoxAlike) {
          row.Options = ReadOrderText(i, text);
        } else {
          row.ValueInt = LoadedValueInt(row, text);
        }
      }
    }
  }
  ApplyValues();
}

void TSettingsContainerValues::ResetToDefaults() {
  {
    TLoadingScope loading(*this);
    for (int32_t t = 0; t < TabCount(); ++t) {
      // SetTabActive and SetTabOpen call the widget hooks while Loading is held.
      SetTabActive(t, FTabs[t].DefaultActive);
      SetTabOpen(t, FTabs[t].DefaultOpen);
    }
    for (TSettingsContainerControl& row : FRows) {
      if (!row.Used) continue;
      row.Value = row.DefaultValue;
      row.ValueInt = row.DefaultInt;
      row.Options = row.DefaultOptions;
      // Reset values count as unchanged, unlike loaded ones.
      row.Changed = false;
    }
  }
  ApplyValues();
}

void TSettingsContainerValues::ApplyValues() {
  // Before building there are no controls, so the records alone hold the values.
  if (!FBuilt) return;
  {
    TLoadingScope loading(*this);
    for (int32_t i = 0; i < RowCount(); ++i)
      if (FRows[i].Used) ApplyRow(i);
  }
  // Runs after the scope has ended, because caption updates are skipped while Loading is set.
  UpdateGroupCaptions();
}

// ---- Tabs

void TSettingsContainerValues::SetTabOpen(int32_t ATabID, bool AOpen) {
  if (!IsValidTab(ATabID)) return;
  FTabs[ATabID].Open = AOpen;
  TabOpenChanged(ATabID);
}

void TSettingsContainerValues::SetTabActive(int32_t ATabID, bool AActive) {
  if (!IsValidTab(ATabID)) return;
  FTabs[ATabID].Active = AActive;
  TabActiveChanged(ATabID);
}

void TSettingsContainerValues::SetTabCaption(int32_t ATabID, const std::string& AText) {
  if (!IsValidTab(ATabID)) return;
  FTabs[ATabID].Caption = AText;
  TabCaptionChanged(ATabID);
}

void TSettingsContainerValues::OpenActiveGroups() {
  for (int32_t h = 0; h < TabCount(); ++h) {
    if (FTabs[h].GroupRole != 1) continue;
    // A head is opened only when one of its own active check-box tabs points to it; other tabs are
    // left as they are.
    const bool counts = std::any_of(FTabs.begin(), FTabs.end(), [h](const auto& ATab) {
      return ATab.Active && ATab.TabType == scTabTypeCheckBox && ATab.GroupHead == h;
    });
    if (counts) SetTabOpen(h, true);
  }
}

void TSettingsContainerValues::CloseAllTabs() {
  for (int32_t t = 0; t < TabCount(); ++t) SetTabOpen(t, false);
}

bool TSettingsContainerValues::AnyTabOpen() const {
  return std::any_of(FTabs.begin(), FTabs.end(), [](const auto& ATab) { return ATab.Open; });
}

bool TSettingsContainerValues::ToggleTabsFromMenu() {
  if (!AnyTabOpen()) {
    OpenActiveGroups();
    return true;
  }
  CloseAllTabs();
  return false;
}

void TSettingsContainerValues::UpdateGroupCaptions() {
  // Skipped before building and during loading; ApplyValues calls it afterwards.
  if (!FBuilt || FLoading) return;
  int32_t head = -1;
  int32_t count = 0;
  // Closes the current group; tabs before the first head have no head and are ignored.
  auto finish = [&] {
    if (head < 0) return;
    const std::string caption =
        GroupHeadCaption(FTabs[head].Caption, count, FShowNumberOfCheckedTabs);
    // SetTabCaption is called only when the text changes. The stored caption then includes the
    // count, which the next pass cuts off again.
    if (caption != FTabs[head].Caption) SetTabCaption(head, caption);
  };
  for (int32_t t = 0; t < TabCount(); ++t) {
    // Groups follow the order of the tabs, not their GroupHead fields. Example: a head "Fonts (1)"
    // followed by two active check-box tabs becomes "Fonts (2)".
    if (FTabs[t].GroupRole == 1) {
      finish();
      head = t;
      count = 0;
    } else if (FTabs[t].Active && FTabs[t].TabType == scTabTypeCheckBox) {
      ++count;
    }
  }
  finish();
}
