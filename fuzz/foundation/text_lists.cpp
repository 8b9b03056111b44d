// Integer lists, quoted fields, splitting and wrapping on arbitrary bytes: no crash, no
// hang, no runaway allocation, and the invariants callers rely on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/KelmBasic.h"

namespace {

// Values the ranges of an integer list expand to. A range beyond the list's own cap is
// skipped by the list and costs nothing, so it does not count.
int64_t RangeValues(std::string_view AText) {
  TStrArray pieces;
  SplitAtChars(pieces, ",;", AText);
  int64_t total = 0;
  for (const std::string& piece : pieces) {
    int32_t lo = 0, hi = 0;
    if (!SplitRange(Trim(piece), "-", lo, hi)) continue;
    const int64_t count = std::abs(int64_t{hi} - lo) + 1;
    if (count <= kMaxIntListValues) total += count;
  }
  return total;
}

// Long ranges only fill memory; the cap on them has its own unit test. Lists of at most
// this many range values keep each run short, so the fuzzer reaches the other paths.
constexpr int64_t kMaxFuzzedRangeValues = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t selector = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  if (RangeValues(text) <= kMaxFuzzedRangeValues) {
    TIntArray ints;
    ParseIntList(ints, text, selector & 1, selector & 2, (selector & 4) ? -1 : 0,
                 (selector & 8) ? 1 : 0);
    // Single values cost at least a byte each; ranges are capped.
    if (ints.size() > static_cast<size_t>(kMaxFuzzedRangeValues) + text.size()) abort();
  }

  // Separator and quote of one to three bytes taken from the front of the text.
  const size_t sepLen = 1 + (selector >> 4) % 3, quoteLen = 1 + (selector >> 6) % 3;
  if (text.size() > sepLen + quoteLen) {
    const std::string_view sep = text.substr(0, sepLen);
    const std::string_view quote = text.substr(sepLen, quoteLen);
    const std::string_view body = text.substr(sepLen + quoteLen);
    TStrArray fields;
    if (SplitQuoted(fields, body, sep, quote) != static_cast<int32_t>(fields.size()) - 1) abort();
    size_t total = 0;
    for (const std::string& f : fields) total += f.size();
    if (total > body.size()) abort();

    TStrArray pieces;
    SplitText(pieces, sep, body);
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i) joined += (i ? std::string(sep) : "") + pieces[i];
    if (joined != body) abort();

    if (sep.size() == 1 && quote.size() == 1 && sep != quote && !fields.empty()) {
      TStrArray back;
      SplitQuoted(back, JoinQuoted(fields, sep[0], quote[0], selector & 1), sep, quote);
      if (back != fields) abort();
    }
  }

  const int32_t width = static_cast<int32_t>(selector % 20) - 2;
  const std::string wrapped = WrapText(text, width, " -", "\n");
  if (wrapped.size() > 2 * text.size() + 1) abort();
  return 0;
}
