/*
 * Tests the sort keys and list sorting of the file list view state. SetFileListSortKey fills an
 * item's SortInt, SortFloat or SortText for a column kind and returns which one, writing a fixed
 * missing value when the item lacks the information. SortByColumn, SortAscending, SortDescending,
 * header clicks and AutoSort reorder Items by those keys, then call OnSortingDone, Repaint and an
 * active filter again; TSortState counts these calls so tests can tell whether a sort ran.
 * FileListSortOrder is checked against std::stable_sort on random keys, and name order against
 * Python's sorted with str.upper.
 */
#include "filelistview/FileListSorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "filelistview/KelmFileListView.h"

namespace {

// The state with its repaints and row counts recorded.
class TSortState : public TFileListViewState {
 public:
  int Repaints = 0;
  // Stays -1 until SetListRowCount is called.
  int ListRows = -1;
  int SortingDone = 0;
  TSortState() {
    // Counts sorts that ran; an unchanged count shows a sort that was skipped.
    OnSortingDone = [this](TFileListView*) { ++SortingDone; };
  }
  // Appends an item with a name and a path; its ID is its place when added.
  TFileListViewItem& Add(const std::string& AName, int32_t AFileType = 1) {
    TFileListViewItem item;
    item.Name = AName;
    item.FileName = "/data/" + AName;
    item.FileType = AFileType;
    // The ID is the item's index when it was added, so IDs() after a sort shows where each item
    // came from.
    item.ID = ItemCount();
    Items.push_back(std::move(item));
    return Items.back();
  }
  std::vector<int32_t> IDs() const {
    std::vector<int32_t> ids;
    for (const TFileListViewItem& i : Items) ids.push_back(i.ID);
    return ids;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const TFileListViewItem& i : Items) names.push_back(i.Name);
    return names;
  }

 protected:
  // Repaint and SetListRowCount are recorded instead of drawing.
  void Repaint() override { ++Repaints; }
  void SetListRowCount(int32_t ARows) override { ListRows = ARows; }
};

// std::to_chars without a format writes the shortest text that reads back to the same double, so
// 45000.5 gives "45000.5" and 25.0 gives "25", as the tables expect.
std::string RealText(double AValue) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, AValue);
  return std::string(buf, r.ptr);
}

// The key an item holds, as text for the table.
std::string KeyText(const TFileListViewItem& AItem, TFileListViewSortKeyKind AKind) {
  // Reads only the field named by the key kind, so each table row states its key in one field;
  // kinds without a key show "-".
  switch (AKind) {
    case flvSortKeyInt:
      return std::to_string(AItem.SortInt);
    case flvSortKeyReal:
      return RealText(AItem.SortFloat);
    case flvSortKeyText:
      return AItem.SortText;
    default:
      return "-";
  }
}

// ==== Keys of all 74 kinds

// One item with a record of every kind, one with none.
class FileListSortKeys : public ::testing::Test {
 protected:
  TSortState s;
  TFileListViewItem full, bare;

