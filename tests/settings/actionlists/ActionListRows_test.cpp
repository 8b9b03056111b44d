/*
 * Checks the plain-row form of an action list. ActionListTextToPlainRows parses text through the
 * model into rows that carry an ID, the type index in Data, one string per column and a Selected
 * flag. ActionListPlainRowsToText and ActionListRowToLine write rows back as lines. The row
 * commands add or remove option letters, report which options can be added or removed, and swap
 * the two parameters; they work on the selected rows or, when none is selected, on every row. One
 * test saves written rows and hands the file to the outside judges.
 */
#include "settings/actionlists/ActionListRows.h"

#include <gtest/gtest.h>

#include "common/TempFolder.h"
#include "foundation/KelmTextFiles.h"
#include "settings/actionlists/ActionListFileJudge.h"
#include "settings/actionlists/ExampleActionTypes.h"
#include "texts/KelmLangTexts.h"

namespace {

class ActionListRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scope column of comment rows, "Comment" below, is a language text, so the expectations
    // hold for language 0.
    LoadLanguageTexts(0);
    DeclareExampleActionTypes(Model);
  }
  // Parses with IDs from 1 and writes every typed row back, not only the selected ones, so one
  // call shows how a text is normalised.
  std::string RoundTrip(const std::string& AText) {
    return ActionListPlainRowsToText(ActionListTextToPlainRows(Model, AText, 1), &Model, false);
  }
  // Strings is in column order: type name, scope, first parameter, second parameter, options. Data
  // is the type index, and an index no declared type has (-1, 99) marks a row that is never
  // written.
  static TActionListRow Row(int32_t AData, const TStrArray& AStrings, bool ASelected = false) {
    TActionListRow row;
    row.Data = AData;
    row.Strings = AStrings;
    row.Selected = ASelected;
    return row;
  }
  TActionListObj Model;
};

TEST_F(ActionListRowsTest, TheExampleAsRowsAndBack) {
  // IDs count up from the given start, so the four lines get 5 to 8.
  const TActionListRows rows = ActionListTextToPlainRows(Model, kExampleActionText, 5);
  EXPECT_EQ(Model.GetActionCount(), 0);  // the model keeps no actions between operations
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].ID, 5);
  EXPECT_EQ(rows[3].ID, 8);
  EXPECT_EQ(rows[0].Data, extReplace);
  EXPECT_EQ(rows[0].Strings, (TStrArray{"replace", "ALL", "old", "new", "-c"}));
  EXPECT_EQ(rows[1].Strings, (TStrArray{"replace", "2,4-6", "x", "", "-cr"}));
  EXPECT_EQ(rows[2].Strings, (TStrArray{"rem", "Comment", "note", "", ""}));
  // The line "hello world" names no type, so it became a comment row holding the whole line, which
  // is written back quoted for its blank.
  EXPECT_EQ(rows[3].Strings, (TStrArray{"rem", "Comment", "hello world", "", ""}));
  // The empty second parameter keeps its place before the options.
  EXPECT_EQ(ActionListPlainRowsToText(rows, &Model, false),
            "replace ALL old new -c\n"
            "replace 2,4-6 x \"\" -cr\n"
            "rem note\n"
            "rem \"hello world\"\n");
  // Without a model no row can be matched to a type, so nothing is written.
  EXPECT_EQ(ActionListPlainRowsToText(rows, nullptr, false), "");
}

