/*
 * Builds a tree of TDOMNode objects from HTML- or XML-like text, and answers lookups on it by tag
 * name or by a small CSS-style selector language. TDocDOM owns a root node of type dntRoot.
 * LoadFromText clears that root's children and rebuilds them with AddChild in one left-to-right
 * scan, closing unclosed elements when an outer end tag arrives. Lookups walk the tree in document
 * order through WalkPreOrder. Each candidate is tested by Matches, which splits a selector and
 * resolves it from the right, recursing on the parts up to a fixed depth. Each node owns and
 * deletes its children, and every walk, release and serialisation uses an explicit stack, so tree
 * depth never grows the call stack. Case sensitivity set on TDocDOM is pushed down to all existing
 * nodes. The entity decoders are separate free functions.
 */
#include "documents/KelmDocDOM.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <utility>

#include "foundation/KelmTextFiles.h"

namespace {

// Searches on both std::string and std::string_view return this same value when nothing is found,
// so one constant serves both.
constexpr size_t kNone = std::string_view::npos;
// Each combinator, comma part, attribute prefix or pseudo-class cut nests one level.
constexpr int32_t kMaxSelectorDepth = 64;

// Descend goes on into the node's children, Skip leaves out the node's subtree but goes on with
// its siblings, and Stop ends the whole walk.
enum class TVisit { Descend, Skip, Stop };

// Visits ARoot, then its descendants depth first, each node before its children.
template <typename F>
void WalkPreOrder(const TDOMNode* ARoot, F AVisit) {
  // The root is visited before the stack exists, so Skip or Stop on the root ends the walk at
  // once.
  if (AVisit(ARoot) != TVisit::Descend) return;
  // Each entry holds a node and the index of the next child of it to visit.
  std::vector<std::pair<const TDOMNode*, size_t>> stack{{ARoot, 0}};
  while (!stack.empty()) {
    // These references point into the vector. They are used only before emplace_back, which may
    // move its storage.
    auto& [node, next] = stack.back();
    if (next == node->Children().size()) {
      stack.pop_back();
      continue;
    }
    const TDOMNode* child = node->Children()[next++];
    const TVisit visit = AVisit(child);
    if (visit == TVisit::Stop) return;
    if (visit == TVisit::Descend && !child->IsEmpty()) stack.emplace_back(child, 0);
  }
}

bool IsASCII(std::string_view AText) {
  for (unsigned char c : AText)
    if (c >= 0x80) return false;
  return true;
}

char ASCIIUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Equal bytes match at once. Pure ASCII takes a byte-wise fold, and anything else is compared
// after full UTF-8 uppercasing.
bool SameTextIgnoringCase(std::string_view A, std::string_view B) {
  if (A == B) return true;
  if (IsASCII(A) && IsASCII(B)) {
    // A length check is valid only on the ASCII path, because uppercasing UTF-8 can change a
    // string's byte length.
    if (A.size() != B.size()) return false;
    for (size_t i = 0; i < A.size(); ++i)
      if (ASCIIUpper(A[i]) != ASCIIUpper(B[i])) return false;
    return true;
  }
  return UTF8UpperCase(A) == UTF8UpperCase(B);
}

// The "~" of the word test "~=" is no combinator, or that test could never be reached.
bool IsCombinatorAt(std::string_view AText, size_t AIndex) {
  // A space counts as a combinator, so the spaces around "+", ">" or "~" become part of one
  // combinator run in Matches.
  switch (AText[AIndex]) {
    case ' ':
    case '+':
    case '>':
      return true;
    case '~':
      // A "~" at the very end of the text counts as a combinator.
      return AIndex + 1 >= AText.size() || AText[AIndex + 1] != '=';
    default:
      return false;
  }
}

}  // namespace

// ---- TDOMNode ----

TDOMNode::TDOMNode(TDOMNode* AParent, const std::string& ATagName, TDOMNodeType ANodeType,
                   const std::string& AAttributes)
    : FParent(AParent), FNodeType(ANodeType) {
  (ANodeType == dntText ? FText : FTagName) = ATagName;
  // Without attributes, the ID and the class list stay empty.
  if (AAttributes.empty()) return;
  FAttributes.ParseAttributes(AAttributes);
  // "id" and "class" are looked up ignoring case, whatever FCaseSensitive says.
  FAttributes.TryGetValueIgnoreCase("id", FID, "");
  std::string classes;
  if (FAttributes.TryGetValueIgnoreCase("class", classes, ""))
    SplitAtCharsEx(FClasses.Items, classes, false, true, true, " ");
}

TDOMNode::~TDOMNode() {
  ClearChildren();
}

// Each loop pass handles one node and moves its children onto pending, so releasing a tree of any
// depth needs no recursion.
void TDOMNode::ClearChildren() {
  // Children are detached before they are deleted, so no destructor recurses.
  TDOMNodeArray pending;
  // The swap empties FChildren before any child is deleted.
  pending.swap(FChildren);
  while (!pending.empty()) {
    TDOMNode* node = pending.back();
    pending.pop_back();
    pending.insert(pending.end(), node->FChildren.begin(), node->FChildren.end());
    // The child's list is emptied here, so its destructor's call to ClearChildren finds nothing
    // left to do.
    node->FChildren.clear();
    delete node;
  }
}

