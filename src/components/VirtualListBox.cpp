/*
 * Draws and edits a QListWidget whose Qt items are blank placeholders, one per record in BoxItems,
 * and a delegate paints each row's caption from the record at the same row index. Every change to
 * BoxItems is followed by RefreshItems, which makes the widget's item count match the records and
 * repaints. Deleting asks OnDeleteItem about each entry and then reports through OnDeletionDone. A
 * drag from the box onto itself gets a new order from DropOrder, lets OnRearrangingInit veto it,
 * and applies it with SetItemOrder, which rejects any order that IsPermutation does not accept.
 */
#include "components/VirtualListBox.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "foundation/QStringConv.h"
#include "foundation/widgets/ColorTextUtilsQt.h"

namespace {

// The two system colour constants map to the palette's highlight colours, so they follow the
// current theme; any other value is converted as an ordinary colour.
QColor ColorFor(TColor AColor, const QPalette& APalette) {
  if (AColor == clHighlight) return APalette.color(QPalette::Highlight);
  if (AColor == clHighlightText) return APalette.color(QPalette::HighlightedText);
  return ColorToQColor(AColor);
}

// The list's items are empty placeholders; captions come from the records.
class TVirtualListBoxDelegate : public QStyledItemDelegate {
 public:
  // The box is the delegate's QObject parent, so Qt deletes the delegate with the box; FBox is
  // read on every paint for records, font and colours.
  explicit TVirtualListBoxDelegate(TVirtualListBox* ABox) : QStyledItemDelegate(ABox), FBox(ABox) {}

  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
             const QModelIndex& AIndex) const override {
    const QRect r = AOption.rect;
    APainter->save();
    if (AOption.state & QStyle::State_Selected)
      APainter->fillRect(r, ColorFor(FBox->ColorHighlight, FBox->palette()));
    const int row = AIndex.row();
    // A row with no matching record gets only the selection background and no caption.
    if (row >= 0 && row < static_cast<int>(FBox->BoxItems.size())) {
      const TVirtualListBoxItem& item = FBox->BoxItems[row];
      const QFontMetrics metrics(FBox->font());
      const QString caption = ToQString(item.Caption);
      const int h = r.height();
      // Left to right, the caption starts a quarter of the row height in from the left edge: a
      // 16-pixel row puts it 4 pixels in. Right to left, its right end sits the same distance from
      // the right edge.
      int x = r.left() + h / 4;
      if (FBox->layoutDirection() == Qt::RightToLeft)
        x = r.left() + r.width() - metrics.horizontalAdvance(caption) - h / 4;
      // Centres the font's line height in the row: with h = 20 and a text height of 14, the text
      // box starts 3 pixels below the row's top.
      const int top = r.top() + (h - metrics.height()) / 2;
      APainter->setFont(FBox->font());
      // Selected rows keep this enabled or disabled colour; selection changes only the background.
      APainter->setPen(ColorFor(item.Enabled ? FBox->ColorFontEnabled : FBox->ColorFontDisabled,
                                FBox->palette()));
      // Placed by the top-left corner: the baseline lies one ascent lower.
      APainter->drawText(QPoint(x, top + metrics.ascent()), caption);
    }
    // Pairs with the save above, so the font and pen set for this row do not carry over to later
    // painting.
    APainter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex&) const override {
    // Every row has the same height, which suits the uniform item sizes set in the constructor;
    // the width is whatever the view offers.
    return {AOption.rect.width(), FBox->EffectiveItemHeight()};
  }

 private:
  TVirtualListBox* FBox;
};

}  // namespace

// Each group keeps its original order. Example: five entries with 1 and 3 selected and a drop on 2
// give before {0}, selected {1, 3}, after {2, 4}, so {0, 1, 3, 2, 4}. A negative drop index puts
// every unselected entry in before, which moves the selection to the end.
TIntArray DropOrder(const std::vector<bool>& ASelected, int32_t ADropIndex) {
  TIntArray before, selected, after;
  for (int32_t i = 0; i < static_cast<int32_t>(ASelected.size()); ++i) {
    if (ASelected[i])
      selected.push_back(i);
    else if (ADropIndex < 0 || i < ADropIndex)
      before.push_back(i);
    else
      after.push_back(i);
  }
  before.insert(before.end(), selected.begin(), selected.end());
  before.insert(before.end(), after.begin(), after.end());
  return before;
}

bool IsPermutation(const TIntArray& AOrder, int32_t ACount) {
  // Checking the length first means every accepted index fits in seen; an empty order counts as a
  // permutation of zero entries.
  if (static_cast<int32_t>(AOrder.size()) != ACount) return false;
  std::vector<bool> seen(AOrder.size(), false);
  for (int32_t index : AOrder) {
    if (index < 0 || index >= ACount || seen[index]) return false;
    seen[index] = true;
  }
  return true;
}

