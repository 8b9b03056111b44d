// A panel of option check boxes in columns, read and written as a separated
// list of values, with "all" standing for every option when asked for.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/KelmBasic.h"

class QAction;
class QCheckBox;
class QMenu;
class QSpacerItem;

struct TOptionsPanelOption {
  int32_t Kind = 0;  // 0 a check box; any other value an empty cell
  std::string Caption;
  std::string Value;
  int32_t Number = 0;
  bool Checked = false;           // the state it was built with
  QCheckBox* Control = nullptr;   // nil until built, and for empty cells
};
using TOptionsPanelOptions = std::vector<TOptionsPanelOption>;

class TOptionsPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TOptionsPanel(QWidget* AParent = nullptr);

  // Boxes per row: 1 stacked, 0 all in one row, n rows of n cells (a
  // negative value one per row). Read when the options are next built.
  int32_t Columns() const { return FColumns; }
  void SetColumns(int32_t AValue) { FColumns = AValue; }

  // Width rule of the boxes: below 0 none; 0 the columns share the panel's
  // width; 1 every box as wide as the widest, 10 pixels between columns;
  // above 1 the minimum width of every box.
  int32_t FixedControlWidth = 0;
  // "all" checks every option, and is read back when every one is ticked.
  bool UseValueStrAll = false;
  // After any box changed, also for changes made by code.
  std::function<void(TOptionsPanel* Sender)> OnChange;

  // Values and captions split at "," and ";", trimmed, empty pieces dropped;
  // a missing caption shows the value. Rebuilds the boxes.
  void SetOptionsFromLists(const std::string& AChecked, const std::string& AValues,
                           const std::string& ACaptions);
  // Removes the earlier boxes and builds one for each option.
  void SetOptions(const TOptionsPanelOptions& AOptions);
  const TOptionsPanelOptions& Options() const { return FOptions; }
  static int32_t AddOption(TOptionsPanelOptions& AOptions, int32_t AKind,
                           const std::string& ACaption, const std::string& AValue,
                           int32_t ANumber, bool AChecked);

  std::string GetCheckedValues(const std::string& ASeparator) const;
  TStrArray GetCheckedValueList() const;
  // True for a panel without boxes.
  bool AreAllChecked() const;
  void SetAllChecked(bool AValue);

  bool ShowPopUpMenuSelectAll() const { return FShowPopUpMenuSelectAll; }
  void SetShowPopUpMenuSelectAll(bool AValue);
  void SetMenuCaptions(const std::string& ASelectAll, const std::string& ADeselectAll);
  // Nil until the select-all menu was first switched on.
  QMenu* PopupMenu() const { return FPopupMenu; }
  // Shows only the commands that would change something; runs before the
  // menu pops up.
  void UpdatePopupMenu();

  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* AEvent) override;

 private:
  void RemoveControls();
  void BuildControls();
  void ApplyWidthRule();
  void MenuClick(QAction* AItem);

  int32_t FColumns = 1;
  bool FShowPopUpMenuSelectAll = false;
  TOptionsPanelOptions FOptions;
  std::vector<QSpacerItem*> FGaps;  // per option: the gap left of its box in a row
  std::vector<QWidget*> FBuilt;     // boxes and row panels of the last build
  QMenu* FPopupMenu = nullptr;
  QAction* FSelectAll = nullptr;
  QAction* FDeselectAll = nullptr;
  int FInBoxChange = 0;
};
