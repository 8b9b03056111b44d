// A program's options as a scrollable stack of collapsible tabs of typed rows.
// The values live in the records (SettingsContainerValues); this class builds
// the controls once and moves values between them and the records.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/ColorTextUtils.h"
#include "settings/KelmSettingsObject.h"
#include "settings/actionlists/KelmActionListObjetcs.h"
#include "settings/containers/SettingsContainerValues.h"

class QAction;
class QButtonGroup;
class QHBoxLayout;
class QCheckBox;
class QLabel;
class QMenu;
class QScrollArea;
class QVBoxLayout;
class TImageCheckBox;
class TAdvancedMemo;
class TExpandablePanel;
class TIDComboBox;
class TPaddingButton;
class TVirtualListView;
class TRawPanel;
class TSettingsContainer;
struct TSettingsContainerRowBuild;

// One tab: a header row (arrow or options button, caption or check box) above
// a content area that holds the rows and shows while the tab is open.
class TSettingsContainerTab : public QWidget {
  Q_OBJECT

 public:
  TSettingsContainerTab(TSettingsContainer* AContainer, int32_t AIndex);

  TSettingsContainer* Container() const { return FContainer; }
  int32_t Index() const { return FIndex; }
  TRawPanel* HeaderRow() const { return FHeaderRow; }
  QWidget* Content() const { return FContent; }
  QVBoxLayout* ContentLayout() const { return FContentLayout; }
  // A QLabel for label and header tabs, a QCheckBox for check-box tabs.
  QWidget* HeaderControl() const { return FHeaderControl; }
  // A TImageCheckBox arrow, or the options TPaddingButton.
  QWidget* ToggleControl() const { return FToggleControl; }

  // Bring the controls in line with the tab's record.
  void ShowOpen();
  void ShowActive();
  void ShowCaption();

 private:
  TSettingsContainer* FContainer;
  int32_t FIndex;
  TRawPanel* FHeaderRow = nullptr;
  QWidget* FHeaderControl = nullptr;
  QWidget* FToggleControl = nullptr;
  QWidget* FContent = nullptr;
  QVBoxLayout* FContentLayout = nullptr;
};

// One action-list row (kind 39): the list choice, its list and text views in
// an expandable panel, the four buttons, and the list shown with its edits.
struct TSettingsContainerActionListWrapper {
  int32_t ControlIndex = -1;
  std::string Folder = "actionlists";  // below the program folder
  std::string Extension = "al";
  TIDComboBox* ChoiceBox = nullptr;
  TAdvancedMemo* TextEditor = nullptr;
  TVirtualListView* ListEditor = nullptr;
  TExpandablePanel* Panel = nullptr;
  TPaddingButton* NewListButton = nullptr;    // tag 2
  TPaddingButton* NewActionButton = nullptr;  // tag 1
  TPaddingButton* DeleteButton = nullptr;     // tag 4
  TPaddingButton* EditButton = nullptr;       // tag 3
  int32_t ListType = 0;
  int32_t ViewMode = 0;  // 0 list view, 1 text view
  int32_t PendingHeight = 0;
  std::string CurrentName;
  int32_t CurrentSource = 0;  // 2 the default list, 3 a list file
  std::string CurrentFile;
  bool Modified = false;
  std::string PendingText;
  std::string DefaultListText;
};

class TSettingsContainer : public QWidget, public TSettingsContainerValues {
  Q_OBJECT

 public:
  explicit TSettingsContainer(QWidget* AParent = nullptr);
  ~TSettingsContainer() override;

  // ---- Properties
  bool FontMemoMonospace = false;
  std::string FontMonospaceName;
  int32_t FontMonospaceSize = 0;
  TColor ColorTabContentBackground = 0xFFFFFF;
  TColor ColorLinks = 0xB57254;  // #5472B5
  std::string URLAppendix;
  std::string URLAppendixForURLPart;
  const std::string& StrCaptionOptionButtons() const { return FStrCaptionOptionButtons; }
  void SetStrCaptionOptionButtons(const std::string& AValue);
  QAction* MenuItem() const { return FMenuItem; }
  void SetMenuItem(QAction* AValue);

