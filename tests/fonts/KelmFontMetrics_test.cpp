#include "fonts/KelmFontMetrics.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "fonts/FontFileIndex.h"
#include "fonts/FontTestEnv.h"

namespace {

struct Rect {
  int x, y, w, h;
};

// The picture the renderer leaves: black, the filled corner and the text cell
// white, the glyph's rectangles black.
TFontMetricsRec ClassifySynthetic(int w, int h, const std::vector<Rect>& glyph) {
  const int iw = w + 10, ih = h + 10;
  std::vector<bool> white(static_cast<size_t>(iw * ih), false);
  auto paint = [&](Rect r, bool value) {
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x)
        if (x >= 0 && y >= 0 && x < iw && y < ih) white[static_cast<size_t>(y * iw + x)] = value;
  };
  paint({0, 0, w, h}, true);
  paint({5, 5, w, h}, true);
  for (const Rect& r : glyph) paint(r, false);
  return ClassifyRenderedD(w, h, [&](int x, int y) {
    return x >= 0 && y >= 0 && x < iw && y < ih && white[static_cast<size_t>(y * iw + x)];
  });
}

}  // namespace

TEST(ClassifyRenderedD, CountsRunsOnSyntheticPictures) {
  struct Case {
    const char* what;
    int w, h;
    std::vector<Rect> glyph;
    int fontClass, fontWidth, stroke;
  };
  const Case cases[] = {
      // Five black columns and the step outside; the probe column w + 4 meets
      // the unpainted corner above the cell and the bottom strip.
      {"empty cell", 40, 60, {}, 1, 0, 6},
      // Nothing white at all: the probe column is -1, every read lies outside.
      {"zero width", 0, 60, {}, 1, 0, 11},
      // Stem and bowl side: 3 row runs; the probe column next to the stem
      // meets only the bottom strip below the cell.
      {"sans D", 40, 60, {{10, 10, 6, 50}, {35, 10, 6, 50}}, 1, 1, 18},
      // Serifs reaching left of the stem add two column runs.
      {"serif D",
       40,
       60,
       {{10, 10, 6, 50}, {35, 10, 6, 50}, {6, 10, 10, 3}, {6, 57, 10, 3}},
       0,
       1,
       18},
      // An outline stem gives more row runs: other.
      {"outline", 40, 60, {{10, 10, 1, 50}, {13, 10, 1, 50}, {35, 10, 2, 50}}, 2, 0, 10},
      // Heavy strokes.
      {"thick", 40, 60, {{8, 10, 14, 50}, {30, 10, 10, 50}}, 1, 2, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TFontMetricsRec r = ClassifySynthetic(c.w, c.h, c.glyph);
    EXPECT_EQ(r.FontClass, c.fontClass);
    EXPECT_EQ(r.FontWidth, c.fontWidth);
    EXPECT_EQ(r.StrokePixels, c.stroke);
  }
}

TEST(GetFontTypeName, MapsExactCodesOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"TTF", "TrueType"},   {"TTC", "TrueType Collection"},
      {"PFM/PFB", "Type 1"}, {"OTF", "OpenType"},
      {"FON", "Raster"},     {"?", "?"},
      {"ttf", "?"},          {"", "?"},
      {"TTF ", "?"}};
  for (const auto& [code, name] : cases) EXPECT_EQ(GetFontTypeName(code), name) << code;
  EXPECT_TRUE(GetInstalledFontFiles().empty());
}

TEST(MeasureFontMetrics, ClassifiesDejaVuAndLiberation) {
  EnsureFontTestApp<QGuiApplication>();
  struct Expected {
    const char* name;
    int fontClass;  // 0 serif, 1 sans serif
    bool fixed;
  };
  // Serif faces cross the probe column at both serifs and the bottom strip;
  // sans and mono faces only at the strip. Regular weights at 50 points give
  // strokes of 7 to 9 pixels: average.
  const Expected table[] = {
      {"DejaVu Serif", 0, false},    {"Liberation Serif", 0, false}, {"DejaVu Sans", 1, false},
      {"Liberation Sans", 1, false}, {"DejaVu Sans Mono", 1, true},  {"Liberation Mono", 1, true},
  };
  for (const Expected& e : table) {
    SCOPED_TRACE(e.name);
    ASSERT_TRUE(QFontDatabase::families().contains(QString::fromUtf8(e.name)));
    const TFontMetricsRec r = MeasureFontMetrics(e.name);
    EXPECT_EQ(r.FontClass, e.fontClass);
    EXPECT_EQ(r.FixedPitch, e.fixed);
    EXPECT_EQ(r.FontWidth, 1);
    EXPECT_EQ(MeasureFontMetrics(e.name), r);  // rendering is repeatable
  }
}

