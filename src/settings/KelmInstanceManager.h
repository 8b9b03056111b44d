// The program's single-instance service: names the instance after the program
// identifier and relays a later instance's parameters and wake-up calls to the
// first one. On this platform no other instance is ever seen and nothing
// delivers parameters, so every start runs as the only instance.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/KelmBasic.h"

// The fixed tail of both instance names.
inline constexpr const char* kInstanceNameSuffix = "Q7K2R9XW4T8B1N6D3H5";

class TInstanceManager {
 public:
  using TNewInstanceNotificationProc = std::function<void()>;
  using TNewInstanceParamsProc = std::function<void(const TStrArray& AParams, bool ABatchProcess)>;

  // Names the instance and makes this manager the one the hooks reach.
  TInstanceManager(const std::string& AProgID, intptr_t AWindowHandle);
  virtual ~TInstanceManager();
  TInstanceManager(const TInstanceManager&) = delete;
  TInstanceManager& operator=(const TInstanceManager&) = delete;

  bool DisableNewInstanceNotifyProcForBatchVersion = true;
  bool EnableNewInstanceNotifyProc = false;
  bool SetFirstInstanceToForeground = true;
  bool SendParamsToFistInstanceAutomatically = true;
  TNewInstanceNotificationProc OnNewInstanceNotification;
  TNewInstanceParamsProc OnNewInstanceParams;

  int32_t HandleOfFirstInstance() const { return FHandleOfFirstInstance; }
  const std::string& FirstName() const { return FFirstName; }
  const std::string& SecondName() const { return FSecondName; }
  intptr_t WindowHandle() const { return FWindowHandle; }

  // Always false here; virtual so that a test can play a second start.
  virtual bool IsOtherInstanceRunning();
  // Asks the platform to let this instance take the foreground: nothing to ask here.
  virtual int32_t AllowForeground();

 private:
  std::string FFirstName;
  std::string FSecondName;
  intptr_t FWindowHandle = 0;
  int32_t FHandleOfFirstInstance = 0;
};

// "ZRV", the letters and digits of the identifier in upper case, AKind ('M'
// or 'F') and the suffix.
std::string InstanceName(const std::string& AProgID, char AKind);

// The two hooks through which a mechanism between instances would reach the
// newest manager; each does nothing while no manager exists.
void DeliverNewInstanceParams(const TStrArray& AParams, bool ABatchProcess);
void DeliverNewInstanceNotification();
