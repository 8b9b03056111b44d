#include "fileinfo/KelmDocumentInfoPDF.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "documents/KelmDocDOM.h"
#include "foundation/KelmByteArrays.h"
#include "foundation/KelmTextFiles.h"

namespace {

constexpr size_t kNone = std::string::npos;
// Sections and objects are read in chunks of this size until their end marker.
constexpr size_t kChunk = 1000;
// One section or object text, and one inflated stream, hold at most this much.
constexpr uint64_t kMaxText = kInfoMaxItemSize;
// The page scan reads the file in blocks this large.
constexpr size_t kScanBlock = 1u << 20;
// What the page test looks at around "/Page": 8 bytes before, 1 after.
constexpr size_t kScanOverlap = 13;
// All streams one read inflates together: many small bombs end as one would.
constexpr uint64_t kInflateBudget = 256u << 20;
const std::string kNoDate = "0000-00-00 00:00:00";

std::string_view TrimView(std::string_view AText) {
  size_t b = 0, e = AText.size();
  while (b < e && static_cast<unsigned char>(AText[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(AText[e - 1]) <= 32) --e;
  return AText.substr(b, e - b);
}

// A number read from a file into a 32-bit field: 0 when it does not fit.
int32_t ToInt32OrZero(int64_t AValue) {
  return AValue >= std::numeric_limits<int32_t>::min() &&
                 AValue <= std::numeric_limits<int32_t>::max()
             ? static_cast<int32_t>(AValue)
             : 0;
}

bool IsASCIILetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

// Pages among the "/Page" marks of ABuffer that start at AFrom or later and have
// the byte after them inside the buffer.
int32_t CountPageMarks(std::string_view ABuffer, size_t AFrom) {
  int32_t count = 0;
  const char* base = ABuffer.data();
  const size_t size = ABuffer.size();
  for (size_t p = AFrom; p + 6 <= size;) {
    const void* hit = ::memmem(base + p, size - p, "/Page", 5);
    if (hit == nullptr) break;
    const size_t q = static_cast<size_t>(static_cast<const char*>(hit) - base);
    if (q + 6 > size) break;
    if (!IsASCIILetter(static_cast<unsigned char>(base[q + 5]))) {
      const size_t from = q >= 8 ? q - 8 : 0;
      if (TrimView(ABuffer.substr(from, q - from)).ends_with("/Type")) ++count;
    }
    p = q + 1;
  }
  return count;
}

// The number after the first of the pieces (a dictionary split at "/") that
// begins with AKey; 0 when there is none or it does not fit.
int32_t NumberOfKey(const TStrArray& APieces, std::string_view AKey) {
  for (const std::string& raw : APieces) {
    const std::string_view piece = TrimView(raw);
    if (piece.starts_with(AKey))
      return ToInt32OrZero(TDocumentInfoPDF::ReadNumberAfter(piece, AKey.size()));
  }
  return 0;
}

// A count written as AText: a direct positive integer gives it; a reference
// ("12 0 R") gives 0 and its object number in ARef; a real, a negative number
// or anything else gives 0.
int32_t DirectCount(std::string_view AText, int32_t& ARef) {
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  ARef = 0;
  const std::string_view rest = TrimView(AText);
  size_t end = 0;
  while (end < rest.size() && isDigit(rest[end])) ++end;
  int32_t value = 0;
  if (end == 0 || !TryStrToInt(rest.substr(0, end), value)) return 0;
  const std::string_view after = TrimView(rest.substr(end));
  if (after.starts_with(".")) return 0;
  size_t generation = 0;
  while (generation < after.size() && isDigit(after[generation])) ++generation;
  if (generation > 0 && TrimView(after.substr(generation)).starts_with("R")) {
    ARef = value;
    return 0;
  }
  return value;
}

// The count after the first of the pieces that is AKey and a blank, as
// DirectCount reads it; 0 when there is none.
int32_t CountOfKey(const TStrArray& APieces, std::string_view AKey, int32_t& ARef) {
  ARef = 0;
  for (const std::string& raw : APieces) {
    const std::string_view piece = TrimView(raw);
    if (!piece.starts_with(AKey) || piece.size() <= AKey.size() ||
        static_cast<unsigned char>(piece[AKey.size()]) > 32)
      continue;
    return DirectCount(piece.substr(AKey.size()), ARef);
  }
  return 0;
}

// Literal-string escapes resolved; a backslash before any other character is dropped.
std::string UnescapeLiteral(std::string_view AText) {
  std::string out;
  out.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    const char c = AText[i];
    if (c != '\\' || i + 1 >= AText.size()) {
      out += c;
      continue;
    }
    const char d = AText[++i];
    switch (d) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case '\r':
        if (i + 1 < AText.size() && AText[i + 1] == '\n') ++i;
        break;
      case '\n': break;
      default:
        if (d >= '0' && d <= '7') {
          int value = d - '0';
          for (int k = 0; k < 2 && i + 1 < AText.size() && AText[i + 1] >= '0' &&
                          AText[i + 1] <= '7';
               ++k)
            value = value * 8 + (AText[++i] - '0');
          out += static_cast<char>(value & 0xFF);
        } else {
          out += d;
        }
    }
  }
  return out;
}

// Bytes of a PDF text string after a UTF-16 mark as UTF-8 without the mark;
// false when they carry no mark.
bool DecodeMarkedUTF16(const TByteArr& ABytes, std::string& AOut) {
  if (ABytes.size() < 2 || !((ABytes[0] == 0xFE && ABytes[1] == 0xFF) ||
                             (ABytes[0] == 0xFF && ABytes[1] == 0xFE)))
    return false;
  AOut = BytesToUTF8Str(ABytes);
  if (AOut.starts_with("\xEF\xBB\xBF")) AOut.erase(0, 3);
  return true;
}

// Bytes of a PDF text string without a mark in PDFDocEncoding as UTF-8. It is
// Latin-1 but for 0x18-0x1F (spacing accents) and 0x80-0xA0 (punctuation,
// ligatures and letters); the bytes it leaves undefined keep their Latin-1 value.
std::string PDFDocToUTF8(std::string_view ABytes) {
  static constexpr char16_t kLow[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9,
                                       0x02DD, 0x02DB, 0x02DA, 0x02DC};
  static constexpr char16_t kHigh[33] = {
      0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
      0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141,
      0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0x009F, 0x20AC};
  std::string out;
  out.reserve(ABytes.size());
  for (const char c : ABytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80 && (b < 0x18 || b > 0x1F)) {
      out += c;
      continue;
    }
    char32_t code = b;
    if (b >= 0x18 && b <= 0x1F) code = kLow[b - 0x18];
    else if (b <= 0xA0) code = kHigh[b - 0x80];
    AppendUTF8Char(out, code);
  }
  return out;
}

