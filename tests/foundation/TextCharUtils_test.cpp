#include "foundation/TextCharUtils.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

TEST(RemoveAccents, FoldsByTheTable) {
  const struct {
    std::string Text;
    std::string Folded;
  } cases[] = {
      {"Æ ø Ð ð Œ œ İ", "A o E e O o I"},
      {"Ça Ǻ ǻ Ǩ ǩ ÿ Ÿ ș Ț", "Ca A a K k y Y s T"},
      {"Жук ı ß", "Жук ı ß"},  // no group: unchanged
      {"plain ASCII 123 !", "plain ASCII 123 !"},
      {"a\0é"s, "a"},       // the walk stops at NUL
      {"x\xC0\x80y", "x"},  // an overlong NUL as well
      {"\xE9", "e"},        // a lone byte is the character of its value
  };
  for (const auto& c : cases) EXPECT_EQ(RemoveAccents(c.Text), c.Folded) << c.Text;
}

TEST(CharSets, AddRemoveContain) {
  EXPECT_EQ(AddMissingChars("ab", "bcc"), "abc");
  EXPECT_EQ(AddMissingChars("", "ééa"), "éa");
  EXPECT_EQ(AddMissingChars("ab", ""), "ab");
  EXPECT_EQ(RemoveChars("abc", "b"), "ac");
  EXPECT_EQ(RemoveChars("aéb中c", "中é"), "abc");
  EXPECT_EQ(RemoveChars("abc", ""), "abc");
  EXPECT_TRUE(ContainsAllChars("abc", "ca"));
  EXPECT_FALSE(ContainsAllChars("abc", "d"));
  EXPECT_TRUE(ContainsAllChars("abc", ""));
  EXPECT_TRUE(ContainsAllChars("x", "\0y"s));  // nothing after a NUL counts
  // Characters are compared whole: "é" (C3 A9) is not found in "ã" (C3 A3) + A9 bytes.
  EXPECT_FALSE(ContainsAllChars("ã", "é"));
}
