/*
 * Tests the configuration-folder helpers against a temporary XDG_CONFIG_HOME. It covers where the
 * per-user folder lies, saving, loading and reading key=value files there and in the program's
 * folder, which folder wins when both hold a file, how a user folder is deleted, and round trips
 * of TConfigSaver settings documents. The fixture sets the variable before each test and clears it
 * after, so every call resolves to a fresh folder. TProgramFolderFile gives each process its own
 * file name in the program folder and removes that file when the test ends.
 */
#include "foundation/KelmConfig.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "foundation/KelmTextFiles.h"
#include "foundation/RandomINI.h"
#include "common/TempFolder.h"

namespace {

// Points XDG_CONFIG_HOME at a fresh temporary folder for one test.
class ConfigTest : public testing::Test {
 protected:
  // The last argument 1 overwrites any value the environment already holds.
  void SetUp() override { ::setenv("XDG_CONFIG_HOME", base_.Path().c_str(), 1); }
  void TearDown() override { ::unsetenv("XDG_CONFIG_HOME"); }
  // The expected folder is the base, the maker folder and the application name, ending in a slash
  // so that file names can be appended directly.
  std::string UserFolder() const { return base_.Path() + "/Orvello/QuendelTest/"; }
  TTempFolder base_;
};

// A file in the program's folder, removed when the test ends.
class TProgramFolderFile {
 public:
  // The process id in the name keeps test processes that run side by side from sharing a file.
  // Empty content writes nothing, so the file exists only once a test saves it.
  explicit TProgramFolderFile(const std::string& AContent)
      : name_("quendel-test-" + std::to_string(::getpid()) + ".cfg") {
    if (!AContent.empty()) WriteBytes(Path(), AContent);
  }
  // A file that was never written is not an error here: std::filesystem::remove returns false for
  // a missing path.
  ~TProgramFolderFile() { std::filesystem::remove(Path()); }
  const std::string& Name() const { return name_; }
  std::string Path() const { return GetProgramFolder() + name_; }

 private:
  std::string name_;
};

}  // namespace

TEST_F(ConfigTest, UserFolderFollowsTheEnvironment) {
  EXPECT_EQ(GetUserConfigFolder("QuendelTest"), UserFolder());
  ::setenv("XDG_CONFIG_HOME", "/x/y/", 1);
  EXPECT_EQ(GetUserConfigFolder("Quendel"), "/x/y/Orvello/Quendel/");
  ::setenv("XDG_CONFIG_HOME", "", 1);
  // HOME is saved and put back because setenv changes it for the whole process. The expectation
  // below shows that an empty XDG_CONFIG_HOME falls back to HOME plus "/.config".
  const char* home = std::getenv("HOME");
  const std::string saved = home ? home : "";
  ::setenv("HOME", "/home/ann", 1);
  EXPECT_EQ(GetUserConfigFolder("Quendel"), "/home/ann/.config/Orvello/Quendel/");
  ::setenv("HOME", saved.c_str(), 1);
}

TEST_F(ConfigTest, SmallFilesAndValues) {
  EXPECT_TRUE(SaveUserConfigFile("QuendelTest", "lang.cfg", "x=1\nlang=de=at\n"));
  EXPECT_EQ(ReadBytes(UserFolder() + "lang.cfg"), "x=1\nlang=de=at\n");
  // Only the first "=" splits a line, so "lang=de=at" gives "de=at". An empty key or an empty
  // application name reads as "".
  EXPECT_EQ(ReadUserConfigValue("QuendelTest", "lang.cfg", "lang"), "de=at");
  EXPECT_EQ(ReadUserConfigValue("QuendelTest", "lang.cfg", "x"), "1");
  EXPECT_EQ(ReadUserConfigValue("QuendelTest", "lang.cfg", ""), "");
  EXPECT_EQ(ReadUserConfigValue("", "lang.cfg", "lang"), "");

  // " lang" has a leading blank and "Lang" differs in case, so neither matches "lang" and the read
  // gives "".
  SaveUserConfigFile("QuendelTest", "lang.cfg", " lang=de\r\nLang=fr\r\n");
  EXPECT_EQ(ReadUserConfigValue("QuendelTest", "lang.cfg", "lang"), "");

  SaveUserConfigFile("QuendelTest", "seven.cfg", "\xC3\xA4");
  // The two UTF-8 bytes of one character are written as two "?", so each non-ASCII byte is
  // replaced.
  EXPECT_EQ(ReadBytes(UserFolder() + "seven.cfg"), "??");  // one "?" per byte
  EXPECT_TRUE(SaveUserConfigFile("QuendelTest", "empty.cfg", ""));
  EXPECT_TRUE(PathIsFile(UserFolder() + "empty.cfg"));
  EXPECT_FALSE(SaveUserConfigFile("", "a.cfg", "x"));
  EXPECT_FALSE(SaveUserConfigFile("QuendelTest", "", "x"));
  EXPECT_EQ(LoadUserConfigFile("QuendelTest", "missing.cfg"), "");
  EXPECT_EQ(LoadUserConfigFile("QuendelTest", "lang.cfg"), " lang=de\r\nLang=fr\r\n");
  // Unlike the user folder, which stores an empty file, saving empty content to the program folder
  // fails and creates nothing.
  EXPECT_FALSE(SaveProgramFolderFile("never-written.cfg", ""));
  EXPECT_FALSE(PathIsFile(GetProgramFolder() + "never-written.cfg"));
}

