/*
 * Qt-side text measuring: both functions give horizontalAdvance of the UTF-8 text converted to
 * QString.
 */
#include "foundation/widgets/ColorTextUtilsQt.h"

#include <QImage>

#include "foundation/QStringConv.h"

TTextWidthFunc TextWidthFunc(const QFontMetrics& AMetrics) {
  return [fm = AMetrics](const std::string& s) { return fm.horizontalAdvance(ToQString(s)); };
}

int32_t GetTextWidthForFont(const QFont& AFont, const std::string& AText) {
  // The metrics take their resolution from this image.
  QImage image(1, 1, QImage::Format_RGB32);
  return QFontMetrics(AFont, &image).horizontalAdvance(ToQString(AText));
}
