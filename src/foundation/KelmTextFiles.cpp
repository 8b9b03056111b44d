/*
 * Converts text between UTF-8 and the file encodings named by integer code pages, detects a file's
 * code page and line break, and loads and saves text files. TCodePageDetector takes blocks in file
 * order and looks for a byte-order mark in the first five bytes. Without a mark it counts NUL
 * bytes by position modulo 4 and walks the bytes as UTF-8, falling back to Latin-1.
 * TTextBlockDecoder removes the mark and decodes block by block, holding back incomplete units
 * between calls; Finish must follow the last Feed. File loading detects first, rewinds and then
 * decodes. Saving encodes and either replaces the file or appends to it.
 */
#include "foundation/KelmTextFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "foundation/KelmBasic.h"
#include "foundation/KelmFileAndDirFuncs.h"

namespace {

// ==== Single-byte code pages ====

// Characters of the bytes 80 to FF; 0 marks a byte the code page leaves undefined.
using TUpperHalf = std::array<char16_t, 128>;

// Index i holds the character of byte 0x80 + i. Latin-1 maps each byte to the code point of the
// same value, and the Latin-2 and Windows-1252 tables start from it.
constexpr TUpperHalf MakeLatin1() {
  TUpperHalf t{};
  for (int i = 0; i < 128; ++i) t[i] = static_cast<char16_t>(0x80 + i);
  return t;
}

// The C0 to FF rows that ISO-8859-2 and Windows-1250 share.
constexpr char16_t kCentralC0[64] = {
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118,
    0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150,
    0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155,
    0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB,
    0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6,
    0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9};

// Because it starts from Latin-1, bytes 80 to 9F keep their own code points. A0 to BF are then
// overwritten from a0, and C0 to FF from the shared rows.
constexpr TUpperHalf MakeLatin2() {
  TUpperHalf t = MakeLatin1();
  constexpr char16_t a0[32] = {0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7,
                               0x00A8, 0x0160, 0x015E, 0x0164, 0x0179, 0x00AD, 0x017D, 0x017B,
                               0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,
                               0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C};
  for (int i = 0; i < 32; ++i) t[0x20 + i] = a0[i];
  for (int i = 0; i < 64; ++i) t[0x40 + i] = kCentralC0[i];
  return t;
}

// Starts from an all-zero table, so every slot comes from hi or from the shared rows; the 0
// entries in hi stay undefined bytes.
constexpr TUpperHalf Make1250() {
  constexpr char16_t hi[64] = {
      0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021, 0,      0x2030, 0x0160,
      0x2039, 0x015A, 0x0164, 0x017D, 0x0179, 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0,      0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0,
      0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB,
      0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6,
      0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C};
  TUpperHalf t{};
  for (int i = 0; i < 64; ++i) t[i] = hi[i];
  for (int i = 0; i < 64; ++i) t[0x40 + i] = kCentralC0[i];
  return t;
}

// Bytes C0 to FF form one consecutive run: byte C0 + i maps to U+0410 + i, e.g. byte C5 to U+0415.
constexpr TUpperHalf Make1251() {
  constexpr char16_t hi[64] = {
      0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
      0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0,      0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
      0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
      0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
      0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};
  TUpperHalf t{};
  for (int i = 0; i < 64; ++i) t[i] = hi[i];
  for (int i = 0; i < 64; ++i) t[0x40 + i] = static_cast<char16_t>(0x0410 + i);
  return t;
}

// Windows-1252 bytes 80 to 9F; the rest is Latin-1.
constexpr char16_t k1252Hi[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

constexpr TUpperHalf Make1252() {
  TUpperHalf t = MakeLatin1();
  for (int i = 0; i < 32; ++i) t[i] = k1252Hi[i];
  return t;
}

// C0 to FF follow U+0390 + i, and then two slots of that run are cleared. Index 0x52 is byte 0x80
// + 0x52 = D2, and index 0x7F is byte FF.
constexpr TUpperHalf Make1253() {
  constexpr char16_t hi[64] = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0,      0x2030, 0,
      0x2039, 0,      0,      0,      0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0,      0x2122, 0,      0x203A, 0,      0,      0,      0,      0x00A0,
      0x0385, 0x0386, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0,      0x00AB,
      0x00AC, 0x00AD, 0x00AE, 0x2015, 0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x0384, 0x00B5, 0x00B6,
      0x00B7, 0x0388, 0x0389, 0x038A, 0x00BB, 0x038C, 0x00BD, 0x038E, 0x038F};
  TUpperHalf t{};
  for (int i = 0; i < 64; ++i) t[i] = hi[i];
  for (int i = 0; i < 64; ++i) t[0x40 + i] = static_cast<char16_t>(0x0390 + i);
  t[0x52] = 0;  // D2
  t[0x7F] = 0;  // FF
  return t;
}

// Evaluated at compile time, so the tables need no initialisation at run time.
constexpr TUpperHalf kLatin1 = MakeLatin1();
constexpr TUpperHalf kLatin2 = MakeLatin2();
constexpr TUpperHalf kCP1250 = Make1250();
constexpr TUpperHalf kCP1251 = Make1251();
constexpr TUpperHalf kCP1252 = Make1252();
constexpr TUpperHalf kCP1253 = Make1253();

// Code page 0 shares the Latin-1 table, so ASCII decoding keeps upper-half bytes as their Latin-1
// characters. A null result makes TTextBlockDecoder copy the bytes unchanged, which covers UTF-8
// and every code page not listed here.
const TUpperHalf* SingleByteTable(int32_t ACodePage) {
  switch (ACodePage) {
    case 0:
    case 88591:
      return &kLatin1;
    case 88592:
      return &kLatin2;
    case 1250:
      return &kCP1250;
    case 1251:
      return &kCP1251;
    case 1252:
      return &kCP1252;
    case 1253:
      return &kCP1253;
    default:
      return nullptr;
  }
}

// Eight bytes all below 128: runs of them are passed a word at a time.
bool SevenBitWord(const char* AData) {
  // memcpy reads the eight bytes at any alignment without breaking aliasing rules. Only a byte of
  // 128 or above has its top bit set.
  uint64_t v = 0;
  std::memcpy(&v, AData, 8);
  return (v & 0x8080808080808080ULL) == 0;
}

// Undefined bytes read as the code point of their value.
void AppendSingleByte(std::string& AOut, std::string_view ABytes, const TUpperHalf& ATable) {
  // Alternates between copying a whole run of bytes below 128 and converting one upper-half byte.
  // The word test runs only while eight bytes remain, and the byte loop finishes the tail.
  size_t pos = 0;
  while (pos < ABytes.size()) {
    // Runs below 128 are copied at once.
    size_t end = pos;
    while (end + 8 <= ABytes.size() && SevenBitWord(ABytes.data() + end)) end += 8;
    while (end < ABytes.size() && static_cast<unsigned char>(ABytes[end]) < 0x80) ++end;
    AOut.append(ABytes.substr(pos, end - pos));
    // The input ended inside the run, so no upper-half byte is left to convert.
    if (end == ABytes.size()) break;
    const auto c = static_cast<unsigned char>(ABytes[end]);
    const char16_t u = ATable[c - 0x80];
    // A 0 slot is an undefined byte, written as the code point of its own value, e.g. byte 0x81 as
    // U+0081 where its slot is 0.
    AppendUTF8Char(AOut, u != 0 ? u : c);
    pos = end + 1;
  }
}

// Characters the table lacks become AMissing, or are left out when AMissing is 0.
std::string EncodeSingleByte(std::string_view AText, const TUpperHalf& ATable, char AMissing) {
  std::string out;
  out.reserve(AText.size());
  size_t pos = 0;
  while (pos < AText.size()) {
    char32_t code = 0;
    // ReadUTF8Char moves past only the lead byte of a bad sequence and past the whole sequence
    // otherwise. Each invalid piece therefore costs one '?'.
    const TUTF8CharKind kind = ReadUTF8Char(AText, pos, code);
    // Invalid input becomes '?' even when AMissing is 0.
    if (kind != TUTF8CharKind::Valid) {
      out += '?';
      continue;
    }
    if (code < 0x80) {
      out += static_cast<char>(code);
      continue;
    }
    // Reverse lookup by linear search over the 128 slots; a hit's index plus 0x80 is the byte to
    // write.
    const auto* hit = std::find(ATable.begin(), ATable.end(), static_cast<char16_t>(code));
    // The code <= 0xFFFF test is needed because the cast truncates. U+10000 would become 0 and
    // match an undefined slot.
    if (code <= 0xFFFF && hit != ATable.end()) {
      out += static_cast<char>(0x80 + (hit - ATable.begin()));
    } else if (AMissing != 0) {
      out += AMissing;
    }
  }
  return out;
}

// ==== end of single-byte code pages ====

// ==== UTF-16, UTF-32 and UTF-7 ====

bool IsSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

// Expects c to be at most U+10FFFF; the callers here pass Valid code points or '?'. Example:
// U+1F600 gives U+D83D U+DE00.
void AppendUTF16(std::u16string& AOut, char32_t c) {
  if (c >= 0x10000) {
    c -= 0x10000;
    AOut += static_cast<char16_t>(0xD800 + (c >> 10));
    AOut += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  } else {
    AOut += static_cast<char16_t>(c);
  }
}

// The unit count is the byte count halved, so an odd last byte is dropped. Surrogates are neither
// paired nor checked here.
std::u16string BytesToUTF16(std::string_view ABytes, bool ABigEndian) {
  std::u16string units;
  units.resize(ABytes.size() / 2);
  for (size_t i = 0; i < units.size(); ++i) {
    const auto b0 = static_cast<unsigned char>(ABytes[2 * i]);
    const auto b1 = static_cast<unsigned char>(ABytes[2 * i + 1]);
    units[i] = static_cast<char16_t>(ABigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0);
  }
  return units;
}

// Resizes once and writes in place. Each unit gives its low byte first for little endian and its
// high byte first for big endian.
void AppendUTF16Bytes(std::string& AOut, std::u16string_view AUnits, bool ABigEndian) {
  size_t at = AOut.size();
  AOut.resize(at + 2 * AUnits.size());
  for (char16_t u : AUnits) {
    const char lo = static_cast<char>(u & 0xFF);
    const char hi = static_cast<char>(u >> 8);
    AOut[at++] = ABigEndian ? hi : lo;
    AOut[at++] = ABigEndian ? lo : hi;
  }
}

std::string DecodeUTF32(std::string_view ABytes, bool ABigEndian) {
  std::string out;
  // Each value is built most significant byte first by choosing the read order. Little-endian
  // bytes 41 00 00 00 are read at indices 3, 2, 1, 0 and give 0x41. A trailing group of fewer than
  // four bytes is ignored.
  for (size_t i = 0; i + 4 <= ABytes.size(); i += 4) {
    uint32_t c = 0;
    for (int k = 0; k < 4; ++k) {
      const auto b = static_cast<unsigned char>(ABytes[i + (ABigEndian ? k : 3 - k)]);
      c = (c << 8) | b;
    }
    // Values past U+10FFFF or in the surrogate range become '?'.
    AppendUTF8Char(out, c > 0x10FFFF || IsSurrogate(c) ? U'?' : static_cast<char32_t>(c));
  }
  return out;
}

// Every code point is written, a NUL included. A byte that starts no sequence
// gives its own value; an overlong or otherwise invalid sequence gives "?".
std::string EncodeUTF32(std::string_view AText, bool ABigEndian) {
  std::string out;
  out.reserve(AText.size() * 4);
  size_t pos = 0;
  while (pos < AText.size()) {
    char32_t c = 0;
    const TUTF8CharKind kind = ReadUTF8Char(AText, pos, c);
    if (kind == TUTF8CharKind::Overlong || kind == TUTF8CharKind::BadValue) c = U'?';
    for (int k = 0; k < 4; ++k) {
      // Little endian writes shifts 0, 8, 16 and 24; big endian writes 24 down to 0.
      const int shift = ABigEndian ? 24 - 8 * k : 8 * k;
      out += static_cast<char>((c >> shift) & 0xFF);
    }
  }
  return out;
}

constexpr std::string_view kBase64 =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Indexed by ASCII byte value. MustShiftOptional is false exactly for the characters EncodeUTF7
// writes directly. InverseBase64 gives a character's 6-bit value, or -1.
struct TUTF7Tables {
  std::array<bool, 128> MustShiftStrict{};
  std::array<bool, 128> MustShiftOptional{};
  std::array<int8_t, 128> InverseBase64{};
};

// Built on first use; a function-local static is initialised once, thread-safely.
const TUTF7Tables& UTF7Tables() {
  // Every entry starts as "must shift". Set D and whitespace are cleared in both tables, and set O
  // is cleared only in the optional table.
  static const TUTF7Tables tables = [] {
    constexpr std::string_view setD =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789'(),-./:?";
    constexpr std::string_view setO = "!\"#$%&*;<=>@[]^_`{|}";
    constexpr std::string_view white = "\t\r\n ";
    TUTF7Tables t;
    t.MustShiftStrict.fill(true);
    t.InverseBase64.fill(-1);
    for (char c : setD) t.MustShiftStrict[static_cast<unsigned char>(c)] = false;
    for (char c : white) t.MustShiftStrict[static_cast<unsigned char>(c)] = false;
    t.MustShiftOptional = t.MustShiftStrict;
    for (char c : setO) t.MustShiftOptional[static_cast<unsigned char>(c)] = false;
    for (size_t i = 0; i < kBase64.size(); ++i) {
      t.InverseBase64[static_cast<unsigned char>(kBase64[i])] = static_cast<int8_t>(i);
    }
    return t;
  }();
  return tables;
}

// A run opens with '+' and carries the units as base64, six bits per character, with leftover bits
// kept in bits and nbits. Example: one unit gives 16 bits; two characters take 12, and closeRun
// pads the last 4 bits with two zero bits into a third character.
std::string EncodeUTF7(std::u16string_view AUnits) {
  const TUTF7Tables& t = UTF7Tables();
  std::string out;
  bool inRun = false;
  uint32_t bits = 0;
  int nbits = 0;
  auto closeRun = [&](char16_t next, bool atEnd) {
    // Shifting left by 6 - nbits moves the leftover bits to the top of a 6-bit group and fills the
    // rest with zeros.
    if (nbits > 0) out += kBase64[(bits << (6 - nbits)) & 63];
    bits = 0;
    nbits = 0;
    inRun = false;
    // The '-' terminator is written only when the next direct character could be read as part of
    // the run, that is a base64 character or '-'. At the end of the text no terminator is written.
    if (!atEnd && (next == '-' || (next < 128 && t.InverseBase64[next] >= 0))) out += '-';
  };
  for (char16_t u : AUnits) {
    // '+' counts as direct because it is written as its own escape "+-" rather than opening a run.
    const bool direct = u < 128 && (u == '+' || !t.MustShiftOptional[u]);
    if (direct) {
      if (inRun) closeRun(u, false);
      if (u == '+') {
        out += "+-";
      } else {
        out += static_cast<char>(u);
      }
      continue;
    }
    if (!inRun) {
      out += '+';
      inRun = true;
    }
    bits = (bits << 16) | u;
    nbits += 16;
    while (nbits >= 6) {
      out += kBase64[(bits >> (nbits - 6)) & 63];
      nbits -= 6;
    }
    // Keeps only the bits not yet written, fewer than 6 after the loop, so bits holds at most 21
    // significant bits after the next shift.
    bits &= (1u << nbits) - 1;
  }
  if (inRun) closeRun(0, true);
  return out;
}

// Decodes UTF-7 in pieces, so that a file can be fed block by block.
class TUTF7Decoder {
 public:
  // Run state lives in the members, so a run and its partial bits continue across calls. A byte
  // outside any run, including one of 128 or above, becomes the unit of its own value.
  void Feed(std::string_view ABytes, std::u16string& AOut) {
    const TUTF7Tables& t = UTF7Tables();
    for (unsigned char c : ABytes) {
      if (inRun_) {
        const int v = c < 128 ? t.InverseBase64[c] : -1;
        if (v >= 0) {
          justOpened_ = false;
          bits_ = (bits_ << 6) | static_cast<uint32_t>(v);
          nbits_ += 6;
          // Every 16 collected bits give one unit; the remaining bits are masked and kept for the
          // next one.
          if (nbits_ >= 16) {
            AOut += static_cast<char16_t>(bits_ >> (nbits_ - 16));
            nbits_ -= 16;
            bits_ &= (1u << nbits_) - 1;
          }
          continue;
        }
        // The run ends; left-over bits are dropped.
        inRun_ = false;
        bits_ = 0;
        nbits_ = 0;
        const bool opened = justOpened_;
        justOpened_ = false;
        // A '-' that ends a run is consumed. Directly after '+' it forms the escape "+-" and gives
        // '+'.
        if (c == '-') {
          if (opened) AOut += u'+';
          continue;
        }
      }
      // Any other byte that ended a run falls through to here and is handled as plain text, so a
      // '+' right after a run opens a new one.
      if (c == '+') {
        inRun_ = true;
        justOpened_ = true;
        continue;
      }
      AOut += static_cast<char16_t>(c);
    }
  }

