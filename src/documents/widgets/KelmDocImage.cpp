/*
 * Draws lines of text onto a QImage and saves it as BMP, JPEG or PNG. The constructor sets the
 * size, background, font and margins, then puts the pen at the top-left margin. Each WriteLine
 * draws at PositionY and then moves down one line height plus LineSpacing. With auto-size on,
 * WriteDrawnLine grows the bitmap before drawing, and TrimWidth and TrimHeight later cut it back
 * to the written area. Saving encodes into memory first and hands the bytes to
 * ReplaceFileAtomically.
 */
#include "documents/widgets/KelmDocImage.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "documents/KelmDocAlignment.h"
#include "documents/widgets/KelmPictureLimits.h"
#include "foundation/KelmTextFiles.h"
#include "foundation/QStringConv.h"
#include "foundation/widgets/ColorTextUtilsQt.h"
#include "foundation/widgets/LibraryDialogs.h"

TDocImage::TDocImage(int32_t AWidth, int32_t AHeight, TColor ABackground)
    : ColorBackground(ABackground), FMeasure(CreatePicture(1, 1, kDocImageDPI)) {
  Resize(AWidth, AHeight);
  FBitmap.fill(ColorToQColor(ABackground));
  SetFontName("Arial");
  SetFontSize(20);
  SetFontColor(0);
  // Both margin pairs come from the width: 400 pixels gives 20 left and right, and 28 top and
  // bottom.
  MarginLeft = MarginRight = static_cast<int32_t>(std::nearbyint(AWidth * 5 / 100.0));
  MarginTop = MarginBottom = static_cast<int32_t>(std::nearbyint(AWidth * 7 / 100.0));
  ResetPosition();
}

void TDocImage::SetAutoSize(bool AValue) {
  FAutoSize = AutoSizeWidth = AutoSizeHeight = AValue;
}

void TDocImage::Resize(int64_t AWidth, int64_t AHeight) {
  // Negative sizes are taken as 0.
  AWidth = std::max<int64_t>(AWidth, 0);
  AHeight = std::max<int64_t>(AHeight, 0);
  // A call with the same size and a picture in place does nothing. A null bitmap is remade even at
  // the same size.
  if (AWidth == FWidth && AHeight == FHeight && !FBitmap.isNull()) return;
  QImage next = CreatePicture(AWidth, AHeight, kDocImageDPI);
  if (!next.isNull()) {
    next.fill(ColorToQColor(ColorBackground));
    // Old pixels keep their top-left place and new area gets ColorBackground. A smaller size cuts
    // off what lies beyond it.
    if (!FBitmap.isNull()) {
      QPainter p(&next);
      p.drawImage(0, 0, FBitmap);
    }
  }
  // The size fields take the new values even when CreatePicture gave a null image. Drawing then
  // skips, and saving returns false.
  FBitmap = std::move(next);
  FWidth = static_cast<int32_t>(AWidth);
  FHeight = static_cast<int32_t>(AHeight);
}

void TDocImage::SetWidth(int32_t AValue) {
  if (AValue != FWidth) Resize(AValue, FHeight);
}

void TDocImage::SetHeight(int32_t AValue) {
  if (AValue != FHeight) Resize(FWidth, AValue);
}

void TDocImage::SetFontName(const std::string& AValue) {
  FFontName = AValue;
  FFont.setFamily(ToQString(AValue));
}

void TDocImage::SetFontSize(int32_t AValue) {
  FFontSize = AValue;
  // The stored size is kept exactly as given, while Qt gets at least 1 point.
  FFont.setPointSize(std::max(1, AValue));
}

// Clears the four style flags; family, size and colour stay.
void TDocImage::SetNormal() {
  FFont.setBold(false);
  FFont.setItalic(false);
  FFont.setUnderline(false);
  FFont.setStrikeOut(false);
}

int32_t TDocImage::TextWidth(const std::string& AText) const {
  return Metrics().horizontalAdvance(ToQString(AText));
}

int32_t TDocImage::TextHeight() const { return Metrics().height(); }

void TDocImage::SetPosition(int32_t AX, int32_t AY) {
  PositionX = AX;
  PositionY = AY;
}

void TDocImage::ResetPosition() { SetPosition(MarginLeft, MarginTop); }

void TDocImage::NextLine() { PositionY += TextHeight() + LineSpacing; }

