// SHA-2: SHA-224 and SHA-256, also with the SHA instructions; SHA-384 and
// SHA-512, also with BMI and with AVX-512.
#include <cstring>
#include <type_traits>

#include "hashes/funcs/HashInternals.h"

using namespace hash_funcs;

namespace {

// The 64 SHA-256 round constants. The SHA-instruction path loads them four at a time.
constexpr uint32_t kK256[64] = {
    0x428A2F98u, 0x71374491u, 0xB5C0FBCFu, 0xE9B5DBA5u, 0x3956C25Bu, 0x59F111F1u, 0x923F82A4u,
    0xAB1C5ED5u, 0xD807AA98u, 0x12835B01u, 0x243185BEu, 0x550C7DC3u, 0x72BE5D74u, 0x80DEB1FEu,
    0x9BDC06A7u, 0xC19BF174u, 0xE49B69C1u, 0xEFBE4786u, 0x0FC19DC6u, 0x240CA1CCu, 0x2DE92C6Fu,
    0x4A7484AAu, 0x5CB0A9DCu, 0x76F988DAu, 0x983E5152u, 0xA831C66Du, 0xB00327C8u, 0xBF597FC7u,
    0xC6E00BF3u, 0xD5A79147u, 0x06CA6351u, 0x14292967u, 0x27B70A85u, 0x2E1B2138u, 0x4D2C6DFCu,
    0x53380D13u, 0x650A7354u, 0x766A0ABBu, 0x81C2C92Eu, 0x92722C85u, 0xA2BFE8A1u, 0xA81A664Bu,
    0xC24B8B70u, 0xC76C51A3u, 0xD192E819u, 0xD6990624u, 0xF40E3585u, 0x106AA070u, 0x19A4C116u,
    0x1E376C08u, 0x2748774Cu, 0x34B0BCB5u, 0x391C0CB3u, 0x4ED8AA4Au, 0x5B9CCA4Fu, 0x682E6FF3u,
    0x748F82EEu, 0x78A5636Fu, 0x84C87814u, 0x8CC70208u, 0x90BEFFFAu, 0xA4506CEBu, 0xBEF9A3F7u,
    0xC67178F2u};

// The 80 SHA-512 round constants. The upper 32 bits of each of the first 64 equal kK256. The
// AVX-512 schedule loads them two at a time.
constexpr uint64_t kK512[80] = {
    0x428A2F98D728AE22ULL, 0x7137449123EF65CDULL, 0xB5C0FBCFEC4D3B2FULL, 0xE9B5DBA58189DBBCULL,
    0x3956C25BF348B538ULL, 0x59F111F1B605D019ULL, 0x923F82A4AF194F9BULL, 0xAB1C5ED5DA6D8118ULL,
    0xD807AA98A3030242ULL, 0x12835B0145706FBEULL, 0x243185BE4EE4B28CULL, 0x550C7DC3D5FFB4E2ULL,
    0x72BE5D74F27B896FULL, 0x80DEB1FE3B1696B1ULL, 0x9BDC06A725C71235ULL, 0xC19BF174CF692694ULL,
    0xE49B69C19EF14AD2ULL, 0xEFBE4786384F25E3ULL, 0x0FC19DC68B8CD5B5ULL, 0x240CA1CC77AC9C65ULL,
    0x2DE92C6F592B0275ULL, 0x4A7484AA6EA6E483ULL, 0x5CB0A9DCBD41FBD4ULL, 0x76F988DA831153B5ULL,
    0x983E5152EE66DFABULL, 0xA831C66D2DB43210ULL, 0xB00327C898FB213FULL, 0xBF597FC7BEEF0EE4ULL,
    0xC6E00BF33DA88FC2ULL, 0xD5A79147930AA725ULL, 0x06CA6351E003826FULL, 0x142929670A0E6E70ULL,
    0x27B70A8546D22FFCULL, 0x2E1B21385C26C926ULL, 0x4D2C6DFC5AC42AEDULL, 0x53380D139D95B3DFULL,
    0x650A73548BAF63DEULL, 0x766A0ABB3C77B2A8ULL, 0x81C2C92E47EDAEE6ULL, 0x92722C851482353BULL,
    0xA2BFE8A14CF10364ULL, 0xA81A664BBC423001ULL, 0xC24B8B70D0F89791ULL, 0xC76C51A30654BE30ULL,
    0xD192E819D6EF5218ULL, 0xD69906245565A910ULL, 0xF40E35855771202AULL, 0x106AA07032BBD1B8ULL,
    0x19A4C116B8D2D0C8ULL, 0x1E376C085141AB53ULL, 0x2748774CDF8EEB99ULL, 0x34B0BCB5E19B48A8ULL,
    0x391C0CB3C5C95A63ULL, 0x4ED8AA4AE3418ACBULL, 0x5B9CCA4F7763E373ULL, 0x682E6FF3D6B2B8A3ULL,
    0x748F82EE5DEFB2FCULL, 0x78A5636F43172F60ULL, 0x84C87814A1F0AB72ULL, 0x8CC702081A6439ECULL,
    0x90BEFFFA23631E28ULL, 0xA4506CEBDE82BDE9ULL, 0xBEF9A3F7B2C67915ULL, 0xC67178F2E372532BULL,
    0xCA273ECEEA26619CULL, 0xD186B8C721C0C207ULL, 0xEADA7DD6CDE0EB1EULL, 0xF57D4F7FEE6ED178ULL,
    0x06F067AA72176FBAULL, 0x0A637DC5A2C898A6ULL, 0x113F9804BEF90DAEULL, 0x1B710B35131C471BULL,
    0x28DB77F523047D84ULL, 0x32CAAB7B40C72493ULL, 0x3C9EBE0A15C9BEBCULL, 0x431D67C49C100D4CULL,
    0x4CC5D4BECB3E42B6ULL, 0x597F299CFC657E2AULL, 0x5FCB6FAB3AD6FAECULL, 0x6C44198C4A475817ULL};

// Majority is computed as b ^ ((a ^ b) & (b ^ c)). Because the roles shift by one each round, this
// round's a ^ b is the next round's b ^ c, so each round computes only one xor.
void SHA256Block(uint32_t* s, const uint8_t* p) {
  uint32_t W[16];
  for (int i = 0; i < 16; ++i) W[i] = LoadBE32(p + 4 * i);
  uint32_t a = s[0], b = s[1], c = s[2], d = s[3], e = s[4], f = s[5], g = s[6], h = s[7];
  // As SHA-512: registers renamed, the schedule in a ring, b xor c carried over.
  uint32_t bc = b ^ c;
// Slot j holds word t-16; slots j+1, j+14 and j+9 hold t-15, t-2 and t-7. For round 16 (j = 0)
// these are slots 1, 14 and 9. The tag type makes the update a compile-time choice.
#define KELM_SHA256_ROUND(a, b, c, d, e, f, g, h, j)                                    \
  {                                                                                     \
    uint32_t& w = W[(j)&15];                                                            \
    if constexpr (decltype(schedule)::value) {                                          \
      const uint32_t x = W[((j) + 1) & 15], y = W[((j) + 14) & 15];                     \
      w += (std::rotr(x, 7) ^ std::rotr(x, 18) ^ (x >> 3)) +                            \
           (std::rotr(y, 17) ^ std::rotr(y, 19) ^ (y >> 10)) + W[((j) + 9) & 15];       \
    }                                                                                   \
    const uint32_t t1 = h + (std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25)) +   \
                        (g ^ (e & (f ^ g))) + kK256[i + (j)] + w;                       \
    d += t1;                                                                            \
    const uint32_t ab = a ^ b;                                                          \
    h = t1 + (std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22)) + (b ^ (ab & bc)); \
    bc = ab;                                                                            \
  }
  // i is the number of the first of the sixteen rounds. The sixteen rotated calls bring the
  // register names back to their starting roles.
  auto sixteen = [&](int i, auto schedule) {
    KELM_SHA256_ROUND(a, b, c, d, e, f, g, h, 0)
    KELM_SHA256_ROUND(h, a, b, c, d, e, f, g, 1)
    KELM_SHA256_ROUND(g, h, a, b, c, d, e, f, 2)
    KELM_SHA256_ROUND(f, g, h, a, b, c, d, e, 3)
    KELM_SHA256_ROUND(e, f, g, h, a, b, c, d, 4)
    KELM_SHA256_ROUND(d, e, f, g, h, a, b, c, 5)
    KELM_SHA256_ROUND(c, d, e, f, g, h, a, b, 6)
    KELM_SHA256_ROUND(b, c, d, e, f, g, h, a, 7)
    KELM_SHA256_ROUND(a, b, c, d, e, f, g, h, 8)
    KELM_SHA256_ROUND(h, a, b, c, d, e, f, g, 9)
    KELM_SHA256_ROUND(g, h, a, b, c, d, e, f, 10)
    KELM_SHA256_ROUND(f, g, h, a, b, c, d, e, 11)
    KELM_SHA256_ROUND(e, f, g, h, a, b, c, d, 12)
    KELM_SHA256_ROUND(d, e, f, g, h, a, b, c, 13)
    KELM_SHA256_ROUND(c, d, e, f, g, h, a, b, 14)
    KELM_SHA256_ROUND(b, c, d, e, f, g, h, a, 15)
  };
