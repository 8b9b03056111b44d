// Replace-all and whole-text match over the 8-bit and UTF-16 expression engines.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class TRegExprA;
class TRegExprW;

// ==== Regular-expression facade ====

// True when the text holds a byte from 128 up, or a control character other than TAB, LF,
// CR and SUB: such a pattern needs the UTF-16 engine.
bool NeedsWideRegExpr(std::string_view text);

// Every match of pattern in input replaced by replacement, whose references ("$1", "$&",
// "${2}") stand for the match's parts. The UTF-16 engine runs when pattern or replacement
// needs it, or when the input holds a byte from 128 up, so that UTF-8 sequences stay whole.
// An invalid pattern, or one ending in "[", gives the input unchanged.
std::string RegExprReplaceAll(const std::string& input, const std::string& pattern,
                              const std::string& replacement);

// True when the first match of pattern in text is the whole text; case is ignored unless
// matchCase. Compiles the pattern at every call; TRegExprWholeMatch keeps it.
bool RegExprMatchesWhole(const std::string& text, const std::string& pattern, bool matchCase);

// RegExprMatchesWhole's rule on an engine the caller has set up (TRegExprA or TRegExprW).
// No start after the first character is tried: none could satisfy the rule.
template <typename Engine>
bool MatchesWholeWith(Engine& re, const typename Engine::TText& text);

// RegExprMatchesWhole with the pattern compiled once for many texts. Each engine is
// compiled on its first use: the UTF-16 one for a pattern that needs it or a text holding
// a byte from 128 up, else the 8-bit one. A pattern that does not compile matches nothing.
// Not for use by two threads at once (the engines keep their match state).
class TRegExprWholeMatch {
 public:
  TRegExprWholeMatch(const std::string& pattern, bool matchCase);
  ~TRegExprWholeMatch();
  TRegExprWholeMatch(TRegExprWholeMatch&&) noexcept;
  TRegExprWholeMatch& operator=(TRegExprWholeMatch&&) noexcept;

  bool Matches(const std::string& text);

 private:
  std::string pattern_;
  bool matchCase_;
  bool wideOnly_;
  std::unique_ptr<TRegExprA> narrow_;
  std::unique_ptr<TRegExprW> wide_;
  bool narrowFailed_ = false;
  bool wideFailed_ = false;
};

// ==== end of regular-expression facade ====
