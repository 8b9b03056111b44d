/*
 * Holds what names an output file: the old path, split into folder, name and extension by
 * SplitPathFolderNameExt whenever it is set, the trimmed new folder, name and extension, and the
 * batch and sub-folder settings. Clear resets these texts and settings but leaves the character
 * options as they are.
 */
#include "settings/dialogs/KelmFileNameCreator.h"

#include "foundation/KelmBasic.h"

void SplitPathFolderNameExt(const std::string& APath, std::string& AFolder, std::string& AName,
                            std::string& AExt) {
  const size_t slash = APath.rfind('/');
  AFolder = slash == std::string::npos ? std::string() : APath.substr(0, slash);
  const std::string last = slash == std::string::npos ? APath : APath.substr(slash + 1);
  // Example: for "dir/.cfg" the dot is at 0, so the name is empty and the extension is "cfg".
  const size_t dot = last.rfind('.');
  AName = dot == std::string::npos ? last : last.substr(0, dot);
  AExt = dot == std::string::npos ? std::string() : last.substr(dot + 1);
}

void TFileNameCreatorObj::Clear() {
  FFileNameOld.clear();
  FFolderOld.clear();
  FNameOld.clear();
  FExtensionOld.clear();
  FFolderNew.clear();
  FNameNew.clear();
  FExtensionNew.clear();
  FileNumber = 1;
  FileCount = 1;
  KeepSubDirs = false;
  FKeepSubDirsBaseDir.clear();
}

void TFileNameCreatorObj::SetFileNameOld(const std::string& AValue) {
  FFileNameOld = AValue;
  SplitPathFolderNameExt(AValue, FFolderOld, FNameOld, FExtensionOld);
}

void TFileNameCreatorObj::SetFolderNew(const std::string& AValue) {
  FFolderNew = Trim(AValue);
}

void TFileNameCreatorObj::SetNameNew(const std::string& AValue) {
  FNameNew = Trim(AValue);
}

void TFileNameCreatorObj::SetExtensionNew(const std::string& AValue) {
  FExtensionNew = Trim(AValue);
}

void TFileNameCreatorObj::SetKeepSubDirsBaseDir(const std::string& AValue) {
  if (AValue == FKeepSubDirsBaseDir) return;
  // Example: "out" becomes "out/", and "out/" is kept unchanged.
  FKeepSubDirsBaseDir = AValue.empty() || AValue.back() != '/' ? AValue + "/" : AValue;
}
