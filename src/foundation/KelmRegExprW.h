// The UTF-16 regular-expression engine: the engine of KelmRegExprA.h on 16-bit code units
// (a character outside the Basic Multilingual Plane is two characters to it), with the
// German letters and "_" among its word characters and more line-break characters.
#pragma once

#include <string>
#include <string_view>

#include "foundation/KelmRegExprA.h"

class TRegExprW : public TRegExprEngine<char16_t> {
 public:
  TRegExprW();
};

// UTF-8 text to the engine's UTF-16 and back, losing nothing: a byte that begins no valid
// UTF-8 sequence becomes the lone low surrogate U+DC00 + byte (U+DC80 to U+DCFF, which
// valid UTF-8 never yields) and turns back into that byte. Any other lone surrogate (only
// an expression or replacement can make one) comes back as U+FFFD.
std::u16string UTF8ToRegExprText(std::string_view text);
std::string RegExprTextToUTF8(std::u16string_view text);
