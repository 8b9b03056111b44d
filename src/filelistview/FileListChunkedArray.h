// An array with the interface of std::vector that keeps its elements in
// chunks of fixed size, so that they never move when it grows. A vector of
// 100,000 list items (328 bytes each) that doubles moves every item into a
// fresh block at once; the first touch of that block's pages held the GUI
// thread 100-300 ms in the middle of a folder search. Appending here touches
// only the new element, whatever the length.
#pragma once

#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

// ChunkBits sets the chunk length as a power of two: the default 8 gives 256 elements per chunk,
// so index 1000 lives in chunk 3 at offset 232.
template <class T, size_t ChunkBits = 8>
class TChunkedArray {
  static constexpr size_t kChunkSize = size_t{1} << ChunkBits;
  static constexpr size_t kMask = kChunkSize - 1;

 public:
  using value_type = T;
  using size_type = size_t;
  using difference_type = std::ptrdiff_t;
  using reference = T&;
  using const_reference = const T&;

  // A position and its array; random access by index.
  template <bool Const>
  class TIterator {
    using TOwner = std::conditional_t<Const, const TChunkedArray, TChunkedArray>;

   public:
    using iterator_category = std::random_access_iterator_tag;
    using iterator_concept = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = std::conditional_t<Const, const T*, T*>;
    using reference = std::conditional_t<Const, const T&, T&>;

    TIterator() = default;
    // Holds the owner and an index, not an address: every access goes through the owner's
    // operator[], and appends leave the iterator pointing at the same element.
    TIterator(TOwner* AOwner, size_t AIndex) : FOwner(AOwner), FIndex(AIndex) {}
    // iterator to const_iterator
    template <bool C = Const, class = std::enable_if_t<C>>
    TIterator(const TIterator<false>& AOther) : FOwner(AOther.FOwner), FIndex(AOther.FIndex) {}

    reference operator*() const { return (*FOwner)[FIndex]; }
    pointer operator->() const { return &(*FOwner)[FIndex]; }
    // A negative offset wraps through size_t and the addition wraps back, so index 5 with offset
    // -2 reaches index 3.
    reference operator[](difference_type AOffset) const {
      return (*FOwner)[FIndex + static_cast<size_t>(AOffset)];
    }
    TIterator& operator++() { ++FIndex; return *this; }
    TIterator operator++(int) { TIterator old = *this; ++FIndex; return old; }
    TIterator& operator--() { --FIndex; return *this; }
    TIterator operator--(int) { TIterator old = *this; --FIndex; return old; }
    TIterator& operator+=(difference_type AOffset) {
      FIndex += static_cast<size_t>(AOffset);
      return *this;
    }
    TIterator& operator-=(difference_type AOffset) {
      FIndex -= static_cast<size_t>(AOffset);
      return *this;
    }
    friend TIterator operator+(TIterator AIt, difference_type AOffset) { return AIt += AOffset; }
    friend TIterator operator+(difference_type AOffset, TIterator AIt) { return AIt += AOffset; }
    friend TIterator operator-(TIterator AIt, difference_type AOffset) { return AIt -= AOffset; }
    friend difference_type operator-(const TIterator& A, const TIterator& B) {
      return static_cast<difference_type>(A.FIndex) - static_cast<difference_type>(B.FIndex);
    }
    // Equality and ordering look only at the index; iterators of two different arrays are not told
    // apart.
    friend bool operator==(const TIterator& A, const TIterator& B) { return A.FIndex == B.FIndex; }
    friend std::strong_ordering operator<=>(const TIterator& A, const TIterator& B) {
      return A.FIndex <=> B.FIndex;
    }
    size_t Index() const { return FIndex; }

   private:
    friend class TIterator<true>;
    TOwner* FOwner = nullptr;
    size_t FIndex = 0;
  };
  using iterator = TIterator<false>;
  using const_iterator = TIterator<true>;

  TChunkedArray() = default;
  explicit TChunkedArray(size_t ACount) { resize(ACount); }
  TChunkedArray(std::initializer_list<T> AList) { Append(AList.begin(), AList.end()); }
  // The copy appends element by element into fresh chunks of its own.
  TChunkedArray(const TChunkedArray& AOther) { Append(AOther.begin(), AOther.end()); }
  // The moved-from array is left with no chunks and a size of 0.
  TChunkedArray(TChunkedArray&& AOther) noexcept
      : FChunks(std::move(AOther.FChunks)), FSize(std::exchange(AOther.FSize, 0)) {}
  ~TChunkedArray() { clear(); }

