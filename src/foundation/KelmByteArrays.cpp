/*
 * Converts between byte arrays and hexadecimal text, plain strings and streams, and turns bytes
 * that start with a UTF-16 byte-order mark into UTF-8 through DecodeTextBytes. BytesToUTF8Str
 * relies on DetectBOMCodePage to choose between decoding and a plain copy, while the other
 * functions work on their own.
 */
#include "foundation/KelmByteArrays.h"

#include "foundation/KelmBasic.h"
#include "foundation/KelmTextFiles.h"

namespace {

// The low 8 bits of a hexadecimal number; 0 for anything else.
uint8_t HexPieceToByte(const std::string& APiece) {
  if (APiece.empty()) return 0;
  unsigned value = 0;
  for (char c : APiece) {
    const int d = HexDigitValue(c);
    if (d < 0) return 0;
    // Masking after each digit keeps only the last two digits of a longer piece: "A4F" goes 0x0A,
    // 0xA4, then 0xA4F masked to 0x4F.
    value = ((value << 4) | static_cast<unsigned>(d)) & 0xFF;
  }
  return static_cast<uint8_t>(value);
}

}  // namespace

void HexToBytes(TByteArr& ABytes, const std::string& AHex, const std::string& ASeparator) {
  ABytes.clear();
  if (!ASeparator.empty()) {
    TStrArray pieces;
    SplitText(pieces, ASeparator, AHex);
    for (const std::string& piece : pieces) ABytes.push_back(HexPieceToByte(piece));
    return;
  }
  // Without a separator an odd trailing digit is dropped, so "ABC" gives the single byte 0xAB.
  for (size_t i = 0; i + 1 < AHex.size(); i += 2)
    ABytes.push_back(HexPieceToByte(AHex.substr(i, 2)));
}

void StrToBytes(TByteArr& ABytes, const std::string& AText) {
  ABytes.assign(AText.begin(), AText.end());
}

std::string BytesToStr(const TByteArr& ABytes) {
  return std::string(ABytes.begin(), ABytes.end());
}

int32_t DetectBOMCodePage(const TByteArr& ABytes) {
  if (ABytes.size() >= 2 && ABytes[0] == 0xFF && ABytes[1] == 0xFE) return 1200;
  if (ABytes.size() >= 2 && ABytes[0] == 0xFE && ABytes[1] == 0xFF) return 1201;
  if (ABytes.size() >= 3 && ABytes[0] == 0xEF && ABytes[1] == 0xBB && ABytes[2] == 0xBF) {
    return 65001;
  }
  return 0;
}

std::string BytesToUTF8Str(const TByteArr& ABytes) {
  const int32_t codePage = DetectBOMCodePage(ABytes);
  if (codePage != 1200 && codePage != 1201) return BytesToStr(ABytes);
  // Only the two mark bytes are present, so the result is empty rather than a lone U+FEFF.
  if (ABytes.size() == 2) return std::string();
  // The mark stays in the text as U+FEFF.
  const std::string_view bytes(reinterpret_cast<const char*>(ABytes.data()), ABytes.size());
  return "\xEF\xBB\xBF" + DecodeTextBytes(bytes, codePage);
}

void StreamToBytes(TByteArr& ABytes, std::istream& AStream) {
  // Clearing first lets a stream already at end of file seek again, and a failed tellg gives -1,
  // which the size > 0 test turns into an empty array.
  AStream.clear();
  AStream.seekg(0, std::ios::end);
  const std::streamoff size = AStream.tellg();
  AStream.seekg(0, std::ios::beg);
  ABytes.assign(size > 0 ? static_cast<size_t>(size) : 0, 0);
  if (!ABytes.empty()) {
    AStream.read(reinterpret_cast<char*>(ABytes.data()),
                 static_cast<std::streamsize>(ABytes.size()));
  }
  // A short read sets the fail bits, so they are cleared again or the seek back to the start would
  // fail.
  AStream.clear();
  AStream.seekg(0, std::ios::beg);
}
