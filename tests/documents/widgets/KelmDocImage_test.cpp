/*
 * Checks TDocImage, a bitmap with a font, margins and a write position. It covers margins and the
 * start position taken from the size, text drawn below the position, auto-size growth and
 * trimming, and background fill on growth. It also covers size limits that throw EPictureError and
 * saving to BMP and PNG with the old file kept on failure, while GIF is refused with a dialog.
 */
#include "documents/widgets/KelmDocImage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>

#include "common/TempFolder.h"
#include "common/WidgetTestApp.h"
#include "documents/widgets/KelmPictureLimits.h"
#include "fonts/FontTestEnv.h"

namespace {

class DocImageTest : public TempFolderTest {
 protected:
  // A QApplication with the font test set-up must exist before any drawing.
  void SetUp() override { EnsureFontTestApp<QApplication>(); }
};

// The rows of the bitmap that hold a pixel other than the background.
std::pair<int, int> InkRows(const QImage& AImage, QRgb ABackground) {
  int first = -1, last = -1;
  for (int y = 0; y < AImage.height(); ++y)
    for (int x = 0; x < AImage.width(); ++x)
      if ((AImage.pixel(x, y) & 0xFFFFFF) != (ABackground & 0xFFFFFF)) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  return {first, last};
}

TEST_F(DocImageTest, MarginsComeFromTheWidthAndTheLineStartsAtTheTopLeftCorner) {
  TDocImage doc(100, 60, 0xFFFFFF);
  // For a width of 100, the side margins are 5 and the top and bottom margins 7, and the write
  // position starts at the left and top margins.
  EXPECT_EQ(doc.MarginLeft, 5);
  EXPECT_EQ(doc.MarginRight, 5);
  EXPECT_EQ(doc.MarginTop, 7);
  EXPECT_EQ(doc.MarginBottom, 7);
  EXPECT_EQ(doc.PositionX, 5);
  EXPECT_EQ(doc.PositionY, 7);
  EXPECT_EQ(doc.Bitmap().width(), 100);
  EXPECT_EQ(doc.Bitmap().height(), 60);
  EXPECT_EQ(doc.FontName(), "Arial");
  EXPECT_EQ(doc.FontSize(), 20);
  // 96 dots per inch: 20 points are about 27 pixels high.
  EXPECT_NEAR(doc.TextHeight(), 31, 6);
}

TEST_F(DocImageTest, TextIsDrawnBelowThePositionNotAboveIt) {
  TDocImage doc(400, 200, 0xFFFFFF);
  doc.SetPosition(5, 50);
  // The letters W and g reach both the ascent and the descent, so the ink spans the whole line.
  doc.WriteLine("Wg", 0);
  const auto [first, last] = InkRows(doc.Bitmap(), 0xFFFFFF);
  EXPECT_GE(first, 50);
  EXPECT_LT(last, 50 + doc.TextHeight());
  // Each written line moves the position down by one text height.
  EXPECT_EQ(doc.PositionY, 50 + doc.TextHeight());
}

TEST_F(DocImageTest, AutoSizeGrowsToTheTextAndTrimmingCutsToIt) {
  TDocImage doc(100, 100, 0xFFFFFF);
  doc.SetAutoSize(true);
  const std::string text = "A line much wider than one hundred pixels";
  const int32_t w = doc.TextWidth(text);
  ASSERT_GT(w, 100);
  doc.WriteLine(text, 0);
  // Auto size widens the image to the text plus both side margins: 5 + 5 + w.
  EXPECT_EQ(doc.Width(), 5 + 5 + w);
  EXPECT_EQ(doc.ContentRight, 5 + w);
  doc.WriteLine("a\nb", 0);  // two lines, two advances
  // Starting at 7, the first line plus the two lines of a\nb give three advances.
  EXPECT_EQ(doc.PositionY, 7 + 3 * doc.TextHeight());
  EXPECT_GE(doc.Height(), 7 + 2 * doc.TextHeight() + 7 + doc.TextHeight());
  doc.TrimWidth();
  doc.TrimHeight();
  EXPECT_EQ(doc.Width(), 5 + w + 5);
  // Trimming cuts the height to the position plus the bottom margin of 7.
  EXPECT_EQ(doc.Height(), doc.PositionY + 7);
  EXPECT_EQ(doc.Bitmap().size(), QSize(doc.Width(), doc.Height()));
}

TEST_F(DocImageTest, GrowthIsFilledWithTheBackgroundEvenAfterAClearInAnotherColour) {
  TDocImage doc(100, 100, 0x00FF00);  // green, red in the low byte
  doc.Clear(0x0000FF, 100, 100);      // red
  doc.SetHeight(200);
  doc.SetWidth(150);
  // The area kept from the clear is red, while the area added by growing is the background green,
  // not the colour of the clear.
  EXPECT_EQ(doc.Bitmap().pixel(50, 50) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(doc.Bitmap().pixel(50, 150) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(doc.Bitmap().pixel(120, 50) & 0xFFFFFF, 0x00FF00u);
  // Nothing was written, so no content edge was recorded.
  EXPECT_EQ(doc.ContentRight, 0);
}

TEST_F(DocImageTest, SizesBeyondThePictureLimitsRaiseInsteadOfOverflowing) {
  EXPECT_THROW(TDocImage(100000, 100000, 0xFFFFFF), EPictureError);
  TDocImage doc(100, 100, 0xFFFFFF);
  // 32767 is the largest width accepted and 32768 the first refused.
  EXPECT_THROW(doc.SetWidth(32768), EPictureError);
  EXPECT_THROW(doc.Clear(0, 20000, 20000), EPictureError);  // 400 million pixels
  EXPECT_EQ(doc.Height(), 100);  // refused before anything changed
  EXPECT_NO_THROW(doc.SetWidth(32767));
  EXPECT_EQ(doc.Width(), 32767);
  // Auto size at a huge font grows as far as the limit and then raises.
  TDocImage grow(100, 100, 0xFFFFFF);
  grow.SetAutoSize(true);
  grow.SetFontSize(5000);
  // Forty wide letters at 5000 points need far more width than the limit allows.
  EXPECT_THROW(grow.WriteLine(std::string(40, 'W'), 0), EPictureError);
}

TEST_F(DocImageTest, SavesEachFormatThatFileRecognisesAndKeepsTheOldFileOnFailure) {
  TDocImage doc(320, 200, 0xFFFFFF);
  doc.WriteLine("Sample", 2);
  struct Case {
    // Member function pointers let one loop run each save and its checks.
    bool (TDocImage::*Save)(const std::string&) const;
    const char* Name;
    const char* Expected;
  };
  // JPEG goes through the same writer; the export tests judge it. Here its
  // plugin upsets the leak checker's exit scan of this program.
  const Case cases[] = {
      {&TDocImage::SaveToBMP, "a.bmp", "PC bitmap"},
      {&TDocImage::SaveToPNG, "a.png", "PNG image data, 320 x 200"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE((doc.*c.Save)(P(c.Name))) << c.Name;
    // The file command judges the written format and its width of 320 pixels.
    const std::string kind = CommandOutput("file -b '" + P(c.Name) + "'");
    EXPECT_NE(kind.find(c.Expected), std::string::npos) << kind;
    EXPECT_NE(kind.find("320"), std::string::npos) << kind;
    // A write that fails half-way leaves the old file and no temporary file.
    const std::string old = Write(c.Name, "old");
    // An 8-byte size limit makes the write fail part way.
    EXPECT_FALSE(WithFileSizeLimit(8, [&]() { return (doc.*c.Save)(old); })) << c.Name;
    EXPECT_EQ(Read(old), "old");
  }
  // Only a.bmp and a.png remain, so no temporary file was left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_), {}), 2);
  EXPECT_FALSE(doc.SaveToBMP(""));
}

TEST_F(DocImageTest, GifIsNotWrittenAndSaysSo) {
  TDocImage doc(50, 50, 0xFFFFFF);
  widget_test::TDialogAnswers answers;
  // The answer accepts the message box, so the test does not wait on it.
  answers.Answer([](QDialog& d) { d.accept(); });
  EXPECT_FALSE(doc.SaveToGIF(P("a.gif")));
  // Exactly one dialog was shown, and no file came about.
  EXPECT_EQ(answers.Shown, 1);
  EXPECT_FALSE(std::filesystem::exists(P("a.gif")));
}

}  // namespace
