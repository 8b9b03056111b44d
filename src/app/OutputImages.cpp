/*
 * Works out the image export's numbers without drawing anything: how many picture files a run
 * gives and what they are called, which width mode applies, the measured width, where a block of
 * entries starts on a picture of fixed height, and how an automatic picture grows. Fonts and text
 * sizes come only through the TImageMeasure passed in, and every result is clamped into 32 bits
 * rather than wrapped.
 */
#include "app/OutputImages.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "documents/KelmDocAlignment.h"
#include "foundation/KelmBasic.h"

namespace {

// Clamps a 64-bit value into the int32 range, e.g. 3,000,000,000 becomes 2,147,483,647.
int32_t Bounded(int64_t AValue) {
  return static_cast<int32_t>(std::clamp<int64_t>(AValue, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// One more than the newlines: "a\nb" gives 2, "" gives 1, and a trailing newline counts as a
// further line.
int64_t LineCount(const std::string& AText) {
  return static_cast<int64_t>(std::count(AText.begin(), AText.end(), '\n')) + 1;
}

}  // namespace

int32_t ImageFileCount(int32_t ACount, int32_t AMaximum) {
  // Rounds up in 64 bits so that a count near the int32 maximum cannot overflow: 81 entries at 40
  // give (81 + 39) / 40 = 3, 80 give 2, and 0 give 0.
  return static_cast<int32_t>((static_cast<int64_t>(ACount) + AMaximum - 1) / AMaximum);
}

std::string ImageFileName(const std::string& ABase, int32_t AFileNumber, int32_t ACount,
                          int32_t AMaximum, const std::string& AExtension) {
  std::string name = ABase;
  // With base "list" and ".png", 81 entries at 40 give "list1.png" to "list3.png", while 40
  // entries give just "list.png".
  if (ACount > AMaximum) name += std::to_string(AFileNumber);
  return name + AExtension;
}

TImageWidthMode ImageWidthMode(const TImageRows& ARows) {
  // A fixed width of 1 or more wins even when a part is centred or right-aligned.
  if (ARows.FixedWidth >= 1) return TImageWidthMode::Fixed;
  if (ARows.FontAlignment != 0 || ARows.TextAlignment != 0) return TImageWidthMode::Measured;
  return TImageWidthMode::Automatic;
}

int32_t MeasuredImageWidth(const TImageRows& ARows, const TOutputParts& AParts, int32_t ACount,
                           const TOutputEntrySource& AEntries, TImageMeasure& AMeasure) {
  // The floor of 100 means that short or empty texts still give 100 plus the margins.
  int64_t widest = 100;
  const auto measure = [&](const std::string& AText) {
    TStrArray lines;
    SplitLines(lines, AText);
    for (const std::string& line : lines) widest = std::max(widest, AMeasure.TextWidth(line));
  };
  for (int32_t i = 0; i < ACount; ++i) {
    const TOutputEntry entry = AEntries(i);
    if (AParts.WriteHeader) {
      AMeasure.SelectFont(entry, true, false);
      measure(entry.Header);
    }
    if (AParts.WriteFooter) {
      AMeasure.SelectFont(entry, false, false);
      measure(entry.Footer);
    }
  }
  // The margins are added once, after the loop: a widest line of 340 with both margins at 20 gives
  // 380.
  return Bounded(widest + ARows.MarginLeft + ARows.MarginRight);
}

int32_t ImageBlockTop(const TImageRows& ARows, const TOutputParts& AParts, int32_t AFirst,
                      int32_t ABlockCount, const TOutputEntrySource& AEntries,
                      TImageMeasure& AMeasure) {
  int64_t block = 0;
  for (int32_t k = 0; k < ABlockCount; ++k) {
    const TOutputEntry entry = AEntries(AFirst + k);
    if (AParts.WriteHeader) {
      AMeasure.SelectFont(entry, true, true);
      // Each part's height is the styled font's line height times its lines, so a two-line footer
      // counts twice.
      block += AMeasure.TextHeight() * LineCount(entry.Header);
    }
    if (AParts.WriteFooter) {
      AMeasure.SelectFont(entry, false, true);
      block += AMeasure.TextHeight() * LineCount(entry.Footer);
    }
  }
  // There are ABlockCount - 1 gaps, each counted only for a part that is written: 5 entries with
  // FontSpacing 4 add 16.
  if (AParts.WriteHeader) block += static_cast<int64_t>(ABlockCount - 1) * ARows.FontSpacing;
  if (AParts.WriteFooter) block += static_cast<int64_t>(ABlockCount - 1) * ARows.TextSpacing;
  // Alignment 1 centres the block; every other value, 0 included, places it against the bottom
  // margin.
  const int64_t y = AlignedStart(
      ARows.FixedHeight, ARows.MarginTop, ARows.MarginBottom, block,
      ARows.VerticalAlignment == 1 ? TEdgeAlignment::Centre : TEdgeAlignment::End);
  // Far enough inside 32 bits that moving down from it cannot overflow.
  return static_cast<int32_t>(
      std::clamp<int64_t>(y, std::numeric_limits<int32_t>::min() / 2,
                          std::numeric_limits<int32_t>::max() / 2));
}

int32_t ExpectedImageHeight(int32_t AHeight, const TImageRows& ARows, int64_t AMaxSide) {
  // The margins are subtracted in 64 bits so that large settings cannot overflow. With a height of
  // 540 and margins of 20, h is 500; for Maximum 40 this becomes 500 * 40 / 5 = 4000, then 4000 +
  // 400 = 4400, clamped to AMaxSide.
  double h = static_cast<double>(static_cast<int64_t>(AHeight) - ARows.MarginTop -
                                 ARows.MarginBottom);
  h = std::nearbyint(h * ARows.Maximum / 5);
  h = h + std::nearbyint(h / 10);
  return static_cast<int32_t>(std::clamp(h, 0.0, static_cast<double>(AMaxSide)));
}

int32_t GrownImageWidth(int32_t AWidth) {
  // A width of 500 becomes 550; 7 becomes nearbyint(7.7) = 8.
  return Bounded(static_cast<int64_t>(std::nearbyint(AWidth * 1.1)));
}
