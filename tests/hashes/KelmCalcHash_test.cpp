/*
 * Checks the hash functions against outside tools and against fixed texts. For every hash
 * identifier, CalcFileHash, CalcStreamHash, CalcStringHash and CalcFileHashes are compared with
 * coreutils, rhash, nettle-hash, php and python3, run over files written once per suite. Other
 * tests cover the edge cases: unknown identifiers, number bases, a stream's start position, read
 * failures, paths that are not regular files, and aborting. SetHashAcceleration is a process-wide
 * switch, so tests that turn it off switch it back on before they end.
 */
#include "hashes/KelmCalcHash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "common/PythonJudge.h"
#include "common/TempFolder.h"
#include "foundation/KelmBasic.h"

namespace fs = std::filesystem;

namespace {

// These are the identifiers that the tests expect to give a digest. Identifiers outside this list,
// such as 999 or 7010, give empty text.
constexpr int kAllIds[] = {1000, 1001, 2001, 2002, 2003, 3001, 5001, 5002, 5003, 6000, 6001, 6002,
                           6003, 6004, 7001, 7002, 7003, 7004, 7005, 7006, 7007, 7008, 7009};

using python_judge::Lines;

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  // Splits on any run of whitespace, so an empty or blank line gives no words.
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Deterministic bytes without a pattern a hash could miss.
std::string NoiseBytes(size_t ALength) {
  std::string data(ALength, '\0');
  // A fixed start value makes every run write the same file contents.
  uint64_t x = 0x9E3779B97F4A7C15ull;
  for (auto& c : data) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    // Each byte is taken from bits 24 to 31 of the state after three shift-and-xor steps.
    c = static_cast<char>(x >> 24);
  }
  return data;
}

// Byte pairs of a hexadecimal text in reverse order.
std::string ReversePairs(const std::string& hex) {
  std::string out;
  // Works back from the end in steps of two, so "CBF43926" becomes "2639F4CB". An odd leading
  // digit is dropped, and an empty text gives an empty result.
  for (size_t i = hex.size(); i >= 2; i -= 2) out += hex.substr(i - 2, 2);
  return out;
}

// Files of every length 0 to 300 and around the stream's 65536-byte reads, each
// also stored behind a 37-byte head so a stream can start in the middle.
class HashJudges : public ::testing::Test {
 protected:
  static constexpr int kHead = 37;

  static void SetUpTestSuite() {
    Folder = std::make_unique<TTempFolder>();
    Dir = Folder->Path();
    for (int n = 0; n <= 300; ++n) Sizes.push_back(n);
    // These sizes sit on either side of the stream's 65536-byte reads, plus one file of just over
    // a megabyte.
    for (int n : {65535, 65536, 65537, 1048576 + 3}) Sizes.push_back(n);
    const std::string data = NoiseBytes(1048576 + 3 + kHead);
    FileList.clear();
    for (int n : Sizes) {
      const fs::path plain = Dir / ("f" + std::to_string(n));
      // Both files are cut from the same noise. f<n> holds bytes kHead to kHead+n, and p<n> holds
      // bytes 0 to n+kHead, so p<n> read from offset kHead equals f<n>.
      std::ofstream(plain, std::ios::binary).write(data.data() + kHead, n);
      std::ofstream(Dir / ("p" + std::to_string(n)), std::ios::binary)
          .write(data.data(), n + kHead);
      FileList += " '" + plain.string() + "'";
      PathLines += plain.string() + "\n";
    }
  }

  static void TearDownTestSuite() { Folder.reset(); }

  static std::string Plain(int n) { return (Dir / ("f" + std::to_string(n))).string(); }

  // Our digest of every file, straight and through a stream started after the head.
  static void ExpectAgreement(int id, const std::vector<std::string>& judged, const char* judge) {
    // Each judge prints one line per file in FileList order, so digest i belongs to Sizes[i]. A
    // short list means a judge line was lost.
    ASSERT_EQ(judged.size(), Sizes.size()) << judge << " gave too few digests for " << id;
    for (size_t i = 0; i < Sizes.size(); ++i) {
      const int n = Sizes[i];
      EXPECT_EQ(CalcFileHash(Plain(n), id, 16), judged[i])
          << "id " << id << ", " << n << " bytes, judge " << judge;
      THashFileStream stream((Dir / ("p" + std::to_string(n))).string());
      ASSERT_TRUE(stream.Seek(kHead));
      // Seek(kHead) must take effect, so the stream digest covers only the bytes after the head.
      EXPECT_EQ(CalcStreamHash(&stream, id, 16), judged[i])
          << "id " << id << ", stream of " << n << " bytes, judge " << judge;
    }
  }

