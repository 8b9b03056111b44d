/*
 * Turns the one-action-per-line text into the action records of TActionListObj. The host first
 * declares types through AddType and AddCategory, and AddType also fills the name index that
 * FindType reads while parsing. ParseText splits the text into lines and each line into words.
 * AddActionFromParts assigns those words to the columns the line's type declares, and AddAction
 * converts them into typed values and per-dimension scope data. One number-list budget, reset by
 * ClearActions, limits how many integers all number lists and scopes of one parse may expand to.
 * The other methods are lookups on type items and on the option bits.
 */
#include "settings/actionlists/KelmActionListObjetcs.h"

#include <algorithm>
#include <bit>

#include "texts/KelmLangTexts.h"

namespace {

// Letter i stands for option value i, so the order c, r, a, w, i follows alOptTypeCase up to
// alOptTypeInclude; OptionLettersToSet and OptionTypeToLetter both index this string.
constexpr const char* kOptionLetters = "crawi";
constexpr int32_t kLetterOptionCount = 5;
// The three masks follow from the enum values: bits 0 to 4 are the letter options (0x1F), bits 5
// to 8 the four scope options (0x20+0x40+0x80+0x100 = 0x1E0), and bits 9 to 11 FirstOptOmit and
// the two CanBeEmptyString flags (0x200+0x400+0x800 = 0xE00).
constexpr uint32_t kLetterOptionMask = 0x1F;
constexpr uint32_t kScopeOptionMask = 0x1E0;
constexpr uint32_t kFlagOptionMask = 0xE00;

// One kind of escape: "\\x" keeps one backslash, every other "\x" becomes the break.
std::string UnescapeOne(const std::string& APart, const std::string& AEscape, char ABreak) {
  // Example with AEscape "\r": the part a\\rb\rc splits on \\r into "a" and "b\rc". Only the
  // second piece holds a single escape and becomes b, CR, c. Joining the pieces with "\r" gives
  // a\rb followed by CR and c.
  const std::string doubled = "\\" + AEscape;
  const std::string breakText(1, ABreak);
  // Without any doubled escape, every escape in the part becomes the break character directly.
  if (APart.find(doubled) == std::string::npos) return ReplaceAll(APart, AEscape, breakText);
  TStrArray pieces;
  SplitText(pieces, doubled, APart);
  std::string out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    // The separator dropped by the split comes back as the escape text, one backslash shorter. It
    // is appended outside ReplaceAll, so it is not turned into a break.
    if (i > 0) out += AEscape;
    out += ReplaceAll(pieces[i], AEscape, breakText);
  }
  return out;
}

}  // namespace

std::string UnescapeActionListPart(std::string_view APart) {
  std::string part(APart);
  // Fast path: a part with neither escape is returned unchanged.
  if (part.find("\\r") == std::string::npos && part.find("\\n") == std::string::npos) return part;
  // CR is handled first and LF second. Each pass touches only its own escape, so the order does
  // not change the result.
  part = UnescapeOne(part, "\\r", '\r');
  return UnescapeOne(part, "\\n", '\n');
}

std::string NormalizeTwoDimScope(const std::string& AScope) {
  if (AScope == "ALL") return "ALL:ALL";
  if (AScope == "SELECTED") return "SELECTED:SELECTED";
  // A single dimension gets ALL for the second, e.g. "3-5" becomes "3-5:ALL". Text that already
  // holds a colon, such as "1:SELECTED", is returned unchanged.
  if (AScope.find(':') == std::string::npos) return AScope + ":ALL";
  return AScope;
}

std::string ActionListScopeAllCaption(const TActionListObj& AModel, int32_t ATypeIndex) {
  if (!AModel.IsType(ATypeIndex)) return "All";
  const int32_t id = AModel.Types[static_cast<size_t>(ATypeIndex)].ScopeAll1TextID;
  // The text number must index LanguageTexts. The default -1 and any number past the end fall back
  // to "All".
  if (id >= 0 && id < static_cast<int32_t>(LanguageTexts.size()))
    return LanguageTexts[static_cast<size_t>(id)];
  return "All";
}

// The budget starts full, the same value ClearActions restores.
TActionListObj::TActionListObj() : TypeIndex(64), FIntListBudget(kMaxIntListValues) {}

int32_t TActionListObj::AddCategory(int32_t ATextID, int32_t AMode) {
  // The first call also inserts the unused entry 0, so the first real category gets number 1.
  // Example: on an empty list the vector becomes [entry 0, new] and the call returns 1.
  if (Categories.empty()) Categories.emplace_back();
  Categories.push_back({ATextID, AMode});
  return static_cast<int32_t>(Categories.size()) - 1;
}

