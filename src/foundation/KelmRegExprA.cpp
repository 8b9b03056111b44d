/*
 * Compiles a regular expression into a flat program of nodes and runs it as a backtracking matcher
 * over 8-bit or UTF-16 text. SetExpression, SetModifier and SetLinePairedSeparator only store
 * settings and drop a compiled program that no longer fits; PrepareProgram compiles on demand
 * before Search and Substitute. Compilation is recursive descent (ParseReg, ParseBranch,
 * ParsePiece, ParseAtom), emitting nodes made of a kind unit and a 32-bit offset to the next node,
 * and then computes search hints that let Search skip start positions. MatchChain walks node
 * chains and records every capture and loop-state change on an undo trail, so a failed path can be
 * rolled back. Abort stops a search when the step budget or the recursion depth runs out.
 */
#include "foundation/KelmRegExprA.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "foundation/KelmBasic.h"

namespace {

// Modifier bits. SetModifier and GetModifier address them by index 1 to 6, index k being bit 1 <<
// (k - 1): index 1 is kModI and index 6 is kModX.
constexpr uint32_t kModI = 1;
constexpr uint32_t kModR = 2;
constexpr uint32_t kModS = 4;
constexpr uint32_t kModG = 8;
constexpr uint32_t kModM = 16;
constexpr uint32_t kModX = 32;
// By default r (Cyrillic-aware ranges), s ('.' matches every character) and g (greedy quantifiers)
// are on; i, m and x are off.
constexpr uint32_t kDefaultModifiers = kModR | kModS | kModG;

// Flags of a parsed piece.
constexpr int kWorst = 0;
// Flags combine by OR. ParseBranch gives a branch kHasWidth when any of its pieces has it, and a
// quantifier that may repeat zero times drops it.
constexpr int kHasWidth = 1;  // cannot match the empty text
constexpr int kSimple = 2;    // exactly one character, one node
constexpr int kSpStart = 4;   // starts with "*" or "+"

// Codes of the matcher's limits and of an input too long for 32-bit positions; like
// every code without a message of its own they read "Unknown Error".
constexpr int kErrStepBudget = 1016;
constexpr int kErrDepth = 1017;
constexpr int kErrInputTooLong = 1018;
// Search rejects longer inputs with kErrInputTooLong, so every position, and a position plus one,
// fits an int32_t.
constexpr size_t kMaxInputLength = 0x3FFFFFFF;

// Characters that end a literal run in ParseAtom. '{' is among them although it only starts a
// quantifier when BraceQuantifierAhead confirms one; ']' and '}' are plain text.
bool IsMeta(unsigned c) {
  switch (c) {
    case '^':
    case '$':
    case '.':
    case '[':
    case '(':
    case ')':
    case '|':
    case '?':
    case '+':
    case '*':
    case '\\':
    case '{':
      return true;
    default:
      return false;
  }
}

// Blanks that modifier x skips, both between atoms and inside literal runs.
bool IsBlank(unsigned c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
// ASCII digits only; this test serves \d, brace counts and substitution group numbers.
bool IsDigit(unsigned c) {
  return c >= '0' && c <= '9';
}

// Characters that can begin a quantifier; for '{' BraceQuantifierAhead must still confirm the
// brace syntax.
bool IsQuantifierChar(unsigned c) {
  return c == '*' || c == '+' || c == '?' || c == '{';
}

// Escaped letters that stand for a class of their own and so cannot end a range.
bool IsClassLetter(unsigned c) {
  // ParseClass uses this to read "[a-\d]" as 'a', '-' and the digits rather than as a range.
  return c == 'd' || c == 'D' || c == 's' || c == 'S' || c == 'w' || c == 'W';
}

// One error code with its texts; ErrorMsg returns the German one when Language is 1, otherwise the
// English one.
struct TMessage {
  int code;
  const char* german;
  const char* english;
};

// Codes 103 and 104 share a text: ParseReg reports 103 for a group left open and 104 for a ')' at
// top level with no group to close. Codes not in this table read as "Unknown Error".
constexpr TMessage kMessages[] = {
    {0, "Keine Fehler", "No Errors"},
    {100, "Null Argument", "Null Argument"},
    {101, "Regulärer Ausdruck ist zu lang", "Regular Expression Too Big"},
    {102, "Zu viele Klammern", "Too Many Brackets ()"},
    {103, "Fehlende Klammer ()", "Unmatched Bracket ()"},
    {104, "Fehlende Klammer ()", "Unmatched Bracket ()"},
    {105, "Fehlerhaftes Ende des regulären Ausdrucks", "Junk On End"},
    {106, "*+ Operant kann leer sein", "*+ Operand Could Be Empty"},
    {107, "Verschachteltes *?+", "Nested *?+"},
    {108, "Falsche HEX Zahl", "Bad Hex Digit"},
    {109, "Invalide Menge []", "Invalid [] Range"},
    {110, "Abschließendes \\", "Trailing \\"},
    {111, "Kein HEX Code nach \\x", "No Hex Code After \\x"},
    {112, "HEX Code nach \\x zu groß", "Hex Code After \\x Too Big"},
    {113, "Fehlende Klammer []", "Unmatched []"},
    {114, "Internal Urp", "Internal Urp"},
    {115, "Metazeichen ?+*{ ohne Bezug", "Meta Character ?+*{ without reference"},
    {116, "Abschließendes \\", "Trailing \\"},
    {119, "RarseAtom Internal Disaster", "RarseAtom Internal Disaster"},
    {122, "Quantor {} zu groß", "Braces Argument Too Big"},
    {124, "Min-Quantor größer als Max-Quantor", "Brace Min Param Greater then Max"},
    {125, "Ungeschlossener (?#Kommentar)", "Unclosed (?#Comment)"},
    {127, "Unbekannter Modifikator", "Urecognized Modifier"},
    {128, "LinePairedSeparator muss zwei verschiedene oder kein Char enthalten",
     "LinePairedSeparator must countain two different chars or no chars at all"},
};

// Single-character kinds each engine writes (and so matches and counts).
template <typename CharT>
bool IsSingleKind(int kind) {
  // Decides which kinds RepeatCount, LeadingRun and MatchChain handle as one-character tests.
  // CharT selects the class encodings that exist in each engine.
  switch (kind) {
    case rxAnyChar:
    case rxLiteral:
    case rxLiteralCI:
    case rxDigit:
    case rxNonDigit:
      return true;
    case rxInSmallSet:
    case rxNotInSmallSet:
      return true;  // written by the 8-bit engine only, but counted by both
    // The 256-bit map node exists only in the 8-bit program.
    case rxInCharMap:
      return sizeof(CharT) == 1;
    case rxInList:
    case rxNotInList:
    case rxInListCI:
    case rxNotInListCI:
    case rxWordChar:
    case rxNonWordChar:
    case rxSpaceChar:
    case rxNonSpaceChar:
      // List nodes and the \w and \s nodes exist only in the UTF-16 program; the 8-bit compiler
      // turns \w and \s into class nodes.
      return sizeof(CharT) > 1;
    default:
      return false;
  }
}

}  // namespace

// The three texts define what \s, \w and line ends match. The engine starts with the default
// modifiers, no captures, and CR LF as the paired line separator.
template <typename CharT>
TRegExprEngine<CharT>::TRegExprEngine(TText space, TText word, TText lineBreaks)
    : SpaceCharacters(std::move(space)),
      WordCharacters(std::move(word)),
      LineBreakChars(std::move(lineBreaks)),
      modifiers_(kDefaultModifiers) {
  // Each capture slot starts at -1, so GetMatchPos reports -1 before the first search.
  ClearSubExpressions();
  const CharT crlf[] = {CharT('\r'), CharT('\n'), CharT(0)};
  // CR as head and LF as tail: ^, $ and '.' (with s off) treat the pair as one line break.
  SetLinePairedSeparator(crlf);
}

// ---- State, modifiers, errors ----

template <typename CharT>
void TRegExprEngine<CharT>::SetExpression(const TText& text) {
  // A NUL ends the expression; nothing after it is ever read.
  const TText stored = text.substr(0, std::min(text.size(), text.find(CharT(0))));
  // Setting the same text again keeps the compiled program, so assigning it repeatedly costs no
  // recompile.
  if (hasExpression_ && compiled_ && stored == expression_) return;
  compiled_ = false;
  expression_.clear();
  hasExpression_ = false;
  // The program goes with the old expression also when the new one is empty, so that an
  // empty expression never runs the previous one.
  program_.clear();
  // An empty text leaves hasExpression_ false, and Compile then reports 1003.
  if (!stored.empty()) {
    expression_ = stored;
    hasExpression_ = true;
  }
}

template <typename CharT>
void TRegExprEngine<CharT>::SetModifier(int index, bool value) {
  // Indices 1 to 6 are i, r, s, g, m and x in that order. Anything else reports 1013 and leaves
  // modifiers_ unchanged.
  if (index < 1 || index > 6) {
    Error(1013);
    return;
  }
  const uint32_t bit = 1u << (index - 1);
  // The program is not dropped here. PrepareProgram compares modifiers_ with programModifiers_ and
  // recompiles before the next search.
  modifiers_ = value ? (modifiers_ | bit) : (modifiers_ & ~bit);
}

template <typename CharT>
bool TRegExprEngine<CharT>::GetModifier(int index) {
  // An out-of-range index reports 1013 and reads as false.
  if (index < 1 || index > 6) {
    Error(1013);
    return false;
  }
  return (modifiers_ & (1u << (index - 1))) != 0;
}

template <typename CharT>
void TRegExprEngine<CharT>::SetLinePairedSeparator(const TText& text) {
  // An empty text turns the pair off. The program is dropped only when a pair was set, because
  // UseLineNodes depends on pairedSet_.
  if (text.empty()) {
    if (pairedSet_) program_.clear();
    pairedSet_ = false;
    return;
  }
  // Only two distinct characters form a pair; for example, CR LF sets head CR and tail LF. Setting
  // the same pair again keeps the compiled program.
  if (text.size() == 2 && text[0] != text[1]) {
    if (!(pairedSet_ && pairedHead_ == text[0] && pairedTail_ == text[1])) program_.clear();
    pairedSet_ = true;
    pairedHead_ = text[0];
    pairedTail_ = text[1];
    return;
  }
  // Any other length, or two equal characters, reports 128 and leaves the previous setting in
  // force.
  Error(128);
}

template <typename CharT>
void TRegExprEngine<CharT>::Error(int code) {
  // ErrorPos is the compiler's 0-based read position while compiling and 0 for every error raised
  // outside compilation.
  Valid = false;
  ErrorText = ErrorMsg(code);
  ErrorPos = compiling_ ? static_cast<int32_t>(readPos_) : 0;
}

template <typename CharT>
std::string TRegExprEngine<CharT>::ErrorMsg(int code) const {
  // A linear search over the table; the first entry with the code wins.
  for (const TMessage& m : kMessages) {
    if (m.code == code) return Language == 1 ? m.german : m.english;
  }
  return Language == 1 ? "Unbekannter Fehler" : "Unknown Error";
}

// Used for both directions of the case-insensitive comparisons; applying it twice gives back c.
template <typename CharT>
CharT TRegExprEngine<CharT>::InvertCase(CharT c) {
  // ASCII letters only: a byte of a UTF-8 sequence, or any character from 128 up, stays.
  if (c >= CharT('a') && c <= CharT('z')) return CharT(c - 32);
  if (c >= CharT('A') && c <= CharT('Z')) return CharT(c + 32);
  return c;
}

// ---- Program access ----

template <typename CharT>
int32_t TRegExprEngine<CharT>::ReadInt(int pos) const {
  // Each 32-bit field occupies IntUnits code units of the program string. memcpy reads its bytes
  // whatever the alignment of pos.
  int32_t v;
  std::memcpy(&v, program_.data() + pos, sizeof v);
  return v;
}

template <typename CharT>
void TRegExprEngine<CharT>::WriteInt(int pos, int32_t value) {
  std::memcpy(program_.data() + pos, &value, sizeof value);
}

// The next offset follows the kind unit and is relative to the node. An offset of 0 means the
// chain ends here, so a node can never link to itself.
template <typename CharT>
int TRegExprEngine<CharT>::NextOf(int pos) const {
  const int32_t offset = ReadInt(pos + 1);
  return offset == 0 ? 0 : pos + offset;
}

// The new node has a zeroed next field, so it ends its chain until Tail links it. Returns the
// node's index.
template <typename CharT>
int TRegExprEngine<CharT>::EmitNode(int kind) {
  const int pos = static_cast<int>(program_.size());
  program_.push_back(CharT(kind));
  program_.append(IntUnits, CharT(0));
  return pos;
}

// Appends a 32-bit operand after the node just emitted, such as the min, max and distance of a
// loop end.
template <typename CharT>
void TRegExprEngine<CharT>::EmitInt(int32_t value) {
  const size_t pos = program_.size();
  program_.append(IntUnits, CharT(0));
  std::memcpy(program_.data() + pos, &value, sizeof value);
}

// Inserts a header, plus extraUnits of operand space, at pos. The node that stood at pos becomes
// the new node's operand at pos + NodeHeader. ParsePiece inserts only in front of the atom it has
// just emitted, before anything links to it, so no earlier offset points across the shift. Offsets
// inside the moved atom move with it and stay valid.
template <typename CharT>
void TRegExprEngine<CharT>::InsertNode(int kind, int pos, int extraUnits) {
  program_.insert(static_cast<size_t>(pos), NodeHeader + extraUnits, CharT(0));
  program_[pos] = CharT(kind);
}

// Links the last node of the chain that starts at pos to target.
template <typename CharT>
void TRegExprEngine<CharT>::Tail(int pos, int target) {
  // Walks next offsets to the chain's last node and stores the relative distance to target. For
  // example, a last node at 10 and a target at 4 store -6, a backward link.
  int scan = pos;
  for (int next = NextOf(scan); next != 0; next = NextOf(scan)) scan = next;
  WriteInt(scan + 1, target - scan);
}

// Links the chain of an alternative's operand.
template <typename CharT>
void TRegExprEngine<CharT>::OpTail(int pos, int target) {
  // Only an alternative has an operand chain, at pos + NodeHeader. Other kinds are left alone, so
  // callers can apply this to every node of a branch list.
  if (pos != 0 && Kind(pos) == rxAlternative) Tail(pos + NodeHeader, target);
}

// ---- Compiler ----

template <typename CharT>
bool TRegExprEngine<CharT>::Compile() {
  // An empty or never-set expression fails here with 1003, before any compile state is touched.
  if (!hasExpression_) {
    Error(1003);
    return false;
  }
  return CompileProgram();
}

template <typename CharT>
bool TRegExprEngine<CharT>::CompileProgram() {
  // Clears the previous program and the undo trail, so a failed compile never leaves a stale
  // program behind.
  program_.clear();
  trail_.clear();
  compiled_ = false;
  if (!hasExpression_) {
    Error(100);
    return false;
  }
  // compileModifiers_ follows (?...) switches during parsing. programModifiers_ remembers the
  // settings the program was built with, for PrepareProgram's check.
  programModifiers_ = compileModifiers_ = modifiers_;
  readPos_ = 0;
  groupCount_ = 1;
  hasBackRef_ = false;
  compiling_ = true;
  // Unit 0 holds the signature, so the first real node is at 1 and a node index of 0 can mean
  // "none".
  program_.push_back(CharT(Signature));
  int flags = 0;
  const bool ok = ParseReg(false, flags) != 0;
  if (ok) {
    ComputeHints(flags);
    // One jump slot per program unit, indexed by the position of an rxJumpBack node; -1 never
    // equals a position.
    jumpPos_.assign(program_.size(), -1);
    BuildListBitmaps();
    compiled_ = true;
  } else {
    // On failure the program is emptied, so the next search compiles again and reports the error
    // again.
    program_.clear();
  }
  compiling_ = false;
  return ok;
}

template <typename CharT>
bool TRegExprEngine<CharT>::UseLineNodes() const {
  // ^ and $ become line anchors only with modifier m and some definition of a line break;
  // otherwise they anchor the whole input.
  return (compileModifiers_ & kModM) != 0 && (!LineBreakChars.empty() || pairedSet_);
}

template <typename CharT>
int TRegExprEngine<CharT>::ParseReg(bool paren, int& flagp) {
  // The result has width until some branch without width clears it. kSpStart is collected from
  // every branch.
  flagp = kHasWidth;
  int ret = 0;
  int parno = 0;
  if (paren) {
    // Group numbers run from 1 to SubExprCount - 1; slot 0 is the whole match.
    if (groupCount_ >= SubExprCount) {
      Error(102);
      return 0;
    }
    parno = groupCount_++;
    // The group number is encoded in the node kind itself, so the node needs no operand.
    ret = EmitNode(rxGroupOpen + parno);
  }
  // A modifier switch inside a group lasts until the group ends, where it is restored.
  const uint32_t savedModifiers = compileModifiers_;
  int flags = 0;
  int br = ParseBranch(flags);
  if (br == 0) return 0;
  if (ret != 0) {
    // The group's open node leads into its first branch.
    Tail(ret, br);
  } else {
    ret = br;
  }
  if (!(flags & kHasWidth)) flagp &= ~kHasWidth;
  flagp |= flags & kSpStart;
  // Further branches are appended to the same next-chain, so the alternatives of this level form a
  // list linked by next.
  while (Cur() == CharT('|')) {
    ++readPos_;
    br = ParseBranch(flags);
    if (br == 0) return 0;
    Tail(ret, br);
    if (!(flags & kHasWidth)) flagp &= ~kHasWidth;
    flagp |= flags & kSpStart;
  }
  // The closing node ends the alternative list, and each alternative's operand chain is pointed at
  // it as well, so every branch continues past the group. For example, "(a|b)" becomes open, alt,
  // alt, close, with a and b each linked to close.
  const int ender = EmitNode(paren ? rxGroupClose + parno : rxEnd);
  Tail(ret, ender);
  for (int b = ret; b != 0; b = NextOf(b)) OpTail(b, ender);
  if (paren) {
    // A group not closed by ')' reports 103.
    if (Cur() != CharT(')')) {
      Error(103);
      return 0;
    }
    ++readPos_;
  } else if (Cur() != CharT(0)) {
    // At top level, parsing must stop at the end of the expression; a stray ')' reports 104 and
    // any other leftover reports 105.
    Error(Cur() == CharT(')') ? 104 : 105);
    return 0;
  }
  compileModifiers_ = savedModifiers;
  return ret;
}

template <typename CharT>
int TRegExprEngine<CharT>::ParseBranch(int& flagp) {
  // Every branch starts with an alternative node whose operand holds its pieces. MatchChain runs a
  // lone alternative as a plain sequence.
  flagp = kWorst;
  const int ret = EmitNode(rxAlternative);
  int chain = 0;
  while (Cur() != CharT(0) && Cur() != CharT('|') && Cur() != CharT(')')) {
    int flags = 0;
    const int latest = ParsePiece(flags);
    if (latest == 0) return 0;
    flagp |= flags & kHasWidth;
    if (chain == 0) {
      // Only the first piece decides whether the branch begins with a repeat.
      flagp |= flags & kSpStart;
    } else {
      Tail(chain, latest);
    }
    chain = latest;
  }
  // An empty branch, such as the right side of "a|", gets rxEmpty as its operand, so OpTail has a
  // chain to link.
  if (chain == 0) EmitNode(rxEmpty);
  return ret;
}

template <typename CharT>
bool TRegExprEngine<CharT>::BraceQuantifierAhead() const {
  // Accepts only "{n}", "{n,}" and "{n,m}". For example, "{,3}" or "{x}" returns false and the '{'
  // is read as literal text.
  size_t p = readPos_ + 1;
  if (!IsDigit(U(At(p)))) return false;
  while (IsDigit(U(At(p)))) ++p;
  if (At(p) == CharT('}')) return true;
  if (At(p) != CharT(',')) return false;
  ++p;
  while (IsDigit(U(At(p)))) ++p;
  return At(p) == CharT('}');
}

template <typename CharT>
int32_t TRegExprEngine<CharT>::ReadBraceNumber() {
  // All digits are consumed, but only the first eight are added, so the value stays below 10^8;
  // nine or more digits report 122 and give 0.
  int32_t value = 0;
  int digits = 0;
  while (IsDigit(U(Cur()))) {
    if (++digits <= 8) value = value * 10 + static_cast<int32_t>(U(Cur()) - '0');
    ++readPos_;
  }
  if (digits > 8) {
    Error(122);
    return 0;
  }
  return value;
}

template <typename CharT>
void TRegExprEngine<CharT>::EmitLoop(int item, int32_t min, int32_t max, bool lazy) {
  InsertNode(rxLoopStart, item, 0);
  const int body = item + NodeHeader;
  const int loopEnd = EmitNode(lazy ? rxLoopEndLazy : rxLoopEnd);
  EmitInt(min);
  EmitInt(max);
  EmitInt(loopEnd - body);
  Tail(body, loopEnd);
  Tail(item, loopEnd);
}

template <typename CharT>
int TRegExprEngine<CharT>::ParsePiece(int& flagp) {
  int flags = 0;
  const int ret = ParseAtom(flags);
  if (ret == 0) return 0;
  const CharT op = Cur();
  // Without a quantifier, the atom is the whole piece and keeps its flags.
  if (!IsQuantifierChar(U(op)) || (op == CharT('{') && !BraceQuantifierAhead())) {
    flagp = flags;
    return ret;
  }
  // Only '?' may follow an atom that can be empty.
  if (!(flags & kHasWidth) && op != CharT('?')) {
    // The quantifier is read again as the next item.
    Error(106);
    flagp = flags;
    return ret;
  }
  int32_t braceMin = 0;
  int32_t braceMax = 0;
  ++readPos_;
  if (op == CharT('{')) {
    braceMin = ReadBraceNumber();
    if (Cur() == CharT(',')) {
      ++readPos_;
      // "{n,}" takes MaxBracesArg as its upper bound, which LeadingRun treats as unbounded.
      braceMax = IsDigit(U(Cur())) ? ReadBraceNumber() : MaxBracesArg;
    } else {
      braceMax = braceMin;
    }
    // For example, "a{3,2}" reports 124.
    if (braceMin > braceMax) {
      // The quantifier is dropped; its "}" is read as literal text.
      Error(124);
      flagp = flags;
      return ret;
    }
    ++readPos_;  // "}"
  }
  bool lazy = false;
  if (Cur() == CharT('?')) {
    lazy = true;
    ++readPos_;
  }
  // Without modifier g, every quantifier is lazy, as if '?' followed it.
  if (!(compileModifiers_ & kModG)) lazy = true;
  // Simple atoms (one character in one node) use compact counted nodes that RepeatCount runs in a
  // single pass; other atoms need alternatives or loops.
  const bool simple = (flags & kSimple) != 0;

  if (op == CharT('*')) {
    if (simple) {
      InsertNode(lazy ? rxStarLazy : rxStar, ret, 0);
    } else if (!lazy) {
      // Greedy "x*" on a complex x: a first alternative runs x and then a jump back to itself, and
      // a second alternative takes the empty path. Trying the first one first makes it greedy, and
      // the jump node stops passes that take no text.
      InsertNode(rxAlternative, ret, 0);
      OpTail(ret, EmitNode(rxJumpBack));
      OpTail(ret, ret);
      Tail(ret, EmitNode(rxAlternative));
      Tail(ret, EmitNode(rxEmpty));
    } else {
      EmitLoop(ret, 0, MaxBracesArg, true);
    }
    flagp = kWorst | kSpStart;
  } else if (op == CharT('+')) {
    if (simple) {
      InsertNode(lazy ? rxPlusLazy : rxPlus, ret, 0);
    } else if (!lazy) {
      // Greedy "x+" on a complex x: x first, then a choice between jumping back to x and going on
      // past an empty node.
      const int next = EmitNode(rxAlternative);
      Tail(ret, next);
      Tail(EmitNode(rxJumpBack), ret);
      Tail(next, EmitNode(rxAlternative));
      Tail(ret, EmitNode(rxEmpty));
    } else {
      EmitLoop(ret, 1, MaxBracesArg, true);
    }
    flagp = kHasWidth | kSpStart;
  } else if (op == CharT('?')) {
    if (simple && lazy) {
      // A simple lazy "x?" is a counted node {0,1}; its min and max fill the operand space
      // inserted ahead of x.
      InsertNode(rxCountLazy, ret, 2 * IntUnits);
      WriteInt(ret + NodeHeader, 0);
      WriteInt(ret + NodeHeader + IntUnits, 1);
    } else if (!lazy) {
      // Greedy "x?": a choice between x followed by the empty node, and the empty node alone.
      InsertNode(rxAlternative, ret, 0);
      Tail(ret, EmitNode(rxAlternative));
      const int next = EmitNode(rxEmpty);
      Tail(ret, next);
      OpTail(ret, next);
    } else {
      EmitLoop(ret, 0, 1, true);
    }
    flagp = kWorst;
  } else {
    if (simple) {
      // A simple "x{n,m}" stores n and m ahead of x in the counted node.
      InsertNode(lazy ? rxCountLazy : rxCount, ret, 2 * IntUnits);
      WriteInt(ret + NodeHeader, braceMin);
      WriteInt(ret + NodeHeader + IntUnits, braceMax);
    } else {
      EmitLoop(ret, braceMin, braceMax, lazy);
    }
    // "{0}" and "{0,0}" take no text, so they lose kHasWidth.
    flagp = braceMax > 0 ? (kHasWidth | kSpStart) : kWorst;
  }
  // A second quantifier right after the first, as in "a**", reports 107.
  if (IsQuantifierChar(U(Cur()))) Error(107);
  return ret;
}

template <typename CharT>
bool TRegExprEngine<CharT>::ParseModifiers(size_t from, size_t to) {
  bool on = true;
  uint32_t mods = compileModifiers_;
  for (size_t p = from; p < to; ++p) {
    const unsigned c = U(At(p));
    uint32_t bit = 0;
    switch (c) {
      case '-':
        on = false;
        continue;
      case 'i':
      case 'I':
        bit = kModI;
        break;
      case 'r':
      case 'R':
        bit = kModR;
        break;
      case 's':
      case 'S':
        bit = kModS;
        break;
      case 'g':
      case 'G':
        bit = kModG;
        break;
      case 'm':
      case 'M':
        bit = kModM;
        break;
      case 'x':
      case 'X':
        bit = kModX;
        break;
      default:
        return false;
    }
    mods = on ? (mods | bit) : (mods & ~bit);
  }
  compileModifiers_ = mods;
  return true;
}

// Reads the character after "\" (readPos_ on it, never NUL) and moves past the escape.
template <typename CharT>
CharT TRegExprEngine<CharT>::Unquote() {
  const unsigned e = U(Cur());
  ++readPos_;
  switch (e) {
    case 'a':
      return CharT(7);
    case 'e':
      return CharT(27);
    case 'f':
      return CharT(12);
    case 'n':
      return CharT(10);
    case 'r':
      return CharT(13);
    case 't':
      return CharT(9);
    // Only 'x' goes on to read hex digits; any other letter, such as 'd', returns itself.
    case 'x':
      break;
    default:
      return CharT(e);
  }
  // A bad hex digit reports 108 and counts as 0, so parsing continues.
  auto digit = [this](unsigned c) -> unsigned {
    const int v = HexDigitValue(c);
    if (v < 0) {
      Error(108);
      return 0;
    }
    return static_cast<unsigned>(v);
  };
  if (Cur() == CharT(0)) {
    Error(111);
    return CharT(0);
  }
  // In the braced form, a digit is refused once the value is above kLimit. The value therefore
  // reaches at most 0xFF in the 8-bit engine (0xF * 16 + 15) and 0xFFFF in the UTF-16 engine.
  // Leading zeros, as in "00F", are allowed.
  if (Cur() == CharT('{')) {
    ++readPos_;
    constexpr unsigned kLimit = sizeof(CharT) == 1 ? 0xF : 0xFFF;
    unsigned value = 0;
    for (;;) {
      const CharT c = Cur();
      if (c == CharT(0)) {
        Error(111);
        return CharT(value);
      }
      if (c == CharT('}')) {
        ++readPos_;
        return CharT(value);
      }
      ++readPos_;
      if (value > kLimit) {
        // The overflowing digit is dropped; the rest of the braces is literal text.
        Error(112);
        return CharT(value);
      }
      value = value * 16 + digit(U(c));
    }
  }
  // The unbraced form takes exactly two hex digits, as in "\x41", in both engines.
  unsigned value = digit(U(Cur()));
  ++readPos_;
  if (Cur() == CharT(0)) {
    Error(111);
    return CharT(value);
  }
  value = value * 16 + digit(U(Cur()));
  ++readPos_;
  return CharT(value);
}

template <typename CharT>
bool TRegExprEngine<CharT>::ReadClassChar(CharT& c) {
  // Reads one class member and resolves an escape through Unquote; a '\' at the end of the
  // expression reports 110.
  if (Cur() == CharT('\\')) {
    ++readPos_;
    if (Cur() == CharT(0)) {
      Error(110);
      return false;
    }
    c = Unquote();
    return true;
  }
  c = Cur();
  ++readPos_;
  return true;
}

template <typename CharT>
int TRegExprEngine<CharT>::EmitCharClass(const TText& members, bool negate, bool foldCase) {
  // The 8-bit engine gathers members in a 256-bit set, which removes duplicates. One to three
  // distinct characters become a small-set node; more become a 32-byte map.
  if constexpr (sizeof(CharT) == 1) {
    (void)foldCase;
    uint8_t set[32] = {};
    int count = 0;
    for (CharT c : members) {
      const unsigned u = U(c);
      if (!(set[u >> 3] & (1u << (u & 7)))) {
        set[u >> 3] = static_cast<uint8_t>(set[u >> 3] | (1u << (u & 7)));
        ++count;
      }
    }
    // An empty member list gives count 0 and takes the map path, with all bits clear, or all set
    // when negated.
    if (count >= 1 && count <= 3) {
      const int node = EmitNode(negate ? rxNotInSmallSet : rxInSmallSet);
      unsigned chars[3] = {0, 0, 0};
      int n = 0;
      for (unsigned u = 0; u < 256; ++u) {
        if (set[u >> 3] & (1u << (u & 7))) chars[n++] = u;
      }
      // Fewer than three members repeat the last one, so the node always has three operand units;
      // for example, {a, b} is stored as a b b.
      for (int i = n; i < 3; ++i) chars[i] = chars[n - 1];
      for (unsigned u : chars) EmitUnit(CharT(u));
      return node;
    }
    const int node = EmitNode(rxInCharMap);
    // Negation inverts the map bytes here, so rxInCharMap needs no negated kind.
    for (uint8_t b : set) EmitUnit(CharT(negate ? static_cast<uint8_t>(~b) : b));
    return node;
  } else {
    // UTF-16 lists keep the members as written; the CI kinds fold the input character while
    // matching.
    const int node = EmitNode(negate ? (foldCase ? rxNotInListCI : rxNotInList)
                                     : (foldCase ? rxInListCI : rxInList));
    // NUL ends the list, and a NUL member could never match (it is the end of the input).
    for (CharT c : members) {
      if (c != CharT(0)) EmitUnit(c);
    }
    EmitUnit(CharT(0));
    return node;
  }
}

template <typename CharT>
int TRegExprEngine<CharT>::ParseClass() {
  constexpr bool kWide = sizeof(CharT) > 1;
  bool negate = false;
  // A '^' directly after '[' negates the class.
  if (Cur() == CharT('^')) {
    negate = true;
    ++readPos_;
  }
  const bool caseless = (compileModifiers_ & kModI) != 0;
  TText members;
  auto add = [&](CharT c) {
    members.push_back(c);
    // The 8-bit engine folds at compile time; the UTF-16 engine's CI lists fold when matching.
    if (!kWide && caseless) {
      const CharT inverted = InvertCase(c);
      if (inverted != c) members.push_back(inverted);
    }
  };
  auto addRange = [&](CharT lo, CharT hi) -> bool {
    const unsigned l = U(lo);
    const unsigned h = U(hi);
    if (compileModifiers_ & kModR) {
      // Cyrillic ranges take in Ё and ё, which lie outside the alphabet's code order.
      if constexpr (kWide) {
        static const char16_t kLower[] = u"абвгдеёжзийклмнопрстуфхцчшщъыьэюя";
        static const char16_t kUpper[] = u"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
        // Only these exact endpoints take the special path. "both" is a range from the first
        // lowercase to the last uppercase letter; its code points run backwards, and without this
        // path h < l would reject it.
        const bool lower = l == 0x430 && h == 0x44F;
        const bool upper = l == 0x410 && h == 0x42F;
        const bool both = l == 0x430 && h == 0x42F;
        if (lower || both) {
          for (const char16_t* p = kLower; *p; ++p) add(*p);
        }
        if (upper || both) {
          for (const char16_t* p = kUpper; *p; ++p) add(*p);
        }
        if (lower || upper || both) return true;
      } else {
        // Windows-1251: а-я E0..FF with ё B8, А-Я C0..DF with Ё A8.
        const bool lower = l == 0xE0 && h == 0xFF;
        const bool upper = l == 0xC0 && h == 0xDF;
        const bool both = l == 0xE0 && h == 0xDF;
        if (lower || both) {
          for (unsigned u = 0xE0; u <= 0xFF; ++u) add(CharT(u));
          add(CharT(0xB8));
        }
        if (upper || both) {
          for (unsigned u = 0xC0; u <= 0xDF; ++u) add(CharT(u));
          add(CharT(0xA8));
        }
        if (lower || upper || both) return true;
      }
    }
    // A reversed range such as "z-a" fails, and the caller reports 109.
    if (h < l) return false;
    // Each code from lo to hi is added; for example, "a-c" adds a, b and c (and also A, B and C
    // under i in the 8-bit engine).
    for (unsigned u = l; u <= h; ++u) add(CharT(u));
    return true;
  };

  // first lets a ']' directly after '[' or "[^" be a member, as in "[]a]".
  bool first = true;
  for (;;) {
    const CharT c = Cur();
    if (c == CharT(0)) {
      Error(113);
      return 0;
    }
    if (c == CharT(']') && !first) {
      ++readPos_;
      break;
    }
    first = false;
    if (c == CharT('\\')) {
      const unsigned e = U(At(readPos_ + 1));
      if (e == 0) {
        ++readPos_;
        Error(110);
        return 0;
      }
      if (e == 'd' || e == 'w' || e == 's') {
        readPos_ += 2;
        static const CharT kDigits[] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 0};
        // \d uses the ASCII digits. \w and \s copy the engine's current WordCharacters and
        // SpaceCharacters into the class at compile time, so later changes to those texts reach
        // the class only after a recompile.
        const TText chars = e == 'd' ? TText(kDigits) : e == 'w' ? WordCharacters : SpaceCharacters;
        for (CharT m : chars) add(m);
        continue;
      }
    }
    CharT lo;
    if (!ReadClassChar(lo)) return 0;
    // '-' forms a range only when something other than ']' or the end follows it; in "[a-]" the
    // '-' is a member.
    const CharT after = Cur() == CharT('-') ? At(readPos_ + 1) : CharT(0);
    if (Cur() == CharT('-') && after != CharT(']') && after != CharT(0)) {
      if (after == CharT('\\') && IsClassLetter(U(At(readPos_ + 2)))) {
        add(lo);  // "[a-\d]": the "-" is a member of its own
        continue;
      }
      ++readPos_;
      CharT hi;
      if (!ReadClassChar(hi)) return 0;
      if (!addRange(lo, hi)) {
        Error(109);
        return 0;
      }
      continue;
    }
    add(lo);
  }
  return EmitCharClass(members, negate, caseless);
}

