// The PDF reader over any bytes: sections, objects, object streams and metadata.
#include <cstddef>
#include <cstdint>

#include "fileinfo/KelmDocumentInfoPDF.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TInfoMemorySource src(data, size);
  TDocumentInfoPDF pdf(true);
  try {
    pdf.ReadFromSource(src);
  } catch (const EInfoError&) {
    // A stream length past the end is reported to the caller.
  }
  return 0;
}
