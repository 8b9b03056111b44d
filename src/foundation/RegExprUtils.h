// Replace-all and whole-text match over the 8-bit and UTF-16 expression engines.
#pragma once

#include <string>
#include <string_view>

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
// matchCase.
bool RegExprMatchesWhole(const std::string& text, const std::string& pattern, bool matchCase);

// ==== end of regular-expression facade ====
