// Saving a package document (DOCX, ODT): its parts are written into a working
// folder beside the target, zipped, and the archive replaces the target only
// when it is complete, so a failed save keeps the previous file.
#pragma once

#include <string>
#include <vector>

// One file of the package: its path inside the archive and its bytes.
struct TDocPackagePart {
  std::string Path;
  std::string Bytes;
};

// A file copied into the package from disk (a picture).
struct TDocPackageCopy {
  std::string Path;
  std::string Source;
};

// The parts first, in order, then the copies. With AStoreFirstUncompressed the
// first part is stored without compression. False, with the target as it
// was, when any part or copy cannot be written or the archive cannot be made;
// the working folder is removed in every case.
bool SaveDocPackage(const std::string& AFileName, const std::vector<TDocPackagePart>& AParts,
                    const std::vector<TDocPackageCopy>& ACopies, bool AStoreFirstUncompressed);
