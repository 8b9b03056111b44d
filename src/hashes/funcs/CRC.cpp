// CRC: the parametrised CRC of any width from 3 to 64 bits, and PKZIP's CRC-32
// with its carry-less multiply path.
#include <algorithm>
#include <stdexcept>

#include "hashes/funcs/HashInternals.h"

using namespace hash_funcs;

namespace {

uint64_t Reflect(uint64_t AValue, int32_t ABits) {
  uint64_t r = 0;
  for (int32_t i = 0; i < ABits; ++i) {
    r = (r << 1) | (AValue & 1);
    AValue >>= 1;
  }
  return r;
}

}  // namespace

int32_t THashCRC::SizeForWidth(int32_t AWidth) {
  if (AWidth < 3 || AWidth > 64) throw std::invalid_argument("CRC width outside 3 to 64");
  if (AWidth < 8) return 1;
  if (AWidth <= 16) return 2;
  if (AWidth <= 39) return 4;
  return 8;
}

THashCRC::THashCRC(int32_t AWidth, uint64_t APolynomial, uint64_t AInitial, bool AReflectIn,
                   bool AReflectOut, uint64_t AXorOut, uint64_t ACheck, bool AReverseResult)
    : THashBase(SizeForWidth(AWidth), 1),
      FWidth(AWidth),
      FPolynomial(APolynomial),
      FInitial(AInitial),
      FXorOut(AXorOut),
      FCheck(ACheck),
      FReflectIn(AReflectIn),
      FReflectOut(AReflectOut),
      FReverseResult(AReverseResult) {}

void THashCRC::SetWidth(int32_t AValue) {
  SetHashSize(SizeForWidth(AValue));
  FWidth = AValue;
  FTableBuilt = false;
}

void THashCRC::SetPolynomial(uint64_t AValue) {
  FPolynomial = AValue;
  FTableBuilt = false;
}

void THashCRC::SetReflectIn(bool AValue) {
  FReflectIn = AValue;
  FTableBuilt = false;
}

void THashCRC::BuildTable() {
  FTable.assign(256, 0);
  for (uint64_t i = 0; i < 256; ++i) {
    uint64_t v = FReflectIn ? Reflect(i, 8) : i;
    v <<= FWidth - 8;
    for (int k = 0; k < 8; ++k) {
      const bool top = (v & FTopBit) != 0;
      v <<= 1;
      if (top) v ^= FPolynomial;
    }
    if (FReflectIn) v = Reflect(v, FWidth);
    FTable[i] = v & FWidthMask;
  }
  // Eight bytes per step: row j holds a byte followed by j zero bytes. Without
  // reflection the register is kept at the top of 64 bits.
  FSlices.assign(8 * 256, 0);
  const int up = 64 - FWidth;
  for (int i = 0; i < 256; ++i) FSlices[i] = FReflectIn ? FTable[i] : FTable[i] << up;
  for (int j = 1; j < 8; ++j)
    for (int i = 0; i < 256; ++i) {
      const uint64_t prev = FSlices[256 * (j - 1) + i];
      FSlices[256 * j + i] =
          FReflectIn ? (prev >> 8) ^ FSlices[prev & 0xFF] : (prev << 8) ^ FSlices[prev >> 56];
    }
  FTableBuilt = true;
}

void THashCRC::Prepare() {
  // Feeding works with what is prepared here, so that a setter called
  // between Initialize and the next one cannot pair a width with a table
  // that was never built for it.
  FRunWidth = FWidth;
  FRunReflectIn = FReflectIn;
  FRunPolynomial = FPolynomial;
  FWidthMask = ((uint64_t{1} << (FWidth - 1)) - 1) << 1 | 1;
  FTopBit = uint64_t{1} << (FWidth - 1);
  if (FWidth >= 8 && !FTableBuilt) BuildTable();
}

void THashCRC::Initialize() {
  Prepare();
  FRegister = FInitial;
  if (FWidth >= 8 && FReflectIn) FRegister = Reflect(FRegister, FWidth);
}

