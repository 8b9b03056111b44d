/*
 * Checks the pop-up menu logic of the file list. FileListPopUpMenuTags builds the ordered tag
 * list, placing custom entries before or after the standard ones. FileListPopUpVisibility turns
 * that list, a TFileListPopUpState and the custom items into one visibility flag per tag, and the
 * Shown helper prints those flags for comparison. Further tests cover captions, status sub-entries
 * built from FileListOccurringStatuses, a seeded random check of separator placement, and how
 * TFileListViewState maps a selected row through an optional filter to an item.
 */
#include "filelistview/FileListPopUpMenu.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "filelistview/KelmFileListView.h"

namespace {

// The separator tag is written Sep so that expected lists line up with the strings Shown prints as
// "|".
constexpr int32_t Sep = flvPopUpSeparator;

// These are the tags FileListPopUpMenuTags returns with no custom items, and every test without
// custom entries passes this list to FileListPopUpVisibility.
const std::vector<int32_t> kStandardTags = {1,   Sep, 14, 15,  Sep, 4,  5, 6,   7,  8,  9, 3,
                                            Sep, 17,  16, Sep, 10,  11, 2, Sep, 13, 18, 19};

// The shown entries as text: tags by number, a shown separator as "|".
std::string Shown(const std::vector<int32_t>& ATags, const std::vector<bool>& AVisible) {
  std::ostringstream out;
  for (size_t i = 0; i < ATags.size(); ++i) {
    if (!AVisible[i]) continue;
    // tellp is 0 only before the first write, so entries are joined by single spaces with none
    // leading, and a list with nothing shown yields "".
    if (out.tellp() > 0) out << ' ';
    if (ATags[i] == Sep)
      out << '|';
    else
      out << ATags[i];
  }
  return out.str();
}

// Sets only the counts and the status column and turns AllowColumnCustomization on; every other
// option keeps the default of TFileListPopUpState, and cases switch options off where they need
// to.
TFileListPopUpState State(int32_t AItems, int32_t ASelected, bool AStatusColumn = false) {
  TFileListPopUpState s;
  s.ItemCount = AItems;
  s.SelectedCount = ASelected;
  s.StatusColumnShown = AStatusColumn;
  s.AllowColumnCustomization = true;
  return s;
}

TEST(FileListPopUpMenuTags, StandardOrderCustomEntriesAroundItAndNoPropertiesEntry) {
  EXPECT_EQ(FileListPopUpMenuTags({}), kStandardTags);
  // Custom tags are 100 plus the item's index. Placement 0 puts an entry before the standard list
  // with no separator, and 1 puts it after, behind one separator, each group in index order: items
  // 1 and 3 give 101 103 first, and items 0 and 2 give | 100 102 last.
  TFileListViewPopUpCustomItems custom(4);
  custom[0].Placement = 1;
  custom[1].Placement = 0;
  custom[2].Placement = 1;
  custom[3].Placement = 0;
  std::vector<int32_t> expected = {101, 103};
  expected.insert(expected.end(), kStandardTags.begin(), kStandardTags.end());
  expected.insert(expected.end(), {Sep, 100, 102});
  EXPECT_EQ(FileListPopUpMenuTags(custom), expected);
  // Only entries before: no separator is added at the end.
  custom = {TFileListViewPopUpCustomItemRec{}};
  // A default record is placed before the standard list, so its only entry, tag 100, leads the
  // list.
  expected = {100};
  expected.insert(expected.end(), kStandardTags.begin(), kStandardTags.end());
  EXPECT_EQ(FileListPopUpMenuTags(custom), expected);
}

TEST(FileListPopUpMenuTags, CaptionsComeFromTheTextsWithDotsWhereAWindowOpens) {
  TFileListViewStrRes r;
  EXPECT_EQ(FileListPopUpCaption(flvPopUpOpen, r), "Open...");
  EXPECT_EQ(FileListPopUpCaption(flvPopUpRemoveAll, r), "Remove all");
  EXPECT_EQ(FileListPopUpCaption(flvPopUpCopyFilePaths, r), "Copy File Paths to Clipboard");
  EXPECT_EQ(FileListPopUpCaption(flvPopUpListProperties, r), "List Properties...");
  EXPECT_EQ(FileListPopUpCaption(flvPopUpExportFileList, r), "Export File List...");
  // The filter text is empty until a language names it.
  EXPECT_EQ(FileListPopUpCaption(flvPopUpFilter, r), "...");
  r.StrFilter = "Filter";
  EXPECT_EQ(FileListPopUpCaption(flvPopUpFilter, r), "Filter...");
  EXPECT_EQ(FileListPopUpCaption(flvPopUpColumns, r), "Columns...");
  // A separator has no caption.
  EXPECT_EQ(FileListPopUpCaption(Sep, r), "");
}

TEST(FileListPopUpVisibility, EntriesByListStateAndOptions) {
  struct Case {
    const char* Name;
    TFileListPopUpState State;
    const char* Expected;
  };
  std::vector<Case> cases;
  cases.push_back({"empty list", State(0, 0), "14 15 | 17 | 18 19"});
  {
    // With adding, import and column customization off, nothing is left to show, and no separator
    // may show alone.
    TFileListPopUpState s = State(0, 0);
    s.ShowFileAddingOptions = false;
    s.AllowImport = false;
    s.AllowColumnCustomization = false;
    cases.push_back({"empty list, nothing offered", s, ""});
  }
  cases.push_back(
      {"every row selected", State(3, 3), "1 | 14 15 | 9 3 | 17 16 | 10 11 2 | 13 18 19"});
  cases.push_back({"one row selected, status column shown", State(3, 1, true),
                   "1 | 14 15 | 4 5 6 7 9 3 | 17 16 | 10 11 2 | 13 18 19"});
  cases.push_back(
      {"no selection, no status column", State(3, 0), "14 15 | 9 3 | 17 16 | 13 18 19"});
  {
    TFileListPopUpState s = State(3, 0, true);
    // Entry 8 shows only while ShowRemoveBinaryFiles and HasBinaryFiles are both set; the next
    // case drops it by clearing the first.
    s.ShowRemoveBinaryFiles = true;
    s.HasBinaryFiles = true;
    cases.push_back({"binary files offered", s, "14 15 | 6 7 8 9 3 | 17 16 | 13 18 19"});
    s.ShowRemoveBinaryFiles = false;
    cases.push_back({"binary files not offered", s, "14 15 | 6 7 9 3 | 17 16 | 13 18 19"});
  }
  {
    TFileListPopUpState s = State(2, 1);
    s.ShowOpenFile = false;
    s.AllowExport = false;
    s.ShowFileAddingOptions = false;
    cases.push_back({"no open, export or adding", s, "4 5 9 3 | 17 | 10 11 2 | 13 19"});
    s.AllowImport = false;
    s.AllowColumnCustomization = false;
    // Without import or column customization the group holding 17 disappears, and the separators
    // on both sides of it collapse to one.
    cases.push_back({"nothing after the removals' group", s, "4 5 9 3 | 10 11 2 | 13"});
  }
  // Each case runs on the standard tags with no custom items, and the case name is streamed so
  // that a failure says which case it was.
  for (const Case& c : cases)
    EXPECT_EQ(Shown(kStandardTags, FileListPopUpVisibility(kStandardTags, c.State, {}).Entries),
              c.Expected)
        << c.Name;
}

TEST(FileListPopUpVisibility, CustomEntriesBySelectionAndItems) {
  // Items 0, 1 and 2 get tags 100, 101 and 102.
  TFileListViewPopUpCustomItems custom(3);
  custom[0].NeedsSelection = true;  // before, selection
  custom[1].NeedsItems = true;      // after, items
  custom[1].Placement = 1;
  custom[2].Placement = 1;  // after, always
  // Selection wins over items where both are set.
  custom[0].NeedsItems = true;
  const std::vector<int32_t> tags = FileListPopUpMenuTags(custom);
  const auto shown = [&](TFileListPopUpState AState) {
    AState.ShowFileAddingOptions = false;
    AState.AllowImport = false;
    AState.AllowColumnCustomization = false;
    return Shown(tags, FileListPopUpVisibility(tags, AState, custom).Entries);
  };
  // With no items, 100 needs a selection and 101 needs items, so only 102 shows, with no separator
  // before it because nothing shows ahead of it.
  EXPECT_EQ(shown(State(0, 0)), "102");
  // Items without a selection show 101 but not 100, because NeedsSelection keeps it hidden despite
  // NeedsItems.
  EXPECT_EQ(shown(State(2, 0)), "9 3 | 16 | 13 | 101 102");
  // One selected row also shows 100, directly before the standard entry 1 with no separator
  // between them.
  EXPECT_EQ(shown(State(2, 1)), "100 1 | 4 5 9 3 | 16 | 10 11 2 | 13 | 101 102");
  // A custom tag the list no longer has stays hidden.
  EXPECT_EQ(Shown({103}, FileListPopUpVisibility({103}, State(2, 1), custom).Entries), "");
}

TEST(FileListPopUpVisibility, SeparatorsNeverFirstLastOrDoubledOverRandomStates) {
  // The fixed seed makes the 2000 rounds repeat exactly, so a reported failing round can be run
  // again.
  std::mt19937 random(70);
  const auto coin = [&] { return random() % 2 == 0; };
  for (int round = 0; round < 2000; ++round) {
    TFileListViewPopUpCustomItems custom(random() % 4);
    for (TFileListViewPopUpCustomItemRec& c : custom) {
      c.Placement = static_cast<int32_t>(random() % 2);
      c.NeedsSelection = coin();
      c.NeedsItems = coin();
    }
    TFileListPopUpState s;
    s.ItemCount = static_cast<int32_t>(random() % 4);
    // SelectedCount stays within 0..ItemCount, as a real selection would.
    s.SelectedCount = s.ItemCount == 0 ? 0 : static_cast<int32_t>(random() % (s.ItemCount + 1));
    s.StatusColumnShown = coin();
    s.ShowOpenFile = coin();
    s.ShowFileAddingOptions = coin();
    s.ShowRemoveBinaryFiles = coin();
    s.HasBinaryFiles = coin();
    s.AllowExport = coin();
    s.AllowImport = coin();
    s.AllowColumnCustomization = coin();
    const std::vector<int32_t> tags = FileListPopUpMenuTags(custom);
    const std::vector<bool> visible = FileListPopUpVisibility(tags, s, custom).Entries;
    ASSERT_EQ(visible.size(), tags.size());
    // Between two shown entries that a separator parts in the menu, exactly one shows.
    int32_t lastEntry = -1;
    // Counts the shown separators since the last shown entry, while partedSinceEntry notes whether
    // any separator tag, shown or not, lies between. For example, with tags 3 Sep 17 16, 17 hidden
    // and 16 shown, exactly one separator must show before 16.
    int32_t separatorsSinceEntry = 0;
    bool partedSinceEntry = false;
    for (size_t i = 0; i < tags.size(); ++i) {
      if (tags[i] == Sep) {
        partedSinceEntry = true;
        if (visible[i]) {
          ASSERT_GE(lastEntry, 0) << "a separator shows first, round " << round;
          ++separatorsSinceEntry;
        }
      } else if (visible[i]) {
        // lastEntry stays -1 until the first shown entry, so gaps are checked only between two
        // shown entries.
        if (lastEntry >= 0)
          ASSERT_EQ(separatorsSinceEntry, partedSinceEntry ? 1 : 0) << "round " << round;
        lastEntry = static_cast<int32_t>(i);
        separatorsSinceEntry = 0;
        partedSinceEntry = false;
      }
    }
    // Anything still counted after the last shown entry would be a trailing separator.
    ASSERT_EQ(separatorsSinceEntry, 0) << "a separator shows last, round " << round;
  }
}

TEST(FileListPopUpVisibility, StatusSubEntriesForOccurringTrackedStatusesOnly) {
  TFileListViewItems items(5);
  items[0].Status = 2;
  items[1].Status = 0;
  items[2].Status = 12;  // beyond the tracked numbers: ignored
  items[3].Status = -1;
  items[4].Status = 10;
  // One flag per tracked status 0..10, so the statuses 2, 0 and 10 set those three flags, while 12
  // and -1 set none.
  const auto occurs = FileListOccurringStatuses(items);
  EXPECT_EQ(std::vector<bool>(occurs.begin(), occurs.end()),
            (std::vector<bool>{true, false, true, false, false, false, false, false, false, false,
                               true}));

  TFileListPopUpState s = State(5, 0, true);
  s.StatusOccurs = occurs;
  // StatusEntries copies the occurrence flags when both counts match, a status column shows and
  // the list has items; the cases below break each of these conditions in turn.
  s.StatusEntryCount = s.StatusTextCount = 11;
  std::vector<bool> expected(occurs.begin(), occurs.end());
  EXPECT_EQ(FileListPopUpVisibility(kStandardTags, s, {}).StatusEntries, expected);
  // Entries for statuses above 10 stay hidden, also where an item has one.
  s.StatusEntryCount = s.StatusTextCount = 14;
  expected.resize(14, false);
  EXPECT_EQ(FileListPopUpVisibility(kStandardTags, s, {}).StatusEntries, expected);
  // Built for other status texts, without a status column or items: left alone.
  s.StatusTextCount = 12;
  EXPECT_TRUE(FileListPopUpVisibility(kStandardTags, s, {}).StatusEntries.empty());
  s.StatusTextCount = 14;
  s.StatusColumnShown = false;
  EXPECT_TRUE(FileListPopUpVisibility(kStandardTags, s, {}).StatusEntries.empty());
  s.StatusColumnShown = true;
  s.ItemCount = 0;
  EXPECT_TRUE(FileListPopUpVisibility(kStandardTags, s, {}).StatusEntries.empty());
}

// A state with rows selected by the test.
class TSelectingState : public TFileListViewState {
 public:
  TIntArray Rows;
  // Sets the filtered indices and the filter flag directly, so rows map through AIndices without
  // any filter expression being evaluated.
  void Filter(const TIntArray& AIndices) {
    FilteredIndices = AIndices;
    FFilterOn = true;
  }

