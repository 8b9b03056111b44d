/*
 * Tests TFileNameCreatorObj. They check how an old path splits into folder, name and extension,
 * how the setters trim whitespace, how the sub-directory base folder gains a trailing slash, and
 * what Clear resets.
 */
#include "settings/dialogs/KelmFileNameCreator.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// Only the part after the last slash is split, at its last dot. The dot in "v1.2" therefore never
// starts an extension, "a.b.txt" keeps "a.b" as its name, and ".hidden" yields an empty name.
TEST(FileNameCreator, SplitsOnlyTheLastComponentAtItsDot) {
  const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
      {"/home/u/photo.jpeg", "/home/u", "photo", "jpeg"},
      {"/home/u/README", "/home/u", "README", ""},
      {"/out/v1.2/result", "/out/v1.2", "result", ""},
      {"/out/v1.2/a.b.txt", "/out/v1.2", "a.b", "txt"},
      {"notes.txt", "", "notes", "txt"},
      {"/x/.hidden", "/x", "", "hidden"},
      {"", "", "", ""},
  };
  for (const auto& [path, folder, name, ext] : cases) {
    TFileNameCreatorObj c;
    c.SetFileNameOld(path);
    EXPECT_EQ(c.FolderOld(), folder) << path;
    EXPECT_EQ(c.NameOld(), name) << path;
    EXPECT_EQ(c.ExtensionOld(), ext) << path;
  }
}

TEST(FileNameCreator, SettersTrimAndTheBaseFolderEndsInASlash) {
  TFileNameCreatorObj c;
  c.SetNameNew("  %name%-1 \t");
  c.SetFolderNew(" /out ");
  c.SetExtensionNew(" png");
  EXPECT_EQ(c.NameNew(), "%name%-1");
  EXPECT_EQ(c.FolderNew(), "/out");
  EXPECT_EQ(c.ExtensionNew(), "png");
  c.SetKeepSubDirsBaseDir("/base");
  EXPECT_EQ(c.KeepSubDirsBaseDir(), "/base/");
  c.SetKeepSubDirsBaseDir("/other/");
  EXPECT_EQ(c.KeepSubDirsBaseDir(), "/other/");
  c.SetKeepSubDirsBaseDir("");
  // An empty base folder still becomes "/".
  EXPECT_EQ(c.KeepSubDirsBaseDir(), "/");

  c.RemoveDisallowedChars = false;
  c.DisallowedCharReplacement = "-";
  c.FileNumber = 4;
  c.KeepSubDirs = true;
  // Clear empties the names and the base folder, sets FileNumber back to 1 and turns KeepSubDirs
  // off.
  c.Clear();
  EXPECT_EQ(c.NameNew(), "");
  EXPECT_EQ(c.FileNumber, 1);
  EXPECT_FALSE(c.KeepSubDirs);
  EXPECT_EQ(c.KeepSubDirsBaseDir(), "");
  EXPECT_FALSE(c.RemoveDisallowedChars);  // the options stay
  EXPECT_EQ(c.DisallowedCharReplacement, "-");
}

}  // namespace