  void SetUp() override {
    // With six first characters, "\r\n\r\n  Hello \t world" is expected to give "Hello": leading
    // breaks and spaces are skipped and trailing white space dropped.
    s.DisplayOptions.FirstCharsCount = 6;
    // The name key is upper case with ß as SS ("STRASSE.TXT"), as Python's str.upper writes it.
    full.Name = "straße.txt";
    full.TypeStr = "txt";
    full.FileType = 1;
    full.FileName = "/home/ann/Notes/straße.txt";
    full.Size = 1234;
    full.Date = 45000.5;
    full.PathLength = 25;
    full.FolderLevel = 3;
    full.Status = 2;
    full.Hidden = true;
    // The table uses sub-index 1, so the custom keys are "DÉF", upper-cased, and -9.
    full.CustomStrColumns = {"abc", "déf"};
    full.CustomIntColumns = {7, -9};
    // The table reads these back as 10 files in all, 4 direct files, 3 folders in all, 2 direct
    // folders and deepness 5.
    full.FolderInfoIndex = s.AddFolderInfo(10, 4, 3, 2, 5);
    // The volume name key keeps its case, "Data vol", unlike name and path.
    s.VolumeInfos.push_back({true, full.FileName, "Data vol"});
    full.VolumeInfoIndex = 0;
    TFileListViewAttributeInfo attr;
    attr.Link = "/target";
    attr.DateModified = 1.5;
    attr.DateAccessed = 2.5;
    attr.DateAttrChanged = 3.5;
    s.AttributeInfos.push_back(attr);
    full.AttributeInfoIndex = 0;
    TFileListViewTextInfo text;
    text.Encoding = 65001;
    text.LineBreak = 1310;
    text.Lines = 12;
    text.Chars = 340;
    text.Words = 50;
    text.BOM = true;
    text.FirstChars = "\r\n\r\n  Hello \t world";
    s.TextInfos.push_back(text);
    full.TextInfoIndex = 0;
    TFileListViewImageInfo image;
    image.Width = 640;
    image.Height = 480;
    image.AspectRatio = 1.25;
    image.ColorDepth = 24;
    image.ColorSpace = "sRGB";
    image.ImageCount = 2;
    image.ResolutionHorz = 72;
    image.ResolutionVert = 96;
    s.ImageInfos.push_back(image);
    full.ImageInfoIndex = 0;
    TFileListViewAudioInfo audio;
    audio.Artist = "band";
    audio.Title = "song";
    audio.Album = "album";
    audio.Track = "10";
    audio.DiscNumber = "1/2";
    audio.Year = "1999";
    audio.Genre = "rock";
    audio.Comment = "nice";
    audio.Channels = aicStereo;
    audio.SampleRate = 44100;
    audio.BitRate = 320;
    audio.Duration = 181.5;
    s.AudioInfos.push_back(audio);
    full.AudioInfoIndex = 0;
    TFileListViewVideoInfo video;
    video.Width = 1920;
    video.Height = 1080;
    video.Duration = 60.25;
    video.AspectRatio = 1.75;
    video.FramesPerSecond = 25;
    video.Bitrate = 5000;
    s.VideoInfos.push_back(video);
    full.VideoInfoIndex = 0;
    TFileListViewDocumentInfo document;
    document.PageCount = 12;
    document.Author = "ann";
    document.Title = "doc";
    s.DocumentInfos.push_back(document);
    full.DocumentInfoIndex = 0;
    TFileListViewCheckSumInfo sums;
    // Slots map to kinds in order: MD5 gets "ab0", CRC32 "ab1", on to SHA2-512 "ab7".
    for (int i = 0; i < FileListCheckSumSlotCount; ++i)
      sums.CheckSums[i] = "ab" + std::to_string(i);
    s.CheckSumInfos.push_back(sums);
    full.CheckSumInfoIndex = 0;

    bare.Name = "b";
    bare.FileName = "/music/b";
    bare.FileType = 13;
    // Pending indices count as missing, like an item with no record.
    bare.FolderInfoIndex = flvInfoPending;
    bare.AudioInfoIndex = flvInfoPending;
    // Its image keys therefore read -1 without touching ImageInfos.
    bare.ImageInfoIndex = 7;  // stale: no such slot
  }
};