template <typename CharT>
int TRegExprEngine<CharT>::ParseAtom(int& flagp) {
  flagp = kWorst;
  const bool caseless = (compileModifiers_ & kModI) != 0;
  const unsigned c = U(Cur());
  switch (c) {
    // ParseBranch stops before these characters, so ParsePiece never asks for an atom at them.
    case 0:
    case '|':
    case ')':
      Error(114);
      return 0;
    case '^':
      ++readPos_;
      // With line nodes off, '^' matches only at position 0 of the input.
      return EmitNode(UseLineNodes() ? rxLineStart : rxInputStart);
    case '$':
      ++readPos_;
      return EmitNode(UseLineNodes() ? rxLineEnd : rxInputEnd);
    case '.':
      ++readPos_;
      // With s, '.' is the single-character rxAnyChar that counted repeats can use. Without s,
      // rxAnyButLineBreak is not simple, so ".*" builds an alternative loop.
      if (compileModifiers_ & kModS) {
        flagp |= kHasWidth | kSimple;
        return EmitNode(rxAnyChar);
      }
      flagp |= kHasWidth;
      return EmitNode(rxAnyButLineBreak);
    case '(': {
      // "(?#...)" is a comment that runs to the first ')', so it cannot contain one.
      if (At(readPos_ + 1) == CharT('?')) {
        if (At(readPos_ + 2) == CharT('#')) {
          readPos_ += 3;
          while (Cur() != CharT(0) && Cur() != CharT(')')) ++readPos_;
          if (Cur() == CharT(0)) {
            Error(125);
            return 0;
          }
          ++readPos_;
          return EmitNode(rxNoOp);
        }
        // A scoped form such as "(?i:x)" reports 127, since ':' is no modifier letter.
        readPos_ += 2;
        const size_t from = readPos_;
        while (Cur() != CharT(0) && Cur() != CharT(')')) ++readPos_;
        if (Cur() == CharT(0) || !ParseModifiers(from, readPos_)) {
          Error(127);
          return 0;
        }
        ++readPos_;
        // The switch changes compileModifiers_ for the rest of the enclosing group, where ParseReg
        // restores it. It emits a no-op, so the piece is not empty.
        return EmitNode(rxNoOp);
      }
      ++readPos_;
      int flags = 0;
      const int ret = ParseReg(true, flags);
      if (ret == 0) return 0;
      // kSimple is not passed up, so a quantified group always uses the loop or alternative forms.
      flagp |= flags & (kHasWidth | kSpStart);
      return ret;
    }
    case '*':
    case '+':
    case '?':
      Error(115);
      return 0;
    case '[':
      ++readPos_;
      // A class is one node that takes one character, hence simple.
      flagp |= kHasWidth | kSimple;
      return ParseClass();
    case '\\': {
      ++readPos_;
      const unsigned e = U(Cur());
      if (e == 0) {
        Error(116);
        return 0;
      }
      // \1 to \9 store the group number in one unit. ParseAtom does not check that the group
      // exists or is closed; MatchChain fails the reference while the group is unset.
      if (e >= '1' && e <= '9') {
        ++readPos_;
        const int node = EmitNode(caseless ? rxBackRefCI : rxBackRef);
        EmitUnit(CharT(e - '0'));
        hasBackRef_ = true;
        // Marked simple, so "\1*" uses a counted node; RepeatCount then repeats the whole captured
        // text once per count.
        flagp |= kHasWidth | kSimple;
        return node;
      }
      int kind = -1;
      switch (e) {
        case 'A':
          kind = rxInputStart;
          break;
        case 'Z':
          kind = rxInputEnd;
          break;
        case 'b':
          kind = rxWordBoundary;
          break;
        case 'B':
          kind = rxNotWordBoundary;
          break;
        default:
          break;
      }
      // Anchors and word boundaries take no text and leave the flags at kWorst.
      if (kind >= 0) {
        ++readPos_;
        return EmitNode(kind);
      }
      switch (e) {
        case 'd':
          kind = rxDigit;
          break;
        case 'D':
          kind = rxNonDigit;
          break;
        case 'w':
          kind = rxWordChar;
          break;
        case 'W':
          kind = rxNonWordChar;
          break;
        case 's':
          kind = rxSpaceChar;
          break;
        case 'S':
          kind = rxNonSpaceChar;
          break;
        default:
          break;
      }
      if (kind >= 0) {
        ++readPos_;
        flagp |= kHasWidth | kSimple;
        if (sizeof(CharT) == 1 && kind >= rxWordChar) {
          // The 8-bit engine compiles these into classes (never case-folded).
          const bool word = kind == rxWordChar || kind == rxNonWordChar;
          const bool negate = kind == rxNonWordChar || kind == rxNonSpaceChar;
          return EmitCharClass(word ? WordCharacters : SpaceCharacters, negate, false);
        }
        return EmitNode(kind);
      }
      // Any other escape is a one-character literal, such as "\." or "\x41".
      const CharT ch = Unquote();
      const int node = EmitNode(caseless ? rxLiteralCI : rxLiteral);
      EmitUnit(ch);
      EmitUnit(CharT(0));
      flagp |= kHasWidth | kSimple;
      return node;
    }
    default:
      break;
  }

  const bool extended = (compileModifiers_ & kModX) != 0;
  // Under x, a run of blanks becomes a no-op node.
  if (extended && IsBlank(c)) {
    while (IsBlank(U(Cur()))) ++readPos_;
    return EmitNode(rxNoOp);
  }
  // Under x, '#' starts a comment that runs to the end of the line, line breaks included.
  if (extended && c == '#') {
    while (Cur() != CharT(0) && Cur() != CharT('\r') && Cur() != CharT('\n')) ++readPos_;
    while (Cur() == CharT('\r') || Cur() == CharT('\n')) ++readPos_;
    return EmitNode(rxNoOp);
  }
  // A literal run up to the next metacharacter; a leading "{" that is no quantifier
  // belongs to the run.
  const size_t start = readPos_;
  size_t end = start;
  // A '{' that reaches this point is no quantifier, so it becomes the run's first character;
  // otherwise the scan would stop at once.
  if (c == '{') ++end;
  while (At(end) != CharT(0) && !IsMeta(U(At(end))) && !(extended && At(end) == CharT('#'))) {
    ++end;
  }
  size_t len = end - start;
  if (len == 0) {
    Error(119);
    return 0;
  }
  // For example, "abc*" gives the literal "ab" and leaves 'c' to the quantifier; a one-character
  // run keeps its character.
  if (len > 1 && IsQuantifierChar(U(At(end)))) --len;  // the quantifier takes the last one
  const int node = EmitNode(caseless ? rxLiteralCI : rxLiteral);
  int count = 0;
  for (size_t i = 0; i < len; ++i) {
    const CharT ch = At(start + i);
    // Under x, blanks inside the run are dropped, so "a b" becomes "ab".
    if (extended && IsBlank(U(ch))) continue;
    EmitUnit(ch);
    ++count;
  }
  // Literals end with NUL in the program, so ComputeHints and MatchChain find their length by
  // scanning.
  EmitUnit(CharT(0));
  readPos_ = start + len;
  flagp |= kHasWidth;
  // Only a one-character literal is simple; for example, "a" is simple and "ab" is not.
  if (count == 1) flagp |= kSimple;
  return node;
}

