// Arbitrary bytes fed to the block-wise code-page detector and decoder, cut
// into blocks at points the input chooses: whatever the cuts, the result must
// equal that of the whole buffer (marks, surrogate pairs, UTF-7 runs and UTF-8
// sequences cut by a block edge included), and a file the detector calls
// ASCII-keeping may not end up as UTF-16 or UTF-32 or marked.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/KelmTextFiles.h"

namespace {

void Check(bool ACondition) {
  if (!ACondition) __builtin_trap();
}

constexpr int32_t kCodePages[] = {0,     1200,  1201,  1250,  1251,  1252,  1253,  12000,
                                  12001, 64999, 65000, 65001, 65002, 88591, 88592, 5};

// Block lengths from a seed: mostly tiny, so that edges fall inside marks and
// sequences, now and then long.
std::vector<size_t> Cuts(uint32_t ASeed, size_t ASize) {
  std::vector<size_t> lengths;
  uint32_t x = ASeed | 1;
  for (size_t done = 0; done < ASize;) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    const size_t n = (x & 7) == 0 ? 1 + (x >> 8) % 4096 : 1 + (x >> 8) % 7;
    lengths.push_back(n);
    done += n;
  }
  return lengths;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize < 5) return 0;
  const int32_t codePage = kCodePages[AData[0] % std::size(kCodePages)];
  const uint32_t seed = AData[1] | (AData[2] << 8) | (AData[3] << 16) | (uint32_t{AData[4]} << 24);
  const std::string_view bytes(reinterpret_cast<const char*>(AData + 5), ASize - 5);
  const std::vector<size_t> cuts = Cuts(seed, bytes.size());

  TTextBlockDecoder decoder(codePage);
  std::string pieces;
  size_t at = 0;
  for (size_t n : cuts) {
    decoder.Feed(bytes.substr(at, n), pieces);
    at += std::min(n, bytes.size() - at);
  }
  decoder.Finish(pieces);
  Check(pieces == DecodeTextBytes(bytes, codePage));

  // Fed until decided, as a reader of a file does.
  TCodePageDetector detector(bytes.size());
  bool keepsASCII = false;
  at = 0;
  for (size_t n : cuts) {
    if (detector.Decided()) break;
    detector.Feed(bytes.substr(at, n));
    at += std::min(n, bytes.size() - at);
    keepsASCII = keepsASCII || detector.KeepsASCIIBytes();
  }
  const int32_t whole = DetectBytesCodePage(bytes, true);
  Check(detector.Result(true) == whole);
  if (keepsASCII)
    Check(whole == 0 || whole == 65001 || whole == 88591);
  return 0;
}
