// Hash tables keyed by text and a one-hash Bloom filter, all placing a text
// by its MurmurHash2 value. Keys are compared exactly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TStrIntHashTable {
 public:
  // A bucket count of 0 is taken as 1.
  explicit TStrIntHashTable(uint32_t ABucketCount);

  void SetValue(const std::string& AKey, int32_t AValue);
  int32_t GetValue(const std::string& AKey, int32_t ADefault) const;
  // AValue is left as it was when the key is missing.
  bool TryGetValue(const std::string& AKey, int32_t& AValue) const;
  bool ContainsKey(const std::string& AKey) const;
  void Clear();

  int32_t Count() const;
  bool ContainsItems() const;
  uint32_t BucketCount() const { return static_cast<uint32_t>(buckets_.size()); }

 private:
  struct TPair {
    std::string Key;
    int32_t Value;
  };
  const TPair* Find(const std::string& AKey) const;
  std::vector<std::vector<TPair>> buckets_;
};

class TStrStrHashTable {
 public:
  // A bucket count of 0 is taken as 1.
  explicit TStrStrHashTable(uint32_t ABucketCount);

  void SetValue(const std::string& AKey, const std::string& AValue);
  // False and the empty text when the key is missing.
  bool TryGetValue(const std::string& AKey, std::string& AValue) const;

  int32_t Count() const;
  bool ContainsItems() const;
  uint32_t BucketCount() const { return static_cast<uint32_t>(buckets_.size()); }

 private:
  struct TPair {
    std::string Key;
    std::string Value;
  };
  std::vector<std::vector<TPair>> buckets_;
};

class TBloomFilter {
 public:
  // A size of 0 is taken as 1 bit.
  explicit TBloomFilter(uint32_t AFilterSize);

  void Add(const std::string& AText);
  // False: certainly not added since the last Clear. True: perhaps added.
  bool MayContain(const std::string& AText) const;
  void Clear();

  uint32_t FilterSize() const { return filterSize_; }
  int32_t ByteCount() const { return static_cast<int32_t>(bits_.size()); }
  int32_t CountItemsAdded() const { return countItemsAdded_; }

 private:
  uint32_t BitOf(const std::string& AText) const;
  uint32_t filterSize_;
  std::vector<uint8_t> bits_;
  int32_t countItemsAdded_ = 0;
};
