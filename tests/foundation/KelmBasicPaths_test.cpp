/*
 * Tests the path and file-name helpers with tables of inputs and expected results. A loop feeds
 * each row through one or two functions and streams the input into any failure message. The folder
 * check builds real entries (a subfolder, a file and a folder symlink) inside a TTempFolder. The
 * command-line test changes process-wide state with SetCommandLine and SetCommandLineParams, so
 * each assertion there depends on the calls made before it.
 */
#include "foundation/KelmBasic.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/TempFolder.h"

namespace {

// The two columns differ only where a name has several dots: FileNameWithoutExt cuts at the last
// dot of the name and FileNameWithoutAnyExt at the first, so "a.tar.gz" gives "a.tar" and "a". A
// leading dot counts as a dot too, which is why ".bashrc" leaves an empty name in both columns.
TEST(FileNames, WithoutExtensions) {
  struct Case {
    const char* path;
    const char* withoutExt;
    const char* withoutAnyExt;
  };
  const Case cases[] = {
      {"/x/report.final.pdf", "report.final", "report"},
      {"/x/.bashrc", "", ""},
      {"/x/README", "README", "README"},
      {"/x/a.tar.gz", "a.tar", "a"},
      {"/x/.config.old", ".config", ""},
      {"C:\\dir\\photo.jpg", "photo", "photo"},
      {"/a.b/c", "c", "c"},  // a dot in a folder name is no extension
      {"file.", "file", "file"},
      {"/x/", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileNameWithoutExt(c.path), c.withoutExt) << c.path;
    EXPECT_EQ(FileNameWithoutAnyExt(c.path), c.withoutAnyExt) << c.path;
  }
}

// The expected values show that the leading dot of ext is optional and the letter case is ignored.
// The extension is only what follows the last dot of the file name, so "tar.gz" does not match
// "x.tar.gz". A name with no dot matches the empty extension.
TEST(FileNames, SameFileExt) {
  struct Case {
    const char* name;
    const char* ext;
    bool same;
  };
  const Case cases[] = {
      {"photo.JPG", ".jpg", true},  {"photo.JPG", "jpg", true}, {"photo.JPG", "JPG", true},
      {"photo.jpeg", "jpg", false}, {"README", "", true},       {"README", "txt", false},
      {"/a.b/file", "b", false},    {"x.tar.gz", "gz", true},   {"x.tar.gz", "tar.gz", false},
      {"x.ÄBC", "äbc", false},  // only A to Z are folded
      {".bashrc", "BASHRC", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SameFileExt(c.name, c.ext), c.same) << c.name << " " << c.ext;
}

// name and ext start as "old", so each row also shows what is written on failure. name gets the
// path without the final dot part, ext is emptied, and the result is true only when a nonempty
// extension was found. "/x/file." returns false but still loses its dot.
TEST(FileNames, SplitFileExt) {
  struct Case {
    const char* path;
    const char* name;
    const char* ext;
    bool result;
  };
  const Case cases[] = {
      {"/x/a.tar.gz", "/x/a.tar", "gz", true},
      {"/x.d/file", "/x.d/file", "", false},
      {"/x/file.", "/x/file", "", false},
      {"name", "name", "", false},
      {"", "", "", false},
  };
  for (const Case& c : cases) {
    std::string name = "old", ext = "old";
    EXPECT_EQ(SplitFileExt(c.path, name, ext), c.result) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
    EXPECT_EQ(ext, c.ext) << c.path;
  }
}

// The folder is the text before the last "/" that precedes the split dot. The result is true only
// when such a "/" exists: "file.txt" fills name and ext but returns false. With no dot at all, all
// three outputs are cleared.
TEST(FileNames, SplitFolderNameExt) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
    const char* ext;
    bool result;
  };
  const Case cases[] = {
      {"/home/u/file.txt", "/home/u", "file", "txt", true},
      {"file.txt", "", "file", "txt", false},
      {"/a.b/c", "", "a", "b/c", true},  // the last dot of the whole path counts
      {"/x/a.b/c", "/x", "a", "b/c", true},
      {"/home/u/file", "", "", "", false},
      {"/file.txt", "", "file", "txt", true},
  };
  for (const Case& c : cases) {
    std::string folder = "old", name = "old", ext = "old";
    EXPECT_EQ(SplitFolderNameExt(c.path, folder, name, ext), c.result) << c.path;
    EXPECT_EQ(folder, c.folder) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
    EXPECT_EQ(ext, c.ext) << c.path;
  }
}

// The expected values fit the count of "/" minus one, never below zero: "/a/b/c" has three and
// gives 2, while "a/b" and "/" have one each and give 0.
TEST(Paths, Depth) {
  EXPECT_EQ(PathDepth("/a/b/c"), 2);
  EXPECT_EQ(PathDepth("a"), 0);
  EXPECT_EQ(PathDepth("/"), 0);
  EXPECT_EQ(PathDepth("a/b"), 0);
  EXPECT_EQ(PathDepth("\\a\\b\\c"), 0);  // only "/" counts
}

