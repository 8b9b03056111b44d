// Compiles arbitrary patterns with both expression engines and runs them on arbitrary
// text, through the engines' own operations and the facade. Input: one byte of
// modifiers, the pattern up to the first 0xFF byte, then the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/KelmRegExprA.h"
#include "foundation/KelmRegExprW.h"
#include "foundation/RegExprUtils.h"

namespace {

template <typename Engine>
void Run(Engine& re, uint8_t modifiers, const typename Engine::TText& pattern,
         const typename Engine::TText& text) {
  for (int i = 1; i <= 6; ++i) re.SetModifier(i, ((modifiers >> (i - 1)) & 1) != 0);
  if (modifiers & 0x40) re.SetLinePairedSeparator(typename Engine::TText());
  re.SetExpression(pattern);
  re.Compile();
  const auto length =
      static_cast<int32_t>(text.find(typename Engine::TText::value_type(0)) == Engine::TText::npos
                               ? text.size()
                               : text.find(typename Engine::TText::value_type(0)));
  int found = 0;
  for (bool ok = re.Exec(text); ok && found < 16; ok = re.ExecNext(), ++found) {
    for (int g = 0; g < 15; ++g) {
      const int32_t pos = re.GetMatchPos(g);
      const int32_t len = re.GetMatchLen(g);
      if (pos == -1 && len == -1) continue;
      if (pos < 1 || len < 0 || pos - 1 + len > length) __builtin_trap();
    }
    re.Substitute(text.substr(0, 24));
  }
  // A try at the first character alone finds Exec's first match, groups and all, whenever
  // that starts there, and nothing otherwise.
  int32_t first[30];
  const bool atStart = re.Exec(text) && re.GetMatchPos(0) == 1;
  for (int g = 0; g < 15; ++g) {
    first[2 * g] = re.GetMatchPos(g);
    first[2 * g + 1] = re.GetMatchLen(g);
  }
  if (re.ExecAtStart(text) != atStart) __builtin_trap();
  for (int g = 0; atStart && g < 15; ++g) {
    if (re.GetMatchPos(g) != first[2 * g] || re.GetMatchLen(g) != first[2 * g + 1])
      __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  const uint8_t modifiers = data[0];
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t cut = rest.find('\xFF');
  std::string pattern = rest.substr(0, cut);
  std::string text = cut == std::string::npos ? std::string() : rest.substr(cut + 1);
  if (pattern.size() > 256) pattern.resize(256);
  if (text.size() > 1024) text.resize(1024);

  TRegExprA bytes;
  Run(bytes, modifiers, pattern, text);
  TRegExprW wide;
  Run(wide, modifiers, UTF8ToRegExprText(pattern), UTF8ToRegExprText(text));

  // Every replacement is one search, so the facade gets a shorter text.
  const std::string shortText = text.substr(0, 64);
  RegExprReplaceAll(shortText, pattern, "<$1$&>");
  RegExprMatchesWhole(shortText, pattern, (modifiers & 0x80) != 0);

  // The conversion for the UTF-16 engine loses nothing.
  if (RegExprTextToUTF8(UTF8ToRegExprText(rest)) != rest) __builtin_trap();
  return 0;
}