// ---- Search hints ----

template <typename CharT>
void TRegExprEngine<CharT>::ComputeHints(int topFlags) {
  // Hints come only from a single top-level branch. top is the first alternative, and only then is
  // its next rxEnd; with '|' at top level, next is another alternative.
  startChar_ = 0;
  anchored_ = false;
  endOnly_ = false;
  reqStart_ = 0;
  reqLen_ = 0;
  const int top = 1;
  const int after = NextOf(top);
  if (after != 0 && Kind(after) == rxEnd) {
    const int first = top + NodeHeader;
    // Only a case-sensitive literal gives a start character; a CI literal gives none.
    if (Kind(first) == rxLiteral) {
      startChar_ = program_[first + NodeHeader];
      // A literal NUL stands for the NUL that ends the input.
      endOnly_ = startChar_ == CharT(0);
    } else if (Kind(first) == rxInputStart) {
      anchored_ = true;
    }
    // After a leading '*' or '+', the longest literal on the top chain is recorded, later ones
    // winning ties. Search then rejects an input lacking it before any try.
    if (topFlags & kSpStart) {
      size_t best = 0;
      // guard bounds the walk by the program size, so a cycle in the chain cannot make it loop
      // forever.
      size_t guard = program_.size();
      for (int s = first; s != 0 && guard-- > 0; s = NextOf(s)) {
        if (Kind(s) != rxLiteral) continue;
        const size_t len = std::char_traits<CharT>::length(program_.data() + s + NodeHeader);
        if (len > 0 && len >= best) {
          best = len;
          reqStart_ = s + NodeHeader;
        }
      }
      reqLen_ = static_cast<int>(best);
    }
  }
  leadingRuns_.clear();
  // One run is taken per top-level alternative. If any alternative has none, all are discarded,
  // since a skip must hold for every branch.
  for (int b = top; b != 0 && Kind(b) == rxAlternative; b = NextOf(b)) {
    const int run = LeadingRun(b + NodeHeader);
    if (run == 0) {
      leadingRuns_.clear();
      break;
    }
    leadingRuns_.push_back(run);
  }
  if constexpr (sizeof(CharT) == 1) ComputeFirstCharSet();
}

