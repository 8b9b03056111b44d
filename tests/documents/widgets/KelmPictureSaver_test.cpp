#include "documents/widgets/KelmPictureSaver.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include "common/TempFolder.h"
#include "documents/widgets/KelmDocImage.h"
#include "fonts/FontTestEnv.h"

namespace {

class PictureSaverTest : public TempFolderTest {
 protected:
  void SetUp() override { EnsureFontTestApp<QGuiApplication>(); }
};

QImage Picture(int AIndex) {
  QImage image(40 + AIndex, 30, QImage::Format_RGB32);
  image.fill(qRgb(10 * AIndex, 255 - 10 * AIndex, 128));
  return image;
}

// More pictures than the workers hold at once, one of them onto a folder:
// each file is the one SavePicture writes, as it was added, and only the
// impossible one fails.
TEST_F(PictureSaverTest, SavesEachPictureAsAddedAndReportsEachFileInOrder) {
  constexpr int kCount = 12;
  std::filesystem::create_directories(P("5.png"));
  std::vector<bool> saved;
  {
    TPictureSaver saver("png", 2);
    QImage reused = Picture(0);
    for (int i = 0; i < kCount; ++i) {
      reused = Picture(i);
      saver.Add(reused, P(std::to_string(i) + ".png"));
      reused.fill(Qt::black);  // the queued picture keeps what it showed
    }
    saved = saver.Finish();
  }
  ASSERT_EQ(saved.size(), static_cast<size_t>(kCount));
  for (int i = 0; i < kCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(saved[static_cast<size_t>(i)], i != 5);
    if (i == 5) continue;
    ASSERT_TRUE(SavePicture(Picture(i), P("alone.png"), "png"));
    EXPECT_EQ(Read(P(std::to_string(i) + ".png")), Read(P("alone.png")));
  }
  EXPECT_TRUE(std::filesystem::is_directory(P("5.png")));
}

// A failed write keeps the old file; a saver given nothing finishes at once.
TEST_F(PictureSaverTest, AFailedWriteKeepsTheOldFileAndAnEmptyRunFinishes) {
  const std::string old = Write("old.bmp", "old");
  std::vector<bool> saved;
  WithFileSizeLimit(8, [&]() {
    TPictureSaver saver("bmp", 3);
    saver.Add(Picture(1), old);
    saver.Add(QImage(), P("null.bmp"));
    saved = saver.Finish();
    return true;
  });
  EXPECT_EQ(saved, (std::vector<bool>{false, false}));
  EXPECT_EQ(Read(old), "old");
  EXPECT_FALSE(std::filesystem::exists(P("null.bmp")));
  TPictureSaver none("png", 1);
  EXPECT_TRUE(none.Finish().empty());
}

}  // namespace
