/*
 * Tests window placement. ScaleStoredSize and AutoMaximize turn stored sizes into sizes for the
 * current dpi and screen. WriteWindowPlacement stores a state in the "windowsize" section, and
 * ReadWindowPlacement reads it back against a TScreenInfo. Reading checks each key on its own, so
 * one bad or out-of-range value leaves the others usable. A rejected field tests false, and Any
 * reports whether any position or size survived.
 */
#include "settings/WindowPlacement.h"

#include <gtest/gtest.h>

TEST(WindowPlacement, StoredSizesScaleOnlyDuringStartUp) {
  struct Case {
    int32_t Value;
    bool Initialized;
    int32_t Dpi;
    int32_t Expected;
  };
  // While not yet initialised, a stored size is scaled by 96 / dpi: 900 at 120 dpi gives 900 * 96
  // / 120 = 720. After initialisation, or at dpi 0, the value is kept.
  const Case cases[] = {
      {900, false, 96, 900},
      {900, false, 120, 720},
      {900, false, 144, 600},
      {900, true, 144, 900},
      {900, false, 0, 900},
      // Halves go to the even neighbour: 5 / 2 = 2.5 and 7 / 2 = 3.5.
      {5, false, 192, 2},
      {7, false, 192, 4},
      // A result beyond 32 bits keeps the stored value.
      {2000000000, false, 24, 2000000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Value) + " at " + std::to_string(c.Dpi));
    EXPECT_EQ(ScaleStoredSize(c.Value, c.Initialized, c.Dpi), c.Expected);
  }
}

TEST(WindowPlacement, TooBigWindowsAreMaximised) {
  struct Case {
    int32_t Width, Height, Dpi;
    bool Expected;
  };
  // Screen 1920 x 1080.
  const Case cases[] = {
      {1000, 700, 96, false},  {1000, 1030, 96, true}, {1000, 1029, 96, false},
      {1895, 700, 96, true},   {1894, 700, 96, false}, {1000, 700, 144, true},
      {1000, 700, 120, false}, {1300, 600, 144, true}, {1000, 820, 120, false},
      {1000, 825, 120, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height) + " at " +
                 std::to_string(c.Dpi));
    EXPECT_EQ(AutoMaximize(c.Width, c.Height, c.Dpi, 1920, 1080), c.Expected);
  }
}

TEST(WindowPlacement, WrittenKeys) {
  TWindowPlacementState normal{false, false, false, 10, 20, 800, 600};
  TDocINI doc;
  // With the third argument true, a maximized key of 0 is left out; a maximized window writes 1,
  // and a minimised one counts as not maximised.
  WriteWindowPlacement(doc, normal, true);
  EXPECT_EQ(doc.GetText(), "[windowsize]\ntop=20\nleft=10\nwidth=800\nheight=600\n");

  TDocINI all;
  WriteWindowPlacement(all, normal, false);
  EXPECT_EQ(all.ReadString("windowsize", "maximized", "?"), "0");

  TWindowPlacementState maximized = normal;
  maximized.Maximized = true;
  TDocINI m;
  WriteWindowPlacement(m, maximized, true);
  EXPECT_EQ(m.ReadString("windowsize", "maximized", "?"), "1");

  TWindowPlacementState minimized = normal;
  minimized.Minimized = true;
  TDocINI n;
  WriteWindowPlacement(n, minimized, true);
  EXPECT_EQ(n.ReadString("windowsize", "maximized", "?"), "0");

  TWindowPlacementState fixed = normal;
  fixed.FixedSize = true;
  TDocINI f;
  WriteWindowPlacement(f, fixed, true);
  // A fixed-size window stores only its position.
  EXPECT_EQ(f.GetText(), "[windowsize]\ntop=20\nleft=10\n");
}

