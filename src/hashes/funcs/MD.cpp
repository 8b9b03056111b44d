// MD2, MD4 and MD5.
#include <algorithm>
#include <cstring>

#include "hashes/funcs/HashInternals.h"

using namespace hash_funcs;

// TBlockHash gets the digest size and a 64-byte block; the state holds AStateWords words, all zero
// until Initialize sets them.
THashMDBase::THashMDBase(int32_t AStateWords, int32_t AHashSize)
    : TBlockHash(AHashSize, 64), FState(static_cast<size_t>(AStateWords), 0) {}

void THashMDBase::Initialize() {
  // Only the first four words are set here, so the state must hold at least four.
  FState[0] = 0x67452301;
  FState[1] = 0xEFCDAB89;
  FState[2] = 0x98BADCFE;
  FState[3] = 0x10325476;
  TBlockHash::Initialize();
}

void THashMDBase::Finish() {
  // FProcessedBytes is a byte count, which FeedPadding64 turns into bits. Below 56 buffered bytes
  // the padding and count fit in the current block; with 60 bytes it feeds 120 - 60 + 8 = 68
  // bytes, ending a second block.
  FeedPadding64(*this, FProcessedBytes, FBuffer.Position, 56, false);
}

THashBytes THashMDBase::GetResult() {
  // Each state word becomes four little-endian bytes, so the digest is four times the word count
  // long.
  THashBytes out(FState.size() * 4);
  for (size_t i = 0; i < FState.size(); ++i) StoreLE32(out.data() + 4 * i, FState[i]);
  return out;
}

namespace {

constexpr uint8_t kMD2S[256] = {
    41,  46,  67,  201, 162, 216, 124, 1,   61,  54,  84,  161, 236, 240, 6,   19,  98,  167, 5,
    243, 192, 199, 115, 140, 152, 147, 43,  217, 188, 76,  130, 202, 30,  155, 87,  60,  253, 212,
    224, 22,  103, 66,  111, 24,  138, 23,  229, 18,  190, 78,  196, 214, 218, 158, 222, 73,  160,
    251, 245, 142, 187, 47,  238, 122, 169, 104, 121, 145, 21,  178, 7,   63,  148, 194, 16,  137,
    11,  34,  95,  33,  128, 127, 93,  154, 90,  144, 50,  39,  53,  62,  204, 231, 191, 247, 151,
    3,   255, 25,  48,  179, 72,  165, 181, 209, 215, 94,  146, 42,  172, 86,  170, 198, 79,  184,
    56,  210, 150, 164, 125, 182, 118, 252, 107, 226, 156, 116, 4,   241, 69,  157, 112, 89,  100,
    113, 135, 32,  134, 91,  207, 101, 230, 45,  168, 2,   27,  96,  37,  173, 174, 176, 185, 246,
    28,  70,  97,  105, 52,  64,  126, 15,  85,  71,  163, 35,  221, 81,  175, 58,  195, 92,  249,
    206, 186, 197, 234, 38,  44,  83,  13,  110, 133, 40,  132, 9,   211, 223, 205, 244, 65,  129,
    77,  82,  106, 220, 55,  200, 108, 193, 171, 250, 36,  225, 123, 8,   12,  189, 177, 74,  120,
    136, 149, 139, 227, 99,  232, 109, 233, 203, 213, 254, 59,  0,   29,  57,  242, 239, 183, 14,
    102, 88,  208, 228, 166, 119, 114, 248, 235, 117, 75,  10,  49,  68,  80,  180, 143, 237, 31,
    26,  219, 153, 141, 51,  159, 17,  131, 20};

}  // namespace

void THashMD2::Initialize() {
  std::fill(FState.begin(), FState.end(), 0);
  std::fill(FChecksum.begin(), FChecksum.end(), 0);
  TBlockHash::Initialize();
}

void THashMD2::Finish() {
  // With an empty buffer k is 16 and a whole block of bytes of value 16 is fed; with 13 bytes
  // buffered, three bytes of value 3.
  const int32_t k = 16 - FBuffer.Position;
  uint8_t pad[16];
  std::memset(pad, k, sizeof pad);
  TransformBytes(pad, static_cast<size_t>(k));
  const THashBytes checksum = FChecksum;  // the block itself changes the checksum
  // The checksum goes in as one more block after the padding, so it covers the padded message.
  TransformBytes(checksum.data(), checksum.size());
}

void THashMD2::TransformBlock(const uint8_t* AData) {
  // x holds the old state, the block, and their XOR, 16 bytes each.
  uint8_t x[48];
  for (int j = 0; j < 16; ++j) {
    x[j] = FState[j];
    x[16 + j] = AData[j];
    x[32 + j] = static_cast<uint8_t>(FState[j] ^ AData[j]);
  }
  uint8_t t = 0;
  // Eighteen passes over all 48 bytes; t chains from each substituted byte to the next lookup and,
  // between passes, gains the pass number modulo 256.
  for (int i = 0; i < 18; ++i) {
    for (int k = 0; k < 48; ++k) t = x[k] ^= kMD2S[t];
    t = static_cast<uint8_t>(t + i);
  }
  // Only the first 16 bytes become the new state; the other 32 are discarded.
  std::memcpy(FState.data(), x, 16);
  // The checksum chain starts from its own last byte, so it carries over from the previous block,
  // and each updated byte selects the next lookup.
  uint8_t l = FChecksum[15];
  for (int j = 0; j < 16; ++j) l = FChecksum[j] ^= kMD2S[AData[j] ^ l];
}

