/*
 * Implements the bounded byte source that file-information readers use, plus a few helpers for
 * text, rounding and error messages. Each public read on TInfoSource goes through ReadAt or Read,
 * which serve bytes from one shared read-ahead buffer and otherwise call RawRead. RawRead clamps
 * every request to Size() and checks the abort flag before calling the subclass's DoReadAt. The
 * typed getters come from one macro that builds both the cursor form, which throws at the end, and
 * the TByteView form, which reads zero past the end.
 */
#include "fileinfo/KelmInfoSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>
#include <system_error>

#include "foundation/KelmFileAndDirFuncs.h"
#include "foundation/KelmTextFiles.h"
#include "foundation/KelmZIPObjects.h"

// EInfoError is tested first so that each subclass shows its own ClassName(), for example
// "EReadError" for EInfoReadError.
std::string FormatInfoError(const std::exception& AError) {
  std::string name = "Exception";
  std::string message = AError.what();
  if (const auto* info = dynamic_cast<const EInfoError*>(&AError)) {
    name = info->ClassName();
  } else if (dynamic_cast<const EFOpenError*>(&AError)) {
    name = "EFOpenError";
  } else if (dynamic_cast<const EZipError*>(&AError)) {
    name = "EZipError";
  } else if (dynamic_cast<const std::bad_alloc*>(&AError)) {
    name = "EOutOfMemory";
    message = "Out of memory";
  } else if (dynamic_cast<const std::system_error*>(&AError)) {
    name = "EInOutError";
  }
  return "Error [" + name + "]: " + message;
}

// nearbyint follows the current rounding mode, which defaults to nearest with halves to even, so
// 2.5 gives 2 and 3.5 gives 4. The range is checked after rounding.
int32_t RoundHalfEvenToInt32(double AValue) {
  if (!std::isfinite(AValue)) return 0;
  const double r = std::nearbyint(AValue);
  if (r < -2147483648.0 || r > 2147483647.0) return 0;
  return static_cast<int32_t>(r);
}

bool IsValidUTF8(std::string_view AText) {
  size_t pos = 0;
  char32_t code = 0;
  // ReadUTF8Char advances pos, and the first malformed sequence ends the scan; empty text counts
  // as valid.
  while (pos < AText.size()) {
    if (ReadUTF8Char(AText, pos, code) != TUTF8CharKind::Valid) return false;
  }
  return true;
}

std::string InfoTextToUTF8(std::string_view ABytes) {
  if (IsValidUTF8(ABytes)) return std::string(ABytes);
  return CP1252ToUTF8(std::vector<uint8_t>(ABytes.begin(), ABytes.end()));
}

// ---- TInfoSource ----

void TInfoSource::CheckAbort() const {
  // A null flag means reading can never be aborted.
  if (abort_ && abort_->load(std::memory_order_relaxed)) throw EInfoAborted("Reading was aborted");
}

size_t TInfoSource::RawRead(uint64_t APos, void* ADst, size_t AN) {
  const uint64_t size = Size();
  // A read at or past the end returns 0 before the abort check. The length is clamped so that
  // DoReadAt always gets APos < Size().
  if (APos >= size || AN == 0) return 0;
  CheckAbort();
  return DoReadAt(APos, ADst, static_cast<size_t>(std::min<uint64_t>(AN, size - APos)));
}

void TInfoSource::Fill(uint64_t APos, size_t ALength) {
  // The buffer is allocated once, on first use.
  if (buf_.empty()) buf_.resize(kReadAhead);
  // bufLen_ is zeroed before RawRead, so if RawRead throws, the buffer holds nothing instead of
  // describing stale bytes at the new bufPos_.
  bufLen_ = 0;
  bufPos_ = APos;
  bufLen_ = RawRead(APos, buf_.data(), std::min(ALength, buf_.size()));
}

