/*
 * Checks that ReadImageHeaderSize takes width and height from the leading bytes of PNG, GIF, JPEG
 * and BMP data, and that on short, malformed or unknown input it returns false and sets both
 * outputs to zero. ReadImageFileSize reads a file's header the same way and fails for missing
 * paths, folders and named pipes.
 */
#include "documents/KelmDocImageSize.h"

#include <gtest/gtest.h>

#include "common/TempFolder.h"

TEST(DocImageSize, HeadersOfEachKind) {
  const std::string png = std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\x01\x2C\0\0\0\x64", 24);
  const std::string jpeg =
      std::string("\xFF\xD8\xFF\xE0\0\x04xx\xFF\xFF\xC4\0\x02\xFF\xC2\0\x11\x08\x02\x58\x03\x20", 22);
  const struct {
    std::string Bytes;
    bool Ok;
    int32_t Width, Height;
  } cases[] = {
      {png, true, 300, 100},
      {png.substr(0, 23), false, 0, 0},
      {std::string("GIF87a\x10\x01\x20\0", 10), true, 272, 32},
      {jpeg, true, 800, 600},  // DHT skipped, progressive frame read
      {jpeg.substr(0, 20), false, 0, 0},
      {std::string("\xFF\xD8\xFF\xDA\0\x02", 6), false, 0, 0},  // scan before any frame
      {std::string("\xFF\xD8\xFF\xE0\0\x01", 6), false, 0, 0},  // length below 2
      {std::string("BM", 2) + std::string(16, '\0') + std::string("\x05\0\0\0\xFD\xFF\xFF\xFF", 8),
       true, 5, 3},  // rows stored top down
      {std::string("BM", 2) + std::string(16, '\0') + std::string("\0\0\0\x80\x01\0\0\0", 8), false,
       0, 0},
      {std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\x80\0\0\0\0\0\0\x01", 24), false, 0, 0},
      {"plain text", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const auto& c : cases) {
    // The outputs start at -1, so a zero afterwards proves that the function writes it on failure.
    int32_t w = -1, h = -1;
    // The streamed size tells which case failed.
    EXPECT_EQ(ReadImageHeaderSize(c.Bytes, w, h), c.Ok) << c.Bytes.size();
    EXPECT_EQ(w, c.Width);
    EXPECT_EQ(h, c.Height);
  }
}

TEST(DocImageSize, Files) {
  TTempFolder folder;
  WriteBytes(folder / "a.gif", std::string("GIF89a\x03\0\x02\0", 10));
  int32_t w = 0, h = 0;
  EXPECT_TRUE(ReadImageFileSize(folder / "a.gif", w, h));
  EXPECT_EQ(w, 3);
  EXPECT_FALSE(ReadImageFileSize(folder / "missing.gif", w, h));
  // A failed file read also resets the outputs, replacing the 3 left by the previous call.
  EXPECT_EQ(w, 0);
  EXPECT_FALSE(ReadImageFileSize(folder.Path(), w, h));
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  // A FIFO with no writer would block an ordinary open for reading, so the call has to refuse it
  // without waiting.
  EXPECT_FALSE(ReadImageFileSize(folder / "pipe", w, h));  // returns instead of blocking
}
