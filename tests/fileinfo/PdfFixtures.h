// Small PDF files built byte by byte for the PDF reader's tests: objects at known
// offsets, classic cross-reference tables, cross-reference and object streams.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pdf_fixture {

inline std::string Deflate(const std::string& AData) {
  uLongf size = compressBound(static_cast<uLong>(AData.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(AData.data()), static_cast<uLong>(AData.size()), 9);
  out.resize(size);
  return out;
}

inline std::string Padded(uint64_t AValue, size_t AWidth) {
  std::string s = std::to_string(AValue);
  return std::string(AWidth > s.size() ? AWidth - s.size() : 0, '0') + s;
}

// A file under construction: objects are appended and their offsets remembered.
class TPdfBuilder {
 public:
  explicit TPdfBuilder(const std::string& AVersion = "1.4") : Bytes("%PDF-" + AVersion + "\n") {}

  std::string Bytes;
  std::map<int, uint64_t> Offsets;

  uint64_t Object(int ANumber, const std::string& ABody) {
    Offsets[ANumber] = Bytes.size();
    Bytes += std::to_string(ANumber) + " 0 obj\n" + ABody + "\nendobj\n";
    return Offsets[ANumber];
  }
  // A stream object with the data as stored and /Length added to the dictionary.
  uint64_t Stream(int ANumber, const std::string& ADict, const std::string& AData) {
    return Object(ANumber, "<<" + ADict + " /Length " + std::to_string(AData.size()) +
                               ">>\nstream\n" + AData + "\nendstream");
  }
  // A classic table with one subsection holding AFirst .. the last number of
  // ANumbers (missing numbers written free), followed by the trailer. The offset of
  // "xref".
  uint64_t Table(int AFirst, int ALast, const std::string& ATrailer) {
    const uint64_t at = Bytes.size();
    Bytes += "xref\n" + std::to_string(AFirst) + " " + std::to_string(ALast - AFirst + 1) + "\n";
    for (int n = AFirst; n <= ALast; ++n) {
      const auto it = Offsets.find(n);
      if (n == 0)
        Bytes += "0000000000 65535 f \n";
      else if (it == Offsets.end())
        Bytes += "0000000000 00000 f \n";
      else
        Bytes += Padded(it->second, 10) + " 00000 n \n";
    }
    Bytes += "trailer\n<<" + ATrailer + ">>\n";
    return at;
  }
  // Ends the file with startxref naming AOffset.
  std::string Finish(uint64_t AOffset) {
    Bytes += "startxref\n" + std::to_string(AOffset) + "\n%%EOF\n";
    return Bytes;
  }
};

// A row of a cross-reference stream with widths 1, 2, 1 before prediction.
inline std::string Row121(int AType, uint32_t ASecond, int AThird) {
  return {static_cast<char>(AType), static_cast<char>(ASecond >> 8),
          static_cast<char>(ASecond & 0xFF), static_cast<char>(AThird)};
}

// Rows with the tag byte 2 and the PNG "Up" prediction applied.
inline std::string PredictUp(const std::vector<std::string>& ARows) {
  std::string out;
  std::string above(ARows.empty() ? 0 : ARows[0].size(), '\0');
  for (const std::string& row : ARows) {
    out += '\2';
    for (size_t i = 0; i < row.size(); ++i)
      out += static_cast<char>(static_cast<uint8_t>(row[i]) - static_cast<uint8_t>(above[i]));
    above = row;
  }
  return out;
}

// An object stream holding the bodies under their numbers, in order.
inline std::string ObjectStreamData(const std::vector<std::pair<int, std::string>>& AObjects,
                                    size_t& AFirst) {
  std::string header, body;
  for (const auto& [number, text] : AObjects) {
    header += std::to_string(number) + " " + std::to_string(body.size()) + " ";
    body += text + "\n";
  }
  AFirst = header.size();
  return header + body;
}

}  // namespace pdf_fixture

