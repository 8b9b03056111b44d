// RIPEMD, RIPEMD-128, -160, -256 and -320; RIPEMD-160 also with BMI.
#include <cstring>
#include <type_traits>
#include <utility>

#include "hashes/funcs/HashInternals.h"

using namespace hash_funcs;

namespace {

// Message word order and rotations of the left and right lines, five rounds of
// sixteen steps (RIPEMD-128/256 use the first four).
constexpr uint8_t kRL[80] = {0, 1,  2,  3,  4,  5,  6,  7,  8,  9, 10, 11, 12, 13, 14, 15,
                             7, 4,  13, 1,  10, 6,  15, 3,  12, 0, 9,  5,  2,  14, 11, 8,
                             3, 10, 14, 4,  9,  15, 8,  1,  2,  7, 0,  6,  13, 11, 5,  12,
                             1, 9,  11, 10, 0,  8,  12, 4,  13, 3, 7,  15, 14, 5,  6,  2,
                             4, 0,  5,  9,  7,  12, 2,  10, 14, 1, 3,  8,  11, 6,  15, 13};
constexpr uint8_t kRR[80] = {5,  14, 7,  0, 9, 2,  11, 4,  13, 6,  15, 8,  1,  10, 3,  12,
                             6,  11, 3,  7, 0, 13, 5,  10, 14, 15, 8,  12, 4,  9,  1,  2,
                             15, 5,  1,  3, 7, 14, 6,  9,  11, 8,  12, 2,  10, 0,  4,  13,
                             8,  6,  4,  1, 3, 11, 15, 0,  5,  12, 2,  13, 9,  7,  10, 14,
                             12, 15, 10, 4, 1, 5,  8,  7,  6,  2,  13, 14, 0,  3,  9,  11};
constexpr uint8_t kSL[80] = {11, 14, 15, 12, 5,  8,  7,  9,  11, 13, 14, 15, 6,  7,  9,  8,
                             7,  6,  8,  13, 11, 9,  7,  15, 7,  12, 15, 9,  11, 7,  13, 12,
                             11, 13, 6,  7,  14, 9,  13, 15, 14, 8,  13, 6,  5,  12, 7,  5,
                             11, 12, 14, 15, 14, 15, 9,  8,  9,  14, 5,  6,  8,  6,  5,  12,
                             9,  15, 5,  11, 6,  8,  13, 12, 5,  12, 13, 14, 11, 8,  5,  6};
constexpr uint8_t kSR[80] = {8,  9,  9,  11, 13, 15, 15, 5,  7,  7,  8,  11, 14, 14, 12, 6,
                             9,  13, 15, 7,  12, 8,  9,  11, 7,  7,  12, 7,  6,  15, 13, 11,
                             9,  7,  15, 11, 8,  6,  6,  14, 12, 13, 5,  14, 13, 13, 7,  5,
                             15, 5,  8,  11, 14, 14, 6,  14, 6,  9,  12, 9,  12, 5,  15, 8,
                             8,  5,  12, 9,  12, 5,  14, 6,  8,  13, 6,  5,  15, 13, 11, 11};
constexpr uint32_t kKL[5] = {0, 0x5A827999u, 0x6ED9EBA1u, 0x8F1BBCDCu, 0xA953FD4Eu};
constexpr uint32_t kKR160[5] = {0x50A28BE6u, 0x5C4DD124u, 0x6D703EF3u, 0x7A6D76E9u, 0};
constexpr uint32_t kKR128[4] = {0x50A28BE6u, 0x5C4DD124u, 0x6D703EF3u, 0};

// ASum plus the round function of x, y and z, where ASum holds the rest of
// the step's sum and x is the newest word of the line: the forms leave x to
// the last operations. J = 3 joins its disjoint halves with an addition, so
// y & ~z is added before x is known; J = 2 and 4 are complements, ~u, added
// as -1 - u, which spares the processor's and-not a separate not.
template <int J>
inline uint32_t AddRF(uint32_t ASum, uint32_t x, uint32_t y, uint32_t z) {
  if constexpr (J == 0) return ASum + (x ^ y ^ z);
  if constexpr (J == 1) return ASum + (z ^ (x & (y ^ z)));
  if constexpr (J == 2) return ASum - 1 - ((~x & y) ^ z);  // (x | ~y) ^ z
  if constexpr (J == 3) return ASum + (y & ~z) + (x & z);
  if constexpr (J == 4) return ASum - 1 - (x ^ (~y & z));  // x ^ (y | ~z)
}

// Calls f with std::integral_constant<int, 0> to <int, N - 1>, so that each
// round is compiled with its own function and constants.
template <int N, typename F>
inline void ForRounds(F&& f) {
  [&]<int... R>(std::integer_sequence<int, R...>) {
    (f(std::integral_constant<int, R>{}), ...);
  }
  (std::make_integer_sequence<int, N>{});
}

void ReadWordsLE(uint32_t* X, const uint8_t* p) {
  for (int i = 0; i < 16; ++i) X[i] = LoadLE32(p + 4 * i);
}

// One round (16 steps) of a four-register line (RIPEMD-128/256).
template <int Round, bool Right>
inline void Line4Round(uint32_t* v, const uint32_t* X) {
  constexpr int f = Right ? 3 - Round : Round;
  constexpr uint32_t k = Right ? kKR128[Round] : kKL[Round];
  const uint8_t* r = Right ? kRR : kRL;
  const uint8_t* s = Right ? kSR : kSL;
#pragma GCC unroll 16
  for (int j = 16 * Round; j < 16 * Round + 16; ++j) {
    const uint32_t t = Rol32(AddRF<f>(v[0] + X[r[j]] + k, v[1], v[2], v[3]), s[j]);
    v[0] = v[3];
    v[3] = v[2];
    v[2] = v[1];
    v[1] = t;
  }
}

// One round of a five-register line (RIPEMD-160/320); X is a word array or TBlockWordsLE.
template <int Round, bool Right, typename TWords>
inline void Line5Round(uint32_t* v, const TWords& X) {
  constexpr int f = Right ? 4 - Round : Round;
  constexpr uint32_t k = Right ? kKR160[Round] : kKL[Round];
  const uint8_t* r = Right ? kRR : kRL;
  const uint8_t* s = Right ? kSR : kSL;
#pragma GCC unroll 16
  for (int j = 16 * Round; j < 16 * Round + 16; ++j) {
    const uint32_t t = Rol32(AddRF<f>(v[0] + X[r[j]] + k, v[1], v[2], v[3]), s[j]) + v[4];
    v[0] = v[4];
    v[4] = v[3];
    v[3] = Rol32(v[2], 10);
    v[2] = v[1];
    v[1] = t;
  }
}

// The first RIPEMD: two lines of three MD4-like rounds that differ only in their constants.
constexpr uint8_t kR0Order[48] = {0, 1,  2,  3, 4,  5,  6,  7, 8,  9, 10, 11, 12, 13, 14, 15,
                                  7, 4,  13, 1, 10, 6,  15, 3, 12, 0, 9,  5,  14, 2,  11, 8,
                                  3, 10, 2,  4, 9,  15, 8,  1, 14, 7, 0,  6,  11, 13, 5,  12};
constexpr uint8_t kR0Shift[48] = {11, 14, 15, 12, 5,  8, 7,  9,  11, 13, 14, 15, 6,  7,  9,  8,
                                  7,  6,  8,  13, 11, 9, 7,  15, 7,  12, 15, 9,  7,  11, 13, 12,
                                  11, 13, 14, 7,  14, 9, 13, 15, 6,  8,  13, 6,  12, 5,  7,  5};

void RIPEMD0Line(uint32_t* v, const uint32_t* X, const uint32_t* K) {
  ForRounds<3>([&](auto round) {
    constexpr int R = decltype(round)::value;
#pragma GCC unroll 16
    for (int j = 16 * R; j < 16 * R + 16; ++j) {
      const uint32_t f = R == 0   ? F1(v[1], v[2], v[3])
                         : R == 1 ? G4(v[1], v[2], v[3])
                                  : H3(v[1], v[2], v[3]);
      const uint32_t t = Rol32(v[0] + f + X[kR0Order[j]] + K[R], kR0Shift[j]);
      v[0] = v[3];
      v[3] = v[2];
      v[2] = v[1];
      v[1] = t;
    }
  });
}

// The two lines of four words join into the chaining state, rotated by one word.
inline void CombineLines4(uint32_t* h, const uint32_t* l, const uint32_t* r) {
  const uint32_t t = h[1] + l[2] + r[3];
  h[1] = h[2] + l[3] + r[0];
  h[2] = h[3] + l[0] + r[1];
  h[3] = h[0] + l[1] + r[2];
  h[0] = t;
}

}  // namespace