// The operand of the repetition without upper bound of one character ("x*", ".+",
// "[^/]{2,}", lazy or not) that the chain at node begins with; 0 when it begins otherwise.
// Modifier switches and comments take nothing; a group's start is recorded but, without
// back-references, never looked at while matching.
template <typename CharT>
int TRegExprEngine<CharT>::LeadingRun(int node) const {
  // Skips no-ops, and group opens when no back-reference reads captures. Group closes are not
  // skipped.
  while (node != 0 && (Kind(node) == rxNoOp || (!hasBackRef_ && Kind(node) > rxGroupOpen &&
                                                Kind(node) < rxGroupOpen + SubExprCount))) {
    node = NextOf(node);
  }
  if (node == 0) return 0;
  int operand = 0;
  switch (Kind(node)) {
    case rxStar:
    case rxStarLazy:
    case rxPlus:
    case rxPlusLazy:
      operand = node + NodeHeader;
      break;
    case rxCount:
    case rxCountLazy:
      // Only an upper bound of MaxBracesArg, from "{n,}", counts as unbounded.
      if (ReadInt(node + NodeHeader + IntUnits) >= MaxBracesArg)
        operand = node + NodeHeader + 2 * IntUnits;
      break;
    default:
      break;
  }
  // A back-reference repeats a text of its own length, not one character.
  return operand != 0 && IsSingleKind<CharT>(Kind(operand)) ? operand : 0;
}

