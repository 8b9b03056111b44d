// The volume of a path for the file list's volume column. There are no drive
// letters here: every absolute path lies on "/", a relative one is named by
// its first byte.
#pragma once

#include <cstdint>
#include <string>

class TVolumeInfo {
 public:
  explicit TVolumeInfo(const std::string& APath = "");

  const std::string& VolumeName() const { return FVolumeName; }
  int32_t Tag = 0;

  void Clear() { FVolumeName.clear(); }
  // An empty path changes nothing. The result is always true.
  bool ReadFromFile(const std::string& APath);

 private:
  std::string FVolumeName;
};
