// Any message fed in any pieces gives the digest of the whole, and the
// processor's instruction paths give what the portable code gives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "hashes/KelmCalcHash.h"

namespace {

constexpr int kIds[] = {1000, 1001, 2001, 2002, 2003, 3001, 5001, 5002, 5003, 6000, 6001, 6002,
                        6003, 6004, 7001, 7002, 7003, 7004, 7005, 7006, 7007, 7008, 7009};

std::string InPieces(THashBase& AHash, const uint8_t* AData, size_t ASize, uint32_t ASeed) {
  AHash.Initialize();
  for (size_t pos = 0; pos < ASize;) {
    ASeed = ASeed * 1103515245u + 12345u;
    const size_t n = std::min<size_t>(ASize - pos, (ASeed >> 16) % 300);
    AHash.TransformBytes(AData + pos, n);
    pos += n;
  }
  return AHash.TransformFinal()->ToString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 12) return 0;
  const int id = kIds[data[0] % std::size(kIds)];
  const uint32_t seed = data[1];
  const uint8_t* msg = data + 12;
  const size_t len = size - 12;

  auto hash = CreateHashById(id);
  SetHashAcceleration(true);
  const std::string whole = hash->ComputeBytes(msg, len)->ToString();
  if (InPieces(*hash, msg, len, seed) != whole) std::abort();
  for (auto family : {THashInstructions::Portable, THashInstructions::ShaClmulBmi}) {
    SetHashInstructions(family);
    if (hash->ComputeBytes(msg, len)->ToString() != whole) std::abort();
  }
  SetHashAcceleration(true);

  // A CRC of any width and parameters: eight bytes a step against pieces.
  uint64_t poly = 0, init = 0;
  for (int i = 0; i < 4; ++i) {
    poly = (poly << 16) | (data[2 + i] * 257u);
    init = (init << 16) | (data[6 + i] * 131u);
  }
  THashCRC crc(3 + data[10] % 62, poly, init, data[11] & 1, data[11] & 2, ~init, 0, data[11] & 4);
  if (InPieces(crc, msg, len, seed) != crc.ComputeBytes(msg, len)->ToString()) std::abort();
  return 0;
}