TEST_F(ConfigTest, ProgramFolderAndUserFolderOrder) {
  SaveUserConfigFile("QuendelTest", "x.cfg", "lang=user\nonlyuser=u\n");
  TProgramFolderFile program("lang=program\n");
  const std::string f = program.Name();
  // Both folders now hold a file of the same name, with different "lang" values.
  SaveUserConfigFile("QuendelTest", f, "lang=user\nonlyuser=u\n");
  EXPECT_EQ(ReadProgramFolderValue(f, "lang"), "program");
  // With true the program folder is tried first, with false the user folder. "onlyuser" is found
  // even with true, so a key missing from the first file is looked up in the other.
  EXPECT_EQ(ReadConfigValue("QuendelTest", f, "lang", true), "program");
  EXPECT_EQ(ReadConfigValue("QuendelTest", f, "lang", false), "user");
  EXPECT_EQ(ReadConfigValue("QuendelTest", f, "onlyuser", true), "u");
  EXPECT_TRUE(SaveProgramFolderFile(f, "lang=\xC3\xA9"));
  EXPECT_EQ(LoadProgramFolderFile(f), "lang=??");
}

TEST_F(ConfigTest, DeleteUserConfigFolderRefusesEscapesAndFollowsNoLinks) {
  // Deleting an application folder that never existed still counts as success.
  EXPECT_TRUE(DeleteUserConfigFolder("NeverStored"));

  // Names that would reach the maker's folder itself or leave it.
  ASSERT_TRUE(SaveUserConfigFile("Other", "keep.cfg", "x"));
  // Each name is empty, points at the maker folder or above it, or holds a separator. All must be
  // refused, and the unrelated "Other" folder must survive.
  for (const char* bad : {"", ".", "..", "../Orvello", "QuendelTest/..", "a/b"}) {
    EXPECT_FALSE(DeleteUserConfigFolder(bad)) << bad;
  }
  EXPECT_TRUE(PathIsFile(GetUserConfigFolder("Other") + "keep.cfg"));

  // A link inside the folder is removed; what it points to stays.
  TTempFolder outside;
  WriteBytes(outside / "precious.txt", "keep me");
  ASSERT_TRUE(SaveUserConfigFile("QuendelTest", "sub/deep/a.cfg", "x"));
  const std::string linkPath = UserFolder() + "sub/link";
  // The link leads outside the user folder, so deleting must remove the link without entering its
  // target.
  ASSERT_EQ(::symlink(outside.Path().c_str(), linkPath.c_str()), 0);
  EXPECT_TRUE(DeleteUserConfigFolder("QuendelTest"));
  EXPECT_FALSE(std::filesystem::exists(UserFolder()));
  EXPECT_EQ(ReadBytes(outside / "precious.txt"), "keep me");

  // The program's folder itself may be a link: the link goes, its target stays.
  const std::string asLink = base_.Path() + "/Orvello/Linked";
  ASSERT_EQ(::symlink(outside.Path().c_str(), asLink.c_str()), 0);
  EXPECT_TRUE(DeleteUserConfigFolder("Linked"));
  EXPECT_EQ(ReadBytes(outside / "precious.txt"), "keep me");
  EXPECT_TRUE(PathIsFile(GetUserConfigFolder("Other") + "keep.cfg"));
}

TEST_F(ConfigTest, SettingsDocumentsRoundTripInTheUserFolder) {
  // The fixed seed makes the 50 random documents the same on every run.
  std::mt19937 rng(4242);
  for (int round = 0; round < 50; ++round) {
    TConfigSaver doc;
    FillRandomINI(doc, rng);
    ASSERT_TRUE(doc.SaveToUserFolder("start.qns", "QuendelTest"));
    TConfigSaver back;
    ASSERT_TRUE(back.LoadFromUserFolder("start.qns", "QuendelTest"));
    ExpectSameINI(back, doc);
  }
  TConfigSaver fresh;
  EXPECT_EQ(fresh.GetText(), "");
  EXPECT_TRUE(fresh.Switches[11]);
  // Loading fails while neither folder has the file. It succeeds from the user folder even when
  // the program folder is preferred.
  EXPECT_FALSE(fresh.LoadFromFolders("none.qns", "QuendelTest", true));
  EXPECT_TRUE(fresh.LoadFromFolders("start.qns", "QuendelTest", true));
}

TEST_F(ConfigTest, SettingsDocumentInTheProgramFolder) {
  TProgramFolderFile file("");
  TConfigSaver doc;
  doc.WriteString("settings", "k", "program");
  ASSERT_TRUE(doc.SaveToProgramFolder(file.Name()));
  TConfigSaver user;
  user.WriteString("settings", "k", "user");
  ASSERT_TRUE(user.SaveToUserFolder(file.Name(), "QuendelTest"));
  TConfigSaver a, b;
  // Both copies share one name, so the flag alone picks which value is read.
  ASSERT_TRUE(a.LoadFromFolders(file.Name(), "QuendelTest", true));
  EXPECT_EQ(a.ReadString("settings", "k", ""), "program");
  ASSERT_TRUE(b.LoadFromFolders(file.Name(), "QuendelTest", false));
  EXPECT_EQ(b.ReadString("settings", "k", ""), "user");
}
