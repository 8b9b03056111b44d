/*
 * Tests the byte-array helpers: hex text to bytes with an optional separator, string and byte
 * copies, byte-order-mark detection, decoding to UTF-8 and reading a whole stream. Each table case
 * runs through the same calls, and the input is printed on a failure.
 */
#include "foundation/KelmByteArrays.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace std::string_literals;

TEST(ByteArrays, HexToBytes) {
  const struct {
    std::string Hex;
    std::string Separator;
    TByteArr Bytes;
  } cases[] = {
      {"0A1B", "", {0x0A, 0x1B}},
      {"0A1", "", {0x0A}},
      {"zz0a", "", {0x00, 0x0A}},
      {"", "", {}},
      {"0A,FF,zz", ",", {0x0A, 0xFF, 0x00}},
      {"0A,", ",", {0x0A, 0x00}},
      {"", ",", {0x00}},
      {"1FF::7", "::", {0xFF, 0x07}},  // the low 8 bits
  };
  // In "1FF::7" the separator gives the pieces "1FF" and "7"; 0x1FF keeps its low byte 0xFF.
  // Without a separator, "0A1" gives only 0x0A, because its last lone digit is dropped.
  for (const auto& c : cases) {
    // Starting from one 0x55 byte shows that HexToBytes replaces the array's contents instead of
    // appending to them.
    TByteArr bytes{0x55};
    HexToBytes(bytes, c.Hex, c.Separator);
    EXPECT_EQ(bytes, c.Bytes) << c.Hex;
  }
}

TEST(ByteArrays, MarksAndDecoding) {
  const struct {
    std::string Bytes;
    int32_t CodePage;
    std::string Text;
  } cases[] = {
      {"\xFF", 0, "\xFF"},
      {"\xEF\xBB", 0, "\xEF\xBB"},
      {"\xFF\xFE", 1200, ""},
      {"\xFF\xFE"
       "A\0"s,
       1200,
       "\xEF\xBB\xBF"
       "A"},
      {"\xFE\xFF\0A\0"s, 1201,
       "\xEF\xBB\xBF"
       "A"},  // odd last byte ignored
      {"\xEF\xBB\xBF"
       "A",
       65001,
       "\xEF\xBB\xBF"
       "A"},
      {"AB", 0, "AB"},
  };
  for (const auto& c : cases) {
    TByteArr bytes;
    StrToBytes(bytes, c.Bytes);
    // The "s" literals carry zero bytes, so the length check shows the copy stops at no NUL.
    EXPECT_EQ(bytes.size(), c.Bytes.size());
    EXPECT_EQ(BytesToStr(bytes), c.Bytes);
    EXPECT_EQ(DetectBOMCodePage(bytes), c.CodePage);
    // The expected texts show UTF-16 input coming back as UTF-8 with a UTF-8 mark, while bytes
    // with no full mark (code page 0) pass through unchanged.
    EXPECT_EQ(BytesToUTF8Str(bytes), c.Text);
  }
}

TEST(ByteArrays, StreamToBytesReadsFromTheStartAndRewinds) {
  std::stringstream stream("hello\0world"s);
  // Moving the read position first shows that the whole stream is read anyway, and the check below
  // expects the position back at 0.
  stream.seekg(3);
  TByteArr bytes;
  StreamToBytes(bytes, stream);
  EXPECT_EQ(BytesToStr(bytes), "hello\0world"s);
  EXPECT_EQ(stream.tellg(), 0);
  std::stringstream empty;
  StreamToBytes(bytes, empty);
  EXPECT_TRUE(bytes.empty());
}
