/*
 * Tests that SetLanguage on TFileListViewSpr takes the view's texts, column captions, status
 * texts, file type names, extension filter names and custom menu captions from the global
 * LanguageTexts table, and that category names are looked up in it at each call. The fixture
 * empties the table before and after each test, so no test inherits another's language. One test
 * fills a synthetic table in which entry n reads "T<n>", so every expected string names the entry
 * it must come from; kFieldEntries, kKeptFields and FixtureCaption spell out that mapping. The
 * other tests load the real English, German and Arabic tables, and the last one opens the columns
 * dialog through a dialog-answering helper to check its captions, categories and layout direction.
 */
#include "filelistview/widgets/KelmFileListViewSpr.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/WidgetTestApp.h"
#include "components/VirtualListView.h"
#include "filelistview/widgets/FileListColumnsDialog.h"
#include "foundation/QStringConv.h"
#include "texts/KelmLangTexts.h"
#include "texts/KelmLanguages.h"

namespace {

// Each test starts from the empty table and leaves it so.
class FileListLanguage : public ::testing::Test {
 protected:
  // The comma expression makes EnsureApp run as the fixture object is built, before SetUp and
  // before any test body creates a widget, since Qt widgets need an application object to exist
  // first.
  bool appReady = (widget_test::EnsureApp(), true);
  // Clearing here matters because the table is global and ColumnCategoryName reads it at every
  // call, so a table left by an earlier test would change the results.
  void SetUp() override { LanguageTexts.clear(); }
  void TearDown() override { LanguageTexts.clear(); }

