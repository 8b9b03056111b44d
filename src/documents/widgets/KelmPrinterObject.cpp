/*
 * Paints lines of text on a caller-owned QPrinter. The constructor fixes a paper-relative layout
 * and records the printer's unprintable border. BeginDoc opens the painter, and each write places
 * a line at PositionYDots, measured with font metrics at the printer's resolution, then moves down
 * by the line height plus LineSpacing. Margins are held in both centimetres and dots, each setter
 * converting into the other unit; the edges in use are the larger of margin and border. Without a
 * running painter, writes still measure, page and advance the position but draw nothing.
 */
#include "documents/widgets/KelmPrinterObject.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPageLayout>
#include <QPainterPath>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>

#include "documents/KelmDocAlignment.h"
#include "documents/widgets/KelmPictureLimits.h"
#include "foundation/QStringConv.h"
#include "foundation/widgets/ColorTextUtilsQt.h"

TPrinterObject::TPrinterObject(QPrinter& APrinter, const std::string& ATitle,
                               const std::string& APrinterName)
    : FPrinter(APrinter) {
  if (!APrinterName.empty()) SelectPrinter(APrinterName);
  // Margins are measured from the paper's edge, not from Qt's page margins
  // (which would add to them); the printer's own unprintable border still
  // holds, as the least margin of each side.
  FPrinter.setFullPage(true);
  QPageLayout layout = FPrinter.pageLayout();
  layout.setMode(QPageLayout::StandardMode);
  layout.setMargins(layout.minimumMargins());
  // Border per side is paper rect minus paint rect: a paper from 0 to 4959 with the paint rect
  // ending at 4859 gives a right border of 100.
  const QRect paper = layout.fullRectPixels(FPrinter.resolution());
  const QRect printable = layout.paintRectPixels(FPrinter.resolution());
  FBorder = QMargins(printable.left() - paper.left(), printable.top() - paper.top(),
                     paper.right() - printable.right(), paper.bottom() - printable.bottom());
  FPrinter.setDocName(ToQString(ATitle));
  SetFontSize(20);
  SetFontName("Arial");
  SetFontColor(0);
  // 7 % of Height(): 7016 dots give 491.12, rounded to 491.
  SetMarginTopDots(static_cast<int32_t>(std::nearbyint(Height() * 7 / 100.0)));
  SetMarginBottomDots(static_cast<int32_t>(std::nearbyint(Height() * 7 / 100.0)));
  SetMarginLeftDots(static_cast<int32_t>(std::nearbyint(Width() * 5 / 100.0)));
  SetMarginRightDots(static_cast<int32_t>(std::nearbyint(Width() * 5 / 100.0)));
}

TPrinterObject::~TPrinterObject() {
  // A job ended by an error is closed; what it printed so far is kept.
  if (FPainter.isActive()) FPainter.end();
}

void TPrinterObject::SelectPrinter(const std::string& AName) {
  // Checked before anything changes, so an unknown name leaves the printer as it was.
  if (QPrinterInfo::printerInfo(ToQString(AName)).isNull())
    throw EPrinterError("The printer \"" + AName + "\" does not exist.");
  FPrinter.setOutputFormat(QPrinter::NativeFormat);
  FPrinter.setPrinterName(ToQString(AName));
}

void TPrinterObject::BeginDoc() {
  if (!FPainter.begin(&FPrinter)) throw EPrinterError("The print job could not be started.");
  FPageHasContent = false;
  // The first line starts at the used top and left edges.
  ResetPosition();
  FFont.setFamily(QStringLiteral("Arial"));
  FFont.setPointSize(std::max(1, FFontSize));
  ApplyFont();
}

void TPrinterObject::EndDoc() {
  // Fails as well when no job is running.
  if (!FPainter.isActive() || !FPainter.end())
    throw EPrinterError("The print job could not be finished.");
}

void TPrinterObject::NewPage() {
  if (!FPrinter.newPage()) throw EPrinterError("The printer could not start a new page.");
  FPageHasContent = false;
  ResetPosition();
}

void TPrinterObject::ResetPosition() {
  PositionXDots = LeftEdge();
  PositionYDots = TopEdge();
}

