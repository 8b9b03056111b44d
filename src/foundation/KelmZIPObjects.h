// Reading one entry of a ZIP archive, and packing a list of files into a new
// archive with entry names relative to a base folder.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "foundation/KelmBasic.h"

struct zip;

// A missing or damaged archive, an entry larger than allowed, or a failed write.
class EZipError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

class TZipFileExtractor {
 public:
  // Archives come from anywhere: one entry is never inflated beyond this many
  // bytes unless the caller asks for more.
  static constexpr uint64_t DefaultMaxEntrySize = 16u << 20;

  // Stores the name; nothing is opened yet.
  explicit TZipFileExtractor(const std::string& AArchiveFileName);
  // Closes the archive.
  ~TZipFileExtractor();
  TZipFileExtractor(const TZipFileExtractor&) = delete;
  TZipFileExtractor& operator=(const TZipFileExtractor&) = delete;

  // The bytes of the entry stored under exactly AEntryName; empty when the
  // archive holds no such entry. The archive is opened by the first call and
  // stays open for the next ones, so several entries cost one opening. Raises EZipError when the archive cannot be
  // read, the entry is damaged, or it inflates to more than AMaxSize bytes
  // (whatever its header declares).
  std::string ExtractFileAsString(const std::string& AEntryName,
                                  uint64_t AMaxSize = DefaultMaxEntrySize);

 private:
  std::string ArchiveFileName;
  zip* FArchive = nullptr;
};

class TZipperFilelist {
 public:
  // Copies the list; the base folder becomes the folder of the first file.
  TZipperFilelist(const TStrArray& AFiles, const std::string& AArchiveFileName);

  // Stores AFolder with a trailing path delimiter.
  void SetBaseFolder(const std::string& AFolder);
  const std::string& BaseFolder() const { return FBaseFolder; }

  // Writes every listed file that exists, in list order, under its path with
  // the base folder prefix removed. False without touching anything when the
  // archive already exists. A file outside the base folder (or whose entry
  // name would hold "..") is skipped and makes the result False; missing files
  // are skipped silently. Raises EZipError when writing the archive fails.
  bool CreateZip();

  // Writes the same archive, also over an existing file: it is built
  // completely before it replaces the target through a temporary file beside
  // it (ReplaceFileAtomically: the old file's mode is kept), so a failure
  // leaves an old file as it was. False when a listed file was skipped as
  // above; raises EZipError when the archive cannot be built or written.
  bool ReplaceZip();

  // Store the first added entry without compression (ODF's "mimetype").
  bool StoreFirstUncompressed = false;

 private:
  // Adds the listed files as described at CreateZip; false when one was
  // skipped for lying outside the base folder or failing to be added.
  bool AddFiles(zip* AArchive, int64_t& AAdded) const;

  TStrArray FFiles;
  std::string FArchiveFileName;
  std::string FBaseFolder;
};
