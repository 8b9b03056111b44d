/*
 * Reads single entries out of an existing ZIP archive and builds new archives from a list of
 * files, using libzip. TZipFileExtractor opens its archive on the first extraction and keeps it
 * until destruction. TZipperFilelist names each entry by its path minus a base folder, which
 * defaults to the first file's folder. AddFiles is shared by CreateZip, which refuses an existing
 * path, and ReplaceZip, which builds the archive in memory and swaps it in through
 * ReplaceFileAtomically. Open and write failures are thrown as EZipError, while files left out
 * only make the result false.
 */
#include "foundation/KelmZIPObjects.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <optional>

#include "foundation/KelmTextFiles.h"

namespace {

std::string OpenErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

// Discards an archive still open when the scope ends, so an error path writes nothing; callers set
// Archive to null after a successful zip_close.
struct ArchiveCloser {
  zip_t* Archive;
  ~ArchiveCloser() {
    if (Archive) zip_discard(Archive);
  }
};

struct SourceFreer {
  zip_source_t* Source;
  ~SourceFreer() { zip_source_free(Source); }
};

// What an in-memory source holds after its archive was closed.
std::string SourceBytes(zip_source_t* ASource) {
  if (zip_source_open(ASource) < 0) throw EZipError("Cannot read the archive built in memory");
  std::string bytes;
  char chunk[65536];
  zip_int64_t got;
  // Reads 64 KiB pieces until end (0) or an error (negative); the source is closed in both cases
  // before any throw.
  while ((got = zip_source_read(ASource, chunk, sizeof chunk)) > 0)
    bytes.append(chunk, static_cast<size_t>(got));
  zip_source_close(ASource);
  if (got < 0) throw EZipError("Cannot read the archive built in memory");
  return bytes;
}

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
  // Empty names and names starting with a delimiter are rejected, as is any piece between '/' or
  // '\\' that is exactly "..", so "a/../b" fails while "a/..b" passes. Letting start reach
  // name.size() checks the last piece.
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

// An archive without entries: only the end-of-central-directory record.
constexpr char kEmptyArchive[22] = {'P', 'K', 5, 6};

// O_EXCL makes this fail rather than overwrite an existing file; a short write or failed close
// removes the partial file and gives false.
bool WriteEmptyArchive(const std::string& fileName) {
  const int fd = open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool ok = write(fd, kEmptyArchive, sizeof kEmptyArchive) == sizeof kEmptyArchive;
  if (close(fd) != 0 || !ok) {
    unlink(fileName.c_str());
    return false;
  }
  return true;
}

}  // namespace

TZipFileExtractor::TZipFileExtractor(const std::string& AArchiveFileName)
    : ArchiveFileName(AArchiveFileName) {}

TZipFileExtractor::~TZipFileExtractor() {
  if (FArchive) zip_discard(FArchive);
}

