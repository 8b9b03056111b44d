/*
 * Tests the array containers: a string list searched exactly or ignoring case, a list of int and
 * string pairs that counts texts, and a key/value list with add-or-set, lookups and attribute text
 * parsing and writing. A string grid that grows to reach a cell is tested too. Several cases pass
 * negative or past-the-end indices and expect the contents to stay unchanged and reads to give
 * zero or an empty string.
 */
#include "foundation/KelmArrayObjects.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(StrArrayObj, IndexOf) {
  TStrArrayObj list;
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.IndexOf("x", true), -1);
  list.Items = {"abc", "ABC", "straße", "Ärger"};
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.IndexOf("ABC"), 1);
  EXPECT_EQ(list.IndexOf("Abc"), -1);
  // Ignoring case, "Abc" matches both entries and the first, index 0, is returned.
  EXPECT_EQ(list.IndexOf("Abc", true), 0);
  EXPECT_EQ(list.IndexOf("STRASSE", true), 2);  // full Unicode upper-case forms
  EXPECT_EQ(list.IndexOf("ärger", true), 3);
  EXPECT_EQ(list.IndexOf("ärger"), -1);
}

TEST(IntStrArrayObj, CountsTexts) {
  TIntStrArrayObj counter;
  // IncByStr appends an entry for an unseen text, which is why "m" lands at index 1 after "n".
  EXPECT_EQ(counter.GetIntByStr("n", -1), -1);
  for (int i = 0; i < 3; ++i) counter.IncByStr("n", 1);
  counter.IncByStr("m", 5);
  EXPECT_EQ(counter.GetIntByStr("n", 0), 3);
  EXPECT_EQ(counter.GetIntByStr("m", 0), 5);
  EXPECT_EQ(counter.GetIntByStr("N", 0), 0);
  EXPECT_EQ(counter.IndexOfStr("m"), 1);
  EXPECT_EQ(counter.IndexOfStr("x"), -1);
  // The sum 3 + 2147483647 = 2147483650 exceeds 32 bits and comes back as 2147483650 − 2³² =
  // −2147483646, which is INT32_MIN + 2.
  counter.IncByStr("n", INT32_MAX);  // wraps at 32 bits instead of overflowing
  EXPECT_EQ(counter.GetIntByStr("n", 0), INT32_MIN + 2);
}

TEST(IntStrArrayObj, InsertAndIncInt) {
  TIntStrArrayObj list;
  EXPECT_EQ(list.Add(1, "a"), 0);
  EXPECT_EQ(list.Add(2, "b"), 1);
  list.Insert(0, 5, "s");
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Items[0].Int, 5);
  EXPECT_EQ(list.Items[0].Str, "s");
  EXPECT_EQ(list.Items[1].Str, "a");

  TIntStrArrayObj grown;
  grown.Add(1, "a");
  grown.Add(2, "b");
  // Index 4 lies beyond the two entries, so slots 2 and 3 are filled with 0 and "", and slot 4
  // starts from 0 and becomes 2.
  grown.IncInt(4, 2);
  ASSERT_EQ(grown.Count(), 5);
  for (int i : {2, 3}) {
    EXPECT_EQ(grown.Items[i].Int, 0);
    EXPECT_EQ(grown.Items[i].Str, "");
  }
  EXPECT_EQ(grown.GetInt(4), 2);
  grown.IncInt(1, 10);
  EXPECT_EQ(grown.GetInt(1), 12);
  grown.Insert(5, 7, "end");  // at the end: appends
  EXPECT_EQ(grown.Count(), 6);
  EXPECT_EQ(grown.GetInt(5), 7);
  // Reading past the end gives 0 rather than failing.
  EXPECT_EQ(grown.GetInt(6), 0);
}

// Negative indices once wrote and read outside the array.
TEST(IntStrArrayObj, NegativeIndexIsOutOfRange) {
  TIntStrArrayObj list;
  list.Add(1, "a");
  for (int32_t index : {-1, -2, INT32_MIN}) {
    list.Insert(index, 9, "x");
    list.IncInt(index, 9);
    EXPECT_EQ(list.GetInt(index), 0);
  }
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items[0].Int, 1);
  EXPECT_EQ(list.Items[0].Str, "a");
}