 protected:
  // The list control's selection becomes exactly Rows, in the order given.
  TIntArray SelectedRows() const override { return Rows; }
};

TEST(FileListPopUpSelection, SelectedItemInfoMapsTheFirstSelectedRowAndGuardsStaleRows) {
  TSelectingState s;
  for (int i = 0; i < 4; ++i) {
    TFileListViewItem item;
    item.FileName = "/f/" + std::to_string(i);
    item.ID = 10 + i;
    s.Items.push_back(item);
  }
  int32_t row = 7, id = 7, index = 7;
  std::string path = "x";
  // With no rows selected, SelectedItemInfo returns false and resets the outputs to -1, "", 0 and
  // -1, overwriting the 7s and "x".
  EXPECT_FALSE(s.SelectedItemInfo(row, path, id, index));
  EXPECT_EQ(std::make_tuple(row, path, id, index), std::make_tuple(-1, std::string(), 0, -1));

  // For rows 3 and 1 the reported row is 1, the lower one rather than the first listed, and
  // unfiltered row 1 is item 1 with ID 11.
  s.Rows = {3, 1};
  ASSERT_TRUE(s.SelectedItemInfo(row, path, id, index));
  EXPECT_EQ(std::make_tuple(row, path, id, index), std::make_tuple(1, std::string("/f/1"), 11, 1));
  // Under a filter the row shows another item.
  s.Filter({2, 3, 9});
  s.Rows = {1};
  // Filtered to items 2, 3 and 9, row 1 maps to index 3, which gives path /f/3 and ID 13.
  ASSERT_TRUE(s.SelectedItemInfo(row, path, id, index));
  EXPECT_EQ(std::make_tuple(row, path, id, index), std::make_tuple(1, std::string("/f/3"), 13, 3));
  // A row whose mapped index is gone reports nothing, never another item.
  s.Rows = {2};
  // Row 2 maps to index 9, past the four items, so the outputs are reset as with no selection.
  EXPECT_FALSE(s.SelectedItemInfo(row, path, id, index));
  EXPECT_EQ(std::make_tuple(row, path, id, index), std::make_tuple(-1, std::string(), 0, -1));
  // An empty filter that is switched on gives no row an item, so row 0 also fails.
  s.Filter({});
  s.Rows = {0};
  EXPECT_FALSE(s.SelectedItemInfo(row, path, id, index));
}

TEST(FileListPopUpSelection, StatusTextOrQuestionMark) {
  TFileListViewState s;
  s.StatusTexts = {"New", "Changed"};
  EXPECT_EQ(s.StatusText(0), "New");
  EXPECT_EQ(s.StatusText(1), "Changed");
  // Any index outside StatusTexts, negative or past the end, gives "?".
  EXPECT_EQ(s.StatusText(2), "?");
  EXPECT_EQ(s.StatusText(-1), "?");
}

}  // namespace