// The characters a match can begin with (8-bit engine): a walk over the nodes reachable
// without taking a character. Every node is visited once, so loops in the program end.
template <typename CharT>
void TRegExprEngine<CharT>::ComputeFirstCharSet() {
  // One flag per byte value; Search skips start positions whose byte is not flagged.
  firstChars_.assign(256, 0);
  auto addAll = [this] { std::fill(firstChars_.begin(), firstChars_.end(), 1); };
  auto add = [this](CharT c) { firstChars_[U(c)] = 1; };
  auto addSingle = [&](int node) {
    const int op = node + NodeHeader;
    switch (Kind(node)) {
      // Only a literal's first character can begin a match.
      case rxLiteral:
        add(program_[op]);
        break;
      case rxLiteralCI:
        add(program_[op]);
        add(InvertCase(program_[op]));
        break;
      case rxDigit:
        for (unsigned u = '0'; u <= '9'; ++u) firstChars_[u] = 1;
        break;
      case rxNonDigit:
        for (unsigned u = 0; u < 256; ++u) {
          if (!IsDigit(u)) firstChars_[u] = 1;
        }
        break;
      case rxInSmallSet:
        for (int i = 0; i < 3; ++i) add(program_[op + i]);
        break;
      case rxNotInSmallSet:
        for (unsigned u = 0; u < 256; ++u) {
          if (u != U(program_[op]) && u != U(program_[op + 1]) && u != U(program_[op + 2])) {
            firstChars_[u] = 1;
          }
        }
        break;
      case rxInCharMap:
        for (unsigned u = 0; u < 256; ++u) {
          if (U(program_[op + (u >> 3)]) & (1u << (u & 7))) firstChars_[u] = 1;
        }
        break;
      // Any other operand kind gives up and allows every byte.
      default:
        addAll();
        break;
    }
  };

  std::vector<uint8_t> visited(program_.size(), 0);
  // The walk starts at node 1, the first node after the signature. Index 0 and out-of-range
  // entries are skipped.
  std::vector<int> work{1};
  while (!work.empty()) {
    const int n = work.back();
    work.pop_back();
    if (n <= 0 || static_cast<size_t>(n) >= program_.size() || visited[n]) continue;
    visited[n] = 1;
    const int kind = Kind(n);
    const int next = NextOf(n);
    switch (kind) {
      // An rxEnd reachable without taking text means an empty match can start anywhere, so every
      // byte is allowed. Kinds whose first character is unknown here allow every byte too.
      case rxEnd:
      case rxAnyChar:
      case rxAnyButLineBreak:
      case rxBackRef:
      case rxBackRefCI:
        addAll();
        break;
      // Zero-width nodes pass the walk on to the next node.
      case rxInputStart:
      case rxLineStart:
      case rxEmpty:
      case rxJumpBack:
      case rxNoOp:
      case rxWordBoundary:
      case rxNotWordBoundary:
        work.push_back(next);
        break;
      // The end of the input shows up as the NUL after the text, which Search's scan reads at
      // inEnd_.
      case rxInputEnd:
        add(CharT(0));
        break;
      case rxLineEnd:
        add(CharT(0));
        for (CharT c : LineBreakChars) add(c);
        if (pairedSet_) add(pairedHead_);
        break;
      case rxAlternative:
        // A list of alternatives pushes every operand. A lone alternative is a plain sequence, so
        // its operand is the only way on.
        if (next != 0 && Kind(next) == rxAlternative) {
          for (int b = n; b != 0 && Kind(b) == rxAlternative; b = NextOf(b)) {
            work.push_back(b + NodeHeader);
          }
        } else {
          work.push_back(n + NodeHeader);
        }
        break;
      case rxLiteral:
      case rxLiteralCI:
      case rxDigit:
      case rxNonDigit:
      case rxInSmallSet:
      case rxNotInSmallSet:
      case rxInCharMap:
        addSingle(n);
        break;
      // A star may take nothing, so the node after it can begin the match as well.
      case rxStar:
      case rxStarLazy:
        addSingle(n + NodeHeader);
        work.push_back(next);
        break;
      // A plus needs one operand character, so only the operand can begin the match.
      case rxPlus:
      case rxPlusLazy:
        addSingle(n + NodeHeader);
        break;
      case rxCount:
      case rxCountLazy:
        addSingle(n + NodeHeader + 2 * IntUnits);
        // A counted node with min 0 lets the following node begin the match too.
        if (ReadInt(n + NodeHeader) == 0) work.push_back(next);
        break;
      case rxLoopStart:
        work.push_back(next);
        break;
      case rxLoopEnd:
      case rxLoopEndLazy:
        // The body, and what follows the loop: a body that can take no text lets the
        // next node begin the match even when the minimum is above 0.
        work.push_back(n - ReadInt(n + NodeHeader + 2 * IntUnits));
        work.push_back(next);
        break;
      default:
        // Group open and close nodes take no text. Any unknown kind reports 1001 and allows every
        // byte.
        if (kind >= rxGroupOpen + 1 && kind <= rxGroupClose + SubExprCount - 1 &&
            kind != rxGroupClose) {
          work.push_back(next);
        } else {
          Error(1001);
          addAll();
        }
        break;
    }
  }
}

// ---- Search ----

template <typename CharT>
void TRegExprEngine<CharT>::ClearSubExpressions() {
  // -1 marks a group that took no part in the match.
  std::fill(std::begin(startp_), std::end(startp_), -1);
  std::fill(std::begin(endp_), std::end(endp_), -1);
}

// Every write to capture, jump or loop state goes through Set, which logs the old value so Undo
// can roll back a failed path. The trail size thus also caps the number of state changes in one
// search.
template <typename CharT>
void TRegExprEngine<CharT>::Set(int32_t& slot, int32_t value) {
  // The matcher stops at its next step once aborted.
  if (trail_.size() >= TRegExprLimits::MaxUndoEntries) Abort(kErrStepBudget);
  trail_.push_back({&slot, slot});
  slot = value;
}