 private:
  bool inRun_ = false;
  bool justOpened_ = false;
  uint32_t bits_ = 0;
  int nbits_ = 0;
};

// ==== end of UTF-16, UTF-32 and UTF-7 ====

// ==== Byte-order marks and detection ====

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// At least four bytes are needed: the first three are fixed, and the fourth may be any of four
// values.
bool IsUTF7Mark(std::string_view AHead) {
  return AHead.size() >= 4 && StartsWith(AHead, "+/v") &&
         (AHead[3] == '+' || AHead[3] == '/' || AHead[3] == '8' || AHead[3] == '9');
}

// The code page named by a byte-order mark at the start of a file of
// AFileSize bytes whose first bytes are AHead; 0 when there is none.
int32_t CodePageOfMark(std::string_view AHead, uint64_t AFileSize) {
  using namespace std::string_view_literals;
  // The first mark that matches wins; the results are code pages from kCodePageNames, e.g. 65001
  // for UTF-8.
  if (StartsWith(AHead, "\xEF\xBB\xBF"sv)) return 65001;
  if (IsUTF7Mark(AHead)) return 65000;
  // The UTF-32 LE mark is tested before the UTF-16 LE mark because the UTF-16 LE mark is its
  // prefix.
  if (AFileSize >= 4 && StartsWith(AHead, "\xFF\xFE\x00\x00"sv)) return 12000;
  if (StartsWith(AHead, "\x00\x00\xFE\xFF"sv)) return 12001;
  if (StartsWith(AHead, "\xFF\xFE"sv)) return 1200;
  if (StartsWith(AHead, "\xFE\xFF"sv)) return 1201;
  if (StartsWith(AHead, "\xF7\x64\x4C"sv)) return 100;
  if (StartsWith(AHead, "\x0E\xFE\xFF"sv)) return 101;
  if (StartsWith(AHead, "\xFB\xEE\x28"sv)) return 102;
  if (StartsWith(AHead, "\xDD\x73\x66\x73"sv)) return 103;
  if (StartsWith(AHead, "\x84\x31\x95\x33"sv)) return 54936;
  return 0;
}

// Eight bytes of which none is NUL and none is 128 or above: text runs are
// skipped a word at a time.
bool PlainWord(const char* AData) {
  uint64_t v = 0;
  std::memcpy(&v, AData, 8);
  constexpr uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
  // A top bit ends up set for any byte that is zero, because (v - ones) & ~v borrows into it, or
  // that has its own top bit set. For bytes all from 1 to 127 nothing borrows, and every top bit
  // stays clear.
  return ((v | ((v - kOnes) & ~v)) & kHighs) == 0;
}

// Counters of the detection scan without a byte-order mark.
struct TZeroScan {
  // NUL counts by file position modulo 4; Pos is the position across all blocks fed so far.
  uint64_t Zeros[4] = {0, 0, 0, 0};
  bool SevenBit = true;
  bool Stopped = false;
  uint64_t Pos = 0;

