// A line of text as the filled outlines of its glyphs, shaped and drawn from
// the font file alone (FreeType and HarfBuzz): the path and the metrics Qt's
// QPainterPath::addText and QFontMetrics give for the family that selects that
// file, without a Qt font engine, whose fontconfig match under Qt's font lock
// costs milliseconds a family. Lines Qt would lay out in ways of its own
// (other scripts, glyphs borrowed from other fonts, bitmap fonts) get none.
#pragma once

#include <QPainterPath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct TLineOutline {
  QPainterPath Path;   // origin on the baseline at the line's left end
  int32_t Ascent = 0;  // whole pixels, as QFontMetrics::ascent
  int32_t Height = 0;  // as QFontMetrics::height
  int32_t Width = 0;   // the pen's advance; QFontMetrics may measure a few pixels apart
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
// marks, digits and punctuation.
std::optional<TLineOutline> OutlineLineFromFile(const std::string& AFile, int32_t APixelSize,
                                                const std::string& AText, TAdvanceMode AMode = {});

// The mode under which a probe line from AFile has the shapes, to 1/64 pixel,
// of Qt's QPainterPath::addText and the ascent and height of QFontMetrics for
// the family AFamily at APixelSize; nothing when no mode does. Loads one Qt
// font engine: GUI thread.
std::optional<TAdvanceMode> FindQtAdvanceMode(const std::string& AFamily, const std::string& AFile,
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
  // families probed give no mode that agrees with Qt (see FindQtAdvanceMode).
  TLineOutliner(std::vector<TJob> AJobs, int32_t APixelSize);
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
  std::vector<std::optional<TLineOutline>> FResults;
  std::vector<char> FDone;
  size_t FNext = 0;   // the next job a worker starts
  size_t FTaken = 0;  // jobs before this one are taken
  bool FStop = false;
  std::mutex FLock;
  std::condition_variable FChanged;
  std::vector<std::thread> FWorkers;
};
