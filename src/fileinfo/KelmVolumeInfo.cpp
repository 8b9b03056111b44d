/*
 * Takes a path's first byte as its volume name, so every absolute path gets "/".
 */
#include "fileinfo/KelmVolumeInfo.h"

TVolumeInfo::TVolumeInfo(const std::string& APath) {
  if (!APath.empty()) ReadFromFile(APath);
}

bool TVolumeInfo::ReadFromFile(const std::string& APath) {
  if (!APath.empty()) FVolumeName = APath.substr(0, 1);
  return true;
}
