// Arbitrary attribute texts: parsing must return, and every pair it reads
// without a double quote in its value must come back from the written form.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/KelmArrayObjects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TKeyValueArrayObj parsed;
  parsed.ParseAttributes(std::string(reinterpret_cast<const char*>(data), size));
  TKeyValueArrayObj clean;
  for (const TKeyValueArrayObjItem& i : parsed.Items)
    if (i.Value.find('"') == std::string::npos &&
        i.Key.find_first_of("\"'=") == std::string::npos && Trim(i.Key) == i.Key)
      clean.Add(i.Key, i.Value);
  TKeyValueArrayObj back;
  back.ParseAttributes(clean.ToAttributeString());
  if (back.ToAttributeString() != clean.ToAttributeString()) abort();
  return 0;
}