#undef KELM_SHA256_ROUND
  // The first 16 rounds use the loaded words as they are; the other 48 extend the ring first.
  sixteen(0, std::false_type{});
  for (int i = 16; i < 64; i += 16) sixteen(i, std::true_type{});
  AddInto(s, a, b, c, d, e, f, g, h);
}

void SHA256BlocksPortable(uint32_t* s, const uint8_t* p, size_t count) {
  for (; count > 0; --count, p += 64) SHA256Block(s, p);
}

#ifdef KELM_HASH_X86
// The state holds a to h in order, but sha256rnds2 wants the pairs ABEF and CDGH, so the state is
// regrouped on entry and put back on exit.
__attribute__((target("sha,sse4.1,ssse3"))) void SHA256BlocksNI(uint32_t* state, const uint8_t* p,
                                                                size_t count) {
  // A byte shuffle applied to each 16-byte load so every lane gets its message word in big-endian
  // order.
  const __m128i mask = _mm_set_epi64x(0x0C0D0E0F08090A0BLL, 0x0405060700010203LL);
  __m128i tmp = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);
  __m128i s1 =
      _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);
  __m128i s0 = _mm_alignr_epi8(tmp, s1, 8);  // ABEF
  s1 = _mm_blend_epi16(s1, tmp, 0xF0);       // CDGH
  for (; count > 0; --count, p += 64) {
    const __m128i s0Save = s0, s1Save = s1;
    __m128i w[4];
    for (int i = 0; i < 4; ++i)
      w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i)), mask);
    // Sixteen groups of four rounds each. From g = 4 on, msg1 adds sigma0 of the words 15 back.
    // alignr supplies the four words 7 back, spanning two vectors. msg2 adds sigma1 of the newest
    // words.
    for (int g = 0; g < 16; ++g) {
      __m128i& cur = w[g & 3];
      if (g >= 4)
        cur =
            _mm_sha256msg2_epu32(_mm_add_epi32(_mm_sha256msg1_epu32(cur, w[(g + 1) & 3]),
                                               _mm_alignr_epi8(w[(g + 3) & 3], w[(g + 2) & 3], 4)),
                                 w[(g + 3) & 3]);
      // Each sha256rnds2 does two rounds from the low two lanes of msg. The 0x0E shuffle moves the
      // upper two down, and s0 and s1 swap roles for the second pair.
      __m128i msg =
          _mm_add_epi32(cur, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kK256 + 4 * g)));
      s1 = _mm_sha256rnds2_epu32(s1, s0, msg);
      msg = _mm_shuffle_epi32(msg, 0x0E);
      s0 = _mm_sha256rnds2_epu32(s0, s1, msg);
    }
    // Feed-forward for the block.
    s0 = _mm_add_epi32(s0, s0Save);
    s1 = _mm_add_epi32(s1, s1Save);
  }
  tmp = _mm_shuffle_epi32(s0, 0x1B);    // FEBA
  s1 = _mm_shuffle_epi32(s1, 0xB1);     // DCHG
  s0 = _mm_blend_epi16(tmp, s1, 0xF0);  // DCBA
  s1 = _mm_alignr_epi8(s1, tmp, 8);     // HGFE
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), s0);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), s1);
}
#endif

}  // namespace

