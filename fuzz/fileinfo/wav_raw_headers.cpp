// The WAV reader and the ADTS, AC-3 and MIDI header readers over any bytes.
#include <cstddef>
#include <cstdint>

#include "fileinfo/KelmAudioInfo.h"
#include "fileinfo/KelmAudioInfoWAV.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TInfoMemorySource src(data, size);
  TWAVTag wav;
  wav.ReadFromSource(src);
  TRawAudioInfo aac, ac3, midi;
  ReadAACHeaders(src, aac);
  ReadAC3Header(src, ac3);
  ReadMIDIHeader(src, midi);
  return 0;
}
