// SHA-0 and SHA-1; SHA-1 also with the processor's SHA instructions.
#include "hashes/funcs/HashInternals.h"

using namespace hash_funcs;

void THashSHA0::Initialize() {
  FState[0] = 0x67452301;
  FState[1] = 0xEFCDAB89;
  FState[2] = 0x98BADCFE;
  FState[3] = 0x10325476;
  FState[4] = 0xC3D2E1F0;
  TBlockHash::Initialize();
}

void THashSHA0::Finish() {
  FeedPadding64(*this, FProcessedBytes, FBuffer.Position, 56, true);
}

// Writes the five state words big-endian, making a 20-byte digest: FState[0] = 0x67452301 becomes
// bytes 67 45 23 01.
THashBytes THashSHA0::GetResult() {
  THashBytes out(20);
  for (int i = 0; i < 5; ++i) StoreBE32(out.data() + 4 * i, FState[i]);
  return out;
}

// SHA-0 schedule: words 16 to 79 from the 16 loaded ones, with no rotation. W must hold 80 words
// and have its first 16 filled.
void THashSHA0::Expand(uint32_t* W) {
  for (int i = 16; i < 80; ++i) W[i] = W[i - 3] ^ W[i - 8] ^ W[i - 14] ^ W[i - 16];
}

// SHA-1 differs from SHA-0 only by this one-bit left rotation of each new schedule word.
void THashSHA1::Expand(uint32_t* W) {
  for (int i = 16; i < 80; ++i) W[i] = Rol32(W[i - 3] ^ W[i - 8] ^ W[i - 14] ^ W[i - 16], 1);
}

// Loads the block as 16 big-endian words, expands them to 80, runs four groups of 20 steps, then
// adds the result into the state.
void THashSHA0::TransformBlock(const uint8_t* AData) {
  uint32_t W[80];
  for (int i = 0; i < 16; ++i) W[i] = LoadBE32(AData + 4 * i);
  Expand(W);
  uint32_t a = FState[0], b = FState[1], c = FState[2], d = FState[3], e = FState[4];
  // The lambda computes the new a and shifts the others down one place; c takes b rotated by 30,
  // as the SHA-1 step requires.
  auto step = [&](uint32_t f, uint32_t k, uint32_t w) {
    const uint32_t t = Rol32(a, 5) + f + e + k + w;
    e = d;
    d = c;
    c = Rol32(b, 30);
    b = a;
    a = t;
  };
  // Choose written as d ^ (b & (c ^ d)); this picks c where b is set and d elsewhere, with one
  // operation fewer than the or-of-ands form.
  for (int i = 0; i < 20; ++i) step(d ^ (b & (c ^ d)), 0x5A827999u, W[i]);
  for (int i = 20; i < 40; ++i) step(b ^ c ^ d, 0x6ED9EBA1u, W[i]);
  // Majority: a bit is set where at least two of b, c and d are set.
  for (int i = 40; i < 60; ++i) step((b & c) | (d & (b | c)), 0x8F1BBCDCu, W[i]);
  for (int i = 60; i < 80; ++i) step(b ^ c ^ d, 0xCA62C1D6u, W[i]);
  AddInto(FState.data(), a, b, c, d, e);
}

#ifdef KELM_HASH_X86
namespace {

// The whole block loop runs in SHA instructions. The shuffle 0x1B reverses the four lanes so a
// lands in the top lane where sha1rnds4 reads it, and e sits alone in lane 3 of e0.
__attribute__((target("sha,sse4.1,ssse3"))) void SHA1BlocksNI(uint32_t* state, const uint8_t* p,
                                                              size_t count) {
  // A byte shuffle applied to each 16-byte load so its four big-endian message words sit in the
  // lanes the SHA instructions read.
  const __m128i mask = _mm_set_epi64x(0x0001020304050607LL, 0x08090A0B0C0D0E0FLL);
  __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
  __m128i e0 = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);
  for (; count > 0; --count, p += 64) {
    // Saved for the feed-forward once the block's 80 rounds are done.
    const __m128i abcdSave = abcd, eSave = e0;
    __m128i w[4];
    for (int i = 0; i < 4; ++i)
      w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i)), mask);
    // prev is abcd from before the latest four rounds; sha1nexte derives the next group's e from
    // its a.
    __m128i prev = abcd;
    // Rounds 0-3.
    abcd = _mm_sha1rnds4_epu32(abcd, _mm_add_epi32(e0, w[0]), 0);
// Group g runs rounds 4g to 4g+3. w is a ring of four vectors holding the last 16 schedule words;
// from g = 4 on, msg1, the xor and msg2 overwrite the oldest vector with the next four words. f
// selects the round function and constant: 0 for rounds 0–19, 1 for 20–39, and so on, five groups
// each.
#define SHA1_GROUP(g, f)                                                              \
  {                                                                                   \
    __m128i& cur = w[(g)&3];                                                          \
    if ((g) >= 4)                                                                     \
      cur = _mm_sha1msg2_epu32(                                                       \
          _mm_xor_si128(_mm_sha1msg1_epu32(cur, w[((g) + 1) & 3]), w[((g) + 2) & 3]), \
          w[((g) + 3) & 3]);                                                          \
    const __m128i e = _mm_sha1nexte_epu32(prev, cur);                                 \
    prev = abcd;                                                                      \
    abcd = _mm_sha1rnds4_epu32(abcd, e, f);                                           \
  }
    SHA1_GROUP(1, 0)
    SHA1_GROUP(2, 0)
    SHA1_GROUP(3, 0)
    SHA1_GROUP(4, 0)
    SHA1_GROUP(5, 1)
    SHA1_GROUP(6, 1)
    SHA1_GROUP(7, 1)
    SHA1_GROUP(8, 1)
    SHA1_GROUP(9, 1)
    SHA1_GROUP(10, 2)
    SHA1_GROUP(11, 2)
    SHA1_GROUP(12, 2)
    SHA1_GROUP(13, 2)
    SHA1_GROUP(14, 2)
    SHA1_GROUP(15, 3)
    SHA1_GROUP(16, 3)
    SHA1_GROUP(17, 3)
    SHA1_GROUP(18, 3)
    SHA1_GROUP(19, 3)
