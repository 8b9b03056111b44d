#include "app/OutputImages.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Header lines 10 pixels a byte and 20 high, bold ones 12 a byte and 24 high;
// footer lines 5 a byte and 10 high.
class TFakeMeasure : public TImageMeasure {
 public:
  void SelectFont(const TOutputEntry& AEntry, bool AHeader, bool AStyled) override {
    FHeader = AHeader;
    FBold = AHeader && AStyled && AEntry.Bold;
  }
  int64_t TextWidth(const std::string& ALine) override {
    return static_cast<int64_t>(ALine.size()) * (FHeader ? (FBold ? 12 : 10) : 5);
  }
  int64_t TextHeight() override { return FHeader ? (FBold ? 24 : 20) : 10; }

 private:
  bool FHeader = true;
  bool FBold = false;
};

TOutputEntrySource Source(const std::vector<TOutputEntry>& AEntries) {
  return [AEntries](int32_t AIndex) { return AEntries.at(static_cast<size_t>(AIndex)); };
}

TOutputParts Parts(bool AHeader, bool AFooter) {
  TOutputParts parts;
  parts.WriteHeader = AHeader;
  parts.WriteFooter = AFooter;
  return parts;
}

TEST(OutputImagesTest, ARunIsCutIntoNumberedFilesOnlyWhenItNeedsMoreThanOne) {
  const struct {
    int32_t Count, Maximum, Files;
  } cases[] = {
      {1, 40, 1},  {40, 40, 1}, {41, 40, 2}, {80, 40, 2}, {81, 40, 3}, {5, 1, 5},
      {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max() - 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Count) + " at " + std::to_string(c.Maximum));
    EXPECT_EQ(ImageFileCount(c.Count, c.Maximum), c.Files);
    const bool several = c.Files > 1;
    EXPECT_EQ(ImageFileName("out", 1, c.Count, c.Maximum, ".png"), several ? "out1.png" : "out.png");
    if (several) EXPECT_EQ(ImageFileName("out", 2, c.Count, c.Maximum, ".png"), "out2.png");
  }
}

TEST(OutputImagesTest, TheWidthIsFixedMeasuredOrGrownWithTheText) {
  const struct {
    int32_t FixedWidth, FontAlignment, TextAlignment;
    TImageWidthMode Mode;
  } cases[] = {
      {300, 2, 1, TImageWidthMode::Fixed},      {1, 0, 0, TImageWidthMode::Fixed},
      {0, 2, 0, TImageWidthMode::Measured},     {-5, 0, 1, TImageWidthMode::Measured},
      {0, 0, 0, TImageWidthMode::Automatic},
  };
  for (const auto& c : cases) {
    TImageRows rows;
    rows.FixedWidth = c.FixedWidth;
    rows.FontAlignment = c.FontAlignment;
    rows.TextAlignment = c.TextAlignment;
    EXPECT_EQ(ImageWidthMode(rows), c.Mode) << c.FixedWidth << " " << c.FontAlignment;
  }
}

TEST(OutputImagesTest, TheMeasuredWidthIsTheWidestLineOfAnyEntryAndTheSideMargins) {
  TFakeMeasure measure;
  TImageRows rows;  // margins 20 and 20
  TOutputEntry bold{"A", true, false, "short\nthe widest header", "footer"};
  TOutputEntry plain{"B", false, false, "x", std::string(50, 'f')};
  const auto entries = Source({bold, plain});
  // Headers unstyled (17 bytes at 10), footers at 5: 250 beats 170.
  EXPECT_EQ(MeasuredImageWidth(rows, Parts(true, true), 2, entries, measure), 250 + 40);
  EXPECT_EQ(MeasuredImageWidth(rows, Parts(true, false), 2, entries, measure), 170 + 40);
  // At least 100 however narrow the text, and none at all.
  EXPECT_EQ(MeasuredImageWidth(rows, Parts(true, true), 0, entries, measure), 140);
  EXPECT_EQ(MeasuredImageWidth(rows, Parts(false, false), 2, entries, measure), 140);
  // Margins a setting can hold stay within 32 bits.
  rows.MarginLeft = rows.MarginRight = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(MeasuredImageWidth(rows, Parts(true, true), 2, entries, measure),
            std::numeric_limits<int32_t>::max());
}

TEST(OutputImagesTest, ABlockOfAFixedHeightIsCentredOrAtTheBottomWithinTheMargins) {
  TFakeMeasure measure;
  TOutputEntry bold{"A", true, false, "one\ntwo", "f"};
  TOutputEntry plain{"B", false, false, "x", "f"};
  const auto entries = Source({bold, plain, plain});
  // Bold header 2 lines x 24, two plain headers of 20, three footers of 10: 118;
  // spacing 4 after two headers and 6 after two footers: 138.
  const struct {
    int32_t First, Count, Alignment;
    bool Header, Footer;
    int32_t Top;
  } cases[] = {
      {0, 3, 1, true, true, (500 - 30 - 50 - 138) / 2 + 30},
      {0, 3, 2, true, true, 500 - 50 - 138},
      {0, 3, 7, true, true, 500 - 50 - 138},  // any other code is the bottom
      {1, 2, 2, true, true, 500 - 50 - (40 + 20 + 4 + 6)},
      {0, 3, 2, false, true, 500 - 50 - (30 + 12)},
      {0, 1, 1, true, false, (500 - 30 - 50 - 48) / 2 + 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.First) + "+" + std::to_string(c.Count) + " at " +
                 std::to_string(c.Alignment));
    TImageRows rows;
    rows.FixedHeight = 500;
    rows.MarginTop = 30;
    rows.MarginBottom = 50;
    rows.FontSpacing = 4;
    rows.TextSpacing = 6;
    rows.VerticalAlignment = c.Alignment;
    EXPECT_EQ(ImageBlockTop(rows, Parts(c.Header, c.Footer), c.First, c.Count, entries, measure),
              c.Top);
  }
  // A block far taller than the picture starts high above it, within bounds.
  TImageRows rows;
  rows.FixedHeight = 100;
  rows.VerticalAlignment = 2;
  rows.FontSpacing = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(ImageBlockTop(rows, Parts(true, false), 0, 3, entries, measure),
            std::numeric_limits<int32_t>::min() / 2);
}

TEST(OutputImagesTest, AfterFiveEntriesAPictureGrowsToTheExpectedFullSize) {
  const struct {
    int32_t Height, Maximum, Expected;
  } cases[] = {
      {140, 40, 880},     // 100 high without margins: 800 and a tenth
      {140, 5, 110},      // already full
      {141, 3, 67},       // 60.6 rounds to 61, and 6.1 to 6
      {163, 2, 54},       // 49.2 to 49, 4.9 to 5
      {40, 40, 0},        // nothing but margins
      {20, 40, 0},        // less than the margins
      {5000, 40, 32767},  // within the largest side
  };
  for (const auto& c : cases) {
    TImageRows rows;  // margins 20 and 20
    rows.Maximum = c.Maximum;
    EXPECT_EQ(ExpectedImageHeight(c.Height, rows, 32767), c.Expected) << c.Height;
  }
  EXPECT_EQ(GrownImageWidth(100), 110);
  EXPECT_EQ(GrownImageWidth(32767), 36044);
}

}  // namespace
