/*
 * Mirrors a widget tree for a right-to-left interface language and records the mirrored state as a
 * dynamic property on each flipped control. ApplyLanguageDirection compares the language's
 * direction with that flag and calls FlipChildren only when they differ, so repeated calls for the
 * same language do nothing. FlipChildren lets the control's layout mirror the widgets it manages,
 * moves the other children to the mirrored x position, and then recurses into every child. Because
 * the flag toggles on each flip, a second flip restores the original placement.
 */
#include "texts/widgets/KelmLanguages.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLayout>
#include <QSet>
#include <QVariant>
#include <QWidget>

#include <vector>

namespace {

constexpr const char* kMirroredProperty = "quendelMirrored";

// Only direct child widgets are returned, since FlipChildren recurses itself. Top-level windows
// parented to the control are skipped because they are not placed inside it.
QList<QWidget*> ChildWidgets(QWidget* AControl) {
  QList<QWidget*> out;
  for (QObject* o : AControl->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w != nullptr && !w->isWindow()) out.append(w);
  }
  return out;
}

// Gathers the widgets held anywhere in the layout tree, including nested layouts, so that
// FlipChildren does not also move them by hand after the layout has mirrored them.
void CollectLayoutWidgets(QLayout* ALayout, QSet<QWidget*>& AOut) {
  for (int i = 0; i < ALayout->count(); ++i) {
    QLayoutItem* item = ALayout->itemAt(i);
    if (QWidget* w = item->widget()) AOut.insert(w);
    if (QLayout* sub = item->layout()) CollectLayoutWidgets(sub, AOut);
  }
}

// Swaps only when exactly one of left and right is set: AlignLeft|AlignVCenter becomes
// AlignRight|AlignVCenter. Centred, justified or unset horizontal alignment is returned unchanged.
Qt::Alignment SwapLeftRight(Qt::Alignment AAlign) {
  const Qt::Alignment horizontal = AAlign & (Qt::AlignLeft | Qt::AlignRight);
  if (horizontal == Qt::AlignLeft || horizontal == Qt::AlignRight) {
    AAlign =
        (AAlign & ~horizontal) | (horizontal == Qt::AlignLeft ? Qt::AlignRight : Qt::AlignLeft);
  }
  return AAlign;
}

// All positions are read before any item is taken, because takeAt shifts the indices that
// getItemPosition uses. The items are taken out without being deleted and added back at the
// mirrored column. With 3 columns, an item in column 0 spanning 1 moves to column 2, and one in
// column 1 spanning 2 moves to column 0.
void MirrorGrid(QGridLayout* AGrid) {
  struct Placed {
    QLayoutItem* Item;
    int Row, Column, RowSpan, ColumnSpan;
  };
  const int columns = AGrid->columnCount();
  std::vector<Placed> placed;
  for (int i = 0; i < AGrid->count(); ++i) {
    Placed p{AGrid->itemAt(i), 0, 0, 1, 1};
    AGrid->getItemPosition(i, &p.Row, &p.Column, &p.RowSpan, &p.ColumnSpan);
    placed.push_back(p);
  }
  while (AGrid->count() > 0) AGrid->takeAt(0);
  for (const Placed& p : placed) {
    AGrid->addItem(p.Item, p.Row, columns - p.Column - p.ColumnSpan, p.RowSpan, p.ColumnSpan,
                   p.Item->alignment());
  }
  // Stretch and minimum width are swapped in pairs across the middle. With an odd column count the
  // middle column keeps its own values.
  for (int c = 0; c < columns / 2; ++c) {
    const int m = columns - 1 - c;
    const int stretch = AGrid->columnStretch(c);
    AGrid->setColumnStretch(c, AGrid->columnStretch(m));
    AGrid->setColumnStretch(m, stretch);
    const int minimum = AGrid->columnMinimumWidth(c);
    AGrid->setColumnMinimumWidth(c, AGrid->columnMinimumWidth(m));
    AGrid->setColumnMinimumWidth(m, minimum);
  }
}

// Left and right swap in the layout and every layout nested in it.
void MirrorLayout(QLayout* ALayout) {
  // Only horizontal box directions flip; TopToBottom and BottomToTop boxes keep their direction,
  // but their items' alignments are still swapped below.
  if (auto* box = qobject_cast<QBoxLayout*>(ALayout)) {
    if (box->direction() == QBoxLayout::LeftToRight) {
      box->setDirection(QBoxLayout::RightToLeft);
    } else if (box->direction() == QBoxLayout::RightToLeft) {
      box->setDirection(QBoxLayout::LeftToRight);
    }
  } else if (auto* grid = qobject_cast<QGridLayout*>(ALayout)) {
    MirrorGrid(grid);
  }
  for (int i = 0; i < ALayout->count(); ++i) {
    QLayoutItem* item = ALayout->itemAt(i);
    item->setAlignment(SwapLeftRight(item->alignment()));
    if (QLayout* sub = item->layout()) MirrorLayout(sub);
  }
  ALayout->setAlignment(SwapLeftRight(ALayout->alignment()));
  // Forces the layout to recompute geometry with the new directions, columns and alignments.
  ALayout->invalidate();
}

}  // namespace

bool IsMirrored(const QWidget* AControl) {
  // A property that was never set yields an invalid QVariant, whose toBool() is false.
  return AControl != nullptr && AControl->property(kMirroredProperty).toBool();
}

void FlipChildren(QWidget* AControl) {
  if (AControl == nullptr) return;
  const QList<QWidget*> children = ChildWidgets(AControl);
  if (children.isEmpty()) return;
  QSet<QWidget*> managed;
  if (QLayout* layout = AControl->layout()) {
    CollectLayoutWidgets(layout, managed);
    MirrorLayout(layout);
  }
  // The new x is width − x − child width. In a 400-wide control, a child at x 10 and 100 wide
  // moves to x 290, keeping its distance from the opposite edge.
  const int width = AControl->width();
  for (QWidget* child : children) {
    if (!managed.contains(child)) child->move(width - child->x() - child->width(), child->y());
    // Layout-managed children are recursed into too, since their own children may be absolutely
    // placed.
    FlipChildren(child);
  }
  AControl->setProperty(kMirroredProperty, !IsMirrored(AControl));
}

bool ApplyLanguageDirection(QWidget* AControl, int32_t ALanguage) {
  if (AControl == nullptr) return false;
  // Already in line with the language: nothing is flipped and false is returned.
  if (IsRightToLeftLanguage(ALanguage) == IsMirrored(AControl)) return false;
  FlipChildren(AControl);
  return true;
}
