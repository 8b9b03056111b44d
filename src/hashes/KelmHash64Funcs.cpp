// The hash library's shared part: the processor's instruction families and
// the choice among them, results, streams and the bases. The algorithms lie
// in funcs/, one file per family.
#include "hashes/KelmHash64Funcs.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/KelmTextFiles.h"
#include "hashes/funcs/HashInternals.h"

#ifdef KELM_HASH_X86
#include <cpuid.h>
#endif

using namespace hash_funcs;

// ==== Processor features ====

#ifdef KELM_HASH_X86
namespace {

// XCR0 must show the SSE, AVX, mask and both upper ZMM states enabled.
bool SystemSavesAvx512() {
  unsigned a, b, c, d;
  if (!__get_cpuid(1, &a, &b, &c, &d) || !((c >> 27) & 1)) return false;  // OSXSAVE
  uint32_t lo, hi;
  // XCR0 is read only once OSXSAVE is confirmed, because xgetbv faults without it.
  __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  return (lo & 0xE6) == 0xE6;
}

}  // namespace
#endif

namespace hash_funcs {

// Starts at the highest family, so acceleration is allowed until SetHashInstructions lowers it;
// being atomic, the limit can be stored while hashes read it.
std::atomic<THashInstructions> gInstructions{THashInstructions::Avx512};

// Reads CPUID leaves 1 and 7. A feature is set only when the other instructions its code needs are
// also present: SHA needs SSSE3 and SSE4.1, BMI needs both of its bits, and AVX-512 needs BMI and
// a system that saves its registers. Without KELM_HASH_X86 the features come back as TCpuFeatures
// constructs them.
TCpuFeatures DetectCpuFeatures() {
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
  // Carry-less multiply is kept only alongside SSE4.1, once both leaves have been read.
  f.Clmul = f.Clmul && sse41;
#endif
  return f;
}

}  // namespace hash_funcs

void SetHashInstructions(THashInstructions ALimit) {
  gInstructions.store(ALimit);
}
void SetHashAcceleration(bool AEnabled) {
  SetHashInstructions(AEnabled ? THashInstructions::Avx512 : THashInstructions::Portable);
}
bool HashAccelerationActive() {
  return UseSha() || UseClmul();
}
// Ignores the limit in gInstructions; the middle family counts as offered when any one of its
// three parts is.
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

// A width mismatch gives 0 rather than a truncated value; e.g. bytes 01 02 03 04 with width 4 give
// 0x01020304.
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
  // Groups only digests longer than two bytes; e.g. a 5-byte digest prints 8 digits, a dash, then
  // 2 more.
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
  // The length difference is folded into diff and the loop still covers every shared byte, so the
  // running time depends only on the shorter length.
  size_t diff = FBytes.size() ^ o.size();
  const size_t n = std::min(FBytes.size(), o.size());
  for (size_t i = 0; i < n; ++i) diff |= static_cast<size_t>(FBytes[i] ^ o[i]);
  return diff == 0;
}

// Builds its value in a fixed chain: the digest as repaired UTF-8 text, that text as padded
// Base64, and then a rotate-by-5 XOR over the characters with lower case folded to upper. Equal
// digests therefore always give equal codes.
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
      // Only the first byte of a bad sequence is replaced; decoding restarts at the next byte, so
      // valid bytes after it are kept.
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
  // A failed open throws before the object exists, so the destructor never runs for it.
  FFd = ::open(AFileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (FFd < 0) throw std::system_error(errno, std::generic_category(), AFileName);
}

THashFileStream::~THashFileStream() {
  if (FFd >= 0) ::close(FFd);
}

bool THashFileStream::Seek(int64_t APosition) {
  // Compares lseek's result with the request, so a failed seek reports false for any non-negative
  // position.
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
  // A read interrupted by a signal is retried; any other failure gives -1, and a short count is
  // returned as it is.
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
  // E.g. 10 bytes at position 8, asking for 5: n = min(5, 2) = 2, and the position moves to 10.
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
    // A failed read leaves partial state behind; resetting before rethrowing lets the object be
    // used again at once.
    Initialize();
    throw;
  }
  return TransformFinal();
}

void THashBase::TransformBytes(const THashBytes& AData, size_t AIndex, size_t ALength) {
  // Uses a subtraction so that AIndex + ALength cannot overflow; e.g. size 10, index 8, length 3
  // fails because 3 > 2.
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
    // E.g. ALength 100000 with full reads: the first read asks for 65536, the second for 34464,
    // and then want reaches 0.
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
  // -1 falls back to ABlockSize; from here on the buffer's length, not GetBlockSize, is the block
  // length TBlockHash works in.
  FBuffer.Bytes.assign(static_cast<size_t>(ABufferSize < 0 ? ABlockSize : ABufferSize), 0);
}

void TBlockHash::TransformBlocks(const uint8_t* AData, size_t ACount) {
  const size_t len = FBuffer.Bytes.size();
  for (size_t i = 0; i < ACount; ++i) TransformBlock(AData + i * len);
}

// Works in three stages: top up a partly filled buffer, pass whole blocks straight from AData, and
// buffer the rest. E.g. with 64-byte blocks, 10 bytes buffered and 200 bytes in, 54 bytes fill the
// buffer, 128 go direct as 2 blocks, and 18 stay buffered.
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
    // A buffer still short of a block means all the input went into it, so the later stages do
    // nothing.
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
  // Position is 0 here whenever whole blocks were passed, so the tail starts the buffer afresh.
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
  // The digest is taken after Finish and before Initialize clears the buffer and count, which
  // leaves the object ready for a new message.
  Finish();
  THashBytes result = GetResult();
  Initialize();
  return MakeResult(std::move(result));
}
