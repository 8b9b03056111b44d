// Adler-32.
#include <algorithm>

#include "hashes/funcs/HashInternals.h"

using namespace hash_funcs;

void THashAdler32::Initialize() {
  // Empty input thus finishes as (0 << 16) | 1 = 1.
  FA = 1;
  FB = 0;
}

void THashAdler32::TransformBytes(const uint8_t* AData, size_t ALength) {
  // 3800 bytes keep both sums below 2^31 before the reduction.
  uint32_t a = FA, b = FB;
  while (ALength > 0) {
    const size_t run = std::min<size_t>(ALength, 3800);
    for (size_t i = 0; i < run; ++i) {
      a += AData[i];
      b += a;
    }
    a %= 65521;
    b %= 65521;
    AData += run;
    ALength -= run;
  }
  FA = a;
  FB = b;
}

IHashResult THashAdler32::TransformFinal() {
  // Both sums stay below 65521 after each feed, so B in the high half never overlaps A; Initialize
  // then readies the next hash.
  auto r = MakeResult(THashResult::FromUInt32((FB << 16) | FA));
  Initialize();
  return r;
}