int32_t TActionListObj::AddType(const TActionListTypeRecord& AType) {
  Types.push_back(AType);
  // Types are only appended, so the new type's index is the last position and stays valid.
  const int32_t index = GetTypeCount() - 1;
  // The first declaration of a name wins, as a lookup in declaration order would.
  if (!TypeIndex.ContainsKey(AType.Name)) TypeIndex.SetValue(AType.Name, index);
  return index;
}

void TActionListObj::ClearActions() {
  Actions.clear();
  // Each parse starts with the full number-list budget again.
  FIntListBudget = kMaxIntListValues;
}

bool TActionListObj::ParseText(std::string_view AText, bool AUnescape) {
  // Only records the flag. The unescaping itself happens in the loop below.
  Unescape = AUnescape;
  // Earlier actions are dropped, so the model holds only the actions of this text.
  ClearActions();
  TStrArray lines;
  SplitLines(lines, AText);
  TStrArray parts;
  for (const std::string& line : lines) {
    // Empty lines add nothing. Every other line adds at most one action.
    if (line.empty()) continue;
    parts.clear();
    SplitQuoted(parts, line, " ", "\"");
    // Only the parts after the type name are unescaped. Part 0 is looked up unchanged.
    if (AUnescape && parts.size() >= 2)
      for (size_t i = 1; i < parts.size(); ++i) parts[i] = UnescapeActionListPart(parts[i]);
    AddActionFromParts(parts);
  }
  // Lines that AddActionFromParts rejected with -1 add nothing, so the result is true only when at
  // least one line produced an action.
  return !Actions.empty();
}

int32_t TActionListObj::AddActionFromParts(const TStrArray& AParts) {
  // A line without words yields no action.
  if (AParts.empty()) return -1;
  const int32_t typeIndex = FindType(AParts[0]);
  // An unknown first word turns the whole line, rejoined with single spaces, into parameter 1 of
  // the first comment type. If no comment type exists, the line is dropped and -1 is returned.
  if (typeIndex < 0) {
    const int32_t comment = FindCommentType();
    if (comment < 0) return -1;
    std::string text;
    for (size_t i = 0; i < AParts.size(); ++i) {
      if (i > 0) text += ' ';
      text += AParts[i];
    }
    return AddAction(comment, text, "", "", "");
  }
  const TActionListTypeRecord& type = Types[static_cast<size_t>(typeIndex)];
  size_t i = 1;
  // Parts are taken in the order scope, parameter 1, parameter 2, options. A part is taken only
  // for a column the type has, missing trailing parts give empty strings, and surplus parts are
  // ignored. Example: for a type with no scope and only parameter 1, "T foo bar" gives parameter 1
  // "foo", and "bar" is dropped.
  const auto next = [&](bool AWanted) -> std::string {
    if (!AWanted || i >= AParts.size()) return {};
    return AParts[i++];
  };
  // Types with no scope and comment types read no scope word, so their next word goes to parameter
  // 1.
  const std::string scope = next(type.ScopeKind != alScopeNone && type.ScopeKind != alScopeComment);
  const std::string param1 = next(type.Param1Kind != alParamNone);
  const std::string param2 = next(type.Param2Kind != alParamNone);
  const std::string options = next(TypeHasLetterOptions(typeIndex));
  // AddAction takes the parameters before the scope, so the argument order differs from the
  // reading order above.
  return AddAction(typeIndex, param1, param2, scope, options);
}

void TActionListObj::ParseIntListCapped(TIntArray& AInts, std::string_view AText) {
  // One budget for the whole text: a file of many huge ranges must not ask for gigabytes.
  if (!ParseIntList(AInts, AText, false, false, -1, 0, FIntListBudget)) AInts.clear();
  // The remaining budget shrinks by the values this call produced and stops at 0. Example: with
  // 1000 left, a list that expands to 300 values leaves 700 for the rest of the text.
  FIntListBudget = std::max<int64_t>(0, FIntListBudget - static_cast<int64_t>(AInts.size()));
}