std::string TZipFileExtractor::ExtractFileAsString(const std::string& AEntryName,
                                                   uint64_t AMaxSize) {
  // The archive is opened on the first call and kept in FArchive for later calls until the
  // destructor discards it.
  if (!FArchive) {
    int code = 0;
    FArchive = zip_open(ArchiveFileName.c_str(), ZIP_RDONLY, &code);
    if (!FArchive)
      throw EZipError("Cannot open archive \"" + ArchiveFileName + "\": " + OpenErrorText(code));
  }
  // An embedded NUL would cut the C-string name, so such a name counts as not found; a missing
  // entry and an empty one both give the empty text.
  if (AEntryName.find('\0') != std::string::npos) return {};
  const zip_int64_t index = zip_name_locate(FArchive, AEntryName.c_str(), 0);
  if (index < 0) return {};

  EntryCloser entry{zip_fopen_index(FArchive, static_cast<zip_uint64_t>(index), 0)};
  if (!entry.File)
    throw EZipError("Cannot read \"" + AEntryName + "\": " + zip_strerror(FArchive));

  // Read in growing chunks and never trust the declared size: stop one byte
  // past the limit, which is enough to know the entry is too large.
  std::string buffer;
  uint64_t chunk = 1024;
  while (true) {
    // room + 1 would wrap to 0 for the largest limit and stall the loop.
    const uint64_t room = AMaxSize - buffer.size();
    // With AMaxSize 1500, the first read asks for 1024; if it fills, chunk becomes 2048, room is
    // 476 and want is 477, so a full read gives 1501 bytes and throws, while a shorter one ends
    // the loop.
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

// The default base folder runs up to and including the first file's last delimiter, e.g.
// "/data/x/a.txt" gives "/data/x/".
TZipperFilelist::TZipperFilelist(const TStrArray& AFiles, const std::string& AArchiveFileName)
    : FFiles(AFiles), FArchiveFileName(AArchiveFileName) {
  if (!FFiles.empty()) {
    const std::string& first = FFiles.front();
    size_t cut = first.find_last_of("/\\");
    SetBaseFolder(cut == std::string::npos ? std::string() : first.substr(0, cut + 1));
  }
}

// Passing the current value changes nothing; otherwise '/' is appended unless the text already
// ends in a delimiter, e.g. "docs" becomes "docs/".
void TZipperFilelist::SetBaseFolder(const std::string& AFolder) {
  if (AFolder == FBaseFolder) return;
  FBaseFolder = AFolder;
  if (FBaseFolder.empty() || !IsDelimiter(FBaseFolder.back())) FBaseFolder += '/';
}

// AAdded counts the files added. The result is false when a file lies outside the base folder, has
// an unsafe name or is refused by libzip; a path that cannot be stat'ed or is not a regular file
// is skipped without affecting it.
bool TZipperFilelist::AddFiles(zip_t* AArchive, int64_t& AAdded) const {
  struct stat st;
  bool allAdded = true;
  AAdded = 0;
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
    zip_source_t* source = zip_source_file(AArchive, path.c_str(), 0, -1);
    if (!source) {
      allAdded = false;
      continue;
    }
    // On failure the source still belongs to the caller and is freed here; on success the archive
    // owns it.
    const zip_int64_t index = zip_file_add(AArchive, name.c_str(), source, 0);
    if (index < 0) {
      zip_source_free(source);
      allAdded = false;
      continue;
    }
    // Only the first entry actually added is stored uncompressed, and only when
    // StoreFirstUncompressed is set.
    if (AAdded == 0 && StoreFirstUncompressed)
      zip_set_file_compression(AArchive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    ++AAdded;
  }
  return allAdded;
}

bool TZipperFilelist::CreateZip() {
  struct stat st;
  // lstat also sees a dangling link, so any existing name at the path returns false and leaves it
  // untouched.
  if (lstat(FArchiveFileName.c_str(), &st) == 0) return false;

  int code = 0;
  ArchiveCloser archive{zip_open(FArchiveFileName.c_str(), ZIP_CREATE | ZIP_EXCL, &code)};
  if (!archive.Archive)
    throw EZipError("Cannot create archive \"" + FArchiveFileName + "\": " + OpenErrorText(code));

  int64_t added = 0;
  const bool allAdded = AddFiles(archive.Archive, added);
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

bool TZipperFilelist::ReplaceZip() {
  // The whole archive is built in memory first, so nothing touches the
  // target until it is complete.
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!buffer) {
    zip_error_fini(&error);
    throw EZipError("Cannot create archive \"" + FArchiveFileName + "\": out of memory");
  }
  // Our reference outlives the archive's, which closing or discarding drops.
  SourceFreer keep{buffer};
  ArchiveCloser archive{zip_open_from_source(buffer, ZIP_TRUNCATE, &error)};
  if (!archive.Archive) {
    const std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw EZipError("Cannot create archive \"" + FArchiveFileName + "\": " + text);
  }
  zip_error_fini(&error);
  zip_source_keep(buffer);

  int64_t added = 0;
  const bool allAdded = AddFiles(archive.Archive, added);
  // Without entries the in-memory archive is discarded and these fixed bytes are written instead.
  std::string bytes(kEmptyArchive, sizeof kEmptyArchive);
  if (added > 0) {
    if (zip_close(archive.Archive) != 0)
      throw EZipError("Cannot write archive \"" + FArchiveFileName +
                      "\": " + zip_strerror(archive.Archive));
    archive.Archive = nullptr;
    bytes = SourceBytes(buffer);
  }
  if (!ReplaceFileAtomically(FArchiveFileName, bytes))
    throw EZipError("Cannot write archive \"" + FArchiveFileName + "\"");
  return allAdded;
}
