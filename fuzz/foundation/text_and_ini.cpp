// Arbitrary bytes as an INI document and as a text file in every code page:
// nothing may crash, and the block-wise readers must agree with the
// whole-buffer conversions.
#include <unistd.h>

#include <cstdint>
#include <string>

#include "foundation/KelmBasic.h"
#include "foundation/KelmDocINI.h"
#include "foundation/KelmTextFiles.h"

namespace {

void Check(bool ACondition) {
  if (!ACondition) __builtin_trap();
}

// One file per process, removed when the process ends.
struct TScratchFile {
  std::string Path = "/tmp/quendel-fuzz-text-" + std::to_string(::getpid());
  ~TScratchFile() { ::unlink(Path.c_str()); }
};

const std::string& ScratchFile() {
  static const TScratchFile file;
  return file.Path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const std::string bytes(reinterpret_cast<const char*>(AData), ASize);

  TDocINI doc;
  doc.SetText(bytes);
  const std::string text = doc.GetText();
  TDocINI again;
  again.SetText(text);
  // A CR inside a line can change the line break found in the written text;
  // without one, writing and reading again changes nothing.
  if (bytes.find('\r') == std::string::npos) Check(again.GetText() == text);
  for (const TDocINISection& sec : doc.Sections) {
    for (const TDocINIPair& pair : sec.Pairs) {
      doc.ReadString(sec.Name, pair.Key, "");
      bool b = false;
      int32_t i = 0;
      doc.TryReadBool(sec.Name, pair.Key, b);
      doc.TryReadInteger(sec.Name, pair.Key, i);
      doc.ReadStrArray2D(sec.Name, pair.Key);
    }
  }

  const std::string& file = ScratchFile();
  if (!SaveTextFile(bytes, file, 5, false, false)) return 0;
  const int32_t detected = DetectFileCodePage(file, false);
  Check(detected == DetectBytesCodePage(bytes, false));
  const std::string loaded = LoadTextFile(file);
  Check(loaded == DecodeTextBytes(bytes, detected));
  Check(IsBinaryFile(file) == ContainsBinaryChars(loaded));
  static const int32_t kCodePages[] = {0,     2,     5,     100,   101,   102,   103,   1200,
                                       1201,  1250,  1251,  1252,  1253,  12000, 12001, 54936,
                                       64999, 65000, 65001, 65002, 88591, 88592};
  for (int32_t cp : kCodePages) {
    const std::string decoded = LoadTextFileAs(file, cp);
    Check(decoded == DecodeTextBytes(bytes, cp));
    // What the UTF-16 and UTF-32 readers produce is valid UTF-8 and survives
    // a round trip.
    if (cp == 1200 || cp == 1201 || cp == 12000 || cp == 12001) {
      Check(DecodeTextBytes(EncodeTextBytes(decoded, cp, true), cp) == decoded);
    }
    EncodeTextBytes(decoded, cp, true);
  }
  TDocINI fromFile;
  fromFile.LoadFromFile(file);
  return 0;
}
