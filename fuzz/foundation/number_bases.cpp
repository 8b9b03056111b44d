// Any digit text in any bases: no fault, and a number taken through a second
// base keeps its value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/KelmNumbers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 600) return 0;
  const int from = data[0] % 66, via = data[1] % 66;
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string direct = ConvertNumberBase(text, from, 10);
  const std::string there = ConvertNumberBase(text, from, via);
  const bool valid = from >= 2 && from <= 62 && via >= 2 && via <= 62;
  if (!valid) {
    if (!there.empty()) std::abort();
    return 0;
  }
  if (from != 10 && ConvertNumberBase(there, via, 10) != direct) std::abort();
  return 0;
}
