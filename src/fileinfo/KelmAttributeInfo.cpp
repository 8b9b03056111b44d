#include "fileinfo/KelmAttributeInfo.h"

#include "fileinfo/KelmInfoSource.h"
#include "foundation/KelmDocINI.h"
#include "foundation/KelmTextFiles.h"

std::string ReadUrlFileTarget(const std::string& AFileName) {
  // Through the info source, so a FIFO named like a shortcut never blocks.
  const std::unique_ptr<TInfoSource> source = OpenInfoFileOrNull(AFileName);
  if (source == nullptr || source->Size() > kUrlFileMaxSize) return {};
  TDocINI ini;
  ini.SetText(DecodeTextBytes(source->ReadBytesCapped(source->Size()), 65001));
  return ini.ReadString("InternetShortcut", "URL", "");
}

std::string ReadLnkFileTarget(const std::string&) {
  return {};
}
