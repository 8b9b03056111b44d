/*
 * Checks the pure main-window helpers: which export format a set of ticked buttons selects, and
 * the look-up of a format by its word. It also checks which font positions a removal covers, the
 * splitter ratio and its clamping, and the rounding and fallback of the subtitle font. The inputs
 * are plain vectors and numbers, so no widgets are built.
 */
#include "app/MainWindowLogic.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Builds one flag per OutputFormats entry, in that list's order, set where the entry's Word
// exactly equals one of AWords. The cases therefore do not depend on where a format sits in the
// list.
std::vector<bool> Ticks(std::initializer_list<const char*> AWords) {
  std::vector<bool> ticked;
  for (const TOutputFormat& f : OutputFormats()) {
    bool on = false;
    for (const char* w : AWords) on = on || std::string(w) == f.Word;
    ticked.push_back(on);
  }
  return ticked;
}

TEST(MainWindowLogic, SelectedFormatIsTheLastTickedInSearchOrder) {
  // With nothing ticked, the result is code 1, the code the table below gives "print".
  EXPECT_EQ(SelectedFormatCode(Ticks({})), 1);
  EXPECT_EQ(SelectedFormatCode(Ticks({"png"})), 12);
  EXPECT_EQ(SelectedFormatCode(Ticks({"odt", "html"})), 21);   // odt comes after html
  EXPECT_EQ(SelectedFormatCode(Ticks({"docx", "rtf"})), 22);
  const std::pair<const char*, int32_t> codes[] = {{"print", 1}, {"bmp", 10}, {"jpg", 11},
                                                   {"png", 12},  {"rtf", 20}, {"odt", 21},
                                                   {"docx", 22}, {"html", 23}};
  for (const auto& [word, code] : codes) {
    EXPECT_EQ(SelectedFormatCode(Ticks({word})), code) << word;
    const TOutputFormat* f = OutputFormatFromWord(word);
    ASSERT_NE(f, nullptr) << word;
    EXPECT_EQ(f->Code, code);
    EXPECT_EQ(std::string(f->Control), std::string("rb_") + word);
  }
  // The look-up is exact and case-sensitive: a capital letter, a leading space, an empty word or
  // an unknown format gives nullptr.
  for (const char* word : {"PNG", "Print", "", "pdf", " png"})
    EXPECT_EQ(OutputFormatFromWord(word), nullptr) << word;
}

TEST(MainWindowLogic, RemovalMapsEntriesToDistinctFontsHighestFirst) {
  struct Case {
    std::vector<bool> selected;
    int32_t variants;
    bool notSelected;
    TIntArray fonts;
  };
  // Each entry maps to font entry ÷ variants. In {F,T,F,T} with one variant, entries 1 and 3 are
  // fonts 1 and 3, listed highest first as {3,1}. With notSelected the fonts that have no selected
  // entry are returned instead, here {2,0}. Entries of the same font count once, so {T,T,…} with
  // two variants gives {0}.
  const Case cases[] = {
      {{false, true, false, true}, 1, false, {3, 1}},
      {{false, true, false, true}, 1, true, {2, 0}},
      // Two variants: entries 0,1 are font 0; 2,3 font 1; 4,5 font 2.
      {{false, false, false, true, false, false}, 2, false, {1}},
      {{true, true, false, false, false, false}, 2, false, {0}},
      {{false, false, false, true, false, false}, 2, true, {2, 0}},
      {{true, false, false, false, false, true}, 2, true, {1}},
      {{false, false, false, false, false, false}, 2, true, {2, 1, 0}},
      {{false, false, false, false, false, false}, 2, false, {}},
      // Four variants, three fonts: one selected entry of the last font.
      {std::vector<bool>(11, false), 4, false, {}},
      {{false, false, false, false, false, false, false, false, false, false, false, true}, 4, false,
       {2}},
      {{}, 0, true, {}},
  };
  // The size and variant count are streamed so that a failing case can be told apart.
  for (const Case& c : cases)
    EXPECT_EQ(FontPositionsToRemove(c.selected, c.variants, c.notSelected), c.fonts)
        << c.selected.size() << " entries, " << c.variants << " variants";
}

TEST(MainWindowLogic, SplitterRatioAndItsClamps) {
  // 360 × 10000 ÷ 721 = 4993.06, truncated to 4993; a zero width gives 0 rather than dividing by
  // zero.
  EXPECT_EQ(SplitterRatio(360, 721), 4993);
  EXPECT_EQ(SplitterRatio(360, 0), 0);
  struct Case {
    int32_t width, ratio, left;
  };
  // The bounds come from the minimums 200 and 300. The lower bound is 200 + 15 = 215, and the
  // upper bound is 721 − 300 − 40 = 381. At width 400 the upper bound 400 − 340 = 60 lies below
  // 215, and 60 is returned.
  const Case cases[] = {
      {721, 5000, 360},  // the middle
      {721, 100, 215},   // at least the left column's minimum + 15
      {721, 9900, 381},  // at most the width less the right minimum and 40
      {400, 5000, 60},   // too narrow for both: the right column's bound wins
  };
  for (const Case& c : cases)
    EXPECT_EQ(SplitterLeftForRatio(c.width, c.ratio, 200, 300), c.left) << c.width << " " << c.ratio;
}

TEST(MainWindowLogic, SubtitleFontRoundsHalvesToEvenAndFallsBackToArial) {
  struct Case {
    const char* family;
    double size;
    const char* name;
    int32_t points;
  };
  // Halves go to the even neighbour (10.5 → 10, 11.5 → 12), and other fractions to the nearest
  // whole (8.6 → 9). An empty family, a negative size or NaN all give Arial at 10, even when a
  // family was given.
  const Case cases[] = {
      {"DejaVu Sans", 10.5, "DejaVu Sans", 10}, {"DejaVu Sans", 11.5, "DejaVu Sans", 12},
      {"Noto Sans", 9.0, "Noto Sans", 9},       {"Noto Sans", 8.6, "Noto Sans", 9},
      {"", 10.0, "Arial", 10},                  {"Noto Sans", -1.0, "Arial", 10},
      {"Noto Sans", NAN, "Arial", 10},
  };
  for (const Case& c : cases) {
    const TSubtitleFont f = SubtitleFontFor(c.family, c.size);
    EXPECT_EQ(f.Name, c.name);
    EXPECT_EQ(f.Size, c.points) << c.size;
  }
}

}  // namespace
