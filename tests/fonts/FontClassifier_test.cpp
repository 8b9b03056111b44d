#include "fonts/FontClassifier.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <functional>

#include "fonts/FontTestEnv.h"
#include "foundation/QStringConv.h"

namespace {

// Every installed family, Qt's aliases and all, and one that is not installed.
TStrArray AllNames() {
  TStrArray names;
  for (const QString& family : QFontDatabase::families()) names.push_back(FromQString(family));
  names.push_back("No Such Family");
  return names;
}

// Runs the event loop until ADone holds; the test's own time limit catches a hang.
void SpinUntil(const std::function<bool()>& ADone) {
  while (!ADone()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

}  // namespace

TEST(FontClassifier, ThreadsGiveTheValuesOfMeasuringOneAtATime) {
  EnsureFontTestApp<QGuiApplication>();
  const TStrArray names = AllNames();
  ASSERT_GE(names.size(), 10u);
  TFontClassifier classifier;
  classifier.Request(names);
  classifier.Request(names);  // asked twice, measured once
  classifier.WaitAll();
  EXPECT_FALSE(classifier.Busy());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::optional<TFontMetricsRec> value = classifier.Find(name);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, MeasureFontMetrics(name));
  }
  // Only names without a file of their own took the slow way: Qt's aliases
  // and the missing family.
  EXPECT_EQ(classifier.FallbackCount(), static_cast<int32_t>(names.size()) - 9);
  EXPECT_GE(TFontClassifier::PoolSize(), 1);
}

TEST(FontClassifier, DeliversOnTheEventLoopWithoutBeingWaitedFor) {
  EnsureFontTestApp<QGuiApplication>();
  const TStrArray names = AllNames();
  TFontClassifier classifier;
  int32_t notices = 0;
  QObject::connect(&classifier, &TFontClassifier::Measured, [&]() { ++notices; });
  classifier.Request(names);
  SpinUntil([&]() { return !classifier.Busy() && notices > 0; });
  for (const std::string& name : names) EXPECT_TRUE(classifier.Find(name).has_value()) << name;
}

TEST(FontClassifier, StopsCleanlyWhileMeasuring) {
  EnsureFontTestApp<QGuiApplication>();
  // Destroyed right after the request: the threads stop and are joined.
  for (int i = 0; i < 3; ++i) {
    TFontClassifier classifier;
    classifier.Request(AllNames());
  }
  // Shared while someone holds it, fresh after.
  const std::shared_ptr<TFontClassifier> a = TFontClassifier::Shared();
  EXPECT_EQ(TFontClassifier::Shared(), a);
}