void TPrinterObject::ApplyFont() {
  // Without a running painter only FFont changes; BeginDoc applies the font when the job starts.
  if (FPainter.isActive()) {
    FPainter.setFont(FFont);
    FPainter.setPen(ColorToQColor(FFontColor));
  }
}

void TPrinterObject::SetFontName(const std::string& AValue) {
  FFontName = AValue;
  FFont.setFamily(ToQString(AValue));
  ApplyFont();
}

void TPrinterObject::SetFontSize(int32_t AValue) {
  FFontSize = AValue;
  // Qt takes no size below one point.
  FFont.setPointSize(std::max(1, AValue));
  ApplyFont();
}

void TPrinterObject::SetFontColor(TColor AValue) {
  FFontColor = AValue;
  ApplyFont();
}

void TPrinterObject::SetBold() {
  FFont.setBold(true);
  ApplyFont();
}

void TPrinterObject::SetItalic() {
  FFont.setItalic(true);
  ApplyFont();
}

void TPrinterObject::SetNormal() {
  FFont.setBold(false);
  FFont.setItalic(false);
  FFont.setUnderline(false);
  FFont.setStrikeOut(false);
  ApplyFont();
}

void TPrinterObject::SetMarginCM(float& ACm, int32_t& ADots, float AValue, bool AVertical) {
  // An unchanged value returns early, so dots set directly are not rounded again through
  // centimetres.
  if (AValue == ACm) return;
  ACm = AValue;
  ADots = AVertical ? CmToDotsY(AValue) : CmToDotsX(AValue);
}

void TPrinterObject::SetMarginDots(float& ACm, int32_t& ADots, int32_t AValue, bool AVertical) {
  // Likewise, an unchanged value keeps the centimetres exactly as they were set.
  if (AValue == ADots) return;
  ADots = AValue;
  ACm = AVertical ? DotsToCmY(AValue) : DotsToCmX(AValue);
}

int32_t TPrinterObject::Width() const {
  return FPrinter.pageLayout().paintRectPixels(FPrinter.resolution()).width();
}
int32_t TPrinterObject::Height() const {
  return FPrinter.pageLayout().paintRectPixels(FPrinter.resolution()).height();
}
int32_t TPrinterObject::XDPI() const { return FPrinter.logicalDpiX(); }
int32_t TPrinterObject::YDPI() const { return FPrinter.logicalDpiY(); }

// Measured against the printer device, so widths and heights come out in printer dots.
QFontMetrics TPrinterObject::Metrics() const { return QFontMetrics(FFont, &FPrinter); }
int32_t TPrinterObject::TextHeight() const { return Metrics().height(); }
int32_t TPrinterObject::TextWidth(const std::string& AText) const {
  return Metrics().horizontalAdvance(ToQString(AText));
}

namespace {
// At 600 dpi, 2.5 cm gives 600 × 2.5 / 2.54 = 590.55, rounded to 591 dots.
int32_t CmToDots(int32_t ADPI, float ACm) {
  // Beyond 32 bits a margin means nothing: keep it at the edge of the type.
  const double dots = std::nearbyint(static_cast<double>(static_cast<float>(ADPI)) * ACm / 2.54);
  return static_cast<int32_t>(std::clamp(dots, -2147483648.0, 2147483647.0));
}
float DotsToCm(int32_t ADPI, int32_t ADots) {
  // A resolution of zero gives 0 cm rather than a division by zero; 591 dots at 600 dpi give about
  // 2.502 cm.
  return ADPI > 0 ? static_cast<float>(ADots * 2.54 / ADPI) : 0.0f;
}
}  // namespace

int32_t TPrinterObject::CmToDotsX(float ACm) const { return CmToDots(XDPI(), ACm); }
int32_t TPrinterObject::CmToDotsY(float ACm) const { return CmToDots(YDPI(), ACm); }
float TPrinterObject::DotsToCmX(int32_t ADots) const { return DotsToCm(XDPI(), ADots); }
float TPrinterObject::DotsToCmY(int32_t ADots) const { return DotsToCm(YDPI(), ADots); }