  void Feed(std::string_view ABlock) {
    for (size_t i = 0; i < ABlock.size(); ++i) {
      if (Stopped) return;
      // Skipping eight positions keeps Pos % 4 in step, and the skipped bytes hold no NUL to
      // count.
      if (i + 8 <= ABlock.size() && PlainWord(ABlock.data() + i)) {
        i += 7;
        Pos += 8;
        continue;
      }
      const auto c = static_cast<unsigned char>(ABlock[i]);
      if (c >= 128) {
        SevenBit = false;
        // The scan stops at the first byte of 128 or above past position 750. Such bytes earlier
        // in the file clear SevenBit without stopping it.
        if (Pos > 750) {
          Stopped = true;
          return;
        }
      } else if (c == 0) {
        ++Zeros[Pos % 4];
      }
      ++Pos;
    }
  }

  // The code page the counters decide, or -1 when the UTF-8 walk must decide.
  int32_t Result() const {
    // Only which positions hold NULs counts, not how many. "A\0B\0" has NULs at positions 1 and 3
    // and gives 1200. "A\0\0\0" has them at 1, 2 and 3 and gives 12000. Without a pattern, bytes
    // all below 128 give 0.
    const bool z0 = Zeros[0] > 0, z1 = Zeros[1] > 0, z2 = Zeros[2] > 0, z3 = Zeros[3] > 0;
    if (!z0 && z1 && !z2 && z3) return 1200;
    if (z0 && !z1 && z2 && !z3) return 1201;
    if (!z0 && z1 && z2 && z3) return 12000;
    if (z0 && z1 && z2 && !z3) return 12001;
    if (SevenBit) return 0;
    return -1;
  }
};

// Walks bytes as UTF-8: each byte of 128 or above must start a complete sequence.
struct TUTF8Walk {
  // Continuation bytes still owed to the current sequence. Need carries over between blocks, so a
  // sequence split across blocks is accepted.
  int Need = 0;
  bool Failed = false;

  void Feed(std::string_view ABlock) {
    for (size_t i = 0; i < ABlock.size(); ++i) {
      const auto c = static_cast<unsigned char>(ABlock[i]);
      if (Failed) return;
      // Runs below 128 between sequences pass a word at a time.
      if (Need == 0 && c < 0x80 && i + 8 <= ABlock.size() && SevenBitWord(ABlock.data() + i)) {
        i += 7;
        continue;
      }
      if (Need > 0) {
        if (c < 0x80 || c > 0xBF) {
          Failed = true;
          return;
        }
        --Need;
      } else if (c >= 0x80) {
        // Only the lead byte's range is checked, to get the number of continuation bytes; leads
        // from 80 to BF and from F8 to FF fail at once.
        if (c >= 0xC0 && c <= 0xDF) {
          Need = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
          Need = 2;
        } else if (c >= 0xF0 && c <= 0xF7) {
          Need = 3;
        } else {
          Failed = true;
        }
      }
    }
  }
  // A sequence cut off at the end of the data leaves Need above 0 and so counts as not UTF-8.
  bool IsUTF8AtEnd() const { return !Failed && Need == 0; }
};

// ==== end of byte-order marks and detection ====

// ==== File access ====

[[noreturn]] void RaiseFileError(int AErr, const std::string& AWhat, const std::string& AName) {
  // The message reads, for example, Cannot open file "a.txt", with the errno value as the error
  // code.
  throw std::system_error(AErr, std::generic_category(), AWhat + " \"" + AName + "\"");
}

// stat follows symbolic links. An empty path gives false without a system call, and AStat is
// filled only on success.
bool PathExists(const std::string& APath, struct stat* AStat = nullptr) {
  struct stat st {};
  if (APath.empty() || ::stat(APath.c_str(), &st) != 0) return false;
  if (AStat) *AStat = st;
  return true;
}

// A file opened for reading; open and read errors raise std::system_error.
class TFileIn {
 public:
  explicit TFileIn(const std::string& AName) : name_(AName) {
    // O_NONBLOCK makes opening a FIFO return at once instead of waiting for a writer, and the
    // regular-file check below then rejects it. O_CLOEXEC keeps the descriptor out of programs
    // started with exec.
    fd_ = ::open(AName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) RaiseFileError(errno, "Cannot open file", AName);
    struct stat st {};
    // The descriptor is closed by hand before each throw, because the destructor does not run for
    // a constructor that throws.
    if (::fstat(fd_, &st) != 0) {
      const int err = errno;
      ::close(fd_);
      RaiseFileError(err, "Cannot open file", AName);
    }
    if (!S_ISREG(st.st_mode)) {
      ::close(fd_);
      RaiseFileError(EINVAL, "Not a regular file", AName);
    }
    // The size is taken once, at open time; the detector uses it to know when the last block has
    // arrived.
    size_ = static_cast<uint64_t>(st.st_size);
  }
  ~TFileIn() { ::close(fd_); }
  TFileIn(const TFileIn&) = delete;
  TFileIn& operator=(const TFileIn&) = delete;

