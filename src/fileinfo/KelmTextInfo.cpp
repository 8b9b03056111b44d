#include "fileinfo/KelmTextInfo.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

#include "fileinfo/KelmInfoSource.h"
#include "foundation/KelmBasic.h"
#include "foundation/KelmTextFiles.h"

namespace {

constexpr uint32_t kBinaryEncoding = 5;
constexpr uint32_t kBinaryLineBreak = 4;

// The line-break kinds in the order that chooses the kind of a text.
enum TBreak : uint8_t { bCRLF, bLF, bCR, bNL, bFF, bNEL, bLS, bPS, bVT, bCount };
constexpr uint32_t kBreakKinds[bCount] = {1310, 10, 13, 21, 12, 85, 2028, 2029, 11};

// What a byte below 128 is to the counts.
enum TByteClass : uint8_t {
  kWord,       // part of a word
  kSeparator,  // blank, "!", ".", "?"
  kBinary,     // a control character no text holds
  kLF,
  kCR,
  kNL,
  kFF,
  kVT,
};

constexpr std::array<uint8_t, 128> MakeByteClasses() {
  std::array<uint8_t, 128> t{};
  for (int c = 0; c < 32; ++c) t[c] = kBinary;
  // Tab and the EOF mark 26 are text, and belong to words as CountWords sees them.
  t['\t'] = kWord;
  t[26] = kWord;
  t['\n'] = kLF;
  t['\r'] = kCR;
  t[0x15] = kNL;
  t['\f'] = kFF;
  t['\v'] = kVT;
  t[' '] = kSeparator;
  t['!'] = kSeparator;
  t['.'] = kSeparator;
  t['?'] = kSeparator;
  return t;
}
constexpr std::array<uint8_t, 128> kByteClasses = MakeByteClasses();

int32_t Saturated(uint64_t ACount, int32_t ALimit) {
  return static_cast<int32_t>(std::min<uint64_t>(ACount, static_cast<uint64_t>(ALimit)));
}

// Counts over UTF-8 text fed in pieces, with the results CountWords, UTF8Length,
// CountLineBreaks and ContainsBinaryChars give for the whole text. A character
// cut at the edge of a piece waits for the next one.
class TTextCounter {
 public:
  // False at the first binary character; AAtEnd marks the last piece.
  bool Feed(std::string_view AText, bool AAtEnd) {
    Bytes += AText.size();
    if (carry_.empty()) return Run(AText, AText.size(), AAtEnd) != kStopBinary;
    // The carried bytes with enough of the new piece to finish their character.
    const size_t take = std::min<size_t>(AText.size(), 4);
    std::string joined = carry_;
    joined.append(AText.substr(0, take));
    const size_t carried = carry_.size();
    carry_.clear();
    const size_t pos = Run(joined, carried, AAtEnd && take == AText.size());
    if (pos == kStopBinary) return false;
    // Still short of bytes: the whole piece went into the carry.
    if (pos < carried) return true;
    return Run(AText.substr(pos - carried), AText.size() - (pos - carried), AAtEnd) !=
           kStopBinary;
  }

  uint64_t Bytes = 0;
  uint64_t Chars = 0;
  uint64_t Words = 0;
  uint64_t Breaks[bCount] = {};
  std::string First;

 private:
  static constexpr size_t kStopBinary = std::numeric_limits<size_t>::max();

