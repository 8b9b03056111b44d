// The records of a settings container and everything done with their values:
// change reports, saving, loading, resetting, order texts and group captions.
// Plain code over the records; the widget side reads and writes its controls
// through the virtual hooks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/KelmBasic.h"

class QWidget;
class TDocINI;

enum TSettingsContainerTabType : int32_t {
  scTabTypeDefault = 0,
  scTabTypeLabel = 1,
  scTabTypeCheckBox = 2,
  scTabTypeHeader = 3,
};

enum TSettingsContainerStandardTabType : int32_t {
  scStandardTabNone = 0,
  scStandardTabReplacement = 1,
  scStandardTabMultiReplacements = 2,
  scStandardTabTextEncoding = 3,
  scStandardTabLineBreaks = 4,
  scStandardTabWriting = 5,
};

// Row kinds; the number is what a row record stores.
enum TSettingsContainerKind : uint32_t {
  sckLabel = 0,
  sckLabelAlike = 1,
  sckColumnLabel = 2,
  sckHTMLText = 3,
  sckCheckPanel = 4,
  sckCollapsiblePanel = 5,
  sckEdit = 6,
  sckEditCaption = 7,
  sckEditBesideLabel = 8,
  sckEditMultiLabel = 9,
  sckButton = 10,
  sckMemo = 11,
  sckMemoCaption = 12,
  sckCheckBox = 13,
  sckRadioButton = 14,
  sckRadioGroup = 15,
  sckRadioGroupMember = 16,
  sckIDComboBox = 17,
  sckIDComboBoxCaption = 18,
  sckComboBox = 19,
  sckNumberComboBox = 20,
  sckNumberComboBoxCaption = 21,
  sckFileFormatComboBox = 22,
  sckFileFormatComboBoxCaption = 23,
  sckAlignmentComboBox = 24,
  sckSizeTypeComboBox = 25,
  sckCodePageComboBox = 26,
  sckLineBreakComboBox = 27,
  sckAdvancedLineBreakComboBox = 28,
  sckCSVParamComboBox = 29,
  sckDateTimeEdit = 30,
  sckDateTimeEditCaption = 31,
  sckEditWithButton = 32,
  sckListView = 33,
  sckListViewColumn = 34,  // member of a list view: builds nothing
  sckListToolbar = 35,
  sckListBox = 36,
  sckListBoxAlike = 37,
  sckListBoxItem = 38,  // member of a list box: builds nothing
  sckActionList = 39,
  sckKindCount = 40,
};

struct TSettingsContainerTabRec {
  std::string Caption;
  int32_t CaptionTextID = -1;
  std::string Section;  // empty: neither saved nor loaded
  bool Open = false;
  bool Active = false;
  TSettingsContainerTabType TabType = scTabTypeCheckBox;
  int32_t GroupRole = 0;  // 1: heads the tabs after it
  TSettingsContainerStandardTabType StandardType = scStandardTabNone;
  int32_t GroupHead = -1;
  bool DefaultActive = false;
  bool DefaultOpen = false;
  bool ReportWhileInactive = false;
};

struct TSettingsContainerControl {
  int32_t TabIndex = 0;
  bool Used = false;
  int32_t LinkIndex = -1;
  int32_t ItemID = 0;
  std::string ItemName;
  uint32_t Kind = 0;
  std::string Key;
  int32_t ValueInt = 0;
  int32_t DefaultInt = 0;
  std::string Value;
  std::string DefaultValue;
  int32_t DefaultTextID = -1;
  TIntArray Options;
  TIntArray DefaultOptions;
  int32_t ListDataIndex = -1;
  bool Persistent = false;
  bool AllowEditing = false;
  std::string Caption;
  int32_t CaptionTextID = -1;
  int32_t Variant = 0;
  TIntArray Members;
  QWidget* Control = nullptr;
  QWidget* CaptionLabel = nullptr;
  bool Changed = false;
  bool Separator = false;
  int32_t ParentKind = 0;
};
using TSettingsContainerControls = std::vector<TSettingsContainerControl>;

struct TSettingsContainerListInitializationDataRec {
  int32_t IntID = 0;
  std::string StrID;
  int32_t TextID = -1;  // -1: the Caption is shown
  std::string Caption;
};
using TSettingsContainerListInitializationData =
    std::vector<TSettingsContainerListInitializationDataRec>;

struct TSettingsContainerVirtualListViewColumnDefinition {
  int32_t Kind = 0;  // 0 one-line text, 2 yes/no, others multi-line text
  int32_t TextID = -1;
};

using TSettingsContainerCustomTabValueChangeNotification = std::function<void(
    int32_t AControlID, const std::string& ANewValue, int32_t ANewValueInt, double ANewValueDouble)>;
