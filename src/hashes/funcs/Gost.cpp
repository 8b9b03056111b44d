// GOST R 34.11-94.
#include <algorithm>
#include <bit>
#include <cstring>

#include "hashes/funcs/HashInternals.h"

using namespace hash_funcs;

namespace {

// The test parameter set: box k substitutes nibble k - 1 of a 32-bit word.
constexpr uint8_t kGostBoxes[8][16] = {{4, 10, 9, 2, 13, 8, 0, 14, 6, 11, 1, 12, 7, 15, 5, 3},
                                       {14, 11, 4, 12, 6, 13, 15, 10, 2, 3, 8, 1, 0, 7, 5, 9},
                                       {5, 8, 1, 13, 10, 3, 4, 2, 14, 15, 12, 7, 6, 0, 9, 11},
                                       {7, 13, 10, 1, 0, 8, 9, 15, 14, 4, 6, 12, 11, 2, 5, 3},
                                       {6, 12, 7, 1, 5, 15, 13, 8, 4, 10, 9, 14, 0, 3, 11, 2},
                                       {4, 11, 10, 0, 7, 2, 1, 13, 3, 6, 8, 5, 9, 12, 15, 14},
                                       {13, 11, 4, 1, 3, 15, 5, 9, 0, 10, 14, 7, 6, 8, 2, 12},
                                       {1, 15, 13, 0, 5, 7, 10, 4, 9, 2, 3, 14, 6, 11, 8, 12}};

struct TGostTables {
  uint32_t T[4][256];
};

// Substitution and the rotation by 11 of the round function, one table per byte.
constexpr TGostTables MakeGostTables() {
  TGostTables t{};
  for (int k = 0; k < 4; ++k)
    for (uint32_t b = 0; b < 256; ++b) {
      const uint32_t s = kGostBoxes[2 * k][b & 15] | (kGostBoxes[2 * k + 1][b >> 4] << 4);
      t.T[k][b] = std::rotl(s << (8 * k), 11);
    }
  return t;
}

constexpr TGostTables kGost = MakeGostTables();

inline uint32_t GostF(uint32_t x) {
  return kGost.T[0][x & 0xFF] ^ kGost.T[1][(x >> 8) & 0xFF] ^ kGost.T[2][(x >> 16) & 0xFF] ^
         kGost.T[3][x >> 24];
}

// GOST 28147-89 encryption of the four 64-bit quarters of H, each with its own
// key, in lockstep: the four chains are independent, so they overlap in the processor.
inline void GostEncrypt4(const uint32_t (*K)[8], const uint32_t* H, uint32_t* S) {
  uint32_t n1[4], n2[4];
  for (int b = 0; b < 4; ++b) {
    n1[b] = H[2 * b];
    n2[b] = H[2 * b + 1];
  }
  auto pair = [&](int k1, int k2) {
#pragma GCC unroll 4
    for (int b = 0; b < 4; ++b) n2[b] ^= GostF(n1[b] + K[b][k1]);
#pragma GCC unroll 4
    for (int b = 0; b < 4; ++b) n1[b] ^= GostF(n2[b] + K[b][k2]);
  };
  for (int rep = 0; rep < 3; ++rep) {
    pair(0, 1);
    pair(2, 3);
    pair(4, 5);
    pair(6, 7);
  }
  pair(7, 6);
  pair(5, 4);
  pair(3, 2);
  pair(1, 0);
  for (int b = 0; b < 4; ++b) {
    S[2 * b] = n2[b];
    S[2 * b + 1] = n1[b];
  }
}

// The transformation A on a 256-bit value of eight words, least significant first:
// (y1 xor y2) || y4 || y3 || y2 of its 64-bit quarters.
inline void GostA(uint32_t* Y) {
  const uint32_t a = Y[0] ^ Y[2], b = Y[1] ^ Y[3];
  for (int i = 0; i < 6; ++i) Y[i] = Y[i + 2];
  Y[6] = a;
  Y[7] = b;
}

// The step function: H = f(H, M), both eight words, least significant first.
void GostStep(uint32_t* H, const uint32_t* M) {
  // C3 = 0xFF00FFFF000000FFFF0000FF00FFFF0000FF00FF00FF00FFFF00FF00FF00FF00.
  static constexpr uint32_t kC3[8] = {0xFF00FF00u, 0xFF00FF00u, 0x00FF00FFu, 0x00FF00FFu,
                                      0x00FFFF00u, 0xFF0000FFu, 0x000000FFu, 0xFF00FFFFu};
  uint32_t U[8], V[8], W[8], K[4][8], S[8];
  std::memcpy(U, H, sizeof U);
  std::memcpy(V, M, sizeof V);
  for (int j = 0; j < 4; ++j) {
    if (j > 0) {
      GostA(U);
      if (j == 2)
        for (int i = 0; i < 8; ++i) U[i] ^= kC3[i];
      GostA(V);
      GostA(V);
    }
    for (int i = 0; i < 8; ++i) W[i] = U[i] ^ V[i];
    // P: key byte i + 4k is byte 8i + k of W.
    for (int k = 0; k < 8; ++k) {
      const int shift = 8 * (k & 3), word = k >> 2;
      K[j][k] = ((W[word] >> shift) & 0xFF) | (((W[word + 2] >> shift) & 0xFF) << 8) |
                (((W[word + 4] >> shift) & 0xFF) << 16) | (((W[word + 6] >> shift) & 0xFF) << 24);
    }
  }
  GostEncrypt4(K, H, S);
  // Output: psi^61(H xor psi(M xor psi^12(S))) on 16-bit words, each psi
  // appending one word to a sliding window.
  uint16_t y[16 + 12 + 1 + 61];
  auto psi = [&y](int from, int count) {
    for (int i = from; i < from + count; ++i)
      y[i + 16] = y[i] ^ y[i + 1] ^ y[i + 2] ^ y[i + 3] ^ y[i + 12] ^ y[i + 15];
  };
  auto xorWords = [&y](int from, const uint32_t* X) {
    for (int i = 0; i < 8; ++i) {
      y[from + 2 * i] ^= static_cast<uint16_t>(X[i]);
      y[from + 2 * i + 1] ^= static_cast<uint16_t>(X[i] >> 16);
    }
  };
  for (int i = 0; i < 8; ++i) {
    y[2 * i] = static_cast<uint16_t>(S[i]);
    y[2 * i + 1] = static_cast<uint16_t>(S[i] >> 16);
  }
  psi(0, 12);
  xorWords(12, M);
  psi(12, 1);
  xorWords(13, H);
  psi(13, 61);
  for (int i = 0; i < 8; ++i) H[i] = y[74 + 2 * i] | (uint32_t{y[75 + 2 * i]} << 16);
}

}  // namespace

