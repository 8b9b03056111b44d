// The audio facade over any bytes: the first byte picks the file's extension,
// the rest is the file. No failure may escape, and the duration stays finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fileinfo/KelmAudioInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static constexpr const char* kExtensions[] = {"mp3", "mp2", "flac", "ogg",  "opus", "spx",
                                                "wma", "wv",  "ape",  "wav",  "bwf",  "m4a",
                                                "m4b", "ra",  "ac3",  "aac",  "mka",  "xyz"};
  const std::string name =
      std::string("/music/Artist - Title.") + kExtensions[data[0] % std::size(kExtensions)];
  TInfoMemorySource source(data + 1, size - 1);
  TAudioInfo info;
  info.RemoveLineBreaks = (data[0] & 0x80) != 0;
  info.ReadFromSource(source, name);
  if (!std::isfinite(info.DurationExact()) ||
      info.Duration() != RoundHalfEvenToInt32(info.DurationExact())) {
    std::abort();
  }
  return 0;
}
