// Picture headers from any file a document links.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "documents/KelmDocImageSize.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  int32_t width = 0, height = 0;
  // A read that reports success must give a positive width and height; any other result from a
  // successful read traps.
  if (ReadImageHeaderSize(std::string_view(reinterpret_cast<const char*>(AData), ASize), width,
                          height) &&
      (width <= 0 || height <= 0))
    __builtin_trap();
  return 0;
}