template <typename CharT>
void TRegExprEngine<CharT>::Undo(size_t mark) {
  // Entries are restored newest first down to mark, so a slot written twice gets its oldest value
  // back.
  while (trail_.size() > mark) {
    const TTrailEntry& e = trail_.back();
    *e.slot = e.old;
    trail_.pop_back();
  }
}

template <typename CharT>
void TRegExprEngine<CharT>::BuildCharTables() {
  // The tables are rebuilt only when one of the three texts has changed since the last build.
  if (tablesBuilt_ && tableLineBreaks_ == LineBreakChars && tableWords_ == WordCharacters &&
      tableSpaces_ == SpaceCharacters) {
    return;
  }
  // One bit per possible code unit: 256 / 64 = 4 words for char and 65536 / 64 = 1024 words for
  // char16_t.
  constexpr size_t kWords = (size_t(1) << (8 * sizeof(CharT))) / 64;
  auto build = [](std::vector<uint64_t>& table, const TText& chars) {
    table.assign(kWords, 0);
    for (CharT c : chars) table[U(c) >> 6] |= uint64_t(1) << (U(c) & 63);
  };
  build(lineBreakTable_, LineBreakChars);
  build(wordTable_, WordCharacters);
  build(spaceTable_, SpaceCharacters);
  tableLineBreaks_ = LineBreakChars;
  tableWords_ = WordCharacters;
  tableSpaces_ = SpaceCharacters;
  tablesBuilt_ = true;
}

template <typename CharT>
bool TRegExprEngine<CharT>::IsLineBreak(CharT c) const {
  // The tables must be built, as PrepareProgram does, before any of these tests.
  return (lineBreakTable_[U(c) >> 6] >> (U(c) & 63)) & 1;
}

template <typename CharT>
bool TRegExprEngine<CharT>::IsWordChar(CharT c) const {
  return (wordTable_[U(c) >> 6] >> (U(c) & 63)) & 1;
}

template <typename CharT>
bool TRegExprEngine<CharT>::IsSpaceChar(CharT c) const {
  return (spaceTable_[U(c) >> 6] >> (U(c) & 63)) & 1;
}

template <typename CharT>
bool TRegExprEngine<CharT>::PrepareProgram() {
  // A program compiled under other modifiers is dropped and rebuilt.
  if (!program_.empty() && modifiers_ != programModifiers_) program_.clear();
  BuildCharTables();
  if (program_.empty() && !Compile()) return false;
  // An empty program after compiling, or a wrong first unit, reports 1004.
  if (program_.empty() || U(program_[0]) != Signature) {
    Error(1004);
    return false;
  }
  return true;
}

template <typename CharT>
void TRegExprEngine<CharT>::SetInput(const TText& input) {
  ClearSubExpressions();
  // The length is taken up to the first NUL, so a NUL inside the input ends it for matching.
  input_ = input;
  hasInput_ = true;
  // Measured once here: ExecNext runs many searches over the same text.
  inputLength_ = std::char_traits<CharT>::length(input_.c_str());
}

template <typename CharT>
bool TRegExprEngine<CharT>::Exec(const TText& input) {
  SetInput(input);
  return Search(1);
}

template <typename CharT>
bool TRegExprEngine<CharT>::ExecAtStart(const TText& input) {
  // Tries only offset 1, the first character, and only when the hints allow a match there.
  SetInput(input);
  return Search(1, true);
}

template <typename CharT>
bool TRegExprEngine<CharT>::ExecNext() {
  if (!hasInput_ || startp_[0] < 0 || endp_[0] < 0) {
    Error(1007);
    return false;
  }
  // Offsets are 1-based, so endp_[0] + 1 is the first character after the match. An empty match
  // moves one further, so it is not found again. For example, an empty match at 0-based position 3
  // gives offset 5, and the search starts at index 4.
  int32_t offset = endp_[0] + 1;
  if (endp_[0] == startp_[0]) ++offset;
  return Search(offset);
}

// With firstOnly, only the start at offset is tried, and only when the search would try
// it: the hints that pass it over rule out a match there.
template <typename CharT>
bool TRegExprEngine<CharT>::Search(int32_t offset, bool firstOnly) {
  ClearSubExpressions();
  if (!PrepareProgram()) return false;
  if (!hasInput_) {
    Error(1005);
    return false;
  }
  const size_t length = inputLength_;
  if (length > kMaxInputLength) {
    Error(kErrInputTooLong);
    return false;
  }
  in_ = input_.c_str();
  inEnd_ = static_cast<int32_t>(length);
  // Offsets below 1 report 1006.
  if (offset <= 0) {
    Error(1006);
    return false;
  }
  // Offset inEnd_ + 1 is still allowed, so an empty match at the very end can be found.
  if (offset > inEnd_ + 1) return false;
  const int32_t s = offset - 1;
  const std::basic_string_view<CharT> rest(in_ + s, static_cast<size_t>(inEnd_ - s));
  // Cheap rejection: without the required literal somewhere in the rest of the input, no try can
  // succeed.
  if (reqLen_ > 0 &&
      rest.find(program_.data() + reqStart_, 0, static_cast<size_t>(reqLen_)) == rest.npos) {
    return false;
  }
  steps_ = 0;
  // The budget grows with the text left to search: BaseSteps, plus StepsPerChar for each position
  // from s to the end inclusive.
  stepBudget_ = TRegExprLimits::BaseSteps +
                TRegExprLimits::StepsPerChar * static_cast<uint64_t>(inEnd_ - s + 1);
  depth_ = 0;
  aborted_ = false;
  trail_.clear();

  // An anchored pattern can only match at s, so it gets one try.
  if (anchored_) return TryAt(s);
  if (firstOnly) {
    if (endOnly_) return s == inEnd_ && TryAt(s);
    if (startChar_ != CharT(0)) return in_[s] == startChar_ && TryAt(s);
    if constexpr (sizeof(CharT) == 1) {
      if (!firstChars_[U(in_[s])]) return false;
    }
    return TryAt(s);
  }
  // A pattern that begins with a literal NUL can only match at the end of the input.
  if (endOnly_) return TryAt(inEnd_);
  if (startChar_ != CharT(0)) {
    for (size_t p = static_cast<size_t>(s);;) {
      // rest.find takes and returns indexes relative to s, hence the conversions each way.
      p = rest.find(startChar_, p - static_cast<size_t>(s));
      if (p == rest.npos) return false;
      p += static_cast<size_t>(s);
      if (TryAt(static_cast<int>(p))) return true;
      if (aborted_) return false;
      ++p;
    }
  }
  const int32_t last = inEnd_;
  const bool runs = !leadingRuns_.empty();
  // p runs up to inEnd_ inclusive, so an empty match at the end is tried.
  for (int32_t p = s; p <= last; ++p) {
    if constexpr (sizeof(CharT) == 1) {
      // Kept in locals, so that the scan to the next possible first character stays in
      // registers.
      const uint8_t* const first = firstChars_.data();
      const CharT* const in = in_;
      while (p <= last && !first[U(in[p])]) ++p;
      if (p > last) break;
    }
    if (TryAt(p)) return true;
    if (aborted_) return false;
    // After a failed try, RunEnd skips starts that the leading runs make hopeless. For example,
    // "x*y" on "xxxz" fails at 0, the run ends at 3, and the loop's ++p moves on to 4.
    if (runs) p = RunEnd(p);
  }
  return false;
}

// Where the leading runs that a failed try at p began with end (the smallest end when
// each alternative has its own): a try from a later start up to there would reach only
// ends the try at p has tried already, from the same state, and fail as well. A leading
// ".*" (modifier s on) runs to the end of the input, so the search ends after one try;
// with s off "." is a loop, not a run, and every start is tried.
template <typename CharT>
int32_t TRegExprEngine<CharT>::RunEnd(int32_t p) const {
  int32_t end = inEnd_;
  for (const int operand : leadingRuns_) {
    if (Kind(operand) == rxAnyChar) continue;
    int32_t q = p;
    while (q < end && MatchesSingle(operand, in_[q])) ++q;
    end = q;
  }
  return end;
}

template <typename CharT>
bool TRegExprEngine<CharT>::TryAt(int pos) {
  cur_ = pos;
  loopDepth_ = 0;
  // Matching begins at program node 1, and cur_ advances as nodes take text.
  const bool ok = MatchPrim(1);
  if (ok) {
    // Keep the captures of the matching path, and put the rest of the matcher state back.
    int32_t starts[SubExprCount];
    int32_t ends[SubExprCount];
    std::copy(std::begin(startp_), std::end(startp_), starts);
    std::copy(std::begin(endp_), std::end(endp_), ends);
    const int32_t end = cur_;
    // Undo(0) also rolls back jump positions and loop counters, so the next try starts from clean
    // state. The captures are copied out first and put back afterwards.
    Undo(0);
    std::copy(starts, starts + SubExprCount, startp_);
    std::copy(ends, ends + SubExprCount, endp_);
    startp_[0] = pos;
    endp_[0] = end;
  } else {
    Undo(0);
  }
  return ok;
}

template <typename CharT>
bool TRegExprEngine<CharT>::Abort(int code) {
  // Only the first abort records an error, so the reported code is the limit that was hit first.
  if (!aborted_) {
    aborted_ = true;
    Error(code);
  }
  return false;
}

template <typename CharT>
bool TRegExprEngine<CharT>::MatchPrim(int scan) {
  // Depth counts nested MatchPrim calls, which grow with backtracking points; past MaxDepth the
  // search aborts instead of recursing further.
  if (depth_ >= TRegExprLimits::MaxDepth) return Abort(kErrDepth);
  ++depth_;
  const bool ok = MatchChain(scan);
  --depth_;
  return ok;
}