// MD4

namespace {

// Runs count consecutive 64-byte blocks from p through the four words at s; a zero count leaves s
// unchanged.
void MD4Blocks(uint32_t* s, const uint8_t* p, size_t count) {
  for (; count > 0; --count, p += 64) {
    uint32_t X[16];
    for (int i = 0; i < 16; ++i) X[i] = LoadLE32(p + 4 * i);
    uint32_t a = s[0], b = s[1], c = s[2], d = s[3];
// Each macro adds the round function, message word k and, in rounds two and three, a constant to
// a, then rotates left by r.
#define R1(a, b, c, d, k, r) a = Rol32(a + F1(b, c, d) + X[k], r)
#define R2(a, b, c, d, k, r) a = Rol32(a + G4(b, c, d) + X[k] + 0x5A827999u, r)
#define R3(a, b, c, d, k, r) a = Rol32(a + H3(b, c, d) + X[k] + 0x6ED9EBA1u, r)
    // Round one reads the words in order 0 to 15, four per iteration.
    for (int i = 0; i < 16; i += 4) {
      R1(a, b, c, d, i, 3);
      R1(d, a, b, c, i + 1, 7);
      R1(c, d, a, b, i + 2, 11);
      R1(b, c, d, a, i + 3, 19);
    }
    // Round two reads by columns: i, i + 4, i + 8, i + 12 for i from 0 to 3.
    for (int i = 0; i < 4; ++i) {
      R2(a, b, c, d, i, 3);
      R2(d, a, b, c, i + 4, 5);
      R2(c, d, a, b, i + 8, 9);
      R2(b, c, d, a, i + 12, 13);
    }
    // Visiting i as 0, 2, 1, 3 gives the word order 0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11,
    // 7, 15.
    static constexpr int kOrder3[4] = {0, 2, 1, 3};
    for (int i : kOrder3) {
      R3(a, b, c, d, i, 3);
      R3(d, a, b, c, i + 8, 9);
      R3(c, d, a, b, i + 4, 11);
      R3(b, c, d, a, i + 12, 15);
    }
#undef R1
#undef R2
#undef R3
    // Adding the block's registers into s gives the next block its starting state.
    AddInto(s, a, b, c, d);
  }
}

}  // namespace

void THashMD4::TransformBlock(const uint8_t* AData) {
  MD4Blocks(FState.data(), AData, 1);
}
void THashMD4::TransformBlocks(const uint8_t* AData, size_t ACount) {
  MD4Blocks(FState.data(), AData, ACount);
}

// MD5

