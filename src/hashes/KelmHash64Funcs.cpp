#include "hashes/KelmHash64Funcs.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <type_traits>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/KelmTextFiles.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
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
#endif

namespace {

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
constexpr bool kLittle = std::endian::native == std::endian::little;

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

IHashResult MakeResult(THashBytes ABytes) {
  return std::make_shared<const THashResult>(std::move(ABytes));
}
IHashResult MakeResult(THashResult AResult) {
  return std::make_shared<const THashResult>(std::move(AResult));
}

// ==== Processor features ====

std::atomic<THashInstructions> gInstructions{THashInstructions::Avx512};

struct TCpuFeatures {
  bool Sha = false;
  bool Clmul = false;
  bool Bmi = false;  // BMI1 and BMI2
  // AVX-512 F, VL, BW and VBMI, GFNI and BMI, with the system saving the
  // registers on a task switch.
  bool Avx512 = false;
};

#ifdef KELM_HASH_X86
// What the functions of the AVX-512 family are compiled for.
#define KELM_HASH_AVX512 "avx2,avx512f,avx512vl,avx512bw,avx512vbmi,gfni,bmi,bmi2"

// XCR0 must show the SSE, AVX, mask and both upper ZMM states enabled.
bool SystemSavesAvx512() {
  unsigned a, b, c, d;
  if (!__get_cpuid(1, &a, &b, &c, &d) || !((c >> 27) & 1)) return false;  // OSXSAVE
  uint32_t lo, hi;
  __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  return (lo & 0xE6) == 0xE6;
}
#endif

const TCpuFeatures& CpuFeatures() {
  static const TCpuFeatures features = [] {
    TCpuFeatures f;
#ifdef KELM_HASH_X86
    unsigned a, b, c, d;
    bool ssse3 = false, sse41 = false;
    if (__get_cpuid(1, &a, &b, &c, &d)) {
      f.Clmul = (c >> 1) & 1;
      ssse3 = (c >> 9) & 1;
      sse41 = (c >> 19) & 1;
    }
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d)) {
      f.Sha = ((b >> 29) & 1) && ssse3 && sse41;
      f.Bmi = ((b >> 3) & 1) && ((b >> 8) & 1);
      const bool avx512 = ((b >> 5) & 1) && ((b >> 16) & 1) && ((b >> 30) & 1) && ((b >> 31) & 1) &&
                          ((c >> 1) & 1) && ((c >> 8) & 1);
      f.Avx512 = f.Bmi && avx512 && SystemSavesAvx512();
    }
    f.Clmul = f.Clmul && sse41;
#endif
    return f;
  }();
  return features;
}

bool Allowed(THashInstructions AFamily) {
  return gInstructions.load(std::memory_order_relaxed) >= AFamily;
}
bool UseBmi() {
  return Allowed(THashInstructions::ShaClmulBmi) && CpuFeatures().Bmi;
}
bool UseSha() {
  return Allowed(THashInstructions::ShaClmulBmi) && CpuFeatures().Sha;
}
bool UseClmul() {
  return Allowed(THashInstructions::ShaClmulBmi) && CpuFeatures().Clmul;
}
bool UseAvx512() {
  return Allowed(THashInstructions::Avx512) && CpuFeatures().Avx512;
}

}  // namespace

void SetHashInstructions(THashInstructions ALimit) {
  gInstructions.store(ALimit);
}
void SetHashAcceleration(bool AEnabled) {
  SetHashInstructions(AEnabled ? THashInstructions::Avx512 : THashInstructions::Portable);
}
bool HashAccelerationActive() {
  return UseSha() || UseClmul();
}
bool HashInstructionsOffered(THashInstructions AFamily) {
  const TCpuFeatures& f = CpuFeatures();
  switch (AFamily) {
    case THashInstructions::Portable:
      return true;
    case THashInstructions::ShaClmulBmi:
      return f.Sha || f.Clmul || f.Bmi;
    case THashInstructions::Avx512:
      return f.Avx512;
  }
  return false;
}

// ==== Results ====

THashResult THashResult::FromUInt8(uint8_t AValue) {
  return THashResult(THashBytes{AValue});
}

THashResult THashResult::FromUInt16(uint16_t AValue) {
  return THashResult(THashBytes{static_cast<uint8_t>(AValue >> 8), static_cast<uint8_t>(AValue)});
}

