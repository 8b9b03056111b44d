// Whirlpool, also with AVX-512.
#include <algorithm>
#include <bit>

#include "hashes/funcs/HashInternals.h"

using namespace hash_funcs;

namespace {

constexpr uint8_t WhirlpoolSBox(uint8_t u) {
  // The substitution box built from its three 4-bit mini-boxes.
  constexpr uint8_t E[16] = {1, 11, 9, 12, 13, 6, 15, 3, 14, 8, 7, 4, 10, 2, 5, 0};
  constexpr uint8_t R[16] = {7, 12, 11, 13, 14, 4, 9, 15, 6, 3, 8, 10, 2, 5, 1, 0};
  uint8_t Einv[16] = {};
  for (uint8_t i = 0; i < 16; ++i) Einv[E[i]] = i;
  const uint8_t a = E[u >> 4], b = Einv[u & 15];
  const uint8_t r = R[a ^ b];
  return static_cast<uint8_t>((E[a ^ r] << 4) | Einv[b ^ r]);
}

constexpr uint8_t GfMul(uint8_t a, uint8_t b) {
  uint8_t p = 0;
  for (int i = 0; i < 8; ++i) {
    if (b & 1) p ^= a;
    const bool hi = a & 0x80;
    a = static_cast<uint8_t>(a << 1);
    if (hi) a ^= 0x1D;  // x^8 + x^4 + x^3 + x^2 + 1
    b >>= 1;
  }
  return p;
}

struct TWhirlpoolTables {
  uint64_t C[8][256];
  uint64_t RC[11];
};

constexpr TWhirlpoolTables MakeWhirlpoolTables() {
  TWhirlpoolTables t{};
  constexpr uint8_t kRow[8] = {1, 1, 4, 1, 8, 5, 2, 9};
  uint8_t S[256] = {};
  for (int x = 0; x < 256; ++x) S[x] = WhirlpoolSBox(static_cast<uint8_t>(x));
  for (int x = 0; x < 256; ++x) {
    uint64_t v = 0;
    for (int j = 0; j < 8; ++j) v = (v << 8) | GfMul(S[x], kRow[j]);
    for (int k = 0; k < 8; ++k) t.C[k][x] = std::rotr(v, 8 * k);
  }
  t.RC[0] = 0;
  for (int r = 1; r <= 10; ++r) {
    uint64_t v = 0;
    for (int j = 0; j < 8; ++j) v = (v << 8) | S[8 * (r - 1) + j];
    t.RC[r] = v;
  }
  return t;
}

constexpr TWhirlpoolTables kWhirl = MakeWhirlpoolTables();

// Row i of the result: the XOR over k of Ck applied to byte k (most significant
// first) of row (i - k) mod 8. On a little-endian host the bytes are read from
// memory directly, which saves a shift per lookup.
#define KELM_WHIRL_BYTE(in, row, k)                                    \
  (kLittle ? reinterpret_cast<const uint8_t*>(in)[8 * (row) + 7 - (k)] \
           : static_cast<uint8_t>(in[row] >> (56 - 8 * (k))))
#define KELM_WHIRL_ROW(in, i)                                                                  \
  (C[0][KELM_WHIRL_BYTE(in, i, 0)] ^ C[1][KELM_WHIRL_BYTE(in, ((i) + 7) & 7, 1)] ^             \
   C[2][KELM_WHIRL_BYTE(in, ((i) + 6) & 7, 2)] ^ C[3][KELM_WHIRL_BYTE(in, ((i) + 5) & 7, 3)] ^ \
   C[4][KELM_WHIRL_BYTE(in, ((i) + 4) & 7, 4)] ^ C[5][KELM_WHIRL_BYTE(in, ((i) + 3) & 7, 5)] ^ \
   C[6][KELM_WHIRL_BYTE(in, ((i) + 2) & 7, 6)] ^ C[7][KELM_WHIRL_BYTE(in, ((i) + 1) & 7, 7)])

// One round: the key and the state move on together, row by row.
inline void WhirlpoolRound(const uint64_t* K, const uint64_t* S, uint64_t* KOut, uint64_t* SOut,
                           uint64_t ARoundConstant) {
  const auto& C = kWhirl.C;
#define KELM_WHIRL_ONE(i)                        \
  {                                              \
    const uint64_t k = KELM_WHIRL_ROW(K, i);     \
    KOut[i] = (i) == 0 ? k ^ ARoundConstant : k; \
    SOut[i] = KELM_WHIRL_ROW(S, i) ^ KOut[i];    \
  }
  KELM_WHIRL_ONE(0)
  KELM_WHIRL_ONE(1)
  KELM_WHIRL_ONE(2)
  KELM_WHIRL_ONE(3)
  KELM_WHIRL_ONE(4)
  KELM_WHIRL_ONE(5)
  KELM_WHIRL_ONE(6)
  KELM_WHIRL_ONE(7)
#undef KELM_WHIRL_ONE
}
#undef KELM_WHIRL_BYTE
#undef KELM_WHIRL_ROW

#ifdef KELM_HASH_X86
// The whole 8x8 matrix in one register, row i in 64-bit lane i with its first
// byte lowest, as the block lies in memory; the chaining state is kept as
// big-endian words, so it is byte-swapped on the way in and out.
struct TWhirlpoolVectorTables {
  uint8_t SBox[256];
  uint8_t Shift[64];      // byte 8i + k takes byte k of row (i - k) mod 8
  uint64_t Times[8];      // GF(2^8) multiplication by the row's entries, as bit matrices
  uint64_t RoundKey[11];  // the round constants in memory order
};

// The 8x8 bit matrix (row for output bit i in byte 7 - i) that multiplies by AFactor.
constexpr uint64_t GfMulMatrix(uint8_t AFactor) {
  uint64_t m = 0;
  for (int i = 0; i < 8; ++i) {
    uint64_t row = 0;
    for (int j = 0; j < 8; ++j)
      row |= uint64_t{(GfMul(AFactor, static_cast<uint8_t>(1 << j)) >> i) & 1u} << j;
    m |= row << (8 * (7 - i));
  }
  return m;
}

constexpr TWhirlpoolVectorTables MakeWhirlpoolVectorTables() {
  TWhirlpoolVectorTables t{};
  constexpr uint8_t kRow[8] = {1, 1, 4, 1, 8, 5, 2, 9};
  for (int x = 0; x < 256; ++x) t.SBox[x] = WhirlpoolSBox(static_cast<uint8_t>(x));
  for (int i = 0; i < 8; ++i)
    for (int k = 0; k < 8; ++k) t.Shift[8 * i + k] = static_cast<uint8_t>(8 * ((i - k) & 7) + k);
  for (int d = 0; d < 8; ++d) t.Times[d] = GfMulMatrix(kRow[d]);
  for (int r = 0; r <= 10; ++r) t.RoundKey[r] = __builtin_bswap64(kWhirl.RC[r]);
  return t;
}

constexpr TWhirlpoolVectorTables kWhirlVector = MakeWhirlpoolVectorTables();

// Every byte times row entry d.
__attribute__((target(KELM_HASH_AVX512))) inline __m512i WhirlpoolTimes(__m512i x, int d) {
  return _mm512_gf2p8affine_epi64_epi8(
      x, _mm512_set1_epi64(static_cast<int64_t>(kWhirlVector.Times[d])), 0);
}

// One round on a matrix: substitution, the column shift, the row mixing
// (row rotated by d bytes times entry d, summed), then AKey added.
__attribute__((target(KELM_HASH_AVX512))) inline __m512i WhirlpoolRoundAvx512(__m512i x,
                                                                              __m512i AKey,
                                                                              const __m512i* ASBox,
                                                                              __m512i AShift) {
  x = _mm512_permutexvar_epi8(AShift, x);
  const __m512i low = _mm512_permutex2var_epi8(ASBox[0], x, ASBox[1]);
  const __m512i high = _mm512_permutex2var_epi8(ASBox[2], x, ASBox[3]);
  x = _mm512_mask_blend_epi8(_mm512_movepi8_mask(x), low, high);
  // Entries 0, 1 and 3 are 1.
  const __m512i a = _mm512_ternarylogic_epi64(x, _mm512_rol_epi64(x, 8),
                                              _mm512_rol_epi64(WhirlpoolTimes(x, 2), 16), 0x96);
  const __m512i b =
      _mm512_ternarylogic_epi64(_mm512_rol_epi64(x, 24), _mm512_rol_epi64(WhirlpoolTimes(x, 4), 32),
                                _mm512_rol_epi64(WhirlpoolTimes(x, 5), 40), 0x96);
  const __m512i c = _mm512_ternarylogic_epi64(_mm512_rol_epi64(WhirlpoolTimes(x, 6), 48),
                                              _mm512_rol_epi64(WhirlpoolTimes(x, 7), 56), a, 0x96);
  return _mm512_ternarylogic_epi64(b, c, AKey, 0x96);
}

__attribute__((target(KELM_HASH_AVX512))) void WhirlpoolBlocksAvx512(uint64_t* AState,
                                                                     const uint8_t* p,
                                                                     size_t count) {
  const __m512i swap = _mm512_set1_epi64(0x0001020304050607LL);
  const __m512i offsets = _mm512_set_epi64(
      0x3838383838383838LL, 0x3030303030303030LL, 0x2828282828282828LL, 0x2020202020202020LL,
      0x1818181818181818LL, 0x1010101010101010LL, 0x0808080808080808LL, 0);
  // Reverses the bytes of every lane.
  const __m512i reverse = _mm512_add_epi8(swap, offsets);
  __m512i sbox[4];
  for (int i = 0; i < 4; ++i) sbox[i] = _mm512_loadu_si512(kWhirlVector.SBox + 64 * i);
  const __m512i shift = _mm512_loadu_si512(kWhirlVector.Shift);
  __m512i state = _mm512_permutexvar_epi8(reverse, _mm512_loadu_si512(AState));
  for (; count > 0; --count, p += 64) {
    const __m512i m = _mm512_loadu_si512(p);
    __m512i k = state, x = _mm512_xor_si512(m, state);
    for (int r = 1; r <= 10; ++r) {
      k = WhirlpoolRoundAvx512(
          k, _mm512_maskz_set1_epi64(1, static_cast<int64_t>(kWhirlVector.RoundKey[r])), sbox,
          shift);
      x = WhirlpoolRoundAvx512(x, k, sbox, shift);
    }
    state = _mm512_ternarylogic_epi64(state, x, m, 0x96);
  }
  _mm512_storeu_si512(AState, _mm512_permutexvar_epi8(reverse, state));
}
#endif

}  // namespace