size_t TInfoSource::ReadAt(uint64_t APos, void* ADst, size_t AN) {
  const uint64_t size = Size();
  if (APos >= size) return 0;
  AN = static_cast<size_t>(std::min<uint64_t>(AN, size - APos));
  if (AN == 0) return 0;
  // Served from the read-ahead bytes when they hold the whole range.
  const auto buffered = [&] {
    // Written with subtractions so the sums cannot wrap. With bufPos_ 4096, bufLen_ 4096, APos
    // 8000 and AN 100, the offset is 3904 and 100 <= 192, so the range is served; with AN 300 it
    // refills at 8000.
    return APos >= bufPos_ && APos - bufPos_ <= bufLen_ && AN <= bufLen_ - (APos - bufPos_);
  };
  // Refilling replaces the buffer that Read uses for read-ahead but leaves the cursor alone.
  // Ranges of kReadAtWindow or more go straight to RawRead.
  if (!buffered() && AN < kReadAtWindow) Fill(APos, kReadAtWindow);
  if (buffered()) {
    std::memcpy(ADst, buf_.data() + (APos - bufPos_), AN);
    return AN;
  }
  return RawRead(APos, ADst, AN);
}

void TInfoSource::Seek(uint64_t APos) { pos_ = std::min(APos, Size()); }

// Clamping through Remaining() keeps pos_ from ever passing Size().
void TInfoSource::Skip(uint64_t AN) { pos_ += std::min(AN, Remaining()); }

size_t TInfoSource::Read(void* ADst, size_t AN) {
  auto* dst = static_cast<uint8_t*>(ADst);
  size_t done = 0;
  // Each pass copies buffered bytes, reads a large request directly, or refills at the cursor. An
  // empty fill or a zero read means the file ended early, which ends the loop.
  while (done < AN && pos_ < Size()) {
    const size_t want = AN - done;
    if (pos_ >= bufPos_ && pos_ < bufPos_ + bufLen_) {
      const size_t off = static_cast<size_t>(pos_ - bufPos_);
      const size_t n = std::min(want, bufLen_ - off);
      std::memcpy(dst + done, buf_.data() + off, n);
      done += n;
      pos_ += n;
    } else if (want >= kReadAhead) {
      // Large reads go straight to the destination.
      const size_t n = RawRead(pos_, dst + done, want);
      if (n == 0) break;
      done += n;
      pos_ += n;
    } else {
      Fill(pos_);
      if (bufLen_ == 0) break;
    }
  }
  return done;
}

void TInfoSource::ReadExact(void* ADst, size_t AN) {
  // After a short read, the cursor has still moved past the bytes that were read.
  if (Read(ADst, AN) != AN) throw EInfoReadError("Stream read error");
}

std::string TInfoSource::ReadBytesCapped(uint64_t AN, uint64_t ACap) {
  // Checked before the string is allocated, so a huge size field costs nothing.
  if (AN > Remaining() || AN > ACap) throw EInfoReadError("Item size out of range");
  std::string out(static_cast<size_t>(AN), '\0');
  ReadExact(out.data(), out.size());
  return out;
}

uint8_t TInfoSource::U8() {
  uint8_t b = 0;
  ReadExact(&b, 1);
  return b;
}

namespace {

// N is at most 8, so the result fits. For example, bytes 12 34 give 0x1234 here and 0x3412 in
// LittleEndian.
template <size_t N>
uint64_t BigEndian(const uint8_t* b) {
  uint64_t v = 0;
  for (size_t i = 0; i < N; ++i) v = (v << 8) | b[i];
  return v;
}

template <size_t N>
uint64_t LittleEndian(const uint8_t* b) {
  uint64_t v = 0;
  for (size_t i = N; i-- > 0;) v = (v << 8) | b[i];
  return v;
}

// The top bit of each byte is dropped, so 00 00 02 01 gives (2 << 7) | 1 = 257.
uint32_t SynchSafe(const uint8_t* b) {
  return (uint32_t{b[0] & 0x7Fu} << 21) | (uint32_t{b[1] & 0x7Fu} << 14) |
         (uint32_t{b[2] & 0x7Fu} << 7) | (b[3] & 0x7Fu);
}

}  // namespace