THashResult THashResult::FromUInt32(uint32_t AValue) {
  THashBytes b(4);
  StoreBE32(b.data(), AValue);
  return THashResult(std::move(b));
}

THashResult THashResult::FromUInt64(uint64_t AValue) {
  THashBytes b(8);
  StoreBE64(b.data(), AValue);
  return THashResult(std::move(b));
}

namespace {

uint64_t ReadBigEndian(const THashBytes& ABytes, size_t AWidth) {
  if (ABytes.size() != AWidth) return 0;
  uint64_t v = 0;
  for (uint8_t b : ABytes) v = (v << 8) | b;
  return v;
}

}  // namespace

uint8_t THashResult::GetUInt8() const {
  return static_cast<uint8_t>(ReadBigEndian(FBytes, 1));
}
uint16_t THashResult::GetUInt16() const {
  return static_cast<uint16_t>(ReadBigEndian(FBytes, 2));
}
uint32_t THashResult::GetUInt32() const {
  return static_cast<uint32_t>(ReadBigEndian(FBytes, 4));
}
int32_t THashResult::GetInt32() const {
  return static_cast<int32_t>(GetUInt32());
}
uint64_t THashResult::GetUInt64() const {
  return ReadBigEndian(FBytes, 8);
}

std::string THashResult::ToString(bool AGroup) const {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const bool group = AGroup && FBytes.size() > 2;
  std::string s;
  s.reserve(FBytes.size() * 2 + FBytes.size() / 4);
  for (size_t i = 0; i < FBytes.size(); ++i) {
    if (group && i > 0 && i % 4 == 0) s += '-';
    s += kHex[FBytes[i] >> 4];
    s += kHex[FBytes[i] & 15];
  }
  return s;
}

bool THashResult::Equals(const THashResult& AOther) const {
  const THashBytes& o = AOther.FBytes;
  size_t diff = FBytes.size() ^ o.size();
  const size_t n = std::min(FBytes.size(), o.size());
  for (size_t i = 0; i < n; ++i) diff |= static_cast<size_t>(FBytes[i] ^ o[i]);
  return diff == 0;
}

uint32_t THashResult::GetHashCode() const {
  // The digest decoded as UTF-8 (each invalid byte becomes U+FFFD) and encoded again.
  const std::string_view bytes(reinterpret_cast<const char*>(FBytes.data()), FBytes.size());
  std::string text;
  for (size_t i = 0; i < bytes.size();) {
    const size_t start = i;
    char32_t code;
    if (ReadUTF8Char(bytes, i, code) == TUTF8CharKind::Valid) {
      text.append(bytes.substr(start, i - start));
    } else {
      text += "\xEF\xBF\xBD";
      i = start + 1;
    }
  }
  static constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string b64;
  for (size_t i = 0; i < text.size(); i += 3) {
    uint32_t v = static_cast<uint8_t>(text[i]) << 16;
    if (i + 1 < text.size()) v |= static_cast<uint8_t>(text[i + 1]) << 8;
    if (i + 2 < text.size()) v |= static_cast<uint8_t>(text[i + 2]);
    b64 += kB64[(v >> 18) & 63];
    b64 += kB64[(v >> 12) & 63];
    b64 += i + 1 < text.size() ? kB64[(v >> 6) & 63] : '=';
    b64 += i + 2 < text.size() ? kB64[v & 63] : '=';
  }
  uint32_t h = 0;
  for (char c : b64) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    h = Rol32(h, 5) ^ static_cast<uint8_t>(c);
  }
  return h;
}

// ==== Streams ====

