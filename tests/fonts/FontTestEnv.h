// One application object per test program, over a private fontconfig set-up
// that holds only the DejaVu and Liberation fonts.
#pragma once

#include <cstdlib>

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
