// In-place editing of the view's cells: the editor child over a cell, the
// three host events, and moving on with Enter, Tab and Shift+Tab.
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>

#include "components/ListCellEditor.h"
#include "filelistview/widgets/KelmFileListView.h"
#include "filelistview/FileListRoutines.h"
#include "foundation/KelmBasic.h"
#include "foundation/QStringConv.h"

namespace {

// Right and centre alignment carry over to the editor; every other value, including any not named
// here, gives left.
Qt::Alignment EditorAlignment(TAlignment AAlignment) {
  return AAlignment == taRightJustify ? Qt::AlignRight
         : AAlignment == taCenter     ? Qt::AlignHCenter
                                      : Qt::AlignLeft;
}

// True only for option-formatted custom int or string columns: their content is a number that
// indexes the column's drop-down items. Other option-formatted cells open with an empty editor.
bool HasOptionValue(const TFileListViewCellInfo& ACell) {
  return ACell.FormatType == flvFormatShowOption &&
         (ACell.ColumnType == flvColCustomInt || ACell.ColumnType == flvColCustomStr);
}

}  // namespace

// A point over no cell gives a default-constructed cell info instead of a row lookup.
TFileListViewCellInfo TFileListView::CellAtPoint(int32_t AX, int32_t AY) const {
  const QModelIndex at = indexAt(QPoint(AX, AY));
  return at.isValid() ? CellOfRow(at.row(), at.column()) : TFileListViewCellInfo();
}

QRect TFileListView::CellRect(int32_t ARow, int32_t AColumnPosition) const {
  return visualRect(FModel->index(ARow, AColumnPosition));
}

// Gives the line edit when the editor has one, otherwise its combo box. Gives null before the
// first edit has created the editor. HideCellEditor uses it to learn whether the editor holds the
// focus.
QWidget* TFileListView::CellEditorWidget() const {
  if (!FCellEditor) return nullptr;
  if (FCellEditor->LineEdit()) return FCellEditor->LineEdit();
  return FCellEditor->ComboBox();
}

void TFileListView::StartCellEdit(const TFileListViewCellInfo& ACell) {
  HideCellEditor();
  // Taken again: a change handler may have removed items since the cell was found.
  const TFileListViewCellInfo cell = CellOfRow(ACell.Item, ACell.ColumnPosition);
  // Item below 0 means the row no longer exists. Non-editable cells never open an editor.
  if (cell.Item < 0 || cell.EditType == flvEditNone) return;
  std::string value = cell.Content;
  bool canChange = true;
  bool showEditInput = true;
  // OnCellChangeInit may replace the value, refuse the change, or take over the input. A false
  // result from raising it ends the start at once.
  if (!RaiseAskingEvent(OnCellChangeInit, cell, cell.Index, cell.ID, value, canChange,
                        showEditInput))
    return;
  if (value == NoValueMarker || !canChange) return;

  // In this branch no editor is shown. An unchanged value does nothing; otherwise OnCellChange may
  // still refuse. Only then is the value stored, the view repainted and OnCellChangeDone raised.
  if (!showEditInput) {
    // The handler supplied the value itself.
    if (value == cell.Content) return;
    canChange = true;
    if (!RaiseAskingEvent(OnCellChange, cell, cell.Index, cell.ID, cell.Content, value, canChange))
      return;
    if (!canChange) return;
    SetCellValue(cell.Index, cell.ColumnPosition, value);
    Repaint();
    RaiseAskingEvent(OnCellChangeDone);
    return;
  }

  // Example: an option cell holding "2" shows the text of drop-down item 2. Content that is not a
  // number becomes -1 for DropDownItemText.
  std::string shown = value;
  if (cell.FormatType == flvFormatShowOption) {
    shown.clear();
    if (HasOptionValue(cell)) {
      shown = DropDownItemText(StrToIntDef(value, -1), cell.ColumnInfoIndex);
    }
  }
  const TFileListViewColumnInfo& column = ColumnInfos[static_cast<size_t>(cell.ColumnInfoIndex)];
  QStringList items;
  for (const std::string& entry : column.DropDownItems) items << ToQString(entry);
  // The editor is created once on the viewport and reused for each later edit. Its callbacks route
  // commit, cancel, Enter and Tab back into this view.
  if (!FCellEditor) {
    FCellEditor = new TListCellEditor(
        viewport(), {.Commit = [this] { CommitCellEdit(); },
                     .Cancel = [this] { HideCellEditor(); },
                     .Enter = [this] { EditorEnter(); },
                     .Tab = [this](bool ABackwards) { EditorTab(ABackwards); }});
  }
  // Set before Open, because commit, Enter and Tab all read the cell from FEditCell.
  FEditCell = cell;
  FEditing = true;
  // flvEditText gives the text kind and flvEditDropDown the drop-down kind. Every other edit type
  // gives the drop-down-list kind.
  const TListCellEditor::TKind kind = cell.EditType == flvEditText   ? TListCellEditor::lceText
                                      : cell.EditType == flvEditDropDown ? TListCellEditor::lceDropDown
                                                                         : TListCellEditor::lceDropDownList;
  FCellEditor->Open(kind, ToQString(shown), EditorAlignment(column.Alignment), items,
                    CellRect(cell.Item, cell.ColumnPosition));
}

