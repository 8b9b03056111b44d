// The one bounded byte source of every file-information reader. Files read for
// information are untrusted: every read is checked against the source's size
// here, so a reader can never read, seek or allocate past what the file holds.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// ---- Caps ----

// Largest single item (a tag frame, a metadata block) a size field may ask to hold.
constexpr uint64_t kInfoMaxItemSize = 16u << 20;
// Deepest nesting of boxes, chunks or objects a reader follows.
constexpr int32_t kInfoMaxDepth = 64;

// ---- Errors ----

// Failures of a read. ClassName() is the name the facades show in
// "Error [" + name + "]: " + message.
class EInfoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  virtual const char* ClassName() const { return "EInfoError"; }
};
// The source ended before the bytes a read needed, or the system's read failed.
class EInfoReadError : public EInfoError {
 public:
  using EInfoError::EInfoError;
  const char* ClassName() const override { return "EReadError"; }
};
// The reader's owner asked it to stop.
class EInfoAborted : public EInfoError {
 public:
  using EInfoError::EInfoError;
  const char* ClassName() const override { return "EInfoAborted"; }
};

// "Error [" + class name + "]: " + message for any failure a facade catches.
std::string FormatInfoError(const std::exception& AError);

// Nearest whole number, halves to even; 0 for NaN, infinities and values
// outside 32 bits (durations taken from files can be any of them).
int32_t RoundHalfEvenToInt32(double AValue);

// True when the bytes are well-formed UTF-8, so they may pass into a result as they are.
bool IsValidUTF8(std::string_view AText);
// Text bytes from a file as UTF-8: well-formed UTF-8 as it is, anything else
// taken as Windows-1252 (the code page of the files that are not UTF-8).
std::string InfoTextToUTF8(std::string_view ABytes);

// ---- The source ----

class TInfoSource {
 public:
  virtual ~TInfoSource() = default;
  TInfoSource(const TInfoSource&) = delete;
  TInfoSource& operator=(const TInfoSource&) = delete;

  virtual uint64_t Size() const = 0;

  // Up to AN bytes at APos into ADst without moving the cursor; the number read,
  // short at the end, 0 at or past it. Throws EInfoReadError when the system's
  // read fails and EInfoAborted when the abort flag is set.
  size_t ReadAt(uint64_t APos, void* ADst, size_t AN);

  // The cursor, always within 0 .. Size().
  uint64_t Position() const { return pos_; }
  // Clamped to the size.
  void Seek(uint64_t APos);
  // Forward by AN bytes, clamped to the size.
  void Skip(uint64_t AN);
  uint64_t Remaining() const { return Size() - pos_; }

  // Up to AN bytes from the cursor; the number read (short at the end).
  size_t Read(void* ADst, size_t AN);
  // Exactly AN bytes or EInfoReadError (the cursor then stands at the end).
  void ReadExact(void* ADst, size_t AN);
  // AN bytes from the cursor; EInfoReadError when AN is larger than what
  // remains or than ACap, before anything is allocated.
  std::string ReadBytesCapped(uint64_t AN, uint64_t ACap = kInfoMaxItemSize);

  uint8_t U8();
  uint16_t U16LE();
  uint16_t U16BE();
  uint32_t U24LE();
  uint32_t U24BE();
  uint32_t U32LE();
  uint32_t U32BE();
  uint64_t U64LE();
  uint64_t U64BE();
  // Four bytes of seven significant bits each, most significant first.
  uint32_t SynchSafe32();

  // Checked before every read of the underlying file or memory; a set flag
  // throws EInfoAborted. The flag must outlive the source.
  void SetAbortFlag(const std::atomic<bool>* AFlag) { abort_ = AFlag; }
  void CheckAbort() const;

 protected:
  TInfoSource() = default;
  // Up to AN bytes at APos (APos < Size()); may return fewer only at the end.
  virtual size_t DoReadAt(uint64_t APos, void* ADst, size_t AN) = 0;

 private:
  // Bytes fetched ahead of small reads in sequence.
  static constexpr size_t kReadAhead = 64 * 1024;
  // Bytes fetched from the start of a small positioned read that misses them:
  // readers that walk boxes and objects by position then make one system read
  // per page instead of one per field, and a far jump costs no more than before.
  static constexpr size_t kReadAtWindow = 4 * 1024;
  void Fill(uint64_t APos, size_t ALength = kReadAhead);
  size_t RawRead(uint64_t APos, void* ADst, size_t AN);

