#include "documents/KelmDocPackage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "common/TempFolder.h"
#include "foundation/KelmZIPObjects.h"

namespace {

// Points the system's temporary folder at a folder of the test while it lives.
class TTempDirOverride {
 public:
  explicit TTempDirOverride(const std::string& AFolder) {
    if (const char* old = std::getenv("TMPDIR")) FOld = old;
    FHadOld = std::getenv("TMPDIR") != nullptr;
    setenv("TMPDIR", AFolder.c_str(), 1);
  }
  ~TTempDirOverride() {
    if (FHadOld)
      setenv("TMPDIR", FOld.c_str(), 1);
    else
      unsetenv("TMPDIR");
  }

 private:
  std::string FOld;
  bool FHadOld = false;
};

bool IsEmptyFolder(const std::string& APath) {
  return std::filesystem::is_empty(APath);
}

}  // namespace

TEST(DocPackage, PartsThenCopiesAndTheWorkFolderGoes) {
  TTempFolder folder;
  std::filesystem::create_directory(folder / "work");
  TTempDirOverride tmp(folder / "work");
  WriteBytes(folder / "pic.png", "picture bytes");
  const std::string target = folder / "out.pkg";
  ASSERT_TRUE(SaveDocPackage(target,
                             {{"mimetype", "type/x"}, {"deep/er/part.xml", "<a/>"},
                              {"bin", std::string("\0\xFF", 2)}},
                             {{"media/p.png", folder / "pic.png"}}, true));
  EXPECT_TRUE(IsEmptyFolder(folder / "work"));
  TZipFileExtractor zip(target);
  EXPECT_EQ(zip.ExtractFileAsString("mimetype"), "type/x");
  EXPECT_EQ(zip.ExtractFileAsString("deep/er/part.xml"), "<a/>");
  EXPECT_EQ(zip.ExtractFileAsString("bin"), std::string("\0\xFF", 2));
  EXPECT_EQ(zip.ExtractFileAsString("media/p.png"), "picture bytes");
  const std::string saved = ReadBytes(target);

  // Failures keep the old package and leave nothing behind.
  EXPECT_FALSE(SaveDocPackage(target, {{"a", "b"}}, {{"m/x", folder / "missing"}}, false));
  EXPECT_FALSE(SaveDocPackage(target, {{"../escape", "b"}}, {}, false));
  EXPECT_FALSE(SaveDocPackage("", {{"a", "b"}}, {}, false));
  EXPECT_EQ(ReadBytes(target), saved);
  EXPECT_TRUE(IsEmptyFolder(folder / "work"));
  EXPECT_FALSE(std::filesystem::exists(folder / "escape"));
}
