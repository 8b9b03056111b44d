// Text-file information over any bytes, read in blocks of a size the first
// byte picks: the streamed results must equal a whole-text reading
// (detect, decode all, then count) computed here.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fileinfo/KelmInfoSource.h"
#include "fileinfo/KelmTextInfo.h"
#include "foundation/KelmBasic.h"
#include "foundation/KelmTextFiles.h"

namespace {

void Check(bool ACondition) {
  if (!ACondition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // A first byte of 0 picks the reader's own block size; any other picks 1 to 64 bytes, e.g. 130 %
  // 64 + 1 = 3. That byte is left out of the text.
  const size_t blockSize = data[0] == 0 ? TTextInfo::kBlockSize : data[0] % 64 + 1;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  TInfoMemorySource source(bytes);
  TTextInfo info;
  const bool read = info.ReadFromSource(source, blockSize);

  const int32_t flagged = DetectBytesCodePage(bytes, true);
  // With the mark flag set, a result above 100000 is taken as one with a byte-order mark, and
  // 100000 is taken off, e.g. 165001 gives code page 65001 and bom true.
  const bool bom = flagged > 100000;
  const int32_t codePage = bom ? flagged - 100000 : flagged;
  const std::string text = DecodeTextBytes(bytes, codePage);
  // Binary text must make the reader fail and leave every count at zero, with encoding 5 and line
  // break 4.
  if (ContainsBinaryChars(text)) {
    Check(!read && info.Encoding() == 5 && info.LineBreak() == 4);
    Check(info.Lines() == 0 && info.Chars() == 0 && info.Words() == 0);
    Check(info.FirstChars().empty());
    return 0;
  }
  Check(read);
  Check(info.Encoding() == static_cast<uint32_t>(codePage) && info.BOM() == bom);
  Check(info.Chars() == static_cast<int32_t>(UTF8Length(text)));
  Check(info.Words() == CountWords(text));
  const int32_t kind = DetectLineBreak(text);
  Check(info.LineBreak() == static_cast<uint32_t>(kind));
  // Lines are breaks of the detected kind plus one, so a text holding one break counts 2, and
  // empty text counts 0.
  Check(info.Lines() == (text.empty() ? 0 : CountLineBreaks(text, kind) + 1));
  // The loop steps by whole UTF-8 characters, so the prefix compared with FirstChars never ends
  // inside a sequence.
  size_t end = 0;
  for (size_t n = 0; n < TTextInfo::kFirstCharsCount && end < text.size(); ++n)
    end += UTF8CharLength(text, end);
  Check(info.FirstChars() == Trim(std::string_view(text).substr(0, end)));
  return 0;
}
