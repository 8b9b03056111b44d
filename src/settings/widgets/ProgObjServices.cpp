#include "settings/widgets/ProgObjServices.h"

namespace {

TSplashRunner& SplashRunner() {
  static TSplashRunner runner;
  return runner;
}

TInstanceManagerFactory& InstanceManagerFactory() {
  static TInstanceManagerFactory factory;
  return factory;
}

}  // namespace

TSplashRunner SetSplashRunner(TSplashRunner ARunner) {
  TSplashRunner previous = std::move(SplashRunner());
  SplashRunner() = std::move(ARunner);
  return previous;
}

void ShowSplash(const QImage& APicture, int32_t ADurationMs, int32_t ACenterY, int32_t ACenterX) {
  if (SplashRunner()) SplashRunner()(APicture, ADurationMs, ACenterY, ACenterX);
}

TInstanceManagerFactory SetInstanceManagerFactory(TInstanceManagerFactory AFactory) {
  TInstanceManagerFactory previous = std::move(InstanceManagerFactory());
  InstanceManagerFactory() = std::move(AFactory);
  return previous;
}

std::unique_ptr<TInstanceManagerBase> CreateInstanceManager(const std::string& AProgID,
                                                            quintptr AWindow) {
  if (InstanceManagerFactory()) return InstanceManagerFactory()(AProgID, AWindow);
  return std::make_unique<TInstanceManagerBase>();
}