TVirtualListBox::TVirtualListBox(QWidget* AParent) : QListWidget(AParent) {
  setItemDelegate(new TVirtualListBoxDelegate(this));
  // Uniform sizes let Qt take one row's size hint for all rows, matching the delegate's fixed
  // height.
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // The drop is ours: Qt must neither move nor remove items itself.
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::CopyAction);
  SetAllowItemRearranging(true);
}

void TVirtualListBox::SetAllowItemRearranging(bool AValue) {
  // The drag and drop handlers check this flag again, besides Qt's own switches set here.
  FAllowItemRearranging = AValue;
  setDragEnabled(AValue);
  setAcceptDrops(AValue);
}

void TVirtualListBox::SetMultiSelect(bool AValue) {
  setSelectionMode(AValue ? QAbstractItemView::ExtendedSelection
                          : QAbstractItemView::SingleSelection);
}

int32_t TVirtualListBox::AddItem(const std::string& ACaption, int32_t AIntID,
                                 const std::string& AStrID, bool AEnabled, int32_t AData) {
  // The braces follow the record's field order (Data, StrID, IntID, Caption, Enabled), not the
  // parameter order.
  BoxItems.push_back({AData, AStrID, AIntID, ACaption, AEnabled});
  RefreshItems();
  return static_cast<int32_t>(BoxItems.size()) - 1;
}

void TVirtualListBox::RefreshItems() {
  const int wanted = static_cast<int>(BoxItems.size());
  if (count() != wanted) {
    // With too many widget items all are cleared and re-added, which drops the selection; with too
    // few, blank items are appended and the selection stays. Example: 5 items and 3 records clear,
    // then add 3.
    if (count() > wanted) clear();
    while (count() < wanted) addItem(QString());
  }
  // Captions live outside the items, so a repaint is needed even when the count is unchanged;
  // updateGeometry lets layouts re-read sizeHint, which grows with the entry count.
  viewport()->update();
  updateGeometry();
}

void TVirtualListBox::ClearItems() {
  BoxItems.clear();
  RefreshItems();
  // Fires even when the list was already empty.
  if (OnDeletionDone) OnDeletionDone(this);
}

void TVirtualListBox::DeleteItems(bool AUnselected) {
  const int n = std::min<int>(count(), static_cast<int>(BoxItems.size()));
  int selectedCount = 0;
  for (int i = 0; i < n; ++i) selectedCount += item(i)->isSelected() ? 1 : 0;
  // Nothing happens without a selection, even when AUnselected asks for the unselected entries.
  if (selectedCount == 0) return;
  // With everything selected, no per-entry question and the selected entries targeted, one clear
  // does it.
  if (selectedCount == n && !OnDeleteItem && !AUnselected) {
    ClearItems();
    return;
  }
  TVirtualListBoxItems kept;
  for (int i = 0; i < n; ++i) {
    // True for a selected entry when deleting selected ones, and for an unselected one when
    // AUnselected is set.
    bool go = item(i)->isSelected() != AUnselected;
    if (go && OnDeleteItem) {
      bool canDelete = true;
      // The handler gets the index as it was before any removal, since records are dropped only
      // after the loop.
      OnDeleteItem(this, i, BoxItems[i].IntID, BoxItems[i].StrID, canDelete);
      go = canDelete;
    }
    // Selection is cleared on every row so it does not land on the entries that shift up.
    item(i)->setSelected(false);
    if (!go) kept.push_back(BoxItems[i]);
  }
  BoxItems = std::move(kept);
  RefreshItems();
  if (OnDeletionDone) OnDeletionDone(this);
}

void TVirtualListBox::GetItemIntIDs(TIntArray& AIDs) const {
  AIDs.clear();
  for (const TVirtualListBoxItem& item : BoxItems) AIDs.push_back(item.IntID);
}

int32_t TVirtualListBox::IndexOfIntID(int32_t AIntID) const {
  // Linear search; repeated IDs give the first match.
  for (size_t i = 0; i < BoxItems.size(); ++i)
    if (BoxItems[i].IntID == AIntID) return static_cast<int32_t>(i);
  return -1;
}