template <typename CharT>
void TRegExprEngine<CharT>::BuildListBitmaps() {
  // UTF-16 lists of more than 32 members get a 65536-bit bitmap, so InList tests them in constant
  // time; shorter lists are scanned.
  listBitmapIndex_.clear();
  listBitmaps_.clear();
  if constexpr (sizeof(CharT) > 1) {
    constexpr size_t kLongList = 32;
    auto textEnd = [this](int pos) {
      while (program_[pos] != CharT(0)) ++pos;
      return pos + 1;
    };
    // Walk the program node by node; an operand node follows its quantifier directly.
    const int size = static_cast<int>(program_.size());
    // Each case must step over its node's operand exactly; otherwise the walk would read operand
    // units as node kinds.
    for (int pos = 1; pos < size;) {
      const int kind = Kind(pos);
      const int op = pos + NodeHeader;
      switch (kind) {
        case rxLiteral:
        case rxLiteralCI:
          pos = textEnd(op);
          break;
        case rxInList:
        case rxNotInList:
        case rxInListCI:
        case rxNotInListCI: {
          const int end = textEnd(op);
          // end - op - 1 is the member count, not counting the closing NUL.
          if (static_cast<size_t>(end - op - 1) > kLongList) {
            // The index has one slot per program unit and is allocated only when the first long
            // list is found.
            if (listBitmapIndex_.empty()) listBitmapIndex_.assign(program_.size(), -1);
            std::vector<uint64_t> bits(65536 / 64, 0);
            for (int i = op; i < end - 1; ++i)
              bits[U(program_[i]) >> 6] |= uint64_t(1) << (U(program_[i]) & 63);
            listBitmapIndex_[op] = static_cast<int32_t>(listBitmaps_.size());
            listBitmaps_.push_back(std::move(bits));
          }
          pos = end;
          break;
        }
        case rxCount:
        case rxCountLazy:
          pos = op + 2 * IntUnits;
          break;
        case rxLoopEnd:
        case rxLoopEndLazy:
          pos = op + 3 * IntUnits;
          break;
        case rxInSmallSet:
        case rxNotInSmallSet:
          pos = op + 3;
          break;
        case rxBackRef:
        case rxBackRefCI:
          pos = op + 1;
          break;
        default:
          pos = op;
          break;
      }
    }
  }
}

template <typename CharT>
bool TRegExprEngine<CharT>::InList(int operand, CharT c) const {
  if (!listBitmapIndex_.empty() && listBitmapIndex_[operand] >= 0) {
    const std::vector<uint64_t>& bits = listBitmaps_[listBitmapIndex_[operand]];
    return (bits[U(c) >> 6] >> (U(c) & 63)) & 1;
  }
  for (const CharT* p = program_.data() + operand; *p != CharT(0); ++p) {
    if (*p == c) return true;
  }
  return false;
}

// Whether c (not the end of the input) passes the test of a single-character node.
template <typename CharT>
bool TRegExprEngine<CharT>::MatchesSingle(int node, CharT c) const {
  const int op = node + NodeHeader;
  switch (Kind(node)) {
    case rxAnyChar:
      return true;
    case rxLiteral:
      return c == program_[op];
    case rxLiteralCI:
      // The pattern character is compared in both cases, so either case of the input matches.
      return c == program_[op] || c == InvertCase(program_[op]);
    case rxDigit:
      return IsDigit(U(c));
    case rxNonDigit:
      return !IsDigit(U(c));
    case rxInSmallSet:
      return c == program_[op] || c == program_[op + 1] || c == program_[op + 2];
    case rxNotInSmallSet:
      return c != program_[op] && c != program_[op + 1] && c != program_[op + 2];
    case rxInCharMap: {
      const unsigned u = U(c);
      return (U(program_[op + (u >> 3)]) & (1u << (u & 7))) != 0;
    }
    case rxInList:
      return InList(op, c);
    case rxNotInList:
      return !InList(op, c);
    case rxInListCI:
      // List members are stored as written, so case is folded on the input character instead.
      return InList(op, c) || InList(op, InvertCase(c));
    case rxNotInListCI:
      return !InList(op, c) && !InList(op, InvertCase(c));
    case rxWordChar:
      return IsWordChar(c);
    case rxNonWordChar:
      return !IsWordChar(c);
    case rxSpaceChar:
      return IsSpaceChar(c);
    case rxNonSpaceChar:
      return !IsSpaceChar(c);
    default:
      return false;
  }
}

template <typename CharT>
int TRegExprEngine<CharT>::RepeatCount(int operand, int32_t max, int& unit) {
  // Takes as many repetitions as possible, up to max, from cur_, moves cur_ past them and returns
  // the count. unit tells Repeat how many characters each repetition took.
  unit = 1;
  const int32_t left = inEnd_ - cur_;
  const int32_t limit = std::min(max, left);
  const int kind = Kind(operand);
  int32_t n = 0;
  if (kind == rxBackRef || kind == rxBackRefCI) {
    const int g = static_cast<int>(U(program_[operand + NodeHeader]));
    const int32_t s = startp_[g];
    const int32_t e = endp_[g];
    // An unset group repeats zero times.
    if (s < 0 || e < s) return 0;
    const int32_t len = e - s;
    if (len == 0) {
      // Any number of repetitions of an empty text ends where it began.
      unit = 0;
      return 0;
    }
    unit = len;
    // This loop is bounded by max, not limit, since each repetition takes len characters. For
    // example, a group holding "ab" over "ababa" gives n = 2 and unit = 2.
    while (n < max && cur_ + len <= inEnd_) {
      int32_t i = 0;
      for (; i < len; ++i) {
        const CharT want = in_[s + i];
        const CharT got = in_[cur_ + i];
        if (got != want && !(kind == rxBackRefCI && got == InvertCase(want))) break;
      }
      steps_ += static_cast<uint64_t>(i);
      if (i < len) break;
      cur_ += len;
      ++n;
    }
    return n;
  }
  // Any kind that is no single-character test reports 1000 and counts zero repetitions.
  if (!IsSingleKind<CharT>(kind)) {
    Error(1000);
    return 0;
  }
  // rxAnyChar takes the rest of the input up to max without looking, and adds no steps.
  if (kind == rxAnyChar) {
    n = limit;
    cur_ += n;
    return n;
  }
  if (kind == rxLiteral) {
    const CharT want = program_[operand + NodeHeader];
    while (n < limit && in_[cur_ + n] == want) ++n;
  } else {
    while (n < limit && MatchesSingle(operand, in_[cur_ + n])) ++n;
  }
  steps_ += static_cast<uint64_t>(n);  // characters examined count towards the budget
  cur_ += n;
  return n;
}

template <typename CharT>
bool TRegExprEngine<CharT>::Repeat(int scan, int kind, int next) {
  int operand = scan + NodeHeader;
  int32_t min = 0;
  // Star and plus have no upper bound; counted nodes read theirs below.
  int32_t max = 2147483647;
  bool lazy = false;
  switch (kind) {
    case rxStarLazy:
      lazy = true;
      [[fallthrough]];
    case rxStar:
      break;
    case rxPlusLazy:
      lazy = true;
      [[fallthrough]];
    case rxPlus:
      min = 1;
      break;
    case rxCountLazy:
      lazy = true;
      [[fallthrough]];
    // rxCount and rxCountLazy carry min and max ahead of their operand.
    default:
      min = ReadInt(scan + NodeHeader);
      max = ReadInt(scan + NodeHeader + IntUnits);
      operand += 2 * IntUnits;
      break;
  }
  // When a literal follows, only positions where its first character stands are tried
  // (in either case when case is ignored).
  const bool caseless = next != 0 && Kind(next) == rxLiteralCI && program_[next + NodeHeader] != 0;
  const bool lookAhead = caseless || (next != 0 && Kind(next) == rxLiteral);
  const CharT want = lookAhead ? program_[next + NodeHeader] : CharT(0);
  const CharT wantOther = caseless ? InvertCase(want) : want;
  const int32_t saved = cur_;
  int unit = 1;
  // Greedy or lazy, RepeatCount first takes the maximum; the loops below then back off or step up
  // by unit, setting cur_ again from saved.
  int32_t n = RepeatCount(operand, max, unit);
  if (steps_ > stepBudget_) return Abort(kErrStepBudget);
  // A back-reference to empty text repeats to nothing. n is set to min (at least 0), and each loop
  // tries once, since unit == 0 breaks it.
  if (unit == 0) n = std::max<int32_t>(min, 0);
  if (!lazy) {
    // Greedy tries the largest count first; for example, "a*b" on "aaab" tries n = 3 at once. If
    // fewer than min repetitions were found, neither loop runs and the repeat fails.
    while (n >= min) {
      if (!lookAhead || in_[cur_] == want || in_[cur_] == wantOther) {
        const size_t mark = trail_.size();
        if (MatchPrim(next)) return true;
        if (aborted_) return false;
        Undo(mark);
      }
      if (unit == 0 || ++steps_ > stepBudget_) break;
      --n;
      cur_ = saved + n * unit;
    }
  } else {
    // Lazy tries counts from min upward and stops at the first that lets the rest match.
    for (int32_t k = min; k <= n; ++k) {
      cur_ = saved + k * unit;
      if (!lookAhead || in_[cur_] == want || in_[cur_] == wantOther) {
        const size_t mark = trail_.size();
        if (MatchPrim(next)) return true;
        if (aborted_) return false;
        Undo(mark);
      }
      if (unit == 0 || ++steps_ > stepBudget_) break;
    }
  }
  if (steps_ > stepBudget_) return Abort(kErrStepBudget);
  return false;
}