  // Counts the characters that start before ALimit; the position after the
  // last one counted, or kStopBinary. The counts live in locals while it runs,
  // so that stores through the text cannot keep them out of registers.
  size_t Run(std::string_view AText, size_t ALimit, bool AAtEnd) {
    const auto* d = reinterpret_cast<const unsigned char*>(AText.data());
    const size_t n = AText.size();
    uint64_t chars = 0, words = 0;
    uint64_t breaks[bCount];
    std::copy(std::begin(Breaks), std::end(Breaks), breaks);
    bool inWord = inWord_;
    size_t pos = 0;
    while (pos < ALimit) {
      const unsigned char c = d[pos];
      if (c < 0x80) {
        const uint8_t cls = kByteClasses[c];
        if (cls == kWord) {
          words += inWord ? 0 : 1;
          inWord = true;
        } else if (cls == kSeparator) {
          inWord = false;
        } else {
          switch (cls) {
            case kBinary:
              return kStopBinary;
            case kLF:
              ++breaks[bLF];
              if (pos > 0 ? d[pos - 1] == '\r' : prevCR_) ++breaks[bCRLF];
              inWord = false;
              break;
            case kCR:
              ++breaks[bCR];
              inWord = false;
              break;
            default:
              // NL, FF and VT break lines but belong to words.
              ++breaks[cls == kNL ? bNL : cls == kFF ? bFF : bVT];
              words += inWord ? 0 : 1;
              inWord = true;
              break;
          }
        }
        ++chars;
        if (firstCount_ < TTextInfo::kFirstCharsCount) TakeFirst(AText.substr(pos, 1));
        ++pos;
        continue;
      }
      // A character that may reach past this piece waits for the next.
      if (n - pos < 4 && !AAtEnd) {
        carry_.assign(AText.substr(pos));
        break;
      }
      char32_t code = 0;
      size_t len = DecodeUTF8Char(AText, pos, code);
      if (len == 0) {
        len = 1;  // a stray byte is one character of its own
      } else if (code == 0x85) {
        ++breaks[bNEL];
      } else if (code == 0x2028) {
        ++breaks[bLS];
      } else if (code == 0x2029) {
        ++breaks[bPS];
      }
      words += inWord ? 0 : 1;
      inWord = true;
      ++chars;
      if (firstCount_ < TTextInfo::kFirstCharsCount) TakeFirst(AText.substr(pos, len));
      pos += len;
    }
    Chars += chars;
    Words += words;
    std::copy(std::begin(breaks), std::end(breaks), Breaks);
    inWord_ = inWord;
    if (pos > 0) prevCR_ = d[pos - 1] == '\r';
    return pos;
  }

  // The start of the text, character by character.
  void TakeFirst(std::string_view AChar) {
    First.append(AChar);
    ++firstCount_;
  }

  std::string carry_;
  size_t firstCount_ = 0;
  bool inWord_ = false;
  bool prevCR_ = false;
};

// Up to ASize bytes at APos into ABlock; empty at the end.
void ReadBlock(TInfoSource& ASource, uint64_t APos, size_t ASize, std::string& ABlock) {
  ABlock.resize(ASize);
  ABlock.resize(ASource.ReadAt(APos, ABlock.data(), ASize));
}

struct TLineBreakKey {
  uint32_t Kind;
  const char* Key;
};
constexpr TLineBreakKey kLineBreakKeys[] = {
    {1, "auto"}, {2, "keep"}, {3, "system"}, {4, "binary"}, {7, "nochar"},
    {9, "tab"},  {10, "lf"},  {11, "vt"},    {12, "ff"},    {13, "cr"},
    {21, "nl"},  {85, "nel"}, {1310, "crlf"}, {2028, "ls"}, {2029, "ps"},
};

}  // namespace

std::string TextInfoLineBreakToStr(uint32_t ALineBreak) {
  // The short names of the shared table are this column's texts.
  if (ALineBreak > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) return "UNKOWN";
  return LineBreakToString(static_cast<int32_t>(ALineBreak), false);
}

std::string TextInfoLineBreakToISOStr(uint32_t ALineBreak) {
  for (const TLineBreakKey& k : kLineBreakKeys) {
    if (k.Kind == ALineBreak) return k.Key;
  }
  return "unknown";
}

TTextInfo::TTextInfo(const std::string& AFileName) {
  if (!AFileName.empty()) ReadFromFile(AFileName);
}

std::string TTextInfo::EncodingAsStr() const {
  if (FEncoding > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) return "UNKOWN";
  return CodePageToString(static_cast<int32_t>(FEncoding), false);
}

std::string TTextInfo::LineBreakAsStr() const {
  return TextInfoLineBreakToStr(FLineBreak);
}

