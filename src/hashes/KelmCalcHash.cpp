/*
 * Maps numeric identifiers to hash objects and runs them over texts, streams and regular files.
 * Results come as upper-case hexadecimal or, through ConvertNumberBase, in another base. Each
 * single-digest call builds a fresh object with CreateHashById, hashes through StreamHex or
 * StringHex, then converts with InBase. The multi-digest calls build one object per identifier and
 * feed every chunk they read to all of them, so the bytes are read only once.
 */
#include "hashes/KelmCalcHash.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/KelmNumbers.h"

namespace {

// Upper-case hexadecimal; "" when a read fails.
std::string StreamHex(THashBase& AHash, THashStream* AStream) {
  try {
    // -1 reads from the stream's position to its end; ComputeStream resets the object before
    // rethrowing, and the read failure becomes the empty text here.
    return AHash.ComputeStream(AStream, -1)->ToString(false);
  } catch (const EHashReadError&) {
    return {};
  }
}

std::string StringHex(THashBase& AHash, const std::string& AText) {
  return AHash.ComputeString(AText)->ToString(false);
}

}  // namespace

// Each name in the list expands to two functions that build a new object per call, so calls share
// no state.
#define KELM_HASH_DEFINE(Name)                             \
  std::string HashStream##Name(THashStream* AStream) {     \
    THash##Name hash;                                      \
    return StreamHex(hash, AStream);                       \
  }                                                        \
  std::string HashString##Name(const std::string& AText) { \
    THash##Name hash;                                      \
    return StringHex(hash, AText);                         \
  }
KELM_HASH_ALGORITHMS(KELM_HASH_DEFINE)
#undef KELM_HASH_DEFINE

std::unique_ptr<THashBase> CreateHashById(int32_t AHashId) {
  // Identifiers are grouped by family in the thousands; one that is not listed, such as 2000 or
  // 7000, gives null, which every caller turns into empty text.
  switch (AHashId) {
    case 1000:
      return std::make_unique<THashAdler32>();
    case 1001:
      return std::make_unique<THashWhirlPool>();
    case 2001:
      return std::make_unique<THashCRC32_BZIP2_REVERSED>();
    case 2002:
      return std::make_unique<THashCRC32_PKZIP>();
    case 2003:
      return std::make_unique<THashCRC32_PKZIP_REVERSED>();
    case 3001:
      return std::make_unique<THashGost>();
    case 5001:
      return std::make_unique<THashMD2>();
    case 5002:
      return std::make_unique<THashMD4>();
    case 5003:
      return std::make_unique<THashMD5>();
    case 6000:
      return std::make_unique<THashRIPEMD>();
    case 6001:
      return std::make_unique<THashRIPEMD128>();
    case 6002:
      return std::make_unique<THashRIPEMD160>();
    case 6003:
      return std::make_unique<THashRIPEMD256>();
    case 6004:
      return std::make_unique<THashRIPEMD320>();
    case 7001:
      return std::make_unique<THashSHA1>();
    case 7002:
      return std::make_unique<THashSHA2_224>();
    case 7003:
      return std::make_unique<THashSHA2_256>();
    case 7004:
      return std::make_unique<THashSHA2_384>();
    case 7005:
      return std::make_unique<THashSHA2_512>();
    case 7006:
      return std::make_unique<THashSHA3_224>();
    case 7007:
      return std::make_unique<THashSHA3_256>();
    case 7008:
      return std::make_unique<THashSHA3_384>();
    case 7009:
      return std::make_unique<THashSHA3_512>();
    default:
      return nullptr;
  }
}

namespace {

std::string InBase(const std::string& AHex, int32_t ANumberBase) {
  // Base 16 returns the hexadecimal unchanged, and empty text from a failed read is never passed
  // to the conversion.
  if (ANumberBase == 16 || AHex.empty()) return AHex;
  return ConvertNumberBase(AHex, 16, ANumberBase);
}

}  // namespace

