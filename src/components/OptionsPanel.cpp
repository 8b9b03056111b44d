/*
 * Shows a list of options as check boxes laid out in one row, in one stacked column, or in rows of
 * row panels, and reads them back as a separated string of values. SetOptions and
 * SetOptionsFromLists always tear down the previous build and build it again. ApplyWidthRule runs
 * after each build and on every resize, and it sets box minimum widths and gaps from
 * FixedControlWidth and FColumns. Every read (checked values, all checked, menu state) looks at
 * the live boxes, never at the Checked field. FInBoxChange counts running toggle handlers so that
 * a rebuild started from OnChange does not free the box whose signal is still being delivered.
 */
#include "components/OptionsPanel.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QMenu>
#include <QSpacerItem>
#include <algorithm>

#include "components/Panels.h"
#include "foundation/QStringConv.h"

namespace {

constexpr int kBoxSpacing = 2;   // above and below every box
constexpr int kColumnGap = 10;   // between equal columns
// Only special when UseValueStrAll is set: in that case it is both read and written in place of a
// full list.
constexpr const char* kAll = "all";

// ApplyWidthRule runs on every resize, so a minimum width is only set when it really changes.
void SetMinimumWidthIfChanged(QWidget* AControl, int AWidth) {
  if (AControl->minimumWidth() != AWidth) AControl->setMinimumWidth(AWidth);
}

}  // namespace

TOptionsPanel::TOptionsPanel(QWidget* AParent) : QWidget(AParent) {
  resize(300, 50);
  // The custom policy is only set by SetShowPopUpMenuSelectAll, and the flag is checked again here
  // because the menu outlives being switched off.
  connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& APos) {
    if (FShowPopUpMenuSelectAll && FPopupMenu) FPopupMenu->popup(mapToGlobal(APos));
  });
}

int32_t TOptionsPanel::AddOption(TOptionsPanelOptions& AOptions, int32_t AKind,
                                 const std::string& ACaption, const std::string& AValue,
                                 int32_t ANumber, bool AChecked) {
  AOptions.push_back({AKind, ACaption, AValue, ANumber, AChecked, nullptr});
  // Returns the index of the new option, for example 0 for the first option added to an empty
  // list.
  return static_cast<int32_t>(AOptions.size()) - 1;
}

void TOptionsPanel::SetOptionsFromLists(const std::string& AChecked, const std::string& AValues,
                                        const std::string& ACaptions) {
  TStrArray values, captions, checked;
  SplitAtCharsEx(values, AValues, true, true, true, ",;");
  SplitAtCharsEx(captions, ACaptions, true, true, true, ",;");
  // With "all", the checked list is not split and every value is ticked. Otherwise, for values
  // "a,b;c" and checked "b", three boxes are built and only b is ticked.
  const bool all = UseValueStrAll && AChecked == kAll;
  if (!all) SplitAtCharsEx(checked, AChecked, true, true, true, ",;");
  TOptionsPanelOptions options;
  for (size_t i = 0; i < values.size(); ++i) {
    // Captions pair with values by index. A missing caption shows the value, and extra captions
    // are ignored.
    const std::string& caption = i < captions.size() ? captions[i] : values[i];
    const bool on = all || std::find(checked.begin(), checked.end(), values[i]) != checked.end();
    AddOption(options, 0, caption, values[i], 0, on);
  }
  SetOptions(options);
}

void TOptionsPanel::SetOptions(const TOptionsPanelOptions& AOptions) {
  RemoveControls();
  FOptions = AOptions;
  // Controls in a copied list point into the caller's or an earlier build, so they are cleared
  // before BuildControls fills them.
  for (TOptionsPanelOption& o : FOptions) o.Control = nullptr;
  BuildControls();
}

void TOptionsPanel::RemoveControls() {
  for (QWidget* w : FBuilt) {
    // A box whose own change handler rebuilt the panel is still running.
    if (FInBoxChange > 0) {
      w->hide();
      w->deleteLater();
    } else {
      delete w;
    }
  }
  FBuilt.clear();
  FGaps.clear();
  // Cleared so that no reader reaches a freed box. The old layout is deleted so the new one can be
  // installed on this widget.
  for (TOptionsPanelOption& o : FOptions) o.Control = nullptr;
  delete layout();
}