  std::function<void(int32_t ATabID, bool ANewState)> OnTabActivationChange;
  std::function<void(int32_t AControlID)> OnButtonClick;

  // ---- Operations
  virtual void BuildControls();
  // Nil for an index outside the rows.
  QWidget* GetControl(int32_t AControlID) const;
  TSettingsContainerTab* TabControl(int32_t ATabID) const;
  void FillItems(int32_t AControlID);
  QScrollArea* ScrollBox() const { return FScrollBox; }
  // Where the rows' wheel turns go: the scroll box's vertical position.
  void WheelScroll(int32_t AWheelDelta);
  // What the settings object calls when the language is applied; the
  // language-aware container takes its texts here.
  virtual void SetLanguage(int32_t /*ALanguage*/) {}
  // A button of a list view's toolbar row (kind 35): 1 adds a row through the
  // row dialog, 2 edits the focused row, 3 removes the selected rows, 4 all.
  void ListToolbarClick(int32_t AToolbarRow, int32_t AButtonTag);

  // ---- Action-list rows. The rows of one tab share the keys "default" and
  // "height", so a host puts at most one action-list row on a tab.
  TActionListObj ActionListModel;  // the host declares its action types here
  int32_t AddActionListRow(const std::string& AKey, const std::string& AFolder = "actionlists",
                           const std::string& AExtension = "al", int32_t AListType = 0);
  // Nil unless the row is an action-list row with a wrapper.
  TSettingsContainerActionListWrapper* ActionListWrapper(int32_t AControlID);
  void FillActionListChoices();
  // Writes the pending edits to the shown list's source. On failure the edits
  // stay pending and the user is told.
  bool StorePendingText(TSettingsContainerActionListWrapper& AWrapper);
  // The list view or the text view, whichever is shown.
  QWidget* GetActionListEditor(int32_t AControlID);
  // Shows a list (kind 2 the default list, 3 the file AName) or moves the text
  // between the views (6 into the list view, 7 into the text view).
  bool ShowActionList(int32_t AControlID, int32_t AKind, const std::string& AName);
  // The shared pop-up menu, made with the first action-list row.
  QMenu* ActionListMenu() const { return FActionListMenu; }
  // Sets the items' visibility for the row's view; false for no action-list view.
  bool PrepareActionListMenu(QWidget* AView);
  void ActionListMenuCommand(int32_t AControlID, int32_t ATag);
  void ActionListButtonClick(int32_t AControlID, int32_t ATag);
  bool SuppressListChange = false;

 protected:
  void TabOpenChanged(int32_t ATabID) override;
  void TabActiveChanged(int32_t ATabID) override;
  void TabCaptionChanged(int32_t ATabID) override;
  void ApplyRow(int32_t AControlID) override;
  void ShowLongText(int32_t AControlID) override;
  int32_t ScreenDpi() const override;
  void SaveActionListRow(int32_t AControlID, TDocINI& AINI, const std::string& ASection,
                         bool ASaveNoDefaultValues) override;
  void LoadActionListRow(int32_t AControlID, TDocINI& AINI, const std::string& ASection,
                         bool ALoadDefaultIfNoKey) override;
  void StorePendingActionLists() override;
  // The windows of the language-aware container.
  virtual void OpenActionListEditor(int32_t /*AControlID*/, int32_t /*ASourceKind*/,
                                    const std::string& /*AText*/) {}
  virtual void OpenNewActionDialog(int32_t /*AControlID*/) {}
  std::string ContainerText(int32_t ATextID) const { return GetText ? GetText(ATextID) : std::string(); }
  void ActionListEdited(int32_t AControlID, const std::string& AText);
  std::vector<TSettingsContainerActionListWrapper>& ActionListWrappers() { return FActionLists; }
  bool eventFilter(QObject* AObject, QEvent* AEvent) override;

