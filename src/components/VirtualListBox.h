// The list box whose entries are records held by the control (caption, IDs,
// enabled flag, a free integer): captions drawn from the records, Del with a
// question per entry, and drag rearranging that the owner may veto.
#pragma once

#include <QListWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ColorTextUtils.h"
#include "foundation/KelmBasic.h"

// System colours, taken from the palette when drawing.
inline constexpr TColor clHighlight = 0x8000000D;
inline constexpr TColor clHighlightText = 0x8000000E;

struct TVirtualListBoxItem {
  int32_t Data = 0;
  std::string StrID;
  int32_t IntID = 0;
  std::string Caption;
  bool Enabled = true;
};
using TVirtualListBoxItems = std::vector<TVirtualListBoxItem>;

// The new order of a drop on entry ADropIndex (-1: below the last): the
// unselected entries before it, the selected ones, then the rest.
TIntArray DropOrder(const std::vector<bool>& ASelected, int32_t ADropIndex);
// True when AOrder holds every index 0 .. ACount-1 exactly once.
bool IsPermutation(const TIntArray& AOrder, int32_t ACount);

class TVirtualListBox;
using TVirtualListBoxDeleteItemProc = std::function<void(
    TVirtualListBox* Sender, int32_t AItemIndex, int32_t AIntID, const std::string& AStrID,
    bool& ACanDelete)>;
using TVirtualListBoxRearrangingInitProc =
    std::function<void(TVirtualListBox* Sender, const TIntArray& ANewOrder, bool& ACanRearrange)>;

class TVirtualListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit TVirtualListBox(QWidget* AParent = nullptr);

  TVirtualListBoxItems BoxItems;
  bool AllowDelKey = true;
  TColor ColorHighlight = clHighlight;
  TColor ColorFontEnabled = 0;
  TColor ColorFontDisabled = 0x808080;
  // Kept for callers; selected entries are drawn in the colours of the others.
  TColor ColorFontHighlightEnabled = clHighlightText;
  TColor ColorFontHighlightDisabled = clHighlightText;
  int32_t ItemHeight = 0;  // 0: the text height of the font

  TVirtualListBoxDeleteItemProc OnDeleteItem;
  std::function<void(TVirtualListBox* Sender)> OnDeletionDone;
  TVirtualListBoxRearrangingInitProc OnRearrangingInit;
  std::function<void(TVirtualListBox* Sender)> OnRearrangingDone;

  bool AllowItemRearranging() const { return FAllowItemRearranging; }
  void SetAllowItemRearranging(bool AValue);
  bool MultiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }
  void SetMultiSelect(bool AValue);

  int32_t AddItem(const std::string& ACaption, int32_t AIntID, const std::string& AStrID,
                  bool AEnabled, int32_t AData);
  void RefreshItems();
  void ClearItems();
  void DeleteItems(bool AUnselected);
  void DeleteSelectedItems() { DeleteItems(false); }
  void GetItemIntIDs(TIntArray& AIDs) const;
  int32_t IndexOfIntID(int32_t AIntID) const;
  // False for an array that is not an order of all entries.
  bool SetItemOrder(const TIntArray& ANewOrder);
  // Completes or trims AIDs in place to the entries' IDs, then orders by it.
  bool SetItemOrderByIntIDs(TIntArray& AIDs);
  // Moves the selected entries before entry ADropIndex (-1: to the end), as
  // a drop does, unless OnRearrangingInit vetoes.
  void DropOn(int32_t ADropIndex);

  int32_t EffectiveItemHeight() const;
  int32_t PreferredHeight() const;
  QSize sizeHint() const override;

 protected:
  void keyPressEvent(QKeyEvent* AEvent) override;
  void changeEvent(QEvent* AEvent) override;
  void dragEnterEvent(QDragEnterEvent* AEvent) override;
  void dragMoveEvent(QDragMoveEvent* AEvent) override;
  void dropEvent(QDropEvent* AEvent) override;

 private:
  bool FAllowItemRearranging = true;
};
