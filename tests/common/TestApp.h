// One Qt application object per test program, shared by every helper that
// needs one, and gone before main() returns while Qt's own globals still live.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace test_app {

inline std::unique_ptr<QCoreApplication>& Slot() {
  static std::unique_ptr<QCoreApplication> app;
  return app;
}

class Environment : public ::testing::Environment {
 public:
  void TearDown() override { Slot().reset(); }
};
inline ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new Environment);

// The application, created as a TApp on first use.
template <typename TApp>
TApp& Ensure() {
  std::unique_ptr<QCoreApplication>& app = Slot();
  if (!app) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "quendel_tests";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<TApp>(argc, argv);
  }
  auto* typed = qobject_cast<TApp*>(app.get());
  if (!typed) {
    std::fprintf(stderr, "test application created as a lesser kind than asked for\n");
    std::abort();
  }
  return *typed;
}

}  // namespace test_app