  // Column AColumn of every output line, upper-cased.
  static std::vector<std::string> Column(const std::string& out, size_t AColumn) {
    std::vector<std::string> col;
    for (const auto& line : Lines(out)) {
      const auto w = Words(line);
      // Lines with too few words are dropped, so a malformed line shows up as a size mismatch in
      // ExpectAgreement. Judges print lower-case hex and CalcFileHash gives upper case, hence the
      // upper-casing.
      if (w.size() > AColumn) col.push_back(ASCIIUpperCase(w[AColumn]));
    }
    return col;
  }

  static inline std::unique_ptr<TTempFolder> Folder;
  static inline fs::path Dir;
  static inline std::vector<int> Sizes;
  static inline std::string FileList;   // for a command line
  static inline std::string PathLines;  // one a line, for python3's stdin
};

TEST_F(HashJudges, Coreutils) {
  const std::pair<int, const char*> tools[] = {{5003, "md5sum"},    {7001, "sha1sum"},
                                               {7002, "sha224sum"}, {7003, "sha256sum"},
                                               {7004, "sha384sum"}, {7005, "sha512sum"}};
  // Coreutils prints the digest first and then the path, hence column 0.
  for (const auto& [id, tool] : tools)
    ExpectAgreement(id, Column(CommandOutput(std::string(tool) + FileList), 0), tool);
}

TEST_F(HashJudges, Rhash) {
  const auto out = CommandOutput(
      "rhash --printf '%{crc32} %{md4} %{ripemd160} %{sha3-224} %{sha3-256} %{sha3-384} "
      "%{sha3-512} %{whirlpool} %{gost94}\\n'" +
      FileList);
  // The order follows the printf fields, so crc32 is 2002, md4 5002, ripemd160 6002, sha3-224 to
  // sha3-512 are 7006 to 7009, whirlpool is 1001 and gost94 is 3001.
  const int ids[] = {2002, 5002, 6002, 7006, 7007, 7008, 7009, 1001, 3001};
  for (bool accelerated : {true, false}) {
    SetHashAcceleration(accelerated);
    for (size_t c = 0; c < std::size(ids); ++c) {
      // With acceleration off, only 2002, 6002 and 1001 are checked again.
      if (!accelerated && ids[c] != 2002 && ids[c] != 6002 && ids[c] != 1001) continue;
      ExpectAgreement(ids[c], Column(out, c), accelerated ? "rhash" : "rhash, portable code");
    }
  }
  // Switches acceleration back on, so the tests that follow run with it.
  SetHashAcceleration(true);
}

TEST_F(HashJudges, Nettle) {
  // Output: "<file>: <digest in groups of 16 digits> <algorithm>".
  for (const auto& [id, algorithm] : {std::pair{5001, "md2"}, std::pair{3001, "gosthash94"}}) {
    std::vector<std::string> digests;
    for (const auto& line :
         Lines(CommandOutput(std::string("nettle-hash -a ") + algorithm + FileList))) {
      // Takes the text after the last colon, drops the last word (the algorithm name) and joins
      // the 16-digit groups into one hex digest.
      auto w = Words(line.substr(line.rfind(':') + 1));
      w.pop_back();
      std::string hex;
      for (const auto& g : w) hex += g;
      digests.push_back(ASCIIUpperCase(hex));
    }
    ExpectAgreement(id, digests, "nettle-hash");
  }
}

