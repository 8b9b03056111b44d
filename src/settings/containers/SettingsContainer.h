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
class TPaddingButton;
class TRawPanel;
class TSettingsContainer;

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

 protected:
  void TabOpenChanged(int32_t ATabID) override;
  void TabActiveChanged(int32_t ATabID) override;
  void TabCaptionChanged(int32_t ATabID) override;
  void ApplyRow(int32_t AControlID) override;
  void ShowLongText(int32_t AControlID) override;
  int32_t ScreenDpi() const override;
  bool eventFilter(QObject* AObject, QEvent* AEvent) override;

 private:
  friend class TSettingsContainerTab;
  void EnsureTabControls();
  void BuildRow(int32_t AIndex, QWidget* AParent, QVBoxLayout* AStack, int32_t AIndent);
  // Stacks the row's control with its spacings; the row is the last placed.
  QHBoxLayout* Place(int32_t AIndex, QVBoxLayout* AStack, QWidget* AControl, int32_t ALeft,
                     int32_t ATop, int32_t ABottom = 3);
  QLabel* MakeCaptionLabel(int32_t AIndex, QWidget* AParent);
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
};

// Registers the container with the settings object (type 0): it is built when
// the program starts, and saved, loaded and reset with the settings files.
// Returns the index of the registered control.
int32_t RegisterSettingsContainer(TSettingsObj& ASettings, TSettingsContainer* AContainer,
                                  const std::string& AName);