// Keeps FID and the "id" attribute in step. An unchanged value leaves the attributes untouched.
void TDOMNode::SetID(const std::string& AValue) {
  if (FID == AValue) return;
  FID = AValue;
  FAttributes.AddOrSetIgnoreCase("id", AValue);
}

// Pushes the flag down the subtree with an explicit stack.
void TDOMNode::SetCaseSensitive(bool AValue) {
  if (FCaseSensitive == AValue) return;
  FCaseSensitive = AValue;
  // A child that already holds the value keeps its subtree as it is.
  TDOMNodeArray stack{this};
  while (!stack.empty()) {
    TDOMNode* node = stack.back();
    stack.pop_back();
    for (TDOMNode* child : node->FChildren) {
      if (child->FCaseSensitive == AValue) continue;
      child->FCaseSensitive = AValue;
      stack.push_back(child);
    }
  }
}

// The new node is owned by this node and freed by ClearChildren.
TDOMNode* TDOMNode::AddChild(const std::string& ATagName, TDOMNodeType ANodeType,
                             const std::string& AAttributes) {
  auto* child = new TDOMNode(this, ATagName, ANodeType, AAttributes);
  // The position is set before the push, so it is the child's index in FChildren. PreviousSibling
  // and the sibling tests index the parent's list with it.
  child->FPosition = Count();
  FChildren.push_back(child);
  return child;
}

// A missing attribute gives an empty string. The name's case counts only when this node is
// case-sensitive.
std::string TDOMNode::GetAttribute(const std::string& AName) const {
  std::string value;
  if (FCaseSensitive)
    FAttributes.TryGetValue(AName, value, "");
  else
    FAttributes.TryGetValueIgnoreCase(AName, value, "");
  return value;
}

int32_t TDOMNode::GetAttributeInt(const std::string& AName, int32_t ADefault) const {
  int32_t value = 0;
  // Surrounding blanks are trimmed first. Any value that TryStrToInt refuses gives ADefault.
  return TryStrToInt(Trim(GetAttribute(AName)), value) ? value : ADefault;
}

bool TDOMNode::HasClass(std::string_view AName) const {
  if (AName.empty()) return false;
  // A leading dot is dropped, so ".note" and "note" test the same class.
  if (AName.front() == '.') AName.remove_prefix(1);
  return FClasses.IndexOf(std::string(AName), !FCaseSensitive) >= 0;
}

// Starts at the parent, so the node itself is never returned. Tag names are compared exactly,
// whatever the case setting.
TDOMNode* TDOMNode::FindAncestorByTagName(const std::string& ATagName) const {
  for (TDOMNode* node = FParent; node != nullptr; node = node->FParent)
    if (node->FTagName == ATagName) return node;
  return nullptr;
}

TDOMNode* TDOMNode::PreviousSibling(bool ASkipText) const {
  if (FParent == nullptr) return nullptr;
  // Walks back from the node's own index. With ASkipText, text siblings are passed over until an
  // element turns up.
  for (int32_t i = FPosition - 1; i >= 0; --i) {
    TDOMNode* sibling = FParent->FChildren[static_cast<size_t>(i)];
    if (!ASkipText || sibling->FNodeType != dntText) return sibling;
  }
  return nullptr;
}

// Writes the node, its attributes and its subtree in document order. A root node writes no tag of
// its own, only its children.
void TDOMNode::AppendOuterMarkup(std::string& AOut) const {
  // Returns true when the node's children and end tag are still to come.
  const auto open = [&AOut](const TDOMNode* ANode) {
    if (ANode->FNodeType == dntText) {
      // Text is appended exactly as stored.
      AOut += ANode->FText;
      return false;
    }
    if (ANode->FNodeType == dntRoot) return true;
    AOut += '<';
    AOut += ANode->FTagName;
    if (ANode->FAttributes.Count() > 0) {
      AOut += ' ';
      AOut += ANode->FAttributes.ToAttributeString();
    }
    // With ClosingType dncDefault a node always gets an end tag. Any other type writes an empty
    // node as "/>" or a bare ">" and stops there.
    if (ANode->ClosingType != dncDefault && ANode->IsEmpty()) {
      AOut += ANode->ClosingType == dncSelfClosing ? "/>" : ">";
      return false;
    }
    AOut += '>';
    return true;
  };
  if (!open(this)) return;
  std::vector<std::pair<const TDOMNode*, size_t>> stack{{this, 0}};
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    if (next < node->FChildren.size()) {
      const TDOMNode* child = node->FChildren[next++];
      if (open(child)) stack.emplace_back(child, 0);
      continue;
    }
    // Nodes marked dncNone, such as elements LoadFromText closed implicitly, are written without
    // an end tag.
    if (node->FNodeType == dntNode && node->ClosingType != dncNone) {
      AOut += "</";
      AOut += node->FTagName;
      AOut += '>';
    }
    stack.pop_back();
  }
}

