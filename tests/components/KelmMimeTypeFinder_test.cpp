#include "components/KelmMimeTypeFinder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "common/PythonJudge.h"
#include "common/TempFolder.h"

namespace {

// A small database: comments in all three files, flags after the pattern, a
// two-dot pattern, a type without a generic icon, a later pattern of a known
// extension.
void WriteDatabase(const TTempFolder& AFolder, bool AWithIcons) {
  WriteBytes(AFolder / "globs2",
             "# comment: 50:text/x-bogus:*.bog\n"
             "50:text/x-csrc:*.c:cs\n"
             "50:application/x-compressed-tar:*.tar.gz\n"
             "50:application/gzip:*.gz\n"
             "50:audio/x-strange:*.strange\n"
             "40:image/png:*.PNG\n"
             "40:text/x-makefile:Makefile\n");
  WriteBytes(AFolder / "globs",
             "# comment\n"
             "image/x-other:*.png\n"
             "text/x-late:*.late\n"
             "no colon here\n");
  if (AWithIcons)
    WriteBytes(AFolder / "generic-icons",
               "# text/x-csrc:nope\n"
               "text/x-csrc:text-x-script\n"
               "application/x-compressed-tar:package-x-generic\n"
               "application/gzip:package-x-generic\n"
               "image/png:image-x-generic\n"
               "text/x-late:text-x-generic\n"
               "text/x-late: x-office-document \n");  // a later line wins, trimmed
}

TEST(MimeTypeFinder, ReadsTheDatabaseFiles) {
  TTempFolder folder;
  WriteDatabase(folder, true);
  const TMimeTypeFinder finder(folder.Path());
  ASSERT_FALSE(finder.DatabaseMissing());
  struct Case {
    const char* ext;
    const char* icon;
  };
  const Case cases[] = {
      {"c", "text-x-script"},  // the flags field is no part of the pattern
      {"C", "text-x-script"},
      {"tar.gz", "package-x-generic"},  // two dots: the whole rest
      {"TAR.GZ", "package-x-generic"},
      {"gz", "package-x-generic"},
      {"strange", "audio-x-generic"},  // no generic icon: its media part
      {"png", "image-x-generic"},      // globs2 before globs
      {"Png", "image-x-generic"},
      {"late", "x-office-document"},
      {"bog", "text-x-generic"},  // from a comment line only
      {"makefile", "text-x-generic"},
      {"", "text-x-generic"},
  };
  for (const Case& c : cases) EXPECT_EQ(finder.GetIconName(c.ext), c.icon) << c.ext;
  EXPECT_EQ(finder.Records().front().Extension, "C");
  EXPECT_EQ(finder.Records().size(), 6u);
}

// A database file that exists but cannot be read (here a FIFO, which would
// block a plain read) adds nothing; the others are still read.
TEST(MimeTypeFinder, UnreadableFileAddsNothing) {
  TTempFolder folder;
  WriteDatabase(folder, true);
  std::filesystem::remove(folder / "globs");
  ASSERT_EQ(mkfifo((folder / "globs").c_str(), 0600), 0);
  const TMimeTypeFinder finder(folder.Path());
  ASSERT_FALSE(finder.DatabaseMissing());
  EXPECT_EQ(finder.GetIconName("png"), "image-x-generic");
  EXPECT_EQ(finder.GetIconName("late"), "text-x-generic");  // only in the FIFO's place
  EXPECT_EQ(finder.Records().size(), 5u);
}

TEST(MimeTypeFinder, BuiltInTableWithoutTheIconsOrGlobs) {
  TTempFolder noIcons;
  WriteDatabase(noIcons, false);
  TTempFolder onlyIcons;
  WriteBytes(onlyIcons / "generic-icons", "image/png:image-x-generic\n");
  for (const std::string& path : {noIcons.Path(), onlyIcons.Path(), noIcons / "missing"}) {
    const TMimeTypeFinder finder(path);
    EXPECT_TRUE(finder.DatabaseMissing()) << path;
    EXPECT_TRUE(finder.Records().empty());
    EXPECT_EQ(finder.GetIconName("mp4"), "video-x-generic");
    EXPECT_EQ(finder.GetIconName("Docx"), "x-office-document");
    EXPECT_EQ(finder.GetIconName("c"), "text-x-generic");  // not in the table
  }
}

TEST(MimeTypeFinder, AgreesWithGLibOnTheSystemDatabase) {
  const TMimeTypeFinder finder;
  if (finder.DatabaseMissing())
    FAIL() << "no shared MIME database (./test installs shared-mime-info)";
  const char* script = R"(
import sys
import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio
for line in sys.stdin:
    ext = line.strip()
    guessed, _ = Gio.content_type_guess("x." + ext, None)
    print(ext, Gio.content_type_get_generic_icon_name(guessed))
)";
  const std::vector<std::string> known = {"png", "jpg", "mp3", "flac", "ogg", "mp4",
                                          "pdf", "odt", "docx", "xlsx", "zip", "ttf",
                                          "otf", "sh", "html", "txt"};
  std::string input;
  for (const std::string& ext : known) input += ext + "\n";
  input += "qzx7unknown\n";
  const std::vector<std::string> lines =
      python_judge::Lines(python_judge::RunPython(script, input));
  ASSERT_EQ(lines.size(), known.size() + 1);
  for (size_t i = 0; i < known.size(); ++i)
    EXPECT_EQ(known[i] + " " + finder.GetIconName(known[i]), lines[i]);
  // An unknown extension differs by design: GLib's generic application, our text.
  EXPECT_EQ(lines.back(), "qzx7unknown application-x-generic");
  EXPECT_EQ(finder.GetIconName("qzx7unknown"), "text-x-generic");
}

}  // namespace