int32_t TActionListObj::AddAction(int32_t ATypeIndex, const std::string& AParam1,
                                  const std::string& AParam2, const std::string& AScope,
                                  const std::string& AOptions) {
  // An invalid type index appends nothing and returns -1.
  if (!IsType(ATypeIndex)) return -1;
  const TActionListTypeRecord& type = Types[static_cast<size_t>(ATypeIndex)];
  std::string param1 = AParam1, param2 = AParam2;
  // This is the reading side of OmitsFirstChoice. When the type may leave out its first choice,
  // parameter 2 is empty and parameter 1 is not an item name, the word that was read is moved to
  // parameter 2 and parameter 1 becomes the first item's name. Example: items "a" and "b", line "T
  // hello" gives "a" and "hello".
  if (type.Param1Kind == alParamChoice && type.Param2Kind != alParamNone && param2.empty() &&
      !type.Items.empty() && (type.Options & ActionListOptionBit(alOptTypeFirstOptOmit)) != 0 &&
      IndexOfTypeItem(ATypeIndex, param1) < 0) {
    param2 = param1;
    param1 = type.Items[0].Name;
  }
  TActionListActionRecord action;
  action.TypeIndex = ATypeIndex;
  action.Param1 = param1;
  action.Param2 = param2;
  action.Scope = AScope;
  // The text is kept as given, and a typed copy is added by kind. A non-numeric integer becomes 0,
  // a number falls back to 0, and a number list uses the shared budget. Other kinds get no typed
  // copy.
  const auto typed = [&](uint32_t AKind, const std::string& AText, int32_t& AInt, double& AFloat,
                         TIntArray& AInts) {
    switch (AKind) {
      case alParamInteger:
        if (!TryStrToInt(AText, AInt)) AInt = 0;
        break;
      case alParamIntList:
        ParseIntListCapped(AInts, AText);
        break;
      case alParamNumber:
        AFloat = static_cast<double>(StrToFloatAnySep(AText, 0));
        break;
      default:
        break;
    }
  };
  typed(type.Param1Kind, param1, action.Param1Int, action.Param1Float, action.Param1Ints);
  typed(type.Param2Kind, param2, action.Param2Int, action.Param2Float, action.Param2Ints);
  // The category comes from the type, not from the line.
  action.Category = type.Category;

  // ScopeCount decides how many scope dimensions the action has. A count of 0 or less leaves all
  // scope vectors empty.
  const int32_t n = type.ScopeCount;
  if (n >= 1) {
    const size_t dims = static_cast<size_t>(n);
    // All four per-dimension vectors get the same size, so any index d below is valid in each of
    // them.
    action.ScopeInts.assign(dims, {});
    action.ScopeTexts.assign(dims, {});
    action.ScopeAll.assign(dims, false);
    action.ScopeSelected.assign(dims, false);
    TStrArray values;
    // One dimension takes the whole scope text. Two are split at the colon. A ScopeCount above 2
    // produces no values, so its vectors keep their default entries.
    if (n == 1) {
      values.push_back(AScope);
    } else if (n == 2) {
      const std::string scope = NormalizeTwoDimScope(AScope);
      // After normalizing, a colon is always present, so both substr calls are in range. Example:
      // an empty scope becomes ":ALL", giving an empty first dimension and ALL for the second.
      const size_t colon = scope.find(':');
      values.push_back(Trim(std::string_view(scope).substr(0, colon)));
      values.push_back(Trim(std::string_view(scope).substr(colon + 1)));
    }
    for (size_t d = 0; d < values.size(); ++d) {
      // SELECTED and ALL must match exactly, including case. Any other text is parsed as a number
      // list and also kept as text.
      if (values[d] == "SELECTED") {
        action.ScopeSelected[d] = true;
      } else if (values[d] == "ALL") {
        action.ScopeAll[d] = true;
      } else {
        ParseIntListCapped(action.ScopeInts[d], values[d]);
        action.ScopeTexts[d] = values[d];
      }
    }
  }
  action.Options = AOptions;
  // A letter anywhere in the options text counts. Example: "-ri" sets bits 1 and 4, giving 0x12.
  action.OptionSet = OptionLettersToSet(AOptions);
  Actions.push_back(std::move(action));
  return GetActionCount() - 1;
}

std::string TActionListObj::GetActionTypeName(int32_t AIndex) const {
  // An out-of-range action index or an invalid type yields an empty name.
  if (AIndex < 0 || AIndex >= GetActionCount()) return {};
  const int32_t t = Actions[static_cast<size_t>(AIndex)].TypeIndex;
  return IsType(t) ? Types[static_cast<size_t>(t)].Name : std::string();
}

int32_t TActionListObj::FindType(const std::string& AName) const {
  // Returns -1 for an unknown name. For names declared twice, the index holds the first
  // declaration.
  return TypeIndex.GetValue(AName, -1);
}

int32_t TActionListObj::FindCommentType() const {
  // Only the first comment type is used, including for lines with an unknown type name.
  for (size_t i = 0; i < Types.size(); ++i)
    if (Types[i].ScopeKind == alScopeComment) return static_cast<int32_t>(i);
  return -1;
}