// The value of /Filter in a stream dictionary is FlateDecode alone (as a name or a
// one-element array), or there is no /Filter.
bool HasOnlyFlateFilter(std::string_view ADict, bool& ACompressed) {
  const size_t f = ADict.find("/Filter");
  ACompressed = f != kNone;
  if (!ACompressed) return true;
  std::string_view rest = TrimView(ADict.substr(f + 7));
  const bool array = rest.starts_with("[");
  if (array) rest = TrimView(rest.substr(1));
  if (!rest.starts_with("/FlateDecode")) return false;
  rest = rest.substr(12);
  if (array) return TrimView(rest).starts_with("]");
  return rest.empty() || !IsASCIILetter(static_cast<unsigned char>(rest[0]));
}

bool IsPdfBlank(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool IsPdfDelimiter(char c) {
  switch (c) {
    case '(': case ')': case '<': case '>': case '[': case ']': case '{': case '}': case '/':
    case '%':
      return true;
    default:
      return false;
  }
}

// The position of the first byte from AAt on that is neither a blank nor in a comment.
size_t SkipPdfBlanks(std::string_view AText, size_t AAt) {
  while (AAt < AText.size()) {
    if (AText[AAt] == '%') {
      AAt = AText.find_first_of("\r\n", AAt);
      if (AAt == kNone) return AText.size();
    } else if (IsPdfBlank(AText[AAt])) {
      ++AAt;
    } else {
      break;
    }
  }
  return AAt;
}

// The position after the literal string that starts at AAt ("("): after the
// parenthesis that balances the first one, a backslash escaping the byte after
// it; npos when it does not end.
size_t LiteralEnd(std::string_view AText, size_t AAt) {
  TBracketScan scan('(', ')');
  for (size_t i = AAt; i < AText.size(); ++i)
    if (scan.Feed(AText[i])) return i + 1;
  return kNone;
}

// The position after the object that starts at AAt (a byte that is no blank):
// a string, a name, a number or keyword, or an array or dictionary with all
// it holds; the end of the text when it does not end. Nesting is counted, not
// recursed.
size_t PdfValueEnd(std::string_view AText, size_t AAt) {
  const size_t size = AText.size();
  const auto regularEnd = [&](size_t AFrom) {
    while (AFrom < size && !IsPdfBlank(AText[AFrom]) && !IsPdfDelimiter(AText[AFrom])) ++AFrom;
    return AFrom;
  };
  uint64_t depth = 0;
  size_t i = AAt;
  do {
    i = SkipPdfBlanks(AText, i);
    if (i >= size) return size;
    const char c = AText[i];
    const bool pair = i + 1 < size && AText[i + 1] == c;
    if (c == '(') {
      i = std::min(LiteralEnd(AText, i), size);
    } else if (c == '<' && pair) {
      ++depth;
      i += 2;
    } else if (c == '<') {
      const size_t close = AText.find('>', i + 1);
      i = close == kNone ? size : close + 1;
    } else if (c == '[') {
      ++depth;
      ++i;
    } else if ((c == '>' && pair) || c == ']') {
      if (depth > 0) --depth;
      i += c == ']' ? 1 : 2;
    } else if (c == '/') {
      i = regularEnd(i + 1);
    } else if (IsPdfDelimiter(c)) {
      ++i;
    } else {
      i = regularEnd(i);
    }
  } while (depth > 0 && i < size);
  return i;
}

}  // namespace

// ---- The object ----

TDocumentInfoPDF::TDocumentInfoPDF(bool AReadOutMetaInfo) : ReadOutMetaInfo(AReadOutMetaInfo) {
  Clear();
}

void TDocumentInfoPDF::Clear() {
  PageCount = 0;
  PDFVersion.clear();
  MetaTitle.clear();
  MetaAuthor.clear();
  MetaSubject.clear();
  MetaKeywords.clear();
  MetaApplication.clear();
  MetaCreatedWith.clear();
  MetaCreated.clear();
  MetaModified.clear();
  FileName.clear();
  FTable.clear();
  FInfo = FRoot = FMetadata = FPages = FEncrypt = 0;
  FEncrypted = FMetadataInClear = false;
  FDecodedStreams.clear();
  FInflateLeft = kInflateBudget;
  FObjStmLoaded = false;
  FObjStmNumber = 0;
  FObjStmBytes.clear();
  FObjStmObjects.clear();
}