  uint64_t Size() const { return size_; }

  // Reads up to AMax bytes into AOut (replacing it); an empty result is the end.
  void ReadBlock(std::string& AOut, size_t AMax) {
    AOut.resize(AMax);
    size_t got = 0;
    // Reads until AMax bytes are in or the file ends, retrying reads interrupted by a signal, so a
    // short block always means the end of the file.
    while (got < AMax) {
      const ssize_t n = ::read(fd_, AOut.data() + got, AMax - got);
      if (n < 0) {
        if (errno == EINTR) continue;
        RaiseFileError(errno, "Cannot read file", name_);
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    AOut.resize(got);
  }

  // Needed after detection, which has consumed bytes from the start of the file.
  void Rewind() {
    if (::lseek(fd_, 0, SEEK_SET) < 0) RaiseFileError(errno, "Cannot read file", name_);
  }

  // The reserve uses the size from open time, and the loop ends at the first empty block.
  std::string ReadAll() {
    std::string all, block;
    all.reserve(static_cast<size_t>(size_));
    do {
      ReadBlock(block, kBlockSize);
      all += block;
    } while (!block.empty());
    return all;
  }

  static constexpr size_t kBlockSize = 64 * 1024;

 private:
  std::string name_;
  int fd_ = -1;
  uint64_t size_ = 0;
};

// Reads from the file's current position until the code page is decided.
int32_t DetectOpenFile(TFileIn& AFile, bool AAddBOMFlag) {
  // Leaves the file position after the last block read, so callers must rewind before decoding.
  // Reading stops as soon as the detector has decided.
  TCodePageDetector detector(AFile.Size());
  std::string block;
  do {
    AFile.ReadBlock(block, TFileIn::kBlockSize);
    detector.Feed(block);
  } while (!block.empty() && !detector.Decided());
  return detector.Result(AAddBOMFlag);
}

std::string FolderOf(const std::string& APath) {
  // Examples: "/a/b" gives "/a", "/a" gives "/", and "a" gives an empty string.
  const size_t slash = APath.find_last_of('/');
  if (slash == std::string::npos) return std::string();
  if (slash == 0) return "/";
  return APath.substr(0, slash);
}

}  // namespace

std::string ResolveLinkTarget(std::string APath) {
  // Follows at most 40 links and returns the first path that is not a link. When lstat or readlink
  // fails, the path reached so far is returned; after 40 hops the last path comes back unresolved.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(APath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return APath;
    std::string target(4096, '\0');
    const ssize_t n = ::readlink(APath.c_str(), target.data(), target.size());
    if (n <= 0) return APath;
    target.resize(static_cast<size_t>(n));
    // A relative target is relative to the link's folder, e.g. a link /a/b pointing to c/d gives
    // /a/c/d. Under the root the folder is dropped, so the result has a single slash.
    if (target[0] != '/') {
      const std::string folder = FolderOf(APath);
      if (!folder.empty()) target = (folder == "/" ? "" : folder) + "/" + target;
    }
    APath = target;
  }
  return APath;
}

namespace {

// ==== end of file access ====

struct TCodePageName {
  // CodePageName looks rows up by CodePage only. Long and Short are display names, Key is a
  // lower-case identifier and Iso is the ISO-style name.
  int32_t CodePage;
  const char* Long;
  const char* Short;
  const char* Key;
  const char* Iso;
};

// 64999 and 65000 share Key and Iso, and so do 65001 and 65002, so those names do not tell the
// pairs apart.
constexpr TCodePageName kCodePageNames[] = {
    {0, "ASCII (7 BIT)", "ASCII", "ascii", "US-ASCII"},
    {2, "Auto Detect", "AUTO", "auto", "AUTO"},
    {3, "Keep", "KEEP", "keep", "KEEP"},
    {5, "BINARY", "BINARY", "binary", "BINARY"},
    {100, "UTF-1", "UTF-1", "utf1", "UTF-1"},
    {101, "SCSU", "SCSU", "scsu", "SCSU"},
    {102, "BOCU-1", "BOCU-1", "bocu1", "BOCU-1"},
    {103, "UTF-EBCDIC", "UTF-EBCDIC", "utf-ebcdic", "UTF-EBCDIC"},
    {1200, "UTF-16 Little Endian", "UTF-16 LE", "utf16le", "UTF-16LE"},
    {1201, "UTF-16 Big Endian", "UTF-16 BE", "utf16be", "UTF-16BE"},
    {1250, "WINDOWS-1250 (Central European)", "WINDOWS-1250", "win1250", "WIN-1250"},
    {1251, "WINDOWS-1251 (Cyrillic)", "WINDOWS-1251", "win1251", "WIN-1251"},
    {1252, "WINDOWS-1252 (Western European)", "WINDOWS-1252", "win1252", "WIN-1252"},
    {1253, "WINDOWS-1253 (Greek)", "WINDOWS-1253", "win1253", "WIN-1253"},
    {12000, "UTF-32 Little Endian", "UTF-32 LE", "utf32le", "UTF-32LE"},
    {12001, "UTF-32 Big Endian", "UTF-32 BE", "utf32be", "UTF-32BE"},
    {54936, "GB-18030", "GB-18030", "gb18030", "GB-18030"},
    {64999, "UTF-7 ANSI", "UTF-7 ANSI", "utf7", "UTF-7"},
    {65000, "UTF-7", "UTF-7", "utf7", "UTF-7"},
    {65001, "UTF-8", "UTF-8", "utf8", "UTF-8"},
    {65002, "UTF-8 BOM", "UTF-8 BOM", "utf8", "UTF-8"},
    {88591, "LATIN-1 (ISO 8859-1)", "LATIN-1", "latin1", "ISO-8859-1"},
    {88592, "LATIN-2 (ISO 8859-2)", "LATIN-2", "latin2", "ISO-8859-2"},
};
// Returned for any code page not in the table.
constexpr TCodePageName kUnknownCodePage = {-1, "Unknown", "UNKOWN", "unknown", "UNKOWN"};

const TCodePageName& CodePageName(int32_t ACodePage) {
  for (const auto& n : kCodePageNames) {
    if (n.CodePage == ACodePage) return n;
  }
  return kUnknownCodePage;
}

struct TLineBreakName {
  // Chars holds the UTF-8 bytes that are searched for and written. A null Short makes
  // LineBreakToString use Long.
  int32_t Kind;
  const char* Chars;
  const char* Long;
  const char* Short;
};

// Kinds 1 to 4 stand for choices rather than characters and carry "\n". Kinds 7 and 130 carry no
// characters.
constexpr TLineBreakName kLineBreakNames[] = {
    {1, "\n", "Auto Detect", "AUTO"},
    {2, "\n", "Keep", "KEEP"},
    {3, "\n", "System", "SYSTEM"},
    {4, "\n", "BINARY", "BINARY"},
    {7, "", "No Linebreak Character", "NO LINEBREAK"},
    {9, "\t", "TAB - Horizontal Tab (U+0009)", nullptr},
    {10, "\n", "LF - Unix, Linux, macOS, Mac OS X, AmigaOS, BSD (U+000A)", nullptr},
    {11, "\v", "VT - Vertical Tab (U+000B)", nullptr},
    {12, "\f", "FF - Unicode Form Feed (U+000C)", nullptr},
    {13, "\r", "CR - Classic Mac OS, Apple II, Commodore (U+000D)", nullptr},
    {21, "\x15", "NL - AIX OS, IBM Mainframe Systems, OS/390 (U+0015)", nullptr},
    {85, "\xC2\x85", "NEL - Unicode New Line (U+0085)", nullptr},
    {1310, "\r\n", "CRLF - Windows, DOS, OS/2, CP/M, TOS (U+000D + U+000A)", nullptr},
    {2028, "\xE2\x80\xA8", "LS - Unicode Line Separator (U+2028)", nullptr},
    {2029, "\xE2\x80\xA9", "PS - Unicode Paragraph Separator (U+2029)", nullptr},
    {130, "", "Unknown", "UNKOWN"},
};

const TLineBreakName* LineBreakName(int32_t AKind) {
  for (const auto& n : kLineBreakNames) {
    if (n.Kind == AKind) return &n;
  }
  return nullptr;
}

size_t CountOccurrences(std::string_view AText, std::string_view ANeedle) {
  // Counts non-overlapping matches, e.g. "aa" occurs once in "aaa". An empty needle gives 0, since
  // searching again at pos + 0 would never advance.
  if (ANeedle.empty()) return 0;
  size_t count = 0;
  for (size_t pos = AText.find(ANeedle); pos != std::string_view::npos;
       pos = AText.find(ANeedle, pos + ANeedle.size())) {
    ++count;
  }
  return count;
}

}  // namespace

// ==== Reading in blocks ====

struct TCodePageDetector::TState {
  // Both see the same bytes. Scan decides UTF-16 and UTF-32; Walk decides between UTF-8 and
  // Latin-1.
  TZeroScan Scan;
  TUTF8Walk Walk;
};

// AFileSize is the total number of bytes that will be fed. Decided and the five-byte head use it
// to know when the data has ended.
TCodePageDetector::TCodePageDetector(uint64_t AFileSize)
    : size_(AFileSize), state_(std::make_unique<TState>()) {}

TCodePageDetector::~TCodePageDetector() = default;

void TCodePageDetector::Feed(std::string_view ABlock) {
  if (ABlock.empty()) return;
  fed_ += ABlock.size();
  if (!started_) {
    // A mark is read from the first five bytes, however the file is cut into blocks.
    head_ += ABlock;
    // Blocks are only collected until five bytes have arrived, or the whole file if it is shorter.
    // For example, blocks of 2 and 3 bytes are joined before the mark test.
    if (head_.size() < 5 && fed_ < size_) return;
    Start(head_);
    // The head buffer is released once it has been passed on.
    head_.clear();
    head_.shrink_to_fit();
    return;
  }
  // After a mark, or for a file under two bytes, no more bytes are needed. Each scanner stops
  // taking bytes once it has stopped or failed.
  if (mark_ != 0 || size_ < 2) return;
  if (!state_->Scan.Stopped) state_->Scan.Feed(ABlock);
  if (!state_->Walk.Failed) state_->Walk.Feed(ABlock);
}

void TCodePageDetector::Start(std::string_view AHead) {
  started_ = true;
  if (size_ < 2) return;
  mark_ = CodePageOfMark(AHead.substr(0, 5), size_);
  if (mark_ != 0) return;
  // The whole collected head goes to both scanners, though only its first five bytes were matched
  // against marks; the head can be far longer than five bytes.
  state_->Scan.Feed(AHead);
  state_->Walk.Feed(AHead);
}

bool TCodePageDetector::Decided() const {
  if (!started_) return false;
  // Detection is decided after a mark, for a file under two bytes, or once the last byte has been
  // fed.
  if (size_ < 2 || mark_ != 0 || fed_ >= size_) return true;
  // Until the zero scan stops, a later byte can still change its counters.
  if (!state_->Scan.Stopped) return false;
  // Otherwise it is decided only after the zero scan stops, and then only if a NUL pattern names a
  // code page or the UTF-8 walk has failed. Valid UTF-8 is therefore read to the end, since a
  // later byte could still break it.
  return state_->Scan.Result() >= 0 || state_->Walk.Failed;
}

int32_t TCodePageDetector::Result(bool AAddBOMFlag) const {
  // A file that ended before its first five bytes arrived.
  if (!started_) return head_.size() < 2 ? 0 : DetectBytesCodePage(head_, AAddBOMFlag);
  if (size_ < 2) return 0;
  // With AAddBOMFlag a code page found by its mark is returned plus 100000, e.g. 165001 for UTF-8
  // with a mark; DetectFileCodePageBOM splits this again.
  if (mark_ != 0) return AAddBOMFlag ? mark_ + 100000 : mark_;
  const int32_t decided = state_->Scan.Result();
  if (decided >= 0) return decided;
  // This line is reached when there is no NUL pattern and some byte is 128 or above: UTF-8 if the
  // walk passed to the end, otherwise Latin-1.
  return state_->Walk.IsUTF8AtEnd() ? 65001 : 88591;
}

bool TCodePageDetector::KeepsASCIIBytes() const {
  // True when bytes below 128 decode to themselves, which means the result is neither a marked
  // code page, UTF-16 nor UTF-32. It can answer before detection has finished.
  if (!started_ || mark_ != 0) return false;
  if (size_ < 2) return true;
  const TZeroScan& scan = state_->Scan;
  // Every UTF-16 and UTF-32 pattern wants no NUL at position 0 or none at 3.
  if (scan.Zeros[0] > 0 && scan.Zeros[3] > 0) return true;
  // Otherwise a later NUL could still complete a pattern, so the answer waits until the scan has
  // stopped or all bytes have arrived.
  if (!scan.Stopped && fed_ < size_) return false;
  // 0 (ASCII) and -1 (UTF-8 or Latin-1) both keep ASCII bytes.
  return scan.Result() <= 0;
}

struct TTextBlockDecoder::TState {
  TUTF7Decoder UTF7;
  // A first U+FEFF of a UTF-7 file whose bytes start like a mark is that mark.
  bool DropMarkUnit = false;
  // Units decoded from UTF-7 but not yet written out; between calls this is at most a trailing
  // high surrogate.
  std::u16string Units;
};

TTextBlockDecoder::TTextBlockDecoder(int32_t ACodePage)
    : codePage_(ACodePage), state_(std::make_unique<TState>()) {}

TTextBlockDecoder::~TTextBlockDecoder() = default;

void TTextBlockDecoder::Feed(std::string_view ABytes, std::string& AOut) {
  pending_ += ABytes;
  // Until five bytes have arrived nothing is written, so a mark split over blocks is still
  // removed.
  if (!started_) {
    // Marks are up to five bytes long.
    if (pending_.size() < 5) return;
    Start();
  }
  Decode(AOut, false);
}

void TTextBlockDecoder::Finish(std::string& AOut) {
  // Must be called once after the last Feed. It starts a decoder that never saw five bytes, and it
  // writes everything still held back.
  if (!started_) Start();
  Decode(AOut, true);
}

void TTextBlockDecoder::Start() {
  using namespace std::string_view_literals;
  started_ = true;
  std::string_view mark;
  switch (codePage_) {
    case 1200:
      mark = "\xFF\xFE"sv;
      break;
    case 1201:
      mark = "\xFE\xFF"sv;
      break;
    case 12000:
      mark = "\xFF\xFE\x00\x00"sv;
      break;
    case 12001:
      mark = "\x00\x00\xFE\xFF"sv;
      break;
    case 64999:
    case 65000:
      // A written mark is U+FEFF in the first run; "+/v8-" is the mark alone.
      if (StartsWith(pending_, "+/v8-")) {
        mark = "+/v8-"sv;
      } else {
        state_->DropMarkUnit = IsUTF7Mark(pending_);
      }
      break;
    case 65001:
    case 65002:
      mark = "\xEF\xBB\xBF"sv;
      break;
    default:
      break;
  }
  // Bytes are removed only when they really begin with the mark of the chosen code page. Other
  // code pages and unmarked text keep all their bytes.
  if (!mark.empty() && StartsWith(pending_, mark)) pending_.erase(0, mark.size());
}

void TTextBlockDecoder::Decode(std::string& AOut, bool AAtEnd) {
  switch (codePage_) {
    case 1200:
    case 1201: {
      const bool bigEndian = codePage_ == 1201;
      // Between blocks an odd last byte waits for its partner. At the end all bytes are passed,
      // and BytesToUTF16 drops an odd one.
      size_t whole = AAtEnd ? pending_.size() : pending_.size() / 2 * 2;
      // A high surrogate at the edge waits for its partner.
      if (!AAtEnd && whole >= 2) {
        const auto b0 = static_cast<unsigned char>(pending_[whole - 2]);
        const auto b1 = static_cast<unsigned char>(pending_[whole - 1]);
        const unsigned hi = bigEndian ? b0 : b1;
        // hi is the high byte of the last unit, and D8 to DB makes the unit a high surrogate. For
        // example, little-endian bytes 3D D8 at the edge wait for the low surrogate.
        if (hi >= 0xD8 && hi <= 0xDB) whole -= 2;
      }
      // UTF16ToUTF8 writes '?' for a surrogate that has no partner.
      AOut += UTF16ToUTF8(BytesToUTF16(std::string_view(pending_).substr(0, whole), bigEndian));
      pending_.erase(0, whole);
      break;
    }
    case 12000:
    case 12001: {
      const size_t whole = pending_.size() / 4 * 4;
      AOut += DecodeUTF32(std::string_view(pending_).substr(0, whole), codePage_ == 12001);
      // At the end, a trailing group of fewer than four bytes is discarded.
      pending_.erase(0, AAtEnd ? pending_.size() : whole);
      break;
    }
    case 64999:
    case 65000: {
      std::u16string& units = state_->Units;
      // The UTF-7 decoder keeps its own run state, so all pending bytes can be handed over at
      // once.
      state_->UTF7.Feed(pending_, units);
      pending_.clear();
      // Checked only on the first call that yields units, so a U+FEFF later in the text is kept.
      if (state_->DropMarkUnit && !units.empty()) {
        if (units[0] == 0xFEFF) units.erase(0, 1);
        state_->DropMarkUnit = false;
      }
      size_t whole = units.size();
      // A high surrogate at the end waits in Units for its partner, except when the input has
      // ended.
      if (!AAtEnd && whole > 0 && units[whole - 1] >= 0xD800 && units[whole - 1] <= 0xDBFF) --whole;
      AOut += UTF16ToUTF8(std::u16string_view(units).substr(0, whole));
      units.erase(0, whole);
      break;
    }
    default:
      if (const TUpperHalf* table = SingleByteTable(codePage_)) {
        AppendSingleByte(AOut, pending_, *table);
      } else {
        // Bytes of code pages without a table, UTF-8 among them, are copied unchanged.
        AOut += pending_;
      }
      pending_.clear();
      break;
  }
}

// ==== end of reading in blocks ====

// ==== UTF-8 characters ====

TUTF8CharKind ReadUTF8Char(std::string_view AText, size_t& APos, char32_t& ACode) {
  // Requires APos < AText.size(). Every result moves APos forward by at least one byte.
  const auto lead = static_cast<unsigned char>(AText[APos]);
  if (lead < 0x80) {
    ACode = lead;
    ++APos;
    return TUTF8CharKind::Valid;
  }
  int need = 0;
  char32_t code = 0;
  char32_t least = 0;
  if (lead >= 0xC0 && lead <= 0xDF) {
    need = 1;
    code = lead & 0x1F;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    code = lead & 0x0F;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF7) {
    need = 3;
    code = lead & 0x07;
    least = 0x10000;
  }
  // All continuation bytes must lie inside the text; the last one is at APos + need.
  bool complete = need > 0 && APos + static_cast<size_t>(need) < AText.size();
  for (int k = 1; complete && k <= need; ++k) {
    const auto c = static_cast<unsigned char>(AText[APos + k]);
    if (c < 0x80 || c > 0xBF) complete = false;
    code = (code << 6) | (c & 0x3F);
  }
  // A lead of 80 to BF or F8 to FF, a cut-off sequence or a bad continuation byte consumes only
  // the lead byte and returns it as ACode. Decoding then resumes at the next byte.
  if (!complete) {
    ACode = lead;
    ++APos;
    return TUTF8CharKind::BadLead;
  }
  APos += static_cast<size_t>(need) + 1;
  ACode = code;
  // Checked after the sequence is consumed. C0 80 decodes to 0, below the 0x80 minimum of two-byte
  // forms, and is Overlong. F4 90 80 80 gives 0x110000 and is BadValue.
  if (code < least) return TUTF8CharKind::Overlong;
  if (code > 0x10FFFF || IsSurrogate(code)) return TUTF8CharKind::BadValue;
  return TUTF8CharKind::Valid;
}

std::u16string UTF8ToUTF16(std::string_view AText) {
  std::u16string out;
  out.reserve(AText.size());
  size_t pos = 0;
  while (pos < AText.size()) {
    char32_t c = 0;
    // Each invalid piece becomes one '?', so output units and input bytes do not match one to one.
    if (ReadUTF8Char(AText, pos, c) != TUTF8CharKind::Valid) c = U'?';
    AppendUTF16(out, c);
  }
  return out;
}

std::string UTF16ToUTF8(std::u16string_view AText) {
  std::string out;
  out.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    const char16_t u = AText[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < AText.size() && AText[i + 1] >= 0xDC00 &&
        AText[i + 1] <= 0xDFFF) {
      // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
      AppendUTF8Char(out, 0x10000 + ((u - 0xD800) << 10) + (AText[i + 1] - 0xDC00));
      ++i;
    } else {
      // A lone surrogate becomes '?'.
      AppendUTF8Char(out, IsSurrogate(u) ? U'?' : u);
    }
  }
  return out;
}