int32_t TActionListObj::IndexOfTypeItem(int32_t ATypeIndex, const std::string& AName) const {
  if (!IsType(ATypeIndex)) return -1;
  const auto& items = Types[static_cast<size_t>(ATypeIndex)].Items;
  // A linear search, so the first item with a given name wins.
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].Name == AName) return static_cast<int32_t>(i);
  return -1;
}

bool TActionListObj::FindTypeItem(int32_t ATypeIndex, const std::string& AName, int32_t& AKind,
                                  int32_t& ALabelTextID) const {
  // The outputs are reset first, so a missed name leaves kind 0 and label -1.
  AKind = 0;
  ALabelTextID = -1;
  const int32_t i = IndexOfTypeItem(ATypeIndex, AName);
  if (i < 0) return false;
  const TActionListTypeItemRecord& item =
      Types[static_cast<size_t>(ATypeIndex)].Items[static_cast<size_t>(i)];
  AKind = static_cast<int32_t>(item.Kind);
  ALabelTextID = item.Param2LabelTextID;
  return true;
}

bool TActionListObj::TypeItemUsesParam2(int32_t ATypeIndex, const std::string& AName) const {
  int32_t kind = 0, label = -1;
  if (!FindTypeItem(ATypeIndex, AName, kind, label)) return false;
  // Kind 0 uses the type's own parameter 2. Kinds 2 and 3 always use it. Kind 1, any other kind
  // and an unknown name never use it.
  switch (kind) {
    case 0:
      return Types[static_cast<size_t>(ATypeIndex)].Param2Kind != alParamNone;
    case 2:
    case 3:
      return true;
    default:
      return false;
  }
}

bool TActionListObj::TypeItemTakesOptions(int32_t ATypeIndex, const std::string& AName) const {
  int32_t kind = 0, label = -1;
  return FindTypeItem(ATypeIndex, AName, kind, label) && kind == 3;
}

bool TActionListObj::OmitsFirstChoice(int32_t ATypeIndex, const std::string& AParam1,
                                      const std::string& AParam2) const {
  if (!IsType(ATypeIndex)) return false;
  const TActionListTypeRecord& type = Types[static_cast<size_t>(ATypeIndex)];
  // Uses the same type conditions as the shift in AddAction, so a line written without the first
  // choice is read back with the same parameter 1 and parameter 2.
  return type.Param1Kind == alParamChoice && type.Param2Kind != alParamNone &&
         !type.Items.empty() && (type.Options & ActionListOptionBit(alOptTypeFirstOptOmit)) != 0 &&
         AParam1 == type.Items[0].Name && IndexOfTypeItem(ATypeIndex, AParam2) < 0;
}

bool TActionListObj::TypeHasLetterOptions(int32_t ATypeIndex) const {
  // With the scope and flag bits masked out, only bits 0 to 4 are counted.
  return IsType(ATypeIndex) &&
         CountOptionTypes(Types[static_cast<size_t>(ATypeIndex)].Options, true, true) > 0;
}

uint32_t TActionListObj::OptionLettersToSet(std::string_view AText) {
  uint32_t set = 0;
  // The letters are case-sensitive. Any other character, including the leading "-", is ignored.
  for (int32_t i = 0; i < kLetterOptionCount; ++i)
    if (AText.find(kOptionLetters[i]) != std::string_view::npos) set |= 1u << i;
  return set;
}

char TActionListObj::OptionTypeToLetter(int32_t AType) {
  // Values 5 and above have no letter.
  return AType >= 0 && AType < kLetterOptionCount ? kOptionLetters[AType] : '\0';
}

void TActionListObj::GetOptionTypes(TActionListOptionTypeArr& AArr, bool ALettersOnly) {
  AArr.clear();
  // The letters-only list holds values 0 to 4. The full list holds 0 to 8, and neither includes
  // the flag values 9 to 11.
  const int32_t last = ALettersOnly ? alOptTypeInclude : alOptTypeScopeSelected2;
  for (int32_t i = 0; i <= last; ++i) AArr.push_back(static_cast<TActionListOptionType>(i));
}

int32_t TActionListObj::CountOptionTypes(uint32_t ASet, bool AWithoutScopes, bool AWithoutFlags) {
  // Starts from all twelve defined bits, so higher bits are never counted. Example: a set of 0x203
  // (case, regex, FirstOptOmit) without scopes and without flags counts 2.
  uint32_t mask = kLetterOptionMask | kScopeOptionMask | kFlagOptionMask;
  if (AWithoutScopes) mask &= ~kScopeOptionMask;
  if (AWithoutFlags) mask &= ~kFlagOptionMask;
  return std::popcount(ASet & mask);
}
