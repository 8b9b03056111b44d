// Checksums and message digests of byte arrays, texts and streams: one class
// per algorithm over the shared bases THashBase and TBlockHash, results as
// immutable THashResult objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using THashBytes = std::vector<uint8_t>;
using THashUInt32Array = std::vector<uint32_t>;
using THashUInt64Array = std::vector<uint64_t>;

// ==== Results ====

class THashResult {
 public:
  explicit THashResult(THashBytes ABytes) : FBytes(std::move(ABytes)) {}
  // Integers are stored most significant byte first.
  static THashResult FromUInt8(uint8_t AValue);
  static THashResult FromUInt16(uint16_t AValue);
  static THashResult FromUInt32(uint32_t AValue);
  static THashResult FromUInt64(uint64_t AValue);

  const THashBytes& GetBytes() const { return FBytes; }
  // The digest read as a big-endian integer; 0 when the digest does not have
  // exactly the getter's width.
  uint8_t GetUInt8() const;
  uint16_t GetUInt16() const;
  uint32_t GetUInt32() const;
  int32_t GetInt32() const;
  uint64_t GetUInt64() const;
  // Upper-case hexadecimal; AGroup joins groups of four bytes with "-".
  std::string ToString(bool AGroup = false) const;
  // Visits every byte (no early exit); digests of different lengths differ.
  bool Equals(const THashResult& AOther) const;
  uint32_t GetHashCode() const;

 private:
  THashBytes FBytes;
};

using IHashResult = std::shared_ptr<const THashResult>;

// ==== Streams ====

// The bytes a digest reads from. Read tells the end (0) from a failure (-1).
class THashStream {
 public:
  virtual ~THashStream() = default;
  virtual int64_t GetPosition() = 0;
  virtual int64_t GetSize() = 0;
  virtual int64_t Read(uint8_t* ABuffer, int64_t ACount) = 0;
};

// A file opened for reading only. Open throws std::system_error when the file
// cannot be opened.
class THashFileStream : public THashStream {
 public:
  explicit THashFileStream(const std::string& AFileName);
  // Takes over an open descriptor.
  explicit THashFileStream(int AFd) : FFd(AFd) {}
  ~THashFileStream() override;
  THashFileStream(const THashFileStream&) = delete;
  THashFileStream& operator=(const THashFileStream&) = delete;

  bool Seek(int64_t APosition);
  int64_t GetPosition() override;
  int64_t GetSize() override;
  int64_t Read(uint8_t* ABuffer, int64_t ACount) override;

 private:
  int FFd = -1;
};

// Bytes held in memory (copied).
class THashMemoryStream : public THashStream {
 public:
  explicit THashMemoryStream(THashBytes ABytes) : FBytes(std::move(ABytes)) {}
  void Seek(int64_t APosition) { FPosition = APosition; }
  int64_t GetPosition() override { return FPosition; }
  int64_t GetSize() override { return static_cast<int64_t>(FBytes.size()); }
  int64_t Read(uint8_t* ABuffer, int64_t ACount) override;

 private:
  THashBytes FBytes;
  int64_t FPosition = 0;
};

// A stream read failed part-way; the bytes read so far make no digest.
class EHashReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ==== Bases ====

class THashBase {
 public:
  THashBase(int32_t AHashSize, int32_t ABlockSize) : FBlockSize(ABlockSize), FHashSize(AHashSize) {}
  virtual ~THashBase() = default;

  static constexpr int32_t StreamReadSize = 65536;

  virtual int32_t GetBlockSize() const { return FBlockSize; }
  virtual void SetBlockSize(int32_t AValue) { FBlockSize = AValue; }
  virtual int32_t GetHashSize() const { return FHashSize; }
  virtual void SetHashSize(int32_t AValue) { FHashSize = AValue; }
  virtual std::string GetName() const = 0;

  // The UTF-8 bytes of the text.
  virtual IHashResult ComputeString(const std::string& AText);
  virtual IHashResult ComputeBytes(const THashBytes& AData);
  IHashResult ComputeBytes(const uint8_t* AData, size_t ALength);
  // ALength -1: to the end of the stream. Throws EHashReadError when a read
  // fails (the object is then initialised again). A null stream hashes nothing.
  IHashResult ComputeStream(THashStream* AStream, int64_t ALength = -1);

