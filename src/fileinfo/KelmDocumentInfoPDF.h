// Version, page count and document metadata of a PDF file, found by plain text
// searches over the file's own structure: the cross-reference sections (tables
// and streams, followed through /Prev), the information dictionary and, for what
// it leaves empty, the uncompressed XMP stream of the catalog. Nothing is
// decrypted, rendered or written: the strings of an encrypted file are not read.
//
// PDF files are hostile input: every walk is bounded (at most 1,024 sections,
// each offset once), object numbers are capped, section and object texts and
// inflated streams are capped at 16 MiB, and every offset is checked against
// the file before it drives a read.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fileinfo/KelmInfoSource.h"
#include "foundation/KelmArrayObjects.h"
#include "foundation/KelmBasic.h"

// One entry of the object table.
struct TXRefEntry {
  int64_t Offset = 0;
  int32_t Generation = 0;
  // "n" or "f" as a classic table writes it, "n" for a cross-reference stream's
  // own object, "x" for an object a cross-reference stream lists at an offset,
  // "c" for an object stored inside an object stream.
  char Kind = 'n';
  // For "c": the object stream's number and the object's index inside it.
  int32_t StreamNumber = 0;
  int32_t StreamIndex = 0;
};

// The values a trailer or a cross-reference stream's dictionary names (0 or
// empty unless named).
struct TXRefTrailer {
  int64_t Prev = 0;
  int32_t Info = 0;
  int32_t Size = 0;
  int32_t Length = 0;
  int32_t Root = 0;
  int32_t Columns = 0;
  int32_t Predictor = 0;
  TIntArray W;
  TIntArray Index;
  // /Encrypt is named, as an object number (0 when written in place).
  bool Encrypted = false;
  int32_t Encrypt = 0;
  // An encryption dictionary in place says /EncryptMetadata false.
  bool MetadataInClear = false;
};

class TDocumentInfoPDF {
 public:
  // Object numbers above this are refused (the table never grows past it).
  static constexpr int64_t kMaxObjectNumber = 8388607;
  // Cross-reference sections one read follows at most.
  static constexpr int32_t kMaxSections = 1024;
  // Objects one object stream may hold.
  static constexpr int64_t kMaxObjectsInStream = 65536;

  explicit TDocumentInfoPDF(bool AReadOutMetaInfo = true);
  TDocumentInfoPDF(const TDocumentInfoPDF&) = delete;
  TDocumentInfoPDF& operator=(const TDocumentInfoPDF&) = delete;

  int32_t PageCount = 0;
  std::string PDFVersion;
  std::string MetaTitle, MetaAuthor, MetaSubject, MetaKeywords;
  // Info keys Creator and Producer.
  std::string MetaApplication, MetaCreatedWith;
  // "yyyy-mm-dd hh:nn:ss".
  std::string MetaCreated, MetaModified;
  bool ReadOutMetaInfo = true;
  int32_t Tag = 0;
  // The file of the last ReadFromFile.
  std::string FileName;

  double MetaCreatedAsDateTime() const { return IsoStrToDateTime(MetaCreated); }
  double MetaModifiedAsDateTime() const { return IsoStrToDateTime(MetaModified); }

  void Clear();
  // False for a missing file. True otherwise, also for a file that is no PDF;
  // the results hold what could be found. Does not Clear. A file that cannot
  // be opened raises EFOpenError, a stream whose /Length runs past the end of
  // the file EInfoReadError.
  bool ReadFromFile(const std::string& AFileName);
  // The same over a source the caller keeps (always True).
  bool ReadFromSource(TInfoSource& AStream);

  // ---- The cross-reference layer ----

  // Reads the section at AOffset and every earlier one its /Prev chain names.
  void ReadXRef(TInfoSource& AStream, int64_t AOffset);
  // The body of an object (between "obj" and "endobj", or out of its object
  // stream), trimmed; empty when the number is not in the table.
  std::string ReadObject(TInfoSource& AStream, int32_t AObjectNumber);

