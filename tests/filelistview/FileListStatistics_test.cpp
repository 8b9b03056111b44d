/*
 * Checks the text report that TFileListViewListInfoCreator builds over a view's items: a summary
 * when the items form one group, and tables by file type or by extension otherwise. Each test
 * fills a TStatsState with items and optional audio and text records, then runs Calculate and
 * BuildReport. It compares the text byte for byte, checks column alignment by code points, or
 * reads the creator's groups and totals directly.
 */
#include "filelistview/FileListStatistics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/PythonJudge.h"
#include "filelistview/KelmFileListView.h"
#include "foundation/KelmFileExtensions.h"

namespace {

// A view with the statistics texts a language step gives it, sizes with two decimals.
class TStatsState : public TFileListViewState {
 public:
  // The report reads these captions from StrRes; two decimal places make 1536 bytes come out as
  // "1.50 KB".
  TStatsState() {
    StrRes.StrFiles = "Files";
    StrRes.StrNumber = "Number";
    StrRes.StrTotal = "Total";
    DisplayOptions.FileSizeDecimalPlaces = 2;
  }
  // Returns a reference into Items, which the next push_back may move, so each caller uses it
  // before adding another item. The type text is the upper-cased extension: "a.Otf" gets "OTF" and
  // "README" gets an empty one.
  TFileListViewItem& Add(const std::string& AName, int64_t ASize) {
    TFileListViewItem item;
    item.Name = AName;
    item.FileName = "/f/" + AName;
    item.TypeStr = UTF8UpperCase(ExtractFileExtNoDot(AName));
    item.FileType = ExtensionToFileType(item.TypeStr);
    item.Size = ASize;
    Items.push_back(std::move(item));
    return Items.back();
  }
  // Appends a read record and points the item at it by its index in the array; AddText does the
  // same for TextInfos.
  void AddDuration(TFileListViewItem& AItem, double ASeconds) {
    TFileListViewAudioInfo audio;
    audio.Read = true;
    audio.Duration = ASeconds;
    AudioInfos.push_back(audio);
    AItem.AudioInfoIndex = static_cast<int32_t>(AudioInfos.size() - 1);
  }
  void AddText(TFileListViewItem& AItem, int32_t ALines, int32_t AChars, int32_t AWords) {
    TFileListViewTextInfo text;
    text.Read = true;
    text.Lines = ALines;
    text.Chars = AChars;
    text.Words = AWords;
    TextInfos.push_back(text);
    AItem.TextInfoIndex = static_cast<int32_t>(TextInfos.size() - 1);
  }
};

// Mode 0 lets Calculate choose the grouping, handed back through AGrouping. Calculate runs before
// BuildReport, the order every test here keeps.
std::string Report(TFileListViewState& AView, int32_t* AGrouping = nullptr) {
  TFileListViewListInfoCreator creator(&AView, 0);
  creator.Calculate();
  if (AGrouping) *AGrouping = creator.Grouping;
  std::string text;
  creator.BuildReport(text);
  return text;
}

TEST(FileListStatistics, TheTableByTypeTextIsByteExact) {
  TStatsState s;
  // One file type, two extensions: a table by type text, sorted ignoring case.
  for (int i = 0; i < 10; ++i) s.Add("font" + std::to_string(i) + ".ttf", 235929);
  s.Add("b.otf", 768);
  s.Add("a.Otf", 768).TypeStr = "OTF";
  // Ten files of 235929 bytes plus these 6 make 2359296 bytes, exactly 2.25 MB. The two 768-byte
  // OTF files make 1.50 KB, and the total of 2360832 bytes still rounds to 2.25 MB.
  s.Items[0].Size += 6;
  int32_t grouping = 0;
  EXPECT_EQ(Report(s, &grouping),
            "Format  Number     Size\n"
            "=======================\n"
            "OTF          2  1.50 KB\n"
            "TTF         10  2.25 MB\n"
            "=======================\n"
            "Total       12  2.25 MB");
  // One file type spread over two extensions makes Calculate pick grouping 3, the table above.
  EXPECT_EQ(grouping, 3);
}

TEST(FileListStatistics, TheSummaryIsByteExactAndEndsWithALineFeed) {
  TStatsState s;
  TFileListViewItem& a = s.Add("a.mp3", 1000);
  s.AddDuration(a, 60);
  s.AddText(a, 3, 1234, 200);
  s.AddDuration(s.Add("b.mp3", 2048), 3600);
  int32_t grouping = 0;
  // The label column is the longest label plus two spaces: "Characters" has 10 characters, so
  // values start at column 12. 1000 + 2048 = 3048 bytes give 2.98 KB, and 60 + 3600 seconds give
  // 1:01:00.
  EXPECT_EQ(Report(s, &grouping),
            "Files       2\n"
            "Size        2.98 KB\n"
            "Duration    1:01:00\n"
            "Lines       3\n"
            "Characters  1234\n"
            "Words       200\n");
  EXPECT_EQ(grouping, 1);

  // One item, even without an extension, and no information read: a short summary.
  TStatsState one;
  one.Add("README", 5);
  EXPECT_EQ(Report(one, &grouping), "Files  1\nSize   5 Byte\n");
  EXPECT_EQ(grouping, 1);
  // No items: a summary of zeros, not a read before the start of the list.
  TStatsState none;
  EXPECT_EQ(Report(none, &grouping), "Files  0\nSize   0 Byte\n");
  EXPECT_EQ(grouping, 1);
  // A table without groups is empty.
  TFileListViewListInfoCreator table(&none, 2);
  table.Calculate();
  std::string text = "x";
  // BuildReport replaces what the string held, so the "x" is gone.
  table.BuildReport(text);
  EXPECT_EQ(text, "");
}

TEST(FileListStatistics, ATableByFileTypeKeepsEveryLineTheSameNumberOfCharacters) {
  TStatsState s;
  s.StrRes.FileTypeNamesPlural[FileTypeOther] = "Andere";
  s.StrRes.FileTypeNamesPlural[ExtensionToFileType("PNG")] = "Bilder-Ä日";
  s.StrRes.FileTypeNamesPlural[ExtensionToFileType("MP3")] = "Audiodateien";
  s.Add("x.unknownext", 10);
  TFileListViewItem& song = s.Add("s.mp3", 4000000);
  s.AddDuration(song, 59.5);
  s.AddText(s.Add("p.png", 2000), 1, 7, 2);
  s.Add("q.png", 3000);
  int32_t grouping = 0;
  const std::string report = Report(s, &grouping);
  // Three file types make grouping 2, a table by file type. Its header carries Duration and Words
  // because the song has an audio record and p.png has a text record.
  EXPECT_EQ(grouping, 2);
  ASSERT_NE(report.back(), '\n');  // no line feed after the total line
  const std::vector<std::string> lines = python_judge::Lines(report);
  ASSERT_EQ(lines.size(), 7u);
  // Sorted by caption, "Others" last whatever its caption.
  EXPECT_EQ(lines[2].rfind("Audiodateien", 0), 0u);
  EXPECT_EQ(lines[3].rfind("Bilder-Ä日", 0), 0u);
  EXPECT_EQ(lines[4].rfind("Andere", 0), 0u);
  EXPECT_EQ(lines[6].rfind("Total", 0), 0u);
  EXPECT_NE(lines[0].find("Duration"), std::string::npos);
  EXPECT_NE(lines[0].find("Words"), std::string::npos);
  // Characters as python counts them in the decoded text.
  const std::string lengths = python_judge::RunPython(
      "import sys\n"
      "t = sys.stdin.buffer.read().decode('utf-8')\n"
      "print(' '.join(str(len(l)) for l in t.split('\\n')))\n",
      report);
  // UTF8Length counts code points, so "Ä" and "日" must pad as one character each, not by their
  // bytes.
  const std::string n = std::to_string(UTF8Length(lines[0]));
  EXPECT_EQ(lengths, n + " " + n + " " + n + " " + n + " " + n + " " + n + " " + n + "\n");
}

TEST(FileListStatistics, GroupsFollowTheItemsWithoutSortingAndCountOnlyReadRecords) {
  TStatsState s;
  s.Add("b.txt", 1);
  TFileListViewItem& a = s.Add("a.TXT", 2);
  a.TypeStr = "Txt";
  s.AddText(a, 0, 0, 0);
  s.Items.back().AudioInfoIndex = flvInfoPending;
  s.Items.back().VideoInfoIndex = 5;  // beyond the array: adds nothing
  // Mode 3 with Sort off keeps groups in item order, and "TXT" and "Txt" form two groups.
  TFileListViewListInfoCreator creator(&s, 3);
  creator.Sort = false;
  creator.Calculate();
  ASSERT_EQ(creator.GroupIndex.size(), 2u);
  EXPECT_EQ(creator.GroupIndex[0].Text, "TXT");
  EXPECT_EQ(creator.GroupIndex[1].Text, "Txt");
  // A pending audio index and a video index past the array add no duration. A read text record
  // with zero counts leaves the report without a Lines row.
  EXPECT_EQ(creator.TotalCount, 2);
  EXPECT_EQ(creator.TotalSize, 3);
  EXPECT_EQ(creator.TotalDuration, 0);
  std::string text;
  creator.BuildReport(text);
  EXPECT_EQ(text.find("Duration"), std::string::npos);
  EXPECT_EQ(text.find("Lines"), std::string::npos);

  // Unsorted, extensions keep first-seen order and their case.
  TStrArray extensions;
  s.CollectExtensions(extensions, false);
  EXPECT_EQ(extensions, (TStrArray{"TXT", "Txt"}));
}

}  // namespace
