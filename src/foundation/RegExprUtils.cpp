#include "foundation/RegExprUtils.h"

#include "foundation/KelmRegExprA.h"
#include "foundation/KelmRegExprW.h"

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

template <typename Engine>
bool MatchesWholeWith(const typename Engine::TText& text, const typename Engine::TText& pattern,
                      bool matchCase) {
  Engine re;
  re.SetExpression(pattern);
  re.SetModifier(1, !matchCase);
  return re.Exec(text) && re.GetMatchPos(0) == 1 &&
         static_cast<size_t>(re.GetMatchLen(0)) == text.size();
}

}  // namespace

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
  if (NeedsWideRegExpr(pattern) || HasByteAbove127(text)) {
    return MatchesWholeWith<TRegExprW>(UTF8ToRegExprText(text), UTF8ToRegExprText(pattern),
                                       matchCase);
  }
  return MatchesWholeWith<TRegExprA>(text, pattern, matchCase);
}

// ==== end of regular-expression facade ====
