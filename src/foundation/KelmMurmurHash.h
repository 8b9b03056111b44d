// The 32-bit MurmurHash2 with the library's fixed seed, for hash tables and
// the Bloom filter.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr uint32_t MurmurHash2Seed = 0x9747B28C;

// The hash of the text's bytes.
uint32_t MurmurHash2(std::string_view AText);
