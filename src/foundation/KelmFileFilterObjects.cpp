/*
 * Decides which file extensions and file names pass a user's filter. TFileExtensionFilterObj
 * parses three texts (current, general and blacklist) into upper-case lists, and UpdateLookups
 * rebuilds hash tables and wildcard mask lists from them. ExtensionAllowed consults those tables,
 * then a cached check of the extension's file type, and GetDialogFilter turns the general list
 * into file dialog filters. TFileNameFilterObj matches a name without its extension against plain
 * text, a wildcard pattern or a regular expression, then rejects excluded paths. Regular
 * expressions go through a replaceable compiler whose default runs TRegExprW on UTF-16 text.
 */
#include "foundation/KelmFileFilterObjects.h"

#include <algorithm>

#include "foundation/KelmFileExtensions.h"
#include "foundation/KelmRegExprW.h"

namespace {

// The entries holding "*" or "?": the only ones that can match an extension the
// lookup missed.
TStrArray MasksOf(const TStrArray& list) {
  TStrArray masks;
  for (const std::string& s : list)
    if (s.find_first_of("*?") != std::string::npos) masks.push_back(s);
  return masks;
}

bool AnyMaskMatches(const TStrArray& masks, const std::string& ext) {
  return std::any_of(masks.begin(), masks.end(),
                     [&](const std::string& mask) { return MatchesWildcard(ext, mask, false); });
}

void Fill(TStrIntHashTable& table, const TStrArray& list) {
  for (const std::string& ext : list) table.SetValue(ext, 1);
}

std::string Join(const TStrArray& list, const std::string& separator) {
  std::string text;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) text += separator;
    text += list[i];
  }
  return text;
}

// A lone "-" is not a blacklist text. "-EXE" is, and it stands in for the current list as a
// blacklist.
bool IsBlacklistText(const std::string& text) {
  return text.size() > 1 && text[0] == '-';
}

}  // namespace

TFileExtensionFilterObj::TFileExtensionFilterObj(const std::string& ACurrent,
                                                 const std::string& AGeneral,
                                                 const std::string& ABlacklist) {
  SetExtensionLists(ACurrent, AGeneral, ABlacklist);
}

void TFileExtensionFilterObj::SetFilterFileType(const std::string& AValue) {
  // An unchanged value returns early and keeps the type cache. Any other value clears the cache,
  // because the cached verdicts depend on the type list.
  if (AValue == FFilterFileType) return;
  FFilterFileType = AValue;
  FAllowAllFileTypes = AValue == "all";
  FFileTypes.clear();
  FFileTypeCache.Clear();
  // "image,video" gives [2, 4]. A text that names no known type leaves the list empty, and then
  // every extension that reaches the type check in ExtensionAllowed fails.
  if (!FAllowAllFileTypes) FFileTypes = StrToFileTypeList(AValue, ',');
}

void TFileExtensionFilterObj::SetExtensionLists(const std::string& ACurrent,
                                                const std::string& AGeneral,
                                                const std::string& ABlacklist) {
  // The raw texts are kept so that Reset can parse them again.
  FCurrentText = ACurrent;
  FGeneralText = AGeneral;
  FBlacklistText = ABlacklist;
  ParseExtensionLists(ACurrent, AGeneral, ABlacklist);
}

void TFileExtensionFilterObj::ParseExtensionLists(const std::string& ACurrent,
                                                  const std::string& AGeneral,
                                                  const std::string& ABlacklist) {
  FCurrent.clear();
  FGeneral.clear();
  FBlacklist.clear();
  const bool blacklistInCurrent = IsBlacklistText(ACurrent);
  // The general list is parsed first because AppendExtension restricts current entries to it. With
  // current "-exe" and blacklist "bat", the blacklist becomes [EXE]: ABlacklist is ignored and the
  // current list stays empty.
  AddExtensionsFromText(AGeneral, FGeneral, false);
  if (!blacklistInCurrent) AddExtensionsFromText(ACurrent, FCurrent, true);
  AddExtensionsFromText(blacklistInCurrent ? ACurrent.substr(1) : ABlacklist, FBlacklist, false);
  UpdateLookups();
}

void TFileExtensionFilterObj::SetCurrentExtensions(const std::string& AText) {
  // Both lists are cleared. A plain current text therefore also drops the blacklist, and a
  // blacklist text leaves no current list; the general list and the stored texts stay as they are.
  FCurrent.clear();
  FBlacklist.clear();
  if (IsBlacklistText(AText))
    AddExtensionsFromText(AText.substr(1), FBlacklist, false);
  else
    AddExtensionsFromText(AText, FCurrent, true);
  UpdateLookups();
}