  uint64_t pos_ = 0;
  std::vector<uint8_t> buf_;
  uint64_t bufPos_ = 0;
  size_t bufLen_ = 0;
  const std::atomic<bool>* abort_ = nullptr;
};

// A regular file opened read-only. A path that is missing or cannot be opened
// raises EFOpenError with the system's reason; so does anything but a regular
// file (a FIFO or a device never blocks the reader). Closed by the destructor.
class TInfoFileSource : public TInfoSource {
 public:
  explicit TInfoFileSource(const std::string& AFileName);
  ~TInfoFileSource() override;
  uint64_t Size() const override { return size_; }

 protected:
  size_t DoReadAt(uint64_t APos, void* ADst, size_t AN) override;

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

// The file as a source, or null when it cannot be opened (for the readers
// that report such a file as not read instead of raising).
std::unique_ptr<TInfoSource> OpenInfoFileOrNull(const std::string& AFileName);

// Bytes in memory, held by the source.
class TInfoMemorySource : public TInfoSource {
 public:
  explicit TInfoMemorySource(std::string ABytes) : bytes_(std::move(ABytes)) {}
  TInfoMemorySource(const void* AData, size_t ASize)
      : bytes_(static_cast<const char*>(AData), ASize) {}
  uint64_t Size() const override { return bytes_.size(); }

 protected:
  size_t DoReadAt(uint64_t APos, void* ADst, size_t AN) override;

 private:
  std::string bytes_;
};

// ---- Bytes already in memory ----

// Follows nested brackets over text fed byte by byte, as PDF literal strings
// and RTF groups nest them: a backslash makes the byte after it plain.
class TBracketScan {
 public:
  TBracketScan(char AOpen, char AClose) : open_(AOpen), close_(AClose) {}
  // True when AByte closes the bracket that opened first.
  bool Feed(char AByte) {
    if (escaped_) {
      escaped_ = false;
    } else if (AByte == '\\') {
      escaped_ = true;
    } else if (AByte == open_) {
      ++depth_;
    } else if (AByte == close_ && depth_ > 0) {
      return --depth_ == 0;
    }
    return false;
  }

 private:
  char open_, close_;
  uint64_t depth_ = 0;
  bool escaped_ = false;
};

// Getters over a buffer that already holds the bytes. Offsets may be anything:
// bytes past the end read as zero.
class TByteView {
 public:
  TByteView() = default;
  TByteView(const void* AData, size_t ASize)
      : data_(static_cast<const uint8_t*>(AData)), size_(ASize) {}
  explicit TByteView(std::string_view ABytes) : TByteView(ABytes.data(), ABytes.size()) {}
  explicit TByteView(const std::vector<uint8_t>& ABytes)
      : TByteView(ABytes.data(), ABytes.size()) {}

  size_t Size() const { return size_; }
  const uint8_t* Data() const { return data_; }
  // True when ALen bytes at AOffset lie inside the view.
  bool Has(uint64_t AOffset, uint64_t ALen) const {
    return AOffset <= size_ && ALen <= size_ - AOffset;
  }
  uint8_t U8(uint64_t AOffset) const { return AOffset < size_ ? data_[AOffset] : 0; }
  uint16_t U16LE(uint64_t AOffset) const;
  uint16_t U16BE(uint64_t AOffset) const;
  uint32_t U24LE(uint64_t AOffset) const;
  uint32_t U24BE(uint64_t AOffset) const;
  uint32_t U32LE(uint64_t AOffset) const;
  uint32_t U32BE(uint64_t AOffset) const;
  uint64_t U64LE(uint64_t AOffset) const;
  uint64_t U64BE(uint64_t AOffset) const;
  uint32_t SynchSafe32(uint64_t AOffset) const;
  // The bytes of AOffset .. AOffset + ALen that lie inside the view.
  std::string_view Bytes(uint64_t AOffset, uint64_t ALen) const;
  // True when the bytes at AOffset equal AText.
  bool Equals(uint64_t AOffset, std::string_view AText) const {
    return Has(AOffset, AText.size()) && Bytes(AOffset, AText.size()) == AText;
  }

 private:
  // The byte AIndex places after AOffset, without the sum wrapping around.
  uint8_t At(uint64_t AOffset, size_t AIndex) const {
    return AOffset < size_ && AIndex < size_ - AOffset ? data_[AOffset + AIndex] : 0;
  }
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};