// Same padding as SHA-1: the 64-bit length field starts at byte 56 of the final 64-byte block.
void THashSHA2_256Base::Finish() {
  FeedPadding64(*this, FProcessedBytes, FBuffer.Position, 56, true);
}

// On x86 the SHA-instruction path is used when UseSha() reports it; otherwise the portable code
// runs one block at a time.
void THashSHA2_256Base::TransformBlocks(const uint8_t* AData, size_t ACount) {
#ifdef KELM_HASH_X86
  if (UseSha()) {
    SHA256BlocksNI(FState.data(), AData, ACount);
    return;
  }
#endif
  SHA256BlocksPortable(FState.data(), AData, ACount);
}

// Writes all eight words big-endian, then cuts the result to GetHashSize() bytes. If that is 28,
// as for SHA-224, the eighth word is dropped.
THashBytes THashSHA2_256Base::GetResult() {
  THashBytes out(32);
  for (int i = 0; i < 8; ++i) StoreBE32(out.data() + 4 * i, FState[i]);
  out.resize(static_cast<size_t>(GetHashSize()));
  return out;
}

void THashSHA2_224::Initialize() {
  static constexpr uint32_t kIV[8] = {0xC1059ED8u, 0x367CD507u, 0x3070DD17u, 0xF70E5939u,
                                      0xFFC00B31u, 0x68581511u, 0x64F98FA7u, 0xBEFA4FA4u};
  // StartFrom loads the eight SHA-224 initial words; the two variants differ only in these words
  // and in the length of the result.
  StartFrom(kIV);
}