TEST_F(ActionListRowsTest, EmptyPartsKeepTheirPlaces) {
  struct Case {
    TActionListRow row;
    std::string line;
  };
  // Each case traces a row to its exact line. Trailing empty parts are dropped, inner empty parts
  // are written as "" so later parts keep their places, and quotes inside a part are doubled, as a
  // "b" becomes "a ""b""" within the outer quotes.
  const Case cases[] = {
      {Row(extReplace, {"replace", "ALL", "", "new", ""}), "replace ALL \"\" new"},
      {Row(extReplace, {"replace", "ALL", "", "", "-c"}), "replace ALL \"\" \"\" -c"},
      {Row(extReplace, {"replace", "ALL", "old", "", ""}), "replace ALL old"},
      {Row(extReplace, {"replace", "", "", "", ""}), "replace \"\""},
      {Row(extReplace, {"replace", "1 2", "a \"b\"", "", ""}), "replace \"1 2\" \"a \"\"b\"\"\""},
      // The scope column of types without a scope is display text only.
      {Row(extNote, {"note", "All", "a\\nb", "", "-i"}), "note a\\nb \"\" -i"},
      {Row(extRem, {"rem", "Comment", "", "", ""}), "rem"},
      // The first choice stands out of the line.
      {Row(extConvert, {"convert", "All", "a", "x", ""}), "convert x"},
      {Row(extConvert, {"convert", "All", "a", "", "-c"}), "convert \"\" \"\" -c"},
      {Row(extConvert, {"convert", "All", "b", "x", "-w"}), "convert b x -w"},
      {Row(extConvert, {"convert", "All", "c", "", ""}), "convert c"},
      // ... but not when the parameter would be read as a choice.
      {Row(extConvert, {"convert", "All", "a", "b", ""}), "convert a b"},
      {Row(extConvert, {"convert", "All", "a", "c", ""}), "convert a c"},
      {Row(extConvert, {"convert", "All", "a", "c x", ""}), "convert \"c x\""},
  };
  for (const Case& c : cases) {
    std::string line;
    ASSERT_TRUE(ActionListRowToLine(c.row, Model, line));
    EXPECT_EQ(line, c.line);
    // Read back, the row is the same again.
    const TActionListRows back = ActionListTextToPlainRows(Model, line, 1);
    ASSERT_EQ(back.size(), 1u) << line;
    for (int32_t col : {alColParam1, alColParam2, alColOptions})
      EXPECT_EQ(back[0].At(col), c.row.At(col)) << line << " column " << col;
  }
  // Rows without a declared type are left out.
  const TActionListRows rows{Row(-1, {"replace", "ALL", "a", "b", ""}),
                             Row(99, {"replace", "ALL", "a", "b", ""}),
                             Row(extRem, {"rem", "", "x", "", ""}, true)};
  // Data -1 and 99 match none of the five declared types (0 to 4), so only the rem row is written.
  // With the selected-only flag the result is the same, as that row is the selected one.
  EXPECT_EQ(ActionListPlainRowsToText(rows, &Model, false), "rem x\n");
  EXPECT_EQ(ActionListPlainRowsToText(rows, &Model, true), "rem x\n");
}

TEST_F(ActionListRowsTest, OnePassMakesTheTextStable) {
  const std::string messy =
      "\r\n"
      "replace  ALL a b\r\n"
      "   \r\n"
      "replace \"ALL\" \"a\"\"q\" \"\" -rc\r\n"
      "unknown \"x y\" z\r\n"
      "convert b\r\n"
      "cells 3 4 \"1, 2\"\r\n"
      "note \"line\\none\" 1,5 -i\r\n"
      "\r\n";
  // Traced: CRLF breaks become LF and empty lines go. The double blank in "replace  ALL" yields an
  // empty part, so the scope is empty and ALL, a, b shift to parameter 1, parameter 2 and options.
  // The blank-only line becomes a quoted comment, needless quotes are dropped, the unknown type
  // turns its line into a comment of its text without quotes, and the note keeps its \n as two
  // characters.
  const std::string once = RoundTrip(messy);
  EXPECT_EQ(once,
            "replace \"\" ALL a b\n"
            "rem \"   \"\n"
            "replace ALL \"a\"\"q\" \"\" -rc\n"
            "rem \"unknown x y z\"\n"
            "convert b\n"
            "cells 3 4 \"1, 2\"\n"
            "note line\\none 1,5 -i\n");
  // A second pass changes nothing, so the written form stays fixed under parse and write.
  EXPECT_EQ(RoundTrip(once), once);
}

// python3's csv module reads every written line into the parts SplitQuoted gives.
TEST_F(ActionListRowsTest, WrittenLinesAreReadAlikeByPythonCsv) {
  const TActionListRows rows{
      Row(extReplace, {"replace", "ALL", "", "new", ""}),
      Row(extReplace, {"replace", "2,4-6", "x", "", "-cr"}),
      Row(extReplace, {"replace", "SELECTED", "say \"hi\"", "a  b", "-c"}),
      Row(extRem, {"rem", "", "\"\"", "", ""}),
      Row(extNote, {"note", "", "ü\\nß", "", "-i"}),
      Row(extCells, {"cells", "ALL:3", "1", "2-4", ""}),
  };
  TTempFolder folder;
  const std::string file = folder / "list.al";
  // 65001 is the UTF-8 code page. The judge requires one line per row, LF endings and no BOM,
  // while the rows carry doubled quotes, a double blank, a part made of two quotes and non-ASCII
  // letters.
  ASSERT_TRUE(SaveTextFile(ActionListPlainRowsToText(rows, &Model, false), file, 65001, false,
                           false));
  ExpectActionListFileJudged(file, rows.size());
}

