#include "fileinfo/KelmDocumentInfo.h"

#include <sys/stat.h>

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

#include "documents/KelmDocDOM.h"
#include "fileinfo/KelmDocumentInfoPDF.h"
#include "fileinfo/KelmInfoSource.h"
#include "foundation/KelmBasic.h"
#include "foundation/KelmTextFiles.h"
#include "foundation/KelmZIPObjects.h"

namespace {

constexpr size_t kNone = std::string::npos;
constexpr size_t kBlock = 64 * 1024;

int32_t Saturate(int64_t AValue) {
  return static_cast<int32_t>(std::clamp<int64_t>(AValue, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Minutes as seconds, without wrapping.
int32_t MinutesToSeconds(int32_t AMinutes) { return Saturate(int64_t{AMinutes} * 60); }

// A run of decimal digits as a number, held at the largest 32-bit value.
int32_t DigitRunValue(std::string_view ADigits) {
  int64_t value = 0;
  for (char c : ADigits) {
    if (c < '0' || c > '9') break;
    value = std::min<int64_t>(value * 10 + (c - '0'), std::numeric_limits<int32_t>::max());
  }
  return static_cast<int32_t>(value);
}

// Bytes of a text prefix decoded as the whole file would be: code page by mark
// or by content, then to UTF-8. A prefix cut inside a UTF-8 character loses
// that character, so the rest still reads as UTF-8.
// AMarkedCodePage: the code page found, plus 100000 when the bytes start with a mark.
std::string DecodePrefix(std::string ABytes, bool ACut, int32_t& AMarkedCodePage) {
  if (ACut) {
    size_t end = ABytes.size();
    for (int k = 0; k < 3 && end > 0 && (static_cast<uint8_t>(ABytes[end - 1]) & 0xC0) == 0x80; ++k)
      --end;
    if (end > 0 && static_cast<uint8_t>(ABytes[end - 1]) >= 0xC0) ABytes.resize(end - 1);
  }
  AMarkedCodePage = DetectBytesCodePage(ABytes, true);
  const int32_t codePage = AMarkedCodePage % 100000;
  // 7-bit ASCII is already UTF-8.
  if (codePage == 0) return ABytes;
  return DecodeTextBytes(ABytes, codePage);
}

// A code page of the foundation that gives each byte one character and keeps
// the bytes below 128 as ASCII.
bool IsByteCodePage(int32_t ACodePage) {
  TIntArray known;
  GetCodePageList(known);
  switch (ACodePage) {
    case 0:
    case 65000:
    case 65001:
    case 1200:
    case 1201:
    case 12000:
    case 12001:
      return false;
    default:
      return std::find(known.begin(), known.end(), ACodePage) != known.end();
  }
}

// ---- RTF ----

// One piece of RTF: a brace, a control word with its parameter, a control
// symbol ("\'hh" with its byte), or a character.
struct TRTFToken {
  enum TKind { kOpen, kClose, kWord, kSymbol, kHex, kChar } Kind = kChar;
  std::string_view Word;  // the letters of a control word
  bool HasParam = false;
  int64_t Param = 0;  // held within 32 bits
  char Symbol = 0;    // the character after a backslash; for kChar the character
  uint8_t Byte = 0;   // the byte of "\'hh"
};

// The token at APos (APos < size), and APos moved behind it; the blank that
// ends a control word belongs to it.
TRTFToken NextRTFToken(std::string_view AText, size_t& APos) {
  TRTFToken t;
  const char c = AText[APos++];
  if (c == '{' || c == '}') {
    t.Kind = c == '{' ? TRTFToken::kOpen : TRTFToken::kClose;
    return t;
  }
  if (c != '\\' || APos >= AText.size()) {
    t.Symbol = c;
    return t;
  }
  const auto isLetter = [](char x) { return (x | 0x20) >= 'a' && (x | 0x20) <= 'z'; };
  const auto isDigit = [](char x) { return x >= '0' && x <= '9'; };
  if (!isLetter(AText[APos])) {
    t.Symbol = AText[APos++];
    t.Kind = TRTFToken::kSymbol;
    if (t.Symbol == '\'' && APos + 1 < AText.size()) {
      const int32_t hi = HexDigitValue(static_cast<unsigned char>(AText[APos]));
      const int32_t lo = HexDigitValue(static_cast<unsigned char>(AText[APos + 1]));
      if (hi >= 0 && lo >= 0) {
        t.Kind = TRTFToken::kHex;
        t.Byte = static_cast<uint8_t>(hi * 16 + lo);
        APos += 2;
      }
    }
    return t;
  }
  const size_t start = APos;
  while (APos < AText.size() && isLetter(AText[APos])) ++APos;
  t.Kind = TRTFToken::kWord;
  t.Word = AText.substr(start, APos - start);
  const bool negative = APos + 1 < AText.size() && AText[APos] == '-' && isDigit(AText[APos + 1]);
  if (negative) ++APos;
  while (APos < AText.size() && isDigit(AText[APos])) {
    t.HasParam = true;
    t.Param = std::min<int64_t>(t.Param * 10 + (AText[APos++] - '0'),
                                std::numeric_limits<int32_t>::max());
  }
  if (negative) t.Param = -t.Param;
  if (APos < AText.size() && AText[APos] == ' ') ++APos;
  return t;
}

// The fields of an RTF information group ("{\info" at AStart), its escapes
// decoded: "\'hh" runs in ACodePage, "\uN" as UTF-16 units with the fallback
// characters that "\ucN" names skipped. Text groups may hold formatting groups;
// of an "\upr" group only its Unicode part "\ud" counts.
class TRTFInfoReader {
 public:
  TRTFInfoReader(TDocumentInfo& AInfo, int32_t ACodePage) : FInfo(AInfo), FCodePage(ACodePage) {}

  void Read(std::string_view AText, size_t AStart, int64_t AUC) {
    // Nesting beyond this is read as braces only.
    constexpr size_t kMaxDepth = 64;
    std::vector<TGroup> groups;
    uint64_t overflow = 0;
    int64_t skip = 0;  // fallback characters still to skip after "\u"
    for (size_t pos = AStart; pos < AText.size();) {
      const size_t at = pos;
      const TRTFToken t = NextRTFToken(AText, pos);
      if (t.Kind == TRTFToken::kOpen || t.Kind == TRTFToken::kClose) skip = 0;
      if (t.Kind == TRTFToken::kOpen) {
        if (overflow > 0 || groups.size() >= kMaxDepth) {
          ++overflow;
          continue;
        }
        TGroup g;
        if (!groups.empty()) {
          const TGroup& parent = groups.back();
          g.Context = parent.Mode == kUndecided ? parent.Context : parent.Mode;
          if (g.Context == kRaw) g.Context = kSkip;
          g.UC = parent.UC;
          g.InUpr = parent.Upr;
        } else {
          g.UC = AUC;
        }
        g.Mode = g.Context == kSkip ? kSkip : kUndecided;
        groups.push_back(g);
        continue;
      }
      if (t.Kind == TRTFToken::kClose) {
        if (overflow > 0) {
          --overflow;
          continue;
        }
        if (groups.empty()) return;
        Close(groups.back(), AText.substr(0, at));
        groups.pop_back();
        if (groups.empty()) return;
        continue;
      }
      if (groups.empty() || overflow > 0) continue;
      TGroup& g = groups.back();
      if (g.Mode == kUndecided) Decide(g, t, pos);
      if (t.Kind == TRTFToken::kWord && t.Word == "uc" && t.HasParam) {
        g.UC = std::max<int64_t>(t.Param, 0);
        continue;
      }
      if (t.Kind == TRTFToken::kWord && t.Word == "upr") g.Upr = true;
      if (g.Mode != kCollect) continue;
      if (skip > 0 && !(t.Kind == TRTFToken::kChar && (t.Symbol == '\r' || t.Symbol == '\n'))) {
        --skip;
        continue;
      }
      switch (t.Kind) {
        case TRTFToken::kHex:
          FlushUnits();
          FBytes += static_cast<char>(t.Byte);
          break;
        case TRTFToken::kWord:
          if (t.Word == "u" && t.HasParam) {
            FlushBytes();
            const int64_t unit = t.Param < 0 ? t.Param + 65536 : t.Param;
            if (unit >= 0 && unit <= 0xFFFF) FUnits += static_cast<char16_t>(unit);
            skip = g.UC;
          }
          break;
        case TRTFToken::kSymbol:
          if (t.Symbol == '\\' || t.Symbol == '{' || t.Symbol == '}')
            Append(std::string_view(&t.Symbol, 1));
          else if (t.Symbol == '~')
            Append("\xC2\xA0");  // a blank that does not break
          break;
        case TRTFToken::kChar:
          if (t.Symbol != '\r' && t.Symbol != '\n') Append(std::string_view(&t.Symbol, 1));
          break;
        default:
          break;
      }
    }
  }

 private:
  // The fields of the group words: texts are decoded, dates kept as written,
  // numbers read from the word's parameter (minutes become seconds).
  enum TKind : uint8_t { kText, kDate, kNumber, kMinutes };
  struct TKey {
    std::string_view Word;
    TKind Kind;
    std::string TDocumentInfo::*Text;
    int32_t TDocumentInfo::*Number;
  };
  static const TKey* FindKey(std::string_view AWord) {
    static constexpr TKey kKeys[] = {
        {"title", kText, &TDocumentInfo::MetaTitle, nullptr},
        {"subject", kText, &TDocumentInfo::MetaSubject, nullptr},
        {"keywords", kText, &TDocumentInfo::MetaKeywords, nullptr},
        {"doccomm", kText, &TDocumentInfo::MetaDescription, nullptr},
        {"author", kText, &TDocumentInfo::MetaAuthor, nullptr},
        {"creatim", kDate, &TDocumentInfo::MetaCreated, nullptr},
        {"revtim", kDate, &TDocumentInfo::MetaModified, nullptr},
        {"printim", kDate, &TDocumentInfo::MetaPrinted, nullptr},
        {"version", kNumber, nullptr, &TDocumentInfo::Revision},
        {"nofpages", kNumber, nullptr, &TDocumentInfo::PageCount},
        {"nofwords", kNumber, nullptr, &TDocumentInfo::WordCount},
        {"nofcharsws", kNumber, nullptr, &TDocumentInfo::CharCountWithSpaces},
        {"nofchars", kNumber, nullptr, &TDocumentInfo::CharCountWithoutSpaces},
        {"edmins", kMinutes, nullptr, &TDocumentInfo::EditingTime},
    };
    for (const TKey& key : kKeys)
      if (key.Word == AWord) return &key;
    return nullptr;
  }

  enum TMode : uint8_t { kUndecided, kKeys, kCollect, kRaw, kSkip };
  struct TGroup {
    TMode Mode = kKeys;
    TMode Context = kKeys;  // what the group is when nothing in it says otherwise
    bool Star = false;      // "\*" came first
    bool Upr = false;       // an "\upr" group: only its "\ud" part counts
    bool InUpr = false;     // the group stands directly in an "\upr" group
    int64_t UC = 1;
    const TKey* Key = nullptr;  // the field the group names
    bool HasParam = false;
    int64_t Param = 0;
    size_t RawStart = 0;  // where the text after the field's word starts
  };

  // What a group is, decided by its first token.
  void Decide(TGroup& AGroup, const TRTFToken& AToken, size_t APos) {
    if (AToken.Kind == TRTFToken::kSymbol && AToken.Symbol == '*') {
      AGroup.Star = true;
      return;
    }
    if (AToken.Kind != TRTFToken::kWord) {
      AGroup.Mode = AGroup.Context == kCollect && !AGroup.Star && !AGroup.InUpr ? kCollect : kSkip;
      return;
    }
    const std::string_view word = AToken.Word;
    if (word == "ud" || word == "upr") {
      AGroup.Mode = AGroup.Context;
    } else if (AGroup.InUpr) {
      // The plain part of an "\upr" group; its "\ud" part follows.
      AGroup.Mode = kSkip;
    } else if (AGroup.Context == kCollect) {
      AGroup.Mode = AGroup.Star ? kSkip : kCollect;
    } else if (word == "info") {
      AGroup.Mode = kKeys;
    } else if (const TKey* key = FindKey(word); key == nullptr) {
      AGroup.Mode = kSkip;
    } else if (key->Kind == kText) {
      AGroup.Mode = kCollect;
      AGroup.Key = key;
      FBytes.clear();
      FUnits.clear();
      FText.clear();
    } else {
      AGroup.Mode = kRaw;
      AGroup.Key = key;
      AGroup.HasParam = AToken.HasParam;
      AGroup.Param = AToken.Param;
      AGroup.RawStart = APos;
    }
  }

  void Close(const TGroup& AGroup, std::string_view ABefore) {
    const TKey* key = AGroup.Key;
    if (key == nullptr) return;
    if (key->Kind == kText) {
      FlushBytes();
      FlushUnits();
      FInfo.*key->Text = Trim(FText);
      return;
    }
    // Dates keep their control words as written, without the first backslash.
    std::string raw = Trim(ABefore.substr(std::min(AGroup.RawStart, ABefore.size())));
    if (raw.starts_with("\\")) raw.erase(0, 1);
    if (key->Kind == kDate) {
      FInfo.*key->Text = raw;
      return;
    }
    const int32_t number = AGroup.HasParam
                               ? static_cast<int32_t>(std::max<int64_t>(AGroup.Param, 0))
                               : DigitRunValue(raw);
    FInfo.*key->Number = key->Kind == kMinutes ? MinutesToSeconds(number) : number;
  }

  void Append(std::string_view AText) {
    FlushBytes();
    FlushUnits();
    FText += AText;
  }
  void FlushBytes() {
    if (FBytes.empty()) return;
    FText += DecodeTextBytes(FBytes, FCodePage);
    FBytes.clear();
  }
  void FlushUnits() {
    if (FUnits.empty()) return;
    FText += UTF16ToUTF8(FUnits);
    FUnits.clear();
  }

  TDocumentInfo& FInfo;
  int32_t FCodePage;
  std::string FText;      // the text field being read
  std::string FBytes;     // a run of "\'hh" bytes not yet decoded
  std::u16string FUnits;  // a run of "\u" units not yet decoded
};

// The code page ("\ansicpg", 1252 when absent or unknown) and the fallback count
// ("\uc", 1 when absent) the document's header sets: its control words before
// its first group, where writers put them.
void ReadRTFHeader(std::string_view AText, size_t AEnd, int32_t& ACodePage, int64_t& AUC) {
  ACodePage = 1252;
  AUC = 1;
  uint64_t depth = 0;
  for (size_t pos = 0; pos < AEnd;) {
    const TRTFToken t = NextRTFToken(AText, pos);
    if (t.Kind == TRTFToken::kOpen && ++depth > 1) return;
    if (t.Kind != TRTFToken::kWord || !t.HasParam) continue;
    if (t.Word == "ansicpg")
      ACodePage =
          IsByteCodePage(static_cast<int32_t>(t.Param)) ? static_cast<int32_t>(t.Param) : 1252;
    if (t.Word == "uc") AUC = std::max<int64_t>(t.Param, 0);
  }
}

// The bytes from the start of the file up to where AEndOf finds the part
// wanted to end, read in blocks of ABlock bytes; at most kMaxPrefix bytes,
// and ACut tells that it stopped there. AEndOf(bytes, from) looks at the bytes
// read so far, from where the newest block starts less AOverlap, and gives the
// end or kNone.
template <class TEndOf>
std::string ReadHead(TInfoSource& source, size_t ABlock, size_t AOverlap, bool& ACut,
                     const TEndOf& AEndOf) {
  std::string bytes;
  std::vector<char> block(ABlock);
  uint64_t pos = 0;
  ACut = false;
  while (pos < source.Size()) {
    if (bytes.size() >= TDocumentInfo::kMaxPrefix) {
      ACut = true;
      break;
    }
    const size_t want = std::min<size_t>(ABlock, TDocumentInfo::kMaxPrefix - bytes.size());
    const size_t got = source.ReadAt(pos, block.data(), want);
    if (got == 0) break;
    pos += got;
    const size_t from = bytes.size() >= AOverlap ? bytes.size() - AOverlap : 0;
    bytes.append(block.data(), got);
    if (const size_t end = AEndOf(bytes, from); end != kNone) {
      bytes.resize(end);
      break;
    }
  }
  return bytes;
}

// RTF: the bytes from the start of the file up to the "}" that closes the
// information group.
std::string ReadRTFHead(TInfoSource& source, bool& ACut) {
  size_t info = kNone;
  TBracketScan scan('{', '}');
  size_t scanned = 0;
  return ReadHead(source, kBlock, 5, ACut, [&](const std::string& ABytes, size_t AFrom) {
    if (info == kNone) scanned = info = ABytes.find("{\\info", AFrom);
    if (info == kNone) return kNone;
    while (scanned < ABytes.size())
      if (scan.Feed(ABytes[scanned++])) return scanned;
    return kNone;
  });
}

// Where the head of a page ends: the first "</head" or "<body" tag from AFrom
// on, in any letter case; npos when there is neither.
size_t HeadEnd(std::string_view AText, size_t AFrom) {
  const auto tagIs = [&](size_t AAt, std::string_view AName) {
    if (AText.size() - AAt < AName.size() + 1) return false;
    for (size_t k = 0; k < AName.size(); ++k)
      if ((AText[AAt + k] | 0x20) != AName[k]) return false;
    const char next = AText[AAt + AName.size()];
    return next == '>' || next == '/' || static_cast<unsigned char>(next) <= 32;
  };
  for (size_t at = AText.find('<', AFrom); at != kNone; at = AText.find('<', at + 1)) {
    if (tagIs(at + 1, "body")) return at;
    if (at + 1 < AText.size() && AText[at + 1] == '/' && tagIs(at + 2, "head")) return at;
  }
  return kNone;
}

// HTML: the bytes before the end of the head. Title, meta elements and the
// html element stand there, and the body of a large page would cost more to
// parse than all of them.
std::string ReadHTMLHead(TInfoSource& source, bool& ACut) {
  return ReadHead(source, 16 * 1024, 6, ACut, HeadEnd);
}

// A package part parsed with each CDATA section turned into the text it stands
// for, its markup characters escaped: the values are read with their entities
// decoded, and a CDATA section's text is taken as it stands. An unended section
// stays as written.
void LoadPackagePart(TDocDOM& ADom, std::string_view AText) {
  static constexpr std::string_view kOpen = "<![CDATA[", kClose = "]]>";
  size_t at = AText.find(kOpen);
  if (at == kNone) {
    ADom.LoadFromText(AText);
    return;
  }
  std::string text;
  text.reserve(AText.size());
  size_t from = 0;
  for (; at != kNone; at = AText.find(kOpen, from)) {
    const size_t end = AText.find(kClose, at + kOpen.size());
    if (end == kNone) break;
    text.append(AText.substr(from, at - from));
    for (const char c : AText.substr(at + kOpen.size(), end - at - kOpen.size())) {
      switch (c) {
        case '&': text += "&amp;"; break;
        case '<': text += "&lt;"; break;
        case '>': text += "&gt;"; break;
        default: text += c;
      }
    }
    from = end + kClose.size();
  }
  text.append(AText.substr(from));
  ADom.LoadFromText(text);
}

// The content of the first element of the tag name in a package part, its
// entities decoded, then trimmed.
std::string Content(const TDocDOM& ADom, const std::string& ATag) {
  return Trim(DecodeXMLEntities(ADom.GetContentByTagName(ATag, false, "")));
}

// The value of "charset=" in a content type ("text/html; charset=windows-1251"),
// in any letter case; empty when there is none.
std::string CharsetOfContentType(std::string_view AContent) {
  const std::string lower = ASCIILowerCase(AContent);
  const size_t at = lower.find("charset=");
  if (at == kNone) return {};
  std::string_view value = std::string_view(AContent).substr(at + 8);
  value = value.substr(0, value.find_first_of("; "));
  return TrimChars(value, "\"' ");
}

// The code page a page's head declares (meta charset or its http-equiv form)
// when the foundation knows it as one of its byte code pages; 0 otherwise.
int32_t DeclaredCodePage(const TDOMNodeArray& AMetas) {
  for (const TDOMNode* meta : AMetas) {
    std::string name = meta->GetAttribute("charset");
    if (name.empty() && ASCIILowerCase(Trim(meta->GetAttribute("http-equiv"))) == "content-type")
      name = CharsetOfContentType(meta->GetAttribute("content"));
    name = Trim(name);
    if (name.empty()) continue;
    const int32_t codePage = StrToCodePage(name);
    return IsByteCodePage(codePage) ? codePage : 0;
  }
  return 0;
}

// Each result takes the trimmed content of the first element of its tag name.
void TakeContents(const TDocDOM& ADom,
                  std::initializer_list<std::pair<std::string*, const char*>> AFields) {
  for (const auto& [field, tag] : AFields) *field = Content(ADom, tag);
}

}  // namespace

TDocumentInfoFormat DetectDocumentFormat(const std::string& AFileName) {
  TInfoFileSource source(AFileName);
  if (source.Size() < 10) return difUnknow;
  char head[5];
  const std::string_view text(head, source.ReadAt(0, head, sizeof head));
  if (text.starts_with("%PDF")) return difPDF;
  if (text.starts_with("{\\rtf")) return difRTF;
  return difUnknow;
}

TDocumentInfo::TDocumentInfo(const std::string& AFileName) {
  Clear();
  if (!AFileName.empty()) ReadFromFile(AFileName);
}

void TDocumentInfo::Clear() {
  FileName.clear();
  Format = difUnknow;
  for (std::string* text :
       {&MetaApplication, &MetaAuthor, &MetaCreated, &MetaCreatedWith, &MetaKeywords,
        &MetaModified, &MetaPrinted, &MetaTitle, &MetaSubject, &MetaDescription, &Language,
        &PDFVersion, &Error})
    text->clear();
  PageCount = ParagraphCount = WordCount = CharCountWithSpaces = CharCountWithoutSpaces = 0;
  EditingTime = Revision = 0;
}

bool TDocumentInfo::ReadFromFile(const std::string& AFileName) {
  Clear();
  struct stat st {};
  if (::stat(AFileName.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  FileName = AFileName;
  bool result = false;
  try {
    const std::string ext = ASCIIUpperCase(ExtractFileExtNoDot(AFileName));
    TDocumentInfoFormat format = difUnknow;
    if (ext == "RTF") format = difRTF;
    else if (ext == "PDF") format = difPDF;
    else if (ext == "ODT") format = difODT;
    else if (ext == "HTML" || ext == "HTM") format = difHTML;
    else if (ext == "EPUB") format = difEPUB;
    else if (ext == "DOCX") format = difDOCX;
    else if (ext == "DOC") format = difDOC;
    if (format != difUnknow) result = ReadWith(format, AFileName);
    if (!result) {
      format = DetectDocumentFormat(AFileName);
      if (format != difUnknow) result = ReadWith(format, AFileName);
    }
  } catch (const std::exception& e) {
    Error = FormatInfoError(e);
    result = false;
  }
  return result;
}

bool TDocumentInfo::ReadWith(TDocumentInfoFormat AFormat, const std::string& AFileName) {
  bool result = false;
  switch (AFormat) {
    case difPDF: result = ReadPDF(AFileName); break;
    case difRTF: result = ReadRTF(AFileName); break;
    case difDOCX: result = ReadDOCX(AFileName); break;
    case difODT: result = ReadODT(AFileName); break;
    case difDOC: result = ReadDOC(AFileName); break;
    case difHTML: result = ReadHTML(AFileName); break;
    case difEPUB: result = ReadEPUB(AFileName); break;
    case difUnknow: break;
  }
  if (result) Format = AFormat;
  return result;
}

bool TDocumentInfo::ReadRTF(const std::string& AFileName) {
  TInfoFileSource source(AFileName);
  return ReadRTFSource(source);
}

bool TDocumentInfo::ReadFromSource(TInfoSource& AStream, TDocumentInfoFormat AFormat) {
  Clear();
  bool result = false;
  try {
    if (AFormat == difRTF) result = ReadRTFSource(AStream);
    if (AFormat == difHTML) result = ReadHTMLSource(AStream);
  } catch (const std::exception& e) {
    Error = FormatInfoError(e);
    result = false;
  }
  if (result) Format = AFormat;
  return result;
}

bool TDocumentInfo::ReadRTFSource(TInfoSource& AStream) {
  bool cut = false;
  int32_t found = 0;
  const std::string text = DecodePrefix(ReadRTFHead(AStream, cut), cut, found);
  // Without an information group there is nothing to read.
  const size_t info = text.find("{\\info");
  if (info == kNone) return true;
  int32_t codePage = 1252;
  int64_t uc = 1;
  ReadRTFHeader(text, info, codePage, uc);
  TRTFInfoReader(*this, codePage).Read(text, info, uc);
  return true;
}

bool TDocumentInfo::ReadPDF(const std::string& AFileName) {
  Clear();
  FileName = AFileName;
  TDocumentInfoPDF pdf(true);
  const bool result = pdf.ReadFromFile(AFileName);
  if (result) {
    PageCount = pdf.PageCount;
    PDFVersion = pdf.PDFVersion;
    MetaTitle = pdf.MetaTitle;
    MetaAuthor = pdf.MetaAuthor;
    MetaSubject = pdf.MetaSubject;
    MetaKeywords = pdf.MetaKeywords;
    MetaCreated = pdf.MetaCreated;
    MetaModified = pdf.MetaModified;
    MetaApplication = pdf.MetaApplication;
    MetaCreatedWith = pdf.MetaCreatedWith;
    Language.clear();
  }
  return result;
}

bool TDocumentInfo::ReadDOCX(const std::string& AFileName) {
  TZipFileExtractor zip(AFileName);
  bool read = false;
  const std::string core = zip.ExtractFileAsString("docProps/core.xml");
  if (!core.empty()) {
    TDocDOM dom;
    LoadPackagePart(dom, core);
    TakeContents(dom, {{&MetaTitle, "dc:title"},
                       {&MetaAuthor, "dc:creator"},
                       {&MetaSubject, "dc:subject"},
                       {&MetaDescription, "dc:description"},
                       {&MetaCreated, "dcterms:created"},
                       {&MetaModified, "dcterms:modified"},
                       {&MetaPrinted, "cp:lastPrinted"},
                       {&MetaKeywords, "cp:keywords"}});
    Revision = dom.GetIntByTagName("cp:revision", 0);
    read = true;
  }
  const std::string app = zip.ExtractFileAsString("docProps/app.xml");
  if (!app.empty()) {
    TDocDOM dom;
    LoadPackagePart(dom, app);
    MetaApplication = MetaCreatedWith = Content(dom, "Application");
    PageCount = dom.GetIntByTagName("Pages", 0);
    ParagraphCount = dom.GetIntByTagName("Paragraphs", 0);
    WordCount = dom.GetIntByTagName("Words", 0);
    CharCountWithSpaces = dom.GetIntByTagName("CharactersWithSpaces", 0);
    CharCountWithoutSpaces = dom.GetIntByTagName("Characters", 0);
    EditingTime = MinutesToSeconds(dom.GetIntByTagName("TotalTime", 0));
    read = true;
  }
  return read;
}

bool TDocumentInfo::ReadODT(const std::string& AFileName) {
  TZipFileExtractor zip(AFileName);
  const std::string meta = zip.ExtractFileAsString("meta.xml");
  if (meta.empty()) return false;
  TDocDOM dom;
  LoadPackagePart(dom, meta);
  TakeContents(dom, {{&MetaTitle, "dc:title"},
                     {&MetaKeywords, "meta:keyword"},
                     {&MetaCreated, "meta:creation-date"},
                     {&MetaModified, "dc:date"},
                     {&MetaPrinted, "meta:print-date"},
                     {&MetaSubject, "dc:subject"},
                     {&MetaDescription, "dc:description"},
                     {&MetaAuthor, "dc:creator"},
                     {&MetaApplication, "meta:generator"},
                     {&Language, "dc:language"}});
  // LibreOffice writes dc:creator only when a document is saved again; a new
  // document names its author as the initial creator.
  if (MetaAuthor.empty()) MetaAuthor = Content(dom, "meta:initial-creator");
  MetaCreatedWith = MetaApplication;
  Revision = dom.GetIntByTagName("meta:editing-cycles", 0);
  if (const TDOMNode* stats = dom.FindByTagName("meta:document-statistic")) {
    PageCount = stats->GetAttributeInt("meta:page-count", 0);
    ParagraphCount = stats->GetAttributeInt("meta:paragraph-count", 0);
    WordCount = stats->GetAttributeInt("meta:word-count", 0);
    CharCountWithSpaces = stats->GetAttributeInt("meta:character-count", 0);
    CharCountWithoutSpaces = stats->GetAttributeInt("meta:non-whitespace-character-count", 0);
  }
  return true;
}

bool TDocumentInfo::ReadEPUB(const std::string& AFileName) {
  TZipFileExtractor zip(AFileName);
  const std::string container = zip.ExtractFileAsString("META-INF/container.xml");
  if (container.empty()) return false;
  TDocDOM root;
  LoadPackagePart(root, container);
  std::string path =
      DecodeXMLEntities(root.GetAttributeBySelector("rootfile", "full-path", false, ""));
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty()) return false;
  const std::string package = zip.ExtractFileAsString(path);
  if (package.empty()) return false;
  TDocDOM dom;
  LoadPackagePart(dom, package);
  if (dom.FindByTagName("metadata") == nullptr) return false;
  TakeContents(dom, {{&MetaTitle, "dc:title"},
                     {&MetaAuthor, "dc:creator"},
                     {&MetaSubject, "dc:subject"},
                     {&MetaDescription, "dc:description"},
                     {&Language, "dc:language"}});
  int32_t pages = 0;
  PageCount = TryStrToInt(dom.GetContentBySelector("meta[property=schema:numberOfPages]", true, ""),
                          pages)
                  ? pages
                  : 0;
  if (MetaDescription.empty()) MetaDescription = Content(dom, "description");
  return true;
}

bool TDocumentInfo::ReadHTML(const std::string& AFileName) {
  TInfoFileSource source(AFileName);
  return ReadHTMLSource(source);
}

bool TDocumentInfo::ReadHTMLSource(TInfoSource& AStream) {
  bool cut = false;
  int32_t found = 0;
  std::string bytes = ReadHTMLHead(AStream, cut);
  TDocDOM dom;
  dom.LoadFromText(DecodePrefix(bytes, cut, found));
  // Tag and attribute names of the head in any letter case.
  TDOMNodeArray metas;
  // Unclosed meta elements hold the ones after them.
  dom.FindAllBySelector(metas, "meta", true);
  // Bytes that are no UTF-8 and carry no mark are read in the code page the
  // head declares, when it names one the foundation knows.
  if (IsByteCodePage(found)) {
    const int32_t declared = DeclaredCodePage(metas);
    if (declared != 0 && declared != found) {
      dom.LoadFromText(DecodeTextBytes(bytes, declared));
      dom.FindAllBySelector(metas, "meta", true);
    }
  }
  PageCount = 1;
  TDOMNodeArray nodes;
  dom.FindAllBySelector(nodes, "title", false);
  // The parser leaves references as written; the values are shown as text.
  MetaTitle =
      nodes.empty() ? std::string() : Trim(DecodeHTMLEntities(nodes.front()->GetInnerMarkup()));
  // The last html element outside another one, as a selector search finds it.
  dom.FindAllBySelector(nodes, "html", false);
  Language = nodes.empty() ? std::string() : nodes.back()->GetAttribute("lang");
  for (const TDOMNode* meta : metas) {
    // Names are matched in any ASCII letter case, as browsers do.
    const std::string name = ASCIILowerCase(meta->GetAttribute("name"));
    const std::string content = DecodeHTMLEntities(meta->GetAttribute("content"));
    if (name.empty() || content.empty()) continue;
    if (name == "last-modified") MetaModified = content;
    else if (name == "keywords") MetaKeywords = content;
    else if (name == "description") MetaDescription = content;
    else if (name == "author") MetaAuthor = content;
    else if (name == "dc.creator" && MetaAuthor.empty()) MetaAuthor = content;
    else if (name == "application-name") MetaApplication = content;
  }
  return true;
}

bool TDocumentInfo::ReadDOC(const std::string&) { return true; }