template <typename CharT>
bool TRegExprEngine<CharT>::MatchChain(int scan) {
  // Each node visited costs one step. The loop follows next links and recurses only where an
  // alternative or a loop must be tried with a way back.
  while (scan != 0) {
    if (aborted_) return false;
    if (++steps_ > stepBudget_) return Abort(kErrStepBudget);
    const int kind = Kind(scan);
    int next = NextOf(scan);
    const int op = scan + NodeHeader;
    switch (kind) {
      // The whole program matched, and cur_ holds the end of the match.
      case rxEnd:
        return true;
      case rxInputStart:
        if (cur_ != 0) return false;
        break;
      case rxInputEnd:
        if (cur_ != inEnd_) return false;
        break;
      case rxAnyChar:
        if (cur_ >= inEnd_) return false;
        ++cur_;
        break;
      case rxLiteral: {
        const CharT* lit = program_.data() + op;
        int32_t i = 0;
        for (; lit[i] != CharT(0); ++i) {
          if (cur_ + i >= inEnd_ || in_[cur_ + i] != lit[i]) return false;
        }
        cur_ += i;
        break;
      }
      case rxLiteralCI: {
        const CharT* lit = program_.data() + op;
        int32_t i = 0;
        for (; lit[i] != CharT(0); ++i) {
          if (cur_ + i >= inEnd_) return false;
          const CharT got = in_[cur_ + i];
          if (got != lit[i] && got != InvertCase(lit[i])) return false;
        }
        cur_ += i;
        break;
      }
      case rxBackRef:
      case rxBackRefCI: {
        const int g = static_cast<int>(U(program_[op]));
        const int32_t s = startp_[g];
        const int32_t e = endp_[g];
        // A back-reference to a group that has not matched fails.
        if (s < 0 || e < s) return false;
        for (int32_t i = 0; i < e - s; ++i) {
          if (cur_ + i >= inEnd_) return false;
          const CharT want = in_[s + i];
          const CharT got = in_[cur_ + i];
          if (got != want && !(kind == rxBackRefCI && got == InvertCase(want))) return false;
        }
        steps_ += static_cast<uint64_t>(e - s);
        cur_ += e - s;
        break;
      }
      case rxEmpty:
      case rxNoOp:
        break;
      case rxJumpBack:
        // A pass through the loop that took no text would only repeat itself.
        if (jumpPos_[scan] == cur_) return false;
        // Set logs the old jump position, so backtracking restores it.
        Set(jumpPos_[scan], cur_);
        break;
      case rxAlternative: {
        // A lone alternative is a plain sequence: continue with its operand.
        if (next == 0 || Kind(next) != rxAlternative) {
          next = op;
          break;
        }
        // All alternatives but the last are tried in a nested MatchPrim from the same start, with
        // the trail reset after each. The last continues in this frame, so a long list adds no
        // level per alternative.
        const int32_t saved = cur_;
        const size_t mark = trail_.size();
        for (;;) {
          if (MatchPrim(scan + NodeHeader)) return true;
          if (aborted_) return false;
          Undo(mark);
          cur_ = saved;
          scan = NextOf(scan);
          if (scan == 0 || Kind(scan) != rxAlternative) return false;
          const int following = NextOf(scan);
          if (following == 0 || Kind(following) != rxAlternative) break;
        }
        next = scan + NodeHeader;  // the last alternative continues in this frame
        break;
      }
      case rxStar:
      case rxPlus:
      case rxCount:
      case rxStarLazy:
      case rxPlusLazy:
      case rxCountLazy:
        return Repeat(scan, kind, next);
      case rxLoopStart:
        if (loopDepth_ >= MaxLoopDepth) {
          Error(1014);
          return false;
        }
        // Loop state lives in per-depth slots. Going through Set lets backtracking restore the
        // depth, count and pass start.
        Set(loopDepth_, loopDepth_ + 1);
        Set(loopCount_[loopDepth_], 0);
        Set(loopIter_[loopDepth_], cur_);
        break;
      case rxLoopEnd:
      case rxLoopEndLazy: {
        const int d = loopDepth_;
        if (d < 1) {
          Error(1015);
          return false;
        }
        const int32_t min = ReadInt(op);
        const int32_t max = ReadInt(op + IntUnits);
        const int body = scan - ReadInt(op + 2 * IntUnits);
        const int32_t count = loopCount_[d];
        // A pass that took no text would be followed by identical ones: stop repeating.
        const bool emptyPass = count > 0 && cur_ == loopIter_[d];
        // Below min, the body must run again. An empty pass instead counts as reaching min, since
        // repeating it would take no text.
        if (count < min) {
          if (!emptyPass) {
            Set(loopCount_[d], count + 1);
            Set(loopIter_[d], cur_);
            next = body;
          } else {
            Set(loopCount_[d], min);
            Set(loopDepth_, d - 1);
          }
          break;
        }
        const bool more = !emptyPass && count < max;
        const int32_t saved = cur_;
        // Greedy tries one more pass first and leaves the loop only if that fails; lazy leaves
        // first and runs the body only if that fails.
        if (more && kind == rxLoopEnd) {
          const size_t mark = trail_.size();
          Set(loopCount_[d], count + 1);
          Set(loopIter_[d], cur_);
          if (MatchPrim(body)) return true;
          if (aborted_) return false;
          Undo(mark);
          cur_ = saved;
        } else if (more) {
          const size_t mark = trail_.size();
          Set(loopDepth_, d - 1);
          if (MatchPrim(next)) return true;
          if (aborted_) return false;
          Undo(mark);
          cur_ = saved;
          Set(loopCount_[d], count + 1);
          Set(loopIter_[d], cur_);
          next = body;
          break;
        }
        // No further pass: leave the loop and continue after it.
        Set(loopDepth_, d - 1);
        break;
      }
      // A line starts at position 0, after a line-break character, or after a complete pair.
      // Between the pair's head and tail is no line start, even when the head is a line break; for
      // example, in "a CR LF b" position 2 is rejected and position 3 is accepted.
      case rxLineStart:
        if (cur_ == 0) break;
        {
          const CharT prev = in_[cur_ - 1];
          if (pairedSet_) {
            if (prev == pairedTail_ && cur_ >= 2 && in_[cur_ - 2] == pairedHead_) break;
            if (prev == pairedHead_ && in_[cur_] == pairedTail_) return false;
          }
          if (!IsLineBreak(prev)) return false;
        }
        break;
      case rxLineEnd:
        // A line ends at the end of the input, before a line-break character, or before a complete
        // pair. Between the pair's head and tail is no line end.
        if (cur_ >= inEnd_) break;
        {
          const CharT c = in_[cur_];
          if (pairedSet_) {
            if (c == pairedHead_ && in_[cur_ + 1] == pairedTail_) break;
            if (c == pairedTail_ && cur_ > 0 && in_[cur_ - 1] == pairedHead_) return false;
          }
          if (!IsLineBreak(c)) return false;
        }
        break;
      case rxAnyButLineBreak: {
        if (cur_ >= inEnd_) return false;
        const CharT c = in_[cur_];
        // Without s, '.' refuses a line-break character and the head of a complete pair.
        if (pairedSet_ && c == pairedHead_ && in_[cur_ + 1] == pairedTail_) return false;
        if (IsLineBreak(c)) return false;
        ++cur_;
        break;
      }
      case rxWordBoundary:
      case rxNotWordBoundary: {
        // A word boundary lies where word-character status differs between cur_ - 1 and cur_;
        // outside the input counts as non-word.
        const bool before = cur_ > 0 && IsWordChar(in_[cur_ - 1]);
        const bool at = cur_ < inEnd_ && IsWordChar(in_[cur_]);
        if ((before != at) != (kind == rxWordBoundary)) return false;
        break;
      }
      default:
        if (kind > rxGroupOpen && kind < rxGroupOpen + SubExprCount) {
          Set(startp_[kind - rxGroupOpen], cur_);
        } else if (kind > rxGroupClose && kind < rxGroupClose + SubExprCount) {
          Set(endp_[kind - rxGroupClose], cur_);
        } else if (IsSingleKind<CharT>(kind)) {
          if (cur_ >= inEnd_ || !MatchesSingle(scan, in_[cur_])) return false;
          ++cur_;
        } else {
          Error(1001);
          return false;
        }
        break;
    }
    scan = next;
  }
  // Leaving a chain without reaching rxEnd reports 1002.
  Error(1002);
  return false;
}

// ---- Results and replacement ----

template <typename CharT>
int32_t TRegExprEngine<CharT>::GetMatchPos(int index) const {
  // Returns the 1-based position of group index, or -1 when it took no part.
  if (index < 0 || index >= SubExprCount || !hasInput_ || startp_[index] < 0) return -1;
  return startp_[index] + 1;
}

template <typename CharT>
int32_t TRegExprEngine<CharT>::GetMatchLen(int index) const {
  // An unset group, or one whose end lies before its start, reports -1.
  if (index < 0 || index >= SubExprCount || !hasInput_ || startp_[index] < 0 ||
      endp_[index] < startp_[index]) {
    return -1;
  }
  return endp_[index] - startp_[index];
}

template <typename CharT>
typename TRegExprEngine<CharT>::TText TRegExprEngine<CharT>::Substitute(const TText& templ) {
  // Expands $n, ${n}, $& and ${&} to the captured text of the last search, and "\c" to c;
  // everything else is copied as it stands.
  if (!PrepareProgram()) return TText();
  if (!hasInput_) {
    Error(1005);
    return TText();
  }
  TText out;
  const size_t n = templ.size();
  auto appendGroup = [&](int64_t g) {
    if (g < 0 || g >= SubExprCount) return;
    const int32_t s = startp_[g];
    const int32_t e = endp_[g];
    // A group ending past the stored input is skipped.
    if (s >= 0 && e >= s && static_cast<size_t>(e) <= input_.size()) out.append(input_, s, e - s);
  };
  auto isDigit = [&](size_t i) { return i < n && IsDigit(U(templ[i])); };
  // Group numbers saturate: any run of digits is read, and only 0 to 14 refer to a group.
  auto readNumber = [&](size_t& i) {
    int64_t v = 0;
    while (isDigit(i)) {
      // Capping at 1000 keeps v from overflowing on a long digit run; for example, "$99999" reads
      // as 1000 and appends nothing.
      v = std::min<int64_t>(v * 10 + (U(templ[i]) - '0'), 1000);
      ++i;
    }
    return v;
  };
  size_t i = 0;
  while (i < n) {
    const CharT c = templ[i];
    if (c == CharT('$') && i + 1 < n) {
      const CharT d = templ[i + 1];
      if (isDigit(i + 1)) {
        size_t j = i + 1;
        appendGroup(readNumber(j));
        i = j;
        continue;
      }
      if (d == CharT('&')) {
        appendGroup(0);
        i += 2;
        continue;
      }
      if (d == CharT('{')) {
        size_t j = i + 2;
        // "${&}" is the whole match, like "$&".
        if (j + 1 < n && templ[j] == CharT('&') && templ[j + 1] == CharT('}')) {
          appendGroup(0);
          i = j + 2;
          continue;
        }
        const int64_t v = readNumber(j);
        // Without a closing '}', as in "${12", the '$' is copied and the rest is read on as text
        // from the '{'.
        if (j < n && templ[j] == CharT('}')) {
          appendGroup(v);
          i = j + 1;
          continue;
        }
      }
      // A '$' with no recognized group after it, or at the very end, is copied.
      out.push_back(c);
      ++i;
      continue;
    }
    // "\$1" gives "$1" literally; a '\' at the very end is copied as it stands.
    if (c == CharT('\\') && i + 1 < n) {
      out.push_back(templ[i + 1]);
      i += 2;
      continue;
    }
    out.push_back(c);
    ++i;
  }
  return out;
}

// Instantiates the 8-bit and the UTF-16 engine, so their members are compiled in this file.
template class TRegExprEngine<char>;
template class TRegExprEngine<char16_t>;

// The 8-bit engine takes space, tab, LF, CR and FF as spaces, ASCII digits and letters (no
// underscore) as word characters, and CR and LF as line breaks.
TRegExprA::TRegExprA()
    : TRegExprEngine<char>(std::string(" \t\n\r\f"),
                           "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ",
                           std::string("\r\n")) {}