void TFileExtensionFilterObj::AddCurrentExtensions(const std::string& AText,
                                                   const std::string& ASeparator,
                                                   bool AClearFirst) {
  // Without AClearFirst the pieces are appended, repeats included. They are cut at ASeparator
  // alone, not at ',' and ';'.
  if (AClearFirst) FCurrent.clear();
  TStrArray pieces;
  SplitText(pieces, ASeparator, AText);
  // Normalised like a list text: taken unchanged, "jpg" or " PNG" could never
  // match an upper-case extension, and without new lookups no piece was seen.
  for (const std::string& piece : pieces) AppendExtension(piece, FCurrent, true);
  UpdateLookups();
}

void TFileExtensionFilterObj::AddExtensionsFromText(const std::string& AText, TStrArray& AList,
                                                    bool ARestrictToGeneral) {
  TStrArray pieces;
  // The whole text is trimmed first, then cut at every ',' and every ';'.
  SplitAtChars(pieces, ",;", Trim(AText));
  for (const std::string& piece : pieces) AppendExtension(piece, AList, ARestrictToGeneral);
}

void TFileExtensionFilterObj::AppendExtension(const std::string& APiece, TStrArray& AList,
                                              bool ARestrictToGeneral) const {
  // Trimmed once more after the dots are gone ("jpg ." would keep a blank), and
  // upper-cased last, so that parsing a joined list again gives the same list.
  const std::string ext = UTF8UpperCase(Trim(ReplaceAll(Trim(APiece), ".", "")));
  // For example, " .jpg " becomes "JPG", and a piece made only of dots and blanks is dropped.
  if (ext.empty()) return;
  // While a general list exists, a current entry must equal one of its entries exactly. Wildcard
  // entries of the general list are not applied in this check.
  if (ARestrictToGeneral && !FGeneral.empty() &&
      std::find(FGeneral.begin(), FGeneral.end(), ext) == FGeneral.end())
    return;
  AList.push_back(ext);
}

void TFileExtensionFilterObj::UpdateLookups() {
  FAllowedLookup.Clear();
  FGeneralLookup.Clear();
  FBlacklistLookup.Clear();
  if (!FGeneral.empty()) {
    // The allowed table holds the current list, or the general list while no current list is set.
    Fill(FAllowedLookup, FCurrent.empty() ? FGeneral : FCurrent);
    Fill(FGeneralLookup, FGeneral);
  } else {
    Fill(FAllowedLookup, FCurrent);
  }
  Fill(FBlacklistLookup, FBlacklist);
  // Only when all three lists are empty does every extension pass without lookups.
  FAllowAllExtensions = FCurrent.empty() && FGeneral.empty() && FBlacklist.empty();
  FCurrentMasks = MasksOf(FCurrent);
  FGeneralMasks = MasksOf(FGeneral);
  FBlacklistMasks = MasksOf(FBlacklist);
}

void TFileExtensionFilterObj::Assign(const TFileExtensionFilterObj& AOther) {
  // Rebuilt from the other object's parsed lists, not from its texts. This object's stored texts,
  // and so its Reset, stay its own, and the file type filter is not copied.
  ParseExtensionLists(Join(AOther.FCurrent, ","), Join(AOther.FGeneral, ","),
                      Join(AOther.FBlacklist, ","));
}

void TFileExtensionFilterObj::Reset() {
  // Discards changes made by SetCurrentExtensions and AddCurrentExtensions; the file type filter
  // is left as it is.
  ParseExtensionLists(FCurrentText, FGeneralText, FBlacklistText);
}

// Not const, because the file type verdicts are cached.
bool TFileExtensionFilterObj::ExtensionAllowed(const std::string& AExt, bool AGeneralOnly) {
  bool result = true;
  if (!FAllowAllExtensions) {
    if (!FCurrent.empty() || !FGeneral.empty()) {
      if (!AGeneralOnly) {
        // Passes on a hit in the allowed table or a match with a current mask.
        result = FAllowedLookup.ContainsKey(AExt) || AnyMaskMatches(FCurrentMasks, AExt);
      } else {
        // Only the general list counts here, and an empty general list lets everything pass.
        result = FGeneral.empty() || FGeneralLookup.ContainsKey(AExt) ||
                 AnyMaskMatches(FGeneralMasks, AExt);
      }
    }
    // The blacklist vetoes an extension that has passed so far, by an exact entry or by a mask.
    if (result && !FBlacklist.empty()) {
      result = !FBlacklistLookup.ContainsKey(AExt) && !AnyMaskMatches(FBlacklistMasks, AExt);
    }
  }
  // The verdict is cached per extension text as 1 or 0, and an extension already rejected by the
  // lists never gets here. With types [2, 4], "PNG" has type 2, so it passes and 1 is stored.
  if (result && !FAllowAllFileTypes) {
    int32_t cached = 0;
    if (FFileTypeCache.TryGetValue(AExt, cached)) return cached == 1;
    const int32_t type = ExtensionToFileType(AExt);
    result = std::find(FFileTypes.begin(), FFileTypes.end(), type) != FFileTypes.end();
    FFileTypeCache.SetValue(AExt, result ? 1 : 0);
  }
  return result;
}