// ==== end of UTF-8 characters ====

// ==== Conversions by code page ====

std::string DecodeTextBytes(std::string_view ABytes, int32_t ACodePage) {
  // A single Feed followed by Finish, so mark removal and the end-of-text handling both apply to
  // the whole buffer.
  TTextBlockDecoder decoder(ACodePage);
  std::string out;
  out.reserve(ABytes.size());
  decoder.Feed(ABytes, out);
  decoder.Finish(out);
  return out;
}

std::string EncodeTextBytes(const std::string& AText, int32_t ACodePage, bool AWriteBOM) {
  switch (ACodePage) {
    case 0: {
      std::string out = AText;
      for (char& c : out) {
        if (static_cast<unsigned char>(c) >= 128) c = '?';
      }
      return out;
    }
    case 1200:
    case 1201: {
      std::string out;
      const bool be = ACodePage == 1201;
      if (AWriteBOM) out = be ? "\xFE\xFF" : "\xFF\xFE";
      AppendUTF16Bytes(out, UTF8ToUTF16(AText), be);
      return out;
    }
    case 1250:
    case 1251:
    case 1252:
    case 1253:
      // These code pages leave out what they cannot write.
      return EncodeSingleByte(AText, *SingleByteTable(ACodePage), 0);
    case 88591:
    case 88592:
      return EncodeSingleByte(AText, *SingleByteTable(ACodePage), '?');
    case 12000:
    case 12001: {
      std::string out;
      // The length argument is needed because these literals contain NUL bytes, and a constructor
      // without it would stop at the first NUL.
      if (AWriteBOM)
        out = ACodePage == 12000 ? std::string("\xFF\xFE\0\0", 4) : std::string("\0\0\xFE\xFF", 4);
      return out + EncodeUTF32(AText, ACodePage == 12001);
    }
    // Code page 64999 writes no mark.
    case 64999:
      return EncodeUTF7(UTF8ToUTF16(AText));
    case 65000: {
      std::u16string units;
      // The mark is the unit U+FEFF, encoded inside the first run.
      if (AWriteBOM) units += u'\xFEFF';
      size_t pos = 0;
      while (pos < AText.size()) {
        char32_t c = 0;
        if (ReadUTF8Char(AText, pos, c) != TUTF8CharKind::Valid || c > 0x10000) c = U'?';
        AppendUTF16(units, c);
      }
      return EncodeUTF7(units);
    }
    case 65001:
    case 65002:
      return AWriteBOM ? "\xEF\xBB\xBF" + AText : AText;
    default:
      // Every other code page, including auto and keep, returns the text unchanged.
      return AText;
  }
}

