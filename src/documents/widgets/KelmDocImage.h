// Writes lines of text onto a bitmap of its own, at 96 dots per inch, and
// saves it as BMP, JPEG or PNG: left, right or centred lines, and a bitmap
// that can grow to fit what is written and be trimmed to it afterwards.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/ColorTextUtils.h"
#include "foundation/KelmBasic.h"

class TDocImage {
 public:
  // Margins from the width: 5 % at the sides, 7 % at top and bottom. Sizes
  // beyond the picture limits raise EPictureError, as every resize does.
  TDocImage(int32_t AWidth, int32_t AHeight, TColor ABackground);

  bool AutoSizeWidth = false;
  bool AutoSizeHeight = false;
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool AValue);
  TColor ColorBackground = 0xFFFFFF;
  int32_t MarginBottom = 0;
  int32_t MarginLeft = 0;
  int32_t MarginRight = 0;
  int32_t MarginTop = 0;
  int32_t ContentRight = 0;
  int32_t PositionX = 0;
  int32_t PositionY = 0;
  int32_t LineSpacing = 0;

  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  // Growth is filled with ColorBackground.
  void SetWidth(int32_t AValue);
  void SetHeight(int32_t AValue);

  const std::string& FontName() const { return FFontName; }
  void SetFontName(const std::string& AValue);
  int32_t FontSize() const { return FFontSize; }
  void SetFontSize(int32_t AValue);
  TColor FontColor() const { return FFontColor; }
  void SetFontColor(TColor AValue) { FFontColor = AValue; }
  void SetBold() { FFont.setBold(true); }
  void SetItalic() { FFont.setItalic(true); }
  void SetNormal();
  const QFont& Font() const { return FFont; }

  int32_t TextWidth(const std::string& AText) const;
  int32_t TextHeight() const;

  void SetPosition(int32_t AX, int32_t AY);
  void ResetPosition();
  void MoveDown(int32_t ADelta) { PositionY += ADelta; }
  void NextLine();
  // Alignment: 0 left, 1 right, 2 centred within the margins.
  void WriteLine(const std::string& AText, int32_t AAlignment);
  void WriteLines(const TStrArray& ALines, int32_t AAlignment);
  // A line whose pictures come from elsewhere: AWidth wide, AAscent above its
  // baseline and AHeight high, placed and followed by the next line as
  // WriteLine does with a line of those metrics. ADraw draws it on the bitmap
  // with its left end at AX and its baseline at ABaseline.
  using TLineDrawer = std::function<void(QImage& ABitmap, int32_t AX, int32_t ABaseline)>;
  void WriteDrawnLine(int32_t AWidth, int32_t AAscent, int32_t AHeight, int32_t AAlignment,
                      const TLineDrawer& ADraw);

  void TrimWidth();
  void TrimHeight();
  // Resizes (growth in ColorBackground), then fills everything with AColor.
  void Clear(TColor AColor, int32_t AWidth, int32_t AHeight);

  // Each writes a temporary file beside the target and renames it over the
  // target: False, with a previous file kept, when anything fails or the
  // name is empty. SavePicture does so for any picture, on any thread.
  bool SaveToBMP(const std::string& AFileName) const;
  bool SaveToJPEG(const std::string& AFileName) const;
  bool SaveToPNG(const std::string& AFileName) const;
  // No GIF writer: says so and writes nothing.
  bool SaveToGIF(const std::string& AFileName) const;

  const QImage& Bitmap() const { return FBitmap; }

 private:
  QFontMetrics Metrics() const { return QFontMetrics(FFont, &FMeasure); }
  void Resize(int64_t AWidth, int64_t AHeight);
  bool Save(const std::string& AFileName, const char* AFormat) const;

  bool FAutoSize = false;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  QImage FBitmap;
  QImage FMeasure;  // a 1 x 1 picture at the bitmap's resolution, also while it is empty
  QFont FFont;
  std::string FFontName;
  int32_t FFontSize = 20;
  TColor FFontColor = 0;
};

// AFormat: "bmp", "jpeg" or "png". Both are safe on any thread.
bool EncodePicture(const QImage& APicture, const char* AFormat, QByteArray& ABytes);
bool SavePicture(const QImage& APicture, const std::string& AFileName, const char* AFormat);

// The image document's resolution.
inline constexpr int32_t kDocImageDPI = 96;
