/*
 * Tests how instance names are built from an identifier's letters and digits plus a fixed suffix.
 * They also check where DeliverNewInstanceParams and DeliverNewInstanceNotification land: at the
 * newest manager still alive, even when it lacks the handler. Destroying an older manager keeps
 * the newest hooked, and once the manager is gone both calls do nothing.
 */
#include "settings/KelmInstanceManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

TEST(InstanceManager, NamesComeFromTheLettersAndDigitsOfTheIdentifier) {
  EXPECT_EQ(std::strlen(kInstanceNameSuffix), 19u);
  for (const char* c = kInstanceNameSuffix; *c; ++c)
    EXPECT_TRUE((*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')) << *c;
  const TInstanceManager manager("QN", 77);
  EXPECT_EQ(manager.FirstName(), std::string("ZRVQNM") + kInstanceNameSuffix);
  EXPECT_EQ(manager.SecondName(), std::string("ZRVQNF") + kInstanceNameSuffix);
  // Lower case is raised and the hyphen, spaces, dot and non-ASCII bytes are dropped, so "q-n 2.ä"
  // keeps QN2. The last argument becomes the letter before the suffix.
  EXPECT_EQ(InstanceName("q-n 2.ä", 'M'), std::string("ZRVQN2M") + kInstanceNameSuffix);
  EXPECT_EQ(manager.WindowHandle(), 77);
  EXPECT_EQ(manager.HandleOfFirstInstance(), 0);
  EXPECT_TRUE(manager.SendParamsToFistInstanceAutomatically);
  EXPECT_TRUE(manager.SetFirstInstanceToForeground);
  EXPECT_FALSE(manager.EnableNewInstanceNotifyProc);
  EXPECT_TRUE(manager.DisableNewInstanceNotifyProcForBatchVersion);
}

TEST(InstanceManager, EveryStartIsTheOnlyOneAndTheHooksReachTheNewestManager) {
  std::string log;
  auto first = std::make_unique<TInstanceManager>("QN", 0);
  EXPECT_FALSE(first->IsOtherInstanceRunning());
  EXPECT_EQ(first->AllowForeground(), 0);
  first->OnNewInstanceParams = [&](const TStrArray& AParams, bool ABatch) {
    log += "first:" + AParams.at(0) + (ABatch ? "+batch;" : ";");
  };
  DeliverNewInstanceParams({"a.ttf"}, true);
  DeliverNewInstanceNotification();  // no handler: nothing happens

  TInstanceManager second("QN", 0);
  second.OnNewInstanceNotification = [&] { log += "second:wake;"; };
  // Params go only to the newest manager, which has no params handler, so "b.ttf" is dropped
  // instead of reaching the first manager.
  DeliverNewInstanceParams({"b.ttf"}, false);  // the newest has no handler
  DeliverNewInstanceNotification();
  first.reset();  // an older manager going away leaves the newest hooked
  DeliverNewInstanceNotification();
  EXPECT_EQ(log, "first:a.ttf+batch;second:wake;second:wake;");
}

TEST(InstanceManager, HooksDoNothingOnceTheManagerIsGone) {
  int calls = 0;
  {
    TInstanceManager manager("QN", 0);
    manager.OnNewInstanceNotification = [&] { ++calls; };
  }
  DeliverNewInstanceNotification();
  DeliverNewInstanceParams({"x"}, false);
  EXPECT_EQ(calls, 0);
}
