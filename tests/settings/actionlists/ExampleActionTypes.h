// The host of the action-list tests, fuzz target and benchmark: the two example
// types "replace" and "rem", and three more that reach the other parameter and
// scope kinds.
#pragma once

#include "settings/actionlists/KelmActionListObjetcs.h"

enum TExampleType : int32_t { extReplace, extRem, extCells, extConvert, extNote };

inline constexpr int32_t kExampleCategoryText = 1;  // drop-down
inline constexpr int32_t kExampleCategoryCells = 2;  // radio buttons

inline void DeclareExampleActionTypes(TActionListObj& AModel) {
  AModel.AddCategory(569, 1);  // "Text"
  AModel.AddCategory(582, 0);  // "Columns"

  TActionListTypeRecord replace;
  replace.Name = "replace";
  replace.Category = kExampleCategoryText;
  replace.ScopeCount = 1;
  replace.ScopeKind = 1;
  replace.Param1Kind = alParamLine;
  replace.Param2Kind = alParamLine;
  replace.CanSwapParams = true;
  replace.Options = ActionListOptionBit(alOptTypeCase) | ActionListOptionBit(alOptTypeRegex) |
                    ActionListOptionBit(alOptTypeScopeAll1) |
                    ActionListOptionBit(alOptTypeScopeSelected1);
  replace.TextID = 82;              // "Replace"
  replace.Param1LabelTextID = 83;   // "Search for"
  replace.Param2LabelTextID = 84;   // "Replace with"
  replace.Scope1LabelTextID = 134;  // "Lines"
  replace.ScopeAll1TextID = 376;    // "All"
  replace.ScopeSelected1TextID = 61;  // "Only selected"
  AModel.AddType(replace);

  TActionListTypeRecord rem;
  rem.Name = "rem";
  rem.ScopeKind = alScopeComment;
  rem.Param1Kind = alParamLine;
  rem.TextID = 732;  // "Comment"
  rem.Param1LabelTextID = 569;
  AModel.AddType(rem);

  // Two scope dimensions, an integer and a number list.
  TActionListTypeRecord cells;
  cells.Name = "cells";
  cells.Category = kExampleCategoryCells;
  cells.ScopeCount = 2;
  cells.ScopeKind = 3;
  cells.Param1Kind = alParamInteger;
  cells.Param2Kind = alParamIntList;
  cells.Options = ActionListOptionBit(alOptTypeScopeAll1) | ActionListOptionBit(alOptTypeScopeAll2) |
                  ActionListOptionBit(alOptTypeScopeSelected1) |
                  ActionListOptionBit(alOptTypeScopeSelected2);
  cells.Layout = 1;
  cells.TextID = 582;  // "Columns"
  cells.Param1LabelTextID = 639;
  cells.Param2LabelTextID = 582;
  cells.Scope1LabelTextID = 134;
  cells.Scope2LabelTextID = 582;
  cells.ScopeAll1TextID = 376;
  cells.ScopeAll2TextID = 376;
  cells.ScopeSelected1TextID = 61;
  cells.ScopeSelected2TextID = 61;
  AModel.AddType(cells);

  // A choice whose first item may be left out of the text.
  TActionListTypeRecord convert;
  convert.Name = "convert";
  convert.Category = kExampleCategoryText;
  convert.Param1Kind = alParamChoice;
  convert.Param2Kind = alParamLine;
  convert.Options = ActionListOptionBit(alOptTypeFirstOptOmit) | ActionListOptionBit(alOptTypeCase) |
                    ActionListOptionBit(alOptTypeRepeat);
  convert.TextID = 217;  // "Convert"
  convert.Param1LabelTextID = 238;
  convert.Param2LabelTextID = 364;
  convert.Items = {{1, "a", "Plain", -1, 0, -1},
                   {1, "b", "", 569, 3, 81},
                   {1, "c", "Alone", -1, 1, -1}};
  AModel.AddType(convert);

  // A multi-line text and a number that may stay empty.
  TActionListTypeRecord note;
  note.Name = "note";
  note.Param1Kind = alParamMultiLine;
  note.Param2Kind = alParamNumber;
  note.Options = ActionListOptionBit(alOptTypeParam2CanBeEmptyString) |
                 ActionListOptionBit(alOptTypeInclude);
  note.TextID = 4;  // "Note"
  note.Param1LabelTextID = 569;
  note.Param2LabelTextID = 373;
  AModel.AddType(note);
}

// The Part's four example lines.
inline constexpr const char* kExampleActionText =
    "replace ALL old new -c\n"
    "replace 2,4-6 x \"\" -cr\n"
    "rem note\n"
    "hello world\n";
