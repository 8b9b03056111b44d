#include "foundation/KelmMurmurHash.h"

#include <bit>
#include <cstring>

uint32_t MurmurHash2(std::string_view AText) {
  constexpr uint32_t m = 0x5BD1E995;
  constexpr int r = 24;
  const auto* data = reinterpret_cast<const unsigned char*>(AText.data());
  size_t len = AText.size();
  uint32_t h = MurmurHash2Seed ^ static_cast<uint32_t>(len);
  while (len >= 4) {
    // memcpy, not a cast: the blocks need not be aligned. The blocks are
    // little-endian, as on every platform this runs on.
    uint32_t k = 0;
    std::memcpy(&k, data, 4);
    if constexpr (std::endian::native == std::endian::big) k = __builtin_bswap32(k);
    k *= m;
    k ^= k >> r;
    k *= m;
    h *= m;
    h ^= k;
    data += 4;
    len -= 4;
  }
  switch (len) {
    case 3:
      h ^= static_cast<uint32_t>(data[2]) << 16;
      [[fallthrough]];
    case 2:
      h ^= static_cast<uint32_t>(data[1]) << 8;
      [[fallthrough]];
    case 1:
      h ^= data[0];
      h *= m;
  }
  h ^= h >> 13;
  h *= m;
  h ^= h >> 15;
  return h;
}
