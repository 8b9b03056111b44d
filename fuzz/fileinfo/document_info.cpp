// The document readers over any bytes. The first byte picks the reader: RTF and
// HTML read the rest from memory; DOCX, ODT and EPUB get a package written to a
// temporary file whose entries are the rest cut at NUL bytes (core.xml and
// app.xml; meta.xml; container.xml and the package document it may name).
#include <unistd.h>
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fileinfo/KelmDocumentInfo.h"

namespace {

struct TTempPackage {
  std::string base = (std::filesystem::temp_directory_path() /
                      ("quendel_fuzz_document_" + std::to_string(getpid())))
                         .string();
  ~TTempPackage() {
    for (const char* ext : {".docx", ".odt", ".epub"}) std::filesystem::remove(base + ext);
  }
};

bool WritePackage(const std::string& APath, const std::vector<std::string>& ANames,
                  const std::vector<std::string_view>& AParts) {
  int error = 0;
  zip_t* archive = zip_open(APath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) return false;
  for (size_t i = 0; i < ANames.size() && i < AParts.size(); ++i) {
    zip_source_t* source = zip_source_buffer(archive, AParts[i].data(), AParts[i].size(), 0);
    if (source == nullptr || zip_file_add(archive, ANames[i].c_str(), source, ZIP_FL_OVERWRITE) < 0) {
      zip_source_free(source);
      zip_discard(archive);
      return false;
    }
  }
  return zip_close(archive) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TTempPackage temp;
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  TDocumentInfo info;
  switch (data[0] % 5) {
    case 0:
    case 1: {
      TInfoMemorySource source(rest.data(), rest.size());
      info.ReadFromSource(source, data[0] % 5 == 0 ? difRTF : difHTML);
      break;
    }
    default: {
      std::vector<std::string_view> parts;
      for (size_t from = 0;;) {
        const size_t nul = rest.find('\0', from);
        parts.push_back(rest.substr(from, nul == std::string_view::npos ? nul : nul - from));
        if (nul == std::string_view::npos || parts.size() == 2) break;
        from = nul + 1;
      }
      const int kind = data[0] % 5;
      const std::string path = temp.base + (kind == 2 ? ".docx" : kind == 3 ? ".odt" : ".epub");
      const std::vector<std::string> names =
          kind == 2 ? std::vector<std::string>{"docProps/core.xml", "docProps/app.xml"}
          : kind == 3 ? std::vector<std::string>{"meta.xml"}
                      : std::vector<std::string>{"META-INF/container.xml", "OEBPS/content.opf"};
      if (WritePackage(path, names, parts)) info.ReadFromFile(path);
      break;
    }
  }
  return 0;
}
