// The video facade over any bytes: the first byte picks the extension, the
// rest is the file, read with the Matroska block count off and on.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "fileinfo/KelmVideoInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static constexpr std::string_view kExtensions[] = {
      "avi", "flv", "mp4", "mov", "divx", "mkv", "webm", "wmv", "ogv", "rm", "rmvb", "mpg", "bin"};
  if (size == 0) return 0;
  const std::string_view extension = kExtensions[data[0] % std::size(kExtensions)];
  for (bool countBlocks : {false, true}) {
    TInfoMemorySource source(data + 1, size - 1);
    TVideoInfo info;
    info.ReadFramesPerSecondMKV = countBlocks;
    info.ReadFromStream(source, extension);
  }
  return 0;
}
