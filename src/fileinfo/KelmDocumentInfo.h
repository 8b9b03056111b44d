// Metadata of document files: title, author, subject, description, keywords,
// dates, application, language and counts, from RTF information groups, PDF files,
// the property parts of DOCX and ODT packages, EPUB package documents and HTML
// heads. The reader is chosen by the extension and, when that gives nothing, by
// the first bytes. Values stay as the document stores them, with RTF escapes,
// XML entities (HTML's named references in HTML heads) and CDATA sections
// decoded (PDF dates excepted).
#pragma once

#include <cstdint>
#include <string>

#include "fileinfo/KelmInfoSource.h"

enum TDocumentInfoFormat : int32_t {
  difUnknow,
  difPDF,
  difRTF,
  difDOCX,
  difODT,
  difDOC,
  difHTML,
  difEPUB
};

// "%PDF" or "{\rtf" at the start of a file of at least 10 bytes; difUnknow for
// anything else. A file that cannot be opened raises EFOpenError.
TDocumentInfoFormat DetectDocumentFormat(const std::string& AFileName);

class TDocumentInfo {
 public:
  // RTF and HTML are read only this far: the information group and the head
  // stand at the start, and the rest may be hundreds of megabytes.
  static constexpr uint64_t kMaxPrefix = 16u << 20;

  explicit TDocumentInfo(const std::string& AFileName = {});
  TDocumentInfo(const TDocumentInfo&) = delete;
  TDocumentInfo& operator=(const TDocumentInfo&) = delete;

  std::string FileName;
  // The format of the reader that took the file.
  TDocumentInfoFormat Format = difUnknow;
  std::string MetaApplication, MetaAuthor, MetaCreated, MetaCreatedWith, MetaKeywords;
  std::string MetaModified, MetaPrinted, MetaTitle, MetaSubject, MetaDescription, Language;
  int32_t PageCount = 0;
  int32_t ParagraphCount = 0;
  int32_t WordCount = 0;
  int32_t CharCountWithSpaces = 0;
  int32_t CharCountWithoutSpaces = 0;
  int32_t EditingTime = 0;  // seconds
  int32_t Revision = 0;
  std::string PDFVersion;
  // "Error [" + class name + "]: " + message of a failed read, else empty.
  std::string Error;
  int32_t Tag = 0;

  void Clear();
  // True when a reader took the file. A failure of any reader is caught into
  // Error (the result is then False); the values read before it stay.
  bool ReadFromFile(const std::string& AFileName);
  // RTF or HTML bytes from a source the caller keeps (any other format gives
  // False); failures are caught as by ReadFromFile.
  bool ReadFromSource(TInfoSource& AStream, TDocumentInfoFormat AFormat);

 private:
  bool ReadWith(TDocumentInfoFormat AFormat, const std::string& AFileName);
  bool ReadRTF(const std::string& AFileName);
  bool ReadPDF(const std::string& AFileName);
  bool ReadDOCX(const std::string& AFileName);
  bool ReadODT(const std::string& AFileName);
  bool ReadEPUB(const std::string& AFileName);
  bool ReadHTML(const std::string& AFileName);
  bool ReadDOC(const std::string& AFileName);
  bool ReadRTFSource(TInfoSource& AStream);
  bool ReadHTMLSource(TInfoSource& AStream);
};
