// The library's own regular-expression engine: a compiler into a linear program of
// nodes and a backtracking matcher over it. One template serves both engines:
// TRegExprA on 8-bit text (one byte per character) and TRegExprW on UTF-16 text (one
// code unit per character, see KelmRegExprW.h). Nothing here throws: an error clears
// Valid, leaves its message in ErrorText and makes the operation return false or an
// empty text.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Node kinds of a compiled program (the value of a node's kind unit).
enum TRegExprNode : int {
  rxEnd = 0,
  rxInputStart = 1,
  rxInputEnd = 2,
  rxAnyChar = 3,
  rxInList = 4,
  rxNotInList = 5,
  rxAlternative = 6,
  rxJumpBack = 7,
  rxLiteral = 8,
  rxEmpty = 9,
  rxStar = 10,
  rxPlus = 11,
  rxDigit = 12,
  rxNonDigit = 13,
  rxWordChar = 14,
  rxNonWordChar = 15,
  rxSpaceChar = 16,
  rxNonSpaceChar = 17,
  rxCount = 18,
  rxNoOp = 19,
  rxLiteralCI = 20,
  rxInListCI = 21,
  rxNotInListCI = 22,
  rxLoopStart = 23,
  rxLoopEnd = 24,
  rxInSmallSet = 25,
  rxNotInSmallSet = 26,
  rxInCharMap = 27,
  rxBackRef = 28,
  rxBackRefCI = 29,
  rxStarLazy = 30,
  rxPlusLazy = 31,
  rxCountLazy = 32,
  rxLoopEndLazy = 33,
  rxLineStart = 34,
  rxLineEnd = 35,
  rxAnyButLineBreak = 36,
  rxWordBoundary = 37,
  rxNotWordBoundary = 38,
  rxGroupOpen = 39,   // + group number 1 to 14
  rxGroupClose = 54,  // + group number 1 to 14
};

// Limits of the matcher that keep one search bounded in time and stack. Reaching either
// records an error ("Unknown Error") instead of a silent no-match.
struct TRegExprLimits {
  // Recursion depth of the matcher. On the AddressSanitizer build one level takes 400 to
  // 600 bytes of stack, so a search stays within 1.5 MiB of a reader thread's 4 MiB.
  static constexpr int MaxDepth = 2500;
  // Matcher steps per search: a base plus an allowance per character searched.
  static constexpr uint64_t BaseSteps = 1000000;
  static constexpr uint64_t StepsPerChar = 256;
  // Entries of the undo record of one search (16 bytes each): the mandatory passes of a
  // counted loop add to it without nesting.
  static constexpr size_t MaxUndoEntries = size_t(1) << 21;
};

template <typename CharT>
class TRegExprEngine {
 public:
  using TText = std::basic_string<CharT>;

  static constexpr int SubExprCount = 15;  // the whole match and groups 1 to 14
  static constexpr int MaxLoopDepth = 10;
  static constexpr int32_t MaxBracesArg = 2147483646;
  static constexpr int Signature = 216;
  // Units of a 32-bit number and of a node header (kind and next) in the program.
  static constexpr int IntUnits = static_cast<int>(sizeof(int32_t) / sizeof(CharT));
  static constexpr int NodeHeader = 1 + IntUnits;

  int32_t Language = 0;   // 1: German messages, else English
  std::string ErrorText;  // UTF-8
  int32_t ErrorPos = 0;
  bool Valid = true;
  TText SpaceCharacters;
  TText WordCharacters;
  TText LineBreakChars;

  TRegExprEngine(const TRegExprEngine&) = delete;
  TRegExprEngine& operator=(const TRegExprEngine&) = delete;
  virtual ~TRegExprEngine() = default;

  void SetExpression(const TText& text);
  const TText& Expression() const { return expression_; }
  void SetModifier(int index, bool value);
  bool GetModifier(int index);
  void SetLinePairedSeparator(const TText& text);
  bool Compile();
  bool Exec(const TText& input);
  // Exec for a rule that only a match from the first character satisfies: the same
  // set-up and limits, then only the try that Exec makes first when it makes one at the
  // first character. When that try matches, Exec finds the same match; later starts,
  // which cannot decide such a rule, are not tried.
  bool ExecAtStart(const TText& input);
  bool ExecNext();
  int32_t GetMatchPos(int index) const;
  int32_t GetMatchLen(int index) const;
  TText Substitute(const TText& templ);

  virtual void Error(int code);
  virtual std::string ErrorMsg(int code) const;

  // The compiled program (empty when there is none) and the search hints, for checks.
  const TText& Program() const { return program_; }
  CharT StartCharacter() const { return startChar_; }
  bool Anchored() const { return anchored_; }
  TText RequiredLiteral() const { return program_.substr(reqStart_, reqLen_); }

 protected:
  TRegExprEngine(TText space, TText word, TText lineBreaks);

 private:
  struct TTrailEntry {
    int32_t* slot;
    int32_t old;
  };