int32_t DetectBytesCodePage(std::string_view ABytes, bool AAddBOMFlag) {
  // The buffer size is passed as the file size, so the buffer counts as the complete file.
  TCodePageDetector detector(ABytes.size());
  detector.Feed(ABytes);
  return detector.Result(AAddBOMFlag);
}

std::string CP1252ToUTF8(const std::vector<uint8_t>& ABytes) {
  std::string out;
  out.reserve(ABytes.size());
  for (uint8_t b : ABytes) {
    // NUL bytes are skipped; undefined Windows-1252 bytes become the code point of their own
    // value.
    if (b == 0) continue;
    const char16_t u = b < 0x80 ? b : kCP1252[b - 0x80];
    AppendUTF8Char(out, u != 0 ? u : b);
  }
  return out;
}

void SwapUTF16ByteOrder(std::u16string& AText) {
  // The left shift happens in int and the cast keeps the low 16 bits, so 0x1234 becomes 0x3412.
  for (char16_t& u : AText) u = static_cast<char16_t>((u >> 8) | (u << 8));
}

// ==== end of conversions by code page ====

// ==== Files ====

bool PathIsFile(const std::string& APath) {
  struct stat st {};
  // Anything that exists and is not a folder counts, devices and FIFOs included; TFileIn later
  // rejects anything that is not a regular file.
  return PathExists(APath, &st) && !S_ISDIR(st.st_mode);
}