// PathComponent and the file list's GetPathPart side by side: GetPathPart drops no
// trailing "/" first, and counted from the end it reaches the first piece.
TEST(Paths, ComponentAndPathPart) {
  struct Case {
    const char* path;
    int32_t index;
    const char* component;
    const char* part;
  };
  // Index 0 is the text before the first "/", which is empty for a path with a leading "/".
  // Positive indexes count folder pieces forward, and negative ones count back from the last
  // folder piece, so -1 is "docs". Any index beyond either end, including INT32_MIN and INT32_MAX,
  // gives "" from both functions, as does a path without a "/".
  const Case cases[] = {
      {"/home/user/docs/file.txt", 0, "", ""},
      {"/home/user/docs/file.txt", 1, "home", "home"},
      {"/home/user/docs/file.txt", 3, "docs", "docs"},
      {"/home/user/docs/file.txt", 4, "", ""},
      {"/home/user/docs/file.txt", -1, "docs", "docs"},
      {"/home/user/docs/file.txt", -3, "home", "home"},
      {"/home/user/docs/file.txt", -4, "", ""},
      {"/home/user/docs/", -1, "user", "docs"},  // a folder path: its parent, or itself
      {"/a//b", -1, "", "a"},                    // one trailing delimiter of the folder dropped
      {"a/b/c/file", -2, "b", "b"},
      {"a/b/c/file", -3, "", "a"},  // the first piece out of PathComponent's reach
      {"a/b/c/file", -4, "", ""},
      {"a/b/c/file", 0, "a", "a"},
      {"C:\\x\\y\\file", 0, "C:\\x\\y", ""},  // only "/" splits the folder
      {"file", 0, "", ""},
      {"file", -1, "", ""},
      {"/home/user/docs/file.txt", INT32_MIN, "", ""},
      {"/home/user/docs/file.txt", INT32_MAX, "", ""},
      {"", 0, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathComponent(c.path, c.index), c.component) << c.path << " " << c.index;
    EXPECT_EQ(GetPathPart(c.path, c.index), c.part) << c.path << " " << c.index;
  }
}

// A trailing "/" and a symlink to a folder are both accepted. A regular file, a missing name, ""
// and "/" all give false.
TEST(Paths, IsFolder) {
  TTempFolder dir;
  std::filesystem::create_directories(dir / "sub");
  WriteBytes(dir / "file.txt", "x");
  std::filesystem::create_directory_symlink(dir / "sub", dir / "link");
  const std::string d = dir.Path();
  EXPECT_TRUE(IsFolder(d + "/sub"));
  EXPECT_TRUE(IsFolder(d + "/sub/"));
  EXPECT_TRUE(IsFolder(d + "/link"));  // a link to a folder counts as a folder
  EXPECT_FALSE(IsFolder(d + "/file.txt"));
  EXPECT_FALSE(IsFolder(d + "/missing"));
  EXPECT_FALSE(IsFolder(""));
  EXPECT_FALSE(IsFolder("/"));
}

// arr starts with "old" to show that InvalidFileNameChars replaces the contents. The nine
// characters come in a fixed order that the Text variant joins with its separator. IsValidFileName
// rejects a name holding any of them, but accepts the empty name and non-ASCII letters.
TEST(FileNames, InvalidCharacters) {
  TStrArray arr = {"old"};
  InvalidFileNameChars(arr);
  EXPECT_EQ(arr, (TStrArray{"/", "\\", ":", "*", "?", "\"", ">", "<", "|"}));
  EXPECT_EQ(InvalidFileNameCharsText(", "), "/, \\, :, *, ?, \", >, <, |");
  EXPECT_EQ(InvalidFileNameCharsText(""), "/\\:*?\"><|");
  for (const std::string& c : arr) EXPECT_FALSE(IsValidFileName("a" + c + "b")) << c;
  EXPECT_TRUE(IsValidFileName(""));
  EXPECT_TRUE(IsValidFileName("Größe (1).txt"));
}

// The test binary is expected to run from an ordinary folder, so this must report false.
TEST(Program, NotRunFromZipFolder) {
  EXPECT_FALSE(IsRunFromZipFolder());
}

// SetCommandLine takes argc and argv, and only argv[1] onward become parameters. Parameters match
// case-sensitively. SetCommandLineParams replaces the whole list, and the last call leaves it
// empty, so no parameter, not even "", is found afterwards.
TEST(Program, CommandLineParams) {
  const char* argv[] = {"/usr/bin/quendel", "-Hide", "file.qns"};
  SetCommandLine(3, argv);
  EXPECT_EQ(CommandLineParams(), (TStrArray{"-Hide", "file.qns"}));
  EXPECT_TRUE(HasCommandLineParam("-Hide"));
  EXPECT_FALSE(HasCommandLineParam("-hide"));
  EXPECT_FALSE(HasCommandLineParam("/usr/bin/quendel"));  // the program's own path is no parameter
  SetCommandLineParams({"-hide"});
  EXPECT_TRUE(HasCommandLineParam("-hide"));
  SetCommandLineParams({});
  EXPECT_FALSE(HasCommandLineParam("-hide"));
  EXPECT_FALSE(HasCommandLineParam(""));
}

}  // namespace
