// Text files on disk and UTF-8 text in memory: code-page detection, reading,
// writing, code-page and line-break names, and the entries of the line-break
// and CSV separator choices.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/KelmBasic.h"

// Open and read errors of existing files are raised as std::system_error.

using TCodePageChangeNotification = std::function<void(int32_t ANewCodePage, bool AWriteBOM)>;

struct TLineBreakParam {
  int32_t Id = 0;
  std::string Key;
  std::string Caption;
  bool NeedsValue = false;
};
using TLineBreakParamArray = std::vector<TLineBreakParam>;

struct TCSVParam {
  int32_t Id = 0;
  std::string Key;
  std::string Caption;
  std::string Value;
  bool NeedsValue = false;
};
using TCSVParamArray = std::vector<TCSVParam>;

// ---- Files ----

std::string LoadTextFile(const std::string& AFileName);
std::string LoadTextFileAs(const std::string& AFileName, int32_t ACodePage);
// Replaces the file atomically (temporary file, fsync, rename) or appends in
// place. False on any failure; the previous file is then left as it was.
bool SaveTextFile(const std::string& AText, const std::string& AFileName, int32_t ACodePage,
                  bool AWriteBOM, bool AAppend);
// Writes the bytes to a temporary file beside the target and renames it over
// the target (a symbolic link keeps pointing at the file it names; the old
// file's mode is kept). False on any failure; the old file is then untouched.
bool ReplaceFileAtomically(const std::string& AFileName, std::string_view ABytes);
// The file a path finally names once every symbolic link on it is followed (at
// most 40 hops), so that saving replaces a link's target and keeps the link.
std::string ResolveLinkTarget(std::string APath);
bool IsBinaryFile(const std::string& AFileName);
int32_t DetectFileCodePage(const std::string& AFileName, bool AAddBOMFlag);
bool DetectFileCodePageBOM(const std::string& AFileName, int32_t& ACodePage, bool& AHasBOM);

// True when the path names something that exists and is no folder.
bool PathIsFile(const std::string& APath);
// True when the path names an existing folder, or a link to one.
bool PathIsFolder(const std::string& APath);
// Creates a folder with every missing parent; True when it exists afterwards.
bool ForceFolders(const std::string& AFolder);

// The bytes of a file in ACodePage decoded to UTF-8, as LoadTextFileAs reads them.
std::string DecodeTextBytes(std::string_view ABytes, int32_t ACodePage);
// The bytes SaveTextFile writes for AText in ACodePage.
std::string EncodeTextBytes(const std::string& AText, int32_t ACodePage, bool AWriteBOM);
// The code page detected for a file of these bytes (as DetectFileCodePage).
int32_t DetectBytesCodePage(std::string_view ABytes, bool AAddBOMFlag);

// ---- Reading in blocks ----

// The code page of a file decided from its bytes fed in order, block by block,
// with the result DetectFileCodePage gives for the whole file.
class TCodePageDetector {
 public:
  // AFileSize: the size of the whole file (a UTF-32 LE mark needs 4 bytes).
  explicit TCodePageDetector(uint64_t AFileSize);
  ~TCodePageDetector();
  TCodePageDetector(const TCodePageDetector&) = delete;
  TCodePageDetector& operator=(const TCodePageDetector&) = delete;

  void Feed(std::string_view ABlock);
  // True when no further byte can change the result.
  bool Decided() const;
  // The code page (plus 100000 for a mark when AAddBOMFlag); final once
  // Decided() or after the whole file has been fed.
  int32_t Result(bool AAddBOMFlag) const;
  // True once the result can only be a code page that keeps every byte below
  // 128 as it is (no mark, and no UTF-16 or UTF-32 pattern is possible any more).
  bool KeepsASCIIBytes() const;

 private:
  struct TState;
  void Start(std::string_view AHead);
  uint64_t size_;
  uint64_t fed_ = 0;
  std::string head_;
  bool started_ = false;
  int32_t mark_ = 0;
  std::unique_ptr<TState> state_;
};