TEST(KeyValueArrayObj, AddingAndSetting) {
  TKeyValueArrayObj kv;
  // For an existing key the value is appended, not replaced, giving "xx", and the index of that
  // entry is returned.
  EXPECT_EQ(kv.AddOrAppend("k", "x"), 0);
  EXPECT_EQ(kv.AddOrAppend("k", "x"), 0);
  EXPECT_EQ(kv.Count(), 1);
  EXPECT_EQ(kv.GetValue(0), "xx");
  EXPECT_EQ(kv.Add("k", "second"), 1);  // duplicates allowed, lookups take the first
  EXPECT_EQ(kv.AddInt("n", -42), 2);
  EXPECT_EQ(kv.GetValueByKey("n", "?"), "-42");
  // Only the first "k" entry is set; the duplicate at index 1 keeps "second".
  EXPECT_EQ(kv.AddOrSet("k", "set"), 0);
  EXPECT_EQ(kv.GetValue(1), "second");
  // AddOrSet compares keys exactly, so "K" becomes a new entry. The ignore-case variant then finds
  // "n" and keeps its stored spelling.
  EXPECT_EQ(kv.AddOrSet("K", "new"), 3);
  EXPECT_EQ(kv.AddOrSetIgnoreCase("N", "7"), 2);
  EXPECT_EQ(kv.GetKey(2), "n");
  EXPECT_EQ(kv.GetValue(2), "7");
  EXPECT_EQ(kv.AddOrSetIgnoreCase("z", "1"), 4);
  // A missing key returns −1 and adds nothing; the count stays 5.
  EXPECT_EQ(kv.SetValue("missing", "v"), -1);
  EXPECT_EQ(kv.SetValue("z", "2"), 4);
  EXPECT_EQ(kv.Count(), 5);
  EXPECT_EQ(kv.GetValue(4), "2");

  TKeyValueArrayObj other;
  other.Add("a", "1");
  other.AddAll(kv);
  // Only the six entries present at the call are copied, so 6 becomes 12. Index 6 is the copy of
  // "a" and index 11 is the copy of z's "2".
  other.AddAll(other);  // adding a list to itself doubles it once
  EXPECT_EQ(other.Count(), 12);
  EXPECT_EQ(other.GetKey(6), "a");
  EXPECT_EQ(other.GetValue(11), "2");
}

TEST(KeyValueArrayObj, Lookups) {
  TKeyValueArrayObj kv;
  EXPECT_FALSE(kv.PairExists("", ""));
  kv.Add("Name", "Ärger");
  kv.Add("size", "10");
  kv.Add("ÄRGER", "x");
  EXPECT_EQ(kv.IndexOfKey("name"), -1);
  EXPECT_EQ(kv.IndexOfKeyIgnoreCase("NAME"), 0);
  // Only the key is searched. "Name" holds "Ärger" as its value, so the match is "ÄRGER" at index
  // 2.
  EXPECT_EQ(kv.IndexOfKeyIgnoreCase("ärger"), 2);  // lower-case forms beyond ASCII
  EXPECT_TRUE(kv.KeyExists("size"));
  EXPECT_FALSE(kv.KeyExists("Size"));
  EXPECT_TRUE(kv.PairExists("size", "10"));
  // Both strings must belong to one entry.
  EXPECT_FALSE(kv.PairExists("size", "Ärger"));
  EXPECT_EQ(kv.GetValueByKey("none", "dflt"), "dflt");
  EXPECT_EQ(kv.GetKeyByValue("10", "dflt"), "size");
  EXPECT_EQ(kv.GetKeyByValue("11", "dflt"), "dflt");
  std::string value = "old";
  EXPECT_TRUE(kv.TryGetValue("size", value, "d"));
  EXPECT_EQ(value, "10");
  // On failure the default overwrites the earlier "10", so callers always get a defined value.
  EXPECT_FALSE(kv.TryGetValue("SIZE", value, "d"));
  EXPECT_EQ(value, "d");
  EXPECT_TRUE(kv.TryGetValueIgnoreCase("SIZE", value, "d"));
  EXPECT_EQ(value, "10");
  EXPECT_FALSE(kv.TryGetValueIgnoreCase("width", value, "d"));
  EXPECT_EQ(value, "d");
  // Negative indices once read outside the array.
  for (int32_t index : {-1, INT32_MIN, 3, INT32_MAX}) {
    EXPECT_EQ(kv.GetKey(index), "") << index;
    EXPECT_EQ(kv.GetValue(index), "") << index;
  }
}