void TPrinterObject::MoveDownCM(float ACm) { PositionYDots += CmToDotsY(ACm); }

void TPrinterObject::CheckPageBreakFor(int32_t AHeight) {
  // Compared in 64 bits so the subtraction cannot overflow. With height 7016, bottom edge 491 and
  // a 120-dot line, the break comes once PositionYDots reaches 6405.
  if (FPageHasContent &&
      static_cast<int64_t>(PositionYDots) >=
          static_cast<int64_t>(Height()) - BottomEdge() - AHeight)
    NewPage();
}

bool TPrinterObject::FitsOnPage(int32_t AHeight) const {
  // Measured from TopEdge, as on a fresh page: with height 7016 and both edges at 491, a block
  // fits when it is under 6034 dots.
  return static_cast<int64_t>(TopEdge()) < static_cast<int64_t>(Height()) - BottomEdge() - AHeight;
}

void TPrinterObject::NextLine() { PositionYDots += TextHeight() + LineSpacing; }

bool TPrinterObject::WroteSplit(const std::string& AText, int32_t AAlignment, bool AAsImage) {
  // Text without a line feed returns false so the caller draws it itself; each split part then
  // goes back through a single-line writer.
  if (AText.find('\n') == std::string::npos) return false;
  TStrArray lines;
  SplitLines(lines, AText);
  if (AAsImage)
    WriteLinesAsImage(lines, AAlignment);
  else
    WriteLines(lines, AAlignment);
  return true;
}

void TPrinterObject::WriteLine(const std::string& AText, int32_t AAlignment) {
  if (WroteSplit(AText, AAlignment, false)) return;
  // Paged before measuring, so the line lands at the top of the new page.
  if (AutoPageBreak) CheckPageBreak();
  const QFontMetrics fm = Metrics();
  const QString text = ToQString(AText);
  const int32_t x =
      LineX(Width(), LeftEdge(), RightEdge(), fm.horizontalAdvance(text), AAlignment);
  // drawText takes the baseline, so the ascent is added to the line's top.
  if (FPainter.isActive()) FPainter.drawText(x, PositionYDots + fm.ascent(), text);
  FPageHasContent = true;
  NextLine();
}

void TPrinterObject::WriteLines(const TStrArray& ALines, int32_t AAlignment) {
  for (const std::string& line : ALines) WriteLine(line, AAlignment);
}

bool TPrinterObject::HasOutlines() const {
  // A family with scalable faces has outlines; a bitmap font has only pictures.
  // Resolved at the printer's resolution, as the line is drawn: at any other
  // size each family would load one more font engine.
  return QFontDatabase::isSmoothlyScalable(QFontInfo(QFont(FFont, &FPrinter)).family());
}

void TPrinterObject::WritePathLine(const QPainterPath& APath, int32_t AWidth, int32_t AAscent,
                                   int32_t AHeight, int32_t AAlignment) {
  // Paged with the given height, not the font's.
  if (AutoPageBreak) CheckPageBreakFor(AHeight);
  const int32_t x = LineX(Width(), LeftEdge(), RightEdge(), AWidth, AAlignment);
  if (FPainter.isActive())
    FPainter.fillPath(APath.translated(x, PositionYDots + static_cast<qreal>(AAscent)),
                      ColorToQColor(FFontColor));
  FPageHasContent = true;
  PositionYDots += AHeight + LineSpacing;
}