void THashCRC::TransformBytes(const uint8_t* AData, size_t ALength) {
  if (FWidthMask == 0) Prepare();  // fed before any Initialize: from a zero register
  uint64_t r = FRegister;
  if (FRunWidth < 8) {
    for (size_t i = 0; i < ALength; ++i) {
      const uint8_t b = FRunReflectIn ? static_cast<uint8_t>(Reflect(AData[i], 8)) : AData[i];
      for (int bit = 7; bit >= 0; --bit) {
        uint64_t t = r & FTopBit;
        r <<= 1;
        if ((b >> bit) & 1) t ^= FTopBit;
        if (t) r ^= FRunPolynomial;
      }
    }
  } else if (FRunReflectIn) {
    const uint64_t* T = FSlices.data();
    for (; ALength >= 8; ALength -= 8, AData += 8) {
      r ^= LoadLE64(AData);
      r = T[7 * 256 + (r & 0xFF)] ^ T[6 * 256 + ((r >> 8) & 0xFF)] ^
          T[5 * 256 + ((r >> 16) & 0xFF)] ^ T[4 * 256 + ((r >> 24) & 0xFF)] ^
          T[3 * 256 + ((r >> 32) & 0xFF)] ^ T[2 * 256 + ((r >> 40) & 0xFF)] ^
          T[256 + ((r >> 48) & 0xFF)] ^ T[r >> 56];
    }
    for (size_t i = 0; i < ALength; ++i) r = (r >> 8) ^ FTable[(r ^ AData[i]) & 0xFF];
  } else {
    const uint64_t* T = FSlices.data();
    const int up = 64 - FRunWidth;
    if (ALength >= 8) {
      uint64_t top = r << up;  // bits above the width fall out
      for (; ALength >= 8; ALength -= 8, AData += 8) {
        top ^= LoadBE64(AData);
        top = T[7 * 256 + (top >> 56)] ^ T[6 * 256 + ((top >> 48) & 0xFF)] ^
              T[5 * 256 + ((top >> 40) & 0xFF)] ^ T[4 * 256 + ((top >> 32) & 0xFF)] ^
              T[3 * 256 + ((top >> 24) & 0xFF)] ^ T[2 * 256 + ((top >> 16) & 0xFF)] ^
              T[256 + ((top >> 8) & 0xFF)] ^ T[top & 0xFF];
      }
      r = top >> up;
    }
    const int shift = FRunWidth - 8;
    for (size_t i = 0; i < ALength; ++i) r = (r << 8) ^ FTable[((r >> shift) ^ AData[i]) & 0xFF];
  }
  FRegister = r;
}

IHashResult THashCRC::TransformFinal() {
  uint64_t r = FRegister;
  // Nothing prepared yet: the register and mask are zero, the result as wide as set.
  const int32_t width = FWidthMask != 0 ? FRunWidth : FWidth;
  const bool reflect = width < 8 ? FReflectOut : FRunReflectIn != FReflectOut;
  if (reflect) r = Reflect(r, width);
  r = (r ^ FXorOut) & FWidthMask;
  const int32_t size = SizeForWidth(width);
  THashBytes bytes(static_cast<size_t>(size));
  for (int32_t i = 0; i < size; ++i) bytes[size - 1 - i] = static_cast<uint8_t>(r >> (8 * i));
  if (FReverseResult) std::reverse(bytes.begin(), bytes.end());
  Initialize();
  return MakeResult(std::move(bytes));
}

THashCRC32_BZIP2_REVERSED::THashCRC32_BZIP2_REVERSED()
    : THashCRC(32, 0x04C11DB7, 0xFFFFFFFF, false, false, 0xFFFFFFFF, 0xFC891918, true) {}

// ==== CRC-32 of PKZIP ====

namespace {

constexpr uint32_t kCrc32Poly = 0xEDB88320u;

struct TCrc32Tables {
  uint32_t T[16][256];
};

constexpr TCrc32Tables MakeCrc32Tables() {
  TCrc32Tables t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int j = 0; j < 16; ++j) {
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ ((c & 1) ? kCrc32Poly : 0);
      t.T[j][i] = c;
    }
  }
  return t;
}

constexpr TCrc32Tables kCrc32 = MakeCrc32Tables();

