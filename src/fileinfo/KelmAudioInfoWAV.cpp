#include "fileinfo/KelmAudioInfoWAV.h"

#include <sys/stat.h>

#include <cstring>

#include "fileinfo/AudioFileNameTexts.h"
#include "foundation/KelmBasic.h"

namespace {

// Four bytes that can name a chunk: printable ASCII.
bool PlausibleChunkID(TInfoSource& AStream, uint64_t APos) {
  uint8_t id[4];
  if (AStream.ReadAt(APos, id, sizeof id) != sizeof id) return false;
  for (uint8_t c : id) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

}  // namespace

void TWAVTag::Clear() {
  SampleRate = 0;
  Duration = 0;
  BitRate = 0;
  Title.clear();
  Artist.clear();
}

void TWAVTag::TakeNamesFrom(const std::string& AFileName) {
  ArtistTitleFromFileName(AFileName, Artist, Title);
}

bool TWAVTag::ReadFromFile(const std::string& AFileName) {
  struct stat st {};
  if (::stat(AFileName.c_str(), &st) != 0) return false;
  TakeNamesFrom(AFileName);
  TInfoFileSource source(AFileName);
  return ReadFromSource(source);
}

bool TWAVTag::ReadFromSource(TInfoSource& AStream) {
  const uint64_t size = AStream.Size();
  uint8_t riff[12];
  if (size < 36 || AStream.ReadAt(0, riff, sizeof riff) != sizeof riff ||
      std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) {
    return false;
  }
  uint8_t fmt[24] = {};
  bool fmtKnown = false;
  bool dataKnown = false;
  int32_t dataSize = 0;
  uint64_t p = 12;
  while (size - p >= 8 && !(fmtKnown && dataKnown)) {
    uint8_t h[8];
    AStream.ReadAt(p, h, sizeof h);
    if (h[0] == 0) break;  // an empty identifier
    const uint32_t chunkSize = TByteView(h, sizeof h).U32LE(4);
    if (std::memcmp(h, "fmt ", 4) == 0) {
      AStream.ReadAt(p, fmt, sizeof fmt);
      fmtKnown = true;
    } else if (std::memcmp(h, "data", 4) == 0) {
      dataSize = static_cast<int32_t>(chunkSize);
      dataKnown = true;
    }
    // A size of 0, a negative one or one past the end ends the walk.
    if (chunkSize == 0 || static_cast<int32_t>(chunkSize) < 0 || chunkSize > size - p - 8) break;
    uint64_t next = p + 8 + chunkSize;
    // A chunk of odd size is followed by a pad byte in most files; take it
    // when only the padded position holds a chunk identifier.
    if ((chunkSize & 1) != 0 && !PlausibleChunkID(AStream, next) &&
        PlausibleChunkID(AStream, next + 1)) {
      ++next;
    }
    p = next;
  }
  if (!fmtKnown || !dataKnown) return false;
  const TByteView f(fmt, sizeof fmt);
  ChannelCount = f.U16LE(10);
  Channels = AudioChannelsFromCount(ChannelCount);
  SampleRate = static_cast<int32_t>(f.U32LE(12));
  const uint32_t bytesPerSecond = f.U32LE(16);
  BitRate = static_cast<int32_t>(uint64_t{bytesPerSecond} * 8);
  if (dataSize > 0 && bytesPerSecond > 0) {
    Duration = static_cast<double>(int64_t{dataSize} * 1000 / bytesPerSecond) / 1000;
  }
  return true;
}