TEST_F(HashJudges, Php) {
  const char* script = R"(<?php
foreach (array_slice($argv, 1) as $f) {
  $r = [];
  foreach (['adler32', 'crc32', 'crc32b', 'ripemd128', 'ripemd256', 'ripemd320', 'md2', 'gost',
            'whirlpool'] as $a)
    $r[] = hash_file($a, $f);
  echo implode(' ', $r), "\n";
}
)";
  const fs::path scriptPath = Dir / "judge.php";
  std::ofstream(scriptPath) << script;
  const auto out = CommandOutput("php '" + scriptPath.string() + "'" + FileList);
  // The order follows the script's list: adler32 1000, crc32 2001, crc32b 2002, ripemd128 6001,
  // ripemd256 6003, ripemd320 6004, md2 5001, gost 3001, whirlpool 1001.
  const int ids[] = {1000, 2001, 2002, 6001, 6003, 6004, 5001, 3001, 1001};
  for (size_t c = 0; c < std::size(ids); ++c) ExpectAgreement(ids[c], Column(out, c), "php");
  std::vector<std::string> reversed;
  // Column 2 is crc32b (2002). Reversing its byte pairs gives the expected 2003 digest.
  for (const auto& hex : Column(out, 2)) reversed.push_back(ReversePairs(hex));
  ExpectAgreement(2003, reversed, "php crc32b reversed");
}

// python3's hashlib and zlib; the instruction-set paths and the portable code
// both have to agree.
TEST_F(HashJudges, Python) {
  const char* script = R"(import hashlib, sys, zlib
for f in sys.stdin.read().splitlines():
    d = open(f, 'rb').read()
    r = [hashlib.new(a, d).hexdigest() for a in ('md5', 'sha1', 'sha224', 'sha256', 'sha384', 'sha512', 'sha3_224', 'sha3_256', 'sha3_384', 'sha3_512')]
    r += ['%08x' % zlib.crc32(d), '%08x' % zlib.adler32(d)]
    print(' '.join(r))
)";
  const auto out = python_judge::RunPython(script, PathLines);
  const int ids[] = {5003, 7001, 7002, 7003, 7004, 7005, 7006, 7007, 7008, 7009, 2002, 1000};
  for (bool accelerated : {true, false}) {
    SetHashAcceleration(accelerated);
    for (size_t c = 0; c < std::size(ids); ++c) {
      // So the portable pass checks the SHA identifiers from 7001 upward and 2002, and skips 5003
      // and 1000.
      if (!accelerated && ids[c] < 7001 && ids[c] != 2002) continue;  // no instruction path
      ExpectAgreement(ids[c], Column(out, c), accelerated ? "python3" : "python3, portable code");
    }
  }
  SetHashAcceleration(true);
}

// Other bases: the digest as one number, which python3's int() reads from the hexadecimal text.
TEST_F(HashJudges, NumberBasesAgreeWithPython) {
  const char* script = R"(import sys
D = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
def fmt(v, b):
    if v == 0: return "0"
    out = []
    while v: v, r = divmod(v, b); out.append(D[r])
    return "".join(reversed(out))
for line in sys.stdin:
    h = line.strip()
    print(" ".join(fmt(int(h, 16), b) for b in range(2, 37)))
)";
  std::vector<std::pair<int, int>> cases;  // id, size
  std::ostringstream in;
  // Each identifier is hashed for sizes 0, 3 and 65537. That gives 23 × 3 = 69 lines, each a
  // base-16 digest for python3 to convert.
  for (int id : kAllIds)
    for (int n : {0, 3, 65537}) {
      cases.emplace_back(id, n);
      in << CalcFileHash(Plain(n), id, 16) << '\n';
    }
  const auto lines = Lines(python_judge::RunPython(script, in.str()));
  ASSERT_EQ(lines.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto expected = Words(lines[i]);
    // One word per base from 2 to 36, so base b sits at index b-2.
    ASSERT_EQ(expected.size(), 35u);
    for (int base = 2; base <= 36; ++base) {
      if (base == 16) continue;  // base 16 keeps the leading zeros that int() drops
      EXPECT_EQ(CalcFileHash(Plain(cases[i].second), cases[i].first, base), expected[base - 2])
          << "id " << cases[i].first << ", " << cases[i].second << " bytes, base " << base;
    }
  }
}

}  // namespace

TEST(CalcHash, UnknownIdentifierGivesEmptyTextInEveryBase) {
  const TTempFolder folder;
  const auto file = fs::path(folder / "unknown_id.bin");
  std::ofstream(file) << "data";
  // None of these identifiers is in kAllIds, and each of them gives empty text in every base and
  // through every entry point.
  for (int id : {0, 999, 2000, 4000, 7010, -1})
    for (int base : {16, 10, 36, 2}) {
      EXPECT_EQ(CalcStringHash("abc", id, base), "") << id << " " << base;
      EXPECT_EQ(CalcFileHash(file.string(), id, base), "") << id << " " << base;
      THashMemoryStream stream(THashBytes{1, 2, 3});
      EXPECT_EQ(CalcStreamHash(&stream, id, base), "") << id << " " << base;
    }
  fs::remove(file);
}

