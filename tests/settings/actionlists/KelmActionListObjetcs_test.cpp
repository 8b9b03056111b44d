/*
 * Checks TActionListObj directly. ParseText splits a text at its line breaks and each line into
 * blank-separated, quoted parts. It then looks the first part up as a case-sensitive type name and
 * fills one action record with the type index, category, per-scope arrays, typed parameters and
 * option bits; a line naming no type becomes an action of the comment type. Further tests cover
 * scope keywords and number lists, typed parameters, an omitted first choice, unescaping, option
 * letters, type and item lookups, and the cap on number-list expansion.
 */
#include "settings/actionlists/KelmActionListObjetcs.h"

#include <gtest/gtest.h>

#include "settings/actionlists/ExampleActionTypes.h"
#include "texts/KelmLangTexts.h"

namespace {

class ActionListModel : public ::testing::Test {
 protected:
  void SetUp() override { DeclareExampleActionTypes(Model); }
  // Fails the test unless the text gives exactly one action. The returned reference points into
  // Actions, so each caller reads it before parsing again.
  const TActionListActionRecord& Only(const std::string& AText, bool AUnescape = false) {
    EXPECT_TRUE(Model.ParseText(AText, AUnescape)) << AText;
    EXPECT_EQ(Model.GetActionCount(), 1) << AText;
    return Model.Actions.at(0);
  }
  TActionListObj Model;
};

TEST_F(ActionListModel, TheExampleLinesGiveFourActions) {
  ASSERT_TRUE(Model.ParseText(kExampleActionText, false));
  ASSERT_EQ(Model.GetActionCount(), 4);
  const auto& a = Model.Actions;
  EXPECT_EQ(a[0].TypeIndex, extReplace);
  EXPECT_EQ(a[0].Category, kExampleCategoryText);
  // Scope fields hold one entry per scope dimension, one for replace. The keyword ALL sets
  // ScopeAll and leaves the scope text empty.
  EXPECT_EQ(a[0].ScopeAll, TBooleanArray{true});
  EXPECT_EQ(a[0].ScopeSelected, TBooleanArray{false});
  EXPECT_EQ(a[0].ScopeTexts, TStrArray{""});
  EXPECT_EQ(a[0].Param1, "old");
  EXPECT_EQ(a[0].Param2, "new");
  EXPECT_EQ(a[0].OptionSet, ActionListOptionBit(alOptTypeCase));

  // The number list "2,4-6" expands to the zero-based indices 1, 3, 4 and 5, and its text is kept
  // as written.
  EXPECT_EQ(a[1].ScopeInts, (TIntArray2D{{1, 3, 4, 5}}));
  EXPECT_EQ(a[1].ScopeTexts, TStrArray{"2,4-6"});
  EXPECT_EQ(a[1].ScopeAll, TBooleanArray{false});
  EXPECT_EQ(a[1].Param1, "x");
  EXPECT_EQ(a[1].Param2, "");
  EXPECT_EQ(a[1].OptionSet,
            ActionListOptionBit(alOptTypeCase) | ActionListOptionBit(alOptTypeRegex));

  EXPECT_EQ(a[2].TypeIndex, extRem);
  EXPECT_EQ(a[2].Param1, "note");
  // rem has comment scope, so its action holds no scope entries at all.
  EXPECT_TRUE(a[2].ScopeInts.empty());
  // No type is named hello: the whole line becomes a comment.
  EXPECT_EQ(a[3].TypeIndex, extRem);
  EXPECT_EQ(a[3].Param1, "hello world");
  EXPECT_EQ(Model.GetActionTypeName(3), "rem");
}

TEST_F(ActionListModel, EmptyTextsAndTheCommentFallback) {
  // A text without a non-empty line gives no action and returns false, whatever its line breaks.
  EXPECT_FALSE(Model.ParseText("", false));
  EXPECT_FALSE(Model.ParseText("\n\n\n", false));
  EXPECT_FALSE(Model.ParseText("\r\n\r\n", false));
  EXPECT_EQ(Model.GetActionCount(), 0);
  // Each text splits at one kind of line break only.
  ASSERT_TRUE(Model.ParseText("rem a\r\nrem b\nrem c\r\n", false));
  ASSERT_EQ(Model.GetActionCount(), 2);
  EXPECT_EQ(Model.Actions[1].Param1, "b\nrem");

  // A blank-only line is not an empty line: it becomes a comment holding its blanks.
  EXPECT_EQ(Only("   ").Param1, "   ");
  EXPECT_EQ(Only("   ").TypeIndex, extRem);
  // Names are case-sensitive.
  EXPECT_EQ(Only("Replace ALL a b").Param1, "Replace ALL a b");
  EXPECT_EQ(Model.FindType("Replace"), -1);

  // A model without a comment type has nowhere to put unknown or blank-only lines, so the text
  // yields nothing. Adding from an empty part list, or by a type index outside its one type, gives
  // -1, and with no action the name lookup gives "".
  TActionListObj noComment;
  TActionListTypeRecord only;
  only.Name = "only";
  noComment.AddType(only);
  EXPECT_FALSE(noComment.ParseText("hello world\n   \n", false));
  EXPECT_EQ(noComment.AddActionFromParts({}), -1);
  EXPECT_EQ(noComment.AddAction(1, "", "", "", ""), -1);
  EXPECT_EQ(noComment.AddAction(-1, "", "", "", ""), -1);
  EXPECT_EQ(noComment.GetActionTypeName(0), "");
}

TEST_F(ActionListModel, Scopes) {
  struct Case {
    std::string line;
    TIntArray2D ints;
    TStrArray texts;
    TBooleanArray all, selected;
  };
  // The fields of each case are the zero-based indices, scope texts, ALL flags and SELECTED flags,
  // one entry per scope. Without a colon, ALL or SELECTED covers both scopes of cells, while a
  // number leaves the second scope as ALL; ":5" leaves the first scope neither ALL nor SELECTED.
  // Blanks around parts are trimmed, 3 becomes 2 while 0 and -3 stay unchanged, and a semicolon
  // also separates numbers, keeping their order.
  const Case cases[] = {
      {"cells ALL 1 1", {{}, {}}, {"", ""}, {true, true}, {false, false}},
      {"cells SELECTED 1 1", {{}, {}}, {"", ""}, {false, false}, {true, true}},
      {"cells 3 1 1", {{2}, {}}, {"3", ""}, {false, true}, {false, false}},
      {"cells :5 1 1", {{}, {4}}, {"", "5"}, {false, false}, {false, false}},
      {"cells \" 1-2 : SELECTED \" 1 1", {{0, 1}, {}}, {"1-2", ""}, {false, false}, {false, true}},
      {"cells ALL:0,-3 1 1", {{}, {0, -3}}, {"", "0,-3"}, {true, false}, {false, false}},
      // Lower case is no keyword: a number list without numbers.
      {"cells all 1 1", {{}, {}}, {"all", ""}, {false, true}, {false, false}},
      {"replace all a b", {{}}, {"all"}, {false}, {false}},
      {"replace SELECTED a b", {{}}, {""}, {false}, {true}},
      {"replace 3;1 a b", {{2, 0}}, {"3;1"}, {false}, {false}},
  };
  for (const Case& c : cases) {
    const TActionListActionRecord& a = Only(c.line);
    EXPECT_EQ(a.ScopeInts, c.ints) << c.line;
    EXPECT_EQ(a.ScopeTexts, c.texts) << c.line;
    EXPECT_EQ(a.ScopeAll, c.all) << c.line;
    EXPECT_EQ(a.ScopeSelected, c.selected) << c.line;
  }
  // A comment and a type without scope store none.
  EXPECT_TRUE(Only("rem x").ScopeAll.empty());
}

TEST_F(ActionListModel, TypedParameters) {
  // Parameter 1 of cells is an integer and parameter 2 a number list read zero-based, so "1,3-4"
  // gives 0, 2 and 3. Text that is no number reads as 0 or as an empty list.
  const TActionListActionRecord& cells = Only("cells ALL 12 1,3-4");
  EXPECT_EQ(cells.Param1Int, 12);
  EXPECT_EQ(cells.Param2Ints, (TIntArray{0, 2, 3}));
  EXPECT_EQ(Only("cells ALL twelve x").Param1Int, 0);
  EXPECT_TRUE(Only("cells ALL 1 x").Param2Ints.empty());
  // The number of note takes a comma or a point as its decimal mark: "2,5" reads as 2.5.
  EXPECT_DOUBLE_EQ(Only("note text 2,5").Param2Float, 2.5);
  EXPECT_DOUBLE_EQ(Only("note text 0.25").Param2Float, 0.25);
  EXPECT_DOUBLE_EQ(Only("note text x").Param2Float, 0);
  // Parts beyond what the type declares are ignored.
  EXPECT_EQ(Only("rem a b").Param1, "a");
}

TEST_F(ActionListModel, TheFirstChoiceMayBeLeftOut) {
  // x names no item of convert, so it becomes parameter 2 and parameter 1 is the first item, a. b
  // and c are items and stay parameter 1, and c leaves parameter 2 empty.
  const TActionListActionRecord& x = Only("convert x");
  EXPECT_EQ(x.Param1, "a");
  EXPECT_EQ(x.Param2, "x");
  const TActionListActionRecord& bx = Only("convert b x -c");
  EXPECT_EQ(bx.Param1, "b");
  EXPECT_EQ(bx.Param2, "x");
  EXPECT_EQ(bx.OptionSet, ActionListOptionBit(alOptTypeCase));
  const TActionListActionRecord& c = Only("convert c");
  EXPECT_EQ(c.Param1, "c");
  EXPECT_EQ(c.Param2, "");
}

TEST_F(ActionListModel, Unescaping) {
  struct Case {
    std::string part, unescaped;
  };
  const Case cases[] = {
      {"a\\nb", "a\nb"},
      {"a\\r\\nb", "a\r\nb"},
      {"a\\\\nb", "a\\nb"},
      {"a\\\\rb\\r", "a\\rb\r"},
      {"\\\\n\\n", "\\n\n"},
      {"plain\\x", "plain\\x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnescapeActionListPart(c.part), c.unescaped) << c.part;
    // ParseText unescapes parameters only when asked, and Model.Unescape records the flag of the
    // last parse.
    EXPECT_EQ(Only("rem " + c.part, true).Param1, c.unescaped) << c.part;
    EXPECT_EQ(Only("rem " + c.part, false).Param1, c.part) << c.part;
    EXPECT_FALSE(Model.Unescape);
  }
  // The type name is never unescaped, nor a comment's first word.
  EXPECT_EQ(Only("a\\nb", true).Param1, "a\\nb");
  EXPECT_TRUE(Model.Unescape);
  // What the text form escapes reads back with unescaping.
  for (const std::string text : {"one\ntwo", "c:\\new\r\nline", "\\r\\n"})
    EXPECT_EQ(UnescapeActionListPart(EscapeLineBreaks(text)), text);
}

TEST_F(ActionListModel, OptionLetters) {
  // Letters are case-sensitive, the dash is optional and the order is free. The letters c, r, a, w
  // and i fill the low five bits, 0x1F.
  const uint32_t ca = ActionListOptionBit(alOptTypeCase) | ActionListOptionBit(alOptTypeMatchAll);
  EXPECT_EQ(TActionListObj::OptionLettersToSet("-ca"), ca);
  EXPECT_EQ(TActionListObj::OptionLettersToSet("ac"), ca);
  EXPECT_EQ(TActionListObj::OptionLettersToSet("C"), 0u);
  EXPECT_EQ(TActionListObj::OptionLettersToSet("-crawi"), 0x1Fu);
  EXPECT_EQ(TActionListObj::OptionTypeToLetter(alOptTypeRepeat), 'w');
  // Scope options, and an index that is no option, have no letter and give '\0'.
  EXPECT_EQ(TActionListObj::OptionTypeToLetter(alOptTypeScopeAll1), '\0');
  EXPECT_EQ(TActionListObj::OptionTypeToLetter(-1), '\0');
  TActionListOptionTypeArr arr;
  // Five option types have letters. The list without that filter has nine and ends with the last
  // scope option.
  TActionListObj::GetOptionTypes(arr, true);
  EXPECT_EQ(arr.size(), 5u);
  TActionListObj::GetOptionTypes(arr, false);
  EXPECT_EQ(arr.size(), 9u);
  EXPECT_EQ(arr.back(), alOptTypeScopeSelected2);
  // The twelve bits of 0xFFF are all counted as option types. Each flag leaves some out, and both
  // together leave five.
  EXPECT_EQ(TActionListObj::CountOptionTypes(0xFFFFFFFF, false, false), 12);
  EXPECT_EQ(TActionListObj::CountOptionTypes(0xFFF, true, false), 8);
  EXPECT_EQ(TActionListObj::CountOptionTypes(0xFFF, false, true), 9);
  EXPECT_EQ(TActionListObj::CountOptionTypes(0xFFF, true, true), 5);
  // The cells type has scope options only, so its options part is never read.
  EXPECT_FALSE(Model.TypeHasLetterOptions(extCells));
  EXPECT_EQ(Only("cells ALL 1 2 -c").Options, "");
}

TEST_F(ActionListModel, Lookups) {
  EXPECT_EQ(Model.FindType("note"), extNote);
  EXPECT_EQ(Model.FindCommentType(), extRem);
  // kind and label start at 9 to show that a found item sets them (item b has kind 3 and label 81)
  // and a failed lookup resets them to 0 and -1. Item names are case-sensitive.
  int32_t kind = 9, label = 9;
  EXPECT_TRUE(Model.FindTypeItem(extConvert, "b", kind, label));
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(label, 81);
  EXPECT_FALSE(Model.FindTypeItem(extConvert, "B", kind, label));
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(label, -1);
  EXPECT_FALSE(Model.FindTypeItem(99, "a", kind, label));
  // Item indices are zero-based, in declaration order.
  EXPECT_EQ(Model.IndexOfTypeItem(extConvert, "c"), 2);
  EXPECT_EQ(Model.IndexOfTypeItem(-1, "c"), -1);
  EXPECT_TRUE(Model.TypeItemUsesParam2(extConvert, "a"));  // kind 0: the type has one
  EXPECT_TRUE(Model.TypeItemUsesParam2(extConvert, "b"));
  // Item c, of kind 1, leaves parameter 2 out, and an unknown item gives false.
  EXPECT_FALSE(Model.TypeItemUsesParam2(extConvert, "c"));
  EXPECT_FALSE(Model.TypeItemUsesParam2(extConvert, "z"));
  // Only item b takes options.
  EXPECT_TRUE(Model.TypeItemTakesOptions(extConvert, "b"));
  EXPECT_FALSE(Model.TypeItemTakesOptions(extConvert, "a"));
  EXPECT_EQ(Model.GetActionTypeName(-1), "");
}

TEST_F(ActionListModel, NumberListsShareOneCapPerText) {
  // Each line alone is within the per-list cap; together they would ask for gigabytes.
  std::string text;
  // Each of the 10000 lines asks for a million numbers, far more than one text may expand in
  // total.
  for (int i = 0; i < 10000; ++i) text += "replace 1-1000000 a b\n";
  text += "replace 7 a b\n";
  ASSERT_TRUE(Model.ParseText(text, false));
  ASSERT_EQ(Model.GetActionCount(), 10001);
  EXPECT_EQ(Model.Actions[0].ScopeInts[0].size(), 1000000u);
  // After the first line's million the shared cap is spent, so the second line keeps only its
  // text.
  EXPECT_TRUE(Model.Actions[1].ScopeInts[0].empty());
  EXPECT_EQ(Model.Actions[1].ScopeTexts[0], "1-1000000");
  // Single numbers are no expansion and still read; the next text starts afresh.
  EXPECT_EQ(Model.Actions[10000].ScopeInts[0], TIntArray{6});
  // A new ParseText starts with the full cap again, and both the scope list and the parameter list
  // of cells expand.
  ASSERT_TRUE(Model.ParseText("cells 1-10:1-10 1 1-10", false));
  EXPECT_EQ(Model.Actions[0].ScopeInts[1].size(), 10u);
  EXPECT_EQ(Model.Actions[0].Param2Ints.size(), 10u);
}

}  // namespace
