// The windows in which a user composes actions and edits whole action lists:
// the type chooser, the configuration panel of one action, the action-list
// editor (list or text view, saved as list files) and the small new-action
// dialog. The settings container that opens them is reached through
// TActionListDialogHost.
#pragma once

#include <QMainWindow>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "components/WrappingButtons.h"
#include "settings/actionlists/KelmActionListObjetcs.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class TAdvancedEdit;
class TAdvancedMemo;
class TIDComboBox;
class TCollapsiblePanel;
class TRawPanel;
class TSplitterPanel;
class TTabPanel;
class TVirtualListView;

// What the editor and the new-action dialog need of the container that owns them.
class TActionListDialogHost {
 public:
  virtual ~TActionListDialogHost() = default;
  // The choice of stored lists of the control, nullptr when it has none.
  virtual TIDComboBox* ActionListChoiceBox(int32_t AControlIndex) = 0;
  // Shows a list in the control: AKind 2 the default list, 3 the stored list named AName.
  virtual bool ActionListEvent(int32_t AControlIndex, int32_t AKind, const std::string& AName) = 0;
  // The control's current view: its TVirtualListView or its TAdvancedMemo; nullptr for none.
  virtual QWidget* GetActionListEditor(int32_t AControlIndex) = 0;
};

using TSettingsContainerActionListDialogsSprIntChangeNotification =
    std::function<void(QObject* Sender, int32_t ANewValue)>;
using TSettingsContainerActionListDialogsSprChangeNotification =
    std::function<void(QObject* Sender, int32_t AControlIndex)>;
using TSettingsContainerActionListDialogsSprActionListChangeNotification =
    std::function<void(QObject* Sender, int32_t AControlIndex, bool AActionListNameChange)>;
using TSettingsContainerActionListDialogsSprStringTransfer =
    std::function<void(QObject* Sender, int32_t AControlIndex, const std::string& AString)>;

// The client extent that fits a window onto the screen: with s = APixelsPerInch / 96,
// when AClient x s + APixelsPerInch x 1.4 reaches AScreen, round(AScreen / s -
// APixelsPerInch x 1.4); else AClient.
int32_t FitActionListEditorExtent(int32_t AClient, int32_t AScreen, int32_t APixelsPerInch);

// Stores a list file as UTF-8 without byte-order mark, making its folder when
// missing; on failure the user is told why and the old file stays.
bool SaveActionListFile(const std::string& AText, const std::string& AFileName);

// ---- Type chooser

class TSettingsContainerActionListDialogActionTypeContainer : public QWidget {
  Q_OBJECT

 public:
  TSettingsContainerActionListDialogActionTypeContainer(
      QWidget* AParent, int32_t ALeftSpacing, int32_t ARightSpacing,
      TSettingsContainerActionListDialogsSprIntChangeNotification AOnChange);

  // Fills the control with the types of ACategory (0: all); nil leaves it as it is.
  void SetActionList(TActionListObj* AActionList, int32_t ACategory);
  std::string GetActionCaption(int32_t ATypeIndex) const;
  int32_t SelectedAction() const { return FSelectedAction; }
  // Shows the choice silently; fires nothing.
  void SetSelectedAction(int32_t AValue);
  void SetLanguage(int32_t ALanguage);

  // 1 drop-down list, 2 radio buttons, 0 before the first list.
  int32_t Presentation() const { return FPresentation; }
  TIDComboBox* ChoiceBox() const { return FChoiceBox; }
  const std::vector<TRadioButtonML*>& RadioButtons() const { return FRadioButtons; }

  TSettingsContainerActionListDialogsSprIntChangeNotification OnChange;

 private:
  void Choose(int32_t ATypeIndex);

  TActionListObj* FActionList = nullptr;
  int32_t FCategory = 0;
  int32_t FPresentation = 0;
  int32_t FSelectedAction = -1;
  int32_t FLanguage = 0;
  int32_t FLeftSpacing, FRightSpacing;
  QVBoxLayout* FLayout;
  TIDComboBox* FChoiceBox = nullptr;
  std::vector<TRadioButtonML*> FRadioButtons;
};

// ---- Configuration panel

class TSettingsContainerActionListDialogActionConfigContainer : public QWidget {
  Q_OBJECT

 public:
  TSettingsContainerActionListDialogActionConfigContainer(QWidget* AParent, int32_t ALeftSpacing,
                                                          int32_t ARightSpacing);

