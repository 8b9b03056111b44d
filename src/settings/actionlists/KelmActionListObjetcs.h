// The action-list model: the action types a host declares, the actions parsed
// from the one-action-per-line text form, and the lookups the editor and the
// settings containers ask. Plain code; captions are text numbers only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/KelmBasic.h"
#include "foundation/KelmHashTables.h"

// Bit n of an option set stands for value n.
enum TActionListOptionType : int32_t {
  alOptTypeCase,
  alOptTypeRegex,
  alOptTypeMatchAll,
  alOptTypeRepeat,
  alOptTypeInclude,
  alOptTypeScopeAll1,
  alOptTypeScopeAll2,
  alOptTypeScopeSelected1,
  alOptTypeScopeSelected2,
  alOptTypeFirstOptOmit,
  alOptTypeParam1CanBeEmptyString,
  alOptTypeParam2CanBeEmptyString
};
using TActionListOptionTypeArr = std::vector<TActionListOptionType>;

inline constexpr uint32_t ActionListOptionBit(TActionListOptionType AType) {
  return 1u << static_cast<uint32_t>(AType);
}

// Parameter kinds.
inline constexpr uint32_t alParamNone = 0;
inline constexpr uint32_t alParamLine = 1;
inline constexpr uint32_t alParamMultiLine = 2;
inline constexpr uint32_t alParamInteger = 3;
inline constexpr uint32_t alParamIntList = 4;
inline constexpr uint32_t alParamNumber = 5;
inline constexpr uint32_t alParamChoice = 6;

// Scope kinds: 1/2 one scope, 3/4 two scopes (the host tells each pair apart).
inline constexpr uint32_t alScopeNone = 0;
inline constexpr uint32_t alScopeComment = 5;

// Entry of the scope column of a comment action.
inline constexpr int32_t kActionListCommentTextID = 732;

struct TActionListCategoryRecord {
  int32_t TextID = -1;
  int32_t Mode = 0;  // 1: a drop-down list, else radio buttons
};

struct TActionListTypeItemRecord {
  uint32_t ParamNo = 1;
  std::string Name;
  std::string Caption;
  int32_t TextID = -1;
  uint32_t Kind = 0;  // 0 as the type, 1 no parameter 2, 2 parameter 2, 3 and options
  int32_t Param2LabelTextID = -1;
};

struct TActionListTypeRecord {
  std::string Name;
  int32_t Category = 0;
  int32_t ScopeCount = 0;
  uint32_t ScopeKind = 0;
  uint32_t Param1Kind = 0;
  uint32_t Param2Kind = 0;
  std::vector<TActionListTypeItemRecord> Items;
  bool CanSwapParams = false;
  uint32_t Options = 0;
  int32_t Layout = 0;
  int32_t TextID = -1;
  int32_t Param1LabelTextID = -1;
  int32_t Param2LabelTextID = -1;
  int32_t Scope1LabelTextID = -1;
  int32_t ScopeAll1TextID = -1;
  int32_t ScopeSelected1TextID = -1;
  int32_t Scope2LabelTextID = -1;
  int32_t ScopeAll2TextID = -1;
  int32_t ScopeSelected2TextID = -1;
};

struct TActionListActionRecord {
  int32_t TypeIndex = -1;
  int32_t Category = 0;
  std::string Param1;
  std::string Param2;
  int32_t Param1Int = 0;
  int32_t Param2Int = 0;
  double Param1Float = 0;
  double Param2Float = 0;
  TIntArray Param1Ints;
  TIntArray Param2Ints;
  std::string Scope;
  TIntArray2D ScopeInts;
  TStrArray ScopeTexts;
  TBooleanArray ScopeAll;
  TBooleanArray ScopeSelected;
  std::string Options;
  uint32_t OptionSet = 0;
};
using TActionListActionRecordArr = std::vector<TActionListActionRecord>;

class TActionListObj {
 public:
  TActionListObj();

  TActionListActionRecordArr Actions;
  // Categories count from 1; entry 0 stands for "no category" and is never read.
  std::vector<TActionListCategoryRecord> Categories;
  std::vector<TActionListTypeRecord> Types;
  TStrIntHashTable TypeIndex;
  bool Unescape = false;

  // ---- Declaring (the host's side)
  // The new category's number (1, 2, ...).
  int32_t AddCategory(int32_t ATextID, int32_t AMode);
  // Appends the type and indexes its name; returns its index.
  int32_t AddType(const TActionListTypeRecord& AType);

  // ---- Actions
  bool ParseText(std::string_view AText, bool AUnescape);
  int32_t AddActionFromParts(const TStrArray& AParts);
  int32_t AddAction(int32_t ATypeIndex, const std::string& AParam1, const std::string& AParam2,
                    const std::string& AScope, const std::string& AOptions);
  int32_t GetActionCount() const { return static_cast<int32_t>(Actions.size()); }
  int32_t GetTypeCount() const { return static_cast<int32_t>(Types.size()); }
  void ClearActions();
  std::string GetActionTypeName(int32_t AIndex) const;

  // ---- Lookups
  bool IsType(int32_t ATypeIndex) const { return ATypeIndex >= 0 && ATypeIndex < GetTypeCount(); }
  int32_t FindType(const std::string& AName) const;
  int32_t FindCommentType() const;
  bool FindTypeItem(int32_t ATypeIndex, const std::string& AName, int32_t& AKind,
                    int32_t& ALabelTextID) const;
  int32_t IndexOfTypeItem(int32_t ATypeIndex, const std::string& AName) const;
  bool TypeItemUsesParam2(int32_t ATypeIndex, const std::string& AName) const;
  bool TypeItemTakesOptions(int32_t ATypeIndex, const std::string& AName) const;
  // Whether the type's first choice may stand out of the text and p1 names it, so a
  // written line leaves it out. Not when p2 is itself a choice name: reading would take
  // it for the choice.
  bool OmitsFirstChoice(int32_t ATypeIndex, const std::string& AParam1,
                        const std::string& AParam2) const;
  // True when the type has any of the letter options c, r, a, w, i.
  bool TypeHasLetterOptions(int32_t ATypeIndex) const;

  static uint32_t OptionLettersToSet(std::string_view AText);
  // NUL for a value without a letter.
  static char OptionTypeToLetter(int32_t AType);
  static void GetOptionTypes(TActionListOptionTypeArr& AArr, bool ALettersOnly);
  static int32_t CountOptionTypes(uint32_t ASet, bool AWithoutScopes, bool AWithoutFlags);

 private:
  // Number-list values this ParseText may still expand, over all its actions.
  int64_t FIntListBudget;
  void ParseIntListCapped(TIntArray& AInts, std::string_view AText);
};

// Undoes the line-break escapes of one part as stored files expect: "\r" and "\n"
// become CR and LF, "\\r" and "\\n" lose one backslash.
std::string UnescapeActionListPart(std::string_view APart);

// "ALL" becomes "ALL:ALL", "SELECTED" "SELECTED:SELECTED", a text without ":" gets ":ALL".
std::string NormalizeTwoDimScope(const std::string& AScope);

// What the scope column shows for a type of scope kind 0: its all-caption, else "All".
std::string ActionListScopeAllCaption(const TActionListObj& AModel, int32_t ATypeIndex);