  // Entry n holds "T<n>": any field taken from the wrong entry shows it.
  static void LoadFixtureTable() {
    // Sizing the table to LibraryTextCount gives every index the view reads an entry, so nothing
    // it reads falls off the end of the table.
    LanguageTexts.assign(LibraryTextCount, "");
    // Entry 238, for example, holds "T238", which is the caption the name column must show after
    // SetLanguage.
    for (int32_t n = 0; n < LibraryTextCount; ++n) LanguageTexts[n] = "T" + std::to_string(n);
    // This entry holds dots so the status test can show that they are stripped: it expects "T7 -
    // Dateinichtgefunden".
    LanguageTexts[158] = "Datei.nicht.gefunden.";
  }
};

using F = std::string TFileListViewStrRes::*;

// What every field of the view's texts becomes, as the language table lists them.
const std::vector<std::pair<F, int32_t>> kFieldEntries = {
    {&TFileListViewStrRes::StrOk, 191},
    {&TFileListViewStrRes::StrCancel, 199},
    {&TFileListViewStrRes::StrYes, 192},
    {&TFileListViewStrRes::StrNo, 193},
    {&TFileListViewStrRes::StrReset, 124},
    {&TFileListViewStrRes::StrResetToDefault, 125},
    {&TFileListViewStrRes::StrActivateAll, 51},
    {&TFileListViewStrRes::StrDeactivateAll, 52},
    {&TFileListViewStrRes::StrFile, 9},
    {&TFileListViewStrRes::StrFiles, 10},
    {&TFileListViewStrRes::StrFileList, 257},
    {&TFileListViewStrRes::StrFileLists, 258},
    {&TFileListViewStrRes::StrFileType, 240},
    {&TFileListViewStrRes::StrLine, 133},
    {&TFileListViewStrRes::StrLines, 134},
    {&TFileListViewStrRes::StrCharacter, 400},
    {&TFileListViewStrRes::StrCharacters, 401},
    {&TFileListViewStrRes::StrWord, 405},
    {&TFileListViewStrRes::StrWords, 406},
    {&TFileListViewStrRes::StrSearchSubfolders, 278},
    {&TFileListViewStrRes::StrSearchFolder, 519},
    {&TFileListViewStrRes::StrAddFilesFromFolder, 524},
    {&TFileListViewStrRes::StrAddFiles, 517},
    {&TFileListViewStrRes::StrError, 7},
    {&TFileListViewStrRes::StrDirectoryNotFound, 180},
    {&TFileListViewStrRes::StrCurrentFile, 529},
    {&TFileListViewStrRes::StrCurrentFolder, 530},
    {&TFileListViewStrRes::StrSearchedFiles, 531},
    {&TFileListViewStrRes::StrSearchedFolders, 532},
    {&TFileListViewStrRes::StrTargetFile, 272},
    {&TFileListViewStrRes::StrFound, 533},
    {&TFileListViewStrRes::StrLastFound, 534},
    {&TFileListViewStrRes::StrNumber, 373},
    {&TFileListViewStrRes::StrTotal, 371},
    {&TFileListViewStrRes::StrNote, 4},
    {&TFileListViewStrRes::StrFilterMismatch, 354},
    {&TFileListViewStrRes::StrRemoveMismatchQuestion, 355},
    {&TFileListViewStrRes::StrOpen, 223},
    {&TFileListViewStrRes::StrOpenContainingFolder, 279},
    {&TFileListViewStrRes::StrImportFileList, 266},
    {&TFileListViewStrRes::StrExportFileList, 267},
    {&TFileListViewStrRes::StrRemoveAll, 54},
    {&TFileListViewStrRes::StrRemoveSelected, 62},
    {&TFileListViewStrRes::StrRemoveNotSelected, 63},
    {&TFileListViewStrRes::StrRemoveNonexistentFiles, 59},
    {&TFileListViewStrRes::StrRemoveBinaryFiles, 60},
    {&TFileListViewStrRes::StrRemoveFilesWithStatus, 56},
    {&TFileListViewStrRes::StrRemoveFilesWithNotStatus, 57},
    {&TFileListViewStrRes::StrCopyFilesToClipboard, 553},
    {&TFileListViewStrRes::StrCopyFilePathsToClipboard, 554},
    {&TFileListViewStrRes::StrFilter, 92},
    {&TFileListViewStrRes::StrName, 238},
    {&TFileListViewStrRes::StrFileExtension, 302},
    {&TFileListViewStrRes::StrFormat, 299},
    {&TFileListViewStrRes::StrOptions, 26},
    {&TFileListViewStrRes::StrFileProperties, 297},
    {&TFileListViewStrRes::StrListProperties, 330},
    {&TFileListViewStrRes::StrRegularExpression, 110},
    {&TFileListViewStrRes::StrIncludeHidden, 351},
    {&TFileListViewStrRes::StrFilterFoldersOnly, 352},
    {&TFileListViewStrRes::StrFilterSingleFiles, 353},
    {&TFileListViewStrRes::StrAddFilesTitle, 517},
    {&TFileListViewStrRes::StrMatchCase, 107},
    {&TFileListViewStrRes::StrOnlyTextFiles, 572},
    {&TFileListViewStrRes::StrUpdateFileListAfterFilterChange, 97},
    {&TFileListViewStrRes::StrAlways, 196},
    {&TFileListViewStrRes::StrAsk, 198},
    {&TFileListViewStrRes::StrNever, 197},
    {&TFileListViewStrRes::StrSettings, 11},
    {&TFileListViewStrRes::StrUpdate, 34},
    {&TFileListViewStrRes::StrApplication, 71},
    {&TFileListViewStrRes::StrColors, 611},
    {&TFileListViewStrRes::StrColumn, 581},
    {&TFileListViewStrRes::StrColumns, 582},
    {&TFileListViewStrRes::StrCategory, 244},
    {&TFileListViewStrRes::StrDocuments, 584},
    {&TFileListViewStrRes::StrImages, 590},
    {&TFileListViewStrRes::StrCheckSums, 356},
    {&TFileListViewStrRes::StrTextFile, 570},
    {&TFileListViewStrRes::StrTextFiles, 571},
    {&TFileListViewStrRes::StrVideos, 739},
    {&TFileListViewStrRes::StrAudioFiles, 722},
    {&TFileListViewStrRes::StrAllFiles, 591},
    {&TFileListViewStrRes::StrAttributes, 339},
};

// The fields the language leaves as they were made.
const std::vector<F> kKeptFields = {
    &TFileListViewStrRes::StrAllowedFormats, &TFileListViewStrRes::StrNotAllAdded,
    &TFileListViewStrRes::StrFileIs,         &TFileListViewStrRes::StrFilesAre,
    &TFileListViewStrRes::StrAlreadyInList,  &TFileListViewStrRes::StrFileHas,
    &TFileListViewStrRes::StrFilesHave,      &TFileListViewStrRes::StrFormatNotAllowed,
    &TFileListViewStrRes::StrVolumeReader,
};

// The column captions by kind in the fixture table ("" for none of the view's).
std::string FixtureCaption(int32_t AKind) {
  // Kinds grouped in one entry share one caption, such as image, video and combined width all
  // taking "T639". Captions like "BOM", "FPS" or "SHA256" do not come from the table and stay
  // fixed under any language.
  static const std::vector<std::pair<std::vector<int32_t>, std::string>> groups = {
      {{flvColName}, "T238"},
      {{flvColExt}, "T299"},
      {{flvColType}, "T239"},
      {{flvColSize}, "T242"},
      {{flvColDate}, "T114"},
      {{flvColPath}, "T245"},
      {{flvColFolder}, "T251"},
      {{flvColNumbering}, "T670"},
      {{flvColFileCountDirect}, "T10 T377"},
      {{flvColFolderCountDirect}, "T253 T377"},
      {{flvColFileCountAll}, "T305"},
      {{flvColFolderCountAll}, "T306"},
      {{flvColPathLength}, "T307"},
      {{flvColFolderLevel}, "T308"},
      {{flvColFolderDeepness}, "T309"},
      {{flvColVolumeName}, "T312"},
      {{flvColDateModified}, "T334"},
      {{flvColDateAccessed}, "T335"},
      {{flvColDateAttrChanged}, "T340"},
      {{flvColTextEncoding, flvColTextEncodingWithBOM}, "T300"},
      {{flvColTextBOM}, "BOM"},
      {{flvColTextLineBreakType}, "T130"},
      {{flvColTextLineCount}, "T134"},
      {{flvColTextCharCount}, "T401"},
      {{flvColTextWordCount}, "T406"},
      {{flvColTextFirstChars}, "T404"},
      {{flvColImageWidth, flvColVideoWidth, flvColCombinedWidth}, "T639"},
      {{flvColImageHeight, flvColVideoHeight, flvColCombinedHeight}, "T640"},
      {{flvColImageAspectRatio, flvColVideoAspectRatio, flvColCombinedAspectRatio}, "T641"},
      {{flvColImageColorDepth}, "T647"},
      {{flvColImageColorSpace}, "T648"},
      {{flvColImageResHoriz}, "T650"},
      {{flvColImageResVert}, "T651"},
      {{flvColImageImgCount}, "T652"},
      {{flvColAudioArtist}, "T725"},
      {{flvColAudioTitle, flvColDocumentTitle}, "T726"},
      {{flvColAudioAlbum}, "T727"},
      {{flvColAudioTrack}, "T728"},
      {{flvColAudioDiscNumber}, "T729"},
      {{flvColAudioDuration, flvColVideoDuration, flvColCombinedDuration}, "T730"},
      {{flvColAudioYear}, "T485"},
      {{flvColAudioGenre}, "T731"},
      {{flvColAudioComment}, "T732"},
      {{flvColAudioSampleRate}, "T733"},
      {{flvColAudioBitRate, flvColVideoBitrate}, "T734"},
      {{flvColAudioChannels}, "T735"},
      {{flvColVideoFPS}, "FPS"},
      {{flvColDocumentAuthor}, "T741"},
      {{flvColDocumentPageCount}, "T633"},
      {{flvColAttributeHidden}, "T343"},
      {{flvColAttributeLink}, "T576"},
      {{flvColCheckSumMD5}, "MD5"},
      {{flvColCheckSumCRC32}, "CRC32"},
      {{flvColCheckSumCRC32B}, "CRC32B"},
      {{flvColCheckSumSHA1}, "SHA1"},
      {{flvColCheckSumSHA2_224}, "SHA224"},
      {{flvColCheckSumSHA2_256}, "SHA256"},
      {{flvColCheckSumSHA2_384}, "SHA384"},
      {{flvColCheckSumSHA2_512}, "SHA512"},
      {{flvColStatus}, "T243"},
  };
  // Linear search over every group; each kind appears in only one group, so the first match is the
  // only one.
  for (const auto& [kinds, caption] : groups)
    for (int32_t k : kinds)
      if (k == AKind) return caption;
  // Kinds between flvColName and flvColStatus that no group lists get an empty string, which the
  // test's loop then expects as their caption.
  return {};
}

// Reads the captions from the header model rather than from ColumnInfos, so it reveals whether the
// model was told about the new captions; only the columns the model reports appear.
std::vector<std::string> HeaderCaptions(const TFileListView& AView) {
  std::vector<std::string> captions;
  for (int c = 0; c < AView.model()->columnCount(); ++c)
    captions.push_back(FromQString(AView.model()->headerData(c, Qt::Horizontal).toString()));
  return captions;
}

// Matches on both kind and SubIndex, because custom columns of one kind are told apart by sub
// index. The "(none)" result differs from an empty caption, so a missing info is not mistaken for
// one with no text.
std::string CaptionOf(const TFileListViewState& AView, TFileListViewColumnType AKind,
                      int32_t ASub = 0) {
  for (const TFileListViewColumnInfo& info : AView.ColumnInfos)
    if (info.ColumnType == AKind && info.SubIndex == ASub) return info.Caption;
  return "(none)";
}

// With the table still empty, SetLanguage must leave every text and caption exactly as the view
// built them.
TEST_F(FileListLanguage, BeforeAnyLoadNothingChanges) {
  TFileListViewSpr view;
  // A custom column with its own caption, which must survive SetLanguage.
  view.AddColumnEx(flvColCustomStr, 0, "Mine", 80, 0, taLeftJustify, flvEditNone, flvFormatDefault,
                   {}, true, true);
  // A freshly built TFileListViewStrRes gives the values the view's texts start with, to compare
  // against.
  const TFileListViewStrRes before;
  // Set by hand so the test can show an empty table does not clear it; once a table is loaded it
  // does become empty.
  view.StrRes.StrSearchDialogCaption = "Search";
  const TFileListViewColumnInfos infos = view.ColumnInfos;
  const TStrArray status = view.StatusTexts;
  view.SetLanguage();
  // The view pauses column updates while relabelling, and the pause must be lifted even when
  // nothing is loaded.
  EXPECT_FALSE(view.ColumnUpdatesSuspended);
  for (const auto& [field, entry] : kFieldEntries) EXPECT_EQ(view.StrRes.*field, before.*field);
  EXPECT_EQ(view.StrRes.StrSearchDialogCaption, "Search");
  EXPECT_EQ(view.StatusTexts, status);
  ASSERT_EQ(view.ColumnInfos.size(), infos.size());
  for (size_t i = 0; i < infos.size(); ++i)
    EXPECT_EQ(view.ColumnInfos[i].Caption, infos[i].Caption);
  // The kind caption keeps its built-in English default.
  EXPECT_EQ(view.ColumnKindCaptions[flvColName].Caption, "Name");
  EXPECT_EQ(view.FileExtensionFilter.StrAllFiles, "All Files");
  // A category asked before the first load is empty, not a read past the table.
  EXPECT_EQ(ColumnCategoryName(flvColAudioArtist), "");
  EXPECT_EQ(view.ColumnCategoryNameFunc(flvColName), "");
}

// Every text must come from its listed entry of the synthetic table; a field read from the wrong
// entry shows the wrong "T<n>".
TEST_F(FileListLanguage, EveryTextComesFromItsEntry) {
  LoadFixtureTable();
  TFileListViewSpr view;
  view.AddColumnEx(flvColCustomStr, 0, "Mine", 80, 0, taLeftJustify, flvEditNone, flvFormatDefault,
                   {}, true, true);
  // A second custom column, of dynamic content and sub index 3, whose caption must also stay.
  view.AddColumnEx(flvColCustomDynamicContent, 3, "Remark", 80, 0, taLeftJustify, flvEditNone,
                   flvFormatDefault, {}, false, false);
  // The second item carries entry 335 and should be relabelled "T335"; the first carries 0 and
  // keeps "Mine".
  view.PopUpCustomItems = {{1, "Mine", 0, 0, false, false}, {2, "Old", 335, 1, false, false}};
  // Builds the standard menu now, so the test can later check that it shows the relabelled
  // captions.
  view.SetShowStandardPopUpMenu(true);
  view.StrRes.StrSearchDialogCaption = "Search";
  const TFileListViewStrRes made;
  const size_t infoCount = view.ColumnInfos.size();
  // Copied to show that SetLanguage changes only the captions, not the alignment of each kind.
  const auto kindCaptions = view.ColumnKindCaptions;
  view.SetLanguage();

  // The streamed entry number identifies which field failed.
  for (const auto& [field, entry] : kFieldEntries)
    EXPECT_EQ(view.StrRes.*field, "T" + std::to_string(entry)) << entry;
  // Fields outside the table keep their built values, for example StrVolumeReader stays "Data
  // Medium".
  for (F field : kKeptFields) EXPECT_EQ(view.StrRes.*field, made.*field);
  EXPECT_EQ(view.StrRes.StrVolumeReader, "Data Medium");
  // The hint joins two entries, 94 and 96, with a newline.
  EXPECT_EQ(view.StrRes.StrFilterHint, "T94\nT96");
  // Once a table is loaded, the hand-set caption is replaced with an empty string.
  EXPECT_EQ(view.StrRes.StrSearchDialogCaption, "");
  // The display options take the same entries as the view's own texts.
  EXPECT_EQ(view.DisplayOptions.StrYes, "T192");
  EXPECT_EQ(view.DisplayOptions.StrColors, "T611");

  // Pairs of singular and plural names, in the order of FileTypeNames. Two pairs keep fixed
  // English words, and the last uses entry 666 for both forms.
  const std::vector<std::pair<std::string, std::string>> groups = {{"T251", "T253"},
                                                                   {"T569", "T571"},
                                                                   {"T589", "T590"},
                                                                   {"T721", "T722"},
                                                                   {"T738", "T739"},
                                                                   {"T583", "T584"},
                                                                   {"T585", "T586"},
                                                                   {"T578", "T575"},
                                                                   {"T594", "T595"},
                                                                   {"T346", "T347"},
                                                                   {"T587", "T588"},
                                                                   {"Playlist", "Playlists"},
                                                                   {"Source Code", "Source Codes"},
                                                                   {"T666", "T666"}};
  // The index g is streamed so a failure names the file type.
  for (size_t g = 0; g < groups.size(); ++g) {
    EXPECT_EQ(view.StrRes.FileTypeNames[g], groups[g].first) << g;
    EXPECT_EQ(view.StrRes.FileTypeNamesPlural[g], groups[g].second) << g;
  }
  // Five plain entries, then the error entry 7 joined with " - " to six more: entry 158 with its
  // dots removed, then entries 151, 162, 153, 154 and 155.
  EXPECT_EQ(view.StatusTexts,
            (TStrArray{"T235", "T334", "T566", "T538", "T7", "T7 - Dateinichtgefunden", "T7 - T151",
                       "T7 - T162", "T7 - T153", "T7 - T154", "T7 - T155"}));

  // The extension filter gets its names from the table too; StrOthers reuses entry 666, like the
  // last file type.
  const TFileExtensionFilterObj& ext = view.FileExtensionFilter;
  EXPECT_EQ(
      (TStrArray{ext.StrAllFiles, ext.StrFonts, ext.StrImages, ext.StrVideos, ext.StrAudioFiles,
                 ext.StrTextFiles, ext.StrDocuments, ext.StrArchives, ext.StrOthers, ext.StrFiles}),
      (TStrArray{"T591", "T595", "T590", "T739", "T722", "T571", "T584", "T588", "T666", "T10"}));

  // Every info of the listed kinds, shown or not; none made; custom ones keep theirs.
  EXPECT_EQ(view.ColumnInfos.size(), infoCount);
  // Walks every built-in kind from flvColName to flvColStatus, inclusive, checking both the column
  // infos and the per-kind captions against FixtureCaption, and checking that each kind's
  // alignment did not move.
  for (int32_t k = flvColName; k <= flvColStatus; ++k) {
    const auto kind = static_cast<TFileListViewColumnType>(k);
    EXPECT_EQ(CaptionOf(view, kind), FixtureCaption(k)) << k;
    EXPECT_EQ(view.ColumnKindCaptions[k].Caption, FixtureCaption(k)) << k;
    EXPECT_EQ(view.ColumnKindCaptions[k].Alignment, kindCaptions[k].Alignment) << k;
  }
  // Custom columns are not relabelled, whatever their sub index.
  EXPECT_EQ(CaptionOf(view, flvColCustomStr), "Mine");
  EXPECT_EQ(CaptionOf(view, flvColCustomDynamicContent, 3), "Remark");
  // The pause on column updates is lifted once SetLanguage finishes.
  EXPECT_FALSE(view.ColumnUpdatesSuspended);
  // The header was told once at the end.
  EXPECT_EQ(HeaderCaptions(view),
            (std::vector<std::string>{"T238", "T114", "T242", "T245", "Mine"}));

  // The program's menu entries: only one naming an entry is relabelled; the
  // menu shows the new captions.
  EXPECT_EQ(view.PopUpCustomItems[0].Caption, "Mine");
  // The item naming entry 335 is rewritten from the table.
  EXPECT_EQ(view.PopUpCustomItems[1].Caption, "T335");
  // Collects the menu's action texts to check that the rebuilt menu carries the new captions.
  std::vector<std::string> menu;
  for (QAction* action : view.StandardPopUpMenu()->actions())
    menu.push_back(FromQString(action->text()));
  for (const std::string& caption : {std::string("Mine"), std::string("T335"),
                                     FileListPopUpCaption(flvPopUpColumns, view.StrRes)})
    EXPECT_NE(std::find(menu.begin(), menu.end(), caption), menu.end()) << caption;
  // The columns menu caption is built from entry 582, possibly with more text around it, so the
  // test only looks for it inside the caption.
  EXPECT_NE(FileListPopUpCaption(flvPopUpColumns, view.StrRes).find("T582"), std::string::npos);

  // Categories follow the table at every call; compound ones join with a blank.
  EXPECT_EQ(ColumnCategoryName(flvColAudioArtist), "T723 T329");
  // Kinds outside the named groups fall back to their own entries, and combined columns and
  // flvColMax share entry 237.
  EXPECT_EQ(ColumnCategoryName(flvColVolumeName), "T311");
  EXPECT_EQ(ColumnCategoryName(flvColFolderDeepness), "T251");
  EXPECT_EQ(ColumnCategoryName(flvColVideoBitrate), "T738 T329");
  EXPECT_EQ(ColumnCategoryName(flvColCustomInt), "T654");
  EXPECT_EQ(ColumnCategoryName(flvColCombinedDuration), "T237");
  EXPECT_EQ(ColumnCategoryName(flvColMax), "T237");
  // Changing an entry after SetLanguage still shows up, which proves the category is looked up on
  // each call rather than stored.
  LanguageTexts[329] = "Eigenschaft";
  EXPECT_EQ(ColumnCategoryName(flvColTextBOM), "T570 Eigenschaft");
}

// Checks real texts: English first, then German applied over it, so that no English text is left
// where the language supplies one.
TEST_F(FileListLanguage, EnglishAndGermanTables) {
  // Loads the English table into the global table.
  LoadLanguageTexts(LanguageFromEnum(langEN));
  TFileListViewSpr view;
  // A plain TFileListView has its own category function, which returns "NOT IMPLEMENTED" whatever
  // the language.
  TFileListView plain;
  view.SetLanguage();
  EXPECT_EQ(CaptionOf(view, flvColFileCountDirect), "Files Direct");
  EXPECT_EQ(view.StatusTexts[5], "Error - File not found");
  EXPECT_EQ(view.StrRes.StrFilterHint,
            "Multiple terms can be separated by a comma or a semicolon (Example: word1,word2)\n"
            "Using a preceding minus sign, only terms that are not listed are searched for "
            "(Example: -word1,word2)");
  EXPECT_EQ(view.ColumnCategoryNameFunc(flvColAudioArtist), "Audio File Property");
  // Combined columns have no category of their own and show "Unknown".
  EXPECT_EQ(view.ColumnCategoryNameFunc(flvColCombinedWidth), "Unknown");
  EXPECT_EQ(plain.ColumnCategoryNameFunc(flvColAudioArtist), "NOT IMPLEMENTED");

  // German, applied over English: nothing of English is left in what the
  // language sets, and the fixed texts stay.
  LoadLanguageTexts(LanguageFromEnum(langDE));
  // Applying German over English must overwrite every caption the language sets.
  view.SetLanguage();
  EXPECT_EQ(CaptionOf(view, flvColName), LanguageText(238));
  EXPECT_NE(CaptionOf(view, flvColSize), "Size");
  // Fixed captions such as "BOM", "FPS" and "SHA256" stay the same under German.
  EXPECT_EQ(CaptionOf(view, flvColTextBOM), "BOM");
  EXPECT_EQ(CaptionOf(view, flvColVideoFPS), "FPS");
  EXPECT_EQ(CaptionOf(view, flvColCheckSumSHA2_256), "SHA256");
  EXPECT_EQ(view.StrRes.StrVolumeReader, "Data Medium");
  // The document reader's caption is taken from the table, so it is no longer the English word.
  EXPECT_NE(view.StrRes.StrDocuments, "Documents");  // the document reader's caption
  // The playlist plural is fixed and stays in English.
  EXPECT_EQ(view.StrRes.FileTypeNamesPlural[11], "Playlists");
  EXPECT_EQ(
      view.StatusTexts[5], LanguageText(7) + " - " + [] {
        std::string s = LanguageText(158);
        std::erase(s, '.');
        return s;
      }());
}

// The host window's direction follows the language (right to left for
// Arabic); the view takes it and hands it to its columns dialog, whose
// captions and categories are those of the language.
TEST_F(FileListLanguage, ColumnsDialogFollowsLanguageAndDirection) {
  // German runs left to right and Arabic right to left, so the dialog is checked in both
  // directions.
  for (TLanguages lang : {langDE, langAR}) {
    const int32_t language = LanguageFromEnum(lang);
    SCOPED_TRACE(LanguageCode(language));
    LoadLanguageTexts(language);
    // Guards the premise of the loop: only Arabic is a right-to-left language here.
    const bool rightToLeft = IsRightToLeftLanguage(language);
    EXPECT_EQ(rightToLeft, lang == langAR);
    QMainWindow window;
    window.resize(640, 360);
    // The window becomes the view's parent, and setCentralWidget takes ownership, so the view is
    // destroyed with the window at the end of each pass.
    auto* view = new TFileListViewSpr(&window);
    window.setCentralWidget(view);
    // Starts from no visible columns, then adds four; the artist column alone is added with false.
    view->SetVisibleColumnTypes({});
    for (TFileListViewColumnType kind : {flvColName, flvColSize, flvColAudioArtist, flvColVideoFPS})
      view->AddColumn(kind, kind != flvColAudioArtist);
    // Two items give the screenshot some rows to show.
    for (const char* name : {"Lied.mp3", "Film.mkv"}) {
      TFileListViewItem item;
      item.Name = name;
      item.FileName = std::string("/daten/") + name;
      item.Size = 123456;
      view->Items.push_back(item);
    }
    // Items was filled directly, so the view is told its new count by hand.
    view->UpdateItemCount();
    // The direction is set on the window before SetLanguage, and SetLanguage takes it from there.
    window.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    view->SetLanguage();
    EXPECT_EQ(view->layoutDirection(), window.layoutDirection());

    // The answer callback runs when the columns dialog opens; asked shows afterwards that it
    // really ran.
    widget_test::TDialogAnswers answers;
    bool asked = false;
    answers.Answer([&](QDialog& ADialog) {
      asked = true;
      EXPECT_EQ(ADialog.layoutDirection(), window.layoutDirection());
      EXPECT_EQ(FromQString(ADialog.windowTitle()), LanguageText(582));
      // The dialog's list is found by its object name, and the test stops here if it is missing.
      auto* list = ADialog.findChild<TVirtualListView*>("ColumnList");
      ASSERT_NE(list, nullptr);
      std::vector<std::string> categories;
      for (int r = 0; r < list->model()->rowCount(); ++r)
        categories.push_back(FromQString(list->model()->index(r, 1).data().toString()));
      const std::string audio = LanguageText(723) + " " + LanguageText(329);
      const std::string video = LanguageText(738) + " " + LanguageText(329);
      // The last row's category must be the video group joined with the category word, and the
      // audio group's must appear somewhere in the list.
      EXPECT_EQ(categories.back(), video);
      EXPECT_NE(std::find(categories.begin(), categories.end(), audio), categories.end());
      // Showing the window and processing events lays everything out before the screenshots are
      // taken.
      window.show();
      QApplication::processEvents();
      const std::string code = LanguageCode(language);
      widget_test::SaveScreenshot(window, "filelist_" + code + "_window");
      widget_test::SaveScreenshot(ADialog, "filelist_" + code + "_columns");
      // Rejecting closes the dialog, so ShowColumnsDialog returns and the loop can go on.
      ADialog.reject();
    });
    view->ShowColumnsDialog();
    // Fails if the dialog never opened, which would otherwise skip all the checks inside the
    // callback.
    EXPECT_TRUE(asked);
  }
}

}  // namespace
