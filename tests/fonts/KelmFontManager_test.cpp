/*
 * Tests TFontManager's catalogue: loading and sorting names, the text, class, width, pitch and
 * file-type filters, style-variant entries, showing and hiding, deleting, and when fonts are
 * measured. FakeFonts gives the manager a measure function that looks metrics up by name and
 * counts its calls, so the count shows when and how often measuring happens. The later tests use
 * the fonts installed through Qt and fontconfig. One test starts a disabled child test in its own
 * process with FONTCONFIG_FILE set, then compares the names that child writes with fc-list's first
 * family names.
 */
#include "fonts/KelmFontManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <stdexcept>

#include <QFontDatabase>
#include <QGuiApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "common/TempFolder.h"
#include "fonts/FontTestEnv.h"

namespace {

// Metrics by name, so that the filters can be tested without rendering.
struct FakeFonts {
  // A name missing from this map measures as a default-constructed TFontMetricsRec.
  std::map<std::string, TFontMetricsRec> metrics;
  // Shared so that the counter in the returned closure and the one the test reads are the same
  // object, even when the FakeFonts is a temporary that dies after Measure().
  std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
  // The closure copies metrics at the time of the call, so metrics must be filled before Measure()
  // is called; later changes do not reach the manager.
  TFontMeasureFunc Measure() const {
    return [m = metrics, c = calls](const std::string& name) {
      // Counts every lookup, misses included.
      ++*c;
      auto it = m.find(name);
      return it == m.end() ? TFontMetricsRec{} : it->second;
    };
  }
};

// Names in the manager's visible order: GetVisibleFontRec takes visible indexes 0 to
// FontCountVisible() - 1, not catalogue indexes.
TStrArray VisibleNames(TFontManager& fm) {
  TStrArray names;
  for (int32_t i = 0; i < fm.FontCountVisible(); ++i) {
    TFMFontRec r;
    fm.GetVisibleFontRec(r, i);
    names.push_back(r.Name);
  }
  return names;
}

// Takes a copy and sorts it, so a comparison checks which fonts are shown and ignores their order.
TStrArray Sorted(TStrArray a) {
  std::sort(a.begin(), a.end());
  return a;
}

const TStrArray kNames = {"Arial",      "Arial Black", "DejaVu Sans Bold", "Times Italic",
                          "Mono-Space", "My Arial",    "Straße Grotesk",   "Zed"};

}  // namespace

TEST(FontManager, TextFilter) {
  // An empty FakeFonts is enough because the text filter needs no metrics.
  TFontManager fm(FakeFonts{}.Measure());
  fm.LoadFontNames(kNames);
  struct Case {
    const char* filter;
    TStrArray visible;
  };
  // Each filter replaces the previous one. For example, "arial, -black" first keeps Arial, Arial
  // Black and My Arial, then the exclusion drops Arial Black. Commas and semicolons both separate
  // terms.
  const Case cases[] = {
      {"", kNames},
      {"arial", {"Arial", "Arial Black", "My Arial"}},
      {"-bold",
       {"Arial", "Arial Black", "Times Italic", "Mono-Space", "My Arial", "Straße Grotesk", "Zed"}},
      {"arial, -black", {"Arial", "My Arial"}},
      {"-bold;-italic",
       {"Arial", "Arial Black", "Mono-Space", "My Arial", "Straße Grotesk", "Zed"}},
      // A single term keeps its blanks; among several they are trimmed.
      {" arial", {"My Arial"}},
      {" arial;zed ", {"Arial", "Arial Black", "My Arial", "Zed"}},
      // "-" alone is a term, not an exclusion; only empty terms filter nothing.
      {"-", {"Mono-Space"}},
      {",", kNames},
      {" , ;-zed",
       {"Arial", "Arial Black", "DejaVu Sans Bold", "Times Italic", "Mono-Space", "My Arial",
        "Straße Grotesk"}},
      // Full Unicode upper case: "ß" becomes "SS".
      {"strasse", {"Straße Grotesk"}},
      {"STRAßE", {"Straße Grotesk"}},
  };
  for (const Case& c : cases) {
    // The same manager runs every case, so the first case ("" showing all) and later wider results
    // show that filters do not pile up.
    fm.SetFilter(c.filter);
    EXPECT_EQ(Sorted(VisibleNames(fm)), Sorted(c.visible)) << "filter \"" << c.filter << "\"";
  }
}