namespace pdf_fixture {

// Page AIndex (0-based) of a file whose page tree is object 3.
inline std::string PageBody(int AIndex, const std::string& AExtra = "") {
  return "<</Type /Page /Parent 3 0 R /MediaBox [0 0 " + std::to_string(100 + AIndex) + " 100]" +
         AExtra + ">>";
}

// The kids array of pages numbered AFirst to ALast.
inline std::string Kids(int AFirst, int ALast) {
  std::string kids = "[";
  for (int n = AFirst; n <= ALast; ++n)
    kids += (n > AFirst ? " " : "") + std::to_string(n) + " 0 R";
  return kids + "]";
}

// Catalog 1, Info 2 (AInfo), page tree 3 and APages pages from object 4 on.
inline TPdfBuilder PagedFile(int APages, const std::string& AInfo) {
  TPdfBuilder b;
  b.Object(1, "<</Type /Catalog /Pages 3 0 R>>");
  b.Object(2, AInfo);
  b.Object(3, "<</Type /Pages /Kids " + Kids(4, 3 + APages) + " /Count " + std::to_string(APages) +
                  ">>");
  for (int i = 0; i < APages; ++i) b.Object(4 + i, PageBody(i));
  return b;
}

// A classic table over objects 0 to ALast whose subsection header ends with
// AHeaderEnd and whose 20-byte entries end with the two bytes AEntryEnd.
inline uint64_t TableWithLineEnds(TPdfBuilder& b, int ALast, const std::string& AHeaderEnd,
                                  const std::string& AEntryEnd, const std::string& ATrailer) {
  const uint64_t at = b.Bytes.size();
  b.Bytes += "xref" + AHeaderEnd + "0 " + std::to_string(ALast + 1) + AHeaderEnd;
  b.Bytes += "0000000000 65535 f" + AEntryEnd;
  for (int n = 1; n <= ALast; ++n) b.Bytes += Padded(b.Offsets.at(n), 10) + " 00000 n" + AEntryEnd;
  b.Bytes += "trailer" + AHeaderEnd + "<<" + ATrailer + ">>" + AHeaderEnd;
  return at;
}

// An update appended to a finished file: the objects given replace or add to
// the older ones, in a table whose /Prev names the section at APrev; its
// trailer ends with AMore.
inline std::string AppendUpdate(TPdfBuilder& b, uint64_t APrev, int ASize,
                                const std::vector<std::pair<int, std::string>>& AObjects,
                                const std::string& AMore = "") {
  for (const auto& [number, body] : AObjects) b.Object(number, body);
  const uint64_t at = b.Bytes.size();
  b.Bytes += "xref\n";
  for (const auto& [number, body] : AObjects)
    b.Bytes += std::to_string(number) + " 1\n" + Padded(b.Offsets[number], 10) + " 00000 n \n";
  b.Bytes += "trailer\n<</Size " + std::to_string(ASize) + " /Root 1 0 R /Info 2 0 R /Prev " +
             std::to_string(APrev) + AMore + ">>\n";
  return b.Finish(at);
}

// Nine pages packed in object stream 20 behind a cross-reference stream, and an
// update that adds a tenth page outside it with a new page tree: the raw scan
// sees one page.
inline std::string PackedPagesWithUpdate() {
  TPdfBuilder b("1.5");
  b.Object(1, "<</Type /Catalog /Pages 3 0 R>>");
  b.Object(2, "<</Title (Packed) /Author (P)>>");
  std::vector<std::pair<int, std::string>> packed = {
      {3, "<</Type /Pages /Kids " + Kids(4, 12) + " /Count 9>>"}};
  for (int i = 0; i < 9; ++i) packed.emplace_back(4 + i, PageBody(i));
  size_t first = 0;
  const std::string data = Deflate(ObjectStreamData(packed, first));
  b.Object(20, "<</Type /ObjStm /N 10 /First " + std::to_string(first) +
                   " /Filter /FlateDecode /Length " + std::to_string(data.size()) + ">>\nstream\n" +
                   data + "\nendstream");
  std::vector<std::string> rows = {Row121(0, 0, 255), Row121(1, b.Offsets[1], 0),
                                   Row121(1, b.Offsets[2], 0)};
  for (int n = 3; n <= 12; ++n) rows.push_back(Row121(2, 20, n - 3));
  for (int n = 13; n <= 19; ++n) rows.push_back(Row121(0, 0, 0));
  rows.push_back(Row121(1, b.Offsets[20], 0));
  rows.push_back(Row121(1, b.Bytes.size(), 0));
  const uint64_t stream =
      b.Stream(21,
               "/Type /XRef /Size 22 /Root 1 0 R /Info 2 0 R /W [1 2 1]"
               " /Filter /FlateDecode /DecodeParms <</Columns 4 /Predictor 12>>",
               Deflate(PredictUp(rows)));
  b.Finish(stream);
  return AppendUpdate(
      b, stream, 22,
      {{13, PageBody(9)}, {3, "<</Type /Pages /Kids " + Kids(4, 13) + " /Count 10>>"}});
}

// Hand-built files of the kinds that lost their metadata or page count: table
// line ends mixed between headers and entries, incremental updates, literal
// strings holding parentheses. What each should give.
struct TWildPdf {
  std::string name;
  std::string bytes;
  std::string title, author, subject;
  int32_t pages;
};

inline std::vector<TWildPdf> WildPdfs() {
  std::vector<TWildPdf> out;
  const std::string info = "<</Title (Mixed ends) /Author (Ann)>>";
  const struct {
    const char* name;
    const char* header;
    const char* entry;
  } ends[] = {{"lf-crlf.pdf", "\n", "\r\n"},
              {"cr-crlf.pdf", "\r", "\r\n"},
              {"crlf-splf.pdf", "\r\n", " \n"},
              {"cr-spcr.pdf", "\r", " \r"}};
  for (const auto& e : ends) {
    TPdfBuilder b = PagedFile(2, info);
    const uint64_t at =
        TableWithLineEnds(b, 5, e.header, e.entry, "/Size 6 /Root 1 0 R /Info 2 0 R");
    out.push_back({e.name, b.Finish(at), "Mixed ends", "Ann", "", 2});
  }
  {
    // Page 2 rewritten by an update: the raw scan meets it twice.
    TPdfBuilder b = PagedFile(3, "<</Title (Old)>>");
    const uint64_t first = b.Table(0, 6, "/Size 7 /Root 1 0 R /Info 2 0 R");
    b.Finish(first);
    out.push_back(
        {"rewritten.pdf",
         AppendUpdate(b, first, 7, {{5, PageBody(1, " /Rotate 90")}, {2, "<</Title (Rotated)>>"}}),
         "Rotated", "", "", 3});
  }
  out.push_back({"packed-update.pdf", PackedPagesWithUpdate(), "Packed", "P", "", 10});
  {
    // The page tree's count in an object of its own, and page 2 rewritten by
    // an update: the raw scan would count 4.
    TPdfBuilder b = PagedFile(3, "<</Title (Counted)>>");
    b.Object(3, "<</Type /Pages /Kids " + Kids(4, 6) + " /Count 7 0 R>>");
    b.Object(7, "3");
    const uint64_t first = b.Table(0, 7, "/Size 8 /Root 1 0 R /Info 2 0 R");
    b.Finish(first);
    out.push_back({"count-by-reference.pdf",
                   AppendUpdate(b, first, 8, {{5, PageBody(1, " /Rotate 90")}}), "Counted", "",
                   "", 3});
  }
  {
    // Unmarked text strings in PDFDocEncoding: where it differs from Latin-1,
    // and a hexadecimal string that is no UTF-8.
    TPdfBuilder b = PagedFile(
        1, "<</Title (\200 \223ne \204 \030\037 \240 caf\351) /Author <8D41A08E>"
           " /Subject (\225\226\227\230\231\232\233\234\235\236)>>");
    out.push_back({"pdfdoc.pdf", b.Finish(b.Table(0, 4, "/Size 5 /Root 1 0 R /Info 2 0 R")),
                   "\xE2\x80\xA2 \xEF\xAC\x81ne \xE2\x80\x94 \xCB\x98\xCB\x9C \xE2\x82\xAC caf\xC3\xA9",
                   "\xE2\x80\x9C" "A\xE2\x82\xAC\xE2\x80\x9D",
                   "\xC5\x81\xC5\x92\xC5\xA0\xC5\xB8\xC5\xBD\xC4\xB1\xC5\x82\xC5\x93\xC5\xA1\xC5\xBE",
                   1});
  }
  {
    // Keys after values of every kind, and a nested dictionary's keys not taken.
    TPdfBuilder b = PagedFile(
        2, "<</Trapped /False /Title (Kinds) /Pages 3 /Rect [0 0 [1 (])] <</X 1>>] /Author (Ann)"
           " /Dict <</Subject (Inner) /B <<>> /C <41>>> /Ref 5 0 R /Real -1.5 /Bool true"
           " /Null null % a comment (\n"
           " /Subject (Outer) /Keywords (K)>>");
    out.push_back({"value-kinds.pdf", b.Finish(b.Table(0, 5, "/Size 6 /Root 1 0 R /Info 2 0 R")),
                   "Kinds", "Ann", "Outer", 2});
  }
  {
    // A UTF-16 subject whose units hold the bytes of ")" (escaped) and ">".
    using namespace std::string_literals;
    TPdfBuilder b = PagedFile(
        1,
        "<</Title (Report (draft) 2) /Author (Ends in \\\\) /Subject (\xFE\xFF\x00R\x01\\)\x3E\x00)"
        " /Keywords (k)>>"s);
    out.push_back({"parentheses.pdf", b.Finish(b.Table(0, 4, "/Size 5 /Root 1 0 R /Info 2 0 R")),
                   "Report (draft) 2", "Ends in \\", "R\xC4\xA9\xE3\xB8\x80", 1});
  }
  return out;
}

}  // namespace pdf_fixture
