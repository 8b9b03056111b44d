// One application object per test program, over a private fontconfig set-up
// that holds only the DejaVu and Liberation fonts.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>
#include <memory>

inline std::unique_ptr<QCoreApplication>& FontTestAppSlot() {
  static std::unique_ptr<QCoreApplication> app;
  return app;
}

// The application goes before main() returns, while Qt's own globals still live.
class FontTestAppEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { FontTestAppSlot().reset(); }
};
inline ::testing::Environment* const kFontTestAppEnvironment =
    ::testing::AddGlobalTestEnvironment(new FontTestAppEnvironment);

template <typename TApp>
TApp& EnsureFontTestApp() {
  std::unique_ptr<QCoreApplication>& app = FontTestAppSlot();
  if (!app) {
    setenv("FONTCONFIG_FILE", QUENDEL_TEST_DATA "/fonts/fonts.conf", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fonts_tests";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<TApp>(argc, argv);
  }
  return static_cast<TApp&>(*app);
}
