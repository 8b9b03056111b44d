/*
 * Checks how SortCommandLine sorts program arguments into a settings file, folders, files, plain
 * words, action-list lines and key=value pairs. It also checks how ApplyBatchSaveSettings and
 * ApplyBatchFileList pass the sorted result on to a target. Two recording doubles stand in for
 * those targets. Each override appends a short key and its value to a key/value list, so a test
 * can compare the order and content of all calls as one attribute string. The Sort helper fixes
 * the settings extension to "qns", starts from BatchDefaults and answers every settings-file load
 * with a chosen result.
 */
#include "settings/ProgCommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/TempFolder.h"
#include "settings/actionlists/ActionListFiles.h"

namespace {

// Records each save-setting call under a short key. Booleans go through AddInt, so the expected
// strings show them as "0" or "1".
class TRecordingSaveSettings : public TBatchSaveSettings {
 public:
  void SetValFolder(const std::string& AValue) override { Calls.Add("folder", AValue); }
  void SetValName(const std::string& AValue) override { Calls.Add("name", AValue); }
  void SetValFormat(const std::string& AValue) override { Calls.Add("format", AValue); }
  void SetOptKeepDateOfOriginalFile(bool AValue) override { Calls.AddInt("date", AValue); }
  void SetOptOpenFileAfterCreating(bool AValue) override { Calls.AddInt("open", AValue); }
  void SetOptDeleteOriginalFile(bool AValue) override { Calls.AddInt("delete", AValue); }
  void SetOptKeepSubDirs(bool AValue) override { Calls.AddInt("subdirs", AValue); }
  // Reports success without touching the file system, so a given save path appears only as a
  // recorded "path" entry.
  bool SetFromPath(const std::string& APath) override {
    Calls.Add("path", APath);
    return true;
  }
  TKeyValueArrayObj Calls;
};

// Records the file-list calls in the order they arrive; the expected strings in
// FileListGetsFilesThenFiltersAndFolders depend on that order.
class TRecordingFileList : public TBatchFileList {
 public:
  void DisableThreads() override { Calls.Add("threads", "off"); }
  void SetShowFileSearchProgressDialog(bool AValue) override { Calls.AddInt("progress", AValue); }
  void SetShowFileIcons(bool AValue) override { Calls.AddInt("icons", AValue); }
  void AddFile(const std::string& AFile) override { Calls.Add("file", AFile); }
  void AddFolder(const std::string& AFolder) override { Calls.Add("folder", AFolder); }
  void SetFilterStr(const std::string& AValue) override { Calls.Add("name", AValue); }
  void SetFilterStrIsRegex(bool AValue) override { Calls.AddInt("regex", AValue); }
  void SetFilterStrMatchCase(bool AValue) override { Calls.AddInt("case", AValue); }
  // Text and separator are recorded as one value, so the test expects "txt-md-" for the text
  // "txt-md" followed by its separator.
  void SetExtensionFilter(const std::string& AText, const std::string& ASep) override {
    Calls.Add("ext", AText + ASep);
  }
  void SetSearchSubDirectories(bool AValue) override { Calls.AddInt("subdirs", AValue); }
  void SetAddHiddenFiles(bool AValue) override { Calls.AddInt("hidden", AValue); }
  void SetAddOnlyTextFiles(bool AValue) override { Calls.AddInt("text", AValue); }
  void SetSaveBaseDir(bool AValue) override { Calls.AddInt("basedir", AValue); }
  TKeyValueArrayObj Calls;
};

TCommandLine Sort(const TStrArray& AParams, bool ALoadResult = true) {
  return SortCommandLine(AParams, "qns", BatchDefaults(),
                         [ALoadResult](const std::string&) { return ALoadResult; });
}

}  // namespace

// The expected string fixes both the default values and the order in which BatchDefaults lists
// them.
TEST(ProgCommandLine, DefaultsInTheirOrder) {
  EXPECT_EQ(BatchDefaults().ToAttributeString(),
            "save=\"\" save-folder=\"keep\" save-name=\"keep\" save-ext=\"keep\" "
            "save-format=\"keep\" search-subdirs=\"1\" keep-subdirs=\"0\" filter-ext=\"\" "
            "filter-name=\"\" filter-name-matchcase=\"0\" filter-name-regex=\"0\" "
            "filter-hiddenfiles=\"0\" filter-onlytextfiles=\"0\" openfile=\"0\" delfile=\"0\"");
}