THashFileStream::THashFileStream(const std::string& AFileName) {
  FFd = ::open(AFileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (FFd < 0) throw std::system_error(errno, std::generic_category(), AFileName);
}

THashFileStream::~THashFileStream() {
  if (FFd >= 0) ::close(FFd);
}

bool THashFileStream::Seek(int64_t APosition) {
  return ::lseek(FFd, static_cast<off_t>(APosition), SEEK_SET) == APosition;
}

int64_t THashFileStream::GetPosition() {
  return ::lseek(FFd, 0, SEEK_CUR);
}

int64_t THashFileStream::GetSize() {
  struct stat st;
  if (::fstat(FFd, &st) != 0) return -1;
  return st.st_size;
}

int64_t THashFileStream::Read(uint8_t* ABuffer, int64_t ACount) {
  for (;;) {
    const ssize_t n = ::read(FFd, ABuffer, static_cast<size_t>(ACount));
    if (n >= 0) return n;
    if (errno != EINTR) return -1;
  }
}

int64_t THashMemoryStream::Read(uint8_t* ABuffer, int64_t ACount) {
  const auto size = static_cast<int64_t>(FBytes.size());
  if (FPosition < 0) return -1;
  if (FPosition >= size || ACount <= 0) return 0;
  const int64_t n = std::min(ACount, size - FPosition);
  std::memcpy(ABuffer, FBytes.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

// ==== Bases ====

IHashResult THashBase::ComputeString(const std::string& AText) {
  return ComputeBytes(reinterpret_cast<const uint8_t*>(AText.data()), AText.size());
}

IHashResult THashBase::ComputeBytes(const THashBytes& AData) {
  return ComputeBytes(AData.data(), AData.size());
}

IHashResult THashBase::ComputeBytes(const uint8_t* AData, size_t ALength) {
  Initialize();
  TransformBytes(AData, ALength);
  return TransformFinal();
}

IHashResult THashBase::ComputeStream(THashStream* AStream, int64_t ALength) {
  Initialize();
  try {
    TransformStream(AStream, ALength);
  } catch (...) {
    Initialize();
    throw;
  }
  return TransformFinal();
}

void THashBase::TransformBytes(const THashBytes& AData, size_t AIndex, size_t ALength) {
  if (AIndex > AData.size() || ALength > AData.size() - AIndex)
    throw std::out_of_range("hash input range outside the array");
  TransformBytes(AData.data() + AIndex, ALength);
}

void THashBase::TransformStream(THashStream* AStream, int64_t ALength) {
  if (!AStream || ALength == 0) return;
  const int64_t position = AStream->GetPosition(), size = AStream->GetSize();
  if (position < 0 || size < 0) throw EHashReadError("the stream has no position or size");
  if (position >= size) return;
  std::vector<uint8_t> buffer(StreamReadSize);
  int64_t total = 0;
  for (;;) {
    int64_t want = StreamReadSize;
    if (ALength >= 0) want = std::min(want, ALength - total);
    if (want <= 0) break;
    const int64_t n = AStream->Read(buffer.data(), want);
    if (n < 0) throw EHashReadError("reading the stream failed");
    if (n == 0) break;  // the end, also when ALength asked for more
    TransformBytes(buffer.data(), static_cast<size_t>(n));
    total += n;
  }
}

TBlockHash::TBlockHash(int32_t AHashSize, int32_t ABlockSize, int32_t ABufferSize)
    : THashBase(AHashSize, ABlockSize) {
  FBuffer.Bytes.assign(static_cast<size_t>(ABufferSize < 0 ? ABlockSize : ABufferSize), 0);
}

void TBlockHash::TransformBlocks(const uint8_t* AData, size_t ACount) {
  const size_t len = FBuffer.Bytes.size();
  for (size_t i = 0; i < ACount; ++i) TransformBlock(AData + i * len);
}

void TBlockHash::TransformBytes(const uint8_t* AData, size_t ALength) {
  const size_t len = FBuffer.Bytes.size();
  if (ALength == 0) return;
  if (FBuffer.Position > 0) {
    const size_t n = std::min(ALength, len - static_cast<size_t>(FBuffer.Position));
    std::memcpy(FBuffer.Bytes.data() + FBuffer.Position, AData, n);
    FBuffer.Position += static_cast<int32_t>(n);
    FProcessedBytes += n;
    AData += n;
    ALength -= n;
    if (static_cast<size_t>(FBuffer.Position) == len) {
      FBuffer.Position = 0;
      TransformBlock(FBuffer.Bytes.data());
    }
  }
  if (ALength >= len) {
    const size_t blocks = ALength / len;
    TransformBlocks(AData, blocks);
    FProcessedBytes += blocks * len;
    AData += blocks * len;
    ALength -= blocks * len;
  }
  if (ALength > 0) {
    std::memcpy(FBuffer.Bytes.data() + FBuffer.Position, AData, ALength);
    FBuffer.Position += static_cast<int32_t>(ALength);
    FProcessedBytes += ALength;
  }
}

void TBlockHash::Initialize() {
  std::fill(FBuffer.Bytes.begin(), FBuffer.Bytes.end(), 0);
  FBuffer.Position = 0;
  FProcessedBytes = 0;
}

IHashResult TBlockHash::TransformFinal() {
  Finish();
  THashBytes result = GetResult();
  Initialize();
  return MakeResult(std::move(result));
}

namespace {

// Padding 0x80, zeros and a 64-bit bit count, ending on a 64-byte block; the
// count's position depends on where the data ends (MD, SHA-1, SHA-256, Whirlpool).
void FeedPadding64(TBlockHash& AHash, uint64_t ACount, int32_t AFill, int32_t AThreshold,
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

}  // namespace

// ==== Adler-32 ====

void THashAdler32::Initialize() {
  FA = 1;
  FB = 0;
}

void THashAdler32::TransformBytes(const uint8_t* AData, size_t ALength) {
  // 3800 bytes keep both sums below 2^31 before the reduction.
  uint32_t a = FA, b = FB;
  while (ALength > 0) {
    const size_t run = std::min<size_t>(ALength, 3800);
    for (size_t i = 0; i < run; ++i) {
      a += AData[i];
      b += a;
    }
    a %= 65521;
    b %= 65521;
    AData += run;
    ALength -= run;
  }
  FA = a;
  FB = b;
}

IHashResult THashAdler32::TransformFinal() {
  auto r = MakeResult(THashResult::FromUInt32((FB << 16) | FA));
  Initialize();
  return r;
}

// ==== Parametrised CRC ====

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

// ==== MD family ====

THashMDBase::THashMDBase(int32_t AStateWords, int32_t AHashSize)
    : TBlockHash(AHashSize, 64), FState(static_cast<size_t>(AStateWords), 0) {}

void THashMDBase::Initialize() {
  FState[0] = 0x67452301;
  FState[1] = 0xEFCDAB89;
  FState[2] = 0x98BADCFE;
  FState[3] = 0x10325476;
  TBlockHash::Initialize();
}

void THashMDBase::Finish() {
  FeedPadding64(*this, FProcessedBytes, FBuffer.Position, 56, false);
}

THashBytes THashMDBase::GetResult() {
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
  const int32_t k = 16 - FBuffer.Position;
  uint8_t pad[16];
  std::memset(pad, k, sizeof pad);
  TransformBytes(pad, static_cast<size_t>(k));
  const THashBytes checksum = FChecksum;  // the block itself changes the checksum
  TransformBytes(checksum.data(), checksum.size());
}

void THashMD2::TransformBlock(const uint8_t* AData) {
  uint8_t x[48];
  for (int j = 0; j < 16; ++j) {
    x[j] = FState[j];
    x[16 + j] = AData[j];
    x[32 + j] = static_cast<uint8_t>(FState[j] ^ AData[j]);
  }
  uint8_t t = 0;
  for (int i = 0; i < 18; ++i) {
    for (int k = 0; k < 48; ++k) t = x[k] ^= kMD2S[t];
    t = static_cast<uint8_t>(t + i);
  }
  std::memcpy(FState.data(), x, 16);
  uint8_t l = FChecksum[15];
  for (int j = 0; j < 16; ++j) l = FChecksum[j] ^= kMD2S[AData[j] ^ l];
}

// MD4

namespace {

inline uint32_t F1(uint32_t x, uint32_t y, uint32_t z) {
  return z ^ (x & (y ^ z));
}
inline uint32_t G4(uint32_t x, uint32_t y, uint32_t z) {
  return (x & y) | (x & z) | (y & z);
}
inline uint32_t H3(uint32_t x, uint32_t y, uint32_t z) {
  return x ^ y ^ z;
}

void MD4Blocks(uint32_t* s, const uint8_t* p, size_t count) {
  for (; count > 0; --count, p += 64) {
    uint32_t X[16];
    for (int i = 0; i < 16; ++i) X[i] = LoadLE32(p + 4 * i);
    uint32_t a = s[0], b = s[1], c = s[2], d = s[3];
#define R1(a, b, c, d, k, r) a = Rol32(a + F1(b, c, d) + X[k], r)
#define R2(a, b, c, d, k, r) a = Rol32(a + G4(b, c, d) + X[k] + 0x5A827999u, r)
#define R3(a, b, c, d, k, r) a = Rol32(a + H3(b, c, d) + X[k] + 0x6ED9EBA1u, r)
    for (int i = 0; i < 16; i += 4) {
      R1(a, b, c, d, i, 3);
      R1(d, a, b, c, i + 1, 7);
      R1(c, d, a, b, i + 2, 11);
      R1(b, c, d, a, i + 3, 19);
    }
    for (int i = 0; i < 4; ++i) {
      R2(a, b, c, d, i, 3);
      R2(d, a, b, c, i + 4, 5);
      R2(c, d, a, b, i + 8, 9);
      R2(b, c, d, a, i + 12, 13);
    }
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
  std::memcpy(AState, s, sizeof s);
}

}  // namespace

void THashMD5::TransformBlock(const uint8_t* AData) {
  MD5Blocks(FState.data(), AData, 1);
}
void THashMD5::TransformBlocks(const uint8_t* AData, size_t ACount) {
  MD5Blocks(FState.data(), AData, ACount);
}

// ==== RIPEMD family ====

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

// ==== SHA-0 and SHA-1 ====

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

THashBytes THashSHA0::GetResult() {
  THashBytes out(20);
  for (int i = 0; i < 5; ++i) StoreBE32(out.data() + 4 * i, FState[i]);
  return out;
}

void THashSHA0::Expand(uint32_t* W) {
  for (int i = 16; i < 80; ++i) W[i] = W[i - 3] ^ W[i - 8] ^ W[i - 14] ^ W[i - 16];
}

void THashSHA1::Expand(uint32_t* W) {
  for (int i = 16; i < 80; ++i) W[i] = Rol32(W[i - 3] ^ W[i - 8] ^ W[i - 14] ^ W[i - 16], 1);
}

void THashSHA0::TransformBlock(const uint8_t* AData) {
  uint32_t W[80];
  for (int i = 0; i < 16; ++i) W[i] = LoadBE32(AData + 4 * i);
  Expand(W);
  uint32_t a = FState[0], b = FState[1], c = FState[2], d = FState[3], e = FState[4];
  auto step = [&](uint32_t f, uint32_t k, uint32_t w) {
    const uint32_t t = Rol32(a, 5) + f + e + k + w;
    e = d;
    d = c;
    c = Rol32(b, 30);
    b = a;
    a = t;
  };
  for (int i = 0; i < 20; ++i) step(d ^ (b & (c ^ d)), 0x5A827999u, W[i]);
  for (int i = 20; i < 40; ++i) step(b ^ c ^ d, 0x6ED9EBA1u, W[i]);
  for (int i = 40; i < 60; ++i) step((b & c) | (d & (b | c)), 0x8F1BBCDCu, W[i]);
  for (int i = 60; i < 80; ++i) step(b ^ c ^ d, 0xCA62C1D6u, W[i]);
  AddInto(FState.data(), a, b, c, d, e);
}

#ifdef KELM_HASH_X86
namespace {

__attribute__((target("sha,sse4.1,ssse3"))) void SHA1BlocksNI(uint32_t* state, const uint8_t* p,
                                                              size_t count) {
  const __m128i mask = _mm_set_epi64x(0x0001020304050607LL, 0x08090A0B0C0D0E0FLL);
  __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
  __m128i e0 = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);
  for (; count > 0; --count, p += 64) {
    const __m128i abcdSave = abcd, eSave = e0;
    __m128i w[4];
    for (int i = 0; i < 4; ++i)
      w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i)), mask);
    __m128i prev = abcd;
    // Rounds 0-3.
    abcd = _mm_sha1rnds4_epu32(abcd, _mm_add_epi32(e0, w[0]), 0);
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
    abcd = _mm_add_epi32(abcd, abcdSave);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
  state[4] = static_cast<uint32_t>(_mm_extract_epi32(e0, 3));
}

}  // namespace
#endif

namespace {

// SHA-1 without the instructions: the five registers renamed instead of moved
// and the schedule (W[t-3] ^ W[t-8] ^ W[t-14] ^ W[t-16], rotated) in a ring.
void SHA1Block(uint32_t* s, const uint8_t* p) {
  uint32_t W[16];
  for (int i = 0; i < 16; ++i) W[i] = LoadBE32(p + 4 * i);
  uint32_t a = s[0], b = s[1], c = s[2], d = s[3], e = s[4];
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
  AddInto(s, a, b, c, d, e);
}

}  // namespace

void THashSHA1::TransformBlock(const uint8_t* AData) {
  TransformBlocks(AData, 1);
}

void THashSHA1::TransformBlocks(const uint8_t* AData, size_t ACount) {
#ifdef KELM_HASH_X86
  if (UseSha()) {
    SHA1BlocksNI(FState.data(), AData, ACount);
    return;
  }
#endif
  for (; ACount > 0; --ACount, AData += 64) SHA1Block(FState.data(), AData);
}

// ==== SHA-2 ====

namespace {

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

void SHA256Block(uint32_t* s, const uint8_t* p) {
  uint32_t W[16];
  for (int i = 0; i < 16; ++i) W[i] = LoadBE32(p + 4 * i);
  uint32_t a = s[0], b = s[1], c = s[2], d = s[3], e = s[4], f = s[5], g = s[6], h = s[7];
  // As SHA-512: registers renamed, the schedule in a ring, b xor c carried over.
  uint32_t bc = b ^ c;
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
  sixteen(0, std::false_type{});
  for (int i = 16; i < 64; i += 16) sixteen(i, std::true_type{});
  AddInto(s, a, b, c, d, e, f, g, h);
}

void SHA256BlocksPortable(uint32_t* s, const uint8_t* p, size_t count) {
  for (; count > 0; --count, p += 64) SHA256Block(s, p);
}

#ifdef KELM_HASH_X86
__attribute__((target("sha,sse4.1,ssse3"))) void SHA256BlocksNI(uint32_t* state, const uint8_t* p,
                                                                size_t count) {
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
    for (int g = 0; g < 16; ++g) {
      __m128i& cur = w[g & 3];
      if (g >= 4)
        cur =
            _mm_sha256msg2_epu32(_mm_add_epi32(_mm_sha256msg1_epu32(cur, w[(g + 1) & 3]),
                                               _mm_alignr_epi8(w[(g + 3) & 3], w[(g + 2) & 3], 4)),
                                 w[(g + 3) & 3]);
      __m128i msg =
          _mm_add_epi32(cur, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kK256 + 4 * g)));
      s1 = _mm_sha256rnds2_epu32(s1, s0, msg);
      msg = _mm_shuffle_epi32(msg, 0x0E);
      s0 = _mm_sha256rnds2_epu32(s0, s1, msg);
    }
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

void THashSHA2_256Base::Finish() {
  FeedPadding64(*this, FProcessedBytes, FBuffer.Position, 56, true);
}

void THashSHA2_256Base::TransformBlocks(const uint8_t* AData, size_t ACount) {
#ifdef KELM_HASH_X86
  if (UseSha()) {
    SHA256BlocksNI(FState.data(), AData, ACount);
    return;
  }
#endif
  SHA256BlocksPortable(FState.data(), AData, ACount);
}

THashBytes THashSHA2_256Base::GetResult() {
  THashBytes out(32);
  for (int i = 0; i < 8; ++i) StoreBE32(out.data() + 4 * i, FState[i]);
  out.resize(static_cast<size_t>(GetHashSize()));
  return out;
}

void THashSHA2_224::Initialize() {
  static constexpr uint32_t kIV[8] = {0xC1059ED8u, 0x367CD507u, 0x3070DD17u, 0xF70E5939u,
                                      0xFFC00B31u, 0x68581511u, 0x64F98FA7u, 0xBEFA4FA4u};
  StartFrom(kIV);
}

void THashSHA2_256::Initialize() {
  static constexpr uint32_t kIV[8] = {0x6A09E667u, 0xBB67AE85u, 0x3C6EF372u, 0xA54FF53Au,
                                      0x510E527Fu, 0x9B05688Cu, 0x1F83D9ABu, 0x5BE0CD19u};
  StartFrom(kIV);
}

void THashSHA2_512Base::Finish() {
  const uint64_t n = FProcessedBytes;
  const int32_t p = FBuffer.Position;
  uint8_t pad[256] = {0x80};
  const int32_t total = (p <= 111 ? 112 - p : 240 - p) + 16;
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
    uint64_t a = s[0], b = s[1], c = s[2], d = s[3], e = s[4], f = s[5], g = s[6], h = s[7];
    uint64_t bc = b ^ c;
    auto sixteen = [&](int i, auto next) {
#define KELM_SHA512_INPUT(j) (kK512[i + (j)] + SHA512Word<decltype(next)::value>(W, j))
      KELM_SHA512_SIXTEEN
#undef KELM_SHA512_INPUT
    };
    sixteen(0, std::false_type{});
    for (int i = 16; i < 80; i += 16) sixteen(i, std::true_type{});
    AddInto(s, a, b, c, d, e, f, g, h);
  }
  std::memcpy(AState, s, sizeof s);
}

#ifdef KELM_HASH_X86
__attribute__((target("bmi,bmi2"), flatten)) void SHA512BlocksBmi(uint64_t* s, const uint8_t* p,
                                                                  size_t count) {
  SHA512Body<1>(s, p, count);
}

// The schedules of two blocks side by side: each 128-bit half of a register
// holds two consecutive words of one block, so a step makes two words of each.
// The results, round constants added, go to WK[0] and WK[1] for the rounds.
class TSHA512Schedule {
 public:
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
    for (int q = AFrom / 2; q < AFrom / 2 + 8; ++q) {
      __m256i& w = FX[q & 7];
      const __m256i x = _mm256_alignr_epi8(FX[(q + 1) & 7], w, 8);                // t-15, t-14
      const __m256i y = _mm256_alignr_epi8(FX[(q + 5) & 7], FX[(q + 4) & 7], 8);  // t-7, t-6
      const __m256i z = FX[(q + 7) & 7];                                          // t-2, t-1
      const __m256i s0 = _mm256_ternarylogic_epi64(_mm256_ror_epi64(x, 1), _mm256_ror_epi64(x, 8),
                                                   _mm256_srli_epi64(x, 7), 0x96);  // a ^ b ^ c
      const __m256i s1 = _mm256_ternarylogic_epi64(_mm256_ror_epi64(z, 19), _mm256_ror_epi64(z, 61),
                                                   _mm256_srli_epi64(z, 6), 0x96);
      w = _mm256_add_epi64(_mm256_add_epi64(w, y), _mm256_add_epi64(s0, s1));
      Store(2 * q, w);
    }
  }

 private:
  __attribute__((target(KELM_HASH_AVX512))) void Store(int t, __m256i w) {
    const __m256i k =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(kK512 + t)));
    _mm256_storeu2_m128i(reinterpret_cast<__m128i*>(FWK[1] + t),
                         reinterpret_cast<__m128i*>(FWK[0] + t), _mm256_add_epi64(w, k));
  }

  __m256i FX[8];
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
  alignas(32) uint64_t WK[2][80];
  for (; count > 0; p += 256) {
    const bool pair = count >= 2;
    TSHA512Schedule schedule(p, pair ? p + 128 : p, WK);
#pragma GCC unroll 2
    for (int block = 0; block < 2; ++block) {
      if (block == 1 && !pair) break;
      const uint64_t* wk = WK[block];
      uint64_t a = s[0], b = s[1], c = s[2], d = s[3], e = s[4], f = s[5], g = s[6], h = s[7];
      uint64_t bc = b ^ c;
#pragma GCC unroll 5
      for (int i = 0; i < 80; i += 16) {
        if (block == 0 && i < 64) schedule.Sixteen(i + 16);
        // The rounds read the words back from memory rather than moving each
        // one out of a vector register.
        __asm__ volatile("" ::: "memory");
#define KELM_SHA512_INPUT(j) wk[i + (j)]
        KELM_SHA512_SIXTEEN
#undef KELM_SHA512_INPUT
      }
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
  StartFrom(kIV);
}

void THashSHA2_512::Initialize() {
  static constexpr uint64_t kIV[8] = {
      0x6A09E667F3BCC908ULL, 0xBB67AE8584CAA73BULL, 0x3C6EF372FE94F82BULL, 0xA54FF53A5F1D36F1ULL,
      0x510E527FADE682D1ULL, 0x9B05688C2B3E6C1FULL, 0x1F83D9ABFB41BD6BULL, 0x5BE0CD19137E2179ULL};
  StartFrom(kIV);
}

// ==== SHA-3 ====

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

// ==== GOST R 34.11-94 ====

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

// ==== Whirlpool ====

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