std::string CalcStreamHash(THashStream* AStream, int32_t AHashId, int32_t ANumberBase) {
  auto hash = CreateHashById(AHashId);
  return hash ? InBase(StreamHex(*hash, AStream), ANumberBase) : std::string();
}

std::string CalcStringHash(const std::string& AText, int32_t AHashId, int32_t ANumberBase) {
  auto hash = CreateHashById(AHashId);
  return hash ? InBase(StringHex(*hash, AText), ANumberBase) : std::string();
}

namespace {

// The regular file at the path, opened for reading; null when nothing regular
// is there (after following links). Raises std::system_error when it exists
// but cannot be opened.
std::unique_ptr<THashFileStream> OpenRegularFile(const std::string& AFileName) {
  struct stat st;
  // stat follows links, so a link to a regular file passes and a link to a folder gives null.
  if (::stat(AFileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  // Non-blocking, so that a FIFO put in the file's place meanwhile cannot hang the open.
  const int fd = ::open(AFileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), AFileName);
  // The stream owns the descriptor from here, so the null return below also closes it.
  auto stream = std::make_unique<THashFileStream>(fd);
  // The path may name something else by now than it did at the stat above, so the open descriptor
  // is checked again before blocking reads are restored.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return stream;
}

}  // namespace

std::string CalcFileHash(const std::string& AFileName, int32_t AHashId, int32_t ANumberBase) {
  // An unknown identifier returns before the path is touched, so it never opens a file or raises
  // std::system_error.
  if (!CreateHashById(AHashId)) return {};
  const std::unique_ptr<THashFileStream> stream = OpenRegularFile(AFileName);
  return stream ? CalcStreamHash(stream.get(), AHashId, ANumberBase) : std::string();
}

std::vector<std::string> CalcStreamHashes(THashStream* AStream, const std::vector<int32_t>& AHashIds,
                                          const std::atomic<bool>& AAbort) {
  // Slots start empty, so every early return leaves all of them empty, and a null object keeps its
  // slot empty.
  std::vector<std::string> texts(AHashIds.size());
  std::vector<std::unique_ptr<THashBase>> hashes;
  for (int32_t id : AHashIds) {
    hashes.push_back(CreateHashById(id));
    if (hashes.back()) hashes.back()->Initialize();
  }
  if (AStream) {
    const int64_t position = AStream->GetPosition(), size = AStream->GetSize();
    if (position < 0 || size < 0) return texts;
    // Read to the end as TransformStream does, also past a size that grew meanwhile.
    std::vector<uint8_t> buffer(position < size ? THashBase::StreamReadSize : 0);
    // When the position is already at or past the size the buffer is empty and the loop never
    // runs, yet each known algorithm still finalises the digest of no bytes.
    while (!buffer.empty()) {
      if (AAbort) return texts;
      const int64_t n = AStream->Read(buffer.data(), THashBase::StreamReadSize);
      if (n < 0) return texts;
      if (n == 0) break;
      for (const auto& hash : hashes)
        if (hash) hash->TransformBytes(buffer.data(), static_cast<size_t>(n));
    }
  }
  // Checked once more after the last chunk, so an abort set during that chunk still yields no
  // texts.
  if (AAbort) return texts;
  for (size_t i = 0; i < hashes.size(); ++i)
    if (hashes[i]) texts[i] = hashes[i]->TransformFinal()->ToString(false);
  return texts;
}

std::vector<std::string> CalcFileHashes(const std::string& AFileName,
                                        const std::vector<int32_t>& AHashIds,
                                        const std::atomic<bool>& AAbort) {
  const bool anyKnown = std::any_of(AHashIds.begin(), AHashIds.end(),
                                    [](int32_t AId) { return CreateHashById(AId) != nullptr; });
  const std::unique_ptr<THashFileStream> stream =
      anyKnown ? OpenRegularFile(AFileName) : nullptr;
  // With nothing regular at the path, or no known identifier, the result is one empty text per
  // identifier.
  if (!stream) return std::vector<std::string>(AHashIds.size());
  return CalcStreamHashes(stream.get(), AHashIds, AAbort);
}
