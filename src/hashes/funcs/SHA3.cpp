// SHA-3 (Keccak), also with BMI.
#include <algorithm>
#include <bit>
#include <cstring>

#include "hashes/funcs/HashInternals.h"

using namespace hash_funcs;

namespace {

struct TKeccakConstants {
  uint64_t RoundConstants[24];
  int Rotation[25];  // by lane index x + 5y
};

constexpr TKeccakConstants MakeKeccakConstants() {
  TKeccakConstants k{};
  // Round constants from the degree-8 LFSR of the standard.
  uint8_t lfsr = 1;
  for (int round = 0; round < 24; ++round) {
    uint64_t rc = 0;
    for (int j = 0; j < 7; ++j) {
      if (lfsr & 1) rc |= uint64_t{1} << ((1 << j) - 1);
      lfsr = static_cast<uint8_t>((lfsr & 0x80) ? (lfsr << 1) ^ 0x71 : lfsr << 1);
    }
    k.RoundConstants[round] = rc;
  }
  // Rotation offsets walk (x, y) -> (y, 2x + 3y) from (1, 0).
  int x = 1, y = 0;
  k.Rotation[0] = 0;
  for (int t = 0; t < 24; ++t) {
    k.Rotation[x + 5 * y] = ((t + 1) * (t + 2) / 2) % 64;
    const int nx = y, ny = (2 * x + 3 * y) % 5;
    x = nx;
    y = ny;
  }
  return k;
}

constexpr TKeccakConstants kKeccak = MakeKeccakConstants();

// Absorbs ACount blocks of AWords words each into the state, which stays in
// local variables meanwhile. Compiled for any processor and, through the
// wrapper below, with BMI's and-not for chi (the template keeps it out of
// line for the first).
template <int>
void KeccakBlocks(uint64_t* AState, const uint8_t* AData, size_t ACount, int AWords) {
  uint64_t A[25];
  std::memcpy(A, AState, sizeof A);
  for (; ACount > 0; --ACount, AData += 8 * AWords) {
    for (int i = 0; i < AWords; ++i) A[i] ^= LoadLE64(AData + 8 * i);
    for (int round = 0; round < 24; ++round) {
      uint64_t C[5], D[5], B[25];
#pragma GCC unroll 5
      for (int x = 0; x < 5; ++x) C[x] = A[x] ^ A[x + 5] ^ A[x + 10] ^ A[x + 15] ^ A[x + 20];
#pragma GCC unroll 5
      for (int x = 0; x < 5; ++x) D[x] = C[(x + 4) % 5] ^ std::rotl(C[(x + 1) % 5], 1);
        // Theta, rho and pi: lane (x, y) moves to (y, 2x + 3y).
#pragma GCC unroll 5
      for (int x = 0; x < 5; ++x)
#pragma GCC unroll 5
        for (int y = 0; y < 5; ++y)
          B[y + 5 * ((2 * x + 3 * y) % 5)] =
              std::rotl(A[x + 5 * y] ^ D[x], kKeccak.Rotation[x + 5 * y]);
#pragma GCC unroll 5
      for (int y = 0; y < 25; y += 5)
#pragma GCC unroll 5
        for (int x = 0; x < 5; ++x)
          A[y + x] = B[y + x] ^ (~B[y + (x + 1) % 5] & B[y + (x + 2) % 5]);
      A[0] ^= kKeccak.RoundConstants[round];
    }
  }
  std::memcpy(AState, A, sizeof A);
}

#ifdef KELM_HASH_X86
__attribute__((target("bmi,bmi2"), flatten)) void KeccakBlocksBmi(uint64_t* AState,
                                                                  const uint8_t* AData,
                                                                  size_t ACount, int AWords) {
  KeccakBlocks<1>(AState, AData, ACount, AWords);
}
#endif

}  // namespace

THashSHA3::THashSHA3(int32_t AHashSize)
    : TBlockHash(AHashSize, 200 - 2 * AHashSize), FState(25, 0) {}

// Rate and digest length follow from the buffer, which the public size
// setters cannot change.
int32_t THashSHA3::Rate() const {
  return static_cast<int32_t>(FBuffer.Bytes.size());
}

void THashSHA3::Initialize() {
  std::fill(FState.begin(), FState.end(), 0);
  TBlockHash::Initialize();
}

void THashSHA3::TransformBlock(const uint8_t* AData) {
  TransformBlocks(AData, 1);
}

void THashSHA3::TransformBlocks(const uint8_t* AData, size_t ACount) {
#ifdef KELM_HASH_X86
  if (UseBmi()) {
    KeccakBlocksBmi(FState.data(), AData, ACount, Rate() / 8);
    return;
  }
#endif
  KeccakBlocks<0>(FState.data(), AData, ACount, Rate() / 8);
}

void THashSHA3::Finish() {
  const int32_t p = FBuffer.Position;
  std::fill(FBuffer.Bytes.begin() + p, FBuffer.Bytes.end(), 0);
  FBuffer.Position = 0;
  FBuffer.Bytes[p] = FPadding;
  FBuffer.Bytes[Rate() - 1] ^= 0x80;
  TransformBlock(FBuffer.Bytes.data());
}

THashBytes THashSHA3::GetResult() {
  THashBytes out(200);
  for (int i = 0; i < 25; ++i) StoreLE64(out.data() + 8 * i, FState[i]);
  out.resize(static_cast<size_t>((200 - Rate()) / 2));
  return out;
}
