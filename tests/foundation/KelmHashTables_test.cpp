/*
 * Tests the MurmurHash2 function, the string-keyed hash tables and the bloom filter: hashes
 * against fixed reference values, reads from unaligned offsets, overwriting and clearing keys,
 * bucket counts of 0 and 1, and filter sizes rounded up to whole bytes.
 */
#include "foundation/KelmHashTables.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/KelmMurmurHash.h"

TEST(MurmurHash2, MatchesReferenceValues) {
  EXPECT_EQ(MurmurHash2("abc"), 0x1C94221Bu);
  EXPECT_EQ(MurmurHash2(""), 0x106E08D9u);
}

TEST(MurmurHash2, ReadsUnalignedBlocks) {
  // Hashing from every offset of a buffer must agree with hashing a copy;
  // under the sanitizer an unaligned 4-byte read would be reported.
  const std::string buffer = "xyzThe quick brown fox jumps";
  for (size_t offset = 0; offset < 4; ++offset) {
    // 17 bytes give four full 4-byte blocks and one tail byte, and offsets 1 to 3 put those blocks
    // off 4-byte alignment.
    const std::string_view view(buffer.data() + offset, 17);
    EXPECT_EQ(MurmurHash2(view), MurmurHash2(std::string(view))) << offset;
  }
}

TEST(StrIntHashTable, SetGetOverwriteAndClear) {
  TStrIntHashTable t(117);
  EXPECT_FALSE(t.ContainsItems());
  t.SetValue("key", 1);
  t.SetValue("key", 2);
  EXPECT_EQ(t.Count(), 1);
  EXPECT_TRUE(t.ContainsItems());
  EXPECT_EQ(t.GetValue("key", -1), 2);
  EXPECT_EQ(t.GetValue("KEY", -1), -1);  // case-sensitive keys
  t.SetValue("KEY", 3);
  EXPECT_EQ(t.Count(), 2);

  int32_t v = 77;
  EXPECT_FALSE(t.TryGetValue("missing", v));
  EXPECT_EQ(v, 77);
  EXPECT_TRUE(t.TryGetValue("KEY", v));
  EXPECT_EQ(v, 3);
  EXPECT_TRUE(t.ContainsKey("key"));

  t.Clear();
  EXPECT_EQ(t.Count(), 0);
  EXPECT_FALSE(t.ContainsItems());
  EXPECT_FALSE(t.ContainsKey("key"));
  // Clear empties the table but keeps the bucket count it was built with.
  EXPECT_EQ(t.BucketCount(), 117u);
}

TEST(StrIntHashTable, ManyKeysInOneBucketAndZeroBuckets) {
  for (uint32_t buckets : {0u, 1u, 513u}) {
    TStrIntHashTable t(buckets);
    // A request for 0 buckets still yields at least one, so all 500 keys may share one chain and
    // must still be found.
    EXPECT_GE(t.BucketCount(), 1u);
    for (int i = 0; i < 500; ++i) t.SetValue("k" + std::to_string(i), i);
    EXPECT_EQ(t.Count(), 500);
    for (int i = 0; i < 500; ++i) EXPECT_EQ(t.GetValue("k" + std::to_string(i), -1), i);
  }
}

TEST(StrStrHashTable, SetAndTryGet) {
  TStrStrHashTable t(0);
  std::string v = "old";
  EXPECT_FALSE(t.TryGetValue("a", v));
  // Unlike the integer table, a failed lookup here overwrites the out value with an empty string.
  EXPECT_EQ(v, "");
  t.SetValue("a", "1");
  t.SetValue("a", "2");
  t.SetValue("", "empty key");
  EXPECT_EQ(t.Count(), 2);
  EXPECT_TRUE(t.ContainsItems());
  EXPECT_TRUE(t.TryGetValue("a", v));
  EXPECT_EQ(v, "2");
  EXPECT_TRUE(t.TryGetValue("", v));
  EXPECT_EQ(v, "empty key");
}

TEST(BloomFilter, AddMayContainClear) {
  TBloomFilter f(4027);
  // 4027 bits round up to 504 bytes, since 503 bytes hold only 4024.
  EXPECT_EQ(f.ByteCount(), 504);
  EXPECT_FALSE(f.MayContain("abc"));
  f.Add("abc");
  f.Add("abc");
  EXPECT_TRUE(f.MayContain("abc"));
  // Adding the same text twice counts as two additions.
  EXPECT_EQ(f.CountItemsAdded(), 2);
  f.Clear();
  EXPECT_FALSE(f.MayContain("abc"));
  EXPECT_EQ(f.CountItemsAdded(), 0);
}

TEST(BloomFilter, SmallAndZeroSizes) {
  // Size 0 would divide by zero; it behaves as one bit, which every text sets.
  TBloomFilter zero(0);
  EXPECT_EQ(zero.FilterSize(), 1u);
  EXPECT_EQ(zero.ByteCount(), 1);
  zero.Add("x");
  EXPECT_TRUE(zero.MayContain("anything"));

  TBloomFilter nine(9);  // the ninth bit lives in a second byte
  EXPECT_EQ(nine.ByteCount(), 2);
  for (int i = 0; i < 100; ++i) nine.Add(std::to_string(i));
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(nine.MayContain(std::to_string(i)));
}
