// Byte arrays: from hexadecimal text, to and from strings, from a stream, and
// decoding by byte-order mark to UTF-8 text.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

using TByteArr = std::vector<uint8_t>;

// With a separator, one byte per piece (the low 8 bits of its hexadecimal
// value); without one, a byte per pair of digits. Invalid hexadecimal gives 0.
void HexToBytes(TByteArr& ABytes, const std::string& AHex, const std::string& ASeparator);
void StrToBytes(TByteArr& ABytes, const std::string& AText);
std::string BytesToStr(const TByteArr& ABytes);
// 1200 (FF FE), 1201 (FE FF), 65001 (EF BB BF) or 0.
int32_t DetectBOMCodePage(const TByteArr& ABytes);
// UTF-16 is decoded with its mark, which becomes U+FEFF; UTF-8 and unmarked
// bytes are returned as they are.
std::string BytesToUTF8Str(const TByteArr& ABytes);
// The whole stream from its start; a short read leaves the rest zero. The
// position is set back to the start.
void StreamToBytes(TByteArr& ABytes, std::istream& AStream);
