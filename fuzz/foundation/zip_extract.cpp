// Arbitrary bytes as an archive for the entry reader: it must raise or return,
// never crash, hang or inflate past its limit.
#include <sys/mman.h>
#include <unistd.h>
#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/KelmZIPObjects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int fd = memfd_create("zip_extract", 0);
  if (fd < 0) abort();
  if (ftruncate(fd, 0) != 0 || (size > 0 && pwrite(fd, data, size, 0) != ssize_t(size))) abort();
  const std::string path = "/proc/self/fd/" + std::to_string(fd);

  // The names to ask for: those the archive lists, and a few it may not hold.
  std::vector<std::string> names = {"mimetype", "word/document.xml", ""};
  int error = 0;
  if (zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, &error)) {
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count && i < 8; ++i)
      if (const char* name = zip_get_name(za, static_cast<zip_uint64_t>(i), 0))
        names.push_back(name);
    zip_discard(za);
  }

  constexpr uint64_t kLimit = 1u << 20;
  TZipFileExtractor extractor(path);
  for (const std::string& name : names) {
    try {
      if (extractor.ExtractFileAsString(name, kLimit).size() > kLimit) abort();
    } catch (const EZipError&) {
    }
  }
  return 0;
}
