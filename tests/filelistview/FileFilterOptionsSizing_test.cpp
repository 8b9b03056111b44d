#include "filelistview/FileFilterOptionsSizing.h"

#include <gtest/gtest.h>

namespace {

TEST(FileListDialogsSizing, ScalesFrom96AndFitsTheScreen) {
  struct Case {
    int32_t Ppi;
    int32_t Width, Height;  // 400 x 550 scaled
    int32_t Reserve;        // round(1.4 x ppi)
  };
  // 1.4 x 120 = 168; 1.4 x 144 = 201.6 gives 202; 1.4 x 96 = 134.4 gives 134.
  for (const Case c :
       {Case{96, 400, 550, 134}, Case{120, 500, 688, 168}, Case{144, 600, 825, 202}}) {
    SCOPED_TRACE(c.Ppi);
    EXPECT_EQ(ScaleFilterOptionsLength(400, c.Ppi), c.Width);
    // 550 x 1.25 = 687.5: halves to even.
    EXPECT_EQ(ScaleFilterOptionsLength(550, c.Ppi), c.Height);
    EXPECT_EQ(ScaleFilterOptionsLength(10, c.Ppi), c.Ppi * 10 / 96);
    // Just fitting stays; one pixel more is cut to the screen less the reserve.
    EXPECT_EQ(FitFilterOptionsClient(c.Height, c.Height + c.Reserve, c.Ppi), c.Height);
    EXPECT_EQ(FitFilterOptionsClient(c.Height, c.Height + c.Reserve - 1, c.Ppi), c.Height - 1);
    EXPECT_EQ(FitFilterOptionsClient(c.Width, 1080, c.Ppi), c.Width);
    EXPECT_EQ(FitFilterOptionsClient(c.Height, 600, c.Ppi), 600 - c.Reserve);
  }
  EXPECT_EQ(ScaleFilterOptionsLength(550, 0), 550);
  // A screen smaller than the reserve still leaves a window.
  EXPECT_EQ(FitFilterOptionsClient(550, 100, 96), 1);
}

}  // namespace
