/*
 * Converts between an action-list model and editable rows of five text columns, and runs the row
 * commands of the pop-up menus. Text becomes rows through the model's parser, and rows become
 * lines again through ActionListRowToLine. Each row's Data is a type index that every command
 * looks up in AModel.Types through TypeOf, which gives null for an undeclared index. The commands
 * work on the selected rows, or on all rows when none is selected, and change only the column
 * strings.
 */
#include "settings/actionlists/ActionListRows.h"

#include "texts/KelmLangTexts.h"

namespace {

// At returns this shared empty string by reference for missing columns, so the reference it hands
// out stays valid.
const std::string kNoText;

const TActionListTypeRecord* TypeOf(const TActionListObj& AModel, int32_t AData) {
  // IsType checks the index before Types is indexed, so -1 and any other undeclared value give
  // null.
  return AModel.IsType(AData) ? &AModel.Types[static_cast<size_t>(AData)] : nullptr;
}

// The selected rows when any is, else all.
std::vector<size_t> ConsideredRows(const TActionListRows& ARows) {
  std::vector<size_t> selected, all;
  for (size_t i = 0; i < ARows.size(); ++i) {
    all.push_back(i);
    if (ARows[i].Selected) selected.push_back(i);
  }
  return selected.empty() ? all : selected;
}

bool RowTakesOptions(const TActionListRow& ARow, const TActionListObj& AModel) {
  const TActionListTypeRecord* type = TypeOf(AModel, ARow.Data);
  if (type == nullptr) return false;
  // A type whose first parameter is a choice asks the model about the chosen item; every other
  // declared type takes options.
  return type->Param1Kind != alParamChoice ||
         AModel.TypeItemTakesOptions(ARow.Data, ARow.At(alColParam1));
}

}  // namespace

const std::string& TActionListRow::At(int32_t AColumn) const {
  return AColumn >= 0 && AColumn < static_cast<int32_t>(Strings.size())
             ? Strings[static_cast<size_t>(AColumn)]
             : kNoText;
}

std::string& TActionListRow::Set(int32_t AColumn) {
  // AColumn must lie below alColCount. Once the row is grown, no later Set resizes it.
  if (static_cast<int32_t>(Strings.size()) < alColCount) Strings.resize(alColCount);
  return Strings[static_cast<size_t>(AColumn)];
}

std::string ActionListScopeColumnText(const TActionListObj& AModel, int32_t ATypeIndex,
                                      const std::string& AScope) {
  const TActionListTypeRecord* type = TypeOf(AModel, ATypeIndex);
  if (type == nullptr) return AScope;
  if (type->ScopeKind == alScopeNone) return ActionListScopeAllCaption(AModel, ATypeIndex);
  if (type->ScopeKind == alScopeComment) return LanguageText(kActionListCommentTextID);
  return AScope;
}

TActionListRows ActionListActionsToPlainRows(const TActionListObj& AModel, int32_t AFirstID) {
  TActionListRows rows;
  rows.reserve(AModel.Actions.size());
  // The counter is 64 bits wide, so counting on from an AFirstID near INT32_MAX clamps each later
  // ID to INT32_MAX instead of wrapping.
  int64_t id = AFirstID;
  for (const TActionListActionRecord& action : AModel.Actions) {
    TActionListRow row;
    row.ID = static_cast<int32_t>(std::min<int64_t>(id++, INT32_MAX));
    row.Data = action.TypeIndex;
    // Types is indexed here without IsType, so each action's TypeIndex must be a declared type.
    // The order follows the alCol constants.
    row.Strings = {AModel.Types[static_cast<size_t>(action.TypeIndex)].Name,
                   ActionListScopeColumnText(AModel, action.TypeIndex, action.Scope),
                   action.Param1, action.Param2, action.Options};
    rows.push_back(std::move(row));
  }
  return rows;
}

TActionListRows ActionListTextToPlainRows(TActionListObj& AModel, std::string_view AText,
                                          int32_t AFirstID) {
  // The rows keep the escaped form of the parameters.
  AModel.ParseText(AText, false);
  TActionListRows rows = ActionListActionsToPlainRows(AModel, AFirstID);
  // Only the actions are cleared, so the model's types remain for the rows that were built.
  AModel.ClearActions();
  return rows;
}

bool ActionListRowToLine(const TActionListRow& ARow, const TActionListObj& AModel,
                         std::string& ALine) {
  const TActionListTypeRecord* type = TypeOf(AModel, ARow.Data);
  if (type == nullptr) return false;
  std::string p1 = ARow.At(alColParam1), p2 = ARow.At(alColParam2);
  const std::string& opt = ARow.At(alColOptions);
  // When the model lets the first choice be left out, parameter 2 moves into slot 1 and slot 2 is
  // emptied.
  if (AModel.OmitsFirstChoice(ARow.Data, p1, p2)) {
    p1 = p2;
    p2.clear();
  }
  TStrArray parts{ARow.At(alColAction)};
  // The scope is written only for types with a real scope, because for the other kinds the column
  // holds display text.
  if (type->ScopeKind != alScopeNone && type->ScopeKind != alScopeComment)
    parts.push_back(ARow.At(alColScope));
  // An empty parameter keeps its place whenever something follows it; leaving it out
  // would move the next part into its slot on reading.
  const bool hasP2 = type->Param2Kind != alParamNone && !p2.empty();
  // For example, an empty parameter 1, parameter 2 "x" and no options give the parts action, ""
  // and "x".
  if (type->Param1Kind != alParamNone && (!p1.empty() || hasP2 || !opt.empty()))
    parts.push_back(p1);
  if (type->Param2Kind != alParamNone && (hasP2 || !opt.empty())) parts.push_back(p2);
  if (!opt.empty()) parts.push_back(opt);
  ALine = JoinQuoted(parts, ' ', '"', true);
  return true;
}