// Decodes a file's bytes from a code page block by block; the pieces joined
// equal DecodeTextBytes of the whole file. Split code units, surrogate pairs
// and UTF-7 runs are carried across block edges.
class TTextBlockDecoder {
 public:
  explicit TTextBlockDecoder(int32_t ACodePage);
  ~TTextBlockDecoder();
  TTextBlockDecoder(const TTextBlockDecoder&) = delete;
  TTextBlockDecoder& operator=(const TTextBlockDecoder&) = delete;

  // Appends the UTF-8 text of the next bytes to AOut.
  void Feed(std::string_view ABytes, std::string& AOut);
  // Appends what the carried bytes give at the end of the file.
  void Finish(std::string& AOut);

 private:
  struct TState;
  void Decode(std::string& AOut, bool AAtEnd);
  void Start();
  int32_t codePage_;
  bool started_ = false;
  std::string pending_;
  std::unique_ptr<TState> state_;
};

// ---- Names ----

std::string CodePageToString(int32_t ACodePage, bool ALong);
std::string CodePageToStrId(int32_t ACodePage);
std::string CodePageToIsoString(int32_t ACodePage, bool AUpperCase, bool AWithHyphen);
std::string CodePageToIsoStringWithBOM(int32_t ACodePage, bool AWithBOM, bool AUpperCase,
                                       bool AWithHyphen);
int32_t StrToCodePage(const std::string& AText);
void GetCodePageList(TIntArray& AInts);

// ---- Line breaks ----

void GetLineBreakList(TIntArray& AInts, bool AExtended);
int32_t DetectLineBreak(const std::string& AText);
std::string LineBreakChars(int32_t AKind);
std::string LineBreakOfText(const std::string& AText);
std::string LineBreakToString(int32_t AKind, bool ALong);
int32_t StrToLineBreak(const std::string& AText);
int32_t SplitTextLines(TStrArray& AArr, const std::string& AText);
int32_t CountLineBreaks(const std::string& AText, int32_t AKind);

void GetLineBreakParams(TLineBreakParamArray& AParams, bool AAuto, bool AKeep, bool ASystem,
                        bool AStandard, bool AExtended, bool ATab, bool ACustomString,
                        bool ACustomStrings, bool ACustomCodePoint, bool ACustomCodePoints,
                        bool AFixedLength, bool ANoChar);
void GetCSVParams(TCSVParamArray& AParams, bool AAuto, bool AKeep, bool ASystem, bool AStandard,
                  bool AQuotes, bool ACustomString, bool ACustomStrings, bool ACustomCodePoint,
                  bool ACustomCodePoints, bool AFixedLength, bool ANoChar);

// ---- Conversions ----

std::string CP1252ToUTF8(const std::vector<uint8_t>& ABytes);
void SwapUTF16ByteOrder(std::u16string& AText);

// Invalid UTF-8 becomes "?" (U+003F).
std::u16string UTF8ToUTF16(std::string_view AText);
// Lone surrogates become "?".
std::string UTF16ToUTF8(std::u16string_view AText);

// One character of UTF-8 text. Sequences are recognised by their lead byte
// (C0-DF, E0-EF, F0-F7) and continuation bytes (80-BF). Unlike DecodeUTF8Char, a
// complete but ill-formed sequence is read whole and its kind reported, so the code
// pages can write one "?" for it.
enum class TUTF8CharKind {
  Valid,     // a well-formed character
  BadLead,   // the byte at APos starts no complete sequence; APos moved by 1
  Overlong,  // a complete sequence in a longer form than needed
  BadValue,  // a complete sequence naming a surrogate or a value above U+10FFFF
};
// Reads the character at APos (APos < size) and moves APos behind it. ACode is
// the decoded value; for BadLead the byte's own value.
TUTF8CharKind ReadUTF8Char(std::string_view AText, size_t& APos, char32_t& ACode);
