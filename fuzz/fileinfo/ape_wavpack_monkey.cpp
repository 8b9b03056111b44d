// The APE tag and the WavPack and Monkey's Audio headers over any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fileinfo/KelmAudioInfoMONKEY.h"
#include "fileinfo/KelmAudioInfoWAVPACK.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TInfoMemorySource src(data, size);
  src.Seek(size / 2);
  TAPEv2Tag tag;
  tag.ReadFromStream(src);
  if (src.Position() != size / 2) std::abort();
  for (const auto& frame : tag.Frames) {
    frame->GetAsText();
    if (frame->Data.size() > kInfoMaxItemSize) std::abort();
  }

  TWavePackTag wv;
  wv.ReadFromSource(src);
  TMonkeysAudioTag ape;
  ape.ReadFromSource(src);
  return 0;
}
