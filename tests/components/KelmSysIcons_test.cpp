#include "components/KelmSysIcons.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "common/TempFolder.h"
#include "common/WidgetTestApp.h"

namespace {

class SysIconsTest : public ::testing::Test {
 protected:
  bool appReady = (widget_test::EnsureApp(), true);
};

// Every pixel fully opaque or fully transparent.
bool HasOneBitMask(const QPixmap& APixmap) {
  const QImage image = APixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const int a = qAlpha(image.pixel(x, y));
      if (a != 0 && a != 255) return false;
    }
  return true;
}

QImage Solid(int ASize, QColor AColor) {
  QImage image(ASize, ASize, QImage::Format_ARGB32);
  image.fill(AColor);
  return image;
}

TEST_F(SysIconsTest, ThemeIconsAtSixteenPixelsWithAMask) {
  TSysIconsImageList list;
  const int32_t folder = list.GetFolderIconIndex("/usr");
  if (folder < 0) FAIL() << "no icon theme with a folder icon (./test installs adwaita-icon-theme)";
  EXPECT_EQ(list.GetFolderIconIndex("/tmp"), folder);  // loaded once
  TTempFolder temp;
  WriteBytes(temp / "README", "text");
  const int32_t text = list.GetFileIconIndex(temp / "README");
  ASSERT_GE(text, 0);
  for (int32_t i : {folder, text}) {
    EXPECT_EQ(list.Pixmap(i).size(), QSize(16, 16));
    EXPECT_TRUE(HasOneBitMask(list.Pixmap(i)));
  }
  // The same extension in two letter cases adds one image.
  const int32_t before = list.Count();
  const int32_t png = list.GetFileIconIndex("/x/a.PNG");
  EXPECT_EQ(list.GetFileIconIndex("/y/b.png"), png);
  EXPECT_EQ(list.GetCachedIndex("PNG"), png);
  EXPECT_EQ(list.Count(), before + 1);
}

TEST_F(SysIconsTest, IconNamesAndFallbacks) {
  TSysIconsImageList list;
  std::vector<std::string> asked;
  std::set<std::string> theme = {"text-x-generic", "application-x-executable", "x-directory-normal",
                                 "image-x-generic-ltr"};
  list.IconLoader = [&](const std::string& AName, int32_t ASize) {
    EXPECT_EQ(ASize, 16);
    asked.push_back(AName);
    return theme.count(AName) ? Solid(16, Qt::red) : QImage();
  };
  // The folder falls through "folder" and "directory-x-normal", each with "-ltr".
  EXPECT_EQ(list.GetFolderIconIndex("/"), 0);
  EXPECT_EQ(asked, (std::vector<std::string>{"folder", "folder-ltr", "directory-x-normal",
                                             "directory-x-normal-ltr", "x-directory-normal"}));
  asked.clear();
  EXPECT_EQ(list.GetFileIconIndex("/x/photo.JPG"), 1);  // found as "-ltr"
  EXPECT_EQ(asked, (std::vector<std::string>{"image-x-generic", "image-x-generic-ltr"}));
  asked.clear();
  EXPECT_EQ(list.GetFileIconIndex("/x/file.qzx7"), 2);  // unknown: the text icon
  EXPECT_EQ(asked, (std::vector<std::string>{"text-x-generic"}));
  asked.clear();
  EXPECT_EQ(list.GetFileIconIndex("/x/song.mp3"), 3);  // no audio icon: the text icon
  EXPECT_EQ(asked, (std::vector<std::string>{"audio-x-generic", "audio-x-generic-ltr",
                                             "text-x-generic"}));

  // Files without an extension: executable or not, one image per icon name
  // however many files ask.
  TTempFolder temp;
  const std::string tool = temp / "tool", notes = temp / "notes";
  WriteBytes(tool, "#!/bin/sh\n");
  WriteBytes(notes, "text");
  std::filesystem::permissions(tool, std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  asked.clear();
  const int32_t toolIcon = list.GetFileIconIndex(tool);
  EXPECT_EQ(asked, (std::vector<std::string>{"application-x-executable"}));
  const int32_t notesIcon = list.GetFileIconIndex(notes);
  EXPECT_NE(toolIcon, notesIcon);
  const int32_t count = list.Count();
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(list.GetFileIconIndex(i % 2 ? tool : notes), i % 2 ? toolIcon : notesIcon);
  }
  EXPECT_EQ(list.Count(), count);
  // A file name is looked up by its extension; the extension cache is only read.
  EXPECT_EQ(list.LoadIconIndex("x.jpg", sikFileName), 1);
}

// A theme without the icons gives -1 each time, and is asked once: a folder
// tree asks for the folder icon at every node it fills.
TEST_F(SysIconsTest, MissingThemeGivesMinusOneEachTime) {
  TSysIconsImageList list;
  int calls = 0;
  list.IconLoader = [&](const std::string&, int32_t) {
    ++calls;
    return QImage();
  };
  EXPECT_EQ(list.GetFolderIconIndex("/"), -1);
  EXPECT_EQ(list.GetFolderIconIndex("/"), -1);
  EXPECT_EQ(calls, 8);  // four names with "-ltr", not tried again on the second call
  for (int i = 0; i < 50; ++i) EXPECT_EQ(list.GetFolderIconIndex("/usr/" + std::to_string(i)), -1);
  EXPECT_EQ(calls, 8);
  // Files: their icon name, then the text icon, each with "-ltr": once per
  // extension, and once per icon name for files without an extension and for
  // file names.
  TTempFolder temp;
  WriteBytes(temp / "notes", "text");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list.GetFileIconIndex(i % 2 ? "a.png" : "b.PNG"), -1);
    EXPECT_EQ(list.GetFileIconIndex(temp / "notes"), -1);
    EXPECT_EQ(list.LoadIconIndex("c.jpg", sikFileName), -1);
  }
  EXPECT_EQ(calls, 8 + 3 * 4);
  EXPECT_EQ(list.GetCachedIndex("PNG"), -1);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.FolderIconIndex(), -1);
}

TEST(SysIconMask, AlphaOf151IsOpaque) {
  QImage image(2, 1, QImage::Format_ARGB32);
  image.setPixel(0, 0, qRgba(10, 20, 30, 150));
  image.setPixel(1, 0, qRgba(10, 20, 30, 151));
  const QImage masked = ToMaskedIconImage(image, 4);
  EXPECT_EQ(masked.size(), QSize(4, 4));
  // Centred: the two pixels sit at (1, 1) and (2, 1).
  EXPECT_EQ(qAlpha(masked.pixel(1, 1)), 0);
  EXPECT_EQ(masked.pixel(2, 1), qRgba(10, 20, 30, 255));
  EXPECT_EQ(qAlpha(masked.pixel(0, 0)), 0);
}

}  // namespace
