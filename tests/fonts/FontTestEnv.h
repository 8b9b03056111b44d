// One application object per test program, over a private fontconfig set-up
// that holds only the DejaVu and Liberation fonts.
#pragma once

#include <QCoreApplication>
#include <cstdlib>
#include <memory>

template <typename TApp>
TApp& EnsureFontTestApp() {
  static std::unique_ptr<TApp> app = [] {
    setenv("FONTCONFIG_FILE", QUENDEL_TEST_DATA "/fonts/fonts.conf", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fonts_tests";
    static char* argv[] = {name, nullptr};
    return std::make_unique<TApp>(argc, argv);
  }();
  return *app;
}