void THashGost::Initialize() {
  std::fill(FSum.begin(), FSum.end(), 0);
  std::fill(FHash.begin(), FHash.end(), 0);
  TBlockHash::Initialize();
}

void THashGost::TransformBlock(const uint8_t* AData) {
  uint32_t M[8];
  uint32_t carry = 0;
  for (int i = 0; i < 8; ++i) {
    M[i] = LoadLE32(AData + 4 * i);
    const uint64_t t = uint64_t{FSum[i]} + M[i] + carry;
    FSum[i] = static_cast<uint32_t>(t);
    carry = static_cast<uint32_t>(t >> 32);
  }
  GostStep(FHash.data(), M);
}

void THashGost::Finish() {
  const uint64_t n = FProcessedBytes;
  if (FBuffer.Position > 0) {
    const uint8_t zeros[32] = {};
    TransformBytes(zeros, static_cast<size_t>(32 - FBuffer.Position));
  }
  const uint64_t bits = n * 8;
  const uint32_t L[8] = {static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> 32)};
  GostStep(FHash.data(), L);
  GostStep(FHash.data(), FSum.data());
}

THashBytes THashGost::GetResult() {
  THashBytes out(32);
  for (int i = 0; i < 8; ++i) StoreLE32(out.data() + 4 * i, FHash[i]);
  return out;
}