using TSettingsContainerStandardTabValueChangeNotification =
    std::function<void(int32_t ATabID, TSettingsContainerStandardTabType ATabType)>;

// 1.0, or ADpi / 96 when AScale is set and the screen reports another value than 96 or 0.
double ScaleFactorForDpi(bool AScale, int32_t ADpi);
// The scroll position after a wheel turn: a positive delta scrolls up, a tenth
// of the delta, rounded towards zero.
int32_t WheelScrollPosition(int32_t ACurrent, int32_t AWheelDelta);
// The group head's caption: the text before " (" (cut two characters before the
// first "("), with " (count)" when the count is above 0 and shown.
std::string GroupHeadCaption(const std::string& ACaption, int32_t ACount, bool AShowCount);
// A 32-bit signed whole number after trimming.
bool IsWholeNumberText(const std::string& AText, int32_t& AValue);
// The number of a typed text (edits and memos): its whole number, else DefaultInt.
int32_t TypedValueInt(const TSettingsContainerControl& ARow, const std::string& AText);

class TSettingsContainerValues {
 public:
  TSettingsContainerValues() = default;
  virtual ~TSettingsContainerValues() = default;
  TSettingsContainerValues(const TSettingsContainerValues&) = delete;
  TSettingsContainerValues& operator=(const TSettingsContainerValues&) = delete;

  // ---- Properties
  TSettingsContainerTabType DefaultTabType = scTabTypeCheckBox;
  bool DefaultTabOpen = false;
  bool ShowOptionButtons = true;
  bool OpenWithCheckBox = true;
  bool ExecuteValueChangeOnlyIfTabActive = true;
  bool ShowNumberOfCheckedTabs() const { return FShowNumberOfCheckedTabs; }
  void SetShowNumberOfCheckedTabs(bool AValue);
  int32_t TabActiveCount() const;
  int32_t TabCount() const { return static_cast<int32_t>(FTabs.size()); }
  int32_t RowCount() const { return static_cast<int32_t>(FRows.size()); }

  TSettingsContainerCustomTabValueChangeNotification OnCustomTabValueChange;
  TSettingsContainerStandardTabValueChangeNotification OnStandardTabValueChange;

  // ---- Hooks the language-aware container fills
  std::function<std::string(int32_t ATextID)> GetText;
  std::function<void(int32_t AControlID)> ItemsFilled;
  std::function<void(int32_t AControlID, const std::string& ACaption, const std::string& AText,
                     const std::string& AFontName, int32_t AFontSize)>
      EditLongText;
  std::function<bool(int32_t AControlID, int32_t AKind, const std::string& AName)>
      ActionListEvent;

  // ---- Declaring (before building). Each returns the index that every event
  // names; Value and ValueInt start at the defaults.
  int32_t AddTab(const std::string& ACaption, const std::string& ASection,
                 TSettingsContainerStandardTabType AStandard = scStandardTabNone,
                 int32_t ACaptionTextID = -1);
  // Uses DefaultTabType and DefaultTabOpen; Default and Header tabs start active.
  int32_t AddTab(const std::string& ACaption, const std::string& ASection,
                 TSettingsContainerTabType AType, bool AOpen,
                 TSettingsContainerStandardTabType AStandard = scStandardTabNone,
                 int32_t ACaptionTextID = -1);
  // A tab that heads the tabs declared after it until the next head.
  int32_t AddGroupHead(const std::string& ACaption, const std::string& ASection,
                       int32_t ACaptionTextID = -1);
  // A row in the last declared tab; a key makes it persistent.
  int32_t AddRow(uint32_t AKind, const std::string& AKey, const std::string& ADefault,
                 const std::string& ACaption = "", int32_t ACaptionTextID = -1);
  // A member of a radio group (kind 16) or of a list view or list box (kinds 34
  // and 38 under rows of kinds 33, 36 and 37).
  int32_t AddMember(int32_t AOwner, const std::string& AItemName, const std::string& ACaption,
                    int32_t AItemID = 0, int32_t ACaptionTextID = -1);
  int32_t AddListData(const TSettingsContainerListInitializationData& AItems);
  int32_t AddColumnDefinition(int32_t AKind, int32_t ATextID);

  const std::vector<TSettingsContainerTabRec>& Tabs() const { return FTabs; }
  TSettingsContainerTabRec* Tab(int32_t ATabID);
  const TSettingsContainerControls& Rows() const { return FRows; }
  // Nil for an index outside the rows.
  TSettingsContainerControl* Row(int32_t AControlID);
  const std::vector<TSettingsContainerListInitializationData>& ListData() const {
    return FListData;
  }
  const std::vector<TSettingsContainerVirtualListViewColumnDefinition>& ColumnDefinitions()
      const {
    return FColumnDefinitions;
  }
  bool Built() const { return FBuilt; }
  bool Loading() const { return FLoading; }

