#include "fileinfo/KelmMediaInfoOGG.h"

#include <gtest/gtest.h>

#include <cstring>

#include "OggFixtures.h"

namespace {

TEST(OGGStream, PageArithmetic) {
  TOggPageHeader h{};
  h[26] = 3;
  h[27] = 255;
  h[28] = 255;
  h[29] = 10;
  EXPECT_EQ(TOGGStream::BodySize(h), 520u);
  EXPECT_EQ(TOGGStream::HeaderSize(h), 30u);
  EXPECT_EQ(TOGGStream::PageSize(h), 550u);
  h[26] = 255;
  for (size_t i = 27; i < h.size(); ++i) h[i] = 255;
  EXPECT_EQ(TOGGStream::PageSize(h), 27u + 255 + 255 * 255);
}

TEST(OGGStream, ReadingAndSteppingOverPages) {
  const std::string first = OggPage("first", 1234);
  const std::string empty = std::string("OggS") + std::string(22, '\0') + '\0';
  const std::string file = first + empty + OggPage(std::string(600, 'b'));
  TInfoMemorySource src(file);
  TOGGStream pages(&src);
  EXPECT_EQ(std::memcmp(pages.FirstPage.data(), "OggS", 4), 0);
  EXPECT_EQ(TOGGStream::GranulePosition(pages.FirstPage), 1234);
  EXPECT_EQ(src.Position(), 0u);

  std::string body;
  EXPECT_TRUE(pages.ReadPage(body));
  EXPECT_EQ(body, "first");
  EXPECT_TRUE(pages.ReadPage(body));  // no segments: nothing appended
  EXPECT_EQ(body, "first");
  TOggPageHeader h;
  std::string copy;
  const uint64_t third = src.Position();
  EXPECT_TRUE(pages.GetNextPage(h, &copy));
  EXPECT_EQ(copy, file.substr(third));
  EXPECT_EQ(pages.PageCount, 3);
  // At the end, and on bytes that are no page: False, position unchanged.
  EXPECT_FALSE(pages.GetNextPage(h, nullptr));
  EXPECT_EQ(src.Position(), file.size());
  EXPECT_FALSE(pages.ReadPage(body));

  TInfoMemorySource noise(std::string("NotOggS") + std::string(40, 'x'));
  TOGGStream other(&noise);
  noise.Seek(3);
  EXPECT_FALSE(other.GetNextPage(h, nullptr));
  EXPECT_EQ(noise.Position(), 3u);
  // The capture pattern is not tested by ReadPage.
  TInfoMemorySource unmarked(std::string(26, 'x') + '\x01' + '\x01' + 'B');
  std::string one;
  EXPECT_TRUE(TOGGStream(&unmarked).ReadPage(one));
  EXPECT_EQ(one, "B");

  // A page cut inside its segment table or body is not read.
  for (size_t cut : {size_t{20}, size_t{28}, first.size() - 1}) {
    TInfoMemorySource part(first.substr(0, cut));
    TOGGStream reader(&part);
    std::string b;
    EXPECT_FALSE(reader.ReadPage(b)) << cut;
    part.Seek(0);
    EXPECT_FALSE(reader.GetNextPage(h, &b)) << cut;
    EXPECT_EQ(part.Position(), 0u);
  }
  // A short source: the first page holds what is there, zeros after it.
  TInfoMemorySource shortSource(std::string("OggS\x01", 5));
  TOGGStream shortPages(&shortSource);
  EXPECT_EQ(shortPages.FirstPage[4], 1);
  EXPECT_EQ(shortPages.FirstPage[5], 0);
}

}  // namespace
