// The hash library's entry points: a file, a stream or a text hashed with an
// algorithm chosen by its numeric identifier, as upper-case hexadecimal text or
// as one number written in another base.
//
//  1000 Adler-32      2001 CRC-32/BZIP2 byte-reversed   2002 CRC-32 (zlib)
//  2003 CRC-32 (zlib) byte-reversed   3001 GOST R 34.11-94 (test parameters)
//  1001 Whirlpool     5001 MD2  5002 MD4  5003 MD5
//  6000 RIPEMD  6001 RIPEMD-128  6002 RIPEMD-160  6003 RIPEMD-256  6004 RIPEMD-320
//  7001 SHA-1  7002 SHA-224  7003 SHA-256  7004 SHA-384  7005 SHA-512
//  7006 SHA3-224  7007 SHA3-256  7008 SHA3-384  7009 SHA3-512
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hashes/KelmHash64Funcs.h"

// The algorithm object of an identifier; null for an identifier without one.
std::unique_ptr<THashBase> CreateHashById(int32_t AHashId);

// ANumberBase 16 gives the digest's hexadecimal text with every digit; any
// other base from 2 to 62 the digest as one number without leading zeros.
// An unknown identifier or a base outside 2 to 62 gives "".
//
// From the stream's position to its end; a failed read gives "".
std::string CalcStreamHash(THashStream* AStream, int32_t AHashId, int32_t ANumberBase = 16);
// The text's UTF-8 bytes.
std::string CalcStringHash(const std::string& AText, int32_t AHashId, int32_t ANumberBase = 16);
// "" when nothing exists at the path, when it is no regular file after following
// links (a folder, a device, a FIFO), or when a read fails. A file that exists
// but cannot be opened raises std::system_error.
std::string CalcFileHash(const std::string& AFileName, int32_t AHashId, int32_t ANumberBase = 16);

// Every identifier's hexadecimal text from one pass over the bytes: each chunk
// of StreamReadSize bytes is fed to all algorithms before the next is read, and
// AAbort is looked at before every chunk. Texts in the order of AHashIds, each
// as CalcStreamHash / CalcFileHash gives it ("" for an unknown identifier);
// every text is "" when a read fails or AAbort was set. The file is opened as
// CalcFileHash opens it, and raises as it does.
std::vector<std::string> CalcStreamHashes(THashStream* AStream, const std::vector<int32_t>& AHashIds,
                                          const std::atomic<bool>& AAbort);
std::vector<std::string> CalcFileHashes(const std::string& AFileName,
                                        const std::vector<int32_t>& AHashIds,
                                        const std::atomic<bool>& AAbort);

// One function per algorithm and input kind (HashStreamMD5, HashStringMD5, ...):
// upper-case hexadecimal.
// clang-format off
#define KELM_HASH_ALGORITHMS(X)                                                        \
  X(Adler32) X(WhirlPool) X(CRC32_BZIP2_REVERSED) X(CRC32_PKZIP) X(CRC32_PKZIP_REVERSED) \
  X(Gost) X(MD2) X(MD4) X(MD5)                                                         \
  X(RIPEMD) X(RIPEMD128) X(RIPEMD160) X(RIPEMD256) X(RIPEMD320)                        \
  X(SHA1) X(SHA2_224) X(SHA2_256) X(SHA2_384) X(SHA2_512)                              \
  X(SHA3_224) X(SHA3_256) X(SHA3_384) X(SHA3_512)
// clang-format on

#define KELM_HASH_DECLARE(Name)                       \
  std::string HashStream##Name(THashStream* AStream); \
  std::string HashString##Name(const std::string& AText);
KELM_HASH_ALGORITHMS(KELM_HASH_DECLARE)
#undef KELM_HASH_DECLARE