// Returns false only when raising OnCellChange or OnCellChangeDone returns false. It returns true
// when there is nothing to commit.
bool TFileListView::CommitCellEdit() {
  // A message box of a change handler takes the focus: no second commit.
  if (!FEditing || FCommitting || !FCellEditor) return true;
  FCommitting = true;
  // A view that is going stays whole: the flag goes back unless the view went.
  const TScopeExit committed([this, life = LifeToken()] {
    if (!life.expired()) FCommitting = false;
  });
  const TFileListViewCellInfo cell = FEditCell;
  std::string value = NoValueMarker;
  const bool textEditor = FCellEditor->LineEdit() != nullptr;
  // The text is read only when the editor's kind matches the cell: a line edit for text cells, a
  // combo for the others. On a mismatch the value stays NoValueMarker and nothing is stored.
  if ((cell.EditType == flvEditText) == textEditor) value = FromQString(FCellEditor->Text());
  // Option cells store the item's index, so the third item's text gives "2". A text not found in
  // the list gives no value.
  if (HasOptionValue(cell) && value != NoValueMarker) {
    const int32_t number = DropDownItemIndex(value, cell.ColumnInfoIndex);
    value = number < 0 ? NoValueMarker : std::to_string(number);
  }
  bool canChange = true;
  // An unchanged value raises no OnCellChange, but OnCellChangeDone is still raised below.
  if (value != NoValueMarker && value != cell.Content) {
    if (!RaiseAskingEvent(OnCellChange, cell, cell.Index, cell.ID, cell.Content, value, canChange))
      return false;
    // The handler may have changed the list: store only into the item still at the row.
    if (canChange && ItemOfRow(cell.Item) == cell.Index)
      SetCellValue(cell.Index, cell.ColumnPosition, value);
  }
  // A refused change returns true without raising OnCellChangeDone.
  return !canChange || RaiseAskingEvent(OnCellChangeDone);
}

void TFileListView::HideCellEditor() {
  if (!FEditing) return;
  // FEditing goes false before the editor closes, so any commit reached while it closes returns at
  // once.
  FEditing = false;
  FEditCell = TFileListViewCellInfo();
  // Read before Close. If the editor had the focus, the focus goes back to the view, so the
  // keyboard stays in the list.
  const bool hadFocus = FCellEditor && FCellEditor->IsOpen() && CellEditorWidget()->hasFocus();
  if (FCellEditor) FCellEditor->Close();
  if (hadFocus) setFocus(Qt::OtherFocusReason);
  Repaint();
}

void TFileListView::EditorEnter() {
  // The cell below is taken before the commit, whose handlers may change the list. StartCellEdit
  // looks the cell up again.
  const TFileListViewCellInfo next = CellBelow(FEditCell);
  // A failed commit leaves the editor open on the current cell.
  if (!CommitCellEdit()) return;
  HideCellEditor();
  if (next.Item < 0) return;
  const QModelIndex after = FModel->index(next.Item + 1, 0);
  // Scrolls to the row after the next one where it exists, so one more row comes into view below
  // it. At the end of the list it scrolls to the next row itself.
  scrollTo(after.isValid() ? after : FModel->index(next.Item, 0));
  StartCellEdit(next);
}

void TFileListView::EditorTab(bool ABackwards) {
  auto step = [this, ABackwards](const TFileListViewCellInfo& ACell) {
    return ABackwards ? CellLeft(ACell) : CellRight(ACell);
  };
  // Walks past non-editable cells in the step's direction and stops at an Item below 0, which
  // means off the row.
  auto skip = [&](TFileListViewCellInfo ACell) {
    while (ACell.Item >= 0 && ACell.EditType == flvEditNone) ACell = step(ACell);
    return ACell;
  };
  const int32_t row = FEditCell.Item;
  TFileListViewCellInfo cell = skip(step(FEditCell));
  // Example: Tab on the last editable cell of row 3 goes on at the first editable cell of row 4.
  // Shift+Tab at the start of row 0 only commits and closes. The next row is searched only within
  // itself, so a row with no editable cell ends the editing.
  if (cell.Item < 0) {
    // Off the row: on from the start of the next row or the end of the previous one.
    if (!ABackwards)
      cell = skip(FirstCellOfRow(row + 1));
    else if (row > 0)
      cell = skip(LastCellOfRow(row - 1));
  }
  if (!CommitCellEdit()) return;
  HideCellEditor();
  if (cell.Item >= 0) StartCellEdit(cell);
}
