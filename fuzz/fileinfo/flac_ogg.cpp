// The FLAC reader (native and in Ogg pages) and the Ogg readers over any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fileinfo/KelmAudioInfoFLAC.h"
#include "fileinfo/KelmMediaInfoOGG.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TInfoMemorySource src(data, size);
  TFlacTag flac;
  try {
    flac.ReadFromStream(src);
  } catch (const EInfoReadError&) {
    // A native file that ends inside a kept block, as the reader reports it.
  }
  flac.Duration();
  flac.Channels();
  for (const auto& block : flac.MetaBlocks) {
    if (block.Data.size() > kInfoMaxItemSize) std::abort();
  }

  src.Seek(0);
  TMediaInfoOGG ogg;
  ogg.ExactBitrate = (size & 1) != 0;
  ogg.ReadFromStream(src);
  ogg.Duration();
  ogg.Channels();
  ogg.FramesPerSecond();
  for (const auto& frame : ogg.Frames) {
    frame->GetAsText();
    if (frame->Data.size() > kInfoMaxItemSize) std::abort();
  }

  src.Seek(0);
  TOGGStream pages(&src);
  TOggPageHeader header;
  std::string copy;
  while (pages.GetNextPage(header, &copy) && copy.size() < (1u << 20)) {
  }
  return 0;
}