std::string TTextInfo::LineBreakAsISOStr() const {
  return TextInfoLineBreakToISOStr(FLineBreak);
}

void TTextInfo::Clear() {
  FFileName.clear();
  FEncoding = 0;
  FBOM = false;
  FLineBreak = 0;
  FLines = 0;
  FChars = 0;
  FWords = 0;
  FFirstChars.clear();
  FAborted = false;
}

bool TTextInfo::AbortRequested() {
  if (!FAbortFlag || !FAbortFlag->load(std::memory_order_relaxed)) return false;
  const std::string name = FFileName;
  Clear();
  FFileName = name;
  FAborted = true;
  return true;
}

bool TTextInfo::ReadFromFile(const std::string& AFileName) {
  struct stat st {};
  if (AFileName.empty() || ::stat(AFileName.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  Clear();
  FFileName = AFileName;
  // The info source refuses FIFOs and devices instead of blocking on them.
  TInfoFileSource source(AFileName);
  return Read(source, kBlockSize, kMaxCount);
}

bool TTextInfo::ReadFromSource(TInfoSource& ASource, size_t ABlockSize, int32_t ACountLimit) {
  Clear();
  return Read(ASource, ABlockSize, ACountLimit);
}

bool TTextInfo::Read(TInfoSource& ASource, size_t ABlockSize, int32_t ACountLimit) {
  ABlockSize = std::max<size_t>(ABlockSize, 1);
  ACountLimit = std::max(ACountLimit, 0);
  const uint64_t size = ASource.Size();
  const auto setBinary = [this] {
    FEncoding = kBinaryEncoding;
    FLineBreak = kBinaryLineBreak;
    return false;
  };

  // The code page first. Once it is known to keep the bytes below 128 (NULs
  // at positions 0 and 3 modulo 4 already rule out UTF-16 and UTF-32), a NUL
  // makes the file binary: a large binary file ends after its first block.
  // Other control bytes are found while counting.
  TCodePageDetector detector(size);
  std::string block;
  uint64_t pos = 0;
  bool nul = false;
  while (!detector.Decided()) {
    if (AbortRequested()) return false;
    ReadBlock(ASource, pos, ABlockSize, block);
    if (block.empty()) break;
    pos += block.size();
    detector.Feed(block);
    nul = nul || block.find('\0') != std::string::npos;
    if (nul && detector.KeepsASCIIBytes()) return setBinary();
  }
  const int32_t flagged = detector.Result(true);
  FBOM = flagged > 100000;
  FEncoding = static_cast<uint32_t>(FBOM ? flagged - 100000 : flagged);

  // Then the text, decoded and counted block by block. A file read whole by
  // the first pass is not read again.
  const bool held = pos == size && pos <= ABlockSize;
  TTextBlockDecoder decoder(static_cast<int32_t>(FEncoding));
  TTextCounter counter;
  std::string text;
  pos = 0;
  for (;;) {
    if (AbortRequested()) return false;
    if (!held) ReadBlock(ASource, pos, ABlockSize, block);
    if (held && pos > 0) block.clear();
    text.clear();
    const bool atEnd = block.empty();
    if (atEnd) {
      decoder.Finish(text);
    } else {
      pos += block.size();
      decoder.Feed(block, text);
    }
    if (!counter.Feed(text, atEnd)) return setBinary();
    if (atEnd) break;
  }

  FChars = Saturated(counter.Chars, ACountLimit);
  FWords = Saturated(counter.Words, ACountLimit);
  for (int b = 0; b < bCount; ++b) {
    if (counter.Breaks[b] > 0) {
      FLineBreak = kBreakKinds[b];
      break;
    }
  }
  if (counter.Bytes > 0) {
    uint64_t breaks = 0;
    for (int b = 0; b < bCount; ++b) {
      if (kBreakKinds[b] == FLineBreak) breaks = counter.Breaks[b];
    }
    FLines = Saturated(breaks + 1, ACountLimit);
  }
  FFirstChars = Trim(counter.First);
  return true;
}
