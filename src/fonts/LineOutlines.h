// A line of text as the filled outlines of its glyphs, shaped and drawn from
// the font file alone (FreeType and HarfBuzz): the path and the metrics Qt's
// QPainterPath::addText and QFontMetrics give for the family that selects that
// file, without a Qt font engine, whose fontconfig match under Qt's font lock
// costs milliseconds a family; or, for pictures, the glyph pictures Qt's
// QPainter::drawText puts on a QImage. Lines Qt would lay out in ways of its
// own (other scripts, glyphs borrowed from other fonts, bitmap fonts) get none.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRgb>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A glyph as Qt's raster engine draws it from its glyph cache: coverage from
// 0 to 255, row by row, of a box whose top left lies at (Left, Top) from the
// line's origin.
struct TGlyphCoverage {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> Alpha;
};

// How Qt's raster engine draws a line on a picture from its glyph cache: glyph
// pictures hinted as fontconfig says, placed on quarter pixels or whole ones.
struct TRasterMode {
  enum class THinting { None, Light, Full };
  THinting Hinting = THinting::None;
  bool QuarterPixels = false;
  bool operator==(const TRasterMode&) const = default;
};

struct TLineOutline {
  QPainterPath Path;   // origin on the baseline at the line's left end; none with glyph pictures
  int32_t Ascent = 0;  // whole pixels, as QFontMetrics::ascent
  int32_t Height = 0;  // as QFontMetrics::height
  int32_t Width = 0;   // the pen's advance; QFontMetrics may measure a few pixels apart
  std::vector<TGlyphCoverage> Glyphs;  // the glyph pictures, in drawing order
};

// The first contour whose bounds differ by more than ATolerance between two
// paths (the shorter one's count when one path has more); -1 when they agree.
// Qt and FreeType may start a contour at different points of it.
int32_t FirstContourDifference(const QPainterPath& A, const QPainterPath& B, double ATolerance);

// The pixel size a QFont of APoints points takes on a device of ADpi.
int32_t PixelSizeForPoints(int32_t APoints, int32_t ADpi);

// How Qt moves from glyph to glyph, which depends on the hinting fontconfig
// sets: by hinted or unhinted advances, each rounded to whole pixels or not.
struct TAdvanceMode {
  bool Hinted = false;
  bool Rounded = false;
  bool operator==(const TAdvanceMode&) const = default;
};

// AText (UTF-8, one line) in face 0 of AFile at APixelSize, the glyphs placed
// by AMode. Safe on any thread. Nothing when the file is not a scalable font,
// lacks a glyph of the text, or the text holds anything but Latin letters,
// marks, digits and punctuation. With ARaster, the line as a picture shows
// it: glyph pictures in place of the path, and nothing for a font Qt may draw
// otherwise (bitmaps or colours of its own, no hinting programs).
std::optional<TLineOutline> OutlineLineFromFile(const std::string& AFile, int32_t APixelSize,
                                                const std::string& AText, TAdvanceMode AMode = {},
                                                const std::optional<TRasterMode>& ARaster = {});

// Draws a line made with a raster mode on APicture (32 bits a pixel) as
// QPainter::drawText draws it there: origin at (AX, ABaseline), in AColor.
// Safe on any thread.
void DrawLineOnPicture(QImage& APicture, int32_t AX, int32_t ABaseline, const TLineOutline& ALine,
                       QRgb AColor);

// The mode under which a probe line from AFile has the shapes, to 1/64 pixel,
// of Qt's QPainterPath::addText and the ascent and height of QFontMetrics for
// the family AFamily at APixelSize; nothing when no mode does. Loads one Qt
// font engine: GUI thread.
std::optional<TAdvanceMode> FindQtAdvanceMode(const std::string& AFamily, const std::string& AFile,
                                              int32_t APixelSize);

// The modes under which the probe line from AFile comes out on a picture
// pixel for pixel as QPainter::drawText draws the family AFamily at
// APixelSize, with the width and height QFontMetrics gives; nothing when no
// modes do, and for sizes beyond Qt's glyph cache, whose text Qt fills as
// outlines. Loads one Qt font engine: GUI thread.
std::optional<std::pair<TAdvanceMode, TRasterMode>> FindQtPictureModes(const std::string& AFamily,
                                                                       const std::string& AFile,
                                                                       int32_t APixelSize);

// Outlines of many lines, made on worker threads ahead of the one thread that
// takes them, in order. Destroying it stops the workers.
class TLineOutliner {
 public:
  struct TJob {
    std::string Family;  // the QFont family that selects File
    std::string File;    // empty: no outline for this line
    std::string Text;
  };
  // Made on the GUI thread. None of the lines gets an outline when the first
  // families probed give no mode that agrees with Qt (see FindQtAdvanceMode,
  // and FindQtPictureModes for lines drawn on pictures, APictures).
  TLineOutliner(std::vector<TJob> AJobs, int32_t APixelSize, bool APictures = false);
  ~TLineOutliner();
  TLineOutliner(const TLineOutliner&) = delete;
  TLineOutliner& operator=(const TLineOutliner&) = delete;

  // Waits for line AIndex; each index is taken once, in rising order.
  std::optional<TLineOutline> Take(size_t AIndex);

 private:
  void Work();

  const std::vector<TJob> FJobs;
  const int32_t FPixelSize;
  TAdvanceMode FMode;
  std::optional<TRasterMode> FRaster;
  std::vector<std::optional<TLineOutline>> FResults;
  std::vector<char> FDone;
  size_t FNext = 0;   // the next job a worker starts
  size_t FTaken = 0;  // jobs before this one are taken
  bool FStop = false;
  std::mutex FLock;
  std::condition_variable FChanged;
  std::vector<std::thread> FWorkers;
};