  void SetActionList(TActionListObj* AActionList, int32_t ACategory, int32_t AActionType);
  int32_t ActionType() const { return FActionType; }
  void SetActionType(int32_t AValue);
  void LoadAction(int32_t ATypeIndex, const std::string& AScope, const std::string& AParam1,
                  const std::string& AParam2, const std::string& AOptions);
  bool GetActionValues(int32_t& ATypeIndex, std::string& AScope, std::string& AParam1,
                       std::string& AParam2, std::string& AOptions, bool AShowMessage);
  bool GetActionRow(int32_t& ATypeIndex, TStrArray& ARow);
  bool GetActionLine(std::string& ALine);
  bool AppendActionToMemo(TAdvancedMemo* AMemo);
  bool AddActionToList(TVirtualListView* AListView);
  bool SetActionInList(TVirtualListView* AListView, int32_t AID);
  void ClearValues();
  void SetLanguage(int32_t ALanguage);

  // The parts, for the windows that hold the panel and for tests.
  struct TParamControls {
    QWidget* Panel;
    QLabel* Label;
    TAdvancedMemo* Memo;
    TAdvancedEdit* Edit;
    TIDComboBox* Choice;
  };
  struct TScopeControls {
    QWidget* Panel;
    QLabel* Label;
    TAdvancedEdit* Edit;
    TCheckBoxML* All;
    TCheckBoxML* Selected;
  };
  const TParamControls& Param(int32_t ANo) const { return ANo == 1 ? FParam1 : FParam2; }
  const TScopeControls& Scope(int32_t ANo) const { return ANo == 1 ? FScope1 : FScope2; }
  QWidget* ParamRow() const { return FParamRow; }
  QWidget* OptionsPanel() const { return FOptionsPanel; }
  QWidget* ScopeGroup() const { return FScopeGroup; }
  QLabel* OptionsLabel() const { return FOptionsLabel; }
  // Case, regex, match all, repeat, include.
  TCheckBoxML* OptionBox(int32_t AOption) const { return FOptionBoxes[static_cast<size_t>(AOption)]; }
  // The groups in their shown order.
  std::vector<QWidget*> GroupOrder() const;

 private:
  TParamControls MakeParam(QWidget* AParent, const char* ACaption);
  TScopeControls MakeScope(QWidget* AParent, int32_t ANo);
  void ChoiceChanged(const std::string& AName);
  void ScopeCheckBoxChange(QCheckBox* ASender);
  std::string ScopeValue(const TScopeControls& AScope) const;
  void LoadScope(const TScopeControls& AScope, const std::string& AValue);
  const TActionListTypeRecord* Type() const;

  TActionListObj* FActionList = nullptr;
  int32_t FCategory = 0;
  int32_t FActionType = -1;
  int32_t FLanguage = 0;
  QVBoxLayout* FLayout;
  QWidget* FParamRow;
  QWidget* FOptionsPanel;
  QWidget* FScopeGroup;
  TParamControls FParam1, FParam2;
  TScopeControls FScope1, FScope2;
  QLabel* FOptionsLabel;
  std::vector<TCheckBoxML*> FOptionBoxes;
};

// ---- Action-list editor

class TSettingsContainerActionListEditorSpr : public QMainWindow {
  Q_OBJECT

 public:
  explicit TSettingsContainerActionListEditorSpr(QWidget* AOwner = nullptr, int32_t ANum = 0);

  void SetSettingsContainer(TActionListDialogHost* AContainer) { FContainer = AContainer; }
  void OpenActionList(int32_t AIndex, int32_t AControlIndex, TActionListObj* AActionList,
                      const std::string& AFolder, const std::string& AExtension,
                      int32_t AActionListType, const std::string& AText, int32_t ACategory,
                      int32_t ADialogMode, int32_t ALanguage);
  void SetLanguage(int32_t ALanguage);
  void SetDialogMode(int32_t AMode);
  bool SaveActionList();
  void SaveAsNewActionList();
  void AddOrUpdateAction(int32_t AID);
  bool LoadFromFile(const std::string& AFileName);
  void LoadText(const std::string& AText);
  // Runs the command of a menu item or button by its number.
  void Command(int32_t ATag);

  const std::string& ActionListFile() const { return FActionListFile; }
  int32_t ActionListType() const { return FActionListType; }
  int32_t DialogMode() const { return FDialogMode; }
  bool Modified() const { return FModified; }
  bool IsNew() const { return FIsNew; }
  int32_t EditingID() const { return FEditingID; }

