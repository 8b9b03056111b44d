#include "hashes/KelmHash64Funcs.h"

#include <gtest/gtest.h>

#include <random>

#include "hashes/KelmCalcHash.h"

namespace {

constexpr int kAllIds[] = {1000, 1001, 2001, 2002, 2003, 3001, 5001, 5002, 5003, 6000, 6001, 6002,
                           6003, 6004, 7001, 7002, 7003, 7004, 7005, 7006, 7007, 7008, 7009};

THashBytes RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  THashBytes b(n);
  for (auto& x : b) x = static_cast<uint8_t>(rng());
  return b;
}

std::string Hex(THashBase& AHash, const std::string& AText) {
  return AHash.ComputeString(AText)->ToString();
}

}  // namespace

// No tool here knows the first RIPEMD or SHA-0: their published vectors.
TEST(HashVectors, RipemdAndSha0) {
  THashRIPEMD ripemd;
  EXPECT_EQ(Hex(ripemd, ""), "9F73AA9B372A9DACFB86A6108852E2D9");
  EXPECT_EQ(Hex(ripemd, "a"), "486F74F790BC95EF7963CD2382B4BBC9");
  EXPECT_EQ(Hex(ripemd, "abc"), "3F14BAD4C2F9B0EA805E5485D3D6882D");
  EXPECT_EQ(Hex(ripemd, "message digest"), "5F5C7EBE1ABBB3C7036482942D5F9D49");
  THashRIPEMD128 ripemd128;
  EXPECT_NE(Hex(ripemd128, "abc"), Hex(ripemd, "abc"));

  THashSHA0 sha0;
  EXPECT_EQ(Hex(sha0, ""), "F96CEA198AD1DD5617AC084A3D92C6107708C0EF");
  EXPECT_EQ(Hex(sha0, "abc"), "0164B8A914CD2A5E74C4F7FF082C4D97F1EDF880");
  EXPECT_EQ(Hex(sha0, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "D2516EE1ACFA5BAF33DFC1C471E438449EF134C8");
  THashSHA1 sha1;
  EXPECT_EQ(Hex(sha1, "abc"), "A9993E364706816ABA3E25717850C26C9CD0D89D");
}

// Pieces of any size give the digest of the whole: 1 byte at a time, a block
// minus one, a block plus one, and random cuts, through every padding boundary.
TEST(HashFeeding, PiecesGiveTheDigestOfTheWhole) {
  const THashBytes data = RandomBytes(1000, 7);
  std::mt19937 rng(11);
  for (int id : kAllIds) {
    auto hash = CreateHashById(id);
    const int block = std::max(hash->GetBlockSize(), 16);
    for (size_t len : {size_t{0}, size_t{1}, size_t(block - 1), size_t(block), size_t(block + 1),
                       size_t(2 * block + 7), size_t{1000}}) {
      const std::string whole = hash->ComputeBytes(data.data(), len)->ToString();
      for (size_t piece : {size_t{1}, size_t(block - 1), size_t(block + 1), size_t{0}}) {
        hash->Initialize();
        for (size_t pos = 0; pos < len;) {
          const size_t n = std::min(len - pos, piece ? piece : 1 + rng() % 97);
          hash->TransformBytes(data.data() + pos, n);
          pos += n;
        }
        EXPECT_EQ(hash->TransformFinal()->ToString(), whole)
            << "id " << id << ", " << len << " bytes in pieces of " << piece;
      }
    }
  }
}

TEST(HashFeeding, ObjectsAreReusableAfterTheirResult) {
  for (int id : kAllIds) {
    auto hash = CreateHashById(id);
    const std::string empty = hash->ComputeBytes(THashBytes{})->ToString();
    hash->Initialize();
    hash->TransformBytes(RandomBytes(300, 1));
    EXPECT_NE(hash->TransformFinal()->ToString(), empty) << id;
    EXPECT_EQ(hash->TransformFinal()->ToString(), empty) << id;  // re-initialised
    EXPECT_EQ(static_cast<int>(hash->ComputeString("x")->GetBytes().size()), hash->GetHashSize());
  }
  // A new object's state is all zero until Initialize: not the standard digest.
  THashMD5 md5;
  md5.TransformBytes(THashBytes{});
  EXPECT_NE(md5.TransformFinal()->ToString(), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(md5.ComputeString("")->ToString(), "D41D8CD98F00B204E9800998ECF8427E");
  // Every class can be fed before its first Initialize.
  for (int id : kAllIds) {
    auto fresh = CreateHashById(id);
    fresh->TransformBytes(RandomBytes(100, 2));
    EXPECT_EQ(static_cast<int>(fresh->TransformFinal()->GetBytes().size()), fresh->GetHashSize());
  }
  THashCRC crc5(5, 0x05, 0x1F, true, true, 0x1F, 0x19, false);
  crc5.TransformBytes(RandomBytes(10, 2));
  EXPECT_EQ(crc5.TransformFinal()->GetBytes().size(), 1u);
}

TEST(HashFeeding, RangeOutsideTheArrayIsRefused) {
  THashMD5 md5;
  const THashBytes data(10);
  EXPECT_THROW(md5.TransformBytes(data, 5, 6), std::out_of_range);
  EXPECT_THROW(md5.TransformBytes(data, 11, 0), std::out_of_range);
  EXPECT_NO_THROW(md5.TransformBytes(data, 10, 0));
}

// Each instruction family the processor has against the portable code, on
// every length around the block and folding boundaries (SHA-512 also takes
// its blocks in pairs) and on unaligned data; SHA3-224 and SHA3-512 have the
// longest and the shortest block.
TEST(HashAcceleration, EveryFamilyAgreesWithPortableCode) {
  const THashBytes data = RandomBytes(5000, 3);
  bool offered = false;
  for (auto family : {THashInstructions::ShaClmulBmi, THashInstructions::Avx512}) {
    if (!HashInstructionsOffered(family)) continue;
    offered = true;
    for (int id : {1001, 2002, 2003, 6002, 7001, 7002, 7003, 7004, 7005, 7006, 7009}) {
      auto hash = CreateHashById(id);
      for (size_t offset : {0, 1, 3}) {
        for (size_t len = 0; len <= 700; len += (len < 300 ? 1 : 61)) {
          SetHashInstructions(family);
          const std::string fast = hash->ComputeBytes(data.data() + offset, len)->ToString();
          SetHashInstructions(THashInstructions::Portable);
          EXPECT_EQ(hash->ComputeBytes(data.data() + offset, len)->ToString(), fast)
              << "family " << static_cast<int>(family) << ", id " << id << ", " << len
              << " bytes at " << offset;
        }
      }
    }
  }
  SetHashAcceleration(true);
  if (!offered) GTEST_SKIP() << "the processor has none of the instructions the hashes use";
}

TEST(HashResult, TextsAndTypedGetters) {
  const THashResult r20(THashBytes(20, 0xAB));
  EXPECT_EQ(r20.ToString(true), "ABABABAB-ABABABAB-ABABABAB-ABABABAB-ABABABAB");
  EXPECT_EQ(THashResult::FromUInt32(0x01020304).ToString(true), "01020304");
  EXPECT_EQ(THashResult::FromUInt16(0x0A0B).ToString(true), "0A0B");
  EXPECT_EQ(THashResult::FromUInt8(0x0F).ToString(), "0F");
  EXPECT_EQ(THashResult(THashBytes{}).ToString(true), "");

  EXPECT_EQ(THashResult::FromUInt32(0x01020304).GetUInt32(), 0x01020304u);
  EXPECT_EQ(THashResult::FromUInt32(0xFFFFFFFE).GetInt32(), -2);
  EXPECT_EQ(THashResult::FromUInt64(0x0102030405060708ull).GetUInt64(), 0x0102030405060708ull);
  EXPECT_EQ(THashResult::FromUInt16(0xBEEF).GetUInt16(), 0xBEEF);
  EXPECT_EQ(THashResult::FromUInt8(0x7F).GetUInt8(), 0x7F);
  // A getter of another width reads nothing of the digest.
  EXPECT_EQ(THashResult(THashBytes{1, 2}).GetUInt32(), 0u);
  EXPECT_EQ(THashResult(THashBytes{1}).GetUInt64(), 0u);
  EXPECT_EQ(r20.GetUInt16(), 0u);
}

TEST(HashResult, EqualsAndHashCode) {
  THashBytes bytes(20, 7);
  const THashResult a(bytes);
  EXPECT_TRUE(a.Equals(THashResult(bytes)));
  bytes[19] = 8;
  EXPECT_FALSE(a.Equals(THashResult(bytes)));
  EXPECT_FALSE(THashResult(THashBytes(16, 7)).Equals(a));
  EXPECT_FALSE(a.Equals(THashResult(THashBytes(16, 7))));

  // "AB" -> Base64 "QUI=": each character rotated in by 5 bits.
  EXPECT_EQ(THashResult(THashBytes{'A', 'B'}).GetHashCode(), 0x29DD1Du);
  // An invalid byte decodes as U+FFFD: "77+9".
  uint32_t h = 0;
  for (char c : std::string("77+9")) h = ((h << 5) | (h >> 27)) ^ static_cast<uint8_t>(c);
  EXPECT_EQ(THashResult(THashBytes{0xFF}).GetHashCode(), h);
  EXPECT_EQ(a.GetHashCode(), THashResult(THashBytes(20, 7)).GetHashCode());
}

TEST(Checksums, Adler32StaysInRange) {
  THashAdler32 adler;
  EXPECT_EQ(adler.ComputeBytes(THashBytes{})->GetUInt32(), 1u);
  const THashBytes ff(10000, 0xFF);
  uint32_t a = 1, b = 0;
  for (uint8_t x : ff) {
    a = (a + x) % 65521;
    b = (b + a) % 65521;
  }
  EXPECT_EQ(adler.ComputeBytes(ff)->GetUInt32(), (b << 16) | a);
}

// The parameter model against the catalogue's check values of "123456789":
// bit by bit (widths below 8), both table directions, mixed reflection and width 64.
TEST(Checksums, ParametrisedCrcCatalogue) {
  struct Case {
    const char* name;
    int width;
    uint64_t poly, init;
    bool refIn, refOut;
    uint64_t xorOut, check;
    size_t bytes;
  };
  const Case cases[] = {
      {"CRC-3/GSM", 3, 0x3, 0, false, false, 0x7, 0x4, 1},
      {"CRC-5/USB", 5, 0x05, 0x1F, true, true, 0x1F, 0x19, 1},
      {"CRC-6/G-704", 6, 0x03, 0, true, true, 0, 0x06, 1},
      {"CRC-8/SMBUS", 8, 0x07, 0, false, false, 0, 0xF4, 2},
      {"CRC-12/UMTS", 12, 0x80F, 0, false, true, 0, 0xDAF, 2},
      {"CRC-16/ARC", 16, 0x8005, 0, true, true, 0, 0xBB3D, 2},
      {"CRC-16/XMODEM", 16, 0x1021, 0, false, false, 0, 0x31C3, 2},
      {"CRC-24/OPENPGP", 24, 0x864CFB, 0xB704CE, false, false, 0, 0x21CF02, 4},
      {"CRC-32/ISO-HDLC", 32, 0x04C11DB7, 0xFFFFFFFF, true, true, 0xFFFFFFFF, 0xCBF43926, 4},
      {"CRC-32/BZIP2", 32, 0x04C11DB7, 0xFFFFFFFF, false, false, 0xFFFFFFFF, 0xFC891918, 4},
      {"CRC-40/GSM", 40, 0x0004820009, 0, false, false, 0xFFFFFFFFFF, 0xD4164FC646, 8},
      {"CRC-64/XZ", 64, 0x42F0E1EBA9EA3693, ~0ull, true, true, ~0ull, 0x995DC9BBDF1939FA, 8},
      {"CRC-64/ECMA-182", 64, 0x42F0E1EBA9EA3693, 0, false, false, 0, 0x6C40DF5F0B497347, 8},
  };
  for (const auto& c : cases) {
    for (bool reverse : {false, true}) {
      THashCRC crc(c.width, c.poly, c.init, c.refIn, c.refOut, c.xorOut, c.check, reverse);
      const THashBytes got = crc.ComputeString("123456789")->GetBytes();
      ASSERT_EQ(got.size(), c.bytes) << c.name;
      uint64_t v = 0;
      for (size_t i = 0; i < got.size(); ++i) {
        const size_t k = reverse ? got.size() - 1 - i : i;
        v = (v << 8) | got[k];
      }
      EXPECT_EQ(v, c.check) << c.name << (reverse ? " reversed" : "");
    }
    // Eight bytes a step against one byte a step.
    THashCRC crc(c.width, c.poly, c.init, c.refIn, c.refOut, c.xorOut, c.check, false);
    const THashBytes data = RandomBytes(1001, c.width);
    const std::string whole = crc.ComputeBytes(data)->ToString();
    crc.Initialize();
    for (uint8_t b : data) crc.TransformBytes(&b, 1);
    EXPECT_EQ(crc.TransformFinal()->ToString(), whole) << c.name;
  }
  EXPECT_EQ(THashCRC32_BZIP2_REVERSED().ComputeString("123456789")->ToString(), "181989FC");
}

TEST(Checksums, CrcWidthsAndLateChanges) {
  for (int width : {0, 2, 65, -1})
    EXPECT_THROW(THashCRC(width, 1, 0, false, false, 0, 0, false), std::invalid_argument) << width;

  // CRC-16/ARC, then turned into CRC-16/XMODEM after its table was built.
  THashCRC crc(16, 0x8005, 0, true, true, 0, 0xBB3D, false);
  EXPECT_EQ(crc.ComputeString("123456789")->GetUInt16(), 0xBB3D);
  crc.SetPolynomial(0x1021);
  crc.SetReflectIn(false);
  crc.SetReflectOut(false);
  EXPECT_EQ(crc.ComputeString("123456789")->GetUInt16(), 0x31C3);
  // ... and into CRC-32/BZIP2 by its width.
  crc.SetWidth(32);
  crc.SetPolynomial(0x04C11DB7);
  crc.SetInitial(0xFFFFFFFF);
  crc.SetXorOut(0xFFFFFFFF);
  EXPECT_EQ(crc.GetHashSize(), 4);
  EXPECT_EQ(crc.ComputeString("123456789")->GetUInt32(), 0xFC891918u);
  EXPECT_THROW(crc.SetWidth(70), std::invalid_argument);
  EXPECT_EQ(crc.GetWidth(), 32);
}

// Setters called between Initialize and the final digest wait for the next
// Initialize: a narrow CRC widened mid-way has no table yet and must not use one.
TEST(Checksums, CrcChangedWhileFedKeepsItsPreparedParameters) {
  const std::string text = "123456789";
  const auto bytes = reinterpret_cast<const uint8_t*>(text.data());
  for (const bool reflect : {false, true}) {
    THashCRC crc5(5, 0x05, 0x1F, reflect, reflect, 0x1F, 0, false);
    const std::string expected = crc5.ComputeString(text)->ToString();
    crc5.Initialize();
    crc5.SetWidth(16);
    crc5.SetPolynomial(0x1021);
    crc5.SetReflectIn(!reflect);
    crc5.TransformBytes(bytes, text.size());
    EXPECT_EQ(crc5.TransformFinal()->ToString(), expected) << reflect;
    EXPECT_EQ(crc5.ComputeString(text)->GetBytes().size(), 2u) << reflect;

    THashCRC crc16(16, 0x8005, 0, reflect, reflect, 0, 0, false);
    const std::string expected16 = crc16.ComputeString(text)->ToString();
    crc16.Initialize();
    crc16.SetWidth(32);
    crc16.SetReflectIn(!reflect);
    crc16.TransformBytes(bytes, text.size());
    EXPECT_EQ(crc16.TransformFinal()->ToString(), expected16) << reflect;
  }
}

namespace {

// Reports a size larger than what it holds, as a file cut short meanwhile does.
class TShortStream : public THashMemoryStream {
 public:
  using THashMemoryStream::THashMemoryStream;
  int64_t GetSize() override { return THashMemoryStream::GetSize() + 1000000; }
};

}  // namespace

TEST(HashStreams, LengthsAndEnds) {
  const THashBytes data = RandomBytes(200000, 5);
  THashSHA2_256 sha;
  auto prefix = [&](size_t from, size_t n) {
    return sha.ComputeBytes(data.data() + from, n)->ToString();
  };
  THashMemoryStream stream(data);
  stream.Seek(3);
  // Exactly n bytes from the position, also across the 65536-byte reads.
  EXPECT_EQ(sha.ComputeStream(&stream, 70000)->ToString(), prefix(3, 70000));
  EXPECT_EQ(stream.GetPosition(), 70003);
  EXPECT_EQ(sha.ComputeStream(&stream, 0)->ToString(), prefix(0, 0));
  // More than what is left: stops at the end.
  EXPECT_EQ(sha.ComputeStream(&stream, 10000000)->ToString(), prefix(70003, 200000 - 70003));
  EXPECT_EQ(sha.ComputeStream(&stream, -1)->ToString(), prefix(0, 0));
  EXPECT_EQ(sha.ComputeStream(nullptr, -1)->ToString(), prefix(0, 0));

  // A size that promises more than the reads give ends when a read gives 0.
  TShortStream shortStream(THashBytes(data.begin(), data.begin() + 1000));
  EXPECT_EQ(sha.ComputeStream(&shortStream, -1)->ToString(), prefix(0, 1000));
  shortStream.Seek(0);
  EXPECT_EQ(sha.ComputeStream(&shortStream, 500000)->ToString(), prefix(0, 1000));
}

TEST(HashStreams, ReadErrorRaisesAndLeavesTheObjectReady) {
  class TBroken : public THashStream {
   public:
    int64_t GetPosition() override { return 0; }
    int64_t GetSize() override { return 10; }
    int64_t Read(uint8_t*, int64_t) override { return -1; }
  } broken;
  THashMD5 md5;
  EXPECT_THROW(md5.ComputeStream(&broken), EHashReadError);
  md5.TransformBytes(THashBytes{'a', 'b', 'c'});
  EXPECT_EQ(md5.TransformFinal()->ToString(), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(HashNames, AreTheClassNames) {
  EXPECT_EQ(THashMD5().GetName(), "THashMD5");
  EXPECT_EQ(THashSHA3_256().GetName(), "THashSHA3_256");
  EXPECT_EQ(THashCRC32_PKZIP_REVERSED().GetName(), "THashCRC32_PKZIP_REVERSED");
  EXPECT_EQ(THashSHA3_224().GetBlockSize(), 144);
  EXPECT_EQ(THashSHA3_512().GetBlockSize(), 72);
}
