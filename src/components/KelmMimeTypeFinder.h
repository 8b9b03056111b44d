// The generic icon name of the desktop's icon theme for a file extension, from
// the shared MIME database read once at creation, or from a small built-in
// table when the database is missing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/KelmHashTables.h"

struct TMimeTypeRec {
  std::string Extension;  // upper case, without "*."
  std::string MimeType;
  std::string IconName;
};

class TMimeTypeFinder {
 public:
  // AFolder holds "globs2", "globs" and "generic-icons".
  explicit TMimeTypeFinder(const std::string& AFolder = "/usr/share/mime/");

  // Reads the database anew; without "generic-icons", or without both glob
  // files, the built-in table answers.
  void Load();
  // The icon name for an extension in any letter case; "text-x-generic" for
  // one that is not known.
  std::string GetIconName(const std::string& AExtension) const;

  bool DatabaseMissing() const { return FDatabaseMissing; }
  const std::vector<TMimeTypeRec>& Records() const { return FRecords; }
  std::string DefaultIconName = "text-x-generic";

 private:
  void AddPattern(const std::string& APattern, const std::string& AMimeType);

  std::string FFolder;
  TStrIntHashTable FIndex{511};
  bool FDatabaseMissing = true;
  std::vector<TMimeTypeRec> FRecords;
};