void TDocImage::WriteLine(const std::string& AText, int32_t AAlignment) {
  // Text with line feeds is split, and each line is written on its own with the same alignment.
  if (AText.find('\n') != std::string::npos) {
    TStrArray lines;
    SplitLines(lines, AText);
    WriteLines(lines, AAlignment);
    return;
  }
  const QFontMetrics fm = Metrics();
  const QString text = ToQString(AText);
  // Width, ascent and height all come from one metrics object, so the auto-size check and the
  // drawing agree.
  WriteDrawnLine(fm.horizontalAdvance(text), fm.ascent(), fm.height(), AAlignment,
                 [&](QImage& ABitmap, int32_t AX, int32_t ABaseline) {
                   QPainter p(&ABitmap);
                   p.setFont(FFont);
                   p.setPen(ColorToQColor(FFontColor));
                   p.drawText(AX, ABaseline, text);
                 });
}

void TDocImage::WriteDrawnLine(int32_t AWidth, int32_t AAscent, int32_t AHeight, int32_t AAlignment,
                               const TLineDrawer& ADraw) {
  if (FAutoSize) {
    if (AutoSizeWidth) {
      // Margins of 20 and 20 with a 300-pixel line need a width of 340. ContentRight becomes at
      // least 320.
      const int64_t needed = static_cast<int64_t>(MarginLeft) + MarginRight + AWidth;
      if (FWidth < needed) Resize(needed, FHeight);
      ContentRight = static_cast<int32_t>(
          std::max<int64_t>(ContentRight, static_cast<int64_t>(MarginLeft) + AWidth));
    }
    if (AutoSizeHeight) {
      // The top margin, as the bitmap has always grown; trimming uses the bottom one.
      const int64_t needed = static_cast<int64_t>(PositionY) + MarginTop + AHeight;
      if (FHeight < needed) Resize(FWidth, needed);
    }
  }
  // The baseline is PositionY plus the ascent, so PositionY is the line's top. The pen moves down
  // even when there is no bitmap.
  if (!FBitmap.isNull())
    ADraw(FBitmap, LineX(FWidth, MarginLeft, MarginRight, AWidth, AAlignment), PositionY + AAscent);
  PositionY += AHeight + LineSpacing;
}

void TDocImage::WriteLines(const TStrArray& ALines, int32_t AAlignment) {
  for (const std::string& line : ALines) WriteLine(line, AAlignment);
}

// Width becomes ContentRight plus the right margin.
void TDocImage::TrimWidth() { SetWidth(ContentRight + MarginRight); }

// PositionY already includes the LineSpacing after the last line, so that gap stays above the
// bottom margin.
void TDocImage::TrimHeight() { SetHeight(PositionY + MarginBottom); }

void TDocImage::Clear(TColor AColor, int32_t AWidth, int32_t AHeight) {
  // The size is checked before anything changes, so a refused size leaves the old picture and its
  // size as they were.
  if (!PictureSizeAllowed(std::max(AWidth, 0), std::max(AHeight, 0)))
    throw EPictureError("A picture of " + std::to_string(AWidth) + " x " +
                        std::to_string(AHeight) + " pixels is too large.");
  // A new picture: nothing of the old one stays, which may still be on its
  // way to a file (copying it over, or detaching it, would be wasted).
  FBitmap = QImage();
  Resize(AWidth, AHeight);
  if (!FBitmap.isNull()) FBitmap.fill(ColorToQColor(AColor));
  // Only ContentRight is reset here. PositionX and PositionY stay where they were.
  ContentRight = 0;
}

bool EncodePicture(const QImage& APicture, const char* AFormat, QByteArray& ABytes) {
  // Cleared first, so none of an earlier call's bytes remain.
  ABytes.clear();
  if (APicture.isNull()) return false;
  QBuffer buffer(&ABytes);
  if (!buffer.open(QIODevice::WriteOnly)) return false;
  QImageWriter writer(&buffer, AFormat);
  return writer.write(APicture);
}

bool SavePicture(const QImage& APicture, const std::string& AFileName, const char* AFormat) {
  QByteArray bytes;
  // An empty name or a failed encoding writes nothing to disk.
  if (AFileName.empty() || !EncodePicture(APicture, AFormat, bytes)) return false;
  return ReplaceFileAtomically(AFileName, std::string_view(bytes.constData(), bytes.size()));
}

bool TDocImage::Save(const std::string& AFileName, const char* AFormat) const {
  return SavePicture(FBitmap, AFileName, AFormat);
}

bool TDocImage::SaveToBMP(const std::string& AFileName) const { return Save(AFileName, "bmp"); }
bool TDocImage::SaveToJPEG(const std::string& AFileName) const { return Save(AFileName, "jpeg"); }
bool TDocImage::SaveToPNG(const std::string& AFileName) const { return Save(AFileName, "png"); }

bool TDocImage::SaveToGIF(const std::string&) const {
  ShowString("NOT IMPLEMENTED");
  return false;
}
