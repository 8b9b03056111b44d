// The inputs from which a tool forms an output file's path: the source path in
// parts, the new folder, name and extension (values or placeholders), the
// file's place in a batch and the treatment of characters a name may not hold.
#pragma once

#include <cstdint>
#include <string>

// Splits a path into folder (without the last "/"), name and extension
// (without its dot); an extension is only a dot inside the last component.
// "/home/u/README" gives "/home/u", "README" and no extension.
void SplitPathFolderNameExt(const std::string& APath, std::string& AFolder, std::string& AName,
                            std::string& AExt);

class TFileNameCreatorObj {
 public:
  TFileNameCreatorObj() { Clear(); }

  // The seven texts, the batch numbers and the sub-folder choice; the three
  // character options keep their values.
  void Clear();

  const std::string& FileNameOld() const { return FFileNameOld; }
  // Stores the path and fills FolderOld, NameOld and ExtensionOld from it.
  void SetFileNameOld(const std::string& AValue);
  const std::string& FolderOld() const { return FFolderOld; }
  const std::string& NameOld() const { return FNameOld; }
  const std::string& ExtensionOld() const { return FExtensionOld; }

  // Trimmed before they are stored.
  const std::string& FolderNew() const { return FFolderNew; }
  void SetFolderNew(const std::string& AValue);
  const std::string& NameNew() const { return FNameNew; }
  void SetNameNew(const std::string& AValue);
  const std::string& ExtensionNew() const { return FExtensionNew; }
  void SetExtensionNew(const std::string& AValue);

  int32_t FileNumber = 1;
  int32_t FileCount = 1;
  bool ExtensionAlwaysLowerCase = true;
  bool KeepSubDirs = false;
  const std::string& KeepSubDirsBaseDir() const { return FKeepSubDirsBaseDir; }
  // Stored with a trailing "/" (an empty text becomes "/").
  void SetKeepSubDirsBaseDir(const std::string& AValue);
  bool RemoveDisallowedChars = true;
  std::string DisallowedCharReplacement = "_";

 private:
  std::string FFileNameOld, FFolderOld, FNameOld, FExtensionOld;
  std::string FFolderNew, FNameNew, FExtensionNew;
  std::string FKeepSubDirsBaseDir;
};
