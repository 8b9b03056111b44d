/*
 * Checks that SaveDocPackage writes named byte parts and copies of files into a ZIP archive at a
 * target path. Each test checks the archive, read back through TZipFileExtractor, and also what
 * the folders around the target hold afterwards. A successful save leaves only the package, and a
 * failed one leaves the previous package byte for byte and no work folder. Other tests move the
 * system temporary folder somewhere unusable, save through a symbolic link, or report the target
 * folder as append-only, to show where the work folder goes and when none is made.
 */
#include "documents/KelmDocPackage.h"

#include <linux/fs.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "foundation/KelmFileAndDirFuncs.h"
#include "foundation/KelmZIPObjects.h"

namespace {

// The names in a folder, sorted.
std::vector<std::string> Names(const std::string& AFolder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(AFolder))
    names.push_back(entry.path().filename().string());
  // directory_iterator yields entries in no set order, so the names are sorted before they are
  // compared against fixed lists.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(DocPackage, PartsThenCopiesAndTheWorkFolderGoes) {
  TTempFolder folder;
  WriteBytes(folder / "pic.png", "picture bytes");
  std::filesystem::create_directory(folder / "out");
  const std::string target = folder / "out/out.pkg";
  // The parts are a text part, a nested path whose folders must be created, and a binary part
  // holding a NUL and a 0xFF byte, and one file is copied in under media/.
  ASSERT_TRUE(SaveDocPackage(target,
                             {{"mimetype", "type/x"}, {"deep/er/part.xml", "<a/>"},
                              {"bin", std::string("\0\xFF", 2)}},
                             {{"media/p.png", folder / "pic.png"}}, true));
  // Only the package remains in out/, so any work folder used for the parts has been removed
  // again.
  EXPECT_EQ(Names(folder / "out"), std::vector<std::string>{"out.pkg"});
  TZipFileExtractor zip(target);
  EXPECT_EQ(zip.ExtractFileAsString("mimetype"), "type/x");
  EXPECT_EQ(zip.ExtractFileAsString("deep/er/part.xml"), "<a/>");
  EXPECT_EQ(zip.ExtractFileAsString("bin"), std::string("\0\xFF", 2));
  EXPECT_EQ(zip.ExtractFileAsString("media/p.png"), "picture bytes");
  // The saved bytes are kept to prove that the failed saves below leave the package untouched.
  const std::string saved = ReadBytes(target);

  // Failures keep the old package and leave nothing behind.
  EXPECT_FALSE(SaveDocPackage(target, {{"a", "b"}}, {{"m/x", folder / "missing"}}, false));
  EXPECT_FALSE(SaveDocPackage(target, {{"../escape", "b"}}, {}, false));
  EXPECT_FALSE(SaveDocPackage("", {{"a", "b"}}, {}, false));
  EXPECT_FALSE(WithFileSizeLimit(8, [&] {
    return SaveDocPackage(target, {{"a", std::string(4096, 'b')}}, {}, false);
  }));
  EXPECT_EQ(ReadBytes(target), saved);
  EXPECT_EQ(Names(folder / "out"), std::vector<std::string>{"out.pkg"});
  // The .. part was not written outside the work folder either.
  EXPECT_FALSE(std::filesystem::exists(folder / "escape"));
}