bool PathIsFolder(const std::string& APath) {
  struct stat st {};
  return PathExists(APath, &st) && S_ISDIR(st.st_mode);
}

bool ForceFolders(const std::string& AFolder) {
  // Missing parents are created first, through recursion.
  if (AFolder.empty() || PathIsFolder(AFolder)) return true;
  const std::string parent = FolderOf(AFolder);
  // The parent != AFolder test ends the recursion at "/", whose folder is itself.
  if (!parent.empty() && parent != AFolder && !ForceFolders(parent)) return false;
  if (::mkdir(AFolder.c_str(), 0777) == 0) return true;
  // EEXIST still counts as success when a folder now stands there, so a folder created at the same
  // moment by someone else is accepted.
  return errno == EEXIST && PathIsFolder(AFolder);
}

int32_t DetectFileCodePage(const std::string& AFileName, bool AAddBOMFlag) {
  // A path that is no file gives 0. Open and read failures throw std::system_error from TFileIn.
  if (!PathIsFile(AFileName)) return 0;
  TFileIn file(AFileName);
  return DetectOpenFile(file, AAddBOMFlag);
}

bool DetectFileCodePageBOM(const std::string& AFileName, int32_t& ACodePage, bool& AHasBOM) {
  const int32_t r = DetectFileCodePage(AFileName, true);
  // Always succeeds; a result above 100000 carries the mark flag, e.g. 165001 gives 65001 with
  // AHasBOM set.
  AHasBOM = r > 100000;
  ACodePage = AHasBOM ? r - 100000 : r;
  return true;
}

std::string LoadTextFileAs(const std::string& AFileName, int32_t ACodePage) {
  // A missing file gives an empty string; otherwise the whole file is read before decoding.
  if (!PathIsFile(AFileName)) return std::string();
  TFileIn file(AFileName);
  return DecodeTextBytes(file.ReadAll(), ACodePage);
}

std::string LoadTextFile(const std::string& AFileName) {
  if (!PathIsFile(AFileName)) return std::string();
  TFileIn file(AFileName);
  const int32_t codePage = DetectOpenFile(file, false);
  // Detection read from the start and may have stopped early, so the file is rewound before
  // ReadAll.
  file.Rewind();
  return DecodeTextBytes(file.ReadAll(), codePage);
}

// Decodes the file block by block and stops at the first control character
// that marks binary content.
bool IsBinaryFile(const std::string& AFileName) {
  if (!PathIsFile(AFileName)) return false;
  TFileIn file(AFileName);
  const int32_t codePage = DetectOpenFile(file, false);
  file.Rewind();
  TTextBlockDecoder decoder(codePage);
  std::string block, text;
  do {
    file.ReadBlock(block, TFileIn::kBlockSize);
    // text holds only this block's output, so each check sees only the new characters. Characters
    // the decoder held back are checked with a later block.
    text.clear();
    // An empty block is the end of the file; Finish flushes the held-back bytes for one last
    // check.
    if (block.empty()) {
      decoder.Finish(text);
    } else {
      decoder.Feed(block, text);
    }
    if (ContainsBinaryChars(text)) return true;
  } while (!block.empty());
  return false;
}

bool ReplaceFileAtomically(const std::string& AFileName, std::string_view ABytes) {
  const std::string target = ResolveLinkTarget(AFileName);
  // A link is resolved first, so the file it points to is replaced and the link itself stays.
  // Missing folders are created, and a folder at the target path gives false.
  if (!ForceFolders(FolderOf(target)) || PathIsFolder(target)) return false;
  TFileReplacement file(target);
  // Each step of the replacement runs only if the previous one succeeded.
  return file.Create() && file.Write(ABytes) && file.Close(true) && file.Rename(true);
}

