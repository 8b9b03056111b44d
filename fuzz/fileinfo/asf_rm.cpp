// The ASF and RealMedia readers over any bytes.
#include <cstddef>
#include <cstdint>

#include "fileinfo/KelmMediaInfoASF.h"
#include "fileinfo/KelmMediaInfoRM.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TInfoMemorySource src(data, size);
  TMediaInfoASF asf;
  asf.ReadFromSource(src);
  TMediaInfoRM rm;
  rm.ReadMetaData = (size & 1) == 0;
  rm.ReadFromSource(src);
  return 0;
}