TEST(WindowPlacement, ReadKeysAreCheckedOneByOne) {
  // Going by the laptop case, the fields are the current screen's width and height, the number of
  // monitors, then the whole desktop's width and height.
  const TScreenInfo one{1920, 1080, 1, 1920, 1080};
  const TScreenInfo two{1920, 1080, 2, 3840, 1080};
  // A laptop's screen, the current one, with a larger monitor to its right.
  const TScreenInfo laptop{1366, 768, 2, 3926, 1440};
  // The helper defaults to an initialised window at 96 dpi, so no scaling happens unless a case
  // asks for it.
  const auto read = [](const std::string& AText, const TScreenInfo& AScreen, bool AInit = true,
                       int32_t ADpi = 96) {
    TDocINI doc;
    doc.SetText(AText);
    return ReadWindowPlacement(doc, AScreen, AInit, ADpi);
  };

  // A maximised window ignores the stored position and size.
  TStoredPlacement p = read("[windowsize]\nmaximized=1\ntop=5\nleft=5\nwidth=9\nheight=9\n", one);
  EXPECT_TRUE(p.Maximized);
  EXPECT_FALSE(p.Any());

  // A position must stay short of the desktop edge: top 1029 passes on a desktop 1080 high while
  // 1030 does not, and left 1870 fails on 1920 wide but passes on 3840.
  p = read("[windowsize]\ntop=1030\nleft=1870\n", one);
  EXPECT_FALSE(p.Top);
  EXPECT_FALSE(p.Left);
  p = read("[windowsize]\ntop=1029\nleft=1870\n", two);
  EXPECT_EQ(p.Top, 1029);
  EXPECT_EQ(p.Left, 1870);
  p = read("[windowsize]\ntop=1029\nleft=1870\n", one);
  EXPECT_EQ(p.Top, 1029);
  EXPECT_FALSE(p.Left);
  p = read("[windowsize]\ntop=2147483647\nleft=-40\n", one);
  EXPECT_FALSE(p.Top);
  EXPECT_EQ(p.Left, -40);
  // Far beyond the top or left edge the window would be out of reach.
  p = read("[windowsize]\ntop=-50\nleft=-49\n", one);
  EXPECT_FALSE(p.Top);
  EXPECT_EQ(p.Left, -49);
  p = read("[windowsize]\ntop=-5000\nleft=-2147483648\n", one);
  EXPECT_FALSE(p.Any());
  p = read("[windowsize]\ntop=-5000\nleft=-1920\n", two);
  EXPECT_EQ(p.Top, -5000);
  EXPECT_EQ(p.Left, -1920);

  // Unreadable values are skipped, the rest is applied.
  p = read("[windowsize]\nmaximized=yes\ntop=abc\nleft=7\nwidth=1e3\nheight=500\n", one);
  EXPECT_FALSE(p.Maximized);
  EXPECT_FALSE(p.Top);
  EXPECT_EQ(p.Left, 7);
  EXPECT_FALSE(p.Width);
  EXPECT_EQ(p.Height, 500);

  // A window of no size would vanish.
  p = read("[windowsize]\nwidth=0\nheight=-20\n", one);
  EXPECT_FALSE(p.Width);
  EXPECT_FALSE(p.Height);

  // Beyond the desktop a size is cut to it; up to it, kept, also where it is
  // larger than the current screen.
  const struct {
    const char* Text;
    const TScreenInfo& Screen;
    int32_t Width, Height;
  } sizes[] = {
      {"[windowsize]\nwidth=65535\nheight=32768\n", one, 1920, 1080},
      {"[windowsize]\nwidth=1920\nheight=1079\n", one, 1920, 1079},
      {"[windowsize]\nwidth=1800\nheight=1200\n", laptop, 1800, 1200},
      {"[windowsize]\nwidth=65535\nheight=32768\n", laptop, 3926, 1440},
  };
  for (const auto& c : sizes) {
    SCOPED_TRACE(testing::Message() << c.Text << "on a screen " << c.Screen.Width << " wide");
    p = read(c.Text, c.Screen);
    EXPECT_EQ(p.Width, c.Width);
    EXPECT_EQ(p.Height, c.Height);
  }

  // Scaling on reading also happens only before initialisation: 900 at 144 dpi reads as 900 * 96 /
  // 144 = 600.
  EXPECT_EQ(read("[windowsize]\nwidth=900\n", one, false, 144).Width, 600);
  EXPECT_EQ(read("[windowsize]\nwidth=900\n", one, true, 144).Width, 900);
  // An empty document yields no placement at all.
  EXPECT_FALSE(read("", one).Any());
}
