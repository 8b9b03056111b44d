/*
 * Checks CellText, the text a cell shows for a row and a column info, over all 74 column kinds and
 * the display options that steer them. The fixture sets the number separators and a date format,
 * adds one info for each custom kind, and builds items whose information records are pushed into
 * the state's arrays and linked by index. Expected texts are literal, computed with
 * FormatDuration, or taken from python's strftime for dates. Filtered rows, control characters and
 * the dynamic-content handler are covered as well.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "common/PythonJudge.h"
#include "filelistview/FileListFormats.h"
#include "filelistview/KelmFileListView.h"
#include "foundation/KelmBasic.h"

namespace {

// 2024-01-15 09:05:07 as a day count.
constexpr double kMoment = 45306.0 + (9 * 3600 + 5 * 60 + 7) / 86400.0;

// The state with the filter switched by hand (applying filters is not this unit's).
class TCellState : public TFileListViewState {
 public:
  // Sets the row-to-item mapping and switches filtering on directly, without running any filter.
  void ShowOnly(const TIntArray& AItems) {
    FilteredIndices = AItems;
    FFilterOn = true;
  }
  void ShowAll() { FFilterOn = false; }
};

class FileListCellText : public ::testing::Test {
 protected:
  void SetUp() override {
    // The first separator is the decimal one and the second the thousands one, as "1.500 KB" and
    // "1,023 Byte" show. TearDown sets them back because they are not held by s.
    SetNumberSeparators(".", ",");
    s.DisplayOptions.DateFormat = "mm/dd/yy hh:nn:ss ampm";
    // Every custom kind gets its info, sub-index 0.
    s.AddColumnEx(flvColCustomStr, 0, "Text", 100, 0, taLeftJustify, flvEditNone, flvFormatDefault,
                  {}, true, false);
    s.AddColumnEx(flvColCustomInt, 0, "Bytes", 100, 0, taRightJustify, flvEditNone,
                  flvFormatBytesToBestUnit, {}, true, false);
    s.AddColumnEx(flvColCustomDynamicContent, 0, "Live", 100, 0, taLeftJustify, flvEditNone,
                  flvFormatDefault, {}, true, false);
  }
  void TearDown() override { SetNumberSeparators(".", ","); }

  // The true argument adds an info when none matches. The sub-index 1 cells in
  // CustomColumnsBeyondTheItemsValues show text only because of this.
  int32_t Info(TFileListViewColumnType AKind, int32_t ASubIndex = 0) {
    return s.FindColumnInfo(AKind, ASubIndex, true);
  }
  std::string Cell(int32_t ARow, TFileListViewColumnType AKind) {
    return s.CellText(ARow, Info(AKind));
  }

  // The item gets one custom string and one custom integer, so the sub-index 0 infos from SetUp
  // find a value. The name is the text after the last slash.
  int32_t AddItem(const std::string& APath, int32_t AFileType) {
    TFileListViewItem item;
    item.FileName = APath;
    item.Name = APath.substr(APath.rfind('/') + 1);
    item.TypeStr = UTF8UpperCase(ExtractFileExtNoDot(APath));
    item.FileType = AFileType;
    item.CustomStrColumns.resize(1);
    item.CustomIntColumns.resize(1);
    s.Items.push_back(item);
    return static_cast<int32_t>(s.Items.size() - 1);
  }

  TCellState s;
};

// One item with every kind of information read, one with the placeholders a slot gets
// before its reader ran, and one with no information at all.
TEST_F(FileListCellText, EveryKindForReadPlaceholderAndMissingInformation) {
  {
    TFileListViewItem& it = s.Items[AddItem("/data/music/Band - Song.mp3", 3)];
    it.Size = 1536;
    it.Date = kMoment;
    it.PathLength = 27;
    it.FolderLevel = 3;
    it.Hidden = true;
    it.Status = 1;
    it.CustomStrColumns[0] = "custom";
    it.CustomIntColumns[0] = 4096;
    // The expected cells show the argument order: 12 files in all, 3 direct, 4 folders in all, 2
    // direct, deepness 5.
    it.FolderInfoIndex = s.AddFolderInfo(12, 3, 4, 2, 5);
    s.VolumeInfos.push_back({true, it.FileName, "DATA"});
    it.VolumeInfoIndex = 0;
    TFileListViewAttributeInfo attributes;
    attributes.Read = true;
    attributes.Link = "/target";
    attributes.DateModified = kMoment;
    attributes.DateAccessed = kMoment + 1;
    attributes.DateAttrChanged = kMoment + 0.5;
    s.AttributeInfos.push_back(attributes);
    it.AttributeInfoIndex = 0;
    TFileListViewTextInfo text;
    text.Read = true;
    text.Encoding = 65001;
    text.BOM = true;
    text.LineBreak = 1310;
    text.Lines = 10;
    text.Chars = 200;
    text.Words = 30;
    text.FirstChars = "\n\n  Hello\tworld  ";
    s.TextInfos.push_back(text);
    it.TextInfoIndex = 0;
    TFileListViewImageInfo image;
    image.Read = true;
    image.Width = 1920;
    image.Height = 1080;
    image.ColorDepth = 24;
    image.ColorSpace = "RGB";
    image.ImageCount = 2;
    image.ResolutionHorz = 72;
    image.ResolutionVert = 96;
    image.ResolutionUnit = 1;
    s.ImageInfos.push_back(image);
    it.ImageInfoIndex = 0;
    TFileListViewAudioInfo audio;
    audio.Read = true;
    audio.Artist = "Band";
    audio.Title = "Song";
    audio.Album = "Album";
    audio.Track = "03/12";
    audio.DiscNumber = "1";
    audio.Year = "2024";
    audio.Genre = "Rock";
    audio.Comment = "Nice";
    audio.Channels = aicStereo;
    audio.SampleRate = 44100;
    audio.BitRate = 320;
    audio.Duration = 245.2;
    s.AudioInfos.push_back(audio);
    it.AudioInfoIndex = 0;
    TFileListViewVideoInfo video;
    video.Read = true;
    video.Width = 1280;
    video.Height = 960;
    video.Duration = 3725;
    video.FramesPerSecond = 23.976;
    video.Bitrate = 5000;
    s.VideoInfos.push_back(video);
    it.VideoInfoIndex = 0;
    s.DocumentInfos.push_back({true, 12, "Ann", "Paper", it.FileName});
    it.DocumentInfoIndex = 0;
    s.CheckSumInfos.push_back(
        {{"MD5X", "CRC32X", "CRC32BX", "SHA1X", "SHA224X", "SHA256X", "SHA384X", "SHA512X"}});
    it.CheckSumInfoIndex = 0;
  }
  {
    const int32_t i = AddItem("/data/Other - Tune.mp3", 3);
    TFileListViewItem& it = s.Items[i];
    it.Status = 11;  // beyond the status texts
    it.FolderInfoIndex = s.AddFolderInfo(0, 0, 0, 0, 0);
    // Each Add*Info call with -1 appends an unread record and returns its index. This is the slot
    // a record has before its reader runs.
    it.VolumeInfoIndex = s.AddVolumeInfo(it.FileName, -1);
    it.AttributeInfoIndex = s.AddAttributeInfo(it.FileName, -1);
    it.TextInfoIndex = s.AddTextInfo(it.FileName, -1);
    it.ImageInfoIndex = s.AddImageInfo(it.FileName, -1);
    it.AudioInfoIndex = s.AddAudioInfo(it.FileName, -1);
    it.VideoInfoIndex = s.AddVideoInfo(it.FileName, -1);
    it.DocumentInfoIndex = s.AddDocumentInfo(it.FileName, -1);
    s.CheckSumInfos.emplace_back();
    it.CheckSumInfoIndex = 1;
  }
  {
    const int32_t i = AddItem("/x.bin", 13);
    TFileListViewItem& it = s.Items[i];
    it.Status = -1;
    it.Date = kMoment;
    // Reading off (-2) for some kinds, not applying (-1) for the others.
    it.AudioInfoIndex = it.ImageInfoIndex = it.FolderInfoIndex = flvInfoPending;
    it.TextInfoIndex = 99;  // beyond the array: no record either
  }
  ASSERT_FALSE(s.AudioInfos[1].Read);

  struct Case {
    TFileListViewColumnType kind;
    const char* read;
    const char* placeholder;
    const char* missing;
  };
  // The time of kMoment renders as 09:05:07 AM through "hh:nn:ss ampm". Adding 1 moves to the next
  // day; adding 0.5 gives the PM time.
  const char* date = "01/15/24 09:05:07 AM";
  // A placeholder's dates are 0, not known yet: no text, never the zero date.
  const char* noDate = "";
  // Worked values: 1536 bytes at the default three decimals give "1.500 KB"; 245.2 s gives "4:05";
  // 3725 s is 1:02:05. 1920x1080 reduces to 16:9 and 1280x960 to 4:3, and 23.976 rounds to
  // "23.98".
  const Case cases[] = {
      {flvColName, "Band - Song.mp3", "Other - Tune.mp3", "x.bin"},
      {flvColExt, "MP3", "MP3", "BIN"},
      {flvColType, "Audio", "Audio", "Other"},
      {flvColSize, "1.500 KB", "0 Byte", "0 Byte"},
      {flvColDate, date, noDate, date},
      {flvColPath, "/data/music/Band - Song.mp3", "/data/Other - Tune.mp3", "/x.bin"},
      {flvColFolder, "music", "data", ""},
      {flvColNumbering, "1", "2", "3"},
      {flvColFileCountDirect, "3", "0", " "},
      {flvColFolderCountDirect, "2", "0", " "},
      {flvColFileCountAll, "12", "0", " "},
      {flvColFolderCountAll, "4", "0", " "},
      {flvColPathLength, "27", "0", "0"},
      {flvColFolderLevel, "3", "0", "0"},
      {flvColFolderDeepness, "5", "0", " "},
      {flvColVolumeName, "DATA", "", " "},
      {flvColDateModified, date, noDate, " "},
      {flvColDateAccessed, "01/16/24 09:05:07 AM", noDate, " "},
      {flvColDateAttrChanged, "01/15/24 09:05:07 PM", noDate, " "},
      {flvColTextEncoding, "UTF-8", "US-ASCII", "BINARY"},
      {flvColTextBOM, "Yes", "No", "0"},
      {flvColTextEncodingWithBOM, "UTF-8 BOM", "US-ASCII", "BINARY"},
      {flvColTextLineBreakType, "CRLF", "UNKNOWN", "UNKNOWN"},
      {flvColTextLineCount, "10", "0", "0"},
      {flvColTextCharCount, "200", "0", "0"},
      {flvColTextWordCount, "30", "0", "0"},
      {flvColTextFirstChars, "Hello world", "", " "},
      {flvColImageWidth, "1920", "0", " "},
      {flvColImageHeight, "1080", "0", " "},
      {flvColImageAspectRatio, "16:9", "", " "},
      {flvColImageColorDepth, "24", "0", " "},
      {flvColImageColorSpace, "RGB", "Unknown", " "},
      {flvColImageResHoriz, "72", " ", " "},
      {flvColImageResVert, "96", " ", " "},
      {flvColImageImgCount, "2", "1", " "},
      {flvColAudioArtist, "Band", "Other", " "},
      {flvColAudioTitle, "Song", "Tune", " "},
      {flvColAudioAlbum, "Album", "", " "},
      {flvColAudioTrack, "03/12", "", " "},
      {flvColAudioDiscNumber, "1", "", " "},
      {flvColAudioDuration, "4:05", "0:00", " "},
      {flvColAudioYear, "2024", "", " "},
      {flvColAudioGenre, "Rock", "", " "},
      {flvColAudioComment, "Nice", "", " "},
      {flvColAudioSampleRate, "44100 Hz", "0 Hz", " "},
      {flvColAudioBitRate, "320 kb/s", "0 kb/s", " "},
      {flvColAudioChannels, "Stereo", "Unknown", " "},
      {flvColVideoWidth, "1280", "0", " "},
      {flvColVideoHeight, "960", "0", " "},
      {flvColVideoAspectRatio, "4:3", "", " "},
      {flvColVideoDuration, "1:02:05", "0:00", " "},
      {flvColVideoFPS, "23.98", "", " "},
      {flvColVideoBitrate, "5000", "0", " "},
      {flvColDocumentAuthor, "Ann", "", " "},
      {flvColDocumentTitle, "Paper", "", " "},
      {flvColDocumentPageCount, "12", "0", " "},
      {flvColAttributeHidden, "Yes", "No", "No"},
      {flvColAttributeLink, "/target", "", " "},
      {flvColCheckSumMD5, "MD5X", "", " "},
      {flvColCheckSumCRC32, "CRC32X", "", " "},
      {flvColCheckSumCRC32B, "CRC32BX", "", " "},
      {flvColCheckSumSHA1, "SHA1X", "", " "},
      {flvColCheckSumSHA2_224, "SHA224X", "", " "},
      {flvColCheckSumSHA2_256, "SHA256X", "", " "},
      {flvColCheckSumSHA2_384, "SHA384X", "", " "},
      {flvColCheckSumSHA2_512, "SHA512X", "", " "},
      // The image's sides win over the video's, the audio's duration over the video's.
      {flvColCombinedWidth, "1920", "0", " "},
      {flvColCombinedHeight, "1080", "0", " "},
      {flvColCombinedAspectRatio, "16:9", "", " "},
      {flvColCombinedDuration, "4:05", "0:00", " "},
      {flvColStatus, "Changed", "?", "?"},
      {flvColCustomStr, "custom", "", ""},
      {flvColCustomInt, "4.000 KB", "0 Byte", "0 Byte"},
      {flvColCustomDynamicContent, "?", "?", "?"},
  };
  // The table must list every kind from 1 to 74 once, in enum order, so a kind added to the enum
  // fails here until it gets a row.
  ASSERT_EQ(std::size(cases), 74u);
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    ASSERT_EQ(c.kind, static_cast<TFileListViewColumnType>(k + 1));
    EXPECT_EQ(Cell(0, c.kind), c.read) << "read, kind " << c.kind;
    EXPECT_EQ(Cell(1, c.kind), c.placeholder) << "placeholder, kind " << c.kind;
    EXPECT_EQ(Cell(2, c.kind), c.missing) << "missing, kind " << c.kind;
  }
  // No item behind the row, or no such column info: an empty cell.
  EXPECT_EQ(Cell(3, flvColName), "");
  EXPECT_EQ(Cell(-1, flvColName), "");
  EXPECT_EQ(s.CellText(0, -1), "");
  EXPECT_EQ(s.CellText(0, static_cast<int32_t>(s.ColumnInfos.size())), "");

  // A file the text reader found binary.
  s.TextInfos[0].Encoding = 5;
  s.TextInfos[0].LineBreak = 4;
  s.TextInfos[0].BOM = false;
  for (TFileListViewColumnType k :
       {flvColTextEncoding, flvColTextEncodingWithBOM, flvColTextLineBreakType})
    EXPECT_EQ(Cell(0, k), "BINARY") << k;

  // Without an image the video's sides count; without audio the video's duration.
  s.Items[0].ImageInfoIndex = flvInfoNone;
  s.Items[0].AudioInfoIndex = flvInfoPending;
  EXPECT_EQ(Cell(0, flvColCombinedWidth), "1280");
  EXPECT_EQ(Cell(0, flvColCombinedHeight), "960");
  EXPECT_EQ(Cell(0, flvColCombinedAspectRatio), "4:3");
  EXPECT_EQ(Cell(0, flvColCombinedDuration), "1:02:05");
}

// The display options steer the kinds that have one.
TEST_F(FileListCellText, DisplayOptionsReachTheirColumns) {
  const int32_t i = AddItem("/a/b/c/song.mp3", 3);
  TFileListViewItem& it = s.Items[i];
  it.Size = 1023;
  s.AudioInfos.push_back({});
  s.AudioInfos[0].Track = "Track 07 of 12";
  s.AudioInfos[0].SampleRate = 48000;
  s.AudioInfos[0].BitRate = 256;
  s.AudioInfos[0].Duration = 59;
  it.AudioInfoIndex = 0;
  s.ImageInfos.push_back({});
  s.ImageInfos[0].Width = 300;
  s.ImageInfos[0].Height = 200;
  s.ImageInfos[0].ResolutionHorz = 150;
  s.ImageInfos[0].ResolutionVert = 150;
  s.ImageInfos[0].ResolutionUnit = 2;
  s.ImageInfos[0].ColorDepth = 16;
  it.ImageInfoIndex = 0;
  s.TextInfos.push_back({});
  s.TextInfos[0].Encoding = 65001;
  s.TextInfos[0].BOM = true;
  s.TextInfos[0].FirstChars = "abcdef";
  it.TextInfoIndex = 0;

  TFileListDisplayOptions& o = s.DisplayOptions;
  // The default best unit keeps 1023 bytes in bytes, with the thousands separator.
  EXPECT_EQ(Cell(0, flvColSize), "1,023 Byte");
  o.FileSizeType = sizeTypeKB;
  o.FileSizeDecimalPlaces = 1;
  o.FileSizeIncludeUnit = false;
  // 1023 / 1024 ≈ 0.999, which rounds to 1.0 with one decimal.
  EXPECT_EQ(Cell(0, flvColSize), "1.0");
  o.FolderColumnLevel = 1;
  // Level 1 is the first folder below the root of /a/b/c/song.mp3.
  EXPECT_EQ(Cell(0, flvColFolder), "a");
  o.TextEncodingWithBOM = true;
  EXPECT_EQ(Cell(0, flvColTextEncoding), "UTF-8 BOM");
  o.FirstCharsCount = 3;
  EXPECT_EQ(Cell(0, flvColTextFirstChars), "abc");
  o.ImageAspectRatioMode = 1;
  // In aspect mode 1, 300 / 200 gives 1.50.
  EXPECT_EQ(Cell(0, flvColImageAspectRatio), "1.50");
  o.ColorDepthMode = 2;
  EXPECT_EQ(Cell(0, flvColImageColorDepth), "High Color");
  o.ResolutionHorizMode = 3;
  o.ResolutionHorizWithUnit = true;
  // The expected texts match 150 × 2.54 = 381 for the vertical value and 300 / 381 ≈ 0.79 for the
  // horizontal one.
  EXPECT_EQ(Cell(0, flvColImageResHoriz), "0.79 in");
  o.ResolutionVertMode = 1;
  EXPECT_EQ(Cell(0, flvColImageResVert), "381");
  o.SampleRateWithUnit = false;
  o.AudioBitRateWithUnit = false;
  o.TrackNumberOnly = true;
  o.AudioDurationFormat = "Hh:Mm:ss";
  o.CombinedDurationFormat = "ss";
  EXPECT_EQ(Cell(0, flvColAudioSampleRate), "48000");
  EXPECT_EQ(Cell(0, flvColAudioBitRate), "256");
  EXPECT_EQ(Cell(0, flvColAudioTrack), "07");
  // Durations are compared against FormatDuration itself, so only which format string reaches the
  // column is tested.
  EXPECT_EQ(Cell(0, flvColAudioDuration), FormatDuration(59, "Hh:Mm:ss"));
  EXPECT_EQ(Cell(0, flvColCombinedDuration), FormatDuration(59, "ss"));
  // Type captions come from StrRes, indexed by file type number.
  s.StrRes.FileTypeNames[3] = "Musik";
  EXPECT_EQ(Cell(0, flvColType), "Musik");
}

TEST_F(FileListCellText, PublishedDisplayDefaults) {
  // A fresh state rather than the fixture's, so SetUp's date format does not hide the default.
  const TFileListViewState fresh;
  const TFileListDisplayOptions& o = fresh.DisplayOptions;
  EXPECT_EQ(o.FileSizeType, sizeTypeBestUnit);
  EXPECT_EQ(o.FileSizeDecimalPlaces, 3);
  EXPECT_TRUE(o.FileSizeIncludeUnit);
  EXPECT_FALSE(o.DateFormat.empty());
  EXPECT_EQ(o.FolderColumnLevel, -1);
  EXPECT_FALSE(o.TextEncodingWithBOM);
  EXPECT_EQ(o.FirstCharsCount, 60);
  EXPECT_EQ(o.ImageAspectRatioMode + o.ColorDepthMode + o.ResolutionHorizMode +
                o.ResolutionVertMode + o.VideoAspectRatioMode + o.CombinedAspectRatioMode,
            0);
  EXPECT_FALSE(o.ColorDepthWithUnit || o.ResolutionHorizWithUnit || o.ResolutionVertWithUnit ||
               o.TrackNumberOnly || o.VideoBitRateWithUnit);
  EXPECT_TRUE(o.SampleRateWithUnit && o.AudioBitRateWithUnit);
  EXPECT_EQ(o.AudioDurationFormat, "H:Mm:ss");
  EXPECT_EQ(o.VideoDurationFormat, "H:Mm:ss");
  EXPECT_EQ(o.CombinedDurationFormat, "H:Mm:ss");
}

// A depth from an untrusted file: every value gives a text, none undefined behaviour.
TEST_F(FileListCellText, ColorDepthOverTheWholeRange) {
  const int32_t i = AddItem("/p.png", 2);
  s.ImageInfos.push_back({});
  s.Items[i].ImageInfoIndex = 0;
  s.DisplayOptions.ColorDepthWithUnit = true;
  struct Case {
    int32_t bits;
    const char* mode0;
    const char* mode1;
    const char* mode2;
  };
  // Mode 1 shows 2 to the power of the depth: 0 bits give 1, and 64 bits give
  // 18446744073709551616, past any 64-bit integer. A negative depth gives 0 and INT32_MAX an empty
  // text. Mode 2 names depth 1 and otherwise falls back to the bit text.
  const Case cases[] = {
      {INT32_MIN, "-2147483648 bit", "0 Colors", "-2147483648 bit"},
      {0, "0 bit", "1 Colors", "0 bit"},
      {1, "1 bit", "2 Colors", "Monochrom"},
      {64, "64 bit", "18446744073709551616 Colors", "64 bit"},
      {INT32_MAX, "2147483647 bit", "", "2147483647 bit"},
  };
  for (const Case& c : cases) {
    s.ImageInfos[0].ColorDepth = c.bits;
    // Mode 3 is expected to give an empty text for every depth here.
    const char* expected[] = {c.mode0, c.mode1, c.mode2, ""};
    for (int32_t mode = 0; mode < 4; ++mode) {
      s.DisplayOptions.ColorDepthMode = mode;
      EXPECT_EQ(Cell(0, flvColImageColorDepth), expected[mode]) << c.bits << " mode " << mode;
    }
  }
}

// A custom column whose sub-index the items' values do not reach shows nothing.
TEST_F(FileListCellText, CustomColumnsBeyondTheItemsValues) {
  const int32_t i = AddItem("/f.txt", 1);
  s.Items[i].CustomStrColumns = {"zero", "one"};
  s.Items[i].CustomIntColumns = {5, 6};
  for (int32_t sub : {0, 1, 2, 100, -1}) {
    const std::string expected[] = {"zero", "one", "", "", ""};
    const std::string expectedInt[] = {"5 Byte", "6", "", "", ""};  // 0 shows bytes
    // Sub-indices 2, 100 and -1 share the empty expectation.
    const size_t e = sub >= 0 && sub < 2 ? static_cast<size_t>(sub) : 2;
    EXPECT_EQ(s.CellText(0, Info(flvColCustomStr, sub)), expected[e]) << sub;
    EXPECT_EQ(s.CellText(0, Info(flvColCustomInt, sub)), expectedInt[e]) << sub;
  }
  // The column's format and drop-down items.
  TFileListViewColumnInfo& c = s.ColumnInfos[Info(flvColCustomInt, 1)];
  c.FormatType = flvFormatShowOption;
  c.DropDownItems = {"a", "b", "c", "d", "e", "f", "g"};
  // Show-option picks the drop-down entry at the value's index: 6 is "g", the seventh entry. 7 is
  // past the list and shows as the number.
  EXPECT_EQ(s.CellText(0, Info(flvColCustomInt, 1)), "g");
  s.Items[i].CustomIntColumns[1] = 7;
  EXPECT_EQ(s.CellText(0, Info(flvColCustomInt, 1)), "7");
  c.FormatType = flvFormatLeadingZeros3;
  EXPECT_EQ(s.CellText(0, Info(flvColCustomInt, 1)), "007");
}

// Control characters in a name or a path show as their pictures; the item keeps its path.
TEST_F(FileListCellText, ControlCharactersInNamesAndPathsShowAsPictures) {
  // The NUL is appended separately because a string literal would end there.
  const std::string path = std::string("/d\x01ir/a\nb\tc\x7F.t\rt") + std::string(1, '\0');
  const int32_t i = AddItem(path, 1);
  s.AttributeInfos.push_back({});
  s.AttributeInfos[0].Link = "/t\narget";
  s.Items[i].AttributeInfoIndex = 0;
  s.Items[i].CustomStrColumns[0] = "keeps\nits own";
  // The controls here show as U+2400 plus their code, and DEL as U+2421.
  const std::string lf = "\u240A", tab = "\u2409", del = "\u2421", cr = "\u240D", soh = "\u2401",
                    nul = "\u2400";
  const struct {
    TFileListViewColumnType kind;
    std::string text;
  } cases[] = {
      {flvColName, "a" + lf + "b" + tab + "c" + del + ".t" + cr + "t" + nul},
      {flvColExt, "T" + cr + "T" + nul},
      {flvColPath, "/d" + soh + "ir/a" + lf + "b" + tab + "c" + del + ".t" + cr + "t" + nul},
      {flvColFolder, "d" + soh + "ir"},
      {flvColAttributeLink, "/t" + lf + "arget"},
      // Not a name or a path: as the program set it.
      {flvColCustomStr, "keeps\nits own"},
  };
  for (const auto& c : cases) EXPECT_EQ(Cell(0, c.kind), c.text) << c.kind;
  EXPECT_EQ(s.Items[i].FileName, path);
  // Valid and invalid UTF-8 bytes pass unchanged alike.
  EXPECT_EQ(FileListVisibleControls("plain \xC3\xA9 \xE9"), "plain \xC3\xA9 \xE9");
  EXPECT_EQ(FileListVisibleControls(""), "");
  // The Unicode line and paragraph separators; a cut sequence stays as it is.
  EXPECT_EQ(FileListVisibleControls("a\u2028b\u2029c\xE2\x80"), "a\u2424b\u2424c\xE2\x80");
}

// Filtered rows show their mapped items; numbering counts items, not rows.
TEST_F(FileListCellText, FilteredRowsShowTheirMappedItems) {
  for (const char* path : {"/a.txt", "/b.txt", "/c.txt"}) AddItem(path, 1);
  // Row 0 maps to item 2, row 1 to item 0, and row 2 to item 7, which does not exist. Row 3 is
  // past the mapping.
  s.ShowOnly({2, 0, 7});
  const struct {
    int32_t row;
    const char* name;
    const char* number;
  } rows[] = {{0, "c.txt", "3"}, {1, "a.txt", "1"}, {2, "", ""}, {3, "", ""}};
  for (const auto& r : rows) {
    EXPECT_EQ(Cell(r.row, flvColName), r.name) << r.row;
    EXPECT_EQ(Cell(r.row, flvColNumbering), r.number) << r.row;
  }
  // A mapped index beyond the items leaves every kind empty, not only the name.
  for (int32_t k = flvColName; k < flvColMax; ++k)
    EXPECT_EQ(Cell(2, static_cast<TFileListViewColumnType>(k)), "") << k;
  s.ShowAll();
  EXPECT_EQ(Cell(2, flvColName), "c.txt");
  // Unfiltered, rows are items again, and numbering is the item index plus one.
  EXPECT_EQ(Cell(2, flvColNumbering), "3");
}

TEST_F(FileListCellText, DynamicContentAsksItsHandler) {
  const int32_t i = AddItem("/music/x.flac", 3);
  s.Items[i].ID = 41;
  const int32_t live = s.FindColumnInfo(flvColCustomDynamicContent, 0, false);
  // The column's sub-index reaches the handler as its fetch ID.
  s.ColumnInfos[live].SubIndex = 5;  // the fetch ID the handler gets
  // Without a handler the cell shows "?".
  EXPECT_EQ(s.CellText(0, live), "?");

  int calls = 0;
  s.OnFetchDynamicColumnContent = [&](TFileListView* ASender, int32_t AIndex, int32_t AFetchID,
                                      const std::string& AFileName, int32_t& AID,
                                      std::string& AContent) {
    ++calls;
    EXPECT_EQ(ASender, nullptr);  // a bare state has no view
    EXPECT_EQ(AIndex, 0);
    EXPECT_EQ(AFetchID, 5);
    EXPECT_EQ(AFileName, "/music/x.flac");
    EXPECT_TRUE(AContent.empty());
    // AID is the item's ID by reference and the change is kept. The first call sees 41 and the
    // second 42, leaving 43.
    AContent = "live " + std::to_string(AID);
    AID += 1;
  };
  EXPECT_EQ(s.CellText(0, live), "live 41");
  EXPECT_EQ(s.CellText(0, live), "live 42");  // asked on every drawing, may change the ID
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(s.Items[0].ID, 43);
  // A handler that leaves the text alone shows the empty text.
  s.OnFetchDynamicColumnContent = [](TFileListView*, int32_t, int32_t, const std::string&, int32_t&,
                                     std::string&) {};
  EXPECT_EQ(s.CellText(0, live), "");
  // Only dynamic cells raise it.
  s.OnFetchDynamicColumnContent = [&](TFileListView*, int32_t, int32_t, const std::string&,
                                      int32_t&, std::string&) { ++calls; };
  // Info with true adds any missing info for these kinds. None of their cells raises the handler,
  // so calls stays at 2.
  for (int32_t k = flvColName; k < flvColCustomDynamicContent; ++k)
    s.CellText(0, Info(static_cast<TFileListViewColumnType>(k)));
  EXPECT_EQ(calls, 2);
}

// The locale record the view fetches: its separators and words, and the formats in
// pattern letters.
TEST_F(FileListCellText, DateSettingsOfALocale) {
  const TDateTimeFormatSettings us =
      DateTimeFormatSettingsOf(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(us.DateSeparator, "/");
  EXPECT_EQ(us.TimeSeparator, ":");
  EXPECT_EQ(us.TimeAMString, "AM");
  EXPECT_EQ(us.LongMonthNames[0], "January");
  EXPECT_EQ(us.ShortDayNames[0], "Sun");
  // Formats come in pattern letters, such as "nn" for minutes and "ampm" for the half of the day.
  EXPECT_EQ(us.ShortDateFormat, "m/d/yy");
  EXPECT_EQ(us.LongTimeFormat, "h:nn:ss ampm");
  const TDateTimeFormatSettings de =
      DateTimeFormatSettingsOf(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(de.DateSeparator, ".");
  EXPECT_EQ(de.TimeSeparator, ":");
  EXPECT_EQ(de.LongDayNames[1], "Montag");
  EXPECT_EQ(de.ShortDateFormat, "dd.mm.yy");
  EXPECT_EQ(de.ShortTimeFormat, "hh:nn");
}

// 2,000 random moments in date cells against python3's strftime in UTC, with the
// separators a US and a German locale give.
TEST_F(FileListCellText, DateCellsAgreeWithPythonStrftime) {
  // A fixed seed gives the same moments on every run.
  std::mt19937_64 rng(6201);
  std::uniform_int_distribution<int64_t> secs(-2208988800LL, 4102444800LL);  // 1900 to 2100
  std::vector<int64_t> moments(2000);
  for (int64_t& t : moments) t = secs(rng);
  const std::vector<std::string> expected =
      python_judge::StrftimeUTC(moments, "%m/%d/%y %I:%M:%S %p");
  ASSERT_EQ(expected.size(), moments.size());

  AddItem("/f.txt", 1);
  const int32_t date = Info(flvColDate);
  const TDateTimeFormatSettings us =
      DateTimeFormatSettingsOf(QLocale(QLocale::English, QLocale::UnitedStates));
  const TDateTimeFormatSettings de =
      DateTimeFormatSettingsOf(QLocale(QLocale::German, QLocale::Germany));
  for (size_t i = 0; i < moments.size(); ++i) {
    // Seconds divided by 86400, plus 25569 for the Unix epoch's day number, give the day count.
    // This is what lines the cells up with strftime in UTC.
    s.Items[0].Date = static_cast<double>(moments[i]) / 86400.0 + 25569.0;
    s.DisplayOptions.DateSettings = us;
    EXPECT_EQ(s.CellText(0, date), expected[i]) << moments[i];
    s.DisplayOptions.DateSettings = de;
    // The "/" in the date format takes the locale's date separator, so the German settings expect
    // the same text with dots.
    EXPECT_EQ(s.CellText(0, date), ReplaceAll(expected[i], "/", ".")) << moments[i];
  }
}

}  // namespace