TEST_F(ActionListRowsTest, RowCommands) {
  // Rows 0 and 2 are selected, row 1 is a comment, and row 3 has no declared type.
  TActionListRows rows{
      Row(extReplace, {"replace", "ALL", "a", "b", ""}, true),
      Row(extRem, {"rem", "Comment", "x", "", ""}),
      Row(extReplace, {"replace", "ALL", "c", "d", "-r"}, true),
      Row(-1, {"replace", "ALL", "e", "f", "-c"}),
      Row(extReplace, {"replace", "ALL", "g", "h", ""}),
  };
  const auto options = [&] {
    TStrArray out;
    for (const TActionListRow& row : rows) out.push_back(row.At(alColOptions));
    return out;
  };
  // Only the two selected rows change.
  ASSERT_TRUE(ActionRowsAddOption(rows, Model, alOptTypeCase));
  EXPECT_EQ(options(), (TStrArray{"-c", "", "-rc", "-c", ""}));
  ASSERT_TRUE(ActionRowsAddOption(rows, Model, alOptTypeRegex));
  EXPECT_EQ(options(), (TStrArray{"-cr", "", "-rc", "-c", ""}));
  TActionListOptionMasks masks = ActionRowsGetOptionMasks(rows, Model, true);
  // The low five bits are the letter options, with case and regex in bits 0 and 1, so 0x3 means
  // both can be removed from the selected rows.
  EXPECT_EQ(masks.Removable & 0x1F, 0x3u);
  EXPECT_EQ(masks.Addable & 0x1F, 0u);  // both present, the others not allowed
  // The scope bits without a letter always count as addable.
  EXPECT_EQ(masks.Addable, ActionListOptionBit(alOptTypeScopeAll1) |
                               ActionListOptionBit(alOptTypeScopeSelected1));
  // Removing takes the letter out wherever it stands, so "-cr" and "-rc" both become "-r".
  ASSERT_TRUE(ActionRowsRemoveOption(rows, alOptTypeCase));
  EXPECT_EQ(options(), (TStrArray{"-r", "", "-r", "-c", ""}));
  ASSERT_TRUE(ActionRowsRemoveOption(rows, alOptTypeRegex));
  EXPECT_EQ(options(), (TStrArray{"", "", "", "-c", ""}));
  // An option the type does not allow changes nothing; one without a letter does nothing.
  EXPECT_TRUE(ActionRowsAddOption(rows, Model, alOptTypeInclude));
  EXPECT_FALSE(ActionRowsAddOption(rows, Model, alOptTypeScopeAll1));
  EXPECT_FALSE(ActionRowsRemoveOption(rows, alOptTypeScopeAll1));
  EXPECT_EQ(options(), (TStrArray{"", "", "", "-c", ""}));

  // With nothing selected every row counts (the row of data -1 never changes).
  for (TActionListRow& row : rows) row.Selected = false;
  // All rows now count. The replace rows can take case and regex, and none has a letter to remove,
  // since row 3's -c belongs to no declared type and counts for nothing.
  masks = ActionRowsGetOptionMasks(rows, Model, false);
  EXPECT_EQ(masks.Addable & 0x1F, 0x3u);
  EXPECT_EQ(masks.Removable, 0u);
  ASSERT_TRUE(ActionRowsAddOption(rows, Model, alOptTypeRegex));
  EXPECT_EQ(options(), (TStrArray{"-r", "", "-r", "-c", "-r"}));
  EXPECT_TRUE(ActionRowsCanSwapAny(rows, Model));
  // Only the three replace rows swap, since rem declares no swap and row 3 has no type, and the
  // count of swapped rows is returned. "a","b" becomes "b","a", while row 3 keeps "e".
  EXPECT_EQ(ActionRowsSwapParameters(rows, Model), 3);
  EXPECT_EQ(rows[0].At(alColParam1), "b");
  EXPECT_EQ(rows[3].At(alColParam1), "e");
  EXPECT_EQ(rows[4].At(alColParam2), "g");

  // Types that cannot swap.
  TActionListRows notes{Row(extRem, {"rem", "", "x", "y", ""}),
                        Row(extNote, {"note", "", "x", "y", ""})};
  EXPECT_FALSE(ActionRowsCanSwapAny(notes, Model));
  EXPECT_EQ(ActionRowsSwapParameters(notes, Model), 0);
  EXPECT_EQ(notes[0].At(alColParam1), "x");
}

TEST_F(ActionListRowsTest, ChoiceRowsTakeOptionsByTheirItem) {
  // Item a of convert takes no options and item b does, so the same add reaches only the second
  // row. The masks follow each row's item: case can still be added, and repeat can be removed.
  TActionListRows rows{Row(extConvert, {"convert", "All", "a", "x", ""}),
                       Row(extConvert, {"convert", "All", "b", "x", ""})};
  ASSERT_TRUE(ActionRowsAddOption(rows, Model, alOptTypeRepeat));
  EXPECT_EQ(rows[0].At(alColOptions), "");
  EXPECT_EQ(rows[1].At(alColOptions), "-w");
  const TActionListOptionMasks masks = ActionRowsGetOptionMasks(rows, Model, true);
  EXPECT_EQ(masks.Addable & 0x1F, ActionListOptionBit(alOptTypeCase));
  EXPECT_EQ(masks.Removable, ActionListOptionBit(alOptTypeRepeat));
  ShowFileProperties("  /tmp/x/ ");  // no effect here, and no crash
}

}  // namespace
