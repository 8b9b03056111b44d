#include "foundation/RegExprUtils.h"

#include "foundation/KelmRegExprA.h"
#include "foundation/KelmRegExprW.h"

#include <memory>

// ==== Regular-expression facade ====

namespace {

bool HasByteAbove127(std::string_view text) {
  for (unsigned char c : text) {
    if (c >= 128) return true;
  }
  return false;
}

// Whether pos lies between the two halves of a surrogate pair.
bool InsidePair(const std::u16string& s, size_t pos) {
  return pos > 0 && pos < s.size() && s[pos - 1] >= 0xD800 && s[pos - 1] <= 0xDBFF &&
         s[pos] >= 0xDC00 && s[pos] <= 0xDFFF;
}

template <typename Engine>
typename Engine::TText ReplaceAllWith(const typename Engine::TText& input,
                                      const typename Engine::TText& pattern,
                                      const typename Engine::TText& replacement) {
  constexpr bool kWide = sizeof(typename Engine::TText::value_type) > 1;
  Engine re;
  re.SetExpression(pattern);
  typename Engine::TText result;
  size_t copyPos = 0;
  for (bool found = re.Exec(input); found; found = re.ExecNext()) {
    size_t start = static_cast<size_t>(re.GetMatchPos(0) - 1);
    size_t end = start + static_cast<size_t>(re.GetMatchLen(0));
    if constexpr (kWide) {
      // The engine counts a supplementary character as two; a replacement never
      // splits one: an empty match inside it is passed over, and a match that takes
      // half of it takes it whole.
      if (start == end && InsidePair(input, start)) continue;
      if (InsidePair(input, start)) --start;
      if (InsidePair(input, end)) ++end;
    }
    if (start < copyPos) continue;  // its start went with the previous replacement
    result.append(input, copyPos, start - copyPos);
    result += re.Substitute(replacement);
    copyPos = end;
  }
  if (copyPos < input.size()) result.append(input, copyPos);
  return result;
}

// The engine set up and compiled once; null when the pattern does not compile.
template <typename Engine>
std::unique_ptr<Engine> CompiledEngine(const typename Engine::TText& pattern, bool matchCase) {
  auto re = std::make_unique<Engine>();
  re->SetExpression(pattern);
  re->SetModifier(1, !matchCase);
  if (!re->Compile()) re.reset();
  return re;
}

}  // namespace

template <typename Engine>
bool MatchesWholeWith(Engine& re, const typename Engine::TText& text) {
  // Exec's first match can be the whole text only when it starts at the first character,
  // and then ExecAtStart finds the same match.
  return re.ExecAtStart(text) && static_cast<size_t>(re.GetMatchLen(0)) == text.size();
}

template bool MatchesWholeWith(TRegExprA&, const std::string&);
template bool MatchesWholeWith(TRegExprW&, const std::u16string&);

bool NeedsWideRegExpr(std::string_view text) {
  for (unsigned char c : text) {
    if (c >= 128 || (c < 32 && c != 9 && c != 10 && c != 13 && c != 26)) return true;
  }
  return false;
}

std::string RegExprReplaceAll(const std::string& input, const std::string& pattern,
                              const std::string& replacement) {
  if (!pattern.empty() && pattern.back() == '[') return input;
  if (NeedsWideRegExpr(pattern + replacement) || HasByteAbove127(input)) {
    return RegExprTextToUTF8(ReplaceAllWith<TRegExprW>(
        UTF8ToRegExprText(input), UTF8ToRegExprText(pattern), UTF8ToRegExprText(replacement)));
  }
  return ReplaceAllWith<TRegExprA>(input, pattern, replacement);
}

bool RegExprMatchesWhole(const std::string& text, const std::string& pattern, bool matchCase) {
  return TRegExprWholeMatch(pattern, matchCase).Matches(text);
}

TRegExprWholeMatch::TRegExprWholeMatch(const std::string& pattern, bool matchCase)
    : pattern_(pattern), matchCase_(matchCase), wideOnly_(NeedsWideRegExpr(pattern)) {}

TRegExprWholeMatch::~TRegExprWholeMatch() = default;
TRegExprWholeMatch::TRegExprWholeMatch(TRegExprWholeMatch&&) noexcept = default;
TRegExprWholeMatch& TRegExprWholeMatch::operator=(TRegExprWholeMatch&&) noexcept = default;

bool TRegExprWholeMatch::Matches(const std::string& text) {
  if (wideOnly_ || HasByteAbove127(text)) {
    if (!wide_ && !wideFailed_) {
      wide_ = CompiledEngine<TRegExprW>(UTF8ToRegExprText(pattern_), matchCase_);
      wideFailed_ = !wide_;
    }
    return wide_ && MatchesWholeWith(*wide_, UTF8ToRegExprText(text));
  }
  if (!narrow_ && !narrowFailed_) {
    narrow_ = CompiledEngine<TRegExprA>(pattern_, matchCase_);
    narrowFailed_ = !narrow_;
  }
  return narrow_ && MatchesWholeWith(*narrow_, text);
}

// ==== end of regular-expression facade ====
