/*
 * Connects a TVirtualListView to the plain-row functions. Each command copies the view's rows out
 * with ReadActionRows, passes them to the matching ActionRows or ActionList function, and, for
 * commands that change rows, WriteBackActionRows copies back only the string arrays that differ.
 * Rows keep the order of the view's items. Selection is read per display line and mapped back to
 * those items.
 */
#include "settings/actionlists/widgets/ActionListViewRows.h"

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>

#include "components/VirtualListView.h"
#include "foundation/QStringConv.h"

namespace {

// Puts changed texts back; true when any row changed.
bool WriteBackActionRows(TVirtualListView& AList, const TActionListRows& ARows) {
  // Rows are compared by position, up to the shorter of the two lists.
  bool changed = false;
  for (size_t i = 0; i < ARows.size() && i < AList.VirtualItems.size(); ++i) {
    TStrArray& values = AList.VirtualItems[i].StrValues;
    if (values == ARows[i].Strings) continue;
    values = ARows[i].Strings;
    changed = true;
  }
  // Repaints once, after all rows are copied.
  if (changed) AList.Repaint();
  return changed;
}

}  // namespace

TActionListRows ReadActionRows(const TVirtualListView& AListView) {
  TActionListRows rows;
  rows.reserve(AListView.VirtualItems.size());
  for (const TVirtualListViewItem& item : AListView.VirtualItems) {
    TActionListRow row;
    row.ID = item.ID;
    row.Data = item.Data;
    row.Strings = item.StrValues;
    // Short rows are padded to alColCount so that later access by column index stays in range.
    // Longer rows are kept as they are.
    if (row.Strings.size() < static_cast<size_t>(alColCount)) row.Strings.resize(alColCount);
    rows.push_back(std::move(row));
  }
  const QItemSelectionModel* selection = AListView.selectionModel();
  if (selection == nullptr) return rows;
  // Selection is stored per display line. GetRowIndex maps each line to its item, and lines that
  // map outside the rows are skipped.
  for (int32_t line = 0; line < AListView.LineCount(); ++line) {
    // rows[r] has the same position as VirtualItems[r], because the rows were built from the items
    // in order.
    const int32_t r = AListView.GetRowIndex(line);
    if (r >= 0 && r < static_cast<int32_t>(rows.size()) && selection->isRowSelected(line, {}))
      rows[static_cast<size_t>(r)].Selected = true;
  }
  return rows;
}

void ActionListTextToRows(TVirtualListView& AListView, TActionListObj& AModel,
                          std::string_view AText, bool AReplace) {
  AListView.BeginUpdate();
  if (AReplace) AListView.ClearItems();
  // Replacing numbers the new rows from ID 1. Appending starts at the first free ID, so new rows
  // do not clash with existing IDs.
  const int32_t firstID = AReplace ? 1 : AListView.GetFreeID(1);
  for (const TActionListRow& row : ActionListTextToPlainRows(AModel, AText, firstID))
    AListView.AddItemWithData(row.ID, row.Data, row.Strings, {});
  AListView.EndUpdate();
}

void ActionListRowsToText(std::string& AText, const TVirtualListView& AListView,
                          const TActionListObj* AModel, bool AOnlySelected) {
  AText.clear();
  // Without a model, the text stays empty.
  if (AModel == nullptr) return;
  AText = ActionListPlainRowsToText(ReadActionRows(AListView), AModel, AOnlySelected);
}

bool CanSwapAny(const TVirtualListView& AList, const TActionListObj& AModel) {
  return ActionRowsCanSwapAny(ReadActionRows(AList), AModel);
}

int32_t SwapParameters(TVirtualListView& AList, const TActionListObj& AModel) {
  TActionListRows rows = ReadActionRows(AList);
  const int32_t changed = ActionRowsSwapParameters(rows, AModel);
  // Rows are written back only when something was swapped.
  if (changed > 0) WriteBackActionRows(AList, rows);
  return changed;
}

TActionListOptionMasks GetOptionMasks(const TVirtualListView& AList, const TActionListObj& AModel,
                                      bool ACheckPresent) {
  return ActionRowsGetOptionMasks(ReadActionRows(AList), AModel, ACheckPresent);
}

void AddOption(TVirtualListView& AList, const TActionListObj& AModel, int32_t AOption) {
  TActionListRows rows = ReadActionRows(AList);
  // WriteBackActionRows repaints only when strings changed. This repaints as well when the option
  // call reported a change but no strings differed.
  if (ActionRowsAddOption(rows, AModel, AOption) && !WriteBackActionRows(AList, rows))
    AList.Repaint();
}

void RemoveOption(TVirtualListView& AList, const TActionListObj& /*AModel*/, int32_t AOption) {
  TActionListRows rows = ReadActionRows(AList);
  // Same handling as AddOption. This function does not use the model.
  if (ActionRowsRemoveOption(rows, AOption) && !WriteBackActionRows(AList, rows)) AList.Repaint();
}

bool ActionListCellEditable(const TActionListObj& AModel, int32_t ATypeIndex, int32_t AColumn) {
  if (!AModel.IsType(ATypeIndex)) return false;
  const TActionListTypeRecord& type = AModel.Types[static_cast<size_t>(ATypeIndex)];
  switch (AColumn) {
    case alColScope:
      return type.ScopeKind != alScopeNone && type.ScopeKind != alScopeComment;
    case alColParam1:
      return type.Param1Kind != alParamNone;
    case alColParam2:
      return type.Param2Kind != alParamNone;
    case alColOptions:
      return AModel.TypeHasLetterOptions(ATypeIndex);
    default:
      return false;
  }
}

bool RetextActionListScopes(TVirtualListView& AList, const TActionListObj& AModel) {
  bool changed = false;
  for (TVirtualListViewItem& item : AList.VirtualItems) {
    // Skips rows whose Data is not a valid type and rows too short to have a scope cell.
    if (!AModel.IsType(item.Data) || item.StrValues.size() <= alColScope) continue;
    const uint32_t kind = AModel.Types[static_cast<size_t>(item.Data)].ScopeKind;
    // Only comment types and types without a scope have scope cells whose text follows the
    // language.
    if (kind != alScopeNone && kind != alScopeComment) continue;
    item.StrValues[alColScope] =
        ActionListScopeColumnText(AModel, item.Data, item.StrValues[alColScope]);
    // Every such row counts as changed, even when its new text equals the old one.
    changed = true;
  }
  if (changed) AList.Repaint();
  return changed;
}

void CopyActionRowsToClipboard(const TVirtualListView& AList, const TActionListObj* AModel) {
  std::string text;
  ActionListRowsToText(text, AList, AModel, true);
  // Text made only of white space leaves the clipboard as it was.
  if (!Trim(text).empty()) QApplication::clipboard()->setText(ToQString(text));
}

bool PasteActionRowsFromClipboard(TVirtualListView& AList, TActionListObj& AModel) {
  const int32_t before = AList.GetItemCount();
  ActionListTextToRows(AList, AModel, FromQString(QApplication::clipboard()->text()), false);
  // Success is judged by the row count alone.
  return AList.GetItemCount() != before;
}