void THashSHA2_256::Initialize() {
  static constexpr uint32_t kIV[8] = {0x6A09E667u, 0xBB67AE85u, 0x3C6EF372u, 0xA54FF53Au,
                                      0x510E527Fu, 0x9B05688Cu, 0x1F83D9ABu, 0x5BE0CD19u};
  StartFrom(kIV);
}

// SHA-512 padding: 0x80, then zeros up to byte 112 modulo 128, then a 128-bit big-endian bit
// count. For p = 100, total = 12 + 16 = 28, ending one block. For p = 112, total = 128 + 16 = 144,
// spilling into a second block. The largest total, 144, fits in pad.
void THashSHA2_512Base::Finish() {
  const uint64_t n = FProcessedBytes;
  const int32_t p = FBuffer.Position;
  uint8_t pad[256] = {0x80};
  const int32_t total = (p <= 111 ? 112 - p : 240 - p) + 16;
  // The high word of the bit count holds the three bits that n * 8 shifts out of 64 bits.
  StoreBE64(pad + total - 16, n >> 61);
  StoreBE64(pad + total - 8, n * 8);
  TransformBytes(pad, static_cast<size_t>(total));
}

namespace {

// One round with the registers renamed instead of moved; x is the schedule
// word plus the round constant. The majority reuses b xor c, which the round
// before computed as its a xor b. KELM_SHA512_INPUT(j) gives x of round i + j.
#define KELM_SHA512_ROUND(a, b, c, d, e, f, g, h, j)                                \
  {                                                                                 \
    const uint64_t x = KELM_SHA512_INPUT(j);                                        \
    const uint64_t t1 =                                                             \
        h + (Ror64(e, 14) ^ Ror64(e, 18) ^ Ror64(e, 41)) + (g ^ (e & (f ^ g))) + x; \
    d += t1;                                                                        \
    const uint64_t ab = a ^ b;                                                      \
    h = t1 + (Ror64(a, 28) ^ Ror64(a, 34) ^ Ror64(a, 39)) + (b ^ (ab & bc));        \
    bc = ab;                                                                        \
  }
// Sixteen rounds, each with the roles shifted by one, so the names match again afterwards. The
// user must define KELM_SHA512_INPUT and have a to h, bc and i in scope.
#define KELM_SHA512_SIXTEEN                     \
  KELM_SHA512_ROUND(a, b, c, d, e, f, g, h, 0)  \
  KELM_SHA512_ROUND(h, a, b, c, d, e, f, g, 1)  \
  KELM_SHA512_ROUND(g, h, a, b, c, d, e, f, 2)  \
  KELM_SHA512_ROUND(f, g, h, a, b, c, d, e, 3)  \
  KELM_SHA512_ROUND(e, f, g, h, a, b, c, d, 4)  \
  KELM_SHA512_ROUND(d, e, f, g, h, a, b, c, 5)  \
  KELM_SHA512_ROUND(c, d, e, f, g, h, a, b, 6)  \
  KELM_SHA512_ROUND(b, c, d, e, f, g, h, a, 7)  \
  KELM_SHA512_ROUND(a, b, c, d, e, f, g, h, 8)  \
  KELM_SHA512_ROUND(h, a, b, c, d, e, f, g, 9)  \
  KELM_SHA512_ROUND(g, h, a, b, c, d, e, f, 10) \
  KELM_SHA512_ROUND(f, g, h, a, b, c, d, e, 11) \
  KELM_SHA512_ROUND(e, f, g, h, a, b, c, d, 12) \
  KELM_SHA512_ROUND(d, e, f, g, h, a, b, c, 13) \
  KELM_SHA512_ROUND(c, d, e, f, g, h, a, b, 14) \
  KELM_SHA512_ROUND(b, c, d, e, f, g, h, a, 15)

// Word j of the schedule's ring of sixteen, moved on by one step when Next.
template <bool Next>
inline uint64_t SHA512Word(uint64_t* W, int j) {
  // Slot j holds word t-16; j+1, j+14 and j+9 hold t-15, t-2 and t-7. The update overwrites it in
  // place with word t.
  uint64_t& w = W[j & 15];
  if constexpr (Next) {
    const uint64_t x = W[(j + 1) & 15], y = W[(j + 14) & 15];
    w += (Ror64(x, 1) ^ Ror64(x, 8) ^ (x >> 7)) + (Ror64(y, 19) ^ Ror64(y, 61) ^ (y >> 6)) +
         W[(j + 9) & 15];
  }
  return w;
}

// Compiled for any processor and, through the wrapper below, with BMI's
// three-operand rotations (the template keeps it out of line for the first).
// The state stays in the frame while the blocks run (see SHA512BlocksAvx512).
template <int>
void SHA512Body(uint64_t* AState, const uint8_t* AData, size_t ACount) {
  uint64_t s[8];
  std::memcpy(s, AState, sizeof s);
  for (; ACount > 0; --ACount, AData += 128) {
    uint64_t W[16];
    for (int i = 0; i < 16; ++i) W[i] = LoadBE64(AData + 8 * i);
    // bc is seeded from the chaining b and c because the first round has no previous round to
    // carry it from.
    uint64_t a = s[0], b = s[1], c = s[2], d = s[3], e = s[4], f = s[5], g = s[6], h = s[7];
    uint64_t bc = b ^ c;
    auto sixteen = [&](int i, auto next) {
#define KELM_SHA512_INPUT(j) (kK512[i + (j)] + SHA512Word<decltype(next)::value>(W, j))
      KELM_SHA512_SIXTEEN
#undef KELM_SHA512_INPUT
    };
    // Rounds 0 to 15 read the loaded words; each later pass of sixteen extends the ring as it
    // goes.
    sixteen(0, std::false_type{});
    for (int i = 16; i < 80; i += 16) sixteen(i, std::true_type{});
    AddInto(s, a, b, c, d, e, f, g, h);
  }
  std::memcpy(AState, s, sizeof s);
}

#ifdef KELM_HASH_X86
// flatten inlines SHA512Body<1> and everything it calls, so all of it is built with the BMI
// target.
__attribute__((target("bmi,bmi2"), flatten)) void SHA512BlocksBmi(uint64_t* s, const uint8_t* p,
                                                                  size_t count) {
  SHA512Body<1>(s, p, count);
}

// The schedules of two blocks side by side: each 128-bit half of a register
// holds two consecutive words of one block, so a step makes two words of each.
// The results, round constants added, go to WK[0] and WK[1] for the rounds.
class TSHA512Schedule {
 public:
  // Each load puts 16 bytes (two words) of the first block in the low half and of the second in
  // the high half. The shuffle reverses each 64-bit word's bytes to read them big-endian. Words 0
  // to 15 are stored with their constants at once.
  __attribute__((target(KELM_HASH_AVX512)))
  TSHA512Schedule(const uint8_t* AFirst, const uint8_t* ASecond, uint64_t (*AWK)[80])
      : FWK(AWK) {
    const __m256i swap = _mm256_set_epi64x(0x08090A0B0C0D0E0FLL, 0x0001020304050607LL,
                                           0x08090A0B0C0D0E0FLL, 0x0001020304050607LL);
    for (int q = 0; q < 8; ++q) {
      const __m256i both = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(ASecond + 16 * q),
                                               reinterpret_cast<const __m128i*>(AFirst + 16 * q));
      FX[q] = _mm256_shuffle_epi8(both, swap);
      Store(2 * q, FX[q]);
    }
  }

