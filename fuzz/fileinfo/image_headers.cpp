// The image readers over any bytes: the first byte picks an extension (or
// none), the rest is the file; the EXIF reader runs on the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "fileinfo/KelmExifReader.h"
#include "fileinfo/KelmImageInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kExtensions[] = {
      "",    "jpg", "JPEG", "png", "mng", "jng",  "gif",  "bmp",  "dip", "ico", "cur",
      "psd", "tga", "webp", "tif", "icns", "jp2", "jxl", "heic", "avif", "pnm", "xbm", "xpm"};
  if (size == 0) return 0;
  const char* ext = kExtensions[data[0] % std::size(kExtensions)];
  TInfoMemorySource source(data + 1, size - 1);
  TImageInfo info;
  const bool read = info.ReadFromStream(source, ext);
  // Only a bitmap stores a signed width, and the text headers take signed
  // numbers as they are written. A failed read may leave whatever size its
  // reader had stored (an XBM height of -1 with no width), so only a
  // successful one is held to this.
  const bool textHeader = (info.Format >= iifPBM && info.Format <= iifPFM) || info.Format == iifXBM;
  if (read && !textHeader && ((info.Width < 0 && info.Format != iifBMP) || info.Height < 0)) {
    std::abort();
  }
  if (info.ImageCount < 0) std::abort();
  // A failure ends the read before the aspect ratio is worked out.
  if (info.Error.empty() && (info.Width < 1 || info.Height < 1) != info.AspectRatioStr.empty()) {
    std::abort();
  }

  TExifReader exif;
  try {
    // At the start and at the first APP1 marker a JPEG would hand over.
    exif.ReadFromStream(source, 0);
    for (size_t i = 0; i + 1 < size - 1; ++i) {
      if (data[1 + i] == 0xFF && data[2 + i] == 0xE1) {
        exif.ReadFromStream(source, static_cast<int64_t>(i));
        break;
      }
    }
  } catch (const EInfoError&) {
  }
  for (const TExifItem& item : exif.Entries) {
    if (item.Text.size() > TExifReader::kMaxSegmentData) std::abort();
  }
  return 0;
}