// The cursor form advances and throws EInfoReadError at the end; the view form takes each byte
// through At, which returns zero outside the view.
#define KELM_INFO_GETTER(Name, Type, N, Order)                  \
  Type TInfoSource::Name() {                                    \
    uint8_t b[N];                                               \
    ReadExact(b, N);                                            \
    return static_cast<Type>(Order<N>(b));                      \
  }                                                             \
  Type TByteView::Name(uint64_t AOffset) const {                \
    uint8_t b[N];                                               \
    for (size_t i = 0; i < N; ++i) b[i] = At(AOffset, i);      \
    return static_cast<Type>(Order<N>(b));                      \
  }
KELM_INFO_GETTER(U16LE, uint16_t, 2, LittleEndian)
KELM_INFO_GETTER(U16BE, uint16_t, 2, BigEndian)
KELM_INFO_GETTER(U24LE, uint32_t, 3, LittleEndian)
KELM_INFO_GETTER(U24BE, uint32_t, 3, BigEndian)
KELM_INFO_GETTER(U32LE, uint32_t, 4, LittleEndian)
KELM_INFO_GETTER(U32BE, uint32_t, 4, BigEndian)
KELM_INFO_GETTER(U64LE, uint64_t, 8, LittleEndian)
KELM_INFO_GETTER(U64BE, uint64_t, 8, BigEndian)
#undef KELM_INFO_GETTER

uint32_t TInfoSource::SynchSafe32() {
  uint8_t b[4];
  ReadExact(b, 4);
  return SynchSafe(b);
}

// ---- TByteView ----

uint32_t TByteView::SynchSafe32(uint64_t AOffset) const {
  const uint8_t b[4] = {At(AOffset, 0), At(AOffset, 1), At(AOffset, 2), At(AOffset, 3)};
  return SynchSafe(b);
}

std::string_view TByteView::Bytes(uint64_t AOffset, uint64_t ALen) const {
  if (AOffset >= size_) return {};
  // The view points into the viewed buffer, so it is valid only while that buffer lives.
  const size_t n = static_cast<size_t>(std::min<uint64_t>(ALen, size_ - AOffset));
  return {reinterpret_cast<const char*>(data_) + AOffset, n};
}

// ---- TInfoFileSource ----

TInfoFileSource::TInfoFileSource(const std::string& AFileName) {
  // Non-blocking, so that opening a FIFO does not wait for a writer.
  fd_ = ::open(AFileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) {
    throw EFOpenError("Unable to open file \"" + AFileName + "\": " + std::strerror(errno));
  }
  struct stat st {};
  // A throwing constructor runs no destructor, so the descriptor is closed here.
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    throw EFOpenError("Unable to open file \"" + AFileName + "\": not a regular file");
  }
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  // The size is taken once, at open; if the file later shrinks, DoReadAt returns short.
  size_ = static_cast<uint64_t>(st.st_size);
}

TInfoFileSource::~TInfoFileSource() {
  if (fd_ >= 0) ::close(fd_);
}

size_t TInfoFileSource::DoReadAt(uint64_t APos, void* ADst, size_t AN) {
  auto* dst = static_cast<uint8_t*>(ADst);
  size_t done = 0;
  while (done < AN) {
    // pread leaves the file offset alone. Interrupted calls are retried, and partial reads loop
    // until AN bytes arrive or the file ends.
    const ssize_t n = ::pread(fd_, dst + done, AN - done, static_cast<off_t>(APos + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EInfoReadError(std::string("Read error: ") + std::strerror(errno));
    }
    if (n == 0) break;  // the file shrank meanwhile
    done += static_cast<size_t>(n);
  }
  return done;
}

std::unique_ptr<TInfoSource> OpenInfoFileOrNull(const std::string& AFileName) {
  try {
    return std::make_unique<TInfoFileSource>(AFileName);
  } catch (const EFOpenError&) {
    return nullptr;
  }
}

// ---- TInfoMemorySource ----

size_t TInfoMemorySource::DoReadAt(uint64_t APos, void* ADst, size_t AN) {
  // There is no bounds check here, because RawRead has already clamped APos and AN to the held
  // bytes.
  std::memcpy(ADst, bytes_.data() + APos, AN);
  return AN;
}
