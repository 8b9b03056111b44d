// The action-list conversions and row commands on a TVirtualListView: rows are
// copied out as plain rows (with the view's selection), worked on there, and
// what changed is put back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "settings/actionlists/ActionListRows.h"

class TVirtualListView;

// The view's rows in their order, each with its selection.
TActionListRows ReadActionRows(const TVirtualListView& AListView);

// Parses AText into rows: replacing all rows (IDs from 1) or appended (from the
// first free ID). The model holds no actions afterwards.
void ActionListTextToRows(TVirtualListView& AListView, TActionListObj& AModel,
                          std::string_view AText, bool AReplace);
void ActionListRowsToText(std::string& AText, const TVirtualListView& AListView,
                          const TActionListObj* AModel, bool AOnlySelected);

bool CanSwapAny(const TVirtualListView& AList, const TActionListObj& AModel);
// The number of rows changed; the view repaints only when there is one.
int32_t SwapParameters(TVirtualListView& AList, const TActionListObj& AModel);
TActionListOptionMasks GetOptionMasks(const TVirtualListView& AList, const TActionListObj& AModel,
                                      bool ACheckPresent);
void AddOption(TVirtualListView& AList, const TActionListObj& AModel, int32_t AOption);
void RemoveOption(TVirtualListView& AList, const TActionListObj& AModel, int32_t AOption);

// Whether a cell of a row of the type may be edited in place: the scope unless
// the type has none or is a comment, a parameter the type has, the options
// when the type takes letter options; never the action column.
bool ActionListCellEditable(const TActionListObj& AModel, int32_t ATypeIndex, int32_t AColumn);
// Re-texts the scope cells of comments and of types without a scope (their
// texts follow the language); true when any cell was set.
bool RetextActionListScopes(TVirtualListView& AList, const TActionListObj& AModel);
// The selected rows as text onto the clipboard, unless that text is blank.
void CopyActionRowsToClipboard(const TVirtualListView& AList, const TActionListObj* AModel);
// The clipboard's actions appended as rows; true when rows were added.
bool PasteActionRowsFromClipboard(TVirtualListView& AList, TActionListObj& AModel);