TEST_F(FileListSortKeys, EveryKindHasItsKeyAndMissingValue) {
  struct Row {
    TFileListViewColumnType Kind;
    TFileListViewSortKeyKind KeyKind;
    std::string Full, Missing;
  };
  const auto I = flvSortKeyInt;
  const auto T = flvSortKeyText;
  const auto R = flvSortKeyReal;
  // Missing values are -1 for the text, image, video size, channel and page count keys, 0 for the
  // other numbers, "" for texts and "?" for dynamic content when none is passed. Name, extension,
  // path, folder and custom string keys are upper-cased; other texts keep case. From the full
  // item, encoding with BOM is 65001 * 10 + 1 = 650011, stereo gives 1, and the combined kinds
  // take the image values and the audio duration.
  const Row rows[] = {
      {flvColName, T, "STRASSE.TXT", "B"},
      {flvColExt, T, "TXT", ""},
      {flvColType, T, "0Text", "1"},
      {flvColSize, I, "1234", "0"},
      {flvColDate, R, "45000.5", "0"},
      {flvColPath, T, "/HOME/ANN/NOTES/STRASSE.TXT", "/MUSIC/B"},
      {flvColFolder, T, "NOTES", "MUSIC"},
      {flvColNumbering, I, "0", "0"},
      {flvColFileCountDirect, I, "4", "0"},
      {flvColFolderCountDirect, I, "2", "0"},
      {flvColFileCountAll, I, "10", "0"},
      {flvColFolderCountAll, I, "3", "0"},
      {flvColPathLength, I, "25", "0"},
      {flvColFolderLevel, I, "3", "0"},
      {flvColFolderDeepness, I, "5", "0"},
      {flvColVolumeName, T, "Data vol", ""},
      {flvColDateModified, R, "1.5", "0"},
      {flvColDateAccessed, R, "2.5", "0"},
      {flvColDateAttrChanged, R, "3.5", "0"},
      {flvColTextEncoding, I, "65001", "-1"},
      {flvColTextBOM, I, "1", "-1"},
      {flvColTextEncodingWithBOM, I, "650011", "-1"},
      {flvColTextLineBreakType, I, "1310", "-1"},
      {flvColTextLineCount, I, "12", "-1"},
      {flvColTextCharCount, I, "340", "-1"},
      {flvColTextWordCount, I, "50", "-1"},
      {flvColTextFirstChars, T, "Hello", ""},
      {flvColImageWidth, I, "640", "-1"},
      {flvColImageHeight, I, "480", "-1"},
      {flvColImageAspectRatio, R, "1.25", "0"},
      {flvColImageColorDepth, I, "24", "-1"},
      {flvColImageColorSpace, T, "sRGB", ""},
      {flvColImageResHoriz, I, "72", "-1"},
      {flvColImageResVert, I, "96", "-1"},
      {flvColImageImgCount, I, "2", "-1"},
      {flvColAudioArtist, T, "band", ""},
      {flvColAudioTitle, T, "song", ""},
      {flvColAudioAlbum, T, "album", ""},
      {flvColAudioTrack, T, "10", ""},
      {flvColAudioDiscNumber, T, "1/2", ""},
      {flvColAudioDuration, R, "181.5", "0"},
      {flvColAudioYear, T, "1999", ""},
      {flvColAudioGenre, T, "rock", ""},
      {flvColAudioComment, T, "nice", ""},
      {flvColAudioSampleRate, I, "44100", "0"},
      {flvColAudioBitRate, I, "320", "0"},
      {flvColAudioChannels, I, "1", "-1"},
      {flvColVideoWidth, I, "1920", "-1"},
      {flvColVideoHeight, I, "1080", "-1"},
      {flvColVideoAspectRatio, R, "1.75", "0"},
      {flvColVideoDuration, R, "60.25", "0"},
      {flvColVideoFPS, R, "25", "0"},
      {flvColVideoBitrate, I, "5000", "0"},
      {flvColDocumentAuthor, T, "ann", ""},
      {flvColDocumentTitle, T, "doc", ""},
      {flvColDocumentPageCount, I, "12", "-1"},
      {flvColAttributeHidden, I, "1", "0"},
      {flvColAttributeLink, T, "/target", ""},
      {flvColCheckSumMD5, T, "ab0", ""},
      {flvColCheckSumCRC32, T, "ab1", ""},
      {flvColCheckSumCRC32B, T, "ab2", ""},
      {flvColCheckSumSHA1, T, "ab3", ""},
      {flvColCheckSumSHA2_224, T, "ab4", ""},
      {flvColCheckSumSHA2_256, T, "ab5", ""},
      {flvColCheckSumSHA2_384, T, "ab6", ""},
      {flvColCheckSumSHA2_512, T, "ab7", ""},
      {flvColCombinedWidth, I, "640", "-1"},
      {flvColCombinedHeight, I, "480", "-1"},
      {flvColCombinedAspectRatio, R, "1.25", "0"},
      {flvColCombinedDuration, R, "181.5", "0"},
      {flvColStatus, I, "2", "0"},
      {flvColCustomStr, T, "DÉF", ""},
      {flvColCustomInt, I, "-9", "0"},
      {flvColCustomDynamicContent, T, "WERT", "?"},
  };
  // The row at place k must be kind k + 1, so the table lists kinds 1 to 74 with no gap or repeat.
  ASSERT_EQ(std::size(rows), 74u);
  for (size_t k = 0; k < std::size(rows); ++k) {
    const Row& r = rows[k];
    ASSERT_EQ(r.Kind, static_cast<int32_t>(k + 1));
    EXPECT_EQ(FileListSortKeyKind(r.Kind), r.KeyKind) << r.Kind;
    // Sub-index 1 and dynamic content "wert" for the full item; the bare item gets no content and
    // so "?".
    EXPECT_EQ(SetFileListSortKey(s, full, r.Kind, 1, "wert"), r.KeyKind);
    EXPECT_EQ(KeyText(full, r.KeyKind), r.Full) << "kind " << r.Kind;
    EXPECT_EQ(SetFileListSortKey(s, bare, r.Kind, 1), r.KeyKind);
    EXPECT_EQ(KeyText(bare, r.KeyKind), r.Missing) << "kind " << r.Kind;
  }
  EXPECT_EQ(FileListSortKeyKind(flvColNone), flvSortKeyNone);
  EXPECT_EQ(FileListSortKeyKind(flvColMax), flvSortKeyNone);
}