  // Words AFrom to AFrom + 15 (AFrom 16, 32, 48 or 64).
  __attribute__((target(KELM_HASH_AVX512))) void Sixteen(int AFrom) {
#pragma GCC unroll 8
    // q counts word pairs; FX is a ring of eight pairs, 16 words. z is the pair the loop's
    // previous iteration wrote, so the steps must run in order.
    for (int q = AFrom / 2; q < AFrom / 2 + 8; ++q) {
      __m256i& w = FX[q & 7];
      const __m256i x = _mm256_alignr_epi8(FX[(q + 1) & 7], w, 8);                // t-15, t-14
      const __m256i y = _mm256_alignr_epi8(FX[(q + 5) & 7], FX[(q + 4) & 7], 8);  // t-7, t-6
      const __m256i z = FX[(q + 7) & 7];                                          // t-2, t-1
      const __m256i s0 = _mm256_ternarylogic_epi64(_mm256_ror_epi64(x, 1), _mm256_ror_epi64(x, 8),
                                                   _mm256_srli_epi64(x, 7), 0x96);  // a ^ b ^ c
      const __m256i s1 = _mm256_ternarylogic_epi64(_mm256_ror_epi64(z, 19), _mm256_ror_epi64(z, 61),
                                                   _mm256_srli_epi64(z, 6), 0x96);
      // New pair = pair t-16 + pair t-7 + sigma0 + sigma1.
      w = _mm256_add_epi64(_mm256_add_epi64(w, y), _mm256_add_epi64(s0, s1));
      Store(2 * q, w);
    }
  }