namespace {

constexpr uint32_t kMD5T[64] = {
    0xD76AA478u, 0xE8C7B756u, 0x242070DBu, 0xC1BDCEEEu, 0xF57C0FAFu, 0x4787C62Au, 0xA8304613u,
    0xFD469501u, 0x698098D8u, 0x8B44F7AFu, 0xFFFF5BB1u, 0x895CD7BEu, 0x6B901122u, 0xFD987193u,
    0xA679438Eu, 0x49B40821u, 0xF61E2562u, 0xC040B340u, 0x265E5A51u, 0xE9B6C7AAu, 0xD62F105Du,
    0x02441453u, 0xD8A1E681u, 0xE7D3FBC8u, 0x21E1CDE6u, 0xC33707D6u, 0xF4D50D87u, 0x455A14EDu,
    0xA9E3E905u, 0xFCEFA3F8u, 0x676F02D9u, 0x8D2A4C8Au, 0xFFFA3942u, 0x8771F681u, 0x6D9D6122u,
    0xFDE5380Cu, 0xA4BEEA44u, 0x4BDECFA9u, 0xF6BB4B60u, 0xBEBFBC70u, 0x289B7EC6u, 0xEAA127FAu,
    0xD4EF3085u, 0x04881D05u, 0xD9D4D039u, 0xE6DB99E5u, 0x1FA27CF8u, 0xC4AC5665u, 0xF4292244u,
    0x432AFF97u, 0xAB9423A7u, 0xFC93A039u, 0x655B59C3u, 0x8F0CCC92u, 0xFFEFF47Du, 0x85845DD1u,
    0x6FA87E4Fu, 0xFE2CE6E0u, 0xA3014314u, 0x4E0811A1u, 0xF7537E82u, 0xBD3AF235u, 0x2AD7D2BBu,
    0xEB86D391u};

// The state stays in the frame while the blocks run, as in RIPEMD-160. G adds
// its disjoint halves, so c & ~d joins the sum before b is known.
void MD5Blocks(uint32_t* AState, const uint8_t* p, size_t count) {
  uint32_t s[4];
  std::memcpy(s, AState, sizeof s);
  for (; count > 0; --count, p += 64) {
    const TBlockWordsLE X{p};
    uint32_t a = s[0], b = s[1], c = s[2], d = s[3];
// STEP sets a to b + rotl(a + X[k] + kMD5T[i] + f, r); each following step passes the roles
// shifted so the new value serves as its b.
#define STEP(f, a, b, c, d, k, i, r) a = b + Rol32(a + X[k] + kMD5T[i] + f, r)
#define FF(a, b, c, d, k, i, r) STEP((d ^ (b & (c ^ d))), a, b, c, d, k, i, r)
#define GG(a, b, c, d, k, i, r) STEP((c & ~d) + (b & d), a, b, c, d, k, i, r)
#define HH(a, b, c, d, k, i, r) STEP((b ^ c ^ d), a, b, c, d, k, i, r)
#define II(a, b, c, d, k, i, r) STEP((c ^ (b | ~d)), a, b, c, d, k, i, r)
    FF(a, b, c, d, 0, 0, 7);
    FF(d, a, b, c, 1, 1, 12);
    FF(c, d, a, b, 2, 2, 17);
    FF(b, c, d, a, 3, 3, 22);
    FF(a, b, c, d, 4, 4, 7);
    FF(d, a, b, c, 5, 5, 12);
    FF(c, d, a, b, 6, 6, 17);
    FF(b, c, d, a, 7, 7, 22);
    FF(a, b, c, d, 8, 8, 7);
    FF(d, a, b, c, 9, 9, 12);
    FF(c, d, a, b, 10, 10, 17);
    FF(b, c, d, a, 11, 11, 22);
    FF(a, b, c, d, 12, 12, 7);
    FF(d, a, b, c, 13, 13, 12);
    FF(c, d, a, b, 14, 14, 17);
    FF(b, c, d, a, 15, 15, 22);
    // Round two reads word (1 + 5i) mod 16 at step i, e.g. step 17 reads 86 mod 16 = 6.
    GG(a, b, c, d, 1, 16, 5);
    GG(d, a, b, c, 6, 17, 9);
    GG(c, d, a, b, 11, 18, 14);
    GG(b, c, d, a, 0, 19, 20);
    GG(a, b, c, d, 5, 20, 5);
    GG(d, a, b, c, 10, 21, 9);
    GG(c, d, a, b, 15, 22, 14);
    GG(b, c, d, a, 4, 23, 20);
    GG(a, b, c, d, 9, 24, 5);
    GG(d, a, b, c, 14, 25, 9);
    GG(c, d, a, b, 3, 26, 14);
    GG(b, c, d, a, 8, 27, 20);
    GG(a, b, c, d, 13, 28, 5);
    GG(d, a, b, c, 2, 29, 9);
    GG(c, d, a, b, 7, 30, 14);
    GG(b, c, d, a, 12, 31, 20);
    // Round three reads word (5 + 3i) mod 16 at step i.
    HH(a, b, c, d, 5, 32, 4);
    HH(d, a, b, c, 8, 33, 11);
    HH(c, d, a, b, 11, 34, 16);
    HH(b, c, d, a, 14, 35, 23);
    HH(a, b, c, d, 1, 36, 4);
    HH(d, a, b, c, 4, 37, 11);
    HH(c, d, a, b, 7, 38, 16);
    HH(b, c, d, a, 10, 39, 23);
    HH(a, b, c, d, 13, 40, 4);
    HH(d, a, b, c, 0, 41, 11);
    HH(c, d, a, b, 3, 42, 16);
    HH(b, c, d, a, 6, 43, 23);
    HH(a, b, c, d, 9, 44, 4);
    HH(d, a, b, c, 12, 45, 11);
    HH(c, d, a, b, 15, 46, 16);
    HH(b, c, d, a, 2, 47, 23);
    // Round four reads word 7i mod 16 at step i, starting from word 0.
    II(a, b, c, d, 0, 48, 6);
    II(d, a, b, c, 7, 49, 10);
    II(c, d, a, b, 14, 50, 15);
    II(b, c, d, a, 5, 51, 21);
    II(a, b, c, d, 12, 52, 6);
    II(d, a, b, c, 3, 53, 10);
    II(c, d, a, b, 10, 54, 15);
    II(b, c, d, a, 1, 55, 21);
    II(a, b, c, d, 8, 56, 6);
    II(d, a, b, c, 15, 57, 10);
    II(c, d, a, b, 6, 58, 15);
    II(b, c, d, a, 13, 59, 21);
    II(a, b, c, d, 4, 60, 6);
    II(d, a, b, c, 11, 61, 10);
    II(c, d, a, b, 2, 62, 15);
    II(b, c, d, a, 9, 63, 21);
#undef STEP
#undef FF
#undef GG
#undef HH
#undef II
    AddInto(s, a, b, c, d);
  }
  // The member state is written once, after all blocks.
  std::memcpy(AState, s, sizeof s);
}

}  // namespace

void THashMD5::TransformBlock(const uint8_t* AData) {
  MD5Blocks(FState.data(), AData, 1);
}
void THashMD5::TransformBlocks(const uint8_t* AData, size_t ACount) {
  MD5Blocks(FState.data(), AData, ACount);
}