// An image marked absent and audio still pending both count as missing, so each combined kind
// moves on to the video values.
TEST_F(FileListSortKeys, CombinedKindsFallBackToVideoAndCustomSubIndexOutOfRange) {
  full.ImageInfoIndex = flvInfoNone;
  full.AudioInfoIndex = flvInfoPending;
  SetFileListSortKey(s, full, flvColCombinedWidth, 0);
  EXPECT_EQ(full.SortInt, 1920);
  SetFileListSortKey(s, full, flvColCombinedHeight, 0);
  EXPECT_EQ(full.SortInt, 1080);
  SetFileListSortKey(s, full, flvColCombinedAspectRatio, 0);
  EXPECT_EQ(full.SortFloat, 1.75);
  SetFileListSortKey(s, full, flvColCombinedDuration, 0);
  EXPECT_EQ(full.SortFloat, 60.25);
  // A sub-index outside the item's custom arrays reads nothing.
  for (int32_t sub : {-1, 2, 1000}) {
    full.SortText = "old";
    full.SortInt = 5;
    SetFileListSortKey(s, full, flvColCustomStr, sub);
    SetFileListSortKey(s, full, flvColCustomInt, sub);
    EXPECT_EQ(full.SortText, "") << sub;
    EXPECT_EQ(full.SortInt, 0) << sub;
  }
  // The folder level option picks the piece of the path.
  s.DisplayOptions.FolderColumnLevel = 1;
  SetFileListSortKey(s, full, flvColFolder, 0);
  EXPECT_EQ(full.SortText, "HOME");
}

// ==== Sorting the list