void THashRIPEMD::TransformBlock(const uint8_t* AData) {
  TransformBlocks(AData, 1);
}

void THashRIPEMD::TransformBlocks(const uint8_t* AData, size_t ACount) {
  static constexpr uint32_t kLeft[3] = {0, 0x5A827999u, 0x6ED9EBA1u};
  static constexpr uint32_t kRight[3] = {0x50A28BE6u, 0, 0x5C4DD124u};
  uint32_t* h = FState.data();
  for (; ACount > 0; --ACount, AData += 64) {
    uint32_t X[16];
    ReadWordsLE(X, AData);
    uint32_t l[4] = {h[0], h[1], h[2], h[3]}, r[4] = {h[0], h[1], h[2], h[3]};
    RIPEMD0Line(l, X, kLeft);
    RIPEMD0Line(r, X, kRight);
    CombineLines4(h, l, r);
  }
}

void THashRIPEMD128::TransformBlock(const uint8_t* AData) {
  TransformBlocks(AData, 1);
}

void THashRIPEMD128::TransformBlocks(const uint8_t* AData, size_t ACount) {
  uint32_t* h = FState.data();
  for (; ACount > 0; --ACount, AData += 64) {
    uint32_t X[16];
    ReadWordsLE(X, AData);
    uint32_t l[4] = {h[0], h[1], h[2], h[3]}, r[4] = {h[0], h[1], h[2], h[3]};
    ForRounds<4>([&](auto round) {
      Line4Round<round, false>(l, X);
      Line4Round<round, true>(r, X);
    });
    CombineLines4(h, l, r);
  }
}