  TChunkedArray& operator=(const TChunkedArray& AOther) {
    if (this != &AOther) {
      // Copy and swap: if copying throws, this array keeps its old elements.
      TChunkedArray copy(AOther);
      swap(copy);
    }
    return *this;
  }
  TChunkedArray& operator=(TChunkedArray&& AOther) noexcept {
    if (this != &AOther) {
      // clear destroys this array's elements and frees all its chunks before it takes over the
      // other array's chunks.
      clear();
      FChunks = std::move(AOther.FChunks);
      FSize = std::exchange(AOther.FSize, 0);
    }
    return *this;
  }
  TChunkedArray& operator=(std::initializer_list<T> AList) {
    TChunkedArray copy(AList);
    swap(copy);
    return *this;
  }
  void swap(TChunkedArray& AOther) noexcept {
    FChunks.swap(AOther.FChunks);
    std::swap(FSize, AOther.FSize);
  }

  size_t size() const { return FSize; }
  bool empty() const { return FSize == 0; }
  T& operator[](size_t AIndex) { return *Slot(AIndex); }
  const T& operator[](size_t AIndex) const { return *Slot(AIndex); }
  // The throwing branch never returns, so both branches of the conditional are T&.
  T& at(size_t AIndex) { return AIndex < FSize ? *Slot(AIndex) : OutOfRange(); }
  const T& at(size_t AIndex) const { return AIndex < FSize ? *Slot(AIndex) : OutOfRange(); }
  // No bound check, so front and back on an empty array read a chunk that does not exist, as with
  // std::vector.
  T& front() { return *Slot(0); }
  const T& front() const { return *Slot(0); }
  T& back() { return *Slot(FSize - 1); }
  const T& back() const { return *Slot(FSize - 1); }

  iterator begin() { return {this, 0}; }
  iterator end() { return {this, FSize}; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, FSize}; }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }

  // Only the table of chunks is made ready; the elements' memory comes as they do.
  void reserve(size_t ACount) { FChunks.reserve(ChunksFor(ACount)); }

  template <class... TArgs>
  T& emplace_back(TArgs&&... AArgs) {
    // A chunk is added only when every slot of the existing chunks is used, which with the default
    // bits happens at sizes 0, 256, 512 and so on; make_unique_for_overwrite leaves its bytes
    // unset.
    if (FSize == FChunks.size() * kChunkSize)
      FChunks.push_back(std::make_unique_for_overwrite<TChunk>());
    T* slot = ::new (static_cast<void*>(RawSlot(FSize))) T(std::forward<TArgs>(AArgs)...);
    // The size grows only after the constructor succeeds, so a throwing constructor leaves the
    // size unchanged, and any newly added chunk stays empty.
    ++FSize;
    return *slot;
  }
  void push_back(const T& AValue) { emplace_back(AValue); }
  void push_back(T&& AValue) { emplace_back(std::move(AValue)); }
  void pop_back() { ShrinkTo(FSize - 1); }
  void resize(size_t ACount) {
    while (FSize < ACount) emplace_back();
    ShrinkTo(ACount);
  }
  void clear() noexcept { ShrinkTo(0); }

  // As std::vector: the elements after the range move up; returns the first of them.
  iterator erase(const_iterator AFirst, const_iterator ALast) {
    const size_t first = AFirst.Index(), last = ALast.Index();
    if (first < last) {
      // Each later element moves down by last - first: erasing [2, 5) from 10 elements moves 5..9
      // to 2..6, then ShrinkTo destroys 7..9.
      for (size_t from = last, to = first; from < FSize; ++from, ++to)
        (*this)[to] = std::move((*this)[from]);
      ShrinkTo(FSize - (last - first));
    }
    return {this, first};
  }
  iterator erase(const_iterator APos) { return erase(APos, std::next(APos)); }

 private:
  struct TChunk {
    // Raw bytes aligned for T: no T exists in a slot until emplace_back constructs one there.
    alignas(T) unsigned char Bytes[sizeof(T) * kChunkSize];
  };
  // Rounds up: 256 elements need one chunk, 257 need two.
  static size_t ChunksFor(size_t ACount) { return (ACount + kMask) >> ChunkBits; }
  void* RawSlot(size_t AIndex) const {
    // The high bits of the index pick the chunk, and the low bits pick the slot inside it.
    return FChunks[AIndex >> ChunkBits]->Bytes + (AIndex & kMask) * sizeof(T);
  }
  // launder, because each T was made by placement new in raw bytes.
  T* Slot(size_t AIndex) const { return std::launder(static_cast<T*>(RawSlot(AIndex))); }
  [[noreturn]] static T& OutOfRange() { throw std::out_of_range("TChunkedArray::at"); }
  template <class TIt>
  void Append(TIt AFirst, TIt ALast) {
    for (; AFirst != ALast; ++AFirst) emplace_back(*AFirst);
  }
  // Destroys the elements from ACount on and frees the chunks left empty.
  void ShrinkTo(size_t ACount) noexcept {
    while (FSize > ACount) Slot(--FSize)->~T();
    // Keeps only the chunks the new size needs; shrinking to 300 elements keeps 2 chunks with the
    // default bits.
    FChunks.resize(ChunksFor(FSize));
  }

  std::vector<std::unique_ptr<TChunk>> FChunks;
  size_t FSize = 0;
};
