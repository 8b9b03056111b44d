/*
 * Keeps one file-wide pointer to the newest manager so that the free delivery functions can pass a
 * later start's parameters and wake-up calls to that manager's callbacks. The two instance names
 * are built from the program identifier when the manager is constructed.
 */
#include "settings/KelmInstanceManager.h"

namespace {

// The manager the hooks refer to; a later manager replaces an earlier one.
TInstanceManager* HookedManager = nullptr;

}  // namespace

std::string InstanceName(const std::string& AProgID, char AKind) {
  return "ZRV" + FilterAlphaNum(AProgID, true, true, true, true) + AKind + kInstanceNameSuffix;
}

TInstanceManager::TInstanceManager(const std::string& AProgID, intptr_t AWindowHandle)
    : FFirstName(InstanceName(AProgID, 'M')),
      FSecondName(InstanceName(AProgID, 'F')),
      FWindowHandle(AWindowHandle) {
  HookedManager = this;
}

TInstanceManager::~TInstanceManager() {
  // A hook must never reach a freed manager.
  if (HookedManager == this) HookedManager = nullptr;
}

bool TInstanceManager::IsOtherInstanceRunning() {
  return false;
}

int32_t TInstanceManager::AllowForeground() {
  return 0;
}

void DeliverNewInstanceParams(const TStrArray& AParams, bool ABatchProcess) {
  if (HookedManager && HookedManager->OnNewInstanceParams) {
    // The callback receives a local copy rather than the caller's array itself.
    const TStrArray copy = AParams;
    HookedManager->OnNewInstanceParams(copy, ABatchProcess);
  }
}

void DeliverNewInstanceNotification() {
  if (HookedManager && HookedManager->OnNewInstanceNotification)
    HookedManager->OnNewInstanceNotification();
}
