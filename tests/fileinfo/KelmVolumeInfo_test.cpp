/*
 * Checks that TVolumeInfo names "/" for absolute paths and the first byte for relative ones, and
 * that Tag stays zero.
 */
#include "fileinfo/KelmVolumeInfo.h"

#include <gtest/gtest.h>

TEST(VolumeInfo, AbsolutePathsLieOnTheRootRelativeOnesAreNamedByTheirFirstByte) {
  // The multibyte UTF-8 case expects only the first byte, not the whole character.
  const std::pair<const char*, const char*> cases[] = {
      {"/", "/"}, {"/home/user/fonts/a.ttf", "/"}, {"fonts/a.ttf", "f"}, {"\xC3\xA4.ttf", "\xC3"},
      {"", ""}};
  for (const auto& [path, volume] : cases) {
    EXPECT_EQ(TVolumeInfo(path).VolumeName(), volume) << path;
    EXPECT_EQ(TVolumeInfo(path).Tag, 0);
  }
  // An empty path leaves the previous name; Clear empties it.
  TVolumeInfo info("/usr");
  EXPECT_TRUE(info.ReadFromFile(""));
  // ReadFromFile("") returns true and keeps "/" from the constructor's "/usr".
  EXPECT_EQ(info.VolumeName(), "/");
  info.ReadFromFile("x");
  EXPECT_EQ(info.VolumeName(), "x");
  info.Clear();
  EXPECT_EQ(info.VolumeName(), "");
}