  virtual void TransformBytes(const uint8_t* AData, size_t ALength) = 0;
  void TransformBytes(const THashBytes& AData) { TransformBytes(AData.data(), AData.size()); }
  // Throws std::out_of_range when the range is not inside AData.
  void TransformBytes(const THashBytes& AData, size_t AIndex, size_t ALength);
  virtual void Initialize() = 0;
  virtual IHashResult TransformFinal() = 0;
  // Feeds from the stream's position: ALength bytes, or up to the end when
  // ALength is -1 or more than remains. Throws EHashReadError on a failed read.
  void TransformStream(THashStream* AStream, int64_t ALength = -1);

 private:
  int32_t FBlockSize;
  int32_t FHashSize;
};

struct THashBuffer {
  THashBytes Bytes;
  int32_t Position = 0;
};

// Algorithms that compress fixed-size blocks; whole blocks go straight from
// the caller's bytes, only a partial head and tail pass through the buffer.
class TBlockHash : public THashBase {
 public:
  TBlockHash(int32_t AHashSize, int32_t ABlockSize, int32_t ABufferSize = -1);
  using THashBase::TransformBytes;
  void TransformBytes(const uint8_t* AData, size_t ALength) override;
  void Initialize() override;
  IHashResult TransformFinal() override;

 protected:
  virtual void Finish() = 0;
  // One block of the buffer's length.
  virtual void TransformBlock(const uint8_t* AData) = 0;
  // ACount consecutive blocks; algorithms with a faster multi-block path override it.
  virtual void TransformBlocks(const uint8_t* AData, size_t ACount);
  virtual THashBytes GetResult() = 0;

  THashBuffer FBuffer;
  uint64_t FProcessedBytes = 0;
};

// ==== Checksums ====

class THashAdler32 : public THashBase {
 public:
  THashAdler32() : THashBase(4, 1) {}
  std::string GetName() const override { return "THashAdler32"; }
  using THashBase::TransformBytes;
  void Initialize() override;
  void TransformBytes(const uint8_t* AData, size_t ALength) override;
  IHashResult TransformFinal() override;

 private:
  uint32_t FA = 0, FB = 0;
};

// Any CRC of 3 to 64 bits in the usual parameter model (width, polynomial in
// normal bit order, initial value, reflect in, reflect out, final XOR).
class THashCRC : public THashBase {
 public:
  // Throws std::invalid_argument for a width outside 3 to 64.
  THashCRC(int32_t AWidth, uint64_t APolynomial, uint64_t AInitial, bool AReflectIn,
           bool AReflectOut, uint64_t AXorOut, uint64_t ACheck, bool AReverseResult);
  std::string GetName() const override { return "THashCRC"; }
  using THashBase::TransformBytes;
  void Initialize() override;
  void TransformBytes(const uint8_t* AData, size_t ALength) override;
  IHashResult TransformFinal() override;

  // A change after the first Initialize takes effect at the next Initialize.
  int32_t GetWidth() const { return FWidth; }
  void SetWidth(int32_t AValue);  // std::invalid_argument outside 3 to 64
  uint64_t GetPolynomial() const { return FPolynomial; }
  void SetPolynomial(uint64_t AValue);
  uint64_t GetInitial() const { return FInitial; }
  void SetInitial(uint64_t AValue) { FInitial = AValue; }
  uint64_t GetXorOut() const { return FXorOut; }
  void SetXorOut(uint64_t AValue) { FXorOut = AValue; }
  void SetCheck(uint64_t AValue) { FCheck = AValue; }
  bool GetReflectIn() const { return FReflectIn; }
  void SetReflectIn(bool AValue);
  bool GetReflectOut() const { return FReflectOut; }
  void SetReflectOut(bool AValue) { FReflectOut = AValue; }

 private:
  void Prepare();
  void BuildTable();
  static int32_t SizeForWidth(int32_t AWidth);

  int32_t FWidth;
  uint64_t FPolynomial, FInitial, FXorOut, FCheck;
  uint64_t FWidthMask = 0, FTopBit = 0, FRegister = 0;
  // Width, polynomial and reflection as the last Initialize prepared them.
  int32_t FRunWidth = 0;
  uint64_t FRunPolynomial = 0;
  bool FRunReflectIn = false;
  bool FReflectIn, FReflectOut;
  bool FTableBuilt = false;
  bool FReverseResult;
  THashUInt64Array FTable;
  THashUInt64Array FSlices;  // eight tables for eight bytes a step
};

class THashCRC32_BZIP2_REVERSED : public THashCRC {
 public:
  THashCRC32_BZIP2_REVERSED();
  std::string GetName() const override { return "THashCRC32_BZIP2_REVERSED"; }
};

class THashCRC32Fast : public THashBase {
 public:
  THashCRC32Fast() : THashBase(4, 1) {}
  void Initialize() override { FRegister = 0; }
  IHashResult TransformFinal() override;

