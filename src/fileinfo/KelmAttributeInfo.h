// File attributes and the targets of link files.
#pragma once

#include <cstdint>
#include <string>

// Internet shortcut files larger than this are not read: their target stays empty.
inline constexpr uint64_t kUrlFileMaxSize = 1u << 20;

// The "URL" value of section "InternetShortcut" (names compared exactly, the value
// unescaped as INI texts are); empty for a missing, unreadable or oversized file.
std::string ReadUrlFileTarget(const std::string& AFileName);
// Always empty: shell links are not resolved on this platform.
std::string ReadLnkFileTarget(const std::string& AFileName);

// The three times of a file or folder (stat follows symbolic links) and the
// target of an Internet shortcut. Dates are local date-times to the whole
// second, 0 when unknown. One object may read a whole job list in turn.
class TAttributeInfo {
 public:
  explicit TAttributeInfo(const std::string& AFileName = "");

  const std::string& FileName() const { return FFileName; }
  const std::string& Link() const { return FLink; }
  // No rating is stored on this platform.
  int32_t Rating() const { return FRating; }
  double DateAccessedUnix() const { return FDateAccessedUnix; }
  double DateAttrChangedUnix() const { return FDateAttrChangedUnix; }
  double DateModifiedUnix() const { return FDateModifiedUnix; }
  int32_t Tag = 0;

  void Clear();
  // Clears first, so nothing of an earlier file stays. False when neither a
  // file nor a folder exists under the name.
  bool ReadFromFile(const std::string& AFileName);

 private:
  std::string FFileName;
  std::string FLink;
  int32_t FRating = 0;
  double FDateAccessedUnix = 0;
  double FDateAttrChangedUnix = 0;
  double FDateModifiedUnix = 0;
};