std::string TFileExtensionFilterObj::GetDialogFilter() const {
  TFileExtensionFileTypeRecArr groups;
  GroupExtensionsByFilterGroup(groups, FGeneral);
  // Web pages have no caption of their own: they join the item of other files.
  auto web = std::find_if(groups.begin(), groups.end(),
                          [](const auto& g) { return g.FilterGroup == FilterGroupWebPage; });
  // Web pages join the other-files record at whichever position comes first. [Images, Web(HTM),
  // Other(XYZ)] becomes [Images, Other(HTM, XYZ)]. Without an other-files record, the web group
  // simply becomes group 7.
  if (web != groups.end()) {
    auto other = std::find_if(groups.begin(), groups.end(),
                              [](const auto& g) { return g.FilterGroup == FilterGroupOther; });
    if (other == groups.end()) {
      web->FilterGroup = FilterGroupOther;
    } else {
      auto& first = web < other ? *web : *other;
      auto& second = web < other ? *other : *web;
      first.Extensions.insert(first.Extensions.end(), second.Extensions.begin(),
                              second.Extensions.end());
      first.FilterGroup = FilterGroupOther;
      groups.erase(web < other ? other : web);
    }
  }

  TStrArray items;
  for (const TFileExtensionFileTypeRec& group : groups) {
    // Group 7, and any group without a case below, gets the generic files caption.
    const std::string* caption = &StrFiles;
    switch (group.FilterGroup) {
      case 0:
        caption = &StrTextFiles;
        break;
      case 1:
        caption = &StrImages;
        break;
      case 2:
        caption = &StrAudioFiles;
        break;
      case 3:
        caption = &StrVideos;
        break;
      case 4:
        caption = &StrDocuments;
        break;
      case 6:
        caption = &StrFonts;
        break;
      default:
        break;
    }
    items.push_back(BuildDialogFilterItem(*caption, group.Extensions));
  }
  // Only when all lists are empty, and then FGeneral gives no groups, so the filter is just the
  // all-files item.
  if (FAllowAllExtensions) items.push_back(StrAllFiles + "|*.*");
  // Each item already holds "caption|patterns", so joining the items with "|" keeps captions and
  // patterns alternating.
  return Join(items, "|");
}

std::string TFileExtensionFilterObj::GetGeneralExtensionsText(const std::string& ASeparator) const {
  return Join(FGeneral, ASeparator);
}

std::string TFileExtensionFilterObj::GetBlacklistText(const std::string& ASeparator) const {
  return Join(FBlacklist, ASeparator);
}

std::string TFileExtensionFilterObj::GetCurrentExtensionsText(const std::string& ASeparator) const {
  if (!FCurrent.empty()) return Join(FCurrent, ASeparator);
  if (!FBlacklist.empty()) {
    // The "-" prefix is the form that ParseExtensionLists and SetCurrentExtensions read as a
    // blacklist, for example "-EXE,BAT".
    std::string text = "-";
    return text += Join(FBlacklist, ASeparator);
  }
  return {};
}

bool TFileExtensionFilterObj::CurrentMatchesGeneral() const {
  if (FGeneral.empty()) return true;
  // Order is ignored: the sizes must be equal and each current entry must appear in the general
  // list.
  if (FCurrent.size() != FGeneral.size()) return false;
  return std::all_of(FCurrent.begin(), FCurrent.end(), [&](const std::string& ext) {
    return std::find(FGeneral.begin(), FGeneral.end(), ext) != FGeneral.end();
  });
}

namespace {

// The library's UTF-16 engine behind the name filter; positions go back to bytes.
class TRegExprWNameExpression : public TFileNameExpression {
 public:
  TRegExprW Engine;
  bool FindFirst(const std::string& AText, size_t& APos, size_t& ALength) override {
    const std::u16string text = UTF8ToRegExprText(AText);
    if (!Engine.Exec(text)) return false;
    // GetMatchPos counts from 1, hence the minus one. Positions are in UTF-16 units, so the prefix
    // is converted back to count bytes: in "é1" a match of "1" starts at unit 1 but at byte 2.
    const auto start = static_cast<size_t>(Engine.GetMatchPos(0) - 1);
    const auto length = static_cast<size_t>(Engine.GetMatchLen(0));
    APos = RegExprTextToUTF8(std::u16string_view(text).substr(0, start)).size();
    ALength = RegExprTextToUTF8(std::u16string_view(text).substr(start, length)).size();
    return true;
  }
};

// An expression counts as compiled only while the engine stays Valid.
std::unique_ptr<TFileNameExpression> CompileWithRegExprW(const std::string& AExpression,
                                                         bool AIgnoreCase) {
  auto expression = std::make_unique<TRegExprWNameExpression>();
  expression->Engine.SetModifier(1, AIgnoreCase);
  expression->Engine.SetExpression(UTF8ToRegExprText(AExpression));
  if (!expression->Engine.Compile() || !expression->Engine.Valid) return nullptr;
  return expression;
}

TFileNameExpressionCompiler& Compiler() {
  // A function-local static, so the default is in place before any filter compiles.
  static TFileNameExpressionCompiler compiler = CompileWithRegExprW;
  return compiler;
}

}  // namespace