  // Parts, for tests and for the container.
  TVirtualListView* ListView() const { return FListView; }
  TAdvancedMemo* Memo() const { return FMemo; }
  TAdvancedEdit* NameEdit() const { return FNameEdit; }
  TCollapsiblePanel* NamePanel() const { return FNamePanel; }
  TTabPanel* Tabs() const { return FTabs; }
  QPushButton* UpdateButton() const { return FUpdateButton; }
  QAction* SaveAsNewItem() const { return FSaveAsNewItem; }
  QMenu* PopupMenu() const { return FPopupMenu; }
  TSettingsContainerActionListDialogActionTypeContainer* TypeChooser() const { return FChooser; }
  TSettingsContainerActionListDialogActionConfigContainer* ConfigPanel() const { return FConfig; }
  // Prepares the pop-up menu as it opens; false when it must stay closed.
  bool PreparePopupMenu();

  TSettingsContainerActionListDialogsSprActionListChangeNotification OnActionListChange;
  TSettingsContainerActionListDialogsSprChangeNotification OnSettingsChange;
  TSettingsContainerActionListDialogsSprStringTransfer OnDefaultActionListChange;
  TSettingsContainerActionListDialogsSprChangeNotification OnUnregister;

 protected:
  void closeEvent(QCloseEvent* AEvent) override;
  void showEvent(QShowEvent* AEvent) override;

 private:
  void UpdateCaption();
  void SetModified() { FModified = true; }
  void SelectRow(int32_t AID);
  void CopyRows();
  void PasteRows();
  void ShowUpdateButton(bool AShow);
  QAction* MenuItem(QMenu* AMenu, int32_t ATag, const QKeySequence& AShortcut = {});
  QPushButton* Button(QWidget* AParent, int32_t ATag);
  void FitToScreen();

  TActionListDialogHost* FContainer = nullptr;
  TActionListObj* FActionList = nullptr;
  std::string FActionListFile;
  int32_t FActionListType = 2;
  int32_t FDialogMode = 0;
  int32_t FIndex = -1;
  int32_t FControlIndex = -1;
  int32_t FCategory = 0;
  int32_t FLanguage = 0;
  bool FModified = false;
  bool FIsNew = true;
  int32_t FEditingID = -1;
  bool FSwitchingMode = false;
  bool FSplitterPlaced = false;
  std::string FFolder = "actionlists";
  std::string FExtension = "al";

  QMenu* FFileMenu;
  QMenu* FViewMenu;
  QAction* FSaveAsNewItem;
  std::vector<QAction*> FTaggedActions;
  std::vector<QPushButton*> FTaggedButtons;
  TSplitterPanel* FSplitter;
  TCollapsiblePanel* FNamePanel;
  TAdvancedEdit* FNameEdit;
  TCollapsiblePanel* FNewActionPanel;
  TSettingsContainerActionListDialogActionTypeContainer* FChooser;
  TSettingsContainerActionListDialogActionConfigContainer* FConfig;
  QPushButton* FAddButton;
  QPushButton* FUpdateButton;
  TTabPanel* FTabs;
  TVirtualListView* FListView;
  TAdvancedMemo* FMemo;
  QMenu* FPopupMenu;
  std::vector<QAction*> FPopupItems;
};

// ---- New-action dialog

class TSettingsContainerActionListNewActionDialogSpr : public QWidget {
  Q_OBJECT

 public:
  explicit TSettingsContainerActionListNewActionDialogSpr(QWidget* AOwner = nullptr,
                                                           int32_t ANum = 0);

  void SetSettingsContainer(TActionListDialogHost* AContainer) { FContainer = AContainer; }
  void OpenDialog(int32_t AIndex, int32_t AControlIndex, TActionListObj* AActionList,
                  int32_t ACategory, int32_t ALanguage);
  void SetLanguage(int32_t ALanguage);
  void Command(int32_t ATag);

  TSettingsContainerActionListDialogActionTypeContainer* TypeChooser() const { return FChooser; }
  TSettingsContainerActionListDialogActionConfigContainer* ConfigPanel() const { return FConfig; }
  QLabel* TypeLabel() const { return FTypeLabel; }
  QPushButton* AddButton() const { return FAddButton; }
  QPushButton* CancelButton() const { return FCancelButton; }

  TSettingsContainerActionListDialogsSprChangeNotification OnUnregister;

 protected:
  void closeEvent(QCloseEvent* AEvent) override;

 private:
  TActionListDialogHost* FContainer = nullptr;
  TActionListObj* FActionList = nullptr;
  int32_t FIndex = -1;
  int32_t FControlIndex = -1;
  int32_t FCategory = 0;
  QLabel* FTypeLabel;
  TSettingsContainerActionListDialogActionTypeContainer* FChooser;
  TSettingsContainerActionListDialogActionConfigContainer* FConfig;
  QPushButton* FAddButton;
  QPushButton* FCancelButton;
};
