// One application object per test program, over a private fontconfig set-up
// that holds only the DejaVu and Liberation fonts.
#pragma once

#include <QFontDatabase>
#include <QString>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/PythonJudge.h"
#include "common/TestApp.h"

// The application over the private font set-up; the set-up must be in place
// before the first application of the program is made.
template <typename TApp>
TApp& EnsureFontTestApp() {
  if (!test_app::Slot()) {
    setenv("FONTCONFIG_FILE", QUENDEL_TEST_DATA "/fonts/fonts.conf", 1);
    // Offscreen whatever the caller's display; a child test program may name its screens.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || !std::string(platform).starts_with("offscreen"))
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  return test_app::Ensure<TApp>();
}

// Font files of another kind than the private set's TrueType ones, made known
// to Qt, and so to fontconfig's listing, for the life of the object.
class TScopedApplicationFonts {
 public:
  explicit TScopedApplicationFonts(const std::vector<std::string>& AFiles) {
    for (const std::string& file : AFiles) {
      const int id = QFontDatabase::addApplicationFont(QString::fromStdString(file));
      if (id < 0) continue;
      FIds.push_back(id);
      Families.push_back(QFontDatabase::applicationFontFamilies(id).value(0).toStdString());
    }
  }
  ~TScopedApplicationFonts() {
    for (const int id : FIds) QFontDatabase::removeApplicationFont(id);
  }
  TScopedApplicationFonts(const TScopedApplicationFonts&) = delete;
  TScopedApplicationFonts& operator=(const TScopedApplicationFonts&) = delete;
  std::vector<std::string> Families;  // in the order of the files

 private:
  std::vector<int> FIds;
};

// OpenType fonts with CFF outlines that ghostscript brings to every desktop.
inline const std::vector<std::string> kUrwCffFiles = {
    "/usr/share/fonts/opentype/urw-base35/C059-Roman.otf",
    "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"};

// Liberation Sans cut to ASCII and renamed, with the OS/2 line metrics Qt
// reads patched (units of a 2048 em; hhea's stay 1854 and -434).
struct TLineMetricsFont {
  std::string Family;
  std::string File;
};
// Made with python3-fonttools in AFolder, in this order: bit 7 (use typo
// metrics) clear and win unlike hhea; bit 7 set and typo unlike hhea and win;
// bit 7 set, typo 0 and 0 and win unlike hhea, where hhea's stand; as the
// first, but the table cut short of the win values, which Qt passes over, so
// hhea's stand. A script that fails fails the calling test.
inline std::vector<TLineMetricsFont> MakeLineMetricsFonts(const std::string& AFolder) {
  static const char kScript[] = R"PY(
import logging, sys
from fontTools import subset
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables.DefaultTable import DefaultTable
logging.disable(logging.WARNING)
source, folder = sys.stdin.read().split('\n')[:2]
rows = [('Win', False, (1491, -431), (2300, 700), 0),
        ('Typo', True, (1600, -380), (2300, 700), 0),
        ('Zero Typo', True, (0, 0), (2300, 700), 0),
        ('Short', False, (1491, -431), (2300, 700), 68)]
for name, use_typo, typo, win, cut in rows:
    font = TTFont(source)
    options = subset.Options()
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=range(0x20, 0x7F))
    subsetter.subset(font)
    family = 'Quendel Metrics ' + name
    table = font['name']
    table.names = [r for r in table.names if r.nameID not in (1, 2, 3, 4, 6, 16, 17)]
    for platform in ((3, 1, 0x409), (1, 0, 0)):
        table.setName(family, 1, *platform)
        table.setName('Regular', 2, *platform)
        table.setName(family, 3, *platform)
        table.setName(family, 4, *platform)
        table.setName(family.replace(' ', ''), 6, *platform)
    os2 = font['OS/2']
    os2.fsSelection = (os2.fsSelection | 0x80) if use_typo else (os2.fsSelection & ~0x80)
    os2.sTypoAscender, os2.sTypoDescender = typo
    os2.usWinAscent, os2.usWinDescent = win
    if cut:
        table = DefaultTable('OS/2')
        table.data = os2.compile(font)[:cut]
        font['OS/2'] = table
    file = folder + '/' + family.replace(' ', '') + '.ttf'
    font.save(file)
    print(family + '\t' + file)
)PY";
  const std::string out = python_judge::RunPython(
      kScript,
      "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf\n" + AFolder + "\n");
  std::vector<TLineMetricsFont> fonts;
  for (const std::string& line : python_judge::Lines(out)) {
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) fonts.push_back({line.substr(0, tab), line.substr(tab + 1)});
  }
  return fonts;
}