void TPrinterObject::WriteLineAsImage(const std::string& AText, int32_t AAlignment) {
  if (WroteSplit(AText, AAlignment, true)) return;
  const QFontMetrics fm = Metrics();
  const QString text = ToQString(AText);
  const int64_t w = fm.horizontalAdvance(text);
  const int64_t h = fm.height();
  if (HasOutlines()) {
    // The glyphs' outlines filled as paths fix the shapes as a picture does,
    // at a fraction of the size: the printer gets no font either way.
    QPainterPath path;
    // Built only while a job runs; otherwise an empty path still pages and advances as a drawn
    // line would.
    if (FPainter.isActive()) path.addText(0, 0, QFont(FFont, &FPrinter), text);
    // The advance is clamped to 32 bits before placement.
    WritePathLine(path, static_cast<int32_t>(std::min<int64_t>(w, INT32_MAX)), fm.ascent(),
                  fm.height(), AAlignment);
    return;
  }
  if (AutoPageBreak) CheckPageBreak();
  // Kept in 64 bits so that x + w below cannot overflow.
  const int64_t x = LineX(Width(), LeftEdge(), RightEdge(),
                          static_cast<int32_t>(std::min<int64_t>(w, INT32_MAX)), AAlignment);
  // Only the part on the paper is drawn.
  const int64_t left = std::max<int64_t>(x, 0);
  // With x at −200, w at 1000 and a width of 4960, the picture spans dots 0 to 800 and the text is
  // drawn at −200 on it.
  const int64_t right = std::min<int64_t>(x + w, Width());
  if (right > left && h > 0) {
    // CreatePicture raises EPictureError past the picture limits; the vertical resolution is set
    // on its own because it may differ from the horizontal one.
    QImage picture = CreatePicture(right - left, h, XDPI());
    picture.setDotsPerMeterY(static_cast<int>(std::nearbyint(YDPI() / 0.0254)));
    picture.fill(Qt::white);
    {
      QPainter p(&picture);
      p.setFont(FFont);
      p.setPen(ColorToQColor(FFontColor));
      // Ascent measured on the picture, which carries the printer's resolution, so the baseline
      // matches the one on the page.
      p.drawText(static_cast<int>(x - left), QFontMetrics(FFont, &picture).ascent(), text);
    }
    if (FPainter.isActive())
      FPainter.drawImage(static_cast<int>(left), PositionYDots, picture);
  }
  FPageHasContent = true;
  NextLine();
}

void TPrinterObject::WriteLinesAsImage(const TStrArray& ALines, int32_t AAlignment) {
  for (const std::string& line : ALines) WriteLineAsImage(line, AAlignment);
}

TStrArray TPrinterObject::WrappedLines(const std::string& AText) const {
  // Wrapped at the current PositionXDots, so the lines match WriteWrapped only for the same
  // position.
  TStrArray lines;
  SplitLines(lines, AText);
  TStrArray out;
  for (const std::string& line : lines) AppendWrapped(out, line);
  return out;
}

void TPrinterObject::AppendWrapped(TStrArray& AOut, const std::string& ALine) const {
  // Room from the current X to the right edge: paper 4960, right edge 248 and X 248 leave 4464.
  const int32_t available = Width() - RightEdge() - PositionXDots;
  if (TextWidth(ALine) <= available) {
    AOut.push_back(ALine);
    return;
  }
  TStrArray words;
  // Words split at single blanks; each carries one trailing blank, trimmed on output. A word wider
  // than the room gets a line of its own and is not cut.
  SplitText(words, " ", ALine);
  std::string current;
  for (const std::string& word : words) {
    if (TextWidth(current + word) > available) {
      if (!current.empty()) AOut.push_back(Trim(current));
      current = word + " ";
    } else {
      current += word + " ";
    }
  }
  if (!current.empty()) AOut.push_back(Trim(current));
}

void TPrinterObject::WriteWrapped(const std::string& AText, int32_t AAlignment,
                                  double ALineGapFactor, bool AAdvancePosition, bool AAsImage) {
  const int32_t startY = PositionYDots;
  // Taken once, before any line moves the position: a factor of 1.5 on 120 dots adds 180 dots
  // between source lines, and none after the last.
  const int32_t lineHeight = TextHeight();
  TStrArray lines;
  SplitLines(lines, AText);
  for (size_t i = 0; i < lines.size(); ++i) {
    TStrArray drawn;
    AppendWrapped(drawn, lines[i]);
    for (const std::string& line : drawn) {
      if (AAsImage)
        WriteLineAsImage(line, AAlignment);
      else
        WriteLine(line, AAlignment);
    }
    if (i + 1 < lines.size() && ALineGapFactor > 0)
      PositionYDots += static_cast<int32_t>(lineHeight * ALineGapFactor);
  }
  // Restores startY even when the text has moved onto a new page.
  if (!AAdvancePosition) PositionYDots = startY;
}