  // Compiler.
  bool CompileProgram();
  int ParseReg(bool paren, int& flags);
  int ParseBranch(int& flags);
  int ParsePiece(int& flags);
  int ParseAtom(int& flags);
  int ParseClass();
  int EmitCharClass(const TText& members, bool negate, bool foldCase);
  bool ReadClassChar(CharT& c);
  CharT Unquote();
  bool ParseModifiers(size_t from, size_t to);
  bool BraceQuantifierAhead() const;
  int32_t ReadBraceNumber();
  bool UseLineNodes() const;
  CharT Cur() const { return expression_.c_str()[readPos_]; }
  CharT At(size_t pos) const { return expression_.c_str()[pos]; }
  int EmitNode(int kind);
  void EmitUnit(CharT unit) { program_.push_back(unit); }
  void EmitInt(int32_t value);
  void InsertNode(int kind, int pos, int extraUnits);
  void EmitLoop(int item, int32_t min, int32_t max, bool lazy);
  void Tail(int pos, int target);
  void OpTail(int pos, int target);
  void ComputeHints(int topFlags);
  void ComputeFirstCharSet();
  int LeadingRun(int node) const;
  void BuildListBitmaps();

  // Program access.
  int Kind(int pos) const { return static_cast<int>(U(program_[pos])); }
  int32_t ReadInt(int pos) const;
  void WriteInt(int pos, int32_t value);
  int NextOf(int pos) const;
  static unsigned U(CharT c) { return static_cast<std::make_unsigned_t<CharT>>(c); }
  static CharT InvertCase(CharT c);

  // Search and matcher.
  bool PrepareProgram();
  void SetInput(const TText& input);
  bool Search(int32_t offset, bool firstOnly = false);
  bool TryAt(int pos);
  int32_t RunEnd(int32_t p) const;
  bool MatchPrim(int scan);
  bool MatchChain(int scan);
  bool Repeat(int scan, int kind, int next);
  int RepeatCount(int operand, int32_t max, int& unit);
  bool MatchesSingle(int node, CharT c) const;
  bool InList(int operand, CharT c) const;
  bool IsLineBreak(CharT c) const;
  bool IsWordChar(CharT c) const;
  bool IsSpaceChar(CharT c) const;
  bool Abort(int code);
  // Out of line: inlined, its temporaries would swell the matcher's recursive frame.
  [[gnu::noinline]] void Set(int32_t& slot, int32_t value);
  void Undo(size_t mark);
  void ClearSubExpressions();
  void BuildCharTables();

  // Expression and modifiers.
  TText expression_;
  bool hasExpression_ = false;
  uint32_t modifiers_ = 0;
  uint32_t programModifiers_ = 0;
  uint32_t compileModifiers_ = 0;
  bool pairedSet_ = false;
  CharT pairedHead_ = 0;
  CharT pairedTail_ = 0;

  // Compile state.
  bool compiled_ = false;
  bool compiling_ = false;
  size_t readPos_ = 0;
  int groupCount_ = 1;
  TText program_;
  CharT startChar_ = 0;
  bool anchored_ = false;
  bool endOnly_ = false;  // the expression begins with a literal NUL
  bool hasBackRef_ = false;
  // Per top-level alternative the operand of the unbounded one-character repetition it
  // begins with ("x*", ".+"); empty unless every alternative begins with one.
  std::vector<int> leadingRuns_;
  int reqStart_ = 0;
  int reqLen_ = 0;
  std::vector<uint8_t> firstChars_;  // 8-bit engine: 256 flags

  // Input and match state.
  TText input_;
  bool hasInput_ = false;
  size_t inputLength_ = 0;  // characters before the first NUL
  const CharT* in_ = nullptr;
  int32_t inEnd_ = 0;
  int32_t cur_ = 0;
  int32_t startp_[SubExprCount];
  int32_t endp_[SubExprCount];
  int32_t loopCount_[MaxLoopDepth + 1] = {};
  int32_t loopIter_[MaxLoopDepth + 1] = {};
  int32_t loopDepth_ = 0;
  std::vector<int32_t> jumpPos_;  // per program position: where a jump back last passed
  // Long character lists of the UTF-16 engine get a bitmap, so that a test takes one look
  // instead of a walk through up to 65536 characters: per program position the index of
  // its bitmap or -1 (empty while no list is long).
  std::vector<int32_t> listBitmapIndex_;
  std::vector<std::vector<uint64_t>> listBitmaps_;
  std::vector<TTrailEntry> trail_;
  uint64_t steps_ = 0;
  uint64_t stepBudget_ = 0;
  int depth_ = 0;
  bool aborted_ = false;

  // Character tables built from the public character strings before a search.
  std::vector<uint64_t> lineBreakTable_, wordTable_, spaceTable_;  // one bit per character
  TText tableLineBreaks_, tableWords_, tableSpaces_;
  bool tablesBuilt_ = false;
};

extern template class TRegExprEngine<char>;
extern template class TRegExprEngine<char16_t>;

class TRegExprA : public TRegExprEngine<char> {
 public:
  TRegExprA();
};