void THashRIPEMD160::Initialize() {
  FState[4] = 0xC3D2E1F0;
  THashMDBase::Initialize();
}

namespace {

// Compiled for any processor and, through the wrapper below, with BMI's
// rotations that keep their source (the template keeps it out of line for the first).
template <int>
void RIPEMD160Body(uint32_t* AState, const uint8_t* AData, size_t ACount) {
  // A local state, and the message words read from the block: a store to the
  // caller's copy or to a stack copy of the words may lie a multiple of 4 KiB
  // from a later load and hold it up.
  uint32_t h[5];
  std::memcpy(h, AState, sizeof h);
  for (; ACount > 0; --ACount, AData += 64) {
    const TBlockWordsLE X{AData};
    uint32_t l[5] = {h[0], h[1], h[2], h[3], h[4]}, r[5] = {h[0], h[1], h[2], h[3], h[4]};
    ForRounds<5>([&](auto round) {
      Line5Round<round, false>(l, X);
      Line5Round<round, true>(r, X);
    });
    const uint32_t t = h[1] + l[2] + r[3];
    h[1] = h[2] + l[3] + r[4];
    h[2] = h[3] + l[4] + r[0];
    h[3] = h[4] + l[0] + r[1];
    h[4] = h[0] + l[1] + r[2];
    h[0] = t;
  }
  std::memcpy(AState, h, sizeof h);
}

#ifdef KELM_HASH_X86
__attribute__((target("bmi,bmi2"), flatten)) void RIPEMD160BlocksBmi(uint32_t* h, const uint8_t* p,
                                                                     size_t count) {
  RIPEMD160Body<1>(h, p, count);
}
#endif

}  // namespace

void THashRIPEMD160::TransformBlock(const uint8_t* AData) {
  TransformBlocks(AData, 1);
}

void THashRIPEMD160::TransformBlocks(const uint8_t* AData, size_t ACount) {
#ifdef KELM_HASH_X86
  if (UseBmi()) {
    RIPEMD160BlocksBmi(FState.data(), AData, ACount);
    return;
  }
#endif
  RIPEMD160Body<0>(FState.data(), AData, ACount);
}

void THashRIPEMD256::Initialize() {
  FState[4] = 0x76543210;
  FState[5] = 0xFEDCBA98;
  FState[6] = 0x89ABCDEF;
  FState[7] = 0x01234567;
  THashMDBase::Initialize();
}

void THashRIPEMD256::TransformBlock(const uint8_t* AData) {
  uint32_t* h = FState.data();
  uint32_t X[16];
  ReadWordsLE(X, AData);
  uint32_t l[4] = {h[0], h[1], h[2], h[3]}, r[4] = {h[4], h[5], h[6], h[7]};
  ForRounds<4>([&](auto round) {
    Line4Round<round, false>(l, X);
    Line4Round<round, true>(r, X);
    std::swap(l[round], r[round]);  // A after round 1, B after round 2, ...
  });
  for (int i = 0; i < 4; ++i) {
    h[i] += l[i];
    h[4 + i] += r[i];
  }
}

void THashRIPEMD320::Initialize() {
  FState[4] = 0xC3D2E1F0;
  FState[5] = 0x76543210;
  FState[6] = 0xFEDCBA98;
  FState[7] = 0x89ABCDEF;
  FState[8] = 0x01234567;
  FState[9] = 0x3C2D1E0F;
  THashMDBase::Initialize();
}

namespace {
constexpr int kRipemd320Swap[5] = {1, 3, 0, 2, 4};  // B, D, A, C, E after rounds 1 to 5
}  // namespace

void THashRIPEMD320::TransformBlock(const uint8_t* AData) {
  uint32_t* h = FState.data();
  uint32_t X[16];
  ReadWordsLE(X, AData);
  uint32_t l[5] = {h[0], h[1], h[2], h[3], h[4]}, r[5] = {h[5], h[6], h[7], h[8], h[9]};
  ForRounds<5>([&](auto round) {
    Line5Round<round, false>(l, X);
    Line5Round<round, true>(r, X);
    std::swap(l[kRipemd320Swap[round]], r[kRipemd320Swap[round]]);
  });
  for (int i = 0; i < 5; ++i) {
    h[i] += l[i];
    h[5 + i] += r[i];
  }
}