 private:
  // The two constants for words t and t+1 are copied into both halves. The low half, the first
  // block, goes to FWK[0]; the high half goes to FWK[1].
  __attribute__((target(KELM_HASH_AVX512))) void Store(int t, __m256i w) {
    const __m256i k =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(kK512 + t)));
    _mm256_storeu2_m128i(reinterpret_cast<__m128i*>(FWK[1] + t),
                         reinterpret_cast<__m128i*>(FWK[0] + t), _mm256_add_epi64(w, k));
  }

  __m256i FX[8];
  // Points at the caller's two arrays of 80 words, each already including its round constant.
  uint64_t (*FWK)[80];
};

// Blocks in pairs: the second block's schedule is made beside the first's
// rounds, each sixteen words ahead of the rounds that use them.
__attribute__((target(KELM_HASH_AVX512), flatten)) void SHA512BlocksAvx512(uint64_t* AState,
                                                                           const uint8_t* p,
                                                                           size_t count) {
  // The state stays in this frame: stores to the caller's copy after every
  // block could pass for stores to the schedule's words 4 KiB away and hold
  // up the rounds' loads.
  uint64_t s[8];
  std::memcpy(s, AState, sizeof s);
  // Row 0 holds the first block's words plus constants; row 1 holds the second block's.
  alignas(32) uint64_t WK[2][80];
  // p moves by two blocks; count drops by two, or by one for a final lone block.
  for (; count > 0; p += 256) {
    const bool pair = count >= 2;
    // With only one block left, the same block fills both halves, and the second half's results go
    // unused.
    TSHA512Schedule schedule(p, pair ? p + 128 : p, WK);
#pragma GCC unroll 2
    for (int block = 0; block < 2; ++block) {
      if (block == 1 && !pair) break;
      const uint64_t* wk = WK[block];
      uint64_t a = s[0], b = s[1], c = s[2], d = s[3], e = s[4], f = s[5], g = s[6], h = s[7];
      uint64_t bc = b ^ c;
#pragma GCC unroll 5
      for (int i = 0; i < 80; i += 16) {
        // Before block 0's rounds i to i+15, words i+16 to i+31 of both schedules are made, so
        // block 1 later finds its row complete.
        if (block == 0 && i < 64) schedule.Sixteen(i + 16);
        // The rounds read the words back from memory rather than moving each
        // one out of a vector register.
        __asm__ volatile("" ::: "memory");
#define KELM_SHA512_INPUT(j) wk[i + (j)]
        KELM_SHA512_SIXTEEN
#undef KELM_SHA512_INPUT
      }
      // Feed-forward per block; block 1 starts from block 0's result.
      AddInto(s, a, b, c, d, e, f, g, h);
    }
    count -= pair ? 2 : 1;
  }
  std::memcpy(AState, s, sizeof s);
}
#endif

