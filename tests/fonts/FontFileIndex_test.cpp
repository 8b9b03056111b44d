#include "fonts/FontFileIndex.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cmath>
#include <filesystem>

#include "fonts/FontTestEnv.h"

namespace {

TFontFaceInfo Face(const char* AFile, TStrArray AFamilies, int32_t ASlant = 0,
                   double AWeight = 80, double AWidth = 100, int32_t AIndex = 0,
                   bool AVariable = false) {
  return {AFile, AIndex, std::move(AFamilies), ASlant, AWeight, AWidth, AVariable, {}};
}

TFontFaceInfo From(const char* AFoundry, TFontFaceInfo AFace) {
  AFace.Foundry = AFoundry;
  return AFace;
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
      // Nearness as Qt measures it, in whole tens on its own scale: Light and
      // Semibold are 10 and 11 tens away; Light and Medium, and OS/2 weights
      // 380 and 415 (383 and 415 for Qt), are ties, left to Qt.
      Face("Tie-Light.ttf", {"Tie"}, 0, 50),
      Face("Tie-Semibold.ttf", {"Tie"}, 0, 110),
      Face("Mono-Light.ttf", {"Mono"}, 0, 50),
      Face("Mono-Medium.ttf", {"Mono"}, 0, 100),
      Face("Near-380.ttf", {"Near"}, 0, 75),
      Face("Near-415.ttf", {"Near"}, 0, 83),
      // A weight that is no number is still ranked.
      Face("NoWeight.ttf", {"No Weight"}, 0, std::nan("")),
      Face("Twin/a.ttf", {"Twin"}),
      Face("Twin/b.ttf", {"Twin"}),
      // A collection's second face and variable fonts are not loaded from the file.
      Face("Coll.ttc", {"Coll Two"}, 0, 80, 100, 1),
      Face("Var.ttf", {"Var"}, 0, 80, 100, 0, true),
      Face("Var.ttf", {"Var"}, 0, 80, 100, 3 << 16),
      // The same face listed twice is no tie.
      Face("Dup.ttf", {"Dup"}),
      Face("Dup.ttf", {"Dup"}),
      // A family whose faces come from several foundries: Qt selects from the
      // faces of one foundry alone, here one without a regular face.
      From("omega", Face("omega/Times.pfb", {"Times"})),
      From("urw", Face("urw/Times-Bold.pfb", {"Times"}, 0, 200)),
      From("urw", Face("urw/Times-Italic.pfb", {"Times"}, 100)),
      From("urw", Face("urw/Times-BoldItalic.pfb", {"Times"}, 100, 200)),
      // OpenType faces and Type 1 copies of them: the foundry Qt names keeps
      // its trailing space and tells it apart from "urw" regardless of case.
      From("UKWN", Face("otf/Serif-Roman.otf", {"Serif"})),
      From("UKWN", Face("otf/Serif-Bold.otf", {"Serif"}, 0, 200)),
      From("urw", Face("t1/Serif-Roman.pfb", {"Serif"}, 0, 100)),
      From("urw", Face("t1/Serif-Roman.t1", {"Serif"}, 0, 100)),
      From("URW ", Face("otf/Symbols.otf", {"Symbols"})),
      From("urw", Face("t1/Symbols.pfb", {"Symbols"})),
      From("urw", Face("t1/Symbols.t1", {"Symbols"})),
      From("UKWN", Face("otf/Gothic-Book.otf", {"Gothic"})),
      From("urw", Face("t1/Gothic-Book.pfb", {"Gothic"}, 0, 75)),
      From("urw", Face("t1/Gothic-Book.t1", {"Gothic"}, 0, 75)),
      // Qt's foundry holds two copies of the face: still a tie.
      From("UKWN", Face("otf/Roman.otf", {"Roman"})),
      From("urw", Face("t1/Roman.pfb", {"Roman"})),
      From("urw", Face("t1/Roman.t1", {"Roman"})),
      // Qt names no foundry, or one none of the faces comes from: left to Qt.
      From("a", Face("Plain/a.ttf", {"Plain"})),
      From("b", Face("Plain/b.ttf", {"Plain"}, 0, 200)),
      From("a", Face("Other/a.ttf", {"Other"})),
      From("b", Face("Other/b.ttf", {"Other"}, 0, 200)),
      // Foundries that differ only in case are one to Qt: Qt is not asked.
      From("URW", Face("Case/Regular.otf", {"Case"})),
      From("urw", Face("Case/Bold.pfb", {"Case"}, 0, 200)),
  };
  const std::map<std::string, std::string> qtNames = {
      {"Times", "Times [urw]"},         {"Serif", "Serif [UKWN]"},
      {"Symbols", "Symbols [URW ]"},    {"Gothic", "Gothic [UKWN]"},
      {"Roman", "Roman [urw]"},         {"Plain", "Plain"},
      {"Other", "Other [c]"}};
  std::set<std::string> asked;
  const auto qtName = [&](const std::string& AFamily) {
    asked.insert(AFamily);
    const auto it = qtNames.find(AFamily);
    return it == qtNames.end() ? std::string() : it->second;
  };
  const std::map<std::string, std::string> expected = {
      {"Sans", "Sans.ttf"},
      {"Sans Cond", "SansCond.ttf"},
      {"Script", "Script.ttf"},
      {"Heavy", "Heavy.ttf"},
      {"Book", "Book.ttf"},
      {"Tie", "Tie-Light.ttf"},
      {"No Weight", "NoWeight.ttf"},
      {"Dup", "Dup.ttf"},
      {"Times", "urw/Times-Bold.pfb"},
      {"Serif", "otf/Serif-Roman.otf"},
      {"Symbols", "otf/Symbols.otf"},
      {"Gothic", "otf/Gothic-Book.otf"},
      {"Case", "Case/Regular.otf"}};
  EXPECT_EQ(ResolveFontFamilies(faces, qtName), expected);
  // Only families with faces of several foundries cost a question.
  const std::set<std::string> several = {"Times", "Serif", "Symbols", "Gothic",
                                         "Roman", "Plain", "Other"};
  EXPECT_EQ(asked, several);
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

// Type 1 copies ("urw") beside the OpenType files ("UKWN") they come with:
// each family has faces of two foundries, and Qt selects from one of them.
TEST(ListInstalledFontFaces, FollowsTheFoundryQtSelects) {
  EnsureFontTestApp<QGuiApplication>();
  const std::string t1 = "/usr/share/fonts/type1/urw-base35/";
  const std::string otf = "/usr/share/fonts/opentype/urw-base35/";
  // Type 1 first: with no regular face in either foundry, Qt keeps to the
  // first one, and so to Demi, though Light is nearer regular.
  const std::vector<std::string> fontFiles = {
      t1 + "URWBookman-Demi.t1", otf + "URWBookman-Light.otf", t1 + "C059-Roman.t1",
      otf + "C059-Roman.otf",     t1 + "P052-Roman.t1",         otf + "P052-Roman.otf",
      t1 + "URWGothic-Book.t1",   otf + "URWGothic-Book.otf"};
  for (const std::string& file : fontFiles)
    if (!std::filesystem::exists(file)) FAIL() << file << " is missing: run ./test";
  const TScopedApplicationFonts fonts(fontFiles);
  ASSERT_EQ(fonts.Families.size(), fontFiles.size());
  ASSERT_EQ(QtSelectedFamilyName("URW Bookman"), "URW Bookman [urw]");
  const std::map<std::string, std::string> files = ResolveFontFamilies(ListInstalledFontFaces());
  const std::map<std::string, std::string> expected = {
      {"URW Bookman", t1 + "URWBookman-Demi.t1"},
      {"C059", otf + "C059-Roman.otf"},
      {"P052", otf + "P052-Roman.otf"},
      {"URW Gothic", otf + "URWGothic-Book.otf"}};
  for (const auto& [family, file] : expected) {
    ASSERT_TRUE(files.count(family)) << family;
    EXPECT_EQ(files.at(family), file) << family;
  }
}