 protected:
  uint32_t FRegister = 0;
};

// CRC-32 of PKZIP and zlib.
class THashCRC32_PKZIP : public THashCRC32Fast {
 public:
  std::string GetName() const override { return "THashCRC32_PKZIP"; }
  using THashBase::TransformBytes;
  void TransformBytes(const uint8_t* AData, size_t ALength) override;
};

class THashCRC32_PKZIP_REVERSED : public THashCRC32_PKZIP {
 public:
  std::string GetName() const override { return "THashCRC32_PKZIP_REVERSED"; }
  IHashResult TransformFinal() override;
};

// ==== MD and RIPEMD ====

class THashMDBase : public TBlockHash {
 public:
  THashMDBase(int32_t AStateWords, int32_t AHashSize);
  void Initialize() override;

 protected:
  void Finish() override;
  THashBytes GetResult() override;
  THashUInt32Array FState;
};

class THashMD2 : public TBlockHash {
 public:
  THashMD2() : TBlockHash(16, 16), FState(16, 0), FChecksum(16, 0) {}
  std::string GetName() const override { return "THashMD2"; }
  void Initialize() override;

 protected:
  void Finish() override;
  void TransformBlock(const uint8_t* AData) override;
  THashBytes GetResult() override { return FState; }

 private:
  THashBytes FState, FChecksum;
};