bool TVirtualListBox::SetItemOrder(const TIntArray& ANewOrder) {
  // A repeated index would duplicate one entry and lose another.
  if (!IsPermutation(ANewOrder, static_cast<int32_t>(BoxItems.size()))) return false;
  TVirtualListBoxItems ordered;
  ordered.reserve(BoxItems.size());
  // The entry now at position k is the old entry ANewOrder[k]; the widget's selection stays on the
  // same row positions.
  for (int32_t index : ANewOrder) ordered.push_back(BoxItems[index]);
  BoxItems = std::move(ordered);
  viewport()->update();
  return true;
}

bool TVirtualListBox::SetItemOrderByIntIDs(TIntArray& AIDs) {
  const size_t n = BoxItems.size();
  // Unknown IDs are erased, walking backwards so the remaining indices stay valid, only when AIDs
  // is too long; missing IDs are appended in list order only when it is too short. Example: IDs 7,
  // 8, 9 and AIDs {9} become {9, 7, 8}, so the order is {2, 0, 1}.
  if (AIDs.size() > n) {
    for (size_t i = AIDs.size(); i-- > 0;)
      if (IndexOfIntID(AIDs[i]) < 0) AIDs.erase(AIDs.begin() + static_cast<std::ptrdiff_t>(i));
  } else if (AIDs.size() < n) {
    for (const TVirtualListBoxItem& item : BoxItems)
      if (std::find(AIDs.begin(), AIDs.end(), item.IntID) == AIDs.end()) AIDs.push_back(item.IntID);
  }
  // Still unequal, e.g. a longer array whose IDs all exist, means failure with AIDs already
  // changed.
  if (AIDs.size() != n) return false;
  TIntArray order;
  for (int32_t id : AIDs) order.push_back(IndexOfIntID(id));
  return SetItemOrder(order);
}

void TVirtualListBox::DropOn(int32_t ADropIndex) {
  std::vector<bool> selected;
  for (int i = 0; i < static_cast<int>(BoxItems.size()); ++i)
    selected.push_back(i < count() && item(i)->isSelected());
  const TIntArray order = DropOrder(selected, ADropIndex);
  bool canRearrange = true;
  if (OnRearrangingInit) OnRearrangingInit(this, order, canRearrange);
  if (!canRearrange) return;
  // OnRearrangingDone fires only when the order was actually applied.
  if (SetItemOrder(order) && OnRearrangingDone) OnRearrangingDone(this);
}

int32_t TVirtualListBox::EffectiveItemHeight() const {
  // Zero or negative falls back to the font's line height.
  return ItemHeight > 0 ? ItemHeight : fontMetrics().height();
}

int32_t TVirtualListBox::PreferredHeight() const {
  // One row more than the entries: 3 entries at 16 pixels ask for 64.
  return (static_cast<int32_t>(BoxItems.size()) + 1) * EffectiveItemHeight();
}

QSize TVirtualListBox::sizeHint() const {
  return {QListWidget::sizeHint().width(), PreferredHeight()};
}

void TVirtualListBox::keyPressEvent(QKeyEvent* AEvent) {
  // Ctrl+A needs exactly Control and multi-select; otherwise the key goes to Qt.
  if (AEvent->key() == Qt::Key_A && AEvent->modifiers() == Qt::ControlModifier && MultiSelect()) {
    selectAll();
    return;
  }
  if (AEvent->key() == Qt::Key_Delete && AllowDelKey) {
    DeleteSelectedItems();
    return;
  }
  QListWidget::keyPressEvent(AEvent);
}

void TVirtualListBox::changeEvent(QEvent* AEvent) {
  QListWidget::changeEvent(AEvent);
  // Captions are placed by layout direction, so a direction change needs a repaint.
  if (AEvent->type() == QEvent::LayoutDirectionChange) viewport()->update();
}

void TVirtualListBox::dragEnterEvent(QDragEnterEvent* AEvent) {
  // Only drags started in this same box are accepted, and only while rearranging is on.
  if (FAllowItemRearranging && AEvent->source() == this)
    AEvent->acceptProposedAction();
  else
    AEvent->ignore();
}

void TVirtualListBox::dragMoveEvent(QDragMoveEvent* AEvent) {
  if (FAllowItemRearranging && AEvent->source() == this)
    AEvent->acceptProposedAction();
  else
    AEvent->ignore();
}

void TVirtualListBox::dropEvent(QDropEvent* AEvent) {
  if (!FAllowItemRearranging || AEvent->source() != this) {
    AEvent->ignore();
    return;
  }
  const QModelIndex target = indexAt(AEvent->position().toPoint());
  // A drop below the last entry hits no index and becomes -1, which moves the selection to the
  // end.
  DropOn(target.isValid() ? target.row() : -1);
  // A copy action keeps Qt from removing the dragged items afterwards.
  AEvent->setDropAction(Qt::CopyAction);
  AEvent->accept();
}