  const std::map<int32_t, TXRefEntry>& XRefTable() const { return FTable; }
  // The highest object number stored plus one.
  int32_t XRefTableLength() const { return FTable.empty() ? 0 : FTable.rbegin()->first + 1; }
  int32_t InfoNumber() const { return FInfo; }
  int32_t RootNumber() const { return FRoot; }
  int32_t MetadataNumber() const { return FMetadata; }
  int32_t PagesNumber() const { return FPages; }
  // A trailer names /Encrypt: the file's strings are ciphertext.
  bool Encrypted() const { return FEncrypted; }

  // ---- Text steps, usable on their own ----

  // The pairs of a dictionary text whose values are strings; values of every
  // other kind (names, numbers, references, arrays, dictionaries) are passed over.
  static TKeyValueArrayObj ParseDictionaryText(std::string_view AText);
  // A hexadecimal "<...>" or literal "(...)" string as UTF-8; other texts as they are.
  static std::string DecodeString(std::string_view AText);
  // "D:20200503102030+02'00'" as "2020-05-03 10:20:30"; "" as "0000-00-00 00:00:00".
  static std::string FormatDate(std::string_view AText);
  static TXRefTrailer ParseTrailer(std::string_view AText);
  // The first digit run of the piece from character AFrom (1-based) on; 0 when none.
  static int64_t ReadNumberAfter(std::string_view APiece, size_t AFrom);
  static TIntArray ParseNumberList(std::string_view APiece, size_t AFrom);
  // Pages counted in the bytes, as the scan of a whole file counts them.
  static int32_t CountPagesInText(std::string_view AText);

 private:
  void CountPages(TInfoSource& AStream);
  void ReadHeader(TInfoSource& AStream);
  void ReadMetaInfo(TInfoSource& AStream);
  // Text from AOffset up to the first AMarker (its position in AMarkerPos,
  // npos when not seen) or the end of the file; empty beyond the text cap.
  std::string ReadUntil(TInfoSource& AStream, uint64_t AOffset, std::string_view AMarker,
                        size_t& AMarkerPos);
  std::string ReadSectionText(TInfoSource& AStream, int64_t AOffset);
  int64_t ReadOneSection(TInfoSource& AStream, int64_t AOffset);
  int64_t ParseXRefTable(std::string_view AText);
  int64_t ParseXRefStream(TInfoSource& AStream, int64_t AOffset, std::string_view AText);
  void MergeTrailer(const TXRefTrailer& ATrailer);
  bool AddXRefEntry(int64_t ANumber, int64_t AOffset, int32_t AGeneration, char AKind);
  bool AddCompressedEntry(int64_t ANumber, int64_t AStreamNumber, int64_t AIndex);
  // The inflated bytes of the stream whose keyword "stream" starts at file
  // offset AKeyword; false when it does not inflate within the cap.
  bool InflateStream(TInfoSource& AStream, uint64_t AKeyword, int64_t ALength,
                     std::string& AOut);
  std::string ReadObjectFromStream(TInfoSource& AStream, const TXRefEntry& AEntry);
  bool LoadObjectStream(TInfoSource& AStream, int32_t ANumber);
  TKeyValueArrayObj ParseDictionary(TInfoSource& AStream, int32_t AObjectNumber);
  void ReadInfoDictionary(TInfoSource& AStream);
  void ReadCatalog(TInfoSource& AStream);
  void ReadPageTreeCount(TInfoSource& AStream);
  void ReadXMP(TInfoSource& AStream);
  // The encryption leaves the XMP stream in clear (/EncryptMetadata false).
  bool MetadataInClear(TInfoSource& AStream);

  uint64_t FFileSize = 0;
  std::map<int32_t, TXRefEntry> FTable;
  int32_t FInfo = 0;
  int32_t FRoot = 0;
  int32_t FMetadata = 0;
  int32_t FPages = 0;
  bool FEncrypted = false;
  int32_t FEncrypt = 0;
  bool FMetadataInClear = false;
  // Data offsets of the cross-reference streams decoded in this read, so that
  // sections at offsets close together do not inflate one stream again.
  std::set<uint64_t> FDecodedStreams;
  // Bytes the streams of this read may still inflate to.
  uint64_t FInflateLeft = 0;
  // The one object stream held at a time: its number, bytes, and the start and
  // end of each object inside them.
  bool FObjStmLoaded = false;
  int32_t FObjStmNumber = 0;
  std::string FObjStmBytes;
  std::vector<std::pair<size_t, size_t>> FObjStmObjects;
};