TEST(FileListSort, NothingHappensForShortListsOrKindsOutOfRange) {
  TSortState s;
  // A sort of zero or one item returns before any callback.
  s.SortByColumn(flvColName, 0, false);
  s.Add("b");
  s.SortByColumn(flvColName, 0, true);
  EXPECT_EQ(s.SortingDone, 0);
  s.Add("a");
  // flvColNone, flvColMax, negative and too large kinds are all rejected without a callback or
  // repaint.
  for (int32_t kind : {int32_t{flvColNone}, int32_t{flvColMax}, -1, 200})
    s.SortByColumn(static_cast<TFileListViewColumnType>(kind), 0, false);
  EXPECT_EQ(s.SortingDone, 0);
  EXPECT_EQ(s.Repaints, 0);
  EXPECT_EQ(s.Names(), (std::vector<std::string>{"b", "a"}));
  s.SortAscending(flvColName, 0);
  EXPECT_EQ(s.Names(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(s.SortingDone, 1);
  EXPECT_EQ(s.Repaints, 1);
}

TEST(FileListSort, EqualKeysKeepTheirOrderInBothDirections) {
  TSortState s;
  // Names compare in upper case, so "alpha", "ALPHA" and "Alpha" tie and keep the order they were
  // added in.
  for (const char* n : {"Beta", "alpha", "ALPHA", "beta", "Gamma", "Alpha"}) s.Add(n);
  s.SortAscending(flvColName, 0);
  EXPECT_EQ(s.Names(),
            (std::vector<std::string>{"alpha", "ALPHA", "Alpha", "Beta", "beta", "Gamma"}));
  // Descending reverses the groups but not the ties: "Beta" still precedes "beta", as in the list
  // before this sort.
  s.SortDescending(flvColName, 0);
  EXPECT_EQ(s.Names(),
            (std::vector<std::string>{"Gamma", "Beta", "beta", "alpha", "ALPHA", "Alpha"}));
  // Numbering, and a column of equal keys, leave the order as it is.
  const std::vector<int32_t> before = s.IDs();
  // Numbering keys are all 0, as are these items' sizes, so both sorts meet only ties.
  for (bool descending : {false, true}) {
    s.SortByColumn(flvColNumbering, 0, descending);
    EXPECT_EQ(s.IDs(), before);
    s.SortByColumn(flvColSize, 0, descending);
    EXPECT_EQ(s.IDs(), before);
  }
  // The last two items with equal keys.
  TSortState t;
  t.Add("c");
  t.Add("x");
  t.Add("X");
  t.SortAscending(flvColName, 0);
  EXPECT_EQ(t.Names(), (std::vector<std::string>{"c", "x", "X"}));
  t.SortDescending(flvColName, 0);
  EXPECT_EQ(t.Names(), (std::vector<std::string>{"x", "X", "c"}));
}

// Without SortStable the quicksort puts b2 before b1; with it the list, already in that order,
// stays so, since stable ties keep the current order, not the order of adding.
TEST(FileListSort, WithoutStableSortEqualKeysLandAsTheQuicksortPutsThem) {
  TSortState s;
  s.SortStable = false;
  s.Add("b1").Size = 1;
  s.Add("a").Size = 0;
  s.Add("b2").Size = 1;
  s.SortAscending(flvColSize, 0);
  EXPECT_EQ(s.Names(), (std::vector<std::string>{"a", "b2", "b1"}));
  s.SortStable = true;
  s.SortAscending(flvColSize, 0);
  EXPECT_EQ(s.Names(), (std::vector<std::string>{"a", "b2", "b1"}));
}

// notes.txt has no image info, so its width key -1 puts it before 20 and 300.
TEST(FileListSort, MissingValuesFirstTrackAsTextOthersLast) {
  TSortState s;
  s.ImageInfos.resize(2);
  s.ImageInfos[0].Width = 300;
  s.ImageInfos[1].Width = 20;
  s.Add("big.png", 2).ImageInfoIndex = 0;
  s.Add("notes.txt", 1);
  s.Add("small.png", 2).ImageInfoIndex = 1;
  s.SortAscending(flvColImageWidth, 0);
  EXPECT_EQ(s.Names(), (std::vector<std::string>{"notes.txt", "small.png", "big.png"}));

  TSortState t;
  // Track keys are text, so "10" < "2" < "9" by character.
  for (const char* track : {"9", "10", "2"}) {
    t.AudioInfos.push_back({});
    t.AudioInfos.back().Track = track;
    // The slot is read before Add, so item i uses AudioInfos[i].
    const int32_t slot = t.ItemCount();
    t.Add(track, 3).AudioInfoIndex = slot;
  }
  t.SortAscending(flvColAudioTrack, 0);
  EXPECT_EQ(t.Names(), (std::vector<std::string>{"10", "2", "9"}));

  TSortState u;
  u.Add("other", 13);
  u.Add("font", 8);
  u.Add("archive", 10);
  // Type order does not follow the type numbers: 10 sorts before 8, and 8 before 13.
  u.SortAscending(flvColType, 0);
  EXPECT_EQ(u.Names(), (std::vector<std::string>{"archive", "font", "other"}));
}

// Each click flips one shared direction whatever the column: click 1 sorts name ascending, click 2
// sorts size descending (3, 2, 1 gives a, c, b), click 3 name ascending again, leaving the next
// click descending. Header numbers count shown columns, so 2 is Size.
TEST(FileListSort, HeaderClicksShareOneDirectionSwitch) {
  TSortState s;
  s.Add("b").Size = 1;
  s.Add("a").Size = 3;
  s.Add("c").Size = 2;
  // Shown columns: Name, Date, Size, Path.
  s.SortByColumnHeader(0);
  EXPECT_EQ(s.Names(), (std::vector<std::string>{"a", "b", "c"}));
  s.SortByColumnHeader(2);
  EXPECT_EQ(s.Names(), (std::vector<std::string>{"a", "c", "b"}));
  s.SortByColumnHeader(0);
  EXPECT_EQ(s.Names(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_FALSE(s.NextSortAscending);
  s.SortByColumnHeader(9);  // no such column: nothing, the switch stays
  EXPECT_FALSE(s.NextSortAscending);
  s.AllowSortingColumnHeaders = false;
  // With header sorting off the click does nothing; the three earlier sorts are all that were
  // counted.
  s.SortByColumnHeader(0);
  EXPECT_EQ(s.SortingDone, 3);
}

TEST(FileListSort, AutoSortAndDynamicContentAskedOncePerItem) {
  TSortState s;
  for (const char* n : {"b", "c", "a"}) s.Add(n);
  // No auto-sort column is set yet, so nothing is sorted.
  s.AutoSort();
  EXPECT_EQ(s.SortingDone, 0);
  s.AutoSortColumn = flvColName;
  s.AutoSortOrder = soDescending;
  s.AutoSort();
  EXPECT_EQ(s.Names(), (std::vector<std::string>{"c", "b", "a"}));
  // Sub-index 0 of a custom kind without custom columns: every key missing, order kept.
  s.AutoSortColumn = flvColCustomStr;
  s.AutoSort();
  s.AutoSortColumn = flvColCustomInt;
  s.AutoSort();
  EXPECT_EQ(s.Names(), (std::vector<std::string>{"c", "b", "a"}));

  int calls = 0;
  // Called once per item with sub-index 4 as fetch ID; the content comes back upper-cased as XX,
  // YY, ZZ, giving c, a, b, and what is added to AID lands in the item's ID: 0, 1, 2 become 100,
  // 101, 102, read in sorted order as 101, 102, 100.
  s.OnFetchDynamicColumnContent = [&](TFileListView*, int32_t AIndex, int32_t AFetchID,
                                      const std::string& AFileName, int32_t& AID,
                                      std::string& AContent) {
    ++calls;
    EXPECT_EQ(AFetchID, 4);
    EXPECT_EQ(AFileName, s.Items[AIndex].FileName);
    AContent = AFileName == "/data/b" ? "zz" : AFileName == "/data/a" ? "YY" : "xx";
    AID += 100;
  };
  s.SortAscending(flvColCustomDynamicContent, 4);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(s.Names(), (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_EQ(s.IDs(), (std::vector<int32_t>{101, 102, 100}));
}

TEST(FileListSort, ItemsKeepTheirInformationAndFilterFollows) {
  TSortState s;
  for (const char* n : {"c.mp3", "a.mp3", "b.mp3"}) {
    const int32_t slot = s.ItemCount();
    s.AudioInfos.push_back({});
    s.AudioInfos.back().FileName = n;
    s.Add(n, 3).AudioInfoIndex = slot;
  }
  // The path filter keeps a.mp3 and b.mp3, items 1 and 2 before the sort.
  s.Filters.push_back({flvColPath, "/data/[ab].*", 3, false, 0});
  s.SetFilterOn(true);
  EXPECT_EQ(s.FilteredIndices, (TIntArray{1, 2}));
  const int repaints = s.Repaints;
  // Sorting moves whole items, so each keeps its AudioInfoIndex and still points at its own info.
  s.SortAscending(flvColName, 0);
  for (const TFileListViewItem& item : s.Items)
    EXPECT_EQ(s.AudioInfos[item.AudioInfoIndex].FileName, item.Name);
  // The filter ran again: the map points at the new places.
  EXPECT_EQ(s.FilteredIndices, (TIntArray{0, 1}));
  EXPECT_EQ(s.ListRows, 2);
  EXPECT_EQ(s.Repaints, repaints + 1);  // the one of the row count
}

// ==== The quicksort and stable pass against std::stable_sort

template <class TKey, class TLess>
void ExpectLikeStableSort(TFileListViewItems& AItems, TFileListViewSortKeyKind AKind,
                          TKey (*AKey)(const TFileListViewItem&), TLess ALess) {
  // SortIndex is set to each item's position; the expected order is std::stable_sort over
  // positions, comparing B before A when descending, so ties keep their original order in both
  // directions.
  for (size_t i = 0; i < AItems.size(); ++i) AItems[i].SortIndex = static_cast<int32_t>(i);
  for (bool descending : {false, true}) {
    std::vector<int32_t> expected(AItems.size());
    for (size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<int32_t>(i);
    std::stable_sort(expected.begin(), expected.end(), [&](int32_t A, int32_t B) {
      return descending ? ALess(AKey(AItems[B]), AKey(AItems[A]))
                        : ALess(AKey(AItems[A]), AKey(AItems[B]));
    });
    // The stable order must match exactly; the unstable one only needs no neighbouring pair out of
    // order.
    EXPECT_EQ(FileListSortOrder(AItems, AKind, descending, true), expected)
        << "kind " << AKind << (descending ? " descending" : " ascending");
    // Unstable, the order is still sorted.
    const std::vector<int32_t> order = FileListSortOrder(AItems, AKind, descending, false);
    for (size_t i = 1; i < order.size(); ++i) {
      const TKey a = AKey(AItems[order[i - 1]]), b = AKey(AItems[order[i]]);
      EXPECT_FALSE(descending ? ALess(a, b) : ALess(b, a)) << i;
    }
  }
}

// Twenty rounds from a fixed seed, 1 to 600 items and 1 to 12 distinct values, so ties are common;
// one value v sets all three keys, giving negative ints, texts of different lengths and NaN for v
// = 0.
TEST(FileListSortOrder, EqualsStableSortOnRandomListsWithManyTies) {
  std::mt19937 rng(61063);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int round = 0; round < 20; ++round) {
    const int n = 1 + static_cast<int>(rng() % 600);
    const int spread = 1 + static_cast<int>(rng() % 12);
    TFileListViewItems items(static_cast<size_t>(n));
    for (TFileListViewItem& item : items) {
      const int v = static_cast<int>(rng() % static_cast<unsigned>(spread));
      item.SortInt = v - spread / 2;
      item.SortText = std::string(static_cast<size_t>(v % 3), 'a') + static_cast<char>('x' + v);
      if (v == 1) item.SortText = "\xC3\xA4";  // a byte above 127 sorts after ASCII
      item.SortFloat = v == 0 ? nan : v * 0.5 - 1;
    }
    ExpectLikeStableSort(
        items, flvSortKeyInt, +[](const TFileListViewItem& I) { return I.SortInt; },
        [](int64_t A, int64_t B) { return A < B; });
    ExpectLikeStableSort(
        items, flvSortKeyText, +[](const TFileListViewItem& I) { return I.SortText; },
        [](const std::string& A, const std::string& B) { return A < B; });
    ExpectLikeStableSort(
        items, flvSortKeyReal, +[](const TFileListViewItem& I) { return I.SortFloat; },
        SortRealLess);
  }
}

TEST(FileListSort, RealKeysWithNaNSortFirstAndStayInOrder) {
  TSortState s;
  s.VideoInfos.resize(6);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double fps[] = {25, nan, -1, nan, 25, std::numeric_limits<double>::infinity()};
  for (int i = 0; i < 6; ++i) {
    s.VideoInfos[i].FramesPerSecond = fps[i];
    s.Add(std::to_string(i), 4).VideoInfoIndex = i;
  }
  // Ascending puts the NaNs first in their current order (1, 3), then -1, the two 25s in order,
  // then infinity.
  s.SortAscending(flvColVideoFPS, 0);
  EXPECT_EQ(s.Names(), (std::vector<std::string>{"1", "3", "2", "0", "4", "5"}));
  // Descending puts infinity first and the NaNs last, still 1 before 3, since ties keep their
  // order.
  s.SortDescending(flvColVideoFPS, 0);
  EXPECT_EQ(s.Names(), (std::vector<std::string>{"5", "0", "4", "2", "1", "3"}));
  EXPECT_TRUE(SortRealEqual(nan, nan));
  EXPECT_FALSE(SortRealLess(nan, nan));
  EXPECT_TRUE(SortRealLess(nan, -1e300));
  EXPECT_FALSE(SortRealLess(0, nan));
}

// ==== Outside check: python3's sorted(names, key=str.upper)

TEST(FileListSortOracle, NamesSortLikePythonUpperKey) {
  // The pieces include ß and ẞ, final and plain sigma, accented Greek and CJK characters, so
  // upper-casing can change length and make different names equal; the view must match Python,
  // which compares upper-cased strings by code point and keeps ties in input order.
  const std::vector<std::string> pieces = {
      "a", "b", "C", "d", "E", "x", "Y", "z", "0", "7", " ", "-",  "_",  ".",  "ä",  "Ä",
      "ö", "ü", "ß", "ẞ", "α", "Β", "γ", "Ω", "ς", "σ", "ά", "日", "本", "語", "漢", "字"};
  std::mt19937 rng(10000);
  std::vector<std::string> names;
  for (int i = 0; i < 10000; ++i) {
    std::string name;
    const int len = 1 + static_cast<int>(rng() % 8);
    // A small alphabet for short names gives many equal upper-case forms.
    for (int c = 0; c < len; ++c) name += pieces[rng() % pieces.size()];
    names.push_back(name);
  }
  TTempFolder dir;
  const std::string in = dir / "names.txt", script = dir / "sort.py";
  std::string list;
  for (const std::string& n : names) list += n + "\n";
  WriteBytes(in, list);
  WriteBytes(script,
             "import sys\n"
             "names = open(sys.argv[1], encoding='utf-8').read().split('\\n')[:-1]\n"
             "for suffix, reverse in (('.asc', False), ('.desc', True)):\n"
             "    with open(sys.argv[1] + suffix, 'w', encoding='utf-8') as f:\n"
             "        f.write(''.join(n + '\\n' for n in sorted(names, key=str.upper, "
             "reverse=reverse)))\n");
  // Runs the system python3, which writes names.txt.asc and names.txt.desc; sorted with
  // reverse=True keeps equal keys in input order, matching the view's descending ties.
  ASSERT_EQ(std::system(("/usr/bin/python3 '" + script + "' '" + in + "'").c_str()), 0);
  // Splits at newlines and drops the empty piece after the last one; the generated names contain
  // no newline.
  const auto readLines = [](const std::string& APath) {
    std::vector<std::string> lines;
    const std::string all = ReadBytes(APath);
    size_t start = 0;
    for (size_t nl; (nl = all.find('\n', start)) != std::string::npos; start = nl + 1)
      lines.push_back(all.substr(start, nl - start));
    return lines;
  };
  for (bool descending : {false, true}) {
    TSortState s;
    // Each direction sorts a fresh state filled in the order of generation, the order Python reads
    // from the file.
    for (const std::string& n : names) s.Add(n);
    s.SortByColumn(flvColName, 0, descending);
    const std::vector<std::string> expected = readLines(in + (descending ? ".desc" : ".asc"));
    ASSERT_EQ(expected.size(), names.size());
    EXPECT_TRUE(s.Names() == expected) << (descending ? "descending" : "ascending");
  }
}

}  // namespace
