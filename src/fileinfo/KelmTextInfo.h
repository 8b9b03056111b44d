// Text-file information: encoding, byte-order mark, line-break kind, counts and
// the first characters of a file read as text. The file is read in blocks, so
// a large file costs no more memory than a small one, and a binary file is
// given up at the first block that shows it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

class TInfoSource;

class TTextInfo {
 public:
  explicit TTextInfo(const std::string& AFileName = "");

  const std::string& FileName() const { return FFileName; }
  // Code page in the shared numbering; 5 marks a binary file.
  uint32_t Encoding() const { return FEncoding; }
  bool BOM() const { return FBOM; }
  // Line-break kind in the shared numbering; 0 for none, 4 marks a binary file.
  uint32_t LineBreak() const { return FLineBreak; }
  // Counts saturate at the largest 32-bit value.
  int32_t Lines() const { return FLines; }
  int32_t Chars() const { return FChars; }
  int32_t Words() const { return FWords; }
  const std::string& FirstChars() const { return FFirstChars; }
  int32_t Tag = 0;

  std::string EncodingAsStr() const;
  std::string LineBreakAsStr() const;
  std::string LineBreakAsISOStr() const;

  // Every result back to empty or 0, FirstChars included.
  void Clear();
  // True when the file was read as text; False when it does not exist (nothing
  // changes), is a folder, or holds binary characters. A file that exists but
  // cannot be opened or read (a FIFO or device included) raises.
  bool ReadFromFile(const std::string& AFileName);
  // The same over a source already open, read in blocks of ABlockSize bytes;
  // counts stop at ACountLimit (a test's smaller limit reaches it sooner).
  bool ReadFromSource(TInfoSource& ASource, size_t ABlockSize = kBlockSize,
                      int32_t ACountLimit = kMaxCount);

  // Checked before every block; a set flag ends the read with every result
  // cleared, False and Aborted() true. Must outlive the reads.
  void SetAbortFlag(const std::atomic<bool>* AFlag) { FAbortFlag = AFlag; }
  bool Aborted() const { return FAborted; }

  static constexpr size_t kBlockSize = 256 * 1024;
  // Where the counts stop.
  static constexpr int32_t kMaxCount = std::numeric_limits<int32_t>::max();
  // How many code points FirstChars takes before trimming.
  static constexpr size_t kFirstCharsCount = 150;

 private:
  std::string FFileName;
  uint32_t FEncoding = 0;
  bool FBOM = false;
  uint32_t FLineBreak = 0;
  int32_t FLines = 0;
  int32_t FChars = 0;
  int32_t FWords = 0;
  std::string FFirstChars;
  const std::atomic<bool>* FAbortFlag = nullptr;
  bool FAborted = false;

  bool AbortRequested();
  bool Read(TInfoSource& ASource, size_t ABlockSize, int32_t ACountLimit);
};

// The display name and key of a line-break kind as the text columns show them.
std::string TextInfoLineBreakToStr(uint32_t ALineBreak);
std::string TextInfoLineBreakToISOStr(uint32_t ALineBreak);
