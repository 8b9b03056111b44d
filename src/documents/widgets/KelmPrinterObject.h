// Writes lines of text onto the pages of a print job: a print position in
// printer dots, margins in dots and centimetres, left, right or centred
// lines, page breaks on demand or automatic, word wrapping at blanks, and
// lines drawn as shapes of their own (filled outlines, or pictures for
// bitmap fonts) so that a font the printer lacks keeps its shapes. It draws
// on the QPrinter it is given, the one the print dialog set up.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QMargins>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "foundation/ColorTextUtils.h"
#include "foundation/KelmBasic.h"

class QPrinter;

// A printer that cannot be used or a job step that fails.
class EPrinterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TPrinterObject {
 public:
  // With APrinterName, that printer is selected; a name the system does not
  // list raises EPrinterError. The printer is switched to full-page painting:
  // margins count from the paper's edge. Margins: 7 % of the height at top
  // and bottom, 5 % of the width at the sides.
  TPrinterObject(QPrinter& APrinter, const std::string& ATitle,
                 const std::string& APrinterName = {});
  ~TPrinterObject();
  TPrinterObject(const TPrinterObject&) = delete;
  TPrinterObject& operator=(const TPrinterObject&) = delete;

  bool AutoPageBreak = false;
  int32_t LineSpacing = 0;  // dots below every line
  int32_t PositionXDots = 0;
  int32_t PositionYDots = 0;

  void SelectPrinter(const std::string& AName);
  // Each raises EPrinterError when the printer refuses.
  void BeginDoc();
  void EndDoc();
  void NewPage();
  void ResetPosition();

  const std::string& FontName() const { return FFontName; }
  void SetFontName(const std::string& AValue);
  int32_t FontSize() const { return FFontSize; }
  void SetFontSize(int32_t AValue);
  TColor FontColor() const { return FFontColor; }
  void SetFontColor(TColor AValue);
  void SetBold();
  void SetItalic();
  void SetNormal();

  float MarginTopCM() const { return FMarginTopCM; }
  float MarginBottomCM() const { return FMarginBottomCM; }
  float MarginLeftCM() const { return FMarginLeftCM; }
  float MarginRightCM() const { return FMarginRightCM; }
  void SetMarginTopCM(float AValue) { SetMarginCM(FMarginTopCM, FMarginTopDots, AValue, true); }
  void SetMarginBottomCM(float AValue) {
    SetMarginCM(FMarginBottomCM, FMarginBottomDots, AValue, true);
  }
  void SetMarginLeftCM(float AValue) { SetMarginCM(FMarginLeftCM, FMarginLeftDots, AValue, false); }
  void SetMarginRightCM(float AValue) {
    SetMarginCM(FMarginRightCM, FMarginRightDots, AValue, false);
  }
  int32_t MarginTopDots() const { return FMarginTopDots; }
  int32_t MarginBottomDots() const { return FMarginBottomDots; }
  int32_t MarginLeftDots() const { return FMarginLeftDots; }
  int32_t MarginRightDots() const { return FMarginRightDots; }
  void SetMarginTopDots(int32_t AValue) {
    SetMarginDots(FMarginTopCM, FMarginTopDots, AValue, true);
  }
  void SetMarginBottomDots(int32_t AValue) {
    SetMarginDots(FMarginBottomCM, FMarginBottomDots, AValue, true);
  }
  void SetMarginLeftDots(int32_t AValue) {
    SetMarginDots(FMarginLeftCM, FMarginLeftDots, AValue, false);
  }
  void SetMarginRightDots(int32_t AValue) {
    SetMarginDots(FMarginRightCM, FMarginRightDots, AValue, false);
  }

  // The paper in dots, and the resolution.
  int32_t Width() const;
  int32_t Height() const;
  int32_t XDPI() const;
  int32_t YDPI() const;
  // Measured on the printer in the current font.
  int32_t TextHeight() const;
  int32_t TextWidth(const std::string& AText) const;

