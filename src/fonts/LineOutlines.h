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
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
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
  bool operator==(const TGlyphCoverage&) const = default;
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

// The modes under which a probe line from AFile has, to 1/64 pixel, the
// contour bounds of Qt's QPainterPath::addText and the ascent and height of
// QFontMetrics for the family AFamily at APixelSize, in the order they are
// tried; none when no mode does. Only each contour's bounds are compared:
// points inside a contour may lie apart from Qt's, as some TrueType glyphs'
// do by a few device pixels at printer resolutions. A font can agree under
// several, such as a monospaced one whose advances are whole pixels anyway.
// Loads one Qt font engine: GUI thread.
std::vector<TAdvanceMode> QtAdvanceModes(const std::string& AFamily, const std::string& AFile,
                                         int32_t APixelSize);
// The first of them.
std::optional<TAdvanceMode> FindQtAdvanceMode(const std::string& AFamily, const std::string& AFile,
                                              int32_t APixelSize);

// The modes under which the probe line from AFile comes out on a picture
// pixel for pixel as QPainter::drawText draws the family AFamily at
// APixelSize, with the width and height QFontMetrics gives, in the order they
// are tried; none for sizes beyond Qt's glyph cache, whose text Qt fills as
// outlines. Loads one Qt font engine: GUI thread.
std::vector<std::pair<TAdvanceMode, TRasterMode>> QtPictureModes(const std::string& AFamily,
                                                                 const std::string& AFile,
                                                                 int32_t APixelSize);
// The first of them.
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
  // Made on the thread that takes the lines, the GUI thread: Take probes Qt
  // there. Each kind of font (FreeType's format: TrueType with hinting
  // programs or without, CFF, CFF2, Type 1, ..., and apart the fonts kerned by
  // a kern table alone; and apart again by the antialiasing, hint style and
  // autohinting fontconfig's rules give the line's face at APixelSize) is
  // drawn in the modes its probed files all agree with Qt under
  // (QtAdvanceModes, and QtPictureModes for lines drawn on pictures,
  // APictures): files are probed, in the order of the lines, until two agree.
  // A line is then drawn in the kind's way where one mode is left, or where
  // every mode left draws it alike; elsewhere its file is probed too. A probe
  // whose line the file cannot outline tells nothing, and such a file's lines
  // go to Qt where the modes left draw them otherwise. Once a probe agrees
  // under none of the kind's modes, Qt does not draw the kind in one way: its
  // files not probed get no outline, and neither does a file that disagreed;
  // Qt draws them.
  TLineOutliner(std::vector<TJob> AJobs, int32_t APixelSize, bool APictures = false);
  ~TLineOutliner();
  TLineOutliner(const TLineOutliner&) = delete;
  TLineOutliner& operator=(const TLineOutliner&) = delete;

  // Waits for line AIndex; each index is taken once, in rising order. GUI
  // thread: the probes the workers ask for are made here meanwhile.
  std::optional<TLineOutline> Take(size_t AIndex);

 private:
  using TModes = std::pair<TAdvanceMode, std::optional<TRasterMode>>;
  // What the probes have found for one kind of font.
  struct TKind {
    std::vector<TModes> Candidates;  // every agreeing probe agrees under these
    // File -> the modes it agrees under; none where its probe could not tell.
    std::map<std::string, std::optional<std::vector<TModes>>> Probed;
    size_t Agreeing = 0;  // probes that agreed under the candidates
    bool Mixed = false;   // a probe agreed under none of them: no more probes
  };
  // A line's outline under one set of modes; never throws.
  using TOutlineIn = std::function<std::optional<TLineOutline>(const TModes&)>;
  using TMadeOutlines = std::vector<std::pair<TModes, std::optional<TLineOutline>>>;
  class TRenderingRules;
  void Work();
  // The outline of line AIndex, of its font's kind AKind (null: no line from
  // a file), its modes settled in the order of the lines.
  std::optional<TLineOutline> OutlineInTurn(size_t AIndex, const std::string* AKind,
                                            const TOutlineIn& AOutline);
  // Has the taking thread probe the file of line AIndex, whose turn it is;
  // false when the outliner stops meanwhile.
  bool ProbeInTurn(std::unique_lock<std::mutex>& ALock, size_t AIndex, const std::string& AKind);
  // The modes Qt may draw AFile's lines in, as far as AKind's probes show;
  // none when they do not show it.
  static std::vector<TModes> ModesToDraw(const TKind& AKind, const std::string& AFile);
  // Outlines under the modes left to AKind, made before the line's turn so
  // that the workers make them side by side.
  void MakeAhead(const std::string& AKind, const TOutlineIn& AOutline, TMadeOutlines& AMade);
  // The line under every one of AModes, where they all draw it alike (in
  // AMade, or made there); otherwise none, and ADiffer tells whether they
  // draw it otherwise or cannot draw it at all.
  static std::optional<TLineOutline> AlikeUnderEach(const std::vector<TModes>& AModes,
                                                    const TOutlineIn& AOutline,
                                                    TMadeOutlines& AMade, bool& ADiffer) noexcept;
  // The modes the file of line AIndex agrees with Qt under; none when the
  // probe line cannot be outlined from it.
  std::optional<std::vector<TModes>> Probe(size_t AIndex) const;
  // Takes in the modes a probe of AFile found.
  static void Settle(TKind& AKind, const std::string& AFile,
                     std::optional<std::vector<TModes>> AModes);

  const std::vector<TJob> FJobs;
  const int32_t FPixelSize;
  const bool FPictures;
  const std::unique_ptr<const TRenderingRules> FRules;
  std::map<std::string, TKind> FKinds;
  std::optional<std::pair<size_t, std::string>> FProbe;  // job and kind, for the taking thread
  std::vector<std::optional<TLineOutline>> FResults;
  std::vector<char> FDone;
  size_t FNext = 0;   // the next job a worker starts
  size_t FTurn = 0;   // the next job whose modes are settled
  size_t FTaken = 0;  // jobs before this one are taken
  bool FStop = false;
  std::mutex FLock;
  std::condition_variable FChanged;
  std::vector<std::thread> FWorkers;
};