TEST(DocPackage, TheWorkFolderIsBesideTheTargetNotInTheSystemsTemporaryFolder) {
  TTempFolder folder;
  // A system temporary folder nothing can be made in: read-only, or a file.
  std::filesystem::create_directory(folder / "readonly");
  // With only owner read and execute, no entry can be created inside this folder.
  std::filesystem::permissions(folder / "readonly", std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::owner_exec |
                                                        std::filesystem::perms::others_read |
                                                        std::filesystem::perms::others_exec);
  WriteBytes(folder / "file", "");
  for (const char* tmp : {"readonly", "file"}) {
    // This points the system temporary folder at the unusable place while the save runs.
    TTempDirOverride override(folder / tmp);
    const std::string target = folder / (std::string(tmp) + ".pkg");
    // The lambda must return true, which needs the package written, its part readable, and no
    // folder named after the target plus .temp left behind.
    ExpectAsOtherUser(folder.Path(), [&] {
      return SaveDocPackage(target, {{"mimetype", "type/x"}, {"sub/a.xml", "<a/>"}}, {}, true) &&
             TZipFileExtractor(target).ExtractFileAsString("sub/a.xml") == "<a/>" &&
             !std::filesystem::exists(target + ".temp");
    });
  }
  // The save made nothing in the read-only folder.
  EXPECT_EQ(Names(folder / "readonly"), std::vector<std::string>{});

  // A folder of the working folder's name is the user's: it stays with its
  // content, and the package is made beside it all the same.
  std::filesystem::create_directories(folder / "keep.pkg.temp/sub");
  WriteBytes(folder / "keep.pkg.temp/sub/mine.txt", "mine");
  WriteBytes(folder / "keep.pkg.temp/mimetype", "the user's");
  // keep.pkg.temp already exists, so the work folder has to take some other name beside the
  // target.
  ASSERT_TRUE(SaveDocPackage(folder / "keep.pkg", {{"mimetype", "type/x"}}, {}, true));
  EXPECT_EQ(TZipFileExtractor(folder / "keep.pkg").ExtractFileAsString("mimetype"), "type/x");
  EXPECT_EQ(ReadBytes(folder / "keep.pkg.temp/sub/mine.txt"), "mine");
  EXPECT_EQ(ReadBytes(folder / "keep.pkg.temp/mimetype"), "the user's");
  // Nothing was added to the user's folder or taken from it.
  EXPECT_EQ(Names(folder / "keep.pkg.temp"), (std::vector<std::string>{"mimetype", "sub"}));
  // So does a file of that name.
  WriteBytes(folder / "file.pkg.temp", "a file");
  ASSERT_TRUE(SaveDocPackage(folder / "file.pkg", {{"mimetype", "type/y"}}, {}, true));
  EXPECT_EQ(ReadBytes(folder / "file.pkg.temp"), "a file");

  // Names that leave no room for the suffix, or for a unique one beside the
  // user's folder, still get their packages.
  std::filesystem::create_directory(folder / "long");
  // 251 letters plus .pkg make a 255-byte name, so the target plus .temp would exceed the usual
  // 255-byte name limit of Linux file systems.
  const std::string longName = folder / ("long/" + std::string(251, 'n') + ".pkg");
  ASSERT_TRUE(SaveDocPackage(longName, {{"mimetype", "type/z"}}, {}, true));
  // 246 letters plus .pkg make 250 bytes, so adding .temp just fits, but the next line takes that
  // name, and a longer variant would not fit.
  const std::string nearlyLong = folder / ("long/" + std::string(246, 'm') + ".pkg");
  std::filesystem::create_directory(nearlyLong + ".temp");
  ASSERT_TRUE(SaveDocPackage(nearlyLong, {{"mimetype", "type/z"}}, {}, true));
  // The folder holds the two packages and the user's .temp folder, with no work folder left.
  EXPECT_EQ(Names(folder / "long").size(), 3u);

  // Every name here was made by the test itself or is a package.
  EXPECT_EQ(Names(folder.Path()),
            (std::vector<std::string>{"file", "file.pkg", "file.pkg.temp", "keep.pkg",
                                      "keep.pkg.temp", "long", "readonly", "readonly.pkg"}));
}

TEST(DocPackage, ThroughASymbolicLinkTheWorkFolderIsBesideTheFileItNames) {
  // The link lies in a folder nothing can be made in; the file it names, which
  // the archive replaces, in one that takes changes.
  TTempFolder folder;
  std::filesystem::create_directory(folder / "links");
  std::filesystem::create_directory(folder / "files");
  // The link is relative, so it resolves from links/ to files/real.pkg.
  std::filesystem::create_symlink("../files/real.pkg", folder / "links/link.pkg");
  std::filesystem::permissions(folder / "links", std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::owner_exec |
                                                     std::filesystem::perms::others_read |
                                                     std::filesystem::perms::others_exec);
  // files/ is writable by everyone, so the work folder can go beside the real file.
  std::filesystem::permissions(folder / "files", std::filesystem::perms::all);
  ExpectAsOtherUser(folder.Path(), [&] {
    return SaveDocPackage(folder / "links/link.pkg", {{"mimetype", "type/x"}}, {}, true) &&
           Names(folder / "files") == std::vector<std::string>{"real.pkg"};
  });
  // The link stayed a link and was not replaced by a regular file.
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "links/link.pkg"));
  EXPECT_EQ(TZipFileExtractor(folder / "files/real.pkg").ExtractFileAsString("mimetype"), "type/x");
  EXPECT_EQ(Names(folder / "links"), std::vector<std::string>{"link.pkg"});
}

TEST(DocPackage, NoWorkFolderIsMadeWhereItCouldNotBeRemovedAgain) {
  TTempFolder folder;
  WriteBytes(folder / "pic.png", "picture bytes");
  std::filesystem::create_directory(folder / "out");
  const std::string target = folder / "out/out.pkg";
  WriteBytes(target, "previous");
  // Stands in for chattr +a, which needs root; notes what the folder holds
  // whenever it is asked.
  std::vector<std::vector<std::string>> seen;
  // The probe answers every flags query. For out/ it records the folder listing and reports
  // FS_APPEND_FL, the append-only flag, under which a work folder made there could not be deleted
  // again.
  TScopedFolderFlagsProbe probe([&](const std::string& AFolder) {
    if (AFolder != folder / "out") return 0;
    seen.push_back(Names(AFolder));
    return FS_APPEND_FL;
  });
  EXPECT_FALSE(SaveDocPackage(target, {{"mimetype", "type/x"}, {"sub/a.xml", "<a/>"}},
                              {{"media/p.png", folder / "pic.png"}}, true));
  // The probe was asked exactly once, while only out.pkg was present, so the check comes before
  // any work folder is made.
  EXPECT_EQ(seen, std::vector<std::vector<std::string>>{{"out.pkg"}});
  // The save failed and the previous content stayed.
  EXPECT_EQ(ReadBytes(target), "previous");
  EXPECT_EQ(Names(folder / "out"), std::vector<std::string>{"out.pkg"});
}