TEST(KeyValueArrayObj, ParseAttributes) {
  struct Case {
    const char* text;
    TStrStrArray pairs;
  };
  const Case cases[] = {
      {R"(a="1" b='say "hi"')", {{"a", "1"}, {"b", "say \"hi\""}}},
      {"  key \t =  \"v\"\n\tk2=\"it's\"", {{"key", "v"}, {"k2", "it's"}}},
      {R"(a="open to the end)", {{"a", "open to the end"}}},
      {R"(a=1 b="2")", {{"a", "2"}}},  // an unquoted value is not taken
      {R"("lone" x="")", {{"", "lone"}, {"x", ""}}},
      {R"(a="x=y" b = 'p"q' )", {{"a", "x=y"}, {"b", "p\"q"}}},
      {"", {}},
      {"plain text", {}},
      {"a=", {}},
  };
  for (const Case& c : cases) {
    TKeyValueArrayObj kv;
    // The entry added first shows that parsing appends and never clears; the loop below starts at
    // 1 to skip it.
    kv.Add("pre", "kept");
    kv.ParseAttributes(c.text);
    TStrStrArray got;
    for (size_t i = 1; i < kv.Items.size(); ++i)
      got.push_back({kv.Items[i].Key, kv.Items[i].Value});
    EXPECT_EQ(got, c.pairs) << c.text;
    EXPECT_EQ(kv.GetValue(0), "kept");
  }
}

TEST(KeyValueArrayObj, ParseAttributesOfKeylessQuotesGrowsNoMoreThanTheText) {
  // Every keyless quoted text repeats the current key: 2,000 bytes of key and 6,000
  // quote pairs would hold 12 MB.
  const std::string text = std::string(2000, 'k') + "=\"v\"" + std::string(12000, '\'');
  TKeyValueArrayObj kv;
  kv.ParseAttributes(text);
  size_t bytes = 0;
  for (const auto& i : kv.Items) bytes += i.Key.size() + i.Value.size();
  EXPECT_LE(bytes, 2 * text.size() + 256);
  ASSERT_GE(kv.Count(), 2);
  EXPECT_EQ(kv.GetValue(0), "v");
  EXPECT_EQ(kv.GetKey(1), std::string(2000, 'k'));

  // Many pairs with keys of their own are all kept.
  std::string many;
  // The size cap must not drop pairs that carry their own keys: all 5,000 survive.
  for (int i = 0; i < 5000; ++i) many += "a" + std::to_string(i) + "='" + std::to_string(i) + "' ";
  kv.Items.clear();
  kv.ParseAttributes(many);
  ASSERT_EQ(kv.Count(), 5000);
  EXPECT_EQ(kv.GetValue(4999), "4999");
}

TEST(KeyValueArrayObj, ToAttributeString) {
  TKeyValueArrayObj kv;
  EXPECT_EQ(kv.ToAttributeString(), "");
  kv.Add("a", "1");
  kv.Add("b", "2");
  // Each pair is written as key="value", separated by one blank. Parsing that text and writing it
  // again gives the same string.
  EXPECT_EQ(kv.ToAttributeString(), R"(a="1" b="2")");
  TKeyValueArrayObj back;
  back.ParseAttributes(kv.ToAttributeString());
  EXPECT_EQ(back.ToAttributeString(), kv.ToAttributeString());
}

TEST(StrArray2DObj, EnsureCell) {
  TStrArray2DObj grid;
  // By default every line is padded to the longest: EnsureCell(2, 3) gives three lines of four
  // empty cells.
  EXPECT_TRUE(grid.ExpandLinesToSameLength);
  grid.EnsureCell(2, 3);
  ASSERT_EQ(grid.LineCount(), 3);
  for (const TStrArray& line : grid.Lines) EXPECT_EQ(line, TStrArray(4));
  grid.EnsureCell(0, 1);  // lines never shrink
  EXPECT_EQ(grid.Lines[0].size(), 4u);

  TStrArray2DObj ragged;
  ragged.ExpandLinesToSameLength = false;
  // Without padding only the target line grows, and lines before it are added empty.
  ragged.EnsureCell(2, 3);
  ASSERT_EQ(ragged.LineCount(), 3);
  EXPECT_TRUE(ragged.Lines[0].empty());
  EXPECT_TRUE(ragged.Lines[1].empty());
  EXPECT_EQ(ragged.Lines[2].size(), 4u);
  ragged.Lines[2][1] = "x";
  ragged.EnsureCell(0, 0);
  ragged.Lines[0][0] = "y";
  EXPECT_EQ(ragged.CountNonEmptyCells(), 2);
  ragged.Clear();
  EXPECT_EQ(ragged.LineCount(), 0);
  EXPECT_EQ(ragged.CountNonEmptyCells(), 0);
}

// Negative indices once wrote outside the grid.
TEST(StrArray2DObj, NegativeIndicesChangeNothing) {
  TStrArray2DObj grid;
  grid.EnsureCell(0, 0);
  // A negative or INT32_MIN coordinate on either axis adds neither lines nor cells, even when the
  // other coordinate is in range.
  for (auto [line, col] : {std::pair{-1, 0}, {0, -1}, {-1, -1}, {INT32_MIN, 2}, {2, INT32_MIN}}) {
    grid.EnsureCell(line, col);
    ASSERT_EQ(grid.LineCount(), 1) << line << " " << col;
    EXPECT_EQ(grid.Lines[0].size(), 1u) << line << " " << col;
  }
}

}  // namespace