TFileNameExpressionCompiler SetFileNameExpressionCompiler(TFileNameExpressionCompiler ACompiler) {
  // The swap hands back the previous compiler. An empty compiler makes CompileRegex produce no
  // expression, so regex filters fall back to plain matching.
  std::swap(Compiler(), ACompiler);
  return ACompiler;
}

TFileNameFilterObj::TFileNameFilterObj(const std::string& AFilterStr, bool AIsRegex,
                                       bool AMatchCase) {
  SetDefaults(AFilterStr, AIsRegex, AMatchCase);
}

void TFileNameFilterObj::SetDefaults(const std::string& AFilterStr, bool AIsRegex,
                                     bool AMatchCase) {
  SetFilter(AFilterStr, AIsRegex, AMatchCase);
  // Match case is not stored, so Reset keeps whatever case setting is current.
  FDefaultFilterStr = AFilterStr;
  FDefaultIsRegex = AIsRegex;
}

void TFileNameFilterObj::Reset() {
  SetFilter(FDefaultFilterStr, FDefaultIsRegex, FilterStrMatchCase);
}

void TFileNameFilterObj::Assign(const TFileNameFilterObj& AOther) {
  SetFilter(AOther.FilterStr, AOther.FilterStrIsRegex, AOther.FilterStrMatchCase);
}

void TFileNameFilterObj::SetFilter(const std::string& AFilterStr, bool AIsRegex, bool AMatchCase) {
  if (!AFilterStr.empty()) {
    AllowAllNames = false;
    FilterStr = AFilterStr;
    FUpperFilterStr = UTF8UpperCase(AFilterStr);
  } else {
    // An empty filter still filters while excluded names exist. The flag is computed only here, so
    // it reflects ExcludedNames as they were at this call.
    AllowAllNames = ExcludedNames.empty();
    FilterStr.clear();
    FUpperFilterStr.clear();
  }
  FilterStrIsRegex = AIsRegex;
  // Set before CompileRegex, which reads it to decide whether case is ignored.
  FilterStrMatchCase = AMatchCase;
  FHasFilterText = !FilterStr.empty();
  if (AIsRegex && FHasFilterText)
    CompileRegex(FilterStr);
  else
    FExpression.reset();
}

bool TFileNameFilterObj::CompileRegex(const std::string& AText) {
  FExpression.reset();
  // Compiled as written: upper-casing it would turn escapes such as "\d" into
  // their opposites ("\D"); the modifier alone makes it ignore case.
  if (Compiler()) FExpression = Compiler()(AText, !FilterStrMatchCase);
  // A failed compile clears the regex flag, so NameMatches then treats the text as a wildcard
  // pattern or a substring.
  if (!FExpression) FilterStrIsRegex = false;
  return FExpression != nullptr;
}

bool TFileNameFilterObj::NameMatches(const std::string& APath) const {
  if (AllowAllNames) return true;
  bool result = true;
  if (FHasFilterText) {
    const std::string name = FileNameWithoutExt(APath);
    size_t pos = 0, length = 0;
    if (FilterStrIsRegex && FExpression) {
      // The first match must cover the whole name. Regex "ab" on "abc" matches at 0 with length 2
      // rather than 3, so the name fails.
      result = FExpression->FindFirst(name, pos, length) && pos == 0 && length == name.size();
    } else if (FilterStr.find_first_of("*?") != std::string::npos) {
      result = FilterStrMatchCase ? MatchesWildcard(name, FilterStr, false)
                                  : MatchesWildcard(UTF8UpperCase(name), FUpperFilterStr, false);
    } else {
      result = FilterStrMatchCase ? name.find(FilterStr) != std::string::npos
                                  : UTF8UpperCase(name).find(FUpperFilterStr) != std::string::npos;
    }
  }
  if (result && HasExcludedNames) {
    // The whole path, not the bare name, is upper-cased and compared for equality, so only
    // upper-case entries in ExcludedNames can match.
    const std::string upper = UTF8UpperCase(APath);
    result = std::find(ExcludedNames.begin(), ExcludedNames.end(), upper) == ExcludedNames.end();
  }
  return result;
}