void TOptionsPanel::BuildControls() {
  // FColumns 0 puts every box in a single horizontal row (outer is the row). FColumns 1 stacks the
  // boxes in the vertical outer layout. Any other value builds one row panel per row.
  const bool oneRow = FColumns == 0;
  const bool stacked = FColumns == 1;
  QBoxLayout* outer = oneRow ? static_cast<QBoxLayout*>(new QHBoxLayout(this))
                             : static_cast<QBoxLayout*>(new QVBoxLayout(this));
  outer->setSpacing(stacked ? 2 * kBoxSpacing : 0);
  if (oneRow || stacked)
    outer->setContentsMargins(0, kBoxSpacing, 0, kBoxSpacing);
  else
    outer->setContentsMargins(0, 0, 0, 0);
  FGaps.assign(FOptions.size(), nullptr);

  QBoxLayout* row = oneRow ? outer : nullptr;
  for (size_t i = 0; i < FOptions.size(); ++i) {
    TOptionsPanelOption& o = FOptions[i];
    if (!oneRow && !stacked) {
      // A negative FColumns starts a new row for each option. With FColumns 3, rows start at
      // options 0, 3 and 6.
      const bool first = FColumns < 1 || i % static_cast<size_t>(FColumns) == 0;
      if (first) {
        // The closing stretch of the finished row keeps its boxes packed to the left.
        if (row) row->addStretch(1);
        auto* panel = new TRawPanel(this);
        panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        row = new QHBoxLayout(panel);
        row->setContentsMargins(0, kBoxSpacing, 0, kBoxSpacing);
        row->setSpacing(0);
        outer->addWidget(panel);
        FBuilt.push_back(panel);
      }
    }
    // A non-zero Kind still takes its cell and may open a row, but it gets no box or gap, so its
    // Control stays null.
    if (o.Kind != 0) continue;
    // In the row-panel layout the box belongs to the row panel. In the one-row layout, row is the
    // outer layout, whose parent is this panel.
    auto* box = new QCheckBox(ToQString(o.Caption), row ? row->parentWidget() : this);
    box->setChecked(o.Checked);
    box->setMinimumWidth(std::max(0, FixedControlWidth));
    // FInBoxChange is raised around OnChange so that RemoveControls can tell it is running inside
    // a toggle.
    connect(box, &QCheckBox::toggled, this, [this]() {
      ++FInBoxChange;
      if (OnChange) OnChange(this);
      --FInBoxChange;
    });
    if (row) {
      // The gap starts at zero width, and only the FixedControlWidth 1 rule widens it.
      FGaps[i] = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
      row->addItem(FGaps[i]);
      row->addWidget(box);
    } else {
      outer->addWidget(box);
    }
    // Boxes inside row panels are freed with their panel, so only row panels and boxes owned
    // directly by this panel are recorded.
    if (!row || oneRow) FBuilt.push_back(box);
    o.Control = box;
  }
  if (row) row->addStretch(1);
  // Pushes the stacked boxes or row panels to the top.
  if (!oneRow) outer->addStretch(1);
  ApplyWidthRule();
  updateGeometry();
}

