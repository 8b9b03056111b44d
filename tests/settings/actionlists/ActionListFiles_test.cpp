#include "settings/actionlists/ActionListFiles.h"

#include <gtest/gtest.h>

namespace {

TEST(ActionListFiles, NamesTargetsAndChoiceIDs) {
  // Only the list extension goes: a dotted name keeps its dots.
  EXPECT_EQ(ActionListNameOfFile("/p/actionlists/my.list.al", "al"), "my.list");
  EXPECT_EQ(ActionListNameOfFile("/p/actionlists/sub/plain.al", "al"), "plain");
  EXPECT_EQ(ActionListNameOfFile("/p/actionlists/other.txt", "al"), "other.txt");
  EXPECT_EQ(ActionListNameOfFile("/p/actionlists/.al", "al"), ".al");

  EXPECT_EQ(ActionListFolder("/p/", "actionlists"), "/p/actionlists/");
  EXPECT_EQ(ActionListFolder("/p", "actionlists/"), "/p/actionlists/");

  // A new list goes into the list folder; a stored one stays in its own folder.
  EXPECT_EQ(ActionListTargetFile("/p/actionlists/", "", "new", "al"), "/p/actionlists/new.al");
  EXPECT_EQ(ActionListTargetFile("/p/actionlists/", "/p/actionlists/sub/old.al", "new", "al"),
            "/p/actionlists/sub/new.al");

  EXPECT_EQ(ActionListFileID("/p/actionlists/sub/new.al", "/p/actionlists/"), "sub/new.al");
  EXPECT_EQ(ActionListFileID("", "/p/actionlists/"), "");
  EXPECT_EQ(ActionListChoiceCaption("sub/my.list.al", "al"), "sub/my.list");
}

}  // namespace