std::string TDOMNode::GetOuterMarkup() const {
  std::string out;
  AppendOuterMarkup(out);
  return out;
}

std::string TDOMNode::GetInnerMarkup() const {
  // A text node's inner markup is its own text.
  if (FNodeType == dntText) return FText;
  std::string out;
  for (const TDOMNode* child : FChildren) child->AppendOuterMarkup(out);
  return out;
}

// Joins every non-empty FText in the subtree in document order, with ASeparator between them but
// not at either end.
std::string TDOMNode::GetText(const std::string& ASeparator) const {
  std::string out;
  bool first = true;
  WalkPreOrder(this, [&](const TDOMNode* ANode) {
    if (!ANode->FText.empty()) {
      if (!first) out += ASeparator;
      out += ANode->FText;
      first = false;
    }
    return TVisit::Descend;
  });
  return out;
}

// ---- Selectors ----

bool TDOMNode::SameText(std::string_view A, std::string_view B) const {
  // The case setting of the node doing the test decides which comparison is used.
  return FCaseSensitive ? A == B : SameTextIgnoringCase(A, B);
}

bool TDOMNode::MatchesSelector(std::string_view ASelector) const {
  // Every public selector test starts at depth 0 of the recursion limit.
  return Matches(ASelector, 0);
}

bool TDOMNode::ParentMatches(std::string_view ASelector) const {
  return FParent != nullptr && FParent->Matches(ASelector, 0);
}

bool TDOMNode::AncestorMatches(std::string_view ASelector) const {
  for (const TDOMNode* node = FParent; node != nullptr; node = node->FParent)
    if (node->Matches(ASelector, 0)) return true;
  return false;
}

bool TDOMNode::PreviousSiblingMatches(std::string_view ASelector) const {
  const TDOMNode* sibling = PreviousSibling(true);
  return sibling != nullptr && sibling->Matches(ASelector, 0);
}

// Tests every earlier sibling, text nodes included, from the first one on.
bool TDOMNode::AnyPreviousSiblingMatches(std::string_view ASelector) const {
  if (FParent == nullptr) return false;
  for (int32_t i = 0; i < FPosition; ++i)
    if (FParent->FChildren[static_cast<size_t>(i)]->Matches(ASelector, 0)) return true;
  return false;
}

// Tests the text inside "[...]". "~=" and "*=" are looked for before a plain "=", because both
// contain one.
bool TDOMNode::MatchesAttributeTest(std::string_view AExpression) const {
  const auto valueOf = [this](std::string_view AName) {
    return FAttributes.GetValueByKey(Trim(AName), "");
  };
  size_t at = AExpression.find("~=");
  if (at != kNone) {
    // A word test: ":" and ";" separate words too, so "color:red;font:big" holds "big".
    std::string words = " " + valueOf(AExpression.substr(0, at)) + " ";
    for (char& c : words)
      if (c == ':' || c == ';') c = ' ';
    const std::string_view word = AExpression.substr(at + 2);
    return words.find(" " + std::string(word) + " ") != kNone;
  }
  at = AExpression.find("*=");
  if (at != kNone) {
    const std::string_view part = AExpression.substr(at + 2);
    // An empty search part never matches.
    return !part.empty() && valueOf(AExpression.substr(0, at)).find(part) != kNone;
  }
  at = AExpression.find('=');
  // Only the name is trimmed. The value after "=" is compared exactly as written, so "[a= b]"
  // needs the value " b".
  if (at != kNone)
    return FAttributes.PairExists(Trim(AExpression.substr(0, at)),
                                  std::string(AExpression.substr(at + 1)));
  return FAttributes.KeyExists(Trim(AExpression));
}

