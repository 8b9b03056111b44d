/*
 * Checks TChunkedArray of std::string against std::vector. Element addresses must survive growth,
 * and a seeded random run of push, pop, resize, erase and clear must keep the same contents as a
 * vector after every step. Copies, moves, initializer lists and standard algorithms must work
 * through its iterators. Contents flattens an array through its iterators, so every comparison
 * walks across chunk boundaries.
 */
#include "filelistview/FileListChunkedArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Chunks of four, so that a few elements cross chunk boundaries.
using TSmall = TChunkedArray<std::string, 2>;

// Checked at compile time, because begin() + n arithmetic, std::stable_sort and std::reverse below
// all need random-access iterators, for const and non-const arrays alike.
static_assert(std::random_access_iterator<TSmall::iterator>);
static_assert(std::random_access_iterator<TSmall::const_iterator>);

std::vector<std::string> Contents(const TSmall& AArray) {
  return std::vector<std::string>(AArray.begin(), AArray.end());
}

// Long enough not to fit a string's own buffer: a moved one would show.
std::string Text(int AValue) { return "element number " + std::to_string(AValue) + " of the test"; }

}  // namespace

TEST(ChunkedArray, GrowingKeepsEveryElementInPlace) {
  TSmall array;
  std::vector<const std::string*> places;
  // With chunks of four, 100 elements fill 25 chunks. Each address taken from back() is compared
  // with the element's address after all growth.
  for (int i = 0; i < 100; ++i) {
    // An element of the array itself as the source: growing moves nothing.
    if (i > 0 && i % 7 == 0)
      array.push_back(array[0]);
    else
      array.emplace_back(Text(i));
    places.push_back(&array.back());
  }
  ASSERT_EQ(array.size(), 100u);
  for (size_t i = 0; i < places.size(); ++i) EXPECT_EQ(places[i], &array[i]) << i;
  // 14 is a multiple of 7, so that slot was filled from a copy of array[0].
  EXPECT_EQ(array[14], Text(0));
  EXPECT_EQ(array.at(99), Text(99));
  EXPECT_THROW(array.at(100), std::out_of_range);
}

// Every change against std::vector doing the same, over chunk boundaries.
TEST(ChunkedArray, ChangesMatchStdVector) {
  // A fixed seed makes a failing step reproducible. Ops 0 to 4 push, so the array tends to grow,
  // while op 9 clears only once in 20 draws.
  std::mt19937 rng(64);
  TSmall array;
  std::vector<std::string> expected;
  for (int step = 0; step < 2000; ++step) {
    const unsigned op = rng() % 10;
    if (op < 5) {
      array.push_back(Text(step));
      expected.push_back(Text(step));
    } else if (op == 5 && !expected.empty()) {
      array.pop_back();
      expected.pop_back();
    } else if (op == 6) {
      const size_t n = rng() % 40;
      array.resize(n);
      expected.resize(n);
    } else if (op == 7 && !expected.empty()) {
      const size_t first = rng() % expected.size();
      // last lies in [first, size], so empty ranges and ranges to the end both occur. With size 10
      // and first 7, last is 7, 8, 9 or 10.
      const size_t last = first + rng() % (expected.size() - first + 1);
      const auto it = array.erase(array.begin() + static_cast<std::ptrdiff_t>(first),
                                  array.begin() + static_cast<std::ptrdiff_t>(last));
      expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(first),
                     expected.begin() + static_cast<std::ptrdiff_t>(last));
      // erase returns the position of the first removed element, which now holds what followed the
      // range.
      EXPECT_EQ(it - array.begin(), static_cast<std::ptrdiff_t>(first));
    } else if (op == 8 && !expected.empty()) {
      const size_t at = rng() % expected.size();
      array.erase(array.begin() + static_cast<std::ptrdiff_t>(at));
      expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
    } else if (op == 9 && rng() % 20 == 0) {
      array.clear();
      expected.clear();
    }
    ASSERT_EQ(Contents(array), expected) << "step " << step;
  }
}

TEST(ChunkedArray, CopiesMovesListsAndAlgorithms) {
  TSmall array = {Text(3), Text(1), Text(2), Text(1), Text(0)};
  const TSmall copy = array;
  TSmall moved = std::move(array);
  EXPECT_TRUE(array.empty());  // NOLINT(bugprone-use-after-move): a moved-from array is empty
  EXPECT_EQ(Contents(moved), Contents(copy));
  array = {Text(9)};
  EXPECT_EQ(Contents(array), std::vector<std::string>{Text(9)});
  array = copy;
  EXPECT_EQ(Contents(array), Contents(copy));

  std::stable_sort(moved.begin(), moved.end());
  EXPECT_TRUE(std::is_sorted(moved.cbegin(), moved.cend()));
  EXPECT_EQ(std::count(copy.begin(), copy.end(), Text(1)), 2);
  EXPECT_EQ(*std::find(copy.begin(), copy.end(), Text(2)), Text(2));
  std::reverse(array.begin(), array.end());
  // array was copied from copy and then reversed, so Text(0), the last item of the list, is now
  // first.
  EXPECT_EQ(array.front(), Text(0));
  EXPECT_EQ(array.back(), Text(3));

  const TSmall sized(6);
  EXPECT_EQ(sized.size(), 6u);
  EXPECT_TRUE(std::all_of(sized.begin(), sized.end(), [](const std::string& S) { return S.empty(); }));
}
