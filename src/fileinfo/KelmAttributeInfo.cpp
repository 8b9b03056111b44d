/*
 * Collects a file's access, status-change and modification times through stat and, for a .URL
 * file, the shortcut's target read as INI text; a .LNK target always stays empty. ReadFromFile
 * clears every result first, so one object can be reused for file after file.
 */
#include "fileinfo/KelmAttributeInfo.h"

#include <sys/stat.h>

#include "fileinfo/KelmInfoSource.h"
#include "foundation/KelmBasic.h"
#include "foundation/KelmDocINI.h"
#include "foundation/KelmTextFiles.h"

std::string ReadUrlFileTarget(const std::string& AFileName) {
  // Through the info source, so a FIFO named like a shortcut never blocks.
  const std::unique_ptr<TInfoSource> source = OpenInfoFileOrNull(AFileName);
  // A missing file, or one larger than kUrlFileMaxSize, gives an empty target before any byte is
  // read.
  if (source == nullptr || source->Size() > kUrlFileMaxSize) return {};
  TDocINI ini;
  ini.SetText(DecodeTextBytes(source->ReadBytesCapped(source->Size()), 65001));
  return ini.ReadString("InternetShortcut", "URL", "");
}

std::string ReadLnkFileTarget(const std::string&) {
  return {};
}

TAttributeInfo::TAttributeInfo(const std::string& AFileName) {
  if (!AFileName.empty()) ReadFromFile(AFileName);
}

void TAttributeInfo::Clear() {
  FFileName.clear();
  FLink.clear();
  FRating = 0;
  FDateAccessedUnix = 0;
  FDateAttrChangedUnix = 0;
  FDateModifiedUnix = 0;
}

bool TAttributeInfo::ReadFromFile(const std::string& AFileName) {
  Clear();
  FFileName = AFileName;
  // stat follows links, so a link reports its target's times; time_t keeps
  // dates after 2038.
  struct stat st {};
  // FFileName is already set at this point, so a failed read still reports the name it tried.
  if (AFileName.empty() || ::stat(AFileName.c_str(), &st) != 0) return false;
  FDateAccessedUnix = UnixTimeToDateTime(st.st_atim.tv_sec);
  FDateAttrChangedUnix = UnixTimeToDateTime(st.st_ctim.tv_sec);
  FDateModifiedUnix = UnixTimeToDateTime(st.st_mtim.tv_sec);
  // Upper-cased first, so "a.url" and "a.Url" both count as shortcuts.
  const std::string ext = ASCIIUpperCase(ExtractFileExtNoDot(AFileName));
  if (ext == "URL") {
    FLink = ReadUrlFileTarget(AFileName);
  } else if (ext == "LNK") {
    FLink = ReadLnkFileTarget(AFileName);
  }
  return true;
}