// The selector forms are tried in a fixed order: comma lists, then combinators, then "[...]"
// tests, then "tag.class", then pseudo-classes, and last a single "#id", ".class", ":empty" or tag
// name.
bool TDOMNode::Matches(std::string_view S, int32_t ADepth) const {
  // Each nested call raises ADepth, and past kMaxSelectorDepth the answer is false, which bounds
  // recursion on long or hostile selectors.
  if (S.empty() || ADepth > kMaxSelectorDepth) return false;
  if (S == "*") return true;
  const int32_t depth = ADepth + 1;

  // The comma split comes first, so "div p, span" means "div p" or "span". Each trimmed part is
  // tried in turn, and the first match wins.
  if (S.find(',') != kNone) {
    size_t from = 0;
    while (true) {
      const size_t comma = S.find(',', from);
      if (Matches(Trim(S.substr(from, comma == kNone ? kNone : comma - from)), depth)) return true;
      if (comma == kNone) return false;
      from = comma + 1;
    }
  }

  // Split at the last combinator and resolve from the right.
  size_t combinatorEnd = kNone;
  // Searches from the right for the last combinator character.
  for (size_t i = S.size(); i-- > 0;)
    if (IsCombinatorAt(S, i)) {
      combinatorEnd = i;
      break;
    }
  if (combinatorEnd != kNone) {
    size_t leftEnd = kNone;
    // Backs over the whole combinator run. In "div > p", combinatorEnd is 5 (the space before "p")
    // and leftEnd is 2, so left is "div", the combinator trims to ">", and the right part is "p".
    for (size_t i = combinatorEnd; i-- > 0;)
      if (!IsCombinatorAt(S, i)) {
        leftEnd = i;
        break;
      }
    // The right part must match this node before any relative is checked. A selector with nothing
    // but combinators before that point has no left part and never matches. A trailing combinator
    // leaves an empty right part, which never matches either.
    if (leftEnd == kNone || !Matches(S.substr(combinatorEnd + 1), depth)) return false;
    const std::string_view left = S.substr(0, leftEnd + 1);
    const std::string combinator = Trim(S.substr(leftEnd + 1, combinatorEnd - leftEnd));
    // A run made only of spaces is the descendant combinator: any ancestor may match the left
    // part.
    if (combinator.empty()) {
      for (const TDOMNode* node = FParent; node != nullptr; node = node->FParent)
        if (node->Matches(left, depth)) return true;
      return false;
    }
    if (combinator == ">") return FParent != nullptr && FParent->Matches(left, depth);
    if (combinator == "+") {
      const TDOMNode* sibling = PreviousSibling(true);
      return sibling != nullptr && sibling->Matches(left, depth);
    }
    // Any earlier sibling counts, text nodes included.
    if (combinator == "~") {
      if (FParent == nullptr) return false;
      for (int32_t i = 0; i < FPosition; ++i)
        if (FParent->FChildren[static_cast<size_t>(i)]->Matches(left, depth)) return true;
    }
    return false;
  }

  const size_t bracket = S.find('[');
  // Applies only when the selector ends in "]". In "a[href]", "a" must match first, and then
  // "href" is tested without its brackets.
  if (bracket != kNone && S.back() == ']') {
    if (bracket > 0 && !Matches(S.substr(0, bracket), depth)) return false;
    return MatchesAttributeTest(S.substr(bracket + 1, S.size() - bracket - 2));
  }

  const size_t dot = S.find('.');
  // "p.note" needs tag "p" and class "note". A leading dot is handled by the switch below.
  if (dot != kNone && dot >= 1)
    return SameText(FTagName, Trim(S.substr(0, dot))) && HasClass(Trim(S.substr(dot + 1)));

  // The pseudo-class after the colon is not tested.
  const size_t colon = S.find(':');
  // "a:hover" is matched as "a". A colon at index 0 goes to the switch below.
  if (colon != kNone && colon >= 2) return Matches(Trim(S.substr(0, colon)), depth);

  switch (S.front()) {
    case '#':
      // "#main" is compared with "#" plus the ID, under the node's case setting.
      return SameText(S, "#" + FID);
    case '.':
      return HasClass(S);
    case ':':
      // ":empty" is the only pseudo-class that is tested on its own.
      return S == ":empty" && IsEmpty();
    default:
      return SameText(FTagName, S);
  }
}

// ---- Entities ----