TEST(CalcHash, TextsAndBases) {
  EXPECT_EQ(CalcStringHash("", 5003), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(CalcStringHash("123456789", 2001), "181989FC");
  EXPECT_EQ(CalcStringHash("123456789", 2002), "CBF43926");
  EXPECT_EQ(CalcStringHash("123456789", 2003), "2639F4CB");
  EXPECT_EQ(CalcStringHash("", 2002), "00000000");
  // A zero digest keeps all eight digits in base 16 but is the single digit "0" in base 10.
  EXPECT_EQ(CalcStringHash("", 2002, 10), "0");
  EXPECT_EQ(CalcStringHash("", 1000), "00000001");
  EXPECT_EQ(CalcStringHash("123456789", 2002, 10), "3421780262");
  EXPECT_EQ(CalcStringHash("123456789", 2002, 62), "3jZRME");
  // Base 16 keeps leading zeros, other bases drop them.
  EXPECT_EQ(CalcStringHash("62", 2002), "0012D20A");
  EXPECT_EQ(CalcStringHash("62", 2002, 10), "1233418");
  // UTF-8 bytes of the text.
  EXPECT_EQ(CalcStringHash("\xC3\xA4", 5003), "8419B71C87A225A2C70B50486FBEE545");
  // Base 62 works (see above), but 0, 1, 63 and negative bases give empty text.
  for (int base : {0, 1, 63, -16}) EXPECT_EQ(CalcStringHash("abc", 5003, base), "") << base;

  // 2003 is 2002 with its bytes reversed, for any input.
  for (const char* text : {"", "a", "The quick brown fox"})
    EXPECT_EQ(CalcStringHash(text, 2003), ReversePairs(CalcStringHash(text, 2002))) << text;
}

TEST(CalcHash, StreamsStartAtTheirPosition) {
  THashBytes bytes(100);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  THashMemoryStream stream(bytes);
  // After the seek only bytes 10 to 99 are hashed. The hash reads up to the end, which leaves the
  // position at 100.
  stream.Seek(10);
  const std::string rest(bytes.begin() + 10, bytes.end());
  EXPECT_EQ(CalcStreamHash(&stream, 7003), CalcStringHash(rest, 7003));
  EXPECT_EQ(stream.GetPosition(), 100);
  // At the end: the digest of empty input.
  EXPECT_EQ(CalcStreamHash(&stream, 7003), CalcStringHash("", 7003));
  // A null stream gives the same digest as empty input rather than empty text.
  EXPECT_EQ(CalcStreamHash(nullptr, 7003), CalcStringHash("", 7003));
}

namespace {

// Gives its bytes, then fails.
class TFailingStream : public THashStream {
 public:
  int64_t GetPosition() override { return FPos; }
  // The size of 1000 does not match the 100 bytes actually given, so a hash has to treat the -1
  // from Read as a failure and not as the end of the data.
  int64_t GetSize() override { return 1000; }
  int64_t Read(uint8_t* ABuffer, int64_t ACount) override {
    if (FPos >= 100) return -1;
    const int64_t n = std::min<int64_t>(ACount, 100 - FPos);
    std::fill(ABuffer, ABuffer + n, 0x55);
    FPos += n;
    return n;
  }

 private:
  int64_t FPos = 0;
};

}  // namespace

TEST(CalcHash, ReadErrorGivesEmptyText) {
  for (int id : kAllIds) {
    TFailingStream stream;
    EXPECT_EQ(CalcStreamHash(&stream, id, 16), "") << id;
  }
  TFailingStream stream;
  EXPECT_EQ(HashStreamMD5(&stream), "");
  const std::atomic<bool> abort{false};
  TFailingStream again;
  // When the stream fails, the result still has one empty text per requested identifier.
  EXPECT_EQ(CalcStreamHashes(&again, {5003, 2002}, abort), std::vector<std::string>(2));
}

TEST(CalcFileHash, WhatIsNoRegularFileGivesEmptyText) {
  const TTempFolder folder;
  const fs::path dir = folder.Path();
  const fs::path file = dir / "file.txt";
  std::ofstream(file) << "abc";
  fs::create_symlink(file, dir / "link");
  fs::create_symlink(dir / "missing", dir / "dangling");
  fs::create_directory_symlink(dir, dir / "dirlink");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);

  // This is the 5003 digest of "abc". The symlink to the file gives the same digest, because the
  // link is followed.
  const std::string abcMd5 = "900150983CD24FB0D6963F7D28E17F72";
  EXPECT_EQ(CalcFileHash(file.string(), 5003), abcMd5);
  EXPECT_EQ(CalcFileHash((dir / "link").string(), 5003), abcMd5);
  // None of these is a regular file, or the path does not exist. Each gives empty text, or one
  // empty text per identifier from CalcFileHashes, and neither raises.
  for (const std::string& path : {(dir / "missing").string(), (dir / "dangling").string(),
                                  dir.string(), (dir / "dirlink").string(), (dir / "fifo").string(),
                                  std::string("/dev/zero"), std::string("")})
  {
    EXPECT_EQ(CalcFileHash(path, 5003), "") << path;
    EXPECT_EQ(CalcFileHashes(path, {5003, 7001}, std::atomic<bool>{false}),
              std::vector<std::string>(2))
        << path;
  }

  // A file that exists but cannot be opened raises.
  fs::permissions(file, fs::perms::none);
  auto raises = [&] {
    int raised = 0;
    try {
      CalcFileHash(file.string(), 5003);
    } catch (const std::system_error&) {
      ++raised;
    }
    try {
      CalcFileHashes(file.string(), {5003, 7001}, std::atomic<bool>{false});
    } catch (const std::system_error&) {
      ++raised;
    }
    // Both entry points must raise std::system_error for the file with no permissions.
    return raised == 2;
  };
  ExpectAsOtherUser(dir.string(), raises);
}