TEST(MeasureFontFileMetrics, EqualsTheFamilyPathOnEveryInstalledTestFont) {
  EnsureFontTestApp<QGuiApplication>();
  const std::map<std::string, std::string> files = ResolveFontFamilies(ListInstalledFontFaces());
  int32_t compared = 0;
  for (const QString& family : QFontDatabase::families()) {
    const std::string name = family.toStdString();
    const auto it = files.find(name);
    if (it == files.end()) continue;  // Qt's own aliases
    SCOPED_TRACE(name + " from " + it->second);
    const std::optional<TFontMetricsRec> fromFile = MeasureFontFileMetrics(it->second);
    ASSERT_TRUE(fromFile.has_value());
    EXPECT_EQ(*fromFile, MeasureFontMetrics(name));
    ++compared;
  }
  EXPECT_EQ(compared, 9);
  // What cannot give the values is refused, not guessed.
  EXPECT_FALSE(MeasureFontFileMetrics(QUENDEL_TEST_DATA "/fonts/fonts.conf").has_value());
  EXPECT_FALSE(MeasureFontFileMetrics("/no/such/font.ttf").has_value());
}

TEST(MeasureFontFileMetricsFT, EqualsTheFamilyPathOnEveryInstalledTestFont) {
  EnsureFontTestApp<QGuiApplication>();
  const std::map<std::string, std::string> files = ResolveFontFamilies(ListInstalledFontFaces());
  TStrArray paths;
  for (const auto& [family, file] : files) paths.push_back(file);
  // The variant is chosen from Qt's own engine once, then FreeType measures alone.
  const std::optional<bool> design = FindDesignMetricsMode(paths);
  ASSERT_TRUE(design.has_value());
  int32_t compared = 0;
  for (const QString& family : QFontDatabase::families()) {
    const std::string name = family.toStdString();
    const auto it = files.find(name);
    if (it == files.end()) continue;
    SCOPED_TRACE(name + " from " + it->second);
    const std::optional<TFontMetricsRec> fromFile = MeasureFontFileMetricsFT(it->second, *design);
    ASSERT_TRUE(fromFile.has_value());
    EXPECT_EQ(*fromFile, MeasureFontMetrics(name));
    ++compared;
  }
  EXPECT_EQ(compared, 9);
  EXPECT_FALSE(MeasureFontFileMetricsFT(QUENDEL_TEST_DATA "/fonts/fonts.conf", true).has_value());
  EXPECT_FALSE(MeasureFontFileMetricsFT("/no/such/font.ttf", false).has_value());
  EXPECT_FALSE(FindDesignMetricsMode({"/no/such/font.ttf"}).has_value());
}

TEST(MeasureFontFileMetricsFT, CutFilesAndFoldersGiveNothingOrAValueButNeverReadPastTheEnd) {
  EnsureFontTestApp<QGuiApplication>();
  const std::map<std::string, std::string> files = ResolveFontFamilies(ListInstalledFontFaces());
  const auto sans = files.find("DejaVu Sans");
  ASSERT_NE(sans, files.end());
  std::ifstream in(sans->second, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 100000u);
  QTemporaryDir dir;
  const std::string base = dir.path().toStdString();
  const auto cut = [&](size_t ALength) {
    const std::string path = base + "/cut" + std::to_string(ALength) + ".ttf";
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(ALength));
    return path;
  };
  // A whole copy reads as the original does.
  EXPECT_EQ(MeasureFontFileMetricsFT(cut(bytes.size()), true),
            MeasureFontFileMetricsFT(sans->second, true));
  EXPECT_TRUE(MeasureFontFileMetricsFT(cut(bytes.size()), true).has_value());
  for (const size_t length : {size_t{0}, size_t{12}, size_t{500}, bytes.size() / 2, bytes.size() - 1})
    (void)MeasureFontFileMetricsFT(cut(length), true);  // any answer, no fault
  EXPECT_FALSE(MeasureFontFileMetricsFT(cut(0), true).has_value());
  EXPECT_FALSE(MeasureFontFileMetricsFT(cut(12), true).has_value());
  EXPECT_FALSE(MeasureFontFileMetricsFT(base, true).has_value());  // a folder
}

TEST(MeasureFontFileMetricsFT, LeavesCffFontsToQtsEngine) {
  EnsureFontTestApp<QGuiApplication>();
  // Its strokes come out a pixel thinner through FreeType alone than through Qt.
  const std::string cff = "/usr/share/fonts/opentype/urw-base35/C059-Roman.otf";
  if (!std::filesystem::exists(cff)) FAIL() << cff << " is missing: run ./test";
  EXPECT_FALSE(MeasureFontFileMetricsFT(cff, true).has_value());
  EXPECT_FALSE(MeasureFontFileMetricsFT(cff, false).has_value());
  EXPECT_TRUE(MeasureFontFileMetrics(cff).has_value());
}