TEST(FontManager, SameFilterInOtherCaseIsNotReapplied) {
  TFontManager fm(FakeFonts{}.Measure());
  fm.LoadFontNames({"Arial", "Zed"});
  fm.SetFilter("arial");
  // A new record passes until the filter runs again; it is not listed before a rebuild.
  fm.AddFont("Arial Narrow", 0);
  // Differs from "arial" only in case, so the filter is not run again and "Arial Narrow" stays
  // unlisted.
  fm.SetFilter("ARIAL");
  EXPECT_EQ(VisibleNames(fm), TStrArray({"Arial"}));
  // The trailing blank makes a different single term, so the filter runs again, and only "Arial
  // Narrow" contains "ARIAL ".
  fm.SetFilter("arial ");
  EXPECT_EQ(VisibleNames(fm), TStrArray({"Arial Narrow"}));
}

TEST(FontManager, ClassWidthAndPitchSwitches) {
  FakeFonts fake;
  // Class 0 to 2 and width 0 to 2 follow the order of the switches below, for example m(1, 1,
  // true) is sans serif, average and fixed pitch.
  auto m = [](int cls, int width, bool fixed) {
    TFontMetricsRec r;
    r.FontClass = cls;
    r.FontWidth = width;
    r.FixedPitch = fixed;
    return r;
  };
  fake.metrics = {{"Serif Thin", m(0, 0, false)},
                  {"Sans Avg", m(1, 1, false)},
                  {"Other Thick", m(2, 2, false)},
                  {"Mono Avg", m(1, 1, true)},
                  {"Odd", m(7, 9, false)}};
  // fake.metrics is filled before this line, so the closure sees all five fonts.
  TFontManager fm(fake.Measure());
  fm.LoadFontNames({"Serif Thin", "Sans Avg", "Other Thick", "Mono Avg", "Odd"});
  // With every switch on nothing needs measuring.
  EXPECT_EQ(*fake.calls, 0);
  struct Case {
    bool sw[8];  // serif, sans, other, thin, average, thick, fixed, variable
    TStrArray visible;
  };
  // For example, with only "average" off, Sans Avg and Mono Avg (width 1) drop out, leaving Odd,
  // Other Thick and Serif Thin.
  const Case cases[] = {
      {{1, 1, 1, 1, 1, 1, 1, 1}, {"Mono Avg", "Odd", "Other Thick", "Sans Avg", "Serif Thin"}},
      {{0, 1, 1, 1, 1, 1, 1, 1}, {"Mono Avg", "Odd", "Other Thick", "Sans Avg"}},
      {{1, 1, 1, 1, 0, 1, 1, 1}, {"Odd", "Other Thick", "Serif Thin"}},
      {{1, 1, 1, 1, 1, 1, 0, 1}, {"Odd", "Other Thick", "Sans Avg", "Serif Thin"}},
      {{1, 1, 1, 1, 1, 1, 1, 0}, {"Mono Avg"}},
      // Class and width outside 0 to 2 are not tested.
      {{0, 0, 0, 0, 0, 0, 1, 1}, {"Odd"}},
  };
  for (const Case& c : cases) {
    const bool* s = c.sw;
    fm.SetClassFilter(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
    // Compared unsorted: the visible list follows the catalogue's name order, not the load order.
    EXPECT_EQ(VisibleNames(fm), c.visible);
  }
  // The text filter runs first; the switches only narrow what passed it.
  fm.SetFilter("avg");
  fm.SetShowWidthVariableFonts(true);
  fm.SetShowFontClassSansSerifFonts(true);
  fm.SetShowFontWidthAverageFonts(true);
  EXPECT_EQ(VisibleNames(fm), TStrArray({"Mono Avg", "Sans Avg"}));
  // Five fonts over all the switch changes: metrics are kept once measured.
  EXPECT_EQ(*fake.calls, 5);  // each font measured once
}

TEST(FontManager, FileTypeFilter) {
  TFontManager fm(FakeFonts{}.Measure());
  fm.LoadFontNames({"A", "B"});
  // The fourth switch is off, so "FON" is missing from the string. The order OTF, TTF, TTC, FON,
  // PFM/PFB, ? follows from the two strings below.
  fm.SetFileTypeFilter(true, true, true, false, true, true);
  EXPECT_EQ(fm.TypeFilter(), "OTF;TTF;TTC;PFM/PFB;?;");
  EXPECT_EQ(fm.FontCountVisible(), 2);
  // The sixth switch, "?", is off, which hides every loaded name.
  fm.SetFileTypeFilter(true, true, true, true, true, false);
  EXPECT_EQ(fm.TypeFilter(), "OTF;TTF;TTC;FON;PFM/PFB;");
  EXPECT_EQ(fm.FontCountVisible(), 0);  // installed fonts are of type "?"
  // With every type on, the filter string is empty and nothing is filtered by type.
  fm.SetFileTypeFilter(true, true, true, true, true, true);
  EXPECT_EQ(fm.TypeFilter(), "");
  EXPECT_EQ(fm.FontCountVisible(), 2);
}

TEST(FontManager, UpdateBracketDefersFiltering) {
  TFontManager fm(FakeFonts{}.Measure());
  fm.LoadFontNames({"Arial", "Zed"});
  fm.BeginUpdate();
  fm.SetFilter("zed");
  fm.SetShowFontClassOtherFonts(false);
  // Inside the bracket, neither setter has changed the visible list yet.
  EXPECT_EQ(fm.FontCountVisible(), 2);
  // Both changes are applied together here.
  fm.EndUpdate();
  EXPECT_FALSE(fm.Updating());
  EXPECT_EQ(VisibleNames(fm), TStrArray({"Zed"}));
}

TEST(FontManager, StyleVariantsMapEntries) {
  TFontManager fm(FakeFonts{}.Measure());
  fm.LoadFontNames({"A", "B", "C"});
  // One entry per font while only the regular variant is on.
  EXPECT_EQ(fm.StyleFontCountVisible(), 3);  // regular only by default
  // Regular and italic give two entries per font, 3 × 2 = 6. Entries are grouped by font, so entry
  // 3 is font 1 ("B"), its second variant (italic, code 2).
  fm.SetStyleVariants(true, false, true, false);
  ASSERT_EQ(fm.StyleFontCountVisible(), 6);
  struct Case {
    int entry;
    const char* name;
    bool bold, italic;
    int code;
  };
  const Case cases[] = {{0, "A", false, false, 0},
                        {1, "A", false, true, 2},
                        {3, "B", false, true, 2},
                        {4, "C", false, false, 0},
                        {5, "C", false, true, 2}};
  for (const Case& c : cases) {
    TFMFontRec r;
    fm.GetStyleFontRec(r, c.entry);
    EXPECT_EQ(r.Name, c.name) << c.entry;
    EXPECT_EQ(r.Bold, c.bold) << c.entry;
    EXPECT_EQ(r.Italic, c.italic) << c.entry;
    EXPECT_EQ(r.StyleCode, c.code) << c.entry;
    EXPECT_EQ(r.StyleCode2, c.code) << c.entry;
  }
  // With four variants, entry 7 = 1 × 4 + 3 is B's fourth variant, bold italic, code 3.
  fm.SetStyleVariants(true, true, true, true);
  TFMFontRec r;
  fm.GetStyleFontRec(r, 7);
  EXPECT_EQ(r.Name, "B");
  EXPECT_TRUE(r.Bold && r.Italic);
  EXPECT_EQ(r.StyleCode, 3);
  // Stored records carry no variant.
  fm.GetFontRec(r, 1);
  EXPECT_FALSE(r.Bold || r.Italic || r.StyleCode || r.StyleCode2);
  // With no variant on there are no style entries, but the font list keeps all three fonts.
  fm.SetStyleVariants(false, false, false, false);
  EXPECT_EQ(fm.StyleFontCountVisible(), 0);
  EXPECT_EQ(fm.StyleFontCountAll(), 0);
  EXPECT_EQ(fm.FontCountVisible(), 3);
}

// Entries outside the list throw instead of reading before the variants or
// dividing by a count of none.
TEST(FontManager, StyleEntryOutsideTheListThrows) {
  TFontManager fm(FakeFonts{}.Measure());
  fm.LoadFontNames({"A", "B"});
  fm.SetStyleVariants(true, true, false, false);
  TFMFontRec r;
  // Two fonts × two variants give entries 0 to 3, so 4 is one past the end.
  for (int entry : {-1, -2, 4}) EXPECT_THROW(fm.GetStyleFontRec(r, entry), std::out_of_range);
  fm.SetStyleVariants(false, false, false, false);
  EXPECT_THROW(fm.GetStyleFontRec(r, 0), std::out_of_range);
}

TEST(FontManager, LoadingSortsByUpperCaseUtf8Bytes) {
  TFontManager fm(FakeFonts{}.Measure());
  // Byte order of the upper-case forms, not a locale's collation: "_" (0x5F)
  // after the capitals, "É" (C3 89) after everything ASCII, "ß" as "SS".
  fm.LoadFontNames(
      {"éclair", "zeta", "_under", "Alpha", "beta", "straße", "STRASSE X", "@Foo", "Foo", "@Lone"});
  TStrArray names;
  TFMFontRec r;
  for (int32_t i = 0; i < fm.FontCountAll(); ++i) {
    fm.GetFontRec(r, i);
    names.push_back(r.Name);
  }
  EXPECT_EQ(names, TStrArray({"@Lone", "Alpha", "beta", "Foo", "straße", "STRASSE X", "zeta",
                              "_under", "éclair"}));
  // Names loaded this way get these defaults: file "System", type "?", kind 0, shown and passing
  // the filters.
  fm.GetFontRec(r, 0);
  EXPECT_EQ(r.FileName, "System");
  EXPECT_EQ(r.FileType, "?");
  EXPECT_EQ(r.Kind, 0);
  EXPECT_TRUE(r.Shown && r.PassesFilter);
  // Loading again adds every font again.
  fm.LoadFontNames({"Alpha"});
  EXPECT_EQ(fm.FontCountAll(), 10);
}

TEST(FontManager, SourceVisibilityAndRemovalByHand) {
  TFontManager fm(FakeFonts{}.Measure());
  fm.LoadFontNames({"A", "B", "C"});
  // Visible index 1 here is "B".
  fm.SetVisibleFontShown(false, 1);
  EXPECT_EQ(VisibleNames(fm), TStrArray({"A", "C"}));
  fm.SetVisibleFontShown(false, 1);  // a visible index: now "C"
  EXPECT_EQ(VisibleNames(fm), TStrArray({"A"}));
  // Shows B and C again, whose hiding came from the two calls above.
  fm.SetSourceVisibility(true, true);
  EXPECT_EQ(VisibleNames(fm), TStrArray({"A", "B", "C"}));
  // Every loaded name is a system font, so none is left.
  fm.SetVisibleSystemFonts(false);
  EXPECT_EQ(fm.FontCountVisible(), 0);
  fm.SetVisibleSystemFonts(true);
  EXPECT_EQ(fm.FontCountVisible(), 3);
  // Takes a catalogue index, not a visible one: 0 is "A".
  fm.SetFontShown(false, 0);
  EXPECT_EQ(VisibleNames(fm), TStrArray({"B", "C"}));
}

TEST(FontManager, DeletingAndFontsFromFiles) {
  TFontManager fm(FakeFonts{}.Measure());
  fm.LoadFontNames({"A", "B"});
  // A file that cannot be read gives -1 and adds nothing.
  EXPECT_EQ(fm.AddFontFile("/nonexistent/x.ttf"), -1);
  EXPECT_EQ(fm.FontCountAll(), 2);
  // Indexes outside 0 to 1 leave the catalogue as it was, whatever the second argument.
  fm.DeleteFont(-1, false);
  fm.DeleteFont(2, false);
  fm.DeleteFont(2, true);
  EXPECT_EQ(fm.FontCountAll(), 2);

  // Records from files, as another platform would add them.
  const int32_t t1 = fm.AddFont("Type One", 1, "/f/a.PFM|/f/a.pfb");
  const int32_t tt = fm.AddFont("True", 2, "/f/b.ttf");
  TFMFontRec r;
  fm.GetFontRec(r, tt);
  // The type comes from the extension, in upper case.
  EXPECT_EQ(r.FileType, "TTF");
  EXPECT_EQ(fm.FindFontFile("/f/a.PFM"), t1);
  EXPECT_EQ(fm.FindFontFile("/f/a.pfm"), -1);  // the key keeps the name as given
  EXPECT_EQ(fm.FindFontFile("/f/b.ttf"), tt);
  // Installed fonts share the file name "System", yet a lookup by that name finds none.
  EXPECT_EQ(fm.FindFontFile("System"), -1);  // installed fonts are never found
  fm.DeleteFont(tt, true);
  // Four records less the one deleted.
  EXPECT_EQ(fm.FontCountAll(), 3);
  fm.Clear();
  EXPECT_EQ(fm.FontCountAll(), 0);
}

TEST(FontManager, MeasuresEachFontOnceWhenFirstNeeded) {
  FakeFonts fake;
  TStrArray names;
  // Names "Font 10" to "Font 39". Font i has class i % 3, width (i / 3) % 3, fixed pitch when i %
  // 7 == 0, and stroke i.
  for (int i = 0; i < 30; ++i) {
    const std::string name = "Font " + std::to_string(10 + i);
    TFontMetricsRec m;
    m.FontClass = i % 3;
    m.FontWidth = (i / 3) % 3;
    m.FixedPitch = i % 7 == 0;
    m.StrokePixels = i;
    fake.metrics[name] = m;
    names.push_back(name);
  }
  TFontManager fm(fake.Measure());
  fm.LoadFontNames(names);
  fm.SetStyleVariants(true, true, false, false);
  TFMFontRec r;
  // With two variants, entry 3 is font 1's second variant. Passing false hands out the record
  // unmeasured, with FontClass -1.
  fm.GetStyleFontRec(r, 3, false);  // for drawing: no measuring
  EXPECT_EQ(r.Name, "Font 11");
  EXPECT_EQ(r.FontClass, -1);
  EXPECT_EQ(*fake.calls, 0);
  // The default measures font 1 here: class 1 % 3 = 1, stroke 1.
  fm.GetStyleFontRec(r, 3);
  EXPECT_EQ(r.FontClass, 1);
  EXPECT_EQ(r.StrokePixels, 1);
  // Entry 2 is the same font's first variant, so its stored values come back without measuring
  // again.
  fm.GetStyleFontRec(r, 2, false);  // once measured, always handed out
  EXPECT_EQ(r.StrokePixels, 1);
  EXPECT_EQ(*fake.calls, 1);
  fm.SetShowFontClassOtherFonts(false);
  // The ten fonts with i % 3 == 2 are class "other", which leaves 20 visible.
  EXPECT_EQ(fm.FontCountVisible(), 20);
  fm.MeasureAll();
  // Thirty calls for thirty fonts: MeasureAll measures none a second time.
  EXPECT_EQ(*fake.calls, 30);
  for (int32_t i = 0; i < fm.FontCountAll(); ++i) {
    fm.GetFontRec(r, i, false);
    const TFontMetricsRec& m = fake.metrics[r.Name];
    EXPECT_EQ(r.FontClass, m.FontClass);
    EXPECT_EQ(r.FontWidth, m.FontWidth);
    EXPECT_EQ(r.FixedPitch, m.FixedPitch);
    EXPECT_EQ(r.StrokePixels, m.StrokePixels);
  }
  EXPECT_EQ(*fake.calls, 30);
}

TEST(FontManager, LoadsInstalledFamiliesWithoutQtAliases) {
  EnsureFontTestApp<QGuiApplication>();
  TFontManager fm;
  fm.LoadSystemFonts();
  fm.AssignFileTypes();
  // The expected list holds only families with files, none of Qt's own aliases.
  EXPECT_EQ(VisibleNames(fm),
            TStrArray({"DejaVu Math TeX Gyre", "DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif",
                       "Liberation Mono", "Liberation Sans", "Liberation Serif"}));
  fm.MeasureAll();
  // MeasureAll returns with nothing left pending.
  EXPECT_FALSE(fm.Measuring());
  fm.SetShowWidthVariableFonts(false);
  EXPECT_FALSE(fm.Measuring());
  // Only the monospaced families have a fixed pitch.
  EXPECT_EQ(VisibleNames(fm), TStrArray({"DejaVu Sans Mono", "Liberation Mono"}));
  fm.SetShowWidthVariableFonts(true);
  fm.SetShowFontClassSansSerifFonts(false);
  EXPECT_EQ(VisibleNames(fm), TStrArray({"DejaVu Math TeX Gyre", "DejaVu Serif",
                                         "Liberation Serif"}));
}

// The catalogue of a child process, for the family test below: fontconfig reads
// FONTCONFIG_FILE once per process. Runs only when that test starts it.
TEST(FontManagerChild, DISABLED_WritesTheCatalogueOfItsFontSet) {
  // The path for the output comes from the parent test. Without it the test skips, so a direct run
  // writes nothing.
  const char* out = std::getenv("QUENDEL_CATALOGUE_OUT");
  if (!out) GTEST_SKIP() << "started by ListsEachFamilyOnceByItsFirstFontconfigName";
  test_app::Ensure<QGuiApplication>();
  TFontManager fm;
  fm.LoadSystemFonts();
  std::ofstream file(out, std::ios::binary);
  for (int32_t i = 0; i < fm.FontCountAll(); ++i) {
    TFMFontRec r;
    fm.GetFontRec(r, i, false);
    // One name per line, which the parent reads back with getline.
    file << r.Name << "\n";
  }
}

TEST(FontManager, ListsEachFamilyOnceByItsFirstFontconfigName) {
  TTempFolder folder;
  const std::string fonts = folder / "fonts";
  std::filesystem::create_directories(fonts);
  // A bitmap-only family, and a family with a second, German name (an alias).
  {
    std::ofstream bdf(fonts + "/bitmap.bdf", std::ios::binary);
    bdf << "STARTFONT 2.1\nFONT -quendel-Quendel Bitmap Test-medium-r-normal--10-100-75-75-c-60-"
           "iso10646-1\nSIZE 10 75 75\nFONTBOUNDINGBOX 6 10 0 -2\nSTARTPROPERTIES 3\n"
           "FAMILY_NAME \"Quendel Bitmap Test\"\nFONT_ASCENT 8\nFONT_DESCENT 2\nENDPROPERTIES\n"
           "CHARS 1\nSTARTCHAR D\nENCODING 68\nSWIDTH 600 0\nDWIDTH 6 0\nBBX 6 10 0 -2\nBITMAP\n"
           "00\n78\n44\n44\n44\n44\n44\n78\n00\n00\nENDCHAR\nENDFONT\n";
  }
  int status = -1;
  // Drops the name IDs given below, then writes an English family (0x409) and a German one (0x407)
  // for the same face.
  const std::string python =
      "from fontTools.ttLib import TTFont\n"
      "f = TTFont('/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf')\n"
      "n = f['name']\n"
      "n.names = [r for r in n.names if r.nameID not in (1, 4, 6, 16, 17)]\n"
      "n.setName('Quendel Alias Test', 1, 3, 1, 0x409)\n"
      "n.setName('Quendel Alias Test', 4, 3, 1, 0x409)\n"
      "n.setName('QuendelAliasTest', 6, 3, 1, 0x409)\n"
      "n.setName('Quendel Aliasprüfung', 1, 3, 1, 0x407)\n"
      "f.save('" + fonts + "/alias.ttf')\n";
  std::ofstream(folder / "alias.py", std::ios::binary) << python;
  CommandOutput("/usr/bin/python3 '" + folder / "alias.py" + "' 2>&1", &status);
  ASSERT_EQ(status, 0) << "python3-fonttools";
  // The configuration limits fontconfig to the two system folders and the new one, with its cache
  // in the temporary folder.
  std::ofstream(folder / "fonts.conf", std::ios::binary)
      << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
         "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
         "  <dir>/usr/share/fonts/truetype/liberation2</dir>\n"
         "  <dir>" << fonts << "</dir>\n  <cachedir>" << folder / "cache" << "</cachedir>\n"
         "</fontconfig>\n";
  const std::string env = "FONTCONFIG_FILE='" + folder / "fonts.conf" + "' ";

  // The judge: fontconfig's own first family name of every face.
  std::set<std::string> expected;
  // %{family[0]} prints only the first family name of each face. The set merges faces of one
  // family.
  std::istringstream listed(
      CommandOutput(env + "fc-list --format '%{family[0]}\\n'", &status));
  ASSERT_EQ(status, 0);
  for (std::string line; std::getline(listed, line);)
    if (!line.empty()) expected.insert(line);
  // The oracle keeps the bitmap family (Qt lists it too) and never the alias.
  EXPECT_TRUE(expected.count("Quendel Bitmap Test"));
  EXPECT_TRUE(expected.count("Quendel Alias Test"));
  EXPECT_FALSE(expected.count("Quendel Aliasprüfung"));
  EXPECT_FALSE(expected.count("DejaVu Sans Condensed"));

  const std::string out = folder / "catalogue.txt";
  // The child runs in a new process, so it reads the FONTCONFIG_FILE given here.
  const std::string log =
      ChildTestOutput(env + "QUENDEL_CATALOGUE_OUT='" + out + "'",
                      "FontManagerChild.DISABLED_WritesTheCatalogueOfItsFontSet", &status);
  ASSERT_EQ(status, 0) << log;
  std::ifstream file(out, std::ios::binary);
  TStrArray catalogue;
  for (std::string line; std::getline(file, line);) catalogue.push_back(line);
  // Equal sizes mean no name is listed twice.
  EXPECT_EQ(std::set<std::string>(catalogue.begin(), catalogue.end()).size(), catalogue.size());
  EXPECT_EQ(std::set<std::string>(catalogue.begin(), catalogue.end()), expected);
}

TEST(FontManager, AFilterWaitsForBackgroundValuesWithoutBlocking) {
  EnsureFontTestApp<QGuiApplication>();
  // Each round starts with a fresh shared classifier, so nothing is known yet.
  for (const bool reloadWhileWaiting : {false, true}) {
    SCOPED_TRACE(reloadWhileWaiting);
    TFontManager fm;
    fm.LoadSystemFonts();
    int32_t applied = 0;
    // Counts the callbacks from background measuring.
    fm.OnMeasured = [&]() { ++applied; };
    fm.SetShowFontClassSerifFonts(false);
    // No font is known to pass yet; the filter waits instead of measuring.
    EXPECT_TRUE(fm.Measuring());
    EXPECT_EQ(fm.FontCountVisible(), 0);
    if (reloadWhileWaiting) {
      // Results find their fonts by name in the renumbered catalogue.
      fm.Clear();
      // Sorted, index 0 is "DejaVu Sans". After deleting it, Liberation Mono and Liberation Serif
      // remain, and serifs are hidden, which leaves only Liberation Mono.
      fm.LoadFontNames({"Liberation Serif", "DejaVu Sans", "Liberation Mono"});
      fm.DeleteFont(0, false);
    }
    while (applied == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_EQ(applied, 1);
    EXPECT_FALSE(fm.Measuring());
    EXPECT_EQ(VisibleNames(fm),
              reloadWhileWaiting
                  ? TStrArray({"Liberation Mono"})
                  : TStrArray({"DejaVu Sans", "DejaVu Sans Mono",
                               "Liberation Mono", "Liberation Sans"}));
  }
}

TEST(FontManager, ARefilledCatalogueNeverTakesTheValuesOfAnEarlierFontOfThatName) {
  EnsureFontTestApp<QGuiApplication>();
  // A serif and a fixed-pitch font under one family name, made with fontTools.
  TTempFolder dir;
  const std::string script = dir / "rename.py";
  // Gives both copies the same family name, "Quendel Probe", through name IDs 1, 4, 16 and 6.
  std::ofstream(script) << "import sys\nfrom fontTools.ttLib import TTFont\n"
                           "for source, target in ((sys.argv[1], sys.argv[2]), (sys.argv[3], sys.argv[4])):\n"
                           "    font = TTFont(source)\n"
                           "    for record in font['name'].names:\n"
                           "        if record.nameID in (1, 4, 16):\n"
                           "            record.string = 'Quendel Probe'\n"
                           "        elif record.nameID == 6:\n"
                           "            record.string = 'QuendelProbe'\n"
                           "    font.save(target)\n";
  const std::string serif = dir / "serif.ttf", mono = dir / "mono.ttf", probe = dir / "probe.ttf";
  const std::string command = "/usr/bin/python3 '" + script + "' " +
                              "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf '" + serif + "' " +
                              "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf '" +
                              mono + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::filesystem::copy_file(serif, probe);
  // Registers the serif copy under that family name.
  const int id = QFontDatabase::addApplicationFont(QString::fromStdString(probe));
  ASSERT_GE(id, 0);
  // Measures everything and reads the fixed-pitch value of catalogue entry 0.
  const auto fixedPitch = [](TFontManager& AFonts) {
    AFonts.MeasureAll();
    TFMFontRec r;
    AFonts.GetFontRec(r, 0);
    return r.FixedPitch;
  };
  TFontManager fm;
  fm.LoadFontNames({"Quendel Probe"});
  EXPECT_FALSE(fixedPitch(fm));
  // The file now holds the other font, and the catalogue is filled again.
  const auto time = std::filesystem::last_write_time(probe);
  std::filesystem::copy_file(mono, probe, std::filesystem::copy_options::overwrite_existing);
  // Moves the write time 10 seconds past the old one, so the replaced file does not carry the
  // earlier file's timestamp.
  std::filesystem::last_write_time(probe, time + std::chrono::seconds(10));
  fm.Clear();
  fm.LoadFontNames({"Quendel Probe"});
  // Fixed pitch now, which shows the values came from the new file rather than from the earlier
  // measuring of that name.
  EXPECT_TRUE(fixedPitch(fm));
  QFontDatabase::removeApplicationFont(id);
}
