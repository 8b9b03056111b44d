// One application object per test program, over a private fontconfig set-up
// that holds only the DejaVu and Liberation fonts.
#pragma once

#include <QFontDatabase>
#include <QString>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/TestApp.h"

// The application over the private font set-up; the set-up must be in place
// before the first application of the program is made.
template <typename TApp>
TApp& EnsureFontTestApp() {
  if (!test_app::Slot()) {
    setenv("FONTCONFIG_FILE", QUENDEL_TEST_DATA "/fonts/fonts.conf", 1);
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