// ==== One pass for several algorithms

namespace {

// The identifiers of the file list's checksum columns.
const std::vector<int32_t> kColumnIds = {5003, 2001, 2002, 7001, 7002, 7003, 7004, 7005};

}  // namespace

TEST(CalcFileHashes, EqualsCalcFileHashPerIdentifier) {
  const TTempFolder folder;
  const std::atomic<bool> abort{false};
  std::vector<int32_t> allIds(std::begin(kAllIds), std::end(kAllIds));
  // An unknown identifier and a repeated one between the others.
  allIds.insert(allIds.begin() + 3, 4242);
  allIds.push_back(5003);
  const struct {
    size_t Size;
    const std::vector<int32_t>& Ids;
  } cases[] = {{0, allIds},     {1, allIds},      {65535, allIds},
               {65536, allIds}, {65537, allIds},  {10u * 1000 * 1000, kColumnIds}};
  for (const auto& c : cases) {
    const std::string path = folder / ("f" + std::to_string(c.Size));
    WriteBytes(path, NoiseBytes(c.Size));
    const std::vector<std::string> texts = CalcFileHashes(path, c.Ids, abort);
    ASSERT_EQ(texts.size(), c.Ids.size());
    for (size_t i = 0; i < c.Ids.size(); ++i)
      EXPECT_EQ(texts[i], CalcFileHash(path, c.Ids[i], 16)) << c.Size << " bytes, id " << c.Ids[i];
  }
  // An empty identifier list gives an empty result.
  EXPECT_EQ(CalcFileHashes(folder / "f1", {}, abort), std::vector<std::string>());
  // Only unknown identifiers: nothing is opened, as with CalcFileHash.
  EXPECT_EQ(CalcFileHashes(folder / "f1", {4242}, abort), std::vector<std::string>(1));
}

TEST(CalcFileHashes, AbortedGivesEmptyTexts) {
  const TTempFolder folder;
  const std::atomic<bool> abort{true};
  // The abort flag is already set before each call, so even an empty file gives one empty text per
  // identifier.
  for (size_t size : {0, 1, 200000}) {
    const std::string path = folder / ("f" + std::to_string(size));
    WriteBytes(path, NoiseBytes(size));
    EXPECT_EQ(CalcFileHashes(path, kColumnIds, abort), std::vector<std::string>(kColumnIds.size()))
        << size;
  }
}
