/*
 * Keeps one process-wide instance-manager factory, so tests can replace what CreateInstanceManager
 * makes.
 */
#include "settings/widgets/ProgObjServices.h"

namespace {

TInstanceManagerFactory& InstanceManagerFactory() {
  static TInstanceManagerFactory factory;
  return factory;
}

}  // namespace

TInstanceManagerFactory SetInstanceManagerFactory(TInstanceManagerFactory AFactory) {
  // Returns the replaced factory so a test can restore it. An empty factory brings back the real
  // manager.
  TInstanceManagerFactory previous = std::move(InstanceManagerFactory());
  InstanceManagerFactory() = std::move(AFactory);
  return previous;
}

std::unique_ptr<TInstanceManager> CreateInstanceManager(const std::string& AProgID,
                                                        intptr_t AWindow) {
  if (InstanceManagerFactory()) return InstanceManagerFactory()(AProgID, AWindow);
  return std::make_unique<TInstanceManager>(AProgID, AWindow);
}