 private:
  friend class TSettingsContainerTab;
  void EnsureTabControls();
  // Hands the row to the builder of its kind family.
  void BuildRow(int32_t AIndex, QWidget* AParent, QVBoxLayout* AStack, int32_t AIndent);
  // Stacks the row's control with its spacings; the row is the last placed.
  QHBoxLayout* Place(int32_t AIndex, QVBoxLayout* AStack, QWidget* AControl, int32_t ALeft,
                     int32_t ATop, int32_t ABottom = 3);
  QLabel* MakeCaptionLabel(int32_t AIndex, QWidget* AParent);
  // Places the row's caption; its control then goes a narrow gap below it.
  void PlaceCaptionAbove(TSettingsContainerRowBuild& ARow);
  // Ties the control to its row, hands it the wheel turns unless it scrolls
  // them itself, and places it.
  void PlaceRowControl(TSettingsContainerRowBuild& ARow, QWidget* AControl, bool ATakeWheel = true);

  // ---- The row builders, one a kind family, each in the source of its family.
  // SettingsContainerTextRows.cpp
  void BuildLabelRow(TSettingsContainerRowBuild& ARow);
  void BuildColumnLabelRow(TSettingsContainerRowBuild& ARow);
  void BuildHTMLTextRow(TSettingsContainerRowBuild& ARow);
  // SettingsContainerPanelRows.cpp
  void BuildHeaderPanelRow(TSettingsContainerRowBuild& ARow);
  // SettingsContainerEditRows.cpp
  void BuildEditRow(TSettingsContainerRowBuild& ARow);
  void BuildEditBesideLabelRow(TSettingsContainerRowBuild& ARow);
  void BuildEditMultiLabelRow(TSettingsContainerRowBuild& ARow);
  void BuildMemoRow(TSettingsContainerRowBuild& ARow);
  void BuildDateTimeEditRow(TSettingsContainerRowBuild& ARow);
  void BuildEditWithButtonRow(TSettingsContainerRowBuild& ARow);
  // The memo rows' font, monospaced when asked for.
  void SetMemoFont(QWidget* AMemo) const;
  // SettingsContainerButtonRows.cpp
  void BuildButtonRow(TSettingsContainerRowBuild& ARow);
  void BuildCheckBoxRow(TSettingsContainerRowBuild& ARow);
  void BuildRadioButtonRow(TSettingsContainerRowBuild& ARow);
  void BuildRadioGroupRow(TSettingsContainerRowBuild& ARow);
  // SettingsContainerComboBoxRows.cpp
  void BuildIDComboBoxRow(TSettingsContainerRowBuild& ARow);
  void BuildComboBoxRow(TSettingsContainerRowBuild& ARow);
  void BuildNumberComboBoxRow(TSettingsContainerRowBuild& ARow);
  void BuildFileFormatComboBoxRow(TSettingsContainerRowBuild& ARow);
  void BuildValueComboBoxRow(TSettingsContainerRowBuild& ARow);
  void BuildComboBoxWithEditRow(TSettingsContainerRowBuild& ARow);
  // SettingsContainerListRows.cpp
  void BuildListViewRow(TSettingsContainerRowBuild& ARow);
  void BuildListToolbarRow(TSettingsContainerRowBuild& ARow);
  void BuildListBoxRow(TSettingsContainerRowBuild& ARow);
  // SettingsContainerActionListRows.cpp
  void BuildActionListRow(TSettingsContainerRowBuild& ARow);
  void BuildActionListMenu();

  // Reads the row's control into its record and reports it.
  void ControlChanged(QWidget* ASender);
  void HeaderCheckClicked(int32_t ATabID, bool AChecked);
  void ToggleClicked(int32_t ATabID);
  void TakeWheel(QWidget* AControl);

  QScrollArea* FScrollBox = nullptr;
  QWidget* FStack = nullptr;
  QVBoxLayout* FStackLayout = nullptr;
  std::vector<TSettingsContainerTab*> FTabControls;
  QAction* FMenuItem = nullptr;
  std::string FStrCaptionOptionButtons = "Options";
  int32_t FLast = -1;  // the last row placed
  std::vector<QHBoxLayout*> FRowBoxes;
  std::map<int32_t, QButtonGroup*> FRadioGroups;
  std::vector<TSettingsContainerActionListWrapper> FActionLists;
  QMenu* FActionListMenu = nullptr;
};

// Registers the container with the settings object (type 0): it is built when
// the program starts, and saved, loaded and reset with the settings files.
// Returns the index of the registered control.
int32_t RegisterSettingsContainer(TSettingsObj& ASettings, TSettingsContainer* AContainer,
                                  const std::string& AName);
