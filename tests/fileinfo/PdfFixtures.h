// Small PDF files built byte by byte for the PDF reader's tests: objects at known
// offsets, classic cross-reference tables, cross-reference and object streams.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <map>
#include <string>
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
