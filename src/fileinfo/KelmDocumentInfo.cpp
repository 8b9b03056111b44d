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
std::string DecodePrefix(std::string ABytes, bool ACut) {
  if (ACut) {
    size_t end = ABytes.size();
    for (int k = 0; k < 3 && end > 0 && (static_cast<uint8_t>(ABytes[end - 1]) & 0xC0) == 0x80; ++k)
      --end;
    if (end > 0 && static_cast<uint8_t>(ABytes[end - 1]) >= 0xC0) ABytes.resize(end - 1);
  }
  const int32_t codePage = DetectBytesCodePage(ABytes, false);
  // 7-bit ASCII is already UTF-8.
  if (codePage == 0) return ABytes;
  return DecodeTextBytes(ABytes, codePage);
}

// RTF: the bytes from the start of the file up to the "}}" that closes the
// information group, read in blocks; at most kMaxPrefix bytes.
std::string ReadRTFHead(TInfoSource& source, bool& ACut) {
  std::string bytes;
  std::vector<char> block(kBlock);
  size_t info = kNone;
  uint64_t pos = 0;
  ACut = false;
  while (pos < source.Size()) {
    if (bytes.size() >= TDocumentInfo::kMaxPrefix) {
      ACut = true;
      break;
    }
    const size_t want = std::min<size_t>(kBlock, TDocumentInfo::kMaxPrefix - bytes.size());
    const size_t got = source.ReadAt(pos, block.data(), want);
    if (got == 0) break;
    pos += got;
    const size_t from = bytes.size() >= 5 ? bytes.size() - 5 : 0;
    bytes.append(block.data(), got);
    if (info == kNone) info = bytes.find("{\\info", from);
    if (info != kNone) {
      const size_t close = bytes.find("}}", std::max(info, from));
      if (close != kNone) {
        bytes.resize(close + 2);
        ACut = pos < source.Size();
        break;
      }
    }
  }
  return bytes;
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

// HTML: the bytes before the end of the head, read in blocks; at most
// kMaxPrefix bytes. Title, meta elements and the html element stand there, and
// the body of a large page would cost more to parse than all of them.
std::string ReadHTMLHead(TInfoSource& source, bool& ACut) {
  std::string bytes;
  std::vector<char> block(16 * 1024);
  uint64_t pos = 0;
  ACut = false;
  while (pos < source.Size()) {
    if (bytes.size() >= TDocumentInfo::kMaxPrefix) {
      ACut = true;
      break;
    }
    const size_t want = std::min<size_t>(block.size(), TDocumentInfo::kMaxPrefix - bytes.size());
    const size_t got = source.ReadAt(pos, block.data(), want);
    if (got == 0) break;
    pos += got;
    const size_t from = bytes.size() >= 6 ? bytes.size() - 6 : 0;
    bytes.append(block.data(), got);
    if (const size_t end = HeadEnd(bytes, from); end != kNone) {
      bytes.resize(end);
      break;
    }
  }
  return bytes;
}

std::string Content(const TDocDOM& ADom, const std::string& ATag) {
  return ADom.GetContentByTagName(ATag, true, "");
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
  const std::string text = DecodePrefix(ReadRTFHead(AStream, cut), cut);
  std::string_view group = text;
  if (const size_t info = group.find("{\\info"); info != kNone) group.remove_prefix(info);
  const size_t close = group.find("}}");
  group = close != kNone ? group.substr(0, close + 2) : group.substr(0, 1);

  TCharSet trimmed("\\}");
  for (unsigned char c = 0; c <= 32; ++c) trimmed.Add(c);
  TStrArray pieces;
  SplitText(pieces, "{", group);
  for (const std::string& raw : pieces) {
    const std::string piece = TrimChars(raw, trimmed);
    std::string key, value;
    int32_t number = 0;
    if (const size_t blank = piece.find(' '); blank != kNone) {
      key = Trim(piece.substr(0, blank));
      value = Trim(piece.substr(blank + 1));
      number = DigitRunValue(value);
    } else if (const size_t slash = piece.find('\\'); slash != kNone) {
      key = Trim(piece.substr(0, slash));
      value = Trim(piece.substr(slash + 1));
    } else {
      const size_t digit = piece.size() >= 2 ? piece.find_first_of("0123456789", 1) : kNone;
      if (digit == kNone) continue;
      key = Trim(piece.substr(0, digit));
      value = piece.substr(digit);
      if (!TryStrToInt(value, number)) number = DigitRunValue(value);
    }
    if (key == "title") MetaTitle = value;
    else if (key == "subject") MetaSubject = value;
    else if (key == "keywords") MetaKeywords = value;
    else if (key == "doccomm") MetaDescription = value;
    else if (key == "author") MetaAuthor = value;
    else if (key == "creatim") MetaCreated = value;
    else if (key == "revtim") MetaModified = value;
    else if (key == "printim") MetaPrinted = value;
    else if (key == "version") Revision = number;
    else if (key == "nofpages") PageCount = number;
    else if (key == "nofwords") WordCount = number;
    else if (key == "nofcharsws") CharCountWithSpaces = number;
    else if (key == "nofchars") CharCountWithoutSpaces = number;
    else if (key == "edmins") EditingTime = MinutesToSeconds(number);
  }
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
    dom.LoadFromText(core);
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
    dom.LoadFromText(app);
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
  dom.LoadFromText(meta);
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
  root.LoadFromText(container);
  std::string path = root.GetAttributeBySelector("rootfile", "full-path", false, "");
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty()) return false;
  const std::string package = zip.ExtractFileAsString(path);
  if (package.empty()) return false;
  TDocDOM dom;
  dom.LoadFromText(package);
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
  TDocDOM dom;
  dom.LoadFromText(DecodePrefix(ReadHTMLHead(AStream, cut), cut));
  PageCount = 1;
  MetaTitle = Content(dom, "title");
  Language = dom.GetAttributeBySelector("html", "lang", false, "");
  TDOMNodeArray metas;
  // Unclosed meta elements hold the ones after them.
  dom.FindAllByTagName(metas, "meta", true);
  for (const TDOMNode* meta : metas) {
    const std::string name = meta->GetAttribute("name");
    const std::string content = meta->GetAttribute("content");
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