// c is the inverted register.
uint32_t Crc32Portable(uint32_t c, const uint8_t* p, size_t n) {
  const auto& T = kCrc32.T;
  while (n >= 16) {
    const uint32_t w = c ^ LoadLE32(p);
    c = T[15][w & 0xFF] ^ T[14][(w >> 8) & 0xFF] ^ T[13][(w >> 16) & 0xFF] ^ T[12][w >> 24] ^
        T[11][p[4]] ^ T[10][p[5]] ^ T[9][p[6]] ^ T[8][p[7]] ^ T[7][p[8]] ^ T[6][p[9]] ^
        T[5][p[10]] ^ T[4][p[11]] ^ T[3][p[12]] ^ T[2][p[13]] ^ T[1][p[14]] ^ T[0][p[15]];
    p += 16;
    n -= 16;
  }
  while (n-- > 0) c = (c >> 8) ^ T[0][(c ^ *p++) & 0xFF];
  return c;
}

#ifdef KELM_HASH_X86

// x^n modulo the CRC-32 polynomial, as a 64-bit lane of bit-reversed
// coefficients (bit 63 - d holds x^d), the form the carry-less multiply folds with.
constexpr uint64_t Crc32FoldConstant(int n) {
  uint64_t r = 1;
  for (int i = 0; i < n; ++i) {
    r <<= 1;
    if (r & (uint64_t{1} << 32)) r ^= 0x104C11DB7ull;
  }
  uint64_t lane = 0;
  for (int d = 0; d < 32; ++d)
    if ((r >> d) & 1) lane |= uint64_t{1} << (63 - d);
  return lane;
}

// A 128-bit chunk followed by D more bits is worth low * x^(64 + D) + high * x^D;
// the multiply adds one factor x, hence the exponents one lower.
constexpr uint64_t kFold512Lo = Crc32FoldConstant(512 + 63), kFold512Hi = Crc32FoldConstant(511);
constexpr uint64_t kFold128Lo = Crc32FoldConstant(128 + 63), kFold128Hi = Crc32FoldConstant(127);

__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i x, __m128i k) {
  return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11));
}

// Needs n >= 64; returns the inverted register.
__attribute__((target("pclmul,sse4.1"))) uint32_t Crc32Clmul(uint32_t c, const uint8_t* p,
                                                             size_t n) {
  const __m128i k512 =
      _mm_set_epi64x(static_cast<long long>(kFold512Hi), static_cast<long long>(kFold512Lo));
  const __m128i k128 =
      _mm_set_epi64x(static_cast<long long>(kFold128Hi), static_cast<long long>(kFold128Lo));
  auto load = [](const uint8_t* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };
  __m128i x0 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(c)));
  __m128i x1 = load(p + 16), x2 = load(p + 32), x3 = load(p + 48);
  p += 64;
  n -= 64;
  while (n >= 64) {
    x0 = _mm_xor_si128(Fold(x0, k512), load(p));
    x1 = _mm_xor_si128(Fold(x1, k512), load(p + 16));
    x2 = _mm_xor_si128(Fold(x2, k512), load(p + 32));
    x3 = _mm_xor_si128(Fold(x3, k512), load(p + 48));
    p += 64;
    n -= 64;
  }
  x1 = _mm_xor_si128(Fold(x0, k128), x1);
  x2 = _mm_xor_si128(Fold(x1, k128), x2);
  x3 = _mm_xor_si128(Fold(x2, k128), x3);
  while (n >= 16) {
    x3 = _mm_xor_si128(Fold(x3, k128), load(p));
    p += 16;
    n -= 16;
  }
  // The folded chunk stands for everything before it; the table finishes the work.
  alignas(16) uint8_t rest[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(rest), x3);
  return Crc32Portable(Crc32Portable(0, rest, 16), p, n);
}

#endif

}  // namespace

IHashResult THashCRC32Fast::TransformFinal() {
  auto r = MakeResult(THashResult::FromUInt32(FRegister));
  Initialize();
  return r;
}

void THashCRC32_PKZIP::TransformBytes(const uint8_t* AData, size_t ALength) {
  uint32_t c = ~FRegister;
#ifdef KELM_HASH_X86
  if (ALength >= 64 && UseClmul()) {
    FRegister = ~Crc32Clmul(c, AData, ALength);
    return;
  }
#endif
  FRegister = ~Crc32Portable(c, AData, ALength);
}

IHashResult THashCRC32_PKZIP_REVERSED::TransformFinal() {
  auto r = MakeResult(THashResult::FromUInt32(Swap32(FRegister)));
  Initialize();
  return r;
}
