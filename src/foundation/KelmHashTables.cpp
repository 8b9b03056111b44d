/*
 * Chained hash tables from text keys to numbers or texts, and a Bloom filter, share the helpers in
 * the anonymous namespace. Each key picks its bucket by MurmurHash2 modulo the bucket count, and a
 * bucket is a vector scanned linearly with exact key comparison. Setting an existing key
 * overwrites its value, so each key appears once. The bucket count is fixed when the table is
 * constructed.
 */
#include "foundation/KelmHashTables.h"

#include <algorithm>

#include "foundation/KelmMurmurHash.h"

namespace {

// A count of 0 would divide by zero when a key picks its bucket.
uint32_t AtLeastOne(uint32_t ACount) {
  return std::max<uint32_t>(ACount, 1);
}

template <typename TBuckets>
int32_t CountPairs(const TBuckets& ABuckets) {
  size_t n = 0;
  for (const auto& b : ABuckets) n += b.size();
  // Walks every bucket, so the cost grows with the bucket count as well as with the number of
  // pairs.
  return static_cast<int32_t>(n);
}

template <typename TBuckets>
bool AnyPair(const TBuckets& ABuckets) {
  return std::any_of(ABuckets.begin(), ABuckets.end(), [](const auto& b) { return !b.empty(); });
}

template <typename TBuckets>
auto& BucketOf(TBuckets& ABuckets, const std::string& AKey) {
  // A hash of 300 with 117 buckets lands in bucket 66.
  return ABuckets[MurmurHash2(AKey) % static_cast<uint32_t>(ABuckets.size())];
}

// The pair of the key, nullptr when the key is missing.
template <typename TBuckets>
auto FindPair(const TBuckets& ABuckets, const std::string& AKey) {
  const auto& bucket = BucketOf(ABuckets, AKey);
  const auto it =
      std::find_if(bucket.begin(), bucket.end(), [&](const auto& p) { return p.Key == AKey; });
  // The pointer points into the bucket's vector, so it stays valid only until that bucket grows or
  // is cleared.
  return it == bucket.end() ? nullptr : &*it;
}

template <typename TBuckets, typename TValue>
void SetPair(TBuckets& ABuckets, const std::string& AKey, const TValue& AValue) {
  auto& bucket = BucketOf(ABuckets, AKey);
  for (auto& p : bucket) {
    // An existing key keeps its place and only its value changes.
    if (p.Key == AKey) {
      p.Value = AValue;
      return;
    }
  }
  // A new key goes to the end of its bucket.
  bucket.push_back({AKey, AValue});
}

}  // namespace

// ==== TStrIntHashTable ====

TStrIntHashTable::TStrIntHashTable(uint32_t ABucketCount) : buckets_(AtLeastOne(ABucketCount)) {}

const TStrIntHashTable::TPair* TStrIntHashTable::Find(const std::string& AKey) const {
  return FindPair(buckets_, AKey);
}

void TStrIntHashTable::SetValue(const std::string& AKey, int32_t AValue) {
  SetPair(buckets_, AKey, AValue);
}

int32_t TStrIntHashTable::GetValue(const std::string& AKey, int32_t ADefault) const {
  const TPair* p = Find(AKey);
  return p ? p->Value : ADefault;
}

bool TStrIntHashTable::TryGetValue(const std::string& AKey, int32_t& AValue) const {
  const TPair* p = Find(AKey);
  if (p) AValue = p->Value;
  return p != nullptr;
}

bool TStrIntHashTable::ContainsKey(const std::string& AKey) const {
  return Find(AKey) != nullptr;
}

void TStrIntHashTable::Clear() {
  // The buckets are emptied, not removed, so the bucket count stays the same.
  for (auto& b : buckets_) b.clear();
}

int32_t TStrIntHashTable::Count() const {
  return CountPairs(buckets_);
}

bool TStrIntHashTable::ContainsItems() const {
  return AnyPair(buckets_);
}

// ==== TStrStrHashTable ====

TStrStrHashTable::TStrStrHashTable(uint32_t ABucketCount) : buckets_(AtLeastOne(ABucketCount)) {}

void TStrStrHashTable::SetValue(const std::string& AKey, const std::string& AValue) {
  SetPair(buckets_, AKey, AValue);
}

bool TStrStrHashTable::TryGetValue(const std::string& AKey, std::string& AValue) const {
  const auto* p = FindPair(buckets_, AKey);
  if (p) {
    AValue = p->Value;
  } else {
    // The out value is cleared on a miss, so a caller cannot read an old text by mistake.
    AValue.clear();
  }
  return p != nullptr;
}

int32_t TStrStrHashTable::Count() const {
  return CountPairs(buckets_);
}

bool TStrStrHashTable::ContainsItems() const {
  return AnyPair(buckets_);
}

// ==== TBloomFilter ====

TBloomFilter::TBloomFilter(uint32_t AFilterSize)
    : filterSize_(AtLeastOne(AFilterSize)), bits_((static_cast<size_t>(filterSize_) + 7) / 8) {}

uint32_t TBloomFilter::BitOf(const std::string& AText) const {
  // One hash per text, so each text owns exactly one bit.
  return MurmurHash2(AText) % filterSize_;
}

void TBloomFilter::Add(const std::string& AText) {
  const uint32_t bit = BitOf(AText);
  // The bit number picks byte bit / 8 and bit bit % 8: bit 9 sets bit 1 of byte 1. A size of 10
  // bits takes (10 + 7) / 8 = 2 bytes.
  bits_[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
  // Counts every call, so adding the same text twice counts 2.
  ++countItemsAdded_;
}

bool TBloomFilter::MayContain(const std::string& AText) const {
  const uint32_t bit = BitOf(AText);
  // Different texts can share a bit, which is why true only means perhaps.
  return (bits_[bit / 8] >> (bit % 8)) & 1;
}

void TBloomFilter::Clear() {
  std::fill(bits_.begin(), bits_.end(), 0);
  countItemsAdded_ = 0;
}
