// Action lists as rows (action, scope, parameter 1, parameter 2, options; the
// row's data is the type index) and back to text, and the commands the pop-up
// menus run over the rows. Plain rows here; the list-view side only copies
// rows in and out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/KelmBasic.h"
#include "settings/actionlists/KelmActionListObjetcs.h"

// Columns of an action row.
inline constexpr int32_t alColAction = 0;
inline constexpr int32_t alColScope = 1;
inline constexpr int32_t alColParam1 = 2;
inline constexpr int32_t alColParam2 = 3;
inline constexpr int32_t alColOptions = 4;
inline constexpr int32_t alColCount = 5;

struct TActionListRow {
  int32_t ID = 0;
  int32_t Data = -1;
  TStrArray Strings;  // alColCount texts
  bool Selected = false;

  // The text of a column, empty when the row holds fewer.
  const std::string& At(int32_t AColumn) const;
  std::string& Set(int32_t AColumn);
};
using TActionListRows = std::vector<TActionListRow>;

// What the scope column shows for an action of the type: the all-caption for
// scope kind 0, text 732 for comments, else the scope itself. Display only.
std::string ActionListScopeColumnText(const TActionListObj& AModel, int32_t ATypeIndex,
                                      const std::string& AScope);

// Parses AText without unescaping, one row per action with IDs from AFirstID,
// then empties the model's actions.
TActionListRows ActionListTextToPlainRows(TActionListObj& AModel, std::string_view AText,
                                          int32_t AFirstID);
// The rows of the model's current actions (kept), IDs from AFirstID.
TActionListRows ActionListActionsToPlainRows(const TActionListObj& AModel, int32_t AFirstID);
// One line per row whose data is a declared type, each ending with LF. An empty
// parameter is written as an empty part whenever a later part follows, so the
// parts keep their places.
std::string ActionListPlainRowsToText(const TActionListRows& ARows, const TActionListObj* AModel,
                                      bool AOnlySelected);
// The line of one row without its LF; false for a row without a declared type.
bool ActionListRowToLine(const TActionListRow& ARow, const TActionListObj& AModel,
                         std::string& ALine);

// ---- Row commands. The rows concerned are the selected ones, else all;
// a row with data -1 is never changed.
struct TActionListOptionMasks {
  uint32_t Addable = 0;
  uint32_t Removable = 0;
};

bool ActionRowsCanSwapAny(const TActionListRows& ARows, const TActionListObj& AModel);
// Swaps parameters 1 and 2 where the type allows it; the number of rows changed.
int32_t ActionRowsSwapParameters(TActionListRows& ARows, const TActionListObj& AModel);
TActionListOptionMasks ActionRowsGetOptionMasks(const TActionListRows& ARows,
                                                const TActionListObj& AModel, bool ACheckPresent);
// False (nothing done) for an option without a letter.
bool ActionRowsAddOption(TActionListRows& ARows, const TActionListObj& AModel, int32_t AOption);
bool ActionRowsRemoveOption(TActionListRows& ARows, int32_t AOption);

// Showing a file's properties has no effect on this platform.
void ShowFileProperties(const std::string& APath);
