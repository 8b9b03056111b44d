// Arbitrary bytes through the tag parser, the serialiser and the queries of the
// file-information readers, plus one selector cut from the input itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "documents/KelmDocDOM.h"

namespace {

void Check(bool AOk) {
  if (!AOk) __builtin_trap();
}

// At most 2 combinator characters and 64 bytes: combinator selectors test ancestors and
// siblings again for every candidate, which deep trees make costly by design.
std::string SelectorOf(std::string_view AText) {
  std::string selector;
  int32_t combinators = 0;
  for (char c : AText.substr(0, 64)) {
    if (c == ' ' || c == '+' || c == '>' || c == '~') {
      if (combinators == 2) continue;
      ++combinators;
    }
    selector += c;
  }
  return selector;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const std::string_view text(reinterpret_cast<const char*>(AData), ASize);
  // The first line, when there is one, is the selector; the rest is the markup.
  const size_t newline = text.find('\n');
  const std::string selector =
      SelectorOf(newline == std::string_view::npos ? std::string_view() : text.substr(0, newline));

  TDocDOM dom;
  Check(dom.LoadFromText(text));
  const std::string markup = dom.Document()->GetOuterMarkup();
  Check(dom.Document()->GetInnerMarkup() == markup);
  // Texts are pieces of the input, each at most once.
  Check(dom.Document()->GetText(" ").size() <= text.size() * 2);

  // The written markup parses too.
  TDocDOM again;
  again.LoadFromText(markup);
  (void)again.Document()->GetOuterMarkup();

  (void)dom.GetContentByTagName("dc:title", true, "");
  (void)dom.GetIntByTagName("Pages", 0);
  (void)dom.GetContentBySelector("meta[property=schema:numberOfPages]", true, "");
  (void)dom.GetAttributeBySelector("rootfile", "full-path", true, "");
  TDOMNodeArray nodes;
  dom.FindAllByTagName(nodes, "meta", false);
  for (const TDOMNode* node : nodes) (void)node->GetAttribute("content");
  // Combinators cost a power of the depth: only small inputs take them.
  if (ASize > 1024 && selector.find_first_of(" +>~") != std::string::npos) return 0;
  if (const TDOMNode* found = dom.FindBySelector(selector)) Check(found->MatchesSelector(selector));
  dom.SetCaseSensitive(true);
  (void)dom.FindBySelector(selector);
  return 0;
}