void TOptionsPanel::ApplyWidthRule() {
  // The columns share the width: with width 300 and 3 columns, every box gets at least 300/3 - 3 =
  // 97 pixels.
  if (FixedControlWidth == 0 && FColumns > 1) {
    const int w = std::max(0, width() / FColumns - FColumns);
    for (TOptionsPanelOption& o : FOptions)
      if (o.Control) SetMinimumWidthIfChanged(o.Control, w);
  } else if (FixedControlWidth == 1) {
    // Starts at 1 so that the width set is never below 1, even with no boxes.
    int widest = 1;
    for (const TOptionsPanelOption& o : FOptions)
      if (o.Control) widest = std::max(widest, o.Control->sizeHint().width());
    for (size_t i = 0; i < FOptions.size(); ++i) {
      if (!FOptions[i].Control) continue;
      SetMinimumWidthIfChanged(FOptions[i].Control, widest);
      // Without columns there is one row and no gaps.
      const bool gap = FColumns > 1 && i % static_cast<size_t>(FColumns) != 0;
      if (FGaps[i] && FGaps[i]->sizeHint().width() != (gap ? kColumnGap : 0)) {
        FGaps[i]->changeSize(gap ? kColumnGap : 0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        // changeSize alone does not tell the row's layout, so the layout is invalidated to pick up
        // the new gap.
        FOptions[i].Control->parentWidget()->layout()->invalidate();
      }
    }
  }
}

void TOptionsPanel::resizeEvent(QResizeEvent* AEvent) {
  ApplyWidthRule();
  QWidget::resizeEvent(AEvent);
}

QSize TOptionsPanel::minimumSizeHint() const {
  QSize size = QWidget::minimumSizeHint();
  // The shared-width rule follows the panel's width; asking for it as the
  // minimum would stop the panel from ever getting narrower again.
  if (FixedControlWidth == 0 && FColumns > 1 && layout()) {
    // The minimum width is the widest row's summed size hints. With 2 columns and boxes of 60, 80
    // and 70 pixels, the rows are 140 and 70, so the minimum is 140.
    int widest = 0, rowWidth = 0;
    for (size_t i = 0; i < FOptions.size(); ++i) {
      if (i % static_cast<size_t>(FColumns) == 0) rowWidth = 0;
      if (FOptions[i].Control) rowWidth += FOptions[i].Control->sizeHint().width();
      widest = std::max(widest, rowWidth);
    }
    size.setWidth(widest);
  }
  return size;
}

std::string TOptionsPanel::GetCheckedValues(const std::string& ASeparator) const {
  // An empty panel also counts as all checked here.
  if (UseValueStrAll && AreAllChecked()) return kAll;
  std::string result;
  const TStrArray values = GetCheckedValueList();
  // With values a and c and separator ", ", the result is "a, c".
  for (size_t i = 0; i < values.size(); ++i) result += (i ? ASeparator : "") + values[i];
  return result;
}

TStrArray TOptionsPanel::GetCheckedValueList() const {
  TStrArray values;
  for (const TOptionsPanelOption& o : FOptions)
    if (o.Kind == 0 && o.Control && o.Control->isChecked()) values.push_back(o.Value);
  return values;
}

bool TOptionsPanel::AreAllChecked() const {
  for (const TOptionsPanelOption& o : FOptions)
    if (o.Kind == 0 && o.Control && !o.Control->isChecked()) return false;
  return true;
}

void TOptionsPanel::SetAllChecked(bool AValue) {
  // setChecked emits toggled for each box whose state changes, so OnChange may run once per
  // changed box.
  for (const TOptionsPanelOption& o : FOptions)
    if (o.Kind == 0 && o.Control) o.Control->setChecked(AValue);
}

void TOptionsPanel::SetShowPopUpMenuSelectAll(bool AValue) {
  if (AValue == FShowPopUpMenuSelectAll) return;
  FShowPopUpMenuSelectAll = AValue;
  // The menu is built once and kept when the menu is switched off; later calls only change the
  // context menu policy.
  if (!FPopupMenu) {
    FPopupMenu = new QMenu(this);
    FSelectAll = FPopupMenu->addAction(QStringLiteral("Select All"));
    // Tags 1 and 2 are what MenuClick tells the two commands apart by.
    FSelectAll->setData(1);
    FDeselectAll = FPopupMenu->addAction(QStringLiteral("Deselect All"));
    FDeselectAll->setData(2);
    connect(FPopupMenu, &QMenu::triggered, this, [this](QAction* AItem) { MenuClick(AItem); });
    connect(FPopupMenu, &QMenu::aboutToShow, this, [this]() { UpdatePopupMenu(); });
  }
  setContextMenuPolicy(AValue ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
}

void TOptionsPanel::SetMenuCaptions(const std::string& ASelectAll,
                                    const std::string& ADeselectAll) {
  if (FSelectAll) FSelectAll->setText(ToQString(ASelectAll));
  if (FDeselectAll) FDeselectAll->setText(ToQString(ADeselectAll));
}

void TOptionsPanel::MenuClick(QAction* AItem) {
  // Any other tag does nothing.
  const int tag = AItem->data().toInt();
  if (tag == 1) SetAllChecked(true);
  if (tag == 2) SetAllChecked(false);
}

void TOptionsPanel::UpdatePopupMenu() {
  if (!FPopupMenu) return;
  bool anyTicked = false, anyUnticked = false;
  for (const TOptionsPanelOption& o : FOptions) {
    if (o.Kind != 0 || !o.Control) continue;
    (o.Control->isChecked() ? anyTicked : anyUnticked) = true;
  }
  // When every box is ticked only Deselect All shows. With no boxes at all, both commands are
  // hidden.
  FSelectAll->setVisible(anyUnticked);
  FDeselectAll->setVisible(anyTicked);
}
