// The basic facts of one image file, read from its headers without decoding
// pixels: size, aspect ratio, depth, colour space, resolution, image count, a
// quality figure and the format. A reader is chosen by the file's extension,
// then by its first bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fileinfo/KelmInfoSource.h"
#include "foundation/KelmBasic.h"

enum TImageInfoFormat : int32_t {
  iifUnknow,
  iifJPG,
  iifPNG,
  iifBMP,
  iifGIF,
  iifTIFF,
  iifICO,
  iifCUR,
  iifPSD,
  iifTGA,
  iifWEBP,
  iifPBM,
  iifPGM,
  iifPPM,
  iifPAM,
  iifPFM,
  iifICNS,
  iifMNG,
  iifJNG,
  iifJ2K,
  iifJXL,
  iifXPM,
  iifXBM,
  iifAVIF,
  iifHEIC,
  iifHEIF
};

// The format from the first 15 bytes; iifUnknow for shorter files and unknown
// starts. The file variant lets an open failure pass to the caller.
TImageInfoFormat DetectImageFormat(TInfoSource& ASource);
TImageInfoFormat DetectImageFormat(const std::string& AFileName);

// "RGB", "GrayScale", ... for the colour-space codes 1 to 18; "Unknown" otherwise.
std::string ImageColorSpaceToStr(int32_t ACode);

class TImageInfo {
 public:
  std::string FileName;
  TResolutionUnit ResolutionUnit = resolutionUnitUnknown;
  int32_t Width = 0;
  int32_t Height = 0;
  double AspectRatioFactor = 0.0;
  std::string AspectRatioStr;
  int32_t ColorDepth = 0;
  int32_t ColorSpace = 0;
  TImageInfoFormat Format = iifUnknow;
  int32_t XResolution = 0;
  int32_t YResolution = 0;
  int32_t ImageCount = 0;
  int32_t Quality = 0;
  std::string Error;
  int32_t Tag = 0;

  explicit TImageInfo(const std::string& AFileName = {});
  // Every result back to its empty value; Tag keeps its value.
  void Clear();
  // True when a reader found the image's data. A missing file gives False with
  // Error empty; any other failure gives False and the Error text.
  bool ReadFromFile(const std::string& AFileName);
  // The same choice of reader over bytes already open; AExtension is the name's
  // extension without the dot. Failures become the Error text.
  bool ReadFromStream(TInfoSource& ASource, std::string_view AExtension);

  // The readers. Each starts at the source's beginning, writes only its own
  // results and returns True when it found the image's data.
  bool ReadJPEG(TInfoSource& ASource);
  bool ReadPNG(TInfoSource& ASource);
  bool ReadMNG(TInfoSource& ASource);
  bool ReadJNG(TInfoSource& ASource);
  bool ReadGIF(TInfoSource& ASource);
  bool ReadBMP(TInfoSource& ASource);
  bool ReadICO(TInfoSource& ASource);
  bool ReadPSD(TInfoSource& ASource);
  bool ReadTGA(TInfoSource& ASource);
  bool ReadWebP(TInfoSource& ASource);
  bool ReadTIFF(TInfoSource& ASource);
  bool ReadICNS(TInfoSource& ASource);
  bool ReadJPEG2000(TInfoSource& ASource);
  bool ReadJPEGXL(TInfoSource& ASource);
  bool ReadHEIF(TInfoSource& ASource);
  bool ReadPNM(TInfoSource& ASource);
  bool ReadXBM(TInfoSource& ASource);
  bool ReadXPM(TInfoSource& ASource);

 private:
  using TReader = bool (TImageInfo::*)(TInfoSource&);
  bool ReadWith(TReader AReader, TInfoSource& ASource);
  bool Dispatch(TInfoSource& ASource, std::string_view AExtension);
};