bool TDocumentInfoPDF::ReadFromFile(const std::string& AFileName) {
  struct stat st {};
  if (::stat(AFileName.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  TInfoFileSource source(AFileName);
  FileName = AFileName;
  return ReadFromSource(source);
}

bool TDocumentInfoPDF::ReadFromSource(TInfoSource& AStream) {
  FFileSize = AStream.Size();
  // The object stream held belongs to the source it was read from.
  FObjStmLoaded = false;
  FInflateLeft = kInflateBudget;
  CountPages(AStream);
  if (ReadOutMetaInfo) ReadMetaInfo(AStream);
  return true;
}

// ---- Page count ----

int32_t TDocumentInfoPDF::CountPagesInText(std::string_view AText) {
  return CountPageMarks(AText, 0);
}

void TDocumentInfoPDF::CountPages(TInfoSource& AStream) {
  // Blocks overlap by the bytes the page test looks at, so every mark is tested
  // once with all its neighbours and memory stays bounded.
  PageCount = 0;
  const size_t block = static_cast<size_t>(std::min<uint64_t>(FFileSize, kScanBlock));
  std::string buffer(kScanOverlap + block, '\0');
  size_t held = 0;      // bytes of buffer in use
  size_t from = 0;      // first mark position not tested yet
  uint64_t pos = 0;     // file offset of the next block
  uint32_t count = 0;   // wraps instead of overflowing on absurd files
  while (pos < FFileSize) {
    const size_t got = AStream.ReadAt(pos, buffer.data() + held, block);
    if (got == 0) break;
    pos += got;
    held += got;
    count += static_cast<uint32_t>(CountPageMarks(std::string_view(buffer.data(), held), from));
    const size_t keep = std::min(held, kScanOverlap);
    // Marks from held - 5 on still lack their following byte.
    const size_t untested = held >= 5 ? held - 5 : 0;
    from = untested - (held - keep);
    std::memmove(buffer.data(), buffer.data() + held - keep, keep);
    held = keep;
  }
  PageCount = static_cast<int32_t>(std::min<uint32_t>(count, std::numeric_limits<int32_t>::max()));
}

// ---- Header, tail and metadata ----

void TDocumentInfoPDF::ReadHeader(TInfoSource& AStream) {
  char head[9];
  const size_t got = AStream.ReadAt(0, head, sizeof head);
  const std::string_view text(head, got);
  if (text.starts_with("%PDF-")) PDFVersion = InfoTextToUTF8(TrimView(text.substr(5)));
}

void TDocumentInfoPDF::ReadMetaInfo(TInfoSource& AStream) {
  if (FFileSize < 35) return;
  ReadHeader(AStream);
  char tail[34];
  const size_t got = AStream.ReadAt(FFileSize - sizeof tail, tail, sizeof tail);
  const std::string_view text(tail, got);
  const size_t start = text.find("startxref");
  if (start == kNone) return;
  const size_t end = text.find("%%EOF", start + 9);
  if (end == kNone) return;
  int32_t offset = 0;
  if (!TryStrToInt(TrimView(text.substr(start + 9, end - start - 9)), offset)) return;
  ReadXRef(AStream, offset);
  // The strings of an encrypted file are ciphertext, and nothing is decrypted:
  // its information dictionary gives nothing, and its XMP only when the
  // encryption leaves the metadata in clear.
  if (FInfo > 0 && !FEncrypted) ReadInfoDictionary(AStream);
  if (FRoot > 0) ReadCatalog(AStream);
  if (FMetadata > 0 && (!FEncrypted || MetadataInClear(AStream))) ReadXMP(AStream);
  // The newest page tree knows pages inside object streams and not the old
  // revisions of rewritten ones, which the raw scan counts.
  if (FPages > 0) ReadPageTreeCount(AStream);
}

// ---- Cross-reference sections ----

std::string TDocumentInfoPDF::ReadUntil(TInfoSource& AStream, uint64_t AOffset,
                                        std::string_view AMarker, size_t& AMarkerPos) {
  AMarkerPos = kNone;
  std::string text;
  char chunk[kChunk];
  uint64_t pos = AOffset;
  for (;;) {
    const size_t got = AStream.ReadAt(pos, chunk, kChunk);
    pos += got;
    // Only the new bytes and the few before them can complete the marker.
    const size_t from = text.size() >= AMarker.size() ? text.size() - (AMarker.size() - 1) : 0;
    text.append(chunk, got);
    const size_t hit = text.find(AMarker, from);
    if (hit != kNone) {
      AMarkerPos = hit;
      return text;
    }
    if (got <= 9) return text;
    if (text.size() > kMaxText) return {};
  }
}

std::string TDocumentInfoPDF::ReadSectionText(TInfoSource& AStream, int64_t AOffset) {
  // The text runs to the first "startxref", and is cut after the ">>" that
  // closes the first "<<" after "trailer". Reading stops as soon as the part
  // the parsers use is complete (the trailer dictionary, or a stream's
  // dictionary up to "stream"), which changes nothing they see and keeps a chain
  // of sections from reading to the end of the file again and again.
  std::string text;
  char chunk[kChunk];
  uint64_t pos = static_cast<uint64_t>(AOffset);
  enum { kUnknown, kTable, kStream } kind = kUnknown;
  size_t trailer = kNone, walk = 0, cut = kNone;
  int32_t depth = 0;
  for (;;) {
    const size_t got = AStream.ReadAt(pos, chunk, kChunk);
    pos += got;
    const size_t from = text.size() >= 8 ? text.size() - 8 : 0;
    text.append(chunk, got);
    const size_t end = text.find("startxref", from);
    if (end != kNone) text.resize(end);
    if (trailer == kNone) walk = trailer = text.find("trailer", from);
    // Each "<<" opens; a ">>" at depth 1 closes the dictionary, any other one lowers.
    for (; trailer != kNone && cut == kNone && walk + 1 < text.size(); ++walk) {
      if (text[walk] == '<' && text[walk + 1] == '<') {
        ++depth;
      } else if (text[walk] == '>' && text[walk + 1] == '>') {
        if (depth == 1) cut = walk + 2;
        --depth;
      }
    }
    if (end != kNone || cut != kNone || got <= 9) break;
    if (kind == kUnknown && TrimView(text).size() >= 4)
      kind = TrimView(text).starts_with("xref") ? kTable : kStream;
    if (kind == kStream) {
      const size_t stream = text.find("stream", from);
      if (stream != kNone && !FirstDigitRun(std::string_view(text).substr(0, stream)).empty())
        break;
    }
    if (text.size() > kMaxText) return {};
  }
  if (cut != kNone) text.resize(cut);
  return std::string(TrimView(text));
}

void TDocumentInfoPDF::ReadXRef(TInfoSource& AStream, int64_t AOffset) {
  // Iterated, not recursed: a chain may be long or lead back to itself.
  FFileSize = AStream.Size();
  FDecodedStreams.clear();
  std::set<int64_t> visited;
  int64_t offset = AOffset;
  for (int32_t n = 0; n < kMaxSections && offset >= 0 && visited.insert(offset).second; ++n) {
    offset = ReadOneSection(AStream, offset);
    if (offset <= 0) break;
  }
}

int64_t TDocumentInfoPDF::ReadOneSection(TInfoSource& AStream, int64_t AOffset) {
  const std::string text = ReadSectionText(AStream, AOffset);
  if (text.starts_with("xref")) return ParseXRefTable(text);
  return ParseXRefStream(AStream, AOffset, text);
}

int64_t TDocumentInfoPDF::ParseXRefTable(std::string_view AText) {
  std::string_view body = TrimView(AText.substr(4));
  std::string_view trailerText;
  const size_t trailer = body.find("trailer");
  if (trailer != kNone) {
    trailerText = TrimView(body.substr(trailer + 7));
    body = TrimView(body.substr(0, trailer));
  }
  // Every line end counts: writers mix them between subsection headers and entries.
  TStrArray lines;
  SplitAtCharsEx(lines, body, false, false, true, "\r\n");
  int64_t number = 0;
  for (const std::string& raw : lines) {
    const std::string_view line = TrimView(raw);
    const size_t blank = line.find(' ');
    if (line.size() <= 14) {
      int32_t first = 0;
      if (blank != kNone && TryStrToInt(TrimView(line.substr(0, blank)), first)) number = first;
      continue;
    }
    if (blank == kNone) continue;
    const size_t blank2 = line.find(' ', blank + 1);
    if (blank2 == kNone) continue;
    int32_t offset = 0, generation = 0;
    if (!TryStrToInt(TrimView(line.substr(0, blank)), offset) ||
        !TryStrToInt(TrimView(line.substr(blank + 1, blank2 - blank - 1)), generation))
      continue;
    const std::string_view kind = TrimView(line.substr(blank2 + 1));
    AddXRefEntry(number, offset, generation, kind.empty() ? ' ' : kind[0]);
    ++number;
  }
  const TXRefTrailer t = ParseTrailer(trailerText);
  MergeTrailer(t);
  return t.Prev;
}

int64_t TDocumentInfoPDF::ParseXRefStream(TInfoSource& AStream, int64_t AOffset,
                                          std::string_view AText) {
  int32_t own = 0;
  if (TryStrToInt(FirstDigitRun(AText), own)) AddXRefEntry(own, AOffset, 0, 'n');
  const size_t p = AText.find("<<");
  const size_t s = AText.find("stream");
  if (p == kNone || s == kNone) return 0;
  const std::string_view dict =
      s >= p + 3 ? AText.substr(p + 2, s - p - 3) : std::string_view();
  const TXRefTrailer t = ParseTrailer(TrimChars(dict, "\r\n<>"));
  MergeTrailer(t);

  const uint64_t keyword = static_cast<uint64_t>(AOffset) + s;
  // Sections a few bytes apart name the same stream; its rows are in already.
  if (!FDecodedStreams.insert(keyword).second) return t.Prev;
  std::string data;
  if (!InflateStream(AStream, keyword, t.Length, data)) return t.Prev;

  if (t.W.size() != 3) return t.Prev;
  for (int32_t w : t.W)
    if (w < 0 || w > 8) return t.Prev;
  const uint64_t rowLength = 1 + static_cast<uint64_t>(t.W[0]) + t.W[1] + t.W[2];
  if (data.size() % rowLength != 0) return t.Prev;
  if (t.Predictor != 12 && t.Predictor != 1 && t.Predictor != 10) return t.Prev;
  const uint64_t rows = data.size() / rowLength;
  auto* bytes = reinterpret_cast<uint8_t*>(data.data());
  if (t.Predictor == 12) {
    for (uint64_t r = 1; r < rows; ++r)
      for (uint64_t j = 1; j < rowLength; ++j)
        bytes[r * rowLength + j] =
            static_cast<uint8_t>(bytes[r * rowLength + j] + bytes[(r - 1) * rowLength + j]);
  }

  // Row numbering: from the first of two /Index numbers, through the (first,
  // count) pairs of a longer even list, else from 0. Pairs are walked, never
  // expanded, so a huge count costs nothing.
  const bool pairs = t.Index.size() >= 4 && t.Index.size() % 2 == 0;
  int64_t consecutive = t.Index.size() == 2 ? t.Index[0] : 0;
  size_t pair = 0;
  int64_t inPair = 0;
  const auto field = [&](uint64_t AAt, int32_t AWidth) -> int32_t {
    if (AWidth < 1 || AWidth > 4) return 0;
    uint32_t v = 0;
    for (int32_t k = 0; k < AWidth; ++k) v = (v << 8) | bytes[AAt + k];
    return static_cast<int32_t>(v);
  };
  for (uint64_t r = 0; r < rows; ++r) {
    int64_t number;
    if (pairs) {
      while (pair + 1 < t.Index.size() && inPair >= t.Index[pair + 1]) {
        pair += 2;
        inPair = 0;
      }
      if (pair + 1 >= t.Index.size()) break;
      number = static_cast<int64_t>(t.Index[pair]) + inPair++;
    } else {
      number = consecutive++;
    }
    const uint64_t at = r * rowLength;
    if (bytes[at] != 2) continue;
    const int32_t type = field(at + 1, t.W[0]);
    const int32_t second = field(at + 1 + t.W[0], t.W[1]);
    const int32_t third = field(at + 1 + t.W[0] + t.W[1], t.W[2]);
    if (type == 1) {
      AddXRefEntry(number, second, third, 'x');
    } else if (type == 2) {
      AddCompressedEntry(number, second, third);
    }
  }
  return t.Prev;
}

bool TDocumentInfoPDF::InflateStream(TInfoSource& AStream, uint64_t AKeyword, int64_t ALength,
                                     std::string& AOut) {
  AOut.clear();
  if (ALength <= 0) return false;
  const uint64_t after = AKeyword + 6;
  unsigned char eol[2] = {0, 0};
  const size_t got = AStream.ReadAt(after, eol, 2);
  const uint64_t start = got == 2 && eol[0] == '\r' && eol[1] == '\n' ? after + 2 : after + 1;
  // Checked before anything is read or allocated.
  if (start > FFileSize || static_cast<uint64_t>(ALength) > FFileSize - start)
    throw EInfoReadError("Stream read error");

  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return false;
  std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&zs, inflateEnd);
  std::vector<unsigned char> in(64 * 1024), out(64 * 1024);
  uint64_t pos = start;
  uint64_t left = static_cast<uint64_t>(ALength);
  for (;;) {
    if (zs.avail_in == 0 && left > 0) {
      const size_t want = static_cast<size_t>(std::min<uint64_t>(left, in.size()));
      const size_t n = AStream.ReadAt(pos, in.data(), want);
      if (n == 0) break;
      pos += n;
      left -= n;
      zs.next_in = in.data();
      zs.avail_in = static_cast<uInt>(n);
    }
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    const int ret = inflate(&zs, Z_NO_FLUSH);
    const size_t produced = out.size() - zs.avail_out;
    if (produced > kMaxText - AOut.size() || produced > FInflateLeft) {
      AOut.clear();
      return false;
    }
    FInflateLeft -= produced;
    AOut.append(reinterpret_cast<const char*>(out.data()), produced);
    if (ret == Z_STREAM_END) break;
    if (ret == Z_BUF_ERROR) {
      // No progress is possible: the data ended before the stream did.
      if (zs.avail_in == 0 && left == 0) break;
      continue;
    }
    if (ret != Z_OK) {
      AOut.clear();
      return false;
    }
    if (zs.avail_in == 0 && left == 0 && produced == 0) break;
  }
  return true;
}

bool TDocumentInfoPDF::AddXRefEntry(int64_t ANumber, int64_t AOffset, int32_t AGeneration,
                                    char AKind) {
  if (ANumber < 0 || ANumber > kMaxObjectNumber) return false;
  if (AOffset < 0 || static_cast<uint64_t>(AOffset) > FFileSize) return false;
  TXRefEntry entry;
  entry.Offset = AOffset;
  entry.Generation = AGeneration;
  entry.Kind = AKind;
  // An entry already filled came from a newer section and stays.
  return FTable.emplace(static_cast<int32_t>(ANumber), entry).second;
}

bool TDocumentInfoPDF::AddCompressedEntry(int64_t ANumber, int64_t AStreamNumber,
                                          int64_t AIndex) {
  if (ANumber < 0 || ANumber > kMaxObjectNumber) return false;
  if (AStreamNumber <= 0 || AStreamNumber > kMaxObjectNumber) return false;
  if (AIndex < 0 || AIndex >= kMaxObjectsInStream) return false;
  TXRefEntry entry;
  entry.Kind = 'c';
  entry.StreamNumber = static_cast<int32_t>(AStreamNumber);
  entry.StreamIndex = static_cast<int32_t>(AIndex);
  return FTable.emplace(static_cast<int32_t>(ANumber), entry).second;
}

TXRefTrailer TDocumentInfoPDF::ParseTrailer(std::string_view AText) {
  TXRefTrailer t;
  TStrArray pieces;
  SplitText(pieces, "/", AText);
  for (const std::string& raw : pieces) {
    const std::string_view piece = TrimView(raw);
    if (piece.starts_with("Info ")) {
      t.Info = ToInt32OrZero(ReadNumberAfter(piece, 5));
    } else if (piece.starts_with("Prev ")) {
      t.Prev = ReadNumberAfter(piece, 5);
    } else if (piece.starts_with("Size ")) {
      t.Size = ToInt32OrZero(ReadNumberAfter(piece, 5));
    } else if (piece.starts_with("Length ")) {
      t.Length = ToInt32OrZero(ReadNumberAfter(piece, 7));
    } else if (piece.starts_with("Root ")) {
      t.Root = ToInt32OrZero(ReadNumberAfter(piece, 5));
    } else if (piece.starts_with("Columns ")) {
      t.Columns = ToInt32OrZero(ReadNumberAfter(piece, 8));
    } else if (piece.starts_with("Predictor ")) {
      t.Predictor = ToInt32OrZero(ReadNumberAfter(piece, 10));
    } else if (piece.starts_with("W[") || piece.starts_with("W [")) {
      t.W = ParseNumberList(piece, 2);
    } else if (piece.starts_with("Index[") || piece.starts_with("Index [")) {
      t.Index = ParseNumberList(piece, 6);
    } else if (piece.starts_with("Encrypt") &&
               (piece.size() == 7 || piece[7] == '<' ||
                static_cast<unsigned char>(piece[7]) <= 32)) {
      t.Encrypted = true;
      t.Encrypt = ToInt32OrZero(ReadNumberAfter(piece, 8));
    } else if (piece.starts_with("EncryptMetadata") &&
               TrimView(piece.substr(15)).starts_with("false")) {
      // Of an encryption dictionary written into the trailer itself.
      t.MetadataInClear = true;
    }
  }
  return t;
}

void TDocumentInfoPDF::MergeTrailer(const TXRefTrailer& ATrailer) {
  if (FInfo == 0) FInfo = ATrailer.Info;
  if (FRoot == 0) FRoot = ATrailer.Root;
  if (ATrailer.Encrypted && !FEncrypted) {
    FEncrypted = true;
    FEncrypt = ATrailer.Encrypt;
    FMetadataInClear = ATrailer.MetadataInClear;
  }
}

int64_t TDocumentInfoPDF::ReadNumberAfter(std::string_view APiece, size_t AFrom) {
  if (AFrom < 1 || AFrom > APiece.size()) return 0;
  int64_t value = 0;
  return TryStrToInt64(FirstDigitRun(TrimView(APiece.substr(AFrom - 1))), value) ? value : 0;
}

TIntArray TDocumentInfoPDF::ParseNumberList(std::string_view APiece, size_t AFrom) {
  TIntArray ints;
  if (AFrom < 1 || AFrom > APiece.size()) return ints;
  SplitToIntArray(ints, " ", TrimChars(APiece.substr(AFrom - 1), "\r\n []"));
  return ints;
}

// ---- Objects ----

std::string TDocumentInfoPDF::ReadObject(TInfoSource& AStream, int32_t AObjectNumber) {
  if (AObjectNumber <= 0) return {};
  const auto it = FTable.find(AObjectNumber);
  if (it == FTable.end()) return {};
  if (it->second.Kind == 'c') return ReadObjectFromStream(AStream, it->second);
  size_t end = kNone;
  const std::string text =
      ReadUntil(AStream, static_cast<uint64_t>(it->second.Offset), "endobj", end);
  if (end == kNone) return text;
  const size_t obj = text.find("obj");
  if (obj == kNone || obj + 3 > end) return {};
  return std::string(TrimView(std::string_view(text).substr(obj + 3, end - obj - 3)));
}

std::string TDocumentInfoPDF::ReadObjectFromStream(TInfoSource& AStream,
                                                   const TXRefEntry& AEntry) {
  if (!LoadObjectStream(AStream, AEntry.StreamNumber)) return {};
  if (static_cast<size_t>(AEntry.StreamIndex) >= FObjStmObjects.size()) return {};
  const auto [from, to] = FObjStmObjects[static_cast<size_t>(AEntry.StreamIndex)];
  return std::string(TrimView(std::string_view(FObjStmBytes).substr(from, to - from)));
}

bool TDocumentInfoPDF::LoadObjectStream(TInfoSource& AStream, int32_t ANumber) {
  if (FObjStmLoaded && FObjStmNumber == ANumber) return !FObjStmObjects.empty();
  FObjStmLoaded = true;
  FObjStmNumber = ANumber;
  FObjStmBytes.clear();
  FObjStmObjects.clear();
  const auto it = FTable.find(ANumber);
  // An object stream stored inside another one is refused.
  if (it == FTable.end() || it->second.Kind == 'c') return false;
  const uint64_t offset = static_cast<uint64_t>(it->second.Offset);
  size_t keyword = kNone;
  const std::string head = ReadUntil(AStream, offset, "stream", keyword);
  if (keyword == kNone) return false;
  const std::string_view dict = std::string_view(head).substr(0, keyword);
  bool compressed = false;
  if (!HasOnlyFlateFilter(dict, compressed)) return false;

  int64_t count = 0, first = -1, length = 0;
  TStrArray pieces;
  SplitText(pieces, "/", dict);
  for (const std::string& raw : pieces) {
    const std::string_view piece = TrimView(raw);
    if (piece.starts_with("N ")) {
      count = ReadNumberAfter(piece, 2);
    } else if (piece.starts_with("First ")) {
      first = ReadNumberAfter(piece, 6);
    } else if (piece.starts_with("Length ")) {
      TStrArray words;
      SplitAtCharsEx(words, piece.substr(7), true, true, true, " \t\r\n>");
      length = ReadNumberAfter(piece, 7);
      // An indirect length names an object that holds the number.
      if (words.size() >= 3 && words[2].starts_with("R")) {
        const auto lengthEntry = FTable.find(ToInt32OrZero(length));
        length = lengthEntry != FTable.end() && lengthEntry->second.Kind != 'c'
                     ? ReadNumberAfter(ReadObject(AStream, lengthEntry->first), 1)
                     : 0;
      }
    }
  }
  if (count < 1 || count > kMaxObjectsInStream || first < 0) return false;

  const uint64_t keywordAt = offset + keyword;
  if (compressed) {
    if (!InflateStream(AStream, keywordAt, length, FObjStmBytes)) return false;
  } else {
    if (length <= 0 || static_cast<uint64_t>(length) > kMaxText) return false;
    unsigned char eol[2] = {0, 0};
    const size_t got = AStream.ReadAt(keywordAt + 6, eol, 2);
    const uint64_t start =
        got == 2 && eol[0] == '\r' && eol[1] == '\n' ? keywordAt + 8 : keywordAt + 7;
    if (start > FFileSize || static_cast<uint64_t>(length) > FFileSize - start)
      throw EInfoReadError("Stream read error");
    FObjStmBytes.resize(static_cast<size_t>(length));
    FObjStmBytes.resize(AStream.ReadAt(start, FObjStmBytes.data(), FObjStmBytes.size()));
  }
  const size_t size = FObjStmBytes.size();
  if (static_cast<uint64_t>(first) > size) return false;
  const size_t body = static_cast<size_t>(first);

  // The header: pairs of object number and offset (from /First) per object.
  std::vector<size_t> starts;
  size_t i = 0;
  const auto nextNumber = [&](uint64_t& AValue) {
    while (i < body && static_cast<unsigned char>(FObjStmBytes[i]) <= 32) ++i;
    if (i >= body || FObjStmBytes[i] < '0' || FObjStmBytes[i] > '9') return false;
    AValue = 0;
    for (; i < body && FObjStmBytes[i] >= '0' && FObjStmBytes[i] <= '9'; ++i)
      AValue = std::min<uint64_t>(AValue * 10 + static_cast<uint64_t>(FObjStmBytes[i] - '0'),
                                  std::numeric_limits<uint32_t>::max());
    return true;
  };
  for (int64_t k = 0; k < count; ++k) {
    uint64_t number = 0, at = 0;
    if (!nextNumber(number) || !nextNumber(at) || at > size - body) break;
    starts.push_back(body + static_cast<size_t>(at));
  }
  for (size_t k = 0; k < starts.size(); ++k) {
    const size_t to = k + 1 < starts.size() ? std::max(starts[k], starts[k + 1]) : size;
    FObjStmObjects.emplace_back(starts[k], to);
  }
  return !FObjStmObjects.empty();
}

// ---- Metadata ----

TKeyValueArrayObj TDocumentInfoPDF::ParseDictionaryText(std::string_view AText) {
  // Keys are names; every kind of value is passed over, and string values
  // make the pairs. The walk ends at the ">>" of the dictionary.
  TKeyValueArrayObj pairs;
  size_t i = SkipPdfBlanks(AText, 0);
  if (AText.substr(i).starts_with("<<")) i += 2;
  std::string key;
  bool haveKey = false;
  while ((i = SkipPdfBlanks(AText, i)) < AText.size()) {
    const char c = AText[i];
    if (AText.substr(i).starts_with(">>")) break;
    if (c == '/' && !haveKey) {
      const size_t end = PdfValueEnd(AText, i);
      key.assign(AText.substr(i + 1, end - i - 1));
      haveKey = true;
      i = end;
      continue;
    }
    const size_t end = PdfValueEnd(AText, i);
    // A string that does not end gives no pair.
    const bool literal = c == '(' && LiteralEnd(AText, i) != kNone;
    const bool hex = c == '<' && !AText.substr(i).starts_with("<<") && AText[end - 1] == '>';
    if (haveKey && !key.empty() && (literal || hex))
      pairs.Add(key, DecodeString(AText.substr(i, end - i)));
    haveKey = false;
    i = end;
  }
  return pairs;
}

std::string TDocumentInfoPDF::DecodeString(std::string_view AText) {
  if (AText.size() >= 2 && AText.front() == '<' && AText.back() == '>') {
    std::string hex;
    for (char c : AText.substr(1, AText.size() - 2))
      if (static_cast<unsigned char>(c) > 32) hex += c;
    if (hex.size() % 2 != 0) hex += '0';
    TByteArr bytes;
    HexToBytes(bytes, hex, "");
    std::string text;
    if (DecodeMarkedUTF16(bytes, text)) return text;
    const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Unmarked bytes beyond ASCII that are UTF-8 stay so, as some writers mean them.
    const bool beyondASCII = std::any_of(raw.begin(), raw.end(),
                                         [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (beyondASCII && IsValidUTF8(raw)) return std::string(raw);
    return PDFDocToUTF8(raw);
  }
  if (AText.size() >= 2 && AText.front() == '(' && AText.back() == ')') {
    const std::string raw = UnescapeLiteral(AText.substr(1, AText.size() - 2));
    std::string text;
    if (DecodeMarkedUTF16(TByteArr(raw.begin(), raw.end()), text)) return text;
    return PDFDocToUTF8(raw);
  }
  return std::string(AText);
}

std::string TDocumentInfoPDF::FormatDate(std::string_view AText) {
  if (AText.starts_with("D:")) AText.remove_prefix(2);
  return CompactStrToDisplay(std::string(AText.substr(0, 14)));
}

TKeyValueArrayObj TDocumentInfoPDF::ParseDictionary(TInfoSource& AStream, int32_t AObjectNumber) {
  return ParseDictionaryText(ReadObject(AStream, AObjectNumber));
}

void TDocumentInfoPDF::ReadInfoDictionary(TInfoSource& AStream) {
  if (FInfo <= 0 || FInfo >= XRefTableLength()) return;
  const TKeyValueArrayObj pairs = ParseDictionary(AStream, FInfo);
  if (pairs.Count() == 0) return;
  MetaTitle = pairs.GetValueByKey("Title", "");
  MetaAuthor = pairs.GetValueByKey("Author", "");
  MetaSubject = pairs.GetValueByKey("Subject", "");
  MetaKeywords = pairs.GetValueByKey("Keywords", "");
  MetaApplication = pairs.GetValueByKey("Creator", "");
  MetaCreatedWith = pairs.GetValueByKey("Producer", "");
  MetaCreated = FormatDate(pairs.GetValueByKey("CreationDate", ""));
  MetaModified = FormatDate(pairs.GetValueByKey("ModDate", ""));
}

void TDocumentInfoPDF::ReadCatalog(TInfoSource& AStream) {
  TStrArray pieces;
  SplitText(pieces, "/", ReadObject(AStream, FRoot));
  if (const int32_t number = NumberOfKey(pieces, "Metadata "); number > 0) FMetadata = number;
  if (const int32_t number = NumberOfKey(pieces, "Pages "); number > 0) FPages = number;
}

void TDocumentInfoPDF::ReadPageTreeCount(TInfoSource& AStream) {
  TStrArray pieces;
  SplitText(pieces, "/", ReadObject(AStream, FPages));
  int32_t ref = 0;
  int32_t count = CountOfKey(pieces, "Count", ref);
  // A count kept in an object of its own (written so by incremental updates) is
  // that object's whole body: a plain positive integer.
  if (ref > 0) {
    const std::string text = ReadObject(AStream, ref);
    const std::string_view number = TrimView(text);
    int32_t value = 0;
    count = !number.empty() && number.find_first_not_of("0123456789") == kNone &&
                    TryStrToInt(number, value)
                ? value
                : 0;
  }
  if (count > 0) PageCount = count;
}

bool TDocumentInfoPDF::MetadataInClear(TInfoSource& AStream) {
  if (FMetadataInClear) return true;
  if (FEncrypt <= 0) return false;
  const std::string text = ReadObject(AStream, FEncrypt);
  const size_t key = text.find("/EncryptMetadata");
  return key != kNone &&
         std::string_view(text).substr(SkipPdfBlanks(text, key + 16)).starts_with("false");
}

void TDocumentInfoPDF::ReadXMP(TInfoSource& AStream) {
  const std::string text = ReadObject(AStream, FMetadata);
  const size_t stream = text.find("stream");
  const size_t end = text.find("endstream");
  if (stream == kNone || end == kNone || end < stream + 6) return;
  TDocDOM dom;
  dom.LoadFromText(TrimView(std::string_view(text).substr(stream + 6, end - stream - 6)));
  const auto value = [&](const std::string& ATag) {
    const TDOMNode* node = dom.FindByTagName(ATag);
    // XMP is XML: "&amp;" stands for "&".
    return node != nullptr ? DecodeXMLEntities(InfoTextToUTF8(TrimView(node->GetText(" "))))
                           : std::string();
  };
  const auto fill = [&](std::string& AResult, const std::string& ATag) {
    if (AResult.empty()) AResult = value(ATag);
  };
  const auto fillDate = [&](std::string& AResult, const std::string& ATag) {
    if (!AResult.empty() && AResult != kNoDate) return;
    std::string date = value(ATag).substr(0, 19);
    std::replace(date.begin(), date.end(), 'T', ' ');
    // Without an XMP date the no-date text of the dictionary stays.
    if (!date.empty()) AResult = date;
  };
  fill(MetaTitle, "dc:title");
  fill(MetaAuthor, "dc:creator");
  fill(MetaSubject, "dc:subject");
  fill(MetaKeywords, "pdf:Keywords");
  fillDate(MetaCreated, "xmp:CreateDate");
  fillDate(MetaModified, "xmp:ModifyDate");
  fill(MetaApplication, "xmp:CreatorTool");
  fill(MetaCreatedWith, "pdf:Producer");
}