TEST_F(TempFolderTest, CommandLineIsSortedInOrder) {
  std::filesystem::create_directories(P("fonts"));
  const std::string file = Write("a.ttf", "x");
  const std::string actions = Write("actions.txt", "one\ntwo");
  Write("empty.txt", "");
  TStrArray loaded;
  // One call covers every argument kind. The upper-case ".QNS" still counts as the settings file,
  // while "profile.qns.bak" stays a plain word. The folder loses its trailing "/", and "-batch"
  // and "-cl" show up in none of the checked lists.
  const TCommandLine c =
      SortCommandLine({P("profile.QNS"), P("fonts") + "/", file, "a=first", "-batch", "a2=second",
                       "ab=x", "al=" + actions, "al3=" + P("empty.txt"), "al4=" + P("missing.txt"),
                       "-hide", "-cl", "save-name=x", "save-name=y", "profile.qns.bak", "k=v=w"},
                      "qns", BatchDefaults(), [&](const std::string& AFile) {
                        // Collects every file the sorter asks to load; only the settings file is
                        // expected to arrive here.
                        loaded.push_back(AFile);
                        return true;
                      });
  EXPECT_EQ(loaded, TStrArray{P("profile.QNS")});
  EXPECT_TRUE(c.SettingsLoaded);
  EXPECT_EQ(c.Folders, TStrArray{P("fonts")});
  EXPECT_EQ(c.Files, TStrArray{file});
  EXPECT_EQ(c.Plain, (TStrArray{"-hide", "profile.qns.bak"}));
  // Lines from "a=" and "a2=" come first, then the lines of the "al=" file, each ending in a
  // newline; the empty file and the missing file add nothing.
  EXPECT_EQ(c.ActionList, "first\nsecond\none\ntwo\n");
  // In Pairs a repeated key keeps its last value, so save-name ends as "y", while Given joins both
  // values in order into "xy".
  EXPECT_EQ(c.Pairs.GetValueByKey("save-name", ""), "y");
  EXPECT_EQ(c.Pairs.GetValueByKey("ab", ""), "x");
  // Only the first "=" splits key from value.
  EXPECT_EQ(c.Pairs.GetValueByKey("k", ""), "v=w");
  // Seven keys beyond the defaults, matching the seven non-default keys given: a, a2, ab, al, al3,
  // al4 and k.
  EXPECT_EQ(c.Pairs.Count(), BatchDefaults().Count() + 7);
  EXPECT_EQ(c.Given.GetValueByKey("save-name", ""), "xy");
  // Given holds only keys that were named on the command line, not the defaults.
  EXPECT_FALSE(c.Given.KeyExists("save-folder"));

  // An action-list file too big to be one is not read.
  const std::string big = Write("big.txt", "x");
  // One byte past kMaxActionListFileSize is enough for the file to be skipped.
  std::filesystem::resize_file(big, kMaxActionListFileSize + 1);
  EXPECT_EQ(Sort({"al=" + big}).ActionList, "");
  // One that is there but cannot be read adds nothing; the start goes on.
  // (This kernel file refuses reading even to root.)
  if (std::filesystem::exists("/proc/self/clear_refs"))
    EXPECT_EQ(Sort({"al=/proc/self/clear_refs", "a=after"}).ActionList, "after\n");

  // The last settings file decides.
  EXPECT_FALSE(Sort({"a.qns", "b.qns"}, false).SettingsLoaded);
  // With no settings file among the arguments, SettingsLoaded stays false even though the loader
  // would report success.
  EXPECT_FALSE(Sort({"a=1"}).SettingsLoaded);
}

TEST(ProgCommandLine, SavePairsAgainstLoadedSettings) {
  struct Case {
    TStrArray Params;
    bool Loaded;
    const char* Expected;
  };
  // When nothing is loaded, every save field is set, and unnamed or empty ones become "<keep>". A
  // save-format of "keep" gives way to save-ext, while a named save-format such as "jpg" wins over
  // it. The "save" path arrives trimmed.
  const Case cases[] = {
      {{"save-format=keep", "save-ext=png"},
       false,
       "folder=\"<keep>\" name=\"<keep>\" format=\"png\" date=\"0\" open=\"0\" delete=\"0\" "
       "subdirs=\"0\""},
      {{},
       false,
       "folder=\"<keep>\" name=\"<keep>\" format=\"<keep>\" date=\"0\" open=\"0\" delete=\"0\" "
       "subdirs=\"0\""},
      {{"save-folder=", "save-format=jpg", "save-ext=png", "date=keep", "openfile=1", "delfile=1",
        "keep-subdirs=1", "save= /out/x.png "},
       false,
       "folder=\"<keep>\" name=\"<keep>\" format=\"jpg\" date=\"1\" open=\"1\" delete=\"1\" "
       "subdirs=\"1\" path=\"/out/x.png\""},
      // Loaded settings keep what the command line does not name.
      {{"save-name=x"}, true, "name=\"x\""},
      {{"save-ext=gif"}, true, "format=\"gif\""},
  };
  for (const Case& c : cases) {
    TCommandLine line = Sort(c.Params, true);
    // Setting SettingsLoaded after sorting tests ApplyBatchSaveSettings apart from the loader's
    // answer.
    line.SettingsLoaded = c.Loaded;
    TRecordingSaveSettings target;
    ApplyBatchSaveSettings(line, &target);
    EXPECT_EQ(target.Calls.ToAttributeString(), c.Expected);
  }
  // Calls with a null target; the test passes only if this returns normally.
  ApplyBatchSaveSettings(Sort({}), nullptr);
}

TEST_F(TempFolderTest, FileListGetsFilesThenFiltersAndFolders) {
  std::filesystem::create_directories(P("d"));
  const std::string file = Write("f.txt", "x");
  TRecordingFileList onlyFiles;
  // With only a file given, just the two display switches and the file reach the list; the
  // filter-name pair is not passed on.
  ApplyBatchFileList(Sort({file, "filter-name=abc"}), &onlyFiles);
  EXPECT_EQ(onlyFiles.Calls.ToAttributeString(),
            "progress=\"0\" icons=\"0\" file=\"" + file + "\"");

  TRecordingFileList withFolder;
  // Once a folder is given, every filter is set before the folder is added, and the name filter
  // arrives trimmed.
  ApplyBatchFileList(Sort({P("d"), "filter-name= abc ", "filter-ext=txt-md", "filter-hiddenfiles=1",
                           "search-subdirs=0"}),
                     &withFolder);
  EXPECT_EQ(withFolder.Calls.ToAttributeString(),
            "progress=\"0\" icons=\"0\" name=\"abc\" ext=\"txt-md-\" regex=\"0\" case=\"0\" "
            "subdirs=\"0\" "
            "hidden=\"1\" text=\"0\" basedir=\"0\" folder=\"" +
                P("d") + "\"");
}
