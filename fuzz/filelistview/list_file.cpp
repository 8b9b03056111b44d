// List files come from anywhere: arbitrary bytes through the step that turns
// them into candidate paths. No crash or hang; every line is one trimmed line
// a path can be; and the list written from those lines (those the export
// takes) reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "filelistview/FileListAdding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const std::string_view bytes(reinterpret_cast<const char*>(AData), ASize);
  const std::optional<TStrArray> lines = FileListLinesFromBytes(bytes);
  if (!lines) return 0;
  std::string text;
  TStrArray written;
  for (const std::string& line : *lines) {
    if (line.empty() || line.size() > FileListMaxPathBytes) std::abort();
    if (line.find_first_of("\r\n") != std::string::npos) std::abort();
    if (static_cast<unsigned char>(line.front()) <= 0x20 ||
        static_cast<unsigned char>(line.back()) <= 0x20)
      std::abort();
    // The export's own rule leaves out what would not read back as itself.
    if (AppendFileListLine(text, line)) written.push_back(line);
  }
  if (FileListLinesFromBytes(text) != written) std::abort();
  return 0;
}
