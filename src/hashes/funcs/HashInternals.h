// What the algorithm files of the hash library share: words and byte order,
// the choice of the processor's instruction families, and the bases' result
// and padding helpers. Internal to the library; the helpers stay inline, as
// they were when every algorithm lay in one file.
#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "hashes/KelmHash64Funcs.h"

#if defined(__x86_64__) || defined(__i386__)
#if defined(__GNUC__) && !defined(__clang__)
// GCC 12's AVX-512 intrinsics hand an undefined vector to the builtins as the
// unused merge source, which its own flow analysis then reports.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#else
#include <immintrin.h>
#endif
#define KELM_HASH_X86 1
// What the functions of the AVX-512 family are compiled for.
#define KELM_HASH_AVX512 "avx2,avx512f,avx512vl,avx512bw,avx512vbmi,gfni,bmi,bmi2"
#endif

namespace hash_funcs {

// ==== Words and byte order ====

constexpr uint32_t Rol32(uint32_t x, int n) {
  return std::rotl(x, n);
}
constexpr uint64_t Ror64(uint64_t x, int n) {
  return std::rotr(x, n);
}

inline uint32_t Swap32(uint32_t v) {
  return __builtin_bswap32(v);
}
inline uint64_t Swap64(uint64_t v) {
  return __builtin_bswap64(v);
}
inline constexpr bool kLittle = std::endian::native == std::endian::little;

inline uint32_t LoadLE32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return kLittle ? v : Swap32(v);
}
inline uint32_t LoadBE32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return kLittle ? Swap32(v) : v;
}
inline uint64_t LoadLE64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return kLittle ? v : Swap64(v);
}
inline uint64_t LoadBE64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return kLittle ? Swap64(v) : v;
}
inline void StoreLE32(uint8_t* p, uint32_t v) {
  v = kLittle ? v : Swap32(v);
  std::memcpy(p, &v, 4);
}
inline void StoreBE32(uint8_t* p, uint32_t v) {
  v = kLittle ? Swap32(v) : v;
  std::memcpy(p, &v, 4);
}
inline void StoreLE64(uint8_t* p, uint64_t v) {
  v = kLittle ? v : Swap64(v);
  std::memcpy(p, &v, 8);
}
inline void StoreBE64(uint8_t* p, uint64_t v) {
  v = kLittle ? Swap64(v) : v;
  std::memcpy(p, &v, 8);
}

// The message words read straight from the block, where a copy on the stack
// would cost stores whose addresses may lie a multiple of 4 KiB from later
// loads and hold them up.
struct TBlockWordsLE {
  const uint8_t* Bytes;
  uint32_t operator[](int i) const { return LoadLE32(Bytes + 4 * i); }
};

// Adds the working registers into the chaining state: s[0] += v0, s[1] += v1, ...
template <typename T, typename... V>
inline void AddInto(T* s, V... v) {
  size_t i = 0;
  ((s[i++] += v), ...);
}

// The round functions of MD4, which the first RIPEMD uses too.
inline uint32_t F1(uint32_t x, uint32_t y, uint32_t z) {
  return z ^ (x & (y ^ z));
}
inline uint32_t G4(uint32_t x, uint32_t y, uint32_t z) {
  return (x & y) | (x & z) | (y & z);
}
inline uint32_t H3(uint32_t x, uint32_t y, uint32_t z) {
  return x ^ y ^ z;
}

// ==== Processor features ====

struct TCpuFeatures {
  bool Sha = false;
  bool Clmul = false;
  bool Bmi = false;  // BMI1 and BMI2
  // AVX-512 F, VL, BW and VBMI, GFNI and BMI, with the system saving the
  // registers on a task switch.
  bool Avx512 = false;
};

// Asks the processor; CpuFeatures keeps the answer.
TCpuFeatures DetectCpuFeatures();

inline const TCpuFeatures& CpuFeatures() {
  static const TCpuFeatures features = DetectCpuFeatures();
  return features;
}

// The limit SetHashInstructions sets.
extern std::atomic<THashInstructions> gInstructions;

inline bool Allowed(THashInstructions AFamily) {
  return gInstructions.load(std::memory_order_relaxed) >= AFamily;
}
// Whether a family may run: offered by the processor and within the limit.
inline bool UseBmi() {
  return Allowed(THashInstructions::ShaClmulBmi) && CpuFeatures().Bmi;
}
inline bool UseSha() {
  return Allowed(THashInstructions::ShaClmulBmi) && CpuFeatures().Sha;
}
inline bool UseClmul() {
  return Allowed(THashInstructions::ShaClmulBmi) && CpuFeatures().Clmul;
}
inline bool UseAvx512() {
  return Allowed(THashInstructions::Avx512) && CpuFeatures().Avx512;
}

// ==== Results and padding ====

inline IHashResult MakeResult(THashBytes ABytes) {
  return std::make_shared<const THashResult>(std::move(ABytes));
}
inline IHashResult MakeResult(THashResult AResult) {
  return std::make_shared<const THashResult>(std::move(AResult));
}

// Padding 0x80, zeros and a 64-bit bit count, ending on a 64-byte block; the
// count's position depends on where the data ends (MD, SHA-1, SHA-256, Whirlpool).
inline void FeedPadding64(TBlockHash& AHash, uint64_t ACount, int32_t AFill, int32_t AThreshold,
                          bool ABigEndian) {
  uint8_t pad[128] = {0x80};
  const int32_t total = (AFill < AThreshold ? 56 - AFill : 120 - AFill) + 8;
  uint8_t* count = pad + total - 8;
  if (ABigEndian) {
    StoreBE64(count, ACount * 8);
  } else {
    StoreLE64(count, ACount * 8);
  }
  AHash.TransformBytes(pad, static_cast<size_t>(total));
}

}  // namespace hash_funcs
