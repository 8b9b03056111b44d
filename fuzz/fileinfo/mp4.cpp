// The MP4 reader over any bytes.
#include <cstddef>
#include <cstdint>

#include "fileinfo/KelmMediaInfoMP4.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TInfoMemorySource src(data, size);
  TMediaInfoMP4 mp4;
  mp4.ReadMetaData = (size & 1) == 0;
  mp4.ReadFromSource(src);
  return 0;
}
