#include "fonts/LineOutlines.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QRawFont>
#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "fonts/FontFileIndex.h"
#include "fonts/FontTestEnv.h"
#include "fonts/FreeTypeFaces.h"

namespace {

// A picture standing in for a device of ADpi.
QImage Device(int ADpi) {
  QImage img(1, 1, QImage::Format_RGB32);
  img.setDotsPerMeterX(static_cast<int>(std::lround(ADpi / 0.0254)));
  img.setDotsPerMeterY(static_cast<int>(std::lround(ADpi / 0.0254)));
  return img;
}

// The same contours, their bounds at most ATolerance pixels apart.
::testing::AssertionResult SameShapes(const QPainterPath& A, const QPainterPath& B,
                                      double ATolerance) {
  const int32_t at = FirstContourDifference(A, B, ATolerance);
  if (at < 0) return ::testing::AssertionSuccess();
  const QList<QPolygonF> a = A.toSubpathPolygons(), b = B.toSubpathPolygons();
  auto failure = ::testing::AssertionFailure();
  failure << a.size() << " contours against " << b.size() << ", from " << at;
  if (at < a.size() && at < b.size())
    failure << ": left " << a[at].boundingRect().left() << " against "
            << b[at].boundingRect().left();
  return failure;
}

// The largest difference of one colour channel between two pictures of one size.
int LargestChannelDifference(const QImage& A, const QImage& B) {
  if (A.size() != B.size()) return 256;
  int largest = 0;
  for (int y = 0; y < A.height(); ++y)
    for (int x = 0; x < A.width(); ++x) {
      const QRgb a = A.pixel(x, y), b = B.pixel(x, y);
      largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b))});
    }
  return largest;
}

// ALine is the picture QPainter::drawText makes of AText in AFamily at
// APixelSize, black on white, as wide as QFontMetrics measures it.
void ExpectQtsPicture(const TLineOutline& ALine, const std::string& AFamily, int32_t APixelSize,
                      const std::string& AText) {
  QFont font(QString::fromStdString(AFamily));
  font.setPixelSize(APixelSize);
  const QFontMetrics fm(font);
  const QString text = QString::fromStdString(AText);
  EXPECT_EQ(ALine.Ascent, fm.ascent());
  EXPECT_EQ(ALine.Height, fm.height());
  EXPECT_EQ(ALine.Width, fm.horizontalAdvance(text));
  QImage qt(fm.horizontalAdvance(text) + 20, fm.height() + 20, QImage::Format_RGB32);
  qt.fill(Qt::white);
  QImage ours = qt;
  {
    QPainter p(&qt);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(10, 10 + fm.ascent(), text);
  }
  DrawLineOnPicture(ours, 10, 10 + ALine.Ascent, ALine, qRgb(0, 0, 0));
  EXPECT_EQ(LargestChannelDifference(ours, qt), 0);
}

// ALine is the path QPainterPath::addText makes of AText in AFamily at
// APixelSize, with QFontMetrics' ascent and height.
void ExpectQtsPath(const TLineOutline& ALine, const std::string& AFamily, int32_t APixelSize,
                   const std::string& AText) {
  QFont font(QString::fromStdString(AFamily));
  font.setPixelSize(APixelSize);
  const QFontMetrics fm(font);
  EXPECT_EQ(ALine.Ascent, fm.ascent());
  EXPECT_EQ(ALine.Height, fm.height());
  QPainterPath qt;
  qt.addText(0, 0, font, QString::fromStdString(AText));
  EXPECT_TRUE(SameShapes(ALine.Path, qt, 1.0 / 64 + 1e-6));
}

// Takes every line of AJobs from an outliner at APixelSize and expects each
// line it gives to be Qt's, on a picture (APictures) or as a path; the indexes
// of the lines it gave.
std::vector<size_t> ExpectQtsLines(const std::vector<TLineOutliner::TJob>& AJobs,
                                   int32_t APixelSize, bool APictures) {
  TLineOutliner outliner(AJobs, APixelSize, APictures);
  std::vector<size_t> outlined;
  for (size_t i = 0; i < AJobs.size(); ++i) {
    SCOPED_TRACE(AJobs[i].Family + " from " + AJobs[i].File);
    const std::optional<TLineOutline> line = outliner.Take(i);
    if (!line) continue;
    outlined.push_back(i);
    if (APictures)
      ExpectQtsPicture(*line, AJobs[i].Family, APixelSize, AJobs[i].Text);
    else
      ExpectQtsPath(*line, AJobs[i].Family, APixelSize, AJobs[i].Text);
  }
  return outlined;
}