namespace {

// The 252 character entity references of HTML 4, sorted by name, with the
// characters HTML5 gives them (lang and rang are the mathematical angle brackets).
struct THTMLEntity {
  std::string_view Name;
  char32_t Code;
};
constexpr THTMLEntity kHTMLEntities[] = {
    {"AElig", 0xC6}, {"Aacute", 0xC1}, {"Acirc", 0xC2}, {"Agrave", 0xC0}, {"Alpha", 0x391},
    {"Aring", 0xC5}, {"Atilde", 0xC3}, {"Auml", 0xC4}, {"Beta", 0x392}, {"Ccedil", 0xC7},
    {"Chi", 0x3A7}, {"Dagger", 0x2021}, {"Delta", 0x394}, {"ETH", 0xD0}, {"Eacute", 0xC9},
    {"Ecirc", 0xCA}, {"Egrave", 0xC8}, {"Epsilon", 0x395}, {"Eta", 0x397}, {"Euml", 0xCB},
    {"Gamma", 0x393}, {"Iacute", 0xCD}, {"Icirc", 0xCE}, {"Igrave", 0xCC}, {"Iota", 0x399},
    {"Iuml", 0xCF}, {"Kappa", 0x39A}, {"Lambda", 0x39B}, {"Mu", 0x39C}, {"Ntilde", 0xD1},
    {"Nu", 0x39D}, {"OElig", 0x152}, {"Oacute", 0xD3}, {"Ocirc", 0xD4}, {"Ograve", 0xD2},
    {"Omega", 0x3A9}, {"Omicron", 0x39F}, {"Oslash", 0xD8}, {"Otilde", 0xD5}, {"Ouml", 0xD6},
    {"Phi", 0x3A6}, {"Pi", 0x3A0}, {"Prime", 0x2033}, {"Psi", 0x3A8}, {"Rho", 0x3A1},
    {"Scaron", 0x160}, {"Sigma", 0x3A3}, {"THORN", 0xDE}, {"Tau", 0x3A4}, {"Theta", 0x398},
    {"Uacute", 0xDA}, {"Ucirc", 0xDB}, {"Ugrave", 0xD9}, {"Upsilon", 0x3A5}, {"Uuml", 0xDC},
    {"Xi", 0x39E}, {"Yacute", 0xDD}, {"Yuml", 0x178}, {"Zeta", 0x396}, {"aacute", 0xE1},
    {"acirc", 0xE2}, {"acute", 0xB4}, {"aelig", 0xE6}, {"agrave", 0xE0}, {"alefsym", 0x2135},
    {"alpha", 0x3B1}, {"amp", 0x26}, {"and", 0x2227}, {"ang", 0x2220}, {"aring", 0xE5},
    {"asymp", 0x2248}, {"atilde", 0xE3}, {"auml", 0xE4}, {"bdquo", 0x201E}, {"beta", 0x3B2},
    {"brvbar", 0xA6}, {"bull", 0x2022}, {"cap", 0x2229}, {"ccedil", 0xE7}, {"cedil", 0xB8},
    {"cent", 0xA2}, {"chi", 0x3C7}, {"circ", 0x2C6}, {"clubs", 0x2663}, {"cong", 0x2245},
    {"copy", 0xA9}, {"crarr", 0x21B5}, {"cup", 0x222A}, {"curren", 0xA4}, {"dArr", 0x21D3},
    {"dagger", 0x2020}, {"darr", 0x2193}, {"deg", 0xB0}, {"delta", 0x3B4}, {"diams", 0x2666},
    {"divide", 0xF7}, {"eacute", 0xE9}, {"ecirc", 0xEA}, {"egrave", 0xE8}, {"empty", 0x2205},
    {"emsp", 0x2003}, {"ensp", 0x2002}, {"epsilon", 0x3B5}, {"equiv", 0x2261}, {"eta", 0x3B7},
    {"eth", 0xF0}, {"euml", 0xEB}, {"euro", 0x20AC}, {"exist", 0x2203}, {"fnof", 0x192},
    {"forall", 0x2200}, {"frac12", 0xBD}, {"frac14", 0xBC}, {"frac34", 0xBE},
    {"frasl", 0x2044}, {"gamma", 0x3B3}, {"ge", 0x2265}, {"gt", 0x3E}, {"hArr", 0x21D4},
    {"harr", 0x2194}, {"hearts", 0x2665}, {"hellip", 0x2026}, {"iacute", 0xED},
    {"icirc", 0xEE}, {"iexcl", 0xA1}, {"igrave", 0xEC}, {"image", 0x2111}, {"infin", 0x221E},
    {"int", 0x222B}, {"iota", 0x3B9}, {"iquest", 0xBF}, {"isin", 0x2208}, {"iuml", 0xEF},
    {"kappa", 0x3BA}, {"lArr", 0x21D0}, {"lambda", 0x3BB}, {"lang", 0x27E8}, {"laquo", 0xAB},
    {"larr", 0x2190}, {"lceil", 0x2308}, {"ldquo", 0x201C}, {"le", 0x2264}, {"lfloor", 0x230A},
    {"lowast", 0x2217}, {"loz", 0x25CA}, {"lrm", 0x200E}, {"lsaquo", 0x2039},
    {"lsquo", 0x2018}, {"lt", 0x3C}, {"macr", 0xAF}, {"mdash", 0x2014}, {"micro", 0xB5},
    {"middot", 0xB7}, {"minus", 0x2212}, {"mu", 0x3BC}, {"nabla", 0x2207}, {"nbsp", 0xA0},
    {"ndash", 0x2013}, {"ne", 0x2260}, {"ni", 0x220B}, {"not", 0xAC}, {"notin", 0x2209},
    {"nsub", 0x2284}, {"ntilde", 0xF1}, {"nu", 0x3BD}, {"oacute", 0xF3}, {"ocirc", 0xF4},
    {"oelig", 0x153}, {"ograve", 0xF2}, {"oline", 0x203E}, {"omega", 0x3C9},
    {"omicron", 0x3BF}, {"oplus", 0x2295}, {"or", 0x2228}, {"ordf", 0xAA}, {"ordm", 0xBA},
    {"oslash", 0xF8}, {"otilde", 0xF5}, {"otimes", 0x2297}, {"ouml", 0xF6}, {"para", 0xB6},
    {"part", 0x2202}, {"permil", 0x2030}, {"perp", 0x22A5}, {"phi", 0x3C6}, {"pi", 0x3C0},
    {"piv", 0x3D6}, {"plusmn", 0xB1}, {"pound", 0xA3}, {"prime", 0x2032}, {"prod", 0x220F},
    {"prop", 0x221D}, {"psi", 0x3C8}, {"quot", 0x22}, {"rArr", 0x21D2}, {"radic", 0x221A},
    {"rang", 0x27E9}, {"raquo", 0xBB}, {"rarr", 0x2192}, {"rceil", 0x2309}, {"rdquo", 0x201D},
    {"real", 0x211C}, {"reg", 0xAE}, {"rfloor", 0x230B}, {"rho", 0x3C1}, {"rlm", 0x200F},
    {"rsaquo", 0x203A}, {"rsquo", 0x2019}, {"sbquo", 0x201A}, {"scaron", 0x161},
    {"sdot", 0x22C5}, {"sect", 0xA7}, {"shy", 0xAD}, {"sigma", 0x3C3}, {"sigmaf", 0x3C2},
    {"sim", 0x223C}, {"spades", 0x2660}, {"sub", 0x2282}, {"sube", 0x2286}, {"sum", 0x2211},
    {"sup", 0x2283}, {"sup1", 0xB9}, {"sup2", 0xB2}, {"sup3", 0xB3}, {"supe", 0x2287},
    {"szlig", 0xDF}, {"tau", 0x3C4}, {"there4", 0x2234}, {"theta", 0x3B8}, {"thetasym", 0x3D1},
    {"thinsp", 0x2009}, {"thorn", 0xFE}, {"tilde", 0x2DC}, {"times", 0xD7}, {"trade", 0x2122},
    {"uArr", 0x21D1}, {"uacute", 0xFA}, {"uarr", 0x2191}, {"ucirc", 0xFB}, {"ugrave", 0xF9},
    {"uml", 0xA8}, {"upsih", 0x3D2}, {"upsilon", 0x3C5}, {"uuml", 0xFC}, {"weierp", 0x2118},
    {"xi", 0x3BE}, {"yacute", 0xFD}, {"yen", 0xA5}, {"yuml", 0xFF}, {"zeta", 0x3B6},
    {"zwj", 0x200D}, {"zwnj", 0x200C}};
// The compile-time check keeps the table sorted, so the binary search in NamedReference stays
// correct.
static_assert(std::is_sorted(std::begin(kHTMLEntities), std::end(kHTMLEntities),
                             [](const THTMLEntity& A, const THTMLEntity& B) {
                               return A.Name < B.Name;
                             }));

// The length of the named reference at the start of ARest (the text after "&",
// ";" included) and its character; 0 when there is none. XML's five names
// always count; HTML's only with AHTMLNames.
size_t NamedReference(std::string_view ARest, bool AHTMLNames, char32_t& ACode) {
  static constexpr std::pair<std::string_view, char> kXMLNamed[] = {
      {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
  // The XML names are tried first and need their exact case.
  for (const auto& [name, c] : kXMLNamed)
    if (ARest.starts_with(name)) {
      ACode = static_cast<unsigned char>(c);
      return name.size();
    }
  if (!AHTMLNames) return 0;
  // The longest name has 8 letters.
  const size_t semicolon = ARest.substr(0, 9).find(';');
  // "&;" has no name.
  if (semicolon == kNone || semicolon == 0) return 0;
  const std::string_view name = ARest.substr(0, semicolon);
  const auto* end = std::end(kHTMLEntities);
  // For "copy; more", the name is "copy". On a hit the length returned is 5, the ";" included.
  const auto* it = std::lower_bound(
      std::begin(kHTMLEntities), end, name,
      [](const THTMLEntity& AEntity, std::string_view AName) { return AEntity.Name < AName; });
  if (it == end || it->Name != name) return 0;
  ACode = it->Code;
  return semicolon + 1;
}

// Copies the text between recognised references. An "&" that starts no valid reference is kept as
// it stands.
std::string DecodeEntities(std::string_view AText, bool AHTMLNames) {
  std::string out;
  out.reserve(AText.size());
  size_t from = 0;
  for (size_t at = AText.find('&'); at != kNone; at = AText.find('&', at + 1)) {
    const std::string_view rest = AText.substr(at + 1);
    char32_t code = 0;
    // Of the reference after "&"; 0 when there is none.
    size_t length = NamedReference(rest, AHTMLNames, code);
    if (length == 0 && rest.starts_with("#")) {
      // Only a lowercase "x" marks a hexadecimal reference.
      const bool hex = rest.size() > 1 && rest[1] == 'x';
      size_t i = hex ? 2 : 1;
      const size_t digits = i;
      uint32_t value = 0;
      // At most 8 digits are read, which fits in uint32_t in either base. Each digit is checked
      // against the base chosen.
      for (; i < rest.size() && i - digits < 8; ++i) {
        const int32_t d = HexDigitValue(static_cast<unsigned char>(rest[i]));
        if (d < 0 || (!hex && d > 9)) break;
        value = value * (hex ? 16 : 10) + static_cast<uint32_t>(d);
      }
      // The characters XML allows: tab, LF, CR, and from U+0020 on all but the
      // surrogates, U+FFFE and U+FFFF.
      const bool allowed =
          value == 9 || value == 10 || value == 13 ||
          (value >= 0x20 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF) &&
           value != 0xFFFE && value != 0xFFFF);
      // For "&#65;", rest is "#65;". The digits end at index 3, where ";" stands, so length
      // becomes 4 and code becomes 65. A reference needs at least one digit, the ";" right after
      // the digits, and an allowed character.
      if (i > digits && i < rest.size() && rest[i] == ';' && allowed) {
        length = i + 1;
        code = value;
      }
    }
    // A refused reference is copied later along with the plain text around it.
    if (length == 0) continue;
    out.append(AText.substr(from, at - from));
    // Old pages write "&#150;" for the dash of Windows-1252; HTML reads the C1
    // controls as that code page's characters.
    if (AHTMLNames && code >= 0x80 && code <= 0x9F)
      out += CP1252ToUTF8({static_cast<uint8_t>(code)});
    else
      AppendUTF8Char(out, code);
    // Decoding resumes just past the ";". Setting at to from - 1 makes the next find start at
    // from.
    from = at + 1 + length;
    at = from - 1;
  }
  out.append(AText.substr(from));
  return out;
}

}  // namespace

// Decodes only XML's five names and numeric references.
std::string DecodeXMLEntities(std::string_view AText) { return DecodeEntities(AText, false); }

// Adds the HTML name table, and reads numeric references 0x80 to 0x9F as Windows-1252 characters.
std::string DecodeHTMLEntities(std::string_view AText) { return DecodeEntities(AText, true); }

// ---- TDocDOM ----

TDocDOM::TDocDOM() : FDocument(std::make_unique<TDOMNode>(nullptr, "", dntRoot, "")) {}

// The root pushes the new setting down to every node loaded so far.
void TDocDOM::SetCaseSensitive(bool AValue) {
  if (FCaseSensitive == AValue) return;
  FCaseSensitive = AValue;
  FDocument->SetCaseSensitive(AValue);
}

bool TDocDOM::LoadFromFile(const std::string& AFileName) {
  return LoadFromText(LoadTextFile(AFileName));
}

// Returns true in every case shown here, including input with no element.
bool TDocDOM::LoadFromText(std::string_view AText) {
  TDOMNode* const document = FDocument.get();
  document->ClearChildren();

  size_t start = 0;
  // Text in front of the first tag that is neither "<!" nor "<?" is kept as Prolog, so "<?xml
  // ...?><root>" stores "<?xml ...?>".
  if (AText.find("<!") != kNone || AText.find("<?") != kNone) {
    start = kNone;
    for (size_t at = AText.find('<'); at != kNone && at + 1 < AText.size();
         at = AText.find('<', at + 1))
      if (AText[at + 1] != '!' && AText[at + 1] != '?') {
        start = at;
        break;
      }
    // Only comments and declarations: there is no element to read.
    if (start == kNone) return true;
    Prolog = std::string(AText.substr(0, start));
  }

  // Open elements per name on the current path, so that an end tag without an
  // open element of its name is refused at once instead of after a walk to the top.
  std::unordered_map<std::string_view, size_t> open;
  TDOMNode* current = document;
  // Leaves the current element and lowers the count for its name.
  const auto closeCurrent = [&] {
    --open[current->TagName()];
    current = current->Parent();
  };
  // When AName names the current element, only that element closes. Otherwise every inner element
  // is closed up to the nearest open element of that name. For "<p><b>x</p>", the "b" gets dncNone
  // and closes, and then the "p" closes. An end tag with no matching open element is ignored.
  const auto endTag = [&](std::string_view AName) {
    if (current->TagName() == AName) {
      // "</>" at the top names the document node itself, which stays current.
      if (current != document) closeCurrent();
      return;
    }
    const auto found = open.find(AName);
    // A count of 0 means every element of that name has already been closed.
    if (found == open.end() || found->second == 0) return;
    while (current->TagName() != AName) {
      current->ClosingType = dncNone;
      closeCurrent();
    }
    closeCurrent();
  };

  // tagStart is the index just after "<". blank is the first space inside the tag, which ends the
  // name. textStart marks text not yet added as a node.
  bool inTag = false;
  size_t tagStart = kNone, blank = kNone, textStart = kNone;
  for (size_t i = start; i < AText.size(); ++i) {
    const char c = AText[i];
    if (c == '<') {
      inTag = true;
      tagStart = i + 1;
      // A blank of an unfinished earlier tag is not part of this one.
      blank = kNone;
      if (textStart != kNone) {
        // Pending text becomes a text node as soon as the next "<" is reached.
        current->AddChild(std::string(AText.substr(textStart, i - textStart)), dntText, "");
        textStart = kNone;
      }
    } else if (c == '>') {
      if (inTag && tagStart != kNone) {
        // The name runs up to the first space, or up to ">" when there is no space.
        const size_t nameEnd = blank != kNone ? blank : i;
        std::string name(AText.substr(tagStart, nameEnd - tagStart));
        const std::string attributes =
            blank != kNone ? Trim(TrimRightChars(AText.substr(blank + 1, i - blank - 1), "/"))
                           : std::string();
        if (!name.empty() && name.front() == '/') {
          endTag(std::string_view(name).substr(1));
        } else if (!name.empty() && i >= 2 && AText[i - 1] == '/') {
          std::erase(name, '/');
          current->AddChild(name, dntNode, attributes)->ClosingType = dncSelfClosing;
        } else if (!name.empty()) {
          // Every other start tag opens an element that holds the following content until its end
          // tag.
          current = current->AddChild(name, dntNode, attributes);
          ++open[current->TagName()];
        }
      }
      // Text that runs on over a stray ">" stays one text.
      inTag = false;
      tagStart = blank = kNone;
    } else if (inTag) {
      // Only a space character separates the name. A tab or newline stays part of the name.
      if (c == ' ' && blank == kNone) blank = i;
    } else if (textStart == kNone) {
      textStart = i;
    }
  }
  return true;
}

// Returns the first node in document order with exactly this tag name, or null. The root's empty
// tag name is tested as well.
TDOMNode* TDocDOM::FindByTagName(const std::string& ATagName) const {
  const TDOMNode* result = nullptr;
  WalkPreOrder(FDocument.get(), [&](const TDOMNode* ANode) {
    if (ANode->TagName() != ATagName) return TVisit::Descend;
    result = ANode;
    return TVisit::Stop;
  });
  return const_cast<TDOMNode*>(result);
}

namespace {

// Every node AMatches takes, in visiting order.
template <typename F>
void CollectMatches(const TDOMNode* ARoot, TDOMNodeArray& ANodes, bool ASearchInsideMatches,
                    F AMatches) {
  ANodes.clear();
  WalkPreOrder(ARoot, [&](const TDOMNode* ANode) {
    if (!AMatches(ANode)) return TVisit::Descend;
    ANodes.push_back(const_cast<TDOMNode*>(ANode));
    return ASearchInsideMatches ? TVisit::Descend : TVisit::Skip;
  });
}

}  // namespace

void TDocDOM::FindAllByTagName(TDOMNodeArray& ANodes, const std::string& ATagName,
                               bool ASearchInsideMatches) const {
  CollectMatches(FDocument.get(), ANodes, ASearchInsideMatches,
                 [&](const TDOMNode* ANode) { return ANode->TagName() == ATagName; });
}

void TDocDOM::FindAllBySelector(TDOMNodeArray& ANodes, std::string_view ASelector,
                                bool ASearchInsideMatches) const {
  CollectMatches(FDocument.get(), ANodes, ASearchInsideMatches,
                 [&](const TDOMNode* ANode) { return ANode->MatchesSelector(ASelector); });
}

TDOMNode* TDocDOM::FindBySelector(std::string_view ASelector) const {
  const TDOMNode* result = nullptr;
  WalkPreOrder(FDocument.get(), [&](const TDOMNode* ANode) {
    if (!ANode->MatchesSelector(ASelector)) return TVisit::Descend;
    result = ANode;
    return TVisit::Skip;
  });
  return const_cast<TDOMNode*>(result);
}

namespace {

// A null node gives ADefault. A node that is found but has empty content gives an empty string,
// not ADefault.
std::string InnerMarkupOf(const TDOMNode* ANode, bool ATrim, const std::string& ADefault) {
  if (ANode == nullptr) return ADefault;
  return ATrim ? Trim(ANode->GetInnerMarkup()) : ANode->GetInnerMarkup();
}

}  // namespace

std::string TDocDOM::GetContentByTagName(const std::string& ATagName, bool ATrim,
                                         const std::string& ADefault) const {
  return InnerMarkupOf(FindByTagName(ATagName), ATrim, ADefault);
}

int32_t TDocDOM::GetIntByTagName(const std::string& ATagName, int32_t ADefault) const {
  int32_t value = 0;
  // The content is trimmed before conversion, and a conversion that fails gives ADefault.
  return TryStrToInt(GetContentByTagName(ATagName, true, " "), value) ? value : ADefault;
}

std::string TDocDOM::GetContentBySelector(std::string_view ASelector, bool ATrim,
                                          const std::string& ADefault) const {
  return InnerMarkupOf(FindBySelector(ASelector), ATrim, ADefault);
}

std::string TDocDOM::GetAttributeBySelector(std::string_view ASelector,
                                            const std::string& AAttribute, bool ATrim,
                                            const std::string& ADefault) const {
  const TDOMNode* node = FindBySelector(ASelector);
  std::string value;
  // Looks the name up with TryGetValue, the lookup GetAttribute uses only for case-sensitive
  // nodes, whatever the node's setting. A missing node or attribute gives ADefault, while an
  // attribute that is present but empty gives an empty string.
  if (node == nullptr || !node->Attributes().TryGetValue(AAttribute, value, "")) return ADefault;
  return ATrim ? Trim(value) : value;
}
