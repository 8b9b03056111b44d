#include "foundation/KelmZIPObjects.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <optional>

namespace {

std::string OpenErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

struct ArchiveCloser {
  zip_t* Archive;
  ~ArchiveCloser() {
    if (Archive) zip_discard(Archive);
  }
};

struct EntryCloser {
  zip_file_t* File;
  ~EntryCloser() {
    if (File) zip_fclose(File);
  }
};

bool IsDelimiter(char c) {
  return c == '/' || c == '\\';
}

// An entry name never leaves the folder it is unpacked into.
bool IsSafeEntryName(const std::string& name) {
  if (name.empty() || IsDelimiter(name[0])) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && !IsDelimiter(name[end])) ++end;
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

bool WriteEmptyArchive(const std::string& fileName) {
  // Only the end-of-central-directory record.
  static const char kEmpty[22] = {'P', 'K', 5, 6};
  const int fd = open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool ok = write(fd, kEmpty, sizeof kEmpty) == sizeof kEmpty;
  if (close(fd) != 0 || !ok) {
    unlink(fileName.c_str());
    return false;
  }
  return true;
}

}  // namespace

TZipFileExtractor::TZipFileExtractor(const std::string& AArchiveFileName)
    : ArchiveFileName(AArchiveFileName) {}

std::string TZipFileExtractor::ExtractFileAsString(const std::string& AEntryName,
                                                   uint64_t AMaxSize) {
  int code = 0;
  ArchiveCloser archive{zip_open(ArchiveFileName.c_str(), ZIP_RDONLY, &code)};
  if (!archive.Archive)
    throw EZipError("Cannot open archive \"" + ArchiveFileName + "\": " + OpenErrorText(code));
  if (AEntryName.find('\0') != std::string::npos) return {};
  const zip_int64_t index = zip_name_locate(archive.Archive, AEntryName.c_str(), 0);
  if (index < 0) return {};

  EntryCloser entry{zip_fopen_index(archive.Archive, static_cast<zip_uint64_t>(index), 0)};
  if (!entry.File)
    throw EZipError("Cannot read \"" + AEntryName + "\": " + zip_strerror(archive.Archive));

  // Read in growing chunks and never trust the declared size: stop one byte
  // past the limit, which is enough to know the entry is too large.
  std::string buffer;
  uint64_t chunk = 1024;
  while (true) {
    // room + 1 would wrap to 0 for the largest limit and stall the loop.
    const uint64_t room = AMaxSize - buffer.size();
    const uint64_t want = chunk <= room ? chunk : room + 1;
    const size_t old = buffer.size();
    buffer.resize(old + want);
    const zip_int64_t got = zip_fread(entry.File, buffer.data() + old, want);
    if (got < 0)
      throw EZipError("Cannot read \"" + AEntryName + "\": " + zip_file_strerror(entry.File));
    buffer.resize(old + static_cast<size_t>(got));
    if (buffer.size() > AMaxSize)
      throw EZipError("Entry \"" + AEntryName + "\" is larger than " + std::to_string(AMaxSize) +
                      " bytes");
    if (static_cast<uint64_t>(got) < want) break;
    if (chunk < (uint64_t{1} << 24)) chunk *= 2;
  }
  return buffer;
}

TZipperFilelist::TZipperFilelist(const TStrArray& AFiles, const std::string& AArchiveFileName)
    : FFiles(AFiles), FArchiveFileName(AArchiveFileName) {
  if (!FFiles.empty()) {
    const std::string& first = FFiles.front();
    size_t cut = first.find_last_of("/\\");
    SetBaseFolder(cut == std::string::npos ? std::string() : first.substr(0, cut + 1));
  }
}

void TZipperFilelist::SetBaseFolder(const std::string& AFolder) {
  if (AFolder == FBaseFolder) return;
  FBaseFolder = AFolder;
  if (FBaseFolder.empty() || !IsDelimiter(FBaseFolder.back())) FBaseFolder += '/';
}

bool TZipperFilelist::CreateZip() {
  struct stat st;
  if (lstat(FArchiveFileName.c_str(), &st) == 0) return false;

  int code = 0;
  ArchiveCloser archive{zip_open(FArchiveFileName.c_str(), ZIP_CREATE | ZIP_EXCL, &code)};
  if (!archive.Archive)
    throw EZipError("Cannot create archive \"" + FArchiveFileName + "\": " + OpenErrorText(code));

  bool allAdded = true;
  zip_int64_t added = 0;
  for (const std::string& path : FFiles) {
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // Only a leading base folder is removed; a file elsewhere would otherwise
    // be stored under its absolute path.
    std::string name = path;
    if (!FBaseFolder.empty()) {
      if (path.compare(0, FBaseFolder.size(), FBaseFolder) != 0) {
        allAdded = false;
        continue;
      }
      name = path.substr(FBaseFolder.size());
    }
    if (!IsSafeEntryName(name)) {
      allAdded = false;
      continue;
    }
    zip_source_t* source = zip_source_file(archive.Archive, path.c_str(), 0, -1);
    if (!source) {
      allAdded = false;
      continue;
    }
    const zip_int64_t index = zip_file_add(archive.Archive, name.c_str(), source, 0);
    if (index < 0) {
      zip_source_free(source);
      allAdded = false;
      continue;
    }
    if (added == 0 && StoreFirstUncompressed)
      zip_set_file_compression(archive.Archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    ++added;
  }

  if (added == 0) {
    // The platform writes no file for an archive without entries.
    if (!WriteEmptyArchive(FArchiveFileName))
      throw EZipError("Cannot create archive \"" + FArchiveFileName + "\"");
  } else if (zip_close(archive.Archive) != 0) {
    throw EZipError("Cannot write archive \"" + FArchiveFileName +
                    "\": " + zip_strerror(archive.Archive));
  } else {
    archive.Archive = nullptr;
  }
  return allAdded && stat(FArchiveFileName.c_str(), &st) == 0;
}
