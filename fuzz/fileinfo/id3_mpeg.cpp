// ID3v1, ID3v2 and the MPEG frame search over any bytes, as the audio reader
// runs them on one source: no crash, no read out of bounds, no endless loop.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fileinfo/KelmAudioInfoMP3.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TInfoMemorySource src(data, size);
  TID3v1Tag v1;
  v1.ReadFromStream(src);
  v1.GetGenre();
  v1.GetTrack();

  TID3v2Tag v2;
  v2.ReadFromStream(src);
  v2.GetArtist();
  v2.GetTitle();
  v2.GetAlbum();
  v2.GetYear();
  v2.GetGenre();
  v2.GetTrack();
  v2.GetDiscNumber();
  v2.GetComment();
  for (const TID3v2Frame& f : v2.Frames) {
    v2.GetFrameDescription(f);
    if (f.Data.size() > kInfoMaxItemSize) std::abort();
  }

  src.Seek(v2.Exists ? static_cast<uint64_t>(v2.Size) : 0);
  TMpegInfo mpeg;
  if (mpeg.ReadFromStream(src) == 0) {
    if (mpeg.FramePosition < 0 || mpeg.FramePosition >= static_cast<int64_t>(size)) std::abort();
    if (mpeg.Bitrate == 0) std::abort();
  }
  return 0;
}