std::map<std::string, std::string> InstalledFiles() {
  EnsureFontTestApp<QGuiApplication>();
  return ResolveFontFamilies(ListInstalledFontFaces());
}

}  // namespace

TEST(PixelSizeForPoints, IsThePixelSizeAQFontTakes) {
  EnsureFontTestApp<QGuiApplication>();
  const int cases[][2] = {{16, 1200}, {12, 600}, {50, 96}, {1, 72}, {7, 300}, {9, 150}, {13, 100}};
  for (const auto& [points, dpi] : cases) {
    const QImage device = Device(dpi);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(points);
    EXPECT_EQ(PixelSizeForPoints(points, dpi), QFontInfo(QFont(font, &device)).pixelSize())
        << points << " pt at " << dpi << " dpi";
  }
}

TEST(OutlineLineFromFile, EqualsQtsShapesAndHeightsOnEveryInstalledTestFont) {
  const std::map<std::string, std::string> files = InstalledFiles();
  // Kerning pairs, ligature candidates, accents and marks, punctuation.
  const char* texts[] = {"Example Text", "AVATAR Wa To Ty, fi ffl", "\xC3\x87" "a d\xC3\xA9j\xC3\xA0 vu"
                         " \xE2\x80\x94 1,5 \xE2\x82\xAC", "e\xCC\x81 n\xCC\x83", ""};
  const int sizes[][2] = {{16, 1200}, {30, 600}};
  int32_t compared = 0;
  for (const QString& family : QFontDatabase::families()) {
    const auto it = files.find(family.toStdString());
    if (it == files.end()) continue;  // Qt's own aliases
    for (const auto& [points, dpi] : sizes) {
      const int32_t pixels = PixelSizeForPoints(points, dpi);
      // Qt's own advances here, found on a line of probes.
      const std::optional<TAdvanceMode> mode =
          FindQtAdvanceMode(family.toStdString(), it->second, pixels);
      ASSERT_TRUE(mode.has_value()) << it->second;
      const QImage device = Device(dpi);
      QFont font(family);
      font.setPointSize(points);
      const QFont onDevice(font, &device);
      const QFontMetrics fm(onDevice);
      for (const char* text : texts) {
        SCOPED_TRACE(it->second + ", " + std::to_string(points) + " pt at " +
                     std::to_string(dpi) + " dpi: " + text);
        const std::optional<TLineOutline> line =
            OutlineLineFromFile(it->second, pixels, text, *mode);
        ASSERT_TRUE(line.has_value());
        QPainterPath qt;
        qt.addText(0, 0, onDevice, QString::fromUtf8(text));
        EXPECT_TRUE(SameShapes(line->Path, qt, 1.0 / 64 + 1e-6));
        EXPECT_EQ(line->Ascent, fm.ascent());
        EXPECT_EQ(line->Height, fm.height());
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, 9 * 2 * 5);
}

// Pictures of lines as the image export makes them, at sizes from Qt's glyph
// cache; text larger than that, which Qt fills as outlines, is left to Qt.
TEST(OutlineLineFromFile, PicturesEqualQtsDrawTextOnEveryInstalledTestFont) {
  const std::map<std::string, std::string> files = InstalledFiles();
  const char* texts[] = {"Example Text", "AVATAR Wa To Ty, fi ffl",
                         "\xC3\x87"
                         "a d\xC3\xA9j\xC3\xA0 vu"
                         " \xE2\x80\x94 1,5 \xE2\x82\xAC",
                         "e\xCC\x81 n\xCC\x83"};
  // Black on white, the colours the export starts with, and a colour on a colour.
  const std::pair<QRgb, QRgb> colours[] = {{qRgb(0, 0, 0), qRgb(255, 255, 255)},
                                           {qRgb(30, 90, 160), qRgb(250, 240, 200)}};
  const QImage device = Device(96);
  int32_t compared = 0;
  for (const QString& family : QFontDatabase::families()) {
    const auto it = files.find(family.toStdString());
    if (it == files.end()) continue;  // Qt's own aliases
    for (const int points : {9, 16, 60}) {
      const int32_t pixels = PixelSizeForPoints(points, 96);
      const auto modes = FindQtPictureModes(family.toStdString(), it->second, pixels);
      if (family == "DejaVu Math TeX Gyre" || pixels > 64) {
        // No hinting programs, or beyond the cache: left to Qt.
        EXPECT_FALSE(modes.has_value());
        if (pixels <= 64)
          EXPECT_FALSE(OutlineLineFromFile(it->second, pixels, "Text", {}, TRasterMode{}));
        continue;
      }
      ASSERT_TRUE(modes.has_value()) << it->second << " at " << pixels << " px";
      QFont font(family);
      font.setPointSize(points);
      const QFontMetrics fm(font, &device);
      for (const char* text : texts) {
        SCOPED_TRACE(it->second + ", " + std::to_string(pixels) + " px: " + text);
        const std::optional<TLineOutline> line =
            OutlineLineFromFile(it->second, pixels, text, modes->first, modes->second);
        ASSERT_TRUE(line.has_value());
        EXPECT_EQ(line->Ascent, fm.ascent());
        EXPECT_EQ(line->Height, fm.height());
        EXPECT_EQ(line->Width, fm.horizontalAdvance(QString::fromUtf8(text)));
        for (const auto& [pen, background] : colours) {
          // The line reaches past the picture's left edge.
          QImage qt(line->Width + 40, line->Height + 20, QImage::Format_RGB32);
          qt.setDotsPerMeterX(device.dotsPerMeterX());
          qt.setDotsPerMeterY(device.dotsPerMeterY());
          qt.fill(background);
          QImage ours = qt;
          {
            QPainter p(&qt);
            p.setFont(font);
            p.setPen(QColor::fromRgb(pen));
            p.drawText(-3, 10 + fm.ascent(), QString::fromUtf8(text));
          }
          DrawLineOnPicture(ours, -3, 10 + line->Ascent, *line, pen);
          EXPECT_EQ(LargestChannelDifference(ours, qt), 0) << std::hex << pen;
        }
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, 8 * 2 * 4);
}

namespace {

// The font files in AFolder, in the order of their names; none when it is missing.
std::vector<std::string> FontFilesIn(const std::string& AFolder) {
  std::vector<std::string> files;
  if (!std::filesystem::is_directory(AFolder)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(AFolder))
    if (entry.path().extension() == ".ttf" || entry.path().extension() == ".otf")
      files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

// Line heights as Qt's engine takes them from the hhea and OS/2 tables, on a
// printed page and on a picture: every file of the test set; as application
// fonts, the desktop's fonts whose OS/2 tables decide (the URW OpenType set,
// Carlito, Caladea, Cantarell) where they are installed, and Liberation Sans
// with its OS/2 values patched. 21 px is 16 pt on a 96-dpi picture; 83 and
// 267 px are 5 and 16 pt on a 1200-dpi printer.
TEST(OutlineLineFromFile, AscentAndHeightAreQtsOnEveryFontFile) {
  EnsureFontTestApp<QGuiApplication>();
  std::vector<std::string> files = FontFilesIn("/usr/share/fonts/truetype/dejavu");
  for (const std::string& file : FontFilesIn("/usr/share/fonts/truetype/liberation2"))
    files.push_back(file);
  ASSERT_GE(files.size(), 30u);
  std::vector<std::string> added;
  for (const char* folder :
       {"/usr/share/fonts/opentype/urw-base35", "/usr/share/fonts/truetype/crosextra",
        "/usr/share/fonts/opentype/cantarell"})
    for (const std::string& file : FontFilesIn(folder)) added.push_back(file);
  TTempFolder folder;
  const std::vector<TLineMetricsFont> patched = MakeLineMetricsFonts(folder.Path());
  ASSERT_EQ(patched.size(), 4u) << "python3-fonttools";
  for (const TLineMetricsFont& font : patched) added.push_back(font.File);
  const TScopedApplicationFonts fonts(added);
  ASSERT_EQ(fonts.Families.size(), added.size());
  files.insert(files.end(), added.begin(), added.end());

  int32_t pictures = 0, families = 0;
  for (const std::string& file : files) {
    for (const int32_t pixels : {21, 83, 267}) {
      const QRawFont raw(QString::fromStdString(file), pixels);
      ASSERT_TRUE(raw.isValid()) << file;
      const int32_t ascent = qRound(raw.ascent());
      const int32_t height = ascent + qRound(raw.descent());
      // The family's metrics too, where the family selects this file.
      const TFacePtr face = OpenSizedFace(file, pixels);
      ASSERT_TRUE(face) << file;
      QFont font(QString::fromUtf8(face->family_name));
      font.setPixelSize(pixels);
      const QFontInfo info(font);
      const bool selected = info.family() == QString::fromUtf8(face->family_name) &&
                            info.styleName() == QString::fromUtf8(face->style_name);
      families += selected;
      const QFontMetrics fm(font);
      for (const bool picture : {false, true}) {
        SCOPED_TRACE(file + " at " + std::to_string(pixels) + " px" +
                     (picture ? " on a picture" : " printed"));
        const std::optional<TRasterMode> raster =
            picture ? std::optional<TRasterMode>(TRasterMode{}) : std::nullopt;
        const std::optional<TLineOutline> line = OutlineLineFromFile(file, pixels, "", {}, raster);
        if (picture && !line) continue;  // drawn by Qt
        ASSERT_TRUE(line.has_value());
        pictures += picture;
        EXPECT_EQ(line->Ascent, ascent);
        EXPECT_EQ(line->Height, height);
        if (selected) {
          EXPECT_EQ(line->Ascent, fm.ascent());
          EXPECT_EQ(line->Height, fm.height());
        }
      }
    }
  }
  EXPECT_GE(pictures, 3 * 30);
  EXPECT_GE(families, 3 * 9);
}

TEST(OutlineLineFromFile, RefusesWhatQtWouldLayOutOtherwise) {
  const std::map<std::string, std::string> files = InstalledFiles();
  const std::string sans = files.at("DejaVu Sans");
  EXPECT_TRUE(OutlineLineFromFile(sans, 100, "Sample").has_value());
  // Other scripts, right-to-left text, line and control characters, and a
  // soft hyphen that Qt shows only at a line's end.
  for (const char* text : {"\xD0\x9F\xD1\x80\xD0\xB8", "\xD7\xA9\xD7\x9C", "a\nb", "a\rb",
                           "a\tb", "soft\xC2\xADhyphen", "\xE2\x80\x8F" "a"})
    EXPECT_FALSE(OutlineLineFromFile(sans, 100, text).has_value()) << text;
  // A glyph the font lacks: Qt would take it from another font.
  EXPECT_FALSE(OutlineLineFromFile(files.at("Liberation Mono"), 100, "\xE1\xBA\x9E\xE1\xBB\xBA")
                   .has_value());
  EXPECT_FALSE(OutlineLineFromFile(sans, 0, "Sample").has_value());
  EXPECT_FALSE(OutlineLineFromFile(sans, 1 << 20, "Sample").has_value());
  EXPECT_FALSE(OutlineLineFromFile(QUENDEL_TEST_DATA "/fonts/fonts.conf", 100, "x").has_value());
  EXPECT_FALSE(OutlineLineFromFile("/no/such/font.ttf", 100, "x").has_value());
}

// A font file cut short anywhere, the read-ahead blocks reaching past its end:
// at most a line from what is there, never a read beyond it.
TEST(OutlineLineFromFile, AFontFileCutShortGivesNoLineOrAWholeOne) {
  const std::map<std::string, std::string> files = InstalledFiles();
  const std::string whole = ReadBytes(files.at("DejaVu Sans"));
  const std::optional<TLineOutline> expected =
      OutlineLineFromFile(files.at("DejaVu Sans"), 21, "Text");
  ASSERT_TRUE(expected.has_value());
  TTempFolder folder;
  const std::string cut = folder / "cut.ttf";
  for (const size_t size : {size_t{0}, size_t{12}, size_t{300}, size_t{4097}, size_t{70000},
                            whole.size() / 2, whole.size() - 1}) {
    SCOPED_TRACE(size);
    WriteBytes(cut, whole.substr(0, size));
    for (const bool picture : {false, true}) {
      const std::optional<TRasterMode> raster =
          picture ? std::optional<TRasterMode>(TRasterMode{}) : std::nullopt;
      const std::optional<TLineOutline> line = OutlineLineFromFile(cut, 21, "Text", {}, raster);
      if (line && !picture) EXPECT_EQ(line->Path, expected->Path);
    }
  }
}

TEST(TLineOutliner, GivesEachLineItsOutlineInOrderAndNoneWithoutAFile) {
  const std::map<std::string, std::string> files = InstalledFiles();
  std::vector<TLineOutliner::TJob> jobs;
  std::map<std::string, TAdvanceMode> modes;
  for (const char* family : {"Liberation Sans", "DejaVu Serif"}) {
    const std::optional<TAdvanceMode> m = FindQtAdvanceMode(family, files.at(family), 50);
    ASSERT_TRUE(m.has_value()) << family;
    modes[files.at(family)] = *m;
  }
  // One mode for all: the hinting is fontconfig's, not the font's.
  EXPECT_EQ(modes.begin()->second, modes.rbegin()->second);
  for (int i = 0; i < 300; ++i) {
    const std::string text = "Line " + std::to_string(i);
    const std::string family = i % 2 ? "DejaVu Serif" : "Liberation Sans";
    jobs.push_back({family, i % 7 == 3 ? "" : files.at(family), text});
  }
  {
    TLineOutliner outliner(jobs, 50);
    for (size_t i = 0; i < 200; ++i) {
      if (i >= 20 && i < 150) i = 150;  // skipping far past the look-ahead
      SCOPED_TRACE(i);
      const std::optional<TLineOutline> line = outliner.Take(i);
      if (jobs[i].File.empty()) {
        EXPECT_FALSE(line.has_value());
        continue;
      }
      const std::optional<TLineOutline> alone =
          OutlineLineFromFile(jobs[i].File, 50, jobs[i].Text, modes[jobs[i].File]);
      ASSERT_TRUE(line.has_value() && alone.has_value());
      EXPECT_EQ(line->Path, alone->Path);
      EXPECT_EQ(line->Width, alone->Width);
    }
    EXPECT_FALSE(outliner.Take(jobs.size()).has_value());
  }  // left with lines not taken: the workers stop
  TLineOutliner none({}, 50);
  EXPECT_FALSE(none.Take(0).has_value());
}

// Each kind of font takes the modes of probes of its own kind: OpenType-CFF
// fonts beside TrueType ones that agree with Qt get lines only where those
// lines are Qt's, on pictures and as paths alike; the TrueType lines still
// come from their files. A monospaced font first, which agrees under more
// modes than Qt's own, leaves the choice to the fonts after it.
TEST(TLineOutliner, EachKindOfFontIsProbedOnItsOwn) {
  std::map<std::string, std::string> files = InstalledFiles();
  for (const std::string& file : kUrwCffFiles)
    if (!std::filesystem::exists(file)) FAIL() << file << " is missing: run ./test";
  const TScopedApplicationFonts cff(kUrwCffFiles);
  ASSERT_EQ(cff.Families.size(), kUrwCffFiles.size());
  for (size_t k = 0; k < kUrwCffFiles.size(); ++k) files[cff.Families[k]] = kUrwCffFiles[k];
  const std::string families[] = {cff.Families[0], "DejaVu Sans Mono", cff.Families[1],
                                  "DejaVu Sans", "Liberation Serif"};
  std::vector<TLineOutliner::TJob> jobs;
  for (int i = 0; i < 15; ++i) {
    const std::string& family = families[static_cast<size_t>(i) % std::size(families)];
    jobs.push_back({family, files.at(family), "Sample " + family + " AVATAR " + std::to_string(i)});
  }
  for (const bool pictures : {true, false}) {
    SCOPED_TRACE(pictures ? "pictures" : "paths");
    // On a screen's picture, and on a printer's page.
    const int32_t pixels = PixelSizeForPoints(16, pictures ? 96 : 600);
    std::set<std::string> outlined;
    for (const size_t i : ExpectQtsLines(jobs, pixels, pictures)) outlined.insert(jobs[i].Family);
    EXPECT_TRUE(outlined.count("DejaVu Sans") && outlined.count("Liberation Serif"));
  }
}

namespace {

// Fonts whose kind Qt does not draw in one way, made with python3-fonttools in
// AFolder: "Grid" is an OpenType-CFF font of squares on a 16-unit grid of a
// 512-unit em, whose glyphs lie on whole pixels at 32 px, where every way of
// placing and hinting them draws the same picture; "KernOnly" is Liberation
// Sans kerned by its kern table alone (GPOS removed), and "KernUnreached" the
// same with its GPOS kept but its kern feature listed under no script, so that
// shaping takes the kern table too; both renamed. Their paths, in that order;
// a script that fails fails the calling test.
std::vector<std::string> MakeDisagreeingKindFonts(const std::string& AFolder) {
  static const char kScript[] = R"PY(
import logging, sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.ttLib import TTFont
logging.disable(logging.WARNING)
source, folder = sys.stdin.read().split('\n')[:2]

cell, upem = 16, 512
codes = list(range(0x21, 0x7F))
order = ['.notdef', 'space'] + ['c%02X' % c for c in codes]
charstrings, metrics = {}, {}
for glyph in order:
    pen = T2CharStringPen(6 * cell, None)
    if glyph != 'space':
        code = int(glyph[1:], 16) if glyph != '.notdef' else 0x7F
        bits = (code * 2654435761) >> 3
        for row in range(7):
            for col in range(5):
                if bits >> (row * 5 + col) & 1 or (row, col) == (0, code % 5):
                    x, y = (col + 1) * cell, row * cell
                    pen.moveTo((x, y)); pen.lineTo((x + cell, y))
                    pen.lineTo((x + cell, y + cell)); pen.lineTo((x, y + cell))
                    pen.closePath()
    charstrings[glyph] = pen.getCharString()
    metrics[glyph] = (6 * cell, cell)
grid = FontBuilder(upem, isTTF=False)
grid.setupGlyphOrder(order)
grid.setupCharacterMap({0x20: 'space', **{c: 'c%02X' % c for c in codes}})
grid.setupCFF('QuendelGrid', {'FullName': 'Quendel Grid'}, charstrings, {})
grid.setupHorizontalMetrics(metrics)
grid.setupHorizontalHeader(ascent=8 * cell, descent=-2 * cell)
grid.setupNameTable({'familyName': 'Quendel Grid', 'styleName': 'Regular',
                     'uniqueFontIdentifier': 'Quendel Grid', 'fullName': 'Quendel Grid',
                     'psName': 'QuendelGrid'})
grid.setupOS2(sTypoAscender=8 * cell, sTypoDescender=-2 * cell, sTypoLineGap=0,
              usWinAscent=8 * cell, usWinDescent=2 * cell, fsSelection=0x40)
grid.setupPost()
grid.save(folder + '/QuendelGrid.otf')
print(folder + '/QuendelGrid.otf')

for family in ('Quendel Kern Only', 'Quendel Kern Unreached'):
    font = TTFont(source)
    assert 'kern' in font
    if family.endswith('Only'):
        del font['GPOS']
    else:
        gpos = font['GPOS'].table
        kern = {i for i, r in enumerate(gpos.FeatureList.FeatureRecord) if r.FeatureTag == 'kern'}
        assert kern
        for record in gpos.ScriptList.ScriptRecord:
            for system in [record.Script.DefaultLangSys] + [
                    r.LangSys for r in record.Script.LangSysRecord]:
                if system is not None:
                    system.FeatureIndex = [i for i in system.FeatureIndex if i not in kern]
                    system.FeatureCount = len(system.FeatureIndex)
    table = font['name']
    table.names = [r for r in table.names if r.nameID not in (1, 2, 3, 4, 6, 16, 17)]
    for platform in ((3, 1, 0x409), (1, 0, 0)):
        for number, text in ((1, family), (2, 'Regular'), (3, family), (4, family),
                             (6, family.replace(' ', ''))):
            table.setName(text, number, *platform)
    file = folder + '/' + family.replace(' ', '') + '.ttf'
    font.save(file)
    print(file)
)PY";
  return python_judge::Lines(python_judge::RunPython(
      kScript,
      "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf\n" + AFolder + "\n"));
}

// AFile copied to ACount other paths in AFolder: the outliner probes by file.
std::vector<std::string> CopiesOf(const std::string& AFile, const std::string& AFolder,
                                  int ACount) {
  std::vector<std::string> copies;
  for (int k = 0; k < ACount; ++k) {
    const std::filesystem::path copy = std::filesystem::path(AFolder) / ("copy" + std::to_string(k)) /
                                       std::filesystem::path(AFile).filename();
    std::filesystem::create_directories(copy.parent_path());
    std::filesystem::copy_file(AFile, copy);
    copies.push_back(copy.string());
  }
  return copies;
}

}  // namespace

// A kind whose probed files disagree in their ways with Qt is not drawn in the
// way of one of them: a font of whole-pixel squares, which agrees with Qt in
// every way, before copies of an OpenType-CFF font that agrees in none; and,
// under the tests' own full hinting, fonts kerned by their kern table, which
// agree in none, between two TrueType fonts kerned by GPOS, which agree. Every
// line the outliner gives is Qt's picture of it; the others Qt draws. A font
// that cannot outline the probe line (no Latin letters) tells nothing, and the
// fonts after it are still outlined.
TEST(TLineOutliner, AKindItsProbesDisagreeOnLeavesItsFilesToQt) {
  EnsureFontTestApp<QGuiApplication>();
  const std::string c059 = kUrwCffFiles.front();
  const std::string fallback = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
  for (const std::string& file : {c059, fallback})
    if (!std::filesystem::exists(file)) FAIL() << file << " is missing: run ./test";
  TTempFolder folder;
  const std::vector<std::string> made = MakeDisagreeingKindFonts(folder.Path());
  ASSERT_EQ(made.size(), 3u) << "python3-fonttools";
  const std::map<std::string, std::string> installed = InstalledFiles();
  std::set<std::string> installedFiles;
  for (const auto& [family, file] : installed) installedFiles.insert(file);
  struct TRow {
    const char* Name;
    int32_t Pixels;
    std::vector<std::string> Files;
    int32_t LeastOutlined;
  };
  std::vector<std::string> grid = {made[0]};
  for (const std::string& copy : CopiesOf(c059, folder / "c059", 8)) grid.push_back(copy);
  std::vector<std::string> kernOnly = {installed.at("DejaVu Sans Mono")};
  for (const std::string& copy : CopiesOf(made[2], folder / "unreached", 3))
    kernOnly.push_back(copy);
  for (const std::string& copy : CopiesOf(made[1], folder / "kern", 4)) kernOnly.push_back(copy);
  kernOnly.push_back(installed.at("Liberation Sans"));
  const std::vector<std::string> latinAfterFallback = {
      fallback, installed.at("DejaVu Sans"), installed.at("Liberation Serif"),
      installed.at("DejaVu Serif")};
  const TRow rows[] = {{"a pixel-grid font before C059", 32, grid, 1},
                       {"kern-table fonts among GPOS-kerned ones", 21, kernOnly, 2},
                       {"Latin fonts after one without Latin letters", 21, latinAfterFallback, 3}};
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    std::vector<std::string> added;
    for (const std::string& file : row.Files)
      if (!installedFiles.count(file)) added.push_back(file);
    const TScopedApplicationFonts fonts(added);
    ASSERT_EQ(fonts.Families.size(), added.size());
    std::vector<TLineOutliner::TJob> jobs;
    for (const std::string& file : row.Files) {
      const TFacePtr face = OpenSizedFace(file, row.Pixels);
      ASSERT_TRUE(face) << file;
      const std::string family = face->family_name;
      jobs.push_back({family, file, "Sample " + family + " AVATAR Wa To"});
    }
    const auto outlined = static_cast<int32_t>(ExpectQtsLines(jobs, row.Pixels, true).size());
    EXPECT_GE(outlined, row.LeastOutlined);
  }
}

// Fonts whose lines come out alike under several modes (monospaced ones place
// glyphs the same on rounded and unrounded advances) leave those modes to
// their kind however many agree; a font after them that the modes draw
// otherwise is drawn as Qt draws it, or left to Qt. The monospaced lines need
// no probe of their own.
TEST(TLineOutliner, AKindWithSeveralModesLeftDrawsOnlyLinesTheyDrawAlike) {
  const std::map<std::string, std::string> installed = InstalledFiles();
  TTempFolder folder;
  const std::vector<std::string> copies = CopiesOf(installed.at("DejaVu Sans Mono"), folder.Path(), 9);
  const TScopedApplicationFonts fonts(copies);
  ASSERT_EQ(fonts.Families.size(), copies.size());
  std::vector<TLineOutliner::TJob> jobs;
  for (const std::string& copy : copies)
    jobs.push_back({"DejaVu Sans Mono", copy, "Sample DejaVu Sans Mono AVATAR Wa To"});
  jobs.push_back(
      {"Liberation Sans", installed.at("Liberation Sans"), "Sample Liberation Sans AVATAR Wa To"});
  for (const bool pictures : {true, false}) {
    SCOPED_TRACE(pictures ? "pictures" : "paths");
    const std::vector<size_t> outlined = ExpectQtsLines(jobs, 21, pictures);
    EXPECT_TRUE(std::count(outlined.begin(), outlined.end(), 8)) << "the ninth monospaced line";
  }
}

namespace {

// Families the rules of a fontconfig file render otherwise than the rest of
// their kind: without antialiasing from 18 px (a rule on the face), slightly
// hinted (a rule on the pattern asked for, which also moves glyphs on a
// page), autohinted.
constexpr char kRenderingRules[] = R"XML(
  <match target="font">
    <test name="family"><string>Liberation Serif</string></test>
    <test name="pixelsize" compare="more_eq"><double>18</double></test>
    <edit name="antialias" mode="assign"><bool>false</bool></edit>
  </match>
  <match target="pattern">
    <test name="family"><string>DejaVu Serif</string></test>
    <edit name="hintstyle" mode="assign"><const>hintslight</const></edit>
  </match>
  <match target="font">
    <test name="family"><string>Liberation Mono</string></test>
    <edit name="autohint" mode="assign"><bool>true</bool></edit>
  </match>
)XML";

}  // namespace

// Run by the test below in a process of its own: fontconfig reads
// FONTCONFIG_FILE once per process.
TEST(TLineOutlinerChild, DISABLED_DrawsFamiliesWithRulesOfTheirOwnAsQt) {
  if (!std::getenv("QUENDEL_RULES_CHILD")) GTEST_SKIP() << "started by FamiliesWithRulesOfTheirOwn";
  test_app::Ensure<QGuiApplication>();
  const std::map<std::string, std::string> installed =
      ResolveFontFamilies(ListInstalledFontFaces());
  std::vector<TLineOutliner::TJob> jobs;
  // The first two settle the kind under the rules every family has.
  for (const char* family : {"Liberation Sans", "DejaVu Sans", "Liberation Serif", "DejaVu Serif",
                             "Liberation Mono"})
    jobs.push_back({family, installed.at(family), std::string("Sample ") + family + " AVATAR Wa To"});
  for (const bool pictures : {true, false}) {
    SCOPED_TRACE(pictures ? "pictures" : "paths");
    const std::vector<size_t> outlined = ExpectQtsLines(jobs, 21, pictures);
    EXPECT_TRUE(std::count(outlined.begin(), outlined.end(), 0) &&
                std::count(outlined.begin(), outlined.end(), 1));
  }
}

TEST(TLineOutliner, FamiliesWithRulesOfTheirOwnAreDrawnAsQtDrawsThem) {
  TTempFolder folder;
  std::ofstream(folder / "fonts.conf", std::ios::binary)
      << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
         "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
         "  <dir>/usr/share/fonts/truetype/liberation2</dir>\n"
         "  <cachedir>" << folder / "cache" << "</cachedir>\n"
      << kRenderingRules << "</fontconfig>\n";
  int status = -1;
  const std::string log = ChildTestOutput(
      "FONTCONFIG_FILE='" + folder / "fonts.conf" + "' QUENDEL_RULES_CHILD=1",
      "TLineOutlinerChild.DISABLED_DrawsFamiliesWithRulesOfTheirOwnAsQt", &status);
  EXPECT_EQ(status, 0) << log;
}