  int32_t CmToDotsX(float ACm) const;
  int32_t CmToDotsY(float ACm) const;
  float DotsToCmX(int32_t ADots) const;
  float DotsToCmY(int32_t ADots) const;

  void MoveDownCM(float ACm);
  // A new page when the next line would reach the bottom margin.
  void CheckPageBreak() { CheckPageBreakFor(TextHeight()); }
  // A new page when a block of AHeight dots would reach the bottom margin,
  // unless nothing has been written on this page yet: a block too high for
  // any page then starts here instead of leaving an empty sheet.
  void CheckPageBreakFor(int32_t AHeight);
  // Whether a block of AHeight dots fits between the margins of an empty page.
  bool FitsOnPage(int32_t AHeight) const;
  void NextLine();

  // Alignment: 0 left, 1 right, 2 centred within the margins.
  void WriteLine(const std::string& AText, int32_t AAlignment);
  void WriteLines(const TStrArray& ALines, int32_t AAlignment);
  // The line's shapes are fixed here, so the printer never gets the font:
  // the glyphs' outlines are filled as paths, or, for a font without
  // outlines, the line is drawn on a picture at the printer's resolution, cut
  // to the printable width, and the picture onto the page.
  void WriteLineAsImage(const std::string& AText, int32_t AAlignment);
  // Whether the current font has outlines to fill.
  bool HasOutlines() const;
  // A line whose outlines were made elsewhere, placed, paged, filled in the
  // font colour and followed by the next line as WriteLineAsImage does with a
  // line of those metrics. APath has its origin on the baseline at the line's
  // left end; AAscent lies above the baseline, AHeight is the line's height.
  void WritePathLine(const QPainterPath& APath, int32_t AWidth, int32_t AAscent, int32_t AHeight,
                     int32_t AAlignment);
  void WriteLinesAsImage(const TStrArray& ALines, int32_t AAlignment);
  void WriteWrapped(const std::string& AText, int32_t AAlignment, double ALineGapFactor,
                    bool AAdvancePosition, bool AAsImage);
  // The lines WriteWrapped draws for AText in the current font, in order.
  TStrArray WrappedLines(const std::string& AText) const;

  // The painter of the running job, for tests that look at it.
  bool Printing() const { return FPainter.isActive(); }

 private:
  // Stores a changed margin and converts it into the other unit.
  void SetMarginCM(float& ACm, int32_t& ADots, float AValue, bool AVertical);
  void SetMarginDots(float& ACm, int32_t& ADots, int32_t AValue, bool AVertical);
  // The margins in use: the set ones, widened to the printer's unprintable
  // border where that is wider.
  int32_t LeftEdge() const { return std::max(FMarginLeftDots, FBorder.left()); }
  int32_t TopEdge() const { return std::max(FMarginTopDots, FBorder.top()); }
  int32_t RightEdge() const { return std::max(FMarginRightDots, FBorder.right()); }
  int32_t BottomEdge() const { return std::max(FMarginBottomDots, FBorder.bottom()); }
  QFontMetrics Metrics() const;
  void ApplyFont();
  // Splits a text with line feeds and writes each line; False for one line.
  bool WroteSplit(const std::string& AText, int32_t AAlignment, bool AAsImage);
  // One source line broken at blanks to the width left of the right margin.
  void AppendWrapped(TStrArray& AOut, const std::string& ALine) const;

  QPrinter& FPrinter;
  QPainter FPainter;
  QFont FFont;
  std::string FFontName;
  int32_t FFontSize = 20;
  TColor FFontColor = 0;
  bool FPageHasContent = false;
  float FMarginTopCM = 0, FMarginBottomCM = 0, FMarginLeftCM = 0, FMarginRightCM = 0;
  int32_t FMarginTopDots = 0, FMarginBottomDots = 0, FMarginLeftDots = 0, FMarginRightDots = 0;
  QMargins FBorder;  // the printer's unprintable border, in dots
};