  // ---- Values
  // A control of the row reported ANewText and ANewInt (NoValueMarker: it has no
  // value, or it is a radio button being unchecked): stores them and fires the
  // tab's event unless the tab is inactive and silent.
  void RowValueChanged(int32_t AControlID, const std::string& ANewText, int32_t ANewInt,
                       double ANewDouble);
  // A list box (kinds 36, 37) shows its items in a new order of member indices.
  void RowRearranged(int32_t AControlID, const TIntArray& AOrder);
  // The enlarge button of a memo row: hands the row to the EditLongText hook.
  void MemoEnlargeRequested(int32_t AControlID, const std::string& AFontName, int32_t AFontSize);
  // The memo dialog's answer.
  void SetLongText(int32_t AControlID, const std::string& AText);
  // The caption the memo dialog shows for a memo row.
  std::string LongTextCaption(int32_t AControlID) const;

  // The member names of a list row in the order of its Options, joined by "|".
  std::string OrderText(int32_t AControlID) const;
  // Member indices read from an order text (names or indices), completed in
  // Members order; DefaultOptions when the lengths still differ.
  TIntArray ReadOrderText(int32_t AControlID, const std::string& AText) const;

  // ---- Persistence
  void SaveToINI(TDocINI& AINI, bool ASaveNoDefaultValues);
  void LoadFromINI(TDocINI& AINI, bool ALoadDefaultIfNoKey, bool AFirstLoad);
  virtual void ResetToDefaults();
  // Puts every row's values into its control (only once built).
  void ApplyValues();
  double GetScaleFactor(bool AScale) const { return ScaleFactorForDpi(AScale, ScreenDpi()); }

  // ---- Tabs
  void SetTabOpen(int32_t ATabID, bool AOpen);
  void SetTabActive(int32_t ATabID, bool AActive);
  void SetTabCaption(int32_t ATabID, const std::string& AText);
  void OpenActiveGroups();
  void CloseAllTabs();
  bool AnyTabOpen() const;
  // The menu item's action: opens the active groups when no tab is open, else
  // closes every tab. Returns whether the item is checked afterwards.
  bool ToggleTabsFromMenu();
  void UpdateGroupCaptions();

 protected:
  // The widget side: called after the record changed.
  virtual void TabOpenChanged(int32_t /*ATabID*/) {}
  virtual void TabActiveChanged(int32_t /*ATabID*/) {}
  virtual void TabCaptionChanged(int32_t /*ATabID*/) {}
  // Puts one row's values into its control; Loading is set meanwhile.
  virtual void ApplyRow(int32_t /*AControlID*/) {}
  virtual void ShowLongText(int32_t /*AControlID*/) {}
  virtual int32_t ScreenDpi() const { return 96; }
  // Action-list rows keep extra keys of their own.
  virtual void SaveActionListRow(int32_t /*AControlID*/, TDocINI& /*AINI*/,
                                 const std::string& /*ASection*/, bool /*ASaveNoDefaultValues*/) {}
  virtual void LoadActionListRow(int32_t /*AControlID*/, TDocINI& /*AINI*/,
                                 const std::string& /*ASection*/, bool /*ALoadDefaultIfNoKey*/) {}
  virtual void StorePendingActionLists() {}

  void SetBuilt() { FBuilt = true; }
  // Loading is held while controls are written, so their signals change nothing.
  class TLoadingScope {
   public:
    explicit TLoadingScope(TSettingsContainerValues& AOwner)
        : FOwner(AOwner), FWas(AOwner.FLoading) {
      FOwner.FLoading = true;
    }
    ~TLoadingScope() { FOwner.FLoading = FWas; }
    TLoadingScope(const TLoadingScope&) = delete;
    TLoadingScope& operator=(const TLoadingScope&) = delete;

   private:
    TSettingsContainerValues& FOwner;
    bool FWas;
  };
  bool IsValidRow(int32_t AControlID) const {
    return AControlID >= 0 && AControlID < RowCount() && FRows[AControlID].Used;
  }
  bool IsValidTab(int32_t ATabID) const { return ATabID >= 0 && ATabID < TabCount(); }
  // The number a loaded text gives for the row's kind.
  int32_t LoadedValueInt(const TSettingsContainerControl& ARow, const std::string& AText) const;

 private:
  std::vector<TSettingsContainerTabRec> FTabs;
  TSettingsContainerControls FRows;
  std::vector<TSettingsContainerListInitializationData> FListData;
  std::vector<TSettingsContainerVirtualListViewColumnDefinition> FColumnDefinitions;
  bool FBuilt = false;
  bool FLoading = false;
  bool FShowNumberOfCheckedTabs = true;
  int32_t FCurrentGroupHead = -1;
};