#undef KELM_SHA512_SIXTEEN
#undef KELM_SHA512_ROUND

}  // namespace

void THashSHA2_512Base::TransformBlock(const uint8_t* AData) {
  TransformBlocks(AData, 1);
}

// On x86, AVX-512 is tried first, then BMI, then the portable body.
void THashSHA2_512Base::TransformBlocks(const uint8_t* AData, size_t ACount) {
#ifdef KELM_HASH_X86
  if (UseAvx512()) {
    SHA512BlocksAvx512(FState.data(), AData, ACount);
    return;
  }
  if (UseBmi()) {
    SHA512BlocksBmi(FState.data(), AData, ACount);
    return;
  }
#endif
  SHA512Body<0>(FState.data(), AData, ACount);
}

// Writes eight big-endian words, then cuts the result to GetHashSize() bytes. If that is 48, as
// for SHA-384, the last two words are dropped.
THashBytes THashSHA2_512Base::GetResult() {
  THashBytes out(64);
  for (int i = 0; i < 8; ++i) StoreBE64(out.data() + 8 * i, FState[i]);
  out.resize(static_cast<size_t>(GetHashSize()));
  return out;
}

void THashSHA2_384::Initialize() {
  static constexpr uint64_t kIV[8] = {
      0xCBBB9D5DC1059ED8ULL, 0x629A292A367CD507ULL, 0x9159015A3070DD17ULL, 0x152FECD8F70E5939ULL,
      0x67332667FFC00B31ULL, 0x8EB44A8768581511ULL, 0xDB0C2E0D64F98FA7ULL, 0x47B5481DBEFA4FA4ULL};
  // StartFrom loads the SHA-384 initial words; the two variants differ only in these words and in
  // the length of the result.
  StartFrom(kIV);
}

void THashSHA2_512::Initialize() {
  static constexpr uint64_t kIV[8] = {
      0x6A09E667F3BCC908ULL, 0xBB67AE8584CAA73BULL, 0x3C6EF372FE94F82BULL, 0xA54FF53A5F1D36F1ULL,
      0x510E527FADE682D1ULL, 0x9B05688C2B3E6C1FULL, 0x1F83D9ABFB41BD6BULL, 0x5BE0CD19137E2179ULL};
  StartFrom(kIV);
}
