/*
 * Tests the table that maps extensions to file type numbers, the keyword and caption texts for
 * those numbers, the separate filter groups, and the texts built for file dialog filters.
 */
#include "foundation/KelmFileExtensions.h"

#include <gtest/gtest.h>

// Only ASCII case is ignored. A leading dot or a trailing space makes a match fail, giving 13, the
// same value as an unknown or empty extension.
TEST(FileExtensions, ExtensionToFileType) {
  const struct {
    const char* ext;
    int32_t type;
  } cases[] = {
      {"jpg", 2},
      {"Jpg", 2},
      {"JPG", 2},
      {".jpg", 13},
      {"", 13},
      {"txt", 1},
      {"FLAC", 3},
      {"webm", 4},
      {"epub", 5},
      {"xlsm", 6},
      {"htm", 7},
      {"woff", 8},
      {"command", 9},
      {"7z", 10},
      {"m3u8", 11},
      {"r", 12},
      {"swift", 12},
      {"unknown", 13},
      {"JPG ", 13},
      // Only ASCII letters are folded: the dotless i and the long s would
      // otherwise turn these into TIF and SVG.
      {"t\xC4\xB1"
       "f",
       13},
      {"\xC5\xBFvg", 13},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtensionToFileType(c.ext), c.type) << c.ext;
}

TEST(FileExtensions, KeywordsAndCaptions) {
  // Every type from 0 to 13 survives a round trip through its keyword.
  for (int32_t t = 0; t <= 13; ++t) EXPECT_EQ(StrToFileType(FileTypeToStr(t)), t);
  EXPECT_EQ(FileTypeToStr(12), "sourcecode");
  // Keywords are matched case-sensitively, so "Image" gives -1, as does an empty text. A type past
  // 13 has no keyword.
  EXPECT_EQ(StrToFileType("Image"), -1);
  EXPECT_EQ(StrToFileType(""), -1);
  EXPECT_EQ(FileTypeToStr(14), "");
  EXPECT_EQ(FileTypeToCaption(12, false), "Source Code");
  EXPECT_EQ(FileTypeToCaption(1, true), "Text Files");
  EXPECT_EQ(FileTypeToCaption(-1, true), "");

  // Pieces are trimmed and duplicates kept. Unknown names such as "foo" are dropped, while "other"
  // maps to 13; empty pieces give nothing.
  EXPECT_EQ(StrToFileTypeList("image, video,foo", ','), (TIntArray{2, 4}));
  EXPECT_EQ(StrToFileTypeList("font;font; other ;", ';'), (TIntArray{8, 8, 13}));
  EXPECT_TRUE(StrToFileTypeList("", ',').empty());
}

TEST(FileExtensions, FilterGroupsAreIndependentOfFileTypes) {
  // A filter group is looked up separately from the file type: WEBP is in group 7 but is type 2,
  // and an empty extension also lands in group 7.
  EXPECT_EQ(GetExtensionFilterGroup("WEBP"), 7);
  EXPECT_EQ(ExtensionToFileType("WEBP"), 2);
  EXPECT_EQ(GetExtensionFilterGroup("tiff"), 1);
  EXPECT_EQ(GetExtensionFilterGroup("Html"), 5);
  EXPECT_EQ(GetExtensionFilterGroup("woff"), 7);
  EXPECT_EQ(GetExtensionFilterGroup(""), 7);
}

TEST(FileExtensions, GroupExtensionsByFilterGroup) {
  // The stale group is replaced. Groups come out in group number order, and extensions keep their
  // input order and case.
  TFileExtensionFileTypeRecArr groups{{3, {"old"}}};
  GroupExtensionsByFilterGroup(groups, {"TXT", "PNG", "RTF", "jpg"});
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].FilterGroup, 0);
  EXPECT_EQ(groups[0].Extensions, (TStrArray{"TXT"}));
  EXPECT_EQ(groups[1].FilterGroup, 1);
  EXPECT_EQ(groups[1].Extensions, (TStrArray{"PNG", "jpg"}));
  EXPECT_EQ(groups[2].FilterGroup, 4);
  EXPECT_EQ(groups[2].Extensions, (TStrArray{"RTF"}));
}

TEST(FileExtensions, DialogFilterTexts) {
  // Extensions are lowercased and joined with ";". An empty list gives the catch-all *.*.
  EXPECT_EQ(BuildDialogFilterItem("Images", {"PNG", "JPG"}), "Images (*.png;*.jpg)|*.png;*.jpg");
  EXPECT_EQ(BuildDialogFilterItem("All", {}), "All (*.*)|*.*");
  EXPECT_EQ(BuildDialogFilterForExtension("Fonts", "TTF"), "Fonts (*.ttf)|*.ttf");
}
