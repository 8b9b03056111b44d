#include "fonts/FontFileIndex.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "fonts/FontTestEnv.h"

namespace {

TFontFaceInfo Face(const char* AFile, TStrArray AFamilies, int32_t ASlant = 0,
                   double AWeight = 80, double AWidth = 100, int32_t AIndex = 0,
                   bool AVariable = false) {
  return {AFile, AIndex, std::move(AFamilies), ASlant, AWeight, AWidth, AVariable};
}

}  // namespace

TEST(ResolveFontFamilies, PicksTheFaceAStylelessFontSelects) {
  const std::vector<TFontFaceInfo> faces = {
      // A condensed face names the plain family first: the width rule keeps
      // the plain family on its own file.
      Face("Sans.ttf", {"Sans"}),
      Face("Sans-Bold.ttf", {"Sans"}, 0, 200),
      Face("Sans-Oblique.ttf", {"Sans"}, 110),
      Face("SansCond.ttf", {"Sans", "Sans Cond"}, 0, 80, 87),
      Face("SansCond-Bold.ttf", {"Sans", "Sans Cond"}, 0, 200, 87),
      // Only slanted faces: the weight decides among them.
      Face("Script-Bold.ttf", {"Script"}, 100, 200),
      Face("Script.ttf", {"Script"}, 100, 80),
      // Upright beats the weight nearest regular.
      Face("Heavy.ttf", {"Heavy"}, 0, 210),
      Face("Heavy-Italic.ttf", {"Heavy"}, 100, 80),
      // Book (75) is nearer regular than medium (100).
      Face("Book.ttf", {"Book"}, 0, 75),
      Face("Book-Medium.ttf", {"Book"}, 0, 100),
      // Equally near: a tie, measured the slow way.
      Face("Tie-Light.ttf", {"Tie"}, 0, 50),
      Face("Tie-Semibold.ttf", {"Tie"}, 0, 110),
      Face("Twin/a.ttf", {"Twin"}),
      Face("Twin/b.ttf", {"Twin"}),
      // A collection's second face and variable fonts are not loaded from the file.
      Face("Coll.ttc", {"Coll Two"}, 0, 80, 100, 1),
      Face("Var.ttf", {"Var"}, 0, 80, 100, 0, true),
      Face("Var.ttf", {"Var"}, 0, 80, 100, 3 << 16),
      // The same face listed twice is no tie.
      Face("Dup.ttf", {"Dup"}),
      Face("Dup.ttf", {"Dup"}),
  };
  const std::map<std::string, std::string> expected = {
      {"Sans", "Sans.ttf"},   {"Sans Cond", "SansCond.ttf"}, {"Script", "Script.ttf"},
      {"Heavy", "Heavy.ttf"}, {"Book", "Book.ttf"},          {"Dup", "Dup.ttf"}};
  EXPECT_EQ(ResolveFontFamilies(faces), expected);
}

TEST(ListInstalledFontFaces, ResolvesTheTestFontsToTheirRegularFiles) {
  EnsureFontTestApp<QGuiApplication>();
  const std::map<std::string, std::string> files = ResolveFontFamilies(ListInstalledFontFaces());
  const std::pair<const char*, const char*> cases[] = {
      {"DejaVu Sans", "/dejavu/DejaVuSans.ttf"},
      {"DejaVu Sans Condensed", "/dejavu/DejaVuSansCondensed.ttf"},
      {"DejaVu Serif", "/dejavu/DejaVuSerif.ttf"},
      {"DejaVu Sans Mono", "/dejavu/DejaVuSansMono.ttf"},
      {"Liberation Serif", "/liberation2/LiberationSerif-Regular.ttf"},
  };
  for (const auto& [family, file] : cases) {
    ASSERT_TRUE(files.count(family)) << family;
    EXPECT_TRUE(files.at(family).ends_with(file)) << family << ": " << files.at(family);
  }
}