std::string ActionListPlainRowsToText(const TActionListRows& ARows, const TActionListObj* AModel,
                                      bool AOnlySelected) {
  std::string text;
  // Without a model no type can be looked up, so the text is empty.
  if (AModel == nullptr) return text;
  std::string line;
  for (const TActionListRow& row : ARows) {
    if (AOnlySelected && !row.Selected) continue;
    // A row without a declared type is skipped rather than written as an empty line.
    if (!ActionListRowToLine(row, *AModel, line)) continue;
    text += line;
    text += '\n';
  }
  return text;
}

bool ActionRowsCanSwapAny(const TActionListRows& ARows, const TActionListObj& AModel) {
  for (size_t i : ConsideredRows(ARows)) {
    const TActionListTypeRecord* type = TypeOf(AModel, ARows[i].Data);
    if (type != nullptr && type->CanSwapParams) return true;
  }
  return false;
}

int32_t ActionRowsSwapParameters(TActionListRows& ARows, const TActionListObj& AModel) {
  int32_t changed = 0;
  for (size_t i : ConsideredRows(ARows)) {
    TActionListRow& row = ARows[i];
    const TActionListTypeRecord* type = TypeOf(AModel, row.Data);
    if (type == nullptr || !type->CanSwapParams) continue;
    // Whichever Set runs first grows the row, and the second does not, so the first reference
    // stays valid.
    std::swap(row.Set(alColParam1), row.Set(alColParam2));
    ++changed;
  }
  return changed;
}

TActionListOptionMasks ActionRowsGetOptionMasks(const TActionListRows& ARows,
                                                const TActionListObj& AModel, bool ACheckPresent) {
  TActionListOptionMasks masks;
  std::string letters;
  for (size_t i : ConsideredRows(ARows)) {
    const TActionListRow& row = ARows[i];
    if (!RowTakesOptions(row, AModel)) continue;
    const TActionListTypeRecord& type = AModel.Types[static_cast<size_t>(row.Data)];
    const std::string& options = row.At(alColOptions);
    // Options are stored as "-" followed by letters, as ActionRowsAddOption writes them, so the
    // dash is dropped before the letters are collected.
    const std::string bare = ReplaceAll(options, "-", "");
    if (letters.find(bare) == std::string::npos) letters += bare;
    // Without ACheckPresent, every option the type offers counts as addable, whether present or
    // not.
    if (!ACheckPresent) {
      masks.Addable |= type.Options;
      continue;
    }
    // An option is addable when its letter is not yet in the row's options; an option without a
    // letter is always addable.
    for (int32_t bit = 0; bit <= alOptTypeParam2CanBeEmptyString; ++bit) {
      if ((type.Options & (1u << bit)) == 0) continue;
      const char letter = TActionListObj::OptionTypeToLetter(bit);
      if (letter == '\0' || options.find(letter) == std::string::npos) masks.Addable |= 1u << bit;
    }
  }
  // An option is removable when its letter appears among the letters collected from the considered
  // rows.
  for (int32_t bit = 0; bit <= alOptTypeInclude; ++bit)
    if (letters.find(TActionListObj::OptionTypeToLetter(bit)) != std::string::npos)
      masks.Removable |= 1u << bit;
  return masks;
}

bool ActionRowsAddOption(TActionListRows& ARows, const TActionListObj& AModel, int32_t AOption) {
  const char letter = TActionListObj::OptionTypeToLetter(AOption);
  if (letter == '\0') return false;
  for (size_t i : ConsideredRows(ARows)) {
    TActionListRow& row = ARows[i];
    const TActionListTypeRecord* type = TypeOf(AModel, row.Data);
    if (type == nullptr || (type->Options & (1u << AOption)) == 0) continue;
    if (!RowTakesOptions(row, AModel)) continue;
    std::string& options = row.Set(alColOptions);
    if (options.find(letter) != std::string::npos) continue;
    // The first option of a row starts the "-" prefix, so adding letter L to an empty column gives
    // "-L".
    if (options.empty()) options = "-";
    options += letter;
  }
  // This is true even when no row changed.
  return true;
}

bool ActionRowsRemoveOption(TActionListRows& ARows, int32_t AOption) {
  const char letter = TActionListObj::OptionTypeToLetter(AOption);
  if (letter == '\0') return false;
  for (size_t i : ConsideredRows(ARows)) {
    TActionListRow& row = ARows[i];
    // Rows without the letter are skipped, so Set does not grow them.
    if (row.Data == -1 || row.At(alColOptions).find(letter) == std::string::npos) continue;
    std::string& options = row.Set(alColOptions);
    options = ReplaceAll(options, std::string(1, letter), "");
    // Removing the last letter leaves only "-", which is cleared so that the row shows no options.
    if (options == "-") options.clear();
  }
  return true;
}

void ShowFileProperties(const std::string& APath) {
  // Surrounding blanks and one trailing "/" are removed.
  std::string path = Trim(APath);
  if (!path.empty() && path.back() == '/') path.pop_back();
  // Nothing shows a file's properties here; the path is only tidied as callers expect.
  (void)path;
}