void THashWhirlPool::Initialize() {
  std::fill(FState.begin(), FState.end(), 0);
  TBlockHash::Initialize();
}

void THashWhirlPool::TransformBlock(const uint8_t* AData) {
  TransformBlocks(AData, 1);
}

void THashWhirlPool::TransformBlocks(const uint8_t* AData, size_t ACount) {
#ifdef KELM_HASH_X86
  if (UseAvx512()) {
    WhirlpoolBlocksAvx512(FState.data(), AData, ACount);
    return;
  }
#endif
  for (; ACount > 0; --ACount, AData += 64) {
    uint64_t M[8], K[2][8], S[2][8];
    for (int i = 0; i < 8; ++i) {
      M[i] = LoadBE64(AData + 8 * i);
      K[0][i] = FState[i];
      S[0][i] = M[i] ^ K[0][i];
    }
    for (int r = 1; r <= 10; r += 2) {
      WhirlpoolRound(K[0], S[0], K[1], S[1], kWhirl.RC[r]);
      WhirlpoolRound(K[1], S[1], K[0], S[0], kWhirl.RC[r + 1]);
    }
    for (int i = 0; i < 8; ++i) FState[i] ^= S[0][i] ^ M[i];
  }
}

void THashWhirlPool::Finish() {
  FeedPadding64(*this, FProcessedBytes, FBuffer.Position, 32, true);
}

THashBytes THashWhirlPool::GetResult() {
  THashBytes out(64);
  for (int i = 0; i < 8; ++i) StoreBE64(out.data() + 8 * i, FState[i]);
  return out;
}