#define KELM_HASH_MD_CLASS(Name, Words, Size)                           \
  class Name : public THashMDBase {                                     \
   public:                                                              \
    Name() : THashMDBase(Words, Size) {}                                \
    std::string GetName() const override { return #Name; }              \
                                                                        \
   protected:                                                           \
    void TransformBlock(const uint8_t* AData) override;                 \
    void TransformBlocks(const uint8_t* AData, size_t ACount) override; \
  };
KELM_HASH_MD_CLASS(THashMD4, 4, 16)
KELM_HASH_MD_CLASS(THashMD5, 4, 16)
KELM_HASH_MD_CLASS(THashRIPEMD, 4, 16)
KELM_HASH_MD_CLASS(THashRIPEMD128, 4, 16)
#undef KELM_HASH_MD_CLASS

class THashRIPEMD160 : public THashMDBase {
 public:
  THashRIPEMD160() : THashMDBase(5, 20) {}
  std::string GetName() const override { return "THashRIPEMD160"; }
  void Initialize() override;

 protected:
  void TransformBlock(const uint8_t* AData) override;
  void TransformBlocks(const uint8_t* AData, size_t ACount) override;
};

class THashRIPEMD256 : public THashMDBase {
 public:
  THashRIPEMD256() : THashMDBase(8, 32) {}
  std::string GetName() const override { return "THashRIPEMD256"; }
  void Initialize() override;

 protected:
  void TransformBlock(const uint8_t* AData) override;
};

class THashRIPEMD320 : public THashMDBase {
 public:
  THashRIPEMD320() : THashMDBase(10, 40) {}
  std::string GetName() const override { return "THashRIPEMD320"; }
  void Initialize() override;

 protected:
  void TransformBlock(const uint8_t* AData) override;
};

// ==== SHA-0, SHA-1, SHA-2 ====

class THashSHA0 : public TBlockHash {
 public:
  THashSHA0() : TBlockHash(20, 64), FState(5, 0) {}
  std::string GetName() const override { return "THashSHA0"; }
  void Initialize() override;

 protected:
  void Finish() override;
  void TransformBlock(const uint8_t* AData) override;
  THashBytes GetResult() override;
  // W[16] to W[79] from W[0] to W[15].
  virtual void Expand(uint32_t* W);
  THashUInt32Array FState;
};

class THashSHA1 : public THashSHA0 {
 public:
  std::string GetName() const override { return "THashSHA1"; }

 protected:
  void Expand(uint32_t* W) override;
  void TransformBlock(const uint8_t* AData) override;
  void TransformBlocks(const uint8_t* AData, size_t ACount) override;
};

class THashSHA2_256Base : public TBlockHash {
 public:
  explicit THashSHA2_256Base(int32_t AHashSize) : TBlockHash(AHashSize, 64), FState(8, 0) {}

 protected:
  void StartFrom(const uint32_t* AState) {
    FState.assign(AState, AState + 8);
    TBlockHash::Initialize();
  }
  void Finish() override;
  void TransformBlock(const uint8_t* AData) override { TransformBlocks(AData, 1); }
  void TransformBlocks(const uint8_t* AData, size_t ACount) override;
  THashBytes GetResult() override;
  THashUInt32Array FState;
};

class THashSHA2_224 : public THashSHA2_256Base {
 public:
  THashSHA2_224() : THashSHA2_256Base(28) {}
  std::string GetName() const override { return "THashSHA2_224"; }
  void Initialize() override;
};

class THashSHA2_256 : public THashSHA2_256Base {
 public:
  THashSHA2_256() : THashSHA2_256Base(32) {}
  std::string GetName() const override { return "THashSHA2_256"; }
  void Initialize() override;
};

class THashSHA2_512Base : public TBlockHash {
 public:
  explicit THashSHA2_512Base(int32_t AHashSize) : TBlockHash(AHashSize, 128), FState(8, 0) {}

 protected:
  void StartFrom(const uint64_t* AState) {
    FState.assign(AState, AState + 8);
    TBlockHash::Initialize();
  }
  void Finish() override;
  void TransformBlock(const uint8_t* AData) override;
  void TransformBlocks(const uint8_t* AData, size_t ACount) override;
  THashBytes GetResult() override;
  THashUInt64Array FState;
};

class THashSHA2_384 : public THashSHA2_512Base {
 public:
  THashSHA2_384() : THashSHA2_512Base(48) {}
  std::string GetName() const override { return "THashSHA2_384"; }
  void Initialize() override;
};

class THashSHA2_512 : public THashSHA2_512Base {
 public:
  THashSHA2_512() : THashSHA2_512Base(64) {}
  std::string GetName() const override { return "THashSHA2_512"; }
  void Initialize() override;
};

// ==== SHA-3 ====

class THashSHA3 : public TBlockHash {
 public:
  explicit THashSHA3(int32_t AHashSize);
  std::string GetName() const override { return "THashSHA3"; }
  void Initialize() override;

 protected:
  void Finish() override;
  void TransformBlock(const uint8_t* AData) override;
  void TransformBlocks(const uint8_t* AData, size_t ACount) override;
  THashBytes GetResult() override;

  int32_t Rate() const;

  THashUInt64Array FState;
  uint8_t FPadding = 0;
};

#define KELM_HASH_SHA3_CLASS(Name, Size)                   \
  class Name : public THashSHA3 {                          \
   public:                                                 \
    Name() : THashSHA3(Size) { FPadding = 0x06; }          \
    std::string GetName() const override { return #Name; } \
  };
KELM_HASH_SHA3_CLASS(THashSHA3_224, 28)
KELM_HASH_SHA3_CLASS(THashSHA3_256, 32)
KELM_HASH_SHA3_CLASS(THashSHA3_384, 48)
KELM_HASH_SHA3_CLASS(THashSHA3_512, 64)
#undef KELM_HASH_SHA3_CLASS

// ==== GOST and Whirlpool ====

// GOST R 34.11-94 with the test parameter set.
class THashGost : public TBlockHash {
 public:
  THashGost() : TBlockHash(32, 32), FSum(8, 0), FHash(8, 0) {}
  std::string GetName() const override { return "THashGost"; }
  void Initialize() override;

 protected:
  void Finish() override;
  void TransformBlock(const uint8_t* AData) override;
  THashBytes GetResult() override;

 private:
  THashUInt32Array FSum, FHash;
};

class THashWhirlPool : public TBlockHash {
 public:
  THashWhirlPool() : TBlockHash(64, 64), FState(8, 0) {}
  std::string GetName() const override { return "THashWhirlPool"; }
  void Initialize() override;

 protected:
  void Finish() override;
  void TransformBlock(const uint8_t* AData) override;
  void TransformBlocks(const uint8_t* AData, size_t ACount) override;
  THashBytes GetResult() override;

 private:
  THashUInt64Array FState;
};

// ==== Processor instructions ====

// The instruction families the hashes may use where the processor has them,
// each with those before it: none; SHA, carry-less multiply and BMI (SHA-1,
// SHA-256, CRC-32, SHA-384/512); AVX-512 with GFNI (SHA-384/512, Whirlpool).
enum class THashInstructions { Portable, ShaClmulBmi, Avx512 };

// The newest family the hashes may use (all by default). Tests step it down to
// cover every path; the digests never depend on it.
void SetHashInstructions(THashInstructions ALimit);
// True allows every family, false keeps to the portable code.
void SetHashAcceleration(bool AEnabled);
// True when the limit allows SHA or carry-less multiply and the processor offers them.
bool HashAccelerationActive();
// Whether the processor has the family, whatever the limit.
bool HashInstructionsOffered(THashInstructions AFamily);