#undef SHA1_GROUP
    e0 = _mm_sha1nexte_epu32(prev, eSave);
    // Feed-forward of a to d. The e feed-forward was folded into the sha1nexte just above by
    // passing it the saved e.
    abcd = _mm_add_epi32(abcd, abcdSave);
  }
  // Undoes the lane reversal so state[0..3] hold a to d again; e is then taken from lane 3.
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
  state[4] = static_cast<uint32_t>(_mm_extract_epi32(e0, 3));
}

}  // namespace
#endif

namespace {

// SHA-1 without the instructions: the five registers renamed instead of moved
// and the schedule (W[t-3] ^ W[t-8] ^ W[t-14] ^ W[t-16], rotated) in a ring.
void SHA1Block(uint32_t* s, const uint8_t* p) {
  // W is a ring of 16: schedule word t overwrites word t-16 in slot t & 15.
  uint32_t W[16];
  for (int i = 0; i < 16; ++i) W[i] = LoadBE32(p + 4 * i);
  uint32_t a = s[0], b = s[1], c = s[2], d = s[3], e = s[4];
// Slots (t+13), (t+8) and (t+2) & 15 hold words t-3, t-8 and t-14, and x still holds t-16. For t =
// 16 these are slots 13, 8, 2 and 0. Each round adds into e and rotates b; the caller shifts the
// register roles.
#define KELM_SHA1_ROUND(a, b, c, d, e, F, K, j)                                                 \
  {                                                                                             \
    uint32_t w;                                                                                 \
    if (i + (j) < 16) {                                                                         \
      w = W[(i + (j)) & 15];                                                                    \
    } else {                                                                                    \
      uint32_t& x = W[(i + (j)) & 15];                                                          \
      x = Rol32(W[(i + (j) + 13) & 15] ^ W[(i + (j) + 8) & 15] ^ W[(i + (j) + 2) & 15] ^ x, 1); \
      w = x;                                                                                    \
    }                                                                                           \
    e += Rol32(a, 5) + (F) + (K) + w;                                                           \
    b = Rol32(b, 30);                                                                           \
  }
// Five rounds rotate the roles through all five registers, so the names line up again afterwards;
// this is why the loops step by five.
#define KELM_SHA1_FIVE(F0, F1, F2, F3, F4, K) \
  KELM_SHA1_ROUND(a, b, c, d, e, F0, K, 0)    \
  KELM_SHA1_ROUND(e, a, b, c, d, F1, K, 1)    \
  KELM_SHA1_ROUND(d, e, a, b, c, F2, K, 2)    \
  KELM_SHA1_ROUND(c, d, e, a, b, F3, K, 3)    \
  KELM_SHA1_ROUND(b, c, d, e, a, F4, K, 4)
#define CH(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define PAR(x, y, z) ((x) ^ (y) ^ (z))
#define MAJ(x, y, z) (((x) & (y)) | ((z) & ((x) | (y))))
#pragma GCC unroll 4
  // Each loop covers 20 rounds in four passes of five, one loop per round function and constant.
  for (int i = 0; i < 20; i += 5) {
    KELM_SHA1_FIVE(CH(b, c, d), CH(a, b, c), CH(e, a, b), CH(d, e, a), CH(c, d, e), 0x5A827999u)
  }
#pragma GCC unroll 4
  for (int i = 20; i < 40; i += 5) {
    KELM_SHA1_FIVE(PAR(b, c, d), PAR(a, b, c), PAR(e, a, b), PAR(d, e, a), PAR(c, d, e),
                   0x6ED9EBA1u)
  }
#pragma GCC unroll 4
  for (int i = 40; i < 60; i += 5) {
    KELM_SHA1_FIVE(MAJ(b, c, d), MAJ(a, b, c), MAJ(e, a, b), MAJ(d, e, a), MAJ(c, d, e),
                   0x8F1BBCDCu)
  }
#pragma GCC unroll 4
  for (int i = 60; i < 80; i += 5) {
    KELM_SHA1_FIVE(PAR(b, c, d), PAR(a, b, c), PAR(e, a, b), PAR(d, e, a), PAR(c, d, e),
                   0xCA62C1D6u)
  }
#undef CH
#undef PAR
#undef MAJ
#undef KELM_SHA1_FIVE
#undef KELM_SHA1_ROUND
  // Adds the working registers into the state.
  AddInto(s, a, b, c, d, e);
}

}  // namespace

void THashSHA1::TransformBlock(const uint8_t* AData) {
  TransformBlocks(AData, 1);
}

// Chooses the path on every call; without SHA instructions it hashes one 64-byte block at a time.
void THashSHA1::TransformBlocks(const uint8_t* AData, size_t ACount) {
#ifdef KELM_HASH_X86
  if (UseSha()) {
    SHA1BlocksNI(FState.data(), AData, ACount);
    return;
  }
#endif
  for (; ACount > 0; --ACount, AData += 64) SHA1Block(FState.data(), AData);
}