bool SaveTextFile(const std::string& AText, const std::string& AFileName, int32_t ACodePage,
                  bool AWriteBOM, bool AAppend) {
  if (AFileName.empty()) return false;
  struct stat st {};
  // Only an existing regular file is appended to; otherwise the file is written anew.
  if (AAppend && PathExists(AFileName, &st) && S_ISREG(st.st_mode)) {
    // Appending cannot be made atomic; a failed append is cut off again so that
    // the file keeps its old end. A mark goes only into an empty file.
    const int fd = ::open(AFileName.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    // The size taken right after opening is the point a failed write is cut back to, and it
    // decides whether the file is still empty.
    struct stat now {};
    if (::fstat(fd, &now) != 0) {
      ::close(fd);
      return false;
    }
    const std::string bytes = EncodeTextBytes(AText, ACodePage, AWriteBOM && now.st_size == 0);
    bool ok = WriteAllBytes(fd, bytes);
    if (!ok) {
      [[maybe_unused]] const int ignored = ::ftruncate(fd, now.st_size);
    }
    // ok stays on the right, so fsync and close run even after a failed write, and a failure of
    // either makes the result false.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    return ok;
  }
  return ReplaceFileAtomically(AFileName, EncodeTextBytes(AText, ACodePage, AWriteBOM));
}

// ==== end of files ====

// ==== Names ====

std::string CodePageToString(int32_t ACodePage, bool ALong) {
  const TCodePageName& n = CodePageName(ACodePage);
  return ALong ? n.Long : n.Short;
}

std::string CodePageToStrId(int32_t ACodePage) {
  return CodePageName(ACodePage).Key;
}

std::string CodePageToIsoString(int32_t ACodePage, bool AUpperCase, bool AWithHyphen) {
  std::string s;
  for (const char* p = CodePageName(ACodePage).Iso; *p; ++p) {
    // Dropping hyphens turns "UTF-16LE" into "UTF16LE", or into "utf16le" when lower case is asked
    // for.
    if (*p == '-' && !AWithHyphen) continue;
    s += *p;
  }
  return AUpperCase ? s : ASCIILowerCase(s);
}

std::string CodePageToIsoStringWithBOM(int32_t ACodePage, bool AWithBOM, bool AUpperCase,
                                       bool AWithHyphen) {
  std::string s = CodePageToIsoString(ACodePage, AUpperCase, AWithHyphen);
  if (AWithBOM) s += AUpperCase ? " BOM" : " bom";
  return s;
}

int32_t StrToCodePage(const std::string& AText) {
  std::string s;
  for (char c : Trim(AText)) {
    // Separators and parentheses are dropped and the text is upper-cased, so the display names
    // match. For example, "WINDOWS-1252 (Western European)" becomes WINDOWS1252WESTERNEUROPEAN and
    // gives 1252.
    if (c == ' ' || c == '-' || c == '_' || c == '(' || c == ')') continue;
    s += c;
  }
  s = ASCIIUpperCase(s);
  struct TForm {
    const char* Form;
    int32_t CodePage;
  };
  static constexpr TForm kForms[] = {
      {"WINDOWS1253GREEK", 1253},
      {"WINDOWS1253", 1253},
      {"WIN1253", 1253},
      {"WINDOWS1252WESTERNEUROPEAN", 1252},
      {"WINDOWS1252", 1252},
      {"WIN1252", 1252},
      {"WINDOWS1251CYRILLIC", 1251},
      {"WINDOWS1251", 1251},
      {"WIN1251", 1251},
      {"WINDOWS1250CENTRALEUROPEAN", 1250},
      {"WINDOWS1250", 1250},
      {"WIN1250", 1250},
      {"UTFEBCDIC", 103},
      {"UTF8BOM", 65002},
      {"UTF8", 65001},
      {"UTF7ANSI", 64999},
      {"UTF7", 65000},
      {"UTF32LITTLEENDIAN", 12000},
      {"UTF32LE", 12000},
      {"UTF32BIGENDIAN", 12001},
      {"UTF32BE", 12001},
      {"UTF16LITTLEENDIAN", 1200},
      {"UTF16LE", 1200},
      {"UTF16BIGENDIAN", 1201},
      {"UTF16BE", 1201},
      {"UTF1", 100},
      {"USASCII", 0},
      {"ASCII7BIT", 0},
      {"ASCII", 0},
      {"SCSU", 101},
      {"LATIN2ISO88592", 88592},
      {"LATIN2", 88592},
      {"ISO88592", 88592},
      {"LATIN1ISO88591", 88591},
      {"LATIN1", 88591},
      {"ISO88591", 88591},
      {"KEEP", 3},
      {"GB18030", 54936},
      {"BOCU1", 102},
      {"BINARY", 5},
      {"AUTODETECT", 2},
      {"AUTO", 2},
  };
  for (const auto& f : kForms) {
    if (s == f.Form) return f.CodePage;
  }
  // Text that matches no form gives UTF-8.
  return 65001;
}

void GetCodePageList(TIntArray& AInts) {
  AInts = {0, 88591, 88592, 1250, 1251, 1252, 1253, 65000, 65001, 1200, 1201, 12000, 12001};
}

// ==== end of names ====

// ==== Line breaks ====

void GetLineBreakList(TIntArray& AInts, bool AExtended) {
  AInts = {10, 1310, 13};
  // The three standard kinds come first; the extended ones follow in a fixed order.
  if (AExtended) AInts.insert(AInts.end(), {21, 12, 85, 2028, 2029, 11});
}

int32_t DetectLineBreak(const std::string& AText) {
  // CRLF is tried before LF and CR because "\r\n" contains both. The first kind whose characters
  // occur anywhere wins, e.g. "a\nb\r\n" gives 1310. The result is 0 when none occurs.
  static constexpr int32_t kOrder[] = {1310, 10, 13, 21, 12, 85, 2028, 2029, 11};
  for (int32_t kind : kOrder) {
    // Every kind in kOrder has a row in kLineBreakNames, so the pointer is never null here.
    if (AText.find(LineBreakName(kind)->Chars) != std::string::npos) return kind;
  }
  return 0;
}

std::string LineBreakChars(int32_t AKind) {
  const TLineBreakName* n = LineBreakName(AKind);
  // Unknown kinds, 0 included, give "\n"; kind 7 gives an empty string.
  return n ? n->Chars : "\n";
}

std::string LineBreakOfText(const std::string& AText) {
  // Text without any line break gets "\n".
  return LineBreakChars(DetectLineBreak(AText));
}

std::string LineBreakToString(int32_t AKind, bool ALong) {
  const TLineBreakName* n = LineBreakName(AKind);
  if (!n) return ALong ? "Unknown" : "UNKOWN";
  // Rows without a short name give their long name for both forms.
  return ALong || !n->Short ? n->Long : n->Short;
}

int32_t StrToLineBreak(const std::string& AText) {
  const std::string key = ASCIILowerCase(Trim(AText));
  struct TKey {
    const char* Key;
    int32_t Kind;
  };
  static constexpr TKey kKeys[] = {
      {"auto", 1}, {"autodetect", 1}, {"keep", 2},    {"system", 3}, {"binary", 4},
      {"tab", 9},  {"lf", 10},        {"vt", 11},     {"ff", 12},    {"cr", 13},
      {"nl", 21},  {"nel", 85},       {"crlf", 1310}, {"ls", 2028},  {"ps", 2029},
  };
  for (const auto& k : kKeys) {
    if (key == k.Key) return k.Kind;
  }
  // Any key not in the list gives 3.
  return 3;
}

int32_t SplitTextLines(TStrArray& AArr, const std::string& AText) {
  // Splits at the detected break, or at "\n" for text without one.
  return SplitText(AArr, LineBreakOfText(AText), AText);
}

int32_t CountLineBreaks(const std::string& AText, int32_t AKind) {
  // Counts non-overlapping matches. With kind 10, the "\n" inside each "\r\n" is counted as well.
  // Kind 7 counts 0.
  return static_cast<int32_t>(CountOccurrences(AText, LineBreakChars(AKind)));
}

void GetLineBreakParams(TLineBreakParamArray& AParams, bool AAuto, bool AKeep, bool ASystem,
                        bool AStandard, bool AExtended, bool ATab, bool ACustomString,
                        bool ACustomStrings, bool ACustomCodePoint, bool ACustomCodePoints,
                        bool AFixedLength, bool ANoChar) {
  AParams.clear();
  auto add = [&](int32_t id, const char* key, std::string caption, bool needsValue) {
    AParams.push_back({id, key, std::move(caption), needsValue});
  };
  auto addKind = [&](int32_t kind, const char* key) {
    // For LF, CRLF and the extended kinds the short form is the long description, because those
    // rows have no short name.
    add(kind, key, LineBreakToString(kind, false), false);
  };
  if (AAuto) addKind(1, "auto");
  if (AKeep) addKind(2, "keep");
  if (ASystem) addKind(3, "system");
  if (AStandard) {
    addKind(10, "lf");
    addKind(1310, "crlf");
    addKind(13, "cr");
  }
  if (AExtended) {
    addKind(21, "nl");
    addKind(12, "ff");
    addKind(85, "nel");
    addKind(2028, "ls");
    addKind(2029, "ps");
    addKind(11, "vt");
  }
  if (ATab) add(9, "tab", "Tab", false);
  // Custom entries are marked as needing a value, and their keys end in '-'.
  if (ACustomString) add(110, "customstr-", "Custom String", true);
  if (ACustomCodePoint) add(120, "customcp-", "Code Point(s)", true);
  if (ACustomStrings) add(111, "customstrs-", "Custom Strings", true);
  if (ACustomCodePoints) add(121, "customcps-", "Code Points", true);
  if (AFixedLength) add(130, "fixedlength-", "Fixed Line Length", true);
  if (ANoChar) add(7, "nochar", "No Linebreak Character", false);
}

void GetCSVParams(TCSVParamArray& AParams, bool AAuto, bool AKeep, bool ASystem, bool AStandard,
                  bool AQuotes, bool ACustomString, bool ACustomStrings, bool ACustomCodePoint,
                  bool ACustomCodePoints, bool AFixedLength, bool ANoChar) {
  AParams.clear();
  auto add = [&](int32_t id, const char* key, const char* caption, const char* value,
                 bool needsValue) {
    AParams.push_back({id, key, caption, value, needsValue});
  };
  if (AAuto) add(1, "auto", "Auto Detect", "", false);
  if (AKeep) add(2, "keep", "Keep", "", false);
  if (ASystem) add(10, "system", "System", "", false);
  if (AStandard) {
    // Each fixed separator entry carries its character as its value.
    add(11, "comma", "Comma", ",", false);
    add(12, "semicolon", "Semicolon", ";", false);
    add(13, "pipe", "Pipe", "|", false);
    add(14, "hyphen", "Hyphen", "-", false);
    add(15, "space", "Space", " ", false);
    add(16, "tab", "Tab", "\t", false);
  }
  if (AQuotes) {
    add(21, "dquote", "Double Quote", "\"", false);
    add(20, "squote", "Single Quote", "'", false);
  }
  if (ACustomString) add(30, "customstr-", "Custom String", "", true);
  if (ACustomCodePoint) add(32, "customcp-", "Custom Code Point", "", true);
  if (ACustomStrings) add(31, "customstrs-", "Custom Strings", "", true);
  if (ACustomCodePoints) add(33, "customcps-", "Custom Code Points", "", true);
  if (AFixedLength) add(40, "fixedlength-", "Fixed Field Length", "", true);
  if (ANoChar) add(17, "nochar", "No Char", "", false);
}

// ==== end of line breaks ====
